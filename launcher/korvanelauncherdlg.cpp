// CKorvaneLauncherDlg: layout, "start.cfg" writing and program starting of
// the launcher's dialog.

#include "korvanelauncherdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <iterator>

#include "dialogunits.h"
#include "kvversion.h"
#include "tools/kvsafetext.h"
#include "tools/kvsavefile.h"

namespace {

const char *const MessageTitle = "KorvaneLauncher";

// A path as the launcher's messages show it: control characters escaped.
QString ShownPath(const QString &sPath)
{
    return QString::fromStdString(
        Korvane::SafeText(QFile::encodeName(QDir::toNativeSeparators(sPath)).toStdString()));
}

// Where the dialog opens and how big its client area is, in dialog units.
const QPoint DialogOrigin(100, 100);
const QSize DialogSize(237, 142);

// One resolution choice: its radio button and the line "start.cfg" gets.
struct ResolutionLine {
    int nId;
    const char *pszLine;
};

const ResolutionLine ResolutionLines[] = {
    {CKorvaneLauncherDlg::IDC_RES_800, "<Resolution><X>800<#X><Y>600<#Y><#Resolution>"},
    {CKorvaneLauncherDlg::IDC_RES_1024, "<Resolution><X>1024<#X><Y>768<#Y><#Resolution>"},
    {CKorvaneLauncherDlg::IDC_RES_1600, "<Resolution><X>1600<#X><Y>1200<#Y><#Resolution>"},
};

} // namespace

CKorvaneLauncherDlg::CKorvaneLauncherDlg(QWidget *pParent)
    : QDialog(pParent, Qt::Window | Qt::FramelessWindowHint),
      m_hIcon(QStringLiteral(":/launcher/icon.png"))
{
    setWindowTitle(QStringLiteral("KorvaneLauncher"));

    // Creation order is the tab order and the stacking order: each group box
    // comes before the controls drawn over it.
    m_pBanner = new QLabel(this);
    const QPixmap banner(QStringLiteral(":/launcher/banner.bmp"));
    m_pBanner->setObjectName(QStringLiteral("banner"));
    m_pBanner->setPixmap(banner);
    // The picture keeps the bitmap's own size; where the font makes its
    // rectangle larger than the bitmap, it sits in the rectangle's middle.
    const QRect bannerRect = MapDialogRect(QRect(7, 7, 223, 57));
    const QPoint bannerSlack(qMax(0, bannerRect.width() - banner.width()) / 2,
                             qMax(0, bannerRect.height() - banner.height()) / 2);
    m_pBanner->setGeometry(QRect(bannerRect.topLeft() + bannerSlack, banner.size()));
    // The launcher has no About box; its banner tells version and licence.
    m_pBanner->setToolTip(QStringLiteral("KorvaneLauncher %1\n%2, %3")
                              .arg(QLatin1String(Korvane::KvVersion),
                                   QLatin1String(Korvane::KvCopyright),
                                   QLatin1String(Korvane::KvLicence)));

    m_pResolutionGroup = PlaceControl(*this, new QGroupBox(QStringLiteral("Resolution :"), this), 0,
                                      QRect(7, 64, 139, 53));
    m_pResolutionGroup->setObjectName(QStringLiteral("resolutionGroup"));
    m_btn800 = PlaceControl(*this, new QRadioButton(QStringLiteral("800 * 600"), this), IDC_RES_800,
                            QRect(15, 75, 48, 10));
    m_btn1024 = PlaceControl(*this, new QRadioButton(QStringLiteral("1024 * 768"), this),
                             IDC_RES_1024, QRect(15, 89, 52, 10));
    m_btn1600 = PlaceControl(*this, new QRadioButton(QStringLiteral("1600 * 1200"), this),
                             IDC_RES_1600, QRect(15, 103, 56, 10));
    m_pResolutionButtons = new QButtonGroup(this);
    m_pResolutionButtons->addButton(m_btn800, IDC_RES_800);
    m_pResolutionButtons->addButton(m_btn1024, IDC_RES_1024);
    m_pResolutionButtons->addButton(m_btn1600, IDC_RES_1600);
    // The screen's own size, in the room between FullScreen and Apply.
    m_btnScreen = PlaceControl(*this, new QRadioButton(this), IDC_RES_SCREEN, QRect(81, 87, 60, 9));
    m_btnScreen->setToolTip(tr("This screen's own resolution"));
    m_pResolutionButtons->addButton(m_btnScreen, IDC_RES_SCREEN);

    m_pFullScreenCheck = PlaceControl(*this, new QCheckBox(QStringLiteral("FullScreen"), this),
                                      IDC_FULLSCREEN, QRect(81, 77, 49, 10));
    m_pApply = PlaceControl(*this, new QPushButton(QStringLiteral("Apply"), this), IDC_APPLY,
                            QRect(81, 96, 60, 14));
    m_pQuit = PlaceControl(*this, new QPushButton(QStringLiteral("QUIT"), this), IDOK_QUIT,
                           QRect(7, 118, 139, 16));
    m_pQuit->setDefault(true);

    m_pToolGroup = PlaceControl(*this, new QGroupBox(QStringLiteral("Tool and SDK"), this), 0,
                                QRect(149, 64, 81, 71));
    m_pToolGroup->setObjectName(QStringLiteral("toolGroup"));
    m_pStartEditor = PlaceControl(*this, new QPushButton(QStringLiteral("Particul Engine"), this),
                                  IDC_START_EDITOR, QRect(159, 76, 59, 14));
    m_pStartInterface = PlaceControl(*this, new QPushButton(QStringLiteral("Interface"), this),
                                     IDC_START_INTERFACE, QRect(159, 94, 59, 14));
    m_pStartConverter = PlaceControl(*this, new QPushButton(QStringLiteral("Terrafold "), this),
                                     IDC_START_CONVERTER, QRect(159, 113, 59, 14));
    // The two outside tools are not delivered with the toolset.
    m_pStartInterface->setEnabled(false);
    m_pStartConverter->setEnabled(false);

    connect(m_pApply, &QPushButton::clicked, this, &CKorvaneLauncherDlg::OnApply);
    connect(m_pQuit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pStartEditor, &QPushButton::clicked, this, &CKorvaneLauncherDlg::OnStartEditor);
    connect(m_pStartInterface, &QPushButton::clicked, this,
            &CKorvaneLauncherDlg::OnStartInterfaceTool);
    connect(m_pStartConverter, &QPushButton::clicked, this, &CKorvaneLauncherDlg::OnStartConverter);

    setFixedSize(MapDialogRect(QRect(QPoint(0, 0), DialogSize)).size());
    const QScreen *pScreen = screen();
    const QPoint origin = pScreen ? pScreen->availableGeometry().topLeft() : QPoint(0, 0);
    move(origin + MapDialogRect(QRect(DialogOrigin, QSize(0, 0))).topLeft());

    m_sProgramFolder = QCoreApplication::applicationDirPath();
    // In physical pixels, as the engine's full-screen mode counts them.
    SetScreenResolution(pScreen ? pScreen->geometry().size() * pScreen->devicePixelRatio() : QSize());
    OnInitDialog();
}

void CKorvaneLauncherDlg::SetScreenResolution(const QSize &size)
{
    m_ScreenSize = size;
    static const QSize fixed[] = {QSize(800, 600), QSize(1024, 768), QSize(1600, 1200)};
    const bool bOffered = size.isValid() && !size.isEmpty() && std::find(std::begin(fixed), std::end(fixed), size) == std::end(fixed);
    m_btnScreen->setText(bOffered ? QStringLiteral("%1 * %2").arg(size.width()).arg(size.height()) : QString());
    m_btnScreen->setVisible(bOffered);
    if (!bOffered && m_btnScreen->isChecked())
        m_btn800->setChecked(true);
}

QRect CKorvaneLauncherDlg::MapDialogRect(const QRect &rDialogUnits) const
{
    return MapDialogUnits(font(), rDialogUnits);
}

void CKorvaneLauncherDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    m_pFullScreenCheck->setChecked(m_bFullScreen);
    m_btn800->setChecked(true);
}

QString CKorvaneLauncherDlg::ConfigText() const
{
    QString sText;
    for (const ResolutionLine &line : ResolutionLines) {
        if (m_pResolutionButtons->button(line.nId)->isChecked())
            sText += QLatin1String(line.pszLine) + QLatin1Char('\n');
    }
    if (m_btnScreen->isChecked()) {
        sText += QStringLiteral("<Resolution><X>%1<#X><Y>%2<#Y><#Resolution>\n")
                     .arg(m_ScreenSize.width())
                     .arg(m_ScreenSize.height());
    }
    sText += m_bFullScreen ? QStringLiteral("<FullScreen>1<#FullScreen>\n")
                           : QStringLiteral("<FullScreen>0<#FullScreen>\n");
    return sText;
}

void CKorvaneLauncherDlg::OnApply()
{
    m_bFullScreen = m_pFullScreenCheck->isChecked();

    const QString sFolder = m_sConfigFolder.isEmpty() ? QDir::currentPath() : m_sConfigFolder;
    const QString sPath = QDir(sFolder).absoluteFilePath(QLatin1String(ConfigFileName));
    const QByteArray text = ConfigText().toLatin1();

    // The new settings go to a temporary file that replaces "start.cfg" only
    // once complete, so a full disk or a crash never leaves the engine a
    // half-written file: the engine's own save, which also removes what a
    // launcher killed while saving left behind. Launchers before it saved
    // through a visible "start.cfg.XXXXXX"; those leftovers go too.
    const std::string folder = QFile::encodeName(sFolder).toStdString();
    Korvane::RemoveStaleTemporaries(folder, std::string(ConfigFileName) + ".");
    std::string error;
    if (!Korvane::SaveFileReplacing(QFile::encodeName(sPath).toStdString(),
                                    std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                    &error)) {
        // Unsaved settings must not pass unnoticed: the engine would start
        // with the old ones. The reason names the file.
        ShowMessage(QLatin1String(MessageTitle),
                    tr("The settings could not be saved:\n%1").arg(QString::fromStdString(error)));
    }
}

QString CKorvaneLauncherDlg::FindProgram(const QString &sName) const
{
    if (!m_sProgramFolder.isEmpty()) {
        const QDir own(m_sProgramFolder);
        QStringList candidates{own.filePath(sName)};
        // In a build tree each program has a folder of its own beside the
        // launcher's: build/launcher/korvane-launcher, build/pyrelab/pyrelab.
        if (QFileInfo(m_sProgramFolder).fileName() == QLatin1String("launcher"))
            candidates << QDir::cleanPath(own.filePath(QStringLiteral("../%1/%1").arg(sName)));
        for (const QString &sCandidate : candidates) {
            const QFileInfo program(sCandidate);
            if (program.isFile() && program.isExecutable())
                return program.absoluteFilePath();
        }
    }
    const QString sFound = QStandardPaths::findExecutable(sName);
    // A relative PATH entry gives a relative result; the started program
    // must not depend on a second search.
    return sFound.isEmpty() ? QString() : QFileInfo(sFound).absoluteFilePath();
}

Korvane::KvDataFolder CKorvaneLauncherDlg::FindDataFolder() const
{
    Korvane::KvDataSearch search = Korvane::KvDataSearchForThisProgram();
    if (!m_sProgramFolder.isEmpty())
        search.programFolder = QFile::encodeName(m_sProgramFolder).toStdString();
    return Korvane::FindDataFolder(search);
}

void CKorvaneLauncherDlg::StartProgram(const QString &sName)
{
    const QString sPath = FindProgram(sName);
    if (sPath.isEmpty()) {
        ShowMessage(QLatin1String(MessageTitle),
                    tr("Cannot start %1: it was found neither beside the launcher nor on the "
                       "search path.")
                        .arg(sName));
        return;
    }
    // Started directly, without a shell and without arguments, in the
    // launcher's working directory. The process object goes away at once: no
    // handle is kept.
    QProcess process;
    process.setProgram(sPath);
    process.setArguments({});
    // The data folder the launcher finds is handed on as an absolute path,
    // so the program finds the same one whatever folder it looks from. When
    // none is found (or KORVANE_DATA names none), the environment passes on
    // as it is and the program says what it misses itself.
    const Korvane::KvDataFolder data = FindDataFolder();
    if (data.Found()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(Korvane::KvDataEnvironment),
                           QFileInfo(QFile::decodeName(QByteArray::fromStdString(data.folder)))
                               .absoluteFilePath());
        process.setProcessEnvironment(environment);
    }
    // The launcher ignores SIGXFSZ for its own saves; a started program gets
    // the signal's usual action, as from a shell (an ignored signal would
    // pass on to it).
    const auto launcherAction = std::signal(SIGXFSZ, SIG_DFL);
    const bool bStarted = process.startDetached();
    std::signal(SIGXFSZ, launcherAction);
    if (!bStarted) {
        ShowMessage(QLatin1String(MessageTitle),
                    tr("Cannot start %1 (%2):\n%3")
                        .arg(sName, ShownPath(sPath), process.errorString()));
    }
}

void CKorvaneLauncherDlg::OnStartEditor()
{
    StartProgram(QLatin1String(EditorProgram));
}

void CKorvaneLauncherDlg::OnStartInterfaceTool()
{
    StartProgram(QLatin1String(InterfaceToolProgram));
}

void CKorvaneLauncherDlg::OnStartConverter()
{
    StartProgram(QLatin1String(ConverterProgram));
}

void CKorvaneLauncherDlg::ShowMessage(const QString &sTitle, const QString &sText)
{
    QMessageBox::warning(this, sTitle, sText);
}
