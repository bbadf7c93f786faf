// The editor's undo history.
#include "edithistory.h"

#include <utility>

#include "object/kvcsystemeparticule.h"

EditState EditState::Capture(const KvCSystemeParticule &system, std::string texturePath)
{
    return EditState{CaptureParticuleSystem(system), std::move(texturePath)};
}

void EditState::Restore(KvCSystemeParticule &system) const
{
    ApplyParticuleSystem(Effect, system);
    system.SetTextureName(Effect.Texture);
}

void CEditHistory::Commit(const EditState &before, const EditState &after, int nSpinId, bool bHeld)
{
    if (!(after == before)) {
        const bool bSameStep = bHeld && nSpinId != 0 && nSpinId == m_nLastSpin && !m_Undo.empty();
        if (!bSameStep) {
            m_Undo.push_back(before);
            if (m_Undo.size() > Limit)
                m_Undo.pop_front();
        }
        m_Redo.clear();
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
    to.push_back(current);
    EditState state = std::move(from.back());
    from.pop_back();
    m_nLastSpin = 0;
    return state;
}
