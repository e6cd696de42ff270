// SpaceShooter.GridMesh: a procedural mesh of (columns + 1) x (rows + 1)
// vertices, two triangles a cell, for beams, tube walls and other bent or
// stretched grids. Vertex (c, r) has index c + r x (columns + 1).
//
// Setup(columns, rows, secondBuffer) makes the arrays (a second set with
// the flag) and the mesh; a call with the same size and flag keeps them, and
// a size of no cells leaves no mesh. Refresh fills the current set (flat over
// the unit square with useFlatGrid, else through the generator) and hands it
// to the mesh with Apply, which then switches sets when there are two, so the
// owner writes one set while the mesh holds the other. Refresh allocates
// nothing and does nothing while there is no mesh. Main thread.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Effects/GridVertexGenerator.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using GridVertexArray = vo::Array<DorodEngine::Vector3_v>;
using GridUvArray = vo::Array<DorodEngine::Vector2_v>;

VO_MANAGED_CLASS(GridMesh, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, useFlatGrid),
    FIELD(Public, int32_t, startColumns, 1),
    FIELD(Public, int32_t, startRows, 2),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, mesh),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, meshFilter),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, meshRenderer),
    FIELD(Private | NonSerialized, GridVertexArray*, vertices),
    FIELD(Private | NonSerialized, GridUvArray*, uvs),
    FIELD(Private | NonSerialized, GridVertexArray*, verticesA),
    FIELD(Private | NonSerialized, GridUvArray*, uvsA),
    FIELD(Private | NonSerialized, GridVertexArray*, verticesB),
    FIELD(Private | NonSerialized, GridUvArray*, uvsB),
    FIELD(Private | NonSerialized, GridVertexArray*, normals),
    FIELD(Private | NonSerialized, vo::Array<int32_t>*, triangles),
    FIELD(Private | NonSerialized, int32_t, rows),
    FIELD(Private | NonSerialized, int32_t, columns),
    FIELD(Private | NonSerialized, int32_t, vertexCount),
    FIELD(Private | NonSerialized, bool, doubleBuffer),
    FIELD(Public | NonSerialized, GridVertexGenerator_o*, generator),
    METHOD(Public | SpecialName, DorodEngine::Mesh_o*, get_Mesh, ()),
    METHOD(Public | SpecialName, void, set_Mesh, (DorodEngine::Mesh_o * value)),
    METHOD(Public | SpecialName, DorodEngine::MeshFilter_o*, get_MeshFilter, ()),
    METHOD(Public | SpecialName, void, set_MeshFilter, (DorodEngine::MeshFilter_o * value)),
    METHOD(Public | SpecialName, DorodEngine::Renderer_o*, get_Renderer, ()),
    METHOD(Public | SpecialName, void, set_Renderer, (DorodEngine::Renderer_o * value)),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Setup, (int32_t columnCount, int32_t rowCount, bool secondBuffer)),
    METHOD(Public, void, Refresh, ()),
    STATIC_METHOD(Public, void, FillFlat, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columnCount,
                                           int32_t rowCount)),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, SwapBuffers, ()),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)));
} // namespace SpaceShooter
