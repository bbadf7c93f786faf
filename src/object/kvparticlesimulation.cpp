// The particle system's simulation: the points' motion, ageing, dropping
// the dead, emission, building a particle from the parameter ranges and the
// birth point of each. No OpenGL here: a tick's drawing is the renderer's
// (kvparticlerenderer.h), and the system's Draw runs the two in turn.
#include "object/kvcsystemeparticule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kvguard.h"
#include "object/kvcrandom.h"
#include "object/kvparticulebudget.h"

void KvCSystemeParticule::Simulate()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Simulate()");
    if (!ParticleValues.empty())
        std::vector<KvCParticule>().swap(ParticleValues);
    AgeParticles();
    if (!Paused)
        EmitParticles();
    KV_GUARD_END;
}

void KvCSystemeParticule::AgeParticles()
{
    const int steps = (Paused ? 0 : 1) + (Started ? 0 : 1);
    const std::size_t count = Particles.size();
    const std::size_t aged = std::min(Dead.Aged, count);
    // A point moves by its velocity once per tick while it has something to
    // draw, paused or not: it used to move as it was drawn, and the picture
    // stays that one (the renderer draws it at P + (P + V)). Only the points
    // are looked at, and only when there are any.
    if (Particles.MayHoldPoints) {
        const std::int32_t *type = Particles.Type.data();
        for (std::size_t i = 0; i < count; ++i)
            if (type[i] == static_cast<int>(KvParticleKind::Point) && Particles.IsDrawable(i))
                Particles.Position[i] = Particles.Position[i] + Particles.Velocity[i];
    }
    // Those that died in an earlier tick stay dead: nothing ages them again.
    // A life above 0 takes one or two steps without reaching the smallest
    // int; one that never lived is held there rather than wrapping. The loop
    // reads and writes one array of ints, nothing else.
    std::int32_t *life = Particles.Life.data();
    std::size_t retired = 0;
    for (std::size_t i = 0; i < aged; ++i) {
        const std::int32_t l = life[i];
        const std::int32_t next = l > 0 ? l - steps : l;
        life[i] = next;
        retired += next <= 0;
    }
    for (std::size_t i = aged; i < count; ++i) {
        std::int32_t l = life[i];
        for (int s = 0; s < steps; ++s)
            if (l > INT32_MIN)
                --l;
        life[i] = l;
        retired += l <= 0;
    }
    Dead.Aged = count;
    Dead.Retired = retired;
    // The dead are dropped in one stable pass once they are an eighth of the
    // array: each survivor then moves once per many deaths, not once per tick.
    if (retired > count / 8)
        DropRetired();
}

void KvCSystemeParticule::DropRetired() const
{
    if (Dead.Retired == 0)
        return;
    const std::size_t count = Particles.size();
    const std::size_t aged = std::min(Dead.Aged, count);
    const std::int32_t *life = Particles.Life.data();
    // The dead are those the last ageing walked and found spent; particles
    // appended since stay, whatever their life. (Keeping moves particles
    // only towards the front, so each life is read before it is moved over.)
    const std::size_t kept =
        Particles.KeepIf([aged, life](std::size_t i) { return i >= aged || life[i] > 0; });
    Dead.Aged = aged - (count - kept);
    Dead.Retired = 0;
}

std::size_t KvCSystemeParticule::ParticleRoom() const
{
    const std::uint64_t most =
        ParticuleMostAlive(EmissionRate, MaxParticule, MinLifeSpan, MaxLifeSpan);
    // Room for the dead that may wait in the array: up to an eighth of it.
    return static_cast<std::size_t>(most + most / 7 + 1);
}

void KvCSystemeParticule::EmitParticles()
{
    // The count and the limit compare as unsigned: a negative limit sets none.
    const std::uint32_t limit = static_cast<std::uint32_t>(MaxParticule);
    const std::uint32_t alive = static_cast<std::uint32_t>(GetParticleCount());
    if (!(EmissionRate > 0.0f) || alive >= limit)
        return;
    // Room for this tick's particles first: the places of the dead, and only
    // then a larger array (both move every particle once), at most once per
    // tick, and never past what the effect can hold: the spare room of a
    // plain doubling would be memory that no particle ever uses.
    const double wanted = std::ceil(static_cast<double>(EmissionRate));  // 2.5 emits 3
    const std::uint64_t births = wanted >= static_cast<double>(limit - alive)
                                     ? limit - alive
                                     : static_cast<std::uint64_t>(wanted);
    std::size_t need = Particles.size() + static_cast<std::size_t>(births);
    if (need > Particles.capacity() && Dead.Retired > 0) {
        DropRetired();
        need = Particles.size() + static_cast<std::size_t>(births);
    }
    if (need > Particles.capacity()) {
        // Doubling, but once the array holds a quarter of the room the effect
        // can fill, straight to that room: growing copies every particle into
        // the new array while the old one is still there, and doing it from
        // a quarter keeps that moment below the effect's own size. (Places
        // not yet filled cost address space only, not memory.)
        const std::size_t room = ParticleRoom();
        const std::size_t capacity = Particles.capacity();
        std::size_t target = std::max(need, 2 * capacity);
        if (need <= room && capacity >= room / 4)
            target = room;
        Particles.reserve(target);
    }
    for (std::int64_t n = 0; static_cast<float>(n) < EmissionRate; ++n) {
        if (static_cast<std::uint32_t>(GetParticleCount()) >= limit)
            break;
        CalculateEmitPosition();
        CreateNewParticle();
    }
}

void KvCSystemeParticule::CreateNewParticle()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::CreateNewParticle()");
    BuildParticle();
    KV_GUARD_END;
}

void KvCSystemeParticule::BuildParticle()
{
    KvCRandom random;
    // As KvCParticule::SetParticuleType keeps it: above 3 a point.
    const int type = ParticleType > 3 ? static_cast<int>(KvParticleKind::Point) : ParticleType;
    // The order of the draws decides which generator output lands where:
    // keep it, or seeded effects change.
    const int life = static_cast<int>(random.RandomInt(MinLifeSpan, MaxLifeSpan));
    const int weight = static_cast<int>(random.RandomInt(MinWeight, MaxWeight));
    const int b = static_cast<int>(random.RandomInt(MinColorB, MaxColorB));
    const int g = static_cast<int>(random.RandomInt(MinColorG, MaxColorG));
    const int r = static_cast<int>(random.RandomInt(MinColorR, MaxColorR));
    const int a = static_cast<int>(random.RandomInt(MinBlending, MaxBlending));
    const float size = random.RandomFloat(MinSize, MaxSize);
    const float growth = random.RandomFloat(MinGrowth, MaxGrowth);
    KvCVec3D velocity;
    velocity.x = random.RandomFloat(MaxVelocity.x, MinVelocity.x);
    velocity.y = random.RandomFloat(MaxVelocity.y, MinVelocity.y);
    velocity.z = random.RandomFloat(MaxVelocity.z, MinVelocity.z);
    KvCVec3D acceleration;
    acceleration.x = random.RandomFloat(MaxAcceleration.x, MinAcceleration.x);
    acceleration.y = random.RandomFloat(MaxAcceleration.y, MinAcceleration.y);
    acceleration.z = random.RandomFloat(MaxAcceleration.z, MinAcceleration.z);
    KvCVec3D gravity;
    gravity.x = random.RandomFloat(MaxGravity.x, MinGravity.x);
    gravity.y = random.RandomFloat(MaxGravity.y, MinGravity.y);
    gravity.z = random.RandomFloat(MaxGravity.z, MinGravity.z);
    // The end colour comes after every draw above, and only for a channel
    // whose end range differs from its birth range: effects that never
    // touched the end ranges draw exactly the numbers they always drew.
    auto end = [&random](int birth, int minBirth, int maxBirth, int minEnd, int maxEnd) {
        if (minEnd == minBirth && maxEnd == maxBirth)
            return birth;
        return static_cast<int>(random.RandomInt(minEnd, maxEnd));
    };
    const int endB = end(b, MinColorB, MaxColorB, MinEndColorB, MaxEndColorB);
    const int endG = end(g, MinColorG, MaxColorG, MinEndColorG, MaxEndColorG);
    const int endR = end(r, MinColorR, MaxColorR, MinEndColorR, MaxEndColorR);
    const int endA = end(a, MinBlending, MaxBlending, MinEndBlending, MaxEndBlending);
    const auto byte = KvCParticule::Byte;
    // Appended last, so a throw above leaves the arrays as they were (the
    // over-life draws below throw nothing).
    KvParticleStore &p = Particles;
    p.Life.push_back(life);
    p.Total.push_back(life);
    p.Position.push_back(EmitPosition);
    p.Velocity.push_back(velocity);
    p.Gravity.push_back(gravity);
    p.Size.push_back(size);
    p.Growth.push_back(growth);
    p.Colours.push_back({{byte(r), byte(g), byte(b), byte(a)}, {byte(endR), byte(endG), byte(endB), byte(endA)}});
    p.Type.push_back(type);
    p.Texture.push_back(TextureId);
    p.Weight.push_back(weight);
    p.Acceleration.push_back(acceleration);
    p.MayHoldPoints = p.MayHoldPoints || type == static_cast<int>(KvParticleKind::Point);
    BuildOverLife(random);
}

void KvCSystemeParticule::BuildOverLife(KvCRandom &random)
{
    // A turn range may be a whole circle or more, wider than RandomFloat
    // reaches (32.767 above its low end): a fraction of the range instead.
    const auto within = [&random](float low, float high) {
        if (low == high)
            return low;
        const float fraction = static_cast<float>(random.RandomInt(0, 32767)) / 32767.0f;
        return low + (high - low) * fraction;
    };
    const int start = MinFlipStart == MaxFlipStart
                          ? MinFlipStart
                          : static_cast<int>(random.RandomInt(MinFlipStart, MaxFlipStart));
    const float rotation = within(MinRotation, MaxRotation);
    const float spin = within(MinSpin, MaxSpin);
    Particles.FlipStart.push_back(start);
    Particles.Rotation.push_back(rotation);
    Particles.Spin.push_back(spin);
}

void KvCSystemeParticule::CalculateEmitPosition()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::CalculateEmitPosition()");
    // Made first whatever the shape: the first KvCRandom of a process seeds it.
    KvCRandom random;
    // No shape: the birth point stays where the last particle was born.
    if (const KvEmitterShape *shape = GetEmitterShape())
        EmitPosition = shape->NextBirth(GetEmitterSettings(), Position, EmitAngle, random);
    KV_GUARD_END;
}
