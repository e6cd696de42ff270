/*
 * Lets managed code query and drive the audio engine through a table that pairs internal-call
 * names with C++ functions. RegisterInternalCalls_Audio hands that table to the scripting runtime.
 * A call made on an object first turns its wrapper into an engine object through AudioReceiver,
 * then forwards to that object and converts the result: objects go back as wrappers, names as
 * managed strings and flags as 0 or 1. When the receiver cannot be resolved, the function returns
 * zero, null or nothing. The static calls start from the audio manager instead and cope with its
 * absence.
 */
#include "Modules/Audio/Public/AudioBindings.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdint>
#include <cstring>

namespace
{
// The receiver's engine object of class T; a null wrapper, a destroyed
// object or one of another class raises System.NullReferenceException once.
template <class T> T* AudioReceiver(ScriptingObjectPtr self)
{
    // The cast checks the class as well as the pointer, so a wrapper of the wrong type ends up as
    // null just like a destroyed one.
    T* typed = ObjectCast<T>(GetCachedPtrFromScriptingWrapper(self));
    if (typed == nullptr)
        RaiseNullReferenceExceptionForWrapper(self);
    // Null is returned after the exception has been raised, so each caller tests the result before
    // it touches the object.
    return typed;
}

ScriptingStringPtr AudioSettings_CUSTOM_GetSpatializerPluginName()
{
    AudioManager* manager = GetAudioManager();
    // Without a manager the managed side gets an empty string, not null. The character pointer is
    // used within this one expression, so it stays valid until the managed string has been made.
    return ScriptingStringNew(manager != nullptr ? manager->GetSpatializerPluginName().c_str() : "");
}

ScriptingStringPtr AudioSettings_CUSTOM_GetAmbisonicDecoderPluginName()
{
    AudioManager* manager = GetAudioManager();
    return ScriptingStringNew(manager != nullptr ? manager->GetAmbisonicDecoderPluginName().c_str() : "");
}

ScriptingObjectPtr AudioExtensionManager_CUSTOM_GetAudioListener()
{
    AudioManager* manager = GetAudioManager();
    // A missing manager and a missing active listener both read as null, and neither raises an
    // exception.
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    return listener != nullptr ? GetOrCreateScriptingWrapper(listener) : nullptr;
}

ScriptingBool AudioClip_CUSTOM_get_ambisonic(ScriptingObjectPtr self)
{
    AudioClip* clip = AudioReceiver<AudioClip>(self);
    // The && binds tighter than the conditional, so a null clip gives 0 without the field being
    // read.
    return clip != nullptr && clip->m_Ambisonic ? 1 : 0;
}

// The managed load state (0 unloaded, 1 loading, 2 loaded, 3 failed).
int32_t AudioClip_CUSTOM_get_loadState(ScriptingObjectPtr self)
{
    AudioClip* clip = AudioReceiver<AudioClip>(self);
    if (clip == nullptr)
        return 0;
    // A clip with legacy data takes its state from ReadyToPlay, so it reports only 0 or 2. This is
    // no passive read: ReadyToPlay may build the sound, so polling the load state can be what
    // finishes a downloaded clip.
    if (clip->GetLegacyData() != nullptr)
        return clip->ReadyToPlay() ? 2 : 0;
    switch (clip->GetLoadState())
    {
        // Both opening stages look the same to managed code. States not named in this switch read
        // as unloaded.
        case SoundHandle::kLoadOpeningContainer:
        case SoundHandle::kLoadOpeningSubSound:
            return 1;
        case SoundHandle::kLoadLoaded:
            return 2;
        case SoundHandle::kLoadFailed:
            return 3;
        default:
            return 0;
    }
}

// The extension-property natives, alike for listeners and sources; an
// out-of-range index reads 0.
template <class T> int32_t ExtensionCount(ScriptingObjectPtr self)
{
    T* owner = AudioReceiver<T>(self);
    return owner != nullptr ? static_cast<int32_t>(owner->GetNumExtensionProperties()) : 0;
}

template <class T> int32_t ExtensionName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    T* owner = AudioReceiver<T>(self);
    // Returns before the output is written, so after a failed receiver the caller's variable keeps
    // its old value.
    if (owner == nullptr)
        return 0;
    const int32_t id = owner->ReadExtensionName(index);
    // The id goes out twice, as the return value and through the pointer, and the pointer may be
    // null.
    if (name != nullptr)
        *name = id;
    return id;
}

template <class T> int32_t ExtensionPropertyName(ScriptingObjectPtr self, int32_t index, int32_t* name)
{
    T* owner = AudioReceiver<T>(self);
    if (owner == nullptr)
        return 0;
    // Same pattern as ExtensionName, but it reads the name of the property.
    const int32_t id = owner->ReadExtensionPropertyName(index);
    if (name != nullptr)
        *name = id;
    return id;
}

template <class T> float ExtensionPropertyValue(ScriptingObjectPtr self, int32_t index)
{
    T* owner = AudioReceiver<T>(self);
    return owner != nullptr ? owner->ReadExtensionPropertyValue(index) : 0.0f;
}

// The name arrives by pointer and only the properties filed under it are passed on for clearing. A
// null pointer clears nothing.
template <class T> void ClearExtensions(ScriptingObjectPtr self, const int32_t* name)
{
    T* owner = AudioReceiver<T>(self);
    if (owner != nullptr && name != nullptr)
        owner->ClearExtensionProperties(*name);
}

ScriptingObjectPtr AudioSource_CUSTOM_get_clip(ScriptingObjectPtr self)
{
    AudioSource* source = AudioReceiver<AudioSource>(self);
    // A source without a clip gives null quietly. Only an unusable receiver raises.
    AudioClip* clip = source != nullptr ? static_cast<AudioClip*>(source->m_audioClip) : nullptr;
    return clip != nullptr ? GetOrCreateScriptingWrapper(clip) : nullptr;
}

ScriptingBool AudioSource_CUSTOM_get_isPlaying(ScriptingObjectPtr self)
{
    AudioSource* source = AudioReceiver<AudioSource>(self);
    return source != nullptr && source->IsPlaying() ? 1 : 0;
}

ScriptingBool AudioSource_CUSTOM_get_spatializeInternal(ScriptingObjectPtr self)
{
    AudioSource* source = AudioReceiver<AudioSource>(self);
    return source != nullptr && source->Spatialize ? 1 : 0;
}

// The mixer natives of the managed mixer classes.
ScriptingObjectPtr AudioMixer_CUSTOM_FindSnapshot(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AudioMixer* mixer = AudioReceiver<AudioMixer>(self);
    // A null name finds nothing and raises no exception, unlike a null receiver.
    if (mixer == nullptr || name == nullptr)
        return nullptr;
    const core::string wanted = ScriptingStringToCppString(name);
    // The match is case-sensitive and goes in list order, so the first of two snapshots with the
    // same name wins. Entries that no longer resolve to an object are skipped.
    for (const PPtr<AudioMixerSnapshot>& entry : mixer->m_Snapshots)
        if (AudioMixerSnapshot* snapshot = entry.Get(); snapshot != nullptr && std::strcmp(snapshot->GetName(), wanted.c_str()) == 0)
            return GetOrCreateScriptingWrapper(snapshot);
    return nullptr;
}

// Reduces a weighted set to a transition towards one snapshot, the one with the greatest weight.
// With weights 0.2, 0.5 and 0.5 the second is chosen, because a later equal weight does not
// replace an earlier one.
void AudioMixer_CUSTOM_TransitionToSnapshots(ScriptingObjectPtr self, ScriptingArrayPtr snapshots, ScriptingArrayPtr weights, float timeToReach)
{
    AudioMixer* mixer = AudioReceiver<AudioMixer>(self);
    if (mixer == nullptr)
        return;
    const size_t count = snapshots != nullptr ? ScriptingArrayLength(snapshots) : 0;
    // A null snapshot array counts as length 0, but null weights are refused even then. Two empty
    // arrays pass this test and simply lead to no transition.
    if (weights == nullptr || ScriptingArrayLength(weights) != count)
    {
        LogString(Format("AudioMixer.TransitionToSnapshots: %zu snapshots but %zu weights (mixer %s).", count,
                         weights != nullptr ? ScriptingArrayLength(weights) : size_t(0), mixer->GetName())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, mixer->GetInstanceID());
        return;
    }
    AudioMixerSnapshot* best = nullptr;
    float bestWeight = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        // The two arrays have different element sizes, an object reference here and a float below,
        // so each access passes its own size.
        ScriptingObjectPtr element = *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(snapshots, i, sizeof(ScriptingObjectPtr)));
        const float weight = *static_cast<float*>(ScriptingArrayElementAddress(weights, i, sizeof(float)));
        // A null, destroyed or wrongly typed element is left out instead of raising, so this does
        // not go through AudioReceiver.
        AudioMixerSnapshot* snapshot = element != nullptr ? ObjectCast<AudioMixerSnapshot>(GetCachedPtrFromScriptingWrapper(element)) : nullptr;
        // The test for a null best admits the first usable snapshot whatever its weight. Weights
        // of -2 and -1 therefore still select the second one.
        if (snapshot != nullptr && (best == nullptr || weight > bestWeight))
        {
            best = snapshot;
            bestWeight = weight;
        }
    }
    // With no usable snapshot in the array the mixer is left as it was.
    if (best != nullptr)
        mixer->TransitionToSnapshot(best, timeToReach);
}

ScriptingBool AudioMixer_CUSTOM_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    AudioMixer* mixer = AudioReceiver<AudioMixer>(self);
    // The order of the tests matters: the name is converted only once it is known not to be null.
    // The temporary string lives until the end of the expression, so its characters stay valid
    // during SetFloat. A refusal by the mixer also reads as 0.
    return mixer != nullptr && name != nullptr && mixer->SetFloat(ScriptingStringToCppString(name).c_str(), value) ? 1 : 0;
}

ScriptingBool AudioMixer_CUSTOM_ClearFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AudioMixer* mixer = AudioReceiver<AudioMixer>(self);
    return mixer != nullptr && name != nullptr && mixer->ClearFloat(ScriptingStringToCppString(name).c_str()) ? 1 : 0;
}

ScriptingObjectPtr AudioMixerSnapshot_CUSTOM_get_audioMixer(ScriptingObjectPtr self)
{
    AudioMixerSnapshot* snapshot = AudioReceiver<AudioMixerSnapshot>(self);
    // The snapshot holds a reference that has to be resolved, and it gives null if its mixer does
    // not resolve.
    AudioMixer* mixer = snapshot != nullptr ? snapshot->m_AudioMixer.Get() : nullptr;
    return mixer != nullptr ? GetOrCreateScriptingWrapper(mixer) : nullptr;
}

void AudioMixerSnapshot_CUSTOM_TransitionTo(ScriptingObjectPtr self, float timeToReach)
{
    AudioMixerSnapshot* snapshot = AudioReceiver<AudioMixerSnapshot>(self);
    if (snapshot == nullptr)
        return;
    // The snapshot starts the transition on its own mixer. If that reference does not resolve, the
    // call does nothing.
    if (AudioMixer* mixer = snapshot->m_AudioMixer.Get())
        mixer->TransitionToSnapshot(snapshot, timeToReach);
}

ScriptingObjectPtr AudioMixerGroup_CUSTOM_get_audioMixer(ScriptingObjectPtr self)
{
    AudioMixerGroup* group = AudioReceiver<AudioMixerGroup>(self);
    AudioMixer* mixer = group != nullptr ? group->m_AudioMixer.Get() : nullptr;
    return mixer != nullptr ? GetOrCreateScriptingWrapper(mixer) : nullptr;
}

// The comma is part of the macro, so rows in the table carry none. The cast erases the function's
// type, so the compiler cannot check it: parameters and return type must be kept in step with the
// managed declaration by hand.
#define AUDIO_BINDING(name, function) {name, reinterpret_cast<const void*>(&function)},
// A row is found by its name string, which has to match the managed method exactly. The extension
// templates appear once for listeners and once for sources, each time as a separate function with
// its own receiver class.
const ScriptingInternalCallEntry s_AudioBindingEntries[] = {
    AUDIO_BINDING("DorodEngine.AudioSettings::GetSpatializerPluginName", AudioSettings_CUSTOM_GetSpatializerPluginName)
    AUDIO_BINDING("DorodEngine.AudioSettings::GetAmbisonicDecoderPluginName", AudioSettings_CUSTOM_GetAmbisonicDecoderPluginName)
    AUDIO_BINDING("DorodEngine.AudioExtensionManager::GetAudioListener", AudioExtensionManager_CUSTOM_GetAudioListener)
    AUDIO_BINDING("DorodEngine.AudioClip::get_ambisonic", AudioClip_CUSTOM_get_ambisonic)
    AUDIO_BINDING("DorodEngine.AudioClip::get_loadState", AudioClip_CUSTOM_get_loadState)
    AUDIO_BINDING("DorodEngine.AudioListener::GetNumExtensionProperties", ExtensionCount<AudioListener>)
    AUDIO_BINDING("DorodEngine.AudioListener::INTERNAL_CALL_ReadExtensionName", ExtensionName<AudioListener>)
    AUDIO_BINDING("DorodEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName", ExtensionPropertyName<AudioListener>)
    AUDIO_BINDING("DorodEngine.AudioListener::ReadExtensionPropertyValue", ExtensionPropertyValue<AudioListener>)
    AUDIO_BINDING("DorodEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties", ClearExtensions<AudioListener>)
    AUDIO_BINDING("DorodEngine.AudioSource::get_clip", AudioSource_CUSTOM_get_clip)
    AUDIO_BINDING("DorodEngine.AudioSource::get_isPlaying", AudioSource_CUSTOM_get_isPlaying)
    AUDIO_BINDING("DorodEngine.AudioSource::get_spatializeInternal", AudioSource_CUSTOM_get_spatializeInternal)
    AUDIO_BINDING("DorodEngine.AudioSource::GetNumExtensionProperties", ExtensionCount<AudioSource>)
    AUDIO_BINDING("DorodEngine.AudioSource::INTERNAL_CALL_ReadExtensionName", ExtensionName<AudioSource>)
    AUDIO_BINDING("DorodEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName", ExtensionPropertyName<AudioSource>)
    AUDIO_BINDING("DorodEngine.AudioSource::ReadExtensionPropertyValue", ExtensionPropertyValue<AudioSource>)
    AUDIO_BINDING("DorodEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties", ClearExtensions<AudioSource>)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixer::FindSnapshot", AudioMixer_CUSTOM_FindSnapshot)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixer::TransitionToSnapshots", AudioMixer_CUSTOM_TransitionToSnapshots)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixer::SetFloat", AudioMixer_CUSTOM_SetFloat)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixer::ClearFloat", AudioMixer_CUSTOM_ClearFloat)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixerSnapshot::get_audioMixer", AudioMixerSnapshot_CUSTOM_get_audioMixer)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixerSnapshot::TransitionTo", AudioMixerSnapshot_CUSTOM_TransitionTo)
    AUDIO_BINDING("DorodEngine.Audio.AudioMixerGroup::get_audioMixer", AudioMixerGroup_CUSTOM_get_audioMixer)
};
#undef AUDIO_BINDING
} // namespace

void RegisterInternalCalls_Audio()
{
    // The count is worked out from the array itself, so a new row needs no other change here.
    ScriptingAddInternalCalls(s_AudioBindingEntries, sizeof(s_AudioBindingEntries) / sizeof(s_AudioBindingEntries[0]));
}
