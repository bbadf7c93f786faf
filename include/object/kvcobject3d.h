// KvCObject3D: an engine object with a place in the 3D scene: position,
// velocity, gravity, acceleration, life and three angles in degrees.
#pragma once

#include "math/kvcvec3d.h"
#include "object/kvcobject.h"

class KvCObject3D : public KvCObject {
public:
    KvCObject3D();

    // Writes the six-line information dump to the engine's message stream.
    void ShowInfo();

    // The x and y setters bring the angle into range at once; z is stored as given.
    void SetAngleX(float angle);
    void SetAngleY(float angle);
    void SetAngleZ(float angle);
    void SetAngles(float x, float y, float z);
    // Brings AngleX, AngleY and AngleZ into range, in that order.
    void WrapAngles();

    // Clamp-and-flip into 0..359: below 0 gives 359, then above 359 gives 0.
    // Not a modulo: 725 gives 0.
    static float WrapAngle(float angle)
    {
        if (angle < 0.0f)
            angle = 359.0f;
        if (angle > 359.0f)
            angle = 0.0f;
        return angle;
    }

    KvCVec3D Velocity;
    KvCVec3D Gravity;
    double Acceleration;
    double Life;
    KvCVec3D Position;
    float AngleX;
    float AngleY;
    float AngleZ;
};
