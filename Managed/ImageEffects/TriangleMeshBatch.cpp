/*
 * Forwards to the shared cell-mesh helpers with three corners a cell, keeping the mesh array and
 * its cell count in this class's own statics.
 */
#include "Managed/ImageEffects/TriangleMeshBatch.h"

namespace ImageEffects
{
bool TriangleMeshBatch_o::MeshesReady()
{
    return CellMeshesReady(vo_GetStatics()->batchMeshes);
}

void TriangleMeshBatch_o::ReleaseMeshes()
{
    ReleaseCellMeshes(&vo_GetStatics()->batchMeshes);
}

MeshArray* TriangleMeshBatch_o::MeshesFor(int32_t width, int32_t height)
{
    // The helper gets the addresses of both statics, so it can replace the cached array and its
    // count together.
    auto* statics = vo_GetStatics();
    return CellMeshesFor(&statics->batchMeshes, &statics->batchCellCount, width, height, kTriangleBatchCells, 3);
}

DorodEngine::Mesh_o* TriangleMeshBatch_o::BuildMesh(int32_t count, int32_t firstCell, int32_t width, int32_t height)
{
    return BuildCellMesh(count, firstCell, width, height, 3);
}
} // namespace ImageEffects
