// Sizes in memory as people read them in messages: "763 MiB", "2250 MiB", "12.5 KiB",
// "100 bytes".
#pragma once

#include <cstdint>
#include <string>

namespace Korvane {

// Whole units when exact, else tenths: rounded up for what something asks
// and down for a limit (roundUp false), so that the two never print the
// same when one is over the other.
std::string FormatByteSize(std::uint64_t bytes, bool roundUp);

}  // namespace Korvane
