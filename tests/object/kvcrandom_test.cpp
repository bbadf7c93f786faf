// The particle engine's generator: the platform sequence bit for bit, seeding,
// and the two range draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "object/kvcrandom.h"

namespace {

// The generator written out independently: state * 214013 + 2531011.
struct ReferenceGenerator {
    std::uint32_t state;
    int Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

}  // namespace

TEST(KvCRandom, SeedOneGivesThePlatformsWellKnownSequence)
{
    KvCRandom::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(KvCRandom::Rand(), value);
}

TEST(KvCRandom, MatchesTheLinearCongruentialFormulaForAnySeed)
{
    for (std::uint32_t seed : {0u, 7u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        KvCRandom::Seed(seed);
        ReferenceGenerator reference{seed};
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(KvCRandom::Rand(), reference.Next()) << "seed " << seed << " draw " << i;
    }
}

TEST(KvCRandom, ConstructionAfterSeedDoesNotReseed)
{
    KvCRandom::Seed(99);
    const int first = KvCRandom::Rand();
    const int second = KvCRandom::Rand();
    KvCRandom::Seed(99);
    EXPECT_EQ(KvCRandom::Rand(), first);
    KvCRandom random;
    EXPECT_EQ(KvCRandom::Rand(), second);
}

TEST(KvCRandomDeathTest, FirstConstructionSeedsOnceWithTheCalendarTime)
{
    // A fresh process (the test binary run again for this test alone) holds a
    // generator that nothing has seeded yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::time_t before = std::time(nullptr);
            KvCRandom first;
            const std::time_t after = std::time(nullptr);
            const int a = KvCRandom::Rand();
            KvCRandom second;  // must not seed again
            const int b = KvCRandom::Rand();
            bool matched = false;
            for (std::time_t t = before; t <= after; ++t) {
                ReferenceGenerator reference{static_cast<std::uint32_t>(t)};
                const int ra = reference.Next();
                const int rb = reference.Next();
                matched = matched || (ra == a && rb == b);
            }
            std::exit(matched ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KvCRandom, RandomIntIsTheRemainderPlusTheLowerBound)
{
    KvCRandom random;
    KvCRandom::Seed(1);
    EXPECT_EQ(random.RandomInt(0, 9), 41u % 10u);
    EXPECT_EQ(random.RandomInt(100, 200), 18467u % 101u + 100u);
    EXPECT_EQ(random.RandomInt(200, 100), 6334u % 101u + 100u);  // bounds in either order
    EXPECT_EQ(random.RandomInt(7, 7), 7u);
}

TEST(KvCRandom, RandomIntOrdersItsBoundsAndIncludesBoth)
{
    KvCRandom random;
    KvCRandom::Seed(5);
    unsigned int forward[200];
    for (unsigned int &v : forward)
        v = random.RandomInt(2, 5);
    KvCRandom::Seed(5);
    bool sawLow = false;
    bool sawHigh = false;
    for (unsigned int v : forward) {
        const unsigned int backward = random.RandomInt(5, 2);
        EXPECT_EQ(backward, v);
        EXPECT_GE(v, 2u);
        EXPECT_LE(v, 5u);
        sawLow = sawLow || v == 2;
        sawHigh = sawHigh || v == 5;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(KvCRandom, RandomIntOverTheWholeUnsignedRangeAnswersWithOneDraw)
{
    KvCRandom random;
    KvCRandom::Seed(3);
    ReferenceGenerator reference{3};
    EXPECT_EQ(random.RandomInt(0, UINT_MAX), static_cast<unsigned int>(reference.Next()));
    EXPECT_EQ(random.RandomInt(UINT_MAX, 0), static_cast<unsigned int>(reference.Next()));
    // The generator moved on by exactly one draw per call.
    EXPECT_EQ(KvCRandom::Rand(), reference.Next());
    // A life range from 0 to -1, as a file may give it.
    EXPECT_LE(random.RandomInt(static_cast<unsigned int>(0), static_cast<unsigned int>(-1)), 32767u);
}

TEST(KvCRandom, RandomFloatStepsInThousandths)
{
    KvCRandom random;
    KvCRandom::Seed(1);
    EXPECT_EQ(random.RandomFloat(0.0f, 0.3f), static_cast<float>(41 / 1000.0));
    EXPECT_EQ(random.RandomFloat(1.0f, 2.0f), static_cast<float>(18467 % 1001 / 1000.0 + 1.0));
    EXPECT_EQ(random.RandomFloat(0.5f, 0.5f), 0.5f);
    for (int i = 0; i < 2000; ++i) {
        const float r = random.RandomFloat(-1.0f, 1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 1.0f);
        const double thousandths = (static_cast<double>(r) + 1.0) * 1000.0;
        ASSERT_NEAR(thousandths, std::round(thousandths), 1e-3) << r;
    }
}

TEST(KvCRandom, RandomFloatOrdersItsBounds)
{
    KvCRandom random;
    KvCRandom::Seed(11);
    float forward[100];
    for (float &v : forward)
        v = random.RandomFloat(0.25f, 3.0f);
    KvCRandom::Seed(11);
    for (float v : forward)
        EXPECT_EQ(random.RandomFloat(3.0f, 0.25f), v);
}

TEST(KvCRandom, RandomFloatUpTo32767ThousandthsKeepsTheOneDrawSequence)
{
    // Ranges an effect could always reach in full draw exactly as before:
    // one raw number per value, its remainder in thousandths.
    KvCRandom random;
    const float spans[] = {0.3f, 1.0f, 10.0f, 32.767f};
    for (const float span : spans) {
        KvCRandom::Seed(21);
        ReferenceGenerator reference{21};
        const int n = static_cast<int>(span * 1000.0f);
        for (int i = 0; i < 500; ++i) {
            const int k = reference.Next() % (n + 1);
            ASSERT_EQ(random.RandomFloat(0.0f, span), static_cast<float>(k / 1000.0)) << span << " " << i;
        }
    }
}

TEST(KvCRandom, RandomFloatWiderThan32767ThousandthsCoversItsWholeSpan)
{
    struct Case {
        float a, b;
    };
    // Growth 0 to 1000 percent, a wide negative range, one just past one
    // draw's reach, and one wide enough to need three draws.
    const Case cases[] = {{0.0f, 1000.0f}, {-500.0f, 500.0f}, {0.0f, 32.768f}, {0.0f, 5.0e6f}};
    KvCRandom random;
    KvCRandom::Seed(2);
    for (const Case &c : cases) {
        const double span = static_cast<double>(c.b) - c.a;
        int buckets[10] = {};
        for (int i = 0; i < 20000; ++i) {
            const float r = random.RandomFloat(c.a, c.b);
            ASSERT_GE(r, c.a);
            ASSERT_LE(r, c.b);
            const int bucket = std::min(9, static_cast<int>((r - c.a) / span * 10.0));
            ++buckets[bucket];
        }
        // Every tenth of the span is reached about as often as the others.
        for (int bucket : buckets)
            EXPECT_GT(bucket, 1500) << c.a << " to " << c.b;
    }
    // Wide ranges still land on whole thousandths.
    for (int i = 0; i < 1000; ++i) {
        const double thousandths = static_cast<double>(random.RandomFloat(0.0f, 1000.0f)) * 1000.0;
        ASSERT_NEAR(thousandths, std::round(thousandths), 0.1);
    }
}

TEST(KvCRandom, RandomFloatAnswersForInfiniteAndNanBounds)
{
    KvCRandom random;
    KvCRandom::Seed(4);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float wide = random.RandomFloat(0.0f, inf);
    EXPECT_GE(wide, 0.0f);
    EXPECT_TRUE(std::isfinite(wide));
    EXPECT_EQ(random.RandomFloat(-inf, 1.0f), -inf);
    EXPECT_EQ(random.RandomFloat(1e30f, 1e30f), 1e30f);
    // A NaN bound (a damaged file) must not hang the effect.
    EXPECT_TRUE(std::isnan(random.RandomFloat(nan, 1.0f)));
    const float withNanTop = random.RandomFloat(1.0f, nan);
    EXPECT_TRUE(withNanTop == 1.0f || std::isnan(withNanTop));
}
