#include "Managed/Game/Services/InputControl.h"

namespace SpaceShooter
{
void InputControl_UpdateVirtual(InputControl_o* control)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(InputControl_o::vo_Class(), "Update");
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
} // namespace SpaceShooter
