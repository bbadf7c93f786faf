// The worst case of an effect's memory and the tools' limit on it.
#include "object/kvparticulebudget.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "object/kvparticulefile.h"
#include "object/kvparticletime.h"
#include "tools/kvbytesize.h"

namespace {

std::atomic<std::uint64_t> g_limit{KvParticuleDefaultMemoryLimit};

// Particles emitted per tick at most: the emission loop runs while
// float(n) < rate, so a rate of 2.5 would emit 3 and 0 or less none.
std::uint64_t MostEmittedPerTick(float emissionRate)
{
    if (!(emissionRate > 0.0f))
        return 0;
    return static_cast<std::uint64_t>(std::ceil(static_cast<double>(emissionRate)));
}

}  // namespace

int ParticuleLongestLife(int minLife, int maxLife)
{
    // As RandomInt takes them: unsigned, the smaller first.
    std::uint32_t lo = static_cast<std::uint32_t>(minLife);
    std::uint32_t hi = static_cast<std::uint32_t>(maxLife);
    if (hi < lo)
        std::swap(lo, hi);
    // It gives lo + (raw % (hi - lo + 1)) with a raw number of 0 to 32 767:
    // every value from lo to lo + min(hi - lo, 32 767). (Over the whole
    // unsigned range the count wraps to 0 and it gives the raw number
    // itself: 0 to 32 767, the same.)
    const std::uint32_t first = lo;
    const std::uint32_t last = lo + std::min<std::uint32_t>(hi - lo, 32767u);
    // The largest of those values as an int: the last one when it is below
    // 2^31, INT_MAX when the range crosses 2^31, and otherwise every value is
    // negative as an int and the last one is the largest.
    if (last <= static_cast<std::uint32_t>(INT_MAX))
        return static_cast<int>(last);
    if (first <= static_cast<std::uint32_t>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(static_cast<std::int64_t>(last) - (std::int64_t{1} << 32));
}

std::uint64_t ParticuleMostAlive(float emissionRate, int maxParticule, int minLife, int maxLife)
{
    return ParticuleMostAlive(emissionRate, maxParticule, minLife, maxLife, KvEffectTiming{});
}

std::uint64_t ParticuleMostAlive(float emissionRate, int maxParticule, int minLife, int maxLife,
                                 const KvEffectTiming &timing)
{
    const std::uint64_t perTick = MostEmittedPerTick(emissionRate);
    // A particle stays in the system from its emission to the ageing that
    // brings its life to 0: as many ticks as its life, and at least one.
    const std::uint64_t ticks =
        static_cast<std::uint64_t>(std::max(1, ParticuleLongestLife(minLife, maxLife)));
    // The count never passes the limit, compared as unsigned.
    const std::uint64_t limit = static_cast<std::uint32_t>(maxParticule);
    return std::min(limit, timing.MostBirths(perTick, ticks));
}

KvParticuleMemoryNeed ParticuleSystemMemoryNeed(const KvParticuleFileValues &values)
{
    KvParticuleMemoryNeed need;
    need.LongestLife = ParticuleLongestLife(values.MinLifeSpan, values.MaxLifeSpan);
    need.Particles = ParticuleMostAlive(static_cast<float>(values.EmissionRate),
                                        values.MaxParticule, values.MinLifeSpan,
                                        values.MaxLifeSpan, KvEffectTimingOf(values));
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / KvParticuleBytesEach;
    need.Bytes = need.Particles > most ? std::numeric_limits<std::uint64_t>::max()
                                       : need.Particles * KvParticuleBytesEach;
    return need;
}

std::uint64_t GetParticuleMemoryLimit() { return g_limit.load(std::memory_order_relaxed); }

void SetParticuleMemoryLimit(std::uint64_t bytes) { g_limit.store(bytes, std::memory_order_relaxed); }

bool CheckParticuleSystemMemory(const KvParticuleFileValues &values, std::string *message)
{
    const KvParticuleMemoryNeed need = ParticuleSystemMemoryNeed(values);
    const std::uint64_t limit = GetParticuleMemoryLimit();
    if (need.Bytes <= limit)
        return true;
    if (message) {
        const int ticks = std::max(1, need.LongestLife);
        *message = " asks for too much memory: up to " + std::to_string(need.Particles) +
                   " particles living up to " + std::to_string(ticks) +
                   (ticks == 1 ? " tick need " : " ticks need ") + Korvane::FormatByteSize(need.Bytes, true) +
                   ", more than the limit of " + Korvane::FormatByteSize(limit, false);
    }
    return false;
}
