// SpaceShooter.LevelController: runs a level's stages. A least form: the
// values a finished level's results read (two values, the stage number and
// the stage score) and two of its events, the level starting and the level
// completed (multicast; raised by the level flow when it comes).
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/StageRecord.h"
#include "Managed/Game/Levels/StageState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct LevelController_o;
VO_MANAGED_DELEGATE(LevelControllerHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(LevelController_o*));

VO_MANAGED_CLASS(LevelController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, valueA),
    FIELD(Public | NonSerialized, int32_t, valueB),
    FIELD(Public | NonSerialized, int32_t, stage),
    FIELD(Public | NonSerialized, int32_t, score),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, levelStarting),
    FIELD(Public | NonSerialized, LevelControllerHandler_o*, levelCompleted),
    // The running stage's record, and its state (ResetStage sets it to 0:
    // nothing running).
    FIELD(Public | NonSerialized, StageRecord_o*, stageRecord, vo::New<StageRecord_o>()),
    FIELD(Public | NonSerialized, int32_t, stageState),
    METHOD(Public | SpecialName, StageRecord_o*, get_Stage, ()),
    METHOD(Public, void, ResetStage, ()),
    // The running stage's scores (get_StageState).
    FIELD(Public | NonSerialized, StageState_o*, stageScores, vo::New<StageState_o>()),
    METHOD(Public | SpecialName, StageState_o*, get_StageState, ()));
} // namespace SpaceShooter
