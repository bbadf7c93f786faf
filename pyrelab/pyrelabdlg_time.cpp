// CPyrelabDlg's timeline, under the preview: the tick counter, play and
// pause, restart, one tick forward, the bar that shows the cycle and the
// bursts and scrubs (a press or drag seeks the effect there), the playback
// rate and "Replay". A one-shot plays again by itself when a value changes
// and, with "Replay" on, once it has finished.
#include "pyrelabdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <QSignalBlocker>

#include <algorithm>
#include <string_view>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "ctimelinewidget.h"
#include "object/kvparticulebudget.h"

namespace {

// Burst marks shown at most; a burst that fires every tick would draw a
// solid block anyway.
constexpr int MostBurstMarks = 400;
// The farthest the bar reaches beyond what has been played: a seek plays
// every tick up to its target, and a cycle from a file may last billions.
constexpr qint64 MostSpan = 20000;

// The bar's marks for an effect that has played `nPlayed` ticks: its first
// cycle (the start delay before it), the bursts of that cycle, and room for
// its longest-living particles after it; in ticks played, which do not
// count the prewarm.
CTimelineWidget::Marks TimelineMarks(const KvCSystemeParticule &system, qint64 nPlayed)
{
    const KvEffectTiming &timing = system.GetTiming();
    const qint64 nPrewarm = timing.PrewarmTicks();
    const qint64 nDelay = std::max(0, timing.StartDelay);
    const qint64 nLongest =
        std::max(1, ParticuleLongestLife(system.GetMinLifeSpan(), system.GetMaxLifeSpan()));
    const qint64 nCycle = timing.IsEndless() ? 2 * nLongest : timing.Duration;
    CTimelineWidget::Marks marks;
    marks.nCycleStart = std::max<qint64>(0, nDelay - nPrewarm);
    marks.nCycleEnd = timing.IsEndless() ? -1 : std::max<qint64>(0, nDelay + timing.Duration - nPrewarm);
    marks.nSpan = std::max<qint64>({10, std::min(MostSpan, nDelay + nCycle + nLongest - nPrewarm), nPlayed});
    // Firing by firing, not tick by tick: a cycle from a file may last two
    // billion ticks.
    for (const KvParticleBurst &burst : timing.Bursts) {
        if (burst.MostCount() <= 0 || burst.Tick < 0)
            continue;
        const qint64 nInterval = std::max(1, burst.Interval);
        for (qint64 n = 0; (burst.Cycles <= 0 || n < burst.Cycles) && marks.Bursts.size() < MostBurstMarks; ++n) {
            const qint64 nTick = burst.Tick + n * nInterval;
            if (nTick >= nCycle)
                break;
            const qint64 nAt = nDelay + nTick - nPrewarm;
            if (nAt >= 0)
                marks.Bursts.push_back(nAt);
        }
    }
    return marks;
}

}  // namespace

void CPyrelabDlg::BuildTimeline()
{
    m_pTimeline = new QWidget(this);
    m_pTimeline->setObjectName(QStringLiteral("timeline"));
    auto *pRow = new QHBoxLayout(m_pTimeline);
    pRow->setContentsMargins(0, 2, 0, 0);
    pRow->setSpacing(4);
    auto button = [this, pRow](const char *pszName, const QString &sText, const QString &sTip) {
        auto *pButton = new QToolButton(m_pTimeline);
        pButton->setObjectName(QLatin1String(pszName));
        pButton->setText(sText);
        pButton->setToolTip(sTip);
        pButton->setFocusPolicy(Qt::NoFocus);
        pRow->addWidget(pButton);
        return pButton;
    };
    m_pPlayButton = button("timeline:play", tr("Pause"), tr("Pause the effect, or let it run on (Space)"));
    auto *pRestart = button("timeline:restart", tr("Restart"),
                            tr("Play the effect again from its first tick: its start delay, "
                               "prewarm and seed as at its start (R)"));
    auto *pStep = button("timeline:step", tr("Step"), tr("One tick forward, pausing the effect first (.)"));
    m_pTickLabel = new QLabel(m_pTimeline);
    m_pTickLabel->setObjectName(QStringLiteral("timeline:tick"));
    m_pTickLabel->setToolTip(tr("Ticks the effect has played since it started (its prewarm not counted)"));
    m_pTickLabel->setMinimumWidth(m_pTickLabel->fontMetrics().horizontalAdvance(QStringLiteral("Tick 000000 (finished)")));
    pRow->addWidget(m_pTickLabel);
    m_pTimelineBar = new CTimelineWidget(m_pTimeline);
    m_pTimelineBar->setObjectName(QStringLiteral("timeline:bar"));
    m_pTimelineBar->setToolTip(tr("The effect's time: the shaded part is its emission cycle (after "
                                  "its start delay), orange strokes are its bursts. Press or drag to "
                                  "go to a tick; the effect pauses there."));
    pRow->addWidget(m_pTimelineBar, 1);
    m_pRateList = new QComboBox(m_pTimeline);
    m_pRateList->setObjectName(QStringLiteral("timeline:rate"));
    m_pRateList->addItem(tr("As drawn"), 0);
    m_pRateList->addItem(tr("30 ticks/s"), 30);
    m_pRateList->addItem(tr("60 ticks/s"), 60);
    m_pRateList->setFocusPolicy(Qt::ClickFocus);
    m_pRateList->setToolTip(tr("Playback rate: \"As drawn\" runs one tick each frame the preview "
                               "draws, so the effect runs as fast as the machine draws; 30 or 60 "
                               "ticks a second keep game speed however fast frames are drawn"));
    pRow->addWidget(m_pRateList);
    m_pReplay = new QCheckBox(tr("Replay"), m_pTimeline);
    m_pReplay->setObjectName(QStringLiteral("timeline:replay"));
    m_pReplay->setChecked(true);
    m_pReplay->setFocusPolicy(Qt::ClickFocus);
    m_pReplay->setToolTip(tr("Play a one-shot (Loop: Once) again once it has finished"));
    pRow->addWidget(m_pReplay);

    connect(m_pPlayButton, &QToolButton::clicked, this, &CPyrelabDlg::TogglePause);
    connect(pRestart, &QToolButton::clicked, this, &CPyrelabDlg::RestartEffect);
    connect(pStep, &QToolButton::clicked, this, &CPyrelabDlg::StepOneTick);
    connect(m_pTimelineBar, &CTimelineWidget::Scrubbed, this, &CPyrelabDlg::SeekTo);
    connect(m_pRateList, &QComboBox::currentIndexChanged, this, [this] {
        m_TickClock.invalidate();
        ScheduleTicks();
    });
    if (m_pPreview)
        connect(m_pPreview, &CPreviewWidget::FramePainted, this, &CPyrelabDlg::OnFramePainted);

    // Loop as a tick box. Its list stays the value's control (reset, undo,
    // load and save go through it), hidden under the box, which sets it.
    for (const ListControls &list : m_Lists) {
        if (std::string_view(list.pList->pszKey) != "Loop")
            continue;
        QComboBox *pList = list.pCombo;
        QWidget *pPanel = pList->parentWidget();
        auto *pLabel = pPanel->findChild<QLabel *>(QStringLiteral("label:") +
                                                   QString::fromUtf8(list.pList->Facts().pszLabel));
        m_pLoopBox = new QCheckBox(tr("Loop"), pPanel);
        // The box is the control the user sees: it carries the id.
        m_pLoopBox->setObjectName(pList->objectName());
        pList->setObjectName(pList->objectName() + QStringLiteral(":list"));
        m_pLoopBox->setToolTip(pList->toolTip());
        const QRect place = pLabel ? pLabel->geometry().united(pList->geometry()) : pList->geometry();
        m_pLoopBox->setGeometry(place);
        if (pLabel) {
            pLabel->setObjectName(QStringLiteral("hidden ") + pLabel->objectName());
            pLabel->hide();
        }
        pList->hide();
        setTabOrder(pList, m_pLoopBox);
        connect(m_pLoopBox, &QCheckBox::toggled, this, [pList](bool bOn) {
            const int nIndex = pList->findData(bOn ? 1 : 0);
            if (pList->currentIndex() != nIndex)
                pList->setCurrentIndex(nIndex);
        });
        // The box shows the effect's value whoever set it (any number but 0 loops).
        connect(pList, &QComboBox::currentIndexChanged, this, [this] {
            const QSignalBlocker quiet(m_pLoopBox);
            m_pLoopBox->setChecked(System().GetTiming().Loop != 0);
        });
        m_pLoopBox->setChecked(System().GetTiming().Loop != 0);
    }
    ShowTimeline();
}

int CPyrelabDlg::LayoutTimeline(int nLeft, int nRight, int nBottom)
{
    if (m_pTimeline == nullptr)
        return 0;
    const int nHeight = m_pTimeline->sizeHint().height();
    m_pTimeline->setGeometry(nLeft, nBottom - nHeight, std::max(0, nRight - nLeft + 1), nHeight);
    return nHeight;
}

int CPyrelabDlg::PlaybackRate() const
{
    return m_pRateList ? m_pRateList->currentData().toInt() : 0;
}

void CPyrelabDlg::SetPlaybackRate(int nTicksPerSecond)
{
    const int nIndex = m_pRateList->findData(nTicksPerSecond);
    if (nIndex >= 0)
        m_pRateList->setCurrentIndex(nIndex);
}

qint64 CPyrelabDlg::PlayedTicks()
{
    return std::max<qint64>(0, System().GetTimeTick() - System().GetTiming().PrewarmTicks());
}

void CPyrelabDlg::SeekTo(qint64 nTick)
{
    // Scrubbing stands the effect still where it is put, as a step does;
    // every emitter goes there, as they play together.
    if (!System().IsPaused())
        TogglePause();
    m_pGlView->m_Effect.Seek(nTick);
    ShowTimeline();
    RedrawPreview();
}

int CPyrelabDlg::TicksDue(qint64 nElapsedMs, int nRate, qint64 &nTicksRun)
{
    const qint64 nOnTime = nElapsedMs * nRate / 1000;
    const qint64 nDue = nOnTime - nTicksRun;
    if (nDue > nRate) {
        // Behind by more than a second (a stalled window): catch up a
        // second's worth and let the rest go.
        nTicksRun = nOnTime;
        return nRate;
    }
    if (nDue <= 0)
        return 0;
    nTicksRun = nOnTime;
    return static_cast<int>(nDue);
}

void CPyrelabDlg::ScheduleTicks()
{
    // What the next frame runs: a tick in "As drawn"; on a steady rate the
    // ticks the clock says are due, none while paused (nothing creeps on).
    const int nRate = PlaybackRate();
    if (nRate <= 0) {
        m_pGlView->m_nTicksPerFrame = 1;
        return;
    }
    if (System().IsPaused()) {
        m_pGlView->m_nTicksPerFrame = 0;
        m_TickClock.invalidate();
        return;
    }
    if (!m_TickClock.isValid()) {
        m_TickClock.start();
        m_nClockTicks = 0;
    }
    m_pGlView->m_nTicksPerFrame = TicksDue(m_TickClock.elapsed(), nRate, m_nClockTicks);
}

void CPyrelabDlg::OnFramePainted()
{
    KvCEffect &effect = m_pGlView->m_Effect;
    if (m_pReplay->isChecked() && !System().IsPaused() && effect.IsFinished())
        effect.Restart();
    // The bar and the tick counter follow the frames as often as a screen
    // shows pictures, not as often as the preview draws them: repainting the
    // widgets for each of several hundred frames a second costs the preview
    // a tenth of its frames. The next frame shows a state that changed since.
    if (!m_TimelineClock.isValid() || m_TimelineClock.elapsed() >= TimelineRefreshMs) {
        m_TimelineClock.start();
        ShowTimeline();
    }
    ScheduleTicks();
}

void CPyrelabDlg::ShowTimeline()
{
    if (m_pTimeline == nullptr)
        return;
    KvCSystemeParticule &system = System();
    const qint64 nPlayed = PlayedTicks();
    m_pTimelineBar->SetMarks(TimelineMarks(system, nPlayed));
    m_pTimelineBar->SetTick(nPlayed);
    const QString sTick = m_pGlView->m_Effect.IsFinished() ? tr("Tick %1 (finished)").arg(nPlayed) : tr("Tick %1").arg(nPlayed);
    if (m_pTickLabel->text() != sTick)
        m_pTickLabel->setText(sTick);
    const QString sPlay = system.IsPaused() ? tr("Play") : tr("Pause");
    if (m_pPlayButton->text() != sPlay)
        m_pPlayButton->setText(sPlay);
}

void CPyrelabDlg::OnEffectEdited(const EditState &before)
{
    // A one-shot shows what a change does only when it plays again.
    if (before == CurrentState())
        return;
    if (System().GetTiming().IsOneShot())
        m_pGlView->m_Effect.Restart();
    ShowTimeline();
}
