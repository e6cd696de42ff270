// SpaceShooter.ChainArmBoss: the boss at the centre of the ring commanding
// its ChainArm children, arm k covering the sector [60k, 60k + 60). Its
// patterns run on a StateMachine: the entrance along its curves, then the
// cycle sequential strikes -> target strike -> expose -> circle -> the
// alternating strike (health at least 50 %) or sweep -> sequential strikes
// again (no arms: straight on to the circle); its death freezes the arms and
// the end pattern takes a segment off every arm each 0.15 s until none is
// left. companion is the prefab's behaviour enabled while the boss lives.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Bosses/ChainArm.h"
#include "Managed/Game/Bosses/ChainRowSpawner.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChainArmBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, StateMachine_v, patterns),
    FIELD(Public | NonSerialized, vo::Array<ChainArm_o*>*, arms),
    FIELD(Public, ChainRowSpawner_o*, chainRow),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public, DorodEngine::Behaviour_o*, companion),
    FIELD(Public, vo::Vo2ZozString*, spinSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, int32_t, strikeRound),
    FIELD(Public | NonSerialized, float, patternStart),
    FIELD(Public, float, entryDuration, 1.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curveX),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curveY),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curveZ),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curveScale),
    FIELD(Public | NonSerialized, int32_t, exposedCount),
    FIELD(Public | NonSerialized, float, angularSpeed),
    FIELD(Public | NonSerialized, float, orbitRadius),
    FIELD(Public | NonSerialized, float, lastAim),
    FIELD(Public | NonSerialized, int32_t, armCount),
    FIELD(Public | NonSerialized, int32_t, sequenceStep),
    FIELD(Public | NonSerialized, int32_t, sequenceOffset),
    // The pattern running (1 entrance ... 8 end; 0 none), for the log and tests.
    FIELD(Public | NonSerialized, int32_t, pattern),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnKilled, (IEntityLink_o * killer)),
    METHOD(Public, void, OnEntitySpawned, ()),
    METHOD(Public, void, SetAllFrozen, (bool value)),
    METHOD(Public | SpecialName, int32_t, get_ArmCount, ()),
    METHOD(Public, void, StrikeAllAlternating, ()),
    METHOD(Public, void, SweepAllAlternating, ()),
    METHOD(Public, void, StrikeRandom, (int32_t i)),
    METHOD(Public, void, StrikeArm, (int32_t i, float angle)),
    METHOD(Public, void, StrikeTowardPoint, (DorodEngine::Vector3_v point)),
    METHOD(Public, void, StrikeTowardAngle, (float angle)),
    // The transition groups.
    METHOD(Public, void, GroupA, ()),
    METHOD(Public, void, GroupB, ()),
    METHOD(Public, void, GroupC1, ()),
    METHOD(Public, void, GroupC2, ()),
    METHOD(Public, void, GroupD, ()),
    METHOD(Public, void, GroupE, ()),
    METHOD(Public, void, EnterEntrance, ()),
    METHOD(Public, void, UpdateEntrance, ()),
    METHOD(Public, void, EnterExpose, ()),
    METHOD(Public, void, UpdateExpose, ()),
    METHOD(Public, void, EnterCircle, ()),
    METHOD(Public, void, UpdateCircle, ()),
    METHOD(Public, void, EnterAlternatingStrike, ()),
    METHOD(Public, void, UpdateAlternatingStrike, ()),
    METHOD(Public, void, EnterAlternatingSweep, ()),
    METHOD(Public, void, UpdateAlternatingSweep, ()),
    METHOD(Public, void, EnterSequential, ()),
    METHOD(Public, void, UpdateSequential, ()),
    METHOD(Public, void, EnterTargetStrike, ()),
    METHOD(Public, void, UpdateTargetStrike, ()),
    METHOD(Public, void, EnterEnd, ()),
    METHOD(Public, void, UpdateEnd, ()),
    CPP(void Go(int32_t which); void SetFlag(bool on); void PlaceAt(float u);));
} // namespace SpaceShooter
