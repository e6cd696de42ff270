// AudioMixer (ClassID 240): a tree of mixer groups whose master plays into
// another mixer's group or the device output, with its snapshots and the
// parameters scripts may set by name. The mixer keeps its compiled constant
// (read with it from its file; the player never builds one) and builds its
// live run-time (mixer/audiomixerruntime.h) the first time something needs
// it. The audio manager keeps the list of mixers, routes and updates them.
// Main thread.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/GUID.h"

#include <memory>
#include <vector>

class AudioMixerGroup;
class AudioMixerSnapshot;
class AudioMixerMemory;
struct AudioMixerConstant;
namespace audiolowlevel
{
class ChannelGroup;
}

// A live mixer: its channel groups in the low-level layer and its per-frame
// evaluation (AudioMixerMemory).
class AudioMixerRuntime
{
public:
    virtual ~AudioMixerRuntime() {}
    // The channel group of the mixer's master group.
    virtual audiolowlevel::ChannelGroup* GetMasterChannelGroup() const = 0;
    // The channel group of one of this mixer's groups; null for a group it
    // does not have.
    virtual audiolowlevel::ChannelGroup* GetGroupChannelGroup(const AudioMixerGroup& group) const = 0;
    // One frame: deltaTime in seconds, suspendThreshold as a power ratio (0:
    // never suspend).
    virtual void Update(float deltaTime, float suspendThreshold) = 0;
};

class AudioMixer : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixer, NamedObject)
    DOROD_DECLARE_SERIALIZE(AudioMixer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixer(MemLabel label, ObjectCreationMode mode);
    ~AudioMixer() override;

    // Checks the constant (refused with an error naming the mixer when an
    // index or count in it is out of range) and joins the front of the
    // audio manager's mixer list.
    void AwakeAfterLoad(int awakeMode) override;
    // Releases the run-time (and the run-times of the mixers playing into
    // this one) and the constant, and leaves the manager's list.
    void CleanupBeforeDestroy() override;
    // A start snapshot that does not resolve becomes the first snapshot.
    void CheckConsistency() override;
    void Reset() override;

    // Builds the run-time when there is none; false (nothing built) without
    // a constant or audio.
    bool EnsureInitialized();
    bool IsRuntimeInitialized() const { return m_Runtime != nullptr; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime.get(); }
    AudioMixerMemory* GetMemory() const;
    void SetRuntime(std::unique_ptr<AudioMixerRuntime> runtime) { m_Runtime = std::move(runtime); }
    // Drops the run-time only (the constant stays for the next build).
    void ResetRuntime() { m_Runtime.reset(); }

    // The constant (null when the mixer has none); SetConstant takes one
    // made with CreateAudioMixerConstant over GetAllocator, releasing the
    // run-time and the old constant.
    AudioMixerConstant* GetConstant() const { return m_Constant; }
    void SetConstant(AudioMixerConstant* constant);
    animus::memory::AnimusAllocator& GetAllocator() { return m_Allocator; }

    // The channel group of the group with guid ("MuteGroup" while muted).
    audiolowlevel::ChannelGroup* GetGroupChannelGroup(const GUID& guid);
    // Builds and wakes this mixer and every mixer its output leads into.
    void WakeOutputChain();
    // An exposed parameter's script value, and its removal.
    bool SetFloat(const char* name, float value);
    bool ClearFloat(const char* name);
    void ClearExposedValues();
    // The index in the constant of snapshot (by its name), 0 with an error
    // when the constant has none of that name.
    int FindSnapshotIndex(const AudioMixerSnapshot* snapshot) const;
    int GetStartSnapshotIndex() const;
    void TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float time);
    void ResetToStartSnapshot();
    // One frame with deltaTime: the suspend threshold from the settings.
    void Update(float deltaTime);
    // Connects the master to its output (the manager's routing).
    void ConnectOutput();
    void ApplyMuteSolo();
    void UpdateEffectBypass();

    PPtr<AudioMixerGroup> m_OutputGroup;
    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    // Below this level (dB) an idle mixer may suspend, when enabled.
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    // 0: the game's delta time; anything else: the unscaled one.
    int m_UpdateMode = 0;

private:
    void ReleaseConstant();

    animus::memory::AnimusAllocator m_Allocator;
    AudioMixerConstant* m_Constant = nullptr;
    std::unique_ptr<AudioMixerRuntime> m_Runtime;
};
