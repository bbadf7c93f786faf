// The effect description: every numeric value of a particle effect, listed
// once. Its lines make the fields of a parsed .part file
// (KvParticuleFileValues) and the table below, which drives the writer and
// the parser of .part files, storing parsed values in a KvCSystemeParticule,
// reading a system's values back (the editor's undo and unsaved-changes
// check), and the facts of the editor's values, which name the value each
// of them stands for.
//
// A new numeric parameter is its member in KvCSystemeParticule, one line
// here, and, if the editor shows it, one row of facts (its range, step,
// unit and help) and one row of the editor's layout.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "object/kvcurve.h"

class KvCSystemeParticule;
struct KvParticuleFileValues;

// X(file key, written as, read as, member of KvCSystemeParticule, reader's place)
//
// - file key: spelt as files have always spelt it (case included); it also
//   names the value's field in KvParticuleFileValues.
// - written as: Integer, a whole number; Real, six significant digits.
// - read as: int, the leading number as atoi reads it; float, as atof reads
//   it, rounded to float. It is the type of the parsed field.
// - member: where the system keeps the value.
// - reader's place: the order in which the reader looks keys up. Every key
//   is found by its markers wherever it stands, so the order only decides
//   which key a file that lacks several is said to lack.
//
// The lines stand in the order the writer writes them, after the file-type
// line; the Texture line, a text with rules of its own, comes last.
#define KV_EFFECT_VALUES(X)                                        \
    X(EmissionRate,     Integer, int,   EmissionRate,       1)     \
    X(MaxParticule,     Integer, int,   MaxParticule,       2)     \
    X(TypeEmmeteur,     Integer, int,   TypeEmmeteur,       3)     \
    X(Point1X,          Real,    float, Point1.x,          23)     \
    X(Point1y,          Real,    float, Point1.y,          24)     \
    X(Point1z,          Real,    float, Point1.z,          25)     \
    X(Point2X,          Real,    float, Point2.x,          26)     \
    X(Point2y,          Real,    float, Point2.y,          27)     \
    X(Point2z,          Real,    float, Point2.z,          28)     \
    X(Rayon,            Real,    float, Rayon,              4)     \
    X(VitessAngle,      Integer, float, VitessAngle,        5)     \
    X(MaxLifeSpan,      Integer, int,   MaxLifeSpan,        6)     \
    X(MinLifeSpan,      Integer, int,   MinLifeSpan,        7)     \
    X(MaxGrowth,        Real,    float, MaxGrowth,          9)     \
    X(MinGrowth,        Real,    float, MinGrowth,          8)     \
    X(MaxSize,          Real,    float, MaxSize,           10)     \
    X(MinSize,          Real,    float, MinSize,           11)     \
    X(MaxWeight,        Integer, int,   MaxWeight,         12)     \
    X(MinWeight,        Integer, int,   MinWeight,         13)     \
    X(MaxColorR,        Integer, int,   MaxColorR,         14)     \
    X(MinColorR,        Integer, int,   MinColorR,         15)     \
    X(MaxColorG,        Integer, int,   MaxColorG,         16)     \
    X(MinColorG,        Integer, int,   MinColorG,         17)     \
    X(MaxColorB,        Integer, int,   MaxColorB,         18)     \
    X(MinColorB,        Integer, int,   MinColorB,         19)     \
    X(MaxBlending,      Integer, int,   MaxBlending,       20)     \
    X(MinBlending,      Integer, int,   MinBlending,       21)     \
    X(MaxVelocityX,     Real,    float, MaxVelocity.x,     29)     \
    X(MaxVelocityY,     Real,    float, MaxVelocity.y,     30)     \
    X(MaxVelocityZ,     Real,    float, MaxVelocity.z,     31)     \
    X(MinVelocityX,     Real,    float, MinVelocity.x,     32)     \
    X(MinVelocityY,     Real,    float, MinVelocity.y,     33)     \
    X(MinVelocityZ,     Real,    float, MinVelocity.z,     34)     \
    X(MaxAccelerationX, Real,    float, MaxAcceleration.x, 35)     \
    X(MaxAccelerationY, Real,    float, MaxAcceleration.y, 36)     \
    X(MaxAccelerationZ, Real,    float, MaxAcceleration.z, 37)     \
    X(MinAccelerationX, Real,    float, MinAcceleration.x, 38)     \
    X(MinAccelerationY, Real,    float, MinAcceleration.y, 39)     \
    X(MinAccelerationZ, Real,    float, MinAcceleration.z, 40)     \
    X(MaxGravityX,      Real,    float, MaxGravity.x,      41)     \
    X(MaxGravityY,      Real,    float, MaxGravity.y,      42)     \
    X(MaxGravityZ,      Real,    float, MaxGravity.z,      43)     \
    X(MinGravityX,      Real,    float, MinGravity.x,      44)     \
    X(MinGravityY,      Real,    float, MinGravity.y,      45)     \
    X(MinGravityZ,      Real,    float, MinGravity.z,      46)     \
    X(Type,             Integer, int,   ParticleType,      22)

// Values a file may leave out, written after the ones above:
//   X(file key, written as, read as, member of KvCSystemeParticule, stand-in)
// The stand-in is another key or a fixed whole number. A file without the
// key gives the stand-in's value (say, a colour at death that defaults to the
// colour at birth), and the writer leaves the line out while the value equals
// the stand-in's, so files that never used the value stay as they were.
//
// The end colour and transparency are the ranges a particle's colour runs
// to over its life; Blend is how particles meet what is behind them (0
// additive, 1 alpha blending, 2 premultiplied alpha; other values additive).
#define KV_EFFECT_OPTIONAL_VALUES(X)                               \
    X(MaxEndColorR,     Integer, int,   MaxEndColorR,   MaxColorR)   \
    X(MinEndColorR,     Integer, int,   MinEndColorR,   MinColorR)   \
    X(MaxEndColorG,     Integer, int,   MaxEndColorG,   MaxColorG)   \
    X(MinEndColorG,     Integer, int,   MinEndColorG,   MinColorG)   \
    X(MaxEndColorB,     Integer, int,   MaxEndColorB,   MaxColorB)   \
    X(MinEndColorB,     Integer, int,   MinEndColorB,   MinColorB)   \
    X(MaxEndBlending,   Integer, int,   MaxEndBlending, MaxBlending) \
    X(MinEndBlending,   Integer, int,   MinEndBlending, MinBlending) \
    X(Blend,            Integer, int,   Blend,          0)            \
    X(FlipColumns,      Integer, int,   Particles.Look.FlipColumns,       1) \
    X(FlipRows,         Integer, int,   Particles.Look.FlipRows,          1) \
    X(FlipFrames,       Integer, int,   Particles.Look.FlipFrames,        0) \
    X(FlipMode,         Integer, int,   Particles.Look.FlipMode,          0) \
    X(FlipTicksPerFrame, Integer, int,  Particles.Look.FlipTicksPerFrame, 1) \
    X(FlipLoop,         Integer, int,   Particles.Look.FlipLoop,          1) \
    X(MaxFlipStart,     Integer, int,   MaxFlipStart,   0)            \
    X(MinFlipStart,     Integer, int,   MinFlipStart,   0)            \
    X(MaxRotation,      Real,    float, MaxRotation,    0)            \
    X(MinRotation,      Real,    float, MinRotation,    0)            \
    X(MaxSpin,          Real,    float, MaxSpin,        0)            \
    X(MinSpin,          Real,    float, MinSpin,        0)

// The flipbook keys (FlipColumns to MinFlipStart) cut a textured square's
// texture into frames (KvParticleLook); the rotation and spin ranges turn
// the square at birth and per tick, in degrees.

// Values written as text, after the numbers and before the Texture line; a
// file may leave each out, and the writer leaves it out while it is empty:
//   X(file key, member of KvCSystemeParticule (a KvCurve), kind of curve)
// A text the curve reader refuses makes the whole file refused, with the key
// named, as a missing value does.
#define KV_EFFECT_TEXT_VALUES(X)                              \
    X(SizeKeys,     Particles.Look.SizeKeys,     Size)        \
    X(BlendingKeys, Particles.Look.BlendingKeys, Opacity)     \
    X(ColorKeys,    Particles.Look.ColorKeys,    Colour)

// How a number is written to or read from a file.
enum class KvPartValueKind { Integer, Real };

// One value of the description.
struct KvEffectValue {
    const char *Key;
    KvPartValueKind Written;
    KvPartValueKind ReadAs;
    int ReaderPlace;      // 0 for a value a file may leave out
    const char *StandIn;  // the key whose value stands in when left out; null when
                          // required or when a fixed number stands in
    double Fixed;         // the number that stands in when no key does (0 otherwise)

    // The system's value, exactly (every int and float fits a double).
    double (*Get)(const KvCSystemeParticule &system);
    // Stores a value in the system as the file reader does, without the
    // setters' rules: an int member takes it cut toward zero (beyond int,
    // the nearest int; not a number, 0), a float member as a float. A float
    // member written as a whole number stays below 2^31, so that it always
    // reads back as an int.
    void (*Set)(KvCSystemeParticule &system, double value);
    // The value in parsed file values, and storing one there (as its field's
    // type holds it).
    double (*Parsed)(const KvParticuleFileValues &values);
    void (*SetParsed)(KvParticuleFileValues &values, double value);
};

// One text value of the description: a curve over the life.
struct KvEffectText {
    const char *Key;
    KvCurveKind Kind;
    // The system's curve, and the one to change.
    const KvCurve &(*Curve)(const KvCSystemeParticule &system);
    KvCurve &(*Edit)(KvCSystemeParticule &system);
    // The text in parsed file values (empty: none), and storing one there.
    const std::string &(*Parsed)(const KvParticuleFileValues &values);
    void (*SetParsed)(KvParticuleFileValues &values, std::string text);

    // The system's curve as its file text.
    std::string Get(const KvCSystemeParticule &system) const { return Curve(system).Format(Kind); }
    // Reads a text into the system's curve; false (and the curve as it
    // was, *why saying what is wrong) when the text is no curve.
    bool Set(KvCSystemeParticule &system, const std::string &text, std::string *why = nullptr) const
    {
        return Edit(system).Parse(text, Kind, why);
    }
};

// The table made from the lists above. KvCSystemeParticule lets it reach
// the members that have no setter (the weights) or whose setters apply
// rules a file does not (the rate, the particle kind).
class KvEffectDescription {
public:
    // One for each line of the lists.
#define KV_EFFECT_COUNT_ONE(...) +1
    static constexpr std::size_t Count =
        0 KV_EFFECT_VALUES(KV_EFFECT_COUNT_ONE) KV_EFFECT_OPTIONAL_VALUES(KV_EFFECT_COUNT_ONE);
#undef KV_EFFECT_COUNT_ONE

    // The required values in the writer's order, then those a file may
    // leave out.
    static const std::array<KvEffectValue, Count> Values;

#define KV_EFFECT_COUNT_ONE(...) +1
    static constexpr std::size_t TextCount = 0 KV_EFFECT_TEXT_VALUES(KV_EFFECT_COUNT_ONE);
#undef KV_EFFECT_COUNT_ONE
    // The text values, in the writer's order.
    static const std::array<KvEffectText, TextCount> Texts;
    // The text value with this file key, or null.
    static const KvEffectText *FindText(std::string_view key);

    // The value with this file key, or null.
    static const KvEffectValue *Find(std::string_view key);

    // Whether a file may leave the value out.
    static bool IsOptional(const KvEffectValue &value) { return value.ReaderPlace == 0; }
    // What stands in for a value a file leaves out: its stand-in key's value
    // in the system (or in the parsed values), or its fixed number.
    static double StandInValue(const KvEffectValue &value, const KvCSystemeParticule &system);
    static double StandInValue(const KvEffectValue &value, const KvParticuleFileValues &values);
};

// A real as a whole number, as the reader and the writer take one: cut
// toward zero, beyond int the nearest int, not a number 0.
int KvEffectWholeNumber(double value);
