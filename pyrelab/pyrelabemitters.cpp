// CPyrelabEmitters: the emitter list and its commands, each one undo step.
// The view holds the emitters; each emitter's picture stays beside it in
// CPyrelabTextures, which is told of every emitter added, removed or moved.
#include "pyrelabemitters.h"

#include <QFileInfo>

#include <algorithm>
#include <string>

#include "cemitterlist.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "edithistory.h"
#include "object/kvceffect.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"
#include "pyrelabhost.h"
#include "pyrelabtextures.h"

// Keeps references to the host and the texture store, not copies, so both must outlive this
// object; the list itself is only made later, in BuildControls.
CPyrelabEmitters::CPyrelabEmitters(CPyrelabHost &host, CPyrelabTextures &textures, QObject *pParent)
    : QObject(pParent), m_Host(host), m_Textures(textures)
{
}

void CPyrelabEmitters::BuildControls()
{
    // The list is a child of the host's window, so Qt deletes it with the window; until this line
    // has run, Layout and FillEmitterList return at once.
    m_pEmitterList = new CEmitterList(m_Host.Window());
    connect(m_pEmitterList, &CEmitterList::CurrentChanged, this, &CPyrelabEmitters::OnEmitterChosen);
    connect(m_pEmitterList, &CEmitterList::AddRequested, this, &CPyrelabEmitters::OnAddEmitter);
    connect(m_pEmitterList, &CEmitterList::DuplicateRequested, this, &CPyrelabEmitters::OnDuplicateEmitter);
    connect(m_pEmitterList, &CEmitterList::DeleteRequested, this, &CPyrelabEmitters::OnDeleteEmitter);
    connect(m_pEmitterList, &CEmitterList::RenameRequested, this, &CPyrelabEmitters::OnRenameEmitter);
    connect(m_pEmitterList, &CEmitterList::MoveRequested, this, &CPyrelabEmitters::OnMoveEmitter);
    connect(m_pEmitterList, &CEmitterList::ShownChanged, this, &CPyrelabEmitters::OnEmitterShown);
    connect(m_pEmitterList, &CEmitterList::SoloRequested, this, &CPyrelabEmitters::OnSoloEmitter);
    // The list is filled before it is shown, so it never appears empty while the effect has
    // emitters.
    FillEmitterList();
    m_pEmitterList->show();
}

int CPyrelabEmitters::Layout(int nRight, int nTop, int nBottom)
{
    if (m_pEmitterList == nullptr)
        return nRight;
    // Width and gap are in dialog units, mapped to pixels by the host; nTaken adds the gap so what
    // lies to the left keeps clear of the list. With a 200-pixel list, an 8-pixel gap and nRight
    // 800, the list spans x 600 to 799 and 592 is returned.
    const int nWidth = m_Host.MapDialogRect(QRect(0, 0, EmitterListWidth, 1)).width();
    const int nTaken = m_Host.MapDialogRect(QRect(0, 0, EmitterListWidth + EmitterListGap, 1)).width();
    // A QRect built from two points includes both corners, hence nRight - 1 as the right edge,
    // giving exactly nWidth pixels.
    m_pEmitterList->setGeometry(QRect(QPoint(nRight - nWidth, nTop), QPoint(nRight - 1, nBottom)));
    return nRight - nTaken;
}

void CPyrelabEmitters::FillEmitterList()
{
    if (m_pEmitterList == nullptr)
        return;
    const KvCEffect &effect = m_Host.GlView().m_Effect;
    // Labels and shown flags are rebuilt from the effect every time, so the list keeps no state of
    // its own; the row it marks is the view's selection.
    QStringList labels;
    std::vector<bool> shown;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        labels << QString::fromStdString(effect.GetEmitterLabel(i));
        shown.push_back(effect.GetEmitter(i).Visible);
    }
    m_pEmitterList->SetEmitters(labels, shown, static_cast<int>(m_Host.GlView().SelectedEmitter()));
}

void CPyrelabEmitters::SelectEmitterAt(std::size_t nIndex)
{
    CGlView &view = m_Host.GlView();
    // An index past the last emitter is ignored and the selection stays where it was.
    if (nIndex >= view.m_Effect.GetEmitterCount())
        return;
    view.SelectEmitter(nIndex);
    // The value controls and the thumbnail then show the newly selected emitter. The texture calls
    // in this file act on whichever emitter is selected, which is why the loops below select each
    // emitter in turn and restore the selection at the end.
    m_Host.ShowSystemValues();
    m_Textures.ShowTextureThumbnail();
}

void CPyrelabEmitters::PutEmitters(std::vector<KvEffectEmitter> emitters, std::size_t nSelected)
{
    CGlView &view = m_Host.GlView();
    KvCEffect &effect = view.m_Effect;
    // With the same count, the values are written into the existing emitters in place, so their
    // uploaded pictures stay. Capture then Apply copies the parameters, not the particles.
    if (emitters.size() == effect.GetEmitterCount()) {
        for (std::size_t i = 0; i < emitters.size(); ++i) {
            KvEffectEmitter &target = effect.GetEmitter(i);
            target.Name = KvCEffect::CleanEmitterName(emitters[i].Name);
            target.Visible = emitters[i].Visible;
            ApplyParticuleSystem(CaptureParticuleSystem(emitters[i].System), target.System);
            target.System.SetTextureName(emitters[i].System.GetTextureName());
        }
        // The selection is clamped to the last emitter: with three emitters and nSelected 5,
        // emitter 2 is selected.
        SelectEmitterAt(std::min(nSelected, emitters.size() - 1));
        return;
    }
    // Another number of emitters: every picture is uploaded again.
    const std::size_t nCount = emitters.size();
    view.SetEmitters(std::move(emitters), std::min(nSelected, nCount - 1));
    // The view now holds new emitters, so the recorded picture paths are dropped.
    m_Textures.SetEmitterTexturePaths(QStringList());
}

void CPyrelabEmitters::UploadEmitterTextures(const QStringList &paths, QString *pError, QString *pFailed)
{
    const std::size_t nSelected = m_Host.GlView().SelectedEmitter();
    const std::vector<std::string> current = m_Textures.EmitterTexturePaths();
    // Only indices present in both the recorded paths and the given ones are visited; extra
    // entries on either side are left alone.
    for (std::size_t i = 0; i < current.size() && static_cast<qsizetype>(i) < paths.size(); ++i) {
        const QString &sPath = paths[static_cast<qsizetype>(i)];
        // An empty path, or one naming the same file as the recorded picture, is skipped, so
        // unchanged pictures are not uploaded again.
        if (sPath.isEmpty() || QFileInfo(sPath) == QFileInfo(QString::fromStdString(current[i])))
            continue;
        SelectEmitterAt(i);
        QString sError;
        if (m_Textures.UploadTexture(sPath, &sError)) {
            m_Textures.SetTexturePath(sPath);
        } else {
            // On failure the emitter keeps its old path; with several failures, only the last
            // one's error and path are reported.
            if (pError)
                *pError = sError;
            if (pFailed)
                *pFailed = sPath;
        }
    }
    SelectEmitterAt(nSelected);
}

void CPyrelabEmitters::UploadOtherEmitterTextures()
{
    CGlView &view = m_Host.GlView();
    const std::size_t nSelected = view.SelectedEmitter();
    const std::vector<std::string> paths = m_Textures.EmitterTexturePaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The selected emitter is skipped and the recorded paths are not changed; each other
        // emitter's picture is loaded again with the preview's context made current around each
        // load.
        if (i == nSelected || paths[i].empty())
            continue;
        SelectEmitterAt(i);
        m_Host.Preview()->makeCurrent();
        view.LoadTexture(paths[i]);
        m_Host.Preview()->doneCurrent();
    }
    SelectEmitterAt(nSelected);
}

bool CPyrelabEmitters::RestoreEmitters(const EditState &state)
{
    const KvCEffect &effect = m_Host.GlView().m_Effect;
    // An effect that is already one unnamed, shown emitter matches a state with no emitter list,
    // so nothing is put and false says nothing changed.
    const bool bPlainNow = effect.GetEmitterCount() == 1 && effect.GetEmitter(0).Name.empty() &&
                           effect.GetEmitter(0).Visible;
    if (state.Emitters.empty() && bPlainNow)
        return false;
    // The state's emitters are rebuilt as fresh emitters carrying their values, texture names and
    // the picture paths they had.
    const std::vector<EditEmitter> all = state.AllEmitters();
    std::vector<KvEffectEmitter> emitters(all.size());
    QStringList paths;
    for (std::size_t i = 0; i < all.size(); ++i) {
        emitters[i].Name = all[i].Name;
        emitters[i].Visible = all[i].Visible;
        ApplyParticuleSystem(all[i].Effect, emitters[i].System);
        emitters[i].System.SetTextureName(all[i].Effect.Texture);
        paths << QString::fromStdString(all[i].TexturePath);
    }
    PutEmitters(std::move(emitters), state.Selected);
    UploadEmitterTextures(paths, nullptr, nullptr);
    // A picture that cannot be read now is still the state's.
    m_Textures.SetEmitterTexturePaths(paths);
    // Selecting again once the paths are set lets the thumbnail show the restored selection's
    // picture; FillEmitterList then brings the list in line.
    SelectEmitterAt(std::min(state.Selected, all.size() - 1));
    FillEmitterList();
    return true;
}

void CPyrelabEmitters::OfferTextureCopies(const QString &sPartFile)
{
    const std::size_t nSelected = m_Host.GlView().SelectedEmitter();
    // The selected emitter is offered first, as it stands; a single emitter needs nothing more.
    m_Textures.OfferTextureCopy(sPartFile);
    const std::size_t nCount = m_Host.GlView().m_Effect.GetEmitterCount();
    if (nCount == 1)
        return;
    for (std::size_t i = 0; i < nCount; ++i) {
        if (i == nSelected)
            continue;
        SelectEmitterAt(i);
        m_Textures.OfferTextureCopy(sPartFile);
    }
    SelectEmitterAt(nSelected);
}

void CPyrelabEmitters::OnEmitterChosen(int nIndex)
{
    if (nIndex < 0)
        return;
    // A value still being typed is committed first, so it lands on the emitter it was typed for
    // and not on the one chosen next; a negative index (no row) was already ignored.
    m_Host.CommitTypedValue();
    SelectEmitterAt(static_cast<std::size_t>(nIndex));
}

void CPyrelabEmitters::OnAddEmitter()
{
    m_Host.CommitTypedValue();
    const EditState before = m_Host.CurrentState();
    CGlView &view = m_Host.GlView();
    KvCEffect &effect = view.m_Effect;
    // A name no other emitter has: "Emitter N", N its place or the next free.
    std::size_t n = effect.GetEmitterCount() + 1;
    // FindEmitter returning the count means no emitter has that name. With two emitters named
    // "Emitter 1" and "Emitter 3", n starts at 3, which is taken, so the new one is "Emitter 4".
    while (effect.FindEmitter("Emitter " + std::to_string(n)) < effect.GetEmitterCount())
        ++n;
    KvEffectEmitter emitter;
    emitter.Name = "Emitter " + std::to_string(n);
    ApplyEditorStartValues(emitter.System);
    emitter.System.SetTextureName(CGlView::StartTextureName);
    // The new emitter goes right after the selected one, and the texture store is told of its
    // place before it is selected, so the store's pictures stay aligned with the emitters.
    const std::size_t nAt = view.InsertEmitter(view.SelectedEmitter() + 1, std::move(emitter));
    m_Textures.EmitterInserted(nAt);
    SelectEmitterAt(nAt);
    // The start texture, as the editor starts with it.
    const QString sStart = m_Textures.StartTexture();
    // No path is recorded when the start texture's file is missing or fails to upload.
    if (QFileInfo(sStart).isFile() && m_Textures.UploadTexture(sStart, nullptr))
        m_Textures.SetTexturePath(sStart);
    m_Textures.ShowTextureThumbnail();
    FillEmitterList();
    m_Host.Commit(before);
}

void CPyrelabEmitters::OnDuplicateEmitter(int nIndex)
{
    m_Host.CommitTypedValue();
    CGlView &view = m_Host.GlView();
    KvCEffect &effect = view.m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = m_Host.CurrentState();
    // Selecting the source first makes TexturePath return the source's picture, which the copy
    // then uploads as its own.
    SelectEmitterAt(static_cast<std::size_t>(nIndex));
    const QString sPicture = m_Textures.TexturePath();
    // The copy's values, not its particles: it starts afresh.
    KvEffectEmitter copy;
    const KvEffectEmitter &source = effect.GetEmitter(static_cast<std::size_t>(nIndex));
    // An unnamed source lends its label, so the copy is never named just " copy".
    copy.Name = (source.Name.empty() ? effect.GetEmitterLabel(static_cast<std::size_t>(nIndex)) : source.Name) +
                " copy";
    copy.Visible = source.Visible;
    ApplyParticuleSystem(CaptureParticuleSystem(source.System), copy.System);
    copy.System.SetTextureName(source.System.GetTextureName());
    const std::size_t nAt = view.InsertEmitter(static_cast<std::size_t>(nIndex) + 1, std::move(copy));
    m_Textures.EmitterInserted(nAt);
    SelectEmitterAt(nAt);
    if (!sPicture.isEmpty() && m_Textures.UploadTexture(sPicture, nullptr))
        m_Textures.SetTexturePath(sPicture);
    m_Textures.ShowTextureThumbnail();
    FillEmitterList();
    m_Host.Commit(before);
}

void CPyrelabEmitters::OnDeleteEmitter(int nIndex)
{
    m_Host.CommitTypedValue();
    CGlView &view = m_Host.GlView();
    // The last emitter is never deleted; an index past the end is left to RemoveEmitter, whose
    // false return ends the command with no undo step.
    if (nIndex < 0 || view.m_Effect.GetEmitterCount() <= 1)
        return;
    const EditState before = m_Host.CurrentState();
    const std::size_t nRemoved = static_cast<std::size_t>(nIndex);
    // The view picks the emitter that takes the selected place (the next
    // one, or the one before); the pictures follow their emitters.
    if (!view.RemoveEmitter(nRemoved))
        return;
    // The store is told of the removed index before the new selection is shown, so the thumbnail
    // comes from the emitter now in that place.
    m_Textures.EmitterRemoved(nRemoved);
    SelectEmitterAt(view.SelectedEmitter());
    FillEmitterList();
    m_Host.Commit(before);
}

void CPyrelabEmitters::OnRenameEmitter(int nIndex, const QString &sName)
{
    KvCEffect &effect = m_Host.GlView().m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = m_Host.CurrentState();
    effect.SetEmitterName(static_cast<std::size_t>(nIndex), sName.toStdString());
    FillEmitterList();
    m_Host.Commit(before);
}

void CPyrelabEmitters::OnMoveEmitter(int nFrom, int nTo)
{
    m_Host.CommitTypedValue();
    CGlView &view = m_Host.GlView();
    const std::size_t nCount = view.m_Effect.GetEmitterCount();
    if (nFrom < 0 || nTo < 0 || static_cast<std::size_t>(nFrom) >= nCount ||
        static_cast<std::size_t>(nTo) >= nCount || nFrom == nTo)
        return;
    const EditState before = m_Host.CurrentState();
    // Pictures are moved with the same two indices as the emitters, so both stay in step; the
    // selection is not shown again here.
    m_Textures.EmitterMoved(static_cast<std::size_t>(nFrom), static_cast<std::size_t>(nTo));
    view.MoveEmitter(static_cast<std::size_t>(nFrom), static_cast<std::size_t>(nTo));
    FillEmitterList();
    m_Host.Commit(before);
}

void CPyrelabEmitters::OnEmitterShown(int nIndex, bool bShown)
{
    KvCEffect &effect = m_Host.GlView().m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = m_Host.CurrentState();
    // Only the flag changes; the list is refilled to show it, and the change becomes one undo
    // step.
    effect.GetEmitter(static_cast<std::size_t>(nIndex)).Visible = bShown;
    FillEmitterList();
    m_Host.Commit(before);
}

void CPyrelabEmitters::OnSoloEmitter(int nIndex)
{
    KvCEffect &effect = m_Host.GlView().m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = m_Host.CurrentState();
    // Already alone: every emitter is shown again.
    bool bAlone = effect.GetEmitter(static_cast<std::size_t>(nIndex)).Visible;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        if (i != static_cast<std::size_t>(nIndex) && effect.GetEmitter(i).Visible)
            bAlone = false;
    }
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i)
        effect.GetEmitter(i).Visible = bAlone || i == static_cast<std::size_t>(nIndex);
    FillEmitterList();
    // As in each command here, one Commit against the state taken before any change makes the
    // whole toggle a single undo step.
    m_Host.Commit(before);
}
