/*
 * Builds a flat ring mesh whose rows run from the inner edge to the outer one and answers edge
 * queries on it. Build looks up the mesh filter, takes the segment count from an outer neighbour
 * if there is one and passes the kept arrays to BuildRingGrid. The queries then index the built
 * mesh by the current RingCount and SegmentCount.
 */
#include "Managed/Game/Effects/FlatRingMesh.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Effects/RingGrid.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

void FlatRingMesh_o::Start()
{
    EnsureInit();
}

void FlatRingMesh_o::EnsureInit()
{
    if (Initialised)
        return;
    // Set before the lookup, so an object without a filter is searched once only.
    Initialised = true;
    FilterRef = GetComponent<DorodEngine::MeshFilter_o>();
    if (Object_o::op_Implicit(FilterRef))
        BuiltMesh = FilterRef->get_mesh();
}

void FlatRingMesh_o::Build(DorodEngine::GameObject_o* outerNeighbour, DorodEngine::GameObject_o* innerNeighbour)
{
    // Build may be called before Start has run.
    EnsureInit();
    RingGridShape shape;
    shape.outerEdge = FindRingEdge(outerNeighbour);
    shape.innerEdge = FindRingEdge(innerNeighbour);
    if (shape.outerEdge != nullptr)
        SegmentCount = RingEdgeInnerSize(shape.outerEdge);
    if (!RingGridCountsValid(RingCount, SegmentCount, get_gameObject(), "FlatRingMesh"))
        return;
    shape.rings = RingCount;
    shape.segments = SegmentCount;
    shape.outerRadius = OuterRadius;
    BuiltMesh = BuildRingGrid(shape, BuiltMesh, FilterRef,
                              RingGridArrays{keptVertices, keptUvs, keptNormals, keptTriangles, keptMesh});
}

float FlatRingMesh_o::get_EdgeWidth() { return 0.0f; }

int32_t FlatRingMesh_o::get_VertexCount()
{
    return Object_o::op_Implicit(BuiltMesh) ? BuiltMesh->get_vertexCount() : 0;
}

Vector3_v FlatRingMesh_o::GetVertex(int32_t index) { return RingGridVertex(BuiltMesh, index); }
int32_t FlatRingMesh_o::get_OuterRingSize() { return SegmentCount + 1; }
int32_t FlatRingMesh_o::get_InnerRingSize() { return SegmentCount + 1; }

Vector3_v FlatRingMesh_o::GetOuterRingVertex(int32_t k)
{
    // Rows lie one after another, row 0 innermost: with RingCount 1 and SegmentCount 3 the outer
    // row starts at index 4.
    return GetVertex(k + RingCount * (SegmentCount + 1));
}

Vector3_v FlatRingMesh_o::GetInnerRingVertex(int32_t k) { return GetVertex(k); }
} // namespace SpaceShooter
