/*
 * Turns grid parameters into a linked tetrahedral mesh with an outer hull, and separately sums
 * lights into spherical harmonics for a list of probe positions. The mesh is built in passes whose
 * order matters: probes, inner cells, face matching, outer cells with their rays, then sweep rows
 * and links between outer cells. Faces that stay unmatched in the third pass become the outer
 * cells, and the sweep rows wait until the rays are final. Baking reads positions alone, so it
 * does not depend on the cells. Nothing is kept between calls; results go to the caller's mesh or
 * the returned vector.
 */
#include "Tools/DataBuilder/LightProbeGrid.h"

#include "Runtime/Camera/SharedLightData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
// Vectors in double for the hull's normals and sweep polynomials.
struct ProbeGridVector
{
    double x = 0, y = 0, z = 0;
};

ProbeGridVector ProbeGridDouble(const Vector3f& v)
{
    return {double(v.x), double(v.y), double(v.z)};
}
ProbeGridVector operator+(const ProbeGridVector& a, const ProbeGridVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
ProbeGridVector operator-(const ProbeGridVector& a, const ProbeGridVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
ProbeGridVector operator*(const ProbeGridVector& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double ProbeGridDot(const ProbeGridVector& a, const ProbeGridVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
ProbeGridVector ProbeGridCross(const ProbeGridVector& a, const ProbeGridVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
ProbeGridVector ProbeGridNormalized(const ProbeGridVector& a)
{
    const double length = std::sqrt(ProbeGridDot(a, a));
    // A zero vector stays zero instead of dividing by zero; inner probes, which collect no
    // normals, rely on this for their zero ray.
    return length > 0 ? a * (1.0 / length) : ProbeGridVector{};
}

void ProbeGridSetElement(LightProbeTetrahedron& cell, int row, int column, double value)
{
    // Column-major with three rows: row 1, column 2 is element 7.
    cell.matrix[column * 3 + row] = float(value);
}

// A cubic term below this (the rays are unit vectors) makes the cell
// quadratic.
constexpr double kProbeGridCubicEpsilon = 1e-6;

// The rows of an outer cell's sweep polynomial: the determinant of the swept
// corners [q1(t) - q0(t), q2(t) - q0(t), p - q0(t)], qk(t) = qk + t rk, is a
// cubic in t whose coefficients are affine in p. Divided by its cubic term,
// rows a, b and c hold t^2, t and 1; where that term vanishes the cell is
// quadratic (indices[3] = -2) and keeps them undivided.
void ProbeGridSetSweepRows(const LightProbeGridMesh& mesh, LightProbeTetrahedron& cell)
{
    const ProbeGridVector q0 = ProbeGridDouble(mesh.positions[size_t(cell.indices[0])]);
    const ProbeGridVector e1 = ProbeGridDouble(mesh.positions[size_t(cell.indices[1])]) - q0;
    const ProbeGridVector e2 = ProbeGridDouble(mesh.positions[size_t(cell.indices[2])]) - q0;
    const ProbeGridVector r0 = ProbeGridDouble(mesh.hullRays[size_t(cell.indices[0])]);
    const ProbeGridVector d1 = ProbeGridDouble(mesh.hullRays[size_t(cell.indices[1])]) - r0;
    const ProbeGridVector d2 = ProbeGridDouble(mesh.hullRays[size_t(cell.indices[2])]) - r0;
    // The cross product of the swept edges (e1 + t d1) x (e2 + t d2), split by power of t into a0,
    // a1 and a2. Dotting it with p - q0 - t r0 gives the g and h terms below.
    const ProbeGridVector a0 = ProbeGridCross(e1, e2);
    const ProbeGridVector a1 = ProbeGridCross(e1, d2) + ProbeGridCross(d1, e2);
    const ProbeGridVector a2 = ProbeGridCross(d1, d2);
    // Coefficient k of t^k: g[k] . p + h[k].
    const ProbeGridVector g[3] = {a0, a1, a2};
    const double h[4] = {-ProbeGridDot(q0, a0), -ProbeGridDot(q0, a1) - ProbeGridDot(r0, a0),
                         -ProbeGridDot(q0, a2) - ProbeGridDot(r0, a1), -ProbeGridDot(r0, a2)};
    // h[3] is minus the triple product of the three rays, so it vanishes when they lie in one
    // plane. On a flat part of the hull all three rays are equal, d1 and d2 are zero, and only the
    // terms in t and 1 remain.
    const bool quadratic = std::fabs(h[3]) < kProbeGridCubicEpsilon;
    cell.indices[3] = quadratic ? -2 : -1;
    const double scale = quadratic ? 1.0 : 1.0 / h[3];
    for (int row = 0; row < 3; ++row)
    {
        // Row 0 takes the t^2 coefficient and row 2 the constant one; columns 0 to 2 multiply p
        // and column 3 is the offset. h[3] itself is not stored, only divided out.
        const int k = 2 - row;
        ProbeGridSetElement(cell, row, 0, g[k].x * scale);
        ProbeGridSetElement(cell, row, 1, g[k].y * scale);
        ProbeGridSetElement(cell, row, 2, g[k].z * scale);
        ProbeGridSetElement(cell, row, 3, h[k] * scale);
    }
}

// Two cells list a shared face in different corner orders; sorting gives both the same map key.
std::array<int32_t, 3> ProbeGridSortedFace(int32_t a, int32_t b, int32_t c)
{
    std::array<int32_t, 3> face = {a, b, c};
    std::sort(face.begin(), face.end());
    return face;
}
} // namespace

bool BuildLightProbeGrid(const Vector3f& origin, const Vector3f& spacing, const int32_t counts[3],
                         LightProbeGridMesh& mesh)
{
    // Reset before any check, so that a refused grid leaves no cells from an earlier build.
    mesh = LightProbeGridMesh();
    int64_t total = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float s = axis == 0 ? spacing.x : axis == 1 ? spacing.y : spacing.z;
        // An axis needs two probes to span a cell. The negated comparison also refuses a NaN
        // spacing.
        if (counts[axis] < 2 || !(s > 0.0f) || !std::isfinite(s))
            return false;
        total *= counts[axis];
        // Checked after each factor, so the product stays far inside 64 bits: 1000 x 1000 x 1000
        // is already refused at the second axis.
        if (total > kMaxLightProbeGridProbes)
            return false;
    }
    const int32_t nx = counts[0], ny = counts[1], nz = counts[2];
    // With counts 4, 3, 5, probe (1, 1, 2) is 1 + 4 * (1 + 3 * 2) = 29.
    auto probe = [&](int32_t i, int32_t j, int32_t k) { return i + nx * (j + ny * k); };
    mesh.positions.reserve(size_t(total));
    for (int32_t k = 0; k < nz; ++k)
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i)
                mesh.positions.emplace_back(origin.x + float(i) * spacing.x, origin.y + float(j) * spacing.y,
                                            origin.z + float(k) * spacing.z);

    // Six tetrahedra a cell, one for each order of the axes: the path from
    // the cell's lowest corner to its highest one stepping along them.
    static const int kAxisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int32_t k = 0; k + 1 < nz; ++k)
        for (int32_t j = 0; j + 1 < ny; ++j)
            for (int32_t i = 0; i + 1 < nx; ++i)
                for (const auto& order : kAxisOrders)
                {
                    LightProbeTetrahedron cell = {};
                    int32_t at[3] = {i, j, k};
                    cell.indices[0] = probe(at[0], at[1], at[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        // Each step raises one axis by one. With counts 4, 3, 5, order {1, 0, 2}
                        // from cell (0, 0, 0) visits probes 0, 4, 5 and 17.
                        ++at[order[step]];
                        cell.indices[step + 1] = probe(at[0], at[1], at[2]);
                    }
                    Vector3f corners[4];
                    for (int c = 0; c < 4; ++c)
                        corners[c] = mesh.positions[size_t(cell.indices[c])];
                    SetInnerCellMatrix(cell, corners);
                    for (int c = 0; c < 4; ++c)
                        cell.neighbours[c] = -1;
                    mesh.cells.push_back(cell);
                }
    // Taken before any outer cell is appended; the later passes use it as the border between the
    // two kinds.
    mesh.innerCellCount = mesh.cells.size();

    // Neighbours across shared faces; a face no other cell shares lies on
    // the hull.
    std::map<std::array<int32_t, 3>, std::pair<int32_t, int>> open;
    // Neighbour k lies across the face opposite corner k. The first cell to reach a face leaves
    // itself in the map; the second links both ways and removes the entry, so what remains is the
    // hull.
    for (size_t c = 0; c < mesh.innerCellCount; ++c)
        for (int corner = 0; corner < 4; ++corner)
        {
            const int32_t* v = mesh.cells[c].indices;
            const int32_t others[3] = {v[(corner + 1) % 4], v[(corner + 2) % 4], v[(corner + 3) % 4]};
            const std::array<int32_t, 3> face = ProbeGridSortedFace(others[0], others[1], others[2]);
            auto found = open.find(face);
            if (found == open.end())
            {
                open.emplace(face, std::make_pair(int32_t(c), corner));
                continue;
            }
            mesh.cells[c].neighbours[corner] = found->second.first;
            mesh.cells[size_t(found->second.first)].neighbours[found->second.second] = int32_t(c);
            open.erase(found);
        }

    // Outer cells: the hull face's corners ordered so that (q2 - q0) x
    // (q1 - q0) points away from the inner cell, the inner cell across
    // neighbour 3; each hull probe's ray averages its faces' outward normals.
    mesh.hullRays.assign(mesh.positions.size(), Vector3f(0, 0, 0));
    std::vector<ProbeGridVector> raySums(mesh.positions.size());
    for (const auto& entry : open)
    {
        const int32_t inner = entry.second.first;
        const int corner = entry.second.second;
        LightProbeTetrahedron& innerCell = mesh.cells[size_t(inner)];
        int32_t q[3] = {innerCell.indices[(corner + 1) % 4], innerCell.indices[(corner + 2) % 4],
                        innerCell.indices[(corner + 3) % 4]};
        const ProbeGridVector q0 = ProbeGridDouble(mesh.positions[size_t(q[0])]);
        ProbeGridVector normal = ProbeGridCross(ProbeGridDouble(mesh.positions[size_t(q[2])]) - q0,
                                                ProbeGridDouble(mesh.positions[size_t(q[1])]) - q0);
        // A positive dot product means the normal points at the inner cell's fourth corner.
        // Swapping two corners reverses the winding, and the normal is negated to match it.
        if (ProbeGridDot(normal, ProbeGridDouble(mesh.positions[size_t(innerCell.indices[corner])]) - q0) > 0)
        {
            std::swap(q[1], q[2]);
            normal = normal * -1.0;
        }
        LightProbeTetrahedron outer = {};
        for (int c = 0; c < 3; ++c)
        {
            outer.indices[c] = q[c];
            outer.neighbours[c] = -1;
            // Each triangle adds a unit normal whatever its area, so the split affects corner
            // rays. The box corner at low x, high y and high z has two triangles on the x side and
            // one on each other side, giving (-2, 1, 1) normalized.
            raySums[size_t(q[c])] = raySums[size_t(q[c])] + ProbeGridNormalized(normal);
        }
        outer.indices[3] = -1;
        outer.neighbours[3] = inner;
        // The size before the push is the new cell's index. innerCell must not be used after the
        // push, which may move the vector's storage.
        innerCell.neighbours[corner] = int32_t(mesh.cells.size());
        mesh.cells.push_back(outer);
    }
    for (size_t p = 0; p < raySums.size(); ++p)
    {
        const ProbeGridVector r = ProbeGridNormalized(raySums[p]);
        mesh.hullRays[p] = Vector3f(float(r.x), float(r.y), float(r.z));
    }

    // Outer neighbours: neighbour k shares the hull edge opposite corner k.
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int>> edges;
    for (size_t c = mesh.innerCellCount; c < mesh.cells.size(); ++c)
    {
        LightProbeTetrahedron& outer = mesh.cells[c];
        // Needs the final rays of all three corners, hence a second pass over the outer cells; it
        // also replaces the provisional indices[3].
        ProbeGridSetSweepRows(mesh, outer);
        for (int corner = 0; corner < 3; ++corner)
        {
            // The lower index goes first so that both triangles on an edge form the same key. The
            // hull is closed, so each edge finds its partner and the -1 placeholders are replaced.
            int32_t a = outer.indices[(corner + 1) % 3], b = outer.indices[(corner + 2) % 3];
            if (a > b)
                std::swap(a, b);
            auto found = edges.find({a, b});
            if (found == edges.end())
            {
                edges.emplace(std::make_pair(a, b), std::make_pair(int32_t(c), corner));
                continue;
            }
            outer.neighbours[corner] = found->second.first;
            mesh.cells[size_t(found->second.first)].neighbours[found->second.second] = int32_t(c);
            edges.erase(found);
        }
    }
    return true;
}

std::vector<SphericalHarmonicsL2> BakeLightProbeCoefficients(const std::vector<Vector3f>& positions,
                                                            const std::vector<LightProbeBakeLight>& lights,
                                                            const SphericalHarmonicsL2& ambient)
{
    // Each probe starts from the ambient, and the lights add to it.
    std::vector<SphericalHarmonicsL2> coefficients(positions.size(), ambient);
    for (size_t p = 0; p < positions.size(); ++p)
        for (const LightProbeBakeLight& light : lights)
        {
            if (light.type == 1)
            {
                // Negated to point from the probe towards the light, as toLight does below.
                // Position and range play no part.
                coefficients[p].AddDirectionalLight(-Normalize(light.direction), light.color);
                continue;
            }
            if (light.type != 0 && light.type != 2)
                continue;
            const Vector3f delta = light.position - positions[p];
            const float d2 = Dot(delta, delta);
            // A probe at the light's own position has no direction to it, and a zero range would
            // divide by zero below; such pairs add nothing. The negated comparisons catch NaN too.
            if (!(d2 > 1e-30f) || !(light.range > 0.0f))
                continue;
            const Vector3f toLight = delta / std::sqrt(d2);
            // Compares against the cosine of half the full angle: for 40 degrees, a probe more
            // than 20 degrees off the axis has a dot product below about 0.94 and is skipped. The
            // cone's edge is hard, without a fade.
            if (light.type == 0 &&
                Dot(-toLight, Normalize(light.direction)) < std::cos(light.spotAngle * 0.5f * 3.14159265f / 180.0f))
                continue;
            // The falloff takes the squared distance over the squared range: distance 1 with range
            // 5 passes 0.04.
            const float attenuation = LightFalloff(d2 / (light.range * light.range));
            coefficients[p].AddDirectionalLight(toLight, light.color * attenuation);
        }
    return coefficients;
}
