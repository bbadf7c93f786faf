// CPyrelabDlg: the particle editor's window. This file holds its life (built,
// started, shown), the commands that are not the rows' (pause, grid, emitter
// outline, About), the undo history and the messages. The other jobs have
// files of their own: pyrelabdlg_layout.cpp (controls in dialog units),
// pyrelabdlg_rows.cpp (the parameter rows and lists), pyrelabdlg_camera.cpp
// (mouse, wheel and the steady turns), pyrelabdlg_texture.cpp (the particle
// texture) and pyrelabdlg_file.cpp (load, save and close).
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>

#include "caboutdlg.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "pyrelabapp.h"

CPyrelabDlg::CPyrelabDlg(QWidget *pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_pGlView(std::make_unique<CGlView>()), m_hIcon(CPyrelabApp::ApplicationIcon())
{
    setWindowTitle(QStringLiteral("Pyrelab[*]"));
    BuildControls();
    OnInitDialog();
}

CPyrelabDlg::~CPyrelabDlg()
{
    m_Timer.stop();
    // The preview frees its GL objects through the view: it goes first.
    delete m_pPreviewCtrl;
    m_pPreviewCtrl = nullptr;
    m_pPreview = nullptr;
}

KvCSystemeParticule &CPyrelabDlg::System()
{
    return m_pGlView->m_System;
}

void CPyrelabDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    m_pGlView->m_bShowOverlay = true;

    // The lists: each entry carries its number, and sorting keeps it with its text.
    m_bSettingControls = true;
    for (const CPyrelabChoice &choice : PyrelabEmitterChoices)
        m_cbEmitterType->addItem(QString::fromLatin1(choice.pszText), choice.nValue);
    m_cbEmitterType->model()->sort(0);
    for (const CPyrelabChoice &choice : PyrelabParticleTypeChoices)
        m_cbParticleType->addItem(QString::fromLatin1(choice.pszText), choice.nValue);
    m_cbParticleType->model()->sort(0);
    m_bSettingControls = false;
    m_cbParticleType->resize(
        qBound(m_cbParticleType->width(), m_cbParticleType->sizeHint().width(),
               MapDialogRect(QRect(0, 0, 92, 1)).width()),
        m_cbParticleType->height());

    // The view sets its scene up (and reads its texture) once the preview
    // has a context; the name is known now.
    m_sTexturePath = QString::fromStdString(CGlView::StartTextureFile());
    System().SetTextureName(CGlView::StartTextureName);
    ResetParameters();
    SelectByData(m_cbParticleType, System().GetParticuleType());
    ShowTextureThumbnail();
    m_SavedState = CurrentState();
    UpdateCommands();

    connect(&m_Timer, &QTimer::timeout, this, &CPyrelabDlg::OnTimer);
    m_Timer.start(1);
    m_RotationClock.start();
}

void CPyrelabDlg::OnPreviewFailed(const QString &sReason)
{
    // The messages the editor has always shown for a preview it cannot set
    // up; the reason goes to the console. The rest of the window works on.
    qWarning("Pyrelab: the preview is not available: %s", qPrintable(sReason));
    ShowMessage(QStringLiteral("Error"), QStringLiteral("ChoosePixelFormat failed"), QMessageBox::Critical);
    ShowMessage(QStringLiteral("Error"), QStringLiteral("SetPixelformat Failed!"), QMessageBox::Critical);
}

void CPyrelabDlg::TogglePause()
{
    KvCSystemeParticule &system = System();
    if (system.IsPaused())
        system.Start();
    else
        system.Pause();
    m_pPauseAction->setChecked(system.IsPaused());
}

void CPyrelabDlg::OnShowGrid()
{
    m_pGlView->m_bShowGrid = m_btnShowGrid->isChecked();
}

void CPyrelabDlg::OnShowEmitter()
{
    m_pGlView->m_bShowEmitter = m_btnShowEmitter->isChecked();
}

EditState CPyrelabDlg::CurrentState() const
{
    return EditState::Capture(m_pGlView->m_System, m_sTexturePath.toStdString());
}

void CPyrelabDlg::Commit(const EditState &before, int nSpinId, bool bHeld)
{
    m_History.Commit(before, CurrentState(), nSpinId, bHeld);
    UpdateCommands();
}

void CPyrelabDlg::RestoreState(const EditState &state)
{
    const QString sTexturePath = QString::fromStdString(state.TexturePath);
    if (sTexturePath != m_sTexturePath) {
        QString sError;
        if (UploadTexture(sTexturePath, &sError))
            m_sTexturePath = sTexturePath;
        ShowTextureThumbnail();
    }
    state.Restore(System());
    ShowSystemValues();
}

void CPyrelabDlg::Undo()
{
    if (const std::optional<EditState> state = m_History.Undo(CurrentState()))
        RestoreState(*state);
    UpdateCommands();
}

void CPyrelabDlg::Redo()
{
    if (const std::optional<EditState> state = m_History.Redo(CurrentState()))
        RestoreState(*state);
    UpdateCommands();
}

bool CPyrelabDlg::IsModified() const
{
    return !(CurrentState() == m_SavedState);
}

void CPyrelabDlg::UpdateCommands()
{
    m_pUndoAction->setEnabled(m_History.CanUndo());
    m_pRedoAction->setEnabled(m_History.CanRedo());
    setWindowModified(IsModified());
    const QString sFile = m_sFilePath.isEmpty() ? QString() : QFileInfo(m_sFilePath).fileName();
    setWindowTitle(sFile.isEmpty() ? QStringLiteral("Pyrelab[*]")
                                   : QStringLiteral("Pyrelab - %1[*]").arg(sFile));
}

void CPyrelabDlg::OnAbout()
{
    ShowAbout();
}

void CPyrelabDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CPyrelabDlg::ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon)
{
    QMessageBox box(icon, sTitle, sText, QMessageBox::Ok, this);
    // Messages quote names from files: a name is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
