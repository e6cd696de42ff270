// The media back end of the engine's video player: opens a clip (a network
// URL, a file, or a byte range of an engine data file served through the
// resource loader), prepares it through AVFoundation into a time-scaled
// composition, an item, a player and a BGRA video output, and tells its owner
// through plain callbacks when it is ready, failed or reached its end. The
// owner pulls frames for clip times; playback runs at any rate through an
// integer composition multiplier M (a power of two near the speed) with the
// player at rate / M.
//
// Threads: the owner calls on the main thread (Open also from another one);
// key loading, seek completions and resource-loader requests arrive on other
// threads and move to the main queue; every queued block does nothing once
// the loader is terminated (StopOutput).
#pragma once

#include "Classes/Dorod/SimpleLock.h"
#include "Modules/Video/VideoAudio.h"
#include "Platform/AVFoundation/AVFoundation.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Texture2D;
class VideoDataFileProvider;

// The owner's audio side in its least form: the tracks of one playing video
// with their enabled flags and the audio data their sources play.
class AVFoundationVideoPlayback
{
public:
    VideoAudioTrackList& GetAudioTracks() { return m_Tracks; }

    bool IsAudioTrackEnabled(uint16_t track) { return VideoPlayback::IsAudioTrackEnabled(m_Tracks, track); }
    bool HasAudioTrackTarget(uint16_t track) { return VideoPlayback::HasAudioProvider(m_Tracks, track); }
    bool PrepareAudioTrackOutput(uint16_t track, uint16_t channels, uint32_t sampleRate)
    {
        return VideoPlayback::ConfigureAudioTrack(m_Tracks, track, channels, sampleRate);
    }
    bool PushAudioSamples(uint16_t track, const float* samples, uint32_t frames)
    {
        return VideoPlayback::SubmitAudioSamples(m_Tracks, track, samples, frames);
    }
    void AccountBufferedAudio() { VideoPlayback::CountBufferedFrames(m_Tracks); }

private:
    VideoAudioTrackList m_Tracks;
};

struct PixelBufferBlitter
{
    uint32_t kind = 0;
    char name[32] = {};
    Texture2D* texture = nullptr;
};

// The owner's record the loader points to; it reads only the playback.
struct PlayerPriv
{
    void* object = nullptr;
    AVFoundationVideoPlayback* playback = nullptr;
    bool flag = false;
    PixelBufferBlitter blitter;
};

struct DirectAudioInfo
{
    float volume = 1.0f;
    float mute = 0.0f;
};

// An audio tap's own state (label 93, alignment 16).
struct alignas(16) AudioTapContext
{
    PlayerPriv* playerPriv = nullptr;
    dynamic_array<float> interleaved{kMemVideo};
    uint16_t trackIndex = 0;
    // Set by StopOutput on the main thread, read by each block.
    std::atomic<bool> stopped{false};
};

using AudioTapBuffer = avf::AudioTapBuffer;

// The tap's callbacks (version 0; creation flag 1, before effects).
AudioTapContext* AudioTapInit(PlayerPriv* clientInfo);
void AudioTapPrepare(AudioTapContext* context, uint32_t maxFrames, uint32_t channelsPerFrame);
// source: gets the source audio into the buffers with its time range (false
// on failure). Allocates nothing.
void AudioTapProcess(AudioTapContext* context, uint32_t frameCount, AudioTapBuffer* buffers, uint32_t bufferCount, avf::AudioTapSource source,
                     void* sourceData, uint32_t& framesOut);
void AudioTapFinalize(AudioTapContext* context);

// An audio processing tap (MTAudioProcessingTap): its storage and the
// callbacks the item's audio side calls.
struct MTAudioProcessingTap : avf::AudioProcessingTap
{
    AudioTapContext* context = nullptr;
    int32_t flags = 0;
    int references = 1;
    void Prepare(uint32_t maxFrames, uint32_t channelsPerFrame) override { AudioTapPrepare(context, maxFrames, channelsPerFrame); }
    void Process(uint32_t frameCount, AudioTapBuffer* buffers, uint32_t bufferCount, avf::AudioTapSource source, void* sourceData,
                 uint32_t& framesOut) override
    {
        AudioTapProcess(context, frameCount, buffers, bufferCount, source, sourceData, framesOut);
    }
};
// MTAudioProcessingTapCreate with the four callbacks; null without memory.
MTAudioProcessingTap* CreateAudioTap(PlayerPriv* clientInfo);
// The last release finalises the tap.
void ReleaseAudioTap(MTAudioProcessingTap* tap);

// DivideMediaTime (t, d): t's value over t's time scale x d (32-bit product);
// when that is not valid, t's value / d (0 for d = 0) over t's time scale.
CMTime DivideMediaTime(CMTime time, int32_t divisor);
// The read chunk for a clip's data rate (bits per second) at a frame rate: the
// power of two nearest the bytes per frame, 128 KiB to 16 MiB; a rate of 0,
// below 0 or not finite counts as 0.
uint64_t ComputeReadChunkSize(double estimatedDataRate, double nominalFrameRate);
// The composition multiplier for a rate's size: 2 to the power
// floor(max(log2 a, 0) + 0.5) in single precision.
int32_t ComputeRateMultiplier(float absoluteRate);

using MediaLoaderErrorCallback = void (*)(void* target, const core::string& message);
using MediaLoaderCallback = void (*)(void* target);

class AVFoundationMediaLoader : public avf::KeyValueObserver,
                                public avf::AssetResourceLoaderDelegate,
                                public std::enable_shared_from_this<AVFoundationMediaLoader>
{
public:
    // initWithPlayerPriv:hasSplitAlpha:
    static std::shared_ptr<AVFoundationMediaLoader> Create(PlayerPriv* playerPriv, bool hasSplitAlpha);
    // dealloc: closes.
    ~AVFoundationMediaLoader() override;

    // Opening and closing.
    bool Open(const std::shared_ptr<avf::URL>& url);
    bool OpenWithURL(const core::string* text);
    bool OpenWithFile(const core::string* path, uint64_t offset, uint64_t size);
    void Close();

    bool IsReady() const { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const { return IsReady() && m_Player->GetRate() != 0.0f && m_ShouldStartPlaying; }
    bool IsTerminated() const { return m_PlayerPriv.load(std::memory_order_acquire) == nullptr; }

    double GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }
    int32_t GetTimeScale() const { return m_AssetTracksReady ? m_TimeScale : 1000000000; }
    double GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    void SetErrorCallback(MediaLoaderErrorCallback callback, void* target);
    void SetReadyCallback(MediaLoaderCallback callback, void* target);
    void SetReachedEndCallback(MediaLoaderCallback callback, void* target);
    static bool SchemeSupported(const std::string& scheme);
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Preparation and readiness.
    void Prepare(const std::shared_ptr<avf::URLAsset>& asset, const std::vector<std::string>& keys);
    void ObserveValue(const std::string& keyPath, const void* object, const avf::KeyValueChange& change, void* context) override;
    void ConfigureOutput();
    void OutputMediaDataWillChange() {}

    // Playback control.
    void Play();
    void Pause();
    void Stop();
    void SeekTo(CMTime time, bool doCallbacks, MediaLoaderCallback completion, void* completionTarget, CMTime toleranceBefore,
                CMTime toleranceAfter);
    void SeekTo(CMTime time);
    bool CanStep() const;
    void StepForwards();
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }
    void SetEffectivePlayerRate(float rate);
    CMTime GetCurrentTime() const;
    bool GetLoop() const { return m_Looping; }
    void SetLoop(bool loop);
    avf::CVPixelBufferRef CopyPixelBufferForItemTime(CMTime time);
    void PlayerReachedEnd();
    void HandleStallNotification();

    // Audio output.
    uint16_t GetNumAudioTracks() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetNumAudioChannels(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;
    bool ConfigureAudioOutput();
    void StopOutput();

    // Resource loading.
    bool ShouldWaitForLoadingOfRequestedResource(avf::AssetResourceLoader& loader, avf::AssetResourceLoadingRequest& request) override;
    void DidCancelLoadingRequest(avf::AssetResourceLoader&, avf::AssetResourceLoadingRequest&) override {}

    // What the stand-in's objects look like now (tests and the owner's
    // diagnostics).
    const std::shared_ptr<avf::Player>& GetPlayer() const { return m_Player; }
    const std::shared_ptr<avf::PlayerItem>& GetPlayerItem() const { return m_PlayerItem; }
    const std::shared_ptr<avf::MutableComposition>& GetComposition() const { return m_Composition; }
    const std::shared_ptr<avf::URLAsset>& GetAsset() const { return m_Asset; }
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    CMTime GetPendingSeekTime() const { return m_PendingSeekTime; }
    bool IsChangingCompositionRateMultiplier() const { return m_ChangingCompositionRateMultiplier; }
    uint64_t GetReadChunkSize() const { return m_ReadChunkSize.load(std::memory_order_acquire); }
    int32_t GetFailedLoadTracksAttempts() const { return m_FailedLoadTracksAttempts; }
    const dynamic_array<MTAudioProcessingTap*>& GetAudioTaps() const { return m_AudioTaps; }
    size_t GetDirectAudioInfoCount() const { return m_DirectAudioInfos.size(); }
    bool IsInitialized() const { return m_Initialized; }

private:
    AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha);
    void RemoveObservers();
    void ApplyDirectMix(uint16_t track, float volume);

    std::shared_ptr<avf::URLAsset> m_Asset;
    std::shared_ptr<avf::PlayerItem> m_PlayerItem;
    std::shared_ptr<avf::MutableComposition> m_Composition;
    int32_t m_CompositionRateMultiplier = 0;
    CMTime m_PendingSeekTime = kCMTimeInvalid;
    bool m_ChangingCompositionRateMultiplier = false;
    std::shared_ptr<avf::Player> m_Player;
    std::shared_ptr<avf::PlayerItemVideoOutput> m_VideoOutput;
    VideoDataFileProvider* m_DataProvider = nullptr;
    SimpleLock m_DataProviderLock;
    dynamic_array<MTAudioProcessingTap*> m_AudioTaps{kMemDynamicArray};
    dynamic_array<DirectAudioInfo> m_DirectAudioInfos{kMemDynamicArray};
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    bool m_AssetTracksReady = false;
    // Written on the main thread at readiness, read by resource-loader
    // requests on the loading queue.
    std::atomic<uint64_t> m_ReadChunkSize{0};
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    avf::CGSize m_TrackSize;
    int32_t m_TimeScale = 0;
    double m_Duration = 0.0;
    float m_PlaybackRate = 0.0f;
    double m_FrameRate = 0.0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha = false;
    int32_t m_Status = 0;
    MediaLoaderErrorCallback m_ErrorCallback = nullptr;
    MediaLoaderCallback m_ReadyCallback = nullptr;
    MediaLoaderCallback m_ReachedEndCallback = nullptr;
    MediaLoaderCallback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    std::atomic<PlayerPriv*> m_PlayerPriv{nullptr};

    int m_EndObserver = 0;
    int m_StallObserver = 0;
    bool m_ObservingItem = false;
    bool m_ObservingPlayer = false;
};
