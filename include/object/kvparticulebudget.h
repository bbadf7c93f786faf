// The memory an effect can take, worked out from its parameters before any
// particle is made, and the tools' limit on it. A .part file from outside
// can ask for anything; the tools (editor, renderer) refuse one whose worst
// case does not fit the limit instead of running out of memory while it plays.
//
// The worst case follows the engine exactly: lives as KvCRandom::RandomInt
// really draws them (on unsigned bounds, so inverted, zero and negative
// bounds are taken as the generator takes them), the particle limit compared
// as an unsigned number (a negative one sets none), the emission rate, and
// what one live particle really costs.
#pragma once

#include <cstdint>
#include <string>

struct KvParticuleFileValues;

// Bytes one live particle may cost at most. A particle takes one place in
// each of the system's dense arrays (KvParticleStore::BytesEach, 96 bytes on
// x86-64), which hold places for the most particles alive and an eighth of
// the arrays more (for the dead that wait); an array that grows has its old
// places too for a moment: at worst 2 x 8/7 x 96 = 220 bytes per particle,
// and nothing on the heap per particle. The figure is kept where it was set
// when a particle cost 677 bytes at worst, so that the tools refuse exactly
// the effects they refused before; it is an upper bound with room to spare.
// Measured, with every byte of the heap counted, by
// tests/object/kvparticulebudget_memory_test.cpp, which fails if reality ever
// goes past this figure. (Once the arrays stop growing a particle costs
// about 100 bytes.)
inline constexpr std::uint64_t KvParticuleBytesEach = 720;

// The tools' limit when none is given: every effect the editor can make (at
// most 10 000 particles) is counted under 7 MiB, so this leaves room for
// effects over thirty-five times heavier, and stays far below what a desktop
// machine has.
inline constexpr std::uint64_t KvParticuleDefaultMemoryLimit = 256ull << 20;

// The longest life, in ticks, that RandomInt(minLife, maxLife) can give a
// particle, as the int the particle keeps. RandomInt orders the bounds as
// unsigned numbers and adds at most 32 767 to the lower one, so a negative
// or zero bound gives lives up to 32 767 + the other bound; when every value
// it can give is negative as an int the answer is negative (such particles
// live one tick and draw nothing).
int ParticuleLongestLife(int minLife, int maxLife);

// The most particles that can be alive at once: the limit (unsigned), or
// without one the particles emitted over the longest life (a particle whose
// life is 1 or less is still held until the next tick).
std::uint64_t ParticuleMostAlive(float emissionRate, int maxParticule, int minLife, int maxLife);

// What an effect's parameters may ask for at worst.
struct KvParticuleMemoryNeed {
    int LongestLife = 0;          // ticks (0 or less: dead on arrival)
    std::uint64_t Particles = 0;  // alive at once
    std::uint64_t Bytes = 0;      // Particles x KvParticuleBytesEach
};
KvParticuleMemoryNeed ParticuleSystemMemoryNeed(const KvParticuleFileValues &values);

// The limit the tools and the engine's KvCSystemeParticule::Load apply,
// process-wide; KvParticuleDefaultMemoryLimit until a tool sets another
// (pyrelab-render --max-memory) or a game sets its own budget.
std::uint64_t GetParticuleMemoryLimit();
void SetParticuleMemoryLimit(std::uint64_t bytes);

// True when the effect fits the limit. Otherwise *message (when given) says
// what it asks for and what the limit is, ready to follow the file's name:
// " asks for too much memory: up to 1000000 particles living up to 32768
// ticks need 686.7 MiB, more than the limit of 256 MiB".
bool CheckParticuleSystemMemory(const KvParticuleFileValues &values, std::string *message);
