/*
 * Keeps each sound in one of three lists and moves it along: loading, loaded, then disposal.
 * CreateFMODSound opens a low-level sound, IntegrateFMODSound files its instance in a list, and
 * Update polls the loads, starts the channels that waited for them and destroys what was disposed.
 * DisposeSound only moves an instance to the disposal list; DestroyInstance does the releasing,
 * from Update or from a flush that timed out. Loops that can change a list walk a copy of it,
 * because loading, disposing and destroying all edit the lists in place.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <chrono>

using namespace audiolowlevel;

namespace
{
const char* const kSoundManagerFile = "Modules/Audio/Public/sound/SoundManager";
const double kSoundManagerLoadWaitSeconds = 5.0;

// Removes the first match and tells whether there was one. Callers chain the answer with || to
// stop at the first list that held the item.
template<class T>
bool SoundManagerErase(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Seconds on the steady clock, so a change of the system time can neither shorten nor stretch the
// load waits. Only differences between two readings mean anything.
double SoundManagerNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

namespace
{
SoundManager* s_SoundManager = nullptr;
} // namespace

SoundManager::SoundManager(System* system)
    : m_System(system)
{
    s_SoundManager = this;
    GlobalCallbacks::Get().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
}

// Teardown in order: leave the callback list, let running loads finish for up to five seconds,
// dispose what is left in both lists, flush, then delete the remaining channels. The channel loop
// ends only because deleting a channel takes it out of m_Channels. The global pointer stays set
// until the end, so code run by these steps can still reach the manager.
SoundManager::~SoundManager()
{
    GlobalCallbacks::Get().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    System* system = m_System;
    const double start = SoundManagerNow();
    while (!m_Loading.empty() && SoundManagerNow() - start < kSoundManagerLoadWaitSeconds)
    {
        Update();
        if (system)
            system->update();
        if (!m_Loading.empty())
            Thread::Sleep(0.01);
    }
    // Walks a copy, since DisposeSound erases the instance from the very list being emptied.
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loading))
        DisposeSound(instance);
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loaded))
        DisposeSound(instance);
    FlushDisposedSounds();
    // Stopped channels whose end the closing system will never report.
    while (!m_Channels.empty())
        delete m_Channels.back();
    // Cleared only if it still points here, so destroying an older manager does not unset a newer
    // one.
    if (s_SoundManager == this)
        s_SoundManager = nullptr;
}

Result SoundManager::CreateFMODSound(SoundHandle::Instance** out, const char* nameOrData, uint32_t mode, SampleClip* clip,
                                     uint64_t length, uint64_t offset, CreateSoundExInfo* exinfo)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = nullptr;
    System* system = m_System;
    if (system == nullptr)
        return kErrUninitialized;
    CreateSoundExInfo own;
    const bool ownInfo = exinfo == nullptr;
    if (ownInfo)
    {
        // The extra info holds both values in 32 bits. A length of 0x100000000 would be cut to 0,
        // so it is refused before anything is allocated.
        if (length > 0xffffffffu || offset > 0xffffffffu)
            return kErrInvalidParam;
        own.length = static_cast<unsigned int>(length);
        own.fileOffset = static_cast<unsigned int>(offset);
        // The container type is suggested for blocking opens only; a non-blocking open goes out
        // without a suggestion.
        if ((mode & kModeNonBlocking) == 0)
            own.suggestedSoundType = kSoundTypeContainer;
        exinfo = &own;
    }
    // The starting state follows the mode, but IntegrateFMODSound overwrites it with the state it
    // settles on.
    SoundHandle::Instance* instance = new SoundHandle::Instance(clip, mode, (mode & kModeNonBlocking) ? SoundHandle::kLoadOpeningContainer : SoundHandle::kLoadOpeningSubSound);
    Sound* sound = nullptr;
    Result result = system->createSound(nameOrData, mode, exinfo, &sound);
    if (result == kErrFormat)
    {
        // A plain WAV, for example, is refused as a container, then opens once the suggestion is
        // withdrawn. The first refusal is not logged; only the result of the second attempt
        // counts.
        if (ownInfo)
            own.suggestedSoundType = kSoundTypeUnknown;
        result = system->createSound(nameOrData, mode, exinfo, &sound);
    }
    if (result != kOk)
    {
        // For an in-memory open nameOrData points at the sound's bytes, not at a name, so it must
        // not be printed as text.
        const bool inMemory = (mode & kModeOpenMemory) != 0;
        const core::string message = Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                                            inMemory ? "(memory)" : nameOrData, ErrorString(result));
        LogString(message.c_str(), kSoundManagerFile, __LINE__, kLogModeError);
        // No list knows the instance yet, so it can be deleted directly; out is still null from
        // the top of the method.
        delete instance;
        return result;
    }
    // The new sound goes into the container slot even if it turns out to be a plain sound; m_Sound
    // is filled in later, when the sub-sound is resolved. Until it is integrated, the instance
    // belongs to the caller.
    instance->m_FSB = sound;
    *out = instance;
    return kOk;
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t uniqueFlags,
                                    SampleClip* clip, bool forceNew)
{
    if (!AssertMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, SampleClip *, bool)"))
        return SoundHandle();
    if (!forceNew)
    {
        // Only finished sounds are searched. Two requests for one resource while the first is
        // still loading therefore give two instances.
        for (SoundHandle::Instance* instance : m_Loaded)
        {
            // The whole mode must match, so the same file asked for with and without looping gives
            // two sounds. The clip is not compared: clips with equal resource, index and mode
            // share one instance.
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex && instance->m_Mode == mode &&
                (instance->m_UniqueFlags & kSoundUniquePerPlay) == 0 && instance->m_Block)
                return SoundHandle(instance);
        }
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateFMODSound(&instance, resource.m_Source.c_str(), mode, clip, resource.m_Size, resource.m_Offset, nullptr) != kOk)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, uniqueFlags, subSoundIndex, SoundHandle::kLoadOpeningContainer);
}

// Takes over the given instance. If a loaded instance already plays the same low-level sound, the
// given one is deleted and the caller gets a handle to the other, so the pointer passed in must
// not be used afterwards.
SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t uniqueFlags, SampleClip* clip)
{
    (void)clip;
    if (instance == nullptr)
        return SoundHandle();
    Sound* sound = instance->m_Sound ? instance->m_Sound : instance->m_FSB;
    if (sound == nullptr)
        return SoundHandle();
    for (SoundHandle::Instance* loaded : m_Loaded)
    {
        if (loaded != instance && loaded->m_Sound == sound)
        {
            delete instance;
            return SoundHandle(loaded);
        }
    }
    // The sound moves back to the container slot and m_Sound is cleared, so that integration
    // resolves it just as it does a newly created one.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), uniqueFlags, -1, SoundHandle::kLoadOpeningContainer);
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t uniqueFlags,
                                             int subSoundIndex, int loadState)
{
    if (instance == nullptr)
        return SoundHandle();
    instance->m_SubSoundIndex = subSoundIndex;
    // A blocking open is complete once createSound returns, so its sub-sound is resolved here and
    // the instance skips the loading list. A non-blocking one keeps the state passed in and waits
    // for Update.
    if (loadState == SoundHandle::kLoadOpeningContainer && (instance->m_Mode & kModeNonBlocking) == 0)
    {
        instance->ResolveSubSound();
        loadState = SoundHandle::kLoadLoaded;
    }
    instance->m_UniqueFlags = uniqueFlags;
    instance->m_LoadState = loadState;
    instance->m_Resource = resource;
    // Must follow the resolving step above, as m_Sound is still null for a sound that is opening.
    // The user data is what lets callbacks recognise the owner.
    if (instance->m_Sound)
        DOROD_AUDIO_CHECK(kSoundManagerFile, instance->m_Sound->setUserData(&instance->m_UserData));
    if (loadState == SoundHandle::kLoadLoaded)
        m_Loaded.push_back(instance);
    else
        m_Loading.push_back(instance);
    SampleClip* clip = instance->GetClip();
    if (clip && clip->GetSoundCompressionFormat() == 7 && instance->m_Sound)
    {
        unsigned int start = 0, end = 0;
        SoundFormat7LoopPoints(clip->GetSoundLengthSeconds(), clip->GetSoundFrequency(), start, end);
        DOROD_AUDIO_CHECK(kSoundManagerFile, instance->m_Sound->setLoopPoints(start, kTimeUnitPcm, end, kTimeUnitPcm));
    }
    return SoundHandle(instance);
}

void SoundManager::UpdateChannels()
{
    for (SoundChannelInstance* channel : std::vector<SoundChannelInstance*>(m_Channels))
        channel->Update();
}

// Plays the sound once for each waiting channel. It starts paused, so SetFMODChannel receives the
// low-level channel before any of it is heard.
void SoundManager::StartPendingChannels(SoundHandle::Instance& instance)
{
    System* system = m_System;
    SampleClip* clip = instance.GetClip();
    const int clipID = clip ? clip->GetInstanceID() : 0;
    for (SoundChannelInstance* channel : std::vector<SoundChannelInstance*>(instance.m_Pending))
    {
        Channel* fmodChannel = nullptr;
        const Result result = system ? system->playSound(-1, instance.m_Sound, true, &fmodChannel) : kErrUninitialized;
        if (result == kOk)
        {
            // Erasing from the real list is fine here because the loop runs over a copy.
            SoundManagerErase(instance.m_Pending, channel);
            channel->SetFMODChannel(fmodChannel);
            continue;
        }
        if (result == kErrNotReady)
        {
            const core::string message = Format("Streaming system overload -- deferring playback. FMOD Error: %s", ErrorString(result));
            LogString(message.c_str(), kSoundManagerFile, __LINE__, kLogModeWarning, clipID);
            continue;
        }
        if (result == kErrChannelAlloc)
            LogString("Ran out of virtual channels. Sound will not be played.", kSoundManagerFile, __LINE__, kLogModeWarning, clipID);
        else
        {
            const core::string message = Format("Sound could not be played. FMOD Error: %s", ErrorString(result));
            LogString(message.c_str(), kSoundManagerFile, __LINE__, kLogModeError, clipID);
        }
    }
}

// One frame of work, in a fixed order: channels, loads, disposals. A load that fails in the second
// step is queued by DisposeSound and destroyed in the third step of the same call, because the
// disposal list is copied only after the loads are done.
void SoundManager::Update()
{
    if (!AssertMainThread("void SoundManager::Update()"))
        return;
    UpdateChannels();
    uint32_t loadingSeen = 0;
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loading))
    {
        ++loadingSeen;
        ++instance->m_UpdateCount;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadLoaded)
        {
            StartPendingChannels(*instance);
            SoundManagerErase(m_Loading, instance);
            m_Loaded.push_back(instance);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadFailed)
            DisposeSound(instance);
    }
    uint32_t disposalLoading = 0;
    const uint32_t disposalCount = static_cast<uint32_t>(m_Disposal.size());
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Disposal))
    {
        if (instance->m_LoadState == SoundHandle::kLoadOpeningContainer || instance->m_LoadState == SoundHandle::kLoadOpeningSubSound)
        {
            // A disposed sound that is still opening cannot be destroyed yet, so its load is
            // driven on from here. Even if it finishes now, it is destroyed by the next Update at
            // the earliest.
            instance->UpdateLoadState();
            ++disposalLoading;
            continue;
        }
        DestroyInstance(instance);
    }
    // The loading figure counts instances seen at the start, including those that finished or
    // failed since. The disposal figure is taken before the destroying, the loaded one after the
    // moves.
    m_Statistics[0] = loadingSeen;
    m_Statistics[1] = static_cast<uint32_t>(m_Loaded.size());
    m_Statistics[2] = disposalCount;
    m_Statistics[3] = disposalLoading;
}

void SoundManager::Unlist(SoundHandle::Instance* instance)
{
    SoundManagerErase(m_Loading, instance) || SoundManagerErase(m_Loaded, instance);
    SoundManagerErase(m_Disposal, instance);
}

// Safe to call twice: the flag stops an instance from entering the disposal list again and so from
// being deleted twice. The instance stays allocated until a later DestroyInstance.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_Disposed = true;
    SoundManagerErase(m_Loading, instance) || SoundManagerErase(m_Loaded, instance);
    m_Disposal.push_back(instance);
}

// The order matters. The block goes first so handles stop reaching the instance, and channels are
// stopped before the sound they play is released. Only one release is made: the container's if
// there is one, otherwise the sound's own.
void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    instance->DropOwnBlock();
    instance->StopChannels();
    instance->LeaveSiblingRing();
    if (instance->m_FSB)
        DOROD_AUDIO_CHECK(kSoundManagerFile, instance->m_FSB->release());
    else if (instance->m_Sound)
        DOROD_AUDIO_CHECK(kSoundManagerFile, instance->m_Sound->release());
    instance->m_FSB = nullptr;
    instance->m_Sound = nullptr;
    Unlist(instance);
    delete instance;
}

// Blocks the caller, running Update and the low-level system by turns until the list is empty. It
// waits for every disposed sound, not just those the caller queued.
void SoundManager::FlushDisposedSounds()
{
    System* system = m_System;
    const double start = SoundManagerNow();
    while (!m_Disposal.empty())
    {
        Update();
        if (system)
            system->update();
        if (m_Disposal.empty())
            break;
        if (SoundManagerNow() - start >= kSoundManagerLoadWaitSeconds)
        {
            // A load that never completes would hold the caller for ever.
            LogString("A sound still loading after 5 seconds was released without finishing its load.", kSoundManagerFile, __LINE__,
                      kLogModeWarning);
            for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Disposal))
                DestroyInstance(instance);
            break;
        }
        Thread::Sleep(0.01);
    }
}

// Disposes each instance that still points to the clip, then blocks in the flush. An instance
// whose clip is already gone answers null and does not match.
void SoundManager::UnloadClip(SampleClip* clip)
{
    if (!AssertMainThread("void SoundManager::UnloadClip(const SampleClip *)"))
        return;
    auto belongs = [clip](SoundHandle::Instance* instance) {
        SampleClip* owner = instance->GetClip();
        return owner == clip;
    };
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loading))
        if (belongs(instance))
            instance->Dispose();
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loaded))
        if (belongs(instance))
            instance->Dispose();
    FlushDisposedSounds();
    SoundManagerErase(m_ModifiedClips, clip);
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    // Taking the clip out first keeps it listed once, however often it is modified.
    SoundManagerErase(m_ModifiedClips, clip);
    m_ModifiedClips.push_back(clip);
}

void SoundManager::ForgetModifiedClip(SampleClip* clip)
{
    SoundManagerErase(m_ModifiedClips, clip);
}

void SoundManager::OnExitPlayMode()
{
    // Each clip takes itself off the list as it is restored.
    const std::vector<SampleClip*> modified(m_ModifiedClips);
    // Emptied before the restoring starts, which works on the copy; the clear at the end drops
    // clips that were registered again meanwhile.
    m_ModifiedClips.clear();
    for (SampleClip* clip : modified)
    {
        if (clip->GetPreloadsAudioData())
            clip->ReloadFromDisk();
        else
            clip->UnloadAudioData();
    }
    m_ModifiedClips.clear();
}

// The callback carries no object, so the manager is looked up at call time; with none alive,
// nothing happens.
void SoundManager::OnExitPlayModeStatic()
{
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}

SoundManager* GetSoundManager()
{
    return s_SoundManager;
}
