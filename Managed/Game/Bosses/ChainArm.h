// SpaceShooter.ChainArm: the brain of one serpent arm of a boss, on the same
// object as its ChainBody. It turns the body's contacts into damage that
// strips the chain's last segment each time a segment's points run out (no
// excess carried; nothing while the relay takes no hits or no points are
// left; losing the last segment fires transition 4), and runs a
// UnitStateMachine of nine states, built once, that the boss commands:
// return to idle, expose, agitate, strike (state 10) and sweep (state 11),
// strikes only while the states accept commands. Every enable restarts the
// arm in state 1 on the next frame; freezing suspends the machine and the
// body.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/Bosses/ChainBody.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(ChainArmDamaged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());

VO_MANAGED_CLASS(ChainArm, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, int32_t, segmentHitPoints, 10),
    FIELD(Public | NonSerialized, int32_t, hitPointsLeft),
    FIELD(Public | NonSerialized, ChainBody_o*, body),
    FIELD(Public, DorodEngine::Sprite_o*, normalSprite),
    FIELD(Public, DorodEngine::Sprite_o*, exposedSprite),
    FIELD(Public, DorodEngine::Sprite_o*, strikeSprite),
    FIELD(Public | NonSerialized, bool, frozen),
    FIELD(Public | NonSerialized, UnitStateMachine_o*, machine),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, bool, needsReset),
    FIELD(Public | NonSerialized, ChainArmDamaged_o*, damaged),
    FIELD(Public | NonSerialized, bool, acceptsCommands),
    FIELD(Public | NonSerialized, float, strikeAngle),
    FIELD(Public | NonSerialized, float, strikeHold),
    FIELD(Public | NonSerialized, float, strikeWindup),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetFrozen, (bool value)),
    METHOD(Public, void, ReturnToIdle, ()),
    METHOD(Public | SpecialName, bool, get_IsIdle, ()),
    METHOD(Public | SpecialName, bool, get_IsExposed, ()),
    METHOD(Public, void, ExposeIfIdle, ()),
    METHOD(Public, void, AgitateIfIdle, ()),
    METHOD(Public, void, Strike, (float angle)),
    METHOD(Public, void, StrikeWith, (float angle, float hold, float windup)),
    METHOD(Public, void, SweepStrike, (float angle)),
    METHOD(Public | SpecialName, int32_t, get_SegmentCount, ()),
    METHOD(Public | SpecialName, int32_t, get_StateId, ()),
    METHOD(Public, void, PerformTransition, (int32_t id)),
    METHOD(Public, void, SetSprite, (DorodEngine::Sprite_o * sprite)),
    METHOD(Public, void, SetSpriteRange,
           (DorodEngine::Sprite_o * inside, int32_t first, int32_t last, DorodEngine::Sprite_o* outside)),
    METHOD(Public, void, SetHitsEnabled, (bool on)),
    METHOD(Public | SpecialName, bool, get_HitsEnabled, ()),
    METHOD(Public, void, ResetSegmentHitPoints, ()),
    METHOD(Public, void, PlaySound, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, OnChainHit, (ChainBody_o * sender, int32_t amount)),
    METHOD(Public, void, BuildMachine, ()));

// The arm's states, a least form: each entry sets the sprite, whether the
// arm takes hits and (the intro) whether it takes commands; each decision
// fires the state's one transition after its time: severed 3 s -> 5, regrow
// 2 s -> 3, wind-up 2 s -> 3, lash 1 s -> 2, charge (open to hits) 7 s -> 3,
// strike and combo (a 0.1 shake and the strike sound after the wind-up)
// after the stored wind-up and hold -> 2. The intro grows the chain over
// 0.5 s and fires nothing itself.
VO_MANAGED_CLASS(ChainArmState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ChainArm_o*, arm),
    FIELD(Public, float, enterTime),
    FIELD(Public, bool, struck),
    CTOR(Public, (ChainArm_o * owner, int32_t id)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));

#define DOROD_CHAIN_ARM_STATE(N)                                                                                     \
    VO_MANAGED_CLASS(ChainArmState##N, ChainArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,             \
        CTOR(Public, (ChainArm_o * owner), (owner, N)))
DOROD_CHAIN_ARM_STATE(1);
DOROD_CHAIN_ARM_STATE(2);
DOROD_CHAIN_ARM_STATE(4);
DOROD_CHAIN_ARM_STATE(5);
DOROD_CHAIN_ARM_STATE(6);
DOROD_CHAIN_ARM_STATE(7);
DOROD_CHAIN_ARM_STATE(8);
DOROD_CHAIN_ARM_STATE(10);
DOROD_CHAIN_ARM_STATE(11);
#undef DOROD_CHAIN_ARM_STATE
} // namespace SpaceShooter
