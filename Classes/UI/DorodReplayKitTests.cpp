// Screen recording: starts and stops answered at once and settled by the
// platform's handlers a pass later (the overlay window with them, failures in
// lastError), the camera switch by system, the preview shown once, discard,
// a recording stopped by the system, no recorder at all, and the overlay's
// orientations.
#include "Classes/UI/DorodReplayKit.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <gtest/gtest.h>

namespace
{
class ReplayKitTestController : public DorodAppController
{
public:
    ReplayKitTestController() : DorodAppController(0) {}
};

class DorodReplayKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Was10 = iosVersionAtLeast_10_0;
        iosVersionAtLeast_10_0 = true;
        ResetHeadlessMainRunLoop();
        ResetHeadlessScreenRecorder();
        SetHeadlessReplayKitAvailableForTests(1);
        InstallDorodReplayKit();
        Kit().ResetForTests();
    }
    void TearDown() override
    {
        GetHeadlessMainQueue().Drain();
        Kit().ResetForTests();
        UninstallDorodReplayKit();
        SetHeadlessReplayKitAvailableForTests(-1);
        ResetHeadlessScreenRecorder();
        ResetHeadlessMainRunLoop();
        iosVersionAtLeast_10_0 = m_Was10;
    }
    static DorodReplayKit& Kit() { return *DorodReplayKit::sharedInstance(); }
    static RPScreenRecorder& Recorder() { return *RPScreenRecorder::sharedRecorder(); }
    static void Pass() { GetHeadlessMainQueue().Drain(); }

    bool m_Was10 = true;
};

TEST_F(DorodReplayKitTest, RecordStopPreviewOnce)
{
    DorodShellServices& services = GetDorodShellServices();
    EXPECT_TRUE(services.ReplayKitAPIAvailable());
    EXPECT_TRUE(services.ReplayKitStartRecording(true, true));
    EXPECT_TRUE(Recorder().microphoneEnabled());
    EXPECT_TRUE(Recorder().cameraEnabled());
    EXPECT_EQ(Kit().overlayWindow(), nullptr);  // the handler has not run yet
    Pass();
    ASSERT_NE(Kit().overlayWindow(), nullptr);
    EXPECT_FALSE(Kit().overlayWindow()->hidden);
    EXPECT_TRUE(services.ReplayKitIsRecording());
    EXPECT_TRUE(Kit().showCameraPreviewAt(DorodPoint{10.0, 20.0}));
    ASSERT_NE(Kit().currentCameraPreviewView(), nullptr);
    EXPECT_DOUBLE_EQ(Kit().currentCameraPreviewView()->frame().width, 80.0);  // whole points
    EXPECT_DOUBLE_EQ(Kit().currentCameraPreviewView()->frame().x, 10.0);

    // Stopping hides the camera's preview and switches the camera off first.
    EXPECT_TRUE(services.ReplayKitStopRecording());
    EXPECT_EQ(Kit().currentCameraPreviewView(), nullptr);
    EXPECT_FALSE(Recorder().cameraEnabled());
    EXPECT_FALSE(services.ReplayKitPreviewAvailable());
    Pass();
    EXPECT_EQ(Kit().overlayWindow(), nullptr);
    EXPECT_TRUE(services.ReplayKitPreviewAvailable());
    ASSERT_NE(Kit().previewController(), nullptr);
    EXPECT_EQ(Kit().previewController()->previewControllerDelegate, &Kit());

    // Presented from the root controller and kept on screen once the
    // recording's preview is no longer available; the player leaving the
    // sheet dismisses it.
    ReplayKitTestController app;
    DorodRequestScreenOrientation(1);
    app.createUI();
    RPPreviewViewController* preview = Kit().previewController();
    EXPECT_TRUE(services.ReplayKitShowPreview());
    EXPECT_EQ(preview->modalPresentationStyle, 0);
    EXPECT_EQ(preview->presentingViewController(), app.rootViewController());
    Pass();
    EXPECT_FALSE(services.ReplayKitPreviewAvailable());
    EXPECT_FALSE(services.ReplayKitShowPreview());
    EXPECT_EQ(Kit().lastError(), "No recording available");
    ASSERT_EQ(app.rootViewController()->presentedViewController(), preview);
    Kit().previewControllerDidFinish(preview);
    EXPECT_EQ(app.rootViewController()->presentedViewController(), nullptr);
    DorodOrientationRequestWasCommitted();
}

TEST_F(DorodReplayKitTest, FailuresArriveWithTheHandlers)
{
    // The platform's failure comes after the call answered.
    Recorder().failNextStart("The user declined application recording");
    EXPECT_TRUE(DorodReplayKitBeginRecording(false));
    Pass();
    EXPECT_EQ(Kit().lastError(), "The user declined application recording");
    EXPECT_EQ(Kit().overlayWindow(), nullptr);
    EXPECT_FALSE(Kit().isRecording());

    // Discard with nothing to discard: true, nothing changes.
    EXPECT_TRUE(DorodReplayKitDiscard());

    // Stopped by the system with an error: the preview it gave is kept and
    // can be shown.
    EXPECT_TRUE(DorodReplayKitBeginRecording(false));
    Pass();
    ASSERT_NE(Kit().overlayWindow(), nullptr);
    Recorder().systemStopRecording("Recording interrupted by multitasking and content resizing");
    EXPECT_EQ(Kit().overlayWindow(), nullptr);
    EXPECT_EQ(Kit().lastError(), "Recording interrupted by multitasking and content resizing");
    EXPECT_TRUE(DorodReplayKitRecordingAvailable());
    EXPECT_TRUE(DorodReplayKitPreview());
    Kit().previewControllerDidFinish(Kit().previewController());
    EXPECT_TRUE(DorodReplayKitDiscard());
    EXPECT_FALSE(DorodReplayKitRecordingAvailable());

    // Before 10.0 the recorder has no camera switch: that call fails, the
    // recording still starts.
    iosVersionAtLeast_10_0 = false;
    EXPECT_FALSE(DorodReplayKitSetCameraEnabled(true));
    EXPECT_TRUE(GetDorodShellServices().ReplayKitStartRecording(false, true));
    EXPECT_TRUE(Kit().isRecording());
}

TEST_F(DorodReplayKitTest, WithoutARecorder)
{
    SetHeadlessReplayKitAvailableForTests(0);
    EXPECT_FALSE(DorodReplayKit::sharedInstance()->apiAvailable());
    const struct
    {
        bool (*call)();
    } calls[] = {
        {[] { return DorodReplayKitBeginRecording(true); }},
        {[] { return GetDorodShellServices().ReplayKitStopRecording(); }},
        {[] { return GetDorodShellServices().ReplayKitIsRecording(); }},
    };
    for (const auto& c : calls)
    {
        Kit().ResetForTests();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(Kit().lastError(), "Failed to get Screen Recorder");
    }
    EXPECT_FALSE(Kit().isCameraEnabled());
    EXPECT_FALSE(Kit().showCameraPreviewAt(DorodPoint{}));
    EXPECT_FALSE(Kit().broadcastingApiAvailable());
    Kit().startBroadcastingWithCallback(nullptr);
}

TEST_F(DorodReplayKitTest, OverlayOrientations)
{
    ScreenManagerIPhone screen(640, 960);
    SetScreenManager(&screen);
    DorodReplayKitViewController overlay;
    // Auto-rotation with only the engine's orientations 3 and 4 enabled.
    screen.InitEnabledOrientations(false, false, true, true);
    DorodRequestScreenOrientation(5);
    EXPECT_EQ(overlay.supportedInterfaceOrientations(), 24u);
    DorodRequestScreenOrientation(2);
    EXPECT_EQ(overlay.supportedInterfaceOrientations(), 4u);
    DorodRequestScreenOrientation(1);
    DorodOrientationRequestWasCommitted();
    SetScreenManager(nullptr);
}
} // namespace
