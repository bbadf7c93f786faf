// What the window tests of the Qt programs share: controls found by their
// ids, files read and written whole, a window shown and waited for, and the
// answer to a modal window (a message box, a file dialog, an About box) that
// opens while the test clicks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

namespace KvTest {

// A control of a dialog by its id, which the programs give as object name.
template <typename TWidget = QWidget>
TWidget *Control(const QWidget &dlg, int nId)
{
    return dlg.findChild<TWidget *>(QString::number(nId));
}

// The whole file, or "<unreadable>".
QByteArray ReadAll(const QString &sPath);
// Writes the whole file; false when it cannot.
bool WriteAll(const QString &sPath, const QByteArray &data);

// Shows the window and waits until it is on the screen and active (window
// shortcuts need an active window); fails the current test otherwise.
void ShowAndWait(QWidget &window);

// Where a save goes that must fail, and what the test expects of it.
struct SaveObstacle {
    QString sFolder;       // the folder the save writes into
    QString sFile;         // the file it would replace
    bool bOldFileKept;     // an old file is there and must stay as it was
    bool bRootIgnoresIt;   // permissions: root writes all the same (skip the case)
};

// Writes `old` as sName in sFolder (made when missing) and puts `obstacle` in
// the way of saving there: "missing folder" (the save goes into a folder
// that does not exist), "destination is a folder", "read-only folder",
// "read-only file", or "file size limit" (nothing here: run the save with
// RunWithFileSizeLimit). False when the files cannot be prepared.
bool PrepareSaveObstacle(const QString &sFolder, const QString &sName, const QByteArray &old,
                         const QString &obstacle, SaveObstacle &out);

// Runs `action` while files may not grow beyond `bytes`: writes past that
// fail as on a full disk, even for root (whom permissions do not stop).
void RunWithFileSizeLimit(long bytes, const std::function<void()> &action);

// Runs `action`, during which a modal window opens (QApplication's
// activeModalWidget); `answer` is called once with it as soon as it shows,
// to read it and close it. A window of another type is left alone. Answers
// whether one was answered.
bool AnswerModal(const std::function<void()> &action,
                 const std::function<bool(QWidget *pModal)> &answer);

// The same for a modal window of type TModal.
template <typename TModal>
bool AnswerModal(const std::function<void()> &action, const std::function<void(TModal *)> &answer)
{
    return AnswerModal(action, [&answer](QWidget *pModal) {
        auto *pTyped = qobject_cast<TModal *>(pModal);
        if (pTyped == nullptr)
            return false;
        answer(pTyped);
        return true;
    });
}

}  // namespace KvTest
