// KvCParticule: one particle of a particle system. Born with random
// properties and a path fixed at birth, it is drawn once per tick (a point, a
// streak or a textured billboard) until its life in ticks runs out.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include "math/kvcvec3d.h"
#include "object/kvcobject3d.h"
#include "object/kvctrajectory.h"
#include "object/kvparticlemath.h"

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
    void SetColorR(int c) { EndColorR = Byte(ColorR = c); }
    void SetColorG(int c) { EndColorG = Byte(ColorG = c); }
    void SetColorB(int c) { EndColorB = Byte(ColorB = c); }
    void SetColorA(int c) { EndColorA = Byte(ColorA = c); }
    // The colour and transparency the particle runs to by the end of its
    // life, each kept as the byte that would be drawn.
    void SetEndColour(int r, int g, int b, int a)
    {
        EndColorR = Byte(r);
        EndColorG = Byte(g);
        EndColorB = Byte(b);
        EndColorA = Byte(a);
    }
    static unsigned char Byte(int c) { return static_cast<unsigned char>(c & 0xFF); }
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
    // Half the side of the billboard (and the streak's length factor) at the current age
    // (KvParticleMath, which the system's drawing shares).
    float GetCurrentSize() const
    {
        if (Look)
            return KvParticleMath::LookSize(Size, Growth, TotalLife, GetAge(), *Look);
        return KvParticleMath::CurrentSize(Size, Growth, TotalLife, GetAge());
    }
    // The square's turn in degrees and its flipbook frame at the current age.
    float GetTurn() const { return KvParticleMath::TurnAtAge(Rotation, Spin, GetAge()); }
    int GetFrame() const { return Look ? KvParticleMath::FlipFrame(*Look, FlipStart, TotalLife, GetAge()) : 0; }
    // The four billboard corners around ParticlePosition for half-side s, given the
    // viewer's right and up vectors, in the order they are drawn (texture (0,0),
    // (1,0), (1,1), (0,1)).
    void GetBillboardCorners(const KvCVec3D &right, const KvCVec3D &up, float s,
                             KvCVec3D corners[4]) const
    {
        KvParticleMath::BillboardCorners(ParticlePosition, right, up, s, corners);
    }
    // The streak's two ends for the current age and size s (before the translation by
    // the first end that drawing applies).
    void GetStreakEnds(float s, KvCVec3D &p0, KvCVec3D &p1) const
    {
        KvParticleMath::StreakEnds(ParticlePosition, ParticleVelocity, ParticleGravity, GetAge(), s, p0, p1);
    }
    // Where the particle is drawn at its current age, in its system's frame:
    // the point, the middle of the streak, the centre of the square. Kinds 1
    // and 2 give their vertices in a frame already translated to the
    // particle, and a square sits at its path point plus its birth point, so
    // each lies at twice its own place; saved effects look the way they do
    // because of it. The system's drawing sorts by this centre and the
    // editor frames it: both ask here.
    KvCVec3D GetDrawnCentre() const;
    // How far the drawing reaches from that centre: half the streak, the
    // corners of the square.
    float GetDrawnReach() const;
    // The trajectory point of the current age; std::out_of_range when there is none.
    KvCVec3D GetTrajectoryPosition() const
    {
        return Trajectory.at(static_cast<std::size_t>(GetAge()));
    }
    // The colour as drawn at the current age: each birth component cut to
    // its low byte, then linear from there towards the end byte over the
    // life (as the size runs towards its growth), rounded to the nearest
    // whole number. A component whose end equals its birth byte is that byte
    // at every age.
    void GetColourBytes(unsigned char rgba[4]) const
    {
        if (Look && Look->HasCurves()) {
            const unsigned char birth[4] = {Byte(ColorR), Byte(ColorG), Byte(ColorB), Byte(ColorA)};
            const unsigned char end[4] = {EndColorR, EndColorG, EndColorB, EndColorA};
            KvParticleMath::LookColour(birth, end, TotalLife, GetAge(), *Look, rgba);
            return;
        }
        rgba[0] = ColourAtAge(Byte(ColorR), EndColorR);
        rgba[1] = ColourAtAge(Byte(ColorG), EndColorG);
        rgba[2] = ColourAtAge(Byte(ColorB), EndColorB);
        rgba[3] = ColourAtAge(Byte(ColorA), EndColorA);
    }
    // One component at the current age, from its birth and end bytes.
    unsigned char ColourAtAge(unsigned char birth, unsigned char end) const
    {
        return KvParticleMath::ColourAtAge(birth, end, TotalLife, GetAge());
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
    // The colour at the end of life, as drawn bytes; the birth colour unless
    // set. (Bytes: they sit in what was padding, so a particle costs no more.)
    unsigned char EndColorR;
    unsigned char EndColorG;
    unsigned char EndColorB;
    unsigned char EndColorA;
    int TextureId;                  // GL texture of a billboard; -1 none
    KvCTrajectory Trajectory;       // position at each age, 0 to TotalLife - 1
    float Rotation = 0.0f;          // the square's turn at birth, degrees counter-clockwise
    float Spin = 0.0f;              // degrees it turns each tick
    std::int32_t FlipStart = 0;     // its first flipbook frame
    // What its system's particles share over their lives (flipbook grid,
    // curves); none: the whole texture and the birth-to-end lines.
    std::shared_ptr<const KvParticleLook> Look;

private:
    void DrawPoint();
    void DrawStreak();
    void DrawBillboard();
};
