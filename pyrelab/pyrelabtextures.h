// CPyrelabTextures: the particle textures of the editor. Each emitter's
// picture file (an effect names its texture only; this is where the preview
// read it from), uploading a picture into the preview's context for the
// selected emitter, the thumbnail in the strip (control 1050, with the
// flipbook's grid over it) and "Change" (control 1043), finding the picture
// an effect's texture name leads to, and the offer to copy a picture beside
// a saved effect where the effect finds it.
//
// It keeps one picture per emitter, in the effect's order: whoever adds,
// removes or moves emitters (CPyrelabEmitters) tells it so.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

class CPyrelabHost;
class CPyrelabQuestions;
class QLabel;
class QPushButton;

class CPyrelabTextures : public QObject {
    Q_OBJECT

public:
    CPyrelabTextures(CPyrelabHost &host, CPyrelabQuestions &questions, QObject *pParent = nullptr);

    // Makes the thumbnail and the "Change" button in the strip's texture group.
    void BuildControls();
    QPushButton *ChangeButton() const { return m_pChange; }

    // The picture file the selected emitter's texture was last read from
    // (empty: none), and each emitter's, in order.
    QString TexturePath() const;
    std::vector<std::string> EmitterTexturePaths() const;
    // The selected emitter's picture is now this one.
    void SetTexturePath(const QString &sPath);
    // The start texture's picture (in the texture folder; it may not exist).
    QString StartTexture() const;
    // At start: the start texture's picture, where there is one.
    void UseStartTexture();

    // The emitters changed: one added at nIndex (no picture yet), one
    // removed, one moved; or every emitter's picture anew (one entry each).
    void EmitterInserted(std::size_t nIndex);
    void EmitterRemoved(std::size_t nIndex);
    void EmitterMoved(std::size_t nFrom, std::size_t nTo);
    void SetEmitterTexturePaths(const QStringList &paths);

    // Reads a picture into the selected emitter's texture; false, with the
    // reason in *pError, when it cannot be read (the texture stays).
    bool UploadTexture(const QString &sPath, QString *pError);
    // The picture a texture name leads to for an effect saved at sPartFile
    // (beside the effect in its texture folder, else in the editor's own),
    // empty when none.
    QString FindTextureFor(const QString &sName, const QString &sPartFile) const;
    // The selected emitter is given the picture of an undo step: read again
    // where it differs.
    void RestoreTexture(const QString &sPath);
    // The preview has its context: the selected emitter's picture goes into
    // it. Answers what the status line should say when the start texture
    // could not be read (empty: nothing).
    QString SceneReady();

    // The thumbnail shows the selected emitter's picture, and over it the
    // flipbook's grid and frame numbers (drawn again only when the grid
    // changed, unless the picture did).
    void ShowTextureThumbnail();
    void ShowFlipbookGrid(bool bPictureChanged = false);

    // "Change": asks for a picture (starting in its folder, else the texture
    // folder, else sFallbackFolder) and makes it the selected emitter's
    // texture; one undo step.
    void ChangeTexture(const QString &sFallbackFolder);
    // After a save to sPartFile: offers to copy the selected emitter's
    // picture where the effect finds it, unless it is there already or the
    // user declined that copy before.
    void OfferTextureCopy(const QString &sPartFile);

private:
    // One entry per emitter.
    void Pad();

    CPyrelabHost &m_Host;
    CPyrelabQuestions &m_Questions;
    QLabel *m_pTextureFrame = nullptr;
    QPushButton *m_pChange = nullptr;
    QStringList m_Pictures;  // each emitter's picture file, in emitter order
    QPixmap m_ThumbnailBase;  // the picture as the thumbnail shows it, without the grid
    int m_nThumbnailGrid[3] = {0, 0, 0};  // columns, rows, frames last drawn
    // Texture copies the user declined, as "picture|folder", not offered again.
    QSet<QString> m_DeclinedCopies;
};
