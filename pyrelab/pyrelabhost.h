// What the pieces of the editor's window ask of the window that holds them.
//
// The window (CPyrelabDlg) is made of pieces that each own their state and
// their controls: the emitter list (CPyrelabEmitters), the timeline
// (CPyrelabTimeline), the curves (CPyrelabCurves), the particle textures
// (CPyrelabTextures), files and reload (CPyrelabFiles), export
// (CPyrelabExport) and the camera (CPyrelabCamera). The window keeps the
// preview, the parameter rows, the undo history and the status line, and
// composes the pieces. A piece reaches the window only through these two
// interfaces, and other pieces only through those handed to it when it is
// made:
//
// - CPyrelabHost: the effect and its preview, where controls go, the data
//   folder, and the edit protocol. A piece that changes the effect captures
//   CurrentState() first, changes the effect through the view, and hands the
//   state from before to Commit(), which makes the change one undo step and
//   tells the rest of the window.
// - CPyrelabQuestions: what the window tells and asks the user (message
//   boxes, file dialogs, yes-or-no questions). The window's own answers are
//   real dialogs; tests answer instead.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include <string_view>

#include "edithistory.h"
#include "pyrelablayout.h"

class CGlView;
class CPreviewWidget;
class QWidget;

class CPyrelabHost {
public:
    // Ids of the window's controls that are not parameter rows or lists
    // (each control carries its id as its object name).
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

    // The window itself: the parent of the pieces' controls and dialogs.
    virtual QWidget *Window() = 0;

    // The preview's view, which owns the edited effect and its camera.
    virtual CGlView &GlView() = 0;
    // The preview widget, or null where no OpenGL context can be made.
    virtual CPreviewWidget *Preview() const = 0;
    // The preview's control (control 103): the preview widget, or the empty
    // black frame that stands in for it.
    virtual QWidget *PreviewControl() const = 0;
    // Has the preview drawn again soon.
    virtual void RedrawPreview() = 0;

    // Where a piece puts its controls: a panel of the window, and a
    // rectangle in the window's dialog units placed in that panel.
    virtual QWidget *Panel(CPyrelabPanel panel) const = 0;
    virtual QRect PanelRect(CPyrelabPanel panel, const QRect &rDialogUnits) const = 0;
    // A rectangle in dialog units, in the window's pixels.
    virtual QRect MapDialogRect(const QRect &rDialogUnits) const = 0;

    // The data folder found at start (absolute; empty when none was) and its
    // Textures folder (empty when there is none).
    virtual QString DataFolder() const = 0;
    virtual QString TextureFolder() const = 0;

    // The effect as an undo step would hold it.
    virtual EditState CurrentState() const = 0;
    // The effect was changed from `before`: one undo step.
    virtual void Commit(const EditState &before) = 0;
    // Text typed in a value box and not yet entered counts as entered (a
    // command does this before it acts).
    virtual void CommitTypedValue() = 0;
    // The rows and lists show the selected emitter's values again.
    virtual void ShowSystemValues() = 0;
    // Greys the row of a value (its key) or gives it back; greyed, it still
    // shows its value.
    virtual void EnableRow(std::string_view key, bool bEnabled) = 0;

    // The line under everything says this (empty: the line is hidden).
    virtual void SetStatus(const QString &sText) = 0;

protected:
    ~CPyrelabHost() = default;
};

class CPyrelabQuestions {
public:
    // How the user answered the unsaved-changes question.
    enum class SaveChoice { Save, Discard, Cancel };
    // What the unsaved changes would be lost to.
    enum class SaveReason { Close, Load };
    // How the user answered the offer to copy a texture beside the effect.
    enum class CopyChoice { Copy, DontCopy };

    // Tells the user something.
    virtual void ShowMessage(const QString &sTitle, const QString &sText, QMessageBox::Icon icon) = 0;
    // Asks for a file to open or to save (empty: cancelled).
    virtual QString AskOpenFileName(const QString &sCaption, const QStringList &filters,
                                    const QString &sFolder) = 0;
    virtual QString AskSaveFileName(const QString &sCaption, const QStringList &filters,
                                    const QString &sDefaultSuffix, const QString &sSuggested) = 0;
    // Asks whether to save unsaved changes before they would be lost.
    virtual SaveChoice AskSaveChanges(SaveReason reason) = 0;
    // Offers to copy a texture into the texture folder beside a saved effect.
    virtual CopyChoice AskCopyTexture(const QString &sTexture, const QString &sFolder) = 0;
    // Asks whether a different picture of that name in the texture folder
    // may be replaced.
    virtual bool AskReplaceTexture(const QString &sExisting) = 0;
    // Asks for a colour under a title; an invalid colour: cancelled.
    virtual QColor AskColour(const QColor &initial, const QString &sTitle) = 0;
    // The open file changed on disk while the effect has unsaved changes:
    // whether to reload it (and lose them).
    virtual bool AskReloadChanged(const QString &sPath) = 0;

    // The program's name, the caption of its messages.
    static constexpr const char *ProgramName = "Pyrelab";

protected:
    ~CPyrelabQuestions() = default;
};
