/*
 * Grids of cells are turned into a cached set of meshes, split so that no mesh exceeds a given
 * number of cells. The free functions do the work for cells of three or four corners on a cache
 * the caller passes by pointer, and the QuadMeshBatch methods apply them to its static fields. A
 * request either returns the cached array or destroys the old meshes and builds new ones. The
 * cache keeps ownership of what it returns.
 */
#include "Managed/ImageEffects/QuadMeshBatch.h"

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

#include <cstdint>

namespace ImageEffects
{
// One dead mesh makes the whole set unready. An empty array counts as ready, so a grid without
// cells is cached like any other.
bool CellMeshesReady(MeshArray* meshes)
{
    if (meshes == nullptr)
        return false;
    for (uintptr_t i = 0; i < vo::ArrayLength(meshes); ++i)
        if (!EffectObjectAlive(meshes->Data()[i]))
            return false;
    return true;
}

// Takes the address of the caller's array so that it can clear it. The cell count kept beside it
// is not reset, which does no harm: a null array is never ready, whatever the count says.
void ReleaseCellMeshes(MeshArray** meshes)
{
    if (*meshes == nullptr)
        return;
    for (uintptr_t i = 0; i < vo::ArrayLength(*meshes); ++i)
    {
        DorodEngine::Mesh_o* mesh = (*meshes)->Data()[i];
        if (EffectObjectAlive(mesh))
            DorodEngine::Object_o::DestroyImmediate(mesh);
        (*meshes)->Data()[i] = nullptr;
    }
    *meshes = nullptr;
}

MeshArray* CellMeshesFor(MeshArray** meshes, int32_t* cellCount, int32_t width, int32_t height, int32_t cellsPerMesh,
                         int32_t cornersPerCell)
{
    // The grid's size in 64 bits: a product past the int range counts as
    // the most cells an int holds, a negative one as none.
    int64_t wide = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    if (wide < 0)
        wide = 0;
    if (wide > INT32_MAX)
        wide = INT32_MAX;
    const int32_t cells = static_cast<int32_t>(wide);
    if (CellMeshesReady(*meshes) && *cellCount == cells)
        return *meshes;
    // The meshes of the previous grid are destroyed, not dropped: their hide
    // flags would keep them alive for ever. The count of meshes is a
    // rounded-up integer division (a float one comes out short above 2^24).
    ReleaseCellMeshes(meshes);
    *cellCount = cells;
    // A 320x180 grid has 57600 cells, so the count is (57600 + 10832) / 10833 = 6 for the quad
    // batch. No cells give an empty array.
    const int64_t count = (wide + cellsPerMesh - 1) / cellsPerMesh;
    *meshes = MeshArray::New(static_cast<uintptr_t>(count));
    for (int64_t i = 0; i < count; ++i)
    {
        const int64_t first = i * cellsPerMesh;
        const int64_t left = wide - first;
        // The last mesh takes the remainder: 57600 - 5 * 10833 = 3435 cells in that example.
        const int32_t inMesh = static_cast<int32_t>(left < cellsPerMesh ? left : cellsPerMesh);
        (*meshes)->Data()[i] = BuildCellMesh(inMesh, static_cast<int32_t>(first), width, height, cornersPerCell);
    }
    return *meshes;
}

DorodEngine::Mesh_o* BuildCellMesh(int32_t count, int32_t firstCell, int32_t width, int32_t height,
                                   int32_t cornersPerCell)
{
    using DorodEngine::Vector2_v;
    using DorodEngine::Vector3_v;
    static const Vector2_v kCellCorners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    // The two triangles share the edge between corners 1 and 2 and wind in opposite directions, so
    // a material that culls one side would lose half of each quad.
    static const int32_t kQuadCellIndices[6] = {0, 1, 2, 1, 2, 3};
    static const int32_t kTriangleCellIndices[3] = {0, 1, 2};
    const int32_t indicesPerCell = cornersPerCell == 4 ? 6 : 3;
    const int32_t* cellIndices = cornersPerCell == 4 ? kQuadCellIndices : kTriangleCellIndices;

    auto* mesh = vo::New<DorodEngine::Mesh_o>();
    mesh->set_hideFlags(kOwnedMaterialHideFlags);
    const uintptr_t vertices = static_cast<uintptr_t>(count) * static_cast<uintptr_t>(cornersPerCell);
    auto* positions = vo::Array<Vector3_v>::New(vertices);
    auto* corners = vo::Array<Vector2_v>::New(vertices);
    auto* places = vo::Array<Vector2_v>::New(vertices);
    auto* indices = vo::Array<int32_t>::New(static_cast<uintptr_t>(count) * static_cast<uintptr_t>(indicesPerCell));
    for (int32_t k = 0; k < count; ++k)
    {
        // Cells are numbered row by row over the whole grid, not per mesh. In a 320x180 grid, cell
        // 10833 is column 273 of row 33, so x is about 0.853 and y about 0.183.
        const int32_t n = firstCell + k;
        const float x = static_cast<float>(n % width) / static_cast<float>(width);
        const float y = static_cast<float>(n / width) / static_cast<float>(height);
        for (int32_t c = 0; c < cornersPerCell; ++c)
        {
            const uintptr_t v = static_cast<uintptr_t>(k) * static_cast<uintptr_t>(cornersPerCell) + c;
            positions->Data()[v] = Vector3_v{2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f};
            corners->Data()[v] = kCellCorners[c];
            places->Data()[v] = Vector2_v{x, y};
        }
        // Indices restart at 0 in each mesh, hence k rather than n: the third quad (k = 2) gets 8,
        // 9, 10, 9, 10, 11.
        for (int32_t i = 0; i < indicesPerCell; ++i)
            indices->Data()[static_cast<uintptr_t>(k) * indicesPerCell + i] = cornersPerCell * k + cellIndices[i];
    }
    // The vertices go in before the triangles, whose indices refer to them.
    mesh->set_vertices(positions);
    mesh->set_triangles(indices);
    mesh->set_uv(corners);
    mesh->set_uv2(places);
    return mesh;
}

bool QuadMeshBatch_o::MeshesReady()
{
    return CellMeshesReady(vo_GetStatics()->batchMeshes);
}

void QuadMeshBatch_o::ReleaseMeshes()
{
    ReleaseCellMeshes(&vo_GetStatics()->batchMeshes);
}

MeshArray* QuadMeshBatch_o::MeshesFor(int32_t width, int32_t height)
{
    auto* statics = vo_GetStatics();
    // A full mesh of 10833 quads has 43332 vertices and 64998 indices, both below 65536. The
    // returned array is the cache itself, so a later call that rebuilds it destroys these meshes.
    return CellMeshesFor(&statics->batchMeshes, &statics->batchCellCount, width, height, kQuadBatchCells, 4);
}

DorodEngine::Mesh_o* QuadMeshBatch_o::BuildMesh(int32_t count, int32_t firstCell, int32_t width, int32_t height)
{
    return BuildCellMesh(count, firstCell, width, height, 4);
}
} // namespace ImageEffects
