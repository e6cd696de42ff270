// AudioMixerConstant: a mixer's compiled form, read with the mixer from its
// file (the player never builds one): the group tree, the effects of every
// group, the snapshots with one value per mixer parameter and the parameters
// exposed to scripts. Every index points into another array of the constant;
// Validate checks them all before a run-time is built over it.
//
// The arrays are ordinary owned arrays whose memory comes from the mixer's
// allocator (the nested arrays of effects and snapshots too). Main thread.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Utilities/GUID.h"

#include <cstddef>
#include <cstdint>
#include <scoped_allocator>
#include <type_traits>
#include <vector>

// Memory of a constant's arrays: the mixer's allocator, or (no allocator
// given) the memory manager under the audio label.
void* AudioMixerAllocate(animus::memory::Allocator* allocator, size_t size, size_t align);
void AudioMixerFree(animus::memory::Allocator* allocator, void* pointer);

template<class T>
class AudioMixerAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    AudioMixerAllocator() = default;
    explicit AudioMixerAllocator(animus::memory::Allocator* allocator) : m_Allocator(allocator) {}
    template<class U>
    AudioMixerAllocator(const AudioMixerAllocator<U>& other) : m_Allocator(other.GetAllocator())
    {
    }

    T* allocate(size_t count)
    {
        void* block = AudioMixerAllocate(m_Allocator, count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { AudioMixerFree(m_Allocator, block); }
    animus::memory::Allocator* GetAllocator() const { return m_Allocator; }

    template<class U>
    bool operator==(const AudioMixerAllocator<U>& other) const
    {
        return m_Allocator == other.GetAllocator();
    }
    template<class U>
    bool operator!=(const AudioMixerAllocator<U>& other) const
    {
        return m_Allocator != other.GetAllocator();
    }

private:
    animus::memory::Allocator* m_Allocator = nullptr;
};

// An array of the constant; records that hold arrays get the array's
// allocator when it makes them.
template<class T>
using AudioMixerArray = std::vector<T, std::scoped_allocator_adaptor<AudioMixerAllocator<T>>>;
using AudioMixerAnyAllocator = AudioMixerAllocator<char>;

const uint32_t kAudioMixerNoIndex = 0xFFFFFFFFu;

struct GroupConstant
{
    static const char* GetTypeString() { return "GroupConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parentConstantIndex, "parentConstantIndex");
        transfer.Transfer(volumeIndex, "volumeIndex");
        transfer.Transfer(pitchIndex, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypassEffects, "bypassEffects");
        transfer.Align();
    }

    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
};

// Effect kinds below 0 (the engine's own units); 1..999 name a built-in unit
// of the low-level layer, 1000 and above a plug-in effect by name.
enum AudioMixerEffectType : int32_t
{
    kAudioMixerEffectDuckVolume = -5,
    kAudioMixerEffectReceive = -4,
    kAudioMixerEffectSend = -3,
    kAudioMixerEffectEmbeddedFader = -2,
    kAudioMixerEffectMixerUnit = -1,
    kAudioMixerEffectFirstPlugin = 1000,
};

struct EffectConstant
{
    using allocator_type = AudioMixerAnyAllocator;
    static const char* GetTypeString() { return "EffectConstant"; }

    EffectConstant() = default;
    explicit EffectConstant(const allocator_type& allocator) : parameterIndices(allocator) {}
    EffectConstant(const EffectConstant& other) = default;
    EffectConstant(EffectConstant&& other) = default;
    EffectConstant(const EffectConstant& other, const allocator_type& allocator)
        : EffectConstant(allocator)
    {
        CopyFields(other);
        parameterIndices.assign(other.parameterIndices.begin(), other.parameterIndices.end());
    }
    EffectConstant(EffectConstant&& other, const allocator_type& allocator) : EffectConstant(other, allocator) {}
    EffectConstant& operator=(const EffectConstant& other) = default;
    EffectConstant& operator=(EffectConstant&& other) = default;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(groupConstantIndex, "groupConstantIndex");
        transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
        transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
        transfer.Transfer(prevEffectIndex, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        transfer.Align();
        transfer.Transfer(parameterIndices, "parameterIndices");
    }

    int32_t type = kAudioMixerEffectMixerUnit;
    uint32_t groupConstantIndex = 0;
    uint32_t sendTargetEffectIndex = kAudioMixerNoIndex;
    uint32_t wetMixLevelIndex = kAudioMixerNoIndex;
    uint32_t prevEffectIndex = kAudioMixerNoIndex;
    bool bypass = false;
    AudioMixerArray<uint32_t> parameterIndices;

private:
    void CopyFields(const EffectConstant& other)
    {
        type = other.type;
        groupConstantIndex = other.groupConstantIndex;
        sendTargetEffectIndex = other.sendTargetEffectIndex;
        wetMixLevelIndex = other.wetMixLevelIndex;
        prevEffectIndex = other.prevEffectIndex;
        bypass = other.bypass;
    }
};

struct SnapshotConstant
{
    using allocator_type = AudioMixerAnyAllocator;
    static const char* GetTypeString() { return "SnapshotConstant"; }

    SnapshotConstant() = default;
    explicit SnapshotConstant(const allocator_type& allocator)
        : values(allocator), transitionTypes(allocator), transitionIndices(allocator)
    {
    }
    SnapshotConstant(const SnapshotConstant& other) = default;
    SnapshotConstant(SnapshotConstant&& other) = default;
    SnapshotConstant(const SnapshotConstant& other, const allocator_type& allocator) : SnapshotConstant(allocator)
    {
        nameHash = other.nameHash;
        defaultTransitionType = other.defaultTransitionType;
        values.assign(other.values.begin(), other.values.end());
        transitionTypes.assign(other.transitionTypes.begin(), other.transitionTypes.end());
        transitionIndices.assign(other.transitionIndices.begin(), other.transitionIndices.end());
    }
    SnapshotConstant(SnapshotConstant&& other, const allocator_type& allocator) : SnapshotConstant(other, allocator) {}
    SnapshotConstant& operator=(const SnapshotConstant& other) = default;
    SnapshotConstant& operator=(SnapshotConstant&& other) = default;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(values, "values");
        transfer.Transfer(transitionTypes, "transitionTypes");
        transfer.Transfer(transitionIndices, "transitionIndices");
    }

    uint32_t nameHash = 0;
    AudioMixerArray<float> values;
    // Not stored: every snapshot's default kind is 0 (linear).
    int32_t defaultTransitionType = 0;
    AudioMixerArray<uint32_t> transitionTypes;
    AudioMixerArray<uint32_t> transitionIndices;
};

struct AudioMixerConstant
{
    static const char* GetTypeString() { return "AudioMixerConstant"; }

    explicit AudioMixerConstant(animus::memory::Allocator* allocator = nullptr);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(groups, "groups");
        transfer.Transfer(groupGUIDs, "groupGUIDs");
        transfer.Transfer(effects, "effects");
        transfer.Transfer(effectGUIDs, "effectGUIDs");
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
        transfer.Transfer(snapshots, "snapshots");
        transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
        transfer.Transfer(groupNameBuffer, "groupNameBuffer");
        transfer.Align();
        transfer.Transfer(snapshotNameBuffer, "snapshotNameBuffer");
        transfer.Align();
        transfer.Transfer(pluginEffectNameBuffer, "pluginEffectNameBuffer");
        transfer.Align();
        transfer.Transfer(exposedParameterNames, "exposedParameterNames");
        transfer.Transfer(exposedParameterIndices, "exposedParameterIndices");
    }

    // Empties every array (an empty constant: all counts 0).
    void Clear();

    // Whether every index is below its count (a parent below its group),
    // paired arrays have equal counts, every snapshot has a value for each
    // parameter, the name buffers end in a zero byte and hold a name per
    // group, and there is at least one group and one snapshot. On failure
    // error says what is wrong.
    bool Validate(core::string& error) const;

    // Number of values in a snapshot (those of snapshot 0).
    uint32_t GetParameterCount() const { return snapshots.empty() ? 0u : static_cast<uint32_t>(snapshots[0].values.size()); }
    // The index of the exposed parameter named name (by its CRC-32), or -1.
    int FindExposedParameter(const char* name) const;
    // The snapshot whose name hash is the CRC-32 of name, or -1.
    int FindSnapshot(const char* name) const;
    // The index-th zero-terminated name of buffer (from 0), or null.
    static const char* FindName(const AudioMixerArray<char>& buffer, size_t index);

    AudioMixerArray<GroupConstant> groups;
    AudioMixerArray<GUID> groupGUIDs;
    AudioMixerArray<EffectConstant> effects;
    AudioMixerArray<GUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    AudioMixerArray<SnapshotConstant> snapshots;
    AudioMixerArray<GUID> snapshotGUIDs;
    AudioMixerArray<char> groupNameBuffer;
    AudioMixerArray<char> snapshotNameBuffer;
    AudioMixerArray<char> pluginEffectNameBuffer;
    AudioMixerArray<uint32_t> exposedParameterNames;
    AudioMixerArray<uint32_t> exposedParameterIndices;
};

// A constant allocated through allocator (its arrays too), and its release
// through the same allocator.
AudioMixerConstant* CreateAudioMixerConstant(animus::memory::Allocator* allocator);
void ReleaseAudioMixerConstant(AudioMixerConstant* constant, animus::memory::Allocator* allocator);
