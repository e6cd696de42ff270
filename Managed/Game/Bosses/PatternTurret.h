// The core boss's gun mounts.
//
// SpaceShooter.PatternTurret: a gun (the IWeapon beside it) on a small orbit
// of radius 0.3 near the tube's axis, running one of five fire patterns on
// its StateMachine. Each pattern's entry zeroes the shot timer (pattern 1
// also turns spin by 180); each frame the pattern moves, then the timer
// grows by the frame's time and, once it is at least 0.1 s, is set back to 0
// (not reduced), the pattern's shots leave and the shot count grows by one.
// Speeds are degrees a second, the faster ones with variant:
//   2: spin += 40 (80); orbit angle = spin; one shot at spin + 270.
//   1: spin -= 40 (80); the rest as 2.
//   3: spin += 40; orbit angle += 240; at spin and spin + 180, or with
//      variant at spin, spin + 120 and spin + 240.
//   4: spin -= 40; orbit angle += 240; shots as 3.
//   5: spin += 60 (120); orbit angle = spin; one shot at
//      spin + (c / 10 - (c / 60) x 6) x 60 for shot count c in integers: 60
//      degrees further every ten shots, round again after sixty.
// The orbit is placed with rotation. SetPattern(n) outside 1..5 clears the
// machine; every SetPattern plays the pattern sound and starts the loop.
//
// SpaceShooter.RingBurst: a one-shot ring of count shots 360 / count
// degrees apart (in integers; a count below 1 fires nothing), with its
// burst sound played eight times 0.05 s apart when it has one.
//
// Both fire by turning their own transform's local z to the shot's
// direction and firing with their parent's object as the owner (none at a
// root).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PatternTurret, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, variant),
    // The IWeapon component on the same object.
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, gun),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, vo::Vo2ZozString*, patternSound),
    FIELD(Public, vo::Vo2ZozString*, loopSoundPath),
    FIELD(Public | NonSerialized, GameSound_o*, loopSound),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, TubeCoord_v, coord),
    FIELD(Public | NonSerialized, float, spin),
    FIELD(Public | NonSerialized, int32_t, shotCount),
    FIELD(Public | NonSerialized, float, shotTimer),
    // The pattern running, for observers and the log (0: none).
    FIELD(Public | NonSerialized, int32_t, pattern),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetPattern, (int32_t n)),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, FireAt, (float angle)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, EnterPattern, ()),
    METHOD(Public, void, EnterPattern1, ()),
    METHOD(Public, void, UpdatePattern1, ()),
    METHOD(Public, void, UpdatePattern2, ()),
    METHOD(Public, void, UpdatePattern3, ()),
    METHOD(Public, void, UpdatePattern4, ()),
    METHOD(Public, void, UpdatePattern5, ()),
    // The shared tail: true when the frame's shots are due (timer reset).
    METHOD(Public, bool, ShotDue, ()),
    METHOD(Public, void, PlaceOnOrbit, ()),
    METHOD(Public, void, FireWheel, ()));

VO_MANAGED_CLASS(RingBurst, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, count, 8),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, gun),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public, vo::Vo2ZozString*, burstSound),
    FIELD(Public | NonSerialized, GameTimer_o*, soundTimer, vo::New<GameTimer_o>()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Trigger, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, FireAt, (float angle)),
    METHOD(Public, void, Burst, ()),
    METHOD(Public, void, OnSoundTick, (int32_t tick)));
} // namespace SpaceShooter
