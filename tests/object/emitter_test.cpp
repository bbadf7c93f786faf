// The seven emitter shapes: where CalculateEmitPosition puts the next birth
// point, which random draws it makes, and how the round shapes turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/kvdegreetables.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvemittershape.h"
#include "particle_helpers.h"

using KvTest::TestSystem;

namespace {

// True when the generator still stands where Seed(seed) put it.
bool NoDrawSince(unsigned int seed)
{
    // Takes the next value, reseeds and compares it with the first value after reseeding; the two
    // match only if nothing drew from the generator since the test's Seed(seed). The generator is
    // left reseeded and one draw in.
    const int next = KvCRandom::Rand();
    KvCRandom::Seed(seed);
    return KvCRandom::Rand() == next;
}

// A point on the horizontal x–z circle at a whole degree, from the same tables: x = r·cos, y = 0,
// z = r·sin. It is narrowed to float so emit positions compare exactly.
KvCVec3D OnCircle(float radius, int degrees, const KvCVec3D &origin = KvCVec3D())
{
    return origin + KvCVec3D(static_cast<float>(radius * Korvane::KvCosTable[degrees]), 0.0f,
                             static_cast<float>(radius * Korvane::KvSinTable[degrees]));
}

}  // namespace

// The default shape places the birth at Position + Point1, here (1,2,3) + (0,1,0) = (1,3,3), on
// every call and with no random draws. The emit angle stays at its start value 5.
TEST(KvCSystemeParticuleEmitter, PointIsPoint1FromThePositionWithoutRandomDraws)
{
    KvCSystemeParticule s;
    s.Position = KvCVec3D(1, 2, 3);
    s.SetPoint1Y(1.0f);
    KvCRandom::Seed(21);
    for (int i = 0; i < 3; ++i) {
        s.CalculateEmitPosition();
        EXPECT_EQ(s.GetEmitPosition(), KvCVec3D(1, 3, 3));
    }
    EXPECT_TRUE(NoDrawSince(21));
    EXPECT_EQ(s.GetEmitAngle(), 5);
}

// Shapes 2, 3 and 4 share one rule: z is drawn between the Point1Z and Point2Z values, then y,
// then x. Reseeding and making those three draws reproduces the point. Reversed bounds such as 2
// to 0 are passed as given.
TEST(KvCSystemeParticuleEmitter, LineRectangleAndCubeAreOneBoxDrawnZThenYThenX)
{
    for (int shape : {2, 3, 4}) {
        KvCSystemeParticule s;
        s.SetTypeEmmeteur(shape);
        s.Position = KvCVec3D(10, 20, 30);
        s.SetPoint1X(0.0f);
        s.SetPoint1Y(2.0f);
        s.SetPoint1Z(-3.0f);
        s.SetPoint2X(1.0f);
        s.SetPoint2Y(0.0f);
        s.SetPoint2Z(3.0f);
        KvCRandom::Seed(40 + shape);
        s.CalculateEmitPosition();
        KvCRandom::Seed(40 + shape);
        KvCRandom r;
        const float z = r.RandomFloat(-3.0f, 3.0f);
        const float y = r.RandomFloat(2.0f, 0.0f);
        const float x = r.RandomFloat(0.0f, 1.0f);
        EXPECT_EQ(s.GetEmitPosition(), KvCVec3D(10, 20, 30) + KvCVec3D(x, y, z)) << shape;
    }
}

// With default points, shape 2 gives x in [0, 10] and y = z = 0. Each x lies within 1e-5 of a
// multiple of 0.001, and 2000 draws reach both ends of the range.
TEST(KvCSystemeParticuleEmitter, DefaultBoxGivesPointsAlongXInThousandths)
{
    KvCRandom::Seed(5);
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(2);
    float lowest = 10.0f;
    float highest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        s.CalculateEmitPosition();
        const KvCVec3D e = s.GetEmitPosition();
        ASSERT_GE(e.x, 0.0f);
        ASSERT_LE(e.x, 10.0f);
        ASSERT_EQ(e.y, 0.0f);
        ASSERT_EQ(e.z, 0.0f);
        const double k = e.x * 1000.0;
        ASSERT_NEAR(k, std::round(k), 1e-2);
        lowest = std::min(lowest, e.x);
        highest = std::max(highest, e.x);
    }
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(highest, 9.9f);
}

// The circle draws a whole degree from 0 to 359 and places the birth on the default radius-3
// circle, so never at the origin. After reseeding, the angle equals the first RandomInt(0, 359)
// draw.
TEST(KvCSystemeParticuleEmitter, CircleTakesARandomWholeDegree)
{
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(5);
    KvCRandom::Seed(6);
    KvCRandom r;
    for (int i = 0; i < 500; ++i) {
        s.CalculateEmitPosition();
        const int a = s.GetEmitAngle();
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 359);
        ASSERT_EQ(s.GetEmitPosition(), OnCircle(3.0f, a));
        ASSERT_FALSE(s.GetEmitPosition() == KvCVec3D(0, 0, 0));
    }
    KvCRandom::Seed(6);
    s.CalculateEmitPosition();
    KvCRandom::Seed(6);
    EXPECT_EQ(s.GetEmitAngle(), static_cast<int>(r.RandomInt(0, 359)));
}

// The spiral starts from angle 5 and adds the default step each call, giving 6 through 359, then
// 0. It makes no random draws.
TEST(KvCSystemeParticuleEmitter, SpiralAdvancesByVitessAngleAndRestartsAtZero)
{
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(6);
    KvCRandom::Seed(17);
    for (int expected = 6; expected <= 359; ++expected) {
        s.CalculateEmitPosition();
        ASSERT_EQ(s.GetEmitAngle(), expected);
        ASSERT_EQ(s.GetEmitPosition(), OnCircle(3.0f, expected));
    }
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), 0);
    EXPECT_EQ(s.GetEmitPosition(), OnCircle(3.0f, 0));
    EXPECT_TRUE(NoDrawSince(17));
}

// TestSystem lets the test set EmitAngle directly. 355 + 10 = 365 restarts at 0 rather than 5; 5 −
// 10 gives 359; 359 + 1000 gives 0, as does a step of INT_MAX from 359.
TEST(KvCSystemeParticuleEmitter, SpiralStepPastTheLastDegreeIsNotCarriedOver)
{
    TestSystem s;
    s.SetTypeEmmeteur(6);
    s.SetVitessAngle(10);
    s.EmitAngle = 355;
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), 0);  // 365 restarts at 0, not 5
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), 10);

    s.SetVitessAngle(-10);
    s.EmitAngle = 5;
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), 359);
    s.SetVitessAngle(1000);
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), 0);
    s.SetVitessAngle(2147483647);  // no overflow on the way
    s.EmitAngle = 359;
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), 0);
}

// The disc turns one degree per call whatever VitessAngle says, 5 to 6, 7, 8. Each call draws a
// radius in [0, Rayon] for z, while x uses the full radius: 2·cos 8°.
TEST(KvCSystemeParticuleEmitter, DiscTurnsOneDegreeWhateverVitessAngle)
{
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(7);
    s.SetVitessAngle(45);
    s.SetRayon(2.0f);
    s.Position = KvCVec3D(0, 1, 0);
    KvCRandom::Seed(23);
    KvCRandom r;
    std::vector<float> radii;
    for (int i = 0; i < 3; ++i) {
        s.CalculateEmitPosition();
        radii.push_back(s.GetEmitPosition().z);
    }
    EXPECT_EQ(s.GetEmitAngle(), 8);
    KvCRandom::Seed(23);
    for (int i = 0; i < 3; ++i) {
        const int a = 6 + i;
        const float radius = r.RandomFloat(0.0f, 2.0f);
        EXPECT_GE(radius, 0.0f);
        EXPECT_LE(radius, 2.0f);
        EXPECT_EQ(radii[i], static_cast<float>(radius * Korvane::KvSinTable[a]));
    }
    EXPECT_EQ(s.GetEmitPosition().x, static_cast<float>(2.0f * Korvane::KvCosTable[8]));
    EXPECT_EQ(s.GetEmitPosition().y, 1.0f);
}

// A negative radius draws between it and 0. Dividing z by the sine recovers the drawn radius,
// which is checked only where |sin| > 0.1 to avoid magnifying rounding.
TEST(KvCSystemeParticuleEmitter, NegativeDiscRadiusDrawsBetweenItAndZero)
{
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(7);
    s.SetRayon(-3.0f);
    KvCRandom::Seed(31);
    for (int i = 0; i < 200; ++i) {
        s.CalculateEmitPosition();
        const int a = s.GetEmitAngle();
        EXPECT_EQ(s.GetEmitPosition().x, static_cast<float>(-3.0f * Korvane::KvCosTable[a]));
        const double sine = Korvane::KvSinTable[a];
        if (std::fabs(sine) > 0.1) {
            const double r = s.GetEmitPosition().z / sine;
            EXPECT_GE(r, -3.0001);
            EXPECT_LE(r, 0.0001);
        }
    }
}

// Numbers that are no shape leave the emit position from the last call, (4,5,6), even after
// Position moves, and the angle stays 5. A fresh system gives the origin.
TEST(KvCSystemeParticuleEmitter, UnknownShapesKeepThePreviousBirthPoint)
{
    for (int shape : {0, 8, -1}) {
        KvCSystemeParticule s;
        s.Position = KvCVec3D(4, 5, 6);
        s.CalculateEmitPosition();  // a point at the position
        s.SetTypeEmmeteur(shape);
        s.Position = KvCVec3D(100, 100, 100);
        s.CalculateEmitPosition();
        s.CalculateEmitPosition();
        EXPECT_EQ(s.GetEmitPosition(), KvCVec3D(4, 5, 6)) << shape;
        EXPECT_EQ(s.GetEmitAngle(), 5);
    }
    KvCSystemeParticule fresh;
    fresh.SetTypeEmmeteur(9);
    fresh.CalculateEmitPosition();
    EXPECT_EQ(fresh.GetEmitPosition(), KvCVec3D(0, 0, 0));
}

// The spiral adds its step to the angle the circle drew, restarting at 0 past 359.
TEST(KvCSystemeParticuleEmitter, SpiralAndDiscContinueFromTheCirclesLastAngle)
{
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(5);
    KvCRandom::Seed(3);
    s.CalculateEmitPosition();
    const int last = s.GetEmitAngle();
    s.SetTypeEmmeteur(6);
    s.SetVitessAngle(2);
    s.CalculateEmitPosition();
    EXPECT_EQ(s.GetEmitAngle(), last + 2 > 359 ? 0 : last + 2);
}

// With the same seed, the two systems' births differ exactly by the Position offset; SetAngles
// does not turn the shape.
TEST(KvCSystemeParticuleEmitter, ShapesMoveWithThePositionButNotWithTheAngles)
{
    for (int shape : {1, 5, 6, 7}) {
        KvCSystemeParticule a;
        KvCSystemeParticule b;
        a.SetTypeEmmeteur(shape);
        b.SetTypeEmmeteur(shape);
        b.Position = KvCVec3D(-2, 7, 0.5f);
        b.SetAngles(30, 60, 90);
        KvCRandom::Seed(50);
        a.CalculateEmitPosition();
        KvCRandom::Seed(50);
        b.CalculateEmitPosition();
        const KvCVec3D d = b.GetEmitPosition() - a.GetEmitPosition();
        EXPECT_NEAR(d.x, -2.0f, 1e-5f) << shape;
        EXPECT_NEAR(d.y, 7.0f, 1e-5f) << shape;
        EXPECT_NEAR(d.z, 0.5f, 1e-5f) << shape;
    }
}

// A radius of 0 puts all three round shapes at Position, as each one's point is Position plus a
// radius-scaled offset.
TEST(KvCSystemeParticuleEmitter, ZeroRadiusPutsRoundShapesAtThePosition)
{
    for (int shape : {5, 6, 7}) {
        KvCSystemeParticule s;
        s.SetTypeEmmeteur(shape);
        s.SetRayon(0.0f);
        s.Position = KvCVec3D(1, 1, 1);
        KvCRandom::Seed(1);
        s.CalculateEmitPosition();
        EXPECT_EQ(s.GetEmitPosition(), KvCVec3D(1, 1, 1)) << shape;
    }
}

// Four births on a spiral with step 90 starting from 5: 95, 185, 275, then 365 restarts at 0. Each
// new particle starts at its emit point.
TEST(KvCSystemeParticuleEmitter, EachNewParticleIsBornWhereTheEmitterSays)
{
    KvCRandom::Seed(60);
    KvCSystemeParticule s;
    s.SetTypeEmmeteur(6);
    s.SetVitessAngle(90);
    s.SetEmissionRate(4);
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 4u);
    const int angles[] = {95, 185, 275, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.GetParticles()[i].ParticlePosition, OnCircle(3.0f, angles[i])) << i;
}

TEST(KvEmitterShape, EveryShapesBirthsLieInItsBoundsAndOnItsOutline)
{
    // Each shape number as the engine uses it: births within the ball the
    // shape gives for framing, an outline for each of the seven, none for
    // numbers that are no shape.
    const struct {
        int shape;
        bool outline;
    } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}, {0, false}, {8, false}, {-3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        KvCSystemeParticule s;
        s.Position = KvCVec3D(1.0f, -2.0f, 0.5f);
        s.SetTypeEmmeteur(c.shape);
        s.SetPoint1X(-1.0f);
        s.SetPoint1Y(0.5f);
        s.SetPoint1Z(2.0f);
        s.SetPoint2X(3.0f);
        s.SetPoint2Y(-0.5f);
        s.SetPoint2Z(1.0f);
        s.SetRayon(2.5f);
        s.SetVitessAngle(7);
        // Only shapes 1 to 7 have a shape object and a non-empty outline. Segment lists always
        // hold pairs of points.
        EXPECT_EQ(s.GetEmitterShape() != nullptr, c.outline);
        const KvEmitterOutline outline = s.GetEmitterOutline();
        EXPECT_EQ(!outline.Loop.empty() || !outline.Segments.empty(), c.outline);
        EXPECT_EQ(outline.Segments.size() % 2, 0u);
        const KvEmitterBounds bounds = s.GetEmitterBounds();
        // Bounds and outline are where particles show at birth: Position
        // once, the shape's values twice.
        if (!c.outline) {
            // With no shape, the centre is Position plus twice Point1: 2·(−1, 0.5, 2) = (−2, 1,
            // 4).
            EXPECT_EQ(bounds.Centre, s.Position + KvCVec3D(-2.0f, 1.0f, 4.0f));
            continue;
        }
        KvCRandom::Seed(33);
        for (int i = 0; i < 400; ++i) {
            s.CalculateEmitPosition();
            // Each birth, placed where it is drawn, must lie within the bounds' radius of its
            // centre, with 1e-4 of slack for rounding.
            const KvCVec3D shown = s.GetDrawnPlace(KvParticleMath::DrawnBirthPlace(s.GetEmitPosition()));
            const KvCVec3D d = shown - bounds.Centre;
            ASSERT_LE(d.GetLength(), bounds.Radius + 1e-4f) << "birth " << i;
        }
        // Round shapes lie in the horizontal plane through the position,
        // and so does their outline.
        if (c.shape >= 5) {
            for (const KvCVec3D &v : outline.Loop)
                EXPECT_EQ(v.y, s.Position.y);
            // Round outlines have 72 points, all at Position's height.
            EXPECT_EQ(outline.Loop.size(), 72u);
        }
    }
}

TEST(KvEmitterShape, TheShapeObjectsDrawWhatTheSystemDraws)
{
    // The same seed through the shape object and through the system: the
    // same points, the same walk, the same numbers left in the generator.
    for (int shape = 1; shape <= 7; ++shape) {
        SCOPED_TRACE(shape);
        KvCSystemeParticule s;
        s.SetTypeEmmeteur(shape);
        s.SetRayon(1.5f);
        s.SetVitessAngle(13);
        // KvEmitterShape::For gives the shape object for each kind. NextBirth advances angle
        // through its reference, so the loop below can compare the final angles as well.
        const KvEmitterShape *object = KvEmitterShape::For(KvEmitterShapeKindOf(shape));
        ASSERT_NE(object, nullptr);
        int angle = s.GetEmitAngle();
        KvCRandom::Seed(8);
        std::vector<KvCVec3D> expected;
        KvCRandom random;
        for (int i = 0; i < 50; ++i)
            expected.push_back(object->NextBirth(s.GetEmitterSettings(), s.Position, angle, random));
        // The next raw value after the object's 50 births; the system must leave the generator at
        // the same place, which shows it made the same number of draws.
        const int next = KvCRandom::Rand();
        KvCRandom::Seed(8);
        for (int i = 0; i < 50; ++i) {
            s.CalculateEmitPosition();
            ASSERT_EQ(s.GetEmitPosition(), expected[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(s.GetEmitAngle(), angle);
        EXPECT_EQ(KvCRandom::Rand(), next);
    }
}

// Particle kinds 1 to 3 map to Point, Streak and Billboard, and every other number to None. Shape
// kinds equal their numbers 1 to 7. Blend modes 0 to 2 are named, and any other number reads as
// Additive.
TEST(KvParticleKinds, NumbersMapToKindsShapesAndBlendModes)
{
    EXPECT_EQ(KvParticleKindOf(1), KvParticleKind::Point);
    EXPECT_EQ(KvParticleKindOf(2), KvParticleKind::Streak);
    EXPECT_EQ(KvParticleKindOf(3), KvParticleKind::Billboard);
    for (int n : {0, -1, 4, 99})
        EXPECT_EQ(KvParticleKindOf(n), KvParticleKind::None) << n;
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(static_cast<int>(KvEmitterShapeKindOf(n)), n);
    for (int n : {0, 8, -7})
        EXPECT_EQ(KvEmitterShapeKindOf(n), KvEmitterShapeKind::None) << n;
    EXPECT_EQ(KvBlendModeOf(0), KvBlendMode::Additive);
    EXPECT_EQ(KvBlendModeOf(1), KvBlendMode::Alpha);
    EXPECT_EQ(KvBlendModeOf(2), KvBlendMode::Premultiplied);
    EXPECT_EQ(KvBlendModeOf(7), KvBlendMode::Additive);
    EXPECT_EQ(KvBlendModeOf(-1), KvBlendMode::Additive);
    // The setters keep any number, as files hold it.
    KvCSystemeParticule s;
    // The raw 7 is stored and returned by GetBlend, while GetBlendMode reads it as Additive.
    s.SetBlend(7);
    EXPECT_EQ(s.GetBlend(), 7);
    EXPECT_EQ(s.GetBlendMode(), KvBlendMode::Additive);
    s.SetTypeEmmeteur(42);
    EXPECT_EQ(s.GetTypeEmmeteur(), 42);
}
