/*
 * Awake finds the indicator's own parts, Start looks up the player's control, and Update copies
 * that control's state to the slider and animator each frame. Without a control, Update does
 * nothing at all.
 */
#include "Managed/Game/Input/ControlIndicator.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Services/RemoteContent.h"

namespace SpaceShooter
{
void ControlIndicator_o::Awake()
{
    DorodEngine::Transform_o* child = get_transform()->Find(VO_LITERAL(kSliderName));
    // A missing slider child leaves null, and Update then drives the animator alone.
    slider = DorodEngine::Object_o::op_Implicit(child) ? child->GetComponent<DorodEngine::RectTransform_o>() : nullptr;
    animator = GetComponent<DorodEngine::Animator_o>();
}

void ControlIndicator_o::Start()
{
    detector = DorodEngine::Object_FindObjectOfTypeOf<JoystickDetector_o>();
    control = DorodEngine::Object_o::op_Implicit(detector) ? detector->Get(playerIndex) : nullptr;
    if (RemoteContent_o::GetControlMode() != 0)
        get_gameObject()->SetActive(false);
}

void ControlIndicator_o::Update()
{
    if (control == nullptr)
        return;
    if (RemoteContent_o::GetControlMode() != 0)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    const bool active = PlayerControl::IsActive(control);
    // Skips only when the control was idle on the previous frame too. On the frame it goes from
    // active to idle, lastActive is still true, so one last update gets through.
    if (!active && active == lastActive)
        return;
    lastActive = active;
    if (DorodEngine::Object_o::op_Implicit(slider))
    {
        const DorodEngine::Vector3_v p = slider->localPosition();
        // A value of 0.5 puts the slider at x 45; y and z are kept.
        slider->set_localPosition(DorodEngine::Vector3_v{PlayerControl::Value(control) * 90.0f, p.y, p.z});
    }
    if (DorodEngine::Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL(kPressedParameter), PlayerControl::IsActive(control));
}

vo::Vo2ZozObject* ControlIndicator_o::get_Control()
{
    return control;
}
} // namespace SpaceShooter
