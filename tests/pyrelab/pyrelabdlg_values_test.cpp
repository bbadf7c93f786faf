// The editor's value boxes in a real window under Xvfb: typed values
// (applied, rounded, kept in range, refused, taken back), Enter that never
// reaches Quit, the wheel and the arrow keys over a box, the decimals each
// row shows, and the tooltips that explain every row.
#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "dialogtest.h"
#include "pyrelablayout.h"
#include "pyrelabfiles.h"
#include "recordingdlg.h"

using KvTest::ClickArrow;
using KvTest::Control;
using KvTest::Formatted;
using KvTest::ReadAll;
using KvTest::RecordingDlg;
using KvTest::SendWheel;
using KvTest::ShowAndWait;
using KvTest::WriteAll;

namespace {

// Puts text into a row's box as a user types it: the old text selected and
// typed over.
void Type(CValueEdit *pEdit, const QString &sText)
{
    // Focus is set and then awaited because key clicks go to the focused widget, and under a
    // window manager focus only arrives through the event loop.
    pEdit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(pEdit->hasFocus());
    // Selecting all first makes the typed text replace the old text instead of being added to it.
    pEdit->selectAll();
    // An empty string is sent as Delete, which clears the selected text. Sending no keys at all
    // would leave the old text in place.
    if (sText.isEmpty())
        QTest::keyClick(pEdit, Qt::Key_Delete);
    else
        QTest::keyClicks(pEdit, sText);
}

// A tooltip as the text it shows.
QString Shown(const QString &sToolTip)
{
    // Tooltips can be rich text. Loading them as HTML and reading back plain text drops the tags
    // and entities, and simplified() folds line breaks and runs of spaces so the markup's layout
    // never affects a comparison.
    QTextDocument document;
    document.setHtml(sToolTip);
    return document.toPlainText().simplified();
}

// Converts help text held as std::string and collapses its whitespace the same way Shown does, so
// both sides of a tooltip comparison are normalised alike.
QString Simplified(const std::string &text) { return QString::fromStdString(text).simplified(); }

}  // namespace

// Each test builds its own RecordingDlg. Its m_-prefixed members record what the window asked for
// (save prompts, colour dialogs) and which answers it was given, so no real modal dialog ever
// blocks a test.
class PyrelabValuesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and calls init and cleanup around every test function and
    // around every row of a data-driven one.
    void initTestCase();
    void init();
    void cleanup();

    // Each *_data slot fills a table, and its twin runs once per row with the values taken by
    // QFETCH.
    void typedValuesAreAppliedRoundedAndKeptInRange_data();
    void typedValuesAreAppliedRoundedAndKeptInRange();
    void enterInABoxNeverPressesQuit();
    void aTypedValueCountsBeforeACommand();
    void textTypedInAnotherBoxCountsBeforeAClick();
    void theWheelAndTheArrowKeysStepABox_data();
    void theWheelAndTheArrowKeysStepABox();
    void oneSpinOfTheWheelIsOneUndoStep();
    void boxesShowTheDecimalsOfTheirStep_data();
    void boxesShowTheDecimalsOfTheirStep();
    void everyValueInARowsRangeFitsItsBox();
    void everyRowHasATooltip();
    void aLoadedValueOffTheStepShowsInFullInTheTooltip();
    void theEndRowsShowTheValuesTheyFollow();
    void undoAndRedoWorkWhileABoxHasTheFocus();
    void aClickInThePreviewTakesTheFocus();
    void shiftAndCtrlScaleTheSteps_data();
    void shiftAndCtrlScaleTheSteps();
    void draggingALabelScrubsItsValue();
    void colourButtonsPickMaxAndMinTogetherOrApart();

private:
    // Only valid between init and cleanup, because m_pTemp is empty at other times.
    QString Path(const QString &sName) const { return m_pTemp->filePath(sName); }

    // Held by pointer so init can make a new directory for each test. The directory is created on
    // construction and removed with its files on destruction.
    std::unique_ptr<QTemporaryDir> m_pTemp;
    // Lives for the whole run. Settings are pointed at it once, then emptied before every test.
    QTemporaryDir m_settings;
};

void PyrelabValuesTest::initTestCase()
{
    // The editor finds its data at ../Data from here.
    QVERIFY(QDir::setCurrent(KvTest::SourceDir() + QStringLiteral("/pyrelab")));
    // A failed QVERIFY here stops every test, so none of them runs against the real settings.
    QVERIFY(m_settings.isValid());
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabValuesTest::init()
{
    // A fresh directory for every test and every data row, so a file saved by one is never seen by
    // another.
    m_pTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pTemp->isValid());
    // Clearing before each test keeps choices stored by an earlier test from changing the window
    // this one opens.
    KvTest::ClearSettings();
}

void PyrelabValuesTest::cleanup()
{
    // Done in cleanup, which also runs after a failed check, so the directory and its files are
    // always removed.
    m_pTemp.reset();
}

void PyrelabValuesTest::typedValuesAreAppliedRoundedAndKeptInRange_data()
{
    QTest::addColumn<int>("spin");
    QTest::addColumn<QString>("typed");
    // "value" is what the system holds afterwards. "shown" is the box's text. "changes" says
    // whether the edit is expected to mark the effect modified and leave one undo step.
    QTest::addColumn<QString>("how");  // "enter", "tab" (leaving the box), "escape"
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("changes");

    // The row starts at 10, as the refused rows below show by falling back to 10.
    QTest::newRow("whole number") << 1011 << "25" << "enter" << 25.0 << "25" << true;
    // The system stores floats, so the expected value is the float 0.7 widened to double, not the
    // double 0.7.
    QTest::newRow("tenths") << 1039 << "0.7" << "enter" << double(0.7f) << "0.7" << true;
    QTest::newRow("a comma as decimal point") << 1039 << "0,7" << "enter" << double(0.7f) << "0.7" << true;
    // -3 is shown as "-3.0" because this row counts in tenths, even for a whole value.
    QTest::newRow("below zero") << 1100 << "-3" << "enter" << -3.0 << "-3.0" << true;
    QTest::newRow("growth percent") << 1035 << "150" << "enter" << 150.0 << "150.0" << true;
    // 0.75 is rounded to the row's tenth and stored as the float 0.8.
    QTest::newRow("rounded to the tenth") << 1039 << "0.75" << "enter" << double(0.8f) << "0.8" << true;
    QTest::newRow("rounded to the whole") << 1011 << "25.6" << "enter" << 26.0 << "26" << true;
    // 5000 is clamped to the range end of 1000, which still differs from the starting 10, so it
    // counts as a change.
    QTest::newRow("above the range") << 1011 << "5000" << "enter" << 1000.0 << "1000" << true;
    QTest::newRow("below the range") << 1100 << "-12" << "enter" << -10.0 << "-10.0" << true;
    // Clamped to 255, which this row already holds, so nothing changes and no undo step is left.
    QTest::newRow("colour above 255") << 1103 << "300" << "enter" << 255.0 << "255" << false;
    // Text that is not wholly a number is refused, and the box returns to the stored value.
    QTest::newRow("not a number") << 1011 << "abc" << "enter" << 10.0 << "10" << false;
    QTest::newRow("a number and more") << 1011 << "12abc" << "enter" << 10.0 << "10" << false;
    QTest::newRow("nothing") << 1011 << "" << "enter" << 10.0 << "10" << false;
    // Confirming the value already held records nothing.
    QTest::newRow("the same value") << 1011 << "10" << "enter" << 10.0 << "10" << false;
    QTest::newRow("leaving the box") << 1011 << "25" << "tab" << 25.0 << "25" << true;
    // Garbage is refused on leaving too, and the box returns to its starting 0.5.
    QTest::newRow("garbage, leaving the box") << 1039 << "x" << "tab" << 0.5 << "0.5" << false;
    // Escape drops the typing without applying it.
    QTest::newRow("escape takes it back") << 1011 << "25" << "escape" << 10.0 << "10" << false;
}

void PyrelabValuesTest::typedValuesAreAppliedRoundedAndKeptInRange()
{
    QFETCH(int, spin);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(bool, changes);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Facts().GetFrom reads the value straight from the system, so the checks see what the effect
    // holds and not only what the box displays.
    const CPyrelabRow &row = *FindPyrelabRow(spin);
    const double start = row.Facts().GetFrom(dlg.System());
    CValueEdit *pEdit = dlg.Edit(spin);
    Type(pEdit, typed);
    QCOMPARE(row.Facts().GetFrom(dlg.System()), start);  // nothing before it is confirmed
    if (how == "enter")
        QTest::keyClick(pEdit, Qt::Key_Return);
    else if (how == "tab")
        QTest::keyClick(pEdit, Qt::Key_Tab);
    else
        QTest::keyClick(pEdit, Qt::Key_Escape);

    // An exact comparison works because both sides come from the same float.
    QCOMPARE(row.Facts().GetFrom(dlg.System()), value);
    QCOMPARE(pEdit->text(), shown);
    // The arrows' integer position must follow the typed value. ParameterPosition turns a value
    // into that position.
    QCOMPARE(dlg.Spin(spin)->Pos(), ParameterPosition(row.Facts(), value));
    QCOMPARE(dlg.IsModified(), changes);
    QCOMPARE(dlg.CanUndo(), changes);
    // Neither Enter nor Escape in a box closes the window or asks about it.
    QVERIFY(dlg.isVisible());
    // SaveChangesAsked counts the save prompts the window raised.
    QCOMPARE(dlg.SaveChangesAsked(), 0);
    if (changes) {
        // One typed value, one undo step.
        dlg.Undo();
        QCOMPARE(row.Facts().GetFrom(dlg.System()), start);
        // After undo, the text must equal ParameterText of the old value, which is the same
        // formatting the box uses.
        QCOMPARE(pEdit->text(), QString::fromStdString(ParameterText(row.Facts(), start)));
        // No second step is left, so the edit made exactly one.
        QVERIFY(!dlg.CanUndo());
        QVERIFY(!dlg.IsModified());
    }
}

void PyrelabValuesTest::enterInABoxNeverPressesQuit()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Quit is the dialog's default button, so Enter pressed in any widget that does not take it
    // presses Quit.
    auto *pQuit = Control<QPushButton>(dlg, 1);
    QVERIFY(pQuit->isDefault());
    CValueEdit *pEdit = dlg.Edit(1012);

    // Typed and entered: applied, and the window stays without a question.
    Type(pEdit, QStringLiteral("30"));
    // Key_Enter is the keypad key and the Return below is the main key, so both are checked.
    QTest::keyClick(pEdit, Qt::Key_Enter);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 30);
    QTest::keyClick(pEdit, Qt::Key_Return);  // nothing typed since
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.SaveChangesAsked(), 0);
    // Focus stays in the box after an entry, so further typing goes on there.
    QVERIFY(pEdit->hasFocus());
    // The box never takes over the default role from Quit.
    QVERIFY(pQuit->isDefault());

    // Escape right after Enter only ends the entry; the next is the window's
    // again: it asks about the change.
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QCOMPARE(dlg.SaveChangesAsked(), 0);
    QVERIFY(dlg.isVisible());
    // This second Escape belongs to the window, which has an unsaved change, so it asks once.
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QCOMPARE(dlg.SaveChangesAsked(), 1);
    QVERIFY(dlg.isVisible());  // the recorded answer is Cancel

    // Elsewhere Enter still presses the default button, Quit.
    dlg.m_SaveChoice = CPyrelabDlg::SaveChoice::Discard;
    // A check box does not use Return, so Return there goes on to the default button.
    auto *pGrid = Control<QCheckBox>(dlg, 1000);
    pGrid->setFocus();
    QTRY_VERIFY(pGrid->hasFocus());
    QTest::keyClick(pGrid, Qt::Key_Return);
    QCOMPARE(dlg.SaveChangesAsked(), 2);
    QVERIFY(!dlg.isVisible());
    // Quitting with Discard ends the dialog as Accepted.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void PyrelabValuesTest::aTypedValueCountsBeforeACommand()
{
    // Typed but not confirmed when Ctrl+S is pressed: what is saved is what
    // the box shows.
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Saving once gives the window a file, so Ctrl+S below writes to it. m_nSaveAsked staying at
    // zero checks that no file name was asked for.
    QVERIFY(dlg.Files().SaveTo(Path("effect.part")));
    Type(dlg.Edit(1012), QStringLiteral("42"));
    QTest::keyClick(dlg.Edit(1012), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_nSaveAsked, 0);
    // The file is checked as text, in its own tag format.
    QVERIFY(ReadAll(Path("effect.part")).contains("<MaxLifeSpan>42<#MaxLifeSpan>"));
    // The save included the pending typed value, so nothing is left unsaved.
    QVERIFY(!dlg.IsModified());
}

void PyrelabValuesTest::textTypedInAnotherBoxCountsBeforeAClick()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    Type(dlg.Edit(1012), QStringLiteral("42"));
    // Clicking another row's arrow while text is pending first applies the typed 42 and then takes
    // the click's step of 255 down to 254.
    ClickArrow(dlg, 1103, QLatin1Char('-'));
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 42);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("42"));
    QCOMPARE(dlg.System().GetMaxColorR(), 254);
}

void PyrelabValuesTest::theWheelAndTheArrowKeysStepABox_data()
{
    QTest::addColumn<int>("spin");
    // 120 is one notch of a common wheel, following Qt's angle delta convention.
    QTest::addColumn<QString>("input");  // "wheel N" (eighths of a degree) or a key
    QTest::addColumn<double>("value");

    QTest::newRow("a notch up") << 1011 << "wheel 120" << 11.0;
    QTest::newRow("a notch down") << 1011 << "wheel -120" << 9.0;
    // 240 is two notches, so 0.5 becomes 0.7 in one event.
    QTest::newRow("two notches at once") << 1039 << "wheel 240" << double(0.7f);
    // Half a notch is not yet a step, so the value stays at its starting 0.5.
    QTest::newRow("half a notch") << 1039 << "wheel 60" << 0.5;
    // Already at the range end of 255, a notch up stays there.
    QTest::newRow("at the end of the range") << 1103 << "wheel 120" << 255.0;
    QTest::newRow("up key") << 1039 << "up" << double(0.6f);
    // From 0 the down key steps one tenth below zero.
    QTest::newRow("down key") << 1100 << "down" << double(-0.1f);
    // Page keys take ten steps: 10 becomes 20.
    QTest::newRow("page up") << 1011 << "pageup" << 20.0;
    // From its starting 1.0 the row goes down to 0.
    QTest::newRow("page down") << 1057 << "pagedown" << 0.0;
}

void PyrelabValuesTest::theWheelAndTheArrowKeysStepABox()
{
    QFETCH(int, spin);
    QFETCH(QString, input);
    QFETCH(double, value);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    const CPyrelabRow &row = *FindPyrelabRow(spin);
    CValueEdit *pEdit = dlg.Edit(spin);
    // The column's scroll position is recorded so the check at the end can prove that the wheel
    // moved the box and not the column.
    QScrollBar *pBar = dlg.ParameterColumn()->verticalScrollBar();
    const int nScrolled = pBar->value();
    if (input.startsWith("wheel")) {
        // The number after "wheel" is the delta, sent at the box's centre.
        SendWheel(pEdit, pEdit->rect().center(), input.section(' ', 1).toInt());
    } else {
        pEdit->setFocus();
        QTRY_VERIFY(pEdit->hasFocus());
        const Qt::Key key = input == "up" ? Qt::Key_Up : input == "down" ? Qt::Key_Down
                            : input == "pageup" ? Qt::Key_PageUp : Qt::Key_PageDown;
        QTest::keyClick(pEdit, key);
    }
    // Value, text and arrow position must all agree after a step.
    QCOMPARE(row.Facts().GetFrom(dlg.System()), value);
    QCOMPARE(pEdit->text(), QString::fromStdString(ParameterText(row.Facts(), value)));
    QCOMPARE(dlg.Spin(spin)->Pos(), ParameterPosition(row.Facts(), value));
    // The wheel over a box steps the box, not the column.
    QCOMPARE(pBar->value(), nScrolled);
}

void PyrelabValuesTest::oneSpinOfTheWheelIsOneUndoStep()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CValueEdit *pEdit = dlg.Edit(1012);
    // Five notches sent as separate events take 10 to 15.
    for (int i = 0; i < 5; ++i)
        SendWheel(pEdit, pEdit->rect().center(), 120);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 15);
    // One undo takes all five notches back to 10 and leaves nothing to undo, so a spin is one
    // step.
    dlg.Undo();
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QVERIFY(!dlg.CanUndo());
}

void PyrelabValuesTest::boxesShowTheDecimalsOfTheirStep_data()
{
    QTest::addColumn<int>("spin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // An empty "typed" checks the text the row starts with.
    QTest::newRow("life, whole ticks") << 1011 << "" << "10";
    QTest::newRow("colour, whole levels") << 1103 << "" << "255";
    QTest::newRow("particles, whole") << 1019 << "" << "100";
    QTest::newRow("size, tenths") << 1039 << "" << "0.5";
    QTest::newRow("growth, tenths") << 1035 << "" << "10.0";
    QTest::newRow("emission range, tenths") << 1017 << "" << "3.0";
    QTest::newRow("velocity, tenths") << 1057 << "" << "1.0";
    QTest::newRow("gravity below zero") << 1081 << "-3" << "-3.0";
    // Texts at the range ends are the widest, so they are checked with their decimal too.
    QTest::newRow("position at its end") << 1100 << "-10" << "-10.0";
    QTest::newRow("growth at its end") << 1035 << "1000" << "1000.0";
}

void PyrelabValuesTest::boxesShowTheDecimalsOfTheirStep()
{
    QFETCH(int, spin);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    CValueEdit *pEdit = dlg.Edit(spin);
    if (!typed.isEmpty()) {
        Type(pEdit, typed);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    QCOMPARE(pEdit->text(), shown);
}

void PyrelabValuesTest::everyValueInARowsRangeFitsItsBox()
{
    // Never cut: the widest text of every row fits inside its box's frame.
    RecordingDlg dlg;
    ShowAndWait(dlg);
    for (const CPyrelabRow &row : PyrelabRows) {
        CValueEdit *pEdit = dlg.Edit(row.nEditId);
        // The room is the box's width less its frame on both sides and a four-pixel margin.
        const int nRoom = pEdit->width() - 2 * pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        // The minimum, maximum and starting positions are converted to values and then to text, as
        // the box would display them.
        for (int nPos : {row.Facts().nMin, row.Facts().nMax, row.Facts().nStartPos}) {
            const QString sText = QString::fromStdString(ParameterText(row.Facts(), ParameterValue(row.Facts(), nPos)));
            // The width is measured in the box's own font.
            QVERIFY2(pEdit->fontMetrics().horizontalAdvance(sText) <= nRoom,
                     qPrintable(QStringLiteral("%1: \"%2\" in %3 pixels").arg(row.Facts().pszName, sText).arg(nRoom)));
        }
    }
}

void PyrelabValuesTest::everyRowHasATooltip()
{
    // The dialog is never shown, so these checks run on tooltips set when the dialog is built,
    // with no show or wait.
    RecordingDlg dlg;
    for (const CPyrelabRow &row : PyrelabRows) {
        const QString sTip = Simplified(ParameterToolTip(row.Facts()));
        auto *pLabel = dlg.findChild<QLabel *>(QStringLiteral("label:%1").arg(row.nEditId));
        QVERIFY(pLabel);
        // The label, the box and the arrows must all start with the row's help. startsWith allows
        // a box's tooltip to carry more after it, such as the note on a loaded value.
        for (QWidget *pControl : {static_cast<QWidget *>(pLabel), static_cast<QWidget *>(dlg.Edit(row.nEditId)),
                                  static_cast<QWidget *>(dlg.Spin(row.nSpinId))}) {
            QVERIFY2(Shown(pControl->toolTip()).startsWith(sTip),
                     qPrintable(QStringLiteral("%1: %2").arg(row.Facts().pszName, Shown(pControl->toolTip()))));
        }
    }
    // The lists explain themselves too.
    for (const CPyrelabList &list : PyrelabLists) {
        // A list has no extra note, so its whole tooltip is compared.
        QCOMPARE(Shown(Control(dlg, list.nId)->toolTip()), Simplified(list.Facts().pszHelp));
    }
    // What a newcomer asked about, word for word.
    QVERIFY(Shown(dlg.Edit(1082)->toolTip()).contains(QStringLiteral("Positive pulls down")));
    QVERIFY(Shown(dlg.Edit(1068)->toolTip()).contains(QStringLiteral("the motion does not use it")));
    QVERIFY(Shown(dlg.Edit(1012)->toolTip()).contains(QStringLiteral("Unit: ticks")));
    QVERIFY(Shown(dlg.Edit(1036)->toolTip()).contains(QStringLiteral("percent of the particle's birth size")));
    QVERIFY(Shown(dlg.Edit(1016)->toolTip()).contains(QStringLiteral("Only the spiral emitter uses it")));
    QVERIFY(Shown(dlg.Edit(1020)->toolTip()).contains(QStringLiteral("Range: 1 to 10000")));
}

void PyrelabValuesTest::aLoadedValueOffTheStepShowsInFullInTheTooltip()
{
    KvCSystemeParticule odd;
    // Editor start values first, then a few values that do not sit on the rows' steps or inside
    // their ranges.
    ApplyEditorStartValues(odd);
    odd.SetMaxSize(0.25f);
    odd.SetMaxLifeSpan(5000);
    odd.SetTextureName("twirl");
    // Formatted gives the effect's file text, which WriteAll puts on disk for the window to load.
    QVERIFY(WriteAll(Path("odd.part"), Formatted(odd)));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(Path("odd.part")));
    // The box shows the value rounded to its tenth, and the tooltip tells the 0.25 actually held.
    QCOMPARE(dlg.Edit(1040)->text(), QStringLiteral("0.3"));
    QVERIFY2(Shown(dlg.Edit(1040)->toolTip()).contains(QStringLiteral("The effect holds 0.25;")),
             qPrintable(Shown(dlg.Edit(1040)->toolTip())));
    // A value outside the range is shown as it is, not clamped, and the tooltip says so.
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("5000"));
    QVERIFY(Shown(dlg.Edit(1012)->toolTip()).contains(QStringLiteral("holds 5000, outside this row's range")));
    // A row whose value sits on its step gets no such note.
    QVERIFY(!Shown(dlg.Edit(1042)->toolTip()).contains(QStringLiteral("The effect holds")));

    // Enter in the box without typing keeps the stored value as it is.
    dlg.Edit(1040)->setFocus();
    QTRY_VERIFY(dlg.Edit(1040)->hasFocus());
    QTest::keyClick(dlg.Edit(1040), Qt::Key_Return);
    // Enter without typing keeps the stored 0.25 rather than rounding it, and leaves the effect
    // unmodified.
    QCOMPARE(dlg.System().GetMaxSize(), 0.25f);
    QVERIFY(!dlg.IsModified());
}


void PyrelabValuesTest::theEndRowsShowTheValuesTheyFollow()
{
    // The end colour follows the birth colour until it is set on its own;
    // its rows show what the effect holds after every kind of change.
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Max R steps from 255 to 254, and the matching end value follows to 254 in the system, the
    // box and the arrows.
    ClickArrow(dlg, 1103, QLatin1Char('-'));  // Max R 254
    QCOMPARE(dlg.System().GetMaxEndColorR(), 254);
    QCOMPARE(dlg.Edit(1122)->text(), QStringLiteral("254"));
    QCOMPARE(dlg.Spin(1121)->Pos(), 254);

    Type(dlg.Edit(1116), QStringLiteral("90"));  // Max T typed
    QTest::keyClick(dlg.Edit(1116), Qt::Key_Return);
    // A typed birth value is followed by its end row as well.
    QCOMPARE(dlg.Edit(1134)->text(), QStringLiteral("90"));
    QCOMPARE(dlg.Spin(1133)->Pos(), 90);

    SendWheel(dlg.Edit(1110), QPoint(5, 5), 120);  // Min R by the wheel
    // Min R goes from 0 to 1 by the wheel, and its end row follows to 1.
    QCOMPARE(dlg.Edit(1124)->text(), QStringLiteral("1"));

    // Each undo takes back one change together with the end value that followed it.
    dlg.Undo();
    QCOMPARE(dlg.Edit(1124)->text(), QStringLiteral("0"));
    dlg.Undo();
    QCOMPARE(dlg.Edit(1134)->text(), QStringLiteral("255"));

    // Set on its own, an end row no longer follows, and shows so.
    Type(dlg.Edit(1122), QStringLiteral("40"));
    QTest::keyClick(dlg.Edit(1122), Qt::Key_Return);
    ClickArrow(dlg, 1103, QLatin1Char('-'));
    QCOMPARE(dlg.System().GetMaxColorR(), 253);
    QCOMPARE(dlg.System().GetMaxEndColorR(), 40);
    QCOMPARE(dlg.Edit(1122)->text(), QStringLiteral("40"));
    QCOMPARE(dlg.Spin(1121)->Pos(), 40);
}


void PyrelabValuesTest::undoAndRedoWorkWhileABoxHasTheFocus()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CValueEdit *pEdit = dlg.Edit(1012);
    Type(pEdit, QStringLiteral("30"));
    QTest::keyClick(pEdit, Qt::Key_Return);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 30);
    QVERIFY(pEdit->hasFocus());

    // A key, its modifiers and the lifespan expected after it.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int life;
    };
    // Undo, then each of the redo keys, all sent to the focused box.
    const Key keys[] = {{Qt::Key_Z, Qt::ControlModifier, 10},
                        {Qt::Key_Y, Qt::ControlModifier, 30},
                        {Qt::Key_Z, Qt::ControlModifier, 10},
                        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 30}};
    for (const Key &k : keys) {
        QTest::keyClick(pEdit, k.key, k.modifiers);
        QCOMPARE(dlg.System().GetMaxLifeSpan(), k.life);
        QCOMPARE(pEdit->text(), QString::number(k.life));
        // The box keeps the focus throughout, so the keys never lose the place of the typing.
        QVERIFY(pEdit->hasFocus());
    }

    // In a box with typed text, Ctrl+Z first takes the typing back.
    Type(dlg.Edit(1040), QStringLiteral("0.9"));
    QTest::keyClick(dlg.Edit(1040), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dlg.Edit(1040)->text(), QStringLiteral("0.5"));
    QCOMPARE(dlg.System().GetMaxSize(), 0.5f);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 30);
    QTest::keyClick(dlg.Edit(1040), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    // No prompt was raised by any of these keys.
    QCOMPARE(dlg.SaveChangesAsked(), 0);
}

void PyrelabValuesTest::aClickInThePreviewTakesTheFocus()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Preview() != nullptr);
    CValueEdit *pEdit = dlg.Edit(1012);
    Type(pEdit, QStringLiteral("25"));
    // The click lands inside the preview, away from the box.
    QTest::mouseClick(dlg.Preview(), Qt::LeftButton, {}, QPoint(40, 40));
    QTRY_VERIFY(dlg.Preview()->hasFocus());
    // Leaving the box entered what was typed.
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 25);
    // The window's keys act again: Space pauses, Escape asks about the change.
    QTest::keyClick(dlg.Preview(), Qt::Key_Space);
    QVERIFY(dlg.System().IsPaused());
    QTest::keyClick(dlg.Preview(), Qt::Key_Escape);
    QCOMPARE(dlg.SaveChangesAsked(), 1);
}


void PyrelabValuesTest::shiftAndCtrlScaleTheSteps_data()
{
    QTest::addColumn<int>("spin");
    // "key" is Up in the box, "spinkey" is Up with the arrows focused, and "arrow" is a click on
    // the up arrow.
    QTest::addColumn<QString>("input");  // "wheel", "key" (Up in the box), "spinkey", "arrow"
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("value");

    // Modifiers are kept as int in the table and turned back into flags in the test.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    // Growth (0 to 1000 percent, 10 to start with): the wheel steps whole
    // percents, ten with Shift, a tenth with Ctrl; the arrows step tenths.
    QTest::newRow("growth: a notch") << 1035 << "wheel" << none << 11.0;
    QTest::newRow("growth: Shift notch") << 1035 << "wheel" << shift << 20.0;
    // Ctrl makes the notch a tenth: 10 becomes 10.1.
    QTest::newRow("growth: Ctrl notch") << 1035 << "wheel" << ctrl << double(10.1f);
    QTest::newRow("growth: Up") << 1035 << "key" << none << double(10.1f);
    // Shift on a tenths arrow step is ten tenths, a whole: 10 becomes 11.
    QTest::newRow("growth: Shift+Up") << 1035 << "key" << shift << 11.0;
    QTest::newRow("growth: arrow") << 1035 << "arrow" << none << double(10.1f);
    // Rows of tenths over a small range: a tenth, a whole with Shift.
    QTest::newRow("size: a notch") << 1039 << "wheel" << none << double(0.6f);
    // Shift makes the notch a whole: 0.5 becomes 1.5.
    QTest::newRow("size: Shift notch") << 1039 << "wheel" << shift << double(1.5f);
    // Ctrl gives no step finer than a tenth here, so 0.5 becomes 0.6 just as with a plain notch.
    QTest::newRow("size: Ctrl notch") << 1039 << "wheel" << ctrl << double(0.6f);
    QTest::newRow("size: Shift+Up") << 1039 << "key" << shift << double(1.5f);
    // Whole numbers: ten with Shift; Ctrl never makes a step smaller than one.
    QTest::newRow("life: Shift+Up") << 1011 << "key" << shift << 20.0;
    // Ctrl on a whole-number row still steps by one: 10 becomes 11.
    QTest::newRow("life: Ctrl+Up") << 1011 << "key" << ctrl << 11.0;
    QTest::newRow("life: Shift arrow") << 1011 << "arrow" << shift << 20.0;
    QTest::newRow("life: Shift+Up on the arrows") << 1011 << "spinkey" << shift << 20.0;
    QTest::newRow("life: Ctrl notch") << 1011 << "wheel" << ctrl << 11.0;
}

void PyrelabValuesTest::shiftAndCtrlScaleTheSteps()
{
    QFETCH(int, spin);
    QFETCH(QString, input);
    QFETCH(int, modifiers);
    QFETCH(double, value);

    RecordingDlg dlg;
    ShowAndWait(dlg);
    const CPyrelabRow &row = *FindPyrelabRow(spin);
    CValueEdit *pEdit = dlg.Edit(spin);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    if (input == "wheel") {
        SendWheel(pEdit, pEdit->rect().center(), 120, keys);
    } else if (input == "key") {
        pEdit->setFocus();
        QTRY_VERIFY(pEdit->hasFocus());
        QTest::keyClick(pEdit, Qt::Key_Up, keys);
    } else if (input == "spinkey") {
        dlg.Spin(spin)->setFocus();
        QTRY_VERIFY(dlg.Spin(spin)->hasFocus());
        QTest::keyClick(dlg.Spin(spin), Qt::Key_Up, keys);
    } else {
        // Clicks the arrows' up button with the modifiers held.
        QTest::mouseClick(dlg.Spin(spin)->UpButton(), Qt::LeftButton, keys);
    }
    QCOMPARE(row.Facts().GetFrom(dlg.System()), value);
    QCOMPARE(pEdit->text(), QString::fromStdString(ParameterText(row.Facts(), value)));
    // One step, one undo.
    dlg.Undo();
    QVERIFY(!dlg.CanUndo());
}

void PyrelabValuesTest::draggingALabelScrubsItsValue()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pLabel = dlg.findChild<QLabel *>(QStringLiteral("label:1012"));
    QVERIFY(pLabel != nullptr);
    // The horizontal resize cursor tells the user that the label can be dragged.
    QCOMPARE(pLabel->cursor().shape(), Qt::SizeHorCursor);
    const QPoint start = pLabel->rect().center();
    // ScrubPixels is the distance of one step.
    const int step = CPyrelabDlg::ScrubPixels;
    // Each move is placed relative to the press point and has the left button held.
    const auto move = [&](int dx, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        KvTest::SendMouse(pLabel, QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton, keys);
    };

    KvTest::SendMouse(pLabel, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The value changes by the whole steps crossed since the last move. Five steps take 10 to 15.
    move(step * 5);
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 15);
    QCOMPARE(dlg.Edit(1012)->text(), QStringLiteral("15"));
    // One pixel more is less than a step, so nothing changes.
    move(step * 5 + 1);  // less than a step further: nothing
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 15);
    // Back from five steps to two is three steps down: 15 becomes 12.
    move(step * 2);  // back left
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 12);
    // From two to three is one step right, counted as ten with Shift: 12 becomes 22.
    move(step * 3, Qt::ShiftModifier);  // a step with Shift is ten
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 22);
    // Forty-three steps down are clamped at the range minimum of 1.
    move(-step * 40);  // kept in the range
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 1);
    KvTest::SendMouse(pLabel, QEvent::MouseButtonRelease, start - QPoint(step * 40, 0), Qt::LeftButton,
                      Qt::NoButton);
    // After the release, moves change nothing even though they still report the button held.
    move(step * 10);  // released: no more change
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 1);

    // The whole drag is one undo step.
    dlg.Undo();
    QCOMPARE(dlg.System().GetMaxLifeSpan(), 10);
    QVERIFY(!dlg.CanUndo());

    // Growth scrubs by whole percents (from 10).
    auto *pGrowth = dlg.findChild<QLabel *>(QStringLiteral("label:1036"));
    KvTest::SendMouse(pGrowth, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Three steps right take growth from 10 to 13 in whole percents.
    KvTest::SendMouse(pGrowth, QEvent::MouseMove, start + QPoint(step * 3, 0), Qt::NoButton, Qt::LeftButton);
    KvTest::SendMouse(pGrowth, QEvent::MouseButtonRelease, start + QPoint(step * 3, 0), Qt::LeftButton,
                      Qt::NoButton);
    QCOMPARE(dlg.System().GetMaxGrowth(), 13.0f);
}

void PyrelabValuesTest::colourButtonsPickMaxAndMinTogetherOrApart()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pBirth = dlg.findChild<QToolButton *>(QStringLiteral("colour:birth colour"));
    auto *pEnd = dlg.findChild<QToolButton *>(QStringLiteral("colour:end colour"));
    QVERIFY(pBirth != nullptr && pEnd != nullptr);
    QVERIFY(pBirth->isVisible() && pEnd->isVisible());
    // Each sits in its group, clear of the rows.
    for (QToolButton *pButton : {pBirth, pEnd}) {
        for (int id : {1104, 1110, 1122, 1124}) {
            const QRect box(dlg.Edit(id)->mapTo(&dlg, QPoint(0, 0)), dlg.Edit(id)->size());
            const QRect button(pButton->mapTo(&dlg, QPoint(0, 0)), pButton->size());
            QVERIFY(!box.intersects(button));
        }
    }

    // A click: Max and Min together; the end colour follows the birth colour.
    dlg.m_ColourAnswer = QColor(250, 120, 20);
    QTest::mouseClick(pBirth, Qt::LeftButton, {}, QPoint(4, pBirth->height() / 2));
    QCOMPARE(dlg.m_nColourAsked, 1);
    // The dialog opens on the starting Max colour, which is white.
    QCOMPARE(dlg.m_ColourInitial, QColor(255, 255, 255));
    KvCSystemeParticule &system = dlg.System();
    // Max and Min both take the picked colour, and the end Max follows it.
    QCOMPARE(system.GetMaxColorR(), 250);
    QCOMPARE(system.GetMinColorR(), 250);
    QCOMPARE(system.GetMaxColorG(), 120);
    QCOMPARE(system.GetMinColorB(), 20);
    QCOMPARE(system.GetMaxEndColorR(), 250);
    QCOMPARE(dlg.Edit(1110)->text(), QStringLiteral("250"));
    QCOMPARE(dlg.Edit(1122)->text(), QStringLiteral("250"));
    // The swatch shows it.
    QCOMPARE(pBirth->icon().pixmap(pBirth->iconSize()).toImage().pixelColor(1, 1), QColor(250, 120, 20));

    // The menu: one end only.
    QMenu *pMenu = pEnd->menu();
    QVERIFY(pMenu != nullptr);
    dlg.m_ColourAnswer = QColor(0, 0, 255);
    QAction *pMinOnly = nullptr;
    // The action is found by its text prefix, and trigger runs it as a menu choice would.
    for (QAction *pAction : pMenu->actions()) {
        if (pAction->text().startsWith(QStringLiteral("Min only")))
            pMinOnly = pAction;
    }
    QVERIFY(pMinOnly != nullptr);
    pMinOnly->trigger();
    // Only the end Min takes blue, with R 0 and B 255. The end Max keeps the 250 it followed.
    QCOMPARE(system.GetMinEndColorR(), 0);
    QCOMPARE(system.GetMinEndColorB(), 255);
    QCOMPARE(system.GetMaxEndColorR(), 250);
    QCOMPARE(dlg.Edit(1132)->text(), QStringLiteral("255"));

    // Cancelled: nothing changes.
    dlg.m_ColourAnswer = QColor();
    QTest::mouseClick(pEnd, Qt::LeftButton, {}, QPoint(4, pEnd->height() / 2));
    QCOMPARE(system.GetMinEndColorB(), 255);

    // Each pick is one undo step.
    dlg.Undo();
    // The first undo puts the end Min back to the 20 it held after the birth pick.
    QCOMPARE(system.GetMinEndColorB(), 20);
    dlg.Undo();
    // The second undo restores the starting 255 and 0, with the end Max following back to 255.
    QCOMPARE(system.GetMaxColorR(), 255);
    QCOMPARE(system.GetMinColorR(), 0);
    QCOMPARE(system.GetMaxEndColorR(), 255);
    // The cancelled pick left no undo step.
    QVERIFY(!dlg.CanUndo());
}

// Creates the application object and runs every private slot in order.
QTEST_MAIN(PyrelabValuesTest)
#include "pyrelabdlg_values_test.moc"
