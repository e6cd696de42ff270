// The animation module's classes of the state machine behaviours (beside
// their base, DorodEngine.StateMachineBehaviour, StateMachineBehaviour.h):
// DorodEngine.SharedBetweenAnimatorsAttribute, which keeps one instance of
// a behaviour for every animator of a controller, and
// DorodEngine.Animations.AnimatorControllerPlayable, the controller playable
// as the extended form of a behaviour message hands it over (its playable
// handle), with the checks of AnimationPlayables.h.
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
    // The wrapped null handle.
    STATIC_FIELD(Private, PlayableHandle_v, m_NullPlayable, PlayableHandle_v::get_Null()),
    // The null handle first, then SetHandle.
    CTOR(Public, (PlayableHandle_v handle)),
    STATIC_METHOD(Public | SpecialName, AnimatorControllerPlayable_v, get_Null, ()),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    // Once: a value holding a live handle raises InvalidOperationException;
    // a live handle of another playable type InvalidCastException.
    METHOD(Public, void, SetHandle, (PlayableHandle_v handle)),
    METHOD(Public, bool, Equals, (AnimatorControllerPlayable_v other)));
static_assert(sizeof(AnimatorControllerPlayable_v) == 16, "a controller playable is its handle");
} // namespace DorodEngine
