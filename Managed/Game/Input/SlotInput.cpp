/*
 * Merges a touch stick and three keys into one player control. The stick wraps the keys, and Poll
 * updates the pair once per frame. The interface methods poll first and then answer from the
 * merged state, so callers may ask in any order.
 */
#include "Managed/Game/Input/SlotInput.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
namespace
{
// Key codes: the arrows and space; A, D and W.
constexpr int32_t kKeyLeft = 276;
constexpr int32_t kKeyRight = 275;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyD = 100;
constexpr int32_t kKeyW = 119;
} // namespace

void SlotInput_o::Constructor(int32_t slotIndex, bool second)
{
    slot = slotIndex;
    // Every slot other than 1 gets the arrows and space.
    keys = slotIndex == 1 ? vo::New<KeyStickSource_o>(kKeyA, kKeyD, kKeyW)
                          : vo::New<KeyStickSource_o>(kKeyLeft, kKeyRight, kKeySpace);
    const float w = static_cast<float>(DorodEngine::Screen_o::get_width());
    // On a screen 1080 pixels high, the second player's area covers y from 540 to 1080 and the
    // other 0 to 540.
    const float h = static_cast<float>(DorodEngine::Screen_o::get_height());
    // Full deflection at 80 pixels of travel, none below 8.
    const DorodEngine::Rect_v area{0.0f, second ? h * 0.5f : 0.0f, w, h * 0.5f};
    stick = vo::New<TouchStickSource_o>(keys, area, DorodEngine::Vector4_v{80.0f, 80.0f, 8.0f, 8.0f});
}

void SlotInput_o::Poll()
{
    const int32_t frame = DorodEngine::Time_o::get_frameCount();
    // Without this guard a second query in the same frame would find stickWasDown already
    // overwritten and lose the release.
    if (frame == polledFrame)
        return;
    polledFrame = frame;
    InputControl_UpdateVirtual(stick);
    stickReleased = stickWasDown && !stick->isDown;
    stickWasDown = stick->isDown;
}

bool SlotInput_o::get_SteeringActive()
{
    return stick->isDown || stickReleased || keys->get_Steering();
}

bool SlotInput_o::get_Pressed()
{
    return stick->isDown || keys->fireHeld;
}

float SlotInput_o::get_Axis()
{
    // The stick wins while it is down; once it is up, the keys' value counts.
    const float x = stick->isDown ? stick->value.x : keys->value.x;
    return DorodEngine::Mathf_v::Clamp(x, -1.0f, 1.0f);
}

void SlotInput_o::SetDisabled(bool value)
{
    disabled = value;
}

// Polls even while disabled, so the release tracking stays current for when the control is enabled
// again.
bool SlotInput_o::IsActive()
{
    Poll();
    return !disabled && get_SteeringActive();
}

bool SlotInput_o::IsPressed()
{
    Poll();
    return !disabled && get_Pressed();
}

float SlotInput_o::get_Value()
{
    Poll();
    return disabled ? 0.0f : get_Axis();
}

// Has no game object to destroy; the detector has already dropped it from its lists when it calls
// this.
void SlotInput_o::DestroySelf() {}
} // namespace SpaceShooter
