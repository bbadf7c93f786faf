/*
 * Builds rotations from Euler angles given in degrees. The matrix path looks up sine and cosine in
 * whole-degree tables, while the quaternion path uses std::cos and std::sin on exact radians. It
 * also turns a quaternion into a rotation matrix or a unit axis. Because the matrix path truncates
 * each angle to a whole degree, the two paths can differ slightly for the same angles.
 */
#include "math/kvmath.h"

#include <cmath>

#include "kvguard.h"
#include "math/kvdegreetables.h"

double DegreeToRadian(float degrees) { return degrees * 3.141592653589793 / 180.0; }

namespace {

// Truncates toward zero to a whole degree and wraps it into the tables' range.
// Reducing with fmod first keeps huge and non-finite angles defined.
int DegreeIndex(float angle)
{
    // Example: 725.5 reduces to 5.5, and the cast to long long truncates that to 5; a negative
    // angle such as -370 reduces to -10 before KvWrapDegreeIndex brings it into range.
    const double reduced = std::fmod(static_cast<double>(angle), 360.0);
    // fmod of an infinite or NaN angle is NaN, which has no integer conversion, so such angles map
    // to index 0.
    if (std::isnan(reduced))
        return 0;
    return Korvane::KvWrapDegreeIndex(static_cast<long long>(reduced));
}

}  // namespace

KvCMatrix4x4 GetMatrixFromEuler(float roll, float pitch, float yaw)
{
    KV_GUARD_BEGIN("KvCMatrix4x4 GetMatrixFromEuler(float roll, float pitch, float yaw)");
    // Each angle becomes a table index; A and B are the cosine and sine of roll, C and D of pitch,
    // E and F of yaw.
    const int R = DegreeIndex(roll), P = DegreeIndex(pitch), Y = DegreeIndex(yaw);
    const float A = static_cast<float>(Korvane::KvCosTable[R]);
    const float B = static_cast<float>(Korvane::KvSinTable[R]);
    const float C = static_cast<float>(Korvane::KvCosTable[P]);
    const float D = static_cast<float>(Korvane::KvSinTable[P]);
    const float E = static_cast<float>(Korvane::KvCosTable[Y]);
    const float F = static_cast<float>(Korvane::KvSinTable[Y]);
    KvCMatrix4x4 r;
    r.SetLine(1, C * E, A * F - B * D * E, B * F + A * D * E, 0.0f);
    r.SetLine(2, -C * F, A * E + B * D * F, B * E - A * D * F, 0.0f);
    r.SetLine(3, -D, -B * C, A * C, 0.0f);
    r.SetLine(4, 0.0f, 0.0f, 0.0f, 1.0f);
    return r;
    KV_GUARD_END;
}

KvQuaternion GetQuaternionFromEuler(float roll, float pitch, float yaw)
{
    const double a = DegreeToRadian(roll) / 2.0;
    const double b = DegreeToRadian(pitch) / 2.0;
    const double c = DegreeToRadian(yaw) / 2.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    return KvQuaternion(static_cast<float>(cc * cb * ca + sc * sb * sa),
                        static_cast<float>(cc * cb * sa - sc * sb * ca),
                        static_cast<float>(cc * sb * ca + sc * cb * sa),
                        static_cast<float>(sc * cb * ca - cc * sb * sa));
}

KvCMatrix4x4 GetMatrixFromQuaternion(const KvQuaternion &q)
{
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    KvCMatrix4x4 r;
    r.SetLine(1, 1.0f - (yy + zz), xy + wz, xz - wy, 0.0f);
    r.SetLine(2, xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f);
    r.SetLine(3, xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f);
    r.SetLine(4, 0.0f, 0.0f, 0.0f, 1.0f);
    return r;
}

KvCVec3D GetQuaternionAxis(const KvQuaternion &q)
{
    const KvCVec3D v(q.x, q.y, q.z);
    // A quaternion with zero x, y and z has a vector part of length zero, so the division gives
    // non-finite components.
    return v / v.GetLength();
}
