/*
 * Links controls into a chain through inner and answers queries by walking it from the outside in.
 * Press, SetValue and Release change only the control they are called on, while the InChain
 * methods read the flags and values those calls left. Track keeps no state of its own and works on
 * the caller's origin and value.
 */
#include "Managed/Game/Services/InputControl.h"

#include <cmath>

namespace SpaceShooter
{
void InputControl_UpdateVirtual(InputControl_o* control)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(InputControl_o::vo_Class(), "Update");
    // Dispatch goes by the control's runtime class, so an override runs; the method looked up once
    // names only the slot.
    vo::CallVirtual<void()>(vo::NullCheck(control), s_Method);
}

void InputControl_o::Constructor(InputControl_o* innerControl)
{
    inner = innerControl;
}

void InputControl_o::Update()
{
    if (inner != nullptr)
        InputControl_UpdateVirtual(inner);
}

void InputControl_o::Press(DorodEngine::Vector2_v v)
{
    isDown = true;
    // Stays set until Release or an outside write, since neither Update nor SetValue here clears
    // it.
    pressedNow = true;
    value = v;
}

void InputControl_o::Release()
{
    isDown = false;
    pressedNow = false;
    origin = DorodEngine::Vector2_v{0.0f, 0.0f};
    value = DorodEngine::Vector2_v{0.0f, 0.0f};
}

void InputControl_o::SetValue(DorodEngine::Vector2_v v)
{
    value = v;
}

bool InputControl_o::IsActiveInChain()
{
    for (InputControl_o* c = this; c != nullptr; c = c->inner)
        if (c->isDown)
            return true;
    return false;
}

bool InputControl_o::HasBegunInChain()
{
    for (InputControl_o* c = this; c != nullptr; c = c->inner)
        if (c->pressedNow)
            return true;
    return false;
}

DorodEngine::Vector2_v InputControl_o::GetValueInChain()
{
    // The outermost down control wins even when its value is (0, 0); values are not added up.
    for (InputControl_o* c = this; c != nullptr; c = c->inner)
        if (c->isDown)
            return c->value;
    return DorodEngine::Vector2_v{0.0f, 0.0f};
}
} // namespace SpaceShooter

namespace SpaceShooter
{
namespace
{
float StickSign(float d)
{
    return d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
}

float StickDeflection(float travel, float maxTravel, float deadTravel)
{
    // With both limits tested first, the division runs only for dead < travel < max, so the
    // divisor is above 0 even if a caller passes equal limits.
    if (travel <= deadTravel)
        return 0.0f;
    if (travel >= maxTravel)
        return 1.0f;
    return (travel - deadTravel) / (maxTravel - deadTravel);
}
} // namespace

void InputControl_o::Track(DorodEngine::Vector2_v& stickOrigin, DorodEngine::Vector2_v& stickValue,
                           DorodEngine::Vector2_v point, DorodEngine::Vector2_v maxTravel,
                           DorodEngine::Vector2_v deadTravel)
{
    const float maxX = maxTravel.x;
    const float maxY = maxTravel.y;
    const float deadX = deadTravel.x;
    const float deadY = deadTravel.y;
    // The signs are taken before the origin moves. Example on x with origin 100, max 50, dead 10:
    // point 130 gives (30 - 10) / 40 = 0.5; point 180 drags the origin to 130 and gives 1.
    const float sx = StickSign(point.x - stickOrigin.x);
    const float sy = StickSign(point.y - stickOrigin.y);
    if (std::fabs(point.x - stickOrigin.x) > maxX)
        stickOrigin.x = point.x - maxX * sx;
    stickOrigin.y = point.y;
    const float ax = std::fabs(point.x - stickOrigin.x);
    const float ay = std::fabs(point.y - stickOrigin.y);
    stickValue = DorodEngine::Vector2_v{StickDeflection(ax, maxX, deadX) * sx, StickDeflection(ay, maxY, deadY) * sy};
}
} // namespace SpaceShooter
