/*
 * Fades a weight between 0 and 1 in answer to HUD screen events and offers it, with the panel's
 * transform, to the camera blender. OnEnable links the panel to the HUD and the blender, and
 * OnDisable undoes both links. OnHudEvent picks an enter and tick pair for the state machine,
 * which Update drives each frame, and the tick clears the machine when its fade is done.
 */
#include "Managed/Game/Hud/HudBlendPanel.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/PanelLinks.h"
#include "Managed/Game/Services/GameLog.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr int32_t kPanelScreen = 5;
// Weight per second: at 2 a full fade takes half a second.
constexpr float kFadeRate = 2.0f;

StateAction_o* PanelAction(HudBlendPanel_o* panel, const char* method)
{
    // Looks the method up by name with no parameters, so a renamed handler needs its string
    // changed too.
    return StateAction_o::New(panel, vo::ClassGetMethod(HudBlendPanel_o::vo_Class(), method, 0));
}
} // namespace

void HudBlendPanel_o::OnEnable()
{
    LinkPanelToHud(vo::NullCheck(HudController_o::get_Current()), hudListener, this, vo_Class(), "OnHudEvent");
    blender = LinkPanelToBlender(this, vo_Class(), "GetWeight", "GetPose", weightSource, poseSource);
}

void HudBlendPanel_o::OnDisable()
{
    UnlinkPanelFromHud(HudController_o::get_Current(), hudListener);
    UnlinkPanelFromBlender(blender, weightSource, poseSource);
}

void HudBlendPanel_o::Update()
{
    machine.Update();
}

float HudBlendPanel_o::GetWeight()
{
    return weight;
}

float HudBlendPanel_o::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* angles)
{
    DorodEngine::Transform_o* t = get_transform();
    *position = t->position();
    *angles = t->get_eulerAngles();
    return weight;
}

void HudBlendPanel_o::OnHudEvent(int32_t, int32_t next)
{
    if (next == kPanelScreen)
    {
        // A repeated event for the same screen must not restart the state or its enter step.
        if (shown)
            return;
        shown = true;
        machine.SetState(PanelAction(this, "ShowEnter"), PanelAction(this, "ShowTick"));
    }
    else
    {
        if (!shown)
            return;
        shown = false;
        machine.SetState(PanelAction(this, "HideEnter"), PanelAction(this, "HideTick"));
    }
}

void HudBlendPanel_o::ShowEnter()
{
    if (Object_o::op_Implicit(content))
        content->SetActive(true);
}

void HudBlendPanel_o::ShowTick()
{
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 1.0f, kFadeRate * DorodEngine::Time_o::get_deltaTime());
    // The exact comparison works because MoveTowards returns the target itself once the rest is
    // within one step.
    if (weight != 1.0f)
        return;
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Open"), true);
    machine.Clear();
}

void HudBlendPanel_o::HideEnter()
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Open"), false);
}

void HudBlendPanel_o::HideTick()
{
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 0.0f, kFadeRate * DorodEngine::Time_o::get_deltaTime());
    if (weight != 0.0f)
        return;
    // The weight stays at 0 while this check repeats each frame, so the content is hidden only
    // after the closing animation.
    if (Object_o::op_Implicit(animator) && !GameUtil_o::IsAnimationFinished(animator, 0, VO_LITERAL("Closed")))
        return;
    if (Object_o::op_Implicit(content))
        content->SetActive(false);
    machine.Clear();
    GameLog_o::Log(VO_LITERAL("HudBlendPanel: Closed"));
}

float HudBlendPanel_o::get_Weight()
{
    return weight;
}
} // namespace SpaceShooter
