// SpaceShooter.RimMarkers: a ring of marker sprites round the players' rim,
// markerCount major markers from startAngle, minorPerMarker minor ones
// between each and the next. In play each marker's opacity shows how near
// the two player units are to it: 1 at a player's angle, easing to 0.3 at 45
// degrees and beyond (a stored player angle changes only by 1 degree or
// more; -2 is no player). Animated, the ring pulses along a wave running
// round it: radius = radiusCurve(angle / 360 + wavePhase / 360) x
// waveAmplitude + the base radius, the phase 60 degrees a second.
//
// SpaceShooter.MarkerCurves: a radius curve and an amplitude curve applied
// to the markers at a progress (a missing curve leaves its value).
// SpaceShooter.RimMarkersTransitionListener: the ring through the tunnel
// transition: parked wide (radius 10) by the arrival, animated by curve
// pairs 1 to 4 through phases 4 to 7, back at radius 3 by the release and
// at every stage start. Main thread.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using MarkerTransformList = vo::List<DorodEngine::Transform_o*>;
using MarkerRendererList = vo::List<DorodEngine::SpriteRenderer_o*>;

VO_MANAGED_CLASS(RimMarkers, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, markerPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, minorMarkerPrefab),
    FIELD(Public, int32_t, startAngle, 90),
    FIELD(Public, int32_t, markerCount, 12),
    FIELD(Public, int32_t, minorPerMarker, 3),
    FIELD(Public | NonSerialized, MarkerTransformList*, majorTransforms, MarkerTransformList::New()),
    FIELD(Public | NonSerialized, MarkerTransformList*, minorTransforms, MarkerTransformList::New()),
    FIELD(Public | NonSerialized, MarkerRendererList*, majorRenderers, MarkerRendererList::New()),
    FIELD(Public | NonSerialized, MarkerRendererList*, minorRenderers, MarkerRendererList::New()),
    FIELD(Public | NonSerialized, vo::Array<float>*, playerAngles, vo::Array<float>::New(2)),
    FIELD(Public | NonSerialized, bool, dirty),
    FIELD(Public | NonSerialized, bool, animated),
    FIELD(Public, float, baseRadius, 3.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, radiusCurve),
    FIELD(Public, float, waveAmplitude),
    FIELD(Public, float, wavePhase),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Build, ()),
    METHOD(Public, void, Place, (float radius)),
    METHOD(Public, void, SetPlayerAngle, (int32_t index, float angle)),
    METHOD(Public, void, UpdateHighlights, ()),
    CPP(void PlaceOne(DorodEngine::Transform_o* marker, float angle, float radius);
        void Highlight(DorodEngine::Transform_o* marker, DorodEngine::SpriteRenderer_o* sprite);
        bool AddMarker(DorodEngine::GameObject_o* prefab, MarkerTransformList* transforms, MarkerRendererList* renderers);));

VO_MANAGED_CLASS(MarkerCurves, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, DorodEngine::AnimationCurve_o*, radius),
    FIELD(Public, DorodEngine::AnimationCurve_o*, amplitude),
    CTOR(Public, ()),
    METHOD(Public, void, Apply, (RimMarkers_o * markers, float t)));

VO_MANAGED_CLASS(RimMarkersTransitionListener, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, MarkerCurves_o*, curves1),
    FIELD(Public, MarkerCurves_o*, curves2),
    FIELD(Public, MarkerCurves_o*, curves3),
    FIELD(Public, MarkerCurves_o*, curves4),
    FIELD(Public | NonSerialized, RimMarkers_o*, markers),
    FIELD(Private | NonSerialized, bool, registered),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnTransitionPhase1, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase2, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase3, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase4, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase5, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase6, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase7, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase8, (bool begun, float progress)),
    METHOD(Public, void, OnStageStarted, (float value)),
    METHOD(Public, void, OnValuePopupShown, (float value)),
    METHOD(Public, bool, IsReadyToContinue, ()),
    CPP(void Rest(float radius, bool animate);));
} // namespace SpaceShooter
