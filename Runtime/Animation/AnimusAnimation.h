// The animation module's interface object: what renderers, sprites, lights,
// rect transforms, particle systems and script bindings reach through
// GetIAnimation. Custom bindings go to the generic binding cache; skeleton
// bone lookups go to the animator's avatar.
//
// The module's start (its initialize callback, run before the engine's
// classes initialise, so that every class that registers a binding finds the
// slot filled) creates the binding cache and publishes the object; its stop
// unpublishes and frees both. Main thread.
#pragma once

#include "Runtime/Animation/IAnimation.h"

class ModuleLifecycleCallbacks;

class AnimusAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& type, int32_t customBindingType, IAnimationBinding* binding) override;
    bool GetSkeletonBoneIndices(Object& animator, const uint32_t* boneHashes, uint32_t count,
                                int16_t* indices) override;

    // Module start and stop.
    static void Create();
    static void Destroy();
};

// Adds the module's start, an empty entry and its stop to the lifecycle
// lists.
void RegisterAnimationModule(ModuleLifecycleCallbacks& callbacks);
