// Dialog units to pixels, the one mapping the editor and the launcher use:
// four units across the average of the 52 Latin letters, eight down the
// font's height, edges mapped so that touching controls keep touching.
#include <QFont>
#include <QFontMetricsF>
#include <QtTest>

#include "dialogunits.h"

class DialogUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheFontsLettersAndHeight_data();
    void followsTheFontsLettersAndHeight();
    void touchingRectanglesStillTouch();
};

void DialogUnitsTest::followsTheFontsLettersAndHeight_data()
{
    QTest::addColumn<QFont>("font");
    QFont plain = QApplication::font();
    QFont large = plain;
    large.setPointSizeF(plain.pointSizeF() * 2.5);
    QFont narrow = plain;
    narrow.setStretch(QFont::Condensed);
    QTest::newRow("the desktop's font") << plain;
    QTest::newRow("a large font") << large;
    QTest::newRow("a condensed font") << narrow;
}

void DialogUnitsTest::followsTheFontsLettersAndHeight()
{
    QFETCH(QFont, font);
    const QFontMetricsF metrics(font);
    const qreal fLetters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 208 units across are the 52 letters; 80 down are ten lines.
    QCOMPARE(MapDialogUnits(font, QRect(0, 0, 208, 80)).size(),
             QSize(qRound(fLetters), qRound(10 * metrics.height())));
    QCOMPARE(MapDialogUnits(font, QRect(104, 40, 0, 0)).topLeft(),
             QPoint(qRound(fLetters / 2), qRound(5 * metrics.height())));
    QCOMPARE(MapDialogUnits(font, QRect(0, 0, 0, 0)), QRect(0, 0, 0, 0));
}

void DialogUnitsTest::touchingRectanglesStillTouch()
{
    // Widths rounded one by one would open gaps or overlaps between
    // neighbours; mapped edges cannot.
    const QFont font = QApplication::font();
    for (int x = 0; x < 40; ++x) {
        const QRect left = MapDialogUnits(font, QRect(x, 3, 7, 5));
        const QRect right = MapDialogUnits(font, QRect(x + 7, 8, 5, 5));
        QCOMPARE(left.right() + 1, right.left());
        QCOMPARE(left.bottom() + 1, right.top());
    }
}

QTEST_MAIN(DialogUnitsTest)
#include "dialogunits_test.moc"
