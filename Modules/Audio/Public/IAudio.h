// The interface through which the engine reaches the audio module. Its module
// object (AudioModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module. Main thread.
#pragma once

#include <cstdint>

class AudioClip;
class AudioCustomFilter;
class IWWWStream;
class MonoBehaviour;
namespace audiolowlevel
{
class DSP;
}

class IAudio
{
public:
    IAudio() = default;
    virtual ~IAudio() {}
    IAudio(const IAudio&) = delete;
    IAudio& operator=(const IAudio&) = delete;

    // The audio manager's listener pause.
    virtual void SetListenerPause(bool paused) { (void)paused; }
    // The audio manager's application pause: called by SetPlayerPause
    // whenever the player pauses or resumes. A module without an audio
    // manager has nothing to pause, which is what the default does.
    virtual void SetPause(bool paused) { (void)paused; }
    // The fixed-step pass over listeners and sources.
    virtual void FixedUpdateSources() {}
    // The per-frame audio update (manager, then sound manager).
    virtual void Update() {}

    // The device's DSP clock: samples played so far, the output sample rate
    // and the DSP buffer length in samples. A module without a mixer has no
    // clock and answers 0 for all three, which the director's audio-clock
    // sampler takes as no audio module.
    virtual uint64_t GetDSPClock() const { return 0; }
    virtual uint32_t GetOutputSampleRate() const { return 0; }
    virtual uint32_t GetDSPBufferLength() const { return 0; }

    // The audio-extension hooks (the player's, the extension step's and a
    // completed asynchronous load's); nothing registers extensions here.
    virtual void ExtensionHook0() {}
    virtual void ExtensionHook1() {}
    virtual void ExtensionHook2() {}
    virtual void ExtensionHook3() {}
    virtual void ExtensionHook4() {}

    // A new clip reading its sound from a download stream (the clip holds
    // its own reference); null when it cannot be made.
    virtual AudioClip* CreateAudioClipFromStream(IWWWStream* stream, const char* url, bool streamInRealtime, bool compressed, int audioType)
    {
        (void)stream, (void)url, (void)streamInRealtime, (void)compressed, (void)audioType;
        return nullptr;
    }
    // Whether a download of the given type word ("ogg", "wav", "it", "xm",
    // "s3m", "mod"; any case) can play while it streams.
    virtual bool IsFormatSupportedForStreaming(const char* type) const { (void)type; return false; }
    // The audio manager's start after load.
    virtual void AwakeManager(int awakeMode) { (void)awakeMode; }
    // Output devices by their 16-byte GUID (null or all zero: the default).
    virtual bool SetOutputDevice(const uint32_t* guid) { (void)guid; return false; }
    virtual void SetPreferredOutputDevice(const uint32_t* guid) { (void)guid; }
    virtual int GetNumOutputDrivers() const { return 0; }
    virtual bool IsAudioDisabled() const { return true; }

    // Script filters: a filter for a behaviour whose script has
    // OnAudioFilterRead, its DSP (made on first use, bypassed until the
    // behaviour is enabled), and the bypass the behaviour's enabling sets.
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) { (void)behaviour; return nullptr; }
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) { (void)filter; }
    virtual audiolowlevel::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) { (void)filter; return nullptr; }
    virtual audiolowlevel::DSP* GetFilterDSP(AudioCustomFilter* filter) const { (void)filter; return nullptr; }
    virtual void SetFilterDSPBypass(audiolowlevel::DSP* dsp, bool bypass) { (void)dsp; (void)bypass; }
};
