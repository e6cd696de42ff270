// Native audio effects: the records a plug-in describes an effect with, their
// conversion into low-level DSP descriptions, the registry of the loaded
// plug-ins' definitions and the DSPs made from them. The engine's own units
// (the audio manager's master DSP) go through the same records.
#pragma once

#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct AudioEffectState;

typedef int (*AudioEffectCallback)(AudioEffectState* state);
typedef int (*AudioEffectProcessCallback)(AudioEffectState* state, float* inBuffer, float* outBuffer, unsigned int length,
                                          int inChannels, int outChannels);
typedef int (*AudioEffectSetPositionCallback)(AudioEffectState* state, unsigned int position);
typedef int (*AudioEffectSetFloatParameterCallback)(AudioEffectState* state, int index, float value);
typedef int (*AudioEffectGetFloatParameterCallback)(AudioEffectState* state, int index, float* value, char* valueText);

enum AudioEffectDefinitionFlags : uint64_t
{
    kAudioEffectIsSideChainTarget = 1u << 0,
    kAudioEffectIsSpatializer = 1u << 1,
    kAudioEffectIsAmbisonicDecoder = 1u << 2,
    kAudioEffectAppliesDistanceAttenuation = 1u << 3,
};

// One parameter of an effect (64 bytes).
struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint32_t reserved;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64, "the plug-in's parameter record");
static_assert(offsetof(AudioEffectParameterDefinition, description) == 32, "");
static_assert(offsetof(AudioEffectParameterDefinition, min) == 40, "");
static_assert(offsetof(AudioEffectParameterDefinition, defaultValue) == 48, "");

// One effect as a plug-in (or the engine) defines it (136 bytes).
struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t paramStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatParameterCallback setFloatParameter;
    AudioEffectGetFloatParameterCallback getFloatParameter;
    void* getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136, "the plug-in's definition record");
static_assert(offsetof(AudioEffectDefinition, flags) == 24, "");
static_assert(offsetof(AudioEffectDefinition, name) == 32, "");
static_assert(offsetof(AudioEffectDefinition, create) == 64, "");
static_assert(offsetof(AudioEffectDefinition, process) == 88, "");
static_assert(offsetof(AudioEffectDefinition, parameterDefinitions) == 104, "");
static_assert(offsetof(AudioEffectDefinition, getFloatBuffer) == 128, "");

// A spatializer's own distance attenuation: from the distance and the
// source's attenuation it writes its own; 0 when it did.
typedef int (*AudioEffectDistanceAttenuationCallback)(AudioEffectState* state, float distanceIn, float attenuationIn,
                                                      float* attenuationOut);

// Spatializer data: listener and source matrices, then what the source
// fills each update; the plug-in may set the attenuation callback.
struct AudioEffectSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioEffectDistanceAttenuationCallback distanceAttenuationCallback;
};
static_assert(sizeof(AudioEffectSpatializerData) == 152, "");
static_assert(offsetof(AudioEffectSpatializerData, spatialBlend) == 128, "");
static_assert(offsetof(AudioEffectSpatializerData, distanceAttenuationCallback) == 144, "");

// Ambisonic data: what a source shares with the decoder on its channel, as
// the spatializer data, then the output's channel count; the decoder's
// parameter values follow on the engine's side (+infinity: not set).
struct AudioEffectAmbisonicData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioEffectDistanceAttenuationCallback distanceAttenuationCallback;
    int32_t outputChannelCount;
    std::vector<float> parameters;
};

struct AudioEffectConvertedDefinition;

// One created effect's state (128 bytes); the first 80 bytes are the
// plug-in's.
struct AudioEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t reserved0;
    void* hostState;
    AudioEffectSpatializerData* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostApiVersion;
    void* ownerData;
    // The engine's part.
    AudioEffectConvertedDefinition* definition;
    size_t sideChainCapacity; // floats the side-chain buffer holds
    uint64_t reserved1[3];
    audiolowlevel::DSP* dsp;
};
static_assert(sizeof(AudioEffectState) == 128, "the effect state record");
static_assert(offsetof(AudioEffectState, sideChainBuffer) == 24, "");
static_assert(offsetof(AudioEffectState, flags) == 40, "");
static_assert(offsetof(AudioEffectState, hostState) == 48, "");
static_assert(offsetof(AudioEffectState, dspBufferSize) == 64, "");
static_assert(offsetof(AudioEffectState, ownerData) == 72, "");
static_assert(offsetof(AudioEffectState, dsp) == 120, "");

const uint32_t kAudioEffectHostApiVersion = 0x10400;

// A definition converted into a DSP description, counted: the registry
// holds one reference, each DSP made from it another.
struct AudioEffectConvertedDefinition
{
    audiolowlevel::DSPDescription description;
    AudioEffectDefinition definition;
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<audiolowlevel::DSPParameterDesc> lowLevelParameters;
    std::vector<std::vector<char>> descriptions;
    int references = 1;
};

struct AudioEffectDefinitionHolder
{
    AudioEffectConvertedDefinition* definition = nullptr;
    bool seen = false;
    int builtInType = 0; // a low-level unit type; 0 for plug-in definitions
};

namespace AudioPluginEffects
{
// The converted definition of def (one reference held by the caller).
AudioEffectConvertedDefinition* ConvertDefinition(const AudioEffectDefinition& def);
void AddReference(AudioEffectConvertedDefinition* definition);
void ReleaseDefinition(AudioEffectConvertedDefinition* definition);

// The registry, refreshed from the loaded native plug-ins: known names keep
// their entries, new ones are appended, vanished ones removed (the last
// entry takes the gap). Empty while audio is disabled. Main thread.
std::vector<AudioEffectDefinitionHolder>& GetDefinitions();
std::vector<AudioEffectDefinitionHolder*> GetDefinitionsWithFlags(uint64_t flags);
// Frees every registered definition (the audio manager's destruction).
void ClearDefinitions();

// A DSP for holder's definition, its state carrying effectData, the
// side-chain buffer (sideChainCapacity floats) and ownerData; the
// spatializer data through spatializerData when asked. Null on failure.
audiolowlevel::DSP* CreateDSP(const AudioEffectDefinitionHolder& holder, audiolowlevel::System* system, void* effectData,
                              float* sideChainBuffer, size_t sideChainCapacity, void* ownerData,
                              AudioEffectSpatializerData** spatializerData);
} // namespace AudioPluginEffects
