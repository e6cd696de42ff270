/*
 * Runs one boss outside a level and reports on it at intervals. Start registers the unit, sets the
 * first log time and spawns the boss; Update then builds a single line, wrapping it in a longer
 * one for each optional part that is set.
 */
#include "Managed/Game/Bosses/BossBench.h"

#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void BossBench_o::Start()
{
    if (!Alive(boss))
    {
        GameLog_o::LogError(VO_LITERAL("BossBench: no boss to spawn"));
        return;
    }
    if (Alive(unit))
    {
        // The unit goes in before CallSpawn below, so it is already registered when the boss's
        // spawn code runs.
        if (UnitRegistry_o* registry = Singleton<GameDirector_o>::get_Instance()->get_UnitRegistry();
            Alive(registry))
            registry->SetAt(0, unit);
        else
            GameLog_o::LogWarning(VO_LITERAL("BossBench: no unit registry; the boss has no unit to aim at"));
    }
    nextLog = Now() + logInterval;
    boss->CallSpawn();
}

void BossBench_o::Update()
{
    // The boss is tested again on each frame, so the log stops once it is gone.
    if (!Alive(boss) || logInterval <= 0.0f || Now() < nextLog)
        return;
    // Adding to the due time, not to Now(), keeps late frames from shifting the schedule: with an
    // interval of 1 and a log due at 1.02 but made at 1.04, the next is still due at 2.02.
    nextLog += logInterval;
    vo::Vo2ZozString* line = vo::Format("BossBench: {0} has {1} of {2}", boss->get_name(), boss->hitPoints,
                                        boss->maxHitPoints);
    if (Alive(shotPrefab))
    {
        ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
        line = vo::Format("{0}, {1} shots out", line, pool != nullptr ? pool->GetActiveCount(shotPrefab) : 0);
    }
    if (Alive(gauge))
        line = vo::Format("{0}, gauge {1}", line, gauge->shown);
    GameLog_o::Log(vo::Format("{0} at {1}", line, Now()));
}
} // namespace SpaceShooter
