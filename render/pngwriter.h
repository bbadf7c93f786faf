// PNG files for the renderer: pictures written through libpng, and read back
// by the tests that compare them with golden images.
#pragma once

#include <string>
#include <vector>

namespace Korvane {

// An 8-bit RGB picture, top row first, rows tightly packed; with an alpha
// channel (straight, not premultiplied) after each pixel's RGB when
// `channels` is 4.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    int channels = 3;
};

// zlib's levels: the default weighs size against time; a sprite sheet, many
// times the pixels of a frame, is written at the fastest level.
inline constexpr int PngLevelDefault = 6;
inline constexpr int PngLevelFast = 1;

// Encodes the picture as an 8-bit RGB or RGBA PNG in memory, compressing it
// once at `level` (0 to 9). Returns false with the reason in *error.
bool EncodePng(const RgbImage &image, int level, std::string &bytes, std::string *error = nullptr);

// Writes the picture as an 8-bit RGB or RGBA PNG. The file is written beside the
// target under a temporary name and replaces it only once complete, so a
// failed write leaves an existing file as it was; an existing file keeps its
// permission bits. Returns false with the reason in *error.
bool WritePng(const std::string &path, const RgbImage &image, std::string *error = nullptr,
              int level = PngLevelDefault);

// Reads a PNG of at most 16384 pixels a side as 8-bit RGB, an alpha channel
// composited onto black; with `channels` 4, as straight RGBA (a picture
// without alpha reads as opaque). Returns false with the reason in *error.
bool ReadPng(const std::string &path, RgbImage &image, std::string *error = nullptr,
             int channels = 3);

}  // namespace Korvane
