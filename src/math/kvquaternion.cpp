/*
 * Quaternion basics: conjugate, magnitude, normalization, construction from Euler angles and the
 * Hamilton product, plus stream output. SetFromEuler takes radians, unlike GetQuaternionFromEuler,
 * which takes degrees.
 */
#include "math/kvquaternion.h"

#include <cmath>

#include "kvguard.h"

void KvQuaternion::Conjugate()
{
    x = -x;
    y = -y;
    z = -z;
}

float KvQuaternion::GetMagnitude() const
{
    return static_cast<float>(std::sqrt(static_cast<double>(w * w + x * x + y * y + z * z)));
}

void KvQuaternion::Normalize()
{
    const float magnitude = GetMagnitude();
    // Divides by the magnitude, so a zero quaternion gives non-finite components.
    SetValue(w / magnitude, x / magnitude, y / magnitude, z / magnitude);
}

void KvQuaternion::SetFromEuler(float roll, float pitch, float yaw)
{
    const float ca = std::cos(roll / 2.0f), sa = std::sin(roll / 2.0f);
    const float cb = std::cos(pitch / 2.0f), sb = std::sin(pitch / 2.0f);
    const float cc = std::cos(yaw / 2.0f), sc = std::sin(yaw / 2.0f);
    SetValue(cc * cb * ca + sc * sb * sa, cc * cb * sa - sc * sb * ca,
             cc * sb * ca + sc * cb * sa, sc * cb * ca - cc * sb * sa);
}

// Hamilton product; swapping the operands flips the sign of the cross terms, so p * q and q * p
// differ.
KvQuaternion KvQuaternion::operator*(const KvQuaternion &q) const
{
    return KvQuaternion(w * q.w - x * q.x - y * q.y - z * q.z,
                        w * q.x + x * q.w + y * q.z - z * q.y,
                        w * q.y - x * q.z + y * q.w + z * q.x,
                        w * q.z + x * q.y - y * q.x + z * q.w);
}

std::ostream &operator<<(std::ostream &out, const KvQuaternion &q)
{
    KV_GUARD_BEGIN("std::ostream &operator<<(std::ostream &out, const KvQuaternion &q)");
    out << "W:" << q.w << "X:" << q.x << "Y:" << q.y << "Z:" << q.z << std::endl;
    return out;
    KV_GUARD_END;
}
