/*
 * Fades the leaderboard panel and its pull on the camera in and out as the HUD changes screen.
 * OnHudEvent turns a screen change into a show or hide state; its enter method runs once and its
 * tick method runs from Update until the fade is done. The weight is shared by both directions and
 * read by the camera blender through the two getters. It is not reset on a switch, so a fade turns
 * round where it stands.
 */
#include "Managed/Game/Menus/LeaderboardScreen.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/PanelLinks.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr int32_t kLeaderboardScreen = 15;
constexpr float kLeaderboardFadeRate = 2.0f;

// Wraps a parameterless method of the screen, found by name, as a state callback; the strings
// passed in must match the declared method names.
StateAction_o* LeaderboardScreenAction(LeaderboardScreen_o* screen, const char* method)
{
    return StateAction_o::New(screen, vo::ClassGetMethod(LeaderboardScreen_o::vo_Class(), method, 0));
}
} // namespace

void LeaderboardScreen_o::Awake()
{
    ownTransform = get_transform();
}

void LeaderboardScreen_o::OnEnable()
{
    // Linked on enable and unlinked on disable, so a disabled panel gets no screen events and adds
    // no weight to the camera.
    LinkPanelToHud(HudController_o::get_Current(), hudListener, this, vo_Class(), "OnHudEvent");
    blender = LinkPanelToBlender(this, vo_Class(), "GetBlendWeight", "GetBlendOffset", weightSource, poseSource);
}

void LeaderboardScreen_o::OnDisable()
{
    UnlinkPanelFromHud(HudController_o::get_Current(), hudListener);
    UnlinkPanelFromBlender(blender, weightSource, poseSource);
}

void LeaderboardScreen_o::Update()
{
    machine.Update();
}

void LeaderboardScreen_o::OnHudEvent(int32_t, int32_t next)
{
    // The shown flag makes both branches act on a change alone: a second event for screen 15
    // reloads nothing, and a move between two other screens starts no fade.
    if (next == kLeaderboardScreen)
    {
        if (shown)
            return;
        shown = true;
        machine.SetState(LeaderboardScreenAction(this, "ShowEnter"), LeaderboardScreenAction(this, "ShowTick"));
        return;
    }
    if (!shown)
        return;
    shown = false;
    machine.SetState(LeaderboardScreenAction(this, "HideEnter"), LeaderboardScreenAction(this, "HideTick"));
}

float LeaderboardScreen_o::GetBlendWeight()
{
    return weight;
}

float LeaderboardScreen_o::GetBlendOffset(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* angles)
{
    // Falls back to a fresh lookup when the transform kept by Awake is not usable.
    DorodEngine::Transform_o* t = Object_o::op_Implicit(ownTransform) ? ownTransform : get_transform();
    *position = t->position();
    *angles = t->get_eulerAngles();
    return weight;
}

// Runs inside SetState, so the content is active and the reload requested before the first tick.
void LeaderboardScreen_o::ShowEnter()
{
    if (Object_o::op_Implicit(content))
        content->SetActive(true);
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Shown"), true);
    if (Object_o::op_Implicit(listView))
        listView->Reload();
}

void LeaderboardScreen_o::ShowTick()
{
    // MoveTowards stops exactly on its target, which is why the comparison below needs no
    // tolerance. A 0.1 s frame adds 0.2, so a full fade takes half a second.
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 1.0f, kLeaderboardFadeRate * DorodEngine::Time_o::get_deltaTime());
    if (weight != 1.0f)
        return;
    // Cleared before the HUD is told, so the tick ends here and OnPanelOpened is called once per
    // opening.
    machine.Clear();
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->OnPanelOpened();
}

void LeaderboardScreen_o::HideEnter()
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Shown"), false);
}

void LeaderboardScreen_o::HideTick()
{
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 0.0f, kLeaderboardFadeRate * DorodEngine::Time_o::get_deltaTime());
    if (weight != 0.0f)
        return;
    // Reached on each frame after the weight is down to 0, until the closing animation has ended.
    // The content stays active meanwhile, since deactivating it earlier would cut the animation
    // off. Without an animator it is put away at once.
    if (Object_o::op_Implicit(animator) && !GameUtil_o::IsAnimationFinished(animator, 0, VO_LITERAL("Closed")))
        return;
    if (Object_o::op_Implicit(content))
        content->SetActive(false);
    machine.Clear();
}
} // namespace SpaceShooter
