// Full-screen movies over the movie player and the player view controller
// stand-ins: the engine paused while one plays and resumed by its finish,
// the cancelling touch, the aspect-fill switch, the route change, the status
// bar and the controller presented over the top-most one.
#include "Classes/Dorod/FullScreenVideoPlayback.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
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

class FullScreenVideoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetHeadlessMainRunLoop();
        avf::SetMainQueueDispatcher(&DispatchAsyncMain);
        m_Root = std::make_shared<avf::View>();
        m_Root->bounds = {0, 0, 640, 360};
        m_RootController = std::make_shared<avf::ViewController>();
        DorodMovieShellHooks hooks;
        hooks.rootView = [this] { return m_Root; };
        hooks.topMostController = [this]() -> avf::ViewController* {
            avf::ViewController* top = m_RootController.get();
            while (top->GetPresentedViewController())
                top = top->GetPresentedViewController();
            return top;
        };
        hooks.rootSupportedInterfaceOrientations = [] { return 24; };
        hooks.rootPrefersStatusBarHidden = [] { return true; };
        SetDorodMovieShellHooks(hooks);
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
        avf::SetMainQueueDispatcher(nullptr);
        SetDorodMoviePauseHooks(DorodMoviePauseHooks());
    }

    static void RunPass() { GetHeadlessMainRunLoop().RunOnePass(); }

    std::shared_ptr<avf::View> m_Root;
    std::shared_ptr<avf::ViewController> m_RootController;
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
        m_Root->bounds = {0, 0, c.rootWidth, c.rootHeight};
        auto playback = MPVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("big_h264.mp4")), 0xff000000u, 0, c.scaling, false);
        RunPass();
        auto movie = playback->GetMoviePlayer();
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->view->GetSuperview(), m_Root.get());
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
    m_Root->bounds = {0, 0, 320, 240};
    auto playback = AVKitVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("h264_silent.mp4")), 0, false,
                                                    "AVLayerVideoGravityResizeAspect", true);
    EXPECT_EQ(DorodIsPausedForMovies(), 1);
    RunPass();
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return m_RootController->GetPresentedViewController() != nullptr;
    }));
    auto controller = playback->GetController();
    EXPECT_EQ(m_RootController->GetPresentedViewController(), controller.get());
    EXPECT_EQ(controller->videoGravity, "AVLayerVideoGravityResizeAspectFill");
    EXPECT_FALSE(controller->allowsPictureInPicturePlayback);
    EXPECT_NE(controller->player, nullptr);
    EXPECT_TRUE(playback->GetVideoPlayer()->isPlaying());
    // Controls hidden: so is the status bar; the orientations are the root's.
    EXPECT_TRUE(controller->PrefersStatusBarHidden());
    controller->showsPlaybackControls = true;
    EXPECT_FALSE(controller->PrefersStatusBarHidden());
    EXPECT_EQ(controller->SupportedInterfaceOrientations(), 24);

    // Resumed on activation when paused.
    playback->GetVideoPlayer()->pause();
    DorodResumeFullScreenVideo();
    EXPECT_TRUE(playback->GetVideoPlayer()->isPlaying());

    controller->view->Touch();
    EXPECT_EQ(m_RootController->GetPresentedViewController(), nullptr);
    EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    EXPECT_EQ(DorodIsPausedForMovies(), 0);
    // Without a current playback the status bar is the root's.
    EXPECT_TRUE(controller->PrefersStatusBarHidden());

    // The class was looked up once.
    AVKitVideoPlayback::IsSupported();
    EXPECT_EQ(avf::GetAVKitLookupsForTests(), lookups);
}

TEST_F(FullScreenVideoTest, AnAVKitPlaybackEndsWithItsMovieAndOnAnError)
{
    // 4:3 over 16:9: the gravity stays.
    m_Root->bounds = {0, 0, 640, 360};
    auto playback = AVKitVideoPlayback::InitAndPlay(avf::FileURLWithPath(MovieClipPath("h264_silent.mp4")), 0, true,
                                                    "AVLayerVideoGravityResizeAspect", false);
    RunPass();
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return m_RootController->GetPresentedViewController() != nullptr;
    }));
    EXPECT_EQ(playback->GetController()->videoGravity, "AVLayerVideoGravityResizeAspect");
    playback->GetVideoPlayer()->player()->AdvancePlayback(3.0);
    EXPECT_FALSE(DorodFullScreenVideoIsPlaying());
    EXPECT_EQ(m_RootController->GetPresentedViewController(), nullptr);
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
