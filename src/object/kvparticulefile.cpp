// The .part writer: the 48 lines of a particle-system file, and a save that
// never leaves a half-written or missing file behind; and the reader's parser. Numbers are formatted
// with std::to_chars, which ignores the process locale: a desktop program runs
// under the user's locale, and a decimal comma would corrupt the file.
#include "object/kvparticulefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "kvexception.h"
#include "tools/kvsafetext.h"
#include "tools/kvsavefile.h"
#include "math/kvtaggedtext.h"
#include "object/kvcsystemeparticule.h"

namespace Korvane {

namespace {

using S = KvCSystemeParticule;
constexpr KvPartValueKind I = KvPartValueKind::Integer;
constexpr KvPartValueKind R = KvPartValueKind::Real;

}  // namespace

const std::array<KvPartKey, 47> KvPartKeys = {{
    {"EmissionRate", I, [](const S &s) -> double { return s.GetEmissionRate(); }},
    {"MaxParticule", I, [](const S &s) -> double { return s.GetMaxParticule(); }},
    {"TypeEmmeteur", I, [](const S &s) -> double { return s.GetTypeEmmeteur(); }},
    {"Point1X", R, [](const S &s) -> double { return s.GetPoint1X(); }},
    {"Point1y", R, [](const S &s) -> double { return s.GetPoint1Y(); }},
    {"Point1z", R, [](const S &s) -> double { return s.GetPoint1Z(); }},
    {"Point2X", R, [](const S &s) -> double { return s.GetPoint2X(); }},
    {"Point2y", R, [](const S &s) -> double { return s.GetPoint2Y(); }},
    {"Point2z", R, [](const S &s) -> double { return s.GetPoint2Z(); }},
    {"Rayon", R, [](const S &s) -> double { return s.GetRayon(); }},
    {"VitessAngle", I, [](const S &s) -> double { return s.GetVitessAngle(); }},
    {"MaxLifeSpan", I, [](const S &s) -> double { return s.GetMaxLifeSpan(); }},
    {"MinLifeSpan", I, [](const S &s) -> double { return s.GetMinLifeSpan(); }},
    {"MaxGrowth", R, [](const S &s) -> double { return s.GetMaxGrowth(); }},
    {"MinGrowth", R, [](const S &s) -> double { return s.GetMinGrowth(); }},
    {"MaxSize", R, [](const S &s) -> double { return s.GetMaxSize(); }},
    {"MinSize", R, [](const S &s) -> double { return s.GetMinSize(); }},
    {"MaxWeight", I, [](const S &s) -> double { return s.GetMaxWeight(); }},
    {"MinWeight", I, [](const S &s) -> double { return s.GetMinWeight(); }},
    {"MaxColorR", I, [](const S &s) -> double { return s.GetMaxColorR(); }},
    {"MinColorR", I, [](const S &s) -> double { return s.GetMinColorR(); }},
    {"MaxColorG", I, [](const S &s) -> double { return s.GetMaxColorG(); }},
    {"MinColorG", I, [](const S &s) -> double { return s.GetMinColorG(); }},
    {"MaxColorB", I, [](const S &s) -> double { return s.GetMaxColorB(); }},
    {"MinColorB", I, [](const S &s) -> double { return s.GetMinColorB(); }},
    {"MaxBlending", I, [](const S &s) -> double { return s.GetMaxBlending(); }},
    {"MinBlending", I, [](const S &s) -> double { return s.GetMinBlending(); }},
    {"MaxVelocityX", R, [](const S &s) -> double { return s.GetMaxVelocityX(); }},
    {"MaxVelocityY", R, [](const S &s) -> double { return s.GetMaxVelocityY(); }},
    {"MaxVelocityZ", R, [](const S &s) -> double { return s.GetMaxVelocityZ(); }},
    {"MinVelocityX", R, [](const S &s) -> double { return s.GetMinVelocityX(); }},
    {"MinVelocityY", R, [](const S &s) -> double { return s.GetMinVelocityY(); }},
    {"MinVelocityZ", R, [](const S &s) -> double { return s.GetMinVelocityZ(); }},
    {"MaxAccelerationX", R, [](const S &s) -> double { return s.GetMaxAccelerationX(); }},
    {"MaxAccelerationY", R, [](const S &s) -> double { return s.GetMaxAccelerationY(); }},
    {"MaxAccelerationZ", R, [](const S &s) -> double { return s.GetMaxAccelerationZ(); }},
    {"MinAccelerationX", R, [](const S &s) -> double { return s.GetMinAccelerationX(); }},
    {"MinAccelerationY", R, [](const S &s) -> double { return s.GetMinAccelerationY(); }},
    {"MinAccelerationZ", R, [](const S &s) -> double { return s.GetMinAccelerationZ(); }},
    {"MaxGravityX", R, [](const S &s) -> double { return s.GetMaxGravityX(); }},
    {"MaxGravityY", R, [](const S &s) -> double { return s.GetMaxGravityY(); }},
    {"MaxGravityZ", R, [](const S &s) -> double { return s.GetMaxGravityZ(); }},
    {"MinGravityX", R, [](const S &s) -> double { return s.GetMinGravityX(); }},
    {"MinGravityY", R, [](const S &s) -> double { return s.GetMinGravityY(); }},
    {"MinGravityZ", R, [](const S &s) -> double { return s.GetMinGravityZ(); }},
    {"Type", I, [](const S &s) -> double { return s.GetParticuleType(); }},
    {"Texture", KvPartValueKind::Text, nullptr},
}};

std::string KvPartOpenMarker(std::string_view key)
{
    std::string marker("<");
    marker.append(key);
    marker.push_back('>');
    return marker;
}

std::string KvPartCloseMarker(std::string_view key)
{
    std::string marker("<#");
    marker.append(key);
    marker.push_back('>');
    return marker;
}

}  // namespace Korvane

namespace {

// Appends a whole number: digits, a leading '-' when negative, no padding.
void AppendInteger(std::string &out, long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Appends a real the way printf's "%g" writes it in the C locale: six
// significant digits, the shorter of fixed and exponent form, no trailing zeros.
void AppendReal(std::string &out, double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string FormatParticuleSystem(const KvCSystemeParticule &system)
{
    std::string text;
    text.reserve(1536);
    text.append(Korvane::KvPartFileTypeLine);
    text.push_back('\n');
    for (const Korvane::KvPartKey &key : Korvane::KvPartKeys) {
        text.append(Korvane::KvPartOpenMarker(key.Key));
        switch (key.Kind) {
        case Korvane::KvPartValueKind::Integer:
            AppendInteger(text, static_cast<long long>(key.Get(system)));
            break;
        case Korvane::KvPartValueKind::Real:
            AppendReal(text, key.Get(system));
            break;
        case Korvane::KvPartValueKind::Text:
            text.append(system.GetTextureName());
            break;
        }
        text.append(Korvane::KvPartCloseMarker(key.Key));
        text.push_back('\n');
    }
    return text;
}

bool WriteParticuleSystem(const KvCSystemeParticule &system, const std::string &path,
                          std::string *error)
{
    return Korvane::SaveFileReplacing(path, FormatParticuleSystem(system), error);
}

// ---------------------------------------------------------------------------
// Reading.

namespace {

// Reads one key after the other, remembering which one it is at, so that a
// missing key can be named.
class ValueReader {
public:
    explicit ValueReader(const std::string &text) : m_text(text) {}

    std::string Text(const char *key)
    {
        m_key = key;
        return ExtractString(m_text, Korvane::KvPartOpenMarker(key),
                             Korvane::KvPartCloseMarker(key));
    }
    int Int(const char *key) { return KvAtoiC(Text(key)); }
    float Real(const char *key) { return static_cast<float>(KvAtofC(Text(key))); }
    KvCVec3D Vector(const char *x, const char *y, const char *z)
    {
        KvCVec3D v;
        v.x = Real(x);
        v.y = Real(y);
        v.z = Real(z);
        return v;
    }
    bool Has(const char *key) const
    {
        return m_text.find(Korvane::KvPartOpenMarker(key)) != std::string::npos;
    }
    const char *Key() const { return m_key; }

private:
    const std::string &m_text;
    const char *m_key = "";
};

// Toward zero, as a cast does, but a value beyond int (or not a number)
// gives the nearest int (or 0) instead of undefined behaviour.
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The keys in the reader's order; the order only decides which missing key
// is named first.
void Parse(ValueReader &in, KvParticuleFileValues &v)
{
    v.EmissionRate = in.Int("EmissionRate");
    v.MaxParticule = in.Int("MaxParticule");
    v.TypeEmmeteur = in.Int("TypeEmmeteur");
    v.Rayon = in.Real("Rayon");
    v.VitessAngle = in.Real("VitessAngle");
    v.MaxLifeSpan = in.Int("MaxLifeSpan");
    v.MinLifeSpan = in.Int("MinLifeSpan");
    v.MinGrowth = in.Real("MinGrowth");
    v.MaxGrowth = in.Real("MaxGrowth");
    v.MaxSize = in.Real("MaxSize");
    v.MinSize = in.Real("MinSize");
    v.MaxWeight = in.Int("MaxWeight");
    v.MinWeight = in.Int("MinWeight");
    v.MaxColorR = in.Int("MaxColorR");
    v.MinColorR = in.Int("MinColorR");
    v.MaxColorG = in.Int("MaxColorG");
    v.MinColorG = in.Int("MinColorG");
    v.MaxColorB = in.Int("MaxColorB");
    v.MinColorB = in.Int("MinColorB");
    v.MaxBlending = in.Int("MaxBlending");
    v.MinBlending = in.Int("MinBlending");
    v.Type = in.Int("Type");
    v.Point1 = in.Vector("Point1X", "Point1y", "Point1z");
    v.Point2 = in.Vector("Point2X", "Point2y", "Point2z");
    v.MaxVelocity = in.Vector("MaxVelocityX", "MaxVelocityY", "MaxVelocityZ");
    v.MinVelocity = in.Vector("MinVelocityX", "MinVelocityY", "MinVelocityZ");
    v.MaxAcceleration = in.Vector("MaxAccelerationX", "MaxAccelerationY", "MaxAccelerationZ");
    v.MinAcceleration = in.Vector("MinAccelerationX", "MinAccelerationY", "MinAccelerationZ");
    v.MaxGravity = in.Vector("MaxGravityX", "MaxGravityY", "MaxGravityZ");
    v.MinGravity = in.Vector("MinGravityX", "MinGravityY", "MinGravityZ");
    // Only textured particles need the name; other files may lack it.
    v.HasTexture = v.Type == 3 || in.Has("Texture");
    if (v.HasTexture) {
        try {
            v.Texture = in.Text("Texture");
        } catch (const KvCExpStringNotFound &) {
            if (v.Type == 3)
                throw;
            v.HasTexture = false;
        }
    }
}

}  // namespace

KvParticuleFileValues ParseParticuleSystem(const std::string &text)
{
    ValueReader in(text);
    KvParticuleFileValues values;
    Parse(in, values);
    return values;
}

bool ParseParticuleSystem(const std::string &text, KvParticuleFileValues &values,
                          std::string *missingKey)
{
    ValueReader in(text);
    KvParticuleFileValues parsed;
    try {
        Parse(in, parsed);
    } catch (const KvCExpStringNotFound &) {
        if (missingKey)
            *missingKey = in.Key();
        return false;
    }
    values = std::move(parsed);
    return true;
}

void ApplyParticuleSystem(const KvParticuleFileValues &v, KvCSystemeParticule &s)
{
    // Rates from 2147483584 up would round to 2^31 as floats, which the
    // rate's int getter cannot convert back; such rates are kept just below.
    s.EmissionRate = std::min(static_cast<float>(v.EmissionRate), 2147483520.0f);
    s.MaxParticule = v.MaxParticule;
    s.TypeEmmeteur = v.TypeEmmeteur;
    s.Rayon = v.Rayon;
    s.VitessAngle = TruncateToInt(v.VitessAngle);
    s.MaxLifeSpan = v.MaxLifeSpan;
    s.MinLifeSpan = v.MinLifeSpan;
    s.MinGrowth = v.MinGrowth;
    s.MaxGrowth = v.MaxGrowth;
    s.MaxSize = v.MaxSize;
    s.MinSize = v.MinSize;
    s.MaxWeight = v.MaxWeight;
    s.MinWeight = v.MinWeight;
    s.MaxColorR = v.MaxColorR;
    s.MinColorR = v.MinColorR;
    s.MaxColorG = v.MaxColorG;
    s.MinColorG = v.MinColorG;
    s.MaxColorB = v.MaxColorB;
    s.MinColorB = v.MinColorB;
    s.MaxBlending = v.MaxBlending;
    s.MinBlending = v.MinBlending;
    s.ParticleType = v.Type;
    s.Point1 = v.Point1;
    s.Point2 = v.Point2;
    s.MaxVelocity = v.MaxVelocity;
    s.MinVelocity = v.MinVelocity;
    s.MaxAcceleration = v.MaxAcceleration;
    s.MinAcceleration = v.MinAcceleration;
    s.MaxGravity = v.MaxGravity;
    s.MinGravity = v.MinGravity;
}

double ParticuleSystemTrajectoryBytes(const KvParticuleFileValues &values)
{
    const double longestLife = std::max(values.MaxLifeSpan, values.MinLifeSpan);
    if (longestLife <= 0.0 || values.EmissionRate <= 0)
        return 0.0;
    // A negative limit compares as a huge unsigned number: no limit at all.
    const double live = values.MaxParticule >= 0
                            ? static_cast<double>(values.MaxParticule)
                            : static_cast<double>(values.EmissionRate) * longestLife;
    return live * longestLife * static_cast<double>(sizeof(KvCVec3D));
}

bool ReadParticuleSystemFile(const std::string &path, KvCSystemeParticule &system,
                             std::string *error, KvParticuleFileValues *values)
{
    auto fail = [error](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    std::string text;
    try {
        text = ReadTaggedText(path);
    } catch (const KvCExpFileNotFound &) {
        return fail("cannot open " + Korvane::SafeText(path));
    } catch (const KvCExpFileReadError &) {
        return fail("cannot read " + Korvane::SafeText(path));
    }
    KvParticuleFileValues parsed;
    std::string missing;
    if (!ParseParticuleSystem(text, parsed, &missing))
        return fail(Korvane::SafeText(path) + " is not a particle-system file: it has no " +
                    missing + " value");
    if (ParticuleSystemTrajectoryBytes(parsed) > KvPartMaxTrajectoryBytes) {
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      " asks for too much memory: up to %.0f particles living up to %d ticks",
                      parsed.MaxParticule >= 0
                          ? static_cast<double>(parsed.MaxParticule)
                          : static_cast<double>(parsed.EmissionRate) *
                                std::max(parsed.MaxLifeSpan, parsed.MinLifeSpan),
                      std::max(parsed.MaxLifeSpan, parsed.MinLifeSpan));
        return fail(Korvane::SafeText(path) + figures);
    }
    ApplyParticuleSystem(parsed, system);
    if (values)
        *values = std::move(parsed);
    if (error)
        error->clear();
    return true;
}
