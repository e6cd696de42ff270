#include "Modules/Audio/Public/AudioMixer.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/audiomixerruntime.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <limits>

DOROD_IMPLEMENT_OBJECT(AudioMixer)

namespace
{
const char* const kAudioMixerFile = "Modules/Audio/Public/AudioMixer.cpp";
const char* const kMixerNotInitialized = "Mixer is not initialized";

bool AudioActive()
{
    const AudioManager* manager = GetAudioManager();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr;
}

// The mixer whose group this mixer's master plays into, or null.
AudioMixer* OutputMixerOf(const AudioMixer& mixer)
{
    const AudioMixerGroup* group = mixer.m_OutputGroup.Get();
    return group != nullptr ? group->m_AudioMixer.Get() : nullptr;
}

// Whether following the outputs from mixer comes back to a mixer already
// passed.
bool OutputChainCycles(const AudioMixer& mixer)
{
    std::vector<const AudioMixer*> visited;
    for (const AudioMixer* m = &mixer; m != nullptr; m = OutputMixerOf(*m))
    {
        if (std::find(visited.begin(), visited.end(), m) != visited.end())
            return true;
        visited.push_back(m);
    }
    return false;
}
} // namespace

AudioMixer::AudioMixer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Allocator(label)
{
}

AudioMixer::~AudioMixer()
{
    m_Runtime.reset();
    ReleaseConstant();
}

void AudioMixer::ReleaseConstant()
{
    ReleaseAudioMixerConstant(m_Constant, &m_Allocator);
    m_Constant = nullptr;
}

void AudioMixer::SetConstant(AudioMixerConstant* constant)
{
    if (AudioManager* manager = GetAudioManager())
        manager->ReleaseMixerRuntime(*this);
    m_Runtime.reset();
    ReleaseConstant();
    m_Constant = constant;
}

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_OutputGroup, "m_OutputGroup");
        transfer.Transfer(m_MasterGroup, "m_MasterGroup");
        transfer.Transfer(m_Snapshots, "m_Snapshots");
        transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    }
    else
    {
        transfer.Transfer(m_OutputGroup, "m_OutputGroup");
        transfer.Transfer(m_MasterGroup, "m_MasterGroup");
        transfer.Transfer(m_Snapshots, "m_Snapshots");
        transfer.Align();
        transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
        transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
        transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
        transfer.Align();
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            if (m_Constant == nullptr)
                m_Constant = CreateAudioMixerConstant(&m_Allocator);
            transfer.Transfer(*m_Constant, "m_MixerConstant");
        }
        else if (m_Constant != nullptr)
            transfer.Transfer(*m_Constant, "m_MixerConstant");
        else if constexpr (TransferFunction::IsWriting())
        {
            // The player cannot build a constant from editing data: the
            // mixer is written (and kept) with an empty one.
            const core::string message = Format("Unable to generate valid runtime data for serialization of AudioMixer: %s.", GetName());
            LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
            m_Constant = CreateAudioMixerConstant(&m_Allocator);
            transfer.Transfer(*m_Constant, "m_MixerConstant");
        }
        else
        {
            AudioMixerConstant layout(&m_Allocator);
            transfer.Transfer(layout, "m_MixerConstant");
        }
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(AudioMixer)

void AudioMixer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_Constant != nullptr && !(m_Constant->groups.empty() && m_Constant->snapshots.empty() && m_Constant->effects.empty()))
    {
        core::string problem;
        if (!m_Constant->Validate(problem))
        {
            const core::string message = Format("AudioMixer %s has damaged data (%s); it cannot play.", GetName(), problem.c_str());
            LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
            SetConstant(nullptr);
        }
    }
    if (AudioManager* manager = GetAudioManager())
        manager->AddAudioMixer(this);
}

void AudioMixer::CleanupBeforeDestroy()
{
    if (AudioManager* manager = GetAudioManager())
    {
        manager->ReleaseMixerRuntime(*this);
        manager->RemoveAudioMixer(this);
    }
    m_Runtime.reset();
    ReleaseConstant();
    Super::CleanupBeforeDestroy();
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_StartSnapshot.Get() == nullptr)
        m_StartSnapshot = m_Snapshots.empty() ? PPtr<AudioMixerSnapshot>() : m_Snapshots.front();
}

void AudioMixer::Reset()
{
    Super::Reset();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

AudioMixerMemory* AudioMixer::GetMemory() const
{
    return dynamic_cast<AudioMixerMemory*>(m_Runtime.get());
}

bool AudioMixer::EnsureInitialized()
{
    if (!AudioActive())
        return false;
    if (m_Runtime != nullptr)
        return true;
    core::string problem;
    if (m_Constant == nullptr || !m_Constant->Validate(problem))
        return false;
    AudioMixerMemory* memory = AudioMixerMemory::Create(*m_Constant, GetAudioManager()->GetFMODSystem(), &m_Allocator, GetStartSnapshotIndex(), m_EnableSuspend);
    if (memory == nullptr)
        return false;
    m_Runtime.reset(memory);
    ApplyMuteSolo();
    UpdateEffectBypass();
    return true;
}

audiolowlevel::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& guid)
{
    if (!AudioActive())
        return nullptr;
    if (!EnsureInitialized())
    {
        LogString(kMixerNotInitialized, kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        return nullptr;
    }
    AudioMixerMemory* memory = GetMemory();
    return memory != nullptr ? memory->GetGroupChannelGroup(guid) : nullptr;
}

void AudioMixer::WakeOutputChain()
{
    if (!AudioActive())
        return;
    std::vector<AudioMixer*> visited;
    for (AudioMixer* mixer = this; mixer != nullptr; mixer = OutputMixerOf(*mixer))
    {
        if (std::find(visited.begin(), visited.end(), mixer) != visited.end())
        {
            const core::string message = Format("AudioMixer %s: its output leads back into itself.", GetName());
            LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
            return;
        }
        visited.push_back(mixer);
        if (!mixer->EnsureInitialized())
        {
            LogString(kMixerNotInitialized, kAudioMixerFile, __LINE__, kLogModeError, mixer->GetInstanceID());
            return;
        }
        if (AudioMixerMemory* memory = mixer->GetMemory())
            memory->SetSuspended(false);
    }
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    if (!AudioActive())
        return false;
    if (!EnsureInitialized())
    {
        LogString(kMixerNotInitialized, kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    const int index = m_Constant == nullptr ? -1 : m_Constant->FindExposedParameter(name != nullptr ? name : "");
    if (index < 0)
    {
        const core::string message = Format("Exposed name does not exist: %s", name != nullptr ? name : "");
        LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    if (AudioMixerMemory* memory = GetMemory())
        memory->SetExposedOverride(static_cast<size_t>(index), value);
    return true;
}

bool AudioMixer::ClearFloat(const char* name)
{
    return SetFloat(name, -std::numeric_limits<float>::infinity());
}

void AudioMixer::ClearExposedValues()
{
    if (AudioActive() && GetMemory() != nullptr)
        GetMemory()->ClearExposedOverrides();
}

int AudioMixer::FindSnapshotIndex(const AudioMixerSnapshot* snapshot) const
{
    const char* name = snapshot != nullptr ? snapshot->GetName() : "";
    const int index = m_Constant != nullptr ? m_Constant->FindSnapshot(name) : -1;
    if (index >= 0)
        return index;
    const core::string message = Format("Snapshot name does not exist: %s", name);
    LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
    return 0;
}

int AudioMixer::GetStartSnapshotIndex() const
{
    return FindSnapshotIndex(m_StartSnapshot.Get());
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float time)
{
    if (!AudioActive())
        return;
    if (!EnsureInitialized())
    {
        LogString(kMixerNotInitialized, kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (AudioMixerMemory* memory = GetMemory())
        memory->SetSnapshot(FindSnapshotIndex(snapshot), time);
}

void AudioMixer::ResetToStartSnapshot()
{
    if (!AudioActive())
        return;
    ClearExposedValues();
    TransitionToSnapshot(m_StartSnapshot.Get(), 0.0f);
    Update(0.0f);
}

void AudioMixer::Update(float deltaTime)
{
    if (!AudioActive())
        return;
    if (!EnsureInitialized())
    {
        LogString(kMixerNotInitialized, kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    const float threshold = m_EnableSuspend ? AudioMixerFastDbToGain(m_SuspendThreshold, 0.1f) : 0.0f;
    m_Runtime->Update(deltaTime, threshold);
}

void AudioMixer::ConnectOutput()
{
    if (!AudioActive())
        return;
    if (!EnsureInitialized())
    {
        LogString(kMixerNotInitialized, kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    AudioManager* manager = GetAudioManager();
    audiolowlevel::ChannelGroup* target = manager->GetChannelGroup_FX_UseVolume();
    if (const AudioMixerGroup* group = m_OutputGroup.Get())
    {
        AudioMixer* owner = group->m_AudioMixer.Get();
        audiolowlevel::ChannelGroup* offered = nullptr;
        if (OutputChainCycles(*this))
        {
            const core::string message = Format("AudioMixer %s: its output leads back into itself.", GetName());
            LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        }
        else if (owner != nullptr && owner->EnsureInitialized())
            offered = owner->GetRuntime()->GetGroupChannelGroup(*group);
        if (offered != nullptr)
            target = offered;
        else
        {
            const core::string message = Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName());
            LogString(message.c_str(), kAudioMixerFile, __LINE__, kLogModeError, GetInstanceID());
        }
    }
    audiolowlevel::ChannelGroup* master = m_Runtime->GetMasterChannelGroup();
    if (target != nullptr && master != nullptr)
        DOROD_AUDIO_CHECK(kAudioMixerFile, target->addGroup(master));
}

void AudioMixer::ApplyMuteSolo()
{
    AudioMixerMemory* memory = GetMemory();
    if (memory == nullptr)
        return;
    const AudioMixerConstant& constant = *m_Constant;
    const size_t groupCount = constant.groups.size();
    bool anySolo = false;
    for (const GroupConstant& group : constant.groups)
        anySolo = anySolo || group.solo;
    for (size_t g = 0; g < groupCount; ++g)
    {
        // Parents come before their groups, so the walk ends at the master.
        bool found = false;
        for (int i = static_cast<int>(g); i >= 0 && !found; i = i == 0 ? -1 : constant.groups[static_cast<size_t>(i)].parentConstantIndex)
            found = anySolo ? constant.groups[static_cast<size_t>(i)].solo : constant.groups[static_cast<size_t>(i)].mute;
        memory->SetGroupMuted(g, anySolo ? !found : found);
    }
    AudioManager* manager = GetAudioManager();
    if (AudioMixer* owner = OutputMixerOf(*this); owner != nullptr && owner != this && owner->EnsureInitialized())
    {
        owner->ConnectOutput();
        manager->RerouteMixerTargets(owner);
    }
    ConnectOutput();
    manager->RerouteMixerTargets(this);
}

void AudioMixer::UpdateEffectBypass()
{
    if (AudioMixerMemory* memory = GetMemory())
        memory->UpdateEffectBypass();
}

void RegisterClass_AudioMixer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixer>(240, "AudioMixer", "");
    RegisterEngineClass(desc);
}
