// A movie over the whole screen with the engine paused: MPVideoPlayback over
// the movie player, AVKitVideoPlayback over the player view controller fed by
// a VideoPlayer. Either ends on the movie's end, an error, a dismissal or,
// when asked, the first touch (UICancelGestureRecognizer); its finish resumes
// a paused engine. Nothing in the engine starts one yet. Main thread.
#pragma once

#include "Classes/Dorod/VideoPlayer.h"
#include "Classes/Plugins/PluginListeners.h"
#include "Platform/AVFoundation/AVKit.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// What the playbacks need of the shell's views and controllers: the root
// view (its bounds; a movie's view goes on top of it), the top-most
// controller (a player view controller is presented from it) and the root
// controller's answers. InstallDorodFullScreenVideo fills them from the
// application controller; a null entry answers nothing (no view, no
// controller, all orientations, the status bar shown).
struct DorodMovieShellHooks
{
    std::function<UIView*()> rootView;
    std::function<UIViewController*()> topMostController;
    std::function<uint32_t()> rootSupportedInterfaceOrientations;
    std::function<bool()> rootPrefersStatusBarHidden;
};
void SetDorodMovieShellHooks(const DorodMovieShellHooks& hooks);

// The shell's side of full-screen movies, run by the player before its
// application starts: the hooks above read from SharedAppController when
// asked (so from createUI on they are the window's own views and
// controllers), the media stand-in's main queue is the shell's, and the
// controller's activation asks DorodFullScreenVideoIsPlaying and
// DorodResumeFullScreenVideo. Main thread.
void InstallDorodFullScreenVideo();

// The engine's pause as the playbacks reach it: DorodPause and DorodIsPaused
// unless replaced (tests without a started engine). Null puts them back.
struct DorodMoviePauseHooks
{
    void (*pause)(int pause) = nullptr;
    int (*isPaused)() = nullptr;
};
void SetDorodMoviePauseHooks(const DorodMoviePauseHooks& hooks);

// Ends at once on the first touch of its view.
class UICancelGestureRecognizer : public avf::GestureRecognizer
{
public:
    using avf::GestureRecognizer::GestureRecognizer;
    void TouchesBegan() override { SetState(avf::UIGestureRecognizerStateEnded); }
};

class MPVideoPlayback : public DorodViewControllerListener, public std::enable_shared_from_this<MPVideoPlayback>
{
public:
    // Pauses the engine, keeps the settings, listens to the root controller
    // and starts the movie on the next run-loop pass; becomes the current
    // playback.
    static std::shared_ptr<MPVideoPlayback> InitAndPlay(const std::shared_ptr<avf::URL>& url, uint32_t bgColor, int64_t controls,
                                                        int64_t scaling, bool cancelOnTouch);
    ~MPVideoPlayback() override;
    void actuallyStartTheMovie(const std::shared_ptr<avf::URL>& url);
    void finish();
    // The root controller's layout pass, as a view-controller listener.
    uint32_t implementedViewControllerHandlers() const override { return kViewDidLayoutSubviews; }
    void viewDidLayoutSubviews(const HeadlessNotification&) override;
    const std::shared_ptr<avf::MoviePlayerController>& GetMoviePlayer() const { return moviePlayer; }

private:
    void handleTap(avf::GestureRecognizer& recognizer);

    std::shared_ptr<avf::MoviePlayerController> moviePlayer;
    uint32_t bgColor = 0;
    int64_t controlMode = 0;
    int64_t scalingMode = 0;
    bool cancelOnTouch = false;
    std::recursive_mutex m_Lock;
    std::vector<int> m_Observers;
    int m_RouteObserver = 0;
};

class AVKitVideoPlayback : public VideoPlayerDelegate, public std::enable_shared_from_this<AVKitVideoPlayback>
{
public:
    // Looks the player view controller class up once and replaces its two
    // methods.
    static void Initialize();
    static bool IsSupported();
    static std::shared_ptr<AVKitVideoPlayback> InitAndPlay(const std::shared_ptr<avf::URL>& url, uint32_t bgColor, bool showControls,
                                                           const std::string& videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;
    void actuallyStartTheMovie(const std::shared_ptr<avf::URL>& url);
    void finish();
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override { finish(); }
    void onPlayerError(const std::string*) override { finish(); }
    void onPlayerTryResume();
    const std::shared_ptr<avf::PlayerViewController>& GetController() const { return videoViewController; }
    const std::shared_ptr<VideoPlayer>& GetVideoPlayer() const { return videoPlayer; }

private:
    void handleTap(avf::GestureRecognizer& recognizer);

    std::shared_ptr<avf::PlayerViewController> videoViewController;
    std::shared_ptr<VideoPlayer> videoPlayer;
    uint32_t bgColor = 0;
    std::string videoGravity;
    bool showControls = false;
    bool cancelOnTouch = false;
    std::recursive_mutex m_Lock;
};

bool DorodFullScreenVideoIsPlaying();
void DorodResumeFullScreenVideo();
