// The application controller's life in-process: a recording controller over
// recording engine stages, with game objects that record the pause and focus
// messages they get, run by the stand-in application and its run loop.
#include "Classes/DorodAppController.h"
#include "Platform/EAGL/GLESShellHooks.h"

#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/UI/DorodView.h"
#include "Platform/Metal/Metal.h"
#include "Platform/HeadlessApplication/HeadlessClock.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The log shared by the engine stages, the controller's overrides and the message receivers, in
// the order things happened; comparing it as a whole checks order across all three. SetUp clears
// it, and a test that runs the application again clears it by hand when it compares or counts the
// second run alone.
std::vector<std::string> g_Events;
// Frames run by the player loop stage.
int g_Frames = 0;
// Whether each engine frame's present was held back.
std::vector<bool> g_FramesHeld;
// The test's script: what the application does before the coming frame.
std::function<void(uint64_t frame)> g_Script;

// Takes no lock, so events may be noted by one thread at a time only.
void Note(const std::string& event)
{
    g_Events.push_back(event);
}

// Derives from an engine class so that messages reach it through that class's type: the suite
// registers its callbacks for ParticleAnimator, and this object answers under the same type. The
// empty awake keeps the base's own from running on an object built by hand.
struct ControllerMessageReceiver : public ParticleAnimator
{
    ControllerMessageReceiver(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    void AwakeAfterLoad(int) override {}
};

// Reads a bool because the callback is registered with the bool type; both must change together.
// The frame named is the player loop stage's count, so a notice delivered inside the sixth frame
// reads "in frame 6", and one delivered between frames names the last frame that ran.
void ReceivePause(Object*, int, MessageData* data)
{
    Note(std::string("pause ") + (data->GetData<bool>() ? "true" : "false") + " in frame " +
         std::to_string(g_Frames));
}

// Carries no frame number: the tests check only where a focus message stands among the other
// events.
void ReceiveFocus(Object*, int, MessageData* data)
{
    Note(std::string("focus ") + (data->GetData<bool>() ? "true" : "false"));
}

// What the background behaviour stage answers. It is read at each call, so a test can change it
// between runs without installing new stages. The cases below expect a pause on resign for 0 and
// 1, and none for 2 and -1.
int32_t g_Behaviour = 0;

// Builds a table of stages that mostly just note their call. The lambdas capture nothing and reach
// the test only through the globals above, so the returned table depends on no object of the test.
DorodEngineStages RecordingStages()
{
    DorodEngineStages stages;
    stages.bundlePath = "/bundle";
    stages.initEngineNoGraphics = [](const char* path) { Note(std::string("engine without graphics ") + path); };
    stages.initEngineGraphics = []() { Note("engine graphics"); };
    stages.updateDisplayList = []() { Note("display list"); };
    stages.loadFirstScene = []() { Note("first scene"); };
    stages.cleanupEngine = []() { Note("cleanup"); };
    stages.stopMotionSensors = []() { Note("sensors stopped"); };
    stages.syncUserDefaults = []() { Note("defaults synced"); };
    // The player loop's platform-events slot, then the frame's count.
    stages.playerLoop = []() {
        // Counted before the delivery below, so that a message names the frame that carries it and
        // the first frame is 1.
        ++g_Frames;
        // Sampled inside the frame, because the hold changes between frames: the start's first
        // frame sees true and its repaint false.
        g_FramesHeld.push_back(DorodArePresentsHeld());
        // Queued pause notices go out here. Without this call the resign test would see no pause
        // message, as nothing else in these stages delivers them.
        DorodDeliverPlatformEvents();
    };
    stages.appBackgroundBehavior = []() { return g_Behaviour; };
    // More than one processor, which the run loop pump needs; the frame interval test puts its own
    // count in place of this one.
    stages.processorCount = []() { return 4; };
    return stages;
}

// Notes the controller's overridable steps in the same log as the stages, so that a test can tell
// what ran inside an activation and what ran after it.
class RecordingAppController : public DorodAppController
{
public:
    RecordingAppController() = default;
    // Passes on the mask of deprecated overrides, which the base constructor reports through the
    // assertion handler.
    explicit RecordingAppController(uint32_t deprecated) : DorodAppController(deprecated) {}
    // Brackets the base's activation with two events. Whatever the base does synchronously lands
    // between them, and work it only schedules lands after the second.
    void DidBecomeActive() override
    {
        Note("activation begins");
        DorodAppController::DidBecomeActive();
        Note("activation ends");
    }

protected:
    void preStartDorod() override { Note("preStartDorod"); }
    // Gives the caller an empty view to own, so no rendered picture is needed when the application
    // resigns.
    std::unique_ptr<HeadlessView> createSnapshotView() override
    {
        Note("snapshot");
        return std::make_unique<HeadlessView>();
    }
};

// Descriptions of the assertions raised since the last clear. SetUp installs the handler below, so
// a test can expect an exact list of reports, or none.
std::vector<std::string> g_Failures;
// Keeps only the description; the other arguments are dropped so that expectations do not depend
// on where the assertion stands in the source.
void RecordFailure(const char*, const char*, int, const char* description)
{
    g_Failures.push_back(description);
}

// Sets up the process-wide state that the controller works on (stages, hooks, managers, run loop,
// shell state) for each test and takes it down again. Because that state is global, a test that
// runs several cases must reset the parts it uses between them, as SetUp runs once per test and
// not per case.
class AppControllerTest : public ::testing::Test
{
protected:
    // Done once per suite, since the callback table and the delegate classes belong to the process
    // and not to a test.
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationPause, &ReceivePause,
                                               &NonObjectTypes::s_Bool);
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationFocus, &ReceiveFocus,
                                               &NonObjectTypes::s_Bool);
        // Follows the changes to the callback table, here and again when the suite ends.
        GetMessageHandler().ResolveCallbacks();
        // Run passes this same name to the application's main function, which finds the factory by
        // it. Each run gets a controller of its own.
        RegisterHeadlessDelegateClass("RecordingAppController",
                                      []() -> std::unique_ptr<HeadlessApplicationDelegate> {
                                          return std::make_unique<RecordingAppController>();
                                      });
    }
    // Takes the test's functions out of the engine class's callbacks, so that ParticleAnimator
    // objects of later suites in the same process do not call them.
    static void TearDownTestSuite()
    {
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationPause, nullptr,
                                               &NonObjectTypes::s_Bool);
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationFocus, nullptr,
                                               &NonObjectTypes::s_Bool);
        GetMessageHandler().ResolveCallbacks();
    }

    void SetUp() override
    {
        g_Events.clear();
        g_Failures.clear();
        g_Frames = 0;
        g_FramesHeld.clear();
        g_Behaviour = 0;
        g_Script = nullptr;
        // Shell state and run loop outlive a test, so both are put back before the stages and
        // hooks are installed; a start still scheduled by an earlier test would otherwise run in
        // this one.
        ResetDorodShellState();
        ResetHeadlessMainRunLoop();
        const DorodEngineStages stages = RecordingStages();
        SetDorodEngineStages(&stages);
        InstallDorodAppControllerHooks();
        // A portrait start, as the default-orientation setting asks at launch:
        // the window's root controller is made for it.
        DorodRequestScreenOrientation(1);
        // The handler in place before is kept, so that TearDown can give it back.
        m_Previous = SetHeadlessAssertionHandler(&RecordFailure);
        // The manager is made by hand and put in its slot. Tracking it leaves its destruction to
        // TearDown, after the slots are cleared.
        SetGameManager(kBuildSettingsManager,
                       static_cast<BuildSettings*>(Track(Object::Produce(TypeOf<BuildSettings>(), TypeOf<BuildSettings>(),
                                                                         kInstanceIDNone, kMemBaseObject,
                                                                         kCreateObjectDefault))));
        m_Input = static_cast<InputManager*>(Track(Object::Produce(
            TypeOf<InputManager>(), TypeOf<InputManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        // The same object is kept in m_Input, through which the tests request a quit.
        SetGameManager(kInputManager, m_Input);
        NewReceiver();
        // Goes through g_Script rather than holding a script itself, so that Run can set the
        // script later and an empty one does nothing. Tests that reset the run loop before a
        // second run install this source again.
        GetHeadlessMainRunLoop().SetPendingInputSource([](uint64_t frame) {
            if (g_Script)
                g_Script(frame);
        });
    }

    void TearDown() override
    {
        // The application goes first, while the hooks and stages that its controller may still use
        // are in place.
        ReleaseHeadlessUIApplication();
        // The pause state is global too; a test that ended paused would otherwise leave the next
        // one paused.
        SetPlayerPause(kPlayerRunning, false);
        SetHeadlessAssertionHandler(m_Previous);
        UninstallDorodAppControllerHooks();
        SetDorodEngineStages(nullptr);
        // The slots are emptied before the objects are destroyed, so that no slot points at a
        // destroyed manager in between.
        for (int index = 0; index < kManagerCount; ++index)
            GetGameManagerTable().m_Managers[index] = nullptr;
        // Newest first: a receiver goes before its Transform, and both before the GameObject that
        // holds them.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            // Looked up by ID because destroying one object may already have taken another with
            // it; an ID no longer in the registry is skipped instead of being destroyed twice.
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        }
        m_Created.clear();
        ResetHeadlessMainRunLoop();
        ResetDorodShellState();
        // SetUp made an orientation request; marking it as committed keeps it from standing open
        // for the next test.
        DorodOrientationRequestWasCommitted();
    }

    // Remembers an object for TearDown by its instance ID, not its pointer, so one that disappears
    // earlier does no harm. The object must not be null and must already have its ID. It is
    // returned unchanged, so the call can wrap the expression that makes it.
    Object* Track(Object* object)
    {
        m_Created.push_back(object->GetInstanceID());
        return object;
    }

    // Builds an active GameObject with a Transform and the recording component, which is what the
    // pause and focus messages are delivered to. The message tests rely on exactly one receiver: a
    // second would note each message again.
    void NewReceiver()
    {
        GameObject* go = static_cast<GameObject*>(Track(Object::Produce(
            TypeOf<GameObject>(), TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        go->SetName("receiver");
        go->AddComponentInternal(static_cast<Transform*>(Track(Object::Produce(
            TypeOf<Transform>(), TypeOf<Transform>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault))));
        // The class is the test's own, so it is constructed in place in engine memory instead of
        // being produced by type. The allocation and the constructor name the same memory label,
        // and the two must stay in step, as the engine destroys the object later.
        void* memory = MemoryAllocate(sizeof(ControllerMessageReceiver), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        auto* receiver = new (memory) ControllerMessageReceiver(kMemBaseObject, kCreateObjectDefault);
        // Objects made by Produce are tracked straight away, but this one has no ID until it is
        // registered, so this must come before Track.
        Object::AllocateInstanceIDAndRegister(receiver);
        Track(receiver);
        go->AddComponentInternal(receiver);
        // Comes last, when both components are in place, so the object becomes active complete.
        go->Activate();
    }

    // Runs the application of the recording controller; the script acts
    // before each coming frame and must end the run.
    int Run(std::function<void(uint64_t)> script)
    {
        // The script stays set after the run, until the next run or SetUp replaces it. Anything it
        // captures by reference must live as long as the run loop can call it.
        g_Script = std::move(script);
        // A writable array, because the main function takes arguments as char pointers and a
        // string literal could not be passed; the null after the name ends the list as in a real
        // main.
        char name[] = "player";
        char* argv[] = {name, nullptr};
        return HeadlessUIApplicationMain(1, argv, nullptr, "RecordingAppController");
    }

    // Filters the log by the start of each event, in order. "engine graphics" does not match
    // "engine without graphics /bundle", and an event shorter than the prefix compares unequal and
    // is dropped.
    static std::vector<std::string> Only(const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& event : g_Events)
        {
            if (event.compare(0, prefix.size(), prefix) == 0)
                kept.push_back(event);
        }
        return kept;
    }

    // Not owned here: the object is also in m_Created and is destroyed through it.
    InputManager* m_Input = nullptr;
    HeadlessAssertionHandler m_Previous = nullptr;
    // Instance IDs in creation order, which TearDown walks backwards.
    std::vector<InstanceID> m_Created;
};

TEST_F(AppControllerTest, StartsInTwoStagesAfterTheFirstActivationAndTerminatesThroughCleanup)
{
    // The controller prints its callbacks to standard output. Capturing them keeps the test's
    // output quiet and lets the text be compared below.
    testing::internal::CaptureStdout();
    // The frame number counts display link callbacks already made, so acting at 2 lets two of them
    // run. The start's own two frames are not in this number.
    const int status = Run([](uint64_t frame) {
        if (frame == 2)
            HeadlessUIApplication::Shared()->Terminate();
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // The whole log is compared, so an unexpected snapshot, pause message or defaults sync fails
    // the test as well as a wrong order.
    const std::vector<std::string> expected = {
        "engine without graphics /bundle",
        "preStartDorod",
        "activation begins",
        "activation ends",
        // The start runs on the next pass, not inside the activation.
        "engine graphics",
        "display list",
        "first scene",
        "focus true",
        "cleanup",
        "sensors stopped",
    };
    EXPECT_EQ(g_Events, expected);
    // The start's frame that only fills the surface, held back from the
    // screen, and its repaint, presented; then two callbacks.
    EXPECT_EQ(g_Frames, 4);
    EXPECT_EQ(g_FramesHeld, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(out, "-> applicationDidFinishLaunching()\n"
                   "-> applicationDidBecomeActive()\n"
                   "-> applicationWillTerminate()\n");
    // Termination does not take the ready mark back.
    EXPECT_TRUE(GetDorodShellState().shellReady);
    EXPECT_TRUE(g_Failures.empty());
}

TEST_F(AppControllerTest, ASecondActivationBeforeTheStartSchedulesNothingAndASecondStartIsReported)
{
    testing::internal::CaptureStdout();
    Run([](uint64_t frame) {
        // After the first frame the start has run once.
        if (frame == 1)
            HeadlessUIApplication::Shared()->Terminate();
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Only("engine graphics").size(), 1u);

    // Outside the application: two activations, one start.
    g_Events.clear();
    // The run above left the shell ready. Without this reset the controller below would count as
    // started, and its activation would schedule no start.
    ResetDorodShellState();
    ResetHeadlessMainRunLoop();
    testing::internal::CaptureStdout();
    {
        RecordingAppController controller;
        // Called directly, with no application around it, so the scheduled start waits in the run
        // loop until the test runs a pass.
        controller.DidBecomeActive();
        controller.WillResignActive();
        // Resigning holds the presents even though the engine has not started yet, and the next
        // activation lets them go.
        EXPECT_TRUE(DorodArePresentsHeld());
        controller.DidBecomeActive();
        EXPECT_FALSE(DorodArePresentsHeld());
        EXPECT_TRUE(Only("engine graphics").empty());
        // One pass runs all that both activations scheduled. A second scheduled start would show
        // as two "engine graphics" events.
        GetHeadlessMainRunLoop().RunOnePass();
        EXPECT_EQ(Only("engine graphics").size(), 1u);
        // The report does not stop the start: the stages run again, which is why the count below
        // is 2 and not 1.
        controller.startDorod();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Only("engine graphics").size(), 2u);
    // An assertion, not an expectation, because the next line reads the first element.
    ASSERT_EQ(g_Failures.size(), 1u);
    EXPECT_EQ(g_Failures[0], "[DorodAppController startDorod:] called after Dorod has been initialized");
}

// Resign at frame 3, activate at frame 7; pause and focus messages counted.
struct BackgroundCase
{
    // The value put in g_Behaviour for the run.
    int32_t behaviour;
    bool pausedBefore; // paused by DorodPause(1) before the resign
    // The pause and focus messages that remain once the start's focus message and the direct pause
    // made at frame 1 are left out.
    std::vector<std::string> expected;
};

TEST_F(AppControllerTest, ResignAndActivationDeliverEachPauseNoticeOnceInsideAFrame)
{
    const std::vector<BackgroundCase> cases = {
        // The start runs two frames of its own; resign's forced frame (frame
        // 6) carries pause(true); callbacks 4 to 7 are halted; the first
        // frame after activation (frame 7) carries pause(false).
        {0, false, {"focus false", "pause true in frame 6", "focus true", "pause false in frame 7"}},
        {1, false, {"focus false", "pause true in frame 6", "focus true", "pause false in frame 7"}},
        // No pause: focus still goes, frames still stop.
        {2, false, {"focus false", "focus true"}},
        {-1, false, {"focus false", "focus true"}},
        // Already paused: the resign and the activation leave the pause
        // alone.
        {0, true, {"focus false", "focus true"}},
    };
    for (const BackgroundCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.behaviour) + (c.pausedBefore ? " paused" : ""));
        g_Events.clear();
        g_Frames = 0;
        g_Behaviour = c.behaviour;
        // Each case is a full run of the application, so the state that SetUp gave the first one
        // has to be restored here.
        ResetDorodShellState();
        ResetHeadlessMainRunLoop();
        GetHeadlessMainRunLoop().SetPendingInputSource([](uint64_t frame) {
            if (g_Script)
                g_Script(frame);
        });
        const bool pausedBefore = c.pausedBefore;
        testing::internal::CaptureStdout();
        // The numbers count display link callbacks, not engine frames. The link goes on firing
        // while frames are halted; otherwise frame 7 would not come and the application would not
        // be activated again.
        Run([pausedBefore](uint64_t frame) {
            HeadlessUIApplication& application = *HeadlessUIApplication::Shared();
            if (frame == 1 && pausedBefore)
                DorodPause(1);
            if (frame == 3)
                application.ResignActive();
            if (frame == 7)
                application.Activate();
            if (frame == 9)
                application.Terminate();
        });
        const std::string out = testing::internal::GetCapturedStdout();
        // The two lines must stand next to each other, so nothing else may be printed between the
        // resign and the return.
        EXPECT_NE(out.find("-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"),
                  std::string::npos);
        // The start's focus and the direct pause of the paused case come
        // before what is counted.
        std::vector<std::string> seen;
        bool startFocusSeen = false;
        for (const std::string& event : g_Events)
        {
            // Only the first "focus true" belongs to the start; the later one, from the
            // activation, is counted. The direct pause is made after callback 1, when the start's
            // two frames and that callback make three, hence "in frame 3".
            if (event == "focus true" && !startFocusSeen)
                startFocusSeen = true;
            else if (event == "pause true in frame 3" && pausedBefore)
                continue;
            else if (event.rfind("pause", 0) == 0 || event.rfind("focus", 0) == 0)
                seen.push_back(event);
        }
        EXPECT_EQ(seen, c.expected);
        if (c.behaviour == 0 && !pausedBefore)
        {
            // The start's two, callbacks 1 to 3, then the forced frame; 4 to
            // 7 were halted; 8 and 9 ran after the activation.
            EXPECT_EQ(g_Frames, 2 + 3 + 1 + 2);
            // Both syncs come from the resign and the return: the first test compares its complete
            // log for a run that only starts and terminates, and finds none.
            EXPECT_EQ(Only("defaults synced").size(), 2u);
        }
        if (pausedBefore)
        {
            // The pause was there before the resign, so the activation must not lift it.
            EXPECT_EQ(DorodIsPaused(), 1);
        }
        // Put back by hand, as a case that ends paused would change what the next one sees.
        SetPlayerPause(kPlayerRunning, false);
    }
}

TEST_F(AppControllerTest, TheCursorMayBeLockedOnlyWhileThePlayerRunsWithFocus)
{
    // Lives on the stack, so it is taken out of the global slot at the end of the test, before it
    // goes out of scope.
    ScreenManagerIPhone screen(640, 1136);
    SetScreenManager(&screen);
    // The steps build on each other and must stay in this order. Focus and pause are remembered
    // separately: after "focus lost while paused", resuming alone is not enough, and only the
    // focus that follows allows the lock again.
    const struct
    {
        const char* step;
        void (*run)();
        bool allowed;
    } steps[] = {
        {"focus lost", []() { DorodSetPlayerFocus(0); }, false},
        {"focus back", []() { DorodSetPlayerFocus(1); }, true},
        {"paused", []() { DorodPause(1); }, false},
        {"focus back while paused", []() { DorodSetPlayerFocus(1); }, false},
        {"focus lost while paused", []() { DorodSetPlayerFocus(0); }, false},
        {"resumed without focus", []() { DorodPause(0); }, false},
        {"focus back while running", []() { DorodSetPlayerFocus(1); }, true},
    };
    for (const auto& s : steps)
    {
        s.run();
        EXPECT_EQ(screen.IsCursorLockAllowed(), s.allowed) << s.step;
    }
    SetPlayerPause(kPlayerRunning, false);
    SetScreenManager(nullptr);
}

TEST_F(AppControllerTest, QuitWithExitRunsTheQuitHandlerAndAPlainQuitEndsTheFrames)
{
    // Quit and exit: clean-up, then the handler instead of exit(0).
    testing::internal::CaptureStdout();
    // A local copy, so that the scripts capture the pointer and not the whole fixture.
    InputManager* input = m_Input;
    int handled = 0;
    Run([input, &handled](uint64_t frame) {
        // Set at frame 0, when the application has made its controller and before any quit is
        // requested. The handler stops the run loop itself, since it stands in for the end of the
        // process.
        if (frame == 0)
            SharedAppController->SetQuitHandler([&handled]() {
                ++handled;
                GetHeadlessMainRunLoop().Stop();
            });
        if (frame == 2)
        {
            // Requested after callback 2, so the third callback's frame is the one that ends the
            // run: two frames of the start and three callbacks give the 5 expected below.
            input->SetQuitRequested(true);
            input->SetExitRequested(true);
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(g_Frames, 5);
    EXPECT_EQ(Only("cleanup").size(), 1u);
    EXPECT_TRUE(GetDorodShellState().framesHalted);
    // Halted frames present nothing, even one the engine renders.
    EXPECT_TRUE(DorodArePresentsHeld());

    // A plain quit: clean-up, the display link goes, and the run loop, with
    // nothing left to do, ends.
    g_Events.clear();
    g_Frames = 0;
    // Both requests outlive the run. With the quit still set, the second run would end in the
    // start's own first frame.
    input->SetExitRequested(false);
    input->SetQuitRequested(false);
    ResetDorodShellState();
    ResetHeadlessMainRunLoop();
    GetHeadlessMainRunLoop().SetPendingInputSource([](uint64_t frame) {
        if (g_Script)
            g_Script(frame);
    });
    testing::internal::CaptureStdout();
    // The request comes after callback 1, so callback 2 is the last: 2 + 2 frames. Nothing here
    // stops the loop or terminates the application, so a return at all shows that the loop ended
    // by itself.
    const int status = Run([input](uint64_t frame) {
        if (frame == 1)
            input->SetQuitRequested(true);
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_Frames, 4);
    EXPECT_EQ(Only("cleanup").size(), 1u);
    input->SetQuitRequested(false);
}

// A quit asked for in the start's own first frame (before the display link
// exists) ends the frames there: no repaint, no link, one clean-up.
TEST_F(AppControllerTest, AQuitInTheStartsFirstFrameEndsTheFramesThere)
{
    InputManager* input = m_Input;
    // Set before the run, so the start's first frame already finds it.
    input->SetQuitRequested(true);
    testing::internal::CaptureStdout();
    // The empty script cannot end the run; only the quit does.
    const int status = Run([](uint64_t) {});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_Frames, 1);
    // The single frame is the held one, so nothing reached the screen.
    EXPECT_EQ(g_FramesHeld, (std::vector<bool>{true}));
    EXPECT_EQ(Only("cleanup").size(), 1u);
    input->SetQuitRequested(false);
}

TEST_F(AppControllerTest, SmallAnswersOfTheController)
{
    testing::internal::CaptureStdout();
    {
        // Each flag in the mask gives a report of its own, which makes the two failures expected
        // below, in this order.
        RecordingAppController controller(DorodAppController::kOverridesCreateDorodViewImpl |
                                          DorodAppController::kOverridesCreateViewHierarchy);
        // Without a root controller every interface orientation.
        EXPECT_EQ(controller.SupportedInterfaceOrientationsForWindow(), 30u);

        std::vector<std::map<std::string, std::string>> posted;
        // The observer refers to locals of this block, so it is removed by its token before they
        // go out of scope.
        const int token = GetHeadlessNotificationCenter().AddObserver(
            "kDorodOnOpenURL", [&posted, &controller](const HeadlessNotification& notification) {
                EXPECT_EQ(notification.object, &controller);
                posted.push_back(notification.userInfo);
            });
        EXPECT_TRUE(controller.OpenURL("dorod://a", nullptr, "note"));
        EXPECT_TRUE(controller.OpenURL("dorod://b", "app", nullptr));
        GetHeadlessNotificationCenter().RemoveObserver(token);
        ASSERT_EQ(posted.size(), 2u);
        // A null argument leaves its key out of the dictionary instead of adding an empty value:
        // the first call has no sourceApplication and the second no annotation.
        EXPECT_EQ(posted[0], (std::map<std::string, std::string>{{"url", "dorod://a"}, {"annotation", "note"}}));
        EXPECT_EQ(posted[1], (std::map<std::string, std::string>{{"url", "dorod://b"}, {"sourceApplication", "app"}}));

        controller.DidReceiveMemoryWarning();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Compared as a whole, so neither constructing the controller nor opening the addresses prints
    // anything.
    EXPECT_EQ(out, "WARNING -> applicationDidReceiveMemoryWarning()\n");
    EXPECT_EQ(g_Failures,
              (std::vector<std::string>{
                  "createDorodViewImpl is deprecated and will not be called. Override createDorodView",
                  "createViewHierarchy is deprecated and will not be implemented. Use createUI"}));

    // Status 0 not determined, 3 authorized, others denied; a type that is
    // neither video nor audio is denied.
    const struct
    {
        // The answers are 0 for not determined, 1 for granted and 2 for denied. The type is
        // decisive: {3, 3, 2} is denied in spite of the authorized status, and {0, 0, 2} although
        // nothing has been determined.
        int status, type, expected;
    } permissions[] = {{0, 1, 0}, {3, 1, 1}, {3, 2, 1}, {2, 2, 2}, {1, 1, 2}, {3, 3, 2}, {0, 0, 2}};
    for (const auto& p : permissions)
    {
        DorodSetAVCaptureAuthorizationStatus(p.status);
        EXPECT_EQ(DorodGetAVCapturePermission(p.type), p.expected) << p.status << " " << p.type;
    }
    // The status is global and goes back to not determined.
    DorodSetAVCaptureAuthorizationStatus(0);
}

// After the engine without graphics: the enabled orientations and the
// default orientation's request, landscape settings swapped (2 asks for 4);
// a setting that is no orientation asks for portrait, with an error.
TEST_F(AppControllerTest, TheLaunchSetsUpTheScreensOrientationsFromThePlayerSettings)
{
    // The fixture installs no player settings, so this test adds them; the slot is cleared with
    // the others in TearDown.
    auto* settings = static_cast<PlayerSettings*>(Track(Object::Produce(
        TypeOf<PlayerSettings>(), TypeOf<PlayerSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    SetGameManager(kPlayerSettingsManager, settings);
    const struct
    {
        // For settings 0 to 4 the request is the setting plus one, with 3 and 4 exchanged: setting
        // 2 would give 3 and asks for 4, and setting 3 would give 4 and asks for 3.
        int32_t setting, requested;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {7, 1}};
    for (const auto& c : cases)
    {
        // A new screen manager for each case, so no orientation state kept in it carries over from
        // the one before.
        ScreenManagerIPhone screen(640, 1136);
        SetScreenManager(&screen);
        settings->defaultScreenOrientation = c.setting;
        // Portrait and landscape right are allowed and the other two are not. The checks below
        // find these as orientations 1 and 4 enabled, 2 and 3 disabled.
        settings->allowedAutorotateToPortrait = true;
        settings->allowedAutorotateToPortraitUpsideDown = false;
        settings->allowedAutorotateToLandscapeRight = true;
        settings->allowedAutorotateToLandscapeLeft = false;
        testing::internal::CaptureStdout();
        {
            LogCapture log;
            RecordingAppController controller;
            // The launch is called directly, with no run loop, as the settings are read in this
            // step already.
            controller.DidFinishLaunching();
            // Only the setting that is no orientation logs, and it logs once.
            EXPECT_EQ(log.Count(), c.setting == 7 ? 1u : 0u) << c.setting;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(DorodHasOrientationRequest()) << c.setting;
        EXPECT_EQ(DorodRequestedScreenOrientation(), c.requested) << c.setting;
        EXPECT_TRUE(DorodIsOrientationEnabled(1));
        EXPECT_FALSE(DorodIsOrientationEnabled(2));
        EXPECT_FALSE(DorodIsOrientationEnabled(3));
        EXPECT_TRUE(DorodIsOrientationEnabled(4));
        SetScreenManager(nullptr);
    }
    // The requested and enabled orientations are kept globally, outside the screen manager, and
    // have to be cleared separately.
    ResetDorodScreenState();
}

// The display link's interval follows the target frame rate, also when the
// engine announces it; the pump runs at interval 1 on more than one
// processor only.
TEST_F(AppControllerTest, TheFrameIntervalFollowsTheTargetFrameRate)
{
    // Static, because the stage's lambda captures nothing and must still see the value that each
    // case sets.
    static int processors = 4;
    DorodEngineStages stages = RecordingStages();
    stages.processorCount = []() { return processors; };
    SetDorodEngineStages(&stages);
    RecordingAppController controller;
    controller.createDisplayLink();
    // The link belongs to the controller, so the reference holds only while the controller lives
    // and keeps this link.
    HeadlessDisplayLink& link = *controller.dorodDisplayLink();
    const struct
    {
        // The intervals fit 60 divided by the target, cut to a whole number and at least 1: 25
        // gives 2.4 and so 2, 40 gives 1.5 and so 1, and 120 gives 0.5, raised to 1.
        int processors, target, interval;
        bool pump;
    } cases[] = {
        {4, 30, 2, false}, {4, 25, 2, false}, {4, 20, 3, false}, {4, 40, 1, true}, {4, 61, 1, true},
        {4, 120, 1, true}, {1, 40, 1, false}, {1, 120, 1, false},
    };
    for (const auto& c : cases)
    {
        processors = c.processors;
        // The processor count is set first, since this call decides the interval and the pump
        // together.
        controller.callbackFramerateChange(c.target);
        EXPECT_EQ(link.GetFrameInterval(), c.interval) << c.target << " on " << c.processors;
        EXPECT_EQ(GetDorodShellState().pumpRunLoop, c.pump) << c.target << " on " << c.processors;
    }
    // No target: the engine's, or 30 without one.
    processors = 4;
    // With -1 both from the engine and in the call, the fallback of 30 applies: 60 / 30 = 2, and
    // an interval above 1 turns the pump off.
    SetTargetFrameRate(-1);
    controller.callbackFramerateChange(-1);
    EXPECT_EQ(link.GetFrameInterval(), 2);
    EXPECT_FALSE(GetDorodShellState().pumpRunLoop);
    // The engine's notice reaches the controller.
    SetTargetFrameRate(20);
    // Nobody called the controller here. The new interval, 60 / 20 = 3, shows that setting the
    // engine's rate was enough.
    EXPECT_EQ(link.GetFrameInterval(), 3);
    // Checks the way back and also leaves the engine's global rate without a target for the tests
    // that follow.
    SetTargetFrameRate(-1);
    EXPECT_EQ(link.GetFrameInterval(), 2);
}

// Off the main thread the pause functions warn and still act.
TEST_F(AppControllerTest, PauseCallsOffTheMainThreadWarnAndStillAct)
{
    testing::internal::CaptureStdout();
    std::thread other([]() { DorodWillPause(); });
    // Joined before the output and the counters are read, so that the two threads do not touch
    // them at the same time.
    other.join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Warning: Calling DorodPause functions should be done on the main thread!");
    // The notice is queued but not delivered, as no frame runs in this test.
    EXPECT_EQ(GetDorodShellState().pauseNoticeQueued, 1);
    EXPECT_EQ(GetDorodShellState().pendingPauseNotice, 1);
}

// Uses no fixture, so the test resets the shared run loop itself, before and after.
TEST(HeadlessRunLoopTest, PassRunsTheQueueThenPerformsThenDueLinksThenInput)
{
    ResetHeadlessMainRunLoop();
    HeadlessRunLoop& loop = GetHeadlessMainRunLoop();
    std::vector<std::string> order;
    HeadlessDisplayLink link([&order, &loop]() {
        // The block posted from inside the callback must not join the pass already running; it
        // shows up in the second pass, as "late block".
        order.push_back("link");
        // Posted during the pass: next pass.
        DispatchAsyncMain([&order]() { order.push_back("late block"); });
        (void)loop;
    });
    loop.SetPendingInputSource([&order](uint64_t frame) { order.push_back("input " + std::to_string(frame)); });
    loop.AddDisplayLink(&link);
    // Registered before the blocks are posted, yet expected after them: the order in a pass
    // depends on the kind of work and not on when it was added.
    loop.PerformOnNextPass([&order]() { order.push_back("perform"); });
    // Blocks from other threads keep their order.
    std::thread poster([&order]() {
        for (int index = 0; index < 3; ++index)
            DispatchAsyncMain([&order, index]() { order.push_back("block " + std::to_string(index)); });
    });
    // All three blocks are in the queue before the pass begins, which makes the result independent
    // of thread timing.
    poster.join();
    EXPECT_TRUE(loop.RunOnePass());
    EXPECT_EQ(order, (std::vector<std::string>{"block 0", "block 1", "block 2", "perform", "link", "input 1"}));
    order.clear();

    // A paused link does not fire but keeps the loop alive; an invalidated
    // one leaves it, and the loop then ends.
    link.SetPaused(true);
    // The paused link does not count a frame, so the input source is not called either: only the
    // late block is noted. The true result means that the loop still has something to wait for.
    EXPECT_TRUE(loop.RunOnePass());
    EXPECT_EQ(order, (std::vector<std::string>{"late block"}));
    link.Invalidate();
    // False tells the caller that nothing is left to keep the loop going. The pending input source
    // is still installed and does not count.
    EXPECT_FALSE(loop.RunOnePass());
    EXPECT_EQ(link.GetCallbackCount(), 1u);
    // The input source refers to locals of this test, so it is dropped before they go.
    ResetHeadlessMainRunLoop();
}

TEST(HeadlessRunLoopTest, SteppedClockMovesOneStepPerCallbackAndTheInputPumpDeliversOncePerFrame)
{
    ResetHeadlessMainRunLoop();
    // Each step is half a second, a value that doubles hold exactly, so the times below can be
    // compared for equality.
    HeadlessClock clock(0.5);
    HeadlessRunLoop& loop = GetHeadlessMainRunLoop();
    loop.SetClock(&clock);
    std::vector<double> times;
    int inputs = 0;
    loop.SetPendingInputSource([&inputs](uint64_t) { ++inputs; });
    HeadlessDisplayLink link([&]() {
        times.push_back(clock.Now());
        // The pump takes the coming frame's input; the pass's end does not
        // deliver it again.
        loop.AcceptPendingInput();
    });
    // With a stepped clock the interval skips no passes and does not stretch the step: three
    // passes still give three callbacks, at 0.5, 1.0 and 1.5.
    link.SetFrameInterval(2);
    loop.AddDisplayLink(&link);
    for (int pass = 0; pass < 3; ++pass)
        loop.RunOnePass();
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(inputs, 3);
    EXPECT_EQ(loop.GetFrameCount(), 3u);
    // The loop refers to the link, the clock and the lambdas, all of them locals here. The link
    // leaves first and the reset drops the rest.
    link.Invalidate();
    ResetHeadlessMainRunLoop();
}

TEST(HeadlessApplicationMainTest, AnUnknownDelegateClassIsLoggedAndFails)
{
    char name[] = "player";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    // The class name is looked up among the registered delegates; when it is not found, the call
    // returns 1 with a log line and does not stay in the run loop.
    EXPECT_EQ(HeadlessUIApplicationMain(1, argv, nullptr, "NoSuchController"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No class named NoSuchController is loaded."), std::string::npos);
}
} // namespace

// The screen manager's blit texture is made once, from code, hidden and never
// saved.
TEST_F(AppControllerTest, TheScreensBlitTextureIsMadeOnceAndHidden)
{
    ScreenManagerIPhone screen(640, 1136);
    Texture* texture = screen.GetLowerResBlitTexture();
    // Must hold before the next line, as Track reads the object's ID.
    ASSERT_NE(texture, nullptr);
    // Left to TearDown to destroy, like the objects that the fixture makes.
    Track(texture);
    EXPECT_TRUE(texture->Is<LowerResBlitTexture>());
    EXPECT_EQ(texture->GetHideFlags(), 61);
    // The same pointer on the second call shows that the texture is kept and not made again.
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
}

// Recreated screen targets give the screen cameras whose aspect follows their
// viewport the new shape; a camera with an aspect of its own keeps it, and
// without the controller's hooks nothing follows.
class ScreenTargetsCameraTest : public CameraTestBase
{
};

TEST_F(ScreenTargetsCameraTest, TheScreenCamerasFollowRecreatedScreenTargets)
{
    Camera* follows = MakeCamera();
    Camera* fixed = MakeCamera();
    // Setting an aspect explicitly takes this camera out of those that follow their viewport.
    fixed->SetAspect(2.0f);
    // Both shapes used later differ from this one (0.5 and 3.0 against 1.33), so a camera that
    // follows cannot be mistaken for one that stays.
    ASSERT_FLOAT_EQ(follows->GetAspect(), 800.0f / 600.0f);

    // No hooks are installed yet, so the resize reaches the screen targets but not the cameras.
    DorodResizeScreenTargets(300, 600);
    EXPECT_FLOAT_EQ(follows->GetAspect(), 800.0f / 600.0f);

    InstallDorodAppControllerHooks();
    DorodResizeScreenTargets(600, 200);
    EXPECT_EQ(DorodScreenWidth(), 600);
    EXPECT_EQ(DorodScreenHeight(), 200);
    // 600 / 200 = 3.
    EXPECT_FLOAT_EQ(follows->GetAspect(), 3.0f);
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 2.0f);
    // This fixture is not the controller's, so the hooks and the screen state are taken back here
    // and not in a TearDown.
    UninstallDorodAppControllerHooks();
    ResetDorodScreenState();
}

// The build list's first three entries, translated; unknown values skipped
// and an empty result standing for OpenGL ES 2.
TEST(RenderingAPISelection, TheBuildListGivesTheKnownAPIsOfItsFirstThreeEntries)
{
    const struct
    {
        // In these lists 16 is translated to Metal, 11 to OpenGL ES 3 and 8 to OpenGL ES 2. An
        // unknown value still uses up one of the three places: in {1, 16, 11, 8} the 8 is not
        // reached, and in {21, 99, 7, 16} the 16 comes too late, so the fallback applies.
        std::vector<int32_t> list;
        std::vector<int> apis;
    } cases[] = {
        {{16, 11}, {apiMetal, apiOpenGLES3}},
        {{}, {apiOpenGLES2}},
        {{8, 11, 16, 8}, {apiOpenGLES2, apiOpenGLES3, apiMetal}},
        {{1, 16, 11, 8}, {apiMetal, apiOpenGLES3}},
        {{1, 99, -16}, {apiOpenGLES2}},
        {{21, 99, 7, 16}, {apiOpenGLES2}},
    };
    for (const auto& c : cases)
    {
        // Filled with -1, so that an entry counted but not written would show up in the
        // comparison.
        int out[3] = {-1, -1, -1};
        const int count = DorodRenderingAPIsFromList(c.list.data(), c.list.size(), 3, out);
        EXPECT_EQ(std::vector<int>(out, out + count), c.apis) << ::testing::PrintToString(c.list);
    }
    int untouched = -1;
    // With no room in the output, even the fallback for an empty list is not written, and the
    // count is 0.
    EXPECT_EQ(DorodRenderingAPIsFromList(nullptr, 0, 0, &untouched), 0);
    EXPECT_EQ(untouched, -1);
}

namespace
{
// The probes are plain functions without a context argument, so the tests steer and observe them
// through these globals.
bool g_MetalDeviceExists = false;
// The APIs probed, in order, which tells an API that was tried and failed from one passed over
// without a probe.
std::vector<int> g_ProbedAPIs;
// Creation of an OpenGL ES context succeeds for each version, so a version that is not selected
// was passed over for another reason.
bool ProbeGLES(int api)
{
    g_ProbedAPIs.push_back(api);
    return true;
}
bool ProbeMetal()
{
    g_ProbedAPIs.push_back(apiMetal);
    return g_MetalDeviceExists;
}
} // namespace

// The first API whose probe succeeds; OpenGL ES 3 needs a 7.0 system and
// Metal an 8.0 one, and on older ones the entry fails without probing.
TEST(RenderingAPISelection, TheFirstAPIThatCanBeCreatedIsSelected)
{
    const struct
    {
        const char* system;
        bool metalDevice;
        std::vector<int> apis;
        int selected;
        // On 7.1 Metal is missing from this list although a device exists, as the version check
        // comes before the probe. For {6.1, OpenGL ES 3 alone} the list is empty and the selection
        // is 0.
        std::vector<int> probed;
    } cases[] = {
        {"11.2.1", true, {apiMetal, apiOpenGLES3}, apiMetal, {apiMetal}},
        {"11.2.1", false, {apiMetal, apiOpenGLES3}, apiOpenGLES3, {apiMetal, apiOpenGLES3}},
        {"11.2.1", false, {apiMetal}, 0, {apiMetal}},
        {"7.1", true, {apiMetal, apiOpenGLES3}, apiOpenGLES3, {apiOpenGLES3}},
        {"6.1", true, {apiOpenGLES3, apiOpenGLES2}, apiOpenGLES2, {apiOpenGLES2}},
        {"6.1", true, {apiOpenGLES3}, 0, {}},
        {"11.2.1", true, {}, 0, {}},
    };
    DorodRenderingAPIProbes probes;
    probes.makeGLESContext = &ProbeGLES;
    probes.makeMetalDevice = &ProbeMetal;
    for (const auto& c : cases)
    {
        // Sets global flags from the version text, which the selection then reads, so it must come
        // first.
        DorodSetVersionFlags(c.system);
        g_MetalDeviceExists = c.metalDevice;
        g_ProbedAPIs.clear();
        EXPECT_EQ(DorodSelectRenderingAPIFrom(c.apis.data(), static_cast<int>(c.apis.size()), probes), c.selected)
            << c.system << " " << ::testing::PrintToString(c.apis);
        EXPECT_EQ(g_ProbedAPIs, c.probed) << c.system << " " << ::testing::PrintToString(c.apis);
    }
    DorodSetVersionFlags(nullptr);
}

// The controller's selection over the build settings' list: the first API
// that can be made wins, a list that makes nothing leaves 0 (answered
// unreported: the graphics stage reports it), asking before the selection
// ran is reported, and a second selection is reported and selects again.
TEST_F(AppControllerTest, TheSelectionTakesTheFirstAPIOfTheBuildListThatCanBeMade)
{
    // The fallback to OpenGL ES 2 is for lists that name no known API. In {16, 16, 16, 11} the
    // three places hold a known API that cannot be made, so the result is 0, and the 11 in fourth
    // place is not tried.
    const struct
    {
        std::vector<int32_t> list;
        bool metalDevice;
        int selected;
        std::vector<int> probed;
    } cases[] = {
        {{16, 11}, true, apiMetal, {apiMetal}},
        {{16, 11}, false, apiOpenGLES3, {apiMetal, apiOpenGLES3}},
        {{}, true, apiOpenGLES2, {apiOpenGLES2}},
        {{99, 7}, true, apiOpenGLES2, {apiOpenGLES2}},
        {{16, 16, 16, 11}, false, 0, {apiMetal, apiMetal, apiMetal}},
        {{16}, false, 0, {apiMetal}},
    };
    DorodRenderingAPIProbes probes;
    probes.makeGLESContext = &ProbeGLES;
    probes.makeMetalDevice = &ProbeMetal;
    // Installed globally from a local, so the probes are taken out again before the test ends.
    SetDorodRenderingAPIProbes(&probes);
    DorodSetVersionFlags("11.2.1");
    DorodAppController controller;
    SetSelectedRenderingAPI(0);
    // Asked before a selection ran, the controller still answers, with 0, but reports the call.
    EXPECT_EQ(controller.renderingAPI(), 0);
    EXPECT_EQ(g_Failures, std::vector<std::string>{"[DorodAppController renderingAPI] called before "
                                                   "[DorodAppController selectRenderingApi]"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        dynamic_array<int32_t> list(kMemTempAlloc);
        for (int32_t api : c.list)
            list.push_back(api);
        GetBuildSettings()->SetGraphicsAPIs(list);
        g_MetalDeviceExists = c.metalDevice;
        g_ProbedAPIs.clear();
        g_Failures.clear();
        // Goes back to nothing selected, so that the coming selection is not reported as a second
        // one.
        SetSelectedRenderingAPI(0);
        controller.selectRenderingAPI();
        EXPECT_EQ(DorodSelectedRenderingAPI(), c.selected);
        EXPECT_EQ(g_ProbedAPIs, c.probed);
        EXPECT_TRUE(g_Failures.empty());
        // Also covers the cases that selected 0: once a selection has run, an answer of 0 is a
        // result and brings no report, unlike the same answer before the loop.
        EXPECT_EQ(controller.renderingAPI(), c.selected);
        EXPECT_TRUE(g_Failures.empty());
    }

    g_Failures.clear();
    g_MetalDeviceExists = true;
    // Two calls but one report: the last case ended with nothing selected, and a selection that
    // made nothing does not count as the first. The list {16} is still in the build settings, so
    // both calls now choose Metal.
    controller.selectRenderingAPI();
    controller.selectRenderingAPI();
    EXPECT_EQ(g_Failures, std::vector<std::string>{"[DorodAppController selectRenderingApi] called twice"});
    EXPECT_EQ(DorodSelectedRenderingAPI(), apiMetal);

    // Without probes (a run without graphics) nothing can be made.
    SetDorodRenderingAPIProbes(nullptr);
    SetSelectedRenderingAPI(0);
    controller.selectRenderingAPI();
    EXPECT_EQ(DorodSelectedRenderingAPI(), 0);
    DorodSetVersionFlags(nullptr);
}

// The launch fixes the rendering views' layer class by the API it selects:
// the rendering view it makes has a Metal layer, left readable, or an EAGL
// one, or a plain layer when nothing could be selected.
TEST_F(AppControllerTest, TheLaunchGivesTheRenderingViewTheSelectedAPIsLayer)
{
    const struct
    {
        std::vector<int32_t> list;
        bool metalDevice;
        int selected;
        const char* layerClass;
    } cases[] = {
        {{16, 11}, true, apiMetal, "CAMetalLayer"},
        {{16, 11}, false, apiOpenGLES3, "CAEAGLLayer"},
        {{8}, false, apiOpenGLES2, "CAEAGLLayer"},
        {{16}, false, 0, "CALayer"},
    };
    // The launch sets up the orientations from these settings, so they must be in their slot
    // before it runs.
    auto* settings = static_cast<PlayerSettings*>(Track(Object::Produce(
        TypeOf<PlayerSettings>(), TypeOf<PlayerSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    SetGameManager(kPlayerSettingsManager, settings);
    settings->defaultScreenOrientation = 0;
    settings->allowedAutorotateToPortrait = true;
    DorodRenderingAPIProbes probes;
    probes.makeGLESContext = &ProbeGLES;
    probes.makeMetalDevice = &ProbeMetal;
    SetDorodRenderingAPIProbes(&probes);
    DorodSetVersionFlags("11.2.1");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        dynamic_array<int32_t> list(kMemTempAlloc);
        for (int32_t api : c.list)
            list.push_back(api);
        GetBuildSettings()->SetGraphicsAPIs(list);
        g_MetalDeviceExists = c.metalDevice;
        SetSelectedRenderingAPI(0);
        // The layer class is fixed by the launch for all rendering views that follow. Without this
        // reset the later cases would see the first case's Metal layer.
        DorodRenderingView::ResetLayerClassForTests();
        ScreenManagerIPhone screen(640, 1136);
        SetScreenManager(&screen);
        testing::internal::CaptureStdout();
        {
            // In a block of its own, so that the controller and its views are gone before the
            // screen manager is taken away.
            RecordingAppController controller;
            controller.DidFinishLaunching();
            EXPECT_EQ(DorodSelectedRenderingAPI(), c.selected);
            ASSERT_NE(controller.dorodView(), nullptr);
            HeadlessLayer& layer = controller.dorodView()->layer();
            EXPECT_STREQ(layer.layerClass().name, c.layerClass);
            // An EAGL layer exists for the two OpenGL ES choices and for nothing else, so Metal
            // and the plain layer answer null here.
            EXPECT_EQ(layer.eaglLayer() != nullptr, c.selected == apiOpenGLES2 || c.selected == apiOpenGLES3);
            if (c.selected == apiMetal)
            {
                ASSERT_NE(layer.metalLayer(), nullptr);
                EXPECT_FALSE(layer.metalLayer()->framebufferOnly);
            }
        }
        testing::internal::GetCapturedStdout();
        SetScreenManager(nullptr);
        // An empty selection is not reported during the launch either.
        EXPECT_EQ(g_Failures, std::vector<std::string>());
    }
    SetDorodRenderingAPIProbes(nullptr);
    SetSelectedRenderingAPI(0);
    DorodRenderingView::ResetLayerClassForTests();
    ResetDorodScreenState();
    DorodSetVersionFlags(nullptr);
}

namespace
{
// The movie's state as seen by the hooks below, which capture nothing.
bool g_MoviePlaying = false;
int g_MovieResumes = 0;
} // namespace

// Coming back after a full-screen movie paused the engine asks the movie to go
// on (and leaves the pause to it); no movie, or an engine that ran on resign,
// asks nothing.
TEST_F(AppControllerTest, ActivationAsksAMoviePausingTheEngineToGoOn)
{
    // Static, so the table remains valid for as long as it is installed.
    static const DorodFullScreenVideoHooks hooks = {[] { return g_MoviePlaying; }, [] { ++g_MovieResumes; }};
    SetDorodFullScreenVideoHooks(&hooks);
    struct Case
    {
        bool pausedBefore;
        bool playing;
        int resumes;
    };
    // Both conditions are needed for a resume. The third case has a movie playing, but the engine
    // was not paused before the resign, so nothing is asked of it.
    const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pausedBefore) + std::to_string(c.playing));
        ResetDorodShellState();
        ResetHeadlessMainRunLoop();
        g_MoviePlaying = c.playing;
        g_MovieResumes = 0;
        testing::internal::CaptureStdout();
        {
            RecordingAppController controller;
            // Marks the engine as started, so the activation takes the path of a return to the
            // foreground. Otherwise it would schedule the first start.
            GetDorodShellState().shellReady = true;
            // Written directly in place of a real resign, which keeps each case to the activation
            // alone.
            GetDorodShellState().pausedBeforeResign = c.pausedBefore;
            if (c.pausedBefore)
                DorodPause(1);
            controller.DidBecomeActive();
            EXPECT_EQ(g_MovieResumes, c.resumes);
            // The activation leaves the pause as it found it, even when it has asked the movie to
            // go on.
            EXPECT_EQ(DorodIsPaused(), c.pausedBefore ? 1 : 0);
            // Lifts the pause before the next case, as resetting the shell state is not relied on
            // for that.
            DorodPause(0);
        }
        testing::internal::GetCapturedStdout();
    }
    SetDorodFullScreenVideoHooks(nullptr);
}
