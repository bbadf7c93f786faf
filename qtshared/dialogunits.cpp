// Dialog units to pixels.
#include "dialogunits.h"

#include <QFontMetricsF>

QRect MapDialogUnits(const QFont &font, const QRect &rDialogUnits)
{
    const QFontMetricsF metrics(font);
    // The mean advance of the 52 letters: a mean of 7 pixels gives 1.75 pixels per unit, so x = 10
    // maps to round(17.5) = 18.
    const qreal fBaseX =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const qreal fBaseY = metrics.height();
    auto mapX = [fBaseX](int x) { return qRound(x * fBaseX / 4.0); };
    auto mapY = [fBaseY](int y) { return qRound(y * fBaseY / 8.0); };
    const int nLeft = mapX(rDialogUnits.x());
    const int nTop = mapY(rDialogUnits.y());
    // Width and height are the mapped right and bottom edges minus the mapped left and top.
    return QRect(nLeft, nTop, mapX(rDialogUnits.x() + rDialogUnits.width()) - nLeft,
                 mapY(rDialogUnits.y() + rDialogUnits.height()) - nTop);
}
