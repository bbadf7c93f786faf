// The parameter values the editor's "Reset" gives an effect: one list shared
// by the editor, the headless renderer (its effect when no .part file is
// given) and the tests, so the three never drift apart.
#pragma once

class KvCSystemeParticule;

// Sets every parameter that has a row in the editor to its start value, in
// the rows' order, through the system's setters. Like the editor's reset it
// leaves the weight range, the particle type, the texture, the camera and the
// particles already alive as they are.
void ApplyEditorStartValues(KvCSystemeParticule &system);
