// AnimationLayerMixerPlayable: stacks its inputs as layers, each overriding
// or adding to the layers below by its weight, restricted to the values its
// skeleton mask picks. Each layer keeps its own output (its evaluation
// target and last pose) and value mask, made at binding; a lone
// non-additive layer evaluates straight into the pose, otherwise every
// layer of weight above 0 evaluates over the running result and is blended
// in (an override layer's integer taken only above weight 0.5).
//
// With root motion each layer's output has a motion record too: in the
// root-motion pass each layer's motion is laid over the motion below by its
// weight (the root part only where the layer's mask keeps the avatar's
// root), under the layer's human pose mask. The human pose blend comes with
// the runtime's human records. Layer edits and binding on the main thread;
// the passes may run in the animator's jobs.
#pragma once

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"

#include <cstdint>
#include <vector>

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    struct Layer
    {
        // An owned copy of the layer's skeleton mask; empty for none.
        std::vector<animus::SkeletonMaskElement> skeletonMask;
        animus::HumanPoseMask humanMask{0xFFFFFFFFu, 0xFFFFFFFFu, 63u};
        float weight = 0.0f;
        bool additive = false;
    };

    AnimationLayerMixerPlayable();
    ~AnimationLayerMixerPlayable() override;

    ScriptingClassPtr GetScriptClass() const override;
    void SetInputCount(int32_t count) override;
    // Stored as the layer's weight too, negative weights included.
    void SetInputWeight(int32_t port, float weight) override;
    bool ConnectInput(Playable* source, int32_t port) override;
    void Destroy() override;

    void EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    // Layers whose port has a source and whose weight is above 0.
    void CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight) override;
    void AllocateBindings(const AnimationPlayableBindingContext& context) override;
    void DeallocateBindings() override;

    // Each resizes the layers to the input count first; an index without a
    // layer is ignored.
    void SetLayerWeight(int32_t index, float weight);
    float GetLayerWeight(int32_t index);
    void SetLayerAdditive(int32_t index, bool additive);
    // The human mask, and a copy of skeleton (none for null); marks the
    // playable for rebinding.
    void SetLayerMasks(int32_t index, const animus::HumanPoseMask& human, const animus::SkeletonMask* skeleton);
    // The caller passes an existing index.
    Layer& GetLayer(int32_t index) { return m_Layers[size_t(index)]; }
    const Layer& GetLayer(int32_t index) const { return m_Layers[size_t(index)]; }
    size_t GetLayerCount() const { return m_Layers.size(); }
    // Whether a layer moves the avatar's root, set at binding.
    bool GetLayerRootFlag(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_LayerRootFlags.size() && m_LayerRootFlags[size_t(index)];
    }
    // The output layer index evaluates into (its last pose); null before
    // binding or for an index without one.
    const AnimationPlayableEvaluationOutput* GetLayerOutput(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_LayerOutputs.size() ? &m_LayerOutputs[size_t(index)] : nullptr;
    }
    const animus::ValueArrayMask* GetLayerValueMask(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_LayerValueMasks.size() ? m_LayerValueMasks[size_t(index)] : nullptr;
    }

private:
    void ResizeLayers();
    void FreeLayerOutputs();
    void Blend(bool rootMotionPass, const AnimationPlayableEvaluationContext& context,
               const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);

    std::vector<AnimationPlayableEvaluationOutput> m_LayerOutputs;
    std::vector<animus::ValueArrayMask*> m_LayerValueMasks;
    std::vector<bool> m_LayerRootFlags;
    std::vector<Layer> m_Layers;
};
