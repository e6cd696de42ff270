/*
 * Builds the quad mesh of a sprite drawn sliced or tiled to a given size. The calling thread cuts
 * the sprite into at most nine cells, counts the quads they need and sizes the mesh buffers; a
 * scheduled job then writes the vertices and indices. The count and the job must agree on the
 * tiles per cell, so both go through the same tile helpers. Sizes that give no quads or too many
 * get one plain quad instead, without a job. The job data and the mesh reference pass to the job
 * once it is scheduled; on failure they are given up before returning.
 */
#include "Runtime/Graphics/SlicedSpriteMesh.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// One column or row of the grid: its running positions and sizes.
struct SlicedSpriteSpan
{
    // The place in the full grid, 0 to 2, kept even when an earlier span was dropped.
    int32_t index;
    float sourcePosition;
    float sourceSize;
    float targetPosition;
    float targetSize;
};

// Keeps the spans whose source and target sizes are both positive; skipped
// spans still advance the running positions by their non-negative sizes.
int32_t BuildSlicedSpriteSpans(const float (&sizes)[3][2], SlicedSpriteSpan (&out)[3])
{
    int32_t kept = 0;
    float source = 0.0f, target = 0.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The first value is the size in the sprite, the second the size in the drawn rectangle.
        const float s = sizes[i][0], t = sizes[i][1];
        if (s > 0.0f && t > 0.0f)
            out[kept++] = SlicedSpriteSpan{i, source, s, target, t};
        // A dropped span must still push the later ones along. With borders of 0.5 + 0.5 on a
        // sprite 1 wide drawn 2 wide, the middle has no source, yet the right border has to start
        // at 1.5 in the target. Negative sizes count as zero.
        source += s > 0.0f ? s : 0.0f;
        target += t > 0.0f ? t : 0.0f;
    }
    return kept;
}

// Tiles along one axis of a cell: whole for adaptive tiling (at least 1),
// fractional for continuous tiling, 1 for slicing. In double so that huge
// ratios stay comparable with the limits.
double SlicedSpriteTilesOnAxis(double target, double source, float threshold, int32_t drawMode, bool adaptive)
{
    if (drawMode != 2)
        return 1.0;
    // The source size is positive here because cells are built only from spans with positive
    // sizes.
    const double tiles = target / source;
    if (!adaptive)
        return tiles;
    double n = std::floor(tiles);
    // The fraction left over past the whole tiles earns a tile of its own
    // when it is above the threshold.
    if (tiles - n > double(threshold))
        n += 1.0;
    // A cell smaller than one tile still gets a whole one: 0.4 tiles with a threshold of 0.5
    // rounds down to 0 and is raised to 1. This also keeps the division for the adaptive tile size
    // away from zero.
    return n < 1.0 ? 1.0 : n;
}

// Quads along one axis: the tiles rounded up (a cut last tile is a quad).
double SlicedSpriteQuadsOnAxis(double tiles)
{
    return std::ceil(tiles);
}

// Draws the whole sprite stretched over the whole rectangle, ignoring the borders. The uv array
// holds the least u, least v, greatest u and greatest v.
void WriteSlicedSpriteFallbackQuad(MeshSharedData& mesh, const Vector2f& origin, const Vector2f& size,
                                   const float (&uv)[4])
{
    if (!SetSpriteVertexCount(mesh, 4))
        return;
    const float ox = origin.x, oy = origin.y, W = size.x, H = size.y;
    const float positions[4][3] = {{ox, oy, 0.0f}, {ox, oy + H, 0.0f}, {ox + W, oy + H, 0.0f}, {ox + W, oy, 0.0f}};
    const float uvs[4][2] = {{uv[0], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}, {uv[2], uv[1]}};
    VertexData& data = mesh.GetVertexData();
    uint32_t stride = 0, uvStride = 0;
    uint8_t* position = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
    uint8_t* texcoord = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(position + i * stride, positions[i], sizeof(positions[i]));
        std::memcpy(texcoord + i * uvStride, uvs[i], sizeof(uvs[i]));
    }
    // Both triangles run clockwise for positive sizes, the same winding as the job's quads,
    // although the corners are stored in another order there.
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    mesh.indices.assign(indices, indices + 6);
}

// One submesh covers the entire mesh. The list is cleared first, so generating into the same mesh
// again does not pile up submeshes.
void SetSlicedSpriteSubMesh(MeshSharedData& mesh, uint32_t indexCount, uint32_t vertexCount)
{
    mesh.subMeshes.clear();
    SubMesh sub;
    sub.firstIndexByte = 0;
    sub.indexCount = indexCount;
    sub.topology = kPrimitiveTriangles;
    sub.firstVertex = 0;
    sub.vertexCount = vertexCount;
    mesh.subMeshes.push_back(sub);
}

// The data was built with placement new, so the destructor is called by hand before the memory
// goes back under the label it was allocated with.
void FreeSlicedSpriteJobData(SpriteTilingJobData* data)
{
    data->~SpriteTilingJobData();
    MemoryFree(data, kMemTempJobAlloc);
}
} // namespace

// Borders are left, bottom, right and top in units. The cells array needs room for nine entries;
// they are filled row by row from the bottom, left to right, and the count is 0 when an axis has
// no positive span.
void ComputeNineSliceCells(const Vector4f& border, const Vector2f& origin, const Vector2f& size,
                           const Vector2f& spriteSize, SliceCell* cells, int32_t& cellCount)
{
    const float L = border.x, B = border.y, R = border.z, T = border.w;
    const float W = std::fabs(size.x), H = std::fabs(size.y);
    // Borders that do not fit shrink together: 0.25 + 0.25 on a width of 0.3 gives a factor of 0.6
    // and two borders of 0.15. The middle's target size, 0.3 - 0.5, is then negative and the span
    // is dropped. The divisor is positive whenever the division is done, since it exceeds a
    // non-negative width.
    const float kx = L + R > W ? W / (L + R) : 1.0f;
    const float ky = B + T > H ? H / (B + T) : 1.0f;
    const float columns[3][2] = {{L, kx * L}, {spriteSize.x - L - R, W - L - R}, {R, kx * R}};
    const float rows[3][2] = {{B, ky * B}, {spriteSize.y - B - T, H - B - T}, {T, ky * T}};
    SlicedSpriteSpan keptColumns[3], keptRows[3];
    const int32_t columnCount = BuildSlicedSpriteSpans(columns, keptColumns);
    const int32_t rowCount = BuildSlicedSpriteSpans(rows, keptRows);
    // Cells are laid out with positive sizes, so a negative size moves the start to the lower
    // edge. For a size of -2 and a pivot of 0.5 the origin is 1, and the shift of -2 makes the
    // cells run from -1 to 1.
    const float shiftX = size.x < 0.0f ? size.x : 0.0f;
    const float shiftY = size.y < 0.0f ? size.y : 0.0f;
    cellCount = 0;
    for (int32_t r = 0; r < rowCount; ++r)
    {
        const SlicedSpriteSpan& row = keptRows[r];
        for (int32_t c = 0; c < columnCount; ++c)
        {
            const SlicedSpriteSpan& column = keptColumns[c];
            SliceCell& cell = cells[cellCount++];
            // The index follows the full grid, not the kept spans: the top right corner is 8 even
            // when the middle column is dropped.
            cell.index = column.index + 3 * row.index;
            cell.sourceOffset = Vector2f(column.sourcePosition, row.sourcePosition);
            cell.sourceSize = Vector2f(column.sourceSize, row.sourceSize);
            cell.targetSize = Vector2f(column.targetSize, row.targetSize);
            cell.targetPosition =
                Vector2f(origin.x + column.targetPosition + shiftX, origin.y + row.targetPosition + shiftY);
        }
    }
}

void CountSlicedSpriteGeometry(float threshold, int32_t drawMode, bool adaptive, const SliceCell* cells,
                               int32_t cellCount, int32_t& indexCount, int32_t& vertexCount)
{
    // The sum is kept in double because the product of two tile counts can go far past the range
    // of int32_t.
    double quads = 0.0;
    for (int32_t i = 0; i < cellCount; ++i)
    {
        const SliceCell& cell = cells[i];
        const double nx = SlicedSpriteQuadsOnAxis(
            SlicedSpriteTilesOnAxis(cell.targetSize.x, cell.sourceSize.x, threshold, drawMode, adaptive));
        const double ny = SlicedSpriteQuadsOnAxis(
            SlicedSpriteTilesOnAxis(cell.targetSize.y, cell.sourceSize.y, threshold, drawMode, adaptive));
        quads += nx * ny;
    }
    // Not-a-number ratios (infinite sizes) fail the comparison as well.
    const double maxQuads = double(INT32_MAX) / 6.0;
    if (!(quads <= maxQuads))
    {
        indexCount = INT32_MAX;
        vertexCount = INT32_MAX;
        return;
    }
    indexCount = int32_t(quads * 6.0);
    vertexCount = int32_t(quads * 4.0);
}

// Writes the least u, least v, greatest u and greatest v of the sprite's rectangle. Without a
// usable texture the result is the full 0 to 1 range, which also avoids dividing by a zero size.
void ComputeSlicedSpriteUVRect(const Sprite& sprite, float out[4])
{
    const SpriteRenderData& source = sprite.GetRenderData();
    const float ppu = sprite.GetPixelsToUnits();
    const Rectf& rect = sprite.GetRect();
    const Vector2f& pivot = sprite.GetPivot();
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 1.0f;
    out[3] = 1.0f;
    Texture2D* texture = source.GetTexture();
    if (texture == nullptr || texture->GetGPUWidth() <= 0 || texture->GetGPUHeight() <= 0)
        return;
    const float W = float(texture->GetGPUWidth()), H = float(texture->GetGPUHeight());
    const Vector4f& t = source.uvTransform;
    const float d = source.downscaleMultiplier;
    // The rectangle's edges in units about the pivot: 100 pixels wide at 100 pixels per unit with
    // a pivot of 0.5 runs from -0.5 to 0.5.
    const float x0 = -pivot.x * rect.width / ppu, y0 = -pivot.y * rect.height / ppu;
    const float x1 = (rect.width - pivot.x * rect.width) / ppu, y1 = (rect.height - pivot.y * rect.height) / ppu;
    // The transform holds scale and offset for u in x and y, and for v in z and w. With a scale of
    // 100, an offset of 50, a texture 200 wide and a multiplier of 1, the edges -0.5 and 0.5
    // become 0 and 0.5.
    out[0] = (x0 * t.x + t.y) / W * d;
    out[2] = (x1 * t.x + t.y) / W * d;
    out[1] = (y0 * t.z + t.w) / H * d;
    out[3] = (y1 * t.z + t.w) / H * d;
}

// Returns true only when a job was scheduled; the mesh may then be read only after waiting on the
// handle. The call takes over one reference to a non-null mesh, released here on failure or by the
// job when it ends.
bool GenerateSlicedSpriteMesh(JobGroupHandle& handle, MeshSharedData* mesh, const Vector2f& size, int32_t drawMode,
                              bool adaptive, const Sprite& sprite, float adaptiveThreshold)
{
    if (mesh == nullptr)
        return false;
    void* memory =
        MemoryAllocate(sizeof(SpriteTilingJobData), 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        mesh->Release();
        return false;
    }
    SpriteTilingJobData* data = new (memory) SpriteTilingJobData();

    const float ppu = sprite.GetPixelsToUnits();
    const Rectf& rect = sprite.GetRect();
    const Vector2f& pivot = sprite.GetPivot();
    const Vector4f& borderPixels = sprite.GetBorder();
    // Borders come in pixels and the grid works in units: 25 pixels at 100 per unit become 0.25.
    const Vector4f border(borderPixels.x / ppu, borderPixels.y / ppu, borderPixels.z / ppu, borderPixels.w / ppu);
    const Vector2f spriteSize(rect.width / ppu, rect.height / ppu);
    const Vector2f origin(-pivot.x * size.x, -pivot.y * size.y);
    ComputeNineSliceCells(border, origin, size, spriteSize, data->cells, data->cellCount);
    int32_t indexCount = 0, vertexCount = 0;
    CountSlicedSpriteGeometry(adaptiveThreshold, drawMode, adaptive, data->cells, data->cellCount, indexCount,
                              vertexCount);
    ComputeSlicedSpriteUVRect(sprite, data->uvRect);

    // The lower bounds matter too: a size of zero leaves no cells and both counts at 0, which must
    // take the fallback path instead of scheduling an empty job.
    const bool fits = vertexCount >= 1 && vertexCount <= kSlicedSpriteMaxVertices && indexCount >= 1 &&
                      indexCount <= kSlicedSpriteMaxIndices;
    if (!fits || !SetSpriteVertexCount(*mesh, uint32_t(vertexCount)))
    {
        // Only oversized meshes are reported. An empty grid is no error, and a failure to set the
        // vertex count does not get this message.
        if (!fits && vertexCount != 0 && indexCount != 0)
            LogString(Format("Cannot generate 9 slice most likely because the size is too big. Requires %d vertices "
                             "and %d indices",
                             vertexCount, indexCount)
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
        WriteSlicedSpriteFallbackQuad(*mesh, origin, size, data->uvRect);
        SetSlicedSpriteSubMesh(*mesh, uint32_t(mesh->indices.size()), mesh->GetVertexCount());
        mesh->Release();
        FreeSlicedSpriteJobData(data);
        return false;
    }
    data->adaptiveThreshold = adaptiveThreshold;
    data->spriteSize = spriteSize;
    data->mesh = mesh;
    data->drawMode = drawMode;
    data->adaptive = adaptive;
    mesh->indices.resize_uninitialized(size_t(indexCount));
    SetSlicedSpriteSubMesh(*mesh, uint32_t(indexCount), uint32_t(vertexCount));
    if (handle.IsValid())
        WaitForJobGroup(handle);
    // From here on the job owns the data and may already have freed it, so nothing may touch the
    // data after this call.
    ScheduleJob(handle, SlicedSpriteMeshJob, data, 0);
    return true;
}

// Gives the tile counts and the size of one full tile. Modes other than 2 get a single tile
// stretched over the cell.
void ComputeSliceCellTiles(const SliceCell& cell, int32_t drawMode, bool adaptive, float threshold, double& tilesX,
                           double& tilesY, Vector2f& tileSize)
{
    tilesX = tilesY = 1.0;
    tileSize = cell.targetSize;
    if (drawMode != 2)
        return;
    tilesX = SlicedSpriteTilesOnAxis(cell.targetSize.x, cell.sourceSize.x, threshold, 2, adaptive);
    tilesY = SlicedSpriteTilesOnAxis(cell.targetSize.y, cell.sourceSize.y, threshold, 2, adaptive);
    // For a cell 1.3 wide with a source of 0.5 and a threshold of 0.5, adaptive tiling gives 3
    // tiles of 0.4333, while continuous tiling gives 2.6 tiles of 0.5, the last one cut by the
    // caller.
    tileSize = adaptive ? Vector2f(float(cell.targetSize.x / tilesX), float(cell.targetSize.y / tilesY))
                        : cell.sourceSize;
}

void SlicedSpriteMeshJob(void* userData)
{
    SpriteTilingJobData* data = static_cast<SpriteTilingJobData*>(userData);
    MeshSharedData& mesh = *data->mesh;
    VertexData& vertexData = mesh.GetVertexData();
    uint32_t stride = 0, uvStride = 0;
    uint8_t* position = vertexData.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
    uint8_t* texcoord = vertexData.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
    uint16_t* indices = mesh.indices.data();
    const uint32_t vertexCapacity = mesh.GetVertexCount();
    const uint32_t indexCapacity = uint32_t(mesh.indices.size());
    const float uMin = data->uvRect[0], vMin = data->uvRect[1];
    const float du = data->uvRect[2] - uMin, dv = data->uvRect[3] - vMin;
    const bool adaptive = data->drawMode == 2 && data->adaptive;
    // Vertices and indices written so far; both run on across the cells.
    uint32_t k = 0, i = 0;
    // Absent channel data skips the writing, but the mesh and the job data are still given up at
    // the end.
    for (int32_t c = 0; c < data->cellCount && position != nullptr && texcoord != nullptr; ++c)
    {
        const SliceCell& cell = data->cells[c];
        Vector2f tileSize;
        double tilesX = 1.0, tilesY = 1.0;
        ComputeSliceCellTiles(cell, data->drawMode, data->adaptive, data->adaptiveThreshold, tilesX, tilesY, tileSize);
        const double quads = SlicedSpriteQuadsOnAxis(tilesX) * SlicedSpriteQuadsOnAxis(tilesY);
        // Checked for the whole cell before its first write, so a cell is never half written and
        // the buffers are not overrun. Double keeps huge counts from wrapping around.
        if (double(k) + 4.0 * quads > double(vertexCapacity) || double(i) + 6.0 * quads > double(indexCapacity))
        {
            LogString(Format("Only allocated %d,%d but needs %d, %d for Sprite tiling generation", int(vertexCapacity),
                             int(indexCapacity), int(double(k) + 4.0 * quads), int(double(i) + 6.0 * quads))
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
            // Leaves the loop rather than the function, so the cleanup below still runs.
            break;
        }
        // The cell's place in the sprite, as a fraction of the sprite size, picks the same
        // fraction of the texture rectangle: an offset of 0.25 in a sprite 1 wide lies a quarter
        // of the way across.
        const float cuMin = uMin + du * cell.sourceOffset.x / data->spriteSize.x;
        const float cvMin = vMin + dv * cell.sourceOffset.y / data->spriteSize.y;
        const float cuMax = uMin + du * (cell.sourceOffset.x + cell.sourceSize.x) / data->spriteSize.x;
        const float cvMax = vMin + dv * (cell.sourceOffset.y + cell.sourceSize.y) / data->spriteSize.y;
        const Vector2f& p = cell.targetPosition;
        // The loop runs as often as the rounded-up count: 2.5 tiles give r = 0, 1 and 2, matching
        // the quads reserved earlier.
        for (int32_t r = 0; double(r) < tilesY; ++r)
        {
            // The part of this tile that is shown. With 2.5 tiles the factors are 1, 1 and 0.5;
            // adaptive tiles are whole and not cut.
            const float fy = (tilesY - r > 1.0 || adaptive) ? 1.0f : float(tilesY - r);
            // The texture is cut by the same factor as the quad, so a cut tile shows part of the
            // image instead of a squeezed whole.
            const float vTop = cvMax * fy + cvMin * (1.0f - fy);
            for (int32_t col = 0; double(col) < tilesX; ++col)
            {
                const float fx = (tilesX - col > 1.0 || adaptive) ? 1.0f : float(tilesX - col);
                const float uRight = cuMax * fx + cuMin * (1.0f - fx);
                // Positions are multiplied out from the tile number instead of added up, so
                // rounding errors do not grow along the row and neighbours meet at the same edge.
                const float x0 = p.x + float(col) * tileSize.x, x1 = p.x + (float(col) + fx) * tileSize.x;
                const float y0 = p.y + float(r) * tileSize.y, y1 = p.y + (float(r) + fy) * tileSize.y;
                const float positions[4][3] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}};
                const float uvs[4][2] = {{cuMin, cvMin}, {uRight, cvMin}, {uRight, vTop}, {cuMin, vTop}};
                for (uint32_t v = 0; v < 4; ++v)
                {
                    std::memcpy(position + (k + v) * stride, positions[v], sizeof(positions[v]));
                    std::memcpy(texcoord + (k + v) * uvStride, uvs[v], sizeof(uvs[v]));
                }
                // Indices are 16 bits wide, so the vertex limit checked before scheduling must not
                // exceed 65536; beyond that the base would wrap around to earlier vertices.
                const uint16_t base = uint16_t(k);
                const uint16_t quad[6] = {base, uint16_t(base + 2), uint16_t(base + 1),
                                          base, uint16_t(base + 3), uint16_t(base + 2)};
                std::memcpy(indices + i, quad, sizeof(quad));
                k += 4;
                i += 6;
            }
        }
    }
    // The mesh pointer lives in the job data, so the reference has to be released before the data
    // is freed.
    data->mesh->Release();
    FreeSlicedSpriteJobData(data);
}
