// PNG through libpng: the picture is encoded once in memory, then written to
// a temporary file beside the target and renamed over it, so a full disk or a
// killed process never leaves half a picture behind. Reading goes through
// libpng's simplified API.
#include "pngwriter.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>

#include "tools/kvsavefile.h"

namespace Korvane {

namespace {

// Returns false every time, so callers can write return Fail(...); the message is stored only when
// the caller passed somewhere to put it.
bool Fail(std::string *error, const std::string &message)
{
    if (error)
        *error = message;
    return false;
}

}  // namespace

namespace {

// Shared by the write callback and the error handler: where encoded bytes go, and the reason when
// libpng fails.
struct PngSink {
    std::string *bytes;
    std::string message;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    // libpng hands over the file in pieces, in order; each piece is appended to the caller's
    // string.
    sink->bytes->append(reinterpret_cast<const char *>(data), length);
}

// The output is a string in memory, so there is nothing to flush.
void NoFlush(png_structp) {}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto *sink = static_cast<PngSink *>(png_get_error_ptr(png));
    sink->message = message ? message : "libpng failed";
    // Jumps back to the setjmp in EncodeRows, with the reason already stored in the sink.
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the encoding.
void OnPngWarning(png_structp, png_const_charp) {}

// The libpng part alone, with no C++ object of its own: a longjmp out of
// libpng skips no destructor here.
bool EncodeRows(PngSink &sink, png_bytepp rows, png_uint_32 width, png_uint_32 height,
                bool alpha, int level)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) {
        sink.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        sink.message = "out of memory";
        return false;
    }
    // Nonzero only after OnPngError jumps back. The structures are freed here, and sink.message
    // holds the reason.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, AppendBytes, NoFlush);
    // The level arrives already clamped to 0 to 9 by EncodePng.
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The row pointers point into the caller's picture. PNG_TRANSFORM_IDENTITY writes those rows
    // unchanged.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool EncodePng(const RgbImage &image, int level, std::string &bytes, std::string *error)
{
    // Rejects a buffer that does not match its size, so libpng never reads past it through the row
    // pointers.
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * image.channels)
        return Fail(error, "the picture is empty or inconsistent");
    bytes.clear();
    PngSink sink{&bytes, {}};
    // One pointer per row, row y at y times stride; a picture 100 pixels wide in RGB has a stride
    // of 300, so row 2 starts at byte 600.
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    const std::size_t stride = static_cast<std::size_t>(image.width) * image.channels;
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(image.rgb.data() + static_cast<std::size_t>(y) * stride);
    if (!EncodeRows(sink, rows.data(), static_cast<png_uint_32>(image.width),
                    static_cast<png_uint_32>(image.height), image.channels == 4,
                    std::clamp(level, 0, 9))) {
        // On failure, no partly encoded file is left in the caller's string.
        bytes.clear();
        return Fail(error, sink.message);
    }
    return true;
}

bool WritePng(const std::string &path, const RgbImage &image, std::string *error, int level)
{
    if (path.empty())
        return Fail(error, "no file name given");
    std::string bytes;
    std::string why;
    if (!EncodePng(image, level, bytes, &why)) {
        // EncodePng's own check reports a reason that starts with "the picture"; that is shown as
        // a write failure, and a libpng failure as an encoding failure.
        if (why.rfind("the picture", 0) == 0)
            return Fail(error, "cannot write " + path + ": " + why);
        return Fail(error, "cannot encode " + path + ": " + why);
    }
    // Only a fully encoded file reaches this point.
    return SaveFileReplacing(path, bytes, error);
}

bool ReadPng(const std::string &path, RgbImage &image, std::string *error, int channels)
{
    png_image png;
    // The simplified API needs a zeroed structure with its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": " + why);
    }
    constexpr png_uint_32 maxSide = 16384;
    // Checked before the buffer is allocated. At most 16384 x 16384 x 4 bytes, 1 GiB, can be asked
    // for.
    if (png.width == 0 || png.height == 0 || png.width > maxSide || png.height > maxSide) {
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": size out of range");
    }
    // Any channels value other than 4 reads as RGB.
    png.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    RgbImage result;
    result.channels = channels == 4 ? 4 : 3;
    result.width = static_cast<int>(png.width);
    result.height = static_cast<int>(png.height);
    // Zeroed, so that an alpha channel is composited onto black.
    result.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // A row stride of 0 means tightly packed rows, and a null background leaves alpha composited
    // onto the zeroed buffer.
    if (!png_image_finish_read(&png, nullptr, result.rgb.data(), 0, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": " + why);
    }
    // The caller's picture is replaced only on success; a failed read leaves it as it was.
    image = std::move(result);
    return true;
}

}  // namespace Korvane
