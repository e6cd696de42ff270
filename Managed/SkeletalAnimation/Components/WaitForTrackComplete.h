// SkeletalAnimation.WaitForTrackComplete: a coroutine yields it to wait until
// a track entry reports a completed loop. The engine steps a yielded
// IEnumerator like a nested routine: MoveNext answers true while waiting,
// false once (which clears the mark, so the object can be yielded again).
// The listener stays on the entry, so each later completion marks it again.
#pragma once

#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(WaitForTrackComplete, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(vo::Enumerator),
    FIELD(Private, bool, m_WasFired),
    // A null entry ends the wait at the next check.
    CTOR(Public, (TrackEntry_o * trackEntry)),
    METHOD(Private, void, HandleComplete, (AnimationState_o * state, int32_t trackIndex, int32_t loop)),
    METHOD(Public, WaitForTrackComplete_o*, NowWaitFor, (TrackEntry_o * trackEntry)),
    METHOD(Private, void, SafeSubscribe, (TrackEntry_o * trackEntry)),
    METHOD(Public | Virtual, bool, MoveNext, ()),
    METHOD(Public | Virtual, void, Reset, ()),
    METHOD(Public | Virtual | SpecialName, vo::Vo2ZozObject*, get_Current, ()));
} // namespace SkeletalAnimation
