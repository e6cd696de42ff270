/*
 * Connects the rest of the engine to the audio subsystem through one module object. Create builds
 * that object, publishes it in the module slot and installs the player-loop steps; each step
 * fetches the module from the slot again and calls it. The module's operations look up the audio
 * manager or sound manager on each call, so they tolerate a missing manager and answer with zero,
 * false or null. Cleanup undoes what Create installed.
 */
#include "Modules/Audio/Public/AudioModule.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <cstring>
#include <string>

namespace
{
// Owned here: set by Create, deleted by Cleanup. Non-null also means that the module has been
// started.
AudioModule* s_AudioModuleObject = nullptr;

void AudioModuleFixedUpdateStep()
{
    // Fixed updates of the sources stop while the world is not playing; the ordinary update step
    // below has no such condition.
    if (!IsWorldPlaying())
        return;
    if (IAudio* audio = GetAudioModule())
        audio->FixedUpdateSources();
}

void AudioModuleUpdateStep()
{
    if (IAudio* audio = GetAudioModule())
        audio->Update();
}

void AudioModuleExtensionStep()
{
    // The extension hook has no registrants, so the rendering-frame and
    // device-readiness conditions around it change nothing.
    if (IAudio* audio = GetAudioModule())
        audio->ExtensionHook1();
}

void AudioModuleSecondStage()
{
}

// Copies as many bytes as the low-level GUID holds, so words must point to at least that many. For
// null nothing is copied, and callers must not use the result; they pass null on instead.
audiolowlevel::Guid AudioModuleGuid(const uint32_t* words)
{
    audiolowlevel::Guid guid;
    if (words)
        std::memcpy(guid.data, words, sizeof(guid.data));
    return guid;
}
} // namespace

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetListenerPause(paused);
}

void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetPause(paused);
}

void AudioModule::FixedUpdateSources()
{
    if (AudioManager* manager = GetAudioManager())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManager())
        manager->Update();
    // The sound manager is updated after the audio manager, and also when there is no audio
    // manager.
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
}

uint64_t AudioModule::GetDSPClock() const
{
    const AudioManager* manager = GetAudioManager();
    // A missing manager gives 0, as it does for the sample rate and buffer length below, so
    // callers must check before dividing by any of them.
    return manager ? manager->GetDSPClock() : 0;
}

uint32_t AudioModule::GetOutputSampleRate() const
{
    const AudioManager* manager = GetAudioManager();
    return manager ? static_cast<uint32_t>(manager->GetOutputSampleRate()) : 0;
}

uint32_t AudioModule::GetDSPBufferLength() const
{
    const AudioManager* manager = GetAudioManager();
    return manager ? manager->GetDSPBufferLength() : 0;
}

AudioClip* AudioModule::CreateAudioClipFromStream(IWWWStream* stream, const char* url, bool streamInRealtime, bool compressed, int audioType)
{
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(TypeOf<AudioClip>(), TypeOf<AudioClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    // The newly produced clip is reset before InitStream sets it up from the stream.
    clip->Reset();
    if (!clip->InitStream(stream, url, streamInRealtime, compressed, audioType))
    {
        // A clip whose stream cannot be set up is destroyed here, so the caller gets either an
        // initialised clip or null and has nothing to clean up.
        DestroyObjectHighLevel(clip, true);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupportedForStreaming(const char* type) const
{
    // Takes a bare type word, not a file name: "ogg" is supported, "song.ogg" is unknown and so
    // refused. MPEG is recognised but still refused, so "mp3" gives false.
    const int audioType = AudioTypeFromExtension(type);
    return audioType != audiolowlevel::kSoundTypeUnknown && audioType != audiolowlevel::kSoundTypeMpeg;
}

void AudioModule::AwakeManager(int awakeMode)
{
    if (AudioManager* manager = GetAudioManager())
        manager->AwakeAfterLoad(awakeMode);
}

bool AudioModule::SetOutputDevice(const uint32_t* guid)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return false;
    const audiolowlevel::Guid value = AudioModuleGuid(guid);
    // Null is handed on as null, not as a GUID, so the manager can tell no choice of device from a
    // chosen one.
    return manager->SetOutputDevice(guid ? &value : nullptr);
}

void AudioModule::SetPreferredOutputDevice(const uint32_t* guid)
{
    if (AudioManager* manager = GetAudioManager())
    {
        const audiolowlevel::Guid value = AudioModuleGuid(guid);
        manager->SetPreferredOutputDevice(guid ? &value : nullptr);
    }
}

int AudioModule::GetNumOutputDrivers() const
{
    const AudioManager* manager = GetAudioManager();
    return manager ? manager->GetNumOutputDrivers() : 0;
}

bool AudioModule::IsAudioDisabled() const
{
    const AudioManager* manager = GetAudioManager();
    // No manager counts as disabled, in line with the zeros the other queries give then.
    return manager == nullptr || manager->IsAudioDisabled();
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour* behaviour)
{
    // The caller owns the filter and gives it back through DestroyAudioCustomFilter.
    return behaviour ? new AudioCustomFilter(behaviour) : nullptr;
}

void AudioModule::DestroyAudioCustomFilter(AudioCustomFilter* filter)
{
    delete filter;
}

audiolowlevel::DSP* AudioModule::GetOrCreateFilterDSP(AudioCustomFilter* filter)
{
    return filter ? filter->GetOrCreateDSP() : nullptr;
}

audiolowlevel::DSP* AudioModule::GetFilterDSP(AudioCustomFilter* filter) const
{
    // Only looks the DSP up; GetOrCreateFilterDSP is the call that may make one.
    return filter ? filter->GetDSP() : nullptr;
}

void AudioModule::SetFilterDSPBypass(audiolowlevel::DSP* dsp, bool bypass)
{
    if (dsp)
        DOROD_AUDIO_CHECK("Modules/Audio/Public/AudioModule", dsp->setBypass(bypass));
}

void AudioModule::Create()
{
    // A second call changes nothing, so one Cleanup is enough however often Create ran.
    if (s_AudioModuleObject != nullptr)
        return;
    s_AudioModuleObject = new AudioModule();
    // The slot is filled before the steps are installed, since each step finds the module through
    // it.
    SetAudioModule(s_AudioModuleObject);
    PlayerLoopCallbacks& steps = GetPlayerLoopCallbacks();
    steps.audioFixedUpdate = &AudioModuleFixedUpdateStep;
    steps.audioUpdate = &AudioModuleUpdateStep;
    steps.audioAfterRender = &AudioModuleExtensionStep;
}

void AudioModule::Cleanup()
{
    PlayerLoopCallbacks& steps = GetPlayerLoopCallbacks();
    // A step is cleared only if it is still this module's own; one that other code has installed
    // since stays in place. The module slot is treated the same way.
    if (steps.audioFixedUpdate == &AudioModuleFixedUpdateStep)
        steps.audioFixedUpdate = nullptr;
    if (steps.audioUpdate == &AudioModuleUpdateStep)
        steps.audioUpdate = nullptr;
    if (steps.audioAfterRender == &AudioModuleExtensionStep)
        steps.audioAfterRender = nullptr;
    if (GetAudioModule() == s_AudioModuleObject)
        SetAudioModule(nullptr);
    // Deleted last, when neither the steps nor the slot lead to it any more. Deleting null does
    // nothing, so Cleanup may also run without a Create before it.
    delete s_AudioModuleObject;
    s_AudioModuleObject = nullptr;
}

void RegisterAudioModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&AudioModule::Create);
    callbacks.reserved.Register(&AudioModuleSecondStage);
    callbacks.cleanup.Register(&AudioModule::Cleanup);
}
