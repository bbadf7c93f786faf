// CPyrelabExport: "Export..." of the editor (Ctrl+E). Opens the export
// dialog (CExportDlg) on the effect as the preview shows it: every shown
// emitter with its picture, the preview's camera, grid, floor and
// background; the file is asked for through the window's own save question.
// What the export wrote is said on the window's status line.
#pragma once

#include <QObject>

class CPyrelabFiles;
class CPyrelabHost;
class CPyrelabQuestions;
class CPyrelabTextures;

class CPyrelabExport : public QObject {
    Q_OBJECT

public:
    CPyrelabExport(CPyrelabHost &host, CPyrelabQuestions &questions, CPyrelabFiles &files,
                   CPyrelabTextures &textures, QObject *pParent = nullptr);

public slots:
    // Runs the export dialog modally.
    void Export();

private:
    CPyrelabHost &m_Host;
    CPyrelabQuestions &m_Questions;
    CPyrelabFiles &m_Files;
    CPyrelabTextures &m_Textures;
};
