// The editor's files in a real window under Xvfb: Ctrl+S to the open file
// without a dialog, Save As that always asks, the "Save" button's dialog,
// the unsaved-changes question before a load (each answer), the copy of a
// texture from elsewhere beside a saved effect, the recent effects and the
// folder last used, and the effect named on the command line.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <QSaveFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <QToolButton>
#include <QtTest>

#include "cexportdlg.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "dialogtest.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "pyrelabapp.h"
#include "pyrelabcommandline.h"
#include "pyrelablayout.h"
#include "pyrelabsettings.h"
#include "pyrelabtextures.h"
#include "pyrelabfiles.h"
#include "recordingdlg.h"
#include "texturefile.h"

using KvTest::ClickArrow;
using KvTest::Control;
using KvTest::Formatted;
using KvTest::MenuCommand;
using KvTest::ReadAll;
using KvTest::RecordingDlg;
using KvTest::Sample;
using KvTest::ShowAndWait;
using KvTest::WriteAll;

namespace {

// The texts of the recent-effects submenu, as it shows them when opened.
QList<QAction *> RecentCommands(const CPyrelabDlg &dlg)
{
    // The submenu is looked up by its object name; when the dialog has none, the caller gets an
    // empty list instead of a crash.
    auto *pMenu = dlg.findChild<QMenu *>(QStringLiteral("recent"));
    if (pMenu == nullptr)
        return {};
    // Emitting aboutToShow by hand runs whatever the dialog connected to the menu's opening, so
    // the actions read next are the ones a user would see in the open menu.
    emit pMenu->aboutToShow();
    QList<QAction *> actions;
    // Only actions whose data holds a path are kept. Entries with empty data, such as separators,
    // are skipped, so index 0 is the first effect the menu offers.
    for (QAction *pAction : pMenu->actions()) {
        if (!pAction->data().toString().isEmpty())
            actions << pAction;
    }
    // The actions keep their menu order, so the caller's index matches what the user sees.
    return actions;
}

// The pictures shipped with the editor. Tests copy their bytes to scratch folders as pictures from
// elsewhere.
QString TextureFolder() { return KvTest::SourceDir() + QStringLiteral("/Data/Textures"); }

}  // namespace

// Qt Test runs each private slot as a test function. A slot ending in _data supplies the rows for
// the slot of the same name without the suffix. initTestCase runs once, and init and cleanup run
// around every function.
class PyrelabFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ctrlSSavesTheLoadedFileWithoutADialog();
    void ctrlSAsksOnlyWhenThereIsNoFile();
    void saveAsAlwaysAsks_data();
    void saveAsAlwaysAsks();
    void theSaveButtonKeepsItsDialog();
    void loadWithUnsavedChangesAsks_data();
    void loadWithUnsavedChangesAsks();
    void loadUnchangedDoesNotAsk();

    void aTextureFromElsewhereIsCopiedBesideTheEffect_data();
    void aTextureFromElsewhereIsCopiedBesideTheEffect();
    void aDeclinedCopyWarnsOnce();
    void aDifferentPictureOfThatNameIsReplacedOnlyWhenAllowed_data();
    void aDifferentPictureOfThatNameIsReplacedOnlyWhenAllowed();
    void aTextureInTheEffectsFolderIsNotOffered();
    void aCopyNeverWritesThroughALink_data();
    void aCopyNeverWritesThroughALink();
    void aPictureLargerThanTheLimitIsRefusedByChangeAndLoad();

    void recentEffectsAreRememberedAndOffered();
    void aRecentEffectThatIsGoneLeavesTheList();
    void theFolderLastUsedIsWhereDialogsStart();
    void saveDialogsStartInAFolderTheUserCanWrite();

    void commandLineIsRead_data();
    void commandLineIsRead();
    void anEffectOnTheCommandLineOpensAsLoadDoes();
    void aBadEffectOnTheCommandLineIsReportedAndTheStartValuesStay_data();
    void aBadEffectOnTheCommandLineIsReportedAndTheStartValuesStay();
    void theProgramOpensTheEffectItIsGiven();

    void anEffectChangedOnDiskIsReloaded();
    void unsavedChangesAreAskedAboutBeforeAReload();
    void ourOwnSaveIsNoChange();

    void exportWritesAFrameASheetAndAGif_data();
    void exportWritesAFrameASheetAndAGif();
    void exportShowsProgressAndCancelWritesNothing();

private:
    // Resolves a name inside the current function's scratch folder. It is only valid between init
    // and cleanup, because cleanup drops that folder.
    QString Path(const QString &sName) const { return m_pTemp->filePath(sName); }
    // A copy of a sample effect in the scratch folder.
    QString CopySample(const char *pszName, const QString &sTo);

    // Rebuilt by init for every test function and destroyed by cleanup. Each function therefore
    // starts with an empty folder, and its files go when it ends.
    std::unique_ptr<QTemporaryDir> m_pTemp;
    // Lives for the whole run. init empties its contents, so recent effects or a folder last used
    // in one function never reach the next.
    QTemporaryDir m_settings;
};

// Runs once, before any dialog exists. Setting the working folder and the settings location here
// means every window built later sees both.
void PyrelabFilesTest::initTestCase()
{
    // The editor finds its data at ../Data from here.
    QVERIFY(QDir::setCurrent(KvTest::SourceDir() + QStringLiteral("/pyrelab")));
    // QTemporaryDir can fail to create its folder. Checking here stops the run before settings are
    // pointed at a path that does not exist.
    QVERIFY(m_settings.isValid());
    // Redirected before the first window is built, so the user's own settings are neither read nor
    // written.
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabFilesTest::init()
{
    // A fresh folder for every function. Names such as fire.part can be reused without QFile::copy
    // meeting an existing file.
    m_pTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pTemp->isValid());
    // Clears recent effects and the folder last used, which several functions compare against
    // exact lists.
    KvTest::ClearSettings();
}

void PyrelabFilesTest::cleanup()
{
    // Destroying the QTemporaryDir removes the folder with everything the function wrote into it.
    m_pTemp.reset();
}

namespace {

// Writes a file as another program would, through a temporary renamed over it.
void WriteElsewhere(const QString &sPath, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it over the target on commit. A watcher of
    // the path sees the file replaced, not rewritten in place.
    QSaveFile file(sPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // QVERIFY in a void helper returns from the helper only. The failure is still recorded for the
    // calling test function.
    QVERIFY(file.commit());
}

}  // namespace

// Creates the parent folders, then copies the sample. It returns an empty string when the copy
// fails; QFile::copy also refuses to overwrite a file that exists, so callers check isEmpty.
QString PyrelabFilesTest::CopySample(const char *pszName, const QString &sTo)
{
    const QString sPath = Path(sTo);
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    return QFile::copy(Sample(pszName), sPath) ? sPath : QString();
}

void PyrelabFilesTest::ctrlSSavesTheLoadedFileWithoutADialog()
{
    // The sample is copied so the save below can write to it without touching the shipped file.
    const QString sFile = CopySample("snow.part", QStringLiteral("snow.part"));
    QVERIFY(!sFile.isEmpty());
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    // One step of row 1011's arrow is the smallest edit. Here and below it is what marks the
    // effect as changed.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    QVERIFY(dlg.IsModified());

    // With a file open, Ctrl+S writes straight to it. m_nSaveAsked counts the Save dialogs shown
    // and must stay at zero.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_nSaveAsked, 0);
    // The file must hold exactly what Formatted gives for the current values, so the edit reached
    // the disk byte for byte.
    QCOMPARE(ReadAll(sFile), Formatted(dlg.System()));
    QVERIFY(!dlg.IsModified());
    // The stored path is absolute even though CopySample's path came from the scratch folder; both
    // sides are made absolute for the comparison.
    QCOMPARE(dlg.Files().FilePath(), QFileInfo(sFile).absoluteFilePath());
    // The sample's texture is in the editor's texture folder: nothing to offer.
    QVERIFY2(dlg.m_CopyAsked.isEmpty(), qPrintable(dlg.m_CopyAsked.join('\n')));
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));

    // The menu's Save does the same.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // The menu command is found by its text. Checking its shortcut proves that the key and the
    // menu item are the same command.
    QAction *pSave = MenuCommand(dlg, QStringLiteral("Save"));
    QVERIFY(pSave);
    QCOMPARE(pSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    pSave->trigger();
    QCOMPARE(dlg.m_nSaveAsked, 0);
    QCOMPARE(ReadAll(sFile), Formatted(dlg.System()));
}

void PyrelabFilesTest::ctrlSAsksOnlyWhenThereIsNoFile()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // m_sSaveAnswer is what the recorded Save dialog returns, and m_sSaveSuffix is the default
    // suffix the dialog was given.
    dlg.m_sSaveAnswer = Path("first.part");
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    // Effects are offered with the "part" suffix, so a typed name without one still gets it.
    QCOMPARE(dlg.m_sSaveSuffix, QStringLiteral("part"));
    QCOMPARE(ReadAll(Path("first.part")), Formatted(dlg.System()));

    // Once there is a file, Ctrl+S goes to it.
    ClickArrow(dlg, 1103, QLatin1Char('-'));
    // With the answer cleared, a dialog would count as cancelled. The count staying at 1 and the
    // new value on disk show that none was opened.
    dlg.m_sSaveAnswer.clear();
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    QVERIFY(ReadAll(Path("first.part")).contains("<MaxColorR>254<#MaxColorR>"));
}

void PyrelabFilesTest::saveAsAlwaysAsks_data()
{
    // Both rows run the same body. The lambda below picks the route that the row names.
    QTest::addColumn<QString>("how");  // "keys" or "menu"
    QTest::newRow("Ctrl+Shift+S") << "keys";
    QTest::newRow("the menu") << "menu";
}

void PyrelabFilesTest::saveAsAlwaysAsks()
{
    QFETCH(QString, how);

    const QString sFile = CopySample("fire.part", QStringLiteral("fire.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    const QByteArray original = ReadAll(sFile);
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // The lambda is called three times with different answers, so both routes meet every
    // expectation below.
    const auto saveAs = [&] {
        if (how == "keys") {
            QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QAction *pAction = MenuCommand(dlg, QStringLiteral("Save As..."));
            QVERIFY(pAction);
            QCOMPARE(pAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
            pAction->trigger();
        }
    };

    // Cancelled: nothing written, still unsaved.
    saveAs();
    // The answer is still empty here, so the recorded dialog counts as cancelled.
    QCOMPARE(dlg.m_nSaveAsked, 1);
    // The dialog suggests the open file.
    QCOMPARE(QFileInfo(dlg.m_sSaveSuggested), QFileInfo(sFile));
    QCOMPARE(ReadAll(sFile), original);
    QVERIFY(dlg.IsModified());

    // Answered: the new file is written and becomes the open one; the old
    // file stays as it was.
    dlg.m_sSaveAnswer = Path("other.part");
    saveAs();
    QCOMPARE(dlg.m_nSaveAsked, 2);
    QCOMPARE(ReadAll(Path("other.part")), Formatted(dlg.System()));
    QCOMPARE(ReadAll(sFile), original);
    QCOMPARE(dlg.Files().FilePath(), QFileInfo(Path("other.part")).absoluteFilePath());
    QVERIFY(!dlg.IsModified());
    // "[*]" is Qt's placeholder for the modified mark. The title follows the new file's name.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Pyrelab - other.part[*]"));

    // And asks again, though there is a file now.
    dlg.m_sSaveAnswer.clear();
    saveAs();
    QCOMPARE(dlg.m_nSaveAsked, 3);
}

void PyrelabFilesTest::theSaveButtonKeepsItsDialog()
{
    const QString sFile = CopySample("fire.part", QStringLiteral("fire.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    dlg.m_sSaveAnswer = Path("button.part");
    // Control 1044 is the Save button. Unlike Ctrl+S, it asks for a name even with a file open:
    // one dialog, and fire.part still holds the sample's bytes.
    QTest::mouseClick(Control(dlg, 1044), Qt::LeftButton);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    QCOMPARE(ReadAll(Path("button.part")), Formatted(dlg.System()));
    QCOMPARE(ReadAll(sFile), ReadAll(Sample("fire.part")));
}

void PyrelabFilesTest::loadWithUnsavedChangesAsks_data()
{
    // Six rows cross having a file with the three answers. The columns below predict which dialogs
    // appear and where the edits land.
    QTest::addColumn<bool>("hasFile");       // the edited effect was loaded from a file
    QTest::addColumn<int>("choice");         // CPyrelabDlg::SaveChoice
    QTest::addColumn<bool>("saveAnswered");  // a Save dialog, if one shows, is answered
    QTest::addColumn<bool>("loads");

    using Choice = CPyrelabDlg::SaveChoice;
    // With a file open, Save writes to that file without any dialog, then the load goes on.
    QTest::newRow("save to the open file") << true << int(Choice::Save) << false << true;
    QTest::newRow("save, asked for a name") << false << int(Choice::Save) << true << true;
    // No file and the Save dialog cancelled: nothing is written and the load is called off, so no
    // edit is lost.
    QTest::newRow("save, the name not given") << false << int(Choice::Save) << false << false;
    QTest::newRow("discard") << true << int(Choice::Discard) << false << true;
    // Discard with no file loads the next effect and drops the edits without showing a Save
    // dialog.
    QTest::newRow("discard, no file") << false << int(Choice::Discard) << false << true;
    QTest::newRow("cancel") << true << int(Choice::Cancel) << false << false;
}

void PyrelabFilesTest::loadWithUnsavedChangesAsks()
{
    QFETCH(bool, hasFile);
    QFETCH(int, choice);
    QFETCH(bool, saveAnswered);
    QFETCH(bool, loads);

    // The two effects sit in separate folders, so a save landing in the wrong one would show in
    // the checks below.
    const QString sOpen = CopySample("fire.part", QStringLiteral("open/fire.part"));
    const QString sNext = CopySample("snow.part", QStringLiteral("next/snow.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    if (hasFile)
        QVERIFY(dlg.Files().LoadFrom(sOpen));
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // Captured after the edit: the bytes the chosen answer must write, if it writes at all.
    const QByteArray edited = Formatted(dlg.System());
    const int nMaxLife = dlg.System().GetMaxLifeSpan();

    // All answers are set before Ctrl+O, because the question, a Save dialog and the Open dialog
    // may each come up during that one key press.
    dlg.m_SaveChoice = static_cast<CPyrelabDlg::SaveChoice>(choice);
    dlg.m_sSaveAnswer = saveAnswered ? Path("named.part") : QString();
    dlg.m_sOpenAnswer = sNext;
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);

    // Asked once, before the file is chosen.
    QCOMPARE(dlg.m_SaveChangesAsked, QList<CPyrelabDlg::SaveReason>{CPyrelabDlg::SaveReason::Load});
    // The Open dialog comes up only when the answer lets the load go on, and only after the
    // question.
    QCOMPARE(dlg.m_nOpenAsked, loads ? 1 : 0);
    const bool bSave = static_cast<CPyrelabDlg::SaveChoice>(choice) == CPyrelabDlg::SaveChoice::Save;
    // A Save dialog appears only for Save with no open file; with a file open, Save needs no name.
    QCOMPARE(dlg.m_nSaveAsked, bSave && !hasFile ? 1 : 0);
    // The edits went where the answer sent them.
    QCOMPARE(ReadAll(sOpen) == edited, bSave && hasFile);
    // named.part matches the edits only in the row where the Save dialog was answered.
    QCOMPARE(ReadAll(Path("named.part")) == edited, bSave && saveAnswered);
    if (loads) {
        QCOMPARE(dlg.Files().FilePath(), QFileInfo(sNext).absoluteFilePath());
        QCOMPARE(Formatted(dlg.System()), ReadAll(sNext));
        QVERIFY(!dlg.IsModified());
    } else {
        // Nothing lost: the edits are there, still unsaved.
        QCOMPARE(dlg.System().GetMaxLifeSpan(), nMaxLife);
        QVERIFY(dlg.IsModified());
    }
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
}

void PyrelabFilesTest::loadUnchangedDoesNotAsk()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.m_sOpenAnswer = Sample("smoke.part");
    // Control 1045 is the Load button. The window is unchanged since it opened, so the question
    // must not come before the Open dialog.
    QTest::mouseClick(Control(dlg, 1045), Qt::LeftButton);
    QCOMPARE(dlg.SaveChangesAsked(), 0);
    QCOMPARE(dlg.m_nOpenAsked, 1);
    QCOMPARE(dlg.Files().FilePath(), QFileInfo(Sample("smoke.part")).absoluteFilePath());
}

void PyrelabFilesTest::aTextureFromElsewhereIsCopiedBesideTheEffect_data()
{
    // Each row picks a name for the chosen picture and gives the name its copy must have.
    QTest::addColumn<QString>("picture");  // the file picked with "Change"
    QTest::addColumn<QString>("copy");     // the copy's name in the Textures folder

    QTest::newRow("a bitmap") << "spark.bmp" << "spark.bmp";
    // The engine cuts the name at its first "." and looks for a lower-case
    // extension: the copy is named so that it is found.
    QTest::newRow("a name with dots") << "spark.hot.bmp" << "spark.bmp";
    QTest::newRow("an upper-case extension") << "Spark.BMP" << "Spark.bmp";
}

void PyrelabFilesTest::aTextureFromElsewhereIsCopiedBesideTheEffect()
{
    QFETCH(QString, picture);
    QFETCH(QString, copy);

    QVERIFY(QDir().mkpath(Path("elsewhere")));
    const QString sPicture = Path("elsewhere/" + picture);
    // glow.bmp's bytes under the row's name. The copy is later compared with these bytes.
    QVERIFY(QFile::copy(TextureFolder() + "/glow.bmp", sPicture));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.m_sOpenAnswer = sPicture;
    // Control 1043 is the texture's Change button; m_sOpenAnswer answers its file dialog.
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));

    QVERIFY(QDir().mkpath(Path("game/ParticuleSystem")));
    const QString sEffect = Path("game/ParticuleSystem/spark.part");
    // The folder offered is the Textures folder next to ParticuleSystem. For
    // game/ParticuleSystem/spark.part that is game/Textures, in cleaned form.
    const QString sFolder = QDir::cleanPath(Path("game/Textures"));
    dlg.m_CopyChoice = CPyrelabDlg::CopyChoice::Copy;
    dlg.m_sSaveAnswer = sEffect;
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);

    // Each question is recorded as "picture|folder". Exactly one is expected, for the row's
    // picture and that folder.
    QCOMPARE(dlg.m_CopyAsked, QStringList{sPicture + "|" + sFolder});
    // The copy name is what the row predicts, for example spark.hot.bmp gives spark.bmp.
    const QString sCopy = sFolder + "/" + copy;
    QCOMPARE(ReadAll(sCopy), ReadAll(sPicture));
    // Said where it went; the preview now shows the copy, and the effect is saved.
    QCOMPARE(dlg.m_Messages.size(), 1);
    QVERIFY2(dlg.m_Messages[0].contains(sCopy), qPrintable(dlg.m_Messages[0]));
    // After the copy, the preview's texture path points at the copy, not at the picture in
    // elsewhere.
    QCOMPARE(dlg.Textures().TexturePath(), sCopy);
    QVERIFY(!dlg.IsModified());
    QCOMPARE(ReadAll(sEffect), Formatted(dlg.System()));

    // Opened again, elsewhere than the picture's folder, the effect finds it.
    RecordingDlg again;
    ShowAndWait(again);
    // A new window loads the effect from its own folder and finds the copy without ever having
    // seen the picture's first place.
    QVERIFY(again.Files().LoadFrom(sEffect));
    QCOMPARE(again.Textures().TexturePath(), sCopy);
    // The engine's own rule finds it too.
    QCOMPARE(QFileInfo(QString::fromStdString(FindTextureFile(
                 again.System().GetTextureName(), {EffectTextureFolder(sEffect.toStdString())}))),
             QFileInfo(sCopy));

    // Saved again: nothing more to offer.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // The picture now lies in the effect's Textures folder, so the second save asks nothing and
    // says nothing: both counts stay at one.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_CopyAsked.size(), 1);
    QCOMPARE(dlg.m_Messages.size(), 1);
}

void PyrelabFilesTest::aDeclinedCopyWarnsOnce()
{
    // The picture sits in the scratch root, outside any Textures folder, so saving the effect
    // offers a copy.
    const QString sPicture = Path("spark.bmp");
    QVERIFY(QFile::copy(TextureFolder() + "/glow.bmp", sPicture));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.m_sOpenAnswer = sPicture;
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    QVERIFY(QDir().mkpath(Path("effects")));
    dlg.m_sSaveAnswer = Path("effects/spark.part");
    // The copy is declined, and the save must still go ahead.
    dlg.m_CopyChoice = CPyrelabDlg::CopyChoice::DontCopy;
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(dlg.m_CopyAsked.size(), 1);
    // Path("Textures") is the folder that would sit next to effects. Declining must not even
    // create it.
    QVERIFY(!QFileInfo::exists(Path("Textures")));
    QCOMPARE(dlg.m_Messages.size(), 1);
    // The one message warns that the effect will show no texture where the picture cannot be
    // found.
    QVERIFY2(dlg.m_Messages[0].contains(QStringLiteral("untextured")), qPrintable(dlg.m_Messages[0]));
    // The effect is saved all the same.
    QCOMPARE(ReadAll(Path("effects/spark.part")), Formatted(dlg.System()));
    QVERIFY(!dlg.IsModified());

    // Not asked again for the same picture and folder.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // The declined picture and folder pair is remembered by this window. A second save neither
    // asks nor warns again.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_CopyAsked.size(), 1);
    QCOMPARE(dlg.m_Messages.size(), 1);
}

void PyrelabFilesTest::aDifferentPictureOfThatNameIsReplacedOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced") << true;
    QTest::newRow("kept") << false;
}

void PyrelabFilesTest::aDifferentPictureOfThatNameIsReplacedOnlyWhenAllowed()
{
    QFETCH(bool, replace);

    // Textures/spark.bmp beside the effect is another picture than the one
    // chosen (twirl's bytes against glow's).
    QVERIFY(QDir().mkpath(Path("game/Textures")));
    QVERIFY(QDir().mkpath(Path("game/ParticuleSystem")));
    QVERIFY(QDir().mkpath(Path("elsewhere")));
    // twirl.bmp and glow.bmp have different bytes, so "a picture of that name" already exists but
    // is another picture.
    QVERIFY(QFile::copy(TextureFolder() + "/twirl.bmp", Path("game/Textures/spark.bmp")));
    QVERIFY(QFile::copy(TextureFolder() + "/glow.bmp", Path("elsewhere/spark.bmp")));
    const QByteArray before = ReadAll(Path("game/Textures/spark.bmp"));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.m_sOpenAnswer = Path("elsewhere/spark.bmp");
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    dlg.m_CopyChoice = CPyrelabDlg::CopyChoice::Copy;
    // m_bReplace answers the replace question. The question itself comes in both rows.
    dlg.m_bReplace = replace;
    dlg.m_sSaveAnswer = Path("game/ParticuleSystem/spark.part");
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(dlg.m_CopyAsked.size(), 1);
    // Asked once, naming the file that would be overwritten in cleaned form.
    QCOMPARE(dlg.m_ReplaceAsked, QStringList{QDir::cleanPath(Path("game/Textures/spark.bmp"))});
    // Replaced means the chosen bytes; kept means the earlier bytes are left as they were.
    QCOMPARE(ReadAll(Path("game/Textures/spark.bmp")),
             replace ? ReadAll(Path("elsewhere/spark.bmp")) : before);
    QCOMPARE(dlg.m_Messages.size(), 1);
    // Kept ends with the same warning as a declined copy; replaced ends with the copy's message.
    QVERIFY2(dlg.m_Messages[0].contains(replace ? QStringLiteral("was copied to") : QStringLiteral("untextured")),
             qPrintable(dlg.m_Messages[0]));
}

void PyrelabFilesTest::aCopyNeverWritesThroughALink_data()
{
    // The link target is relative to game/Textures, so "../../outside/secret.bmp" leads to the
    // scratch root's outside folder.
    QTest::addColumn<QString>("link");    // where Textures/spark.bmp leads, from the Textures folder
    QTest::addColumn<bool>("copied");
    QTest::newRow("a file outside the folder") << "../../outside/secret.bmp" << false;
    // none.bmp is never created, so this link leads nowhere.
    QTest::newRow("a link that leads nowhere") << "../../outside/none.bmp" << false;
    // Within the folder the link itself is replaced by the copy.
    QTest::newRow("a file in the folder") << "kept.bmp" << true;
}

void PyrelabFilesTest::aCopyNeverWritesThroughALink()
{
    QFETCH(QString, link);
    QFETCH(bool, copied);

    QVERIFY(QDir().mkpath(Path("game/Textures")));
    QVERIFY(QDir().mkpath(Path("game/ParticuleSystem")));
    QVERIFY(QDir().mkpath(Path("elsewhere")));
    QVERIFY(QDir().mkpath(Path("outside")));
    QVERIFY(QFile::copy(TextureFolder() + "/twirl.bmp", Path("outside/secret.bmp")));
    QVERIFY(QFile::copy(TextureFolder() + "/twirl.bmp", Path("game/Textures/kept.bmp")));
    QVERIFY(QFile::copy(TextureFolder() + "/glow.bmp", Path("elsewhere/spark.bmp")));
    // QFile::link makes a symbolic link storing the target exactly as given, relative path
    // included.
    QVERIFY(QFile::link(link, Path("game/Textures/spark.bmp")));
    // before holds twirl's bytes. kept.bmp holds the same bytes, which is why it is compared with
    // before too.
    const QByteArray before = ReadAll(Path("outside/secret.bmp"));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.m_sOpenAnswer = Path("elsewhere/spark.bmp");
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    dlg.m_CopyChoice = CPyrelabDlg::CopyChoice::Copy;
    dlg.m_bReplace = true;
    dlg.m_sSaveAnswer = Path("game/ParticuleSystem/spark.part");
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);

    // Nothing outside the Textures folder changes, whatever the answers.
    QCOMPARE(ReadAll(Path("outside/secret.bmp")), before);
    QCOMPARE(ReadAll(Path("game/Textures/kept.bmp")), before);
    QVERIFY(!QFileInfo::exists(Path("outside/none.bmp")));
    // Exactly one message in every row: either the copy was made or it was refused.
    QCOMPARE(dlg.m_Messages.size(), 1);
    const QFileInfo spark(Path("game/Textures/spark.bmp"));
    if (copied) {
        // In the copied row the link itself was replaced by a plain file with glow's bytes.
        QVERIFY(!spark.isSymLink());
        QCOMPARE(ReadAll(spark.filePath()), ReadAll(Path("elsewhere/spark.bmp")));
        QVERIFY2(dlg.m_Messages[0].contains("was copied to"), qPrintable(dlg.m_Messages[0]));
    } else {
        QVERIFY(spark.isSymLink());
        // A link leading outside the folder is refused before the replace question, so nothing is
        // asked.
        QVERIFY(dlg.m_ReplaceAsked.isEmpty());
        QVERIFY2(dlg.m_Messages[0].contains("outside the folder"), qPrintable(dlg.m_Messages[0]));
        QVERIFY2(dlg.m_Messages[0].contains("was not copied"), qPrintable(dlg.m_Messages[0]));
    }
}

void PyrelabFilesTest::aPictureLargerThanTheLimitIsRefusedByChangeAndLoad()
{
    QVERIFY(QDir().mkpath(Path("game/Textures")));
    QVERIFY(QDir().mkpath(Path("game/ParticuleSystem")));
    // A header that declares 768 MiB of pixels.
    QVERIFY(WriteAll(Path("game/Textures/bomb.ppm"), "P6\n16384 16384\n255\n"));
    // The exact text must appear both when the picture is chosen with Change and when an effect
    // names it.
    const QString sSize = QStringLiteral("Image size from %1 is too large: 16384 x 16384 pixels take "
                                         "768 MiB decoded, more than the limit of 256 MiB.")
                              .arg(Path("game/Textures/bomb.ppm"));

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // The texture before the refusal. It must still be the preview's picture after each refused
    // read.
    const QString sBefore = dlg.Textures().TexturePath();
    dlg.m_sOpenAnswer = Path("game/Textures/bomb.ppm");
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    // One message for the refused picture, and the texture path stays unchanged.
    QCOMPARE(dlg.m_Messages.size(), 1);
    QVERIFY2(dlg.m_Messages[0].contains("bomb.ppm\" could not be read"), qPrintable(dlg.m_Messages[0]));
    QVERIFY2(dlg.m_Messages[0].contains(sSize), qPrintable(dlg.m_Messages[0]));
    QCOMPARE(dlg.Textures().TexturePath(), sBefore);

    // An effect that names it loads, and says of its picture what "Change" says.
    KvCSystemeParticule effect;
    ApplyEditorStartValues(effect);
    effect.SetParticuleType(3);
    effect.SetTextureName("bomb");
    QVERIFY(WriteParticuleSystem(effect, QFile::encodeName(Path("game/ParticuleSystem/bomb.part")).toStdString()));
    // The load itself succeeds. Only its picture is refused, with a second message.
    QVERIFY(dlg.Files().LoadFrom(Path("game/ParticuleSystem/bomb.part")));
    QCOMPARE(dlg.m_Messages.size(), 2);
    QVERIFY2(dlg.m_Messages[1].contains("bomb.ppm\" could not be read"), qPrintable(dlg.m_Messages[1]));
    QVERIFY2(dlg.m_Messages[1].contains(sSize), qPrintable(dlg.m_Messages[1]));
    QCOMPARE(dlg.Textures().TexturePath(), sBefore);
    // The effect keeps its texture name though the preview keeps the earlier picture, so a save
    // would still name bomb.
    QCOMPARE(QString::fromStdString(dlg.System().GetTextureName()), QStringLiteral("bomb"));
}

void PyrelabFilesTest::aTextureInTheEffectsFolderIsNotOffered()
{
    // A picture already in the Textures folder beside the effect, and the
    // editor's own start texture, need no copy.
    QVERIFY(QDir().mkpath(Path("game/Textures")));
    QVERIFY(QDir().mkpath(Path("game/ParticuleSystem")));
    QVERIFY(QFile::copy(TextureFolder() + "/glow.bmp", Path("game/Textures/ember.bmp")));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // The first save uses the editor's start texture, which needs no copy.
    dlg.m_sSaveAnswer = Path("game/ParticuleSystem/start.part");
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    // ember.bmp is already in the Textures folder beside the effect, so the save after it offers
    // nothing.
    dlg.m_sOpenAnswer = Path("game/Textures/ember.bmp");
    QTest::mouseClick(Control(dlg, 1043), Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(dlg.m_CopyAsked.isEmpty(), qPrintable(dlg.m_CopyAsked.join('\n')));
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
    // The file names the texture by its file name, ember.bmp.
    QVERIFY(ReadAll(Path("game/ParticuleSystem/start.part")).contains("<Texture>ember.bmp<#Texture>"));
}

void PyrelabFilesTest::recentEffectsAreRememberedAndOffered()
{
    // Ten effects loaded or saved: the latest eight are kept, latest first,
    // each once.
    QStringList files;
    // Each copy is prepended: files[0] is e9.part and files[9] is e0.part, with absolute paths as
    // the list stores them.
    for (int i = 0; i < 10; ++i) {
        const QString sFile = CopySample("fire.part", QStringLiteral("e%1.part").arg(i));
        QVERIFY(!sFile.isEmpty());
        files.prepend(QFileInfo(sFile).absoluteFilePath());
    }
    {
        // The block closes this first window before the second opens, so the second sees the list
        // only through the settings.
        RecordingDlg dlg;
        ShowAndWait(dlg);
        // Loads e0 first and e9 last. With eight kept, the list is files[0] to files[7], latest
        // first.
        for (int i = 9; i >= 0; --i)
            QVERIFY(dlg.Files().LoadFrom(files[i]));
        // Loading files[3] again moves it to the front instead of adding it twice.
        QVERIFY(dlg.Files().LoadFrom(files[3]));
        // Worked through: files.mid(0, Max) then move(3, 0) gives files[3], files[0], files[1],
        // files[2], files[4] and so on.
        QStringList expected = files.mid(0, CPyrelabFiles::MaxRecentFiles);
        expected.move(3, 0);
        QCOMPARE(dlg.Files().RecentFiles(), expected);
        // A save counts too.
        dlg.m_sSaveAnswer = Path("saved.part");
        // Save As with an answer counts as a use. The new file goes first, the oldest drops out,
        // and the size stays at the maximum.
        QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dlg.Files().RecentFiles().first(), QFileInfo(Path("saved.part")).absoluteFilePath());
        QCOMPARE(dlg.Files().RecentFiles().size(), CPyrelabFiles::MaxRecentFiles);
    }

    // The next run offers them in its menu; choosing one opens it.
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // The second window builds its submenu from the stored list.
    const QList<QAction *> recent = RecentCommands(dlg);
    QCOMPARE(recent.size(), CPyrelabFiles::MaxRecentFiles);
    // recent[0] is saved.part and recent[1] is files[3], which the first window had moved to the
    // front before the save.
    QCOMPARE(recent[0]->data().toString(), QFileInfo(Path("saved.part")).absoluteFilePath());
    // The label starts with the mnemonic "&2", the file name and two spaces before an opening
    // bracket. What follows the bracket is not checked.
    QVERIFY2(recent[1]->text().startsWith("&2 " + QFileInfo(files[3]).fileName() + "  ("),
             qPrintable(recent[1]->text()));
    // Triggering the entry loads the effect, which is shown unchanged.
    recent[1]->trigger();
    QCOMPARE(dlg.Files().FilePath(), files[3]);
    QVERIFY(!dlg.IsModified());

    // With unsaved changes it asks first; Cancel keeps them.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    // With unsaved changes, choosing a recent entry asks first. Cancel must leave the open effect
    // and its edits as they were.
    dlg.m_SaveChoice = CPyrelabDlg::SaveChoice::Cancel;
    RecentCommands(dlg)[2]->trigger();
    QCOMPARE(dlg.SaveChangesAsked(), 1);
    QCOMPARE(dlg.Files().FilePath(), files[3]);
    QVERIFY(dlg.IsModified());
}

void PyrelabFilesTest::aRecentEffectThatIsGoneLeavesTheList()
{
    // Two effects are loaded; the one loaded last is removed from disk before it is chosen.
    const QString sGone = CopySample("fire.part", QStringLiteral("gone.part"));
    const QString sKept = CopySample("snow.part", QStringLiteral("kept.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sKept));
    QVERIFY(dlg.Files().LoadFrom(sGone));
    QVERIFY(QFile::remove(sGone));
    // Entry 0 is the effect loaded last, which no longer exists.
    RecentCommands(dlg)[0]->trigger();
    // One message about the missing file, and the list keeps only the effect still on disk.
    QCOMPARE(dlg.m_Messages.size(), 1);
    QCOMPARE(dlg.Files().RecentFiles(), QStringList{QFileInfo(sKept).absoluteFilePath()});
}

void PyrelabFilesTest::theFolderLastUsedIsWhereDialogsStart()
{
    const QString sFile = CopySample("fire.part", QStringLiteral("mine/fire.part"));
    {
        RecordingDlg dlg;
        ShowAndWait(dlg);
        // Nothing used yet: the sample effects' folder.
        dlg.m_sOpenAnswer.clear();
        // The answer is cleared, so the dialog counts as cancelled. m_sOpenFolder still records
        // the folder it would have started in.
        QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(QFileInfo(dlg.m_sOpenFolder), QFileInfo(KvTest::SourceDir() + "/Data/ParticuleSystem"));
        // The load records mine as the folder last used, in the settings the next window reads.
        QVERIFY(dlg.Files().LoadFrom(sFile));
    }
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // The second window starts its Open dialog in the folder the first one last used.
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dlg.m_sOpenFolder, QFileInfo(sFile).absolutePath());
    // With no file open, Ctrl+S shows a Save dialog whose suggestion lies in that same folder.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(QFileInfo(dlg.m_sSaveSuggested).absolutePath(), QFileInfo(sFile).absolutePath());
}

void PyrelabFilesTest::saveDialogsStartInAFolderTheUserCanWrite()
{
    // A home of the test's own, with and then without a Documents folder.
    const QByteArray oldHome = qgetenv("HOME");
    // Both variables are kept so the guard can put them back exactly, including leaving
    // XDG_CONFIG_HOME unset when it was.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // A scope guard restores the environment on every way out, including a failed QCOMPARE or the
    // QSKIP below.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        // qgetenv gives a null array for a variable that was not set; putting back an empty value
        // would not be the same.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    const QString sHome = Path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(sHome + QStringLiteral("/Documents")));
    qputenv("HOME", QFile::encodeName(sHome));
    // The configuration folder is moved into the fake home as well, so that changing HOME does not
    // point the settings somewhere else.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sHome + QStringLiteral("/.config")));
    const QString sDocuments = QDir(sHome).filePath(QStringLiteral("Documents"));
    // Only the folder of the suggested path is compared, as a QFileInfo, so equal paths spelled
    // differently still match.
    const auto suggestedFolder = [](const RecordingDlg &dlg) {
        return QFileInfo(QFileInfo(dlg.m_sSaveSuggested).absolutePath());
    };

    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Nothing opened or saved: the user's documents, never the samples' folder
    // (the installed one cannot be written; the one here is the project's).
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    // With nothing opened or saved, the suggestion is Documents in the fake home, with the name
    // effect.part.
    QCOMPARE(suggestedFolder(dlg), QFileInfo(sDocuments));
    QCOMPARE(QFileInfo(dlg.m_sSaveSuggested).fileName(), QStringLiteral("effect.part"));
    // The Load dialog still offers the samples.
    QTest::keyClick(&dlg, Qt::Key_O, Qt::ControlModifier);
    // The Open dialog still starts where the samples are, unlike the Save dialog.
    QCOMPARE(QFileInfo(dlg.m_sOpenFolder), QFileInfo(KvTest::SourceDir() + "/Data/ParticuleSystem"));

    // A sample opened: saved under its name, in the documents.
    QVERIFY(dlg.Files().LoadFrom(Sample("fire.part")));
    // For a loaded sample, Save As keeps the sample's name but puts it in the user's documents.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(suggestedFolder(dlg), QFileInfo(sDocuments));
    QCOMPARE(QFileInfo(dlg.m_sSaveSuggested).fileName(), QStringLiteral("fire.part"));

    // Without a Documents folder: home.
    QVERIFY(QDir(sDocuments).removeRecursively());
    // With Documents removed, the suggestion falls back to the home folder itself.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(suggestedFolder(dlg), QFileInfo(sHome));

    // An effect in a folder that cannot be written: the folder last used
    // that can be.
    const QString sMine = CopySample("snow.part", QStringLiteral("mine/snow.part"));
    const QString sLocked = CopySample("rain.part", QStringLiteral("locked/rain.part"));
    QVERIFY(!sMine.isEmpty() && !sLocked.isEmpty());
    QVERIFY(dlg.Files().LoadFrom(sMine));
    // Read and execute only: the folder can be listed and entered, so the effect loads, but
    // nothing can be created in it.
    QVERIFY(QFile::setPermissions(Path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    // Write access is restored on the way out, so the scratch folder can be deleted in cleanup.
    const auto unlock = qScopeGuard([this] {
        QFile::setPermissions(Path(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Loading from the locked folder makes it the folder last used.
    QVERIFY(dlg.Files().LoadFrom(sLocked));
    dlg.m_sSaveAnswer.clear();
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // A process running as root can write despite the permissions, in which case the checks below
    // cannot hold and the function is skipped.
    if (QFileInfo(Path(QStringLiteral("locked"))).isWritable())
        QSKIP("permissions do not stop root");
    // The loaded effect's name is kept while its folder is not.
    QCOMPARE(QFileInfo(dlg.m_sSaveSuggested).fileName(), QStringLiteral("rain.part"));
    // The folder last used is the locked one (the load went there): home.
    QCOMPARE(suggestedFolder(dlg), QFileInfo(sHome));
}

void PyrelabFilesTest::commandLineIsRead_data()
{
    // The columns give the arguments and then the effect, the data folder and the error the parser
    // must report.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing") << QStringList{} << "" << "" << "";
    QTest::newRow("an effect") << QStringList{"fire.part"} << "fire.part" << "" << "";
    QTest::newRow("--data DIR") << QStringList{"--data", "/d", "fire.part"} << "fire.part" << "/d" << "";
    QTest::newRow("--data=DIR") << QStringList{"fire.part", "--data=/d"} << "fire.part" << "/d" << "";
    // After "--", an argument that starts with a dash is read as a file name.
    QTest::newRow("a name like an option, after --") << QStringList{"--", "-odd.part"} << "-odd.part" << "" << "";
    QTest::newRow("--data without a folder") << QStringList{"--data"} << "" << "" << "--data needs a folder";
    QTest::newRow("--data= empty") << QStringList{"--data="} << "" << "" << "--data needs a folder";
    QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << "" << "" << "unknown option --frobnicate";
    // The effect column is not checked for rows with an error; only the error text is compared.
    QTest::newRow("two effects") << QStringList{"a.part", "b.part"} << "a.part" << ""
                                 << "one effect at a time: a.part and b.part";
    // What the user typed is quoted with its control characters escaped.
    QTest::newRow("an unknown option with escapes") << QStringList{"--x\x1b[2J\x1b]0;owned\x07"} << ""
                                                    << "" << "unknown option --x\\x1b[2J\\x1b]0;owned\\x07";
    QTest::newRow("two effects with escapes") << QStringList{"a\x1b[31m.part", "b\r.part"} << "" << ""
                                              << "one effect at a time: a\\x1b[31m.part and b\\r.part";
    // The bench options are accepted together with an effect and give no error.
    QTest::newRow("--bench") << QStringList{"--bench", "fire.part", "--size", "320x200", "--seconds", "2"}
                             << "fire.part" << "" << "";
    QTest::newRow("--bench without an effect") << QStringList{"--bench"} << "" << ""
                                               << "--bench needs an effect file";
    QTest::newRow("--size without --bench") << QStringList{"--size", "320x200", "a.part"} << "a.part" << ""
                                            << "--size and --seconds only apply to --bench";
    // "320" lacks the x and the height, so it fails the WIDTHxHEIGHT form.
    QTest::newRow("--size bad") << QStringList{"--bench", "a.part", "--size", "320"} << "" << ""
                                << "--size wants WIDTHxHEIGHT, each from 16 to 4096";
    // Zero seconds is below the stated minimum of 0.5.
    QTest::newRow("--seconds bad") << QStringList{"--bench", "a.part", "--seconds", "0"} << "" << ""
                                   << "--seconds wants a number from 0.5 to 3600";
}

void PyrelabFilesTest::commandLineIsRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, effect);
    QFETCH(QString, data);
    QFETCH(QString, error);

    // Parse is static and needs no window; it only reads the list of arguments.
    const CPyrelabCommandLine line = CPyrelabCommandLine::Parse(arguments);
    QCOMPARE(line.sError, error);
    // Effect and data are compared only when parsing succeeded.
    if (error.isEmpty()) {
        QCOMPARE(line.sEffect, effect);
        QCOMPARE(line.sData, data);
    }
}

void PyrelabFilesTest::anEffectOnTheCommandLineOpensAsLoadDoes()
{
    // A name relative to the working folder, as a shell passes it.
    const QString sFile = CopySample("spiral.part", QStringLiteral("spiral.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // The working folder is switched only around OpenAtStart, so a relative name resolves against
    // the scratch folder. Then it is put back, because the editor finds its data relative to the
    // working folder.
    const QString sSaved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_pTemp->path()));
    dlg.OpenAtStart(QStringLiteral("spiral.part"));
    QVERIFY(QDir::setCurrent(sSaved));

    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
    QCOMPARE(dlg.Files().FilePath(), QFileInfo(sFile).absoluteFilePath());
    QCOMPARE(Formatted(dlg.System()), ReadAll(sFile));
    QVERIFY(!dlg.IsModified());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Pyrelab - spiral.part[*]"));
    // ClearSettings emptied the list in init, so the list holds just this file.
    QCOMPARE(dlg.Files().RecentFiles(), QStringList{QFileInfo(sFile).absoluteFilePath()});
    // Ctrl+S writes it back, without a dialog.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dlg.m_nSaveAsked, 0);
}

void PyrelabFilesTest::aBadEffectOnTheCommandLineIsReportedAndTheStartValuesStay_data()
{
    QTest::addColumn<QString>("file");
    // An empty content means no file at all, and "/" means a folder with the file's name.
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QString>("why");

    // An empty why matches any text, since QString::contains with an empty string is true. Those
    // rows only check how the message starts.
    QTest::newRow("missing") << "missing.part" << QByteArray() << "";
    QTest::newRow("not an effect") << "notes.part" << QByteArray("just some words\n") << "no EmissionRate value";
    QTest::newRow("a folder") << "folder.part" << QByteArray("/") << "";
}

void PyrelabFilesTest::aBadEffectOnTheCommandLineIsReportedAndTheStartValuesStay()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);

    const QString sPath = Path(file);
    if (content == "/")
        QVERIFY(QDir().mkpath(sPath));
    else if (!content.isEmpty())
        QVERIFY(WriteAll(sPath, content));

    // A fresh effect with the editor's start values, compared row by row with what the window
    // shows after the failure.
    KvCSystemeParticule start;
    ApplyEditorStartValues(start);
    RecordingDlg dlg;
    ShowAndWait(dlg);
    const QByteArray before = Formatted(dlg.System());
    dlg.OpenAtStart(sPath);

    QCOMPARE(dlg.m_Messages.size(), 1);
    // RecordingDlg records each message as "title|text". The text must name the file that could
    // not be loaded.
    QVERIFY2(dlg.m_Messages[0].startsWith("Pyrelab|The effect \"" + sPath + "\" could not be loaded"),
             qPrintable(dlg.m_Messages[0]));
    QVERIFY2(dlg.m_Messages[0].contains(why), qPrintable(dlg.m_Messages[0]));
    QCOMPARE(Formatted(dlg.System()), before);
    // Every row's value in the window must equal its value in the fresh start effect, not just the
    // formatted bytes.
    for (const CPyrelabRow &row : PyrelabRows)
        QCOMPARE(row.Facts().GetFrom(dlg.System()), row.Facts().GetFrom(start));
    QVERIFY(dlg.Files().FilePath().isEmpty());
    QVERIFY(!dlg.IsModified());
    QVERIFY(dlg.Files().RecentFiles().isEmpty());
    // A failed load at start-up leaves the window open with its start values.
    QVERIFY(dlg.isVisible());
}

void PyrelabFilesTest::theProgramOpensTheEffectItIsGiven()
{
    // The start-up the program runs: the window shows, then opens the file.
    const QString sFile = CopySample("fountain.part", QStringLiteral("fountain.part"));
    QString sOpened;
    QByteArray shown;
    // Starts true, so a handler that never runs cannot pass the last check.
    bool bModified = true;
    // The second lambda receives the dialog the start-up shows. Its reject closes that window, so
    // InitInstance can return and AnswerModal reports that the dialog was answered.
    const bool bAnswered = KvTest::AnswerModal<CPyrelabDlg>(
        [&] { CPyrelabApp().InitInstance(sFile); },
        [&](CPyrelabDlg *pDlg) {
            // The file is opened after the window shows, so the path is waited for, not read at
            // once.
            QTRY_VERIFY(!pDlg->Files().FilePath().isEmpty());
            sOpened = pDlg->Files().FilePath();
            shown = Formatted(pDlg->System());
            bModified = pDlg->IsModified();
            pDlg->reject();
        });
    QVERIFY(bAnswered);
    QCOMPARE(sOpened, QFileInfo(sFile).absoluteFilePath());
    QCOMPARE(shown, ReadAll(sFile));
    QVERIFY(!bModified);
}


void PyrelabFilesTest::anEffectChangedOnDiskIsReloaded()
{
    const QString sFile = CopySample("fire.part", QStringLiteral("fire.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    // The camera and focus are set first, so the reload can be checked to leave them alone.
    dlg.GlView().SetRotX(12.0);
    dlg.GlView().SetDistance(-14.0f);
    dlg.Edit(1007)->setFocus();
    QTRY_VERIFY(dlg.Edit(1007)->hasFocus());

    // Written in place and written by rename, as editors do both.
    QByteArray text = ReadAll(sFile);
    // The copied fire sample has an EmissionRate of 12; only that value changes on disk.
    text.replace("<EmissionRate>12<", "<EmissionRate>33<");
    // The first change is written by rename, the second below in place. The watch must catch both.
    WriteElsewhere(sFile, text);
    // QTRY_COMPARE waits for the watcher and the reload to put the file's value into row 1007.
    QTRY_COMPARE(dlg.Edit(1007)->text(), QStringLiteral("33"));
    QCOMPARE(Formatted(dlg.System()), text);
    QVERIFY2(dlg.StatusLine()->text().contains(QStringLiteral("Reloaded")), qPrintable(dlg.StatusLine()->text()));
    QVERIFY(dlg.StatusLine()->isVisible());
    QVERIFY(!dlg.IsModified());
    // Nothing was unsaved, so the reload happens without the save question or the reload question.
    QCOMPARE(dlg.SaveChangesAsked(), 0);
    QCOMPARE(dlg.m_nReloadAsked, 0);
    // The camera and the row being edited stay.
    QCOMPARE(dlg.GlView().RotX(), 12.0f);
    QCOMPARE(dlg.GlView().Distance(), -14.0f);
    QVERIFY(dlg.Edit(1007)->hasFocus());

    text.replace("<EmissionRate>33<", "<EmissionRate>44<");
    {
        // Truncate then write keeps the same file. The scope closes it before the wait, so the
        // full text is on disk.
        QFile file(sFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QTRY_COMPARE(dlg.Edit(1007)->text(), QStringLiteral("44"));
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));
}

void PyrelabFilesTest::unsavedChangesAreAskedAboutBeforeAReload()
{
    const QString sFile = CopySample("fire.part", QStringLiteral("fire.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    QVERIFY(dlg.IsModified());
    const QByteArray mine = Formatted(dlg.System());

    // Kept: the edits stay, and the status line says the file changed.
    dlg.m_bReloadAnswer = false;
    QByteArray text = ReadAll(sFile);
    text.replace("<EmissionRate>12<", "<EmissionRate>33<");
    WriteElsewhere(sFile, text);
    // Waits until the watcher has asked once, for the open file's absolute path.
    QTRY_COMPARE(dlg.m_nReloadAsked, 1);
    QCOMPARE(dlg.m_sReloadAskedFor, QFileInfo(sFile).absoluteFilePath());
    QCOMPARE(Formatted(dlg.System()), mine);
    QVERIFY(dlg.IsModified());
    QVERIFY2(dlg.StatusLine()->text().contains(QStringLiteral("changed on disk")), qPrintable(dlg.StatusLine()->text()));
    QVERIFY2(dlg.StatusLine()->text().contains(QStringLiteral("kept")), qPrintable(dlg.StatusLine()->text()));

    // Reloaded: the file's values, nothing unsaved.
    dlg.m_bReloadAnswer = true;
    text.replace("<EmissionRate>33<", "<EmissionRate>34<");
    WriteElsewhere(sFile, text);
    // The next change on disk asks again, and this time the file's values replace the edits.
    QTRY_COMPARE(dlg.m_nReloadAsked, 2);
    QTRY_COMPARE(dlg.Edit(1007)->text(), QStringLiteral("34"));
    QCOMPARE(Formatted(dlg.System()), text);
    QVERIFY(!dlg.IsModified());
    QVERIFY2(dlg.StatusLine()->text().contains(QStringLiteral("Reloaded")), qPrintable(dlg.StatusLine()->text()));
}

void PyrelabFilesTest::ourOwnSaveIsNoChange()
{
    const QString sFile = CopySample("snow.part", QStringLiteral("snow.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!dlg.IsModified());
    // Gives the watcher time to react. Our own save must produce neither a question nor a reload.
    QTest::qWait(600);
    QCOMPARE(dlg.m_nReloadAsked, 0);
    QVERIFY(!dlg.StatusLine()->text().contains(QStringLiteral("Reloaded")));
    // A file touched but not changed is no change either.
    {
        QFile file(sFile);
        // Opening for append and closing without writing changes the file's time but not its
        // bytes.
        QVERIFY(file.open(QIODevice::Append));
    }
    QTest::qWait(600);
    QVERIFY(!dlg.StatusLine()->text().contains(QStringLiteral("Reloaded")));
    // And the watch goes on after our save.
    QByteArray text = ReadAll(sFile);
    // Puts a 1 before each EmissionRate value, for example 12 becomes 112, so the content really
    // differs.
    text.replace("<EmissionRate>", "<EmissionRate>1");
    WriteElsewhere(sFile, text);
    QTRY_VERIFY(dlg.StatusLine()->text().contains(QStringLiteral("Reloaded")));
}

void PyrelabFilesTest::exportWritesAFrameASheetAndAGif_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("PNG frame") << int(CExportDlg::PngFrame) << "frame.png" << QSize(48, 40);
    // A sheet of 3 columns and 2 rows of 48 x 40 frames is 144 x 80.
    QTest::newRow("sprite sheet") << int(CExportDlg::SpriteSheet) << "sheet.png" << QSize(3 * 48, 2 * 40);
    QTest::newRow("GIF") << int(CExportDlg::Gif) << "anim.gif" << QSize(48, 40);
}

void PyrelabFilesTest::exportWritesAFrameASheetAndAGif()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QSize, size);

    const QString sFile = CopySample("fire.part", QStringLiteral("fire.part"));
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QVERIFY(dlg.Files().LoadFrom(sFile));
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    QAction *pExport = MenuCommand(dlg, QStringLiteral("Export..."));
    QVERIFY(pExport);
    QCOMPARE(pExport->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

    dlg.m_sSaveAnswer = Path(file);
    bool bSeen = false;
    // The timer fires from the event loop running while the export window is open. It fills the
    // fields and clicks Export, so the key press below returns once the export is done.
    QTimer::singleShot(0, &dlg, [&] {
        auto *pExportDlg = dlg.findChild<CExportDlg *>(QStringLiteral("export"));
        QVERIFY(pExportDlg && pExportDlg->isVisible());
        bSeen = true;
        pExportDlg->m_pKind->setCurrentIndex(kind);
        pExportDlg->m_pWidth->setValue(48);
        pExportDlg->m_pHeight->setValue(40);
        pExportDlg->m_pTicks->setValue(10);
        pExportDlg->m_pColumns->setValue(3);
        pExportDlg->m_pRows->setValue(2);
        // The frame count matters to the GIF only; the sheet takes its frame count from columns
        // and rows.
        pExportDlg->m_pFrames->setValue(5);
        pExportDlg->m_pFixedSeed->setChecked(true);
        // A fixed seed of 3 makes the pictures repeatable, which the comparison below needs.
        pExportDlg->m_pSeed->setValue(3);
        pExportDlg->m_pExport->click();
    });
    QTest::keyClick(&dlg, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(bSeen);
    QCOMPARE(dlg.m_nSaveAsked, 1);
    // The Save dialog is given the suffix of the chosen kind: gif for GIF, png for the others.
    QCOMPARE(dlg.m_sSaveSuffix, kind == CExportDlg::Gif ? QStringLiteral("gif") : QStringLiteral("png"));
    QVERIFY2(QFileInfo::exists(Path(file)), qPrintable(Path(file)));
    const QImage picture(Path(file));
    QCOMPARE(picture.size(), size);
    QVERIFY2(dlg.StatusLine()->text().contains(QStringLiteral("Exported")), qPrintable(dlg.StatusLine()->text()));
    QVERIFY2(dlg.m_Messages.isEmpty(), qPrintable(dlg.m_Messages.join('\n')));

    // The same picture as pyrelab-render gives with the same options: one job.
    if (kind != CExportDlg::Gif) {
        // A second export dialog, built directly with the same options and seed, must give the
        // same picture. The GIF row is left out of this comparison.
        CExportDlg again(dlg.System(), sFile, dlg.DataFolder(), dlg.Textures().TexturePath());
        again.m_pKind->setCurrentIndex(kind);
        again.m_pWidth->setValue(48);
        again.m_pHeight->setValue(40);
        again.m_pTicks->setValue(10);
        again.m_pColumns->setValue(3);
        again.m_pRows->setValue(2);
        again.m_pFixedSeed->setChecked(true);
        again.m_pSeed->setValue(3);
        QVERIFY(again.Export(Path("again.png")));
        QCOMPARE(QImage(Path("again.png")), picture);
    }
    // The preview goes on drawing in its own context.
    const qint64 nFrames = dlg.Preview()->FramesPainted();
    QTRY_VERIFY(dlg.Preview()->FramesPainted() > nFrames + 3);
}

void PyrelabFilesTest::exportShowsProgressAndCancelWritesNothing()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QTRY_VERIFY(dlg.Preview()->IsSceneReady());
    CExportDlg exportDlg(dlg.System(), QString(), dlg.DataFolder(), dlg.Textures().TexturePath(), &dlg);
    exportDlg.show();
    exportDlg.m_pKind->setCurrentIndex(CExportDlg::Gif);
    exportDlg.m_pWidth->setValue(64);
    exportDlg.m_pHeight->setValue(64);
    // 2000 frames keep the export running long enough to watch its progress and cancel it.
    exportDlg.m_pFrames->setValue(2000);
    QList<int> seen;
    bool bWasRunning = false;
    // Each progress value is recorded. The handler notes that Export is disabled while running,
    // and clicks Cancel once the value reaches 5.
    connect(exportDlg.m_pProgress, &QProgressBar::valueChanged, &exportDlg, [&](int nValue) {
        seen.append(nValue);
        bWasRunning = bWasRunning || (exportDlg.IsRunning() && !exportDlg.m_pExport->isEnabled());
        if (nValue >= 5 && exportDlg.IsRunning())
            exportDlg.m_pCancel->click();
    });
    // Export returns false when cancelled.
    QVERIFY(!exportDlg.Export(Path("long.gif")));
    QVERIFY(bWasRunning);
    QVERIFY(seen.size() >= 3);
    // Every value but the last must be in order; the last one is not checked.
    QVERIFY(std::is_sorted(seen.begin(), seen.end() - 1));
    QVERIFY(!exportDlg.IsRunning());
    QVERIFY(exportDlg.isVisible());  // Cancel stopped the export, not the dialog
    QVERIFY2(exportDlg.Message().contains(QStringLiteral("cancelled")), qPrintable(exportDlg.Message()));
    QVERIFY(!QFileInfo::exists(Path("long.gif")));
    // The scratch folder must hold no file at all, hidden ones included, so no partial output was
    // left behind.
    QCOMPARE(QDir(m_pTemp->path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // Cancel again closes it.
    exportDlg.m_pCancel->click();
    QVERIFY(!exportDlg.isVisible());
}

QTEST_MAIN(PyrelabFilesTest)
#include "pyrelabdlg_files_test.moc"
