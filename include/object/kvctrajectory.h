// KvCTrajectory: a particle's positions by age. Every position is a closed
// formula of its tick (t x velocity + position - gravity x t^2 / 2000), so
// the path keeps only what each append used - the tick range and the
// position, velocity and gravity of that moment - and works each position
// out when asked, with the same float operations in the same order as
// positions computed once and stored: the values are the very same floats.
// A particle's path then costs a few dozen bytes whatever its life, and
// reading it touches no memory outside the particle.
//
// The float operations must stay as written: no fused multiply-add, no
// reassociation. The engine is compiled with -ffp-contract=off (see
// src/CMakeLists.txt), which its users inherit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/kvcvec3d.h"

class KvCTrajectory {
public:
    // What one append used: the entries for the ticks Start to Start + Count - 1.
    struct Piece {
        std::int32_t Start = 0;
        std::uint32_t Count = 0;
        KvCVec3D Position;
        KvCVec3D Velocity;
        KvCVec3D Gravity;

        // The position at the tick Start + k.
        KvCVec3D At(std::uint64_t k) const
        {
            return PositionAtTick(static_cast<std::int64_t>(Start) + static_cast<std::int64_t>(k),
                                  Position, Velocity, Gravity);
        }
    };

    // The position at tick t of a path with these values. The square is a
    // wide integer product, then one rounding to float; the gravity term
    // is divided by the float 2000 after the product.
    static KvCVec3D PositionAtTick(std::int64_t t, const KvCVec3D &position,
                                   const KvCVec3D &velocity, const KvCVec3D &gravity)
    {
        const float squared = static_cast<float>(t * t);
        const float ft = static_cast<float>(t);
        return KvCVec3D(ft * velocity.x + position.x - gravity.x * squared / 2000.0f,
                        ft * velocity.y + position.y - gravity.y * squared / 2000.0f,
                        ft * velocity.z + position.z - gravity.z * squared / 2000.0f);
    }

    KvCTrajectory() = default;
    // A copy owns its own appends.
    KvCTrajectory(const KvCTrajectory &other);
    KvCTrajectory &operator=(const KvCTrajectory &other);
    // Moves hand everything over; the source is left empty.
    KvCTrajectory(KvCTrajectory &&other) noexcept
        : First(other.First), Later(std::move(other.Later))
    {
        other.First.Count = 0;
    }
    KvCTrajectory &operator=(KvCTrajectory &&other) noexcept
    {
        if (this != &other) {
            First = other.First;
            Later = std::move(other.Later);
            other.First.Count = 0;
        }
        return *this;
    }
    ~KvCTrajectory() = default;

    std::size_t size() const
    {
        return Later ? static_cast<std::size_t>(Later->Size) : First.Count;
    }
    bool empty() const { return First.Count == 0; }
    // Bytes held on the heap: none until a second append.
    std::size_t StorageBytes() const;

    // Unchecked access, for callers that have tested the index.
    KvCVec3D operator[](std::size_t i) const
    {
        if (i < First.Count)
            return First.At(i);
        return LaterAt(i);
    }
    // Access that throws std::out_of_range past the last position.
    KvCVec3D at(std::size_t i) const
    {
        if (i < First.Count)
            return First.At(i);
        return CheckedLaterAt(i);
    }

    // Appends the positions for the ticks start to end - 1 (none when
    // start >= end), computed from these values.
    void Append(int start, int end, const KvCVec3D &position, const KvCVec3D &velocity,
                const KvCVec3D &gravity);
    // Drops every position.
    void clear();

    // The first append (Count 0 before any): drawing reads it directly.
    const Piece &FirstPiece() const { return First; }

private:
    // An append after the first, with the index of its first entry.
    struct LaterPiece {
        std::uint64_t Offset;
        Piece Values;
    };
    // Appends after the first, kept apart: a particle's path normally has one.
    struct LaterPieces {
        std::uint64_t Size = 0;  // entries in all, the first append's included
        std::vector<LaterPiece> Pieces;
    };

    KvCVec3D LaterAt(std::size_t i) const;
    KvCVec3D CheckedLaterAt(std::size_t i) const;

    Piece First;
    std::unique_ptr<LaterPieces> Later;
};
