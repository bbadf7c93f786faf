// The effect description's table, made from its lists.
#include "object/kveffectdescription.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"

// NaN gives 0 and out-of-range values saturate; the rest is truncated toward zero: 2.9 gives 2,
// -2.9 gives -2, and 3e9 gives the int maximum.
int KvEffectWholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

namespace {

using S = KvCSystemeParticule;
using V = KvParticuleFileValues;

// Int fields go through KvEffectWholeNumber; float fields are narrowed from double.
void Store(int &field, double value) { field = KvEffectWholeNumber(value); }
void Store(float &field, double value) { field = static_cast<float>(value); }

// Whole numbers kept in a float: from 2147483584 up a float rounds to 2^31,
// which an int cannot hold, so such values are kept just below.
template <KvPartValueKind Written, typename T>
void StoreInSystem(T &member, double value)
{
    Store(member, value);
    // 2147483520 is the largest float below 2^31, so a float member written as Integer always
    // converts back to an int.
    if constexpr (Written == KvPartValueKind::Integer && std::is_floating_point_v<T>)
        member = std::min(member, 2147483520.0f);
}

// The read kind follows the C++ type given as readAs: integral types read as Integer, all others
// as Real.
template <typename T>
constexpr KvPartValueKind ReadAs = std::is_integral_v<T> ? KvPartValueKind::Integer
                                                         : KvPartValueKind::Real;

// A stand-in spelt as a number is a fixed value; spelt as a name, a key.
constexpr bool IsNumber(const char *text) { return text[0] >= '0' && text[0] <= '9'; }
// Reads leading decimal digits only, with no sign, point or exponent: "25" gives 25.0 and "3.5"
// gives 3.0.
constexpr double NumberOf(const char *text)
{
    double number = 0.0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10.0 + (*text - '0');
    return number;
}
// A null text gives no key and Fixed 0; a digit-led text gives Fixed from its digits; any other
// text becomes the key of the row whose value is used.
constexpr const char *StandInKey(const char *text) { return text && !IsNumber(text) ? text : nullptr; }
constexpr double StandInNumber(const char *text) { return text && IsNumber(text) ? NumberOf(text) : 0.0; }

}  // namespace

// Each row carries the key as a string, its written and read kinds, its place, its StandIn key and
// Fixed value, then four accessors: read from the system, write into it through StoreInSystem,
// read the parsed file values, and store into them. The key token names both the string and the
// file-values member.
#define KV_EFFECT_ROW(key, written, readAs, member, place, standIn)                             \
    KvEffectValue{#key,                                                                          \
                  KvPartValueKind::written,                                                      \
                  ReadAs<readAs>,                                                                \
                  place,                                                                         \
                  StandInKey(standIn),                                                           \
                  StandInNumber(standIn),                                                        \
                  [](const S &s) -> double { return s.member; },                                 \
                  [](S &s, double v) { StoreInSystem<KvPartValueKind::written>(s.member, v); },  \
                  [](const V &f) -> double { return f.key; },                                    \
                  [](V &f, double v) { Store(f.key, v); }},
// Required rows have no StandIn: the key is null and Fixed is 0.
#define KV_REQUIRED_ROW(key, written, readAs, member, place) \
    KV_EFFECT_ROW(key, written, readAs, member, place, nullptr)
// Optional rows get place 0, and the standIn token is stringized, so a token of 0 gives Fixed 0
// and a name gives a key.
#define KV_OPTIONAL_ROW(key, written, readAs, member, standIn) \
    KV_EFFECT_ROW(key, written, readAs, member, 0, #standIn)

// Required rows come first, then optional ones, each in the order of its list.
const std::array<KvEffectValue, KvEffectDescription::Count> KvEffectDescription::Values = {
    KV_EFFECT_VALUES(KV_REQUIRED_ROW) KV_EFFECT_OPTIONAL_VALUES(KV_OPTIONAL_ROW)};

#undef KV_OPTIONAL_ROW
#undef KV_REQUIRED_ROW
#undef KV_EFFECT_ROW

// The system's curve is handed out by reference for editing in place; the file side holds it as
// text.
#define KV_TEXT_ROW(key, member, kind)                                              \
    KvEffectText{#key,                                                              \
                 KvCurveKind::kind,                                                 \
                 [](const S &s) -> const KvCurve & { return s.member; },            \
                 [](S &s) -> KvCurve & { return s.member; },                        \
                 [](const V &f) -> const std::string & { return f.key; },           \
                 [](V &f, std::string text) { f.key = std::move(text); }},

const std::array<KvEffectText, KvEffectDescription::TextCount> KvEffectDescription::Texts = {
    KV_EFFECT_TEXT_VALUES(KV_TEXT_ROW)};

#undef KV_TEXT_ROW

// Linear search with an exact match: the first row with that key wins, and nullptr means none.
const KvEffectText *KvEffectDescription::FindText(std::string_view key)
{
    for (const KvEffectText &text : Texts) {
        if (key == text.Key)
            return &text;
    }
    return nullptr;
}

const KvEffectValue *KvEffectDescription::Find(std::string_view key)
{
    for (const KvEffectValue &value : Values) {
        if (key == value.Key)
            return &value;
    }
    return nullptr;
}

// A StandIn key must name a row of Values, since Find's result is dereferenced; without a key, the
// row's Fixed value is used.
double KvEffectDescription::StandInValue(const KvEffectValue &value, const KvCSystemeParticule &system)
{
    return value.StandIn ? Find(value.StandIn)->Get(system) : value.Fixed;
}

double KvEffectDescription::StandInValue(const KvEffectValue &value, const KvParticuleFileValues &values)
{
    return value.StandIn ? Find(value.StandIn)->Parsed(values) : value.Fixed;
}
