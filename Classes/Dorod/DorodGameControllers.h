// Game controllers as the GameController framework reports them, polled once a
// frame after the touches' commit and written into the input manager:
// joystick J (controller index + 1) gets its axes and its buttons both as
// keys ("joystick J button B") and as axis B, and the 17 combined buttons
// ("joystick button B") are down while any controller presses them. The
// framework is found once, on the first poll; without it there are no
// controllers and the combined buttons are released every frame. Main thread;
// a controller's pause handler only flips a flag the frame reads.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The framework's controller records, as the platform (or a test) fills them.
struct GCControllerButtonInput
{
    float value = 0.0f;
    bool pressed = false;
};
struct GCControllerAxisInput
{
    float value = 0.0f;
};
struct GCControllerDirectionPad
{
    GCControllerAxisInput xAxis, yAxis;
    GCControllerButtonInput up, down, left, right;
};
struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY, leftShoulder, rightShoulder;
};
struct GCExtendedGamepad : GCGamepad
{
    GCControllerDirectionPad leftThumbstick, rightThumbstick;
    GCControllerButtonInput leftTrigger, rightTrigger;
};
struct GCMotion
{
    float gravity[3] = {};
    float userAcceleration[3] = {};
    float rotationRate[3] = {};
    float attitude[4] = {0, 0, 0, 1};
    // Profiles of newer systems answer whether they measure the attitude and
    // rotation; older ones do not answer and always do.
    bool respondsToHasAttitudeAndRotationRate = false;
    bool hasAttitudeAndRotationRate = true;
};
class GCController;
typedef std::function<void(GCController*)> GCControllerPausedHandler;
class GCController
{
public:
    std::string vendorName;
    bool attachedToDevice = false;
    std::unique_ptr<GCExtendedGamepad> extendedGamepad;
    std::unique_ptr<GCGamepad> gamepad;
    std::unique_ptr<GCMotion> motion;
    GCControllerPausedHandler controllerPausedHandler;
};

// The framework as the shell reaches it: loading it (false: absent) and its
// controllers list. Unfilled: absent.
struct DorodGameControllerFramework
{
    bool (*load)() = nullptr;
    const std::vector<GCController*>* (*controllers)() = nullptr;
};
void SetDorodGameControllerFramework(const DorodGameControllerFramework* framework);
// Forgets the framework lookup, the combined buttons and the pause flags
// (tests; a new run of the player).
void DorodResetJoysticks();

void DorodInitJoysticks();
// The controllers list, null without the framework.
const std::vector<GCController*>* DorodGetControllers();
int DorodGetJoystickCount();
// "[extended|basic,wired|wireless|unknown] joystick N by VENDOR" into buffer
// (at most size bytes, NUL-terminated); "unknown" without the framework.
void DorodGetJoystickName(int index, char* buffer, size_t size);
// One name a controller.
void DorodGetControllerNames(dynamic_array<core::string>& names);
// The per-frame poll.
void DorodUpdateControllers();

// The input manager's side.
void DorodSetJoystickPosition(int joystick, int axis, float value);
void DorodSetKeyState(int key, bool pressed);
int DorodStringToKey(const char* name);

// The rotation (x, y, z, w) that turns direction v onto direction u.
void ShortestArcQuaternion(const float v[3], const float u[3], float out[4]);
