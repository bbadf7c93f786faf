// The editor's row table, its groups, choice lists and start values.
#include "pyrelabrows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

// Group captions, as the window shows them (the trailing blank included).
constexpr const char *Particule = "Particule";
// The trailing blank is part of the caption. The Markdown table matches rows and lists to groups
// by exact text and only strips the blank when it writes the caption. FindPyrelabGroup finds this
// group only by the text with the blank.
constexpr const char *Life = "Life,Size,Growth ";
// Holds the birth colour and transparency rows. The end colour rows sit under OverLife instead.
constexpr const char *Colour = "Color and Transparency";
constexpr const char *Velocity = "Velocity";
// Its six rows carry the Unused unit, yet they still appear in the table and a reset still sets
// them.
constexpr const char *Acceleration = "Acceleration";
constexpr const char *Gravity = "Gravity";
// Holds the emission rate, range, limit and turn rows and the emitter type list, and sits in the
// Bottom panel.
constexpr const char *Emitter = "Emitter";
// Holds the emitter's two points: six tenths rows from -10.0 to 10.0 units, each starting at 0.
constexpr const char *Position = "Position";
// Holds the eight end colour rows and the Blend list. The list is printed before the rows in the
// Markdown table.
constexpr const char *OverLife = "Over life";

// Each group gives its caption and panel, then four placement numbers. Within a panel the Markdown
// table lists the groups in this array's order. "Scene options" and "Texture" have no rows or
// lists here, so they add no lines to it. Particule holds only the Particle type list.
constexpr CPyrelabGroup Groups[] = {
    {"Scene options", CPyrelabPanel::Bottom, 13, 337, 156, 133},
    {Emitter, CPyrelabPanel::Bottom, 173, 372, 365, 98},
    {Position, CPyrelabPanel::Bottom, 183, 401, 149, 63},
    {"Texture", CPyrelabPanel::Bottom, 340, 382, 56, 81},
    {Particule, CPyrelabPanel::Parameters, 378, 7, 161, 461, true},
    {Life, CPyrelabPanel::Parameters, 385, 34, 149, 63},
    {Colour, CPyrelabPanel::Parameters, 385, 97, 149, 78},
    {Velocity, CPyrelabPanel::Parameters, 385, 175, 149, 63},
    {Acceleration, CPyrelabPanel::Parameters, 385, 237, 149, 64},
    {Gravity, CPyrelabPanel::Parameters, 385, 303, 149, 63},
    {OverLife, CPyrelabPanel::Parameters, 385, 368, 149, 94},
};

// Units.
constexpr const char *Ticks = "ticks (one tick is one frame the preview draws)";
// Growth rows count tenths of a percent: a position of 1000 is 100.0 percent, which keeps the
// birth size.
constexpr const char *Percent = "percent of the particle's birth size";
// On a tenths row a position of 10 is 1.0 unit.
constexpr const char *Units = "scene units (the preview's floor is 20 units wide)";
constexpr const char *Level = "colour level, 0 (none) to 255 (full)";
constexpr const char *Alpha = "alpha, 0 (invisible) to 255 (opaque)";
constexpr const char *Speed = "scene units per tick";
// Only the Acceleration rows carry this unit.
constexpr const char *Unused = "none: the motion does not use it";
// A Gravity position of 10 is a pull of 1.0 in these units.
constexpr const char *Pull = "thousandths of a scene unit per tick, squared";

// What each row does. Max and Min are the two ends of a range that each new
// particle draws its own value from; either end may be the larger.
constexpr const char *LifeMax = "The longest life a new particle can get; each particle's life is drawn between Min L and Max L.";
constexpr const char *LifeMin = "The shortest life a new particle can get; each particle's life is drawn between Min L and Max L.";
constexpr const char *GrowthMax = "The largest size a particle ends its life with, in percent of its birth size: 100 keeps the size, 200 doubles it, 0 shrinks it to nothing. The size changes evenly over the life.";
constexpr const char *GrowthMin = "The smallest size a particle ends its life with, in percent of its birth size: 100 keeps the size, 200 doubles it, 0 shrinks it to nothing. The size changes evenly over the life.";
constexpr const char *SizeMax = "The largest size at birth: half the side of a sprite's square, or a streak's length in ticks of its velocity.";
constexpr const char *SizeMin = "The smallest size at birth: half the side of a sprite's square, or a streak's length in ticks of its velocity.";
constexpr const char *RedMax = "The most red a particle can be born with; \"Over life\" says what it turns to by its death.";
constexpr const char *RedMin = "The least red a particle can be born with.";
constexpr const char *GreenMax = "The most green a particle can be born with; \"Over life\" says what it turns to by its death.";
constexpr const char *GreenMin = "The least green a particle can be born with.";
constexpr const char *BlueMax = "The most blue a particle can be born with; \"Over life\" says what it turns to by its death.";
constexpr const char *BlueMin = "The least blue a particle can be born with.";
constexpr const char *AlphaMax = "The most opaque a particle can be born (T for transparency): sprites add their colour weighted by it, 255 in full, 0 not at all.";
constexpr const char *AlphaMin = "The least opaque a particle can be born (T for transparency): sprites add their colour weighted by it, 255 in full, 0 not at all.";
// This text matches SetIn: an End row is carried along with its birth row only while both hold the
// same value.
constexpr const char *EndColour = "The colour a particle ends its life with, drawn between End Max and End Min at birth; its colour runs evenly from its birth colour to it. Until it is set on its own it follows the birth row, and the particle keeps its birth colour.";
constexpr const char *EndAlpha = "How opaque a particle is at the end of its life, drawn between End Max and End Min at birth; its transparency runs evenly from its birth value to it (0 fades it out). Until it is set on its own it follows the birth row.";
constexpr const char *VelocityX = "One end of the range a particle's speed along X is drawn from (each axis on its own): positive moves towards +X.";
constexpr const char *VelocityY = "One end of the range a particle's speed along Y is drawn from (each axis on its own): positive moves up.";
constexpr const char *VelocityZ = "One end of the range a particle's speed along Z is drawn from (each axis on its own): positive moves towards +Z.";
constexpr const char *AccelerationAny = "Stored with each particle and in the file, but the motion does not use it: changing it changes nothing on screen (stored effects rely on that). Use Gravity to speed particles up.";
// A worked number from this formula: a sprite with Gravity X of 2.0 at age 30 moves by -2.0 × 900
// / 2000 = -0.9 units along X.
constexpr const char *GravityX = "A pull along X that grows with the square of a particle's age (a sprite moves by -X × age² / 2000; streaks feel it a hundred times more, points not at all). Positive pulls towards -X, negative towards +X.";
constexpr const char *GravityY = "A pull along Y that grows with the square of a particle's age (a sprite moves by -Y × age² / 2000; streaks feel it a hundred times more, points not at all). Positive pulls down, negative lifts.";
constexpr const char *GravityZ = "A pull along Z that grows with the square of a particle's age (a sprite moves by -Z × age² / 2000; streaks feel it a hundred times more, points not at all). Positive pulls towards -Z, negative towards +Z.";
constexpr const char *Rate = "How many particles are born each tick, as long as fewer than Max particles are alive.";
// The Emission range row counts tenths, from 0.1 to 100.0 units, and starts at 3.0.
constexpr const char *Range = "The radius of the circle, spiral and disc emitters; the other emitters do not use it.";
constexpr const char *Limit = "No particle is born while this many are alive.";
constexpr const char *Turn = "How far the spiral emitter turns from one particle to the next. Only the spiral emitter uses it (the disc always turns one degree).";
constexpr const char *Point1 = "The emitter's first point, measured from the effect's origin: where the point emitter emits, and one corner of the line, rectangle and cube emitters. The round emitters do not use it.";
constexpr const char *Point2 = "The emitter's second point, measured from the effect's origin: the corner of the line, rectangle and cube emitters opposite the first point. The point and round emitters do not use it.";

// Spin id, edit id, group, label, name, the effect value the row edits (its
// key in the effect description), divisor, range, start position, then label
// x, y, width, edit x, y, width, spin x, y (dialog units), what it does and
// its unit. Start positions equal the start values: a reset shows what a
// click would show. The growth rows span 0 to 1000 percent of the birth size.
constexpr CPyrelabRow Rows[] = {
    {1011, 1012, Life, "Max L :", "Max L", "MaxLifeSpan", 1, 1, 1000, 10, 390, 46, 25, 416, 46, 28, 446, 46, LifeMax, Ticks},
    {1033, 1034, Life, "Min L :", "Min L", "MinLifeSpan", 1, 1, 1000, 1, 462, 46, 25, 488, 46, 28, 518, 46, LifeMin, Ticks},
    {1007, 1008, Emitter, "Emission rate :", "Emission rate", "EmissionRate", 1, 1, 100, 10, 404, 389, 48, 464, 389, 49, 515, 389, Rate, "particles per tick"},
    {1017, 1018, Emitter, "Emission range :", "Emission range", "Rayon", 10, 1, 1000, 30, 404, 407, 55, 464, 407, 49, 515, 407, Range, Units},
    {1019, 1020, Emitter, "Max particles :", "Max particles", "MaxParticule", 1, 1, 10000, 100, 404, 425, 50, 464, 425, 49, 516, 425, Limit, "particles alive at once"},
    {1015, 1016, Emitter, "Angular speed :", "Angular speed", "VitessAngle", 1, 1, 1000, 1, 404, 441, 52, 464, 441, 49, 516, 441, Turn, "degrees per particle"},
    {1091, 1092, Position, "Max X :", "Position Max X", "Point1X", 10, -100, 100, 0, 189, 411, 25, 215, 410, 28, 245, 410, Point1, Units},
    {1093, 1094, Position, "Max Y :", "Position Max Y", "Point1y", 10, -100, 100, 0, 189, 428, 25, 215, 428, 28, 245, 428, Point1, Units},
    {1095, 1096, Position, "Max Z :", "Position Max Z", "Point1z", 10, -100, 100, 0, 189, 446, 25, 215, 444, 28, 245, 444, Point1, Units},
    {1100, 1097, Position, "Min X :", "Position Min X", "Point2X", 10, -100, 100, 0, 261, 410, 25, 287, 410, 28, 317, 410, Point2, Units},
    {1101, 1098, Position, "Min Y :", "Position Min Y", "Point2y", 10, -100, 100, 0, 261, 427, 25, 287, 427, 28, 317, 428, Point2, Units},
    {1102, 1099, Position, "Min Z :", "Position Min Z", "Point2z", 10, -100, 100, 0, 261, 444, 25, 287, 444, 28, 317, 444, Point2, Units},
    {1055, 1056, Velocity, "Max X :", "Velocity Max X", "MaxVelocityX", 10, -100, 100, 0, 391, 185, 25, 417, 183, 28, 447, 183, VelocityX, Speed},
    {1057, 1058, Velocity, "Max Y :", "Velocity Max Y", "MaxVelocityY", 10, -100, 100, 10, 391, 202, 25, 417, 201, 28, 447, 202, VelocityY, Speed},
    {1059, 1060, Velocity, "Max Z :", "Velocity Max Z", "MaxVelocityZ", 10, -100, 100, 0, 391, 220, 25, 417, 218, 28, 447, 218, VelocityZ, Speed},
    {1061, 1062, Velocity, "Min X :", "Velocity Min X", "MinVelocityX", 10, -100, 100, 0, 463, 183, 25, 489, 183, 28, 519, 183, VelocityX, Speed},
    {1063, 1064, Velocity, "Min Y :", "Velocity Min Y", "MinVelocityY", 10, -100, 100, 0, 463, 201, 25, 489, 201, 28, 519, 201, VelocityY, Speed},
    {1065, 1066, Velocity, "Min Z :", "Velocity Min Z", "MinVelocityZ", 10, -100, 100, 0, 463, 218, 25, 489, 218, 28, 519, 218, VelocityZ, Speed},
    {1067, 1068, Acceleration, "Max X :", "Acceleration Max X", "MaxAccelerationX", 10, -100, 100, 0, 391, 247, 25, 417, 247, 28, 447, 247, AccelerationAny, Unused},
    {1069, 1070, Acceleration, "Max Y :", "Acceleration Max Y", "MaxAccelerationY", 10, -100, 100, 0, 391, 266, 25, 417, 266, 28, 447, 266, AccelerationAny, Unused},
    {1071, 1072, Acceleration, "Max Z :", "Acceleration Max Z", "MaxAccelerationZ", 10, -100, 100, 0, 391, 284, 25, 417, 282, 28, 447, 282, AccelerationAny, Unused},
    {1073, 1074, Acceleration, "Min X :", "Acceleration Min X", "MinAccelerationX", 10, -100, 100, 0, 463, 247, 25, 489, 247, 28, 519, 247, AccelerationAny, Unused},
    {1075, 1076, Acceleration, "Min Y :", "Acceleration Min Y", "MinAccelerationY", 10, -100, 100, 0, 463, 265, 25, 489, 265, 28, 519, 265, AccelerationAny, Unused},
    {1077, 1078, Acceleration, "Min Z :", "Acceleration Min Z", "MinAccelerationZ", 10, -100, 100, 0, 463, 282, 25, 489, 282, 28, 519, 282, AccelerationAny, Unused},
    {1079, 1080, Gravity, "Max X :", "Gravity Max X", "MaxGravityX", 10, -100, 100, 0, 391, 313, 25, 417, 311, 28, 447, 311, GravityX, Pull},
    {1081, 1082, Gravity, "Max Y :", "Gravity Max Y", "MaxGravityY", 10, -100, 100, 0, 391, 330, 25, 417, 330, 28, 447, 330, GravityY, Pull},
    {1083, 1084, Gravity, "Max Z :", "Gravity Max Z", "MaxGravityZ", 10, -100, 100, 0, 391, 348, 25, 417, 346, 28, 447, 346, GravityZ, Pull},
    {1085, 1086, Gravity, "Min X :", "Gravity Min X", "MinGravityX", 10, -100, 100, 0, 463, 311, 25, 489, 311, 28, 519, 311, GravityX, Pull},
    {1087, 1088, Gravity, "Min Y :", "Gravity Min Y", "MinGravityY", 10, -100, 100, 0, 463, 329, 25, 489, 329, 28, 519, 329, GravityY, Pull},
    {1089, 1090, Gravity, "Min Z :", "Gravity Min Z", "MinGravityZ", 10, -100, 100, 0, 463, 346, 25, 489, 346, 28, 519, 346, GravityZ, Pull},
    {1103, 1104, Colour, "Max R :", "Max R", "MaxColorR", 1, 0, 255, 255, 391, 109, 25, 417, 109, 28, 447, 109, RedMax, Level},
    {1109, 1110, Colour, "Min R :", "Min R", "MinColorR", 1, 0, 255, 0, 463, 109, 25, 489, 109, 28, 519, 109, RedMin, Level},
    {1105, 1106, Colour, "Max G :", "Max G (colour)", "MaxColorG", 1, 0, 255, 255, 391, 125, 25, 417, 125, 28, 447, 125, GreenMax, Level},
    {1111, 1112, Colour, "Min G :", "Min G (colour)", "MinColorG", 1, 0, 255, 0, 463, 125, 25, 489, 125, 28, 519, 125, GreenMin, Level},
    {1107, 1108, Colour, "Max B :", "Max B", "MaxColorB", 1, 0, 255, 255, 391, 141, 25, 417, 141, 28, 447, 141, BlueMax, Level},
    {1113, 1114, Colour, "Min B :", "Min B", "MinColorB", 1, 0, 255, 0, 463, 141, 25, 489, 141, 28, 519, 141, BlueMin, Level},
    {1115, 1116, Colour, "Max T :", "Max T", "MaxBlending", 1, 0, 255, 255, 391, 157, 25, 417, 157, 28, 447, 157, AlphaMax, Alpha},
    {1117, 1118, Colour, "Min T :", "Min T", "MinBlending", 1, 0, 255, 0, 463, 157, 25, 489, 157, 28, 519, 157, AlphaMin, Alpha},
    {1035, 1036, Life, "Max G :", "Max G (growth)", "MaxGrowth", 10, 0, 10000, 100, 390, 62, 25, 416, 62, 28, 446, 62, GrowthMax, Percent},
    {1037, 1038, Life, "Min G :", "Min G (growth)", "MinGrowth", 10, 0, 10000, 100, 462, 62, 25, 488, 62, 28, 518, 62, GrowthMin, Percent},
    {1039, 1040, Life, "Max S :", "Max S", "MaxSize", 10, 0, 100, 5, 390, 78, 25, 416, 78, 28, 446, 78, SizeMax, Units},
    {1041, 1042, Life, "Min S :", "Min S", "MinSize", 10, 0, 100, 5, 462, 78, 25, 488, 78, 28, 518, 78, SizeMin, Units},
    // After the birth colour rows: a reset sets these last, to what the
    // birth rows start at, so the end colour equals the birth colour.
    {1121, 1122, OverLife, "Max R :", "End R Max", "MaxEndColorR", 1, 0, 255, 255, 391, 380, 25, 417, 380, 28, 447, 380, EndColour, Level},
    {1123, 1124, OverLife, "Min R :", "End R Min", "MinEndColorR", 1, 0, 255, 0, 463, 380, 25, 489, 380, 28, 519, 380, EndColour, Level},
    {1125, 1126, OverLife, "Max G :", "End G Max", "MaxEndColorG", 1, 0, 255, 255, 391, 396, 25, 417, 396, 28, 447, 396, EndColour, Level},
    {1127, 1128, OverLife, "Min G :", "End G Min", "MinEndColorG", 1, 0, 255, 0, 463, 396, 25, 489, 396, 28, 519, 396, EndColour, Level},
    {1129, 1130, OverLife, "Max B :", "End B Max", "MaxEndColorB", 1, 0, 255, 255, 391, 412, 25, 417, 412, 28, 447, 412, EndColour, Level},
    {1131, 1132, OverLife, "Min B :", "End B Min", "MinEndColorB", 1, 0, 255, 0, 463, 412, 25, 489, 412, 28, 519, 412, EndColour, Level},
    {1133, 1134, OverLife, "Max T :", "End T Max", "MaxEndBlending", 1, 0, 255, 255, 391, 428, 25, 417, 428, 28, 447, 428, EndAlpha, Alpha},
    {1135, 1136, OverLife, "Min T :", "End T Min", "MinEndBlending", 1, 0, 255, 0, 463, 428, 25, 489, 428, 28, 519, 428, EndAlpha, Alpha},
};

// The number after each text is what the emitter type holds. The emitter list names this array,
// and reset selects PyrelabStartEmitter from it.
constexpr CPyrelabChoice EmitterChoices[] = {
    {"Emitter point", 1},
    {"Emitter ligne", 2},
    {"Emitter rectangle", 3},
    {"Emitter cube", 4},
    {"Emitter circle", 5},
    {"Emitter spiral", 6},
    {"Emitter disc", 7},
};

// Listed in the order they appear, with the number the Type value holds for each.
constexpr CPyrelabChoice ParticleTypeChoices[] = {
    {"Point", 1},
    {"Streak", 2},
    {"Textured billboard", 3},
};

// The numbers are the system's own blend constants. The Blend list resets to BlendAdditive, its
// first entry.
constexpr CPyrelabChoice BlendChoices[] = {
    {"Additive", KvCSystemeParticule::BlendAdditive},
    {"Alpha blending", KvCSystemeParticule::BlendAlpha},
    {"Premultiplied alpha", KvCSystemeParticule::BlendPremultiplied},
};

// Each list gives its id, group, label, key, choices, a flag and its reset value, then seven
// placement numbers and its help. Particle type resets to PyrelabListKeptOnReset, so "Reset"
// leaves it alone. The help texts go into Markdown cells unchanged.
constexpr CPyrelabList Lists[] = {
    {1013, Emitter, "Emitter type :", "TypeEmmeteur", EmitterChoices, true, PyrelabStartEmitter,
     189, 385, 45, 8, 243, 385, 88,
     "Where particles are born: at the first Position point (point); anywhere on the line, rectangle or "
     "box between the two Position points (ligne, rectangle, cube); on the circle of the emission range "
     "(circle), going round it by the angular speed (spiral), or on a disc that turns one degree per "
     "particle (disc)."},
    {1051, Particule, "Particle type :", "Type", ParticleTypeChoices, true, PyrelabListKeptOnReset,
     390, 17, 52, 12, 442, 17, 52,
     "How particles are drawn: as points, as streaks along their motion, or as sprites that show the "
     "texture and always face the camera (textured billboard). \"Reset\" leaves it as it is."},
    {1137, OverLife, "Blend :", "Blend", BlendChoices, false, KvCSystemeParticule::BlendAdditive,
     391, 446, 25, 8, 417, 444, 110,
     "How sprites and streaks mix with what is behind them: additive adds their light (fire, sparks; "
     "the order does not matter), alpha blending covers what is behind by their transparency and draws "
     "the farthest first (smoke), premultiplied alpha is for textures whose colours are already "
     "multiplied by their alpha. In both of these a texture without an alpha channel (a BMP) takes "
     "its brightness as alpha: black is clear, white opaque; additive draws it as it is."},
};

// Decimals of a row's step: 0 for whole numbers, 1 for tenths, ...
int Decimals(const CPyrelabRow &row)
{
    // Counts the factors of ten in the divisor: 1 gives 0, 10 gives 1 and 100 gives 2. Any divisor
    // below 10 gives 0.
    int decimals = 0;
    for (int d = row.nDivisor; d >= 10; d /= 10)
        ++decimals;
    return decimals;
}

// A count of steps as text: 25 steps of a tenth is "2.5".
std::string StepsText(long long steps, int decimals)
{
    // The digits are built from the magnitude, and the sign is added back at the end: -3 steps of
    // a tenth becomes "3", then "0.3", then "-0.3". Callers pass ints, or counts below
    // MaxCountedSteps, so negating never overflows.
    std::string digits = std::to_string(steps < 0 ? -steps : steps);
    if (decimals > 0) {
        // When there are too few digits to put a point between, leading zeros are added. Five
        // steps of a tenth is "5", padded to "05" so that "0.5" follows, and zero becomes "0.0".
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        // The point goes before the last decimals digits: 25 steps of a tenth is "25", then "2.5".
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    // Zero steps never gets a minus, so a value that rounds to -0.0 shows as "0" or "0.0".
    return steps < 0 ? "-" + digits : digits;
}

// Values beyond this many steps are shown as they are, not counted in steps.
constexpr double MaxCountedSteps = 1e15;

}  // namespace

// These spans view the static arrays above, so they stay valid for the whole program. Their sizes
// follow the arrays' element counts.
const std::span<const CPyrelabGroup> PyrelabGroups(Groups);
const std::span<const CPyrelabRow> PyrelabRows(Rows);
const std::span<const CPyrelabList> PyrelabLists(Lists);

// std::to_array copies each C array into a std::array of the same count. A different declared size
// does not compile, so a new choice also needs the new size where these arrays are declared.
const std::array<CPyrelabChoice, 7> PyrelabEmitterChoices = std::to_array(EmitterChoices);
const std::array<CPyrelabChoice, 3> PyrelabParticleTypeChoices = std::to_array(ParticleTypeChoices);
const std::array<CPyrelabChoice, 3> PyrelabBlendChoices = std::to_array(BlendChoices);

// A linear search by exact caption, trailing blanks included. It returns null when no group has
// the caption, and the first group wins if two share one.
const CPyrelabGroup *FindPyrelabGroup(std::string_view caption)
{
    for (const CPyrelabGroup &group : PyrelabGroups) {
        if (caption == group.pszCaption)
            return &group;
    }
    return nullptr;
}


// A row matches by either its spin id or its edit id, and the first match in table order is
// returned. The Position Min rows pair spins 1100 to 1102 with edits 1097 to 1099, so every id in
// both columns must differ for a search to be unambiguous.
const CPyrelabRow *FindPyrelabRow(int nId)
{
    for (const CPyrelabRow &row : PyrelabRows) {
        if (row.nSpinId == nId || row.nEditId == nId)
            return &row;
    }
    return nullptr;
}

// Searches the lists by their one id and returns null when none matches.
const CPyrelabList *FindPyrelabList(int nId)
{
    for (const CPyrelabList &list : PyrelabLists) {
        if (list.nId == nId)
            return &list;
    }
    return nullptr;
}

// On a tenths row, position 3 becomes 3 / 10 rounded to float, which is 0.300000011920929 as a
// double. That is the value the float parameter gives back, so PyrelabRowShowsExactly can compare
// with ==.
double PyrelabRowValue(const CPyrelabRow &row, int nPos)
{
    // Whole-number rows return the position itself, which a double holds exactly.
    if (row.nDivisor == 1)
        return nPos;
    // Rounded to float first: the float parameters hold exactly this value,
    // and the getter gives it back unchanged.
    return static_cast<float>(static_cast<double>(nPos) / row.nDivisor);
}

// Rounds to the nearest position, halves away from zero, then clamps into the range. For example,
// 0.25 on a tenths row is 2.5 and rounds to 3. 5000 on Max L clamps to 1000, and an infinity
// clamps to the nearer end.
int PyrelabRowPosition(const CPyrelabRow &row, double value)
{
    // NaN has no nearest position and would come through the clamp unchanged into the int cast, so
    // it maps to the low end of the range instead.
    if (std::isnan(value))
        return row.nMin;
    // A float-held value such as 0.3f times 10 is 3.0000001, and rounding brings it back to 3.
    const double scaled = std::round(value * row.nDivisor);
    return static_cast<int>(std::clamp(scaled, static_cast<double>(row.nMin),
                                       static_cast<double>(row.nMax)));
}

// Unlike PyrelabRowPosition this does not clamp, so an out-of-range value still prints as counted
// steps. 5000 on Max L shows "5000", and 12.5 on a Position row shows "12.5".
std::string PyrelabRowText(const CPyrelabRow &row, double value)
{
    const double scaled = std::round(value * row.nDivisor);
    // The count of steps is used only while it is finite and below MaxCountedSteps, which keeps
    // the long long cast exact. Larger values, infinities and NaN fall to the full text instead,
    // such as "1e+30".
    if (std::isfinite(scaled) && std::fabs(scaled) < MaxCountedSteps)
        return StepsText(static_cast<long long>(scaled), Decimals(row));
    return PyrelabFullText(value);
}

bool PyrelabRowShowsExactly(const CPyrelabRow &row, double value)
{
    const double scaled = std::round(value * row.nDivisor);
    if (!std::isfinite(scaled) || scaled < row.nMin || scaled > row.nMax)
        return false;
    return PyrelabRowValue(row, static_cast<int>(scaled)) == value;
}

std::string PyrelabFullText(double value)
{
    // to_chars, unlike printf, ignores the locale a desktop session runs
    // under. A value a float holds is written as the float it is ("0.25",
    // not "0.25000000372529").
    char buffer[64];
    std::to_chars_result result{};
    const float asFloat = static_cast<float>(value);
    // Only a finite value that survives the round trip through float is written as a float. 0.25
    // gives "0.25", but a double that no float holds keeps its full double digits.
    if (std::isfinite(value) && static_cast<double>(asFloat) == value)
        result = std::to_chars(buffer, buffer + sizeof buffer, asFloat);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // When to_chars fails, the text is "?" rather than a partial buffer.
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer, result.ptr);
}

std::optional<double> PyrelabRowParse(const CPyrelabRow &row, std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Spaces, tabs and line breaks are trimmed from both ends before anything else is checked.
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string number(text);
    // One leading '+' is dropped, because from_chars does not accept it. A second '+' stays and
    // then fails the character check.
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    // A comma is a decimal point, as many keyboards type it; only one of
    // either may stand in a number.
    std::replace(number.begin(), number.end(), ',', '.');
    // Refuses empty text and text with two points; after the comma swap "1,5.0" counts as two. It
    // also refuses any character other than digits, point, minus, e and E, so "inf", "nan", "1 2"
    // and "abc" are all refused here.
    if (number.empty() || std::count(number.begin(), number.end(), '.') > 1 ||
        number.find_first_not_of("0123456789.-eE") != std::string::npos)
        return std::nullopt;
    double value = 0.0;
    const char *end = number.data() + number.size();
    // from_chars must consume the whole text. "1-2" parses 1 but stops at the '-', so it is
    // refused. "1e400" overflows, reports an error and is refused too.
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    // Uses the same rounding and clamp as PyrelabRowPosition. "1e3" on Max L gives 1000, "-5"
    // gives 1, and "0.25" on a tenths row gives position 3.
    const double scaled = std::clamp(std::round(value * row.nDivisor), static_cast<double>(row.nMin),
                                     static_cast<double>(row.nMax));
    // The result is returned as the grid value, so a parsed value equals what the spin would set,
    // float rounding included.
    return PyrelabRowValue(row, static_cast<int>(scaled));
}

std::string PyrelabRowRangeText(const CPyrelabRow &row)
{
    const int decimals = Decimals(row);
    // Max L gives "1 to 1000". A Position row gives "-10.0 to 10.0, in steps of 0.1", and a growth
    // row gives "0.0 to 1000.0, in steps of 0.1".
    std::string text = StepsText(row.nMin, decimals) + " to " + StepsText(row.nMax, decimals);
    // Whole-number rows leave out the step, since a step of 1 goes without saying.
    if (decimals > 0)
        text += ", in steps of " + StepsText(1, decimals);
    return text;
}

std::string PyrelabRowToolTip(const CPyrelabRow &row)
{
    // Produces "Max L: <help>", then "Unit: <unit>." and "Range: 1 to 1000." on their own lines.
    // The unit and range texts have no closing full stop of their own, so one is added here.
    return std::string(row.pszName) + ": " + row.pszHelp + "\nUnit: " + row.pszUnit +
           ".\nRange: " + PyrelabRowRangeText(row) + ".";
}

std::string PyrelabRowValueNote(const CPyrelabRow &row, double value)
{
    // Exact values get no note, and the caller shows an empty string.
    if (PyrelabRowShowsExactly(row, value))
        return {};
    const std::string full = PyrelabFullText(value);
    const double scaled = std::round(value * row.nDivisor);
    // An out-of-range value gets a note that names the end its position clamps to. For 5000 on Max
    // L: "The effect holds 5000, outside this row's range; the arrows go on from 1000." On a
    // tenths row that end reads like "10.0".
    if (!std::isfinite(scaled) || scaled < row.nMin || scaled > row.nMax) {
        return "The effect holds " + full + ", outside this row's range; the arrows go on from " +
               StepsText(PyrelabRowPosition(row, value), Decimals(row)) + ".";
    }
    // A value in range but off the grid, such as 0.25 on a tenths row, gets the second sentence.
    return "The effect holds " + full + "; the box shows it rounded to the row's step.";
}

std::string PyrelabRowsMarkdown()
{
    std::ostringstream out;
    out << "| group | row | what it does | unit | range |\n";
    out << "|---|---|---|---|---|\n";
    // Group by group, the column right of the preview first, each group's
    // list first, then its rows in the table's order.
    for (const CPyrelabPanel panel : {CPyrelabPanel::Parameters, CPyrelabPanel::Bottom}) {
        // The Parameters panel comes first, then Bottom. Within each panel the groups follow the
        // Groups array, so reordering that array reorders the table.
        for (const CPyrelabGroup &group : PyrelabGroups) {
            if (group.panel != panel)
                continue;
            std::string caption = group.pszCaption;
            // The trailing blank is trimmed only for display. The matching below uses the
            // untrimmed caption.
            while (!caption.empty() && caption.back() == ' ')
                caption.pop_back();
            for (const CPyrelabList &list : PyrelabLists) {
                // Lists and rows match their group by text, so their group strings must equal the
                // captions exactly.
                if (std::string_view(list.pszGroup) != group.pszCaption)
                    continue;
                std::string label = list.pszLabel;
                std::string choices;
                // The choice texts are joined with ", " in list order.
                for (const CPyrelabChoice &choice : list.choices)
                    choices += (choices.empty() ? "" : ", ") + std::string(choice.pszText);
                // The label is cut at " :", so "Emitter type :" prints as "Emitter type". A label
                // without " :" is kept whole, since find returns npos. Help texts go into cells
                // unescaped, so a '|' in one would split its cell.
                out << "| " << caption << " | " << label.substr(0, label.find(" :")) << " | "
                    << list.pszHelp << " | a choice | " << choices << " |\n";
            }
            // Rows print in the Rows table's order, after the group's lists.
            for (const CPyrelabRow &row : PyrelabRows) {
                if (std::string_view(row.pszGroup) != group.pszCaption)
                    continue;
                std::string label = row.pszLabel;
                label = label.substr(0, label.find(" :"));
                out << "| " << caption << " | " << label << " | " << row.pszHelp << " | "
                    << row.pszUnit << " | " << PyrelabRowRangeText(row) << " |\n";
            }
        }
    }
    return out.str();
}

// Precondition: every pszKey must be a key that Find knows, because the result is dereferenced
// without a check.
const KvEffectValue &CPyrelabRow::EffectValue() const
{
    // Every key names a value: the row table's test walks them all.
    return *KvEffectDescription::Find(pszKey);
}

// For example, suppose Max R and a value standing in on it both hold 255. Setting Max R to 200
// sets both to 200. If the follower had already been set to 150, only Max R moves.
void CPyrelabRow::SetIn(KvCSystemeParticule &system, double value) const
{
    const KvEffectValue &edited = EffectValue();
    // Followers are found and moved before the edited value changes, because the test compares
    // with its current value. Setting the edited value first would make the comparison see the new
    // value and miss them.
    for (const KvEffectValue &follower : KvEffectDescription::Values) {
        if (follower.StandIn != nullptr && std::string_view(follower.StandIn) == edited.Key &&
            follower.Get(system) == edited.Get(system))
            follower.Set(system, value);
    }
    // The edited value is set last, after every follower that matched its old value.
    edited.Set(system, value);
}

CPyrelabRowSteps PyrelabRowSteps(const CPyrelabRow &row, bool bWheel)
{
    const int nSpan = row.nMax - row.nMin;
    // Only the wheel, on tenths rows spanning more than 100 × divisor positions, gets a whole unit
    // as its plain step. Growth rows span 10000 positions, more than 1000, so their steps are 10,
    // 100 and 1. Position rows span 200 and keep 1, 10 and 1.
    const int nPlain = bWheel && row.nDivisor > 1 && nSpan > 100 * row.nDivisor ? row.nDivisor : 1;
    // The fine step is a tenth of the plain step but at least 1, so with a plain step of 1 the
    // fine step is also 1.
    return {nPlain, nPlain * 10, std::max(1, nPlain / 10)};
}

void ApplyEditorStartValues(KvCSystemeParticule &system)
{
    // The emitter is set first, then every row in table order. Particle type and blend are not
    // touched here.
    system.SetTypeEmmeteur(PyrelabStartEmitter);
    // Each row goes through SetIn, so a birth row may carry its followers along. The End rows come
    // last and then set themselves to their own start positions, so the result does not depend on
    // what the system held before.
    for (const CPyrelabRow &row : PyrelabRows)
        row.SetIn(system, PyrelabRowValue(row, row.nStartPos));
}
