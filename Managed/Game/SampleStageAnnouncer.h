// SpaceShooter.SampleStageAnnouncer: the sample's stand-in for what tells
// the HUD of the run's stages, until the stage sequence does: it follows the
// director's level controller from start to destruction and, on each wave's
// start, sets the stage record's number to the level's (from 1) and
// announces the wave (kind 0, named "<level>-<wave>"); on a level's clear it
// announces the clear (kind 1, named by the level's number, wrapped). The
// HUD's stage widgets show both. Without a director or level controller it
// does nothing. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/Level.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleStageAnnouncer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, LevelController_o*, m_Levels),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnWaveStarted, (Level_o * level)),
    METHOD(Public, void, OnLevelCompleted, (LevelController_o * levels)),
    METHOD(Private, void, Announce, (int32_t kind, vo::Vo2ZozString* name, bool wrapped)));
} // namespace SpaceShooter
