// Pictures that declare more pixels than memory should hold: every reader
// compares the decoded size the header declares with the image memory limit
// before it allocates, refuses the file with a message naming it and its
// size, and a lowered limit is kept to the byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "capture.h"
#include "imagefixtures.h"
#include "loadertest.h"
#include "tools/kvcimageloader.h"

using KvTest::ByteVector;
using KvTest::IndexedPicture;
using KvTest::Picture;
using KvTest::SetU16;
using KvTest::SetU32;

namespace {

// Sets the image memory limit for one test and puts the default back.
class ImageLimit {
public:
    explicit ImageLimit(std::uint64_t bytes) { SetImageMemoryLimit(bytes); }
    ~ImageLimit() { SetImageMemoryLimit(KvImageDefaultMemoryLimit); }
};

// Writes `head` and extends the file with a hole to `size` bytes: the file
// holds every byte its header promises and takes almost no disk.
void WriteSparse(const std::string &path, const ByteVector &head, std::uint64_t size)
{
    KvTest::WriteFile(path, head);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

void SetU32BigEndian(ByteVector &b, size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// A PNG whose header declares w x h pixels of one-bit palette colour: one
// byte holds eight pixels, so a small file passes the deflate ratio check.
ByteVector PaletteBitPng(std::uint32_t w, std::uint32_t h, std::size_t idatBytes)
{
    ByteVector png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ByteVector ihdr(13, 0);
    SetU32BigEndian(ihdr, 0, w);
    SetU32BigEndian(ihdr, 4, h);
    ihdr[8] = 1;  // bit depth
    ihdr[9] = 3;  // palette
    for (const ByteVector &chunk : {KvTest::PngChunk("IHDR", ihdr),
                                    KvTest::PngChunk("PLTE", ByteVector{255, 128, 0, 0, 0, 0}),
                                    KvTest::PngChunk("IDAT", ByteVector(idatBytes, 0)),
                                    KvTest::PngChunk("IEND", ByteVector())})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

using Reader = std::function<bool(KvCImageLoader &, const std::string &stem)>;

const Reader LoadBmp = [](KvCImageLoader &l, const std::string &s) { return l.LoadBMP(s); };
const Reader LoadTga = [](KvCImageLoader &l, const std::string &s) { return l.LoadTGA(s); };
// LoadPCX throws for a file LoadPCXFile refuses; the refusal itself is
// LoadPCXFile's.
const Reader LoadPcx = [](KvCImageLoader &l, const std::string &s) {
    PCXHEADER header;
    return l.LoadPCXFile(s, &header) != nullptr;
};
const Reader LoadPpm = [](KvCImageLoader &l, const std::string &s) { return l.LoadPPM(s); };
const Reader LoadPng = [](KvCImageLoader &l, const std::string &s) { return l.LoadPNG(s); };

}  // namespace

TEST(KvCImageLoaderBombs, EachReaderRefusesAPictureLargerThanTheLimitBeforeAllocating)
{
    const std::string dir = KvTest::TestDir();
    const std::uint64_t side = 16384;

    ByteVector bmp = KvTest::MakeBmp(Picture::Pattern(1, 1, 1));
    SetU32(bmp, 18, side);
    SetU32(bmp, 22, side);
    ByteVector tallBmp = bmp;
    SetU32(tallBmp, 22, 5462);  // one row more than 256 MiB of RGB holds

    KvTest::TgaOptions tga32;
    tga32.bits = 32;
    ByteVector tga = KvTest::MakeTga(Picture::Pattern(1, 1, 1), tga32);
    SetU16(tga, 12, side);
    SetU16(tga, 14, side);
    KvTest::TgaOptions rle24;
    rle24.runLength = true;
    ByteVector rleTga = KvTest::MakeTga(Picture::Pattern(1, 1, 1), rle24);
    SetU16(rleTga, 12, side);
    SetU16(rleTga, 14, side);

    ByteVector pcx = KvTest::MakePcx(IndexedPicture::Pattern(1, 1, 1));
    SetU16(pcx, 8, side - 1);
    SetU16(pcx, 10, side - 1);
    SetU16(pcx, 66, side);

    const std::string ppmHeader = "P6\n16384 16384\n255\n";
    const ByteVector ppm(ppmHeader.begin(), ppmHeader.end());

    const struct {
        const char *what;
        const char *file;
        ByteVector head;
        std::uint64_t size;  // the file's size, a hole after the head
        Reader load;
        std::string message;  // %s stands for the file name
    } cases[] = {
        {"BMP, every byte present", "huge.bmp", bmp, 54 + side * side * 3, LoadBmp,
         "Image size from %s is too large: 16384 x 16384 pixels take 768 MiB decoded, more than "
         "the limit of 256 MiB."},
        {"BMP, one row over", "tall.bmp", tallBmp, 54 + side * 5462 * 3, LoadBmp,
         "Image size from %s is too large: 16384 x 5462 pixels take 256.1 MiB decoded, more than "
         "the limit of 256 MiB."},
        {"TGA, 32 bits", "huge.tga", tga, 18 + side * side * 4, LoadTga,
         "Image size from %s is too large: 16384 x 16384 pixels take 1024 MiB decoded, more than "
         "the limit of 256 MiB."},
        {"TGA, run-length", "runs.tga", rleTga, 18 + side * side / 128 * 4, LoadTga,
         "Image size from %s is too large: 16384 x 16384 pixels take 768 MiB decoded, more than "
         "the limit of 256 MiB."},
        {"PCX", "huge.pcx", pcx, 128 + side * side * 2 / 63 + 1 + 769, LoadPcx,
         "Image size from %s is too large: 16384 x 16384 pixels take 1024 MiB decoded, more than "
         "the limit of 256 MiB."},
        {"PPM", "huge.ppm", ppm, ppm.size() + side * side * 3, LoadPpm,
         "Image size from %s is too large: 16384 x 16384 pixels take 768 MiB decoded, more than "
         "the limit of 256 MiB."},
        {"PNG of one-bit palette pixels", "huge.png", PaletteBitPng(side, side, 40000), 0, LoadPng,
         "Image size from %s is too large: 16384 x 16384 pixels take 1024 MiB decoded, more than "
         "the limit of 256 MiB."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/" + c.file;
        if (c.size)
            WriteSparse(path, c.head, c.size);
        else
            KvTest::WriteFile(path, c.head);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, path);
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        EXPECT_FALSE(c.load(loader, path.substr(0, path.rfind('.'))));
        EXPECT_EQ(capture.Text(), message + "\n");
        KvTest::ExpectEmpty(loader);
    }
}

TEST(KvCImageLoaderBombs, ALoweredLimitIsKeptToTheByte)
{
    const std::string dir = KvTest::TestDir();
    const Picture picture = Picture::Pattern(4, 4, 3);
    KvTest::TgaOptions tga32;
    tga32.bits = 32;
    KvTest::PngOptions rgb;
    rgb.kind = KvTest::PngKind::Rgb;
    const std::string ppmHeader = "P6\n4 4\n255\n";
    const struct {
        const char *file;
        ByteVector bytes;
        Reader load;
        std::uint64_t decoded;  // what the reader counts for a 4 x 4 picture
    } cases[] = {
        {"small.bmp", KvTest::MakeBmp(picture), LoadBmp, 48},
        {"small.tga", KvTest::MakeTga(picture), LoadTga, 48},
        {"small32.tga", KvTest::MakeTga(picture, tga32), LoadTga, 64},
        {"small.pcx", KvTest::MakePcx(IndexedPicture::Pattern(4, 4, 3)), LoadPcx, 64},
        {"small.ppm", KvTest::MakePpm(ppmHeader, picture.Rgb()), LoadPpm, 48},
        {"small.png", KvTest::MakePng(picture, rgb), LoadPng, 64},  // a PNG may gain alpha
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + "/" + c.file;
        const std::string stem = path.substr(0, path.rfind('.'));
        KvTest::WriteFile(path, c.bytes);
        {
            ImageLimit limit(c.decoded);
            KvCImageLoader loader;
            KvTest::CoutCapture capture;
            EXPECT_TRUE(c.load(loader, stem)) << capture.Text();
        }
        ImageLimit limit(c.decoded - 1);
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        EXPECT_FALSE(c.load(loader, stem));
        EXPECT_EQ(capture.Text(), "Image size from " + path + " is too large: 4 x 4 pixels take " +
                                      std::to_string(c.decoded) +
                                      " bytes decoded, more than the limit of " +
                                      std::to_string(c.decoded - 1) + " bytes.\n");
        KvTest::ExpectEmpty(loader);
    }
    EXPECT_EQ(GetImageMemoryLimit(), KvImageDefaultMemoryLimit);
}
