// The probe-cell walk and the outer cells' roots against independent
// references: meshes from CGAL's Delaunay tetrahedralization of random
// points (inner matrices, hull cells, rays and sweep polynomials all derived
// here in double), Eigen's polynomial solver for the cubic, and hand-made
// cells for the walk's rules.
#include "Runtime/Camera/LightProbeSampling.h"

#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>
#include <Eigen/Dense>
#include <unsupported/Eigen/Polynomials>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace
{
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_3<int, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_3<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_3<Kernel, DataStructure>;
using Point = Delaunay::Point;

Eigen::Vector3d ToEigen(const Vector3f& v)
{
    return Eigen::Vector3d(v.x, v.y, v.z);
}

// A probe mesh built from a Delaunay tetrahedralization: finite cells as
// inner cells, the hull facets as outer cells with averaged outward rays.
struct ProbeMesh
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> rays;
    std::vector<LightProbeTetrahedron> cells;
    size_t innerCount = 0;

    LightProbeData Data() const
    {
        LightProbeData data;
        data.positions = positions.data();
        data.probeCount = uint32_t(positions.size());
        data.hullRays = rays.data();
        data.hullRayCount = uint32_t(rays.size());
        data.tetrahedra = cells.data();
        data.tetrahedronCount = uint32_t(cells.size());
        return data;
    }
};

void SetElement(LightProbeTetrahedron& cell, int row, int column, double value)
{
    cell.matrix[column * 3 + row] = float(value);
}

ProbeMesh BuildMesh(const std::vector<Vector3f>& points)
{
    ProbeMesh mesh;
    mesh.positions = points;
    std::vector<std::pair<Point, int>> input;
    for (size_t i = 0; i < points.size(); ++i)
        input.emplace_back(Point(points[i].x, points[i].y, points[i].z), int(i));
    Delaunay delaunay(input.begin(), input.end());

    std::map<Delaunay::Cell_handle, int> cellIndex;
    for (auto c = delaunay.finite_cells_begin(); c != delaunay.finite_cells_end(); ++c)
        cellIndex[c] = int(cellIndex.size());
    mesh.innerCount = cellIndex.size();
    std::vector<Delaunay::Cell_handle> infinite;
    for (auto c = delaunay.all_cells_begin(); c != delaunay.all_cells_end(); ++c)
        if (delaunay.is_infinite(c))
        {
            cellIndex[c] = int(mesh.innerCount + infinite.size());
            infinite.push_back(c);
        }
    mesh.cells.resize(cellIndex.size());

    // Inner cells: CGAL's neighbour i lies opposite vertex i, as ours does.
    for (auto c = delaunay.finite_cells_begin(); c != delaunay.finite_cells_end(); ++c)
    {
        LightProbeTetrahedron& cell = mesh.cells[size_t(cellIndex[c])];
        for (int i = 0; i < 4; ++i)
        {
            cell.indices[i] = c->vertex(i)->info();
            cell.neighbours[i] = cellIndex[c->neighbor(i)];
        }
        Eigen::Matrix3d m;
        const Eigen::Vector3d p3 = ToEigen(points[size_t(cell.indices[3])]);
        for (int k = 0; k < 3; ++k)
            m.col(k) = ToEigen(points[size_t(cell.indices[k])]) - p3;
        const Eigen::Matrix3d inverse = m.inverse();
        for (int r = 0; r < 3; ++r)
        {
            for (int k = 0; k < 3; ++k)
                SetElement(cell, r, k, inverse(r, k));
            SetElement(cell, r, 3, 0.0);
        }
    }

    // Outer cells: the three finite corners ordered so that (q2 - q0) x
    // (q1 - q0) points out of the hull, as stored cells are; each hull
    // probe's ray averages the outward normals of its hull faces.
    std::vector<Eigen::Vector3d> raySum(points.size(), Eigen::Vector3d::Zero());
    std::vector<std::array<int, 3>> corners(infinite.size());
    for (size_t h = 0; h < infinite.size(); ++h)
    {
        const Delaunay::Cell_handle c = infinite[h];
        const int at = c->index(delaunay.infinite_vertex());
        const Delaunay::Cell_handle inner = c->neighbor(at);
        std::array<int, 3> q;
        for (int k = 0, n = 0; k < 4; ++k)
            if (k != at)
                q[size_t(n++)] = c->vertex(k)->info();
        const Eigen::Vector3d q0 = ToEigen(points[size_t(q[0])]), q1 = ToEigen(points[size_t(q[1])]),
                              q2 = ToEigen(points[size_t(q[2])]);
        Eigen::Vector3d normal = (q2 - q0).cross(q1 - q0);
        // The inner cell's fourth vertex lies inside.
        const int opposite = inner->index(c);
        if (normal.dot(ToEigen(points[size_t(inner->vertex(opposite)->info())]) - q0) > 0)
        {
            std::swap(q[1], q[2]);
            normal = -normal;
        }
        corners[h] = q;
        for (int k = 0; k < 3; ++k)
            raySum[size_t(q[size_t(k)])] += normal.normalized();
    }
    mesh.rays.assign(points.size(), Vector3f(0, 0, 0));
    for (size_t i = 0; i < points.size(); ++i)
        if (raySum[i].norm() > 0)
        {
            const Eigen::Vector3d r = raySum[i].normalized();
            mesh.rays[i] = Vector3f(float(r.x()), float(r.y()), float(r.z()));
        }
    for (size_t h = 0; h < infinite.size(); ++h)
    {
        const Delaunay::Cell_handle c = infinite[h];
        const int at = c->index(delaunay.infinite_vertex());
        LightProbeTetrahedron& cell = mesh.cells[size_t(cellIndex[c])];
        const std::array<int, 3>& q = corners[h];
        for (int k = 0; k < 3; ++k)
            cell.indices[k] = q[size_t(k)];
        cell.neighbours[3] = cellIndex[c->neighbor(at)];
        // Neighbour k shares the hull edge opposite corner k.
        for (int k = 0; k < 3; ++k)
        {
            const int vertex = q[size_t(k)];
            for (int j = 0; j < 4; ++j)
                if (c->vertex(j)->info() == vertex && j != at)
                    cell.neighbours[k] = cellIndex[c->neighbor(j)];
        }
        // det[u(t), v(t), w(t)] with u = (q1 - q0) + t (r1 - r0), v = (q2 -
        // q0) + t (r2 - r0), w = (p - q0) - t r0, a cubic in t whose
        // coefficients are affine in p.
        const Eigen::Vector3d q0 = ToEigen(mesh.positions[size_t(q[0])]);
        const Eigen::Vector3d e1 = ToEigen(mesh.positions[size_t(q[1])]) - q0;
        const Eigen::Vector3d e2 = ToEigen(mesh.positions[size_t(q[2])]) - q0;
        const Eigen::Vector3d r0 = ToEigen(mesh.rays[size_t(q[0])]);
        const Eigen::Vector3d d1 = ToEigen(mesh.rays[size_t(q[1])]) - r0;
        const Eigen::Vector3d d2 = ToEigen(mesh.rays[size_t(q[2])]) - r0;
        const Eigen::Vector3d a0 = e1.cross(e2), a1 = e1.cross(d2) + d1.cross(e2), a2 = d1.cross(d2);
        // coefficient k = g_k . p + h_k
        const Eigen::Vector3d g[4] = {a0, a1, a2, Eigen::Vector3d::Zero()};
        const double hk[4] = {-q0.dot(a0), -q0.dot(a1) - r0.dot(a0), -q0.dot(a2) - r0.dot(a1), -r0.dot(a2)};
        const double cubic = hk[3];
        const bool quadratic = std::fabs(cubic) < 1e-9;
        cell.indices[3] = quadratic ? -2 : -1;
        const double scale = quadratic ? 1.0 : 1.0 / cubic;
        for (int row = 0; row < 3; ++row)
        {
            const int k = 2 - row; // rows: a (t^2), b (t), c (1)
            for (int axis = 0; axis < 3; ++axis)
                SetElement(cell, row, axis, g[k][axis] * scale);
            SetElement(cell, row, 3, hk[k] * scale);
        }
    }
    return mesh;
}

// The weights of p in an inner cell, in double, from the corners.
Eigen::Vector4d InnerWeights(const ProbeMesh& mesh, const LightProbeTetrahedron& cell, const Eigen::Vector3d& p)
{
    Eigen::Matrix3d m;
    const Eigen::Vector3d p3 = ToEigen(mesh.positions[size_t(cell.indices[3])]);
    for (int k = 0; k < 3; ++k)
        m.col(k) = ToEigen(mesh.positions[size_t(cell.indices[k])]) - p3;
    const Eigen::Vector3d w = m.inverse() * (p - p3);
    return Eigen::Vector4d(w.x(), w.y(), w.z(), 1.0 - w.sum());
}

std::vector<Vector3f> RandomPoints(std::mt19937& random, int count)
{
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    std::vector<Vector3f> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    return points;
}

// Inside the hull, from random starts (inner and outer cells, and indices
// out of range): the walk ends in a cell whose own weights and the brute
// force's agree, are >= -1e-5 and rebuild the point.
TEST(LightProbeSearch, WalkFindsTheContainingCellOfADelaunayMesh)
{
    std::mt19937 random(20261231);
    for (int mesh = 0; mesh < 4; ++mesh)
    {
        const ProbeMesh probes = BuildMesh(RandomPoints(random, 40 + 30 * mesh));
        const LightProbeData data = probes.Data();
        std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
        std::uniform_int_distribution<int> start(-3, int(probes.cells.size()) + 3);
        int inside = 0;
        for (int query = 0; query < 400; ++query)
        {
            const Vector3f p(coordinate(random), coordinate(random), coordinate(random));
            const Eigen::Vector3d pd = ToEigen(p);
            // Brute force: every inner cell holding p.
            bool contained = false;
            for (size_t c = 0; c < probes.innerCount && !contained; ++c)
                contained = InnerWeights(probes, probes.cells[c], pd).minCoeff() >= -1e-7;
            if (!contained)
                continue;
            ++inside;
            int32_t index = start(random);
            float weights[4] = {};
            float ray = 0.0f;
            FindTetrahedron(data, p, index, weights, ray);
            ASSERT_GE(index, 0);
            ASSERT_LT(size_t(index), probes.innerCount) << "query " << query;
            const LightProbeTetrahedron& cell = probes.cells[size_t(index)];
            const Eigen::Vector4d expected = InnerWeights(probes, cell, pd);
            EXPECT_GE(expected.minCoeff(), -1e-5) << "query " << query;
            Eigen::Vector3d rebuilt = Eigen::Vector3d::Zero();
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_GE(weights[k], -1e-5f);
                EXPECT_NEAR(weights[k], expected[k], 1e-4);
                rebuilt += double(weights[k]) * ToEigen(probes.positions[size_t(cell.indices[k])]);
            }
            EXPECT_LT((rebuilt - pd).norm(), 1e-4) << "query " << query;
        }
        EXPECT_GT(inside, 50);
    }
}

// Outside the hull the walk ends in an outer cell whose swept triangle at the
// returned ray parameter holds the point: the weights rebuild it.
TEST(LightProbeSearch, OuterCellsRebuildPointsBeyondTheHull)
{
    std::mt19937 random(7);
    // A jittered cube's corners and centre: a hull of well-shaped faces.
    std::vector<Vector3f> points;
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    for (int i = 0; i < 8; ++i)
        points.emplace_back(float(i & 1) * 2 - 1 + jitter(random), float((i >> 1) & 1) * 2 - 1 + jitter(random),
                            float((i >> 2) & 1) * 2 - 1 + jitter(random));
    points.emplace_back(0.0f, 0.0f, 0.0f);
    const ProbeMesh probes = BuildMesh(points);
    const LightProbeData data = probes.Data();
    std::normal_distribution<float> direction(0.0f, 1.0f);
    int found = 0;
    for (int query = 0; query < 200; ++query)
    {
        const Vector3f d = Normalize(Vector3f(direction(random), direction(random), direction(random)));
        const Vector3f p = d * 3.0f;
        int32_t index = 0;
        float weights[4] = {};
        float t = -1.0f;
        FindTetrahedron(data, p, index, weights, t);
        const LightProbeTetrahedron& cell = probes.cells[size_t(index)];
        if (cell.indices[3] >= 0 || !(weights[0] >= 0 && weights[1] >= 0 && weights[2] >= 0))
            continue;
        ++found;
        EXPECT_GE(t, 0.0f);
        EXPECT_EQ(weights[3], 0.0f);
        Eigen::Vector3d rebuilt = Eigen::Vector3d::Zero();
        for (int k = 0; k < 3; ++k)
            rebuilt += double(weights[k]) * (ToEigen(probes.positions[size_t(cell.indices[k])]) +
                                             double(t) * ToEigen(probes.rays[size_t(cell.indices[k])]));
        EXPECT_LT((rebuilt - ToEigen(p)).norm(), 1e-3) << "query " << query;
    }
    EXPECT_GT(found, 150);
}

// The root the outer cells take of t^3 + a t^2 + b t + c: of one real root
// that one, of three the smallest non-negative, else the largest.
TEST(LightProbeSearch, CubicRootAgainstEigenPolynomialSolver)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coefficient(-10.0, 10.0);
    int checked = 0;
    for (int trial = 0; trial < 2000; ++trial)
    {
        const double a = coefficient(random), b = coefficient(random), c = coefficient(random);
        Eigen::PolynomialSolver<double, 3> solver;
        solver.compute(Eigen::Vector4d(c, b, a, 1.0));
        std::vector<double> real;
        solver.realRoots(real, 1e-8);
        std::sort(real.begin(), real.end());
        // Skip near-double roots, where "how many real roots" is a matter of
        // rounding.
        bool close = false;
        for (size_t i = 1; i < real.size(); ++i)
            close = close || real[i] - real[i - 1] < 1e-3;
        if (close || (real.size() != 1 && real.size() != 3))
            continue;
        double expected = real.back();
        for (double root : real)
            if (root >= 0.0)
            {
                expected = root;
                break;
            }
        EXPECT_NEAR(SolveOuterCellCubic(a, b, c), expected, 1e-4 * std::max(1.0, std::fabs(expected)))
            << a << " " << b << " " << c;
        ++checked;
    }
    EXPECT_GT(checked, 1500);
}

TEST(LightProbeSearch, CubicAndQuadraticSpecialCases)
{
    struct Case
    {
        double a, b, c, t;
    };
    const Case cubics[] = {
        // (t + 2)(t^2 + t + 1): B = 0 and D > 0, where B / E divided by zero.
        {3, 3, 2, -2},
        // (t + 1)^3: a triple root, C = 0.
        {3, 3, 1, -1},
        // (t - 0.5)(t - 1)(t - 2): three roots, the smallest non-negative.
        {-3.5, 3.5, -1, 0.5},
        // (t + 1)(t + 2)(t + 3): none non-negative, the largest.
        {6, 11, 6, -1},
        // (t - 1)(t + 2)(t - 3): the smallest non-negative of 1 and 3.
        {-2, -5, 6, 1},
    };
    for (const Case& k : cubics)
        EXPECT_NEAR(SolveOuterCellCubic(k.a, k.b, k.c), k.t, 1e-5) << k.a << " " << k.b << " " << k.c;
    const Case quadratics[] = {
        // Linear: -c / b, or 0 when b is negligible too.
        {0.0, 2.0, -3.0, 1.5},
        {5e-6, 5e-6, 7.0, 0.0},
        // No real root: 0; else (sqrt(b^2 - 4ac) - b) / 2a.
        {1.0, 0.0, 1.0, 0.0},
        {1.0, -3.0, 2.0, 2.0},
        {-1.0, 0.0, 4.0, -2.0},
    };
    for (const Case& k : quadratics)
        EXPECT_NEAR(SolveOuterCellQuadratic(float(k.a), float(k.b), float(k.c)), k.t, 1e-6)
            << k.a << " " << k.b << " " << k.c;
}

TEST(LightProbeSearch, TriangleBarycentricCoordinatesInEveryDroppedAxis)
{
    // Triangles facing x, y and z, and a tilted one; p = 0.2 a + 0.3 b + 0.5 c.
    const Vector3f triangles[][3] = {{Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
                                     {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)},
                                     {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                     {Vector3f(1, 2, 3), Vector3f(-2, 0.5f, 1), Vector3f(0.5f, -1, 2.5f)}};
    for (const auto& t : triangles)
    {
        const Vector3f p = t[0] * 0.2f + t[1] * 0.3f + t[2] * 0.5f;
        const Vector3f uvw = TriangleBarycentricCoordinates(t[0], t[1], t[2], p);
        EXPECT_NEAR(uvw.x, 0.2f, 1e-5f);
        EXPECT_NEAR(uvw.y, 0.3f, 1e-5f);
        EXPECT_NEAR(uvw.z, 0.5f, 1e-5f);
    }
}

// Hand-made inner cells for the walk's rules: every corner is probe 0 at the
// origin and the query point is (1, 1, 1), so a cell's weights are the sums
// of its matrix rows; Cell puts w[r] in row r, column 0.
class LightProbeWalkRules : public ::testing::Test
{
protected:
    LightProbeTetrahedron Cell(std::array<float, 3> w, std::array<int32_t, 4> neighbours)
    {
        LightProbeTetrahedron cell = {};
        for (int i = 0; i < 4; ++i)
        {
            cell.indices[i] = 0;
            cell.neighbours[i] = neighbours[size_t(i)];
        }
        for (int r = 0; r < 3; ++r)
            SetElement(cell, r, 0, w[size_t(r)]);
        return cell;
    }

    int32_t Walk(int32_t start, float weights[4])
    {
        LightProbeData data;
        data.positions = &m_Origin;
        data.probeCount = 1;
        data.tetrahedra = m_Cells.data();
        data.tetrahedronCount = uint32_t(m_Cells.size());
        float ray = 0.0f;
        FindTetrahedron(data, Vector3f(1, 1, 1), start, weights, ray);
        return start;
    }

    Vector3f m_Origin = Vector3f(0, 0, 0);
    std::vector<LightProbeTetrahedron> m_Cells;
};

TEST_F(LightProbeWalkRules, StartIndexTiesOscillationAndStepLimit)
{
    float weights[4];
    // Cell 0 holds the point; starts of -1 and beyond the cells begin there.
    m_Cells = {Cell({0.25f, 0.25f, 0.25f}, {1, 1, 1, 1}), Cell({-1, -1, 0.5f}, {0, 0, 0, 0})};
    EXPECT_EQ(Walk(-1, weights), 0);
    EXPECT_EQ(Walk(2, weights), 0);
    EXPECT_FLOAT_EQ(weights[3], 0.25f);
    // Ties: weights 0 and 1 both -1 (weight 3 = 2.5): the later corner's
    // neighbour, 1 -> cell 2.
    m_Cells = {Cell({-1, -1, 0.5f}, {1, 2, 3, 4}), Cell({0.25f, 0.25f, 0.25f}, {0, 0, 0, 0}),
               Cell({0.25f, 0.25f, 0.25f}, {0, 0, 0, 0}), Cell({0.25f, 0.25f, 0.25f}, {0, 0, 0, 0}),
               Cell({0.25f, 0.25f, 0.25f}, {0, 0, 0, 0})};
    EXPECT_EQ(Walk(0, weights), 2);
    // A NaN weight (and so a NaN fourth one) is not inside, though the
    // others are positive; every comparison with it fails, so the walk
    // crosses face 3.
    m_Cells[0] = Cell({0.1f, 0.2f, std::numeric_limits<float>::quiet_NaN()}, {1, 2, 3, 4});
    EXPECT_EQ(Walk(0, weights), 4);
    // Two cells sending the walk back and forth: it ends on the second visit
    // of the first, with that cell's negative weight.
    m_Cells = {Cell({-1, 0.5f, 0.5f}, {1, 1, 1, 1}), Cell({-1, 0.5f, 0.5f}, {0, 0, 0, 0}),
               Cell({0.25f, 0.25f, 0.25f}, {0, 0, 0, 0})};
    EXPECT_EQ(Walk(0, weights), 0);
    EXPECT_FLOAT_EQ(weights[0], -1.0f);
    // A cycle of three never holding the point: after three cells the walk
    // names the last cell examined (2), whose weights it returns, not the
    // neighbour it would step to next.
    m_Cells = {Cell({-1, 0.5f, 0.5f}, {1, 1, 1, 1}), Cell({-2, 0.5f, 0.5f}, {2, 2, 2, 2}),
               Cell({-3, 0.5f, 0.5f}, {0, 0, 0, 0})};
    EXPECT_EQ(Walk(0, weights), 2);
    EXPECT_FLOAT_EQ(weights[0], -3.0f);
    // A neighbour outside the cells ends the walk in the current cell.
    m_Cells = {Cell({-1, 0.5f, 0.5f}, {7, 1, 1, 1})};
    EXPECT_EQ(Walk(0, weights), 0);
}

TEST_F(LightProbeWalkRules, NoCellsAndTheInnerSideOfAHullFace)
{
    // Without cells the index becomes 0 and the outputs keep their values.
    LightProbeData empty;
    int32_t index = 9;
    float weights[4] = {5, 6, 7, 8};
    float ray = 3.0f;
    FindTetrahedron(empty, Vector3f(1, 2, 3), index, weights, ray);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(weights[0], 5.0f);
    EXPECT_EQ(ray, 3.0f);

    // A point behind an outer cell's face: (0, 0, 0, -1), the side value as
    // ray parameter, and the walk crosses neighbours[3] into the inner cell.
    const Vector3f q[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector3f r[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    LightProbeTetrahedron outer = {};
    outer.indices[3] = -1;
    GetOuterCellCoordinates(q, r, Vector3f(0.2f, 0.2f, 0.5f), outer, weights, ray);
    EXPECT_EQ(weights[3], -1.0f);
    EXPECT_EQ(weights[0], 0.0f);
    // (p - q0) . ((q2 - q0) x (q1 - q0)) = (0.2, 0.2, 0.5) . (0, 0, -1)
    EXPECT_FLOAT_EQ(ray, -0.5f);
    // In front, a quadratic cell with all-zero rows: t = 0, the hull
    // triangle itself, whose weights hold the projected point.
    outer.indices[3] = -2;
    GetOuterCellCoordinates(q, r, Vector3f(0.2f, 0.3f, -0.5f), outer, weights, ray);
    EXPECT_EQ(ray, 0.0f);
    EXPECT_NEAR(weights[0], 0.5f, 1e-6f);
    EXPECT_NEAR(weights[1], 0.2f, 1e-6f);
    EXPECT_NEAR(weights[2], 0.3f, 1e-6f);
    EXPECT_EQ(weights[3], 0.0f);
}
} // namespace
