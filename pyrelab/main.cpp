// pyrelab: the particle-effect editor.
#include <QApplication>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pyrelabapp.h"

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

} // namespace

int main(int argc, char *argv[])
{
    // Under a file-size limit (ulimit -f) a write beyond it fails and is
    // reported, instead of SIGXFSZ ending the editor and its unsaved work;
    // Mesa's shader cache alone can go past a small limit.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!DisplayAnswers()) {
        std::fprintf(stderr, "pyrelab: no display to open a window on (DISPLAY is %s)\n",
                     std::getenv("DISPLAY") ? "set but does not answer" : "not set");
        return 3;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pyrelab"));
    CPyrelabApp editor;
    editor.InitInstance();
    return 0;
}
