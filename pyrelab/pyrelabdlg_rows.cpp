// CPyrelabDlg's parameter rows and lists: each row's spin arrows and value
// box bound to the effect value the row table names, the reset, and the
// emitter shape and particle kind lists.
#include "pyrelabdlg.h"

#include <QComboBox>
#include <QLineEdit>

#include "cglview.h"

QLineEdit *CPyrelabDlg::Edit(int nId) const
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
    SelectByData(m_cbEmitterType, PyrelabStartEmitter);
    system.SetTypeEmmeteur(PyrelabStartEmitter);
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
    for (RowControls &row : m_Rows) {
        row.pEdit->setText(row.sText);
        // The box may be too narrow for six decimals; the whole value is a
        // hover away.
        row.pEdit->setToolTip(row.sText);
        row.pEdit->setCursorPosition(0);
    }
}

void CPyrelabDlg::ShowSystemValues()
{
    const KvCSystemeParticule &system = m_pGlView->m_System;
    for (RowControls &row : m_Rows) {
        const double value = row.pRow->GetFrom(system);
        row.sText = QString::fromStdString(PyrelabRowText(*row.pRow, value));
        row.pSpin->SetPos(PyrelabRowPosition(*row.pRow, value));
    }
    UpdateData();
    SelectByData(m_cbEmitterType, system.GetTypeEmmeteur());
    SelectByData(m_cbParticleType, system.GetParticuleType());
}

void CPyrelabDlg::SelectByData(QComboBox *pCombo, int nValue)
{
    m_bSettingControls = true;
    pCombo->setCurrentIndex(pCombo->findData(nValue));
    m_bSettingControls = false;
}

void CPyrelabDlg::OnSpinDelta(RowControls &row, CSpinArrows::DeltaPos *pDelta)
{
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

void CPyrelabDlg::OnEmitterTypeChange()
{
    OnListChoice(m_cbEmitterType, &KvCSystemeParticule::SetTypeEmmeteur);
}

void CPyrelabDlg::OnParticleTypeChange()
{
    OnListChoice(m_cbParticleType, &KvCSystemeParticule::SetParticuleType);
}

void CPyrelabDlg::OnListChoice(QComboBox *pList, void (KvCSystemeParticule::*set)(int))
{
    // The dialog's own filling and selecting of its lists is no user's choice.
    if (m_bSettingControls || pList->currentIndex() < 0)
        return;
    const EditState before = CurrentState();
    (System().*set)(pList->currentData().toInt());
    Commit(before);
}
