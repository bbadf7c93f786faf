// The image loader's messages. Every reader reports what it refuses on
// standard output, one line each, and the lines that several readers share
// are written here so that they read the same for every format.
#pragma once

#include <cstdint>
#include <iostream>
#include <string>

namespace Korvane::Image {

// Writes the parts one after the other and ends the line.
template <typename... Parts>
void Say(const Parts &...parts)
{
    (std::cout << ... << parts) << std::endl;
}

// "Image size from NAME is out of range: W x H."
void SayOutOfRange(const std::string &name, std::int64_t width, std::int64_t height);
// "Error reading header from NAME."
void SayHeaderError(const std::string &name);
// "Error reading image data from NAME."
void SayDataError(const std::string &name);
// "Error allocating memory for image data from NAME."
void SayNoMemory(const std::string &name);

}  // namespace Korvane::Image
