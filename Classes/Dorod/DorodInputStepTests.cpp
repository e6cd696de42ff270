// The input step, the accelerometer queue (from a thread of its own too), the
// polled motion readings and the location delegate, each by the screen's
// orientation.
#include "Classes/Dorod/DorodInputStep.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/PlayerPause.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// SplashFinishedForTests reads this through a plain function pointer, so the value has to live
// outside the fixture. SetUp makes it true again, so a test that clears it does not hold back the
// step in the next one.
bool g_SplashFinished = true;
bool SplashFinishedForTests()
{
    return g_SplashFinished;
}

// Turns the screen to orientation (1 to 4) in the shape that goes with it.
void TurnScreen(int orientation)
{
    const bool landscape = orientation == 3 || orientation == 4;
    DorodReportResizeView(landscape ? 1136 : 640, landscape ? 640 : 1136, orientation);
    // A failed ASSERT returns from this helper only; the calling test still runs on with the old
    // orientation.
    ASSERT_EQ(orientation, DorodCurrentScreenOrientation());
}

class InputStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SplashFinished = true;
        DorodInputStepHooks hooks;
        hooks.splashScreenFinished = &SplashFinishedForTests;
        SetDorodInputStepHooks(&hooks);
        // Makes the next DorodInputProcess count as the first one again, which the test of the
        // one-time reset depends on.
        DorodResetInputStep();
        DorodInputReset();
        TurnScreen(1);
    }
    void TearDown() override
    {
        // The pause state, the motion manager and the hooks are process-wide, so each is put back
        // for the tests that follow.
        SetPlayerPauseState(kPlayerRunning);
        DorodStopMotionSensors();
        DorodInputShutdown();
        SetDorodInputStepHooks(nullptr);
        TurnScreen(1);
    }
    static std::vector<AccelerationEvent> Queue()
    {
        // Only the first count entries are filled by the call, so the vector is built from those
        // and not from the whole array.
        AccelerationEvent events[kAccelerationQueueCapacity];
        const size_t count = DorodGetAccelerationEvents(events, kAccelerationQueueCapacity);
        return std::vector<AccelerationEvent>(events, events + count);
    }
};

TEST_F(InputStepTest, SamplesFollowTheScreensOrientation)
{
    // The sample (1, 0) shows where the device's x axis goes: orientation 1 keeps (x, y), 2 gives
    // (-x, -y), 3 gives (-y, x) and 4 gives (y, -x). The z part stays as it is.
    const struct
    {
        int orientation;
        float x, y;
    } cases[] = {{1, 1, 0}, {2, -1, 0}, {3, 0, 1}, {4, 0, -1}};
    for (const auto& c : cases)
    {
        TurnScreen(c.orientation);
        // Without this the samples of earlier orientations would still be queued and queue[0]
        // would belong to the first case.
        DorodClearAccelerationQueue();
        DorodAccelerometerHandler(1.0, 0.0, -0.5, 10.0);
        const std::vector<AccelerationEvent> queue = Queue();
        ASSERT_EQ(1u, queue.size()) << c.orientation;
        // A turned zero may come out as -0, which EXPECT_EQ takes as equal to 0.
        EXPECT_EQ(c.x, queue[0].x) << c.orientation;
        EXPECT_EQ(c.y, queue[0].y) << c.orientation;
        EXPECT_EQ(-0.5f, queue[0].z) << c.orientation;
    }
}

TEST_F(InputStepTest, AFramesBatchHoldsAtMost120SamplesAndANewFrameStartsAnother)
{
    // Starts a fresh batch, so the 121 samples below all fall into one frame.
    DorodCommitTouches();
    // A sample at time 0 counts as none before the next: its interval is 0.
    for (int i = 0; i < 121; ++i)
        DorodDidAccelerate(static_cast<float>(i), 0.0f, 0.0f, i == 0 ? 0.0 : 100.0 + i * 0.01);
    std::vector<AccelerationEvent> queue = Queue();
    // The sample beyond the limit is the one dropped, not the oldest: the batch ends with x = 119,
    // while the last acceleration still moves on to 120.
    ASSERT_EQ(120u, queue.size());
    EXPECT_EQ(0.0f, queue[1].deltaTime);
    EXPECT_FLOAT_EQ(0.01f, queue[2].deltaTime);
    EXPECT_EQ(119.0f, queue.back().x);
    float last[3];
    DorodGetLastAcceleration(last);
    EXPECT_EQ(120.0f, last[0]);

    DorodCommitTouches();
    DorodDidAccelerate(7.0f, 8.0f, 9.0f, 102.0);
    queue = Queue();
    ASSERT_EQ(1u, queue.size());
    EXPECT_EQ(7.0f, queue[0].x);
    // The interval runs from the sample of 101.2, although that one never entered the queue: 102.0
    // - 101.2 is about 0.8. The expected value repeats the sum in double before narrowing, so that
    // exact comparison holds.
    EXPECT_EQ(static_cast<float>(102.0 - (100.0 + 120 * 0.01)), queue[0].deltaTime);
}

TEST_F(InputStepTest, SamplesFromTheMotionThreadMeetTheFramesOnTheMainThread)
{
    std::atomic<bool> done{false};
    std::thread motion([&done] {
        for (int i = 0; i < 2000; ++i)
            DorodAccelerometerHandler(0.0, 1.0, 0.0, 200.0 + i * 0.001);
        done = true;
    });
    // How often this loop runs depends on scheduling, possibly not at all, so it checks a bound
    // that holds for any interleaving and not an exact count.
    while (!done)
    {
        DorodCommitTouches();
        EXPECT_LE(Queue().size(), size_t(kAccelerationQueueCapacity));
    }
    // After the join all 2000 samples have been delivered, so the last acceleration is settled and
    // can be compared exactly.
    motion.join();
    float last[3];
    DorodGetLastAcceleration(last);
    EXPECT_EQ(1.0f, last[1]);
    DorodInputReset();
    EXPECT_TRUE(Queue().empty());
}

TEST_F(InputStepTest, TheStepWaitsForTheSplashAndARunningPlayerAndResetsOnce)
{
    // A touch made before the step first runs is dropped by its reset.
    UIView view;
    view.boundsWidth = 320;
    view.boundsHeight = 568;
    UITouchRef touch = std::make_shared<UITouch>();
    touch->view = &view;
    DorodProcessTouches({touch}, {touch});
    DorodDidAccelerate(1, 2, 3, 50.0);
    const uint32_t counter = DorodGetTouchFrameCounter();

    // Each condition is tried alone: first the splash is unfinished with the player running, then
    // the splash is finished with the player paused. Either one must be enough to leave the
    // counter and the touch slot untouched.
    g_SplashFinished = false;
    DorodInputProcess();
    SetPlayerPauseState(kPlayerPaused);
    g_SplashFinished = true;
    DorodInputProcess();
    EXPECT_EQ(counter, DorodGetTouchFrameCounter());
    EXPECT_EQ(1u, DorodGetTouchSlotCount());

    SetPlayerPauseState(kPlayerRunning);
    DorodInputProcess();
    EXPECT_EQ(2u, DorodGetTouchFrameCounter());
    EXPECT_EQ(0u, DorodGetTouchCount());
    EXPECT_TRUE(Queue().empty());
    // Later steps only commit.
    DorodProcessTouches({touch}, {touch});
    // This step moves the counter from 2 to 3 and keeps the touch, where the first step ended with
    // none.
    DorodInputProcess();
    EXPECT_EQ(3u, DorodGetTouchFrameCounter());
    EXPECT_EQ(1u, DorodGetTouchCount());
}

TEST_F(InputStepTest, MotionReadingsAreTurnedToTheScreen)
{
    // Without a motion manager: zeros and the identity attitude.
    DorodUpdateMotionSensors();
    // The reference is taken once and read again after later updates, so the readings must be
    // refreshed in place.
    const DorodMotionReadings& readings = DorodGetMotionReadings();
    EXPECT_EQ(0.0f, readings.gravity[0]);
    EXPECT_EQ(1.0f, readings.attitude[3]);

    DorodStartMotionSensors(60);
    DorodMotionManager* motion = DorodGetMotionManager();
    ASSERT_NE(nullptr, motion);
    EXPECT_TRUE(motion->accelerometerStarted);
    EXPECT_FLOAT_EQ(1.0f / 60.0f, motion->accelerometerUpdateInterval);
    // The gyroscope is switched off by the build.
    EXPECT_FALSE(motion->deviceMotionStarted);
    motion->hasDeviceMotion = true;
    motion->gravity[0] = 1.0f;
    motion->gravity[2] = -0.25f;
    // A quarter turn about z.
    motion->attitude[0] = motion->attitude[1] = 0.0f;
    // Half of a quarter turn is 45 degrees, whose sine and cosine are both about 0.7071; they fill
    // z and w.
    motion->attitude[2] = motion->attitude[3] = 0.70710677f;
    TurnScreen(3);
    DorodUpdateMotionSensors();
    // Orientation 3 turns (x, y) into (-y, x), as for the samples: gravity (1, 0, -0.25) becomes
    // (0, 1, -0.25).
    EXPECT_EQ(0.0f, readings.gravity[0]);
    EXPECT_EQ(1.0f, readings.gravity[1]);
    EXPECT_EQ(-0.25f, readings.gravity[2]);
    // (0, 0, s, s) × (0, 0, s, -s) = (0, 0, 0, -1).
    EXPECT_NEAR(0.0f, readings.attitude[2], 1e-6f);
    // With s × s = 0.5, w is -0.5 - 0.5 = -1 and z is 0.5 - 0.5 = 0. The sign is that of the
    // product as computed; as a rotation, -1 equals the identity.
    EXPECT_NEAR(-1.0f, readings.attitude[3], 1e-6f);

    // A second start keeps the manager and does not start it again.
    motion->accelerometerStarted = false;
    // The flag was cleared by hand, so it would turn true again if this call started the
    // accelerometer once more.
    DorodStartMotionSensors(60);
    EXPECT_FALSE(DorodGetMotionManager()->accelerometerStarted);
    DorodStopMotionSensors();
    EXPECT_EQ(nullptr, DorodGetMotionManager());
    // Without frequency the accelerometer stays off.
    DorodStartMotionSensors(0);
    EXPECT_FALSE(DorodGetMotionManager()->accelerometerStarted);
}

TEST_F(InputStepTest, HeadingsFollowTheScreenAndFailuresMarkBothStatuses)
{
    // The reported heading of 10 degrees grows by 0, 180, 90 and 270 for orientations 1 to 4. The
    // vector (1, 2, 3) turns as the accelerations do, so orientation 3 gives (-2, 1, 3).
    const struct
    {
        int orientation;
        float heading;
        float x, y;
    } cases[] = {{3, 100.0f, -2, 1}, {2, 190.0f, -1, -2}, {1, 10.0f, 1, 2}, {4, 280.0f, 2, -1}};
    for (const auto& c : cases)
    {
        TurnScreen(c.orientation);
        DorodLocationDidUpdateHeading(10.0, 10.0, 1.0, 2.0, 3.0, 1e9);
        const DorodLastHeading& heading = DorodGetLastHeading();
        EXPECT_FLOAT_EQ(c.heading, heading.magneticHeading) << c.orientation;
        EXPECT_FLOAT_EQ(c.heading, heading.trueHeading) << c.orientation;
        EXPECT_EQ(c.x, heading.x) << c.orientation;
        EXPECT_EQ(c.y, heading.y) << c.orientation;
        EXPECT_EQ(3.0f, heading.z);
    }
    EXPECT_EQ(2, DorodGetHeadingStatus());
    // One failure moves both statuses to 3; the location update after it brings the location's
    // back to 2.
    DorodLocationDidFail();
    EXPECT_EQ(3, DorodGetLocationStatus());
    EXPECT_EQ(3, DorodGetHeadingStatus());
    DorodLocationDidUpdateLocation(1e9, 48.5, 2.25, 35.0, 5.0, 8.0);
    EXPECT_EQ(2, DorodGetLocationStatus());
    EXPECT_EQ(48.5f, DorodGetLastLocation().latitude);
    EXPECT_FALSE(DorodLocationShouldDisplayHeadingCalibration());
}
} // namespace
