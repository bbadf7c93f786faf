// CPyrelabTimeline: the row under the preview, the playback rate, and
// replaying a one-shot when it finishes or is edited.
#include "pyrelabtimeline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "ctimelinewidget.h"
#include "edithistory.h"
#include "object/kvparticulebudget.h"
#include "pyrelabhost.h"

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

CPyrelabTimeline::CPyrelabTimeline(CPyrelabHost &host, QObject *pParent) : QObject(pParent), m_Host(host) {}

void CPyrelabTimeline::BuildControls()
{
    m_pTimeline = new QWidget(m_Host.Window());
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

    connect(m_pPlayButton, &QToolButton::clicked, this, &CPyrelabTimeline::TogglePause);
    connect(pRestart, &QToolButton::clicked, this, &CPyrelabTimeline::RestartEffect);
    connect(pStep, &QToolButton::clicked, this, &CPyrelabTimeline::StepOneTick);
    connect(m_pTimelineBar, &CTimelineWidget::Scrubbed, this, &CPyrelabTimeline::SeekTo);
    connect(m_pRateList, &QComboBox::currentIndexChanged, this, [this] {
        m_TickClock.invalidate();
        ScheduleTicks();
    });
    if (CPreviewWidget *pPreview = m_Host.Preview())
        connect(pPreview, &CPreviewWidget::FramePainted, this, &CPyrelabTimeline::OnFramePainted);

    ShowTimeline();
}

int CPyrelabTimeline::Layout(int nLeft, int nRight, int nBottom)
{
    if (m_pTimeline == nullptr)
        return 0;
    const int nHeight = m_pTimeline->sizeHint().height();
    m_pTimeline->setGeometry(nLeft, nBottom - nHeight, std::max(0, nRight - nLeft + 1), nHeight);
    return nHeight;
}

int CPyrelabTimeline::PlaybackRate() const
{
    return m_pRateList ? m_pRateList->currentData().toInt() : 0;
}

void CPyrelabTimeline::SetPlaybackRate(int nTicksPerSecond)
{
    const int nIndex = m_pRateList->findData(nTicksPerSecond);
    if (nIndex >= 0)
        m_pRateList->setCurrentIndex(nIndex);
}

qint64 CPyrelabTimeline::PlayedTicks()
{
    return std::max<qint64>(0, m_Host.GlView().System().GetTimeTick() - m_Host.GlView().System().GetTiming().PrewarmTicks());
}

void CPyrelabTimeline::SeekTo(qint64 nTick)
{
    // Scrubbing stands the effect still where it is put, as a step does;
    // every emitter goes there, as they play together.
    if (!m_Host.GlView().System().IsPaused())
        TogglePause();
    m_Host.GlView().m_Effect.Seek(nTick);
    ShowTimeline();
    m_Host.RedrawPreview();
}

int CPyrelabTimeline::TicksDue(qint64 nElapsedMs, int nRate, qint64 &nTicksRun)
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

void CPyrelabTimeline::ScheduleTicks()
{
    // What the next frame runs: a tick in "As drawn"; on a steady rate the
    // ticks the clock says are due, none while paused (nothing creeps on).
    const int nRate = PlaybackRate();
    if (nRate <= 0) {
        m_Host.GlView().m_nTicksPerFrame = 1;
        return;
    }
    if (m_Host.GlView().System().IsPaused()) {
        m_Host.GlView().m_nTicksPerFrame = 0;
        m_TickClock.invalidate();
        return;
    }
    if (!m_TickClock.isValid()) {
        m_TickClock.start();
        m_nClockTicks = 0;
    }
    m_Host.GlView().m_nTicksPerFrame = TicksDue(m_TickClock.elapsed(), nRate, m_nClockTicks);
}

void CPyrelabTimeline::OnFramePainted()
{
    KvCEffect &effect = m_Host.GlView().m_Effect;
    if (m_pReplay->isChecked() && !m_Host.GlView().System().IsPaused() && effect.IsFinished())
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

void CPyrelabTimeline::ShowTimeline()
{
    if (m_pTimeline == nullptr)
        return;
    KvCSystemeParticule &system = m_Host.GlView().System();
    const qint64 nPlayed = PlayedTicks();
    m_pTimelineBar->SetMarks(TimelineMarks(system, nPlayed));
    m_pTimelineBar->SetTick(nPlayed);
    const QString sTick = m_Host.GlView().m_Effect.IsFinished() ? tr("Tick %1 (finished)").arg(nPlayed) : tr("Tick %1").arg(nPlayed);
    if (m_pTickLabel->text() != sTick)
        m_pTickLabel->setText(sTick);
    const QString sPlay = system.IsPaused() ? tr("Play") : tr("Pause");
    if (m_pPlayButton->text() != sPlay)
        m_pPlayButton->setText(sPlay);
}

void CPyrelabTimeline::EffectEdited(const EditState &before)
{
    // A one-shot shows what a change does only when it plays again.
    if (before == m_Host.CurrentState())
        return;
    if (m_Host.GlView().System().GetTiming().IsOneShot())
        m_Host.GlView().m_Effect.Restart();
    ShowTimeline();
}

void CPyrelabTimeline::TogglePause()
{
    // Every emitter together, as the selected one goes.
    KvCEffect &effect = m_Host.GlView().m_Effect;
    if (m_Host.GlView().System().IsPaused())
        effect.Start();
    else
        effect.Pause();
    emit PausedChanged(m_Host.GlView().System().IsPaused());
}

void CPyrelabTimeline::RestartEffect()
{
    m_Host.GlView().m_Effect.Restart();
    m_Host.RedrawPreview();
}

void CPyrelabTimeline::StepOneTick()
{
    KvCEffect &effect = m_Host.GlView().m_Effect;
    if (!m_Host.GlView().System().IsPaused())
        TogglePause();
    // A paused frame draws without ageing: the tick is the simulation's.
    effect.Start();
    effect.Simulate();
    effect.Pause();
    m_Host.RedrawPreview();
}
