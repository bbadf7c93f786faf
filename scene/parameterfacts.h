// What the editor knows about each value of an effect, apart from where its
// controls sit: the label and name it shows, the group it belongs to, its
// range and step, its start value, its unit and the words that explain it,
// keyed by the value's file key in the effect description. The editor lays
// its rows out from these (pyrelab/pyrelablayout.h says where each sits),
// the README's table of rows is made from them, the sample effects are made
// through them, and the renderer and the benchmarks start from their start
// values without knowing anything of a window.
//
// A new value the editor shows is its member, one line in the effect
// description, one row of facts here and one row of layout in the editor.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "object/kvcsystemeparticule.h"
#include "object/kveffectdescription.h"

// The captions of the groups that hold values, as the window shows them
// (the trailing blank included); the editor's layout finds its group boxes
// by them.
namespace ParameterGroup {
inline constexpr const char *Particule = "Particule";
inline constexpr const char *Life = "Life,Size,Growth ";
inline constexpr const char *Colour = "Color and Transparency";
inline constexpr const char *Velocity = "Velocity";
inline constexpr const char *Acceleration = "Acceleration";
inline constexpr const char *Gravity = "Gravity";
inline constexpr const char *Emitter = "Emitter";
inline constexpr const char *Position = "Position";
inline constexpr const char *OverLife = "Over life";
inline constexpr const char *Curves = "Curves";
inline constexpr const char *Flipbook = "Flipbook";
inline constexpr const char *Turning = "Rotation and spin";
}  // namespace ParameterGroup

// One numeric value as the editor shows it: a spin row.
struct CParameterFacts {
    const char *pszKey;    // the value: its key in the effect description
    const char *pszGroup;  // caption of the group that holds it, as the window shows it
    const char *pszLabel;  // the caption left of the value box
    const char *pszName;   // a name that tells the row apart ("Velocity Max X")
    int nDivisor;          // 1: whole numbers; 10: steps of a tenth
    int nMin;              // range, in positions (steps)
    int nMax;
    int nStartPos;         // position, and so value, after a reset
    const char *pszHelp;   // what the value does, in a sentence or two
    const char *pszUnit;   // the unit of the value

    // The effect value, and reading and setting it in a system.
    const KvEffectValue &EffectValue() const;
    double GetFrom(const KvCSystemeParticule &system) const { return EffectValue().Get(system); }
    // A value that stands in for others (the birth colour for the end
    // colour) carries along those that equal it: until the end rows are
    // changed on their own, a particle keeps its birth colour.
    void SetIn(KvCSystemeParticule &system, double value) const;
};

// The values the editor shows, in the order a reset sets them.
extern const std::span<const CParameterFacts> ParameterFacts;
// The facts of the value with this file key, or null.
const CParameterFacts *FindParameterFacts(std::string_view key);

// One entry of a choice: the text shown and the number it stands for.
struct CParameterChoice {
    const char *pszText;
    int nValue;
};

// How flipbook frames follow one another (FlipMode), and what a fixed rate
// does after the last frame (FlipLoop), in list order.
extern const std::array<CParameterChoice, 3> ParameterFlipModeChoices;
extern const std::array<CParameterChoice, 2> ParameterFlipLoopChoices;

// The emitter shapes in the order they are added to the list (it sorts them).
extern const std::array<CParameterChoice, 7> ParameterEmitterChoices;
// The particle kinds, in list order.
extern const std::array<CParameterChoice, 3> ParameterParticleTypeChoices;
// The blend modes (the effect's Blend value), in list order; "Additive"
// after a reset.
extern const std::array<CParameterChoice, 3> ParameterBlendChoices;

// Emitter shape and particle kind after a reset.
constexpr int ParameterStartEmitter = 1;
constexpr int ParameterStartParticleType = 3;

// A choice's reset value that means "Reset" leaves it as it is.
constexpr int ParameterKeptOnReset = -1;

// A value chosen from a list of entries.
struct CChoiceFacts {
    const char *pszKey;
    const char *pszGroup;
    const char *pszLabel;
    std::span<const CParameterChoice> choices;
    int nResetValue;  // what "Reset" selects; ParameterKeptOnReset: "Reset" leaves it alone
    const char *pszHelp;

    const KvEffectValue &EffectValue() const { return *KvEffectDescription::Find(pszKey); }
};

// The chosen values, in the order the editor creates their lists.
extern const std::span<const CChoiceFacts> ChoiceFacts;
// The facts of the chosen value with this file key, or null.
const CChoiceFacts *FindChoiceFacts(std::string_view key);

// The groups in the order the README's table lists them: the column right
// of the preview from the top, then the strip under it.
extern const std::span<const char *const> ParameterGroupOrder;

// The value at a position (position / divisor; tenths rounded to float as
// the float parameters hold them).
double ParameterValue(const CParameterFacts &facts, int nPos);

// The position that shows a value best: the nearest position, kept in the
// range. A value off the grid or outside the range still stays in the
// system; only the spin cannot show it exactly.
int ParameterPosition(const CParameterFacts &facts, double value);

// The value-box text: the value with as many decimals as the step has
// ("10", "0.5", "10.0", "-3.0"), rounded to the step (halves away from
// zero, as the position is), with a decimal point whatever the process
// locale. A value outside the range is shown as it is ("5000").
std::string ParameterText(const CParameterFacts &facts, double value);

// Whether the box's text is exactly the value: on the grid and within the
// range. When it is not, ParameterValueNote says what the value is.
bool ParameterShowsExactly(const CParameterFacts &facts, double value);

// A value in full: the shortest text that reads back as the value the
// system holds ("0.25", "1e+30").
std::string ParameterFullText(double value);

// What typed text stands for: a number (a sign, digits, a "." or a "," as
// decimal point, an exponent; blanks around it), rounded to the step and
// kept within the range. Nothing for anything else: empty text, words, two
// numbers, infinities.
std::optional<double> ParameterParse(const CParameterFacts &facts, std::string_view text);

// How a value steps, in positions: a plain step, a coarse one (Shift: ten
// plain steps) and a fine one (Ctrl: a tenth of a plain step, at least one
// position). An arrow (a click or a key) steps one position. The wheel and
// a drag on the label step the same, except on values of tenths that span
// more than a hundred (growth, 0 to 1000 percent), where their plain step
// is a whole unit: a notch of 0.1 would take 700 notches from 30 to 100.
struct CParameterSteps {
    int nPlain;
    int nCoarse;
    int nFine;
};
CParameterSteps ParameterSteps(const CParameterFacts &facts, bool bWheel);

// The range and step: "1 to 1000" or "-10.0 to 10.0, in steps of 0.1".
std::string ParameterRangeText(const CParameterFacts &facts);

// The tooltip: the name, what the value does, its unit and its range.
std::string ParameterToolTip(const CParameterFacts &facts);

// For a value the box cannot show exactly (a loaded one), a sentence that
// gives it in full; empty when the box shows it exactly.
std::string ParameterValueNote(const CParameterFacts &facts, double value);

// The values as a Markdown table (group, row, what it does, unit, range),
// the one the README holds.
std::string ParameterFactsMarkdown();

// The editor's start values, what its "Reset" sets: every value at its
// start position, the point emitter and no curves, and nothing else (the
// camera, texture, particle kind and weights stay as they are). The renderer's
// effect when it is given no file, the benchmarks and the tests start from
// this too.
void ApplyEditorStartValues(KvCSystemeParticule &system);
