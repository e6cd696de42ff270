// SpaceShooter.DetonationEffect: the screen-filling blast. One shared
// instance per run, made from a prefab on first Show and parked, inactive,
// under the director's spawn root. A charge (chargeDuration) throws debris
// at shrinking intervals (0.8 to 0.6 s, the first in the first frame) and
// shakes the camera harder and harder (t x 0.05); the blast
// (blastDuration) grows the flash and the ring, fades the flash, drives the
// distortion and the time scaler's effect factor by their curves, throws
// debris every blastDuration / 30 (four pieces from 1.35 on) and shakes at
// 0.08; then the globals are put back and the effect parks itself.
//
// - Show(prefab, at): a show while the effect runs is ignored.
// - SetDistortion(x): clamped to [0, 0.92], nothing when unchanged; the
//   component is looked up on the camera tagged "MainCamera" while missing.
//   (The image effects bring the distortion component; until then there is
//   none and the distortion is skipped.)
// - ResetGlobals: distortion 0, effect factor 1 and, unless the director is
//   paused, the audio target's flag off. It runs when the effect loses its
//   parent, and also when it is disabled: a blast cut short (a scene change,
//   a disable) would otherwise leave the game slowed.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(DetonationEffect, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, chargeDuration, 5.0f),
    FIELD(Public, float, blastDuration, 3.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, timeScaleCurve),
    FIELD(Public, DorodEngine::GameObject_o*, debrisPrefab),
    FIELD(Public, DorodEngine::AnimationCurve_o*, debrisCurve),
    FIELD(Public, DorodEngine::GameObject_o*, flashObject),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, flashTransform),
    FIELD(Public, DorodEngine::AnimationCurve_o*, flashScaleCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, flashAlphaCurve),
    FIELD(Public, DorodEngine::GameObject_o*, ringObject),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ringTransform),
    FIELD(Public, DorodEngine::AnimationCurve_o*, ringScaleCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, distortionCurve),
    FIELD(Public, vo::Vo2ZozString*, startSound),
    FIELD(Public | NonSerialized, float, stateStartTime),
    FIELD(Public | NonSerialized, float, lastDebrisTime),
    FIELD(Public | NonSerialized, DorodEngine::SpriteRenderer_o*, flashSprite),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, debrisTimer),
    FIELD(Public | NonSerialized, float, distortion),
    FIELD(Public | NonSerialized, DorodEngine::Behaviour_o*, distortionEffect),
    // How many times the distortion component was looked for.
    FIELD(Public | NonSerialized, int32_t, distortionLookups),
    STATIC_FIELD(Public, DetonationEffect_o*, s_Shared),
    STATIC_METHOD(Public, void, Show, (DetonationEffect_o * prefab, DorodEngine::GameObject_o* at)),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Initialise, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnTransformParentChanged, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, ResetGlobals, ()),
    METHOD(Public, void, SpawnCentreDebris, ()),
    METHOD(Public, void, SpawnDebris, (float distance)),
    METHOD(Public, void, SetDistortion, (float x)),
    METHOD(Private, void, RestoreGlobals, ()),
    METHOD(Private, void, EnterCharge, ()),
    METHOD(Private, void, UpdateCharge, ()),
    METHOD(Private, void, EnterBlast, ()),
    METHOD(Private, void, UpdateBlast, ()));
} // namespace SpaceShooter
