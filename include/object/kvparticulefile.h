// The particle-system file (.part): tagged text, one value per line between
// "<Key>" and "<#Key>". The values and their keys are those of the effect
// description (kveffectdescription.h); this header holds the file's own
// lines and markers, the writer used by the editor and tools, and the one
// parser behind every reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "object/kveffectdescription.h"

class KvCSystemeParticule;

namespace Korvane {

// The largest .part file any reader takes: an effect is about 1.5 KB, and
// files of many emitters stay far below this. A larger file is refused
// before any of it is read.
inline constexpr std::uint64_t KvPartFileMaxBytes = 16ull << 20;

// The file's first line; it names the file type and nothing reads it.
inline constexpr std::string_view KvPartFileTypeLine = "<filetype>particulesystem<#filetype>";

// The key of the last line, the texture's name as text. Only a Type 3
// (textured) effect needs it.
inline constexpr std::string_view KvPartTextureKey = "Texture";

// "<" + key + ">".
std::string KvPartOpenMarker(std::string_view key);
// "<#" + key + ">".
std::string KvPartCloseMarker(std::string_view key);

}  // namespace Korvane

// The file's text for this system, one value a line, each line ended by
// '\n': the 48 lines every file has, and the over-life and blending keys
// that differ from their stand-ins. Numbers are written the same whatever
// the process locale: decimal point, no grouping.
std::string FormatParticuleSystem(const KvCSystemeParticule &system);

// Saves the system to path. The text goes to a temporary file in the same
// folder which replaces the target only once it is complete and on disk, so a
// failed save leaves an existing file as it was. An existing file keeps its
// permission bits. Returns false on failure, with the reason in *error.
bool WriteParticuleSystem(const KvCSystemeParticule &system, const std::string &path,
                          std::string *error = nullptr);

// ---------------------------------------------------------------------------
// Reading. One parser serves the engine's KvCSystemeParticule::Load (files
// under "/Data/ParticuleSystem/", named after the file) and the tools that
// open a .part from any folder (the editor, the renderer). Every value is
// taken from one read of the file, and the whole file is parsed before
// anything is stored, so a file that cannot be used changes nothing.

// The values of one .part file as the reader takes them, before they are
// given to a system: one field per value of the effect description, named
// after its key and typed as it is read (atoi or atof in the "C" locale: the
// leading number, 0 when there is none).
struct KvParticuleFileValues {
#define KV_PARSED_FIELD(key, written, readAs, member, ...) readAs key = 0;
    KV_EFFECT_VALUES(KV_PARSED_FIELD)
    KV_EFFECT_OPTIONAL_VALUES(KV_PARSED_FIELD)
#undef KV_PARSED_FIELD
    // The curves' texts as the writer writes them (empty: none).
#define KV_PARSED_TEXT(key, ...) std::string key;
    KV_EFFECT_TEXT_VALUES(KV_PARSED_TEXT)
#undef KV_PARSED_TEXT
    // The Texture value, unchanged. Only a Type 3 file must have one.
    bool HasTexture = false;
    std::string Texture;

    // Field by field (written out, so the header stays within C++17).
    bool operator==(const KvParticuleFileValues &other) const;
    bool operator!=(const KvParticuleFileValues &other) const { return !(*this == other); }
};

// Finds every value of a .part text (as ReadTaggedText gives it: line ends
// dropped) by its markers, in any order and any number per line. Throws
// KvCExpStringNotFound when a key is missing and
// KvCExpParameterConversionError when a value holds a NUL byte (no text
// file has one, and the texture's name would be cut at it without a word)
// or a curve's text is no curve (kvcurve.h).
KvParticuleFileValues ParseParticuleSystem(const std::string &text);

// The same without throwing: false when a key is missing, a value holds a
// NUL byte or a curve is malformed, with that key in *missingKey and, in
// *reason, "it has no KEY value", "its KEY value holds a NUL byte" or "its
// KEY value is not a curve: " and what is wrong with it.
bool ParseParticuleSystem(const std::string &text, KvParticuleFileValues &values,
                          std::string *missingKey, std::string *reason = nullptr);

// What the engine's KvCSystemeParticule::Load reads: the values of the file's
// first emitter (its top level; KvCEffect reads the blocks of further
// emitters, kvceffect.h), read and checked as the tools check them, throwing as Load throws for a file it
// refuses. KvCExpFileNotFound: the file cannot be opened. KvCExpFileReadError:
// it cannot be read, or is larger than KvPartFileMaxBytes. What
// ParseParticuleSystem throws for a missing key or a NUL byte, and
// KvCExpStringNotFound too for a malformed <Emitter> block.
// KvCExpParameterBadNumberParam: the effect could need more memory than the
// budget (GetParticuleMemoryLimit, which a game sets with
// SetParticuleMemoryLimit; kvparticulebudget.h), so that a hostile file
// cannot grow the game without end as it plays.
KvParticuleFileValues LoadParticuleSystemValues(const std::string &path);

// Stores the values straight into the system's parameters as the file reader
// does, without the setters' rules: the rate as a float, VitessAngle cut
// toward zero, Type kept whatever its value. Texture name and handle are left
// alone (see KvCSystemeParticule::Load and SetParticuleTexture).
void ApplyParticuleSystem(const KvParticuleFileValues &values, KvCSystemeParticule &system);

// The values a file written from the system would give back, texture name
// included (HasTexture set). Applying them to a system, and naming its
// texture, makes it the same effect again: the editor's undo and its
// unsaved-changes check hold effects this way.
KvParticuleFileValues CaptureParticuleSystem(const KvCSystemeParticule &system);

// A .part file's text as the tools read it (line ends dropped), at most
// KvPartFileMaxBytes; false, with a sentence for people in *error, when it
// cannot be opened or read or is larger.
bool ReadParticuleFileText(const std::string &path, std::string &text, std::string *error);

// For tools that open a .part from any folder: reads the file once, parses its
// first emitter (the top level; a malformed <Emitter> block refuses the file),
// then applies it. The system's name and texture are not touched; a
// Type 3 file's texture name is in *values (when given), for the caller to
// load its own way (SetParticuleTexture does what Load does). On failure the
// system is unchanged and *error says why for people: the file cannot be
// opened or read, is larger than KvPartFileMaxBytes, a value is missing or
// holds a NUL byte, or the effect could need more memory
// than the tools' limit (kvparticulebudget.h; a file asking for a million
// long-lived particles would otherwise take the program down as it plays).
bool ReadParticuleSystemFile(const std::string &path, KvCSystemeParticule &system,
                             std::string *error = nullptr,
                             KvParticuleFileValues *values = nullptr);
