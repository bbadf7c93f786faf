// What the editor's window tests share: the window with its questions
// answered and its messages caught, settings kept away from the user's, the
// repository's samples, and clicks, wheel turns and drags sent to controls.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "pyrelabdlg.h"

class KvCSystemeParticule;
class QAction;

namespace KvTest {

// The window with its questions answered and its messages caught.
class RecordingDlg : public CPyrelabDlg {
public:
    using CPyrelabDlg::CPyrelabDlg;

    QStringList m_Messages;  // "title|text"
    QString m_sOpenAnswer;
    QString m_sSaveAnswer;
    QStringList m_OpenFilters;
    QStringList m_SaveFilters;
    QString m_sSaveSuffix;
    QString m_sOpenFolder;
    QString m_sSaveSuggested;
    int m_nOpenAsked = 0;
    int m_nSaveAsked = 0;
    SaveChoice m_SaveChoice = SaveChoice::Cancel;
    QList<SaveReason> m_SaveChangesAsked;
    CopyChoice m_CopyChoice = CopyChoice::DontCopy;
    QStringList m_CopyAsked;  // "picture|folder"
    bool m_bReplace = false;
    QStringList m_ReplaceAsked;
    QColor m_ColourAnswer;
    int m_nColourAsked = 0;
    QColor m_ColourInitial;  // what the last colour question started from
    QString m_sColourTitle;
    int m_nAbout = 0;
    bool m_bRealQuestions = false;
    bool m_bReloadAnswer = false;
    int m_nReloadAsked = 0;
    QString m_sReloadAskedFor;

    int SaveChangesAsked() const { return static_cast<int>(m_SaveChangesAsked.size()); }

protected:
    void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon) override;
    QString AskOpenFileName(const QString &, const QStringList &filters, const QString &sFolder) override;
    QString AskSaveFileName(const QString &, const QStringList &filters, const QString &sSuffix,
                            const QString &sSuggested) override;
    SaveChoice AskSaveChanges(SaveReason reason) override;
    CopyChoice AskCopyTexture(const QString &sTexture, const QString &sFolder) override;
    bool AskReplaceTexture(const QString &sExisting) override;
    QColor AskColour(const QColor &initial, const QString &sTitle) override;
    void ShowAbout() override;
    bool AskReloadChanged(const QString &sPath) override;
};

// Keeps the editor's settings (window, folders, recent effects, colour) in
// a folder of the test's own, under names no user's program has; called
// once, before any window is made. The settings start empty.
void UseScratchSettings(const QString &sFolder);
// Forgets every setting (between tests).
void ClearSettings();

// The effect's file text, as the engine's writer gives it.
QByteArray Formatted(KvCSystemeParticule &system);
// The repository's folder, and one of its sample effects.
QString SourceDir();
QString Sample(const char *pszName);

// A click on a row's upper ('+') or lower ('-') arrow.
void ClickArrow(CPyrelabDlg &dlg, int nSpinId, QChar direction);
// A wheel turn of nDelta eighths of a degree over a widget.
void SendWheel(QWidget *pTarget, const QPoint &local, int nDelta,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void SendMouse(QWidget *pTarget, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A command of the window's menu by its text, "&" left out ("Save As..."),
// or null.
QAction *MenuCommand(const CPyrelabDlg &dlg, const QString &sText);
// A control's place in the window's own coordinates, wherever it sits.
QRect GeometryIn(const QWidget &window, const QWidget &control);

}  // namespace KvTest
