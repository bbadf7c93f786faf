/*
 * Answers --help and --version from the raw argv, before any Qt object exists, and removes Qt's
 * own options from the command line so a program can judge what is left. Both passes stop reading
 * options at "--", and neither changes argv itself.
 */
#include "helpversion.h"

#include <cstdio>
#include <cstring>

#include "kvversion.h"

namespace Korvane {

bool AnswerHelpOrVersion(int argc, char *argv[], const char *program, const char *help)
{
    // The help pass runs to the end before the version pass starts, so "--version --help" prints
    // help.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(help, stdout);
            return true;
        }
    }
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n%s, %s\n", program, KvVersion, KvCopyright, KvLicence);
            return true;
        }
    }
    return false;
}

std::vector<std::string> WithoutQtOptions(int argc, char *argv[])
{
    // Qt's options that take a value as the next argument, and those that
    // stand alone; Qt also takes them with two dashes, and the valued ones
    // as -option=VALUE.
    static const char *const valued[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                         "qwindowgeometry", "qwindowtitle", "qwindowicon", "geometry",
                                         "title", "display", "style", "stylesheet", "session", "name",
                                         "visual", "qmljsdebugger"};
    static const char *const single[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    std::vector<std::string> kept;
    bool bOptions = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Plain arguments, a lone "-", "--" and everything after "--" are kept: bOptions turns
        // false at "--" and stays false.
        if (!bOptions || arg == "--" || arg.size() < 2 || arg[0] != '-') {
            bOptions = bOptions && arg != "--";
            kept.push_back(arg);
            continue;
        }
        // One or two leading dashes are dropped and any "=VALUE" is cut, so "--style=fusion" is
        // matched as "style" with its value inline.
        std::string name = arg.substr(arg.compare(0, 2, "--") == 0 ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool bInline = equals != std::string::npos;
        if (bInline)
            name.resize(equals);
        bool bQt = false;
        for (const char *option : valued) {
            if (name == option) {
                bQt = true;
                // A valued option written without "=" also skips the next argument, e.g. "-style
                // fusion"; as the last argument it skips nothing.
                if (!bInline && i + 1 < argc)
                    ++i;  // its value
            }
        }
        // A stand-alone option given "=", such as "-reverse=1", is not counted as Qt's and is
        // kept.
        for (const char *option : single)
            bQt = bQt || (!bInline && name == option);
        if (!bQt)
            kept.push_back(arg);
    }
    return kept;
}

}  // namespace Korvane
