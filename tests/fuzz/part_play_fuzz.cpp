// Fuzz target that plays a .part end to end, as the tools do: the file is
// read, parsed and checked against the memory limit by
// ReadParticuleEffectFile (every emitter, <Emitter> blocks included),
// applied, and then simulated for a while. The
// limit is set low, and whatever the guard lets through must keep within
// what the guard worked out, at every tick:
//   - no particle lives longer than the longest life it counted for its emitter,
//   - no emitter has more particles alive than the most it counted for it,
//   - the heap holds no more than the bytes it counted for all emitters.
// Any escape aborts, so the fuzzer itself searches for effects that get past
// the guard. Input: the bytes of a .part file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define KV_HEAP_BYTES() __sanitizer_get_current_allocated_bytes()
#endif

#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"

namespace {

// Low enough that an accepted effect plays quickly, high enough for every
// sample effect and the editor's largest setting.
constexpr std::uint64_t Budget = 16ull << 20;

// Particle-ticks simulated per input at most: small effects run for many
// ticks (long enough to outlive a wrong longest life), big ones for few.
constexpr std::uint64_t Work = 200000;
constexpr int MostTicks = 300;

// What the heap may hold besides the particles: the particle being built,
// the default one it is copied from, the system itself.
constexpr std::int64_t Slack = 16 << 10;

std::string g_path;

// Reaches every particle of a system, the dead that wait included, without
// dropping them.
class PlayedSystem : public KvCSystemeParticule {
public:
    static const KvParticleStore &ParticlesOf(const KvCSystemeParticule &system)
    {
        return system.*(&PlayedSystem::Particles);
    }
};

void Escape(const char *what, long long seen, long long counted, int tick)
{
    std::fprintf(stderr, "guard escape at tick %d: %s %lld, counted %lld\n", tick, what, seen,
                 counted);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char name[] = "/tmp/part_play_fuzz_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        std::abort();
    close(fd);
    g_path = name;
    std::atexit([] { unlink(g_path.c_str()); });
    SetParticuleMemoryLimit(Budget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    {
        std::FILE *file = std::fopen(g_path.c_str(), "wb");
        if (!file)
            std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
    }
    KvCEffect effect;
    std::vector<KvEffectEmitterValues> values;
    std::string error;
    if (!ReadParticuleEffectFile(g_path, effect, &error, &values))
        return 0;
    // A prewarm's ticks are ticks like the others: they are run below, each
    // checked and counted in the work, rather than unseen in the first one.
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        KvEffectTiming timing = effect.GetSystem(i).GetTiming();
        timing.Prewarm = 0;
        effect.GetSystem(i).SetTiming(timing);
    }
#ifdef KV_HEAP_BYTES
    // The emitters' systems live on the heap too (in the effect, where a
    // lone system lived on the stack); only what playing adds is counted.
    const std::int64_t before = static_cast<std::int64_t>(KV_HEAP_BYTES());
#endif
    if (values.size() != effect.GetEmitterCount())
        Escape("emitters", static_cast<long long>(effect.GetEmitterCount()),
               static_cast<long long>(values.size()), 0);
    std::vector<KvParticuleMemoryNeed> needs;
    std::uint64_t bytes = 0;
    for (const KvEffectEmitterValues &emitter : values) {
        needs.push_back(ParticuleSystemMemoryNeed(emitter.Values));
        bytes += needs.back().Bytes;
    }
    if (bytes > Budget)
        Escape("accepted over the limit: bytes", static_cast<long long>(bytes),
               static_cast<long long>(Budget), 0);

    std::uint64_t work = 0;
    for (int tick = 1; tick <= MostTicks && work <= Work; ++tick) {
        effect.Simulate();
        for (std::size_t i = 0; i < needs.size(); ++i) {
            const KvCSystemeParticule &system = effect.GetSystem(i);
            const std::size_t alive = system.GetParticleCount();
            work += alive + 1;
            if (alive > needs[i].Particles)
                Escape("particles alive", static_cast<long long>(alive),
                       static_cast<long long>(needs[i].Particles), tick);
            for (const std::int32_t total : PlayedSystem::ParticlesOf(system).Total) {
                if (total > needs[i].LongestLife)
                    Escape("life", total, needs[i].LongestLife, tick);
            }
        }
#ifdef KV_HEAP_BYTES
        const std::int64_t heap = static_cast<std::int64_t>(KV_HEAP_BYTES()) - before;
        const std::int64_t slack = Slack * static_cast<std::int64_t>(needs.size());
        if (heap > static_cast<std::int64_t>(bytes) + slack)
            Escape("heap bytes", heap, static_cast<long long>(bytes), tick);
#endif
        // Now and then something asks for the particles, which drops the
        // dead; the copies it answers with go at the next tick, before the
        // heap is counted again.
        for (std::size_t i = 0; tick % 7 == 0 && i < needs.size(); ++i) {
            const KvCSystemeParticule &system = effect.GetSystem(i);
            const std::size_t alive = system.GetParticleCount();
            if (system.GetParticles().size() != alive)
                Escape("particles listed", static_cast<long long>(system.GetParticles().size()),
                       static_cast<long long>(alive), tick);
        }
    }
    return 0;
}
