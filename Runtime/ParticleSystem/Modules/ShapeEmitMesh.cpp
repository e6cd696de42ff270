// Where new particles start on a mesh: the triangle table of the used
// sub-meshes sorted by area, the area-weighted search, and the vertex, edge
// and triangle placements with their normals and colours.
#include "Runtime/ParticleSystem/Modules/ShapeEmitCommon.h"

#include "Runtime/Graphics/BlendShapeData.h"
#include "Runtime/Graphics/MeshSharedData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Spawns particles on a mesh's vertices, edges or faces. PrepareMeshSource resolves the source
// mesh, has the triangle table rebuilt when that mesh changes, and takes references to the vertex
// data and skin. EmitOnHeldMesh then wraps the held data in a view for EmitFromMesh, which picks
// table entries, blends their corners and hands groups of four to ShapeEmit::FinishGroup;
// ReleaseMeshData gives the references back. The table's areas come from undeformed positions,
// while blend shapes and bones are applied per corner during emission. The table, its lookup and
// the sub-mesh colours belong together and are rebuilt or cleared as one.
constexpr size_t kMeshLookupEntries = 50;

// Reads strip triangle k and swaps the first two corners of odd ones so that the winding stays the
// same along the strip: indices 0 1 2 3 give (0, 1, 2) and then (2, 1, 3). Triangles with a
// repeated index return false and leave `out` unwritten. The caller keeps k + 2 inside the list.
bool MeshStripTriangle(const uint32_t* indices, size_t k, uint32_t out[3])
{
    const uint32_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
    if (a == b || b == c || a == c)
        return false;
    if ((k & 1U) == 0)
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
    return true;
}

Vector3f MeshFetch3(const uint8_t* base, size_t stride, uint32_t v)
{
    // A mesh without usable normals has a null base here and gets zero vectors, which FinishGroup
    // later turns into the z direction.
    if (base == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    float f[3];
    // Copied bytewise because the stride need not keep the floats aligned. The vertex number is
    // not checked here; BuildTriangleTable has checked those that reach the table.
    std::memcpy(f, base + static_cast<size_t>(v) * stride, sizeof(f));
    return Vector3f(f[0], f[1], f[2]);
}

// A vertex's position and normal as the view holds them, then deformed by
// the active blend shapes and the vertex's bones (the normal by the bones'
// 3x3 parts, not renormalised).
void MeshFetchVertex(const ShapeModule::MeshView& view, uint32_t v, Vector3f& position, Vector3f& normal)
{
    position = MeshFetch3(view.positions, view.positionStride, v);
    normal = MeshFetch3(view.normals, view.normalStride, v);
    if (view.blendShapes != nullptr && view.blendShapeWeights != nullptr && view.blendShapeWeightCount > 0)
    {
        // The evaluation works on four vertices at once, so the one vertex fills all lanes and
        // only the first lane of x, y and z (elements 0, 4 and 8) is read back.
        const uint32_t at[4] = {v, v, v, v};
        float dp[12] = {}, dn[12] = {};
        const bool normals = view.normals != nullptr;
        view.blendShapes->EvaluateAtVertices(view.blendShapeWeights, view.blendShapeWeightCount, normals, at, dp, dn);
        position = position + Vector3f(dp[0], dp[4], dp[8]);
        if (normals)
            normal = normal + Vector3f(dn[0], dn[4], dn[8]);
    }
    // Without a skin the blend-shaped values are the result.
    if (view.boneMatrices == nullptr || view.boneWeights == nullptr)
        return;
    const Matrix4x4f* m = view.boneMatrices;
    // The inputs are kept apart because the weighted sum below overwrites position and normal
    // while each bone still needs the originals.
    const Vector3f p = position, n = normal;
    if (view.bonesPerVertex == 1)
    {
        // With one bone per vertex the array holds bare bone indices and no weights; the bone
        // counts fully.
        const Matrix4x4f& bone = m[static_cast<const int32_t*>(view.boneWeights)[v]];
        position = bone.MultiplyPoint3(p);
        normal = bone.MultiplyVector3(n);
        return;
    }
    const float* weights;
    const int32_t* bones;
    int count;
    if (view.bonesPerVertex == 2)
    {
        const BoneWeights2& w = static_cast<const BoneWeights2*>(view.boneWeights)[v];
        weights = w.weight;
        bones = w.boneIndex;
        count = 2;
    }
    else if (view.bonesPerVertex == 4)
    {
        const BoneWeights4& w = static_cast<const BoneWeights4*>(view.boneWeights)[v];
        weights = w.weight;
        bones = w.boneIndex;
        count = 4;
    }
    else
        return;
    // Reset only once the bone count is known to be handled, so that any other count leaves the
    // vertex as it was before skinning. The sum is not divided by the total weight: weights adding
    // up to 0.5 would halve the position.
    position = normal = Vector3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        position = position + m[bones[i]].MultiplyPoint3(p) * weights[i];
        normal = normal + m[bones[i]].MultiplyVector3(n) * weights[i];
    }
}

// Maps 0..1 to 0..255 with rounding, so 0.5 gives 128. A NaN fails both comparisons and becomes 0,
// which keeps the conversion to a byte defined.
uint8_t MeshColorByte(float c)
{
    const float clamped = c > 1.0f ? 1.0f : (c >= 0.0f ? c : 0.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Reads either four bytes or four floats as the view says. The caller must have checked that
// view.colors is not null.
ColorRGBA32 MeshFetchColor(const ShapeModule::MeshView& view, uint32_t v)
{
    const uint8_t* at = view.colors + static_cast<size_t>(v) * view.colorStride;
    if (!view.floatColors)
    {
        ColorRGBA32 c;
        std::memcpy(&c, at, sizeof(c));
        return c;
    }
    float f[4];
    std::memcpy(f, at, sizeof(f));
    return ColorRGBA32(MeshColorByte(f[0]), MeshColorByte(f[1]), MeshColorByte(f[2]), MeshColorByte(f[3]));
}

// Product of two bytes divided by 255 and rounded, without a division: 255 * 255 gives back 255,
// and 128 * 128 gives 64. Scaling by 255 therefore leaves a byte unchanged.
inline uint32_t MeshScaleByte(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b + 128U;
    return (t + (t >> 8)) >> 8;
}

float MeshClamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

// Empties everything derived from the mesh at once, since lookup starts and colour slots are
// positions that mean nothing without the triangles. The cached mesh id and any held references
// stay.
void ShapeModule::ClearTriangleTable()
{
    meshTriangles.clear();
    meshLookup.clear();
    subMeshColors.clear();
    meshTotalArea = 0.0f;
    meshTableVertexCount = 0;
}

// Works in two passes: the first counts the triangles and refuses unsupported input, the second
// fills the table. False leaves the table cleared; true can still mean an empty table, for
// instance when no sub-mesh is used.
bool ShapeModule::BuildTriangleTable(const MeshView& view)
{
    ClearTriangleTable();
    if (view.positions == nullptr)
        return false;
    size_t total = 0;
    for (const MeshView::SubMesh& sub : view.subMeshes)
    {
        // An empty index list may have a null pointer, so null is refused only together with a
        // non-zero count.
        if (sub.indices == nullptr && sub.count > 0)
            return false;
        if (sub.topology == 0)
            total += sub.count / 3;
        else if (sub.topology == 1)
        {
            uint32_t t[3];
            // Written as k + 2 < count because count - 2 would wrap around for lists shorter than
            // two.
            for (size_t k = 0; k + 2 < sub.count; ++k)
                total += MeshStripTriangle(sub.indices, k, t) ? 1 : 0;
        }
        else
            return false;
    }
    meshTriangles.reserve(total);
    // Summed in double so that many small triangles are not lost against a large running total.
    double area = 0.0;
    for (size_t s = 0; s < view.subMeshes.size(); ++s)
    {
        const MeshView::SubMesh& sub = view.subMeshes[s];
        // A list yields one triangle per three indices, a strip one per index after the first two:
        // 5 strip indices give 3 steps. The guard stops the unsigned subtraction from wrapping.
        const size_t steps = sub.topology == 0 ? sub.count / 3 : (sub.count >= 2 ? sub.count - 2 : 0);
        for (size_t k = 0; k < steps; ++k)
        {
            uint32_t t[3];
            if (sub.topology == 0)
            {
                t[0] = sub.indices[3 * k];
                t[1] = sub.indices[3 * k + 1];
                t[2] = sub.indices[3 * k + 2];
            }
            else if (!MeshStripTriangle(sub.indices, k, t))
                continue;
            // Entries address 16-bit vertices; an index the vertices do not
            // hold drops the mesh rather than reading past them.
            if (t[0] >= view.vertexCount || t[1] >= view.vertexCount || t[2] >= view.vertexCount ||
                std::max({t[0], t[1], t[2]}) > 0xFFFFU)
            {
                ClearTriangleTable();
                return false;
            }
            const Vector3f p0 = MeshFetch3(view.positions, view.positionStride, t[0]);
            const Vector3f p1 = MeshFetch3(view.positions, view.positionStride, t[1]);
            const Vector3f p2 = MeshFetch3(view.positions, view.positionStride, t[2]);
            const Vector3f c = Cross(p1 - p0, p2 - p0);
            MeshTriangle entry;
            // Half the length of the edges' cross product is the triangle's area; a degenerate
            // triangle gets 0 and stays in the table.
            entry.area = 0.5f * std::sqrt(Dot(c, c));
            // A NaN would break the ordering std::sort relies on, and one infinite area would
            // spoil the total, so such triangles keep their place with no weight.
            if (!std::isfinite(entry.area))
                entry.area = 0.0f;
            entry.index[0] = static_cast<uint16_t>(t[0]);
            entry.index[1] = static_cast<uint16_t>(t[1]);
            entry.index[2] = static_cast<uint16_t>(t[2]);
            // The slot counts the used sub-meshes, not those of the mesh: with a single selected
            // sub-mesh it is 0 whatever that sub-mesh's number. UpdateSubMeshColors numbers its
            // slots the same way.
            entry.slot = static_cast<uint16_t>(std::min<size_t>(s, 0xFFFFU));
            meshTriangles.push_back(entry);
            area += entry.area;
        }
    }
    meshTotalArea = static_cast<float>(area);
    // Remembered so that EmitOnHeldMesh can refuse vertex data that has become shorter than what
    // the indices were checked against.
    meshTableVertexCount = view.vertexCount;
    // White leaves particle colours unchanged until UpdateSubMeshColors fills in the materials'
    // colours.
    subMeshColors.assign(view.subMeshes.size(), ColorRGBA32(255, 255, 255, 255));
    // Largest first, so that a walk along the running sum passes the likeliest triangles early.
    std::sort(meshTriangles.begin(), meshTriangles.end(),
              [](const MeshTriangle& a, const MeshTriangle& b) { return a.area > b.area; });
    // Mode 0 picks entries by number and needs no area search.
    if (placementMode != 0 && !meshTriangles.empty())
    {
        const size_t n = std::min(meshTriangles.size(), kMeshLookupEntries);
        // Splits the total area into n equal steps and stores for each the entry holding that
        // point and the area before it. Areas 4, 3, 2, 1 give steps of 2.5 and the pairs (start 0,
        // area 0), (0, 0), (1, 4) and (2, 7).
        const float h = meshTotalArea / static_cast<float>(n);
        size_t j = 0;
        float cumulative = 0.0f;
        meshLookup.resize(n);
        for (size_t f = 0; f < n; ++f)
        {
            const float target = h * static_cast<float>(f);
            while (j < meshTriangles.size() && target >= cumulative + meshTriangles[j].area)
            {
                cumulative += meshTriangles[j].area;
                ++j;
            }
            // The search may run off the end (every area zero, or rounding):
            // the start stays on the last entry so that lookups stay inside.
            if (j >= meshTriangles.size())
            {
                j = meshTriangles.size() - 1;
                // Takes the last area back out so that `cumulative` is again the area before entry
                // j, which both search directions in FindTriangleByArea assume.
                cumulative -= meshTriangles[j].area;
            }
            meshLookup[f].cumulative = cumulative;
            meshLookup[f].start = static_cast<int32_t>(j);
        }
    }
    return true;
}

// Finds the entry whose stretch of the running area sum holds x. u1 must be the same draw as a
// fraction of the total, since it selects the starting point. With areas 4, 3, 2, 1 and u1 = 0.45,
// x is 4.5, the lookup starts at entry 1 with 4 already summed, and 4.5 <= 7 returns entry 1.
size_t ShapeModule::FindTriangleByArea(float x, float u1) const
{
    const size_t count = meshTriangles.size();
    if (count == 0)
        return 0;
    size_t j = 0;
    float cumulative = 0.0f;
    // With no lookup the walk simply starts at the first triangle, giving the same kind of answer
    // after more steps.
    if (!meshLookup.empty())
    {
        const size_t n = meshLookup.size();
        const size_t k = static_cast<size_t>(std::max(0.0f, std::nearbyint(u1 * static_cast<float>(n))));
        // The clamp is needed because u1 can be exactly 1, which gives k = n.
        const MeshAreaLookup& entry = meshLookup[std::min(k, n - 1)];
        j = std::min(static_cast<size_t>(std::max(entry.start, 0)), count - 1);
        cumulative = entry.cumulative;
    }
    if (cumulative <= x)
    {
        for (; j < count; ++j)
        {
            cumulative += meshTriangles[j].area;
            if (x <= cumulative)
                return j;
        }
        // Reached when rounding leaves x above the sum of all areas; the largest triangle is the
        // fallback.
        return 0;
    }
    // Rounding to the nearest step can start past x. With the areas above and u1 = 0.38, x is 3.8
    // but the start is entry 1 at 4, so one step back returns entry 0.
    while (j > 0)
    {
        --j;
        // `cumulative` is the area before the entry just left, so removing the area of the new j
        // gives the area before that one.
        cumulative -= meshTriangles[j].area;
        if (cumulative < x)
            return j;
    }
    return 0;
}

// Places the particles from `first` to the end of ps. The table must have been built for vertices
// the view still holds, as its indices are used unchecked. An empty table, missing positions or a
// mode outside 0..2 leaves the particles as they are.
void ShapeModule::EmitFromMesh(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame,
                               const Vector3f& shapeScale, const MeshView& view, bool assignAxes)
{
    const size_t end = ps.count();
    const size_t count = meshTriangles.size();
    if (first >= end || count == 0 || view.positions == nullptr || placementMode < 0 || placementMode > 2)
        return;
    const ShapeEmit::Frame emitFrame(*this, ps, frame, shapeScale, randomDirectionAmount, assignAxes);
    const bool vertexColors = view.colors != nullptr && m_UseMeshColors;
    const ColorRGBA32 white(255, 255, 255, 255);

    // Six new particles make one full group and one with two lanes. All four lanes are still drawn
    // and computed, so the generators advance by whole groups; FinishGroup writes only the first
    // `lanes`.
    for (size_t q = first; q < end; q += 4)
    {
        const size_t lanes = std::min<size_t>(4, end - q);
        size_t entry[4];
        float w[4][3];
        ShapeEmit::LaneDraw d1, d2, d3;
        d1.Next(random);
        if (placementMode == 0)
        {
            d2.Next(random);
            for (int i = 0; i < 4; ++i)
            {
                // Each table entry is equally likely here whatever its area, so a vertex shared by
                // more triangles is picked more often.
                entry[i] = d1.raw[i] % count;
                const uint32_t corner = d2.raw[i] % 3U;
                w[i][0] = corner == 0 ? 1.0f : 0.0f;
                w[i][1] = corner == 1 ? 1.0f : 0.0f;
                w[i][2] = corner == 2 ? 1.0f : 0.0f;
            }
        }
        else
        {
            // One draw serves both as the area to find and as the fraction that indexes the
            // lookup.
            for (int i = 0; i < 4; ++i)
                entry[i] = FindTriangleByArea(d1.u[i] * meshTotalArea, d1.u[i]);
            d2.Next(random);
            if (placementMode == 1)
                for (int i = 0; i < 4; ++i)
                {
                    // `a` runs once around the triangle: 0..1 goes from corner 0 to 1, 1..2 from
                    // corner 1 to 2, and 2..3 back to 0. A draw of 0.5 gives a = 1.5 and the
                    // weights 0, 0.5, 0.5, the middle of the second edge. Each edge gets a third
                    // of the range regardless of its length.
                    const float a = 3.0f * (1.0f - d2.u[i]);
                    w[i][0] = MeshClamp01(a - 2.0f) + MeshClamp01(1.0f - a);
                    w[i][1] = MeshClamp01(a) - MeshClamp01(a - 1.0f);
                    w[i][2] = MeshClamp01(a - 1.0f) - MeshClamp01(a - 2.0f);
                }
            else
            {
                d3.Next(random);
                for (int i = 0; i < 4; ++i)
                {
                    float c0 = d2.u[i], c1 = d3.u[i];
                    // Two draws cover a square; the half beyond the diagonal is folded back so
                    // that points spread evenly over the triangle. Draws of 0.7 and 0.6 become 0.3
                    // and 0.4, leaving 0.3 for the last corner.
                    if (c0 + c1 > 1.0f)
                    {
                        c0 = 1.0f - c0;
                        c1 = 1.0f - c1;
                    }
                    w[i][0] = c0;
                    w[i][1] = c1;
                    w[i][2] = 1.0f - c0 - c1;
                }
            }
        }

        Vector3f p[4], d[4];
        ColorRGBA32 tint[4];
        for (int i = 0; i < 4; ++i)
        {
            const MeshTriangle& t = meshTriangles[entry[i]];
            Vector3f position(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int c = 0; c < 3; ++c)
            {
                // In vertex placement two corners have no weight, and skipping them saves their
                // blend shape and bone work.
                if (w[i][c] == 0.0f && placementMode == 0)
                    continue;
                Vector3f cornerPosition, cornerNormal;
                MeshFetchVertex(view, t.index[c], cornerPosition, cornerNormal);
                position = position + cornerPosition * w[i][c];
                normal = normal + cornerNormal * w[i][c];
                if (vertexColors)
                {
                    const ColorRGBA32 vc = MeshFetchColor(view, t.index[c]);
                    // The clamp keeps a weight that rounding has pushed just below zero from being
                    // converted to unsigned. The factor is truncated, so two white corners at 0.5
                    // each add 127 and sum to 254.
                    const uint32_t factor = static_cast<uint32_t>(MeshClamp01(w[i][c]) * 255.0f);
                    sum[0] += MeshScaleByte(vc.r, factor);
                    sum[1] += MeshScaleByte(vc.g, factor);
                    sum[2] += MeshScaleByte(vc.b, factor);
                    sum[3] += MeshScaleByte(vc.a, factor);
                }
            }
            if (vertexColors)
            {
                if (placementMode == 0)
                    tint[i] = MeshFetchColor(view, t.index[w[i][0] == 1.0f ? 0 : (w[i][1] == 1.0f ? 1 : 2)]);
                else
                    tint[i] = ColorRGBA32(static_cast<uint8_t>(std::min(sum[0], 255U)), static_cast<uint8_t>(std::min(sum[1], 255U)),
                                          static_cast<uint8_t>(std::min(sum[2], 255U)), static_cast<uint8_t>(std::min(sum[3], 255U)));
            }
            else
                tint[i] = m_UseMeshColors && t.slot < subMeshColors.size() ? subMeshColors[t.slot] : white;
            // The offset is applied in mesh space, before the shape matrix. The blended normal is
            // not renormalised, so the offset shrinks where the corner normals diverge.
            p[i] = position + normal * m_MeshNormalOffset;
            d[i] = normal;
        }
        // May draw further random numbers when blending is on, so it has to stay after this
        // group's own draws to keep the sequence.
        ShapeEmit::FinishGroup(emitFrame, random, ps, q, lanes, p, d);
        for (size_t i = 0; i < lanes; ++i)
        {
            ColorRGBA32& c = ps.color[q + i];
            // Tints the colour the particle already has instead of replacing it.
            c.r = static_cast<uint8_t>(MeshScaleByte(c.r, tint[i].r));
            c.g = static_cast<uint8_t>(MeshScaleByte(c.g, tint[i].g));
            c.b = static_cast<uint8_t>(MeshScaleByte(c.b, tint[i].b));
            c.a = static_cast<uint8_t>(MeshScaleByte(c.a, tint[i].a));
        }
    }
}

// ---- The mesh source ------------------------------------------------------

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Gives null for a plain mesh shape, and also when the id finds no object or one of another type.
// Callers may static_cast the result to the class belonging to the shape's type.
Renderer* ShapeSourceRenderer(const ShapeModule& shape)
{
    if (shape.type == kShapeMeshRenderer)
        return dynamic_cast<MeshRenderer*>(FindObjectInRegistry(shape.m_MeshRenderer));
    if (shape.type == kShapeSkinnedMeshRenderer)
        return dynamic_cast<SkinnedMeshRenderer*>(FindObjectInRegistry(shape.m_SkinnedMeshRenderer));
    return nullptr;
}

// Resolves the mesh through the renderer for the two renderer shapes and directly from m_Mesh
// otherwise. A missing renderer leads to a null mesh.
Mesh* ShapeSourceMesh(const ShapeModule& shape)
{
    InstanceID id = shape.m_Mesh;
    if (shape.type == kShapeMeshRenderer)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(ShapeSourceRenderer(shape));
        id = renderer != nullptr ? renderer->GetSharedMeshID() : kInstanceIDNone;
    }
    else if (shape.type == kShapeSkinnedMeshRenderer)
    {
        SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(ShapeSourceRenderer(shape));
        return renderer != nullptr ? renderer->GetMesh() : nullptr;
    }
    return dynamic_cast<Mesh*>(FindObjectInRegistry(id));
}

// Whether the deformation may read what it addresses: a skin entry for
// every held vertex and bone indices inside the skin matrices.
bool ShapeSkinFits(const SkinJobData& skin, uint32_t vertexCount)
{
    // Nothing would be read through the bones in this case; EmitOnHeldMesh applies the same test
    // before passing them on.
    if (skin.skin == nullptr || skin.boneCount <= 0)
        return true;
    const size_t entries = skin.sharedData != nullptr ? skin.sharedData->skin.size() : 0;
    if (entries < vertexCount)
        return false;
    const auto inside = [&](int32_t bone) { return bone >= 0 && bone < skin.boneCount; };
    // Bones are checked even where their weight is 0, because MeshFetchVertex multiplies by every
    // listed matrix without looking at the weight.
    for (size_t v = 0; v < entries; ++v)
    {
        if (skin.bonesPerVertex == 1)
        {
            if (!inside(static_cast<const int32_t*>(skin.skin)[v]))
                return false;
        }
        else if (skin.bonesPerVertex == 2)
        {
            const BoneWeights2& w = static_cast<const BoneWeights2*>(skin.skin)[v];
            if (!inside(w.boneIndex[0]) || !inside(w.boneIndex[1]))
                return false;
        }
        else
        {
            const BoneWeights4& w = static_cast<const BoneWeights4*>(skin.skin)[v];
            for (int32_t bone : w.boneIndex)
                if (!inside(bone))
                    return false;
        }
    }
    return true;
}

// The view of a mesh's data for the used sub-meshes; the indices are copied
// into `indices` (one list a sub-mesh) and checked against the vertices.
bool ShapeMeshViewOf(const ShapeModule& shape, const MeshSharedData& data, ShapeModule::MeshView& view,
                     std::vector<std::vector<uint32_t>>& indices, bool withIndices = true)
{
    const VertexData& vertices = data.GetVertexData();
    if (data.GetVertexCount() == 0 || vertices.GetDataPtr() == nullptr)
        return false;
    const ChannelInfo& position = vertices.GetChannel(kShaderChannelPosition);
    // MeshFetch3 reads three floats, so positions in any other format make the mesh unusable.
    // Normals and colours that do not fit are merely left null in the view.
    if (!position.IsValid() || position.format != kVertexFormatFloat || position.dimension < 3)
        return false;
    uint32_t stride = 0;
    view.positions = vertices.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
    view.positionStride = stride;
    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    if (normal.IsValid() && normal.format == kVertexFormatFloat && normal.dimension >= 3)
    {
        view.normals = vertices.GetChannelDataAndStride(kShaderChannelNormal, 0, stride);
        view.normalStride = stride;
    }
    const ChannelInfo& color = vertices.GetChannel(kShaderChannelColor);
    if (color.IsValid() && color.dimension == 4 &&
        (color.format == kVertexFormatFloat || color.format == kVertexFormatUNorm8))
    {
        view.colors = vertices.GetChannelDataAndStride(kShaderChannelColor, 0, stride);
        view.colorStride = stride;
        view.floatColors = color.format == kVertexFormatFloat;
    }
    view.vertexCount = data.GetVertexCount();
    indices.clear();
    // Emission takes its corners from the triangle table and needs only the vertex pointers.
    if (!withIndices)
        return true;
    for (size_t s = 0; s < data.subMeshes.size(); ++s)
    {
        if (shape.m_UseMeshMaterialIndex && static_cast<int32_t>(s) != shape.m_MeshMaterialIndex)
            continue;
        const SubMeshRange& sub = data.subMeshes[s];
        // The offset is in bytes and the indices are 16 bits wide, so byte 12 is index 6.
        const size_t first = sub.firstIndexByte / 2;
        // Compared by subtraction so that a huge count cannot overflow a sum and slip through.
        if (first > data.indices.size() || sub.indexCount > data.indices.size() - first)
            return false;
        std::vector<uint32_t> list(sub.indexCount);
        // Widened to 32 bits before the base is added: index 3 with base vertex 100 becomes 103.
        // The range is checked later, in BuildTriangleTable.
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = static_cast<uint32_t>(data.indices[first + i]) + sub.baseVertex;
        indices.push_back(std::move(list));
        // Any other topology becomes 2, on which BuildTriangleTable refuses the whole mesh.
        const int topology = sub.topology == kPrimitiveTriangles ? 0 : (sub.topology == kPrimitiveTriangleStrip ? 1 : 2);
        view.subMeshes.push_back({topology, nullptr, 0});
    }
    for (size_t s = 0; s < indices.size(); ++s)
    {
        // The view only borrows these lists, so `indices` must outlive it and stay unchanged.
        view.subMeshes[s].indices = indices[s].data();
        view.subMeshes[s].count = indices[s].size();
    }
    return true;
}
} // namespace

// Re-resolves the source mesh, registers the user node with it, then updates the bounds and
// rebuilds the table. Without a mesh the bounds are zero and the table ends up empty.
void ShapeModule::RefreshMeshCache(MeshUserListNode<Object>& user)
{
    Mesh* mesh = ShapeSourceMesh(*this);
    cachedMesh = mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone;
    meshBoundsCenter = meshBoundsExtent = Vector3f(0.0f, 0.0f, 0.0f);
    if (mesh != nullptr)
    {
        mesh->AddObjectUser(user);
        const int32_t subMeshes = static_cast<int32_t>(mesh->GetSubMeshCount());
        // Without sub-meshes the index stays at 0 and selects nothing.
        m_MeshMaterialIndex = subMeshes > 0 ? std::clamp(m_MeshMaterialIndex, 0, subMeshes - 1) : 0;
        // A mesh renderer's own local bounds (a statically batched one's
        // cover its sub-meshes); a skinned renderer keeps none here, its
        // mesh's stand in.
        AABB bounds = mesh->GetBounds();
        if (type == kShapeMeshRenderer)
            if (Renderer* renderer = ShapeSourceRenderer(*this))
                bounds = renderer->GetLocalAABB();
        meshBoundsCenter = bounds.GetCenter();
        meshBoundsExtent = bounds.GetExtent();
    }
    OnMeshModified();
}

// Rebuilds the table from cachedMesh, so that id must be current before the call.
void ShapeModule::OnMeshModified()
{
    Mesh* mesh = dynamic_cast<Mesh*>(FindObjectInRegistry(cachedMesh));
    MeshView view;
    std::vector<std::vector<uint32_t>> indices;
    if (mesh == nullptr || !ShapeMeshViewOf(*this, mesh->GetSharedData(), view, indices) || !BuildTriangleTable(view))
    {
        // A mesh that cannot be emitted from is dropped without a message.
        if (mesh != nullptr)
            cachedMesh = kInstanceIDNone;
        ClearTriangleTable();
    }
}

void ShapeModule::OnMeshDeleted()
{
    cachedMesh = kInstanceIDNone;
    ClearTriangleTable();
}

// Takes the references that emission reads from. While data is held, further calls return at once,
// so ReleaseMeshData has to run before a new state of the mesh can be picked up.
void ShapeModule::PrepareMeshSource(MeshUserListNode<Object>& user)
{
    if (!enabled || heldMeshData != nullptr ||
        (type != kShapeMesh && type != kShapeMeshRenderer && type != kShapeSkinnedMeshRenderer))
        return;
    // Looked up on each call because a renderer may have been given another mesh since the last
    // one.
    Mesh* source = ShapeSourceMesh(*this);
    const InstanceID sourceID = source != nullptr ? source->GetInstanceID() : kInstanceIDNone;
    if (sourceID != cachedMesh || (cachedMesh == kInstanceIDNone && source != nullptr))
        RefreshMeshCache(user);
    // Fetched again through cachedMesh, since the refresh may just have dropped the source as
    // unusable.
    Mesh* mesh = dynamic_cast<Mesh*>(FindObjectInRegistry(cachedMesh));
    if (mesh == nullptr)
        return;
    // The snapshot first: taking the skin's bone forms may give the mesh
    // data of its own, which is then the data held.
    SkinJobData* skin = nullptr;
    if (type == kShapeSkinnedMeshRenderer)
        if (SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(ShapeSourceRenderer(*this)))
        {
            // Skinned relative to the transform the particles are emitted
            // from, so that the emission frame brings them into place.
            Transform* transform = renderer->GetTransformForRendering();
            const Matrix4x4f root = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
            skin = renderer->CreateSkinJobData(root);
            if (skin != nullptr && !ShapeSkinFits(*skin, mesh->GetSharedData().GetVertexCount()))
            {
                // Logged once per renderer: the remembered id keeps later calls quiet for as long
                // as the same renderer is refused.
                if (refusedSkinRenderer != m_SkinnedMeshRenderer)
                    LogString("A skinned mesh renderer's bone indices reach past its bones: particles are emitted from "
                              "its mesh undeformed.",
                              __FILE__, __LINE__, kLogModeError, m_SkinnedMeshRenderer);
                refusedSkinRenderer = m_SkinnedMeshRenderer;
                skin->Release();
                skin = nullptr;
            }
        }
    heldMeshData = const_cast<MeshSharedData*>(&mesh->GetSharedData());
    // This reference keeps the vertex data alive until ReleaseMeshData. The skin's reference
    // passes to heldSkin in the same way.
    heldMeshData->Acquire();
    heldSkin = skin;
    if (m_UseMeshColors)
        UpdateSubMeshColors();
}

// Fills one colour per used sub-mesh from its material. A plain mesh shape has no renderer, so its
// slots become white. It must run after the table is built, which sets the number of slots.
void ShapeModule::UpdateSubMeshColors()
{
    Renderer* renderer = ShapeSourceRenderer(*this);
    Mesh* mesh = dynamic_cast<Mesh*>(FindObjectInRegistry(cachedMesh));
    if (mesh == nullptr)
        return;
    static const int32_t s_Color = ShaderLab_Property("_Color").index;
    static const int32_t s_TintColor = ShaderLab_Property("_TintColor").index;
    const int32_t subMeshes = static_cast<int32_t>(mesh->GetSubMeshCount());
    size_t slot = 0;
    for (int32_t j = 0; j < subMeshes && slot < subMeshColors.size(); ++j)
    {
        // The same filter as in ShapeMeshViewOf, which keeps slot numbers equal to those stored in
        // the triangles.
        if (m_UseMeshMaterialIndex && j != m_MeshMaterialIndex)
            continue;
        ColorRGBA32& out = subMeshColors[slot++];
        Material* material = renderer != nullptr ? renderer->GetMaterial(j).Get() : nullptr;
        if (material == nullptr)
        {
            out = ColorRGBA32(255, 255, 255, 255);
            continue;
        }
        int32_t property = material->HasProperty(s_Color) ? s_Color : (material->HasProperty(s_TintColor) ? s_TintColor : -1);
        // A material with neither property leaves the slot's present colour in place.
        if (property < 0)
            continue;
        const ColorRGBAf c = material->GetColor(property);
        out = ColorRGBA32(MeshColorByte(c.r), MeshColorByte(c.g), MeshColorByte(c.b), MeshColorByte(c.a));
    }
}

// Clearing the pointers makes a second call harmless and lets PrepareMeshSource take new
// references.
void ShapeModule::ReleaseMeshData()
{
    if (heldMeshData != nullptr)
        heldMeshData->Release();
    heldMeshData = nullptr;
    if (heldSkin != nullptr)
        heldSkin->Release();
    heldSkin = nullptr;
}

// Emits using only the held data and the module's own fields, without looking up the mesh or
// renderer. False means that nothing was placed because no data is held, the table is empty or the
// vertices no longer fit it.
bool ShapeModule::EmitOnHeldMesh(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame,
                                 const Vector3f& shapeScale, bool assignAxes)
{
    if (heldMeshData == nullptr || meshTriangles.empty())
        return false;
    MeshView view;
    std::vector<std::vector<uint32_t>> indices;
    // The table's corners must still lie inside the held vertices.
    if (!ShapeMeshViewOf(*this, *heldMeshData, view, indices, false) || view.vertexCount < meshTableVertexCount)
        return false;
    if (heldSkin != nullptr)
    {
        // These pointers are borrowed from the held skin, which must not be released before
        // EmitFromMesh returns.
        if (heldSkin->blendShapeCount > 0 && heldSkin->blendShapes != nullptr)
        {
            view.blendShapes = heldSkin->blendShapes;
            view.blendShapeWeights = heldSkin->weights;
            view.blendShapeWeightCount = static_cast<size_t>(heldSkin->blendShapeCount);
        }
        if (heldSkin->skin != nullptr && heldSkin->boneCount > 0)
        {
            view.boneMatrices = heldSkin->matrices;
            view.bonesPerVertex = heldSkin->bonesPerVertex;
            view.boneWeights = heldSkin->skin;
        }
    }
    EmitFromMesh(ps, first, frame, shapeScale, view, assignAxes);
    return true;
}
