/*
 * Builds a mixer's channel groups and DSP units on the FMOD system, then drives them from blended
 * snapshot values. Create allocates the records, builds the group tree, has CreateEffects make the
 * units and ends with a first Update. Update blends snapshots, lays overrides on top and passes on
 * the parameters that changed. Fader and send gains reach the process callbacks through relaxed
 * atomics in shared records, and the callbacks ramp towards them. In the other direction
 * FaderProcess reports a level and a countdown, from which Update decides on suspension. The
 * records must outlive the units that point at them.
 */
#include "Modules/Audio/Public/mixer/audiomixerruntime.h"

#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

using namespace audiolowlevel;

namespace
{
const char* const kMixerRuntimeFile = "Modules/Audio/Public/mixer/audiomixerruntime.cpp";
// Negative infinity marks an empty slot. It differs from every finite value, so a previous value
// of kNotSet makes a finite parameter count as changed, and an override equal to it counts as
// absent.
const float kNotSet = -std::numeric_limits<float>::infinity();

// A layer failure inside the mixer: printed, never logged, and the build or
// update goes on.
void PrintLayerResult(Result result, int line)
{
    if (result != kOk)
        ConsolePrintf("FMOD error in %s line %d: code=%s (%d)\n", kMixerRuntimeFile, line, ErrorString(result), static_cast<int>(result));
}
// A macro rather than a function, so that __LINE__ is the line of the failing call. The call is
// evaluated once and its result is only printed, so callers must still check the pointers it was
// meant to fill.
#define DOROD_MIXER_CHECK(call) PrintLayerResult((call), __LINE__)

// Relaxed order makes the single load atomic but orders nothing around it. That is enough for
// values that stand alone, such as a gain; it would not do for publishing other data.
float Relaxed(const std::atomic<float>& value) { return value.load(std::memory_order_relaxed); }

// ---- The engine's units -------------------------------------------------

struct DuckVolumeState
{
    // Smoothed detector power, that is a squared amplitude and not an amplitude; the threshold and
    // knee factors are power ratios for the same reason.
    float envelope;
    float gain;
    // Gain change per frame until the counter runs out.
    float step;
    // Indexed by DuckParameter, so the length must stay equal to kDuckParameterCount.
    float parameters[7];
    // Frames left before the target gain is computed again; zero or less forces the computation on
    // the next frame.
    int counter;
};

// The order is the parameter numbering used by the set and get callbacks, by
// DuckVolumeState::parameters and by g_DuckParameters, so entries cannot be moved in one place
// alone.
enum DuckParameter
{
    kDuckThreshold,
    kDuckRatio,
    kDuckAttack,
    kDuckRelease,
    kDuckMakeUp,
    kDuckKnee,
    kDuckSidechainMix,
    kDuckParameterCount
};

// Filled by the MixerUnits constructor. DuckCreate takes its defaults from here, so the table has
// to be complete before a duck unit is created.
AudioEffectParameterDefinition g_DuckParameters[kDuckParameterCount];

int DuckCreate(AudioEffectState* state)
{
    void* block = MemoryAllocate(sizeof(DuckVolumeState), 16, kMemAudio, kAllocateOptionNone, __FILE__, __LINE__);
    if (block == nullptr)
        return 1;
    // Zeroing matters beyond tidiness: a counter of 0 makes the first processed frame compute a
    // target, and a gain of 0 makes the unit fade in from silence over its first eight frames.
    std::memset(block, 0, sizeof(DuckVolumeState));
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(block);
    for (int i = 0; i < kDuckParameterCount; ++i)
        duck->parameters[i] = g_DuckParameters[i].defaultValue;
    state->effectData = duck;
    return 0;
}

int DuckRelease(AudioEffectState* state)
{
    MemoryFree(state->effectData, kMemAudio);
    state->effectData = nullptr;
    return 0;
}

int DuckSetParameter(AudioEffectState* state, int index, float value)
{
    // A missing state or an index outside 0 to 6 gives the failure code 1 and leaves everything
    // unchanged.
    if (state->effectData == nullptr || index < 0 || index >= kDuckParameterCount)
        return 1;
    static_cast<DuckVolumeState*>(state->effectData)->parameters[index] = value;
    return 0;
}

int DuckGetParameter(AudioEffectState* state, int index, float* value, char* valueText)
{
    if (state->effectData == nullptr || index < 0 || index >= kDuckParameterCount)
        return 1;
    // Both outputs are optional. The text is handed back empty, with no formatted value in it.
    if (value)
        *value = static_cast<DuckVolumeState*>(state->effectData)->parameters[index];
    if (valueText)
        valueText[0] = '\0';
    return 0;
}

// One-pole coefficient that leaves about 1 % of the distance to a constant input after the
// computed number of updates. For 0.1 s, 2 channels and 48000 Hz that number is 9600. A time of
// zero gives 1, so the envelope follows at once and the division by zero is avoided.
float DuckCoefficient(float seconds, int channels, float rate)
{
    const float samples = static_cast<float>(channels) * seconds * rate;
    return samples <= 0.0f ? 1.0f : 1.0f - std::pow(0.00999999f, 1.0f / samples);
}

// Works in three stages per frame: find the loudest channel's power, smooth it into the envelope,
// and scale the input by a gain that moves linearly towards a target recomputed every eight
// frames. This keeps the costly pow and log10 calls out of most frames.
int DuckProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    const int channels = std::min(inChannels, outChannels);
    if (duck == nullptr || channels <= 0)
        return 0;
    const float* p = duck->parameters;
    const float rate = static_cast<float>(state->sampleRate != 0 ? state->sampleRate : kDefaultSampleRate);
    const float attack = DuckCoefficient(p[kDuckAttack], channels, rate);
    const float release = DuckCoefficient(p[kDuckRelease], channels, rate);
    const float makeUp = std::pow(10.0f, p[kDuckMakeUp] * 0.05f);
    // Scales power so that the threshold lands on 1. A threshold of -10 dB gives a factor of 10,
    // and an envelope of 0.1 then yields exactly 1.
    const float thresholdFactor = std::pow(10.0f, -p[kDuckThreshold] / 10.0f);
    const float knee = p[kDuckKnee];
    // Lower edge of the knee as a power ratio; the upper edge is its reciprocal. A knee of 10 dB
    // spans 0.1 to 10 around the threshold, and a knee of 0 collapses both edges to 1, leaving a
    // hard corner.
    const float kneeLow = std::pow(10.0f, -knee / 10.0f);
    // Exponent applied to a power ratio to get an amplitude gain, hence the half. A ratio of 2
    // gives -0.25, so a signal 10 dB over the threshold gets 10^-0.25, about 0.56 or -5 dB.
    const float power = (1.0f / p[kDuckRatio] - 1.0f) * 0.5f;
    const float mix = p[kDuckSidechainMix];
    const float* side = state->sideChainBuffer;
    const size_t sideCount = state->sideChainCapacity;
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const size_t base = static_cast<size_t>(frame) * static_cast<size_t>(channels);
        // The small floor keeps the detector above zero when the input is silent.
        float detector = 1e-11f;
        for (int c = 0; c < channels; ++c)
        {
            const float x = in[base + c];
            // Samples past the end of the side chain, or all of them when there is none, fall back
            // to the unit's own input, so the unit then acts as an ordinary compressor.
            const float s = (side != nullptr && base + c < sideCount) ? side[base + c] : x;
            const float v = x + (s - x) * mix;
            detector = std::max(detector, v * v);
        }
        // Attack is used while the level rises above the envelope and release while it falls. The
        // tiny constant keeps the decaying envelope away from denormal numbers, which can be very
        // slow to compute with.
        duck->envelope += (detector - duck->envelope) * (detector > duck->envelope ? attack : release) + 1e-16f;
        if (duck->counter <= 0)
        {
            const float x = duck->envelope * thresholdFactor;
            float target;
            if (x < kneeLow)
                target = makeUp;
            else if (x >= 1.0f / kneeLow)
                target = makeUp * std::pow(x, power);
            else
            {
                // Quadratic bend that meets both neighbours. With a knee of 10 and a power of
                // -0.25, x = 0.1 gives d = 0 and no reduction, while x = 10 gives d = 20 and
                // 10^-0.25, the same as the branch above. Here x is at least kneeLow, so log10
                // never sees zero.
                const float d = 10.0f * std::log10(x) + knee;
                target = makeUp * std::pow(10.0f, power * 0.025f * d * d / (knee > 0.0f ? knee : 1.0f));
            }
            // An eighth of the distance, added in each of the next eight frames, reaches the
            // target just as the counter runs out. Step and counter must therefore change
            // together.
            duck->step = (target - duck->gain) * 0.125f;
            duck->counter = 8;
        }
        --duck->counter;
        duck->gain += duck->step;
        for (int c = 0; c < channels; ++c)
            out[base + c] = in[base + c] * duck->gain;
    }
    return 0;
}

int ReceiveProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    // The channel count is raised to at least 0 before the cast, because a negative int would turn
    // into a huge size_t.
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(std::min(inChannels, outChannels), 0));
    const float* side = state->sideChainBuffer;
    // A side chain shorter than the block is mixed in as far as it reaches; the remaining samples
    // pass through unchanged.
    const size_t sideCount = side != nullptr ? std::min(count, state->sideChainCapacity) : 0;
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] + (i < sideCount ? side[i] : 0.0f);
    return 0;
}

// Passes its input through untouched and adds a scaled copy to the side-chain buffer of the target
// effect. It adds instead of assigning, so several sends can feed one target.
int SendProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(std::min(inChannels, outChannels), 0));
    std::memcpy(out, in, count * sizeof(float));
    AudioMixerEffectRuntime* effect = static_cast<AudioMixerEffectRuntime*>(state->effectData);
    // The zero count has to be caught here, since the ramp below divides by it.
    if (effect == nullptr || count == 0)
        return 0;
    const float from = effect->sendLevel;
    const float to = Relaxed(effect->wetGain);
    float* side = state->sideChainBuffer;
    const size_t sideCount = side != nullptr ? std::min(count, state->sideChainCapacity) : 0;
    // The ramp runs over single samples, not frames, and its last step hits the new gain. Going
    // from 0 to 1 over 4 samples uses 0.25, 0.5, 0.75 and 1.
    const float stepPerSample = (to - from) / static_cast<float>(count);
    for (size_t i = 0; i < sideCount; ++i)
        side[i] += (from + stepPerSample * static_cast<float>(i + 1)) * in[i];
    // Kept as the start of the next block's ramp, so that a new wet level does not jump at a block
    // border.
    effect->sendLevel = to;
    return 0;
}

// Shared by the embedded fader and the VU fader; the flags in the fader state decide whether it
// applies gain, tracks the level, does both or merely copies.
int FaderProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    const int channels = std::max(std::min(inChannels, outChannels), 0);
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(channels);
    AudioMixerFaderState* fader = static_cast<AudioMixerFaderState*>(state->effectData);
    if (fader == nullptr)
    {
        std::memcpy(out, in, count * sizeof(float));
        return 0;
    }
    const uint32_t flags = fader->flags.load(std::memory_order_relaxed);
    const float target = Relaxed(fader->targetGain);
    // A target within 0.001 of unity takes the plain copy below instead of the multiplication.
    if ((flags & kAudioMixerFaderApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f)
    {
        const float from = Relaxed(fader->currentGain);
        const float step = length > 0 ? (target - from) / static_cast<float>(length) : 0.0f;
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            // Every channel of a frame gets the same gain, and the last frame gets the target.
            // From 0 to 0.5 over 4 frames the gains are 0.125, 0.25, 0.375 and 0.5.
            const float gain = from + step * static_cast<float>(frame + 1);
            for (int c = 0; c < channels; ++c)
            {
                const size_t i = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(c);
                out[i] = in[i] * gain;
            }
        }
        fader->currentGain.store(target, std::memory_order_relaxed);
    }
    else
        std::memcpy(out, in, count * sizeof(float));

    if ((flags & kAudioMixerFaderTrackLevel) != 0)
    {
        // Measured on the output, so the fader's own gain is included. The loudest channel of each
        // frame is squared and smoothed; a steady peak of 0.01 settles near 0.0001.
        float level = Relaxed(fader->meanSquareLevel);
        const float smoothing = fader->levelSmoothing;
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            float peak = 0.0f;
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(out[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(c)]));
            level += (peak * peak - level) * smoothing + 1e-16f;
        }
        fader->meanSquareLevel.store(level, std::memory_order_relaxed);
        // Counts frames down and stops exactly at 0, the value Update tests for. From 48000 with
        // blocks of 1024, 896 remain after 46 blocks, and the 47th would give -128 without the
        // clamp. The -1 that marks a suspended mixer is left alone, because only positive values
        // are counted.
        const int32_t countdown = fader->suspendCountdown.load(std::memory_order_relaxed);
        if (countdown > 0)
            fader->suspendCountdown.store(std::max<int32_t>(countdown - static_cast<int32_t>(length), 0), std::memory_order_relaxed);
    }
    return 0;
}

AudioEffectDefinition MakeUnitDefinition(const char* name, uint64_t flags, AudioEffectProcessCallback process)
{
    AudioEffectDefinition def;
    // The cleared structure leaves optional callbacks null and the parameter count at zero. It
    // also ends the name, because strncpy copies at most one byte less than the array holds and
    // adds no terminator to a name that long.
    std::memset(&def, 0, sizeof(def));
    def.structSize = sizeof(AudioEffectDefinition);
    def.paramStructSize = sizeof(AudioEffectParameterDefinition);
    def.apiVersion = kAudioEffectHostApiVersion;
    def.pluginVersion = 0x010000;
    def.flags = flags;
    std::strncpy(def.name, name, sizeof(def.name) - 1);
    def.process = process;
    return def;
}

void SetDuckParameter(int index, const char* name, const char* unit, float min, float max, float defaultValue, const char* description)
{
    AudioEffectParameterDefinition& p = g_DuckParameters[index];
    std::memset(&p, 0, sizeof(p));
    std::strncpy(p.name, name, sizeof(p.name) - 1);
    std::strncpy(p.unit, unit, sizeof(p.unit) - 1);
    // Only the pointer is kept, so the description must live as long as the table; string literals
    // do.
    p.description = description;
    p.min = min;
    p.max = max;
    p.defaultValue = defaultValue;
    p.displayScale = index == kDuckSidechainMix ? 100.0f : 1.0f;
    p.displayExponent = (index == kDuckAttack || index == kDuckRelease) ? 3.0f : 1.0f;
}

// Index into both arrays of MixerUnits; a definition and its holder share one position.
enum UnitIndex
{
    kUnitDuckVolume,
    kUnitReceive,
    kUnitSend,
    kUnitEmbeddedFader,
    kUnitVUFader,
    kUnitCount
};

struct MixerUnits
{
    AudioEffectDefinition definitions[kUnitCount];
    AudioEffectDefinitionHolder holders[kUnitCount];

    MixerUnits()
    {
        // The parameter table is filled before the conversion at the end, so the duck definition
        // is converted with its parameters in place.
        SetDuckParameter(kDuckThreshold, "Threshold", "dB", -80.0f, 0.0f, -10.0f, "Sidechain threshold above which ducking is applied");
        SetDuckParameter(kDuckRatio, "Ratio", "%", 0.2f, 10.0f, 2.0f, "Ducking ratio");
        SetDuckParameter(kDuckAttack, "Attack Time", "s", 0.0f, 10.0f, 0.1f, "Attack time for sidechain level detector");
        SetDuckParameter(kDuckRelease, "Release Time", "s", 0.0f, 10.0f, 0.3f, "Release time for sidechain level detector");
        SetDuckParameter(kDuckMakeUp, "Make-up Gain", "dB", -80.0f, 40.0f, 0.0f, "Make-up gain");
        SetDuckParameter(kDuckKnee, "Knee", "dB", 0.0f, 50.0f, 10.0f, "Sharpness of compression curve knee");
        SetDuckParameter(kDuckSidechainMix, "Sidechain Mix", "%", 0.0f, 1.0f, 1.0f,
                         "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.");
        definitions[kUnitDuckVolume] = MakeUnitDefinition("Duck Volume", kAudioEffectIsSideChainTarget, &DuckProcess);
        definitions[kUnitDuckVolume].numParameters = kDuckParameterCount;
        definitions[kUnitDuckVolume].parameterDefinitions = g_DuckParameters;
        definitions[kUnitDuckVolume].create = &DuckCreate;
        definitions[kUnitDuckVolume].release = &DuckRelease;
        definitions[kUnitDuckVolume].setFloatParameter = &DuckSetParameter;
        definitions[kUnitDuckVolume].getFloatParameter = &DuckGetParameter;
        definitions[kUnitReceive] = MakeUnitDefinition("Receive", kAudioEffectIsSideChainTarget, &ReceiveProcess);
        definitions[kUnitSend] = MakeUnitDefinition("Send", 0, &SendProcess);
        definitions[kUnitEmbeddedFader] = MakeUnitDefinition("EmbeddedFader", 0, &FaderProcess);
        definitions[kUnitVUFader] = MakeUnitDefinition("VUFader", 0, &FaderProcess);
        // Converted once; the process keeps them.
        for (int i = 0; i < kUnitCount; ++i)
            holders[i].definition = AudioPluginEffects::ConvertDefinition(definitions[i]);
    }
};

MixerUnits& GetMixerUnits()
{
    // Built on first use, with the initialisation guarded by the language against concurrent first
    // calls. The object is never deleted, so the definitions stay valid for units that are still
    // alive during shutdown.
    static MixerUnits* units = new MixerUnits();
    return *units;
}

// The effect state the plug-in layer keeps as the unit's user data.
AudioEffectState* EffectStateOf(DSP* dsp)
{
    // A null unit or a failed query gives null, and callers treat that as having no state to
    // change.
    void* data = nullptr;
    if (dsp == nullptr || dsp->getUserData(&data) != kOk)
        return nullptr;
    return static_cast<AudioEffectState*>(data);
}

// Returns raw storage with each record constructed in place, aligned to 16 bytes or more. An empty
// request gives null, which FreeRecords accepts, while a failed allocation throws. The units keep
// pointers into these arrays, so the arrays are never grown or moved.
template<class T>
T* AllocateRecords(animus::memory::Allocator* allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    void* block = AudioMixerAllocate(allocator, sizeof(T) * count, alignof(T) < 16 ? 16 : alignof(T));
    if (block == nullptr)
        throw std::bad_alloc();
    T* records = static_cast<T*>(block);
    for (size_t i = 0; i < count; ++i)
        new (records + i) T();
    return records;
}

// Needs the same allocator and count as AllocateRecords, since the count is not stored with the
// block and decides how many destructors run.
template<class T>
void FreeRecords(animus::memory::Allocator* allocator, T* records, size_t count)
{
    if (records == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        records[i].~T();
    AudioMixerFree(allocator, records);
}
} // namespace

const AudioEffectDefinition& GetAudioMixerUnitDefinition(const char* name)
{
    MixerUnits& units = GetMixerUnits();
    for (const AudioEffectDefinition& def : units.definitions)
        if (std::strcmp(def.name, name) == 0)
            return def;
    // An unknown name yields the Receive definition, so the returned reference is always valid but
    // does not prove that the name was found.
    return units.definitions[kUnitReceive];
}

// Step factor with which n repeated steps cover the fraction a of the distance to a constant
// target. For a = 0.75 and n = 2 it is 0.5: one step covers half, two cover three quarters. An n
// of zero or less means jumping there at once.
float AudioMixerSmoothingCoefficient(float a, float n)
{
    return n <= 0.0f ? 1.0f : 1.0f - std::pow(1.0f - a, 1.0f / n);
}

void AudioMixerFaderState::InitCoefficients(int sampleRate)
{
    const float rate = static_cast<float>(sampleRate);
    // At 48000 Hz the level covers 99 % of a change in 14400 frames, which is 0.3 s.
    levelSmoothing = AudioMixerSmoothingCoefficient(0.99f, 0.3f * rate);
    holdSamples = 2 * sampleRate;
}

AudioMixerMemory::AudioMixerMemory(const AudioMixerConstant& constant, System* system, animus::memory::Allocator* allocator)
    : m_Constant(constant)
    , m_System(system)
    , m_Allocator(allocator)
    , m_ChannelGroups(AudioMixerAllocator<ChannelGroup*>(allocator))
    , m_VUFaders(AudioMixerAllocator<DSP*>(allocator))
    , m_StartValues(AudioMixerAllocator<float>(allocator))
    , m_CurrentValues(AudioMixerAllocator<float>(allocator))
    , m_PreviousValues(AudioMixerAllocator<float>(allocator))
    , m_Changed(AudioMixerAllocator<uint8_t>(allocator))
    , m_ExposedOverrides(AudioMixerAllocator<float>(allocator))
    , m_Muted(AudioMixerAllocator<uint8_t>(allocator))
    , m_SideChainStorage(AudioMixerAllocator<float>(allocator))
{
}

// Returns null without a system, a group or a snapshot, because element 0 of groups and snapshots
// is used unconditionally later. Failures of single FMOD calls do not stop the build; they leave
// null pointers that the later steps skip.
AudioMixerMemory* AudioMixerMemory::Create(const AudioMixerConstant& constant, System* system, animus::memory::Allocator* allocator,
                                           int startSnapshotIndex, bool enableSuspend)
{
    if (system == nullptr || constant.groups.empty() || constant.snapshots.empty())
        return nullptr;
    // 1. The memory, all zeroed.
    AudioMixerMemory* memory = new AudioMixerMemory(constant, system, allocator);
    const size_t groupCount = constant.groups.size();
    const size_t effectCount = constant.effects.size();
    const size_t parameterCount = constant.GetParameterCount();
    memory->m_ChannelGroups.assign(groupCount, nullptr);
    memory->m_VUFaders.assign(groupCount, nullptr);
    memory->m_EmbeddedFaderStates = AllocateRecords<AudioMixerFaderState>(allocator, groupCount);
    memory->m_VUFaderStates = AllocateRecords<AudioMixerFaderState>(allocator, groupCount);
    memory->m_Effects = AllocateRecords<AudioMixerEffectRuntime>(allocator, effectCount);
    memory->m_Changed.assign(parameterCount, 0);
    memory->m_Muted.assign(groupCount, 0);

    // 2. The muted group that muted groups hand out.
    DOROD_MIXER_CHECK(system->createChannelGroup("MuteGroup", &memory->m_MuteGroup));
    // Whatever is routed into this group is silent, so a muted mixer group can still hand out a
    // usable channel group.
    if (memory->m_MuteGroup)
        DOROD_MIXER_CHECK(memory->m_MuteGroup->setMute(true));

    // 3. The software format.
    int rate = 0, format = 0, outputChannels = 0, inputChannels = 0, resampler = 0, bits = 0;
    DOROD_MIXER_CHECK(system->getSoftwareFormat(&rate, &format, &outputChannels, &inputChannels, &resampler, &bits));
    // A rate, channel count or buffer length that the system does not report is replaced, since
    // the fader coefficients and the side-chain slices are computed from them.
    memory->m_SampleRate = rate > 0 ? rate : kDefaultSampleRate;
    if (outputChannels <= 0)
        outputChannels = 8;
    unsigned int bufferLength = 0;
    int bufferCount = 0;
    DOROD_MIXER_CHECK(system->getDSPBufferSize(&bufferLength, &bufferCount));
    if (bufferLength == 0)
        bufferLength = kDefaultBufferLength;

    // 4. Fader states and channel groups.
    size_t nameIndex = 0;
    for (size_t g = 0; g < groupCount; ++g)
    {
        AudioMixerFaderState& vu = memory->m_VUFaderStates[g];
        if (g == 0)
        {
            // Group 0 is the master. Its metering flag makes CreateEffects give it a VU fader even
            // when an embedded fader takes over its gain, and its coefficients are needed for the
            // level that decides on suspension.
            vu.InitCoefficients(memory->m_SampleRate);
            vu.flags.fetch_or(kAudioMixerFaderMetering, std::memory_order_relaxed);
        }
        // Each group starts with its gain on the VU fader. CreateEffects moves the flag to the
        // embedded fader for groups that have one.
        vu.flags.fetch_or(kAudioMixerFaderApplyGain, std::memory_order_relaxed);
        const char* name = AudioMixerConstant::FindName(constant.groupNameBuffer, nameIndex++);
        DOROD_MIXER_CHECK(system->createChannelGroup(name != nullptr ? name : "", &memory->m_ChannelGroups[g]));
    }

    // 5. The tree: the master stays under "MuteGroup" until it is connected.
    for (size_t g = 0; g < groupCount; ++g)
    {
        // Linking waits until all groups exist, so a parent may come later in the list than its
        // child.
        ChannelGroup* parent = g == 0 ? memory->m_MuteGroup : memory->m_ChannelGroups[static_cast<size_t>(constant.groups[g].parentConstantIndex)];
        if (parent != nullptr && memory->m_ChannelGroups[g] != nullptr)
            DOROD_MIXER_CHECK(parent->addGroup(memory->m_ChannelGroups[g]));
    }

    // 6 to 9. Side chains, effects, the groups' faders, wet and dry paths.
    memory->CreateEffects(outputChannels, bufferLength);

    // 10. The parameters.
    memory->m_StartValues.assign(constant.snapshots[0].values.begin(), constant.snapshots[0].values.end());
    // The values begin at snapshot 0, but with a transition time of 0 the Update at the end goes
    // straight to the chosen start snapshot without fading.
    memory->m_CurrentValues.assign(memory->m_StartValues.begin(), memory->m_StartValues.end());
    // With kNotSet as the previous values, the first Update sees the parameters as changed and
    // sends them all to the units, which start without them.
    memory->m_PreviousValues.assign(parameterCount, kNotSet);
    memory->m_ExposedOverrides.assign(constant.exposedParameterNames.size(), kNotSet);
    memory->m_Progress = 1.0f;
    memory->m_TransitionTime = 0.0f;
    memory->m_SnapshotIndex = std::clamp(startSnapshotIndex, 0, static_cast<int>(constant.snapshots.size()) - 1);

    // 11. Every unit live.
    for (size_t e = 0; e < effectCount; ++e)
        if (memory->m_Effects[e].dsp)
            DOROD_MIXER_CHECK(memory->m_Effects[e].dsp->setBypass(false));
    for (size_t g = 0; g < groupCount; ++g)
        if (memory->m_VUFaders[g])
            DOROD_MIXER_CHECK(memory->m_VUFaders[g]->setBypass(false));

    // 12, 13.
    if (enableSuspend)
        memory->m_VUFaderStates[0].flags.fetch_or(kAudioMixerFaderTrackLevel, std::memory_order_relaxed);
    // The first Update takes no time. The huge threshold means that, with level tracking on,
    // nothing playing and the countdown at 0, the mixer is suspended right away instead of waiting
    // for the level to fall.
    memory->Update(0.0f, 10000.0f);
    return memory;
}

// The passes depend on each other. Side-chain slices are dealt out first because a send may target
// an effect later in the list, units come next, and the wet and dry paths last, because they read
// connections that exist only once the units are in their groups.
void AudioMixerMemory::CreateEffects(int outputChannels, unsigned int bufferLength)
{
    const AudioMixerConstant& constant = m_Constant;
    const size_t effectCount = constant.effects.size();
    MixerUnits& units = GetMixerUnits();
    std::vector<AudioEffectDefinitionHolder>& registered = AudioPluginEffects::GetDefinitions();

    // The registered plug-in of an effect of type 1000 and above, or null.
    auto findPlugin = [&](const EffectConstant& effect, const char** name) -> const AudioEffectDefinitionHolder* {
        *name = AudioMixerConstant::FindName(constant.pluginEffectNameBuffer, static_cast<size_t>(effect.type - kAudioMixerEffectFirstPlugin));
        if (*name == nullptr)
            return nullptr;
        for (const AudioEffectDefinitionHolder& holder : registered)
            if (holder.definition != nullptr && std::strncmp(holder.definition->definition.name, *name, sizeof(holder.definition->definition.name)) == 0)
                return &holder;
        return nullptr;
    };

    // 6. Side-chain slices.
    const size_t slice = static_cast<size_t>(bufferLength) * static_cast<size_t>(outputChannels);
    // Sized once for all slices. Effects and sends keep raw pointers into this storage, so
    // resizing it later would leave them dangling.
    m_SideChainStorage.assign(slice * constant.numSideChainBuffers, 0.0f);
    size_t nextSlice = 0;
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        bool reads = effect.type == kAudioMixerEffectDuckVolume || effect.type == kAudioMixerEffectReceive;
        if (effect.type >= kAudioMixerEffectFirstPlugin)
        {
            const char* name = nullptr;
            const AudioEffectDefinitionHolder* holder = findPlugin(effect, &name);
            reads = holder != nullptr && (holder->definition->definition.flags & kAudioEffectIsSideChainTarget) != 0;
        }
        // Readers beyond the number of buffers get no slice, and a send aimed at one of them is
        // left out further down.
        if (reads && nextSlice < constant.numSideChainBuffers)
        {
            m_Effects[e].sideChain = m_SideChainStorage.data() + slice * nextSlice++;
            m_Effects[e].sideChainCapacity = slice;
        }
    }

    // 7. The effects' units.
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        AudioMixerEffectRuntime& record = m_Effects[e];
        const size_t g = effect.groupConstantIndex;
        DSP* dsp = nullptr;
        bool skipped = false;
        int lowLevelType = effect.type;
        switch (effect.type)
        {
            case kAudioMixerEffectDuckVolume:
                dsp = AudioPluginEffects::CreateDSP(units.holders[kUnitDuckVolume], m_System, nullptr, record.sideChain, record.sideChainCapacity, this, nullptr);
                break;
            case kAudioMixerEffectReceive:
                dsp = AudioPluginEffects::CreateDSP(units.holders[kUnitReceive], m_System, nullptr, record.sideChain, record.sideChainCapacity, this, nullptr);
                break;
            case kAudioMixerEffectSend:
            {
                const uint32_t target = effect.sendTargetEffectIndex;
                // A send with nowhere to write gets no unit. The skipped flag keeps this expected
                // case out of the error log.
                if (target == kAudioMixerNoIndex || m_Effects[target].sideChain == nullptr)
                {
                    skipped = true;
                    break;
                }
                // The record itself becomes the unit's effect data; SendProcess reads wetGain from
                // it and keeps sendLevel in it.
                dsp = AudioPluginEffects::CreateDSP(units.holders[kUnitSend], m_System, &record, m_Effects[target].sideChain,
                                                    m_Effects[target].sideChainCapacity, this, nullptr);
                break;
            }
            case kAudioMixerEffectEmbeddedFader:
            {
                AudioMixerFaderState& state = m_EmbeddedFaderStates[g];
                state.InitCoefficients(m_SampleRate);
                // The gain moves from the VU fader to the embedded one. With the flag set in both,
                // the group volume would be applied twice. Update looks at the same flags to find
                // the fader that takes the volume.
                state.flags.fetch_or(kAudioMixerFaderApplyGain, std::memory_order_relaxed);
                m_VUFaderStates[g].flags.fetch_and(~static_cast<uint32_t>(kAudioMixerFaderApplyGain), std::memory_order_relaxed);
                dsp = AudioPluginEffects::CreateDSP(units.holders[kUnitEmbeddedFader], m_System, &state, nullptr, 0, this, nullptr);
                break;
            }
            default:
                if (effect.type >= kAudioMixerEffectFirstPlugin)
                {
                    const char* name = nullptr;
                    const AudioEffectDefinitionHolder* holder = findPlugin(effect, &name);
                    if (holder == nullptr)
                    {
                        const core::string message = Format("Audio effect %s could not be found. Check that the project contains the correct native audio plugin "
                                                            "libraries and that the importer settings are set up correctly.",
                                                            name != nullptr ? name : "");
                        LogString(message.c_str(), kMixerRuntimeFile, __LINE__, kLogModeError);
                        skipped = true;
                        break;
                    }
                    dsp = AudioPluginEffects::CreateDSP(*holder, m_System, nullptr, record.sideChain, record.sideChainCapacity, this, nullptr);
                    if (dsp == nullptr)
                    {
                        const core::string message = Format("Audio effect %s could not be found. Check that the project contains the correct native audio plugin "
                                                            "libraries and that the importer settings are set up correctly.",
                                                            holder->definition->definition.name);
                        LogString(message.c_str(), kMixerRuntimeFile, __LINE__, kLogModeError);
                    }
                }
                else if (effect.type != 0)
                {
                    // Built-in units of the layer by type; the plain mixer
                    // unit for the other negative kinds.
                    lowLevelType = effect.type < 0 ? kDSPTypeMixer : effect.type;
                    if (m_System->createDSPByType(lowLevelType, &dsp) != kOk)
                    {
                        dsp = nullptr;
                        LogString("Could not initialise internal audio effect", kMixerRuntimeFile, __LINE__, kLogModeError);
                    }
                }
                break;
        }
        if (dsp == nullptr)
        {
            if (!skipped)
            {
                const core::string message =
                    Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n", lowLevelType);
                LogString(message.c_str(), kMixerRuntimeFile, __LINE__, kLogModeError);
            }
            // The record keeps a null dsp, which Update, the bypass code and the destructor all
            // check for.
            continue;
        }
        // Units of negative type wait in bypass until Create makes them live, after the wet and
        // dry paths are connected.
        if (effect.type < 0)
            DOROD_MIXER_CHECK(dsp->setBypass(true));
        record.dsp = dsp;
        if (m_ChannelGroups[g] != nullptr)
            DOROD_MIXER_CHECK(m_ChannelGroups[g]->addDSP(dsp));
    }

    // 8. The groups' faders.
    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        AudioMixerFaderState& state = m_VUFaderStates[g];
        // A group whose gain sits in an embedded fader and that is not metered has nothing left
        // for a VU fader to do.
        if ((state.flags.load(std::memory_order_relaxed) & (kAudioMixerFaderApplyGain | kAudioMixerFaderMetering)) == 0)
            continue;
        DSP* dsp = AudioPluginEffects::CreateDSP(units.holders[kUnitVUFader], m_System, &state, nullptr, 0, this, nullptr);
        if (dsp == nullptr)
        {
            LogString("AudioMixer: Instantiation of DSP effect of type -2 failed. The target platform does not seem to support it.\n",
                      kMixerRuntimeFile, __LINE__, kLogModeError);
            continue;
        }
        DOROD_MIXER_CHECK(dsp->setBypass(true));
        m_VUFaders[g] = dsp;
        if (m_ChannelGroups[g] != nullptr)
            DOROD_MIXER_CHECK(m_ChannelGroups[g]->addDSP(dsp));
    }

    // 9. Wet and dry paths.
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        // These kinds work through side chains and get no parallel path. For a send, Update still
        // stores the wet gain, which SendProcess uses as its send level.
        if (effect.type == kAudioMixerEffectDuckVolume || effect.type == kAudioMixerEffectReceive || effect.type == kAudioMixerEffectSend)
            continue;
        AudioMixerEffectRuntime& record = m_Effects[e];
        // Full wet by default, so an effect without a wet level is not mistaken by
        // ApplyEffectBypass for one turned down to zero.
        record.wetGain.store(record.dsp != nullptr ? 1.0f : 0.0f, std::memory_order_relaxed);
        if (record.dsp == nullptr || effect.wetMixLevelIndex == kAudioMixerNoIndex)
            continue;
        DSP* input = nullptr;
        DSP* output = nullptr;
        DOROD_MIXER_CHECK(record.dsp->getInput(0, &input));
        DOROD_MIXER_CHECK(record.dsp->getOutput(0, &output));
        if (output == nullptr)
            continue;
        record.wetTarget = output;
        record.hasWet = true;
        if (input == nullptr)
            continue;
        // Connects the effect's input directly to its output as well, giving a dry path around the
        // unit. Update sets the mix of the two connections. If no input is found, only the wet
        // side is controlled.
        DOROD_MIXER_CHECK(output->addInput(input, 1.0f));
        record.dryInput = input;
        record.hasDry = true;
    }
}

AudioMixerMemory::~AudioMixerMemory()
{
    const size_t groupCount = m_Constant.groups.size();
    const size_t effectCount = m_Constant.effects.size();
    // Units go first, while the fader states, effect records and side-chain storage they point to
    // still exist.
    for (size_t e = 0; e < effectCount; ++e)
        if (m_Effects[e].dsp)
        {
            DOROD_MIXER_CHECK(m_Effects[e].dsp->release());
            m_Effects[e].dsp = nullptr;
        }
    for (size_t g = 0; g < groupCount; ++g)
        if (m_VUFaders[g])
        {
            DOROD_MIXER_CHECK(m_VUFaders[g]->release());
            m_VUFaders[g] = nullptr;
        }
    // Children first, so no group outlives its parent's release.
    for (size_t g = groupCount; g-- > 0;)
        if (m_ChannelGroups[g])
            DOROD_MIXER_CHECK(m_ChannelGroups[g]->release());
    if (m_MuteGroup)
        DOROD_MIXER_CHECK(m_MuteGroup->release());
    DOROD_MIXER_CHECK(m_System->update());
    // The records are freed only now, after the units are released and the system has been
    // updated.
    FreeRecords(m_Allocator, m_Effects, effectCount);
    FreeRecords(m_Allocator, m_VUFaderStates, groupCount);
    FreeRecords(m_Allocator, m_EmbeddedFaderStates, groupCount);
}

ChannelGroup* AudioMixerMemory::GetMasterChannelGroup() const
{
    return m_ChannelGroups.empty() ? nullptr : m_ChannelGroups[0];
}

ChannelGroup* AudioMixerMemory::GetGroupChannelGroup(const GUID& guid) const
{
    // Relies on the GUIDs having the same order as the groups. Muting affects lookups made
    // afterwards; a channel group handed out earlier stays what it was. An unknown GUID gives
    // null.
    for (size_t g = 0; g < m_Constant.groupGUIDs.size(); ++g)
        if (m_Constant.groupGUIDs[g] == guid)
            return m_Muted[g] ? m_MuteGroup : m_ChannelGroups[g];
    return nullptr;
}

ChannelGroup* AudioMixerMemory::GetGroupChannelGroup(const AudioMixerGroup& group) const
{
    return GetGroupChannelGroup(group.m_GroupID);
}

// Selects the snapshot that Update blends towards. An index out of range falls back to snapshot 0.
// Repeating the current index keeps the progress and changes only the speed: at progress 0.5, a
// new time of 4 s leaves 2 s to go.
void AudioMixerMemory::SetSnapshot(int index, float time)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Constant.snapshots.size())
        index = 0;
    if (index != m_SnapshotIndex)
    {
        // The fade starts from the values now in effect, overrides included, so switching in the
        // middle of a transition does not jump.
        m_StartValues.assign(m_CurrentValues.begin(), m_CurrentValues.end());
        m_Progress = 0.0f;
        m_SnapshotIndex = index;
    }
    m_TransitionTime = time;
}

void AudioMixerMemory::ClearExposedOverrides()
{
    // The snapshot values return with the next Update, which computes them afresh and notices the
    // difference.
    std::fill(m_ExposedOverrides.begin(), m_ExposedOverrides.end(), kNotSet);
}

void AudioMixerMemory::SetGroupMuted(size_t group, bool muted)
{
    // The group index must be valid. This changes no volume: it redirects later lookups to the
    // mute group and tells the effects below through a bit in their state.
    m_Muted[group] = muted ? 1 : 0;
    for (size_t e = 0; e < m_Constant.effects.size(); ++e)
    {
        const EffectConstant& effect = m_Constant.effects[e];
        if (effect.groupConstantIndex != group || effect.type < 0)
            continue;
        // Only the bit of value 4 is touched; the other flags keep their state. Units without an
        // effect state are passed over.
        if (AudioEffectState* state = EffectStateOf(m_Effects[e].dsp))
            state->flags = muted ? (state->flags | 4u) : (state->flags & ~4u);
    }
}

void AudioMixerMemory::ApplyEffectBypass(size_t e)
{
    const EffectConstant& effect = m_Constant.effects[e];
    AudioMixerEffectRuntime& record = m_Effects[e];
    if (record.dsp == nullptr)
        return;
    const float wet = Relaxed(record.wetGain);
    // Effects of type 0 and above may be bypassed. A send is bypassed only at zero level, so
    // bypassing the group's effects does not stop a send that is turned up. Other negative kinds
    // always stay live.
    const bool kindBypasses = effect.type >= 0 || (effect.type == kAudioMixerEffectSend && wet == 0.0f);
    const bool wanted = kindBypasses && (wet == 0.0f || m_Constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass);
    // The present state is read first, so that setBypass is called only for a real change.
    bool current = false;
    DOROD_MIXER_CHECK(record.dsp->getBypass(&current));
    if (current != wanted)
        DOROD_MIXER_CHECK(record.dsp->setBypass(wanted));
}

void AudioMixerMemory::UpdateEffectBypass()
{
    for (size_t e = 0; e < m_Constant.effects.size(); ++e)
        ApplyEffectBypass(e);
}

// Searches the group and its children depth first and stops at the first playing channel. A failed
// query on a channel or child counts as not playing. Channels placed directly in the mute group
// are not below the master and so are not found from there.
bool AudioMixerMemory::AnyChannelPlaying(ChannelGroup* group) const
{
    if (group == nullptr)
        return false;
    int channels = 0;
    DOROD_MIXER_CHECK(group->getNumChannels(&channels));
    for (int i = 0; i < channels; ++i)
    {
        Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == kOk && channel != nullptr && channel->isPlaying(&playing) == kOk && playing)
            return true;
    }
    int groups = 0;
    DOROD_MIXER_CHECK(group->getNumGroups(&groups));
    for (int i = 0; i < groups; ++i)
    {
        ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == kOk && AnyChannelPlaying(child))
            return true;
    }
    return false;
}

void AudioMixerMemory::SetSuspended(bool suspend)
{
    ChannelGroup* master = GetMasterChannelGroup();
    DSP* head = nullptr;
    if (master == nullptr || master->getDSPHead(&head) != kOk || head == nullptr)
        return;
    bool active = false;
    DOROD_MIXER_CHECK(head->getActive(&active));
    // While something plays, each Update sets the countdown back to one second of frames. It runs
    // down in FaderProcess once playback stops, so the mixer stays awake for at least that long,
    // for example for a reverb tail.
    if (active && !suspend)
        m_VUFaderStates[0].suspendCountdown.store(m_SampleRate, std::memory_order_relaxed);
    DOROD_MIXER_CHECK(head->setActive(!suspend));
}

// Runs the steps in a fixed order: blending, then overrides, then the comparison with the last
// values, then the units, and only after that are the current values saved as previous. Saving
// them earlier would hide every change.
void AudioMixerMemory::Update(float deltaTime, float threshold)
{
    const AudioMixerConstant& constant = m_Constant;
    const size_t parameterCount = m_CurrentValues.size();

    // 1. Progress.
    m_Progress = m_TransitionTime <= 0.0f ? 1.0f : std::min(m_Progress + deltaTime / m_TransitionTime, 1.0f);

    // 2. Values.
    const SnapshotConstant& target = constant.snapshots[static_cast<size_t>(m_SnapshotIndex)];
    const float t = m_Progress;
    if (target.defaultTransitionType == 0)
        for (size_t i = 0; i < parameterCount; ++i)
        {
            // Interpolates from the fixed start values, so rounding does not build up between
            // calls. Equal ends are returned as they are, which also keeps two equal infinities
            // from becoming NaN.
            const float start = m_StartValues[i], end = target.values[i];
            m_CurrentValues[i] = start == end ? start : start + t * (end - start);
        }
    else
        for (size_t i = 0; i < parameterCount; ++i)
            m_CurrentValues[i] = AudioMixerTransitionValue(target.defaultTransitionType, m_StartValues[i], target.values[i], t);
    for (size_t k = 0; k < target.transitionIndices.size(); ++k)
    {
        // Parameters with a transition type of their own replace the default result just computed.
        const size_t i = target.transitionIndices[k];
        m_CurrentValues[i] = AudioMixerTransitionValue(static_cast<int>(target.transitionTypes[k]), m_StartValues[i], target.values[i], t);
    }

    // 3. Script overrides.
    for (size_t k = 0; k < m_ExposedOverrides.size(); ++k)
        if (m_ExposedOverrides[k] != kNotSet)
            m_CurrentValues[constant.exposedParameterIndices[k]] = m_ExposedOverrides[k];

    // 4. What changed.
    for (size_t i = 0; i < parameterCount; ++i)
        m_Changed[i] = m_CurrentValues[i] != m_PreviousValues[i] ? 1 : 0;

    // 5. Group volumes and pitches.
    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        const GroupConstant& group = constant.groups[g];
        if (m_Changed[group.volumeIndex])
        {
            // The volume is stored in decibels, while the faders multiply by a linear gain.
            // Storing the target is all that is needed here; FaderProcess ramps to it in its next
            // block.
            const float gain = AudioMixerDbToGain(m_CurrentValues[group.volumeIndex]);
            AudioMixerFaderState& vu = m_VUFaderStates[g];
            AudioMixerFaderState& embedded = m_EmbeddedFaderStates[g];
            if (vu.flags.load(std::memory_order_relaxed) & kAudioMixerFaderApplyGain)
                vu.targetGain.store(gain, std::memory_order_relaxed);
            else if (embedded.flags.load(std::memory_order_relaxed) & kAudioMixerFaderApplyGain)
                embedded.targetGain.store(gain, std::memory_order_relaxed);
        }
        if (m_Changed[group.pitchIndex] && m_ChannelGroups[g] != nullptr)
            DOROD_MIXER_CHECK(m_ChannelGroups[g]->setPitch(m_CurrentValues[group.pitchIndex]));
    }

    // 6. Effects.
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        AudioMixerEffectRuntime& record = m_Effects[e];
        if (record.dsp == nullptr)
            continue;
        if (effect.wetMixLevelIndex != kAudioMixerNoIndex && m_Changed[effect.wetMixLevelIndex])
        {
            const float wet = AudioMixerDbToGain(m_CurrentValues[effect.wetMixLevelIndex]);
            // Must be stored before ApplyEffectBypass below, which reads it to decide whether the
            // effect can be bypassed.
            record.wetGain.store(wet, std::memory_order_relaxed);
            if (record.hasWet)
                DOROD_MIXER_CHECK(record.wetTarget->setInputMix(record.dsp, wet));
            if (record.hasDry)
            {
                // The dry share is what the wet share leaves, reduced further when the previous
                // effect has a dry path. A wet gain of 0.25 after an effect at 0.5 gives 0.75 *
                // 0.5 = 0.375.
                float factor = 1.0f;
                if (effect.prevEffectIndex != kAudioMixerNoIndex && m_Effects[effect.prevEffectIndex].hasDry)
                    factor = 1.0f - Relaxed(m_Effects[effect.prevEffectIndex].wetGain);
                DOROD_MIXER_CHECK(record.wetTarget->setInputMix(record.dryInput, (1.0f - wet) * factor));
            }
            ApplyEffectBypass(e);
        }
        for (size_t k = 0; k < effect.parameterIndices.size(); ++k)
        {
            // The unit knows its parameter by its own number k, whereas index is the position in
            // the mixer's shared value arrays.
            const uint32_t index = effect.parameterIndices[k];
            if (!m_Changed[index])
                continue;
            const Result result = record.dsp->setParameter(static_cast<int>(k), m_CurrentValues[index]);
            // A value the unit takes for not a number is no failure here.
            if (result != 35)
                PrintLayerResult(result, __LINE__);
        }
    }

    // 7.
    m_PreviousValues.assign(m_CurrentValues.begin(), m_CurrentValues.end());

    // 8. Suspension.
    if (AnyChannelPlaying(GetMasterChannelGroup()))
        SetSuspended(false);
    else
    {
        // Suspension needs tracking to be on, the level below the threshold and the countdown at
        // exactly 0. The threshold is compared with a squared level, so 0.0001 stands for a steady
        // peak of 0.01.
        const AudioMixerFaderState& vu = m_VUFaderStates[0];
        if ((vu.flags.load(std::memory_order_relaxed) & kAudioMixerFaderTrackLevel) != 0 && Relaxed(vu.meanSquareLevel) < threshold &&
            vu.suspendCountdown.load(std::memory_order_relaxed) == 0)
        {
            // With -1 in place the test above fails from now on, so the mixer is not suspended
            // again on each Update.
            m_VUFaderStates[0].suspendCountdown.store(-1, std::memory_order_relaxed);
            SetSuspended(true);
        }
    }
}
