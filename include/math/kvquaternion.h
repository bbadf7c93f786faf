// KvQuaternion: (w, x, y, z) rotation quaternion, a plain value.
#pragma once

#include <ostream>

class KvQuaternion {
public:
    float w;
    float x;
    float y;
    float z;

    KvQuaternion() { SetValue(1.0f, 0.0f, 0.0f, 0.0f); }
    KvQuaternion(float W, float X, float Y, float Z) { SetValue(W, X, Y, Z); }

    void SetValue(float W, float X, float Y, float Z)
    {
        w = W;
        x = X;
        y = Y;
        z = Z;
    }

    // Negates the vector part in place.
    void Conjugate();
    // Square root (in double precision) of w^2 + x^2 + y^2 + z^2.
    float GetMagnitude() const;
    // Divides all four components by the magnitude (NaN for the zero quaternion).
    void Normalize();
    // Roll about x, pitch about y, yaw about z, in radians, single precision.
    void SetFromEuler(float roll, float pitch, float yaw);
    // Hamilton product: the rotation q applied after this one.
    KvQuaternion operator*(const KvQuaternion &q) const;
};

// "W:<w>X:<x>Y:<y>Z:<z>" and a newline.
std::ostream &operator<<(std::ostream &out, const KvQuaternion &q);
