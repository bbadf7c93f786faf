// The image loader: kinds by extension and by probing, each reader on good
// files of each depth and layout, and on damaged files, which must be refused
// with a message and leave no image behind.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "imagefixtures.h"
#include "kvexception.h"
#include "loadertest.h"
#include "tools/kvcimageloader.h"

using KvTest::ByteVector;
using KvTest::IndexedPicture;
using KvTest::Picture;

using KvTest::DataOf;
using KvTest::ExpectEmpty;
using KvTest::ReportedModules;
using KvTest::SetU16;
using KvTest::SetU32;
using KvTest::TestDir;

// ---------------------------------------------------------------- kinds

TEST(KvCImageLoader, NewLoaderHoldsNoImage)
{
    // A default-constructed loader has no image and an unknown type.
    KvCImageLoader loader;
    ExpectEmpty(loader);
    EXPECT_EQ(loader.type, TEXTURE_UNKNOWN);
}

TEST(KvCImageLoader, TextureTypeValuesAreTheStoredOnes)
{
    // The numbers are pinned, so reordering or renumbering the enumeration fails here, and the
    // enumeration must stay four bytes wide.
    EXPECT_EQ(TEXTURE_BMP, 0);
    EXPECT_EQ(TEXTURE_TGA, 1);
    EXPECT_EQ(TEXTURE_PCX, 2);
    EXPECT_EQ(TEXTURE_PPM, 6);
    EXPECT_EQ(TEXTURE_UNKNOWN, 7);
    EXPECT_EQ(TEXTURE_PNG, 8);
    EXPECT_EQ(sizeof(TextureType), 4u);
}

TEST(KvCImageLoader, FindTextureTypeByExtension)
{
    // None of these files exist. A name with a known extension is typed from the name alone. A
    // name with an unknown extension after a dot answers TEXTURE_UNKNOWN without a search, unlike
    // a name with no extension.
    const struct {
        const char *name;
        TextureType type;
    } cases[] = {
        {"pics/wood.bmp", TEXTURE_BMP},
        {"pics/wood.tga", TEXTURE_TGA},
        {"pics/wood.pcx", TEXTURE_PCX},
        {"pics/wood.ppm", TEXTURE_PPM},
        {"pics/wood.png", TEXTURE_PNG},
        {"wood.bmp", TEXTURE_BMP},
        {"a.tga.bmp", TEXTURE_BMP},      // the first ".bmp" ends the name
        {"a.bmp.bmp", TEXTURE_UNKNOWN},  // the first ".bmp" does not
        {"pics/wood.BMP", TEXTURE_UNKNOWN},
        {"pics/wood.PNG", TEXTURE_UNKNOWN},
        {"a.png.bmp", TEXTURE_BMP},
        {"pics/wood.jpg", TEXTURE_UNKNOWN},
        {"wood.bmpx", TEXTURE_UNKNOWN},
        {"a.b", TEXTURE_UNKNOWN},
        {"x.", TEXTURE_UNKNOWN},
    };
    KvCImageLoader loader;
    for (const auto &c : cases)
        EXPECT_EQ(loader.FindTextureType(c.name), c.type) << c.name;
}

TEST(KvCImageLoader, FindTextureTypeProbesInItsOwnOrder)
{
    const std::string dir = TestDir();
    const Picture picture = Picture::Pattern(2, 2, 1);
    // Which files exist, and the kind that probing must answer.
    const struct {
        // Each row drops the previous row's winner, which shows the probe order BMP, PCX, TGA,
        // PPM, PNG. So a PCX file wins over a TGA file of the same base name.
        std::vector<const char *> present;
        TextureType type;
    } cases[] = {
        {{".bmp", ".pcx", ".tga", ".ppm", ".png"}, TEXTURE_BMP},
        {{".pcx", ".tga", ".ppm", ".png"}, TEXTURE_PCX},
        {{".tga", ".ppm", ".png"}, TEXTURE_TGA},
        {{".ppm", ".png"}, TEXTURE_PPM},
        {{".png"}, TEXTURE_PNG},  // PNG comes last
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets its own base name, so files written for earlier cases do not count.
        const std::string base = dir + "/case" + std::to_string(n++);
        // The files hold only three bytes each, since probing goes by which files exist, not by
        // their contents.
        for (const char *extension : c.present)
            KvTest::WriteFile(base + extension, {1, 2, 3});
        KvCImageLoader loader;
        EXPECT_EQ(loader.FindTextureType(base), c.type) << base;
        // A name that starts with "." is probed too, whatever it ends with.
        EXPECT_EQ(loader.FindTextureType("./" + base), c.type) << base;
    }
    // Three letters without extension in the working directory.
    KvTest::WriteFile("kvq.tga", {1});
    KvCImageLoader loader;
    // kvq has no directory and no dot, so it is probed as kvq.tga in the working directory. The
    // file is removed afterwards.
    EXPECT_EQ(loader.FindTextureType("kvq"), TEXTURE_TGA);
    std::filesystem::remove("kvq.tga");
}

TEST(KvCImageLoader, FindTextureTypeProbesNamesStartingWithADot)
{
    const std::string dir = TestDir();
    // wood.pcx and wood.tga both exist, and PCX is probed first. wood.bmp.ppm lets a probe of
    // wood.bmp find a PPM.
    KvTest::WriteFile(dir + "/wood.pcx", {1});
    KvTest::WriteFile(dir + "/wood.tga", {1});
    KvTest::WriteFile(dir + "/wood.bmp.ppm", {1});
    KvCImageLoader loader;
    EXPECT_EQ(loader.FindTextureType("./" + dir + "/wood"), TEXTURE_PCX);
    // ".bmp" at the end does not count for a name that starts with ".".
    EXPECT_EQ(loader.FindTextureType("./" + dir + "/wood.bmp"), TEXTURE_PPM);
}

TEST(KvCImageLoader, FindTextureTypeWithoutAnyFileThrowsFileNotFound)
{
    const std::string dir = TestDir();
    KvCImageLoader loader;
    KvTest::CoutCapture capture;
    // No file with any of the five extensions exists, so FindTextureType throws, and the report
    // names that function alone.
    EXPECT_THROW(loader.FindTextureType(dir + "/nothing"), KvCExpFileNotFound);
    EXPECT_EQ(ReportedModules(capture.Text()),
              std::vector<std::string>{
                  "TextureType KvCImageLoader::FindTextureType(std::string FileName)"});
}

TEST(KvCImageLoader, LoadImageRunsTheReaderOfTheKind)
{
    const std::string dir = TestDir();
    const Picture picture = Picture::Pattern(4, 2, 7);
    // There is one 4 x 2 file of each kind. All hold the same picture except the PCX, which needs
    // an indexed one.
    KvTest::WriteFile(dir + "/a.bmp", KvTest::MakeBmp(picture));
    KvTest::WriteFile(dir + "/b.tga", KvTest::MakeTga(picture));
    const IndexedPicture indexed = IndexedPicture::Pattern(4, 2, 7);
    KvTest::WriteFile(dir + "/c.pcx", KvTest::MakePcx(indexed));
    KvTest::WriteFile(dir + "/d.ppm", KvTest::MakePpm("P6\n4 2\n255\n", picture.Rgb()));
    KvTest::WriteFile(dir + "/e.png", KvTest::MakePng(picture, {.kind = KvTest::PngKind::Rgb}));

    // BMP and PNG are compared with picture.Rgb(true), and TGA and PPM with picture.Rgb(). The PCX
    // is compared with RGBA taken from its palette, which at 4 x 2 needs no shrinking.
    const struct {
        const char *name;
        TextureType type;
        ByteVector expected;
    } cases[] = {
        {"a", TEXTURE_BMP, picture.Rgb(true)},
        {"b", TEXTURE_TGA, picture.Rgb()},
        {"c", TEXTURE_PCX, indexed.Rgba()},
        {"d", TEXTURE_PPM, picture.Rgb()},
        {"e", TEXTURE_PNG, picture.Rgb(true)},
    };
    for (const auto &c : cases) {
        KvCImageLoader loader;
        // LoadImage gets the base name without an extension, so the kind is found by probing.
        EXPECT_TRUE(loader.LoadImage(dir + "/" + c.name)) << c.name;
        EXPECT_EQ(loader.type, c.type) << c.name;
        EXPECT_EQ(loader.width, 4);
        EXPECT_EQ(loader.height, 2);
        EXPECT_EQ(DataOf(loader, c.expected.size()), c.expected) << c.name;
    }
    // The constructor with a name loads the same way.
    KvCImageLoader constructed(dir + "/b");
    EXPECT_EQ(constructed.type, TEXTURE_TGA);
    // 4 x 2 pixels at 3 bytes is 24 bytes.
    EXPECT_EQ(DataOf(constructed, 24), picture.Rgb());
}

TEST(KvCImageLoader, LoadImageOfAnUnknownKindAnswersFalse)
{
    KvCImageLoader loader;
    KvTest::CoutCapture capture;
    // An unknown kind is answered with false before any reader runs: no exception and no output.
    EXPECT_FALSE(loader.LoadImage("pics/wood.jpg"));
    EXPECT_FALSE(loader.LoadImage("pics/wood.BMP"));
    EXPECT_EQ(loader.type, TEXTURE_UNKNOWN);
    ExpectEmpty(loader);
    EXPECT_EQ(capture.Text(), "");
}

TEST(KvCImageLoader, LoadImageAppendsTheExtensionAgain)
{
    const std::string dir = TestDir();
    KvTest::WriteFile(dir + "/wood.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 3)));
    KvCImageLoader loader;
    KvTest::CoutCapture capture;
    // Given wood.bmp, the type is taken from the extension, but LoadBMP then adds .bmp again and
    // looks for wood.bmp.bmp, which does not exist. The report names both forms of LoadBMP and
    // LoadImage.
    EXPECT_THROW(loader.LoadImage(dir + "/wood.bmp"), KvCExpFileNotFound);
    EXPECT_EQ(loader.type, TEXTURE_BMP);
    const auto lines = KvTest::SplitLines(capture.Text());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "KvCImageLoader::LoadBMP ==>File Not Found : " + dir + "/wood.bmp.bmp");
    EXPECT_EQ(ReportedModules(capture.Text()),
              (std::vector<std::string>{"bool KvCImageLoader::LoadBMP(const char *strFileName)",
                                        "bool KvCImageLoader::LoadBMP(std::string strFileName)",
                                        "bool KvCImageLoader::LoadImage(std::string FileName)"}));
}

TEST(KvCImageLoader, AFailedLoadReplacesTheEarlierImageWithNothing)
{
    const std::string dir = TestDir();
    KvTest::WriteFile(dir + "/good.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 3)));
    ByteVector bad = KvTest::MakeBmp(Picture::Pattern(2, 2, 3));
    // Cutting 8 bytes from the end leaves the pixel data short, so the second load answers false.
    bad.resize(bad.size() - 8);
    KvTest::WriteFile(dir + "/bad.bmp", bad);
    KvCImageLoader loader;
    ASSERT_TRUE(loader.LoadImage(dir + "/good"));
    KvTest::CoutCapture capture;
    EXPECT_FALSE(loader.LoadImage(dir + "/bad"));
    ExpectEmpty(loader);
    // And a missing file, which throws, leaves nothing either.
    ASSERT_TRUE(loader.LoadImage(dir + "/good"));
    EXPECT_THROW(loader.LoadImage(dir + "/none"), KvCExpFileNotFound);
    ExpectEmpty(loader);
}

// ---------------------------------------------------------------- BMP

TEST(KvCImageLoader, LoadBMPGivesBottomUpTightRgb)
{
    const std::string dir = TestDir();
    const struct {
        int w, h;
        KvTest::BmpOptions options;
    } cases[] = {
        {1, 1, {}},
        {4, 4, {}},
        {3, 2, {}},                               // 9-byte rows padded to 12
        {5, 3, {}},                               // 15 padded to 16
        {2, 3, {.topDown = true}},                // stored top row first
        {5, 4, {.topDown = true}},
        {3, 3, {.extraHeader = 70}},              // pixels well after byte 54
        {7, 2, {.topDown = true, .extraHeader = 84}},
        {3, 2, {.dropLastPadding = true}},        // last row without padding
    };
    int n = 0;
    for (const auto &c : cases) {
        const Picture picture = Picture::Pattern(c.w, c.h, 11 + n);
        const std::string name = dir + "/bmp" + std::to_string(n++) + ".bmp";
        KvTest::WriteFile(name, KvTest::MakeBmp(picture, c.options));
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        // The const char* form takes the full name with .bmp, while the std::string form used
        // elsewhere is given the base name.
        ASSERT_TRUE(loader.LoadBMP(name.c_str())) << name << capture.Text();
        EXPECT_EQ(loader.width, c.w);
        EXPECT_EQ(loader.height, c.h);
        EXPECT_EQ(loader.channels, 3);
        EXPECT_EQ(loader.format, static_cast<GLenum>(GL_RGB));
        // Output rows are tight, 3 bytes per pixel with no padding. The 3 x 2 case expects 18
        // bytes, though the file stores rows of 12.
        EXPECT_EQ(DataOf(loader, c.w * c.h * 3), picture.Rgb(true)) << name;
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(KvCImageLoader, LoadBMPTopDownGivesTheSameBytesAsBottomUp)
{
    const std::string dir = TestDir();
    const Picture picture = Picture::Pattern(6, 5, 99);
    KvTest::WriteFile(dir + "/up.bmp", KvTest::MakeBmp(picture));
    KvTest::WriteFile(dir + "/down.bmp", KvTest::MakeBmp(picture, {.topDown = true}));
    KvCImageLoader up, down;
    ASSERT_TRUE(up.LoadBMP(dir + "/up"));
    ASSERT_TRUE(down.LoadBMP(dir + "/down"));
    // A top-down file still reports a positive height of 5, and its rows come out in the same
    // bottom-up order: 6 x 5 x 3 = 90 bytes.
    EXPECT_EQ(down.height, 5);
    EXPECT_EQ(DataOf(up, 90), DataOf(down, 90));
}

TEST(KvCImageLoader, LoadBMPSwapsBlueAndRed)
{
    const std::string dir = TestDir();
    Picture picture;
    picture.width = 4;
    picture.height = 4;
    // Every pixel has red 10 + i, green 100 and blue 200, with a fourth byte of 0.
    for (int i = 0; i < 16; ++i)
        picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(10 + i), 100, 200, 0});
    const ByteVector file = KvTest::MakeBmp(picture);
    // The file holds blue first.
    EXPECT_EQ(file[54], 200);
    EXPECT_EQ(file[56], 10 + 12);
    KvTest::WriteFile(dir + "/swap.bmp", file);
    KvCImageLoader loader;
    ASSERT_TRUE(loader.LoadBMP(dir + "/swap"));
    EXPECT_EQ(loader.data[0], 10 + 12);  // bottom-left pixel first
    EXPECT_EQ(loader.data[1], 100);
    EXPECT_EQ(loader.data[2], 200);
}

TEST(KvCImageLoader, LoadBMPRefusesDamagedFilesWithAMessage)
{
    const std::string dir = TestDir();
    const ByteVector good = KvTest::MakeBmp(Picture::Pattern(3, 2, 5));
    auto cut = [&](size_t size) { return ByteVector(good.begin(), good.begin() + size); };
    auto with32 = [&](size_t at, std::uint32_t value) {
        ByteVector b = good;
        SetU32(b, at, value);
        return b;
    };
    auto with16 = [&](size_t at, unsigned value) {
        ByteVector b = good;
        SetU16(b, at, value);
        return b;
    };
    // The cases follow the header in order, and each cut ends just inside a field: width at bytes
    // 18 to 21, height at 22 to 25, planes at 26 and 27, bits at 28 and 29, compression at 30 to
    // 33, and the data offset at 10. Zero, a negative width, or a side beyond 16384 in either
    // direction is out of range. A width of 16384 passes and fails on the data. The 3 x 2 file is
    // 54 + 2 * 12 = 78 bytes, so an offset of 60 leaves 18 bytes, fewer than the 21 needed when
    // the last row may lack padding.
    const struct {
        ByteVector bytes;
        std::string message;  // %s stands for the file name
    } cases[] = {
        {{}, "Error reading width from %s."},
        {cut(10), "Error reading width from %s."},
        {cut(21), "Error reading width from %s."},
        {cut(25), "Error reading height from %s."},
        {cut(27), "Error reading planes from %s."},
        {with16(26, 2), "Planes from %s is not 1: 2."},
        {cut(29), "Error reading channels from %s."},
        {with16(28, 8), "channels from %s is not 24: 8"},
        {with16(28, 32), "channels from %s is not 24: 32"},
        {cut(33), "Error reading compression from %s."},
        {with32(30, 1), "Compression from %s is not 0 (BI_RGB): 1."},
        {with32(18, 0), "Image size from %s is out of range: 0 x 2."},
        {with32(18, static_cast<std::uint32_t>(-3)), "Image size from %s is out of range: -3 x 2."},
        {with32(22, 0), "Image size from %s is out of range: 3 x 0."},
        {with32(18, 16385), "Image size from %s is out of range: 16385 x 2."},
        {with32(22, static_cast<std::uint32_t>(INT_MIN)),
         "Image size from %s is out of range: 3 x -2147483648."},
        {with32(22, static_cast<std::uint32_t>(-16385)),
         "Image size from %s is out of range: 3 x -16385."},
        {with32(10, 10), "Data offset from %s is out of range: 10."},
        {with32(10, 53), "Data offset from %s is out of range: 53."},
        {with32(10, 4000), "Data offset from %s is out of range: 4000."},
        {with32(10, 60), "Error reading image data from %s."},
        {cut(good.size() - 4), "Error reading image data from %s."},
        {cut(60), "Error reading image data from %s."},
        {with32(18, 16384), "Error reading image data from %s."},  // huge but short
    };
    int n = 0;
    // The output must be exactly the message and a newline, and the loader must be left with no
    // image.
    for (const auto &c : cases) {
        const std::string name = dir + "/bad" + std::to_string(n++) + ".bmp";
        KvTest::WriteFile(name, c.bytes);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, name);
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        EXPECT_FALSE(loader.LoadBMP(name.c_str())) << message;
        EXPECT_EQ(capture.Text(), message + "\n");
        ExpectEmpty(loader);
    }
}

// ---------------------------------------------------------------- TGA

TEST(KvCImageLoader, LoadTGAReadsEachDepthPlainAndRunLength)
{
    const std::string dir = TestDir();
    struct Case {
        int w, h, bits;
        bool runLength;
        std::string id;
        int mapEntries, mapBits;
    };
    std::vector<Case> cases;
    // There are four shapes for each of the depths 16, 24 and 32, each plain and run-length
    // encoded: 24 files.
    for (int bits : {16, 24, 32})
        for (bool runLength : {false, true}) {
            cases.push_back({5, 3, bits, runLength, "", 0, 24});
            cases.push_back({1, 1, bits, runLength, "identification", 0, 24});
            cases.push_back({17, 9, bits, runLength, "x", 3, 24});    // colour map of 9 bytes
            cases.push_back({4, 4, bits, runLength, "", 5, 15});      // 2-byte entries
        }
    int n = 0;
    for (const Case &c : cases) {
        // Pixel i copies pixel i - 1 when i % 7 is below 4, so pixels 0 to 3 share one colour,
        // then 6 to 10, then 13 to 17, and so on.
        Picture picture = Picture::Pattern(c.w, c.h, 40 + n);
        // Stretches of one colour so the encoder makes runs of several lengths.
        for (size_t i = 4; i + 4 <= picture.rgba.size(); i += 4)
            if ((i / 4) % 7 < 4)
                std::copy(&picture.rgba[i - 4], &picture.rgba[i], &picture.rgba[i]);
        const std::string base = dir + "/tga" + std::to_string(n++);
        KvTest::TgaOptions options;
        options.bits = c.bits;
        options.runLength = c.runLength;
        options.id = c.id;
        options.colourMapEntries = c.mapEntries;
        options.colourMapBits = c.mapBits;
        KvTest::WriteFile(base + ".tga", KvTest::MakeTga(picture, options));
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        ASSERT_TRUE(loader.LoadTGA(base)) << base << capture.Text();
        // A 32-bit file keeps its alpha as a fourth channel; 16 and 24 bits give RGB.
        const int channels = c.bits == 32 ? 4 : 3;
        EXPECT_EQ(loader.channels, channels);
        EXPECT_EQ(loader.width, c.w);
        EXPECT_EQ(loader.height, c.h);
        EXPECT_EQ(loader.type, TEXTURE_TGA);
        EXPECT_EQ(DataOf(loader, c.w * c.h * channels), KvTest::ExpectedTga(picture, c.bits))
            << base << " bits " << c.bits << " rle " << c.runLength;
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(KvCImageLoader, LoadTGARunPacketsAndSixteenBitPixels)
{
    const std::string dir = TestDir();
    // An 18-byte header with no id field and no colour map: image type at byte 2, width at 12,
    // height at 14, bits per pixel at 16.
    auto header = [](int type, int w, int h, int bits) {
        ByteVector b(18, 0);
        b[2] = static_cast<std::uint8_t>(type);
        SetU16(b, 12, w);
        SetU16(b, 14, h);
        b[16] = static_cast<std::uint8_t>(bits);
        return b;
    };
    auto append = [](ByteVector b, const ByteVector &more) {
        b.insert(b.end(), more.begin(), more.end());
        return b;
    };
    // A packet byte with the top bit set repeats the next pixel (low seven bits + 1) times;
    // otherwise that many raw pixels follow. So 130 is a run of 3, 129 a run of 2, and 0 one raw
    // pixel. Pixels are stored blue first, so 1, 2, 3 reads as 3, 2, 1. A 16-bit pixel is
    // little-endian with five bits each of red, green and blue from the top down, each shifted
    // left 3. For example, 0x7FFF gives 31 << 3 = 248 in every channel, and 0x801F gives blue
    // only.
    const struct {
        const char *what;
        ByteVector bytes;
        ByteVector expected;
    } cases[] = {
        {"packet 130 repeats one pixel three times",
         append(header(10, 3, 1, 24), {130, 1, 2, 3}), {3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"a run past the last pixel stops there",
         append(header(10, 2, 1, 24), {255, 1, 2, 3}), {3, 2, 1, 3, 2, 1}},
        {"a raw packet past the last pixel stops there",
         append(header(10, 1, 1, 24), {127, 1, 2, 3}), {3, 2, 1}},
        {"raw then run",
         append(header(10, 3, 1, 32), {0, 1, 2, 3, 4, 129, 5, 6, 7, 8}),
         {3, 2, 1, 4, 7, 6, 5, 8, 7, 6, 5, 8}},
        {"16-bit 0x7FFF is (248, 248, 248)", append(header(2, 1, 1, 16), {0xFF, 0x7F}),
         {248, 248, 248}},
        {"16-bit ignores the top bit", append(header(2, 2, 1, 16), {0x1F, 0x80, 0xE0, 0x83}),
         {0, 0, 248, 0, 248, 0}},
        {"16-bit run", append(header(10, 2, 1, 16), {129, 0x00, 0x7C}), {248, 0, 0, 248, 0, 0}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string base = dir + "/t" + std::to_string(n++);
        KvTest::WriteFile(base + ".tga", c.bytes);
        KvCImageLoader loader;
        // Each file is only a header and these packets, so the reader has to stop at the last
        // pixel even when a packet claims more.
        ASSERT_TRUE(loader.LoadTGA(base)) << c.what;
        EXPECT_EQ(DataOf(loader, c.expected.size()), c.expected) << c.what;
    }
}

TEST(KvCImageLoader, LoadTGARefusesDamagedFiles)
{
    const std::string dir = TestDir();
    const Picture picture = Picture::Pattern(4, 3, 8);
    const ByteVector plain = KvTest::MakeTga(picture);
    KvTest::TgaOptions runLength;
    runLength.runLength = true;
    const ByteVector packed = KvTest::MakeTga(picture, runLength);
    auto cut = [](const ByteVector &b, size_t size) { return ByteVector(b.begin(), b.begin() + size); };
    auto with = [](ByteVector b, size_t at, std::uint8_t value) {
        b[at] = value;
        return b;
    };
    auto with16 = [](ByteVector b, size_t at, unsigned value) {
        SetU16(b, at, value);
        return b;
    };
    // Bits per pixel at byte 16 other than 16, 24 or 32 are refused with no output, and type 9
    // with 8 bits prints nothing either. Width and height are at 12 and 14, and byte 0 is the id
    // field's length. The last case sets a colour map (byte 1) of 24-bit entries (byte 7) with
    // 60000 entries (bytes 5 and 6). That is 180000 bytes, which the file does not hold.
    const struct {
        ByteVector bytes;
        std::string message;  // empty: refused without a message
    } cases[] = {
        {{}, "Error reading header from %s."},
        {cut(plain, 17), "Error reading header from %s."},
        {with(plain, 16, 8), ""},   // depths other than 16, 24, 32: silently
        {with(plain, 16, 15), ""},
        {with(with(plain, 2, 9), 16, 8), ""},
        {with(plain, 2, 1), "Image type from %s is not 2 or 10: 1."},
        {with(plain, 2, 3), "Image type from %s is not 2 or 10: 3."},
        {with(plain, 2, 0), "Image type from %s is not 2 or 10: 0."},
        {with16(plain, 12, 0), "Image size from %s is out of range: 0 x 3."},
        {with16(plain, 14, 0), "Image size from %s is out of range: 4 x 0."},
        {with16(plain, 12, 16385), "Image size from %s is out of range: 16385 x 3."},
        // Within the memory limit, and far more than the file holds.
        {with16(with16(plain, 12, 8192), 14, 8192), "Error reading image data from %s."},
        {with16(with16(packed, 12, 8192), 14, 8192), "Error reading image data from %s."},
        {cut(plain, plain.size() - 1), "Error reading image data from %s."},
        {cut(packed, packed.size() - 1), "Error reading image data from %s."},
        {cut(packed, 19), "Error reading image data from %s."},
        {with(plain, 0, 200), "Error reading image data from %s."},  // id field past the end
        // A colour map larger than the file.
        {with16(with(with(plain, 1, 1), 7, 24), 5, 60000), "Error reading image data from %s."},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string base = dir + "/bad" + std::to_string(n++);
        KvTest::WriteFile(base + ".tga", c.bytes);
        std::string message = c.message;
        // An empty message means no output at all. Otherwise the name with .tga is filled in and a
        // newline added.
        if (!message.empty())
            message.replace(message.find("%s"), 2, base + ".tga").append("\n");
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        EXPECT_FALSE(loader.LoadTGA(base)) << base << " " << message;
        EXPECT_EQ(capture.Text(), message);
        ExpectEmpty(loader);
    }
}

// ---------------------------------------------------------------- PCX

TEST(KvCImageLoader, LoadPCXFileGivesIndicesAndHandsOverThePalette)
{
    const std::string dir = TestDir();
    const IndexedPicture picture = IndexedPicture::Pattern(9, 4, 3);
    KvTest::WriteFile(dir + "/p.pcx", KvTest::MakePcx(picture, {.xMin = 20, .yMin = 7}));
    KvCImageLoader loader;
    PCXHEADER header;
    // LoadPCXFile fills the header and returns one index byte per pixel, 9 x 4 = 36 here. The
    // loader's own fields stay untouched.
    const auto indices = loader.LoadPCXFile(dir + "/p", &header);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(header.xMin, 20);
    EXPECT_EQ(header.yMin, 7);
    // The window is inclusive: xMax = 20 + 9 - 1 = 28 and yMax = 7 + 4 - 1 = 10.
    EXPECT_EQ(header.xMax, 28);
    EXPECT_EQ(header.yMax, 10);
    // The 768-byte palette, 256 RGB entries, is handed over through the header.
    ASSERT_NE(header.palette, nullptr);
    EXPECT_EQ(ByteVector(header.palette.get(), header.palette.get() + 768), picture.palette);
    EXPECT_EQ(ByteVector(indices.get(), indices.get() + 36), picture.indices);
    // The loader itself is left alone.
    ExpectEmpty(loader);
    KvTest::CoutCapture capture;
    EXPECT_THROW(loader.LoadPCXFile(dir + "/p", nullptr), KvCExpNullPointer);
}

TEST(KvCImageLoader, LoadPCXReadsEachLayout)
{
    const std::string dir = TestDir();
    const struct {
        int w, h;
        KvTest::PcxOptions options;
    } cases[] = {
        {1, 1, {}},
        {4, 2, {}},
        {16, 8, {.xMin = 100, .yMin = 3}},
        {7, 4, {.extraLineBytes = 1}},              // scan lines padded to even
        {8, 4, {.extraLineBytes = 6}},
        {8, 8, {.runsAcrossLines = true}},
        {6, 4, {.extraLineBytes = 2, .runsAcrossLines = true}},
        {64, 32, {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const IndexedPicture picture = IndexedPicture::Pattern(c.w, c.h, 60 + n);
        const std::string base = dir + "/pcx" + std::to_string(n++);
        KvTest::WriteFile(base + ".pcx", KvTest::MakePcx(picture, c.options));
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        ASSERT_TRUE(loader.LoadPCX(base)) << base << capture.Text();
        EXPECT_EQ(loader.width, c.w);
        EXPECT_EQ(loader.height, c.h);
        // Only 7 and 6 are not powers of two, and both shrink to 4; every other side is kept.
        ASSERT_EQ(loader.scaledWidth, c.w == 7 ? 4 : c.w == 6 ? 4 : c.w);
        ASSERT_EQ(loader.scaledHeight, c.h);
        ASSERT_NE(loader.palette, nullptr);
        EXPECT_EQ(ByteVector(loader.palette.get(), loader.palette.get() + 768), picture.palette);
        // Shrunk pictures are filtered, so only the others are compared byte for byte with the
        // palette colours.
        if (loader.scaledWidth == c.w) {
            EXPECT_EQ(DataOf(loader, c.w * c.h * 4), picture.Rgba()) << base;
        }
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(KvCImageLoader, LoadPCXShrinksToPowersOfTwo)
{
    const std::string dir = TestDir();
    // Each side shrinks to the largest power of two not above it: 100 to 64, 60 to 32, 255 to 128,
    // and 256 stays 256.
    const struct {
        int w, h, sw, sh;
    } cases[] = {
        {100, 60, 64, 32}, {256, 256, 256, 256}, {3, 1, 2, 1}, {1, 5, 1, 4}, {129, 64, 128, 64},
        {255, 2, 128, 2},
    };
    for (const auto &c : cases) {
        const IndexedPicture picture = IndexedPicture::Pattern(c.w, c.h, c.w * 7 + c.h);
        const std::string base = dir + "/s" + std::to_string(c.w) + "x" + std::to_string(c.h);
        KvTest::WriteFile(base + ".pcx", KvTest::MakePcx(picture));
        KvCImageLoader loader;
        ASSERT_TRUE(loader.LoadPCX(base));
        EXPECT_EQ(loader.width, c.w);
        EXPECT_EQ(loader.height, c.h);
        EXPECT_EQ(loader.scaledWidth, c.sw);
        EXPECT_EQ(loader.scaledHeight, c.sh);
        // Every pixel stays opaque through the filter.
        for (int i = 0; i < c.sw * c.sh; ++i)
            ASSERT_EQ(loader.data[i * 4 + 3], 255) << i;
    }
}

TEST(KvCImageLoader, LoadPCXBoxFilterNeedsNoContext)
{
    // Three pixels, white, black, white, shrink to two: each output pixel
    // covers one and a half input pixels, (65535 + 0.5) / 1.5 = 43690 in
    // GLU's 16-bit steps, 170 in bytes.
    const std::string dir = TestDir();
    IndexedPicture picture;
    picture.width = 3;
    picture.height = 1;
    picture.indices = {1, 0, 1};
    picture.palette.assign(768, 0);
    // Palette entry 1, bytes 3 to 5, is white; every other entry stays black, so index 0 is black.
    picture.palette[3] = picture.palette[4] = picture.palette[5] = 255;
    KvTest::WriteFile(dir + "/w.pcx", KvTest::MakePcx(picture));
    KvCImageLoader loader;
    ASSERT_TRUE(loader.LoadPCX(dir + "/w"));
    // Two output pixels of four bytes each.
    EXPECT_EQ(DataOf(loader, 8), (ByteVector{170, 170, 170, 255, 170, 170, 170, 255}));
}

TEST(KvCImageLoader, LoadPCXRunsPastTheLastPixelStopThere)
{
    const std::string dir = TestDir();
    IndexedPicture picture = IndexedPicture::Pattern(2, 2, 5);
    ByteVector bytes = KvTest::MakePcx(picture);
    // Replace the pixel stream by one run of 63 pixels of index 9.
    const ByteVector tail(bytes.end() - 769, bytes.end());
    // A PCX header is 128 bytes, and the file ends with a marker byte and the 768-byte palette,
    // the 769 bytes kept in tail. In between, the stream becomes 255, 9. A byte with the top two
    // bits set is a run whose count is its low six bits, here 63, of the next byte.
    bytes.resize(128);
    bytes.insert(bytes.end(), {255, 9});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    KvTest::WriteFile(dir + "/run.pcx", bytes);
    KvCImageLoader loader;
    ASSERT_TRUE(loader.LoadPCX(dir + "/run"));
    ByteVector nine;
    // A 2 x 2 picture takes only four of the 63 pixels; index 9's colour is palette bytes 27 to
    // 29.
    for (int i = 0; i < 4; ++i)
        nine.insert(nine.end(), {picture.palette[27], picture.palette[28], picture.palette[29], 255});
    EXPECT_EQ(DataOf(loader, 16), nine);
}

TEST(KvCImageLoader, LoadPCXRefusesDamagedFiles)
{
    const std::string dir = TestDir();
    const IndexedPicture picture = IndexedPicture::Pattern(6, 3, 12);
    const ByteVector good = KvTest::MakePcx(picture);
    auto with = [](ByteVector b, size_t at, std::uint8_t value) {
        b[at] = value;
        return b;
    };
    auto with16 = [](ByteVector b, size_t at, unsigned value) {
        SetU16(b, at, value);
        return b;
    };
    // The pixel stream cut short, palette kept at the end.
    ByteVector shortData(good.begin(), good.begin() + 130);
    shortData.insert(shortData.end(), good.end() - 769, good.end());
    // Byte 0 must be 10, and version 3 at byte 1 is refused. These, like a missing palette or a
    // missing marker before it, print no message of their own. Bits per pixel are at byte 3, the
    // window at 4, 6, 8 and 10, planes at 65, and bytes per line at 66. An xMax of 20000 makes the
    // width 20001. An xMax of 16383 makes it 16384, which is in range, with 16384 bytes per line
    // that the file does not hold.
    const struct {
        ByteVector bytes;
        std::string message;  // empty: refused without a message, as before
    } cases[] = {
        {{}, ""},
        {{10}, ""},
        {with(good, 0, 11), ""},
        {with(good, 1, 3), ""},                        // version 3
        {KvTest::MakePcx(picture, {.withPalette = false}), ""},
        {with(good, good.size() - 769, 11), ""},       // no palette marker
        {ByteVector(good.begin(), good.begin() + 100), "Error reading header from %s."},
        {with(good, 3, 1), "Bits per pixel from %s is not 8: 1."},
        {with(good, 65, 3), "Planes from %s is not 1: 3."},
        {with(good, 65, 4), "Planes from %s is not 1: 4."},
        {with16(good, 4, 9), "Window from %s is inverted: 9, 0 to 5, 2."},
        {with16(with16(good, 6, 9), 10, 8), "Window from %s is inverted: 0, 9 to 5, 8."},
        {with16(good, 8, 20000), "Image size from %s is out of range: 20001 x 3."},
        {with16(good, 66, 5), "Bytes per line from %s is below the width: 5."},
        {with16(with16(good, 8, 16383), 66, 16384), "Error reading image data from %s."},
        {shortData, "Error reading image data from %s."},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string base = dir + "/bad" + std::to_string(n++);
        KvTest::WriteFile(base + ".pcx", c.bytes);
        std::string message = c.message;
        if (!message.empty())
            message.replace(message.find("%s"), 2, base + ".pcx").append("\n");
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        // Every refusal throws KvCExpNullPointer instead of answering false, and the report names
        // LoadPCX. The message, when there is one, opens the output.
        EXPECT_THROW(loader.LoadPCX(base), KvCExpNullPointer) << base << " " << message;
        const std::string text = capture.Text();
        EXPECT_EQ(text.substr(0, message.size()), message);
        EXPECT_EQ(ReportedModules(text),
                  std::vector<std::string>{"bool KvCImageLoader::LoadPCX(std::string strFileName)"});
        ExpectEmpty(loader);
    }
}

// ---------------------------------------------------------------- PPM

TEST(KvCImageLoader, LoadPPMReadsEachHeaderLayout)
{
    const std::string dir = TestDir();
    const Picture picture = Picture::Pattern(4, 4, 21);
    // Numbers inside a comment, here 7 7 7 after 100 letters, must be skipped with the rest of the
    // comment.
    const std::string longComment = "# " + std::string(100, 'x') + " 7 7 7";
    // Line breaks, blank lines, CR LF line ends and comments fall in different places, and every
    // layout must give the same 4 x 4 picture.
    const char *headers[] = {
        "P6\n4 4\n255\n",
        "P6\n# a comment\n4 4\n255\n",
        "P6\n4\n4\n255\n",
        "P6\n4 4 255\n",
        "P6 4 4 255\n",
        "P6 4\n# between\n4 255\n",
        "P6\n\n4 4\n\n255\n",
        "P6\r\n4 4\r\n255\r\n",
        "P6\n  # an indented comment\n4 4\n255\n",
        "P6\n4 4 # size\n255\n",
        "P6 anything after the magic\n4 4\n255\n",
    };
    int n = 0;
    std::vector<std::string> all(std::begin(headers), std::end(headers));
    all.push_back("P6\n" + longComment + "\n4 4\n255\n");
    for (const std::string &header : all) {
        const std::string base = dir + "/ppm" + std::to_string(n++);
        KvTest::WriteFile(base + ".ppm", KvTest::MakePpm(header, picture.Rgb()));
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        ASSERT_TRUE(loader.LoadPPM(base)) << header << capture.Text();
        EXPECT_EQ(loader.width, 4);
        EXPECT_EQ(loader.height, 4);
        EXPECT_EQ(DataOf(loader, 48), picture.Rgb()) << header;
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(KvCImageLoader, LoadPPMScalesOtherMaximumValues)
{
    const std::string dir = TestDir();
    // Samples are scaled to 0 to 255, rounded to the nearest with halves up. With maximum 15, 7
    // becomes 7 * 255 / 15 = 119. With maximum 100, 50 gives 127.5, so 128, and 1 gives 2.55, so
    // 3. Above 255 each sample takes two bytes, high byte first: 500 of 1000 gives 127.5 and so
    // 128.
    const struct {
        const char *header;
        ByteVector samples;
        ByteVector expected;
    } cases[] = {
        {"P6\n1 1\n15\n", {0, 7, 15}, {0, 119, 255}},
        {"P6\n2 1\n1\n", {0, 1, 1, 1, 0, 0}, {0, 255, 255, 255, 0, 0}},
        {"P6\n1 1\n100\n", {50, 200, 1}, {128, 255, 3}},  // above the maximum: the maximum
        {"P6\n1 1\n65535\n", {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x80}, {255, 128, 0}},
        {"P6\n1 1\n1000\n", {0x03, 0xE8, 0x01, 0xF4, 0x00, 0x02}, {255, 128, 1}},
        {"P6\n1 1\n256\n", {0x01, 0x00, 0x00, 0x80, 0x00, 0x00}, {255, 128, 0}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string base = dir + "/m" + std::to_string(n++);
        KvTest::WriteFile(base + ".ppm", KvTest::MakePpm(c.header, c.samples));
        KvCImageLoader loader;
        ASSERT_TRUE(loader.LoadPPM(base)) << c.header;
        EXPECT_EQ(DataOf(loader, c.expected.size()), c.expected) << c.header;
    }
}

TEST(KvCImageLoader, LoadPPMRefusesDamagedFiles)
{
    const std::string dir = TestDir();
    const ByteVector pixels(12, 0x42);
    // Only P6 is read; P3 and P5 are not raw PPM. A side of 0, a negative side or one above 16384
    // is out of range, and the maximum must be 1 to 65535. For 2 x 2, 11 bytes fall short of the
    // 12 needed at one byte per sample, and 23 of the 24 needed at two. 8192 x 8192 passes the
    // size check and fails on the data.
    const struct {
        std::string header;
        ByteVector pixels;
        std::string message;
    } cases[] = {
        {"", {}, "%s: Not a raw PPM file"},
        {"P3\n2 2\n255\n", pixels, "%s: Not a raw PPM file"},
        {"P5\n2 2\n255\n", pixels, "%s: Not a raw PPM file"},
        {"P6\n", {}, "Error reading header from %s."},
        {"P6\n2 2\n", {}, "Error reading header from %s."},
        {"P6\n2 2", {}, "Error reading header from %s."},
        {"P6\n# only a comment\n", {}, "Error reading header from %s."},
        {"P6\n2 2\nabc\n", pixels, "Error reading header from %s."},
        {"P6\n2 2\n", {0x01, 0x02, '\n'}, "Error reading header from %s."},
        {"P6\n0 2\n255\n", pixels, "Image size from %s is out of range: 0 x 2."},
        {"P6\n2 -2\n255\n", pixels, "Image size from %s is out of range: 2 x -2."},
        {"P6\n16385 1\n255\n", pixels, "Image size from %s is out of range: 16385 x 1."},
        {"P6\n99999999999999999999 1\n255\n", pixels,
         "Image size from %s is out of range: 9999999999999 x 1."},
        {"P6\n2 2\n0\n", pixels, "Maximum value from %s is out of range: 0."},
        {"P6\n2 2\n65536\n", pixels, "Maximum value from %s is out of range: 65536."},
        {"P6\n2 2\n255\n", ByteVector(11, 1), "Error reading image data from %s."},
        {"P6\n2 2\n65535\n", ByteVector(23, 1), "Error reading image data from %s."},
        {"P6\n8192 8192\n255\n", pixels, "Error reading image data from %s."},  // within the memory limit
        {"P6\n2 2 255", pixels, "Error reading image data from %s."},  // no line end: no data
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string base = dir + "/bad" + std::to_string(n++);
        KvTest::WriteFile(base + ".ppm", KvTest::MakePpm(c.header, c.pixels));
        std::string message = c.message;
        message.replace(message.find("%s"), 2, base + ".ppm");
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        EXPECT_FALSE(loader.LoadPPM(base)) << c.header;
        EXPECT_EQ(capture.Text(), message + "\n") << c.header;
        ExpectEmpty(loader);
    }
}

// ---------------------------------------------------------------- fuzz seeds

// Seeds named "damaged..." are there to start the fuzzer from broken files:
// their reader must refuse them, quietly failing, not throwing.
TEST(KvCImageLoader, EveryFuzzSeedIsAnImageItsReaderLoads)
{
    // Each target pairs a corpus folder name with a call of its reader by base name.
    const struct {
        const char *target;
        bool (*load)(KvCImageLoader &, const std::string &);
    } targets[] = {
        {"fuzz_image_bmp", [](KvCImageLoader &l, const std::string &n) { return l.LoadBMP(n); }},
        {"fuzz_image_tga", [](KvCImageLoader &l, const std::string &n) { return l.LoadTGA(n); }},
        // LoadPCX refuses a file by throwing (a null index buffer).
        {"fuzz_image_pcx",
         [](KvCImageLoader &l, const std::string &n) {
             try {
                 return l.LoadPCX(n);
             } catch (const KvCExpNullPointer &) {
                 return false;
             }
         }},
        {"fuzz_image_ppm", [](KvCImageLoader &l, const std::string &n) { return l.LoadPPM(n); }},
        {"fuzz_image_png", [](KvCImageLoader &l, const std::string &n) { return l.LoadPNG(n); }},
    };
    for (const auto &t : targets) {
        int seeds = 0;
        for (const auto &entry :
             std::filesystem::directory_iterator(std::string(KORVANE_FUZZ_CORPUS) + "/" + t.target)) {
            // rfind with position 0 can only match at the start, so this tests whether the file
            // name begins with damaged.
            const bool damaged = entry.path().filename().string().rfind("damaged", 0) == 0;
            KvCImageLoader loader;
            // Messages from refused seeds go to the capture, not to the test log.
            KvTest::CoutCapture quiet;
            // The reader is given the path without its extension, which it adds itself. Undamaged
            // seeds must load, and damaged ones must be refused.
            EXPECT_EQ(t.load(loader, entry.path().parent_path() / entry.path().stem()), !damaged)
                << entry.path();
            seeds += damaged ? 0 : 1;
        }
        // Each target needs at least three seeds that load.
        EXPECT_GE(seeds, 3) << t.target;
    }
}
