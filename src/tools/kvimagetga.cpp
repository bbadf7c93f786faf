// TGA decoder: true-colour images (type 2, or 10 run-length encoded) of 16,
// 24 or 32 bits, rows as stored. A colour map is skipped by its real size,
// 16-bit pixels become RGB, and a run that would pass the last pixel stops
// there.
#include <algorithm>
#include <utility>

#include "kvimagedecode.h"
#include "kvimagemessages.h"

namespace Korvane::Image {

bool DecodeTga(ImageFile &file, const std::string &name, DecodedImage &image)
{
    unsigned char header[18];
    if (!file.Read(header, sizeof header)) {
        SayHeaderError(name);
        return false;
    }
    const unsigned idLength = header[0];
    const unsigned colourMapType = header[1];
    const unsigned imageType = header[2];
    const unsigned colourMapLength = header[5] | header[6] << 8;
    const unsigned colourMapBits = header[7];
    const std::int64_t w = header[12] | header[13] << 8;
    const std::int64_t h = header[14] | header[15] << 8;
    const unsigned bits = header[16];

    if (bits != 16 && bits != 24 && bits != 32)
        return false;
    // Only true-colour images hold 16, 24 or 32-bit RGB pixels.
    if (imageType != 2 && imageType != 10) {
        Say("Image type from ", name, " is not 2 or 10: ", imageType, ".");
        return false;
    }
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return false;
    }
    if (!DecodedSizeFits(name, w, h, bits == 32 ? 4 : 3))
        return false;
    const std::uint64_t colourMapBytes =
        colourMapType == 1 ? static_cast<std::uint64_t>(colourMapLength) * ((colourMapBits + 7) / 8)
                           : 0;
    if (!file.Skip(idLength + colourMapBytes)) {
        SayDataError(name);
        return false;
    }

    const unsigned fileBytes = bits / 8;
    const unsigned outBytes = bits == 32 ? 4 : 3;
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(w) * h;
    const bool runLength = imageType == 10;
    // The least a file can hold for this many pixels: one 128-pixel run per
    // header byte and pixel when run-length encoded.
    const std::uint64_t leastBytes =
        runLength ? (pixelCount + 127) / 128 * (1 + fileBytes) : pixelCount * fileBytes;
    if (file.Remaining() < leastBytes) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(pixelCount * outBytes);
    if (!pixels) {
        SayNoMemory(name);
        return false;
    }

    // One stored pixel (blue, green, red[, alpha], or 16-bit x1r5g5b5) to RGB(A).
    auto store = [&](const unsigned char *from, unsigned char *to) {
        if (bits == 16) {
            const unsigned p = from[0] | from[1] << 8;
            to[0] = static_cast<unsigned char>(((p >> 10) & 31) * 8);
            to[1] = static_cast<unsigned char>(((p >> 5) & 31) * 8);
            to[2] = static_cast<unsigned char>((p & 31) * 8);
        } else {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            if (bits == 32)
                to[3] = from[3];
        }
    };

    unsigned char *to = pixels.get();
    if (runLength) {
        unsigned char packet[128 * 4];
        std::uint64_t done = 0;
        while (done < pixelCount) {
            std::uint8_t head = 0;
            if (!file.ReadU8(head)) {
                SayDataError(name);
                return false;
            }
            // A packet that would pass the last pixel stops there.
            const std::uint64_t count = std::min<std::uint64_t>((head & 127) + 1, pixelCount - done);
            if (head & 128) {
                if (!file.Read(packet, fileBytes)) {
                    SayDataError(name);
                    return false;
                }
                for (std::uint64_t i = 0; i < count; ++i, to += outBytes)
                    store(packet, to);
            } else {
                if (!file.Read(packet, count * fileBytes)) {
                    SayDataError(name);
                    return false;
                }
                for (std::uint64_t i = 0; i < count; ++i, to += outBytes)
                    store(packet + i * fileBytes, to);
            }
            done += count;
        }
    } else {
        Bytes row = Allocate(w * fileBytes);
        if (!row) {
            SayNoMemory(name);
            return false;
        }
        for (std::int64_t y = 0; y < h; ++y) {
            if (!file.Read(row.get(), w * fileBytes)) {
                SayDataError(name);
                return false;
            }
            for (std::int64_t x = 0; x < w; ++x, to += outBytes)
                store(row.get() + x * fileBytes, to);
        }
    }

    image.pixels = std::move(pixels);
    image.width = static_cast<std::int32_t>(w);
    image.height = static_cast<std::int32_t>(h);
    image.channels = static_cast<std::int32_t>(outBytes);
    return true;
}

}  // namespace Korvane::Image
