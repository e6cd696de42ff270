/*
 * Shows an unlocked ship on a card and reports to the HUD when the opening animation is over. Show
 * fills the card, fires the trigger and sets the waiting flag; Update polls the animator while
 * that flag is set. The ships come from the director's scene references, and two static helpers
 * pass clients on to the tick hub.
 */
#include "Managed/Game/Gameplay/UnlockPanel.h"

#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/TickHub.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void UnlockPanel_o::Awake()
{
    animator = DorodEngine::Component_GetComponentOf<DorodEngine::Animator_o>(this);
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->unlockPanel = this;
}

void UnlockPanel_o::Update()
{
    if (!waiting)
        return;
    // Without an animator there is nothing to wait for, and the HUD is told on the next update.
    if (Object_o::op_Implicit(animator) && animator->GetCurrentAnimatorStateInfo(0).get_normalizedTime() <= 1.0f)
        return;
    // Cleared before the HUD is called, because the HUD may answer by showing the next ship, which
    // sets the flag again; clearing it afterwards would lose that wait.
    waiting = false;
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->OnPanelOpened();
}

void UnlockPanel_o::Show(int32_t ship)
{
    SetShip(ship);
    if (Object_o::op_Implicit(animator))
        animator->SetTrigger(VO_LITERAL("Shown"));
    // Set even when SetShip rejected the number, so the HUD still gets its answer and can move on
    // to its next unlock.
    waiting = true;
}

void UnlockPanel_o::Hide()
{
    SetShip(-1);
}

void UnlockPanel_o::SetShip(int32_t ship)
{
    if (!Object_o::op_Implicit(card))
        return;
    if (ship < 1)
    {
        card->get_gameObject()->SetActive(false);
        return;
    }
    GameDirector_o* director = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    RootPrefabs_o* refs = director != nullptr ? director->get_SceneRefs() : nullptr;
    vo::Array<DorodEngine::GameObject_o*>* ships = Object_o::op_Implicit(refs) ? refs->ships : nullptr;
    // A missing director, reference object or list all end as a count of 0, so the check below
    // stops at its first half and never touches a null list.
    const int32_t count = ships == nullptr ? 0 : static_cast<int32_t>(ships->maxLength);
    // A ship the list lacks (a shorter list, a stale save's flag): the card
    // stays as it is.
    if (ship >= count || !Object_o::op_Implicit(ships->At(static_cast<uintptr_t>(ship))))
    {
        DorodEngine::Debug::LogError(
            vo::Format("UnlockPanel: ship {0} is not among the {1} ships; the card stays as it is", ship, count), this);
        return;
    }
    card->get_gameObject()->SetActive(true);
    card->Setup(0, ship, ships->At(static_cast<uintptr_t>(ship)));
    GameLog_o::Log(vo::Format("UnlockPanel: the card shows ship {0} ({1})", ship, ships->At(static_cast<uintptr_t>(ship))->get_name()));
}

void UnlockPanel_o::ShowItem(int32_t item)
{
    if (item < 1)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // Activated before Show, so that the trigger is set on an active panel.
    get_gameObject()->SetActive(true);
    shownItem = item;
    Show(item);
}

void UnlockPanel_o::RegisterTick(vo::Vo2ZozObject* client)
{
    vo::NullCheck(Singleton<TickHub_o>::get_Instance())->RegisterB(vo::As<ITickB_o>(client));
}

void UnlockPanel_o::UnregisterTick(vo::Vo2ZozObject* client)
{
    // No hub means nothing to unregister from, whereas registering without one is a null-reference
    // failure.
    if (Singleton<TickHub_o>::get_Exists())
        Singleton<TickHub_o>::get_Instance()->UnregisterB(vo::As<ITickB_o>(client));
}
} // namespace SpaceShooter
