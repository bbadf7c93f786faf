// CAboutDlg: the editor's About box: the application icon, the program's
// name and version, what it is, its licence, and the Qt and OpenGL it runs
// on; an OK button.
#pragma once

#include <QDialog>
#include <QString>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // Builds the box in dialog units of its own font; sRenderer names the
    // OpenGL renderer the preview draws with.
    explicit CAboutDlg(const QString &sRenderer, QWidget *pParent = nullptr);

    // Converts a rectangle in dialog units into pixels for the box's font.
    QRect MapDialogRect(const QRect &rDialogUnits) const;
};
