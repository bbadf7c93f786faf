// Where the editor's group boxes, rows and lists sit.
#include "pyrelablayout.h"

namespace {

using namespace ParameterGroup;

// Group boxes in creation order: caption, panel, then x, y, width and height in whole-window
// dialog units. The Particule entry, which frames its panel, comes before the Parameters groups it
// surrounds. Its box runs from x 378 to 539 and from y 7 to 650. Each inner group starts at x 385
// and ends at 534 (385 + 149), so it lies inside that box. The Bottom groups nest in the same way:
// Position (x 183 to 332, y 401 to 464) lies within Emitter (x 173 to 538, y 372 to 470).
constexpr CPyrelabGroup Groups[] = {
    {"Scene options", CPyrelabPanel::Bottom, 13, 337, 156, 133},
    {Emitter, CPyrelabPanel::Bottom, 173, 372, 365, 98},
    {Position, CPyrelabPanel::Bottom, 183, 401, 149, 63},
    {"Texture", CPyrelabPanel::Bottom, 340, 382, 56, 81},
    {Particule, CPyrelabPanel::Parameters, 378, 7, 161, 643, true},
    {Life, CPyrelabPanel::Parameters, 385, 34, 149, 63},
    {Colour, CPyrelabPanel::Parameters, 385, 97, 149, 78},
    {Velocity, CPyrelabPanel::Parameters, 385, 175, 149, 63},
    {Acceleration, CPyrelabPanel::Parameters, 385, 237, 149, 64},
    {Gravity, CPyrelabPanel::Parameters, 385, 303, 149, 63},
    {OverLife, CPyrelabPanel::Parameters, 385, 368, 149, 94},
    {Curves, CPyrelabPanel::Parameters, 385, 464, 149, 30},
    {Flipbook, CPyrelabPanel::Parameters, 385, 496, 149, 104},
    {Turning, CPyrelabPanel::Parameters, 385, 602, 149, 46},
};

// Spin id, edit id, the key of the row's facts, then label x, y, width,
// edit x, y, width, spin x, y (dialog units).
constexpr CPyrelabRow Rows[] = {
    {1011, 1012, "MaxLifeSpan", 390, 46, 25, 416, 46, 28, 446, 46},
    {1033, 1034, "MinLifeSpan", 462, 46, 25, 488, 46, 28, 518, 46},
    {1007, 1008, "EmissionRate", 404, 389, 48, 464, 389, 49, 515, 389},
    {1017, 1018, "Rayon", 404, 407, 55, 464, 407, 49, 515, 407},
    {1019, 1020, "MaxParticule", 404, 425, 50, 464, 425, 49, 516, 425},
    {1015, 1016, "VitessAngle", 404, 441, 52, 464, 441, 49, 516, 441},
    {1091, 1092, "Point1X", 189, 411, 25, 215, 410, 28, 245, 410},
    {1093, 1094, "Point1y", 189, 428, 25, 215, 428, 28, 245, 428},
    {1095, 1096, "Point1z", 189, 446, 25, 215, 444, 28, 245, 444},
    {1100, 1097, "Point2X", 261, 410, 25, 287, 410, 28, 317, 410},
    {1101, 1098, "Point2y", 261, 427, 25, 287, 427, 28, 317, 428},
    {1102, 1099, "Point2z", 261, 444, 25, 287, 444, 28, 317, 444},
    {1055, 1056, "MaxVelocityX", 391, 185, 25, 417, 183, 28, 447, 183},
    {1057, 1058, "MaxVelocityY", 391, 202, 25, 417, 201, 28, 447, 202},
    {1059, 1060, "MaxVelocityZ", 391, 220, 25, 417, 218, 28, 447, 218},
    {1061, 1062, "MinVelocityX", 463, 183, 25, 489, 183, 28, 519, 183},
    {1063, 1064, "MinVelocityY", 463, 201, 25, 489, 201, 28, 519, 201},
    {1065, 1066, "MinVelocityZ", 463, 218, 25, 489, 218, 28, 519, 218},
    {1067, 1068, "MaxAccelerationX", 391, 247, 25, 417, 247, 28, 447, 247},
    {1069, 1070, "MaxAccelerationY", 391, 266, 25, 417, 266, 28, 447, 266},
    {1071, 1072, "MaxAccelerationZ", 391, 284, 25, 417, 282, 28, 447, 282},
    {1073, 1074, "MinAccelerationX", 463, 247, 25, 489, 247, 28, 519, 247},
    {1075, 1076, "MinAccelerationY", 463, 265, 25, 489, 265, 28, 519, 265},
    {1077, 1078, "MinAccelerationZ", 463, 282, 25, 489, 282, 28, 519, 282},
    {1079, 1080, "MaxGravityX", 391, 313, 25, 417, 311, 28, 447, 311},
    {1081, 1082, "MaxGravityY", 391, 330, 25, 417, 330, 28, 447, 330},
    {1083, 1084, "MaxGravityZ", 391, 348, 25, 417, 346, 28, 447, 346},
    {1085, 1086, "MinGravityX", 463, 311, 25, 489, 311, 28, 519, 311},
    {1087, 1088, "MinGravityY", 463, 329, 25, 489, 329, 28, 519, 329},
    {1089, 1090, "MinGravityZ", 463, 346, 25, 489, 346, 28, 519, 346},
    {1103, 1104, "MaxColorR", 391, 109, 25, 417, 109, 28, 447, 109},
    {1109, 1110, "MinColorR", 463, 109, 25, 489, 109, 28, 519, 109},
    {1105, 1106, "MaxColorG", 391, 125, 25, 417, 125, 28, 447, 125},
    {1111, 1112, "MinColorG", 463, 125, 25, 489, 125, 28, 519, 125},
    {1107, 1108, "MaxColorB", 391, 141, 25, 417, 141, 28, 447, 141},
    {1113, 1114, "MinColorB", 463, 141, 25, 489, 141, 28, 519, 141},
    {1115, 1116, "MaxBlending", 391, 157, 25, 417, 157, 28, 447, 157},
    {1117, 1118, "MinBlending", 463, 157, 25, 489, 157, 28, 519, 157},
    {1035, 1036, "MaxGrowth", 390, 62, 25, 416, 62, 28, 446, 62},
    {1037, 1038, "MinGrowth", 462, 62, 25, 488, 62, 28, 518, 62},
    {1039, 1040, "MaxSize", 390, 78, 25, 416, 78, 28, 446, 78},
    {1041, 1042, "MinSize", 462, 78, 25, 488, 78, 28, 518, 78},
    {1121, 1122, "MaxEndColorR", 391, 380, 25, 417, 380, 28, 447, 380},
    {1123, 1124, "MinEndColorR", 463, 380, 25, 489, 380, 28, 519, 380},
    {1125, 1126, "MaxEndColorG", 391, 396, 25, 417, 396, 28, 447, 396},
    {1127, 1128, "MinEndColorG", 463, 396, 25, 489, 396, 28, 519, 396},
    {1129, 1130, "MaxEndColorB", 391, 412, 25, 417, 412, 28, 447, 412},
    {1131, 1132, "MinEndColorB", 463, 412, 25, 489, 412, 28, 519, 412},
    {1133, 1134, "MaxEndBlending", 391, 428, 25, 417, 428, 28, 447, 428},
    {1135, 1136, "MinEndBlending", 463, 428, 25, 489, 428, 28, 519, 428},
    {1141, 1142, "FlipColumns", 391, 508, 25, 417, 508, 28, 447, 508},
    {1143, 1144, "FlipRows", 463, 508, 25, 489, 508, 28, 519, 508},
    {1145, 1146, "FlipFrames", 391, 524, 25, 417, 524, 28, 447, 524},
    {1147, 1148, "FlipTicksPerFrame", 463, 524, 25, 489, 524, 28, 519, 524},
    {1149, 1150, "MaxFlipStart", 391, 540, 25, 417, 540, 28, 447, 540},
    {1151, 1152, "MinFlipStart", 463, 540, 25, 489, 540, 28, 519, 540},
    {1155, 1156, "MaxRotation", 391, 614, 25, 417, 614, 28, 447, 614},
    {1157, 1158, "MinRotation", 463, 614, 25, 489, 614, 28, 519, 614},
    {1159, 1160, "MaxSpin", 391, 630, 25, 417, 630, 28, 447, 630},
    {1161, 1162, "MinSpin", 463, 630, 25, 489, 630, 28, 519, 630},
};

// Id, the key of the list's facts, sorted, then label x, y, width, height
// and list x, y, width (dialog units).
constexpr CPyrelabList Lists[] = {
    {1013, "TypeEmmeteur", true, 189, 385, 45, 8, 243, 385, 88},
    {1051, "Type", true, 390, 17, 52, 12, 442, 17, 52},
    {1137, "Blend", false, 391, 446, 25, 8, 417, 444, 110},
    {1153, "FlipMode", false, 391, 558, 25, 8, 417, 556, 110},
    {1154, "FlipLoop", false, 391, 576, 25, 8, 417, 574, 110},
};

}  // namespace

// Read-only views over the tables above, which live for the whole run. Pointers returned by the
// Find functions therefore stay valid, and callers can walk the tables without knowing the arrays'
// sizes.
const std::span<const CPyrelabGroup> PyrelabGroups(Groups);
const std::span<const CPyrelabRow> PyrelabRows(Rows);
const std::span<const CPyrelabList> PyrelabLists(Lists);

// Returns the first group whose caption has the same text, or null when none does. If two captions
// are equal, the earlier entry in Groups wins.
const CPyrelabGroup *FindPyrelabGroup(std::string_view caption)
{
    for (const CPyrelabGroup &group : PyrelabGroups) {
        // The string_view comparison reads pszCaption as a C string and compares characters, not
        // pointers. A caption built elsewhere with the same text still matches, but each entry
        // needs a non-null caption.
        if (caption == group.pszCaption)
            return &group;
    }
    return nullptr;
}

// A row is found by either of its two ids, because a message can come from the spin button or from
// the value box. The two ids are not always neighbours: 1097 finds the Point2X row, whose spin id
// is 1100.
const CPyrelabRow *FindPyrelabRow(int nId)
{
    for (const CPyrelabRow &row : PyrelabRows) {
        // The scan stops at the first row that holds the id as either of its ids. If two rows
        // shared an id, only the earlier row could ever be found.
        if (row.nSpinId == nId || row.nEditId == nId)
            return &row;
    }
    return nullptr;
}

// A linear search by the list's single id; for example, 1137 gives the Blend list. Row ids are not
// searched here, so a spin or value-box id returns null.
const CPyrelabList *FindPyrelabList(int nId)
{
    for (const CPyrelabList &list : PyrelabLists) {
        if (list.nId == nId)
            return &list;
    }
    return nullptr;
}
