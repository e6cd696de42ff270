/*
 * Turns two game events into HUD states and, after a completed level, into the scheduling of the
 * next one. OnEnable subscribes to both events and keeps the objects it subscribed to, so that
 * OnDisable unsubscribes from those same objects. A completed level goes to ScheduleNextLevel
 * either directly or through OnExitFinished, which waits for the running tunnel transition. Game
 * over schedules nothing.
 */
#include "Managed/Game/Services/ResultRelay.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr int32_t kRelayHudLevelComplete = 9;
constexpr int32_t kRelayHudGameOver = 8;

// Builds a new delegate at each call; removal works with a fresh one because delegates match by
// target and method, not by identity. The method is looked up by its name and parameter count, so
// renaming OnLevelComplete means changing the string here.
LevelControllerHandler_o* ResultRelayLevelHandler(ResultRelay_o* relay)
{
    return LevelControllerHandler_o::New(relay, vo::ClassGetMethod(ResultRelay_o::vo_Class(), "OnLevelComplete", 1));
}

GameOverCallback_o* ResultRelayGameOverHandler(ResultRelay_o* relay)
{
    return GameOverCallback_o::New(relay, vo::ClassGetMethod(ResultRelay_o::vo_Class(), "OnGameOver", 0));
}
} // namespace

void ResultRelay_o::OnEnable()
{
    levelController = vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->get_LevelController();
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&vo::NullCheck(levelController)->levelCompleted),
                 ResultRelayLevelHandler(this));
    unitRegistry = UnitRegistry_o::get_Current();
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&vo::NullCheck(unitRegistry)->onGameOver),
                 ResultRelayGameOverHandler(this));
}

void ResultRelay_o::OnDisable()
{
    if (Object_o::op_Implicit(levelController))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&levelController->levelCompleted),
                        ResultRelayLevelHandler(this));
    if (Object_o::op_Implicit(unitRegistry))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&unitRegistry->onGameOver),
                        ResultRelayGameOverHandler(this));
}

void ResultRelay_o::OnLevelComplete(LevelController_o* controller)
{
    vo::NullCheck(HudController_o::get_Current())->SetState(kRelayHudLevelComplete);
    TunnelTransition_o* entrance = controller != nullptr ? controller->tunnelTransition : nullptr;
    // Waits only for a transition that is under way; with none, or one that isn't running, the
    // next level is scheduled at once.
    if (Object_o::op_Implicit(entrance) && entrance->running)
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entrance->onPhase3Begun),
                     DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(ResultRelay_o::vo_Class(), "OnExitFinished", 0)));
    else
        ScheduleNextLevel();
}

void ResultRelay_o::OnExitFinished()
{
    TunnelTransition_o* entrance = Object_o::op_Implicit(levelController) ? levelController->tunnelTransition : nullptr;
    // Unsubscribes before scheduling, so that each completed level gets one call; a handler left
    // in place would schedule again when the event is next raised.
    if (Object_o::op_Implicit(entrance))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&entrance->onPhase3Begun),
                        DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(ResultRelay_o::vo_Class(), "OnExitFinished", 0)));
    ScheduleNextLevel();
}

void ResultRelay_o::ScheduleNextLevel()
{
    // The controller may have been destroyed while the exit was playing; then there is nothing to
    // schedule on.
    if (!Object_o::op_Implicit(levelController))
        return;
    const int32_t next = levelController->NextLevelIndex();
    GameLog_o::Log(vo::Format("ResultRelay: level {0} next, in 2 s", next));
    levelController->ScheduleLevel(next, levelController->mode, 2.0f);
}

void ResultRelay_o::OnGameOver()
{
    // The HUD state comes last because reaching 8 can end the run's level and start loading the
    // results; the end flag and the report must be done by then.
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->SetTargetFlagA(true);
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->ReportResults();
    GameLog_o::Log(VO_LITERAL("ResultRelay: game over, results reported"));
    vo::NullCheck(HudController_o::get_Current())->SetState(kRelayHudGameOver);
}
} // namespace SpaceShooter
