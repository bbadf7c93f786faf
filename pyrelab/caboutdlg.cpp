// CAboutDlg: template 100, "About Pyrelab".
#include "caboutdlg.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

#include "pyrelabapp.h"

CAboutDlg::CAboutDlg(QWidget *pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About Pyrelab"));
    setModal(true);

    auto *pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("icon"));
    const QRect iconRect = MapDialogRect(QRect(11, 17, 20, 20));
    pIcon->setGeometry(iconRect);
    pIcon->setAlignment(Qt::AlignCenter);
    pIcon->setPixmap(CPyrelabApp::ApplicationIcon().pixmap(qMin(iconRect.width(), iconRect.height())));

    auto *pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setGeometry(MapDialogRect(QRect(178, 7, 50, 14)));
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(MapDialogRect(QRect(0, 0, 235, 55)).size());
}

QRect CAboutDlg::MapDialogRect(const QRect &rDialogUnits) const
{
    // The same measure as the editor's window: four units across the
    // average letter, eight down the font's height.
    const QFontMetricsF metrics(font());
    const qreal fBaseX =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const qreal fBaseY = metrics.height();
    auto mapX = [fBaseX](int x) { return qRound(x * fBaseX / 4.0); };
    auto mapY = [fBaseY](int y) { return qRound(y * fBaseY / 8.0); };
    const int nLeft = mapX(rDialogUnits.x());
    const int nTop = mapY(rDialogUnits.y());
    return QRect(nLeft, nTop, mapX(rDialogUnits.x() + rDialogUnits.width()) - nLeft,
                 mapY(rDialogUnits.y() + rDialogUnits.height()) - nTop);
}
