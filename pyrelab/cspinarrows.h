// CSpinArrows: an up-down control of two arrow buttons. It keeps a position
// within a range and, before every move, tells its owner the position it has
// and the change proposed, so the owner can act on the position the control
// is about to take (or refuse the move). Held arrows repeat and speed up
// (steps of 1, then 5 after two seconds, then 20 after five); the keyboard
// arrows step by one while the control has the focus. A step is the
// control's step size: plain, coarse with Shift held, fine with Ctrl. It
// shows no text of its own.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QToolButton;

class CSpinArrows : public QWidget {
    Q_OBJECT

public:
    // What the control reports before it moves.
    struct DeltaPos {
        int nPos;            // the position now
        int nDelta;          // the proposed change (+ for the upper arrow)
        bool bRepeat;        // part of a held arrow or key, after its first step
        bool bCancel = false;  // set by a handler to keep the position
    };

    explicit CSpinArrows(QWidget *pParent = nullptr);

    // Range and position; the position is kept within the range.
    void SetRange(int nMin, int nMax);
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }
    void SetPos(int nPos);
    int Pos() const { return m_nPos; }

    // Positions per step: plain, with Shift, with Ctrl (1, 1, 1 to start with).
    void SetStepSizes(int nPlain, int nCoarse, int nFine);
    // The positions of one step taken with these keys held.
    int StepSize(Qt::KeyboardModifiers modifiers) const;

    // One step as a click on an arrow gives it: reports, then moves by nDelta
    // (kept within the range) unless a handler cancels.
    void Step(int nDelta, bool bRepeat = false);

    QToolButton *UpButton() const { return m_pUp; }
    QToolButton *DownButton() const { return m_pDown; }

signals:
    // Sent before every move; handlers connected directly may set bCancel.
    void DeltaPosRequested(CSpinArrows::DeltaPos *pDelta);
    // Sent after the position has changed through a step.
    void PosChanged(int nPos);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    void OnArrowPressed(int nDirection);
    void OnArrowReleased();
    void OnRepeat();
    int AcceleratedStep() const;

    QToolButton *m_pUp = nullptr;
    QToolButton *m_pDown = nullptr;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nHeldDirection = 0;  // +1 or -1 while an arrow button is held
    int m_nHeldSize = 1;       // positions per step of the held arrow
    int m_nPlain = 1;
    int m_nCoarse = 1;
    int m_nFine = 1;
    Qt::KeyboardModifiers m_PressModifiers;
    QElapsedTimer m_HeldFor;
    QTimer m_Repeat;
};
