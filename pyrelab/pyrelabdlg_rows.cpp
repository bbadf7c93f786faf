// CPyrelabDlg's parameter rows and lists: each row's spin arrows and value
// box bound to the effect value the row's facts name, typed values, the
// reset, and the choice lists (emitter shape, particle kind).
#include "pyrelabdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QMouseEvent>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTextDocument>

#include <string_view>

#include "cglview.h"
#include "cvalueedit.h"
#include "pyrelabcurves.h"
#include "pyrelabtextures.h"

CValueEdit *CPyrelabDlg::Edit(int nId) const
{
    for (const RowControls &row : m_Rows) {
        if (row.pRow->nEditId == nId || row.pRow->nSpinId == nId)
            return row.pEdit;
    }
    return nullptr;
}

CSpinArrows *CPyrelabDlg::Spin(int nId) const
{
    for (const RowControls &row : m_Rows) {
        if (row.pRow->nEditId == nId || row.pRow->nSpinId == nId)
            return row.pSpin;
    }
    return nullptr;
}

void CPyrelabDlg::ResetParameters()
{
    KvCSystemeParticule &system = System();
    for (const ListControls &list : m_Lists) {
        if (list.pList->Facts().nResetValue == ParameterKeptOnReset)
            continue;
        SelectByData(list.pCombo, list.pList->Facts().nResetValue);
        list.pList->Facts().EffectValue().Set(system, list.pList->Facts().nResetValue);
    }
    for (RowControls &row : m_Rows) {
        const double value = ParameterValue(row.pRow->Facts(), row.pRow->Facts().nStartPos);
        row.sText = QString::fromStdString(ParameterText(row.pRow->Facts(), value));
        row.pSpin->SetRange(row.pRow->Facts().nMin, row.pRow->Facts().nMax);
        row.pSpin->SetPos(row.pRow->Facts().nStartPos);
        row.pRow->Facts().SetIn(system, value);
    }
    for (const KvEffectText &text : KvEffectDescription::Texts)
        text.Edit(system).Clear();
    UpdateData();
}

void CPyrelabDlg::OnReset()
{
    const EditState before = CurrentState();
    ResetParameters();
    // The particles of the old values would live on for seconds, some
    // beyond the new limit: the start values start again from nothing.
    System().Restart();
    RedrawPreview();
    Commit(before);
}

void CPyrelabDlg::UpdateData()
{
    ShowColourButtons();
    m_pTextures->ShowFlipbookGrid();
    m_pCurves->ShowCurveSwitches();
    const KvCSystemeParticule &system = m_pGlView->System();
    for (RowControls &row : m_Rows) {
        row.pEdit->ShowValue(row.sText);
        // A value the box cannot show exactly (one loaded from a file) is
        // given in full, a hover away.
        QString sTip = QString::fromStdString(ParameterToolTip(row.pRow->Facts()));
        const std::string note = ParameterValueNote(row.pRow->Facts(), row.pRow->Facts().GetFrom(system));
        if (!note.empty())
            sTip += QLatin1Char('\n') + QString::fromStdString(note);
        row.pEdit->setToolTip(Qt::convertFromPlainText(sTip, Qt::WhiteSpaceNormal));
    }
}

void CPyrelabDlg::ShowRowValue(RowControls &row, double value)
{
    row.sText = QString::fromStdString(ParameterText(row.pRow->Facts(), value));
    row.pSpin->SetPos(ParameterPosition(row.pRow->Facts(), value));
}

void CPyrelabDlg::ShowFollowers(const RowControls &edited)
{
    // A row may carry others along (the end colour follows the birth
    // colour until it is set on its own): every row shows what the effect
    // holds, not what it held when it was last touched.
    const KvCSystemeParticule &system = m_pGlView->System();
    for (RowControls &row : m_Rows) {
        if (&row == &edited)
            continue;
        const double value = row.pRow->Facts().GetFrom(system);
        if (QString::fromStdString(ParameterText(row.pRow->Facts(), value)) != row.sText ||
            ParameterPosition(row.pRow->Facts(), value) != row.pSpin->Pos())
            ShowRowValue(row, value);
    }
}

void CPyrelabDlg::ShowSystemValues()
{
    const KvCSystemeParticule &system = m_pGlView->System();
    for (RowControls &row : m_Rows)
        ShowRowValue(row, row.pRow->Facts().GetFrom(system));
    UpdateData();
    for (const ListControls &list : m_Lists)
        SelectByData(list.pCombo, static_cast<int>(list.pList->Facts().EffectValue().Get(system)));
}

void CPyrelabDlg::SelectByData(QComboBox *pCombo, int nValue)
{
    m_bSettingControls = true;
    pCombo->setCurrentIndex(pCombo->findData(nValue));
    m_bSettingControls = false;
}

void CPyrelabDlg::OnSpinDelta(RowControls &row, CSpinArrows::DeltaPos *pDelta)
{
    // Text typed in another box counts before this row changes (a refresh
    // of the boxes would lose it).
    CommitTypedValue();
    // The value is that of the position the spin moves to, so every click
    // moves the value the way of its arrow, and a held arrow adds its steps.
    const CSpinArrows *pSpin = row.pSpin;
    const qint64 nTarget = static_cast<qint64>(pDelta->nPos) + pDelta->nDelta;
    const int nNew = static_cast<int>(
        qBound(static_cast<qint64>(pSpin->Minimum()), nTarget, static_cast<qint64>(pSpin->Maximum())));
    const double value = ParameterValue(row.pRow->Facts(), nNew);
    if (nNew == pDelta->nPos && row.pRow->Facts().GetFrom(System()) == value)
        return;  // at the end of the range: nothing changes

    const EditState before = CurrentState();
    row.pRow->Facts().SetIn(System(), value);
    row.sText = QString::fromStdString(ParameterText(row.pRow->Facts(), value));
    // The spin moves itself once this returns; only the others are shown again.
    ShowFollowers(row);
    UpdateData();
    Commit(before, row.pRow->nSpinId, pDelta->bRepeat);
}

void CPyrelabDlg::OnValueEntered(RowControls &row)
{
    CValueEdit *pEdit = row.pEdit;
    if (!pEdit->isModified()) {
        // Nothing typed: a value off the row's grid stays as it is.
        pEdit->ShowValue(row.sText);
        return;
    }
    const std::optional<double> value = ParameterParse(row.pRow->Facts(), pEdit->text().toStdString());
    if (!value) {
        // Not a number: refused, and the value shown again.
        QApplication::beep();
        pEdit->ShowValue(row.sText);
        return;
    }
    const EditState before = CurrentState();
    row.pRow->Facts().SetIn(System(), *value);
    ShowRowValue(row, *value);
    ShowFollowers(row);
    UpdateData();
    // One typed value, one undo step.
    Commit(before);
}

void CPyrelabDlg::CommitTypedValue()
{
    // A command (save, load, quit) counts what is typed in a value box as
    // entered, as leaving the box would.
    for (RowControls &row : m_Rows) {
        if (row.pEdit->isModified())
            OnValueEntered(row);
    }
}

void CPyrelabDlg::OnListChoice(const ListControls &list)
{
    // The dialog's own filling and selecting of its lists is no user's choice.
    if (m_bSettingControls || list.pCombo->currentIndex() < 0)
        return;
    const EditState before = CurrentState();
    list.pList->Facts().EffectValue().Set(System(), list.pCombo->currentData().toInt());
    Commit(before);
}

int CPyrelabDlg::WheelStep(const RowControls &row, Qt::KeyboardModifiers modifiers)
{
    const CParameterSteps steps = ParameterSteps(row.pRow->Facts(), true);
    if (modifiers & Qt::ShiftModifier)
        return steps.nCoarse;
    if (modifiers & Qt::ControlModifier)
        return steps.nFine;
    return steps.nPlain;
}

bool CPyrelabDlg::OnLabelEvent(QObject *pWatched, QEvent *pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    RowControls *pRow = nullptr;
    for (RowControls &row : m_Rows) {
        if (row.pLabel == pWatched) {
            pRow = &row;
            break;
        }
    }
    if (pRow == nullptr)
        return false;
    auto *pMouse = static_cast<QMouseEvent *>(pEvent);
    const int nX = qRound(pMouse->globalPosition().x());
    if (type == QEvent::MouseButtonPress) {
        if (pMouse->button() != Qt::LeftButton)
            return false;
        // Typed text counts first, as before any other change of a row.
        CommitTypedValue();
        m_pScrubRow = pRow;
        m_nScrubStartX = nX;
        m_nScrubSteps = 0;
        m_bScrubMoved = false;
        return true;
    }
    if (m_pScrubRow != pRow)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        m_pScrubRow = nullptr;
        return true;
    }
    // Every few pixels to the right is one step up; the keys held now
    // choose its size, so a drag can change pace on the way.
    const int nSteps = (nX - m_nScrubStartX) / ScrubPixels;
    if (nSteps != m_nScrubSteps) {
        const bool bRepeat = m_bScrubMoved;
        m_bScrubMoved = true;
        pRow->pSpin->Step((nSteps - m_nScrubSteps) * WheelStep(*pRow, pMouse->modifiers()), bRepeat);
        m_nScrubSteps = nSteps;
    }
    return true;
}

void CPyrelabDlg::BuildColourButtons()
{
    // On the caption line of each colour group, at its right.
    struct Place {
        const char *pszGroup;
        ColourButton button;
    };
    const Place places[] = {
        {"Color and Transparency",
         {nullptr, {"MaxColorR", "MaxColorG", "MaxColorB"}, {"MinColorR", "MinColorG", "MinColorB"},
          "birth colour"}},
        {"Over life",
         {nullptr, {"MaxEndColorR", "MaxEndColorG", "MaxEndColorB"},
          {"MinEndColorR", "MinEndColorG", "MinEndColorB"}, "end colour"}},
    };
    for (const Place &place : places) {
        const CPyrelabGroup *pGroup = FindPyrelabGroup(place.pszGroup);
        ColourButton button = place.button;
        button.pButton = new QToolButton(Panel(pGroup->panel));
        button.pButton->setObjectName(QStringLiteral("colour:") + QLatin1String(place.button.pszWhat));
        button.pButton->setGeometry(
            PanelRect(pGroup->panel, QRect(pGroup->nX + pGroup->nW - 36, pGroup->nY, 30, 10)));
        button.pButton->setPopupMode(QToolButton::MenuButtonPopup);
        button.pButton->setToolTip(
            tr("Pick the %1: a click sets Max and Min together, the arrow one of them. "
               "The left half shows Max, the right half Min.")
                .arg(tr(place.button.pszWhat)));
        const int nButton = static_cast<int>(m_ColourButtons.size());
        auto *pMenu = new QMenu(button.pButton);
        connect(pMenu->addAction(tr("Max and Min...")), &QAction::triggered, this,
                [this, nButton] { PickColour(nButton, true, true); });
        connect(pMenu->addAction(tr("Max only...")), &QAction::triggered, this,
                [this, nButton] { PickColour(nButton, true, false); });
        connect(pMenu->addAction(tr("Min only...")), &QAction::triggered, this,
                [this, nButton] { PickColour(nButton, false, true); });
        button.pButton->setMenu(pMenu);
        connect(button.pButton, &QToolButton::clicked, this,
                [this, nButton] { PickColour(nButton, true, true); });
        m_ColourButtons.push_back(button);
    }
}

namespace {

QColor ColourOf(const KvCSystemeParticule &system, const char *const keys[3])
{
    int levels[3];
    for (int i = 0; i < 3; ++i)
        levels[i] = qBound(0, static_cast<int>(KvEffectDescription::Find(keys[i])->Get(system)), 255);
    return QColor(levels[0], levels[1], levels[2]);
}

}  // namespace

void CPyrelabDlg::ShowColourButtons()
{
    const KvCSystemeParticule &system = m_pGlView->System();
    for (const ColourButton &button : m_ColourButtons) {
        const QSize size = button.pButton->iconSize();
        QPixmap swatch(size);
        swatch.fill(Qt::black);
        QPainter painter(&swatch);
        painter.fillRect(0, 0, size.width() / 2, size.height(), ColourOf(system, button.pszMax));
        painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                         ColourOf(system, button.pszMin));
        painter.end();
        button.pButton->setIcon(QIcon(swatch));
    }
}

void CPyrelabDlg::PickColour(int nButton, bool bMax, bool bMin)
{
    CommitTypedValue();
    const ColourButton &button = m_ColourButtons[static_cast<std::size_t>(nButton)];
    const KvCSystemeParticule &system = m_pGlView->System();
    const QColor initial = ColourOf(system, bMax ? button.pszMax : button.pszMin);
    const QString sWhich = bMax && bMin ? tr("Max and Min") : bMax ? tr("Max") : tr("Min");
    const QColor colour = AskColour(initial, tr("%1 (%2)").arg(tr(button.pszWhat), sWhich));
    if (!colour.isValid())
        return;
    const EditState before = CurrentState();
    const int levels[3] = {colour.red(), colour.green(), colour.blue()};
    // Through the rows, so an end colour that follows the birth colour
    // follows it here too.
    for (int i = 0; i < 3; ++i) {
        for (const RowControls &row : m_Rows) {
            const std::string_view key = row.pRow->pszKey;
            if ((bMax && key == button.pszMax[i]) || (bMin && key == button.pszMin[i]))
                row.pRow->Facts().SetIn(System(), levels[i]);
        }
    }
    ShowSystemValues();
    Commit(before);
}

void CPyrelabDlg::EnableRow(std::string_view key, bool bEnabled)
{
    for (RowControls &row : m_Rows) {
        if (row.pRow->pszKey != key)
            continue;
        row.pSpin->setEnabled(bEnabled);
        row.pEdit->setEnabled(bEnabled);
        row.pLabel->setEnabled(bEnabled);
    }
    // A colour button sets its rows: greyed with them.
    for (const ColourButton &button : m_ColourButtons) {
        for (int i = 0; i < 3; ++i) {
            if (button.pszMax[i] == key || button.pszMin[i] == key)
                button.pButton->setEnabled(bEnabled);
        }
    }
}

void CPyrelabDlg::BuildLoopBox()
{
    // Loop as a tick box. Its list stays the value's control (reset, undo,
    // load and save go through it), hidden under the box, which sets it.
    for (const ListControls &list : m_Lists) {
        if (std::string_view(list.pList->pszKey) != "Loop")
            continue;
        QComboBox *pList = list.pCombo;
        QWidget *pPanel = pList->parentWidget();
        auto *pLabel = pPanel->findChild<QLabel *>(QStringLiteral("label:") +
                                                   QString::fromUtf8(list.pList->Facts().pszLabel));
        auto *pLoopBox = new QCheckBox(tr("Loop"), pPanel);
        // The box is the control the user sees: it carries the id.
        pLoopBox->setObjectName(pList->objectName());
        pList->setObjectName(pList->objectName() + QStringLiteral(":list"));
        pLoopBox->setToolTip(pList->toolTip());
        const QRect place = pLabel ? pLabel->geometry().united(pList->geometry()) : pList->geometry();
        pLoopBox->setGeometry(place);
        if (pLabel) {
            pLabel->setObjectName(QStringLiteral("hidden ") + pLabel->objectName());
            pLabel->hide();
        }
        pList->hide();
        setTabOrder(pList, pLoopBox);
        connect(pLoopBox, &QCheckBox::toggled, this, [pList](bool bOn) {
            const int nIndex = pList->findData(bOn ? 1 : 0);
            if (pList->currentIndex() != nIndex)
                pList->setCurrentIndex(nIndex);
        });
        // The box shows the effect's value whoever set it (any number but 0 loops).
        connect(pList, &QComboBox::currentIndexChanged, this, [this, pLoopBox] {
            const QSignalBlocker quiet(pLoopBox);
            pLoopBox->setChecked(System().GetTiming().Loop != 0);
        });
        pLoopBox->setChecked(System().GetTiming().Loop != 0);
    }
}
