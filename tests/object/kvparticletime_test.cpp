// Time values without drawing: their file keys, the arithmetic of cycles and
// bursts, the prewarm's bound, and the memory guard's count of bursts.
#include <gtest/gtest.h>

#include <string>

#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"
#include "object/kvparticletime.h"
#include "parameterfacts.h"

namespace {

// The file keys of every timing value, 26 in all, in the order the formatter must write them. The
// tests use them to check presence and order, and to write the same bad text under every key.
const char *const TimeKeys[] = {
    "Duration", "Loop", "StartDelay", "Prewarm", "EmissionInterval",
    "Burst1Tick", "MinBurst1Count", "MaxBurst1Count", "Burst1Cycles", "Burst1Interval",
    "Burst2Tick", "MinBurst2Count", "MaxBurst2Count", "Burst2Cycles", "Burst2Interval",
    "Burst3Tick", "MinBurst3Count", "MaxBurst3Count", "Burst3Cycles", "Burst3Interval",
    "Burst4Tick", "MinBurst4Count", "MaxBurst4Count", "Burst4Cycles", "Burst4Interval",
    "Seed",
};

// Sets every timing field so that formatting writes all 26 keys, which the round-trip test
// asserts. The burst initialisers run Tick, MinCount, MaxCount, Cycles, Interval, the order the
// comparison below reads them in.
KvEffectTiming EveryValueSet()
{
    KvEffectTiming t;
    t.Duration = 40;
    t.Loop = 0;
    t.StartDelay = 5;
    t.Prewarm = 12;
    t.EmissionInterval = 4;
    t.Bursts[0] = {2, 30, 50, 2, 3};
    t.Bursts[1] = {3, 2, 2, 0, 6};
    t.Bursts[2] = {7, 1, 4, 3, 2};
    t.Bursts[3] = {9, 8, 8, 2, 10};
    t.Seed = 123456;
    return t;
}

// Compares all five fields of a burst so that ExpectSameTiming can check each slot in one
// expectation.
bool operator==(const KvParticleBurst &a, const KvParticleBurst &b)
{
    return a.Tick == b.Tick && a.MinCount == b.MinCount && a.MaxCount == b.MaxCount &&
           a.Cycles == b.Cycles && a.Interval == b.Interval;
}

// Checks field by field rather than in one comparison, so a failure names the value that differs.
// Bursts are compared over all KvBurstSlots slots.
void ExpectSameTiming(const KvEffectTiming &a, const KvEffectTiming &b)
{
    EXPECT_EQ(a.Duration, b.Duration);
    EXPECT_EQ(a.Loop, b.Loop);
    EXPECT_EQ(a.StartDelay, b.StartDelay);
    EXPECT_EQ(a.Prewarm, b.Prewarm);
    EXPECT_EQ(a.EmissionInterval, b.EmissionInterval);
    for (int i = 0; i < KvBurstSlots; ++i)
        EXPECT_TRUE(a.Bursts[i] == b.Bursts[i]) << "burst " << i + 1;
    EXPECT_EQ(a.Seed, b.Seed);
}

}  // namespace

TEST(KvParticleTime, TheKeysRoundTripAfterEveryOtherLineAndAreLeftOutAtTheirDefaults)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    // Editor start values leave every timing value at its default, so none of the keys may appear
    // in this text.
    const std::string untouched = FormatParticuleSystem(system);
    for (const char *key : TimeKeys)
        EXPECT_EQ(untouched.find(std::string("<") + key + ">"), std::string::npos) << key;
    // An effect without them reads as one endless cycle, as effects always played.
    ExpectSameTiming(KvEffectTimingOf(ParseParticuleSystem(untouched)), KvEffectTiming{});
    ExpectSameTiming(system.GetTiming(), KvEffectTiming{});

    system.SetTiming(EveryValueSet());
    const std::string text = FormatParticuleSystem(system);
    // rfind at position 0 is a starts-with check: everything the untouched text holds before its
    // texture line must open the new text unchanged.
    EXPECT_EQ(text.rfind(untouched.substr(0, untouched.find("<Texture>")), 0), 0u);
    // One line each, in this order, after the older lines and before the texture.
    std::size_t at = untouched.find("<Texture>");
    for (const char *key : TimeKeys) {
        const std::size_t line = text.find(std::string("<") + key + ">");
        ASSERT_NE(line, std::string::npos) << key;
        EXPECT_GE(line, at) << key;
        at = line;
    }
    EXPECT_LT(at, text.find("<Texture>"));
    // Each value is written whole on its own line as <Key>value<#Key>, and a Loop of 0 is still
    // written.
    EXPECT_NE(text.find("<Seed>123456<#Seed>\n"), std::string::npos);
    EXPECT_NE(text.find("<Loop>0<#Loop>\n"), std::string::npos);

    KvCSystemeParticule read;
    ApplyParticuleSystem(ParseParticuleSystem(text), read);
    // The texture name is copied by hand so that the whole formatted text can be compared.
    read.SetTextureName(system.GetTextureName());
    EXPECT_EQ(FormatParticuleSystem(read), text);
    ExpectSameTiming(read.GetTiming(), EveryValueSet());
    // Timing read straight from the parsed values must equal timing read through a system.
    ExpectSameTiming(KvEffectTimingOf(ParseParticuleSystem(text)), EveryValueSet());
    // The editor's undo holds effects as captured values.
    KvCSystemeParticule restored;
    ApplyParticuleSystem(CaptureParticuleSystem(system), restored);
    ExpectSameTiming(restored.GetTiming(), EveryValueSet());
}

TEST(KvParticleTime, BadValuesReadAsTheOtherIntegerKeysDo)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    const std::string base = FormatParticuleSystem(system);
    const struct {
        const char *value;
        int expected;
    } cases[] = {{"abc", 0}, {"300", 300}, {"-4", -4}, {"17.9", 17}, {" 8x", 8}, {"", 0}};
    for (const auto &c : cases) {
        std::string text = base;
        std::string lines;
        for (const char *key : TimeKeys)
            lines += std::string("<") + key + ">" + c.value + "<#" + key + ">\n";
        // The lines go just before the texture line, where the formatter puts them.
        text.insert(text.find("<Texture>"), lines);
        const KvEffectTiming t = KvEffectTimingOf(ParseParticuleSystem(text));
        EXPECT_EQ(t.Duration, c.expected) << c.value;
        EXPECT_EQ(t.Loop, c.expected) << c.value;
        EXPECT_EQ(t.Bursts[3].Interval, c.expected) << c.value;
        EXPECT_EQ(t.Seed, c.expected) << c.value;
    }
}

TEST(KvParticleTime, TheMomentOfATickFollowsTheDelayTheCycleAndTheLoop)
{
    // Worked cases for At: with a duration of 10, a loop and a delay of 2, tick 15 is 13 ticks
    // past the delay, which is tick 3 of the second cycle. Played once, tick 11 is cycle tick 9,
    // the last one, and tick 12 stops emitting. A duration of 0 or below is endless whatever the
    // loop, and a negative delay counts as none.
    const struct {
        const char *name;
        int duration, loop, delay;
        std::int64_t ticksRun;
        bool emitting;
        std::int64_t cycleTick;
    } cases[] = {
        {"endless, first tick", 0, 1, 0, 0, true, 0},
        {"endless, late", -3, 0, 0, 1000, true, 1000},
        {"in the delay", 0, 1, 5, 4, false, 0},
        {"delay over", 0, 1, 5, 5, true, 0},
        {"negative delay is none", 0, 1, -5, 0, true, 0},
        {"loop, second cycle", 10, 1, 2, 15, true, 3},
        {"loop, delay not repeated", 10, 1, 2, 12, true, 0},
        {"once, last tick", 10, 0, 2, 11, true, 9},
        {"once, over", 10, 0, 2, 12, false, 0},
    };
    for (const auto &c : cases) {
        KvEffectTiming t;
        t.Duration = c.duration;
        t.Loop = c.loop;
        t.StartDelay = c.delay;
        const KvEffectTiming::Moment m = t.At(c.ticksRun);
        EXPECT_EQ(m.Emitting, c.emitting) << c.name;
        // CycleTick is compared only while emitting; no value is expected for it otherwise.
        if (c.emitting) {
            EXPECT_EQ(m.CycleTick, c.cycleTick) << c.name;
        }
    }
}

TEST(KvParticleTime, ABurstFiresFromItsTickAsManyCyclesAsAsked)
{
    // A burst fires at Tick and then every Interval ticks, Cycles times. For example, tick 4 with
    // 3 cycles and an interval of 5 fires at 4, 9 and 14. A Cycles of 0 or below keeps firing
    // through all 30 cycle ticks checked here.
    const struct {
        KvParticleBurst burst;
        std::vector<int> fires;  // cycle ticks 0..29 it fires at
    } cases[] = {
        {{0, 5, 5, 1, 1}, {0}},
        {{4, 5, 5, 3, 5}, {4, 9, 14}},
        {{4, 5, 5, 0, 10}, {4, 14, 24}},
        {{2, 5, 5, 2, 0}, {2, 3}},     // an interval below 1 is 1
        {{28, 5, 5, -1, 1}, {28, 29}},  // cycles below 0: while the cycle runs
    };
    for (const auto &c : cases) {
        std::vector<int> fires;
        for (int tick = 0; tick < 30; ++tick)
            if (c.burst.FiresAt(tick))
                fires.push_back(tick);
        EXPECT_EQ(fires, c.fires) << "tick " << c.burst.Tick << ", cycles " << c.burst.Cycles;
    }
    // MostCount takes the larger of the two counts (7 from 7 and 3), caps it at 32767 and raises
    // anything negative to 0.
    EXPECT_EQ((KvParticleBurst{0, 7, 3, 1, 1}).MostCount(), 7);
    EXPECT_EQ((KvParticleBurst{0, 0, 100000, 1, 1}).MostCount(), 32767);
    EXPECT_EQ((KvParticleBurst{0, -9, -2, 1, 1}).MostCount(), 0);
}

TEST(KvParticleTime, AFixedBurstDrawsNoNumberAndAnEffectWithoutTimeDrawsAsBefore)
{
    // Five particles from a burst of exactly five, or from a rate of five:
    // the same particles, the count drew nothing.
    KvCSystemeParticule byRate;
    ApplyEditorStartValues(byRate);
    byRate.SetEmissionRate(5);
    KvCSystemeParticule byBurst = byRate;
    byBurst.SetEmissionRate(0);
    KvEffectTiming timing;
    timing.Bursts[2] = {0, 5, 5, 1, 1};
    byBurst.SetTiming(timing);
    // Both systems start from the same generator seed. Equal generator states afterwards therefore
    // mean the burst of exactly five drew no number for its count.
    KvCRandom::Seed(99);
    byRate.Simulate();
    const std::uint32_t afterRate = KvCRandom::State();
    KvCRandom::Seed(99);
    byBurst.Simulate();
    EXPECT_EQ(KvCRandom::State(), afterRate);
    ASSERT_EQ(byBurst.GetParticleCount(), 5u);
    // Equal lives for the first five particles show both systems drew the same numbers in the same
    // order.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(byBurst.GetParticles()[i].GetLife(), byRate.GetParticles()[i].GetLife());
    // A ranged count is drawn after the rate's particles.
    timing.Bursts[2] = {0, 1, 3, 1, 1};
    byBurst.SetTiming(timing);
    byBurst.SetEmissionRate(5);
    // Restart rewinds to tick 0, so the burst of 1 to 3 fires again, now alongside the rate's
    // five.
    byBurst.Restart();
    KvCRandom::Seed(99);
    byBurst.Simulate();
    const std::size_t count = byBurst.GetParticleCount();
    EXPECT_GE(count, 5u + 1u);
    EXPECT_LE(count, 5u + 3u);
    // The rate's five particles come first and keep byRate's lives, because the number for the
    // burst's count is drawn after them.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(byBurst.GetParticles()[i].GetLife(), byRate.GetParticles()[i].GetLife());
}

TEST(KvParticleTime, TheEmissionIntervalSpacesTheRatesEmissions)
{
    KvCSystemeParticule sparse;
    ApplyEditorStartValues(sparse);
    sparse.SetEmissionRate(1);
    sparse.SetMinLifeSpan(1000);
    sparse.SetMaxLifeSpan(1000);
    KvEffectTiming timing;
    timing.EmissionInterval = 4;
    sparse.SetTiming(timing);
    std::vector<std::size_t> counts;
    // One particle per emission with an interval of 4, and lives of 1000 ticks so that none die.
    // Emissions fall on ticks 0, 4 and 8, giving counts 1,1,1,1,2,2,2,2,3.
    for (int i = 0; i < 9; ++i) {
        sparse.Simulate();
        counts.push_back(sparse.GetParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

TEST(KvParticleTime, APrewarmRunsAtMostItsBoundAndAPausedEffectWaitsToBegin)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    system.SetEmissionRate(0);
    KvEffectTiming timing;
    timing.Prewarm = 2147483647;
    system.SetTiming(timing);
    system.Pause();
    // A paused system's Simulate leaves the tick at 0, so even the largest prewarm has not begun.
    system.Simulate();
    EXPECT_EQ(system.GetTimeTick(), 0);
    system.Start();
    system.Simulate();
    // The one Simulate after Start runs the prewarm, cut to KvPrewarmMostTicks, and then its own
    // tick.
    EXPECT_EQ(system.GetTimeTick(), KvPrewarmMostTicks + 1);
    // A negative prewarm counts as none, so one Simulate is one tick.
    timing.Prewarm = -5;
    system.SetTiming(timing);
    system.Restart();
    system.Simulate();
    EXPECT_EQ(system.GetTimeTick(), 1);

    // A heavy effect's prewarm stops once its ticks have held the most
    // particles a prewarm may work on: 10 000 alive from tick 100 on.
    system.SetEmissionRate(100);
    system.SetMaxParticule(10000);
    system.SetMinLifeSpan(1000);
    system.SetMaxLifeSpan(1000);
    timing.Prewarm = KvPrewarmMostTicks;
    system.SetTiming(timing);
    system.Restart();
    system.Simulate();
    // The last tick belongs to the Simulate itself, not to the prewarm.
    const std::int64_t ran = system.GetTimeTick() - 1;
    EXPECT_LT(ran, KvPrewarmMostTicks);
    // At 100 particles a tick under a limit of 10000, the store is full from tick 100 on. The
    // bounds divide KvPrewarmMostWork by 10001 per tick and allow 100 ticks of slack for the
    // filling ticks, which hold fewer particles.
    EXPECT_GE(ran, static_cast<std::int64_t>(KvPrewarmMostWork / 10001));
    EXPECT_LE(ran, static_cast<std::int64_t>(KvPrewarmMostWork / 10001) + 100);
}

TEST(KvParticleTime, TheMemoryGuardCountsBurstsAndTheInterval)
{
    // The setup has no rate, no limit (-1), lives of 1000 ticks and one burst of exactly 30000
    // that fires once.
    KvParticuleFileValues v;
    v.EmissionRate = 0;
    v.MaxParticule = -1;
    v.MinLifeSpan = 1000;
    v.MaxLifeSpan = 1000;
    v.MinBurst1Count = 30000;
    v.MaxBurst1Count = 30000;
    v.Burst1Cycles = 1;
    // One burst in an endless cycle: 30 000 particles at most.
    EXPECT_EQ(ParticuleSystemMemoryNeed(v).Particles, 30000u);
    // A null message pointer is accepted when there is nothing to report.
    EXPECT_TRUE(CheckParticuleSystemMemory(v, nullptr));
    // Repeated every tick while lives last 1000 ticks: refused.
    v.Burst1Cycles = 0;
    std::string message;
    EXPECT_FALSE(CheckParticuleSystemMemory(v, &message));
    EXPECT_NE(message.find("up to 30000000 particles"), std::string::npos) << message;
    // The particle limit caps bursts too.
    v.MaxParticule = 5000;
    // With a limit the need is the smaller of the limit and the bursts' total, here 5000.
    EXPECT_EQ(ParticuleSystemMemoryNeed(v).Particles, 5000u);
    // A looping cycle fires a single burst again each cycle.
    v.MaxParticule = -1;
    v.Burst1Cycles = 1;
    // A 10-tick looping cycle fires the burst every 10 ticks, so 100 bursts of 30000 overlap
    // within one 1000-tick life and the need is refused.
    v.Duration = 10;
    v.Loop = 1;
    EXPECT_FALSE(CheckParticuleSystemMemory(v, nullptr));
    // The rate's emissions every fourth tick.
    KvParticuleFileValues r;
    r.EmissionRate = 10;
    r.MaxParticule = -1;
    r.MinLifeSpan = 100;
    r.MaxLifeSpan = 100;
    r.EmissionInterval = 4;
    // Ten particles every fourth tick, each living 100 ticks, means 25 emissions alive at once,
    // 250 particles. At every tick it is 100 emissions, 1000 particles.
    EXPECT_EQ(ParticuleSystemMemoryNeed(r).Particles, 250u);
    r.EmissionInterval = 1;
    EXPECT_EQ(ParticuleSystemMemoryNeed(r).Particles, 1000u);
}
