// SpaceShooter.RootPrefabs: the start-up prefab's component naming the
// prefabs the director builds the persistent objects from, the stage list and
// the scene-setup asset. A least form: the members the director reads.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/ChoiceEntry.h"
#include "Managed/Game/Menus/SceneSetup.h"
#include "Managed/Game/Menus/StageEntry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(RootPrefabs, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, uiRootPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, hudPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, joystickPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, unitRegistryPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, levelPrefabsPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, numberDisplayPrefab),
    FIELD(Public, StageEntryArray*, stageEntries),
    FIELD(Public, SceneSetup_o*, sceneSetup),
    // The scene references' ship list: each entry the unit prefab of a ship.
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, ships),
    // The power-up pickup a downed or dead ship drops.
    FIELD(Public, DorodEngine::GameObject_o*, pickupPrefab),
    // The scene's boss rotation record keeper (none in scenes without bosses).
    FIELD(Public, ProgressTracker_o*, bossProgress),
    // The set-up screen's choice table: one entry per ship, in list order.
    FIELD(Public, ChoiceEntryArray*, choiceEntries));
} // namespace SpaceShooter
