// Playing sounds: a SoundChannelInstance is the engine's object for one
// low-level channel. It exists before the layer gives it a channel (a sound
// still loading, a streaming overload), so parameters set on it are buffered
// and applied together when the channel arrives; afterwards each setter goes
// straight to the layer. Owners hold it through a SoundChannel, a weak
// handle that turns empty when the channel ends. Main thread.
#pragma once

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Runtime/Allocator/WeakPtrSharedData.h"

#include <cstdint>

// Reverb properties a channel stores (the layer synthesises no reverb).
struct SoundReverbChannelProperties
{
    int direct = 0;
    int room = 0;
    uint32_t flags = 0;
    void* connectionPoint = nullptr;
};

class SoundChannel
{
public:
    class Block : public WeakPtrSharedData
    {
    public:
        Block(MemLabel label, SoundChannelInstance* instance) : WeakPtrSharedData(label), object(instance) {}
        SoundChannelInstance* object;
    };

    SoundChannel() = default;
    explicit SoundChannel(Block* block);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    // The instance, or null once it has died (guarded: null off the main
    // thread).
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return m_Block ? m_Block->object : nullptr; }
    bool IsValid() const { return Get() != nullptr; }

    static SoundChannel Create(const SoundHandle& sound, bool paused);

private:
    Block* m_Block = nullptr;
};

class SoundChannelInstance
{
public:
    enum PendingBits : uint32_t
    {
        kPending3DPosition = 1u << 0,
        kPending3DVelocity = 1u << 1,
        kPendingConeOrientation = 1u << 2,
        kPendingConeSettings = 1u << 3,
        kPendingDistances = 1u << 6,
        kPending3DPanLevel = 1u << 8,
        kPending3DSpread = 1u << 9,
        kPendingCallback = 1u << 10,
        kPendingChannelGroup = 1u << 11,
        kPendingDelayStart = 1u << 13,
        kPendingDelayEnd = 1u << 14,
        kPendingDelayPause = 1u << 15,
        kPendingDelayStartLow = 1u << 17,
        kPendingDelayEndLow = 1u << 18,
        kPendingDelayPauseLow = 1u << 19,
        kPendingPan = 1u << 20,
        kPendingPositionPCM = 1u << 21,
        kPendingPriority = 1u << 22,
        kPendingReverb = 1u << 23,
        kPendingMute = 1u << 24,
        kPendingLoop = 1u << 25,
        kPendingAnything = 1u << 26,
    };

    struct ParameterBuffer
    {
        float position[3];
        float velocity[3];
        float coneOrientation[3];
        float insideConeAngle;
        float outsideConeAngle;
        float outsideVolume;
        float minDistance;
        float maxDistance;
        float panLevel3D;
        float spread3D;
        audiolowlevel::ChannelCallback callback;
        audiolowlevel::ChannelGroup* channelGroup;
        uint32_t delayHigh[4];
        uint32_t delayLow[4];
        float pan;
        uint32_t positionPCM;
        int priority;
        SoundReverbChannelProperties reverb;
        uint8_t mute;
        uint8_t loop;
        uint32_t pending;

        void Apply(audiolowlevel::Channel* channel);
    };
    static_assert(sizeof(ParameterBuffer) == 160, "the channel's buffered parameters");

    SoundChannelInstance(const SoundHandle& sound, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    audiolowlevel::Result set3DAttributes(const audiolowlevel::Vector* position, const audiolowlevel::Vector* velocity);
    audiolowlevel::Result set3DMinMaxDistance(float minDistance, float maxDistance);
    audiolowlevel::Result set3DPanLevel(float level);
    audiolowlevel::Result set3DSpread(float angle);
    audiolowlevel::Result setChannelGroup(audiolowlevel::ChannelGroup* group);
    audiolowlevel::Result setDelay(int type, unsigned int high, unsigned int low);
    audiolowlevel::Result setMute(bool mute);
    audiolowlevel::Result setPan(float pan);
    audiolowlevel::Result setPriority(int priority);
    audiolowlevel::Result setReverbProperties(const SoundReverbChannelProperties& properties);
    audiolowlevel::Result SetLoop(bool loop);
    audiolowlevel::Result SetPositionPCM(unsigned int position);
    audiolowlevel::Result getReverbProperties(SoundReverbChannelProperties& properties) const;
    audiolowlevel::Result getDelay(int type, unsigned int* high, unsigned int* low) const;
    audiolowlevel::Result isPlaying(bool* playing) const;
    // Still queued on its sound: no channel of the layer yet, waiting for
    // the sound to load or the streaming system to take it (deferred start).
    bool IsWaitingToStart() const;
    audiolowlevel::Result isVirtual(bool* isVirtual) const;

    void SetFMODChannel(audiolowlevel::Channel* channel);
    audiolowlevel::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();
    void SetConeStamp(int stamp);
    // The configured plug-in effect of that kind (the ambisonic decoder,
    // flag value 4): made the first time with ownerState as its owner data
    // and kept, added to the channel when it has one; null when no such
    // plug-in is registered or it cannot be made. Released with the channel.
    audiolowlevel::DSP* AttachAmbisonicDecoder(uint64_t kind, void* ownerState);
    audiolowlevel::DSP* GetPluginDSP() const { return m_PluginDSP; }
    void SetAmbisonicGain(float gain) { m_AmbisonicGain = gain; }
    float GetAmbisonicGain() const { return m_AmbisonicGain; }

    void SetVolume(float volume) { m_Volume = volume; }
    void SetPitch(float pitch) { m_Pitch = pitch; }
    void SetDopplerPitch(float pitch) { m_DopplerPitch = pitch; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool GetPaused() const { return m_Paused; }
    void SetRolloffAttenuation(float attenuation) { m_RolloffAttenuation = attenuation; }
    float GetRolloffAttenuation() const { return m_RolloffAttenuation; }
    // The owner's mark that a spatializer plays this channel (flag value 2).
    void SetHasSpatializer(bool value) { m_Flags = value ? (m_Flags | 2u) : (m_Flags & ~2u); }
    bool HasSpatializer() const { return (m_Flags & 2u) != 0; }
    float GetBaseFrequency() const { return m_BaseFrequency; }
    uint32_t GetPendingBits() const { return m_Buffer.pending; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    SoundChannel::Block* GetBlock() const { return m_Block; }

    // The end callback: the channel's end destroys its instance.
    static audiolowlevel::Result FMODChannelCallback(audiolowlevel::Channel* channel, int type, void* data1, void* data2);

private:
    friend class SoundHandle::Instance;
    friend class SoundManager;
    void DetachFromSound();
    void ReleasePluginDSP();

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    audiolowlevel::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    SoundHandle::Instance* m_SoundInstance = nullptr; // the instance whose lists hold it
    float m_Gain1 = 1.0f;
    float m_Gain2 = 1.0f;
    float m_Volume = 1.0f;
    float m_OptionalGain = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 0.0f;
    float m_RolloffAttenuation = 1.0f;
    int m_ConeStamp = 0;
    audiolowlevel::DSP* m_PluginDSP = nullptr;
    float m_AmbisonicGain = 1.0f;
    bool m_Paused = false;
    uint32_t m_Flags = 0;
    SoundChannel::Block* m_Block = nullptr;
};

// The layer's 3D rolloff callback: the channel's own attenuation, 1 for a
// channel that is not ours.
float FMODRolloffCallback(audiolowlevel::Channel* channel, float distance);
