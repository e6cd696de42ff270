/*
 * Holds the memory, checking and lookup side of a mixer's compiled data. A constant is created in
 * a block from the mixer's allocator and hands that allocator to its arrays. Once it is filled,
 * Validate checks the cross-references between the arrays, so later code can index without
 * checking again. Script-facing names are looked up by CRC-32 hash, display names by position in
 * packed character buffers.
 */
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <new>

// The choice between allocator and memory manager depends only on whether allocator is null, so
// AudioMixerFree must get the same allocator value as the allocation did.
void* AudioMixerAllocate(animus::memory::Allocator* allocator, size_t size, size_t align)
{
    if (allocator != nullptr)
        return allocator->Allocate(size, align);
    return MemoryAllocate(size, align, kMemAudio, kAllocateOptionNone, __FILE__, __LINE__);
}

void AudioMixerFree(animus::memory::Allocator* allocator, void* pointer)
{
    if (pointer == nullptr)
        return;
    if (allocator != nullptr)
        allocator->Deallocate(pointer);
    else
        MemoryFree(pointer, kMemAudio);
}

// Each array gets the allocator explicitly; the scoped adaptor then passes it on to the arrays
// nested in effects and snapshots.
AudioMixerConstant::AudioMixerConstant(animus::memory::Allocator* allocator)
    : groups(AudioMixerAllocator<GroupConstant>(allocator))
    , groupGUIDs(AudioMixerAllocator<GUID>(allocator))
    , effects(AudioMixerAllocator<EffectConstant>(allocator))
    , effectGUIDs(AudioMixerAllocator<GUID>(allocator))
    , snapshots(AudioMixerAllocator<SnapshotConstant>(allocator))
    , snapshotGUIDs(AudioMixerAllocator<GUID>(allocator))
    , groupNameBuffer(AudioMixerAllocator<char>(allocator))
    , snapshotNameBuffer(AudioMixerAllocator<char>(allocator))
    , pluginEffectNameBuffer(AudioMixerAllocator<char>(allocator))
    , exposedParameterNames(AudioMixerAllocator<uint32_t>(allocator))
    , exposedParameterIndices(AudioMixerAllocator<uint32_t>(allocator))
{
}

void AudioMixerConstant::Clear()
{
    groups.clear();
    groupGUIDs.clear();
    effects.clear();
    effectGUIDs.clear();
    numSideChainBuffers = 0;
    snapshots.clear();
    snapshotGUIDs.clear();
    groupNameBuffer.clear();
    snapshotNameBuffer.clear();
    pluginEffectNameBuffer.clear();
    exposedParameterNames.clear();
    exposedParameterIndices.clear();
}

namespace
{
bool NamesTerminated(const AudioMixerArray<char>& buffer)
{
    // An empty buffer passes, since it has no name that could run past the end.
    return buffer.empty() || buffer.back() == '\0';
}

size_t CountNames(const AudioMixerArray<char>& buffer)
{
    // Each zero byte ends one name, so an empty name counts too.
    size_t count = 0;
    for (char c : buffer)
        count += c == '\0' ? 1 : 0;
    return count;
}

bool IndexOrNone(uint32_t index, size_t count)
{
    // The no-index value is 0xFFFFFFFF and would fail the range test, so it is accepted first.
    return index == kAudioMixerNoIndex || index < count;
}
} // namespace

// Stops at the first problem and describes it in error, which is left untouched on success. The
// cheap checks of counts come first because the loops below rely on them.
bool AudioMixerConstant::Validate(core::string& error) const
{
    const size_t groupCount = groups.size();
    const size_t effectCount = effects.size();
    if (groupCount == 0)
        return error = "the mixer has no groups", false;
    if (snapshots.empty())
        return error = "the mixer has no snapshots", false;
    if (groupGUIDs.size() != groupCount || effectGUIDs.size() != effectCount || snapshotGUIDs.size() != snapshots.size() ||
        exposedParameterNames.size() != exposedParameterIndices.size())
        return error = "paired arrays differ in length", false;
    if (!NamesTerminated(groupNameBuffer) || !NamesTerminated(snapshotNameBuffer) || !NamesTerminated(pluginEffectNameBuffer))
        return error = "a name buffer is not terminated", false;
    if (CountNames(groupNameBuffer) < groupCount)
        return error = "the group names are fewer than the groups", false;
    if (numSideChainBuffers > effectCount)
        return error = Format("%u side-chain buffers for %zu effects", numSideChainBuffers, effectCount), false;

    // The count comes from snapshot 0, which exists because an empty snapshot list was refused
    // above. The other snapshots must match it, so a parameter index that is in range for one is
    // in range for all.
    const size_t parameterCount = GetParameterCount();
    for (size_t s = 0; s < snapshots.size(); ++s)
    {
        const SnapshotConstant& snapshot = snapshots[s];
        if (snapshot.values.size() != parameterCount)
            return error = Format("snapshot %zu has %zu values for %zu parameters", s, snapshot.values.size(), parameterCount), false;
        if (snapshot.transitionTypes.size() != snapshot.transitionIndices.size())
            return error = Format("snapshot %zu has unpaired transitions", s), false;
        for (uint32_t index : snapshot.transitionIndices)
            if (index >= parameterCount)
                return error = Format("snapshot %zu has a transition of parameter %u", s, index), false;
    }
    for (size_t g = 0; g < groupCount; ++g)
    {
        const GroupConstant& group = groups[g];
        // A parent must come before its child: group 3 may name 0, 1 or 2. This rules out cycles
        // and lets a single forward pass meet each parent first. Group 0 is the root, so its
        // parent is not looked at.
        if (g > 0 && (group.parentConstantIndex < 0 || static_cast<size_t>(group.parentConstantIndex) >= g))
            return error = Format("group %zu has parent %d", g, group.parentConstantIndex), false;
        if (group.volumeIndex >= parameterCount || group.pitchIndex >= parameterCount)
            return error = Format("group %zu names a parameter out of range", g), false;
    }
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = effects[e];
        if (effect.groupConstantIndex >= groupCount)
            return error = Format("effect %zu belongs to group %u", e, effect.groupConstantIndex), false;
        // Send target and previous effect are optional, so either may hold the no-index value; the
        // owning group above may not.
        if (!IndexOrNone(effect.sendTargetEffectIndex, effectCount) || !IndexOrNone(effect.prevEffectIndex, effectCount))
            return error = Format("effect %zu names an effect out of range", e), false;
        if (!IndexOrNone(effect.wetMixLevelIndex, parameterCount))
            return error = Format("effect %zu names a wet level out of range", e), false;
        for (uint32_t index : effect.parameterIndices)
            if (index >= parameterCount)
                return error = Format("effect %zu names parameter %u", e, index), false;
    }
    for (uint32_t index : exposedParameterIndices)
        if (index >= parameterCount)
            return error = Format("an exposed parameter names parameter %u", index), false;
    return true;
}

int AudioMixerConstant::FindExposedParameter(const char* name) const
{
    // Only hashes are stored, so the name is hashed the same way and must match in case and
    // spelling. The first match wins.
    const uint32_t hash = ComputeCRC32(name, std::strlen(name));
    for (size_t i = 0; i < exposedParameterNames.size(); ++i)
        if (exposedParameterNames[i] == hash)
            return static_cast<int>(i);
    return -1;
}

int AudioMixerConstant::FindSnapshot(const char* name) const
{
    const uint32_t hash = ComputeCRC32(name, std::strlen(name));
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

// Walks the buffer, counting index down at each zero byte. For "Master", "Music" and index 1, the
// zero at 6 brings index to 0 and moves start to 7, and the zero at 12 returns the address of
// "Music". Trailing characters without a zero byte are never returned as a name. The pointer leads
// into the buffer, so it lasts only until the buffer changes.
const char* AudioMixerConstant::FindName(const AudioMixerArray<char>& buffer, size_t index)
{
    size_t start = 0;
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        if (buffer[i] != '\0')
            continue;
        if (index == 0)
            return buffer.data() + start;
        --index;
        start = i + 1;
    }
    return nullptr;
}

AudioMixerConstant* CreateAudioMixerConstant(animus::memory::Allocator* allocator)
{
    // Asks for at least 16-byte alignment, as the arrays' allocator does.
    void* block = AudioMixerAllocate(allocator, sizeof(AudioMixerConstant), alignof(AudioMixerConstant) < 16 ? 16 : alignof(AudioMixerConstant));
    if (block == nullptr)
        return nullptr;
    // Built in place in the raw block, so it must be released with ReleaseAudioMixerConstant, not
    // with delete.
    return new (block) AudioMixerConstant(allocator);
}

void ReleaseAudioMixerConstant(AudioMixerConstant* constant, animus::memory::Allocator* allocator)
{
    if (constant == nullptr)
        return;
    // The destructor runs first because the arrays return their memory through the allocator they
    // hold; only then can the block itself go.
    constant->~AudioMixerConstant();
    AudioMixerFree(allocator, constant);
}
