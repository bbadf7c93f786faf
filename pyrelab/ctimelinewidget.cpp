// The timeline's bar: its drawing and its scrubbing.
#include "ctimelinewidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Keeps the track 4 pixels in from each side, so the 2-pixel tick line drawn at either end of the
// span stays whole.
constexpr int Margin = 4;

}  // namespace

CTimelineWidget::CTimelineWidget(QWidget *pParent) : QWidget(pParent)
{
    // Without tracking, move events arrive only while a button is held, so mouseMoveEvent reports
    // only during a drag.
    setMouseTracking(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CTimelineWidget::SetMarks(const Marks &marks)
{
    Marks kept = marks;
    // A span of at least 1 keeps XOf from dividing by zero; a span of 0 is shown as 1.
    kept.nSpan = std::max<qint64>(1, kept.nSpan);
    if (kept == m_Marks)
        return;
    m_Marks = kept;
    update();
}

void CTimelineWidget::SetTick(qint64 nTick)
{
    if (nTick == m_nTick)
        return;
    m_nTick = nTick;
    update();
}

QRect CTimelineWidget::Track() const
{
    return rect().adjusted(Margin, 3, -Margin, -3);
}

qint64 CTimelineWidget::TickAt(int nX) const
{
    const QRect track = Track();
    // For a 200-pixel-wide bar the track starts at 4 and is 192 wide. With a span of 100, x = 99
    // gives 95 / 191 ≈ 0.497, then 49.7 + 0.5, which rounds to tick 50. Points outside the track
    // clamp to 0 or the span.
    const double fraction = std::clamp(static_cast<double>(nX - track.left()) / std::max(1, track.width() - 1), 0.0, 1.0);
    return static_cast<qint64>(fraction * static_cast<double>(m_Marks.nSpan) + 0.5);
}

int CTimelineWidget::XOf(qint64 nTick) const
{
    const QRect track = Track();
    // Ticks outside 0..span are clamped first. With the same bar and span, tick 150 lands on the
    // track's right edge at x = 195.
    const double fraction =
        static_cast<double>(std::clamp<qint64>(nTick, 0, m_Marks.nSpan)) / static_cast<double>(m_Marks.nSpan);
    return track.left() + static_cast<int>(fraction * (track.width() - 1) + 0.5);
}

QSize CTimelineWidget::sizeHint() const { return QSize(200, 20); }

QSize CTimelineWidget::minimumSizeHint() const { return QSize(60, 20); }

void CTimelineWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect track = Track();
    const QPalette &pal = palette();
    painter.fillRect(track, pal.color(QPalette::Base));
    // The cycle: where the effect emits, brighter than the wait before it
    // and the dying out after it.
    const int nCycleLeft = XOf(m_Marks.nCycleStart);
    // A cycle end of -1 means the cycle never ends, so it fills to the track's right edge.
    const int nCycleRight = m_Marks.nCycleEnd < 0 ? track.right() : XOf(m_Marks.nCycleEnd);
    // The band is skipped when the end maps left of the start.
    if (nCycleRight >= nCycleLeft) {
        QColor cycle = pal.color(QPalette::Highlight);
        cycle.setAlpha(70);
        painter.fillRect(QRect(QPoint(nCycleLeft, track.top()), QPoint(nCycleRight, track.bottom())), cycle);
    }
    // The bursts: short orange strokes from the bottom.
    painter.setPen(QPen(QColor(255, 140, 0), 2));
    for (const qint64 nBurst : m_Marks.Bursts) {
        const int x = XOf(nBurst);
        painter.drawLine(x, track.top() + track.height() / 3, x, track.bottom());
    }
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(track.adjusted(0, 0, -1, -1));
    // The tick the preview stands at: a line across the whole bar.
    painter.setPen(QPen(pal.color(QPalette::Text), 2));
    const int x = XOf(m_nTick);
    // This line spans the widget's full height, margins included, so it stands out from the burst
    // strokes.
    painter.drawLine(x, rect().top(), x, rect().bottom());
}

void CTimelineWidget::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    m_bScrubbing = true;
    emit Scrubbed(TickAt(pEvent->position().toPoint().x()));
}

void CTimelineWidget::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (m_bScrubbing)
        emit Scrubbed(TickAt(pEvent->position().toPoint().x()));
}

void CTimelineWidget::mouseReleaseEvent(QMouseEvent *pEvent)
{
    // Only the left button starts a scrub, so only its release ends one.
    if (pEvent->button() == Qt::LeftButton)
        m_bScrubbing = false;
    QWidget::mouseReleaseEvent(pEvent);
}
