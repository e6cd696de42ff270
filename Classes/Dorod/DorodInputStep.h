// The shell's input step, once a frame before the player loop, and the device
// sensors it feeds: the accelerometer's samples (queued from the motion
// queue's thread under the input mutex, at most 120 a frame), the gyroscope
// and device motion polled each frame, and the heading and location the
// location delegate reports. Readings follow the screen as the user sees it:
// x and y are turned by the content orientation.
#pragma once

#include <cstddef>
#include <cstdint>

struct AccelerationEvent
{
    float x;
    float y;
    float z;
    // Seconds since the previous sample (0 for the first).
    float deltaTime;
};

enum { kAccelerationQueueCapacity = 120 };

// What the step asks of the shell: whether the engine's splash screen allows
// input (unfilled: it does) and the build's gyroscope switch.
struct DorodInputStepHooks
{
    bool (*splashScreenFinished)() = nullptr;
    bool gyroscopeFeatureEnabled = false;
};
void SetDorodInputStepHooks(const DorodInputStepHooks* hooks);

// The input step: nothing while the player is paused or the splash screen
// runs; the first time it may run, the input is reset (touches and samples
// of the splash screen are dropped); then the motion poll and the touches'
// commit. DorodInputStepReady does the first part and answers whether the
// rest is to run. Main thread.
void DorodInputProcess();
bool DorodInputStepReady();
// Forgets that the step ran (tests; a new run of the player).
void DorodResetInputStep();

// (x, y) turned by content orientation o: 2 (-x, -y), 3 (-y, x), 4 (y, -x),
// otherwise unchanged.
void DorodCompensateForOrientation(int orientation, float& x, float& y);

// A motion manager as CoreMotion's: what the hardware has and its latest
// readings, which the platform (or a test) writes.
struct DorodMotionManager
{
    bool accelerometerAvailable = true;
    bool gyroAvailable = false;
    bool deviceMotionAvailable = false;
    bool hasGyroData = false;
    float gyroRotationRate[3] = {};
    bool hasDeviceMotion = false;
    float rotationRate[3] = {};
    float userAcceleration[3] = {};
    float gravity[3] = {};
    float attitude[4] = {0, 0, 0, 1};
    // What the shell started.
    bool accelerometerStarted = false;
    float accelerometerUpdateInterval = 0.0f;
    bool gyroStarted = false;
    bool deviceMotionStarted = false;
};

// Creates the motion manager (when there is none) and starts the
// accelerometer at accelerometerFrequency updates a second when that is at
// least 1; with the gyroscope switch on, the gyroscope and device motion too.
// Main thread.
void DorodStartMotionSensors(int accelerometerFrequency);
// Stops and drops the motion manager.
void DorodStopMotionSensors();
// The motion manager, null before the start.
DorodMotionManager* DorodGetMotionManager();
bool DorodIsGyroAvailable();

// One accelerometer sample from the motion queue (g, device axes): turned
// by the orientation and queued. Any thread.
void DorodAccelerometerHandler(double x, double y, double z, double timestamp);
// Queues one sample (already turned). The first sample after a frame
// boundary starts a new batch. Any thread; under the input mutex.
void DorodDidAccelerate(float x, float y, float z, double timestamp);
// Empties the queue and zeroes the last sample. Any thread.
void DorodClearAccelerationQueue();
// Copies up to capacity queued samples into out; answers how many.
size_t DorodGetAccelerationEvents(AccelerationEvent* out, size_t capacity);
void DorodGetLastAcceleration(float out[3]);

// The engine's latest motion readings.
struct DorodMotionReadings
{
    float gyroRotationRate[3];
    float gyroRotationRateUnbiased[3];
    float gravity[3];
    float userAcceleration[3];
    float attitude[4];
};
const DorodMotionReadings& DorodGetMotionReadings();
void DorodSetGyroRotationRate(int index, float x, float y, float z);
void DorodSetGyroRotationRateUnbiased(int index, float x, float y, float z);
void DorodSetGravity(int index, float x, float y, float z);
void DorodSetUserAcceleration(int index, float x, float y, float z);
void DorodSetAttitude(int index, float x, float y, float z, float w);
// The per-frame poll: the motion manager's readings, turned by the
// orientation (zeros and the identity attitude without data). Main thread.
void DorodUpdateMotionSensors();

// The location delegate.
struct DorodLastLocation
{
    double timestamp;
    float latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
};
struct DorodLastHeading
{
    float magneticHeading, trueHeading, x, y, z;
    double timestamp;
};
void DorodLocationDidUpdateLocation(double timestamp, double latitude, double longitude, double altitude,
                                    double horizontalAccuracy, double verticalAccuracy);
// Headings in degrees, the raw geomagnetic vector in device axes.
void DorodLocationDidUpdateHeading(double magneticHeading, double trueHeading, double x, double y, double z,
                                   double timestamp);
void DorodLocationDidFail();
bool DorodLocationShouldDisplayHeadingCalibration();
// 0 none yet, 2 updated, 3 failed.
int32_t DorodGetLocationStatus();
int32_t DorodGetHeadingStatus();
const DorodLastLocation& DorodGetLastLocation();
const DorodLastHeading& DorodGetLastHeading();
