// The editor's row table without any window: ids, ranges and start values,
// value texts and spin positions, the parameter snapshot, and the sample
// effects made through the table.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "pyrelabrows.h"
#include "pyrelabsamples.h"

namespace {

const CPyrelabRow &Row(int nSpinId)
{
    const CPyrelabRow *pRow = FindPyrelabRow(nSpinId);
    EXPECT_NE(pRow, nullptr) << nSpinId;
    return *pRow;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Spin id, edit id, divisor, range and the value the row has after a reset.
struct ExpectedRow {
    int nSpin, nEdit, nDivisor, nMin, nMax;
    double startValue;
    const char *pszStartText;
};

const ExpectedRow ExpectedRows[] = {
    {1011, 1012, 1, 1, 1000, 10, "10"},
    {1033, 1034, 1, 1, 1000, 1, "1"},
    {1007, 1008, 1, 1, 100, 10, "10"},
    {1017, 1018, 10, 1, 1000, 3.0, "3.000000"},
    {1019, 1020, 1, 1, 10000, 100, "100"},
    {1015, 1016, 1, 1, 1000, 1, "1"},
    {1091, 1092, 10, -100, 100, 0.0, "0.000000"},
    {1093, 1094, 10, -100, 100, 0.0, "0.000000"},
    {1095, 1096, 10, -100, 100, 0.0, "0.000000"},
    {1100, 1097, 10, -100, 100, 0.0, "0.000000"},
    {1101, 1098, 10, -100, 100, 0.0, "0.000000"},
    {1102, 1099, 10, -100, 100, 0.0, "0.000000"},
    {1055, 1056, 10, -100, 100, 0.0, "0.000000"},
    {1057, 1058, 10, -100, 100, 1.0, "1.000000"},
    {1059, 1060, 10, -100, 100, 0.0, "0.000000"},
    {1061, 1062, 10, -100, 100, 0.0, "0.000000"},
    {1063, 1064, 10, -100, 100, 0.0, "0.000000"},
    {1065, 1066, 10, -100, 100, 0.0, "0.000000"},
    {1067, 1068, 10, -100, 100, 0.0, "0.000000"},
    {1069, 1070, 10, -100, 100, 0.0, "0.000000"},
    {1071, 1072, 10, -100, 100, 0.0, "0.000000"},
    {1073, 1074, 10, -100, 100, 0.0, "0.000000"},
    {1075, 1076, 10, -100, 100, 0.0, "0.000000"},
    {1077, 1078, 10, -100, 100, 0.0, "0.000000"},
    {1079, 1080, 10, -100, 100, 0.0, "0.000000"},
    {1081, 1082, 10, -100, 100, 0.0, "0.000000"},
    {1083, 1084, 10, -100, 100, 0.0, "0.000000"},
    {1085, 1086, 10, -100, 100, 0.0, "0.000000"},
    {1087, 1088, 10, -100, 100, 0.0, "0.000000"},
    {1089, 1090, 10, -100, 100, 0.0, "0.000000"},
    {1103, 1104, 1, 0, 255, 255, "255"},
    {1109, 1110, 1, 0, 255, 0, "0"},
    {1105, 1106, 1, 0, 255, 255, "255"},
    {1111, 1112, 1, 0, 255, 0, "0"},
    {1107, 1108, 1, 0, 255, 255, "255"},
    {1113, 1114, 1, 0, 255, 0, "0"},
    {1115, 1116, 1, 0, 255, 255, "255"},
    {1117, 1118, 1, 0, 255, 0, "0"},
    {1035, 1036, 10, 0, 10000, 10.0, "10.000000"},
    {1037, 1038, 10, 0, 10000, 10.0, "10.000000"},
    {1039, 1040, 10, 0, 100, 0.5, "0.500000"},
    {1041, 1042, 10, 0, 100, 0.5, "0.500000"},
};

}  // namespace

TEST(PyrelabRows, AreTheFortyTwoRowsInResetOrderWithUniqueIds)
{
    ASSERT_EQ(PyrelabRows.size(), std::size(ExpectedRows));
    std::set<int> ids;
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        const ExpectedRow &expected = ExpectedRows[i];
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(row.nSpinId, expected.nSpin);
        EXPECT_EQ(row.nEditId, expected.nEdit);
        EXPECT_EQ(row.nDivisor, expected.nDivisor);
        EXPECT_EQ(row.nMin, expected.nMin);
        EXPECT_EQ(row.nMax, expected.nMax);
        EXPECT_TRUE(ids.insert(row.nSpinId).second);
        EXPECT_TRUE(ids.insert(row.nEditId).second);
        EXPECT_EQ(FindPyrelabRow(row.nSpinId), &row);
        EXPECT_EQ(FindPyrelabRow(row.nEditId), &row);
    }
    EXPECT_EQ(FindPyrelabRow(1013), nullptr);
}

TEST(PyrelabRows, StartPositionsEqualStartValuesAndLieInTheirRange)
{
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        SCOPED_TRACE(row.pszName);
        EXPECT_GE(row.nStartPos, row.nMin);
        EXPECT_LE(row.nStartPos, row.nMax);
        EXPECT_DOUBLE_EQ(PyrelabRowValue(row, row.nStartPos), static_cast<float>(ExpectedRows[i].startValue));
        EXPECT_EQ(PyrelabRowText(row, PyrelabRowValue(row, row.nStartPos)), ExpectedRows[i].pszStartText);
        // Spin ranges are 16-bit pairs for the control.
        EXPECT_GE(row.nMin, -32768);
        EXPECT_LE(row.nMax, 32767);
    }
}

TEST(PyrelabRows, StartValuesSetEveryRowAndThePointEmitterOnly)
{
    KvCSystemeParticule system;
    system.SetTypeEmmeteur(4);
    system.SetParticuleType(2);
    system.SetTextureName("fire.bmp");
    ApplyEditorStartValues(system);

    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        SCOPED_TRACE(PyrelabRows[i].pszName);
        EXPECT_FLOAT_EQ(static_cast<float>(PyrelabRows[i].Get(system)),
                        static_cast<float>(ExpectedRows[i].startValue));
    }
    EXPECT_EQ(system.GetTypeEmmeteur(), 1);
    EXPECT_EQ(system.GetEmissionRate(), 10);
    EXPECT_FLOAT_EQ(system.GetRayon(), 3.0f);
    EXPECT_FLOAT_EQ(system.GetMaxVelocityY(), 1.0f);
    EXPECT_FLOAT_EQ(system.GetMaxGrowth(), 10.0f);
    EXPECT_FLOAT_EQ(system.GetMinSize(), 0.5f);
    // Not rows: kind, texture and weights stay.
    EXPECT_EQ(system.GetParticuleType(), 2);
    EXPECT_EQ(system.GetTextureName(), "fire.bmp");
    EXPECT_EQ(system.GetMaxWeight(), 10);
    EXPECT_EQ(system.GetMinWeight(), 1);
}

TEST(PyrelabRows, EachRowSetsAndReadsItsOwnParameter)
{
    // Every row at a value no other row has: a row bound to the wrong
    // accessor would show up as a mismatch or an overwrite.
    KvCSystemeParticule system;
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        const int nPos = row.nMin + static_cast<int>(i) + 1;
        row.Set(system, PyrelabRowValue(row, nPos));
    }
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(row.Get(system), PyrelabRowValue(row, row.nMin + static_cast<int>(i) + 1));
    }
    std::set<std::string> written;
    const std::string text = FormatParticuleSystem(system);
    EXPECT_NE(text.find("<MaxLifeSpan>2<#MaxLifeSpan>"), std::string::npos);
    EXPECT_NE(text.find("<MinSize>4.2<#MinSize>"), std::string::npos) << text;
}

TEST(PyrelabRows, TextsUseWholeNumbersOrSixDecimalsWhateverTheLocale)
{
    struct Case {
        int nSpin;
        double value;
        const char *pszText;
    };
    const Case cases[] = {
        {1011, 10, "10"},       {1019, 10000, "10000"},     {1103, 0, "0"},
        {1039, 0.1, "0.100000"}, {1100, -5.0, "-5.000000"}, {1091, -10.0, "-10.000000"},
        {1035, 1000.0, "1000.000000"}, {1017, 0.30000001192092896, "0.300000"},
        {1011, 2500, "2500"},  // a loaded value outside the range is shown as it is
    };
    const std::string old = std::setlocale(LC_ALL, nullptr);
    const bool bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const Case &c : cases)
        EXPECT_EQ(PyrelabRowText(Row(c.nSpin), c.value), c.pszText) << c.nSpin;
    std::setlocale(LC_ALL, old.c_str());
    if (!bGerman)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not generated (scripts/install-deps.sh makes it)";
}

TEST(PyrelabRows, PositionsRoundToTheNearestStepAndStayInRange)
{
    struct Case {
        int nSpin;
        double value;
        int nPos;
    };
    const Case cases[] = {
        {1011, 10, 10},       {1011, 0, 1},          {1011, 5000, 1000},
        {1039, 0.5, 5},       {1039, 0.25, 3},       {1039, 0.24, 2},
        {1039, -1.0, 0},      {1100, -5.0, -50},     {1100, -123.0, -100},
        {1035, 10.0, 100},    {1035, 999.95, 10000}, {1017, 3.0, 30},
        {1019, 1e30, 10000},  {1019, -1e30, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PyrelabRowPosition(Row(c.nSpin), c.value), c.nPos) << c.nSpin << " " << c.value;
    EXPECT_EQ(PyrelabRowPosition(Row(1039), std::nan("")), 0);
}

TEST(PyrelabRows, TenthsAreTheFloatsTheParametersHold)
{
    const CPyrelabRow &size = Row(1039);
    EXPECT_EQ(PyrelabRowValue(size, 1), static_cast<double>(0.1f));
    EXPECT_EQ(PyrelabRowValue(size, 3), static_cast<double>(0.3f));
    EXPECT_EQ(PyrelabRowValue(Row(1100), -50), -5.0);
    EXPECT_EQ(PyrelabRowValue(Row(1011), 11), 11.0);
}

TEST(PyrelabChoices, ListTheSevenEmittersAndThreeKinds)
{
    const std::pair<const char *, int> emitters[] = {
        {"Emitter point", 1},  {"Emitter ligne", 2},  {"Emitter rectangle", 3}, {"Emitter cube", 4},
        {"Emitter circle", 5}, {"Emitter spiral", 6}, {"Emitter disc", 7}};
    ASSERT_EQ(PyrelabEmitterChoices.size(), std::size(emitters));
    for (std::size_t i = 0; i < std::size(emitters); ++i) {
        EXPECT_STREQ(PyrelabEmitterChoices[i].pszText, emitters[i].first);
        EXPECT_EQ(PyrelabEmitterChoices[i].nValue, emitters[i].second);
    }
    ASSERT_EQ(PyrelabParticleTypeChoices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(PyrelabParticleTypeChoices[i].nValue, static_cast<int>(i) + 1);
}

TEST(CPyrelabParams, CapturesAndRestoresEverythingTheUserEdits)
{
    // A state no setter alone can make: weights and a kind from a file.
    KvCSystemeParticule loaded;
    KvParticuleFileValues values;
    values.EmissionRate = 7;
    values.MaxParticule = 321;
    values.TypeEmmeteur = 6;
    values.Rayon = 2.5f;
    values.VitessAngle = 12.0f;
    values.MaxLifeSpan = 80;
    values.MinLifeSpan = 40;
    values.MaxGrowth = 150.0f;
    values.MinGrowth = 50.0f;
    values.MaxSize = 0.7f;
    values.MinSize = 0.2f;
    values.MaxWeight = 33;
    values.MinWeight = 22;
    values.MaxColorR = 200;
    values.Type = 5;
    values.Point1 = KvCVec3D(1.0f, 2.0f, 3.0f);
    values.MinGravity = KvCVec3D(-1.0f, -2.0f, -3.0f);
    ApplyParticuleSystem(values, loaded);
    loaded.SetTextureName("glow.bmp");
    const CPyrelabParams saved = CPyrelabParams::Capture(loaded);
    EXPECT_EQ(saved.nMaxWeight, 33);
    EXPECT_EQ(saved.nParticleType, 5);

    KvCSystemeParticule other;
    ApplyEditorStartValues(other);
    EXPECT_FALSE(CPyrelabParams::Capture(other) == saved);
    saved.ApplyTo(other);
    EXPECT_TRUE(CPyrelabParams::Capture(other) == saved);
    EXPECT_EQ(FormatParticuleSystem(other), FormatParticuleSystem(loaded));
}

// The sample effects: what the recipes make is what is committed.
class PyrelabSamplesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PyrelabSamplesTest, CommittedFileIsWhatTheRecipeMakesAndReadsBack)
{
    const CPyrelabSample &sample = PyrelabSamples()[GetParam()];
    SCOPED_TRACE(sample.pszFile);
    KvCSystemeParticule made;
    ASSERT_NO_THROW(ApplyPyrelabSample(sample, made));
    const std::string path = std::string(KORVANE_SOURCE_DIR "/Data/ParticuleSystem/") + sample.pszFile;
    EXPECT_EQ(ReadFile(path), FormatParticuleSystem(made))
        << "regenerate with: build/scene/pyrelab-samples Data";

    KvCSystemeParticule read;
    std::string error;
    KvParticuleFileValues values;
    ASSERT_TRUE(ReadParticuleSystemFile(path, read, &error, &values)) << error;
    ASSERT_TRUE(values.HasTexture);
    read.SetTextureName(values.Texture);
    EXPECT_TRUE(CPyrelabParams::Capture(read) == CPyrelabParams::Capture(made));
    // Every row of a sample is a value the editor's spins can show.
    for (const CPyrelabRow &row : PyrelabRows) {
        const double value = row.Get(read);
        EXPECT_EQ(PyrelabRowValue(row, PyrelabRowPosition(row, value)), value) << row.pszName;
    }
}

INSTANTIATE_TEST_SUITE_P(All, PyrelabSamplesTest, ::testing::Range<std::size_t>(0, 5));

TEST(PyrelabSamples, CoverTheFiveEffectsWithTheGlowTexture)
{
    std::set<std::string> files;
    for (const CPyrelabSample &sample : PyrelabSamples()) {
        files.insert(sample.pszFile);
        EXPECT_STREQ(sample.pszTexture, PyrelabGlowTextureName);
    }
    EXPECT_EQ(files, (std::set<std::string>{"fire.part", "smoke.part", "snow.part", "fountain.part",
                                            "spiral.part"}));
    EXPECT_EQ(ReadFile(KORVANE_SOURCE_DIR "/Data/Textures/glow.bmp"), PyrelabGlowBitmap());
}

TEST(PyrelabSamples, RefuseUnknownRowsAndPositionsOutOfRange)
{
    KvCSystemeParticule system;
    CPyrelabSample bad{"bad.part", "", 1, 3, "glow.bmp", {{"No such row", 1}}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
    bad.Positions = {{"Max S", 101}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
}
