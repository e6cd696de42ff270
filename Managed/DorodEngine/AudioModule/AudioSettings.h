// DorodEngine.AudioSettings: the plug-in names the engine is set up with and
// the entry points the engine calls: the configuration-change slot (null
// until a script subscribes), the extension manager's update and a source's
// play steps.
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/AudioModule/AudioSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine
{
struct AudioSettings_o;
namespace AudioSettingsNested
{
// AudioSettings/AudioConfigurationChangeHandler: void (bool deviceWasChanged).
void AudioConfigurationChangeHandler_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(AudioConfigurationChangeHandler, kAudioModuleAssembly, "", vo::kClassNestedPublic, void(bool),
                    AudioConfigurationChangeHandler_Hook);
} // namespace AudioSettingsNested
using AudioSettings_AudioConfigurationChangeHandler_o = AudioSettingsNested::AudioConfigurationChangeHandler_o;

VO_MANAGED_CLASS(AudioSettings, vo::Object_o, kAudioModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_FIELD(Private, AudioSettings_AudioConfigurationChangeHandler_o*, OnAudioConfigurationChanged),
    STATIC_METHOD(Public | SpecialName, void, add_OnAudioConfigurationChanged,
                  (AudioSettings_AudioConfigurationChangeHandler_o * value)),
    STATIC_METHOD(Public | SpecialName, void, remove_OnAudioConfigurationChanged,
                  (AudioSettings_AudioConfigurationChangeHandler_o * value)),
    STATIC_EXTERN(Private, vo::Vo2ZozString*, GetSpatializerPluginName, (),
                  "DorodEngine.AudioSettings::GetSpatializerPluginName()"),
    STATIC_EXTERN(Private, vo::Vo2ZozString*, GetAmbisonicDecoderPluginName, (),
                  "DorodEngine.AudioSettings::GetAmbisonicDecoderPluginName()"),
    // The slot with deviceWasChanged, when it is set.
    STATIC_METHOD(Private, void, InvokeOnAudioConfigurationChanged, (bool deviceWasChanged)),
    // AudioExtensionManager's update.
    STATIC_METHOD(Private, void, InvokeOnAudioManagerUpdate, ()),
    // A spatializer extension, then for an ambisonic clip an ambisonic one,
    // each got ready to play when one results.
    STATIC_METHOD(Private, void, InvokeOnAudioSourcePlay, (AudioSource_o * source)));
} // namespace DorodEngine
