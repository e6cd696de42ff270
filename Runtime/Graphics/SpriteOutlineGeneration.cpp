/*
 * Cuts a sprite's pixels out of its texture, traces them and converts the traced result into
 * outlines, a mesh, bounds and a texture mapping, each only if the caller asks for it. The rect is
 * first widened to whole pixels, and the tracer then works in coordinates of that cut; subtracting
 * the pivot gives outline pixels, and dividing by pixels per unit gives mesh positions. A separate
 * path needs no pixels: it collects the edges used by one triangle of a mesh and walks them into
 * loops. No state is kept between calls.
 */
#include "Runtime/Graphics/SpriteOutlineGeneration.h"

#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/OutlineTracer.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

bool ComputeSpritePixelRect(int32_t width, int32_t height, const Rectf& rect, int32_t& x0, int32_t& y0, int32_t& x1,
                            int32_t& y1)
{
    // In double: a rect far outside int range is rejected, never converted.
    const double fx0 = std::floor(double(rect.x)), fy0 = std::floor(double(rect.y));
    const double fx1 = std::ceil(double(rect.x) + double(rect.width)), fy1 = std::ceil(double(rect.y) + double(rect.height));
    // The comparisons are written as negated passes so that a NaN, which fails every comparison,
    // is rejected too. The x0 to y1 outputs are left untouched in that case.
    const bool rejected = !(fx0 >= 0.0) || !(fy0 >= 0.0) || !(fy1 <= double(height) + 1.0) ||
                          !(fx1 <= double(width) + 1.0) || !(fx1 >= fx0) || !(fy1 >= fy0);
    if (rejected)
        return false;
    x0 = int32_t(fx0);
    y0 = int32_t(fy0);
    // Brings back the one pixel of tolerance granted above: on a 64 pixel wide texture a far edge
    // of 65 passes and becomes 64.
    x1 = std::min(int32_t(fx1), width);
    y1 = std::min(int32_t(fy1), height);
    return true;
}

int32_t SpriteExtrudeToDilation(uint32_t extrude)
{
    // Clamped while still unsigned, so a huge extrude ends at 32 instead of turning negative in
    // the conversion.
    return int32_t(std::clamp<uint32_t>(extrude, 1, 32));
}

float SpriteDetailToReduction(float detail)
{
    // Detail and reduction run in opposite directions: 0.25 gives 0.75, and 1 or more gives 0.
    return detail < 0.0f ? detail : 1.0f - std::min(detail, 1.0f);
}

void GenerateSpriteOutlines(const Texture2D* texture, const SpriteOutlineSettings& settings,
                            const SpriteOutlineOutputs& outputs)
{
    if (texture == nullptr)
        return;
    const int32_t W = texture->GetDataWidth(), H = texture->GetDataHeight();
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (W <= 0 || H <= 0 || !ComputeSpritePixelRect(W, H, settings.rect, x0, y0, x1, y1))
        return;
    const int32_t w = x1 - x0, h = y1 - y0;
    // The pivot in pixels of the cut, subtracted from every traced vertex below. A 64 x 64 rect on
    // whole pixels with offset 0 gives (32, 32).
    const float cx = float(w) * 0.5f + settings.offset.x - (settings.rect.x - float(x0));
    const float cy = float(h) * 0.5f + settings.offset.y - (settings.rect.y - float(y0));
    // Maps mesh positions back to texture pixels as position * scale + offset. With 32 pixels per
    // unit and a pivot at 32 in a rect starting at 0, traced x 48 becomes 0.5 units, and 0.5 * 32
    // + 32 is 48 again. Being written before the pixels are read, it is set even when that read
    // fails.
    if (outputs.uvTransform != nullptr)
        *outputs.uvTransform =
            Vector4f(settings.pixelsPerUnit, cx + settings.rect.x, settings.pixelsPerUnit, cy + settings.rect.y);

    // The whole texture is read once, then the area cut out of it.
    std::vector<uint8_t> area;
    {
        // The enclosing block frees this full-size copy before the trace starts.
        dynamic_array<ColorRGBA32> whole(kMemDefault);
        whole.resize_uninitialized(size_t(W) * size_t(H));
        if (!texture->GetPixels32(0, whole.data(), int64_t(whole.size())))
        {
            LogString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                      "the texture readable?",
                      __FILE__, __LINE__, kLogModeError);
            return;
        }
        area.resize(size_t(w) * size_t(h) * 4);
        // A cut narrower than a pixel has no rows to copy.
        for (int32_t row = 0; w > 0 && row < h; ++row)
            std::memcpy(area.data() + size_t(row) * size_t(w) * 4,
                        whole.data() + size_t(y0 + row) * size_t(W) + size_t(x0), size_t(w) * 4);
    }

    OutlineTracer tracer;
    // Outlines, triangulation and bounds are all taken from this one trace, so it has to run
    // before any of them.
    tracer.Trace(area.data(), w, h, settings.alphaThreshold, settings.holeDetection,
                 SpriteExtrudeToDilation(settings.extrude), SpriteDetailToReduction(settings.detail), 1.0f);

    if (outputs.outlines != nullptr)
    {
        std::vector<dynamic_array<Vector2f>>& out = *outputs.outlines;
        // Without any outline this empties the caller's list; otherwise each entry is replaced by
        // a new array, so old points do not survive.
        out.resize(tracer.GetOutlines().size());
        for (size_t i = 0; i < out.size(); ++i)
        {
            const TracedOutline outline = tracer.GetOutline(i);
            out[i] = dynamic_array<Vector2f>(kMemDynamicArray);
            out[i].reserve(outline.vertices.size());
            for (const OutlineVertex& v : outline.vertices)
                out[i].push_back(Vector2f(v.x - cx, v.y - cy));
        }
    }

    if (outputs.mesh != nullptr)
    {
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        tracer.Triangulate(vertices, indices, !settings.polygon);
        MeshSharedData& mesh = *outputs.mesh;
        // With no triangles, or if the vertex count can't be set, this function writes no
        // vertices, indices or sub-mesh. The channel pointers are fetched only after the count is
        // set, since they have to point into the resized data.
        if (!indices.empty() && SetSpriteVertexCount(mesh, uint32_t(vertices.size())))
        {
            // Each entry is filled by the reversed copy below: 0, 1, 2, 2, 1, 3 becomes 3, 1, 2,
            // 2, 1, 0, so the order of the triangles turns around as well as their winding.
            mesh.indices.resize_uninitialized(indices.size());
            VertexData& data = mesh.GetVertexData();
            uint32_t stride = 0, uvStride = 0;
            uint8_t* position = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
            uint8_t* uv = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
            const float ppu = settings.pixelsPerUnit;
            for (size_t i = 0; i < vertices.size(); ++i)
            {
                const float p[3] = {(vertices[i].x - cx) / ppu, (vertices[i].y - cy) / ppu, 0.0f};
                // Texture coordinates are only zeroed here; the mapping to compute them leaves
                // through uvTransform.
                const float zero[2] = {0.0f, 0.0f};
                std::memcpy(position + i * stride, p, sizeof(p));
                std::memcpy(uv + i * uvStride, zero, sizeof(zero));
            }
            // Reversed: the last index first, which turns every triangle.
            for (size_t i = 0; i < indices.size(); ++i)
                mesh.indices[i] = indices[indices.size() - 1 - i];
            SubMesh sub;
            sub.firstIndexByte = 0;
            sub.indexCount = uint32_t(indices.size());
            sub.topology = kPrimitiveTriangles;
            sub.firstVertex = 0;
            sub.vertexCount = uint32_t(vertices.size());
            // The traced sub-mesh is the only one: one left from an earlier
            // mesh would index into these indices.
            mesh.subMeshes.clear();
            mesh.subMeshes.push_back(sub);
        }
    }

    // A trace without bounds, such as that of a fully transparent area, reports the whole cut.
    // Bounds are relative to the cut, not to the texture.
    if (outputs.bounds != nullptr && !tracer.GetBounds(*outputs.bounds))
        *outputs.bounds = Rectf(0.0f, 0.0f, float(w), float(h));
}

// Unlike BuildMeshOutline, this keeps separate loops apart and drops only the triangles with a bad
// index instead of the whole result.
void GenerateOutlineFromMeshEdges(const uint16_t* indices, size_t indexCount, const uint8_t* positions,
                                  uint32_t stride, size_t vertexCount, std::vector<dynamic_array<Vector2f>>& out)
{
    out.clear();
    if (indices == nullptr || positions == nullptr)
        return;
    // Edges in the order first met, each with its direction then and its
    // use count; (a, b) and (b, a) are one edge.
    struct MeshEdge
    {
        uint16_t a, b;
        uint32_t uses;
    };
    std::vector<MeshEdge> edges;
    // Maps an edge key to its place in edges. The vector, not the hash map, fixes the order, so
    // the result follows the order of the triangles.
    std::unordered_map<uint32_t, size_t> byKey;
    for (size_t t = 0; t + 2 < indexCount; t += 3)
    {
        const uint16_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const uint16_t a = v[k], b = v[(k + 1) % 3];
            // Two 16-bit indices fit the key exactly, so different edges can't share one: (1, 2)
            // and (2, 1) both give 0x00010002.
            const uint32_t key = (uint32_t(std::min(a, b)) << 16) | std::max(a, b);
            // edges.size() is the place the push_back below fills. If the key is already there,
            // emplace changes nothing and slot names the earlier edge.
            const auto [slot, inserted] = byKey.emplace(key, edges.size());
            if (inserted)
                edges.push_back(MeshEdge{a, b, 1});
            else
                ++edges[slot->second].uses;
        }
    }
    std::vector<MeshEdge> boundary;
    for (const MeshEdge& e : edges)
        if (e.uses == 1)
            boundary.push_back(e);

    // Chain into loops: each loop follows the first unused edge leaving its
    // last vertex and ends where it started (or where no edge goes on).
    std::unordered_multimap<uint16_t, size_t> leaving;
    // Indexes the boundary edges by their first vertex; several may leave one vertex where loops
    // touch.
    for (size_t i = boundary.size(); i-- > 0;)
        leaving.emplace(boundary[i].a, i);
    std::vector<bool> used(boundary.size(), false);
    const auto pointOf = [&](uint16_t vertex) {
        float p[2];
        std::memcpy(p, positions + size_t(vertex) * stride, sizeof(p));
        return Vector2f(p[0], p[1]);
    };
    for (size_t start = 0; start < boundary.size(); ++start)
    {
        if (used[start])
            continue;
        dynamic_array<Vector2f> loop(kMemDynamicArray);
        size_t at = start;
        while (true)
        {
            // Marking before the search means each round uses up a new edge, so the walk ends on
            // any input.
            used[at] = true;
            loop.push_back(pointOf(boundary[at].a));
            // The loop is closed here without repeating its first point: a square gives four
            // points, not five.
            if (boundary[at].b == boundary[start].a)
                break;
            size_t next = SIZE_MAX;
            const auto range = leaving.equal_range(boundary[at].b);
            // Takes the lowest unused edge, so the choice at a shared vertex does not depend on
            // the order inside the multimap.
            for (auto it = range.first; it != range.second; ++it)
                if (!used[it->second] && it->second < next)
                    next = it->second;
            if (next == SIZE_MAX)
                break;
            at = next;
        }
        // A chain that ran out of edges before closing is added as well, as a path of the points
        // reached.
        out.push_back(std::move(loop));
    }
}
