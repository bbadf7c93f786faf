// CKorvaneLauncherDlg: the launcher's one dialog. It lets the user pick the
// engine's screen resolution and full-screen mode, saves them as "start.cfg",
// and starts the particle editor and the toolset's two other tools.
//
// Controls are placed in dialog units, so the window keeps its proportions
// with whatever user-interface font the desktop provides. Each control that
// has an id carries it as its object name ("1001", "1004", ...).
#pragma once

#include <QDialog>
#include <QIcon>
#include <QRect>
#include <QString>

#include "tools/kvdatafolder.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CKorvaneLauncherDlg : public QDialog {
    Q_OBJECT

public:
    // Control ids, as the tests and the object names know them.
    enum ControlId {
        IDOK_QUIT = 1,
        IDC_FULLSCREEN = 1000,
        IDC_RES_800 = 1001,
        IDC_RES_1024 = 1002,
        IDC_RES_1600 = 1003,
        IDC_APPLY = 1004,
        IDC_START_EDITOR = 1005,
        IDC_START_INTERFACE = 1006,
        IDC_START_CONVERTER = 1007,
        IDC_RES_SCREEN = 1008,
    };

    // The file the engine's main program reads its screen settings from.
    static constexpr const char *ConfigFileName = "start.cfg";
    // Program names of the editor and the two other tools.
    static constexpr const char *EditorProgram = "pyrelab";
    static constexpr const char *InterfaceToolProgram = "panelkit";
    static constexpr const char *ConverterProgram = "terrafold";

    // Builds the dialog with 800 x 600 chosen and full screen off.
    explicit CKorvaneLauncherDlg(QWidget *pParent = nullptr);

    // Converts a rectangle in dialog units into pixels for the dialog's font.
    QRect MapDialogRect(const QRect &rDialogUnits) const;

    // The screen's own resolution, offered beside the three fixed ones when
    // it is none of them (the button is hidden otherwise). Set from the
    // screen the dialog opens on; tests give their own.
    void SetScreenResolution(const QSize &size);
    QSize ScreenResolution() const { return m_ScreenSize; }

    // Folder in which "start.cfg" is written; empty means the working
    // directory at the moment of Apply.
    void SetConfigFolder(const QString &sFolder) { m_sConfigFolder = sFolder; }
    QString ConfigFolder() const { return m_sConfigFolder; }

    // Folder searched first for the programs to start, and from which the
    // data folder is looked for; defaults to the folder of the launcher's own
    // executable.
    void SetProgramFolder(const QString &sFolder) { m_sProgramFolder = sFolder; }
    QString ProgramFolder() const { return m_sProgramFolder; }

    // Full path of the program that a start button would run: beside the
    // launcher, then, when the launcher runs from a build tree (its folder is
    // "launcher"), in the program's own folder beside it ("../pyrelab/pyrelab"),
    // then on the PATH. Empty when it is found nowhere.
    QString FindProgram(const QString &sName) const;

    // The data folder the started programs are told about (KORVANE_DATA),
    // found by the rule every Korvane tool follows, from the launcher's
    // working folder and program folder.
    Korvane::KvDataFolder FindDataFolder() const;

public slots:
    // Writes the chosen resolution and full-screen mode to "start.cfg".
    void OnApply();
    // Starts the particle editor.
    void OnStartEditor();
    // Starts the interface tool (its button stays disabled).
    void OnStartInterfaceTool();
    // Starts the converter tool (its button stays disabled).
    void OnStartConverter();

protected:
    // Tells the user about a failure; tests replace it to read the text
    // without a modal loop.
    virtual void ShowMessage(const QString &sTitle, const QString &sText);

private:
    void OnInitDialog();
    QString ConfigText() const;
    void StartProgram(const QString &sName);

    QIcon m_hIcon;
    bool m_bFullScreen = false;

    QLabel *m_pBanner = nullptr;
    QGroupBox *m_pResolutionGroup = nullptr;
    QRadioButton *m_btn800 = nullptr;
    QRadioButton *m_btn1024 = nullptr;
    QRadioButton *m_btn1600 = nullptr;
    QRadioButton *m_btnScreen = nullptr;
    QSize m_ScreenSize;
    QButtonGroup *m_pResolutionButtons = nullptr;
    QCheckBox *m_pFullScreenCheck = nullptr;
    QPushButton *m_pApply = nullptr;
    QPushButton *m_pQuit = nullptr;
    QGroupBox *m_pToolGroup = nullptr;
    QPushButton *m_pStartEditor = nullptr;
    QPushButton *m_pStartInterface = nullptr;
    QPushButton *m_pStartConverter = nullptr;

    QString m_sConfigFolder;
    QString m_sProgramFolder;
};
