/*
 * Turns the engine's trigger message into one game log line per entry, and skips a collider that
 * is null or already destroyed.
 */
#include "Managed/Game/SampleHitLogger.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void SampleHitLogger_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    if (!DorodEngine::Object_o::op_Implicit(other))
        return;
    GameLog_o::Log(vo::Concat(get_name(), ": hit by ", other->get_name()));
}
} // namespace SpaceShooter
