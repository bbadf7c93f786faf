// PPM decoder: binary "P6". A maximum value other than 255 is scaled to
// 0..255 (rounded); above 255 each sample is two bytes, most significant
// first, as netpbm defines. The numbers may also follow "P6" on its line.
#include <algorithm>
#include <cstring>
#include <utility>

#include "kvimagedecode.h"
#include "kvimagemessages.h"

namespace Korvane::Image {

namespace {

// The white space of "%d" and of netpbm headers.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsBlank(const std::string &text)
{
    for (char c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

// Reads up to `count` integers from `text` as "%d %d %d" would (whitespace,
// an optional sign, digits), without its undefined overflow: a value too
// large for any image saturates. Answers how many were read.
int ScanIntegers(const std::string &text, std::int64_t *values, int count)
{
    size_t at = 0;
    int read = 0;
    while (read < count) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            break;
        std::int64_t value = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            value = value < 1000000000000LL ? value * 10 + (text[at] - '0') : value;
        values[read++] = negative ? -value : value;
    }
    return read;
}

}  // namespace

bool DecodePpm(ImageFile &file, const std::string &name, DecodedImage &image)
{
    std::string line;
    if (!file.ReadLine(line, 69) || line.compare(0, 2, "P6") != 0) {
        Say(name, ": Not a raw PPM file");
        return false;
    }
    // Width, height and maximum value, on the magic's line or on the next
    // ones, together or apart; lines starting with "#" are comments.
    std::int64_t numbers[3] = {0, 0, 0};
    int count = 0;
    if (line.size() > 2 && IsSpace(line[2]))
        count = ScanIntegers(line.substr(2), numbers, 3);
    while (count < 3) {
        const bool more = file.ReadLine(line, 256);
        const size_t first = line.find_first_not_of(" \t\n\v\f\r");
        if (more && first != std::string::npos && line[first] == '#')
            continue;
        const int got = more ? ScanIntegers(line, numbers + count, 3 - count) : 0;
        if (!more || (got == 0 && !IsBlank(line))) {
            SayHeaderError(name);
            return false;
        }
        count += got;
    }
    const std::int64_t w = numbers[0], h = numbers[1], maxValue = numbers[2];
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return false;
    }
    if (!DecodedSizeFits(name, w, h, 3))
        return false;
    if (maxValue < 1 || maxValue > 65535) {
        Say("Maximum value from ", name, " is out of range: ", maxValue, ".");
        return false;
    }

    // Pixels follow the line that completed the header.
    const unsigned sampleBytes = maxValue > 255 ? 2 : 1;
    const std::uint64_t rowSamples = static_cast<std::uint64_t>(w) * 3;
    if (file.Remaining() < rowSamples * h * sampleBytes) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(rowSamples * h);
    Bytes row = Allocate(rowSamples * sampleBytes);
    if (!pixels || !row) {
        SayNoMemory(name);
        return false;
    }
    for (std::int64_t y = 0; y < h; ++y) {
        unsigned char *to = pixels.get() + rowSamples * y;
        if (!file.Read(row.get(), rowSamples * sampleBytes)) {
            SayDataError(name);
            return false;
        }
        if (maxValue == 255) {
            std::memcpy(to, row.get(), rowSamples);
            continue;
        }
        // netpbm forbids samples above the maximum; they count as the maximum.
        for (std::uint64_t i = 0; i < rowSamples; ++i) {
            std::uint64_t v = sampleBytes == 2 ? (row[2 * i] << 8 | row[2 * i + 1]) : row[i];
            v = std::min<std::uint64_t>(v, maxValue);
            to[i] = static_cast<unsigned char>((v * 255 + maxValue / 2) / maxValue);
        }
    }

    image.pixels = std::move(pixels);
    image.width = static_cast<std::int32_t>(w);
    image.height = static_cast<std::int32_t>(h);
    image.channels = 3;
    return true;
}

}  // namespace Korvane::Image
