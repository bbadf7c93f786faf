// The particle engine's kinds: how a particle is drawn, where particles are
// born and how they meet what is behind them. Files and the system's setters
// keep plain integers (a .part file may hold any number, and it is written
// back as read); code decides on these enums, converted once where a number
// is read.
#pragma once

enum class KvParticleKind : int {
    None = 0,       // any number other than 1 to 3: drawn as nothing
    Point = 1,      // one GL point
    Streak = 2,     // a line along the velocity
    Billboard = 3,  // a textured square facing the viewer
};

// The kind a stored number stands for; numbers outside 1 to 3 draw nothing.
constexpr KvParticleKind KvParticleKindOf(int number)
{
    return number >= 1 && number <= 3 ? static_cast<KvParticleKind>(number) : KvParticleKind::None;
}

enum class KvEmitterShapeKind : int {
    None = 0,  // any number other than 1 to 7: births stay where the last one was
    Point = 1,
    Line = 2,       // line, rectangle and cube are one box between two points
    Rectangle = 3,
    Cube = 4,
    Circle = 5,
    Spiral = 6,
    Disc = 7,
};

constexpr KvEmitterShapeKind KvEmitterShapeKindOf(int number)
{
    return number >= 1 && number <= 7 ? static_cast<KvEmitterShapeKind>(number)
                                      : KvEmitterShapeKind::None;
}

enum class KvBlendMode : int {
    Additive = 0,       // colour added: the order of drawing does not matter
    Alpha = 1,          // source alpha over: drawn back to front
    Premultiplied = 2,  // colour already multiplied by alpha: back to front
};

// The mode a stored number stands for; unknown numbers draw additively.
constexpr KvBlendMode KvBlendModeOf(int number)
{
    return number == 1 ? KvBlendMode::Alpha
                       : number == 2 ? KvBlendMode::Premultiplied : KvBlendMode::Additive;
}

// Whether the mode needs the particles drawn farthest first.
constexpr bool KvBlendIsOrdered(KvBlendMode mode) { return mode != KvBlendMode::Additive; }
