/*
 * Builds the emitter list: a list with one editable, checkable line per emitter and a two-column
 * grid of six buttons under it. Button clicks and edits in the list only emit request signals
 * carrying the current row; the receiver changes the effect and calls SetEmitters, which rebuilds
 * or updates the lines while m_bFilling keeps every outward signal quiet. m_Labels holds the names
 * as last shown, so OnItemChanged can tell a rename from a check box toggle. UpdateButtons keeps
 * each button enabled only when its action has a valid target.
 */
#include "cemitterlist.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

CEmitterList::CEmitterList(QWidget *pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("emitter list"));
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    pLayout->addWidget(new QLabel(tr("Emitters"), this));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("emitters"));
    m_pList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_pList->setToolTip(tr("The effect's emitters, drawn in this order. The rows edit the selected "
                           "one; the box shows or hides it; double-click to rename."));
    pLayout->addWidget(m_pList, 1);

    auto *pButtons = new QGridLayout;
    pButtons->setSpacing(2);
    // Each button's untranslated text is also its object name, which is how Button() finds it
    // whatever the translation shows.
    struct ButtonText {
        const char *pszText;
        const char *pszTip;
    };
    const ButtonText buttons[] = {
        {"Add", "Add a new emitter after the selected one"},
        {"Duplicate", "Add a copy of the selected emitter after it"},
        {"Delete", "Delete the selected emitter (an effect keeps at least one)"},
        {"Solo", "Show the selected emitter alone; again: show every emitter"},
        {"Up", "Draw the selected emitter earlier (under the others)"},
        {"Down", "Draw the selected emitter later (over the others)"},
    };
    int n = 0;
    for (const ButtonText &button : buttons) {
        auto *pButton = new QToolButton(this);
        pButton->setText(tr(button.pszText));
        pButton->setObjectName(QLatin1String(button.pszText));
        pButton->setToolTip(tr(button.pszTip));
        // With the horizontal size hint ignored, the buttons take whatever width the grid gives
        // each column.
        pButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // n / 2 and n % 2 lay the table out two per row: Add and Duplicate, then Delete and Solo,
        // then Up and Down.
        pButtons->addWidget(pButton, n / 2, n % 2);
        m_Buttons.push_back(pButton);
        ++n;
    }
    pLayout->addLayout(pButtons);

    // Add carries no index; where the new emitter goes is up to the receiver.
    connect(Button(QStringLiteral("Add")), &QToolButton::clicked, this, [this] { emit AddRequested(); });
    connect(Button(QStringLiteral("Duplicate")), &QToolButton::clicked, this,
            [this] { emit DuplicateRequested(Current()); });
    connect(Button(QStringLiteral("Delete")), &QToolButton::clicked, this,
            [this] { emit DeleteRequested(Current()); });
    connect(Button(QStringLiteral("Up")), &QToolButton::clicked, this, [this] {
        // Row 0 has nothing above it, so Up sends nothing there; Down below likewise stops at the
        // last row.
        if (Current() > 0)
            emit MoveRequested(Current(), Current() - 1);
    });
    connect(Button(QStringLiteral("Down")), &QToolButton::clicked, this, [this] {
        if (Current() + 1 < Count())
            emit MoveRequested(Current(), Current() + 1);
    });
    connect(Button(QStringLiteral("Solo")), &QToolButton::clicked, this,
            [this] { emit SoloRequested(Current()); });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int nRow) {
        // The buttons are updated on every row change, fills included; CurrentChanged is sent only
        // for the user's own changes and never for -1, which an emptied list reports.
        UpdateButtons();
        if (!m_bFilling && nRow >= 0)
            emit CurrentChanged(nRow);
    });
    // itemChanged fires for a text edit and a check box toggle alike; OnItemChanged tells them
    // apart.
    connect(m_pList, &QListWidget::itemChanged, this, &CEmitterList::OnItemChanged);
}

// A linear search by object name; an unknown text gives nullptr, and UpdateButtons dereferences
// the result directly, so its names must match the table.
QToolButton *CEmitterList::Button(const QString &sText) const
{
    for (QToolButton *pButton : m_Buttons) {
        if (pButton->objectName() == sText)
            return pButton;
    }
    return nullptr;
}

int CEmitterList::Current() const { return m_pList->currentRow(); }
int CEmitterList::Count() const { return m_pList->count(); }

void CEmitterList::SetEmitters(const QStringList &labels, const std::vector<bool> &shown, int nCurrent)
{
    // Set first, so that setText, setCheckState and setCurrentRow below reach neither
    // CurrentChanged nor OnItemChanged's signals.
    m_bFilling = true;
    m_Labels = labels;
    // The same number of lines is updated in place: the list may be told
    // from within the signal of one of its own lines, which must live on.
    if (m_pList->count() != labels.size()) {
        m_pList->clear();
        for (int i = 0; i < labels.size(); ++i) {
            // New lines get their flags here; their text and check box are filled by the loop that
            // follows.
            auto *pItem = new QListWidgetItem(m_pList);
            pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                            Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < labels.size(); ++i) {
        QListWidgetItem *pItem = m_pList->item(i);
        if (pItem->text() != labels[i])
            pItem->setText(labels[i]);
        // A line with no entry in `shown` counts as shown: 3 labels with shown {false} give
        // Unchecked, Checked, Checked.
        const Qt::CheckState state =
            i < static_cast<int>(shown.size()) && !shown[static_cast<std::size_t>(i)] ? Qt::Unchecked : Qt::Checked;
        // A fresh item holds no check state, so it shows no box even though checkState() reads
        // Unchecked; the isNull test sets the box on it anyway.
        if (pItem->checkState() != state || pItem->data(Qt::CheckStateRole).isNull())
            pItem->setCheckState(state);
    }
    m_pList->setCurrentRow(nCurrent);
    m_bFilling = false;
    // Called again because a refill that leaves the row unchanged sends no currentRowChanged,
    // while the count may have changed.
    UpdateButtons();
}

void CEmitterList::OnItemChanged(QListWidgetItem *pItem)
{
    if (m_bFilling)
        return;
    const int nRow = m_pList->row(pItem);
    // An item whose row falls outside the labels last shown is ignored.
    if (nRow < 0 || nRow >= m_Labels.size())
        return;
    if (pItem->text() != m_Labels[nRow]) {
        const QString sName = pItem->text();
        // The stored label takes the new name at once, so a later check toggle on the same line is
        // not taken for a second rename.
        m_Labels[nRow] = sName;
        emit RenameRequested(nRow, sName);
        return;
    }
    // The text matches what was shown, so the change can only be the check box.
    emit ShownChanged(nRow, pItem->checkState() == Qt::Checked);
}

void CEmitterList::UpdateButtons()
{
    const int nRow = Current();
    const int nCount = Count();
    Button(QStringLiteral("Duplicate"))->setEnabled(nRow >= 0);
    // Delete and Solo need at least two emitters, since an effect keeps one and soloing the only
    // emitter changes nothing.
    Button(QStringLiteral("Delete"))->setEnabled(nRow >= 0 && nCount > 1);
    Button(QStringLiteral("Up"))->setEnabled(nRow > 0);
    Button(QStringLiteral("Down"))->setEnabled(nRow >= 0 && nRow + 1 < nCount);
    Button(QStringLiteral("Solo"))->setEnabled(nRow >= 0 && nCount > 1);
}
