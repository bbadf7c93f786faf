// CPyrelabDlg: the particle editor's window. This file holds its life (built,
// started, shown), where its data comes from, the commands that are no
// piece's (reset, grid, emitter outline, background, About), the undo
// history, and the timer and the mouse, which it hands to the camera.
// pyrelabdlg_layout.cpp places the controls in dialog units and builds the
// menu, pyrelabdlg_rows.cpp binds the parameter rows and lists, and
// pyrelabdlg_questions.cpp asks the user and closes the window. The camera,
// the timeline, the curves, the textures, the emitter list, files and
// reload, and export are pieces with their own state (pyrelabhost.h).
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>

#include "caboutdlg.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "pyrelabapp.h"
#include "pyrelabcamera.h"
#include "pyrelabcurves.h"
#include "pyrelabemitters.h"
#include "pyrelabexport.h"
#include "pyrelabfiles.h"
#include "pyrelabsettings.h"
#include "pyrelabtextures.h"
#include "pyrelabtimeline.h"
#include "safename.h"
#include "tools/kvdatafolder.h"

CPyrelabDlg::CPyrelabDlg(QWidget *pParent, const QString &sDataOption)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_pGlView(std::make_unique<CGlView>()), m_hIcon(CPyrelabApp::ApplicationIcon()),
      m_pCamera(std::make_unique<CPyrelabCamera>(*this)),
      m_pTimeline(std::make_unique<CPyrelabTimeline>(*this)),
      m_pCurves(std::make_unique<CPyrelabCurves>(*this, *this)),
      m_pTextures(std::make_unique<CPyrelabTextures>(*this, *this)),
      m_pEmitters(std::make_unique<CPyrelabEmitters>(*this, *m_pTextures)),
      m_pFiles(std::make_unique<CPyrelabFiles>(*this, *this, *m_pEmitters, *m_pTextures)),
      m_pExport(std::make_unique<CPyrelabExport>(*this, *this, *m_pFiles, *m_pTextures))
{
    setWindowTitle(QStringLiteral("Pyrelab[*]"));
    FindData(sDataOption);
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
    return m_pGlView->System();
}

void CPyrelabDlg::FindData(const QString &sDataOption)
{
    // The tools' one rule: --data, KORVANE_DATA, ../Data, Data beside or
    // above the program, the installed data.
    const Korvane::KvDataFolder data = Korvane::FindDataFolder(QFile::encodeName(sDataOption).toStdString());
    const QString sFolder = QFile::decodeName(QByteArray::fromStdString(data.folder));
    m_sDataFolder = data.Found() ? QDir::cleanPath(QFileInfo(sFolder).absoluteFilePath()) : QString();
    const QString sTextures = m_sDataFolder.isEmpty() ? QString() : m_sDataFolder + QStringLiteral("/Textures");
    m_sTextureFolder = !sTextures.isEmpty() && QFileInfo(sTextures).isDir() ? sTextures : QString();
    m_pGlView->m_strTextureFolder = QFile::encodeName(m_sTextureFolder).toStdString();

    // Without textures the sprites are plain squares: the window says why,
    // rather than leaving the user to guess.
    const QString sUntextured = tr("sprites are drawn as plain squares until a texture is "
                                   "chosen with \"Change\".");
    if (!data.error.empty()) {
        m_sDataProblem = tr("No texture folder: %1; %2")
                             .arg(QString::fromStdString(data.error), sUntextured);
    } else if (!data.Found()) {
        m_sDataProblem = tr("No texture folder: no Data folder with Textures/ was found (from "
                            "--data DIR, KORVANE_DATA, ../Data, beside the program or the "
                            "installed data); %1")
                             .arg(sUntextured);
    } else if (m_sTextureFolder.isEmpty()) {
        m_sDataProblem = tr("No texture folder: the data folder %1 holds no Textures folder; %2")
                             .arg(SafeName(QDir::toNativeSeparators(m_sDataFolder)), sUntextured);
    } else if (!QFileInfo(QString::fromStdString(CGlView::StartTextureFile(m_pGlView->m_strTextureFolder)))
                    .isFile()) {
        m_sDataProblem = tr("The start texture \"%1\" is not in %2; %3")
                             .arg(QLatin1String(CGlView::StartTextureName),
                                  SafeName(QDir::toNativeSeparators(m_sTextureFolder)), sUntextured);
    }
}

void CPyrelabDlg::SetStatus(const QString &sText)
{
    m_pStatus->setText(sText);
    m_pStatus->setVisible(!sText.isEmpty());
    LayoutControls();
}

void CPyrelabDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    m_pGlView->m_bShowOverlay = true;

    // The view sets its scene up (and reads its texture) once the preview
    // has a context; the name is known now.
    m_pTextures->UseStartTexture();
    System().SetTextureName(CGlView::StartTextureName);
    ResetParameters();
    SelectByData(m_cbParticleType, System().GetParticuleType());
    m_pTextures->ShowTextureThumbnail();
    m_pEmitters->BuildControls();
    LayoutControls();
    m_pFiles->MarkSaved();
    connect(m_pFiles.get(), &CPyrelabFiles::FileStateChanged, this, &CPyrelabDlg::UpdateCommands);
    UpdateCommands();
    SetStatus(m_sDataProblem);

    const QColor background(QSettings().value(QLatin1String(PyrelabSettings::Background)).toString());
    m_Background = background.isValid() ? background : QColor(Qt::black);
    m_pGlView->SetBackground(m_Background.redF(), m_Background.greenF(), m_Background.blueF());

    connect(&m_Timer, &QTimer::timeout, this, &CPyrelabDlg::OnTimer);
    m_Timer.start(1);
}

QString CPyrelabDlg::PreviewFailureMessage(const QString &sReason)
{
    return tr("The preview cannot get an OpenGL context, so the effect is not drawn: %1.\n\n"
              "The display must offer OpenGL (through its graphics driver or Mesa). "
              "Everything else works: the effect can still be edited, loaded and saved.")
        .arg(sReason);
}

void CPyrelabDlg::OnPreviewFailed(const QString &sReason)
{
    // One message that says what is lost and why; a Linux user has no use
    // for the names of the calls that failed. The rest of the window works
    // on, so the effect can still be edited and saved.
    qWarning("Pyrelab: the preview is not available: %s", qPrintable(sReason));
    ShowMessage(QStringLiteral("Pyrelab"), PreviewFailureMessage(sReason), QMessageBox::Warning);
}

void CPyrelabDlg::OnSceneReady()
{
    const QString sProblem = m_pTextures->SceneReady();
    if (!sProblem.isEmpty() && m_sDataProblem.isEmpty()) {
        m_sDataProblem = sProblem;
        SetStatus(m_sDataProblem);
    }
    m_pEmitters->UploadOtherEmitterTextures();
}

void CPyrelabDlg::OnChangeTexture()
{
    m_pTextures->ChangeTexture(m_pFiles->DefaultEffectFolder());
}

void CPyrelabDlg::OnSave()
{
    // The "Save" button asks for a file, as it always has.
    m_pFiles->SaveAs();
}

void CPyrelabDlg::OpenAtStart(const QString &sPath)
{
    // As Load: a file that cannot be read says so and changes nothing, so
    // the editor goes on with its start values.
    m_pFiles->LoadFrom(sPath);
}

void CPyrelabDlg::OnShowGrid()
{
    m_pGlView->m_bShowGrid = m_btnShowGrid->isChecked();
}

void CPyrelabDlg::OnShowEmitter()
{
    m_pGlView->m_bShowEmitter = m_btnShowEmitter->isChecked();
}

void CPyrelabDlg::OnBackgroundColour()
{
    const QColor colour = AskColour(m_Background, tr("Background colour"));
    if (!colour.isValid())
        return;
    m_Background = colour;
    m_pGlView->SetBackground(colour.redF(), colour.greenF(), colour.blueF());
    QSettings().setValue(QLatin1String(PyrelabSettings::Background), colour.name());
    RedrawPreview();
}

EditState CPyrelabDlg::CurrentState() const
{
    return EditState::Capture(m_pGlView->m_Effect, m_pGlView->SelectedEmitter(), m_pTextures->EmitterTexturePaths());
}

void CPyrelabDlg::Commit(const EditState &before)
{
    Commit(before, 0, false);
}

void CPyrelabDlg::Commit(const EditState &before, int nSpinId, bool bHeld)
{
    m_History.Commit(before, CurrentState(), nSpinId, bHeld);
    UpdateCommands();
    m_pTimeline->EffectEdited(before);
}

void CPyrelabDlg::RestoreState(const EditState &state)
{
    if (m_pEmitters->RestoreEmitters(state))
        return;
    m_pTextures->RestoreTexture(QString::fromStdString(state.TexturePath));
    const EditState before = CurrentState();
    state.Restore(System());
    ShowSystemValues();
    m_pTimeline->EffectEdited(before);
}

bool CPyrelabDlg::TakeBackTyping()
{
    bool bTaken = false;
    for (RowControls &row : m_Rows) {
        if (row.pEdit->isModified()) {
            row.pEdit->ShowValue(row.sText);
            bTaken = true;
        }
    }
    return bTaken;
}

void CPyrelabDlg::Undo()
{
    // Text typed and not yet entered is the latest change: it goes first.
    if (TakeBackTyping())
        return;
    if (const std::optional<EditState> state = m_History.Undo(CurrentState()))
        RestoreState(*state);
    UpdateCommands();
}

void CPyrelabDlg::Redo()
{
    if (m_History.CanRedo())
        TakeBackTyping();
    if (const std::optional<EditState> state = m_History.Redo(CurrentState()))
        RestoreState(*state);
    UpdateCommands();
}

bool CPyrelabDlg::IsModified() const
{
    return m_pFiles->IsModified();
}

void CPyrelabDlg::UpdateCommands()
{
    m_pUndoAction->setEnabled(m_History.CanUndo());
    m_pRedoAction->setEnabled(m_History.CanRedo());
    setWindowModified(IsModified());
    const QString sFilePath = m_pFiles->FilePath();
    const QString sFile = sFilePath.isEmpty() ? QString() : QFileInfo(sFilePath).fileName();
    setWindowTitle(sFile.isEmpty() ? QStringLiteral("Pyrelab[*]")
                                   : QStringLiteral("Pyrelab - %1[*]").arg(sFile));
}

void CPyrelabDlg::OnTimer()
{
    m_pCamera->Turn();
    if (m_pPreview)
        m_pPreview->update();
}

void CPyrelabDlg::RedrawPreview()
{
    m_pPreviewCtrl->update();
}

// The camera takes the drags and wheel turns that move it; the rest goes on
// as in any dialog.
void CPyrelabDlg::mousePressEvent(QMouseEvent *pEvent)
{
    if (!m_pCamera->MousePress(pEvent))
        QDialog::mousePressEvent(pEvent);
}

void CPyrelabDlg::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (!m_pCamera->MouseMove(pEvent))
        QDialog::mouseMoveEvent(pEvent);
}

void CPyrelabDlg::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (!m_pCamera->MouseRelease(pEvent))
        QDialog::mouseReleaseEvent(pEvent);
}

void CPyrelabDlg::wheelEvent(QWheelEvent *pEvent)
{
    if (!OnMouseWheel(pEvent))
        QDialog::wheelEvent(pEvent);
}

bool CPyrelabDlg::OnMouseWheel(QWheelEvent *pEvent)
{
    return m_pCamera->Wheel(pEvent);
}

bool CPyrelabDlg::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (OnLabelEvent(pWatched, pEvent))
        return true;
    return QDialog::eventFilter(pWatched, pEvent);
}

void CPyrelabDlg::OnAbout()
{
    ShowAbout();
}

void CPyrelabDlg::ShowAbout()
{
    const QString sRenderer = m_pPreview && m_pPreview->IsSceneReady()
                                  ? m_pPreview->RendererText()
                                  : tr("none (no preview)");
    CAboutDlg about(sRenderer, this);
    about.exec();
}
