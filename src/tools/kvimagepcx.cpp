// PCX decoder: version 5, one plane of 8 bits with a 256-colour palette at
// the end of the file; scan lines are read with their stored length and their
// padding dropped.
#include <algorithm>
#include <cstring>
#include <utility>

#include "kvimagedecode.h"
#include "kvimagemessages.h"

namespace Korvane::Image {

// Returns null, with no message, when the first two bytes are not 10 and 5.
Bytes DecodePcxIndices(ImageFile &file, const std::string &name, PCXHEADER &out)
{
    unsigned char raw[128];
    if (!file.Read(raw, 2) || raw[0] != 10 || raw[1] != 5)
        return nullptr;
    if (!file.Read(raw + 2, sizeof raw - 2)) {
        SayHeaderError(name);
        return nullptr;
    }
    auto u16 = [&](int at) { return static_cast<std::uint16_t>(raw[at] | raw[at + 1] << 8); };
    PCXHEADER header;
    header.manufacturer = raw[0];
    header.version = raw[1];
    header.encoding = raw[2];
    header.bitsPerPixel = raw[3];
    header.xMin = u16(4);
    header.yMin = u16(6);
    header.xMax = u16(8);
    header.yMax = u16(10);
    header.planes = raw[65];
    header.bytesPerLine = u16(66);

    if (header.bitsPerPixel != 8) {
        Say("Bits per pixel from ", name, " is not 8: ", unsigned(header.bitsPerPixel), ".");
        return nullptr;
    }
    if (header.planes != 1) {
        Say("Planes from ", name, " is not 1: ", unsigned(header.planes), ".");
        return nullptr;
    }
    // Tested before subtracting, so the sides formed below are at least 1.
    if (header.xMax < header.xMin || header.yMax < header.yMin) {
        Say("Window from ", name, " is inverted: ", header.xMin, ", ", header.yMin, " to ",
            header.xMax, ", ", header.yMax, ".");
        return nullptr;
    }
    const std::int64_t w = header.xMax - header.xMin + 1;
    const std::int64_t h = header.yMax - header.yMin + 1;
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return nullptr;
    }
    // Counted as the RGBA picture the indices become.
    if (!DecodedSizeFits(name, w, h, 4))
        return nullptr;
    // The first w bytes of each decoded line are copied out as pixels, so the line buffer must
    // hold at least w bytes.
    if (header.bytesPerLine < w) {
        Say("Bytes per line from ", name, " is below the width: ", header.bytesPerLine, ".");
        return nullptr;
    }

    // The palette closes the file: a marker byte 12 and 768 bytes.
    constexpr std::uint64_t paletteBytes = 769;
    // Too short to hold the header and the palette: refused with no message.
    if (file.Size() < sizeof raw + paletteBytes)
        return nullptr;
    // Pixel data lies between byte 128 and dataEnd; the reads below stop at dataEnd, so the
    // palette is never decoded as pixels.
    const std::uint64_t dataEnd = file.Size() - paletteBytes;
    std::uint8_t marker = 0;
    if (!file.Seek(dataEnd) || !file.ReadU8(marker) || marker != 12)
        return nullptr;
    Bytes colours = Allocate(768);
    if (!colours || !file.Read(colours.get(), 768)) {
        SayDataError(name);
        return nullptr;
    }

    // Each scan line holds bytesPerLine bytes, of which the first w are
    // pixels; a run gives at most 63 bytes for two of the file.
    const std::uint64_t lineBytes = header.bytesPerLine;
    const std::uint64_t storedBytes = lineBytes * h;
    // A cheap lower bound before the big buffers: 200 lines of 320 bytes need at least (128000 +
    // 62) / 63 = 2032 bytes of data.
    if (dataEnd - sizeof raw < (2 * storedBytes + 62) / 63) {
        SayDataError(name);
        return nullptr;
    }
    Bytes indices = Allocate(static_cast<std::uint64_t>(w) * h);
    Bytes line = Allocate(lineBytes);
    if (!indices || !line) {
        SayNoMemory(name);
        return nullptr;
    }
    if (!file.Seek(sizeof raw)) {
        SayDataError(name);
        return nullptr;
    }
    // Runs may cross scan lines; one that passes the last line stops there.
    unsigned runLeft = 0;
    std::uint8_t runValue = 0;
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint64_t filled = 0;
        while (filled < lineBytes) {
            if (runLeft > 0) {
                // Example: a run of 40 with 10 bytes left in the line fills those 10 and keeps 30
                // for the next line.
                const std::uint64_t n = std::min<std::uint64_t>(runLeft, lineBytes - filled);
                std::memset(line.get() + filled, runValue, n);
                filled += n;
                runLeft -= static_cast<unsigned>(n);
                continue;
            }
            std::uint8_t c = 0;
            if (file.Position() >= dataEnd || !file.ReadU8(c)) {
                SayDataError(name);
                return nullptr;
            }
            // A byte below 192 is one pixel; 192 or more gives a count of c - 192 (0 to 63) for
            // the value that follows, so 192 itself is an empty run that only consumes its value
            // byte.
            if (c < 192) {
                line[filled++] = c;
                continue;
            }
            if (file.Position() >= dataEnd || !file.ReadU8(runValue)) {
                SayDataError(name);
                return nullptr;
            }
            runLeft = c - 192u;
        }
        // Rows go out top row first, w bytes each.
        std::memcpy(indices.get() + static_cast<std::uint64_t>(w) * y, line.get(), w);
    }

    // out is written only here, so a refused file leaves the caller's header as it was.
    header.palette = std::move(colours);
    out = std::move(header);
    return indices;
}

Bytes ExpandPcxPalette(const unsigned char *indices, const unsigned char *palette,
                       std::uint64_t pixelCount)
{
    // pixelCount must match the indices' length; a count of 0 still allocates one byte.
    Bytes expanded = Allocate(pixelCount * 4);
    if (!expanded)
        return nullptr;
    for (std::uint64_t i = 0; i < pixelCount; ++i) {
        // Each index picks the three bytes at 3 x index, so the palette must hold 768 bytes: index
        // 255 reads bytes 765 to 767.
        const unsigned char *rgb = palette + 3 * indices[i];
        unsigned char *to = expanded.get() + 4 * i;
        to[0] = rgb[0];
        to[1] = rgb[1];
        to[2] = rgb[2];
        to[3] = 255;
    }
    return expanded;
}

}  // namespace Korvane::Image
