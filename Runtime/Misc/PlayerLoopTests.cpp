/*
 * Checks the order, guards and default steps of the player loop by putting recorders into the slot
 * table and comparing the calls with a frame written out by hand. The fixture gives each test an
 * empty table, a stepped clock and a fresh TimeManager, and puts the saved table and managers back
 * afterwards. Devices, render managers, screens and hooks are locals of the test bodies, which the
 * loop's steps reach through global setters. Calls land in g_LoopCalls or g_RenderSteps; both are
 * shared between tests, so each comparison needs a list that was cleared first.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// The order of one frame, written out from the frame's definition: the steps
// before the fixed group, one pass of the fixed group, and the steps after.
const std::vector<int> kBeforeFixedGroup = {0,  1,  3,  2,  4,  5,  6,  8,  9,  10, 11, 12, 13,
                                            14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                            27, 28, 37, 29, 30, 31, 32, 33, 34, 35, 36, 38};
// Slot 52 runs second, right after 39, and not after 51. The three lists together name 114 slots:
// 0 to 115 without 7 and 102.
const std::vector<int> kFixedGroup = {39, 52, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
const std::vector<int> kAfterFixedGroup = {
    53, 54, 55, 56, 61, 57, 58, 59, 60, 62, 64, 63, 65, 66, 67, 68, 69,  70,  71,  72,  73,
    74, 75, 76, 81, 82, 114, 77, 78, 79, 83, 84, 85, 86, 87, 88, 89, 90,  91,  92,  80,  93,
    94, 95, 115, 96, 97, 98, 99, 100, 101, 113, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};

// The slots of the player's own steps.
const std::set<int> kDefaultSlots = {0,  1,  8,  13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 26, 29, 31,  39,
                                     42, 49, 50, 55, 57, 62, 64, 70, 71, 75, 76, 78, 82, 85, 86,  87,
                                     90, 95, 96, 97, 98, 100, 101, 103, 104, 105, 106, 107, 110, 112, 113, 126};

std::vector<int> g_LoopCalls;

// A step receives no argument that could tell it which slot it was called from, so each slot gets
// its own instance with the number fixed as N.
template <int N>
void Record()
{
    g_LoopCalls.push_back(N);
}

// Packs slot and display into one number: slot 121 with display 2 records 121002. No plain
// recorder can produce such a value, since slot numbers end at 128.
template <int N>
void RecordDisplay(int displayIndex)
{
    g_LoopCalls.push_back(N * 1000 + displayIndex);
}

void FillEverySlotWithRecorders()
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
// Expanding the slot list gives a newly added slot its recorder without a change here. Two macros
// are needed because a display slot takes an int and does not accept &Record<N>.
#define FILL_STEP(index, name) slots.name = &Record<index>;
#define FILL_DISPLAY_STEP(index, name) slots.name = &RecordDisplay<index>;
    DOROD_PLAYER_LOOP_SLOTS(FILL_STEP, FILL_DISPLAY_STEP)
#undef FILL_STEP
#undef FILL_DISPLAY_STEP
}

// The slot at index as a plain pointer, null when empty.
const void* SlotAt(int index)
{
    // The fields have two function pointer types and cannot be indexed as one array, so their
    // bytes are copied. This relies on function and object pointers having the same size. The
    // index must lie in 0 to 128 and is not checked.
    const void* slots[PlayerLoopCallbacks::kSlotCount];
    std::memcpy(slots, &GetPlayerLoopCallbacks(), sizeof(slots));
    return slots[index];
}

std::vector<int> ExpectedFrame(int fixedSteps)
{
    // With no fixed step the frame has 38 + 62 = 100 calls. Each fixed step adds the whole group
    // of 14 in the middle, so three steps give 142.
    std::vector<int> frame = kBeforeFixedGroup;
    for (int i = 0; i < fixedSteps; ++i)
        frame.insert(frame.end(), kFixedGroup.begin(), kFixedGroup.end());
    frame.insert(frame.end(), kAfterFixedGroup.begin(), kAfterFixedGroup.end());
    return frame;
}

// A device that records what the loop asks of it.
class LoopRecordingDevice : public GfxDeviceNull
{
public:
    bool IsValidState() override { return m_Valid; }
    // A recovery also sets m_Valid, so later checks see a working device. Without m_Recovers the
    // device stays lost and the answer is false.
    bool HandleInvalidState() override { return m_Recovers ? (m_Valid = true) : false; }
    void BeginFrame() override
    {
        // Counts and then forwards: IsInsideFrame is not overridden here, so the base class has to
        // see the frame begin.
        ++m_BeginFrames;
        GfxDeviceNull::BeginFrame();
    }
    void PresentFrame(int interval) override
    {
        (void)interval;
        ++m_Presents;
    }
    int IsPresentDeferred() override { return m_PresentMode; }
    void ResetFrameStats() override { ++m_FrameStatsResets; }
    void NewDynamicVBOFrame(uint32_t frameNumber) override { m_VBOFrames.push_back(frameNumber); }

    bool m_Valid = true;
    bool m_Recovers = false;
    // The tests use 1 for a present at the frame's own present step, 0 for a present at the start
    // of the next frame, and 2 for a mode that neither step presents.
    int m_PresentMode = 1;
    int m_BeginFrames = 0;
    int m_Presents = 0;
    int m_FrameStatsResets = 0;
    std::vector<uint32_t> m_VBOFrames;
};

// Neither override calls the base class, so no camera is drawn or cleared. A test sees only which
// displays were asked for and how often the clear ran.
class CountingRenderManager : public RenderManager
{
public:
    void RenderCameras(int displayIndex) override { m_Displays.push_back(displayIndex); }
    void ClearCameraIntermediateRenderers() override { ++m_Clears; }
    std::vector<int> m_Displays;
    int m_Clears = 0;
};

// Moves only when a test adds to it and is not set back between tests, so a test should compare
// times with each other or with the time manager, not with a fixed clock value.
double g_LoopNow = 100.0;
double PlayerLoopSteppedClock(void*)
{
    return g_LoopNow;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        // The copy has to come before the clear; otherwise the steps installed by engine start-up
        // would be lost to every later test.
        m_SavedSlots = GetPlayerLoopCallbacks();
        ClearPlayerLoopCallbacks();
        g_LoopCalls.clear();
        m_WasBatchmode = IsBatchmode();
        // Batch mode and disabled rendering each switch steps off, so both start at the values
        // under which a frame renders. A test that wants something else sets it itself.
        SetIsBatchmode(false);
        SetFrameRenderingEnabled(true);
        SetTimeSinceStartupSource(&PlayerLoopSteppedClock, nullptr);
        m_SavedTime = GetGameManager(kTimeManager);
        m_SavedInput = GetGameManager(kInputManager);
        // A new manager for each test keeps frame count and fixed time from carrying over.
        // Registration does not end the fixture's duty to destroy it through m_Time.
        m_Time = Produce<TimeManager>();
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
    }

    void TearDown() override
    {
        // The objects behind these four pointers were locals of the test body, so the globals are
        // cleared before any other clean-up runs.
        SetGfxDevice(nullptr);
        SetRenderManager(nullptr);
        SetScreenManager(nullptr);
        SetDorodPlayerLoopHooks(nullptr);
        // The saved managers go back before the test's own are destroyed, so the registry never
        // points at a destroyed manager. This also covers tests that registered null.
        SetGameManager(kTimeManager, m_SavedTime);
        SetGameManager(kInputManager, m_SavedInput);
        DestroySingleObject(m_Time);
        if (m_Input)
            DestroySingleObject(m_Input);
        SetTimeSinceStartupSource(nullptr, nullptr);
        SetIsBatchmode(m_WasBatchmode);
        SetFrameRenderingEnabled(true);
        GetPlayerLoopCallbacks() = m_SavedSlots;
    }

    template <class T>
    static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    }

    // Makes the time manager answer exactly count fixed steps in the next
    // frame: the step after a reset is used up, then frame time is put half
    // a step past count steps of fixed time.
    void ArrangeFixedSteps(int count)
    {
        if (m_Time->GetFirstFixedStepPending())
            m_Time->StepFixedTime();
        m_Time->SetFixedTime(0.0);
        // For count 3 the frame time is 0.07: the steps at 0.02, 0.04 and 0.06 are due and the one
        // at 0.08 is not. For count 0 it is 0.01 and none is due. The extra half step keeps
        // rounding from adding or dropping one. The value 0.02 must match the manager's fixed
        // step. Callers keep a recorder in slot 0, so the default time step does not replace these
        // times before the fixed group runs.
        m_Time->SetFrameTime(count * 0.02 + 0.01);
    }

    InputManager* InstallInputManager()
    {
        // Call this at most once per test: m_Input holds a single manager, and TearDown destroys
        // only that one.
        m_Input = Produce<InputManager>();
        EXPECT_TRUE(SetGameManager(kInputManager, m_Input));
        return m_Input;
    }

    PlayerLoopCallbacks m_SavedSlots;
    bool m_WasBatchmode = false;
    GameManager* m_SavedTime = nullptr;
    GameManager* m_SavedInput = nullptr;
    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
};

// Comparing whole lists catches a missing, doubled or swapped step alike. With three due steps the
// complete group must repeat as a block, rather than each of its steps running three times in a
// row.
TEST_F(PlayerLoopTest, EveryFilledSlotRunsInTheFrameOrderWithTheFixedGroupOncePerDueStep)
{
    FillEverySlotWithRecorders();
    for (int fixedSteps : {0, 1, 3})
    {
        SCOPED_TRACE(fixedSteps);
        ArrangeFixedSteps(fixedSteps);
        g_LoopCalls.clear();
        PlayerLoop();
        EXPECT_EQ(g_LoopCalls, ExpectedFrame(fixedSteps));
        // The time manager has the frame clock active again.
        EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());
    }
}

TEST_F(PlayerLoopTest, WithoutATimeManagerTheFixedGroupDoesNotRun)
{
    FillEverySlotWithRecorders();
    // A missing manager has to count as zero due steps, while the other 100 slots still run.
    // m_Time keeps the pointer, so TearDown can still destroy the unregistered manager.
    SetGameManager(kTimeManager, nullptr);
    PlayerLoop();
    EXPECT_EQ(g_LoopCalls, ExpectedFrame(0));
}

// A step that runs the loop again, as a script that called back into the
// frame would.
void ReenterLoop()
{
    g_LoopCalls.push_back(-1);
    PlayerLoop();
}

TEST_F(PlayerLoopTest, ARecursiveCallLogsOnceRunsNoStepAndTheOuterFrameCompletes)
{
    FillEverySlotWithRecorders();
    ArrangeFixedSteps(0);
    GetPlayerLoopCallbacks().updateScripts = &ReenterLoop;
    LogCapture log;
    PlayerLoop();

    // ReenterLoop sits in slot 62, so -1 takes that place in the list. If the inner call ran any
    // step, its number would follow the -1; if it broke the outer frame, the slots after 62 would
    // be absent.
    std::vector<int> expected = ExpectedFrame(0);
    for (int& slot : expected)
        if (slot == 62)
            slot = -1;
    EXPECT_EQ(g_LoopCalls, expected);
    EXPECT_EQ(log.Count(LogType_Error,
                        "An abnormal situation has occurred: the PlayerLoop internal function has been called "
                        "recursively. Please contact Customer Support with a sample project so that we can "
                        "reproduce the problem and troubleshoot it."),
              1u);
    // The total equals the count of the expected message, which rules out any other message.
    EXPECT_EQ(log.Count(), 1u);
}

// A type of its own, so EXPECT_THROW cannot be satisfied by an exception that comes from anywhere
// else.
struct StepFailure
{
};

void ThrowingStep()
{
    g_LoopCalls.push_back(-2);
    throw StepFailure();
}

TEST_F(PlayerLoopTest, AThrowingStepEndsTheFrameAndReleasesTheGuard)
{
    // One step of the frame and one of the fixed group.
    for (int slot : {62, 47})
    {
        SCOPED_TRACE(slot);
        FillEverySlotWithRecorders();
        if (slot == 62)
            GetPlayerLoopCallbacks().updateScripts = &ThrowingStep;
        else
            GetPlayerLoopCallbacks().physics2DFixedStep = &ThrowingStep;
        // One fixed step must be due, or slot 47 would never be reached and nothing would throw.
        ArrangeFixedSteps(1);
        g_LoopCalls.clear();
        EXPECT_THROW(PlayerLoop(), StepFailure);
        ASSERT_FALSE(g_LoopCalls.empty());
        // The throwing step is the last entry, so neither the rest of the fixed group nor any
        // later slot ran after it.
        EXPECT_EQ(g_LoopCalls.back(), -2);

        // The next frame runs whole, without the recursion message.
        FillEverySlotWithRecorders();
        // The times are arranged again so that the expected frame does not depend on where the
        // broken one stopped. If the guard were still set, this frame would run no step and log
        // the recursion message.
        ArrangeFixedSteps(1);
        g_LoopCalls.clear();
        LogCapture log;
        PlayerLoop();
        EXPECT_EQ(g_LoopCalls, ExpectedFrame(1));
        EXPECT_EQ(log.Count(), 0u);
    }
}

// Runs in slot 0, ahead of slots 5 and 9. The recorder put into 5 is therefore still called in
// this frame, and clearing 9 still prevents its call.
void InstallLaterAndClearLater()
{
    g_LoopCalls.push_back(0);
    GetPlayerLoopCallbacks().unused5 = &Record<5>;
    GetPlayerLoopCallbacks().analyticsClientUpdate = nullptr;
    // Slot 7 is never called by the loop, even when set.
    GetPlayerLoopCallbacks().unused7 = &Record<7>;
}

void InstallEarlier()
{
    g_LoopCalls.push_back(29);
    // Slot 37 ran before slot 29: it waits for the next frame.
    GetPlayerLoopCallbacks().unused37 = &Record<37>;
}

TEST_F(PlayerLoopTest, ASlotIsReadJustBeforeItsCall)
{
    GetPlayerLoopCallbacks().timeUpdate = &InstallLaterAndClearLater;
    GetPlayerLoopCallbacks().analyticsClientUpdate = &Record<9>;
    GetPlayerLoopCallbacks().delayedCallsA = &InstallEarlier;
    PlayerLoop();
    // A loop that copied the table when the frame began would record 0, 9, 29 here. Slot 37 is
    // also set by now, but its turn had passed.
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{0, 5, 29}));

    g_LoopCalls.clear();
    GetPlayerLoopCallbacks().timeUpdate = nullptr;
    PlayerLoop();
    // Slot 5 kept its recorder from the first frame. Slot 37 precedes 29 although its number is
    // higher, as kBeforeFixedGroup lays down.
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{5, 37, 29}));
}

TEST_F(PlayerLoopTest, TheSubStepsCallTheirSlotsInTheirOrder)
{
    FillEverySlotWithRecorders();
    InvokeCanvasUpdateSteps();
    InvokeCanvasEmitSteps();
    InvokeDisplayCanvasStep(2);
    InvokeDisplayGUIStep(0);
    // Emission runs 120 before 119, against the numeric order. The last two entries carry the
    // display index: 121 with display 2 and 122 with display 0.
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{117, 118, 120, 119, 121002, 122000}));

    g_LoopCalls.clear();
    PlayerLoopBeforeRenderHooks();
    PlayerLoopReleaseUnusedTempResources();
    PlayerLoopDelayedCallsEndOfFrame();
    PlayerLoopAfterPresentHook();
    // The loop itself calls none of these slots: all are sub-steps above 115, apart from 102,
    // which it skips. They are reached only from inside the four functions called here, and 127
    // comes before 125.
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{123, 127, 125, 126, 128, 124, 102}));

    // Without rendering the end-of-frame and after-present steps run nothing.
    SetFrameRenderingEnabled(false);
    g_LoopCalls.clear();
    PlayerLoopDelayedCallsEndOfFrame();
    PlayerLoopAfterPresentHook();
    EXPECT_TRUE(g_LoopCalls.empty());
}

TEST_F(PlayerLoopTest, TheDefaultStepsFillTheirFortyNineSlotsAndNoOther)
{
    InitializeDefaultPlayerLoopCallbacks();
    std::set<int> filled;
    for (int slot = 0; slot < PlayerLoopCallbacks::kSlotCount; ++slot)
        if (SlotAt(slot) != nullptr)
            filled.insert(slot);
    // SetUp left the table empty, so whatever is found was installed by the call above. Comparing
    // sets makes a missing slot fail as well as an extra one.
    EXPECT_EQ(filled, kDefaultSlots);
    // The set shows only that a slot is filled. These two checks compare the function itself, once
    // for a slot the loop calls and once for a sub-step.
    EXPECT_EQ(GetPlayerLoopCallbacks().timeUpdate, &PlayerLoopTimeUpdate);
    EXPECT_EQ(GetPlayerLoopCallbacks().invokeOnBeforeRender, &PlayerLoopInvokeOnBeforeRender);
}

TEST_F(PlayerLoopTest, AFrameOfDefaultStepsDrivesTheManagersWithoutDeviceOrScene)
{
    InstallInputManager();
    InitializeDefaultPlayerLoopCallbacks();
    GUIEventManager* events = GetGUIEventManager();
    ASSERT_NE(events, nullptr);
    events->QueueEvent(GUIEvent());
    const int keyA = InputManager::KeyNameToCode("a");
    m_Input->SetKeyState(keyA, true);
    // Set to false first, so that the true read after the frame can come only from the loop.
    SetIsWorldPlaying(false);

    const int32_t frames = m_Time->GetFrameCount();
    LogCapture log;
    PlayerLoop();
    EXPECT_TRUE(IsWorldPlaying());
    EXPECT_EQ(m_Time->GetFrameCount(), frames + 1);
    EXPECT_EQ(events->GetEventCount(), 0u);
    // The frame's key press is cleared at its end; the key stays held.
    EXPECT_FALSE(m_Input->GetKeyDown(keyA));
    EXPECT_TRUE(m_Input->GetKey(keyA));
    EXPECT_EQ(log.Count(), 0u);
}

// The end of the frame leaves no one-frame renderer behind, not even one
// queued for a camera that did not render.
TEST_F(PlayerLoopTest, TheFrameEndClearsTheSharedAndEveryCamerasOneFrameRenderers)
{
    class QueuedForOneFrame final : public IntermediateRenderer
    {
    };
    // Number 0 selects the shared list, any other number the list of that camera. No camera was
    // made for 123456, so no rendering can empty its list and only the frame end is left to do it.
    ASSERT_TRUE(AddIntermediateRenderer(new QueuedForOneFrame(), 0));
    ASSERT_TRUE(AddIntermediateRenderer(new QueuedForOneFrame(), 123456));
    ASSERT_NE(GetCameraIntermediateRenderers(123456, false), nullptr);
    EXPECT_EQ(GetCameraIntermediateRenderers(123456, false)->GetCount(), 1);
    PlayerLoopClearIntermediateRenderers();
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(GetCameraIntermediateRenderers(123456, false)->GetCount(), 0);
    // Clearing empties the list but keeps it, as the non-null result above shows. The entry for
    // the made-up camera is removed by hand so that it does not stay behind for later tests.
    GetIntermediateRendererManager()->RemoveCameraData(123456);
}

// The batch-mode player renders no camera, yet each frame gives the shaders
// the frame's time ("_Time", "_SinTime", "_CosTime", "_PiTime",
// "dorod_DeltaTime": built-in vectors 73 to 77).
TEST_F(PlayerLoopTest, EveryFrameWritesTheTimeVectorsEvenWithoutRendering)
{
    LoopRecordingDevice device;
    SetGfxDevice(&device);
    InitializeDefaultPlayerLoopCallbacks();
    SetIsBatchmode(true);
    SetFrameRenderingEnabled(false);
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    // Lies below any real time, so the first frame passes even at t = 0. The check after the loop
    // then demands that time moved at all.
    float previousTime = -1.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        // The -7 fill and the cleared dirty flag make a frame that writes nothing fail; without
        // them it could be judged on what the previous frame left.
        for (int i = kShaderVecTime; i < kShaderVecTime + 5; ++i)
            values.vectors[i] = Vector4f(-7.0f, -7.0f, -7.0f, -7.0f);
        values.dirty = false;
        g_LoopNow += 0.25;
        PlayerLoop();
        EXPECT_TRUE(values.dirty);
        const float t = float(m_Time->GetTimeSinceLevelLoad());
        // The expected delta is kept within 0.005 and 0.2: a delta of 0.25 becomes 0.2 with 1 / dt
        // = 5, and a delta of 0 becomes 0.005 with 1 / dt = 200. The lower bound also keeps the
        // division finite.
        const float dt = std::min(std::max(m_Time->GetDeltaTime(), 0.005f), 0.2f);
        const Vector4f& time = values.vectors[kShaderVecTime];
        // For t = 0.25 this vector holds 0.0125 in x, 0.25 in y and 0.75 in w. The fourth vector
        // below wraps at pi, so t = 3.25 gives about 0.108.
        EXPECT_FLOAT_EQ(time.x, t / 20.0f);
        EXPECT_FLOAT_EQ(time.y, t);
        EXPECT_FLOAT_EQ(time.w, 3.0f * t);
        EXPECT_NEAR(values.vectors[kShaderVecTime + 1].w, std::sin(double(t)), 1e-5);
        EXPECT_NEAR(values.vectors[kShaderVecTime + 2].w, std::cos(double(t)), 1e-5);
        EXPECT_NEAR(values.vectors[kShaderVecTime + 3].x, std::fmod(double(t), 3.1415927), 1e-5);
        EXPECT_FLOAT_EQ(values.vectors[kShaderVecTime + 4].x, dt);
        EXPECT_FLOAT_EQ(values.vectors[kShaderVecTime + 4].y, 1.0f / dt);
        // The clock moved, so each frame's time is its own.
        EXPECT_GT(t, previousTime);
        previousTime = t;
    }
    EXPECT_GT(previousTime, 0.0f);
}

TEST_F(PlayerLoopTest, InputIsResetOnlyWhenTheTextFieldFlagRoseDuringTheFrame)
{
    InstallInputManager();
    const int keyA = InputManager::KeyNameToCode("a");
    struct Case
    {
        bool atSample;
        bool atReset;
        bool reset;
    };
    // Only false at the sample followed by true at the reset counts as a rise. A flag that was
    // already up, stayed down or fell during the frame must leave the input alone.
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false},
                          Case{true, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.atSample << c.atReset);
        m_Input->SetTextFieldInput(c.atSample);
        PlayerLoopSampleTextFieldInput();
        m_Input->SetKeyState(keyA, true);
        m_Input->SetTextFieldInput(c.atReset);
        PlayerLoopResetInputAfterTextField();
        // The held key is the probe: a reset drops it, so GetKey answers false in the first case
        // and true in the other three. It is released afterwards so that each case starts alike.
        EXPECT_EQ(m_Input->GetKey(keyA), !c.reset);
        m_Input->SetKeyState(keyA, false);
    }
}

TEST_F(PlayerLoopTest, PresentModeOnePresentsAtTheFrameEvenAfterADeviceLoss)
{
    LoopRecordingDevice device;
    SetGfxDevice(&device);
    // Uses up a forced present that earlier activity may have left pending. The count is then set
    // to zero, so the numbers below belong to this test alone.
    PlayerLoopPresentFrame();
    device.m_Presents = 0;

    // With false the frame is begun and left open. The present step then ends it and presents it,
    // exactly once.
    RenderAllDisplays(false);
    EXPECT_TRUE(IsFrameAwaitingPresentation());
    EXPECT_TRUE(device.IsInsideFrame());
    PlayerLoopPresentFrame();
    EXPECT_EQ(device.m_Presents, 1);
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_FALSE(IsFrameAwaitingPresentation());

    // A lost device that does not recover skips the drawing, not the present.
    device.m_Valid = false;
    LogCapture log;
    PlayerLoopRenderFrame();
    // The count of begun frames stays at 1 because no drawing started, while the present step
    // below still raises the presents to 2.
    EXPECT_EQ(device.m_BeginFrames, 1);
    EXPECT_EQ(log.Count(LogType_Log, "Skipped rendering frame because GfxDevice is in invalid state (device lost)"),
              1u);
    PlayerLoopPresentFrame();
    EXPECT_EQ(device.m_Presents, 2);

    // One that recovers renders.
    device.m_Recovers = true;
    // HandleInvalidState now sets m_Valid and answers true, so the same step goes on to begin a
    // second frame.
    PlayerLoopRenderFrame();
    EXPECT_EQ(device.m_BeginFrames, 2);

    // Present now ends and presents the frame at once.
    RenderAllDisplays(true);
    EXPECT_EQ(device.m_Presents, 3);
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_FALSE(IsFrameAwaitingPresentation());
}

TEST_F(PlayerLoopTest, PresentModeZeroPresentsTheRenderedFrameAtTheStartOfTheNext)
{
    LoopRecordingDevice device;
    device.m_PresentMode = 0;
    SetGfxDevice(&device);
    PlayerLoopPresentFrame();
    EXPECT_FALSE(IsPresentationForced());
    device.m_Presents = 0;

    RenderAllDisplays(false);
    PlayerLoopPresentFrame();
    // In mode 0 the present step leaves the frame waiting. The count stays 0 here and through the
    // batch-mode call, and becomes 1 only at the deferred step outside batch mode.
    EXPECT_EQ(device.m_Presents, 0);
    EXPECT_TRUE(IsFrameAwaitingPresentation());

    // Batch mode never presents the deferred frame.
    SetIsBatchmode(true);
    PlayerLoopPresentDeferredFrame();
    EXPECT_EQ(device.m_Presents, 0);
    SetIsBatchmode(false);

    PlayerLoopPresentDeferredFrame();
    EXPECT_EQ(device.m_Presents, 1);
    EXPECT_FALSE(IsFrameAwaitingPresentation());
    // Nothing is waiting any more, so a repeated call must leave the count at 1.
    PlayerLoopPresentDeferredFrame();
    EXPECT_EQ(device.m_Presents, 1);

    // Frame statistics are reset at the slot of the device's present mode.
    PlayerLoopResetFrameStatsDeferred();
    PlayerLoopResetFrameStats();
    // Both steps are called for each mode and exactly one of them may act: the count goes to 1 in
    // mode 0 and to 2 in mode 1. If both acted, it would read 2 and 4.
    EXPECT_EQ(device.m_FrameStatsResets, 1);
    device.m_PresentMode = 1;
    PlayerLoopResetFrameStatsDeferred();
    PlayerLoopResetFrameStats();
    EXPECT_EQ(device.m_FrameStatsResets, 2);
}

TEST_F(PlayerLoopTest, AResolutionChangeForcesTheNextPresentDecision)
{
    LoopRecordingDevice device;
    device.m_PresentMode = 0;
    SetGfxDevice(&device);
    ScreenManagerIPhone screen(640, 480);
    SetScreenManager(&screen);
    PlayerLoopPresentFrame();
    RenderAllDisplays(false);
    device.m_Presents = 0;

    // No pending request: nothing changes.
    PlayerLoopUpdateResolution();
    EXPECT_TRUE(IsFrameAwaitingPresentation());
    EXPECT_FALSE(IsPresentationForced());

    // Only the width is requested. The height was given as -1 and is still 480 once the request
    // has taken effect.
    screen.RequestResolution(800, -1, -1, -1);
    PlayerLoopUpdateResolution();
    // The device screen takes the requested width as its view reports its
    // size next.
    EXPECT_EQ(screen.GetWidth(), 640);
    // The view reports its old size of 640 x 480, and the width becomes 800 all the same, because
    // the requested value is applied during this report.
    DorodReportResizeView(640, 480, 3);
    EXPECT_EQ(screen.GetWidth(), 800);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_FALSE(IsFrameAwaitingPresentation());
    EXPECT_TRUE(IsPresentationForced());

    // The forced state overrides mode 0, in which this step otherwise presents nothing. One
    // present uses it up, so the second call leaves the count at 1.
    PlayerLoopPresentFrame();
    EXPECT_EQ(device.m_Presents, 1);
    EXPECT_FALSE(IsPresentationForced());
    PlayerLoopPresentFrame();
    EXPECT_EQ(device.m_Presents, 1);

    // A device with any other present mode is never presented.
    device.m_PresentMode = 2;
    screen.RequestResolution(-1, -1, 0, -1);
    PlayerLoopUpdateResolution();
    PlayerLoopPresentFrame();
    PlayerLoopPresentDeferredFrame();
    EXPECT_EQ(device.m_Presents, 1);
}

TEST_F(PlayerLoopTest, RenderingAndBatchModeChooseTheRenderStep)
{
    LoopRecordingDevice device;
    SetGfxDevice(&device);
    CountingRenderManager cameras;
    SetRenderManager(&cameras);
    struct Case
    {
        bool rendering;
        bool batch;
        int rendered;
        int cleared;
    };
    // All three steps run in every case, so each has to test the flags itself. The render step
    // acts with rendering on and batch mode off, the batch step with both on, and neither acts
    // with rendering off. Presents follow the render step.
    for (const Case& c : {Case{true, false, 1, 0}, Case{true, true, 0, 1}, Case{false, false, 0, 0},
                          Case{false, true, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.rendering << c.batch);
        cameras.m_Displays.clear();
        cameras.m_Clears = 0;
        device.m_Presents = 0;
        SetFrameRenderingEnabled(c.rendering);
        SetIsBatchmode(c.batch);
        PlayerLoopRenderFrame();
        PlayerLoopBatchModeRenderUpdate();
        PlayerLoopPresentFrame();
        EXPECT_EQ(static_cast<int>(cameras.m_Displays.size()), c.rendered);
        EXPECT_EQ(cameras.m_Clears, c.cleared);
        EXPECT_EQ(device.m_Presents, c.rendered);
    }
}

// The render step makes the back buffer the active target before the
// cameras and again after the displays, through the render-target code's
// activator.
std::vector<std::string> g_RenderSteps;
// Writes into the same list as RecordActiveTarget, which makes the order between camera calls and
// target changes visible.
class SequencedRenderManager : public RenderManager
{
public:
    void RenderCameras(int displayIndex) override { g_RenderSteps.push_back("cameras " + std::to_string(displayIndex)); }
};
// Has the signature of the render-target activator; a null texture stands for the back buffer.
void RecordActiveTarget(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    g_RenderSteps.push_back(std::string(texture == nullptr ? "back buffer" : "texture") + " mip " +
                            std::to_string(mipLevel) + " face " + std::to_string(face) + " flags " +
                            std::to_string(flags));
}

TEST_F(PlayerLoopTest, TheRenderStepActivatesTheBackBufferAroundTheCameras)
{
    LoopRecordingDevice device;
    SetGfxDevice(&device);
    SequencedRenderManager cameras;
    SetRenderManager(&cameras);
    g_RenderSteps.clear();
    SetRenderTextureActivator(&RecordActiveTarget);
    RenderAllDisplays(false);
    SetRenderTextureActivator(nullptr);
    // With the activator removed, this second run still renders but logs only its camera call,
    // which is the fourth and last entry expected below.
    RenderAllDisplays(false);
    EXPECT_EQ(g_RenderSteps, (std::vector<std::string>{"back buffer mip 0 face -1 flags 0", "cameras 0",
                                                       "back buffer mip 0 face -1 flags 0", "cameras 0"}));
}

// Starts as true, so a false can come only from a recorder that ran while sRGB write was off.
bool g_SRGBDuringGUI = true;
void RecordSRGBDuringGUI(int displayIndex)
{
    g_LoopCalls.push_back(displayIndex);
    g_SRGBDuringGUI = GetGfxDevicePtr()->GetSRGBWrite();
}

int TwoDisplays()
{
    return 2;
}

TEST_F(PlayerLoopTest, OnlyDisplayZeroRendersAndTheGUIDrawsWithoutSRGBWrite)
{
    LoopRecordingDevice device;
    device.SetSRGBWrite(true);
    SetGfxDevice(&device);
    CountingRenderManager cameras;
    SetRenderManager(&cameras);
    DorodPlayerLoopHooks hooks;
    hooks.displayCount = &TwoDisplays;
    SetDorodPlayerLoopHooks(&hooks);
    GetPlayerLoopCallbacks().guiRepaintDisplay = &RecordSRGBDuringGUI;

    RenderAllDisplays(false);
    RenderAllDisplays(false);
    // The hook reports two displays, yet two runs record display 0 twice and display 1 not at all,
    // for the cameras as for the GUI.
    EXPECT_EQ(cameras.m_Displays, (std::vector<int>{0, 0}));
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{0, 0}));
    EXPECT_FALSE(g_SRGBDuringGUI);
    EXPECT_TRUE(device.GetSRGBWrite());
    ASSERT_EQ(device.m_VBOFrames.size(), 2u);
    // Compares the two frame numbers with each other, because the counter need not start at a
    // known value when this test runs.
    EXPECT_EQ(device.m_VBOFrames[1], device.m_VBOFrames[0] + 1);
}

TEST_F(PlayerLoopTest, TheScreenLearnsWhetherTheMouseIsInside)
{
    InstallInputManager();
    ScreenManagerIPhone screen(100, 50);
    SetScreenManager(&screen);
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The screen covers 0 up to but not including its size: 99.5 is inside a width of 100, 100 is
    // outside. The -0.5 case demands a test on the unrounded position, since cutting it to an
    // integer would give 0 and count as inside.
    for (const Case& c : {Case{0, 0, true}, Case{99.5f, 49.5f, true}, Case{100, 10, false}, Case{10, 50, false},
                          Case{-0.5f, 10, false}, Case{10, -1, false}})
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        m_Input->SetMousePosition(Vector2f(c.x, c.y));
        // Starts from the opposite answer, so a step that writes nothing fails in every case.
        screen.SetCursorInsideWindow(!c.inside);
        PlayerLoopUpdateScreenManager();
        EXPECT_EQ(screen.IsCursorInsideWindow(), c.inside);
    }
    // Batch mode leaves the screen alone.
    SetIsBatchmode(true);
    // The last case left the flag false. The point (1, 1) is inside, so a step that ignored batch
    // mode would turn it true.
    m_Input->SetMousePosition(Vector2f(1, 1));
    PlayerLoopUpdateScreenManager();
    EXPECT_FALSE(screen.IsCursorInsideWindow());
}

void RecordSynchronizationContext()
{
    g_LoopCalls.push_back(50);
}
void RecordMouseEvents(int mouseUsed)
{
    g_LoopCalls.push_back(57000 + mouseUsed);
}
// Records before it throws, so the list proves that the exception came from this call.
void ThrowFromOnBeforeRender()
{
    g_LoopCalls.push_back(126);
    throw StepFailure();
}

TEST_F(PlayerLoopTest, TheManagedStepsCallTheBridgesMethodsAndPassItsExceptionsOut)
{
    PlayerLoopScriptingCalls calls;
    calls.executeSynchronizationContextTasks = &RecordSynchronizationContext;
    calls.doSendMouseEvents = &RecordMouseEvents;
    calls.invokeOnBeforeRender = &ThrowFromOnBeforeRender;
    SetPlayerLoopScriptingCalls(&calls);
    InitializeDefaultPlayerLoopCallbacks();
    SetGameManager(kTimeManager, nullptr);

    // Without a time manager the fixed group (slot 50) does not run, and
    // without build settings nobody asked for mouse events. The exception of
    // the before-render call leaves the frame at slot 76.
    EXPECT_THROW(PlayerLoop(), StepFailure);
    // The entry 126 alone shows that neither the task call nor the mouse call was made before the
    // exception ended the frame.
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{126}));

    // With the calls removed, the default steps still run but have nothing managed to call, so the
    // frame completes without an exception and the list stays empty.
    SetPlayerLoopScriptingCalls(nullptr);
    g_LoopCalls.clear();
    PlayerLoop();
    PlayerLoopExecuteSynchronizationContextTasks();
    EXPECT_TRUE(g_LoopCalls.empty());

    SetPlayerLoopScriptingCalls(&calls);
    PlayerLoopExecuteSynchronizationContextTasks();
    PlayerLoopSendMouseEvents();
    EXPECT_EQ(g_LoopCalls, (std::vector<int>{50}));
    // The calls object is a local and TearDown does not reset this pointer, so the test has to do
    // it before it returns.
    SetPlayerLoopScriptingCalls(nullptr);
}

int g_ShellFrameRate = 0;
void RecordFrameRate(int frameRate)
{
    g_ShellFrameRate = frameRate;
}

TEST_F(PlayerLoopTest, TheTargetFrameRateReachesTheShell)
{
    const int32_t saved = GetTargetFrameRate();
    DorodPlayerLoopHooks hooks;
    hooks.framerateChange = &RecordFrameRate;
    SetDorodPlayerLoopHooks(&hooks);
    SetTargetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(g_ShellFrameRate, 30);
    // The target frame rate is not among the things the fixture saves, so the test puts it back
    // itself.
    SetTargetFrameRate(saved);
}
} // namespace

namespace
{
bool g_SRGBDuringSubsampleGUI = true;
void RecordSubsampleGUI(int displayIndex)
{
    g_RenderSteps.push_back("gui " + std::to_string(displayIndex));
    g_SRGBDuringSubsampleGUI = GetGfxDevicePtr()->GetSRGBWrite();
}
} // namespace

// A sub-sample of a super-sampled screenshot shifts each on-screen camera's
// implicit projection by its fraction of the camera's pixel and renders
// display 0 again; the last call puts viewports and projections back. A
// perspective camera of 400 x 600 pixels (the left half of 800 x 600) at
// sub-sample (0, 0) of 2 gets -0.5 / 200 added to element 8 and -0.5 / 300 to
// element 9; an orthographic one has them taken from elements 12 and 13.
TEST_F(PlayerLoopTest, AScreenshotSubsampleJittersTheCamerasAndRendersDisplayZeroAgain)
{
    LoopRecordingDevice device;
    device.SetSRGBWrite(true);
    SetGfxDevice(&device);
    ScreenManagerIPhone screen(800, 600);
    SetScreenManager(&screen);
    SequencedRenderManager cameras;
    SetRenderManager(&cameras);
    GetPlayerLoopCallbacks().guiRepaintDisplay = &RecordSubsampleGUI;
    g_RenderSteps.clear();
    GameObject& perspectiveObject = CreateGameObject("perspective", "Transform", "Camera", nullptr);
    GameObject& orthographicObject = CreateGameObject("orthographic", "Transform", "Camera", nullptr);
    Camera* perspective = perspectiveObject.QueryComponent<Camera>();
    Camera* orthographic = orthographicObject.QueryComponent<Camera>();
    orthographic->SetOrthographic(true);
    const Rectf left(0, 0, 0.5f, 1);
    perspective->SetNormalizedViewportRect(left);
    orthographic->SetNormalizedViewportRect(left);
    // The shift is expected on the manager's on-screen cameras, so the test stops here unless both
    // are listed.
    ASSERT_EQ(cameras.GetOnscreenCameras().size(), 2u);
    const Matrix4x4f plainPerspective = perspective->GetProjectionMatrix();
    const Matrix4x4f plainOrthographic = orthographic->GetProjectionMatrix();

    RenderScreenshotSubsample(0, 0, 2);
    Matrix4x4f p = perspective->GetProjectionMatrix();
    Matrix4x4f o = orthographic->GetProjectionMatrix();
    // The shifts are 0.5 / 200 = 0.0025 across and 0.5 / 300, about 0.0017, upwards. The signs
    // differ between the cameras but the images move the same way: with the usual w = -z, the
    // perspective divide turns -0.0025 * z into +0.0025. One pixel is 2 / 400 = 0.005 wide in clip
    // space, so this is half a pixel.
    EXPECT_FLOAT_EQ(p[8], plainPerspective[8] - 0.5f / 200.0f);
    EXPECT_FLOAT_EQ(p[9], plainPerspective[9] - 0.5f / 300.0f);
    EXPECT_FLOAT_EQ(o[12], plainOrthographic[12] + 0.5f / 200.0f);
    EXPECT_FLOAT_EQ(o[13], plainOrthographic[13] + 0.5f / 300.0f);
    // The scale elements are compared exactly: the shift must move the image without resizing it.
    EXPECT_EQ(p[0], plainPerspective[0]);
    EXPECT_EQ(o[0], plainOrthographic[0]);
    EXPECT_FALSE(g_SRGBDuringSubsampleGUI);
    EXPECT_TRUE(device.GetSRGBWrite());

    // Sub-sample (1, 1) of 2 has no shift; each call starts from the implicit
    // projection, so nothing accumulates.
    perspective->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    RenderScreenshotSubsample(1, 1, 2);
    p = perspective->GetProjectionMatrix();
    EXPECT_FLOAT_EQ(p[8], plainPerspective[8]);
    EXPECT_FLOAT_EQ(p[9], plainPerspective[9]);

    RenderScreenshotSubsample(-1, -1, 2);
    // Two pairs for three calls: the closing call with -1 restores the cameras and renders
    // nothing.
    EXPECT_EQ(g_RenderSteps, (std::vector<std::string>{"cameras 0", "gui 0", "cameras 0", "gui 0"}));
    // The viewport was changed to x = 0.5 between the calls. The closing call must bring back the
    // one from before the first sub-sample, so x is 0 again.
    const Rectf restored = perspective->GetNormalizedViewportRect();
    EXPECT_EQ(restored.x, left.x);
    EXPECT_EQ(restored.width, left.width);
    o = orthographic->GetProjectionMatrix();
    p = perspective->GetProjectionMatrix();
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_FLOAT_EQ(p[k], plainPerspective[k]) << k;
        EXPECT_FLOAT_EQ(o[k], plainOrthographic[k]) << k;
    }
    // The cameras are destroyed while the render manager, a local of this test, still exists.
    DestroyGameObjectHierarchy(&perspectiveObject);
    DestroyGameObjectHierarchy(&orthographicObject);
}
