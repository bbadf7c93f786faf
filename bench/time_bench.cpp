// Time in effects: what a tick costs with time values against the same
// effect without them (the baseline, measured in the same run), and what one
// Seek costs, the price of every move of the editor's timeline while it
// scrubs (a seek plays the effect again from its start). No drawing.
// Report the machine's load (uptime) with the figures.
#include <benchmark/benchmark.h>

#include <string>

#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"

namespace {

// The editor's start values at `cap` particles living 1 to 1000 ticks, run
// until full; with `timed`, the same births through time values: a looping
// cycle, the rate every tick and four bursts of nothing that are asked at
// every tick.
void Warm(KvCSystemeParticule &system, int cap, bool timed)
{
    KvCRandom::Seed(1);
    ApplyEditorStartValues(system);
    system.SetMinLifeSpan(1);
    system.SetMaxLifeSpan(1000);
    system.SetEmissionRate(cap / 100 > 100 ? cap / 100 : 100);
    system.SetMaxParticule(cap);
    if (timed) {
        KvEffectTiming timing;
        timing.Duration = 1000;
        timing.Loop = 1;
        for (KvParticleBurst &burst : timing.Bursts)
            burst = {0, 0, 0, 0, 1};
        system.SetTiming(timing);
    }
    for (int i = 0; i < 1000; ++i)
        system.Simulate();
}

void Tick(benchmark::State &state, bool timed)
{
    KvCSystemeParticule system;
    Warm(system, static_cast<int>(state.range(0)), timed);
    double particleTicks = 0.0;
    for (auto _ : state) {
        particleTicks += static_cast<double>(system.GetParticleCount());
        system.Simulate();
    }
    state.counters["ns/particle/tick"] =
        benchmark::Counter(particleTicks * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TickWithoutTime(benchmark::State &state) { Tick(state, false); }
void BM_TickWithTime(benchmark::State &state) { Tick(state, true); }

// One seek of a shipped sample to a tick: what one scrubbing move costs.
void BM_Seek(benchmark::State &state, const std::string &sample)
{
    KvCSystemeParticule system;
    std::string error;
    if (!ReadParticuleSystemFile(std::string(KORVANE_SOURCE_DIR) + "/Data/ParticuleSystem/" + sample, system,
                                 &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    KvCRandom::Seed(1);
    const std::int64_t tick = state.range(0);
    for (auto _ : state)
        system.Seek(tick);
    state.counters["particles"] = static_cast<double>(system.GetParticleCount());
}

}  // namespace

BENCHMARK(BM_TickWithoutTime)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TickWithTime)->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_Seek, fire, std::string("fire.part"))->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, rain, std::string("rain.part"))->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, explosion, std::string("explosion.part"))->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, drip, std::string("drip.part"))->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
