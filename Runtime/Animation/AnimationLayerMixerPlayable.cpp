/*
 * Keeps one Layer record per input and turns the stack into a single pose. Binding builds, for
 * each layer, an output buffer, a value mask derived from its skeleton mask and a root flag; the
 * two evaluation passes then share Blend, which reads those buffers and writes the caller's
 * output. Calls that change the input count or the masks mark the playable for rebinding, because
 * the per-layer buffers are sized and filled only in AllocateBindings. The raw pointers in
 * m_LayerOutputs and m_LayerValueMasks are owned here and released through GetAllocator.
 */
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/ValueArrayBlend.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <algorithm>

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable() : AnimationPlayable(kPlayableDataAnimation)
{
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    // The qualified name fixes the call to this class's version, as virtual dispatch in a
    // destructor cannot reach a derived one. It has to run here because the vectors hold raw
    // pointers that their own destructors would not release.
    AnimationLayerMixerPlayable::DeallocateBindings();
}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationLayerMixerPlayable;
}

void AnimationLayerMixerPlayable::ResizeLayers()
{
    const size_t count = size_t(std::max(GetInputCount(), 0));
    // The early return matters because nearly every setter calls this first: without it each
    // weight change would ask for a rebind. A real change of count must ask, since outputs, masks
    // and root flags are made per layer at binding.
    if (m_Layers.size() == count)
        return;
    m_Layers.resize(count);
    MarkNeedsRebinding(this);
}

void AnimationLayerMixerPlayable::SetInputCount(int32_t count)
{
    AnimationPlayable::SetInputCount(count);
    ResizeLayers();
}

void AnimationLayerMixerPlayable::SetInputWeight(int32_t port, float weight)
{
    ResizeLayers();
    AnimationPlayable::SetInputWeight(port, weight);
    // Runs again in case the base call changed the input count, so the index test below sees the
    // current size.
    ResizeLayers();
    // The weight lives in two places: Blend reads the port's through GetInputWeight, while
    // GetLayerWeight and the test in CollectClipEventWindows read this copy.
    if (port >= 0 && size_t(port) < m_Layers.size())
        m_Layers[size_t(port)].weight = weight;
}

bool AnimationLayerMixerPlayable::ConnectInput(Playable* source, int32_t port)
{
    const bool connected = AnimationPlayable::ConnectInput(source, port);
    if (connected)
        ResizeLayers();
    return connected;
}

void AnimationLayerMixerPlayable::Destroy()
{
    for (Layer& layer : m_Layers)
        layer.skeletonMask.clear();
    // Buffers are released before the base teardown. The destructor calls this again later, which
    // finds the vectors empty.
    DeallocateBindings();
    Playable::Destroy();
}

void AnimationLayerMixerPlayable::SetLayerWeight(int32_t index, float weight)
{
    ResizeLayers();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].weight = weight;
}

float AnimationLayerMixerPlayable::GetLayerWeight(int32_t index)
{
    ResizeLayers();
    return index >= 0 && size_t(index) < m_Layers.size() ? m_Layers[size_t(index)].weight : 0.0f;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    ResizeLayers();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].additive = additive;
}

void AnimationLayerMixerPlayable::SetLayerMasks(int32_t index, const animus::HumanPoseMask& human,
                                                const animus::SkeletonMask* skeleton)
{
    ResizeLayers();
    if (index < 0 || size_t(index) >= m_Layers.size())
        return;
    Layer& layer = m_Layers[size_t(index)];
    layer.humanMask = human;
    // Cleared before the test, so a null or empty source leaves the layer without a skeleton mask,
    // and binding then lets every value through.
    layer.skeletonMask.clear();
    if (skeleton != nullptr && skeleton->m_Data.begin() != nullptr)
        layer.skeletonMask.assign(skeleton->m_Data.begin(), skeleton->m_Data.end());
    // The human mask is read from the layer at each evaluation, but the skeleton mask only takes
    // effect once AllocateBindings has turned it into value flags and a root flag.
    MarkNeedsRebinding(this);
}

void AnimationLayerMixerPlayable::FreeLayerOutputs()
{
    for (AnimationPlayableEvaluationOutput& output : m_LayerOutputs)
    {
        animus::DestroyValueArrayMask(output.mask, GetAllocator());
        animus::DestroyValueArray(output.values, GetAllocator());
        animus::DestroyMotionOutput(output.motion, GetAllocator());
    }
    // Emptying the vector drops the freed pointers, so a second call has nothing to destroy.
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::AllocateBindings(const AnimationPlayableBindingContext& context)
{
    // The per-layer buffers are built only while unbound; the base call at the end runs either
    // way.
    if (!AreBindingsAllocated())
    {
        ResizeLayers();
        const size_t layers = m_Layers.size();
        // Outputs that already match the layer count are kept, and the steps below only adjust
        // their motion records and refill their values.
        if (m_LayerOutputs.size() != layers)
        {
            FreeLayerOutputs();
            m_LayerOutputs.resize(layers);
            for (AnimationPlayableEvaluationOutput& output : m_LayerOutputs)
            {
                output.values = animus::CreateValueArray(context.valueConstant, GetAllocator());
                output.mask = animus::CreateValueArrayMask(context.valueConstant, GetAllocator());
            }
        }
        // A motion record per layer while the animator has root motion or a
        // humanoid.
        const bool motion = context.rootMotion || context.human;
        for (AnimationPlayableEvaluationOutput& output : m_LayerOutputs)
        {
            if (motion && output.motion == nullptr)
                output.motion = animus::CreateMotionOutput(GetAllocator());
            else if (!motion && output.motion != nullptr)
            {
                animus::DestroyMotionOutput(output.motion, GetAllocator());
                output.motion = nullptr;
            }
            if (output.motion != nullptr)
                animus::ResetMotionOutput(*output.motion);
        }
        // The value masks are always remade, as the skeleton masks may have changed. Filling with
        // null first means a failed creation leaves an entry that Blend tests for and skips.
        for (animus::ValueArrayMask* mask : m_LayerValueMasks)
            animus::DestroyValueArrayMask(mask, GetAllocator());
        m_LayerValueMasks.assign(layers, nullptr);
        // True is the result for a layer without a skeleton mask, because the loop below moves on
        // before it reaches the root flag.
        m_LayerRootFlags.assign(layers, true);
        for (size_t i = 0; i < layers; ++i)
        {
            // Seeds the layer's last pose with the defaults, so the first pass of a lone layer has
            // defined base values to read.
            if (context.defaultValues != nullptr && m_LayerOutputs[i].values != nullptr)
                animus::ValueArrayCopy(*context.defaultValues, *m_LayerOutputs[i].values);
            animus::ValueArrayMask* mask = animus::CreateValueArrayMask(context.valueConstant, GetAllocator());
            m_LayerValueMasks[i] = mask;
            if (mask == nullptr)
                continue;
            animus::SetValueMask(*mask, true);
            const std::vector<animus::SkeletonMaskElement>& skeleton = m_Layers[i].skeletonMask;
            if (skeleton.empty())
                continue;
            // A path counts as picked when an element of positive weight has its hash; hash 0 is
            // picked by any element of positive weight. With elements {10, weight 1} and {20,
            // weight 0}, hash 10 gives true, 20 gives false and 0 gives true.
            auto picks = [&skeleton](uint32_t pathHash) {
                return std::any_of(skeleton.begin(), skeleton.end(), [pathHash](const animus::SkeletonMaskElement& e) {
                    return e.m_Weight > 0.0f && (e.m_PathHash == pathHash || pathHash == 0);
                });
            };
            // Floats stay in; transforms and integers by their path.
            if (context.valueConstant != nullptr)
                for (uint32_t v = 0; v < context.valueConstant->m_ValueArray.count; ++v)
                {
                    const animus::ValueConstant& entry = context.valueConstant->m_ValueArray[v];
                    const bool included = picks(context.valuePathHashes != nullptr ? context.valuePathHashes[v] : 0);
                    animus::BlobArray<uint8_t>* flags = nullptr;
                    // Types without a case leave flags null, so their values keep the true set
                    // above.
                    switch (entry.m_Type)
                    {
                        case animus::kPositionType: flags = &mask->m_PositionValues; break;
                        case animus::kQuaternionType: flags = &mask->m_QuaternionValues; break;
                        case animus::kScaleType: flags = &mask->m_ScaleValues; break;
                        case animus::kInt32Type: flags = &mask->m_IntValues; break;
                        default: break;
                    }
                    // m_Index counts within the array of the value's own type, not within
                    // m_ValueArray, hence the separate bound check.
                    if (flags != nullptr && entry.m_Index < flags->count)
                        (*flags)[entry.m_Index] = included ? 1 : 0;
                }
            // Layer 0 moves the root whatever its mask says. A higher layer with a skeleton mask
            // does so only if the avatar has a root and the mask lists that root's hash with
            // positive weight.
            m_LayerRootFlags[i] = i == 0 || (context.hasAvatarRoot &&
                                             std::any_of(skeleton.begin(), skeleton.end(),
                                                         [&context](const animus::SkeletonMaskElement& e) {
                                                             return e.m_PathHash == context.avatarRootPathHash &&
                                                                    e.m_Weight > 0.0f;
                                                         }));
        }
    }
    AnimationPlayable::AllocateBindings(context);
}

void AnimationLayerMixerPlayable::DeallocateBindings()
{
    for (animus::ValueArrayMask* mask : m_LayerValueMasks)
        animus::DestroyValueArrayMask(mask, GetAllocator());
    m_LayerValueMasks.clear();
    m_LayerRootFlags.clear();
    FreeLayerOutputs();
    AnimationPlayable::DeallocateBindings();
}

void AnimationLayerMixerPlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                                     const AnimationPlayableEvaluationInput& input,
                                                     AnimationPlayableEvaluationOutput& output)
{
    Blend(true, context, input, output);
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                           const AnimationPlayableEvaluationInput& input,
                                           AnimationPlayableEvaluationOutput& output)
{
    Blend(false, context, input, output);
}

// Both passes run through here. The root-motion pass touches only the motion record, the root
// transform and, when asked, the floats; the value pass handles all values.
void AnimationLayerMixerPlayable::Blend(bool rootMotionPass, const AnimationPlayableEvaluationContext& context,
                                        const AnimationPlayableEvaluationInput& input,
                                        AnimationPlayableEvaluationOutput& output)
{
    auto evaluate = [rootMotionPass, &context](AnimationPlayable* playable, const AnimationPlayableEvaluationInput& in,
                                               AnimationPlayableEvaluationOutput& target) {
        if (rootMotionPass)
            playable->EvaluateRootMotion(context, in, target);
        else
            playable->Evaluate(context, in, target);
    };
    // Layers can be resized after binding, so only those that also have an output are blended: 3
    // layers with 2 outputs gives 2.
    const size_t layers = std::min(m_Layers.size(), m_LayerOutputs.size());
    const animus::ValueBlendSlots root = animus::ValueBlendSlots::Transform(
        context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex);

    // A lone layer that overrides: straight into the pose, then kept as the
    // layer's last pose.
    if (GetInputCount() == 1 && !m_Layers.empty() && !m_Layers[0].additive)
    {
        AnimationPlayable* single = FirstAnimationInput(this, 0);
        if (single == nullptr)
            return;
        AnimationPlayableEvaluationInput layerInput = input;
        layerInput.additive = false;
        layerInput.humanMask = &m_Layers[0].humanMask;
        AnimationPlayableEvaluationOutput* kept = layers > 0 ? &m_LayerOutputs[0] : nullptr;
        // The layer's own last pose serves as the base when it has one, otherwise the caller's
        // base values do.
        layerInput.baseValues = kept != nullptr ? kept->values : input.baseValues;
        evaluate(single, layerInput, output);
        if (kept == nullptr || kept->values == nullptr || kept->mask == nullptr || output.values == nullptr ||
            output.mask == nullptr)
            return;
        // The root pass stores just what it produced and returns before the layer's value mask is
        // applied; the value pass stores the rest.
        if (rootMotionPass)
        {
            if (output.motion != nullptr && kept->motion != nullptr)
                *kept->motion = *output.motion;
            kept->hasRootMotion = output.hasRootMotion;
            animus::CopyTransformValues(context.rootPositionIndex, context.rootRotationIndex, context.rootScaleIndex,
                                        *output.values, *kept->values);
            animus::CopyTransformValueMask(context.rootPositionIndex, context.rootRotationIndex,
                                           context.rootScaleIndex, *output.mask, *kept->mask);
            if (input.floatValues)
            {
                animus::CopyFloatValueMask(*output.mask, *kept->mask);
                animus::ValueArrayMaskedCopy(*output.values, *kept->values, *output.mask);
            }
            return;
        }
        // Masking the caller's flags first keeps values outside the skeleton mask out of both the
        // result and the kept pose.
        if (m_LayerValueMasks.size() > 0 && m_LayerValueMasks[0] != nullptr)
            animus::AndValueMask(*m_LayerValueMasks[0], *output.mask);
        animus::ValueArrayMaskedCopy(*output.values, *kept->values, *output.mask);
        // Combined with or, so flags already set in the kept mask, such as the root's from the
        // root pass, stay set.
        animus::OrValueMask(*output.mask, *kept->mask);
        return;
    }

    if (output.mask != nullptr)
        animus::SetValueMask(*output.mask, false);
    // Done before the null checks below, so the motion record is reset even when there are no
    // values to blend.
    if (rootMotionPass && output.motion != nullptr)
        animus::ResetMotionOutput(*output.motion);
    if (output.values == nullptr || output.mask == nullptr)
        return;
    animus::memory::AnimusAllocator scratch(kMemTempAlloc);
    animus::ValueArray* base = animus::CreateValueArray(context.valueConstant, scratch);
    if (base == nullptr)
        return;
    // Base starts as the incoming pose, which gives layers something to read for values that no
    // lower layer has written.
    animus::ValueArrayCopy(*output.values, *base);
    const animus::ValueArray* defaults =
        input.defaultValuesOverride != nullptr ? input.defaultValuesOverride : context.defaultValues;
    for (size_t i = 0; i < layers; ++i)
    {
        const float w = GetInputWeight(int32_t(i));
        AnimationPlayable* layerInput = FirstAnimationInput(this, int32_t(i));
        AnimationPlayableEvaluationOutput& layerOutput = m_LayerOutputs[i];
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!(w > 0.0f) || layerInput == nullptr || layerOutput.values == nullptr || layerOutput.mask == nullptr)
            continue;
        // Brings what the lower layers have blended so far into base before this layer is
        // evaluated. At i = 1, base therefore holds layer 0's result wherever the output mask is
        // set.
        animus::ValueArrayMaskedCopy(*output.values, *base, *output.mask);
        AnimationPlayableEvaluationInput in = input;
        in.additive = m_Layers[i].additive;
        in.baseValues = base;
        in.humanMask = &m_Layers[i].humanMask;
        // Clears the flag left by an earlier frame, which would otherwise blend an old motion
        // below. The value pass leaves it as the root pass set it.
        if (rootMotionPass)
            layerOutput.hasRootMotion = false;
        evaluate(layerInput, in, layerOutput);
        // Must come before the blends, which take the layer mask as the list of values the layer
        // contributes.
        if (i < m_LayerValueMasks.size() && m_LayerValueMasks[i] != nullptr)
            animus::AndValueMask(*m_LayerValueMasks[i], *layerOutput.mask);
        if (rootMotionPass)
        {
            if (context.rootTransformBound)
                animus::ValueArrayLayerBlend(root, defaults, *layerOutput.values, *layerOutput.mask, in.additive,
                                             *output.values, *output.mask, w);
            if (input.floatValues)
                animus::ValueArrayLayerBlend(animus::ValueBlendSlots::Floats(), defaults, *layerOutput.values,
                                             *layerOutput.mask, in.additive, *output.values, *output.mask, w);
            // The layer's motion over the motion below, the root part only
            // where the layer's mask keeps the avatar's root.
            if (layerOutput.hasRootMotion && output.motion != nullptr && layerOutput.motion != nullptr)
            {
                const bool rootFlag = i >= m_LayerRootFlags.size() || m_LayerRootFlags[i];
                animus::MotionOutputLerp(*output.motion, *layerOutput.motion, context.rootMotion && rootFlag,
                                         context.human, m_Layers[i].humanMask, w);
            }
            output.hasRootMotion = output.hasRootMotion || layerOutput.hasRootMotion;
        }
        else
            animus::ValueArrayLayerBlend(animus::ValueBlendSlots::All(), defaults, *layerOutput.values,
                                         *layerOutput.mask, in.additive, *output.values, *output.mask, w);
    }
    // Nothing in the loop returns, so base is freed on each path that created it.
    animus::DestroyValueArray(base, scratch);
}

void AnimationLayerMixerPlayable::CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight)
{
    for (int32_t port = 0; port < GetInputCount(); ++port)
    {
        if (!IsRealPlayable(GetInput(port)) || size_t(port) >= m_Layers.size() || !(m_Layers[size_t(port)].weight > 0.0f))
            continue;
        // Weights multiply down the graph: an incoming 0.5 and a port weight of 0.4 pass 0.2 to
        // the input.
        if (AnimationPlayable* input = FirstAnimationInput(this, port))
            input->CollectClipEventWindows(windows, weight * GetInputWeight(port));
    }
}
