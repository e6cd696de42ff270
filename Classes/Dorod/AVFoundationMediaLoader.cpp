/*
 * Plays a video clip through AVFoundation and changes its speed by rescaling a composition as well
 * as setting the player rate. An open call creates the asset and loads its keys; Prepare then
 * builds composition, item and player on the main thread. ObserveValue gathers the item and track
 * readiness signals, and ConfigureOutput attaches the video output and fires the ready callback.
 * Public times are in clip time; the player runs in composition time, which is clip time divided
 * by m_CompositionRateMultiplier, so the multiplier and the composition's length have to change
 * together. Close undoes everything and must come before another open.
 */
#include "Classes/Dorod/AVFoundationMediaLoader.h"

#include "Classes/Dorod/ChunkBufferPool.h"
#include "Modules/Video/VideoDataFileProvider.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <limits>
#include <mutex>

namespace
{
// The two observation contexts.
int s_ItemStatusContextTag;
int s_CurrentItemContextTag;
// Only the addresses matter: two distinct objects give two distinct pointers, by which
// ObserveValue tells the registrations apart. The int values are never read.
void* const kItemStatusContext = &s_ItemStatusContextTag;
void* const kCurrentItemContext = &s_CurrentItemContextTag;

// The audio time-pitch algorithm of every item.
const char* const s_DefaultTimePitchAlgorithm = avf::AVAudioTimePitchAlgorithmTimeDomain;


bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    // The lengths are equal here, so one index serves both strings. The casts are needed because
    // std::tolower is undefined for negative char values.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsNetworkScheme(const std::string& scheme)
{
    return EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https");
}

bool IsMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}

// dispatch_sync on the main queue.
void DispatchMainSync(const std::function<void()>& block)
{
    // These locals are captured by reference, which works because the function does not return
    // before the block has run. It must not be called on the main thread, which would then wait
    // for itself; Open checks for that first.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    avf::DispatchMain([&] {
        block();
        // The lock is held across the notify. Otherwise the waiter could see finished, return and
        // destroy the condition variable before notify_one is called on it.
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        done.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return finished; });
}

void LogWarning(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}

std::string AbsoluteStringOf(const std::shared_ptr<avf::URLAsset>& asset)
{
    return asset && asset->GetURL() ? asset->GetURL()->absoluteString : std::string();
}

// An all-zero time: what a message to a missing item answers.
const CMTime kZeroedTime = {0, 0, 0, 0};
} // namespace

// Divides by multiplying the timescale, which keeps the value exact: 600/600 (1 s) divided by 2
// becomes 600/1200 (0.5 s). Only value and timescale are read, so the flags and epoch of the input
// do not carry over.
CMTime DivideMediaTime(CMTime time, int32_t divisor)
{
    // Multiplied as unsigned because signed overflow is undefined behaviour.
    const int32_t scaled = static_cast<int32_t>(static_cast<uint32_t>(time.timescale) * static_cast<uint32_t>(divisor));
    CMTime result = CMTimeMake(time.value, scaled);
    // Fallback for a product that cannot serve as a timescale: the value is divided instead, and
    // the remainder is lost. A divisor of 0, or the one quotient that would overflow int64, gives
    // a value of 0.
    if (!CMTIME_IS_VALID(result))
    {
        int64_t value = 0;
        if (divisor != 0 && !(divisor == -1 && time.value == std::numeric_limits<int64_t>::min()))
            value = time.value / divisor;
        result = CMTimeMake(value, time.timescale);
    }
    return result;
}

uint64_t ComputeReadChunkSize(double estimatedDataRate, double nominalFrameRate)
{
    // Bytes per frame as the clip tells them; 0 for a rate that is not a
    // positive finite number, and clamped before the 32-bit conversion.
    double quotient = estimatedDataRate / nominalFrameRate;
    if (!(quotient > 0.0) || !std::isfinite(quotient))
        quotient = 0.0;
    if (quotient > 4294967295.0)
        quotient = 4294967295.0;
    // Rounds to the nearest power of two. The loop finds the first p not below q, then the closer
    // of p/2 and p wins, with a tie going up. For q = 150000, p is 262144 and p/2 is 131072; the
    // distances are 112144 and 18928, so the result is 131072. For q = 196608 both distances are
    // 65536 and the result is 262144.
    const uint64_t q = static_cast<uint32_t>(quotient);
    uint64_t chunk = 0;
    if (q != 0)
    {
        uint64_t p = 1;
        while (p < q)
            p <<= 1;
        chunk = (q - p / 2 < p - q) ? p / 2 : p;
    }
    // The result stays between 128 KiB and 16 MiB. An unusable rate, which left chunk at 0,
    // therefore ends up at the lower bound.
    if (chunk < 131072)
        chunk = 131072;
    if (chunk > 16777216)
        chunk = 16777216;
    return chunk;
}

int32_t ComputeRateMultiplier(float absoluteRate)
{
    // Rounds log2 of the rate to the nearest whole exponent, never below 0. A rate of 3 gives
    // 1.58, rounded to 2, so the multiplier is 4; a rate of 1.4 gives 0.49, rounded to 0, so it is
    // 1. Rate 0 has a log2 of minus infinity, which fmax lifts to 0, so the answer is 1 as well.
    float exponent = std::floor(std::fmax(std::log2(absoluteRate), 0.0f) + 0.5f);
    // A rate of 2^30 or more (or infinity) is held at 2^30.
    if (!(exponent <= 30.0f))
        exponent = 30.0f;
    return static_cast<int32_t>(std::pow(2.0f, exponent));
}

// ---------------------------------------------------------------------------
// Construction, opening and closing

std::shared_ptr<AVFoundationMediaLoader> AVFoundationMediaLoader::Create(PlayerPriv* playerPriv, bool hasSplitAlpha)
{
    // The object has to be owned by a shared_ptr from the start, because Open, ReportError and
    // PlayerReachedEnd call shared_from_this.
    return std::shared_ptr<AVFoundationMediaLoader>(new AVFoundationMediaLoader(playerPriv, hasSplitAlpha));
}

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha)
{
    m_PlayerPriv.store(playerPriv, std::memory_order_release);
    m_HasSplitAlpha = hasSplitAlpha;
    m_AudioTaps.set_memory_label(kMemVideo);
    m_DirectAudioInfos.set_memory_label(kMemVideo);
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    // No shared_ptr to the object is left at this point, so nothing that Close reaches may call
    // shared_from_this.
    Close();
}

bool AVFoundationMediaLoader::Open(const std::shared_ptr<avf::URL>& url)
{
    // An open loader is not reopened. OpenWithURL and OpenWithFile answer this false by closing,
    // so opening a second clip without a Close also ends the first one.
    if (m_Asset || !url)
        return false;
    if (IsMainThread())
    {
        m_Asset = avf::URLAsset::Make(url, true);
    }
    else
    {
        // Off the main thread the caller blocks until the asset has been made there. If the loader
        // was terminated meanwhile, m_Asset stays null and the open fails.
        DispatchMainSync([&] {
            if (!IsTerminated())
                m_Asset = avf::URLAsset::Make(url, true);
        });
    }
    if (!m_Asset)
        return false;
    // Only clips from OpenWithFile have a provider. The delegate must be in place before the keys
    // are loaded below, since loading already needs data that only the delegate can supply. It is
    // passed as a weak pointer, so it does not keep the loader alive.
    if (m_DataProvider)
        m_Asset->GetResourceLoader().SetDelegate(weak_from_this(), avf::QueuePriority::kHigh);

    // m_FailedLoadTracksAttempts is not reset along with these fields: Prepare retries through
    // Open, and its retry limit depends on the count surviving.
    m_PlayerReady = false;
    m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_SourceHasAlpha = false;
    m_ReadChunkSize.store(0, std::memory_order_release);
    m_TrackSize = avf::CGSize();
    m_Duration = 0.0;
    m_FrameRate = 0.0;
    m_Initialized = true;

    // Prepare treats a listed key that did not load as a failure. A network clip is therefore
    // neither held up by nor rejected for its duration.
    std::vector<std::string> keys;
    if (IsNetworkScheme(url->scheme))
        keys = {"tracks", "playable"};
    else
        keys = {"tracks", "playable", "duration"};

    std::shared_ptr<AVFoundationMediaLoader> self = shared_from_this();
    std::shared_ptr<avf::URLAsset> asset = m_Asset;
    // The captured self keeps the loader alive until the keys arrive. A Close may happen in
    // between, so the main-thread block checks m_Asset again before preparing.
    asset->LoadValuesAsynchronously(keys, [self, keys] {
        avf::DispatchMain([self, keys] {
            if (self->IsTerminated())
                return;
            if (self->m_Asset)
                self->Prepare(self->m_Asset, keys);
        });
    });
    // True only means that loading has started. Readiness arrives later through the ready
    // callback, and a failed load through m_Status and the error callback.
    return true;
}

bool AVFoundationMediaLoader::OpenWithURL(const core::string* text)
{
    bool opened = false;
    if (text && !text->empty())
    {
        std::string url(text->c_str(), text->size());
        if (url.find('\\') != std::string::npos)
        {
            LogWarning(Format("URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to '/'.\n%s\n",
                              url.c_str()));
            for (char& c : url)
                if (c == '\\')
                    c = '/';
        }
        std::shared_ptr<avf::URL> parsed = avf::URLWithString(url);
        // Anything that is not http or https is treated as a file path, including text that does
        // not parse as a URL.
        if (parsed && !parsed->scheme.empty() && IsNetworkScheme(parsed->scheme))
        {
            opened = Open(parsed);
        }
        else
        {
            std::string path = url;
            if (path.size() >= 7)
            {
                std::string head = path.substr(0, 7);
                for (char& c : head)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                if (head == "file://")
                    path.erase(0, 7);
            }
            const core::string absolute = ToAbsolutePath(core::string(path.c_str(), path.size(), kMemString));
            opened = Open(avf::FileURLWithPath(std::string(absolute.c_str(), absolute.size())));
        }
    }
    if (opened)
        return true;
    // Closed first: the close clears the status, and the failure must stay
    // visible until the owner closes or sets it.
    Close();
    m_Status = 2;
    return false;
}

bool AVFoundationMediaLoader::OpenWithFile(const core::string* path, uint64_t offset, uint64_t size)
{
    bool opened = false;
    if (!m_DataProvider && path && !path->empty())
    {
        void* memory = MemoryAllocate(sizeof(VideoDataFileProvider), alignof(VideoDataFileProvider), kMemVideo, 0, __FILE__, __LINE__);
        // Built in engine memory with placement new, so Close has to run the destructor by hand
        // and free with the same label. It is set before Open, which attaches the resource-loader
        // delegate only when a provider exists.
        m_DataProvider = new (memory) VideoDataFileProvider();
        if (m_DataProvider->Init(*path, offset, size))
        {
            // AVFoundation cannot load this scheme itself and so asks the delegate. The literal
            // must match the one in SchemeSupported. Escaping lets a path with spaces parse as a
            // URL.
            std::string text = "zuvezuzede://";
            text.append(path->c_str(), path->size());
            opened = Open(avf::URLWithString(avf::AddPercentEscapes(text)));
        }
    }
    if (opened)
        return true;
    // Closed first: the close clears the status, and the failure must stay
    // visible until the owner closes or sets it.
    Close();
    m_Status = 2;
    return false;
}

// The flags record what Prepare registered, so closing after an open that never got that far
// removes no key-value observers. It must run while the player and item still exist.
void AVFoundationMediaLoader::RemoveObservers()
{
    if (m_Player)
    {
        if (m_ObservingItem && m_Player->GetCurrentItem())
            m_Player->GetCurrentItem()->Observable::RemoveObserver(this, "status");
        if (m_ObservingPlayer)
            m_Player->RemoveObserver(this, "currentItem");
    }
    if (m_ObservingItem && m_PlayerItem)
        m_PlayerItem->Observable::RemoveObserver(this, "status");
    m_ObservingItem = m_ObservingPlayer = false;
    if (m_PlayerItem)
    {
        m_PlayerItem->NotificationSource::RemoveObserver(m_EndObserver);
        m_PlayerItem->NotificationSource::RemoveObserver(m_StallObserver);
    }
    m_EndObserver = m_StallObserver = 0;
}

void AVFoundationMediaLoader::Close()
{
    // 1. Stop and stop listening.
    if (m_Player)
        m_Player->Pause();
    // Comes before the item is taken out below; otherwise that change of currentItem would be
    // delivered to ObserveValue during the teardown.
    RemoveObservers();
    if (m_Asset)
        m_Asset->GetResourceLoader().ClearDelegate();
    // 2. The output and the item.
    if (m_PlayerItem && m_VideoOutput)
        m_PlayerItem->RemoveOutput(m_VideoOutput);
    if (m_Player)
        m_Player->ReplaceCurrentItem(nullptr);
    // 3. Each tap released once.
    for (MTAudioProcessingTap*& tap : m_AudioTaps)
    {
        if (tap)
            ReleaseAudioTap(tap);
        tap = nullptr;
    }
    m_AudioTaps.clear();
    // 4. The objects.
    m_VideoOutput.reset();
    // Clearing m_Asset is what lets a later Open succeed.
    m_Asset.reset();
    m_PlayerItem.reset();
    m_Composition.reset();
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = kCMTimeInvalid;
    m_ChangingCompositionRateMultiplier = false;
    m_Player.reset();
    // 5. The data provider, under the lock a resource-loader read holds.
    if (m_DataProvider)
    {
        // A read in progress on another thread finishes before the provider is destroyed.
        SimpleLock::AutoLock lock(m_DataProviderLock);
        m_DataProvider->~VideoDataFileProvider();
        MemoryFree(m_DataProvider, kMemVideo);
        m_DataProvider = nullptr;
    }
    // 6. The state.
    m_TrackSize = avf::CGSize();
    m_Duration = 0.0;
    m_SourceHasAlpha = m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = m_ShouldStartPlaying = m_Looping = false;
    m_FailedLoadTracksAttempts = 0;
    m_Status = 0;
    // The callbacks go too, so the owner has to set them again after a Close, including the one
    // made by a failed open. Retries in Prepare do not pass through here and keep them.
    m_ErrorCallback = nullptr;
    m_ReadyCallback = m_ReachedEndCallback = m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget = nullptr;
    m_Initialized = false;
}

// Zero until the tracks are known. With split alpha the stored frame is twice as wide as the
// reported one: 1920 gives 960. The height is not halved.
uint32_t AVFoundationMediaLoader::GetWidth() const
{
    const uint32_t width = m_AssetTracksReady ? static_cast<uint32_t>(m_TrackSize.width) : 0u;
    return m_HasSplitAlpha ? width >> 1 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return m_AssetTracksReady ? static_cast<uint32_t>(m_TrackSize.height) : 0u;
}

int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    // A split-alpha loader answers 1 even before the tracks are known; otherwise alpha is reported
    // only once the track has been examined.
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

void AVFoundationMediaLoader::SetErrorCallback(MediaLoaderErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(MediaLoaderCallback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(MediaLoaderCallback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

bool AVFoundationMediaLoader::SchemeSupported(const std::string& scheme)
{
    return scheme == "zuvezuzede";
}

// On the main thread the callback runs before this returns; from other threads it is queued. The
// text is formatted up front because the variadic arguments are gone once the call returns.
void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const core::string formatted = VFormat(format, args);
    va_end(args);
    const std::string text(formatted.c_str(), formatted.size());
    if (IsMainThread())
    {
        if (m_ErrorCallback)
            m_ErrorCallback(m_ErrorCallbackTarget, core::string(text.c_str(), text.size(), kMemString));
        return;
    }
    std::shared_ptr<AVFoundationMediaLoader> self = shared_from_this();
    avf::DispatchMain([self, text] {
        if (self->IsTerminated())
            return;
        if (self->m_ErrorCallback)
            self->m_ErrorCallback(self->m_ErrorCallbackTarget, core::string(text.c_str(), text.size(), kMemString));
    });
}

// ---------------------------------------------------------------------------
// Preparation and readiness

namespace
{
// Only the first format description is examined. ProRes 4444 (ap4h) can come with or without
// alpha, so for it the depth decides: 32 counts as alpha, 24 does not.
bool TrackHasAlpha(const avf::AssetTrack& track)
{
    if (track.formatDescriptions.empty())
        return false;
    const avf::FormatDescription& description = track.formatDescriptions[0];
    if (description.mediaSubType == avf::kCVPixelFormatType_32ARGB || description.mediaSubType == avf::FourCC('B', 'G', 'R', 'A'))
        return true;
    if (description.mediaSubType == avf::FourCC('a', 'p', '4', 'h'))
        return description.hasDepthExtension && description.depth == 32;
    return false;
}
} // namespace

void AVFoundationMediaLoader::Prepare(const std::shared_ptr<avf::URLAsset>& givenAsset, const std::vector<std::string>& keys)
{
    std::shared_ptr<avf::URLAsset> asset = givenAsset;
    for (const std::string& key : keys)
    {
        if (asset->StatusOfValue(key) == avf::AVKeyValueStatusLoaded)
            continue;
        if (key == "tracks")
        {
            // Only "tracks" is retried. Failures one to four reopen the same URL and the fifth is
            // reported; any other key fails at once.
            ++m_FailedLoadTracksAttempts;
            if (m_FailedLoadTracksAttempts <= 4)
            {
                std::shared_ptr<avf::URL> url = asset->GetURL();
                // Open refuses to run while m_Asset is set. The local asset keeps the old object
                // alive for the error text in case the reopen fails.
                m_Asset.reset();
                if (Open(url))
                    return;
            }
        }
        // Set before the report, since on the main thread the error callback runs inside
        // ReportError and can then already see the failed status.
        m_Status = 2;
        ReportError("Player failed to load \"%s\"", AbsoluteStringOf(asset).c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    if (!asset->IsPlayable())
        LogWarning("Video may not be playable.");

    // The item plays a composition rather than the asset itself, because the composition can be
    // rescaled to change speed. It starts at half the clip's length, and ObserveValue restores the
    // full length once the item is ready to play.
    m_Composition = std::make_shared<avf::MutableComposition>();
    m_Composition->InsertAsset(asset);
    m_Composition->ScaleWholeRange(DivideMediaTime(asset->GetDuration(), 2));

    m_PlayerItem = std::make_shared<avf::PlayerItem>(m_Composition);
    m_PlayerItem->SetAudioTimePitchAlgorithm(s_DefaultTimePitchAlgorithm);
    if (!m_PlayerItem)
    {
        ReportError("Player failed to create playback item for [%s]", AbsoluteStringOf(asset).c_str());
        return;
    }
    m_ObservingItem = true;
    m_PlayerItem->Observable::AddObserver(this, "status", 5, kItemStatusContext);
    // The handlers hold a weak pointer. A strong one would form a cycle, as the loader owns the
    // item and the item owns its handlers.
    std::weak_ptr<AVFoundationMediaLoader> weak = weak_from_this();
    m_EndObserver = m_PlayerItem->NotificationSource::AddObserver(avf::AVPlayerItemDidPlayToEndTimeNotification, [weak] {
        if (auto self = weak.lock())
            self->PlayerReachedEnd();
    });
    m_StallObserver = m_PlayerItem->NotificationSource::AddObserver(avf::AVPlayerItemPlaybackStalledNotification, [weak] {
        if (auto self = weak.lock())
            self->HandleStallNotification();
    });

    m_Player = std::make_shared<avf::Player>(m_PlayerItem);
    if (!m_Player)
    {
        ReportError("Player failed to initialize with [%s]", AbsoluteStringOf(asset).c_str());
        return;
    }
    m_ObservingPlayer = true;
    // Observed before the item is set again below, because a non-null currentItem report is what
    // raises m_PlayerItemReady.
    m_Player->AddObserver(this, "currentItem", 5, kCurrentItemContext);
    m_Player->ReplaceCurrentItem(m_PlayerItem);
}

void AVFoundationMediaLoader::ObserveValue(const std::string& keyPath, const void* object, const avf::KeyValueChange& change, void* context)
{
    // The item and the tracks can become ready in either order. Comparing the state before and
    // after this call queues ConfigureOutput only on the change that completes the pair.
    const bool wasPrepared = m_PlayerItemReady && m_AssetTracksReady;
    if (context == kItemStatusContext)
    {
        // The item has more than one base class, so its pointer is converted to the Observable
        // base before the addresses are compared. Reports from any other item are ignored.
        if (object == static_cast<const avf::Observable*>(m_PlayerItem.get()) && keyPath == "status")
        {
            const auto status = static_cast<avf::AVPlayerItemStatus>(change.newValue);
            if (status == avf::AVPlayerItemStatusFailed)
            {
                ReportError("Error decoding %s\n%s", AbsoluteStringOf(m_Asset).c_str(), m_PlayerItem->GetErrorDescription().c_str());
            }
            else if (status == avf::AVPlayerItemStatusReadyToPlay && !m_AssetTracksReady && m_Asset)
            {
                const auto videos = m_Asset->TracksWithMediaType(avf::AVMediaTypeVideo);
                if (videos.empty())
                {
                    ReportError("No video tracks found in %s", AbsoluteStringOf(m_Asset).c_str());
                }
                else
                {
                    // Size, rate, duration and alpha come from the first video track, the same one
                    // that ConfigureOutput leaves enabled.
                    const avf::AssetTrack& track = *videos[0];
                    if (!track.formatDescriptions.empty())
                    {
                        m_TrackSize.width = track.formatDescriptions[0].presentationWidth;
                        m_TrackSize.height = track.formatDescriptions[0].presentationHeight;
                    }
                    else
                    {
                        m_TrackSize = track.naturalSize;
                    }
                    m_TimeScale = track.naturalTimeScale;
                    m_Duration = CMTimeGetSeconds(track.timeRangeDuration);
                    m_FrameRate = track.nominalFrameRate;
                    m_SourceHasAlpha = TrackHasAlpha(track);
                    m_ReadChunkSize.store(ComputeReadChunkSize(track.estimatedDataRate, track.nominalFrameRate), std::memory_order_release);
                    // Raised after the size and alpha are stored, because the getters report them
                    // as soon as this flag is set. It also stops a repeated ready status from
                    // reading the track again.
                    m_AssetTracksReady = true;
                    // A multiplier of 1 goes with the full-length rescale that follows; changing
                    // one without the other would make converted times wrong.
                    m_CompositionRateMultiplier = 1;
                    if (m_Composition)
                        m_Composition->ScaleWholeRange(DivideMediaTime(m_Asset->GetDuration(), 1));
                    m_PlayerItem->SetAudioTimePitchAlgorithm(avf::AVAudioTimePitchAlgorithmVarispeed);
                    m_PlayerItem->SetAudioTimePitchAlgorithm(s_DefaultTimePitchAlgorithm);
                }
            }
        }
    }
    else if (context == kCurrentItemContext)
    {
        if (!change.newIsNull)
            m_PlayerItemReady = true;
    }
    if (m_PlayerItemReady && m_AssetTracksReady && !wasPrepared)
    {
        std::shared_ptr<AVFoundationMediaLoader> self = shared_from_this();
        avf::DispatchMain([self] {
            if (!self->IsTerminated())
                self->ConfigureOutput();
        });
    }
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    // Skips a second setup, and a queued call that arrives after Close has dropped the item.
    if (m_VideoOutput || !m_PlayerItem)
        return;
    avf::PlayerItemVideoOutput::Attributes attributes;
    attributes.pixelFormat = avf::kCVPixelFormatType_32BGRA;
    attributes.openGLESCompatible = true;
    attributes.ioSurface = true;
    attributes.metalCompatible = true;
    m_VideoOutput = std::make_shared<avf::PlayerItemVideoOutput>(attributes);
    if (!m_VideoOutput)
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_PlayerItem->AddOutput(m_VideoOutput);
    ConfigureAudioOutput();
    bool first = true;
    for (avf::PlayerItemTrack& track : m_PlayerItem->GetTracks())
    {
        if (track.assetTrack->mediaType != avf::AVMediaTypeVideo)
            continue;
        // The first video track stays enabled and further ones are switched off. Other media types
        // are left alone.
        track.enabled = first;
        first = false;
    }
    // Raised after the output and track selection are in place, and before the callback and the
    // deferred start that rely on them.
    m_PlayerReady = true;
    if (m_ReadyCallback)
        m_ReadyCallback(m_ReadyCallbackTarget);
    if (m_ShouldStartPlaying)
        Play();
}

// ---------------------------------------------------------------------------
// Playback control

void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        // Play after a rate of 0 starts at normal speed instead of doing nothing.
        if (m_PlaybackRate == 0.0f)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    // Remembered even when the loader is not ready, so that ConfigureOutput can start playback
    // later.
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    if (m_Player)
        m_Player->Pause();
    // Also cancels a Play made before the loader was ready. m_PlaybackRate is kept, so the next
    // Play resumes at the same speed.
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->Pause();
        // Passing true with a null callback replaces any stored seek callback, so the rewind does
        // not report completion to the owner of an earlier seek.
        SeekTo(kCMTimeZero, true, nullptr, nullptr, kCMTimeZero, kCMTimeZero);
    }
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::SeekTo(CMTime time)
{
    SeekTo(time, false, nullptr, nullptr, kCMTimeZero, kCMTimeZero);
}

void AVFoundationMediaLoader::SeekTo(CMTime time, bool doCallbacks, MediaLoaderCallback completion, void* completionTarget,
                                     CMTime toleranceBefore, CMTime toleranceAfter)
{
    // A seek without callbacks leaves a stored callback alone and does not call it.
    if (doCallbacks)
    {
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = completionTarget;
    }
    m_PendingSeekTime = time;
    if (!m_Player)
        return;
    std::weak_ptr<AVFoundationMediaLoader> weak = weak_from_this();
    // The target is in clip time and is converted for the player: with a multiplier of 4, a seek
    // to 8 s goes to 2 s in the composition.
    m_Player->SeekToTime(DivideMediaTime(time, m_CompositionRateMultiplier), toleranceBefore, toleranceAfter, [weak, doCallbacks](bool finished) {
        // An interrupted seek changes nothing here, so the pending time remains for the seek that
        // replaced it.
        if (!finished)
            return;
        std::shared_ptr<AVFoundationMediaLoader> self = weak.lock();
        if (!self)
            return;
        avf::DispatchMain([self, doCallbacks] {
            if (self->IsTerminated())
                return;
            // Both resets come before the rate call. A leftover pending time would be used again
            // as the target, and the raised flag would block choosing a new multiplier. The call
            // picks up a rate that was set while the change was under way.
            self->m_PendingSeekTime = kCMTimeInvalid;
            if (self->m_ChangingCompositionRateMultiplier)
            {
                self->m_ChangingCompositionRateMultiplier = false;
                self->SetEffectivePlayerRate(self->m_PlaybackRate);
            }
            if (doCallbacks && self->m_SeekCompletedCallback)
                self->m_SeekCompletedCallback(self->m_SeekCompletedCallbackTarget);
        });
    });
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_PlayerItem && m_PlayerItem->CanStepForward();
}

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep())
        m_PlayerItem->StepByCount(1);
}

void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    // Stored in any case; when playback has not been requested, Play applies it later.
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        SetEffectivePlayerRate(rate);
}

// Splits the rate into a composition multiplier and a player rate whose product is the requested
// rate. From a multiplier of 1, rate 8 becomes multiplier 8 at player rate 1, and rate 3 becomes
// multiplier 4 at 0.75.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (!m_Player)
        return;
    if (!m_Composition)
    {
        m_Player->SetRate(rate);
        return;
    }
    const float a = std::fabs(rate);
    const int32_t m = m_CompositionRateMultiplier;
    int32_t next = m;
    // The current multiplier is kept while the rate lies above m/2 and at most 2m, which avoids
    // rescaling on small changes. Multiplier 4 covers rates above 2 up to 8; multiplier 1 has no
    // lower limit, so rate 2 still plays as 1 times 2.
    const bool suits = a <= 2.0f * static_cast<float>(m) && (m < 2 || a > static_cast<float>(m / 2));
    if (!m_ChangingCompositionRateMultiplier && !suits)
        next = ComputeRateMultiplier(a);
    // The multiplier is 0 until the tracks are ready; this keeps the division below from dividing
    // by zero.
    if (next < 1)
        next = 1;
    const float playerRate = rate / static_cast<float>(next);
    if (next == m && m_Player->GetRate() == playerRate)
        return;
    m_Player->Pause();
    // The position must be read before the rescale, with the old multiplier: item time 3 s at
    // multiplier 2 is 6 s in the clip. A seek still pending takes precedence, because the player
    // has not reached its target yet.
    if (!CMTIME_IS_VALID(m_PendingSeekTime))
        m_PendingSeekTime = m_PlayerItem ? CMTimeMultiply(m_PlayerItem->GetCurrentTime(), m) : kZeroedTime;
    if (next != m)
    {
        // Updated before SeekTo, which divides by it. While the flag is up, GetCurrentTime answers
        // with the pending time and end notifications are ignored.
        m_CompositionRateMultiplier = next;
        m_ChangingCompositionRateMultiplier = true;
        m_Composition->ScaleWholeRange(DivideMediaTime(m_Asset ? m_Asset->GetDuration() : kCMTimeZero, next));
        if (m_PlayerItem)
        {
            m_PlayerItem->SetAudioTimePitchAlgorithm(avf::AVAudioTimePitchAlgorithmVarispeed);
            m_PlayerItem->SetAudioTimePitchAlgorithm(s_DefaultTimePitchAlgorithm);
        }
    }
    // Equals half a second of playback at the new player rate: rate 3 with multiplier 4 gives
    // 0.375 s. It is allowed only in the direction of play, so a forward seek does not land before
    // its target. Rate 0 makes both tolerances zero.
    const CMTime tolerance = CMTimeMakeWithSeconds(a * 0.5 / next, GetTimeScale());
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, rate > 0.0f ? kCMTimeZero : tolerance, rate < 0.0f ? kCMTimeZero : tolerance);
    m_Player->SetRate(playerRate);
}

CMTime AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return kCMTimeZero;
    // During a rescale the item's own time may not match the new multiplier yet, so the target
    // position is reported instead.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return m_PlayerItem ? CMTimeMultiply(m_PlayerItem->GetCurrentTime(), m_CompositionRateMultiplier) : kZeroedTime;
}

void AVFoundationMediaLoader::SetLoop(bool loop)
{
    // A call before the loader is ready is ignored, not remembered.
    if (!IsReady())
        return;
    m_Looping = loop;
    // When looping, the player must not pause at the end, so that the seek to zero in
    // PlayerReachedEnd carries on playing.
    m_Player->SetActionAtItemEnd(loop ? avf::AVPlayerActionAtItemEndNone : avf::AVPlayerActionAtItemEndPause);
}

// Takes clip time. Null means there is no new frame for that time or no output yet. A returned
// buffer follows the Copy rule: the caller owns it and must release it.
avf::CVPixelBufferRef AVFoundationMediaLoader::CopyPixelBufferForItemTime(CMTime time)
{
    if (!m_VideoOutput)
        return nullptr;
    const CMTime itemTime = DivideMediaTime(time, m_CompositionRateMultiplier);
    if (!m_VideoOutput->HasNewPixelBufferForItemTime(itemTime))
        return nullptr;
    return m_VideoOutput->CopyPixelBufferForItemTime(itemTime);
}

void AVFoundationMediaLoader::PlayerReachedEnd()
{
    // An end reported in the middle of a rescale neither loops nor reaches the owner.
    if (m_ChangingCompositionRateMultiplier)
        return;
    if (m_Looping)
        SeekTo(kCMTimeZero);
    std::shared_ptr<AVFoundationMediaLoader> self = shared_from_this();
    avf::DispatchMain([self] {
        if (self->IsTerminated())
            return;
        // Called at the end of every pass when looping, not just when playback finally stops.
        if (self->m_ReachedEndCallback)
            self->m_ReachedEndCallback(self->m_ReachedEndCallbackTarget);
    });
}

void AVFoundationMediaLoader::HandleStallNotification()
{
    const CMTime time = GetCurrentTime();
    LogWarning(Format("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.", CMTimeGetSeconds(time)));
    // Seeks to the position just read to get playback moving again. The plain overload leaves the
    // owner's seek callback untouched.
    SeekTo(time);
}
