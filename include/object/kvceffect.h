// KvCEffect: a layered effect, several emitters played together (a campfire
// is flames, smoke, sparks and embers). It holds its emitters in file order,
// each a KvCSystemeParticule with a name, and ticks, draws and restarts them
// as one.
//
// In a .part file the first emitter stands at the top level exactly as a
// one-emitter file always had it (an optional <Name> names it); every further
// emitter follows in a block of every key of an effect:
//
//   <Emitter>
//   <Name>smoke<#Name>
//   <EmissionRate>4<#EmissionRate>  ... Texture included ...
//   <#Emitter>
//
// A program that knows one emitter reads the top level and plays the first
// (KvCSystemeParticule::Load does so); a file without blocks is the file it
// always was, byte for byte. A block is read by the same description of an
// effect's values as the top level, so every key the top level knows works
// inside a block too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "object/kvcobject.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"

namespace Korvane {

inline constexpr std::string_view KvPartEmitterKey = "Emitter";  // <Emitter> ... <#Emitter>
inline constexpr std::string_view KvPartNameKey = "Name";        // an emitter's name

}  // namespace Korvane

// One emitter of an effect. A hidden emitter goes on ticking (so that it is
// in step with the others when shown again) but draws nothing; whether it is
// shown is not kept in files.
struct KvEffectEmitter {
    std::string Name;  // may be empty; never holds '<', '>' or control characters
    KvCSystemeParticule System;
    bool Visible = true;
};

// One emitter as a file holds it, parsed.
struct KvEffectEmitterValues {
    std::string Name;
    KvParticuleFileValues Values;
};

class KvCEffect : public KvCObject {
public:
    // One emitter with a new system's values, as a one-emitter file is one.
    KvCEffect();
    ~KvCEffect() override = default;
    KvCEffect(const KvCEffect &) = default;
    KvCEffect &operator=(const KvCEffect &) = default;
    KvCEffect(KvCEffect &&) noexcept = default;
    KvCEffect &operator=(KvCEffect &&) noexcept = default;

    // One tick of every emitter, in file order: the visible ones draw and
    // simulate (KvCSystemeParticule::Draw), the hidden ones only simulate.
    void Draw() override;
    // The simulation half of a tick for every emitter, drawing nothing.
    void Simulate();
    // Every emitter plays again from its first tick (KvCSystemeParticule::Restart).
    void Restart();
    void Start();
    void Pause();
    void Stop();
    // Live particles of all emitters together.
    std::size_t GetParticleCount() const;
    // Whether every emitter has finished (KvCSystemeParticule::IsFinished):
    // a game frees a layered one-shot once all its parts have played out.
    bool IsFinished() const;
    // Puts every emitter where that many ticks of playing the whole effect
    // from its start bring it, started or paused as it was.
    void Seek(std::int64_t tick);
    // Places every emitter's system at `position`, as a game places one
    // effect (each system's Position, KvCSystemeParticule).
    void SetPosition(const KvCVec3D &position);

    // The emitters, in file order; there is always at least one.
    std::size_t GetEmitterCount() const { return Emitters.size(); }
    KvEffectEmitter &GetEmitter(std::size_t index) { return Emitters.at(index); }
    const KvEffectEmitter &GetEmitter(std::size_t index) const { return Emitters.at(index); }
    KvCSystemeParticule &GetSystem(std::size_t index) { return Emitters.at(index).System; }
    const KvCSystemeParticule &GetSystem(std::size_t index) const { return Emitters.at(index).System; }
    const std::vector<KvEffectEmitter> &GetEmitters() const { return Emitters; }
    // The first emitter of that name, or GetEmitterCount() when none has it.
    std::size_t FindEmitter(std::string_view name) const;
    // A name as files can keep it: '<', '>' and control characters dropped,
    // blanks at either end trimmed.
    static std::string CleanEmitterName(std::string_view name);
    void SetEmitterName(std::size_t index, std::string_view name);
    // The name, or "Emitter N" (N counted from 1) for an emitter without one.
    std::string GetEmitterLabel(std::size_t index) const;
    // Inserts an emitter before `index` (GetEmitterCount() appends); its name
    // is cleaned. Answers where it went.
    std::size_t InsertEmitter(std::size_t index, KvEffectEmitter emitter);
    // Removes an emitter; the last one stays (answers false).
    bool RemoveEmitter(std::size_t index);
    // Moves the emitter at `from` to stand at `to`, the others keeping their order.
    void MoveEmitter(std::size_t from, std::size_t to);
    // Replaces every emitter (names cleaned); none gives one new emitter.
    void SetEmitters(std::vector<KvEffectEmitter> emitters);
    // Keeps this emitter alone, the others gone (a renderer showing one alone).
    void KeepOnly(std::size_t index);

    // Reads a particle-system file whose path holds "/Data/ParticuleSystem/",
    // every emitter of it, and names the effect after the file (fire.part
    // gives fire); a Type 3 emitter gets its texture by name through the
    // texture manager (KvCSystemeParticule::SetParticuleTexture). Throws as
    // KvCSystemeParticule::Load throws, KvCExpStringNotFound also for a
    // malformed block, and KvCExpParameterBadNumberParam when all emitters
    // together could need more memory than the budget
    // (GetParticuleMemoryLimit); the effect is unchanged then. Answers true
    // otherwise.
    bool Load(std::string FileName);
    // The texture manager Load gives the emitters it reads; until one is
    // set, the program's own. Not owned.
    void SetTextureManager(KvManagerTexture *manager) { TextureManager = manager; }

protected:
    std::vector<KvEffectEmitter> Emitters;
    KvManagerTexture *TextureManager = nullptr;
};

// ---------------------------------------------------------------------------
// The file. Blocks are found by their markers in the text as ReadTaggedText
// gives it (line ends dropped).

// Splits a .part text into the first emitter's text (everything outside the
// blocks) and each block's text, in file order. False, with a sentence in
// *reason that names the block by its name or its number (the first block
// is emitter 2), when a block is not closed, holds another block, is empty,
// or a <#Emitter> closes no block.
bool SplitParticuleEffect(const std::string &text, std::vector<std::string> &emitters,
                          std::string *reason);

// Parses every emitter of a .part text: its name (the top-level <Name>, or
// the block's) and its values. False with *reason as ParseParticuleSystem
// gives it for the first emitter ("it has no KEY value"), and naming the
// block for the others ("its emitter 2 (smoke) has no KEY value").
bool ParseParticuleEffect(const std::string &text, std::vector<KvEffectEmitterValues> &emitters,
                          std::string *reason);

// True when all emitters together fit the memory limit (kvparticulebudget.h).
// Otherwise *message says so, ready to follow the file's name; for more than
// one emitter it names the emitter that takes the total past the limit.
bool CheckParticuleEffectMemory(const std::vector<KvEffectEmitterValues> &emitters,
                                std::string *message);

// The file's text: the first emitter as FormatParticuleSystem writes it
// (with a <Name> line after the file-type line when it has a name), then one
// block per further emitter. An effect of one unnamed emitter gives exactly
// FormatParticuleSystem's text.
std::string FormatParticuleEffect(const KvCEffect &effect);

// Saves the whole effect as WriteParticuleSystem saves one system: through a
// temporary file that replaces the target once complete; a failed save
// leaves the old file as it was and answers false with the reason.
bool WriteParticuleEffect(const KvCEffect &effect, const std::string &path,
                          std::string *error = nullptr);

// For tools that open a .part from any folder (the editor, the renderer):
// reads the file once, parses and checks it whole, then replaces the effect's
// emitters with the file's: names, values and texture names, every emitter
// shown. No texture is loaded: the caller loads them its own way
// (SetParticuleTexture does what Load does); *values, when given, receives
// what was parsed. On failure the effect is unchanged and *error says why,
// naming the block at fault.
bool ReadParticuleEffectFile(const std::string &path, KvCEffect &effect,
                             std::string *error = nullptr,
                             std::vector<KvEffectEmitterValues> *values = nullptr);
