// The owner of every sound the engine plays: sounds are shared per resource,
// sub-sound and mode, finished loading frame by frame, channels asked for
// early start when their sound is ready, and sounds are released once nobody
// references them. Lives from the end of a successful audio start to the
// audio shutdown (GetSoundManager). Main thread.
#pragma once

#include "Modules/Audio/Public/sound/SoundHandle.h"

#include <cstdint>
#include <vector>

class SampleClip;

class SoundManager
{
public:
    // Made by the audio manager over its started system; the one sound
    // manager until destroyed.
    explicit SoundManager(audiolowlevel::System* system);
    ~SoundManager();
    audiolowlevel::System* GetSystem() const { return m_System; }
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Makes an instance around a new low-level sound (the container while it
    // opens); the sound manager's own extra info suggests the sample-bank
    // container, and a format error retries without it. Answers the layer's
    // code; out is null on failure.
    audiolowlevel::Result CreateFMODSound(SoundHandle::Instance** out, const char* nameOrData, uint32_t mode, SampleClip* clip,
                                          uint64_t length, uint64_t offset, audiolowlevel::CreateSoundExInfo* exinfo);
    // A handle to a sound for the resource: a loaded one shared unless
    // forceNew or the per-play flag, else a new one. Empty on failure.
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t uniqueFlags,
                          SampleClip* clip, bool forceNew);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t uniqueFlags, SampleClip* clip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t uniqueFlags,
                                   int subSoundIndex, int loadState);

    // Per frame: pending positions, loads advanced (their waiting channels
    // started), disposals carried out.
    void Update();
    void UpdateChannels();
    void DisposeSound(SoundHandle::Instance* instance);
    // Waits until every disposed sound is gone; a load that never ends is
    // given up after five seconds.
    void FlushDisposedSounds();
    void UnloadClip(SampleClip* clip);
    void RegisterModifiedClip(SampleClip* clip);
    void ForgetModifiedClip(SampleClip* clip);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    size_t GetLoadingCount() const { return m_Loading.size(); }
    size_t GetLoadedCount() const { return m_Loaded.size(); }
    size_t GetDisposalCount() const { return m_Disposal.size(); }
    size_t GetChannelCount() const { return m_Channels.size(); }

private:
    friend class SoundHandle::Instance;
    friend class SoundChannelInstance;
    void StartPendingChannels(SoundHandle::Instance& instance);
    void DestroyInstance(SoundHandle::Instance* instance);
    void Unlist(SoundHandle::Instance* instance);

    audiolowlevel::System* m_System;
    std::vector<SoundChannelInstance*> m_Channels;
    std::vector<SoundHandle::Instance*> m_Loading;
    std::vector<SoundHandle::Instance*> m_Loaded;
    std::vector<SoundHandle::Instance*> m_Disposal;
    uint32_t m_Statistics[4] = {0, 0, 0, 0};
    std::vector<SampleClip*> m_ModifiedClips;
};

// The audio manager's sound manager; null when audio is disabled or did not
// start (or once it is destroyed).
SoundManager* GetSoundManager();
