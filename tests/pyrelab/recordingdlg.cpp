/*
 * Test double for the editor window and the helpers its tests share. Each question the window
 * would put to the user is overridden to record what was asked and return an answer set by the
 * test beforehand; with m_bRealQuestions set, the save, copy, replace and about prompts still
 * record but then fall through to the window's own. The free functions point QSettings at a
 * scratch folder, find sample effects in the source tree, and send clicks, wheel turns and mouse
 * events straight to widgets without a real pointer.
 */
#include "recordingdlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include "object/kvparticulefile.h"

namespace KvTest {

void RecordingDlg::ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon)
{
    // The icon is dropped, so tests match messages by title and text only.
    m_Messages << sTitle + QLatin1Char('|') + sText;
}

QString RecordingDlg::AskOpenFileName(const QString &, const QStringList &filters, const QString &sFolder)
{
    // The count tells a test whether the dialog was offered at all; the filters and folder show
    // what it would have offered.
    ++m_nOpenAsked;
    m_OpenFilters = filters;
    m_sOpenFolder = sFolder;
    return m_sOpenAnswer;
}

QString RecordingDlg::AskSaveFileName(const QString &, const QStringList &filters, const QString &sSuffix,
                                      const QString &sSuggested)
{
    ++m_nSaveAsked;
    m_SaveFilters = filters;
    m_sSaveSuffix = sSuffix;
    m_sSaveSuggested = sSuggested;
    return m_sSaveAnswer;
}

CPyrelabDlg::SaveChoice RecordingDlg::AskSaveChanges(SaveReason reason)
{
    m_SaveChangesAsked << reason;
    // The reason is recorded even when the real question is asked.
    return m_bRealQuestions ? CPyrelabDlg::AskSaveChanges(reason) : m_SaveChoice;
}

CPyrelabDlg::CopyChoice RecordingDlg::AskCopyTexture(const QString &sTexture, const QString &sFolder)
{
    m_CopyAsked << sTexture + QLatin1Char('|') + sFolder;
    return m_bRealQuestions ? CPyrelabDlg::AskCopyTexture(sTexture, sFolder) : m_CopyChoice;
}

bool RecordingDlg::AskReplaceTexture(const QString &sExisting)
{
    m_ReplaceAsked << sExisting;
    return m_bRealQuestions ? CPyrelabDlg::AskReplaceTexture(sExisting) : m_bReplace;
}

QColor RecordingDlg::AskColour(const QColor &initial, const QString &sTitle)
{
    ++m_nColourAsked;
    m_ColourInitial = initial;
    m_sColourTitle = sTitle;
    return m_ColourAnswer;
}

bool RecordingDlg::AskReloadChanged(const QString &sPath)
{
    ++m_nReloadAsked;
    m_sReloadAskedFor = sPath;
    return m_bReloadAnswer;
}

void RecordingDlg::ShowAbout()
{
    ++m_nAbout;
    if (m_bRealQuestions)
        CPyrelabDlg::ShowAbout();
}

void UseScratchSettings(const QString &sFolder)
{
    // Test mode keeps standard locations apart from the user's, and the organisation and
    // application names choose the settings file.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KorvaneTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PyrelabTests"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sFolder);
    // Both formats' user paths go to sFolder, so neither native nor INI settings reach the user's
    // own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, sFolder);
    ClearSettings();
}

void ClearSettings()
{
    QSettings settings;
    settings.clear();
    // Syncing writes the emptied store at once, so settings left by an earlier test are gone
    // before the next window reads them.
    settings.sync();
}

QByteArray Formatted(KvCSystemeParticule &system)
{
    return QByteArray::fromStdString(FormatParticuleSystem(system));
}

QString SourceDir()
{
    // KV_SOURCE_DIR is a macro given at build time.
    return QStringLiteral(KV_SOURCE_DIR);
}

QString Sample(const char *pszName)
{
    return SourceDir() + QStringLiteral("/Data/ParticuleSystem/") + QLatin1String(pszName);
}

void ClickArrow(CPyrelabDlg &dlg, int nSpinId, QChar direction)
{
    CSpinArrows *pSpin = dlg.Spin(nSpinId);
    // On failure QVERIFY returns from this function, so no click is sent for an unknown spin id.
    QVERIFY(pSpin);
    QTest::mouseClick(direction == QLatin1Char('+') ? pSpin->UpButton() : pSpin->DownButton(),
                      Qt::LeftButton);
}

void SendWheel(QWidget *pTarget, const QPoint &local, int nDelta, Qt::KeyboardModifiers modifiers)
{
    // The turn goes in the angle delta's vertical part; the pixel delta stays empty and the
    // direction is not inverted.
    QWheelEvent wheel(QPointF(local), QPointF(pTarget->mapToGlobal(local)), QPoint(),
                      QPoint(0, nDelta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pTarget, &wheel);
}

void SendMouse(QWidget *pTarget, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, QPointF(local), QPointF(pTarget->mapToGlobal(local)), button, buttons,
                      modifiers);
    QApplication::sendEvent(pTarget, &event);
}

QAction *MenuCommand(const CPyrelabDlg &dlg, const QString &sText)
{
    auto *pButton = dlg.findChild<QToolButton *>(QStringLiteral("menu"));
    if (pButton == nullptr || pButton->menu() == nullptr)
        return nullptr;
    for (QAction *pAction : pButton->menu()->actions()) {
        if (pAction->text().remove(QLatin1Char('&')) == sText)
            return pAction;
    }
    return nullptr;
}

QRect GeometryIn(const QWidget &window, const QWidget &control)
{
    // mapTo requires window to be an ancestor of control.
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

}  // namespace KvTest
