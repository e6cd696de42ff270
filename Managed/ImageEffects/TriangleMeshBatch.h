// ImageEffects.TriangleMeshBatch: QuadMeshBatch's grid with one triangle a
// cell (corners (0, 0), (1, 0), (0, 1)), at most 21666 cells a mesh.
#pragma once

#include "Managed/ImageEffects/QuadMeshBatch.h"

namespace ImageEffects
{
// With three corners a cell, a full mesh has 21666 x 3 = 64998 vertices, which 16-bit indices can
// still address.
constexpr int32_t kTriangleBatchCells = 21666;

// The class has no instances; the two statics are one cache shared by all callers. MeshesFor may
// refill it and ReleaseMeshes empties it, so an array obtained earlier should not be kept across
// either call.
VO_MANAGED_CLASS(TriangleMeshBatch, vo::Object_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Private, MeshArray*, batchMeshes),
    STATIC_FIELD(Private, int32_t, batchCellCount),
    STATIC_METHOD(Public, bool, MeshesReady, ()),
    STATIC_METHOD(Public, void, ReleaseMeshes, ()),
    STATIC_METHOD(Public, MeshArray*, MeshesFor, (int32_t width, int32_t height)),
    STATIC_METHOD(Public, DorodEngine::Mesh_o*, BuildMesh,
                  (int32_t count, int32_t firstCell, int32_t width, int32_t height)));
} // namespace ImageEffects
