// AnimationMixerPlayable: blends its animation inputs by their port
// weights. Inputs of weight above 0 are gathered in port order; one input of
// weight exactly 1 evaluates straight into the pose; otherwise each input is
// evaluated into a scratch pose from the job-temporary allocator and
// accumulated by its weight (rotations on the sum's half-sphere, integers
// from the heaviest input), and the sum is completed with the defaults for
// the weight left below 1 (none for an additive evaluation), never divided
// by the total.
//
// The root-motion pass blends the root transform (and the float values when
// asked) and sums the inputs' motion records by weight (the missing weight
// as identity rotation, the gravity weight over the total); the value pass
// every value, each input with its own motion at hand. Human poses come
// with the runtime's human records. The passes may run in the animator's
// jobs; the scratch is freed before each returns.
#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    AnimationMixerPlayable();

    ScriptingClassPtr GetScriptClass() const override;
    void EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;

private:
    void Blend(bool rootMotionPass, const AnimationPlayableEvaluationContext& context,
               const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);
};

// The mixer of one controller layer's state machine: the current state at
// input 0, the next state (during a transition) at 1 and the pose playable
// that holds an interrupted transition at the pose input (2 at first). The
// state machine's evaluation rotates the inputs as transitions complete or
// are interrupted; every connect and disconnect is a quiet one.
class AnimationStateMachineMixerPlayable : public AnimationMixerPlayable
{
public:
    AnimationStateMachineMixerPlayable();

    // which 0: the source of input 1; which 1: the source of input 0.
    Playable* GetStateInput(int32_t which) const { return GetInput(which == 0 ? 1 : 0); }
    Playable* GetPoseInput() const { return GetInput(m_PoseInput); }
    int32_t GetPoseInputIndex() const { return m_PoseInput; }

    // The next state becomes the current one; the old current state's
    // inputs but its last lose their weight and clips. From an interrupted
    // transition (pose input 0) the states move down and the pose goes back
    // to input 2. Inputs 1 and 2 end at weight 0.
    void CompleteTransition();
    // The pose of the interrupted transition becomes the current input
    // (its propagated flag set to flag), the current state moves to input 2.
    void InterruptTransition(bool flag);
    // Completes when not interrupted and the pose is at input 0; interrupts
    // when interrupted and it is not.
    void UpdateTransitionInputs(bool interrupted, bool flag);

private:
    int32_t m_PoseInput = 2;
};
