// The particle system without drawing: parameters, the simulation half of the
// tick (age, remove, emit), the three states and random particle building.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "capture.h"
#include "kvexception.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "particle_helpers.h"
#include "parameterfacts.h"

using KvTest::TestSystem;

namespace {

// Works in double so that float rounding in a value such as 0.123f leaves an error far below the
// 1e-3 bound. For example, 0.123f gives k close to 123 and passes, while 0.1234f gives k = 123.4,
// which is 0.4 off a whole number, and fails.
bool IsThousandths(float value)
{
    const double k = static_cast<double>(value) * 1000.0;
    return std::fabs(k - std::round(k)) < 1e-3;
}

}  // namespace

// Pins every default the constructor sets. EmissionRate is a float field that GetEmissionRate
// reads back as an int, so both forms are checked.
TEST(KvCSystemeParticule, ConstructorValues)
{
    TestSystem s;
    EXPECT_EQ(s.GetName(), "KvCSystemeParticule");
    EXPECT_EQ(s.GetType(), "class KvCSystemeParticule *");
    EXPECT_TRUE(s.IsStarted());
    EXPECT_FALSE(s.IsPaused());
    EXPECT_TRUE(s.GetParticles().empty());
    EXPECT_EQ(s.EmissionRate, 10.0f);
    EXPECT_EQ(s.GetEmissionRate(), 10);
    EXPECT_EQ(s.GetMaxParticule(), 100);
    EXPECT_EQ(s.GetTypeEmmeteur(), 1);
    EXPECT_EQ(s.GetPoint1X(), 0.0f);
    EXPECT_EQ(s.GetPoint2X(), 10.0f);
    EXPECT_EQ(s.GetPoint2Y(), 0.0f);
    EXPECT_EQ(s.GetRayon(), 3.0f);
    EXPECT_EQ(s.GetEmitAngle(), 5);
    EXPECT_EQ(s.GetVitessAngle(), 1);
    EXPECT_EQ(s.GetParticuleType(), 3);
    EXPECT_EQ(s.GetTextureName(), "");
    EXPECT_EQ(s.GetMaxLifeSpan(), 100);
    EXPECT_EQ(s.GetMinLifeSpan(), 10);
    EXPECT_EQ(s.GetMaxGrowth(), 100.0f);  // our choice: particles keep their size
    EXPECT_EQ(s.GetMinGrowth(), 100.0f);
    EXPECT_EQ(s.GetMaxSize(), 0.3f);
    EXPECT_EQ(s.GetMinSize(), 0.0f);
    EXPECT_EQ(s.GetMaxWeight(), 10);
    EXPECT_EQ(s.GetMinWeight(), 1);
    EXPECT_EQ(s.GetMaxColorR(), 255);
    EXPECT_EQ(s.GetMinColorR(), 0);
    EXPECT_EQ(s.GetMaxColorG(), 255);
    EXPECT_EQ(s.GetMinColorG(), 0);
    EXPECT_EQ(s.GetMaxColorB(), 255);
    EXPECT_EQ(s.GetMinColorB(), 0);
    EXPECT_EQ(s.GetMaxBlending(), 255);
    EXPECT_EQ(s.GetMinBlending(), 200);
    EXPECT_EQ(s.GetMaxVelocityY(), 1.0f);
    EXPECT_EQ(s.GetMinVelocityY(), 1.0f);
    EXPECT_EQ(s.GetMaxVelocityX(), 0.0f);
    EXPECT_EQ(s.GetMaxAccelerationZ(), 0.0f);
    EXPECT_EQ(s.GetMinGravityY(), 0.0f);
    EXPECT_EQ(s.GetEmitPosition(), KvCVec3D(0, 0, 0));
    EXPECT_EQ(s.TextureId, -1);
}

// Setters store what they are given with no clamping: a limit of -1 reads back as -1.
TEST(KvCSystemeParticule, AccessorsStoreTheirArgument)
{
    KvCSystemeParticule s;
    s.SetEmissionRate(10);
    EXPECT_EQ(s.GetEmissionRate(), 10);
    s.SetMaxParticule(-1);
    EXPECT_EQ(s.GetMaxParticule(), -1);
    s.SetMinGravityZ(-2.5f);
    EXPECT_EQ(s.GetMinGravityZ(), -2.5f);
    s.SetPoint1Y(4.0f);
    EXPECT_EQ(s.GetPoint1Y(), 4.0f);
    s.SetMaxBlending(7);
    EXPECT_EQ(s.GetMaxBlending(), 7);
    s.TextureId = 12;
    s.SetTextureName("twirl.bmp");
    EXPECT_EQ(s.GetTextureName(), "twirl.bmp");
    EXPECT_EQ(s.TextureId, 12);  // naming a texture leaves the GL texture alone
}

// The read-back truncates toward zero rather than flooring, so -2.5 gives -2, not -3.
TEST(KvCSystemeParticule, EmissionRateIsReadBackTruncated)
{
    TestSystem s;
    s.EmissionRate = 2.5f;
    EXPECT_EQ(s.GetEmissionRate(), 2);
    s.EmissionRate = -2.5f;
    EXPECT_EQ(s.GetEmissionRate(), -2);
}

// A tick ages, removes and then emits, so a particle born on the first tick still has age 0. Min
// and max Y velocity are both 1 and X is 0, so every velocity must be exactly (0,1,0).
TEST(KvCSystemeParticule, FirstTickEmitsTenParticlesWithinTheDefaultRanges)
{
    // Seeding makes the draws and the emitted particles the same on every run.
    KvCRandom::Seed(2024);
    KvCSystemeParticule s;
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 10u);
    for (const KvCParticule &p : s.GetParticles()) {
        EXPECT_GE(p.GetLife(), 10);
        EXPECT_LE(p.GetLife(), 100);
        EXPECT_EQ(p.GetAge(), 0);
        // One trajectory point is precomputed per tick of life.
        EXPECT_EQ(p.Trajectory.size(), static_cast<std::size_t>(p.GetLife()));
        for (int c : {p.ColorR, p.ColorG, p.ColorB}) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 255);
        }
        EXPECT_GE(p.ColorA, 200);
        EXPECT_LE(p.ColorA, 255);
        EXPECT_GE(p.Size, 0.0f);
        EXPECT_LE(p.Size, 0.3f);
        // Sizes are expected to come out in steps of 0.001 inside the 0 to 0.3 range.
        EXPECT_TRUE(IsThousandths(p.Size)) << p.Size;
        EXPECT_EQ(p.ParticleVelocity, KvCVec3D(0, 1, 0));
        EXPECT_EQ(p.ParticleType, 3);
        EXPECT_EQ(p.TextureId, -1);
        EXPECT_EQ(p.ParticlePosition, KvCVec3D(0, 0, 0));
    }
}

// CreateNewParticle is checked by replaying the same seed through a separate KvCRandom and drawing
// each property in the order the system must use.
TEST(KvCSystemeParticule, CreateNewParticleDrawsItsPropertiesInAFixedOrder)
{
    KvCSystemeParticule s;
    // Distinct ranges, so a draw landing in the wrong property would show.
    s.SetMinLifeSpan(20);
    s.SetMaxLifeSpan(900);
    s.SetMinColorB(1);
    s.SetMaxColorB(101);
    s.SetMinColorG(2);
    s.SetMaxColorG(202);
    s.SetMinColorR(3);
    s.SetMaxColorR(253);
    s.SetMinBlending(4);
    s.SetMaxBlending(54);
    s.SetMinSize(0.1f);
    s.SetMaxSize(2.0f);
    s.SetMinGrowth(5.0f);
    s.SetMaxGrowth(300.0f);
    s.SetMinVelocityX(-1.0f);
    s.SetMaxVelocityX(1.0f);
    s.SetMinVelocityY(0.0f);
    s.SetMaxVelocityY(3.0f);
    s.SetMinVelocityZ(-5.0f);
    s.SetMaxVelocityZ(-4.0f);
    s.SetMinAccelerationX(0.0f);
    s.SetMaxAccelerationX(7.0f);
    s.SetMinAccelerationY(1.0f);
    s.SetMaxAccelerationY(2.0f);
    s.SetMinAccelerationZ(-3.0f);
    s.SetMaxAccelerationZ(3.0f);
    s.SetMinGravityX(0.0f);
    s.SetMaxGravityX(0.5f);
    s.SetMinGravityY(9.0f);
    s.SetMaxGravityY(10.0f);
    s.SetMinGravityZ(-1.0f);
    s.SetMaxGravityZ(0.0f);
    s.SetParticuleType(2);
    s.TextureId = 33;

    KvCRandom::Seed(77);
    s.CreateNewParticle();
    ASSERT_EQ(s.GetParticles().size(), 1u);
    const KvCParticule &p = s.GetParticles()[0];

    KvCRandom::Seed(77);
    KvCRandom r;
    // The replay passes velocity, acceleration and gravity bounds as max then min, while size and
    // growth go min then max. The particle's values only match if the system draws with the bounds
    // the same way round.
    const int life = static_cast<int>(r.RandomInt(20, 900));
    const int weight = static_cast<int>(r.RandomInt(1, 10));
    const int blue = static_cast<int>(r.RandomInt(1, 101));
    const int green = static_cast<int>(r.RandomInt(2, 202));
    const int red = static_cast<int>(r.RandomInt(3, 253));
    const int alpha = static_cast<int>(r.RandomInt(4, 54));
    const float size = r.RandomFloat(0.1f, 2.0f);
    const float growth = r.RandomFloat(5.0f, 300.0f);
    const float vx = r.RandomFloat(1.0f, -1.0f);
    const float vy = r.RandomFloat(3.0f, 0.0f);
    const float vz = r.RandomFloat(-4.0f, -5.0f);
    const float ax = r.RandomFloat(7.0f, 0.0f);
    const float ay = r.RandomFloat(2.0f, 1.0f);
    const float az = r.RandomFloat(3.0f, -3.0f);
    const float gx = r.RandomFloat(0.5f, 0.0f);
    const float gy = r.RandomFloat(10.0f, 9.0f);
    const float gz = r.RandomFloat(0.0f, -1.0f);
    // Exactly 18 draws per particle (the growth range, wider than 32.767,
    // takes two): the replay is where the generator stands.
    const int next = KvCRandom::Rand();
    KvCRandom::Seed(77);
    for (int i = 0; i < 18; ++i)
        KvCRandom::Rand();
    EXPECT_EQ(KvCRandom::Rand(), next);

    EXPECT_EQ(p.GetLife(), life);
    EXPECT_EQ(p.TotalLife, life);
    EXPECT_EQ(p.Weight, weight);
    EXPECT_EQ(p.ColorB, blue);
    EXPECT_EQ(p.ColorG, green);
    EXPECT_EQ(p.ColorR, red);
    EXPECT_EQ(p.ColorA, alpha);
    EXPECT_EQ(p.Size, size);
    EXPECT_EQ(p.Growth, growth);
    EXPECT_EQ(p.ParticleVelocity, KvCVec3D(vx, vy, vz));
    EXPECT_EQ(p.ParticleAcceleration, KvCVec3D(ax, ay, az));
    EXPECT_EQ(p.ParticleGravity, KvCVec3D(gx, gy, gz));
    EXPECT_EQ(p.ParticleType, 2);
    EXPECT_EQ(p.TextureId, 33);
    ASSERT_EQ(p.Trajectory.size(), static_cast<std::size_t>(life));
    const float t = static_cast<float>(life - 1);
    // The last trajectory point's y is t*vy plus the birth y of 0, minus gy*t*t/2000. With t = 99,
    // vy = 2 and gy = 9.5 this gives 198 - 46.55, about 151.45. EXPECT_EQ compares floats exactly,
    // so the expression must round the same way the trajectory code does.
    EXPECT_EQ(p.Trajectory[life - 1].y,
              t * vy + 0.0f - gy * static_cast<float>((life - 1) * (life - 1)) / 2000.0f);
}

// Each tick adds the rate's worth of particles, capped by the limit. For example, rate 10 with
// limit 25 gives 10, 20 and then 25. A rate of 0 or below, or a limit of 0, gives none.
TEST(KvCSystemeParticule, EmissionFollowsTheRateAndTheLimit)
{
    const struct {
        int rate;
        int limit;
        int ticks;
        std::size_t expected;
    } cases[] = {
        {3, 100, 1, 3},    {3, 100, 4, 12},    {0, 100, 5, 0},   {-4, 100, 2, 0},
        {10, 0, 3, 0},     {150, 100, 1, 100}, {150, 100, 3, 100}, {10, 25, 3, 25},
        {50, -1, 3, 150},  // a negative limit, compared unsigned, sets none
    };
    for (const auto &c : cases) {
        // Every case starts from the same generator state.
        KvCRandom::Seed(1);
        KvCSystemeParticule s;
        s.SetMinLifeSpan(100);  // nobody dies during the test
        s.SetMaxLifeSpan(100);
        s.SetEmissionRate(c.rate);
        s.SetMaxParticule(c.limit);
        for (int i = 0; i < c.ticks; ++i)
            s.Simulate();
        EXPECT_EQ(s.GetParticles().size(), c.expected)
            << "rate " << c.rate << " limit " << c.limit << " ticks " << c.ticks;
    }
}

// The tick rounds 2.5 up to 3 particles, although GetEmissionRate reads the same value back as 2.
TEST(KvCSystemeParticule, FractionalRateRoundsUp)
{
    KvCRandom::Seed(1);
    TestSystem s;
    s.EmissionRate = 2.5f;
    s.Simulate();
    EXPECT_EQ(s.GetParticles().size(), 3u);
}

// An infinite rate fills up to the limit of 5 and no further.
TEST(KvCSystemeParticule, AnEndlessRateStopsAtTheLimit)
{
    KvCRandom::Seed(1);
    TestSystem s;
    s.EmissionRate = std::numeric_limits<float>::infinity();
    s.SetMaxParticule(5);
    s.Simulate();
    EXPECT_EQ(s.GetParticles().size(), 5u);
    s.EmissionRate = std::numeric_limits<float>::quiet_NaN();
    s.SetMaxParticule(50);
    // The five particles from the first tick have lives of at least the default 10, so they
    // survive this second tick and the count stays 5.
    s.Simulate();
    EXPECT_EQ(s.GetParticleCount(), 5u);  // NaN emits nothing
}

// Lives {1,2,1,1,3,1,2} become {0,1,0,0,2,0,1} after one tick. Only those at places 1, 4 and 6
// survive. The neighbours at places 2 and 3 die together, so removal must not skip the one after a
// removed particle.
TEST(KvCSystemeParticule, RemovingADeadParticleSkipsNone)
{
    TestSystem s;
    // A rate of 0 keeps emission out of the counts.
    s.SetEmissionRate(0);
    const int lives[] = {1, 2, 1, 1, 3, 1, 2};
    for (int i = 0; i < 7; ++i) {
        KvCParticule p = KvTest::MakeParticle(3, lives[i]);
        p.SetColorR(i);  // identifies the particle
        s.Particles.Append(p);
    }
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 3u);
    // The survivors keep their order and each was aged exactly once.
    EXPECT_EQ(s.GetParticles()[0].ColorR, 1);
    EXPECT_EQ(s.GetParticles()[0].GetLife(), 1);
    EXPECT_EQ(s.GetParticles()[1].ColorR, 4);
    EXPECT_EQ(s.GetParticles()[1].GetLife(), 2);
    EXPECT_EQ(s.GetParticles()[2].ColorR, 6);
    EXPECT_EQ(s.GetParticles()[2].GetLife(), 1);
    // Trajectories moved along with their particles.
    EXPECT_EQ(s.GetParticles()[1].Trajectory.size(), 3u);
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 1u);
    EXPECT_EQ(s.GetParticles()[0].ColorR, 4);
    s.Simulate();
    EXPECT_TRUE(s.GetParticles().empty());
}

namespace {

// Everything a particle carries that a tick can change or that building it set.
void ExpectSameParticles(const KvCSystemeParticule &a, const KvCSystemeParticule &b, int tick)
{
    // The watched system's GetParticles call drops its dead, so its array size must equal its live
    // count.
    ASSERT_EQ(a.GetParticleCount(), b.GetParticleCount()) << "tick " << tick;
    ASSERT_EQ(a.GetParticles().size(), b.GetParticles().size()) << "tick " << tick;
    // The left system may still hold dead particles in its array, so only the watched one is held
    // to size equal to count.
    ASSERT_EQ(a.GetParticleCount(), a.GetParticles().size()) << "tick " << tick;
    for (std::size_t i = 0; i < a.GetParticles().size(); ++i) {
        const KvCParticule &p = a.GetParticles()[i];
        const KvCParticule &q = b.GetParticles()[i];
        ASSERT_EQ(p.GetLife(), q.GetLife()) << "tick " << tick << " particle " << i;
        // Only a particle born this tick may have no life left (a life of 0 or less).
        ASSERT_TRUE(p.GetLife() > 0 || p.GetAge() == 0) << "tick " << tick << " particle " << i;
        ASSERT_EQ(p.TotalLife, q.TotalLife);
        ASSERT_EQ(p.ParticlePosition, q.ParticlePosition);
        ASSERT_EQ(p.ParticleVelocity, q.ParticleVelocity);
        ASSERT_EQ(p.ColorR, q.ColorR);
        ASSERT_EQ(p.ColorA, q.ColorA);
        ASSERT_EQ(p.Size, q.Size);
        ASSERT_EQ(p.Trajectory.size(), q.Trajectory.size());
    }
}

}  // namespace

TEST(KvCSystemeParticule, DeadLeftBehindForAWhileAreNeverSeen)
{
    // One system is looked at after every tick, which drops its dead at once
    // (each tick then shifts the survivors over the dead, as it always did);
    // the other keeps its dead a while. They hold the same particles in the
    // same order, ageing, dying and emitting alike, through every state.
    const struct {
        const char *name;
        int rate, limit, minLife, maxLife;
    } effects[] = {
        {"at its cap", 40, 300, 1, 30},
        {"no limit", 7, -1, 1, 60},
        {"one tick", 25, -1, 1, 1},
        {"dead on arrival", 9, 50, -9, -4},
        {"a zero bound: up to 32 767 ticks", 9, 50, -4, 0},
        {"all at once", 30, -1, 12, 12},
    };
    // Each effect row builds two identical systems and drives them through the same 200 ticks.
    for (const auto &e : effects) {
        SCOPED_TRACE(e.name);
        // Both systems come from one builder so that they start with identical parameters.
        auto make = [&e] {
            TestSystem s;
            ApplyEditorStartValues(s);
            s.SetEmissionRate(e.rate);
            s.SetMaxParticule(e.limit);
            s.SetMinLifeSpan(e.minLife);
            s.SetMaxLifeSpan(e.maxLife);
            return s;
        };
        TestSystem watched = make();
        TestSystem left = make();
        // The same seed is set before each system's step, so both see identical draws at every
        // tick.
        for (int tick = 0; tick < 200; ++tick) {
            // The states change along the way, and so does the limit.
            auto step = [tick](KvCSystemeParticule &s) {
                // The tick-60 pause and tick-70 start give ten paused ticks. Halving at tick 110
                // turns 300 into 150 and 50 into 25. Under integer division a limit of -1 becomes
                // 0 from then on.
                if (tick == 60)
                    s.Pause();
                if (tick == 70)
                    s.Start();
                if (tick == 110)
                    s.SetMaxParticule(s.GetMaxParticule() / 2);
                if (tick == 150)
                    s.Stop();
                s.Simulate();
            };
            // The seed depends on the tick, so each tick draws fresh numbers while the two systems
            // still match.
            KvCRandom::Seed(static_cast<unsigned int>(1000 + tick));
            step(watched);
            (void)watched.GetParticles();
            KvCRandom::Seed(static_cast<unsigned int>(1000 + tick));
            step(left);
            // Counts are compared every tick; the full particle-by-particle comparison runs every
            // 17 ticks and once more after the last.
            ASSERT_EQ(left.GetParticleCount(), watched.GetParticleCount()) << "tick " << tick;
            if (tick % 17 == 0)
                ExpectSameParticles(watched, left, tick);
        }
        ExpectSameParticles(watched, left, 200);
    }
}

// The rate of 100 with lives up to 1000 over 300 ticks must bring the live count to the cap.
TEST(KvCSystemeParticule, TheArrayNeverGrowsPastWhatTheEffectCanHold)
{
    // At the cap the array keeps an eighth more places, for the dead that
    // wait, and no doubling's spare room.
    for (int limit : {100, 1000, 4097, 10000}) {
        SCOPED_TRACE(limit);
        KvCRandom::Seed(2);
        KvCSystemeParticule s;
        ApplyEditorStartValues(s);
        s.SetEmissionRate(100);
        s.SetMaxParticule(limit);
        s.SetMinLifeSpan(1);
        s.SetMaxLifeSpan(1000);
        for (int tick = 0; tick < 300; ++tick)
            s.Simulate();
        EXPECT_EQ(s.GetParticleCount(), static_cast<std::size_t>(limit));
        // limit/7 is at least an eighth, and the 1 absorbs rounding. For limit 100 the bound is
        // 100 + 14 + 1 = 115 places; for 1000 it is 1143.
        EXPECT_LE(s.GetParticles().capacity(), static_cast<std::size_t>(limit + limit / 7 + 1));
    }
}

// Short lives of 1 to 3 leave dead particles in the array when the copy is taken, yet the copy's
// count and array size must both match the live count.
TEST(KvCSystemeParticule, CopiesAndMovesKeepTheirCount)
{
    KvCRandom::Seed(8);
    TestSystem s;
    s.SetMinLifeSpan(1);
    s.SetMaxLifeSpan(3);
    for (int tick = 0; tick < 5; ++tick)
        s.Simulate();
    const std::size_t alive = s.GetParticleCount();
    TestSystem copy(s);
    EXPECT_EQ(copy.GetParticleCount(), alive);
    EXPECT_EQ(copy.GetParticles().size(), alive);
    TestSystem moved(std::move(s));
    EXPECT_EQ(moved.GetParticleCount(), alive);
    EXPECT_EQ(s.GetParticleCount(), 0u);  // a moved-from system holds none
    EXPECT_TRUE(s.GetParticles().empty());
    // Move assignment hands the particles back and empties the source the same way the move
    // constructor does.
    s = std::move(moved);
    EXPECT_EQ(s.GetParticles().size(), alive);
    EXPECT_EQ(moved.GetParticleCount(), 0u);
}

// Lives drawn from -3 to -1 give no trajectory points and nothing drawable. Such particles are
// still emitted and counted for their first tick.
TEST(KvCSystemeParticule, ZeroAndNegativeLivesLastOneTick)
{
    KvCRandom::Seed(1);
    KvCSystemeParticule s;
    s.SetMinLifeSpan(-3);
    s.SetMaxLifeSpan(-1);
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 10u);
    for (const KvCParticule &p : s.GetParticles()) {
        EXPECT_LT(p.GetLife(), 0);
        EXPECT_TRUE(p.Trajectory.empty());
        EXPECT_FALSE(p.IsDrawable());
    }
    // With emission off, the second tick only ages and removes, which must clear all ten.
    s.SetEmissionRate(0);
    s.Simulate();
    EXPECT_TRUE(s.GetParticles().empty());
}

// A table of member-function pointers drives the calls, with the expected states after each one.
// Repeating Pause or Start changes nothing, Stop also sets paused, and Pause after Stop leaves the
// stopped state alone.
TEST(KvCSystemeParticule, StatesMoveAsStartPauseAndStopSay)
{
    struct Step {
        void (KvCSystemeParticule::*call)();
        bool started;
        bool paused;
    };
    const Step steps[] = {
        {&KvCSystemeParticule::Pause, true, true},  {&KvCSystemeParticule::Pause, true, true},
        {&KvCSystemeParticule::Start, true, false}, {&KvCSystemeParticule::Stop, false, true},
        {&KvCSystemeParticule::Pause, false, true}, {&KvCSystemeParticule::Stop, false, true},
        {&KvCSystemeParticule::Start, true, false}, {&KvCSystemeParticule::Start, true, false},
    };
    KvCSystemeParticule s;
    for (const Step &step : steps) {
        (s.*step.call)();
        EXPECT_EQ(s.IsStarted(), step.started);
        EXPECT_EQ(s.IsPaused(), step.paused);
    }
}

// Lives fixed at 50 make the ageing exact.
TEST(KvCSystemeParticule, PauseFreezesAgeingAndEmissionAndStartResumesBoth)
{
    KvCRandom::Seed(8);
    KvCSystemeParticule s;
    s.SetMinLifeSpan(50);
    s.SetMaxLifeSpan(50);
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 10u);
    s.Pause();
    // Five paused ticks neither emit nor age: ten particles stay at life 50.
    for (int i = 0; i < 5; ++i)
        s.Simulate();
    EXPECT_EQ(s.GetParticles().size(), 10u);
    EXPECT_EQ(s.GetParticles()[0].GetLife(), 50);
    // After Start, one tick ages to 49 and emits ten more, giving 20.
    s.Start();
    s.Simulate();
    EXPECT_EQ(s.GetParticles().size(), 20u);
    EXPECT_EQ(s.GetParticles()[0].GetLife(), 49);
}

// Lives are at most 30, so 30 ticks after the last emission are enough to age every particle to 0.
TEST(KvCSystemeParticule, StopLetsTheParticlesDieOutWithoutNewOnes)
{
    KvCRandom::Seed(9);
    KvCSystemeParticule s;
    s.SetMinLifeSpan(20);
    s.SetMaxLifeSpan(30);
    for (int i = 0; i < 5; ++i)
        s.Simulate();
    ASSERT_FALSE(s.GetParticles().empty());
    const int oldest = s.GetParticles()[0].GetLife();
    s.Stop();
    s.Simulate();
    // The first particle is one of the oldest, and a stopped tick still takes one from its life.
    EXPECT_EQ(s.GetParticles()[0].GetLife(), oldest - 1);  // aged once per tick
    s.Pause();  // changes nothing once stopped
    for (int i = 0; i < 29; ++i)
        s.Simulate();
    EXPECT_TRUE(s.GetParticles().empty());
}

// Emitter type 6 with VitessAngle 7 is set up so that birth points depend on the emitter's running
// angle.
TEST(KvCSystemeParticule, RestartPlaysTheEffectAgainFromItsFirstTick)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        // The spiral's walk makes the first particles' birth points depend on
        // where the emitter started: a restart must repeat them exactly.
        const auto run = [](KvCSystemeParticule &s, int ticks) {
            for (int i = 0; i < ticks; ++i)
                s.Simulate();
        };
        TestSystem s;
        s.SetTypeEmmeteur(6);
        s.SetVitessAngle(7);
        s.SetMinLifeSpan(30);
        s.SetMaxLifeSpan(30);
        KvCRandom::Seed(21);
        run(s, 3);
        const std::vector<KvCParticule> first = s.GetParticles();
        run(s, 5);
        if (paused)
            s.Pause();
        // Restart empties the particles and sets the emit angle back to the constructor's value.
        // It keeps the paused state and the other parameters.
        s.Restart();
        EXPECT_TRUE(s.GetParticles().empty());
        EXPECT_EQ(s.GetEmitAngle(), TestSystem().GetEmitAngle());
        EXPECT_EQ(s.IsPaused(), paused);
        EXPECT_EQ(s.GetMaxLifeSpan(), 30);
        s.Start();
        // Reseeding with the same value after Start must reproduce the first three ticks' birth
        // points.
        KvCRandom::Seed(21);
        run(s, 3);
        ASSERT_EQ(s.GetParticles().size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(s.GetParticles()[i].ParticlePosition.x, first[i].ParticlePosition.x) << i;
            EXPECT_EQ(s.GetParticles()[i].ParticlePosition.z, first[i].ParticlePosition.z) << i;
        }
    }
}

TEST(KvCSystemeParticule, RestartForgetsTheDeadWaitingForCompaction)
{
    // A few short lives among long ones leave dead particles waiting in the
    // array between compactions; after a restart none of them may count.
    TestSystem s;
    s.SetMinLifeSpan(1);
    s.SetMaxLifeSpan(1000);
    s.SetEmissionRate(100);
    s.SetMaxParticule(10000);
    KvCRandom::Seed(4);
    for (int i = 0; i < 20; ++i)
        s.Simulate();
    // The raw store is larger than the live count, so dead particles are indeed waiting in it.
    ASSERT_GT(s.Particles.size(), s.GetParticleCount());  // some died and wait
    s.Restart();
    EXPECT_EQ(s.GetParticleCount(), 0u);
    EXPECT_TRUE(s.GetParticles().empty());
    // After Restart, the first tick's count must equal its array size.
    s.Simulate();
    EXPECT_EQ(s.GetParticleCount(), s.GetParticles().size());
    EXPECT_GT(s.GetParticleCount(), 0u);
}

// Lives fixed at 40: the first tick emits at 40, and the second ages twice to 38 while still
// emitting, giving 20 particles.
TEST(KvCSystemeParticule, StartedFalseWithPausedFalseAgesTwiceAndEmits)
{
    // Not reachable through Start/Pause/Stop, but the tick handles it.
    KvCRandom::Seed(10);
    TestSystem s;
    s.SetMinLifeSpan(40);
    s.SetMaxLifeSpan(40);
    s.Simulate();
    // The fields are set directly, since no state-changing call leads to this pair.
    s.Started = false;
    s.Paused = false;
    s.Simulate();
    EXPECT_EQ(s.GetParticles()[0].GetLife(), 38);
    EXPECT_EQ(s.GetParticles().size(), 20u);
}

// The ten particles from the first tick keep type 3. Particle 19 comes from the second tick and
// takes the type in force then.
TEST(KvCSystemeParticule, SetParticuleTypeAppliesToNewParticlesOnly)
{
    KvCRandom::Seed(12);
    KvCSystemeParticule s;
    s.SetMinLifeSpan(10);
    s.Simulate();
    s.SetParticuleType(5);
    // The value 5 reads back as 1, while 0 and -1 below are stored as given.
    EXPECT_EQ(s.GetParticuleType(), 1);
    s.Simulate();
    ASSERT_EQ(s.GetParticles().size(), 20u);
    EXPECT_EQ(s.GetParticles()[0].ParticleType, 3);
    EXPECT_EQ(s.GetParticles()[19].ParticleType, 1);
    s.SetParticuleType(0);
    EXPECT_EQ(s.GetParticuleType(), 0);
    s.SetParticuleType(-1);
    EXPECT_EQ(s.GetParticuleType(), -1);
}

// Changing the caller's buffer after the call does not change the stored name, and a name longer
// than twenty characters is kept whole.
TEST(KvCSystemeParticule, SystemNameIsTheSystemsOwnCopy)
{
    KvCSystemeParticule s;
    char name[16] = "fire";
    s.SetParticuleSystemeName(name);
    std::strcpy(name, "smoke");
    EXPECT_EQ(s.GetParticuleSystemeName(), "fire");
    s.SetParticuleSystemeName("a much longer name than twenty characters");
    EXPECT_EQ(s.GetParticuleSystemeName(), "a much longer name than twenty characters");
}

// Passing null throws KvCExpNullPointer and leaves the earlier name in place. The captured output
// must name the setter's signature.
TEST(KvCSystemeParticule, NullSystemNameIsRefusedWithTheCallStackReport)
{
    KvCSystemeParticule s;
    s.SetParticuleSystemeName("kept");
    KvTest::CoutCapture capture;
    EXPECT_THROW(s.SetParticuleSystemeName(nullptr), KvCExpNullPointer);
    EXPECT_NE(capture.Text().find(
                  "* Module : void KvCSystemeParticule::SetParticuleSystemeName(const char *name)"),
              std::string::npos)
        << capture.Text();
    EXPECT_EQ(s.GetParticuleSystemeName(), "kept");
}

// Simulating the copy adds ten particles to it alone, so the copy holds its own particles.
TEST(KvCSystemeParticule, CopiesCarryTheirParticles)
{
    KvCRandom::Seed(13);
    KvCSystemeParticule s;
    s.Simulate();
    KvCSystemeParticule copy(s);
    copy.Simulate();
    EXPECT_EQ(s.GetParticles().size(), 10u);
    EXPECT_EQ(copy.GetParticles().size(), 20u);
    EXPECT_EQ(copy.GetParticles()[0].Trajectory.size(), s.GetParticles()[0].Trajectory.size());
}

// Two runs from the same seed, with emitter type 7 over 40 ticks, must give identical positions,
// lives, colours and velocities.
TEST(KvCSystemeParticule, SeededRunsAreReproducible)
{
    auto run = [] {
        KvCRandom::Seed(314);
        KvCSystemeParticule s;
        ApplyEditorStartValues(s);
        s.SetTypeEmmeteur(7);
        for (int i = 0; i < 40; ++i)
            s.Simulate();
        return s;
    };
    const KvCSystemeParticule a = run();
    const KvCSystemeParticule b = run();
    ASSERT_EQ(a.GetParticles().size(), b.GetParticles().size());
    for (std::size_t i = 0; i < a.GetParticles().size(); ++i) {
        const KvCParticule &p = a.GetParticles()[i];
        const KvCParticule &q = b.GetParticles()[i];
        EXPECT_EQ(p.ParticlePosition, q.ParticlePosition);
        EXPECT_EQ(p.GetLife(), q.GetLife());
        EXPECT_EQ(p.ColorR, q.ColorR);
        EXPECT_EQ(p.ParticleVelocity, q.ParticleVelocity);
    }
}

// build returns the draw that follows the particles, so the number of draws used can be counted by
// replaying the seed.
TEST(KvCSystemeParticule, EndColoursAreDrawnAfterEverythingElseAndOnlyWhereTheyDiffer)
{
    // The same seeded particles with and without end ranges: every birth
    // value is the same, and only the channels whose end range differs from
    // the birth range take a draw, after all the others.
    auto build = [](void (*setup)(KvCSystemeParticule &), std::vector<KvCParticule> &out) {
        KvCSystemeParticule s;
        s.SetMinColorR(10);
        s.SetMaxColorR(20);
        s.SetMinBlending(100);
        s.SetMaxBlending(200);
        setup(s);
        KvCRandom::Seed(5);
        for (int i = 0; i < 3; ++i)
            s.CreateNewParticle();
        out = s.GetParticles();
        // This is the first draw after the three particles; it is compared against a replay.
        return KvCRandom::Rand();
    };
    std::vector<KvCParticule> plain;
    std::vector<KvCParticule> fading;
    const int nextPlain = build([](KvCSystemeParticule &) {}, plain);
    const int nextFading = build(
        [](KvCSystemeParticule &s) {
            s.SetMinEndColorR(250);
            s.SetMaxEndColorR(255);
            s.SetMinEndBlending(0);
            s.SetMaxEndBlending(0);
        },
        fading);
    // 17 draws a particle as ever without end ranges.
    KvCRandom::Seed(5);
    // The default growth range is 100 to 100, not wider than 32.767, so growth takes one draw: 18
    // - 1 = 17 per particle.
    for (int i = 0; i < 3 * 17; ++i)
        KvCRandom::Rand();
    EXPECT_EQ(KvCRandom::Rand(), nextPlain);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(fading.size(), 3u);
    for (const KvCParticule &p : plain) {
        // Without end ranges, each end channel is its birth value masked to a byte.
        EXPECT_EQ(p.EndColorR, p.ColorR & 0xFF);
        EXPECT_EQ(p.EndColorG, p.ColorG & 0xFF);
        EXPECT_EQ(p.EndColorB, p.ColorB & 0xFF);
        EXPECT_EQ(p.EndColorA, p.ColorA & 0xFF);
    }
    // The first particle is the same at birth; its end red comes from the
    // end range, its end alpha is 0 (a draw too: 19 draws a particle).
    EXPECT_EQ(fading[0].ColorR, plain[0].ColorR);
    EXPECT_EQ(fading[0].ColorA, plain[0].ColorA);
    EXPECT_EQ(fading[0].TotalLife, plain[0].TotalLife);
    EXPECT_EQ(fading[0].ParticleGravity, plain[0].ParticleGravity);
    EXPECT_GE(fading[0].EndColorR, 250);
    EXPECT_LE(fading[0].EndColorR, 255);
    EXPECT_EQ(fading[0].EndColorG, fading[0].ColorG & 0xFF);
    EXPECT_EQ(fading[0].EndColorA, 0);
    KvCRandom::Seed(5);
    // Red's end range 250 to 255 differs from its birth range 10 to 20. Alpha's 0 to 0 differs
    // from 100 to 200, so it draws even though its range is a single value: 17 + 2 = 19.
    for (int i = 0; i < 3 * 19; ++i)
        KvCRandom::Rand();
    EXPECT_EQ(KvCRandom::Rand(), nextFading);
}

// End values follow their birth setter until they are set on their own. The default blend is
// additive, and SetBlend stores 9 as given.
TEST(KvCSystemeParticule, BirthSettersCarryEndValuesThatEqualThem)
{
    KvCSystemeParticule s;
    EXPECT_EQ(s.GetMaxEndColorR(), s.GetMaxColorR());
    EXPECT_EQ(s.GetMinEndBlending(), s.GetMinBlending());
    EXPECT_EQ(s.GetBlend(), KvCSystemeParticule::BlendAdditive);
    s.SetMaxColorR(100);
    EXPECT_EQ(s.GetMaxEndColorR(), 100);
    s.SetMinEndBlending(7);
    s.SetMinBlending(50);  // the end was set on its own: it stays
    EXPECT_EQ(s.GetMinEndBlending(), 7);
    EXPECT_EQ(s.GetMinBlending(), 50);
    s.SetBlend(9);
    EXPECT_EQ(s.GetBlend(), 9);
}

// Each particle type, including 0, goes through KvParticleStore and back.
TEST(KvParticleStore, AParticleComesBackAsItWentIn)
{
    // Every value a particle carries survives the dense arrays, its path
    // included, and the centre it is drawn at is worked out alike.
    for (int type : {1, 2, 3, 0}) {
        SCOPED_TRACE(type);
        KvCParticule p = KvTest::MakeParticle(type, 1, KvCVec3D(0.5f, -1.0f, 2.0f), KvCVec3D(0.1f, 0.2f, -0.3f));
        p.SetGravity(KvCVec3D(0.0f, 3.0f, 1.0f));
        p.SetAcceleration(KvCVec3D(4.0f, 5.0f, 6.0f));
        p.SetWeight(7);
        p.SetSize(0.8f);
        p.SetGrowth(150.0f);
        p.SetColorR(10);
        p.SetColorG(20);
        p.SetColorB(30);
        p.SetColorA(200);
        p.SetEndColour(40, 50, 60, 0);
        p.SetTextureId(9);
        p.SetLife(12);
        p.Trajectory.clear();
        p.PrecalculeParticuleTrajectory(0, 12);
        // Two DecreaseLife calls leave life at 10 against a TotalLife of 12, so the two can't be
        // mixed up.
        p.DecreaseLife();
        p.DecreaseLife();
        KvParticleStore store;
        store.Append(p);
        ASSERT_EQ(store.size(), 1u);
        const KvCParticule q = store.Particle(0);
        EXPECT_EQ(q.ParticlePosition, p.ParticlePosition);
        EXPECT_EQ(q.ParticleVelocity, p.ParticleVelocity);
        EXPECT_EQ(q.ParticleAcceleration, p.ParticleAcceleration);
        EXPECT_EQ(q.ParticleGravity, p.ParticleGravity);
        EXPECT_EQ(q.Size, p.Size);
        EXPECT_EQ(q.Growth, p.Growth);
        EXPECT_EQ(q.GetLife(), p.GetLife());
        EXPECT_EQ(q.TotalLife, p.TotalLife);
        EXPECT_EQ(q.Weight, p.Weight);
        EXPECT_EQ(q.ParticleType, p.ParticleType);
        EXPECT_EQ(q.ColorR, p.ColorR);
        EXPECT_EQ(q.ColorA, p.ColorA);
        EXPECT_EQ(q.EndColorB, p.EndColorB);
        EXPECT_EQ(q.EndColorA, p.EndColorA);
        EXPECT_EQ(q.TextureId, p.TextureId);
        ASSERT_EQ(q.Trajectory.size(), p.Trajectory.size());
        for (std::size_t t = 0; t < p.Trajectory.size(); ++t)
            EXPECT_EQ(q.Trajectory[t], p.Trajectory[t]) << t;
        // The store's drawn centre, reach, size and colour bytes must agree with the particle's
        // own results.
        EXPECT_EQ(store.DrawnCentre(0), p.GetDrawnCentre());
        EXPECT_EQ(store.DrawnReach(0), p.GetDrawnReach());
        EXPECT_EQ(store.CurrentSize(0), p.GetCurrentSize());
        unsigned char a[4], b[4];
        store.ColourBytes(0, a);
        p.GetColourBytes(b);
        EXPECT_EQ(std::vector<unsigned char>(a, a + 4), std::vector<unsigned char>(b, b + 4));
    }
}

TEST(KvParticleStore, ASystemsParticlesComeOutOldestFirstAndKeepingDropsInOrder)
{
    KvParticleStore store;
    for (int i = 0; i < 10; ++i) {
        KvCParticule p = KvTest::MakeParticle(2, 5);
        p.SetWeight(i);
        store.Append(p);
    }
    // KeepIf drops places 0, 3, 6 and 9 and must return the count kept, 6, with the survivors in
    // their old order.
    const std::size_t kept = store.KeepIf([](std::size_t i) { return i % 3 != 0; });
    ASSERT_EQ(kept, 6u);
    const int expected[] = {1, 2, 4, 5, 7, 8};
    for (std::size_t i = 0; i < kept; ++i)
        EXPECT_EQ(store.Particle(i).Weight, expected[i]);
    // clear empties the store and resets MayHoldPoints.
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_FALSE(store.MayHoldPoints);
}

// Particle type 1 moves by its velocity each tick; type 3 stays at its birth point.
TEST(KvCSystemeParticule, PointsMoveInTheSimulationOncePerTick)
{
    // A point moves by its velocity once per tick, paused or not, whether
    // or not the tick is drawn; other kinds keep their birth point.
    TestSystem s;
    s.SetEmissionRate(0);
    s.Particles.Append(KvTest::MakeParticle(1, 5, KvCVec3D(1, 0, 0), KvCVec3D(0, 0.25f, 0)));
    s.Particles.Append(KvTest::MakeParticle(3, 5, KvCVec3D(1, 0, 0), KvCVec3D(0, 0.25f, 0)));
    s.Simulate();
    EXPECT_EQ(s.GetParticles()[0].ParticlePosition, KvCVec3D(1, 0.25f, 0));
    EXPECT_EQ(s.GetParticles()[1].ParticlePosition, KvCVec3D(1, 0, 0));
    s.Pause();
    s.Simulate();
    // While paused, the point still moves from 0.25 to 0.5, but its life stays at 4.
    EXPECT_EQ(s.GetParticles()[0].ParticlePosition, KvCVec3D(1, 0.5f, 0));
    EXPECT_EQ(s.GetParticles()[0].GetLife(), 4);
}
