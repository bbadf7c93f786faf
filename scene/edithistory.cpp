// The editor's undo history.
#include "edithistory.h"

#include <algorithm>
#include <utility>

#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"

EditState EditState::Capture(const KvCSystemeParticule &system, std::string texturePath)
{
    return EditState{CaptureParticuleSystem(system), std::move(texturePath), {}, 0};
}

// Keeps the whole effect; a single unnamed, shown emitter is stored in the one-emitter form with
// Emitters empty, as the one-system Capture makes it.
EditState EditState::Capture(const KvCEffect &effect, std::size_t selected,
                             const std::vector<std::string> &texturePaths)
{
    EditState state;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        const KvEffectEmitter &emitter = effect.GetEmitter(i);
        state.Emitters.push_back({emitter.Name, CaptureParticuleSystem(emitter.System),
                                  i < texturePaths.size() ? texturePaths[i] : std::string(),
                                  emitter.Visible});
    }
    // A selection past the end falls back to the last emitter: selected 5 of 3 emitters gives 2.
    state.Selected = std::min(selected, state.Emitters.size() - 1);
    state.Effect = state.Emitters[state.Selected].Effect;
    state.TexturePath = state.Emitters[state.Selected].TexturePath;
    // One plain emitter is the state it always was.
    if (state.Emitters.size() == 1 && state.Emitters[0].Name.empty() && state.Emitters[0].Visible)
        state.Emitters.clear();
    return state;
}

// Turns the one-emitter form back into a list of one unnamed, shown emitter, so both forms compare
// alike.
std::vector<EditEmitter> EditState::AllEmitters() const
{
    if (!Emitters.empty())
        return Emitters;
    return {EditEmitter{std::string(), Effect, TexturePath, true}};
}

bool EditState::SameFile(const EditState &other) const
{
    // Going through AllEmitters, a one-emitter state equals a list of one plain emitter; Visible
    // and Selected are not compared.
    const std::vector<EditEmitter> mine = AllEmitters();
    const std::vector<EditEmitter> theirs = other.AllEmitters();
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].Name != theirs[i].Name || mine[i].Effect != theirs[i].Effect ||
            mine[i].TexturePath != theirs[i].TexturePath)
            return false;
    }
    return true;
}

void EditState::Restore(KvCSystemeParticule &system) const
{
    ApplyParticuleSystem(Effect, system);
    system.SetTextureName(Effect.Texture);
}

void CEditHistory::Commit(const EditState &before, const EditState &after, int nSpinId, bool bHeld)
{
    if (!(after == before)) {
        // A held arrow whose id matches the last step's adds to that step instead of pushing: ten
        // repeats of arrow 3 push only the first `before`.
        const bool bSameStep = bHeld && nSpinId != 0 && nSpinId == m_nLastSpin && !m_Undo.empty();
        if (!bSameStep) {
            m_Undo.push_back(before);
            // Past Limit the oldest step is dropped, so the history never holds more than 500.
            if (m_Undo.size() > Limit)
                m_Undo.pop_front();
        }
        m_Redo.clear();
        // Any real change ends a held run; the line below then restarts it for the arrows just
        // used.
        m_nLastSpin = 0;
    }
    // Arrows whose edit changed nothing are still the last ones used.
    if (nSpinId != 0)
        m_nLastSpin = nSpinId;
}

std::optional<EditState> CEditHistory::Undo(const EditState &current)
{
    return Step(m_Undo, m_Redo, current);
}

std::optional<EditState> CEditHistory::Redo(const EditState &current)
{
    return Step(m_Redo, m_Undo, current);
}

std::optional<EditState> CEditHistory::Step(std::deque<EditState> &from, std::deque<EditState> &to,
                                            const EditState &current)
{
    if (from.empty())
        return std::nullopt;
    // The current state moves to the other stack, so Undo and Redo mirror each other. Clearing
    // m_nLastSpin makes a held arrow after the step begin a new undo step.
    to.push_back(current);
    EditState state = std::move(from.back());
    from.pop_back();
    m_nLastSpin = 0;
    return state;
}
