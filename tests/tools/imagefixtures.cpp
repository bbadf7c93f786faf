// Image fixtures: writers for the five formats, written straight from the
// formats' layouts so that the readers are checked against files they did
// not make themselves (PNG's image data in stored deflate blocks, so that no
// compressor is involved).
#include "imagefixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace KvTest {

namespace {

// Little-endian 16 bits, low byte first, as the BMP, TGA and PCX headers and zlib's stored-block
// lengths hold them; only the low 16 bits of value are kept.
void Put16(ByteVector &out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(ByteVector &out, std::uint32_t value)
{
    // Little-endian 32 bits: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A small linear congruential generator: the same bytes on every machine.
struct Lcg {
    std::uint32_t state;
    std::uint8_t Next()
    {
        // Only the top byte of the state is returned, because the low bits of such a generator
        // repeat with short periods.
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    }
};

// One pixel as the TGA file stores it.
ByteVector TgaPixel(const std::uint8_t *rgba, int bits)
{
    if (bits == 16) {
        // 16-bit TGA pixels keep the top 5 bits of red, green and blue, red highest: red 0xFF,
        // green 0x10, blue 0 gives 31 << 10 | 2 << 5 = 0x7C40, stored as 40 7C.
        const unsigned p = (rgba[0] >> 3) << 10 | (rgba[1] >> 3) << 5 | rgba[2] >> 3;
        return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8)};
    }
    // 24- and 32-bit TGA pixels are stored blue, green, red, with alpha last at 32 bits.
    ByteVector out = {rgba[2], rgba[1], rgba[0]};
    if (bits == 32)
        out.push_back(rgba[3]);
    return out;
}

}  // namespace

Picture Picture::Pattern(int width, int height, unsigned seed)
{
    Picture p;
    p.width = width;
    p.height = height;
    Lcg random{seed};
    // Every byte, alpha included, comes from the generator, so the same seed and size give the
    // same picture on every machine.
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (auto &byte : p.rgba)
        byte = random.Next();
    return p;
}

ByteVector Picture::Rgb(bool bottomUp) const
{
    ByteVector out;
    for (int r = 0; r < height; ++r) {
        // bottomUp emits the picture's last row first, as files that store rows from the bottom
        // do.
        const int row = bottomUp ? height - 1 - r : r;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t *p = &rgba[(static_cast<size_t>(row) * width + x) * 4];
            out.insert(out.end(), p, p + 3);
        }
    }
    return out;
}

ByteVector MakeBmp(const Picture &picture, const BmpOptions &options)
{
    const std::uint32_t rowBytes = picture.width * 3;
    // Each BMP row is padded to a multiple of four bytes: width 5 gives 15 bytes and a stride of
    // 16, so one padding byte per row.
    const std::uint32_t stride = (rowBytes + 3) & ~3u;
    // 54 is the 14-byte file header plus the 40-byte info header; extraHeader lengthens the info
    // header and moves the pixel offset with it.
    const std::uint32_t offset = 54 + options.extraHeader;
    ByteVector out = {'B', 'M'};
    Put32(out, offset + stride * picture.height);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40 + options.extraHeader);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    // A negative height marks a top-down BMP.
    Put32(out, static_cast<std::uint32_t>(options.topDown ? -picture.height : picture.height));
    Put16(out, options.planes);
    Put16(out, options.bits);
    Put32(out, options.compression);
    Put32(out, stride * picture.height);
    // Horizontal and vertical resolution in pixels per metre, about 72 dots per inch.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    out.resize(offset, 0xEE);  // header filler the reader must not take for pixels
    for (int r = 0; r < picture.height; ++r) {
        const int row = options.topDown ? r : picture.height - 1 - r;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t *p = &picture.rgba[(static_cast<size_t>(row) * picture.width + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
        // With dropLastPadding the final row lacks its padding, so the file ends stride - rowBytes
        // bytes short of the size the header gives.
        if (!(options.dropLastPadding && r == picture.height - 1))
            out.insert(out.end(), stride - rowBytes, 0xAB);
    }
    return out;
}

ByteVector MakeTga(const Picture &picture, const TgaOptions &options)
{
    ByteVector out;
    out.push_back(static_cast<std::uint8_t>(options.id.size()));
    // Colour map type 1 when entries are asked for; the map itself is filler written after the id.
    out.push_back(options.colourMapEntries > 0 ? 1 : 0);
    // A non-zero imageType overrides the choice; otherwise 10, run-length true colour, or 2,
    // uncompressed true colour.
    out.push_back(options.imageType ? options.imageType : (options.runLength ? 10 : 2));
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(options.colourMapEntries));
    out.push_back(static_cast<std::uint8_t>(options.colourMapEntries > 0 ? options.colourMapBits : 0));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(picture.width));
    Put16(out, static_cast<unsigned>(picture.height));
    out.push_back(static_cast<std::uint8_t>(options.bits));
    // The descriptor's low bits give the alpha bits per pixel, 8 at 32 bits and 0 otherwise; the
    // origin bits stay 0, meaning rows are stored from the bottom.
    out.push_back(options.bits == 32 ? 8 : 0);
    out.insert(out.end(), options.id.begin(), options.id.end());
    // Each colour map entry takes whole bytes: 15 or 16 bits round up to 2, 24 bits to 3.
    out.insert(out.end(),
               static_cast<size_t>(options.colourMapEntries) * ((options.colourMapBits + 7) / 8),
               0x5A);

    std::vector<ByteVector> pixels;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        pixels.push_back(TgaPixel(&picture.rgba[i], options.bits));
    if (!options.runLength) {
        for (const ByteVector &p : pixels)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // Greedy packets: runs of two or more equal pixels, raw packets between.
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        // Runs stop at 128 pixels, the most a packet's 7-bit count, stored as length minus one,
        // can hold.
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run >= 2) {
            // The high bit marks a run packet and the low bits are the length minus one, so a run
            // of 3 writes 0x82 followed by one pixel.
            out.push_back(static_cast<std::uint8_t>(128 + run - 1));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        size_t raw = 1;
        // A raw packet grows up to 128 pixels or until the next two pixels are equal, leaving them
        // to start a run: for A B C C it takes A B and stops before C C.
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
            ++raw;
        // A raw packet's header is its count minus one with the high bit clear.
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += raw;
    }
    return out;
}

ByteVector ExpectedTga(const Picture &picture, int bits)
{
    ByteVector out;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const std::uint8_t *p = &picture.rgba[i];
        // What a reader should return for each pixel: RGB, or RGBA at 32 bits, and at 16 bits each
        // channel with its low three bits cleared, since the 5-bit packing dropped them.
        if (bits == 16)
            out.insert(out.end(), {static_cast<std::uint8_t>(p[0] & 0xF8),
                                   static_cast<std::uint8_t>(p[1] & 0xF8),
                                   static_cast<std::uint8_t>(p[2] & 0xF8)});
        else
            out.insert(out.end(), p, p + (bits == 32 ? 4 : 3));
    }
    return out;
}

IndexedPicture IndexedPicture::Pattern(int width, int height, unsigned seed)
{
    IndexedPicture p;
    p.width = width;
    p.height = height;
    Lcg random{seed};
    // 768 bytes: 256 palette entries of three random bytes each.
    p.palette.resize(768);
    for (auto &byte : p.palette)
        byte = random.Next();
    // Stretches of equal indices so that the encoder makes runs, and indices
    // of 192 and above, which must be written as runs.
    p.indices.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < p.indices.size();) {
        const std::uint8_t value = random.Next();
        // Runs of 1 to 5 equal indices; the last run is cut off at the end of the picture.
        const size_t run = 1 + random.Next() % 5;
        for (size_t k = 0; k < run && i < p.indices.size(); ++k)
            p.indices[i++] = value;
    }
    return p;
}

ByteVector IndexedPicture::Rgba() const
{
    ByteVector out;
    for (std::uint8_t index : indices)
        out.insert(out.end(), {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], 255});
    return out;
}

ByteVector MakePcx(const IndexedPicture &picture, const PcxOptions &options)
{
    // Each stored line is the width plus extraLineBytes of padding, the length the header's
    // bytes-per-line field gives.
    const int lineBytes = picture.width + options.extraLineBytes;
    // Manufacturer byte 10, the version, encoding 1 for run length, then bits per pixel.
    ByteVector out = {10, options.version, 1, options.bitsPerPixel};
    Put16(out, options.xMin);
    Put16(out, options.yMin);
    // The window's maximum corner is inclusive, hence width - 1 and height - 1 past the minimum.
    Put16(out, options.xMin + picture.width - 1u);
    Put16(out, options.yMin + picture.height - 1u);
    Put16(out, 72);
    Put16(out, 72);
    out.resize(65, 0);  // the 16-colour map and the reserved byte
    out.push_back(options.planes);
    Put16(out, static_cast<unsigned>(lineBytes));
    // Palette info field, set to 1.
    Put16(out, 1);
    // Pads the header to its fixed 128 bytes.
    out.resize(128, 0);

    // Every scan line with its padding, then encoded line by line (or, for
    // runsAcrossLines, as one stream whose runs span line ends).
    ByteVector stored;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t *row = &picture.indices[static_cast<size_t>(y) * picture.width];
        stored.insert(stored.end(), row, row + picture.width);
        stored.insert(stored.end(), options.extraLineBytes, 0x77);
    }
    auto encode = [&out](const std::uint8_t *bytes, size_t count) {
        size_t i = 0;
        while (i < count) {
            size_t run = 1;
            // A PCX run count has six bits, so a run stops at 63 bytes.
            while (i + run < count && run < 63 && bytes[i + run] == bytes[i])
                ++run;
            // Bytes of 192 and above have both top bits set and would read as a count, so even a
            // single one is written as a run of 1: 200 becomes C1 C8.
            if (run > 1 || bytes[i] >= 192) {
                out.push_back(static_cast<std::uint8_t>(192 + run));
                out.push_back(bytes[i]);
            } else {
                out.push_back(bytes[i]);
            }
            i += run;
        }
    };
    if (options.runsAcrossLines) {
        encode(stored.data(), stored.size());
    } else {
        for (int y = 0; y < picture.height; ++y)
            encode(&stored[static_cast<size_t>(y) * lineBytes], static_cast<size_t>(lineBytes));
    }
    // The 256-colour palette follows the image data, marked by a byte of 12.
    if (options.withPalette) {
        out.push_back(12);
        out.insert(out.end(), picture.palette.begin(), picture.palette.end());
    }
    return out;
}

// The header is taken as given, so tests can build valid and broken PPM headers alike.
ByteVector MakePpm(const std::string &header, const ByteVector &pixels)
{
    ByteVector out(header.begin(), header.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

namespace {

void Put32Big(ByteVector &out, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t Crc32(const std::uint8_t *bytes, size_t count)
{
    // Bitwise reflected CRC-32, started and finished with all bits set.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// A zlib stream of stored (uncompressed) deflate blocks: the format's
// simplest valid form, written here so that no compressor is needed.
ByteVector ZlibStored(const ByteVector &raw)
{
    // The two-byte zlib header for deflate with a 32 KiB window; read as one big-endian number it
    // is a multiple of 31, as the format requires.
    ByteVector out = {0x78, 0x01};
    size_t at = 0;
    // A do-while, so empty data still gets one final, empty stored block.
    do {
        // A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465.
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        // The block's header byte: bit 0 marks the last block, and type 0, stored, leaves the
        // other bits zero; LEN and its one's complement follow, little-endian.
        out.push_back(at + n == raw.size() ? 1 : 0);  // last block flag, type 0
        Put16(out, static_cast<unsigned>(n));
        Put16(out, static_cast<unsigned>(~n & 0xFFFF));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed data, written big-endian, ends the stream.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32Big(out, b << 16 | a);
    return out;
}

// The picture's distinct colours in order of appearance, and each pixel's index.
struct PngPalette {
    std::vector<std::array<std::uint8_t, 4>> colours;
    ByteVector indices;
};

PngPalette PaletteOf(const Picture &picture)
{
    PngPalette palette;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const std::array<std::uint8_t, 4> colour = {picture.rgba[i], picture.rgba[i + 1],
                                                    picture.rgba[i + 2], picture.rgba[i + 3]};
        // Colours get indices in the order they first appear.
        auto found = std::find(palette.colours.begin(), palette.colours.end(), colour);
        if (found == palette.colours.end()) {
            palette.colours.push_back(colour);
            found = palette.colours.end() - 1;
        }
        // The index is cast to a byte, so past 256 colours it wraps; the check below fails the
        // test in that case.
        palette.indices.push_back(static_cast<std::uint8_t>(found - palette.colours.begin()));
    }
    EXPECT_LE(palette.colours.size(), 256u) << "too many colours for a palette";
    return palette;
}

}  // namespace

ByteVector PngChunk(const char *type, const ByteVector &data)
{
    ByteVector out;
    Put32Big(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length field.
    Put32Big(out, Crc32(out.data() + 4, out.size() - 4));
    return out;
}

ByteVector MakePng(const Picture &picture, const PngOptions &options)
{
    const PngPalette palette = PaletteOf(picture);
    // One pixel's samples, each one byte, or two (most significant first) at 16 bits.
    auto samples = [&](int x, int y, ByteVector &out) {
        const size_t pixel = static_cast<size_t>(y) * picture.width + x;
        const std::uint8_t *p = &picture.rgba[pixel * 4];
        ByteVector s;
        switch (options.kind) {
        // Grey kinds take the red channel as the grey level.
        case PngKind::Grey: s = {p[0]}; break;
        case PngKind::GreyAlpha: s = {p[0], p[3]}; break;
        case PngKind::Rgb: s = {p[0], p[1], p[2]}; break;
        case PngKind::Rgba: s = {p[0], p[1], p[2], p[3]}; break;
        case PngKind::Palette: s = {palette.indices[pixel]}; break;
        }
        for (std::uint8_t v : s) {
            out.push_back(v);
            // At 16 bits each byte is doubled, so 0xAB becomes 0xABAB, which scales back to the
            // same 8-bit value.
            if (options.bitDepth == 16)
                out.push_back(v);
        }
    };
    // Rows with filter type 0, whole or as the seven Adam7 passes.
    ByteVector raw;
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Adam7 passes as start column, start row, column step and row step; a plain image is one pass
    // over every pixel.
    const std::vector<Pass> passes =
        options.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                           : std::vector<Pass>{{0, 0, 1, 1}};
    for (const Pass &pass : passes) {
        // A pass starting right of a narrow picture gets no rows, not even filter bytes; a pass
        // starting below it gets none through the row loop.
        if (pass.x0 >= picture.width)
            continue;  // an empty pass has no rows at all
        for (int y = pass.y0; y < picture.height; y += pass.dy) {
            // Each row starts with its filter-type byte, 0 for no filter.
            raw.push_back(0);
            for (int x = pass.x0; x < picture.width; x += pass.dx)
                samples(x, y, raw);
        }
    }

    // PNG colour types for grey, grey with alpha, RGB, RGBA and palette, indexed by the kind's
    // value, so this table follows the PngKind order in that sequence.
    static const std::uint8_t colourTypes[] = {0, 4, 2, 6, 3};
    ByteVector header;
    Put32Big(header, static_cast<std::uint32_t>(picture.width));
    Put32Big(header, static_cast<std::uint32_t>(picture.height));
    // Compression method 0 and filter method 0, then interlace method 1 for Adam7 or 0 for none.
    header.insert(header.end(), {static_cast<std::uint8_t>(options.bitDepth),
                                 colourTypes[static_cast<int>(options.kind)], 0, 0,
                                 static_cast<std::uint8_t>(options.interlaced ? 1 : 0)});
    ByteVector out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto append = [&out](const ByteVector &chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
    append(PngChunk("IHDR", header));
    if (options.kind == PngKind::Palette) {
        ByteVector rgb, alpha;
        for (const auto &c : palette.colours) {
            rgb.insert(rgb.end(), {c[0], c[1], c[2]});
            alpha.push_back(c[3]);
        }
        append(PngChunk("PLTE", rgb));
        // tRNS for a palette holds one alpha value per entry, in palette order.
        if (options.transparency)
            append(PngChunk("tRNS", alpha));
    } else if (options.kind == PngKind::Rgb && options.transparency) {
        // Rgb transparency keys the first pixel's colour, each sample two bytes; at 8 bits the
        // high byte is 0.
        ByteVector key;
        for (int i = 0; i < 3; ++i)
            key.insert(key.end(), {static_cast<std::uint8_t>(options.bitDepth == 16 ? picture.rgba[i] : 0),
                                   picture.rgba[i]});
        append(PngChunk("tRNS", key));
    }
    const ByteVector stream = ZlibStored(raw);
    // The zlib stream is split evenly over at least one IDAT chunk: 10 bytes in 3 parts split at 3
    // and 6.
    const int parts = std::max(1, options.idatChunks);
    for (int i = 0; i < parts; ++i) {
        const size_t from = stream.size() * i / parts, to = stream.size() * (i + 1) / parts;
        append(PngChunk("IDAT", ByteVector(stream.begin() + from, stream.begin() + to)));
    }
    append(PngChunk("IEND", {}));
    return out;
}

ByteVector ExpectedPng(const Picture &picture, const PngOptions &options)
{
    // The expected output has alpha for kinds that store it, and for Palette or Rgb when a tRNS
    // chunk was written.
    const bool alpha = options.kind == PngKind::GreyAlpha || options.kind == PngKind::Rgba ||
                       (options.transparency &&
                        (options.kind == PngKind::Palette || options.kind == PngKind::Rgb));
    ByteVector out;
    // Rows come out with the bottom row first.
    for (int r = picture.height - 1; r >= 0; --r) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t *p = &picture.rgba[(static_cast<size_t>(r) * picture.width + x) * 4];
            const bool grey = options.kind == PngKind::Grey || options.kind == PngKind::GreyAlpha;
            // Grey kinds repeat the grey (red) sample in all three channels.
            out.insert(out.end(), {p[0], grey ? p[0] : p[1], grey ? p[0] : p[2]});
            if (!alpha)
                continue;
            if (options.kind == PngKind::Rgb)  // the first pixel's colour is transparent
                out.push_back(std::equal(p, p + 3, picture.rgba.data()) ? 0 : 255);
            else
                out.push_back(p[3]);
        }
    }
    return out;
}

void WriteFile(const std::string &path, const ByteVector &bytes)
{
    const std::filesystem::path p(path);
    // A bare file name has no parent folder to make.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream file(p, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // ASSERT in a void function returns only from it, so callers keep running after a failed
    // write.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

}  // namespace KvTest
