// pyrelab: the particle-effect editor.
#include <QApplication>
#include <QStringList>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpreviewwidget.h"
#include "helpversion.h"
#include "kvversion.h"
#include "pyrelabapp.h"
#include "pyrelabbench.h"
#include "pyrelabcommandline.h"

namespace {

// Whether a window can be opened at all. Without a display Qt would abort
// with a long complaint; the editor says it in one line and ends with 3.
bool DisplayAnswers()
{
    const char *pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (pszPlatform != nullptr && *pszPlatform != '\0' && std::strncmp(pszPlatform, "xcb", 3) != 0)
        return true;  // another platform was asked for: let Qt judge it
    if (std::getenv("WAYLAND_DISPLAY") != nullptr && pszPlatform == nullptr)
        return true;
    Display *pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
        return false;
    XCloseDisplay(pDisplay);
    return true;
}

// The page --help prints, laid out for help2man, which makes the manual page.
const char HelpText[] = R"(Usage: pyrelab [OPTION]... [EFFECT.part]
Edit particle effects for the Korvane engine, with a live preview.

Pyrelab opens a window that holds every value of a particle effect beside a
preview that runs it. Effects are loaded from and saved to .part files, which
the Korvane engine and pyrelab-render read. Hover over a row for what it
does, its unit and its range.

With EFFECT.part, the editor opens that effect as its Load command does; a
file that cannot be read is reported in the window, and the editor starts
with its start values.

Limits on what is read: an effect file of at most 16 MiB, with no NUL byte
in a value, whose particles could need at most 256 MiB; a texture of at
most 16384 pixels a side and 256 MiB decoded (8192x8192 with alpha fits).
Larger ones are refused with a message that gives their size. Saves never
write through a symbolic link (the link itself is replaced) and never
replace a file you may not write.

Options:
    --data DIR
        The data folder that holds Textures/ (the particle textures, the
        start texture twirl among them) and ParticuleSystem/ (the sample
        effects, where Load first looks). Without it, the first
        of: the folder KORVANE_DATA names; ../Data from the working folder;
        a Data folder beside the program or up to three folders above it
        (a build tree); share/korvane/Data of the installation. When no
        texture folder is found, the window says so and sprites are drawn
        as plain squares.

    --bench EFFECT.part [--size WIDTHxHEIGHT] [--seconds S]
        Open the window with the effect, size its preview (default
        730x650), let it play a second, count the frames it shows in S
        seconds (default 5), print "frames per second: F" and exit: the
        figure to compare with pyrelab-render --bench.

    -h, --help
        Print this page and exit.

    --version
        Print the program's version and exit.

    Qt's own options (such as -platform NAME or -style NAME) are accepted
    too.

Keys in the window:
    Ctrl+O load, Ctrl+S save (to the open file), Ctrl+Shift+S save as,
    Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) undo and redo, Space pause, R
    restart the effect, period one tick forward, Home reset the view, F
    frame the effect, F1 About. In a value box: Enter applies what was
    typed, Escape takes it back, the wheel and the arrow keys step it
    (Shift ten times larger, Ctrl a tenth); a row's label dragged left or
    right scrubs its value. In the preview: drag to turn the scene,
    middle-drag or Shift+drag to slide it, the wheel to move nearer.

Files:
    ~/.config/Korvane/Pyrelab.conf
        The window's size and place, the folder last used, the recent
        effects, the preview's background colour and the wheel's
        direction.

Exit status:
    0   the editor was closed
    2   the command line is wrong
    3   there is no display to open its window on
)";


} // namespace

int main(int argc, char *argv[])
{
    // Under a file-size limit (ulimit -f) a write beyond it fails and is
    // reported, instead of SIGXFSZ ending the editor and its unsaved work;
    // Mesa's shader cache alone can go past a small limit.
    std::signal(SIGXFSZ, SIG_IGN);
    if (Korvane::AnswerHelpOrVersion(argc, argv, "pyrelab", HelpText))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    // A wrong command line is told as such, display or not.
    {
        QStringList arguments;
        for (const std::string &arg : Korvane::WithoutQtOptions(argc, argv))
            arguments << QString::fromLocal8Bit(arg.c_str());
        const CPyrelabCommandLine early = CPyrelabCommandLine::Parse(arguments);
        if (!early.sError.isEmpty()) {
            std::fprintf(stderr, "pyrelab: %s\nTry 'pyrelab --help' for more information.\n",
                         qPrintable(early.sError));
            return 2;
        }
    }
    if (!DisplayAnswers()) {
        std::fprintf(stderr, "pyrelab: no display to open a window on (DISPLAY is %s)\n",
                     std::getenv("DISPLAY") ? "set but does not answer" : "not set");
        return 3;
    }
    CPreviewWidget::PrepareApplication();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(QStringLiteral("Pyrelab"));
    QApplication::setApplicationVersion(QLatin1String(Korvane::KvVersion));
    // Qt has taken its own options out; what is left is the editor's.
    const CPyrelabCommandLine line = CPyrelabCommandLine::Parse(QApplication::arguments().mid(1));
    if (!line.sError.isEmpty()) {
        std::fprintf(stderr, "pyrelab: %s\nTry 'pyrelab --help' for more information.\n",
                     qPrintable(line.sError));
        return 2;
    }
    if (line.bBench)
        return RunEditorBench(line.sEffect, line.sData, QSize(line.nBenchWidth, line.nBenchHeight),
                              line.fBenchSeconds);
    CPyrelabApp editor;
    editor.InitInstance(line.sEffect, line.sData);
    return 0;
}
