// CPyrelabFiles: the editor's effect files. Load and save .part files (the
// file dialogs start in sensible folders), the recent effects and the folder
// last used (remembered between runs), the unsaved-changes question before a
// load and on closing, and live reload: the open file is watched, and when
// another program changes it the editor reads it again (asking first when
// the effect has unsaved changes), keeping its camera and the row being
// edited.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "pyrelabhost.h"

class CPyrelabEmitters;
class CPyrelabFileWatch;
class CPyrelabTextures;
class QMenu;

class CPyrelabFiles : public QObject {
    Q_OBJECT

public:
    // Recent effects the menu offers.
    static constexpr int MaxRecentFiles = 8;

    CPyrelabFiles(CPyrelabHost &host, CPyrelabQuestions &questions, CPyrelabEmitters &emitters,
                  CPyrelabTextures &textures, QObject *pParent = nullptr);
    ~CPyrelabFiles() override;

    // Adds "Load recent" (the effects to open again) to the menu.
    void BuildRecentMenu(QMenu *pMenu);

    // The .part file last loaded or saved (absolute), empty before either.
    QString FilePath() const { return m_sFilePath; }
    // Whether the effect differs from what was last loaded or saved (or from
    // what it was when MarkSaved was last called).
    bool IsModified() const;
    // The effect as it stands is what there is to lose nothing of (at start:
    // the start values).
    void MarkSaved();
    // The effects the menu offers to open again, the latest first.
    QStringList RecentFiles() const;
    // Where the Load dialog starts: the open effect's folder, else the
    // folder last used, else the sample effects' folder.
    QString DefaultEffectFolder() const;
    // Where the save dialog starts: the open effect's folder, else the folder
    // last used, else the user's documents, else home; always a folder the
    // user can write to and never the data folder the samples come from.
    QString SaveFolder() const;

    // Saves the effect to path; on failure says why and leaves any existing
    // file as it was. Offers to copy a texture that the saved effect would
    // not find beside it.
    bool SaveTo(const QString &sPath);
    // Reads a .part file into the effect: every emitter, its rows, its
    // texture's name and picture. A file that cannot be read changes nothing
    // and says why. No question about unsaved changes: the commands ask
    // before. One undo step.
    bool LoadFrom(const QString &sPath);
    // Asks about unsaved changes before they would be lost, and saves them
    // when the user says so; whether to go on.
    bool ConfirmDiscard(CPyrelabQuestions::SaveReason reason);

public slots:
    // Ctrl+O: asks about unsaved changes, then for a file.
    void Load();
    // Ctrl+S: saves to the open effect's file; asks only when there is none.
    void SaveCurrent();
    // Ctrl+Shift+S (and the "Save" button): always asks for a file.
    void SaveAs();

signals:
    // The open file or whether the effect differs from it changed: after a
    // load or a save.
    void FileStateChanged();

private:
    bool SaveWithDialog();
    void AddRecentFile(const QString &sPath);
    void RemoveRecentFile(const QString &sPath);
    void FillRecentMenu();
    void OpenRecent(const QString &sPath);
    // The open file holds something else now: read it again.
    void OnChangedOnDisk();

    CPyrelabHost &m_Host;
    CPyrelabQuestions &m_Questions;
    CPyrelabEmitters &m_Emitters;
    CPyrelabTextures &m_Textures;
    QString m_sFilePath;
    EditState m_SavedState;
    QMenu *m_pRecentMenu = nullptr;
    std::unique_ptr<CPyrelabFileWatch> m_pWatch;
};
