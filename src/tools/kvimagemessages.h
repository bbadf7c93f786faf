// The image loader's messages. Every reader reports what it refuses on
// standard output, one line each, and the lines that several readers share
// are written here so that they read the same for every format.
#pragma once

#include <cstdint>
#include <iostream>
#include <string>

#include "tools/kvsafetext.h"
#include "tools/kvmessages.h"

namespace Korvane::Image {

// Text parts held in strings come from outside (file names, texture names,
// libpng's reasons) and are shown through SafeText; the loader's own words
// are literals and pass as they are, as do numbers.
inline std::string Shown(const std::string &text) { return SafeText(text); }
template <typename Part>
const Part &Shown(const Part &part)
{
    return part;
}

// Writes the parts one after the other and ends the line.
template <typename... Parts>
void Say(const Parts &...parts)
{
    (KvMessageStream() << ... << Shown(parts)) << std::endl;
}

// "Image size from NAME is out of range: W x H."
void SayOutOfRange(const std::string &name, std::int64_t width, std::int64_t height);
// "Image size from NAME is too large: W x H pixels take 768 MiB decoded,
// more than the limit of 256 MiB."
void SayTooLarge(const std::string &name, std::int64_t width, std::int64_t height,
                 std::uint64_t bytes, std::uint64_t limit);
// "Error reading header from NAME."
void SayHeaderError(const std::string &name);
// "Error reading image data from NAME."
void SayDataError(const std::string &name);
// "Error allocating memory for image data from NAME."
void SayNoMemory(const std::string &name);

}  // namespace Korvane::Image
