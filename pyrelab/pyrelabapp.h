// CPyrelabApp: the editor program's start-up. It shows the editor window
// modally and lets the program end when the window closes.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class CPyrelabApp {
public:
    // Runs the editor until the user quits; returns false, as the program
    // has nothing left to do afterwards. Opens sEffect once the window is up
    // (none when empty); sDataOption is --data DIR. Needs a QApplication.
    bool InitInstance(const QString &sEffect = QString(), const QString &sDataOption = QString());

    // The application icon (a small flame of particles), drawn once.
    static QIcon ApplicationIcon();
    // The icon's picture at nSize x nSize pixels, with alpha; the window
    // icon and the icons installed for the desktop are drawn by it.
    static QImage DrawIcon(int nSize);
};
