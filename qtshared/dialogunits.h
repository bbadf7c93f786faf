// Dialog units on Linux, for the editor and the launcher alike: the
// desktop's user-interface font stands in for the 8-point dialog font the
// layouts were drawn in, with four horizontal units to its average letter
// width and eight vertical units to its height. The average is taken over the 52 Latin
// letters, as dialog units are defined, rather than from the font's own
// figure, which runs narrow for many fonts and would cut captions off. The
// units stay fractional, so the layout follows the font closely.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

// The pixel rectangle of a rectangle given in dialog units for `font`. Edges
// are mapped rather than sizes, so controls that touch in dialog units still
// touch in pixels.
QRect MapDialogUnits(const QFont &font, const QRect &rDialogUnits);

// Places a control of `dialog` at a rectangle in the dialog's units and, for
// an id other than 0, gives it the id as object name (tests find it by it).
template <typename TWidget>
TWidget *PlaceControl(const QWidget &dialog, TWidget *pWidget, int nId, const QRect &rUnits)
{
    if (nId != 0)
        pWidget->setObjectName(QString::number(nId));
    pWidget->setGeometry(MapDialogUnits(dialog.font(), rUnits));
    return pWidget;
}
