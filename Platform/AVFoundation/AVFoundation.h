// What the media code expects of AVFoundation, CoreVideo and Grand Central
// Dispatch, over FFmpeg's libraries: URLs, assets whose keys load
// asynchronously, their tracks and format descriptions, a composition with
// range scaling, player items with their status, tracks, outputs and
// notifications, players with rates, seeks and stepping, the video output
// that hands out BGRA pixel buffers, the resource loader that asks its
// delegate for byte ranges of a custom URL, key-value observation with the
// initial value, the global dispatch queues and dispatch timers.
//
// Threads: asset keys load on a loading thread of the asset; an item prepares
// on the default global queue once it becomes a player's current item, and
// its "status" observers are called there; resource-loader requests reach the
// delegate on the queue given with it and the reader waits for the answer.
// Player time does not run by itself: AdvancePlayback moves it (the owner's
// clock), and seeks complete on FinishSeeks (or the next AdvancePlayback),
// on the calling thread. Everything else is the caller's thread.
#pragma once

#include "Platform/AVFoundation/CMTime.h"
#include "Platform/CoreVideo/CoreVideo.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace avf
{
// ---------------------------------------------------------------------------
// Dispatch

enum class QueuePriority
{
    kHigh,
    kDefault,
    kLow,
};

// dispatch_async on a global concurrent queue (four workers per priority,
// started on first use). Any thread.
void DispatchGlobal(QueuePriority priority, std::function<void()> block);
// Waits for every block queued so far and joins the workers (tests and the
// end of the process; queues start again on the next use).
void ShutdownGlobalQueues();
// Where work that AVFoundation finishes on the main thread goes (the item's
// status changes): the shell's main queue. Unset, it runs at once.
void SetMainQueueDispatcher(void (*dispatcher)(std::function<void()> block));
void DispatchMain(std::function<void()> block);

// A dispatch timer source: the handler runs every interval after Resume, on a
// thread of its own, until Cancel (which waits for a handler in progress).
// Under the stepped timer clock (SetSteppedTimerClock) timers do not run by
// themselves: AdvanceTimerClock fires those that are due, on its caller's
// thread.
class DispatchTimer
{
public:
    DispatchTimer(uint64_t intervalNanoseconds, uint64_t leewayNanoseconds, std::function<void()> handler);
    ~DispatchTimer();
    DispatchTimer(const DispatchTimer&) = delete;
    DispatchTimer& operator=(const DispatchTimer&) = delete;

    void Resume();
    // May be called from the handler itself.
    void Cancel();
    bool IsCancelled() const;

private:
    std::shared_ptr<struct TimerCore> m_Core;
    std::thread m_Thread;
};

// Stepped timers (the player's -fixed-step, and tests): set before timers are
// made.
void SetSteppedTimerClock(bool stepped);
bool IsSteppedTimerClock();
// Moves the stepped clock on and fires each timer as often as it fell due.
void AdvanceTimerClock(double seconds);
// Timers alive and resumed (for tests of their owners).
int GetLiveTimerCount();

// ---------------------------------------------------------------------------
// Foundation

// NSURL: an absolute string with its scheme (empty when none) and, for file
// URLs, the path.
struct URL
{
    std::string absoluteString;
    std::string scheme;
    std::string path;
    bool isFile = false;
};
// URLWithString: null for text that is no URL reference (spaces, control
// characters, non-ASCII bytes, a bad percent escape).
std::shared_ptr<URL> URLWithString(const std::string& text);
// fileURLWithPath: "file://" and the percent-escaped path.
std::shared_ptr<URL> FileURLWithPath(const std::string& path);
// stringByAddingPercentEscapesUsingEncoding (UTF-8): every byte outside the
// URL characters written %XX.
std::string AddPercentEscapes(const std::string& text);
// The text with its %XX escapes decoded; false for a bad escape.
bool RemovePercentEscapes(const std::string& text, std::string& out);

// NSData over bytes it does not copy; the deallocator runs when the last
// reference goes.
class Data
{
public:
    Data(void* bytes, size_t length, std::function<void(void*, size_t)> deallocator)
        : m_Bytes(bytes), m_Length(length), m_Deallocator(std::move(deallocator))
    {
    }
    ~Data()
    {
        if (m_Deallocator)
            m_Deallocator(m_Bytes, m_Length);
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    const void* bytes() const { return m_Bytes; }
    size_t length() const { return m_Length; }

private:
    void* m_Bytes;
    size_t m_Length;
    std::function<void(void*, size_t)> m_Deallocator;
};

// Key-value observation. Options: 1 new, 4 initial (5 both).
struct KeyValueChange
{
    bool newIsNull = false;
    int64_t newValue = 0;
};
class KeyValueObserver
{
public:
    virtual ~KeyValueObserver() = default;
    virtual void ObserveValue(const std::string& keyPath, const void* object, const KeyValueChange& change, void* context) = 0;
};
class Observable
{
public:
    virtual ~Observable() = default;
    void AddObserver(KeyValueObserver* observer, const std::string& keyPath, int options, void* context);
    void RemoveObserver(KeyValueObserver* observer, const std::string& keyPath);

protected:
    virtual KeyValueChange CurrentValue(const std::string& keyPath) const = 0;
    void NotifyObservers(const std::string& keyPath);

private:
    struct Entry
    {
        KeyValueObserver* observer;
        std::string keyPath;
        void* context;
    };
    std::mutex m_ObserversMutex;
    std::vector<Entry> m_Observers;
};

// Per-object notification observers (NSNotificationCenter with an object).
class NotificationSource
{
public:
    virtual ~NotificationSource() = default;
    int AddObserver(const std::string& name, std::function<void()> handler);
    void RemoveObserver(int token);

protected:
    void Post(const std::string& name);

private:
    struct Entry
    {
        int token;
        std::string name;
        std::function<void()> handler;
    };
    std::mutex m_NotifyMutex;
    std::vector<Entry> m_Entries;
    int m_NextToken = 1;
};

extern const char* const AVPlayerItemDidPlayToEndTimeNotification;
extern const char* const AVPlayerItemPlaybackStalledNotification;
extern const char* const AVMediaTypeVideo;
extern const char* const AVMediaTypeAudio;
extern const char* const AVAudioTimePitchAlgorithmTimeDomain;
extern const char* const AVAudioTimePitchAlgorithmVarispeed;

// ---------------------------------------------------------------------------
// CoreVideo

// Decoded frames are CoreVideo's pixel buffers (32-bit BGRA, rows
// bytesPerRow apart).
using cv::CVPixelBuffer;
using cv::CVPixelBufferRef;
using cv::CVPixelBufferRelease;
using cv::kCVPixelFormatType_32ARGB;
using cv::kCVPixelFormatType_32BGRA;

// ---------------------------------------------------------------------------
// Assets

enum AVKeyValueStatus
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
};

struct CGSize
{
    double width = 0.0;
    double height = 0.0;
};

// CMFormatDescription: the media subtype (a four-character code, or 32 for
// ARGB), the depth extension when the container names one, the presentation
// dimensions (video) and the richest decodable audio format.
struct FormatDescription
{
    uint32_t mediaSubType = 0;
    bool hasDepthExtension = false;
    int32_t depth = 0;
    int32_t presentationWidth = 0;
    int32_t presentationHeight = 0;
    uint32_t channelsPerFrame = 0;
    double sampleRate = 0.0;
};

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

struct AssetTrack
{
    std::string mediaType;
    int trackID = 0;
    std::vector<FormatDescription> formatDescriptions;
    CGSize naturalSize;
    int32_t naturalTimeScale = 0;
    CMTime timeRangeDuration = kCMTimeZero;
    float nominalFrameRate = 0.0f;
    // Bits per second.
    float estimatedDataRate = 0.0f;
    std::string languageCode;
    // The demuxer's stream.
    int streamIndex = -1;
};

class AssetResourceLoader;
class MediaDecoder;

// AVURLAsset: opens its URL (a file URL, or a custom scheme through its
// resource loader) when its keys load: "tracks", "playable" and "duration".
class URLAsset : public std::enable_shared_from_this<URLAsset>
{
public:
    static std::shared_ptr<URLAsset> Make(std::shared_ptr<URL> url, bool preferPreciseDuration);
    ~URLAsset();

    const std::shared_ptr<URL>& GetURL() const { return m_URL; }
    AssetResourceLoader& GetResourceLoader() { return *m_ResourceLoader; }
    // Loads the keys on the asset's loading thread; the completion runs there.
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    AVKeyValueStatus StatusOfValue(const std::string& key) const;
    bool IsPlayable() const;
    CMTime GetDuration() const;
    std::vector<std::shared_ptr<AssetTrack>> GetTracks() const;
    std::vector<std::shared_ptr<AssetTrack>> TracksWithMediaType(const char* mediaType) const;

    // A fresh decoder over the same source (null when it cannot open).
    std::unique_ptr<MediaDecoder> OpenDecoder(std::string* error);

private:
    URLAsset() = default;
    void Load(std::vector<std::string> keys);

    std::shared_ptr<URL> m_URL;
    std::shared_ptr<AssetResourceLoader> m_ResourceLoader;
    mutable std::mutex m_Mutex;
    std::map<std::string, AVKeyValueStatus> m_KeyStatus;
    std::vector<std::shared_ptr<AssetTrack>> m_Tracks;
    CMTime m_Duration = kCMTimeZero;
    bool m_Playable = false;
    std::thread m_LoadThread;
};

// Test seams: the next n loads of "tracks" fail (over all assets).
void SetTracksLoadFailuresForTests(int count);
// The machine has no network: an "http" or "https" URL (any case) opens only
// through the network the tests install, which answers a local file's path
// for the URL (empty: the host cannot be reached). Null takes it away.
void SetNetworkForTests(std::function<std::string(const URL& url)> network);

// ---------------------------------------------------------------------------
// Resource loading

struct ContentInformationRequest
{
    std::string contentType;
    uint64_t contentLength = 0;
    bool byteRangeAccessSupported = false;
};

class DataRequest
{
public:
    int64_t requestedOffset = 0;
    int64_t requestedLength = 0;
    // Copies what is given out of the data (the loader drops its reference);
    // with keepReceived off only the bytes are counted (a reader that
    // consumes them at once).
    void RespondWithData(const std::shared_ptr<Data>& data);
    bool keepReceived = true;
    uint64_t GetReceivedBytes() const { return m_ReceivedBytes; }
    const std::vector<uint8_t>& GetReceived() const { return m_Received; }
    size_t GetResponseCount() const { return m_Responses; }

private:
    std::vector<uint8_t> m_Received;
    size_t m_Responses = 0;
    uint64_t m_ReceivedBytes = 0;
};

class AssetResourceLoadingRequest
{
public:
    std::shared_ptr<URL> url;
    std::unique_ptr<ContentInformationRequest> contentInformationRequest;
    std::unique_ptr<DataRequest> dataRequest;
    std::atomic<bool> cancelled{false};

    void FinishLoading() { m_Finished = true; }
    bool IsFinished() const { return m_Finished; }

private:
    bool m_Finished = false;
};

class AssetResourceLoaderDelegate
{
public:
    virtual ~AssetResourceLoaderDelegate() = default;
    virtual bool ShouldWaitForLoadingOfRequestedResource(AssetResourceLoader& loader, AssetResourceLoadingRequest& request) = 0;
    virtual void DidCancelLoadingRequest(AssetResourceLoader& loader, AssetResourceLoadingRequest& request) = 0;
};

// The delegate is held weakly: once cleared no new request reaches it.
class AssetResourceLoader
{
public:
    void SetDelegate(std::weak_ptr<AssetResourceLoaderDelegate> delegate, QueuePriority queue);
    void ClearDelegate();
    // The reader's side: asks the delegate on its queue and waits. False when
    // there is no delegate or it declined; finished is whether it finished the
    // request.
    bool Ask(AssetResourceLoadingRequest& request, bool& finished);

private:
    std::mutex m_Mutex;
    std::weak_ptr<AssetResourceLoaderDelegate> m_Delegate;
    QueuePriority m_Queue = QueuePriority::kDefault;
    bool m_HasDelegate = false;
};

// ---------------------------------------------------------------------------
// Composition, items, players

struct AudioMix;

class MutableComposition
{
public:
    // insertTimeRange:ofAsset:atTime: of the whole asset at zero.
    void InsertAsset(const std::shared_ptr<URLAsset>& asset);
    // scaleTimeRange of the whole range to the duration.
    void ScaleWholeRange(CMTime duration);
    CMTime GetDuration() const;
    const std::shared_ptr<URLAsset>& GetSourceAsset() const { return m_Asset; }
    std::vector<std::shared_ptr<AssetTrack>> GetTracks() const;
    std::vector<std::shared_ptr<AssetTrack>> TracksWithMediaType(const char* mediaType) const;
    // Clip seconds per composition second.
    double GetScale() const;

private:
    mutable std::mutex m_Mutex;
    std::shared_ptr<URLAsset> m_Asset;
    CMTime m_Duration = kCMTimeZero;
};

struct PlayerItemTrack
{
    std::shared_ptr<AssetTrack> assetTrack;
    bool enabled = true;
};

class PlayerItemVideoOutput;

enum AVPlayerItemStatus
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

class PlayerItem : public Observable, public NotificationSource, public std::enable_shared_from_this<PlayerItem>
{
public:
    explicit PlayerItem(std::shared_ptr<MutableComposition> composition);
    // An item of the asset itself (its whole range, unscaled).
    static std::shared_ptr<PlayerItem> WithAsset(const std::shared_ptr<URLAsset>& asset);
    ~PlayerItem();
    CMTime GetDuration() const { return m_Composition->GetDuration(); }

    const std::shared_ptr<MutableComposition>& GetAsset() const { return m_Composition; }
    AVPlayerItemStatus GetStatus() const { return m_Status.load(); }
    std::string GetErrorDescription() const;
    std::vector<PlayerItemTrack>& GetTracks() { return m_Tracks; }

    void AddOutput(const std::shared_ptr<PlayerItemVideoOutput>& output);
    void RemoveOutput(const std::shared_ptr<PlayerItemVideoOutput>& output);
    const std::vector<std::shared_ptr<PlayerItemVideoOutput>>& GetOutputs() const { return m_Outputs; }

    void SetAudioMix(std::shared_ptr<AudioMix> mix) { m_AudioMix = std::move(mix); }
    const std::shared_ptr<AudioMix>& GetAudioMix() const { return m_AudioMix; }
    void SetAudioTimePitchAlgorithm(const std::string& algorithm);
    const std::vector<std::string>& GetTimePitchHistory() const { return m_TimePitchHistory; }

    // Composition time.
    CMTime GetCurrentTime() const;
    bool CanStepForward() const;
    void StepByCount(int count);

    // Decodes the frame shown at clip time seconds (the video output's work).
    bool DecodeFrame(double clipSeconds, CVPixelBuffer& out, int64_t& frameIndex);
    // The audio side: the next seconds of each tapped track of the audio mix
    // through its tap, in blocks of at most 4096 frames.
    void RenderAudio(double seconds);

    // Stand-in controls: starts preparing (done once by the first player).
    void BeginPreparing();
    // Posts the stall notification (the network would).
    void SimulateStall() { Post(AVPlayerItemPlaybackStalledNotification); }

protected:
    KeyValueChange CurrentValue(const std::string& keyPath) const override;

private:
    friend class Player;
    void Prepare();
    void SetTime(CMTime compositionTime);

    std::shared_ptr<MutableComposition> m_Composition;
    std::atomic<AVPlayerItemStatus> m_Status{AVPlayerItemStatusUnknown};
    mutable std::mutex m_Mutex;
    std::string m_Error;
    std::vector<PlayerItemTrack> m_Tracks;
    std::vector<std::shared_ptr<PlayerItemVideoOutput>> m_Outputs;
    std::shared_ptr<AudioMix> m_AudioMix;
    std::vector<std::string> m_TimePitchHistory;
    CMTime m_CurrentTime = kCMTimeZero;
    std::unique_ptr<MediaDecoder> m_Decoder;
    std::mutex m_DecoderMutex;
    bool m_PreparingStarted = false;
    struct AudioRender;
    std::vector<std::shared_ptr<AudioRender>> m_AudioRenders;
};

enum AVPlayerActionAtItemEnd
{
    AVPlayerActionAtItemEndAdvance = 0,
    AVPlayerActionAtItemEndPause = 1,
    AVPlayerActionAtItemEndNone = 2,
};

class Player : public Observable
{
public:
    explicit Player(std::shared_ptr<PlayerItem> item);

    float GetRate() const { return m_Rate; }
    void SetRate(float rate) { m_Rate = rate; }
    void Pause() { m_Rate = 0.0f; }
    const std::shared_ptr<PlayerItem>& GetCurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(std::shared_ptr<PlayerItem> item);
    void SetActionAtItemEnd(AVPlayerActionAtItemEnd action) { m_ActionAtItemEnd = action; }
    AVPlayerActionAtItemEnd GetActionAtItemEnd() const { return m_ActionAtItemEnd; }

    // Composition time; the completion says whether the seek finished (a
    // newer seek interrupts it).
    void SeekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, std::function<void(bool)> completion);

    // Stand-in controls: completes the pending seek; moves the item's time by
    // rate x seconds and posts the end notification when it reaches the end.
    void FinishSeeks();
    void AdvancePlayback(double seconds);

    struct SeekRecord
    {
        CMTime time;
        CMTime toleranceBefore;
        CMTime toleranceAfter;
    };
    const std::vector<SeekRecord>& GetSeekHistory() const { return m_Seeks; }

protected:
    KeyValueChange CurrentValue(const std::string& keyPath) const override;

private:
    std::shared_ptr<PlayerItem> m_Item;
    float m_Rate = 0.0f;
    AVPlayerActionAtItemEnd m_ActionAtItemEnd = AVPlayerActionAtItemEndPause;
    std::function<void(bool)> m_PendingCompletion;
    CMTime m_PendingTime = kCMTimeInvalid;
    std::vector<SeekRecord> m_Seeks;
};

// AVPlayerItemVideoOutput with its pixel buffer attributes.
class PlayerItemVideoOutput
{
public:
    struct Attributes
    {
        uint32_t pixelFormat = 0;
        bool openGLESCompatible = false;
        bool metalCompatible = false;
        bool ioSurface = false;
    };
    explicit PlayerItemVideoOutput(const Attributes& attributes) : m_Attributes(attributes) {}
    const Attributes& GetAttributes() const { return m_Attributes; }

    // Composition time: whether the frame shown then was not yet copied.
    bool HasNewPixelBufferForItemTime(CMTime itemTime);
    // The frame shown at that time (owned by the caller); null when the
    // output is on no item or the frame cannot be decoded.
    CVPixelBufferRef CopyPixelBufferForItemTime(CMTime itemTime);

private:
    friend class PlayerItem;
    Attributes m_Attributes;
    std::mutex m_Mutex;
    std::weak_ptr<PlayerItem> m_Item;
    int64_t m_LastCopiedFrame = -1;
};

// ---------------------------------------------------------------------------
// Audio mixes (the taps' side is filled in with the audio output)

// One channel's samples of a block as a tap gets it (planar float).
struct AudioTapBuffer
{
    float* samples = nullptr;
    uint32_t byteSize = 0;
};
// MTAudioProcessingTapGetSourceAudio: fills the buffers with the block's
// source audio and gives its time range; false on failure.
using AudioTapSource = bool (*)(void* sourceData, AudioTapBuffer* buffers, uint32_t bufferCount, CMTime& rangeStart, CMTime& rangeDuration);

// An audio processing tap as the item's audio side drives it: prepared once
// with the largest block and the channel count, then one process call per
// decoded block (the platform's audio thread; here the caller of
// Player::AdvancePlayback).
class AudioProcessingTap
{
public:
    virtual ~AudioProcessingTap() = default;
    virtual void Prepare(uint32_t maxFrames, uint32_t channelsPerFrame) = 0;
    virtual void Process(uint32_t frameCount, AudioTapBuffer* buffers, uint32_t bufferCount, AudioTapSource source, void* sourceData,
                         uint32_t& framesOut) = 0;
};

struct AudioMixInputParameters
{
    int trackID = 0;
    float volume = 1.0f;
    AudioProcessingTap* audioTapProcessor = nullptr;
};

struct AudioMix
{
    std::vector<AudioMixInputParameters> inputParameters;
};

// ---------------------------------------------------------------------------
// Asset readers

struct CMSampleBuffer;

enum AVAssetReaderStatus
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

// AVAssetReaderTrackOutput of a video track, in 32-bit BGRA.
class AssetReaderTrackOutput
{
public:
    AssetReaderTrackOutput(std::shared_ptr<AssetTrack> track, uint32_t pixelFormat) : m_Track(std::move(track)), m_PixelFormat(pixelFormat) {}
    bool alwaysCopiesSampleData = true;
    const std::shared_ptr<AssetTrack>& GetTrack() const { return m_Track; }
    uint32_t GetPixelFormat() const { return m_PixelFormat; }
    // The next frame; null at the end (the reader then completes) or when the
    // output is on no reading reader.
    std::shared_ptr<CMSampleBuffer> CopyNextSampleBuffer();

private:
    friend class AssetReader;
    std::shared_ptr<AssetTrack> m_Track;
    uint32_t m_PixelFormat;
    class AssetReader* m_Reader = nullptr;
};

class AssetReader
{
public:
    // Null with the error for an asset that is not a local file.
    static std::unique_ptr<AssetReader> Make(const std::shared_ptr<URLAsset>& asset, std::string* error);
    ~AssetReader();
    CMTime timeRangeDuration = kCMTimeInvalid;
    // A video track of this asset, in BGRA, not yet added.
    bool CanAddOutput(const AssetReaderTrackOutput& output) const;
    void AddOutput(AssetReaderTrackOutput* output);
    bool StartReading();
    void CancelReading();
    AVAssetReaderStatus GetStatus() const { return m_Status; }
    const std::string& GetError() const { return m_Error; }

private:
    friend class AssetReaderTrackOutput;
    AssetReader() = default;
    std::shared_ptr<URLAsset> m_Asset;
    std::unique_ptr<MediaDecoder> m_Decoder;
    AssetReaderTrackOutput* m_Output = nullptr;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    std::string m_Error;
};

// ---------------------------------------------------------------------------
// The demuxer and decoders over FFmpeg.

struct MediaProperties
{
    std::vector<std::shared_ptr<AssetTrack>> tracks;
    CMTime duration = kCMTimeZero;
    bool playable = false;
};

// A reader of bytes at an offset (the resource loader's road); -1 on error.
using MediaByteReader = std::function<int64_t(uint64_t offset, uint8_t* destination, size_t count)>;

class MediaDecoder
{
public:
    // A file path, or a reader of size bytes. Checks what the demuxer reports
    // (video sides 1 to 16384, positive time scales and rates, finite
    // durations); false with the reason otherwise.
    static std::unique_ptr<MediaDecoder> Open(const std::string& path, MediaByteReader reader, uint64_t size, std::string* error);
    ~MediaDecoder();

    const MediaProperties& GetProperties() const { return m_Properties; }
    // The frame shown at clip time seconds of the first video stream,
    // converted to BGRA; frameIndex counts frames from the start. False when
    // it cannot be decoded.
    bool DecodeVideoAt(double seconds, CVPixelBuffer& out, int64_t& frameIndex);
    // The next frame in presentation order (from the start); false at the end.
    bool DecodeNextVideoFrame(CVPixelBuffer& out);
    // Audio of one stream: chooses it (false when it is no decodable audio
    // stream), then hands out up to frames planar float frames a call (0 at
    // the end) and the clip time of the first.
    bool SelectAudioStream(int streamIndex);
    uint32_t DecodeAudio(float* const* planes, uint32_t channels, uint32_t frames, double& startSeconds);

private:
    MediaDecoder() = default;
    bool ConvertCurrent(CVPixelBuffer& out);
    struct AudioState;
    std::unique_ptr<AudioState> m_Audio;
    struct State;
    std::unique_ptr<State> m_State;
    MediaProperties m_Properties;
};
} // namespace avf
