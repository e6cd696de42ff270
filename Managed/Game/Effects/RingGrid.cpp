/*
 * Builds the vertex grid shared by the ring-shaped meshes and answers questions about its points.
 * BuildRingGrid first settles which mesh and arrays to write, then derives the inner and outer
 * radii from the neighbours' edges, fills the rows from the inside out, and finally assigns the
 * arrays and records them for the next call. It does not check the counts itself, so
 * RingGridCountsValid has to pass first.
 */
#include "Managed/Game/Effects/RingGrid.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Effects/IRingEdge.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

namespace
{
constexpr float kRingGridDegToRad = 0.017453292f;

// Answers -1 for a missing array, a length no grid has, so null fails the comparisons below
// without a test of its own.
int32_t RingGridLength(vo::Vo2ZozArray* array)
{
    return array != nullptr ? static_cast<int32_t>(array->maxLength) : -1;
}

// Depth counts as well: a point 5 across at z 12 lies 13 away.
float RingGridDistance(Vector3_v v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

bool RingGridCountsValid(int32_t rings, int32_t segments, DorodEngine::Object_o* owner, const char* kind)
{
    // Widened before the 1 is added, since both the sum and the product can overflow 32 bits: two
    // counts of 2147483647 give 2^62, which still fits.
    const int64_t vertices = (static_cast<int64_t>(rings) + 1) * (static_cast<int64_t>(segments) + 1);
    if (rings >= 1 && segments >= 1 && vertices <= kRingGridMaxVertices)
        return true;
    vo::Vo2ZozString* name = DorodEngine::Object_o::op_Implicit(owner) ? owner->get_name() : nullptr;
    DorodEngine::Debug::LogError(vo::Format("{0} on {1}: {2} rings of {3} segments make no mesh (at least 1 of each, "
                                            "at most {4} vertices); nothing is built",
                                            kind, name, rings, segments, static_cast<int32_t>(kRingGridMaxVertices)));
    return false;
}

int32_t RingGridResampledIndex(int32_t j, int32_t n, int32_t segments)
{
    // With n = 10 and 60 segments, column 0 takes point 9, column 7 takes 9 - 70 / 61 = 8 and
    // column 60 takes 9 - 600 / 61 = 0. Dividing by segments + 1 keeps the result within 0 to n -
    // 1 for n of at least 1; the product is 64-bit so that it can't overflow.
    const int64_t scaled = static_cast<int64_t>(j) * n / (static_cast<int64_t>(segments) + 1);
    return static_cast<int32_t>(n - 1 - scaled);
}

Vector3_v RingGridVertex(DorodEngine::Mesh_o* mesh, int32_t index)
{
    if (!DorodEngine::Object_o::op_Implicit(mesh))
        return Vector3_v{};
    vo::Array<Vector3_v>* vertices = mesh->get_vertices();
    if (vertices == nullptr || index < 0 || index >= static_cast<int32_t>(vertices->maxLength))
        return Vector3_v{};
    return vertices->Data()[index];
}

// Both counts must be at least 1, as they divide below. The kept struct is passed by value, but
// its members are references, so the assignments at the end reach the caller's own fields.
DorodEngine::Mesh_o* BuildRingGrid(const RingGridShape& shape, DorodEngine::Mesh_o* mesh,
                                   DorodEngine::MeshFilter_o* filter, RingGridArrays kept)
{
    const int32_t rings = shape.rings;
    const int32_t segments = shape.segments;
    const int32_t columns = segments + 1;
    // 6 rings of 60 segments make 7 x 61 = 427 vertices and 6 x 60 x 6 = 2,160 indices.
    const int32_t count = (rings + 1) * columns;
    const int32_t indexCount = rings * segments * 6;

    // A mesh is filled again only when every array it holds has the grid's
    // length: one with the same vertex count but other uv, normal or index
    // lengths would be written past its ends.
    vo::Array<Vector3_v>* vertices = nullptr;
    vo::Array<Vector2_v>* uvs = nullptr;
    vo::Array<Vector3_v>* normals = nullptr;
    vo::Array<int32_t>* triangles = nullptr;
    // The kept arrays count only for the mesh they were handed to, and only while that mesh still
    // has the grid's vertex count; a mesh swapped or resized in between falls through to the
    // checks below.
    const bool ownArrays = DorodEngine::Object_o::op_Implicit(mesh) && kept.filled == mesh &&
                           RingGridLength(kept.vertices) == count && RingGridLength(kept.uvs) == count &&
                           RingGridLength(kept.normals) == count && RingGridLength(kept.triangles) == indexCount &&
                           mesh->get_vertexCount() == count;
    if (ownArrays)
    {
        // The arrays this piece handed the mesh last time: the grid's sizes.
        vertices = kept.vertices;
        uvs = kept.uvs;
        normals = kept.normals;
        triangles = kept.triangles;
    }
    else if (DorodEngine::Object_o::op_Implicit(mesh) && mesh->get_vertexCount() == count)
    {
        // This branch serves a mesh that did not come from the kept arrays, so its own are read
        // back and measured before anything is written to them.
        vertices = mesh->get_vertices();
        uvs = mesh->get_uv();
        normals = mesh->get_normals();
        triangles = mesh->get_triangles();
        if (RingGridLength(vertices) != count || RingGridLength(uvs) != count || RingGridLength(normals) != count ||
            RingGridLength(triangles) != indexCount)
            mesh = nullptr;
    }
    else
        mesh = nullptr;
    if (mesh == nullptr)
    {
        mesh = vo::New<DorodEngine::Mesh_o>();
        if (DorodEngine::Object_o::op_Implicit(filter))
            filter->set_mesh(mesh);
        vertices = vo::Array<Vector3_v>::New(count);
        uvs = vo::Array<Vector2_v>::New(count);
        normals = vo::Array<Vector3_v>::New(count);
        triangles = vo::Array<int32_t>::New(indexCount);
    }

    // The outer radius narrows to the outer neighbour's nearest inner point;
    // the inner radius widens to the inner neighbour's farthest outer point.
    float outer = shape.outerRadius;
    // An edge at 30 leaves a radius of 20 alone, one at 8 lowers it to 8, and an edge without
    // points changes nothing.
    if (shape.outerEdge != nullptr)
    {
        const int32_t n = RingEdgeInnerSize(shape.outerEdge);
        for (int32_t k = 0; k < n; ++k)
        {
            const float d = RingGridDistance(RingEdgeInnerVertex(shape.outerEdge, k));
            if (d < outer)
                outer = d;
        }
    }
    float inner = 0.0f;
    // Without an inner neighbour the radius stays 0 and row 0 collapses onto the centre.
    if (shape.innerEdge != nullptr)
    {
        const int32_t n = RingEdgeOuterSize(shape.innerEdge);
        for (int32_t k = 0; k < n; ++k)
        {
            const float d = RingGridDistance(RingEdgeOuterVertex(shape.innerEdge, k));
            if (d > inner)
                inner = d;
        }
    }

    Vector3_v* v = vertices->Data();
    Vector2_v* uv = uvs->Data();
    Vector3_v* normal = normals->Data();
    const int32_t innerSize = shape.innerEdge != nullptr ? RingEdgeOuterSize(shape.innerEdge) : 0;
    const int32_t outerSize = shape.outerEdge != nullptr ? RingEdgeInnerSize(shape.outerEdge) : 0;
    const int32_t sideSize = shape.sideEdge != nullptr ? RingEdgeOuterSize(shape.sideEdge) : 0;
    const float step = 360.0f / static_cast<float>(segments);
    for (int32_t i = 0; i <= rings; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        // Depth grows with the square of the row: row 3 of 6 at depth 3 lies at 0.25 x 3 = 0.75.
        const float z = t * t * shape.depth;
        for (int32_t j = 0; j <= segments; ++j)
        {
            const int32_t g = i * columns + j;
            float x = 0.0f;
            float y = 0.0f;
            if (j == segments)
            {
                // The seam takes the row's first point, already written in this pass, so the two
                // columns match exactly even on a neighbour's edge.
                x = v[i * columns].x;
                y = v[i * columns].y;
            }
            else
            {
                Vector3_v p{};
                // The order decides who wins: an outer edge goes before a side edge. With at least
                // one ring, row 0 is never also the outer row.
                if (i == 0 && shape.innerEdge != nullptr)
                    p = RingEdgeOuterVertex(shape.innerEdge, RingGridResampledIndex(j, innerSize, segments));
                else if (i == rings && shape.outerEdge != nullptr)
                    p = RingEdgeInnerVertex(shape.outerEdge, RingGridResampledIndex(j, outerSize, segments));
                else if (i == rings && shape.sideEdge != nullptr)
                    p = RingEdgeOuterVertex(shape.sideEdge, RingGridResampledIndex(j, sideSize, segments));
                else
                {
                    float a = step * static_cast<float>(j);
                    // Clockwise by default: column 15 of 60 lies at 270 degrees, or at 90 with
                    // counterClockwise set.
                    if (!shape.counterClockwise)
                        a = 360.0f - a;
                    const float r = inner + (outer - inner) * t;
                    p.x = r * std::cos(a * kRingGridDegToRad);
                    p.y = r * std::sin(a * kRingGridDegToRad);
                }
                // A neighbour's point gives x and y only; z stays that of the row.
                x = p.x;
                y = p.y;
            }
            v[g] = Vector3_v{x, y, z};
            // The texture lies flat over the x-y plane, centred, the
            // configured outer radius reaching its edge.
            const float angle = std::atan2(y, x);
            // This comes to 0.5 + 0.5 * x / outerRadius, and likewise for y. The radius is the
            // configured one, not the narrowed one, so a neighbour does not stretch the texture; a
            // point at 30 with a radius of 20 gets 1.25, past the edge.
            const float reach = std::sqrt(x * x + y * y) / shape.outerRadius;
            uv[g] = Vector2_v{0.5f + 0.5f * std::cos(angle) * reach, 0.5f + 0.5f * std::sin(angle) * reach};
            normal[g] = Vector3_v{0.0f, 0.0f, -1.0f};
        }
    }

    int32_t* index = triangles->Data();
    int32_t w = 0;
    for (int32_t f = 0; f < rings; ++f)
        for (int32_t j = 0; j < segments; ++j)
        {
            // h is the quad's corner on the inner row, k the one outward of it. With one ring of 3
            // segments the first quad gives 0, 4, 1 and 1, 4, 5. The last column starts no quad,
            // as it only closes the ring.
            const int32_t h = f * columns + j;
            const int32_t k = (f + 1) * columns + j;
            index[w++] = h;
            index[w++] = k;
            index[w++] = h + 1;
            index[w++] = h + 1;
            index[w++] = k;
            index[w++] = k + 1;
        }
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    // Kept for the next call, which compares filled with the mesh it is given before it writes to
    // these arrays again.
    kept.vertices = vertices;
    kept.uvs = uvs;
    kept.normals = normals;
    kept.triangles = triangles;
    kept.filled = mesh;
    return mesh;
}
} // namespace SpaceShooter
