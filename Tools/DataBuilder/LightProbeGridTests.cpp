// The builder's probe grid against independent references: CGAL's Delaunay
// tetrahedralization of the same probes locates each query, and a field
// linear in the position interpolates to the same value over either mesh's
// cell; points beyond the hull are rebuilt from the outer cell's swept
// triangle; the baked coefficients against values worked out by hand.
#include "Tools/DataBuilder/LightProbeGrid.h"

#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>
#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_3<int, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_3<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_3<Kernel, DataStructure>;

Eigen::Vector3d GridEigen(const Vector3f& v)
{
    return Eigen::Vector3d(v.x, v.y, v.z);
}

// The barycentric weights of p in the tetrahedron of corners c, in double.
Eigen::Vector4d GridWeights(const Eigen::Vector3d c[4], const Eigen::Vector3d& p)
{
    Eigen::Matrix3d m;
    for (int k = 0; k < 3; ++k)
        m.col(k) = c[k] - c[3];
    const Eigen::Vector3d w = m.inverse() * (p - c[3]);
    return Eigen::Vector4d(w.x(), w.y(), w.z(), 1.0 - w.sum());
}

// A field linear in the position, standing in for the probes' coefficients.
double GridField(const Eigen::Vector3d& p)
{
    return 0.7 * p.x() - 1.3 * p.y() + 0.4 * p.z() + 2.0;
}

LightProbeData GridData(const LightProbeGridMesh& mesh)
{
    LightProbeData data;
    data.positions = mesh.positions.data();
    data.probeCount = uint32_t(mesh.positions.size());
    data.hullRays = mesh.hullRays.data();
    data.hullRayCount = uint32_t(mesh.hullRays.size());
    data.tetrahedra = mesh.cells.data();
    data.tetrahedronCount = uint32_t(mesh.cells.size());
    return data;
}

const Vector3f kGridOrigin(-1.5f, 0.25f, 2.0f);
const Vector3f kGridSpacing(1.0f, 1.5f, 0.75f);
const int32_t kGridCounts[3] = {4, 3, 5};

TEST(LightProbeGrid, CellsAndNeighboursOfTheGrid)
{
    LightProbeGridMesh mesh;
    ASSERT_TRUE(BuildLightProbeGrid(kGridOrigin, kGridSpacing, kGridCounts, mesh));
    ASSERT_EQ(mesh.positions.size(), 60u);
    ASSERT_EQ(mesh.innerCellCount, 6u * 3 * 2 * 4);
    // The box's faces: two triangles a grid square.
    EXPECT_EQ(mesh.cells.size() - mesh.innerCellCount, 2u * 2 * (3 * 2 + 3 * 4 + 2 * 4));
    double volume = 0;
    for (size_t c = 0; c < mesh.cells.size(); ++c)
    {
        const LightProbeTetrahedron& cell = mesh.cells[c];
        const bool outer = c >= mesh.innerCellCount;
        EXPECT_EQ(cell.indices[3] < 0, outer);
        for (int k = 0; k < (outer ? 3 : 4); ++k)
        {
            // Every face is shared: the neighbour names this cell back.
            const int32_t n = cell.neighbours[k];
            ASSERT_GE(n, 0) << "cell " << c << " face " << k;
            ASSERT_LT(size_t(n), mesh.cells.size());
            const LightProbeTetrahedron& other = mesh.cells[size_t(n)];
            int back = 0;
            for (int j = 0; j < 4; ++j)
                back += other.neighbours[j] == int32_t(c);
            EXPECT_EQ(back, 1) << "cell " << c << " face " << k;
        }
        if (outer)
        {
            EXPECT_LT(size_t(cell.neighbours[3]), mesh.innerCellCount);
            continue;
        }
        Eigen::Vector3d corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = GridEigen(mesh.positions[size_t(cell.indices[k])]);
        Eigen::Matrix3d m;
        for (int k = 0; k < 3; ++k)
            m.col(k) = corners[k] - corners[3];
        volume += std::fabs(m.determinant()) / 6.0;
    }
    // The tetrahedra fill the box exactly.
    EXPECT_NEAR(volume, 3 * 1.0 * 2 * 1.5 * 4 * 0.75, 1e-9);
    // Rays: inner probes none, face probes the face's normal, corner probes
    // the diagonal's direction.
    EXPECT_EQ(mesh.hullRays[size_t(1 + 4 * (1 + 3 * 2))].x, 0.0f);
    EXPECT_EQ(mesh.hullRays[size_t(1 + 4 * (1 + 3 * 2))].y, 0.0f);
    const Vector3f bottom = mesh.hullRays[size_t(1 + 4 * (0 + 3 * 2))];
    EXPECT_FLOAT_EQ(bottom.y, -1.0f);
    const Vector3f corner = mesh.hullRays[size_t(3 + 4 * (2 + 3 * 4))];
    EXPECT_GT(corner.x, 0.0f);
    EXPECT_GT(corner.y, 0.0f);
    EXPECT_GT(corner.z, 0.0f);
    EXPECT_NEAR(Magnitude(corner), 1.0f, 1e-6f);
}

TEST(LightProbeGrid, RefusesGridsWithoutCells)
{
    LightProbeGridMesh mesh;
    const int32_t flat[3] = {4, 1, 5};
    EXPECT_FALSE(BuildLightProbeGrid(kGridOrigin, kGridSpacing, flat, mesh));
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_FALSE(BuildLightProbeGrid(kGridOrigin, Vector3f(1, 0, 1), kGridCounts, mesh));
    EXPECT_FALSE(BuildLightProbeGrid(kGridOrigin, Vector3f(1, std::nanf(""), 1), kGridCounts, mesh));
    const int32_t huge[3] = {1000, 1000, 1000};
    EXPECT_FALSE(BuildLightProbeGrid(kGridOrigin, kGridSpacing, huge, mesh));
}

// Inside the box, from random starts: the walk ends in a cell whose weights
// are >= -1e-5, rebuild the point and match the brute force's, and the
// linear field interpolates over it to the value CGAL's cell gives.
TEST(LightProbeGrid, WalkAgreesWithCGALAndTheBruteForce)
{
    LightProbeGridMesh mesh;
    ASSERT_TRUE(BuildLightProbeGrid(kGridOrigin, kGridSpacing, kGridCounts, mesh));
    const LightProbeData data = GridData(mesh);
    std::vector<std::pair<Delaunay::Point, int>> input;
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        input.emplace_back(Delaunay::Point(mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z), int(i));
    const Delaunay delaunay(input.begin(), input.end());

    std::mt19937 random(157);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> start(-2, int(mesh.cells.size()) + 2);
    int32_t coherent = 0;
    for (int query = 0; query < 1500; ++query)
    {
        const Vector3f p(kGridOrigin.x + unit(random) * 3.0f, kGridOrigin.y + unit(random) * 3.0f,
                         kGridOrigin.z + unit(random) * 3.0f);
        const Eigen::Vector3d pd = GridEigen(p);
        // Half the walks start cold, half from the previous answer.
        int32_t index = query % 2 == 0 ? start(random) : coherent;
        float weights[4] = {};
        float ray = 0.0f;
        FindTetrahedron(data, p, index, weights, ray);
        ASSERT_GE(index, 0);
        ASSERT_LT(size_t(index), mesh.innerCellCount) << "query " << query;
        coherent = index;
        const LightProbeTetrahedron& cell = mesh.cells[size_t(index)];
        Eigen::Vector3d corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = GridEigen(mesh.positions[size_t(cell.indices[k])]);
        const Eigen::Vector4d expected = GridWeights(corners, pd);
        Eigen::Vector3d rebuilt = Eigen::Vector3d::Zero();
        double field = 0;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_GE(weights[k], -1e-5f) << "query " << query;
            EXPECT_NEAR(weights[k], expected[k], 1e-4) << "query " << query;
            rebuilt += double(weights[k]) * corners[k];
            field += double(weights[k]) * GridField(corners[k]);
        }
        EXPECT_LT((rebuilt - pd).norm(), 1e-4) << "query " << query;

        // Brute force: the walk's cell is among those holding the point.
        bool held = false;
        for (size_t c = 0; c < mesh.innerCellCount && !held; ++c)
        {
            Eigen::Vector3d other[4];
            for (int k = 0; k < 4; ++k)
                other[k] = GridEigen(mesh.positions[size_t(mesh.cells[c].indices[k])]);
            held = c == size_t(index) && GridWeights(other, pd).minCoeff() >= -1e-5;
        }
        EXPECT_TRUE(held) << "query " << query;

        // CGAL's own cell: the same interpolated value.
        const Delaunay::Cell_handle located = delaunay.locate(Delaunay::Point(p.x, p.y, p.z));
        ASSERT_FALSE(delaunay.is_infinite(located)) << "query " << query;
        Eigen::Vector3d theirs[4];
        for (int k = 0; k < 4; ++k)
            theirs[k] = GridEigen(mesh.positions[size_t(located->vertex(k)->info())]);
        const Eigen::Vector4d w = GridWeights(theirs, pd);
        double reference = 0;
        for (int k = 0; k < 4; ++k)
            reference += w[k] * GridField(theirs[k]);
        EXPECT_NEAR(field, reference, 1e-4) << "query " << query;
        EXPECT_NEAR(field, GridField(pd), 1e-4) << "query " << query;
    }
}

// Beyond the box the walk ends in an outer cell (its sweep polynomial of
// either form) whose swept triangle at the ray parameter rebuilds the point.
TEST(LightProbeGrid, OuterCellsRebuildPointsBeyondTheBox)
{
    LightProbeGridMesh mesh;
    ASSERT_TRUE(BuildLightProbeGrid(kGridOrigin, kGridSpacing, kGridCounts, mesh));
    const LightProbeData data = GridData(mesh);
    std::set<int32_t> kinds;
    for (size_t c = mesh.innerCellCount; c < mesh.cells.size(); ++c)
        kinds.insert(mesh.cells[c].indices[3]);
    EXPECT_EQ(kinds, (std::set<int32_t>{-2, -1}));

    std::mt19937 random(42);
    std::normal_distribution<float> direction(0.0f, 1.0f);
    std::uniform_real_distribution<float> distance(0.2f, 3.0f);
    const Vector3f centre = kGridOrigin + Vector3f(1.5f, 1.5f, 1.5f);
    int found = 0;
    int32_t index = 0;
    for (int query = 0; query < 500; ++query)
    {
        const Vector3f d = Normalize(Vector3f(direction(random), direction(random), direction(random)));
        const Vector3f p = centre + d * (2.6f + distance(random));
        float weights[4] = {};
        float t = -1.0f;
        FindTetrahedron(data, p, index, weights, t);
        ASSERT_GE(index, 0);
        const LightProbeTetrahedron& cell = mesh.cells[size_t(index)];
        if (cell.indices[3] >= 0)
            continue;
        if (!(weights[0] >= -1e-5f && weights[1] >= -1e-5f && weights[2] >= -1e-5f))
            continue;
        ++found;
        EXPECT_GE(t, 0.0f) << "query " << query;
        Eigen::Vector3d rebuilt = Eigen::Vector3d::Zero();
        for (int k = 0; k < 3; ++k)
            rebuilt += double(weights[k]) * (GridEigen(mesh.positions[size_t(cell.indices[k])]) +
                                             double(t) * GridEigen(mesh.hullRays[size_t(cell.indices[k])]));
        EXPECT_LT((rebuilt - GridEigen(p)).norm(), 1e-3) << "query " << query;
    }
    EXPECT_GT(found, 450);
}

// Baking: the ambient everywhere; a directional light the same at every
// probe; a point light from the probe towards it with the realtime falloff
// at d^2 / r^2, nothing beyond its range; a spot light only inside its cone.
TEST(LightProbeGrid, BakedCoefficientsFromTheLights)
{
    const std::vector<Vector3f> probes = {Vector3f(0, 0, 0), Vector3f(0, 0, 3), Vector3f(0, 0, 10)};
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.AddAmbient(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    // The constant term of a light from +z with colour 1: (16 pi / 17) x
    // 0.2820948 x 0.2820948 (the basis times its shader factor).
    const float constant = 16.0f * 3.14159265f / 17.0f * 0.2820948f * 0.28209478f;
    struct Case
    {
        LightProbeBakeLight light;
        float red[3]; // coefficient 0 of red at each probe, less the ambient
    };
    LightProbeBakeLight point;
    point.type = 2;
    point.position = Vector3f(0, 0, 1);
    point.color = ColorRGBAf(1, 0, 0, 1);
    point.range = 5.0f;
    LightProbeBakeLight sun;
    sun.type = 1;
    sun.direction = Vector3f(0, 0, -2);
    sun.color = ColorRGBAf(1, 0, 0, 1);
    LightProbeBakeLight spot = point;
    spot.type = 0;
    spot.position = Vector3f(0, 0, -1);
    spot.direction = Vector3f(0, 0, 1);
    spot.spotAngle = 40.0f;
    spot.range = 20.0f;
    LightProbeBakeLight spotAway = spot;
    spotAway.direction = Vector3f(1, 0, 0);
    const Case cases[] = {
        {point, {constant / (1 + 25.0f / 25), constant / (1 + 25 * 4.0f / 25), 0}},
        {sun, {constant, constant, constant}},
        {spot, {constant / (1 + 25.0f / 400), constant / (1 + 25 * 16.0f / 400), constant / (1 + 25 * 121.0f / 400)}},
        {spotAway, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<SphericalHarmonicsL2> baked = BakeLightProbeCoefficients(probes, {c.light}, ambient);
        ASSERT_EQ(baked.size(), 3u);
        for (size_t p = 0; p < 3; ++p)
        {
            EXPECT_NEAR(baked[p].GetCoefficient(0, 0) - 0.1f, c.red[p], 1e-5f) << "type " << c.light.type << " probe " << p;
            EXPECT_NEAR(baked[p].GetCoefficient(1, 0), 0.2f, 1e-6f);
        }
    }
    // The point light lies between probes 0 and 1: its linear z term is
    // positive below it and negative above.
    const std::vector<SphericalHarmonicsL2> baked = BakeLightProbeCoefficients(probes, {point}, ambient);
    EXPECT_GT(baked[0].GetCoefficient(0, 2), 0.0f);
    EXPECT_LT(baked[1].GetCoefficient(0, 2), 0.0f);
}
} // namespace
