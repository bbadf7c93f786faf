// The editor's row table without any window: ids, the values the rows
// edit, ranges and start positions, value texts and spin positions, and the
// start values.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "pyrelabrows.h"

namespace {

// Finds the row owning a spin or edit id and fails the test with that id when no row owns it.
const CPyrelabRow &Row(int nSpinId)
{
    const CPyrelabRow *pRow = FindPyrelabRow(nSpinId);
    EXPECT_NE(pRow, nullptr) << nSpinId;
    return *pRow;
}

}  // namespace

TEST(PyrelabRows, EachRowHasItsOwnIdsAndEditsItsOwnEffectValue)
{
    // Spin and edit ids share one set, so any id used twice fails, whether by two rows or by the
    // spin and edit of a single row.
    std::set<int> ids;
    std::set<std::string> keys;
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszName);
        EXPECT_TRUE(ids.insert(row.nSpinId).second);
        EXPECT_TRUE(ids.insert(row.nEditId).second);
        // Either of a row's ids must lead back to that same row.
        EXPECT_EQ(FindPyrelabRow(row.nSpinId), &row);
        EXPECT_EQ(FindPyrelabRow(row.nEditId), &row);
        // ASSERT stops this row's checks when its key is not a known effect value.
        ASSERT_NE(KvEffectDescription::Find(row.pszKey), nullptr) << row.pszKey;
        // One row per key, so two spins can never fight over one value.
        EXPECT_TRUE(keys.insert(row.pszKey).second) << row.pszKey << " has two rows";
    }
    // 1013 is an id that no row owns, and its lookup gives nullptr.
    EXPECT_EQ(FindPyrelabRow(1013), nullptr);
    // The values without a row: what only a file gives an effect.
    for (const char *pszKey : {"TypeEmmeteur", "MaxWeight", "MinWeight", "Type"})
        EXPECT_EQ(keys.count(pszKey), 0u) << pszKey;
}

// The same range rules as the facts table: start inside [nMin, nMax], ends within signed 16 bits,
// divisor 1 or 10.
TEST(PyrelabRows, StartPositionsLieInTheirSixteenBitRanges)
{
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszName);
        EXPECT_GE(row.nStartPos, row.nMin);
        EXPECT_LE(row.nStartPos, row.nMax);
        // Spin ranges are 16-bit pairs for the control.
        EXPECT_GE(row.nMin, -32768);
        EXPECT_LE(row.nMax, 32767);
        // The divisor turns a spin position into a value: position -50 of row 1100 is -5.0.
        EXPECT_TRUE(row.nDivisor == 1 || row.nDivisor == 10);
    }
}

// The three values set first tell apart what the start values change from what they keep.
TEST(PyrelabRows, StartValuesSetEveryRowAndThePointEmitterOnly)
{
    KvCSystemeParticule system;
    system.SetTypeEmmeteur(4);
    system.SetParticuleType(2);
    system.SetTextureName("fire.bmp");
    ApplyEditorStartValues(system);

    // Each row must read back the value of its own start position.
    for (const CPyrelabRow &row : PyrelabRows)
        EXPECT_EQ(row.GetFrom(system), PyrelabRowValue(row, row.nStartPos)) << row.pszName;
    // The emitter type must be 1 afterwards, starting from 4.
    EXPECT_EQ(system.GetTypeEmmeteur(), 1);
    // Not rows: kind, texture and weights stay.
    EXPECT_EQ(system.GetParticuleType(), 2);
    EXPECT_EQ(system.GetTextureName(), "fire.bmp");
    // The weights, never set here, are expected at 10 and 1.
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
        // Position nMin + i + 1 differs per row index: row 0 gets nMin + 1, row 7 gets nMin + 8.
        const int nPos = row.nMin + static_cast<int>(i) + 1;
        row.SetIn(system, PyrelabRowValue(row, nPos));
    }
    // The second pass reads only after all writes, so a row that writes a neighbour's value is
    // caught as an overwrite.
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i) {
        const CPyrelabRow &row = PyrelabRows[i];
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(row.GetFrom(system), PyrelabRowValue(row, row.nMin + static_cast<int>(i) + 1));
    }
}

TEST(PyrelabRows, TextsShowTheDecimalsOfTheRowsStepWhateverTheLocale)
{
    struct Case {
        int nSpin;
        double value;
        const char *pszText;
    };
    // Rows are named by spin id. Whole-step rows show no decimals and tenth rows show exactly one,
    // as in "-5.0". 0.25 in row 1039 rounds like a position, 2.5 to 3, giving "0.3". -0.04 becomes
    // "0.0" with no sign. 1e30 is shown in exponent form, and 2500 and 300 outside their ranges
    // are shown as they are.
    const Case cases[] = {
        {1011, 10, "10"},
        {1019, 10000, "10000"},
        {1103, 0, "0"},
        {1039, 0.1f, "0.1"},
        {1039, 0.5f, "0.5"},
        {1100, -5.0, "-5.0"},
        {1091, -10.0, "-10.0"},
        {1091, -3.0, "-3.0"},
        {1035, 10.0, "10.0"},
        {1035, 1000.0, "1000.0"},
        {1017, 0.30000001192092896, "0.3"},
        {1011, 2500, "2500"},      // a loaded value outside the range is shown as it is
        {1039, 0.25, "0.3"},       // off the grid: rounded as the spin position is
        {1039, 0.15f, "0.2"},
        {1100, -0.25, "-0.3"},
        {1100, -0.04, "0.0"},      // never "-0.0"
        {1057, 1e30, "1e+30"},     // too large to count in steps
        {1103, 300, "300"},
    };
    // The old locale name is copied because a later setlocale call may overwrite the string it
    // points to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // Under de_DE.UTF-8 the C library writes a comma, so "0.1" here proves the text ignores the
    // locale.
    const bool bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const Case &c : cases)
        EXPECT_EQ(PyrelabRowText(Row(c.nSpin), c.value), c.pszText) << c.nSpin << " " << c.value;
    // The locale is restored first, because GTEST_SKIP leaves the test at once.
    std::setlocale(LC_ALL, old.c_str());
    // The checks already ran, and their failures count; the skip only marks that the German case
    // was not exercised.
    if (!bGerman)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not generated (scripts/install-deps.sh makes it)";
}

TEST(PyrelabRows, TextsOfValuesInARowsRangeAreShort)
{
    // The value boxes are 28 dialog units wide: short texts, never cut.
    for (const CPyrelabRow &row : PyrelabRows) {
        // The minimum, maximum and start texts must fit six characters; "1000.0" from row 1035's
        // range is exactly six.
        for (int nPos : {row.nMin, row.nMax, row.nStartPos})
            EXPECT_LE(PyrelabRowText(row, PyrelabRowValue(row, nPos)).size(), 6u) << row.pszName;
    }
}

TEST(PyrelabRows, ABoxShowsAValueExactlyOnlyOnTheGridAndInRange)
{
    struct Case {
        int nSpin;
        double value;
        bool bExact;
        const char *pszNote;  // part of the note, when there is one
    };
    // Exact means on the step grid and inside the range. The note for 0.25 says the box rounds it.
    // For 5000 and -12.5 it names the end the arrows go on from (1000, -10.0), and 0 in the
    // 1-to-1000 row goes on from 1.
    const Case cases[] = {
        {1039, 0.5f, true, ""},
        {1039, 0.25f, false, "holds 0.25; the box shows it rounded"},
        {1100, -10.0, true, ""},
        {1100, -12.5, false, "holds -12.5, outside this row's range; the arrows go on from -10.0"},
        {1011, 5000, false, "holds 5000, outside this row's range; the arrows go on from 1000"},
        {1011, 0, false, "arrows go on from 1"},
        {1103, 255, true, ""},
        {1057, 1e30, false, "holds 1e+30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.nSpin) + " " + std::to_string(c.value));
        EXPECT_EQ(PyrelabRowShowsExactly(Row(c.nSpin), c.value), c.bExact);
        const std::string note = PyrelabRowValueNote(Row(c.nSpin), c.value);
        // An exact value has an empty note; otherwise the note need only contain the expected
        // part.
        if (c.bExact) {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_NE(note.find(c.pszNote), std::string::npos) << note;
        }
    }
    // Start positions always show exactly, so a new effect opens without notes.
    for (const CPyrelabRow &row : PyrelabRows)
        EXPECT_TRUE(PyrelabRowShowsExactly(row, PyrelabRowValue(row, row.nStartPos))) << row.pszName;
}

TEST(PyrelabRows, TypedTextIsRoundedToTheStepAndKeptInRange)
{
    struct Case {
        int nSpin;
        const char *pszText;
        std::optional<double> value;  // nothing: refused
    };
    // Accepted: blanks around the number, a plus sign, a comma or dot separator, a leading
    // separator and an exponent. Rounded to the step: 25.4 to 25 and 25.5 to 26 in whole steps,
    // 0.75 to 0.8f in tenths. Clamped: "0" to 1, "300" to 255, "1e30" to 10000. Refused: blank,
    // junk, inner blanks, two separators, a loose or doubled sign, nan, inf, 1e400 and hex.
    const Case cases[] = {
        // valid
        {1011, "25", 25},
        {1011, " 25 ", 25},
        {1011, "+25", 25},
        {1039, "0.7", 0.7f},
        {1039, "0,7", 0.7f},
        {1039, ".7", 0.7f},
        {1100, "-3", -3.0},
        {1100, "-3.0", -3.0},
        {1035, "1e2", 100.0},
        // rounded to the step
        {1011, "25.4", 25},
        {1011, "25.5", 26},
        {1039, "0.75", 0.8f},
        {1039, "0.04", 0.0},
        {1100, "-2.55", -2.6f},
        // kept in range
        {1011, "0", 1},
        {1011, "5000", 1000},
        {1100, "-12", -10.0},
        {1103, "300", 255},
        {1019, "1e30", 10000},
        {1039, "-1", 0.0},
        // refused
        {1011, "", std::nullopt},
        {1011, "   ", std::nullopt},
        {1011, "abc", std::nullopt},
        {1011, "12abc", std::nullopt},
        {1011, "1 2", std::nullopt},
        {1039, "1.2.3", std::nullopt},
        {1039, "1,2.3", std::nullopt},
        {1100, "- 3", std::nullopt},
        {1100, "--3", std::nullopt},
        {1100, "nan", std::nullopt},
        {1100, "inf", std::nullopt},
        {1100, "1e400", std::nullopt},
        {1100, "0x10", std::nullopt},
    };
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // This locale is tried but not required; without it the cases run under the current locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Row(c.nSpin).pszName) + " \"" + c.pszText + "\"");
        const std::optional<double> value = PyrelabRowParse(Row(c.nSpin), c.pszText);
        // Both must agree on refusing. A value is compared only when both hold one, and tenths are
        // expected as floats widened to double.
        EXPECT_EQ(value.has_value(), c.value.has_value());
        if (value && c.value) {
            EXPECT_EQ(*value, *c.value);
        }
    }
    std::setlocale(LC_ALL, old.c_str());
}

TEST(PyrelabRows, EveryRowHasATooltipWithItsUnitAndRange)
{
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszName);
        // The tooltip must open with "name: " and carry the help text, the unit after "Unit: " and
        // the range text after "Range: ".
        const std::string tip = PyrelabRowToolTip(row);
        // rfind from 0 can match only at position 0, so this is a starts-with check.
        EXPECT_EQ(tip.rfind(std::string(row.pszName) + ": ", 0), 0u) << tip;
        EXPECT_NE(tip.find(row.pszHelp), std::string::npos);
        EXPECT_NE(tip.find(std::string("Unit: ") + row.pszUnit), std::string::npos);
        EXPECT_NE(tip.find("Range: " + PyrelabRowRangeText(row)), std::string::npos);
        EXPECT_GT(std::string(row.pszHelp).size(), 20u);
    }
    // Whole-step ranges have no decimals; tenth ranges get one and the phrase ", in steps of 0.1".
    EXPECT_EQ(PyrelabRowRangeText(Row(1011)), "1 to 1000");
    EXPECT_EQ(PyrelabRowRangeText(Row(1100)), "-10.0 to 10.0, in steps of 0.1");
    EXPECT_EQ(PyrelabRowRangeText(Row(1035)), "0.0 to 1000.0, in steps of 0.1");
}

TEST(PyrelabRows, TooltipsSayWhatTheValuesMean)
{
    struct Case {
        const char *pszKeyPart;  // rows whose key contains this
        const char *pszSays;
    };
    // Each part picks every row whose key contains it, and each picked row's tooltip must say the
    // phrase.
    const Case cases[] = {
        {"Acceleration", "the motion does not use it"},
        {"GravityY", "Positive pulls down"},
        {"GravityX", "Positive pulls towards -X"},
        {"GravityZ", "Positive pulls towards -Z"},
        {"LifeSpan", "ticks"},
        {"Growth", "percent of the particle's birth size"},
        {"VitessAngle", "Only the spiral emitter uses it"},
        {"Rayon", "circle, spiral and disc"},
        {"VelocityY", "positive moves up"},
    };
    for (const Case &c : cases) {
        int nRows = 0;
        for (const CPyrelabRow &row : PyrelabRows) {
            if (std::string(row.pszKey).find(c.pszKeyPart) == std::string::npos)
                continue;
            ++nRows;
            EXPECT_NE(PyrelabRowToolTip(row).find(c.pszSays), std::string::npos) << row.pszName;
        }
        // A part must match at least one row, or the case would check nothing.
        EXPECT_GT(nRows, 0) << c.pszKeyPart;
    }
}

TEST(PyrelabRows, EachRowAndListLiesInsideItsGroup)
{
    // A box at x, y of size w by h lies inside when neither its left and top edges start before
    // the group's nor its right and bottom edges end past them, so shared edges count as inside.
    // In a group at 0, 0 of 100 by 50, a box at 90 of width 10 fits, while at 91 it does not.
    const auto inside = [](const CPyrelabGroup &g, int x, int y, int w, int h) {
        return x >= g.nX && y >= g.nY && x + w <= g.nX + g.nW && y + h <= g.nY + g.nH;
    };
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszName);
        // A row's group is found by name and must exist.
        const CPyrelabGroup *pGroup = FindPyrelabGroup(row.pszGroup);
        ASSERT_NE(pGroup, nullptr) << row.pszGroup;
        // Labels and edits are checked as 14 units high, and the spin as 11 by 14.
        EXPECT_TRUE(inside(*pGroup, row.nLabelX, row.nLabelY, row.nLabelW, 14));
        EXPECT_TRUE(inside(*pGroup, row.nEditX, row.nEditY, row.nEditW, 14));
        EXPECT_TRUE(inside(*pGroup, row.nSpinX, row.nSpinY, 11, 14));
    }
    for (const CPyrelabList &list : PyrelabLists) {
        SCOPED_TRACE(list.pszLabel);
        const CPyrelabGroup *pGroup = FindPyrelabGroup(list.pszGroup);
        ASSERT_NE(pGroup, nullptr);
        EXPECT_TRUE(inside(*pGroup, list.nLabelX, list.nLabelY, list.nLabelW, list.nLabelH));
        // A list is checked as 13 units high; its label uses its own height.
        EXPECT_TRUE(inside(*pGroup, list.nListX, list.nListY, list.nListW, 13));
        // A list's id finds that list and no row, so list and row ids cannot collide.
        EXPECT_EQ(FindPyrelabList(list.nId), &list);
        EXPECT_EQ(FindPyrelabRow(list.nId), nullptr);
        ASSERT_NE(KvEffectDescription::Find(list.pszKey), nullptr) << list.pszKey;
        // No choice may equal PyrelabListKeptOnReset, so that value stays apart from every real
        // choice.
        for (const CPyrelabChoice &choice : list.choices)
            EXPECT_NE(choice.nValue, PyrelabListKeptOnReset) << choice.pszText;
    }
    // A panel's framing group holds the panel's other groups.
    for (const CPyrelabGroup &frame : PyrelabGroups) {
        // Only a group that frames a panel is checked as a container.
        if (!frame.bFramesPanel)
            continue;
        for (const CPyrelabGroup &group : PyrelabGroups) {
            // Every other group of the same panel must lie inside the frame.
            if (&group != &frame && group.panel == frame.panel) {
                EXPECT_TRUE(inside(frame, group.nX, group.nY, group.nW, group.nH)) << group.pszCaption;
            }
        }
    }
    // An unknown group name gives nullptr.
    EXPECT_EQ(FindPyrelabGroup("no such group"), nullptr);
}

TEST(PyrelabRows, TheReadmeListsEveryRow)
{
    // The README's table of rows is made from the table; after a change,
    // copy the table this test prints into README.md.
    std::ifstream file(KORVANE_SOURCE_DIR "/README.md");
    // A README that cannot be opened reads as empty, and the search below then fails.
    std::stringstream readme;
    readme << file.rdbuf();
    const std::string table = PyrelabRowsMarkdown();
    // The table must appear verbatim, and a failure prints the whole table to paste in.
    EXPECT_NE(readme.str().find(table), std::string::npos) << "README.md wants this table:\n" << table;
    // Every row's help text must be part of the table.
    for (const CPyrelabRow &row : PyrelabRows)
        EXPECT_NE(table.find(row.pszHelp), std::string::npos) << row.pszName;
}

TEST(PyrelabRows, PositionsRoundToTheNearestStepAndStayInRange)
{
    struct Case {
        int nSpin;
        double value;
        int nPos;
    };
    // A value is scaled by the divisor, rounded to the nearest step and clamped. In row 1039, 0.25
    // is 2.5 and rounds to 3, while 0.24 gives 2. In row 1035, 999.95 is 9999.5 and gives 10000.
    // In row 1100, -123.0 is clamped to -100. ±1e30 land on row 1019's ends.
    const Case cases[] = {
        {1011, 10, 10},       {1011, 0, 1},          {1011, 5000, 1000},
        {1039, 0.5, 5},       {1039, 0.25, 3},       {1039, 0.24, 2},
        {1039, -1.0, 0},      {1100, -5.0, -50},     {1100, -123.0, -100},
        {1035, 10.0, 100},    {1035, 999.95, 10000}, {1017, 3.0, 30},
        {1019, 1e30, 10000},  {1019, -1e30, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PyrelabRowPosition(Row(c.nSpin), c.value), c.nPos) << c.nSpin << " " << c.value;
    // NaN gives position 0, the minimum of row 1039 by its -1.0 case.
    EXPECT_EQ(PyrelabRowPosition(Row(1039), std::nan("")), 0);
}

TEST(PyrelabRows, TenthsAreTheFloatsTheParametersHold)
{
    // Tenths come back as the float nearest the tenth, widened: 0.1f and 0.3f, not 0.1 and 0.3.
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
    // Right after the start values, no end value and no blend entry is written.
    const std::string start = FormatParticuleSystem(system);
    EXPECT_EQ(start.find("End"), std::string::npos);
    EXPECT_EQ(start.find("<Blend>"), std::string::npos);
    // Finds the row editing a key. On a miss it reports the key and returns the first row, so the
    // test can continue.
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
        // StandIn names the birth value an end value follows, and both rows must start at the same
        // position.
        EXPECT_EQ(end.nStartPos, row(end.EffectValue().StandIn).nStartPos) << key;
    }
    // An end value not yet set on its own takes the birth value: 100 in MaxColorR reads back as
    // 100 in MaxEndColorR.
    row("MaxColorR").SetIn(system, 100);
    EXPECT_EQ(system.GetMaxEndColorR(), 100);
    // Setting MinEndBlending on its own first stops it from following, so MinBlending at 90 leaves
    // it at 5.
    row("MinEndBlending").SetIn(system, 5);
    row("MinBlending").SetIn(system, 90);
    EXPECT_EQ(system.GetMinEndBlending(), 5);
    const std::string text = FormatParticuleSystem(system);
    // A following end value is left out of the file, while one set on its own is written in
    // "<key>value<#key>" form.
    EXPECT_EQ(text.find("<MaxEndColorR>"), std::string::npos);
    EXPECT_NE(text.find("<MinEndBlending>5<#MinEndBlending>"), std::string::npos);
    // The blend list: additive first, the numbers of the Blend value.
    ASSERT_EQ(PyrelabBlendChoices.size(), 3u);
    // The blend list holds exactly three choices, valued 0, 1 and 2 in order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PyrelabBlendChoices[static_cast<std::size_t>(i)].nValue, i);
}
