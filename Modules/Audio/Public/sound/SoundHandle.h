// Sounds and their users: every low-level sound the engine plays is owned by
// one SoundHandle::Instance; clips and channels hold SoundHandles, counted
// references to it through its weak block. Main thread.
#pragma once

#include "Modules/Audio/Public/SampleClip.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Runtime/Allocator/WeakPtrSharedData.h"
#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Threads/Thread.h"

#include <cstdint>
#include <vector>

class SoundChannel;
class SoundChannelInstance;
class SoundManager;

// The tagged block handed to the low-level layer as a sound's or channel's
// user data, so that callbacks can tell which engine object it belongs to.
struct SoundUserDataGeneric
{
    uint32_t tag;
    void* owner;
    const char* text;
};
// The tags: the CRC-32 of each type's text, computed once.
uint32_t SoundChannelUserDataTag();
uint32_t SoundInstanceUserDataTag();
extern const char* const kSoundChannelUserDataString;
extern const char* const kSoundInstanceUserDataString;

// The main-thread guard: false, with "Function %s may only be called from
// main thread!" logged, on any other thread. Every channel setter runs it:
// the main thread's answer is inline.
bool ReportCallOffMainThread(const char* signature);
inline bool AssertMainThread(const char* signature)
{
    return Thread::CurrentThreadIsMainThread() || ReportCallOffMainThread(signature);
}

enum SoundUniqueFlags : uint32_t
{
    // Every play needs an instance of its own (streams).
    kSoundUniquePerPlay = 1u << 0,
};

class SoundHandle
{
public:
    enum LoadState
    {
        kLoadNothing = 0,
        kLoadOpeningContainer = 1,
        kLoadOpeningSubSound = 2,
        kLoadLoaded = 3,
        kLoadFailed = 4,
    };

    class Instance;
    class InstanceBlock : public WeakPtrSharedData
    {
    public:
        InstanceBlock(MemLabel label, Instance* instance) : WeakPtrSharedData(label), object(instance) {}
        Instance* object;
    };

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* operator->() const { return Get(); }
    Instance* Get() const { return m_Block ? m_Block->object : nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    void Release();
    int GetLoadState() const;

    // A new channel on the handle's sound; empty for no instance or a failed
    // sound. May make this handle refer to a new instance (streams).
    SoundChannel CreateChannel(bool paused);

    class Instance
    {
    public:
        Instance(SampleClip* clip, uint32_t mode, int loadState);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        SoundChannel CreateChannel(SoundHandle& handle, bool paused);
        void UpdateLoadState();
        void Dispose();
        void ReleaseIfNotReferenced();
        void ResolveSubSound();

        int GetLoadState() const { return m_LoadState; }
        audiolowlevel::Sound* GetSound() const { return m_Sound; }
        audiolowlevel::Sound* GetContainer() const { return m_FSB; }
        uint32_t GetMode() const { return m_Mode; }
        uint32_t GetUniqueFlags() const { return m_UniqueFlags; }
        int GetSubSoundIndex() const { return m_SubSoundIndex; }
        const StreamedResource& GetResource() const { return m_Resource; }
        SampleClip* GetClip() const { return m_Clip ? m_Clip->object : nullptr; }
        bool IsDisposed() const { return m_Disposed; }
        InstanceBlock* GetBlock() const { return m_Block; }
        Instance* GetNextSibling() const { return m_Next; }
        const std::vector<SoundChannelInstance*>& GetChannels() const { return m_Channels; }
        size_t GetPendingChannelCount() const { return m_Pending.size(); }
        SoundUserDataGeneric* GetUserData() { return &m_UserData; }

    private:
        friend class ::SoundManager;
        friend class ::SoundChannelInstance;
        void LeaveSiblingRing();
        void InsertSiblingAfter(Instance* other);
        void StopChannels();
        void DropOwnBlock();

        SoundUserDataGeneric m_UserData;
        int m_SubSoundIndex = -1;
        std::vector<SoundChannelInstance*> m_Channels;
        audiolowlevel::Sound* m_FSB = nullptr;
        audiolowlevel::Sound* m_Sound = nullptr;
        int m_LoadState = kLoadNothing;
        uint32_t m_Mode = 0;
        SampleClipWeakBlock* m_Clip = nullptr;
        uint32_t m_UniqueFlags = 0;
        StreamedResource m_Resource;
        std::vector<SoundChannelInstance*> m_Pending;
        Instance* m_Prev = this;
        Instance* m_Next = this;
        uint32_t m_UpdateCount = 0;
        bool m_Disposed = false;
        InstanceBlock* m_Block = nullptr;
    };

private:
    static void DropBlock(InstanceBlock* block);
    InstanceBlock* m_Block = nullptr;
};

// The loop points of a clip in compression format 7: from PCM sample 2112
// to 2112 + length × frequency.
void SoundFormat7LoopPoints(float lengthSeconds, int frequency, unsigned int& start, unsigned int& end);
