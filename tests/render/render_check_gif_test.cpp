// pyrelab-render's regression check (--compare, exit codes and the diff
// picture), its animated GIFs read back with giflib's decoder, and the zlib
// level its PNG files are compressed at.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <filesystem>
#include <fstream>

#include "gifwriter.h"
#include "imagecompare.h"
#include "pngwriter.h"
#include "runprogram.h"
#include "scratch.h"

using Korvane::RgbImage;
using KvTest::ProgramRun;

namespace {

const std::string DataDir = std::string(KORVANE_SOURCE_DIR) + "/Data";
// The shipped fire effect, which the GIF tests animate.
const std::string Fire = DataDir + "/ParticuleSystem/fire.part";

// Fixture that gives each test a fresh scratch folder. The renderer runs with that folder as its
// working folder, so relative names such as golden.png resolve there.
class RenderCheck : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> args)
    {
        // A fixed seed, tick count, size and data folder make every run of a case reproducible, so
        // a golden picture from one run matches a later run exactly. The 40x30 size gives the 1200
        // pixels the messages count.
        const std::vector<std::string> common = {"--seed", "4", "--ticks", "15", "--size",
                                                 "40x30", "--data", DataDir};
        // The case's own options come last, and win.
        args.insert(args.begin(), common.begin(), common.end());
        return KvTest::RunRenderer(args, m_dir.Path());
    }
    // Path gives the full name for reading a file back; Exists answers for a name relative to the
    // scratch folder.
    std::string Path(const std::string &name) const { return m_dir / name; }
    bool Exists(const std::string &name) const { return std::filesystem::exists(m_dir / name); }

    KvTest::ScratchDir m_dir;
};

// The golden picture with one channel of one pixel moved by `by`.
void WriteOnePixelOff(const std::string &from, const std::string &to, int x, int y, int by)
{
    RgbImage image;
    std::string error;
    ASSERT_TRUE(Korvane::ReadPng(from, image, &error)) << error;
    // The green channel of pixel (x, y) in a packed RGB buffer. For (7, 5) in a 40-wide picture
    // this is byte (5 * 40 + 7) * 3 + 1 = 622.
    unsigned char &channel = image.rgb[(static_cast<size_t>(y) * image.width + x) * 3 + 1];
    // Bright channels move down and dark ones move up, so for any `by` up to 127 the result stays
    // within 0..255 and differs from the golden by exactly `by`, with no wrap-around.
    channel = static_cast<unsigned char>(channel >= 128 ? channel - by : channel + by);
    ASSERT_TRUE(Korvane::WritePng(to, image, &error)) << error;
}

TEST_F(RenderCheck, ExitCodesAndTheDiffPicture)
{
    // The golden picture comes from the same common options, so an unchanged run compared against
    // it must find 0 differing pixels.
    ASSERT_EQ(Run({"--out", "golden.png"}).exitCode, 0);
    WriteOnePixelOff(Path("golden.png"), Path("off.png"), 7, 5, 6);

    struct Case {
        const char *name;
        std::vector<std::string> args;
        int exitCode;
        const char *said;  // part of standard output (or error for exit 2)
        bool diffWritten;
    };
    // Exit 0 means a match, 1 a difference and 2 that the comparison could not run. A diff picture
    // is written only for a same-size difference beyond the tolerance. A difference equal to the
    // tolerance still matches (6 against 6) and one above it does not (6 against 5). The later
    // --size 41x30 overrides the common 40x30.
    const Case cases[] = {
        {"same", {"--compare", "golden.png", "--diff", "d.png"}, 0, "matches golden.png: 0 of 1200", false},
        {"one pixel off, within", {"--compare", "off.png", "--tolerance", "6", "--diff", "d.png"}, 0,
         "matches off.png: 1 of 1200 pixels differ, by at most 6 (tolerance 6)", false},
        {"one pixel off, beyond", {"--compare", "off.png", "--tolerance", "5", "--diff", "d.png"}, 1,
         "differs from off.png: 1 of 1200 pixels differ by more than 5, by at most 6; diff picture d.png",
         true},
        {"beyond, no diff asked", {"--compare", "off.png"}, 1, "1 of 1200 pixels differ by more than 0", false},
        {"different size", {"--compare", "golden.png", "--size", "41x30", "--diff", "d.png"}, 1,
         "the golden picture is 40x30, the rendering 41x30; no diff picture written", false},
        {"missing golden", {"--compare", "missing.png", "--diff", "d.png"}, 2, "cannot compare", false},
        {"not a picture", {"--compare", "text.png"}, 2, "cannot compare", false},
    };
    // The temporary stream closes at the end of this statement, so the "not a picture" case finds
    // the whole text on disk.
    std::ofstream(Path("text.png")) << "not a picture";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing d.png before each case makes Exists report only what that case wrote.
        std::filesystem::remove(Path("d.png"));
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        // Messages for exit 2 go to standard error; the others go to standard output.
        EXPECT_NE((c.exitCode == 2 ? run.err : run.out).find(c.said), std::string::npos)
            << run.out << run.err;
        EXPECT_EQ(Exists("d.png"), c.diffWritten);
    }

    // The diff picture: the one pixel beyond in red, nothing else red.
    ASSERT_EQ(Run({"--compare", "off.png", "--diff", "d.png"}).exitCode, 1);
    RgbImage diff;
    ASSERT_TRUE(Korvane::ReadPng(Path("d.png"), diff));
    ASSERT_EQ(diff.width, 40);
    ASSERT_EQ(diff.height, 30);
    int red = 0;
    // A pixel counts as red when its red channel is at least 128 and green and blue are 0. With
    // the default tolerance of 0, only the one moved pixel is beyond, so exactly one pixel must
    // qualify.
    for (size_t i = 0; i < diff.rgb.size(); i += 3)
        red += diff.rgb[i] >= 128 && diff.rgb[i + 1] == 0 && diff.rgb[i + 2] == 0;
    EXPECT_EQ(red, 1);
    // Pixel (7, 5) starts at byte (5 * 40 + 7) * 3 = 621. Its expected red of 128 + 6 / 2 = 131
    // ties the shade to the pixel's difference of 6.
    const size_t at = (5 * 40 + 7) * 3;
    EXPECT_EQ(diff.rgb[at], 128 + 6 / 2);
    EXPECT_EQ(diff.rgb[at + 1], 0);

    // --out still writes the picture beside the check.
    EXPECT_EQ(Run({"--compare", "golden.png", "--out", "also.png"}).exitCode, 0);
    EXPECT_TRUE(Exists("also.png"));
}

TEST(CompareImages, CountsPixelsAndTheLargestDifference)
{
    // Three grey pixels. With tolerance 2, both changed pixels differ but only the change of 30 is
    // beyond, because a difference equal to the tolerance is allowed. The largest difference is
    // 30, so a tolerance of 30 is within.
    RgbImage a;
    a.width = 3;
    a.height = 1;
    a.rgb = {10, 10, 10, 20, 20, 20, 30, 30, 30};
    RgbImage b = a;
    b.rgb[1] = 12;   // pixel 0 by 2
    b.rgb[8] = 0;    // pixel 2 by 30
    const Korvane::ImageComparison r = Korvane::CompareImages(a, b, 2);
    EXPECT_TRUE(r.sameSize);
    EXPECT_EQ(r.pixels, 3);
    EXPECT_EQ(r.differing, 2);
    EXPECT_EQ(r.beyondTolerance, 1);
    EXPECT_EQ(r.largest, 30);
    EXPECT_FALSE(r.Within());
    EXPECT_TRUE(Korvane::CompareImages(a, b, 30).Within());
    // A 1x3 picture has the same bytes as the 3x1 one, yet the different shape makes the result
    // not within even at tolerance 255.
    RgbImage other = a;
    other.width = 1;
    other.height = 3;
    EXPECT_FALSE(Korvane::CompareImages(a, other, 255).Within());
}

// A GIF read back whole by giflib's decoder.
struct GifFile {
    // Null after a failed open or a failed slurp; the tests check it before touching the file.
    GifFileType *gif = nullptr;
    explicit GifFile(const std::string &path)
    {
        int error = 0;
        gif = DGifOpenFileName(path.c_str(), &error);
        // DGifSlurp reads every frame and its extension blocks into SavedImages. On failure the
        // handle is closed here and set to null, so the destructor does not close it a second
        // time.
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~GifFile()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
    // Whether the file loops for ever (the NETSCAPE2.0 block, count 0).
    bool LoopsForEver() const
    {
        // Reads frame 0, so the file must be open and hold at least one image. The loop stops one
        // block short so it can look at the block after the identifier.
        const SavedImage &first = gif->SavedImages[0];
        for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
            const ExtensionBlock &block = first.ExtensionBlocks[i];
            const ExtensionBlock &next = first.ExtensionBlocks[i + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<char *>(block.Bytes), 11) == "NETSCAPE2.0")
                return next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 &&
                       next.Bytes[2] == 0;
        }
        return false;
    }
};

TEST_F(RenderCheck, AnimatedGifFramesDelaysLoopAndPalette)
{
    // Twelve frames, one every 2 ticks, after the common 15 ticks. The empty standard error below
    // means the run gave no warning.
    const ProgramRun run = Run({Fire, "--out", "fire.gif", "--frames", "12", "--every", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const GifFile file(Path("fire.gif"));
    ASSERT_NE(file.gif, nullptr);
    EXPECT_EQ(file.gif->SWidth, 40);
    EXPECT_EQ(file.gif->SHeight, 30);
    // ImageCount is asserted before LoopsForEver reads frame 0.
    ASSERT_EQ(file.gif->ImageCount, 12);
    EXPECT_TRUE(file.LoopsForEver());
    // Every 2 ticks at 30 a second: 6.67 hundredths, as 7, 6, 7 ... so that
    // 3 frames take exactly 20.
    int total = 0;
    for (int i = 0; i < file.gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        // DGifSavedExtensionToGCB decodes frame i's graphics control block. With no transparency
        // asked for, no frame may name a transparent colour.
        ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, i, &control), GIF_OK);
        EXPECT_TRUE(control.DelayTime == 6 || control.DelayTime == 7) << control.DelayTime;
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        total += control.DelayTime;
        // A palette of its own per picture.
        ASSERT_NE(file.gif->SavedImages[i].ImageDesc.ColorMap, nullptr);
        EXPECT_EQ(file.gif->SavedImages[i].ImageDesc.Width, 40);
    }
    EXPECT_EQ(total, 80);  // 12 frames * 2 ticks / 30 a second = 0.8 s

    // Defaults: 60 frames at 30 a second, one every tick.
    ASSERT_EQ(Run({Fire, "--out", "default.gif", "--ticks", "1"}).exitCode, 0);
    const GifFile defaults(Path("default.gif"));
    ASSERT_NE(defaults.gif, nullptr);
    // With --ticks 1 and no --frames, --every or --fps, the defaults give 60 one-tick frames at 30
    // a second: 2 seconds, or 200 hundredths in total.
    EXPECT_EQ(defaults.gif->ImageCount, 60);
    int sum = 0;
    for (int i = 0; i < defaults.gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        DGifSavedExtensionToGCB(defaults.gif, i, &control);
        sum += control.DelayTime;
    }
    EXPECT_EQ(sum, 200);

    // --fps sets the pace.
    ASSERT_EQ(Run({Fire, "--out", "slow.gif", "--frames", "3", "--fps", "10"}).exitCode, 0);
    const GifFile slow(Path("slow.gif"));
    ASSERT_NE(slow.gif, nullptr);
    // With --fps 10 and a frame every tick, each delay is 100 / 10 = 10 hundredths exactly, so no
    // frame needs rounding.
    for (int i = 0; i < slow.gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        DGifSavedExtensionToGCB(slow.gif, i, &control);
        EXPECT_EQ(control.DelayTime, 10);
    }
}

TEST_F(RenderCheck, TransparentGifWhereTheEffectCoversNothing)
{
    // Four frames from tick 40, one per tick, so the last frame is drawn at tick 43, the moment at
    // which last.png is rendered below.
    const ProgramRun run = Run({Fire, "--out", "clear.gif", "--frames", "4", "--background",
                                "transparent", "--no-floor", "--ticks", "40"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const GifFile file(Path("clear.gif"));
    ASSERT_NE(file.gif, nullptr);
    ASSERT_EQ(file.gif->ImageCount, 4);
    // The last frame as a transparent PNG: the GIF is transparent where its
    // alpha is 0, and only there.
    ASSERT_EQ(Run({Fire, "--out", "last.png", "--background", "transparent", "--no-floor",
                   "--ticks", "43"})
                  .exitCode,
              0);
    RgbImage last;
    // The fourth argument asks for four channels, so last.rgb holds RGBA and p * 4 + 3 is pixel
    // p's alpha.
    ASSERT_TRUE(Korvane::ReadPng(Path("last.png"), last, nullptr, 4));
    for (int i = 0; i < file.gif->ImageCount; ++i) {
        SCOPED_TRACE(i);
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, i, &control), GIF_OK);
        ASSERT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR);
        // Each frame clears what the one before left, or its particles would pile up.
        EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND);
        const SavedImage &image = file.gif->SavedImages[i];
        // The count covers the frame's own rectangle, and RasterBits holds one palette index for
        // each of its pixels.
        const int pixels = image.ImageDesc.Width * image.ImageDesc.Height;
        int clear = 0;
        for (int p = 0; p < pixels; ++p)
            clear += image.RasterBits[p] == control.TransparentColor;
        // Mostly empty, not all: the fire covers part of the frame.
        EXPECT_GT(clear, pixels / 2);
        EXPECT_LT(clear, pixels);
        // RasterBits[0] is the top-left pixel.
        EXPECT_EQ(image.RasterBits[0], control.TransparentColor) << "the corner holds nothing";
        if (i + 1 == file.gif->ImageCount) {
            // For the last frame, index p is compared with pixel p of last.png, so the frame must
            // cover the full picture in the same layout. A pixel must be transparent in the GIF
            // exactly where its PNG alpha is 0.
            for (int p = 0; p < pixels; ++p)
                ASSERT_EQ(image.RasterBits[p] == control.TransparentColor, last.rgb[p * 4 + 3] == 0)
                    << p;
        }
    }
}

TEST_F(RenderCheck, GifOptionsThatCannotWork)
{
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    // Each combination must exit 2 with a message: a pace above the limit (the message suggests
    // --every 2), a sheet together with a GIF, and options meant for another kind of output or for
    // a check.
    const Case cases[] = {
        {{"--out", "a.gif", "--fps", "60"}, "at most 50 frames a second; with --fps 60 give --every 2"},
        {{"--out", "a.gif", "--sheet", "2x2"}, "leave out --sheet"},
        {{"--out", "a.png", "--frames", "3"}, "--frames only applies to a GIF"},
        {{"--out", "a.gif", "--compare", "g.png"}, "--compare checks a PNG picture"},
        {{"--out", "a.png", "--tolerance", "3"}, "--tolerance only applies to a check"},
    };
    for (const Case &c : cases) {
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // None of the refused runs may create its output file.
    EXPECT_FALSE(Exists("a.gif"));
    EXPECT_FALSE(Exists("a.png"));
}

TEST(GifFrameDelay, StartTimesKeepToTheEffectsClock)
{
    // Thirty one-tick frames at 30 a second fill exactly one second, 100 hundredths, so the
    // rounded delays must add up to the effect's clock without drifting.
    int sum = 0;
    for (int i = 0; i < 30; ++i)
        sum += Korvane::GifFrameDelay(i, 1, 30);
    EXPECT_EQ(sum, 100);
    // Three ticks at 30 a second is 100 * 3 / 30 = 10 hundredths; one tick at 50 a second is 100 /
    // 50 = 2.
    EXPECT_EQ(Korvane::GifFrameDelay(0, 3, 30), 10);
    EXPECT_EQ(Korvane::GifFrameDelay(5, 1, 50), 2);
}

// The zlib level a PNG was compressed at, from the header of its first IDAT
// chunk: 0 fastest, 1 fast, 2 default, 3 best.
int ZlibLevel(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The first "IDAT" in the bytes is taken as the chunk type. Its data starts 4 bytes later with
    // the zlib CMF byte, and the FLG byte at idat + 5 holds the level field in its top two bits.
    // The idat + 6 bound rejects a file that ends before FLG.
    const size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos || idat + 6 > bytes.size())
        return -1;
    return static_cast<unsigned char>(bytes[idat + 5]) >> 6;
}

TEST_F(RenderCheck, SheetsAreCompressedFastFramesAtTheDefault)
{
    ASSERT_EQ(Run({"--out", "frame.png"}).exitCode, 0);
    ASSERT_EQ(Run({"--out", "sheet.png", "--sheet", "3x2"}).exitCode, 0);
    // A single frame is compressed at the default level and a sheet at the fastest. Three cells of
    // 40 pixels make the sheet 120 wide.
    EXPECT_EQ(ZlibLevel(Path("frame.png")), 2);
    EXPECT_EQ(ZlibLevel(Path("sheet.png")), 0);
    // Both read back as drawn.
    RgbImage frame, sheet;
    ASSERT_TRUE(Korvane::ReadPng(Path("frame.png"), frame));
    ASSERT_TRUE(Korvane::ReadPng(Path("sheet.png"), sheet));
    EXPECT_EQ(sheet.width, 120);
}

TEST(EncodePng, OnePassAtEachLevelReadsBackTheSame)
{
    // Four channels exercise the alpha path. The odd 33x17 size and the pattern i * 31 + i / 7
    // keep rows and bytes distinct.
    RgbImage image;
    image.width = 33;
    image.height = 17;
    image.channels = 4;
    image.rgb.resize(33 * 17 * 4);
    for (size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<unsigned char>(i * 31 + i / 7);
    KvTest::ScratchDir dir;
    // The two named levels and zlib's level 9 are each written over the same file and must read
    // back byte for byte, alpha included.
    for (int level : {Korvane::PngLevelFast, Korvane::PngLevelDefault, 9}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Korvane::WritePng(dir / "a.png", image, nullptr, level));
        RgbImage back;
        ASSERT_TRUE(Korvane::ReadPng(dir / "a.png", back, nullptr, 4));
        EXPECT_EQ(back.channels, 4);
        EXPECT_EQ(back.rgb, image.rgb);
    }
}

}  // namespace
