// KvCMatrix4x4: a 4x4 single-precision matrix stored column by column, the
// order OpenGL takes, so m can be handed to glLoadMatrixf unchanged.
// Rows and columns are counted from 1: element (r, c) is m[4*(c-1) + (r-1)].
#pragma once

#include <ostream>

class KvCMatrix4x4 {
public:
    float m[16];

    KvCMatrix4x4();

    // Row `line` (1..4) becomes (c1, c2, c3, c4); any other number changes nothing.
    void SetLine(short line, float c1, float c2, float c3, float c4);
    // Column `colone` (1..4) becomes (l1, l2, l3, l4) top to bottom; other numbers change nothing.
    void SetColone(short colone, float l1, float l2, float l3, float l4);
    // The sixteen elements given row by row.
    void SetMatrix(float l1c1, float l1c2, float l1c3, float l1c4, float l2c1, float l2c2,
                   float l2c3, float l2c4, float l3c1, float l3c2, float l3c3, float l3c4,
                   float l4c1, float l4c2, float l4c3, float l4c4);
    void LoadIdentity();
    float GetDeterminant() const;
    // A new matrix whose (r, c) is this matrix's (c, r).
    KvCMatrix4x4 GetTransposee() const;
    // Stores the transpose of `source`: element 4i+j of it goes to 4j+i of this.
    void SetTransposed(const KvCMatrix4x4 &source) { SetTransposed(source.m); }
    void SetTransposed(const float source[16]);

    // Element access by row and column counted from 1.
    float At(int row, int column) const { return m[4 * (column - 1) + (row - 1)]; }

    KvCMatrix4x4 operator+(const KvCMatrix4x4 &b) const;
    KvCMatrix4x4 operator-(const KvCMatrix4x4 &b) const;
    KvCMatrix4x4 operator*(float s) const;
    // Matrix product; each sum of four products is formed in double precision.
    KvCMatrix4x4 operator*(const KvCMatrix4x4 &b) const;
};

// A new identity matrix.
KvCMatrix4x4 GetIdentityMatrix();

// A newline, then the four rows as |[a][b][c][d]|, the last without a newline.
std::ostream &operator<<(std::ostream &out, const KvCMatrix4x4 &matrix);
