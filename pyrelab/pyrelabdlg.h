// CPyrelabDlg: the particle editor's one window. A live preview of the edited
// particle system on the left; a row for each parameter (spin arrows and a
// value box each, as pyrelab/pyrelablayout.h lists them), the emitter shape
// and the particle kind on the right and at the bottom; commands to reset,
// load, save and pick a texture. Every change acts on the running effect at
// once and can be undone.
//
// Controls are placed in dialog units, so the window keeps its proportions
// with whatever user-interface font the desktop provides. The window can be
// resized: the preview takes the room, the column of parameter groups on the
// right scrolls when the window is too short for it, and the strip under
// the preview keeps its size. Each control that has an id carries it as its
// object name ("1011", "1012", ...).
//
// The window holds the preview, the parameter rows and lists, the undo
// history, the status line and the scene options; each other job is a piece
// with its own state and controls, which the window makes and places and
// which reaches the window through CPyrelabHost and the user through
// CPyrelabQuestions (pyrelabhost.h): the camera (pyrelabcamera.h), the
// timeline (pyrelabtimeline.h), the curves (pyrelabcurves.h), the textures
// (pyrelabtextures.h), the emitter list (pyrelabemitters.h), files and
// reload (pyrelabfiles.h) and export (pyrelabexport.h).
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include "cspinarrows.h"
#include "cvalueedit.h"
#include "edithistory.h"
#include "pyrelabhost.h"
#include "pyrelablayout.h"

class CGlView;
class CPreviewWidget;
class CPyrelabCamera;
class CPyrelabCurves;
class CPyrelabEmitters;
class CPyrelabExport;
class CPyrelabFiles;
class CPyrelabTextures;
class CPyrelabTimeline;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class KvCSystemeParticule;

class CPyrelabDlg : public QDialog, public CPyrelabHost, public CPyrelabQuestions {
    Q_OBJECT

public:
    // Pixels of a drag on a row's label per step of its value.
    static constexpr int ScrubPixels = 4;

    // Builds the dialog, its preview and its rows, all at their start values.
    // The data folder (textures, sample effects) is found by the tools'
    // shared rule, sDataOption standing for --data DIR (empty: not given).
    explicit CPyrelabDlg(QWidget *pParent = nullptr, const QString &sDataOption = QString());
    ~CPyrelabDlg() override;

    // Converts a rectangle in dialog units into pixels for the dialog's font.
    QRect MapDialogRect(const QRect &rDialogUnits) const override;

    // The preview's view, which owns the edited effect.
    CGlView &GlView() override { return *m_pGlView; }
    // The selected emitter's particle system, which the rows edit.
    KvCSystemeParticule &System();
    // The preview widget, or null where no OpenGL context can be made (the
    // control is then an empty black frame).
    CPreviewWidget *Preview() const override { return m_pPreview; }
    // The spin arrows and the value box of a row, by either id.
    CSpinArrows *Spin(int nId) const;
    CValueEdit *Edit(int nId) const;
    // The scrolling column of parameter groups right of the preview.
    QScrollArea *ParameterColumn() const { return m_pParameterScroll; }
    // The line under everything that tells what the editor misses (no data
    // folder, no textures); hidden when all is well.
    QLabel *StatusLine() const { return m_pStatus; }

    // Whether the effect differs from what was last loaded or saved (or from
    // the start values before either): the window's title says so.
    bool IsModified() const;
    bool CanUndo() const { return m_History.CanUndo(); }
    bool CanRedo() const { return m_History.CanRedo(); }
    // The data folder found at start (absolute), empty when none was, and
    // its Textures folder, empty when there is none.
    QString DataFolder() const override { return m_sDataFolder; }
    QString TextureFolder() const override { return m_sTextureFolder; }

    // Sets every row, its spin and value box, and the emitter to the start
    // values; the camera, grid, texture and particle kind stay.
    void ResetParameters();
    // The effect named on the command line: opened as Load opens it; one
    // that cannot be read is reported and the start values stay.
    void OpenAtStart(const QString &sPath);

    // The window's size and place for a screen's available area when
    // nothing is remembered: the designed size, smaller where the screen is
    // smaller (never below the minimum), centred; the frame around it is
    // allowed for.
    static QRect StartGeometry(const QSize &designed, const QSize &minimum, const QRect &available);

    // The pieces of the window, each with its own state and controls
    // (pyrelabhost.h says how they talk to the window).
    CPyrelabCamera &Camera() const { return *m_pCamera; }
    CPyrelabTimeline &Timeline() const { return *m_pTimeline; }
    CPyrelabCurves &Curves() const { return *m_pCurves; }
    CPyrelabTextures &Textures() const { return *m_pTextures; }
    CPyrelabEmitters &Emitters() const { return *m_pEmitters; }
    CPyrelabFiles &Files() const { return *m_pFiles; }
    CPyrelabExport &Export() const { return *m_pExport; }

public slots:
    void OnReset();
    // The "Save" button: asks for a file, as it always has.
    void OnSave();
    void OnChangeTexture();
    void OnShowGrid();
    void OnShowEmitter();
    void Undo();
    void Redo();
    // Asks for the preview's background colour.
    void OnBackgroundColour();
    // Opens the About box.
    void OnAbout();
    // Quit (and OK): asks about unsaved changes first.
    void accept() override;
    // Escape and the close box: the same question.
    void reject() override;
    void done(int nResult) override;

    // What the user is told when the preview gets no OpenGL context;
    // `sReason` says why (from Qt or the scene).
    static QString PreviewFailureMessage(const QString &sReason);

protected:
    // What the window tells and asks the user (pyrelabhost.h): message
    // boxes and file dialogs. Tests answer instead, without a modal loop.
    void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon) override;
    QString AskOpenFileName(const QString &sCaption, const QStringList &filters,
                            const QString &sFolder) override;
    QString AskSaveFileName(const QString &sCaption, const QStringList &filters,
                            const QString &sDefaultSuffix, const QString &sSuggested) override;
    SaveChoice AskSaveChanges(SaveReason reason) override;
    CopyChoice AskCopyTexture(const QString &sTexture, const QString &sFolder) override;
    bool AskReplaceTexture(const QString &sExisting) override;
    QColor AskColour(const QColor &initial, const QString &sTitle) override;
    bool AskReloadChanged(const QString &sPath) override;
    // Runs the About box modally.
    virtual void ShowAbout();

    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // The controls of one parameter row.
    struct RowControls {
        const CPyrelabRow *pRow = nullptr;
        CSpinArrows *pSpin = nullptr;
        CValueEdit *pEdit = nullptr;
        QLabel *pLabel = nullptr;
        QString sText;  // what the value box shows
    };
    // A choice list and the table line it comes from.
    struct ListControls {
        const CPyrelabList *pList = nullptr;
        QComboBox *pCombo = nullptr;
    };

    // What the pieces ask of the window (pyrelabhost.h).
    QWidget *Window() override { return this; }
    QWidget *PreviewControl() const override { return m_pPreviewCtrl; }
    void RedrawPreview() override;
    QWidget *Panel(CPyrelabPanel panel) const override;
    QRect PanelRect(CPyrelabPanel panel, const QRect &rDialogUnits) const override;
    EditState CurrentState() const override;
    void Commit(const EditState &before) override;
    void CommitTypedValue() override;
    void ShowSystemValues() override;
    void EnableRow(std::string_view key, bool bEnabled) override;
    void SetStatus(const QString &sText) override;

    // pyrelabdlg.cpp: start-up, the undo history, the data folder.
    void OnInitDialog();
    void FindData(const QString &sDataOption);
    void OnPreviewFailed(const QString &sReason);
    void RestoreState(const EditState &state);
    // One undo step; nSpinId names the spin arrows that made it (0: anything
    // else), bHeld says it repeats an arrow held down.
    void Commit(const EditState &before, int nSpinId, bool bHeld);
    // Shows the value again in every box holding typed text; whether any did.
    bool TakeBackTyping();
    void UpdateCommands();
    // pyrelabdlg_layout.cpp
    void BuildControls();
    void BuildMenu(QMenu *pMenu);
    // The Loop value's tick box, over its list in the Time group.
    void BuildLoopBox();
    void LayoutControls();
    QSize DesignedSize() const;
    // pyrelabdlg_rows.cpp
    void OnSpinDelta(RowControls &row, CSpinArrows::DeltaPos *pDelta);
    void OnValueEntered(RowControls &row);
    void ShowRowValue(RowControls &row, double value);
    void ShowFollowers(const RowControls &edited);
    void UpdateData();
    void SelectByData(QComboBox *pCombo, int nValue);
    void OnListChoice(const ListControls &list);
    // The colour buttons of the birth and end colours: a click picks Max and
    // Min together, the button's menu one of them.
    void BuildColourButtons();
    void PickColour(int nButton, bool bMax, bool bMin);
    void ShowColourButtons();
    // Positions per wheel notch (or label-drag step) of a row with these keys held.
    static int WheelStep(const RowControls &row, Qt::KeyboardModifiers modifiers);
    // A drag on a row's label: the row's value follows the mouse.
    bool OnLabelEvent(QObject *pWatched, QEvent *pEvent);
    // pyrelabdlg.cpp: the timer and the mouse, for the camera.
    void OnTimer();
    bool OnMouseWheel(QWheelEvent *pEvent);
    // The preview has its context: the emitters' pictures go into it.
    void OnSceneReady();

    std::unique_ptr<CGlView> m_pGlView;
    QWidget *m_pPreviewCtrl = nullptr;  // control 103
    CPreviewWidget *m_pPreview = nullptr;  // the same control when it can preview
    QIcon m_hIcon;

    QScrollArea *m_pParameterScroll = nullptr;
    QWidget *m_pParameterPanel = nullptr;
    QWidget *m_pBottomPanel = nullptr;
    QLabel *m_pStatus = nullptr;
    QCheckBox *m_btnShowGrid = nullptr;
    QCheckBox *m_btnShowEmitter = nullptr;
    QComboBox *m_cbEmitterType = nullptr;
    QComboBox *m_cbParticleType = nullptr;
    QPushButton *m_pQuit = nullptr;
    QToolButton *m_pMenuButton = nullptr;
    QAction *m_pUndoAction = nullptr;
    QAction *m_pRedoAction = nullptr;
    std::vector<RowControls> m_Rows;    // one for each row of the table, never resized after
    std::vector<ListControls> m_Lists;  // one for each list of the table
    // The colour buttons: birth colour, then end colour.
    struct ColourButton {
        QToolButton *pButton = nullptr;
        const char *pszMax[3];  // keys of the rows of the Max colour, red first
        const char *pszMin[3];
        const char *pszWhat;    // "birth colour", "end colour"
    };
    std::vector<ColourButton> m_ColourButtons;
    RowControls *m_pScrubRow = nullptr;  // the row whose label is dragged
    int m_nScrubStartX = 0;
    int m_nScrubSteps = 0;
    bool m_bScrubMoved = false;

    QTimer m_Timer;
    bool m_bSettingControls = false;  // true while the dialog fills its own lists

    CEditHistory m_History;
    QString m_sDataFolder;
    QString m_sTextureFolder;
    QString m_sDataProblem;  // what the status line says about the data, if anything
    QColor m_Background;

    // The pieces of the window; made before its controls, gone before the view.
    std::unique_ptr<CPyrelabCamera> m_pCamera;
    std::unique_ptr<CPyrelabTimeline> m_pTimeline;
    std::unique_ptr<CPyrelabCurves> m_pCurves;
    std::unique_ptr<CPyrelabTextures> m_pTextures;
    std::unique_ptr<CPyrelabEmitters> m_pEmitters;
    std::unique_ptr<CPyrelabFiles> m_pFiles;
    std::unique_ptr<CPyrelabExport> m_pExport;
};
