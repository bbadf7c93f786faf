// Emitter shapes: where a particle system's particles are born. Each shape
// answers three questions from the system's shape values - the next birth
// point, the outline the editor shows, and a ball it lies in (for framing) -
// so that the engine, the editor's outline and "Frame effect" cannot
// disagree about a shape. Shapes hold no state of their own: the walk of the
// round shapes (the emitter angle) belongs to the system, which passes it in.
// No OpenGL here: drawing the outline is the scene's business.
#pragma once

#include <vector>

#include "math/kvcvec3d.h"
#include "object/kvparticlekinds.h"

class KvCRandom;

// The system's values a shape reads.
struct KvEmitterSettings {
    KvCVec3D Point1;
    KvCVec3D Point2;
    float Rayon = 0.0f;
    int VitessAngle = 0;
};

// An outline in the system's frame: one closed line (the round shapes'
// circle, 72 corners; empty for the others) and straight pieces given as
// pairs of ends.
struct KvEmitterOutline {
    std::vector<KvCVec3D> Loop;
    std::vector<KvCVec3D> Segments;
};

// A ball that holds every birth point of the shape.
struct KvEmitterBounds {
    KvCVec3D Centre;
    float Radius = 0.0f;
};

class KvEmitterShape {
public:
    virtual ~KvEmitterShape() = default;

    // The birth point of the next particle, relative to the system's
    // Position `origin`. May advance `angle` (whole degrees, kept in 0..359).
    // The random numbers drawn, and their order, are part of every stored
    // effect's look: a shape never changes them.
    virtual KvCVec3D NextBirth(const KvEmitterSettings &settings, const KvCVec3D &origin, int &angle,
                               KvCRandom &random) const = 0;
    // The outline through the shape's birth points (the system brings it,
    // and the ball below, to where particles born there show); `angle`
    // shows where a walk stands.
    virtual void Outline(const KvEmitterSettings &settings, const KvCVec3D &origin, int angle,
                         KvEmitterOutline &outline) const = 0;
    virtual KvEmitterBounds Bounds(const KvEmitterSettings &settings, const KvCVec3D &origin) const = 0;

    // The shape a stored shape number stands for; null for numbers that are
    // none (the system then keeps its last birth point).
    static const KvEmitterShape *For(KvEmitterShapeKind kind);
};
