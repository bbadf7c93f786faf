// Paths by formula: every entry against paths computed once and stored (the
// way particles kept them before), bit for bit; bounds; appends; copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "object/kvcparticule.h"
#include "object/kvctrajectory.h"

namespace {

// One float operation's result, rounded to float on its own: a value that
// passes through a volatile cannot be fused with the next operation, whatever
// the compiler may do with the engine's expressions.
float Rounded(float value)
{
    volatile float kept = value;
    return kept;
}

// (t x v + p) - (g x t^2) / 2000, every operation rounded in turn.
float StoredCoordinate(float ft, float squared, float p, float v, float g)
{
    return Rounded(Rounded(Rounded(ft * v) + p) - Rounded(Rounded(g * squared) / 2000.0f));
}

// The stored path: one position per tick, computed at the append and kept.
// This is the arithmetic particles did at birth, written out on its own,
// with each operation rounded separately so that the reference holds even
// where the compiler could fuse a multiply and an add (an FMA target).
void StoreTicks(std::vector<KvCVec3D> &stored, int start, int end, const KvCVec3D &p,
                const KvCVec3D &v, const KvCVec3D &g)
{
    for (std::int64_t t = start; t < end; ++t) {
        const float squared = static_cast<float>(t * t);
        const float ft = static_cast<float>(t);
        stored.push_back(KvCVec3D(StoredCoordinate(ft, squared, p.x, v.x, g.x),
                                  StoredCoordinate(ft, squared, p.y, v.y, g.y),
                                  StoredCoordinate(ft, squared, p.z, v.z, g.z)));
    }
}

// Same bits, so that -0 against +0 or one NaN against another counts too.
bool SameBits(const KvCVec3D &a, const KvCVec3D &b)
{
    const float x[3] = {a.x, a.y, a.z};
    const float y[3] = {b.x, b.y, b.z};
    return std::memcmp(x, y, sizeof x) == 0;
}

::testing::AssertionResult SameAsStored(const KvCTrajectory &path,
                                        const std::vector<KvCVec3D> &stored)
{
    if (path.size() != stored.size())
        return ::testing::AssertionFailure()
               << "size " << path.size() << ", stored " << stored.size();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!SameBits(path.at(i), stored[i]) || !SameBits(path[i], stored[i]))
            return ::testing::AssertionFailure()
                   << "entry " << i << ": " << path.at(i) << ", stored " << stored[i];
    }
    return ::testing::AssertionSuccess();
}

// Values as particles get them (thousandths within the editor's ranges) and
// arbitrary floats, both signs.
KvCVec3D RandomVector(std::mt19937 &random, bool thousandths)
{
    if (thousandths) {
        std::uniform_int_distribution<int> k(-40000, 40000);
        return KvCVec3D(k(random) / 1000.0f, k(random) / 1000.0f, k(random) / 1000.0f);
    }
    std::uniform_real_distribution<float> f(-1000.0f, 1000.0f);
    return KvCVec3D(f(random), f(random), f(random));
}

}  // namespace

TEST(KvCTrajectory, EveryEntryIsTheStoredFloatOverRandomParticles)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> life(0, 1500);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE(n);
        KvCParticule particle;
        const bool thousandths = n % 2 == 0;
        particle.SetPosition(RandomVector(random, thousandths));
        particle.SetVelocity(RandomVector(random, thousandths));
        particle.SetGravity(RandomVector(random, thousandths));
        std::vector<KvCVec3D> stored;
        // As the system builds particles: ticks 0 to life - 1.
        const int first = life(random);
        particle.PrecalculeParticuleTrajectory(0, first);
        StoreTicks(stored, 0, first, particle.ParticlePosition, particle.ParticleVelocity,
                   particle.ParticleGravity);
        // Further appends after the values changed: a new velocity (and now
        // and then gravity and position), from where the path stopped or elsewhere.
        for (int more = pick(random); more > 0; --more) {
            particle.SetVelocity(RandomVector(random, thousandths));
            if (pick(random) == 0)
                particle.SetGravity(RandomVector(random, thousandths));
            if (pick(random) == 0)
                particle.SetPosition(RandomVector(random, thousandths));
            const int start = pick(random) == 0 ? -life(random) : first + life(random) / 3;
            const int end = start + life(random) - 100;  // sometimes nothing
            particle.PrecalculeParticuleTrajectory(start, end);
            StoreTicks(stored, start, end, particle.ParticlePosition, particle.ParticleVelocity,
                       particle.ParticleGravity);
        }
        ASSERT_TRUE(SameAsStored(particle.Trajectory, stored));
        EXPECT_THROW(particle.Trajectory.at(stored.size()), std::out_of_range);
    }
}

TEST(KvCTrajectory, FarTicksWhoseSquareOutgrows32BitsMatchTheStoredFloats)
{
    const KvCVec3D p(1.5f, -2.0f, 3.0f), v(0.3f, 0.7f, -0.1f), g(0.01f, 9.8f, -1.0f);
    const struct {
        int start, end;
    } ranges[] = {{46300, 46400}, {2147483000, 2147483647}, {-2147483647 - 1, -2147483000}};
    KvCTrajectory path;
    std::vector<KvCVec3D> stored;
    for (const auto &r : ranges) {
        path.Append(r.start, r.end, p, v, g);
        StoreTicks(stored, r.start, r.end, p, v, g);
    }
    EXPECT_TRUE(SameAsStored(path, stored));
}

TEST(KvCTrajectory, TwoAppendsWithAChangedVelocityInBetween)
{
    KvCParticule particle;
    particle.SetPosition(KvCVec3D(1, 2, 3));
    particle.SetVelocity(KvCVec3D(0.5f, 0, 0));
    particle.SetGravity(KvCVec3D(0, 20, 0));
    particle.PrecalculeParticuleTrajectory(0, 4);
    particle.SetVelocity(KvCVec3D(-1, 0, 0));
    particle.PrecalculeParticuleTrajectory(4, 6);
    const KvCTrajectory &path = particle.Trajectory;
    ASSERT_EQ(path.size(), 6u);
    // The first four keep the velocity they were appended with.
    EXPECT_EQ(path[3], KvCVec3D(2.5f, 2.0f - 20.0f * 9.0f / 2000.0f, 3));
    EXPECT_EQ(path[4], KvCVec3D(-3.0f, 2.0f - 20.0f * 16.0f / 2000.0f, 3));
    EXPECT_EQ(path.at(5).x, -4.0f);
    EXPECT_THROW(path.at(6), std::out_of_range);
}

TEST(KvCTrajectory, AtTestsTheBounds)
{
    const KvCVec3D p(1, 1, 1), v(1, 0, 0), g;
    const struct {
        const char *name;
        std::vector<std::pair<int, int>> appends;
        std::size_t size;
    } cases[] = {
        {"empty", {}, 0},
        {"nothing appended", {{5, 5}, {7, 2}}, 0},
        {"one append", {{0, 70}}, 70},
        {"three appends", {{0, 3}, {10, 12}, {-4, 0}}, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KvCTrajectory path;
        for (const auto &[start, end] : c.appends)
            path.Append(start, end, p, v, g);
        EXPECT_EQ(path.size(), c.size);
        EXPECT_EQ(path.empty(), c.size == 0);
        if (c.size > 0) {
            EXPECT_NO_THROW(path.at(c.size - 1));
        }
        EXPECT_THROW(path.at(c.size), std::out_of_range);
        EXPECT_THROW(path.at(c.size + 1000), std::out_of_range);
        EXPECT_THROW(path.at(static_cast<std::size_t>(-1)), std::out_of_range);
    }
}

TEST(KvCTrajectory, OneAppendCostsNoHeapWhateverItsLength)
{
    KvCTrajectory path;
    path.Append(0, 2000000000, KvCVec3D(), KvCVec3D(1, 0, 0), KvCVec3D());
    EXPECT_EQ(path.size(), 2000000000u);
    EXPECT_EQ(path.StorageBytes(), 0u);
    EXPECT_EQ(path.at(1999999999).x, 1999999999.0f);
    path.Append(0, 1, KvCVec3D(), KvCVec3D(), KvCVec3D());
    EXPECT_GT(path.StorageBytes(), 0u);
    EXPECT_EQ(path.size(), 2000000001u);
}

TEST(KvCTrajectory, CopiesAreIndependentAndMovesEmptyTheSource)
{
    const KvCVec3D p, v(1, 0, 0), g;
    KvCTrajectory original;
    original.Append(0, 60, p, v, g);
    original.Append(100, 140, p, v, g);
    KvCTrajectory copy(original);
    copy.Append(0, 1, p, KvCVec3D(0, 0, 7), g);
    EXPECT_EQ(original.size(), 100u);
    EXPECT_EQ(copy.size(), 101u);
    EXPECT_EQ(copy[70], original[70]);
    EXPECT_EQ(original[70].x, 110.0f);

    KvCTrajectory assigned;
    assigned.Append(0, 3, p, KvCVec3D(0, 1, 0), g);
    assigned = original;
    EXPECT_EQ(assigned.size(), 100u);
    EXPECT_EQ(assigned[99].x, 139.0f);
    const KvCTrajectory &alias = assigned;
    assigned = alias;  // self-assignment keeps the positions
    EXPECT_EQ(assigned.size(), 100u);
    EXPECT_EQ(assigned[99].x, 139.0f);

    KvCTrajectory moved(std::move(original));
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(original.size(), 0u);  // a moved-from path is empty
    EXPECT_THROW(original.at(0), std::out_of_range);
    KvCTrajectory target;
    target.Append(0, 5, p, v, g);
    target = std::move(moved);
    EXPECT_EQ(target.size(), 100u);
    EXPECT_EQ(target[64].x, 104.0f);
    EXPECT_EQ(moved.size(), 0u);
    // A moved-from path takes appends again from scratch.
    moved.Append(3, 4, p, v, g);
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].x, 3.0f);
}

TEST(KvCTrajectory, ClearDropsEveryAppend)
{
    KvCTrajectory path;
    path.Append(0, 200, KvCVec3D(), KvCVec3D(1, 0, 0), KvCVec3D());
    path.Append(0, 5, KvCVec3D(), KvCVec3D(1, 0, 0), KvCVec3D());
    path.clear();
    EXPECT_EQ(path.size(), 0u);
    EXPECT_EQ(path.StorageBytes(), 0u);
    EXPECT_THROW(path.at(0), std::out_of_range);
    path.Append(7, 8, KvCVec3D(), KvCVec3D(1, 0, 0), KvCVec3D());
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0].x, 7.0f);
}
