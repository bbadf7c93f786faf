// CPyrelabTextures: each emitter's picture, its upload into the preview's
// context, the thumbnail, "Change", and the copy of a picture from elsewhere
// into the texture folder beside a saved effect.
#include "pyrelabtextures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QPainter>

#include <algorithm>
#include <string>

#include "cglview.h"
#include "cpreviewwidget.h"
#include "edithistory.h"
#include "pyrelabhost.h"
#include "safename.h"
#include "texturefile.h"
#include "tools/kvsavefile.h"

namespace {

// Every kind of picture the engine's loader reads.
const QStringList PictureFilters = {QStringLiteral("Texture Files (*.bmp *.pcx *.tga *.ppm *.png)"),
                                    QStringLiteral("All Files (*)")};

// Pictures larger than this are no particle texture; they are not copied.
constexpr qint64 MaxTextureBytes = 256 * 1024 * 1024;

// Whether two paths name one file, or two files with the same bytes.
bool SamePicture(const QString &sA, const QString &sB)
{
    const QFileInfo a(sA), b(sB);
    if (!a.isFile() || !b.isFile())
        return false;
    if (a.canonicalFilePath() == b.canonicalFilePath())
        return true;
    if (a.size() != b.size() || a.size() > MaxTextureBytes)
        return false;
    QFile fa(sA), fb(sB);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// The name a picture is copied under so that the effect finds it: the
// effect's texture name cut at its first "." (as the engine cuts it) and the
// extension the loader reads the picture by, which the engine looks for in
// lower case ("Spark.Fire.PNG" is found as Spark.png; a bitmap without a
// known extension as .bmp).
QString CopyName(const QString &sTextureName, const QString &sPicture)
{
    const QString sSuffix = QLatin1Char('.') + QFileInfo(sPicture).suffix().toLower();
    QString sExtension = QStringLiteral(".bmp");
    for (const char *pszKnown : TextureFileExtensions) {
        if (sSuffix == QLatin1String(pszKnown))
            sExtension = sSuffix;
    }
    return sTextureName.section(QLatin1Char('.'), 0, 0) + sExtension;
}

} // namespace

CPyrelabTextures::CPyrelabTextures(CPyrelabHost &host, CPyrelabQuestions &questions, QObject *pParent)
    : QObject(pParent), m_Host(host), m_Questions(questions)
{
}

void CPyrelabTextures::BuildControls()
{
    const CPyrelabPanel bottom = CPyrelabPanel::Bottom;
    QWidget *pStrip = m_Host.Panel(bottom);
    m_pTextureFrame = new QLabel(pStrip);
    m_pTextureFrame->setObjectName(QString::number(CPyrelabHost::IDC_TEXTURE_FRAME));
    m_pTextureFrame->setGeometry(m_Host.PanelRect(bottom, QRect(345, 394, 44, 41)));
    m_pTextureFrame->setFrameShape(QFrame::Box);
    m_pTextureFrame->setAlignment(Qt::AlignCenter);
    m_pTextureFrame->setStyleSheet(QStringLiteral("background: black; border: 1px solid black;"));
    m_pChange = new QPushButton(QStringLiteral("Change"), pStrip);
    m_pChange->setObjectName(QString::number(CPyrelabHost::IDC_CHANGE_TEXTURE));
    m_pChange->setGeometry(m_Host.PanelRect(bottom, QRect(345, 442, 45, 14)));
    m_pChange->setToolTip(tr("Pick the particles' texture: a BMP, PCX, TGA, PPM or PNG picture"));
}

void CPyrelabTextures::Pad()
{
    const qsizetype nCount = static_cast<qsizetype>(m_Host.GlView().m_Effect.GetEmitterCount());
    while (m_Pictures.size() < nCount)
        m_Pictures << QString();
}

QString CPyrelabTextures::TexturePath() const
{
    const qsizetype nSelected = static_cast<qsizetype>(m_Host.GlView().SelectedEmitter());
    return nSelected < m_Pictures.size() ? m_Pictures[nSelected] : QString();
}

std::vector<std::string> CPyrelabTextures::EmitterTexturePaths() const
{
    std::vector<std::string> paths;
    const std::size_t nCount = m_Host.GlView().m_Effect.GetEmitterCount();
    for (std::size_t i = 0; i < nCount; ++i) {
        if (static_cast<qsizetype>(i) < m_Pictures.size())
            paths.push_back(m_Pictures[static_cast<qsizetype>(i)].toStdString());
        else
            paths.emplace_back();
    }
    return paths;
}

void CPyrelabTextures::SetTexturePath(const QString &sPath)
{
    Pad();
    m_Pictures[static_cast<qsizetype>(m_Host.GlView().SelectedEmitter())] = sPath;
}

QString CPyrelabTextures::StartTexture() const
{
    return QFile::decodeName(
        QByteArray::fromStdString(CGlView::StartTextureFile(m_Host.GlView().m_strTextureFolder)));
}

void CPyrelabTextures::UseStartTexture()
{
    // The view reads it once the preview has a context; the name is known now.
    const QString sStart = StartTexture();
    SetTexturePath(QFileInfo(sStart).isFile() ? sStart : QString());
}

void CPyrelabTextures::EmitterInserted(std::size_t nIndex)
{
    // The view counts the new emitter already; the others have their entries.
    const qsizetype nOthers = static_cast<qsizetype>(m_Host.GlView().m_Effect.GetEmitterCount()) - 1;
    while (m_Pictures.size() < nOthers)
        m_Pictures << QString();
    m_Pictures.insert(static_cast<qsizetype>(nIndex), QString());
}

void CPyrelabTextures::EmitterRemoved(std::size_t nIndex)
{
    if (static_cast<qsizetype>(nIndex) < m_Pictures.size())
        m_Pictures.removeAt(static_cast<qsizetype>(nIndex));
    Pad();
}

void CPyrelabTextures::EmitterMoved(std::size_t nFrom, std::size_t nTo)
{
    Pad();
    m_Pictures.move(static_cast<qsizetype>(nFrom), static_cast<qsizetype>(nTo));
}

void CPyrelabTextures::SetEmitterTexturePaths(const QStringList &paths)
{
    m_Pictures = paths;
    Pad();
}

QString CPyrelabTextures::SceneReady()
{
    // The scene has read its start texture; an effect loaded before the
    // preview first showed brings its own picture.
    CGlView &view = m_Host.GlView();
    CPreviewWidget *pPreview = m_Host.Preview();
    const QString sPath = TexturePath();
    if (!sPath.isEmpty() && QFileInfo(sPath) != QFileInfo(StartTexture())) {
        pPreview->makeCurrent();
        view.LoadTexture(QFile::encodeName(sPath).toStdString());
        pPreview->doneCurrent();
    } else if (!sPath.isEmpty() && view.m_nTexture == 0) {
        return tr("The start texture could not be read (%1); sprites are drawn as plain "
                  "squares until a texture is chosen with \"Change\".")
            .arg(QString::fromStdString(view.LastError()));
    }
    return QString();
}

void CPyrelabTextures::RestoreTexture(const QString &sPath)
{
    if (sPath == TexturePath())
        return;
    QString sError;
    if (UploadTexture(sPath, &sError))
        SetTexturePath(sPath);
    ShowTextureThumbnail();
}

bool CPyrelabTextures::UploadTexture(const QString &sPath, QString *pError)
{
    // Textures belong to the preview's context; without one there is
    // nothing to upload to, but the file must still be a readable image.
    CGlView &view = m_Host.GlView();
    CPreviewWidget *pPreview = m_Host.Preview();
    const bool bContext = pPreview && pPreview->IsSceneReady();
    if (bContext)
        pPreview->makeCurrent();
    const bool bLoaded = view.LoadTexture(QFile::encodeName(sPath).toStdString());
    if (bContext)
        pPreview->doneCurrent();
    if (!bLoaded && pError)
        *pError = QString::fromStdString(view.LastError());
    return bLoaded;
}

void CPyrelabTextures::ShowTextureThumbnail()
{
    const QString sPath = TexturePath();
    QImage image;
    if (!sPath.isEmpty())
        image = QImageReader(sPath).read();
    if (image.isNull()) {
        m_pTextureFrame->clear();
        m_pTextureFrame->setToolTip(tr("No texture: sprites are drawn as plain squares"));
        m_ThumbnailBase = QPixmap();
        return;
    }
    const QSize inner = m_pTextureFrame->contentsRect().size();
    m_pTextureFrame->setPixmap(QPixmap::fromImage(
        image.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_ThumbnailBase = m_pTextureFrame->pixmap();
    ShowFlipbookGrid(true);
    m_pTextureFrame->setToolTip(SafeName(QDir::toNativeSeparators(sPath)));
}

void CPyrelabTextures::ChangeTexture(const QString &sFallbackFolder)
{
    const QString sCurrent = TexturePath();
    const QString sTextureFolder = m_Host.TextureFolder();
    const QString sFolder = !sCurrent.isEmpty() ? QFileInfo(sCurrent).absolutePath()
                            : !sTextureFolder.isEmpty() ? sTextureFolder
                                                        : sFallbackFolder;
    const QString sPath = m_Questions.AskOpenFileName(tr("Change texture"), PictureFilters, sFolder);
    if (sPath.isEmpty())
        return;
    const QString sName = QFileInfo(sPath).fileName();
    const EditState before = m_Host.CurrentState();
    QString sError;
    if (!UploadTexture(sPath, &sError)) {
        // The old texture stays, and so does its name: naming a texture the
        // preview does not show would save a file that lies about it.
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                    tr("The texture \"%1\" could not be read:\n%2")
                        .arg(SafeName(QDir::toNativeSeparators(sPath)), sError),
                    QMessageBox::Warning);
        return;
    }
    // The thumbnail shows the choice; no message box needs to.
    SetTexturePath(sPath);
    m_Host.GlView().System().SetTextureName(sName.toStdString());
    ShowTextureThumbnail();
    m_Host.Commit(before);
}

QString CPyrelabTextures::FindTextureFor(const QString &sName, const QString &sPartFile) const
{
    // Effects name their texture as the engine does: beside the effect in
    // its texture folder, else in the editor's own.
    const std::string file = FindTextureFile(
        sName.toStdString(), {EffectTextureFolder(QFile::encodeName(sPartFile).toStdString()),
                              QFile::encodeName(m_Host.TextureFolder()).toStdString()});
    if (file.empty())
        return QString();
    return QDir::cleanPath(QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath());
}

void CPyrelabTextures::OfferTextureCopy(const QString &sPartFile)
{
    // A .part file names its texture only: opened again (here, by the
    // engine, by the renderer) it shows the picture only where that name
    // leads to it, first of all in the Textures folder beside the effect's.
    const QString sPicture = TexturePath();
    if (sPicture.isEmpty() || !QFileInfo(sPicture).isFile())
        return;
    const QString sName = QString::fromStdString(m_Host.GlView().System().GetTextureName());
    if (SamePicture(FindTextureFor(sName, sPartFile), sPicture))
        return;
    const QString sFolder = QDir::cleanPath(QFileInfo(sPartFile).absolutePath() + QStringLiteral("/../Textures"));
    const QString sDeclined = sPicture + QLatin1Char('|') + sFolder;
    if (m_DeclinedCopies.contains(sDeclined))
        return;
    const QString sShownPicture = SafeName(QDir::toNativeSeparators(sPicture));
    const QString sShownFolder = SafeName(QDir::toNativeSeparators(sFolder));
    const QString sUntextured =
        tr("The effect names its texture \"%1\", which is not in %2: opened anywhere but here, it "
           "will show untextured sprites until the picture is put there.")
            .arg(SafeName(sName), sShownFolder);
    if (m_Questions.AskCopyTexture(sPicture, sFolder) == CPyrelabQuestions::CopyChoice::DontCopy) {
        m_DeclinedCopies.insert(sDeclined);
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName), sUntextured, QMessageBox::Warning);
        return;
    }

    const QString sTarget = QDir(sFolder).filePath(CopyName(sName, sPicture));
    // A name in the folder that is a link leading out of it (an effect pack
    // can ship one) is left alone: the copy would otherwise replace the link
    // that someone put there on purpose, or, written through, a file
    // anywhere.
    const QFileInfo target(sTarget);
    if (target.isSymLink()) {
        const QString sReal = target.canonicalFilePath();
        const QString sRealFolder = QFileInfo(sFolder).canonicalFilePath();
        if (sReal.isEmpty() || sRealFolder.isEmpty() ||
            !sReal.startsWith(sRealFolder + QLatin1Char('/'))) {
            m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                        tr("The texture folder %1 holds \"%2\" as a link to %3, outside the "
                           "folder: %4 was not copied.\n%5")
                            .arg(sShownFolder, SafeName(target.fileName()),
                                 SafeName(QDir::toNativeSeparators(target.symLinkTarget())),
                                 sShownPicture, sUntextured),
                        QMessageBox::Warning);
            return;
        }
    }
    // Another picture of the same name, of a kind looked for before this
    // one's, would be shown instead of the copy.
    const QString sShadow = QFile::decodeName(QByteArray::fromStdString(
        FindTextureFile(sName.toStdString(), {QFile::encodeName(sFolder).toStdString()})));
    if (!sShadow.isEmpty() && QFileInfo(sShadow) != QFileInfo(sTarget)) {
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                    tr("The texture folder %1 already holds \"%2\", which the effect will show: "
                       "%3 was not copied.")
                        .arg(sShownFolder, SafeName(QFileInfo(sShadow).fileName()), sShownPicture),
                    QMessageBox::Warning);
        return;
    }
    if (QFileInfo::exists(sTarget) && !SamePicture(sTarget, sPicture) &&
        !m_Questions.AskReplaceTexture(sTarget)) {
        m_DeclinedCopies.insert(sDeclined);
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName), sUntextured, QMessageBox::Warning);
        return;
    }

    QString sError;
    if (!SamePicture(sTarget, sPicture)) {
        QFile source(sPicture);
        QByteArray bytes;
        if (!source.open(QIODevice::ReadOnly) || source.size() > MaxTextureBytes) {
            sError = source.size() > MaxTextureBytes ? tr("the picture is too large")
                                                     : source.errorString();
        } else {
            bytes = source.readAll();
            std::string error;
            if (!QDir().mkpath(sFolder))
                sError = tr("the folder cannot be made");
            else if (!Korvane::SaveFileReplacing(QFile::encodeName(sTarget).toStdString(),
                                                 std::string_view(bytes.constData(), bytes.size()), &error))
                sError = QString::fromStdString(error);
        }
    }
    if (!sError.isEmpty()) {
        m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                    tr("The texture %1 could not be copied to %2:\n%3\n%4")
                        .arg(sShownPicture, sShownFolder, sError, sUntextured),
                    QMessageBox::Warning);
        return;
    }
    SetTexturePath(QDir::cleanPath(QFileInfo(sTarget).absoluteFilePath()));
    ShowTextureThumbnail();
    m_Questions.ShowMessage(QLatin1String(CPyrelabQuestions::ProgramName),
                tr("The texture was copied to %1, in the texture folder beside the effect, where "
                   "the effect finds it.")
                    .arg(SafeName(QDir::toNativeSeparators(TexturePath()))),
                QMessageBox::Information);
}

void CPyrelabTextures::ShowFlipbookGrid(bool bPictureChanged)
{
    const KvParticleLook &look = m_Host.GlView().System().GetLook();
    const int grid[3] = {look.HasFlipbook() ? look.Columns() : 0, look.HasFlipbook() ? look.Rows() : 0,
                         look.HasFlipbook() ? look.Frames() : 0};
    if (!bPictureChanged && std::equal(grid, grid + 3, m_nThumbnailGrid))
        return;
    std::copy(grid, grid + 3, m_nThumbnailGrid);
    if (m_ThumbnailBase.isNull())
        return;
    if (grid[0] == 0) {
        m_pTextureFrame->setPixmap(m_ThumbnailBase);
        return;
    }
    // The cells as the sprites cut them, each frame numbered in reading
    // order; cells past the last frame are dimmed.
    QPixmap shown = m_ThumbnailBase;
    QPainter painter(&shown);
    const double w = static_cast<double>(shown.width()) / shown.devicePixelRatio();
    const double h = static_cast<double>(shown.height()) / shown.devicePixelRatio();
    const double cw = w / grid[0];
    const double ch = h / grid[1];
    QFont font = painter.font();
    font.setPixelSize(std::max(6, static_cast<int>(std::min(cw, ch) / 2.5)));
    painter.setFont(font);
    for (int cell = 0; cell < grid[0] * grid[1]; ++cell) {
        const QRectF r((cell % grid[0]) * cw, (cell / grid[0]) * ch, cw, ch);
        if (cell >= grid[2]) {
            painter.fillRect(r, QColor(0, 0, 0, 160));
            continue;
        }
        if (std::min(cw, ch) >= 10.0) {
            painter.setPen(Qt::black);
            painter.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, QString::number(cell));
            painter.setPen(Qt::yellow);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, QString::number(cell));
        }
    }
    painter.setPen(QPen(QColor(255, 255, 0, 200), 0));
    for (int c = 1; c < grid[0]; ++c)
        painter.drawLine(QPointF(c * cw, 0), QPointF(c * cw, h));
    for (int r = 1; r < grid[1]; ++r)
        painter.drawLine(QPointF(0, r * ch), QPointF(w, r * ch));
    painter.end();
    m_pTextureFrame->setPixmap(shown);
}
