/*
 * Keeps one pose in buffers sized by the binding context and writes it over the output of later
 * evaluations. AllocateBindings must have run before a capture can succeed; RequestCapture then
 * makes the next SetPoseRecord with a record fill the buffers. EvaluateRootMotion and Evaluate
 * split the replay between them, the root transform going to the former. Without buffers both
 * passes leave the output's values alone.
 */
#include "Runtime/Animation/AnimationPosePlayable.h"

#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/ValueArray.h"

#include <algorithm>

AnimationPosePlayable::AnimationPosePlayable() : AnimationPlayable(kPlayableDataAnimation)
{
}

AnimationPosePlayable::~AnimationPosePlayable()
{
    AnimationPosePlayable::DeallocateBindings();
}

void AnimationPosePlayable::AllocateBindings(const AnimationPlayableBindingContext& context)
{
    // Binding again while bindings exist keeps the buffers and the pose in them; creating new ones
    // here would leak the old.
    if (!AreBindingsAllocated())
    {
        m_Pose.values = animus::CreateValueArray(context.valueConstant, GetAllocator());
        m_Pose.mask = animus::CreateValueArrayMask(context.valueConstant, GetAllocator());
        // The motion record is optional, so its users test m_Pose.motion separately from the
        // values and mask.
        if (context.rootMotion || context.human)
            m_Pose.motion = animus::CreateMotionOutput(GetAllocator());
    }
    AnimationPlayable::AllocateBindings(context);
}

void AnimationPosePlayable::DeallocateBindings()
{
    animus::DestroyValueArrayMask(m_Pose.mask, GetAllocator());
    animus::DestroyValueArray(m_Pose.values, GetAllocator());
    animus::DestroyMotionOutput(m_Pose.motion, GetAllocator());
    // Clears the freed pointers, which the passes and the capture test for null before use.
    m_Pose = AnimationPlayableEvaluationOutput();
    AnimationPlayable::DeallocateBindings();
}

void AnimationPosePlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                               const AnimationPlayableEvaluationInput& input,
                                               AnimationPlayableEvaluationOutput& output)
{
    output.hasRootMotion = context.rootMotion;
    // Handled ahead of the values check, so the motion is passed on even when the output has no
    // value arrays.
    if (m_Pose.motion != nullptr && output.motion != nullptr)
        *output.motion = *m_Pose.motion;
    if (m_Pose.values == nullptr || m_Pose.mask == nullptr || output.values == nullptr || output.mask == nullptr)
        return;
    if (context.rootTransformBound)
    {
        animus::CopyTransformValueMask(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                       *m_Pose.mask, *output.mask);
        animus::CopyTransformValues(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                    *m_Pose.values, *output.values);
    }
    if (input.floatValues)
    {
        animus::OrFloatValueMask(*m_Pose.mask, *output.mask);
        // The smallest of the three counts bounds the loop. With counts 5, 4 and 5 and a pose mask
        // of 1, 0, 1, 1, floats 0, 2 and 3 are written and float 1 keeps the output's value.
        const uint32_t count = std::min({m_Pose.values->m_FloatValues.count, output.values->m_FloatValues.count,
                                         m_Pose.mask->m_FloatValues.count});
        for (uint32_t i = 0; i < count; ++i)
            if (m_Pose.mask->m_FloatValues[i] != 0)
                output.values->m_FloatValues[i] = m_Pose.values->m_FloatValues[i];
    }
}

void AnimationPosePlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                     const AnimationPlayableEvaluationInput& input,
                                     AnimationPlayableEvaluationOutput& output)
{
    (void)input;
    if (m_Pose.values == nullptr || m_Pose.mask == nullptr || output.values == nullptr || output.mask == nullptr)
        return;
    animus::OrValueMask(*m_Pose.mask, *output.mask);
    // The root bits are cleared after the merge and before the copy; otherwise the copy would
    // write the root transform again, which belongs to EvaluateRootMotion.
    if (context.rootTransformBound)
        animus::SetTransformValueMask(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                      *output.mask, false);
    animus::ValueArrayMaskedCopy(*m_Pose.values, *output.values, *output.mask);
}

void AnimationPosePlayable::SetPoseRecord(const AnimationPlayableEvaluationContext& context,
                                          const AnimationPlayableEvaluationOutput* record)
{
    // Without a record or buffers the request stays pending for a later call.
    if (m_CaptureRequested && record != nullptr && m_Pose.values != nullptr && m_Pose.mask != nullptr)
    {
        if (record->values != nullptr)
            animus::ValueArrayCopy(*record->values, *m_Pose.values);
        if (record->mask != nullptr)
            animus::CopyValueMask(*record->mask, *m_Pose.mask);
        m_Pose.hasRootMotion = record->hasRootMotion;
        // The destination comes first here, whereas the value and mask copies above take the
        // source first.
        if (record->motion != nullptr && m_Pose.motion != nullptr)
            animus::CopyMotionOutput(*m_Pose.motion, *record->motion, context.rootMotion, context.human,
                                     animus::FullHumanPoseMask());
        m_CaptureRequested = false;
    }
    AnimationPlayable::SetPoseRecord(context, record);
}
