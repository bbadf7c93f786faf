// The PNG reader: every colour type, 16-bit samples, interlacing and split
// image data decoded to the loader's RGB or RGBA with the bottom row first,
// the same bytes as a BMP of the same picture; damaged files refused with a
// message, leaving no image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture.h"
#include "imagefixtures.h"
#include "loadertest.h"
#include "tools/kvcimageloader.h"

using KvTest::ByteVector;
using KvTest::Picture;
using KvTest::PngKind;
using KvTest::PngOptions;

namespace {

// A picture whose first colour comes back in a few more places, so that a
// tRNS colour key has pixels to make transparent.
Picture WithRepeats(Picture picture)
{
    // Pixel i sits at byte 4 * i, so the copies land on pixels 3, 8, 13 and so on. In a 5 x 3
    // picture, pixels 3, 8 and 13 take pixel 0's colour.
    for (size_t i = 4 * 3; i < picture.rgba.size(); i += 4 * 5)
        std::copy(picture.rgba.begin(), picture.rgba.begin() + 4, picture.rgba.begin() + i);
    return picture;
}

ByteVector Cut(const ByteVector &bytes, size_t size)
{
    // size must not exceed bytes.size(); the cases use it to end a file at a chosen byte.
    return ByteVector(bytes.begin(), bytes.begin() + size);
}

// Where the first chunk of this type starts in a PNG file.
size_t ChunkAt(const ByteVector &png, const char *type)
{
    // Chunks start after the 8-byte signature. Each is a 4-byte big-endian data length, a 4-byte
    // type, the data and a 4-byte CRC, hence the step of 12 + length. The walk stops once fewer
    // than 8 bytes remain for a length and a type.
    for (size_t at = 8; at + 8 <= png.size();) {
        const size_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + at + 4))
            return at;
        at += 12 + length;
    }
    // A missing type fails the test without stopping it, and 0 comes back as the position.
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// The signature, an IHDR chunk of these fields, then `rest`.
ByteVector WithHeader(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colourType,
                      std::uint8_t interlace, const ByteVector &rest, size_t headerLength = 13)
{
    // The IHDR data holds width and height big-endian, then bit depth, colour type, compression 0,
    // filter 0 and interlace method. Resizing to headerLength either pads with zeros or cuts
    // fields, so a length of 12 drops the interlace byte.
    ByteVector header = {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                         static_cast<std::uint8_t>(w >> 8),  static_cast<std::uint8_t>(w),
                         static_cast<std::uint8_t>(h >> 24), static_cast<std::uint8_t>(h >> 16),
                         static_cast<std::uint8_t>(h >> 8),  static_cast<std::uint8_t>(h),
                         depth, colourType, 0, 0, interlace};
    header.resize(headerLength, 0);
    ByteVector out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const ByteVector chunk = KvTest::PngChunk("IHDR", header);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Everything after the IHDR chunk of a PNG file.
ByteVector AfterHeader(const ByteVector &png)
{
    // 33 bytes is the 8-byte signature plus an IHDR chunk of 4 length, 4 type, 13 data and 4 CRC
    // bytes. This holds only when the file's IHDR has 13 data bytes.
    return ByteVector(png.begin() + 33, png.end());
}

}  // namespace

TEST(KvCImageLoaderPng, DecodesEachKindBottomRowFirst)
{
    const std::string dir = KvTest::TestDir();
    const struct {
        const char *label;
        int w, h;
        PngOptions options;
    } cases[] = {
        {"grey", 5, 3, {.kind = PngKind::Grey}},
        {"grey alpha", 5, 3, {.kind = PngKind::GreyAlpha}},
        {"rgb", 5, 3, {.kind = PngKind::Rgb}},
        {"rgba", 5, 3, {.kind = PngKind::Rgba}},
        {"palette", 6, 4, {.kind = PngKind::Palette}},
        {"palette with tRNS", 6, 4, {.kind = PngKind::Palette, .transparency = true}},
        {"rgb with a tRNS colour key", 7, 4, {.kind = PngKind::Rgb, .transparency = true}},
        {"grey 16", 3, 5, {.kind = PngKind::Grey, .bitDepth = 16}},
        {"grey alpha 16", 3, 5, {.kind = PngKind::GreyAlpha, .bitDepth = 16}},
        {"rgb 16", 3, 5, {.kind = PngKind::Rgb, .bitDepth = 16}},
        {"rgba 16", 3, 5, {.kind = PngKind::Rgba, .bitDepth = 16}},
        {"rgb 16 with a tRNS colour key", 7, 4,
         {.kind = PngKind::Rgb, .bitDepth = 16, .transparency = true}},
        {"rgba interlaced", 9, 7, {.kind = PngKind::Rgba, .interlaced = true}},
        {"grey interlaced 1 x 1", 1, 1, {.kind = PngKind::Grey, .interlaced = true}},
        {"rgb interlaced 3 x 10", 3, 10, {.kind = PngKind::Rgb, .interlaced = true}},
        {"palette interlaced", 10, 3,
         {.kind = PngKind::Palette, .interlaced = true, .transparency = true}},
        {"rgb 16 interlaced", 5, 5, {.kind = PngKind::Rgb, .bitDepth = 16, .interlaced = true}},
        {"rgba in 5 IDAT chunks", 8, 8, {.kind = PngKind::Rgba, .idatChunks = 5}},
        {"one row, one column", 1, 9, {.kind = PngKind::Rgb}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own pattern seed, 300 + n, and its own file name from n.
        const Picture picture = WithRepeats(Picture::Pattern(c.w, c.h, 300 + n));
        const std::string base = dir + "/png" + std::to_string(n++);
        KvTest::WriteFile(base + ".png", KvTest::MakePng(picture, c.options));
        const ByteVector expected = KvTest::ExpectedPng(picture, c.options);
        // Channels come from the expected size: a 5 x 3 RGB case expects 45 bytes, and 45 / 15 =
        // 3.
        const int channels = static_cast<int>(expected.size() / (c.w * c.h));
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        // Whatever a failing load printed is shown with the failure.
        ASSERT_TRUE(loader.LoadPNG(base)) << capture.Text();
        EXPECT_EQ(loader.type, TEXTURE_PNG);
        EXPECT_EQ(loader.width, c.w);
        EXPECT_EQ(loader.height, c.h);
        EXPECT_EQ(loader.channels, channels);
        EXPECT_EQ(loader.format, static_cast<GLenum>(channels == 4 ? GL_RGBA : GL_RGB));
        EXPECT_EQ(KvTest::DataOf(loader, expected.size()), expected);
        // Palette images come back as RGB or RGBA bytes, so the loader keeps no palette for a PNG.
        EXPECT_EQ(loader.palette, nullptr);
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(KvCImageLoaderPng, GivesTheSameBytesAsABmpOfTheSamePicture)
{
    const std::string dir = KvTest::TestDir();
    const Picture picture = Picture::Pattern(6, 5, 77);
    KvTest::WriteFile(dir + "/same.bmp", KvTest::MakeBmp(picture));
    KvTest::WriteFile(dir + "/same.png", KvTest::MakePng(picture, {.kind = PngKind::Rgb}));
    KvTest::WriteFile(dir + "/interlaced.png",
                      KvTest::MakePng(picture, {.kind = PngKind::Rgb, .interlaced = true}));
    KvCImageLoader bmp, png, interlaced;
    ASSERT_TRUE(bmp.LoadBMP(dir + "/same"));
    ASSERT_TRUE(png.LoadPNG(dir + "/same"));
    ASSERT_TRUE(interlaced.LoadPNG(dir + "/interlaced"));
    // 6 x 5 pixels at 3 bytes is 90 bytes. Interlaced or not, the PNG must give the BMP reader's
    // bottom-up bytes.
    EXPECT_EQ(KvTest::DataOf(png, 90), KvTest::DataOf(bmp, 90));
    EXPECT_EQ(KvTest::DataOf(interlaced, 90), KvTest::DataOf(bmp, 90));
    EXPECT_EQ(png.channels, bmp.channels);
    EXPECT_EQ(png.format, bmp.format);
}

TEST(KvCImageLoaderPng, RefusesDamagedFilesWithAMessage)
{
    const std::string dir = KvTest::TestDir();
    const Picture picture = Picture::Pattern(4, 4, 31);
    const ByteVector good = KvTest::MakePng(picture, {.kind = PngKind::Rgb});
    const size_t idat = ChunkAt(good, "IDAT");
    // The IDAT CRC follows the chunk's 8 bytes of length and type and then its data. Only the low
    // two bytes of the big-endian length are read, which is enough for this small picture.
    const size_t idatCrc = idat + 8 + (good[idat + 2] << 8 | good[idat + 3]);
    auto flipped = [](ByteVector bytes, size_t at) {
        // Toggling bit 6 of one byte damages it. At byte 13 it changes a letter of the IHDR type,
        // and at byte 29 the first byte of the IHDR CRC.
        bytes[at] ^= 0x40;
        return bytes;
    };
    // The same pixels under a header that claims two more rows.
    const ByteVector tooFewRows = WithHeader(4, 6, 8, 2, 0, AfterHeader(good));
    const ByteVector palette = KvTest::MakePng(picture, {.kind = PngKind::Palette});
    const ByteVector noPalette = [&] {
        // The PLTE chunk is dropped: the bytes before it are kept, then everything after its 12 +
        // length bytes. Again only the low two length bytes are read.
        const size_t at = ChunkAt(palette, "PLTE");
        ByteVector b = Cut(palette, at);
        const size_t length = palette[at + 3] + (palette[at + 2] << 8);
        b.insert(b.end(), palette.begin() + at + 12 + length, palette.end());
        return b;
    }();
    // Refusals made before libpng reads the pixels have fixed messages. Later ones end in ": "
    // followed by libpng's own reason, which can only be checked loosely. A side of 16385 is
    // already out of range, while 8192 x 8192 RGBA passes the size check and fails on the missing
    // data.
    const struct {
        const char *label;
        ByteVector bytes;
        std::string message;  // %s: the file name; ending in ": " only a prefix
        const char *reasonHas = "";  // libpng's reason must hold this
    } cases[] = {
        {"empty", {}, "%s: Not a PNG file"},
        {"another format", KvTest::MakeBmp(picture), "%s: Not a PNG file"},
        {"signature cut", Cut(good, 5), "%s: Not a PNG file"},
        {"signature only", Cut(good, 8), "Error reading header from %s."},
        {"header cut", Cut(good, 20), "Error reading header from %s."},
        {"first chunk not IHDR", flipped(good, 13), "Error reading header from %s."},
        {"zero width", WithHeader(0, 4, 8, 2, 0, AfterHeader(good)),
         "Image size from %s is out of range: 0 x 4."},
        {"zero height", WithHeader(4, 0, 8, 2, 0, AfterHeader(good)),
         "Image size from %s is out of range: 4 x 0."},
        {"huge width", WithHeader(100000, 4, 8, 2, 0, AfterHeader(good)),
         "Image size from %s is out of range: 100000 x 4."},
        {"width above 31 bits", WithHeader(0xFFFFFFFFu, 4, 8, 2, 0, AfterHeader(good)),
         "Image size from %s is out of range: 4294967295 x 4."},
        {"one row too high", WithHeader(4, 16385, 8, 2, 0, AfterHeader(good)),
         "Image size from %s is out of range: 4 x 16385."},
        // As large as the memory limit lets through, and far more than the file holds.
        {"huge for its file", WithHeader(8192, 8192, 8, 6, 0, AfterHeader(good)),
         "Error reading image data from %s."},
        {"cut after the header", Cut(good, 33),
         "Error reading image data from %s: the file ends before the image does."},
        {"cut in the image data", Cut(good, idat + 30),
         "Error reading image data from %s: the file ends before the image does."},
        {"cut before the end chunk", Cut(good, good.size() - 12),
         "Error reading image data from %s: the file ends before the image does."},
        {"image data damaged", flipped(good, idat + 20), "Error reading image data from %s: "},
        {"image data CRC", flipped(good, idatCrc), "Error reading image data from %s: ", "CRC"},
        {"header CRC", flipped(good, 29), "Error reading image data from %s: ", "CRC"},
        {"too few rows", tooFewRows, "Error reading image data from %s: "},
        {"palette missing", noPalette, "Error reading image data from %s: "},
        {"bit depth 4 for RGB", WithHeader(4, 4, 4, 2, 0, AfterHeader(good)),
         "Error reading image data from %s: "},
        {"colour type 5", WithHeader(4, 4, 8, 5, 0, AfterHeader(good)),
         "Error reading image data from %s: "},
        {"interlace method 2", WithHeader(4, 4, 8, 2, 2, AfterHeader(good)),
         "Error reading image data from %s: "},
        {"header 12 bytes long", WithHeader(4, 4, 8, 2, 0, AfterHeader(good), 12),
         "Error reading image data from %s: "},
    };
    // A valid file, loaded before each damaged one.
    KvTest::WriteFile(dir + "/good.png", good);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const std::string base = dir + "/bad" + std::to_string(n++);
        KvTest::WriteFile(base + ".png", c.bytes);
        std::string message = c.message;
        // %s becomes the full name with .png, as the messages print it.
        message.replace(message.find("%s"), 2, base + ".png");
        // A loader that held an image before holds none after the refusal.
        KvCImageLoader loader;
        ASSERT_TRUE(loader.LoadPNG(dir + "/good"));
        KvTest::CoutCapture capture;
        EXPECT_FALSE(loader.LoadPNG(base));
        const std::string text = capture.Text();
        // Messages ending in ": " are prefixes, since libpng supplies the rest of the line. The
        // others must be the whole output plus a newline.
        if (message.size() >= 2 && message.compare(message.size() - 2, 2, ": ") == 0) {
            EXPECT_EQ(text.substr(0, message.size()), message);
            // libpng's reason, one printable line ending with "."
            EXPECT_GT(text.size(), message.size() + 2);
            EXPECT_EQ(text.substr(text.size() - 2), ".\n");
            EXPECT_EQ(KvTest::SplitLines(text).size(), 1u);
            // An empty reasonHas is found at position message.size(), which lies inside text, so
            // this check only constrains the CRC cases.
            EXPECT_NE(text.find(c.reasonHas, message.size()), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, message + "\n");
        }
        KvTest::ExpectEmpty(loader);
        // A refusal also resets channels and format to 0.
        EXPECT_EQ(loader.channels, 0);
        EXPECT_EQ(loader.format, 0u);
    }
}
