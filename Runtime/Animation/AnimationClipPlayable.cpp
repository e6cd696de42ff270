/*
 * Plays one animation clip as a node of a playable graph, turning its curves into slots of a
 * shared value array, a root motion result and a human pose. SetClip asks for rebinding, and
 * AllocateBindings then caches the clip's constant, its curve map and the sampling buffers, which
 * DeallocateBindings drops. Time changes record where the last frame stood, so root motion and
 * events can work on the span between two times. EvaluateRootMotion samples both ends of that span
 * and leaves its motion in m_MotionScratch, where Evaluate picks it up for the full pose. Both
 * passes write sampled values first and then apply the additive and loop corrections, weighted by
 * m_CycleFraction from the latest sample.
 */
#include "Runtime/Animation/AnimationClipPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/ClipMotion.h"
#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/Animus/StateConstant.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayFill.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// The muscle clip slots whose curves make a clip's root motion: 0, 2, 4 and
// 6 of the motion transform, 7, 8, 10 and 12 of the root transform.
constexpr int32_t kClipPlayableRootCurveSlots[] = {0, 2, 4, 6, 7, 8, 10, 12};

// A missing clip gives 0, the same as an empty one, so callers need a single test before they
// divide by the result.
float ClipPlayableDuration(AnimationClip* clip)
{
    return clip != nullptr ? clip->GetDuration() : 0.0f;
}
} // namespace

AnimationClipPlayable::AnimationClipPlayable() : AnimationPlayable(kPlayableDataAnimation)
{
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    // The qualified call frees this class's buffers while the object is still a clip playable; by
    // the time the base destructor runs, this override can no longer be reached.
    AnimationClipPlayable::DeallocateBindings();
}

void AnimationClipPlayable::SetTime(double time)
{
    // Taken before the base call replaces the time. Moving from 0.5 to 2.0 thus records 0.5 as the
    // previous time, and the next root motion or event window spans the jump.
    m_PreviousTime = float(GetTime());
    AnimationPlayable::SetTime(time);
}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationClipPlayable;
}

void AnimationClipPlayable::AdvanceTime(double delta)
{
    // After an explicit SetTime the previous time is already recorded, and reading it here would
    // collapse the span to the new time. The event flags are likewise left as they are in that
    // case.
    if (!HasFlag(kPlayableTimeWasSet))
    {
        m_PreviousTime = float(GetTime());
        m_EventFlags = kClipEventDefault;
    }
    // m_FirstAdvanceState counts the start of playback: 0 until a non-zero delta arrives, 1 during
    // that advance, 2 from the next one on. Deltas 0, 0.1, 0.1 give 0, 1, 2.
    // CollectClipEventWindows gives no window of its own while it is 0.
    if (m_FirstAdvanceState == 1)
        m_FirstAdvanceState = 2;
    else if (delta != 0.0 && m_FirstAdvanceState == 0)
    {
        // Must come after the reset to kClipEventDefault above, which would otherwise wipe the
        // request to include the start in the first window.
        m_EventFlags = kClipEventIncludeStart;
        m_FirstAdvanceState = 1;
    }
    AnimationPlayable::AdvanceTime(delta);
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    // Setting the same clip again returns early, so it costs no rebinding.
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    // The cached constant, curve map and buffers are not touched here. They belong to the earlier
    // clip until DeallocateBindings and AllocateBindings have run.
    MarkNeedsRebinding(this);
}

Object* AnimationClipPlayable::GetAnimationAsset()
{
    return m_Clip;
}

// Finds the clip's entry in the context's clip set and caches what the evaluation needs. The
// cached pointers are set together and only once the constant, its curves and the entry are all
// found, so a non-null m_ClipConstant implies a non-null m_CurveMap and m_ClipSet. In the other
// cases the playable stays unbound, and both evaluation passes fall back to the base values.
void AnimationClipPlayable::AllocateBindings(const AnimationPlayableBindingContext& context)
{
    if (!AreBindingsAllocated() && m_Clip != nullptr && context.clipSet != nullptr)
    {
        const animus::ClipSet& set = *context.clipSet;
        const animus::ClipCurveMap* entry = nullptr;
        // The first entry for this clip wins. A set without curve maps ends the loop at once, and
        // a clip without a muscle clip matches no entry.
        for (uint32_t i = 0; i < set.clipCount && set.curveMaps != nullptr; ++i)
            if (set.curveMaps[i].clip == m_Clip && m_Clip->HasMuscleClip())
            {
                entry = &set.curveMaps[i];
                break;
            }
        const animus::ClipMuscleConstant* constant = entry != nullptr ? m_Clip->GetMuscleClip() : nullptr;
        const animus::Clip* curves = constant != nullptr ? constant->m_Clip.Get() : nullptr;
        if (curves != nullptr)
        {
            m_ClipConstant = constant;
            m_CurveMap = entry;
            // The set, the entry and the constant are borrowed, not copied, so they must stay
            // alive until DeallocateBindings clears the pointers.
            m_ClipSet = context.clipSet;
            m_HasRootCurves = false;
            // A slot holding -1 has no curve, so one other value among these slots is enough to
            // report root motion later.
            for (int32_t slot : kClipPlayableRootCurveSlots)
                m_HasRootCurves = m_HasRootCurves || constant->m_IndexArray[slot] != -1;
            m_HasMuscleCurves = false;
            for (uint32_t slot = 14; slot < animus::ClipMuscleConstant::kIndexCount; ++slot)
                m_HasMuscleCurves = m_HasMuscleCurves || constant->m_IndexArray[slot] != -1;
            // A negative evaluatedCurveCount means no such count is known, and the clip's full
            // curve count is used. The sign test has to come before the cast, which would turn -1
            // into 4294967295.
            const uint32_t total = context.useEvaluatedCurveCount && entry->evaluatedCurveCount >= 0
                                       ? uint32_t(entry->evaluatedCurveCount)
                                       : animus::GetClipCurveCount(*curves);
            m_ClipMemory = animus::CreateClipMemory(*curves, total, GetAllocator());
            m_ClipOutput = animus::CreateClipOutputForClip(*curves, GetAllocator());
            // Left null when neither root motion nor a human rig is wanted. The code that uses
            // m_MotionScratch tests for that instead of looking at the context again.
            if (context.rootMotion || context.human)
                m_MotionScratch = animus::CreateMotionOutput(GetAllocator());
        }
    }
    // The base call runs whether or not a clip was found, so a playable without one still takes
    // part in binding.
    AnimationPlayable::AllocateBindings(context);
}

void AnimationClipPlayable::DeallocateBindings()
{
    if (AreBindingsAllocated())
    {
        // The buffers go back to the allocator they were created with; the constant, curve map and
        // set below are just forgotten, since this object does not own them. Clearing
        // m_ClipConstant is what sends later evaluations down the unbound path.
        animus::DestroyClipMemory(m_ClipMemory, GetAllocator());
        animus::DestroyClipOutput(m_ClipOutput, GetAllocator());
        animus::DestroyMotionOutput(m_MotionScratch, GetAllocator());
        m_ClipMemory = nullptr;
        m_ClipOutput = nullptr;
        m_MotionScratch = nullptr;
        m_ClipConstant = nullptr;
        m_CurveMap = nullptr;
        m_ClipSet = nullptr;
    }
    AnimationPlayable::DeallocateBindings();
}

// Gives both times as multiples of the clip's length, not wrapped: with a duration of 2, a time of
// 3 and a previous time of 2.8 become 1.5 and 1.4. A zero duration keeps the defaults of ClipTimes
// instead of dividing by zero.
AnimationClipPlayable::ClipTimes AnimationClipPlayable::GetClipTimes() const
{
    const float duration = ClipPlayableDuration(m_Clip);
    ClipTimes times;
    if (duration != 0.0f)
    {
        times.time = float(GetTime()) / duration;
        times.previous = m_PreviousTime / duration;
    }
    return times;
}

// Evaluates the clip's curves at t, given in clip lengths, and returns the normalized time that
// ComputeClipTime reports. Memory and output come from the caller, so the same code serves the
// current frame, the previous time and a target sampled on copies. m_ClipConstant must be set.
// Without curves the last fraction is returned and the output is left alone.
float AnimationClipPlayable::SampleMuscleClip(float t, bool negative, animus::ClipMemory& memory,
                                              animus::ClipOutput& output) const
{
    const animus::Clip* curves = m_ClipConstant->m_Clip.Get();
    if (curves == nullptr)
        return m_CycleFraction;
    float normalized = 0.0f, cycle = 0.0f;
    // The clip's own cycle offset and the one set on this playable add up, so 0.25 and 0.5 shift
    // the sample by 0.75 of a cycle.
    const float clipTime = animus::ComputeClipTime(m_ClipConstant->m_LoopTime, normalized, cycle, negative, t,
                                                   m_ClipConstant->m_StartTime, m_ClipConstant->m_StopTime,
                                                   m_ClipConstant->m_CycleOffset + m_CycleOffset, m_ClipSpeed);
    animus::EvaluateClip(*curves, clipTime, memory, output);
    return normalized;
}

// Samples this frame into the bound buffers. Unbound, it hands back the stored fraction, so
// callers can assign the result to m_CycleFraction without a test.
float AnimationClipPlayable::SampleCurrent()
{
    if (m_ClipMemory == nullptr || m_ClipOutput == nullptr)
        return m_CycleFraction;
    const ClipTimes times = GetClipTimes();
    return SampleMuscleClip(times.time, times.time < 0.0f, *m_ClipMemory, *m_ClipOutput);
}

namespace
{
// The curves at index c to c + lanes - 1 are sampled values.
bool ClipCurvesInRange(int32_t c, uint32_t lanes, uint32_t count)
{
    // The sign test must come first: -1 cast to uint64_t is the largest value, and adding one lane
    // wraps it to 0, which would pass as in range. For a valid index the 64-bit sum cannot
    // overflow.
    return c >= 0 && uint64_t(c) + lanes <= count;
}

void ClearClipPlayableMask(AnimationPlayableEvaluationOutput& output)
{
    if (output.mask != nullptr)
        animus::SetValueMask(*output.mask, false);
}
} // namespace

// Writes the sampled curves into the output slots and marks them in the mask. With rootOnly it
// handles the root transform, if bound, and the float curves if asked; otherwise the whole pose
// including object curves. It relies on a preceding sample in m_ClipOutput and does not apply the
// additive or loop corrections.
void AnimationClipPlayable::WriteValues(const AnimationPlayableEvaluationContext& context,
                                        const animus::ValueArray* defaults, AnimationPlayableEvaluationOutput& output,
                                        bool rootOnly, bool floats) const
{
    if (output.values == nullptr || output.mask == nullptr || m_CurveMap == nullptr || m_ClipSet == nullptr ||
        m_ClipOutput == nullptr)
        return;
    animus::ValueArray& out = *output.values;
    animus::ValueArrayMask& mask = *output.mask;
    const float* v = m_ClipOutput->m_Values;
    // A missing value buffer counts as zero samples, so the range checks reject every curve index
    // before v is read.
    const uint32_t sampled = v != nullptr ? m_ClipOutput->m_Count : 0;
    // The mask value for slots the clip has no curve for. By default they are claimed and take the
    // defaults; with m_LeaveUnanimated set they stay unclaimed.
    const bool unanimated = !m_LeaveUnanimated;
    const animus::ClipCurveMap& map = *m_CurveMap;
    // An empty array stands in when there are no defaults, so that base can be a reference in
    // either case.
    const animus::ValueArray none;
    const animus::ValueArray& base = defaults != nullptr ? *defaults : none;
    // The object curves are written below, as the index of their object.
    animus::ClipValueBinding binding;
    binding.position = map.positionMap;
    binding.quaternion = map.quaternionMap;
    binding.euler = map.eulerMap;
    binding.eulerOrder = map.eulerOrderMap;
    binding.scale = map.scaleMap;
    binding.floats = map.floatMap;
    binding.positionCount = m_ClipSet->positionCount;
    binding.rotationCount = m_ClipSet->rotationCount;
    binding.scaleCount = m_ClipSet->scaleCount;
    binding.floatCount = m_ClipSet->floatCount;
    if (rootOnly)
    {
        if (context.rootTransformBound)
            animus::WriteTransformValues(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                         base, v, sampled, binding, out, mask, unanimated);
        if (floats)
            animus::WriteClipFloatValues(base, v, sampled, binding, out, mask, unanimated, nullptr);
        return;
    }
    animus::WriteClipValues(base, v, sampled, binding, 0, out, mask, unanimated, nullptr);
    // Object curves sample the index of their object.
    const uint32_t intCount = std::min({m_ClipSet->objectCount, out.m_IntValues.count, mask.m_IntValues.count});
    for (uint32_t i = 0; i < intCount; ++i)
    {
        const int32_t c = map.objectMap != nullptr ? map.objectMap[i] : -1;
        if (ClipCurvesInRange(c, 1, sampled))
        {
            // The cast drops the fraction towards zero, so a sampled 3.0 becomes index 3 and 2.9
            // would become 2.
            out.m_IntValues[i] = int32_t(v[c]);
            mask.m_IntValues[i] = 1;
            continue;
        }
        // The default is copied even when the slot is then left unclaimed; readers have to go by
        // the mask, not by the value.
        if (defaults != nullptr && i < defaults->m_IntValues.count)
            out.m_IntValues[i] = defaults->m_IntValues[i];
        mask.m_IntValues[i] = unanimated;
    }
}

// The root pass: samples the previous and current times, writes the root transform and optional
// floats, computes the motion between the two times, then corrects the written values. It also
// stores the motion for Evaluate, so it has to run before Evaluate when root motion or a human
// pose is wanted.
void AnimationClipPlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                               const AnimationPlayableEvaluationInput& input,
                                               AnimationPlayableEvaluationOutput& output)
{
    output.hasRootMotion = output.hasRootMotion || m_HasRootCurves;
    const bool writes = context.rootTransformBound || input.floatValues;
    // Unbound, there is nothing to sample: the motion is reset and the root slots take the base
    // values, if there are some and unanimated slots are to be filled.
    if (m_ClipConstant == nullptr)
    {
        if (output.motion != nullptr)
            animus::ResetMotionOutput(*output.motion);
        if (!writes || output.mask == nullptr)
            return;
        // The whole mask is cleared first and the root slots are claimed after it; the other order
        // would lose the claim.
        ClearClipPlayableMask(output);
        animus::SetTransformValueMask(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                      *output.mask, !m_LeaveUnanimated);
        if (m_LeaveUnanimated || input.baseValues == nullptr || output.values == nullptr)
            return;
        animus::CopyTransformValues(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                    *input.baseValues, *output.values);
        if (input.floatValues && input.defaultMask != nullptr)
        {
            animus::CopyFloatValueMask(*input.defaultMask, *output.mask);
            const animus::ValueArrayMask& defaults = *input.defaultMask;
            const uint32_t count = std::min({input.baseValues->m_FloatValues.count, output.values->m_FloatValues.count,
                                             defaults.m_FloatValues.count});
            // Only floats marked in the default mask are copied, over the shortest of the three
            // arrays, so the others keep what the output held.
            for (uint32_t i = 0; i < count; ++i)
                if (defaults.m_FloatValues[i] != 0)
                    output.values->m_FloatValues[i] = input.baseValues->m_FloatValues[i];
        }
        return;
    }
    // With root motion the clip is sampled at the previous time too, both
    // times wrapping as the current one's sign says.
    const bool motion = context.rootMotion || context.human;
    const ClipTimes times = GetClipTimes();
    animus::memory::AnimusAllocator scratch(kMemTempAlloc);
    const animus::Clip* curves = m_ClipConstant->m_Clip.Get();
    animus::ClipOutput* previous = nullptr;
    if (motion && curves != nullptr && m_ClipMemory != nullptr && m_ClipOutput != nullptr)
    {
        // The previous time is sampled first because both samples go through m_ClipMemory. The
        // current sample then comes last and leaves that memory at the current time. The separate
        // output keeps the earlier values from being overwritten.
        previous = animus::CreateClipOutputForClip(*curves, scratch);
        if (previous != nullptr)
            SampleMuscleClip(times.previous, times.time < 0.0f, *m_ClipMemory, *previous);
    }
    // Sets the loop weight that CorrectRootValues and CorrectFloatValues use further down, so it
    // must precede them.
    m_CycleFraction = SampleCurrent();

    if (writes)
    {
        // Slots without curves are filled from the override if there is one, else from the
        // context's defaults. Base values take precedence over both, except for an additive clip
        // or when unanimated slots are left alone.
        const animus::ValueArray* defaults =
            input.defaultValuesOverride != nullptr ? input.defaultValuesOverride : context.defaultValues;
        if (!input.additive && !m_LeaveUnanimated && input.baseValues != nullptr)
            defaults = input.baseValues;
        // This pass writes no more than the root and floats, so old claims on other slots must go
        // or they would pass for values of this frame.
        ClearClipPlayableMask(output);
        WriteValues(context, defaults, output, true, input.floatValues);
    }

    if (motion && output.motion != nullptr)
    {
        animus::MotionOutput& out = *output.motion;
        animus::ClipMuscleInput clipInput;
        clipInput.m_Time = times.time;
        clipInput.m_PreviousTime = times.previous;
        clipInput.m_Speed = m_ClipSpeed;
        clipInput.m_Mirror = m_Mirror;
        clipInput.m_CycleOffset = m_CycleOffset;
        clipInput.m_RelativeToStart = m_SamplingFlag;
        const float* previousValues = previous != nullptr ? previous->m_Values : nullptr;
        const uint32_t previousCount = previous != nullptr ? previous->m_Count : 0;
        // Missing samples are handed over as null with a count of 0, so pointer and count agree.
        const float* currentValues = m_ClipOutput != nullptr ? m_ClipOutput->m_Values : nullptr;
        const uint32_t currentCount = m_ClipOutput != nullptr ? m_ClipOutput->m_Count : 0;
        animus::ComputeClipMotion(*m_ClipConstant, clipInput, previousValues, previousCount, currentValues,
                                  currentCount, out, context.human);
        // The frame's move rather than its rate, unless the request keeps
        // the rates.
        if (input.targetRequest == nullptr || !input.targetRequest->noScaling)
        {
            // A velocity of 3 with a delta time of 0.02 becomes a move of 0.06. Both velocities
            // are scaled by the delta time held in the same output.
            const float dt = out.m_DeltaTime;
            out.m_Velocity = animus::float4{out.m_Velocity.x * dt, out.m_Velocity.y * dt, out.m_Velocity.z * dt,
                                            out.m_Velocity.w * dt};
            out.m_AngularVelocity =
                animus::float4{out.m_AngularVelocity.x * dt, out.m_AngularVelocity.y * dt,
                               out.m_AngularVelocity.z * dt, out.m_AngularVelocity.w * dt};
        }
        // Reads the float slots and the mask, so it has to follow WriteValues. It also runs ahead
        // of CorrectFloatValues and thus returns the curve's value before the additive and loop
        // corrections.
        out.m_GravityWeight = GravityWeight(context, input, output);
        if (input.additive)
            animus::MotionOutputClearForAdditive(out);
    }
    animus::DestroyClipOutput(previous, scratch);

    if (writes)
    {
        CorrectRootValues(context, output, input.additive);
        if (input.floatValues)
            CorrectFloatValues(output, input.additive);
    }
    // Kept for the second pass, where Evaluate restores it to take root motion out of the pose and
    // EvaluateHumanPose reads the root from it.
    if (motion && output.motion != nullptr && m_MotionScratch != nullptr)
        *m_MotionScratch = *output.motion;
    EvaluateTarget(context, input, output);
}

// Gives the gravity weight for this frame's motion. Without a claimed curve value, a human rig or
// one with a root-motion node gets 1 if m_LoopBlendPositionY is set and 0 if not; other rigs get
// 1. m_ClipConstant must be set, which the caller has checked.
float AnimationClipPlayable::GravityWeight(const AnimationPlayableEvaluationContext& context,
                                           const AnimationPlayableEvaluationInput& input,
                                           const AnimationPlayableEvaluationOutput& output) const
{
    // A bound "GravityWeight" curve the pass wrote decides; else a rig with
    // a root-motion node keeps gravity off a clip whose height is baked.
    const int32_t index = m_ClipSet != nullptr ? m_ClipSet->gravityWeightIndex : -1;
    // The sign test guards the casts after it, and the mask test skips a slot that has no value
    // for this frame.
    if (index >= 0 && input.floatValues && output.values != nullptr && output.mask != nullptr &&
        uint32_t(index) < output.values->m_FloatValues.count && uint32_t(index) < output.mask->m_FloatValues.count &&
        output.mask->m_FloatValues[uint32_t(index)] != 0)
        return output.values->m_FloatValues[uint32_t(index)];
    const bool rootNode = context.avatarConstant != nullptr && context.avatarConstant->m_RootMotionBoneIndex != -1;
    if (context.human || rootNode)
        return m_ClipConstant->m_LoopBlendPositionY ? 1.0f : 0.0f;
    return 1.0f;
}

// Works out where the root will be at the requested normalized time, such as 0.8 for a point four
// fifths into the clip, and stores it in m_TargetX. It does nothing without a request, with a
// bodyTarget of -1, or when no motion is being taken.
void AnimationClipPlayable::EvaluateTarget(const AnimationPlayableEvaluationContext& context,
                                           const AnimationPlayableEvaluationInput& input,
                                           AnimationPlayableEvaluationOutput& output) const
{
    const AnimationPlayableTargetRequest* request = input.targetRequest;
    if (m_ClipConstant == nullptr || request == nullptr || request->bodyTarget == -1 ||
        !(context.rootMotion || context.human) || output.motion == nullptr || m_ClipMemory == nullptr)
        return;
    const animus::Clip* curves = m_ClipConstant->m_Clip.Get();
    if (curves == nullptr)
        return;
    // Sampled on copies, so that this frame's sampling state stays as it is.
    animus::memory::AnimusAllocator scratch(kMemTempAlloc);
    animus::ClipMemory* memory = animus::CopyClipMemory(*m_ClipMemory, scratch);
    animus::ClipOutput* sample = animus::CreateClipOutputForClip(*curves, scratch);
    if (memory != nullptr && sample != nullptr)
    {
        // The wrapping direction follows the sign of the requested time, not that of the
        // playable's current time.
        SampleMuscleClip(request->normalizedTime, request->normalizedTime < 0.0f, *memory, *sample);
        // The root; the humanoid targets come with the human rig.
        const animus::xform root = animus::GetXFormFromValues(*m_ClipConstant, sample->m_Values, sample->m_Count, 7);
        // The root is stored relative to the clip's start transform, not in the clip's own space.
        output.motion->m_TargetX = animus::XFormInvMul(m_ClipConstant->m_StartX, root);
    }
    animus::DestroyClipOutput(sample, scratch);
    animus::DestroyClipMemory(memory, scratch);
}

namespace
{
// The product a times b with w as the real part. Order matters: as a rotation, b acts first and a
// second, so swapping the arguments changes the result.
animus::float4 ClipQuatMultiply(const animus::float4& a, const animus::float4& b)
{
    return animus::float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

animus::float4 ClipQuatNormalize(const animus::float4& q)
{
    const float length2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated test so that NaN, for which each comparison is false, also ends in the
    // identity, as does a length near zero.
    if (!(length2 > 1e-30f))
        return animus::float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = 1.0f / std::sqrt(length2);
    return animus::float4{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

// Equals the inverse for a unit quaternion alone, so the reference and stop rotations passed
// through here are expected to have length 1.
animus::float4 ClipQuatConjugate(const animus::float4& q)
{
    return animus::float4{-q.x, -q.y, -q.z, q.w};
}


// A bound clip's first-frame, last-frame and reference values of one slot
// (the reference is the start without a reference pose); false when the
// clip does not animate it or its curves run past the clip's deltas.
class ClipDeltaReader
{
public:
    // Keeps references to the clip's data and copies none of it, so a reader must not outlive its
    // arguments; the correction methods build one as a local. A reference pose counts as present
    // when its array has storage.
    ClipDeltaReader(const animus::ClipMuscleConstant& constant, const animus::ClipCurveMap& map,
                    const animus::ClipSet& set)
        : m_Deltas(constant.m_ValueArrayDelta), m_Reference(constant.m_ValueArrayReferencePose), m_Map(map),
          m_Set(set), m_HasReference(constant.m_ValueArrayReferencePose.begin() != nullptr)
    {
    }
    bool Position(uint32_t i, animus::float3& start, animus::float3& stop, animus::float3& ref) const
    {
        return i < m_Set.positionCount && m_Map.positionMap && Vector(m_Map.positionMap[i], start, stop, ref);
    }
    bool Scale(uint32_t i, animus::float3& start, animus::float3& stop, animus::float3& ref) const
    {
        return i < m_Set.scaleCount && m_Map.scaleMap && Vector(m_Map.scaleMap[i], start, stop, ref);
    }
    // Prefers the quaternion curves and falls back to Euler curves, also when the quaternion index
    // is out of range. Euler angles are converted with the slot's own order, or order 0 without an
    // order map. On false the outputs are untouched, which CorrectPose relies on to keep the
    // values it copied in beforehand.
    bool Rotation(uint32_t i, animus::float4& start, animus::float4& stop, animus::float4& ref) const
    {
        if (i >= m_Set.rotationCount)
            return false;
        float s[4], e[4], r[4];
        const int32_t q = m_Map.quaternionMap ? m_Map.quaternionMap[i] : -1;
        const int32_t euler = m_Map.eulerMap ? m_Map.eulerMap[i] : -1;
        if (q >= 0 && Lanes(q, 4, s, e, r))
        {
            start = animus::float4{s[0], s[1], s[2], s[3]};
            stop = animus::float4{e[0], e[1], e[2], e[3]};
            ref = animus::float4{r[0], r[1], r[2], r[3]};
            return true;
        }
        if (euler >= 0 && Lanes(euler, 3, s, e, r))
        {
            const uint32_t order = m_Map.eulerOrderMap ? uint32_t(m_Map.eulerOrderMap[i]) : 0;
            start = animus::EulerToQuaternion(s[0], s[1], s[2], order);
            stop = animus::EulerToQuaternion(e[0], e[1], e[2], order);
            ref = animus::EulerToQuaternion(r[0], r[1], r[2], order);
            return true;
        }
        return false;
    }
    bool Float(uint32_t i, float& start, float& stop, float& ref) const
    {
        return i < m_Set.floatCount && m_Map.floatMap && Lanes(m_Map.floatMap[i], 1, &start, &stop, &ref);
    }

private:
    // Reads count neighbouring curves from index c. For c = 5 and count = 3 these are 5, 6 and 7,
    // so at least 8 deltas are needed, and as many reference values if a reference pose exists.
    // The check covers the full range before the first write, so a failure leaves no half-filled
    // result.
    bool Lanes(int32_t c, uint32_t count, float* start, float* stop, float* ref) const
    {
        if (c < 0 || uint64_t(c) + count > m_Deltas.count ||
            (m_HasReference && uint64_t(c) + count > m_Reference.count))
            return false;
        for (uint32_t k = 0; k < count; ++k)
        {
            start[k] = m_Deltas[uint32_t(c) + k].m_Start;
            stop[k] = m_Deltas[uint32_t(c) + k].m_Stop;
            // Without a reference pose an additive clip is measured against its own first frame.
            ref[k] = m_HasReference ? m_Reference[uint32_t(c) + k] : start[k];
        }
        return true;
    }
    bool Vector(int32_t c, animus::float3& start, animus::float3& stop, animus::float3& ref) const
    {
        float s[3], e[3], r[3];
        if (!Lanes(c, 3, s, e, r))
            return false;
        start = animus::float3{s[0], s[1], s[2], 0.0f};
        stop = animus::float3{e[0], e[1], e[2], 0.0f};
        ref = animus::float3{r[0], r[1], r[2], 0.0f};
        return true;
    }

    const animus::BlobArray<animus::ValueDelta>& m_Deltas;
    const animus::BlobArray<float>& m_Reference;
    const animus::ClipCurveMap& m_Map;
    const animus::ClipSet& m_Set;
    bool m_HasReference;
};

// value - reference for an additive clip, then + (start - stop) x fraction
// for a blended loop.
void CorrectClipVector(animus::float3& v, const animus::float3& start, const animus::float3& stop,
                       const animus::float3& ref, bool additive, bool loopBlend, float fraction)
{
    float* lane[3] = {&v.x, &v.y, &v.z};
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {stop.x, stop.y, stop.z};
    const float r[3] = {ref.x, ref.y, ref.z};
    for (int k = 0; k < 3; ++k)
    {
        // Example with start 1, stop 4, reference 1, fraction 0.5 and a sample of 2.5: additive
        // gives 1.5, and the loop blend adds (1 - 4) x 0.5, giving 0. Without additive, the last
        // frame (4, fraction 1) lands on 1, the start value, which closes the loop without a jump.
        if (additive)
            *lane[k] -= r[k];
        if (loopBlend)
            *lane[k] += (s[k] - e[k]) * fraction;
    }
}

// The reference's inverse applied first; the rotation from the stop to
// the start, scaled towards identity by the fraction, applied after.
void CorrectClipRotation(animus::float4& v, const animus::float4& start, const animus::float4& stop,
                         const animus::float4& ref, bool additive, bool loopBlend, float fraction)
{
    // The reference goes on the left and the loop correction on the right, so the two do not mix
    // up their order: the result is reference inverse, sample, then loop step.
    if (additive)
        v = ClipQuatNormalize(ClipQuatMultiply(ClipQuatConjugate(ref), v));
    if (loopBlend)
    {
        // The rotation that leads from stop to start: at fraction 1 a sample equal to stop becomes
        // start.
        const animus::float4 d = ClipQuatMultiply(ClipQuatConjugate(stop), start);
        // Scaling x, y and z but not w, then normalizing, shrinks the angle without trigonometry,
        // though not in proportion. A 90 degree difference at fraction 0.5 gives about 53 degrees,
        // not 45; the ends 0 and 1 are exact.
        const animus::float4 weighted =
            ClipQuatNormalize(animus::float4{fraction * d.x, fraction * d.y, fraction * d.z, d.w});
        v = ClipQuatNormalize(ClipQuatMultiply(v, weighted));
    }
}

// An index past the end of the mask counts as unclaimed, so callers need no separate check of the
// mask's size.
bool ClipSlotClaimed(const animus::BlobArray<uint8_t>& mask, uint32_t i)
{
    return i < mask.count && mask[i] != 0;
}
} // namespace

// Tests what the corrections dereference: the output arrays and the cached binding.
bool AnimationClipPlayable::CanCorrect(const AnimationPlayableEvaluationOutput& output) const
{
    return output.values != nullptr && output.mask != nullptr && m_CurveMap != nullptr && m_ClipSet != nullptr &&
           m_ClipConstant != nullptr;
}

// Corrects the three root slots after the root pass wrote them. The loop blend applies only if the
// clip both loops and has m_LoopBlend set. m_ClipConstant is read ahead of CanCorrect, so the
// caller must have checked it, as EvaluateRootMotion does.
void AnimationClipPlayable::CorrectRootValues(const AnimationPlayableEvaluationContext& context,
                                              AnimationPlayableEvaluationOutput& output, bool additive) const
{
    const bool loopBlend = m_ClipConstant->m_LoopTime && m_ClipConstant->m_LoopBlend;
    if ((!additive && !loopBlend) || !context.rootTransformBound || !CanCorrect(output))
        return;
    const ClipDeltaReader reader(*m_ClipConstant, *m_CurveMap, *m_ClipSet);
    animus::ValueArray& out = *output.values;
    const animus::ValueArrayMask& mask = *output.mask;
    animus::float3 s, e, r;
    animus::float4 qs, qe, qr;
    const int32_t p = context.rootPositionIndex, q = context.rootRotationIndex, k = context.rootScaleIndex;
    // A claimed slot may hold a default instead of a sample. The reader's false for a slot without
    // curves keeps such a default from being shifted.
    if (p >= 0 && uint32_t(p) < out.m_PositionValues.count && ClipSlotClaimed(mask.m_PositionValues, uint32_t(p)) &&
        reader.Position(uint32_t(p), s, e, r))
        CorrectClipVector(out.m_PositionValues[uint32_t(p)], s, e, r, additive, loopBlend, m_CycleFraction);
    if (k >= 0 && uint32_t(k) < out.m_ScaleValues.count && ClipSlotClaimed(mask.m_ScaleValues, uint32_t(k)) &&
        reader.Scale(uint32_t(k), s, e, r))
        CorrectClipVector(out.m_ScaleValues[uint32_t(k)], s, e, r, additive, loopBlend, m_CycleFraction);
    if (q >= 0 && uint32_t(q) < out.m_QuaternionValues.count &&
        ClipSlotClaimed(mask.m_QuaternionValues, uint32_t(q)) && reader.Rotation(uint32_t(q), qs, qe, qr))
        CorrectClipRotation(out.m_QuaternionValues[uint32_t(q)], qs, qe, qr, additive, loopBlend, m_CycleFraction);
}

// The float counterpart of CorrectRootValues, over the whole float array. A sample of 0.8 with a
// reference of 0.3 becomes 0.5 when additive. It needs the same earlier check of m_ClipConstant.
void AnimationClipPlayable::CorrectFloatValues(AnimationPlayableEvaluationOutput& output, bool additive) const
{
    const bool loopBlend = m_ClipConstant->m_LoopTime && m_ClipConstant->m_LoopBlend;
    if ((!additive && !loopBlend) || !CanCorrect(output))
        return;
    const ClipDeltaReader reader(*m_ClipConstant, *m_CurveMap, *m_ClipSet);
    animus::ValueArray& out = *output.values;
    for (uint32_t i = 0; i < out.m_FloatValues.count; ++i)
    {
        float start, stop, ref;
        if (!ClipSlotClaimed(output.mask->m_FloatValues, i) || !reader.Float(i, start, stop, ref))
            continue;
        if (additive)
            out.m_FloatValues[i] -= ref;
        if (loopBlend)
            out.m_FloatValues[i] += (start - stop) * m_CycleFraction;
    }
}

// Turns the sampled full pose into the final one: takes root motion out first, then applies the
// additive and loop corrections slot by slot. It works on temporary start, stop and reference
// poses, because removing root motion needs whole poses and not single slots.
void AnimationClipPlayable::CorrectPose(const AnimationPlayableEvaluationContext& context,
                                        AnimationPlayableEvaluationOutput& output, bool additive) const
{
    if (!CanCorrect(output))
        return;
    const bool loopBlend = m_ClipConstant->m_LoopTime && m_ClipConstant->m_LoopBlend;
    const animus::AvatarConstant* avatar = context.avatarConstant;
    // A generic clip's root motion comes off the avatar's root-motion node.
    const bool removeRootMotion = context.rootMotion && !additive && avatar != nullptr &&
                                  avatar->m_RootMotionBoneIndex != -1 && output.motion != nullptr;
    if (!additive && !loopBlend && !removeRootMotion)
        return;
    animus::ValueArray& out = *output.values;
    const animus::ValueArrayMask& mask = *output.mask;
    animus::memory::AnimusAllocator scratch(kMemTempAlloc);
    if (removeRootMotion)
        animus::RemoveGenericRootMotion(*avatar, context.nodeValueMap, context.nodeValueMapCount,
                                        output.motion->m_MotionX, out, scratch);
    if (!additive && !loopBlend)
        return;

    // The start, stop and reference values of every animated slot; the
    // others keep the pose's.
    const ClipDeltaReader reader(*m_ClipConstant, *m_CurveMap, *m_ClipSet);
    const animus::ValueArrayConstant* layout = context.valueConstant;
    animus::ValueArray* start = layout ? animus::CreateValueArray(layout, scratch) : nullptr;
    animus::ValueArray* stop = layout ? animus::CreateValueArray(layout, scratch) : nullptr;
    animus::ValueArray* ref = layout ? animus::CreateValueArray(layout, scratch) : nullptr;
    animus::ValueArrayMask* animated = layout ? animus::CreateValueArrayMask(layout, scratch) : nullptr;
    // The loops run to the output's counts but index the temporary arrays as well, so the
    // corrections are skipped unless the sizes match.
    if (start && stop && ref && animated && start->m_PositionValues.count == out.m_PositionValues.count &&
        start->m_QuaternionValues.count == out.m_QuaternionValues.count &&
        start->m_ScaleValues.count == out.m_ScaleValues.count && start->m_FloatValues.count == out.m_FloatValues.count)
    {
        // Filled with the current pose so that nodes the clip does not animate have real
        // transforms when root motion is removed from these poses.
        animus::ValueArrayCopy(out, *start);
        animus::ValueArrayCopy(out, *stop);
        animus::ValueArrayCopy(out, *ref);
        animus::SetValueMask(*animated, false);
        // The reader's result is stored as the flag, so the loops below can tell animated slots
        // from those that merely hold the copied pose.
        for (uint32_t i = 0; i < out.m_PositionValues.count; ++i)
            animated->m_PositionValues[i] = reader.Position(i, start->m_PositionValues[i], stop->m_PositionValues[i],
                                                            ref->m_PositionValues[i]);
        for (uint32_t i = 0; i < out.m_ScaleValues.count; ++i)
            animated->m_ScaleValues[i] =
                reader.Scale(i, start->m_ScaleValues[i], stop->m_ScaleValues[i], ref->m_ScaleValues[i]);
        for (uint32_t i = 0; i < out.m_QuaternionValues.count; ++i)
            animated->m_QuaternionValues[i] = reader.Rotation(i, start->m_QuaternionValues[i],
                                                              stop->m_QuaternionValues[i], ref->m_QuaternionValues[i]);
        for (uint32_t i = 0; i < out.m_FloatValues.count; ++i)
            animated->m_FloatValues[i] =
                reader.Float(i, start->m_FloatValues[i], stop->m_FloatValues[i], ref->m_FloatValues[i]);
        // The pose has already lost its motion, so start and stop must lose theirs too. Otherwise
        // a root travelling from 0 to 2 would leave a difference of -2, and the loop blend would
        // pull the pose back by up to that much.
        if (removeRootMotion && loopBlend)
        {
            animus::RemoveGenericRootMotion(*avatar, context.nodeValueMap, context.nodeValueMapCount,
                                            output.motion->m_MotionStartX, *start, scratch);
            animus::RemoveGenericRootMotion(*avatar, context.nodeValueMap, context.nodeValueMapCount,
                                            output.motion->m_MotionStopX, *stop, scratch);
        }
        const float f = m_CycleFraction;
        for (uint32_t i = 0; i < out.m_PositionValues.count; ++i)
            if (animated->m_PositionValues[i] && ClipSlotClaimed(mask.m_PositionValues, i))
                CorrectClipVector(out.m_PositionValues[i], start->m_PositionValues[i], stop->m_PositionValues[i],
                                  ref->m_PositionValues[i], additive, loopBlend, f);
        for (uint32_t i = 0; i < out.m_ScaleValues.count; ++i)
            if (animated->m_ScaleValues[i] && ClipSlotClaimed(mask.m_ScaleValues, i))
                CorrectClipVector(out.m_ScaleValues[i], start->m_ScaleValues[i], stop->m_ScaleValues[i],
                                  ref->m_ScaleValues[i], additive, loopBlend, f);
        for (uint32_t i = 0; i < out.m_QuaternionValues.count; ++i)
            if (animated->m_QuaternionValues[i] && ClipSlotClaimed(mask.m_QuaternionValues, i))
                CorrectClipRotation(out.m_QuaternionValues[i], start->m_QuaternionValues[i],
                                    stop->m_QuaternionValues[i], ref->m_QuaternionValues[i], additive, loopBlend, f);
        for (uint32_t i = 0; i < out.m_FloatValues.count; ++i)
            if (animated->m_FloatValues[i] && ClipSlotClaimed(mask.m_FloatValues, i))
            {
                if (additive)
                    out.m_FloatValues[i] -= ref->m_FloatValues[i];
                if (loopBlend)
                    out.m_FloatValues[i] += (start->m_FloatValues[i] - stop->m_FloatValues[i]) * f;
            }
    }
    animus::DestroyValueArrayMask(animated, scratch);
    animus::DestroyValueArray(ref, scratch);
    animus::DestroyValueArray(stop, scratch);
    animus::DestroyValueArray(start, scratch);
}

// The pose pass: samples the current time, writes all bound slots, corrects them and then builds
// the human pose. The order matters, as CorrectPose changes what WriteValues wrote and uses the
// m_CycleFraction set here.
void AnimationClipPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                     const AnimationPlayableEvaluationInput& input,
                                     AnimationPlayableEvaluationOutput& output)
{
    if (m_ClipConstant == nullptr)
    {
        if (output.mask == nullptr)
            return;
        if (m_LeaveUnanimated)
        {
            ClearClipPlayableMask(output);
            return;
        }
        // The mask is built in steps before the copy, which takes it as its guide: claim
        // everything, release the root transform, then let the default mask decide the floats.
        // Copying sooner would bring in base values for slots released later.
        animus::SetValueMask(*output.mask, true);
        animus::SetTransformValueMask(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                      *output.mask, false);
        if (input.defaultMask != nullptr)
            animus::CopyFloatValueMask(*input.defaultMask, *output.mask);
        if (input.baseValues != nullptr && output.values != nullptr)
            animus::ValueArrayMaskedCopy(*input.baseValues, *output.values, *output.mask);
        return;
    }
    // Brings back the motion from the root pass, since CorrectPose takes the motion, start and
    // stop transforms from output.motion.
    if (context.rootMotion && output.motion != nullptr && m_MotionScratch != nullptr)
        *output.motion = *m_MotionScratch;
    m_CycleFraction = SampleCurrent();
    // The same choice as in the root pass, except that input.defaultValuesOverride is not
    // consulted here.
    const animus::ValueArray* defaults = context.defaultValues;
    if (!input.additive && !m_LeaveUnanimated && input.baseValues != nullptr)
        defaults = input.baseValues;
    WriteValues(context, defaults, output, false, true);
    CorrectPose(context, output, input.additive);
    EvaluateHumanPose(context, output);
}

// Needs the current sample in m_ClipOutput and a non-null m_ClipConstant, both of which Evaluate
// has dealt with before the call. An early return leaves humanValid as it was.
void AnimationClipPlayable::EvaluateHumanPose(const AnimationPlayableEvaluationContext& context,
                                              AnimationPlayableEvaluationOutput& output)
{
    // A humanoid's pass also takes the clip's muscles as its human pose,
    // the root where this frame's motion put it (or the clip's own root
    // when no motion was taken).
    if (output.humanPose == nullptr || !context.human || m_ClipOutput == nullptr ||
        !animus::HasHumanCurves(*m_ClipConstant))
        return;
    const ClipTimes times = GetClipTimes();
    animus::ClipMuscleInput clipInput;
    clipInput.m_Time = times.time;
    clipInput.m_PreviousTime = times.previous;
    clipInput.m_Speed = m_ClipSpeed;
    clipInput.m_Mirror = m_Mirror;
    clipInput.m_CycleOffset = m_CycleOffset;
    clipInput.m_RelativeToStart = m_SamplingFlag;
    animus::MotionOutput still;
    const animus::MotionOutput* motion = m_MotionScratch;
    if (motion == nullptr)
    {
        // Slot 7 is where the root transform's curves begin. The local object outlives the call
        // below, so pointing at it is fine.
        still.m_RootX = animus::GetXFormFromValues(*m_ClipConstant, m_ClipOutput->m_Values, m_ClipOutput->m_Count, 7);
        motion = &still;
    }
    animus::EvaluateClipHumanPose(*m_ClipConstant, clipInput, m_ClipOutput->m_Values, m_ClipOutput->m_Count, *motion,
                                  *output.humanPose);
    if (output.humanBasePose != nullptr)
        animus::HumanPoseCopy(*output.humanBasePose, *output.humanPose);
    output.humanValid = true;
}

void AnimationClipPlayable::CollectAnimationClips(AnimationClipVector& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(PPtr<AnimationClip>(m_Clip));
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(AnimationPlayableArray& playables)
{
    // Added even when no clip is set, and ahead of whatever the base call collects.
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}

// Adds the span of clip time this frame covered, so that events inside it can be fired. Both ends
// are mapped to clip time and the later one is unrolled across loops, which keeps the window
// continuous. A zero weight still yields a window if the flags ask for the start or for clamping
// at a transition's end.
void AnimationClipPlayable::CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight)
{
    const animus::ClipMuscleConstant* constant = m_Clip != nullptr ? m_Clip->GetMuscleClip() : nullptr;
    const bool wanted = weight > 0.0f || (m_EventFlags & (kClipEventIncludeStart | kClipEventClampAtTransitionEnd)) != 0;
    // The constant is tested first because it is null whenever m_Clip is, which makes the calls on
    // m_Clip after it valid.
    if (constant != nullptr && AreBindingsAllocated() && !m_Clip->GetEvents().empty() && m_FirstAdvanceState != 0 &&
        wanted)
    {
        ClipEventWindow window;
        window.clip = m_Clip;
        window.stateInfo = m_StateInfo;
        window.clipInfo.clipInstanceID = m_Clip->GetInstanceID();
        window.clipInfo.weight = weight;
        window.speed = m_ClipSpeed * (m_Transition != nullptr ? m_StateInfo.speedMultiplier : 1.0f);
        window.fireZeroTimeEventsOnLastLoopPass = true;

        const float clipDuration = ClipPlayableDuration(m_Clip);
        // A clip of zero length is divided by 1, so the times stay finite.
        const float divisor = clipDuration != 0.0f ? clipDuration : 1.0f;
        float previous = m_PreviousTime / divisor;
        float current = float(GetTime()) / divisor;
        // A non-negative m_OverridePrevious replaces both times. The pair stands in for values
        // already divided by the clip length, so it is in clip lengths as well.
        if (m_OverridePrevious >= 0.0f)
        {
            previous = m_OverridePrevious;
            current = m_OverrideCurrent;
        }
        const bool negative = GetTime() < 0.0;
        const float offset = constant->m_CycleOffset + m_CycleOffset;
        float normalized = 0.0f, previousCycle = 0.0f, currentCycle = 0.0f;
        float previousTime = animus::ComputeClipTime(constant->m_LoopTime, normalized, previousCycle, negative, previous,
                                                     constant->m_StartTime, constant->m_StopTime, offset, m_ClipSpeed);
        float currentTime = animus::ComputeClipTime(constant->m_LoopTime, normalized, currentCycle, negative, current,
                                                    constant->m_StartTime, constant->m_StopTime, offset, m_ClipSpeed);
        // With a 2 second clip, 1.9 in cycle 0 followed by 0.1 in cycle 1 becomes a window from
        // 1.9 to 2.1 instead of one running backwards. Reversed play mirrors this: 0.1 in cycle 1
        // followed by 1.9 in cycle 0 ends at -0.1.
        if (currentCycle > previousCycle && window.speed > 0.0f)
            currentTime += clipDuration * (currentCycle - previousCycle);
        else if (currentCycle < previousCycle && window.speed < 0.0f)
            currentTime -= clipDuration * (previousCycle - currentCycle);

        // Moves the previous time slightly against the direction of play, so that an event exactly
        // at the starting point lies inside the window and not on its edge.
        if ((m_EventFlags & kClipEventIncludeStart) != 0)
            previousTime += window.speed > 0.0f ? -1e-6f : 1e-6f;
        else if ((m_EventFlags & kClipEventClampAtTransitionEnd) != 0 && constant->m_LoopTime && m_Transition != nullptr)
        {
            float exitCycle = 0.0f;
            float end = animus::ComputeClipTime(true, normalized, exitCycle, negative, m_Transition->m_ExitTime,
                                                constant->m_StartTime, constant->m_StopTime, offset, m_ClipSpeed);
            // An exit time of exactly 1 maps to normalized 0 of the next cycle, though it means
            // the clip's end. For a clip from 0 to 2, adding the duration turns 0 into 2.
            if (normalized == 0.0f && exitCycle >= 1.0f)
                end += clipDuration;
            // A fixed duration is added as it is; otherwise it is a fraction of the clip, so 0.25
            // of a 2 second clip adds 0.5.
            end += m_Transition->m_HasFixedDuration ? m_Transition->m_TransitionDuration
                                                    : m_Transition->m_TransitionDuration * clipDuration;
            // Snaps away rounding errors, which would otherwise make the whole-cycle test below
            // miss an end that lies on the stop time.
            if (std::fabs(end - constant->m_StopTime) < 1e-6f)
                end = constant->m_StopTime;
            if (currentTime >= end)
            {
                currentTime = end;
                const float cycles = clipDuration != 0.0f ? end / clipDuration : 0.0f;
                // An end on a whole cycle, such as 2 for a 2 second clip, only touches the next
                // pass, so its events at time zero are held back. An end of 2.5 gives 1.25 cycles
                // and leaves the flag set.
                if (cycles == std::floor(cycles))
                    window.fireZeroTimeEventsOnLastLoopPass = false;
                // If the previous time is already past the end, the window shrinks to nothing
                // instead of turning backwards.
                if (previousTime > currentTime)
                    previousTime = currentTime;
            }
        }
        window.previousTime = previousTime;
        window.currentTime = currentTime;
        windows.push_back(window);
    }
    // Runs even when this clip adds no window, so the base class's collection does not depend on
    // this clip having events.
    AnimationPlayable::CollectClipEventWindows(windows, weight);
}
