// CPyrelabCamera: the mouse, the wheel and the steady turns move the
// preview's camera; the camera commands put it back or aim it at the effect.
#include "pyrelabcamera.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>

#include "cglview.h"
#include "pyrelabhost.h"
#include "pyrelabsettings.h"

namespace {

// Wheel travel of one notch.
constexpr int WheelNotch = 120;

} // namespace

CPyrelabCamera::CPyrelabCamera(CPyrelabHost &host, QObject *pParent) : QObject(pParent), m_Host(host)
{
    m_bInvertWheel = QSettings().value(QLatin1String(PyrelabSettings::InvertWheel), false).toBool();
    m_RotationClock.start();
}

void CPyrelabCamera::BuildControls()
{
    const CPyrelabPanel bottom = CPyrelabPanel::Bottom;
    QWidget *pStrip = m_Host.Panel(bottom);
    auto place = [this, bottom](QCheckBox *pBox, int nId, const QRect &units) {
        pBox->setObjectName(QString::number(nId));
        pBox->setGeometry(m_Host.PanelRect(bottom, units));
        return pBox;
    };
    m_btnRotationY = place(new QCheckBox(QStringLiteral("Rotation Y"), pStrip), CPyrelabHost::IDC_ROTATION_Y,
                           QRect(23, 410, 49, 10));
    m_btnRotationX = place(new QCheckBox(QStringLiteral("Rotation X"), pStrip), CPyrelabHost::IDC_ROTATION_X,
                           QRect(23, 436, 49, 10));
    m_btnRotationY->setToolTip(tr("Turn the camera steadily about the vertical axis"));
    m_btnRotationX->setToolTip(tr("Turn the camera steadily over the top (Home brings it back)"));
    // The preview's wheel events come here directly, whoever sent them.
    m_Host.PreviewControl()->installEventFilter(this);
}

void CPyrelabCamera::Turn()
{
    // The turns follow the clock, not the frame rate, so they stay steady.
    CGlView &view = m_Host.GlView();
    const double fSeconds = m_RotationClock.restart() / 1000.0;
    if (m_btnRotationX->isChecked())
        view.SetRotX(view.RotX() + AutoRotationSpeed * fSeconds);
    if (m_btnRotationY->isChecked())
        view.SetRotY(view.RotY() + AutoRotationSpeed * fSeconds);
}

void CPyrelabCamera::ResetView()
{
    m_Host.GlView().ResetCamera();
    m_nWheelRemainder = 0;
    m_Host.RedrawPreview();
}

void CPyrelabCamera::FrameEffect()
{
    m_Host.GlView().FrameParticles();
    m_Host.RedrawPreview();
}

void CPyrelabCamera::SetInvertWheel(bool bInvert)
{
    const bool bChanged = bInvert != m_bInvertWheel;
    m_bInvertWheel = bInvert;
    m_nWheelRemainder = 0;
    QSettings().setValue(QLatin1String(PyrelabSettings::InvertWheel), bInvert);
    if (bChanged)
        emit WheelInvertedChanged(bInvert);
}

bool CPyrelabCamera::MousePress(QMouseEvent *pEvent)
{
    // The right button turns the scene wherever it was pressed, as it
    // always has; the left turns it too, and the middle button (or Shift
    // with the left) slides it, when pressed over the preview.
    const QPoint point = pEvent->position().toPoint();
    const bool bOverPreview = m_Host.PreviewControl()->geometry().contains(point);
    DragMode mode = DragMode::None;
    if (pEvent->button() == Qt::RightButton)
        mode = DragMode::Orbit;
    else if (bOverPreview && pEvent->button() == Qt::LeftButton)
        mode = pEvent->modifiers() & Qt::ShiftModifier ? DragMode::Pan : DragMode::Orbit;
    else if (bOverPreview && pEvent->button() == Qt::MiddleButton)
        mode = DragMode::Pan;
    if (mode == DragMode::None)
        return false;
    m_Drag = mode;
    m_DragButton = pEvent->button();
    m_ptLastMouse = point;
    pEvent->accept();
    return true;
}

bool CPyrelabCamera::MouseMove(QMouseEvent *pEvent)
{
    if (m_Drag == DragMode::None || !(pEvent->buttons() & m_DragButton))
        return false;
    const QPoint point = pEvent->position().toPoint();
    CGlView &view = m_Host.GlView();
    QWidget *pPreview = m_Host.PreviewControl();
    if (m_Drag == DragMode::Orbit) {
        view.SetRotX(view.RotX() + (point.y() - m_ptLastMouse.y()) / DragFactor);
        view.SetRotY(view.RotY() + (point.x() - m_ptLastMouse.x()) / DragFactor);
    } else {
        view.Pan(point.x() - m_ptLastMouse.x(), point.y() - m_ptLastMouse.y(), pPreview->height());
    }
    m_ptLastMouse = point;
    pPreview->update();
    pEvent->accept();
    return true;
}

bool CPyrelabCamera::MouseRelease(QMouseEvent *pEvent)
{
    if (m_Drag == DragMode::None || pEvent->button() != m_DragButton)
        return false;
    m_Drag = DragMode::None;
    pEvent->accept();
    return true;
}

bool CPyrelabCamera::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_Host.PreviewControl() && pEvent->type() == QEvent::Wheel)
        return Wheel(static_cast<QWheelEvent *>(pEvent));
    return QObject::eventFilter(pWatched, pEvent);
}

bool CPyrelabCamera::Wheel(QWheelEvent *pEvent)
{
    QWidget *pPreview = m_Host.PreviewControl();
    const QRect preview(pPreview->mapToGlobal(QPoint(0, 0)), pPreview->size());
    if (!preview.contains(pEvent->globalPosition().toPoint()))
        return false;
    // One unit per notch: a notch of a plain wheel is one event, a smooth
    // wheel sends parts of notches, a fast spin several in one.
    CGlView &view = m_Host.GlView();
    const QPoint angle = pEvent->angleDelta();
    const int nDelta = angle.y() != 0 ? angle.y() : angle.x();
    m_nWheelRemainder += m_bInvertWheel ? -nDelta : nDelta;
    while (m_nWheelRemainder <= -WheelNotch) {
        view.ZoomIn();  // turned towards the user
        m_nWheelRemainder += WheelNotch;
    }
    while (m_nWheelRemainder >= WheelNotch) {
        view.ZoomOut();
        m_nWheelRemainder -= WheelNotch;
    }
    pPreview->update();
    pEvent->accept();
    return true;
}
