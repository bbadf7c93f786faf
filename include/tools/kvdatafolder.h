// Where the tools find their data folder: the folder that holds Textures/
// (and ParticuleSystem/, the sample effects). One rule for every program, so
// that a build tree, an installed package and a user's own folder all work
// the same way, whatever folder a program is started from:
//
//   1. --data DIR, when the program was given it;
//   2. the folder the environment variable KORVANE_DATA names;
//   3. ../Data from the working folder (where the tools have always looked);
//   4. a Data folder beside the program or up to KvDataLevelsAbove folders
//      above it (a build tree: build/render/pyrelab-render finds Data/ at
//      the top of the source tree);
//   5. share/korvane/Data of the installation the program belongs to: first
//      relative to the program's own folder (<bindir>/../share/korvane/Data,
//      so a staged or moved install works), then where it was configured to
//      be installed.
//
// Rules 3 to 5 take a folder only when it holds Textures/. A folder that
// --data or KORVANE_DATA names is what the user asked for: it is taken as it
// is, and when it does not exist that is an error which names it, rather
// than a quiet fall-back to some other data.
#pragma once

#include <optional>
#include <string>

namespace Korvane {

// The environment variable of rule 2.
inline constexpr const char *KvDataEnvironment = "KORVANE_DATA";
// How many folders above the program's own rule 4 looks at.
inline constexpr int KvDataLevelsAbove = 3;

// Which rule gave the data folder.
enum class KvDataRule {
    None,           // no folder found (or an error)
    Option,         // --data DIR
    Environment,    // KORVANE_DATA
    WorkingFolder,  // ../Data from the working folder
    BesideProgram,  // Data beside the program or a few folders above it
    Installed,      // share/korvane/Data of the installation
};

// A few words on a rule, for messages: "--data", "KORVANE_DATA", "../Data
// from the working folder", "beside the program", "the installed data".
const char *KvDataRuleText(KvDataRule rule);

// What the search starts from. FindDataFolder(option) fills it in from the
// running process; tests give their own.
struct KvDataSearch {
    std::string option;                      // --data DIR; empty when not given
    std::optional<std::string> environment;  // KORVANE_DATA; empty counts as unset
    std::string programFolder;               // the program's folder; empty when unknown
    std::string installedFromProgram;        // e.g. "../share/korvane/Data"; empty: none
    std::string installedFolder;             // the configured absolute place; empty: none
};

struct KvDataFolder {
    // The folder: as given for --data and KORVANE_DATA, an absolute path for
    // the other rules. Empty when none was found or on an error.
    std::string folder;
    KvDataRule rule = KvDataRule::None;
    // Set when --data or KORVANE_DATA names a folder that does not exist:
    // "the data folder X does not exist or is not a folder" (for KORVANE_DATA
    // it says so too). Names from outside are made safe to print.
    std::string error;

    bool Found() const { return rule != KvDataRule::None; }
};

// The search for the running program: `option` as its --data (empty: none),
// KORVANE_DATA from the environment, the program's folder from
// /proc/self/exe and the installed place this engine was configured with.
KvDataSearch KvDataSearchForThisProgram(const std::string &option = {});

// The rule applied to `search`, relative to the current working folder.
KvDataFolder FindDataFolder(const KvDataSearch &search);

// The rule for the running program (see KvDataSearchForThisProgram).
KvDataFolder FindDataFolder(const std::string &option = {});

// The folder of the running program's executable, from /proc/self/exe (links
// resolved); empty when it cannot be read.
std::string KvProgramFolder();

}  // namespace Korvane
