/*
 * Checks the output against fake hooks that log their calls as strings instead of driving a real
 * animator. One test follows attach, detach and source notices through source changes, destruction
 * and release; the other compares the callback stages with the update mode. The fixture installs
 * the hooks before a test and removes them afterwards, because the hook table is global.
 */
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Director/DirectorTestFixture.h"

#include <string>

namespace
{
struct AnimatorCalls
{
    std::vector<std::string> calls;
    int32_t updateMode = 0;
};
// The hooks are plain functions without user data, so they reach the running fixture's log through
// this pointer. It must be set whenever a fake can be called.
AnimatorCalls* s_AnimatorCalls = nullptr;

void FakeAttach(Animator*, PlayableOutput*)
{
    s_AnimatorCalls->calls.push_back("attach");
}
void FakeDetach(Animator*, PlayableOutput*)
{
    s_AnimatorCalls->calls.push_back("detach");
}
void FakeSourceChanged(Animator*, Playable* source, int32_t port)
{
    s_AnimatorCalls->calls.push_back(std::string("source ") + (source != nullptr ? "set " : "none ") +
                                     std::to_string(port));
}
int32_t FakeUpdateMode(const Animator*)
{
    return s_AnimatorCalls->updateMode;
}
void FakeFirstPass(PlayableOutput* const*, int32_t, int32_t)
{
}
void FakeSecondPass(PlayableOutput* const*, int32_t, int32_t)
{
}

// A stand-in animator: the output only passes the pointer to the hooks.
Animator* FakeAnimator()
{
    return reinterpret_cast<Animator*>(static_cast<uintptr_t>(0x1000));
}

class AnimationPlayableOutputTest : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        s_AnimatorCalls = &calls;
        AnimatorPlayableHooks hooks;
        hooks.attach = &FakeAttach;
        hooks.detach = &FakeDetach;
        hooks.sourceChanged = &FakeSourceChanged;
        hooks.updateMode = &FakeUpdateMode;
        hooks.firstPass = &FakeFirstPass;
        hooks.secondPass = &FakeSecondPass;
        SetAnimatorPlayableHooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks go first: the fakes dereference s_AnimatorCalls, and an output that detaches
        // during the base teardown then finds an empty table.
        SetAnimatorPlayableHooks(nullptr);
        s_AnimatorCalls = nullptr;
        DirectorFixture::TearDown();
    }
    AnimatorCalls calls;
};
} // namespace

TEST_F(AnimationPlayableOutputTest, AcceptsAnimationAndScriptPlayablesAndTellsItsAnimator)
{
    PlayableGraph* graph = NewGraph();
    AnimationPlayableOutput* out = new AnimationPlayableOutput(graph, 0);
    graph->AddOutput(out);
    Playable* animation = new Playable(kPlayableDataAnimation);
    Playable* script = new Playable(kPlayableDataScript);
    // Kind 1 is neither the animation nor the script kind, so the output must refuse it.
    Playable* other = new Playable(1);
    for (Playable* p : {animation, script, other})
        graph->AddPlayable(p);
    EXPECT_FALSE(out->SetSourcePlayable(other));
    // No target yet: nothing to tell.
    EXPECT_TRUE(out->SetSourcePlayable(animation));
    EXPECT_TRUE(calls.calls.empty());
    out->SetTarget(FakeAnimator());
    // Replacing the source detaches and attaches again; a source that is
    // not usable is not attached.
    EXPECT_TRUE(out->SetSourcePlayable(script));
    graph->DestroyPlayable(animation->GetHandle());
    graph->DestroyPlayable(script->GetHandle());
    out->SetSourcePort(2);
    out->NotifyTopologyChanged();
    // SetTarget gives the first attach, as a source was already set. Changing to the script
    // playable gives detach and attach. After the destruction SetSourcePort still detaches but
    // finds no usable source to attach, and the notice reports none with port 2.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"attach", "detach", "attach", "detach", "source none 2"}));
    calls.calls.clear();
    out->ReleaseReference(FakeAnimator());
    EXPECT_EQ(out->GetTarget(), nullptr);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"detach"}));
}

TEST_F(AnimationPlayableOutputTest, StagesFollowTheTargetsUpdateMode)
{
    PlayableGraph* graph = NewGraph();
    AnimationPlayableOutput* out = new AnimationPlayableOutput(graph, 0);
    graph->AddOutput(out);
    struct Case
    {
        bool target;
        int32_t mode;
        int32_t first, second;
    };
    // The first case has mode 1 but no target, so the mode must be ignored and 3 and 4 result.
    // Mode 2 shares the stages of mode 0.
    const Case cases[] = {{false, 1, 3, 4}, {true, 0, 3, 4}, {true, 1, 0, 1}, {true, 2, 3, 4}};
    for (const Case& c : cases)
    {
        calls.updateMode = c.mode;
        out->SetTarget(c.target ? FakeAnimator() : nullptr);
        std::vector<PlayableStageCallbackEntry> entries;
        out->GetStageCallbacks(entries);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].callback, &FakeFirstPass);
        EXPECT_EQ(entries[0].stage, c.first) << c.mode;
        EXPECT_EQ(entries[1].stage, c.second) << c.mode;
    }
    out->SetTarget(nullptr);
}
