/*
 * Turns the value of one button id into a horizontal control value on each Update, where isDown
 * decides between a first press and a move; the base Update runs last and so works on the new
 * state.
 */
#include "Managed/Game/Input/TouchButtonSource.h"

#include "Managed/Game/Input/TouchPicker.h"

namespace SpaceShooter
{
void TouchButtonSource_o::Constructor(int32_t id)
{
    buttonId = id;
}

void TouchButtonSource_o::Constructor(int32_t id, InputControl_o*)
{
    buttonId = id;
}

void TouchButtonSource_o::Update()
{
    const float x = TouchPicker_o::GetValue(buttonId);
    if (x != 0.0f)
    {
        if (isDown)
            SetValue(DorodEngine::Vector2_v{x, 0.0f});
        else
            Press(DorodEngine::Vector2_v{x, 0.0f});
    }
    else if (isDown)
        Release();
    InputControl_o::Update();
}
} // namespace SpaceShooter
