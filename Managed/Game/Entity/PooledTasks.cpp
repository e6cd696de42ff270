/*
 * Holds three independent components. SpawnTask runs a state machine that waits for a due time,
 * spawns a prefab through the pool and then closes. ValuePopup announces a value through the event
 * hub and closes once confirmed. PanelHider switches a panel's children on and off, with an
 * optional countdown before hiding.
 */
#include "Managed/Game/Entity/PooledTasks.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/DepthShots.h"

namespace SpaceShooter
{
// ---- SpawnTask

void SpawnTask_o::OnSetup(vo::Vo2ZozObject* record)
{
    // A record of another type leaves the position as it was.
    if (PopupArgs_o* args = vo::As<PopupArgs_o>(record))
        position = DorodEngine::Vector3_v{args->x, args->y, args->z};
}

void SpawnTask_o::OnOpen()
{
    // Any other delay has to be set after this and before EnterWaiting works out the due time.
    delay = 0.0f;
    // A task taken again from its pool starts a new count: with the last
    // life's count it would close without spawning.
    spawnCount = 0;
}

void SpawnTask_o::Begin()
{
    machine.SetState(Action(this, "EnterWaiting"), Action(this, "TickWaiting"));
}

void SpawnTask_o::Stop()
{
    machine.SetState(nullptr, Action(this, "TickClosing"));
}

void SpawnTask_o::Update()
{
    machine.Update();
}

void SpawnTask_o::OnDisable()
{
    machine.Clear();
}

DorodEngine::GameObject_o* SpawnTask_o::get_Prefab()
{
    return prefab;
}

bool SpawnTask_o::QueryFlag()
{
    return false;
}

void SpawnTask_o::SpawnNow()
{
    // Returning here leaves spawnCount at 0, so TickWaiting tries again on its next tick.
    if (!Alive(prefab) || !Singleton<ObjectPool_o>::get_Exists())
        return;
    Singleton<ObjectPool_o>::get_Instance()->SpawnWithSetup(
        prefab, TaskCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnObjectSpawned", 1)));
}

void SpawnTask_o::OnObjectSpawned(DorodEngine::GameObject_o* spawned)
{
    ParentToSpawnRoot(spawned);
    DorodEngine::Component_o* setup = spawned->GetComponent(vo::ClassGetSystemType(ISpawnSetup_o::vo_Class()));
    if (Alive(setup))
        vo::CallInterface<void(int32_t, DorodEngine::Vector3_v)>(setup, ISpawnSetup_o::vo_Class(), 0, spawnCount,
                                                                 position);
    // Raised after the setup call, which therefore gets 0 for the first object.
    spawnCount += 1;
}

void SpawnTask_o::EnterWaiting()
{
    dueTime = Now() + delay;
}

void SpawnTask_o::TickWaiting()
{
    // Tested before the time, so the tick after a spawn moves on to closing instead of spawning
    // again.
    if (spawnCount >= 1)
        machine.SetState(nullptr, Action(this, "TickClosing"));
    else if (Now() >= dueTime)
        SpawnNow();
}

void SpawnTask_o::TickClosing()
{
    machine.Clear();
    CloseVirtual();
}

// ---- ValuePopup

void ValuePopup_o::OnSetup(vo::Vo2ZozObject* record)
{
    if (PopupArgs_o* args = vo::As<PopupArgs_o>(record))
        value = args->x;
}

void ValuePopup_o::OnOpen() {}

void ValuePopup_o::Begin()
{
    Show();
}

void ValuePopup_o::Update()
{
    CloseWhenConfirmed();
}

bool ValuePopup_o::QueryFlag()
{
    return false;
}

void ValuePopup_o::Show()
{
    // Both flags are set before the event is raised, so a listener that confirms at once is not
    // overwritten.
    shown = true;
    confirmed = false;
    PlainSingleton<EventHub_o>::get_Instance()->RaiseValuePopupShown(value);
    ContinueVirtual();
}

void ValuePopup_o::Confirm()
{
    confirmed = true;
}

void ValuePopup_o::CloseWhenConfirmed()
{
    if (!shown || !confirmed)
        return;
    // Dropped before closing, so one Show leads to one close.
    shown = false;
    CloseVirtual();
}

// ---- PanelHider

void PanelHider_o::Awake()
{
    panel = get_transform();
}

void PanelHider_o::Show()
{
    // Cancels a countdown left by Dismiss, which would otherwise hide the reopened panel.
    remaining = 0.0f;
    GameUtil_o::SetChildrenActive(panel, true);
    GameUtil_o::SetInteractableRecursive(panel, true);
}

void PanelHider_o::Dismiss()
{
    if (hideDelay > 0.0f)
        remaining = hideDelay;
    else
        HideNow();
    // Input is cut at once even when hiding is delayed, so the panel cannot be used while it
    // waits.
    GameUtil_o::SetInteractableRecursive(panel, false);
}

void PanelHider_o::HideNow()
{
    remaining = 0.0f;
    GameUtil_o::SetChildrenActive(panel, false);
}

void PanelHider_o::Update()
{
    // Zero means no countdown. With a hideDelay of 0.5 and frames of 0.2, remaining goes 0.3, 0.1,
    // -0.1 and the third frame hides the panel.
    if (remaining <= 0.0f)
        return;
    remaining -= DorodEngine::Time_o::get_deltaTime();
    if (remaining <= 0.0f)
        HideNow();
}
} // namespace SpaceShooter
