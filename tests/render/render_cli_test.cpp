// pyrelab-render run as a program: its pictures, sheets, benchmark and help,
// and the errors a user or a pipeline meets (exit codes and messages).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstring>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imagefixtures.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "pngwriter.h"
#include "parameterfacts.h"
#include "runprogram.h"
#include "scratch.h"

using KvTest::ProgramRun;
using KvTest::RunRenderer;
using Korvane::RgbImage;

namespace {

const std::string DataDir = std::string(KORVANE_SOURCE_DIR) + "/Data";

// Fixture giving each test a fresh scratch folder. The renderer runs inside it, so relative output
// names land there and a test can count the folder's entries.
class PyrelabRender : public ::testing::Test {
protected:
    // Runs the renderer in the scratch folder.
    ProgramRun Run(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
    {
        // Each env entry takes the form NAME=value and is added to the renderer's environment; the
        // OpenGL, data-folder and cache tests rely on this.
        return RunRenderer(args, m_dir.Path(), env);
    }

    // Reads a picture from the scratch folder. A failed read is reported, but the test goes on
    // with an empty image, which then fails the comparisons that follow.
    RgbImage Picture(const std::string &name)
    {
        RgbImage image;
        std::string error;
        EXPECT_TRUE(Korvane::ReadPng(m_dir / name, image, &error)) << error;
        return image;
    }

    bool Exists(const std::string &name) { return std::filesystem::exists(m_dir / name); }
    std::string Path(const std::string &name) const { return m_dir / name; }

    KvTest::ScratchDir m_dir;
};

// The RGB bytes of one cell of a sheet of cells of width x height pixels.
std::vector<unsigned char> Cell(const RgbImage &sheet, int width, int height, int column, int row)
{
    std::vector<unsigned char> out;
    for (int y = 0; y < height; ++y) {
        // Row y of cell (column, row) lies in sheet row row * height + y and starts at pixel
        // column column * width. For cell 4 of a 3x2 sheet of 32x24 cells (column 1, row 1), the
        // first byte is (24 * 96 + 32) * 3 = 7008.
        const size_t start = (static_cast<size_t>(row * height + y) * sheet.width + column * width) * 3;
        // Copying width * 3 bytes per row makes the result a packed RGB picture of its own,
        // comparable with a single frame's rgb.
        out.insert(out.end(), sheet.rgb.begin() + start, sheet.rgb.begin() + start + width * 3);
    }
    return out;
}

TEST_F(PyrelabRender, WritesAPictureOfTheGivenSize)
{
    const ProgramRun run = Run({"--seed", "1", "--ticks", "20", "--size", "48x32", "--data",
                                DataDir, "--out", "frame.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A successful render prints nothing on either stream.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const RgbImage image = Picture("frame.png");
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 32);
    // The grey floor fills the middle of the frame, beside the effect's
    // column (which adds to it: sprites write no depth).
    const size_t middle = (16 * 48 + 12) * 3;
    // Row 16, column 12 of the 48x32 frame lies left of the centre column 24. The floor's grey
    // there is near 51, and the centre column must be brighter than that grey's upper bound of 91.
    EXPECT_NEAR(image.rgb[middle + 0], 51, 40);
    EXPECT_GT(image.rgb[(16 * 48 + 24) * 3], 51 + 40);
}

TEST_F(PyrelabRender, SameSeedSamePictureOtherSeedOtherPicture)
{
    const std::vector<std::string> common = {"--ticks", "15", "--size", "64x64", "--data", DataDir};
    // The case's own options come first and the shared ones after them.
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    ASSERT_EQ(Run(with({"--seed", "9", "--out", "a.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--seed", "9", "--out", "b.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--seed", "10", "--out", "c.png"})).exitCode, 0);
    // Only the seed separates these runs: a and b must be byte-identical, and c must differ.
    EXPECT_EQ(Picture("a.png").rgb, Picture("b.png").rgb);
    EXPECT_NE(Picture("a.png").rgb, Picture("c.png").rgb);
}

TEST_F(PyrelabRender, SheetCellsAreTheFramesEveryKTicks)
{
    // Cell k of the sheet is frame ticks + k * every of a single run.
    const std::vector<std::string> common = {"--seed", "5", "--size", "32x24", "--data", DataDir,
                                             "--rot-x", "20"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    // One run starting at tick 4, with a cell every 2 ticks. The shared --rot-x 20 gives both
    // kinds of run the same camera.
    const ProgramRun sheetRun =
        Run(with({"--ticks", "4", "--sheet", "3x2", "--every", "2", "--out", "sheet.png"}));
    ASSERT_EQ(sheetRun.exitCode, 0) << sheetRun.err;
    const RgbImage sheet = Picture("sheet.png");
    ASSERT_EQ(sheet.width, 3 * 32);
    ASSERT_EQ(sheet.height, 2 * 24);
    // Cell k must equal a separate run stopped at tick 4 + 2k (tick 14 for k = 5). Cells fill left
    // to right, then top to bottom: column k % 3, row k / 3.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const std::string name = "frame" + std::to_string(k) + ".png";
        ASSERT_EQ(Run(with({"--ticks", std::to_string(4 + 2 * k), "--out", name})).exitCode, 0);
        EXPECT_EQ(Cell(sheet, 32, 24, k % 3, k / 3), Picture(name).rgb);
    }
}

TEST_F(PyrelabRender, CameraAndGridChangeThePicture)
{
    const std::vector<std::string> common = {"--seed", "2", "--ticks", "10", "--size", "40x40",
                                             "--data", DataDir};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    // Each variant changes a single option, and every one of them must change the picture.
    ASSERT_EQ(Run(with({"--out", "plain.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--grid", "--out", "grid.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--rot-x", "-45", "--out", "below.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--distance", "-30", "--out", "far.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--rot-y", "0", "--out", "turned.png"})).exitCode, 0);
    const auto plain = Picture("plain.png").rgb;
    for (const char *other : {"grid.png", "below.png", "far.png", "turned.png"})
        EXPECT_NE(Picture(other).rgb, plain) << other;
    // The floor's grey fills most of the frame from above; from below it is culled.
    auto floorPixels = [](const RgbImage &image) {
        size_t n = 0;
        for (size_t i = 0; i < image.rgb.size(); i += 3)
            n += image.rgb[i] == 51 && image.rgb[i + 1] == 51 && image.rgb[i + 2] == 51;
        return n;
    };
    // Pixels of exactly 51, 51, 51 must be more than half of the 1600 seen from above, and none
    // from the camera tilted to -45.
    EXPECT_GT(floorPixels(Picture("plain.png")), 40u * 40u / 2);
    EXPECT_EQ(floorPixels(Picture("below.png")), 0u);
}

TEST_F(PyrelabRender, BenchPrintsFiguresAndWritesNothing)
{
    const ProgramRun run =
        Run({"--bench", "--seed", "1", "--ticks", "50", "--size", "32x32", "--data", DataDir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Every label must appear in the report, including the size and tick count echoed back.
    for (const char *figure : {"ticks per second: ", "ms per frame: ", "ns per particle: ",
                               "live particles: ", "frame: ", "32x32, 50 ticks"})
        EXPECT_NE(run.out.find(figure), std::string::npos) << figure << "\n" << run.out;
    EXPECT_EQ(run.err, "");
    // The scratch folder stays empty: --bench saves no picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(PyrelabRender, HelpIsTheManualPage)
{
    for (const char *flag : {"--help", "-h"}) {
        const ProgramRun run = Run({flag});
        EXPECT_EQ(run.exitCode, 0);
        // rfind at position 0 checks that the output begins with the usage line.
        EXPECT_EQ(run.out.rfind("Usage: pyrelab-render ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status:"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

// One refused run: the arguments, the expected exit code (2 for command-line misuse, 1 for a
// failure while running) and a piece of the expected message.
struct ErrorCase {
    std::vector<std::string> args;
    int exitCode;
    const char *message;
};

TEST_F(PyrelabRender, ErrorsExitNonZeroWithAClearMessage)
{
    std::filesystem::create_directory(m_dir / "folder");
    {
        // A .part file with its filetype line followed by a cut-off tag.
        std::ofstream(m_dir / "damaged.part") << "<filetype>particulesystem<#filetype>\n<Emission";
    }
    // A million particles with lives up to 32 768 ticks (a negative bound).
    {
        // Start values with a million particles and a negative maximum life, which the message
        // reports as lives up to 32768 ticks. The file is written properly, so its refusal must
        // come from the memory estimate.
        KvCSystemeParticule greedy;
        ApplyEditorStartValues(greedy);
        greedy.SetMinLifeSpan(1);
        greedy.SetMaxLifeSpan(-1);
        greedy.SetMaxParticule(1000000);
        greedy.SetEmissionRate(100);
        ASSERT_TRUE(WriteParticuleSystem(greedy, m_dir / "greedy.part"));
    }
    // Bad option values, an unknown option and a missing output give exit 2. A missing, damaged or
    // folder effect, a memory estimate over the limit, a bad data folder and an unsaveable output
    // give exit 1. The 600M case is still below the 686.7 MiB estimate.
    const ErrorCase cases[] = {
        {{}, 2, "no output file"},
        {{"--ticks", "zero", "--out", "x.png"}, 2, "--ticks wants a whole number"},
        {{"--size", "99999x1", "--out", "x.png"}, 2, "--size wants WIDTHxHEIGHT"},
        {{"--frobnicate", "--out", "x.png"}, 2, "unknown option --frobnicate"},
        {{"missing.part", "--out", "x.png"}, 1, "cannot open the effect file missing.part"},
        {{"damaged.part", "--out", "x.png"}, 1, "damaged.part is not a particle-system file"},
        {{"folder", "--out", "x.png"}, 1, "cannot read folder"},
        {{"greedy.part", "--out", "x.png"}, 1,
         "greedy.part asks for too much memory: up to 1000000 particles living up to 32768 "
         "ticks need 686.7 MiB, more than the limit of 256 MiB"},
        {{"greedy.part", "--max-memory", "600M", "--out", "x.png"}, 1,
         "more than the limit of 600 MiB"},
        {{"--data", "nowhere", "--out", "x.png"}, 1, "the data folder nowhere does not exist"},
        {{"--out", "folder"}, 1, "cannot save to folder: it is a folder"},
        {{"--out", "no/such/folder/x.png"}, 1, "cannot save to no/such/folder/x.png: No such file or directory"},
    };
    for (const ErrorCase &c : cases) {
        std::string joined;
        for (const std::string &a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Every message starts with the program name; rfind at position 0 tests that prefix.
        EXPECT_EQ(run.err.rfind("pyrelab-render: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Misuse messages must also point the user to --help.
        if (c.exitCode == 2) {
            EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out, "");
        // No refused run may leave x.png behind.
        EXPECT_FALSE(Exists("x.png"));
    }
}

TEST_F(PyrelabRender, MaxMemoryRaisesOrLowersTheLimit)
{
    // A million particles of up to 32 768 ticks: refused by default, played
    // (a few ticks of it) with a limit that holds it.
    {
        KvCSystemeParticule greedy;
        ApplyEditorStartValues(greedy);
        greedy.SetMinLifeSpan(1);
        greedy.SetMaxLifeSpan(-1);
        greedy.SetMaxParticule(1000000);
        greedy.SetEmissionRate(100);
        ASSERT_TRUE(WriteParticuleSystem(greedy, m_dir / "greedy.part"));
    }
    const std::string sample = DataDir + "/ParticuleSystem/fountain.part";
    // The 686.7 MiB estimate fits under 1G and 687M (also accepted in its --max-memory= form) but
    // not under 686M. The fountain sample fits the default limit, yet 1K refuses even it.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{"greedy.part", "--max-memory", "1G"}, 0, ""},
        {{"greedy.part", "--max-memory=687M"}, 0, ""},
        {{"greedy.part", "--max-memory", "686M"}, 1, "more than the limit of 686 MiB"},
        {{sample}, 0, ""},
        {{sample, "--max-memory", "1K"}, 1, "fountain.part asks for too much memory"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // The list holds C strings and cannot hold DataDir, so --data gets an empty placeholder.
        // The next line overwrites it: counted from the end, the third argument is --data's value,
        // after --out and m.png.
        for (const char *a : {"--ticks", "3", "--size", "8x8", "--data", "", "--out", "m.png"})
            args.push_back(a);
        args[args.size() - 3] = DataDir;
        std::string joined;
        for (const std::string &a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // An empty message is found at position 0, so the successful cases check only the exit
        // code and the file.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Exists("m.png"), c.exitCode == 0);
        // Removing the picture each round makes the next case's Exists reflect that case alone.
        std::filesystem::remove(m_dir / "m.png");
    }
}

TEST_F(PyrelabRender, NoOpenGlIsAnError)
{
    // GLVND finds no EGL driver at all.
    const ProgramRun run = Run({"--out", "x.png"},
                               {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json"});
    // Having no context is a failure: exit 1, a message that names it, and no picture.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("pyrelab-render: no OpenGL context"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists("x.png"));
}

TEST_F(PyrelabRender, MissingTextureIsAWarning)
{
    // The Textures folder exists but is empty, so the default effect's twirl.bmp is missing. That
    // must give a warning while the picture is still rendered and saved.
    std::filesystem::create_directories(m_dir / "EmptyData/Textures");
    const ProgramRun run = Run({"--seed", "1", "--ticks", "5", "--size", "16x16", "--data",
                                m_dir / "EmptyData", "--out", "x.png"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("warning: cannot read the texture"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("twirl.bmp"), std::string::npos) << run.err;
    EXPECT_TRUE(Exists("x.png"));
}

TEST_F(PyrelabRender, DataFolderByTheSharedRule)
{
    std::filesystem::create_directories(m_dir / "EnvData/Textures");
    const std::vector<std::string> common = {"--seed", "1", "--ticks", "5", "--size", "16x16",
                                             "--out", "x.png"};
    auto with = [&common](std::vector<std::string> more) {
        more.insert(more.end(), common.begin(), common.end());
        return more;
    };
    // KORVANE_DATA is looked in (its Textures/ lacks twirl: a warning names the folder).
    ProgramRun run = Run(common, {"KORVANE_DATA=" + (m_dir / "EnvData")});
    EXPECT_EQ(run.exitCode, 0);
    // The warning names both the missing file and the folder searched, which shows the folder came
    // from KORVANE_DATA.
    EXPECT_NE(run.err.find("no twirl.bmp"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("EnvData/Textures"), std::string::npos) << run.err;
    // One that does not exist is an error that names it, not a fall-back.
    run = Run(common, {"KORVANE_DATA=nowhere"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("pyrelab-render: the data folder nowhere (from KORVANE_DATA) does not "
                           "exist"),
              std::string::npos)
        << run.err;
    // --data comes first.
    run = Run(with({"--data", DataDir}), {"KORVANE_DATA=nowhere"});
    // Even with KORVANE_DATA naming a missing folder, an explicit --data succeeds without a
    // message.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Without either, the Data folder above the program (the source tree's,
    // from this build tree) has the texture.
    run = Run(common, {"KORVANE_DATA="});
    // KORVANE_DATA set to an empty value counts as not given: there is no error, and the default
    // folder supplies twirl, so there is no warning.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(PyrelabRender, AFileSizeLimitFailsTheSaveWithAMessage)
{
    {
        // An existing x.png whose old bytes must survive the failed save.
        std::ofstream(m_dir / "x.png") << "last week's picture";
    }
    // prlimit sets `ulimit -f` for the renderer alone. A fresh shader cache
    // makes Mesa grow its index file beyond the limit too.
    const ProgramRun run = KvTest::RunProgram(
        "/usr/bin/prlimit",
        {"--fsize=32", PYRELAB_RENDER, "--ticks", "3", "--size", "32x32", "--data", DataDir,
         "--out", "x.png"},
        m_dir.Path(), {"XDG_CACHE_HOME=" + (m_dir / "cache")});
    // prlimit caps written files at 32 bytes, and XDG_CACHE_HOME sends the shader cache into the
    // scratch folder. Exit 1 rather than -1 shows that the renderer reports the failed write
    // instead of being ended by a signal.
    EXPECT_EQ(run.exitCode, 1) << "-1: ended by a signal\n" << run.err;
    EXPECT_NE(run.err.find("pyrelab-render: cannot write x.png: File too large"), std::string::npos)
        << run.err;
    std::ifstream picture(m_dir / "x.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(picture), {}), "last week's picture");
    // Only x.png and the cache folder may remain, so the failed save left no partial or temporary
    // file.
    for (const auto &entry : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_TRUE(entry.path().filename() == "x.png" || entry.path().filename() == "cache")
            << entry.path();
}

TEST_F(PyrelabRender, StandardOutputCutByAFileSizeLimitIsAFailure)
{
    // The manual page into a file that may not grow past 100 bytes.
    const ProgramRun run = KvTest::RunProgram(
        "/bin/sh", {"-c", "exec /usr/bin/prlimit --fsize=100 \"$0\" --help > help.txt", PYRELAB_RENDER},
        m_dir.Path());
    // sh runs the command with PYRELAB_RENDER as $0. exec replaces the shell, so the renderer's
    // exit code is the one reported, and the redirection makes help.txt its standard output. The
    // manual page must exceed the 100-byte cap, and the renderer must turn the failed write into
    // exit 1 and exactly this one line.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, "pyrelab-render: cannot write to the standard output\n");
}

// A .part file of the editor's start values with the given type and texture.
void WriteStartValuesPart(const std::string &path, int type, const std::string &texture)
{
    // Start values first, then type and texture. A failed ASSERT in this void helper returns only
    // from the helper, so the calling test goes on.
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    system.SetParticuleType(type);
    system.SetTextureName(texture);
    std::string error;
    ASSERT_TRUE(WriteParticuleSystem(system, path, &error)) << error;
}

TEST_F(PyrelabRender, ReadsAnEffectFileFromAnyFolder)
{
    // The editor's start values saved as a file draw exactly as the start values.
    WriteStartValuesPart(m_dir / "start.part", 3, "twirl");
    const std::vector<std::string> common = {"--seed", "4", "--ticks", "14", "--size", "48x48",
                                             "--data", DataDir};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    // start.part with type 3 and the twirl texture must draw byte for byte like a run with no
    // effect file.
    const ProgramRun fromFile = Run(with({"start.part", "--out", "file.png"}));
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // No warning: twirl is found in the shipped data.
    EXPECT_EQ(fromFile.err, "");
    ASSERT_EQ(Run(with({"--out", "start.png"})).exitCode, 0);
    EXPECT_EQ(Picture("file.png").rgb, Picture("start.png").rgb);

    // The sample effect shipped with the data.
    const ProgramRun fountain =
        Run(with({DataDir + "/ParticuleSystem/fountain.part", "--out", "fountain.png"}));
    ASSERT_EQ(fountain.exitCode, 0) << fountain.err;
    EXPECT_NE(Picture("fountain.png").rgb, Picture("start.png").rgb);
}

TEST_F(PyrelabRender, TexturesAreFoundByTheEnginesRule)
{
    // Data/Textures holds only fire.bmp, a copy of the twirl picture; every other texture named
    // here is absent from it.
    std::filesystem::create_directories(m_dir / "Data/Textures");
    WriteStartValuesPart(m_dir / "points.part", 1, "ignored");
    WriteStartValuesPart(m_dir / "escape.part", 3, "../../twirl");
    WriteStartValuesPart(m_dir / "fire.part", 3, "fire.bmp");
    WriteStartValuesPart(m_dir / "none.part", 3, "");
    WriteStartValuesPart(m_dir / "ash.part", 3, "ash.bmp");
    KvTest::CopyFile(KvTest::TwirlPath(), m_dir / "Data/Textures/fire.bmp");
    // An effect with its own texture folder beside it, holding a TGA.
    std::filesystem::create_directories(m_dir / "Effects/ParticuleSystem");
    // The spark effect sits in Effects/ParticuleSystem and its spark.tga in the sibling
    // Effects/Textures. The effect names spark.bmp, and the case expects no warning.
    WriteStartValuesPart(m_dir / "Effects/ParticuleSystem/spark.part", 3, "spark.bmp");
    KvTest::WriteFile(m_dir / "Effects/Textures/spark.tga",
                      KvTest::MakeTga(KvTest::Picture::Pattern(4, 4, 1)));
    struct Case {
        const char *effect;
        const char *warning;  // nullptr: none
    };
    // Every case renders with exit 0, since texture problems are only warnings, and the cases
    // without a warning must leave standard error empty.
    const Case cases[] = {
        {"points.part", nullptr},  // points need no texture
        {"fire.part", nullptr},    // "fire.bmp" is the texture fire: Textures/fire.bmp
        {"Effects/ParticuleSystem/spark.part", nullptr},  // spark.tga beside the effect
        {"escape.part", "is not a plain name"},
        {"none.part", "names no texture"},
        {"ash.part", "cannot read the texture ash.bmp: no ash.bmp, ash.pcx, ash.tga, ash.ppm or ash.png in"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        const ProgramRun run = Run({c.effect, "--ticks", "3", "--size", "16x16", "--data",
                                    m_dir / "Data", "--out", "x.png"});
        EXPECT_EQ(run.exitCode, 0);
        if (c.warning) {
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}


// Whether `text` holds a byte a terminal acts on, line ends aside: C0, DEL,
// and C1 controls, raw or in UTF-8.
bool HoldsControlBytes(const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // C0 bytes other than the line feed (a carriage return counts as a control), DEL, and a
        // 0x80..0x9F byte at the very start.
        if ((b < 0x20 && b != '\n') || b == 0x7F || (b >= 0x80 && b <= 0x9F && i == 0))
            return true;
        const auto before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
        // A byte 0x80..0x9F is a C1 control raw, or after 0xC2 in UTF-8.
        if (b >= 0x80 && b <= 0x9F && (before < 0x80 || before == 0xC2))
            return true;
    }
    return false;
}

TEST_F(PyrelabRender, NamesFromFilesReachTheTerminalEscaped)
{
    std::filesystem::create_directories(m_dir / "Data/Textures");
    // A texture name of 100000 bytes, which the message must shorten.
    const std::string longName(100000, 'n');
    const struct {
        const char *what;
        std::string effect;   // file name of the effect
        std::string texture;  // its Texture value; empty: a damaged file; "-": none
        std::string shown;    // what the message must hold
    } cases[] = {
        {"texture name with ESC and CR", "esc.part", "glow\x1b[2J\x1b]0;owned\x07\rfire",
         "the texture glow\\x1b[2J\\x1b]0;owned\\x07\\rfire: no glow\\x1b[2J"},
        {"texture name that leaves the folder", "leave.part", "../\x1b[31mred\x9b" "2J",
         "\"../\\x1b[31mred\\x9b2J\""},
        // The texture's path is cut: its folder, then the first of the name.
        {"100 KB texture name", "long.part", longName, "nnnnnnnnnn\u2026 ("},
        {"effect file name with ESC", "bad\x1b[2J\r.part", "", "bad\\x1b[2J\\r.part is not"},
        {"missing effect file", "gone\x1b[2J.part", "-", "effect file gone\\x1b[2J.part: No such"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty texture stands for a damaged effect file holding only its filetype line. A "-"
        // writes no file at all, so the effect file is missing.
        if (c.texture.empty()) {
            std::ofstream(m_dir / c.effect) << "<filetype>particulesystem<#filetype>\n";
        } else if (c.texture != "-") {
            WriteStartValuesPart(m_dir / c.effect, 3, c.texture);
        }
        // Each run must finish within a second, which keeps escaping and cutting the long name
        // quick.
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = Run({c.effect, "--ticks", "2", "--size", "16x16", "--data",
                                    m_dir / "Data", "--out", "x.png"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Damaged and missing effect files are refused with exit 1; the texture cases only warn.
        const bool refused = c.texture.empty() || c.texture == "-";
        EXPECT_EQ(run.exitCode, refused ? 1 : 0) << run.err;
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
        EXPECT_FALSE(HoldsControlBytes(run.err)) << run.err;
        EXPECT_FALSE(HoldsControlBytes(run.out)) << run.out;
        // Even the 100000-byte name must give a message under 2000 bytes.
        EXPECT_LT(run.err.size(), 2000u);
    }
}

TEST_F(PyrelabRender, CommandLineValuesReachTheTerminalEscaped)
{
    // An existing effect whose name holds escapes, for the benchmark's report.
    const std::string effect = "fx\x1b[2J\r.part";
    // Type 1 needs no texture, so the benchmark runs without a texture warning.
    WriteStartValuesPart(m_dir / effect, 1, "");
    // Each raw value from the command line must come back with its control bytes written as
    // escapes such as \x1b or \r. The bench case succeeds, so its check reads standard output.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string shown;  // in the message (standard error) or the report (standard output)
    } cases[] = {
        {{"--ticks", "1\x1b[2J", "--out", "x.png"}, 2,
         "--ticks wants a whole number from 1 to 10000000, not \"1\\x1b[2J\""},
        {{"--frob\x1b]0;owned\x07", "--out", "x.png"}, 2, "unknown option --frob\\x1b]0;owned\\x07"},
        {{"--size=9x\x9b" "2J", "--out", "x.png"}, 2, "not \"9x\\x9b2J\""},
        {{"--max-memory", "1\x1b[31mG", "--out", "x.png"}, 2, "not \"1\\x1b[31mG\""},
        {{"--background", "\x1b[41m", "--out", "x.png"}, 2, "not \"\\x1b[41m\""},
        {{"--rot-x", "\x07", "--out", "x.png"}, 2, "--rot-x wants a number, not \"\\x07\""},
        {{"a\x1b[2J.part", "b\r.part", "--out", "x.png"}, 2,
         "more than one effect file given: a\\x1b[2J.part and b\\r.part"},
        {{effect, "--bench", "--ticks", "2", "--size", "8x8", "--data", DataDir}, 0,
         "effect:           fx\\x1b[2J\\r.part\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.shown), std::string::npos)
            << run.err << run.out;
        EXPECT_FALSE(HoldsControlBytes(run.err)) << run.err;
        EXPECT_FALSE(HoldsControlBytes(run.out)) << run.out;
    }
}

namespace {

// A PNG whose header declares w x h pixels of one-bit palette colour; its
// image data is not deflate, so that no reader gets far with it.
KvTest::ByteVector DeclaredPng(std::uint32_t w, std::uint32_t h)
{
    // The eight-byte PNG signature, followed by chunks that PngChunk builds.
    KvTest::ByteVector png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 13 IHDR bytes: width and height, each most significant byte first, then bit depth,
    // colour type and three zero method fields.
    KvTest::ByteVector ihdr = {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                               static_cast<std::uint8_t>(w >> 8),  static_cast<std::uint8_t>(w),
                               static_cast<std::uint8_t>(h >> 24), static_cast<std::uint8_t>(h >> 16),
                               static_cast<std::uint8_t>(h >> 8),  static_cast<std::uint8_t>(h),
                               1, 3, 0, 0, 0};
    // A one-entry palette, 40000 zero bytes of image data and an empty IEND chunk.
    for (const KvTest::ByteVector &chunk :
         {KvTest::PngChunk("IHDR", ihdr), KvTest::PngChunk("PLTE", KvTest::ByteVector{255, 128, 0}),
          KvTest::PngChunk("IDAT", KvTest::ByteVector(40000, 0)),
          KvTest::PngChunk("IEND", KvTest::ByteVector())})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

}  // namespace

// A texture declaring more pixels than memory should hold is refused before
// it is decoded, with its size; --max-memory lowers that limit, never raises it.
TEST_F(PyrelabRender, TexturesLargerThanTheMemoryLimitAreRefusedWithTheirSize)
{
    std::filesystem::create_directories(m_dir / "Data/Textures");
    // 16384 x 16384 pixels at four bytes each is 1024 MiB decoded, four times the default limit of
    // 256 MiB.
    KvTest::WriteFile(m_dir / "Data/Textures/bomb.png", DeclaredPng(16384, 16384));
    KvTest::TgaOptions rgba;
    // 64 x 64 pixels at 32 bits is 16384 bytes, so small.tga takes 16 KiB decoded.
    rgba.bits = 32;
    KvTest::WriteFile(m_dir / "Data/Textures/small.tga",
                      KvTest::MakeTga(KvTest::Picture::Pattern(64, 64, 2), rgba));
    // A PCX reader refuses by exception: the message is still its reason.
    std::filesystem::copy_file(
        std::string(KORVANE_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_image_pcx/damaged_bomb_16384.pcx",
        m_dir / "Data/Textures/pcxbomb.pcx");
    // One effect per texture, each naming its texture without an extension.
    for (const char *name : {"bomb", "small", "pcxbomb"}) {
        KvCSystemeParticule few;
        ApplyEditorStartValues(few);
        few.SetMaxParticule(10);  // 7 KiB at most, within every limit below
        few.SetParticuleType(3);
        few.SetTextureName(name);
        ASSERT_TRUE(WriteParticuleSystem(few, m_dir / (std::string(name) + ".part")));
    }
    const std::string bomb = m_dir / "Data/Textures/bomb.png";
    const std::string small = m_dir / "Data/Textures/small.tga";
    // A refused texture is only a warning. --max-memory 4G leaves the texture limit at 256 MiB,
    // 16K admits the 16 KiB picture exactly, and 12K refuses it.
    const struct {
        std::vector<std::string> args;
        std::string warning;  // "" none
    } cases[] = {
        {{"bomb.part"}, "Image size from " + bomb +
                            " is too large: 16384 x 16384 pixels take 1024 MiB decoded, more than "
                            "the limit of 256 MiB."},
        {{"bomb.part", "--max-memory", "4G"}, "more than the limit of 256 MiB"},
        {{"pcxbomb.part"}, "(Image size from " + m_dir / "Data/Textures/pcxbomb.pcx" +
                               " is too large: 16384 x 16384 pixels take 1024 MiB decoded, more "
                               "than the limit of 256 MiB.)"},
        {{"small.part"}, ""},
        {{"small.part", "--max-memory", "16K"}, ""},
        {{"small.part", "--max-memory", "12K"},
         "Image size from " + small +
             " is too large: 64 x 64 pixels take 16 KiB decoded, more than the limit of 12 KiB."},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // The shared options are appended after the case's own.
        for (const std::string &a : {std::string("--ticks"), std::string("3"), std::string("--size"),
                                     std::string("8x8"), std::string("--data"), m_dir / "Data",
                                     std::string("--out"), std::string("t.png")})
            args.push_back(a);
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ProgramRun run = Run(args);
        // Every case renders and saves t.png, whether or not its texture was refused.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Exists("t.png"));
        if (c.warning.empty()) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        // A refused texture must give the warning prefix, the reason with its size, and the note
        // that the sprites are drawn untextured.
        EXPECT_NE(run.err.find("warning: cannot read the image "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the sprites are drawn untextured"), std::string::npos) << run.err;
    }
}

// --out never replaces a file the user could not write, and never writes
// through a link: the link itself is replaced.
TEST_F(PyrelabRender, TheOutputKeepsProtectedFilesAndNeverWritesThroughALink)
{
    std::filesystem::create_directories(m_dir / "outside");
    KvTest::WriteFile(m_dir / "keep.png", {'o', 'l', 'd'});
    // keep.png is made read-only, so the save must refuse it.
    ASSERT_EQ(chmod((m_dir / "keep.png").c_str(), 0444), 0);
    KvTest::WriteFile(m_dir / "outside/secret.png", {'s', 'e', 'c', 'r', 'e', 't'});
    // link.png is a relative symbolic link to a file in another folder.
    ASSERT_EQ(symlink("outside/secret.png", (m_dir / "link.png").c_str()), 0);
    const std::vector<std::string> common = {"--ticks", "2", "--size", "8x8", "--data", DataDir, "--out"};
    auto with = [&common](const char *out) {
        std::vector<std::string> args = common;
        args.push_back(out);
        return args;
    };

    ProgramRun run = Run(with("keep.png"));
    EXPECT_EQ(run.exitCode, 1);
    // The message gives the mode in octal.
    EXPECT_EQ(run.err, "pyrelab-render: cannot save to keep.png: it is write-protected (mode 0444)\n");
    // Write permission is restored before the old bytes are read back.
    chmod((m_dir / "keep.png").c_str(), 0644);
    std::ifstream kept(m_dir / "keep.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

    // Saving to link.png must leave the target's "secret" intact and put a regular file holding
    // the 8x8 picture where the link was.
    run = Run(with("link.png"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream secret(m_dir / "outside/secret.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
    EXPECT_FALSE(std::filesystem::is_symlink(m_dir / "link.png"));
    EXPECT_EQ(Picture("link.png").width, 8);
}

}  // namespace

namespace {

// The RGBA bytes of a PNG as written, alpha not composited.
std::vector<unsigned char> RawRgba(const std::string &path, int &width, int &height)
{
    png_image png;
    // libpng's simplified API needs the struct zeroed and its version set before the read begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> rgba;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return rgba;
    // Setting the format after the header is read makes the finish step convert any colour type to
    // 8-bit RGBA, with alpha as stored.
    png.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    // The buffer size comes from width, height and format. A failed finish empties the result, so
    // callers check its size; width and height keep their old values if the read never begins.
    rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
        rgba.clear();
    png_image_free(&png);
    return rgba;
}

// The PNG's colour type: 2 RGB, 6 RGBA.
int ColourType(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // Reading 26 bytes reaches the IHDR colour type: 8 signature bytes, 4 length, 4 type, 4 width,
    // 4 height and 1 bit depth put it at offset 25. A shorter file leaves zeros, so the result is
    // 0.
    char header[26] = {};
    in.read(header, sizeof header);
    return header[25];
}

}  // namespace

TEST_F(PyrelabRender, BackgroundColourAndNoFloor)
{
    const std::vector<std::string> common = {"--seed", "1", "--ticks", "20", "--size", "48x32",
                                             "--data", DataDir};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    ASSERT_EQ(Run(with({"--no-floor", "--out", "bare.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--background", "#204080", "--out", "blue.png"})).exitCode, 0);
    ASSERT_EQ(Run(with({"--no-floor", "--background", "32,64,128", "--out", "blue-bare.png"})).exitCode, 0);
    const RgbImage bare = Picture("bare.png");
    const RgbImage blue = Picture("blue.png");
    const RgbImage blueBare = Picture("blue-bare.png");
    // Colour type 2: with an opaque background the PNG is RGB with no alpha.
    EXPECT_EQ(ColourType(Path("bare.png")), 2);
    // Beside the effect's column: the black background where the floor was,
    // the given colour above the floor and, without it, everywhere.
    const size_t beside = (16 * 48 + 12) * 3;
    // Without the floor, nothing at (12, 16) is lit: all three channels are 0.
    EXPECT_EQ(bare.rgb[beside] + bare.rgb[beside + 1] + bare.rgb[beside + 2], 0);
    // With the floor drawn, its grey covers the blue at that pixel.
    EXPECT_NEAR(blue.rgb[beside], 51, 2);
    const size_t corner = 0;
    // Pixel (0, 0) lies above the floor, so it shows the hex background.
    EXPECT_EQ(blue.rgb[corner], 0x20);
    EXPECT_EQ(blue.rgb[corner + 1], 0x40);
    EXPECT_EQ(blue.rgb[corner + 2], 0x80);
    // The decimal 32,64,128 must give the same colour as #204080.
    EXPECT_EQ(blueBare.rgb[beside], 32);
    EXPECT_EQ(blueBare.rgb[beside + 1], 64);
    EXPECT_EQ(blueBare.rgb[beside + 2], 128);
    // The effect itself adds to the background.
    const size_t column = (16 * 48 + 24) * 3;
    // The centre column is lit by the effect even over black.
    EXPECT_GT(bare.rgb[column], 40);
}

TEST_F(PyrelabRender, TransparentSheetsLookAsThePreviewOverBlack)
{
    // The start values' additive fountain and the same effect alpha-blended,
    // as sheets: composited over black with normal blending, each is the
    // picture drawn over black; additive light has alpha from its
    // brightness, alpha-blended sprites from what they cover.
    KvCSystemeParticule smoke;
    ApplyEditorStartValues(smoke);
    // The same start values drawn with type 3, the glow texture, blending fixed at 120 and alpha
    // blending in place of additive light.
    smoke.SetParticuleType(3);
    smoke.SetTextureName("glow");
    smoke.SetMinBlending(120);
    smoke.SetMaxBlending(120);
    smoke.SetBlend(KvCSystemeParticule::BlendAlpha);
    ASSERT_TRUE(WriteParticuleSystem(smoke, Path("smoke.part")));
    // The empty name stands for the built-in start values; smoke.part is given by its full path.
    for (const std::string effect : {"", "smoke.part"}) {
        SCOPED_TRACE(effect.empty() ? "start values" : effect);
        std::vector<std::string> common = {"--seed", "3", "--ticks", "25", "--size", "40x40",
                                           "--sheet", "2x1", "--every", "3", "--data", DataDir,
                                           "--no-floor"};
        if (!effect.empty())
            common.push_back(Path(effect));
        auto with = [&](std::vector<std::string> extra) {
            extra.insert(extra.end(), common.begin(), common.end());
            return extra;
        };
        // The two runs share every option except the transparent background.
        const ProgramRun opaque = Run(with({"--out", "black.png"}));
        ASSERT_EQ(opaque.exitCode, 0) << opaque.err;
        const ProgramRun clear = Run(with({"--background", "transparent", "--out", "clear.png"}));
        ASSERT_EQ(clear.exitCode, 0) << clear.err;
        // Colour type 6: the transparent sheet is RGBA.
        EXPECT_EQ(ColourType(Path("clear.png")), 6);
        const RgbImage black = Picture("black.png");
        int width = 0;
        int height = 0;
        const std::vector<unsigned char> rgba = RawRgba(Path("clear.png"), width, height);
        // A 2x1 sheet of 40x40 cells is 80 x 40 pixels.
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(80 * 40 * 4));
        ASSERT_EQ(black.rgb.size(), static_cast<std::size_t>(80 * 40 * 3));
        // Normal blending over black: colour times alpha.
        int lit = 0;
        int largest = 0;
        for (std::size_t p = 0; p < black.rgb.size() / 3; ++p) {
            for (int k = 0; k < 3; ++k) {
                // Each channel is composited over black with rounding, (c * a + 127) / 255, so c =
                // 255 at a = 128 gives 128. The result must match the black run's channel within
                // 1.
                const int over = (rgba[p * 4 + k] * rgba[p * 4 + 3] + 127) / 255;
                // lit counts channels above 0, not pixels.
                lit += black.rgb[p * 3 + k] > 0;
                largest = std::max(largest, std::abs(black.rgb[p * 3 + k] - over));
            }
        }
        EXPECT_GT(lit, 30);
        EXPECT_LE(largest, 1);
        int seeThrough = 0;  // pixels of the effect neither empty nor opaque
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            const int alpha = rgba[i + 3];
            seeThrough += alpha > 0 && alpha < 255;
            // Alpha is at least the brightest channel over black.
            const int brightest = std::max({black.rgb[i / 4 * 3], black.rgb[i / 4 * 3 + 1], black.rgb[i / 4 * 3 + 2]});
            // The + 1 allows one step of rounding.
            ASSERT_GE(alpha + 1, brightest) << "pixel " << i / 4;
        }
        // More than 10 pixels must be partly transparent.
        EXPECT_GT(seeThrough, 10);
        // The corners hold nothing: fully transparent.
        EXPECT_EQ(rgba[3], 0);
    }
}
