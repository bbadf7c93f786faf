// Shared by the image reader fuzz targets. The readers take file names, so
// each input is written to a file in a private scratch folder first; the
// messages and call-stack reports of refused inputs go to an engine message
// stream that discards them. After each load the loader must hold either a whole image (its
// last byte readable) or none at all.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>

#include "tools/kvcimageloader.h"
#include "tools/kvmessages.h"

namespace KvFuzz {

// Discards everything written to it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

// The scratch file's name without extension, made once per process.
inline const std::string &ScratchBase()
{
    static const std::string base = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "kvfuzz.XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        static std::string removeAtExit;
        removeAtExit = folder;
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        static NullBuffer silent;
        static std::ostream quiet(&silent);
        Korvane::KvSetMessageStream(&quiet);
        return folder + "/image";
    }();
    return base;
}

// Writes one input to ScratchBase() + extension.
inline void WriteInput(const std::string &extension, const std::uint8_t *data, size_t size)
{
    const std::string path = ScratchBase() + extension;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

// Stops the fuzzer when a load left something other than all or nothing.
inline void CheckOutcome(const KvCImageLoader &loader, bool loaded, int pixelWidth,
                         int pixelHeight, int bytesPerPixel)
{
    if (!loaded) {
        if (loader.data || loader.palette || loader.width || loader.height)
            std::abort();
        return;
    }
    if (!loader.data || loader.width < 1 || loader.height < 1 ||
        loader.width > KvImageMaxSide || loader.height > KvImageMaxSide || pixelWidth < 1 ||
        pixelHeight < 1)
        std::abort();
    // Reading the first and last byte lets the address sanitizer catch a
    // buffer smaller than the sizes claim.
    const size_t last = static_cast<size_t>(pixelWidth) * pixelHeight * bytesPerPixel - 1;
    volatile unsigned char edge = loader.data[0];
    edge = loader.data[last];
    (void)edge;
}

}  // namespace KvFuzz
