// The editor's parameter rows as one table, free of any toolkit: each row
// binds a spin button and its value box to one value of the effect
// description (what it edits), and adds what is the row's own: its label,
// step, range, start position, the group box that holds it, its place in the
// dialog and the words that explain it. The dialog builds, resets and
// updates its rows from this table, the tests walk it, the README's table of
// rows is made from it, and the sample effects are made through it, so every
// value the editor can produce is produced the same way everywhere.
//
// The window is laid out from the tables here too: the group boxes, the rows
// and the choice lists each name their place in dialog units, and each group
// names the panel of the window it belongs to. A new group of rows is one
// line in PyrelabGroups and one line per row in the row table.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "object/kvcsystemeparticule.h"
#include "object/kveffectdescription.h"

// The parts of the window that hold groups. Places are given in the dialog
// units of the whole window as the editor was first drawn; each panel keeps
// its controls' places relative to one another and moves as a whole when the
// window is resized.
enum class CPyrelabPanel {
    Parameters,  // the column right of the preview; scrolls when the window is short
    Bottom,      // the strip under the preview: buttons, scene options, emitter
};

// A group box: caption, panel, place (x, y, width, height in dialog units).
struct CPyrelabGroup {
    const char *pszCaption;
    CPyrelabPanel panel;
    int nX, nY, nW, nH;
    // The group box that frames every other group of its panel; it grows
    // with them (so a group added below the others is framed too).
    bool bFramesPanel = false;
};

// Every group box of the window, in creation order (an enclosing group first).
extern const std::span<const CPyrelabGroup> PyrelabGroups;
// The group with this caption, or null.
const CPyrelabGroup *FindPyrelabGroup(std::string_view caption);

// One parameter row: label, value box and spin button.
struct CPyrelabRow {
    int nSpinId;
    int nEditId;
    const char *pszGroup;  // caption of the group box that holds it
    const char *pszLabel;  // the caption left of the value box
    const char *pszName;   // a name that tells the row apart ("Velocity Max X")
    const char *pszKey;    // the value it edits: its key in the effect description
    int nDivisor;          // 1: whole numbers; 10: steps of a tenth
    int nMin;              // spin range, in positions (steps)
    int nMax;
    int nStartPos;         // position, and so value, after a reset
    // Place in dialog units: label (x, y, width), value box (x, y, width), spin (x, y).
    int nLabelX, nLabelY, nLabelW;
    int nEditX, nEditY, nEditW;
    int nSpinX, nSpinY;
    const char *pszHelp;   // what the row does, in a sentence or two
    const char *pszUnit;   // the unit of its value

    // The effect value the row edits, and reading and setting it in a system.
    const KvEffectValue &EffectValue() const;
    double GetFrom(const KvCSystemeParticule &system) const { return EffectValue().Get(system); }
    // A value that stands in for others (the birth colour for the end
    // colour) carries along those that equal it: until the end rows are
    // changed on their own, a particle keeps its birth colour.
    void SetIn(KvCSystemeParticule &system, double value) const;
};

// The rows (one for each value the editor shows), in the order the
// reset sets them.
extern const std::span<const CPyrelabRow> PyrelabRows;

// The row with this spin id or value-box id, or null.
const CPyrelabRow *FindPyrelabRow(int nId);

// One entry of a choice list: the text shown and the number it stands for.
struct CPyrelabChoice {
    const char *pszText;
    int nValue;
};

// The emitter shapes in the order they are added to the list (it sorts them).
extern const std::array<CPyrelabChoice, 7> PyrelabEmitterChoices;
// The particle kinds, in list order.
extern const std::array<CPyrelabChoice, 3> PyrelabParticleTypeChoices;

// The blend modes (the effect's Blend value), in list order; "Additive"
// after a reset.
extern const std::array<CPyrelabChoice, 3> PyrelabBlendChoices;

// Emitter shape and particle kind after a reset.
constexpr int PyrelabStartEmitter = 1;
constexpr int PyrelabStartParticleType = 3;

// A list's reset value that means "Reset" leaves the list as it is.
constexpr int PyrelabListKeptOnReset = -1;

// A drop-down list that sets one effect value: its label, the value it sets
// (a key of the effect description), its entries and its place.
struct CPyrelabList {
    int nId;
    const char *pszGroup;
    const char *pszLabel;
    const char *pszKey;
    std::span<const CPyrelabChoice> choices;
    bool bSorted;       // shown sorted by text (each entry keeps its number)
    int nResetValue;    // what "Reset" selects; PyrelabListKeptOnReset: "Reset" leaves the list alone
    // Label (x, y, width, height) and list (x, y, width) in dialog units; a
    // list is one line high and widens to its longest entry, within its group.
    int nLabelX, nLabelY, nLabelW, nLabelH;
    int nListX, nListY, nListW;
    const char *pszHelp;

    const KvEffectValue &EffectValue() const { return *KvEffectDescription::Find(pszKey); }
};

// The choice lists, in creation order.
extern const std::span<const CPyrelabList> PyrelabLists;
// The list with this id, or null.
const CPyrelabList *FindPyrelabList(int nId);

// The value a row stands for at a spin position (position / divisor; tenths
// rounded to float as the float parameters hold them).
double PyrelabRowValue(const CPyrelabRow &row, int nPos);

// The spin position that shows a value best: the nearest position, kept in
// the row's range. A value off the row's grid or outside its range still
// stays in the system; only the spin cannot show it exactly.
int PyrelabRowPosition(const CPyrelabRow &row, double value);

// The value-box text: the value with as many decimals as the row's step
// has ("10", "0.5", "10.0", "-3.0"), rounded to the step (halves away from
// zero, as the spin position is), with a decimal point whatever the process
// locale. A value outside the range is shown as it is ("5000").
std::string PyrelabRowText(const CPyrelabRow &row, double value);

// Whether the box's text is exactly the value: on the row's grid and within
// its range. When it is not, PyrelabRowValueNote says what the value is.
bool PyrelabRowShowsExactly(const CPyrelabRow &row, double value);

// A value in full: the shortest text that reads back as the value the
// system holds ("0.25", "1e+30").
std::string PyrelabFullText(double value);

// What typed text stands for in a row: a number (a sign, digits, a "." or a
// "," as decimal point, an exponent; blanks around it), rounded to the row's
// step and kept within its range. Nothing for anything else: empty text,
// words, two numbers, infinities.
std::optional<double> PyrelabRowParse(const CPyrelabRow &row, std::string_view text);

// How a row steps, in spin positions: a plain step, a coarse one (Shift:
// ten plain steps) and a fine one (Ctrl: a tenth of a plain step, at least
// one position). An arrow (a click or a key) steps one position. The wheel
// and a drag on the label step the same, except on rows of tenths that span
// more than a hundred (growth, 0 to 1000 percent), where their plain step
// is a whole unit: a notch of 0.1 would take 700 notches from 30 to 100.
struct CPyrelabRowSteps {
    int nPlain;
    int nCoarse;
    int nFine;
};
CPyrelabRowSteps PyrelabRowSteps(const CPyrelabRow &row, bool bWheel);

// The row's range and step: "1 to 1000" or "-10.0 to 10.0, in steps of 0.1".
std::string PyrelabRowRangeText(const CPyrelabRow &row);

// The row's tooltip: its name, what it does, its unit and its range.
std::string PyrelabRowToolTip(const CPyrelabRow &row);

// For a value the box cannot show exactly (a loaded one), a sentence that
// gives it in full; empty when the box shows it exactly.
std::string PyrelabRowValueNote(const CPyrelabRow &row, double value);

// The rows as a Markdown table (group, row, what it does, unit, range), the
// one the README holds.
std::string PyrelabRowsMarkdown();

// The editor's start values, what its "Reset" sets: every row at its start
// position and the point emitter, and nothing else (the camera, texture,
// particle kind and weights stay as they are). The renderer's effect when it
// is given no file, the benchmarks and the tests start from this too.
void ApplyEditorStartValues(KvCSystemeParticule &system);
