/*
 * Precomputes light transport for a scene and packs the results as file images in memory.
 * Triangles of all renderers and occluders are gathered first; then each named system gets its
 * charts, surface points, clusters, ray-cast factors, hashes and files. After that the finished
 * systems are placed in a shared atlas, and probes are traced against the same triangles and
 * clusters. The charts array, indexed by renderer, ties the stages together, so probes must come
 * after the last system. A failure returns false with a message and may leave the result partly
 * filled.
 */
#include "Tools/DataBuilder/GIPrecompute.h"

#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace
{
constexpr uint32_t kGIPrecomputeSignature = 0xAD105174u;
constexpr int kGIChartMaxSide = 256;
constexpr uint32_t kGISystemRowWidth = 256;
// The atlas side starts at the minimum and doubles up to the maximum, so both are powers of two.
constexpr int kGIAtlasMin = 32;
constexpr int kGIAtlasMax = 4096;
// Used twice: to lift a surface point off its triangle and as the smallest distance at which a hit
// counts.
constexpr double kGIRayOffset = 1e-4;

struct GIVec
{
    double x, y, z;
};
GIVec operator-(const GIVec& a, const GIVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
GIVec operator+(const GIVec& a, const GIVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
GIVec operator*(const GIVec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double GIDot(const GIVec& a, const GIVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
GIVec GICross(const GIVec& a, const GIVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector of length zero gives (0, 0, 1), so degenerate normals do not bring a division by zero
// into the later steps.
GIVec GINormalise(const GIVec& a)
{
    const double length = std::sqrt(GIDot(a, a));
    return length > 0 ? a * (1.0 / length) : GIVec{0, 0, 1};
}

// A triangle the rays meet: its corners, and for chart triangles the
// renderer, its vertex normals and second UVs.
struct GITriangle
{
    // A corner and the two edges from it, so a point is p0 + e1 * b1 + e2 * b2. For occluders
    // these are all that is set; test renderer before reading n, u or v.
    GIVec p0, e1, e2;
    int32_t renderer = -1; // -1: an occluder
    GIVec n[3];
    double u[3], v[3];
};

void AppendGIBytes(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}
// The number helpers copy the value's bytes as they lie in memory, so the files take the byte
// order of the machine that builds them.
void AppendGIU32(std::string& out, uint32_t value) { AppendGIBytes(out, &value, 4); }
void AppendGII32(std::string& out, int32_t value) { AppendGIBytes(out, &value, 4); }
void AppendGIF32(std::string& out, float value) { AppendGIBytes(out, &value, 4); }
// A block is an 8-byte header (type, flags of 0, byte count) followed by its bytes.
void AppendGIBlock(std::string& out, uint16_t type, const std::string& bytes)
{
    const uint16_t flags = 0;
    AppendGIBytes(out, &type, 2);
    AppendGIBytes(out, &flags, 2);
    AppendGII32(out, int32_t(bytes.size()));
    out += bytes;
}
// The kit's file: signature, version, fixed bytes, blocks typed 1, 2, ...
std::string GIKitFile(uint32_t version, const std::string& fixed, const std::vector<std::string>& blocks)
{
    std::string out;
    AppendGIU32(out, kGIPrecomputeSignature);
    AppendGIU32(out, version);
    out += fixed;
    // An empty block is still written with its header, so those after it keep their type numbers.
    for (size_t b = 0; b < blocks.size(); ++b)
        AppendGIBlock(out, uint16_t(b + 1), blocks[b]);
    return out;
}

// The result depends on the bytes alone, since both seeds are 0.
Hash128 GISpooky(const std::string& bytes)
{
    Hash128 hash;
    uint64_t a = 0, b = 0;
    SpookyHash::Hash128(bytes.data(), bytes.size(), &a, &b);
    hash.hashData.u64[0] = a;
    hash.hashData.u64[1] = b;
    return hash;
}

// Nearest hit of the ray (origin, direction) beyond the offset: the
// triangle's index and its barycentric (b1, b2), or -1.
int32_t GINearestHit(const std::vector<GITriangle>& triangles, const GIVec& origin, const GIVec& direction,
                     double& b1, double& b2)
{
    // Tests all triangles in turn by the Möller-Trumbore method, so the cost of a ray grows with
    // the whole scene. The distance is in units of direction's length, and callers pass unit
    // vectors. b1 and b2 are written only when something is hit.
    int32_t best = -1;
    double bestT = 1e300;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        const GITriangle& tri = triangles[i];
        const GIVec p = GICross(direction, tri.e2);
        const double det = GIDot(tri.e1, p);
        // A ray parallel to the triangle, or a triangle without area, gives a determinant near 0.
        // The absolute value lets both faces count as hits, so callers check for back faces
        // themselves.
        if (std::fabs(det) < 1e-14)
            continue;
        const double inv = 1.0 / det;
        const GIVec s = origin - tri.p0;
        const double u = GIDot(s, p) * inv;
        if (u < 0.0 || u > 1.0)
            continue;
        const GIVec q = GICross(s, tri.e1);
        const double v = GIDot(direction, q) * inv;
        if (v < 0.0 || u + v > 1.0)
            continue;
        const double t = GIDot(tri.e2, q) * inv;
        // Strictly nearer, so of two triangles at the same distance the one earlier in the list
        // wins.
        if (t > kGIRayOffset && t < bestT)
        {
            bestT = t;
            best = int32_t(i);
            b1 = u;
            b2 = v;
        }
    }
    return best;
}

// A renderer's chart in its system: its side, its corner in the system and
// per texel its point (-1) and per block its cluster (-1).
struct GIChart
{
    int32_t side = 2;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<int32_t> texelPoints;
    std::vector<int32_t> blockClusters;
};

bool GIFail(std::string& error, const std::string& message)
{
    error = message;
    return false;
}
} // namespace

bool PrecomputeGI(const GIPrecomputeInput& input, GIPrecomputeResult& result, std::string& error)
{
    // Clears whatever an earlier call left, then makes one placement per input renderer, in the
    // same order.
    result = GIPrecomputeResult();
    result.renderers.resize(input.renderers.size());
    // An occluder triangle is nine floats, three corners of three.
    if (input.occluders.size() % 9 != 0)
        return GIFail(error, "the occluders are not whole triangles");

    // Every triangle of the scene, and per renderer its world area.
    std::vector<GITriangle> triangles;
    std::vector<double> areas(input.renderers.size(), 0.0);
    for (size_t r = 0; r < input.renderers.size(); ++r)
    {
        const GIPrecomputeRenderer& renderer = input.renderers[r];
        const std::string where = "renderer " + std::to_string(r) + " (system '" + renderer.system + "')";
        const size_t vertices = renderer.positions.size() / 3;
        // Positions and normals have three floats a vertex and second UVs two; with the index
        // check below, this keeps the reads in the triangle loop inside the arrays.
        if (renderer.positions.size() % 3 != 0 || renderer.normals.size() != vertices * 3 ||
            renderer.uv2.size() != vertices * 2 || renderer.triangles.size() % 3 != 0)
            return GIFail(error, where + ": positions, normals and second UVs do not fit together");
        // Written as a negated comparison so that NaN fails too; the second test turns away
        // infinity.
        if (!(renderer.texelsPerUnit > 0.0f) || !std::isfinite(renderer.texelsPerUnit))
            return GIFail(error, where + ": giTexelsPerUnit must be above 0");
        for (size_t t = 0; t < renderer.triangles.size(); t += 3)
        {
            GITriangle tri;
            tri.renderer = int32_t(r);
            GIVec p[3];
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t i = renderer.triangles[t + size_t(k)];
                if (i >= vertices)
                    return GIFail(error, where + ": a triangle index lies outside the vertices");
                p[k] = {renderer.positions[i * 3], renderer.positions[i * 3 + 1], renderer.positions[i * 3 + 2]};
                tri.n[k] = GINormalise({renderer.normals[i * 3], renderer.normals[i * 3 + 1], renderer.normals[i * 3 + 2]});
                tri.u[k] = renderer.uv2[i * 2];
                tri.v[k] = renderer.uv2[i * 2 + 1];
            }
            tri.p0 = p[0];
            tri.e1 = p[1] - p[0];
            tri.e2 = p[2] - p[0];
            // Half the length of the edges' cross product is the triangle's area in world units,
            // which later sets the chart's side.
            areas[r] += 0.5 * std::sqrt(GIDot(GICross(tri.e1, tri.e2), GICross(tri.e1, tri.e2)));
            triangles.push_back(tri);
        }
    }
    // Occluders keep renderer at -1. They stop rays but get no points, clusters or factors.
    for (size_t t = 0; t < input.occluders.size(); t += 9)
    {
        GITriangle tri;
        const float* f = &input.occluders[t];
        tri.p0 = {f[0], f[1], f[2]};
        tri.e1 = GIVec{f[3], f[4], f[5]} - tri.p0;
        tri.e2 = GIVec{f[6], f[7], f[8]} - tri.p0;
        triangles.push_back(tri);
    }

    // Systems in name order, their renderers in input order.
    std::map<std::string, std::vector<int32_t>> byName;
    // The map sorts systems by name, so their order in the result does not depend on the order of
    // the renderers.
    for (size_t r = 0; r < input.renderers.size(); ++r)
        byName[input.renderers[r].system].push_back(int32_t(r));
    // Indexed by the renderer's place in the input and not by its place in a system.
    std::vector<GIChart> charts(input.renderers.size());
    std::vector<int32_t> clusterBase(input.renderers.size(), 0);
    for (const auto& [name, members] : byName)
    {
        GIPrecomputeSystem system;
        system.name = name;
        system.renderers = members;
        // Charts in rows.
        uint32_t x = 0, y = 0, rowHeight = 0, width = 0;
        for (int32_t r : members)
        {
            GIChart& chart = charts[size_t(r)];
            // The side is the edge of a square of the same area, in texels: an area of 2 at 5
            // texels per unit gives 7.07, rounded up to 8. A renderer without area still gets the
            // minimum of 2.
            const double side = std::ceil(std::sqrt(areas[size_t(r)]) * double(input.renderers[size_t(r)].texelsPerUnit));
            chart.side = int32_t(std::clamp(side, 2.0, double(kGIChartMaxSide)));
            // An odd side grows by one so that it divides into 2x2 blocks. The maximum of 256 is
            // even, so this cannot pass it.
            chart.side += chart.side & 1;
            // Starts a new row when the chart would pass 256 texels. Sides of 100, 100 and 80 put
            // the third chart at (0, 100). As no chart is wider than 256, no row is either.
            if (x > 0 && x + uint32_t(chart.side) > kGISystemRowWidth)
            {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            chart.x = int32_t(x);
            chart.y = int32_t(y);
            x += uint32_t(chart.side);
            width = std::max(width, x);
            rowHeight = std::max(rowHeight, uint32_t(chart.side));
        }
        system.width = width;
        system.height = y + rowHeight;
        system.texelPoints.assign(size_t(system.width) * system.height, -1);

        // Points at the texel centres covered by a chart triangle (the
        // first triangle that covers a texel gives it its point).
        std::string points;
        // Both lists are indexed by the point number, which runs on through all charts of the
        // system.
        std::vector<GIVec> pointPositions, pointNormals;
        uint32_t clusterCount = 0;
        std::string clusterRecords;
        for (int32_t r : members)
        {
            GIChart& chart = charts[size_t(r)];
            const int32_t side = chart.side;
            chart.texelPoints.assign(size_t(side) * size_t(side), -1);
            chart.blockClusters.assign(size_t(side / 2) * size_t(side / 2), -1);
            // Goes through the whole triangle list and keeps this renderer's own, so points come
            // out in the order of its triangles.
            for (const GITriangle& tri : triangles)
            {
                if (tri.renderer != r)
                    continue;
                const double du1 = tri.u[1] - tri.u[0], dv1 = tri.v[1] - tri.v[0];
                const double du2 = tri.u[2] - tri.u[0], dv2 = tri.v[2] - tri.v[0];
                // Twice the signed area in UV space. A triangle with no area there covers no texel
                // centre and is skipped, though rays can still hit it.
                const double det = du1 * dv2 - du2 * dv1;
                if (std::fabs(det) < 1e-14)
                    continue;
                const double minU = std::min({tri.u[0], tri.u[1], tri.u[2]}) * side;
                const double maxU = std::max({tri.u[0], tri.u[1], tri.u[2]}) * side;
                const double minV = std::min({tri.v[0], tri.v[1], tri.v[2]}) * side;
                const double maxV = std::max({tri.v[0], tri.v[1], tri.v[2]}) * side;
                // Bounds of the texels whose centres may lie inside, a little generous and cut to
                // the chart. With side 8 and u from 0.25 to 0.5, the edges are at 2 and 4, so
                // columns 1 to 4 are tried.
                const int32_t tx0 = std::max(0, int32_t(std::floor(minU - 0.5)));
                const int32_t tx1 = std::min(side - 1, int32_t(std::ceil(maxU - 0.5)));
                const int32_t ty0 = std::max(0, int32_t(std::floor(minV - 0.5)));
                const int32_t ty1 = std::min(side - 1, int32_t(std::ceil(maxV - 0.5)));
                for (int32_t ty = ty0; ty <= ty1; ++ty)
                    for (int32_t tx = tx0; tx <= tx1; ++tx)
                    {
                        int32_t& slot = chart.texelPoints[size_t(ty) * size_t(side) + size_t(tx)];
                        if (slot >= 0)
                            continue;
                        // Solves for the barycentric weights of the texel's centre, taken relative
                        // to the first corner's UV.
                        const double cu = (tx + 0.5) / side - tri.u[0], cv = (ty + 0.5) / side - tri.v[0];
                        const double b1 = (cu * dv2 - du2 * cv) / det;
                        const double b2 = (du1 * cv - cu * dv1) / det;
                        // The small tolerance keeps a centre that lies exactly on an edge shared
                        // by two triangles from being missed by both through rounding.
                        const double eps = 1e-9;
                        if (b1 < -eps || b2 < -eps || b1 + b2 > 1.0 + eps)
                            continue;
                        // The next free point number goes into the texel, and the position and
                        // normal are appended under that same number.
                        slot = int32_t(pointPositions.size());
                        pointPositions.push_back(tri.p0 + tri.e1 * b1 + tri.e2 * b2);
                        pointNormals.push_back(
                            GINormalise(tri.n[0] * (1.0 - b1 - b2) + tri.n[1] * b1 + tri.n[2] * b2));
                    }
            }
            // Clusters: the blocks holding a point, row by row.
            clusterBase[size_t(r)] = int32_t(clusterCount);
            for (int32_t by = 0; by < side / 2; ++by)
                for (int32_t bx = 0; bx < side / 2; ++bx)
                {
                    bool any = false;
                    // Looks at the block's four texels, with k / 2 as the row and k % 2 as the
                    // column. One texel with a point is enough to make a cluster.
                    for (int k = 0; k < 4; ++k)
                        any = any || chart.texelPoints[size_t(by * 2 + k / 2) * size_t(side) + size_t(bx * 2 + k % 2)] >= 0;
                    if (!any)
                        continue;
                    // Cluster numbers run on across the system's renderers, so a number is unique
                    // within its system but not in the scene.
                    chart.blockClusters[size_t(by) * size_t(side / 2) + size_t(bx)] = int32_t(clusterCount++);
                    AppendGIBytes(clusterRecords, input.renderers[size_t(r)].instanceHash.hashData.bytes, 16);
                    // Block coordinates in the system. Chart corners are sums of even sides and
                    // therefore even, so the halving is exact.
                    AppendGIU32(clusterRecords, uint32_t(chart.x / 2 + bx));
                    AppendGIU32(clusterRecords, uint32_t(chart.y / 2 + by));
                    AppendGIU32(clusterRecords, 1);
                    AppendGIU32(clusterRecords, 1);
                }
            for (int32_t ty = 0; ty < side; ++ty)
                for (int32_t tx = 0; tx < side; ++tx)
                {
                    const int32_t point = chart.texelPoints[size_t(ty) * size_t(side) + size_t(tx)];
                    // Copies the chart's square into the system's image, where texels outside all
                    // charts stay at -1.
                    system.texelPoints[size_t(chart.y + ty) * system.width + size_t(chart.x + tx)] = point;
                    if (point < 0)
                        continue;
                    if (system.pointClusters.size() <= size_t(point))
                        system.pointClusters.resize(size_t(point) + 1, 0);
                    // A texel with a point lies in a block that got a cluster above, so the -1 of
                    // an empty block is never converted here.
                    system.pointClusters[size_t(point)] =
                        uint32_t(chart.blockClusters[size_t(ty / 2) * size_t(side / 2) + size_t(tx / 2)]);
                }
        }
        const uint32_t pointCount = uint32_t(pointPositions.size());
        system.pointClusters.resize(pointCount, 0);

        // The rays: stratified, cosine-weighted about the point's normal.
        constexpr int kStrata = 16;
        static_assert(kStrata * kStrata == kGIPrecomputeRays, "one ray a stratum");
        // The offsets have one entry more than there are points: the factors of point p lie from
        // offset p up to, but not including, offset p + 1. Counts of 2, 0 and 3 give 0, 2, 2, 5.
        system.factorOffsets.push_back(0);
        for (uint32_t p = 0; p < pointCount; ++p)
        {
            const GIVec n = pointNormals[p];
            // Picks an axis well away from the normal, so that the cross product below has a
            // usable length. For n = (0, 0, 1) the helper is (1, 0, 0), the tangent (0, -1, 0) and
            // the bitangent (1, 0, 0).
            const GIVec helper = std::fabs(n.x) < 0.57 ? GIVec{1, 0, 0} : (std::fabs(n.y) < 0.57 ? GIVec{0, 1, 0} : GIVec{0, 0, 1});
            const GIVec tangent = GINormalise(GICross(helper, n));
            const GIVec bitangent = GICross(n, tangent);
            // Lifts the start off the surface so that the ray does not meet the triangle it
            // leaves.
            const GIVec origin = pointPositions[p] + n * kGIRayOffset;
            // Rays per cluster; the map's order makes each point's factors come out by rising
            // cluster number.
            std::map<uint32_t, int> hits;
            int escaped = 0;
            for (int i = 0; i < kStrata; ++i)
                for (int j = 0; j < kStrata; ++j)
                {
                    // Takes the middle of each cell of a 16x16 grid, so the same input gives the
                    // same rays. An even spread over the disc, with radius the root of s, becomes
                    // cosine-weighted when raised to the hemisphere: i = 0 gives s = 1/32 and a
                    // radius of 0.177.
                    const double s = (i + 0.5) / kStrata, phi = 2.0 * 3.14159265358979323846 * (j + 0.5) / kStrata;
                    const double radius = std::sqrt(s);
                    const GIVec direction = tangent * (radius * std::cos(phi)) + bitangent * (radius * std::sin(phi)) +
                                            n * std::sqrt(std::max(0.0, 1.0 - s));
                    double b1 = 0, b2 = 0;
                    const int32_t hit = GINearestHit(triangles, origin, direction, b1, b2);
                    if (hit < 0)
                    {
                        // A ray that meets nothing counts toward the sky share.
                        ++escaped;
                        continue;
                    }
                    const GITriangle& tri = triangles[size_t(hit)];
                    // Hits on occluders and other systems block the ray but add nothing. This must
                    // come before the chart is read, since charts of systems later in name order
                    // are not built yet.
                    if (tri.renderer < 0 || input.renderers[size_t(tri.renderer)].system != name)
                        continue;
                    const GIVec hitNormal = tri.n[0] * (1.0 - b1 - b2) + tri.n[1] * b1 + tri.n[2] * b2;
                    if (GIDot(hitNormal, direction) >= 0.0)
                        continue; // the back of a surface
                    const GIChart& chart = charts[size_t(tri.renderer)];
                    const double u = tri.u[0] * (1.0 - b1 - b2) + tri.u[1] * b1 + tri.u[2] * b2;
                    const double v = tri.v[0] * (1.0 - b1 - b2) + tri.v[1] * b1 + tri.v[2] * b2;
                    // A UV of exactly 1 would give the texel index side, one past the end; the
                    // clamp moves it to the last texel and pulls UVs outside 0 to 1 to the edge.
                    const int32_t tx = std::clamp(int32_t(std::floor(u * chart.side)), 0, chart.side - 1);
                    const int32_t ty = std::clamp(int32_t(std::floor(v * chart.side)), 0, chart.side - 1);
                    const int32_t cluster = chart.blockClusters[size_t(ty / 2) * size_t(chart.side / 2) + size_t(tx / 2)];
                    // A block without points has no cluster to receive the ray, which is then
                    // lost.
                    if (cluster >= 0)
                        ++hits[uint32_t(cluster)];
                }
            // With every ray weighted 1/256, 64 escaped rays give 0.25. Sky and factors of a point
            // sum to at most 1, less where rays were blocked or lost.
            system.sky.push_back(float(escaped) / float(kGIPrecomputeRays));
            for (const auto& [cluster, count] : hits)
            {
                system.factorClusters.push_back(cluster);
                system.factors.push_back(float(count) / float(kGIPrecomputeRays));
            }
            system.factorOffsets.push_back(uint32_t(system.factors.size()));
        }

        // The input hash: everything the system was made from.
        std::string inputs = name;
        for (int32_t r : members)
        {
            const GIPrecomputeRenderer& renderer = input.renderers[size_t(r)];
            AppendGIBytes(inputs, renderer.instanceHash.hashData.bytes, 16);
            AppendGIF32(inputs, renderer.texelsPerUnit);
            AppendGIBytes(inputs, renderer.positions.data(), renderer.positions.size() * 4);
            AppendGIBytes(inputs, renderer.normals.data(), renderer.normals.size() * 4);
            AppendGIBytes(inputs, renderer.uv2.data(), renderer.uv2.size() * 4);
            AppendGIBytes(inputs, renderer.triangles.data(), renderer.triangles.size() * 4);
        }
        AppendGIBytes(inputs, input.occluders.data(), input.occluders.size() * 4);
        system.inputHash = GISpooky(inputs);
        // The hash's 16 bytes serve as the identifier at the head of the system's kit files.
        const std::string guid(reinterpret_cast<const char*>(system.inputHash.hashData.bytes), 16);

        // The files.
        AppendGIU32(points, pointCount);
        AppendGIU32(points, clusterCount);
        // A point's record is its position, its normal and its cluster, seven values of four
        // bytes.
        for (uint32_t p = 0; p < pointCount; ++p)
        {
            for (const GIVec& v : {pointPositions[p], pointNormals[p]})
            {
                AppendGIF32(points, float(v.x));
                AppendGIF32(points, float(v.y));
                AppendGIF32(points, float(v.z));
            }
            AppendGIU32(points, system.pointClusters[p]);
        }
        std::string visibility;
        // The count in front is in bytes, four for each point's sky share.
        AppendGIU32(visibility, pointCount * 4);
        for (float s : system.sky)
            AppendGIF32(visibility, s);
        std::string map, factors;
        for (int32_t point : system.texelPoints)
            AppendGII32(map, point);
        // The point and factor totals come first, then the offsets, then pairs of cluster and
        // factor that the offsets index.
        AppendGIU32(factors, pointCount);
        AppendGIU32(factors, uint32_t(system.factors.size()));
        for (uint32_t offset : system.factorOffsets)
            AppendGIU32(factors, offset);
        for (size_t f = 0; f < system.factors.size(); ++f)
        {
            AppendGIU32(factors, system.factorClusters[f]);
            AppendGIF32(factors, system.factors[f]);
        }
        std::string coreFixed = guid;
        AppendGIU32(coreFixed, system.width);
        AppendGIU32(coreFixed, system.height);
        // Zero bytes after the identifier and the two sizes, bringing the fixed part to 16 + 8 +
        // 24 = 48 bytes.
        coreFixed.append(24, '\0');
        std::string clusters;
        AppendGIU32(clusters, clusterCount);
        clusters += clusterRecords;
        std::string normals;
        for (int32_t point : system.texelPoints)
        {
            const GIVec n = point >= 0 ? pointNormals[size_t(point)] : GIVec{0, 0, 0};
            // Maps a component from -1 ... 1 to 0 ... 255, so 0 becomes 128. A texel without a
            // point is written as 128, 128, 128 with alpha 0, and alpha is what tells it from a
            // covered one.
            const uint8_t texel[4] = {uint8_t(std::lround((n.x * 0.5 + 0.5) * 255.0)),
                                      uint8_t(std::lround((n.y * 0.5 + 0.5) * 255.0)),
                                      uint8_t(std::lround((n.z * 0.5 + 0.5) * 255.0)), uint8_t(point >= 0 ? 255 : 0)};
            AppendGIBytes(normals, texel, 4);
        }
        std::string texture = "RTEX";
        // The size after the tag: two inner headers of 8 bytes and the 8 bytes of width and height
        // make 24, plus the texels.
        AppendGIU32(texture, uint32_t(24 + normals.size()));
        texture += "HEAD";
        AppendGIU32(texture, 8);
        AppendGIU32(texture, system.width);
        AppendGIU32(texture, system.height);
        texture += "BODY";
        AppendGIU32(texture, uint32_t(normals.size()));
        texture += normals;
        // The chart of each texel of the meta-pass image, which has the
        // output's size: the renderer's place in the system (-1: none).
        std::string chartMap;
        AppendGII32(chartMap, int32_t(system.width));
        AppendGII32(chartMap, int32_t(system.height));
        std::vector<int32_t> chartOf(size_t(system.width) * system.height, -1);
        for (size_t m = 0; m < members.size(); ++m)
        {
            const GIChart& chart = charts[size_t(members[m])];
            for (int32_t ty = 0; ty < chart.side; ++ty)
                for (int32_t tx = 0; tx < chart.side; ++tx)
                    chartOf[size_t(chart.y + ty) * system.width + size_t(chart.x + tx)] = int32_t(m);
        }
        for (int32_t c : chartOf)
            AppendGII32(chartMap, c);

        system.files = {{"iws.neo", GIKitFile(17, guid, {points, "", "", ""})},
                        {"vis", visibility},
                        {"rsc.neo", GIKitFile(37, coreFixed, {map, "", factors, ""})},
                        {"caw", GIKitFile(12, guid, {clusters, ""})},
                        {"rgb", texture},
                        {"ecm", chartMap}};
        std::string all;
        // The extension and a zero byte go before each file's content, so the hash also depends on
        // which file holds which bytes. The order of the list matters as well.
        for (const GIPrecomputeFile& file : system.files)
            all += file.extension + '\0' + file.bytes;
        system.radiosityHash = GISpooky(all);
        result.systems.push_back(std::move(system));
    }

    // The atlas: systems in rows, the smallest power of two that holds them.
    std::vector<std::pair<int32_t, int32_t>> corners(result.systems.size());
    int32_t size = kGIAtlasMin;
    // Each size is tried from scratch. The corners of a failed try are overwritten, and the try
    // that succeeds has set all of them.
    for (;; size *= 2)
    {
        if (size > kGIAtlasMax)
            return GIFail(error, "the scene's GI systems do not fit an atlas of " + std::to_string(kGIAtlasMax));
        int64_t x = 0, y = 0, rowHeight = 0;
        bool fits = true;
        for (size_t s = 0; s < result.systems.size() && fits; ++s)
        {
            const int64_t w = result.systems[s].width, h = result.systems[s].height;
            if (x > 0 && x + w > size)
            {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            corners[s] = {int32_t(x), int32_t(y)};
            x += w;
            rowHeight = std::max(rowHeight, h);
            // A system wider than the side fails here even at the start of a row, because the row
            // break above applies only when x is above 0.
            fits = x <= size && y + rowHeight <= size;
        }
        if (fits)
            break;
    }
    // Without systems the first try succeeds with nothing placed, and the size is reported as 0.
    result.atlasSize = result.systems.empty() ? 0 : size;
    std::string atlasBytes;
    for (size_t s = 0; s < result.systems.size(); ++s)
    {
        GIPrecomputeSystem& system = result.systems[s];
        system.atlasX = corners[s].first;
        system.atlasY = corners[s].second;
        // The atlas hash covers each system's content hash and its corner, so moving a system
        // changes it as well.
        AppendGIBytes(atlasBytes, system.radiosityHash.hashData.bytes, 16);
        AppendGII32(atlasBytes, system.atlasX);
        AppendGII32(atlasBytes, system.atlasY);
        for (int32_t r : system.renderers)
        {
            const GIChart& chart = charts[size_t(r)];
            GIPrecomputeRendererPlacement& placement = result.renderers[size_t(r)];
            placement.systemIndex = int32_t(s);
            const float w = float(system.width), h = float(system.height), a = float(result.atlasSize);
            // Scale first, then offset. A chart of side 16 at x = 32 in a system 64 wide has scale
            // 0.25 and offset 0.5; with that system at x = 64 in an atlas of 128 they become 0.125
            // and 0.75.
            const float inSystem[4] = {float(chart.side) / w, float(chart.side) / h, float(chart.x) / w,
                                       float(chart.y) / h};
            const float inAtlas[4] = {float(chart.side) / a, float(chart.side) / a, float(system.atlasX + chart.x) / a,
                                      float(system.atlasY + chart.y) / a};
            std::memcpy(placement.scaleOffsetInSystem, inSystem, sizeof(inSystem));
            std::memcpy(placement.scaleOffsetInAtlas, inAtlas, sizeof(inAtlas));
        }
    }
    if (!result.systems.empty())
        result.atlasHash = GISpooky(atlasBytes);

    // The probe set: rays over the sphere, uniform in solid angle.
    if (input.probePositions.size() % 3 != 0)
        return GIFail(error, "the probe positions are not whole points");
    const size_t probeCount = input.probePositions.size() / 3;
    // No probes is a success: the systems are complete and hasProbeSet is not set.
    if (probeCount == 0)
        return true;
    // Finds a system's place in the result from the name a renderer carries.
    std::map<std::string, int32_t> systemIndex;
    for (size_t s = 0; s < result.systems.size(); ++s)
        systemIndex[result.systems[s].name] = int32_t(s);
    GIPrecomputeProbeSet& set = result.probeSet;
    set.transfers.resize(probeCount);
    set.sky.assign(probeCount * 9, 0.0f);
    constexpr int kRings = 16, kSlices = 32;
    static_assert(kRings * kSlices == kGIPrecomputeProbeRays, "one ray a stratum");
    // Each ray weighs 4 / 512 = 0.0078125, so the rays of a probe sum to 4.
    const float weight = 4.0f / float(kGIPrecomputeProbeRays);
    for (size_t k = 0; k < probeCount; ++k)
    {
        const GIVec origin{input.probePositions[k * 3], input.probePositions[k * 3 + 1], input.probePositions[k * 3 + 2]};
        // Keyed by system and cluster together, because cluster numbers start again at 0 in each
        // system. The transfers come out in that order.
        std::map<std::pair<int32_t, uint32_t>, SphericalHarmonicsL2> seen;
        SphericalHarmonicsL2 sky;
        sky.SetZero();
        for (int i = 0; i < kRings; ++i)
            for (int j = 0; j < kSlices; ++j)
            {
                // Bands of equal height in z have equal area on a sphere, so even steps in z and
                // in angle give each ray the same solid angle. The 16 rings run from z = 0.9375 to
                // -0.9375.
                const double z = 1.0 - 2.0 * (i + 0.5) / kRings, phi = 2.0 * 3.14159265358979323846 * (j + 0.5) / kSlices;
                const double radius = std::sqrt(std::max(0.0, 1.0 - z * z));
                const GIVec direction{radius * std::cos(phi), radius * std::sin(phi), z};
                const Vector3f dir(float(direction.x), float(direction.y), float(direction.z));
                double b1 = 0, b2 = 0;
                const int32_t hit = GINearestHit(triangles, origin, direction, b1, b2);
                if (hit < 0)
                {
                    // Adds the ray's direction to the sky's harmonics, with equal weight in the
                    // three colours.
                    sky.AddDirectionalLight(dir, ColorRGBAf(weight, weight, weight, 1.0f));
                    continue;
                }
                const GITriangle& tri = triangles[size_t(hit)];
                // Unlike the points above, probes gather from all systems, whose charts are
                // complete by now. Occluders still only block.
                if (tri.renderer < 0)
                    continue;
                const GIVec hitNormal = tri.n[0] * (1.0 - b1 - b2) + tri.n[1] * b1 + tri.n[2] * b2;
                if (GIDot(hitNormal, direction) >= 0.0)
                    continue;
                const GIChart& chart = charts[size_t(tri.renderer)];
                const double u = tri.u[0] * (1.0 - b1 - b2) + tri.u[1] * b1 + tri.u[2] * b2;
                const double v = tri.v[0] * (1.0 - b1 - b2) + tri.v[1] * b1 + tri.v[2] * b2;
                const int32_t tx = std::clamp(int32_t(std::floor(u * chart.side)), 0, chart.side - 1);
                const int32_t ty = std::clamp(int32_t(std::floor(v * chart.side)), 0, chart.side - 1);
                const int32_t cluster = chart.blockClusters[size_t(ty / 2) * size_t(chart.side / 2) + size_t(tx / 2)];
                if (cluster < 0)
                    continue;
                // The first ray to reach a cluster creates its entry, which must be zeroed before
                // anything is added to it.
                auto [entry, added] = seen.try_emplace(
                    {systemIndex[input.renderers[size_t(tri.renderer)].system], uint32_t(cluster)});
                if (added)
                    entry->second.SetZero();
                entry->second.AddDirectionalLight(dir, ColorRGBAf(weight, weight, weight, 1.0f));
            }
        for (const auto& [key, sh] : seen)
        {
            GIPrecomputeProbeTransfer transfer;
            transfer.system = key.first;
            transfer.cluster = key.second;
            // The three colour channels received equal weights, so channel 0 alone carries the
            // nine coefficients.
            for (int c = 0; c < 9; ++c)
                transfer.transfer[c] = sh.GetCoefficient(0, c);
            set.transfers[k].push_back(transfer);
        }
        for (int c = 0; c < 9; ++c)
            set.sky[k * 9 + size_t(c)] = sky.GetCoefficient(0, c);
    }

    std::string inputs = "probes";
    AppendGIBytes(inputs, input.probePositions.data(), input.probePositions.size() * 4);
    // The systems' input hashes stand for their geometry, so a change in one also gives the probe
    // set a new identifier.
    for (const GIPrecomputeSystem& system : result.systems)
        AppendGIBytes(inputs, system.inputHash.hashData.bytes, 16);
    AppendGIBytes(inputs, input.occluders.data(), input.occluders.size() * 4);
    set.guid = GISpooky(inputs);
    std::string fixed(reinterpret_cast<const char*>(set.guid.hashData.bytes), 16);
    AppendGIU32(fixed, uint32_t(probeCount));
    // The identifier and the probe count take 20 bytes; zeros fill the rest up to 192.
    fixed.resize(192, '\0');
    std::string table;
    AppendGIU32(table, uint32_t(probeCount));
    uint32_t entries = 0;
    for (const auto& probe : set.transfers)
        entries += uint32_t(probe.size());
    AppendGIU32(table, entries);
    uint32_t offset = 0;
    // The same offset scheme as for the points: a leading 0 and then the running total after each
    // probe.
    AppendGIU32(table, 0);
    for (const auto& probe : set.transfers)
    {
        offset += uint32_t(probe.size());
        AppendGIU32(table, offset);
    }
    for (const auto& probe : set.transfers)
        for (const GIPrecomputeProbeTransfer& transfer : probe)
        {
            // A system is named in the file by its input hash and not by its index, which makes an
            // entry 16 + 4 + 36 = 56 bytes.
            AppendGIBytes(table, result.systems[size_t(transfer.system)].inputHash.hashData.bytes, 16);
            AppendGIU32(table, transfer.cluster);
            for (float f : transfer.transfer)
                AppendGIF32(table, f);
        }
    std::string skyBlock;
    for (float f : set.sky)
        AppendGIF32(skyBlock, f);
    std::string positions;
    AppendGIU32(positions, uint32_t(probeCount));
    for (size_t k = 0; k < probeCount; ++k)
    {
        for (int c = 0; c < 3; ++c)
            AppendGIF32(positions, input.probePositions[k * 3 + size_t(c)]);
        // A fourth component of 1 follows the three coordinates, so a position takes 16 bytes.
        AppendGIF32(positions, 1.0f);
    }
    set.files = {{"rpc.neo", GIKitFile(40, fixed, {table, "", skyBlock, "", ""})}, {"pos", positions}};
    std::string all;
    for (const GIPrecomputeFile& file : set.files)
        all += file.extension + '\0' + file.bytes;
    set.hash = GISpooky(all);
    // Set last, so the flag is true only when the set's tables, files and hash are all in place.
    result.hasProbeSet = true;
    return true;
}
