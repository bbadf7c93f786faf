// CPyrelabTimeline: the editor's timeline under the preview and the effect's
// playing. Its row: play and pause, restart, one tick forward, the tick
// counter, the bar that shows the cycle and the bursts and scrubs (a press
// or drag seeks the effect there), the playback rate and "Replay". It sets
// how many ticks each frame of the preview runs: one in "As drawn", else as
// many as a steady clock says are due. A one-shot plays again by itself when
// a value changes and, with "Replay" on, once it has finished.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class CPyrelabHost;
class CTimelineWidget;
struct EditState;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

class CPyrelabTimeline : public QObject {
    Q_OBJECT

public:
    // The timeline follows the preview's frames at most this often (a
    // screen's rate), however many frames a second the preview draws.
    static constexpr qint64 TimelineRefreshMs = 16;

    explicit CPyrelabTimeline(CPyrelabHost &host, QObject *pParent = nullptr);

    // Makes the row under the preview and follows the preview's frames.
    void BuildControls();
    // Places the row along the bottom of the preview's room; its height.
    int Layout(int nLeft, int nRight, int nBottom);
    // The bar of the row.
    CTimelineWidget *TimelineBar() const { return m_pTimelineBar; }

    // The playback rate: 0 for "As drawn" (a tick a frame drawn), else ticks
    // a second kept on the clock however fast frames are drawn.
    int PlaybackRate() const;
    void SetPlaybackRate(int nTicksPerSecond);
    // The ticks the effect has played since it last started (its prewarm
    // not counted): what the counter shows.
    qint64 PlayedTicks();
    // Ticks due on a steady clock: after nElapsedMs at nRate ticks a second,
    // with nTicksRun already run (updated); never more than a second's worth
    // at once, so a stalled window does not race to catch up.
    static int TicksDue(qint64 nElapsedMs, int nRate, qint64 &nTicksRun);

    // The effect was edited from `before` (one undo step, or a state brought
    // back): a one-shot that changed plays again, and the row shows the effect.
    void EffectEdited(const EditState &before);
    // The row shows where the effect stands.
    void ShowTimeline();

public slots:
    // Space: freezes the effect, or lets it run on.
    void TogglePause();
    // R: plays the effect again from its first tick.
    void RestartEffect();
    // Period: one tick forward, pausing the effect first.
    void StepOneTick();
    // Puts the effect where that many ticks of playing bring it, paused there.
    void SeekTo(qint64 nTick);

signals:
    // The effect was paused or let run on by a command.
    void PausedChanged(bool bPaused);

private:
    void OnFramePainted();
    void ScheduleTicks();

    CPyrelabHost &m_Host;
    QWidget *m_pTimeline = nullptr;
    CTimelineWidget *m_pTimelineBar = nullptr;
    QToolButton *m_pPlayButton = nullptr;
    QLabel *m_pTickLabel = nullptr;
    QComboBox *m_pRateList = nullptr;
    QCheckBox *m_pReplay = nullptr;
    QElapsedTimer m_TickClock;  // the steady rate's clock, since it last started
    qint64 m_nClockTicks = 0;   // ticks run on it
    QElapsedTimer m_TimelineClock;  // since the timeline last followed the frames
};
