// The animation module's interface object: what renderers, sprites, lights,
// rect transforms, particle systems and script bindings reach through
// GetIAnimation. Custom bindings go to the generic binding cache; skeleton
// bone lookups go to the animator's avatar.
//
// The module's start (its initialize callback, run before the engine's
// classes initialise, so that every class that registers a binding finds the
// slot filled) installs the skinning job and the evaluators' destroy
// operation, creates the binding cache, publishes the object and starts
// recording, for every script class described, whether it is a state machine
// behaviour and whether it is shared between animators; its stop undoes all
// of it. Main thread.
#pragma once

#include "Runtime/Animation/IAnimation.h"

class ModuleLifecycleCallbacks;
struct MonoScriptCache;

class AnimusAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& type, int32_t customBindingType, IAnimationBinding* binding) override;
    bool GetSkeletonBoneIndices(Object& animator, const uint32_t* boneHashes, uint32_t count,
                                int16_t* indices) override;
    void* GetAnimatorJobFence(Object& animator) override;
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const FloatCurve* curves, size_t count,
                                                                ScriptingObjectPtr object) override;
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator) override;

    // The skinned mesh renderer's root-bone lookup and skinning, over the
    // skeleton and the skinning job.
    bool FindSkeletonNode(Object& animator, uint32_t nameHash, int32_t& node) override;
    bool HasSkeletonEvaluation() const override;
    bool EvaluateSkinMatrices(const AnimatorSkinJobData& job) override;
    // callback(userData) when the animator is destroyed or clears its bound
    // state (the animator's event list, kinds 2 and 3); one pair once.
    void AddAnimatorDestroyCallback(Object& animator, void (*callback)(void*), void* userData) override;
    void RemoveAnimatorDestroyCallback(Object& animator, void (*callback)(void*), void* userData) override;

    // What the script-class callback recorded of klass: bit 0 a state
    // machine behaviour, bit 1 shared between animators; 0 for a class not
    // described while the module ran.
    enum
    {
        kScriptClassStateMachineBehaviour = 1,
        kScriptClassSharedBetweenAnimators = 2,
    };
    static uint8_t GetScriptClassFlags(ScriptingClassPtr klass);
    static void OnScriptCacheCreated(MonoScriptCache* cache);

    // Module start and stop.
    static void Create();
    static void Destroy();
};

// Adds the module's start, an empty entry and its stop to the lifecycle
// lists.
void RegisterAnimationModule(ModuleLifecycleCallbacks& callbacks);
