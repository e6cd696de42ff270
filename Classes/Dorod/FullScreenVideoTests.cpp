// Full-screen movies over the movie player and the player view controller
// stand-ins: the engine paused while one plays and resumed by its finish,
// the cancelling touch, the aspect-fill switch, the route change, the status
// bar and the controller presented over the top-most one.
#include "Classes/Dorod/FullScreenVideoPlayback.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Runtime/Testing/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
int s_EnginePaused = 0;
void FakeEnginePause(int pause)
{
    s_EnginePaused = pause;
}
int FakeEngineIsPaused()
{
    return s_EnginePaused;
}
int DorodIsPausedForMovies()
{
    return s_EnginePaused;
}

std::string MovieClipPath(const char* name)
{
    std::string path = DOROD_VIDEO_CLIPS_DIR;
    path += '/';
    path += name;
    return path;
}

// The application controller's window content without the engine: the root
// controller and the root view createUI makes, the game shown.
class MovieShellController : public DorodAppController
{
public:
    MovieShellController() : DorodAppController(0) {}
    void ShowGame() { showGameUI(); }
};

class FullScreenVideoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetHeadlessMainRunLoop();
        ResetDorodShellState();
        m_GameView.boundsWidth = 640.0;
        m_GameView.boundsHeight = 360.0;
        SetHeadlessGLView(&m_GameView);
        SetScreenManager(&m_Screen);
        m_Screen.InitEnabledOrientations(true, true, true, true);
        // A fixed landscape root: its orientations are not UIKit's default.
        DorodRequestScreenOrientation(3);
        m_App = std::make_unique<MovieShellController>();
        m_App->createUI();
        m_App->ShowGame();
        // The shell's own hooks, its main queue and its activation question.
        InstallDorodFullScreenVideo();
        // The engine is not started here: its pause is a flag.
        DorodMoviePauseHooks pauseHooks;
        pauseHooks.pause = &FakeEnginePause;
        pauseHooks.isPaused = &FakeEngineIsPaused;
        SetDorodMoviePauseHooks(pauseHooks);
        s_EnginePaused = 0;
    }
    void TearDown() override
    {
        avf::ShutdownGlobalQueues();
        GetHeadlessMainQueue().Drain();
        SetDorodMovieShellHooks(DorodMovieShellHooks());
        SetDorodFullScreenVideoHooks(nullptr);
        avf::SetMainQueueDispatcher(nullptr);
        SetDorodMoviePauseHooks(DorodMoviePauseHooks());
        m_App.reset();
        DorodRequestScreenOrientation(1);
        DorodOrientationRequestWasCommitted();
        SetScreenManager(nullptr);
        SetHeadlessGLView(nullptr);
        ResetDorodShellState();
    }

    static void RunPass() { GetHeadlessMainRunLoop().RunOnePass(); }
    HeadlessView* RootView() const { return m_App->rootView(); }
    void SetRootSize(double width, double height) { RootView()->setFrame(DorodRect{0.0, 0.0, width, height}); }
    UIViewController* RootController() const { return m_App->rootViewController(); }

    UIView m_GameView;
    ScreenManagerIPhone m_Screen{640, 360};
    std::unique_ptr<MovieShellController> m_App;
};

TEST_F(FullScreenVideoTest, MovieNaturalSizesSwitchAspectFitToFillOnlyWhenTheyMatch)
{
    struct Case
    {
        double rootWidth, rootHeight;
        int64_t scaling;
        int64_t expected;
    };
    const Case cases[] = {{640, 360, 1, 2}, {1024, 768, 1, 1}, {640, 360, 0, 0}};
    for (const Case& c : cases)
    {
        SetRootSize(c.rootWidth, c.rootHeight);
        auto playback = MPVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("big_h264.mp4")), 0xff000000u, 0, c.scaling, false);
        RunPass();
        auto movie = playback->GetMoviePlayer();
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->view->GetSuperview(), RootView());
        EXPECT_EQ(movie->view->frame.width, c.rootWidth);
        movie->naturalSize = {1280, 720};
        movie->Announce(avf::MPMovieNaturalSizeAvailableNotification);
        EXPECT_EQ(movie->scalingMode, c.expected) << c.rootWidth;
        playback->finish();
    }
}

TEST_F(FullScreenVideoTest, TheFirstTouchCancelsAMovieAndTheEngineResumes)
{
    for (bool cancelOnTouch : {true, false})
    {
        auto playback = MPVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("h264_silent.mp4")), 0, 0, 1, cancelOnTouch);
        EXPECT_EQ(DorodIsPausedForMovies(), 1);
        EXPECT_TRUE(DorodFullScreenVideoIsPlaying());
        RunPass();
        auto movie = playback->GetMoviePlayer();
        ASSERT_NE(movie, nullptr);
        movie->view->Touch();
        EXPECT_EQ(DorodFullScreenVideoIsPlaying(), !cancelOnTouch) << cancelOnTouch;
        EXPECT_EQ(DorodIsPausedForMovies(), cancelOnTouch ? 0 : 1);
        EXPECT_EQ(movie->view->GetSuperview() == nullptr, cancelOnTouch);
        EXPECT_EQ(movie->view->GetUnclaimedTouches(), cancelOnTouch ? 0 : 1);
        // A second finish leaves a running engine alone.
        playback->finish();
        playback->finish();
        EXPECT_EQ(DorodIsPausedForMovies(), 0);
        EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    }
}

TEST_F(FullScreenVideoTest, MovieNoticesEndOrResumeIt)
{
    auto playback = MPVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("h264_silent.mp4")), 0, 0, 1, false);
    RunPass();
    auto movie = playback->GetMoviePlayer();
    // The root controller's layout pass gives the movie the root's new bounds.
    SetRootSize(1024, 768);
    RootController()->viewDidLayoutSubviews();
    EXPECT_EQ(movie->view->frame.width, 1024);
    EXPECT_EQ(movie->view->frame.height, 768);
    const int plays = movie->GetPlayRequests();
    GetHeadlessNotificationCenter().Post({"AVAudioSessionRouteChangeNotification", nullptr, {}});
    EXPECT_EQ(movie->GetPlayRequests(), plays + 1);
    movie->movieMediaTypes = 1;
    movie->Announce(avf::MPMovieMediaTypesAvailableNotification);
    EXPECT_TRUE(DorodFullScreenVideoIsPlaying());
    movie->movieSourceType = 0;
    movie->Announce(avf::MPMovieSourceTypeAvailableNotification);
    EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    EXPECT_EQ(DorodIsPausedForMovies(), 0);

    // No movie player: finished at once.
    MPVideoPlayback::InitAndPlay(nullptr, 0, 0, 1, false);
    EXPECT_EQ(DorodIsPausedForMovies(), 1);
    RunPass();
    EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    EXPECT_EQ(DorodIsPausedForMovies(), 0);
}

TEST_F(FullScreenVideoTest, AnAVKitPlaybackIsPresentedFilledAndCancelledByATouch)
{
    ASSERT_TRUE(AVKitVideoPlayback::IsSupported());
    const int lookups = avf::GetAVKitLookupsForTests();
    // 160x120 over 320x240: the same shape, so the gravity fills.
    SetRootSize(320, 240);
    auto playback = AVKitVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("h264_silent.mp4")), 0, false,
                                                    "AVLayerVideoGravityResizeAspect", true);
    EXPECT_EQ(DorodIsPausedForMovies(), 1);
    RunPass();
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return RootController()->presentedViewController() != nullptr;
    }));
    auto controller = playback->GetController();
    EXPECT_EQ(RootController()->presentedViewController(), controller.get());
    EXPECT_EQ(controller->videoGravity, "AVLayerVideoGravityResizeAspectFill");
    EXPECT_FALSE(controller->allowsPictureInPicturePlayback);
    EXPECT_NE(controller->player, nullptr);
    EXPECT_TRUE(playback->GetVideoPlayer()->isPlaying());
    // Controls hidden: so is the status bar; the orientations are the root's.
    EXPECT_TRUE(controller->prefersStatusBarHidden());
    controller->showsPlaybackControls = true;
    EXPECT_FALSE(controller->prefersStatusBarHidden());
    EXPECT_NE(RootController()->supportedInterfaceOrientations(), 30u);
    EXPECT_EQ(controller->supportedInterfaceOrientations(), RootController()->supportedInterfaceOrientations());
    EXPECT_EQ(m_App->topMostController(), controller.get());

    // Resumed on activation when paused.
    playback->GetVideoPlayer()->pause();
    DorodResumeFullScreenVideo();
    EXPECT_TRUE(playback->GetVideoPlayer()->isPlaying());

    controller->contentView->Touch();
    EXPECT_EQ(RootController()->presentedViewController(), nullptr);
    EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    EXPECT_EQ(DorodIsPausedForMovies(), 0);
    // Without a current playback the status bar is the root's.
    EXPECT_EQ(controller->prefersStatusBarHidden(), RootController()->prefersStatusBarHidden());

    // The class was looked up once.
    AVKitVideoPlayback::IsSupported();
    EXPECT_EQ(avf::GetAVKitLookupsForTests(), lookups);
}

TEST_F(FullScreenVideoTest, AnAVKitPlaybackEndsWithItsMovieAndOnAnError)
{
    // 4:3 over 16:9: the gravity stays.
    SetRootSize(640, 360);
    auto playback = AVKitVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("h264_silent.mp4")), 0, true,
                                                    "AVLayerVideoGravityResizeAspect", false);
    RunPass();
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return RootController()->presentedViewController() != nullptr;
    }));
    EXPECT_EQ(playback->GetController()->videoGravity, "AVLayerVideoGravityResizeAspect");
    playback->GetVideoPlayer()->player()->AdvancePlayback(3.0);
    EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    EXPECT_EQ(RootController()->presentedViewController(), nullptr);
    EXPECT_EQ(DorodIsPausedForMovies(), 0);

    // A file that is no movie: the player's error finishes the playback.
    AVKitVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("no such movie.mp4")), 0, true, "AVLayerVideoGravityResizeAspect",
                                    false);
    RunPass();
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return !DorodFullScreenVideoIsPlaying();
    }));
    EXPECT_EQ(DorodIsPausedForMovies(), 0);
}
} // namespace
