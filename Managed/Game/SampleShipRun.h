// SpaceShooter.SampleShipRun: the sample's ships scene beside its play scene
// flow. The flow (PlaySceneFlow, in the selection the run set-up asks for)
// resets the registry, spawns the chosen ships into their slots with their
// input devices and lets them in after a second; this script adds what the
// scene shows around them. On awake, through the director's unit registry,
// it listens to the lives and the game over (each change of the lives is
// logged: "SampleShipRun: lives 1"), takes the time back to normal
// (ResumeTime: a run begins afresh) and adds m_Bombs bombs.
// The falling rocks: each object of m_Rocks (inactive in the scene) is
// switched on once m_RockTimes' entry of seconds of game time has passed
// since the ships were let in (the first frame a registry ship is ready; a
// rock without a time stays off).
// The registry's game over loads the scene of build index m_GameOverScene,
// once; the scene's end puts the time back (ResumeTime). Each frame the key m_BombKey (b) sets off a bomb and the key
// m_SpecialKey (s) grants every ship its special. On destroy it stops
// listening and takes its ships, their markers and the bomb's blast out of
// the registry (the registry outlives the scene). Without a director, registry or ship
// prefabs it logs one error and does nothing more.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameOverCallback.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleShipRun, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_GameOverScene, 3),
    FIELD(Public, int32_t, m_BombKey, 98),
    FIELD(Public, int32_t, m_SpecialKey, 115),
    FIELD(Public, int32_t, m_Bombs, 1),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, m_Rocks),
    FIELD(Public, vo::Array<float>*, m_RockTimes),
    // The game time the ships were let in at (-1 until then).
    FIELD(Private | NonSerialized, float, m_StartTime, -1.0f),
    FIELD(Private | NonSerialized, int32_t, m_RocksDropped),
    FIELD(Private | NonSerialized, UnitRegistry_o*, m_Registry),
    FIELD(Private | NonSerialized, CountChanged_o*, m_OnLives),
    FIELD(Private | NonSerialized, GameOverCallback_o*, m_OnGameOver),
    FIELD(Private | NonSerialized, bool, m_Loading),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnLivesChanged, (int32_t lives)),
    METHOD(Public, void, OnGameOver, ()),
    METHOD(Public, void, DropRocks, ()));
} // namespace SpaceShooter
