// pyrelab-render's command line: good lines and what they set, bad lines and
// what the user is told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "renderoptions.h"

using Korvane::ParseRenderOptions;
using Korvane::RenderOptions;

namespace {

// Only --out is given, so every other field holds its default: 60 ticks, one 256 x 256 picture,
// the camera 10 units away and turned 45 degrees on both axes, and no seed.
TEST(ParseRenderOptions, DefaultsAreTheEditorsView)
{
    const auto r = ParseRenderOptions({"--out", "a.png"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const RenderOptions &o = r.options;
    EXPECT_EQ(o.effectPath, "");
    EXPECT_EQ(o.outPath, "a.png");
    EXPECT_EQ(o.ticks, 60);
    EXPECT_EQ(o.width, 256);
    EXPECT_EQ(o.height, 256);
    EXPECT_FALSE(o.IsSheet());
    // A single picture is one frame, so the last tick rendered is the ticks value itself.
    EXPECT_EQ(o.FrameCount(), 1);
    EXPECT_EQ(o.TotalTicks(), 60);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_FLOAT_EQ(o.distance, -10.0f);
    EXPECT_FLOAT_EQ(o.rotX, 45.0f);
    EXPECT_FLOAT_EQ(o.rotY, 45.0f);
    EXPECT_FALSE(o.grid);
    EXPECT_FALSE(o.bench);
    EXPECT_EQ(o.dataDir, "");
    EXPECT_FALSE(o.help);
}

// A good command line, paired with checks on the options it parses to. The check runs only after
// the parse succeeded.
struct GoodLine {
    std::vector<std::string> args;
    std::function<void(const RenderOptions &)> check;
};

TEST(ParseRenderOptions, GoodLines)
{
    // The table shows these rules: the effect file may come before or after options;
    // "--name=value" equals "--name value"; and when an option repeats, the last one wins (ticks 5
    // then 7 gives 7, transparent then a colour gives the colour).
    const GoodLine lines[] = {
        {{"fire.part", "--out", "f.png"}, [](const RenderOptions &o) { EXPECT_EQ(o.effectPath, "fire.part"); }},
        {{"--out", "f.png", "fire.part"}, [](const RenderOptions &o) { EXPECT_EQ(o.effectPath, "fire.part"); }},
        {{"--ticks", "1", "--out", "f.png"}, [](const RenderOptions &o) { EXPECT_EQ(o.ticks, 1); }},
        {{"--ticks=250", "--out=f.png"},
         [](const RenderOptions &o) {
             EXPECT_EQ(o.ticks, 250);
             EXPECT_EQ(o.outPath, "f.png");
         }},
        {{"--size", "640x480", "--out", "f.png"},
         [](const RenderOptions &o) {
             EXPECT_EQ(o.width, 640);
             EXPECT_EQ(o.height, 480);
         }},
        {{"--out", "f.png"},
         [](const RenderOptions &o) {
             EXPECT_TRUE(o.floor);
             EXPECT_FALSE(o.transparent);
             EXPECT_EQ(o.background[0] + o.background[1] + o.background[2], 0);
         }},
        {{"--no-floor", "--background", "transparent", "--out", "f.png"},
         [](const RenderOptions &o) {
             EXPECT_FALSE(o.floor);
             EXPECT_TRUE(o.transparent);
         }},
        {{"--background=#FF8000", "--out", "f.png"},
         [](const RenderOptions &o) {
             EXPECT_FALSE(o.transparent);
             EXPECT_EQ(o.background[0], 255);
             // Each hex pair is one channel: FF is 255, 80 is 128, 00 is 0.
             EXPECT_EQ(o.background[1], 128);
             EXPECT_EQ(o.background[2], 0);
         }},
        {{"--background", "transparent", "--background", "10,20,255", "--out", "f.png"},
         [](const RenderOptions &o) {
             EXPECT_FALSE(o.transparent);  // the last one given
             EXPECT_EQ(o.background[0], 10);
             EXPECT_EQ(o.background[1], 20);
             EXPECT_EQ(o.background[2], 255);
         }},
        {{"--size", "1X4096", "--out", "f.png"},
         [](const RenderOptions &o) {
             // An upper-case X is also taken as the separator, and 4096 is the largest side
             // accepted (4097 is refused among the bad lines).
             EXPECT_EQ(o.width, 1);
             EXPECT_EQ(o.height, 4096);
         }},
        {{"--sheet", "8x4", "--every", "3", "--ticks", "10", "--size", "64x64", "--out", "s.png"},
         [](const RenderOptions &o) {
             EXPECT_TRUE(o.IsSheet());
             EXPECT_EQ(o.sheetColumns, 8);
             EXPECT_EQ(o.sheetRows, 4);
             EXPECT_EQ(o.every, 3);
             EXPECT_EQ(o.FrameCount(), 32);
             // There are 8 × 4 = 32 frames. The last one falls at the first tick plus 31 steps of
             // 3: 10 + 93 = 103.
             EXPECT_EQ(o.TotalTicks(), 10 + 31 * 3);
         }},
        {{"--sheet", "2x2", "--out", "s.png"}, [](const RenderOptions &o) { EXPECT_EQ(o.every, 1); }},
        {{"--seed", "0", "--out", "f.png"}, [](const RenderOptions &o) { EXPECT_EQ(o.seed, 0u); }},
        {{"--seed", "4294967295", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.seed, 4294967295u); }},
        {{"--distance", "-25.5", "--rot-x", "-45", "--rot-y=1e2", "--out", "f.png"},
         [](const RenderOptions &o) {
             EXPECT_FLOAT_EQ(o.distance, -25.5f);
             EXPECT_FLOAT_EQ(o.rotX, -45.0f);
             EXPECT_FLOAT_EQ(o.rotY, 100.0f);
         }},
        {{"--grid", "--out", "f.png"}, [](const RenderOptions &o) { EXPECT_TRUE(o.grid); }},
        {{"--bench", "--ticks", "500"},
         [](const RenderOptions &o) {
             EXPECT_TRUE(o.bench);
             // --bench alone is a complete line: it needs no --out, and outPath stays empty.
             EXPECT_EQ(o.outPath, "");
         }},
        {{"--data", "/opt/korvane/Data", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.dataDir, "/opt/korvane/Data"); }},
        {{"--max-memory", "64M", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.maxMemory, 64ull << 20); }},
        {{"--max-memory=2G", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.maxMemory, 2ull << 30); }},
        {{"--max-memory", "1", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.maxMemory, 1u); }},
        {{"--max-memory", "1T", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.maxMemory, 1ull << 40); }},
        {{"--max-memory", "1500KiB", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.maxMemory, 1500ull << 10); }},
        {{"--out", "f.png"}, [](const RenderOptions &o) { EXPECT_FALSE(o.maxMemory); }},
        {{"--out", "f.png", "--", "--odd name.part"},
         [](const RenderOptions &o) { EXPECT_EQ(o.effectPath, "--odd name.part"); }},
        {{"--ticks", "5", "--ticks", "7", "--out", "f.png"},
         [](const RenderOptions &o) { EXPECT_EQ(o.ticks, 7); }},
        {{"--compare", "g.png", "--tolerance", "3", "--diff", "d.png"},
         [](const RenderOptions &o) {
             EXPECT_EQ(o.comparePath, "g.png");
             EXPECT_EQ(o.tolerance, 3);
             EXPECT_EQ(o.diffPath, "d.png");
             // A comparison needs no --out either. Here --diff is allowed because --compare is
             // given.
             EXPECT_EQ(o.outPath, "");
         }},
        {{"--out", "f.GIF"},
         [](const RenderOptions &o) {
             EXPECT_TRUE(o.IsGif());
             EXPECT_EQ(o.gifFrames, 60);
             EXPECT_EQ(o.fps, 30);
             EXPECT_EQ(o.FrameCount(), 60);
             // The extension is matched without regard to case. A GIF defaults to 60 frames at 30
             // fps, one tick apart, from tick 60: the last is 60 + 59 = 119.
             EXPECT_EQ(o.TotalTicks(), 60 + 59);
         }},
        {{"--out", "f.gif", "--frames=5", "--every", "3", "--fps", "25"},
         [](const RenderOptions &o) {
             EXPECT_EQ(o.gifFrames, 5);
             EXPECT_EQ(o.every, 3);
             EXPECT_EQ(o.fps, 25);
             // Five frames 3 ticks apart from tick 60: the last is 60 + 4 × 3 = 72.
             EXPECT_EQ(o.TotalTicks(), 60 + 4 * 3);
         }},
        {{"--out", "gif"}, [](const RenderOptions &o) { EXPECT_FALSE(o.IsGif()); }},
        // --help wins, even over mistakes.
        {{"--bogus", "--help"}, [](const RenderOptions &o) { EXPECT_TRUE(o.help); }},
        {{"-h"}, [](const RenderOptions &o) { EXPECT_TRUE(o.help); }},
        // --version too, after --help.
        {{"--bogus", "--version"}, [](const RenderOptions &o) { EXPECT_TRUE(o.version); }},
        {{"--version", "--help"},
         [](const RenderOptions &o) { EXPECT_TRUE(o.help); EXPECT_FALSE(o.version); }},
    };
    // Each line is parsed on its own. SCOPED_TRACE adds the joined arguments to any failure, so
    // the failing table entry can be found.
    for (const GoodLine &line : lines) {
        std::string joined;
        for (const std::string &a : line.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const auto r = ParseRenderOptions(line.args);
        ASSERT_TRUE(r.Ok()) << r.error;
        // The ASSERT above ends the whole test at the first line that fails to parse, so the lines
        // after it are not checked.
        line.check(r.options);
    }
}

// A line whose parse must fail, with text the error must contain.
struct BadLine {
    std::vector<std::string> args;
    const char *message;  // part of the error text
};

// The table shows that numbers are read strictly. A sign, a fraction, trailing letters or overflow
// is refused, as is the upper-case "Transparent". Errors quote the bad value, as in not "12abc".
TEST(ParseRenderOptions, BadLinesSayWhatIsWrong)
{
    // The limits these lines show: ticks 1 to 10000000, size sides 1 to 4096, and sheet columns
    // and rows 1 to 64. A sheet is at most 8192 pixels a side (64 × 256 = 16384 is refused). The
    // seed goes up to 4294967295, --max-memory up to 1T, --tolerance 0 to 255 and --frames 1 to
    // 10000. Both --fps lines fit a cap of 50 × every: 51 asks for 2, and 1000 asks for 20 because
    // 50 × 19 = 950.
    const BadLine lines[] = {
        {{}, "no output file"},
        {{"fire.part"}, "no output file"},
        {{"--out"}, "--out needs a value"},
        {{"--out="}, "--out wants a file name"},
        {{"--bogus", "--out", "f.png"}, "unknown option --bogus"},
        {{"-x", "--out", "f.png"}, "unknown option -x"},
        {{"a.part", "b.part", "--out", "f.png"}, "more than one effect file"},
        {{"--ticks", "0", "--out", "f.png"}, "--ticks wants a whole number"},
        {{"--no-floor=1", "--out", "f.png"}, "--no-floor takes no value"},
        {{"--background", "--out", "f.png"}, "--background wants transparent, #rrggbb or r,g,b"},
        {{"--background", "#12345", "--out", "f.png"}, "not \"#12345\""},
        {{"--background", "#12345g", "--out", "f.png"}, "--background wants"},
        {{"--background", "256,0,0", "--out", "f.png"}, "--background wants"},
        {{"--background", "1,2", "--out", "f.png"}, "--background wants"},
        {{"--background", "1,2,3,", "--out", "f.png"}, "--background wants"},
        {{"--background", "-1,2,3", "--out", "f.png"}, "--background wants"},
        {{"--background", "Transparent", "--out", "f.png"}, "--background wants"},
        {{"--background"}, "--background needs a value"},
        {{"--ticks", "-3", "--out", "f.png"}, "--ticks wants a whole number"},
        {{"--ticks", "+3", "--out", "f.png"}, "--ticks wants a whole number"},
        {{"--ticks", "12abc", "--out", "f.png"}, "not \"12abc\""},
        {{"--ticks", "1.5", "--out", "f.png"}, "--ticks wants a whole number"},
        {{"--ticks", "99999999999999999999", "--out", "f.png"}, "--ticks wants a whole number"},
        {{"--ticks", "10000001", "--out", "f.png"}, "--ticks wants a whole number"},
        {{"--size", "640", "--out", "f.png"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x10", "--out", "f.png"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "4097x10", "--out", "f.png"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "10x", "--out", "f.png"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "x10", "--out", "f.png"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "10x10x10", "--out", "f.png"}, "--size wants WIDTHxHEIGHT"},
        {{"--sheet", "0x2", "--out", "f.png"}, "--sheet wants COLUMNSxROWS"},
        {{"--sheet", "65x1", "--out", "f.png"}, "--sheet wants COLUMNSxROWS"},
        {{"--sheet", "64x2", "--size", "256x256", "--out", "f.png"}, "at most 8192 a side"},
        {{"--every", "2", "--out", "f.png"}, "--every only applies to a sprite sheet"},
        {{"--sheet", "2x2", "--every", "0", "--out", "f.png"}, "--every wants a whole number"},
        {{"--sheet", "64x64", "--size", "8x8", "--every", "10000000", "--out", "f.png"},
         "ticks; at most"},
        {{"--seed", "4294967296", "--out", "f.png"}, "--seed wants a whole number"},
        {{"--seed", "-1", "--out", "f.png"}, "--seed wants a whole number"},
        {{"--distance", "far", "--out", "f.png"}, "--distance wants a number"},
        {{"--distance", "inf", "--out", "f.png"}, "--distance wants a number"},
        {{"--rot-x", "nan", "--out", "f.png"}, "--rot-x wants a number"},
        {{"--rot-y", "1e39", "--out", "f.png"}, "--rot-y wants a number"},
        {{"--rot-y", "1,5", "--out", "f.png"}, "--rot-y wants a number"},
        {{"--grid=yes", "--out", "f.png"}, "--grid takes no value"},
        {{"--bench=1"}, "--bench takes no value"},
        {{"--bench", "--out", "f.png"}, "--bench writes no picture"},
        {{"--bench", "--sheet", "2x2"}, "--bench writes no picture"},
        {{"--data", "", "--out", "f.png"}, "--data wants a folder"},
        {{"", "--out", "f.png"}, "the effect file name is empty"},
        {{"--max-memory", "0", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory", "2T", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory", "-5M", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory", "5X", "--out", "f.png"}, "not \"5X\""},
        {{"--max-memory", "M", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory", "1.5G", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory", "99999999999999999999", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory", "", "--out", "f.png"}, "--max-memory wants a size"},
        {{"--max-memory"}, "--max-memory needs a value"},
        {{"--compare"}, "--compare needs a value"},
        {{"--compare", ""}, "--compare wants a file name"},
        {{"--compare", "g.png", "--tolerance", "256"}, "--tolerance wants a whole number from 0 to 255"},
        {{"--compare", "g.png", "--tolerance", "-1"}, "--tolerance wants"},
        {{"--diff", "d.png", "--out", "f.png"}, "--diff only applies to a check"},
        {{"--bench", "--compare", "g.png"}, "leave out --compare"},
        {{"--out", "f.gif", "--frames", "0"}, "--frames wants a whole number from 1 to 10000"},
        {{"--out", "f.gif", "--fps", "0"}, "--fps wants a whole number"},
        {{"--out", "f.png", "--fps", "20"}, "--fps only applies to a GIF"},
        {{"--out", "f.gif", "--fps", "51"}, "give --every 2 or more"},
        {{"--out", "f.gif", "--fps", "1000", "--every", "19"}, "give --every 20 or more"},
    };
    // SCOPED_TRACE brackets each argument, so an empty string shows as [] in a failure.
    for (const BadLine &line : lines) {
        std::string joined;
        for (const std::string &a : line.args)
            joined += "[" + a + "] ";
        SCOPED_TRACE(joined);
        const auto r = ParseRenderOptions(line.args);
        // This check and the one after run for every line, so one bad entry does not hide the
        // others.
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(line.message), std::string::npos) << r.error;
    }
}

// help2man builds the manual page's sections from these headings. rfind at position 0 checks that
// the text begins with the usage line.
TEST(RenderHelpText, ReadsLikeAManualPage)
{
    const std::string help = Korvane::RenderHelpText();
    // The headings help2man makes the manual page's sections of.
    EXPECT_EQ(help.rfind("Usage: pyrelab-render ", 0), 0u);
    // Each section heading and each option name must appear somewhere in the help text.
    for (const char *part : {"\nOptions:\n", "\nExit status:\n", "\nEnvironment:\n",
                             "\nExamples:\n", "KORVANE_DATA", "--ticks", "--size", "--out",
                             "--sheet", "--every", "--seed", "--distance", "--rot-x", "--rot-y",
                             "--grid", "--bench", "--data", "--max-memory", "--help", "--version",
                             "--no-floor", "--background", "transparent", "--compare",
                             "--tolerance", "--diff", "--frames", "--fps", ".gif"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // One section on textures, with the refused characters as they are typed.
    const auto count = [&help](const std::string &text) {
        // Matches are counted by restarting the search one character past each match, so
        // overlapping matches also count.
        size_t n = 0;
        for (size_t at = help.find(text); at != std::string::npos; at = help.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Sprites of particle type 3"), 1u);
    EXPECT_EQ(count("\nTexture:\n"), 0u);
    EXPECT_EQ(count("\nTextures:\n"), 1u);
    // In C++ source, this literal is a backslash written twice inside quotes. The help text must
    // show a single backslash, as the user types it, which the next line checks.
    EXPECT_EQ(count("\"\\\\\""), 0u) << "a doubled backslash";
    EXPECT_EQ(count("\"/\" or \"\\\" is refused"), 1u);
    // The start values are what the editor's Reset sets: no fountain.
    EXPECT_EQ(count("fountain of"), 0u);
    EXPECT_EQ(count("straight up from the origin"), 1u);
    // Fits an 80-column terminal.
    size_t start = 0;
    // Each line is measured from start up to the next newline, or up to the end for a last line
    // with no newline.
    while (start < help.size()) {
        size_t end = help.find('\n', start);
        if (end == std::string::npos)
            end = help.size();
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        // Stepping past the newline moves to the next line. When end was help.size(), start passes
        // the size and the loop stops.
        start = end + 1;
    }
}

}  // namespace
