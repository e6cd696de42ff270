// AnimationPosePlayable: replays a captured pose. Binding makes the pose for
// the animator's values; the pose record handed down after an evaluation is
// copied in when a capture was asked for; both passes then lay the captured
// values over the output (the root transform and the asked-for floats in
// the root-motion pass, every value the pose or the output claims in the
// value pass). With root motion the pose keeps the captured motion record
// too and hands it on in the root-motion pass; human poses come with the
// runtime's human records.
#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

class AnimationPosePlayable : public AnimationPlayable
{
public:
    AnimationPosePlayable();
    ~AnimationPosePlayable() override;

    void AllocateBindings(const AnimationPlayableBindingContext& context) override;
    void DeallocateBindings() override;
    void EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    // Copies the record into the pose when a capture was asked for, then
    // the base's.
    void SetPoseRecord(const AnimationPlayableEvaluationContext& context,
                       const AnimationPlayableEvaluationOutput* record) override;

    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }
    bool GetPropagatedFlag() const { return m_PropagatedFlag; }
    void SetPropagatedFlag(bool flag) { m_PropagatedFlag = flag; }
    const AnimationPlayableEvaluationOutput& GetPose() const { return m_Pose; }

private:
    AnimationPlayableEvaluationOutput m_Pose;
    bool m_CaptureRequested = false;
    bool m_PropagatedFlag = false;
};
