// The undo history: sequences of edits, held arrows, undo and redo, the
// limit of steps, and an edit state restoring everything the user edits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "edithistory.h"
#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"

namespace {

// A state told apart by one number.
EditState State(int n)
{
    EditState state;
    state.Effect.MaxLifeSpan = n;
    return state;
}

// One thing the user does: an edit to a value (by a spin's arrows, held or
// not, or by anything else), an undo or a redo.
struct Step {
    enum Kind { Edit, Undo, Redo } kind;
    int nValue = 0;
    int nSpinId = 0;
    bool bHeld = false;
};

Step Edit(int n) { return {Step::Edit, n}; }
Step Click(int nSpin, int n) { return {Step::Edit, n, nSpin, false}; }
Step Hold(int nSpin, int n) { return {Step::Edit, n, nSpin, true}; }
const Step U{Step::Undo};
const Step R{Step::Redo};

// Runs the steps from value 0; returns the value reached.
int Play(CEditHistory &history, const std::vector<Step> &steps)
{
    int n = 0;
    for (const Step &step : steps) {
        std::optional<EditState> state;
        switch (step.kind) {
        case Step::Edit:
            history.Commit(State(n), State(step.nValue), step.nSpinId, step.bHeld);
            n = step.nValue;
            break;
        case Step::Undo:
            state = history.Undo(State(n));
            break;
        case Step::Redo:
            state = history.Redo(State(n));
            break;
        }
        if (state)
            n = state->Effect.MaxLifeSpan;
    }
    return n;
}

// The values that undoing everything walks through, newest first.
std::vector<int> UndoTrail(CEditHistory &history, int n)
{
    std::vector<int> trail;
    while (const std::optional<EditState> state = history.Undo(State(n))) {
        n = state->Effect.MaxLifeSpan;
        trail.push_back(n);
    }
    return trail;
}

struct HistoryCase {
    const char *name;
    std::vector<Step> steps;
    int nReached;
    bool bCanRedo;
    std::vector<int> undoTrail;
};

class CEditHistorySequences : public ::testing::TestWithParam<HistoryCase> {};

}  // namespace

TEST_P(CEditHistorySequences, UndoWalksBackTheSteps)
{
    const HistoryCase &c = GetParam();
    CEditHistory history;
    const int n = Play(history, c.steps);
    EXPECT_EQ(n, c.nReached);
    EXPECT_EQ(history.CanRedo(), c.bCanRedo);
    EXPECT_EQ(history.CanUndo(), !c.undoTrail.empty());
    EXPECT_EQ(UndoTrail(history, n), c.undoTrail);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CEditHistorySequences,
    ::testing::Values(
        HistoryCase{"EachEditIsAStep", {Edit(1), Edit(2), Edit(3)}, 3, false, {2, 1, 0}},
        HistoryCase{"AnEditThatChangesNothingIsNoStep", {Edit(0), Edit(4), Edit(4)}, 4, false, {0}},
        HistoryCase{"UndoThenRedo", {Edit(1), Edit(2), U, U, R}, 1, true, {0}},
        HistoryCase{"UndoWithNothingLeftDoesNothing", {Edit(1), U, U, R, R}, 1, false, {0}},
        HistoryCase{"ANewEditDropsWhatCouldBeRedone", {Edit(1), Edit(2), U, Edit(5)}, 5, false, {1, 0}},
        HistoryCase{"AHeldArrowIsOneStep",
                    {Click(1011, 1), Hold(1011, 2), Hold(1011, 3), Hold(1011, 4)}, 4, false, {0}},
        HistoryCase{"ClicksAreOneStepEach", {Click(1011, 1), Click(1011, 2), Click(1011, 3)}, 3, false,
                    {2, 1, 0}},
        HistoryCase{"AnotherRowsHeldArrowStartsAStep", {Click(1011, 1), Hold(1033, 2)}, 2, false, {1, 0}},
        HistoryCase{"AnEditBetweenEndsTheHold", {Click(1011, 1), Edit(2), Hold(1011, 3)}, 3, false,
                    {2, 1, 0}},
        HistoryCase{"UndoEndsTheHold", {Click(1011, 1), Hold(1011, 2), U, Hold(1011, 5)}, 5, false, {0}},
        HistoryCase{"AHoldThatChangedNothingGoesOn",
                    {Click(1011, 1), Hold(1011, 1), Hold(1011, 2)}, 2, false, {0}},
        HistoryCase{"AHeldArrowWithNothingToJoinIsAStep", {Hold(1011, 1), Hold(1011, 2)}, 2, false,
                    {0}}),
    [](const ::testing::TestParamInfo<HistoryCase> &info) { return std::string(info.param.name); });

TEST(CEditHistory, KeepsTheLastFiveHundredSteps)
{
    CEditHistory history;
    std::vector<Step> steps;
    for (int i = 1; i <= 501; ++i)
        steps.push_back(Edit(i));
    ASSERT_EQ(Play(history, steps), 501);
    const std::vector<int> trail = UndoTrail(history, 501);
    ASSERT_EQ(trail.size(), CEditHistory::Limit);
    EXPECT_EQ(trail.front(), 500);
    EXPECT_EQ(trail.back(), 1);  // the first state is gone
}

TEST(EditState, RestoresEverythingTheUserEditsAndWhatOnlyAFileGives)
{
    // A state no setter alone can make: weights and a kind from a file.
    KvCSystemeParticule loaded;
    ApplyEditorStartValues(loaded);
    KvParticuleFileValues values = CaptureParticuleSystem(loaded);
    values.MaxWeight = 33;
    values.MinWeight = 22;
    values.Type = 5;
    values.TypeEmmeteur = 6;
    values.MinGravityZ = -3.0f;
    ApplyParticuleSystem(values, loaded);
    loaded.SetTextureName("glow.bmp");
    const EditState saved = EditState::Capture(loaded, "/textures/glow.bmp");
    EXPECT_EQ(saved.TexturePath, "/textures/glow.bmp");

    KvCSystemeParticule other;
    ApplyEditorStartValues(other);
    EXPECT_FALSE(EditState::Capture(other, saved.TexturePath) == saved);
    saved.Restore(other);
    EXPECT_EQ(EditState::Capture(other, saved.TexturePath), saved);
    EXPECT_EQ(other.GetMaxWeight(), 33);
    EXPECT_EQ(other.GetParticuleType(), 5);
    EXPECT_EQ(other.GetTextureName(), "glow.bmp");
    EXPECT_EQ(FormatParticuleSystem(other), FormatParticuleSystem(loaded));
}

TEST(EditState, HoldsEveryEmitterAndTellsAFileChangeFromAViewChange)
{
    KvCEffect effect;
    // One plain emitter is the state it always was.
    const EditState plain = EditState::Capture(effect, 0, {"twirl.bmp"});
    EXPECT_TRUE(plain.Emitters.empty());
    EXPECT_EQ(plain, EditState::Capture(effect.GetSystem(0), "twirl.bmp"));
    ASSERT_EQ(plain.AllEmitters().size(), 1u);

    KvCSystemeParticule smoke;
    smoke.SetMaxLifeSpan(77);
    smoke.SetTextureName("smoke.png");
    effect.InsertEmitter(1, {"smoke", smoke, true});
    const EditState two = EditState::Capture(effect, 1, {"twirl.bmp", "smoke.png"});
    ASSERT_EQ(two.Emitters.size(), 2u);
    EXPECT_EQ(two.Selected, 1u);
    // The selected emitter's values and picture, as the rows see them.
    EXPECT_EQ(two.Effect.MaxLifeSpan, 77);
    EXPECT_EQ(two.TexturePath, "smoke.png");
    EXPECT_EQ(two.Emitters[1].Name, "smoke");
    EXPECT_FALSE(two.SameFile(plain));

    // Another selection or a hidden emitter: another state (an undo step),
    // the same file.
    const EditState other = EditState::Capture(effect, 0, {"twirl.bmp", "smoke.png"});
    effect.GetEmitter(0).Visible = false;
    const EditState hidden = EditState::Capture(effect, 1, {"twirl.bmp", "smoke.png"});
    EXPECT_FALSE(other == two);
    EXPECT_FALSE(hidden == two);
    EXPECT_TRUE(other.SameFile(two));
    EXPECT_TRUE(hidden.SameFile(two));
    // A name, a value or a picture: another file.
    effect.SetEmitterName(1, "smoke2");
    EXPECT_FALSE(EditState::Capture(effect, 1, {"twirl.bmp", "smoke.png"}).SameFile(two));
    effect.SetEmitterName(1, "smoke");
    EXPECT_FALSE(EditState::Capture(effect, 1, {"twirl.bmp", "puff.png"}).SameFile(two));
    effect.GetSystem(1).SetMaxLifeSpan(78);
    EXPECT_FALSE(EditState::Capture(effect, 1, {"twirl.bmp", "smoke.png"}).SameFile(two));
}
