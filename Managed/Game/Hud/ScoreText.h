// SpaceShooter.ScoreText: the run score in the UI text on its object,
// rewritten on the stage state's score callback while enabled (in the
// game's fixed integer format). It unsubscribes only while the director
// exists (not when the application quits).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScoreText, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, text),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnScoreChanged, (StageState_o * state)),
    METHOD(Public, void, SetScore, (int32_t value)),
    // The director's level controller's stage state (null checked).
    CPP(static StageState_o* RunState();));

// SpaceShooter.PlayerScoreLabel: one player's score of the run in the UI
// text on its object, through a fixed format, following the score callback
// while enabled; an index outside the scores shows 0.
VO_MANAGED_CLASS(PlayerScoreLabel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, playerIndex),
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnScoreChanged, (StageState_o * state)),
    METHOD(Public, void, ShowValue, (int32_t value)));
} // namespace SpaceShooter
