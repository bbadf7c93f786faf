/*
 * Checks that KvCMatrix4x4 stores its 16 floats in m column by column, while SetMatrix, SetLine,
 * SetColone and At take 1-based rows and columns. Indices outside 1 to 4 must be ignored. It also
 * covers the determinant, element-wise addition and subtraction, product order, transposition (in
 * place as well) and the stream dump. ExpectRow reads through At and ExpectSame compares raw
 * storage, so a layout mistake shows up as a disagreement between the two.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "math/kvcmatrix4x4.h"

namespace {

// Row-major arguments 1 to 16 give a non-symmetric matrix, so any transposition or layout slip is
// visible.
KvCMatrix4x4 OneToSixteen()
{
    KvCMatrix4x4 a;
    a.SetMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    return a;
}

void ExpectRow(const KvCMatrix4x4 &a, int row, float c1, float c2, float c3, float c4)
{
    EXPECT_FLOAT_EQ(a.At(row, 1), c1) << "row " << row;
    EXPECT_FLOAT_EQ(a.At(row, 2), c2) << "row " << row;
    EXPECT_FLOAT_EQ(a.At(row, 3), c3) << "row " << row;
    EXPECT_FLOAT_EQ(a.At(row, 4), c4) << "row " << row;
}

void ExpectSame(const KvCMatrix4x4 &a, const KvCMatrix4x4 &b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(a.m[i], b.m[i]) << "element " << i;
}

}  // namespace

TEST(KvCMatrix4x4, StartsAsIdentityStoredColumnByColumn)
{
    const KvCMatrix4x4 a;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], identity[i]);
    ExpectSame(GetIdentityMatrix(), a);
}

TEST(KvCMatrix4x4, SetLineSpreadsARowOverTheColumns)
{
    KvCMatrix4x4 a;
    a.SetLine(1, 1, 2, 3, 4);
    // Row 1 goes to the first slot of each column, m[0], m[4], m[8] and m[12], while the rest
    // stays identity.
    const float expected[16] = {1, 0, 0, 0, 2, 1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], expected[i]) << i;
}

TEST(KvCMatrix4x4, SetColoneFillsOneColumn)
{
    KvCMatrix4x4 a;
    // Column 2 is the contiguous block m[4] to m[7].
    a.SetColone(2, 5, 6, 7, 8);
    EXPECT_EQ(a.m[4], 5);
    EXPECT_EQ(a.m[5], 6);
    EXPECT_EQ(a.m[6], 7);
    EXPECT_EQ(a.m[7], 8);
}

TEST(KvCMatrix4x4, OutOfRangeRowsAndColumnsChangeNothing)
{
    // 0 and 5 lie just outside 1 to 4, and -1 checks a negative short.
    for (short bad : {short(0), short(5), short(-1)}) {
        KvCMatrix4x4 a;
        a.SetLine(bad, 9, 9, 9, 9);
        a.SetColone(bad, 9, 9, 9, 9);
        ExpectSame(a, KvCMatrix4x4());
    }
}

TEST(KvCMatrix4x4, SetMatrixTakesRowsAndTransposeSwapsThem)
{
    const KvCMatrix4x4 a = OneToSixteen();
    ExpectRow(a, 1, 1, 2, 3, 4);
    // Row 2, column 1 (value 5) sits at m[1], which confirms column-major storage.
    EXPECT_EQ(a.m[1], 5);
    const KvCMatrix4x4 t = a.GetTransposee();
    ExpectRow(t, 1, 1, 5, 9, 13);
    ExpectRow(a, 1, 1, 2, 3, 4);  // unchanged
    KvCMatrix4x4 s;
    s.SetTransposed(a);
    ExpectSame(s, t);
    // Passing itself as the source must still give the plain transpose, so the copy cannot
    // overwrite elements it has yet to read.
    s.SetTransposed(s);  // in place
    ExpectSame(s, a);
}

TEST(KvCMatrix4x4, Determinant)
{
    EXPECT_FLOAT_EQ(KvCMatrix4x4().GetDeterminant(), 1.0f);
    // Doubling every entry of a 4x4 matrix multiplies its determinant by 2^4 = 16.
    EXPECT_FLOAT_EQ((KvCMatrix4x4() * 2.0f).GetDeterminant(), 16.0f);
    KvCMatrix4x4 equalRows;
    equalRows.SetMatrix(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0);
    EXPECT_FLOAT_EQ(equalRows.GetDeterminant(), 0.0f);
    KvCMatrix4x4 general;
    general.SetMatrix(2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 1, 0, 2, 1);
    EXPECT_NEAR(general.GetDeterminant(), -1.0f, 1e-5f);  // worked out by hand
}

TEST(KvCMatrix4x4, ElementWiseArithmetic)
{
    const KvCMatrix4x4 a = OneToSixteen();
    const KvCMatrix4x4 sum = a + a;
    const KvCMatrix4x4 zero = a - a;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sum.m[i], 2 * a.m[i]);
        EXPECT_EQ(zero.m[i], 0.0f);
    }
}

TEST(KvCMatrix4x4, ProductOrderMatters)
{
    const KvCMatrix4x4 a = OneToSixteen();
    ExpectSame(a * KvCMatrix4x4(), a);
    ExpectSame(KvCMatrix4x4() * a, a);
    KvCMatrix4x4 translate;
    translate.SetLine(1, 1, 0, 0, 5);
    KvCMatrix4x4 scale;
    scale.LoadIdentity();
    scale.SetLine(1, 2, 0, 0, 0);
    scale.SetLine(2, 0, 2, 0, 0);
    scale.SetLine(3, 0, 0, 2, 0);
    // Row 1 of translate (1,0,0,5) dotted with column 4 of scale (0,0,0,1) gives 5. Row 1 of scale
    // (2,0,0,0) dotted with column 4 of translate (5,0,0,1) gives 10.
    EXPECT_FLOAT_EQ((translate * scale).At(1, 4), 5.0f);
    EXPECT_FLOAT_EQ((scale * translate).At(1, 4), 10.0f);
    const KvCMatrix4x4 square = a * a;
    // Row (1,2,3,4) times column (1,5,9,13) gives 1+10+27+52 = 90, and times column (2,6,10,14)
    // gives 100.
    ExpectRow(square, 1, 90, 100, 110, 120);
}

TEST(KvCMatrix4x4, StreamDumpsFourRowsAfterANewline)
{
    std::ostringstream out;
    out << KvCMatrix4x4();
    // The dump has a leading newline, then each row between pipes with each element in brackets,
    // and no trailing newline.
    EXPECT_EQ(out.str(),
              "\n|[1][0][0][0]|\n|[0][1][0][0]|\n|[0][0][1][0]|\n|[0][0][0][1]|");
    std::ostringstream rows;
    rows << OneToSixteen();
    EXPECT_EQ(rows.str(), "\n|[1][2][3][4]|\n|[5][6][7][8]|\n|[9][10][11][12]|\n|[13][14][15][16]|");
}
