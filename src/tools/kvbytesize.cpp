/*
 * Formats a byte count for messages in bytes, KiB or MiB (never higher), whole when the unit
 * divides it, otherwise to one decimal rounded up or down as asked.
 */
#include "tools/kvbytesize.h"

#include <cmath>
#include <cstdio>

namespace Korvane {

std::string FormatByteSize(std::uint64_t bytes, bool roundUp)
{
    const char *unit = "bytes";
    std::uint64_t scale = 1;
    if (bytes >= (1ull << 20)) {
        unit = "MiB";
        scale = 1ull << 20;
    } else if (bytes >= (1ull << 10)) {
        unit = "KiB";
        scale = 1ull << 10;
    }
    char text[64];
    if (bytes % scale == 0) {
        std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(bytes / scale),
                      unit);
        return text;
    }
    // Tenths of the unit, whole numbers of them.
    const long double tenths = static_cast<long double>(bytes) * 10.0L / scale;
    // For 1600 bytes: 16000 / 1024 = 15.625 tenths, printed as 1.6 KiB rounded up or 1.5 KiB
    // rounded down.
    const long double rounded = roundUp ? std::ceil(tenths) : std::floor(tenths);
    std::snprintf(text, sizeof text, "%.1Lf %s", rounded / 10.0L, unit);
    return text;
}

}  // namespace Korvane
