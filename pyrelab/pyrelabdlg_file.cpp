// CPyrelabDlg's files and closing: load and save .part files, the file
// dialogs, the recent effects and the folder last used (remembered between
// runs), the effect named on the command line, and the unsaved-changes
// question before a load and on Quit, Escape and the close box.
#include "pyrelabdlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include <string>

#include "cglview.h"
#include "object/kvparticulefile.h"
#include "pyrelabeffectfile.h"
#include "pyrelabemitters.h"
#include "pyrelabsettings.h"
#include "pyrelabtextures.h"
#include "safename.h"

namespace {

const QStringList EffectFilters = {QStringLiteral("Particle systems (*.part)"),
                                   QStringLiteral("All Files (*)")};

} // namespace

QString CPyrelabDlg::DefaultEffectFolder() const
{
    if (!m_sFilePath.isEmpty())
        return QFileInfo(m_sFilePath).absolutePath();
    const QString sLast = QSettings().value(QLatin1String(PyrelabSettings::LastFolder)).toString();
    if (!sLast.isEmpty() && QFileInfo(sLast).isDir())
        return sLast;
    if (!m_sDataFolder.isEmpty()) {
        const QDir samples(m_sDataFolder + QStringLiteral("/ParticuleSystem"));
        if (samples.exists())
            return samples.absolutePath();
    }
    return QDir::currentPath();
}

QString CPyrelabDlg::SaveFolder() const
{
    // Only a folder the user can write to, and never the shipped samples'
    // (root may write there, but an effect saved over a sample is lost at
    // the next update): the open effect's, the one last used, then the
    // user's own documents.
    const auto usable = [this](const QString &sFolder) {
        if (sFolder.isEmpty())
            return false;
        const QFileInfo info(sFolder);
        if (!info.isDir() || !info.isWritable())
            return false;
        if (m_sDataFolder.isEmpty())
            return true;
        const QString sClean = QDir::cleanPath(info.absoluteFilePath());
        return sClean != m_sDataFolder && !sClean.startsWith(m_sDataFolder + QLatin1Char('/'));
    };
    QStringList candidates;
    if (!m_sFilePath.isEmpty())
        candidates << QFileInfo(m_sFilePath).absolutePath();
    candidates << QSettings().value(QLatin1String(PyrelabSettings::LastFolder)).toString()
               << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
               << QDir::homePath();
    for (const QString &sFolder : candidates) {
        if (usable(sFolder))
            return QDir::cleanPath(QFileInfo(sFolder).absoluteFilePath());
    }
    return QDir::homePath();
}

void CPyrelabDlg::OnSave()
{
    CommitTypedValue();
    SaveWithDialog();
}

void CPyrelabDlg::OnSaveAs()
{
    CommitTypedValue();
    SaveWithDialog();
}

void CPyrelabDlg::OnSaveCurrent()
{
    CommitTypedValue();
    if (m_sFilePath.isEmpty())
        SaveWithDialog();
    else
        SaveTo(m_sFilePath);
}

bool CPyrelabDlg::SaveWithDialog()
{
    const QString sName = m_sFilePath.isEmpty() ? QStringLiteral("effect.part")
                                                 : QFileInfo(m_sFilePath).fileName();
    const QString sSuggested = QDir(SaveFolder()).filePath(sName);
    const QString sPath = AskSaveFileName(tr("Save effect"), EffectFilters, QStringLiteral("part"), sSuggested);
    // A cancelled or failed save keeps the work where it is.
    return !sPath.isEmpty() && SaveTo(sPath);
}

bool CPyrelabDlg::SaveTo(const QString &sPath)
{
    std::string error;
    if (!WriteParticuleEffect(m_pGlView->m_Effect, QFile::encodeName(sPath).toStdString(), &error)) {
        // The reason names the file too ("cannot save to NAME: ..."): the
        // message names it once, in its first line.
        const QString sShown = SafeName(QDir::toNativeSeparators(sPath));
        QString sReason = QString::fromStdString(error);
        const QString sNamed = sShown + QStringLiteral(": ");
        const qsizetype nAt = sReason.indexOf(sNamed);
        if (nAt >= 0 && nAt + sNamed.size() < sReason.size()) {
            sReason = sReason.mid(nAt + sNamed.size());
            sReason[0] = sReason[0].toUpper();
        }
        ShowMessage(QLatin1String(ProgramName),
                    tr("The effect could not be saved to \"%1\":\n%2").arg(sShown, sReason),
                    QMessageBox::Warning);
        return false;
    }
    m_sFilePath = QDir::cleanPath(QFileInfo(sPath).absoluteFilePath());
    WatchFile();
    AddRecentFile(m_sFilePath);
    m_pEmitters->OfferTextureCopies(m_sFilePath);
    m_SavedState = CurrentState();
    UpdateCommands();
    return true;
}

void CPyrelabDlg::OnLoad()
{
    CommitTypedValue();
    // Asked first, as a document program asks: nothing is chosen in vain.
    if (!ConfirmDiscard(SaveReason::Load))
        return;
    const QString sPath = AskOpenFileName(tr("Load effect"), EffectFilters, DefaultEffectFolder());
    if (sPath.isEmpty())
        return;
    LoadFrom(sPath);
}

bool CPyrelabDlg::LoadFrom(const QString &sPath)
{
    const EditState before = CurrentState();
    QString sError;
    KvCEffect read;
    std::vector<KvEffectEmitterValues> values;
    if (!ReadEffectFile(sPath, read, &sError, &values)) {
        ShowMessage(QLatin1String(ProgramName),
                    tr("The effect \"%1\" could not be loaded:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sPath)), sError),
                    QMessageBox::Warning);
        return false;
    }
    // Every emitter, shown; where a file names no texture the emitter keeps
    // the name it has (as one emitter always did).
    const KvCEffect &effect = m_pGlView->m_Effect;
    std::vector<KvEffectEmitter> emitters = read.GetEmitters();
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        if (!values[i].Values.HasTexture && emitters.size() == effect.GetEmitterCount())
            emitters[i].System.SetTextureName(effect.GetSystem(i).GetTextureName());
    }
    const std::size_t nSelected = emitters.size() == effect.GetEmitterCount() ? m_pGlView->SelectedEmitter() : 0;
    m_pEmitters->PutEmitters(std::move(emitters), nSelected);
    // The preview shows each file texture where the picture can be found;
    // otherwise the name is kept and the picture stays. The camera stays
    // too, as the grid does: it is the user's way of looking, not the
    // effect's ("Reset view" brings the start camera back).
    QStringList textures;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i)
        textures << m_pTextures->FindTextureFor(QString::fromStdString(effect.GetSystem(i).GetTextureName()), sPath);
    QString sTextureError, sTexture;
    m_pEmitters->UploadEmitterTextures(textures, &sTextureError, &sTexture);
    m_pTextures->ShowTextureThumbnail();
    ShowSystemValues();
    m_pEmitters->FillEmitterList();
    m_sFilePath = QDir::cleanPath(QFileInfo(sPath).absoluteFilePath());
    WatchFile();
    AddRecentFile(m_sFilePath);
    Commit(before);
    m_SavedState = CurrentState();
    UpdateCommands();
    // Said as "Change" says it: the effect is in, its picture is not.
    if (!sTextureError.isEmpty())
        ShowMessage(QLatin1String(ProgramName),
                    tr("The texture \"%1\" could not be read:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sTexture)), sTextureError),
                    QMessageBox::Warning);
    return true;
}

void CPyrelabDlg::OpenAtStart(const QString &sPath)
{
    // As Load: a file that cannot be read says so and changes nothing, so
    // the editor goes on with its start values.
    LoadFrom(sPath);
}

QStringList CPyrelabDlg::RecentFiles() const
{
    QStringList files = QSettings().value(QLatin1String(PyrelabSettings::RecentFiles)).toStringList();
    files.removeAll(QString());
    return files.mid(0, MaxRecentFiles);
}

void CPyrelabDlg::AddRecentFile(const QString &sPath)
{
    QStringList files = RecentFiles();
    files.removeAll(sPath);
    files.prepend(sPath);
    QSettings settings;
    settings.setValue(QLatin1String(PyrelabSettings::RecentFiles), files.mid(0, MaxRecentFiles));
    settings.setValue(QLatin1String(PyrelabSettings::LastFolder), QFileInfo(sPath).absolutePath());
    FillRecentMenu();
}

void CPyrelabDlg::RemoveRecentFile(const QString &sPath)
{
    QStringList files = RecentFiles();
    files.removeAll(sPath);
    QSettings().setValue(QLatin1String(PyrelabSettings::RecentFiles), files);
    FillRecentMenu();
}

void CPyrelabDlg::FillRecentMenu()
{
    if (m_pRecentMenu == nullptr)
        return;
    m_pRecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString &sPath = files[i];
        // "&1 fire.part  (/home/me/effects)": a name's own "&" is no shortcut.
        QString sName = SafeName(QFileInfo(sPath).fileName());
        QString sFolder = SafeName(QDir::toNativeSeparators(QFileInfo(sPath).absolutePath()));
        sName.replace(QLatin1Char('&'), QLatin1String("&&"));
        sFolder.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *pAction =
            m_pRecentMenu->addAction(QStringLiteral("&%1 %2  (%3)").arg(i + 1).arg(sName, sFolder));
        pAction->setData(sPath);
        connect(pAction, &QAction::triggered, this, [this, sPath] { OpenRecent(sPath); });
    }
    if (files.isEmpty()) {
        m_pRecentMenu->addAction(tr("(none yet)"))->setEnabled(false);
        return;
    }
    m_pRecentMenu->addSeparator();
    connect(m_pRecentMenu->addAction(tr("&Clear the list")), &QAction::triggered, this, [this] {
        QSettings().remove(QLatin1String(PyrelabSettings::RecentFiles));
        FillRecentMenu();
    });
}

void CPyrelabDlg::OpenRecent(const QString &sPath)
{
    CommitTypedValue();
    if (!ConfirmDiscard(SaveReason::Load))
        return;
    if (!LoadFrom(sPath) && !QFileInfo::exists(sPath))
        RemoveRecentFile(sPath);  // gone: not offered again
}

bool CPyrelabDlg::ConfirmDiscard(SaveReason reason)
{
    if (!IsModified())
        return true;
    switch (AskSaveChanges(reason)) {
    case SaveChoice::Save:
        // As Ctrl+S: the open file, else a name asked for. A cancelled or
        // failed save keeps the editor as it is, with the work.
        if (!m_sFilePath.isEmpty())
            return SaveTo(m_sFilePath);
        return SaveWithDialog();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void CPyrelabDlg::accept()
{
    CommitTypedValue();
    if (ConfirmDiscard(SaveReason::Close))
        QDialog::accept();
}

void CPyrelabDlg::reject()
{
    CommitTypedValue();
    if (ConfirmDiscard(SaveReason::Close))
        QDialog::reject();
}

void CPyrelabDlg::done(int nResult)
{
    // The window's place and size for the next run.
    QSettings().setValue(QLatin1String(PyrelabSettings::Geometry), saveGeometry());
    QDialog::done(nResult);
}

QString CPyrelabDlg::AskOpenFileName(const QString &sCaption, const QStringList &filters,
                                     const QString &sFolder)
{
    QFileDialog dialog(this, sCaption, sFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString CPyrelabDlg::AskSaveFileName(const QString &sCaption, const QStringList &filters,
                                     const QString &sDefaultSuffix, const QString &sSuggested)
{
    QFileDialog dialog(this, sCaption, QFileInfo(sSuggested).absolutePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A name typed without extension gets .part; an existing file is only
    // replaced after the user has said yes.
    dialog.setDefaultSuffix(sDefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(QFileInfo(sSuggested).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

CPyrelabDlg::SaveChoice CPyrelabDlg::AskSaveChanges(SaveReason reason)
{
    const QString sText = reason == SaveReason::Load
                              ? tr("The effect has unsaved changes. Save them before loading another?")
                              : tr("The effect has unsaved changes. Save them before quitting?");
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName), sText,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

CPyrelabDlg::CopyChoice CPyrelabDlg::AskCopyTexture(const QString &sTexture, const QString &sFolder)
{
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName),
                    tr("The texture %1 is not in the texture folder beside the effect (%2), where "
                       "the effect looks for it when it is opened again.\n\nCopy it there?")
                        .arg(SafeName(QDir::toNativeSeparators(sTexture)),
                             SafeName(QDir::toNativeSeparators(sFolder))),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? CopyChoice::Copy : CopyChoice::DontCopy;
}

bool CPyrelabDlg::AskReplaceTexture(const QString &sExisting)
{
    QMessageBox box(QMessageBox::Warning, QLatin1String(ProgramName),
                    tr("%1 already exists and is a different picture.\n\nReplace it?")
                        .arg(SafeName(QDir::toNativeSeparators(sExisting))),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
