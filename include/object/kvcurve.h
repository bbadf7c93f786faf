// KvCurve: a value keyed over a particle's life. Up to eight keys, each a
// life fraction t (0 birth, 1 death) with one value (a size in percent of
// the birth size, an opacity) or three (a colour's red, green and blue);
// linear between keys, the first and last values held before and after
// them. Files hold a curve as text, keys apart by ";" and t apart from its
// value by ":", e.g. "0:0;0.2:255;1:0" or "0:255,255,255;1:255,128,0".
// No OpenGL.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// What a curve's values stand for, which fixes how many a key has and the
// range they may take.
enum class KvCurveKind {
    Size,     // percent of the birth size, 0 and up
    Opacity,  // 0 to 255, 255 the birth opacity
    Colour,   // red, green, blue, 0 to 255 each, 255 the birth component
};

class KvCurve {
public:
    static constexpr std::size_t MaxKeys = 8;

    struct Key {
        float T = 0.0f;
        float Value[3] = {0.0f, 0.0f, 0.0f};
    };

    KvCurve() = default;

    // No keys: the property keeps its birth-to-end line.
    bool IsOn() const { return m_nCount > 0; }
    std::size_t Count() const { return m_nCount; }
    const Key &At(std::size_t i) const { return m_Keys[i]; }
    // Values per key for the kind (1, or 3 for a colour).
    static int Width(KvCurveKind kind) { return kind == KvCurveKind::Colour ? 3 : 1; }
    // The largest value a key of the kind may hold.
    static float Most(KvCurveKind kind);

    // Reads a curve's text. An empty text (blanks only) is no curve. On a
    // malformed text the curve is left as it was and *why (when given) says
    // what is wrong, for people: "key 3 has no ':'" and the like.
    bool Parse(const std::string &text, KvCurveKind kind, std::string *why = nullptr);
    // The text Parse reads back to the same curve: numbers with six
    // significant digits, as the file's reals are written; empty for none.
    std::string Format(KvCurveKind kind) const;

    // Keys in the order of their t (a tie keeps their order); a key may be
    // added only while fewer than MaxKeys are held. Values are clamped to
    // the kind's range and t to 0..1. Answers the new key's place, or -1.
    int Add(const Key &key, KvCurveKind kind);
    // Moves key i to another t and value, keeping the keys in order (it may
    // change place; the answer is its new place).
    std::size_t Move(std::size_t i, const Key &key, KvCurveKind kind);
    void Remove(std::size_t i);
    void Clear() { m_nCount = 0; }

    // The value at life fraction t (component `component`).
    float ValueAt(float t, int component = 0) const;

    bool operator==(const KvCurve &other) const;
    bool operator!=(const KvCurve &other) const { return !(*this == other); }

private:
    std::array<Key, MaxKeys> m_Keys{};
    std::size_t m_nCount = 0;
};
