// The particle engine's generator: state * 214013 + 2531011 modulo 2^32, the
// result being bits 16 to 30 of the state. Implemented here rather than taken
// from the C library so that a seed replays the same effect on every platform.
#include "object/kvcrandom.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

// The engine runs on one thread (the one with the GL context), so plain
// process-wide state is enough.
std::uint32_t g_state = 1;
bool g_seeded = false;

}  // namespace

KvCRandom::KvCRandom()
{
    if (!g_seeded)
        Seed(static_cast<unsigned int>(std::time(nullptr)));
}

void KvCRandom::Seed(unsigned int seed)
{
    g_state = seed;
    g_seeded = true;
}

std::uint32_t KvCRandom::State() { return g_state; }

int KvCRandom::Rand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

unsigned int KvCRandom::RandomInt(unsigned int a, unsigned int b)
{
    if (b < a) {
        const unsigned int t = a;
        a = b;
        b = t;
    }
    const unsigned int count = b - a + 1u;
    const unsigned int r = static_cast<unsigned int>(Rand());
    // Over the whole unsigned range the count wraps to 0; every raw number is
    // then already inside the range. Otherwise the remainder keeps r within
    // a..b, so the retry loop of the platform's version never runs twice.
    if (count == 0u)
        return r;
    return r % count + a;
}

std::uint64_t KvCRandom::RandomThousandths(std::uint64_t n)
{
    // Up to 32767 one raw draw covers the range: exactly the draw effects
    // have always made, so their particles stay the same. A wider range
    // joins two raw draws (30 bits), or three beyond that (45 bits), so all
    // of it is reached rather than its first 32.767.
    if (n <= 0x7FFFu)
        return RandomInt(0u, static_cast<unsigned int>(n));
    std::uint64_t raw = static_cast<std::uint64_t>(Rand()) << 15 | static_cast<std::uint64_t>(Rand());
    if (n >= 0x3FFFFFFFu)
        raw = raw << 15 | static_cast<std::uint64_t>(Rand());
    return raw % (n + 1u);
}

float KvCRandom::RandomFloat(float a, float b)
{
    if (b < a) {
        const float t = a;
        a = b;
        b = t;
    }
    for (;;) {
        // Thousandths in the range. An infinite or huge range is held to the
        // largest count three draws reach; converting such a value to an
        // integer directly would be undefined.
        const double span = (static_cast<double>(b) - static_cast<double>(a)) * 1000.0;
        std::uint64_t n = 0;
        if (span >= static_cast<double>(MaxThousandths))
            n = MaxThousandths;
        else if (span > 0.0)
            n = static_cast<std::uint64_t>(span);
        const std::uint64_t k = RandomThousandths(n);
        const float r = static_cast<float>(static_cast<double>(k) / 1000.0 + a);
        if (a <= r && r <= b)
            return r;
        // A NaN bound can never pass the test above: answer instead of spinning.
        if (std::isnan(a) || std::isnan(b))
            return r;
    }
}
