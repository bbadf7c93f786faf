// korvane-launcher: picks the engine's screen settings and starts the toolset.

#include <QApplication>

#include "korvanelauncherapp.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KorvaneLauncher"));
    CKorvaneLauncherApp launcher;
    launcher.InitInstance();
    return 0;
}
