// DorodEngine.Audio.AudioMixer, AudioMixerSnapshot and AudioMixerGroup: the
// managed faces of the engine's mixer assets. A script finds a snapshot by
// name and moves the mixer to it over a time, or sets and clears an exposed
// parameter; every member is an internal call into the engine's mixer.
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct AudioMixerSnapshot_o;

VO_MANAGED_CLASS(AudioMixer, Object_o, kAudioModuleAssembly, "DorodEngine.Audio", vo::kClassPublic | vo::kClassSealed,
    // The mixer's snapshot of that name, or null.
    EXTERN(Public, AudioMixerSnapshot_o*, FindSnapshot, (vo::Vo2ZozString*), "DorodEngine.Audio.AudioMixer::FindSnapshot(System.String)"),
    // Moves to the snapshot of the greatest weight over timeToReach seconds
    // (the mixer moves toward one snapshot at a time); arrays of different
    // lengths log an error and change nothing.
    EXTERN(Public, void, TransitionToSnapshots, (vo::Array<AudioMixerSnapshot_o*>*, vo::Array<float>*, float),
           "DorodEngine.Audio.AudioMixer::TransitionToSnapshots(DorodEngine.Audio.AudioMixerSnapshot[],System.Single[],System.Single)"),
    // An exposed parameter's value from the script, held until cleared;
    // false for a name the mixer does not expose.
    EXTERN(Public, bool, SetFloat, (vo::Vo2ZozString*, float), "DorodEngine.Audio.AudioMixer::SetFloat(System.String,System.Single)"),
    EXTERN(Public, bool, ClearFloat, (vo::Vo2ZozString*), "DorodEngine.Audio.AudioMixer::ClearFloat(System.String)"));

VO_MANAGED_CLASS(AudioMixerSnapshot, Object_o, kAudioModuleAssembly, "DorodEngine.Audio", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, AudioMixer_o*, audioMixer, get("DorodEngine.Audio.AudioMixerSnapshot::get_audioMixer()")),
    // Its mixer moves to it over timeToReach seconds.
    EXTERN(Public, void, TransitionTo, (float), "DorodEngine.Audio.AudioMixerSnapshot::TransitionTo(System.Single)"));

VO_MANAGED_CLASS(AudioMixerGroup, Object_o, kAudioModuleAssembly, "DorodEngine.Audio", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, AudioMixer_o*, audioMixer, get("DorodEngine.Audio.AudioMixerGroup::get_audioMixer()")));
} // namespace DorodEngine
