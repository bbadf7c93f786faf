// The particle-system file (.part): tagged text, one value per line between
// "<Key>" and "<#Key>". This header holds the file's keys, shared by whatever
// writes or reads such files, the writer used by the editor and tools, and
// the one parser behind every reader.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "math/kvcvec3d.h"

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

// ---------------------------------------------------------------------------
// Reading. One parser serves the engine's KvCSystemeParticule::Load (files
// under "/Data/ParticuleSystem/", named after the file) and the tools that
// open a .part from any folder (the editor, the renderer). Every value is
// taken from one read of the file, and the whole file is parsed before
// anything is stored, so a file that cannot be used changes nothing.

// The values of one .part file as the reader takes them, before they are
// given to a system. Numbers are converted as atoi and atof convert them in
// the "C" locale: the leading number, 0 when there is none.
struct KvParticuleFileValues {
    int EmissionRate = 0;
    int MaxParticule = 0;
    int TypeEmmeteur = 0;
    float Rayon = 0.0f;
    float VitessAngle = 0.0f;  // read as a real; the system keeps it truncated
    int MaxLifeSpan = 0;
    int MinLifeSpan = 0;
    float MinGrowth = 0.0f;
    float MaxGrowth = 0.0f;
    float MaxSize = 0.0f;
    float MinSize = 0.0f;
    int MaxWeight = 0;
    int MinWeight = 0;
    int MaxColorR = 0;
    int MinColorR = 0;
    int MaxColorG = 0;
    int MinColorG = 0;
    int MaxColorB = 0;
    int MinColorB = 0;
    int MaxBlending = 0;
    int MinBlending = 0;
    int Type = 0;
    KvCVec3D Point1;
    KvCVec3D Point2;
    KvCVec3D MaxVelocity;
    KvCVec3D MinVelocity;
    KvCVec3D MaxAcceleration;
    KvCVec3D MinAcceleration;
    KvCVec3D MaxGravity;
    KvCVec3D MinGravity;
    // The Texture value, unchanged. Only a Type 3 file must have one.
    bool HasTexture = false;
    std::string Texture;
};

// Finds every value of a .part text (as ReadTaggedText gives it: line ends
// dropped) by its markers, in any order and any number per line. Throws
// KvCExpStringNotFound when a key is missing.
KvParticuleFileValues ParseParticuleSystem(const std::string &text);

// The same without throwing: false when a key is missing, with that key in
// *missingKey.
bool ParseParticuleSystem(const std::string &text, KvParticuleFileValues &values,
                          std::string *missingKey);

// Stores the values straight into the system's parameters as the file reader
// does, without the setters' rules: the rate as a float, VitessAngle cut
// toward zero, Type kept whatever its value. Texture name and handle are left
// alone (see KvCSystemeParticule::Load and SetParticuleTexture).
void ApplyParticuleSystem(const KvParticuleFileValues &values, KvCSystemeParticule &system);

// For tools that open a .part from any folder: reads the file once, parses it
// whole, then applies it. The system's name and texture are not touched; a
// Type 3 file's texture name is in *values (when given), for the caller to
// load its own way (SetParticuleTexture does what Load does). On failure the
// system is unchanged and *error says why for people: the file cannot be
// opened or read, a value is missing, or the effect could need more memory
// than the tools' limit (kvparticulebudget.h; a file asking for a million
// long-lived particles would otherwise take the program down as it plays).
bool ReadParticuleSystemFile(const std::string &path, KvCSystemeParticule &system,
                             std::string *error = nullptr,
                             KvParticuleFileValues *values = nullptr);
