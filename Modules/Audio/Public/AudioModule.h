// The audio module: the IAudio through which code outside the audio
// subsystem reaches audio, created when the engine's modules start, with the
// subsystem's three player-loop steps (the fixed update in slot 41, the
// update in slot 79, the extension step in slot 92). It holds no state: every
// operation forwards to the audio manager or the sound manager. Main thread.
#pragma once

#include "Modules/Audio/Public/IAudio.h"

class ModuleLifecycleCallbacks;

class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetPause(bool paused) override;
    void FixedUpdateSources() override;
    void Update() override;
    uint64_t GetDSPClock() const override;
    uint32_t GetOutputSampleRate() const override;
    uint32_t GetDSPBufferLength() const override;
    AudioClip* CreateAudioClipFromStream(IWWWStream* stream, const char* url, bool streamInRealtime, bool compressed, int audioType) override;
    bool IsFormatSupportedForStreaming(const char* type) const override;
    void AwakeManager(int awakeMode) override;
    bool SetOutputDevice(const uint32_t* guid) override;
    void SetPreferredOutputDevice(const uint32_t* guid) override;
    int GetNumOutputDrivers() const override;
    bool IsAudioDisabled() const override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) override;
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override;
    audiolowlevel::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override;
    audiolowlevel::DSP* GetFilterDSP(AudioCustomFilter* filter) const override;
    void SetFilterDSPBypass(audiolowlevel::DSP* dsp, bool bypass) override;

    // Module start-up and clean-up: the module object, its slot and the
    // three steps.
    static void Create();
    static void Cleanup();
};

// Registers the audio module's life-cycle callbacks with the engine's.
void RegisterAudioModule(ModuleLifecycleCallbacks& callbacks);
