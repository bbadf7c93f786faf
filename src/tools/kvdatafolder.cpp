// The data-folder rule shared by every tool (see kvdatafolder.h).
#include "tools/kvdatafolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/kvsafetext.h"

// Where this engine's data goes when installed, set by the build from
// GNUInstallDirs: relative to the programs' folder, and absolute.
#ifndef KORVANE_DATA_FROM_BINDIR
#define KORVANE_DATA_FROM_BINDIR ""
#endif
#ifndef KORVANE_INSTALLED_DATA
// An empty default turns that installed rule off, since FindDataFolder skips an empty folder name.
#define KORVANE_INSTALLED_DATA ""
#endif

namespace Korvane {

namespace fs = std::filesystem;

namespace {

// The error_code overload answers false for a missing or unreadable path instead of throwing.
bool IsFolder(const fs::path &path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A folder counts as found data only when it holds a Textures folder.
bool HoldsTextures(const fs::path &folder) { return IsFolder(folder / "Textures"); }

KvDataFolder Found(const fs::path &folder, KvDataRule rule)
{
    KvDataFolder result;
    // Example: bin/../Data/ normalizes to Data/, then loses the trailing slash; the size test
    // keeps a lone / as it is.
    result.folder = folder.lexically_normal().string();
    // lexically_normal keeps a trailing separator of "a/b/" as "a/b/".
    if (result.folder.size() > 1 && result.folder.back() == '/')
        result.folder.pop_back();
    result.rule = rule;
    return result;
}

// A folder the user named: taken as it is, or an error that names it.
KvDataFolder Named(const std::string &folder, KvDataRule rule)
{
    KvDataFolder result;
    // Unlike Found, a folder the user named need not hold Textures and is kept unnormalized.
    if (IsFolder(folder)) {
        result.folder = folder;
        result.rule = rule;
        return result;
    }
    result.error = "the data folder " + SafeText(folder);
    if (rule == KvDataRule::Environment)
        result.error += std::string(" (from ") + KvDataEnvironment + ")";
    result.error += " does not exist or is not a folder";
    return result;
}

}  // namespace

const char *KvDataRuleText(KvDataRule rule)
{
    switch (rule) {
    case KvDataRule::Option:
        return "--data";
    case KvDataRule::Environment:
        return KvDataEnvironment;
    case KvDataRule::WorkingFolder:
        return "../Data from the working folder";
    case KvDataRule::BesideProgram:
        return "beside the program";
    case KvDataRule::Installed:
        return "the installed data";
    case KvDataRule::None:
        break;
    }
    // None, and any value outside the cases, reads as none.
    return "none";
}

// Rules are tried in a fixed order and the first that applies decides: a given --data or
// environment value ends the search even when it names no folder, returning an error instead of
// falling through to later rules.
KvDataFolder FindDataFolder(const KvDataSearch &search)
{
    if (!search.option.empty())
        return Named(search.option, KvDataRule::Option);
    // An empty variable counts as unset.
    if (search.environment && !search.environment->empty())
        return Named(*search.environment, KvDataRule::Environment);

    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    // From /home/u/game/bin this looks at /home/u/game/Data.
    if (!ec && HoldsTextures(working.parent_path() / "Data"))
        return Found(working.parent_path() / "Data", KvDataRule::WorkingFolder);

    if (!search.programFolder.empty()) {
        fs::path folder = fs::path(search.programFolder).lexically_normal();
        // Checks the program folder's Data, then that of up to KvDataLevelsAbove parents, stopping
        // early at the root.
        for (int level = 0; level <= KvDataLevelsAbove; ++level) {
            if (HoldsTextures(folder / "Data"))
                return Found(folder / "Data", KvDataRule::BesideProgram);
            if (!folder.has_relative_path())
                break;  // the root: nothing above it
            folder = folder.parent_path();
        }
        if (!search.installedFromProgram.empty()) {
            const fs::path installed = fs::path(search.programFolder) / search.installedFromProgram;
            if (HoldsTextures(installed))
                return Found(installed, KvDataRule::Installed);
        }
    }
    if (!search.installedFolder.empty() && HoldsTextures(search.installedFolder))
        return Found(search.installedFolder, KvDataRule::Installed);
    return {};
}

KvDataSearch KvDataSearchForThisProgram(const std::string &option)
{
    KvDataSearch search;
    search.option = option;
    if (const char *value = std::getenv(KvDataEnvironment))
        search.environment = value;
    search.programFolder = KvProgramFolder();
    search.installedFromProgram = KORVANE_DATA_FROM_BINDIR;
    search.installedFolder = KORVANE_INSTALLED_DATA;
    return search;
}

KvDataFolder FindDataFolder(const std::string &option)
{
    return FindDataFolder(KvDataSearchForThisProgram(option));
}

std::string KvProgramFolder()
{
    std::vector<char> buffer(4096);
    // readlink does not end the text with a null, so the length comes from n; a result that fills
    // the buffer may be cut short and is refused, and an empty answer makes FindDataFolder skip
    // the program-based rules.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size() - 1)
        return {};
    const fs::path program(std::string(buffer.data(), static_cast<std::size_t>(n)));
    return program.parent_path().string();
}

}  // namespace Korvane
