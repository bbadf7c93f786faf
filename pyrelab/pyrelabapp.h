// CPyrelabApp: the editor program's start-up. It shows the editor window
// modally and lets the program end when the window closes.
#pragma once

#include <QIcon>

class CPyrelabApp {
public:
    // Runs the editor until the user quits; returns false, as the program
    // has nothing left to do afterwards. Needs a QApplication.
    bool InitInstance();

    // The application icon (a small flame of particles), drawn once.
    static QIcon ApplicationIcon();
};
