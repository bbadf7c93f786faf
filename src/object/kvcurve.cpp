// Over-life curves: reading and writing their text, editing their keys and
// their value at a life fraction. Numbers are read and written with
// std::from_chars and std::to_chars, which ignore the process locale, as
// the rest of a .part file is.
#include "object/kvcurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

std::string_view Trim(std::string_view text)
{
    // Only ASCII space, tab, CR and LF count as blanks; any other whitespace stays and makes the
    // number fail.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole of `text` as a finite number.
bool Number(std::string_view text, float &out)
{
    text = Trim(text);
    // from_chars takes no leading '+', so one is dropped here: "+0.5" reads as 0.5, while "++1"
    // still fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The trimmed text must be consumed whole and be finite: "1.5x" fails on the end pointer, and
    // "inf" or "nan" parse but fail isfinite.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

void AppendNumber(std::string &out, float value)
{
    char buffer[64];
    // Six significant digits in general format: 0.5 is written "0.5", 1/3 as "0.333333", and 1e6
    // as "1e+06".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    // Empty parts are kept: "1,,2" gives three parts and "" gives one empty part, so the part
    // count always equals the separators plus one.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

float KvCurve::Most(KvCurveKind kind)
{
    // A size may grow a hundredfold; colours and opacity are bytes.
    return kind == KvCurveKind::Size ? 10000.0f : 255.0f;
}

bool KvCurve::Parse(const std::string &text, KvCurveKind kind, std::string *why)
{
    // why is written only on refusal and only when non-null; a refused text leaves *this
    // untouched, since parsed is copied in only on success.
    const auto refuse = [why](const std::string &reason) {
        if (why)
            *why = reason;
        return false;
    };
    std::string_view all = Trim(text);
    KvCurve parsed;
    // Blank text is a valid empty curve.
    if (all.empty()) {
        *this = parsed;
        return true;
    }
    // One ";" after the last key is forgiven.
    if (all.back() == ';')
        all = Trim(all.substr(0, all.size() - 1));
    // Counted before anything is split: a file's value may be megabytes.
    const std::size_t count = static_cast<std::size_t>(std::count(all.begin(), all.end(), ';')) + 1;
    // Rejected before Split builds one view per key.
    if (count > MaxKeys)
        return refuse("it has " + std::to_string(count) + " keys, more than " + std::to_string(MaxKeys));
    const std::vector<std::string_view> keys = Split(all, ';');
    const int width = Width(kind);
    const float most = Most(kind);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string place = "key " + std::to_string(i + 1);
        const std::string_view key = keys[i];
        const std::size_t colon = key.find(':');
        if (colon == std::string_view::npos)
            return refuse(place + " has no ':' between its time and its value");
        Key k;
        if (!Number(key.substr(0, colon), k.T))
            return refuse(place + " has no number for its time");
        // Times must lie in 0 to 1 and never decrease; equal times are allowed, as in
        // "0.5:10;0.5:20".
        if (k.T < 0.0f || k.T > 1.0f)
            return refuse(place + " has a time outside 0 to 1");
        if (parsed.m_nCount > 0 && k.T < parsed.m_Keys[parsed.m_nCount - 1].T)
            return refuse(place + " comes before the key ahead of it");
        const std::vector<std::string_view> values = Split(key.substr(colon + 1), ',');
        // A key holds exactly Width(kind) comma-separated values, so "0.5:1,2" is refused for a
        // one-wide kind.
        if (static_cast<int>(values.size()) != width)
            return refuse(place + (width == 1 ? " needs one value" : " needs three values (red, green, blue)"));
        for (int c = 0; c < width; ++c) {
            if (!Number(values[c], k.Value[c]))
                return refuse(place + " has a value that is not a number");
            if (k.Value[c] < 0.0f || k.Value[c] > most)
                return refuse(place + " has a value outside 0 to " + std::to_string(static_cast<int>(most)));
        }
        parsed.m_Keys[parsed.m_nCount++] = k;
    }
    *this = parsed;
    return true;
}

// The inverse of Parse: keys joined by ';' with no trailing one, each "t:v" or "t:r,g,b"; an empty
// curve gives "", which Parse reads back as empty.
std::string KvCurve::Format(KvCurveKind kind) const
{
    std::string text;
    const int width = Width(kind);
    for (std::size_t i = 0; i < m_nCount; ++i) {
        if (i > 0)
            text.push_back(';');
        AppendNumber(text, m_Keys[i].T);
        text.push_back(':');
        for (int c = 0; c < width; ++c) {
            if (c > 0)
                text.push_back(',');
            AppendNumber(text, m_Keys[i].Value[c]);
        }
    }
    return text;
}

namespace {

KvCurve::Key Clamped(const KvCurve::Key &key, KvCurveKind kind)
{
    KvCurve::Key k = key;
    // A non-finite time or value becomes 0 rather than being clamped.
    k.T = std::isfinite(k.T) ? std::clamp(k.T, 0.0f, 1.0f) : 0.0f;
    for (float &v : k.Value)
        v = std::isfinite(v) ? std::clamp(v, 0.0f, KvCurve::Most(kind)) : 0.0f;
    // Components past the kind's width are zeroed, so operator==, which compares all three, sees
    // no leftovers.
    if (KvCurve::Width(kind) == 1)
        k.Value[1] = k.Value[2] = 0.0f;
    return k;
}

}  // namespace

int KvCurve::Add(const Key &key, KvCurveKind kind)
{
    // Returns -1 when full; otherwise returns the index the key was inserted at.
    if (m_nCount >= MaxKeys)
        return -1;
    const Key k = Clamped(key, kind);
    std::size_t place = 0;
    // The key goes after any keys of the same time: with keys at 0, 0.5 and 1, adding 0.5 gives
    // place 2.
    while (place < m_nCount && m_Keys[place].T <= k.T)
        ++place;
    for (std::size_t i = m_nCount; i > place; --i)
        m_Keys[i] = m_Keys[i - 1];
    m_Keys[place] = k;
    ++m_nCount;
    return static_cast<int>(place);
}

std::size_t KvCurve::Move(std::size_t i, const Key &key, KvCurveKind kind)
{
    // An out-of-range i is returned unchanged.
    if (i >= m_nCount)
        return i;
    // Remove frees a slot first, so Add cannot return -1 here; the returned index can differ from
    // i because the key is re-sorted by its new time.
    Remove(i);
    return static_cast<std::size_t>(Add(key, kind));
}

void KvCurve::Remove(std::size_t i)
{
    if (i >= m_nCount)
        return;
    for (std::size_t k = i; k + 1 < m_nCount; ++k)
        m_Keys[k] = m_Keys[k + 1];
    --m_nCount;
}

// component indexes Value, so it lies in 0 to 2. Before the first key and after the last, the
// value is held flat; between keys it is linear, e.g. keys (0,0) and (0.5,100) give 50 at t =
// 0.25.
float KvCurve::ValueAt(float t, int component) const
{
    if (m_nCount == 0)
        return 0.0f;
    if (t <= m_Keys[0].T)
        return m_Keys[0].Value[component];
    for (std::size_t i = 1; i < m_nCount; ++i) {
        const Key &b = m_Keys[i];
        if (t < b.T) {
            const Key &a = m_Keys[i - 1];
            // Here b.T > t >= a.T, so the divisor is positive; two keys at one time make a jump
            // there instead of a slope.
            const float f = (t - a.T) / (b.T - a.T);
            return a.Value[component] + (b.Value[component] - a.Value[component]) * f;
        }
    }
    return m_Keys[m_nCount - 1].Value[component];
}

// Floats are compared exactly, and all three components are compared whatever the kind.
bool KvCurve::operator==(const KvCurve &other) const
{
    if (m_nCount != other.m_nCount)
        return false;
    for (std::size_t i = 0; i < m_nCount; ++i) {
        if (m_Keys[i].T != other.m_Keys[i].T)
            return false;
        for (int c = 0; c < 3; ++c)
            if (m_Keys[i].Value[c] != other.m_Keys[i].Value[c])
                return false;
    }
    return true;
}
