// The facts of the values the editor shows: their tables, the texts made
// from them and the start values.
#include "parameterfacts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

using namespace ParameterGroup;

// The order in which ParameterFactsMarkdown walks the groups. A group left out of this list has
// none of its rows in that table. Groups are matched by their text, not by pointer.
constexpr const char *GroupOrder[] = {
    Particule, Life, Colour, Velocity, Acceleration, Gravity, OverLife, Flipbook, Turning, Emitter, Position,
};

// Units.
constexpr const char *Ticks = "ticks (one tick is one frame the preview draws)";
// Only the growth rows use this unit, and they have a divisor of 10, so they move in tenths of a
// percent.
constexpr const char *Percent = "percent of the particle's birth size";
// Every row in this unit has a divisor of 10, so it steps in tenths of a scene unit.
constexpr const char *Units = "scene units (the preview's floor is 20 units wide)";
constexpr const char *Level = "colour level, 0 (none) to 255 (full)";
constexpr const char *Alpha = "alpha, 0 (invisible) to 255 (opaque)";
constexpr const char *Speed = "scene units per tick";
// All six acceleration rows share this unit.
constexpr const char *Unused = "none: the motion does not use it";
// This is the unit of the six gravity rows, which step in tenths.
constexpr const char *Pull = "thousandths of a scene unit per tick, squared";

// What each value does. Max and Min are the two ends of a range that each new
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
// All six end-colour rows share this text; the end alpha pair uses EndAlpha instead.
constexpr const char *EndColour = "The colour a particle ends its life with, drawn between End Max and End Min at birth; its colour runs evenly from its birth colour to it. Until it is set on its own it follows the birth row, and the particle keeps its birth colour.";
constexpr const char *EndAlpha = "How opaque a particle is at the end of its life, drawn between End Max and End Min at birth; its transparency runs evenly from its birth value to it (0 fades it out). Until it is set on its own it follows the birth row.";
constexpr const char *VelocityX = "One end of the range a particle's speed along X is drawn from (each axis on its own): positive moves towards +X.";
constexpr const char *VelocityY = "One end of the range a particle's speed along Y is drawn from (each axis on its own): positive moves up.";
constexpr const char *VelocityZ = "One end of the range a particle's speed along Z is drawn from (each axis on its own): positive moves towards +Z.";
// One text serves all six acceleration rows, Max and Min, on every axis.
constexpr const char *AccelerationAny = "Stored with each particle and in the file, but the motion does not use it: changing it changes nothing on screen (stored effects rely on that). Use Gravity to speed particles up.";
// The three gravity texts differ only in axis and direction. Each one serves both the Max row and
// the Min row of its axis.
constexpr const char *GravityX = "A pull along X that grows with the square of a particle's age (a sprite moves by -X × age² / 2000; streaks feel it a hundred times more, points not at all). Positive pulls towards -X, negative towards +X.";
constexpr const char *GravityY = "A pull along Y that grows with the square of a particle's age (a sprite moves by -Y × age² / 2000; streaks feel it a hundred times more, points not at all). Positive pulls down, negative lifts.";
constexpr const char *GravityZ = "A pull along Z that grows with the square of a particle's age (a sprite moves by -Z × age² / 2000; streaks feel it a hundred times more, points not at all). Positive pulls towards -Z, negative towards +Z.";
constexpr const char *Rate = "How many particles are born each tick, as long as fewer than Max particles are alive.";
constexpr const char *Range = "The radius of the circle, spiral and disc emitters; the other emitters do not use it.";
constexpr const char *Limit = "No particle is born while this many are alive.";
constexpr const char *Turn = "How far the spiral emitter turns from one particle to the next. Only the spiral emitter uses it (the disc always turns one degree).";
// Point1 serves the three Max rows of the Position group, and Point2 serves the three Min rows.
constexpr const char *Point1 = "The emitter's first point, measured from the effect's origin: where the point emitter emits, and one corner of the line, rectangle and cube emitters. The round emitters do not use it.";
constexpr const char *Point2 = "The emitter's second point, measured from the effect's origin: the corner of the line, rectangle and cube emitters opposite the first point. The point and round emitters do not use it.";

// This is the unit of the flipbook's Cols and Rows, each of which runs from 1 to 64.
constexpr const char *Cells = "cells of the texture";
constexpr const char *Degrees = "degrees, counter-clockwise as seen";
constexpr const char *FlipColumns = "The texture as a flipbook: how many frames it holds across. With Columns and Rows both 1 the sprite shows the whole texture.";
constexpr const char *FlipRows = "The texture as a flipbook: how many frames it holds down. Frames are counted left to right, then top to bottom, as the picture is seen.";
// With Cols and Rows at most 64, a sheet has at most 64 x 64 = 4096 cells, which is the top of the
// Frames row.
constexpr const char *FlipFrames = "How many of the sheet's cells are frames, in reading order; 0 uses every cell.";
constexpr const char *FlipTicks = "With the \"Fixed rate\" mode, how many ticks each frame shows.";
// Start frames are counted from 0, so both start rows end at 4095, the last of 4096 cells.
constexpr const char *FlipStartMax = "The last frame a particle may start at: each particle's first frame is drawn between Min F and Max F (0 is the top-left cell), so particles born together do not show the same frame.";
constexpr const char *FlipStartMin = "The first frame a particle may start at: each particle's first frame is drawn between Min F and Max F (0 is the top-left cell).";
constexpr const char *RotationAny = "How far a sprite is turned at birth, about the line of sight, drawn between Min R and Max R for each particle.";
constexpr const char *SpinAny = "How far a sprite turns each tick, drawn between Min S and Max S for each particle; negative turns clockwise.";

// Key, group, label, name, divisor, range, start position, what it does
// and its unit. Start positions equal the start values: a reset shows what
// a click would show. The growth rows span 0 to 1000 percent of the birth
// size.
constexpr CParameterFacts Facts[] = {
    {"MaxLifeSpan", Life, "Max L :", "Max L", 1, 1, 1000, 10, LifeMax, Ticks},
    {"MinLifeSpan", Life, "Min L :", "Min L", 1, 1, 1000, 1, LifeMin, Ticks},
    {"EmissionRate", Emitter, "Emission rate :", "Emission rate", 1, 1, 100, 10, Rate, "particles per tick"},
    {"Rayon", Emitter, "Emission range :", "Emission range", 10, 1, 1000, 30, Range, Units},
    {"MaxParticule", Emitter, "Max particles :", "Max particles", 1, 1, 10000, 100, Limit, "particles alive at once"},
    {"VitessAngle", Emitter, "Angular speed :", "Angular speed", 1, 1, 1000, 1, Turn, "degrees per particle"},
    {"Point1X", Position, "Max X :", "Position Max X", 10, -100, 100, 0, Point1, Units},
    {"Point1y", Position, "Max Y :", "Position Max Y", 10, -100, 100, 0, Point1, Units},
    {"Point1z", Position, "Max Z :", "Position Max Z", 10, -100, 100, 0, Point1, Units},
    {"Point2X", Position, "Min X :", "Position Min X", 10, -100, 100, 0, Point2, Units},
    {"Point2y", Position, "Min Y :", "Position Min Y", 10, -100, 100, 0, Point2, Units},
    {"Point2z", Position, "Min Z :", "Position Min Z", 10, -100, 100, 0, Point2, Units},
    {"MaxVelocityX", Velocity, "Max X :", "Velocity Max X", 10, -100, 100, 0, VelocityX, Speed},
    {"MaxVelocityY", Velocity, "Max Y :", "Velocity Max Y", 10, -100, 100, 10, VelocityY, Speed},
    {"MaxVelocityZ", Velocity, "Max Z :", "Velocity Max Z", 10, -100, 100, 0, VelocityZ, Speed},
    {"MinVelocityX", Velocity, "Min X :", "Velocity Min X", 10, -100, 100, 0, VelocityX, Speed},
    {"MinVelocityY", Velocity, "Min Y :", "Velocity Min Y", 10, -100, 100, 0, VelocityY, Speed},
    {"MinVelocityZ", Velocity, "Min Z :", "Velocity Min Z", 10, -100, 100, 0, VelocityZ, Speed},
    {"MaxAccelerationX", Acceleration, "Max X :", "Acceleration Max X", 10, -100, 100, 0, AccelerationAny, Unused},
    {"MaxAccelerationY", Acceleration, "Max Y :", "Acceleration Max Y", 10, -100, 100, 0, AccelerationAny, Unused},
    {"MaxAccelerationZ", Acceleration, "Max Z :", "Acceleration Max Z", 10, -100, 100, 0, AccelerationAny, Unused},
    {"MinAccelerationX", Acceleration, "Min X :", "Acceleration Min X", 10, -100, 100, 0, AccelerationAny, Unused},
    {"MinAccelerationY", Acceleration, "Min Y :", "Acceleration Min Y", 10, -100, 100, 0, AccelerationAny, Unused},
    {"MinAccelerationZ", Acceleration, "Min Z :", "Acceleration Min Z", 10, -100, 100, 0, AccelerationAny, Unused},
    {"MaxGravityX", Gravity, "Max X :", "Gravity Max X", 10, -100, 100, 0, GravityX, Pull},
    {"MaxGravityY", Gravity, "Max Y :", "Gravity Max Y", 10, -100, 100, 0, GravityY, Pull},
    {"MaxGravityZ", Gravity, "Max Z :", "Gravity Max Z", 10, -100, 100, 0, GravityZ, Pull},
    {"MinGravityX", Gravity, "Min X :", "Gravity Min X", 10, -100, 100, 0, GravityX, Pull},
    {"MinGravityY", Gravity, "Min Y :", "Gravity Min Y", 10, -100, 100, 0, GravityY, Pull},
    {"MinGravityZ", Gravity, "Min Z :", "Gravity Min Z", 10, -100, 100, 0, GravityZ, Pull},
    {"MaxColorR", Colour, "Max R :", "Max R", 1, 0, 255, 255, RedMax, Level},
    {"MinColorR", Colour, "Min R :", "Min R", 1, 0, 255, 0, RedMin, Level},
    {"MaxColorG", Colour, "Max G :", "Max G (colour)", 1, 0, 255, 255, GreenMax, Level},
    {"MinColorG", Colour, "Min G :", "Min G (colour)", 1, 0, 255, 0, GreenMin, Level},
    {"MaxColorB", Colour, "Max B :", "Max B", 1, 0, 255, 255, BlueMax, Level},
    {"MinColorB", Colour, "Min B :", "Min B", 1, 0, 255, 0, BlueMin, Level},
    {"MaxBlending", Colour, "Max T :", "Max T", 1, 0, 255, 255, AlphaMax, Alpha},
    {"MinBlending", Colour, "Min T :", "Min T", 1, 0, 255, 0, AlphaMin, Alpha},
    {"MaxGrowth", Life, "Max G :", "Max G (growth)", 10, 0, 10000, 100, GrowthMax, Percent},
    {"MinGrowth", Life, "Min G :", "Min G (growth)", 10, 0, 10000, 100, GrowthMin, Percent},
    {"MaxSize", Life, "Max S :", "Max S", 10, 0, 100, 5, SizeMax, Units},
    {"MinSize", Life, "Min S :", "Min S", 10, 0, 100, 5, SizeMin, Units},
    // After the birth colour rows: a reset sets these last, to what the
    // birth rows start at, so the end colour equals the birth colour.
    {"MaxEndColorR", OverLife, "Max R :", "End R Max", 1, 0, 255, 255, EndColour, Level},
    {"MinEndColorR", OverLife, "Min R :", "End R Min", 1, 0, 255, 0, EndColour, Level},
    {"MaxEndColorG", OverLife, "Max G :", "End G Max", 1, 0, 255, 255, EndColour, Level},
    {"MinEndColorG", OverLife, "Min G :", "End G Min", 1, 0, 255, 0, EndColour, Level},
    {"MaxEndColorB", OverLife, "Max B :", "End B Max", 1, 0, 255, 255, EndColour, Level},
    {"MinEndColorB", OverLife, "Min B :", "End B Min", 1, 0, 255, 0, EndColour, Level},
    {"MaxEndBlending", OverLife, "Max T :", "End T Max", 1, 0, 255, 255, EndAlpha, Alpha},
    {"MinEndBlending", OverLife, "Min T :", "End T Min", 1, 0, 255, 0, EndAlpha, Alpha},
    {"FlipColumns", Flipbook, "Cols :", "Flipbook columns", 1, 1, 64, 1, FlipColumns, Cells},
    {"FlipRows", Flipbook, "Rows :", "Flipbook rows", 1, 1, 64, 1, FlipRows, Cells},
    {"FlipFrames", Flipbook, "Frames :", "Flipbook frames", 1, 0, 4096, 0, FlipFrames, "frames (0: every cell)"},
    {"FlipTicksPerFrame", Flipbook, "Ticks :", "Ticks per frame", 1, 1, 1000, 1, FlipTicks, "ticks per frame"},
    {"MaxFlipStart", Flipbook, "Max F :", "Start frame Max", 1, 0, 4095, 0, FlipStartMax, "frame number"},
    {"MinFlipStart", Flipbook, "Min F :", "Start frame Min", 1, 0, 4095, 0, FlipStartMin, "frame number"},
    {"MaxRotation", Turning, "Max R :", "Rotation Max", 1, -360, 360, 0, RotationAny, Degrees},
    {"MinRotation", Turning, "Min R :", "Rotation Min", 1, -360, 360, 0, RotationAny, Degrees},
    {"MaxSpin", Turning, "Max S :", "Spin Max", 10, -1800, 1800, 0, SpinAny, "degrees per tick"},
    {"MinSpin", Turning, "Min S :", "Spin Min", 10, -1800, 1800, 0, SpinAny, "degrees per tick"},
};

// The ids run 1 to 7 in the order the Emitter type help describes them. ParameterEmitterChoices
// copies this table into a std::array of exactly 7, so adding an entry here means changing that
// size as well, or the build fails.
constexpr CParameterChoice EmitterChoices[] = {
    {"Emitter point", 1},
    {"Emitter ligne", 2},
    {"Emitter rectangle", 3},
    {"Emitter cube", 4},
    {"Emitter circle", 5},
    {"Emitter spiral", 6},
    {"Emitter disc", 7},
};

// There are three entries, which must match the size given to ParameterParticleTypeChoices.
constexpr CParameterChoice ParticleTypeChoices[] = {
    {"Point", 1},
    {"Streak", 2},
    {"Textured billboard", 3},
};

// The values are the particle system's own blend constants, so a choice stores what the system
// itself uses. Additive is also the Blend list's start value.
constexpr CParameterChoice BlendChoices[] = {
    {"Additive", KvCSystemeParticule::BlendAdditive},
    {"Alpha blending", KvCSystemeParticule::BlendAlpha},
    {"Premultiplied alpha", KvCSystemeParticule::BlendPremultiplied},
};

// The values 0 to 2 follow the order the FlipMode help names them in; 0, "Over the life", is the
// start value.
constexpr CParameterChoice FlipModeChoices[] = {
    {"Over the life", 0},
    {"Fixed rate", 1},
    {"One per particle", 2},
};

// FlipLoop's start value is 1, so a new effect loops.
constexpr CParameterChoice FlipLoopChoices[] = {
    {"Hold the last", 0},
    {"Loop", 1},
};

// Each list gives its key, group, label, choices, start value and help. Type's start value is
// ParameterKeptOnReset, which matches its help saying that a reset leaves it as it is.
constexpr CChoiceFacts Choices[] = {
    {"TypeEmmeteur", Emitter, "Emitter type :", EmitterChoices, ParameterStartEmitter,
     "Where particles are born: at the first Position point (point); anywhere on the line, rectangle or "
     "box between the two Position points (ligne, rectangle, cube); on the circle of the emission range "
     "(circle), going round it by the angular speed (spiral), or on a disc that turns one degree per "
     "particle (disc)."},
    {"Type", Particule, "Particle type :", ParticleTypeChoices, ParameterKeptOnReset,
     "How particles are drawn: as points, as streaks along their motion, or as sprites that show the "
     "texture and always face the camera (textured billboard). \"Reset\" leaves it as it is."},
    {"Blend", OverLife, "Blend :", BlendChoices, KvCSystemeParticule::BlendAdditive,
     "How sprites and streaks mix with what is behind them: additive adds their light (fire, sparks; "
     "the order does not matter), alpha blending covers what is behind by their transparency and draws "
     "the farthest first (smoke), premultiplied alpha is for textures whose colours are already "
     "multiplied by their alpha. In both of these a texture without an alpha channel (a BMP) takes "
     "its brightness as alpha: black is clear, white opaque; additive draws it as it is."},
    {"FlipMode", Flipbook, "Mode :", FlipModeChoices, 0,
     "How a sprite steps through the flipbook's frames: spread evenly over its life, one frame every "
     "\"Ticks\" ticks, or one still frame per particle (its start frame)."},
    {"FlipLoop", Flipbook, "At end :", FlipLoopChoices, 1,
     "With the fixed rate, what follows the last frame: the first again (loop), or the last held."},
};

// Decimals of a step: 0 for whole numbers, 1 for tenths, ...
int Decimals(const CParameterFacts &facts)
{
    int decimals = 0;
    // The loop counts the factors of ten in the divisor: 1 gives 0; 10 gives 1, since d goes from
    // 10 to 1 and stops; 100 gives 2. Every divisor in the table is 1 or 10.
    for (int d = facts.nDivisor; d >= 10; d /= 10)
        ++decimals;
    return decimals;
}

// A count of steps as text: 25 steps of a tenth is "2.5".
std::string StepsText(long long steps, int decimals)
{
    // The function works on the magnitude and adds the sign at the end, so -25 steps of a tenth
    // becomes "25", then "2.5", then "-2.5".
    std::string digits = std::to_string(steps < 0 ? -steps : steps);
    if (decimals > 0) {
        // When there are too few digits for the decimals, they are zero-padded to one more than
        // the decimals, so a 0 stands before the point: 5 tenths pads "5" to "05" and then becomes
        // "0.5".
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        // The point goes in front of the last `decimals` digits.
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    // -5 tenths gives "-0.5", while zero steps gives "0" or "0.0" with no sign.
    return steps < 0 ? "-" + digits : digits;
}

// Values beyond this many steps are shown as they are, not counted in steps.
constexpr double MaxCountedSteps = 1e15;

}  // namespace

// These are public read-only views of the tables above, in table order; the lookups and the
// Markdown table walk them.
const std::span<const CParameterFacts> ParameterFacts(Facts);
const std::span<const CChoiceFacts> ChoiceFacts(Choices);
const std::span<const char *const> ParameterGroupOrder(GroupOrder);

// The choice tables are copied into fixed-size arrays. std::to_array keeps each table's length, so
// each size here must equal its table's entry count or the code does not compile.
const std::array<CParameterChoice, 7> ParameterEmitterChoices = std::to_array(EmitterChoices);
const std::array<CParameterChoice, 3> ParameterParticleTypeChoices = std::to_array(ParticleTypeChoices);
const std::array<CParameterChoice, 3> ParameterBlendChoices = std::to_array(BlendChoices);
const std::array<CParameterChoice, 3> ParameterFlipModeChoices = std::to_array(FlipModeChoices);
const std::array<CParameterChoice, 2> ParameterFlipLoopChoices = std::to_array(FlipLoopChoices);

// A linear scan returns the first row whose key equals key exactly, case included ("Point1y", not
// "Point1Y"), or nullptr when no row does.
const CParameterFacts *FindParameterFacts(std::string_view key)
{
    for (const CParameterFacts &facts : ParameterFacts) {
        if (key == facts.pszKey)
            return &facts;
    }
    return nullptr;
}

// This is the same scan as FindParameterFacts, over the choice lists, with the same nullptr result
// when no key matches.
const CChoiceFacts *FindChoiceFacts(std::string_view key)
{
    for (const CChoiceFacts &facts : ChoiceFacts) {
        if (key == facts.pszKey)
            return &facts;
    }
    return nullptr;
}

// Turns a control position into the value it stands for. On Emission range, position 30 gives 3.0,
// and position 1 gives the float 0.1, which reads as 0.100000001490116... once widened to a
// double.
double ParameterValue(const CParameterFacts &facts, int nPos)
{
    // With a divisor of 1 the position itself is the value: 30 on Max particles is 30.
    if (facts.nDivisor == 1)
        return nPos;
    // Rounded to float first: the float parameters hold exactly this value,
    // and the getter gives it back unchanged.
    return static_cast<float>(static_cast<double>(nPos) / facts.nDivisor);
}

// This is the inverse of ParameterValue: it returns the nearest step, clamped to the row's range.
// On Emission range, 2.46 gives 25 and 500 gives 1000, and an infinity clamps to the end on its
// side.
int ParameterPosition(const CParameterFacts &facts, double value)
{
    // NaN compares false with both ends, so std::clamp would pass it through to the int cast; it
    // is mapped to the lowest position instead.
    if (std::isnan(value))
        return facts.nMin;
    const double scaled = std::round(value * facts.nDivisor);
    return static_cast<int>(std::clamp(scaled, static_cast<double>(facts.nMin),
                                       static_cast<double>(facts.nMax)));
}

// Shows the value rounded to the row's step but not clamped, with the row's decimals. On Emission
// range, 3.04 shows "3.0" and 250 shows "250.0", although the row stops at 100.0.
std::string ParameterText(const CParameterFacts &facts, double value)
{
    const double scaled = std::round(value * facts.nDivisor);
    // Past 1e15 steps, or when the value is not finite, the full text is used instead; this also
    // keeps the cast to long long within range.
    if (std::isfinite(scaled) && std::fabs(scaled) < MaxCountedSteps)
        return StepsText(static_cast<long long>(scaled), Decimals(facts));
    return ParameterFullText(value);
}

// Returns true when the value lies in the row's range and equals exactly what its nearest position
// gives back, float rounding included. The float 0.1 widened to a double passes on a tenth row,
// but the double 0.1 does not, and neither does 2.5 on a whole-number row.
bool ParameterShowsExactly(const CParameterFacts &facts, double value)
{
    const double scaled = std::round(value * facts.nDivisor);
    // Testing the range before the cast keeps static_cast<int> on values that fit in an int.
    if (!std::isfinite(scaled) || scaled < facts.nMin || scaled > facts.nMax)
        return false;
    return ParameterValue(facts, static_cast<int>(scaled)) == value;
}

// Writes the shortest text that reads back as the value.
std::string ParameterFullText(double value)
{
    // to_chars, unlike printf, ignores the locale a desktop session runs
    // under. A value a float holds is written as the float it is ("0.25",
    // not "0.25000000372529").
    char buffer[64];
    std::to_chars_result result{};
    const float asFloat = static_cast<float>(value);
    // NaN and infinities skip the float test and take the double path.
    if (std::isfinite(value) && static_cast<double>(asFloat) == value)
        result = std::to_chars(buffer, buffer + sizeof buffer, asFloat);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // If to_chars reports an error, the text is "?".
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer, result.ptr);
}

// Reads a typed value and snaps it to the row. On Emission range, " +2,46 " trims to "2.46",
// rounds to step 25 and returns 2.5 as a float holds it. Text that is not one finite number gives
// nullopt.
std::optional<double> ParameterParse(const CParameterFacts &facts, std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string number(text);
    // std::from_chars accepts no leading plus sign, so one is dropped here; a second plus stays
    // and is rejected below.
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    // A comma is a decimal point, as many keyboards type it; only one of
    // either may stand in a number.
    std::replace(number.begin(), number.end(), ',', '.');
    // Empty text fails, as does text with two points or commas such as "1,5.2", or any character
    // other than digits, point, minus and exponent letters. Words like "inf" or "nan" therefore
    // never reach the parser.
    if (number.empty() || std::count(number.begin(), number.end(), '.') > 1 ||
        number.find_first_not_of("0123456789.-eE") != std::string::npos)
        return std::nullopt;
    double value = 0.0;
    const char *end = number.data() + number.size();
    // from_chars must consume the whole text: "1-2" stops after "1" and is rejected, and an
    // exponent out of range such as "1e400" sets ec.
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    // Rounding and clamping happen in steps before the conversion, so out-of-range text becomes
    // the nearest end: "20000" on Max particles gives 10000.
    const double scaled = std::clamp(std::round(value * facts.nDivisor), static_cast<double>(facts.nMin),
                                     static_cast<double>(facts.nMax));
    return ParameterValue(facts, static_cast<int>(scaled));
}

// Gives "0.1 to 100.0, in steps of 0.1" for Emission range; whole-number rows leave out the step,
// as in "-360 to 360" for rotation.
std::string ParameterRangeText(const CParameterFacts &facts)
{
    const int decimals = Decimals(facts);
    std::string text = StepsText(facts.nMin, decimals) + " to " + StepsText(facts.nMax, decimals);
    if (decimals > 0)
        text += ", in steps of " + StepsText(1, decimals);
    return text;
}

std::string ParameterToolTip(const CParameterFacts &facts)
{
    // Produces the name and help on the first line, then the unit and the range on a line each.
    return std::string(facts.pszName) + ": " + facts.pszHelp + "\nUnit: " + facts.pszUnit +
           ".\nRange: " + ParameterRangeText(facts) + ".";
}

// An empty note means the box shows the value exactly as held. Out of range, NaN included, the
// note names the clamped position the arrows start from: a held 20000 on Max particles says the
// arrows go on from 10000, and NaN starts from the row's lowest position.
std::string ParameterValueNote(const CParameterFacts &facts, double value)
{
    if (ParameterShowsExactly(facts, value))
        return {};
    const std::string full = ParameterFullText(value);
    const double scaled = std::round(value * facts.nDivisor);
    // This is the same range test as in ParameterShowsExactly.
    if (!std::isfinite(scaled) || scaled < facts.nMin || scaled > facts.nMax) {
        return "The effect holds " + full + ", outside this row's range; the arrows go on from " +
               StepsText(ParameterPosition(facts, value), Decimals(facts)) + ".";
    }
    return "The effect holds " + full + "; the box shows it rounded to the row's step.";
}

// Builds a Markdown table of every value and choice. A group's choice lists come before its
// values, each in its own table's order.
std::string ParameterFactsMarkdown()
{
    std::ostringstream out;
    out << "| group | row | what it does | unit | range |\n";
    out << "|---|---|---|---|---|\n";
    // Group by group, each group's choices first, then its values in the
    // table's order.
    for (const char *pszGroup : ParameterGroupOrder) {
        std::string caption = pszGroup;
        // Trailing spaces are trimmed for the caption only; rows are still matched against the
        // untrimmed group text.
        while (!caption.empty() && caption.back() == ' ')
            caption.pop_back();
        for (const CChoiceFacts &list : ChoiceFacts) {
            if (std::string_view(list.pszGroup) != pszGroup)
                continue;
            std::string label = list.pszLabel;
            std::string choices;
            for (const CParameterChoice &choice : list.choices)
                choices += (choices.empty() ? "" : ", ") + std::string(choice.pszText);
            // The label is cut at " :", so "Emitter type :" shows as "Emitter type", and a label
            // without " :" is kept whole. The unit column reads "a choice", and the range column
            // lists the choice texts separated by commas.
            out << "| " << caption << " | " << label.substr(0, label.find(" :")) << " | "
                << list.pszHelp << " | a choice | " << choices << " |\n";
        }
        for (const CParameterFacts &facts : ParameterFacts) {
            if (std::string_view(facts.pszGroup) != pszGroup)
                continue;
            std::string label = facts.pszLabel;
            label = label.substr(0, label.find(" :"));
            out << "| " << caption << " | " << label << " | " << facts.pszHelp << " | "
                << facts.pszUnit << " | " << ParameterRangeText(facts) << " |\n";
        }
    }
    return out.str();
}

const KvEffectValue &CParameterFacts::EffectValue() const
{
    // Every key names a value: the facts' test walks them all.
    return *KvEffectDescription::Find(pszKey);
}

// Sets a value together with the values that follow it. Each value whose StandIn names this key
// and still equals the old value gets the new value too, so a follower tracks its row until it is
// given a different value. With both at 255, setting 128 moves both; a follower at 200 stays where
// it is.
void CParameterFacts::SetIn(KvCSystemeParticule &system, double value) const
{
    const KvEffectValue &edited = EffectValue();
    for (const KvEffectValue &follower : KvEffectDescription::Values) {
        if (follower.StandIn != nullptr && std::string_view(follower.StandIn) == edited.Key &&
            follower.Get(system) == edited.Get(system))
            follower.Set(system, value);
    }
    // The edited value is set after the loop because the followers are compared with its old
    // value.
    edited.Set(system, value);
}

// Returns step sizes in positions: a plain step, ten of them, and a tenth of one but never below
// 1. For the wheel on a fractional row spanning more than 100 whole units, the plain step is a
// whole unit. Growth (span 10000, divisor 10) gives 10, 100 and 1, while Emission range (span 999)
// stays at 1, 10 and 1.
CParameterSteps ParameterSteps(const CParameterFacts &facts, bool bWheel)
{
    const int nSpan = facts.nMax - facts.nMin;
    const int nPlain = bWheel && facts.nDivisor > 1 && nSpan > 100 * facts.nDivisor ? facts.nDivisor : 1;
    return {nPlain, nPlain * 10, std::max(1, nPlain / 10)};
}

// Gives an effect the editor's start values: the emitter type, every row's start position turned
// into a value, and empty texts.
void ApplyEditorStartValues(KvCSystemeParticule &system)
{
    system.SetTypeEmmeteur(ParameterStartEmitter);
    // Because the rows go through SetIn in table order, a row that still follows another moves
    // with it as that one is set.
    for (const CParameterFacts &facts : ParameterFacts)
        facts.SetIn(system, ParameterValue(facts, facts.nStartPos));
    // Each text the effect description lists is cleared in the system.
    for (const KvEffectText &text : KvEffectDescription::Texts)
        text.Edit(system).Clear();
}
