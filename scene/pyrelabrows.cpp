// The editor's row table, its choice lists and its start values.
#include "pyrelabrows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

// Spin id, edit id, label, name, the effect value the row edits (its key in
// the effect description), divisor, range, start position, then label x, y,
// width, edit x, y, width, spin x, y (dialog units). Start positions equal
// the start values: a reset shows what a click would show. The growth rows
// span 0 to 1000 percent of the birth size.
namespace {

constexpr CPyrelabRow Rows[] = {
    {1011, 1012, "Max L :", "Max L", "MaxLifeSpan", 1, 1, 1000, 10, 390, 46, 25, 416, 46, 28, 446, 46},
    {1033, 1034, "Min L :", "Min L", "MinLifeSpan", 1, 1, 1000, 1, 462, 46, 25, 488, 46, 28, 518, 46},
    {1007, 1008, "Emission rate :", "Emission rate", "EmissionRate", 1, 1, 100, 10, 404, 389, 48, 464, 389, 49, 515, 389},
    {1017, 1018, "Emission range :", "Emission range", "Rayon", 10, 1, 1000, 30, 404, 407, 55, 464, 407, 49, 515, 407},
    {1019, 1020, "Max partiucles :", "Max partiucles", "MaxParticule", 1, 1, 10000, 100, 404, 425, 50, 464, 425, 49, 516, 425},
    {1015, 1016, "Angular speed :", "Angular speed", "VitessAngle", 1, 1, 1000, 1, 404, 441, 52, 464, 441, 49, 516, 441},
    {1091, 1092, "Max X :", "Position Max X", "Point1X", 10, -100, 100, 0, 189, 411, 25, 215, 410, 28, 245, 410},
    {1093, 1094, "Max Y :", "Position Max Y", "Point1y", 10, -100, 100, 0, 189, 428, 25, 215, 428, 28, 245, 428},
    {1095, 1096, "Max Z :", "Position Max Z", "Point1z", 10, -100, 100, 0, 189, 446, 25, 215, 444, 28, 245, 444},
    {1100, 1097, "Min X :", "Position Min X", "Point2X", 10, -100, 100, 0, 261, 410, 25, 287, 410, 28, 317, 410},
    {1101, 1098, "Min Y :", "Position Min Y", "Point2y", 10, -100, 100, 0, 261, 427, 25, 287, 427, 28, 317, 428},
    {1102, 1099, "Min Z :", "Position Min Z", "Point2z", 10, -100, 100, 0, 261, 444, 25, 287, 444, 28, 317, 444},
    {1055, 1056, "Max X :", "Velocity Max X", "MaxVelocityX", 10, -100, 100, 0, 391, 185, 25, 417, 183, 28, 447, 183},
    {1057, 1058, "Max Y :", "Velocity Max Y", "MaxVelocityY", 10, -100, 100, 10, 391, 202, 25, 417, 201, 28, 447, 202},
    {1059, 1060, "Max Z :", "Velocity Max Z", "MaxVelocityZ", 10, -100, 100, 0, 391, 220, 25, 417, 218, 28, 447, 218},
    {1061, 1062, "Min X :", "Velocity Min X", "MinVelocityX", 10, -100, 100, 0, 463, 183, 25, 489, 183, 28, 519, 183},
    {1063, 1064, "Min Y :", "Velocity Min Y", "MinVelocityY", 10, -100, 100, 0, 463, 201, 25, 489, 201, 28, 519, 201},
    {1065, 1066, "Min Z :", "Velocity Min Z", "MinVelocityZ", 10, -100, 100, 0, 463, 218, 25, 489, 218, 28, 519, 218},
    {1067, 1068, "Max X :", "Acceleration Max X", "MaxAccelerationX", 10, -100, 100, 0, 391, 247, 25, 417, 247, 28, 447, 247},
    {1069, 1070, "Max Y :", "Acceleration Max Y", "MaxAccelerationY", 10, -100, 100, 0, 391, 266, 25, 417, 266, 28, 447, 266},
    {1071, 1072, "Max Z :", "Acceleration Max Z", "MaxAccelerationZ", 10, -100, 100, 0, 391, 284, 25, 417, 282, 28, 447, 282},
    {1073, 1074, "Min X :", "Acceleration Min X", "MinAccelerationX", 10, -100, 100, 0, 463, 247, 25, 489, 247, 28, 519, 247},
    {1075, 1076, "Min Y :", "Acceleration Min Y", "MinAccelerationY", 10, -100, 100, 0, 463, 265, 25, 489, 265, 28, 519, 265},
    {1077, 1078, "Min Z :", "Acceleration Min Z", "MinAccelerationZ", 10, -100, 100, 0, 463, 282, 25, 489, 282, 28, 519, 282},
    {1079, 1080, "Max X :", "Gravity Max X", "MaxGravityX", 10, -100, 100, 0, 391, 313, 25, 417, 311, 28, 447, 311},
    {1081, 1082, "Max Y :", "Gravity Max Y", "MaxGravityY", 10, -100, 100, 0, 391, 330, 25, 417, 330, 28, 447, 330},
    {1083, 1084, "Max Z :", "Gravity Max Z", "MaxGravityZ", 10, -100, 100, 0, 391, 348, 25, 417, 346, 28, 447, 346},
    {1085, 1086, "Min X :", "Gravity Min X", "MinGravityX", 10, -100, 100, 0, 463, 311, 25, 489, 311, 28, 519, 311},
    {1087, 1088, "Min Y :", "Gravity Min Y", "MinGravityY", 10, -100, 100, 0, 463, 329, 25, 489, 329, 28, 519, 329},
    {1089, 1090, "Min Z :", "Gravity Min Z", "MinGravityZ", 10, -100, 100, 0, 463, 346, 25, 489, 346, 28, 519, 346},
    {1103, 1104, "Max R :", "Max R", "MaxColorR", 1, 0, 255, 255, 391, 109, 25, 417, 109, 28, 447, 109},
    {1109, 1110, "Min R :", "Min R", "MinColorR", 1, 0, 255, 0, 463, 109, 25, 489, 109, 28, 519, 109},
    {1105, 1106, "Max G :", "Max G (colour)", "MaxColorG", 1, 0, 255, 255, 391, 125, 25, 417, 125, 28, 447, 125},
    {1111, 1112, "Min G :", "Min G (colour)", "MinColorG", 1, 0, 255, 0, 463, 125, 25, 489, 125, 28, 519, 125},
    {1107, 1108, "Max B :", "Max B", "MaxColorB", 1, 0, 255, 255, 391, 141, 25, 417, 141, 28, 447, 141},
    {1113, 1114, "Min B :", "Min B", "MinColorB", 1, 0, 255, 0, 463, 141, 25, 489, 141, 28, 519, 141},
    {1115, 1116, "Max T :", "Max T", "MaxBlending", 1, 0, 255, 255, 391, 157, 25, 417, 157, 28, 447, 157},
    {1117, 1118, "Min T :", "Min T", "MinBlending", 1, 0, 255, 0, 463, 157, 25, 489, 157, 28, 519, 157},
    {1035, 1036, "Max G :", "Max G (growth)", "MaxGrowth", 10, 0, 10000, 100, 390, 62, 25, 416, 62, 28, 446, 62},
    {1037, 1038, "Min G :", "Min G (growth)", "MinGrowth", 10, 0, 10000, 100, 462, 62, 25, 488, 62, 28, 518, 62},
    {1039, 1040, "Max S :", "Max S", "MaxSize", 10, 0, 100, 5, 390, 78, 25, 416, 78, 28, 446, 78},
    {1041, 1042, "Min S :", "Min S", "MinSize", 10, 0, 100, 5, 462, 78, 25, 488, 78, 28, 518, 78},
    // "Over life": the colour and transparency a particle runs to by its
    // death. They start where the birth rows start, so after a reset a
    // particle keeps its birth colour and the file leaves them out.
    {1121, 1122, "End R Max :", "End R Max", "MaxEndColorR", 1, 0, 255, 255, 391, 489, 33, 425, 489, 28, 455, 489},
    {1123, 1124, "End R Min :", "End R Min", "MinEndColorR", 1, 0, 255, 0, 463, 489, 33, 497, 489, 28, 527, 489},
    {1125, 1126, "End G Max :", "End G Max", "MaxEndColorG", 1, 0, 255, 255, 391, 505, 33, 425, 505, 28, 455, 505},
    {1127, 1128, "End G Min :", "End G Min", "MinEndColorG", 1, 0, 255, 0, 463, 505, 33, 497, 505, 28, 527, 505},
    {1129, 1130, "End B Max :", "End B Max", "MaxEndColorB", 1, 0, 255, 255, 391, 521, 33, 425, 521, 28, 455, 521},
    {1131, 1132, "End B Min :", "End B Min", "MinEndColorB", 1, 0, 255, 0, 463, 521, 33, 497, 521, 28, 527, 521},
    {1133, 1134, "End T Max :", "End T Max", "MaxEndBlending", 1, 0, 255, 255, 391, 537, 33, 425, 537, 28, 455, 537},
    {1135, 1136, "End T Min :", "End T Min", "MinEndBlending", 1, 0, 255, 0, 463, 537, 33, 497, 537, 28, 527, 537},
};

}  // namespace

const std::span<const CPyrelabRow> PyrelabRows(Rows);

const std::array<CPyrelabChoice, 7> PyrelabEmitterChoices = {{
    {"Emitter point", 1},
    {"Emitter ligne", 2},
    {"Emitter rectangle", 3},
    {"Emitter cube", 4},
    {"Emitter circle", 5},
    {"Emitter spiral", 6},
    {"Emitter disc", 7},
}};

const std::array<CPyrelabChoice, 3> PyrelabParticleTypeChoices = {{
    {"Point", 1},
    {"Streak", 2},
    {"Textured billboard", 3},
}};

const std::array<CPyrelabChoice, 3> PyrelabBlendChoices = {{
    {"Additive", KvCSystemeParticule::BlendAdditive},
    {"Alpha blending", KvCSystemeParticule::BlendAlpha},
    {"Premultiplied alpha", KvCSystemeParticule::BlendPremultiplied},
}};

const CPyrelabRow *FindPyrelabRow(int nId)
{
    for (const CPyrelabRow &row : PyrelabRows) {
        if (row.nSpinId == nId || row.nEditId == nId)
            return &row;
    }
    return nullptr;
}

double PyrelabRowValue(const CPyrelabRow &row, int nPos)
{
    if (row.nDivisor == 1)
        return nPos;
    // Rounded to float first: the float parameters hold exactly this value,
    // and the getter gives it back unchanged.
    return static_cast<float>(static_cast<double>(nPos) / row.nDivisor);
}

int PyrelabRowPosition(const CPyrelabRow &row, double value)
{
    if (std::isnan(value))
        return row.nMin;
    const double scaled = std::round(value * row.nDivisor);
    return static_cast<int>(std::clamp(scaled, static_cast<double>(row.nMin),
                                       static_cast<double>(row.nMax)));
}

std::string PyrelabRowText(const CPyrelabRow &row, double value)
{
    // to_chars, unlike printf, ignores the locale a desktop session runs
    // under: the boxes always show a decimal point.
    char buffer[400];
    std::to_chars_result result{};
    if (row.nDivisor == 1) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(std::llround(value)));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(static_cast<float>(value)),
                               std::chars_format::fixed, 6);
    }
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer, result.ptr);
}

const KvEffectValue &CPyrelabRow::EffectValue() const
{
    // Every key names a value: the row table's test walks them all.
    return *KvEffectDescription::Find(pszKey);
}

void CPyrelabRow::SetIn(KvCSystemeParticule &system, double value) const
{
    const KvEffectValue &edited = EffectValue();
    for (const KvEffectValue &follower : KvEffectDescription::Values) {
        if (follower.StandIn != nullptr && std::string_view(follower.StandIn) == edited.Key &&
            follower.Get(system) == edited.Get(system))
            follower.Set(system, value);
    }
    edited.Set(system, value);
}

void ApplyEditorStartValues(KvCSystemeParticule &system)
{
    system.SetTypeEmmeteur(PyrelabStartEmitter);
    for (const CPyrelabRow &row : PyrelabRows)
        row.SetIn(system, PyrelabRowValue(row, row.nStartPos));
}
