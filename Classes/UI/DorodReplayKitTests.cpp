// Screen recording: starts and stops answered at once and settled by the
// platform's handlers a pass later (the overlay window with them, failures in
// lastError), the camera switch by system, the preview shown once, discard,
// a recording stopped by the system, no recorder at all, and the overlay's
// orientations; broadcasts started from the service sheet with each status
// callback answered once.
#include "Classes/UI/DorodReplayKit.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Gives the tests a root view controller to present sheets from, which exists once createUI has
// run.
class ReplayKitTestController : public DorodAppController
{
public:
    ReplayKitTestController() : DorodAppController(0) {}
};

// DorodReplayKit and the platform's recorder are shared by the whole process, so this fixture
// resets both before and after each test. Nothing a test leaves behind, such as a kept preview or
// an error text, can then decide the next one.
class DorodReplayKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is a global, and a test may turn it off to reach the branch for older systems.
        // The saved value is put back in TearDown, even after a failed assertion.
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
        // Draining comes before the reset because a test may end with a handler still queued, as
        // FailuresArriveWithTheHandlers does with its last start. The handler runs first, then
        // ResetForTests clears what it set. In the other order it could put state back into an
        // instance already reset.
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
    // Runs the queued platform handlers on the calling thread. Checks made before a Pass see only
    // what the call itself did, and checks after it see what the handlers did.
    static void Pass() { GetHeadlessMainQueue().Drain(); }

    bool m_Was10 = true;
};

TEST_F(DorodReplayKitTest, RecordStopPreviewOnce)
{
    DorodShellServices& services = GetDorodShellServices();
    EXPECT_TRUE(services.ReplayKitAPIAvailable());
    // Both switches are asked for, and the recorder must report them on before any pass: they are
    // set by the call, not by the start's handler.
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
    // The preview comes with the stop's handler, so a stop that answered true doesn't yet mean
    // there is something to show.
    EXPECT_FALSE(services.ReplayKitPreviewAvailable());
    Pass();
    EXPECT_EQ(Kit().overlayWindow(), nullptr);
    EXPECT_TRUE(services.ReplayKitPreviewAvailable());
    ASSERT_NE(Kit().previewController(), nullptr);
    // The kit must be the sheet's delegate, otherwise previewControllerDidFinish wouldn't reach it
    // and the sheet would stay up.
    EXPECT_EQ(Kit().previewController()->previewControllerDelegate, &Kit());

    // Presented from the root controller and kept on screen once the
    // recording's preview is no longer available; the player leaving the
    // sheet dismisses it.
    ReplayKitTestController app;
    // The fixture doesn't undo an orientation request, so a test that makes one also calls
    // DorodOrientationRequestWasCommitted at its end.
    DorodRequestScreenOrientation(1);
    app.createUI();
    // The pointer is taken before showing because the kit's previewController() is null once the
    // presentation has completed. The object stays alive after that through _shownPreview.
    RPPreviewViewController* preview = Kit().previewController();
    EXPECT_TRUE(services.ReplayKitShowPreview());
    EXPECT_EQ(preview->modalPresentationStyle, 0);
    EXPECT_EQ(preview->presentingViewController(), app.rootViewController());
    Pass();
    // The preview can be shown once: completing the presentation takes it from the kit, so the
    // second show is refused with the kit's own text, not a platform error.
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
    // No Pass follows: the recorder tells its delegate within this call, so the window, the error
    // and the preview are settled when it returns.
    Recorder().systemStopRecording("Recording interrupted by multitasking and content resizing");
    EXPECT_EQ(Kit().overlayWindow(), nullptr);
    EXPECT_EQ(Kit().lastError(), "Recording interrupted by multitasking and content resizing");
    EXPECT_TRUE(DorodReplayKitRecordingAvailable());
    EXPECT_TRUE(DorodReplayKitPreview());
    // previewController() still answers the sheet here because no pass has run since it was shown.
    // After a Pass it would be null, as in RecordStopPreviewOnce.
    Kit().previewControllerDidFinish(Kit().previewController());
    EXPECT_TRUE(DorodReplayKitDiscard());
    EXPECT_FALSE(DorodReplayKitRecordingAvailable());

    // Before 10.0 the recorder has no camera switch: that call fails, the
    // recording still starts.
    iosVersionAtLeast_10_0 = false;
    EXPECT_FALSE(DorodReplayKitSetCameraEnabled(true));
    EXPECT_TRUE(GetDorodShellServices().ReplayKitStartRecording(false, true));
    // The recorder counts as recording as soon as the start is accepted, without a pass. Only the
    // overlay window waits for the handler.
    EXPECT_TRUE(Kit().isRecording());
}

TEST_F(DorodReplayKitTest, WithoutARecorder)
{
    SetHeadlessReplayKitAvailableForTests(0);
    EXPECT_FALSE(DorodReplayKit::sharedInstance()->apiAvailable());
    // Each row is a call that needs the recorder and must fail with the same text. The lambdas
    // capture nothing, so they convert to plain function pointers.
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
        // Clears lastError before each row. Without this the second and third rows would pass on
        // the text left by the first.
        Kit().ResetForTests();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(Kit().lastError(), "Failed to get Screen Recorder");
    }
    EXPECT_FALSE(Kit().isCameraEnabled());
    EXPECT_FALSE(Kit().showCameraPreviewAt(DorodPoint{}));
    EXPECT_FALSE(Kit().broadcastingApiAvailable());
    // Broadcasting was just found unavailable, so this start returns without using the null
    // callback.
    Kit().startBroadcastingWithCallback(nullptr);
}

TEST_F(DorodReplayKitTest, OverlayOrientations)
{
    // The screen lives on the stack while the global manager points at it, so the pointer is set
    // back to null before the test returns.
    ScreenManagerIPhone screen(640, 960);
    SetScreenManager(&screen);
    DorodReplayKitViewController overlay;
    // Auto-rotation with only the engine's orientations 3 and 4 enabled.
    screen.InitEnabledOrientations(false, false, true, true);
    DorodRequestScreenOrientation(5);
    // The mask has one bit for each orientation: 3 and 4 give 8 + 16 = 24.
    EXPECT_EQ(overlay.supportedInterfaceOrientations(), 24u);
    DorodRequestScreenOrientation(2);
    // A fixed orientation doesn't depend on the set enabled for auto-rotation: 2 isn't enabled
    // above, yet it gives 1 << 2 = 4.
    EXPECT_EQ(overlay.supportedInterfaceOrientations(), 4u);
    DorodRequestScreenOrientation(1);
    DorodOrientationRequestWasCommitted();
    SetScreenManager(nullptr);
}

// The status callbacks answered, in order: which, its outcome and text.
struct BroadcastAnswer
{
    // The number the callback points to, not its index: &g_BroadcastCallbacks[0] is recorded as 1.
    int callback;
    bool success;
    std::string text;
    bool operator==(const BroadcastAnswer& o) const
    {
        return callback == o.callback && success == o.success && text == o.text;
    }
};
// A global because the invoker is a plain function pointer and can't carry a fixture with it.
std::vector<BroadcastAnswer> g_BroadcastAnswers;
int g_BroadcastCallbacks[4] = {1, 2, 3, 4};
// Stands in for the engine's invoker, which also frees the callback. These are static ints, so
// they are only read. The text is copied into the answer and must not be null.
void RecordBroadcastAnswer(void* callback, bool success, const char* text)
{
    g_BroadcastAnswers.push_back({*static_cast<int*>(callback), success, text});
}

class DorodBroadcastTest : public DorodReplayKitTest
{
protected:
    // Runs before the first fixture object is made, so the engine's classes are ready when SetUp
    // produces a BuildSettings.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        DorodReplayKitTest::SetUp();
        g_BroadcastAnswers.clear();
        // Set before any start, so the addresses of test ints never go to the engine's real
        // invoker during a test.
        SetDorodBroadcastCallbackInvoker(&RecordBroadcastAnswer);
        SetHeadlessBroadcastClassesForTests(true);
        // The engine pauses only with its settings loaded.
        m_Settings = static_cast<BuildSettings*>(Object::Produce(TypeOf<BuildSettings>(), TypeOf<BuildSettings>(),
                                                                 kInstanceIDNone, kMemBaseObject,
                                                                 kCreateObjectDefault));
        ASSERT_NE(m_Settings, nullptr);
        ASSERT_TRUE(SetGameManager(kBuildSettingsManager, m_Settings));
        DorodRequestScreenOrientation(1);
        m_App.createUI();
    }
    void TearDown() override
    {
        DorodOrientationRequestWasCommitted();
        // A test that stops early may leave the engine paused under a sheet. It is resumed while
        // the settings are still registered, and they are unregistered before they are destroyed
        // so that the manager slot never points at a freed object.
        SetPlayerPause(kPlayerRunning, false);
        SetGameManager(kBuildSettingsManager, nullptr);
        DestroySingleObject(m_Settings);
        SetHeadlessBroadcastClassesForTests(false);
        SetHeadlessDeviceIdiom(0);
        SetDorodBroadcastCallbackInvoker(nullptr);
        DorodReplayKitTest::TearDown();
    }
    // Null when nothing is presented or when the presented controller is of another kind. The
    // pointer doesn't own the sheet.
    RPBroadcastActivityViewController* Sheet()
    {
        return dynamic_cast<RPBroadcastActivityViewController*>(m_App.rootViewController()->presentedViewController());
    }
    ReplayKitTestController m_App;
    BuildSettings* m_Settings = nullptr;
};

TEST_F(DorodBroadcastTest, ABroadcastStartsFromTheSheetAndEachCallbackIsAnsweredOnce)
{
    const char* const pending = "The last attempt to start a broadcast didn't finish yet.";
    SetHeadlessDeviceIdiom(1);
    EXPECT_TRUE(Kit().broadcastingApiAvailable());
    Kit().startBroadcastingWithCallback(&g_BroadcastCallbacks[0]);
    // A second start before the first sheet came, and one while it shows.
    Kit().startBroadcastingWithCallback(&g_BroadcastCallbacks[1]);
    // The second start isn't refused yet. Its answer comes with the pass below, ahead of the third
    // start's, as the order at the end of the test shows.
    EXPECT_TRUE(g_BroadcastAnswers.empty());
    Pass();
    RPBroadcastActivityViewController* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->delegate, &Kit());
    // 7 is the platform's popover style, which needs the source view and rectangle checked next.
    EXPECT_EQ(sheet->modalPresentationStyle, 7);
    // A pad's popover hangs from the middle of the root view's top edge.
    HeadlessView* rootView = m_App.rootViewController()->view;
    ASSERT_NE(rootView, nullptr);
    EXPECT_EQ(sheet->sourceView, rootView);
    EXPECT_DOUBLE_EQ(sheet->sourceRect.x, rootView->frame().width / 2.0);
    EXPECT_DOUBLE_EQ(sheet->sourceRect.y, 0.0);
    EXPECT_TRUE(DorodIsPaused());
    EXPECT_NE(Kit().overlayWindow(), nullptr);
    // The first start keeps its place: neither the refused second one nor the third below replaces
    // the callback waiting for the sheet.
    EXPECT_EQ(Kit().broadcastStartStatusCallback(), &g_BroadcastCallbacks[0]);
    Kit().startBroadcastingWithCallback(&g_BroadcastCallbacks[2]);

    // Picking a service finishes the sheet within this call, so the engine runs again and the
    // sheet is gone before any pass. The broadcast itself begins in the next one.
    sheet->pickService("rtmp://live.example/stream");
    EXPECT_FALSE(DorodIsPaused());
    EXPECT_EQ(m_App.rootViewController()->presentedViewController(), nullptr);
    Pass();
    EXPECT_TRUE(Kit().isBroadcasting());
    EXPECT_EQ(Kit().broadcastURL(), "rtmp://live.example/stream");
    EXPECT_EQ(Kit().lastError(), "");
    // Forgotten once answered, so a later event can't answer it again.
    EXPECT_EQ(Kit().broadcastStartStatusCallback(), nullptr);
    Kit().startBroadcastingWithCallback(&g_BroadcastCallbacks[3]);
    EXPECT_EQ(Kit().lastError(), "Broadcast already in progress");

    Kit().stopBroadcasting();
    // The overlay goes with the call, while the controller is kept until the stop's handler runs
    // in the next pass.
    EXPECT_EQ(Kit().overlayWindow(), nullptr);
    Pass();
    EXPECT_FALSE(Kit().isBroadcasting());
    EXPECT_EQ(Kit().broadcastController(), nullptr);
    EXPECT_EQ(Kit().broadcastURL(), "");
    // Comparing the whole list checks order and count together. Callback 1 started first but comes
    // third, because it waited for the sheet while 2 and 3 were refused.
    EXPECT_EQ(g_BroadcastAnswers, (std::vector<BroadcastAnswer>{{2, false, pending},
                                                                 {3, false, pending},
                                                                 {1, true, ""},
                                                                 {4, false, "Broadcast already in progress"}}));
}

// Each way a start can fail answers its callback once with the platform's
// text, leaves the engine running and no broadcast; the sheet may finish on
// another thread, the main thread handling it.
TEST_F(DorodBroadcastTest, AFailedStartAnswersOnceAndLeavesTheEngineRunning)
{
    enum How
    {
        kLoadFails,
        kCancelled,
        kCancelledOffTheMainThread,
        kServiceFails
    };
    const struct
    {
        How how;
        const char* text;
    } cases[] = {
        {kLoadFails, "The user declined broadcasting"},
        {kCancelled, "The user cancelled the broadcast"},
        {kCancelledOffTheMainThread, "The broadcast extension stopped"},
        {kServiceFails, "The broadcast service is unavailable"},
    };
    // The rows share one instance without a reset between them, so a callback or controller left
    // by one failure would also spoil the next row's start.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        g_BroadcastAnswers.clear();
        if (c.how == kLoadFails)
            RPBroadcastActivityViewController::failNextLoad(c.text);
        Kit().startBroadcastingWithCallback(&g_BroadcastCallbacks[0]);
        Pass();
        RPBroadcastActivityViewController* sheet = Sheet();
        if (c.how == kLoadFails)
        {
            EXPECT_EQ(sheet, nullptr);
            EXPECT_EQ(Kit().overlayWindow(), nullptr);
        }
        else
        {
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(DorodIsPaused());
        }
        if (c.how == kCancelled)
            sheet->cancel(c.text);
        if (c.how == kCancelledOffTheMainThread)
        {
            // The flag is written on the extension's thread and read on this one, so it is atomic.
            std::atomic<bool> done{false};
            std::thread extension([sheet, &c, &done] {
                sheet->cancel(c.text);
                done = true;
            });
            // cancel waits until the main thread has handled the finish, so this thread must keep
            // draining its queue. Joining straight away would leave both threads waiting for each
            // other. The join after the loop also keeps c and done, captured by reference, alive
            // for the thread.
            while (!done)
                Pass();
            extension.join();
        }
        if (c.how == kServiceFails)
        {
            // The service's start fails a pass after the sheet finished.
            sheet->pickService("rtmp://live.example/stream", c.text);
            // Between the sheet's finish and the service's result the controller is already held
            // but the callback is still unanswered. The pass below brings the failure, which drops
            // the controller and answers.
            EXPECT_NE(Kit().broadcastController(), nullptr);
            EXPECT_TRUE(g_BroadcastAnswers.empty());
        }
        Pass();
        EXPECT_FALSE(DorodIsPaused());
        EXPECT_EQ(m_App.rootViewController()->presentedViewController(), nullptr);
        EXPECT_FALSE(Kit().isBroadcasting());
        EXPECT_EQ(Kit().broadcastController(), nullptr);
        EXPECT_EQ(Kit().broadcastStartStatusCallback(), nullptr);
        EXPECT_EQ(Kit().lastError(), c.text);
        EXPECT_EQ(g_BroadcastAnswers, (std::vector<BroadcastAnswer>{{1, false, c.text}}));
        // Called with no controller held, as checked above, so a stop after a failed start must be
        // accepted too.
        Kit().stopBroadcasting();
    }
}
} // namespace
