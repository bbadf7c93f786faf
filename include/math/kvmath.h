// Free rotation helpers: degrees to radians and the conversions between Euler
// angles (roll about x, pitch about y, yaw about z), quaternions and matrices.
#pragma once

#include "math/kvcmatrix4x4.h"
#include "math/kvcvec3d.h"
#include "math/kvquaternion.h"

// degrees * pi / 180.
double DegreeToRadian(float degrees);

// Rotation matrix from angles in degrees, read from the whole-degree tables.
// Each angle is truncated to a whole degree and wrapped into 0..359.
KvCMatrix4x4 GetMatrixFromEuler(float roll, float pitch, float yaw);

// Quaternion from angles in degrees, computed in double precision.
KvQuaternion GetQuaternionFromEuler(float roll, float pitch, float yaw);

// Rotation matrix of a quaternion (used as given, not normalised first).
KvCMatrix4x4 GetMatrixFromQuaternion(const KvQuaternion &q);

// The vector part divided by its length.
KvCVec3D GetQuaternionAxis(const KvQuaternion &q);
