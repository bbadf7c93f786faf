// The editor's timeline and time rows in a real window under Xvfb: the bar
// scrubs (a press or a drag seeks the effect and pauses it there), the step
// button, a one-shot that plays again when a value changes or is undone and
// when it has finished, the time rows with undo, and the playback rate.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "ctimelinewidget.h"
#include "dialogtest.h"
#include "object/kvcsystemeparticule.h"
#include "pyrelabtimeline.h"
#include "recordingdlg.h"

using KvTest::ClickArrow;
using KvTest::Control;
using KvTest::RecordingDlg;
using KvTest::SendMouse;
using KvTest::ShowAndWait;

namespace {

// The particles of a system as comparable numbers: life and birth place.
QVector<double> Particles(const KvCSystemeParticule &system)
{
    QVector<double> out;
    for (const KvCParticule &p : system.GetParticles()) {
        out << p.GetLife() << p.GetAge();
    }
    out << static_cast<double>(system.GetEmitAngle()) << system.GetEmitPosition().x
        << system.GetEmitPosition().z;
    return out;
}

KvEffectTiming OneShot(int nDuration)
{
    KvEffectTiming timing;
    timing.Duration = nDuration;
    timing.Loop = 0;
    timing.Seed = 5;
    return timing;
}

}  // namespace

class PyrelabTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void theBarScrubsTheEffectAndPausesIt();
    void stepAndPlayButtons();
    void aOneShotPlaysAgainWhenAValueChangesOrIsUndone();
    void aFinishedOneShotPlaysAgainWithReplay();
    void theTimeRowsAndTheLoopListEditTheEffectWithUndo();
    void theBarMarksTheCycleAndTheBursts();
    void ticksDueOnASteadyClock_data();
    void ticksDueOnASteadyClock();
    void aSteadyRateRunsNoTickWhilePaused();
    void theTimelineFollowsTheFramesAtScreenRate();

private:
    QTemporaryDir m_settings;
};

void PyrelabTimeTest::initTestCase()
{
    qunsetenv("KORVANE_DATA");
    QVERIFY(QDir::setCurrent(KvTest::SourceDir() + QStringLiteral("/pyrelab")));
    QVERIFY(m_settings.isValid());
    KvTest::UseScratchSettings(m_settings.path());
}

void PyrelabTimeTest::init()
{
    KvTest::ClearSettings();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *pWidget) { pWidget->installEventFilter(this); }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
};

void PyrelabTimeTest::theBarScrubsTheEffectAndPausesIt()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    KvEffectTiming timing;
    timing.Seed = 17;
    dlg.System().SetTiming(timing);
    CTimelineWidget *pBar = dlg.Timeline().TimelineBar();
    QVERIFY(pBar);
    QVERIFY(pBar->isVisible());
    // The effect as a fresh copy plays it: the same seed, the same particles.
    KvCSystemeParticule reference = dlg.System();

    const QPoint at(pBar->XOf(12), pBar->height() / 2);
    SendMouse(pBar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(dlg.System().IsPaused());
    const qint64 nFirst = pBar->TickAt(at.x());
    QCOMPARE(dlg.Timeline().PlayedTicks(), nFirst);
    reference.Seek(nFirst);
    QCOMPARE(Particles(dlg.System()), Particles(reference));

    // A drag carries the effect along; it stays where the mouse lets go.
    const QPoint later(pBar->XOf(30), pBar->height() / 2);
    SendMouse(pBar, QEvent::MouseMove, later, Qt::NoButton, Qt::LeftButton);
    const qint64 nSecond = pBar->TickAt(later.x());
    QVERIFY(nSecond > nFirst);
    QCOMPARE(dlg.Timeline().PlayedTicks(), nSecond);
    SendMouse(pBar, QEvent::MouseButtonRelease, later, Qt::LeftButton, Qt::NoButton);
    // Paused frames go on being drawn; time stands.
    QTest::qWait(100);
    QCOMPARE(dlg.Timeline().PlayedTicks(), nSecond);
    QCOMPARE(pBar->Tick(), nSecond);
    reference.Seek(nSecond);
    QCOMPARE(Particles(dlg.System()), Particles(reference));
    // A move without the button held does nothing.
    SendMouse(pBar, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QCOMPARE(dlg.Timeline().PlayedTicks(), nSecond);
    // The counter says where it stands.
    auto *pTick = dlg.findChild<QLabel *>(QStringLiteral("timeline:tick"));
    QVERIFY(pTick);
    QTRY_COMPARE(pTick->text(), QStringLiteral("Tick %1").arg(nSecond));
}

void PyrelabTimeTest::stepAndPlayButtons()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pStep = dlg.findChild<QToolButton *>(QStringLiteral("timeline:step"));
    auto *pPlay = dlg.findChild<QToolButton *>(QStringLiteral("timeline:play"));
    QVERIFY(pStep && pPlay);
    QTest::mouseClick(pStep, Qt::LeftButton);
    QVERIFY(dlg.System().IsPaused());
    const qint64 nAt = dlg.Timeline().PlayedTicks();
    QTest::mouseClick(pStep, Qt::LeftButton);
    QCOMPARE(dlg.Timeline().PlayedTicks(), nAt + 1);
    QTest::mouseClick(pStep, Qt::LeftButton);
    QCOMPARE(dlg.Timeline().PlayedTicks(), nAt + 2);
    QTRY_COMPARE(pPlay->text(), QStringLiteral("Play"));
    QTest::mouseClick(pPlay, Qt::LeftButton);
    QVERIFY(!dlg.System().IsPaused());
    QTRY_VERIFY(dlg.Timeline().PlayedTicks() > nAt + 2);
    QTRY_COMPARE(pPlay->text(), QStringLiteral("Pause"));
    // Restart starts the count again.
    QTest::mouseClick(pPlay, Qt::LeftButton);
    auto *pRestart = dlg.findChild<QToolButton *>(QStringLiteral("timeline:restart"));
    QTest::mouseClick(pRestart, Qt::LeftButton);
    QCOMPARE(dlg.Timeline().PlayedTicks(), 0);
}

void PyrelabTimeTest::aOneShotPlaysAgainWhenAValueChangesOrIsUndone()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.Timeline().TogglePause();
    dlg.System().SetTiming(OneShot(5));
    dlg.Timeline().RestartEffect();
    for (int i = 0; i < 6; ++i)
        dlg.Timeline().StepOneTick();
    QCOMPARE(dlg.Timeline().PlayedTicks(), 6);
    // Max L one up: the one-shot starts again from its first tick.
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    QCOMPARE(dlg.Timeline().PlayedTicks(), 0);
    dlg.Timeline().StepOneTick();
    dlg.Timeline().StepOneTick();
    QCOMPARE(dlg.Timeline().PlayedTicks(), 2);
    dlg.Undo();
    QCOMPARE(dlg.Timeline().PlayedTicks(), 0);

    // A looping effect plays on through an edit.
    KvEffectTiming loop = OneShot(5);
    loop.Loop = 1;
    dlg.System().SetTiming(loop);
    dlg.Timeline().StepOneTick();
    dlg.Timeline().StepOneTick();
    ClickArrow(dlg, 1011, QLatin1Char('+'));
    QCOMPARE(dlg.Timeline().PlayedTicks(), 2);
}

void PyrelabTimeTest::aFinishedOneShotPlaysAgainWithReplay()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    auto *pReplay = dlg.findChild<QCheckBox *>(QStringLiteral("timeline:replay"));
    QVERIFY(pReplay);
    QVERIFY(pReplay->isChecked());
    // Without Replay it ends and stays finished.
    pReplay->setChecked(false);
    dlg.System().SetTiming(OneShot(3));
    dlg.System().Restart();
    QTRY_VERIFY(dlg.System().IsFinished());
    auto *pTick = dlg.findChild<QLabel *>(QStringLiteral("timeline:tick"));
    QTRY_VERIFY(pTick->text().endsWith(QStringLiteral("(finished)")));
    const qint64 nEnd = dlg.Timeline().PlayedTicks();
    QTest::qWait(50);
    QVERIFY(dlg.System().IsFinished());
    QVERIFY(dlg.Timeline().PlayedTicks() >= nEnd);
    // With it, the next frame starts it again.
    pReplay->setChecked(true);
    QTRY_VERIFY(!dlg.System().IsFinished());
}

void PyrelabTimeTest::theTimeRowsAndTheLoopListEditTheEffectWithUndo()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    // Duration, start delay, prewarm, emission interval and seed, then the
    // bursts' rows.
    ClickArrow(dlg, 1239, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetTiming().Duration, 1);
    ClickArrow(dlg, 1241, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetTiming().StartDelay, 1);
    ClickArrow(dlg, 1243, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetTiming().Prewarm, 1);
    ClickArrow(dlg, 1245, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetTiming().EmissionInterval, 2);
    ClickArrow(dlg, 1247, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetTiming().Seed, 1);
    ClickArrow(dlg, 1249, QLatin1Char('+'));
    QCOMPARE(dlg.System().GetTiming().Bursts[0].MaxCount, 1);
    ClickArrow(dlg, 1289 - 2, QLatin1Char('+'));  // the last row: burst 4's interval
    QCOMPARE(dlg.System().GetTiming().Bursts[3].Interval, 2);
    // Loop is a tick box over its list, which stays the value's control.
    auto *pLoop = dlg.findChild<QComboBox *>(QStringLiteral("1238:list"));
    auto *pLoopBox = Control<QCheckBox>(dlg, 1238);
    QVERIFY(pLoop && pLoopBox);
    QVERIFY(pLoopBox->isVisibleTo(&dlg));
    QVERIFY(!pLoop->isVisibleTo(&dlg));
    QVERIFY(pLoopBox->isChecked());
    QVERIFY(!pLoopBox->toolTip().isEmpty());
    pLoopBox->click();
    QCOMPARE(dlg.System().GetTiming().Loop, 0);
    QVERIFY(dlg.System().GetTiming().IsOneShot());
    QCOMPARE(pLoop->currentData().toInt(), 0);
    dlg.Undo();
    QCOMPARE(dlg.System().GetTiming().Loop, 1);
    QCOMPARE(pLoop->currentData().toInt(), 1);
    QVERIFY(pLoopBox->isChecked());
    dlg.Redo();
    QVERIFY(!pLoopBox->isChecked());
    dlg.Undo();
    // A file's other number loops too, and the box says so.
    KvEffectTiming five = dlg.System().GetTiming();
    five.Loop = 5;
    dlg.System().SetTiming(five);
    pLoop->setCurrentIndex(-1);  // as showing the values finds no entry for 5
    QVERIFY(pLoopBox->isChecked());
    five.Loop = 1;
    dlg.System().SetTiming(five);
    pLoop->setCurrentIndex(pLoop->findData(1));
    dlg.Undo();
    QCOMPARE(dlg.System().GetTiming().Bursts[3].Interval, 1);
    // Reset brings every time value back to what plays as effects always have.
    dlg.OnReset();
    const KvEffectTiming reset = dlg.System().GetTiming();
    QCOMPARE(reset.Duration, 0);
    QCOMPARE(reset.StartDelay, 0);
    QCOMPARE(reset.Prewarm, 0);
    QCOMPARE(reset.EmissionInterval, 1);
    QCOMPARE(reset.Seed, 0);
    QCOMPARE(reset.Bursts[0].MaxCount, 0);
    QCOMPARE(reset.Loop, 1);
}

void PyrelabTimeTest::theBarMarksTheCycleAndTheBursts()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    dlg.Timeline().TogglePause();
    KvEffectTiming timing;
    timing.StartDelay = 4;
    timing.Duration = 20;
    timing.Bursts[0] = {2, 10, 10, 3, 5};
    dlg.System().SetTiming(timing);
    dlg.Timeline().SeekTo(0);
    const CTimelineWidget::Marks &marks = dlg.Timeline().TimelineBar()->GetMarks();
    QCOMPARE(marks.nCycleStart, 4);
    QCOMPARE(marks.nCycleEnd, 24);
    QCOMPARE(marks.Bursts, (QVector<qint64>{6, 11, 16}));
    // The start values live up to 10 ticks: the bar spans the cycle and them.
    QCOMPARE(marks.nSpan, 4 + 20 + 10);

    // A cycle of two billion ticks from a file: the marks are found firing by
    // firing, a burst that fires all along shows its first few hundred.
    timing.Duration = 2000000000;
    timing.Bursts[0] = {5, 1, 1, 1, 1};
    timing.Bursts[1] = {0, 1, 1, 0, 1};
    dlg.System().SetTiming(timing);
    dlg.Timeline().SeekTo(0);
    const CTimelineWidget::Marks &long_ = dlg.Timeline().TimelineBar()->GetMarks();
    QCOMPARE(long_.nCycleEnd, 4 + qint64(2000000000));
    QVERIFY(long_.Bursts.contains(9));
    QCOMPARE(long_.Bursts.size(), 400);
    // The bar reaches 20 000 ticks ahead at most: scrubbing to its end plays
    // that many, not billions.
    QCOMPARE(long_.nSpan, 20000);
    QCOMPARE(dlg.Timeline().TimelineBar()->TickAt(dlg.Timeline().TimelineBar()->width()), 20000);
}

void PyrelabTimeTest::ticksDueOnASteadyClock_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("run");
    QTest::addColumn<int>("due");
    QTest::addColumn<qint64>("runAfter");
    QTest::newRow("start") << qint64(0) << 60 << qint64(0) << 0 << qint64(0);
    QTest::newRow("not yet a tick") << qint64(16) << 60 << qint64(0) << 0 << qint64(0);
    QTest::newRow("one tick") << qint64(17) << 60 << qint64(0) << 1 << qint64(1);
    QTest::newRow("a slow frame takes several") << qint64(1000) << 30 << qint64(25) << 5 << qint64(30);
    QTest::newRow("a second behind at most") << qint64(5000) << 60 << qint64(0) << 60 << qint64(300);
    QTest::newRow("ahead") << qint64(100) << 60 << qint64(9) << 0 << qint64(9);
}

void PyrelabTimeTest::ticksDueOnASteadyClock()
{
    QFETCH(qint64, elapsed);
    QFETCH(int, rate);
    QFETCH(qint64, run);
    QFETCH(int, due);
    QFETCH(qint64, runAfter);
    QCOMPARE(CPyrelabTimeline::TicksDue(elapsed, rate, run), due);
    QCOMPARE(run, runAfter);
}

void PyrelabTimeTest::aSteadyRateRunsNoTickWhilePaused()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    QCOMPARE(dlg.Timeline().PlaybackRate(), 0);
    QCOMPARE(dlg.GlView().m_nTicksPerFrame, 1);
    dlg.Timeline().SetPlaybackRate(60);
    QCOMPARE(dlg.Timeline().PlaybackRate(), 60);
    QTRY_VERIFY(dlg.Timeline().PlayedTicks() > 0);
    dlg.Timeline().TogglePause();
    QTRY_COMPARE(dlg.GlView().m_nTicksPerFrame, 0);
    const qint64 nAt = dlg.Timeline().PlayedTicks();
    QTest::qWait(100);
    QCOMPARE(dlg.Timeline().PlayedTicks(), nAt);
    dlg.Timeline().SetPlaybackRate(0);
    QCOMPARE(dlg.GlView().m_nTicksPerFrame, 1);
}

QTEST_MAIN(PyrelabTimeTest)
void PyrelabTimeTest::theTimelineFollowsTheFramesAtScreenRate()
{
    RecordingDlg dlg;
    ShowAndWait(dlg);
    CPreviewWidget *pPreview = dlg.Preview();
    QVERIFY(pPreview);
    QTRY_VERIFY(pPreview->IsSceneReady());
    CTimelineWidget *pBar = dlg.Timeline().TimelineBar();
    QVERIFY(pBar);
    PaintCounter counter(pBar);
    QElapsedTimer clock;
    clock.start();
    const qint64 nFramesBefore = pPreview->FramesPainted();
    QTest::qWait(600);
    const qint64 nElapsed = clock.elapsed();
    const qint64 nFrames = pPreview->FramesPainted() - nFramesBefore;
    QVERIFY(nFrames > 0);
    // However many frames the preview draws, the bar is painted no more
    // often than every TimelineRefreshMs, and never more often than a frame.
    QVERIFY2(counter.m_nPaints <= nElapsed / CPyrelabTimeline::TimelineRefreshMs + 3,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.m_nPaints).arg(nElapsed)));
    QVERIFY(counter.m_nPaints <= nFrames + 1);
    QVERIFY(counter.m_nPaints > 0);
    // Once the effect stands, the bar and the counter catch up with it.
    dlg.Timeline().TogglePause();
    QVERIFY(dlg.System().IsPaused());
    const qint64 nAt = dlg.Timeline().PlayedTicks();
    QTRY_COMPARE(pBar->Tick(), nAt);
    auto *pTick = dlg.findChild<QLabel *>(QStringLiteral("timeline:tick"));
    QVERIFY(pTick);
    QTRY_COMPARE(pTick->text(), QStringLiteral("Tick %1").arg(nAt));
}

#include "pyrelabdlg_time_test.moc"
