// CTimelineWidget: the bar of the editor's timeline, under the preview. It
// shows an effect's time as the preview plays it: the emission cycle (its
// start delay before it, its end after), where the bursts fire, and the
// tick the preview stands at. A press or a drag on it scrubs: it asks for
// the tick under the mouse, and its host seeks the effect there.
#pragma once

#include <QVector>
#include <QWidget>

class CTimelineWidget : public QWidget {
    Q_OBJECT

public:
    explicit CTimelineWidget(QWidget *pParent = nullptr);

    // What the bar shows, in ticks played since the effect started: the
    // length it spans, the cycle's first tick and the tick after its last
    // (-1: a cycle that never ends), and the ticks the bursts fire at.
    struct Marks {
        qint64 nSpan = 100;
        qint64 nCycleStart = 0;
        qint64 nCycleEnd = -1;
        QVector<qint64> Bursts;
        bool operator==(const Marks &other) const = default;
    };
    void SetMarks(const Marks &marks);
    const Marks &GetMarks() const { return m_Marks; }
    // The tick the preview stands at; beyond the span the bar shows its end.
    void SetTick(qint64 nTick);
    qint64 Tick() const { return m_nTick; }

    // The tick under a point of the bar (kept within the span), and where a
    // tick is drawn.
    qint64 TickAt(int nX) const;
    int XOf(qint64 nTick) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The mouse pressed or dragged on the bar, over this tick.
    void Scrubbed(qint64 nTick);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;

private:
    // The bar's drawn part, inside a margin that keeps the marker whole.
    QRect Track() const;

    Marks m_Marks;
    qint64 m_nTick = 0;
    bool m_bScrubbing = false;
};
