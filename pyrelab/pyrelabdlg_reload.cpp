// CPyrelabDlg: "Export..." and live reload. The open effect file is watched; when another
// program changes it, the editor reads it again (asking first when the
// effect has unsaved changes) and keeps its camera and the row being edited.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "cexportdlg.h"
#include "cglview.h"
#include "pyrelabdlg.h"
#include "pyrelabtextures.h"
#include "safename.h"

namespace {

// Writers save in steps (truncate, write, rename): the file is read once it
// has been quiet this long.
constexpr int SettleMs = 150;
// A file replaced by rename is gone for a moment; looked for this many times.
constexpr int MaxRetries = 20;

QByteArray FileBytes(const QString &sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

}  // namespace

void CPyrelabDlg::WatchFile()
{
    if (m_FileSettle.interval() != SettleMs) {
        m_FileSettle.setSingleShot(true);
        m_FileSettle.setInterval(SettleMs);
        connect(&m_FileSettle, &QTimer::timeout, this, &CPyrelabDlg::CheckFileChanged);
        connect(&m_FileWatcher, &QFileSystemWatcher::fileChanged, this, &CPyrelabDlg::OnFileChanged);
    }
    const QStringList watched = m_FileWatcher.files();
    if (!watched.isEmpty())
        m_FileWatcher.removePaths(watched);
    m_FileBytes.clear();
    m_nFileRetries = 0;
    if (m_sFilePath.isEmpty())
        return;
    m_FileBytes = FileBytes(m_sFilePath);
    m_FileWatcher.addPath(m_sFilePath);
}

void CPyrelabDlg::OnFileChanged()
{
    m_nFileRetries = 0;
    m_FileSettle.start();
}

void CPyrelabDlg::CheckFileChanged()
{
    if (m_sFilePath.isEmpty())
        return;
    // A file saved by rename is a new file: the watch went with the old one.
    if (!QFileInfo::exists(m_sFilePath)) {
        if (++m_nFileRetries <= MaxRetries)
            m_FileSettle.start();
        return;
    }
    if (!m_FileWatcher.files().contains(m_sFilePath))
        m_FileWatcher.addPath(m_sFilePath);
    const QByteArray bytes = FileBytes(m_sFilePath);
    if (bytes == m_FileBytes)
        return;  // touched, or our own save
    m_FileBytes = bytes;
    const QString sName = SafeName(QDir::toNativeSeparators(m_sFilePath));
    // Typing in a value box counts as an edit too.
    CommitTypedValue();
    if (IsModified() && !AskReloadChanged(m_sFilePath)) {
        SetStatus(tr("%1 changed on disk; your unsaved changes are kept (saving replaces the file).")
                      .arg(sName));
        return;
    }
    // The row being edited keeps the keyboard; the camera stays as Load keeps it.
    QWidget *pFocus = QApplication::focusWidget();
    const QString sPath = m_sFilePath;
    if (!LoadFrom(sPath)) {
        SetStatus(tr("%1 changed on disk but could not be read again; the effect is as it was.")
                      .arg(sName));
        return;
    }
    if (pFocus && isAncestorOf(pFocus))
        pFocus->setFocus();
    SetStatus(tr("Reloaded %1: it changed on disk.").arg(sName));
}

bool CPyrelabDlg::AskReloadChanged(const QString &sPath)
{
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName),
                    tr("The effect file \"%1\" has changed on disk. Reload it and lose your unsaved "
                       "changes?")
                        .arg(SafeName(QDir::toNativeSeparators(sPath))),
                    QMessageBox::NoButton, this);
    QPushButton *pReload = box.addButton(tr("Reload"), QMessageBox::DestructiveRole);
    QPushButton *pKeep = box.addButton(tr("Keep my changes"), QMessageBox::RejectRole);
    box.setDefaultButton(pKeep);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton *>(pReload);
}

void CPyrelabDlg::OnExport()
{
    CommitTypedValue();
    QStringList textureFiles;
    for (const std::string &path : m_pTextures->EmitterTexturePaths())
        textureFiles << QString::fromStdString(path);
    CExportDlg dialog(m_pGlView->m_Effect, m_sFilePath, m_sDataFolder, textureFiles, this);
    dialog.setObjectName(QStringLiteral("export"));
    const CGlView &view = *m_pGlView;
    dialog.m_fDistance = view.Distance();
    dialog.m_fRotX = view.RotX();
    dialog.m_fRotY = view.RotY();
    dialog.m_bGrid = view.m_bShowGrid;
    dialog.m_pFloor->setChecked(view.m_bShowFloor);
    dialog.m_PreviewBackground[0] = static_cast<std::uint8_t>(m_Background.red());
    dialog.m_PreviewBackground[1] = static_cast<std::uint8_t>(m_Background.green());
    dialog.m_PreviewBackground[2] = static_cast<std::uint8_t>(m_Background.blue());
    dialog.m_AskFileName = [this](const QString &sSuggested, CExportDlg::Kind kind) {
        const bool bGif = kind == CExportDlg::Gif;
        return AskSaveFileName(tr("Export"),
                               {bGif ? tr("GIF pictures (*.gif)") : tr("PNG pictures (*.png)"),
                                tr("All files (*)")},
                               bGif ? QStringLiteral("gif") : QStringLiteral("png"), sSuggested);
    };
    if (dialog.exec() == QDialog::Accepted)
        SetStatus(dialog.Message());
    // The preview's context is made current again by its next frame.
    RedrawPreview();
}
