/*
 * Plays one movie through an AVPlayer and can also hand its frames out as textures. loadVideo
 * loads the asset in the background and goes on in prepareAsset on the main queue; ObserveValue
 * then waits for two signals before it tells the delegate that the player is ready, and playback
 * is refused until then. For textures, prepareReader opens a separate reader over the same asset,
 * and curFrameTexture, polled by the caller, pulls samples until they pass the player's clock.
 * unloadPlayer takes all of this down again.
 */
#include "Classes/Dorod/VideoPlayer.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace
{
// Only the addresses of these two matter: ObserveValue compares the context pointer to tell which
// registration fired, and the values are never read.
int s_VideoPlayerStatusContext = 1;
int s_VideoPlayerCurrentItemContext = 2;
void* const kVideoPlayerStatusContext = &s_VideoPlayerStatusContext;
void* const kVideoPlayerCurrentItemContext = &s_VideoPlayerCurrentItemContext;
std::atomic<bool> s_AudioRouteChanged{false};
const char* const kRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

CMTime ZeroTime()
{
    return kCMTimeZero;
}
} // namespace

bool VideoPlayer::RouteChanged()
{
    return s_AudioRouteChanged.load();
}

// With r as the video's aspect over the screen's, both sides scaled by r must round up to
// themselves, so r may be one or a hair below it. 1280x720 over 1024x768 gives r = 1.333, and 1280
// becomes 1707, so the answer is false.
bool VideoPlayer::CheckScalingModeAspectFill(avf::CGSize videoSize, avf::CGSize screenSize)
{
    const double w = videoSize.width, h = videoSize.height;
    const double r = (w / h) / (screenSize.width / screenSize.height);
    return w == std::ceil(static_cast<float>(w * r)) && h == std::ceil(static_cast<float>(h * r));
}

VideoPlayer::VideoPlayer()
{
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = ZeroTime();
}

VideoPlayer::~VideoPlayer()
{
    unloadPlayer();
}

// An invalid duration would not give a usable number of seconds, so it reads as 0.
float VideoPlayer::durationSeconds() const
{
    return CMTIME_IS_VALID(_duration) ? static_cast<float>(CMTimeGetSeconds(_duration)) : 0.0f;
}

// True means only that loading has begun; failures come later through the delegate. The object
// must be owned by a shared_ptr, since otherwise weak_from_this is empty and the callback does
// nothing.
bool VideoPlayer::loadVideo(const std::shared_ptr<avf::URL>& url)
{
    std::shared_ptr<avf::URLAsset> asset = avf::URLAsset::Make(url, false);
    if (!asset)
        return false;
    _asset = asset;
    const std::vector<std::string> keys = {"tracks", "playable"};
    std::weak_ptr<VideoPlayer> weak = weak_from_this();
    std::weak_ptr<avf::URLAsset> weakAsset = asset;
    // The completion may arrive on another thread, so the work hops to the main queue. Both
    // pointers are weak: a load that ends after the player or the asset has gone is dropped.
    asset->LoadValuesAsynchronously(keys, [weak, weakAsset, keys] {
        avf::DispatchMain([weak, weakAsset, keys] {
            std::shared_ptr<VideoPlayer> self = weak.lock();
            std::shared_ptr<avf::URLAsset> loaded = weakAsset.lock();
            if (self && loaded)
                self->prepareAsset(loaded, keys);
        });
    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<avf::URLAsset>& asset, const std::vector<std::string>& keys)
{
    // The first failed key ends the preparation, so one load reports one error here even when both
    // keys fail.
    for (const std::string& key : keys)
    {
        if (asset->StatusOfValue(key) == avf::AVKeyValueStatusFailed)
        {
            reportError({"The operation could not be completed: \"" + key + "\" did not load.", ""}, "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The old item holds this object as a plain observer pointer, so both registrations are taken
    // back before the item is let go.
    if (_playerItem)
    {
        _playerItem->Observable::RemoveObserver(this, "status");
        _playerItem->NotificationSource::RemoveObserver(_endObserver);
        _playerItem.reset();
    }
    _playerItem = avf::PlayerItem::WithAsset(asset);
    _playerItem->Observable::AddObserver(this, "status", 5, kVideoPlayerStatusContext);
    std::weak_ptr<VideoPlayer> weak = weak_from_this();
    // A weak capture, because this object owns the item: a strong one would make a cycle that
    // keeps both alive.
    _endObserver = _playerItem->NotificationSource::AddObserver(avf::AVPlayerItemDidPlayToEndTimeNotification, [weak] {
        if (auto self = weak.lock())
            self->playerItemDidReachEnd();
    });
    // The AVPlayer is made once and kept over later loads, which only swap its item; its observers
    // are therefore added here and not again for each item.
    if (!_player)
    {
        _player = std::make_shared<avf::Player>(_playerItem);
        _player->AddObserver(this, "currentItem", 5, kVideoPlayerCurrentItemContext);
        // The handler captures nothing and sets a flag shared by the whole process, so the flag
        // outlives the player that registered it.
        _routeObserver = GetHeadlessNotificationCenter().AddObserver(kRouteChangeNotification,
                                                                     [](const HeadlessNotification&) { s_AudioRouteChanged.store(true); });
    }
    // A player just made already has this item and only goes to the start; a kept player still has
    // the old one and needs the replacement.
    if (_player->GetCurrentItem() == _playerItem)
        _player->SeekToTime(kCMTimeZero, kCMTimeZero, kCMTimeZero, nullptr);
    else
        _player->ReplaceCurrentItem(_playerItem);
}

// Readiness needs a current item and a ready status, in whichever order they come. Each branch
// sets its own flag and checks the other's, and _playerReady lets onPlayerReady through once until
// unloadPlayer clears it.
void VideoPlayer::ObserveValue(const std::string& keyPath, const void* object, const avf::KeyValueChange& change, void* context)
{
    if (context == kVideoPlayerCurrentItemContext)
    {
        if (!change.newIsNull)
        {
            _itemReady = true;
            if (_assetReady && !_playerReady)
            {
                _playerReady = true;
                if (delegate)
                    delegate->onPlayerReady();
            }
        }
        return;
    }
    if (context != kVideoPlayerStatusContext || !_playerItem)
        return;
    const auto status = static_cast<avf::AVPlayerItemStatus>(change.newValue);
    if (status == avf::AVPlayerItemStatusReadyToPlay)
    {
        // A movie without video tracks leaves _videoSize as it was; that alone does not stop it
        // from becoming ready.
        const auto videos = _asset ? _asset->TracksWithMediaType(avf::AVMediaTypeVideo) : std::vector<std::shared_ptr<avf::AssetTrack>>();
        if (!videos.empty())
            _videoSize = videos[0]->naturalSize;
        _duration = _playerItem->GetDuration();
        _assetReady = true;
        if (_itemReady && !_playerReady)
        {
            _playerReady = true;
            if (delegate)
                delegate->onPlayerReady();
        }
    }
    else if (status == avf::AVPlayerItemStatusFailed)
    {
        reportError({_playerItem->GetErrorDescription(), ""}, "prepareAsset");
    }
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (delegate)
        delegate->onPlayerDidFinishPlayingVideo();
}

// The common gate of the three ways to play. The prepare step runs only on a ready player, and
// when it returns false neither the frame times nor the rate are touched. A null prepare counts as
// success.
bool VideoPlayer::playWithPrepareBlock(const std::function<bool()>& prepare)
{
    if (!_playerReady || (prepare && !prepare()))
        return false;
    _curFrameTimestamp = _lastFrameTimestamp = ZeroTime();
    _player->SetRate(1.0f);
    return true;
}

// The view shares ownership of the player. A null view is accepted, and playback starts without
// one.
bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return playWithPrepareBlock([this, view] {
        if (view)
            view->player = _player;
        return true;
    });
}

bool VideoPlayer::playToTexture()
{
    return playWithPrepareBlock([this] { return prepareReader(); });
}

bool VideoPlayer::playVideoPlayer()
{
    return playWithPrepareBlock(nullptr);
}

bool VideoPlayer::isPlaying() const
{
    return _playerReady && _player && _player->GetRate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (_playerReady && isPlaying())
        _player->Pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && !isPlaying())
        _player->SetRate(1.0f);
}

void VideoPlayer::rewind()
{
    seekToTimestamp(kCMTimeZero);
}

void VideoPlayer::seekTo(float seconds)
{
    // Time scale 1: whole seconds.
    seekToTimestamp(CMTimeMakeWithSeconds(std::trunc(seconds), 1));
}

// Zero tolerance on both sides asks for the exact time. The frame times move along even when there
// is no player yet.
void VideoPlayer::seekToTimestamp(CMTime time)
{
    if (_player)
        _player->SeekToTime(time, kCMTimeZero, kCMTimeZero, nullptr);
    _curFrameTimestamp = _lastFrameTimestamp = time;
}

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    // The old reader goes first, so when the URL is no file or no reader can be made,
    // curFrameTexture finds none and returns 0.
    cleanupAssetReader();
    if (!_asset || !CanPlayToTexture(*_asset->GetURL()))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    _reader = avf::AssetReader::Make(_asset, &error);
    if (!_reader)
    {
        reportError({error, ""}, "prepareReader");
        return false;
    }
    _reader->timeRangeDuration = _duration;
    const auto videos = _asset->TracksWithMediaType(avf::AVMediaTypeVideo);
    // Without a video track the output is made over null, and CanAddOutput below is what turns it
    // down.
    _videoOut = std::make_unique<avf::AssetReaderTrackOutput>(videos.empty() ? nullptr : videos[0], avf::kCVPixelFormatType_32BGRA);
    // Lets the reader hand out its own buffers without copying; they are only read here.
    _videoOut->alwaysCopiesSampleData = false;
    if (!_reader->CanAddOutput(*_videoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    _reader->AddOutput(_videoOut.get());
    if (!_reader->StartReading())
    {
        reportError({_reader->GetError(), ""}, "prepareReader");
        return false;
    }
    // Whatever an earlier playback left in the sampling state is released before the state is
    // created anew.
    cleanupCVTextureCache();
    CMVideoSamplingCreate(&_videoSampling);
    return true;
}

// Returns the texture for the player's present time, or 0 without a reader or once the samples run
// out. Meant to be polled: while the time stands still it gives the last texture and reads
// nothing.
intptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    intptr_t texture = CMVideoSamplingCurrentTexture(&_videoSampling);
    const CMTime now = _player && _player->GetCurrentItem() ? _player->GetCurrentItem()->GetCurrentTime() : kCMTimeZero;
    // Once a route change has been seen, each call puts a rate of 0 back to 1, whoever paused the
    // player.
    if (s_AudioRouteChanged.load() && _player && _player->GetRate() == 0.0f)
        _player->SetRate(1.0f);
    if (CMTimeCompare(now, _curTime) == 0 || _reader->GetStatus() != avf::AVAssetReaderStatusReading)
        return texture;
    _curTime = now;
    // Reads on to the first sample later than the clock, dropping those before it. With frames
    // each 0.04 s and the clock at 0.10, it passes 0.04 and 0.08 and stops at 0.12.
    while (_reader->GetStatus() == avf::AVAssetReaderStatusReading && CMTimeCompare(_curFrameTimestamp, _curTime) <= 0)
    {
        _cmSampleBuffer.reset();
        _cmSampleBuffer = _videoOut->CopyNextSampleBuffer();
        if (!_cmSampleBuffer)
        {
            cleanupCVTextureCache();
            return 0;
        }
        _curFrameTimestamp = _cmSampleBuffer->presentationTime;
    }
    // No newer sample was needed: at 0.11 the sample of 0.12 is still ahead, so its texture stays.
    if (CMTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) >= 0)
        return texture;
    _lastFrameTimestamp = _curFrameTimestamp;
    uint64_t width = 0, height = 0;
    texture = CMVideoSamplingTextureFromSampleBuffer(&_videoSampling, *_cmSampleBuffer, &width, &height);
    _videoSize.width = static_cast<double>(width);
    _videoSize.height = static_cast<double>(height);
    return texture;
}

// Puts one volume entry for each audio track into a fresh mix. The mix belongs to the item, so a
// later load, which makes a new item, needs the volume set again.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    auto mix = std::make_shared<avf::AudioMix>();
    for (const auto& track : _asset->TracksWithMediaType(avf::AVMediaTypeAudio))
        mix->inputParameters.push_back({track->trackID, volume, nullptr});
    _playerItem->SetAudioMix(mix);
    return true;
}

// The delegate gets a pointer into the caller's error, good only during the call; a delegate that
// wants the text later must copy it.
void VideoPlayer::reportError(const VideoPlayerError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.description.c_str());
    if (!error.failureReason.empty())
        std::printf("%s\n", error.failureReason.c_str());
    std::fflush(stdout);
    if (delegate)
        delegate->onPlayerError(&error.description);
}

void VideoPlayer::reportErrorWithString(const char* error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error);
    std::fflush(stdout);
    if (delegate)
        delegate->onPlayerError(nullptr);
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoSize = avf::CGSize();
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = ZeroTime();
    _playerReady = _assetReady = _itemReady = false;
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer.reset();
    CMVideoSamplingRelease(&_videoSampling);
}

// The reader goes before the output, which it was given as a plain pointer.
void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->CancelReading();
    _reader.reset();
    _videoOut.reset();
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        if (_routeObserver)
            GetHeadlessNotificationCenter().RemoveObserver(_routeObserver);
        _routeObserver = 0;
        if (_player->GetCurrentItem())
            _player->GetCurrentItem()->Observable::RemoveObserver(this, "status");
        _player->RemoveObserver(this, "currentItem");
        // A view filled by playToView may still share the player, so letting go of it here would
        // not by itself stop the sound.
        _player->Pause();
        _player.reset();
    }
    if (_playerItem)
    {
        _playerItem->Observable::RemoveObserver(this, "status");
        _playerItem->NotificationSource::RemoveObserver(_endObserver);
        _playerItem.reset();
    }
    _asset.reset();
}
