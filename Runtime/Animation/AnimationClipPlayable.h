// AnimationClipPlayable: plays one AnimationClip in a playable graph. Its
// local clock is the clip time; binding finds the clip among the animator's
// clips and makes its sampling state; both evaluation passes sample the
// muscle clip at the playable's normalized time; and each frame it reports
// the stretch of clip time it crossed, for the clip's events.
//
// The passes write the sampled values that the clip's curve maps bind into
// the pose (the root transform, and the float values when asked, in the
// root-motion pass; every bound value in the value pass), each unanimated
// value from the defaults and claimed unless leave-unanimated is set; the
// root-motion pass then takes an additive clip's reference off the root and
// the floats and closes a blended loop; the value pass does the same over
// the whole pose, after taking a generic clip's root motion off the avatar's
// root-motion node. With root motion the root-motion pass samples the clip
// at the previous time too and reports the motion between the two samples
// (as the frame's move unless the target request keeps rates), keeps it
// for the value pass, and answers a body-target request with the root's
// transform at the requested time; the human pose comes with the runtime's
// human records. Main thread for binding; the passes may run in the
// animator's jobs, using only this playable's scratch and job-temporary
// memory.
#pragma once

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationPlayable.h"

#include <cstdint>

namespace animus
{
struct ClipMemory;
struct ClipOutput;
struct ClipCurveMap;
struct ClipSet;
struct ClipMuscleConstant;
struct TransitionConstant;
} // namespace animus

enum ClipEventFlags : uint32_t
{
    // The window includes its start (the first advance).
    kClipEventIncludeStart = 1u << 0,
    // The window stops at the end of the playing state's transition.
    kClipEventClampAtTransitionEnd = 1u << 1,
    kClipEventDefault = 0x80,
};

namespace animus
{
namespace statemachine
{
struct StateMachineMemory;
}
} // namespace animus

// What the state machine that plays a clip tells it of its state each
// frame: the behaviour messages due (128 none), the state's time parameter
// (previous -1 without one), times and speeds.
struct AnimationClipStateProperties
{
    uint32_t message = 128;
    bool ikOnFeet = false;
    float previousParameterTime = -1.0f;
    float currentParameterTime = 0.0f;
    // Seconds.
    float previousTime = 0.0f;
    const animus::statemachine::StateMachineMemory* memory = nullptr;
    int32_t firstEval = 0;
    bool writeDefaultValues = true;
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    float stateSpeed = 1.0f;
    float speedModifier = 1.0f;
};

class AnimationClipPlayable : public AnimationPlayable
{
public:
    // An embedded record with a virtual destructor for the state memory of
    // later passes.
    struct Memory
    {
        virtual ~Memory() = default;
    };

    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    // The previous time becomes the current one, then the base.
    void SetTime(double time) override;
    ScriptingClassPtr GetScriptClass() const override;
    // The first non-zero advance marks the window's start for events.
    void AdvanceTime(double delta) override;

    void EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    void CollectAnimationClips(AnimationClipVector& clips) override;
    void CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight) override;
    void CollectClipPlayables(AnimationPlayableArray& playables) override;
    // Finds the clip among the context's clips; bound whether or not found.
    void AllocateBindings(const AnimationPlayableBindingContext& context) override;
    void DeallocateBindings() override;
    Object* GetAnimationAsset() override;
    void SetClipEventFlags(uint32_t flags) override { m_EventFlags = flags; }

    // A different clip is kept and the playable marked for rebinding.
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }

    float GetClipSpeed() const { return m_ClipSpeed; }
    void SetClipSpeed(float speed) { m_ClipSpeed = speed; }
    bool GetMirror() const { return m_Mirror; }
    void SetMirror(bool mirror) { m_Mirror = mirror; }
    float GetCycleOffset() const { return m_CycleOffset; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    bool GetLeaveUnanimated() const { return m_LeaveUnanimated; }
    void SetLeaveUnanimated(bool leave) { m_LeaveUnanimated = leave; }
    // Normalized (previous, current) for the event window; a negative
    // previous time lets the clock decide.
    void SetEventWindowOverride(float previous, float current)
    {
        m_OverridePrevious = previous;
        m_OverrideCurrent = current;
    }
    void SetTransition(const animus::TransitionConstant* transition) { m_Transition = transition; }
    void SetStateInfo(const AnimatorStateInfo& info) { m_StateInfo = info; }
    const AnimatorStateInfo& GetStateInfo() const { return m_StateInfo; }
    AnimationClipStateProperties& GetStateProperties() { return m_StateProperties; }
    int32_t GetFirstAdvanceState() const { return m_FirstAdvanceState; }
    uint32_t GetClipEventFlags() const { return m_EventFlags; }
    float GetPreviousClipTime() const { return m_PreviousTime; }
    float GetCycleFraction() const { return m_CycleFraction; }
    bool HasRootCurves() const { return m_HasRootCurves; }
    bool HasMuscleCurves() const { return m_HasMuscleCurves; }
    const animus::ClipMuscleConstant* GetClipConstant() const { return m_ClipConstant; }
    const animus::ClipOutput* GetClipOutput() const { return m_ClipOutput; }
    // OR'ed into the value pass's output flag; handed to sampling.
    bool GetPropagatedFlag() const { return m_PropagatedFlag; }
    void SetPropagatedFlag(bool flag) { m_PropagatedFlag = flag; }
    bool GetSamplingFlag() const { return m_SamplingFlag; }
    void SetSamplingFlag(bool flag) { m_SamplingFlag = flag; }

private:
    // The playable's normalized times, both 0 for a clip without length.
    struct ClipTimes
    {
        float time = 0.0f;
        float previous = 0.0f;
    };
    ClipTimes GetClipTimes() const;
    // Samples the muscle clip at normalized time t (its clip time by the
    // loop, speed and cycle offsets; negative: the time whose sign decides
    // the wrap) through memory into output; answers the cycle fraction.
    float SampleMuscleClip(float t, bool negative, animus::ClipMemory& memory, animus::ClipOutput& output) const;
    // At the current time into the clip output.
    float SampleCurrent();
    // The clip's humanoid pose into the output's human poses.
    void EvaluateHumanPose(const AnimationPlayableEvaluationContext& context, AnimationPlayableEvaluationOutput& output);
    // A bound gravity-weight curve's written value, else by the rig.
    float GravityWeight(const AnimationPlayableEvaluationContext& context,
                        const AnimationPlayableEvaluationInput& input,
                        const AnimationPlayableEvaluationOutput& output) const;
    // A requested body target's transform at its time, relative to the
    // clip's start, into the motion (the root only).
    void EvaluateTarget(const AnimationPlayableEvaluationContext& context,
                        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) const;
    // The sampled values the curve map binds into output (the root
    // transform only, or everything; floats when asked), the others from
    // defaults with the flag !leave unanimated.
    void WriteValues(const AnimationPlayableEvaluationContext& context, const animus::ValueArray* defaults,
                     AnimationPlayableEvaluationOutput& output, bool rootOnly, bool floats) const;
    bool CanCorrect(const AnimationPlayableEvaluationOutput& output) const;
    // An additive clip's reference taken off the root transform's claimed
    // values, then a blended loop closed by (start - stop) x the cycle
    // fraction.
    void CorrectRootValues(const AnimationPlayableEvaluationContext& context, AnimationPlayableEvaluationOutput& output,
                           bool additive) const;
    // The same for the claimed float values.
    void CorrectFloatValues(AnimationPlayableEvaluationOutput& output, bool additive) const;
    // The whole pose: a generic clip's root motion taken off the avatar's
    // root-motion node (not for an additive input; with a blended loop off
    // its start and stop values too), then the same corrections over every
    // claimed value the clip animates.
    void CorrectPose(const AnimationPlayableEvaluationContext& context, AnimationPlayableEvaluationOutput& output,
                     bool additive) const;

    Memory m_Memory;
    const animus::ClipMuscleConstant* m_ClipConstant = nullptr;
    const animus::ClipCurveMap* m_CurveMap = nullptr;
    // The set the map belongs to, whose counts size the maps.
    const animus::ClipSet* m_ClipSet = nullptr;
    animus::ClipMemory* m_ClipMemory = nullptr;
    animus::ClipOutput* m_ClipOutput = nullptr;
    // The root-motion pass's motion, kept for the value pass.
    animus::MotionOutput* m_MotionScratch = nullptr;
    float m_CycleFraction = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_ClipSpeed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_LeaveUnanimated = true;
    float m_OverridePrevious = -1.0f;
    float m_OverrideCurrent = -1.0f;
    // 0 never advanced by a non-zero delta, 1 the first such advance, 2 later.
    int32_t m_FirstAdvanceState = 0;
    uint32_t m_EventFlags = kClipEventDefault;
    const animus::TransitionConstant* m_Transition = nullptr;
    AnimatorStateInfo m_StateInfo;
    AnimationClipStateProperties m_StateProperties;
    AnimationClip* m_Clip = nullptr;
    bool m_PropagatedFlag = true;
    bool m_SamplingFlag = false;
    bool m_HasMuscleCurves = false;
    bool m_HasRootCurves = false;
};
