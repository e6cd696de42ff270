// ImageEffects.QuadMeshBatch: cached meshes that put one small quad at every
// cell of a screen grid (a sprite per pixel of a low-resolution image), at
// most 10833 cells a mesh so that each stays below 16-bit indices. Every
// vertex of a cell sits at (2x - 1, 2y - 1, 1) for the cell's place (x, y)
// in 0..1; its first texture coordinates are the corner, its second the
// place; the drawing material places and sizes the sprite.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
using MeshArray = vo::Array<DorodEngine::Mesh_o*>;

constexpr int32_t kQuadBatchCells = 10833;

VO_MANAGED_CLASS(QuadMeshBatch, vo::Object_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Private, MeshArray*, batchMeshes),
    STATIC_FIELD(Private, int32_t, batchCellCount),
    STATIC_METHOD(Public, bool, MeshesReady, ()),
    STATIC_METHOD(Public, void, ReleaseMeshes, ()),
    STATIC_METHOD(Public, MeshArray*, MeshesFor, (int32_t width, int32_t height)),
    STATIC_METHOD(Public, DorodEngine::Mesh_o*, BuildMesh,
                  (int32_t count, int32_t firstCell, int32_t width, int32_t height)));

// The batches' shared work, for cells of cornersPerCell vertices (4 quads,
// 3 triangles) and at most cellsPerMesh cells a mesh.
bool CellMeshesReady(MeshArray* meshes);
void ReleaseCellMeshes(MeshArray** meshes);
MeshArray* CellMeshesFor(MeshArray** meshes, int32_t* cellCount, int32_t width, int32_t height, int32_t cellsPerMesh,
                         int32_t cornersPerCell);
DorodEngine::Mesh_o* BuildCellMesh(int32_t count, int32_t firstCell, int32_t width, int32_t height,
                                   int32_t cornersPerCell);
} // namespace ImageEffects
