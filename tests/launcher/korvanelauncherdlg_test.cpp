// Tests of the launcher dialog in a real window: its layout and starting
// state, "start.cfg" writing (and refusing to fail quietly), starting the
// tools through a stand-in program, and closing.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <unistd.h>


#include "dialogunits.h"
#include "dialogtest.h"
#include "korvanelauncherapp.h"
#include "korvanelauncherdlg.h"

namespace {

// The dialog with its message boxes caught, so a test reads their text.
class RecordingLauncherDlg : public CKorvaneLauncherDlg {
public:
    using CKorvaneLauncherDlg::CKorvaneLauncherDlg;
    QStringList m_Messages;

protected:
    void ShowMessage(const QString &sTitle, const QString &sText) override
    {
        // The title must be the launcher's own name; any other title fails the running test at
        // this point.
        QCOMPARE(sTitle, QStringLiteral("KorvaneLauncher"));
        // The dialog's message hook is overridden, so no modal box blocks the test. Each text is
        // kept in order, and tests count the entries to tell whether an Apply or a start reported
        // a failure.
        m_Messages << sText;
    }
};

using KvTest::AnswerModal;
using KvTest::Control;
using KvTest::ReadAll;
using KvTest::ShowAndWait;
using KvTest::WriteAll;

// Puts the stand-in program into a folder under the given name.
bool InstallStandIn(const QString &sFolder, const QString &sName)
{
    // Creates the folder first and then copies the test program from KV_STANDIN_PATH. The && chain
    // stops at the first failing step and returns false, so the caller's QVERIFY reports it. The
    // mode gives the owner read, write and execute and the group read and execute, so a program
    // search accepts the copy.
    const QString sPath = QDir(sFolder).filePath(sName);
    return QDir().mkpath(sFolder) && QFile::copy(QStringLiteral(KV_STANDIN_PATH), sPath) &&
           QFile::setPermissions(sPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup);
}

// Each constant is one line of start.cfg, with its newline. A whole expected file is one
// resolution line plus one full-screen line, e.g. Line800 + FullOff for the starting choice.
const QByteArray Line800 = "<Resolution><X>800<#X><Y>600<#Y><#Resolution>\n";
const QByteArray Line1024 = "<Resolution><X>1024<#X><Y>768<#Y><#Resolution>\n";
const QByteArray Line1600 = "<Resolution><X>1600<#X><Y>1200<#Y><#Resolution>\n";
const QByteArray FullOn = "<FullScreen>1<#FullScreen>\n";
const QByteArray FullOff = "<FullScreen>0<#FullScreen>\n";

} // namespace

// Each test builds a real dialog, shows it, drives it with simulated clicks and keys, and checks
// files, marker output or recorded messages. The fixture keeps the process environment and working
// directory the same from test to test.
class KorvaneLauncherTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and cleanup after it, once for each data row.
    void init();
    void cleanup();

    // QtTest runs each test once per row that the matching _data slot adds, and QFETCH reads that
    // row's columns.
    void startsWithTheDesignedControls_data();
    void startsWithTheDesignedControls();
    void placesEveryControlInDialogUnits_data();
    void placesEveryControlInDialogUnits();
    void isAFramelessWindowWithOurArtwork();

    void applyWritesTheChosenSettings_data();
    void applyWritesTheChosenSettings();
    void applyTwiceRewritesTheWholeFile();
    void offersTheScreensOwnResolution();
    void applyWritesIntoTheWorkingDirectoryByDefault();
    void applyThatCannotWriteSaysSoAndKeepsTheOldFile_data();
    void applyThatCannotWriteSaysSoAndKeepsTheOldFile();
    void applyFailureShowsARealMessageBox();
    void applyRemovesWhatAKilledApplyLeft();
    void applyNamesAFolderWithControlCharactersEscaped();

    void startsAProgramBesideTheLauncher_data();
    void startsAProgramBesideTheLauncher();
    void searchesBesideTheLauncherBeforeThePath_data();
    void searchesBesideTheLauncherBeforeThePath();
    void findsTheEditorInTheBuildTree_data();
    void findsTheEditorInTheBuildTree();
    void handsTheProgramItsDataFolder_data();
    void handsTheProgramItsDataFolder();
    void missingProgramSaysSo_data();
    void missingProgramSaysSo();
    void programThatCannotStartSaysSo();

    void escapeAndQuitCloseTheDialog_data();
    void escapeAndQuitCloseTheDialog();
    void appRunsTheDialogModallyAndReturns();

private:
    // Builds a path inside the current test's temporary folder, e.g. Path("start.cfg") for the
    // file that Apply writes.
    QString Path(const QString &sRelative) const { return m_pTemp->filePath(sRelative); }

    // Created anew in init and released at the end of cleanup, which deletes the folder and
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_pTemp;
    // The PATH value from before the test; several tests point PATH at folders inside the
    // temporary folder.
    QByteArray m_SavedPath;
    QByteArray m_SavedData;
    // Needed alongside m_SavedData because an unset variable and one set to an empty value must be
    // restored differently.
    bool m_bDataWasSet = false;
    // Tests change the working directory with QDir::setCurrent, because Apply and the started
    // program both depend on it.
    QString m_sSavedCurrent;
};

void KorvaneLauncherTest::init()
{
    m_pTemp = std::make_unique<QTemporaryDir>();
    // A temporary folder that could not be created would make every path below meaningless, so the
    // test stops here.
    QVERIFY(m_pTemp->isValid());
    m_SavedPath = qgetenv("PATH");
    // The data folder the launcher hands on is the test's to choose.
    m_bDataWasSet = qEnvironmentVariableIsSet("KORVANE_DATA");
    m_SavedData = qgetenv("KORVANE_DATA");
    // Unset, so the data-folder search starts from a known state. handsTheProgramItsDataFolder
    // sets it again for individual rows.
    qunsetenv("KORVANE_DATA");
    m_sSavedCurrent = QDir::currentPath();
}

void KorvaneLauncherTest::cleanup()
{
    // PATH is restored unconditionally, because tests replace it with folders that are about to be
    // deleted.
    qputenv("PATH", m_SavedPath);
    if (m_bDataWasSet)
        qputenv("KORVANE_DATA", m_SavedData);
    else
        qunsetenv("KORVANE_DATA");
    // Set by every test that starts the test program; it names the marker file the program writes.
    qunsetenv("KV_STANDIN_MARKER");
    // The working directory is restored before the temporary folder is removed, since some tests
    // make a folder inside it current.
    QDir::setCurrent(m_sSavedCurrent);
    // Read-only folders from a failed-save case must be removable again.
    const QStringList folders = QDir(m_pTemp->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Owner permissions are given back to each first-level folder, so that m_pTemp.reset() can
    // delete the contents of a folder that a save-failure row made read-only.
    for (const QString &sName : folders)
        QFile::setPermissions(Path(sName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_pTemp.reset();
}

void KorvaneLauncherTest::startsWithTheDesignedControls_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");

    // Columns are the control id, its exact caption, whether it is enabled and whether it is
    // checked. Only the 800 * 600 choice starts checked, and Interface and Terrafold start
    // disabled. Captions are compared exactly, including the trailing space after Terrafold.
    QTest::newRow("800") << 1001 << "800 * 600" << true << true;
    QTest::newRow("1024") << 1002 << "1024 * 768" << true << false;
    QTest::newRow("1600") << 1003 << "1600 * 1200" << true << false;
    QTest::newRow("full screen") << 1000 << "FullScreen" << true << false;
    QTest::newRow("apply") << 1004 << "Apply" << true << false;
    QTest::newRow("quit") << 1 << "QUIT" << true << false;
    QTest::newRow("editor") << 1005 << "Particul Engine" << true << false;
    QTest::newRow("interface") << 1006 << "Interface" << false << false;
    QTest::newRow("converter") << 1007 << "Terrafold " << false << false;
}

void KorvaneLauncherTest::startsWithTheDesignedControls()
{
    QFETCH(int, id);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);

    RecordingLauncherDlg dlg;
    // The controls' object names are their numeric ids; the layout test below finds them as "1001"
    // and so on.
    auto *pButton = Control<QAbstractButton>(dlg, id);
    QVERIFY(pButton);
    QCOMPARE(pButton->text(), caption);
    QCOMPARE(pButton->isEnabled(), enabled);
    QCOMPARE(pButton->isChecked(), checked);
}

void KorvaneLauncherTest::placesEveryControlInDialogUnits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("units");

    // Each row pairs an object name with its rectangle in dialog units; the dialog turns these
    // into pixels through MapDialogRect.
    QTest::newRow("resolution group") << "resolutionGroup" << QRect(7, 64, 139, 53);
    QTest::newRow("800") << "1001" << QRect(15, 75, 48, 10);
    QTest::newRow("1024") << "1002" << QRect(15, 89, 52, 10);
    QTest::newRow("1600") << "1003" << QRect(15, 103, 56, 10);
    QTest::newRow("full screen") << "1000" << QRect(81, 77, 49, 10);
    QTest::newRow("apply") << "1004" << QRect(81, 96, 60, 14);
    QTest::newRow("screen") << "1008" << QRect(81, 87, 60, 9);
    QTest::newRow("quit") << "1" << QRect(7, 118, 139, 16);
    QTest::newRow("tool group") << "toolGroup" << QRect(149, 64, 81, 71);
    QTest::newRow("editor") << "1005" << QRect(159, 76, 59, 14);
    QTest::newRow("interface") << "1006" << QRect(159, 94, 59, 14);
    QTest::newRow("converter") << "1007" << QRect(159, 113, 59, 14);
}

void KorvaneLauncherTest::placesEveryControlInDialogUnits()
{
    QFETCH(QString, name);
    QFETCH(QRect, units);

    RecordingLauncherDlg dlg;
    // Geometry is only final once the dialog is shown, so the test waits for it before measuring.
    ShowAndWait(dlg);

    // Dialog units are the editor's, for the dialog's own font.
    QCOMPARE(dlg.MapDialogRect(units), MapDialogUnits(dlg.font(), units));

    QWidget *pControl = dlg.findChild<QWidget *>(name);
    QVERIFY(pControl);
    QCOMPARE(pControl->geometry(), dlg.MapDialogRect(units));
    // The whole dialog is 237 x 142 dialog units, converted with the same mapping as its controls.
    QCOMPARE(dlg.size(), dlg.MapDialogRect(QRect(0, 0, 237, 142)).size());
    QVERIFY2(dlg.rect().contains(pControl->geometry()), "control lies outside the dialog");
    // The font-scaled rectangle leaves room for the whole caption.
    if (auto *pButton = qobject_cast<QAbstractButton *>(pControl))
        QVERIFY2(pButton->sizeHint().width() <= pButton->width(), "caption is cut off");
}

void KorvaneLauncherTest::isAFramelessWindowWithOurArtwork()
{
    RecordingLauncherDlg dlg;
    ShowAndWait(dlg);

    // No caption or border, but a window of its own (not a tool window), so
    // the task bar lists it.
    QVERIFY(dlg.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Qt::Window rather than Qt::Tool, so the dialog stays a top-level window of its own.
    QCOMPARE(dlg.windowType(), Qt::Window);
    QVERIFY(!dlg.windowIcon().isNull());

    // The banner is a 24-bit bitmap of 333 x 92, shown at its own size from
    // the picture control's corner.
    QFile banner(QStringLiteral(":/launcher/banner.bmp"));
    QVERIFY(banner.open(QIODevice::ReadOnly));
    const QByteArray bmp = banner.readAll();
    // A BMP file header plus its info header takes 54 bytes, so a shorter file cannot hold the
    // fields read below.
    QVERIFY(bmp.size() > 54);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // BMP stores its numbers little-endian; the helpers read 32-bit and 16-bit fields at a byte
    // offset.
    const auto u32 = [&bmp](int at) { return qFromLittleEndian<quint32>(bmp.constData() + at); };
    const auto u16 = [&bmp](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
    // In the BMP info header, offset 18 is the width, 22 the height and 28 the bits per pixel.
    QCOMPARE(u32(18), 333u);
    QCOMPARE(u32(22), 92u);
    QCOMPARE(u16(28), quint16(24));

    auto *pBanner = dlg.findChild<QLabel *>(QStringLiteral("banner"));
    QVERIFY(pBanner);
    // The label shows the pixmap at its own size instead of scaling it into the mapped rectangle.
    QCOMPARE(pBanner->pixmap().size(), QSize(333, 92));
    const QRect bannerRect = dlg.MapDialogRect(QRect(7, 7, 223, 57));
    QCOMPARE(pBanner->size(), QSize(333, 92));
    // Centring is only checked when the mapped rectangle can hold the 333 x 92 picture. With a
    // smaller font the label may extend past it, and only the fit inside the dialog is checked
    // below.
    if (bannerRect.width() >= 333 && bannerRect.height() >= 92) {
        QCOMPARE(pBanner->geometry().center(), bannerRect.center());
    }
    QVERIFY2(dlg.rect().contains(pBanner->geometry()), "banner does not fit the dialog");
    // The window has no About box: the banner's tip names version and licence.
    QVERIFY2(pBanner->toolTip().contains(QRegularExpression(
                 QStringLiteral("^KorvaneLauncher \\d+\\.\\d+\\.\\d+"))),
             qPrintable(pBanner->toolTip()));
    QVERIFY2(pBanner->toolTip().contains(QStringLiteral("MIT licence")),
             qPrintable(pBanner->toolTip()));
}

void KorvaneLauncherTest::applyWritesTheChosenSettings_data()
{
    // A value of 0 means no resolution is clicked; any other value is the id of the radio button
    // to click.
    QTest::addColumn<int>("resolution"); // 0: leave the starting choice
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QByteArray>("expected");

    // With nothing changed, Apply writes the starting choice: 800 x 600, windowed.
    QTest::newRow("right after start") << 0 << false << (Line800 + FullOff);
    QTest::newRow("1024, windowed") << 1002 << false << (Line1024 + FullOff);
    QTest::newRow("1600, full screen") << 1003 << true << (Line1600 + FullOn);
    QTest::newRow("back to 800, full screen") << 1001 << true << (Line800 + FullOn);
}

void KorvaneLauncherTest::applyWritesTheChosenSettings()
{
    QFETCH(int, resolution);
    QFETCH(bool, fullScreen);
    QFETCH(QByteArray, expected);

    RecordingLauncherDlg dlg;
    dlg.SetConfigFolder(m_pTemp->path());
    ShowAndWait(dlg);
    if (resolution != 0)
        QTest::mouseClick(Control(dlg, resolution), Qt::LeftButton);
    if (fullScreen)
        QTest::mouseClick(Control(dlg, 1000), Qt::LeftButton);
    // Id 1004 is Apply, which writes start.cfg into the config folder.
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);

    QCOMPARE(ReadAll(Path("start.cfg")), expected);
    QVERIFY(dlg.m_Messages.isEmpty());
    // Nothing but the file itself is left behind.
    QCOMPARE(QDir(m_pTemp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"start.cfg"});
}

void KorvaneLauncherTest::offersTheScreensOwnResolution()
{
    RecordingLauncherDlg dlg;
    dlg.SetConfigFolder(m_pTemp->path());
    ShowAndWait(dlg);
    // The screen the dialog opened on (the test display's).
    const QSize screen = dlg.screen()->geometry().size() * dlg.screen()->devicePixelRatio();
    QCOMPARE(dlg.ScreenResolution(), screen);

    struct Case {
        QSize size;
        bool offered;
    };
    // 1366 x 768 and 1920 x 1080 are offered as an extra choice. 1024 x 768 equals the fixed
    // choice 1002 and is not offered, and an empty size hides the button.
    for (const Case &c : {Case{QSize(1366, 768), true}, Case{QSize(1920, 1080), true},
                          Case{QSize(1024, 768), false}, Case{QSize(), false}}) {
        // The screen size is overridden directly, so every case runs whatever the test display
        // measures.
        dlg.SetScreenResolution(c.size);
        auto *pButton = Control<QRadioButton>(dlg, 1008);
        QVERIFY(pButton != nullptr);
        QCOMPARE(pButton->isVisible(), c.offered);
        if (!c.offered)
            continue;
        // The caption uses the same "W * H" form as the fixed choices, e.g. "1920 * 1080".
        QCOMPARE(pButton->text(), QStringLiteral("%1 * %2").arg(c.size.width()).arg(c.size.height()));
        // It stays clear of FullScreen and Apply.
        for (int other : {1000, 1004})
            QVERIFY(!pButton->geometry().intersects(Control(dlg, other)->geometry()));
        QTest::mouseClick(pButton, Qt::LeftButton);
        QVERIFY(pButton->isChecked());
        QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
        // Apply writes the chosen screen size itself, for example <X>1920<#X><Y>1080<#Y>, followed
        // by the windowed line.
        QCOMPARE(ReadAll(Path("start.cfg")),
                 QByteArray("<Resolution><X>") + QByteArray::number(c.size.width()) + "<#X><Y>" +
                     QByteArray::number(c.size.height()) + "<#Y><#Resolution>\n" + FullOff);
    }
    // Hidden while chosen: the first fixed choice is chosen instead.
    QVERIFY(Control<QRadioButton>(dlg, 1001)->isChecked());
}

void KorvaneLauncherTest::applyTwiceRewritesTheWholeFile()
{
    RecordingLauncherDlg dlg;
    dlg.SetConfigFolder(m_pTemp->path());
    ShowAndWait(dlg);
    // 501 bytes of old content, longer than what Apply writes, so a save that overwrote without
    // truncating would leave old bytes at the end.
    QVERIFY(WriteAll(Path("start.cfg"), QByteArray(500, 'x') + "\n"));

    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    // A second Apply with the same choice must give the same file, not append to it.
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    QCOMPARE(ReadAll(Path("start.cfg")), Line800 + FullOff);

    QTest::mouseClick(Control(dlg, 1003), Qt::LeftButton);
    QTest::mouseClick(Control(dlg, 1000), Qt::LeftButton);
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    QCOMPARE(ReadAll(Path("start.cfg")), Line1600 + FullOn);

    // Unchecking full screen again is read back from the check box.
    QTest::mouseClick(Control(dlg, 1000), Qt::LeftButton);
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    QCOMPARE(ReadAll(Path("start.cfg")), Line1600 + FullOff);
    QVERIFY(dlg.m_Messages.isEmpty());
}

void KorvaneLauncherTest::applyWritesIntoTheWorkingDirectoryByDefault()
{
    RecordingLauncherDlg dlg;
    // An empty config folder means start.cfg goes into whatever directory is current at the moment
    // of Apply. The program folder defaults to the running executable's folder.
    QVERIFY(dlg.ConfigFolder().isEmpty());
    QCOMPARE(dlg.ProgramFolder(), QCoreApplication::applicationDirPath());
    ShowAndWait(dlg);

    // The working directory counts at the moment of Apply, not of start-up.
    QVERIFY(QDir::setCurrent(m_pTemp->path()));
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    QCOMPARE(ReadAll(Path("start.cfg")), Line800 + FullOff);
}

void KorvaneLauncherTest::applyThatCannotWriteSaysSoAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("obstacle");

    // Each row names one obstacle that PrepareSaveObstacle sets up around the target folder and
    // start.cfg.
    QTest::newRow("folder does not exist") << "missing folder";
    QTest::newRow("start.cfg is a folder") << "destination is a folder";
    QTest::newRow("disk full while writing") << "file size limit";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("read-only start.cfg") << "read-only file";
}

void KorvaneLauncherTest::applyThatCannotWriteSaysSoAndKeepsTheOldFile()
{
    QFETCH(QString, obstacle);

    const QByteArray old = "<Resolution><X>1024<#X><Y>768<#Y><#Resolution>\n<FullScreen>1<#FullScreen>\n";
    // Filled by PrepareSaveObstacle: this test reads its folder and file path and the flags
    // bRootIgnoresIt and bOldFileKept.
    KvTest::SaveObstacle target;
    QVERIFY(KvTest::PrepareSaveObstacle(Path("cfg"), "start.cfg", old, obstacle, target));
    if (target.bRootIgnoresIt)
        QSKIP("permissions do not stop root");

    RecordingLauncherDlg dlg;
    dlg.SetConfigFolder(target.sFolder);
    ShowAndWait(dlg);
    // 1600 x 1200 differs from the old file's 1024 x 768, so any successful write would show up in
    // the file.
    QTest::mouseClick(Control(dlg, 1003), Qt::LeftButton);

    const auto save = [&dlg] { QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton); };
    // Only the disk-full row runs the click under RunWithFileSizeLimit(8, ...); the other rows
    // click directly.
    if (obstacle == "file size limit")
        KvTest::RunWithFileSizeLimit(8, save);
    else
        save();

    // Exactly one message per failed Apply: no silent failure and no repeated boxes.
    QCOMPARE(dlg.m_Messages.size(), 1);
    const QString sMessage = dlg.m_Messages.first();
    QVERIFY2(sMessage.contains(QDir(target.sFolder).absoluteFilePath("start.cfg")), qPrintable(sMessage));
    QVERIFY2(sMessage.contains("could not be saved"), qPrintable(sMessage));
    // The part after the first line break is the reason. It must say something, and not the
    // generic "Unknown error".
    const QString sReason = sMessage.section('\n', 1);
    QVERIFY2(!sReason.isEmpty() && sReason != "Unknown error", qPrintable(sMessage));
    if (obstacle == "read-only file")
        QVERIFY2(sMessage.contains("it is write-protected (mode 0400)"), qPrintable(sMessage));

    if (target.bOldFileKept) {
        QCOMPARE(ReadAll(target.sFile), old);
        // Owner permissions are given back to the folder before it is listed.
        QFile::setPermissions(target.sFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Besides the untouched old file, nothing else may remain, such as a temporary copy.
        QCOMPARE(QDir(target.sFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"start.cfg"});
    } else if (obstacle == "missing folder") {
        // Apply must not create the missing config folder.
        QVERIFY(!QFileInfo::exists(target.sFolder));
    } else {
        // In the remaining row start.cfg is a folder: it must stay an empty folder, and the config
        // folder must hold nothing else.
        QVERIFY(QFileInfo(target.sFile).isDir());
        QCOMPARE(QDir(target.sFile).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{});
        QCOMPARE(QDir(target.sFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"start.cfg"});
    }

    // The dialog stays usable: the same Apply works once the folder is fine.
    dlg.SetConfigFolder(m_pTemp->path());
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    QCOMPARE(ReadAll(Path("start.cfg")), Line1600 + FullOff);
    QCOMPARE(dlg.m_Messages.size(), 1);
}

void KorvaneLauncherTest::applyFailureShowsARealMessageBox()
{
    // A plain dialog without the recording override, so the real message box opens and the test
    // must answer it.
    CKorvaneLauncherDlg dlg;
    dlg.SetConfigFolder(Path("absent"));
    ShowAndWait(dlg);

    QString sTitle;
    QString sText;
    // AnswerModal runs the first lambda and hands the modal QMessageBox that opens to the second,
    // which accepts it so the click can return.
    QVERIFY(AnswerModal<QMessageBox>([&] { QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton); },
                                     [&](QMessageBox *pBox) {
                                         sTitle = pBox->windowTitle();
                                         sText = pBox->text();
                                         pBox->accept();
                                     }));
    QCOMPARE(sTitle, QStringLiteral("KorvaneLauncher"));
    QVERIFY2(sText.contains(Path("absent/start.cfg")), qPrintable(sText));
    // Accepting the error box closes only the box; the launcher dialog stays open.
    QVERIFY(dlg.isVisible());
}

void KorvaneLauncherTest::applyRemovesWhatAKilledApplyLeft()
{
    // A launcher killed between writing and renaming left its temporary:
    // earlier launchers a visible one, this one a hidden one. The next Apply
    // removes both kinds and leaves everything else.
    const QStringList leftovers{"start.cfg.AbC123", "start.cfg.zz9ZZ9",
                                ".start.cfg.korvane-save-XyZ789"};
    // Each kept name misses that pattern by one feature: another suffix, five characters, an
    // underscore, a prefix, or a hidden name with only two characters. Only exact matches are
    // removed.
    const QStringList kept{"start.cfg.bak", "start.cfg.AbC12", "start.cfg.AbC_12", "mystart.cfg.AbC123",
                           ".start.cfg.korvane-save-Ab"};
    for (const QString &sName : leftovers + kept)
        QVERIFY(WriteAll(Path(sName), "half"));
    // Another user's file of that name is not the launcher's to remove.
    const bool bRoot = geteuid() == 0;
    if (bRoot) {
        QVERIFY(WriteAll(Path("start.cfg.Other1"), "theirs"));
        // Gives the file another user and group id; chown returns 0 on success.
        QCOMPARE(chown(QFile::encodeName(Path("start.cfg.Other1")).constData(), 65534, 65534), 0);
    }

    RecordingLauncherDlg dlg;
    dlg.SetConfigFolder(m_pTemp->path());
    ShowAndWait(dlg);
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);

    QCOMPARE(ReadAll(Path("start.cfg")), Line800 + FullOff);
    QVERIFY(dlg.m_Messages.isEmpty());
    QStringList expected = kept;
    expected << "start.cfg";
    if (bRoot)
        expected << "start.cfg.Other1";
    expected.sort();
    QStringList names =
        QDir(m_pTemp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    // Both lists are sorted, so the comparison does not depend on directory order.
    QCOMPARE(names, expected);
}

void KorvaneLauncherTest::applyNamesAFolderWithControlCharactersEscaped()
{
    // A folder name holding terminal control and bell characters. The folder does not exist, so
    // Apply must fail and name it.
    const QString sFolder = Path(QStringLiteral("gone\x1b[2J\x1b]0;owned\x07"));
    RecordingLauncherDlg dlg;
    dlg.SetConfigFolder(sFolder);
    ShowAndWait(dlg);
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);

    QCOMPARE(dlg.m_Messages.size(), 1);
    const QString sMessage = dlg.m_Messages.first();
    // Each control character shows up as a backslash, an x and two hex digits, so the message
    // names the path without raw control bytes.
    QVERIFY2(sMessage.contains(QStringLiteral("gone\\x1b[2J\\x1b]0;owned\\x07/start.cfg")),
             qPrintable(sMessage));
    for (const QChar c : sMessage)
        QVERIFY2(c == QLatin1Char('\n') || c.unicode() >= 0x20, qPrintable(sMessage));
}

void KorvaneLauncherTest::startsAProgramBesideTheLauncher_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("program");

    // Each row pairs a tool button with the program name it starts.
    QTest::newRow("Particul Engine") << 1005 << "pyrelab";
    // Disabled as delivered; they still work should they ever be enabled.
    QTest::newRow("Interface") << 1006 << "panelkit";
    QTest::newRow("Terrafold") << 1007 << "terrafold";
}

void KorvaneLauncherTest::startsAProgramBesideTheLauncher()
{
    QFETCH(int, button);
    QFETCH(QString, program);

    const QString sOwn = Path("own");
    QVERIFY(InstallStandIn(sOwn, program));
    const QString sMarker = Path("marker");
    // The test program writes its own path, working directory, SIGXFSZ setting and data folder,
    // one per line, into the file named by this variable.
    qputenv("KV_STANDIN_MARKER", QFile::encodeName(sMarker));
    // PATH names a folder that does not exist, so only the program folder can supply the program.
    qputenv("PATH", QFile::encodeName(Path("empty-path")));

    RecordingLauncherDlg dlg;
    dlg.SetProgramFolder(sOwn);
    dlg.SetConfigFolder(m_pTemp->path());
    ShowAndWait(dlg);
    // Enabled here so the Interface and Terrafold rows can be clicked.
    Control(dlg, button)->setEnabled(true);
    // As in korvane-launcher, whose main ignores SIGXFSZ.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QTest::mouseClick(Control(dlg, button), Qt::LeftButton);

    // The program is started detached, so the test polls for its marker file for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sMarker), 10000);
    // Restoring returns the setting in force, which shows whether starting the program changed the
    // launcher's own SIGXFSZ choice.
    const bool bStillIgnored = std::signal(SIGXFSZ, previous) == SIG_IGN;
    const QList<QByteArray> lines = ReadAll(sMarker).split('\n');
    QCOMPARE(lines.value(0), QFile::encodeName(QDir(sOwn).filePath(program)));
    // It runs in the launcher's working directory, where the editor looks
    // for "../Data/Textures/".
    QCOMPARE(lines.value(1), QFile::encodeName(QDir::currentPath()));
    // The launcher's own choice for the signal is not passed on.
    QCOMPARE(lines.value(2), QByteArray("SIGXFSZ default"));
    QVERIFY(bStillIgnored);
    QVERIFY(dlg.m_Messages.isEmpty());

    // Detached: no process object is kept, and the dialog goes on working.
    QVERIFY(dlg.findChildren<QProcess *>().isEmpty());
    QVERIFY(dlg.isVisible());
    QTest::mouseClick(Control(dlg, 1004), Qt::LeftButton);
    QCOMPARE(ReadAll(Path("start.cfg")), Line800 + FullOff);
}

void KorvaneLauncherTest::searchesBesideTheLauncherBeforeThePath_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<QString>("expectedFolder");

    // The folder beside the launcher wins over PATH whenever it holds the program; PATH is only
    // used when nothing lies beside it.
    QTest::newRow("only on the search path") << false << true << "bin";
    QTest::newRow("beside and on the path") << true << true << "own";
    QTest::newRow("only beside") << true << false << "own";
}

void KorvaneLauncherTest::searchesBesideTheLauncherBeforeThePath()
{
    QFETCH(bool, beside);
    QFETCH(bool, onPath);
    QFETCH(QString, expectedFolder);

    QVERIFY(QDir().mkpath(Path("own")));
    if (beside)
        QVERIFY(InstallStandIn(Path("own"), "pyrelab"));
    if (onPath)
        QVERIFY(InstallStandIn(Path("bin"), "pyrelab"));
    // PATH lists a missing folder before bin, so a search must skip entries that do not exist.
    qputenv("PATH", QFile::encodeName(Path("nothing-here") + ":" + Path("bin")));
    const QString sMarker = Path("marker");
    qputenv("KV_STANDIN_MARKER", QFile::encodeName(sMarker));

    RecordingLauncherDlg dlg;
    dlg.SetProgramFolder(Path("own"));
    // FindProgram gives the path that a click starts, checked here before any click.
    QCOMPARE(dlg.FindProgram("pyrelab"), Path(expectedFolder + "/pyrelab"));
    ShowAndWait(dlg);
    QTest::mouseClick(Control(dlg, 1005), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sMarker), 10000);
    QCOMPARE(ReadAll(sMarker).split('\n').value(0),
             QFile::encodeName(Path(expectedFolder + "/pyrelab")));
    QVERIFY(dlg.m_Messages.isEmpty());
}

void KorvaneLauncherTest::findsTheEditorInTheBuildTree_data()
{
    QTest::addColumn<QString>("launcherFolder");
    // A trailing "/" makes the row create a folder there instead of installing the program.
    QTest::addColumn<QString>("editorAt");  // where the editor lies
    QTest::addColumn<QString>("expected");  // what FindProgram gives; "" nothing

    // build/launcher/korvane-launcher and build/pyrelab/pyrelab, as CMake builds them.
    QTest::newRow("build tree: the editor's folder beside the launcher's")
        << "build/launcher" << "build/pyrelab/pyrelab" << "build/pyrelab/pyrelab";
    QTest::newRow("beside the launcher comes first")
        << "build/launcher" << "build/launcher/pyrelab" << "build/launcher/pyrelab";
    // An installed launcher lies in bin/, not in a build tree's folder.
    QTest::newRow("no sibling folder outside a build tree") << "bin" << "pyrelab/pyrelab" << "";
    QTest::newRow("a folder named like the editor is no program")
        << "build/launcher" << "build/pyrelab/pyrelab/" << "";
}

void KorvaneLauncherTest::findsTheEditorInTheBuildTree()
{
    QFETCH(QString, launcherFolder);
    QFETCH(QString, editorAt);
    QFETCH(QString, expected);

    QVERIFY(QDir().mkpath(Path(launcherFolder)));
    // Folder rows test that a directory with the program's name is not taken for a program.
    if (editorAt.endsWith('/')) {
        QVERIFY(QDir().mkpath(Path(editorAt)));
    } else {
        const QFileInfo editor(Path(editorAt));
        QVERIFY(InstallStandIn(editor.path(), editor.fileName()));
    }
    qputenv("PATH", QFile::encodeName(Path("empty-path")));
    const QString sMarker = Path("marker");
    qputenv("KV_STANDIN_MARKER", QFile::encodeName(sMarker));

    RecordingLauncherDlg dlg;
    dlg.SetProgramFolder(Path(launcherFolder));
    // An empty expected value means FindProgram returns a null QString.
    QCOMPARE(dlg.FindProgram("pyrelab"), expected.isEmpty() ? QString() : Path(expected));
    ShowAndWait(dlg);
    QTest::mouseClick(Control(dlg, 1005), Qt::LeftButton);
    // With no program found, a click shows one message and starts nothing, so no marker is
    // awaited.
    if (expected.isEmpty()) {
        QCOMPARE(dlg.m_Messages.size(), 1);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sMarker), 10000);
    QCOMPARE(ReadAll(sMarker).split('\n').value(0), QFile::encodeName(Path(expected)));
    QVERIFY(dlg.m_Messages.isEmpty());
}

void KorvaneLauncherTest::handsTheProgramItsDataFolder_data()
{
    QTest::addColumn<QString>("environment");     // KORVANE_DATA, "-" unset
    QTest::addColumn<QString>("working");         // the launcher's working folder
    QTest::addColumn<QString>("launcherFolder");  // where the launcher lies
    QTest::addColumn<QString>("expected");        // what the program is told, "" unset

    // A relative KORVANE_DATA is resolved against the working folder, here the temporary folder,
    // and handed on as an absolute path.
    QTest::newRow("KORVANE_DATA, made absolute")
        << "envdata" << "" << "tree/build/launcher" << "envdata";
    // From working folder work/run, "../Data" resolves to work/Data.
    QTest::newRow("../Data from the working folder")
        << "-" << "work/run" << "tree/build/launcher" << "work/Data";
    // From tree/build/launcher, the data folder two levels up, tree/Data, is found.
    QTest::newRow("the build tree's Data above the launcher")
        << "-" << "" << "tree/build/launcher" << "tree/Data";
    // From inst/bin, the search goes up one level to inst/share/korvane/Data.
    QTest::newRow("the installed data beside bin/")
        << "-" << "" << "inst/bin" << "inst/share/korvane/Data";
    QTest::newRow("none found: nothing handed on") << "-" << "" << "own" << "";
    // A KORVANE_DATA that names no folder is passed on unchanged and not made absolute.
    QTest::newRow("KORVANE_DATA naming no folder passes on as it is")
        << "gone" << "" << "tree/build/launcher" << "gone";
}

void KorvaneLauncherTest::handsTheProgramItsDataFolder()
{
    QFETCH(QString, environment);
    QFETCH(QString, working);
    QFETCH(QString, launcherFolder);
    QFETCH(QString, expected);

    // Every candidate folder exists in every row, so only the search order decides which one is
    // handed on.
    for (const char *folder : {"envdata/Textures", "work/Data/Textures", "work/run",
                               "tree/Data/Textures", "inst/share/korvane/Data/Textures"})
        QVERIFY(QDir().mkpath(Path(folder)));
    // A data folder installed on the machine would be found in the "none found" row, so that row
    // is skipped there.
    if (expected.isEmpty() && QFileInfo::exists("/usr/local/share/korvane/Data/Textures"))
        QSKIP("this machine has an installed data folder");
    QVERIFY(InstallStandIn(Path(launcherFolder), "pyrelab"));
    QVERIFY(QDir::setCurrent(Path(working)));
    if (environment != "-")
        qputenv("KORVANE_DATA", QFile::encodeName(environment));
    const QString sMarker = Path("marker");
    qputenv("KV_STANDIN_MARKER", QFile::encodeName(sMarker));
    qputenv("PATH", QFile::encodeName(Path("empty-path")));

    RecordingLauncherDlg dlg;
    dlg.SetProgramFolder(Path(launcherFolder));
    ShowAndWait(dlg);
    QTest::mouseClick(Control(dlg, 1005), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sMarker), 10000);
    const QList<QByteArray> lines = ReadAll(sMarker).split('\n');
    // The program runs in the launcher's working folder, told where the data is.
    QCOMPARE(lines.value(1), QFile::encodeName(Path(working)));
    // The program's fourth line is "(unset)" when nothing is handed on, the raw value for "gone",
    // and otherwise the absolute expected path.
    const QByteArray told = expected.isEmpty() ? QByteArray("(unset)")
                            : expected == "gone" ? QByteArray("gone")
                                                 : QFile::encodeName(Path(expected));
    QCOMPARE(lines.value(3), told);
    QVERIFY(dlg.m_Messages.isEmpty());
}

void KorvaneLauncherTest::missingProgramSaysSo_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("besideLauncher"); // what lies there under the name

    // The column says what lies beside the launcher under the program's name: nothing, a file that
    // is not executable, or a folder. None of them counts as a program.
    QTest::newRow("editor, nothing there") << 1005 << "pyrelab" << "";
    QTest::newRow("editor, a plain file") << 1005 << "pyrelab" << "file";
    QTest::newRow("editor, a folder") << 1005 << "pyrelab" << "folder";
    QTest::newRow("interface tool") << 1006 << "panelkit" << "";
    QTest::newRow("converter") << 1007 << "terrafold" << "";
}

void KorvaneLauncherTest::missingProgramSaysSo()
{
    QFETCH(int, button);
    QFETCH(QString, program);
    QFETCH(QString, besideLauncher);

    const QString sOwn = Path("own");
    QVERIFY(QDir().mkpath(sOwn));
    const QString sBeside = QDir(sOwn).filePath(program);
    if (besideLauncher == "file")
        QVERIFY(WriteAll(sBeside, "not a program\n")); // not executable
    else if (besideLauncher == "folder")
        QVERIFY(QDir().mkpath(sBeside));
    // With PATH pointing nowhere, the program folder is the only place searched.
    qputenv("PATH", QFile::encodeName(Path("empty-path")));

    RecordingLauncherDlg dlg;
    dlg.SetProgramFolder(sOwn);
    ShowAndWait(dlg);
    Control(dlg, button)->setEnabled(true);
    QTest::mouseClick(Control(dlg, button), Qt::LeftButton);

    QCOMPARE(dlg.m_Messages.size(), 1);
    // The message begins with "Cannot start" and the program's name followed by a colon.
    QVERIFY2(dlg.m_Messages.first().startsWith("Cannot start " + program + ":"),
             qPrintable(dlg.m_Messages.first()));
    QVERIFY(dlg.isVisible());
}

void KorvaneLauncherTest::programThatCannotStartSaysSo()
{
    // Executable by its mode, but no program the system can run.
    const QString sOwn = Path("own");
    QVERIFY(QDir().mkpath(sOwn));
    const QString sBroken = QDir(sOwn).filePath("pyrelab");
    // 64 bytes of 0x01 match no executable format the system can load.
    QVERIFY(WriteAll(sBroken, QByteArray(64, '\x01')));
    // Owner read and execute, so the search accepts the file and only the start itself fails.
    QVERIFY(QFile::setPermissions(sBroken, QFile::ReadOwner | QFile::ExeOwner));

    RecordingLauncherDlg dlg;
    dlg.SetProgramFolder(sOwn);
    ShowAndWait(dlg);
    QTest::mouseClick(Control(dlg, 1005), Qt::LeftButton);

    QCOMPARE(dlg.m_Messages.size(), 1);
    // Here the message also gives the full path in parentheses, since the file was found but would
    // not run.
    QVERIFY2(dlg.m_Messages.first().startsWith("Cannot start pyrelab (" + sBroken + ")"),
             qPrintable(dlg.m_Messages.first()));
}

void KorvaneLauncherTest::escapeAndQuitCloseTheDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    // Escape rejects the dialog, while clicking QUIT or pressing Return accepts it.
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("QUIT clicked") << "click" << int(QDialog::Accepted);
    QTest::newRow("Return on a radio button, QUIT being the default")
        << "return" << int(QDialog::Accepted);
}

void KorvaneLauncherTest::escapeAndQuitCloseTheDialog()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    RecordingLauncherDlg dlg;
    ShowAndWait(dlg);
    // -1 is neither Accepted nor Rejected, so the comparison below shows that the close set the
    // result.
    dlg.setResult(-1);
    // QUIT is the default button, which Return on another control activates.
    QVERIFY(Control<QPushButton>(dlg, 1)->isDefault());
    if (how == "escape") {
        QTest::keyClick(&dlg, Qt::Key_Escape);
    } else if (how == "click") {
        QTest::mouseClick(Control(dlg, 1), Qt::LeftButton);
    } else {
        // Return on the 1024 x 768 radio button goes to the default button, QUIT, rather than
        // selecting the resolution.
        Control(dlg, 1002)->setFocus();
        QTest::keyClick(Control(dlg, 1002), Qt::Key_Return);
    }
    QCOMPARE(dlg.result(), result);
    QVERIFY(!dlg.isVisible());
}

void KorvaneLauncherTest::appRunsTheDialogModallyAndReturns()
{
    // Should the dialog never appear, the test fails instead of hanging.
    QTimer::singleShot(10000, [] {
        if (QWidget *pModal = QApplication::activeModalWidget())
            pModal->close();
    });
    CKorvaneLauncherApp app;
    bool bResult = true;
    // InitInstance runs the dialog modally; the second lambda clicks QUIT on it, so the call
    // returns.
    QVERIFY(AnswerModal<CKorvaneLauncherDlg>(
        [&] { bResult = app.InitInstance(); },
        [](CKorvaneLauncherDlg *pDlg) { QTest::mouseClick(Control(*pDlg, 1), Qt::LeftButton); }));
    // The test expects InitInstance to return false once the dialog is closed.
    QCOMPARE(bResult, false);
}

QTEST_MAIN(KorvaneLauncherTest)
#include "korvanelauncherdlg_test.moc"
