// What sprites cost the rasteriser at the editor's preview size (730 x 650):
// a heavy on-screen effect (10 000 glow sprites in a 4 x 2 x 4 cube, no
// velocity, paused) drawn frame for frame in one loop, so that every variant
// sees the same load:
//   - "depth writes": the same quads with depth writes on, as sprites were
//     drawn before they stopped writing depth (the nearer cut the farther
//     away, and the renderer skipped their fragments);
//   - "squares": the engine's drawing, each sprite its whole square;
//   - "outlines": the engine's drawing, each sprite its texture's outline
//     where that pays (KvTextureOutline::Pays; else squares again).
// Argument 0 is the shipped glow (a disc filling its square), argument 1 a
// small spark in the middle of a black square.
// Fragments are counted with an occlusion query (samples that pass the depth
// test), time is wall-clock per frame including glFinish. Run it directly:
//     build/bench/korvane_fill_bench
// It prints the load before and after and the ratios of this run.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "cglview.h"
#include "headlessgl.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvtextureoutline.h"
#include "parameterfacts.h"

namespace {

constexpr int Width = 730;
constexpr int Height = 650;

PFNGLGENQUERIESARBPROC GenQueries;
PFNGLBEGINQUERYARBPROC BeginQuery;
PFNGLENDQUERYARBPROC EndQuery;
PFNGLGETQUERYOBJECTUIVARBPROC GetQueryResult;

class FillSystem : public KvCSystemeParticule {
public:
    using KvCSystemeParticule::Particles;
};

using KvBench::LoadAverage;
using Vertex = KvBench::QuadVertex;

// The heavy effect, warmed up to its 10 000 sprites and paused.
void MakeHeavyEffect(FillSystem &system, int texture, int blend)
{
    KvBench::StartHeavyEffect(system, texture, blend);
}

// The sprites of the effect as quads, drawn with depth writes on.
std::vector<Vertex> PrepareQuads(const FillSystem &system)
{
    return KvBench::BillboardQuads(system.GetParticles());
}

void DrawQuadsWritingDepth(const std::vector<Vertex> &quads, int texture)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    KvCParticule::SetBillboardState(texture);
    glDepthMask(GL_TRUE);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, quads.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
    glPopClientAttrib();
    glPopAttrib();
}

std::vector<unsigned char> Frame()
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(Width) * Height * 4);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void BM_SpriteFill(benchmark::State &state)
{
    static Korvane::HeadlessGlContext context(Width, Height);
    if (!context.IsValid()) {
        state.SkipWithError(context.Error().c_str());
        return;
    }
    context.MakeCurrent();
    GenQueries = reinterpret_cast<PFNGLGENQUERIESARBPROC>(eglGetProcAddress("glGenQueriesARB"));
    BeginQuery = reinterpret_cast<PFNGLBEGINQUERYARBPROC>(eglGetProcAddress("glBeginQueryARB"));
    EndQuery = reinterpret_cast<PFNGLENDQUERYARBPROC>(eglGetProcAddress("glEndQueryARB"));
    GetQueryResult =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVARBPROC>(eglGetProcAddress("glGetQueryObjectuivARB"));
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    if (!GenQueries || !extensions || !std::strstr(extensions, "GL_ARB_occlusion_query")) {
        state.SkipWithError("no GL_ARB_occlusion_query");
        return;
    }
    static CGlView view;
    CGlView::SetupGlState();
    view.ResizeScene(Width, Height);
    if (!view.LoadTexture(std::string(KORVANE_SOURCE_DIR) + "/Data/Textures/glow.bmp")) {
        state.SkipWithError("cannot read Data/Textures/glow.bmp");
        return;
    }
    int texture = static_cast<int>(view.m_nTexture);
    if (state.range(0) == 1) {
        // A small spark: a soft disc a quarter of the side across, in the
        // middle of a black square.
        static GLuint spark = 0;
        if (spark == 0) {
            constexpr int Side = 64;
            std::vector<unsigned char> pixels(Side * Side * 3, 0);
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) {
                    const double dx = (x + 0.5 - Side / 2.0) / 8.0;
                    const double dy = (y + 0.5 - Side / 2.0) / 8.0;
                    const double fade = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
                    for (int c = 0; c < 3; ++c)
                        pixels[(y * Side + x) * 3 + c] = static_cast<unsigned char>(255.0 * fade * fade);
                }
            glGenTextures(1, &spark);
            glBindTexture(GL_TEXTURE_2D, spark);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, 3, Side, Side, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        texture = static_cast<int>(spark);
    }
    state.SetLabel(state.range(0) == 1 ? "small spark" : "glow");
    const KvTextureOutline outline = KvTextureOutlines::Measure(static_cast<GLuint>(texture));
    FillSystem system;
    MakeHeavyEffect(system, texture, 0);
    view.BeginFrame();
    const std::vector<Vertex> quads = PrepareQuads(system);

    GLuint query = 0;
    GenQueries(1, &query);
    enum { DepthWrites, Squares, Outlines, Count };
    const char *names[Count] = {"depth writes", "squares", "outlines"};
    auto draw = [&](int variant) {
        view.BeginFrame();
        if (variant == DepthWrites) {
            DrawQuadsWritingDepth(quads, texture);
            return;
        }
        if (variant == Squares)
            KvTextureOutlines::Forget(static_cast<GLuint>(texture));
        else
            KvTextureOutlines::Measure(static_cast<GLuint>(texture));
        system.Draw();
    };
    // Fragments of each, and the pictures of squares and outlines compared.
    GLuint fragments[Count] = {};
    std::vector<unsigned char> pictures[Count];
    for (int v = 0; v < Count; ++v) {
        view.BeginFrame();
        BeginQuery(GL_SAMPLES_PASSED_ARB, query);
        draw(v);
        EndQuery(GL_SAMPLES_PASSED_ARB);
        GetQueryResult(query, GL_QUERY_RESULT_ARB, &fragments[v]);
        pictures[v] = Frame();
    }
    view.BeginFrame();
    GLuint sceneOnly = 0;
    BeginQuery(GL_SAMPLES_PASSED_ARB, query);
    view.BeginFrame();
    EndQuery(GL_SAMPLES_PASSED_ARB);
    GetQueryResult(query, GL_QUERY_RESULT_ARB, &sceneOnly);
    int differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < pictures[Squares].size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(pictures[Squares][i + k] - pictures[Outlines][i + k]));
        differing += d > 0;
        largest = std::max(largest, d);
    }

    double seconds[Count] = {};
    for (auto _ : state) {
        for (int v = 0; v < Count; ++v) {
            const auto t0 = std::chrono::steady_clock::now();
            draw(v);
            glFinish();
            seconds[v] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["sprites"] = static_cast<double>(quads.size() / 4);
    state.counters["outline corners"] = static_cast<double>(outline.Count);
    // The sprites' own fragments: the frame's less the floor's and grid's.
    for (GLuint &f : fragments)
        f -= std::min(f, sceneOnly);
    for (int v = 0; v < Count; ++v) {
        state.counters[std::string(names[v]) + " Mfragments"] = fragments[v] / 1e6;
        state.counters[std::string(names[v]) + " ms/frame"] = seconds[v] / frames * 1e3;
    }
    state.counters["outlines/squares fragments"] =
        static_cast<double>(fragments[Outlines]) / fragments[Squares];
    state.counters["outlines/squares time"] = seconds[Outlines] / seconds[Squares];
    state.counters["squares/depth writes time"] = seconds[Squares] / seconds[DepthWrites];
    state.counters["pixels apart (outlines vs squares)"] = differing;
    state.counters["largest difference"] = largest;
}

// The same heavy effect additive (argument 0) and alpha-blended, drawn
// farthest first (argument 1), frame for frame; at the preview's size and
// on a 16 x 16 frame, where the sort's share of the time shows.
void BM_BlendSort(benchmark::State &state)
{
    static Korvane::HeadlessGlContext context(Width, Height);
    if (!context.IsValid()) {
        state.SkipWithError(context.Error().c_str());
        return;
    }
    context.MakeCurrent();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    static CGlView view;
    CGlView::SetupGlState();
    view.ResizeScene(width, height);
    if (!view.LoadTexture(std::string(KORVANE_SOURCE_DIR) + "/Data/Textures/glow.bmp")) {
        state.SkipWithError("cannot read Data/Textures/glow.bmp");
        return;
    }
    const int texture = static_cast<int>(view.m_nTexture);
    FillSystem additive;
    FillSystem alpha;
    MakeHeavyEffect(additive, texture, KvCSystemeParticule::BlendAdditive);
    MakeHeavyEffect(alpha, texture, KvCSystemeParticule::BlendAlpha);
    double seconds[2] = {};
    for (auto _ : state) {
        for (int v = 0; v < 2; ++v) {
            const auto t0 = std::chrono::steady_clock::now();
            view.BeginFrame();
            (v == 0 ? additive : alpha).Draw();
            glFinish();
            seconds[v] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["sprites"] = static_cast<double>(alpha.GetParticleCount());
    state.counters["additive ms/frame"] = seconds[0] / frames * 1e3;
    state.counters["sorted alpha ms/frame"] = seconds[1] / frames * 1e3;
    state.counters["sorted/additive"] = seconds[1] / seconds[0];
    state.SetLabel(std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace

BENCHMARK(BM_BlendSort)->Args({Width, Height})->Args({16, 16})->Unit(benchmark::kMillisecond)
    ->Iterations(20)->UseRealTime();
BENCHMARK(BM_SpriteFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("load before: %s\n", LoadAverage().c_str());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("load after: %s\n", LoadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}
