// SpaceShooter.OrbitHunter: a chained enemy that circles inside the players'
// ring (its head between radius 1.62 and 2.7, depth 0, its body parts
// trailing) and strikes outward at the units. Two StateMachine values run
// side by side: the movement machine (coiled, approach, turn, pursuit,
// intercept, burst) and the dive machine (wind-up, then strike, the radius
// following windUpCurve and strikeCurve x 2.7; the strike's peak plays
// strikeSound and shakes the camera by 0.1). A dive never restarts while one
// runs. The hunter pack boss steers it with Appear, TurnAway, Hunt, Burst
// and TurnTo and watches IsReady and IsDiving.
//
// Hunting alternates the closest unit by angle (pursuit) and a random unit
// (intercept); with no live unit it turns away, dives and tries again.
// Fewer than two body parts: one error naming the object, and the hunter
// disables itself.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/HunterCallbacks.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using HunterBodyParts = vo::List<DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(OrbitHunter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, initialAngle),
    FIELD(Public, HunterBodyParts*, bodyParts, HunterBodyParts::New()),
    FIELD(Public, DorodEngine::AnimationCurve_o*, windUpCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, strikeCurve),
    FIELD(Public, vo::Vo2ZozString*, windUpSound),
    FIELD(Public, vo::Vo2ZozString*, strikeSound),
    FIELD(Public, vo::Vo2ZozString*, cueSound),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, TubeCoord_v, polar),
    FIELD(Public | NonSerialized, float, stateStartTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, targetAngle),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, StateMachine_v, moveMachine),
    FIELD(Private | NonSerialized, StateMachine_v, diveMachine),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, neck),
    FIELD(Public | NonSerialized, float, minRadius),
    FIELD(Public | NonSerialized, float, maxRadius),
    FIELD(Public | NonSerialized, float, turnSpeed, 120.0f),
    FIELD(Public | NonSerialized, float, orbitSpeed),
    FIELD(Public | NonSerialized, HunterCallback_o*, turnCallback),
    FIELD(Public | NonSerialized, HunterCallback_o*, burstCallback),
    FIELD(Public | NonSerialized, HunterCallback_o*, diveCallback),
    FIELD(Public | NonSerialized, HunterTargetSelector_o*, selector),
    FIELD(Public | NonSerialized, int32_t, targetingMode),
    FIELD(Public | NonSerialized, float, cueTime),
    FIELD(Public | NonSerialized, float, driftAngle),
    FIELD(Public | NonSerialized, bool, isReady),
    FIELD(Public | NonSerialized, float, turnGoal),
    FIELD(Public | NonSerialized, float, pursuitTime),
    FIELD(Public | NonSerialized, float, leadTime),
    FIELD(Public | NonSerialized, int32_t, burstStep),
    FIELD(Public | NonSerialized, float, divesLeft),
    FIELD(Public | NonSerialized, bool, waitingForDive),
    FIELD(Public | NonSerialized, float, diveSpeed, 0.5f),
    FIELD(Public | NonSerialized, float, windUpLength),
    FIELD(Public | NonSerialized, float, strikeLength),
    FIELD(Public | NonSerialized, float, strikePeakTime),
    FIELD(Public | NonSerialized, bool, isDiving),
    STATIC_FIELD(Public, vo::Vo2ZozString*, spawningLayerName, VO_LITERAL("EnemySpawning")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, activeLayerName, VO_LITERAL("Enemy")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, FindNeck, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, FaceAwayFromNeck, ()),
    METHOD(Public, void, Appear, ()),
    METHOD(Public, void, TurnAway, (HunterCallback_o * callback, float speed)),
    METHOD(Public, void, Hunt, (float speed)),
    METHOD(Public, void, Burst, (HunterCallback_o * callback, float speed)),
    METHOD(Public, void, TurnTo, (HunterCallback_o * callback, float angle)),
    METHOD(Public, void, SetCueDelay, (float seconds)),
    METHOD(Public | SpecialName, GameUnit_o*, get_Target, ()),
    METHOD(Public | SpecialName, void, set_Target, (GameUnit_o * value)),
    METHOD(Public | SpecialName, float, get_TargetAngle, ()),
    METHOD(Public | SpecialName, void, set_TargetAngle, (float value)),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public | SpecialName, void, set_IsReady, (bool value)),
    METHOD(Public | SpecialName, bool, get_IsDiving, ()),
    METHOD(Public | SpecialName, void, set_IsDiving, (bool value)),
    METHOD(Public, bool, HasLiveTarget, ()),
    METHOD(Public, void, EnsureTarget, ()),
    METHOD(Public, GameUnit_o*, SelectClosestByAngle, ()),
    METHOD(Public, GameUnit_o*, SelectRandom, ()),
    METHOD(Public, void, NextTargeting, ()),
    METHOD(Public, void, StartDive, (HunterCallback_o * completion)),
    METHOD(Public, void, CheckCueSound, ()),
    METHOD(Private, DorodEngine::Transform_o*, CachedTransform, ()),
    METHOD(Private, void, PlaceHead, ()),
    METHOD(Private, void, SetLayerNamed, (vo::Vo2ZozString * name)),
    METHOD(Private, void, SetPartsEnabled, (bool value)),
    METHOD(Private, void, LayOutBody, ()),
    METHOD(Private, void, EnterCoiled, ()),
    METHOD(Private, void, UpdateCoiled, ()),
    METHOD(Private, void, EnterApproach, ()),
    METHOD(Private, void, UpdateApproach, ()),
    METHOD(Private, void, EnterTurn, ()),
    METHOD(Private, void, UpdateTurn, ()),
    METHOD(Private, void, OnTurnDiveDone, ()),
    METHOD(Private, void, EnterPursuit, ()),
    METHOD(Private, void, UpdatePursuit, ()),
    METHOD(Private, void, EnterIntercept, ()),
    METHOD(Private, void, UpdateIntercept, ()),
    METHOD(Private, void, EnterBurst, ()),
    METHOD(Private, void, UpdateBurst, ()),
    METHOD(Private, void, OnBurstDiveDone, ()),
    METHOD(Private, void, EnterWindUp, ()),
    METHOD(Private, void, UpdateWindUp, ()),
    METHOD(Private, void, EnterStrike, ()),
    METHOD(Private, void, UpdateStrike, ()));
} // namespace SpaceShooter
