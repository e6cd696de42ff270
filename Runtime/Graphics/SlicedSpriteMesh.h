// The meshes of sliced and tiled sprite renderers: the nine-slice grid that
// cuts a sprite along its border, the vertex and index counts with their
// limits, the fallback quad, and the job that writes the grid's quads into
// the renderer's own mesh.
#pragma once

#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class MeshSharedData;
class Sprite;

// One cell of the 3 x 3 grid: index = column + 3 x row (columns left to
// right, rows bottom to top). Source values are in units from the sprite's
// lower-left corner, target values in the renderer's local space.
struct SliceCell
{
    int32_t index;
    Vector2f sourceOffset;
    Vector2f sourceSize;
    Vector2f targetPosition;
    Vector2f targetSize;
};

// The generated mesh's limits (both inclusive).
constexpr int32_t kSlicedSpriteMaxVertices = 65534;
constexpr int32_t kSlicedSpriteMaxIndices = 196604;

// What one generation hands to its job; allocated under the temporary-job
// label and freed by the job.
struct SpriteTilingJobData
{
    float uvRect[4]; // uMin, vMin, uMax, vMax
    float adaptiveThreshold;
    Vector2f spriteSize;
    MeshSharedData* mesh; // one reference, released by the job
    int32_t drawMode;     // 1 sliced, 2 tiled
    int32_t cellCount;
    bool adaptive;
    SliceCell cells[9];
};

// The grid for border (left, bottom, right, top, in units), origin (the
// target's lower-left corner), size (the renderer's m_Size, either component
// may be negative) and the sprite's size in units. Writes up to 9 cells.
void ComputeNineSliceCells(const Vector4f& border, const Vector2f& origin, const Vector2f& size,
                           const Vector2f& spriteSize, SliceCell* cells, int32_t& cellCount);

// The counts a grid needs. Worked out in double: counts past the int range
// come out as INT32_MAX, above every limit.
void CountSlicedSpriteGeometry(float threshold, int32_t drawMode, bool adaptive, const SliceCell* cells,
                               int32_t cellCount, int32_t& indexCount, int32_t& vertexCount);

// Sizes mesh and schedules the job on handle (true; a previous job on handle
// is waited for first), or writes the fallback quad over size (false, with an
// error when the counts are past the limits). Takes over the caller's one
// reference to mesh. Main thread.
bool GenerateSlicedSpriteMesh(JobGroupHandle& handle, MeshSharedData* mesh, const Vector2f& size, int32_t drawMode,
                              bool adaptive, const Sprite& sprite, float adaptiveThreshold);

// The tiles of one cell: their count on each axis (fractional for
// continuous tiling, whole for adaptive tiling, 1 for slicing) and the size
// of a whole tile.
void ComputeSliceCellTiles(const SliceCell& cell, int32_t drawMode, bool adaptive, float threshold, double& tilesX,
                           double& tilesY, Vector2f& tileSize);

// The job: writes the geometry, releases the mesh reference, frees data.
void SlicedSpriteMeshJob(void* data);

// The texture coordinates of the sprite rectangle's lower-left and
// upper-right corners: uMin, vMin, uMax, vMax.
void ComputeSlicedSpriteUVRect(const Sprite& sprite, float out[4]);
