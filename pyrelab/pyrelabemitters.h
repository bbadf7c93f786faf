// CPyrelabEmitters: the effect's emitters in the editor. The list beside
// the rows (CEmitterList) and its commands (add, duplicate, delete, rename,
// move, show, hide, solo), each one undo step; selecting an emitter is none.
// The rows, the texture and the blend edit the selected emitter; the preview
// draws every shown one and outlines the selected one. It gives the view its
// emitters and keeps each emitter's picture in step (CPyrelabTextures).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

class CEmitterList;
class CPyrelabHost;
class CPyrelabTextures;
struct EditState;
struct KvEffectEmitter;

class CPyrelabEmitters : public QObject {
    Q_OBJECT

public:
    // Dialog units: the width of the list, which stands between the preview
    // and the column of rows and takes its width from the preview, and the
    // gap it leaves the preview.
    static constexpr int EmitterListWidth = 62;
    static constexpr int EmitterListGap = 4;

    CPyrelabEmitters(CPyrelabHost &host, CPyrelabTextures &textures, QObject *pParent = nullptr);

    // Makes the list and shows the effect's emitters in it.
    void BuildControls();
    CEmitterList *EmitterList() const { return m_pEmitterList; }
    // Places the list left of the column (its right edge at nRight) from
    // nTop to nBottom; answers the left edge it leaves the preview.
    int Layout(int nRight, int nTop, int nBottom);
    // The list shows the effect's emitters again.
    void FillEmitterList();

    // Makes an emitter the one the rows, texture and outline show.
    void SelectEmitterAt(std::size_t nIndex);
    // Gives the view these emitters: in place when there are as many as now
    // (live particles fly on), else anew (their pictures to be uploaded).
    void PutEmitters(std::vector<KvEffectEmitter> emitters, std::size_t nSelected);
    // Uploads each emitter's picture where the preview shows another; the
    // last failure in *pError and its file in *pFailed.
    void UploadEmitterTextures(const QStringList &paths, QString *pError, QString *pFailed);
    // Once the preview has its context: the pictures of the emitters other
    // than the selected one, read before there was one to upload them to.
    void UploadOtherEmitterTextures();
    // Brings back a state of several emitters (or of one named or hidden);
    // false, doing nothing, when both it and the effect are one plain emitter.
    bool RestoreEmitters(const EditState &state);
    // Offers to copy the picture of every emitter beside an effect saved at
    // sPartFile, the selected one first.
    void OfferTextureCopies(const QString &sPartFile);

private:
    void OnEmitterChosen(int nIndex);
    void OnAddEmitter();
    void OnDuplicateEmitter(int nIndex);
    void OnDeleteEmitter(int nIndex);
    void OnRenameEmitter(int nIndex, const QString &sName);
    void OnMoveEmitter(int nFrom, int nTo);
    void OnEmitterShown(int nIndex, bool bShown);
    void OnSoloEmitter(int nIndex);

    CPyrelabHost &m_Host;
    CPyrelabTextures &m_Textures;
    CEmitterList *m_pEmitterList = nullptr;
};
