// CPyrelabDlg: the particle editor's one window. A live preview of the edited
// particle system on the left; 42 parameter rows (spin arrows and a value
// box each), the emitter shape and the particle kind on the right and at the
// bottom; commands to reset, load, save and pick a texture. Every change acts
// on the running effect at once and can be undone.
//
// Controls are placed in dialog units, so the window keeps its proportions
// with whatever user-interface font the desktop provides. Each control that
// has an id carries it as its object name ("1011", "1012", ...).
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

#include "cspinarrows.h"
#include "edithistory.h"
#include "pyrelabrows.h"

class CGlView;
class CPreviewWidget;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class KvCSystemeParticule;

class CPyrelabDlg : public QDialog {
    Q_OBJECT

public:
    // Ids of the controls that are not parameter rows.
    enum ControlId {
        IDOK_QUIT = 1,
        IDC_PREVIEW = 103,
        IDC_SHOW_GRID = 1000,
        IDC_EMITTER_TYPE = 1013,
        IDC_RESET = 1014,
        IDC_CHANGE_TEXTURE = 1043,
        IDC_SAVE = 1044,
        IDC_LOAD = 1045,
        IDC_ROTATION_X = 1046,
        IDC_ROTATION_Y = 1047,
        IDC_SHOW_EMITTER = 1049,
        IDC_TEXTURE_FRAME = 1050,
        IDC_PARTICLE_TYPE = 1051,
    };

    // Pixels of mouse movement per degree of camera rotation.
    static constexpr double DragFactor = 3.6;
    // Degrees per second of the "Rotation X" and "Rotation Y" turns.
    static constexpr double AutoRotationSpeed = 30.0;

    // How the user answered the unsaved-changes question.
    enum class SaveChoice { Save, Discard, Cancel };

    // Builds the dialog, its preview and its rows, all at their start values.
    explicit CPyrelabDlg(QWidget *pParent = nullptr);
    ~CPyrelabDlg() override;

    // Converts a rectangle in dialog units into pixels for the dialog's font.
    QRect MapDialogRect(const QRect &rDialogUnits) const;

    // The preview's view, which owns the edited particle system.
    CGlView &GlView() { return *m_pGlView; }
    KvCSystemeParticule &System();
    // The preview widget, or null where no OpenGL context can be made (the
    // control is then an empty black frame).
    CPreviewWidget *Preview() const { return m_pPreview; }
    // The spin arrows and the value box of a row, by either id.
    CSpinArrows *Spin(int nId) const;
    QLineEdit *Edit(int nId) const;

    // Whether the effect differs from what was last loaded or saved (or from
    // the start values before either).
    bool IsModified() const;
    bool CanUndo() const { return m_History.CanUndo(); }
    bool CanRedo() const { return m_History.CanRedo(); }
    // The .part file last loaded or saved, empty before either.
    QString FilePath() const { return m_sFilePath; }
    // The bitmap the preview's texture was last read from.
    QString TexturePath() const { return m_sTexturePath; }

    // Sets every row, its spin and value box, and the emitter to the start
    // values; the camera, grid, texture and particle kind stay.
    void ResetParameters();
    // Saves the effect to path; on failure says why in a message box and
    // leaves any existing file as it was.
    bool SaveTo(const QString &sPath);
    // Reads a .part file into the effect: rows, emitter, particle kind and
    // texture name. A file that cannot be read changes nothing.
    bool LoadFrom(const QString &sPath);

public slots:
    void OnReset();
    void OnSave();
    void OnLoad();
    void OnChangeTexture();
    void OnShowGrid();
    void OnShowEmitter();
    void OnEmitterTypeChange();
    void OnParticleTypeChange();
    void Undo();
    void Redo();
    // Space: freezes the effect, or lets it run on.
    void TogglePause();
    // Opens the About box.
    void OnAbout();
    // Quit (and OK): asks about unsaved changes first.
    void accept() override;
    // Escape and the close box: the same question.
    void reject() override;

protected:
    // Tells the user something; tests replace it to read the text without a
    // modal loop.
    virtual void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon);
    // Asks for a file to open or to save (empty: cancelled). Tests supply
    // the answer instead.
    virtual QString AskOpenFileName(const QString &sCaption, const QStringList &filters,
                                    const QString &sFolder);
    virtual QString AskSaveFileName(const QString &sCaption, const QStringList &filters,
                                    const QString &sDefaultSuffix, const QString &sSuggested);
    // Asks whether to save unsaved changes before closing.
    virtual SaveChoice AskSaveChanges();
    // Runs the About box modally.
    virtual void ShowAbout();

    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // The controls of one parameter row.
    struct RowControls {
        const CPyrelabRow *pRow = nullptr;
        CSpinArrows *pSpin = nullptr;
        QLineEdit *pEdit = nullptr;
        QLabel *pLabel = nullptr;
        QString sText;  // what the value box shows
    };

    // The program's name, the caption of its messages.
    static constexpr const char *ProgramName = "Pyrelab";

    // pyrelabdlg.cpp: start-up, the undo history.
    void OnInitDialog();
    void OnPreviewFailed(const QString &sReason);
    EditState CurrentState() const;
    void RestoreState(const EditState &state);
    void Commit(const EditState &before, int nSpinId = 0, bool bHeld = false);
    void UpdateCommands();
    // pyrelabdlg_layout.cpp
    void BuildControls();
    // pyrelabdlg_rows.cpp
    void OnSpinDelta(RowControls &row, CSpinArrows::DeltaPos *pDelta);
    void UpdateData();
    void ShowSystemValues();
    void SelectByData(QComboBox *pCombo, int nValue);
    void OnListChoice(QComboBox *pList, void (KvCSystemeParticule::*set)(int));
    // pyrelabdlg_camera.cpp
    void OnTimer();
    bool OnMouseWheel(QWheelEvent *pEvent);
    // pyrelabdlg_texture.cpp
    void OnSceneReady();
    bool UploadTexture(const QString &sPath, QString *pError);
    QString FindTextureFor(const QString &sName, const QString &sPartFile) const;
    void ShowTextureThumbnail();
    // pyrelabdlg_file.cpp
    bool ConfirmClose();
    QString DefaultEffectFolder() const;

    std::unique_ptr<CGlView> m_pGlView;
    QWidget *m_pPreviewCtrl = nullptr;  // control 103
    CPreviewWidget *m_pPreview = nullptr;  // the same control when it can preview
    QPoint m_ptLastMouse;
    bool m_bDragging = false;
    int m_nWheelRemainder = 0;
    QIcon m_hIcon;

    QCheckBox *m_btnShowGrid = nullptr;
    QCheckBox *m_btnShowEmitter = nullptr;
    QCheckBox *m_btnRotationX = nullptr;
    QCheckBox *m_btnRotationY = nullptr;
    QComboBox *m_cbEmitterType = nullptr;
    QComboBox *m_cbParticleType = nullptr;
    QLabel *m_pTextureFrame = nullptr;
    QPushButton *m_pQuit = nullptr;
    QToolButton *m_pMenuButton = nullptr;
    QAction *m_pUndoAction = nullptr;
    QAction *m_pRedoAction = nullptr;
    QAction *m_pPauseAction = nullptr;
    std::vector<RowControls> m_Rows;  // one for each row of the table, never resized after

    QTimer m_Timer;
    QElapsedTimer m_RotationClock;
    bool m_bSettingControls = false;  // true while the dialog fills its own lists

    CEditHistory m_History;
    EditState m_SavedState;
    QString m_sFilePath;
    QString m_sTexturePath;
};
