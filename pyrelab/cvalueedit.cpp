// CValueEdit: a value box that takes typed values.
#include "cvalueedit.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// Wheel travel of one notch.
constexpr int WheelNotch = 120;
// Wheel notches closer together than this belong to one spin of the wheel.
constexpr qint64 WheelSpinMs = 500;

} // namespace

CValueEdit::CValueEdit(QWidget *pParent) : QLineEdit(pParent)
{
    setTextMargins(0, 0, 0, 0);
}

void CValueEdit::ShowValue(const QString &sText)
{
    setText(sText);
    setModified(false);
    setCursorPosition(0);
}

bool CValueEdit::event(QEvent *pEvent)
{
    // The box's own undo knows only its text; the window's knows the effect.
    // Left unclaimed, the keys reach the window's commands.
    if (pEvent->type() == QEvent::ShortcutOverride) {
        auto *pKey = static_cast<QKeyEvent *>(pEvent);
        const QKeyCombination combination = pKey->keyCombination();
        if (pKey->matches(QKeySequence::Undo) || pKey->matches(QKeySequence::Redo) ||
            combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
            combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
            pEvent->ignore();
            return false;
        }
    }
    return QLineEdit::event(pEvent);
}

void CValueEdit::keyPressEvent(QKeyEvent *pEvent)
{
    const bool bJustEntered = m_bJustEntered;
    m_bJustEntered = false;
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Applies even untyped text: the box then shows the value again.
        emit Entered();
        m_bJustEntered = true;
        pEvent->accept();
        return;
    case Qt::Key_Escape:
        if (isModified()) {
            emit Escaped();
            pEvent->accept();
            return;
        }
        // Escape after Enter means "done with this box", not "close the window".
        if (bJustEntered) {
            pEvent->accept();
            return;
        }
        break;  // nothing typed: Escape is the window's
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (pEvent->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            break;
        // Typed text counts first; the step goes on from what it set.
        if (isModified())
            emit Entered();
        const int nSize = pEvent->key() == Qt::Key_PageUp || pEvent->key() == Qt::Key_PageDown ? 10 : 1;
        const bool bUp = pEvent->key() == Qt::Key_Up || pEvent->key() == Qt::Key_PageUp;
        emit Stepped(bUp ? nSize : -nSize, pEvent->isAutoRepeat(), pEvent->modifiers(), false);
        pEvent->accept();
        return;
    }
    default:
        break;
    }
    QLineEdit::keyPressEvent(pEvent);
}

void CValueEdit::focusOutEvent(QFocusEvent *pEvent)
{
    QLineEdit::focusOutEvent(pEvent);
    m_bJustEntered = false;
    // A popup (the box's own context menu) takes the focus for a moment only.
    if (isModified() && pEvent->reason() != Qt::PopupFocusReason)
        emit Entered();
}

void CValueEdit::wheelEvent(QWheelEvent *pEvent)
{
    // One step per notch: a plain wheel sends whole notches, a smooth one
    // parts of them.
    const bool bRepeat = m_LastWheel.isValid() && m_LastWheel.elapsed() < WheelSpinMs;
    if (!bRepeat)
        m_nWheelRemainder = 0;
    m_LastWheel.start();
    // Some systems turn a wheel held with Shift into a sideways one.
    const QPoint angle = pEvent->angleDelta();
    m_nWheelRemainder += angle.y() != 0 ? angle.y() : angle.x();
    const int nSteps = m_nWheelRemainder / WheelNotch;
    m_nWheelRemainder -= nSteps * WheelNotch;
    if (nSteps != 0) {
        if (isModified())
            emit Entered();
        emit Stepped(nSteps, bRepeat, pEvent->modifiers(), true);
    }
    pEvent->accept();
}
