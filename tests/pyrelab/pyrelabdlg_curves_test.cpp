// The editor's curves over the life in a real window under Xvfb: switching
// a curve on opens its editor and greys the end rows it replaces; keys are
// added with a double-click, dragged and deleted; the key text is typed; a
// colour key takes a picked colour; every edit is one undo step.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "ccurveeditor.h"
#include "cglview.h"
#include "dialogtest.h"
#include "pyrelabcurves.h"
#include "pyrelabfiles.h"
#include "recordingdlg.h"

using KvTest::Control;
using KvTest::RecordingDlg;
using KvTest::ShowAndWait;

namespace {

std::string Text(const KvCSystemeParticule &system, const char *pszKey)
{
    return KvEffectDescription::FindText(pszKey)->Get(system);
}

}  // namespace

class PyrelabCurvesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void aSwitchTurnsTheCurveOnOpensItsEditorAndGreysTheEndRows();
    void keysAreAddedDraggedAndDeletedEachOneUndoStep();
    void typedKeyTextIsAppliedAndBadTextIsRefused();
    void aColourKeyTakesThePickedColourAndTheBarAddsKeys();
    void theThumbnailShowsTheFlipbookGrid();
    void aLoadedEffectShowsItsCurvesAndSavesThemBack();

private:
    QTemporaryDir m_settings;
};

void PyrelabCurvesTest::initTestCase()
{
    QVERIFY(QDir::setCurrent(KvTest::SourceDir() + QStringLiteral("/pyrelab")));
    QVERIFY(m_settings.isValid());
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabCurvesTest::init()
{
    KvTest::ClearSettings();
}

void PyrelabCurvesTest::aSwitchTurnsTheCurveOnOpensItsEditorAndGreysTheEndRows()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QToolButton *pOpacity = dlg.Curves().CurveSwitch(QStringLiteral("BlendingKeys"));
    QVERIFY(pOpacity != nullptr);
    QVERIFY(!pOpacity->isChecked());
    auto *pEndT = Control<CSpinArrows>(dlg, 1133);
    QVERIFY(pEndT->isEnabled());

    pOpacity->click();
    QVERIFY(pOpacity->isChecked());
    QVERIFY(dlg.System().GetBlendingKeys().IsOn());
    QVERIFY(dlg.Curves().CurveEditor() != nullptr);
    QTRY_VERIFY(dlg.Curves().CurveEditor()->isVisible());
    QCOMPARE(dlg.Curves().CurveEditor()->Key(), QStringLiteral("BlendingKeys"));
    QVERIFY(!pEndT->isEnabled());
    QVERIFY(!Control<CValueEdit>(dlg, 1136)->isEnabled());
    // The other end rows stay.
    QVERIFY(Control<CSpinArrows>(dlg, 1121)->isEnabled());
    QVERIFY(dlg.IsModified());

    // Undo switches it off again: rows back, editor closed, nothing modified.
    dlg.Undo();
    QVERIFY(!pOpacity->isChecked());
    QVERIFY(!dlg.System().GetBlendingKeys().IsOn());
    QVERIFY(pEndT->isEnabled());
    QVERIFY(!dlg.Curves().CurveEditor()->isVisible());
    QVERIFY(!dlg.IsModified());

    // The size switch greys the growth rows; switching off clears the curve.
    QToolButton *pSize = dlg.Curves().CurveSwitch(QStringLiteral("SizeKeys"));
    pSize->click();
    QVERIFY(!Control<CSpinArrows>(dlg, 1035)->isEnabled());
    // It starts as the line it replaces: the start values grow to 10 percent.
    QCOMPARE(Text(dlg.System(), "SizeKeys"), std::string("0:100;1:10"));
    pSize->click();
    QVERIFY(!dlg.System().GetSizeKeys().IsOn());
    QVERIFY(Control<CSpinArrows>(dlg, 1035)->isEnabled());
    // Reset leaves no curve on.
    pSize->click();
    dlg.OnReset();
    QVERIFY(!pSize->isChecked());
    QVERIFY(!dlg.System().GetSizeKeys().IsOn());
}

void PyrelabCurvesTest::keysAreAddedDraggedAndDeletedEachOneUndoStep()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.Curves().CurveSwitch(QStringLiteral("BlendingKeys"))->click();
    CCurveEditor *pEditor = dlg.Curves().CurveEditor();
    QTRY_VERIFY(pEditor->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(pEditor));
    CCurveGraph *pGraph = pEditor->Graph();
    QCOMPARE(Text(dlg.System(), "BlendingKeys"), std::string("0:255;1:255"));

    // A double-click on empty space adds a key there.
    const QPoint middle(pGraph->width() / 2, pGraph->height() - 20);
    QTest::mouseDClick(pGraph, Qt::LeftButton, Qt::NoModifier, middle);
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 3u);
    QCOMPARE(pGraph->Selected(), 1);
    const float added = dlg.System().GetBlendingKeys().At(1).Value[0];
    QVERIFY(added < 100.0f);
    QCOMPARE(pEditor->KeyText()->text().toStdString(), Text(dlg.System(), "BlendingKeys"));

    // A drag moves it up; the effect follows as it goes, one undo step in all.
    const QPoint from = pGraph->KeyPoint(1);
    QTest::mousePress(pGraph, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 4; ++k) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), from.y() - 20 * k), pGraph->mapToGlobal(QPointF(from.x(), from.y() - 20 * k)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pGraph, &move);
    }
    const float dragged = dlg.System().GetBlendingKeys().At(1).Value[0];
    QVERIFY(dragged > added + 50.0f);
    QTest::mouseRelease(pGraph, Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), from.y() - 80));
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 3u);

    // Delete removes the chosen key.
    pGraph->setFocus();
    QTest::keyClick(pGraph, Qt::Key_Delete);
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 2u);

    // Undo walks back: the key, the drag, the added key, the switch.
    dlg.Undo();
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 3u);
    QCOMPARE(dlg.System().GetBlendingKeys().At(1).Value[0], dragged);
    QCOMPARE(pEditor->Curve(), dlg.System().GetBlendingKeys());
    dlg.Undo();
    QCOMPARE(dlg.System().GetBlendingKeys().At(1).Value[0], added);
    dlg.Undo();
    QCOMPARE(Text(dlg.System(), "BlendingKeys"), std::string("0:255;1:255"));
    dlg.Undo();
    QVERIFY(!dlg.System().GetBlendingKeys().IsOn());
    QVERIFY(!dlg.CanUndo());
    // And Redo brings all of it back.
    for (int i = 0; i < 4; ++i)
        dlg.Redo();
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 2u);
    QVERIFY(dlg.Curves().CurveSwitch(QStringLiteral("BlendingKeys"))->isChecked());

    // The last key cannot be deleted: a curve is switched off, not emptied.
    pEditor->show();
    pGraph->Select(0);
    pGraph->setFocus();
    QTest::keyClick(pGraph, Qt::Key_Delete);
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 1u);
    QTest::keyClick(pGraph, Qt::Key_Delete);
    QCOMPARE(dlg.System().GetBlendingKeys().Count(), 1u);
}

void PyrelabCurvesTest::typedKeyTextIsAppliedAndBadTextIsRefused()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.Curves().CurveSwitch(QStringLiteral("SizeKeys"))->click();
    CCurveEditor *pEditor = dlg.Curves().CurveEditor();
    QLineEdit *pText = pEditor->KeyText();
    pText->selectAll();
    QTest::keyClicks(pText, QStringLiteral("0:100; 0.5:200 ;1:200"));
    QTest::keyClick(pText, Qt::Key_Return);
    QCOMPARE(Text(dlg.System(), "SizeKeys"), std::string("0:100;0.5:200;1:200"));
    QCOMPARE(pText->text(), QStringLiteral("0:100;0.5:200;1:200"));

    pText->selectAll();
    QTest::keyClicks(pText, QStringLiteral("0:100;0.5"));
    QTest::keyClick(pText, Qt::Key_Return);
    // Refused: the effect keeps its curve, the text stays to be mended.
    QCOMPARE(Text(dlg.System(), "SizeKeys"), std::string("0:100;0.5:200;1:200"));
    QCOMPARE(pText->text(), QStringLiteral("0:100;0.5"));
    QVERIFY(pEditor->findChild<QLabel *>(QStringLiteral("curveProblem"))->text().contains(QStringLiteral("key 2")));

    dlg.Undo();
    QCOMPARE(Text(dlg.System(), "SizeKeys"), std::string("0:100;1:10"));
    QCOMPARE(pEditor->Curve(), dlg.System().GetSizeKeys());
}

void PyrelabCurvesTest::aColourKeyTakesThePickedColourAndTheBarAddsKeys()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.Curves().CurveSwitch(QStringLiteral("ColorKeys"))->click();
    CCurveEditor *pEditor = dlg.Curves().CurveEditor();
    QTRY_VERIFY(pEditor->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(pEditor));
    QVERIFY(!dlg.findChild<QToolButton *>(QStringLiteral("colour:end colour"))->isEnabled());
    CCurveGradient *pBar = pEditor->Gradient();
    QVERIFY(pBar->isVisible());

    // A double-click on the last key's mark asks for its colour.
    dlg.m_ColourAnswer = QColor(255, 128, 0);
    QTest::mouseDClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->KeyPoint(1));
    QCOMPARE(dlg.m_nColourAsked, 1);
    QCOMPARE(dlg.m_ColourInitial, QColor(255, 255, 255));
    QCOMPARE(Text(dlg.System(), "ColorKeys"), std::string("0:255,255,255;1:255,128,0"));

    // Elsewhere on the bar: a new key there, its colour asked for.
    dlg.m_ColourAnswer = QColor(10, 20, 30);
    QTest::mouseDClick(pBar, Qt::LeftButton, Qt::NoModifier, QPoint(pBar->width() / 2, pBar->height() / 2));
    QCOMPARE(dlg.m_nColourAsked, 2);
    QCOMPARE(dlg.System().GetColorKeys().Count(), 3u);
    const KvCurve::Key &middle = dlg.System().GetColorKeys().At(1);
    QCOMPARE(middle.Value[0], 10.0f);
    QCOMPARE(middle.Value[2], 30.0f);
    QVERIFY(middle.T > 0.4f && middle.T < 0.6f);

    dlg.Undo();
    QCOMPARE(Text(dlg.System(), "ColorKeys"), std::string("0:255,255,255;1:255,128,0"));
}

void PyrelabCurvesTest::theThumbnailShowsTheFlipbookGrid()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pThumbnail = Control<QLabel>(dlg, CPyrelabDlg::IDC_TEXTURE_FRAME);
    const QImage plain = pThumbnail->pixmap().toImage();
    QVERIFY(!plain.isNull());
    // Two columns: a line down the middle and the numbers; one again: the picture.
    KvTest::ClickArrow(dlg, 1141, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetFlipColumns(), 2);
    const QImage grid = pThumbnail->pixmap().toImage();
    QCOMPARE(grid.size(), plain.size());
    QVERIFY(grid != plain);
    KvTest::ClickArrow(dlg, 1141, QLatin1Char('-'));
    QCOMPARE(pThumbnail->pixmap().toImage(), plain);
}

void PyrelabCurvesTest::aLoadedEffectShowsItsCurvesAndSavesThemBack()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(KvTest::Sample("flash.part")));
    for (const char *pszKey : {"SizeKeys", "BlendingKeys", "ColorKeys"})
        QVERIFY2(dlg.Curves().CurveSwitch(QLatin1String(pszKey))->isChecked(), pszKey);
    QVERIFY(!Control<CSpinArrows>(dlg, 1035)->isEnabled());
    QVERIFY(!Control<CSpinArrows>(dlg, 1133)->isEnabled());
    QCOMPARE(dlg.System().GetMaxSpin(), 2.0f);
    QVERIFY(!dlg.IsModified());
    QTemporaryDir folder;
    const QString sPath = folder.filePath(QStringLiteral("flash.part"));
    QVERIFY(dlg.Files().SaveTo(sPath));
    QFile saved(sPath);
    QFile shipped(KvTest::Sample("flash.part"));
    QVERIFY(saved.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), shipped.readAll());
}

QTEST_MAIN(PyrelabCurvesTest)
#include "pyrelabdlg_curves_test.moc"
