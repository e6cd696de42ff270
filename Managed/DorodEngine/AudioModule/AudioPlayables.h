// The audio playable values of DorodEngine.Audio, each one handle: a clip
// playable, a mixer playable (a PlayableHandle each) and the output of a
// playable graph that feeds audio (a PlayableOutputHandle). Nothing in the
// engine builds audio playable graphs yet; values of one type compare by
// their handles.
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(AudioClipPlayable, kAudioModuleAssembly, "DorodEngine.Audio", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (AudioClipPlayable_v other)));

VO_MANAGED_STRUCT(AudioMixerPlayable, kAudioModuleAssembly, "DorodEngine.Audio", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableHandle_v, m_Handle),
    METHOD(Public, PlayableHandle_v, GetHandle, ()),
    METHOD(Public, bool, Equals, (AudioMixerPlayable_v other)));

VO_MANAGED_STRUCT(AudioPlayableOutput, kAudioModuleAssembly, "DorodEngine.Audio", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableOutputHandle_v, m_Handle),
    METHOD(Public, PlayableOutputHandle_v, GetHandle, ()));
} // namespace DorodEngine
