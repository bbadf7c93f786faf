// Fuzz target: the TGA reader on any bytes.
#include "fuzzimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    KvFuzz::WriteInput(".tga", data, size);
    KvCImageLoader loader;
    const bool loaded = loader.LoadTGA(KvFuzz::ScratchBase());
    // Channels are checked first because CheckOutcome uses them as bytes per pixel when locating
    // the last byte to read.
    if (loaded && loader.channels != 3 && loader.channels != 4)
        std::abort();
    KvFuzz::CheckOutcome(loader, loaded, loader.width, loader.height, loader.channels);
    return 0;
}
