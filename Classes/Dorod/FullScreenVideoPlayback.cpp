/*
 * Plays a movie over the whole screen while the engine is paused, through either of two players
 * with the same life cycle. InitAndPlay pauses the engine, makes the new playback the current one
 * and queues the real start for the next run-loop pass. Touches, notices from the player and
 * errors all lead to finish, which takes the player down, clears the current slot and resumes the
 * engine. Views, controllers and pause calls are reached through replaceable hooks, which must be
 * set before a movie can appear on screen.
 */
#include "Classes/Dorod/FullScreenVideoPlayback.h"

#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <algorithm>

namespace
{
DorodMovieShellHooks s_MovieHooks;
// The current pointers own their playbacks: a caller may drop what InitAndPlay returns, and the
// player callbacks hold only weak references. A non-null pointer also serves as the "is playing"
// answer.
std::shared_ptr<MPVideoPlayback> s_CurrentMPVideoPlayback;
std::shared_ptr<AVKitVideoPlayback> s_CurrentAVKitVideoPlayback;
// Kept apart from the result so that a failed lookup is remembered too and not tried again.
bool s_AVKitLookedUp = false;
bool s_AVKitFound = false;

const int64_t kMovieScalingModeAspectFit = 1;
const int64_t kMovieScalingModeAspectFill = 2;
const char* const kResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const kResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

// Each entry falls back to the engine on its own. Replace both together, or finish will ask one
// side whether it is paused after the other was told to pause.
DorodMoviePauseHooks s_MoviePauseHooks;

void MoviePauseEngine(int pause)
{
    if (s_MoviePauseHooks.pause)
        s_MoviePauseHooks.pause(pause);
    else
        DorodPause(pause);
}

int MovieEngineIsPaused()
{
    return s_MoviePauseHooks.isPaused ? s_MoviePauseHooks.isPaused() : DorodIsPaused();
}

UIView* MovieRootView()
{
    return s_MovieHooks.rootView ? s_MovieHooks.rootView() : nullptr;
}

UIViewController* MovieTopMostController()
{
    return s_MovieHooks.topMostController ? s_MovieHooks.topMostController() : nullptr;
}

// The root view's bounds: its size from the origin.
avf::CGRect RootViewBounds()
{
    avf::CGRect bounds;
    if (UIView* root = MovieRootView())
    {
        bounds.width = root->boundsWidth;
        bounds.height = root->boundsHeight;
    }
    return bounds;
}

avf::CGSize RootViewSize()
{
    const avf::CGRect bounds = RootViewBounds();
    avf::CGSize size;
    size.width = bounds.width;
    size.height = bounds.height;
    return size;
}
} // namespace

void SetDorodMovieShellHooks(const DorodMovieShellHooks& hooks)
{
    s_MovieHooks = hooks;
}

void SetDorodMoviePauseHooks(const DorodMoviePauseHooks& hooks)
{
    s_MoviePauseHooks = hooks;
}

void InstallDorodFullScreenVideo()
{
    DorodMovieShellHooks hooks;
    hooks.rootView = []() -> UIView* { return SharedAppController != nullptr ? SharedAppController->rootView() : nullptr; };
    hooks.topMostController = []() -> UIViewController* {
        return SharedAppController != nullptr ? SharedAppController->topMostController() : nullptr;
    };
    hooks.rootSupportedInterfaceOrientations = []() -> uint32_t {
        UIViewController* root = SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
        // 30 is UIKit's mask for all four orientations: 2 + 4 + 8 + 16.
        return root != nullptr ? root->supportedInterfaceOrientations() : 30u;
    };
    hooks.rootPrefersStatusBarHidden = [] {
        UIViewController* root = SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
        return root != nullptr && root->prefersStatusBarHidden();
    };
    SetDorodMovieShellHooks(hooks);
    avf::SetMainQueueDispatcher(&DispatchAsyncMain);
    // Static because only its address is handed over, so the struct has to outlive this call.
    static const DorodFullScreenVideoHooks s_ActivationHooks = {&DorodFullScreenVideoIsPlaying, &DorodResumeFullScreenVideo};
    SetDorodFullScreenVideoHooks(&s_ActivationHooks);
}

// ---------------------------------------------------------------------------
// MPVideoPlayback

std::shared_ptr<MPVideoPlayback> MPVideoPlayback::InitAndPlay(const std::shared_ptr<avf::URL>& url, uint32_t bgColor, int64_t controls,
                                                              int64_t scaling, bool cancelOnTouch)
{
    MoviePauseEngine(1);
    auto playback = std::make_shared<MPVideoPlayback>();
    playback->bgColor = bgColor;
    playback->controlMode = controls;
    playback->scalingMode = scaling;
    playback->cancelOnTouch = cancelOnTouch;
    // The listener is registered as a raw pointer, so both finish and the destructor take it back.
    // Layout passes can arrive from here on, before there is a movie player.
    DorodRegisterViewControllerListener(playback.get());
    s_CurrentMPVideoPlayback = playback;
    // The queued call holds its own reference, so the playback still exists when the pass runs,
    // whatever the caller does with the returned pointer. Until then GetMoviePlayer gives null.
    GetHeadlessMainRunLoop().PerformOnNextPass([playback, url] { playback->actuallyStartTheMovie(url); });
    return playback;
}

MPVideoPlayback::~MPVideoPlayback()
{
    // Covers a playback that is dropped without finish, which would otherwise leave a dangling
    // listener.
    DorodUnregisterViewControllerListener(this);
}

void MPVideoPlayback::actuallyStartTheMovie(const std::shared_ptr<avf::URL>& url)
{
    moviePlayer = avf::MoviePlayerController::Make(url);
    if (!moviePlayer)
    {
        // Even without a player, finish has work to do: it removes the listener, clears the
        // current slot and resumes the engine that InitAndPlay paused.
        finish();
        return;
    }
    moviePlayer->view->backgroundColor = bgColor;
    moviePlayer->PrepareToPlay();
    moviePlayer->controlStyle = controlMode;
    moviePlayer->scalingMode = scalingMode;
    // The handlers are stored in objects this playback owns, so a strong reference in them would
    // form a cycle and keep the playback alive.
    std::weak_ptr<MPVideoPlayback> weak = weak_from_this();
    auto on = [&](const char* name, std::function<void(MPVideoPlayback&)> handler) {
        m_Observers.push_back(moviePlayer->AddObserver(name, [weak, handler] {
            if (auto self = weak.lock())
                handler(*self);
        }));
    };
    on(avf::MPMoviePlayerPlaybackDidFinishNotification, [](MPVideoPlayback& self) { self.finish(); });
    on(avf::MPMoviePlayerDidExitFullscreenNotification, [](MPVideoPlayback& self) { self.finish(); });
    // Zero is MediaPlayer's unknown source type and, in the next observer, its empty media mask.
    // Either is taken as nothing to play and ends the movie.
    on(avf::MPMovieSourceTypeAvailableNotification, [](MPVideoPlayback& self) {
        if (self.moviePlayer && self.moviePlayer->movieSourceType == 0)
            self.finish();
    });
    on(avf::MPMovieMediaTypesAvailableNotification, [](MPVideoPlayback& self) {
        if (self.moviePlayer && self.moviePlayer->movieMediaTypes == 0)
            self.finish();
    });
    // Only aspect fit is ever switched; another mode chosen by the caller stays. A 1280x720 movie
    // over a 640x360 root goes from 1 to 2, while over a 1024x768 root it stays at 1.
    on(avf::MPMovieNaturalSizeAvailableNotification, [](MPVideoPlayback& self) {
        if (self.moviePlayer && VideoPlayer::CheckScalingModeAspectFill(self.moviePlayer->naturalSize, RootViewSize()) &&
            self.moviePlayer->scalingMode == kMovieScalingModeAspectFit)
            self.moviePlayer->scalingMode = kMovieScalingModeAspectFill;
    });
    // The system can pause a movie when the audio route changes, as when headphones are unplugged,
    // so play is requested again. This observer sits in the shared notification centre, not in the
    // movie player, and needs its own token for removal.
    m_RouteObserver = GetHeadlessNotificationCenter().AddObserver("AVAudioSessionRouteChangeNotification", [weak](const HeadlessNotification&) {
        if (auto self = weak.lock())
            if (self->moviePlayer)
                self->moviePlayer->Play();
    });
    UIView* root = MovieRootView();
    if (root)
        moviePlayer->view->frame = RootViewBounds();
    if (cancelOnTouch)
    {
        moviePlayer->view->AddGestureRecognizer(std::make_shared<UICancelGestureRecognizer>([weak](avf::GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->handleTap(recognizer);
        }));
    }
    if (root)
        moviePlayer->view->AddToView(root);
}

void MPVideoPlayback::handleTap(avf::GestureRecognizer& recognizer)
{
    if (recognizer.GetState() == avf::UIGestureRecognizerStateEnded)
        finish();
}

void MPVideoPlayback::viewDidLayoutSubviews(const HeadlessNotification&)
{
    // Without a root view the bounds would be mere defaults, so the frame is left as it was.
    if (moviePlayer && MovieRootView())
        moviePlayer->view->frame = RootViewBounds();
}

void MPVideoPlayback::finish()
{
    // Kept alive for the length of the call: clearing the current playback
    // may drop the last reference.
    std::shared_ptr<MPVideoPlayback> keep = shared_from_this();
    // Declared after keep, so it is destroyed first: the mutex is released before the last
    // reference can delete the object that holds it. The mutex is recursive, so a nested finish on
    // the same thread does not deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (moviePlayer)
    {
        // The observers go before Pause and Stop, so notices caused by those calls cannot start
        // finish again.
        for (int token : m_Observers)
            moviePlayer->RemoveObserver(token);
        m_Observers.clear();
        GetHeadlessNotificationCenter().RemoveObserver(m_RouteObserver);
        m_RouteObserver = 0;
        moviePlayer->view->RemoveFromSuperview();
        moviePlayer->Pause();
        moviePlayer->Stop();
        moviePlayer.reset();
    }
    DorodUnregisterViewControllerListener(this);
    // A newer playback may have taken the slot since; finishing the older one must not clear it.
    if (s_CurrentMPVideoPlayback.get() == this)
        s_CurrentMPVideoPlayback.reset();
    // A repeated finish finds the engine running and leaves it alone.
    if (MovieEngineIsPaused())
        MoviePauseEngine(0);
}

// ---------------------------------------------------------------------------
// AVKitVideoPlayback

void AVKitVideoPlayback::Initialize()
{
    if (s_AVKitLookedUp)
        return;
    s_AVKitLookedUp = true;
    s_AVKitFound = avf::LookUpAVPlayerViewControllerClass();
    if (!s_AVKitFound)
        return;
    // The replacements act on the class, not on one controller, so they look up the hooks and the
    // current playback each time they are asked.
    avf::PlayerViewController::ReplaceMethods(
        [](const avf::PlayerViewController&) {
            return s_MovieHooks.rootSupportedInterfaceOrientations ? s_MovieHooks.rootSupportedInterfaceOrientations() : 30u;
        },
        [](const avf::PlayerViewController&) {
            // During a playback the status bar is hidden exactly when the player's controls are;
            // otherwise the root controller's answer counts.
            if (s_CurrentAVKitVideoPlayback && s_CurrentAVKitVideoPlayback->GetController())
                return !s_CurrentAVKitVideoPlayback->GetController()->showsPlaybackControls;
            return s_MovieHooks.rootPrefersStatusBarHidden ? s_MovieHooks.rootPrefersStatusBarHidden() : false;
        });
}

bool AVKitVideoPlayback::IsSupported()
{
    Initialize();
    return s_AVKitFound;
}

std::shared_ptr<AVKitVideoPlayback> AVKitVideoPlayback::InitAndPlay(const std::shared_ptr<avf::URL>& url, uint32_t bgColor, bool showControls,
                                                                    const std::string& videoGravity, bool cancelOnTouch)
{
    // Settles s_AVKitFound before the queued start reads it.
    Initialize();
    MoviePauseEngine(1);
    auto playback = std::make_shared<AVKitVideoPlayback>();
    playback->bgColor = bgColor;
    playback->showControls = showControls;
    playback->videoGravity = videoGravity;
    playback->cancelOnTouch = cancelOnTouch;
    s_CurrentAVKitVideoPlayback = playback;
    GetHeadlessMainRunLoop().PerformOnNextPass([playback, url] { playback->actuallyStartTheMovie(url); });
    return playback;
}

AVKitVideoPlayback::~AVKitVideoPlayback() = default;

void AVKitVideoPlayback::actuallyStartTheMovie(const std::shared_ptr<avf::URL>& url)
{
    if (!s_AVKitFound)
    {
        finish();
        return;
    }
    videoViewController = std::make_shared<avf::PlayerViewController>();
    videoViewController->showsPlaybackControls = showControls;
    videoViewController->contentView->backgroundColor = bgColor;
    videoViewController->videoGravity = videoGravity;
    std::weak_ptr<AVKitVideoPlayback> weak = weak_from_this();
    // Used only to compare addresses. A shared pointer here would make the controller own itself
    // through its own callback.
    avf::PlayerViewController* controller = videoViewController.get();
    videoViewController->animationControllerForDismissedController = [weak, controller](avf::ViewController& dismissed) {
        if (auto self = weak.lock())
            if (&dismissed == controller)
                self->finish();
    };
    videoViewController->allowsPictureInPicturePlayback = false;
    if (cancelOnTouch)
    {
        videoViewController->contentView->AddGestureRecognizer(std::make_shared<UICancelGestureRecognizer>([weak](avf::GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->handleTap(recognizer);
        }));
    }
    videoPlayer = std::make_shared<VideoPlayer>();
    // Set before loading, so that reports from the player have somewhere to go. A load refused at
    // once ends the playback here; later failures come through onPlayerError.
    videoPlayer->delegate = shared_from_this();
    if (!videoPlayer->loadVideo(url))
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    // A ready report may come after finish has dropped both objects.
    if (!videoViewController || !videoPlayer)
        return;
    videoViewController->player = videoPlayer->player();
    // A 160x120 movie over a 320x240 root has the same shape and is switched to fill; over 640x360
    // it keeps its gravity.
    if (VideoPlayer::CheckScalingModeAspectFill(videoPlayer->videoSize(), RootViewSize()) && videoViewController->videoGravity == kResizeAspect)
        videoViewController->videoGravity = kResizeAspectFill;
    videoPlayer->playVideoPlayer();
    UIViewController* top = MovieTopMostController();
    // A repeated ready report must not present the controller again, nor present it from itself.
    if (top && top != videoViewController.get() && !videoViewController->IsBeingPresented())
        top->presentViewController(videoViewController.get());
}

void AVKitVideoPlayback::onPlayerTryResume()
{
    if (videoPlayer && !videoPlayer->isPlaying())
        videoPlayer->resume();
}

void AVKitVideoPlayback::handleTap(avf::GestureRecognizer& recognizer)
{
    if (cancelOnTouch && recognizer.GetState() == avf::UIGestureRecognizerStateEnded)
        finish();
}

void AVKitVideoPlayback::finish()
{
    std::shared_ptr<AVKitVideoPlayback> keep = shared_from_this();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    UIViewController* top = MovieTopMostController();
    // Dismissed only while it is on top and not already leaving, so a dismissal that itself led
    // here is not started twice.
    if (videoViewController && top == videoViewController.get() && !videoViewController->IsBeingDismissed())
    {
        // The dismissal's own callback finds this finish under way.
        videoViewController->animationControllerForDismissedController = nullptr;
        videoViewController->dismissViewController();
    }
    if (videoPlayer)
    {
        videoPlayer->unloadPlayer();
        videoPlayer->delegate.reset();
        videoPlayer.reset();
    }
    videoViewController.reset();
    if (s_CurrentAVKitVideoPlayback.get() == this)
        s_CurrentAVKitVideoPlayback.reset();
    if (MovieEngineIsPaused())
        MoviePauseEngine(0);
}

bool DorodFullScreenVideoIsPlaying()
{
    // True from InitAndPlay on, even before the queued start has put a movie on screen.
    return s_CurrentMPVideoPlayback != nullptr || s_CurrentAVKitVideoPlayback != nullptr;
}

void DorodResumeFullScreenVideo()
{
    // Only the AVKit playback is resumed here; a current MPVideoPlayback is left as it is.
    if (s_CurrentAVKitVideoPlayback)
        s_CurrentAVKitVideoPlayback->onPlayerTryResume();
}
