// SpaceShooter.SceneSetup: the start-up prefab's scene-setup asset with a
// ready signal of its own. A least form: its preparation step (nothing yet),
// the connect step the director runs once the game's data is ready (the
// preparation, then its handlers combined into the level controller's
// level-starting and level-completed events and the director's results
// event, then its signal set), and those three handlers (nothing yet).
#pragma once

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Core/LevelResults.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Gameplay/ReadySignal.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SceneSetup, DorodEngine::ScriptableObject_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, ReadySignal_o*, readySignal, vo::New<ReadySignal_o>()),
    METHOD(Public, void, Prepare, ()),
    // Prepare, the three handlers combined in (a null controller or results
    // event owner skips its part), then the ready signal.
    METHOD(Public, void, Connect, (LevelController_o * controller, struct GameDirector_o * director)),
    METHOD(Public, void, OnLevelStarting, ()),
    METHOD(Public, void, OnLevelCompleted, (LevelController_o * controller)),
    METHOD(Public, void, OnResults, (LevelResults_o * results)));
} // namespace SpaceShooter
