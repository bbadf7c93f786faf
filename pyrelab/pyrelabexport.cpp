// CPyrelabExport: the export dialog, set up from the preview.
#include "pyrelabexport.h"

#include <QCheckBox>
#include <QColor>

#include "cexportdlg.h"
#include "cglview.h"
#include "pyrelabfiles.h"
#include "pyrelabhost.h"
#include "pyrelabtextures.h"

CPyrelabExport::CPyrelabExport(CPyrelabHost &host, CPyrelabQuestions &questions, CPyrelabFiles &files,
                               CPyrelabTextures &textures, QObject *pParent)
    : QObject(pParent), m_Host(host), m_Questions(questions), m_Files(files), m_Textures(textures)
{
}

// Copies the preview's state into a modal export dialog, lets it ask for its file through
// m_Questions, and reports the dialog's message on the status line only when it is accepted.
void CPyrelabExport::Export()
{
    // Text still typed in a value box is entered first, so the effect handed to the dialog holds
    // it.
    m_Host.CommitTypedValue();
    // Paths come from m_Textures as std::string and become QStrings for the dialog.
    QStringList textureFiles;
    for (const std::string &path : m_Textures.EmitterTexturePaths())
        textureFiles << QString::fromStdString(path);
    CGlView &view = m_Host.GlView();
    CExportDlg dialog(view.m_Effect, m_Files.FilePath(), m_Host.DataFolder(), textureFiles, m_Host.Window());
    dialog.setObjectName(QStringLiteral("export"));
    dialog.m_fDistance = view.Distance();
    dialog.m_fRotX = view.RotX();
    dialog.m_fRotY = view.RotY();
    dialog.m_bGrid = view.m_bShowGrid;
    dialog.m_pFloor->setChecked(view.m_bShowFloor);
    // "Preview background" is the colour the preview clears to.
    const float *pBackground = view.Background();
    // The view keeps float channels from 0.0 to 1.0, while the dialog wants bytes; QColor does the
    // scaling, so 1.0 becomes 255.
    const QColor background = QColor::fromRgbF(pBackground[0], pBackground[1], pBackground[2]);
    dialog.m_PreviewBackground[0] = static_cast<std::uint8_t>(background.red());
    dialog.m_PreviewBackground[1] = static_cast<std::uint8_t>(background.green());
    dialog.m_PreviewBackground[2] = static_cast<std::uint8_t>(background.blue());
    // The dialog's Kind picks both the filter and the default suffix: Gif gives "gif", any other
    // kind "png".
    dialog.m_AskFileName = [this](const QString &sSuggested, CExportDlg::Kind kind) {
        const bool bGif = kind == CExportDlg::Gif;
        return m_Questions.AskSaveFileName(tr("Export"),
                                           {bGif ? tr("GIF pictures (*.gif)") : tr("PNG pictures (*.png)"),
                                            tr("All files (*)")},
                                           bGif ? QStringLiteral("gif") : QStringLiteral("png"), sSuggested);
    };
    if (dialog.exec() == QDialog::Accepted)
        m_Host.SetStatus(dialog.Message());
    // The preview's context is made current again by its next frame.
    m_Host.RedrawPreview();
}
