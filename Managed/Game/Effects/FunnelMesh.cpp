/*
 * Turns the public counts and sizes into a ring grid mesh and answers edge queries from it. Build
 * gathers the neighbours' edges into a shape and passes it to BuildRingGrid with the last mesh and
 * the kept arrays. The queries then read builtMesh, treating its vertices as rows of segmentCount
 * + 1, innermost row first.
 */
#include "Managed/Game/Effects/FunnelMesh.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/Game/Effects/RingGrid.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

void FunnelMesh_o::Start()
{
    EnsureInit();
}

void FunnelMesh_o::EnsureInit()
{
    if (initialised)
        return;
    // Set before the lookups, so a component missing now is not looked for again by a later Build.
    initialised = true;
    filterRef = GetComponent<DorodEngine::MeshFilter_o>();
    rendererRef = GetComponent<DorodEngine::Renderer_o>();
    if (Object_o::op_Implicit(filterRef))
        builtMesh = filterRef->get_mesh();
    if (Object_o::op_Implicit(rendererRef))
    {
        auto* material = vo::As<DorodEngine::Material_o>(rendererRef->get_material());
        if (Object_o::op_Implicit(material))
            material->set_mainTexture(mainTexture);
    }
}

void FunnelMesh_o::Build(DorodEngine::GameObject_o* outerNeighbour, DorodEngine::GameObject_o* innerNeighbour,
                         DorodEngine::GameObject_o* sideNeighbour)
{
    EnsureInit();
    // Bad counts leave the mesh of the last good build in place.
    if (!RingGridCountsValid(ringCount, segmentCount, get_gameObject(), "FunnelMesh"))
        return;
    RingGridShape shape;
    shape.rings = ringCount;
    shape.segments = segmentCount;
    shape.outerRadius = outerRadius;
    shape.depth = funnelDepth;
    shape.counterClockwise = counterClockwise;
    shape.outerEdge = FindRingEdge(outerNeighbour);
    shape.innerEdge = FindRingEdge(innerNeighbour);
    // The side neighbour's edge stands in for the outer row only.
    shape.sideEdge = shape.outerEdge == nullptr ? FindRingEdge(sideNeighbour) : nullptr;
    builtMesh = BuildRingGrid(shape, builtMesh, filterRef,
                              RingGridArrays{keptVertices, keptUvs, keptNormals, keptTriangles, keptMesh});
    builtMesh->RecalculateBounds();
}

DorodEngine::Mesh_o* FunnelMesh_o::get_BuiltMesh() { return builtMesh; }
float FunnelMesh_o::get_EdgeWidth() { return 0.0f; }

int32_t FunnelMesh_o::get_VertexCount()
{
    return Object_o::op_Implicit(builtMesh) ? builtMesh->get_vertexCount() : 0;
}

Vector3_v FunnelMesh_o::GetVertex(int32_t index) { return RingGridVertex(builtMesh, index); }
// Taken from the field, not the mesh, so segmentCount must stay as it was built for ring queries
// to match.
int32_t FunnelMesh_o::get_OuterRingSize() { return segmentCount + 1; }
int32_t FunnelMesh_o::get_InnerRingSize() { return segmentCount + 1; }

Vector3_v FunnelMesh_o::GetOuterRingVertex(int32_t k)
{
    // Skips the ringCount inner rows: with 6 rings and 60 segments, k = 0 is vertex 366.
    return GetVertex(k + ringCount * (segmentCount + 1));
}

Vector3_v FunnelMesh_o::GetInnerRingVertex(int32_t k) { return GetVertex(k); }
} // namespace SpaceShooter
