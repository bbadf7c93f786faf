// CEmitterList: the editor's list of the effect's emitters, beside the rows.
// One line per emitter, in file order: its name (edited in place: double
// click or F2) and a check box that shows or hides it in the preview; the
// current line is the emitter the rows edit. Buttons under the list add,
// duplicate, delete, move up or down and solo an emitter.
//
// The list only reports what the user asks for; CPyrelabEmitters changes
// the effect, records the undo step and fills the list again (SetEmitters).
#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QToolButton;

class CEmitterList : public QWidget {
    Q_OBJECT

public:
    explicit CEmitterList(QWidget *pParent = nullptr);

    // Shows the emitters: their labels, whether each is shown, the current one.
    // Sends no signal.
    void SetEmitters(const QStringList &labels, const std::vector<bool> &shown, int nCurrent);
    int Current() const;
    int Count() const;

    QListWidget *List() const { return m_pList; }
    // The buttons, by their text: "Add", "Duplicate", "Delete", "Up", "Down", "Solo".
    QToolButton *Button(const QString &sText) const;

signals:
    void CurrentChanged(int nIndex);
    void AddRequested();
    void DuplicateRequested(int nIndex);
    void DeleteRequested(int nIndex);
    void RenameRequested(int nIndex, const QString &sName);
    void MoveRequested(int nFrom, int nTo);
    void ShownChanged(int nIndex, bool bShown);
    void SoloRequested(int nIndex);

private:
    void OnItemChanged(QListWidgetItem *pItem);
    void UpdateButtons();

    QListWidget *m_pList = nullptr;
    std::vector<QToolButton *> m_Buttons;
    QStringList m_Labels;  // as last shown, to tell a rename from a check
    bool m_bFilling = false;
};
