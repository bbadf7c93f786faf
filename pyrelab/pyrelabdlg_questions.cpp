// CPyrelabDlg's questions and closing: what the window tells and asks the
// user (message boxes, file dialogs, the unsaved-changes question, the
// offers about textures, reloading a changed file, colours), which the
// pieces of the window ask through CPyrelabQuestions; and Quit, Escape and
// the close box, which ask about unsaved changes first.
#include "pyrelabdlg.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "pyrelabfiles.h"
#include "pyrelabsettings.h"
#include "safename.h"

// Typed text in a value box is taken in before the question, so an edit still pending there counts
// as unsaved. The window closes only when ConfirmDiscard allows it; choosing Cancel leaves it
// open.
void CPyrelabDlg::accept()
{
    CommitTypedValue();
    if (m_pFiles->ConfirmDiscard(SaveReason::Close))
        QDialog::accept();
}

// Escape and the close box end here. They follow the same rule as accept, so neither closes
// without the unsaved-changes question.
void CPyrelabDlg::reject()
{
    CommitTypedValue();
    if (m_pFiles->ConfirmDiscard(SaveReason::Close))
        QDialog::reject();
}

void CPyrelabDlg::done(int nResult)
{
    // The window's place and size for the next run.
    QSettings().setValue(QLatin1String(PyrelabSettings::Geometry), saveGeometry());
    // QDialog::accept and reject both finish through done, so the geometry is stored whichever way
    // the window closes.
    QDialog::done(nResult);
}

QString CPyrelabDlg::AskOpenFileName(const QString &sCaption, const QStringList &filters,
                                     const QString &sFolder)
{
    // Qt's own dialog is used rather than the platform one. ExistingFile lets the user pick only a
    // file that exists.
    QFileDialog dialog(this, sCaption, sFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // Cancelling, or accepting with nothing selected, returns an empty QString, which stands for
    // no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString CPyrelabDlg::AskSaveFileName(const QString &sCaption, const QStringList &filters,
                                     const QString &sDefaultSuffix, const QString &sSuggested)
{
    // The dialog opens in the suggested path's folder with its file name filled in. For example,
    // "/fx/fire.png" opens in /fx with "fire.png" selected.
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
    // Any reason other than Load gets the quitting wording.
    const QString sText = reason == SaveReason::Load
                              ? tr("The effect has unsaved changes. Save them before loading another?")
                              : tr("The effect has unsaved changes. Save them before quitting?");
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName), sText,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    // Save is the default, so Enter keeps the work.
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    // Escape, the close box and any other result all count as Cancel, so the caller goes no
    // further.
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
    // Paths pass through SafeName and are shown as plain text, so a file name is never read as
    // markup.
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
    // Replacing loses the picture already there, so No is the default and Enter keeps it.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool CPyrelabDlg::AskReloadChanged(const QString &sPath)
{
    QMessageBox box(QMessageBox::Question, QLatin1String(ProgramName),
                    tr("The effect file \"%1\" has changed on disk. Reload it and lose your unsaved "
                       "changes?")
                        .arg(SafeName(QDir::toNativeSeparators(sPath))),
                    QMessageBox::NoButton, this);
    // The buttons are added by hand so they can carry clear words. Keep is the default because
    // reloading throws the edits away.
    QPushButton *pReload = box.addButton(tr("Reload"), QMessageBox::DestructiveRole);
    QPushButton *pKeep = box.addButton(tr("Keep my changes"), QMessageBox::RejectRole);
    box.setDefaultButton(pKeep);
    box.exec();
    // Escape triggers the RejectRole button, so only a real click on Reload returns true.
    return box.clickedButton() == static_cast<QAbstractButton *>(pReload);
}

QColor CPyrelabDlg::AskColour(const QColor &initial, const QString &sTitle)
{
    // getColor returns an invalid QColor on cancel, and callers test isValid before changing
    // anything.
    return QColorDialog::getColor(initial, this, sTitle, QColorDialog::DontUseNativeDialog);
}

void CPyrelabDlg::ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon)
{
    QMessageBox box(icon, sTitle, sText, QMessageBox::Ok, this);
    // Messages quote names from files: a name is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
