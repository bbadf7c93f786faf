// KvCTrajectory: a particle's positions by age, the bulk of an effect's
// memory (12 bytes per tick of life, thousands of particles). Stored in
// blocks of one fixed size rather than one array per particle: the storage a
// dead particle frees is then reused as is by the next ones, whatever their
// lives, so the heap does not fragment into holes of awkward sizes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "math/kvcvec3d.h"

class KvCTrajectory {
public:
    // Positions per block: 768 bytes, small enough that the unused end of a
    // particle's last block stays a few percent of its trajectory.
    static constexpr std::size_t BlockLength = 64;

    KvCTrajectory() = default;
    // A copy owns its own positions.
    KvCTrajectory(const KvCTrajectory &other);
    KvCTrajectory &operator=(const KvCTrajectory &other);
    // Moves hand the blocks over; the source is left empty.
    KvCTrajectory(KvCTrajectory &&other) noexcept
        : Blocks(std::move(other.Blocks)), Count(other.Count)
    {
        other.Blocks.clear();
        other.Count = 0;
    }
    KvCTrajectory &operator=(KvCTrajectory &&other) noexcept
    {
        if (this != &other) {
            Blocks = std::move(other.Blocks);
            Count = other.Count;
            other.Blocks.clear();
            other.Count = 0;
        }
        return *this;
    }
    ~KvCTrajectory() = default;

    std::size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    // Bytes held for positions, used or not.
    std::size_t StorageBytes() const { return Blocks.size() * sizeof(Block); }

    // Unchecked access, for callers that have tested the index.
    const KvCVec3D &operator[](std::size_t i) const
    {
        return (*Blocks[i / BlockLength])[i % BlockLength];
    }
    // Hints to the processor that position i will be read soon, in two steps
    // taken a few particles apart: first the block table, then the position.
    // Positions are scattered over a large heap, so drawing thousands of
    // particles waits on memory unless it asks ahead. Out-of-range i is ignored.
    void PrefetchTable(std::size_t i) const
    {
        if (i < Count)
            Prefetch(Blocks.data() + i / BlockLength);
    }
    void PrefetchPosition(std::size_t i) const
    {
        if (i < Count)
            Prefetch(&(*this)[i]);
    }
    // Access that throws std::out_of_range past the last position.
    const KvCVec3D &at(std::size_t i) const;

    // Makes room for n positions in all, so appending them allocates nothing more.
    void reserve(std::size_t n);
    // Appends one position.
    void push_back(const KvCVec3D &v)
    {
        if (Count == Blocks.size() * BlockLength)
            AddBlock();
        (*Blocks[Count / BlockLength])[Count % BlockLength] = v;
        ++Count;
    }
    // Appends n positions, position(i) giving the i-th new one, block by block.
    template <class Position>
    void Append(std::size_t n, Position position)
    {
        reserve(Count + n);
        std::size_t i = 0;
        while (i < n) {
            Block &block = *Blocks[Count / BlockLength];
            const std::size_t at = Count % BlockLength;
            const std::size_t run = std::min(BlockLength - at, n - i);
            for (std::size_t k = 0; k < run; ++k)
                block[at + k] = position(i + k);
            Count += run;
            i += run;
        }
    }
    // Drops every position and frees the storage.
    void clear();

private:
    static void Prefetch(const void *address)
    {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        // GCC drops a __builtin_prefetch that sits behind a test like the
        // ones above; the instruction itself cannot be dropped.
        asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(address)));
#elif defined(__GNUC__)
        __builtin_prefetch(address);
#else
        (void)address;
#endif
    }

    struct Block {
        KvCVec3D Entries[BlockLength];
        KvCVec3D &operator[](std::size_t i) { return Entries[i]; }
        const KvCVec3D &operator[](std::size_t i) const { return Entries[i]; }
    };
    // Hands a block back to the recycling cache (or to the heap when it is full).
    struct BlockRelease {
        void operator()(Block *block) const noexcept;
    };
    using BlockPointer = std::unique_ptr<Block, BlockRelease>;
    static BlockPointer NewBlock();
    void AddBlock();

    std::vector<BlockPointer> Blocks;
    std::size_t Count = 0;
};
