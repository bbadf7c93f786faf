// Particle engine speed and memory (Google Benchmark). Run it directly:
//     build/bench/korvane_particles_bench
// and it prints the machine's load before and after, every benchmark, and at
// the end the ratios of figures measured in this same run.
//
// - Simulation (age, drop the dead, emit) at 1 000 to 1 000 000 live
//   particles, lives of 1 to 1000 ticks, at the cap; beside it a reference
//   loop doing the same work in a plain structure of arrays (age; the dead
//   born again with as many random numbers), the same effect asked for its
//   particles every tick (which drops the dead and builds every particle as
//   a value) and a bare walk that reads the life of every particle (the
//   floor of any tick).
// - Peak memory of those effects, each built in a child process without a
//   GL context: the peak resident size and the bytes per live particle,
//   for lives of 1 to 1000 ticks and of 20 000 to 30 000, and of the
//   reference loop at 1 000 000.
// - Drawing at 16 x 16: the editor's scene with its 10 000 particles mostly
//   off screen (drawing + simulation, and particle by particle), and a
//   heavy on-screen effect (10 000 glow sprites in a 4 x 2 x 4 cube, no
//   velocity) against the driver alone drawing the same quads from one
//   prepared vertex array, frame for frame (and the editor's scene likewise).
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "cglview.h"
#include "headlessgl.h"
#include "kvexception.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvemittershape.h"
#include "tools/kvcimageloader.h"
#include "parameterfacts.h"

namespace {

constexpr int Viewport = 16;
constexpr int WarmUpTicks = 1500;  // past the longest life once the cap is reached

// Reaches the particles' arrays (the bare walk).
class BenchSystem : public KvCSystemeParticule {
public:
    using KvCSystemeParticule::Particles;
};

using KvBench::LoadAverage;
using KvBench::QuadVertex;

// The editor's start values, then lives of minLife to maxLife, a limit of
// `cap` and enough emitted per tick to reach it, run `ticks` ticks.
void StartAtCap(KvCSystemeParticule &system, int cap, int minLife = 1, int maxLife = 1000,
                int ticks = WarmUpTicks)
{
    KvCRandom::Seed(1);
    ApplyEditorStartValues(system);
    system.SetMinLifeSpan(minLife);
    system.SetMaxLifeSpan(maxLife);
    system.SetEmissionRate(std::max(100, cap / 100));
    system.SetMaxParticule(cap);
    for (int i = 0; i < ticks; ++i)
        system.Simulate();
}

// The effect at its cap, warmed up once for the three simulation figures
// of one size (Google Benchmark calls a benchmark more than once).
BenchSystem &WarmSystem(int cap)
{
    static int s_cap = 0;
    static std::unique_ptr<BenchSystem> s_system;
    if (!s_system || s_cap != cap) {
        s_system.reset();
        s_system = std::make_unique<BenchSystem>();
        StartAtCap(*s_system, cap);
        s_cap = cap;
    }
    return *s_system;
}

void SimulationCounters(benchmark::State &state, double particleTicks, double wallSeconds)
{
    state.counters["particles"] = particleTicks / static_cast<double>(state.iterations());
    // CPU time of the thread (the benchmark's own time): less touched by
    // other jobs than the wall clock, which is given beside it.
    state.counters["ns/particle/tick"] = benchmark::Counter(
        particleTicks * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["wall ns/particle/tick"] = wallSeconds * 1e9 / particleTicks;
}

// The simulation alone, as the editor's timer runs it between frames.
void BM_Simulation(benchmark::State &state)
{
    KvCSystemeParticule &system = WarmSystem(static_cast<int>(state.range(0)));
    double particleTicks = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticleCount());
        system.Simulate();
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    SimulationCounters(state, particleTicks, wall.count());
}

// The same with the particles asked for at every tick: the dead are
// dropped at every tick (each death shifts every particle behind it, as
// ticks once did) and every particle is built as a value.
void BM_SimulationDroppingEveryTick(benchmark::State &state)
{
    KvCSystemeParticule &system = WarmSystem(static_cast<int>(state.range(0)));
    double particleTicks = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticleCount());
        system.Simulate();
        benchmark::DoNotOptimize(system.GetParticles().data());
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    SimulationCounters(state, particleTicks, wall.count());
}

// The reference a tick is measured against: the same work in a plain
// structure of arrays with no order to keep. Every particle ages by one; a
// dead one is born again in its place with as many random numbers as the
// system draws for a birth (the emitter's, then life, weight, the four
// colours, size, growth and three vectors), from the same ranges.
class ReferenceLoop {
public:
    ReferenceLoop(const KvCSystemeParticule &ranges, std::size_t count) : m_Ranges(ranges)
    {
        for (auto *v : {&m_Life, &m_Total, &m_Weight})
            v->resize(count);
        for (auto *v : {&m_Size, &m_Growth})
            v->resize(count);
        for (auto *v : {&m_Position, &m_Velocity, &m_Acceleration, &m_Gravity})
            v->resize(count);
        m_Colour.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i)
            Born(i);
        // Spread the ages as a running effect has them.
        for (std::size_t i = 0; i < count; ++i)
            m_Life[i] = 1 + static_cast<int>(i % static_cast<std::size_t>(std::max(1, m_Total[i])));
    }

    void Tick()
    {
        const std::size_t count = m_Life.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (--m_Life[i] <= 0)
                Born(i);
        }
    }

    std::size_t Count() const { return m_Life.size(); }
    long long Sum() const { return m_Life.empty() ? 0 : m_Life[0] + m_Life[m_Life.size() / 2]; }

private:
    void Born(std::size_t i)
    {
        const KvCSystemeParticule &r = m_Ranges;
        KvCRandom random;
        if (const KvEmitterShape *shape = r.GetEmitterShape())
            m_Position[i] = shape->NextBirth(r.GetEmitterSettings(), r.Position, m_Angle, random);
        m_Total[i] = m_Life[i] = static_cast<int>(random.RandomInt(r.GetMinLifeSpan(), r.GetMaxLifeSpan()));
        m_Weight[i] = static_cast<int>(random.RandomInt(r.GetMinWeight(), r.GetMaxWeight()));
        unsigned char *c = &m_Colour[i * 4];
        c[2] = static_cast<unsigned char>(random.RandomInt(r.GetMinColorB(), r.GetMaxColorB()));
        c[1] = static_cast<unsigned char>(random.RandomInt(r.GetMinColorG(), r.GetMaxColorG()));
        c[0] = static_cast<unsigned char>(random.RandomInt(r.GetMinColorR(), r.GetMaxColorR()));
        c[3] = static_cast<unsigned char>(random.RandomInt(r.GetMinBlending(), r.GetMaxBlending()));
        m_Size[i] = random.RandomFloat(r.GetMinSize(), r.GetMaxSize());
        m_Growth[i] = random.RandomFloat(r.GetMinGrowth(), r.GetMaxGrowth());
        m_Velocity[i] = KvCVec3D(random.RandomFloat(r.GetMaxVelocityX(), r.GetMinVelocityX()),
                                 random.RandomFloat(r.GetMaxVelocityY(), r.GetMinVelocityY()),
                                 random.RandomFloat(r.GetMaxVelocityZ(), r.GetMinVelocityZ()));
        m_Acceleration[i] = KvCVec3D(random.RandomFloat(r.GetMaxAccelerationX(), r.GetMinAccelerationX()),
                                     random.RandomFloat(r.GetMaxAccelerationY(), r.GetMinAccelerationY()),
                                     random.RandomFloat(r.GetMaxAccelerationZ(), r.GetMinAccelerationZ()));
        m_Gravity[i] = KvCVec3D(random.RandomFloat(r.GetMaxGravityX(), r.GetMinGravityX()),
                                random.RandomFloat(r.GetMaxGravityY(), r.GetMinGravityY()),
                                random.RandomFloat(r.GetMaxGravityZ(), r.GetMinGravityZ()));
    }

    const KvCSystemeParticule &m_Ranges;
    int m_Angle = 5;
    std::vector<int> m_Life, m_Total, m_Weight;
    std::vector<float> m_Size, m_Growth;
    std::vector<KvCVec3D> m_Position, m_Velocity, m_Acceleration, m_Gravity;
    std::vector<unsigned char> m_Colour;
};

// The reference loop at the effect's live count, with the effect's ranges.
void BM_ReferenceLoop(benchmark::State &state)
{
    KvCSystemeParticule &system = WarmSystem(static_cast<int>(state.range(0)));
    ReferenceLoop loop(system, system.GetParticleCount());
    double particleTicks = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        particleTicks += static_cast<double>(loop.Count());
        loop.Tick();
        benchmark::DoNotOptimize(loop.Sum());
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    SimulationCounters(state, particleTicks, wall.count());
}

// The floor: one pass reading the life of every particle, nothing else.
void BM_WalkOnly(benchmark::State &state)
{
    BenchSystem &system = WarmSystem(static_cast<int>(state.range(0)));
    (void)system.GetParticles();  // the dead dropped: live particles only
    double particleTicks = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        long long sum = 0;
        for (const std::int32_t life : system.Particles.Life)
            sum += life;
        benchmark::DoNotOptimize(sum);
        particleTicks += static_cast<double>(system.Particles.size());
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    SimulationCounters(state, particleTicks, wall.count());
}

// "VmRSS" or "VmHWM" of this process, in bytes.
double StatusBytes(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) * 1024.0;
    }
    return 0.0;
}

// Builds the effect in a child process (a fresh peak, no GL context) and
// reports its resident size at start, its peak, its size at the end and
// the live particles. The bytes per particle are given twice: from the
// process's start, and from its size once a tiny effect (16 particles) has
// run and been thrown away, which leaves out what any effect costs once
// (the engine's code paged in, the allocator's first arena): that is the
// cost that grows with the particles.
void BM_PeakMemory(benchmark::State &state)
{
    const int cap = static_cast<int>(state.range(0));
    const int minLife = static_cast<int>(state.range(1));
    const int maxLife = static_cast<int>(state.range(2));
    const bool reference = state.range(3) == 1;
    state.SetLabel(reference ? "reference loop" : "particle system");
    double figures[5] = {0, 0, 0, 0, 0};
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            double out[5];
            out[0] = StatusBytes("VmRSS");
            {
                KvCSystemeParticule tiny;
                StartAtCap(tiny, 16, minLife, std::min(maxLife, 20), 40);
            }
            out[4] = StatusBytes("VmRSS");
            if (reference) {
                // The same number of particles in the reference's arrays.
                KvCSystemeParticule ranges;
                StartAtCap(ranges, 16, minLife, maxLife, 0);
                ReferenceLoop loop(ranges, static_cast<std::size_t>(cap));
                for (int i = 0; i < 100; ++i)
                    loop.Tick();
                out[1] = StatusBytes("VmHWM");
                out[2] = StatusBytes("VmRSS");
                out[3] = static_cast<double>(loop.Count());
            } else {
                KvCSystemeParticule system;
                // Long lives: run until the cap is reached and a while after.
                StartAtCap(system, cap, minLife, maxLife, maxLife > WarmUpTicks ? 300 : WarmUpTicks);
                out[1] = StatusBytes("VmHWM");
                out[2] = StatusBytes("VmRSS");
                out[3] = static_cast<double>(system.GetParticleCount());
            }
            const ssize_t written = write(pipeEnds[1], out, sizeof out);
            _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
        }
        close(pipeEnds[1]);
        const ssize_t got = read(pipeEnds[0], figures, sizeof figures);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != static_cast<ssize_t>(sizeof figures) || status != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
    }
    const double mib = 1024.0 * 1024.0;
    state.counters["particles"] = figures[3];
    state.counters["start_MiB"] = figures[0] / mib;
    state.counters["peak_MiB"] = figures[1] / mib;
    state.counters["peak_MB"] = figures[1] / 1e6;
    state.counters["peak B/particle"] = (figures[1] - figures[0]) / figures[3];
    state.counters["end B/particle"] = (figures[2] - figures[0]) / figures[3];
    state.counters["warm peak B/particle"] = (figures[1] - figures[4]) / figures[3];
}

// Made by the first drawing benchmark, kept to the end of the process (after
// the memory benchmarks, whose children have no GL context).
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
    if (!g_context)
        g_context = new Korvane::HeadlessGlContext(Viewport, Viewport);
    if (!g_context->IsValid()) {
        state.SkipWithError(g_context->Error().c_str());
        return nullptr;
    }
    g_context->MakeCurrent();
    CGlView::SetupGlState();
    PreviewScene().ResizeScene(Viewport, Viewport);
    return g_context;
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

// Data/Textures/glow.bmp as the editor uploads a texture; 0 when unreadable.
GLuint LoadGlowTexture()
{
    KvCImageLoader image;
    try {
        // The loader adds the extension itself.
        if (!image.LoadBMP(std::string(KORVANE_SOURCE_DIR) + "/Data/Textures/glow"))
            return 0;
    } catch (const KvCException &) {
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.data.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// One whole tick as the preview runs it: drawing (batched) plus simulation,
// with the frame finished by the renderer. The editor's scene: most of the
// fountain's particles have flown out of the 16 x 16 frame.
void BM_DrawAndSimulation(benchmark::State &state)
{
    if (!PreviewContext(state))
        return;
    KvCSystemeParticule system;
    system.TextureId = static_cast<int>(MakeTexture());
    StartAtCap(system, 10000, 1, 1000, 2000);
    double particleTicks = 0.0;
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticleCount());
        PreviewScene().BeginFrame();
        system.Draw();
        glFinish();
    }
    state.counters["particles"] = particleTicks / static_cast<double>(state.iterations());
    state.counters["ns/particle/tick"] = benchmark::Counter(
        particleTicks * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same effect with every look over the life on: a 4 x 4 flipbook from
// random first frames, turning and spinning squares, and size, opacity and
// colour curves. BM_DrawAndSimulation, run beside it, is its baseline.
void BM_DrawAndSimulationOverLife(benchmark::State &state)
{
    if (!PreviewContext(state))
        return;
    KvCSystemeParticule system;
    system.TextureId = static_cast<int>(MakeTexture());
    // StartAtCap's start values first (they clear the look), then the look,
    // then the warm-up.
    StartAtCap(system, 10000, 1, 1000, 0);
    system.SetFlipColumns(4);
    system.SetFlipRows(4);
    system.SetMaxFlipStart(15);
    system.SetMinRotation(-180.0f);
    system.SetMaxRotation(180.0f);
    system.SetMinSpin(-3.0f);
    system.SetMaxSpin(3.0f);
    KvCurve size;
    KvCurve opacity;
    KvCurve colour;
    size.Parse("0:50;0.3:150;1:80", KvCurveKind::Size);
    opacity.Parse("0:0;0.2:255;1:0", KvCurveKind::Opacity);
    colour.Parse("0:255,255,255;0.5:255,160,60;1:120,30,0", KvCurveKind::Colour);
    system.SetSizeKeys(size);
    system.SetBlendingKeys(opacity);
    system.SetColorKeys(colour);
    for (int i = 0; i < 2000; ++i)
        system.Simulate();
    double particleTicks = 0.0;
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticleCount());
        PreviewScene().BeginFrame();
        system.Draw();
        glFinish();
    }
    state.counters["particles"] = particleTicks / static_cast<double>(state.iterations());
    state.counters["ns/particle/tick"] = benchmark::Counter(
        particleTicks * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// For comparison: the same frame drawn particle by particle, each with its
// own attribute push, matrix read and quad.
void BM_DrawParticleByParticle(benchmark::State &state)
{
    if (!PreviewContext(state))
        return;
    KvCSystemeParticule system;
    system.TextureId = static_cast<int>(MakeTexture());
    StartAtCap(system, 10000, 1, 1000, 2000);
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

// The quads the system draws this frame, made with the particle's own
// arithmetic, in its order: what the driver alone would be handed.
std::vector<QuadVertex> PrepareQuads(const BenchSystem &system)
{
    return KvBench::BillboardQuads(system.GetParticles());
}

void DrawPreparedQuads(const std::vector<QuadVertex> &quads, int texture)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    KvCParticule::SetBillboardState(texture);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, quads.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
    glPopClientAttrib();
    glPopAttrib();
}

std::vector<unsigned char> FramePixels()
{
    std::vector<unsigned char> pixels(Viewport * Viewport * 4);
    glReadPixels(0, 0, Viewport, Viewport, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// An effect against the driver alone, frame for frame in the same loop so
// that both see the same load: the engine draws its paused effect (a tick
// that neither ages nor emits), the driver draws the same quads from one
// vertex array prepared beforehand. Argument 1: the heavy on-screen effect,
// 10 000 glow sprites in a 4 x 2 x 4 cube without velocity; argument 0:
// the editor's scene of BM_DrawAndSimulation, its sprites mostly off screen.
void BM_DrawAgainstDriver(benchmark::State &state)
{
    if (!PreviewContext(state))
        return;
    const bool onScreen = state.range(0) == 1;
    BenchSystem system;
    if (onScreen) {
        const GLuint glow = LoadGlowTexture();
        if (glow == 0) {
            state.SkipWithError("cannot read Data/Textures/glow.bmp");
            return;
        }
        KvBench::StartHeavyEffect(system, static_cast<int>(glow), KvCSystemeParticule::BlendAdditive);
    } else {
        system.TextureId = static_cast<int>(MakeTexture());
        StartAtCap(system, 10000, 1, 1000, 2000);
    }
    system.Pause();
    state.SetLabel(onScreen ? "on screen" : "editor's scene, mostly off screen");

    PreviewScene().BeginFrame();
    const std::vector<QuadVertex> quads = PrepareQuads(system);
    // Both draw the same picture.
    system.Draw();
    const std::vector<unsigned char> engine = FramePixels();
    PreviewScene().BeginFrame();
    DrawPreparedQuads(quads, system.TextureId);
    const std::vector<unsigned char> driver = FramePixels();
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < engine.size(); i += 4) {
        differing += std::memcmp(&engine[i], &driver[i], 3) != 0;
        lit += engine[i] + engine[i + 1] + engine[i + 2] > 0;
    }

    double engineSeconds = 0.0, driverSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        PreviewScene().BeginFrame();
        system.Draw();
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        PreviewScene().BeginFrame();
        DrawPreparedQuads(quads, system.TextureId);
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        driverSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["particles"] = static_cast<double>(quads.size() / 4);
    state.counters["lit pixels"] = lit;
    state.counters["differing pixels"] = differing;
    state.counters["engine us/frame"] = engineSeconds / frames * 1e6;
    state.counters["driver us/frame"] = driverSeconds / frames * 1e6;
    state.counters["engine/driver"] = engineSeconds / driverSeconds;
}

// Keeps every run's figures for the ratios printed at the end, and prints
// the machine's load under each run: the machine is shared, and a figure
// means little without the load it was measured under.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto found = run.counters.find("ns/particle/tick");
            if (found != run.counters.end())
                m_nsPerParticle[run.benchmark_name()] = found->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
        std::printf("    load: %s\n", LoadAverage().c_str());
        std::fflush(stdout);
    }

    // "BM_Simulation/10000" over "BM_WalkOnly/10000" and the like.
    void PrintRatios() const
    {
        std::printf("\nRatios measured in this run (CPU time per particle and tick):\n");
        for (const auto &[name, ns] : m_nsPerParticle) {
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos || name.rfind("BM_Simulation/", 0) != 0)
                continue;
            // "/10000" of "BM_Simulation/10000/min_time:2.000".
            const std::string arg = name.substr(slash, name.find('/', slash + 1) - slash);
            const auto walk = Find("BM_WalkOnly" + arg + "/");
            const auto reference = Find("BM_ReferenceLoop" + arg + "/");
            const auto dropping = Find("BM_SimulationDroppingEveryTick" + arg + "/");
            std::printf("  %-28s %7.2f ns", name.c_str(), ns);
            if (reference != m_nsPerParticle.end())
                std::printf("   %5.2f x the reference loop", ns / reference->second);
            if (walk != m_nsPerParticle.end())
                std::printf("   %5.2f x the bare walk", ns / walk->second);
            if (dropping != m_nsPerParticle.end())
                std::printf("   asking for the particles every tick costs %5.2f x", dropping->second / ns);
            std::printf("\n");
        }
    }

private:
    // The figure of the run whose name starts with prefix.
    std::map<std::string, double>::const_iterator Find(const std::string &prefix) const
    {
        const auto found = m_nsPerParticle.lower_bound(prefix);
        if (found != m_nsPerParticle.end() && found->first.rfind(prefix, 0) == 0)
            return found;
        return m_nsPerParticle.end();
    }

    std::map<std::string, double> m_nsPerParticle;
};

}  // namespace

// The memory figures first: their child processes are made before any GL context.
BENCHMARK(BM_PeakMemory)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {1}, {1000}, {0}})
    ->Args({100000, 20000, 30000, 0})
    ->Args({1000000, 20000, 30000, 0})
    ->Args({1000000, 1, 1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Wall-clock time: the renderer draws on threads of its own, which the CPU
// time of the calling thread would leave out.
BENCHMARK(BM_DrawAndSimulation)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DrawAndSimulationOverLife)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DrawParticleByParticle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_DrawAgainstDriver)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The three simulation figures of one size run one after the other, on
    // one warmed-up effect.
    for (int cap : {1000, 10000, 100000, 1000000}) {
        const bool huge = cap >= 1000000;
        auto *simulation = benchmark::RegisterBenchmark("BM_Simulation", BM_Simulation);
        auto *dropping = benchmark::RegisterBenchmark("BM_SimulationDroppingEveryTick",
                                                      BM_SimulationDroppingEveryTick);
        auto *walk = benchmark::RegisterBenchmark("BM_WalkOnly", BM_WalkOnly);
        auto *reference = benchmark::RegisterBenchmark("BM_ReferenceLoop", BM_ReferenceLoop);
        reference->Arg(cap)->Unit(benchmark::kMillisecond);
        if (huge)
            reference->Iterations(100);
        else
            reference->MinTime(2.0);
        for (auto *b : {simulation, dropping, walk})
            b->Arg(cap)->Unit(benchmark::kMillisecond);
        if (huge) {
            simulation->Iterations(100);
            dropping->Iterations(10);
            walk->Iterations(100);
        } else {
            simulation->MinTime(2.0);
            dropping->MinTime(2.0);
            walk->MinTime(1.0);
        }
    }
    std::printf("load before: %s\n", LoadAverage().c_str());
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    std::printf("load after: %s\n", LoadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}
