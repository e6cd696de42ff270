/*
 * Blends animation inputs by weight, and for state machines also rearranges which source sits at
 * which input. Both evaluation passes go through Blend, which gathers the contributing inputs,
 * evaluates them one after another into a shared scratch pose and accumulates them into the
 * caller's output. The state machine mixer inherits that blending unchanged and tracks in
 * m_PoseInput whether the pose playable is at input 0 or 2. Its transition methods rely on that
 * index, so connections and index have to change together.
 */
#include "Runtime/Animation/AnimationMixerPlayable.h"

#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/ValueArrayBlend.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

namespace
{
struct MixerGathered
{
    AnimationPlayable* input;
    float weight;
};

// The value slots a root-motion pass blends: the root transform's.
animus::ValueBlendSlots MixerRootSlots(const AnimationPlayableEvaluationContext& context)
{
    return animus::ValueBlendSlots::Transform(context.rootPositionIndex, context.rootRotationIndex,
                                              context.rootScaleIndex);
}
} // namespace

AnimationMixerPlayable::AnimationMixerPlayable() : AnimationPlayable(kPlayableDataAnimation)
{
}

ScriptingClassPtr AnimationMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationMixerPlayable;
}

void AnimationMixerPlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                                const AnimationPlayableEvaluationInput& input,
                                                AnimationPlayableEvaluationOutput& output)
{
    Blend(true, context, input, output);
}

void AnimationMixerPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                      const AnimationPlayableEvaluationInput& input,
                                      AnimationPlayableEvaluationOutput& output)
{
    Blend(false, context, input, output);
}

void AnimationMixerPlayable::Blend(bool rootMotionPass, const AnimationPlayableEvaluationContext& context,
                                   const AnimationPlayableEvaluationInput& input,
                                   AnimationPlayableEvaluationOutput& output)
{
    dynamic_array<MixerGathered> gathered(kMemTempAlloc);
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        const float weight = GetInputWeight(port);
        // The negated comparison also drops a NaN weight.
        if (!IsRealPlayable(GetInput(port)) || !(weight > 0.0f))
            continue;
        if (AnimationPlayable* animation = FirstAnimationInput(this, port))
            gathered.push_back(MixerGathered{animation, weight});
    }
    auto evaluate = [rootMotionPass, &context, &input](AnimationPlayable* playable,
                                                       AnimationPlayableEvaluationOutput& target) {
        if (rootMotionPass)
            playable->EvaluateRootMotion(context, input, target);
        else
            playable->Evaluate(context, input, target);
    };
    // Reset and start: the slots this pass blends are unclaimed.
    auto clearClaims = [&] {
        // The value pass clears the whole mask, while the root pass clears only the root
        // transform's and float flags it is about to blend and leaves the other flags alone.
        if (rootMotionPass && output.motion != nullptr)
            animus::ResetMotionOutput(*output.motion);
        if (output.mask == nullptr)
            return;
        if (!rootMotionPass)
        {
            animus::SetValueMask(*output.mask, false);
            return;
        }
        if (context.rootTransformBound)
            animus::SetTransformValueMask(context.rootPositionIndex, context.rootRotationIndex,
                                          context.rootScaleIndex, *output.mask, false);
        if (input.floatValues)
            animus::SetFloatValueMask(*output.mask, false);
    };
    if (gathered.empty())
    {
        clearClaims();
        return;
    }
    // The test is for exactly 1 because any other weight needs the completion step: a sole input
    // at 0.75 still takes 0.25 from the defaults. The claims are not cleared here, so the input
    // itself determines the output's mask.
    if (gathered.size() == 1 && gathered[0].weight == 1.0f)
    {
        evaluate(gathered[0].input, output);
        return;
    }
    clearClaims();
    if (output.values == nullptr || output.mask == nullptr)
        return;
    // Each input's own motion: summed by weight in the root-motion pass; in
    // the value pass it lets a clip take its own root motion off the pose.
    const bool blendMotion = rootMotionPass && output.motion != nullptr && (context.rootMotion || context.human);
    const animus::HumanPoseMask& humanMask =
        input.humanMask != nullptr ? *input.humanMask : animus::FullHumanPoseMask();
    animus::MotionOutput inputMotion;
    if (blendMotion && context.rootMotion)
        animus::MotionOutputClear(*output.motion);
    float totalWeight = 0.0f;

    animus::memory::AnimusAllocator scratch(kMemTempAlloc);
    animus::ValueArrayWeight* weights = animus::CreateValueArrayWeight(context.valueConstant, scratch);
    animus::ValueArray* values = animus::CreateValueArray(context.valueConstant, scratch);
    animus::ValueArrayMask* mask = animus::CreateValueArrayMask(context.valueConstant, scratch);
    // If any of the three allocations failed, the output stays with its claims cleared and the
    // blend is skipped.
    if (weights != nullptr && values != nullptr && mask != nullptr)
    {
        AnimationPlayableEvaluationOutput temporary;
        temporary.values = values;
        temporary.mask = mask;
        // The inputs get a local motion record only when the caller has one, and they get it in
        // the value pass as well.
        temporary.motion = output.motion != nullptr ? &inputMotion : nullptr;
        for (const MixerGathered& entry : gathered)
        {
            // The scratch mask is reused, so flags left by the previous input would make its
            // values count again under this input's weight.
            animus::SetValueMask(*mask, false);
            temporary.hasRootMotion = false;
            if (temporary.motion != nullptr)
                animus::ResetMotionOutput(inputMotion);
            evaluate(entry.input, temporary);
            if (rootMotionPass)
            {
                output.hasRootMotion = output.hasRootMotion || temporary.hasRootMotion;
                if (blendMotion)
                    animus::MotionOutputAccumulate(*output.motion, inputMotion, context.rootMotion, context.human,
                                                   humanMask, entry.weight);
                // Summed only in the root pass, where completing the motion needs the total;
                // values track their weight per slot in weights instead.
                totalWeight += entry.weight;
                if (context.rootTransformBound)
                    animus::ValueArrayAccumulate(MixerRootSlots(context), *values, *mask, *output.values, *output.mask,
                                                 *weights, entry.weight);
                if (input.floatValues)
                    animus::ValueArrayAccumulate(animus::ValueBlendSlots::Floats(), *values, *mask, *output.values,
                                                 *output.mask, *weights, entry.weight);
            }
            else
                animus::ValueArrayAccumulate(animus::ValueBlendSlots::All(), *values, *mask, *output.values,
                                             *output.mask, *weights, entry.weight);
        }
        // Null defaults mean nothing is filled in for an additive evaluation. Otherwise inputs at
        // 0.5 and 0.3 leave 0.2 to come from the override if given, else from the context's
        // defaults.
        const animus::ValueArray* defaults =
            input.additive ? nullptr
                           : (input.defaultValuesOverride != nullptr ? input.defaultValuesOverride : context.defaultValues);
        if (blendMotion)
            animus::MotionOutputCompleteBlend(*output.motion, context.rootMotion, context.human, humanMask,
                                              totalWeight);
        if (rootMotionPass)
        {
            if (context.rootTransformBound)
                animus::ValueArrayCompleteWithDefaults(MixerRootSlots(context), defaults, *output.mask, *weights,
                                                       *output.values);
            if (input.floatValues)
                animus::ValueArrayCompleteWithDefaults(animus::ValueBlendSlots::Floats(), defaults, *output.mask,
                                                       *weights, *output.values);
        }
        else
            animus::ValueArrayCompleteWithDefaults(animus::ValueBlendSlots::All(), defaults, *output.mask, *weights,
                                                   *output.values);
    }
    // Reached whether or not the blend ran, so a partly failed allocation still releases what was
    // created.
    animus::DestroyValueArrayMask(mask, scratch);
    animus::DestroyValueArray(values, scratch);
    animus::DestroyValueArrayWeight(weights, scratch);
}

AnimationStateMachineMixerPlayable::AnimationStateMachineMixerPlayable()
{
}

namespace
{
// Turns a port without a real playable into null, so the callers have a single case to test.
Playable* StateMixerSource(const Playable& mixer, int32_t port)
{
    Playable* source = mixer.GetInput(port);
    return IsRealPlayable(source) ? source : nullptr;
}

void SetPosePropagated(Playable* playable, bool flag)
{
    // The cast gives null for a null pointer or another playable type, and the call then does
    // nothing.
    if (auto* pose = dynamic_cast<AnimationPosePlayable*>(playable))
        pose->SetPropagatedFlag(flag);
}
} // namespace

void AnimationStateMachineMixerPlayable::CompleteTransition()
{
    // The rotation needs all three ports; with fewer, the inputs and m_PoseInput stay as they are.
    if (GetInputCount() < 3)
        return;
    // With current A, next B and pose P, the ports go from A, B, P to B, A, P. Both sources are
    // read before disconnecting, since afterwards the ports no longer give them.
    if (m_PoseInput != 0)
    {
        Playable* current = StateMixerSource(*this, 0);
        Playable* next = StateMixerSource(*this, 1);
        QuietDisconnect(this, 0);
        QuietDisconnect(this, 1);
        QuietConnect(next, this, 0, 0);
        QuietConnect(current, this, 0, 1);
        // The bound j + 1 < count spares the last input: with 4 inputs, 0 to 2 are cleared. With
        // one input or none the loop does not run.
        if (current != nullptr)
            for (int32_t j = 0; j + 1 < current->GetInputCount(); ++j)
            {
                current->SetInputWeight(j, 0.0f);
                if (auto* clip = dynamic_cast<AnimationClipPlayable*>(StateMixerSource(*current, j)))
                    clip->SetClip(nullptr);
            }
    }
    else
    {
        // After an interruption the ports hold P, B, A, and this turns them into B, A, P, so B is
        // current and the pose is back at input 2.
        Playable* sources[3] = {StateMixerSource(*this, 0), StateMixerSource(*this, 1), StateMixerSource(*this, 2)};
        for (int32_t port = 0; port < 3; ++port)
            QuietDisconnect(this, port);
        QuietConnect(sources[1], this, 0, 0);
        QuietConnect(sources[2], this, 0, 1);
        QuietConnect(sources[0], this, 0, 2);
        m_PoseInput = 2;
        SetPosePropagated(sources[0], false);
    }
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

// Swaps the current state with the pose: A, B, P becomes P, B, A, with B left in place at input 1.
// UpdateTransitionInputs calls it only while m_PoseInput is not 0, as at 0 both variables would
// name the same source.
void AnimationStateMachineMixerPlayable::InterruptTransition(bool flag)
{
    if (GetInputCount() < 3)
        return;
    Playable* current = StateMixerSource(*this, 0);
    Playable* pose = StateMixerSource(*this, m_PoseInput);
    // Uses the pose fetched above, before m_PoseInput changes.
    SetPosePropagated(pose, flag);
    QuietDisconnect(this, 0);
    QuietDisconnect(this, m_PoseInput);
    QuietConnect(pose, this, 0, 0);
    QuietConnect(current, this, -1, 2);
    SetInputWeight(2, 0.0f);
    // Set last, because the disconnect above still needs the old index.
    m_PoseInput = 0;
}

void AnimationStateMachineMixerPlayable::UpdateTransitionInputs(bool interrupted, bool flag)
{
    // The remaining two combinations are already in the wanted arrangement and change nothing, so
    // repeated calls with the same arguments have no further effect.
    if (!interrupted && m_PoseInput == 0)
        CompleteTransition();
    else if (m_PoseInput != 0 && interrupted)
        InterruptTransition(flag);
}
