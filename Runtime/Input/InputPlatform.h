// What the input manager asks of the platform layer: the frame's touch list
// and the screen height (GUI events measure y from the top). The shell
// installs its own; HeadlessInputPlatform is the one the headless player and
// the tests fill by hand. Keys, buttons and joystick axes go straight to the
// input manager (SetKeyState, SetJoystickAxis).
#pragma once

#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum TouchType : int32_t
{
    kTouchDirect = 0,
    kTouchIndirect = 1,
    kTouchStylus = 2,
};

// One touch of the frame's list: the 68-byte image that managed code copies
// byte for byte (little-endian, no padding).
struct Touch
{
    int32_t fingerId;
    // Screen pixels, origin at the bottom left.
    Vector2f position;
    Vector2f rawPosition;
    Vector2f positionDelta;
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(Touch) == 68, "the managed Touch image is 68 bytes");

class IInputPlatform
{
public:
    virtual ~IInputPlatform() {}
    // The number of touches in the frame's list.
    virtual uint32_t GetTouchCount() const = 0;
    // Copies touch index of the frame's list; false (touch untouched) when
    // index is not below the count.
    virtual bool GetTouch(uint32_t index, Touch& touch) const = 0;
    // The height of the screen in pixels.
    virtual float GetScreenHeight() const = 0;
};

// The touches that are neither ended nor cancelled nor indirect.
int GetActiveTouchCount(const IInputPlatform& platform);

// The installed platform, or null (then there are no touches and the screen
// height is 0). Main thread.
IInputPlatform* GetInputPlatform();
void SetInputPlatform(IInputPlatform* platform);

// A platform whose touch list and screen height are set by hand, up to 128
// touches. Main thread.
class HeadlessInputPlatform : public IInputPlatform
{
public:
    enum { kMaxTouches = 128 };

    explicit HeadlessInputPlatform(float screenHeight = 0.0f) : m_ScreenHeight(screenHeight), m_Count(0) {}

    uint32_t GetTouchCount() const override { return m_Count; }
    bool GetTouch(uint32_t index, Touch& touch) const override;
    float GetScreenHeight() const override { return m_ScreenHeight; }

    void SetScreenHeight(float height) { m_ScreenHeight = height; }
    // Replaces the list with count touches (more than 128 are cut off).
    void SetTouches(const Touch* touches, uint32_t count);
    void ClearTouches() { m_Count = 0; }

private:
    float m_ScreenHeight;
    uint32_t m_Count;
    Touch m_Touches[kMaxTouches];
};
