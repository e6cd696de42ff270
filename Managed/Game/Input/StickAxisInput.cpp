/*
 * Lets polled inputs read on-screen sticks through one static list. Sticks join and leave it, and
 * each Poll looks its stick up again by id, so the input holds no pointer to one. StickAxisInput
 * keeps the horizontal part and turns its changes between zero and non-zero into press, hold and
 * reset.
 */
#include "Managed/Game/Input/StickAxisInput.h"

namespace SpaceShooter
{
void VirtualStick_o::Register(VirtualStick_o* stick)
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->sticks == nullptr)
        statics->sticks = VirtualStickList::New();
    // A duplicate entry would survive Unregister, which removes just one.
    if (stick != nullptr && !statics->sticks->Contains(stick))
        statics->sticks->Add(stick);
}

void VirtualStick_o::Unregister(VirtualStick_o* stick)
{
    VirtualStickList* sticks = vo_GetStatics()->sticks;
    if (sticks == nullptr)
        return;
    const int32_t at = sticks->IndexOf(stick);
    if (at >= 0)
        sticks->RemoveAt(at);
}

DorodEngine::Vector2_v VirtualStick_o::VectorOf(int32_t stickId)
{
    VirtualStickList* sticks = vo_GetStatics()->sticks;
    if (sticks != nullptr)
        for (int32_t i = 0; i < sticks->Count(); ++i)
        {
            VirtualStick_o* stick = sticks->At(i);
            // The first stick with the id decides even when inactive: it then gives zero, and a
            // later one with the same id is not consulted.
            if (stick != nullptr && stick->id == stickId)
                return stick->active ? stick->vector : DorodEngine::Vector2_v{0.0f, 0.0f};
        }
    return DorodEngine::Vector2_v{0.0f, 0.0f};
}

void ScreenFitter_o::Constructor(vo::Vo2ZozObject* fitted)
{
    target = fitted;
}

bool ScreenFitter_o::Poll()
{
    return false;
}

void StickAxisInput_o::Constructor(int32_t id)
{
    stickId = id;
}

void StickAxisInput_o::Constructor(int32_t id, vo::Vo2ZozObject*)
{
    stickId = id;
}

// From idle, a vector of (0.6, 0.8) presses with (0.6, 0); (-0.3, 0.5) then only changes the
// direction; (0, 0.9) resets, because y is dropped before the test for stillness.
bool StickAxisInput_o::Poll()
{
    const DorodEngine::Vector2_v s = VirtualStick_o::VectorOf(stickId);
    const DorodEngine::Vector2_v d{s.x, 0.0f};
    const bool still = d.x == 0.0f && d.y == 0.0f;
    if (active)
    {
        if (still)
            Reset();
        else
            direction = d;
    }
    else if (!still)
        Press(d.x, d.y);
    return ScreenFitter_o::Poll();
}

void StickAxisInput_o::Reset()
{
    active = pressed = false;
    secondVector = DorodEngine::Vector2_v{0.0f, 0.0f};
    direction = DorodEngine::Vector2_v{0.0f, 0.0f};
}

void StickAxisInput_o::SetDirection(float x, float y)
{
    direction = DorodEngine::Vector2_v{x, y};
}

void StickAxisInput_o::Press(float x, float y)
{
    active = pressed = true;
    direction = DorodEngine::Vector2_v{x, y};
}
} // namespace SpaceShooter
