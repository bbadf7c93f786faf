// CValueEdit: a row's value box. It shows the row's value and takes a typed
// one: Enter (or leaving the box with typed text) hands the text to the
// owner, which applies it and shows what was applied; Escape takes typed
// text back. The wheel over the box and the arrow keys in it step the row as
// its spin arrows would. Enter and Escape used on typed text end here and
// never reach the dialog (whose default button is Quit), nor does an Escape
// right after Enter. Undo and redo are the window's, not the box's own.
#pragma once

#include <QElapsedTimer>
#include <QLineEdit>

class CValueEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CValueEdit(QWidget *pParent = nullptr);

    // Shows a value's text as not typed by the user (the cursor at its start).
    void ShowValue(const QString &sText);

signals:
    // The user typed text and confirmed it: Enter, or the focus left the box.
    void Entered();
    // The user took typed text back (Escape); the owner shows the value again.
    void Escaped();
    // Steps as the spin arrows take them: a wheel notch or an arrow key is
    // one, Page Up and Page Down ten; bRepeat for steps that follow one
    // another closely (a held key, a spun wheel), which make one undo step.
    // The keys held (Shift, Ctrl) choose the size of a step, and a wheel's
    // steps (bWheel) may be larger than the arrows'.
    void Stepped(int nSteps, bool bRepeat, Qt::KeyboardModifiers modifiers, bool bWheel);

protected:
    bool event(QEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void focusOutEvent(QFocusEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;

private:
    // Enter was the last key: an Escape that follows only ends the entry.
    bool m_bJustEntered = false;
    int m_nWheelRemainder = 0;
    QElapsedTimer m_LastWheel;
};
