// The live form of a mixer: AudioMixerMemory builds the mixer's graph in the
// low-level layer from its constant (a channel group per mixer group, the
// effects of each group as units, the side-chain buffers), evaluates the
// snapshot transitions and the scripts' overrides every frame, pushes what
// changed, mutes and solos groups and suspends the mixer while it is idle.
//
// Threads: main thread, except the process callbacks of the engine's own
// units ("Duck Volume", "Receive", "Send", "EmbeddedFader", "VUFader"), which
// run on the layer's mix thread. They share the fader states and the effect
// records with the main thread through single relaxed atomics.
#pragma once

#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioPluginEffects.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// 2^(3.322996 × factor × dB) by the fast exponential (within 0.7 % of the
// exact power), floored at 2^-127. With factor 0.05 the gain of a level in
// dB; with 0.1 the power ratio.
inline float AudioMixerFastDbToGain(float dB, float factor = 0.05f)
{
    // Above 2^127 a float overflows anyway.
    const float y = std::clamp(3.322996f * factor * dB, -127.0f, 126.99f);
    // n = floor(y) without the library call; 2^n as 2^(n + 1) / 2 straight
    // into the float's exponent bits (2^-127 is below the normal range).
    int n = static_cast<int>(y);
    n -= y < static_cast<float>(n) ? 1 : 0;
    const float f = y - static_cast<float>(n);
    const uint32_t bits = static_cast<uint32_t>(n + 128) << 23;
    float power;
    std::memcpy(&power, &bits, sizeof(power));
    return (0.31772992f * f * f + 0.6822701f * f + 1.0f) * (power * 0.5f);
}
// The gain of a level in dB: exactly 0 at or below -80 dB, else the fast form.
inline float AudioMixerDbToGain(float dB)
{
    return dB <= -80.0f ? 0.0f : AudioMixerFastDbToGain(dB, 0.05f);
}
// The fraction a of a step reached after n samples: 1 - (1 - a)^(1/n); 1 when
// n <= 0.
float AudioMixerSmoothingCoefficient(float a, float n);
// The value of one parameter at progress t of a transition of kind kind: 0
// linear, 1 smoothstep, 2 square, 3 square root, 4 a jump as soon as it
// starts, 5 a jump at its end; any other kind gives 0.
inline float AudioMixerTransitionValue(int kind, float start, float target, float t)
{
    if (start == target)
        return start;
    const float d = target - start;
    const float u = std::clamp(t, 0.0f, 1.0f);
    switch (kind)
    {
        case 0:
            return start + t * d;
        case 1:
            return start + (3.0f * u * u - 2.0f * u * u * u) * d;
        case 2:
            return start + t * t * d;
        case 3:
            return start + std::sqrt(t) * d;
        case 4:
            return t > 1e-9f ? target : start;
        case 5:
            return t < 1.0f ? start : target;
        default:
            return 0.0f;
    }
}

enum AudioMixerFaderFlags : uint32_t
{
    kAudioMixerFaderApplyGain = 1u << 0,
    kAudioMixerFaderMetering = 1u << 1,
    kAudioMixerFaderTrackLevel = 1u << 2,
};

// The state of a group's fader unit (256 bytes, zeroed at creation).
struct alignas(16) AudioMixerFaderState
{
    std::atomic<float> targetGain{0.0f};
    std::atomic<float> currentGain{0.0f};
    float levelSmoothing = 0.0f;
    float meterCoefficients[3] = {};
    float meters[8][6] = {};
    std::atomic<float> meanSquareLevel{0.0f};
    int32_t holdSamples = 0;
    std::atomic<uint32_t> flags{0};
    std::atomic<int32_t> suspendCountdown{0};
    uint8_t reserved[256 - 4 * 6 - 8 * 6 * 4 - 4 * 4];

    // Level smoothing c(0.99, 0.3 r) and a hold of 2 r samples at rate r.
    void InitCoefficients(int sampleRate);
};
static_assert(sizeof(AudioMixerFaderState) == 256, "the fader's state");

// One effect of the live mixer.
struct AudioMixerEffectRuntime
{
    audiolowlevel::DSP* dsp = nullptr;
    // The wet connection runs from dsp into wetTarget; the dry one from
    // dryInput (the unit below dsp) straight into wetTarget.
    audiolowlevel::DSP* wetTarget = nullptr;
    audiolowlevel::DSP* dryInput = nullptr;
    bool hasWet = false;
    bool hasDry = false;
    std::atomic<float> wetGain{0.0f};
    // A send's level at the end of its last block (mix thread only).
    float sendLevel = 0.0f;
    float* sideChain = nullptr;
    size_t sideChainCapacity = 0;
};

class AudioMixerMemory final : public AudioMixerRuntime
{
public:
    // Builds the live mixer over constant (which must stay valid and have
    // passed Validate); layer failures are printed to the console and do
    // not stop the build. Null only when system is null.
    static AudioMixerMemory* Create(const AudioMixerConstant& constant, audiolowlevel::System* system,
                                    animus::memory::Allocator* allocator, int startSnapshotIndex, bool enableSuspend);
    // Releases the units, the channel groups and "MuteGroup".
    ~AudioMixerMemory() override;

    audiolowlevel::ChannelGroup* GetMasterChannelGroup() const override;
    audiolowlevel::ChannelGroup* GetGroupChannelGroup(const AudioMixerGroup& group) const override;
    void Update(float deltaTime, float suspendThreshold) override;

    // The channel group of the group with guid: "MuteGroup" while it is
    // muted, null when the mixer has no such group.
    audiolowlevel::ChannelGroup* GetGroupChannelGroup(const GUID& guid) const;
    // Starts a transition to snapshot index over time seconds.
    void SetSnapshot(int index, float time);
    void SetSuspended(bool suspend);
    void SetGroupMuted(size_t group, bool muted);
    // The bypass of every effect by the bypass rule.
    void UpdateEffectBypass();

    void SetExposedOverride(size_t index, float value) { m_ExposedOverrides[index] = value; }
    void ClearExposedOverrides();

    const AudioMixerConstant& GetConstant() const { return m_Constant; }
    float GetCurrentValue(size_t parameter) const { return m_CurrentValues[parameter]; }
    float GetProgress() const { return m_Progress; }
    int GetSnapshotIndex() const { return m_SnapshotIndex; }
    bool IsGroupMuted(size_t group) const { return m_Muted[group] != 0; }
    audiolowlevel::ChannelGroup* GetMuteGroup() const { return m_MuteGroup; }
    audiolowlevel::ChannelGroup* GetChannelGroup(size_t group) const { return m_ChannelGroups[group]; }
    const AudioMixerFaderState& GetVUFaderState(size_t group) const { return m_VUFaderStates[group]; }
    const AudioMixerFaderState& GetEmbeddedFaderState(size_t group) const { return m_EmbeddedFaderStates[group]; }
    const AudioMixerEffectRuntime& GetEffect(size_t effect) const { return m_Effects[effect]; }
    audiolowlevel::DSP* GetVUFader(size_t group) const { return m_VUFaders[group]; }
    int GetSampleRate() const { return m_SampleRate; }

private:
    AudioMixerMemory(const AudioMixerConstant& constant, audiolowlevel::System* system, animus::memory::Allocator* allocator);
    void CreateEffects(int outputChannels, unsigned int bufferLength);
    bool AnyChannelPlaying(audiolowlevel::ChannelGroup* group) const;
    void ApplyEffectBypass(size_t effect);

    const AudioMixerConstant& m_Constant;
    audiolowlevel::System* m_System;
    animus::memory::Allocator* m_Allocator;
    int m_SampleRate = audiolowlevel::kDefaultSampleRate;

    AudioMixerArray<audiolowlevel::ChannelGroup*> m_ChannelGroups;
    AudioMixerArray<audiolowlevel::DSP*> m_VUFaders;
    AudioMixerFaderState* m_EmbeddedFaderStates = nullptr;
    AudioMixerFaderState* m_VUFaderStates = nullptr;
    AudioMixerEffectRuntime* m_Effects = nullptr;
    AudioMixerArray<float> m_StartValues;
    AudioMixerArray<float> m_CurrentValues;
    AudioMixerArray<float> m_PreviousValues;
    AudioMixerArray<uint8_t> m_Changed;
    AudioMixerArray<float> m_ExposedOverrides;
    AudioMixerArray<uint8_t> m_Muted;
    AudioMixerArray<float> m_SideChainStorage;
    float m_Progress = 1.0f;
    float m_TransitionTime = 0.0f;
    int m_SnapshotIndex = 0;
    audiolowlevel::ChannelGroup* m_MuteGroup = nullptr;
};

// The engine's own units as effect definitions (for tests and the
// registry's look-ups): "Duck Volume", "Receive", "Send", "EmbeddedFader",
// "VUFader".
const AudioEffectDefinition& GetAudioMixerUnitDefinition(const char* name);
