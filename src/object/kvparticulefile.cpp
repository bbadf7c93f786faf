// The .part writer: the text of a particle-system file, and a save that
// never leaves a half-written or missing file behind; and the reader's parser.
// Both walk the effect description. Numbers are formatted with std::to_chars,
// which ignores the process locale: a desktop program runs under the user's
// locale, and a decimal comma would corrupt the file.
#include "object/kvparticulefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "kvexception.h"
#include "tools/kvbytesize.h"
#include "tools/kvsafetext.h"
#include "tools/kvsavefile.h"
#include "math/kvtaggedtext.h"
#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"

namespace Korvane {

std::string KvPartOpenMarker(std::string_view key)
{
    std::string marker("<");
    marker.append(key);
    marker.push_back('>');
    return marker;
}

std::string KvPartCloseMarker(std::string_view key)
{
    std::string marker("<#");
    marker.append(key);
    marker.push_back('>');
    return marker;
}

}  // namespace Korvane

namespace {

// Appends a whole number: digits, a leading '-' when negative, no padding.
void AppendInteger(std::string &out, long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Appends a real the way printf's "%g" writes it in the C locale: six
// significant digits, the shorter of fixed and exponent form, no trailing zeros.
void AppendReal(std::string &out, double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string FormatParticuleSystem(const KvCSystemeParticule &system)
{
    std::string text;
    text.reserve(1536);
    text.append(Korvane::KvPartFileTypeLine);
    text.push_back('\n');
    auto line = [&text](std::string_view key, auto &&appendValue) {
        text.append(Korvane::KvPartOpenMarker(key));
        appendValue();
        text.append(Korvane::KvPartCloseMarker(key));
        text.push_back('\n');
    };
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        const double number = value.Get(system);
        if (KvEffectDescription::IsOptional(value) &&
            number == KvEffectDescription::StandInValue(value, system))
            continue;
        line(value.Key, [&] {
            if (value.Written == KvPartValueKind::Integer)
                AppendInteger(text, KvEffectWholeNumber(number));
            else
                AppendReal(text, number);
        });
    }
    for (const KvEffectText &value : KvEffectDescription::Texts) {
        const std::string curve = value.Get(system);
        if (!curve.empty())
            line(value.Key, [&] { text.append(curve); });
    }
    line(Korvane::KvPartTextureKey, [&] { text.append(system.GetTextureName()); });
    return text;
}

bool WriteParticuleSystem(const KvCSystemeParticule &system, const std::string &path,
                          std::string *error)
{
    return Korvane::SaveFileReplacing(path, FormatParticuleSystem(system), error);
}

// ---------------------------------------------------------------------------
// Reading.

namespace {

// Reads one key after the other, remembering which one it is at, so that a
// missing key can be named.
class ValueReader {
public:
    explicit ValueReader(const std::string &text) : m_text(text) {}

    std::string Text(std::string_view key)
    {
        m_key = key;
        std::string value = ExtractString(m_text, Korvane::KvPartOpenMarker(key),
                                          Korvane::KvPartCloseMarker(key));
        if (value.find('\0') != std::string::npos)
            throw KvCExpParameterConversionError();
        return value;
    }
    double Number(const KvEffectValue &value)
    {
        const std::string text = Text(value.Key);
        if (value.ReadAs == KvPartValueKind::Integer)
            return KvAtoiC(text);
        return static_cast<float>(KvAtofC(text));
    }
    bool Has(std::string_view key) const
    {
        return m_text.find(Korvane::KvPartOpenMarker(key)) != std::string::npos;
    }
    // A curve's text, as the writer would write it; a text that is no curve
    // throws KvCExpParameterConversionError with the reason kept (Why).
    std::string Curve(const KvEffectText &value)
    {
        const std::string text = Text(value.Key);
        KvCurve curve;
        if (!curve.Parse(text, value.Kind, &m_why))
            throw KvCExpParameterConversionError();
        return curve.Format(value.Kind);
    }
    const std::string &Key() const { return m_key; }
    const std::string &Why() const { return m_why; }

private:
    const std::string &m_text;
    std::string m_key;
    std::string m_why;
};

// The values in the order the reader looks them up: the required ones by
// their place, then those a file may leave out (whose stand-ins are known by
// then).
const std::array<const KvEffectValue *, KvEffectDescription::Count> &ReadingOrder()
{
    static const auto order = [] {
        std::array<const KvEffectValue *, KvEffectDescription::Count> values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = &KvEffectDescription::Values[i];
        std::stable_sort(values.begin(), values.end(), [](const KvEffectValue *a, const KvEffectValue *b) {
            const int placeA = a->ReaderPlace == 0 ? INT_MAX : a->ReaderPlace;
            const int placeB = b->ReaderPlace == 0 ? INT_MAX : b->ReaderPlace;
            return placeA < placeB;
        });
        return values;
    }();
    return order;
}

void Parse(ValueReader &in, KvParticuleFileValues &v)
{
    for (const KvEffectValue *value : ReadingOrder()) {
        if (KvEffectDescription::IsOptional(*value) && !in.Has(value->Key))
            value->SetParsed(v, KvEffectDescription::StandInValue(*value, v));
        else
            value->SetParsed(v, in.Number(*value));
    }
    for (const KvEffectText &value : KvEffectDescription::Texts)
        value.SetParsed(v, in.Has(value.Key) ? in.Curve(value) : std::string());
    // Only textured particles need the name; other files may lack it.
    v.HasTexture = v.Type == 3 || in.Has(Korvane::KvPartTextureKey);
    if (v.HasTexture) {
        try {
            v.Texture = in.Text(Korvane::KvPartTextureKey);
        } catch (const KvCExpStringNotFound &) {
            if (v.Type == 3)
                throw;
            v.HasTexture = false;
        }
    }
}

}  // namespace

bool KvParticuleFileValues::operator==(const KvParticuleFileValues &other) const
{
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        if (value.Parsed(*this) != value.Parsed(other))
            return false;
    }
    for (const KvEffectText &value : KvEffectDescription::Texts) {
        if (value.Parsed(*this) != value.Parsed(other))
            return false;
    }
    return HasTexture == other.HasTexture && Texture == other.Texture;
}

KvParticuleFileValues ParseParticuleSystem(const std::string &text)
{
    ValueReader in(text);
    KvParticuleFileValues values;
    Parse(in, values);
    return values;
}

bool ParseParticuleSystem(const std::string &text, KvParticuleFileValues &values,
                          std::string *missingKey, std::string *reason)
{
    ValueReader in(text);
    KvParticuleFileValues parsed;
    auto refuse = [&](const char *before, const std::string &after) {
        if (missingKey)
            *missingKey = in.Key();
        if (reason)
            *reason = before + in.Key() + after;
        return false;
    };
    try {
        Parse(in, parsed);
    } catch (const KvCExpStringNotFound &) {
        return refuse("it has no ", " value");
    } catch (const KvCExpParameterConversionError &) {
        if (!in.Why().empty())
            return refuse("its ", " value is not a curve: " + in.Why());
        return refuse("its ", " value holds a NUL byte");
    }
    values = std::move(parsed);
    return true;
}

void ApplyParticuleSystem(const KvParticuleFileValues &values, KvCSystemeParticule &system)
{
    for (const KvEffectValue &value : KvEffectDescription::Values)
        value.Set(system, value.Parsed(values));
    // The parser has checked the texts; one that is no curve all the same
    // (values made by hand) leaves no curve rather than the old one.
    for (const KvEffectText &value : KvEffectDescription::Texts)
        if (!value.Set(system, value.Parsed(values)))
            value.Edit(system).Clear();
}

KvParticuleFileValues CaptureParticuleSystem(const KvCSystemeParticule &system)
{
    KvParticuleFileValues values;
    for (const KvEffectValue &value : KvEffectDescription::Values)
        value.SetParsed(values, value.Get(system));
    for (const KvEffectText &value : KvEffectDescription::Texts)
        value.SetParsed(values, value.Get(system));
    values.HasTexture = true;
    values.Texture = system.GetTextureName();
    return values;
}

KvParticuleFileValues LoadParticuleSystemValues(const std::string &path)
{
    // The first emitter is the top level, the file without its blocks: a
    // value a block holds must not stand in for one the top level leaves out.
    std::vector<std::string> emitters;
    if (!SplitParticuleEffect(ReadTaggedText(path, Korvane::KvPartFileMaxBytes), emitters, nullptr))
        throw KvCExpStringNotFound();
    KvParticuleFileValues values = ParseParticuleSystem(emitters.front());
    if (!CheckParticuleSystemMemory(values, nullptr))
        throw KvCExpParameterBadNumberParam();
    return values;
}

bool ReadParticuleFileText(const std::string &path, std::string &text, std::string *error)
{
    auto fail = [error](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    std::uint64_t size = 0;
    try {
        text = ReadTaggedText(path, Korvane::KvPartFileMaxBytes, &size);
    } catch (const KvCExpFileNotFound &) {
        return fail("cannot open " + Korvane::SafeText(path));
    } catch (const KvCExpFileReadError &) {
        if (size > Korvane::KvPartFileMaxBytes)
            return fail(Korvane::SafeText(path) + " is not a particle-system file: it is " +
                        Korvane::FormatByteSize(size, true) + ", more than the limit of " +
                        Korvane::FormatByteSize(Korvane::KvPartFileMaxBytes, false));
        return fail("cannot read " + Korvane::SafeText(path));
    }
    return true;
}

bool ReadParticuleSystemFile(const std::string &path, KvCSystemeParticule &system,
                             std::string *error, KvParticuleFileValues *values)
{
    auto fail = [error](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    std::string text;
    if (!ReadParticuleFileText(path, text, error))
        return false;
    KvParticuleFileValues parsed;
    std::string missing, reason;
    std::vector<std::string> emitters;
    if (!SplitParticuleEffect(text, emitters, &reason))
        return fail(Korvane::SafeText(path) + " is not a particle-system file: " + reason);
    if (!ParseParticuleSystem(emitters.front(), parsed, &missing, &reason))
        return fail(Korvane::SafeText(path) + " is not a particle-system file: " + reason);
    if (std::string why; !CheckParticuleSystemMemory(parsed, &why))
        return fail(Korvane::SafeText(path) + why);
    ApplyParticuleSystem(parsed, system);
    if (values)
        *values = std::move(parsed);
    if (error)
        error->clear();
    return true;
}
