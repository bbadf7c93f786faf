// The image loader's decoders, one per format, and what they share. A
// decoder reads an opened file through the bounded reader and builds the
// image aside; KvCImageLoader moves it into its members only when the
// decoder answers true. A decoder that refuses the file has written its
// message and leaves nothing to publish.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "kvimagefile.h"
#include "tools/kvcimageloader.h"

namespace Korvane::Image {

using Bytes = std::unique_ptr<unsigned char[]>;

// A pixel buffer of `count` bytes, or null when memory runs out.
inline Bytes Allocate(std::uint64_t count)
{
    return Bytes(new (std::nothrow) unsigned char[count ? count : 1]);
}

inline bool SideInRange(std::int64_t side)
{
    return side >= 1 && side <= KvImageMaxSide;
}

// Whether a picture of the declared sides (each in range), decoded at
// `bytesPerPixel`, fits the image memory limit; when not, says so naming the
// file and its declared size.
bool DecodedSizeFits(const std::string &name, std::int64_t width, std::int64_t height,
                     unsigned bytesPerPixel);

// One decoded image: `channels` bytes a pixel, rows packed tightly.
struct DecodedImage {
    Bytes pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 0;
};

// 24-bit BMP to RGB, bottom row first.
bool DecodeBmp(ImageFile &file, const std::string &name, DecodedImage &image);
// 16, 24 or 32-bit true-colour TGA, plain or run-length, to RGB or RGBA.
bool DecodeTga(ImageFile &file, const std::string &name, DecodedImage &image);
// 8-bit one-plane PCX to one palette index per pixel, top row first; fills
// `header` (palette included) only on success, null when refused.
Bytes DecodePcxIndices(ImageFile &file, const std::string &name, PCXHEADER &header);
// Palette indices to RGBA (alpha 255); null when memory runs out.
Bytes ExpandPcxPalette(const unsigned char *indices, const unsigned char *palette,
                       std::uint64_t pixelCount);
// Binary "P6" PPM to RGB, rows as stored.
bool DecodePpm(ImageFile &file, const std::string &name, DecodedImage &image);
// Any PNG to RGB or RGBA, bottom row first.
bool DecodePng(ImageFile &file, const std::string &name, DecodedImage &image);

}  // namespace Korvane::Image
