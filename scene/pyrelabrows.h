// The editor's parameter rows as one table, free of any toolkit: each row
// binds a spin button and its value box to one value of the effect
// description (what it edits), and adds what is the row's own: its label,
// scale, range, start position and place in the dialog. The dialog builds,
// resets and updates its rows from this table, the tests walk it, and the
// sample effects are made through it, so every value the editor can produce
// is produced the same way everywhere.
#pragma once

#include <array>
#include <span>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kveffectdescription.h"

// One parameter row: label, value box and spin button.
struct CPyrelabRow {
    int nSpinId;
    int nEditId;
    const char *pszLabel;  // the caption left of the value box
    const char *pszName;   // a name that tells the row apart ("Velocity Max X")
    const char *pszKey;    // the value it edits: its key in the effect description
    int nDivisor;          // 1: whole numbers; 10: tenths shown as reals
    int nMin;              // spin range, in positions
    int nMax;
    int nStartPos;         // position, and so value, after a reset
    // Place in dialog units: label (x, y, width), value box (x, y, width), spin (x, y).
    int nLabelX, nLabelY, nLabelW;
    int nEditX, nEditY, nEditW;
    int nSpinX, nSpinY;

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

// The value a row stands for at a spin position (position / divisor; tenths
// rounded to float as the float parameters hold them).
double PyrelabRowValue(const CPyrelabRow &row, int nPos);

// The spin position that shows a value best: the nearest position, kept in
// the row's range. A value off the row's grid or outside its range still
// stays in the system; only the spin cannot show it exactly.
int PyrelabRowPosition(const CPyrelabRow &row, double value);

// The value-box text: "%d" for whole-number rows, "%f" (six decimals) for the
// others, always with a decimal point whatever the process locale.
std::string PyrelabRowText(const CPyrelabRow &row, double value);

// The editor's start values, what its "Reset" sets: every row at its start
// position and the point emitter, and nothing else (the camera, texture,
// particle kind and weights stay as they are). The renderer's effect when it
// is given no file, the benchmarks and the tests start from this too.
void ApplyEditorStartValues(KvCSystemeParticule &system);
