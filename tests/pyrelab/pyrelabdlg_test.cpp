// Tests of the editor's window in a real window under Xvfb: layout and
// captions, the reset, spin clicks, the lists, save and load (and their
// failures), texture change, camera drag and wheel, the check boxes, the
// unsaved-changes question, undo and redo, pause, About, and the preview
// painting one tick per frame.

#include <QAction>
#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>


#include "caboutdlg.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "dialogtest.h"
#include "dialogunits.h"
#include "object/kvparticulefile.h"
#include "object/kvtextureoutline.h"
#include "pyrelabcamera.h"
#include "pyrelabdlg.h"
#include "pyrelabemitters.h"
#include "pyrelablayout.h"
#include "pyrelabtextures.h"
#include "pyrelabtimeline.h"
#include "pyrelabfiles.h"
#include "recordingdlg.h"
#include "pyrelabsamples.h"

namespace {

using KvTest::AnswerModal;
using KvTest::ClickArrow;
using KvTest::Control;
using KvTest::Formatted;
using KvTest::GeometryIn;
using KvTest::ReadAll;
using KvTest::RecordingDlg;
using KvTest::Sample;
using KvTest::SendMouse;
using KvTest::SendWheel;
using KvTest::ShowAndWait;
using KvTest::WriteAll;

} // namespace

// Qt Test fixture for the editor window. Each private slot is a test, run in declaration order.
// initTestCase runs once before all of them, init before each test and cleanup after it, and each
// _data slot feeds rows to the test of the same name.
class PyrelabDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hasTheDesignedCaptionsAndIds_data();
    void hasTheDesignedCaptionsAndIds();
    void placesControlsInDialogUnits();
    void resetShowsTheStartTextsAndValues();
    void resetRestartsTheEffect();

    void spinClicksSetTheValueOfTheNewPosition_data();
    void spinClicksSetTheValueOfTheNewPosition();
    void aClickRefreshesEveryValueBox();
    void heldArrowsAddTheirSteps();
    void keyboardArrowsStepAFocusedSpin();
    void spinArrowsReportBeforeTheyMove();

    void emitterListIsSortedAndResetRestoresThePoint();
    void particleTypeListSetsTheKind();

    void saveWritesWhatTheEngineWriterWrites();
    void saveThatCannotWriteSaysSoAndKeepsTheOldFile_data();
    void saveThatCannotWriteSaysSoAndKeepsTheOldFile();
    void loadSetsEveryControlAndSavesTheSameFile_data();
    void loadSetsEveryControlAndSavesTheSameFile();
    void loadKeepsValuesOutsideARowsRange();
    void damagedLoadSaysSoAndChangesNothing_data();
    void damagedLoadSaysSoAndChangesNothing();
    void cancelledFileDialogsChangeNothing();
    void loadBeforeThePreviewShowsKeepsTheEffectsTexture();
    void closingThePreviewFreesWhatTheSceneMade();
    void theRealSaveDialogAddsTheSuffixAndAsksBeforeReplacing();

    void changeTextureLoadsAndNamesTheBitmap();
    void unreadableTextureKeepsTheOldOne();
    void messagesShowOddFileNamesEscaped();
    void messageBoxesShowNamesAsPlainText();

    void wheelOverThePreviewMovesTheCamera();
    void rightDragTurnsTheCamera();
    void leftDragTurnsAndMiddleOrShiftDragSlides();
    void checkBoxesSwitchGridEmitterAndRotation();
    void previewPaintsOneTickPerFrame();

    void closingWithUnsavedChangesAsks_data();
    void closingWithUnsavedChangesAsks();
    void closingUnchangedDoesNotAsk();
    void theRealQuestionOffersSaveDiscardCancel();
    void undoAndRedoWalkTheParameterChanges();
    void undoRestoresALoad();
    void spacePausesWithoutPressingTheFocusedButton();
    void aboutBoxFromF1AndTheMenu();

private:
    // Builds a path inside the current test's scratch folder. It works only between init and
    // cleanup, because m_pTemp is empty outside them.
    QString Path(const QString &sRelative) const { return m_pTemp->filePath(sRelative); }

    // Recreated in init so every test starts with an empty folder, and destroyed in cleanup, which
    // deletes whatever the test wrote there.
    std::unique_ptr<QTemporaryDir> m_pTemp;
    // Settings folder for the whole run. Every dialog reads and writes its remembered settings
    // here instead of the user's, and init empties it between tests.
    QTemporaryDir m_settings;
    QString m_sSavedCurrent;
};

void PyrelabDlgTest::initTestCase()
{
    // The editor finds its start texture at "../Data/Textures/twirl.bmp".
    m_sSavedCurrent = QDir::currentPath();
    // The editor finds its start texture relative to the working directory, so every test runs
    // from the source tree's pyrelab folder. The next check fails early if the picture is not
    // there.
    QVERIFY(QDir::setCurrent(KvTest::SourceDir() + QStringLiteral("/pyrelab")));
    QVERIFY(QFileInfo::exists(QString::fromStdString(CGlView::StartTextureFile())));
    QVERIFY(m_settings.isValid());
    // Must happen before any dialog is built, because a dialog reads remembered settings when it
    // is constructed; the wheel test shows a new dialog picking up a stored choice.
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabDlgTest::init()
{
    // A fresh folder for each test. Several tests compare the folder's exact listing, so files
    // left by an earlier test would break them.
    m_pTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pTemp->isValid());
    // A setting written by one test, such as the inverted wheel, would otherwise change the next
    // test's dialog.
    KvTest::ClearSettings();
}

void PyrelabDlgTest::cleanup()
{
    // Save-failure rows can leave folders without write or list permission. The owner's full
    // rights are given back first, or the temporary directory could not remove their contents.
    const QStringList folders = QDir(m_pTemp->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &sName : folders)
        QFile::setPermissions(Path(sName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Destroying the QTemporaryDir removes the folder and everything the test wrote in it.
    m_pTemp.reset();
}

void PyrelabDlgTest::hasTheDesignedCaptionsAndIds_data()
{
    // Each row names a control by its object name and gives the text it must show. The name is a
    // numeric control id, or "group:" or "label:" followed by a title or an id.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("save") << "1044" << "Save";
    QTest::newRow("load") << "1045" << "Load";
    QTest::newRow("reset") << "1014" << "Reset";
    QTest::newRow("quit") << "1" << "Quit";
    QTest::newRow("show emitter") << "1049" << "Show emitter";
    QTest::newRow("show grid") << "1000" << "Show grille";
    QTest::newRow("rotation y") << "1047" << "Rotation Y";
    QTest::newRow("rotation x") << "1046" << "Rotation X";
    QTest::newRow("change") << "1043" << "Change";
    QTest::newRow("scene group") << "group:Scene options" << "Scene options";
    QTest::newRow("emitter group") << "group:Emitter" << "Emitter";
    QTest::newRow("position group") << "group:Position" << "Position";
    QTest::newRow("texture group") << "group:Texture" << "Texture";
    QTest::newRow("particule group") << "group:Particule" << "Particule";
    // The trailing space belongs to both the object name and the caption, so it must stay in both
    // columns.
    QTest::newRow("life group") << "group:Life,Size,Growth " << "Life,Size,Growth ";
    QTest::newRow("colour group") << "group:Color and Transparency" << "Color and Transparency";
    QTest::newRow("velocity group") << "group:Velocity" << "Velocity";
    QTest::newRow("acceleration group") << "group:Acceleration" << "Acceleration";
    QTest::newRow("gravity group") << "group:Gravity" << "Gravity";
    QTest::newRow("emitter label") << "label:Emitter type :" << "Emitter type :";
    QTest::newRow("kind label") << "label:Particle type :" << "Particle type :";
    QTest::newRow("max particles label") << "label:1020" << "Max particles :";
    QTest::newRow("emission range label") << "label:1018" << "Emission range :";
    QTest::newRow("max S label") << "label:1040" << "Max S :";
    QTest::newRow("position min X label") << "label:1097" << "Min X :";
    QTest::newRow("max T label") << "label:1116" << "Max T :";
}

void PyrelabDlgTest::hasTheDesignedCaptionsAndIds()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);

    RecordingDlg dlg;
    // findChild searches the whole widget tree, so only the object name is needed, not the
    // control's parent.
    QWidget *pControl = dlg.findChild<QWidget *>(name);
    QVERIFY2(pControl, qPrintable(name));
    // The control's kind decides where its caption is held: text for buttons and check boxes,
    // title for group boxes, text for labels. Any other kind fails the row.
    if (auto *pButton = qobject_cast<QAbstractButton *>(pControl))
        QCOMPARE(pButton->text(), caption);
    else if (auto *pGroup = qobject_cast<QGroupBox *>(pControl))
        QCOMPARE(pGroup->title(), caption);
    else if (auto *pLabel = qobject_cast<QLabel *>(pControl))
        QCOMPARE(pLabel->text(), caption);
    else
        QFAIL("unexpected kind of control");
    // "[*]" is Qt's placeholder for the modified marker, which is shown only while the window is
    // marked modified.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Pyrelab[*]"));
    QVERIFY(!dlg.windowIcon().isNull());
}

void PyrelabDlgTest::placesControlsInDialogUnits()
{
    // At the designed size (the test screen has room for it), every control
    // is where its dialog units put it.
    RecordingDlg dlg;
    // Positions are only checked once the window is exposed at its designed size.
    ShowAndWait(dlg);

    // Dialog units are the launcher's, for the dialog's own font.
    QCOMPARE(dlg.MapDialogRect(QRect(7, 7, 365, 326)), MapDialogUnits(dlg.font(), QRect(7, 7, 365, 326)));
    // The whole window is 551 by 481 dialog units, mapped with the same conversion as each
    // control.
    QCOMPARE(dlg.size(), dlg.MapDialogRect(QRect(0, 0, 551, 481)).size());

    // Controls placed straight from the design, as an id and a rectangle in dialog units. 103 is
    // the preview, which the loop below shrinks.
    const QList<QPair<int, QRect>> fixed = {
        {103, QRect(7, 7, 365, 326)},    {1044, QRect(177, 337, 88, 14)},
        {1045, QRect(281, 337, 88, 14)}, {1014, QRect(177, 355, 88, 14)},
        {1, QRect(281, 355, 88, 14)},    {1043, QRect(345, 442, 45, 14)},
        {1050, QRect(345, 394, 44, 41)},
    };
    // The column of rows is taller than the designed window: its scroll bar
    // takes its width from the preview. The timeline under the preview takes
    // its height from it.
    const QScrollBar *pBar = dlg.ParameterColumn()->verticalScrollBar();
    // A hidden scroll bar takes no width, so the shift is zero whenever the column fits.
    const int nBar = pBar->isVisible() ? pBar->width() : 0;
    const QWidget *pTimeline = dlg.findChild<QWidget *>(QStringLiteral("timeline"));
    QVERIFY(pTimeline);
    // Each control is compared in the dialog's own coordinates, because controls sit inside group
    // boxes and panels.
    for (const auto &[nId, units] : fixed) {
        QWidget *pControl = Control(dlg, nId);
        QVERIFY(pControl);
        QRect expected = dlg.MapDialogRect(units);
        // The emitter list stands between the preview and the column; the
        // timeline runs under the preview.
        if (nId == 103) {
            // The preview gives up the scroll bar's width plus the emitter list's width and gap,
            // converted from dialog units. For example, a 15-pixel bar makes it 15 pixels
            // narrower, on top of the list and its gap.
            expected.setWidth(expected.width() - nBar -
                              dlg.MapDialogRect(QRect(0, 0, CPyrelabEmitters::EmitterListWidth + CPyrelabEmitters::EmitterListGap, 1)).width());
            expected.setHeight(expected.height() - pTimeline->height());
            // QRect's bottom is inclusive, so bottom()+1 is the first pixel row below the preview.
            // The timeline starts there, with no gap.
            QCOMPARE(GeometryIn(dlg, *pTimeline).top(), expected.bottom() + 1);
        }
        QCOMPARE(GeometryIn(dlg, *pControl), expected);
    }
    // The lists keep their corner and width; their height is one line.
    for (const auto &[nId, units] : {qMakePair(1013, QRect(243, 385, 88, 31)),
                                     qMakePair(1051, QRect(442, 17, 52, 30))}) {
        // A combo box's height follows the style, so only its corner, a minimum width and staying
        // inside the window are checked.
        QWidget *pList = Control(dlg, nId);
        // A list in the Parameters panel moves left with the column when the column's scroll bar
        // shows; lists elsewhere stay put.
        const QPoint shift(FindPyrelabGroup(FindPyrelabList(nId)->Facts().pszGroup)->panel == CPyrelabPanel::Parameters ? -nBar : 0, 0);
        QCOMPARE(GeometryIn(dlg, *pList).topLeft(), dlg.MapDialogRect(units).topLeft() + shift);
        QVERIFY(pList->width() >= dlg.MapDialogRect(units).width());
        QVERIFY(dlg.rect().contains(GeometryIn(dlg, *pList)));
    }
    // For every parameter row, the value box is 14 units high and the spin arrows are 11 by 14,
    // both placed from the row's design coordinates.
    for (const CPyrelabRow &row : PyrelabRows) {
        // The column moves left by its scroll bar.
        const QPoint shift(FindPyrelabGroup(row.Facts().pszGroup)->panel == CPyrelabPanel::Parameters ? -nBar : 0, 0);
        QCOMPARE(GeometryIn(dlg, *dlg.Edit(row.nEditId)),
                 dlg.MapDialogRect(QRect(row.nEditX, row.nEditY, row.nEditW, 14)).translated(shift));
        QCOMPARE(GeometryIn(dlg, *dlg.Spin(row.nSpinId)),
                 dlg.MapDialogRect(QRect(row.nSpinX, row.nSpinY, 11, 14)).translated(shift));
        // The spin's object name is its id, so Control finds the same widget that the dialog hands
        // out.
        QCOMPARE(Control(dlg, row.nSpinId), static_cast<QWidget *>(dlg.Spin(row.nSpinId)));
        // The boxes take typed values.
        QVERIFY(dlg.Edit(row.nEditId)->isEnabled());
        QVERIFY(!dlg.Edit(row.nEditId)->isReadOnly());
        auto *pLabel = dlg.findChild<QLabel *>(QStringLiteral("label:%1").arg(row.nEditId));
        QVERIFY(pLabel);
        // The label's text comes from the row's facts, the same table the rows are built from.
        QCOMPARE(pLabel->text(), QString::fromLatin1(row.Facts().pszLabel));
        // Only the label's corner is checked, mapped from a one-unit-wide rectangle; its width
        // follows its text.
        QCOMPARE(GeometryIn(dlg, *pLabel).topLeft(),
                 dlg.MapDialogRect(QRect(row.nLabelX, row.nLabelY, 1, 14)).topLeft() + shift);
        // The label must end before its value box begins, so a long caption never runs under the
        // box. The row's name is printed on failure.
        QVERIFY2(pLabel->geometry().right() < dlg.Edit(row.nEditId)->x(), row.Facts().pszName);
    }
}

void PyrelabDlgTest::resetShowsTheStartTextsAndValues()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    KvCSystemeParticule &system = dlg.System();
    for (const CPyrelabRow &row : PyrelabRows) {
        // ParameterValue turns the row's start position into a value. For Max S, position 5 gives
        // 0.5. The box, the spin and the engine must all agree with that value.
        const double value = ParameterValue(row.Facts(), row.Facts().nStartPos);
        QCOMPARE(dlg.Edit(row.nEditId)->text(), QString::fromStdString(ParameterText(row.Facts(), value)));
        QCOMPARE(dlg.Spin(row.nSpinId)->Pos(), row.Facts().nStartPos);
        QCOMPARE(dlg.Spin(row.nSpinId)->Minimum(), row.Facts().nMin);
        QCOMPARE(dlg.Spin(row.nSpinId)->Maximum(), row.Facts().nMax);
        // Exact comparison: the engine must hold exactly the value the position maps to.
        QCOMPARE(row.Facts().GetFrom(system), value);
    }
    // The rows whose start texts used to differ from their positions.
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("10"));
    // Each of these rows starts at a position that maps to its text: 5 → 0.5, 30 → 3.0, 100 →
    // 10.0.
    QCOMPARE(dlg.Edit(1040)->text(), QStringLiteral("0.5"));
    QCOMPARE(dlg.Edit(1018)->text(), QStringLiteral("3.0"));
    QCOMPARE(dlg.Edit(1058)->text(), QStringLiteral("1.0"));
    QCOMPARE(dlg.Edit(1036)->text(), QStringLiteral("10.0"));
    QCOMPARE(dlg.Spin(1039)->Pos(), 5);
    QCOMPARE(dlg.Spin(1017)->Pos(), 30);
    QCOMPARE(dlg.Spin(1035)->Pos(), 100);
    // Emitter type 1 is the point emitter, which matches the list's current text below.
    QCOMPARE(system.GetTypeEmmeteur(), 1);
    QCOMPARE(Control<QComboBox>(dlg, 1013)->currentText(), QStringLiteral("Emitter point"));
    QCOMPARE(Control<QComboBox>(dlg, 1051)->currentText(), QStringLiteral("Textured billboard"));
    QCOMPARE(system.GetTextureName(), std::string("twirl"));
    // A fresh dialog has nothing to save and nothing to undo.
    QVERIFY(!dlg.IsModified());
    QVERIFY(!dlg.CanUndo());
}

void PyrelabDlgTest::resetRestartsTheEffect()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // A null preview would mean no OpenGL context, and this test needs the effect running.
    QVERIFY(dlg.Preview() != nullptr);
    // Waits until the effect has built up at least 50 particles, so that a reset has something to
    // clear.
    QTRY_VERIFY(dlg.System().GetParticleCount() >= 50);
    // The reset is tried once paused and once running. TogglePause is called only when the current
    // state differs from the one wanted.
    for (const bool bPaused : {true, false}) {
        if (bPaused != dlg.System().IsPaused())
            dlg.Timeline().TogglePause();
        QTRY_VERIFY(dlg.System().GetParticleCount() >= 50);
        // 1014 is the Reset button.
        QTest::mouseClick(Control(dlg, 1014), Qt::LeftButton);
        // Nothing of the old effect is left, whether it ran or stood still.
        QVERIFY2(dlg.System().GetParticleCount() <= 10,
                 qPrintable(QString::number(dlg.System().GetParticleCount())));
        // The reset keeps the pause state as it was.
        QCOMPARE(dlg.System().IsPaused(), bPaused);
        // While paused, no frame advances the effect, so nothing can be born after the reset and
        // the count must be exactly zero. While running, a frame may already have emitted a few
        // particles.
        if (bPaused)
            QCOMPARE(dlg.System().GetParticleCount(), std::size_t(0));
    }
}

void PyrelabDlgTest::spinClicksSetTheValueOfTheNewPosition_data()
{
    QTest::addColumn<int>("spin");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QList<double>>("values");

    // Max L starts at 10 and moves one whole unit per click: 11, 12, then back to 11 and 10.
    QTest::newRow("Max L up, up, down, down") << 1011 << "++--" << QList<double>{11, 12, 11, 10};
    // Max S moves in tenths. It starts at position 5 (0.5), so one click up gives 0.6.
    QTest::newRow("Max S tenths, turning") << 1039 << "+-+" << QList<double>{0.6, 0.5, 0.6};
    // From 0.5, five clicks reach 0.0. The sixth click is at the floor, so the value stays at 0.0.
    QTest::newRow("Max S down to its floor")
        << 1039 << "------" << QList<double>{0.4, 0.3, 0.2, 0.1, 0.0, 0.0};
    // The row starts at its floor of 1: a click down leaves 1, and the next click up gives 2.
    QTest::newRow("Min L at its floor") << 1033 << "-+" << QList<double>{1, 2};
    // The row starts at its ceiling of 255: a click up leaves 255, and a click down gives 254.
    QTest::newRow("Max R at its ceiling") << 1103 << "+-" << QList<double>{255, 254};
    // Growth starts at position 100, shown as 10.0. One click adds a tenth, giving 10.1.
    QTest::newRow("growth in tenths of a percent") << 1035 << "+" << QList<double>{10.1};
    // The row starts at 0.0 and reaches negative values: -0.1, -0.2, then back to -0.1.
    QTest::newRow("Position Min X below zero") << 1100 << "--+" << QList<double>{-0.1, -0.2, -0.1};
    QTest::newRow("Emission range") << 1017 << "+" << QList<double>{3.1};
    QTest::newRow("Max particles") << 1019 << "+" << QList<double>{101};
    QTest::newRow("Velocity Max Y") << 1057 << "-" << QList<double>{0.9};
    QTest::newRow("Emission rate") << 1007 << "-" << QList<double>{9};
}

void PyrelabDlgTest::spinClicksSetTheValueOfTheNewPosition()
{
    QFETCH(int, spin);
    QFETCH(QString, clicks);
    QFETCH(QList<double>, values);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    const CPyrelabRow &row = *FindPyrelabRow(spin);
    // Kept so the test can tell afterwards whether the clicks ended where they started.
    const double start = row.Facts().GetFrom(dlg.System());
    for (int i = 0; i < clicks.size(); ++i) {
        // ClickArrow presses the spin's upper arrow for '+' and its lower arrow for '-'.
        ClickArrow(dlg, spin, clicks[i]);
        const double value = row.Facts().GetFrom(dlg.System());
        // Values are compared within 1e-6, because tenths such as 0.6 have no exact binary form.
        QVERIFY2(qAbs(value - values[i]) < 1e-6,
                 qPrintable(QStringLiteral("click %1: %2, expected %3").arg(i).arg(value).arg(values[i])));
        // The spin must sit at the position that maps to the expected value, and the box must show
        // the engine's value formatted for the row.
        QCOMPARE(dlg.Spin(spin)->Pos(), ParameterPosition(row.Facts(), values[i]));
        QCOMPARE(dlg.Edit(spin)->text(), QString::fromStdString(ParameterText(row.Facts(), value)));
    }
    // Modified unless the clicks came back to the start.
    QCOMPARE(dlg.IsModified(), row.Facts().GetFrom(dlg.System()) != start);
    // The window's modified marker follows the dialog's own modified flag.
    QCOMPARE(dlg.isWindowModified(), dlg.IsModified());
    // Each click is kept as an undo step, so two or more clicks leave something to undo even when
    // they return to the start.
    QCOMPARE(dlg.CanUndo(), dlg.IsModified() || clicks.size() > 1);
}

void PyrelabDlgTest::aClickRefreshesEveryValueBox()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Two value boxes are given text that matches no value. A click on a third row must rewrite
    // them from the engine.
    dlg.Edit(1012)->setText(QStringLiteral("stale"));
    dlg.Edit(1099)->setText(QStringLiteral("stale"));
    // Max R goes down from 255. Its own box shows 254, and the other two boxes are rewritten to 10
    // and 0.0.
    ClickArrow(dlg, 1103, QLatin1Char('-'));
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("10"));
    QCOMPARE(dlg.Edit(1099)->text(), QStringLiteral("0.0"));
    QCOMPARE(dlg.Edit(1104)->text(), QStringLiteral("254"));
}

void PyrelabDlgTest::heldArrowsAddTheirSteps()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CSpinArrows *pSpin = dlg.Spin(1011);

    // An accelerated step of 5 adds 5 to the position (it used to multiply).
    pSpin->Step(+5, true);
    // With the accelerated flag, Step adds its count to the position: 10 + 5 = 15.
    QCOMPARE(pSpin->Pos(), 15);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 15);
    // 15 − 20 = −5 lies below the floor of 1, so the position clamps to 1 and the engine follows.
    pSpin->Step(-20, true);
    QCOMPARE(pSpin->Pos(), 1);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 1);

    // Holding the upper arrow repeats; the whole hold is one undo step.
    dlg.Undo();
    // A single Undo brings the value from 1 back to 10, so the two steps above are undone
    // together.
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QTest::mousePress(pSpin->UpButton(), Qt::LeftButton);
    // Holding the arrow for 900 ms must take the value past 12, so the arrow repeats after its
    // first step.
    QTest::qWait(900);
    QTest::mouseRelease(pSpin->UpButton(), Qt::LeftButton);
    const int nHeldTo = pSpin->Pos();
    QVERIFY2(nHeldTo > 12, qPrintable(QString::number(nHeldTo)));
    QCOMPARE(dlg.System().GetMaxLifeSpan(), nHeldTo);
    // Waiting after the release must not move the position: the repeat stopped with the release.
    QTest::qWait(200);
    QCOMPARE(pSpin->Pos(), nHeldTo);  // released: no more steps
    // The whole hold, however many steps it made, is taken back by one Undo.
    dlg.Undo();
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QCOMPARE(pSpin->Pos(), 10);
}

void PyrelabDlgTest::keyboardArrowsStepAFocusedSpin()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CSpinArrows *pSpin = dlg.Spin(1039);
    // Key presses go to the focused widget, so the spin needs focus before the arrow keys reach
    // it.
    pSpin->setFocus();
    QTest::keyClick(pSpin, Qt::Key_Up);
    QCOMPARE(dlg.System().GetMaxSize(), 0.6f);
    QTest::keyClick(pSpin, Qt::Key_Down);
    QTest::keyClick(pSpin, Qt::Key_Down);
    QCOMPARE(dlg.System().GetMaxSize(), 0.4f);
    // Page Up moves 10 positions at once: from position 4 to 14, shown as 1.4.
    QTest::keyClick(pSpin, Qt::Key_PageUp);
    QCOMPARE(dlg.System().GetMaxSize(), 1.4f);
    QCOMPARE(dlg.Edit(1040)->text(), QStringLiteral("1.4"));
}

void PyrelabDlgTest::spinArrowsReportBeforeTheyMove()
{
    // A lone spin outside any dialog, so its signals can be watched directly.
    CSpinArrows spin;
    spin.SetRange(-3, 3);
    spin.SetPos(2);
    spin.resize(20, 26);
    ShowAndWait(spin);
    // Each report holds the position before the move, the requested change, and 1 for an
    // accelerated step or 0 for a click.
    QList<QList<int>> reports;  // position, change, repeat
    QList<int> moves;
    bool bRefuse = false;
    // DeltaPosRequested is sent before the move. Setting bCancel in the handler refuses the step.
    connect(&spin, &CSpinArrows::DeltaPosRequested, &spin, [&](CSpinArrows::DeltaPos *pDelta) {
        reports << QList<int>{pDelta->nPos, pDelta->nDelta, pDelta->bRepeat};
        pDelta->bCancel = bRefuse;
    });
    // PosChanged is sent only when the position really changes.
    connect(&spin, &CSpinArrows::PosChanged, &spin, [&](int nPos) { moves << nPos; });

    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);  // at the top: reported, no move
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    spin.Step(-20, true);
    // From 2: up reports {2,1,0} and moves to 3. Up at the ceiling reports {3,1,0} and does not
    // move. Down reports {3,-1,0} and moves to 2. Step(-20) reports {2,-20,1} and clamps at -3.
    QCOMPARE(reports, (QList<QList<int>>{{2, 1, 0}, {3, 1, 0}, {3, -1, 0}, {2, -20, 1}}));
    // Only three moves: the click at the ceiling was reported but moved nothing.
    QCOMPARE(moves, (QList<int>{3, 2, -3}));
    // Clicking an arrow gives the spin focus, so the keyboard can step it next.
    QVERIFY(spin.hasFocus());

    bRefuse = true;
    // With bCancel set, the click is reported, but the position stays at -3 and PosChanged is not
    // sent.
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    QCOMPARE(spin.Pos(), -3);
    QCOMPARE(moves.size(), 3);
    // The range is kept whichever way round it is given.
    spin.SetRange(5, -5);
    QCOMPARE(spin.Minimum(), -5);
    QCOMPARE(spin.Maximum(), 5);
    // 99 is above the maximum of 5, so SetPos clamps it to 5.
    spin.SetPos(99);
    QCOMPARE(spin.Pos(), 5);
}

void PyrelabDlgTest::emitterListIsSortedAndResetRestoresThePoint()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pList = Control<QComboBox>(dlg, 1013);
    // The list is sorted by text. Each item's data is the engine's emitter type, so the items are
    // not in type order.
    const QStringList texts = {"Emitter circle", "Emitter cube",  "Emitter disc",     "Emitter ligne",
                               "Emitter point",  "Emitter rectangle", "Emitter spiral"};
    const QList<int> data = {5, 4, 7, 2, 1, 3, 6};
    QCOMPARE(pList->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(pList->itemText(i), texts[i]);
        QCOMPARE(pList->itemData(i).toInt(), data[i]);
    }
    // Index 4 is "Emitter point", type 1, the start emitter.
    QCOMPARE(pList->currentIndex(), 4);

    // Picking an item sets the engine's emitter type from that item's data; cube is 4.
    pList->setCurrentIndex(pList->findText(QStringLiteral("Emitter cube")));
    QCOMPARE(dlg.System().GetTypeEmmeteur(), 4);
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // The camera, grid and texture are changed here so the reset below can be shown to leave them
    // alone.
    dlg.GlView().SetRotX(12.0f);
    auto *pGrid = Control<QCheckBox>(dlg, 1000);
    QTest::mouseClick(pGrid, Qt::LeftButton);
    // The GL texture name before the reset. The reset must not reload the texture.
    const unsigned nTexture = dlg.GlView().m_nTexture;

    QTest::mouseClick(Control(dlg, 1014), Qt::LeftButton);
    QCOMPARE(pList->currentText(), QStringLiteral("Emitter point"));
    QCOMPARE(dlg.System().GetTypeEmmeteur(), 1);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("10"));
    // Camera, grid and texture are not parameters.
    QCOMPARE(dlg.GlView().RotX(), 12.0f);
    QVERIFY(dlg.GlView().m_bShowGrid);
    QCOMPARE(dlg.GlView().m_nTexture, nTexture);
    // Straight after a reset the effect counts as unmodified, even though it was changed before.
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::particleTypeListSetsTheKind()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pList = Control<QComboBox>(dlg, 1051);
    QCOMPARE(pList->count(), 3);
    QCOMPARE(pList->itemText(0), QStringLiteral("Point"));
    QCOMPARE(pList->itemText(1), QStringLiteral("Streak"));
    QCOMPARE(pList->itemText(2), QStringLiteral("Textured billboard"));
    // Each item's data is the engine's particle type. The loop ends on the last item, type 3.
    for (int i = 0; i < 3; ++i) {
        pList->setCurrentIndex(i);
        QCOMPARE(dlg.System().GetParticuleType(), pList->itemData(i).toInt());
    }
    QCOMPARE(dlg.System().GetParticuleType(), 3);
    pList->setCurrentIndex(0);
    QCOMPARE(dlg.System().GetParticuleType(), 1);
    // Any kind other than the start one marks the effect modified.
    QVERIFY(dlg.IsModified());
    // A reset leaves the kind alone.
    QTest::mouseClick(Control(dlg, 1014), Qt::LeftButton);
    // The reset restores the rows and the emitter but keeps the chosen kind, type 1.
    QCOMPARE(dlg.System().GetParticuleType(), 1);
    QCOMPARE(pList->currentText(), QStringLiteral("Point"));
}

void PyrelabDlgTest::saveWritesWhatTheEngineWriterWrites()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Max S goes from 0.5 to 0.6 and the emitter becomes the first item, circle (type 5), so the
    // file holds values other than the start ones.
    ClickArrow(dlg, 1039, QLatin1Char('+'));
    Control<QComboBox>(dlg, 1013)->setCurrentIndex(0);
    // RecordingDlg answers its save question with this path instead of showing a dialog, and
    // counts and records each question.
    dlg.m_sSaveAnswer = Path("effect.part");

    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    QCOMPARE(dlg.m_SaveFilters,
             (QStringList{QStringLiteral("Particle systems (*.part)"), QStringLiteral("All Files (*)")}));
    QCOMPARE(dlg.m_sSaveSuffix, QStringLiteral("part"));
    const QByteArray written = ReadAll(Path("effect.part"));
    // The written bytes must match, byte for byte, what the engine's own writer makes of the
    // current system.
    QCOMPARE(written, Formatted(dlg.System()));
    QVERIFY(written.contains("<MaxSize>0.6<#MaxSize>\n"));
    QVERIFY(written.contains("<TypeEmmeteur>5<#TypeEmmeteur>\n"));
    // Each value is written as <Name>value<#Name> followed by a newline, and the texture's name is
    // the last line.
    QVERIFY(written.endsWith("<Texture>twirl<#Texture>\n"));
    QVERIFY(dlg.m_Messages.isEmpty());
    QVERIFY(!dlg.IsModified());
    // After a save, the dialog remembers the absolute path, and the window title names the file.
    QCOMPARE(dlg.Files().FilePath(), QFileInfo(Path("effect.part")).absoluteFilePath());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Pyrelab - effect.part[*]"));

    // Ctrl+S saves again, over the same file, with the new values, without
    // asking for a name.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // Ctrl+S saves to the remembered path without asking, so the question count stays at 1.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    QCOMPARE(ReadAll(Path("effect.part")), Formatted(dlg.System()));
    QVERIFY(ReadAll(Path("effect.part")).contains("<MaxLifeSpan>11<#MaxLifeSpan>"));
    // Hidden files are listed too: the save must leave no temporary or backup file beside the
    // effect.
    QCOMPARE(QDir(m_pTemp->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"effect.part"});
}

void PyrelabDlgTest::saveThatCannotWriteSaysSoAndKeepsTheOldFile_data()
{
    // Each row names one way a save can fail. PrepareSaveObstacle builds that obstacle in the
    // scratch folder.
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("folder does not exist") << "missing folder";
    QTest::newRow("target is a folder") << "destination is a folder";
    QTest::newRow("disk full while writing") << "file size limit";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("write-protected file") << "read-only file";
}

void PyrelabDlgTest::saveThatCannotWriteSaysSoAndKeepsTheOldFile()
{
    QFETCH(QString, obstacle);

    // Content of an existing file that a failed save must leave intact.
    const QByteArray old = "an hour of tuning\n";
    KvTest::SaveObstacle target;
    QVERIFY(KvTest::PrepareSaveObstacle(Path("effects"), "fire.part", old, obstacle, target));
    // Permission obstacles do not stop root, so under root the row is skipped rather than failed.
    if (target.bRootIgnoresIt)
        QSKIP("permissions do not stop root");

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // One change, so the effect is modified and has something to save.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    dlg.m_sSaveAnswer = target.sFile;
    const auto save = [&dlg] { QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton); };
    // The save runs under an 8-byte file-size limit, so the write stops part-way.
    if (obstacle == "file size limit")
        KvTest::RunWithFileSizeLimit(8, save);
    else
        save();

    // Exactly one message: the failure is reported once.
    QCOMPARE(dlg.m_Messages.size(), 1);
    const QString sMessage = dlg.m_Messages.first();
    QVERIFY2(sMessage.startsWith(QStringLiteral("Pyrelab|")), qPrintable(sMessage));
    QVERIFY2(sMessage.contains(target.sFile), qPrintable(sMessage));
    // The path once: the reason does not repeat it.
    QCOMPARE(sMessage.count(target.sFile), 1);
    QVERIFY2(sMessage.contains(QStringLiteral("could not be saved")), qPrintable(sMessage));
    // Everything after the first line is the reason, and it must not be blank.
    QVERIFY2(!sMessage.section(QLatin1Char('\n'), 1).trimmed().isEmpty(), qPrintable(sMessage));
    if (obstacle == "read-only file")
        QVERIFY2(sMessage.contains(QStringLiteral("it is write-protected (mode 0400)"), Qt::CaseInsensitive),
                 qPrintable(sMessage));
    // Where the old file survives, its bytes must be unchanged and the folder must hold only that
    // file, with no partial copy. Permissions are restored first so the folder can be listed.
    if (target.bOldFileKept) {
        QCOMPARE(ReadAll(target.sFile), old);
        QFile::setPermissions(target.sFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QDir(target.sFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"fire.part"});
    }
    // Still unsaved, and still to be asked about.
    QVERIFY(dlg.IsModified());
    // A failed save does not adopt the new path.
    QVERIFY(dlg.Files().FilePath().isEmpty());
}

void PyrelabDlgTest::loadSetsEveryControlAndSavesTheSameFile_data()
{
    QTest::addColumn<QString>("file");
    // One row per sample effect, named after its file.
    for (const CPyrelabSample &sample : PyrelabSamples())
        QTest::newRow(sample.pszFile) << QString::fromLatin1(sample.pszFile);
}

void PyrelabDlgTest::loadSetsEveryControlAndSavesTheSameFile()
{
    QFETCH(QString, file);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Sample gives the sample file's full path, which RecordingDlg then returns as its answer to
    // the open question.
    dlg.m_sOpenAnswer = Sample(file.toLatin1().constData());
    QTest::mouseClick(Control(dlg, 1045), Qt::LeftButton);
    QCOMPARE(dlg.m_nOpenAsked, 1);
    QCOMPARE(dlg.m_OpenFilters,
             (QStringList{QStringLiteral("Particle systems (*.part)"), QStringLiteral("All Files (*)")}));
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));

    KvCSystemeParticule expected;
    std::string error;
    KvParticuleFileValues values;
    // The engine's own reader gives the expected system. values receives what the file holds
    // beyond the system, such as the texture name.
    QVERIFY(ReadParticuleSystemFile(dlg.m_sOpenAnswer.toStdString(), expected, &error, &values));
    for (const CPyrelabRow &row : PyrelabRows) {
        const double value = row.Facts().GetFrom(expected);
        QCOMPARE(row.Facts().GetFrom(dlg.System()), value);
        QCOMPARE(dlg.Edit(row.nEditId)->text(), QString::fromStdString(ParameterText(row.Facts(), value)));
        // The spin's position is worked out from the value; the next test shows what happens when
        // the value lies outside the spin's range.
        QCOMPARE(dlg.Spin(row.nSpinId)->Pos(), ParameterPosition(row.Facts(), value));
    }
    auto *pEmitter = Control<QComboBox>(dlg, 1013);
    QCOMPARE(pEmitter->currentData().toInt(), expected.GetTypeEmmeteur());
    // Sprites, but for the hit sparks' streaks.
    QCOMPARE(Control<QComboBox>(dlg, 1051)->currentText(),
             expected.GetParticuleType() == 2 ? QStringLiteral("Streak") : QStringLiteral("Textured billboard"));
    QCOMPARE(dlg.System().GetTextureName(), values.Texture);
    // The file's texture is found beside its folder and shown.
    QCOMPARE(QFileInfo(dlg.Textures().TexturePath()).fileName(), QString::fromStdString(values.Texture));
    // The texture is found from the name stored in the file, and its thumbnail is drawn in control
    // 1050.
    QVERIFY(!Control<QLabel>(dlg, 1050)->pixmap().isNull());
    QVERIFY(!dlg.IsModified());
    QVERIFY(dlg.windowTitle().contains(file));

    dlg.m_sSaveAnswer = Path("copy.part");
    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);
    // Saving the loaded effect unchanged gives back the sample's exact bytes.
    QCOMPARE(ReadAll(Path("copy.part")), ReadAll(dlg.m_sOpenAnswer));
}

void PyrelabDlgTest::loadKeepsValuesOutsideARowsRange()
{
    KvCSystemeParticule odd;
    // Starts from the editor's start values, so only the fields set below differ.
    ApplyEditorStartValues(odd);
    // Max L 5000 lies past its spin's maximum of 1000, and Max R 300 lies past 255.
    odd.SetMaxLifeSpan(5000);
    odd.SetMaxColorR(300);
    // 0.25 is shown rounded to one decimal, as "0.3", while the engine keeps 0.25; the byte
    // comparison below proves that.
    odd.SetMaxSize(0.25f);
    odd.SetParticuleType(1);
    odd.SetTypeEmmeteur(6);
    odd.SetTextureName("nowhere.bmp");
    QVERIFY(WriteAll(Path("odd.part"), Formatted(odd)));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    const QString sTextureBefore = dlg.Textures().TexturePath();
    QVERIFY(dlg.Files().LoadFrom(Path("odd.part")));
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 5000);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("5000"));
    // The spin clamps to 1000 while the box shows the engine's 5000.
    QCOMPARE(dlg.Spin(1011)->Pos(), 1000);
    QCOMPARE(dlg.Edit(1104)->text(), QStringLiteral("300"));
    QCOMPARE(dlg.Spin(1103)->Pos(), 255);
    QCOMPARE(dlg.Edit(1040)->text(), QStringLiteral("0.3"));
    QCOMPARE(Control<QComboBox>(dlg, 1051)->currentText(), QStringLiteral("Point"));
    QCOMPARE(Control<QComboBox>(dlg, 1013)->currentText(), QStringLiteral("Emitter spiral"));
    // No such bitmap: the name is the file's, the picture stays.
    QCOMPARE(dlg.System().GetTextureName(), std::string("nowhere.bmp"));
    QCOMPARE(dlg.Textures().TexturePath(), sTextureBefore);
    // Nothing was clamped in the engine: the system writes the same bytes as the file it came
    // from.
    QCOMPARE(Formatted(dlg.System()), Formatted(odd));

    // A click goes on from the position the spin could show.
    ClickArrow(dlg, 1011, QLatin1Char('-'));
    // A click down goes from the shown position 1000 to 999, not from 5000 to 4999.
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 999);
}

void PyrelabDlgTest::damagedLoadSaysSoAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    // The row for a truncated file is cut from the start effect in the engine's format.
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    const QByteArray whole = Formatted(system);
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("\n");
    // Only the first half of the bytes: a file whose end is missing.
    QTest::newRow("cut short") << whole.left(whole.size() / 2);
    // Sixteen bytes that are not an effect. The length is given so the NUL bytes are kept.
    QTest::newRow("not a .part file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void PyrelabDlgTest::damagedLoadSaysSoAndChangesNothing()
{
    QFETCH(QByteArray, content);

    const QString sFile = Path("damaged.part");
    // Empty content means the "missing file" row, so nothing is written and the path does not
    // exist.
    if (!content.isEmpty())
        QVERIFY(WriteAll(sFile, content));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Changes are made first, so the test can show that a failed load keeps them, still unsaved.
    ClickArrow(dlg, 1039, QLatin1Char('+'));
    Control<QComboBox>(dlg, 1013)->setCurrentIndex(1);
    const QByteArray before = Formatted(dlg.System());
    QStringList texts;
    for (const CPyrelabRow &row : PyrelabRows)
        texts << dlg.Edit(row.nEditId)->text();
    // Kept as an int so it can be compared with the undo ability later.
    const int nUndo = dlg.CanUndo();

    dlg.m_sOpenAnswer = sFile;
    // Loading over unsaved changes asks first. Discard lets the load go ahead.
    dlg.m_SaveChoice = CPyrelabDlg::SaveChoice::Discard;
    // Ctrl+O opens an effect, as the Load button does.
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dlg.m_nOpenAsked, 1);
    QCOMPARE(dlg.m_Messages.size(), 1);
    QVERIFY2(dlg.m_Messages.first().contains(sFile), qPrintable(dlg.m_Messages.first()));
    QVERIFY2(dlg.m_Messages.first().contains(QStringLiteral("could not be loaded")),
             qPrintable(dlg.m_Messages.first()));
    // The engine, every value box and the emitter list keep their state from before the load.
    QCOMPARE(Formatted(dlg.System()), before);
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i)
        QCOMPARE(dlg.Edit(PyrelabRows[i].nEditId)->text(), texts[static_cast<int>(i)]);
    QCOMPARE(Control<QComboBox>(dlg, 1013)->currentIndex(), 1);
    QVERIFY(dlg.Files().FilePath().isEmpty());
    QVERIFY(dlg.IsModified());
    // The failed load adds no undo step.
    QCOMPARE(int(dlg.CanUndo()), nUndo);
}

void PyrelabDlgTest::cancelledFileDialogsChangeNothing()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    const QByteArray before = Formatted(dlg.System());
    // With no answers set, each question returns empty, as a cancelled dialog would. Load and
    // Change each ask an open question (two in all), and Save asks once.
    QTest::mouseClick(Control(dlg, 1045), Qt::LeftButton);
    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    QCOMPARE(dlg.m_nOpenAsked, 2);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    QCOMPARE(Formatted(dlg.System()), before);
    QVERIFY(dlg.m_Messages.isEmpty());
    QVERIFY(!dlg.IsModified());
    // Nothing was written to the scratch folder.
    QCOMPARE(QDir(m_pTemp->path()).entryList(QDir::Files), QStringList());
}

void PyrelabDlgTest::loadBeforeThePreviewShowsKeepsTheEffectsTexture()
{
    RecordingDlg dlg;
    // The effect is loaded before any OpenGL context exists. The texture it names must still be
    // the one loaded once the scene is made.
    QVERIFY(dlg.Files().LoadFrom(Sample("snow.part")));
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    QCOMPARE(dlg.System().GetTextureName(), std::string("snowflake.png"));
    QCOMPARE(QFileInfo(dlg.Textures().TexturePath()).fileName(), QStringLiteral("snowflake.png"));
    // 0 means no texture in OpenGL. The engine's TextureId must hold the view's texture name.
    QVERIFY(dlg.GlView().m_nTexture != 0);
    QCOMPARE(dlg.System().TextureId, static_cast<int>(dlg.GlView().m_nTexture));
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::closingThePreviewFreesWhatTheSceneMade()
{
    // The texture's name dies with the context; what the engine keeps of it
    // (its measured outline) must go too, or a later texture given the same
    // name would be drawn with a stale outline.
    auto *pDlg = new RecordingDlg;
    ShowAndWait(*pDlg);
    // Waits until the scene, and with it the texture and its outline, exists.
    QTRY_VERIFY(pDlg->Preview()->IsSceneReady());
    const unsigned nTexture = pDlg->GlView().m_nTexture;
    QVERIFY(nTexture != 0);
    QVERIFY(KvTextureOutlines::Find(static_cast<int>(nTexture)) != nullptr);
    // Deleting the dialog destroys the preview and its OpenGL context.
    delete pDlg;
    QVERIFY(KvTextureOutlines::Find(static_cast<int>(nTexture)) == nullptr);
}

void PyrelabDlgTest::theRealSaveDialogAddsTheSuffixAndAsksBeforeReplacing()
{
    // The editor's own dialogs, driven from a timer: Qt's dialog (not the
    // desktop's), the two filters, ".part" added to a bare name, and a
    // question before an existing file is replaced.
    class RealDialogs : public CPyrelabDlg {
    public:
        QStringList m_Messages;

    protected:
        // Only messages are recorded. File dialogs and questions are the editor's real ones.
        void ShowMessage(const QString &, const QString &sText, QMessageBox::Icon) override
        {
            m_Messages << sText;
        }
    } dlg;
    ShowAndWait(dlg);

    QStringList filters;
    QString sSuffix;
    bool bQtDialog = false;
    // The first function opens the save dialog by clicking Save. The second receives the
    // QFileDialog, records its settings and answers it.
    QVERIFY(AnswerModal<QFileDialog>([&] { QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton); },
                                     [&](QFileDialog *pDialog) {
        filters = pDialog->nameFilters();
        sSuffix = pDialog->defaultSuffix();
        // DontUseNativeDialog means Qt's own widgets, which the test can fill in through their
        // object names.
        bQtDialog = pDialog->testOption(QFileDialog::DontUseNativeDialog);
        // What a user types: a bare name in the dialog's name field.
        pDialog->setDirectory(m_pTemp->path());
        // "fileNameEdit" is the name field of Qt's own dialog. A bare name without ".part" is
        // typed into it.
        if (auto *pName = pDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            pName->setText(QStringLiteral("mine"));
        QMetaObject::invokeMethod(pDialog, "accept");
    }));
    QCOMPARE(filters, (QStringList{QStringLiteral("Particle systems (*.part)"), QStringLiteral("All Files (*)")}));
    QCOMPARE(sSuffix, QStringLiteral("part"));
    QVERIFY(bQtDialog);
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
    // The default suffix was added: "mine" was saved as mine.part in the chosen folder.
    QCOMPARE(dlg.Files().FilePath(), Path("mine.part"));
    QCOMPARE(ReadAll(Path("mine.part")), Formatted(dlg.System()));

    // Again onto the same name: the dialog asks; "No" keeps the old file.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // The file's bytes before the second attempt, which the "No" answer must keep.
    const QByteArray old = ReadAll(Path("mine.part"));
    QString sQuestion;
    // The file dialog is modal and blocks the click below, so it is answered from timers that fire
    // inside its event loop.
    QTimer::singleShot(200, [&] {
        auto *pDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        // Scheduled before accepting, because accepting an existing name opens the replace
        // question in a second modal loop. This timer fires there, answers No, then rejects the
        // file dialog, which stays open after No.
        QTimer::singleShot(200, [&, pDialog] {
            auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (pBox) {
                sQuestion = pBox->text();
                pBox->button(QMessageBox::No)->click();
            }
            QTimer::singleShot(100, [pDialog] { pDialog->reject(); });
        });
        // The full path of the existing file is typed, so accepting it raises the replace
        // question.
        if (auto *pName = pDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            pName->setText(Path("mine.part"));
        QMetaObject::invokeMethod(pDialog, "accept");
    });
    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);
    QVERIFY2(sQuestion.contains(QStringLiteral("mine.part")), qPrintable(sQuestion));
    // After "No" and the rejected dialog, the old bytes remain and the change is still unsaved.
    QCOMPARE(ReadAll(Path("mine.part")), old);
    QVERIFY(dlg.IsModified());
}

void PyrelabDlgTest::changeTextureLoadsAndNamesTheBitmap()
{
    const QString sBitmap = Path("fire.bmp");
    // A copy of the start picture under a new name, so the test can tell the new choice was taken.
    QVERIFY(QFile::copy(QString::fromStdString(CGlView::StartTextureFile()), sBitmap));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    const unsigned nBefore = dlg.GlView().m_nTexture;
    QVERIFY(nBefore != 0);
    // The engine draws with the view's texture, so TextureId holds the same name.
    QCOMPARE(dlg.System().TextureId, static_cast<int>(nBefore));

    dlg.m_sOpenAnswer = sBitmap;
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    // Every kind the loader reads is offered; the thumbnail, not a message
    // box, shows the choice.
    QCOMPARE(dlg.m_OpenFilters, (QStringList{QStringLiteral("Texture Files (*.bmp *.pcx *.tga *.ppm *.png)"),
                                             QStringLiteral("All Files (*)")}));
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
    QCOMPARE(dlg.System().GetTextureName(), std::string("fire.bmp"));
    QVERIFY(dlg.GlView().m_nTexture != 0);
    QCOMPARE(dlg.System().TextureId, static_cast<int>(dlg.GlView().m_nTexture));
    QCOMPARE(dlg.Textures().TexturePath(), sBitmap);
    QVERIFY(!Control<QLabel>(dlg, 1050)->pixmap().isNull());
    // Changing the texture counts as a change to the effect.
    QVERIFY(dlg.IsModified());

    // The saved effect names it; undo brings the old name and picture back.
    dlg.Undo();
    QCOMPARE(dlg.System().GetTextureName(), std::string("twirl"));
    // Compared as QFileInfo, so two spellings of the same file count as equal.
    QVERIFY(QFileInfo(dlg.Textures().TexturePath()) == QFileInfo(QString::fromStdString(CGlView::StartTextureFile())));
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::unreadableTextureKeepsTheOldOne()
{
    // Starts like a bitmap but is not one, so reading it fails part-way.
    QVERIFY(WriteAll(Path("broken.bmp"), QByteArray("BM not really a bitmap")));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    const unsigned nBefore = dlg.GlView().m_nTexture;

    dlg.m_sOpenAnswer = Path("broken.bmp");
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    QCOMPARE(dlg.m_Messages.size(), 1);
    QVERIFY2(dlg.m_Messages.first().contains(Path("broken.bmp")), qPrintable(dlg.m_Messages.first()));
    QVERIFY2(dlg.m_Messages.first().contains(QStringLiteral("could not be read")),
             qPrintable(dlg.m_Messages.first()));
    QCOMPARE(dlg.System().GetTextureName(), std::string("twirl"));
    // The GL texture, the engine's id and the modified flag all stay as they were.
    QCOMPARE(dlg.GlView().m_nTexture, nBefore);
    QCOMPARE(dlg.System().TextureId, static_cast<int>(nBefore));
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::wheelOverThePreviewMovesTheCamera()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QWidget *pPreview = Control(dlg, 103);
    const QPoint centre = pPreview->rect().center();
    CGlView &view = dlg.GlView();
    // The camera starts 10 units away, stored as a negative distance.
    QCOMPARE(view.Distance(), -10.0f);

    SendWheel(pPreview, centre, -120);  // towards the user: nearer
    QCOMPARE(view.Distance(), -9.0f);
    SendWheel(pPreview, centre, 120);
    SendWheel(pPreview, centre, 120);
    // One notch is 120 wheel units and moves one unit: −10 → −9, then two notches the other way,
    // −9 → −11.
    QCOMPARE(view.Distance(), -11.0f);
    SendWheel(pPreview, centre, -240);  // two notches at once
    // A single event worth two notches moves two units: −11 → −9.
    QCOMPARE(view.Distance(), -9.0f);
    SendWheel(pPreview, centre, -60);   // half notches add up
    // Wheel units are added up, so a half notch moves nothing; the second half makes 120 and gives
    // −9 → −8.
    QCOMPARE(view.Distance(), -9.0f);
    SendWheel(pPreview, centre, -60);
    QCOMPARE(view.Distance(), -8.0f);
    // Ten notches from −8 would pass the nearest distance, so the distance stops there. Any point
    // in the preview counts, not only its centre.
    for (int i = 0; i < 10; ++i)
        SendWheel(pPreview, QPoint(1, 1), -120);  // stops short of the centre
    QCOMPARE(view.Distance(), -CGlView::NearestDistance);

    // Outside the preview: over the dialog itself and over a button.
    const QPoint outside = dlg.MapDialogRect(QRect(374, 200, 1, 1)).topLeft();
    // Turns over the dialog beside the preview, over the Save button and just past the preview's
    // corner move nothing.
    SendWheel(&dlg, outside, -120);
    SendWheel(Control(dlg, 1044), QPoint(3, 3), -120);
    // bottomRight is inclusive, so +1,+1 is the first point outside the preview.
    SendWheel(&dlg, pPreview->geometry().bottomRight() + QPoint(1, 1), -120);
    SendWheel(&dlg, outside, 120);
    QCOMPARE(view.Distance(), -CGlView::NearestDistance);
    QVERIFY(!dlg.IsModified());

    // "Invert wheel" turns the wheel's way round, and is remembered.
    QAction *pInvert = KvTest::MenuCommand(dlg, QStringLiteral("Invert wheel"));
    // MenuCommand finds the action in the window's menu by its text. It must be a check item,
    // unchecked at the start.
    QVERIFY(pInvert != nullptr);
    QVERIFY(pInvert->isCheckable() && !pInvert->isChecked());
    pInvert->trigger();
    QVERIFY(dlg.Camera().IsWheelInverted());
    // Inverted, a turn towards the user moves away: one unit farther from the nearest distance is
    // −2, and the opposite turn comes back to −1.
    SendWheel(pPreview, centre, -120);
    QCOMPARE(view.Distance(), -2.0f);
    SendWheel(pPreview, centre, 120);
    QCOMPARE(view.Distance(), -1.0f);
    // A dialog built now reads the remembered choice, so it starts inverted with its menu item
    // checked.
    RecordingDlg again;
    QVERIFY(again.Camera().IsWheelInverted());
    QVERIFY(KvTest::MenuCommand(again, QStringLiteral("Invert wheel"))->isChecked());
    // Turned back off, so the stored choice returns to normal.
    pInvert->trigger();
    QVERIFY(!dlg.Camera().IsWheelInverted());
}

void PyrelabDlgTest::rightDragTurnsTheCamera()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QWidget *pPreview = Control(dlg, 103);
    CGlView &view = dlg.GlView();
    // Every drag below starts from this point inside the preview.
    const QPoint start(100, 100);

    // Moves without the button turn nothing.
    SendMouse(pPreview, QEvent::MouseMove, start + QPoint(0, 36), Qt::NoButton, Qt::NoButton);
    // RotX starts at 45 and does not change while no button is held.
    QCOMPARE(view.RotX(), 45.0f);

    SendMouse(pPreview, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    SendMouse(pPreview, QEvent::MouseMove, start + QPoint(0, 36), Qt::NoButton, Qt::RightButton);
    // Moving 36 pixels down turns X by 10 degrees, 45 → 55, and leaves Y alone.
    QCOMPARE(view.RotX(), 55.0f);
    QCOMPARE(view.RotY(), 45.0f);
    SendMouse(pPreview, QEvent::MouseMove, start + QPoint(-18, 36), Qt::NoButton, Qt::RightButton);
    // Moving 18 pixels left turns Y back by 5 degrees, 45 → 40: the same 3.6 pixels per degree.
    QCOMPARE(view.RotY(), 40.0f);
    SendMouse(pPreview, QEvent::MouseButtonRelease, start + QPoint(-18, 36), Qt::RightButton, Qt::NoButton);
    SendMouse(pPreview, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    // After the release, moves turn nothing.
    QCOMPARE(view.RotX(), 55.0f);
    QCOMPARE(view.RotY(), 40.0f);

    // A drag may start anywhere in the window, over a button too, and
    // starts from its own press point.
    QWidget *pButton = Control(dlg, 1014);
    SendMouse(pButton, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    // From its own press point the drag goes 36 right and 72 up: Y gains 10 (40 → 50) and X loses
    // 20 (55 → 35).
    SendMouse(pButton, QEvent::MouseMove, QPoint(5 + 36, 5 - 72), Qt::NoButton, Qt::RightButton);
    SendMouse(pButton, QEvent::MouseButtonRelease, QPoint(5 + 36, 5 - 72), Qt::RightButton, Qt::NoButton);
    QCOMPARE(view.RotX(), 35.0f);
    QCOMPARE(view.RotY(), 50.0f);
    // Camera moves are not changes to the effect.
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::leftDragTurnsAndMiddleOrShiftDragSlides()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QWidget *pPreview = Control(dlg, 103);
    CGlView &view = dlg.GlView();
    const QPoint start(100, 100);
    // A press, one move and a release, all with the same button and modifiers.
    const auto drag = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &by) {
        SendMouse(pPreview, QEvent::MouseButtonPress, start, button, button, modifiers);
        SendMouse(pPreview, QEvent::MouseMove, start + by, Qt::NoButton, button, modifiers);
        SendMouse(pPreview, QEvent::MouseButtonRelease, start + by, button, Qt::NoButton, modifiers);
    };

    // The left button turns as the right one does.
    drag(Qt::LeftButton, Qt::NoModifier, QPoint(-18, 36));
    // Same numbers as the right drag: 36 down gives X 55, 18 left gives Y 40, and the target stays
    // at the origin.
    QCOMPARE(view.RotX(), 55.0f);
    QCOMPARE(view.RotY(), 40.0f);
    QVERIFY(view.Target() == KvCVec3D(0.0f, 0.0f, 0.0f));

    // The middle button, and Shift with the left, slide the scene without
    // turning it: what was in the middle follows the mouse.
    struct Slide {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    // Both ways to slide: the middle button, and the left button with Shift.
    for (const Slide &slide : {Slide{Qt::MiddleButton, Qt::NoModifier}, Slide{Qt::LeftButton, Qt::ShiftModifier}}) {
        // Each slide starts from the start camera and target.
        view.ResetCamera();
        drag(slide.button, slide.modifiers, QPoint(30, 0));
        QCOMPARE(view.RotX(), CGlView::StartRotX);
        QCOMPARE(view.RotY(), CGlView::StartRotY);
        const KvCVec3D target = view.Target();
        // Dragged right: the target moved to the scene's left, level.
        QVERIFY2(target.x < 0.0f && std::fabs(target.y) < 1e-5f, qPrintable(QString::number(target.x)));
        // How far the target moved across the ground plane.
        const double units = std::sqrt(target.x * target.x + target.z * target.z);
        // 30 pixels times the height the view covers at distance 10 with a 45-degree angle (2 · 10
        // · tan 22.5°), divided by the preview's pixel height. The point under the mouse stays
        // under it.
        const double expected = 30.0 * 2.0 * 10.0 * std::tan(45.0 * M_PI / 360.0) / pPreview->height();
        QVERIFY2(std::fabs(units - expected) < 1e-3, qPrintable(QString::number(units)));
    }
    // A left press outside the preview turns nothing.
    view.ResetCamera();
    const QPoint outside = dlg.MapDialogRect(QRect(374, 200, 1, 1)).topLeft();
    // The point must lie outside the preview for the check to mean anything.
    QVERIFY(!pPreview->geometry().contains(outside));
    // A left press there, then a move and a release, must not turn the camera.
    SendMouse(&dlg, QEvent::MouseButtonPress, outside, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&dlg, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
    SendMouse(&dlg, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(view.RotX(), CGlView::StartRotX);
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::checkBoxesSwitchGridEmitterAndRotation()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CGlView &view = dlg.GlView();
    // The grid starts off, and each click on 1000 toggles it.
    QVERIFY(!view.m_bShowGrid);
    QTest::mouseClick(Control(dlg, 1000), Qt::LeftButton);
    QVERIFY(view.m_bShowGrid);
    QTest::mouseClick(Control(dlg, 1000), Qt::LeftButton);
    QVERIFY(!view.m_bShowGrid);

    // The emitter starts hidden, and 1049 shows it.
    QVERIFY(!view.m_bShowEmitter);
    QTest::mouseClick(Control(dlg, 1049), Qt::LeftButton);
    QVERIFY(view.m_bShowEmitter);

    const float fRotY = view.RotY();
    const float fRotX = view.RotX();
    // Rotation Y turns the camera by itself: after 400 ms Y has grown by more than 3 degrees, and
    // X has not moved.
    QTest::mouseClick(Control(dlg, 1047), Qt::LeftButton);
    QTest::qWait(400);
    QVERIFY2(view.RotY() > fRotY + 3.0f, qPrintable(QString::number(view.RotY())));
    QCOMPARE(view.RotX(), fRotX);
    // A second click stops the turning: Y then stays put for 100 ms.
    QTest::mouseClick(Control(dlg, 1047), Qt::LeftButton);
    const float fStopped = view.RotY();
    QTest::qWait(100);
    QCOMPARE(view.RotY(), fStopped);

    // Rotation X turns X the same way.
    QTest::mouseClick(Control(dlg, 1046), Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(view.RotX() != fRotX);
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::previewPaintsOneTickPerFrame()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QVERIFY(pPreview);
    QTRY_VERIFY(pPreview->IsSceneReady());
    // HasFailed would mean the preview gave up on its context.
    QVERIFY(!pPreview->HasFailed());
    QVERIFY(dlg.m_Messages.isEmpty());
    // The compatibility profile keeps OpenGL's older fixed-function calls available.
    QCOMPARE(pPreview->format().profile(), QSurfaceFormat::CompatibilityProfile);

    // One frame, one tick: after n frames from an empty system, at most 10
    // particles per frame were born (rate 10) and every life is 1..10.
    QTRY_VERIFY(pPreview->FramesPainted() > 20);
    QTRY_VERIFY(!dlg.System().GetParticles().empty());
    // At most 10 are born per frame and each lives at most 10 frames, which caps the count at 10 ×
    // 10 = 100.
    QVERIFY(dlg.System().GetParticles().size() <= 100);
    // The overlay is on by default, and the frame rate it shows has been measured.
    QTRY_VERIFY(dlg.GlView().m_fFramesPerSecond > 0.0f);
    QVERIFY(dlg.GlView().m_bShowOverlay);

    // Paused, nothing ages: the particle count stays while frames go on.
    QTest::keyClick(&dlg, Qt::Key_Space);
    // Space pauses the effect.
    QVERIFY(dlg.System().IsPaused());
    const qint64 nFrames = pPreview->FramesPainted();
    const size_t nParticles = dlg.System().GetParticles().size();
    // Frames keep painting while paused, and the particle count must hold across at least five of
    // them.
    QTRY_VERIFY(pPreview->FramesPainted() > nFrames + 5);
    QCOMPARE(dlg.System().GetParticles().size(), nParticles);

    // grabFramebuffer renders into an image sized in device pixels: the widget's size times the
    // device pixel ratio.
    const QImage frame = pPreview->grabFramebuffer();
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(), pPreview->size() * pPreview->devicePixelRatio());
}

void PyrelabDlgTest::closingWithUnsavedChangesAsks_data()
{
    // Each row gives the way the window is closed, the answer to the unsaved-changes question,
    // whether the save can write, and whether the window must end up closed.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("choice");  // CPyrelabDlg::SaveChoice
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<bool>("closes");

    // Four rows for each way of closing: discard, cancel, save, and a save that fails.
    for (const char *pszHow : {"quit", "escape", "close box"}) {
        const QString how = QString::fromLatin1(pszHow);
        QTest::addRow("%s, discard", pszHow) << how << int(CPyrelabDlg::SaveChoice::Discard) << true << true;
        QTest::addRow("%s, cancel", pszHow) << how << int(CPyrelabDlg::SaveChoice::Cancel) << true << false;
        QTest::addRow("%s, save", pszHow) << how << int(CPyrelabDlg::SaveChoice::Save) << true << true;
        // The save goes to a missing folder, fails with a message, and the window stays open.
        QTest::addRow("%s, save fails", pszHow) << how << int(CPyrelabDlg::SaveChoice::Save) << false << false;
    }
}

void PyrelabDlgTest::closingWithUnsavedChangesAsks()
{
    QFETCH(QString, how);
    QFETCH(int, choice);
    QFETCH(bool, saveWorks);
    QFETCH(bool, closes);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // One click makes the effect modified, so closing has to ask.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    dlg.m_SaveChoice = static_cast<CPyrelabDlg::SaveChoice>(choice);
    // "absent" does not exist, so that save fails.
    dlg.m_sSaveAnswer = saveWorks ? Path("kept.part") : Path("absent/kept.part");

    // 1 is the Quit button. Escape and the title bar's close box are the other two ways.
    if (how == "quit")
        QTest::mouseClick(Control(dlg, 1), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        dlg.close();

    // Asked exactly once, whichever way the window is closed.
    QCOMPARE(dlg.SaveChangesAsked(), 1);
    QCOMPARE(dlg.isVisible(), !closes);
    // Only Save asks for a file name; Discard and Cancel do not.
    if (static_cast<CPyrelabDlg::SaveChoice>(choice) == CPyrelabDlg::SaveChoice::Save) {
        QCOMPARE(dlg.m_nSaveAsked, 1);
        if (saveWorks)
            QCOMPARE(ReadAll(Path("kept.part")), Formatted(dlg.System()));
        else
            QCOMPARE(dlg.m_Messages.size(), 1);
    } else {
        QCOMPARE(dlg.m_nSaveAsked, 0);
    }
    // Quit closes with Accepted; Escape and the close box close with Rejected.
    if (closes)
        QCOMPARE(dlg.result(), int(how == "quit" ? QDialog::Accepted : QDialog::Rejected));
}

void PyrelabDlgTest::closingUnchangedDoesNotAsk()
{
    // A new dialog for each way, since each way closes it.
    for (const char *pszHow : {"quit", "escape", "close box"}) {
        RecordingDlg dlg;
        ShowAndWait(dlg);
        // A change taken back is no change.
        ClickArrow(dlg, 1011, QLatin1Char('+'));
        ClickArrow(dlg, 1011, QLatin1Char('-'));
        QVERIFY(!dlg.IsModified());
        const QString how = QString::fromLatin1(pszHow);
        if (how == "quit")
            QTest::mouseClick(Control(dlg, 1), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        // Values back at their start count as unchanged, so nothing is asked.
        QCOMPARE(dlg.SaveChangesAsked(), 0);
        QVERIFY(!dlg.isVisible());
    }
}

void PyrelabDlgTest::theRealQuestionOffersSaveDiscardCancel()
{
    RecordingDlg dlg;
    // With this set, RecordingDlg shows the real question box instead of answering it itself.
    dlg.m_bRealQuestions = true;
    ShowAndWait(dlg);
    ClickArrow(dlg, 1011, QLatin1Char('+'));

    QString sText;
    QList<QMessageBox::StandardButton> buttons;
    // Escape tries to close the window. The real box appears, its text and buttons are recorded,
    // and Cancel is clicked.
    QVERIFY(AnswerModal<QMessageBox>([&] { QTest::keyClick(&dlg, Qt::Key_Escape); },
                                     [&](QMessageBox *pBox) {
                                         sText = pBox->text();
                                         for (QAbstractButton *pButton : pBox->buttons())
                                             buttons << pBox->standardButton(pButton);
                                         pBox->button(QMessageBox::Cancel)->click();
                                     }));
    QCOMPARE(dlg.SaveChangesAsked(), 1);
    QVERIFY2(sText.contains(QStringLiteral("unsaved changes")), qPrintable(sText));
    QCOMPARE(buttons.size(), 3);
    QVERIFY(buttons.contains(QMessageBox::Save));
    QVERIFY(buttons.contains(QMessageBox::Discard));
    QVERIFY(buttons.contains(QMessageBox::Cancel));
    // Cancel keeps the window open and keeps the change: Max L is still 11.
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 11);
}

void PyrelabDlgTest::undoAndRedoWalkTheParameterChanges()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pEmitter = Control<QComboBox>(dlg, 1013);
    auto *pKind = Control<QComboBox>(dlg, 1051);
    ClickArrow(dlg, 1011, QLatin1Char('+'));                                // 1: Max L 11
    pEmitter->setCurrentIndex(pEmitter->findText(QStringLiteral("Emitter disc")));  // 2: disc
    ClickArrow(dlg, 1039, QLatin1Char('-'));                                // 3: Max S 0.4
    pKind->setCurrentIndex(pKind->findText(QStringLiteral("Streak")));      // 4: streaks
    QTest::mouseClick(Control(dlg, 1014), Qt::LeftButton);                  // 5: reset
    // The reset restores Max L but keeps the particle kind, so Streak (type 2) stays.
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QCOMPARE(dlg.System().GetParticuleType(), 2);

    // Ctrl+Z undoes. Ctrl+Shift+Z and Ctrl+Y both redo.
    const auto undo = [&dlg] { QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier); };
    const auto redo = [&dlg] { QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };

    undo();  // before the reset
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 11);
    QCOMPARE(dlg.System().GetMaxSize(), 0.4f);
    QCOMPARE(dlg.Edit(1040)->text(), QStringLiteral("0.4"));
    QCOMPARE(dlg.Spin(1039)->Pos(), 4);
    QCOMPARE(pEmitter->currentText(), QStringLiteral("Emitter disc"));
    // Each further undo goes back one step: the kind, then Max S, then the emitter, then Max L.
    undo();
    QCOMPARE(dlg.System().GetParticuleType(), 3);
    QCOMPARE(pKind->currentText(), QStringLiteral("Textured billboard"));
    undo();
    QCOMPARE(dlg.System().GetMaxSize(), 0.5f);
    undo();
    QCOMPARE(dlg.System().GetTypeEmmeteur(), 1);
    QCOMPARE(pEmitter->currentText(), QStringLiteral("Emitter point"));
    undo();
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("10"));
    QVERIFY(!dlg.CanUndo());
    QVERIFY(!dlg.IsModified());
    undo();  // nothing left: nothing happens
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);

    // Two redos repeat steps 1 and 2: Max L 11, and the disc, whose item data is 7.
    redo();
    redo();
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 11);
    QCOMPARE(dlg.System().GetTypeEmmeteur(), 7);
    QTest::keyClick(&dlg, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(dlg.System().GetMaxSize(), 0.4f);
    // A new change drops what could be redone.
    ClickArrow(dlg, 1103, QLatin1Char('-'));
    // Max R goes from 255 to 254 after step 3, which clears the redo list.
    QVERIFY(!dlg.CanRedo());
    // This redo does nothing: the kind stays 3 and never becomes step 4's Streak.
    redo();
    QCOMPARE(dlg.System().GetParticuleType(), 3);
    QCOMPARE(dlg.System().GetMaxColorR(), 254);
}

void PyrelabDlgTest::undoRestoresALoad()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    const QByteArray before = Formatted(dlg.System());
    const QString sTexture = dlg.Textures().TexturePath();
    // A load is one undo step and leaves the effect unmodified.
    QVERIFY(dlg.Files().LoadFrom(Sample("fire.part")));
    QVERIFY(!dlg.IsModified());
    QVERIFY(Formatted(dlg.System()) != before);

    // Undo brings back the edited effect, its texture path, its emitter and its modified flag.
    dlg.Undo();
    QCOMPARE(Formatted(dlg.System()), before);
    QCOMPARE(dlg.Textures().TexturePath(), sTexture);
    QCOMPARE(Control<QComboBox>(dlg, 1013)->currentText(), QStringLiteral("Emitter point"));
    QVERIFY(dlg.IsModified());
    // Redo loads the file again: the system matches the sample's bytes and is unmodified.
    dlg.Redo();
    QCOMPARE(ReadAll(Sample("fire.part")), Formatted(dlg.System()));
    QVERIFY(!dlg.IsModified());
}

void PyrelabDlgTest::spacePausesWithoutPressingTheFocusedButton()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    auto *pQuit = Control<QPushButton>(dlg, 1);
    auto *pGrid = Control<QCheckBox>(dlg, 1000);
    // Both Quit and the grid check box react to Space when focused, so the dialog must catch it
    // first.
    for (QWidget *pFocus : {static_cast<QWidget *>(pQuit), static_cast<QWidget *>(pGrid)}) {
        pFocus->setFocus();
        QTRY_VERIFY(pFocus->hasFocus());
        QTest::keyClick(pFocus, Qt::Key_Space);
        // Space paused the effect instead of pressing the focused control.
        QVERIFY(dlg.System().IsPaused());
        QTest::keyClick(pFocus, Qt::Key_Space);
        QVERIFY(!dlg.System().IsPaused());
        QVERIFY(dlg.System().IsStarted());
    }
    // Quit was not pressed, since the window is open and nothing was asked, and the grid was not
    // toggled.
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.SaveChangesAsked(), 0);
    QVERIFY(!pGrid->isChecked());
}

void PyrelabDlgTest::aboutBoxFromF1AndTheMenu()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTest::keyClick(&dlg, Qt::Key_F1);
    // RecordingDlg counts requests for the About box instead of showing it.
    QCOMPARE(dlg.m_nAbout, 1);

    // The item is in the window's menu, with its own text and key.
    auto *pMenuButton = dlg.findChild<QToolButton *>(QStringLiteral("menu"));
    // The window's menu hangs on a tool button named "menu".
    QVERIFY(pMenuButton && pMenuButton->menu());
    QAction *pAbout = nullptr;
    for (QAction *pAction : pMenuButton->menu()->actions()) {
        // "&" marks the mnemonic letter, so it is part of the text compared.
        if (pAction->text() == QStringLiteral("&About Pyrelab..."))
            pAbout = pAction;
    }
    QVERIFY(pAbout);
    QCOMPARE(pAbout->shortcut(), QKeySequence(Qt::Key_F1));
    pAbout->trigger();
    QCOMPARE(dlg.m_nAbout, 2);

    // The box itself: icon and OK, "About Pyrelab", in dialog units.
    dlg.m_bRealQuestions = true;
    // From here on, the real About box appears.
    QString sTitle;
    QString sText;
    QSize size, expected;
    bool bIcon = false;
    QVERIFY(AnswerModal<CAboutDlg>([&] { pAbout->trigger(); }, [&](CAboutDlg *pBox) {
        sTitle = pBox->windowTitle();
        size = pBox->size();
        // The designed size is 235 by 55 dialog units, mapped with the box's own font.
        expected = pBox->MapDialogRect(QRect(0, 0, 235, 55)).size();
        auto *pIcon = pBox->findChild<QLabel *>(QStringLiteral("icon"));
        // The icon counts only if it has a picture and sits at its designed 20-by-20-unit place.
        bIcon = pIcon && !pIcon->pixmap().isNull() &&
                pIcon->geometry() == pBox->MapDialogRect(QRect(11, 17, 20, 20));
        auto *pText = pBox->findChild<QLabel *>(QStringLiteral("text"));
        if (pText)
            sText = pText->text();
        // OK is clicked only when its text and place match the design.
        auto *pOk = pBox->findChild<QPushButton *>(QStringLiteral("1"));
        if (pOk && pOk->text() == QStringLiteral("OK") &&
            pOk->geometry() == pBox->MapDialogRect(QRect(178, 7, 50, 14)))
            QTest::mouseClick(pOk, Qt::LeftButton);
    }));
    QCOMPARE(sTitle, QStringLiteral("About Pyrelab"));
    // As designed, taller for its text.
    QCOMPARE(size.width(), expected.width());
    // The width must be exactly as designed; the height may grow with the text.
    QVERIFY(size.height() >= expected.height());
    QVERIFY(bIcon);
    // Name and version, what it is, the licence, and what it runs on.
    QVERIFY2(sText.contains(QRegularExpression(QStringLiteral("^Pyrelab \\d+\\.\\d+\\.\\d+\n"))),
             qPrintable(sText));
    // The text must start with the name and a three-part version number on a line of its own.
    QVERIFY2(sText.contains(QStringLiteral("particle-effect editor")), qPrintable(sText));
    QVERIFY2(sText.contains(QStringLiteral("MIT licence")), qPrintable(sText));
    QVERIFY2(sText.contains(QStringLiteral("Qt ") + QLatin1String(qVersion())), qPrintable(sText));
    // The renderer string the preview read from its context, which the About text repeats.
    const QString sRenderer = dlg.Preview()->RendererText();
    QVERIFY(!sRenderer.isEmpty());
    QVERIFY2(sText.contains(QStringLiteral("OpenGL: ") + sRenderer), qPrintable(sText));
    QVERIFY(dlg.isVisible());
    // The About box is closed; at most the editor itself is still the modal widget.
    QVERIFY(QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == &dlg);
}

// Whether a message holds a character a terminal or a text view acts on
// (the line break between a message's parts aside).
bool HoldsControlCharacters(const QString &sText)
{
    // Checks every UTF-16 unit: C0 controls other than the newline, DEL, and the C1 range.
    for (const QChar c : sText) {
        const ushort u = c.unicode();
        // 0x7F to 0x9F covers DEL and the C1 controls.
        if ((u < 0x20 && u != '\n') || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

void PyrelabDlgTest::messagesShowOddFileNamesEscaped()
{
    // Names as an archive might bring them: escape sequences, a carriage
    // return, markup.
    const QString sOdd = QString::fromUtf8("bro\x1b[2Jken\r<b>bold");
    // How the name must appear: the escape and the carriage return written out, the markup left as
    // it is.
    const QString sShown = QStringLiteral("bro\\x1b[2Jken\\r<b>bold");
    // An unreadable bitmap, a readable copy of the start picture and an effect file holding only
    // its type line, all under the odd name.
    QVERIFY(WriteAll(Path(sOdd + ".bmp"), QByteArray("BM not really a bitmap")));
    QVERIFY(QFile::copy(QString::fromStdString(CGlView::StartTextureFile()), Path(sOdd + "ok.bmp")));
    QVERIFY(WriteAll(Path(sOdd + ".part"), QByteArray("<filetype>particulesystem<#filetype>\n")));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    dlg.m_sOpenAnswer = Path(sOdd + ".bmp");
    // The unreadable picture gives one message; the readable one that follows gives none.
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    dlg.m_sOpenAnswer = Path(sOdd + "ok.bmp");
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    dlg.m_sOpenAnswer = Path(sOdd + ".part");
    dlg.m_SaveChoice = CPyrelabDlg::SaveChoice::Discard;
    // The effect file lacks its values, which gives one load message.
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
    // Saved where the picture is not: the offer to copy it is declined.
    QVERIFY(QDir().mkpath(Path("effects")));
    // Saving into effects/ puts the effect where its picture is not, which gives one message.
    dlg.m_sSaveAnswer = Path("effects/fire.part");
    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);
    // No folder has the odd name, so this save fails.
    dlg.m_sSaveAnswer = Path(sOdd + "/fire.part");
    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);

    // Each message is the title, a bar and the text. Every name in it is shown escaped.
    const QStringList expected = {
        "Pyrelab|The texture \"" + Path(sShown + ".bmp") + "\" could not be read:\n" +
            "cannot read the bitmap " + Path(sShown + ".bmp") + " (Error reading height from " +
            Path(sShown + ".bmp") + ".)",
        "Pyrelab|The effect \"" + Path(sShown + ".part") + "\" could not be loaded:\n" +
            Path(sShown + ".part") + " is not a particle-system file: it has no EmissionRate value",
        "Pyrelab|The effect names its texture \"" + sShown + "ok.bmp\", which is not in " +
            QDir::cleanPath(Path("Textures")) +
            ": opened anywhere but here, it will show untextured sprites until the picture is put there.",
        "Pyrelab|The effect could not be saved to \"" + Path(sShown + "/fire.part") + "\":\n" +
            "No such file or directory",
    };
    // Exactly these four messages, in this order.
    QCOMPARE(dlg.m_Messages, expected);
    // No message may hold a raw control character; the line break between a message's parts is
    // allowed.
    for (const QString &sMessage : dlg.m_Messages)
        QVERIFY2(!HoldsControlCharacters(sMessage), qPrintable(sMessage));
}

void PyrelabDlgTest::messageBoxesShowNamesAsPlainText()
{
    // The editor's own message box, with only the file chooser answered.
    class AnsweredDlg : public CPyrelabDlg {
    public:
        QString m_sOpenAnswer;

    protected:
        // Only the file chooser is answered; messages go to the editor's own message box.
        QString AskOpenFileName(const QString &, const QStringList &, const QString &) override
        {
            return m_sOpenAnswer;
        }
    };
    // A file name that holds HTML markup.
    const QString sMarkup = Path(QStringLiteral("<h1>big.bmp"));
    QVERIFY(WriteAll(sMarkup, QByteArray("BM not really a bitmap")));
    AnsweredDlg dlg;
    ShowAndWait(dlg);
    dlg.m_sOpenAnswer = sMarkup;
    // Starts as RichText, so the check fails if no box appeared.
    Qt::TextFormat format = Qt::RichText;
    QString sText;
    // The message box is modal and blocks the click below. This timer fires inside its loop, reads
    // the box, then closes it with OK.
    QTimer::singleShot(100, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        format = pBox->textFormat();
        sText = pBox->text();
        pBox->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    // Plain text means the markup is shown as it is, not applied, so the full name appears in the
    // text.
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(sText.contains(sMarkup), qPrintable(sText));
}

// QTEST_MAIN builds the application and runs every test slot.
QTEST_MAIN(PyrelabDlgTest)
#include "pyrelabdlg_test.moc"
