// A particle system's particles in dense arrays: appending a particle's
// values and building one back as a KvCParticule.
#include "object/kvparticlestore.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "object/kvcparticule.h"

namespace {

// The same bits (a path from a broken, not-a-number place is still its own).
bool Same(const KvCVec3D &a, const KvCVec3D &b)
{
    // Comparing bytes rather than with == also counts +0 and -0 as different places.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void KvParticleStore::reserve(std::size_t n)
{
    // Every array reserves the same n, so their capacities grow together.
    ForEachArray([n](auto &a) { a.reserve(n); });
}

void KvParticleStore::clear()
{
    ForEachArray([](auto &a) { a.clear(); });
    // MayHoldPoints is only ever switched on when a particle is added, so it is reset here;
    // otherwise the ageing pass would keep walking the points of an emptied store.
    MayHoldPoints = false;
}

void KvParticleStore::Append(const KvCParticule &p)
{
    // The path is worked out from the birth values when drawn: a particle
    // whose path says something else cannot be held.
    const KvCTrajectory::Piece &piece = p.Trajectory.FirstPiece();
    // A lifeless particle must hold no path. A living one must hold one piece per tick of its
    // total life, the first starting at 0 with its birth position, velocity and gravity: a life of
    // 5 needs 5 pieces.
    const bool formula = p.TotalLife <= 0
                             ? p.Trajectory.empty()
                             : p.Trajectory.size() == static_cast<std::size_t>(p.TotalLife) && piece.Start == 0 &&
                                   Same(piece.Position, p.ParticlePosition) && Same(piece.Velocity, p.ParticleVelocity) &&
                                   Same(piece.Gravity, p.ParticleGravity);
    // Only billboards are refused, before anything is pushed, so the arrays keep one length. Other
    // kinds are appended even when the check fails.
    if (!formula && p.ParticleType == static_cast<int>(KvParticleKind::Billboard))
        throw std::invalid_argument("KvParticleStore: the particle's path is not its birth values'");
    // Life is the remaining life, which ageing counts down; Total keeps the full life, which
    // Particle uses to rebuild the path.
    Life.push_back(p.RemainingLife);
    Total.push_back(p.TotalLife);
    Position.push_back(p.ParticlePosition);
    Velocity.push_back(p.ParticleVelocity);
    Gravity.push_back(p.ParticleGravity);
    Size.push_back(p.Size);
    Growth.push_back(p.Growth);
    // Birth colours pass through Byte; end colours are stored as the particle holds them.
    Colours.push_back({{KvCParticule::Byte(p.ColorR), KvCParticule::Byte(p.ColorG), KvCParticule::Byte(p.ColorB),
                        KvCParticule::Byte(p.ColorA)},
                       {p.EndColorR, p.EndColorG, p.EndColorB, p.EndColorA}});
    Type.push_back(p.ParticleType);
    Texture.push_back(p.TextureId);
    Weight.push_back(p.Weight);
    Acceleration.push_back(p.ParticleAcceleration);
    Rotation.push_back(p.Rotation);
    Spin.push_back(p.Spin);
    FlipStart.push_back(p.FlipStart);
    MayHoldPoints = MayHoldPoints || p.ParticleType == static_cast<int>(KvParticleKind::Point);
}

KvCParticule KvParticleStore::Particle(std::size_t i) const
{
    // A copy of a default particle is one, made without building the type
    // texts of its three classes again.
    static const KvCParticule defaultParticle;
    KvCParticule p(defaultParticle);
    p.ParticlePosition = Position[i];
    p.ParticleVelocity = Velocity[i];
    p.ParticleAcceleration = Acceleration[i];
    p.ParticleGravity = Gravity[i];
    p.Size = Size[i];
    p.Growth = Growth[i];
    p.TotalLife = Total[i];
    p.RemainingLife = Life[i];
    p.Weight = Weight[i];
    p.ParticleType = Type[i];
    const KvParticleColours &c = Colours[i];
    p.ColorR = c.Birth[0];
    p.ColorG = c.Birth[1];
    p.ColorB = c.Birth[2];
    p.ColorA = c.Birth[3];
    p.SetEndColour(c.End[0], c.End[1], c.End[2], c.End[3]);
    p.TextureId = Texture[i];
    p.Rotation = Rotation[i];
    p.Spin = Spin[i];
    p.FlipStart = FlipStart[i];
    // The store's look is copied into the particle only when it has a flipbook or curves.
    if (Look.HasFlipbook() || Look.HasCurves())
        p.Look = std::make_shared<const KvParticleLook>(Look);
    // The path is rebuilt from the birth values over the whole life, as Append demands of
    // billboards.
    p.PrecalculeParticuleTrajectory(0, Total[i]);
    return p;
}

KvCVec3D KvParticleStore::DrawnCentre(std::size_t i) const
{
    switch (Kind(i)) {
    case KvParticleKind::Point:
        // A point is placed between P and P + V, where the renderer draws it.
        return KvParticleMath::DrawnPlace(Position[i], Position[i] + Velocity[i]);
    case KvParticleKind::Streak: {
        KvCVec3D p0;
        KvCVec3D p1;
        StreakEnds(i, CurrentSize(i), p0, p1);
        return KvParticleMath::DrawnPlace(p0, (p0 + p1) * 0.5f);
    }
    case KvParticleKind::Billboard:
        // KvParticleKind::None falls through to the plain position.
        return KvParticleMath::DrawnPlace(Position[i], PathPoint(i));
    case KvParticleKind::None:
        break;
    }
    return Position[i];
}

float KvParticleStore::DrawnReach(std::size_t i) const
{
    switch (Kind(i)) {
    case KvParticleKind::Streak: {
        KvCVec3D p0;
        KvCVec3D p1;
        StreakEnds(i, CurrentSize(i), p0, p1);
        return 0.5f * (p1 - p0).GetLength();
    }
    case KvParticleKind::Billboard:
        // fabs keeps a negative size from giving a negative reach: a size of -2 reaches about
        // 2.83.
        return std::fabs(CurrentSize(i)) * static_cast<float>(M_SQRT2);
    case KvParticleKind::Point:
    case KvParticleKind::None:
        break;
    }
    return 0.0f;
}
