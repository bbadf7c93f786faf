// korvane-launcher: picks the engine's screen settings and starts the toolset.

#include <QApplication>

#include <csignal>

#include "korvanelauncherapp.h"

int main(int argc, char *argv[])
{
    // Under a file-size limit (ulimit -f) saving "start.cfg" fails and says
    // so, instead of SIGXFSZ ending the launcher without a word. The programs
    // it starts get the signal's usual action back (see StartProgram).
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KorvaneLauncher"));
    CKorvaneLauncherApp launcher;
    launcher.InitInstance();
    return 0;
}
