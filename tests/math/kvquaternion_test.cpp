/*
 * Checks the quaternion and Euler-angle helpers from kvmath.h against hand-worked numbers. It
 * covers the default identity and its printed form, magnitude, normalising, conjugating and the
 * Hamilton product, and quaternions built from degrees and from radians. It also covers the
 * quaternion's rotation matrix and axis, and the table-driven Euler matrix, which truncates angles
 * to whole degrees and wraps them into one turn. Three local helpers do the comparing: one matrix
 * row with a tolerance, the four quaternion components, or all sixteen matrix elements exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "math/kvmath.h"

namespace {

// Default tolerance; tests pass 0 where the expected result is exact, such as sign flips or table
// entries of 0 and 1.
constexpr float kTol = 1e-6f;

// Rows and columns are addressed from 1 through At, so row runs 1 to 4. The message names the row,
// because the four checks otherwise look alike in a failure report.
void ExpectRow(const KvCMatrix4x4 &a, int row, float c1, float c2, float c3, float c4,
               float tol = kTol)
{
    EXPECT_NEAR(a.At(row, 1), c1, tol) << "row " << row;
    EXPECT_NEAR(a.At(row, 2), c2, tol) << "row " << row;
    EXPECT_NEAR(a.At(row, 3), c3, tol) << "row " << row;
    EXPECT_NEAR(a.At(row, 4), c4, tol) << "row " << row;
}

void ExpectQuat(const KvQuaternion &q, float w, float x, float y, float z, float tol = kTol)
{
    EXPECT_NEAR(q.w, w, tol);
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}

// Exact element-by-element equality, for cases that must reach the very same table entries, such
// as 30.9 and 30 degrees.
void ExpectSame(const KvCMatrix4x4 &a, const KvCMatrix4x4 &b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

}  // namespace

TEST(KvQuaternion, DefaultIsTheIdentityAndPrintsWithoutBlanks)
{
    std::ostringstream out;
    out << KvQuaternion();
    // Labels and values follow each other with no separator, and the text ends in a newline; any
    // change to the stream format breaks this exact string.
    EXPECT_EQ(out.str(), "W:1X:0Y:0Z:0\n");
}

TEST(KvQuaternion, MagnitudeNormaliseAndConjugate)
{
    // The magnitude is sqrt(1 + 4 + 4 + 16) = 5, so normalising divides each component by 5,
    // giving 0.2, 0.4, 0.4, 0.8.
    KvQuaternion q(1, 2, 2, 4);
    EXPECT_FLOAT_EQ(q.GetMagnitude(), 5.0f);
    q.Normalize();
    ExpectQuat(q, 0.2f, 0.4f, 0.4f, 0.8f);
    KvQuaternion c(1, 2, 3, 4);
    c.Conjugate();
    // Tolerance 0, since conjugating only flips the signs of x, y and z.
    ExpectQuat(c, 1, -2, -3, -4, 0);
    // With zero magnitude, normalising divides 0 by 0; the test pins that w becomes NaN.
    KvQuaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_TRUE(std::isnan(zero.w));
}

TEST(KvQuaternion, HamiltonProductComposesRotations)
{
    const KvQuaternion i(0, 1, 0, 0), j(0, 0, 1, 0);
    // i·j = k but j·i = −k, which fixes the operand order of operator* and shows the product does
    // not commute.
    ExpectQuat(i * j, 0, 0, 0, 1, 0);   // i j = k
    ExpectQuat(j * i, 0, 0, 0, -1, 0);  // j i = -k
    // A yaw of 90 gives (cos 45°, 0, 0, sin 45°); squaring doubles the angle to (cos 90°, 0, 0,
    // sin 90°) = (0, 0, 0, 1).
    const KvQuaternion z90 = GetQuaternionFromEuler(0, 0, 90);
    ExpectQuat(z90 * z90, 0, 0, 0, 1, 1e-6f);  // two quarter turns about z
}

TEST(KvQuaternion, FromEulerDegreesAndRadiansAgree)
{
    // Angles are in degrees. A quarter turn about one axis puts 0.7071068 (cos 45°) in w and in
    // that axis's component, so roll maps to x, pitch to y and yaw to z.
    struct Case {
        float roll, pitch, yaw;
        float w, x, y, z;
    } cases[] = {
        {0, 0, 0, 1, 0, 0, 0},
        {90, 0, 0, 0.7071068f, 0.7071068f, 0, 0},
        {0, 0, 90, 0.7071068f, 0, 0, 0.7071068f},
        {0, 90, 0, 0.7071068f, 0, 0.7071068f, 0},
    };
    for (const Case &c : cases) {
        ExpectQuat(GetQuaternionFromEuler(c.roll, c.pitch, c.yaw), c.w, c.x, c.y, c.z);
        KvQuaternion r;
        // SetFromEuler takes radians, so the same degree cases go through DegreeToRadian and are
        // narrowed to float; both paths must agree within 1e-6.
        r.SetFromEuler(static_cast<float>(DegreeToRadian(c.roll)),
                       static_cast<float>(DegreeToRadian(c.pitch)),
                       static_cast<float>(DegreeToRadian(c.yaw)));
        ExpectQuat(r, c.w, c.x, c.y, c.z, 1e-6f);
    }
}

TEST(KvQuaternion, MatrixAndAxis)
{
    ExpectSame(GetMatrixFromQuaternion(KvQuaternion()), KvCMatrix4x4());
    const KvQuaternion z90(0.7071068f, 0, 0, 0.7071068f);
    const KvCMatrix4x4 m = GetMatrixFromQuaternion(z90);
    // For the quarter turn about z, row 1 holds +1 in column 2 and row 2 holds −1 in column 1,
    // while row 3 leaves z unchanged.
    ExpectRow(m, 1, 0, 1, 0, 0, 1e-6f);
    ExpectRow(m, 2, -1, 0, 0, 0, 1e-6f);
    ExpectRow(m, 3, 0, 0, 1, 0, 1e-6f);
    const KvCVec3D axis = GetQuaternionAxis(z90);
    EXPECT_FLOAT_EQ(axis.x, 0);
    EXPECT_FLOAT_EQ(axis.y, 0);
    EXPECT_FLOAT_EQ(axis.z, 1);
}

TEST(Euler, DegreeToRadian)
{
    // DegreeToRadian returns a double, and exact double equality pins the π it uses.
    EXPECT_DOUBLE_EQ(DegreeToRadian(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(DegreeToRadian(90), 3.141592653589793 / 2);
    EXPECT_DOUBLE_EQ(DegreeToRadian(-45), -3.141592653589793 / 4);
}

TEST(Euler, MatrixFromTablesTruncatesToWholeDegrees)
{
    ExpectSame(GetMatrixFromEuler(0, 0, 0), KvCMatrix4x4());
    // Tolerance 0 works because the tables hold cos 90 = 0 and sin 90 = 1 exactly; pitch puts +1
    // at row 1, column 3 and −1 at row 3, column 1.
    const KvCMatrix4x4 p90 = GetMatrixFromEuler(0, 90, 0);
    ExpectRow(p90, 1, 0, 0, 1, 0, 0);
    ExpectRow(p90, 2, 0, 1, 0, 0, 0);
    ExpectRow(p90, 3, -1, 0, 0, 0, 0);
    ExpectRow(p90, 4, 0, 0, 0, 1, 0);
    // 30.9 truncates to 30, so both calls read the same table row and every element matches.
    ExpectSame(GetMatrixFromEuler(30.9f, 0, 0), GetMatrixFromEuler(30, 0, 0));
    // The table values reach the matrix unchanged: cos 1 = 0.999848.
    EXPECT_EQ(GetMatrixFromEuler(0, 0, 1).At(1, 1), 0.999848f);
}

TEST(Euler, MatrixIsRzMinusYawRyPitchRxMinusRoll)
{
    // Against the product of plain rotation matrices built from the same table values.
    auto rot = [](int axis, float degrees) {
        // Rounding cos and sin to millionths reproduces the table entries; for example, cos 1° =
        // 0.9998477 becomes 0.999848.
        const double a = DegreeToRadian(degrees);
        const float c = static_cast<float>(std::round(std::cos(a) * 1e6) / 1e6);
        const float s = static_cast<float>(std::round(std::sin(a) * 1e6) / 1e6);
        KvCMatrix4x4 r;
        // Axis 0 turns about x (rows 2 and 3), axis 1 about y (rows 1 and 3, with −s in row 3),
        // and axis 2 about z (rows 1 and 2). The other rows keep the default matrix's identity
        // rows.
        if (axis == 0) {
            r.SetLine(2, 0, c, -s, 0);
            r.SetLine(3, 0, s, c, 0);
        } else if (axis == 1) {
            r.SetLine(1, c, 0, s, 0);
            r.SetLine(3, -s, 0, c, 0);
        } else {
            r.SetLine(1, c, -s, 0, 0);
            r.SetLine(2, s, c, 0, 0);
        }
        return r;
    };
    const float roll = 20, pitch = 35, yaw = 50;
    // Roll and yaw enter negated and pitch as given, multiplied Rz·Ry·Rx. The 2e-6 tolerance
    // absorbs the float rounding of the two products.
    const KvCMatrix4x4 expected = rot(2, -yaw) * rot(1, pitch) * rot(0, -roll);
    const KvCMatrix4x4 m = GetMatrixFromEuler(roll, pitch, yaw);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected.m[i], 2e-6f) << i;
}

TEST(Euler, AnglesOutsideATurnWrapIntoTheTables)
{
    // Each angle must pick the same table entry as its partner: 365.5 truncates to 365 and wraps
    // to 5, and −90.7 truncates to −90, which is 270. −0.5 truncates to 0.
    struct Case {
        float in;
        float same;
    } cases[] = {{360, 0}, {365.5f, 5}, {-1, 359}, {-90.7f, 270}, {725, 5}, {-0.5f, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        ExpectSame(GetMatrixFromEuler(c.in, 0, 0), GetMatrixFromEuler(c.same, 0, 0));
        // The same wrap is checked through pitch and yaw at once.
        ExpectSame(GetMatrixFromEuler(0, c.in, c.in), GetMatrixFromEuler(0, c.same, c.same));
    }
    // Non-finite and huge angles stay defined.
    ExpectSame(GetMatrixFromEuler(NAN, 0, 0), KvCMatrix4x4());
    // NaN and infinity give the identity, as angle 0 does. Next, huge finite angles only have to
    // return, since their matrix is not checked.
    ExpectSame(GetMatrixFromEuler(INFINITY, 0, 0), KvCMatrix4x4());
    GetMatrixFromEuler(1e30f, -1e30f, 3e9f);
}
