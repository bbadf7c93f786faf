// CAboutDlg: the editor's About box: the application icon, the program's
// version and licence, and an OK button.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // Builds the box in dialog units of its own font.
    explicit CAboutDlg(QWidget *pParent = nullptr);

    // Converts a rectangle in dialog units into pixels for the box's font.
    QRect MapDialogRect(const QRect &rDialogUnits) const;
};
