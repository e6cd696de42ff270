// The animation module's classes of the state machine behaviours (whose
// base, DorodEngine.StateMachineBehaviour, is still the core module's):
// DorodEngine.SharedBetweenAnimatorsAttribute, which keeps one instance of
// a behaviour for every animator of a controller, and
// DorodEngine.Animations.AnimatorControllerPlayable, the controller playable
// as the extended form of a behaviour message hands it over (its playable
// handle).
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(SharedBetweenAnimatorsAttribute, EngineAttributeBase, kAnimationModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()));

VO_MANAGED_STRUCT(AnimatorControllerPlayable, kAnimationModuleAssembly, "DorodEngine.Animations",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    METHOD(Public, PlayableHandle_v, GetHandle, ()));
static_assert(sizeof(AnimatorControllerPlayable_v) == 16, "a controller playable is its handle");
} // namespace DorodEngine
