// pyrelab-render's pictures against golden ones committed with the tests:
// seeded effects, a fixed number of ticks, compared with a tolerance of one
// level per channel. After a deliberate change of the drawing, set
// KORVANE_UPDATE_GOLDEN=1 to write the new pictures into tests/render/golden/
// (and look at them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pngwriter.h"
#include "runprogram.h"
#include "scratch.h"

namespace {

struct GoldenCase {
    const char *name;  // golden/<name>.png
    std::vector<std::string> args;
};

class RenderGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RenderGolden, MatchesWithinOneLevel)
{
    const GoldenCase &c = GetParam();
    const std::string golden =
        std::string(KORVANE_SOURCE_DIR) + "/tests/render/golden/" + c.name + ".png";
    KvTest::ScratchDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data", std::string(KORVANE_SOURCE_DIR) + "/Data", "--out", "out.png"});
    const KvTest::ProgramRun run = KvTest::RunRenderer(args, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.err, "");

    if (const char *update = std::getenv("KORVANE_UPDATE_GOLDEN"); update && *update == '1') {
        std::filesystem::copy_file(dir / "out.png", golden,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << golden;
    }

    Korvane::RgbImage expected, actual;
    std::string error;
    ASSERT_TRUE(Korvane::ReadPng(golden, expected, &error)) << error;
    ASSERT_TRUE(Korvane::ReadPng(dir / "out.png", actual, &error)) << error;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    size_t differing = 0, worst = 0;
    int worstDelta = 0;
    for (size_t i = 0; i < actual.rgb.size(); ++i) {
        const int delta = std::abs(int(actual.rgb[i]) - int(expected.rgb[i]));
        if (delta > 1) {
            if (differing++ == 0 || delta > worstDelta) {
                worst = i;
                worstDelta = std::max(worstDelta, delta);
            }
        }
    }
    EXPECT_EQ(differing, 0u) << "channels off by more than one level; the worst, by "
                             << worstDelta << ", at pixel (" << (worst / 3) % actual.width
                             << ", " << (worst / 3) / actual.width << ")";
    // The picture is not empty: the particles and the floor are in it.
    size_t lit = 0;
    for (size_t i = 0; i < expected.rgb.size(); i += 3)
        lit += expected.rgb[i] > 80 || expected.rgb[i + 1] > 80 || expected.rgb[i + 2] > 80;
    EXPECT_GT(lit, 10u);
}

// Each shipped sample as the gallery shows it (scripts/make-gallery.py): the
// same seed, ticks and camera, in a smaller frame. golden/sample-NAME.png is
// Data/ParticuleSystem/NAME.part. A one-shot is shown while it plays (the
// gallery's SHOW_AT).
GoldenCase Sample(const char *golden, const char *ticks = "200")
{
    const std::string effect = std::string(golden).substr(std::strlen("sample-"));
    return GoldenCase{golden,
                      {std::string(KORVANE_SOURCE_DIR) + "/Data/ParticuleSystem/" + effect + ".part",
                       "--seed", "1", "--ticks", ticks, "--size", "96x96", "--distance", "-8",
                       "--rot-x", "10", "--rot-y", "0"}};
}

std::string GoldenTestName(const ::testing::TestParamInfo<GoldenCase> &info)
{
    std::string name = info.param.name;
    for (char &ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RenderGolden,
    ::testing::Values(Sample("sample-fire"), Sample("sample-smoke"), Sample("sample-snow"),
                      Sample("sample-fountain"), Sample("sample-spiral"), Sample("sample-sparkles"),
                      Sample("sample-rain"), Sample("sample-portal"), Sample("sample-flipfire"),
                      Sample("sample-smokeswirl"), Sample("sample-flash"), Sample("sample-explosion", "18"),
                      Sample("sample-hitsparks", "6"), Sample("sample-muzzleflash", "4"),
                      Sample("sample-drip"), Sample("sample-campfire"), Sample("sample-blast", "12")),
    GoldenTestName);

INSTANTIATE_TEST_SUITE_P(
    Effects, RenderGolden,
    ::testing::Values(
        GoldenCase{"startvalues-64", {"--seed", "7", "--ticks", "12", "--size", "64x64"}},
        GoldenCase{"startvalues-grid-64",
                   {"--seed", "3", "--ticks", "9", "--size", "64x48", "--grid", "--distance",
                    "-6", "--rot-x", "20", "--rot-y", "-30"}},
        GoldenCase{"fountain-64",
                   {std::string(KORVANE_SOURCE_DIR) + "/tests/render/golden/fountain.part",
                    "--seed", "11", "--ticks", "40", "--size", "64x64", "--distance", "-17",
                    "--rot-x", "12"}}),
    GoldenTestName);

}  // namespace
