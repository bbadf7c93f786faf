// CPyrelabApp: runs the editor window; draws the program's icon.
#include "pyrelabapp.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QTimer>

#include "pyrelabdlg.h"

bool CPyrelabApp::InitInstance(const QString &sEffect, const QString &sDataOption)
{
    CPyrelabDlg dlg(nullptr, sDataOption);
    // Opened once the window shows, so a message about the file stands over it.
    if (!sEffect.isEmpty())
        QTimer::singleShot(0, &dlg, [&dlg, sEffect] { dlg.OpenAtStart(sEffect); });
    // Quit, Escape and the close box all just end the program.
    (void)dlg.exec();
    return false;
}

QImage CPyrelabApp::DrawIcon(int nSize)
{
    // A glow with a few sparks, in the colours of a fire effect.
    QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(nSize * 0.5, nSize * 0.58);
    QRadialGradient glow(centre, nSize * 0.45);
    glow.setColorAt(0.0, QColor(255, 250, 200));
    glow.setColorAt(0.35, QColor(255, 180, 40));
    glow.setColorAt(0.75, QColor(220, 60, 10, 200));
    glow.setColorAt(1.0, QColor(120, 10, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, nSize * 0.45, nSize * 0.45);
    painter.setBrush(QColor(255, 230, 120));
    const qreal fSpark = qMax(1.0, nSize / 20.0);
    const QPointF sparks[] = {{0.25, 0.2}, {0.7, 0.12}, {0.82, 0.35}, {0.45, 0.08}};
    for (const QPointF &spark : sparks)
        painter.drawEllipse(QPointF(spark.x() * nSize, spark.y() * nSize), fSpark, fSpark);
    painter.end();
    return image;
}

QIcon CPyrelabApp::ApplicationIcon()
{
    // Drawn rather than shipped, at the sizes window managers ask for; the
    // installed icons are drawn by the same code (packaging/pyrelabicon.cpp).
    static const QIcon icon = [] {
        QIcon drawn;
        for (int nSize : {16, 32, 48, 64})
            drawn.addPixmap(QPixmap::fromImage(DrawIcon(nSize)));
        return drawn;
    }();
    return icon;
}
