// PNG through libpng's simplified API: the picture is encoded in memory, then
// written to a temporary file beside the target and renamed over it, so a
// full disk or a killed process never leaves half a picture behind.
#include "pngwriter.h"

#include <png.h>

#include <climits>
#include <cstring>

#include "tools/kvsavefile.h"

namespace Korvane {

namespace {

bool Fail(std::string *error, const std::string &message)
{
    if (error)
        *error = message;
    return false;
}

}  // namespace

bool WritePng(const std::string &path, const RgbImage &image, std::string *error)
{
    if (path.empty())
        return Fail(error, "no file name given");
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * image.channels)
        return Fail(error, "cannot write " + path + ": the picture is empty or inconsistent");

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const png_int_32 stride = image.width * image.channels;

    // First ask for the size, then encode into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), stride, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot encode " + path + ": " + why);
    }
    std::vector<unsigned char> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), stride,
                                   nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot encode " + path + ": " + why);
    }
    bytes.resize(size);
    return SaveFileReplacing(
        path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), error);
}

bool ReadPng(const std::string &path, RgbImage &image, std::string *error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": " + why);
    }
    constexpr png_uint_32 maxSide = 16384;
    if (png.width == 0 || png.height == 0 || png.width > maxSide || png.height > maxSide) {
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": size out of range");
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage result;
    result.width = static_cast<int>(png.width);
    result.height = static_cast<int>(png.height);
    // Zeroed, so that an alpha channel is composited onto black.
    result.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, result.rgb.data(), 0, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": " + why);
    }
    image = std::move(result);
    return true;
}

}  // namespace Korvane
