#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Director/DirectorTestFixture.h"

#include <string>
#include <vector>

namespace
{
// Records the passes that reach it and the weights it is handed.
class RecordingAnimationPlayable : public AnimationPlayable
{
public:
    explicit RecordingAnimationPlayable(std::vector<std::string>* visits = nullptr, const char* name = "")
        : m_Visits(visits), m_Name(name)
    {
    }
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override
    {
        if (m_Visits != nullptr)
            m_Visits->push_back(m_Name);
        AnimationPlayable::Evaluate(context, input, output);
    }
    void CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight) override
    {
        weights.push_back(weight);
        AnimationPlayable::CollectClipEventWindows(windows, weight);
    }
    bool AnyInputFlag(float weight) override { return flag || AnimationPlayable::AnyInputFlag(weight); }

    std::vector<float> weights;
    bool flag = false;

private:
    std::vector<std::string>* m_Visits;
    const char* m_Name;
};

class AnimationPlayableTest : public DirectorFixture
{
};

// Script playables between a mixer and its clips are passed through by the
// same port number; a chain that ends gives the port no animation input.
TEST_F(AnimationPlayableTest, ScriptPlayablesArePassedThroughByTheirOwnPort)
{
    std::vector<std::string> visits;
    RecordingAnimationPlayable mixer(&visits, "mixer"), a(&visits, "a"), b(&visits, "b"), c(&visits, "c");
    Playable throughZero(kPlayableDataScript), throughOne(kPlayableDataScript);
    // Port 0: a script playable whose input 0 is a.
    ASSERT_TRUE(Playable::Connect(&a, &throughZero, 0, -1));
    ASSERT_TRUE(Playable::Connect(&throughZero, &mixer, 0, -1));
    // Port 1: a script playable with only an input 0 (b), so no input 1.
    ASSERT_TRUE(Playable::Connect(&b, &throughOne, 0, -1));
    ASSERT_TRUE(Playable::Connect(&throughOne, &mixer, 0, -1));
    // Port 2: c itself.
    ASSERT_TRUE(Playable::Connect(&c, &mixer, 0, -1));

    EXPECT_EQ(AnimationPlayable::FirstAnimationInput(&mixer, 0), &a);
    EXPECT_EQ(AnimationPlayable::FirstAnimationInput(&mixer, 1), nullptr);
    EXPECT_EQ(AnimationPlayable::FirstAnimationInput(&mixer, 2), &c);
    EXPECT_EQ(AnimationPlayable::FirstAnimationInput(&mixer, 3), nullptr);

    AnimationPlayableEvaluationContext context;
    AnimationPlayableEvaluationInput input;
    AnimationPlayableEvaluationOutput output;
    mixer.Evaluate(context, input, output);
    EXPECT_EQ(visits, (std::vector<std::string>{"mixer", "a", "c"}));

    // A playable of kind 0 that is not an animation playable forwards nothing.
    Playable plain(kPlayableDataAnimation);
    RecordingAnimationPlayable other;
    ASSERT_TRUE(Playable::Connect(&plain, &other, 0, -1));
    EXPECT_EQ(AnimationPlayable::FirstAnimationInput(&other, 0), nullptr);

    // Any input's flag reaches the top through the pass-through.
    EXPECT_FALSE(mixer.AnyInputFlag(1.0f));
    a.flag = true;
    EXPECT_TRUE(mixer.AnyInputFlag(1.0f));
}

// The weights handed down for event windows multiply along the path.
TEST_F(AnimationPlayableTest, EventWindowWeightsMultiplyAlongThePath)
{
    RecordingAnimationPlayable root, inner, clip, sibling;
    ASSERT_TRUE(Playable::Connect(&sibling, &root, 0, -1));
    ASSERT_TRUE(Playable::Connect(&inner, &root, 0, -1));
    ASSERT_TRUE(Playable::Connect(&clip, &inner, 0, -1));
    root.SetInputWeight(0, 0.75f);
    root.SetInputWeight(1, 0.5f);
    inner.SetInputWeight(0, 0.25f);
    dynamic_array<ClipEventWindow> windows(kMemTempAlloc);
    root.CollectClipEventWindows(windows, 0.8f);
    EXPECT_EQ(sibling.weights, std::vector<float>{0.8f * 0.75f});
    EXPECT_EQ(inner.weights, std::vector<float>{0.8f * 0.5f});
    EXPECT_EQ(clip.weights, std::vector<float>{0.8f * 0.5f * 0.25f});
}

// Connecting marks the inputs changed, which the root reports as a need to
// rebind; quiet connects and the pose record leave or make it clear.
TEST_F(AnimationPlayableTest, ConnectingAnInputAsksTheRootToRebind)
{
    RecordingAnimationPlayable root, mixer, clip, quiet;
    ASSERT_TRUE(AnimationPlayable::QuietConnect(&mixer, &root, 0, -1));
    EXPECT_FALSE(root.HaveInputsChanged());
    EXPECT_FALSE(root.NeedsRebinding());

    ASSERT_TRUE(Playable::Connect(&clip, &mixer, 0, -1));
    EXPECT_TRUE(mixer.HaveInputsChanged());
    EXPECT_FALSE(root.HaveInputsChanged());
    EXPECT_TRUE(root.NeedsRebinding());

    // The pose record clears the flag down the tree.
    root.SetPoseRecord(AnimationPlayableEvaluationContext(), nullptr);
    EXPECT_FALSE(mixer.HaveInputsChanged());
    EXPECT_FALSE(root.NeedsRebinding());

    ASSERT_TRUE(AnimationPlayable::QuietConnect(&quiet, &mixer, 0, -1));
    EXPECT_FALSE(root.NeedsRebinding());
    AnimationPlayable::QuietDisconnect(&mixer, 1);
    EXPECT_EQ(quiet.GetOutput(0), nullptr);
    EXPECT_FALSE(mixer.HaveInputsChanged());

    // A refused connect still marks the inputs changed.
    EXPECT_FALSE(mixer.ConnectInput(&quiet, 9));
    EXPECT_TRUE(mixer.HaveInputsChanged());
}

// The output root by the chain of port 0, and the marks it receives.
TEST_F(AnimationPlayableTest, TheOutputRootFollowsPortZeroOfOneKind)
{
    RecordingAnimationPlayable root, mixer, clip;
    ASSERT_TRUE(Playable::Connect(&mixer, &root, 0, -1));
    ASSERT_TRUE(Playable::Connect(&clip, &mixer, 0, -1));
    EXPECT_EQ(AnimationPlayable::FindOutputRoot(&clip, kPlayableDataAnimation), &root);
    EXPECT_EQ(AnimationPlayable::FindOutputRoot(&root, kPlayableDataAnimation), &root);
    EXPECT_EQ(AnimationPlayable::FindOutputRoot(&root, kPlayableDataScript), nullptr);

    AnimationPlayable::MarkNeedsRebinding(&clip);
    EXPECT_TRUE(clip.GetNeedsRebinding());
    EXPECT_TRUE(root.GetSubtreeNeedsRebinding());
    EXPECT_FALSE(mixer.GetSubtreeNeedsRebinding());
    // The root marked itself has no subtree to mark.
    root.ClearSubtreeNeedsRebinding();
    AnimationPlayable::MarkNeedsRebinding(&root);
    EXPECT_FALSE(root.GetSubtreeNeedsRebinding());

    // A script playable above ends the chain at the last animation one.
    Playable script(kPlayableDataScript);
    ASSERT_TRUE(Playable::Connect(&root, &script, 0, -1));
    EXPECT_EQ(AnimationPlayable::FindOutputRoot(&clip, kPlayableDataAnimation), &root);
    // More than one output port, or the marker on port 0: no root.
    RecordingAnimationPlayable split, marked;
    split.SetOutputCount(2);
    EXPECT_EQ(AnimationPlayable::FindOutputRoot(&split, kPlayableDataAnimation), nullptr);
    ASSERT_TRUE(Playable::Connect(&marked, PlayableMarker(), 0, -1));
    EXPECT_EQ(AnimationPlayable::FindOutputRoot(&marked, kPlayableDataAnimation), nullptr);
}

// Binding clears the need to rebind; destruction unbinds.
TEST_F(AnimationPlayableTest, BindingAndDestructionSetTheBindingFlags)
{
    RecordingAnimationPlayable playable;
    AnimationPlayable::MarkNeedsRebinding(&playable);
    EXPECT_TRUE(playable.GetNeedsRebinding());
    playable.Bind(AnimationPlayableBindingContext());
    EXPECT_TRUE(playable.AreBindingsAllocated());
    EXPECT_FALSE(playable.GetNeedsRebinding());
    playable.Destroy();
    EXPECT_FALSE(playable.AreBindingsAllocated());
}
} // namespace
