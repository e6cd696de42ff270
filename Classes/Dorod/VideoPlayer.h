// One movie at a time over AVPlayer: loads an asset asynchronously, reports
// readiness once both the item's ready status and the player's current item
// are seen, and plays into a view, into its own player alone (for the player
// view controller), or into textures by reading the movie's frames with an
// asset reader alongside the playback clock. Main thread; no locks.
#pragma once

#include "Classes/Dorod/CMVideoSampling.h"
#include "Platform/AVFoundation/AVFoundation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null for the failures that carry only a text.
    virtual void onPlayerError(const std::string* error) = 0;
};

// A view whose layer plays a player.
class VideoPlayerView
{
public:
    ~VideoPlayerView() { player.reset(); }
    std::shared_ptr<avf::Player> player;
};

// An error as the platform gives it: its localized description and failure
// reason (empty for none).
struct VideoPlayerError
{
    std::string description;
    std::string failureReason;
};

class VideoPlayer : public avf::KeyValueObserver, public std::enable_shared_from_this<VideoPlayer>
{
public:
    VideoPlayer();
    ~VideoPlayer() override;

    static bool CanPlayToTexture(const avf::URL& url) { return url.isFile; }
    static bool CheckScalingModeAspectFill(avf::CGSize videoSize, avf::CGSize screenSize);

    std::shared_ptr<VideoPlayerDelegate> delegate;

    bool loadVideo(const std::shared_ptr<avf::URL>& url);
    bool readyToPlay() const { return _playerReady; }
    avf::CGSize videoSize() const { return _videoSize; }
    CMTime duration() const { return _duration; }
    float durationSeconds() const;
    const std::shared_ptr<avf::Player>& player() const { return _player; }

    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(CMTime time);
    intptr_t curFrameTexture();
    bool setAudioVolume(float volume);

    void reportError(const VideoPlayerError& error, const char* category);
    void reportErrorWithString(const char* error, const char* category);
    void unloadPlayer();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    void prepareAsset(const std::shared_ptr<avf::URLAsset>& asset, const std::vector<std::string>& keys);
    void ObserveValue(const std::string& keyPath, const void* object, const avf::KeyValueChange& change, void* context) override;
    void playerItemDidReachEnd();

    // The process-wide flag of the first audio-route change (never cleared).
    static bool RouteChanged();
    const avf::AssetReader* GetReader() const { return _reader.get(); }
    const std::shared_ptr<avf::PlayerItem>& GetPlayerItem() const { return _playerItem; }

private:
    bool prepareReader();
    bool playWithPrepareBlock(const std::function<bool()>& prepare);

    std::shared_ptr<avf::PlayerItem> _playerItem;
    std::shared_ptr<avf::Player> _player;
    std::unique_ptr<avf::AssetReader> _reader;
    std::unique_ptr<avf::AssetReaderTrackOutput> _videoOut;
    std::shared_ptr<avf::CMSampleBuffer> _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    CMTime _duration = kCMTimeZero;
    CMTime _curTime = kCMTimeZero;
    CMTime _curFrameTimestamp = kCMTimeZero;
    CMTime _lastFrameTimestamp = kCMTimeZero;
    avf::CGSize _videoSize;
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;

    std::shared_ptr<avf::URLAsset> _asset;
    int _endObserver = 0;
    int _routeObserver = 0;
};
