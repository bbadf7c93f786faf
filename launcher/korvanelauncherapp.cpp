// CKorvaneLauncherApp: runs the launcher dialog.

#include "korvanelauncherapp.h"

#include "korvanelauncherdlg.h"

bool CKorvaneLauncherApp::InitInstance()
{
    CKorvaneLauncherDlg dlg;
    // QUIT and Escape both just end the program; which one it was is of no use.
    (void)dlg.exec();
    return false;
}
