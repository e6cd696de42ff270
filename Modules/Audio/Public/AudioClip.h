// AudioClip (ClassID 83): a sound asset. Its serialized header describes the
// sound (channels, rate, length, load type, compression) and points at the
// audio data in a resource file; the clip turns that into a sound through
// the sound manager, chooses the layer's mode from its load type, and makes
// channels for whoever plays it. Main thread.
#pragma once

#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/Serialize/StreamedResource.h"

#include <cstdint>
#include <memory>

class IWWWStream;

// The layer's sound type for a file extension ("ogg" 14, "wav" 20, "mp2" and
// "mp3" 13, "it" 10, "xm" 21, "s3m" 17, "mod" 12, else 0); the whole lower-
// cased extension must match.
int AudioTypeFromExtension(const char* extension);
bool IsTrackerAudioType(int type);

// What a clip made at run time from a download keeps: the layer's audio type
// and sample format, the download stream (one reference held), whether its
// data is external, its readiness (3 not ready, 0 ready) and how its sound is
// to be made.
struct AudioClipLegacyData
{
    int audioType = 0;
    int soundFormat = 0;
    IWWWStream* stream = nullptr;
    bool external = false;
    int readiness = 3;
    bool streamInRealtime = false;
    bool compressed = false;
};

// The layer's type of a URL's file: its extension (after the last '.' of the
// path, the query and fragment left out), or 0.
int AudioTypeFromURL(const char* url);

class AudioClip : public SampleClip
{
    DOROD_DECLARE_OBJECT(AudioClip, SampleClip)
    DOROD_DECLARE_SERIALIZE(AudioClip)
public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioClip(MemLabel label, ObjectCreationMode mode);

    // On the loading thread: a preloading clip that does not stream opens
    // its sound there, kept pending until the main thread's AwakeAfterLoad
    // files it with the sound manager.
    void AwakeOnLoadingThread() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;

    // The layer's mode for loading this clip.
    uint32_t CalculateFMODMode() const;
    // Bit 0 when every play needs a sound of its own.
    uint32_t GetUniqueFlags() const;
    void LoadSound();
    bool LoadAudioData();
    bool UnloadAudioData() override;
    // Leaves the modified list; a clip stored in a serialized file is read
    // again from it, which runs its load steps again. False otherwise.
    bool ReloadFromDisk() override;
    bool GetPreloadsAudioData() const override { return m_PreloadAudioData; }
    // A channel on the clip's sound (loaded first when missing); a non-zero
    // start time is the channel's DSP-clock start. Empty with audio disabled.
    SoundChannel CreateChannel(bool paused, uint64_t startDSPTime = 0);
    // 0 with audio disabled or no sound, else the sound's load state.
    int GetLoadState() const;
    bool ReloadSound();
    void ReleaseSound();
    // Whether a play can start now: a download clip once its sound could be
    // made, a file clip once its sound is loaded.
    bool ReadyToPlay();
    // Prepares a run-time clip from a download stream (its type given, or
    // taken from the URL); false, with an error, on an undetermined type or
    // a tracker type asked to stream in realtime.
    bool InitStream(IWWWStream* stream, const char* url, bool streamInRealtime, bool compressed, int audioType);
    // The clip's sound: from its resource, or for a download from its
    // stream once the download is done (empty before, and with audio
    // disabled).
    SoundHandle CreateFMODSound();
    const AudioClipLegacyData* GetLegacyData() const { return m_LegacyData.get(); }
    const SoundHandle& GetSound() const { return m_Sound; }

    int GetSoundCompressionFormat() const override { return m_CompressionFormat; }
    float GetSoundLengthSeconds() const override { return m_Length; }
    int GetSoundFrequency() const override { return m_Frequency; }
    void OnStreamChannelEnded(const void* soundInstance) override
    {
        if (m_Sound.Get() == soundInstance)
            m_Sound.Release();
    }

    // The serialized header.
    int m_LoadType = kDecompressOnLoad;
    int m_Channels = 0;
    int m_Frequency = 0;
    int m_BitsPerSample = 0;
    float m_Length = 0.0f;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    int m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int m_CompressionFormat = 0;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

private:
    SoundHandle m_Sound;
    std::unique_ptr<AudioClipLegacyData> m_LegacyData;
    // The sound opened on the loading thread and the system it belongs to.
    SoundHandle::Instance* m_PendingInstance = nullptr;
    audiolowlevel::System* m_PendingSystem = nullptr;
    void DropPendingInstance();
};
