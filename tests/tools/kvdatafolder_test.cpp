// The data-folder rule: each rule on its own, their order, the folders that
// do not count, and the errors for a --data or KORVANE_DATA folder that does
// not exist. Scratch folders stand in for a build tree, an install and the
// user's own folders; each case runs in a working folder of its own.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tools/kvdatafolder.h"

namespace {

namespace fs = std::filesystem;
using Korvane::FindDataFolder;
using Korvane::KvDataFolder;
using Korvane::KvDataRule;
using Korvane::KvDataSearch;

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kvdata-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = fs::canonical(pattern);
        m_saved = fs::current_path();
        // The layout every case picks from.
        for (const char *folder :
             {"plain", "given", "env/Textures", "work/Data/Textures", "work/run",
              "bare/Data", "bare/run", "tree/Data/Textures", "tree/build/render",
              "beside/Data/Textures", "deep/Data/Textures", "deep/a/b/c/d",
              "inst/bin", "inst/share/korvane/Data/Textures", "abs/Data/Textures",
              "notextures/Data/ParticuleSystem", "notextures/bin"})
            fs::create_directories(m_root / folder);
        std::ofstream(m_root / "afile") << "not a folder\n";
    }
    void TearDown() override
    {
        fs::current_path(m_saved);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    std::string Path(const std::string &relative) const { return (m_root / relative).string(); }

    fs::path m_root;
    fs::path m_saved;
};

struct Case {
    const char *name;
    const char *working;      // working folder, under the scratch root
    const char *option;       // --data, as given ("" none)
    const char *environment;  // KORVANE_DATA (nullptr: unset)
    const char *program;      // the program's folder, under the root ("" unknown)
    const char *relative;     // installed place relative to the program's folder
    const char *absolute;     // configured installed place, under the root ("" none)
    KvDataRule rule;
    const char *folder;       // expected, under the root; as given for --data/KORVANE_DATA
    const char *error;        // expected part of the error; nullptr: none
};

TEST_F(DataFolder, EachRuleInItsOrder)
{
    const char *const installed = "../share/korvane/Data";
    const Case cases[] = {
        // --data: taken as given, even without Textures/, before everything else.
        {"--data", "work/run", "../../given", "../../env", "tree/build/render", installed,
         "abs/Data", KvDataRule::Option, "../../given", nullptr},
        {"--data that does not exist", "work/run", "nowhere", "../../env", "tree/build/render",
         installed, "abs/Data", KvDataRule::None, nullptr,
         "the data folder nowhere does not exist or is not a folder"},
        {"--data naming a file", "plain", "../afile", nullptr, "", "", "", KvDataRule::None,
         nullptr, "the data folder ../afile does not exist or is not a folder"},
        // KORVANE_DATA: the next rule, and an error of its own.
        {"KORVANE_DATA", "work/run", "", "../../env", "tree/build/render", installed,
         "abs/Data", KvDataRule::Environment, "../../env", nullptr},
        {"KORVANE_DATA that does not exist", "work/run", "", "gone", "tree/build/render",
         installed, "abs/Data", KvDataRule::None, nullptr,
         "the data folder gone (from KORVANE_DATA) does not exist or is not a folder"},
        {"KORVANE_DATA empty counts as unset", "work/run", "", "", "", "", "",
         KvDataRule::WorkingFolder, "work/Data", nullptr},
        // ../Data from the working folder, before the program's own places.
        {"../Data from the working folder", "work/run", "", nullptr, "tree/build/render",
         installed, "abs/Data", KvDataRule::WorkingFolder, "work/Data", nullptr},
        {"../Data without Textures/ does not count", "bare/run", "", nullptr,
         "tree/build/render", installed, "", KvDataRule::BesideProgram, "tree/Data", nullptr},
        // Beside the program or up to three folders above it.
        {"Data beside the program", "plain", "", nullptr, "beside", installed, "abs/Data",
         KvDataRule::BesideProgram, "beside/Data", nullptr},
        {"Data two folders above: a build tree", "plain", "", nullptr, "tree/build/render",
         installed, "abs/Data", KvDataRule::BesideProgram, "tree/Data", nullptr},
        {"Data three folders above", "plain", "", nullptr, "deep/a/b/c", "", "",
         KvDataRule::BesideProgram, "deep/Data", nullptr},
        {"Data four folders above is too far", "plain", "", nullptr, "deep/a/b/c/d", "", "",
         KvDataRule::None, nullptr, nullptr},
        // The installation: beside the program's bin folder, then the configured place.
        {"installed beside bin/", "plain", "", nullptr, "inst/bin", installed, "abs/Data",
         KvDataRule::Installed, "inst/share/korvane/Data", nullptr},
        {"installed where configured", "plain", "", nullptr, "notextures/bin", installed,
         "abs/Data", KvDataRule::Installed, "abs/Data", nullptr},
        {"configured place without a known program", "plain", "", nullptr, "", installed,
         "abs/Data", KvDataRule::Installed, "abs/Data", nullptr},
        {"a Data folder without Textures/ beside bin/ does not count", "plain", "", nullptr,
         "notextures/bin", installed, "", KvDataRule::None, nullptr, nullptr},
        {"nothing anywhere", "plain", "", nullptr, "plain", installed, "", KvDataRule::None,
         nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(m_root / c.working);
        KvDataSearch search;
        search.option = c.option;
        if (c.environment)
            search.environment = c.environment;
        if (*c.program)
            search.programFolder = Path(c.program);
        search.installedFromProgram = c.relative;
        if (*c.absolute)
            search.installedFolder = Path(c.absolute);

        const KvDataFolder found = FindDataFolder(search);
        EXPECT_STREQ(Korvane::KvDataRuleText(found.rule), Korvane::KvDataRuleText(c.rule));
        EXPECT_EQ(found.Found(), c.rule != KvDataRule::None);
        if (c.folder == nullptr) {
            EXPECT_EQ(found.folder, "");
        } else if (c.rule == KvDataRule::Option || c.rule == KvDataRule::Environment) {
            EXPECT_EQ(found.folder, c.folder);  // the user's own words
        } else {
            EXPECT_EQ(found.folder, Path(c.folder));  // absolute, without "..": for messages
        }
        if (c.error == nullptr) {
            EXPECT_EQ(found.error, "");
        } else {
            EXPECT_NE(found.error.find(c.error), std::string::npos) << found.error;
        }
    }
}

TEST_F(DataFolder, NamesInErrorsAreMadeSafeToPrint)
{
    KvDataSearch search;
    search.option = "evil\x1b]0;title\x07";
    const KvDataFolder found = FindDataFolder(search);
    EXPECT_FALSE(found.Found());
    EXPECT_EQ(found.error.find('\x1b'), std::string::npos) << found.error;
    EXPECT_NE(found.error.find("evil\\x1b"), std::string::npos) << found.error;
}

TEST_F(DataFolder, TheRunningProgramReadsItsEnvironmentAndItsOwnFolder)
{
    // The test program's own folder is what /proc/self/exe says.
    const std::string program = Korvane::KvProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(fs::path(program), fs::canonical("/proc/self/exe").parent_path());

    fs::current_path(m_root / "plain");
    ASSERT_EQ(::setenv(Korvane::KvDataEnvironment, Path("env").c_str(), 1), 0);
    const KvDataFolder fromEnvironment = FindDataFolder();
    const KvDataFolder fromOption = FindDataFolder(Path("given"));
    ASSERT_EQ(::setenv(Korvane::KvDataEnvironment, Path("gone").c_str(), 1), 0);
    const KvDataFolder missing = FindDataFolder();
    ASSERT_EQ(::unsetenv(Korvane::KvDataEnvironment), 0);
    const KvDataSearch unset = Korvane::KvDataSearchForThisProgram();

    EXPECT_EQ(fromEnvironment.rule, KvDataRule::Environment);
    EXPECT_EQ(fromEnvironment.folder, Path("env"));
    EXPECT_EQ(fromOption.rule, KvDataRule::Option);
    EXPECT_EQ(fromOption.folder, Path("given"));
    EXPECT_NE(missing.error.find(Path("gone")), std::string::npos) << missing.error;
    EXPECT_FALSE(unset.environment.has_value());
    EXPECT_EQ(unset.programFolder, program);
    // This build's installed place: share/korvane/Data, relative and absolute.
    EXPECT_NE(unset.installedFromProgram.find("korvane/Data"), std::string::npos);
    EXPECT_EQ(fs::path(unset.installedFolder).is_absolute(), true) << unset.installedFolder;
}

TEST(DataRuleText, EveryRuleHasItsOwnWords)
{
    const KvDataRule rules[] = {KvDataRule::None,          KvDataRule::Option,
                                KvDataRule::Environment,   KvDataRule::WorkingFolder,
                                KvDataRule::BesideProgram, KvDataRule::Installed};
    for (const KvDataRule a : rules) {
        EXPECT_STRNE(Korvane::KvDataRuleText(a), "");
        for (const KvDataRule b : rules) {
            if (a != b) {
                EXPECT_STRNE(Korvane::KvDataRuleText(a), Korvane::KvDataRuleText(b));
            }
        }
    }
    EXPECT_STREQ(Korvane::KvDataRuleText(KvDataRule::Environment), "KORVANE_DATA");
}

}  // namespace
