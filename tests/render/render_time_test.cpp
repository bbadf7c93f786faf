// pyrelab-render and time in effects: an effect's own seed beats --seed, and
// --every auto spreads a sheet over the effect's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"
#include "pngwriter.h"
#include "renderoptions.h"
#include "runprogram.h"
#include "scratch.h"

using Korvane::RgbImage;
using KvTest::ProgramRun;

namespace {

// The effects are written into a scratch folder, so every run points --data at the source tree's
// Data folder to find textures such as "twirl".
const std::string DataDir = std::string(KORVANE_SOURCE_DIR) + "/Data";

// Each test gets its own ScratchDir. It is also the renderer's working folder, so relative names
// like "seeded.part" and "auto.png" mean the same file to Write, Picture and the child process.
class RenderTime : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args)
    {
        // These arguments are added after the test's own, so each picture or sheet cell is 32 x 32
        // with no floor. The default background is black, so an empty cell reads as all zero in
        // CellLit.
        args.insert(args.end(), {"--size", "32x32", "--no-floor", "--data", DataDir});
        return KvTest::RunRenderer(args, m_dir.Path());
    }
    RgbImage Picture(const std::string &name)
    {
        RgbImage image;
        std::string error;
        // EXPECT, not ASSERT, because gtest's ASSERT needs a void function. On failure an empty
        // image comes back and the comparisons that follow fail.
        EXPECT_TRUE(Korvane::ReadPng(m_dir / name, image, &error)) << error;
        return image;
    }
    void Write(const std::string &name, const KvCSystemeParticule &system)
    {
        std::string error;
        // ASSERT here leaves only this helper. The calling test goes on, and its later renders or
        // reads then fail.
        ASSERT_TRUE(WriteParticuleSystem(system, m_dir / name, &error)) << error;
    }
    KvTest::ScratchDir m_dir;
};

// Whether a 32 x 32 cell of a sheet holds anything but black.
bool CellLit(const RgbImage &sheet, int column)
{
    // The scan covers rows 0 to 31 and columns column*32 to column*32+31, with 3 bytes per pixel;
    // for example, column 2 covers x 64 to 95. The sheet must be at least 32 rows high and
    // (column+1)*32 wide.
    for (int y = 0; y < 32; ++y)
        for (int x = column * 32; x < column * 32 + 32; ++x)
            for (int c = 0; c < 3; ++c)
                if (sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3 + c] != 0)
                    return true;
    return false;
}

// The editor's start values, textured with "twirl". Only the seed is set, and the other timing
// fields keep KvEffectTiming's defaults; seed 0 is how the tests write an effect without a seed of
// its own.
KvCSystemeParticule StartValues(int seed)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    system.SetTextureName("twirl");
    KvEffectTiming timing;
    timing.Seed = seed;
    system.SetTiming(timing);
    return system;
}

// One burst of 30 at the first tick, each particle living 10 ticks: drawn in
// frames 2 to 11.
KvCSystemeParticule Explosion()
{
    KvCSystemeParticule system = StartValues(0);
    // With no steady emission, the burst is the only source of particles.
    system.SetEmissionRate(0);
    system.SetMinLifeSpan(10);
    system.SetMaxLifeSpan(10);
    KvEffectTiming timing;
    // This timing gives the effect an end, unlike StartValues, which the auto-spacing test uses as
    // the endless case.
    timing.Duration = 1;
    timing.Loop = 0;
    timing.Bursts[0] = {0, 30, 30, 1, 1};
    system.SetTiming(timing);
    return system;
}

}  // namespace

TEST_F(RenderTime, AnEffectWithItsOwnSeedRendersTheSameWithOrWithoutSeed)
{
    Write("seeded.part", StartValues(77));
    Write("plain.part", StartValues(0));
    // Three renders of the same effect: without --seed, then with --seed 1 and --seed 2. The empty
    // seed adds nothing to the name, giving seeded.png, seeded1.png and seeded2.png.
    for (const char *seed : {"", "1", "2"}) {
        std::vector<std::string> args = {"seeded.part", "--ticks", "12", "--out",
                                         std::string("seeded") + seed + ".png"};
        if (*seed)
            args.insert(args.end(), {"--seed", seed});
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // An empty standard error also shows that the overridden --seed raises no warning.
        EXPECT_EQ(run.err, "");
    }
    // The picture must hold something, or three equal black pictures would prove nothing.
    EXPECT_TRUE(CellLit(Picture("seeded.png"), 0));
    EXPECT_EQ(Picture("seeded.png").rgb, Picture("seeded1.png").rgb);
    EXPECT_EQ(Picture("seeded.png").rgb, Picture("seeded2.png").rgb);
    // Without a seed of its own, --seed decides.
    ASSERT_EQ(Run({"plain.part", "--ticks", "12", "--seed", "1", "--out", "plain1.png"}).exitCode, 0);
    ASSERT_EQ(Run({"plain.part", "--ticks", "12", "--seed", "2", "--out", "plain2.png"}).exitCode, 0);
    // The plain effect differs under two seeds, so the equality above really comes from the
    // effect's own seed.
    EXPECT_NE(Picture("plain1.png").rgb, Picture("plain2.png").rgb);
}

TEST_F(RenderTime, EveryAutoSpreadsASheetFromTheFirstTickToTheLastParticle)
{
    Write("explosion.part", Explosion());
    // Frames 1 to 11 on four cells: every 4 ticks (frames 1, 5, 9, 13), so
    // the whole explosion lands on the sheet.
    const ProgramRun run = Run({"explosion.part", "--seed", "3", "--sheet", "4x1", "--every", "auto",
                                "--out", "auto.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The reference sheet samples frames 1, 5, 9 and 13 (1 + 3×4). Particles are drawn only in
    // frames 2 to 11, so the first and last cells stay dark.
    ASSERT_EQ(Run({"explosion.part", "--seed", "3", "--sheet", "4x1", "--ticks", "1", "--every", "4",
                   "--out", "four.png"}).exitCode, 0);
    const RgbImage sheet = Picture("auto.png");
    EXPECT_EQ(sheet.rgb, Picture("four.png").rgb);
    EXPECT_FALSE(CellLit(sheet, 0));
    EXPECT_TRUE(CellLit(sheet, 1));
    EXPECT_TRUE(CellLit(sheet, 2));
    EXPECT_FALSE(CellLit(sheet, 3));

    // From a later first frame: frames 3 to 11 take every 3.
    ASSERT_EQ(Run({"explosion.part", "--seed", "3", "--sheet", "4x1", "--ticks", "3", "--every", "auto",
                   "--out", "late.png"}).exitCode, 0);
    // Auto from tick 3 must match every 3 from tick 3: frames 3, 6, 9 and 12, covering the last
    // drawn frame, 11.
    ASSERT_EQ(Run({"explosion.part", "--seed", "3", "--sheet", "4x1", "--ticks", "3", "--every", "3",
                   "--out", "three.png"}).exitCode, 0);
    EXPECT_EQ(Picture("late.png").rgb, Picture("three.png").rgb);

    // An effect that never ends spans its longest life (the start values:
    // 10 ticks), frames 1 to 10 on four cells.
    Write("endless.part", StartValues(0));
    ASSERT_EQ(Run({"endless.part", "--seed", "3", "--sheet", "4x1", "--every", "auto", "--out",
                   "endless.png"}).exitCode, 0);
    // Frames 1 to 10 on four cells: every 3 gives 1, 4, 7 and 10.
    ASSERT_EQ(Run({"endless.part", "--seed", "3", "--sheet", "4x1", "--ticks", "1", "--every", "3",
                   "--out", "endless3.png"}).exitCode, 0);
    EXPECT_EQ(Picture("endless.png").rgb, Picture("endless3.png").rgb);
}

TEST(RenderTimeOptions, EveryAutoIsForSheetsAndStartsAtTheFirstTick)
{
    const Korvane::RenderParseResult sheet =
        Korvane::ParseRenderOptions({"--sheet", "4x2", "--every", "auto", "--out", "s.png"});
    ASSERT_TRUE(sheet.Ok()) << sheet.error;
    EXPECT_TRUE(sheet.options.everyAuto);
    // With --every auto and no --ticks, the first frame is tick 1 instead of the usual 60. An
    // explicit --ticks 7 is kept.
    EXPECT_EQ(sheet.options.ticks, 1);
    const Korvane::RenderParseResult later =
        Korvane::ParseRenderOptions({"--sheet", "4x2", "--every=auto", "--ticks", "7", "--out", "s.png"});
    ASSERT_TRUE(later.Ok()) << later.error;
    EXPECT_EQ(later.options.ticks, 7);
    const struct {
        std::vector<std::string> args;
        const char *error;
    } bad[] = {
        {{"--every", "auto", "--out", "f.png"}, "--every auto only applies to a sprite sheet"},
        {{"--every", "auto", "--out", "f.gif"}, "--every auto only applies to a sprite sheet"},
        {{"--sheet", "2x2", "--every", "Auto", "--out", "f.png"}, "or auto, not \"Auto\""},
    };
    // Each bad line must produce an error containing the expected text. The check looks for a
    // substring, so "Auto" can be matched by the quoted value alone.
    for (const auto &c : bad) {
        const Korvane::RenderParseResult result = Korvane::ParseRenderOptions(c.args);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}
