// SpaceShooter.BendingBeam: the ship's continuous beam, fired from its
// anchor on the rim straight down the tube. It remembers the anchor's last
// five angles (angleHistory, 0 the newest, each older entry easing towards
// the one before it at 9 x the frame time), and each part of the beam
// follows an older angle, so the beam trails and bends while the ship runs
// along the rim.
//
// A point at bend b and depth d is the tube coordinate (270 - b, 2.7, d),
// projected in the beam's own frame (kept on the anchor), lifted 2.6 in y
// for the meshes and the tip and 2.7 for the segments and the collider.
// Two grid meshes (12 x 24, second buffers) draw a thin core and a wider
// glow with travelling waves; 30 BeamSegment children along the full length
// find what blocks the beam, which is then cut at the first touching
// segment's world depth for that frame and shows its impact effect at the
// tip; a 20-point polygon collider lies along it.
//
// Its state runs three actions: entry Restart, per frame Refresh (the
// segments, the width, the history, the wave phases, in that order) and a
// secondary ApplyLength that LateUpdate runs after every Update. Fractions
// of the length are kept within [0, 1], so a cut deeper than maxLength reads
// the oldest angle. As an IEntityLink its kind is 1. Main thread.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct ParticleScaler_o;

// One of the beam's 30 hit probes: its place along the beam (0..29) and
// whether its collider touches something that blocks the beam (set by the
// probe's own contact handling; the beam only reads it).
VO_MANAGED_CLASS(BeamSegment, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, index),
    FIELD(Public, bool, touching));

using BeamSegmentList = vo::List<BeamSegment_o*>;

VO_MANAGED_CLASS(BendingBeam, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, owner),
    FIELD(Public, float, maxLength, 9.6823006f),
    FIELD(Public | NonSerialized, float, length, -1.0f),
    FIELD(Public, float, widthScale, 1.0f),
    FIELD(Public, float, coreWidth, 0.2f),
    FIELD(Public, float, colliderWidth, 0.5f),
    FIELD(Public | NonSerialized, vo::Array<float>*, angleHistory, vo::Array<float>::New(5)),
    FIELD(Public, DorodEngine::AnimationCurve_o*, widthCurve),
    FIELD(Public | NonSerialized, float, elapsed),
    FIELD(Public | NonSerialized, float, widthFactor),
    FIELD(Public, DorodEngine::PolygonCollider2D_o*, beamCollider),
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, colliderPoints,
          vo::Array<DorodEngine::Vector2_v>::New(20)),
    FIELD(Public | NonSerialized, BeamSegmentList*, segments, BeamSegmentList::New()),
    FIELD(Public | NonSerialized, bool, blocked),
    FIELD(Public, DorodEngine::Transform_o*, tip),
    FIELD(Public, GridMesh_o*, coreMesh),
    FIELD(Public, GridMesh_o*, glowMesh),
    FIELD(Public, DorodEngine::GameObject_o*, impactPrefab),
    FIELD(Public | NonSerialized, ParticleScaler_o*, impact),
    FIELD(Public, DorodEngine::GameObject_o*, segmentPrefab),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, anchor),
    FIELD(Public | NonSerialized, float, phase1),
    FIELD(Public | NonSerialized, float, phase2),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Attach, (DorodEngine::Transform_o * target)),
    METHOD(Public, void, Stop, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, SetLength, (float x)),
    METHOD(Public, void, Restart, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, ApplyLength, ()),
    METHOD(Public, void, UpdateSegments, ()),
    METHOD(Public, void, UpdateWidth, ()),
    METHOD(Public, void, UpdateHistory, ()),
    METHOD(Public, void, UpdatePhases, ()),
    METHOD(Public, void, UpdateTip, ()),
    METHOD(Public, void, UpdateCollider, ()),
    // The bend in degrees at fraction f of maxLength: 0 at the anchor,
    // following older angles further down.
    METHOD(Public, float, BendAt, (float f)),
    METHOD(Public, float, Wave1, (float x)),
    METHOD(Public, float, Wave2, (float x)),
    METHOD(Public, void, BuildCoreMesh, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columns,
                                         int32_t rows)),
    METHOD(Public, void, BuildGlowMesh, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columns,
                                         int32_t rows)),
    METHOD(Public, void, BuildMesh, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columns,
                                     int32_t rows, bool core)),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * link)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()));
} // namespace SpaceShooter
