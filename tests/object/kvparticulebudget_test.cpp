// The memory guard's worst case: lives exactly as the generator draws them,
// the most particles alive at once, and which files the tools refuse.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"
#include "particle_helpers.h"
#include "parameterfacts.h"

namespace {

// Sets the generator so that its next raw number is `raw` (0 to 32 767):
// the state before must map to raw << 16 under state * 214013 + 2531011.
void NextRawNumberIs(std::uint32_t raw)
{
    const std::uint32_t multiplier = 214013u;
    std::uint32_t inverse = multiplier;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - multiplier * inverse;
    KvCRandom::Seed(((raw << 16) - 2531011u) * inverse);
}

// The largest life RandomInt(minLife, maxLife) gives, as the particle keeps
// it, over every raw number the generator can produce.
int LongestLifeDrawn(int minLife, int maxLife)
{
    int longest = INT_MIN;
    KvCRandom random;
    for (std::uint32_t raw = 0; raw <= 32767u; ++raw) {
        NextRawNumberIs(raw);
        const int life = static_cast<int>(random.RandomInt(minLife, maxLife));
        longest = std::max(longest, life);
    }
    return longest;
}

KvParticuleFileValues Values(int rate, int limit, int minLife, int maxLife)
{
    KvParticuleFileValues v;
    v.EmissionRate = rate;
    v.MaxParticule = limit;
    v.MinLifeSpan = minLife;
    v.MaxLifeSpan = maxLife;
    return v;
}

// Restores the process-wide limit a test changes.
class LimitScope {
public:
    explicit LimitScope(std::uint64_t bytes) : m_old(GetParticuleMemoryLimit())
    {
        SetParticuleMemoryLimit(bytes);
    }
    ~LimitScope() { SetParticuleMemoryLimit(m_old); }

private:
    std::uint64_t m_old;
};

}  // namespace

TEST(KvParticuleBudget, TheSeedHelperGivesTheRawNumberAsked)
{
    for (std::uint32_t raw : {0u, 1u, 12345u, 32767u}) {
        NextRawNumberIs(raw);
        EXPECT_EQ(KvCRandom::Rand(), static_cast<int>(raw));
    }
}

TEST(KvParticuleBudget, LongestLifeIsWhatRandomIntReallyGives)
{
    const struct {
        int minLife, maxLife;
        int longest;
    } cases[] = {
        {1, 1000, 1000},                 // the editor's widest range
        {1000, 1, 1000},                 // inverted bounds are ordered
        {7, 7, 7},
        {0, 0, 0},                       // dead on arrival
        {1, -1, 32768},                  // the hostile file: -1 is the largest unsigned
        {-1, 1, 32768},
        {0, -1, 32767},                  // the whole unsigned range: the raw number itself
        {-100, 5, 32772},
        {100, 2000000000, 32867},        // a range wider than 32 768 is only partly reachable
        {-5, -9, -5},                    // every life negative: the largest is still negative
        {INT_MIN, -1, INT_MIN + 32767},
        {INT_MAX - 5, INT_MAX, INT_MAX},
        {2147450000, INT_MAX, 2147482767},
        {INT_MAX - 100, INT_MIN + 100, INT_MAX},  // crosses 2^31: INT_MAX is drawn
        {INT_MAX, INT_MIN, INT_MAX},
        {INT_MIN, INT_MAX, INT_MAX},
        {0, INT_MIN, 32767},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.minLife) + " .. " + std::to_string(c.maxLife));
        EXPECT_EQ(LongestLifeDrawn(c.minLife, c.maxLife), c.longest);
        EXPECT_EQ(ParticuleLongestLife(c.minLife, c.maxLife), c.longest);
    }
}

TEST(KvParticuleBudget, MostAliveFollowsTheLimitTheRateAndTheLongestLife)
{
    const struct {
        float rate;
        int limit, minLife, maxLife;
        std::uint64_t most;
    } cases[] = {
        {100, 10000, 1, 1000, 10000},          // the limit is reached
        {10, 10000, 1, 100, 1000},             // rate x longest life stays below it
        {10, -1, 1, 1000, 10000},              // a negative limit sets none
        {100, 1000000, 1, -1, 1000000},        // lives up to 32 768: the limit
        {2000000, 2000000, 1, 1, 2000000},     // one tick each: one tick's emission
        {100, 100, -5, -9, 100},               // dead on arrival, still held a tick
        {0, 10000, 1, 1000, 0},                // nothing emitted
        {-3, 10000, 1, 1000, 0},
        {100, 0, 1, 1000, 0},                  // limit 0: nothing emitted
        {2.5f, -1, 4, 4, 12},                  // 2.5 emits 3 a tick
        {2147483520.0f, -1, 0, -1, 4294967295u},  // the limit as unsigned
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.limit) + " " +
                     std::to_string(c.minLife) + " " + std::to_string(c.maxLife));
        EXPECT_EQ(ParticuleMostAlive(c.rate, c.limit, c.minLife, c.maxLife), c.most);
    }
}

TEST(KvParticuleBudget, MostAliveIsReachedAndNeverPassedBySimulation)
{
    // Small effects run long enough to fill: the count reaches the bound exactly.
    const struct {
        int rate, limit, minLife, maxLife;
    } cases[] = {
        {7, -1, 5, 5}, {7, 30, 5, 5}, {3, -1, 0, 0}, {3, -1, -4, -9}, {5, 12, 1, 1}, {4, -1, 3, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.limit) + " " +
                     std::to_string(c.minLife) + " " + std::to_string(c.maxLife));
        KvCRandom::Seed(5);
        KvCSystemeParticule s;
        ApplyEditorStartValues(s);
        s.SetEmissionRate(c.rate);
        s.SetMaxParticule(c.limit);
        s.SetMinLifeSpan(c.minLife);
        s.SetMaxLifeSpan(c.maxLife);
        const std::uint64_t most = ParticuleMostAlive(static_cast<float>(c.rate), c.limit,
                                                      c.minLife, c.maxLife);
        std::uint64_t largest = 0;
        for (int t = 0; t < 40; ++t) {
            s.Simulate();
            largest = std::max<std::uint64_t>(largest, s.GetParticleCount());
        }
        EXPECT_EQ(largest, most);
    }
}

TEST(KvParticuleBudget, HostileFilesAreRefusedWithWhatTheyAskAndTheLimit)
{
    const struct {
        const char *name;
        KvParticuleFileValues values;
        const char *message;
    } cases[] = {
        {"negative longest life, a million particles", Values(100, 1000000, 1, -1),
         " asks for too much memory: up to 1000000 particles living up to 32768 ticks need "
         "686.7 MiB, more than the limit of 256 MiB"},
        {"two million one-tick particles", Values(2000000, 2000000, 1, 1),
         " asks for too much memory: up to 2000000 particles living up to 1 tick need "
         "1373.3 MiB, more than the limit of 256 MiB"},
        {"no limit at all", Values(1000000, -1, 1, 1000),
         " asks for too much memory: up to 1000000000 particles living up to 1000 ticks need "
         "686645.6 MiB, more than the limit of 256 MiB"},
        {"lives of two billion ticks", Values(100, -1, 1, 2000000000),
         " asks for too much memory: up to 3276800 particles living up to 32768 ticks need "
         "2250 MiB, more than the limit of 256 MiB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_FALSE(CheckParticuleSystemMemory(c.values, &message));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(CheckParticuleSystemMemory(c.values, nullptr));
    }
}

TEST(KvParticuleBudget, EveryEffectTheEditorCanMakeFitsWithRoomToSpare)
{
    // The editor's rows stop at rate 100, 10 000 particles and lives of 1000.
    const KvParticuleMemoryNeed largest = ParticuleSystemMemoryNeed(Values(100, 10000, 1, 1000));
    EXPECT_EQ(largest.Particles, 10000u);
    EXPECT_LE(largest.Bytes * 10, KvParticuleDefaultMemoryLimit);
    std::string message = "untouched";
    EXPECT_TRUE(CheckParticuleSystemMemory(Values(100, 10000, 1, 1000), &message));
    EXPECT_EQ(message, "untouched");

    // Every sample shipped with the editor.
    for (const char *name : {"fire", "fountain", "smoke", "snow", "spiral"}) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/Data/ParticuleSystem/" + name +
                           ".part");
        ASSERT_TRUE(file);
        std::ostringstream text;
        std::string line;
        while (std::getline(file, line))
            text << line;
        const KvParticuleFileValues values = ParseParticuleSystem(text.str());
        EXPECT_TRUE(CheckParticuleSystemMemory(values, nullptr));
        EXPECT_LE(ParticuleSystemMemoryNeed(values).Bytes * 10, KvParticuleDefaultMemoryLimit);
    }
}

TEST(KvParticuleBudget, TheLimitCanBeRaisedAndLowered)
{
    const KvParticuleFileValues million = Values(100, 1000000, 1, -1);
    {
        LimitScope raised(1ull << 30);
        EXPECT_TRUE(CheckParticuleSystemMemory(million, nullptr));
    }
    EXPECT_FALSE(CheckParticuleSystemMemory(million, nullptr));
    {
        LimitScope lowered(1000);
        std::string message;
        EXPECT_FALSE(CheckParticuleSystemMemory(Values(10, 100, 10, 100), &message));
        EXPECT_EQ(message,
                  " asks for too much memory: up to 100 particles living up to 100 ticks need "
                  "70.4 KiB, more than the limit of 1000 bytes");
        // Nothing emitted, nothing asked.
        EXPECT_TRUE(CheckParticuleSystemMemory(Values(0, 100, 10, 100), nullptr));
    }
    EXPECT_EQ(GetParticuleMemoryLimit(), KvParticuleDefaultMemoryLimit);
}
