// KvParticleRenderer: draws a particle system's particles, the only part of
// the particle engine that talks to OpenGL. It is handed a flat view of the
// particles, oldest first, and draws them in runs of alike particles (same
// kind, same texture) through one batch sink; each kind has a vertex writer
// (points, streaks, billboards, billboards cut to their texture's outline).
// The picture and the GL state left behind are those of every particle
// drawing itself in turn (KvCParticule::Draw), which the tests hold it to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/kvcvec3d.h"
#include "object/kvparticlekinds.h"

class KvParticleStore;

// What a frame draws: the particles oldest first (those with nothing left to
// draw are skipped), the system's turns in degrees and its blend mode.
struct KvParticleFrame {
    const KvParticleStore *Particles = nullptr;
    float AngleX = 0.0f;
    float AngleY = 0.0f;
    float AngleZ = 0.0f;
    // Added under the rotation: the particles' own frame in the system's.
    KvCVec3D Offset;
    KvBlendMode Blend = KvBlendMode::Additive;
};

class KvParticleRenderer {
public:
    // Draws the frame under the system's rotation (about x, then y, then z),
    // moved by the frame's Offset inside that rotation.
    // Throws what a particle's values throw (a billboard without a path),
    // with the matrix and attribute stacks as they were.
    void Draw(const KvParticleFrame &frame);

    // One vertex of a textured batch, laid out as GL_T2F_C4UB_V3F.
    struct TexturedVertex {
        float s, t;
        unsigned char rgba[4];
        float x, y, z;
    };
    // One vertex of an untextured batch (points, streaks), laid out as GL_C4UB_V3F.
    struct PlainVertex {
        unsigned char rgba[4];
        float x, y, z;
    };

private:
    // Which particle place k of a run's sequence holds: Order[k], or k without an order.
    struct Sequence {
        const std::uint32_t *Order;
        std::size_t Count;
        std::size_t operator[](std::size_t k) const { return Order ? Order[k] : k; }
    };

    void DrawInArrayOrder(const KvParticleFrame &frame);
    void DrawBackToFront(const KvParticleFrame &frame);
    // Draws the run that starts at place `first` (a run: the places after it
    // of the same kind and texture) and answers the place after it.
    std::size_t DrawRun(const KvParticleStore &particles, const Sequence &sequence, std::size_t first,
                        KvBlendMode blend);

    // Scratch space, reused from frame to frame.
    std::vector<TexturedVertex> TexturedScratch;
    std::vector<PlainVertex> PlainScratch;
    std::vector<unsigned int> OutlineIndices;
    struct DepthKey {
        float Depth;
        std::uint32_t Index;
    };
    std::vector<DepthKey> DepthScratch;
    std::vector<std::uint32_t> OrderScratch;
    // The sprite shapes of an outlined run, one per flipbook frame, made
    // when a frame is first drawn (ShapeMade).
    struct SpriteShape {
        std::size_t Count = 0;
        float St[8][2];     // texture coordinates
        float Across[8];    // along the square's right axis, -1 to 1
        float Upward[8];    // along its up axis
    };
    std::vector<SpriteShape> ShapeScratch;
    std::vector<unsigned char> ShapeMade;
};
