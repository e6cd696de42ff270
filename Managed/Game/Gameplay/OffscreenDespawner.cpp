/*
 * Returns an object to the pool once it has stayed out of sight for a second. Enabling starts a
 * grace period of 2 s, followed by watching, then leaving, which falls back to watching if the
 * object shows again. Enter turns method names into the machine's actions, and grace and leaving
 * share stateStartTime, each setting it on entry.
 */
#include "Managed/Game/Gameplay/OffscreenDespawner.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void OffscreenDespawner_o::Awake()
{
    watched = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::Renderer_o>(this);
}

void OffscreenDespawner_o::OnEnable()
{
    // Begins again at each enabling, so a reused object does not resume in the leaving state.
    Enter("EnterGrace", "UpdateGrace");
}

void OffscreenDespawner_o::Enter(const char* enter, const char* update)
{
    auto action = [this](const char* name) {
        // Methods are found by their text name with no parameters, so renaming a state method
        // means changing its strings too. A null name gives no action.
        return name == nullptr ? nullptr
                               : StateAction_o::New(this, vo::ClassGetMethod(OffscreenDespawner_o::vo_Class(), name, 0));
    };
    machine.SetState(action(enter), action(update));
}

void OffscreenDespawner_o::Update()
{
    machine.Update();
}

bool OffscreenDespawner_o::IsVisible()
{
    // A missing or destroyed renderer counts as out of sight, so such an object is despawned about
    // 3 s after enabling.
    return DorodEngine::Object_o::op_Implicit(watched) && watched->get_isVisible();
}

void OffscreenDespawner_o::EnterGrace()
{
    stateStartTime = DorodEngine::Time_o::get_time();
}

void OffscreenDespawner_o::UpdateGrace()
{
    if (DorodEngine::Time_o::get_time() - stateStartTime >= 2.0f)
        Enter(nullptr, "UpdateWatching");
}

void OffscreenDespawner_o::UpdateWatching()
{
    if (!IsVisible())
        Enter("EnterLeaving", "UpdateLeaving");
}

void OffscreenDespawner_o::EnterLeaving()
{
    stateStartTime = DorodEngine::Time_o::get_time();
}

void OffscreenDespawner_o::UpdateLeaving()
{
    if (IsVisible())
        Enter(nullptr, "UpdateWatching");
    else if (DorodEngine::Time_o::get_time() - stateStartTime >= 1.0f)
        vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(get_gameObject());
}
} // namespace SpaceShooter
