// KvCVec3D: the engine's 3D vector, three single-precision floats with
// component-wise arithmetic. A plain value: it never allocates, and every
// particle position, velocity and force is one, so it stays inline.
#pragma once

#include <cmath>
#include <ostream>

class KvCVec3D {
public:
    float x;
    float y;
    float z;

    KvCVec3D() { SetValue(0.0f, 0.0f, 0.0f); }
    explicit KvCVec3D(float X) { SetValue(X, 0.0f, 0.0f); }
    KvCVec3D(float X, float Y) { SetValue(X, Y, 0.0f); }
    KvCVec3D(float X, float Y, float Z) { SetValue(X, Y, Z); }

    // Sets the three components.
    void SetValue(float X, float Y, float Z)
    {
        x = X;
        y = Y;
        z = Z;
    }

    KvCVec3D operator+(const KvCVec3D &v) const { return KvCVec3D(x + v.x, y + v.y, z + v.z); }
    KvCVec3D operator-(const KvCVec3D &v) const { return KvCVec3D(x - v.x, y - v.y, z - v.z); }
    // Component-wise product and quotient.
    KvCVec3D operator*(const KvCVec3D &v) const { return KvCVec3D(x * v.x, y * v.y, z * v.z); }
    KvCVec3D operator/(const KvCVec3D &v) const { return KvCVec3D(x / v.x, y / v.y, z / v.z); }
    KvCVec3D operator*(float s) const { return KvCVec3D(x * s, y * s, z * s); }
    KvCVec3D operator/(float s) const { return KvCVec3D(x / s, y / s, z / s); }

    // Both forms yield the value after the change: callers of the engine rely on it.
    KvCVec3D operator++() { return Add(1.0f); }
    KvCVec3D operator++(int) { return Add(1.0f); }
    KvCVec3D operator--() { return Add(-1.0f); }
    KvCVec3D operator--(int) { return Add(-1.0f); }

    // True when all three components are exactly equal.
    bool operator==(const KvCVec3D &v) const { return x == v.x && y == v.y && z == v.z; }

    // Length; the square root is taken in double precision.
    float GetLength() const
    {
        return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
    }

    // This vector divided by its length (NaN for the zero vector, no error).
    KvCVec3D GetNormalized() const { return *this / GetLength(); }

private:
    KvCVec3D Add(float d)
    {
        SetValue(x + d, y + d, z + d);
        return *this;
    }
};

// a.x*b.x + a.y*b.y + a.z*b.z.
inline float DotProduct(const KvCVec3D &a, const KvCVec3D &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed cross product.
inline KvCVec3D CrossProduct(const KvCVec3D &a, const KvCVec3D &b)
{
    return KvCVec3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// v divided by its length, the same value as v.GetNormalized().
inline KvCVec3D Normalize(const KvCVec3D &v) { return v.GetNormalized(); }

// Writes "X:<x> Y:<y> Z:<z>" with the stream's float formatting, no newline.
inline std::ostream &operator<<(std::ostream &out, const KvCVec3D &v)
{
    return out << "X:" << v.x << " Y:" << v.y << " Z:" << v.z;
}

// Divides the four numbers (a, b, c, d) of plane i by the length of (a, b, c).
void NormalizePlane(float planes[][4], int i);
