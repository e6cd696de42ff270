// SpaceShooter.ConeBeam: a cone-shaped beam 20 units long that follows its
// target, grows in, holds while it fires and fades out. Its width is the
// local y scale read from the three state curves; its polygon collider is
// live from half of the grow to half of the fade. t is the state's time over
// its duration, or its raw seconds for a duration of 0 or less.
//
// - Grow: white, collider off; y scale growCurve(t); collider on from
//   t >= 0.5; Hold at t >= 1.
// - Hold: collider on; y scale holdCurve(t) until Stop.
// - Fade: y scale min(present, fadeCurve(t)) (it never widens again), alpha
//   1 - t, collider off from t >= 0.5; at t >= 1 the machine is cleared and
//   the object deactivated.
//
// Fire restarts at Grow from any state; Stop goes to Fade. The mesh is a
// 400 x 12 grid, a + 3 wide at distance a along the beam, narrowed to a
// point within 0.7 of the base along a quarter sine. Main thread.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ConeBeam, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, growDuration),
    FIELD(Public, DorodEngine::AnimationCurve_o*, growCurve),
    FIELD(Public, float, holdDuration),
    FIELD(Public, DorodEngine::AnimationCurve_o*, holdCurve),
    FIELD(Public, float, fadeDuration),
    FIELD(Public, DorodEngine::AnimationCurve_o*, fadeCurve),
    FIELD(Public | NonSerialized, GridMesh_o*, gridMesh),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public | NonSerialized, float, stateStart),
    FIELD(Public | NonSerialized, DorodEngine::PolygonCollider2D_o*, beamCollider),
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, colliderPoints,
          vo::Array<DorodEngine::Vector2_v>::New(4)),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Fire, (DorodEngine::Transform_o * followed)),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, BuildMesh, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columns,
                                     int32_t rows)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Private, float, StateTime, (float duration)),
    METHOD(Private, void, SetYScale, (float y)),
    METHOD(Private, void, SetColliderOn, (bool on)),
    METHOD(Private, void, FollowTarget, ()),
    METHOD(Public, void, EnterGrow, ()),
    METHOD(Public, void, UpdateGrow, ()),
    METHOD(Public, void, EnterHold, ()),
    METHOD(Public, void, UpdateHold, ()),
    METHOD(Public, void, EnterFade, ()),
    METHOD(Public, void, UpdateFade, ()));
} // namespace SpaceShooter
