// Where the editor's controls sit, without any window: control ids, the
// facts each row and list names, and places inside their group boxes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "object/kveffectdescription.h"
#include "pyrelablayout.h"

TEST(PyrelabLayout, EachRowHasItsOwnIdsAndEditsItsOwnEffectValue)
{
    std::set<int> ids;
    std::set<std::string> keys;
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.pszKey);
        EXPECT_TRUE(ids.insert(row.nSpinId).second);
        EXPECT_TRUE(ids.insert(row.nEditId).second);
        EXPECT_EQ(FindPyrelabRow(row.nSpinId), &row);
        EXPECT_EQ(FindPyrelabRow(row.nEditId), &row);
        ASSERT_NE(KvEffectDescription::Find(row.pszKey), nullptr) << row.pszKey;
        ASSERT_NE(FindParameterFacts(row.pszKey), nullptr) << row.pszKey;
        EXPECT_EQ(&row.Facts(), FindParameterFacts(row.pszKey));
        EXPECT_TRUE(keys.insert(row.pszKey).second) << row.pszKey << " has two rows";
    }
    EXPECT_EQ(FindPyrelabRow(1013), nullptr);
    // The values without a row: what only a file gives an effect.
    for (const char *pszKey : {"TypeEmmeteur", "MaxWeight", "MinWeight", "Type"})
        EXPECT_EQ(keys.count(pszKey), 0u) << pszKey;
}

TEST(PyrelabLayout, EveryValueHasOneRowInTheFactsOrder)
{
    // A reset walks the window's rows in this order, ApplyEditorStartValues
    // the facts: the same order gives both the same end colours.
    ASSERT_EQ(PyrelabRows.size(), ParameterFacts.size());
    for (std::size_t i = 0; i < PyrelabRows.size(); ++i)
        EXPECT_EQ(std::string_view(PyrelabRows[i].pszKey), ParameterFacts[i].pszKey) << i;
    ASSERT_EQ(PyrelabLists.size(), ChoiceFacts.size());
    for (std::size_t i = 0; i < PyrelabLists.size(); ++i)
        EXPECT_EQ(std::string_view(PyrelabLists[i].pszKey), ChoiceFacts[i].pszKey) << i;
}

TEST(PyrelabLayout, TheReadmeTableListsGroupsAsTheWindowShowsThem)
{
    // The column right of the preview top to bottom, then the strip under
    // it: the groups that hold rows or lists, in the window's order.
    std::vector<std::string_view> shown;
    for (const CPyrelabPanel panel : {CPyrelabPanel::Parameters, CPyrelabPanel::Bottom}) {
        for (const CPyrelabGroup &group : PyrelabGroups) {
            if (group.panel != panel)
                continue;
            bool bHolds = false;
            for (const CParameterFacts &facts : ParameterFacts)
                bHolds |= std::string_view(facts.pszGroup) == group.pszCaption;
            for (const CChoiceFacts &list : ChoiceFacts)
                bHolds |= std::string_view(list.pszGroup) == group.pszCaption;
            if (bHolds)
                shown.push_back(group.pszCaption);
        }
    }
    ASSERT_EQ(shown.size(), ParameterGroupOrder.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], ParameterGroupOrder[i]) << i;
}

TEST(PyrelabLayout, EachRowAndListLiesInsideItsGroup)
{
    const auto inside = [](const CPyrelabGroup &g, int x, int y, int w, int h) {
        return x >= g.nX && y >= g.nY && x + w <= g.nX + g.nW && y + h <= g.nY + g.nH;
    };
    for (const CPyrelabRow &row : PyrelabRows) {
        SCOPED_TRACE(row.Facts().pszName);
        const CPyrelabGroup *pGroup = FindPyrelabGroup(row.Facts().pszGroup);
        ASSERT_NE(pGroup, nullptr) << row.Facts().pszGroup;
        EXPECT_TRUE(inside(*pGroup, row.nLabelX, row.nLabelY, row.nLabelW, 14));
        EXPECT_TRUE(inside(*pGroup, row.nEditX, row.nEditY, row.nEditW, 14));
        EXPECT_TRUE(inside(*pGroup, row.nSpinX, row.nSpinY, 11, 14));
    }
    for (const CPyrelabList &list : PyrelabLists) {
        ASSERT_NE(FindChoiceFacts(list.pszKey), nullptr) << list.pszKey;
        SCOPED_TRACE(list.Facts().pszLabel);
        const CPyrelabGroup *pGroup = FindPyrelabGroup(list.Facts().pszGroup);
        ASSERT_NE(pGroup, nullptr);
        EXPECT_TRUE(inside(*pGroup, list.nLabelX, list.nLabelY, list.nLabelW, list.nLabelH));
        EXPECT_TRUE(inside(*pGroup, list.nListX, list.nListY, list.nListW, 13));
        EXPECT_EQ(FindPyrelabList(list.nId), &list);
        EXPECT_EQ(FindPyrelabRow(list.nId), nullptr);
        ASSERT_NE(KvEffectDescription::Find(list.pszKey), nullptr) << list.pszKey;
        for (const CParameterChoice &choice : list.Facts().choices)
            EXPECT_NE(choice.nValue, ParameterKeptOnReset) << choice.pszText;
    }
    // A panel's framing group holds the panel's other groups.
    for (const CPyrelabGroup &frame : PyrelabGroups) {
        if (!frame.bFramesPanel)
            continue;
        for (const CPyrelabGroup &group : PyrelabGroups) {
            if (&group != &frame && group.panel == frame.panel) {
                EXPECT_TRUE(inside(frame, group.nX, group.nY, group.nW, group.nH)) << group.pszCaption;
            }
        }
    }
    EXPECT_EQ(FindPyrelabGroup("no such group"), nullptr);
}
