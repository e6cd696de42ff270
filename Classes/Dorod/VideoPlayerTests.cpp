// The video player over the generated clips: loading to readiness, the
// texture road's frames against the playback clock, seeks, volume, errors,
// and the aspect test worked out by hand.
#include "Classes/Dorod/VideoPlayer.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Testing/WaitUntil.h"

namespace
{
// Counts the calls and keeps each error text; a null error is stored as "(nil)", so that tests can
// tell the two report functions apart.
struct RecordingVideoDelegate : VideoPlayerDelegate
{
    int ready = 0;
    int finished = 0;
    std::vector<std::string> errors;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const std::string* error) override { errors.push_back(error ? *error : std::string("(nil)")); }
};

std::string VideoClipPath(const char* name)
{
    std::string path = DOROD_VIDEO_CLIPS_DIR;
    path += '/';
    path += name;
    return path;
}

// Each test gets a fresh player and delegate, a GL context for the textures, and a main queue that
// runs only when the test drains it. Load results therefore arrive at points the test chooses.
class VideoPlayerTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        ResetHeadlessMainRunLoop();
        avf::SetMainQueueDispatcher(&DispatchAsyncMain);
        SetSelectedRenderingAPI(3);
        m_Delegate = std::make_shared<RecordingVideoDelegate>();
        m_Player = std::make_shared<VideoPlayer>();
        m_Player->delegate = m_Delegate;
    }
    void TearDown() override
    {
        // Unloaded while the GL context still stands, since the player may hold textures.
        m_Player->unloadPlayer();
        m_Player.reset();
        // The background queues stop before the last drain, so that what they posted is run while
        // the dispatcher is still set. The player is gone by then, and its callbacks find an
        // expired weak pointer.
        avf::ShutdownGlobalQueues();
        GetHeadlessMainQueue().Drain();
        avf::SetMainQueueDispatcher(nullptr);
        SetSelectedRenderingAPI(0);
        GLESTestContext::TearDown();
    }

    // True only when the player became ready. An error also ends the wait, so a bad clip fails at
    // once and does not run into the timeout.
    bool LoadAndWait(const char* clip)
    {
        if (!m_Player->loadVideo(avf::FileURLWithPath(VideoClipPath(clip))))
            return false;
        return WaitUntil([&] {
            GetHeadlessMainQueue().Drain();
            return m_Delegate->ready > 0 || !m_Delegate->errors.empty();
        }) && m_Player->readyToPlay();
    }

    std::shared_ptr<RecordingVideoDelegate> m_Delegate;
    std::shared_ptr<VideoPlayer> m_Player;
};

// Plain arithmetic, so no fixture. For 768x1024 over 1280x720, r = 0.75 / 1.7778 = 0.4219, and 768
// shrinks to 324, far from itself.
TEST(VideoPlayerAspect, FillsOnlyWhenTheRatiosMatchWithinAPixel)
{
    struct Case
    {
        double w, h, screenW, screenH;
        bool fills;
    };
    const Case cases[] = {
        {1280, 720, 640, 360, true},
        {1280, 720, 1024, 768, false},
        // r = (1280/720) / (1281/720) = 0.99922: 1279.0008 and 719.44 round up
        // to the video's own sides.
        {1280, 720, 1281, 720, true},
        // Relatively wider than the screen: never.
        {1281, 720, 1280, 720, false},
        {768, 1024, 1280, 720, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill({c.w, c.h}, {c.screenW, c.screenH}), c.fills) << c.w << "x" << c.h << " over " << c.screenW;
}

TEST_F(VideoPlayerTest, LoadsToReadinessAndPlaysFramesIntoTextures)
{
    // Before any load the duration is 0 and the volume is refused, as there is no item to carry a
    // mix.
    EXPECT_EQ(m_Player->durationSeconds(), 0.0f);
    EXPECT_FALSE(m_Player->setAudioVolume(0.5f));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(*avf::FileURLWithPath("/a.mp4")));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(*avf::URLWithString("https://example.invalid/a.mp4")));
    ASSERT_TRUE(LoadAndWait("h264_aac.mp4"));
    EXPECT_EQ(m_Delegate->ready, 1);
    EXPECT_EQ(m_Player->videoSize().width, 160.0);
    EXPECT_NEAR(m_Player->durationSeconds(), 2.0f, 1e-3f);
    EXPECT_EQ(m_Player->curFrameTexture(), 0); // no reader yet

    ASSERT_TRUE(m_Player->playToTexture());
    EXPECT_TRUE(m_Player->isPlaying());
    // The clock has to move first: at time 0 it equals the player's stored time, and
    // curFrameTexture would return without reading a sample.
    m_Player->player()->AdvancePlayback(0.1);
    const intptr_t first = m_Player->curFrameTexture();
    ASSERT_NE(first, 0);
    // The same playback time: the same texture, nothing read.
    EXPECT_EQ(m_Player->curFrameTexture(), first);
    m_Player->player()->AdvancePlayback(0.5);
    const intptr_t later = m_Player->curFrameTexture();
    EXPECT_NE(later, 0);

    // Past the reader's last sample: 0, the texture cache released.
    m_Player->player()->AdvancePlayback(5.0);
    // Drained before the count is checked, so that an end notice waiting in the main queue has
    // reached the delegate.
    GetHeadlessMainQueue().Drain();
    EXPECT_EQ(m_Delegate->finished, 1);
    EXPECT_EQ(m_Player->curFrameTexture(), 0);
}

TEST_F(VideoPlayerTest, SeeksGoToWholeSecondsAndVolumeCoversEveryAudioTrack)
{
    ASSERT_TRUE(LoadAndWait("two_audio.mp4"));
    m_Player->seekTo(2.7f);
    const auto& seeks = m_Player->player()->GetSeekHistory();
    ASSERT_FALSE(seeks.empty());
    // 2.7 is cut to 2, not rounded to 3, and the time scale of 1 shows that no fraction was
    // carried along.
    EXPECT_EQ(seeks.back().time.value, 2);
    EXPECT_EQ(seeks.back().time.timescale, 1);
    ASSERT_TRUE(m_Player->setAudioVolume(0.25f));
    const auto& mix = m_Player->GetPlayerItem()->GetAudioMix();
    // The clip has two audio tracks; checking the second entry shows that the loop did not stop at
    // the first.
    ASSERT_EQ(mix->inputParameters.size(), 2u);
    EXPECT_EQ(mix->inputParameters[1].volume, 0.25f);
}

TEST_F(VideoPlayerTest, ErrorsPrintTheirLineAndTellTheDelegate)
{
    testing::internal::CaptureStdout();
    m_Player->reportError({"It broke.", ""}, "prepareAsset");
    m_Player->reportError({"It broke again.", "The disk is gone."}, "prepareReader");
    m_Player->reportErrorWithString("canAddOutput returned false", "prepareReader");
    // The failure reason gets a line of its own only when there is one, so the first error prints
    // one line and the second two.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[prepareAsset]Error: It broke.\n[prepareReader]Error: It broke again.\nThe disk is gone.\n"
              "[prepareReader]Error: canAddOutput returned false\n");
    EXPECT_EQ(m_Delegate->errors, (std::vector<std::string>{"It broke.", "It broke again.", "(nil)"}));

    // A clip without video cannot play to textures.
    m_Delegate->errors.clear();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadAndWait("audio_only.m4a"));
    // Loading succeeds, as the asset is playable; it is the reader that refuses an output without
    // a video track.
    EXPECT_FALSE(m_Player->playToTexture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[prepareReader]Error: canAddOutput returned false\n");
}

// A clip from the network gets ready and plays in its own player, but never
// into textures: the texture road reads files only. A host that cannot be
// reached fails the load through the delegate.
TEST_F(VideoPlayerTest, ANetworkClipPlaysButNotIntoTextures)
{
    const std::string clip = VideoClipPath("h264_silent.mp4");
    // One URL text is mapped to a local clip. The comparison is exact, so the capitals of the
    // scheme must arrive unchanged.
    avf::SetNetworkForTests([clip](const avf::URL& url) { return url.absoluteString == "HTTPS://clips.example/h264.mp4" ? clip : std::string(); });
    // A failed ASSERT returns from the test at once; the destructor still takes the network
    // function back, so later tests do not see it.
    struct NetworkGuard
    {
        ~NetworkGuard() { avf::SetNetworkForTests(nullptr); }
    } networkGuard;
    ASSERT_TRUE(m_Player->loadVideo(avf::URLWithString("HTTPS://clips.example/h264.mp4")));
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return m_Delegate->ready > 0 || !m_Delegate->errors.empty();
    }));
    ASSERT_TRUE(m_Player->readyToPlay());
    EXPECT_EQ(m_Player->videoSize().width, 160.0);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_Player->playToTexture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[prepareReader]Error: non-file url. no video to texture.\n");
    // This failure goes through reportErrorWithString, which hands the delegate null.
    EXPECT_EQ(m_Delegate->errors, (std::vector<std::string>{"(nil)"}));
    // The refusal came before the rate was set, so nothing plays, and there is no reader to give a
    // texture.
    EXPECT_FALSE(m_Player->isPlaying());
    EXPECT_EQ(m_Player->curFrameTexture(), 0);
    EXPECT_TRUE(m_Player->playVideoPlayer());
    EXPECT_TRUE(m_Player->isPlaying());

    // Unreachable: the asset's key fails.
    auto other = std::make_shared<VideoPlayer>();
    auto otherDelegate = std::make_shared<RecordingVideoDelegate>();
    other->delegate = otherDelegate;
    // Capture starts before the load, because the error line is printed during the drains below.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(other->loadVideo(avf::URLWithString("http://unreachable.example/h264.mp4")));
    ASSERT_TRUE(WaitUntil([&] {
        GetHeadlessMainQueue().Drain();
        return !otherDelegate->errors.empty();
    }));
    const std::string out = testing::internal::GetCapturedStdout();
    // A search limited to position 0 is a test for the prefix; the rest of the message is left
    // open.
    EXPECT_EQ(out.rfind("[prepareAsset]Error: ", 0), 0u) << out;
    EXPECT_FALSE(other->readyToPlay());
    other->unloadPlayer();
}

// The flag set here is never cleared, so whatever runs later in the same process sees the route as
// changed. A test that polls textures while paused would be affected.
TEST_F(VideoPlayerTest, AfterARouteChangeAPausedTexturePlaybackGoesOn)
{
    ASSERT_TRUE(LoadAndWait("h264_silent.mp4"));
    ASSERT_TRUE(m_Player->playToTexture());
    m_Player->pause();
    EXPECT_FALSE(m_Player->isPlaying());
    // The player registered for this notice when its asset was prepared, so the post must come
    // after the load.
    GetHeadlessNotificationCenter().Post({"AVAudioSessionRouteChangeNotification", nullptr, {}});
    EXPECT_TRUE(VideoPlayer::RouteChanged());
    // The poll itself restarts playback; the notice only sets the flag.
    m_Player->curFrameTexture();
    EXPECT_TRUE(m_Player->isPlaying());
}
} // namespace
