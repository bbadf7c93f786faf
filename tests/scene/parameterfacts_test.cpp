// The facts of the values the editor shows, without any window: the values
// they edit, ranges and start positions, value texts and positions, the
// README's table and the start values.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"

namespace {

// Looks up the facts of a key and fails the test, naming the key, when there are none. It then
// returns the first row, so the caller still gets a reference and the test goes on with its other
// cases.
const CParameterFacts &Facts(const char *pszKey)
{
    const CParameterFacts *pFacts = FindParameterFacts(pszKey);
    EXPECT_NE(pFacts, nullptr) << pszKey;
    return pFacts != nullptr ? *pFacts : ParameterFacts.front();
}

}  // namespace

TEST(ParameterFacts, EachEditsItsOwnEffectValue)
{
    // Keys seen so far. A second insert of the same key fails, which catches a table with two rows
    // for one value.
    std::set<std::string> keys;
    for (const CParameterFacts &facts : ParameterFacts) {
        SCOPED_TRACE(facts.pszName);
        // ASSERT stops this row's checks when the key is no value the effect description knows.
        ASSERT_NE(KvEffectDescription::Find(facts.pszKey), nullptr) << facts.pszKey;
        EXPECT_TRUE(keys.insert(facts.pszKey).second) << facts.pszKey << " has two rows";
        // The lookup must return this very row, not another row with an equal key, so a duplicate
        // found earlier in the table fails here too.
        EXPECT_EQ(FindParameterFacts(facts.pszKey), &facts);
        // A row's group must be one of the names in ParameterGroupOrder.
        EXPECT_NE(std::find(ParameterGroupOrder.begin(), ParameterGroupOrder.end(),
                            std::string_view(facts.pszGroup)),
                  ParameterGroupOrder.end())
            << facts.pszGroup;
    }
    // An unknown key gives nullptr rather than a fallback row.
    EXPECT_EQ(FindParameterFacts("no such key"), nullptr);
    // The values without a row: what only a file gives an effect (the
    // emitter and the particle kind are chosen from lists).
    for (const char *pszKey : {"TypeEmmeteur", "MaxWeight", "MinWeight", "Type"})
        EXPECT_EQ(keys.count(pszKey), 0u) << pszKey;
    // Choice lists edit known effect values too, but never one that a row already edits, and
    // FindChoiceFacts must return the list itself.
    for (const CChoiceFacts &list : ChoiceFacts) {
        SCOPED_TRACE(list.pszLabel);
        ASSERT_NE(KvEffectDescription::Find(list.pszKey), nullptr) << list.pszKey;
        EXPECT_EQ(keys.count(list.pszKey), 0u) << list.pszKey << " is both a row and a list";
        EXPECT_EQ(FindChoiceFacts(list.pszKey), &list);
        // No choice may carry the value ParameterKeptOnReset, so that value stays apart from every
        // real choice.
        for (const CParameterChoice &choice : list.choices)
            EXPECT_NE(choice.nValue, ParameterKeptOnReset) << choice.pszText;
    }
    // MaxSize is edited by a row, so it has no choice list.
    EXPECT_EQ(FindChoiceFacts("MaxSize"), nullptr);
}

// Every start position must lie in its row's [nMin, nMax], and the range ends must fit in signed
// 16 bits.
TEST(ParameterFacts, StartPositionsLieInTheirSixteenBitRanges)
{
    for (const CParameterFacts &row : ParameterFacts) {
        SCOPED_TRACE(row.pszName);
        EXPECT_GE(row.nStartPos, row.nMin);
        EXPECT_LE(row.nStartPos, row.nMax);
        // Spin ranges are 16-bit pairs for the control.
        EXPECT_GE(row.nMin, -32768);
        EXPECT_LE(row.nMax, 32767);
        // Only whole steps or tenths: a position is divided by this to give the value, as position
        // -50 giving -5.0 for Point2X shows below.
        EXPECT_TRUE(row.nDivisor == 1 || row.nDivisor == 10);
    }
}

// Emitter type 4, particle type 2 and a texture are set first, so the test can tell what
// ApplyEditorStartValues changes from what it leaves alone.
TEST(ParameterFacts, StartValuesSetEveryRowAndThePointEmitterOnly)
{
    KvCSystemeParticule system;
    system.SetTypeEmmeteur(4);
    system.SetParticuleType(2);
    system.SetTextureName("fire.bmp");
    ApplyEditorStartValues(system);

    // Each row must read back exactly the value of its own start position.
    for (const CParameterFacts &row : ParameterFacts)
        EXPECT_EQ(row.GetFrom(system), ParameterValue(row, row.nStartPos)) << row.pszName;
    // The emitter type is set to 1 even though it was 4 before.
    EXPECT_EQ(system.GetTypeEmmeteur(), 1);
    // Not rows: kind, texture and weights stay.
    EXPECT_EQ(system.GetParticuleType(), 2);
    EXPECT_EQ(system.GetTextureName(), "fire.bmp");
    // The weights are never set in this test and are expected at 10 and 1 afterwards.
    EXPECT_EQ(system.GetMaxWeight(), 10);
    EXPECT_EQ(system.GetMinWeight(), 1);
}

TEST(ParameterFacts, EachRowSetsAndReadsItsOwnParameter)
{
    // Every row at a value no other row has: a row bound to the wrong
    // value would show up as a mismatch or an overwrite.
    KvCSystemeParticule system;
    for (std::size_t i = 0; i < ParameterFacts.size(); ++i) {
        const CParameterFacts &row = ParameterFacts[i];
        // Row i goes to position nMin + i + 1, so row 0 gets nMin + 1 and row 4 gets nMin + 5. A
        // row that writes another row's parameter leaves one of them reading the wrong number in
        // the second loop.
        const int nPos = row.nMin + static_cast<int>(i) + 1;
        row.SetIn(system, ParameterValue(row, nPos));
    }
    // The values are read back only after every row has written, so an overwrite by a later row
    // shows up.
    for (std::size_t i = 0; i < ParameterFacts.size(); ++i) {
        const CParameterFacts &row = ParameterFacts[i];
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(row.GetFrom(system), ParameterValue(row, row.nMin + static_cast<int>(i) + 1));
    }
}

TEST(ParameterFacts, TextsShowTheDecimalsOfTheRowsStepWhateverTheLocale)
{
    struct Case {
        const char *pszKey;
        double value;
        const char *pszText;
    };
    // Texts carry as many decimals as the row's step: none for whole steps and exactly one for
    // tenths, so -5.0 keeps its ".0". 0.30000001192092896 is 0.3f widened and still shows "0.3".
    // 0.25 is rounded like a position (2.5 to 3) and shows "0.3". -0.04 rounds to position 0 and
    // loses its sign. 2500 and 300 lie outside their ranges and are shown unclamped.
    const Case cases[] = {
        {"MaxLifeSpan", 10, "10"},
        {"MaxParticule", 10000, "10000"},
        {"MaxColorR", 0, "0"},
        {"MaxSize", 0.1f, "0.1"},
        {"MaxSize", 0.5f, "0.5"},
        {"Point2X", -5.0, "-5.0"},
        {"Point1X", -10.0, "-10.0"},
        {"Point1X", -3.0, "-3.0"},
        {"MaxGrowth", 10.0, "10.0"},
        {"MaxGrowth", 1000.0, "1000.0"},
        {"Rayon", 0.30000001192092896, "0.3"},
        {"MaxLifeSpan", 2500, "2500"},      // a loaded value outside the range is shown as it is
        {"MaxSize", 0.25, "0.3"},       // off the grid: rounded as the spin position is
        {"MaxSize", 0.15f, "0.2"},
        {"Point2X", -0.25, "-0.3"},
        {"Point2X", -0.04, "0.0"},      // never "-0.0"
        {"MaxVelocityY", 1e30, "1e+30"},     // too large to count in steps
        {"MaxColorR", 300, "300"},
    };
    // The locale name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // The C library's decimal separator is a comma under de_DE.UTF-8, so the dot texts expected
    // here show that ParameterText does not follow the locale.
    const bool bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const Case &c : cases)
        EXPECT_EQ(ParameterText(Facts(c.pszKey), c.value), c.pszText) << c.pszKey << " " << c.value;
    // The locale is restored before any skip, because GTEST_SKIP returns from the test at once.
    std::setlocale(LC_ALL, old.c_str());
    // Without the German locale the checks above still ran under the old one and their failures
    // still count; the skip only marks the case as not exercised.
    if (!bGerman)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not generated (scripts/install-deps.sh makes it)";
}

TEST(ParameterFacts, TextsOfValuesInARowsRangeAreShort)
{
    // The value boxes are 28 dialog units wide: short texts, never cut.
    for (const CParameterFacts &row : ParameterFacts) {
        // Checks the minimum, the maximum and the start position. "1000.0", the top of the 0.0 to
        // 1000.0 range, is six characters, exactly the limit.
        for (int nPos : {row.nMin, row.nMax, row.nStartPos})
            EXPECT_LE(ParameterText(row, ParameterValue(row, nPos)).size(), 6u) << row.pszName;
    }
}

TEST(ParameterFacts, ABoxShowsAValueExactlyOnlyOnTheGridAndInRange)
{
    struct Case {
        const char *pszKey;
        double value;
        bool bExact;
        const char *pszNote;  // part of the note, when there is one
    };
    // A value shows exactly only on the row's step grid and inside its range. Off the grid, as
    // 0.25 in tenths, the note says what is held and that the box rounds it. Out of range, the
    // note names the end the arrows go on from: 1000 for 5000, and 1 for 0.
    const Case cases[] = {
        {"MaxSize", 0.5f, true, ""},
        {"MaxSize", 0.25f, false, "holds 0.25; the box shows it rounded"},
        {"Point2X", -10.0, true, ""},
        {"Point2X", -12.5, false, "holds -12.5, outside this row's range; the arrows go on from -10.0"},
        {"MaxLifeSpan", 5000, false, "holds 5000, outside this row's range; the arrows go on from 1000"},
        {"MaxLifeSpan", 0, false, "arrows go on from 1"},
        {"MaxColorR", 255, true, ""},
        {"MaxVelocityY", 1e30, false, "holds 1e+30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pszKey) + " " + std::to_string(c.value));
        EXPECT_EQ(ParameterShowsExactly(Facts(c.pszKey), c.value), c.bExact);
        const std::string note = ParameterValueNote(Facts(c.pszKey), c.value);
        // An exact value has an empty note; otherwise the note need only contain the expected
        // part.
        if (c.bExact) {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_NE(note.find(c.pszNote), std::string::npos) << note;
        }
    }
    // Every row's start position must show exactly, so a fresh editor shows no notes.
    for (const CParameterFacts &row : ParameterFacts)
        EXPECT_TRUE(ParameterShowsExactly(row, ParameterValue(row, row.nStartPos))) << row.pszName;
}

TEST(ParameterFacts, TypedTextIsRoundedToTheStepAndKeptInRange)
{
    struct Case {
        const char *pszKey;
        const char *pszText;
        std::optional<double> value;  // nothing: refused
    };
    // Accepted: surrounding blanks, a plus sign, a comma or a dot, a bare leading separator and an
    // exponent. Rounded to the step: 25.5 to 26, 0.75 to 0.8f, -2.55 to -2.6f. Clamped: 0 to 1,
    // 5000 to 1000 and 1e30 to 10000. Refused with nullopt: blank text, trailing letters, inner
    // blanks, two separators, a detached or doubled sign, nan, inf, 1e400 past double's range, and
    // hex.
    const Case cases[] = {
        // valid
        {"MaxLifeSpan", "25", 25},
        {"MaxLifeSpan", " 25 ", 25},
        {"MaxLifeSpan", "+25", 25},
        {"MaxSize", "0.7", 0.7f},
        {"MaxSize", "0,7", 0.7f},
        {"MaxSize", ".7", 0.7f},
        {"Point2X", "-3", -3.0},
        {"Point2X", "-3.0", -3.0},
        {"MaxGrowth", "1e2", 100.0},
        // rounded to the step
        {"MaxLifeSpan", "25.4", 25},
        {"MaxLifeSpan", "25.5", 26},
        {"MaxSize", "0.75", 0.8f},
        {"MaxSize", "0.04", 0.0},
        {"Point2X", "-2.55", -2.6f},
        // kept in range
        {"MaxLifeSpan", "0", 1},
        {"MaxLifeSpan", "5000", 1000},
        {"Point2X", "-12", -10.0},
        {"MaxColorR", "300", 255},
        {"MaxParticule", "1e30", 10000},
        {"MaxSize", "-1", 0.0},
        // refused
        {"MaxLifeSpan", "", std::nullopt},
        {"MaxLifeSpan", "   ", std::nullopt},
        {"MaxLifeSpan", "abc", std::nullopt},
        {"MaxLifeSpan", "12abc", std::nullopt},
        {"MaxLifeSpan", "1 2", std::nullopt},
        {"MaxSize", "1.2.3", std::nullopt},
        {"MaxSize", "1,2.3", std::nullopt},
        {"Point2X", "- 3", std::nullopt},
        {"Point2X", "--3", std::nullopt},
        {"Point2X", "nan", std::nullopt},
        {"Point2X", "inf", std::nullopt},
        {"Point2X", "1e400", std::nullopt},
        {"Point2X", "0x10", std::nullopt},
    };
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // The result is not checked, so without this locale the cases run under the current one.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Facts(c.pszKey).pszName) + " \"" + c.pszText + "\"");
        const std::optional<double> value = ParameterParse(Facts(c.pszKey), c.pszText);
        // Parse and case must agree on refusing. Values are compared only when both hold one, and
        // tenths are floats widened to double, so an exact comparison is meant.
        EXPECT_EQ(value.has_value(), c.value.has_value());
        if (value && c.value) {
            EXPECT_EQ(*value, *c.value);
        }
    }
    std::setlocale(LC_ALL, old.c_str());
}

TEST(ParameterFacts, EveryRowHasATooltipWithItsUnitAndRange)
{
    // Each tooltip starts with "name: " and contains the help text, "Unit: " with the unit and
    // "Range: " with the range text. Help texts must be longer than 20 characters.
    for (const CParameterFacts &row : ParameterFacts) {
        SCOPED_TRACE(row.pszName);
        const std::string tip = ParameterToolTip(row);
        // rfind from position 0 can match only at the start, which makes this a starts-with test.
        EXPECT_EQ(tip.rfind(std::string(row.pszName) + ": ", 0), 0u) << tip;
        EXPECT_NE(tip.find(row.pszHelp), std::string::npos);
        EXPECT_NE(tip.find(std::string("Unit: ") + row.pszUnit), std::string::npos);
        EXPECT_NE(tip.find("Range: " + ParameterRangeText(row)), std::string::npos);
        EXPECT_GT(std::string(row.pszHelp).size(), 20u);
    }
    // Whole-step ranges have no decimals. Tenth ranges show one decimal and add ", in steps of
    // 0.1".
    EXPECT_EQ(ParameterRangeText(Facts("MaxLifeSpan")), "1 to 1000");
    EXPECT_EQ(ParameterRangeText(Facts("Point2X")), "-10.0 to 10.0, in steps of 0.1");
    EXPECT_EQ(ParameterRangeText(Facts("MaxGrowth")), "0.0 to 1000.0, in steps of 0.1");
}

TEST(ParameterFacts, TooltipsSayWhatTheValuesMean)
{
    struct Case {
        const char *pszKeyPart;  // rows whose key contains this
        const char *pszSays;
    };
    // Each case picks the rows whose key contains its part and requires the phrase in every one of
    // their tooltips.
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
        for (const CParameterFacts &row : ParameterFacts) {
            if (std::string(row.pszKey).find(c.pszKeyPart) == std::string::npos)
                continue;
            ++nRows;
            EXPECT_NE(ParameterToolTip(row).find(c.pszSays), std::string::npos) << row.pszName;
        }
        // At least one row must match, so a part that matches no key cannot pass with nothing
        // checked.
        EXPECT_GT(nRows, 0) << c.pszKeyPart;
    }
}

TEST(ParameterFacts, TheReadmeListsEveryRow)
{
    // The README's table of rows is made from the facts; after a change,
    // copy the table this test prints into README.md.
    std::ifstream file(KORVANE_SOURCE_DIR "/README.md");
    // KORVANE_SOURCE_DIR joins the path as adjacent string literals. A README that cannot be
    // opened reads as empty, and the search below then fails.
    std::stringstream readme;
    readme << file.rdbuf();
    const std::string table = ParameterFactsMarkdown();
    // The table must appear verbatim. On failure the message prints the whole table to paste in.
    EXPECT_NE(readme.str().find(table), std::string::npos) << "README.md wants this table:\n" << table;
    // Each row's help text must appear in the table too.
    for (const CParameterFacts &row : ParameterFacts)
        EXPECT_NE(table.find(row.pszHelp), std::string::npos) << row.pszName;
}

TEST(ParameterFacts, PositionsRoundToTheNearestStepAndStayInRange)
{
    struct Case {
        const char *pszKey;
        double value;
        int nPos;
    };
    // A position is the value times the divisor, rounded to the nearest step and then clamped. For
    // example, 0.25 in tenths is 2.5 and rounds to 3, while 0.24 gives 2; 999.95 is 9999.5 and
    // gives 10000; -123.0 is -1230 and is clamped to -100; 1e30 and -1e30 land on the row's ends.
    const Case cases[] = {
        {"MaxLifeSpan", 10, 10},       {"MaxLifeSpan", 0, 1},          {"MaxLifeSpan", 5000, 1000},
        {"MaxSize", 0.5, 5},       {"MaxSize", 0.25, 3},       {"MaxSize", 0.24, 2},
        {"MaxSize", -1.0, 0},      {"Point2X", -5.0, -50},     {"Point2X", -123.0, -100},
        {"MaxGrowth", 10.0, 100},    {"MaxGrowth", 999.95, 10000}, {"Rayon", 3.0, 30},
        {"MaxParticule", 1e30, 10000},  {"MaxParticule", -1e30, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParameterPosition(Facts(c.pszKey), c.value), c.nPos) << c.pszKey << " " << c.value;
    // NaN has no nearest step and gives 0, which is MaxSize's minimum by the -1.0 case above.
    EXPECT_EQ(ParameterPosition(Facts("MaxSize"), std::nan("")), 0);
}

TEST(ParameterFacts, TenthsAreTheFloatsTheParametersHold)
{
    // Tenth rows give the float nearest the tenth, widened: 0.1f rather than 0.1. A value held as
    // a float therefore reads back equal to ParameterValue.
    const CParameterFacts &size = Facts("MaxSize");
    EXPECT_EQ(ParameterValue(size, 1), static_cast<double>(0.1f));
    EXPECT_EQ(ParameterValue(size, 3), static_cast<double>(0.3f));
    EXPECT_EQ(ParameterValue(Facts("Point2X"), -50), -5.0);
    EXPECT_EQ(ParameterValue(Facts("MaxLifeSpan"), 11), 11.0);
}

TEST(ParameterFacts, EndRowsFollowTheBirthRowsUntilSetOnTheirOwn)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    // At start values, the formatted file has no "End" key at all and no "<Blend>" entry.
    const std::string start = FormatParticuleSystem(system);
    EXPECT_EQ(start.find("End"), std::string::npos);
    EXPECT_EQ(start.find("<Blend>"), std::string::npos);
    // Finds the row editing a key. On a miss it reports the key and returns the first row, so the
    // test goes on.
    auto row = [](const char *key) -> const CParameterFacts & {
        for (const CParameterFacts &r : ParameterFacts) {
            if (std::string(r.pszKey) == key)
                return r;
        }
        ADD_FAILURE() << "no row edits " << key;
        return ParameterFacts.front();
    };
    // Every end value has its row, starting where its birth row starts.
    for (const char *key : {"MaxEndColorR", "MinEndColorR", "MaxEndColorG", "MinEndColorG",
                            "MaxEndColorB", "MinEndColorB", "MaxEndBlending", "MinEndBlending"}) {
        const CParameterFacts &end = row(key);
        // EffectValue().StandIn names the value an end value follows, and the end row must start
        // at that row's start position.
        EXPECT_EQ(end.nStartPos, row(end.EffectValue().StandIn).nStartPos) << key;
    }
    // MaxEndColorR has not been set on its own, so setting MaxColorR to 100 must also read back as
    // 100 there.
    row("MaxColorR").SetIn(system, 100);
    EXPECT_EQ(system.GetMaxEndColorR(), 100);
    // MinEndBlending is set on its own first, so setting MinBlending to 90 afterwards must leave
    // it at 5.
    row("MinEndBlending").SetIn(system, 5);
    row("MinBlending").SetIn(system, 90);
    EXPECT_EQ(system.GetMinEndBlending(), 5);
    const std::string text = FormatParticuleSystem(system);
    // An end value that still follows its birth value is not written, while one set on its own is
    // written in "<key>value<#key>" form.
    EXPECT_EQ(text.find("<MaxEndColorR>"), std::string::npos);
    EXPECT_NE(text.find("<MinEndBlending>5<#MinEndBlending>"), std::string::npos);
    // The blend list: additive first, the numbers of the Blend value.
    ASSERT_EQ(ParameterBlendChoices.size(), 3u);
    // The three blend choices carry 0, 1 and 2 in list order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ParameterBlendChoices[static_cast<std::size_t>(i)].nValue, i);
}
