// korvane-launcher: picks the engine's screen settings and starts the toolset.

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "korvanelauncherapp.h"
#include "helpversion.h"

namespace {

// The page --help prints, laid out for help2man, which makes the manual page.
const char HelpText[] = R"(Usage: korvane-launcher [OPTION]...
Pick the Korvane engine's screen settings and start its tools.

The launcher's window sets the engine's screen resolution (800 x 600,
1024 x 768 or 1600 x 1200) and full-screen mode; Apply writes them to
start.cfg in the working folder, where the engine reads them. The
"Particul Engine" button starts the Pyrelab editor, found beside the
launcher, in the pyrelab folder beside the launcher's own folder (a build
tree), or on the search path. The editor runs in the launcher's working
folder and is told the data folder the launcher finds (KORVANE_DATA).

Options:
    -h, --help
        Print this page and exit.

    --version
        Print the program's version and exit.

    Qt's own options (such as -platform NAME or -style NAME) are accepted
    too.

Environment:
    KORVANE_DATA
        The data folder (the one holding Textures/) to hand to the editor.
        Without it the launcher looks for one as every Korvane tool does:
        ../Data from the working folder, a Data folder beside the launcher
        or up to three folders above it, then share/korvane/Data of the
        installation it belongs to.

Files:
    start.cfg
        The screen settings, written to the working folder by Apply. The
        new settings replace the file only once completely written, keeping
        its permissions; a start.cfg you may not write is refused and left
        as it is, and a symbolic link named start.cfg is replaced itself.
        What an Apply interrupted between writing and renaming left behind
        (.start.cfg.korvane-save-XXXXXX, or start.cfg.XXXXXX of earlier
        launchers) is removed by the next Apply.

Exit status:
    0   the launcher was closed
    2   the command line is wrong
)";


}  // namespace

int main(int argc, char *argv[])
{
    // Under a file-size limit (ulimit -f) saving "start.cfg" fails and says
    // so, instead of SIGXFSZ ending the launcher without a word. The programs
    // it starts get the signal's usual action back (see StartProgram).
    std::signal(SIGXFSZ, SIG_IGN);
    if (Korvane::AnswerHelpOrVersion(argc, argv, "korvane-launcher", HelpText))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    // The launcher takes no arguments of its own: anything else is a mistake,
    // told before any display is needed.
    const std::vector<std::string> extra = Korvane::WithoutQtOptions(argc, argv);
    if (!extra.empty()) {
        const std::string &first = extra.front() == "--" && extra.size() > 1 ? extra[1] : extra.front();
        if (first.size() > 1 && first[0] == '-')
            std::fprintf(stderr, "korvane-launcher: unknown option %s\n", first.c_str());
        else
            std::fprintf(stderr, "korvane-launcher: takes no arguments (%s)\n", first.c_str());
        std::fprintf(stderr, "Try 'korvane-launcher --help' for more information.\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KorvaneLauncher"));
    CKorvaneLauncherApp launcher;
    launcher.InitInstance();
    return 0;
}
