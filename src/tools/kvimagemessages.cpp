// The image loader's shared messages.
#include "kvimagemessages.h"

namespace Korvane::Image {

void SayOutOfRange(const std::string &name, std::int64_t width, std::int64_t height)
{
    Say("Image size from ", name, " is out of range: ", width, " x ", height, ".");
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
