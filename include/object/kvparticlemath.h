// The arithmetic of a particle's look at a given age: its size, its colour,
// the ends of its streak, the corners of its square and its path point. A
// particle on its own (KvCParticule) and the system's dense arrays both
// draw through these, so the two give the very same floats. No OpenGL.
#pragma once

#include <cmath>
#include <cstdint>

#include "math/kvcvec3d.h"
#include "object/kvctrajectory.h"

namespace KvParticleMath {

// Half the side of the square (and the streak's length factor) at `age`:
// linear from size at age 0 towards size * growth / 100 at the end of life.
// A particle that never got a life (total 0) keeps its birth size rather
// than 0/0.
inline float CurrentSize(float size, float growth, std::int32_t total, std::int64_t age)
{
    if (total == 0)
        return size;
    const float end = size / 100.0f * growth;
    const float step = (end - size) / static_cast<float>(total);
    return size + static_cast<float>(age) * step;
}

// One colour component at `age`, from its birth and end bytes: linear over
// the life, rounded to the nearest whole number; a component whose end is
// its birth byte stays that byte.
inline unsigned char ColourAtAge(unsigned char birth, unsigned char end, std::int32_t total, std::int64_t age)
{
    if (end == birth || total <= 0)
        return birth;
    const double t = static_cast<double>(age) / static_cast<double>(total);
    const double value = birth + (static_cast<double>(end) - birth) * t;
    return static_cast<unsigned char>(std::lround(value));
}

// The streak's two ends at `age` for size s (before the translation by the
// first end that drawing applies): gravity pulls by age squared over 20.
inline void StreakEnds(const KvCVec3D &p, const KvCVec3D &v, const KvCVec3D &g, std::int64_t age, float s,
                       KvCVec3D &p0, KvCVec3D &p1)
{
    const float ageSquared = static_cast<float>(age * age);
    const float fage = static_cast<float>(age);
    const KvCVec3D d(g.x * ageSquared / 20.0f, g.y * ageSquared / 20.0f, g.z * ageSquared / 20.0f);
    p0 = KvCVec3D(fage * v.x + p.x - d.x, fage * v.y + p.y - d.y, fage * v.z + p.z - d.z);
    const float along = fage + s;
    p1 = KvCVec3D(along * v.x + p.x - d.x, along * v.y + p.y - d.y, along * v.z + p.z - d.z);
}

// The square's corners around p for half side s, given the viewer's right
// and up vectors, in drawing order (texture (0,0), (1,0), (1,1), (0,1)).
inline void BillboardCorners(const KvCVec3D &p, const KvCVec3D &right, const KvCVec3D &up, float s,
                             KvCVec3D corners[4])
{
    corners[0] = p + (right + up) * (-s);
    corners[1] = p + (right - up) * s;
    corners[2] = p + (right + up) * s;
    corners[3] = p + (up - right) * s;
}

// The path point at `age` of a particle born at p (gravity by age squared
// over 2000): the entry a path computed at birth holds for that age.
inline KvCVec3D PathPoint(const KvCVec3D &p, const KvCVec3D &v, const KvCVec3D &g, std::int64_t age)
{
    return KvCTrajectory::PositionAtTick(age, p, v, g);
}

// Where a particle's drawing lands in the particles' frame: every kind is
// drawn in a frame moved to its birth point (a streak's: its first end), so
// what it draws at `local` shows at that point plus `local`. A particle just
// born, still at its birth point b, therefore shows at 2b.
inline KvCVec3D DrawnPlace(const KvCVec3D &frameOrigin, const KvCVec3D &local)
{
    return frameOrigin + local;
}

// Where a particle born at b shows at birth, before it has moved.
inline KvCVec3D DrawnBirthPlace(const KvCVec3D &b) { return DrawnPlace(b, b); }

}  // namespace KvParticleMath
