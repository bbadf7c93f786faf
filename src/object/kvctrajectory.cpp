// Block storage of a particle's trajectory: copies, growth and bounds checks.
#include "object/kvctrajectory.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Blocks of dead particles wait here for the next particles. Taking one back
// is a pop, while freeing and allocating would both touch the block's long
// cold memory. Bounded (3 MiB), so an effect that shrinks gives the rest back.
constexpr std::size_t CacheLimit = 4096;

// Readable until the thread ends (trivially destructible), unlike the cache:
// trajectories destroyed after the cache (static objects at exit) skip it.
thread_local bool t_cacheAlive = true;

struct BlockCache {
    std::vector<void *> Free;
    ~BlockCache()
    {
        t_cacheAlive = false;
        for (void *block : Free)
            ::operator delete(block);
    }
};
thread_local BlockCache t_cache;

}  // namespace

KvCTrajectory::KvCTrajectory(const KvCTrajectory &other) : Count(other.Count)
{
    Blocks.reserve(other.Blocks.size());
    for (const BlockPointer &block : other.Blocks) {
        BlockPointer copy = NewBlock();
        *copy = *block;
        Blocks.push_back(std::move(copy));
    }
}

KvCTrajectory &KvCTrajectory::operator=(const KvCTrajectory &other)
{
    if (this != &other) {
        KvCTrajectory copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const KvCVec3D &KvCTrajectory::at(std::size_t i) const
{
    if (i >= Count)
        throw std::out_of_range("KvCTrajectory: no position at that age");
    return (*this)[i];
}

void KvCTrajectory::reserve(std::size_t n)
{
    const std::size_t blocks = (n + BlockLength - 1) / BlockLength;
    if (blocks <= Blocks.size())
        return;
    Blocks.reserve(blocks);
    while (Blocks.size() < blocks)
        AddBlock();
}

void KvCTrajectory::clear()
{
    Blocks.clear();
    Blocks.shrink_to_fit();
    Count = 0;
}

void KvCTrajectory::BlockRelease::operator()(Block *block) const noexcept
{
    if (t_cacheAlive && t_cache.Free.size() < CacheLimit) {
        try {
            t_cache.Free.push_back(block);
            return;
        } catch (...) {
            // No room to remember it: the heap takes it back below.
        }
    }
    ::operator delete(block);
}

KvCTrajectory::BlockPointer KvCTrajectory::NewBlock()
{
    // Entries are written before they are read (Count guards them), so a
    // recycled block needs no clearing.
    if (t_cacheAlive && !t_cache.Free.empty()) {
        void *block = t_cache.Free.back();
        t_cache.Free.pop_back();
        return BlockPointer(static_cast<Block *>(block));
    }
    // Raw storage, so the cache can give it back with the same operator
    // delete whatever the block's type (a Block has nothing to destroy).
    return BlockPointer(::new (::operator new(sizeof(Block))) Block);
}

void KvCTrajectory::AddBlock()
{
    BlockPointer block = NewBlock();
    Blocks.push_back(std::move(block));
}
