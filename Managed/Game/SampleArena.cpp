#include "Managed/Game/SampleArena.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/Entity/GameEntity.h"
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
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
    {
        Debug::LogError(VO_LITERAL("SampleArena: no director with a unit registry; the arena stays empty"), this);
        return;
    }
    if (Object_o::op_Implicit(m_Unit))
        registry->SetAt(0, m_Unit);
    const int32_t count = m_Spawned != nullptr ? m_Spawned->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject_o* go = m_Spawned->At(i);
        if (!Object_o::op_Implicit(go))
            continue;
        if (GameEntity_o* entity = GameObject_GetComponentOf<GameEntity_o>(go); Object_o::op_Implicit(entity))
            entity->Spawn();
        if (UnitMotor_o* motor = GameObject_GetComponentOf<UnitMotor_o>(go); Object_o::op_Implicit(motor))
            motor->Begin();
        if (MothershipBoss_o* boss = GameObject_GetComponentOf<MothershipBoss_o>(go); Object_o::op_Implicit(boss))
            boss->Begin();
    }
}
} // namespace SpaceShooter
