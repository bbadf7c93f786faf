// CKorvaneLauncherApp: the launcher program's start-up. It shows the launcher
// dialog modally and lets the program end when the dialog closes.
#pragma once

class CKorvaneLauncherApp {
public:
    // Runs the launcher dialog until QUIT or Escape; returns false, as the
    // program has nothing left to do afterwards. Needs a QApplication.
    bool InitInstance();
};
