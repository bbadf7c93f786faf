// The particle system's simulation: the points' motion, ageing, dropping
// the dead, emission, building a particle from the parameter ranges and the
// birth point of each. No OpenGL here: a tick's drawing is the renderer's
// (kvparticlerenderer.h), and the system's Draw runs the two in turn.
#include "object/kvcsystemeparticule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kvguard.h"
#include "object/kvcrandom.h"
#include "object/kvparticulebudget.h"

void KvCSystemeParticule::Simulate()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Simulate()");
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
    std::size_t retired = 0;
    // A point moves by its velocity once per tick while it has something to
    // draw, paused or not: it used to move as it was drawn, and the picture
    // stays that one (the renderer draws it at P + (P + V)).
    const auto move = [](KvCParticule &p) {
        if (p.ParticleType == static_cast<int>(KvParticleKind::Point) && p.IsDrawable())
            p.ParticlePosition = p.ParticlePosition + p.ParticleVelocity;
    };
    // Those that died in an earlier tick stay dead: nothing ages them again.
    // (A life above 0 takes one or two steps without reaching the smallest int.)
    KvCParticule *particles = Particles.data();
    for (std::size_t i = 0; i < aged; ++i) {
        move(particles[i]);
        const int life = particles[i].RemainingLife;
        const int next = life > 0 ? life - steps : life;
        particles[i].RemainingLife = next;
        retired += next <= 0;
    }
    for (std::size_t i = aged; i < count; ++i) {
        KvCParticule &p = Particles[i];
        move(p);
        for (int s = 0; s < steps; ++s)
            p.DecreaseLife();
        retired += p.GetLife() <= 0;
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
    std::size_t kept = 0;
    while (kept < aged && Particles[kept].GetLife() > 0)
        ++kept;
    for (std::size_t i = kept; i < count; ++i) {
        if (i < aged && Particles[i].GetLife() <= 0)
            continue;
        Particles[kept] = std::move(Particles[i]);
        ++kept;
    }
    const std::size_t dropped = count - kept;
    Particles.erase(Particles.begin() + static_cast<std::ptrdiff_t>(kept), Particles.end());
    Dead.Aged = aged - dropped;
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
    // A copy of a default particle is a default particle, made without
    // building the type texts of its three classes again; it is built where
    // it will stay, at the end of the array, and taken back if anything throws.
    static const KvCParticule defaultParticle;
    Particles.push_back(defaultParticle);
    try {
        BuildParticle(Particles.back());
    } catch (...) {
        Particles.pop_back();
        throw;
    }
    KV_GUARD_END;
}

void KvCSystemeParticule::BuildParticle(KvCParticule &particle)
{
    KvCRandom random;
    particle.SetTextureId(TextureId);
    particle.SetParticuleType(ParticleType);
    particle.SetPosition(EmitPosition);
    // The order of the draws decides which generator output lands where:
    // keep it, or seeded effects change.
    particle.SetLife(static_cast<int>(random.RandomInt(MinLifeSpan, MaxLifeSpan)));
    particle.SetWeight(static_cast<int>(random.RandomInt(MinWeight, MaxWeight)));
    particle.SetColorB(static_cast<int>(random.RandomInt(MinColorB, MaxColorB)));
    particle.SetColorG(static_cast<int>(random.RandomInt(MinColorG, MaxColorG)));
    particle.SetColorR(static_cast<int>(random.RandomInt(MinColorR, MaxColorR)));
    particle.SetColorA(static_cast<int>(random.RandomInt(MinBlending, MaxBlending)));
    particle.SetSize(random.RandomFloat(MinSize, MaxSize));
    particle.SetGrowth(random.RandomFloat(MinGrowth, MaxGrowth));
    KvCVec3D v;
    v.x = random.RandomFloat(MaxVelocity.x, MinVelocity.x);
    v.y = random.RandomFloat(MaxVelocity.y, MinVelocity.y);
    v.z = random.RandomFloat(MaxVelocity.z, MinVelocity.z);
    particle.SetVelocity(v);
    v.x = random.RandomFloat(MaxAcceleration.x, MinAcceleration.x);
    v.y = random.RandomFloat(MaxAcceleration.y, MinAcceleration.y);
    v.z = random.RandomFloat(MaxAcceleration.z, MinAcceleration.z);
    particle.SetAcceleration(v);
    v.x = random.RandomFloat(MaxGravity.x, MinGravity.x);
    v.y = random.RandomFloat(MaxGravity.y, MinGravity.y);
    v.z = random.RandomFloat(MaxGravity.z, MinGravity.z);
    particle.SetGravity(v);
    // The end colour comes after every draw above, and only for a channel
    // whose end range differs from its birth range: effects that never
    // touched the end ranges draw exactly the numbers they always drew.
    auto end = [&random](int birth, int minBirth, int maxBirth, int minEnd, int maxEnd) {
        if (minEnd == minBirth && maxEnd == maxBirth)
            return birth;
        return static_cast<int>(random.RandomInt(minEnd, maxEnd));
    };
    const int endB = end(particle.ColorB, MinColorB, MaxColorB, MinEndColorB, MaxEndColorB);
    const int endG = end(particle.ColorG, MinColorG, MaxColorG, MinEndColorG, MaxEndColorG);
    const int endR = end(particle.ColorR, MinColorR, MaxColorR, MinEndColorR, MaxEndColorR);
    const int endA = end(particle.ColorA, MinBlending, MaxBlending, MinEndBlending, MaxEndBlending);
    particle.SetEndColour(endR, endG, endB, endA);
    particle.PrecalculeParticuleTrajectory(0, particle.GetLife());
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
