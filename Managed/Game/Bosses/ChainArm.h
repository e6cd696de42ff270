// SpaceShooter.ChainArm: the brain of one serpent arm of a boss, on the same
// object as its ChainBody. It turns the body's contacts into damage that
// strips the chain's last segment each time a segment's points run out (no
// excess carried; nothing while the relay takes no hits or no points are
// left; losing the last segment fires transition 4), and runs a
// UnitStateMachine of nine states (ArmIntroState to ArmComboState), built
// once, that the boss commands:
// return to idle, expose, agitate, strike (state 10) and sweep (state 11),
// strikes only while the states accept commands. Every enable restarts the
// arm in state 1 on the next frame; freezing suspends the machine and the
// body.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/Bosses/ChainBody.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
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

// The arm's state ids (3 is named but no state uses it) and transition ids
// (1 is named but unused); the arm's graph is listed in ChainArm.cpp.
VO_MANAGED_CLASS(ArmStateId, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    STATIC_FIELD(Public, int32_t, Intro, 1),
    STATIC_FIELD(Public, int32_t, Idle, 2),
    STATIC_FIELD(Public, int32_t, Unused, 3),
    STATIC_FIELD(Public, int32_t, Severed, 4),
    STATIC_FIELD(Public, int32_t, Regrow, 5),
    STATIC_FIELD(Public, int32_t, WindUp, 6),
    STATIC_FIELD(Public, int32_t, Lash, 7),
    STATIC_FIELD(Public, int32_t, Charge, 8),
    STATIC_FIELD(Public, int32_t, Strike, 10),
    STATIC_FIELD(Public, int32_t, Combo, 11));

VO_MANAGED_CLASS(ArmTransition, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    STATIC_FIELD(Public, int32_t, Unused, 1),
    STATIC_FIELD(Public, int32_t, ToIdle, 2),
    STATIC_FIELD(Public, int32_t, Attack, 3),
    STATIC_FIELD(Public, int32_t, Sever, 4),
    STATIC_FIELD(Public, int32_t, Regrow, 5),
    STATIC_FIELD(Public, int32_t, Charge, 6),
    STATIC_FIELD(Public, int32_t, Strike, 10),
    STATIC_FIELD(Public, int32_t, Combo, 11));

// The arm's nine states. Spacing means the chain's distance scale (1 is its
// designed spacing), stiffness its body profile blend, a swing a swing of
// the head; "glow" is strikeSprite and "open" exposedSprite. The stored
// strike reads strikeHold as the time held winding up and strikeWindup as
// the strike's own time (Strike's defaults: 2 s held, a 0.1 s strike).
// Times are game times; every entry sets the fields it uses again, and
// sub-step machines are cleared on exit, so a state left half-way starts
// over at its first sub-step.
//
// - 1 intro: closed, not ready; grows over 0.5 s, swings 80 at 150 to 300;
//   pulses the spacing to 0.5 (0.7 s) and back to 1 (0.3 s) for 6 s, then
//   once to 1 in 0.5 s; leaving it makes the arm ready and resets the hit
//   points. It fires nothing itself.
// - 2 idle: closed; grows over 0.5 s, swings 80 at 150 to 300.
// - 4 severed: closed; transition 5 after 3 s.
// - 5 regrow: closed; grows over 1 s, spacing to 0.7, swing 45 at 400;
//   transition 3 after 2 s; leaving resets the hit points.
// - 6 wind-up: closed, glowing; spacing to 0.7, swing 45 at 400;
//   transition 3 after 2 s.
// - 7 lash: closed, glowing; spacing to 1.5 in 0.6 s, swing 90 at 400;
//   transition 2 after 1 s; leaving eases the spacing back to 1 in 1 s.
// - 8 charge: open to hits (each hit holds regrowth back 3 s); the glow
//   drains from the tail one segment per 0.01 s, then a whole chain glows
//   from the head over 7 s (transition 3 once all glow) while a cut chain
//   regrows a segment each 0.5 s first.
// - 10 strike: wind up toward strikeAngle for the held time, strike (shake
//   0.1 and the strike sound strikeWindup + 0.08 s in), recover after
//   strikeWindup + 0.15 s, done 1 s later; transition 2 on the next update.
// - 11 combo: five strikes, the first after a 2 s wind-up at angle + 100,
//   each at angle + 15 x strikes left, the angle mirrored before each
//   further one (a 1.3 s wind-up), then the same recovery.
VO_MANAGED_CLASS(ArmState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ChainArm_o*, arm),
    // The sub-steps' entry and per-frame actions, made once by the states
    // that have sub-steps.
    FIELD(Private, vo::Array<StateAction_o*>*, subSteps),
    CTOR(Public, (ChainArm_o * owner, int32_t id)),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    CPP(void MakeSubSteps(vo::ClassInfo* klass, const char* const (*names)[2], int32_t count);
        void GoToSubStep(StateMachine_v& steps, int32_t step);));

VO_MANAGED_CLASS(ArmIntroState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, enterTime),
    FIELD(Public, int32_t, pulseCount),
    FIELD(Public, float, nextPulse),
    CTOR(Public, (ChainArm_o * owner), (owner, 1)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(ArmIdleState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (ChainArm_o * owner), (owner, 2)),
    METHOD(Public | Virtual, void, OnEnter, ()));

VO_MANAGED_CLASS(ArmSeveredState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, deadline),
    CTOR(Public, (ChainArm_o * owner), (owner, 4)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()));

VO_MANAGED_CLASS(ArmRegrowState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, enterTime),
    CTOR(Public, (ChainArm_o * owner), (owner, 5)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()));

VO_MANAGED_CLASS(ArmWindUpState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, enterTime),
    CTOR(Public, (ChainArm_o * owner), (owner, 6)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()));

VO_MANAGED_CLASS(ArmLashState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, deadline),
    CTOR(Public, (ChainArm_o * owner), (owner, 7)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()));

VO_MANAGED_CLASS(ArmChargeState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, StateMachine_v, steps),
    FIELD(Public, bool, done),
    FIELD(Public, int32_t, lastHighlight),
    FIELD(Public, float, stepStart),
    FIELD(Public, int32_t, drainCount),
    FIELD(Public, float, nextGrowth),
    // OnHit as the arm's damaged listener, made once.
    FIELD(Private, ChainArmDamaged_o*, hitListener),
    CTOR(Public, (ChainArm_o * owner), (owner, 8)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, OnHit, ()),
    // Segments 0 to n - 1 glow, the others are open; nothing when n is the
    // last highlight and force is false.
    METHOD(Public, void, SetHighlight, (int32_t n, bool force)),
    METHOD(Public, void, EnterDrain, ()),
    METHOD(Public, void, UpdateDrain, ()),
    METHOD(Public, void, EnterCharge, ()),
    METHOD(Public, void, UpdateCharge, ()),
    METHOD(Public, void, EnterRegrow, ()),
    METHOD(Public, void, UpdateRegrow, ()));

// The two attack states' common part: done, the sub-step machine and its
// step start, the strike's shake flag and the recovery sub-step.
VO_MANAGED_CLASS(ArmAttackState, ArmState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, done),
    FIELD(Public, float, stepStart),
    FIELD(Public, StateMachine_v, steps),
    FIELD(Public, bool, shakeDone),
    CTOR(Public, (ChainArm_o * owner, int32_t id), (owner, id)),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, EnterRecovery, ()),
    METHOD(Public, void, UpdateRecovery, ()));

VO_MANAGED_CLASS(ArmStrikeState, ArmAttackState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (ChainArm_o * owner), (owner, 10)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public, void, EnterWindUp, ()),
    METHOD(Public, void, UpdateWindUp, ()),
    METHOD(Public, void, EnterStrike, ()),
    METHOD(Public, void, UpdateStrike, ()));

VO_MANAGED_CLASS(ArmComboState, ArmAttackState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, strikesLeft),
    CTOR(Public, (ChainArm_o * owner), (owner, 11)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public, void, EnterFirstWindUp, ()),
    METHOD(Public, void, UpdateFirstWindUp, ()),
    METHOD(Public, void, EnterStrike, ()),
    METHOD(Public, void, UpdateStrike, ()),
    METHOD(Public, void, EnterOtherSide, ()),
    METHOD(Public, void, UpdateOtherSide, ()));
} // namespace SpaceShooter
