// SpaceShooter.StreakField and StreakLine: the speed streaks rushing along
// the tube. Each StreakLine is a thin folded strip (a 1 x 3 grid) stretched
// along the depth axis between its front and back depths; every frame the
// field publishes the common speed, growth rate and length in StreakLine's
// class-wide fields, each streak moves both ends by the speed and lets its
// length relax towards the common length, and a streak whose both ends have
// passed depth -1 is placed again at a random spot further down. Whatever
// lies in front of depth -2 is cut off. The field also pulses the
// transparency of the streak materials (grey, alpha 0.2 to 0.6, one cycle
// every 2 s, the materials evenly out of phase).
//
// A streak is placed at (r cos a, r sin a, z) built directly, so a streak on
// the axis (r = 0) is placed there too. Main thread.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using StreakVariantList = vo::List<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(StreakLine, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // Written by the field every frame, read by every streak.
    STATIC_FIELD(Public, float, streakSpeed),
    STATIC_FIELD(Public, float, streakGrowth),
    STATIC_FIELD(Public, float, streakLength),
    FIELD(Public, StreakVariantList*, variants, StreakVariantList::New()),
    FIELD(Public | NonSerialized, GridMesh_o*, mesh),
    FIELD(Public, float, width, 1.0f),
    FIELD(Public | NonSerialized, float, front),
    FIELD(Public | NonSerialized, float, back),
    FIELD(Public | NonSerialized, float, lengthScale),
    FIELD(Public, DorodEngine::Transform_o*, pivot),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, body),
    METHOD(Private, void, Start, ()),
    // The pivot at p, turned to p's direction about the axis.
    METHOD(Public, void, Place, (DorodEngine::Vector3_v p)),
    METHOD(Public, void, Advance, ()),
    // The pivot at the back's depth (no nearer than -2), the body stretched
    // over what lies behind -2.
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, BuildStrip, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columns,
                                      int32_t rows)),
    METHOD(Public, bool, IsGone, ()),
    METHOD(Public, void, RefreshMesh, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_Pivot, ()),
    METHOD(Public | SpecialName, void, set_Pivot, (DorodEngine::Transform_o * value)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_Body, ()),
    METHOD(Public | SpecialName, void, set_Body, (DorodEngine::Transform_o * value)));

using StreakLineList = vo::List<StreakLine_o*>;
using StreakMaterialList = vo::List<DorodEngine::Material_o*>;

VO_MANAGED_CLASS(StreakField, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, vo::Vo2ZozString*, colorProperty, VO_LITERAL("_Color")),
    FIELD(Public, StreakLine_o*, linePrefab),
    FIELD(Public | NonSerialized, StreakLineList*, lines, StreakLineList::New()),
    FIELD(Public, int32_t, lineCount, 100),
    FIELD(Public, float, radiusMin),
    FIELD(Public, float, radiusRef),
    FIELD(Public, float, startDepthMin),
    FIELD(Public, float, startDepthMax),
    FIELD(Public, float, respawnDepthMin),
    FIELD(Public, float, respawnDepthMax),
    FIELD(Public, float, lineWidth, 1.0f),
    FIELD(Public, float, speed),
    FIELD(Public, float, growth),
    FIELD(Public, float, length),
    FIELD(Public, bool, pulsing, true),
    FIELD(Public | NonSerialized, StreakMaterialList*, materials, StreakMaterialList::New()),
    FIELD(Public | NonSerialized, float, pulsePhase),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Build, ()),
    METHOD(Public, void, Respawn, (StreakLine_o * line, bool first)),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Pulse, ()),
    METHOD(Public, void, SetPulsing, (bool flag)),
    METHOD(Public, void, StopPulse, ()));
} // namespace SpaceShooter
