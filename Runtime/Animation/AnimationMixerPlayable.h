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
// asked); the value pass every value. Motion records and human poses come
// with the runtime's motion records. The passes may run in the animator's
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
