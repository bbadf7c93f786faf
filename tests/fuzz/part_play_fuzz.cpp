// Fuzz target that plays a .part end to end, as the tools do: the file is
// read, parsed and checked against the memory limit by
// ReadParticuleSystemFile, applied, and then simulated for a while. The
// limit is set low, and whatever the guard lets through must keep within
// what the guard worked out, at every tick:
//   - no particle lives longer than the longest life it counted,
//   - no more particles are alive than the most it counted,
//   - the heap holds no more than the bytes it counted.
// Any escape aborts, so the fuzzer itself searches for effects that get past
// the guard. Input: the bytes of a .part file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define KV_HEAP_BYTES() __sanitizer_get_current_allocated_bytes()
#endif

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

// Reaches every particle, the dead that wait included, without dropping them.
class PlayedSystem : public KvCSystemeParticule {
public:
    using KvCSystemeParticule::Particles;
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
#ifdef KV_HEAP_BYTES
    const std::int64_t before = static_cast<std::int64_t>(KV_HEAP_BYTES());
#endif
    PlayedSystem system;
    KvParticuleFileValues values;
    std::string error;
    if (!ReadParticuleSystemFile(g_path, system, &error, &values))
        return 0;
    // A prewarm's ticks are ticks like the others: they are run below, each
    // checked and counted in the work, rather than unseen in the first one.
    KvEffectTiming timing = system.GetTiming();
    timing.Prewarm = 0;
    system.SetTiming(timing);
    const KvParticuleMemoryNeed need = ParticuleSystemMemoryNeed(values);
    if (need.Bytes > Budget)
        Escape("accepted over the limit: bytes", static_cast<long long>(need.Bytes),
               static_cast<long long>(Budget), 0);

    std::uint64_t work = 0;
    for (int tick = 1; tick <= MostTicks && work <= Work; ++tick) {
        system.Simulate();
        const std::size_t alive = system.GetParticleCount();
        work += alive + 1;
        if (alive > need.Particles)
            Escape("particles alive", static_cast<long long>(alive),
                   static_cast<long long>(need.Particles), tick);
        for (const std::int32_t total : system.Particles.Total) {
            if (total > need.LongestLife)
                Escape("life", total, need.LongestLife, tick);
        }
#ifdef KV_HEAP_BYTES
        const std::int64_t heap = static_cast<std::int64_t>(KV_HEAP_BYTES()) - before;
        if (heap > static_cast<std::int64_t>(need.Bytes) + Slack)
            Escape("heap bytes", heap, static_cast<long long>(need.Bytes), tick);
#endif
        // Now and then something asks for the particles, which drops the dead.
        if (tick % 7 == 0 && system.GetParticles().size() != alive)
            Escape("particles listed", static_cast<long long>(system.GetParticles().size()),
                   static_cast<long long>(alive), tick);
    }
    return 0;
}
