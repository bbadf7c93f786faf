// The particle system: its parameters, the tick that runs drawing and
// simulation in turn, the emitter's questions, textures by name and the
// file reader. The simulation itself is in kvparticlesimulation.cpp, the
// drawing in kvparticlerenderer.cpp.
#include "object/kvcsystemeparticule.h"

#include "kvexception.h"
#include "kvguard.h"
#include "kvtypes.h"
#include "manager/kvmanagertexture.h"
#include "math/kvtaggedtext.h"
#include "object/kvparticlerenderer.h"
#include "object/kvparticulefile.h"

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
    Blend = static_cast<int>(KvBlendMode::Additive);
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
    Render();
    Simulate();
    KV_GUARD_END;
}

void KvCSystemeParticule::Render()
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Render()");
    // A prewarm due after a (re)start is run before the frame shows it.
    BeginTime();
    // Each particle is drawn at its current age before the simulation ages
    // it; the particles emitted in this tick are first drawn in the next.
    // The renderer keeps only scratch space, shared by the systems drawn on
    // one thread (the thread of the current GL context).
    thread_local KvParticleRenderer renderer;
    KvParticleFrame frame;
    frame.Particles = &Particles;
    frame.AngleX = AngleX;
    frame.AngleY = AngleY;
    frame.AngleZ = AngleZ;
    frame.Offset = GetDrawingOffset();
    frame.Blend = GetBlendMode();
    renderer.Draw(frame);
    KV_GUARD_END;
}

const std::vector<KvCParticule> &KvCSystemeParticule::GetParticles() const
{
    DropRetired();
    ParticleValues.clear();
    ParticleValues.reserve(Particles.size());
    for (std::size_t i = 0; i < Particles.size(); ++i)
        ParticleValues.push_back(Particles.Particle(i));
    return ParticleValues;
}

KvCVec3D KvCSystemeParticule::GetDrawingOffset() const
{
    // Birth points hold Position once and drawing doubles them; taking it
    // away once leaves the effect placed at Position exactly once.
    return KvCVec3D(0.0f, 0.0f, 0.0f) - Position;
}

KvCVec3D KvCSystemeParticule::GetDrawnPlace(const KvCVec3D &drawnCentre) const
{
    return drawnCentre + GetDrawingOffset();
}

KvEmitterOutline KvCSystemeParticule::GetEmitterOutline() const
{
    KvEmitterOutline outline;
    if (const KvEmitterShape *shape = GetEmitterShape())
        shape->Outline(GetEmitterSettings(), Position, EmitAngle, outline);
    // The shape's birth points are shown where particles born there appear;
    // the map is affine, so lines stay lines and the circle a circle.
    for (KvCVec3D &v : outline.Loop)
        v = GetDrawnPlace(KvParticleMath::DrawnBirthPlace(v));
    for (KvCVec3D &v : outline.Segments)
        v = GetDrawnPlace(KvParticleMath::DrawnBirthPlace(v));
    return outline;
}

KvEmitterBounds KvCSystemeParticule::GetEmitterBounds() const
{
    KvEmitterBounds birth{Position + Point1, 0.0f};
    // No shape: births stay where the last was; the point is the best guess.
    if (const KvEmitterShape *shape = GetEmitterShape())
        birth = shape->Bounds(GetEmitterSettings(), Position);
    const KvCVec3D centre = GetDrawnPlace(KvParticleMath::DrawnBirthPlace(birth.Centre));
    const KvCVec3D rim = GetDrawnPlace(KvParticleMath::DrawnBirthPlace(birth.Centre + KvCVec3D(birth.Radius, 0, 0)));
    return {centre, (rim - centre).GetLength()};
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
    std::vector<KvCParticule>().swap(ParticleValues);
    // Nothing is left to wait for compaction: counting them would make the
    // live count wrap below zero.
    Dead = DeadParticles{};
    const KvCSystemeParticule fresh;
    EmitAngle = fresh.EmitAngle;
    EmitPosition = fresh.EmitPosition;
    RestartTime();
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
