// CPyrelabDlg's camera input: a right-button drag turns the scene, the wheel
// over the preview moves it nearer or farther, "Rotation X" and "Rotation Y"
// turn it steadily, "Reset view" brings back the start camera and "Frame
// effect" aims it at the particles. The view keeps the camera; the dialog
// asks it to change, then has the preview redrawn.
#include "pyrelabdlg.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QWheelEvent>

#include "cglview.h"
#include "cpreviewwidget.h"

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

void CPyrelabDlg::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::RightButton) {
        m_bDragging = true;
        m_ptLastMouse = pEvent->position().toPoint();
        pEvent->accept();
        return;
    }
    QDialog::mousePressEvent(pEvent);
}

void CPyrelabDlg::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (m_bDragging && (pEvent->buttons() & Qt::RightButton)) {
        const QPoint point = pEvent->position().toPoint();
        CGlView &view = *m_pGlView;
        view.SetRotX(view.RotX() + (point.y() - m_ptLastMouse.y()) / DragFactor);
        view.SetRotY(view.RotY() + (point.x() - m_ptLastMouse.x()) / DragFactor);
        m_ptLastMouse = point;
        m_pPreviewCtrl->update();
        pEvent->accept();
        return;
    }
    QDialog::mouseMoveEvent(pEvent);
}

void CPyrelabDlg::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::RightButton) {
        m_bDragging = false;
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
    m_nWheelRemainder += pEvent->angleDelta().y();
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
