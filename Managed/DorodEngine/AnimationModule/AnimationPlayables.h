// The animation playables as scripts hold them (DorodEngine.Animations):
// each is one PlayableHandle. The layer mixer, offset and controller
// playables refuse a live handle of another playable type
// (InvalidCastException) and keep a null value built by their class
// constructor; the controller playable's handle is set once
// (InvalidOperationException after). Nothing is stored when they raise.
// Two values of one type are equal when their handles are.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AnimationModule/BehaviourClasses.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(AnimationClipPlayable, kAnimationModuleAssembly, "DorodEngine.Animations",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (AnimationClipPlayable_v other)));

VO_MANAGED_STRUCT(AnimationMixerPlayable, kAnimationModuleAssembly, "DorodEngine.Animations",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (AnimationMixerPlayable_v other)));

VO_MANAGED_STRUCT(AnimationLayerMixerPlayable, kAnimationModuleAssembly, "DorodEngine.Animations",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    // The wrapped null handle.
    STATIC_FIELD(Private, PlayableHandle_v, m_NullPlayable, PlayableHandle_v::get_Null()),
    CTOR(Public, (PlayableHandle_v handle)),
    STATIC_METHOD(Public | SpecialName, AnimationLayerMixerPlayable_v, get_Null, ()),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (AnimationLayerMixerPlayable_v other)));

VO_MANAGED_STRUCT(AnimationOffsetPlayable, kAnimationModuleAssembly, "DorodEngine.Animations",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    STATIC_FIELD(Private, PlayableHandle_v, m_NullPlayable, PlayableHandle_v::get_Null()),
    CTOR(Public, (PlayableHandle_v handle)),
    STATIC_METHOD(Public | SpecialName, AnimationOffsetPlayable_v, get_Null, ()),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    // Handles compared as the other animation playables compare them.
    METHOD(Public, bool, Equals, (AnimationOffsetPlayable_v other)));
} // namespace DorodEngine
