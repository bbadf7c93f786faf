// Small image files made by the tests: one picture written as BMP, TGA, PCX,
// PPM or PNG with the layout options the readers must cope with, and the bytes
// each reader is expected to leave in the loader's `data`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KvTest {

using ByteVector = std::vector<std::uint8_t>;

// An RGBA picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    ByteVector rgba;

    // A reproducible picture in which neighbouring pixels differ.
    static Picture Pattern(int width, int height, unsigned seed);
    // The RGB bytes, rows top first or bottom first.
    ByteVector Rgb(bool bottomUp = false) const;
    ByteVector Rgba() const { return rgba; }
};

struct BmpOptions {
    bool topDown = false;          // negative height, top row stored first
    std::uint32_t extraHeader = 0; // bytes between the 54-byte header and the pixels
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    bool dropLastPadding = false;  // the last row without its padding bytes
};
// A 24-bit bitmap of the picture (rows padded to 4 bytes, blue green red).
ByteVector MakeBmp(const Picture &picture, const BmpOptions &options = {});

struct TgaOptions {
    int bits = 24;                 // 16, 24 or 32
    bool runLength = false;        // image type 10 instead of 2
    std::uint8_t imageType = 0;    // overrides the type when not 0
    std::string id;                // identification field
    int colourMapEntries = 0;      // a colour map of this many entries
    int colourMapBits = 24;
};
// A TGA of the picture, rows in picture order (the reader keeps file order).
ByteVector MakeTga(const Picture &picture, const TgaOptions &options = {});
// What LoadTGA leaves in `data` for that file: RGB (16 bits: 5 bits a
// channel, times 8) or RGBA for 32 bits.
ByteVector ExpectedTga(const Picture &picture, int bits);

// A 256-colour picture: one palette index per pixel, top row first.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    ByteVector indices;
    ByteVector palette;  // 768 bytes

    static IndexedPicture Pattern(int width, int height, unsigned seed);
    // Each pixel's palette colour with alpha 255, top row first.
    ByteVector Rgba() const;
};

struct PcxOptions {
    std::uint8_t version = 5;
    std::uint8_t bitsPerPixel = 8;
    std::uint8_t planes = 1;
    std::uint16_t xMin = 0;
    std::uint16_t yMin = 0;
    int extraLineBytes = 0;        // scan lines padded by this many bytes
    bool runsAcrossLines = false;  // encode the whole image as one stream
    bool withPalette = true;       // the 12 marker and the 768-byte palette
};
// A run-length encoded PCX of the picture.
ByteVector MakePcx(const IndexedPicture &picture, const PcxOptions &options = {});

// A binary PPM: `header` (for example "P6\n4 4\n255\n") followed by `pixels`.
ByteVector MakePpm(const std::string &header, const ByteVector &pixels);

// The colour types of PNG that the fixtures write.
enum class PngKind { Grey, GreyAlpha, Rgb, Rgba, Palette };

struct PngOptions {
    PngKind kind = PngKind::Rgba;
    int bitDepth = 8;              // 8, or 16 (not for palettes)
    bool interlaced = false;       // Adam7
    bool transparency = false;     // tRNS: palette alphas, or for Rgb one transparent colour
    int idatChunks = 1;            // the compressed stream split over this many IDAT chunks
};
// A PNG of the picture: grey kinds take the red channel as grey; a palette
// holds the picture's distinct colours (at most 256). 16-bit samples are the
// 8-bit ones times 257. With `transparency`, an Rgb picture's first pixel
// colour is the transparent one.
ByteVector MakePng(const Picture &picture, const PngOptions &options = {});
// What LoadPNG leaves in `data` for that file: RGB, or RGBA for the kinds
// with alpha (tRNS included), bottom row first.
ByteVector ExpectedPng(const Picture &picture, const PngOptions &options = {});
// A PNG chunk: length, type, data and CRC; for building damaged files.
ByteVector PngChunk(const char *type, const ByteVector &data);

// Writes bytes to a file, making its folder; fails the test when it cannot.
void WriteFile(const std::string &path, const ByteVector &bytes);

}  // namespace KvTest
