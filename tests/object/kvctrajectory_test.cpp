// The block storage of trajectories: indexing across blocks, bounds, copies,
// moves and the recycling of blocks between trajectories.
#include <gtest/gtest.h>

#include <stdexcept>

#include "object/kvctrajectory.h"

namespace {

KvCVec3D At(std::size_t i)
{
    return KvCVec3D(static_cast<float>(i), static_cast<float>(i) * 0.5f, -static_cast<float>(i));
}

KvCTrajectory Filled(std::size_t n)
{
    KvCTrajectory t;
    for (std::size_t i = 0; i < n; ++i)
        t.push_back(At(i));
    return t;
}

}  // namespace

TEST(KvCTrajectory, KeepsEveryPositionAcrossBlocks)
{
    for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 130u, 1000u}) {
        const KvCTrajectory t = Filled(n);
        ASSERT_EQ(t.size(), n);
        EXPECT_EQ(t.empty(), n == 0);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(t[i], At(i)) << "n " << n << " i " << i;
        const std::size_t blocks = (n + KvCTrajectory::BlockLength - 1) / KvCTrajectory::BlockLength;
        EXPECT_EQ(t.StorageBytes(), blocks * KvCTrajectory::BlockLength * sizeof(KvCVec3D));
    }
}

TEST(KvCTrajectory, AtTestsTheBounds)
{
    const KvCTrajectory t = Filled(70);
    EXPECT_EQ(t.at(69), At(69));
    EXPECT_THROW(t.at(70), std::out_of_range);
    EXPECT_THROW(KvCTrajectory().at(0), std::out_of_range);
}

TEST(KvCTrajectory, AppendWritesTheSameAsPushBack)
{
    KvCTrajectory t = Filled(10);
    t.Append(120, [](std::size_t i) { return At(10 + i); });
    ASSERT_EQ(t.size(), 130u);
    for (std::size_t i = 0; i < 130; ++i)
        ASSERT_EQ(t[i], At(i));
    t.Append(0, [](std::size_t) { return KvCVec3D(9, 9, 9); });
    EXPECT_EQ(t.size(), 130u);
}

TEST(KvCTrajectory, ReserveMakesRoomWithoutChangingTheSize)
{
    KvCTrajectory t;
    t.reserve(65);
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.StorageBytes(), 2 * KvCTrajectory::BlockLength * sizeof(KvCVec3D));
    t.reserve(3);  // never shrinks
    EXPECT_EQ(t.StorageBytes(), 2 * KvCTrajectory::BlockLength * sizeof(KvCVec3D));
}

TEST(KvCTrajectory, CopiesAreIndependentAndMovesEmptyTheSource)
{
    KvCTrajectory original = Filled(100);
    KvCTrajectory copy(original);
    copy.push_back(KvCVec3D(1, 2, 3));
    EXPECT_EQ(original.size(), 100u);
    EXPECT_EQ(copy.size(), 101u);
    EXPECT_EQ(copy[50], original[50]);

    KvCTrajectory assigned = Filled(3);
    assigned = original;
    EXPECT_EQ(assigned.size(), 100u);
    EXPECT_EQ(assigned[99], At(99));
    const KvCTrajectory &alias = assigned;
    assigned = alias;  // self-assignment keeps the positions
    EXPECT_EQ(assigned.size(), 100u);

    KvCTrajectory moved(std::move(original));
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(original.size(), 0u);  // a moved-from trajectory is empty
    EXPECT_EQ(original.StorageBytes(), 0u);
    KvCTrajectory target = Filled(5);
    target = std::move(moved);
    EXPECT_EQ(target.size(), 100u);
    EXPECT_EQ(target[64], At(64));
    EXPECT_EQ(moved.size(), 0u);
}

TEST(KvCTrajectory, ClearFreesAndRecycledBlocksCarryNoOldPositions)
{
    KvCTrajectory t = Filled(200);
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.StorageBytes(), 0u);
    EXPECT_THROW(t.at(0), std::out_of_range);
    // New trajectories take the freed blocks back; they see only what they wrote.
    KvCTrajectory reused;
    reused.push_back(KvCVec3D(7, 7, 7));
    EXPECT_EQ(reused.size(), 1u);
    EXPECT_EQ(reused[0], KvCVec3D(7, 7, 7));
    EXPECT_THROW(reused.at(1), std::out_of_range);
}
