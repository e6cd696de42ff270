/*
 * Paces a series of spawn requests: Update decides when, Request picks the target and asks the
 * trigger. requested and lastRequest carry the progress between frames, and Start resets both.
 */
#include "Managed/Game/SampleMissileVolley.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void SampleMissileVolley_o::Start()
{
    trigger = GetComponent<SpawnTrigger_o>();
    // Counting from the start puts the first request a full interval later, not on the first
    // frame.
    lastRequest = DorodEngine::Time_o::get_time();
    requested = 0;
}

void SampleMissileVolley_o::Update()
{
    if (requested >= count || !DorodEngine::Object_o::op_Implicit(trigger))
        return;
    const float now = DorodEngine::Time_o::get_time();
    if (now - lastRequest < interval)
        return;
    // Takes the actual time, so delays add up: with interval 1, a request at 1.02 puts the next at
    // 2.02 or later.
    lastRequest = now;
    Request();
}

bool SampleMissileVolley_o::Request()
{
    if (!DorodEngine::Object_o::op_Implicit(trigger))
        return false;
    // Counted before the answer is known, so a refused request also uses up one of count. A direct
    // call is not held to count; only Update checks it.
    requested += 1;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    GameUnit_o* unit = DorodEngine::Object_o::op_Implicit(registry) ? registry->FindFirst() : nullptr;
    DorodEngine::GameObject_o* target = DorodEngine::Object_o::op_Implicit(unit) ? unit->get_gameObject() : nullptr;
    const bool answered = trigger->RequestSpawn(target != nullptr ? 1 : 0, get_gameObject(), target, 0.0f, 0.0f, 0.0f);
    if (answered && target != nullptr)
        GameLog_o::Log(vo::Concat(get_name(), ": missile ", requested, " at ", target->get_name()));
    else if (answered)
        GameLog_o::Log(vo::Concat(get_name(), ": missile ", requested, " at a random point"));
    return answered;
}
} // namespace SpaceShooter
