// Fuzz target: the PCX reader on any bytes; a refused file throws the
// loader's null-pointer exception and must leave the loader empty.
#include "fuzzimage.h"

#include "kvexception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    KvFuzz::WriteInput(".pcx", data, size);
    KvCImageLoader loader;
    bool loaded = false;
    try {
        loaded = loader.LoadPCX(KvFuzz::ScratchBase());
    } catch (const KvCExpNullPointer &) {
    }
    KvFuzz::CheckOutcome(loader, loaded, loader.scaledWidth, loader.scaledHeight, 4);
    if (loaded) {
        volatile unsigned char edge = loader.palette[767];
        (void)edge;
        if (loader.scaledWidth > loader.width || loader.scaledHeight > loader.height)
            std::abort();
    }
    return 0;
}
