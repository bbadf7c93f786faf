// The editor's undo history, free of any toolkit: the effect as it stood
// before each edit, and the states undone since, to be redone.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "object/kvparticulefile.h"

class KvCEffect;
class KvCSystemeParticule;

// One emitter of an effect as an undo step holds it: its name, its values,
// the picture its texture shows and whether it is shown.
struct EditEmitter {
    std::string Name;
    KvParticuleFileValues Effect;
    std::string TexturePath;
    bool Visible = true;

    bool operator==(const EditEmitter &other) const = default;
};

// What one undo step brings back: every value of the effect (those without a
// row too: the weights, the particle kind), its texture's name, and the
// picture file the preview shows for that texture. Effect and TexturePath
// are the selected emitter's; an effect of several emitters (or one named or
// hidden) has all of them in Emitters, the selected one at Selected.
struct EditState {
    KvParticuleFileValues Effect;
    std::string TexturePath;
    std::vector<EditEmitter> Emitters;
    std::size_t Selected = 0;

    static EditState Capture(const KvCSystemeParticule &system, std::string texturePath);
    // The whole effect, with each emitter's picture file (texturePaths in
    // emitter order; missing ones empty).
    static EditState Capture(const KvCEffect &effect, std::size_t selected,
                             const std::vector<std::string> &texturePaths);
    // Gives the system this state's values, as the file reader stores them,
    // and its texture's name. Loading the picture is the host's business.
    void Restore(KvCSystemeParticule &system) const;
    // Every emitter of the state, the one-emitter form included.
    std::vector<EditEmitter> AllEmitters() const;

    bool operator==(const EditState &other) const = default;
    // Whether a file saved from either would be the same: the emitters'
    // names, values and pictures, in order; which one is selected or shown
    // is no part of a file.
    bool SameFile(const EditState &other) const;
};

class CEditHistory {
public:
    // Undo steps kept; the oldest go first.
    static constexpr std::size_t Limit = 500;

    // Records an edit that took the effect from `before` to `after`; an edit
    // that changed nothing is no step. nSpinId names the spin arrows that made
    // the edit (0: anything else), and bHeld says the edit repeats an arrow
    // held down: all the steps of one held arrow make one undo step. A new
    // step drops what could have been redone.
    void Commit(const EditState &before, const EditState &after, int nSpinId = 0,
                bool bHeld = false);

    // The state before the last step, or nothing when there is none; the
    // `current` state is kept to be redone.
    std::optional<EditState> Undo(const EditState &current);
    // The state the last Undo left, or nothing; `current` can be undone again.
    std::optional<EditState> Redo(const EditState &current);

    bool CanUndo() const { return !m_Undo.empty(); }
    bool CanRedo() const { return !m_Redo.empty(); }

private:
    // Takes the newest state of `from`, keeping `current` on `to`.
    std::optional<EditState> Step(std::deque<EditState> &from, std::deque<EditState> &to,
                                  const EditState &current);

    std::deque<EditState> m_Undo;
    std::deque<EditState> m_Redo;
    int m_nLastSpin = 0;  // the arrows that made the last step, while they may add to it
};
