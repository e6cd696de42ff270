// SpaceShooter.ChainBody: a serpent enemy of ChainSegment links: a head
// instantiated once from headPrefab under the body, and body segments from
// the pool, shaped along their length by scaleCurve and speedCurve at the
// curve parameter t(n) = (n mod (maxSegments + 1)) / maxSegments of the n-th
// segment (0 when maxSegments is 0 or less), drawn in order by local z
// (0.01 n, or 1 - 0.01 n with reverseDepth).
//
// - Enable builds the body once (Init: reset, head, initialSegments
//   segments) and unpauses; RemoveAll takes the segments back and lets the
//   next enable rebuild behind the same head.
// - Each frame, unless paused: growth (one segment every growInterval
//   seconds until maxSegments, then the profile re-applied), the
//   distance-scale glide, then the head's turn: the base angle (gliding on
//   LerpAngle) plus a swing that reverses at its amplitude with a speed
//   drawn anew at each reversal.
// - Relayed contacts call Hit with (this body, amount).
// - initialSegments and maxSegments above 1,000 are logged and held to
//   1,000.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/Bosses/ChainSegment.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct ChainBody_o;
VO_MANAGED_DELEGATE(ChainHitHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(ChainBody_o*, int32_t));
VO_MANAGED_DELEGATE(SegmentAction, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(ChainSegment_o*));

VO_MANAGED_CLASS(ChainBody, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, headPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, segmentPrefab),
    FIELD(Public | NonSerialized, ChainSegment_o*, head),
    FIELD(Public, int32_t, initialSegments, 1),
    FIELD(Public, int32_t, maxSegments, 1),
    FIELD(Public, float, spacing, 0.4f),
    FIELD(Public, float, maxBend, 180.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, scaleCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, speedCurve),
    FIELD(Public, bool, parentSegmentsToBody),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, ChainHitHandler_o*, Hit),
    FIELD(Public | NonSerialized, int32_t, segmentCount),
    FIELD(Public, bool, reverseDepth),
    FIELD(Public | NonSerialized, CollisionRelay_o*, relay),
    FIELD(Public | NonSerialized, bool, paused),
    FIELD(Public | NonSerialized, bool, initialised),
    FIELD(Public | NonSerialized, float, lastGrowTime),
    FIELD(Public | NonSerialized, float, growInterval),
    FIELD(Public, DorodEngine::Sprite_o*, segmentSprite),
    FIELD(Public, DorodEngine::Color_v, segmentColor, DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public | NonSerialized, float, distanceScale, 1.0f),
    FIELD(Public | NonSerialized, float, scaleTweenDuration),
    FIELD(Public | NonSerialized, float, scaleTweenStart),
    FIELD(Public | NonSerialized, float, scaleTweenFrom),
    FIELD(Public | NonSerialized, float, scaleTweenTo),
    FIELD(Public | NonSerialized, bool, scaleTweenActive),
    FIELD(Public | NonSerialized, float, baseAngle),
    FIELD(Public | NonSerialized, float, angleTweenFrom),
    FIELD(Public | NonSerialized, float, angleTweenTo),
    FIELD(Public | NonSerialized, float, angleTweenDuration),
    FIELD(Public | NonSerialized, float, angleTweenStart),
    FIELD(Public | NonSerialized, bool, angleTweenActive),
    FIELD(Public | NonSerialized, float, swingAngle),
    FIELD(Public | NonSerialized, float, swingAmplitude),
    FIELD(Public | NonSerialized, float, swingDirection, 1.0f),
    FIELD(Public | NonSerialized, float, swingMinSpeed),
    FIELD(Public | NonSerialized, float, swingMaxSpeed),
    FIELD(Public | NonSerialized, float, swingSpeed),
    FIELD(Public | NonSerialized, bool, swingActive),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public | SpecialName, int32_t, get_SegmentCount, ()),
    METHOD(Public | SpecialName, void, set_SegmentCount, (int32_t value)),
    METHOD(Public | SpecialName, CollisionRelay_o*, get_Relay, ()),
    METHOD(Public | SpecialName, void, set_Relay, (CollisionRelay_o * value)),
    METHOD(Public, bool, IsEmpty, ()),
    METHOD(Public, bool, IsFull, ()),
    METHOD(Public, float, CurveParameter, (int32_t n)),
    METHOD(Public, void, Init, ()),
    METHOD(Public, void, ResetState, ()),
    METHOD(Public, void, CreateHead, ()),
    METHOD(Public, void, FillSegments, ()),
    METHOD(Public, void, AddSegments, (ChainSegment_o * previous, int32_t upTo, int32_t max)),
    METHOD(Public, ChainSegment_o*, AddSegment, (int32_t index, ChainSegment_o* previous, int32_t max)),
    METHOD(Public, void, GrowOne, ()),
    METHOD(Public, void, SetGrowDuration, (float seconds)),
    METHOD(Public, void, StopGrowth, ()),
    METHOD(Public, void, RemoveLast, ()),
    METHOD(Public, void, RemoveAll, ()),
    METHOD(Public, void, SetSprite, (DorodEngine::Sprite_o * sprite)),
    METHOD(Public, void, SetSpriteRange,
           (DorodEngine::Sprite_o * inside, int32_t from, int32_t to, DorodEngine::Sprite_o* outside)),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)),
    METHOD(Public, void, SetColorRange, (int32_t from, int32_t to, float r, float g, float b, float a, float outR,
                                         float outG, float outB, float outA)),
    METHOD(Public, void, ApplyBodyProfile, (float blend)),
    METHOD(Public, void, SetFrozen, (bool value)),
    METHOD(Public, void, ForEachSegment, (SegmentAction_o * action)),
    METHOD(Public, void, StartScaleTween, (float duration, float target)),
    METHOD(Public, void, SetDistanceScale, (float value)),
    METHOD(Public, void, ResetScaleTween, ()),
    METHOD(Public, void, StartAngleTween, (float duration, float target)),
    METHOD(Public, void, StartSwing, (float amplitude, float speed)),
    METHOD(Public, void, StartSwing, (float amplitude, float minSpeed, float maxSpeed)),
    METHOD(Public, void, ResetRotation, ()),
    METHOD(Public, void, GrowthTick, ()),
    METHOD(Public, void, ScaleTweenTick, ()),
    METHOD(Public, void, RotationTick, ()),
    METHOD(Public, void, OnContact, (DorodEngine::GameObject_o * a, DorodEngine::GameObject_o* b, int32_t amount)),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
