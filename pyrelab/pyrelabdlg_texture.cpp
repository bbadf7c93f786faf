// CPyrelabDlg's particle texture: the picture file behind the texture's name,
// uploaded into the preview's context, and its thumbnail.
#include "pyrelabdlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

#include <string>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "safename.h"
#include "texturefile.h"

namespace {

const QStringList BitmapFilters = {QStringLiteral("Texture Files (*.bmp)"),
                                   QStringLiteral("All Files (*)")};

} // namespace

void CPyrelabDlg::OnSceneReady()
{
    // The scene has read its start texture; an effect loaded before the
    // preview first showed brings its own picture.
    if (QFileInfo(m_sTexturePath) != QFileInfo(QString::fromStdString(CGlView::StartTextureFile())))
        m_pGlView->LoadTexture(m_sTexturePath.toStdString());
}

bool CPyrelabDlg::UploadTexture(const QString &sPath, QString *pError)
{
    // Textures belong to the preview's context; without one there is
    // nothing to upload to, but the file must still be a readable image.
    const bool bContext = m_pPreview && m_pPreview->IsSceneReady();
    if (bContext)
        m_pPreview->makeCurrent();
    const bool bLoaded = m_pGlView->LoadTexture(sPath.toStdString());
    if (bContext)
        m_pPreview->doneCurrent();
    if (!bLoaded && pError)
        *pError = QString::fromStdString(m_pGlView->LastError());
    return bLoaded;
}

void CPyrelabDlg::ShowTextureThumbnail()
{
    QImageReader reader(m_sTexturePath);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pTextureFrame->clear();
        m_pTextureFrame->setToolTip(QString());
        return;
    }
    const QSize inner = m_pTextureFrame->contentsRect().size();
    m_pTextureFrame->setPixmap(QPixmap::fromImage(
        image.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_pTextureFrame->setToolTip(QDir::toNativeSeparators(m_sTexturePath));
}

void CPyrelabDlg::OnChangeTexture()
{
    const QString sPath = AskOpenFileName(tr("Change texture"), BitmapFilters,
                                          QFileInfo(m_sTexturePath).absolutePath());
    if (sPath.isEmpty())
        return;
    const QString sName = QFileInfo(sPath).fileName();
    const EditState before = CurrentState();
    QString sError;
    if (!UploadTexture(sPath, &sError)) {
        // The old texture stays, and so does its name: naming a texture the
        // preview does not show would save a file that lies about it.
        ShowMessage(QLatin1String(ProgramName),
                    tr("The texture \"%1\" could not be read:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sPath)), sError),
                    QMessageBox::Warning);
        return;
    }
    m_sTexturePath = sPath;
    System().SetTextureName(sName.toStdString());
    ShowTextureThumbnail();
    Commit(before);
    ShowMessage(QLatin1String(ProgramName), SafeName(sName), QMessageBox::Information);
}

QString CPyrelabDlg::FindTextureFor(const QString &sName, const QString &sPartFile) const
{
    // Effects name their texture as the engine does: beside the effect in
    // its texture folder, else in the editor's own.
    const std::string file = FindTextureFile(
        sName.toStdString(), {EffectTextureFolder(QFile::encodeName(sPartFile).toStdString()),
                              CGlView::DefaultTextureFolder});
    if (file.empty())
        return QString();
    return QDir::cleanPath(QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath());
}
