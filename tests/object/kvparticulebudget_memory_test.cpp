// What a live particle really costs, measured: this program counts every
// byte the C++ heap hands out (its own operator new), runs effects of every
// shape to their fullest and checks that the guard's per-particle figure is
// never below the peak the effect took. The figures measured are printed
// as test properties (see the XML output or --gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"
#include "particle_helpers.h"
#include "parameterfacts.h"

namespace {

// Bytes in use and their peak, counted as the C library's chunks for the
// sizes asked: the size plus an 8-byte header, rounded up to 16 bytes, 32 at
// least. (Counting the chunks actually handed out would vary with the
// heap's history.) Each block carries the size it was asked for in front.
std::int64_t g_inUse = 0;
std::int64_t g_peak = 0;

constexpr std::size_t Prefix = 16;

std::int64_t ChunkBytes(std::size_t size)
{
    return static_cast<std::int64_t>(std::max<std::size_t>(32, (size + 8 + 15) & ~std::size_t{15}));
}

void *CountedAllocation(std::size_t size)
{
    auto *block = static_cast<unsigned char *>(std::malloc(size + Prefix));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    g_inUse += ChunkBytes(size);
    g_peak = std::max(g_peak, g_inUse);
    return block + Prefix;
}

void CountedRelease(void *p)
{
    if (!p)
        return;
    unsigned char *block = static_cast<unsigned char *>(p) - Prefix;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    g_inUse -= ChunkBytes(size);
    std::free(block);
}

}  // namespace

void *operator new(std::size_t size) { return CountedAllocation(size); }
void *operator new[](std::size_t size) { return CountedAllocation(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return CountedAllocation(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void *p) noexcept { CountedRelease(p); }
void operator delete[](void *p) noexcept { CountedRelease(p); }
void operator delete(void *p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void *p, std::size_t) noexcept { CountedRelease(p); }

namespace {

struct Effect {
    const char *name;
    int rate, limit, minLife, maxLife;
    int ticks;
};

struct Measured {
    std::uint64_t mostAlive = 0;  // the guard's count
    std::size_t capacity = 0;     // places in the array after the last tick
    std::uint64_t largest = 0;    // the most seen alive
    std::int64_t peak = 0;        // bytes, above what was in use before the system
    std::int64_t steady = 0;      // bytes in use after the last tick
    std::size_t alive = 0;        // alive after the last tick
};

Measured RunEffect(const Effect &e)
{
    Measured m;
    m.mostAlive = ParticuleMostAlive(static_cast<float>(e.rate), e.limit, e.minLife, e.maxLife);
    KvCRandom::Seed(3);
    const std::int64_t before = g_inUse;
    g_peak = g_inUse;
    {
        KvCSystemeParticule s;
        ApplyEditorStartValues(s);
        s.SetEmissionRate(e.rate);
        s.SetMaxParticule(e.limit);
        s.SetMinLifeSpan(e.minLife);
        s.SetMaxLifeSpan(e.maxLife);
        for (int t = 0; t < e.ticks; ++t) {
            s.Simulate();
            m.largest = std::max<std::uint64_t>(m.largest, s.GetParticleCount());
        }
        m.alive = s.GetParticleCount();  // the dead not counted
        m.capacity = s.GetParticleCapacity();
        m.steady = g_inUse - before;
    }
    m.peak = g_peak - before;
    return m;
}

}  // namespace

TEST(KvParticuleBudgetMemory, TheCountingHeapCountsAndReleases)
{
    const std::int64_t before = g_inUse;
    auto *block = new char[1000];
    EXPECT_EQ(g_inUse - before, 1008);  // 1000 + 8, rounded up to 16
    delete[] block;
    EXPECT_EQ(g_inUse, before);
}

TEST(KvParticuleBudgetMemory, NoEffectTakesMoreThanTheGuardCounts)
{
    const Effect effects[] = {
        // The editor's largest setting, at its cap and past it.
        {"editor's largest", 100, 10000, 1, 1000, 1500},
        // Without a limit: rate x longest life, through the array's doublings.
        {"no limit", 37, -1, 1, 300, 700},
        {"no limit, faster", 61, -1, 1, 200, 500},
        {"no limit, slower", 13, -1, 50, 900, 1200},
        // One tick each: the whole population is renewed every tick.
        {"one-tick lives", 5000, -1, 1, 1, 20},
        // Lives beyond the run (a negative bound): the limit holds them.
        {"negative bound", 25, 3000, 1, -1, 400},
        // Limits just past a doubling of the array.
        {"limit 4097", 50, 4097, 100, 200, 500},
        {"limit 1025", 9, 1025, 10, 1000, 1500},
        // Fixed lives: everything dies in the same tick.
        {"all at once", 40, -1, 64, 64, 300},
        {"small", 3, 20, 5, 30, 200},
    };
    for (const Effect &e : effects) {
        SCOPED_TRACE(e.name);
        const Measured m = RunEffect(e);
        ASSERT_GT(m.largest, 0u);
        EXPECT_LE(m.largest, m.mostAlive);
        // The guard's figure for the effect covers the peak ...
        EXPECT_LE(static_cast<std::uint64_t>(m.peak), m.mostAlive * KvParticuleBytesEach)
            << "peak " << m.peak << " bytes for " << m.largest << " alive";
        const double perParticle = static_cast<double>(m.peak) / static_cast<double>(m.largest);
        const double steadyPerParticle =
            m.alive > 0 ? static_cast<double>(m.steady) / static_cast<double>(m.alive) : 0.0;
        std::printf("%-18s most alive %8llu  peak %10lld bytes  %6.1f per particle at the peak, "
                    "%6.1f per particle alive at the end\n",
                    e.name, static_cast<unsigned long long>(m.largest),
                    static_cast<long long>(m.peak), perParticle, steadyPerParticle);
        ::testing::Test::RecordProperty(std::string(e.name) + " peak bytes per particle",
                                        std::to_string(perParticle));
    }
}

TEST(KvParticuleBudgetMemory, TheGuardsFigureCoversTheArrayAndTheHeapOfEachParticle)
{
    // Outside the array, each particle holds its type text and nothing more
    // (its path is one append).
    const Measured m = RunEffect({"measure", 100, 10000, 1, 1000, 1200});
    ASSERT_EQ(m.alive, 10000u);
    const double heapEach =
        static_cast<double>(m.steady - static_cast<std::int64_t>(m.capacity * KvParticleStore::BytesEach)) /
        static_cast<double>(m.alive);
    std::printf("particle place %zu bytes, heap per particle %.1f bytes\n", KvParticleStore::BytesEach,
                heapEach);
    // The array's worst moment: the old array (up to the room) and the new
    // one (the room) at once, the room being the most alive and a seventh
    // of them (an eighth of the array).
    EXPECT_LE((2.0 * 8.0 / 7.0) * KvParticleStore::BytesEach + heapEach,
              static_cast<double>(KvParticuleBytesEach));
    EXPECT_GT(heapEach, 0.0);
    // At its cap the effect keeps well under 400 bytes a particle.
    EXPECT_LT(static_cast<double>(m.steady) / static_cast<double>(m.alive), 400.0);
}

TEST(KvParticuleBudgetMemory, AParticleCostsTheSameWhateverItsLife)
{
    // Same count alive, lives 10 or 10 000 ticks: the same bytes each.
    const Measured shortLives = RunEffect({"short", 200, 2000, 10, 10, 30});
    const Measured longLives = RunEffect({"long", 200, 2000, 10000, 10000, 30});
    ASSERT_EQ(shortLives.alive, 2000u);
    ASSERT_EQ(longLives.alive, 2000u);
    EXPECT_EQ(longLives.steady, shortLives.steady)
        << "capacity " << shortLives.capacity << " and " << longLives.capacity;
}
