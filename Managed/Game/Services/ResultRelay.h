// SpaceShooter.ResultRelay: hands the end of a level to the HUD. While
// enabled it listens to the director's level controller (a finished level:
// HUD 9) and the unit registry (game over: the audio manager's end flag,
// the director's results report, a log line, then HUD 8). After a cleared
// level's exit (the stage entrance's move finished; at once without an
// entrance) it schedules the next level: ScheduleLevel(NextLevelIndex,
// mode, 2). Disabled, it stops listening to each of them that is still
// alive.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ResultRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, LevelController_o*, levelController),
    FIELD(Private | NonSerialized, UnitRegistry_o*, unitRegistry),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnLevelComplete, (LevelController_o * controller)),
    METHOD(Public, void, OnExitFinished, ()),
    METHOD(Public, void, ScheduleNextLevel, ()),
    METHOD(Public, void, OnGameOver, ()));
} // namespace SpaceShooter
