// KvCImageLoader: reads one BMP, TGA, PCX, PPM or PNG image into one pixel buffer
// for the texture object. Image files come from outside, so every reader
// bounds each read by the real file size, refuses images above
// KvImageMaxSide pixels a side, builds the image aside and only publishes it
// when the whole file has been read: a refused or damaged file leaves the
// loader empty (`data` and `palette` null, sizes 0), never half an image.
// Only regular files are images: a folder, a FIFO or a device named like one
// counts as no file (the probe passes over it, a reader fails as for a
// missing file), and opening one never waits.
//
// What each reader accepts and leaves in `data`:
// - BMP: 24-bit uncompressed (BI_RGB) bitmaps. Pixels are read from the
//   header's data offset, the 4-byte row padding is dropped, and rows come
//   out bottom row first as tightly packed RGB (as OpenGL textures expect);
//   a top-down bitmap (negative height) is reordered so it gives the same
//   bytes as the bottom-up one, and `height` is always positive.
// - TGA: true-colour images (type 2, or 10 run-length encoded) of 16, 24 or
//   32 bits, rows as stored; a colour map is skipped by its real size, 16-bit
//   pixels become RGB, and a run that would pass the last pixel stops there.
// - PCX: version 5, one plane of 8 bits with a 256-colour palette; scan lines
//   are read with their stored length (padding dropped); the RGBA result is
//   shrunk to powers of two with GLU's box filter, computed here so that no
//   OpenGL context or pixel-store state is needed.
// - PPM: binary "P6". A maximum value other than 255 is scaled to 0..255
//   (rounded); above 255 each sample is two bytes, most significant first,
//   as netpbm defines. The numbers may also follow "P6" on its first line.
// - PNG (through libpng): every colour type and bit depth. Grey becomes RGB,
//   grey with alpha RGBA, palettes their colours, a tRNS chunk an alpha
//   channel; 16-bit samples are scaled to 8 bits (rounded); interlaced files
//   are accepted. Rows come out bottom row first like the BMP reader's, so a
//   PNG and a BMP of the same picture give the same bytes. `channels` is 3
//   or 4 and `format` GL_RGB or GL_RGBA accordingly.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>

// The kinds of image file; 3, 4 and 5 are reserved and have no reader.
// PNG came later and takes the first value after the others.
enum TextureType : std::int32_t {
    TEXTURE_BMP = 0,
    TEXTURE_TGA = 1,
    TEXTURE_PCX = 2,
    TEXTURE_PPM = 6,
    TEXTURE_UNKNOWN = 7,
    TEXTURE_PNG = 8,
};

// Largest width or height any reader accepts; larger headers are refused.
inline constexpr std::int32_t KvImageMaxSide = 16384;

// The most memory one decoded picture may take when no other limit is set:
// an 8192 x 8192 picture with alpha, far above any particle texture. A small
// file can declare a huge picture (a PNG of one-bit palette pixels packs
// 24 pixels of RGB into a byte before deflate even starts), so every reader
// compares what the header declares with the limit before it allocates
// anything, and refuses the file with a message that names it and its size.
// The size counted is width x height x the bytes a pixel takes once decoded
// (3 for RGB, 4 for RGBA; PNG and PCX count 4, since they may give alpha).
inline constexpr std::uint64_t KvImageDefaultMemoryLimit = 256ull << 20;

// The limit the readers apply, process-wide; KvImageDefaultMemoryLimit until
// a tool sets another (pyrelab-render --max-memory lowers it).
std::uint64_t GetImageMemoryLimit();
void SetImageMemoryLimit(std::uint64_t bytes);

// The PCX header as LoadPCXFile reports it; `palette` (768 bytes, red, green,
// blue per entry) is handed over to the caller with the index buffer.
struct PCXHEADER {
    std::uint8_t manufacturer = 0;
    std::uint8_t version = 0;
    std::uint8_t encoding = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint16_t xMin = 0;
    std::uint16_t yMin = 0;
    std::uint16_t xMax = 0;
    std::uint16_t yMax = 0;
    std::uint8_t planes = 0;
    std::uint16_t bytesPerLine = 0;
    std::unique_ptr<unsigned char[]> palette;
};

class KvCImageLoader {
public:
    KvCImageLoader();
    // An empty loader, then LoadImage(FileName); its answer is dropped.
    explicit KvCImageLoader(std::string FileName);
    ~KvCImageLoader();

    // The loader owns its buffers; textures share a loader through a pointer.
    KvCImageLoader(const KvCImageLoader &) = delete;
    KvCImageLoader &operator=(const KvCImageLoader &) = delete;

    // The kind of the named image: by its extension, or for a name without
    // one (or one starting with ".") by probing .bmp, .pcx, .tga, .ppm, .png.
    TextureType FindTextureType(std::string FileName);
    // Finds the kind, stores it in `type` and runs that kind's reader.
    bool LoadImage(std::string FileName);
    // Reads strFileName + ".bmp".
    bool LoadBMP(std::string strFileName);
    // Reads the bitmap file of exactly this name.
    bool LoadBMP(const char *strFileName);
    // Reads strFileName + ".tga".
    bool LoadTGA(std::string strFileName);
    // Reads strFileName + ".pcx" through LoadPCXFile, then expands and scales it.
    bool LoadPCX(std::string strFileName);
    // Reads filename + ".pcx" into one palette index per pixel (width x height,
    // top row first) and hands the palette over in the header; null when the
    // file is not a PCX this loader reads.
    std::unique_ptr<unsigned char[]> LoadPCXFile(std::string filename, PCXHEADER *pcxHeader);
    // Reads strFileName + ".ppm".
    bool LoadPPM(std::string strFileName);
    // Reads strFileName + ".png".
    bool LoadPNG(std::string strFileName);

    TextureType type;
    std::int32_t channels;
    std::int32_t width;
    std::int32_t height;
    std::int32_t scaledWidth;
    std::int32_t scaledHeight;
    GLenum format;
    std::unique_ptr<unsigned char[]> data;
    std::unique_ptr<unsigned char[]> palette;

private:
    // Drops the image and its sizes before a reader starts (not `type`).
    void Clear();
};
