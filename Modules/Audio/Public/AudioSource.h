// AudioSource (ClassID 82): the component that plays a clip in the scene.
// Its channels play in its own "ASrcDryGroup", which plays through its
// "ASrcWetGroup" (holding the game object's script filters) into a mixer
// group or one of the audio manager's four output groups. Main thread.
#pragma once

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class AudioClip;
class AudioMixerGroup;
struct VideoAudioData;
struct AudioEffectSpatializerData;
struct AudioEffectAmbisonicData;
namespace audiolowlevel
{
class ChannelGroup;
class DSP;
}

// What a source computed this update from where it is, shared by all its
// channels.
struct AudioSourceCache
{
    Vector3f position;
    Vector3f velocity;
    float distance;
    Vector3f relativeVelocity;
    Vector3f direction;
    float spatialBlendLevel;
    float spread;
    float stereoPan;
    float minDistance, maxDistance;
    float reverbZoneMix;
    int reverbRoomLevel;
    float dopplerPitch;
    float dopplerLevel;
    float sourceMatrix[16];
    float listenerMatrix[16];
    int outputChannelCount;
    float attenuation;
    int spatializeChangeCount;
    float volume;
    bool mute;
    int priority;
};
static_assert(sizeof(AudioSourceCache) == 240, "the source's cache");

class AudioSource : public AudioBehaviour
{
    DOROD_DECLARE_OBJECT(AudioSource, AudioBehaviour)
    DOROD_DECLARE_SERIALIZE(AudioSource)
public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioSource(MemLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    // Leaves the audio manager's lists.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    // Play on awake (at once with a listener, else at the first update).
    void AddToManager() override;
    // Stops and releases the groups and filters.
    void RemoveFromManager() override;

    // Plays the clip (time 0: at once); see the warnings in the source.
    void Play(double time = 0.0);
    void Stop();
    bool IsPlaying() const;
    // The pending play of a source that awoke without a listener, then the
    // channels per frame; at the fixed step for a source under a body.
    void Update() override;
    void FixedUpdate() override;

    // Distance, motion, blend, spread, reverb, Doppler and attenuation from
    // where the source and the active listener are.
    void UpdateCache();
    // Pushes the cache to one channel; whether it is virtual (true too for
    // a handle that is not live).
    bool ApplyToChannel(const SoundChannel& channel);
    void UpdateChannels();
    // 0..1 by the rolloff mode at distance.
    float GetRolloffAttenuation(float distance) const;
    const AudioSourceCache& GetCache() const { return m_Cache; }

    void SetPitch(float pitch);
    void SetLoop(bool loop);
    void SetSpatialize(bool spatialize);
    // The routing, clamps and the channel's own settings.
    void ApplyAndClampParameters();
    // Creates the two groups (and the spatializer when asked) and routes.
    void CreateChannelGroups();
    // The output: the mixer group, else the manager's group chosen by
    // BypassListenerEffects and the listener-volume flag; the dry group
    // plays through the wet group unless BypassEffects.
    void ApplyOutputRouting();
    // The game object's script filters into the wet group.
    void AttachFilters();
    void SetFiltersActive(bool active);
    void UpdatePauseState();
    // The audio manager's start of a scheduled play: the channel's start
    // delay at that DSP clock.
    void StartScheduled(uint64_t clock);
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    void ReleaseAudioResources();
    // Leaves the manager's lists when nothing plays any more (video audio
    // counts unless ignored).
    void ReleaseIfIdle(bool ignoreVideoAudio = false);

    // A ring for a video's audio track played through this source (its
    // volume, 3D parameters, filters and routing), or null (audio disabled,
    // no channel count or rate, no unit or channel). The media side owns the
    // data; the source forgets it when it is destroyed and detaches it when
    // the source goes first.
    VideoAudioData* CreateVideoAudioData(uint16_t channels, uint32_t sampleRate);
    void ForgetVideoAudioData(VideoAudioData& data);
    const std::vector<VideoAudioData*>& GetVideoAudioData() const { return m_VideoAudio; }
    // The video channels into the dry group with the source's parameters.
    void RerouteVideoChannels();

    // The oldest layout's rolloff (factor, minimum and maximum volume) as a
    // custom curve over absolute distance.
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);

    // Extension properties (names as property-name ids): read by the script
    // bindings; out-of-range indices read 0.
    size_t GetNumExtensionProperties() const { return m_ExtensionProperties.Count(); }
    int ReadExtensionName(int index) const { return m_ExtensionProperties.ReadName(index); }
    int ReadExtensionPropertyName(int index) const { return m_ExtensionProperties.ReadPropertyName(index); }
    float ReadExtensionPropertyValue(int index) const { return m_ExtensionProperties.ReadValue(index); }
    // Every entry of an extension, from the last one down (the last entry
    // takes each gap).
    void ClearExtensionProperties(int nameID) { m_ExtensionProperties.Clear(nameID); }
    void AddExtensionProperty(int nameID, int propertyID, float value) { m_ExtensionProperties.Add(nameID, propertyID, value); }

    audiolowlevel::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    audiolowlevel::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    const SoundChannel& GetChannel() const { return m_Channel; }
    int GetSpatializeChangeCount() const { return m_Cache.spatializeChangeCount; }
    bool IsPlayPending() const { return m_PlayPending; }
    bool WasUpgraded() const { return m_Upgraded; }
    audiolowlevel::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    AudioEffectSpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    AudioEffectAmbisonicData* GetAmbisonicData() const { return m_AmbisonicData; }
    // An ambisonic clip's channel gets the configured decoder with the
    // source's ambisonic data and the data's set parameters.
    void SetupAmbisonicDecoder(const SoundChannel& channel);
    audiolowlevel::DSP* GetPlayingDSP() const { return m_PlayingDSP; }

    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;
    int Priority = 128;
    float DopplerLevel = 1.0f;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
    float Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int rolloffMode = kRolloffLogarithmic;
    bool Loop = false;
    bool Mute = false;
    bool Spatialize = false;
    bool SpatializePostEffects = false;
    bool BypassEffects = false;
    bool BypassListenerEffects = false;
    bool BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroup> OutputAudioMixerGroup;

private:
    void DetermineUpdateMode();
    // Without a clip: the first script filter as the source's own sound on
    // a channel of its own; false when nothing more is to be done.
    bool PlayFilterChain();
    void DetachVideoAudioData();
    // The cache's listener and source matrices into the spatializer's and
    // the decoder's data.
    void CopyMatricesToPluginData();
    void FreeAmbisonicData();
    void CollectFilterDSPs(std::vector<audiolowlevel::DSP*>& dsps, bool create) const;

    AudioExtensionProperties m_ExtensionProperties;
    AudioSourceCache m_Cache;
    int m_UpdateMode = 0; // 0 unknown, 1 fixed step, 2 per frame
    SoundChannel m_Channel;
    audiolowlevel::ChannelGroup* m_DryGroup = nullptr;
    audiolowlevel::ChannelGroup* m_WetGroup = nullptr;
    audiolowlevel::DSP* m_SpatializerDSP = nullptr;
    audiolowlevel::DSP* m_PlayingDSP = nullptr; // a script filter played without a clip
    std::vector<VideoAudioData*> m_VideoAudio;
    AudioEffectSpatializerData* m_SpatializerData = nullptr;
    AudioEffectAmbisonicData* m_AmbisonicData = nullptr;
    uint64_t m_PauseClock = 0;
    bool m_PlayPending = false;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    bool m_Paused = true;
    bool m_SpatializerInactive = false;
    bool m_Upgraded = false;
};
