// AudioMixer (ClassID 240): a tree of mixer groups whose master plays into
// another mixer's group or the device output. This class keeps what the
// audio manager routes and updates: the output group, the suspend settings,
// the update mode and the live run-time (null until the mixer builds it).
// The mixer's own data and the run-time's inside live with the mixer
// run-time. Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <memory>

class AudioMixerGroup;
namespace audiolowlevel
{
class ChannelGroup;
}

// A live mixer: its channel groups in the low-level layer and its per-frame
// evaluation.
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
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixer(MemLabel label, ObjectCreationMode mode);

    // Joins the front of the audio manager's mixer list.
    void AwakeAfterLoad(int awakeMode) override;
    // Releases the run-time (and the run-times of the mixers playing into
    // this one) and leaves the manager's list.
    void CleanupBeforeDestroy() override;

    bool IsRuntimeInitialized() const { return m_Runtime != nullptr; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime.get(); }
    void SetRuntime(std::unique_ptr<AudioMixerRuntime> runtime) { m_Runtime = std::move(runtime); }
    void ResetRuntime() { m_Runtime.reset(); }

    // The group of another mixer this mixer's master plays into; none: the
    // device output.
    PPtr<AudioMixerGroup> m_OutputGroup;
    // Below this level (dB) an idle mixer may suspend, when enabled.
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    // 0: the game's delta time; anything else: the unscaled one.
    int m_UpdateMode = 0;

private:
    std::unique_ptr<AudioMixerRuntime> m_Runtime;
};
