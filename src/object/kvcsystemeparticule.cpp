// The particle system: parameters, the tick, random particle building and the
// emitter shapes. A tick is split in two: a drawing pass (the only place with
// GL calls) and a simulation pass. Each particle is still drawn at its current
// age before it is aged, and new particles are emitted after the walk.
#include "object/kvcsystemeparticule.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "kvexception.h"
#include "kvguard.h"
#include "kvtypes.h"
#include "manager/kvmanagertexture.h"
#include "math/kvdegreetables.h"
#include "math/kvtaggedtext.h"
#include "object/kvcrandom.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"
#include "object/kvtextureoutline.h"

namespace {

// Particles per batched draw call: big enough to amortise the call, small
// enough that the vertex scratch stays in cache and its size stays constant.
constexpr std::size_t BatchParticles = 1024;

// The emitter's angle rule is the object angles' one: above 359 restarts at
// 0, below 0 gives 359, and the rest of a step is not carried (355 + 10 gives
// 0). The sum is formed wide so that no step overflows.
int WrapEmitAngle(std::int64_t angle)
{
    return static_cast<int>(KvCObject3D::WrapAngle(static_cast<float>(angle)));
}

// Restores the attribute stacks if filling a batch throws halfway.
class AttribScope {
public:
    AttribScope()
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    }
    ~AttribScope()
    {
        glPopClientAttrib();
        glPopAttrib();
    }
    AttribScope(const AttribScope &) = delete;
    AttribScope &operator=(const AttribScope &) = delete;
};

}  // namespace

KvCSystemeParticule::KvCSystemeParticule()
{
    KV_GUARD_BEGIN("KvCSystemeParticule::KvCSystemeParticule()");
    Started = true;
    Paused = false;
    EmissionRate = 10.0f;
    MaxParticule = 100;
    TypeEmmeteur = 1;
    Point1 = KvCVec3D(0.0f, 0.0f, 0.0f);
    Point2 = KvCVec3D(10.0f, 0.0f, 0.0f);
    Rayon = 3.0f;
    EmitAngle = 5;
    VitessAngle = 1;
    ParticleType = 3;
    MaxLifeSpan = 100;
    MinLifeSpan = 10;
    // Every user sets the growth range before the first particle; 100 keeps
    // particles at their birth size until then.
    MaxGrowth = 100.0f;
    MinGrowth = 100.0f;
    MaxSize = 0.3f;
    MinSize = 0.0f;
    MaxWeight = 10;
    MinWeight = 1;
    MaxColorR = 255;
    MinColorR = 0;
    MaxColorG = 255;
    MinColorG = 0;
    MaxColorB = 255;
    MinColorB = 0;
    MaxBlending = 255;
    MinBlending = 200;
    MaxEndColorR = MaxColorR;
    MinEndColorR = MinColorR;
    MaxEndColorG = MaxColorG;
    MinEndColorG = MinColorG;
    MaxEndColorB = MaxColorB;
    MinEndColorB = MinColorB;
    MaxEndBlending = MaxBlending;
    MinEndBlending = MinBlending;
    Blend = BlendAdditive;
    MaxVelocity = KvCVec3D(0.0f, 1.0f, 0.0f);
    MinVelocity = KvCVec3D(0.0f, 1.0f, 0.0f);
    MaxAcceleration = KvCVec3D(0.0f, 0.0f, 0.0f);
    MinAcceleration = KvCVec3D(0.0f, 0.0f, 0.0f);
    MaxGravity = KvCVec3D(0.0f, 0.0f, 0.0f);
    MinGravity = KvCVec3D(0.0f, 0.0f, 0.0f);
    EmitPosition = KvCVec3D(0.0f, 0.0f, 0.0f);
    TextureId = -1;
    Name = "KvCSystemeParticule";
    Type = KvTypeText("KvCSystemeParticule");
    KV_GUARD_END;
}

void KvCSystemeParticule::Draw()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Draw()");
    glPushMatrix();
    glRotatef(AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(AngleZ, 0.0f, 0.0f, 1.0f);
    try {
        DrawParticles();
    } catch (...) {
        glPopMatrix();
        throw;
    }
    glPopMatrix();
    Simulate();
    KV_GUARD_END;
}

void KvCSystemeParticule::Simulate()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Simulate()");
    AgeParticles();
    if (!Paused)
        EmitParticles();
    KV_GUARD_END;
}

void KvCSystemeParticule::DrawParticles()
{
    // Runs of alike particles are drawn in batches that give the same picture
    // and leave the same GL state as drawing each particle on its own; points
    // and kinds that draw nothing go through the particle's own Draw. Each
    // run ends where the batch that fills it meets another kind (or another
    // texture): one pass over the particles.
    if (Blend == BlendAlpha || Blend == BlendPremultiplied) {
        DrawParticlesBackToFront();
        return;
    }
    const std::size_t count = Particles.size();
    std::size_t i = 0;
    while (i < count) {
        const int type = Particles[i].ParticleType;
        if (type == 3) {
            i = DrawBillboardRun(i, nullptr, count);
        } else if (type == 2) {
            i = DrawStreakRun(i, nullptr, count);
        } else {
            Particles[i].Draw();
            ++i;
        }
    }
}

void KvCSystemeParticule::DrawParticlesBackToFront()
{
    // Blending over what is behind depends on the order: the blended kinds
    // are drawn farthest first, by the view depth of their centres this
    // frame (ties in array order, so a frame is drawn the same every time).
    // Points keep the order of the array and come first.
    const std::size_t count = Particles.size();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    auto depth = [&m](const KvCVec3D &v) { return m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]; };
    DepthScratch.clear();
    for (std::size_t i = 0; i < count; ++i) {
        KvCParticule &p = Particles[i];
        const int type = p.ParticleType;
        if (type != 2 && type != 3) {
            p.Draw();
            continue;
        }
        if (!p.IsDrawable())
            continue;
        KvCVec3D centre;
        if (type == 3) {
            centre = p.GetTrajectoryPosition() + p.ParticlePosition;
        } else {
            KvCVec3D p0;
            KvCVec3D p1;
            p.GetStreakEnds(p.GetCurrentSize(), p0, p1);
            centre = p0 + (p0 + p1) * 0.5f;
        }
        // A centre out of any range (a file's huge or broken numbers) has
        // no depth to sort by; it goes first, so the order stays a strict one.
        float z = depth(centre);
        if (std::isnan(z))
            z = -std::numeric_limits<float>::infinity();
        DepthScratch.push_back({z, static_cast<std::uint32_t>(i)});
    }
    // The eye looks down -z: the most negative depth is the farthest.
    std::sort(DepthScratch.begin(), DepthScratch.end(), [](const DepthKey &a, const DepthKey &b) {
        return a.Depth < b.Depth || (a.Depth == b.Depth && a.Index < b.Index);
    });
    OrderScratch.resize(DepthScratch.size());
    for (std::size_t k = 0; k < DepthScratch.size(); ++k)
        OrderScratch[k] = DepthScratch[k].Index;
    const std::uint32_t *order = OrderScratch.data();
    const std::size_t sorted = OrderScratch.size();
    std::size_t k = 0;
    while (k < sorted) {
        if (Particles[order[k]].ParticleType == 3)
            k = DrawBillboardRun(k, order, sorted);
        else
            k = DrawStreakRun(k, order, sorted);
    }
}

std::size_t KvCSystemeParticule::DrawBillboardRun(std::size_t first, const std::uint32_t *order,
                                                  std::size_t count)
{
    // The billboard's right and up vectors are rows of the model-view
    // rotation, which a translation leaves alone: one read serves the run.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const KvCVec3D right(m[0], m[4], m[8]);
    const KvCVec3D up(m[1], m[5], m[9]);

    const KvCParticule *particles = Particles.data();
    auto at = [particles, order](std::size_t k) -> const KvCParticule & {
        return particles[order ? order[k] : k];
    };
    const int texture = at(first).TextureId;
    const bool premultiply = Blend == BlendPremultiplied;
    // Under additive blending a billboard is drawn as its texture's outline
    // when one is known: the same picture from fewer fragments.
    const KvTextureOutline *outline = nullptr;
    if (Blend != BlendAlpha && Blend != BlendPremultiplied)
        outline = KvTextureOutlines::Find(texture);
    if (outline != nullptr && !outline->Pays())
        outline = nullptr;  // (nearly) the whole square: plain quads
    AttribScope scope;
    KvCParticule::SetBillboardState(texture, Blend);
    if (outline != nullptr)
        return DrawOutlinedRun(first, order, count, *outline, right, up);
    QuadScratch.resize(BatchParticles * 4);
    std::size_t i = first;
    bool more = true;
    while (more) {
        QuadVertex *out = QuadScratch.data();
        std::size_t quads = 0;
        for (; quads < BatchParticles; ++i) {
            if (i == count || at(i).ParticleType != 3 || at(i).TextureId != texture) {
                more = false;
                break;
            }
            const KvCParticule &p = at(i);
            if (!p.IsDrawable())
                continue;
            // The path point is worked out here from the particle's own
            // values: nothing outside the particle is read.
            const KvCVec3D t = p.GetTrajectoryPosition();
            KvCVec3D c[4];
            p.GetBillboardCorners(right, up, p.GetCurrentSize(), c);
            unsigned char rgba[4];
            p.GetColourBytes(rgba);
            if (premultiply)
                KvCParticule::PremultiplyColour(rgba);
            for (int k = 0; k < 4; ++k) {
                // Same place as a vertex at c[k] drawn after translating by t.
                const KvCVec3D v = t + c[k];
                out->s = KvCParticule::BillboardTexture[k][0];
                out->t = KvCParticule::BillboardTexture[k][1];
                std::copy(rgba, rgba + 4, out->rgba);
                out->x = v.x;
                out->y = v.y;
                out->z = v.z;
                ++out;
            }
            ++quads;
        }
        if (quads == 0)
            continue;
        glInterleavedArrays(GL_T2F_C4UB_V3F, 0, QuadScratch.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads * 4));
    }
    return i;
}

std::size_t KvCSystemeParticule::DrawOutlinedRun(std::size_t first, const std::uint32_t *order,
                                                 std::size_t count, const KvTextureOutline &outline,
                                                 const KvCVec3D &right, const KvCVec3D &up)
{
    const KvCParticule *particles = Particles.data();
    auto at = [particles, order](std::size_t k) -> const KvCParticule & {
        return particles[order ? order[k] : k];
    };
    const int texture = at(first).TextureId;
    const std::size_t corners = outline.Count;
    // Each outline a fan of triangles from its first corner; the indices are
    // the same for every batch of this outline.
    const std::size_t perSprite = corners >= 3 ? (corners - 2) * 3 : 0;
    OutlineIndices.resize(BatchParticles * perSprite);
    for (std::size_t k = 0, n = 0; k < BatchParticles; ++k) {
        const auto base = static_cast<GLuint>(k * corners);
        for (std::size_t c = 1; c + 1 < corners; ++c) {
            OutlineIndices[n++] = base;
            OutlineIndices[n++] = base + static_cast<GLuint>(c);
            OutlineIndices[n++] = base + static_cast<GLuint>(c + 1);
        }
    }
    // A corner at texture (u, v) lies at right * (2u - 1) + up * (2v - 1)
    // times the half side, as the square's corners do.
    float across[8];
    float upward[8];
    for (std::size_t c = 0; c < corners; ++c) {
        across[c] = 2.0f * outline.Uv[c][0] - 1.0f;
        upward[c] = 2.0f * outline.Uv[c][1] - 1.0f;
    }
    QuadScratch.resize(BatchParticles * 8);
    std::size_t i = first;
    bool more = true;
    while (more) {
        QuadVertex *out = QuadScratch.data();
        std::size_t sprites = 0;
        for (; sprites < BatchParticles; ++i) {
            if (i == count || at(i).ParticleType != 3 || at(i).TextureId != texture) {
                more = false;
                break;
            }
            const KvCParticule &p = at(i);
            if (!p.IsDrawable() || corners < 3)
                continue;
            const KvCVec3D centre = p.GetTrajectoryPosition() + p.ParticlePosition;
            const float s = p.GetCurrentSize();
            const KvCVec3D r = right * s;
            const KvCVec3D u = up * s;
            unsigned char rgba[4];
            p.GetColourBytes(rgba);
            for (std::size_t c = 0; c < corners; ++c) {
                const KvCVec3D v = centre + r * across[c] + u * upward[c];
                out->s = outline.Uv[c][0];
                out->t = outline.Uv[c][1];
                std::copy(rgba, rgba + 4, out->rgba);
                out->x = v.x;
                out->y = v.y;
                out->z = v.z;
                ++out;
            }
            ++sprites;
        }
        if (sprites == 0)
            continue;
        glInterleavedArrays(GL_T2F_C4UB_V3F, 0, QuadScratch.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sprites * perSprite), GL_UNSIGNED_INT,
                       OutlineIndices.data());
    }
    return i;
}

std::size_t KvCSystemeParticule::DrawStreakRun(std::size_t first, const std::uint32_t *order,
                                               std::size_t count)
{
    const KvCParticule *particles = Particles.data();
    auto at = [particles, order](std::size_t k) -> const KvCParticule & {
        return particles[order ? order[k] : k];
    };
    const bool premultiply = Blend == BlendPremultiplied;
    AttribScope scope;
    KvCParticule::SetStreakState(Blend);
    LineScratch.resize(BatchParticles * 2);
    std::size_t i = first;
    bool more = true;
    while (more) {
        LineVertex *out = LineScratch.data();
        std::size_t lines = 0;
        for (; lines < BatchParticles; ++i) {
            if (i == count || at(i).ParticleType != 2) {
                more = false;
                break;
            }
            const KvCParticule &p = at(i);
            if (!p.IsDrawable())
                continue;
            KvCVec3D p0;
            KvCVec3D p1;
            p.GetStreakEnds(p.GetCurrentSize(), p0, p1);
            // A streak is drawn in the frame translated to its first end.
            const KvCVec3D ends[2] = {p0 + p0, p0 + p1};
            unsigned char rgba[4];
            p.GetColourBytes(rgba);
            if (premultiply)
                KvCParticule::PremultiplyColour(rgba);
            for (const KvCVec3D &v : ends) {
                std::copy(rgba, rgba + 4, out->rgba);
                out->x = v.x;
                out->y = v.y;
                out->z = v.z;
                ++out;
            }
            ++lines;
        }
        if (lines == 0)
            continue;
        glInterleavedArrays(GL_C4UB_V3F, 0, LineScratch.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines * 2));
    }
    return i;
}

void KvCSystemeParticule::AgeParticles()
{
    const int steps = (Paused ? 0 : 1) + (Started ? 0 : 1);
    const std::size_t count = Particles.size();
    const std::size_t aged = std::min(Dead.Aged, count);
    std::size_t retired = 0;
    // Those that died in an earlier tick stay dead: nothing ages them again.
    // (A life above 0 takes one or two steps without reaching the smallest int.)
    KvCParticule *particles = Particles.data();
    for (std::size_t i = 0; i < aged; ++i) {
        const int life = particles[i].RemainingLife;
        const int next = life > 0 ? life - steps : life;
        particles[i].RemainingLife = next;
        retired += next <= 0;
    }
    for (std::size_t i = aged; i < count; ++i) {
        KvCParticule &p = Particles[i];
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

void KvCSystemeParticule::Start()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Start()");
    Started = true;
    Paused = false;
    KV_GUARD_END;
}

void KvCSystemeParticule::Restart()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Restart()");
    Particles.clear();
    // Nothing is left to wait for compaction: counting them would make the
    // live count wrap below zero.
    Dead = DeadParticles{};
    const KvCSystemeParticule fresh;
    EmitAngle = fresh.EmitAngle;
    EmitPosition = fresh.EmitPosition;
    KV_GUARD_END;
}

void KvCSystemeParticule::Pause()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Pause()");
    Paused = true;
    KV_GUARD_END;
}

void KvCSystemeParticule::Stop()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Stop()");
    Paused = true;
    Started = false;
    KV_GUARD_END;
}

void KvCSystemeParticule::SetParticuleSystemeName(const char *name)
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::SetParticuleSystemeName(const char *name)");
    if (name == nullptr)
        throw KvCExpNullPointer();
    SystemName = name;
    KV_GUARD_END;
}

void KvCSystemeParticule::SetParticuleType(int type)
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::SetParticuleType(int type)");
    ParticleType = type;
    if (type > 3)
        ParticleType = 1;
    KV_GUARD_END;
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
    KvCRandom random;
    const KvCVec3D &p = Position;
    switch (TypeEmmeteur) {
    case 1:
        EmitPosition = p + Point1;
        break;
    case 2:
    case 3:
    case 4: {
        // Line, rectangle and cube are one box: it flattens by itself when the
        // points share coordinates.
        const float z = random.RandomFloat(Point1.z, Point2.z);
        const float y = random.RandomFloat(Point1.y, Point2.y);
        const float x = random.RandomFloat(Point1.x, Point2.x);
        EmitPosition = p + KvCVec3D(x, y, z);
        break;
    }
    case 5: {
        EmitAngle = static_cast<int>(random.RandomInt(0, 359));
        const int a = EmitAngle;
        EmitPosition = p + KvCVec3D(static_cast<float>(Rayon * Korvane::KvCosTable[a]), 0.0f,
                                    static_cast<float>(Rayon * Korvane::KvSinTable[a]));
        break;
    }
    case 6: {
        EmitAngle = WrapEmitAngle(static_cast<std::int64_t>(EmitAngle) + VitessAngle);
        const int a = EmitAngle;
        EmitPosition = p + KvCVec3D(static_cast<float>(Rayon * Korvane::KvCosTable[a]), 0.0f,
                                    static_cast<float>(Rayon * Korvane::KvSinTable[a]));
        break;
    }
    case 7: {
        // The disc turns one degree per particle, whatever VitessAngle says.
        EmitAngle = WrapEmitAngle(static_cast<std::int64_t>(EmitAngle) + 1);
        const float r = random.RandomFloat(0.0f, Rayon);
        const int a = EmitAngle;
        EmitPosition = p + KvCVec3D(static_cast<float>(Rayon * Korvane::KvCosTable[a]), 0.0f,
                                    static_cast<float>(r * Korvane::KvSinTable[a]));
        break;
    }
    default:
        // Unknown shapes leave the birth point where the last particle was born.
        break;
    }
    KV_GUARD_END;
}

void KvCSystemeParticule::SetParticuleTexture(std::string Name)
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::SetParticuleTexture(std::string Name)");
    KvManagerTexture &manager =
        TextureManager != nullptr ? *TextureManager : *KvManagerTexture::Instance();
    // Loads only when the name is new; a failure shows as -1 below.
    manager.Load(Name);
    TextureName = Name;
    TextureId = manager.GetTextureId(TextureName);
    KV_GUARD_END;
}

bool KvCSystemeParticule::Load(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvCSystemeParticule::Load(std::string FileName)");
    const std::string name = ExtractString(FileName, "/Data/ParticuleSystem/", ".part");
    // Everything is read and parsed before anything is stored, so a file
    // that cannot be used leaves the system as it was, name included.
    const KvParticuleFileValues values = LoadParticuleSystemValues(FileName);
    SetName(name);
    ApplyParticuleSystem(values, *this);
    if (ParticleType == 3)
        SetParticuleTexture(values.Texture);
    return true;
    KV_GUARD_END;
}
