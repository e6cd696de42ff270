/*
 * Tests the frame's touches against a button's collider and keeps the pressed buttons in one
 * static list. Update feeds the touch test into SetPressed, which keeps the flag, the list and the
 * tint in step. Other code reads the result by id through GetValue, which sees listed buttons
 * only. Start must have stored the camera and collider before a touch can count.
 */
#include "Managed/Game/Input/TouchPicker.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/RemoteContent.h"

namespace SpaceShooter
{
void TouchPicker_o::Start()
{
    if (RemoteContent_o::GetControlMode() != 1)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    worldCamera = DorodEngine::Camera_o::main();
    area = GetComponent<DorodEngine::Collider2D_o>();
}

void TouchPicker_o::Update()
{
    const bool touched = IsTouched();
    // SetPressed moves the button to the front of the list, so calling it each frame would lose
    // the order of pressing.
    if (touched != pressed)
        SetPressed(touched);
}

void TouchPicker_o::Forget()
{
    // A button that is not listed gives -1, so a destroy after a disable does nothing more. The
    // tint is left alone.
    const int32_t at = vo_GetStatics()->s_Pressed->IndexOf(this);
    if (at >= 0)
        vo_GetStatics()->s_Pressed->RemoveAt(at);
    pressed = false;
}

void TouchPicker_o::OnDisable()
{
    Forget();
}

void TouchPicker_o::OnDestroy()
{
    Forget();
}

float TouchPicker_o::get_Value()
{
    return pressed ? value : 0.0f;
}

bool TouchPicker_o::get_Pressed()
{
    return pressed;
}

float TouchPicker_o::GetValue(int32_t buttonId)
{
    TouchPickerList* list = vo_GetStatics()->s_Pressed;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        TouchPicker_o* button = list->At(i);
        // The first match ends the search, even if its value is 0.
        if (button != nullptr && button->id == buttonId)
            return button->get_Value();
    }
    return 0.0f;
}

void TouchPicker_o::SetPressed(bool isPressed)
{
    pressed = isPressed;
    TouchPickerList* list = vo_GetStatics()->s_Pressed;
    const int32_t at = list->IndexOf(this);
    // Taking the entry out first keeps a button listed once when it is pressed twice in a row.
    if (at >= 0)
        list->RemoveAt(at);
    const bool hasGraphic = DorodEngine::Object_o::op_Implicit(graphic);
    if (isPressed)
    {
        if (hasGraphic)
            graphic->set_color(GameUtil_o::ColorFromBytes(255, 255, 255, 128));
        list->Insert(0, this);
    }
    else if (hasGraphic)
        graphic->set_color(GameUtil_o::ColorFromBytes(255, 255, 255, 32));
}

int32_t TouchPicker_o::FindTouch(DorodEngine::Camera_o* camera, DorodEngine::Collider2D_o* collider)
{
    if (!DorodEngine::Object_o::op_Implicit(camera) || !DorodEngine::Object_o::op_Implicit(collider))
        return -1;
    const int32_t count = DorodEngine::Input_o::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const DorodEngine::Vector2_v screen = DorodEngine::Input_o::GetTouch(i).get_position();
        // The 1 is the depth in front of the camera; only x and y of the world point matter to the
        // 2D test.
        const DorodEngine::Vector3_v world = camera->ScreenToWorldPoint(DorodEngine::Vector3_v{screen.x, screen.y, 1.0f});
        if (collider->OverlapPoint(DorodEngine::Vector2_v{world.x, world.y}))
            return i;
    }
    return -1;
}

bool TouchPicker_o::IsTouched()
{
    return FindTouch(worldCamera, area) >= 0;
}
} // namespace SpaceShooter
