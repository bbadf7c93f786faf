// CPyrelabDlg's emitter list: the effect's emitters beside the rows, and its
// commands (add, duplicate, delete, rename, move, show, hide, solo), each one
// undo step. The rows, the texture and the blend edit the selected emitter;
// the preview draws every shown one and outlines the selected one.
#include "pyrelabdlg.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>
#include <string>

#include "cemitterlist.h"
#include "cglview.h"
#include "cpreviewwidget.h"
#include "object/kvceffect.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"

namespace {

// One entry per emitter (the selected one's empty).
void PadPaths(QStringList &paths, std::size_t nCount)
{
    // The list only grows, padded with empty paths; a list that is already long enough is left
    // unchanged.
    while (paths.size() < static_cast<qsizetype>(nCount))
        paths << QString();
}

}  // namespace

// Creates the list, connects each of its requests to a handler here, fills it from the effect,
// then lays out the dialog again so the list gets its place.
void CPyrelabDlg::BuildEmitterList()
{
    m_pEmitterList = new CEmitterList(this);
    connect(m_pEmitterList, &CEmitterList::CurrentChanged, this, &CPyrelabDlg::OnEmitterChosen);
    connect(m_pEmitterList, &CEmitterList::AddRequested, this, &CPyrelabDlg::OnAddEmitter);
    connect(m_pEmitterList, &CEmitterList::DuplicateRequested, this, &CPyrelabDlg::OnDuplicateEmitter);
    connect(m_pEmitterList, &CEmitterList::DeleteRequested, this, &CPyrelabDlg::OnDeleteEmitter);
    connect(m_pEmitterList, &CEmitterList::RenameRequested, this, &CPyrelabDlg::OnRenameEmitter);
    connect(m_pEmitterList, &CEmitterList::MoveRequested, this, &CPyrelabDlg::OnMoveEmitter);
    connect(m_pEmitterList, &CEmitterList::ShownChanged, this, &CPyrelabDlg::OnEmitterShown);
    connect(m_pEmitterList, &CEmitterList::SoloRequested, this, &CPyrelabDlg::OnSoloEmitter);
    FillEmitterList();
    m_pEmitterList->show();
    LayoutControls();
}

// Places the list against nRight between nTop and nBottom, sized from dialog units. It returns the
// right edge left over for the other controls; without a list, nRight comes back unchanged.
int CPyrelabDlg::LayoutEmitterList(int nRight, int nTop, int nBottom)
{
    if (m_pEmitterList == nullptr)
        return nRight;
    const int nWidth = MapDialogRect(QRect(0, 0, EmitterListWidth, 1)).width();
    const int nTaken = MapDialogRect(QRect(0, 0, EmitterListWidth + EmitterListGap, 1)).width();
    // QRect's two-corner form includes both corners, hence nRight - 1 for a list exactly nWidth
    // wide.
    m_pEmitterList->setGeometry(QRect(QPoint(nRight - nWidth, nTop), QPoint(nRight - 1, nBottom)));
    // The width and the gap are converted together, so the space taken is the list plus its gap.
    return nRight - nTaken;
}

// Rebuilds the list's labels, shown marks and current row from the effect; it does nothing before
// BuildEmitterList has run.
void CPyrelabDlg::FillEmitterList()
{
    if (m_pEmitterList == nullptr)
        return;
    const KvCEffect &effect = m_pGlView->m_Effect;
    QStringList labels;
    std::vector<bool> shown;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        labels << QString::fromStdString(effect.GetEmitterLabel(i));
        shown.push_back(effect.GetEmitter(i).Visible);
    }
    m_pEmitterList->SetEmitters(labels, shown, static_cast<int>(m_pGlView->SelectedEmitter()));
}

// Returns one texture path per emitter, in emitter order. Paths are kept in two places: the
// selected emitter's is in m_sTexturePath with its slot in m_EmitterTextures left empty, and every
// other emitter's is in m_EmitterTextures. Missing entries come back empty.
std::vector<std::string> CPyrelabDlg::EmitterTexturePaths() const
{
    std::vector<std::string> paths;
    const std::size_t nCount = m_pGlView->m_Effect.GetEmitterCount();
    for (std::size_t i = 0; i < nCount; ++i) {
        if (i == m_pGlView->SelectedEmitter())
            paths.push_back(m_sTexturePath.toStdString());
        else if (static_cast<qsizetype>(i) < m_EmitterTextures.size())
            paths.push_back(m_EmitterTextures[static_cast<qsizetype>(i)].toStdString());
        else
            paths.emplace_back();
    }
    return paths;
}

// Selects an emitter and keeps that split of paths. An index out of range only pads the list; the
// same index still refreshes the rows and the thumbnail.
void CPyrelabDlg::SelectEmitterAt(std::size_t nIndex)
{
    const std::size_t nCount = m_pGlView->m_Effect.GetEmitterCount();
    PadPaths(m_EmitterTextures, nCount);
    if (nIndex >= nCount)
        return;
    const qsizetype nOld = static_cast<qsizetype>(m_pGlView->SelectedEmitter());
    if (static_cast<qsizetype>(nIndex) != nOld) {
        // Example, moving from 0 to 2: m_sTexturePath is saved into slot 0, slot 2's path moves
        // into m_sTexturePath, and slot 2 is emptied.
        m_EmitterTextures[nOld] = m_sTexturePath;
        m_sTexturePath = m_EmitterTextures[static_cast<qsizetype>(nIndex)];
        m_EmitterTextures[static_cast<qsizetype>(nIndex)].clear();
        m_pGlView->SelectEmitter(nIndex);
    }
    ShowSystemValues();
    ShowTextureThumbnail();
}

// Same count: the values are written into the view's existing emitters instead of replacing them,
// and the selection is clamped to the last emitter.
void CPyrelabDlg::PutEmitters(std::vector<KvEffectEmitter> emitters, std::size_t nSelected)
{
    KvCEffect &effect = m_pGlView->m_Effect;
    if (emitters.size() == effect.GetEmitterCount()) {
        for (std::size_t i = 0; i < emitters.size(); ++i) {
            KvEffectEmitter &target = effect.GetEmitter(i);
            target.Name = KvCEffect::CleanEmitterName(emitters[i].Name);
            target.Visible = emitters[i].Visible;
            ApplyParticuleSystem(CaptureParticuleSystem(emitters[i].System), target.System);
            target.System.SetTextureName(emitters[i].System.GetTextureName());
        }
        SelectEmitterAt(std::min(nSelected, emitters.size() - 1));
        return;
    }
    // Another number of emitters: every picture is uploaded again.
    const std::size_t nCount = emitters.size();
    // The view takes the new list and every path is reset to empty, so UploadEmitterTextures then
    // treats each given path as new.
    m_pGlView->SetEmitters(std::move(emitters), std::min(nSelected, nCount - 1));
    m_EmitterTextures = QStringList();
    PadPaths(m_EmitterTextures, nCount);
    m_sTexturePath.clear();
}

// Loads each non-empty path into the emitter at the same place, skipping any emitter already
// showing that file. The emitter is selected first, and on success its path is stored in
// m_sTexturePath, the selected emitter's path.
void CPyrelabDlg::UploadEmitterTextures(const QStringList &paths, QString *pError, QString *pFailed)
{
    const std::size_t nSelected = m_pGlView->SelectedEmitter();
    const std::vector<std::string> current = EmitterTexturePaths();
    for (std::size_t i = 0; i < current.size() && static_cast<qsizetype>(i) < paths.size(); ++i) {
        const QString &sPath = paths[static_cast<qsizetype>(i)];
        // QFileInfo compares files rather than strings, so two spellings of one file count as the
        // same.
        if (sPath.isEmpty() || QFileInfo(sPath) == QFileInfo(QString::fromStdString(current[i])))
            continue;
        SelectEmitterAt(i);
        QString sError;
        if (UploadTexture(sPath, &sError)) {
            m_sTexturePath = sPath;
        } else {
            // Only the last failure is reported; earlier ones are overwritten.
            if (pError)
                *pError = sError;
            if (pFailed)
                *pFailed = sPath;
        }
    }
    // The selection goes back to the emitter selected on entry, swapping the paths back too.
    SelectEmitterAt(nSelected);
}

// Reloads from its stored path the picture of every emitter except the selected one, one at a
// time, with the preview's GL context made current around each load.
void CPyrelabDlg::UploadOtherEmitterTextures()
{
    const std::size_t nSelected = m_pGlView->SelectedEmitter();
    const std::vector<std::string> paths = EmitterTexturePaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i == nSelected || paths[i].empty())
            continue;
        SelectEmitterAt(i);
        m_pPreview->makeCurrent();
        m_pGlView->LoadTexture(paths[i]);
        m_pPreview->doneCurrent();
    }
    SelectEmitterAt(nSelected);
}

// Rebuilds the emitters and their pictures from an undo state. It returns false and changes
// nothing when the state holds no emitter list and the effect is one unnamed, shown emitter.
bool CPyrelabDlg::RestoreEmitters(const EditState &state)
{
    const KvCEffect &effect = m_pGlView->m_Effect;
    const bool bPlainNow = effect.GetEmitterCount() == 1 && effect.GetEmitter(0).Name.empty() &&
                           effect.GetEmitter(0).Visible;
    if (state.Emitters.empty() && bPlainNow)
        return false;
    // Each entry gives an emitter's name, shown flag, values, texture name and picture path.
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
    PadPaths(m_EmitterTextures, all.size());
    // Runs after the upload, so the paths of pictures that failed to load are still recorded.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i == m_pGlView->SelectedEmitter())
            m_sTexturePath = paths[static_cast<qsizetype>(i)];
        else
            m_EmitterTextures[static_cast<qsizetype>(i)] = paths[static_cast<qsizetype>(i)];
    }
    // Clamped, so a Selected past the end picks the last emitter.
    SelectEmitterAt(std::min(state.Selected, all.size() - 1));
    FillEmitterList();
    return true;
}

// Offers a copy of each emitter's picture for the given file: the selected emitter first, then
// each other one in turn by selecting it, and finally the first selection again.
void CPyrelabDlg::OfferTextureCopies(const QString &sPartFile)
{
    const std::size_t nSelected = m_pGlView->SelectedEmitter();
    OfferTextureCopy(sPartFile);
    const std::size_t nCount = m_pGlView->m_Effect.GetEmitterCount();
    if (nCount == 1)
        return;
    for (std::size_t i = 0; i < nCount; ++i) {
        if (i == nSelected)
            continue;
        SelectEmitterAt(i);
        OfferTextureCopy(sPartFile);
    }
    SelectEmitterAt(nSelected);
}

void CPyrelabDlg::OnEmitterChosen(int nIndex)
{
    // A negative index means the list has no current row.
    if (nIndex < 0)
        return;
    // A typed value is committed before the switch, so it lands in the emitter it was typed for.
    CommitTypedValue();
    SelectEmitterAt(static_cast<std::size_t>(nIndex));
}

// Adds a new emitter after the selected one, with the editor's start values and start texture, and
// selects it. The whole change is one undo step from the state taken first.
void CPyrelabDlg::OnAddEmitter()
{
    CommitTypedValue();
    const EditState before = CurrentState();
    KvCEffect &effect = m_pGlView->m_Effect;
    // A name no other emitter has: "Emitter N", N its place or the next free.
    std::size_t n = effect.GetEmitterCount() + 1;
    while (effect.FindEmitter("Emitter " + std::to_string(n)) < effect.GetEmitterCount())
        ++n;
    KvEffectEmitter emitter;
    emitter.Name = "Emitter " + std::to_string(n);
    ApplyEditorStartValues(emitter.System);
    emitter.System.SetTextureName(CGlView::StartTextureName);
    PadPaths(m_EmitterTextures, effect.GetEmitterCount());
    const std::size_t nAt = m_pGlView->InsertEmitter(m_pGlView->SelectedEmitter() + 1, std::move(emitter));
    // An empty slot inserted at the same place keeps the paths lined up with the emitters; the
    // padding before makes that index valid.
    m_EmitterTextures.insert(static_cast<qsizetype>(nAt), QString());
    SelectEmitterAt(nAt);
    // The start texture, as the editor starts with it.
    const QString sStart =
        QFile::decodeName(QByteArray::fromStdString(CGlView::StartTextureFile(m_pGlView->m_strTextureFolder)));
    // The picture is uploaded only if the file exists; otherwise the new emitter keeps an empty
    // path.
    if (QFileInfo(sStart).isFile() && UploadTexture(sStart, nullptr))
        m_sTexturePath = sStart;
    ShowTextureThumbnail();
    FillEmitterList();
    Commit(before);
}

// Inserts a copy directly after the emitter at nIndex and selects it, giving the copy the source's
// picture. An index out of range does nothing.
void CPyrelabDlg::OnDuplicateEmitter(int nIndex)
{
    CommitTypedValue();
    KvCEffect &effect = m_pGlView->m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = CurrentState();
    // Selecting the source first puts its picture path into m_sTexturePath.
    SelectEmitterAt(static_cast<std::size_t>(nIndex));
    const QString sPicture = m_sTexturePath;
    // The copy's values, not its particles: it starts afresh.
    KvEffectEmitter copy;
    const KvEffectEmitter &source = effect.GetEmitter(static_cast<std::size_t>(nIndex));
    // An unnamed source uses its label, so the copy is never named just " copy".
    copy.Name = (source.Name.empty() ? effect.GetEmitterLabel(static_cast<std::size_t>(nIndex)) : source.Name) +
                " copy";
    copy.Visible = source.Visible;
    ApplyParticuleSystem(CaptureParticuleSystem(source.System), copy.System);
    copy.System.SetTextureName(source.System.GetTextureName());
    PadPaths(m_EmitterTextures, effect.GetEmitterCount());
    const std::size_t nAt = m_pGlView->InsertEmitter(static_cast<std::size_t>(nIndex) + 1, std::move(copy));
    m_EmitterTextures.insert(static_cast<qsizetype>(nAt), QString());
    SelectEmitterAt(nAt);
    if (!sPicture.isEmpty() && UploadTexture(sPicture, nullptr))
        m_sTexturePath = sPicture;
    ShowTextureThumbnail();
    FillEmitterList();
    Commit(before);
}

// Removes one emitter as one undo step. The last remaining emitter cannot be removed, and nothing
// changes if the view refuses the removal.
void CPyrelabDlg::OnDeleteEmitter(int nIndex)
{
    CommitTypedValue();
    if (nIndex < 0 || m_pGlView->m_Effect.GetEmitterCount() <= 1)
        return;
    const EditState before = CurrentState();
    const std::size_t nRemoved = static_cast<std::size_t>(nIndex);
    // The paths follow the view's rule: the one taking the selected place is
    // the next emitter, or the one before.
    QStringList paths;
    // All paths, the selected one included, are gathered before removal and then cut at the same
    // index. For paths a, b, c with b selected, deleting b leaves a, c, and the view's new
    // selection at index 1 gets c.
    for (const std::string &path : EmitterTexturePaths())
        paths << QString::fromStdString(path);
    if (!m_pGlView->RemoveEmitter(nRemoved))
        return;
    paths.removeAt(static_cast<qsizetype>(nRemoved));
    const std::size_t nSelected = m_pGlView->SelectedEmitter();
    m_sTexturePath = paths[static_cast<qsizetype>(nSelected)];
    m_EmitterTextures = paths;
    // SelectEmitterAt then sees an unchanged index and only refreshes the rows and thumbnail.
    m_EmitterTextures[static_cast<qsizetype>(nSelected)].clear();
    SelectEmitterAt(nSelected);
    FillEmitterList();
    Commit(before);
}

// Renames one emitter as one undo step; unlike the other commands, it commits no typed value
// first.
void CPyrelabDlg::OnRenameEmitter(int nIndex, const QString &sName)
{
    KvCEffect &effect = m_pGlView->m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = CurrentState();
    effect.SetEmitterName(static_cast<std::size_t>(nIndex), sName.toStdString());
    FillEmitterList();
    Commit(before);
}

// Moves one emitter and rejects indices out of range or equal to each other. The path list is
// moved the same way, so each path stays with its emitter.
void CPyrelabDlg::OnMoveEmitter(int nFrom, int nTo)
{
    CommitTypedValue();
    const std::size_t nCount = m_pGlView->m_Effect.GetEmitterCount();
    if (nFrom < 0 || nTo < 0 || static_cast<std::size_t>(nFrom) >= nCount ||
        static_cast<std::size_t>(nTo) >= nCount || nFrom == nTo)
        return;
    const EditState before = CurrentState();
    PadPaths(m_EmitterTextures, nCount);
    m_EmitterTextures.move(nFrom, nTo);
    m_pGlView->MoveEmitter(static_cast<std::size_t>(nFrom), static_cast<std::size_t>(nTo));
    FillEmitterList();
    Commit(before);
}

// Sets one emitter's shown flag as one undo step.
void CPyrelabDlg::OnEmitterShown(int nIndex, bool bShown)
{
    KvCEffect &effect = m_pGlView->m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = CurrentState();
    effect.GetEmitter(static_cast<std::size_t>(nIndex)).Visible = bShown;
    FillEmitterList();
    Commit(before);
}

void CPyrelabDlg::OnSoloEmitter(int nIndex)
{
    KvCEffect &effect = m_pGlView->m_Effect;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= effect.GetEmitterCount())
        return;
    const EditState before = CurrentState();
    // Already alone: every emitter is shown again.
    bool bAlone = effect.GetEmitter(static_cast<std::size_t>(nIndex)).Visible;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        if (i != static_cast<std::size_t>(nIndex) && effect.GetEmitter(i).Visible)
            bAlone = false;
    }
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i)
        effect.GetEmitter(i).Visible = bAlone || i == static_cast<std::size_t>(nIndex);
    FillEmitterList();
    Commit(before);
}
