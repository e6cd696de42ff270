// SpaceShooter.FunnelMesh: the tube's mouth, a ring-shaped grid mesh that
// sinks into depth: ringCount + 1 rows of segmentCount + 1 vertices from the
// centre (or an inner neighbour's outer edge) out to outerRadius (or an
// outer neighbour's inner edge, when that is nearer), row i at depth
// (i / ringCount)^2 x funnelDepth. Build(outer, inner, side) meets the
// neighbours' edges without a gap; every funnel answers the same edge
// queries (IRingEdge) so others can meet it. The texture lies flat over the
// x-y plane, outerRadius reaching its edge. Initialisation (the filter's
// mesh, the renderer's main texture) runs once, on start or the first
// build. Counts that make no mesh log an error and build nothing. Main
// thread.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/Game/Effects/IRingEdge.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(FunnelMesh, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IRingEdge_o),
    FIELD(Public, float, outerRadius, 20.0f),
    FIELD(Public, float, funnelDepth, 3.0f),
    FIELD(Public, int32_t, ringCount, 6),
    FIELD(Public, int32_t, segmentCount, 60),
    FIELD(Public, DorodEngine::Texture_o*, mainTexture),
    FIELD(Public, bool, counterClockwise),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, builtMesh),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, filterRef),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, rendererRef),
    FIELD(Private | NonSerialized, bool, initialised),
    // What the last build handed its mesh, written again by the next.
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, keptVertices),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, keptUvs),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, keptNormals),
    FIELD(Private | NonSerialized, vo::Array<int32_t>*, keptTriangles),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, keptMesh),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, EnsureInit, ()),
    METHOD(Public, void, Build, (DorodEngine::GameObject_o * outerNeighbour, DorodEngine::GameObject_o* innerNeighbour,
                                 DorodEngine::GameObject_o* sideNeighbour)),
    METHOD(Public | SpecialName, DorodEngine::Mesh_o*, get_BuiltMesh, ()),
    METHOD(Public | SpecialName, float, get_EdgeWidth, ()),
    METHOD(Public | SpecialName, int32_t, get_VertexCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetVertex, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_OuterRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetOuterRingVertex, (int32_t k)),
    METHOD(Public | SpecialName, int32_t, get_InnerRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetInnerRingVertex, (int32_t k)));
} // namespace SpaceShooter
