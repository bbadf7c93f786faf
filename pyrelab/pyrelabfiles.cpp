// CPyrelabFiles: load and save, the file dialogs' folders, the recent
// effects and the folder last used, the unsaved-changes question before a
// load, and reading the open file again when another program changed it.
#include "pyrelabfiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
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
#include "pyrelabfilewatch.h"
#include "pyrelabsettings.h"
#include "pyrelabtextures.h"
#include "safename.h"

namespace {

const QStringList EffectFilters = {QStringLiteral("Particle systems (*.part)"),
                                   QStringLiteral("All Files (*)")};

} // namespace

CPyrelabFiles::CPyrelabFiles(CPyrelabHost &host, CPyrelabQuestions &questions, CPyrelabEmitters &emitters,
                             CPyrelabTextures &textures, QObject *pParent)
    : QObject(pParent), m_Host(host), m_Questions(questions), m_Emitters(emitters), m_Textures(textures),
      m_pWatch(std::make_unique<CPyrelabFileWatch>())
{
    connect(m_pWatch.get(), &CPyrelabFileWatch::Changed, this, &CPyrelabFiles::OnChangedOnDisk);
}

CPyrelabFiles::~CPyrelabFiles() = default;

bool CPyrelabFiles::IsModified() const
{
    return !m_Host.CurrentState().SameFile(m_SavedState);
}

void CPyrelabFiles::MarkSaved()
{
    m_SavedState = m_Host.CurrentState();
}

QString CPyrelabFiles::DefaultEffectFolder() const
{
    if (!m_sFilePath.isEmpty())
        return QFileInfo(m_sFilePath).absolutePath();
    const QString sLast = QSettings().value(QLatin1String(PyrelabSettings::LastFolder)).toString();
    if (!sLast.isEmpty() && QFileInfo(sLast).isDir())
        return sLast;
    if (const QString sDataFolder = m_Host.DataFolder(); !sDataFolder.isEmpty()) {
        const QDir samples(sDataFolder + QStringLiteral("/ParticuleSystem"));
        if (samples.exists())
            return samples.absolutePath();
    }
    return QDir::currentPath();
}

QString CPyrelabFiles::SaveFolder() const
{
    // Only a folder the user can write to, and never the shipped samples'
    // (root may write there, but an effect saved over a sample is lost at
    // the next update): the open effect's, the one last used, then the
    // user's own documents.
    const QString sDataFolder = m_Host.DataFolder();
    const auto usable = [&sDataFolder](const QString &sFolder) {
        if (sFolder.isEmpty())
            return false;
        const QFileInfo info(sFolder);
        if (!info.isDir() || !info.isWritable())
            return false;
        if (sDataFolder.isEmpty())
            return true;
        const QString sClean = QDir::cleanPath(info.absoluteFilePath());
        return sClean != sDataFolder && !sClean.startsWith(sDataFolder + QLatin1Char('/'));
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

void CPyrelabFiles::SaveAs()
{
    m_Host.CommitTypedValue();
    SaveWithDialog();
}

void CPyrelabFiles::SaveCurrent()
{
    m_Host.CommitTypedValue();
    if (m_sFilePath.isEmpty())
        SaveWithDialog();
    else
        SaveTo(m_sFilePath);
}

bool CPyrelabFiles::SaveWithDialog()
{
    const QString sName = m_sFilePath.isEmpty() ? QStringLiteral("effect.part")
                                                 : QFileInfo(m_sFilePath).fileName();
    const QString sSuggested = QDir(SaveFolder()).filePath(sName);
    const QString sPath = m_Questions.AskSaveFileName(tr("Save effect"), EffectFilters, QStringLiteral("part"), sSuggested);
    // A cancelled or failed save keeps the work where it is.
    return !sPath.isEmpty() && SaveTo(sPath);
}

bool CPyrelabFiles::SaveTo(const QString &sPath)
{
    std::string error;
    if (!WriteParticuleEffect(m_Host.GlView().m_Effect, QFile::encodeName(sPath).toStdString(), &error)) {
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
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                    tr("The effect could not be saved to \"%1\":\n%2").arg(sShown, sReason),
                    QMessageBox::Warning);
        return false;
    }
    m_sFilePath = QDir::cleanPath(QFileInfo(sPath).absoluteFilePath());
    m_pWatch->Watch(m_sFilePath);
    AddRecentFile(m_sFilePath);
    m_Emitters.OfferTextureCopies(m_sFilePath);
    MarkSaved();
    emit FileStateChanged();
    return true;
}

void CPyrelabFiles::Load()
{
    m_Host.CommitTypedValue();
    // Asked first, as a document program asks: nothing is chosen in vain.
    if (!ConfirmDiscard(CPyrelabQuestions::SaveReason::Load))
        return;
    const QString sPath = m_Questions.AskOpenFileName(tr("Load effect"), EffectFilters, DefaultEffectFolder());
    if (sPath.isEmpty())
        return;
    LoadFrom(sPath);
}

bool CPyrelabFiles::LoadFrom(const QString &sPath)
{
    const EditState before = m_Host.CurrentState();
    QString sError;
    KvCEffect read;
    std::vector<KvEffectEmitterValues> values;
    if (!ReadEffectFile(sPath, read, &sError, &values)) {
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                    tr("The effect \"%1\" could not be loaded:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sPath)), sError),
                    QMessageBox::Warning);
        return false;
    }
    // Every emitter, shown; where a file names no texture the emitter keeps
    // the name it has (as one emitter always did).
    CGlView &view = m_Host.GlView();
    const KvCEffect &effect = view.m_Effect;
    std::vector<KvEffectEmitter> emitters = read.GetEmitters();
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        if (!values[i].Values.HasTexture && emitters.size() == effect.GetEmitterCount())
            emitters[i].System.SetTextureName(effect.GetSystem(i).GetTextureName());
    }
    const std::size_t nSelected = emitters.size() == effect.GetEmitterCount() ? view.SelectedEmitter() : 0;
    m_Emitters.PutEmitters(std::move(emitters), nSelected);
    // The preview shows each file texture where the picture can be found;
    // otherwise the name is kept and the picture stays. The camera stays
    // too, as the grid does: it is the user's way of looking, not the
    // effect's ("Reset view" brings the start camera back).
    QStringList textures;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i)
        textures << m_Textures.FindTextureFor(QString::fromStdString(effect.GetSystem(i).GetTextureName()), sPath);
    QString sTextureError, sTexture;
    m_Emitters.UploadEmitterTextures(textures, &sTextureError, &sTexture);
    m_Textures.ShowTextureThumbnail();
    m_Host.ShowSystemValues();
    m_Emitters.FillEmitterList();
    m_sFilePath = QDir::cleanPath(QFileInfo(sPath).absoluteFilePath());
    m_pWatch->Watch(m_sFilePath);
    AddRecentFile(m_sFilePath);
    m_Host.Commit(before);
    MarkSaved();
    emit FileStateChanged();
    // Said as "Change" says it: the effect is in, its picture is not.
    if (!sTextureError.isEmpty())
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                    tr("The texture \"%1\" could not be read:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sTexture)), sTextureError),
                    QMessageBox::Warning);
    return true;
}

QStringList CPyrelabFiles::RecentFiles() const
{
    QStringList files = QSettings().value(QLatin1String(PyrelabSettings::RecentFiles)).toStringList();
    files.removeAll(QString());
    return files.mid(0, MaxRecentFiles);
}

void CPyrelabFiles::AddRecentFile(const QString &sPath)
{
    QStringList files = RecentFiles();
    files.removeAll(sPath);
    files.prepend(sPath);
    QSettings settings;
    settings.setValue(QLatin1String(PyrelabSettings::RecentFiles), files.mid(0, MaxRecentFiles));
    settings.setValue(QLatin1String(PyrelabSettings::LastFolder), QFileInfo(sPath).absolutePath());
    FillRecentMenu();
}

void CPyrelabFiles::RemoveRecentFile(const QString &sPath)
{
    QStringList files = RecentFiles();
    files.removeAll(sPath);
    QSettings().setValue(QLatin1String(PyrelabSettings::RecentFiles), files);
    FillRecentMenu();
}

void CPyrelabFiles::FillRecentMenu()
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

void CPyrelabFiles::OpenRecent(const QString &sPath)
{
    m_Host.CommitTypedValue();
    if (!ConfirmDiscard(CPyrelabQuestions::SaveReason::Load))
        return;
    if (!LoadFrom(sPath) && !QFileInfo::exists(sPath))
        RemoveRecentFile(sPath);  // gone: not offered again
}

bool CPyrelabFiles::ConfirmDiscard(CPyrelabQuestions::SaveReason reason)
{
    if (!IsModified())
        return true;
    switch (m_Questions.AskSaveChanges(reason)) {
    case CPyrelabQuestions::SaveChoice::Save:
        // As Ctrl+S: the open file, else a name asked for. A cancelled or
        // failed save keeps the editor as it is, with the work.
        if (!m_sFilePath.isEmpty())
            return SaveTo(m_sFilePath);
        return SaveWithDialog();
    case CPyrelabQuestions::SaveChoice::Discard:
        return true;
    case CPyrelabQuestions::SaveChoice::Cancel:
        break;
    }
    return false;
}

void CPyrelabFiles::BuildRecentMenu(QMenu *pMenu)
{
    m_pRecentMenu = pMenu->addMenu(tr("Load &recent"));
    m_pRecentMenu->setObjectName(QStringLiteral("recent"));
    connect(m_pRecentMenu, &QMenu::aboutToShow, this, &CPyrelabFiles::FillRecentMenu);
    FillRecentMenu();
}

void CPyrelabFiles::OnChangedOnDisk()
{
    const QString sName = SafeName(QDir::toNativeSeparators(m_sFilePath));
    // Typing in a value box counts as an edit too.
    m_Host.CommitTypedValue();
    if (IsModified() && !m_Questions.AskReloadChanged(m_sFilePath)) {
        m_Host.SetStatus(tr("%1 changed on disk; your unsaved changes are kept (saving replaces the file).")
                             .arg(sName));
        return;
    }
    // The row being edited keeps the keyboard; the camera stays as Load keeps it.
    QWidget *pFocus = QApplication::focusWidget();
    const QString sPath = m_sFilePath;
    if (!LoadFrom(sPath)) {
        m_Host.SetStatus(tr("%1 changed on disk but could not be read again; the effect is as it was.")
                             .arg(sName));
        return;
    }
    if (pFocus && m_Host.Window()->isAncestorOf(pFocus))
        pFocus->setFocus();
    m_Host.SetStatus(tr("Reloaded %1: it changed on disk.").arg(sName));
}
