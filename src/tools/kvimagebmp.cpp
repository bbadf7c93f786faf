// BMP decoder: 24-bit uncompressed (BI_RGB) bitmaps, bottom-up or top-down,
// to tightly packed RGB with the bottom row first, as OpenGL textures expect.
#include <utility>

#include "kvimagedecode.h"
#include "kvimagemessages.h"
#include "tools/kvmessages.h"

namespace Korvane::Image {

bool DecodeBmp(ImageFile &file, const std::string &name, DecodedImage &image)
{
    // A file too short for the data offset is also too short for the width,
    // which reports it.
    std::uint32_t dataOffset = 0;
    if (file.Seek(10))
        file.ReadU32(dataOffset);

    std::uint32_t rawWidth = 0, rawHeight = 0;
    if (!file.Seek(18) || !file.ReadU32(rawWidth)) {
        Say("Error reading width from ", name, ".");
        return false;
    }
    if (!file.ReadU32(rawHeight)) {
        Say("Error reading height from ", name, ".");
        return false;
    }
    std::uint16_t planes = 0, bits = 0;
    if (!file.ReadU16(planes)) {
        Say("Error reading planes from ", name, ".");
        return false;
    }
    if (planes != 1) {
        Say("Planes from ", name, " is not 1: ", planes, ".");
        return false;
    }
    if (!file.ReadU16(bits)) {
        Say("Error reading channels from ", name, ".");
        return false;
    }
    if (bits != 24) {
        Say("channels from ", name, " is not 24: ", bits);
        return false;
    }
    std::uint32_t compression = 0;
    if (!file.ReadU32(compression)) {
        Say("Error reading compression from ", name, ".");
        return false;
    }
    if (compression != 0) {
        Say("Compression from ", name, " is not 0 (BI_RGB): ", compression, ".");
        return false;
    }

    // A negative height marks a bitmap stored top row first.
    const std::int64_t w = static_cast<std::int32_t>(rawWidth);
    const std::int64_t signedHeight = static_cast<std::int32_t>(rawHeight);
    const bool topDown = signedHeight < 0;
    const std::int64_t h = topDown ? -signedHeight : signedHeight;
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, signedHeight);
        return false;
    }
    if (!DecodedSizeFits(name, w, h, 3))
        return false;
    if (dataOffset < 54 || dataOffset > file.Size()) {
        Say("Data offset from ", name, " is out of range: ", dataOffset, ".");
        return false;
    }
    // Rows are padded to 4 bytes; the last row's padding may be missing.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(w) * 3;
    const std::uint64_t stride = (rowBytes + 3) & ~static_cast<std::uint64_t>(3);
    if (file.Size() - dataOffset < stride * (h - 1) + rowBytes) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(rowBytes * h);
    if (!pixels) {
        // The one message of the loader that ends without a line end.
        Korvane::KvMessageStream() << "Error allocating memory for color-corrected image data" << std::flush;
        return false;
    }
    unsigned char padding[3];
    if (!file.Seek(dataOffset)) {
        SayDataError(name);
        return false;
    }
    for (std::int64_t row = 0; row < h; ++row) {
        unsigned char *to = pixels.get() + rowBytes * (topDown ? h - 1 - row : row);
        if (!file.Read(to, rowBytes) || (row + 1 < h && !file.Read(padding, stride - rowBytes))) {
            SayDataError(name);
            return false;
        }
        // The file stores blue, green, red.
        for (std::uint64_t i = 0; i < rowBytes; i += 3)
            std::swap(to[i], to[i + 2]);
    }

    image.pixels = std::move(pixels);
    image.width = static_cast<std::int32_t>(w);
    image.height = static_cast<std::int32_t>(h);
    image.channels = 3;
    return true;
}

}  // namespace Korvane::Image
