// Image loader figures: time to read one 1024 x 1024 image of each kind (and
// the PCX shrink from 1000 x 1000 to 512 x 512), files in the working folder.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <string>

#include "imagefixtures.h"
#include "kvexception.h"
#include "tools/kvcimageloader.h"

namespace {

using KvTest::Picture;

// A picture with runs of equal pixels, as real textures have.
Picture Smooth(int w, int h)
{
    // Each pixel whose index is not a multiple of 8 copies the pixel before it. The loop runs left
    // to right, so each copy carries the value onward: pixels 8k to 8k+7 all take the colour of
    // pixel 8k. The loop starts at pixel 1 and only touches whole pixels.
    Picture p = Picture::Pattern(w, h, 5);
    for (size_t i = 4; i + 4 <= p.rgba.size(); i += 4)
        if ((i / 4) % 8 != 0)
            std::copy(&p.rgba[i - 4], &p.rgba[i], &p.rgba[i]);
    return p;
}

void BM_LoadBMP(benchmark::State &state)
{
    // The file is written once, outside the timed loop, so only reading is timed. The loader is
    // given the name without its extension.
    KvTest::WriteFile("bench_image.bmp", KvTest::MakeBmp(Smooth(1024, 1024)));
    for (auto _ : state) {
        // A new loader each iteration, so no state carries over between reads.
        KvCImageLoader loader;
        benchmark::DoNotOptimize(loader.LoadBMP(std::string("bench_image")));
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 3);
}
BENCHMARK(BM_LoadBMP)->Unit(benchmark::kMillisecond);

void BM_LoadTGA(benchmark::State &state)
{
    KvTest::TgaOptions options;
    options.bits = 32;
    // Argument 1 writes the TGA run-length encoded, which the runs of 8 equal pixels feed.
    // Argument 0 writes it raw.
    options.runLength = state.range(0) != 0;
    KvTest::WriteFile("bench_image.tga", KvTest::MakeTga(Smooth(1024, 1024), options));
    for (auto _ : state) {
        KvCImageLoader loader;
        benchmark::DoNotOptimize(loader.LoadTGA("bench_image"));
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}
BENCHMARK(BM_LoadTGA)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadPCX(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    KvTest::WriteFile("bench_image.pcx",
                      KvTest::MakePcx(KvTest::IndexedPicture::Pattern(side, side, 3)));
    for (auto _ : state) {
        KvCImageLoader loader;
        benchmark::DoNotOptimize(loader.LoadPCX("bench_image"));
    }
    // Throughput is counted at 4 bytes per source pixel, even for the 1000 side.
    state.SetBytesProcessed(state.iterations() * side * side * 4);
}
BENCHMARK(BM_LoadPCX)->Arg(1024)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadPPM(benchmark::State &state)
{
    const int maxValue = static_cast<int>(state.range(0));
    KvTest::ByteVector samples = Smooth(1024, 1024).Rgb();
    // Above 255, PPM samples take two bytes each. Only the length matters here: the padding makes
    // the data as long as two-byte samples need.
    if (maxValue > 255)
        samples.resize(samples.size() * 2, 0x40);
    KvTest::WriteFile("bench_image.ppm",
                      KvTest::MakePpm("P6\n1024 1024\n" + std::to_string(maxValue) + "\n", samples));
    for (auto _ : state) {
        KvCImageLoader loader;
        benchmark::DoNotOptimize(loader.LoadPPM("bench_image"));
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 3);
}
BENCHMARK(BM_LoadPPM)->Arg(255)->Arg(65535)->Unit(benchmark::kMillisecond);

// The picture as a PNG from libpng's own encoder at its default compression,
// as image editors save them (the test fixtures store their data
// uncompressed, which would measure no inflating).
KvTest::ByteVector EncodePng(const Picture &picture, bool alpha)
{
    KvTest::ByteVector pixels;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        pixels.insert(pixels.end(), &picture.rgba[i], &picture.rgba[i] + (alpha ? 4 : 3));
    // libpng's simplified API needs the structure zeroed and its version set before use.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    KvTest::ByteVector out;
    // The first call, with a null buffer, only reports the size needed. The second writes into a
    // buffer of that size, and the final resize trims to what was written. A zero row stride means
    // packed rows. On any failure the result is empty.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        out.resize(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
            out.clear();
        out.resize(size);
    }
    png_image_free(&image);
    return out;
}

void BM_LoadPNG(benchmark::State &state)
{
    const bool alpha = state.range(0) != 0;
    const KvTest::ByteVector file = EncodePng(Smooth(1024, 1024), alpha);
    // An empty result means libpng failed, so the benchmark is skipped rather than timing a
    // missing file.
    if (file.empty()) {
        state.SkipWithError("libpng could not encode the picture");
        return;
    }
    KvTest::WriteFile("bench_image.png", file);
    for (auto _ : state) {
        KvCImageLoader loader;
        benchmark::DoNotOptimize(loader.LoadPNG("bench_image"));
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * (alpha ? 4 : 3));
    // The compressed size, so the inflate work behind the time can be judged.
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LoadPNG)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
