// KvParticleStore: a particle system's particles in dense arrays, one per
// value, in the system's order (oldest first). A tick walks the lives alone
// and a frame reads only what drawing needs, so neither touches the values
// nobody reads every tick (weight, acceleration); a birth appends to each
// array and allocates nothing once the arrays have their room. A particle as
// a KvCParticule value is built on request. No OpenGL.
//
// A new per-particle value is one array here, one line each in
// ForEachArray, BytesEach, Append and Particle, and one where it is born
// (KvCSystemeParticule::BuildParticle).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/kvcvec3d.h"
#include "object/kvparticlekinds.h"
#include "object/kvparticlemath.h"

class KvCParticule;

// A particle's colour and transparency as drawn: the bytes at birth and the
// bytes it runs to by the end of its life.
struct KvParticleColours {
    unsigned char Birth[4];  // red, green, blue, alpha
    unsigned char End[4];
};

class KvParticleStore {
public:
    // Bytes one place takes in the arrays.
    static constexpr std::size_t BytesEach = 2 * sizeof(std::int32_t) + 3 * sizeof(KvCVec3D) + 2 * sizeof(float) +
                                             sizeof(KvParticleColours) + 3 * sizeof(std::int32_t) +
                                             sizeof(KvCVec3D) + 2 * sizeof(float) + sizeof(std::int32_t);

    std::size_t size() const { return Life.size(); }
    bool empty() const { return Life.empty(); }
    std::size_t capacity() const { return Life.capacity(); }
    // Room for n particles in every array.
    void reserve(std::size_t n);
    void clear();

    // Appends a particle's values. Its path must be the one its birth values
    // give (one piece from age 0, as PrecalculeParticuleTrajectory(0, life)
    // makes it): std::invalid_argument otherwise, and nothing is appended.
    void Append(const KvCParticule &particle);
    // Particle i as a value, with its path.
    KvCParticule Particle(std::size_t i) const;

    // Keeps the particles whose place passes keep(i), in their order, and
    // answers how many are kept.
    template <class Keep>
    std::size_t KeepIf(Keep keep)
    {
        const std::size_t count = size();
        std::size_t kept = 0;
        while (kept < count && keep(kept))
            ++kept;
        for (std::size_t i = kept; i < count; ++i) {
            if (!keep(i))
                continue;
            ForEachArray([i, kept](auto &a) { a[kept] = a[i]; });
            ++kept;
        }
        ForEachArray([kept](auto &a) { a.resize(kept); });
        return kept;
    }

    std::int64_t Age(std::size_t i) const
    {
        return static_cast<std::int64_t>(Total[i]) - static_cast<std::int64_t>(Life[i]);
    }
    bool IsDrawable(std::size_t i) const { return Age(i) < Total[i]; }
    KvParticleKind Kind(std::size_t i) const { return KvParticleKindOf(Type[i]); }
    float CurrentSize(std::size_t i) const
    {
        return KvParticleMath::LookSize(Size[i], Growth[i], Total[i], Age(i), Look);
    }
    void ColourBytes(std::size_t i, unsigned char rgba[4]) const
    {
        const KvParticleColours &c = Colours[i];
        if (Look.HasCurves()) {
            KvParticleMath::LookColour(c.Birth, c.End, Total[i], Age(i), Look, rgba);
            return;
        }
        for (int k = 0; k < 4; ++k)
            rgba[k] = KvParticleMath::ColourAtAge(c.Birth[k], c.End[k], Total[i], Age(i));
    }
    // The square's turn in degrees and the flipbook frame at the current age.
    float Turn(std::size_t i) const { return KvParticleMath::TurnAtAge(Rotation[i], Spin[i], Age(i)); }
    int Frame(std::size_t i) const { return KvParticleMath::FlipFrame(Look, FlipStart[i], Total[i], Age(i)); }
    void StreakEnds(std::size_t i, float s, KvCVec3D &p0, KvCVec3D &p1) const
    {
        KvParticleMath::StreakEnds(Position[i], Velocity[i], Gravity[i], Age(i), s, p0, p1);
    }
    KvCVec3D PathPoint(std::size_t i) const
    {
        return KvParticleMath::PathPoint(Position[i], Velocity[i], Gravity[i], Age(i));
    }
    // Where particle i is drawn this tick, in its system's frame (as
    // KvCParticule::GetDrawnCentre), and how far its drawing reaches.
    KvCVec3D DrawnCentre(std::size_t i) const;
    float DrawnReach(std::size_t i) const;

    // What a tick needs.
    std::vector<std::int32_t> Life;   // ticks still to live
    std::vector<std::int32_t> Total;  // ticks given at birth
    // What a frame needs besides.
    std::vector<KvCVec3D> Position;  // birth point; a point's current place
    std::vector<KvCVec3D> Velocity;
    std::vector<KvCVec3D> Gravity;
    std::vector<float> Size;
    std::vector<float> Growth;
    std::vector<KvParticleColours> Colours;
    std::vector<std::int32_t> Type;  // KvParticleKind, as the particle holds it
    std::vector<std::int32_t> Texture;
    // Kept for the particle; nothing reads them but Particle.
    std::vector<std::int32_t> Weight;
    std::vector<KvCVec3D> Acceleration;
    // A square's turn at birth and per tick (degrees), and its first frame.
    std::vector<float> Rotation;
    std::vector<float> Spin;
    std::vector<std::int32_t> FlipStart;
    // What all of them share over their lives (not particles: clear and
    // KeepIf leave it).
    KvParticleLook Look;
    // Whether a point may be among them: set when one comes in, cleared by
    // clear(). Ticks look for points to move only then.
    bool MayHoldPoints = false;

private:
    template <class Do>
    void ForEachArray(Do &&f)
    {
        f(Life);
        f(Total);
        f(Position);
        f(Velocity);
        f(Gravity);
        f(Size);
        f(Growth);
        f(Colours);
        f(Type);
        f(Texture);
        f(Weight);
        f(Acceleration);
        f(Rotation);
        f(Spin);
        f(FlipStart);
    }
};
