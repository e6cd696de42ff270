/*
 * Follows one finger across the frame's touches and turns its travel from an origin into the
 * control's value. Update picks the touch and hands it to Grab, Drag or Release, which share
 * fingerId, isDown and origin. At most one touch is acted on per Update, and the base Update then
 * runs on the result.
 */
#include "Managed/Game/Input/TouchStickSource.h"

#include "Managed/DorodEngine/Input.h"

namespace SpaceShooter
{
namespace
{
// The engine's touch phases: a touch begins, ends or is cancelled.
constexpr int32_t kTouchStickBegan = 0;
constexpr int32_t kTouchStickEnded = 3;
constexpr int32_t kTouchStickCanceled = 4;
} // namespace

void TouchStickSource_o::Constructor(DorodEngine::Rect_v stickArea, DorodEngine::Vector4_v parameters)
{
    area = stickArea;
    stickParameters = parameters;
    fingerId = -1;
}

void TouchStickSource_o::Constructor(InputControl_o* next, DorodEngine::Rect_v stickArea,
                                     DorodEngine::Vector4_v parameters)
{
    // The next control is not stored here; the declaration passes it to the base constructor.
    area = stickArea;
    stickParameters = parameters;
    fingerId = -1;
}

void TouchStickSource_o::Update()
{
    const int32_t touches = DorodEngine::Input_o::get_touchCount();
    for (int32_t i = 0; i < touches; ++i)
    {
        DorodEngine::Touch_v touch = DorodEngine::Input_o::GetTouch(i);
        if (isDown && touch.get_fingerId() == fingerId)
        {
            const int32_t phase = touch.get_phase();
            if (phase == kTouchStickEnded || phase == kTouchStickCanceled)
                Release();
            else
                Drag(touch);
            break;
        }
        // Also reached while another finger holds the stick, so Grab can replace the holder
        // without a Release.
        if (touch.get_phase() == kTouchStickBegan && area.Contains(touch.get_position()))
        {
            Grab(touch);
            break;
        }
    }
    InputControl_o::Update();
}

void TouchStickSource_o::Grab(DorodEngine::Touch_v touch)
{
    fingerId = touch.get_fingerId();
    isDown = true;
    pressedNow = true;
    origin = touch.get_position();
    // Origin and touch are the same point here, so the travel is 0 and a value left by an earlier
    // finger is cleared.
    Track(origin, value, touch.get_position(), DorodEngine::Vector2_v{stickParameters.x, stickParameters.y},
          DorodEngine::Vector2_v{stickParameters.z, stickParameters.w});
}

void TouchStickSource_o::Drag(DorodEngine::Touch_v touch)
{
    // Track may move origin as well as set value, so the next drag is measured from the moved
    // origin.
    Track(origin, value, touch.get_position(), DorodEngine::Vector2_v{stickParameters.x, stickParameters.y},
          DorodEngine::Vector2_v{stickParameters.z, stickParameters.w});
}

void TouchStickSource_o::Release()
{
    fingerId = -1;
    InputControl_o::Release();
}
} // namespace SpaceShooter
