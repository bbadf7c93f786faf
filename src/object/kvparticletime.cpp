// Time in an effect: when the rate emits and the bursts fire, the prewarm
// and the seed at a (re)start, seeking, and the end of a one-shot. The
// values are plain (kvparticletime.h); the system's part is here rather
// than in the tick itself, which only asks EmitOnTime what to emit.
#include "object/kvparticletime.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "kvguard.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"

namespace {

constexpr std::uint64_t Most = std::numeric_limits<std::uint64_t>::max();

std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) { return a > Most - b ? Most : a + b; }
std::uint64_t TimesCapped(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > Most / b ? Most : a * b;
}

}  // namespace

bool KvParticleBurst::FiresAt(std::int64_t cycleTick) const
{
    const std::int64_t since = cycleTick - Tick;
    if (since < 0)
        return false;
    const std::int64_t interval = Interval < 1 ? 1 : Interval;
    if (since % interval != 0)
        return false;
    return Cycles <= 0 || since / interval < Cycles;
}

std::int64_t KvParticleBurst::MostCount() const
{
    const std::int64_t lo = std::min(MinCount, MaxCount);
    const std::int64_t hi = std::max(MinCount, MaxCount);
    // The draw adds to the lower end at most what one raw number reaches.
    const std::int64_t most = lo == hi ? lo : lo + std::min<std::int64_t>(hi - lo, 32767);
    return std::max<std::int64_t>(0, most);
}

int KvEffectTiming::PrewarmTicks() const { return std::clamp(Prewarm, 0, KvPrewarmMostTicks); }

KvEffectTiming::Moment KvEffectTiming::At(std::int64_t ticksRun) const
{
    Moment moment;
    const std::int64_t since = ticksRun - std::max(0, StartDelay);
    if (since < 0)
        return moment;
    if (IsEndless()) {
        moment.Emitting = true;
        moment.CycleTick = since;
        return moment;
    }
    if (Loop == 0 && since >= Duration)
        return moment;
    moment.Emitting = true;
    moment.CycleTick = since % Duration;
    return moment;
}

std::int64_t KvEffectTiming::EmissionEnd() const
{
    if (!IsOneShot())
        return -1;
    return static_cast<std::int64_t>(std::max(0, StartDelay)) + Duration;
}

std::uint64_t KvEffectTiming::MostBirths(std::uint64_t perStep, std::uint64_t ticks) const
{
    // The rate emits every Interval ticks within one cycle; a cycle that
    // starts again may emit sooner than that, so repeating cycles are
    // counted at every tick.
    const std::uint64_t interval = static_cast<std::uint64_t>(Interval());
    const std::uint64_t steps = CycleRepeats() ? ticks : (ticks + interval - 1) / interval;
    std::uint64_t births = TimesCapped(perStep, steps);
    for (const KvParticleBurst &burst : Bursts) {
        const std::uint64_t count = static_cast<std::uint64_t>(burst.MostCount());
        births = AddCapped(births, TimesCapped(count, burst.Repeats(CycleRepeats()) ? ticks : 1));
    }
    return births;
}

KvEffectTiming KvEffectTimingOf(const KvParticuleFileValues &values)
{
    KvEffectTiming timing;
    timing.Duration = values.Duration;
    timing.Loop = values.Loop;
    timing.StartDelay = values.StartDelay;
    timing.Prewarm = values.Prewarm;
    timing.EmissionInterval = values.EmissionInterval;
    const int counts[KvBurstSlots][5] = {
        {values.Burst1Tick, values.MinBurst1Count, values.MaxBurst1Count, values.Burst1Cycles, values.Burst1Interval},
        {values.Burst2Tick, values.MinBurst2Count, values.MaxBurst2Count, values.Burst2Cycles, values.Burst2Interval},
        {values.Burst3Tick, values.MinBurst3Count, values.MaxBurst3Count, values.Burst3Cycles, values.Burst3Interval},
        {values.Burst4Tick, values.MinBurst4Count, values.MaxBurst4Count, values.Burst4Cycles, values.Burst4Interval},
    };
    for (int i = 0; i < KvBurstSlots; ++i)
        timing.Bursts[i] = {counts[i][0], counts[i][1], counts[i][2], counts[i][3], counts[i][4]};
    timing.Seed = values.Seed;
    return timing;
}

// ---------------------------------------------------------------------------
// The system's time.

void KvCSystemeParticule::RestartTime()
{
    TimeTick = 0;
    TimeBegun = false;
}

void KvCSystemeParticule::BeginTime()
{
    // A paused or stopped effect has not started its time yet: it begins
    // with the first tick that runs.
    if (TimeBegun || Paused)
        return;
    TimeBegun = true;
    // Made first: the first KvCRandom of a process seeds it from the clock.
    KvCRandom random;
    if (Timing.Seed != 0) {
        KvCRandom::Seed(static_cast<unsigned int>(Timing.Seed));
        HasStartState = false;
    } else {
        StartState = KvCRandom::State();
        HasStartState = true;
    }
    std::uint64_t work = 0;
    for (int t = Timing.PrewarmTicks(); t > 0 && work < KvPrewarmMostWork; --t) {
        SimulateTick();
        work += GetParticleCount() + 1;
    }
}

void KvCSystemeParticule::EmitOnTime()
{
    const KvEffectTiming::Moment moment = Timing.At(TimeTick);
    ++TimeTick;
    if (!moment.Emitting)
        return;
    if (moment.CycleTick % Timing.Interval() == 0)
        EmitParticles();
    // After the rate's particles: an effect without bursts draws exactly the
    // numbers it always drew.
    for (const KvParticleBurst &burst : Timing.Bursts) {
        if (burst.FiresAt(moment.CycleTick))
            EmitBurst(burst);
    }
}

void KvCSystemeParticule::EmitBurst(const KvParticleBurst &burst)
{
    std::int64_t count = burst.MinCount;
    if (burst.DrawsCount()) {
        KvCRandom random;
        const std::int64_t lo = std::min(burst.MinCount, burst.MaxCount);
        const std::int64_t hi = std::max(burst.MinCount, burst.MaxCount);
        count = lo + random.RandomInt(0u, static_cast<unsigned int>(hi - lo));
    }
    // The count and the limit compare as unsigned, as the rate's do.
    const std::uint32_t limit = static_cast<std::uint32_t>(MaxParticule);
    const std::uint32_t alive = static_cast<std::uint32_t>(GetParticleCount());
    if (count <= 0 || alive >= limit)
        return;
    const std::uint64_t births = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), limit - alive);
    // Room for the whole burst at once: the places of the dead first, then
    // a larger array, grown no further than the effect can fill.
    std::size_t need = Particles.size() + static_cast<std::size_t>(births);
    if (need > Particles.capacity() && Dead.Retired > 0) {
        DropRetired();
        need = Particles.size() + static_cast<std::size_t>(births);
    }
    if (need > Particles.capacity())
        Particles.reserve(std::max(need, std::min(2 * Particles.capacity(), ParticleRoom())));
    for (std::uint64_t n = 0; n < births; ++n) {
        CalculateEmitPosition();
        CreateNewParticle();
    }
}

bool KvCSystemeParticule::IsFinished() const
{
    return Timing.IsOneShot() && TimeTick >= Timing.EmissionEnd() && GetParticleCount() == 0;
}

void KvCSystemeParticule::Seek(std::int64_t tick)
{
    KV_GUARD_BEGIN("void KvCSystemeParticule::Seek(std::int64_t tick)");
    const bool started = Started;
    const bool paused = Paused;
    const bool replay = Timing.Seed == 0 && HasStartState;
    const std::uint32_t state = StartState;
    Restart();
    // The ticks run as a running effect's would, whatever the state.
    Started = true;
    Paused = false;
    if (replay)
        KvCRandom::Seed(state);
    BeginTime();
    for (std::int64_t t = 0; t < tick; ++t)
        SimulateTick();
    Started = started;
    Paused = paused;
    KV_GUARD_END;
}
