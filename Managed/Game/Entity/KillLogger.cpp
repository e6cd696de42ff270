/*
 * Adds a managed callback to the entity's kill event in Awake; when it fires, the callback reads
 * the entity's record and the stage score and writes one line. The entity reference is the only
 * state kept between the two.
 */
#include "Managed/Game/Entity/KillLogger.h"

#include <algorithm>

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void KillLogger_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (!DorodEngine::Object_o::op_Implicit(entity))
        return;
    // Combine keeps the handlers already there, which a plain assignment would drop. The method is
    // looked up by name and argument count, so renaming it means changing this string.
    entity->onKilledByUnit = UnitKillCallback_o::Combine(
        entity->onKilledByUnit,
        UnitKillCallback_o::New(this, vo::ClassGetMethod(KillLogger_o::vo_Class(), "OnKilledByUnit", 1)));
}

void KillLogger_o::OnKilledByUnit(GameUnit_o* unit)
{
    if (!DorodEngine::Object_o::op_Implicit(entity) || !DorodEngine::Object_o::op_Implicit(unit))
        return;
    // Widened to 64 bits before adding, so two large values cannot overflow. A negative bonus
    // counts as 0: value 100 with bonus -20 gives 100.
    const EntityData_o* data = entity->entityData;
    // Shares, the rest and the bonus together: what the kill was worth.
    const int64_t worth = data != nullptr ? static_cast<int64_t>(data->scoreValue) + std::max(data->killBonus, 0) : 0;
    StageState_o* stage = GameEntity_o::CurrentStageState();
    const int32_t total = stage != nullptr ? stage->get_Score() : 0;
    GameLog_o::Log(vo::Concat("KillLogger: ", entity->get_name(), " shot down by ", unit->get_name(), ": ",
                              worth, " points, stage score ", total));
}
} // namespace SpaceShooter
