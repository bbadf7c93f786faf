// KvCRandom: the particle engine's random numbers. One generator state per
// process, the classic linear congruential generator of the platform the
// engine's effects were made on, so a seed gives the very same particles
// everywhere. The engine makes a local KvCRandom wherever it draws numbers.
#pragma once

#include <cstdint>

class KvCRandom {
public:
    // Seeds the process-wide generator with the calendar time, the first time
    // any KvCRandom is made (unless Seed came first); later ones change nothing.
    KvCRandom();

    // Sets the generator state, so tests, benchmarks and images can be replayed.
    static void Seed(unsigned int seed);
    // The generator's state: Seed(State()) later replays what follows now.
    static std::uint32_t State();

    // The next raw number, 0 to 32767.
    static int Rand();

    // A whole number from a to b, both included; the bounds may come in either order.
    unsigned int RandomInt(unsigned int a, unsigned int b);

    // a plus a whole number of thousandths, up to b; the bounds may come in
    // either order. A range of up to 32.767 takes one raw draw per try (the
    // sequence effects have always had); a wider one takes two, or three
    // beyond about a million, and covers its whole span (up to 2^45
    // thousandths, some 35 billion units, which an infinite range gets).
    float RandomFloat(float a, float b);

private:
    static constexpr std::uint64_t MaxThousandths = (std::uint64_t{1} << 45) - 1;
    // A whole number from 0 to n, both included.
    std::uint64_t RandomThousandths(std::uint64_t n);
};
