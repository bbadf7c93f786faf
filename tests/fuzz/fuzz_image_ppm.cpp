// Fuzz target: the PPM reader on any bytes.
#include "fuzzimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    KvFuzz::WriteInput(".ppm", data, size);
    KvCImageLoader loader;
    const bool loaded = loader.LoadPPM(KvFuzz::ScratchBase());
    KvFuzz::CheckOutcome(loader, loaded, loader.width, loader.height, 3);
    return 0;
}
