#include "Runtime/Animation/AnimationClipPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/StateConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <cmath>

namespace
{
// The muscle clip slots whose curves make a clip's root motion: 0, 2, 4 and
// 6 of the motion transform, 7, 8, 10 and 12 of the root transform.
constexpr int32_t kClipPlayableRootCurveSlots[] = {0, 2, 4, 6, 7, 8, 10, 12};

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
    AnimationClipPlayable::DeallocateBindings();
}

void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = float(GetTime());
    AnimationPlayable::SetTime(time);
}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationClipPlayable;
}

void AnimationClipPlayable::AdvanceTime(double delta)
{
    if (!HasFlag(kPlayableTimeWasSet))
    {
        m_PreviousTime = float(GetTime());
        m_EventFlags = kClipEventDefault;
    }
    if (m_FirstAdvanceState == 1)
        m_FirstAdvanceState = 2;
    else if (delta != 0.0 && m_FirstAdvanceState == 0)
    {
        m_EventFlags = kClipEventIncludeStart;
        m_FirstAdvanceState = 1;
    }
    AnimationPlayable::AdvanceTime(delta);
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    MarkNeedsRebinding(this);
}

Object* AnimationClipPlayable::GetAnimationAsset()
{
    return m_Clip;
}

void AnimationClipPlayable::AllocateBindings(const AnimationPlayableBindingContext& context)
{
    if (!AreBindingsAllocated() && m_Clip != nullptr && context.clipSet != nullptr)
    {
        const animus::ClipSet& set = *context.clipSet;
        const animus::ClipCurveMap* entry = nullptr;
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
            m_HasRootCurves = false;
            for (int32_t slot : kClipPlayableRootCurveSlots)
                m_HasRootCurves = m_HasRootCurves || constant->m_IndexArray[slot] != -1;
            m_HasMuscleCurves = false;
            for (uint32_t slot = 14; slot < animus::ClipMuscleConstant::kIndexCount; ++slot)
                m_HasMuscleCurves = m_HasMuscleCurves || constant->m_IndexArray[slot] != -1;
            const uint32_t total = context.useEvaluatedCurveCount && entry->evaluatedCurveCount >= 0
                                       ? uint32_t(entry->evaluatedCurveCount)
                                       : animus::GetClipCurveCount(*curves);
            m_ClipMemory = animus::CreateClipMemory(*curves, total, GetAllocator());
            m_ClipOutput = animus::CreateClipOutputForClip(*curves, GetAllocator());
        }
    }
    AnimationPlayable::AllocateBindings(context);
}

void AnimationClipPlayable::DeallocateBindings()
{
    if (AreBindingsAllocated())
    {
        animus::DestroyClipMemory(m_ClipMemory, GetAllocator());
        animus::DestroyClipOutput(m_ClipOutput, GetAllocator());
        m_ClipMemory = nullptr;
        m_ClipOutput = nullptr;
        m_MotionScratch = nullptr;
        m_ClipConstant = nullptr;
        m_CurveMap = nullptr;
    }
    AnimationPlayable::DeallocateBindings();
}

float AnimationClipPlayable::SampleCurrent(const AnimationPlayableEvaluationContext& context)
{
    (void)context;
    const animus::Clip* curves = m_ClipConstant->m_Clip.Get();
    if (curves == nullptr || m_ClipMemory == nullptr || m_ClipOutput == nullptr)
        return m_CycleFraction;
    const float duration = ClipPlayableDuration(m_Clip);
    const float time = duration != 0.0f ? float(GetTime()) / duration : 0.0f;
    float normalized = 0.0f, cycle = 0.0f;
    const float clipTime = animus::ComputeClipTime(
        m_ClipConstant->m_LoopTime, normalized, cycle, time < 0.0f, time, m_ClipConstant->m_StartTime,
        m_ClipConstant->m_StopTime, m_ClipConstant->m_CycleOffset + m_CycleOffset, m_ClipSpeed);
    animus::EvaluateClip(*curves, clipTime, *m_ClipMemory, *m_ClipOutput);
    return normalized;
}

void AnimationClipPlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                               const AnimationPlayableEvaluationInput& input,
                                               AnimationPlayableEvaluationOutput& output)
{
    (void)input;
    output.hasRootMotion = output.hasRootMotion || m_HasRootCurves;
    if (m_ClipConstant == nullptr)
        return;
    m_CycleFraction = SampleCurrent(context);
}

void AnimationClipPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                     const AnimationPlayableEvaluationInput& input,
                                     AnimationPlayableEvaluationOutput& output)
{
    (void)input;
    (void)output;
    if (m_ClipConstant == nullptr)
        return;
    SampleCurrent(context);
}

void AnimationClipPlayable::CollectAnimationClips(AnimationClipVector& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(PPtr<AnimationClip>(m_Clip));
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(AnimationPlayableArray& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}

void AnimationClipPlayable::CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight)
{
    const animus::ClipMuscleConstant* constant = m_Clip != nullptr ? m_Clip->GetMuscleClip() : nullptr;
    const bool wanted = weight > 0.0f || (m_EventFlags & (kClipEventIncludeStart | kClipEventClampAtTransitionEnd)) != 0;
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
        const float divisor = clipDuration != 0.0f ? clipDuration : 1.0f;
        float previous = m_PreviousTime / divisor;
        float current = float(GetTime()) / divisor;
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
        if (currentCycle > previousCycle && window.speed > 0.0f)
            currentTime += clipDuration * (currentCycle - previousCycle);
        else if (currentCycle < previousCycle && window.speed < 0.0f)
            currentTime -= clipDuration * (previousCycle - currentCycle);

        if ((m_EventFlags & kClipEventIncludeStart) != 0)
            previousTime += window.speed > 0.0f ? -1e-6f : 1e-6f;
        else if ((m_EventFlags & kClipEventClampAtTransitionEnd) != 0 && constant->m_LoopTime && m_Transition != nullptr)
        {
            float exitCycle = 0.0f;
            float end = animus::ComputeClipTime(true, normalized, exitCycle, negative, m_Transition->m_ExitTime,
                                                constant->m_StartTime, constant->m_StopTime, offset, m_ClipSpeed);
            if (normalized == 0.0f && exitCycle >= 1.0f)
                end += clipDuration;
            end += m_Transition->m_HasFixedDuration ? m_Transition->m_TransitionDuration
                                                    : m_Transition->m_TransitionDuration * clipDuration;
            if (std::fabs(end - constant->m_StopTime) < 1e-6f)
                end = constant->m_StopTime;
            if (currentTime >= end)
            {
                currentTime = end;
                const float cycles = clipDuration != 0.0f ? end / clipDuration : 0.0f;
                if (cycles == std::floor(cycles))
                    window.fireZeroTimeEventsOnLastLoopPass = false;
                if (previousTime > currentTime)
                    previousTime = currentTime;
            }
        }
        window.previousTime = previousTime;
        window.currentTime = currentTime;
        windows.push_back(window);
    }
    AnimationPlayable::CollectClipEventWindows(windows, weight);
}
