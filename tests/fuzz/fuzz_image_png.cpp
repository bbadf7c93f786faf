// Fuzz target: the PNG reader on any bytes. A loaded image is RGB or RGBA,
// as its format says.
#include "fuzzimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    KvFuzz::WriteInput(".png", data, size);
    KvCImageLoader loader;
    const bool loaded = loader.LoadPNG(KvFuzz::ScratchBase());
    if (loaded && !((loader.channels == 3 && loader.format == GL_RGB) ||
                    (loader.channels == 4 && loader.format == GL_RGBA)))
        std::abort();
    if (loaded && loader.type != TEXTURE_PNG)
        std::abort();
    KvFuzz::CheckOutcome(loader, loaded, loader.width, loader.height, loader.channels);
    return 0;
}
