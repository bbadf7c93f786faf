// CPyrelabCamera: how the editor's preview is looked at. A left or right
// drag turns the scene, a middle (or Shift+left) drag slides it, the wheel
// over the preview moves it nearer or farther (the other way with "Invert
// wheel", remembered between runs); "Rotation X" and "Rotation Y" turn it
// steadily; "Reset view" brings back the start camera and "Frame effect"
// aims it at the particles. The view keeps the camera; this piece changes it
// and has the preview redrawn.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

class CPyrelabHost;
class QCheckBox;
class QEvent;
class QMouseEvent;
class QWheelEvent;

class CPyrelabCamera : public QObject {
    Q_OBJECT

public:
    // Pixels of mouse movement per degree of camera rotation.
    static constexpr double DragFactor = 3.6;
    // Degrees per second of the "Rotation X" and "Rotation Y" turns.
    static constexpr double AutoRotationSpeed = 30.0;

    explicit CPyrelabCamera(CPyrelabHost &host, QObject *pParent = nullptr);

    // Makes the "Rotation Y" and "Rotation X" check boxes (ids 1047 and
    // 1046) in the strip's scene options, and takes the preview's wheel.
    void BuildControls();
    QCheckBox *RotationX() const { return m_btnRotationX; }
    QCheckBox *RotationY() const { return m_btnRotationY; }

    // The window's mouse: a drag that turns or slides the scene. Each answers
    // whether the camera took the event.
    bool MousePress(QMouseEvent *pEvent);
    bool MouseMove(QMouseEvent *pEvent);
    bool MouseRelease(QMouseEvent *pEvent);
    // A wheel turn: the camera takes it over the preview only.
    bool Wheel(QWheelEvent *pEvent);
    // The steady turns, for the time since they last turned.
    void Turn();

    bool IsWheelInverted() const { return m_bInvertWheel; }

public slots:
    // Home: the camera the editor starts with.
    void ResetView();
    // F: the camera aimed at the live particles, near enough to fill the view.
    void FrameEffect();
    // "Invert wheel": the wheel moves the scene the other way (remembered).
    void SetInvertWheel(bool bInvert);

signals:
    void WheelInvertedChanged(bool bInverted);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    CPyrelabHost &m_Host;
    QCheckBox *m_btnRotationX = nullptr;
    QCheckBox *m_btnRotationY = nullptr;
    QPoint m_ptLastMouse;
    enum class DragMode { None, Orbit, Pan };
    DragMode m_Drag = DragMode::None;
    Qt::MouseButton m_DragButton = Qt::NoButton;
    bool m_bInvertWheel = false;
    int m_nWheelRemainder = 0;
    QElapsedTimer m_RotationClock;
};
