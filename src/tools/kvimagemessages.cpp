// The image loader's shared messages.
#include "kvimagemessages.h"

#include "tools/kvbytesize.h"

namespace Korvane::Image {

// Prints the declared sides unchanged, negative ones included.
void SayOutOfRange(const std::string &name, std::int64_t width, std::int64_t height)
{
    Say("Image size from ", name, " is out of range: ", width, " x ", height, ".");
}

// The size is rounded up and the limit down, so the shown size stays above the shown limit:
// 1,572,865 bytes print as 1.6 MiB against a limit of 1,572,864 shown as 1.5 MiB.
void SayTooLarge(const std::string &name, std::int64_t width, std::int64_t height,
                 std::uint64_t bytes, std::uint64_t limit)
{
    Say("Image size from ", name, " is too large: ", width, " x ", height, " pixels take ",
        FormatByteSize(bytes, true).c_str(), " decoded, more than the limit of ",
        FormatByteSize(limit, false).c_str(), ".");
}

void SayHeaderError(const std::string &name)
{
    Say("Error reading header from ", name, ".");
}

void SayDataError(const std::string &name)
{
    Say("Error reading image data from ", name, ".");
}

void SayNoMemory(const std::string &name)
{
    Say("Error allocating memory for image data from ", name, ".");
}

}  // namespace Korvane::Image
