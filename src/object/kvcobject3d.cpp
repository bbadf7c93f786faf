/*
 * Holds an object's motion state (position, velocity, gravity, acceleration, life) and three
 * rotation angles, and prints that state line by line to the message stream. X and Y pass through
 * WrapAngle on each set. Z is stored as given and is only wrapped when SetAngles or WrapAngles
 * runs.
 */
#include "object/kvcobject3d.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <string>

#include "kvguard.h"
#include "tools/kvmessages.h"

KvCObject3D::KvCObject3D()
    : Velocity(0.01f, 0.0f, 0.0f), Gravity(), Acceleration(0.0), Life(0.0), Position(),
      AngleX(0.0f), AngleY(0.0f), AngleZ(0.0f)
{
    Name = "KvCObject3D";
    Type = KvTypeText("KvCObject3D");
}

namespace {

// printf-style formatting into a string of whatever length the text needs.
std::string Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass with no buffer only measures the text. It consumes a copy so that args is still
    // usable for the real write.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative result from a formatting error yields an empty string.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

}  // namespace

void KvCObject3D::ShowInfo()
{
    KV_GUARD_BEGIN("void KvCObject3D::ShowInfo()");
    const std::string lines[6] = {
        Format("Name :%s Id:%ld", Name.c_str(), static_cast<long>(Id)),
        Format("Position X:%f Y:%f Z:%f", Position.x, Position.y, Position.z),
        Format("Velocity X:%f Y:%f Z:%f", Velocity.x, Velocity.y, Velocity.z),
        Format("Acceleration :%f", Acceleration),
        Format("Gravity X:%f Y:%f Z:%f", Gravity.x, Gravity.y, Gravity.z),
        Format("Life :%f", Life),
    };
    for (const std::string &line : lines)
        Korvane::KvMessageStream() << line << std::endl;
    KV_GUARD_END;
}

void KvCObject3D::SetAngleX(float angle) { AngleX = WrapAngle(angle); }

void KvCObject3D::SetAngleY(float angle) { AngleY = WrapAngle(angle); }

// Z is stored unwrapped here; SetAngles wraps it afterwards.
void KvCObject3D::SetAngleZ(float angle) { AngleZ = angle; }

void KvCObject3D::SetAngles(float x, float y, float z)
{
    SetAngleX(x);
    SetAngleY(y);
    SetAngleZ(z);
    WrapAngles();
}

void KvCObject3D::WrapAngles()
{
    AngleX = WrapAngle(AngleX);
    AngleY = WrapAngle(AngleY);
    AngleZ = WrapAngle(AngleZ);
}
