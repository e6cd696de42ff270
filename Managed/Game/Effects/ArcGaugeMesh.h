// SpaceShooter.ArcGaugeMesh: a ring-shaped gauge, a band of constant
// thickness along an arc centred on the left of its circle (180 degrees)
// whose span grows with the value, given in percent: 100 spans 368 degrees,
// so a full gauge's ends overlap. Vertex 2i is the band's outer edge and
// 2i + 1 its inner edge at step i of segments; the texture's outer quarters
// map onto the first and last 5 degrees (the band's ends). The renderer is
// off while the value is not above the engine's float epsilon.
//
// SetValue fills the current array set, LateUpdate rebuilds the mesh from it
// when it changed and switches to the other set; neither allocates. Its
// vertices are white, so that the material's tint (SetAlpha's colour) is the
// gauge's colour. Main thread.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ArcGaugeMesh, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, mesh),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, meshFilter),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, meshRenderer),
    FIELD(Public, float, value),
    FIELD(Public, float, radius, 3.0f),
    FIELD(Public, float, thickness, 0.1f),
    FIELD(Public, int32_t, segments, 100),
    FIELD(Private | NonSerialized, int32_t, vertexCount),
    FIELD(Private | NonSerialized, GridVertexArray*, vertices),
    FIELD(Private | NonSerialized, GridUvArray*, uvs),
    FIELD(Private | NonSerialized, GridVertexArray*, verticesA),
    FIELD(Private | NonSerialized, GridUvArray*, uvsA),
    FIELD(Private | NonSerialized, GridVertexArray*, verticesB),
    FIELD(Private | NonSerialized, GridUvArray*, uvsB),
    FIELD(Private | NonSerialized, GridVertexArray*, normals),
    // White: the gauge takes its colour from its material's tint.
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Color32_v>*, colours),
    FIELD(Private | NonSerialized, vo::Array<int32_t>*, triangles),
    FIELD(Private | NonSerialized, bool, dirty),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Allocate, (int32_t n)),
    METHOD(Public, void, SetValue, (float v)),
    METHOD(Public, void, SetVertex, (int32_t index, DorodEngine::Vector3_v position, DorodEngine::Vector2_v uv)),
    METHOD(Public, void, Rebuild, ()),
    METHOD(Public, void, SwapBuffers, ()),
    METHOD(Public, void, SetAlpha, (float alpha)));
} // namespace SpaceShooter
