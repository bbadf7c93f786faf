// CSpinArrows: two auto-repeating arrow buttons over one position.
#include "cspinarrows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

namespace {

// Held-arrow speeds: after this many milliseconds, steps of this size.
struct Acceleration {
    qint64 nAfterMs;
    int nStep;
};
constexpr Acceleration Accelerations[] = {{5000, 20}, {2000, 5}, {0, 1}};

// A held arrow starts repeating after the delay, then steps at the interval.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 60;

} // namespace

CSpinArrows::CSpinArrows(QWidget *pParent) : QWidget(pParent)
{
    // Clicking an arrow focuses the control, so the keyboard arrows go on
    // from there.
    setFocusPolicy(Qt::StrongFocus);
    m_pUp = new QToolButton(this);
    m_pDown = new QToolButton(this);
    m_pUp->setObjectName(QStringLiteral("up"));
    m_pDown->setObjectName(QStringLiteral("down"));
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton *pButton : {m_pUp, m_pDown}) {
        // The arrows act for the control; the control takes the focus.
        pButton->setFocusPolicy(Qt::NoFocus);
        // The keys held at the press choose the step size.
        pButton->installEventFilter(this);
        connect(pButton, &QToolButton::released, this, &CSpinArrows::OnArrowReleased);
    }
    // A press steps at once, as up-down controls do; holding the button
    // repeats from our own timer, so one press is always exactly one step.
    connect(m_pUp, &QToolButton::pressed, this, [this] { OnArrowPressed(+1); });
    connect(m_pDown, &QToolButton::pressed, this, [this] { OnArrowPressed(-1); });
    connect(&m_Repeat, &QTimer::timeout, this, &CSpinArrows::OnRepeat);
}

void CSpinArrows::SetRange(int nMin, int nMax)
{
    m_nMin = std::min(nMin, nMax);
    m_nMax = std::max(nMin, nMax);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
}

void CSpinArrows::SetPos(int nPos)
{
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
}

void CSpinArrows::SetStepSizes(int nPlain, int nCoarse, int nFine)
{
    m_nPlain = std::max(1, nPlain);
    m_nCoarse = std::max(1, nCoarse);
    m_nFine = std::max(1, nFine);
}

int CSpinArrows::StepSize(Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & Qt::ShiftModifier)
        return m_nCoarse;
    if (modifiers & Qt::ControlModifier)
        return m_nFine;
    return m_nPlain;
}

bool CSpinArrows::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if ((pWatched == m_pUp || pWatched == m_pDown) && (pEvent->type() == QEvent::MouseButtonPress ||
                                                       pEvent->type() == QEvent::MouseButtonDblClick))
        m_PressModifiers = static_cast<QMouseEvent *>(pEvent)->modifiers();
    return QWidget::eventFilter(pWatched, pEvent);
}

void CSpinArrows::Step(int nDelta, bool bRepeat)
{
    DeltaPos delta{m_nPos, nDelta, bRepeat};
    emit DeltaPosRequested(&delta);
    if (delta.bCancel)
        return;
    const int nNew = static_cast<int>(
        std::clamp<qint64>(static_cast<qint64>(m_nPos) + nDelta, m_nMin, m_nMax));
    if (nNew == m_nPos)
        return;
    m_nPos = nNew;
    emit PosChanged(m_nPos);
}

int CSpinArrows::AcceleratedStep() const
{
    const qint64 nHeld = m_HeldFor.isValid() ? m_HeldFor.elapsed() : 0;
    for (const Acceleration &a : Accelerations) {
        if (nHeld >= a.nAfterMs)
            return a.nStep;
    }
    return 1;
}

void CSpinArrows::OnArrowPressed(int nDirection)
{
    setFocus(Qt::MouseFocusReason);
    m_nHeldDirection = nDirection;
    m_nHeldSize = StepSize(m_PressModifiers);
    m_PressModifiers = Qt::NoModifier;
    m_HeldFor.start();
    Step(nDirection * m_nHeldSize, false);
    m_Repeat.start(RepeatDelayMs);
}

void CSpinArrows::OnRepeat()
{
    if (m_nHeldDirection == 0) {
        m_Repeat.stop();
        return;
    }
    m_Repeat.setInterval(RepeatIntervalMs);
    Step(m_nHeldDirection * AcceleratedStep() * m_nHeldSize, true);
}

void CSpinArrows::OnArrowReleased()
{
    m_nHeldDirection = 0;
    m_Repeat.stop();
}

void CSpinArrows::keyPressEvent(QKeyEvent *pEvent)
{
    const int nSize = StepSize(pEvent->modifiers());
    switch (pEvent->key()) {
    case Qt::Key_Up:
        Step(+nSize, pEvent->isAutoRepeat());
        break;
    case Qt::Key_Down:
        Step(-nSize, pEvent->isAutoRepeat());
        break;
    case Qt::Key_PageUp:
        Step(+10 * nSize, pEvent->isAutoRepeat());
        break;
    case Qt::Key_PageDown:
        Step(-10 * nSize, pEvent->isAutoRepeat());
        break;
    default:
        QWidget::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
}

void CSpinArrows::paintEvent(QPaintEvent *pEvent)
{
    QWidget::paintEvent(pEvent);
    if (!hasFocus())
        return;
    // The focus shows as a frame in the rim around the arrows.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void CSpinArrows::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    // A one-pixel rim stays free for the focus frame.
    const int nInner = height() - 2;
    const int nHalf = nInner / 2;
    m_pUp->setGeometry(1, 1, width() - 2, nHalf);
    m_pDown->setGeometry(1, 1 + nHalf, width() - 2, nInner - nHalf);
}
