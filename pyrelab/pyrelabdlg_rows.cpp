// CPyrelabDlg's parameter rows and lists: each row's spin arrows and value
// box bound to the effect value the row table names, typed values, the
// reset, and the choice lists (emitter shape, particle kind).
#include "pyrelabdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTextDocument>

#include "cglview.h"
#include "cvalueedit.h"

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
        if (list.pList->nResetValue == PyrelabListKeptOnReset)
            continue;
        SelectByData(list.pCombo, list.pList->nResetValue);
        list.pList->EffectValue().Set(system, list.pList->nResetValue);
    }
    for (RowControls &row : m_Rows) {
        const double value = PyrelabRowValue(*row.pRow, row.pRow->nStartPos);
        row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
        row.pSpin->SetRange(row.pRow->nMin, row.pRow->nMax);
        row.pSpin->SetPos(row.pRow->nStartPos);
        row.pRow->SetIn(system, value);
    }
    UpdateData();
}

void CPyrelabDlg::OnReset()
{
    const EditState before = CurrentState();
    ResetParameters();
    Commit(before);
}

void CPyrelabDlg::UpdateData()
{
    const KvCSystemeParticule &system = m_pGlView->m_System;
    for (RowControls &row : m_Rows) {
        row.pEdit->ShowValue(row.sText);
        // A value the box cannot show exactly (one loaded from a file) is
        // given in full, a hover away.
        QString sTip = QString::fromStdString(PyrelabRowToolTip(*row.pRow));
        const std::string note = PyrelabRowValueNote(*row.pRow, row.pRow->GetFrom(system));
        if (!note.empty())
            sTip += QLatin1Char('\n') + QString::fromStdString(note);
        row.pEdit->setToolTip(Qt::convertFromPlainText(sTip, Qt::WhiteSpaceNormal));
    }
}

void CPyrelabDlg::ShowRowValue(RowControls &row, double value)
{
    row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
    row.pSpin->SetPos(PyrelabRowPosition(*row.pRow, value));
}

void CPyrelabDlg::ShowSystemValues()
{
    const KvCSystemeParticule &system = m_pGlView->m_System;
    for (RowControls &row : m_Rows)
        ShowRowValue(row, row.pRow->GetFrom(system));
    UpdateData();
    for (const ListControls &list : m_Lists)
        SelectByData(list.pCombo, static_cast<int>(list.pList->EffectValue().Get(system)));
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
    const double value = PyrelabRowValue(*row.pRow, nNew);
    if (nNew == pDelta->nPos && row.pRow->GetFrom(System()) == value)
        return;  // at the end of the range: nothing changes

    const EditState before = CurrentState();
    row.pRow->SetIn(System(), value);
    row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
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
    const std::optional<double> value = PyrelabRowParse(*row.pRow, pEdit->text().toStdString());
    if (!value) {
        // Not a number: refused, and the value shown again.
        QApplication::beep();
        pEdit->ShowValue(row.sText);
        return;
    }
    const EditState before = CurrentState();
    row.pRow->SetIn(System(), *value);
    ShowRowValue(row, *value);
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
    list.pList->EffectValue().Set(System(), list.pCombo->currentData().toInt());
    Commit(before);
}
