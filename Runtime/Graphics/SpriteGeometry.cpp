/*
 * Derives outlines, triangle lists and texture coordinates from raw index and vertex arrays and
 * writes them to storage the caller passes in. An outline comes from counting edge uses in a hash
 * table, keeping the edges met once and swapping them into a chain. The strip converters share one
 * templated writer, and the appending form first counts with the same window test, so that its
 * growth matches what gets written. The state kept between calls is the set of static sprite
 * formats, picked by the normal and tangent bits of a request.
 */
#include "Runtime/Graphics/SpriteGeometry.h"

#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The sprite layouts, resolved with the other static formats at start-up.
StaticVertexFormat s_SpriteFormat(kSpriteVertexMask);
StaticVertexFormat s_SpriteFormatNormal(kSpriteVertexMaskNormal);
StaticVertexFormat s_SpriteFormatTangent(kSpriteVertexMaskTangent);
StaticVertexFormat s_SpriteFormatNormalTangent(kSpriteVertexMaskNormalTangent);

struct Edge
{
    int32_t a = -1;
    int32_t b = -1;
};

// Edge counts keyed by the unordered vertex pair, open addressing over a
// power-of-two table; (-1, -1) marks an empty bucket. A pair hashes as
// (smaller << 16) | larger.
class EdgeCountTable
{
public:
    // edgeCount is an upper bound on the calls to Count. The capacity is a power of two, at least
    // 8 and at least twice that bound, so 6 edges double 8 to 16. The table is thus at most half
    // full; without the spare room the open-ended probe in Count might find no empty bucket.
    explicit EdgeCountTable(size_t edgeCount) : m_Keys(kMemTempAlloc), m_Counts(kMemTempAlloc)
    {
        size_t capacity = 8;
        while (capacity < edgeCount * 2)
            capacity *= 2;
        m_Keys.resize_initialized(capacity, Edge());
        m_Counts.resize_initialized(capacity, 0);
    }

    void Count(int32_t a, int32_t b)
    {
        const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
        // The mask works as a modulo because the size is a power of two. With 16 buckets, edge (2,
        // 1) has the key 0x10002 and starts at bucket 2; edge (2, 0) starts there too and moves on
        // to bucket 3 if 2 is taken.
        const size_t mask = m_Keys.size() - 1;
        for (size_t bucket = ((lo << 16) | hi) & mask;; bucket = (bucket + 1) & mask)
        {
            Edge& key = m_Keys[bucket];
            if (key.a == -1 && key.b == -1)
            {
                // The first edge met fixes the key's orientation.
                key.a = a;
                key.b = b;
                m_Counts[bucket] = 1;
                return;
            }
            // Neighbouring triangles of one winding run along their shared edge in opposite
            // directions, so both orders have to match for the count to reach 2.
            if ((key.a == a && key.b == b) || (key.a == b && key.b == a))
            {
                ++m_Counts[bucket];
                return;
            }
        }
    }

    // The edges counted exactly once, in table order.
    void CollectBoundary(dynamic_array<Edge>& out) const
    {
        // Bucket order, not the order of the triangles, decides which edge comes first and with it
        // the outline's first point.
        for (size_t i = 0; i < m_Keys.size(); ++i)
        {
            if (m_Counts[i] == 1)
                out.push_back(m_Keys[i]);
        }
    }

private:
    dynamic_array<Edge> m_Keys;
    dynamic_array<int> m_Counts;
};

// The caller provides room in out for three indices per triangle that CountStripTriangles reports.
template<class Index>
int WriteStripTriangles(const uint16_t* strip, int count, Index* out)
{
    int written = 0;
    for (int n = 0; n + 2 < count; ++n)
    {
        const uint16_t a = strip[n], b = strip[n + 1], c = strip[n + 2];
        // A skipped window still advances n, so the swap below follows the position in the strip
        // and not the number of triangles written.
        if (a == b || b == c || a == c)
            continue;
        // Strip 0, 1, 2, 3 gives 0, 1, 2 from the even window and 2, 1, 3 from the odd one.
        if ((n & 1) == 0)
        {
            out[0] = a;
            out[1] = b;
        }
        else
        {
            out[0] = b;
            out[1] = a;
        }
        out[2] = c;
        out += 3;
        ++written;
    }
    return written;
}

const Vector2f& PositionAt(const void* positions, size_t stride, int index)
{
    return *reinterpret_cast<const Vector2f*>(static_cast<const uint8_t*>(positions) + stride * index);
}
} // namespace

void BuildMeshOutline(const uint16_t* indices, int indexCount, const void* positions, int vertexCount,
                      size_t stride, dynamic_array<Vector2f>& outline)
{
    outline.clear();
    if (indices == nullptr || positions == nullptr || indexCount < 3)
        return;
    // One or two indices left over after the last whole triangle are ignored: 8 indices count as
    // 6.
    const int triangleIndices = indexCount - indexCount % 3;
    for (int i = 0; i < triangleIndices; ++i)
    {
        // The check runs over all used indices before any position is read, so one bad index gives
        // an empty outline rather than a partial one.
        if (indices[i] >= vertexCount)
        {
            LogString(("BuildMeshOutline: index " + std::to_string(indices[i]) + " lies past the " +
                       std::to_string(vertexCount) + " vertices; no outline is made")
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError);
            return;
        }
    }
    // Each index starts one triangle edge, so the index count bounds the number of distinct edges.
    EdgeCountTable table(static_cast<size_t>(triangleIndices));
    for (int i = 0; i < triangleIndices; i += 3)
    {
        const int32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        table.Count(i0, i1);
        table.Count(i1, i2);
        table.Count(i2, i0);
    }
    dynamic_array<Edge> edges(kMemTempAlloc);
    table.CollectBoundary(edges);

    // Each edge is followed by the first later edge starting where it ends.
    for (size_t i = 1; i < edges.size(); ++i)
    {
        // For the triangles 0, 1, 2 and 2, 1, 3 the table yields 0-1, 2-0, 1-3, 3-2, and the swaps
        // turn that into 0-1, 1-3, 3-2, 2-0. If no later edge starts at the wanted vertex the
        // order stays, so separate loops follow one another in the one outline.
        for (size_t j = i; j < edges.size(); ++j)
        {
            if (edges[j].a == edges[i - 1].b)
            {
                std::swap(edges[i], edges[j]);
                break;
            }
        }
    }
    outline.resize_uninitialized(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
    {
        const Vector2f& p = PositionAt(positions, stride, edges[i].a);
        outline[i] = Vector2f(p.x, p.y);
    }
}

int CountStripTriangles(const uint16_t* strip, int count)
{
    int triangles = 0;
    for (int n = 0; strip != nullptr && n + 2 < count; ++n)
    {
        // Has to stay the same test as in WriteStripTriangles, because AppendStripTriangles sizes
        // its array from this count.
        if (strip[n] != strip[n + 1] && strip[n + 1] != strip[n + 2] && strip[n] != strip[n + 2])
            ++triangles;
    }
    return triangles;
}

int StripToTriangles(const uint16_t* strip, int count, uint32_t* out)
{
    return strip != nullptr && out != nullptr ? WriteStripTriangles(strip, count, out) : 0;
}

int StripToTriangles(const uint16_t* strip, int count, uint16_t* out)
{
    return strip != nullptr && out != nullptr ? WriteStripTriangles(strip, count, out) : 0;
}

void AppendStripTriangles(const uint16_t* strip, int count, dynamic_array<uint32_t>& triangles)
{
    const int added = CountStripTriangles(strip, count);
    if (added == 0)
        return;
    // The old size is kept as an index because the resize may move the storage; data() is read
    // only afterwards.
    const size_t start = triangles.size();
    triangles.resize_uninitialized(start + static_cast<size_t>(added) * 3);
    WriteStripTriangles(strip, count, triangles.data() + start);
}

void GenerateSpriteTexCoords(Vector2f* uvs, size_t uvStride, const void* positions, size_t positionStride,
                             int vertexCount, const Texture& texture, const Rectf& area, const Vector4f& mapping,
                             const Rectf& rect, const Vector2f& scale, const Vector2f& offset, float multiplier,
                             int flipMode)
{
    if (flipMode < 0 || flipMode > 3 || uvs == nullptr || positions == nullptr)
        return;
    const float W = static_cast<float>(texture.GetGPUWidth());
    const float H = static_cast<float>(texture.GetGPUHeight());
    const float mx = mapping.x, ox = mapping.y, my = mapping.z, oy = mapping.w;
    // The far edges of the mirrored span in pixels; the near ones are right - rect.width and top -
    // rect.height. A flip takes the sum of both edges minus the coordinate, which exchanges them:
    // with edges 0 and 4 and W 8, u 0 becomes 0.5 and 0.5 becomes 0.
    const float right = offset.x + rect.width + (ox - area.width * scale.x);
    const float top = offset.y + rect.height + (oy - area.height * scale.y);
    uint8_t* out = reinterpret_cast<uint8_t*>(uvs);
    for (int i = 0; i < vertexCount; ++i)
    {
        const Vector2f& p = PositionAt(positions, positionStride, i);
        float u = (p.x * mx + ox) / W;
        float v = (p.y * my + oy) / H;
        if ((flipMode & kSpriteFlipU) != 0)
            u = (right - rect.width) / W + right / W - u;
        if ((flipMode & kSpriteFlipV) != 0)
            v = (top - rect.height) / H + top / H - v;
        Vector2f& uv = *reinterpret_cast<Vector2f*>(out + uvStride * i);
        uv = Vector2f(u * multiplier, v * multiplier);
    }
}

const StaticVertexFormat& GetSpriteVertexFormat(uint32_t requestedChannels)
{
    // Other request bits have no influence: 0x00 still gets position, colour and texture
    // coordinate 0, and 0xFF gets the layout 0x8F.
    const bool normals = (requestedChannels & 0x02u) != 0;
    const bool tangents = (requestedChannels & 0x80u) != 0;
    if (normals && tangents)
        return s_SpriteFormatNormalTangent;
    if (tangents)
        return s_SpriteFormatTangent;
    if (normals)
        return s_SpriteFormatNormal;
    return s_SpriteFormat;
}
