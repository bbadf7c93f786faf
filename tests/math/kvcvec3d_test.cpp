/*
 * Checks KvCVec3D as three packed floats: zero-filling constructors, component-wise arithmetic
 * that leaves its operands alone, and IEEE results for division by zero. It also covers length and
 * normalisation, and increment and decrement operators that move every component by one and return
 * the new value, even in postfix form. Equality must hold on all three components, and the dot and
 * cross products and stream output are checked too. NormalizePlane is tested on one row of a plane
 * array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "math/kvcvec3d.h"

namespace {

void ExpectVec(const KvCVec3D &v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

}  // namespace

TEST(KvCVec3D, ConstructorsFillMissingComponentsWithZero)
{
    ExpectVec(KvCVec3D(), 0, 0, 0);
    ExpectVec(KvCVec3D(5), 5, 0, 0);
    ExpectVec(KvCVec3D(5, 6), 5, 6, 0);
    ExpectVec(KvCVec3D(5, 6, 7), 5, 6, 7);
    KvCVec3D v;
    v.SetValue(1, 2, 3);
    KvCVec3D w = v;
    ExpectVec(w, 1, 2, 3);
    // The layout has no padding and the type is trivially copyable, so an array of vectors can be
    // read as consecutive floats.
    static_assert(sizeof(KvCVec3D) == 3 * sizeof(float));
    static_assert(std::is_trivially_copyable_v<KvCVec3D>);
}

TEST(KvCVec3D, ArithmeticLeavesOperandsUnchanged)
{
    const KvCVec3D v(1, 2, 3), w(4, 5, 6);
    ExpectVec(v + w, 5, 7, 9);
    ExpectVec(v - w, -3, -3, -3);
    // Vector-by-vector * and / work per component; they are neither dot nor cross products.
    ExpectVec(KvCVec3D(2, 4, 6) * KvCVec3D(1, 0.5f, 2), 2, 2, 12);
    ExpectVec(KvCVec3D(2, 4, 6) / KvCVec3D(2, 4, 3), 1, 1, 2);
    ExpectVec(KvCVec3D(2, 4, 6) / 2.0f, 1, 2, 3);
    ExpectVec(v * 2.0f, 2, 4, 6);
    ExpectVec(v, 1, 2, 3);
    ExpectVec(w, 4, 5, 6);
}

TEST(KvCVec3D, DivisionByZeroFollowsIeee)
{
    const KvCVec3D inf = KvCVec3D(1, 1, 1) / 0.0f;
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && std::isinf(inf.z));
    // Normalising the zero vector divides 0 by a zero length, giving NaN in every component.
    const KvCVec3D nan = Normalize(KvCVec3D());
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z));
}

TEST(KvCVec3D, LengthAndNormalisation)
{
    EXPECT_FLOAT_EQ(KvCVec3D(3, 4, 0).GetLength(), 5.0f);
    ExpectVec(KvCVec3D(0, 0, 2).GetNormalized(), 0, 0, 1);
    ExpectVec(Normalize(KvCVec3D(0, 0, 2)), 0, 0, 1);
}

TEST(KvCVec3D, IncrementAndDecrementYieldTheNewValue)
{
    KvCVec3D v(1, 2, 3);
    // Postfix ++ is expected to yield the incremented value: from (1, 2, 3), v++ gives (2, 3, 4).
    ExpectVec(v++, 2, 3, 4);
    ExpectVec(v, 2, 3, 4);
    ExpectVec(--v, 1, 2, 3);
    ExpectVec(v, 1, 2, 3);
    ExpectVec(++v, 2, 3, 4);
    ExpectVec(v--, 1, 2, 3);
}

TEST(KvCVec3D, EqualityNeedsAllThreeComponents)
{
    EXPECT_TRUE(KvCVec3D(1, 2, 3) == KvCVec3D(1, 2, 3));
    // x matches while y and z differ, which catches a comparison of the first component only.
    EXPECT_FALSE(KvCVec3D(1, 2, 3) == KvCVec3D(1, 9, 9));
    EXPECT_FALSE(KvCVec3D(1, 2, 3) == KvCVec3D(1, 2, 4));
}

TEST(KvCVec3D, DotAndCrossProducts)
{
    // 1·4 + 2·5 + 3·6 = 32.
    EXPECT_FLOAT_EQ(DotProduct(KvCVec3D(1, 2, 3), KvCVec3D(4, 5, 6)), 32.0f);
    ExpectVec(CrossProduct(KvCVec3D(1, 0, 0), KvCVec3D(0, 1, 0)), 0, 0, 1);
    // Swapping the operands negates the cross product.
    ExpectVec(CrossProduct(KvCVec3D(0, 1, 0), KvCVec3D(1, 0, 0)), 0, 0, -1);
}

TEST(KvCVec3D, StreamOutputUsesTheStreamFormatting)
{
    std::ostringstream out;
    out << KvCVec3D(1, 2.5f, -3);
    EXPECT_EQ(out.str(), "X:1 Y:2.5 Z:-3");
    std::ostringstream fixed;
    // The operator writes through the stream's own float settings, so fixed precision 2 prints 0
    // as 0.00.
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    fixed << KvCVec3D(0.125f, 0, 1);
    EXPECT_EQ(fixed.str(), "X:0.12 Y:0.00 Z:1.00");
}

TEST(NormalizePlane, DividesTheWholePlaneByItsNormalLength)
{
    // The index 1 picks plane (0, 3, 4, 10), whose normal length is 5, so all four values are
    // divided by 5. Plane 0 must not change.
    float planes[2][4] = {{1, 1, 1, 1}, {0, 3, 4, 10}};
    NormalizePlane(planes, 1);
    EXPECT_FLOAT_EQ(planes[1][0], 0.0f);
    EXPECT_FLOAT_EQ(planes[1][1], 0.6f);
    EXPECT_FLOAT_EQ(planes[1][2], 0.8f);
    EXPECT_FLOAT_EQ(planes[1][3], 2.0f);
    EXPECT_FLOAT_EQ(planes[0][0], 1.0f);  // other planes untouched
}
