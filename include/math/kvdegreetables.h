// Whole-degree cosine and sine tables shared by the round emitters and the
// Euler-angle matrix. Index = angle in degrees, 0 to 359; there is no 360.
#pragma once

namespace Korvane {

constexpr int KvDegreeCount = 360;

extern const double KvCosTable[KvDegreeCount];
extern const double KvSinTable[KvDegreeCount];

// Brings any whole-degree angle into 0..359 (true modulo, so -1 gives 359).
constexpr int KvWrapDegreeIndex(long long degrees)
{
    long long r = degrees % KvDegreeCount;
    return static_cast<int>(r < 0 ? r + KvDegreeCount : r);
}

}  // namespace Korvane
