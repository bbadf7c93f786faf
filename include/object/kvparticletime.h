// Time in an effect: how long one emission cycle lasts and whether it
// repeats, the wait before the first emission, the ticks run unseen at
// start, how often the rate emits, up to four bursts and the effect's own
// seed. Plain values and the arithmetic of when things happen; the system
// asks them each tick (kvparticletime.cpp). No OpenGL. Every value counts
// ticks, as lives do.
//
// The values start as an effect without them has always played: one
// endless cycle, no wait, no prewarm, the rate every tick, no burst and no
// seed of its own.
#pragma once

#include <cstdint>

struct KvParticuleFileValues;

// How many bursts an effect holds.
inline constexpr int KvBurstSlots = 4;

// The most a prewarm runs: this many ticks, and no further once the ticks
// run have held this many particles in all (a particle alive in a tick
// counts once). A file asking for more would hang the program while it
// starts the effect: a heavy effect's prewarm is cut short instead, after
// about half a second's work.
inline constexpr int KvPrewarmMostTicks = 100000;
inline constexpr std::uint64_t KvPrewarmMostWork = 20000000;

// A number of particles born at once, at a tick of the cycle and, when
// Cycles asks for more than one, every Interval ticks after it.
struct KvParticleBurst {
    int Tick = 0;      // ticks from the start of the cycle
    int MinCount = 0;  // particles born, drawn between the two (none when both are 0 or less)
    int MaxCount = 0;
    int Cycles = 1;    // how many times it fires in a cycle; 0 (or less): every Interval while the cycle runs
    int Interval = 1;  // ticks between its firings; below 1 taken as 1

    // Whether the burst fires at this tick of its cycle.
    bool FiresAt(std::int64_t cycleTick) const;
    // Whether its count is drawn from the generator (the two ends differ).
    bool DrawsCount() const { return MinCount != MaxCount; }
    // The most particles one firing can ask for, as its draw gives them.
    std::int64_t MostCount() const;
    // Whether it can fire more than once (in a cycle or in cycles that repeat).
    bool Repeats(bool cycleRepeats) const { return Cycles != 1 || cycleRepeats; }
};

struct KvEffectTiming {
    int Duration = 0;          // ticks of one emission cycle; 0 or less: endless
    int Loop = 1;              // 0: the cycle plays once; anything else repeats it
    int StartDelay = 0;        // ticks before the first emission, at start and restart
    int Prewarm = 0;           // ticks run without drawing at start and restart
    int EmissionInterval = 1;  // ticks between the rate's emissions; below 1 taken as 1
    KvParticleBurst Bursts[KvBurstSlots];
    int Seed = 0;              // the effect's own seed; 0: none (the generator runs on)

    bool IsEndless() const { return Duration <= 0; }
    // A cycle that plays once: once it is over and its particles have died,
    // the effect is finished.
    bool IsOneShot() const { return !IsEndless() && Loop == 0; }
    bool CycleRepeats() const { return !IsEndless() && Loop != 0; }
    int Interval() const { return EmissionInterval < 1 ? 1 : EmissionInterval; }
    // Prewarm as run: no less than 0, no more than KvPrewarmMostTicks.
    int PrewarmTicks() const;

    // Where the tick that follows `ticksRun` ticks since the (re)start falls:
    // whether the effect emits in it, and the tick within its cycle.
    struct Moment {
        bool Emitting = false;
        std::int64_t CycleTick = 0;
    };
    Moment At(std::int64_t ticksRun) const;
    // The ticks after which a one-shot emits no more (delay and cycle); -1
    // for a cycle that never ends.
    std::int64_t EmissionEnd() const;

    // The most particles born in `ticks` ticks in a row at `perStep` a rate
    // emission, bursts included (an upper bound; the particle limit caps it
    // further).
    std::uint64_t MostBirths(std::uint64_t perStep, std::uint64_t ticks) const;
};

// The time values of parsed file values.
KvEffectTiming KvEffectTimingOf(const KvParticuleFileValues &values);
