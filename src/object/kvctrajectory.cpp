// A particle's path by formula: appends, copies and the lookup of entries
// that a second or later append made.
#include "object/kvctrajectory.h"

#include <algorithm>
#include <stdexcept>

// Deep-copies the later pieces, so no two trajectories share one LaterPieces; a source with a
// single piece leaves Later null here too.
KvCTrajectory::KvCTrajectory(const KvCTrajectory &other) : First(other.First)
{
    if (other.Later)
        Later = std::make_unique<LaterPieces>(*other.Later);
}

KvCTrajectory &KvCTrajectory::operator=(const KvCTrajectory &other)
{
    if (this != &other) {
        // The copy is built before anything is assigned, so if copying throws, *this keeps its old
        // pieces.
        KvCTrajectory copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Counts only the heap storage of the later pieces, by capacity rather than size, so reserved
// slack counts too; a path of one piece reports 0.
std::size_t KvCTrajectory::StorageBytes() const
{
    if (!Later)
        return 0;
    return sizeof(LaterPieces) + Later->Pieces.capacity() * sizeof(LaterPiece);
}

void KvCTrajectory::Append(int start, int end, const KvCVec3D &position,
                           const KvCVec3D &velocity, const KvCVec3D &gravity)
{
    // Empty or reversed spans are dropped, e.g. start 5 with end 5 appends nothing.
    if (start >= end)
        return;
    Piece piece;
    piece.Start = start;
    // At most 2^32 - 1 ticks between two ints.
    piece.Count = static_cast<std::uint32_t>(static_cast<std::int64_t>(end) -
                                             static_cast<std::int64_t>(start));
    piece.Position = position;
    piece.Velocity = velocity;
    piece.Gravity = gravity;
    // A zero Count marks First as unused, so the first real append fills it without allocating.
    if (First.Count == 0) {
        First = piece;
        return;
    }
    if (!Later) {
        auto later = std::make_unique<LaterPieces>();
        // Offsets of later pieces count from the start of the whole path, so the first later piece
        // starts at First.Count.
        later->Size = First.Count;
        Later = std::move(later);
    }
    // Example: First holds 10 ticks; appending 4 ticks gives offset 10 and Size 14, then appending
    // 6 gives offset 14 and Size 20.
    Later->Pieces.push_back(LaterPiece{Later->Size, piece});
    Later->Size += piece.Count;
}

void KvCTrajectory::clear()
{
    First = Piece();
    Later.reset();
}

KvCVec3D KvCTrajectory::LaterAt(std::size_t i) const
{
    // The last piece that starts at or before i.
    const std::vector<LaterPiece> &pieces = Later->Pieces;
    // upper_bound finds the first piece starting after i, and the one before it holds i: with
    // offsets 10 and 14, i = 12 lands in the first at index 2.
    auto after = std::upper_bound(pieces.begin(), pieces.end(), static_cast<std::uint64_t>(i),
                                  [](std::uint64_t index, const LaterPiece &piece) {
                                      return index < piece.Offset;
                                  });
    const LaterPiece &piece = *(after - 1);
    return piece.Values.At(static_cast<std::uint64_t>(i) - piece.Offset);
}

KvCVec3D KvCTrajectory::CheckedLaterAt(std::size_t i) const
{
    // Ages at or past the last appended tick throw instead of reading.
    if (!Later || static_cast<std::uint64_t>(i) >= Later->Size)
        throw std::out_of_range("KvCTrajectory: no position at that age");
    return LaterAt(i);
}
