/*
 * Polls game controllers and passes their state to the input manager as joystick axes and key
 * states. DorodUpdateControllers drives it: it initialises on first use, walks the controller
 * list, reports each pad, its motion and its pause flag, and finally sends the keys that combine
 * all joysticks. Pause presses arrive through a handler between updates and wait in flags until
 * the next one. Controller indices are zero-based here, while joystick numbers passed to the input
 * manager start at 1. The framework is a table of callbacks, and replacing it resets the module so
 * that the next initialisation loads the new one.
 */
#include "Classes/Dorod/DorodGameControllers.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Valid button numbers are therefore 0 to 16, and only the first four controllers have a pause
// flag.
enum { kCombinedButtonCount = 17, kPauseFlagCount = 4 };

DorodGameControllerFramework g_ControllerFramework;
bool g_ControllerFrameworkLoaded = false;
bool g_JoysticksInitialized = false;

// One key that stands for the same button on every joystick. The code is looked up once in
// DorodInitJoysticks, while pressed is rebuilt in each update.
struct CombinedJoystickButton
{
    int keyCode;
    bool pressed;
};
CombinedJoystickButton g_CombinedJoystickButtons[kCombinedButtonCount];
bool g_ControllerPausePressed[kPauseFlagCount];
// Stored as x, y, z, w. It starts as the identity because ReportMotion divides by its squared
// length, and four zeros would have no inverse.
float g_PreviousControllerAttitude[4] = {0, 0, 0, 1};
double g_PreviousControllerAttitudeTime = 0.0;

double SecondsSinceReferenceDate()
{
    // The reference date is 2001-01-01, 978307200 s after 1970.
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - 978307200.0;
}

void ReportCombinedJoystickButton(int joystick, int button, bool pressed)
{
    // The number indexes a fixed array below, so one out of range is logged as an assertion and
    // dropped.
    if (button < 0 || button >= kCombinedButtonCount)
    {
        LogString("buttonNum < BTN_COUNT", __FILE__, __LINE__, kLogModeAssert);
        return;
    }
    char name[64];
    snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    // The key of this one joystick, such as "joystick 1 button 14", is sent at once; the combined
    // key waits for the end of the update.
    DorodSetKeyState(DorodStringToKey(name), pressed);
    // Or-ed so that a released button on a later controller doesn't undo a press on an earlier
    // one.
    g_CombinedJoystickButtons[button].pressed = g_CombinedJoystickButtons[button].pressed || pressed;
}

void ReportJoystickButton(int index, int button, const GCControllerButtonInput& input)
{
    ReportCombinedJoystickButton(index + 1, button, input.pressed);
    // The button number doubles as an axis number, which keeps the analogue value: a left trigger
    // pulled halfway is 0.5 on axis 10.
    DorodSetJoystickPosition(index + 1, button, input.value);
}

void ReportJoystickVector(int index, int axisX, int axisY, int axisZ, const float vector[3])
{
    DorodSetJoystickPosition(index + 1, axisX, vector[0]);
    DorodSetJoystickPosition(index + 1, axisY, vector[1]);
    DorodSetJoystickPosition(index + 1, axisZ, vector[2]);
}

void ControllerPausedHandler(GCController* controller)
{
    const std::vector<GCController*>* list = DorodGetControllers();
    if (list == nullptr)
        return;
    // The handler gets only the controller, so its position in the current list gives the flag's
    // index. A controller no longer listed is ignored.
    const auto found = std::find(list->begin(), list->end(), controller);
    if (found == list->end())
        return;
    const size_t index = static_cast<size_t>(found - list->begin());
    if (index < kPauseFlagCount)
        g_ControllerPausePressed[index] = !g_ControllerPausePressed[index];
}

// The numbers are fixed and shared by basic and extended pads. 10 and 11 are left to the triggers,
// which only the extended branch of DorodUpdateControllers reports, and 0 is the pause button.
void ReportGamepadButtons(int index, const GCGamepad& pad)
{
    ReportJoystickButton(index, 4, pad.dpad.up);
    ReportJoystickButton(index, 5, pad.dpad.right);
    ReportJoystickButton(index, 6, pad.dpad.down);
    ReportJoystickButton(index, 7, pad.dpad.left);
    ReportJoystickButton(index, 14, pad.buttonA);
    ReportJoystickButton(index, 13, pad.buttonB);
    ReportJoystickButton(index, 12, pad.buttonY);
    ReportJoystickButton(index, 15, pad.buttonX);
    ReportJoystickButton(index, 8, pad.leftShoulder);
    ReportJoystickButton(index, 9, pad.rightShoulder);
}

void ReportMotion(int index, const GCMotion& motion)
{
    float rate[3];
    float attitude[4];
    // A controller that doesn't respond to the property is taken to deliver both values; only an
    // explicit no leads to the estimate from gravity.
    if (!motion.respondsToHasAttitudeAndRotationRate || motion.hasAttitudeAndRotationRate)
    {
        std::memcpy(rate, motion.rotationRate, sizeof(rate));
        std::memcpy(attitude, motion.attitude, sizeof(attitude));
    }
    else
    {
        // Gravity alone: the attitude that turns gravity to straight down,
        // and the rate from its change since the last estimate.
        static const float kDown[3] = {0.0f, 0.0f, -1.0f};
        ShortestArcQuaternion(motion.gravity, kDown, attitude);
        const double now = SecondsSinceReferenceDate();
        const float* p = g_PreviousControllerAttitude;
        const float lengthSquared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3];
        // The inverse of a quaternion is its conjugate divided by its squared length, so x, y and
        // z change sign and w does not.
        const float inverse[4] = {-p[0] / lengthSquared, -p[1] / lengthSquared, -p[2] / lengthSquared,
                                  p[3] / lengthSquared};
        // d = inverse × attitude (Hamilton product).
        const float* a = inverse;
        const float* b = attitude;
        // d is the turn from the previous attitude to the new one; the lines after it split d into
        // three angles.
        const float dx = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
        const float dy = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
        const float dz = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
        const float dw = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
        const float scale = static_cast<float>(1.0 / (g_PreviousControllerAttitudeTime - now));
        rate[0] = std::atan2(2.0f * (dw * dy + dx * dz), 1.0f - 2.0f * (dx * dx + dy * dy)) * scale;
        // Rounding can push the sine slightly past 1, where asin would return NaN, so it is
        // clamped first.
        rate[1] = std::asin(std::clamp(2.0f * (dw * dx - dy * dz), -1.0f, 1.0f)) * scale;
        rate[2] = std::atan2(2.0f * (dw * dz + dx * dy), 1.0f - 2.0f * (dx * dx + dz * dz)) * scale;
        // Stored only after the difference has been taken; earlier, the new attitude would be
        // compared with itself.
        std::memcpy(g_PreviousControllerAttitude, attitude, sizeof(attitude));
        g_PreviousControllerAttitudeTime = now;
    }
    // Gravity and acceleration are reported as measured on both paths; rate and attitude come from
    // whichever branch ran.
    ReportJoystickVector(index, 15, 16, 17, motion.gravity);
    ReportJoystickVector(index, 18, 19, 20, motion.userAcceleration);
    ReportJoystickVector(index, 21, 22, 23, rate);
    for (int i = 0; i < 4; ++i)
        DorodSetJoystickPosition(index + 1, 24 + i, attitude[i]);
}
} // namespace

void SetDorodGameControllerFramework(const DorodGameControllerFramework* framework)
{
    g_ControllerFramework = framework != nullptr ? *framework : DorodGameControllerFramework();
    // Clears the initialised mark, so the next DorodInitJoysticks calls the new framework's load.
    DorodResetJoysticks();
}

void DorodResetJoysticks()
{
    g_JoysticksInitialized = false;
    g_ControllerFrameworkLoaded = false;
    std::memset(g_ControllerPausePressed, 0, sizeof(g_ControllerPausePressed));
    const float identity[4] = {0, 0, 0, 1};
    std::memcpy(g_PreviousControllerAttitude, identity, sizeof(identity));
    // With the time at 0, the next estimate from gravity spans all the seconds since the reference
    // date, so its rate comes out close to zero.
    g_PreviousControllerAttitudeTime = 0.0;
}

void DorodInitJoysticks()
{
    if (g_JoysticksInitialized)
        return;
    // Set before loading, so a failed load is not tried again until DorodResetJoysticks.
    g_JoysticksInitialized = true;
    g_ControllerFrameworkLoaded = g_ControllerFramework.load != nullptr && g_ControllerFramework.load();
    for (int b = 0; b < kCombinedButtonCount; ++b)
    {
        char name[32];
        // The name has no joystick number, unlike the one in ReportCombinedJoystickButton, so it
        // yields the combined key.
        snprintf(name, sizeof(name), "joystick button %d", b);
        g_CombinedJoystickButtons[b] = CombinedJoystickButton{DorodStringToKey(name), false};
    }
}

const std::vector<GCController*>* DorodGetControllers()
{
    // Null until DorodInitJoysticks has loaded the framework successfully, so callers must
    // initialise first and handle null.
    if (!g_ControllerFrameworkLoaded || g_ControllerFramework.controllers == nullptr)
        return nullptr;
    return g_ControllerFramework.controllers();
}

int DorodGetJoystickCount()
{
    const std::vector<GCController*>* list = DorodGetControllers();
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

void DorodGetJoystickName(int index, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    const std::vector<GCController*>* list = DorodGetControllers();
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size() || (*list)[index] == nullptr)
    {
        snprintf(buffer, size, "%s", "unknown");
        return;
    }
    const GCController& controller = *(*list)[index];
    // The vendor name is tested first, so a forwarded controller is "unknown" whether or not it is
    // attached.
    const char* connection = controller.vendorName.find("Forwarded") != std::string::npos
                                 ? "unknown"
                                 : controller.attachedToDevice ? "wired" : "wireless";
    // An extended wireless controller at index 0 gives "[extended,wireless] joystick 1 by " and
    // the vendor name. Text that doesn't fit is cut, and the buffer stays terminated. "basic" also
    // covers a controller with no gamepad profile.
    snprintf(buffer, size, "[%s,%s] joystick %d by %s", controller.extendedGamepad != nullptr ? "extended" : "basic",
             connection, index + 1, controller.vendorName.c_str());
}

void DorodGetControllerNames(dynamic_array<core::string>& names)
{
    names.clear();
    DorodInitJoysticks();
    const int count = DorodGetJoystickCount();
    for (int i = 0; i < count; ++i)
    {
        char name[128] = {};
        DorodGetJoystickName(i, name, sizeof(name));
        names.push_back(core::string(name));
    }
}

void DorodUpdateControllers()
{
    DorodInitJoysticks();
    const std::vector<GCController*>* list = DorodGetControllers();
    // Cleared before the walk, because the reports below can only turn a combined button on.
    for (CombinedJoystickButton& button : g_CombinedJoystickButtons)
        button.pressed = false;
    // Without a list the loop is skipped, but the combined keys are still sent at the end, all
    // released.
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
    {
        GCController* controller = (*list)[i];
        // A null place is skipped without renumbering the controllers after it.
        if (controller == nullptr)
            continue;
        const int index = static_cast<int>(i);
        const int joystick = index + 1;
        // Installed only where no handler is set, so one that is already there stays.
        if (!controller->controllerPausedHandler)
            controller->controllerPausedHandler = &ControllerPausedHandler;
        if (const GCExtendedGamepad* pad = controller->extendedGamepad.get())
        {
            DorodSetJoystickPosition(joystick, 0, pad->leftThumbstick.xAxis.value);
            // The vertical axis is negated: a stick value of 1 is reported as -1.
            DorodSetJoystickPosition(joystick, 1, -pad->leftThumbstick.yAxis.value);
            DorodSetJoystickPosition(joystick, 2, pad->rightThumbstick.xAxis.value);
            DorodSetJoystickPosition(joystick, 3, -pad->rightThumbstick.yAxis.value);
            ReportGamepadButtons(index, *pad);
            ReportJoystickButton(index, 10, pad->leftTrigger);
            ReportJoystickButton(index, 11, pad->rightTrigger);
        }
        else if (const GCGamepad* basic = controller->gamepad.get())
        {
            // This profile is read without thumbsticks, so the directional pad drives axes 0 and 1
            // as well as buttons 4 to 7.
            DorodSetJoystickPosition(joystick, 0, basic->dpad.xAxis.value);
            DorodSetJoystickPosition(joystick, 1, -basic->dpad.yAxis.value);
            ReportGamepadButtons(index, *basic);
        }
        if (const GCMotion* motion = controller->motion.get())
            ReportMotion(index, *motion);
        const bool paused = i < kPauseFlagCount && g_ControllerPausePressed[i];
        ReportCombinedJoystickButton(joystick, 0, paused);
        // Cleared once reported, so a pause shows as button 0 held for one update and released in
        // the next unless the handler runs again.
        if (i < kPauseFlagCount)
            g_ControllerPausePressed[i] = false;
    }
    // Sent after all controllers have been merged, so each combined key gets one final state per
    // update.
    for (const CombinedJoystickButton& button : g_CombinedJoystickButtons)
        DorodSetKeyState(button.keyCode, button.pressed);
}

void DorodSetJoystickPosition(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void DorodSetKeyState(int key, bool pressed)
{
    // 0 is what DorodStringToKey returns for a missing or empty name, so such a key is ignored.
    if (key == 0)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(key, pressed);
}

int DorodStringToKey(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    return InputManager::KeyNameToCode(name);
}

// Writes the rotation that turns the direction of v onto that of u, as x, y, z, w. Neither input
// needs unit length, since both are normalised here.
void ShortestArcQuaternion(const float v[3], const float u[3], float out[4])
{
    const float identity[4] = {0, 0, 0, 1};
    const float kEpsilon = 1.1920929e-7f;
    const float vLength = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float uLength = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // A vector of almost no length has no direction, and dividing by its length would spoil the
    // result, so the answer is no rotation.
    if (vLength < kEpsilon || uLength < kEpsilon)
    {
        std::memcpy(out, identity, sizeof(identity));
        return;
    }
    const float a[3] = {v[0] / vLength, v[1] / vLength, v[2] / vLength};
    const float b[3] = {u[0] / uLength, u[1] / uLength, u[2] / uLength};
    const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (dot >= 0.999999f)
    {
        std::memcpy(out, identity, sizeof(identity));
        return;
    }
    // For opposite vectors dot + 1 is almost 0, and so is s below; returning here avoids dividing
    // by it.
    if (dot < -0.999999f)
    {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        out[3] = 0.0f;
        return;
    }
    // s is twice the cosine of half the angle, so the cross product over s gives the vector part
    // and s / 2 gives w. From (1, 0, 0) to (0, 0, -1) dot is 0, s is about 1.414 and the result is
    // about (0, 0.707, 0, 0.707), a quarter turn about y.
    const float s = std::sqrt(2.0f * (dot + 1.0f));
    float q[4] = {(a[1] * b[2] - a[2] * b[1]) / s, (a[2] * b[0] - a[0] * b[2]) / s, (a[0] * b[1] - a[1] * b[0]) / s,
                  s / 2.0f};
    // Scaling to unit length again removes the rounding left by the steps above.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i)
        out[i] = q[i] / length;
}
