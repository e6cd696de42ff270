/*
 * Manages loaded sounds: counted handles, the loading steps and the starting of channels. A handle
 * shares a block with its Instance, and when only the instance's own reference is left a sound
 * that has finished loading or failed goes to the manager for disposal. UpdateLoadState is polled
 * to move from container to sub-sound to loaded. CreateChannel plays a loaded sound at once and
 * queues the channel in m_Pending otherwise. Channels hold handles of their own, so a playing
 * sound stays referenced.
 */
#include "Modules/Audio/Public/sound/SoundHandle.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Used as the file name in this code's log messages and result checks.
const char* const kSoundHandleFile = "Modules/Audio/Public/sound/SoundManager";
} // namespace

const char* const kSoundChannelUserDataString =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
const char* const kSoundInstanceUserDataString =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

// The tag is the CRC of the type's text, computed on the first call and then reused. The two texts
// must differ, since the tag is what tells a channel's user data from a sound's.
uint32_t SoundChannelUserDataTag()
{
    static const uint32_t tag = ComputeCRC32(kSoundChannelUserDataString, std::strlen(kSoundChannelUserDataString));
    return tag;
}

uint32_t SoundInstanceUserDataTag()
{
    static const uint32_t tag = ComputeCRC32(kSoundInstanceUserDataString, std::strlen(kSoundInstanceUserDataString));
    return tag;
}

// Returns false in every case, so a check can log and fail in one expression.
bool ReportCallOffMainThread(const char* signature)
{
    const core::string message = Format("Function %s may only be called from main thread!", signature);
    LogString(message.c_str(), kSoundHandleFile, __LINE__, kLogModeError);
    return false;
}

// Both points are shifted by the same 2112 samples, and the length is rounded to the nearest
// sample. For 1.5 seconds at 44100 the length is 66150, giving start 2112 and end 68262.
void SoundFormat7LoopPoints(float lengthSeconds, int frequency, unsigned int& start, unsigned int& end)
{
    start = 2112;
    end = 2112u + static_cast<unsigned int>(std::lround(static_cast<double>(lengthSeconds) * static_cast<double>(frequency)));
}

// --- Handles -----------------------------------------------------------------

SoundHandle::SoundHandle(Instance* instance)
{
    if (instance && instance->GetBlock())
    {
        m_Block = instance->GetBlock();
        m_Block->AddRef();
    }
}

SoundHandle::SoundHandle(const SoundHandle& other)
    : m_Block(other.m_Block)
{
    if (m_Block)
        m_Block->AddRef();
}

// The new block is referenced first, which covers self-assignment, and m_Block is switched before
// the old block is dropped, because that drop can dispose of a sound while this handle must
// already be in its new state.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Block)
        other.m_Block->AddRef();
    InstanceBlock* old = m_Block;
    m_Block = other.m_Block;
    DropBlock(old);
    return *this;
}

// Gives up one handle's reference and disposes of the sound if it was the last handle. With one
// handle the count is 2, the instance's own included; Release makes it 1 and
// ReleaseIfNotReferenced acts. With two handles it goes from 3 to 2 and nothing more happens.
void SoundHandle::DropBlock(InstanceBlock* block)
{
    if (block == nullptr)
        return;
    // Read the instance before the block may go: a block that dies here
    // belonged to an instance already gone.
    Instance* instance = block->object;
    const bool survives = block->GetRefCount() > 1;
    block->Release();
    if (survives && instance)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::~SoundHandle()
{
    Release();
}

void SoundHandle::Release()
{
    InstanceBlock* old = m_Block;
    m_Block = nullptr;
    DropBlock(old);
}

int SoundHandle::GetLoadState() const
{
    const Instance* instance = Get();
    return instance ? instance->GetLoadState() : kLoadNothing;
}

// Passes this handle by reference: for a sound that is unique per play, the instance may point it
// at a fresh instance.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    if (!AssertMainThread("SoundChannel SoundHandle::CreateChannel(bool)"))
        return SoundChannel();
    Instance* instance = Get();
    if (instance == nullptr)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// --- Instances ---------------------------------------------------------------

SoundHandle::Instance::Instance(SampleClip* clip, uint32_t mode, int loadState)
    : m_LoadState(loadState)
    , m_Mode(mode)
{
    m_UserData.tag = SoundInstanceUserDataTag();
    m_UserData.owner = this;
    m_UserData.text = kSoundInstanceUserDataString;
    if (clip)
    {
        m_Clip = clip->GetWeakBlock();
        if (m_Clip)
            m_Clip->AddRef();
    }
    m_Block = NewSharedObject<InstanceBlock>(kMemAudio, this);
}

SoundHandle::Instance::~Instance()
{
    DropOwnBlock();
    if (m_Clip)
        m_Clip->Release();
    m_Clip = nullptr;
}

// Empties the block before releasing it, so handles that remain read null. The null test lets
// Dispose and the destructor both call it.
void SoundHandle::Instance::DropOwnBlock()
{
    if (m_Block == nullptr)
        return;
    m_Block->object = nullptr;
    InstanceBlock* block = m_Block;
    m_Block = nullptr;
    block->Release();
}

// A lone instance links to itself, so the neighbours can be used without null tests.
void SoundHandle::Instance::LeaveSiblingRing()
{
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = this;
}

// Takes the other instance out of its old ring first. In a ring of A and B, inserting C after A
// gives A, C, B and back to A.
void SoundHandle::Instance::InsertSiblingAfter(Instance* other)
{
    other->LeaveSiblingRing();
    other->m_Next = m_Next;
    other->m_Prev = this;
    m_Next->m_Prev = other;
    m_Next = other;
}

void SoundHandle::Instance::StopChannels()
{
    // Each channel is unlinked and loses its sound first: its end may come
    // after this instance is gone.
    std::vector<SoundChannelInstance*> channels = m_Channels;
    // Walks a copy, because DetachFromSound erases from m_Channels. Queued channels are covered
    // too, as CreateChannel puts them in both lists.
    for (SoundChannelInstance* channel : channels)
        channel->DetachFromSound();
    m_Channels.clear();
    m_Pending.clear();
    for (SoundChannelInstance* channel : channels)
        channel->Stop();
}

// Picks what to play from the opened container. With 3 sub-sounds, index 2 selects the last and
// m_FSB is kept; index 3, a negative index or a container without sub-sounds makes the container
// itself the sound and clears m_FSB, which UpdateLoadState reads as no further opening step.
void SoundHandle::Instance::ResolveSubSound()
{
    if (m_FSB == nullptr)
        return;
    int count = 0;
    DOROD_AUDIO_CHECK(kSoundHandleFile, m_FSB->getNumSubSounds(&count));
    if (count > 0 && m_SubSoundIndex >= 0 && m_SubSoundIndex < count)
    {
        DOROD_AUDIO_CHECK(kSoundHandleFile, m_FSB->getSubSound(m_SubSoundIndex, &m_Sound));
        return;
    }
    m_Sound = m_FSB;
    m_FSB = nullptr;
}

void SoundHandle::Instance::UpdateLoadState()
{
    // Starts as ready so that a call with nothing to poll does not fall into the error case at the
    // end.
    int state = audiolowlevel::kOpenStateReady;
    if (m_LoadState == kLoadOpeningSubSound && m_Sound)
    {
        m_Sound->getOpenState(&state);
        if (state == audiolowlevel::kOpenStateReady)
        {
            DOROD_AUDIO_CHECK(kSoundHandleFile, m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadLoaded;
        }
    }
    else if (m_LoadState == kLoadOpeningContainer && m_FSB)
    {
        m_FSB->getOpenState(&state);
        if (state == audiolowlevel::kOpenStateReady)
        {
            ResolveSubSound();
            if (m_FSB)
                m_LoadState = kLoadOpeningSubSound;
            else
            {
                DOROD_AUDIO_CHECK(kSoundHandleFile, m_Sound->setUserData(&m_UserData));
                m_LoadState = kLoadLoaded;
            }
        }
    }
    if (state == audiolowlevel::kOpenStateError)
        m_LoadState = kLoadFailed;
}

void SoundHandle::Instance::Dispose()
{
    StopChannels();
    DropOwnBlock();
    LeaveSiblingRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// A count of 1 is the instance's own reference. A sound still opening is left alone even without
// handles.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Block && m_Block->GetRefCount() == 1 && (m_LoadState == kLoadLoaded || m_LoadState == kLoadFailed))
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    SoundManager* manager = GetSoundManager();
    if (m_LoadState == kLoadFailed || manager == nullptr)
        return SoundChannel();
    SampleClip* clip = GetClip();
    const int clipID = clip ? clip->GetInstanceID() : 0;
    if (m_Disposed)
    {
        LogString("Error: Trying to play disposed sound!\n", kSoundHandleFile, __LINE__, kLogModeError, clipID);
        return SoundChannel();
    }

    // A sound that is unique per play carries one channel per instance, and queued channels count
    // as well. A further play gets a fresh instance, linked into the sibling ring, and the
    // caller's handle moves to it.
    if ((m_UniqueFlags & kSoundUniquePerPlay) && !m_Channels.empty())
    {
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_UniqueFlags, clip, true);
        Instance* other = fresh.Get();
        if (other == nullptr)
            return SoundChannel();
        InsertSiblingAfter(other);
        handle = fresh;
        if (other->m_LoadState == kLoadFailed)
        {
            manager->DisposeSound(other);
            return SoundChannel();
        }
        return other->CreateChannel(handle, paused);
    }

    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* created = channel.Get();
    if (created == nullptr)
        return SoundChannel();
    if (m_LoadState == kLoadLoaded)
    {
        audiolowlevel::System* system = manager->GetSystem();
        audiolowlevel::Channel* fmodChannel = nullptr;
        // Started paused so that SetFMODChannel can apply the buffered parameters first; its last
        // step then sets the pause state that was asked for.
        const audiolowlevel::Result result =
            system ? system->playSound(-1, m_Sound, true, &fmodChannel) : audiolowlevel::kErrUninitialized;
        if (result == audiolowlevel::kOk)
        {
            created->m_SoundInstance = this;
            m_Channels.push_back(created);
            created->SetFMODChannel(fmodChannel);
            return channel;
        }
        if (result == audiolowlevel::kErrChannelAlloc)
        {
            LogString("Ran out of virtual channels. Sound will not be played.", kSoundHandleFile, __LINE__, kLogModeWarning, clipID);
            // The instance has no layer channel yet, so Stop deletes it at once. It is in none of
            // the sound's lists at this point.
            created->Stop();
            return SoundChannel();
        }
        if (result != audiolowlevel::kErrNotReady)
        {
            const core::string message = Format("Sound could not be played. FMOD Error: %s", audiolowlevel::ErrorString(result));
            LogString(message.c_str(), kSoundHandleFile, __LINE__, kLogModeError, clipID);
            created->Stop();
            return SoundChannel();
        }
        const core::string message = Format("Streaming system overload -- deferring playback. FMOD Error: %s", audiolowlevel::ErrorString(result));
        LogString(message.c_str(), kSoundHandleFile, __LINE__, kLogModeWarning, clipID);
    }
    // Waits for the load (or the layer) to give it a channel.
    created->m_SoundInstance = this;
    // Being in m_Pending is what IsWaitingToStart looks for; being in m_Channels as well lets
    // StopChannels reach it and makes a unique sound count as taken.
    m_Pending.push_back(created);
    m_Channels.push_back(created);
    return channel;
}
