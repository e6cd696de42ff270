// SpaceShooter.SampleResults: the game-over screen's report of the level that
// just ended. Its start sends the end-of-play events of a one-player play
// with the run's score (the director's level controller's stage state)
// through the director's social service, and posts that score when the
// player is signed in (the service posts only a score above the stored best). Nothing without a
// director or its social service.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleResults, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // The play count and the level kind the events carry.
    FIELD(Public, int32_t, m_PlayCount, 1),
    FIELD(Public, int32_t, m_Kind),
    METHOD(Private, void, Start, ()));
} // namespace SpaceShooter
