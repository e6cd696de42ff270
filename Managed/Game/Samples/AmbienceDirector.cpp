/*
 * Switches the level's sound between two mixer snapshots round a game over. Start subscribes to
 * the registry's callback, OnGameOver starts the sting and sets m_StingStarted, and Update waits
 * on that flag until the sting ends, then restores the normal snapshot and destroys the object.
 */
#include "Managed/Game/Samples/AmbienceDirector.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace Samples
{
using DorodEngine::Object_o;

void AmbienceDirector_o::Start()
{
    if (Object_o::op_Implicit(normal))
        normal->TransitionTo(0.0f);
    SpaceShooter::UnitRegistry_o* registry = SpaceShooter::UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
        return;
    m_Registry = registry;
    // Kept in a field because OnDestroy must remove this same callback; Combine leaves other
    // subscribers in place.
    m_OnGameOver = SpaceShooter::GameOverCallback_o::New(this, vo::ClassGetMethod(AmbienceDirector_o::vo_Class(), "OnGameOver", 0));
    registry->onGameOver = SpaceShooter::GameOverCallback_o::Combine(registry->onGameOver, m_OnGameOver);
}

void AmbienceDirector_o::OnGameOver()
{
    // A second game over while the sting plays is ignored.
    if (m_StingStarted)
        return;
    m_StingStarted = true;
    SpaceShooter::GameLog_o::Log(VO_LITERAL("AmbienceDirector: game over, the sting plays and the ambience goes quiet"));
    if (Object_o::op_Implicit(quiet))
        quiet->TransitionTo(quietTime);
    if (Object_o::op_Implicit(sting))
        sting->get_gameObject()->SetActive(true);
    Object_o::DontDestroyOnLoad(get_gameObject());
}

void AmbienceDirector_o::Update()
{
    if (!m_StingStarted)
        return;
    // The sting's first frames may still wait for its channel.
    if (++m_StingFrames > 2 && (!Object_o::op_Implicit(sting) || !sting->get_isPlaying()))
    {
        // Destroy takes effect only later, so the flag is cleared to end the wait here.
        m_StingStarted = false;
        if (Object_o::op_Implicit(normal))
            normal->TransitionTo(0.0f);
        Object_o::Destroy(get_gameObject());
    }
}

void AmbienceDirector_o::OnDestroy()
{
    SpaceShooter::UnitRegistry_o* registry = m_Registry;
    m_Registry = nullptr;
    // The registry may have gone with its scene while this object lived on; then there is nothing
    // to unsubscribe from.
    if (registry == nullptr || !Object_o::op_Implicit(registry))
        return;
    registry->onGameOver = SpaceShooter::GameOverCallback_o::Remove(registry->onGameOver, m_OnGameOver);
}
} // namespace Samples
