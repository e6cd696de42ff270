// AudioManager (ClassID 11, game manager 3): the project's audio settings and
// the owner of the low-level audio system, its four channel groups, the
// master DSP that counts mixed samples, the pause accounting in DSP time and
// the lists of audio components the per-frame update walks. Every other
// audio class reaches the low-level layer through it (GetFMODSystem).
#pragma once

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/CoreString.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AudioListener;
class AudioMixer;
class IWWWStream;
class SampleClip;
class AudioSource;
class ScriptSampleBuffers;
class SoundManager;

// The low-level call check: a result other than OK logs one error
// "<file>(<line>) : Error executing <call> (<error text>)" and answers false.
// It never changes control flow by itself. The OK answer is inline: every
// channel setter of every source runs it each frame.
bool ReportFMODFailure(int result, const char* file, int line, const char* call);
inline bool CheckFMODResult(int result, const char* file, int line, const char* call)
{
    return result == 0 || ReportFMODFailure(result, file, line, call);
}
#define DOROD_AUDIO_CHECK(file, call) CheckFMODResult((call), file, __LINE__, #call)

// The state every audio plug-in effect is handed: mixed samples since
// start-up, flags (bit 0 after the first update, bit 1 while the player is
// paused), the output rate and the DSP block length.
struct AudioSharedState
{
    std::atomic<uint64_t> currentDSPTick{0};
    uint32_t flags = 0;
    uint32_t sampleRate = 0;
    uint32_t dspBufferSize = 0;
};

// The configuration the low-level system was last started with.
struct AudioConfigurationState
{
    int speakerMode = 2;
    int sampleRate = 0;
    int dspBufferSize = 0;
    int virtualVoiceCount = 512;
    int realVoiceCount = 32;
};

class AudioManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(AudioManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(AudioManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioManager(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    // Clamps every setting into its range.
    void CheckConsistency() override;
    // Starts the audio system, or restarts it when the configuration
    // differs from the running one; then applies volume and 3D settings.
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;

    // Creates and starts the system, its groups and master DSP; false (with
    // the step's error logged and kept) when a step fails. A failed output
    // start leaves audio disabled for the rest of the run.
    bool InitFMOD(bool allowDevice);
    // Releases everything InitFMOD built except the system object.
    void ShutdownFMOD();
    // The full restart, ending with the configuration-changed notification.
    void ReloadFMODSounds(bool allowDevice);

    // The per-frame step: scheduled sources, listeners, the system's update
    // (which mixes the frame's unscaled time), a pending reset, the
    // configuration notification and the managed update hook.
    void Update();
    // The fixed-step pass over the listeners and the active sources.
    void FixedUpdate();

    void SetPause(bool paused);
    void SetListenerPause(bool paused);
    bool IsPaused(bool ignoreListenerPause = false) const;
    bool GetListenerPause() const { return m_ListenerPause; }
    uint64_t GetPausedDSPTime() const { return m_PausedDSPTime; }

    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;
    uint32_t GetDSPBufferLength() const;
    int GetNumOutputDrivers() const;
    int GetOutputChannelCount() const;

    // A null or all-zero GUID selects driver 0 and clears the stored one.
    bool SetOutputDevice(const audiolowlevel::Guid* guid);
    void SetPreferredOutputDevice(const audiolowlevel::Guid* guid);
    const audiolowlevel::Guid& GetOutputDeviceGuid() const { return m_OutputDeviceGuid; }

    // The DSP clock at which a source scheduled at t seconds starts: an
    // absolute DSP time for t > 0 (plus the time spent paused), else the
    // current clock plus |t|.
    uint64_t ScheduledStartClock(double time) const;
    void ScheduleSource(AudioSource* source, double time);
    void AddActiveSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    bool IsSourceScheduled(const AudioSource* source) const;
    bool IsSourceActive(const AudioSource* source) const;

    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front(); }

    bool HasSpatializerPlugin() const { return !m_SpatializerPlugin.empty(); }

    // The mixers, newest first (a mixer joins after load and leaves when
    // destroyed).
    void AddAudioMixer(AudioMixer* mixer);
    void RemoveAudioMixer(AudioMixer* mixer);
    const std::vector<AudioMixer*>& GetAudioMixers() const { return m_Mixers; }
    // Connects a live mixer's master to its output: the channel group its
    // output group has in that group's own mixer, else (with an error)
    // "FX_UseVol", which is also the target of a mixer without output group.
    // Audio enabled only; a mixer without run-time logs "Mixer is not
    // initialized".
    void RouteMixer(AudioMixer& mixer);
    // After a mixer's routing changed: every mixer playing into it is
    // connected again (with null: every mixer).
    void RerouteMixerTargets(AudioMixer* mixer);
    // Releases a mixer's run-time and, recursively, those of the mixers
    // playing into it.
    void ReleaseMixerRuntime(AudioMixer& mixer);
    // The per-frame update of every mixer: the game's or the unscaled delta
    // time by its update mode, its suspend threshold as a power ratio (0
    // when it may not suspend).
    void UpdateMixers();

    // A sound over a download stream of the given layer type (raw PCM:
    // format, frequency and channels say how to read it): a stream when
    // realtime, else a compressed or decompressed sample. Null without a
    // system or on failure (the layer's text and code kept as the last
    // error).
    SoundHandle::Instance* CreateFMODSoundFromStream(IWWWStream* stream, int type, int format, int frequency, int channels, bool realtime,
                                                     bool compressed, SampleClip* clip);

    // When configuration changed is set: the engine's audio-configuration
    // callbacks and the managed notification, at most two deep.
    void ProcessConfigurationChange();
    // While a notification runs: its device-was-changed argument.
    bool IsNotifyingDeviceChange() const { return m_NotifyingDeviceChange; }
    void MarkConfigurationChanged(bool deviceWasChanged);

    audiolowlevel::System* GetFMODSystem() const { return m_FMODSystem; }
    audiolowlevel::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    audiolowlevel::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    audiolowlevel::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    audiolowlevel::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    audiolowlevel::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    audiolowlevel::DSP* GetMasterDSP() const { return m_MasterDSP; }
    AudioSharedState& GetSharedState() { return m_SharedState; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    // The script filters' sample array, made on first use.
    ScriptSampleBuffers& GetScriptSampleBuffers();
    // Its reset (audio enabled only): one DSP block of the widest channel
    // count. Run by the engine's list for scripting's initialisation.
    void ResetScriptSampleBuffers();

    const core::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastFMODErrorResult() const { return m_LastFMODErrorResult; }
    const AudioConfigurationState& GetConfigurationState() const { return m_ConfigState; }
    uint32_t GetDefaultDSPBufferSize() const { return m_DefaultDSPBufferSize; }

    // The settings.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetSampleRate() const { return m_SampleRate; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    int GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int GetRealVoiceCount() const { return m_RealVoiceCount; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    const core::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    const core::string& GetAmbisonicDecoderPlugin() const { return m_AmbisonicDecoderPlugin; }
    // The configured spatializer (ambisonic decoder) when a registered
    // plug-in definition with the matching flag bears its name, else "".
    core::string GetSpatializerPluginName() const;
    core::string GetAmbisonicDecoderPluginName() const;
    void SetSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    void SetSampleRate(int rate) { m_SampleRate = rate; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }
    void SetVirtualVoiceCount(int count) { m_VirtualVoiceCount = count; }
    void SetRealVoiceCount(int count) { m_RealVoiceCount = count; }
    void SetDisableAudio(bool disabled) { m_DisableAudio = disabled; }

    // The low-level system callback: the device list changed (type 0), and
    // type 7's fixed answer.
    static audiolowlevel::Result DeviceCallback(audiolowlevel::System* system, int type, void* commandData1, void* commandData2);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

private:
    bool InitOutput(bool allowDevice);
    bool CheckFMODInitStep(int result, const char* message);
    void UpdatePauseState();
    void StartScheduledSources();
    void RerouteReverb();
    void ReleaseGroups();

    // Settings.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;

    // Run-time state.
    audiolowlevel::System* m_FMODSystem = nullptr;
    audiolowlevel::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    audiolowlevel::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    audiolowlevel::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    audiolowlevel::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    audiolowlevel::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    audiolowlevel::DSP* m_MasterDSP = nullptr;
    AudioSharedState m_SharedState;
    AudioConfigurationState m_ConfigState;
    uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    uint32_t m_DefaultDSPBufferSize = 0;
    bool m_ListenerPause = false;
    bool m_ApplicationPause = false;
    uint64_t m_PauseStartTicks = 0;
    uint64_t m_PausedDSPTime = 0;
    bool m_ConfigurationChanged = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetPending = false;
    int m_ConfigurationChangeDepth = 0;
    bool m_NotifyingDeviceChange = false;
    core::string m_LastErrorString;
    int m_LastFMODErrorResult = 0;
    audiolowlevel::Guid m_PreferredOutputDeviceGuid;
    audiolowlevel::Guid m_OutputDeviceGuid;
    SoundManager* m_SoundManager = nullptr;
    double m_MixedUpTo = -1.0; // the unscaled time the mix has reached
    ScriptSampleBuffers* m_ScriptSampleBuffers = nullptr;

    std::vector<AudioSource*> m_ActiveSources;
    struct ScheduledSource
    {
        AudioSource* source;
        double time;
    };
    std::vector<ScheduledSource> m_ScheduledSources;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioMixer*> m_Mixers;
};

// The manager in the game-manager table; null before the managers load.
AudioManager* GetAudioManager();
// The manager's low-level system; null without manager or system.
audiolowlevel::System* GetFMODSystem();
