// CExportDlg: the editor's export, through the renderer's job.
#include "cexportdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"

#include "gifwriter.h"
#include "renderjob.h"
#include "safename.h"

namespace {

// The range is set before the value, so QSpinBox clamps the value into it; the object name lets
// the box be found by name.
QSpinBox *Spin(int nMin, int nMax, int nValue, const char *pszName)
{
    auto *pSpin = new QSpinBox;
    pSpin->setRange(nMin, nMax);
    pSpin->setValue(nValue);
    pSpin->setObjectName(QLatin1String(pszName));
    return pSpin;
}

}  // namespace

CExportDlg::CExportDlg(KvCSystemeParticule &system, const QString &sEffectPath,
                       const QString &sDataFolder, const QString &sTextureFile, QWidget *pParent)
    : CExportDlg(nullptr, &system, sEffectPath, sDataFolder, QStringList{sTextureFile}, pParent)
{
}

CExportDlg::CExportDlg(KvCEffect &effect, const QString &sEffectPath,
                       const QString &sDataFolder, const QStringList &textureFiles, QWidget *pParent)
    : CExportDlg(&effect, nullptr, sEffectPath, sDataFolder, textureFiles, pParent)
{
}

// Exactly one of pEffect and pSystem is non-null; Export and its pause and restart branch on
// m_pEffect.
CExportDlg::CExportDlg(KvCEffect *pEffect, KvCSystemeParticule *pSystem, const QString &sEffectPath,
                       const QString &sDataFolder, const QStringList &textureFiles, QWidget *pParent)
    : QDialog(pParent), m_pEffect(pEffect), m_pSystem(pSystem),
      m_sEffectPath(sEffectPath), m_sDataFolder(sDataFolder), m_TextureFiles(textureFiles)
{
    setWindowTitle(tr("Export"));
    m_pKind = new QComboBox;
    m_pKind->addItems({tr("PNG frame"), tr("Sprite sheet"), tr("Animated GIF")});
    // The limits come from the renderer's own constants, so the dialog cannot ask for more than
    // the renderer accepts.
    m_pWidth = Spin(1, Korvane::RenderMaxSide, 256, "width");
    m_pHeight = Spin(1, Korvane::RenderMaxSide, 256, "height");
    m_pTicks = Spin(1, 100000, 60, "ticks");
    m_pColumns = Spin(1, Korvane::RenderMaxSheetCells, 4, "columns");
    m_pRows = Spin(1, Korvane::RenderMaxSheetCells, 4, "rows");
    m_pEvery = Spin(1, 10000, 2, "every");
    m_pFrames = Spin(1, Korvane::RenderMaxGifFrames, 60, "frames");
    m_pFps = Spin(1, 50, 30, "fps");
    m_pBackground = new QComboBox;
    m_pBackground->addItems({tr("Preview background"), tr("Transparent")});
    m_pFloor = new QCheckBox(tr("Draw the floor"));
    m_pFloor->setChecked(true);
    m_pFixedSeed = new QCheckBox(tr("Fixed seed"));
    // The upper bound is the largest int a QSpinBox holds; Options casts the value to an unsigned
    // 32-bit seed.
    m_pSeed = Spin(0, 2147483647, 1, "seed");
    m_pProgress = new QProgressBar;
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pMessage = new QLabel;
    m_pMessage->setWordWrap(true);

    auto *pSize = new QHBoxLayout;
    pSize->addWidget(m_pWidth);
    pSize->addWidget(new QLabel(QStringLiteral("×")));
    pSize->addWidget(m_pHeight);
    auto *pSheet = new QHBoxLayout;
    pSheet->addWidget(m_pColumns);
    pSheet->addWidget(new QLabel(QStringLiteral("×")));
    pSheet->addWidget(m_pRows);
    auto *pSeed = new QHBoxLayout;
    pSeed->addWidget(m_pFixedSeed);
    pSeed->addWidget(m_pSeed);

    auto *pForm = new QFormLayout;
    pForm->addRow(tr("Export as:"), m_pKind);
    pForm->addRow(tr("Size (pixels):"), pSize);
    pForm->addRow(tr("First frame at tick:"), m_pTicks);
    pForm->addRow(tr("Sheet columns × rows:"), pSheet);
    pForm->addRow(tr("Ticks between frames:"), m_pEvery);
    pForm->addRow(tr("GIF frames:"), m_pFrames);
    pForm->addRow(tr("GIF ticks per second:"), m_pFps);
    pForm->addRow(tr("Background:"), m_pBackground);
    pForm->addRow(QString(), m_pFloor);
    pForm->addRow(tr("Random numbers:"), pSeed);

    auto *pButtons = new QDialogButtonBox;
    m_pExport = pButtons->addButton(tr("Export..."), QDialogButtonBox::AcceptRole);
    m_pCancel = pButtons->addButton(QDialogButtonBox::Cancel);
    connect(m_pExport, &QPushButton::clicked, this, &CExportDlg::OnExport);
    connect(m_pCancel, &QPushButton::clicked, this, &CExportDlg::reject);

    auto *pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pProgress);
    pLayout->addWidget(m_pMessage);
    pLayout->addWidget(pButtons);

    // UpdateControls runs on a kind change, on the seed toggle and once here to set the initial
    // enabled state.
    connect(m_pKind, &QComboBox::currentIndexChanged, this, &CExportDlg::UpdateControls);
    connect(m_pFixedSeed, &QCheckBox::toggled, this, &CExportDlg::UpdateControls);
    UpdateControls();
}

void CExportDlg::UpdateControls()
{
    // The index follows the order of the items added to m_pKind, which matches the Kind enum: 0
    // PNG, 1 sheet, 2 GIF.
    const int nKind = m_pKind->currentIndex();
    m_pColumns->setEnabled(nKind == SpriteSheet);
    m_pRows->setEnabled(nKind == SpriteSheet);
    m_pEvery->setEnabled(nKind != PngFrame);
    m_pFrames->setEnabled(nKind == Gif);
    m_pFps->setEnabled(nKind == Gif);
    m_pSeed->setEnabled(m_pFixedSeed->isChecked());
    // While an export runs, Export and the controls listed below are disabled; Cancel stays
    // enabled so reject can stop the job.
    m_pExport->setEnabled(!m_bRunning);
    for (QWidget *pControl : {static_cast<QWidget *>(m_pKind), static_cast<QWidget *>(m_pWidth),
                              static_cast<QWidget *>(m_pHeight), static_cast<QWidget *>(m_pTicks),
                              static_cast<QWidget *>(m_pBackground), static_cast<QWidget *>(m_pFloor),
                              static_cast<QWidget *>(m_pFixedSeed)})
        pControl->setEnabled(!m_bRunning);
}

Korvane::RenderOptions CExportDlg::Options(const QString &sPath) const
{
    Korvane::RenderOptions o;
    // encodeName gives the path in the local file system's 8-bit encoding, as the renderer's
    // std::string paths need.
    o.effectPath = QFile::encodeName(m_sEffectPath).toStdString();
    o.dataDir = QFile::encodeName(m_sDataFolder).toStdString();
    for (const QString &sFile : m_TextureFiles)
        o.emitterTextureFiles.push_back(QFile::encodeName(sFile).toStdString());
    o.outPath = QFile::encodeName(sPath).toStdString();
    o.width = m_pWidth->value();
    o.height = m_pHeight->value();
    o.ticks = m_pTicks->value();
    const int nKind = m_pKind->currentIndex();
    // Fields belonging to other kinds are not touched and keep RenderOptions' defaults.
    if (nKind == SpriteSheet) {
        o.sheetColumns = m_pColumns->value();
        o.sheetRows = m_pRows->value();
    }
    if (nKind != PngFrame)
        o.every = m_pEvery->value();
    if (nKind == Gif) {
        o.gifFrames = m_pFrames->value();
        o.fps = m_pFps->value();
    }
    // Index 1 is "Transparent"; the preview colour is copied either way.
    o.transparent = m_pBackground->currentIndex() == 1;
    std::copy(m_PreviewBackground, m_PreviewBackground + 3, o.background);
    o.floor = m_pFloor->isChecked();
    // Unchecked, the seed keeps its RenderOptions default.
    if (m_pFixedSeed->isChecked())
        o.seed = static_cast<std::uint32_t>(m_pSeed->value());
    // The camera and grid come from the public fields the caller fills in to match the preview.
    o.distance = m_fDistance;
    o.rotX = m_fRotX;
    o.rotY = m_fRotY;
    o.grid = m_bGrid;
    return o;
}

QString CExportDlg::Message() const { return m_pMessage->text(); }

void CExportDlg::OnExport()
{
    const int nKind = m_pKind->currentIndex();
    const QString sSuffix = nKind == Gif ? QStringLiteral(".gif") : QStringLiteral(".png");
    // For an effect at /fx/fire.kv exported as a sprite sheet, the suggestion is
    // /fx/fire-sheet.png; an unsaved effect suggests effect.png, effect-sheet.png or effect.gif in
    // the current directory.
    const QString sBase = m_sEffectPath.isEmpty() ? QStringLiteral("effect")
                                                  : QFileInfo(m_sEffectPath).completeBaseName();
    const QString sFolder =
        m_sEffectPath.isEmpty() ? QDir::currentPath() : QFileInfo(m_sEffectPath).absolutePath();
    const QString sSuggested =
        QDir(sFolder).filePath(sBase + (nKind == SpriteSheet ? QStringLiteral("-sheet") : QString()) + sSuffix);
    // Without an asker the path is empty and nothing happens.
    const QString sPath = m_AskFileName ? m_AskFileName(sSuggested, static_cast<Kind>(nKind)) : QString();
    if (sPath.isEmpty())
        return;
    // The dialog closes only on success; a failure or a cancel leaves it open, showing its
    // message.
    if (Export(sPath))
        accept();
}

bool CExportDlg::Export(const QString &sPath)
{
    // A GIF is what the name says; a PNG asked for with another name gets one.
    QString sTarget = sPath;
    // A case-insensitive match: for a GIF, "anim" becomes "anim.gif"; for a PNG or a sheet,
    // "shot.GIF" becomes "shot.png", and any other name stays as given.
    const bool bGifName = sTarget.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    if (m_pKind->currentIndex() == Gif && !bGifName)
        sTarget += QStringLiteral(".gif");
    else if (m_pKind->currentIndex() != Gif && bGifName)
        sTarget.chop(4), sTarget += QStringLiteral(".png");
    const Korvane::RenderOptions options = Options(sTarget);
    // The shown name is the native-separator path passed through SafeName; it is used only in the
    // messages.
    const QString sName = SafeName(QDir::toNativeSeparators(sTarget));
    // Each frame lasts every / fps seconds; multiplied out to stay in integers, every × 100 is set
    // against fps × GifMinDelay. With every 2 and fps 30 the left side is 200 and the right side
    // 30 × GifMinDelay; the 64-bit cast keeps the product from overflowing an int.
    if (options.IsGif() && options.every * 100 < static_cast<std::int64_t>(options.fps) * Korvane::GifMinDelay) {
        m_pMessage->setText(tr("A GIF shows at most 50 frames a second: raise the ticks between "
                               "frames or lower the ticks per second."));
        return false;
    }
    m_bRunning = true;
    // Cleared so that a Cancel pressed during an earlier export does not stop this one.
    m_bCancelled = false;
    UpdateControls();
    m_pProgress->setValue(0);
    m_pMessage->setText(tr("Exporting %1...").arg(sName));
    // The job draws in its own OpenGL context on a thread of its own, so
    // that the preview's context on this thread is never disturbed, from a
    // copy of the effect taken now. The effect itself is paused meanwhile:
    // paused, it draws no random numbers, and a seeded export gets the whole
    // sequence to itself.
    KvCEffect copy;
    // The copy is taken before the pause, so the job starts from the effect exactly as the preview
    // had it; a lone system goes into the first system of an otherwise default effect.
    if (m_pEffect)
        copy = *m_pEffect;
    else
        copy.GetSystem(0) = *m_pSystem;
    // Read from the copy's first system before pausing, so an effect that was already paused stays
    // paused afterwards.
    const bool bWasPaused = copy.GetSystem(0).IsPaused();
    if (m_pEffect)
        m_pEffect->Pause();
    else
        m_pSystem->Pause();
    // The worker writes these and the loop below reads them; nTotal starts at 1 so that no
    // division by zero occurs before the first report.
    std::atomic<std::int64_t> nDone{0};
    std::atomic<std::int64_t> nTotal{1};
    std::atomic<bool> bFinished{false};
    std::ostringstream out;
    std::ostringstream err;
    int nCode = Korvane::RenderExitFailure;
    // The lambda captures locals by reference; that holds only because the thread is joined before
    // they go out of scope.
    std::thread worker([&] {
        nCode = Korvane::RunRender(
            options, out, err,
            [&](std::int64_t nNow, std::int64_t nAll) {
                nDone = nNow;
                nTotal = nAll;
                // Returning false once Cancel is pressed is how the job learns to stop; it then
                // ends with RenderExitCancelled.
                return !m_bCancelled.load();
            },
            &copy);
        bFinished = true;
    });
    while (!bFinished) {
        // Events are processed so the progress bar repaints and Cancel reaches reject; 30 frames
        // done of 120 show 25.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const std::int64_t nAll = std::max<std::int64_t>(1, nTotal);
        m_pProgress->setValue(static_cast<int>(nDone * 100 / nAll));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Joining after bFinished also makes nCode and the streams written by the worker visible here.
    worker.join();
    if (!bWasPaused && m_pEffect)
        m_pEffect->Start();
    else if (!bWasPaused)
        m_pSystem->Start();
    m_bRunning = false;
    UpdateControls();
    if (nCode == Korvane::RenderExitCancelled) {
        m_pProgress->setValue(0);
        m_pMessage->setText(tr("Export cancelled; nothing was written."));
        return false;
    }
    if (nCode != Korvane::RenderExitOk) {
        QString sWhy = QString::fromStdString(err.str()).trimmed();
        // The renderer's program-name prefix is removed from its error text before it is shown.
        sWhy.remove(QStringLiteral("pyrelab-render: "));
        m_pMessage->setText(tr("The export failed: %1").arg(sWhy));
        return false;
    }
    m_pProgress->setValue(100);
    m_pMessage->setText(tr("Exported %1.").arg(sName));
    return true;
}

void CExportDlg::reject()
{
    // During an export Cancel stops it; otherwise it closes the dialog.
    if (m_bRunning) {
        // The worker's progress callback reads this flag; the export loop, not this call, ends the
        // run, and the dialog stays open.
        m_bCancelled = true;
        return;
    }
    QDialog::reject();
}
