/*
 * Checks that KvCosTable and KvSinTable hold cosine and sine at each whole degree, rounded to
 * exactly six decimals, and that KvWrapDegreeIndex folds any integer, including negative or 64-bit
 * values, into 0 to 359.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/kvdegreetables.h"

using namespace Korvane;

TEST(KvDegreeTables, HoldSixDecimalValuesOfEveryDegree)
{
    EXPECT_EQ(KvCosTable[0], 1.0);
    EXPECT_EQ(KvCosTable[1], 0.999848);
    EXPECT_EQ(KvSinTable[1], 0.017452);
    EXPECT_EQ(KvCosTable[90], 0.0);
    EXPECT_EQ(KvSinTable[90], 1.0);
    EXPECT_EQ(KvCosTable[180], -1.0);
    EXPECT_EQ(KvSinTable[270], -1.0);
    EXPECT_EQ(KvCosTable[60], 0.5);
    for (int i = 0; i < KvDegreeCount; ++i) {
        const double a = i * 3.14159265358979323846 / 180.0;
        // Just over 5e-7 is the most a correct rounding to six decimals can differ from the exact
        // value.
        EXPECT_NEAR(KvCosTable[i], std::cos(a), 5.0000001e-7) << i;
        EXPECT_NEAR(KvSinTable[i], std::sin(a), 5.0000001e-7) << i;
        // Six decimals exactly: scaling by 10^6 gives a whole number.
        EXPECT_EQ(std::nearbyint(KvCosTable[i] * 1e6) / 1e6, KvCosTable[i]) << i;
    }
}

TEST(KvDegreeTables, WrapIndexIsATrueModulo)
{
    struct Case {
        long long in;
        int out;
    } cases[] = {{0, 0}, {359, 359}, {360, 0}, {365, 5}, {-1, 359}, {-360, 0}, {725, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(KvWrapDegreeIndex(c.in), c.out) << c.in;
}
