// Where the editor's controls sit: the group boxes, the parameter rows and
// the choice lists, each by its control ids and its place in dialog units.
// What a row shows and edits (label, range, step, start value, help) are
// the value's facts (parameterfacts.h); a row here names them by the value's
// file key. The window is laid out from these tables: each group names the
// panel of the window it belongs to. A new group is one line in
// PyrelabGroups; a new value the editor shows is one row of facts and one
// row here.
#pragma once

#include <span>
#include <string_view>

#include "parameterfacts.h"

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
    const char *pszKey;  // the value it shows: the key of its facts
    // Place in dialog units: label (x, y, width), value box (x, y, width), spin (x, y).
    int nLabelX, nLabelY, nLabelW;
    int nEditX, nEditY, nEditW;
    int nSpinX, nSpinY;

    // What the row shows and edits (every key has its facts: the layout's
    // test walks them all).
    const CParameterFacts &Facts() const { return *FindParameterFacts(pszKey); }
};

// The rows, one for each value of ParameterFacts and in its order.
extern const std::span<const CPyrelabRow> PyrelabRows;
// The row with this spin id or value-box id, or null.
const CPyrelabRow *FindPyrelabRow(int nId);

// A drop-down list that sets one chosen value: its id, the key of its facts,
// and its place.
struct CPyrelabList {
    int nId;
    const char *pszKey;
    bool bSorted;  // shown sorted by text (each entry keeps its number)
    // Label (x, y, width, height) and list (x, y, width) in dialog units; a
    // list is one line high and widens to its longest entry, within its group.
    int nLabelX, nLabelY, nLabelW, nLabelH;
    int nListX, nListY, nListW;

    const CChoiceFacts &Facts() const { return *FindChoiceFacts(pszKey); }
};

// The choice lists, in creation order.
extern const std::span<const CPyrelabList> PyrelabLists;
// The list with this id, or null.
const CPyrelabList *FindPyrelabList(int nId);
