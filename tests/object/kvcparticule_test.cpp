// A particle's values, kinds, life, size over its life and precomputed path
// (no drawing here; see kvcparticule_drawing_test.cpp).
#include <gtest/gtest.h>

#include <climits>

#include "object/kvcparticule.h"
#include "particle_helpers.h"

TEST(KvCParticule, ConstructorValues)
{
    // ParticlePosition starts at the origin and GetLife reports RemainingLife. TotalLife stays 0
    // until SetLife is called.
    const KvCParticule p;
    EXPECT_EQ(p.GetName(), "KvCParticule");
    EXPECT_EQ(p.GetType(), "class KvCParticule *");
    EXPECT_EQ(p.GetId(), -1);
    EXPECT_EQ(p.ParticlePosition, KvCVec3D(0, 0, 0));
    EXPECT_EQ(p.ParticleVelocity, KvCVec3D(0, 0.1f, 0));
    EXPECT_EQ(p.ParticleAcceleration, KvCVec3D(1, 1, 1));
    EXPECT_EQ(p.ParticleGravity, KvCVec3D(0, 0, 0));
    EXPECT_EQ(p.Size, 0.6f);
    EXPECT_EQ(p.Growth, 100.0f);
    EXPECT_EQ(p.RemainingLife, 1000);
    EXPECT_EQ(p.GetLife(), 1000);
    EXPECT_EQ(p.Weight, 1);
    EXPECT_EQ(p.ParticleType, 2);
    EXPECT_EQ(p.ColorR, 255);
    EXPECT_EQ(p.ColorG, 255);
    EXPECT_EQ(p.ColorB, 255);
    // Values the particle gets before it is ever drawn, chosen to be harmless.
    EXPECT_EQ(p.TotalLife, 0);
    EXPECT_EQ(p.ColorA, 255);
    EXPECT_EQ(p.TextureId, -1);
    EXPECT_TRUE(p.Trajectory.empty());
}

// Kinds 1 to 3 are kept and anything above 3 becomes 1, up to INT_MAX. Zero and negative kinds are
// kept as given, and the drawing tests show that such kinds draw nothing.
TEST(KvCParticule, SetParticuleTypeFoldsLargeKindsToPoints)
{
    const struct {
        int given;
        int kept;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {100, 1}, {INT_MAX, 1}, {0, 0}, {-2, -2}};
    for (const auto &c : cases) {
        KvCParticule p;
        p.SetParticuleType(c.given);
        EXPECT_EQ(p.ParticleType, c.kept) << c.given;
    }
}

// SetLife sets both the remaining and the total life, and the age is total minus remaining. A
// particle is drawable while its remaining life is above 0, so at 1 it is drawable and at 0 it is
// not.
TEST(KvCParticule, LifeAndAge)
{
    KvCParticule p;
    p.SetLife(5);
    EXPECT_EQ(p.GetLife(), 5);
    EXPECT_EQ(p.TotalLife, 5);
    EXPECT_EQ(p.GetAge(), 0);
    EXPECT_TRUE(p.IsDrawable());
    for (int i = 0; i < 4; ++i)
        p.DecreaseLife();
    EXPECT_EQ(p.GetLife(), 1);
    EXPECT_EQ(p.GetAge(), 4);
    EXPECT_TRUE(p.IsDrawable());
    p.DecreaseLife();
    EXPECT_EQ(p.GetAge(), 5);
    EXPECT_FALSE(p.IsDrawable());
    // The smallest life stays put instead of wrapping to the largest.
    p.SetLife(INT_MIN);
    p.DecreaseLife();
    EXPECT_EQ(p.GetLife(), INT_MIN);
    EXPECT_FALSE(p.IsDrawable());
}

// Entry t is position + t × velocity - gravity × t² / 2000. For example, at t = 2 x is 1 + 1 -
// 16/2000 = 1.992.
TEST(KvCParticule, TrajectoryIsAppendedOneEntryPerTick)
{
    KvCParticule p;
    p.SetPosition(KvCVec3D(1, 2, 3));
    p.SetVelocity(KvCVec3D(0.5f, -1, 0.25f));
    p.SetGravity(KvCVec3D(4, 20, -8));
    // The end is exclusive: ticks 0, 1 and 2 give three entries.
    p.PrecalculeParticuleTrajectory(0, 3);
    ASSERT_EQ(p.Trajectory.size(), 3u);
    for (int t = 0; t < 3; ++t) {
        const float sq = static_cast<float>(t * t);
        const float ft = static_cast<float>(t);
        EXPECT_EQ(p.Trajectory[t], KvCVec3D(ft * 0.5f + 1.0f - 4.0f * sq / 2000.0f,
                                            ft * -1.0f + 2.0f - 20.0f * sq / 2000.0f,
                                            ft * 0.25f + 3.0f - -8.0f * sq / 2000.0f))
            << t;
    }
    // A start equal to or after the end adds nothing.
    p.PrecalculeParticuleTrajectory(5, 5);
    p.PrecalculeParticuleTrajectory(7, 2);
    EXPECT_EQ(p.Trajectory.size(), 3u);
    // A second call adds behind the first, starting at its own tick.
    p.PrecalculeParticuleTrajectory(10, 12);
    ASSERT_EQ(p.Trajectory.size(), 5u);
    EXPECT_EQ(p.Trajectory[3].x, 10.0f * 0.5f + 1.0f - 4.0f * 100.0f / 2000.0f);
}

TEST(KvCParticule, TrajectoryGravityIsDividedBy2000)
{
    KvCParticule p;
    p.SetVelocity(KvCVec3D());
    p.SetGravity(KvCVec3D(0, 20, 0));
    // At t = 10 the drop is 20 × 100 / 2000 = 1.
    p.PrecalculeParticuleTrajectory(0, 11);
    EXPECT_EQ(p.Trajectory[10], KvCVec3D(0, -1, 0));
}

// With zero velocity both streak ends sit at the gravity drop, 20 × 10² / 20 = 100.
TEST(KvCParticule, StreakGravityIsDividedBy20AndTheAgeSquaredDoesNotOverflow)
{
    KvCParticule p;
    p.SetVelocity(KvCVec3D());
    p.SetGravity(KvCVec3D(0, 20, 0));
    p.SetSize(1.0f);
    p.SetLife(20);
    for (int i = 0; i < 10; ++i)
        p.DecreaseLife();
    KvCVec3D p0, p1;
    p.GetStreakEnds(p.GetCurrentSize(), p0, p1);
    EXPECT_EQ(p0, KvCVec3D(0, -100, 0));
    EXPECT_EQ(p1, KvCVec3D(0, -100, 0));

    // Age 50 000: its square does not fit 32 bits.
    KvCParticule old;
    old.SetGravity(KvCVec3D(0, 1, 0));
    old.SetVelocity(KvCVec3D(0, 0, 0));
    old.SetLife(100000);
    old.RemainingLife = 50000;
    old.GetStreakEnds(1.0f, p0, p1);
    EXPECT_EQ(p0.y, -(2.5e9f / 20.0f));
}

// The first end is position + age × velocity, (1, 0, 0) + 2 × (0, 2, 0) = (1, 4, 0). The second
// adds size × velocity, 0.5 × 2 = 1, giving (1, 5, 0).
TEST(KvCParticule, StreakRunsAlongTheVelocityForTheCurrentSize)
{
    KvCParticule p;
    p.SetPosition(KvCVec3D(1, 0, 0));
    p.SetVelocity(KvCVec3D(0, 2, 0));
    p.SetGravity(KvCVec3D());
    p.SetLife(10);
    p.DecreaseLife();
    p.DecreaseLife();  // age 2
    KvCVec3D p0, p1;
    p.GetStreakEnds(0.5f, p0, p1);
    EXPECT_EQ(p0, KvCVec3D(1, 4, 0));
    EXPECT_EQ(p1, KvCVec3D(1, 5, 0));
}

// Growth is the percentage of Size reached at the end of the life, approached linearly by age.
// With Growth 200 and a life of 10 the size gains 0.1 per tick, 100 keeps it fixed, and 0 shrinks
// 2 by 0.5 per tick over 4.
TEST(KvCParticule, SizeRunsLinearlyTowardsTheGrowthOverTheLife)
{
    KvCParticule grows;
    grows.SetSize(1.0f);
    grows.SetGrowth(200.0f);
    grows.SetLife(10);
    for (int age = 0; age < 10; ++age) {
        EXPECT_NEAR(grows.GetCurrentSize(), 1.0f + 0.1f * age, 1e-6f) << age;
        grows.DecreaseLife();
    }

    KvCParticule steady;
    steady.SetSize(0.3f);
    steady.SetGrowth(100.0f);
    steady.SetLife(7);
    for (int age = 0; age < 7; ++age, steady.DecreaseLife())
        EXPECT_FLOAT_EQ(steady.GetCurrentSize(), 0.3f);

    KvCParticule shrinks;
    shrinks.SetSize(2.0f);
    shrinks.SetGrowth(0.0f);
    shrinks.SetLife(4);
    const float expected[] = {2.0f, 1.5f, 1.0f, 0.5f};
    for (float e : expected) {
        EXPECT_FLOAT_EQ(shrinks.GetCurrentSize(), e);
        shrinks.DecreaseLife();
    }
}

// With the half-side 0.5 along the given right and up axes, the corners run counter-clockwise from
// position - right - up.
TEST(KvCParticule, BillboardCornersFollowTheViewersAxes)
{
    KvCParticule p;
    p.SetPosition(KvCVec3D(1, 2, 3));
    KvCVec3D c[4];
    p.GetBillboardCorners(KvCVec3D(1, 0, 0), KvCVec3D(0, 1, 0), 0.5f, c);
    EXPECT_EQ(c[0], KvCVec3D(0.5f, 1.5f, 3));
    EXPECT_EQ(c[1], KvCVec3D(1.5f, 1.5f, 3));
    EXPECT_EQ(c[2], KvCVec3D(1.5f, 2.5f, 3));
    EXPECT_EQ(c[3], KvCVec3D(0.5f, 2.5f, 3));
}

// Even a large force changes no field, and the unchanged copy is compared field by field,
// trajectory included.
TEST(KvCParticule, ApplyForceChangesNothing)
{
    KvCParticule p = KvTest::MakeParticle(3, 12, KvCVec3D(1, 2, 3), KvCVec3D(0.1f, 0.2f, 0.3f));
    p.SetColorR(300);
    const KvCParticule before = p;
    p.ApplyForceToParitcule(KvCVec3D(100, -50, 7));
    EXPECT_EQ(p.ParticlePosition, before.ParticlePosition);
    EXPECT_EQ(p.ParticleVelocity, before.ParticleVelocity);
    EXPECT_EQ(p.ParticleAcceleration, before.ParticleAcceleration);
    EXPECT_EQ(p.ParticleGravity, before.ParticleGravity);
    EXPECT_EQ(p.Size, before.Size);
    EXPECT_EQ(p.Growth, before.Growth);
    EXPECT_EQ(p.RemainingLife, before.RemainingLife);
    EXPECT_EQ(p.TotalLife, before.TotalLife);
    EXPECT_EQ(p.Weight, before.Weight);
    EXPECT_EQ(p.ParticleType, before.ParticleType);
    EXPECT_EQ(p.ColorR, before.ColorR);
    EXPECT_EQ(p.ColorA, before.ColorA);
    EXPECT_EQ(p.TextureId, before.TextureId);
    ASSERT_EQ(p.Trajectory.size(), before.Trajectory.size());
    for (std::size_t i = 0; i < p.Trajectory.size(); ++i)
        EXPECT_EQ(p.Trajectory[i], before.Trajectory[i]);
}

// The copy owns its own trajectory: extending it to 15 leaves the original at 10. With velocity
// (1, 0, 0), entry 9 is (9, 0, 0).
TEST(KvCParticule, CopiesCarryTheirOwnTrajectory)
{
    KvCParticule p = KvTest::MakeParticle(3, 10, KvCVec3D(), KvCVec3D(1, 0, 0));
    KvCParticule copy(p);
    copy.PrecalculeParticuleTrajectory(10, 15);
    EXPECT_EQ(p.Trajectory.size(), 10u);
    EXPECT_EQ(copy.Trajectory.size(), 15u);
    KvCParticule assigned;
    assigned = p;
    EXPECT_EQ(assigned.Trajectory.size(), 10u);
    EXPECT_EQ(assigned.Trajectory[9], KvCVec3D(9, 0, 0));
    EXPECT_EQ(assigned.GetType(), "class KvCParticule *");
}

TEST(KvCParticule, ColourRunsLinearlyFromBirthToEndOverTheLife)
{
    KvCParticule p = KvTest::MakeParticle(3, 10);
    p.SetColorR(200);
    p.SetColorG(10);
    p.SetColorB(300);  // beyond a byte: drawn by its low byte, as ever
    p.SetColorA(255);
    // The birth setters make the end the birth colour: nothing changes with age.
    for (int age = 0; age < 10; ++age) {
        unsigned char rgba[4];
        p.GetColourBytes(rgba);
        EXPECT_EQ(rgba[0], 200);
        EXPECT_EQ(rgba[2], 300 & 0xFF);
        p.DecreaseLife();
    }
    p = KvTest::MakeParticle(3, 10);
    p.SetColorR(200);
    p.SetColorG(10);
    p.SetColorB(300);
    p.SetColorA(255);
    // Each channel runs birth + (end - birth) × age / TotalLife. At age 5 of 10, red goes 200 to
    // 100, green 10 to 60, and alpha 255 to 127.5, which rounds to 128. At age 9 alpha gives 25.5,
    // which rounds to 26.
    p.SetEndColour(0, 110, 300, 0);
    const struct {
        int age;
        unsigned char r, g, b, a;
    } cases[] = {
        {0, 200, 10, 300 & 0xFF, 255},
        {5, 100, 60, 300 & 0xFF, 128},  // 127.5 rounds to 128
        {9, 20, 100, 300 & 0xFF, 26},   // the last drawn age: one step short of the end
    };
    for (const auto &c : cases) {
        KvCParticule q = p;
        for (int i = 0; i < c.age; ++i)
            q.DecreaseLife();
        unsigned char rgba[4];
        q.GetColourBytes(rgba);
        EXPECT_EQ(rgba[0], c.r) << "age " << c.age;
        EXPECT_EQ(rgba[1], c.g) << "age " << c.age;
        EXPECT_EQ(rgba[2], c.b) << "age " << c.age;
        EXPECT_EQ(rgba[3], c.a) << "age " << c.age;
    }
    // A particle that never got a life keeps its birth colour.
    KvCParticule unborn;
    unborn.SetColorR(40);
    unborn.SetEndColour(0, 0, 0, 0);
    unsigned char rgba[4];
    unborn.GetColourBytes(rgba);
    EXPECT_EQ(rgba[0], 40);
}
