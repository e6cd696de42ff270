/*
 * Prepares an arena in one pass on start, then waits frame by frame for a unit its seekers can
 * follow. The unit registry links the two stages: Start fills slot 0 and Update reads it, whoever
 * put the unit there. The camera and the scores are handled before the registry check, so they are
 * set even when nothing can be placed. A flag ends the waiting after the first unit found.
 */
#include "Managed/Game/SampleArena.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/CameraDistance.h"

namespace SpaceShooter
{
using namespace DorodEngine;

void SampleArena_o::Start()
{
    const float halfHeight = CameraDistance_o::vo_GetStatics()->halfHeight;
    if (Object_o::op_Implicit(m_Camera) && halfHeight > 0.0f)
        m_Camera->set_orthographicSize(halfHeight);
    if (m_ClearsScore && Singleton<GameDirector_o>::get_Exists())
    {
        LevelController_o* level = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
        StageState_o* state = Object_o::op_Implicit(level) ? level->get_StageState() : nullptr;
        // A fresh run of one mode (its multiplier 1) where the run's services
        // are there, else only its scores cleared.
        if (state != nullptr && Singleton<GameDataService_o>::get_Exists() &&
            Object_o::op_Implicit(UnitRegistry_o::get_Current()))
            state->Reset(0);
        else if (state != nullptr)
            state->ClearScores();
    }
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
    {
        Debug::LogError(VO_LITERAL("SampleArena: no director with a unit registry; the arena stays empty"), this);
        return;
    }
    // With no unit given, slot 0 keeps what it holds. This comes before the spawning, so that
    // enemies find the unit when they begin.
    if (Object_o::op_Implicit(m_Unit))
        registry->SetAt(0, m_Unit);
    // A missing list counts as empty.
    const int32_t count = m_Spawned != nullptr ? m_Spawned->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject_o* go = m_Spawned->At(i);
        if (!Object_o::op_Implicit(go))
            continue;
        // The entity spawns first, so its hit points and active state are set before a motor or
        // boss begins. Each component is optional; an object with none is left as it is.
        if (GameEntity_o* entity = GameObject_GetComponentOf<GameEntity_o>(go); Object_o::op_Implicit(entity))
            entity->Spawn();
        if (UnitMotor_o* motor = GameObject_GetComponentOf<UnitMotor_o>(go); Object_o::op_Implicit(motor))
            motor->Begin();
        if (MothershipBoss_o* boss = GameObject_GetComponentOf<MothershipBoss_o>(go); Object_o::op_Implicit(boss))
            boss->Begin();
    }
}

void SampleArena_o::Update()
{
    // Once aimed, or with no seeker array, the frame costs only this check.
    if (m_SeekersAimed || m_Seekers == nullptr)
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
        return;
    GameUnit_o* unit = registry->GetAt(0);
    if (unit == nullptr)
        return;
    // Set even if no seeker needs a target, so a later unit in slot 0 never takes over. Empty
    // entries are skipped and seekers with a target keep it.
    m_SeekersAimed = true;
    for (uintptr_t i = 0; i < m_Seekers->maxLength; ++i)
        if (SteeringSeeker_o* seeker = m_Seekers->Data()[i];
            Object_o::op_Implicit(seeker) && !Object_o::op_Implicit(seeker->target))
            seeker->target = unit->get_transform();
}
} // namespace SpaceShooter
