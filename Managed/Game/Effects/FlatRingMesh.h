// SpaceShooter.FlatRingMesh: the funnel's flat twin, a ring-shaped grid in
// the x-y plane (z = 0) of RingCount + 1 rows of SegmentCount + 1 vertices.
// Build(outer, inner): with an outer neighbour, SegmentCount becomes that
// neighbour's inner ring size and the outer row takes its points (the
// radius narrowing to the nearest of them); an inner neighbour's outer edge
// becomes row 0. Answers the same edge queries (IRingEdge). The bounds are
// left as the mesh has them. Counts that make no mesh log an error and
// build nothing. Main thread.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Effects/IRingEdge.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(FlatRingMesh, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IRingEdge_o),
    FIELD(Public, float, OuterRadius, 20.0f),
    FIELD(Public, int32_t, RingCount, 1),
    FIELD(Public, int32_t, SegmentCount, 3),
    FIELD(Public | NonSerialized, DorodEngine::Mesh_o*, BuiltMesh),
    FIELD(Public | NonSerialized, DorodEngine::MeshFilter_o*, FilterRef),
    FIELD(Public | NonSerialized, bool, Initialised),
    // What the last build handed its mesh, written again by the next.
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, keptVertices),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, keptUvs),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, keptNormals),
    FIELD(Private | NonSerialized, vo::Array<int32_t>*, keptTriangles),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, keptMesh),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, EnsureInit, ()),
    METHOD(Public, void, Build, (DorodEngine::GameObject_o * outerNeighbour, DorodEngine::GameObject_o* innerNeighbour)),
    METHOD(Public | SpecialName, float, get_EdgeWidth, ()),
    METHOD(Public | SpecialName, int32_t, get_VertexCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetVertex, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_OuterRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetOuterRingVertex, (int32_t k)),
    METHOD(Public | SpecialName, int32_t, get_InnerRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetInnerRingVertex, (int32_t k)));
} // namespace SpaceShooter
