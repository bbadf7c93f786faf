// KvCParticule: one particle of a particle system. Born with random
// properties and a path fixed at birth, it is drawn once per tick (a point, a
// streak or a textured billboard) until its life in ticks runs out.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include "math/kvcvec3d.h"
#include "object/kvcobject3d.h"
#include "object/kvctrajectory.h"

class KvCParticule : public KvCObject3D {
public:
    KvCParticule();
    ~KvCParticule() override = default;

    // Particles are values: a copy carries its own copy of the trajectory.
    KvCParticule(const KvCParticule &) = default;
    KvCParticule &operator=(const KvCParticule &) = default;
    // Moves hand the trajectory over, so the system can shift particles cheaply.
    KvCParticule(KvCParticule &&) noexcept = default;
    KvCParticule &operator=(KvCParticule &&) noexcept = default;

    // Sets the drawing kind; values above 3 become 1, zero and below stay (and draw nothing).
    void SetParticuleType(int type);

    // Draws the particle for its current age; a point (kind 1) also moves by its velocity.
    void Draw() override;

    // Appends the positions for the ticks start to end - 1 to the trajectory.
    void PrecalculeParticuleTrajectory(int start, int end);

    // Takes a force and leaves the particle as it is (forces do not steer particles).
    void ApplyForceToParitcule(KvCVec3D force);

    void SetTextureId(int id) { TextureId = id; }
    void SetSize(float size) { Size = size; }
    void SetGrowth(float growth) { Growth = growth; }
    // Gives the particle n ticks to live, starting at age 0.
    void SetLife(int n)
    {
        RemainingLife = n;
        TotalLife = n;
    }
    // The ticks still to live.
    int GetLife() const { return RemainingLife; }
    // One tick less to live (held at the smallest int rather than wrapping).
    void DecreaseLife()
    {
        if (RemainingLife > INT_MIN)
            --RemainingLife;
    }
    void SetWeight(int weight) { Weight = weight; }
    // A birth colour is also the end colour until SetEndColour says otherwise.
    void SetColorR(int c) { ColorR = EndColorR = c; }
    void SetColorG(int c) { ColorG = EndColorG = c; }
    void SetColorB(int c) { ColorB = EndColorB = c; }
    void SetColorA(int c) { ColorA = EndColorA = c; }
    // The colour and transparency the particle runs to by the end of its life.
    void SetEndColour(int r, int g, int b, int a)
    {
        EndColorR = r;
        EndColorG = g;
        EndColorB = b;
        EndColorA = a;
    }
    void SetPosition(KvCVec3D v) { ParticlePosition = v; }
    void SetVelocity(KvCVec3D v) { ParticleVelocity = v; }
    void SetAcceleration(KvCVec3D v) { ParticleAcceleration = v; }
    void SetGravity(KvCVec3D v) { ParticleGravity = v; }

    // Age in ticks: TotalLife - RemainingLife, wide enough never to overflow.
    std::int64_t GetAge() const
    {
        return static_cast<std::int64_t>(TotalLife) - static_cast<std::int64_t>(RemainingLife);
    }
    // True while the age is below the life given at birth, i.e. there is something to draw.
    bool IsDrawable() const { return GetAge() < TotalLife; }
    // Half the side of the billboard (and the streak's length factor) at the current age:
    // linear from Size at age 0 towards Size * Growth / 100 at the end of life.
    // (Inline, like the helpers below: the system's drawing calls them for
    // every particle of every frame.)
    float GetCurrentSize() const
    {
        // Only a particle that never got a life has TotalLife 0; it is never drawn
        // by a system, and its size stays the birth size rather than 0/0.
        if (TotalLife == 0)
            return Size;
        const float end = Size / 100.0f * Growth;
        const float step = (end - Size) / static_cast<float>(TotalLife);
        return Size + static_cast<float>(GetAge()) * step;
    }
    // The four billboard corners around ParticlePosition for half-side s, given the
    // viewer's right and up vectors, in the order they are drawn (texture (0,0),
    // (1,0), (1,1), (0,1)). The system's batched drawing uses the same arithmetic.
    void GetBillboardCorners(const KvCVec3D &right, const KvCVec3D &up, float s,
                             KvCVec3D corners[4]) const
    {
        corners[0] = ParticlePosition + (right + up) * (-s);
        corners[1] = ParticlePosition + (right - up) * s;
        corners[2] = ParticlePosition + (right + up) * s;
        corners[3] = ParticlePosition + (up - right) * s;
    }
    // The streak's two ends for the current age and size s (before the translation by
    // the first end that drawing applies).
    void GetStreakEnds(float s, KvCVec3D &p0, KvCVec3D &p1) const;
    // The trajectory point of the current age; std::out_of_range when there is none.
    KvCVec3D GetTrajectoryPosition() const
    {
        return Trajectory.at(static_cast<std::size_t>(GetAge()));
    }
    // The colour as drawn at the current age: linear from the birth colour
    // towards the end colour over the life (as the size runs towards its
    // growth), rounded to the nearest whole number, each component then cut
    // to its low byte. A component whose end equals its birth value is that
    // value at every age.
    void GetColourBytes(unsigned char rgba[4]) const
    {
        rgba[0] = static_cast<unsigned char>(ColourAtAge(ColorR, EndColorR) & 0xFF);
        rgba[1] = static_cast<unsigned char>(ColourAtAge(ColorG, EndColorG) & 0xFF);
        rgba[2] = static_cast<unsigned char>(ColourAtAge(ColorB, EndColorB) & 0xFF);
        rgba[3] = static_cast<unsigned char>(ColourAtAge(ColorA, EndColorA) & 0xFF);
    }
    // One component at the current age, from its birth and end values.
    int ColourAtAge(int birth, int end) const
    {
        if (end == birth || TotalLife <= 0)
            return birth;
        const double t = static_cast<double>(GetAge()) / static_cast<double>(TotalLife);
        const double value = static_cast<double>(birth) + (static_cast<double>(end) - birth) * t;
        return static_cast<int>(std::lround(value));
    }

    // Texture coordinates of the billboard corners, in drawing order.
    static constexpr float BillboardTexture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The GL state a billboard is drawn with (the colour aside), for this
    // particle and for the system's batches alike, under a system's blend
    // mode (KvCSystemeParticule::BlendMode; a particle on its own draws additively).
    static void SetBillboardState(int textureId, int blend = 0);
    // The GL state a streak is drawn with (the colour aside).
    static void SetStreakState(int blend = 0);
    // Colour times alpha, for the premultiplied blend mode: the particle's
    // transparency then still fades what it adds.
    static void PremultiplyColour(unsigned char rgba[4]);

    KvCVec3D ParticlePosition;      // emission point; for kind 1 also the current position
    KvCVec3D ParticleVelocity;      // displacement per tick
    KvCVec3D ParticleAcceleration;  // kept for the particle; motion does not use it
    KvCVec3D ParticleGravity;       // pull, in proportion to the square of the age
    float Size;                     // half side (kind 3) or length factor (kind 2) at birth
    float Growth;                   // size at the end of life, in percent of Size
    int RemainingLife;              // ticks still to live
    int TotalLife;                  // ticks given at birth
    int Weight;                     // kept for the particle; motion does not use it
    int ParticleType;               // 1 point, 2 streak, 3 billboard; anything else draws nothing
    int ColorR;                     // colours 0..255; drawing uses the low byte
    int ColorG;
    int ColorB;
    int ColorA;
    int EndColorR;                  // the colour at the end of life; the birth colour unless set
    int EndColorG;
    int EndColorB;
    int EndColorA;
    int TextureId;                  // GL texture of a billboard; -1 none
    KvCTrajectory Trajectory;       // position at each age, 0 to TotalLife - 1

private:
    void DrawPoint();
    void DrawStreak();
    void DrawBillboard();
};
