// Dialog units on Linux: the desktop's user-interface font stands in for the
// templates' 8-point dialog font, with four horizontal units to its average
// letter width and eight vertical units to its height.
#pragma once

#include <QFont>
#include <QRect>

// The pixel rectangle of a rectangle given in dialog units for `font`. Edges
// are mapped rather than sizes, so controls that touch in dialog units still
// touch in pixels.
QRect MapDialogUnits(const QFont &font, const QRect &rDialogUnits);
