// The particle-system file (.part): tagged text, one value per line between
// "<Key>" and "<#Key>". This header holds the file's keys, shared by whatever
// writes or reads such files, and the writer used by the editor and tools.
#pragma once

#include <array>
#include <string>
#include <string_view>

class KvCSystemeParticule;

namespace Korvane {

// How a key's value is written: a whole number, a %g real, or text as is.
enum class KvPartValueKind { Integer, Real, Text };

// One keyed line of the file. Get yields the value of a numeric key from the
// system's getters (exact for every int and float); it is null for text.
struct KvPartKey {
    const char *Key;
    KvPartValueKind Kind;
    double (*Get)(const KvCSystemeParticule &system);
};

// The file's first line; it names the file type and nothing reads it.
inline constexpr std::string_view KvPartFileTypeLine = "<filetype>particulesystem<#filetype>";

// The 47 keyed lines after the first one, in the order they are written.
// Keys are case-sensitive and spelt as files have always spelt them.
extern const std::array<KvPartKey, 47> KvPartKeys;

// "<" + key + ">".
std::string KvPartOpenMarker(std::string_view key);
// "<#" + key + ">".
std::string KvPartCloseMarker(std::string_view key);

}  // namespace Korvane

// The 48 lines of the file for this system, each ended by '\n'. Numbers are
// written the same whatever the process locale: decimal point, no grouping.
std::string FormatParticuleSystem(const KvCSystemeParticule &system);

// Saves the system to path. The text goes to a temporary file in the same
// folder which replaces the target only once it is complete and on disk, so a
// failed save leaves an existing file as it was. An existing file keeps its
// permission bits. Returns false on failure, with the reason in *error.
bool WriteParticuleSystem(const KvCSystemeParticule &system, const std::string &path,
                          std::string *error = nullptr);
