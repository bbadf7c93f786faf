// The arithmetic of a particle's look at a given age: its size, its colour,
// the ends of its streak, the corners of its square and its path point. A
// particle on its own (KvCParticule) and the system's dense arrays both
// draw through these, so the two give the very same floats. No OpenGL.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/kvcvec3d.h"
#include "object/kvctrajectory.h"
#include "object/kvparticlelook.h"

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

// ---------------------------------------------------------------------------
// Over the life: curves, flipbook frames and turning (KvParticleLook).

// The life fraction at `age`: 0 at birth, towards 1 at the last drawn age.
inline float LifeFraction(std::int32_t total, std::int64_t age)
{
    if (total <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(age) / static_cast<double>(total));
}

// The size at `age` under the look: the size curve, when on, in percent of
// the birth size; else the line towards the growth (CurrentSize).
inline float LookSize(float size, float growth, std::int32_t total, std::int64_t age, const KvParticleLook &look)
{
    if (!look.SizeKeys.IsOn())
        return CurrentSize(size, growth, total, age);
    return size * look.SizeKeys.ValueAt(LifeFraction(total, age)) / 100.0f;
}

// The colour bytes at `age` under the look: the colour curve scales the
// birth red, green and blue, the opacity curve the birth alpha (255 keeps
// it); a component without a curve runs from birth to end (ColourAtAge).
inline void LookColour(const unsigned char birth[4], const unsigned char end[4], std::int32_t total,
                       std::int64_t age, const KvParticleLook &look, unsigned char rgba[4])
{
    const float t = LifeFraction(total, age);
    for (int k = 0; k < 4; ++k) {
        const KvCurve &curve = k < 3 ? look.ColorKeys : look.BlendingKeys;
        if (!curve.IsOn()) {
            rgba[k] = ColourAtAge(birth[k], end[k], total, age);
            continue;
        }
        const double value = birth[k] * static_cast<double>(curve.ValueAt(t, k < 3 ? k : 0)) / 255.0;
        rgba[k] = static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
    }
}

// The flipbook frame shown at `age` by a particle whose first frame is
// `start` (0 without a flipbook): 0 to Frames() - 1.
inline int FlipFrame(const KvParticleLook &look, std::int32_t start, std::int32_t total, std::int64_t age)
{
    const std::int64_t frames = look.Frames();
    const auto wrap = [frames](std::int64_t f) { return static_cast<int>(((f % frames) + frames) % frames); };
    const std::int64_t first = wrap(start);
    switch (look.Mode()) {
    case KvFlipMode::Still:
        return static_cast<int>(first);
    case KvFlipMode::Rate: {
        const std::int64_t ticks = std::max(look.FlipTicksPerFrame, 1);
        const std::int64_t f = first + std::max<std::int64_t>(age, 0) / ticks;
        return look.FlipLoop != 0 ? wrap(f) : static_cast<int>(std::min(f, frames - 1));
    }
    case KvFlipMode::Life:
        break;
    }
    if (total <= 0)
        return static_cast<int>(first);
    const std::int64_t step = std::clamp<std::int64_t>(age, 0, total - 1) * frames / total;
    return wrap(first + step);
}

// Texture coordinates of the square's corners, in drawing order, for frame
// `frame`: cells run left to right, then top to bottom as the picture is
// seen (texture row 0 is the picture's bottom row), each moved in by
// `insetU` and `insetV` (texture units) so that filtering never reaches a
// neighbouring cell. Without a flipbook, the whole texture, as ever.
inline void FlipCorners(const KvParticleLook &look, int frame, float insetU, float insetV, float st[4][2])
{
    if (!look.HasFlipbook()) {
        const float whole[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::copy(&whole[0][0], &whole[0][0] + 8, &st[0][0]);
        return;
    }
    const int columns = look.Columns();
    const int rows = look.Rows();
    const int column = frame % columns;
    const int rowFromTop = frame / columns;
    const float u0 = static_cast<float>(column) / columns + insetU;
    const float u1 = static_cast<float>(column + 1) / columns - insetU;
    const float v0 = 1.0f - static_cast<float>(rowFromTop + 1) / rows + insetV;
    const float v1 = 1.0f - static_cast<float>(rowFromTop) / rows - insetV;
    const float cell[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::copy(&cell[0][0], &cell[0][0] + 8, &st[0][0]);
}

// The turn at `age` in degrees: the birth turn plus the spin of each tick.
inline float TurnAtAge(float rotation, float spin, std::int64_t age)
{
    return rotation + spin * static_cast<float>(age);
}

// The viewer's right and up vectors turned by `degrees` about the view axis
// (counter-clockwise as seen), for a turned square; no turn leaves them as
// they are, to the bit.
inline void TurnedAxes(const KvCVec3D &right, const KvCVec3D &up, float degrees, KvCVec3D &turnedRight,
                       KvCVec3D &turnedUp)
{
    if (degrees == 0.0f || !std::isfinite(degrees)) {
        turnedRight = right;
        turnedUp = up;
        return;
    }
    const double radians = std::fmod(static_cast<double>(degrees), 360.0) * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    turnedRight = right * c + up * s;
    turnedUp = up * c - right * s;
}

}  // namespace KvParticleMath
