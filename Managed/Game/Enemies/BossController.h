// SpaceShooter.BossController: the orbiting boss. An intro (flown in along
// its mover's curve over 6 s, untouchable), then for as long as it lives the
// cycle open, aimed bursts, fan while turning, rings while turning back,
// two-sided sweep, close. Moving is its BossMover's, shooting its
// BossWeapon's. Its death clears its phases and records the run's end.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Enemies/BossMover.h"
#include "Managed/Game/Enemies/BossWeapon.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Weapons/ShotEmitter.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using ShotEmitterArray = vo::Array<ShotEmitter_o*>;

VO_MANAGED_CLASS(BossController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, ShotEmitter_o*, mainEmitter),
    FIELD(Public, ShotEmitterArray*, leftEmitters),
    FIELD(Public, ShotEmitterArray*, rightEmitters),
    FIELD(Public | NonSerialized, BossWeapon_o*, weapon),
    FIELD(Public, BossMover_o*, mover, vo::New<BossMover_o>()),
    FIELD(Public, vo::Vo2ZozString*, loopSoundPath),
    FIELD(Public | NonSerialized, GameSound_o*, loopSound),
    FIELD(Public, vo::Vo2ZozString*, openSoundPath),
    FIELD(Public, vo::Vo2ZozString*, attackSoundPath),
    FIELD(Public, vo::Vo2ZozString*, burstSoundPath),
    FIELD(Public, vo::Vo2ZozString*, defeatSoundPath),
    FIELD(Public | NonSerialized, float, phaseStart),
    FIELD(Public | NonSerialized, int32_t, shotCount),
    FIELD(Public | NonSerialized, float, introTimerStart),
    FIELD(Public | NonSerialized, float, introTimerInterval),
    FIELD(Public | NonSerialized, bool, introSoundPending),
    FIELD(Public | NonSerialized, float, nextSoundTime),
    // The phase now, for the boss's observers: 0 none, 1 intro, 2 open,
    // 3 bursts, 4 fan, 5 rings, 6 sweep, 7 close.
    FIELD(Public | NonSerialized, int32_t, phase),
    STATIC_FIELD(Public, vo::Vo2ZozString*, introTrigger, VO_LITERAL("Intro")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, openFlag, VO_LITERAL("Open")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, SetLoopSoundPlaying, (bool on)),
    METHOD(Public, void, OnDefeated, (IEntityLink_o * killer)),
    METHOD(Private, void, EnterIntro, ()),
    METHOD(Private, void, UpdateIntro, ()),
    METHOD(Private, void, EnterOpen, ()),
    METHOD(Private, void, UpdateOpen, ()),
    METHOD(Private, void, EnterAttack, ()),
    METHOD(Private, void, EnterBursts, ()),
    METHOD(Private, void, UpdateBursts, ()),
    METHOD(Private, void, EnterFan, ()),
    METHOD(Private, void, UpdateFan, ()),
    METHOD(Private, void, EnterRings, ()),
    METHOD(Private, void, UpdateRings, ()),
    METHOD(Private, void, EnterSweep, ()),
    METHOD(Private, void, UpdateSweep, ()),
    METHOD(Private, void, EnterClose, ()),
    METHOD(Private, void, UpdateClose, ()));
} // namespace SpaceShooter
