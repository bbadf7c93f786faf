// Particle engine speed and memory at the heaviest setting the editor offers:
// up to 10 000 live billboards, lives of 1 to 1000 ticks, 100 emitted per tick.
// Prints the live particles, ticks per second, nanoseconds per particle and
// tick, and peak memory against the trajectory payload. Run it directly:
//     build/bench/korvane_particles_bench
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "cglview.h"
#include "headlessgl.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "pyrelabrows.h"

namespace {

constexpr int Viewport = 16;
constexpr int WarmUpTicks = 2000;  // twice the longest life: the effect is at its cap

// The editor's start values, then the heaviest life, rate and limit its rows
// allow, run until the effect sits at its cap.
void StartAtCap(KvCSystemeParticule &system)
{
    KvCRandom::Seed(1);
    ApplyEditorStartValues(system);
    system.SetMinLifeSpan(1);
    system.SetMaxLifeSpan(1000);
    system.SetEmissionRate(100);
    system.SetMaxParticule(10000);
    for (int i = 0; i < WarmUpTicks; ++i)
        system.Simulate();
}

double MaxRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Bytes held by the live particles' trajectories: the effect's real payload.
double PayloadMiB(const KvCSystemeParticule &system)
{
    double bytes = 0.0;
    for (const KvCParticule &p : system.GetParticles())
        bytes += static_cast<double>(p.Trajectory.size() * sizeof(KvCVec3D));
    return bytes / (1024.0 * 1024.0);
}

// Resident memory before any effect is built, the GL context included: the
// constant that the effect's peak is measured against.
double g_baseMiB = 0.0;

void Report(benchmark::State &state, double particleTicks, const KvCSystemeParticule &system)
{
    const double ticks = static_cast<double>(state.iterations());
    state.counters["particles"] = particleTicks / ticks;
    state.counters["ticks/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    state.counters["ns/particle/tick"] = benchmark::Counter(
        particleTicks * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double peak = MaxRssMiB();
    const double payload = PayloadMiB(system);
    state.counters["peak_MiB"] = peak;
    state.counters["base_MiB"] = g_baseMiB;
    state.counters["payload_MiB"] = payload;
    state.counters["(peak-base)/payload"] = payload > 0.0 ? (peak - g_baseMiB) / payload : 0.0;
}

// The simulation alone (age, remove, emit), as the editor's timer runs it.
void BM_Simulation(benchmark::State &state)
{
    KvCSystemeParticule system;
    StartAtCap(system);
    double particleTicks = 0.0;
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticles().size());
        system.Simulate();
    }
    Report(state, particleTicks, system);
}

// A small texture standing in for the editor's twirl.bmp.
GLuint MakeTexture()
{
    std::vector<unsigned char> pixels(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
            const unsigned char v = static_cast<unsigned char>(d < 256 ? 255 - d : 0);
            for (int c = 0; c < 3; ++c)
                pixels[(y * 32 + x) * 3 + c] = v;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 32, 32, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// Made before the first benchmark, kept to the end of the process.
Korvane::HeadlessGlContext *g_context = nullptr;

// The preview scene, whose frames the drawing benchmarks begin as it does.
CGlView &PreviewScene()
{
    static CGlView view;
    return view;
}

// The preview scene's state, projection and camera on a 16 x 16 frame.
Korvane::HeadlessGlContext *PreviewContext(benchmark::State &state)
{
    if (!g_context->IsValid()) {
        state.SkipWithError(g_context->Error().c_str());
        return nullptr;
    }
    g_context->MakeCurrent();
    CGlView::SetupGlState();
    PreviewScene().ResizeScene(Viewport, Viewport);
    return g_context;
}

// One whole tick as the preview runs it: drawing (batched) plus simulation,
// with the frame finished by the renderer.
void BM_DrawAndSimulation(benchmark::State &state)
{
    if (!PreviewContext(state))
        return;
    KvCSystemeParticule system;
    system.TextureId = static_cast<int>(MakeTexture());
    StartAtCap(system);
    double particleTicks = 0.0;
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticles().size());
        PreviewScene().BeginFrame();
        system.Draw();
        glFinish();
    }
    Report(state, particleTicks, system);
}

// For comparison: the same frame drawn particle by particle, each with its
// own attribute push, matrix read and quad.
void BM_DrawParticleByParticle(benchmark::State &state)
{
    if (!PreviewContext(state))
        return;
    KvCSystemeParticule system;
    system.TextureId = static_cast<int>(MakeTexture());
    StartAtCap(system);
    std::vector<KvCParticule> particles = system.GetParticles();
    double particleDraws = 0.0;
    for (auto _ : state) {
        PreviewScene().BeginFrame();
        for (KvCParticule &p : particles)
            p.Draw();
        glFinish();
        particleDraws += static_cast<double>(particles.size());
    }
    state.counters["particles"] = particleDraws / static_cast<double>(state.iterations());
    state.counters["ns/particle/tick"] = benchmark::Counter(
        particleDraws * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Wall-clock time: the renderer draws on threads of its own, which the
// process's CPU time of the calling thread would leave out.
BENCHMARK(BM_Simulation)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DrawAndSimulation)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DrawParticleByParticle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char **argv)
{
    g_context = new Korvane::HeadlessGlContext(Viewport, Viewport);
    g_baseMiB = MaxRssMiB();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
