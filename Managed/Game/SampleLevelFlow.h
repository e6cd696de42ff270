// SpaceShooter.SampleLevelFlow: the sample level's clock and its stand-in for
// the menu flow. While enabled it listens to the HUD's state changes, logs
// each ("HUD: 2 -> 8") and, on the game-over state (8), loads the scene of
// build index m_GameOverScene, once. m_Seconds after its start (game time)
// it raises the unit registry's game over, once: the registry's game-over
// time and event, which the result relay answers; with a negative m_Seconds
// it raises nothing and only takes a game over that the scene's own play
// raises to the game-over scene (the run's results). With m_EndsRun set,
// the game over first ends the run: the level controller's level ended
// from outside (ClearCurrentLevel), a scheduled switch to the next level
// called off and play stopped, so that no level plays on, clears or saves
// behind the results; the run's score stays in the stage state, where the
// game-over scene reads what it shows and reports ("SampleLevelFlow: the run
// ended with score 1200"). Without a director's HUD or registry it
// logs one error and does nothing more.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleLevelFlow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Seconds, 10.0f),
    FIELD(Public, int32_t, m_GameOverScene, 3),
    FIELD(Public, bool, m_EndsRun),
    FIELD(Private | NonSerialized, float, m_StartTime),
    FIELD(Private | NonSerialized, bool, m_Raised),
    FIELD(Private | NonSerialized, bool, m_Loading),
    FIELD(Private | NonSerialized, bool, m_Listening),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHudState, (int32_t previous, int32_t state)));
} // namespace SpaceShooter
