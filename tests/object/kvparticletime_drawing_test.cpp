// Time in an effect, through the frames the preview scene draws: nothing
// before the start delay, a one-shot that ends for good, bursts on their
// ticks and nothing between, a prewarm that is the same as playing, seeking
// that is the same as playing, and an effect's own seed.
#include <GL/gl.h>

#include <set>
#include <vector>

#include "cglview.h"
#include "glcapture.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "parameterfacts.h"

namespace {

class EffectFrames : public KvTest::GlTest {
protected:
    void SetUp() override
    {
        KvTest::GlTest::SetUp();
        CGlView::SetupGlState();
        m_view.ResizeScene(Size, Size);
        m_view.m_bShowGrid = false;
        m_view.m_bShowFloor = false;
    }
    void TearDown() override
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        KvTest::GlTest::TearDown();
    }

    // One frame of the scene (which runs one tick) as drawn.
    std::vector<unsigned char> Frame()
    {
        m_view.DrawScene();
        return KvTest::ReadPixels().rgba;
    }
    // The effect's first `count` frames; [0] is frame 1.
    std::vector<std::vector<unsigned char>> Play(const KvCSystemeParticule &effect, int count)
    {
        m_view.System() = effect;
        std::vector<std::vector<unsigned char>> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(Frame());
        return frames;
    }

    CGlView m_view;
};

bool Lit(const std::vector<unsigned char> &rgba)
{
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] | rgba[i + 1] | rgba[i + 2])
            return true;
    return false;
}

// White streaks born in a box round the origin, in the middle of the view.
KvCSystemeParticule Streaks(int seed)
{
    KvCSystemeParticule s;
    ApplyEditorStartValues(s);
    s.SetParticuleType(2);
    s.SetTypeEmmeteur(4);
    s.SetPoint1X(-1.5f);
    s.SetPoint1Y(-0.5f);
    s.SetPoint1Z(-1.5f);
    s.SetPoint2X(1.5f);
    s.SetPoint2Y(0.5f);
    s.SetPoint2Z(1.5f);
    s.SetMinVelocityX(-0.1f);
    s.SetMaxVelocityX(0.1f);
    s.SetMinVelocityY(0.05f);
    s.SetMaxVelocityY(0.2f);
    s.SetMinSize(2.0f);
    s.SetMaxSize(4.0f);
    s.SetMinLifeSpan(4);
    s.SetMaxLifeSpan(9);
    s.SetEmissionRate(4);
    KvEffectTiming timing;
    timing.Seed = seed;
    s.SetTiming(timing);
    return s;
}

}  // namespace

TEST_F(EffectFrames, NothingIsDrawnBeforeTheStartDelayAndThenTheUndelayedFramesFollow)
{
    const int delay = 6;
    const KvCSystemeParticule plain = Streaks(11);
    KvCSystemeParticule delayed = plain;
    KvEffectTiming timing = delayed.GetTiming();
    timing.StartDelay = delay;
    delayed.SetTiming(timing);
    const auto late = Play(delayed, 20);
    const auto early = Play(plain, 20 - delay);
    ASSERT_TRUE(Lit(early[1])) << "the effect is not in view";
    // Particles born in a tick are first drawn in the next: the first frame
    // shows nothing even without a delay.
    for (int frame = 1; frame <= delay + 1; ++frame)
        EXPECT_FALSE(Lit(late[frame - 1])) << "frame " << frame;
    for (int frame = 1; frame <= 20 - delay; ++frame)
        EXPECT_EQ(late[frame + delay - 1], early[frame - 1]) << "frame " << frame;
    // A restart waits again.
    m_view.System() = delayed;
    for (int i = 0; i < 10; ++i)
        Frame();
    m_view.System().Restart();
    for (int frame = 1; frame <= delay + 1; ++frame)
        EXPECT_FALSE(Lit(Frame())) << "after a restart, frame " << frame;
    EXPECT_TRUE(Lit(Frame()));
}

TEST_F(EffectFrames, AOneShotEndsForGoodAndIsFinishedSaysSo)
{
    KvCSystemeParticule once = Streaks(3);
    KvEffectTiming timing = once.GetTiming();
    timing.Duration = 4;
    timing.Loop = 0;
    once.SetTiming(timing);
    m_view.System() = once;
    std::vector<std::vector<unsigned char>> frames;
    std::vector<bool> finished;
    for (int i = 0; i < 40; ++i) {
        frames.push_back(Frame());
        finished.push_back(m_view.System().IsFinished());
    }
    // Lit from frame 2 until the last particle of the fourth tick has died
    // (lives up to 9), dark from then on.
    EXPECT_FALSE(Lit(frames[0]));
    int last = 0;
    for (int i = 0; i < 40; ++i)
        if (Lit(frames[i]))
            last = i + 1;
    EXPECT_GE(last, 2 + 4);
    EXPECT_LE(last, 1 + 4 + 9);
    for (int frame = 2; frame <= last; ++frame)
        EXPECT_TRUE(Lit(frames[frame - 1])) << "frame " << frame;
    for (int frame = last + 1; frame <= 40; ++frame)
        EXPECT_FALSE(Lit(frames[frame - 1])) << "frame " << frame;
    // Finished once the frame after would be dark, never before.
    for (int frame = 1; frame < 40; ++frame)
        EXPECT_EQ(finished[frame - 1], frame >= last) << "after frame " << frame;

    // A restart plays it again; a loop never finishes.
    m_view.System().Restart();
    EXPECT_FALSE(m_view.System().IsFinished());
    Frame();
    EXPECT_TRUE(Lit(Frame()));
    timing.Loop = 1;
    once.SetTiming(timing);
    const auto looped = Play(once, 40);
    EXPECT_TRUE(Lit(looped[39]));
    EXPECT_FALSE(m_view.System().IsFinished());
}

TEST_F(EffectFrames, BurstsAppearOnTheirTicksAndNothingBetween)
{
    KvCSystemeParticule bursts = Streaks(7);
    bursts.SetEmissionRate(0);
    bursts.SetMinLifeSpan(1);
    bursts.SetMaxLifeSpan(1);
    KvEffectTiming timing = bursts.GetTiming();
    timing.Duration = 20;
    // Three bursts of 20, five ticks apart, from tick 3 of each cycle.
    timing.Bursts[0] = {3, 20, 20, 3, 5};
    // One burst of 2 to 9 at tick 1.
    timing.Bursts[1] = {1, 2, 9, 1, 1};
    bursts.SetTiming(timing);
    m_view.System() = bursts;
    std::set<int> lit;
    std::vector<std::size_t> counts;
    for (int frame = 1; frame <= 44; ++frame) {
        if (Lit(Frame()))
            lit.insert(frame);
        counts.push_back(m_view.System().GetParticleCount());
    }
    // A particle born in tick t (counted from 0) is drawn in frame t + 2,
    // and lives one frame.
    EXPECT_EQ(lit, (std::set<int>{3, 5, 10, 15, 23, 25, 30, 35, 43}));
    EXPECT_EQ(counts[3], 20u);   // after tick 3
    EXPECT_EQ(counts[4], 0u);
    EXPECT_GE(counts[1], 2u);    // after tick 1
    EXPECT_LE(counts[1], 9u);

    // The particle limit caps a burst.
    bursts.SetMaxParticule(12);
    m_view.System() = bursts;
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(m_view.System().GetParticleCount(), 12u);
}

TEST_F(EffectFrames, APrewarmOfNTicksShowsAtFrameOneWhatFrameNPlusOneShowsWithout)
{
    const int prewarm = 15;
    const KvCSystemeParticule plain = Streaks(5);
    KvCSystemeParticule warm = plain;
    KvEffectTiming timing = warm.GetTiming();
    timing.Prewarm = prewarm;
    warm.SetTiming(timing);
    const auto cold = Play(plain, prewarm + 5);
    const auto warmed = Play(warm, 5);
    ASSERT_TRUE(Lit(warmed[0]));
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(warmed[frame - 1], cold[frame + prewarm - 1]) << "frame " << frame;
    // A restart warms it again.
    m_view.System().Restart();
    EXPECT_EQ(Frame(), cold[prewarm]);
}

TEST_F(EffectFrames, SeekingToATickDrawsWhatPlayingThatFarDraws)
{
    // No seed of its own: the generator's state at the start is replayed.
    KvCSystemeParticule effect = Streaks(0);
    KvCRandom::Seed(4242);
    const auto played = Play(effect, 30);
    ASSERT_TRUE(Lit(played[20]));
    for (int tick : {20, 5, 0, 29}) {
        m_view.System().Seek(tick);
        EXPECT_EQ(m_view.System().GetTimeTick(), tick);
        EXPECT_EQ(Frame(), played[tick]) << "seek to " << tick;
    }
    // Seeking a paused effect leaves it paused where it was put: it draws that
    // frame again and again until it runs on.
    m_view.System().Pause();
    m_view.System().Seek(12);
    EXPECT_TRUE(m_view.System().IsPaused());
    EXPECT_EQ(Frame(), played[12]);
    EXPECT_EQ(Frame(), played[12]);
    m_view.System().Start();
    EXPECT_EQ(Frame(), played[12]);
    EXPECT_EQ(Frame(), played[13]);

    // With a prewarm and a delay, and a seed of its own.
    KvCSystemeParticule timed = Streaks(9);
    KvEffectTiming timing = timed.GetTiming();
    timing.Prewarm = 3;
    timing.StartDelay = 2;
    timing.Duration = 6;
    timed.SetTiming(timing);
    const auto timedPlay = Play(timed, 16);
    m_view.System().Seek(9);
    EXPECT_EQ(Frame(), timedPlay[9]);
}

TEST_F(EffectFrames, AnEffectWithItsOwnSeedReplaysWhateverTheGeneratorDidBefore)
{
    KvCRandom::Seed(1);
    const auto first = Play(Streaks(31), 12);
    KvCRandom::Seed(2);
    for (int i = 0; i < 7; ++i)
        KvCRandom::Rand();
    const auto second = Play(Streaks(31), 12);
    ASSERT_TRUE(Lit(first[5]));
    EXPECT_EQ(first, second);
    // Without one, the generator's numbers decide.
    KvCRandom::Seed(1);
    const auto third = Play(Streaks(0), 12);
    KvCRandom::Seed(2);
    const auto fourth = Play(Streaks(0), 12);
    EXPECT_NE(third[5], fourth[5]);
}
