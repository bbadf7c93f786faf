/*
 * Implements a 4x4 float matrix kept column-major in m, with the element at 0-based row r and
 * column c stored at m[4*c + r]. Rows and columns are addressed 1-based by the setters, and every
 * construction starts from the identity. The determinant and the product work in double and round
 * back to float once at the end. Transposing copies the source first, so a matrix can transpose
 * its own array.
 */
#include "math/kvcmatrix4x4.h"

#include "kvguard.h"

KvCMatrix4x4::KvCMatrix4x4()
{
    KV_GUARD_BEGIN("KvCMatrix4x4::KvCMatrix4x4()");
    LoadIdentity();
    KV_GUARD_END;
}

void KvCMatrix4x4::SetLine(short line, float c1, float c2, float c3, float c4)
{
    KV_GUARD_BEGIN("void KvCMatrix4x4::SetLine(short line, float c1, float c2, float c3, float c4)");
    // Rows outside 1..4 are ignored. Row 2 writes m[1], m[5], m[9] and m[13].
    if (line < 1 || line > 4)
        return;
    const int r = line - 1;
    m[r] = c1;
    m[4 + r] = c2;
    m[8 + r] = c3;
    m[12 + r] = c4;
    KV_GUARD_END;
}

void KvCMatrix4x4::SetColone(short colone, float l1, float l2, float l3, float l4)
{
    KV_GUARD_BEGIN(
        "void KvCMatrix4x4::SetColone(short colone, float l1, float l2, float l3, float l4)");
    if (colone < 1 || colone > 4)
        return;
    // A column is four consecutive floats, so column 2 starts at m[4].
    float *c = m + 4 * (colone - 1);
    c[0] = l1;
    c[1] = l2;
    c[2] = l3;
    c[3] = l4;
    KV_GUARD_END;
}

void KvCMatrix4x4::SetMatrix(float l1c1, float l1c2, float l1c3, float l1c4, float l2c1,
                             float l2c2, float l2c3, float l2c4, float l3c1, float l3c2,
                             float l3c3, float l3c4, float l4c1, float l4c2, float l4c3,
                             float l4c4)
{
    KV_GUARD_BEGIN("void KvCMatrix4x4::SetMatrix(float l1c1, float l1c2, float l1c3, float l1c4, float l2c1, "
        "float l2c2, float l2c3, float l2c4, float l3c1, float l3c2, float l3c3, float l3c4, "
        "float l4c1, float l4c2, float l4c3, float l4c4)");
    SetLine(1, l1c1, l1c2, l1c3, l1c4);
    SetLine(2, l2c1, l2c2, l2c3, l2c4);
    SetLine(3, l3c1, l3c2, l3c3, l3c4);
    SetLine(4, l4c1, l4c2, l4c3, l4c4);
    KV_GUARD_END;
}

void KvCMatrix4x4::LoadIdentity()
{
    KV_GUARD_BEGIN("void KvCMatrix4x4::LoadIdentity()");
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    KV_GUARD_END;
}

namespace {

// Determinant of the 3x3 minor left when row `skipRow` and column `skipCol`
// (0-based) are removed, in double precision.
double Minor3(const float *m, int skipRow, int skipCol)
{
    double a[3][3];
    int ri = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == skipRow)
            continue;
        int ci = 0;
        for (int c = 0; c < 4; ++c) {
            if (c == skipCol)
                continue;
            // Reads column-major, so a[ri][ci] holds the element from row r, column c of the full
            // matrix.
            a[ri][ci++] = m[4 * c + r];
        }
        ++ri;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

}  // namespace

float KvCMatrix4x4::GetDeterminant() const
{
    KV_GUARD_BEGIN("float KvCMatrix4x4::GetDeterminant() const");
    // Laplace expansion along the first row.
    double det = 0.0;
    for (int c = 0; c < 4; ++c) {
        const double sign = (c % 2 == 0) ? 1.0 : -1.0;
        // m[4*c] is row 0, column c. The cofactor signs alternate +, -, +, - along that row.
        det += sign * m[4 * c] * Minor3(m, 0, c);
    }
    return static_cast<float>(det);
    KV_GUARD_END;
}

KvCMatrix4x4 KvCMatrix4x4::GetTransposee() const
{
    KV_GUARD_BEGIN("KvCMatrix4x4 KvCMatrix4x4::GetTransposee() const");
    KvCMatrix4x4 t;
    t.SetTransposed(m);
    return t;
    KV_GUARD_END;
}

void KvCMatrix4x4::SetTransposed(const float source[16])
{
    float copy[16];
    for (int k = 0; k < 16; ++k)
        copy[k] = source[k];  // the source may be this very matrix
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[4 * j + i] = copy[4 * i + j];
}

KvCMatrix4x4 KvCMatrix4x4::operator+(const KvCMatrix4x4 &b) const
{
    KvCMatrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] + b.m[i];
    return r;
}

KvCMatrix4x4 KvCMatrix4x4::operator-(const KvCMatrix4x4 &b) const
{
    KvCMatrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] - b.m[i];
    return r;
}

KvCMatrix4x4 KvCMatrix4x4::operator*(float s) const
{
    KvCMatrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] * s;
    return r;
}

KvCMatrix4x4 KvCMatrix4x4::operator*(const KvCMatrix4x4 &b) const
{
    KvCMatrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(m[4 * k + row]) * b.m[4 * col + k];
            r.m[4 * col + row] = static_cast<float>(sum);
        }
    return r;
}

// The default constructor already loads the identity.
KvCMatrix4x4 GetIdentityMatrix() { return KvCMatrix4x4(); }

std::ostream &operator<<(std::ostream &out, const KvCMatrix4x4 &matrix)
{
    KV_GUARD_BEGIN("std::ostream &operator<<(std::ostream &out, const KvCMatrix4x4 &matrix)");
    out << std::endl;
    // Each row prints as |[a][b][c][d]|, after a leading line break and with no break after the
    // last row.
    for (int r = 1; r <= 4; ++r) {
        out << "|[" << matrix.At(r, 1) << "]" << "[" << matrix.At(r, 2) << "]" << "["
            << matrix.At(r, 3) << "]" << "[" << matrix.At(r, 4) << "]|";
        if (r < 4)
            out << std::endl;
    }
    return out;
    KV_GUARD_END;
}
