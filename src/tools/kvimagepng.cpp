// PNG decoder through libpng: every colour type and bit depth to 8-bit RGB
// or RGBA (grey widened to RGB, palettes expanded, tRNS turned into alpha,
// 16-bit samples scaled to 8 bits with rounding, Adam7 interlacing undone),
// rows bottom first like the BMP reader gives them, so that a PNG and a BMP
// of the same picture upload the same texture.
//
// The whole file is read through the bounded reader first and libpng decodes
// from that buffer; its read callback refuses to pass the end. libpng reports
// errors by longjmp: the functions that call into libpng below hold no object
// with a destructor, and everything that owns memory lives in their caller,
// so a damaged file unwinds nothing it should not and leaks nothing.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>

#include "kvimagedecode.h"
#include "kvimagemessages.h"

namespace Korvane::Image {

namespace {

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate never packs more than 1032 bytes into one: a 258-byte match
// costs at least two bits. A file smaller than its pixels divided by that
// cannot hold them, whatever it claims.
constexpr std::uint64_t MostDeflateRatio = 1032;

std::uint32_t BigEndian32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// What the callbacks share with the decoder; plain data, since libpng's
// longjmp passes over the frames that hold it.
struct PngSource {
    const unsigned char *bytes;
    size_t size;
    size_t at;
    char reason[96];
};

void ReadFromBuffer(png_structp png, png_bytep to, size_t count)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "the file ends before the image does");
    std::memcpy(to, source->bytes + source->at, count);
    source->at += count;
}

// Keeps libpng's reason, printable and short, and leaves through longjmp.
void OnError(png_structp png, png_const_charp message)
{
    auto *source = static_cast<PngSource *>(png_get_error_ptr(png));
    size_t n = 0;
    for (; message && message[n] && n + 1 < sizeof source->reason; ++n) {
        const unsigned char c = static_cast<unsigned char>(message[n]);
        source->reason[n] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    source->reason[n] = '\0';
    png_longjmp(png, 1);
}

// Warnings (an odd colour profile, a damaged ancillary chunk that libpng
// skips) do not stop the picture.
void OnWarning(png_structp, png_const_charp) {}

// Reads the header and sets the transforms; false on a libpng error.
bool ReadHeader(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Decodes every row into `rows` and checks the file through its end.
bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// libpng's read and info structures, released on every way out.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

bool DecodePng(ImageFile &file, const std::string &name, DecodedImage &image)
{
    const std::uint64_t size = file.Size();
    unsigned char head[26];
    if (size < sizeof Signature || !file.Read(head, sizeof Signature) ||
        std::memcmp(head, Signature, sizeof Signature) != 0) {
        Say(name, ": Not a PNG file");
        return false;
    }
    // The first chunk must be the header: length, "IHDR", width, height,
    // bit depth, colour type.
    if (!file.Read(head + 8, 18) || std::memcmp(head + 12, "IHDR", 4) != 0) {
        SayHeaderError(name);
        return false;
    }
    const std::int64_t w = BigEndian32(head + 16);
    const std::int64_t h = BigEndian32(head + 20);
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return false;
    }
    // Any PNG may come out with alpha (a tRNS chunk can follow the header).
    if (!DecodedSizeFits(name, w, h, 4))
        return false;
    const unsigned bitDepth = head[24] ? head[24] : 1;
    const unsigned colourType = head[25];
    const unsigned samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::uint64_t rowBits = static_cast<std::uint64_t>(w) * samples * bitDepth;
    const std::uint64_t storedBytes = ((rowBits + 7) / 8 + 1) * h;
    if (size < storedBytes / MostDeflateRatio) {
        SayDataError(name);
        return false;
    }

    Bytes bytes = Allocate(size);
    if (!bytes) {
        SayNoMemory(name);
        return false;
    }
    std::memcpy(bytes.get(), head, 26);
    if (!file.Read(bytes.get() + 26, size - 26)) {
        SayDataError(name);
        return false;
    }

    PngSource source{bytes.get(), static_cast<size_t>(size), 0, {}};
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    if (reader.png)
        reader.info = png_create_info_struct(reader.png);
    if (!reader.png || !reader.info) {
        SayNoMemory(name);
        return false;
    }
    png_set_read_fn(reader.png, &source, ReadFromBuffer);
    png_set_user_limits(reader.png, KvImageMaxSide, KvImageMaxSide);
    if (!ReadHeader(reader.png, reader.info)) {
        Say("Error reading image data from ", name, ": ", source.reason, ".");
        return false;
    }

    const std::int32_t channels = png_get_channels(reader.png, reader.info);
    const std::uint64_t rowBytes = png_get_rowbytes(reader.png, reader.info);
    if (png_get_bit_depth(reader.png, reader.info) != 8 || (channels != 3 && channels != 4) ||
        rowBytes != static_cast<std::uint64_t>(w) * channels) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(rowBytes * h);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[h]);
    if (!pixels || !rows) {
        SayNoMemory(name);
        return false;
    }
    // The file stores the top row first; the loader gives the bottom row first.
    for (std::int64_t y = 0; y < h; ++y)
        rows[y] = pixels.get() + rowBytes * (h - 1 - y);
    if (!ReadRows(reader.png, rows.get())) {
        Say("Error reading image data from ", name, ": ", source.reason, ".");
        return false;
    }

    image.pixels = std::move(pixels);
    image.width = static_cast<std::int32_t>(w);
    image.height = static_cast<std::int32_t>(h);
    image.channels = channels;
    return true;
}

}  // namespace Korvane::Image
