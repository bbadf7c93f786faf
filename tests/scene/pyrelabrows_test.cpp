// The editor's row table without any window: ids, the values the rows
// edit, ranges and start positions, value texts and spin positions, and the
// start values.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <set>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "pyrelabrows.h"

namespace {

const CPyrelabRow &Row(int nSpinId)
{
    const CPyrelabRow *pRow = FindPyrelabRow(nSpinId);
    EXPECT_NE(pRow, nullptr) << nSpinId;
    return *pRow;
}

}  // namespace

TEST(PyrelabRows, EachRowHasItsOwnIdsAndEditsItsOwnEffectValue)
{
    std::set<int> ids;
    std::set<std::string> keys;
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszName);
        EXPECT_TRUE(ids.insert(row.nSpinId).second);
        EXPECT_TRUE(ids.insert(row.nEditId).second);
        EXPECT_EQ(FindPyrelabRow(row.nSpinId), &row);
        EXPECT_EQ(FindPyrelabRow(row.nEditId), &row);
        ASSERT_NE(KvEffectDescription::Find(row.pszKey), nullptr) << row.pszKey;
        EXPECT_TRUE(keys.insert(row.pszKey).second) << row.pszKey << " has two rows";
    }
    EXPECT_EQ(FindPyrelabRow(1013), nullptr);
    // The values without a row: what only a file gives an effect.
    for (const char *pszKey : {"TypeEmmeteur", "MaxWeight", "MinWeight", "Type"})
        EXPECT_EQ(keys.count(pszKey), 0u) << pszKey;
}

TEST(PyrelabRows, StartPositionsLieInTheirSixteenBitRanges)
{
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszName);
        EXPECT_GE(row.nStartPos, row.nMin);
        EXPECT_LE(row.nStartPos, row.nMax);
        // Spin ranges are 16-bit pairs for the control.
        EXPECT_GE(row.nMin, -32768);
        EXPECT_LE(row.nMax, 32767);
        EXPECT_TRUE(row.nDivisor == 1 || row.nDivisor == 10);
    }
}

TEST(PyrelabRows, StartValuesSetEveryRowAndThePointEmitterOnly)
{
    KvCSystemeParticule system;
    system.SetTypeEmmeteur(4);
    system.SetParticuleType(2);
    system.SetTextureName("fire.bmp");
    ApplyEditorStartValues(system);

    for (const CPyrelabRow &row : PyrelabRows)
        EXPECT_EQ(row.GetFrom(system), PyrelabRowValue(row, row.nStartPos)) << row.pszName;
    EXPECT_EQ(system.GetTypeEmmeteur(), 1);
    // Not rows: kind, texture and weights stay.
    EXPECT_EQ(system.GetParticuleType(), 2);
    EXPECT_EQ(system.GetTextureName(), "fire.bmp");
    EXPECT_EQ(system.GetMaxWeight(), 10);
    EXPECT_EQ(system.GetMinWeight(), 1);
}

TEST(PyrelabRows, EachRowSetsAndReadsItsOwnParameter)
{
    // Every row at a value no other row has: a row bound to the wrong
    // value would show up as a mismatch or an overwrite.
    KvCSystemeParticule system;
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        const int nPos = row.nMin + static_cast<int>(i) + 1;
        row.SetIn(system, PyrelabRowValue(row, nPos));
    }
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(row.GetFrom(system), PyrelabRowValue(row, row.nMin + static_cast<int>(i) + 1));
    }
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

TEST(PyrelabRows, EndRowsFollowTheBirthRowsUntilSetOnTheirOwn)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    const std::string start = FormatParticuleSystem(system);
    EXPECT_EQ(start.find("End"), std::string::npos);
    EXPECT_EQ(start.find("<Blend>"), std::string::npos);
    auto row = [](const char *key) -> const CPyrelabRow & {
        for (const CPyrelabRow &r : PyrelabRows) {
            if (std::string(r.pszKey) == key)
                return r;
        }
        ADD_FAILURE() << "no row edits " << key;
        return PyrelabRows.front();
    };
    // Every end value has its row, starting where its birth row starts.
    for (const char *key : {"MaxEndColorR", "MinEndColorR", "MaxEndColorG", "MinEndColorG",
                            "MaxEndColorB", "MinEndColorB", "MaxEndBlending", "MinEndBlending"}) {
        const CPyrelabRow &end = row(key);
        EXPECT_EQ(end.nStartPos, row(end.EffectValue().StandIn).nStartPos) << key;
    }
    row("MaxColorR").SetIn(system, 100);
    EXPECT_EQ(system.GetMaxEndColorR(), 100);
    row("MinEndBlending").SetIn(system, 5);
    row("MinBlending").SetIn(system, 90);
    EXPECT_EQ(system.GetMinEndBlending(), 5);
    const std::string text = FormatParticuleSystem(system);
    EXPECT_EQ(text.find("<MaxEndColorR>"), std::string::npos);
    EXPECT_NE(text.find("<MinEndBlending>5<#MinEndBlending>"), std::string::npos);
    // The blend list: additive first, the numbers of the Blend value.
    ASSERT_EQ(PyrelabBlendChoices.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PyrelabBlendChoices[static_cast<std::size_t>(i)].nValue, i);
}
