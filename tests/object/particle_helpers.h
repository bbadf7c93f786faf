// Helpers shared by the particle engine's tests: access to a system's
// protected members and GL state snapshots. The editor's start values come
// from the scene's parameter facts (ApplyEditorStartValues).
#pragma once

#include <array>
#include <string>

#include "parameterfacts.h"
#include "object/kvcparticule.h"
#include "object/kvcsystemeparticule.h"

namespace KvTest {

// A particle system whose members the tests may read and write directly.
class TestSystem : public KvCSystemeParticule {
public:
    using KvCSystemeParticule::EmissionRate;
    using KvCSystemeParticule::EmitAngle;
    using KvCSystemeParticule::MaxWeight;
    using KvCSystemeParticule::MinWeight;
    using KvCSystemeParticule::Particles;
    using KvCSystemeParticule::Paused;
    using KvCSystemeParticule::Started;
};

// A particle with a life of `life` ticks and its trajectory, at age 0.
KvCParticule MakeParticle(int type, int life, KvCVec3D position = KvCVec3D(),
                          KvCVec3D velocity = KvCVec3D());

// The GL state that particle drawing touches or relies on, for before/after checks.
struct GlState {
    std::array<unsigned char, 8> enables{};  // blend, texture 2D, lighting, alpha test,
                                             // depth test, cull face, line smooth, fog
    int blendSrc = 0, blendDst = 0, alphaFunc = 0, texEnvMode = 0, textureBinding = 0;
    float alphaRef = 0, lineWidth = 0, pointSize = 0;
    std::array<float, 4> colour{}, texCoord{};
    std::array<float, 16> modelview{}, projection{};
    int modelviewDepth = 0, attribDepth = 0, clientAttribDepth = 0;
    std::array<unsigned char, 3> arrays{};  // vertex, colour, texture coordinate arrays
    int matrixMode = 0;
    unsigned char depthWrites = 0;  // the depth mask

    bool operator==(const GlState &other) const = default;
    // One line per field that differs from other, for test messages.
    std::string Diff(const GlState &other) const;
};
GlState CaptureGlState();

// A 2 x 2 GL_NEAREST texture: red at texture (0, 0), green at (1, 0), blue at
// (0, 1), white at (1, 1). Returns its GL name.
unsigned int MakeQuadrantTexture();

}  // namespace KvTest
