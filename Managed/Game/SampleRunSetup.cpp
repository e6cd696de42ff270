/*
 * Fills the unit registry with the run's choices when the scene wakes, then watches it. Awake
 * writes the player count and ship slots, readies the HUD and subscribes the lives row; Update
 * logs changes of ship state; OnDestroy unsubscribes. m_Registry is set only once the lives row is
 * in use, so it also marks whether there is a listener to remove.
 */
#include "Managed/Game/SampleRunSetup.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/ShipStateIds.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void SampleRunSetup_o::Awake()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry))
    {
        DorodEngine::Debug::LogError(VO_LITERAL("SampleRunSetup: no unit registry"));
        return;
    }
    registry->playerCount = m_PlayerCount;
    int32_t chosen = 0;
    // Every registry slot is written, so no choice from an earlier run survives. With m_Ships {1}
    // and two slots, they become 1 and -1 and chosen ends at 1, whatever m_PlayerCount says.
    for (uintptr_t i = 0; i < registry->slots->maxLength; ++i)
    {
        const int32_t ship = m_Ships != nullptr && i < m_Ships->maxLength ? m_Ships->Data()[i] : -1;
        registry->slots->Data()[i] = ship;
        chosen += ship >= 0 ? 1 : 0;
    }
    registry->selectionCount = chosen;
    // The set-up screen hands over to the game's own screen (0), on which the
    // pause button is usable.
    if (Singleton<GameDirector_o>::get_Exists())
        if (HudController_o* hud = HudController_o::get_Current(); DorodEngine::Object_o::op_Implicit(hud))
        {
            // Set ahead of SetState, so the flag is already right when the HUD changes screen.
            hud->selectionFlag = m_Selection;
            hud->SetState(0);
        }
    if (!DorodEngine::Object_o::op_Implicit(m_LivesPips))
        return;
    // The row gets its full length before it is lit; the event reports only later changes, so the
    // current lives are shown by hand here.
    m_LivesPips->SetCount(registry->maxLives);
    m_LivesPips->SetLit(registry->lives);
    m_Registry = registry;
    // Kept in a field so that OnDestroy can remove this same delegate.
    m_OnLives = CountChanged_o::New(this, vo::ClassGetMethod(SampleRunSetup_o::vo_Class(), "OnLivesChanged", 1));
    registry->livesChanged = CountChanged_o::Combine(registry->livesChanged, m_OnLives);
}

namespace
{
const char* SetupStateName(int32_t id)
{
    const ShipStateIds_o::vo_Statics* ids = ShipStateIds_o::vo_GetStatics();
    if (id == ids->s_Wait)
        return "waiting";
    if (id == ids->s_Enter)
        return "entering";
    if (id == ids->s_Play)
        return "in play";
    if (id == ids->s_Downed)
        return "down";
    if (id == ids->s_Dead)
        return "dead";
    if (id == ids->s_Suspended)
        return "suspended";
    // An id without a name makes Update skip the slot without recording it, so going from waiting
    // through such a state and back logs nothing new.
    return nullptr;
}
} // namespace

void SampleRunSetup_o::Update()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry))
        return;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        GameUnit_o* unit = registry->GetAt(slot);
        if (unit == nullptr || unit->machine == nullptr)
            continue;
        const int32_t id = unit->machine->get_CurrentStateId();
        // A reference, so the assignment below updates the field of this slot.
        int32_t& shown = slot == 0 ? m_ShownState0 : m_ShownState1;
        const char* name = SetupStateName(id);
        if (id == shown || name == nullptr)
            continue;
        shown = id;
        GameLog_o::Log(vo::Format("SampleRunSetup: slot {0} ship {1}", slot, name));
    }
}

void SampleRunSetup_o::OnDestroy()
{
    UnitRegistry_o* registry = m_Registry;
    m_Registry = nullptr;
    // The registry may have been destroyed first; op_Implicit is false for a destroyed object even
    // though the pointer is not null.
    if (registry != nullptr && DorodEngine::Object_o::op_Implicit(registry))
        registry->livesChanged = CountChanged_o::Remove(registry->livesChanged, m_OnLives);
}

void SampleRunSetup_o::OnLivesChanged(int32_t lives)
{
    if (DorodEngine::Object_o::op_Implicit(m_LivesPips))
        m_LivesPips->SetLit(lives);
}
} // namespace SpaceShooter
