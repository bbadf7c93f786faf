// CPyrelabDlg's camera input: a left or right drag turns the scene, a
// middle (or Shift+left) drag slides it, the wheel over the preview moves it
// nearer or farther (the other way with "Invert wheel"), "Rotation X" and "Rotation Y"
// turn it steadily, "Reset view" brings back the start camera and "Frame
// effect" aims it at the particles. The view keeps the camera; the dialog
// asks it to change, then has the preview redrawn.
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>
#include <QMouseEvent>
#include <QWheelEvent>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "pyrelabsettings.h"

namespace {

// Wheel travel of one notch.
constexpr int WheelNotch = 120;

} // namespace

void CPyrelabDlg::OnTimer()
{
    // The turns follow the clock, not the frame rate, so they stay steady.
    const double fSeconds = m_RotationClock.restart() / 1000.0;
    if (m_btnRotationX->isChecked())
        m_pGlView->SetRotX(m_pGlView->RotX() + AutoRotationSpeed * fSeconds);
    if (m_btnRotationY->isChecked())
        m_pGlView->SetRotY(m_pGlView->RotY() + AutoRotationSpeed * fSeconds);
    if (m_pPreview)
        m_pPreview->update();
}

void CPyrelabDlg::RedrawPreview()
{
    m_pPreviewCtrl->update();
}

void CPyrelabDlg::ResetView()
{
    m_pGlView->ResetCamera();
    m_nWheelRemainder = 0;
    RedrawPreview();
}

void CPyrelabDlg::FrameEffect()
{
    m_pGlView->FrameParticles();
    RedrawPreview();
}

void CPyrelabDlg::SetInvertWheel(bool bInvert)
{
    m_bInvertWheel = bInvert;
    m_nWheelRemainder = 0;
    if (m_pInvertWheelAction != nullptr && m_pInvertWheelAction->isChecked() != bInvert)
        m_pInvertWheelAction->setChecked(bInvert);
    QSettings().setValue(QLatin1String(PyrelabSettings::InvertWheel), bInvert);
}

void CPyrelabDlg::mousePressEvent(QMouseEvent *pEvent)
{
    // The right button turns the scene wherever it was pressed, as it
    // always has; the left turns it too, and the middle button (or Shift
    // with the left) slides it, when pressed over the preview.
    const QPoint point = pEvent->position().toPoint();
    const bool bOverPreview = m_pPreviewCtrl->geometry().contains(point);
    DragMode mode = DragMode::None;
    if (pEvent->button() == Qt::RightButton)
        mode = DragMode::Orbit;
    else if (bOverPreview && pEvent->button() == Qt::LeftButton)
        mode = pEvent->modifiers() & Qt::ShiftModifier ? DragMode::Pan : DragMode::Orbit;
    else if (bOverPreview && pEvent->button() == Qt::MiddleButton)
        mode = DragMode::Pan;
    if (mode != DragMode::None) {
        m_Drag = mode;
        m_DragButton = pEvent->button();
        m_ptLastMouse = point;
        pEvent->accept();
        return;
    }
    QDialog::mousePressEvent(pEvent);
}

void CPyrelabDlg::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (m_Drag != DragMode::None && (pEvent->buttons() & m_DragButton)) {
        const QPoint point = pEvent->position().toPoint();
        CGlView &view = *m_pGlView;
        if (m_Drag == DragMode::Orbit) {
            view.SetRotX(view.RotX() + (point.y() - m_ptLastMouse.y()) / DragFactor);
            view.SetRotY(view.RotY() + (point.x() - m_ptLastMouse.x()) / DragFactor);
        } else {
            view.Pan(point.x() - m_ptLastMouse.x(), point.y() - m_ptLastMouse.y(),
                     m_pPreviewCtrl->height());
        }
        m_ptLastMouse = point;
        m_pPreviewCtrl->update();
        pEvent->accept();
        return;
    }
    QDialog::mouseMoveEvent(pEvent);
}

void CPyrelabDlg::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (m_Drag != DragMode::None && pEvent->button() == m_DragButton) {
        m_Drag = DragMode::None;
        pEvent->accept();
        return;
    }
    QDialog::mouseReleaseEvent(pEvent);
}

void CPyrelabDlg::wheelEvent(QWheelEvent *pEvent)
{
    if (!OnMouseWheel(pEvent))
        QDialog::wheelEvent(pEvent);
}

bool CPyrelabDlg::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (OnLabelEvent(pWatched, pEvent))
        return true;
    // The preview's wheel events come here directly, whoever sent them.
    if (pWatched == m_pPreviewCtrl && pEvent->type() == QEvent::Wheel)
        return OnMouseWheel(static_cast<QWheelEvent *>(pEvent));
    return QDialog::eventFilter(pWatched, pEvent);
}

bool CPyrelabDlg::OnMouseWheel(QWheelEvent *pEvent)
{
    const QRect preview(m_pPreviewCtrl->mapToGlobal(QPoint(0, 0)), m_pPreviewCtrl->size());
    if (!preview.contains(pEvent->globalPosition().toPoint()))
        return false;
    // One unit per notch: a notch of a plain wheel is one event, a smooth
    // wheel sends parts of notches, a fast spin several in one.
    const QPoint angle = pEvent->angleDelta();
    const int nDelta = angle.y() != 0 ? angle.y() : angle.x();
    m_nWheelRemainder += m_bInvertWheel ? -nDelta : nDelta;
    while (m_nWheelRemainder <= -WheelNotch) {
        m_pGlView->ZoomIn();  // turned towards the user
        m_nWheelRemainder += WheelNotch;
    }
    while (m_nWheelRemainder >= WheelNotch) {
        m_pGlView->ZoomOut();
        m_nWheelRemainder -= WheelNotch;
    }
    m_pPreviewCtrl->update();
    pEvent->accept();
    return true;
}
