// A layered effect: its emitters, their ticks, and the file with blocks.
#include "object/kvceffect.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <utility>

#include "kvexception.h"
#include "kvguard.h"
#include "kvtypes.h"
#include "math/kvtaggedtext.h"
#include "object/kvcrandom.h"
#include "object/kvparticulebudget.h"
#include "tools/kvbytesize.h"
#include "tools/kvsafetext.h"
#include "tools/kvsavefile.h"

namespace {

// Built once on first use and returned by reference, so the loops that search for it share one
// string.
const std::string &OpenEmitter()
{
    static const std::string marker = Korvane::KvPartOpenMarker(Korvane::KvPartEmitterKey);
    return marker;
}

const std::string &CloseEmitter()
{
    static const std::string marker = Korvane::KvPartCloseMarker(Korvane::KvPartEmitterKey);
    return marker;
}

// The name a text gives its emitter: the first <Name> value, or empty.
// Throws KvCExpParameterConversionError for a name holding a NUL byte.
std::string NameIn(const std::string &text)
{
    const std::string open = Korvane::KvPartOpenMarker(Korvane::KvPartNameKey);
    // Without any opening Name marker the text names nothing; checking first means the common
    // unnamed case throws nothing.
    if (text.find(open) == std::string::npos)
        return {};
    std::string name;
    try {
        name = ExtractString(text, open, Korvane::KvPartCloseMarker(Korvane::KvPartNameKey));
    } catch (const KvCExpStringNotFound &) {
        return {};  // an unclosed <Name> names nothing, as an unknown key means nothing
    }
    if (name.find('\0') != std::string::npos)
        throw KvCExpParameterConversionError();
    // Cleaning can leave nothing, for example when the value is only spaces, and an empty result
    // reads as unnamed.
    return KvCEffect::CleanEmitterName(name);
}

// "emitter 2 (smoke)" or "emitter 2": how messages name an emitter, counted
// from 1 in file order, the top level being the first.
std::string EmitterLabel(std::size_t number, const std::string &text)
{
    std::string label = "emitter " + std::to_string(number);
    std::string name;
    try {
        // A NUL in the name only drops the name from the label; the message still names the
        // emitter by its number.
        name = NameIn(text);
    } catch (const KvCExpParameterConversionError &) {
        name.clear();
    }
    if (!name.empty())
        label += " (" + Korvane::SafeText(name) + ")";
    return label;
}

bool IsBlank(const std::string &text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        // The cast to unsigned char keeps bytes above 127 from reaching isspace as negative
        // values.
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The effect.

KvCEffect::KvCEffect() : Emitters(1)
{
    Type = KvTypeText("KvCEffect");
    Name = "KvCEffect";
}

void KvCEffect::Draw()
{
    KV_GUARD_BEGIN("void KvCEffect::Draw()");
    for (KvEffectEmitter &emitter : Emitters) {
        // Hidden emitters are still simulated, so they keep advancing while they are not drawn.
        if (emitter.Visible)
            emitter.System.Draw();
        else
            emitter.System.Simulate();
    }
    KV_GUARD_END;
}

void KvCEffect::Simulate()
{
    for (KvEffectEmitter &emitter : Emitters)
        emitter.System.Simulate();
}

void KvCEffect::Restart()
{
    for (KvEffectEmitter &emitter : Emitters)
        emitter.System.Restart();
}

void KvCEffect::Start()
{
    for (KvEffectEmitter &emitter : Emitters)
        emitter.System.Start();
}

void KvCEffect::Pause()
{
    for (KvEffectEmitter &emitter : Emitters)
        emitter.System.Pause();
}

void KvCEffect::Stop()
{
    for (KvEffectEmitter &emitter : Emitters)
        emitter.System.Stop();
}

std::size_t KvCEffect::GetParticleCount() const
{
    std::size_t count = 0;
    for (const KvEffectEmitter &emitter : Emitters)
        count += emitter.System.GetParticleCount();
    return count;
}

bool KvCEffect::IsFinished() const
{
    for (const KvEffectEmitter &emitter : Emitters)
        if (!emitter.System.IsFinished())
            return false;
    return true;
}

void KvCEffect::Seek(std::int64_t tick)
{
    // A single emitter can seek on its own; the joint replay below is needed only with two or more
    // emitters.
    if (Emitters.size() == 1) {
        Emitters.front().System.Seek(tick);
        return;
    }
    // The emitters share the generator, each drawing in turn within a tick:
    // replayed one by one they would draw other numbers than in play. They
    // are replayed together, from the state the first one began with.
    const std::optional<std::uint32_t> state = Emitters.front().System.GetStartState();
    std::vector<std::pair<bool, bool>> kept;  // started, paused
    for (KvEffectEmitter &emitter : Emitters) {
        // Each emitter's started and paused flags are saved first, because the replay restarts and
        // starts every emitter.
        kept.emplace_back(emitter.System.IsStarted(), emitter.System.IsPaused());
        emitter.System.Restart();
        emitter.System.Start();
    }
    if (state)
        KvCRandom::Seed(*state);
    // Each tick runs Simulate over all emitters in order, as in play; a tick of 0 or below replays
    // nothing and leaves every emitter freshly started.
    for (std::int64_t t = 0; t < tick; ++t)
        Simulate();
    // Emitters that were not started are stopped again and paused ones are paused again; running
    // ones stay running at the sought tick.
    for (std::size_t i = 0; i < Emitters.size(); ++i) {
        if (!kept[i].first)
            Emitters[i].System.Stop();
        else if (kept[i].second)
            Emitters[i].System.Pause();
    }
}

void KvCEffect::SetPosition(const KvCVec3D &position)
{
    for (KvEffectEmitter &emitter : Emitters)
        emitter.System.Position = position;
}

std::size_t KvCEffect::FindEmitter(std::string_view name) const
{
    for (std::size_t i = 0; i < Emitters.size(); ++i) {
        if (Emitters[i].Name == name)
            return i;
    }
    // No match returns the count, one past the last index; with duplicate names the first one
    // wins.
    return Emitters.size();
}

std::string KvCEffect::CleanEmitterName(std::string_view name)
{
    // A name stands between markers in the file: '<' could start a marker
    // (a block's end among them) and a line break would split the line.
    std::string clean;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Example: " <a>\tb " drops '<', '>' and the tab to give " ab ", which the trimming below
        // turns into "ab".
        if (c == '<' || c == '>' || u < 0x20 || u == 0x7f)
            continue;
        clean.push_back(c);
    }
    // Only spaces are trimmed here, since tabs and other control bytes are already gone; a name
    // made only of spaces becomes empty.
    const auto first = clean.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return clean.substr(first, clean.find_last_not_of(' ') - first + 1);
}

void KvCEffect::SetEmitterName(std::size_t index, std::string_view name)
{
    Emitters.at(index).Name = CleanEmitterName(name);
}

std::string KvCEffect::GetEmitterLabel(std::size_t index) const
{
    const std::string &name = Emitters.at(index).Name;
    // An unnamed emitter gets a label counted from 1, so index 0 reads "Emitter 1"; at() throws
    // std::out_of_range for a bad index.
    return name.empty() ? "Emitter " + std::to_string(index + 1) : name;
}

std::size_t KvCEffect::InsertEmitter(std::size_t index, KvEffectEmitter emitter)
{
    // An index past the end appends; the returned index is where the emitter actually landed.
    index = std::min(index, Emitters.size());
    emitter.Name = CleanEmitterName(emitter.Name);
    Emitters.insert(Emitters.begin() + static_cast<std::ptrdiff_t>(index), std::move(emitter));
    return index;
}

bool KvCEffect::RemoveEmitter(std::size_t index)
{
    // The last remaining emitter cannot be removed, which keeps at least one emitter in the
    // effect; a bad index is also refused with false.
    if (Emitters.size() <= 1 || index >= Emitters.size())
        return false;
    Emitters.erase(Emitters.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void KvCEffect::MoveEmitter(std::size_t from, std::size_t to)
{
    if (from >= Emitters.size() || to >= Emitters.size() || from == to)
        return;
    // Erase, then insert at the target index: moving 0 to 2 in [A,B,C] gives [B,C,A]. Checking to
    // against the old size keeps the insert in range after the erase.
    KvEffectEmitter moved = std::move(Emitters[from]);
    Emitters.erase(Emitters.begin() + static_cast<std::ptrdiff_t>(from));
    Emitters.insert(Emitters.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

void KvCEffect::SetEmitters(std::vector<KvEffectEmitter> emitters)
{
    // An empty list becomes one default emitter, which keeps the effect's minimum of one.
    if (emitters.empty())
        emitters.resize(1);
    for (KvEffectEmitter &emitter : emitters)
        emitter.Name = CleanEmitterName(emitter.Name);
    Emitters = std::move(emitters);
}

void KvCEffect::KeepOnly(std::size_t index)
{
    // at() throws for a bad index before anything is cleared, so the effect is left intact in that
    // case.
    KvEffectEmitter kept = std::move(Emitters.at(index));
    Emitters.clear();
    Emitters.push_back(std::move(kept));
}

bool KvCEffect::Load(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvCEffect::Load(std::string FileName)");
    // The effect's name is the part of the path between "/Data/ParticuleSystem/" and ".part"; a
    // path without both markers throws before the file is read.
    const std::string name = ExtractString(FileName, "/Data/ParticuleSystem/", ".part");
    const std::string text = ReadTaggedText(FileName, Korvane::KvPartFileMaxBytes);
    std::vector<std::string> parts;
    if (!SplitParticuleEffect(text, parts, nullptr))
        throw KvCExpStringNotFound();
    // Everything is parsed and checked, and every texture asked for, before
    // the effect changes, so a file that cannot be used leaves it as it was.
    std::vector<KvEffectEmitterValues> parsed;
    for (const std::string &part : parts)
        parsed.push_back({NameIn(part), ParseParticuleSystem(part)});
    // The memory check covers all emitters together; a total that is too large throws
    // KvCExpParameterBadNumberParam while the old emitters are still in place.
    if (!CheckParticuleEffectMemory(parsed, nullptr))
        throw KvCExpParameterBadNumberParam();
    std::vector<KvEffectEmitter> loaded(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        loaded[i].Name = parsed[i].Name;
        KvCSystemeParticule &system = loaded[i].System;
        system.SetName(name);
        system.SetTextureManager(TextureManager);
        ApplyParticuleSystem(parsed[i].Values, system);
        // In this path only type 3 systems have their texture set.
        if (system.GetParticuleType() == 3)
            system.SetParticuleTexture(parsed[i].Values.Texture);
    }
    SetName(name);
    // Replaces every emitter at once; the positions of the old emitters are not carried over here.
    Emitters = std::move(loaded);
    return true;
    KV_GUARD_END;
}

// ---------------------------------------------------------------------------
// The file.

bool SplitParticuleEffect(const std::string &text, std::vector<std::string> &emitters,
                          std::string *reason)
{
    const std::string &open = OpenEmitter();
    const std::string &close = CloseEmitter();
    // Fills reason only when the caller asks for it, and always yields false so that each refusal
    // is a single return.
    auto refuse = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    // The text outside every block is pieced together as emitter 1, and the blocks follow as
    // emitters 2 onward.
    std::string top;
    std::vector<std::string> blocks;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t nextOpen = text.find(open, pos);
        const std::size_t nextClose = text.find(close, pos);
        // npos is the largest size_t, so a close marker with no later open marker still compares
        // smaller and is refused as stray.
        if (nextClose < nextOpen) {
            return refuse("its " + Korvane::KvPartCloseMarker(Korvane::KvPartEmitterKey) +
                          " after emitter " + std::to_string(blocks.size() + 1) +
                          " closes no " + open + " block");
        }
        if (nextOpen == std::string::npos) {
            // With no more blocks, the rest of the text joins the top level.
            top.append(text, pos, std::string::npos);
            break;
        }
        // Example with markers O and C: "aObCd" gives the top level "ad" and one block "b".
        top.append(text, pos, nextOpen - pos);
        const std::size_t start = nextOpen + open.size();
        // Counted from 2 because the top level is emitter 1, so the first block is emitter 2.
        const std::size_t number = blocks.size() + 2;
        const std::size_t end = text.find(close, start);
        const std::size_t inner = text.find(open, start);
        if (end == std::string::npos) {
            // The label is read only from the text before the next opening marker, so a later
            // block's name is not used.
            const std::string body = text.substr(start, inner == std::string::npos ? std::string::npos : inner - start);
            return refuse("its " + EmitterLabel(number, body) + " has no " + close +
                          " to end its block");
        }
        // An opening marker found before the close means a nested block, which is refused rather
        // than flattened.
        if (inner < end) {
            return refuse("its " + EmitterLabel(number, text.substr(start, inner - start)) +
                          " holds another " + open + " block");
        }
        // A block holding only whitespace between the markers counts as empty.
        if (IsBlank(text, start, end))
            return refuse("its emitter " + std::to_string(number) + " is an empty block");
        blocks.push_back(text.substr(start, end - start));
        // Resumes after the close marker so that its text never joins the top level.
        pos = end + close.size();
    }
    // The output vector changes only on success; a refusal leaves the caller's vector as it was.
    emitters.clear();
    emitters.push_back(std::move(top));
    for (std::string &block : blocks)
        emitters.push_back(std::move(block));
    return true;
}

bool ParseParticuleEffect(const std::string &text, std::vector<KvEffectEmitterValues> &emitters,
                          std::string *reason)
{
    std::vector<std::string> parts;
    if (!SplitParticuleEffect(text, parts, reason))
        return false;
    std::vector<KvEffectEmitterValues> parsed(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The top level keeps the parser's own wording, while blocks get "its emitter N (name)" in
        // front.
        const std::string label = i == 0 ? std::string() : "its " + EmitterLabel(i + 1, parts[i]);
        std::string missing, why;
        if (!ParseParticuleSystem(parts[i], parsed[i].Values, &missing, &why)) {
            if (reason) {
                // The parser's reasons may start with "it has" or "its "; these are rewritten so
                // the emitter label takes the subject's place.
                if (i == 0)
                    *reason = why;
                else if (why.rfind("it has", 0) == 0)
                    *reason = label + why.substr(2);  // "its emitter 2 (smoke) has no KEY value"
                else if (why.rfind("its ", 0) == 0)
                    *reason = "in " + label + ", the " + why.substr(4);  // "..., the KEY value holds ..."
                else
                    *reason = label + ": " + why;
            }
            return false;
        }
        // Names are read only after the values parse, so a value error is reported before a NUL in
        // a name.
        try {
            parsed[i].Name = NameIn(parts[i]);
        } catch (const KvCExpParameterConversionError &) {
            if (reason)
                *reason = i == 0 ? std::string("its Name value holds a NUL byte")
                                 : "in " + label + ", the Name value holds a NUL byte";
            return false;
        }
    }
    // The output is assigned only once every emitter has parsed.
    emitters = std::move(parsed);
    return true;
}

bool CheckParticuleEffectMemory(const std::vector<KvEffectEmitterValues> &emitters,
                                std::string *message)
{
    // One emitter uses the single-system check and its message unchanged.
    if (emitters.size() == 1)
        return CheckParticuleSystemMemory(emitters.front().Values, message);
    const std::uint64_t limit = GetParticuleMemoryLimit();
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t particles = 0;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        const KvParticuleMemoryNeed need = ParticuleSystemMemoryNeed(emitters[i].Values);
        // Both sums stop at the uint64 maximum instead of wrapping, so a need that overflows still
        // exceeds the limit.
        particles = need.Particles > most - particles ? most : particles + need.Particles;
        bytes = need.Bytes > most - bytes ? most : bytes + need.Bytes;
        // The running total is tested after each emitter, so the message names the first emitter
        // at which the sum passes the limit; with a limit of 100 and needs of 40, 50 and 30, it
        // fails at emitter 3 with 120.
        if (bytes <= limit)
            continue;
        // The message begins with a space because callers put the file path in front of it.
        if (message) {
            std::string label = "emitter " + std::to_string(i + 1);
            if (!emitters[i].Name.empty())
                label += " (" + Korvane::SafeText(emitters[i].Name) + ")";
            *message = " asks for too much memory: its emitters 1 to " + std::to_string(i + 1) +
                       " (up to " + label + ") could have " + std::to_string(particles) +
                       " particles alive at once, which need " + Korvane::FormatByteSize(bytes, true) +
                       ", more than the limit of " + Korvane::FormatByteSize(limit, false);
        }
        return false;
    }
    return true;
}

std::string FormatParticuleEffect(const KvCEffect &effect)
{
    auto nameLine = [](const std::string &name) {
        return Korvane::KvPartOpenMarker(Korvane::KvPartNameKey) + name +
               Korvane::KvPartCloseMarker(Korvane::KvPartNameKey) + "\n";
    };
    const std::vector<KvEffectEmitter> &emitters = effect.GetEmitters();
    // Emitter 1 is written as a plain system file, so a one-emitter effect has no emitter blocks.
    std::string text = FormatParticuleSystem(emitters.front().System);
    // Offset of the text after the file-type line and its line break.
    const std::size_t firstLineEnd = Korvane::KvPartFileTypeLine.size() + 1;
    if (!emitters.front().Name.empty())
        text.insert(firstLineEnd, nameLine(emitters.front().Name));
    for (std::size_t i = 1; i < emitters.size(); ++i) {
        text += OpenEmitter() + "\n";
        if (!emitters[i].Name.empty())
            text += nameLine(emitters[i].Name);
        // Each block reuses the system text minus its type line, since only the file's first line
        // carries it.
        text += FormatParticuleSystem(emitters[i].System).substr(firstLineEnd);
        text += CloseEmitter() + "\n";
    }
    return text;
}

bool WriteParticuleEffect(const KvCEffect &effect, const std::string &path, std::string *error)
{
    return Korvane::SaveFileReplacing(path, FormatParticuleEffect(effect), error);
}

bool ReadParticuleEffectFile(const std::string &path, KvCEffect &effect, std::string *error,
                             std::vector<KvEffectEmitterValues> *values)
{
    auto fail = [error](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    std::string text;
    if (!ReadParticuleFileText(path, text, error))
        return false;
    std::vector<KvEffectEmitterValues> parsed;
    std::string reason;
    if (!ParseParticuleEffect(text, parsed, &reason))
        return fail(Korvane::SafeText(path) + " is not a particle-system file: " + reason);
    if (std::string why; !CheckParticuleEffectMemory(parsed, &why))
        return fail(Korvane::SafeText(path) + why);
    std::vector<KvEffectEmitter> emitters(parsed.size());
    // Positions stay where the effect had them placed.
    const KvCVec3D position = effect.GetSystem(0).Position;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        emitters[i].Name = parsed[i].Name;
        ApplyParticuleSystem(parsed[i].Values, emitters[i].System);
        if (parsed[i].Values.HasTexture)
            emitters[i].System.SetTextureName(parsed[i].Values.Texture);
        emitters[i].System.Position = position;
    }
    effect.SetEmitters(std::move(emitters));
    // When given, values receives the parsed values in emitter order.
    if (values)
        *values = std::move(parsed);
    // Cleared on success so that a message from an earlier call does not linger.
    if (error)
        error->clear();
    return true;
}
