// KvCSystemeParticule: a particle emitter with the particles it has emitted.
// It holds an effect's parameters (a Min/Max range per random property, the
// emission rate and limit, the emitter shape) and advances the effect by one
// tick per Draw: draw every particle, then simulate (move the points, age,
// drop the dead, emit new ones). Nothing reads a clock; one Draw is one tick.
//
// The simulation (kvparticlesimulation.cpp, with the emitter shapes of
// kvemittershape.h) holds no OpenGL; drawing is KvParticleRenderer's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/kvcvec3d.h"
#include "object/kvcobject3d.h"
#include "object/kvcparticule.h"
#include "object/kvemittershape.h"
#include "object/kvparticlekinds.h"
#include "object/kvparticlestore.h"
#include "object/kvparticletime.h"

class KvCRandom;
class KvEffectDescription;
class KvManagerTexture;

class KvCSystemeParticule : public KvCObject3D {
public:
    KvCSystemeParticule();
    ~KvCSystemeParticule() override = default;

    KvCSystemeParticule(const KvCSystemeParticule &) = default;
    KvCSystemeParticule &operator=(const KvCSystemeParticule &) = default;
    KvCSystemeParticule(KvCSystemeParticule &&) noexcept = default;
    KvCSystemeParticule &operator=(KvCSystemeParticule &&) noexcept = default;

    // One tick: draws every particle under the system's rotation, then
    // simulates (Simulate).
    void Draw() override;
    // The drawing half of a tick alone: the particles as they stand, no
    // tick run (a host that runs ticks on a clock of its own draws frames
    // with it and ticks with Simulate).
    void Render();

    // The simulation half of a tick, without drawing: the points move by
    // their velocity (even while paused, as they always have), then the
    // particles age, the dead go and, unless paused, new ones are emitted.
    void Simulate();

    // Running: particles age and new ones are emitted.
    void Start();
    // Paused: particles are drawn but neither age nor are emitted.
    void Pause();
    // Stopped: no emission; the particles live out their lives.
    void Stop();
    bool IsStarted() const { return Started; }
    bool IsPaused() const { return Paused; }
    // Plays the effect again from its first tick: every live particle goes,
    // and the emitter's walk (the spiral's and the disc's angle, the birth
    // point) starts where a new system's does. Parameters and the running,
    // paused or stopped state stay. The effect's time starts again too: its
    // start delay, and its prewarm and its own seed at the next tick.
    void Restart();

    // Time in the effect (kvparticletime.h): its cycle, start delay,
    // prewarm, emission interval, bursts and seed.
    const KvEffectTiming &GetTiming() const { return Timing; }
    void SetTiming(const KvEffectTiming &timing) { Timing = timing; }
    // Ticks run since the start or the last restart, prewarm included (a
    // paused tick does not count).
    std::int64_t GetTimeTick() const { return TimeTick; }
    // A cycle that plays once is over and its last particle has died: a
    // game may free the effect. Never for an effect that loops or whose
    // cycle is endless.
    bool IsFinished() const;
    // Puts the effect where `tick` ticks after a restart bring it: restarts,
    // replays the same random numbers (its own seed, or the generator's
    // state when it last started) and runs the ticks without drawing. The
    // running, paused or stopped state stays. The next Draw draws tick + 1.
    void Seek(std::int64_t tick);
    // The generator's state this effect began its time with, when it has no
    // seed of its own: where a replay of it starts. None otherwise.
    std::optional<std::uint32_t> GetStartState() const
    {
        if (Timing.Seed == 0 && HasStartState)
            return StartState;
        return std::nullopt;
    }

    // Keeps the system's own copy of the name (a null pointer throws KvCExpNullPointer).
    void SetParticuleSystemeName(const char *name);
    std::string GetParticuleSystemeName() const { return SystemName; }

    // Sets the drawing kind of particles built from now on; values above 3 become 1.
    void SetParticuleType(int type);
    int GetParticuleType() const { return ParticleType; }

    // Builds one particle at EmitPosition from the parameter ranges and appends it.
    void CreateNewParticle();
    // Sets EmitPosition, the birth point of the next particle, for the emitter shape.
    void CalculateEmitPosition();

    // The live particles, oldest first, built as values on request (the
    // system keeps them in dense arrays, KvParticleStore). The answer stays
    // until the next call or the next tick, as a reference into the system
    // always did; a tick lets it go, so a running effect holds no copies.
    const std::vector<KvCParticule> &GetParticles() const;
    // How many particles are alive; cheaper than GetParticles().size() for a
    // caller that asks every frame.
    std::size_t GetParticleCount() const { return Particles.size() - Dead.Retired; }
    // Places the particle arrays hold room for (each KvParticleStore::BytesEach).
    std::size_t GetParticleCapacity() const { return Particles.capacity(); }
    int GetEmitAngle() const { return EmitAngle; }
    KvCVec3D GetEmitPosition() const { return EmitPosition; }

    // The emitter's shape as the engine uses it, null for a shape number
    // that is none; its values; the outline the editor shows (empty for
    // none); and a ball holding every birth point (for none, the point
    // Position + Point1). Outline and ball are where particles appear at
    // birth (each kind shows at twice its birth point, less Position once),
    // in the system's frame before its turns.
    const KvEmitterShape *GetEmitterShape() const
    {
        return KvEmitterShape::For(KvEmitterShapeKindOf(TypeEmmeteur));
    }
    KvEmitterSettings GetEmitterSettings() const { return {Point1, Point2, Rayon, VitessAngle}; }
    KvEmitterOutline GetEmitterOutline() const;
    // What the drawing adds to the particles' own frame under the system's
    // turns, and a particle's drawn centre (GetDrawnCentre, DrawnCentre)
    // brought to the system's frame by it.
    KvCVec3D GetDrawingOffset() const;
    KvCVec3D GetDrawnPlace(const KvCVec3D &drawnCentre) const;
    KvEmitterBounds GetEmitterBounds() const;

    // The rate is kept as a float but set and read as a whole number.
    void SetEmissionRate(int rate) { EmissionRate = static_cast<float>(rate); }
    int GetEmissionRate() const { return static_cast<int>(EmissionRate); }

    void SetMaxParticule(int n) { MaxParticule = n; }
    int GetMaxParticule() const { return MaxParticule; }
    void SetTypeEmmeteur(int type) { TypeEmmeteur = type; }
    int GetTypeEmmeteur() const { return TypeEmmeteur; }
    void SetRayon(float r) { Rayon = r; }
    float GetRayon() const { return Rayon; }
    void SetVitessAngle(int degrees) { VitessAngle = degrees; }
    int GetVitessAngle() const { return VitessAngle; }
    // Names the texture only; the GL texture (TextureId) is set by whoever uploads it.
    void SetTextureName(std::string name) { TextureName = std::move(name); }
    std::string GetTextureName() const { return TextureName; }

    void SetMaxLifeSpan(int n) { MaxLifeSpan = n; }
    int GetMaxLifeSpan() const { return MaxLifeSpan; }
    void SetMinLifeSpan(int n) { MinLifeSpan = n; }
    int GetMinLifeSpan() const { return MinLifeSpan; }
    void SetMaxGrowth(float g) { MaxGrowth = g; }
    float GetMaxGrowth() const { return MaxGrowth; }
    void SetMinGrowth(float g) { MinGrowth = g; }
    float GetMinGrowth() const { return MinGrowth; }
    void SetMaxSize(float s) { MaxSize = s; }
    float GetMaxSize() const { return MaxSize; }
    void SetMinSize(float s) { MinSize = s; }
    float GetMinSize() const { return MinSize; }
    // The weight range has no setters: only construction and the file reader set it.
    int GetMaxWeight() const { return MaxWeight; }
    int GetMinWeight() const { return MinWeight; }

    void SetMaxColorR(int c) { Follow(MaxEndColorR, MaxColorR, c); }
    int GetMaxColorR() const { return MaxColorR; }
    void SetMinColorR(int c) { Follow(MinEndColorR, MinColorR, c); }
    int GetMinColorR() const { return MinColorR; }
    void SetMaxColorG(int c) { Follow(MaxEndColorG, MaxColorG, c); }
    int GetMaxColorG() const { return MaxColorG; }
    void SetMinColorG(int c) { Follow(MinEndColorG, MinColorG, c); }
    int GetMinColorG() const { return MinColorG; }
    void SetMaxColorB(int c) { Follow(MaxEndColorB, MaxColorB, c); }
    int GetMaxColorB() const { return MaxColorB; }
    void SetMinColorB(int c) { Follow(MinEndColorB, MinColorB, c); }
    int GetMinColorB() const { return MinColorB; }
    void SetMaxBlending(int a) { Follow(MaxEndBlending, MaxBlending, a); }
    int GetMaxBlending() const { return MaxBlending; }
    void SetMinBlending(int a) { Follow(MinEndBlending, MinBlending, a); }
    int GetMinBlending() const { return MinBlending; }

    // The colour and transparency ranges a particle runs to by the end of its
    // life. Equal to the birth ranges (as they start), a particle keeps its
    // birth colour and no further random numbers are drawn for it; an end
    // value equal to its birth value follows it when the birth setter
    // changes it, so setting only the birth colour keeps that behaviour.
    void SetMaxEndColorR(int c) { MaxEndColorR = c; }
    int GetMaxEndColorR() const { return MaxEndColorR; }
    void SetMinEndColorR(int c) { MinEndColorR = c; }
    int GetMinEndColorR() const { return MinEndColorR; }
    void SetMaxEndColorG(int c) { MaxEndColorG = c; }
    int GetMaxEndColorG() const { return MaxEndColorG; }
    void SetMinEndColorG(int c) { MinEndColorG = c; }
    int GetMinEndColorG() const { return MinEndColorG; }
    void SetMaxEndColorB(int c) { MaxEndColorB = c; }
    int GetMaxEndColorB() const { return MaxEndColorB; }
    void SetMinEndColorB(int c) { MinEndColorB = c; }
    int GetMinEndColorB() const { return MinEndColorB; }
    void SetMaxEndBlending(int a) { MaxEndBlending = a; }
    int GetMaxEndBlending() const { return MaxEndBlending; }
    void SetMinEndBlending(int a) { MinEndBlending = a; }
    int GetMinEndBlending() const { return MinEndBlending; }

    // How particles meet what is drawn behind them (KvBlendMode), by the
    // numbers files and rows hold.
    static constexpr int BlendAdditive = static_cast<int>(KvBlendMode::Additive);
    static constexpr int BlendAlpha = static_cast<int>(KvBlendMode::Alpha);
    static constexpr int BlendPremultiplied = static_cast<int>(KvBlendMode::Premultiplied);
    // Any number is kept (and written back); those other than the modes above draw additively.
    void SetBlend(int mode) { Blend = mode; }
    int GetBlend() const { return Blend; }
    KvBlendMode GetBlendMode() const { return KvBlendModeOf(Blend); }

    // Over the life of a textured square (kind 3). The texture as a
    // flipbook: a grid of columns x rows cells (1 x 1: the whole texture),
    // the first `frames` of them in reading order as the picture is seen,
    // shown spread over the life, at a fixed rate, or one per particle
    // (KvFlipMode), from a first frame drawn between MinFlipStart and
    // MaxFlipStart. The square's turn at birth and per tick (degrees), drawn
    // from their ranges. Changes to the grid and the curves show on the
    // living particles at once; the ranges apply to particles born afterwards.
    void SetFlipColumns(int n) { Particles.Look.FlipColumns = n; }
    int GetFlipColumns() const { return Particles.Look.FlipColumns; }
    void SetFlipRows(int n) { Particles.Look.FlipRows = n; }
    int GetFlipRows() const { return Particles.Look.FlipRows; }
    void SetFlipFrames(int n) { Particles.Look.FlipFrames = n; }
    int GetFlipFrames() const { return Particles.Look.FlipFrames; }
    void SetFlipMode(int mode) { Particles.Look.FlipMode = mode; }
    int GetFlipMode() const { return Particles.Look.FlipMode; }
    void SetFlipTicksPerFrame(int n) { Particles.Look.FlipTicksPerFrame = n; }
    int GetFlipTicksPerFrame() const { return Particles.Look.FlipTicksPerFrame; }
    void SetFlipLoop(int loop) { Particles.Look.FlipLoop = loop; }
    int GetFlipLoop() const { return Particles.Look.FlipLoop; }
    void SetMaxFlipStart(int n) { MaxFlipStart = n; }
    int GetMaxFlipStart() const { return MaxFlipStart; }
    void SetMinFlipStart(int n) { MinFlipStart = n; }
    int GetMinFlipStart() const { return MinFlipStart; }
    void SetMaxRotation(float degrees) { MaxRotation = degrees; }
    float GetMaxRotation() const { return MaxRotation; }
    void SetMinRotation(float degrees) { MinRotation = degrees; }
    float GetMinRotation() const { return MinRotation; }
    void SetMaxSpin(float degrees) { MaxSpin = degrees; }
    float GetMaxSpin() const { return MaxSpin; }
    void SetMinSpin(float degrees) { MinSpin = degrees; }
    float GetMinSpin() const { return MinSpin; }
    // Curves over the life (kvcurve.h): size in percent of the birth size,
    // opacity and colour scaling the birth values (255 keeps them). A curve
    // with keys replaces the line to the growth or to the end colour or
    // transparency; one without keys leaves it.
    void SetSizeKeys(const KvCurve &curve) { Particles.Look.SizeKeys = curve; }
    const KvCurve &GetSizeKeys() const { return Particles.Look.SizeKeys; }
    void SetBlendingKeys(const KvCurve &curve) { Particles.Look.BlendingKeys = curve; }
    const KvCurve &GetBlendingKeys() const { return Particles.Look.BlendingKeys; }
    void SetColorKeys(const KvCurve &curve) { Particles.Look.ColorKeys = curve; }
    const KvCurve &GetColorKeys() const { return Particles.Look.ColorKeys; }
    const KvParticleLook &GetLook() const { return Particles.Look; }

// One getter and one setter per component of a vector parameter (GetPoint1X ...).
#define KV_VECTOR_ACCESSORS(Member)                              \
    float Get##Member##X() const { return Member.x; }            \
    float Get##Member##Y() const { return Member.y; }            \
    float Get##Member##Z() const { return Member.z; }            \
    void Set##Member##X(float value) { Member.x = value; }       \
    void Set##Member##Y(float value) { Member.y = value; }       \
    void Set##Member##Z(float value) { Member.z = value; }
    KV_VECTOR_ACCESSORS(Point1)
    KV_VECTOR_ACCESSORS(Point2)
    KV_VECTOR_ACCESSORS(MaxVelocity)
    KV_VECTOR_ACCESSORS(MinVelocity)
    KV_VECTOR_ACCESSORS(MaxAcceleration)
    KV_VECTOR_ACCESSORS(MinAcceleration)
    KV_VECTOR_ACCESSORS(MaxGravity)
    KV_VECTOR_ACCESSORS(MinGravity)
#undef KV_VECTOR_ACCESSORS

    // Gives the system the texture of that name through the texture manager,
    // which loads it once: TextureName keeps Name as given (extension and
    // all) and TextureId becomes the texture's OpenGL name, -1 when it cannot
    // be loaded. Needs a current OpenGL context.
    void SetParticuleTexture(std::string Name);
    // The texture manager SetParticuleTexture asks; until one is set, the
    // program's own (KvManagerTexture::Instance()). Not owned.
    void SetTextureManager(KvManagerTexture *manager) { TextureManager = manager; }

    // Reads a particle-system file whose path holds "/Data/ParticuleSystem/"
    // into the parameters and names the system after it (fire.part gives
    // fire); a Type 3 file also gives the texture by name. Throws
    // KvCExpStringNotFound for another path or a missing value,
    // KvCExpParameterConversionError for a curve that is none (kvcurve.h),
    // KvCExpFileNotFound or KvCExpFileReadError for a file that cannot be
    // read; the system is unchanged then. Answers true otherwise. Tools that
    // open files from any folder use ReadParticuleSystemFile (kvparticulefile.h).
    // A file of several emitters gives its first, the top level; KvCEffect
    // (kvceffect.h) plays them all.
    bool Load(std::string FileName);

    // GL texture handed to new particles; -1 none. Written directly by whoever
    // uploads the texture (the editor's preview).
    int TextureId;

protected:
    // The particles, oldest first. One that dies in a tick may stay here a
    // few ticks more, with nothing left to draw, so that a tick does not
    // shift every particle behind each one that dies (see Dead).
    mutable KvParticleStore Particles;
    bool Started;
    bool Paused;
    std::string SystemName;
    float EmissionRate;  // particles per tick
    int MaxParticule;    // no emission while this many live (compared unsigned)
    int TypeEmmeteur;    // emitter shape 1 to 7 (KvEmitterShapeKind)
    KvCVec3D Point1;
    KvCVec3D Point2;
    float Rayon;
    int EmitAngle;    // whole degrees, always 0..359
    int VitessAngle;  // degrees the spiral advances per particle
    int ParticleType;  // KvParticleKind of new particles
    std::string TextureName;
    int MaxLifeSpan;
    int MinLifeSpan;
    float MaxGrowth;
    float MinGrowth;
    float MaxSize;
    float MinSize;
    int MaxWeight;
    int MinWeight;
    int MaxColorR;
    int MinColorR;
    int MaxColorG;
    int MinColorG;
    int MaxColorB;
    int MinColorB;
    int MaxBlending;
    int MinBlending;
    int MaxEndColorR;
    int MinEndColorR;
    int MaxEndColorG;
    int MinEndColorG;
    int MaxEndColorB;
    int MinEndColorB;
    int MaxEndBlending;
    int MinEndBlending;
    int Blend;  // KvBlendMode, any number kept
    KvCVec3D MaxVelocity;
    KvCVec3D MinVelocity;
    KvCVec3D MaxAcceleration;
    KvCVec3D MinAcceleration;
    KvCVec3D MaxGravity;
    KvCVec3D MinGravity;
    KvCVec3D EmitPosition;
    KvManagerTexture *TextureManager = nullptr;
    // The over-life ranges drawn at birth (the shared look is Particles.Look).
    int MaxFlipStart = 0;
    int MinFlipStart = 0;
    float MaxRotation = 0.0f;
    float MinRotation = 0.0f;
    float MaxSpin = 0.0f;
    float MinSpin = 0.0f;
    KvEffectTiming Timing;

    // Sets a birth value; its end value follows while the two are equal.
    static void Follow(int &end, int &birth, int value)
    {
        if (end == birth)
            end = value;
        birth = value;
    }

    // The effect description reads and stores every parameter directly, as
    // the file reader stores them (the weights have no setter).
    friend class KvEffectDescription;

private:
    void AgeParticles();
    void EmitParticles();
    // Removes the particles that died, keeping the order of the others.
    void DropRetired() const;
    // Draws a new particle's properties from the ranges, in the generator's
    // order, and appends it.
    void BuildParticle();
    // The over-life values of a new particle, drawn after all the others and
    // only from ranges whose ends differ; appended to the arrays.
    void BuildOverLife(KvCRandom &random);
    // The effect's time: the prewarm and the seed once a tick is due after
    // a (re)start, one tick of simulation without that, the rate and the
    // bursts as the moment asks, one burst's particles, and a restart.
    void BeginTime();
    void SimulateTick();
    void EmitOnTime();
    void EmitBurst(const KvParticleBurst &burst);
    void RestartTime();
    std::int64_t TimeTick = 0;
    bool TimeBegun = false;
    // The generator's state when an effect without a seed of its own last
    // began, for Seek to replay it.
    bool HasStartState = false;
    std::uint32_t StartState = 0;

    // The most particles the array should hold for the present parameters:
    // the most alive at once, with room for the dead waiting to be dropped.
    std::size_t ParticleRoom() const;

    // The dead still in Particles: those below index Aged (the particles the
    // last ageing walked) whose life is 0 or less, Retired of them. They go
    // when they would fill an eighth of the array, when the room they take is
    // wanted for new particles, or when anything asks for the particles.
    struct DeadParticles {
        std::size_t Retired = 0;
        std::size_t Aged = 0;
        DeadParticles() = default;
        DeadParticles(const DeadParticles &) = default;
        DeadParticles &operator=(const DeadParticles &) = default;
        // A moved-from system has no particles, so none of them are dead.
        DeadParticles(DeadParticles &&other) noexcept : Retired(other.Retired), Aged(other.Aged)
        {
            other.Retired = 0;
            other.Aged = 0;
        }
        DeadParticles &operator=(DeadParticles &&other) noexcept
        {
            if (this != &other) {
                Retired = other.Retired;
                Aged = other.Aged;
                other.Retired = 0;
                other.Aged = 0;
            }
            return *this;
        }
    };
    mutable DeadParticles Dead;
    // What GetParticles answered last.
    mutable std::vector<KvCParticule> ParticleValues;
};
