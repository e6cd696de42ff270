/*
 * Subscribes a scene's handlers to the level controller's and director's events, then signals that
 * the connection is made.
 */
#include "Managed/Game/Menus/SceneSetup.h"

#include "Managed/Game/GameScripts.h"

namespace SpaceShooter
{
void SceneSetup_o::Prepare()
{
}

void SceneSetup_o::Connect(LevelController_o* controller, GameDirector_o* director)
{
    Prepare();
    if (DorodEngine::Object_o::op_Implicit(controller))
    {
        // Combining keeps the handlers already there, and its result has to be stored back in the
        // field. The parameter count in each lookup must match the handler: 0 here, 1 for the
        // other two.
        controller->levelStarting = DorodEngine::DorodAction_o::Combine(
            controller->levelStarting,
            DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(SceneSetup_o::vo_Class(), "OnLevelStarting", 0)));
        controller->levelCompleted = LevelControllerHandler_o::Combine(
            controller->levelCompleted,
            LevelControllerHandler_o::New(this, vo::ClassGetMethod(SceneSetup_o::vo_Class(), "OnLevelCompleted", 1)));
    }
    if (DorodEngine::Object_o::op_Implicit(director))
        director->onResults = ResultsHandler_o::Combine(
            director->onResults, ResultsHandler_o::New(this, vo::ClassGetMethod(SceneSetup_o::vo_Class(), "OnResults", 1)));
    // Set last, after the handlers are in place, and also when both owners are missing.
    readySignal->Set();
}

void SceneSetup_o::OnLevelStarting()
{
}

void SceneSetup_o::OnLevelCompleted(LevelController_o*)
{
}

void SceneSetup_o::OnResults(LevelResults_o*)
{
}
} // namespace SpaceShooter
