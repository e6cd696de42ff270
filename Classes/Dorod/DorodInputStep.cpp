/*
 * Gates the frame's input on pause and splash screen, then copies the motion manager's readings
 * into the engine's record and commits the touches. Accelerometer samples take another path: they
 * arrive whenever the sensor delivers, are turned to the screen and wait in a queue that is tagged
 * with the touch frame counter. Location and heading callbacks just overwrite the last value and a
 * status. All of it lives in file-level state, of which the mutex covers the accelerometer part
 * alone, so the other functions rely on being called from one thread.
 */
#include "Classes/Dorod/DorodInputStep.h"

#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/Threads/Mutex.h"

#include <cmath>
#include <cstring>

namespace
{
DorodInputStepHooks g_InputStepHooks;
bool g_InputStepInitialized = false;

// The accelerometer queue, under the input mutex.
Mutex& InputMutex()
{
    // Built on first use, so a sample that arrives early still finds a constructed mutex.
    static Mutex s_Mutex;
    return s_Mutex;
}
AccelerationEvent g_AccelerationQueue[kAccelerationQueueCapacity];
size_t g_AccelerationCount = 0;
float g_LastAcceleration[3] = {};
int32_t g_LastAccelerationFrame = 0;
// Negative until the first sample; DorodDidAccelerate takes that as having no earlier time and
// reports a deltaTime of 0.
double g_LastAccelerationTime = -1.0;

DorodMotionManager* g_MotionManager = nullptr;
const float kGyroUpdateInterval = 0.0f;

DorodMotionReadings g_MotionReadings = {{}, {}, {}, {}, {0, 0, 0, 1}};

int32_t g_LocationStatus = 0;
int32_t g_HeadingStatus = 0;
DorodLastLocation g_LastLocation = {};
DorodLastHeading g_LastHeading = {};

int ContentOrientation()
{
    return DorodCurrentScreenOrientation();
}

void SetVector(float out[3], float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// a × b, Hamilton product of (x, y, z, w) quaternions.
void MultiplyQuaternions(const float a[4], const float b[4], float out[4])
{
    // The results go to locals first, so out may be the same array as a or b. The order of the
    // factors matters: a × b and b × a differ in general.
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}
} // namespace

void SetDorodInputStepHooks(const DorodInputStepHooks* hooks)
{
    // Null brings back the defaults: no splash screen check and the gyroscope switch off.
    g_InputStepHooks = hooks != nullptr ? *hooks : DorodInputStepHooks();
    SetDorodClearAccelerationQueueHook(&DorodClearAccelerationQueue);
}

bool DorodInputStepReady()
{
    // Both early returns leave the initialized flag alone, so the reset waits for the first frame
    // that passes both checks. A later pause and resume does not reset again.
    if (GetPlayerPause() != kPlayerRunning)
        return false;
    if (g_InputStepHooks.splashScreenFinished != nullptr && !g_InputStepHooks.splashScreenFinished())
        return false;
    if (!g_InputStepInitialized)
    {
        // Installed here as well for a run in which SetDorodInputStepHooks was never called, and
        // ahead of the reset so that the queue can already be cleared through it.
        SetDorodClearAccelerationQueueHook(&DorodClearAccelerationQueue);
        DorodInputReset();
        g_InputStepInitialized = true;
    }
    return true;
}

void DorodInputProcess()
{
    if (!DorodInputStepReady())
        return;
    DorodUpdateMotionSensors();
    DorodCommitTouches();
}

void DorodResetInputStep()
{
    g_InputStepInitialized = false;
}

void DorodCompensateForOrientation(int orientation, float& x, float& y)
{
    // Both inputs are kept because x is overwritten before y is computed. With orientation 3, (1,
    // 0) becomes (0, 1); reading the new x for y would give 0.
    const float ox = x;
    const float oy = y;
    switch (orientation)
    {
        case 2:
            x = -ox;
            y = -oy;
            break;
        case 3:
            x = -oy;
            y = ox;
            break;
        case 4:
            x = oy;
            y = -ox;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Motion

void DorodStartMotionSensors(int accelerometerFrequency)
{
    // Only the call that creates the manager can start the accelerometer. A later call may still
    // start the gyroscope and device motion, but leaves the accelerometer and its interval as they
    // are.
    const bool existed = g_MotionManager != nullptr;
    if (!existed)
        g_MotionManager = new DorodMotionManager();
    DorodMotionManager& motion = *g_MotionManager;
    if (g_InputStepHooks.gyroscopeFeatureEnabled)
    {
        if (motion.gyroAvailable)
            motion.gyroStarted = true;
        if (motion.deviceMotionAvailable)
            motion.deviceMotionStarted = true;
    }
    // The lower bound also keeps the division below from dividing by zero; a frequency of 60 gives
    // an interval of about 0.0167 seconds.
    if (!existed && motion.accelerometerAvailable && accelerometerFrequency >= 1)
    {
        motion.accelerometerStarted = true;
        motion.accelerometerUpdateInterval = 1.0f / static_cast<float>(accelerometerFrequency);
    }
    (void)kGyroUpdateInterval;
}

void DorodStopMotionSensors()
{
    delete g_MotionManager;
    // Nulled so that the per-frame poll falls back to its defaults and the next start creates a
    // new manager.
    g_MotionManager = nullptr;
}

DorodMotionManager* DorodGetMotionManager()
{
    return g_MotionManager;
}

bool DorodIsGyroAvailable()
{
    return g_MotionManager != nullptr && g_MotionManager->gyroAvailable;
}

void DorodAccelerometerHandler(double x, double y, double z, double timestamp)
{
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    // z is passed on unturned, since the screen turns about that axis. The lock is taken later, in
    // DorodDidAccelerate, and it is not held during the turn.
    DorodCompensateForOrientation(ContentOrientation(), fx, fy);
    DorodDidAccelerate(fx, fy, static_cast<float>(z), timestamp);
}

void DorodDidAccelerate(float x, float y, float z, double timestamp)
{
    ScopedMutexLock lock(InputMutex());
    const int32_t frame = static_cast<int32_t>(DorodGetTouchFrameCounter());
    // The old batch is dropped when a sample of a new frame arrives, not when the frame begins.
    // Without new samples the getters go on returning the previous batch.
    if (g_LastAccelerationFrame != frame)
    {
        g_AccelerationCount = 0;
        SetVector(g_LastAcceleration, 0.0f, 0.0f, 0.0f);
    }
    // In a full queue the new sample is not stored, but the last acceleration and its time still
    // move on. After a 121st sample in one frame the queue holds the first 120 and
    // DorodGetLastAcceleration returns the 121st.
    if (g_AccelerationCount < kAccelerationQueueCapacity)
    {
        const float deltaTime =
            g_LastAccelerationTime > 0.0 ? static_cast<float>(timestamp - g_LastAccelerationTime) : 0.0f;
        g_AccelerationQueue[g_AccelerationCount++] = AccelerationEvent{x, y, z, deltaTime};
    }
    SetVector(g_LastAcceleration, x, y, z);
    g_LastAccelerationFrame = frame;
    g_LastAccelerationTime = timestamp;
}

void DorodClearAccelerationQueue()
{
    ScopedMutexLock lock(InputMutex());
    // The last sample's time and frame are kept, so the next deltaTime is still measured from the
    // last sample before the clearing.
    g_AccelerationCount = 0;
    SetVector(g_LastAcceleration, 0.0f, 0.0f, 0.0f);
}

size_t DorodGetAccelerationEvents(AccelerationEvent* out, size_t capacity)
{
    ScopedMutexLock lock(InputMutex());
    // Reading does not empty the queue. With 5 samples queued and a capacity of 3, the caller gets
    // the 3 oldest, and the same ones again on the next call.
    const size_t count = g_AccelerationCount < capacity ? g_AccelerationCount : capacity;
    if (count > 0)
        std::memcpy(out, g_AccelerationQueue, count * sizeof(AccelerationEvent));
    return count;
}

void DorodGetLastAcceleration(float out[3])
{
    ScopedMutexLock lock(InputMutex());
    std::memcpy(out, g_LastAcceleration, sizeof(g_LastAcceleration));
}

// The reference is to the live record, so what the caller sees changes with the next poll.
const DorodMotionReadings& DorodGetMotionReadings()
{
    return g_MotionReadings;
}

// The device index is ignored here and in the four setters below: there is one set of readings.
void DorodSetGyroRotationRate(int, float x, float y, float z)
{
    SetVector(g_MotionReadings.gyroRotationRate, x, y, z);
}

void DorodSetGyroRotationRateUnbiased(int, float x, float y, float z)
{
    SetVector(g_MotionReadings.gyroRotationRateUnbiased, x, y, z);
}

void DorodSetGravity(int, float x, float y, float z)
{
    SetVector(g_MotionReadings.gravity, x, y, z);
}

void DorodSetUserAcceleration(int, float x, float y, float z)
{
    SetVector(g_MotionReadings.userAcceleration, x, y, z);
}

void DorodSetAttitude(int, float x, float y, float z, float w)
{
    g_MotionReadings.attitude[0] = x;
    g_MotionReadings.attitude[1] = y;
    g_MotionReadings.attitude[2] = z;
    g_MotionReadings.attitude[3] = w;
}

void DorodUpdateMotionSensors()
{
    // The locals start from the no-data values and are always written out, so old readings do not
    // linger once the manager is gone or has no data.
    float gyroRate[3] = {};
    float motionRate[3] = {};
    float userAcceleration[3] = {};
    float gravity[3] = {};
    float attitude[4] = {0, 0, 0, 1};
    if (const DorodMotionManager* motion = g_MotionManager)
    {
        // Gyroscope data and device motion are checked separately, as either can be present
        // without the other.
        if (motion->hasGyroData)
            std::memcpy(gyroRate, motion->gyroRotationRate, sizeof(gyroRate));
        if (motion->hasDeviceMotion)
        {
            std::memcpy(motionRate, motion->rotationRate, sizeof(motionRate));
            std::memcpy(userAcceleration, motion->userAcceleration, sizeof(userAcceleration));
            std::memcpy(gravity, motion->gravity, sizeof(gravity));
            std::memcpy(attitude, motion->attitude, sizeof(attitude));
        }
    }
    // Read once, so that the vectors and the attitude of one poll are turned by the same
    // orientation.
    const int o = ContentOrientation();
    for (float* v : {gyroRate, motionRate, userAcceleration, gravity})
        DorodCompensateForOrientation(o, v[0], v[1]);
    DorodSetGyroRotationRate(0, gyroRate[0], gyroRate[1], gyroRate[2]);
    DorodSetGyroRotationRateUnbiased(0, motionRate[0], motionRate[1], motionRate[2]);
    DorodSetUserAcceleration(0, userAcceleration[0], userAcceleration[1], userAcceleration[2]);
    DorodSetGravity(0, gravity[0], gravity[1], gravity[2]);

    // Turns about z for orientations 2, 3 and 4, as (x, y, z, w): 180, 270 and 90 degrees. A
    // quaternion and its negative are the same rotation, so the last row equals (0, 0, 0.707,
    // 0.707).
    static const float kScreenTurns[3][4] = {
        {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.70710677f, -0.70710677f},
        {0.0f, 0.0f, -0.70710677f, -0.70710677f},
    };
    if (o >= 2 && o <= 4)
    {
        float turned[4];
        // The turn is the right-hand factor, so it applies in the device's own axes before the
        // attitude. An identity attitude in orientation 2 becomes (0, 0, 1, 0).
        MultiplyQuaternions(attitude, kScreenTurns[o - 2], turned);
        std::memcpy(attitude, turned, sizeof(attitude));
    }
    DorodSetAttitude(0, attitude[0], attitude[1], attitude[2], attitude[3]);
}

// ---------------------------------------------------------------------------
// Location

void DorodLocationDidUpdateLocation(double timestamp, double latitude, double longitude, double altitude,
                                    double horizontalAccuracy, double verticalAccuracy)
{
    g_LocationStatus = 2;
    // The values are narrowed to float, while the timestamp stays a double.
    g_LastLocation = DorodLastLocation{timestamp,
                                       static_cast<float>(latitude),
                                       static_cast<float>(longitude),
                                       static_cast<float>(altitude),
                                       static_cast<float>(horizontalAccuracy),
                                       static_cast<float>(verticalAccuracy)};
}

void DorodLocationDidUpdateHeading(double magneticHeading, double trueHeading, double x, double y, double z,
                                   double timestamp)
{
    g_HeadingStatus = 2;
    const int o = ContentOrientation();
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    DorodCompensateForOrientation(o, fx, fy);
    // The compass angle has to follow the same turn as the vector's x and y.
    const double turn = o == 2 ? -180.0 : o == 3 ? -270.0 : o == 4 ? -90.0 : 0.0;
    // 360 is added first because fmod keeps the sign of its first argument. A heading of 45 in
    // orientation 3 gives 45 + 360 - 270 = 135, where 45 - 270 alone would stay at -225.
    const float magnetic = static_cast<float>(std::fmod(magneticHeading + 360.0 + turn, 360.0));
    const float trueNorth = static_cast<float>(std::fmod(trueHeading + 360.0 + turn, 360.0));
    g_LastHeading = DorodLastHeading{magnetic, trueNorth, fx, fy, static_cast<float>(z), timestamp};
}

void DorodLocationDidFail()
{
    // One failure marks both, but the last location and heading keep their values, so a reader has
    // to look at the status. The next update of either kind restores only its own status.
    g_LocationStatus = 3;
    g_HeadingStatus = 3;
}

bool DorodLocationShouldDisplayHeadingCalibration()
{
    return false;
}

int32_t DorodGetLocationStatus()
{
    return g_LocationStatus;
}

int32_t DorodGetHeadingStatus()
{
    return g_HeadingStatus;
}

const DorodLastLocation& DorodGetLastLocation()
{
    return g_LastLocation;
}

const DorodLastHeading& DorodGetLastHeading()
{
    return g_LastHeading;
}
