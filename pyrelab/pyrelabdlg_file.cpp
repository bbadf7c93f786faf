// CPyrelabDlg's files and closing: load and save .part files, the file
// dialogs, and the unsaved-changes question on Quit, Escape and the close box.
#include "pyrelabdlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <string>

#include "cglview.h"
#include "object/kvparticulefile.h"
#include "pyrelabeffectfile.h"
#include "safename.h"

namespace {

const QStringList EffectFilters = {QStringLiteral("Texture Files (*.part)"),
                                   QStringLiteral("All Files (*)")};

} // namespace

QString CPyrelabDlg::DefaultEffectFolder() const
{
    if (!m_sFilePath.isEmpty())
        return QFileInfo(m_sFilePath).absolutePath();
    const QDir samples(QStringLiteral("../Data/ParticuleSystem"));
    return samples.exists() ? samples.absolutePath() : QDir::currentPath();
}

void CPyrelabDlg::OnSave()
{
    const QString sSuggested = m_sFilePath.isEmpty()
                                   ? QDir(DefaultEffectFolder()).filePath(QStringLiteral("effect.part"))
                                   : m_sFilePath;
    const QString sPath = AskSaveFileName(tr("Save effect"), EffectFilters, QStringLiteral("part"), sSuggested);
    if (sPath.isEmpty())
        return;
    SaveTo(sPath);
}

bool CPyrelabDlg::SaveTo(const QString &sPath)
{
    std::string error;
    if (!WriteParticuleSystem(System(), QFile::encodeName(sPath).toStdString(), &error)) {
        ShowMessage(QLatin1String(ProgramName),
                    tr("The effect could not be saved to \"%1\":\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sPath)), QString::fromStdString(error)),
                    QMessageBox::Warning);
        return false;
    }
    m_sFilePath = QFileInfo(sPath).absoluteFilePath();
    m_SavedState = CurrentState();
    UpdateCommands();
    return true;
}

void CPyrelabDlg::OnLoad()
{
    const QString sPath = AskOpenFileName(tr("Load effect"), EffectFilters, DefaultEffectFolder());
    if (sPath.isEmpty())
        return;
    LoadFrom(sPath);
}

bool CPyrelabDlg::LoadFrom(const QString &sPath)
{
    const EditState before = CurrentState();
    QString sError;
    if (!ReadEffectFile(sPath, System(), &sError)) {
        ShowMessage(QLatin1String(ProgramName),
                    tr("The effect \"%1\" could not be loaded:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sPath)), sError),
                    QMessageBox::Warning);
        return false;
    }
    // The preview shows the file's texture where the bitmap can be found;
    // otherwise the name is kept and the picture stays.
    const QString sTexture =
        FindTextureFor(QString::fromStdString(System().GetTextureName()), sPath);
    if (!sTexture.isEmpty() && QFileInfo(sTexture) != QFileInfo(m_sTexturePath)) {
        if (UploadTexture(sTexture, nullptr))
            m_sTexturePath = sTexture;
    }
    ShowTextureThumbnail();
    ShowSystemValues();
    m_sFilePath = QFileInfo(sPath).absoluteFilePath();
    Commit(before);
    m_SavedState = CurrentState();
    UpdateCommands();
    return true;
}

bool CPyrelabDlg::ConfirmClose()
{
    if (!IsModified())
        return true;
    switch (AskSaveChanges()) {
    case SaveChoice::Save: {
        const QString sSuggested = m_sFilePath.isEmpty()
                                       ? QDir(DefaultEffectFolder()).filePath(QStringLiteral("effect.part"))
                                       : m_sFilePath;
        const QString sPath =
            AskSaveFileName(tr("Save effect"), EffectFilters, QStringLiteral("part"), sSuggested);
        // A cancelled or failed save keeps the editor open with the work.
        return !sPath.isEmpty() && SaveTo(sPath);
    }
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void CPyrelabDlg::accept()
{
    if (ConfirmClose())
        QDialog::accept();
}

void CPyrelabDlg::reject()
{
    if (ConfirmClose())
        QDialog::reject();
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

CPyrelabDlg::SaveChoice CPyrelabDlg::AskSaveChanges()
{
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName),
                    tr("The effect has unsaved changes. Save them before quitting?"),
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
