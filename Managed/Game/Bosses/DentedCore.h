// SpaceShooter.DentedCore: a round target drawn as a disc on its GridMesh
// (36 columns, 3 rows, two buffers) and ringed by 36 trigger circles, one a
// 10-degree sector. A contact entering one of its colliders dents the
// sector it came from by 0.92, the two beside it by 0.93 and the next two by
// 0.94 (one dent per hit); every sector grows back toward 1 at 1 a second,
// the colliders following at the sector's radius less 0.25, so the outline
// that is hit is the one drawn. It starts at a tenth of its size. The disc's
// vertex lies at (t x radius) squared from the centre for ring fraction t.
// A grid set to its flat layout switches all of this off: no colliders and
// no generator.
//
// The sectors' and columns' directions are worked out once, so a refresh
// costs no trigonometry.
//
// BuildWobble is a second generator (a rippling disc, outermost ring in row
// 0), BuildFlat the flat unit layout scaled by 2.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/CircleCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using DentedColliderList = vo::List<DorodEngine::CircleCollider2D_o*>;

VO_MANAGED_CLASS(DentedCore, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GridMesh_o*, grid),
    FIELD(Public | NonSerialized, DentedColliderList*, colliders, DentedColliderList::New()),
    FIELD(Public | NonSerialized, float, phaseA),
    FIELD(Public | NonSerialized, float, phaseB),
    FIELD(Public | NonSerialized, vo::Array<float>*, radii, vo::Array<float>::New(36)),
    // The directions of the 36 sectors and of the grid's columns, worked out
    // once (the columns' again when their count changes).
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, sectorDirections),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, columnDirections),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, Dent, (DorodEngine::Collider2D_o * other)),
    // Dents the sector of a direction (degrees); what Dent does with the
    // other collider's angle.
    METHOD(Public, void, DentAt, (float angle)),
    METHOD(Public, void, BindGenerator, ()),
    METHOD(Public, void, BuildDented,
           (GridVertexArray * vertices, GridUvArray* uvs, int32_t columns, int32_t rows)),
    METHOD(Public, void, BuildWobble,
           (GridVertexArray * vertices, GridUvArray* uvs, int32_t columns, int32_t rows)),
    CPP(const DorodEngine::Vector2_v* SectorDirections(); const DorodEngine::Vector2_v* ColumnDirections(int32_t columns);),
    STATIC_METHOD(Public, void, BuildFlat,
                  (GridVertexArray * vertices, GridUvArray* uvs, int32_t columns, int32_t rows)));
} // namespace SpaceShooter
