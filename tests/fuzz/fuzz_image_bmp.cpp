// Fuzz target: the BMP reader on any bytes.
#include "fuzzimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    KvFuzz::WriteInput(".bmp", data, size);
    KvCImageLoader loader;
    const bool loaded = loader.LoadBMP(KvFuzz::ScratchBase());
    KvFuzz::CheckOutcome(loader, loaded, loader.width, loader.height, 3);
    // A BMP load must yield three-byte RGB pixels, matching the 3 bytes per pixel CheckOutcome
    // used for its last-byte read.
    if (loaded && (loader.channels != 3 || loader.format != GL_RGB))
        std::abort();
    return 0;
}
