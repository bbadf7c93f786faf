// The seven emitter shapes as four objects: a point, a box (offered as line,
// rectangle and cube: the box flattens by itself when the points share
// coordinates), and the round shapes in the horizontal plane through the
// system's Position (circle, spiral, disc).
#include "object/kvemittershape.h"

#include <cmath>
#include <cstdint>

#include "math/kvdegreetables.h"
#include "object/kvcobject3d.h"
#include "object/kvcrandom.h"

namespace {

// The walk's angle rule is the object angles' one: above 359 restarts at 0,
// below 0 gives 359, and the rest of a step is not carried (355 + 10 gives
// 0). The sum is formed wide so that no step overflows.
int WrapEmitAngle(std::int64_t angle)
{
    return static_cast<int>(KvCObject3D::WrapAngle(static_cast<float>(angle)));
}

// The point of the circle of `radius` at whole degree a; the products are
// formed in double with the tables' values, then rounded to float.
KvCVec3D OnCircle(const KvCVec3D &origin, float across, float along, int a)
{
    return origin + KvCVec3D(static_cast<float>(across * Korvane::KvCosTable[a]), 0.0f,
                             static_cast<float>(along * Korvane::KvSinTable[a]));
}

// The round shapes' circle as the editor draws it: 72 corners, smooth
// rather than in whole degrees.
void Circle(const KvCVec3D &centre, float radius, std::vector<KvCVec3D> &loop)
{
    constexpr int Segments = 72;
    loop.clear();
    for (int i = 0; i < Segments; ++i) {
        const double a = 2.0 * M_PI * i / Segments;
        loop.emplace_back(centre.x + static_cast<float>(radius * std::cos(a)), centre.y,
                          centre.z + static_cast<float>(radius * std::sin(a)));
    }
}

KvEmitterBounds RoundBounds(const KvCVec3D &origin, float radius)
{
    return {origin, std::fabs(radius)};
}

class PointShape final : public KvEmitterShape {
public:
    KvCVec3D NextBirth(const KvEmitterSettings &s, const KvCVec3D &origin, int &, KvCRandom &) const override
    {
        return origin + s.Point1;
    }
    void Outline(const KvEmitterSettings &s, const KvCVec3D &origin, int, KvEmitterOutline &out) const override
    {
        // A cross of three arms through the point.
        constexpr float Arm = 0.25f;
        const KvCVec3D a = origin + s.Point1;
        out.Loop.clear();
        out.Segments = {KvCVec3D(a.x - Arm, a.y, a.z), KvCVec3D(a.x + Arm, a.y, a.z),
                        KvCVec3D(a.x, a.y - Arm, a.z), KvCVec3D(a.x, a.y + Arm, a.z),
                        KvCVec3D(a.x, a.y, a.z - Arm), KvCVec3D(a.x, a.y, a.z + Arm)};
    }
    KvEmitterBounds Bounds(const KvEmitterSettings &s, const KvCVec3D &origin) const override
    {
        return {origin + s.Point1, 0.0f};
    }
};

class BoxShape final : public KvEmitterShape {
public:
    KvCVec3D NextBirth(const KvEmitterSettings &s, const KvCVec3D &origin, int &,
                       KvCRandom &random) const override
    {
        // z first, then y, then x: the order the stored effects were made with.
        const float z = random.RandomFloat(s.Point1.z, s.Point2.z);
        const float y = random.RandomFloat(s.Point1.y, s.Point2.y);
        const float x = random.RandomFloat(s.Point1.x, s.Point2.x);
        return origin + KvCVec3D(x, y, z);
    }
    void Outline(const KvEmitterSettings &s, const KvCVec3D &origin, int, KvEmitterOutline &out) const override
    {
        // The twelve edges; a flat box shows as its rectangle, a box flat in
        // two directions as its line.
        const KvCVec3D a = origin + s.Point1;
        const KvCVec3D b = origin + s.Point2;
        const float xs[2] = {a.x, b.x}, ys[2] = {a.y, b.y}, zs[2] = {a.z, b.z};
        out.Loop.clear();
        out.Segments.clear();
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                out.Segments.emplace_back(xs[0], ys[i], zs[j]);
                out.Segments.emplace_back(xs[1], ys[i], zs[j]);
                out.Segments.emplace_back(xs[i], ys[0], zs[j]);
                out.Segments.emplace_back(xs[i], ys[1], zs[j]);
                out.Segments.emplace_back(xs[i], ys[j], zs[0]);
                out.Segments.emplace_back(xs[i], ys[j], zs[1]);
            }
        }
    }
    KvEmitterBounds Bounds(const KvEmitterSettings &s, const KvCVec3D &origin) const override
    {
        const KvCVec3D a = origin + s.Point1;
        const KvCVec3D b = origin + s.Point2;
        const KvCVec3D d = b - a;
        const double half = 0.5 * std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                            static_cast<double>(d.z) * d.z);
        return {(a + b) * 0.5f, static_cast<float>(half)};
    }
};

class CircleShape final : public KvEmitterShape {
public:
    KvCVec3D NextBirth(const KvEmitterSettings &s, const KvCVec3D &origin, int &angle,
                       KvCRandom &random) const override
    {
        // The random angle replaces the walk's: a spiral or disc chosen next
        // goes on from here.
        angle = static_cast<int>(random.RandomInt(0, 359));
        return OnCircle(origin, s.Rayon, s.Rayon, angle);
    }
    void Outline(const KvEmitterSettings &s, const KvCVec3D &origin, int, KvEmitterOutline &out) const override
    {
        Circle(origin, s.Rayon, out.Loop);
        out.Segments.clear();
    }
    KvEmitterBounds Bounds(const KvEmitterSettings &s, const KvCVec3D &origin) const override
    {
        return RoundBounds(origin, s.Rayon);
    }
};

class SpiralShape final : public KvEmitterShape {
public:
    KvCVec3D NextBirth(const KvEmitterSettings &s, const KvCVec3D &origin, int &angle, KvCRandom &) const override
    {
        angle = WrapEmitAngle(static_cast<std::int64_t>(angle) + s.VitessAngle);
        return OnCircle(origin, s.Rayon, s.Rayon, angle);
    }
    void Outline(const KvEmitterSettings &s, const KvCVec3D &origin, int angle,
                 KvEmitterOutline &out) const override
    {
        // The circle, and a radius to where the walk stands now.
        Circle(origin, s.Rayon, out.Loop);
        const double a = angle * M_PI / 180.0;
        out.Segments = {origin, KvCVec3D(origin.x + static_cast<float>(s.Rayon * std::cos(a)), origin.y,
                                         origin.z + static_cast<float>(s.Rayon * std::sin(a)))};
    }
    KvEmitterBounds Bounds(const KvEmitterSettings &s, const KvCVec3D &origin) const override
    {
        return RoundBounds(origin, s.Rayon);
    }
};

class DiscShape final : public KvEmitterShape {
public:
    KvCVec3D NextBirth(const KvEmitterSettings &s, const KvCVec3D &origin, int &angle,
                       KvCRandom &random) const override
    {
        // One degree per particle, whatever VitessAngle says; the distance
        // drawn scales the sine only, so the disc is swept along z.
        angle = WrapEmitAngle(static_cast<std::int64_t>(angle) + 1);
        const float r = random.RandomFloat(0.0f, s.Rayon);
        return OnCircle(origin, s.Rayon, r, angle);
    }
    void Outline(const KvEmitterSettings &s, const KvCVec3D &origin, int, KvEmitterOutline &out) const override
    {
        // The circle with its two diameters.
        Circle(origin, s.Rayon, out.Loop);
        const float r = s.Rayon;
        const KvCVec3D &p = origin;
        out.Segments = {KvCVec3D(p.x - r, p.y, p.z), KvCVec3D(p.x + r, p.y, p.z),
                        KvCVec3D(p.x, p.y, p.z - r), KvCVec3D(p.x, p.y, p.z + r)};
    }
    KvEmitterBounds Bounds(const KvEmitterSettings &s, const KvCVec3D &origin) const override
    {
        return RoundBounds(origin, s.Rayon);
    }
};

}  // namespace

const KvEmitterShape *KvEmitterShape::For(KvEmitterShapeKind kind)
{
    static const PointShape point;
    static const BoxShape box;
    static const CircleShape circle;
    static const SpiralShape spiral;
    static const DiscShape disc;
    switch (kind) {
    case KvEmitterShapeKind::Point:
        return &point;
    case KvEmitterShapeKind::Line:
    case KvEmitterShapeKind::Rectangle:
    case KvEmitterShapeKind::Cube:
        return &box;
    case KvEmitterShapeKind::Circle:
        return &circle;
    case KvEmitterShapeKind::Spiral:
        return &spiral;
    case KvEmitterShapeKind::Disc:
        return &disc;
    case KvEmitterShapeKind::None:
        break;
    }
    return nullptr;
}
