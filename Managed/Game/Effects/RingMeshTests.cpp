// The funnel, the flat ring and the polar sphere against their closed forms:
// rows on their circles and depths, neighbours' edges taken over reversed,
// the outer neighbour narrowing but never widening the funnel, meshes kept
// across builds only when every array fits, indices in range with one
// winding, and counts that make no mesh refused with an error.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Effects/FlatRingMesh.h"
#include "Managed/Game/Effects/FunnelMesh.h"
#include "Managed/Game/Effects/PolarSphereMesh.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SpaceShooter
{
// An edge of n points on a circle, counter-clockwise from angle 0, for both
// of its rings.
VO_MANAGED_CLASS(RingEdgeProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IRingEdge_o),
    FIELD(Public, float, probeRadius, 1.0f),
    FIELD(Public, int32_t, probeSize, 4),
    FIELD(Public, float, probeDepth),
    METHOD(Public | SpecialName, float, get_EdgeWidth, ()),
    METHOD(Public | SpecialName, int32_t, get_VertexCount, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetVertex, (int32_t index)),
    METHOD(Public | SpecialName, int32_t, get_OuterRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetOuterRingVertex, (int32_t k)),
    METHOD(Public | SpecialName, int32_t, get_InnerRingSize, ()),
    METHOD(Public, DorodEngine::Vector3_v, GetInnerRingVertex, (int32_t k)));
} // namespace SpaceShooter

float SpaceShooter::RingEdgeProbe_o::get_EdgeWidth() { return 0.0f; }
int32_t SpaceShooter::RingEdgeProbe_o::get_VertexCount() { return probeSize; }
// There is no range check: an index past the size goes round the circle again. With 4 points,
// index 1 lies at 90 degrees.
DorodEngine::Vector3_v SpaceShooter::RingEdgeProbe_o::GetVertex(int32_t index)
{
    const double a = 2.0 * M_PI * index / probeSize;
    return DorodEngine::Vector3_v{static_cast<float>(probeRadius * std::cos(a)),
                                  static_cast<float>(probeRadius * std::sin(a)), probeDepth};
}
int32_t SpaceShooter::RingEdgeProbe_o::get_OuterRingSize() { return probeSize; }
DorodEngine::Vector3_v SpaceShooter::RingEdgeProbe_o::GetOuterRingVertex(int32_t k) { return GetVertex(k); }
int32_t SpaceShooter::RingEdgeProbe_o::get_InnerRingSize() { return probeSize; }
DorodEngine::Vector3_v SpaceShooter::RingEdgeProbe_o::GetInnerRingVertex(int32_t k) { return GetVertex(k); }
VO_DEFINE_TYPE(SpaceShooter::RingEdgeProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// An absolute tolerance for single-precision results on radii up to 30, compared with expected
// values worked out in double.
constexpr float kRingTol = 1e-4f;

// Copies of a mesh's four arrays, so that a later build that refills the mesh can't change what a
// test already read.
struct RingMeshArrays
{
    std::vector<Vector3_v> vertices;
    std::vector<DorodEngine::Vector2_v> uvs;
    std::vector<Vector3_v> normals;
    std::vector<int32_t> triangles;
};

// The mesh must exist and each getter must answer an array, if only an empty one, as none is
// tested for null.
RingMeshArrays ReadMesh(DorodEngine::Mesh_o* mesh)
{
    RingMeshArrays out;
    auto* v = mesh->get_vertices();
    auto* uv = mesh->get_uv();
    auto* n = mesh->get_normals();
    auto* t = mesh->get_triangles();
    out.vertices.assign(v->Data(), v->Data() + v->maxLength);
    out.uvs.assign(uv->Data(), uv->Data() + uv->maxLength);
    out.normals.assign(n->Data(), n->Data() + n->maxLength);
    out.triangles.assign(t->Data(), t->Data() + t->maxLength);
    return out;
}

float PlanarRadius(Vector3_v v) { return std::hypot(v.x, v.y); }

// Every index in range, and every triangle of some area turning the same
// way in the x-y plane.
void ExpectOneWinding(const RingMeshArrays& m)
{
    // Triangles of almost no area, such as those on a row collapsed onto the centre, count for
    // neither side.
    int positive = 0, negative = 0;
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
    {
        // The indices are checked before they are used below; a failed ASSERT leaves the function,
        // so no vertex is read out of range.
        for (size_t k = 0; k < 3; ++k)
        {
            ASSERT_GE(m.triangles[i + k], 0);
            ASSERT_LT(m.triangles[i + k], static_cast<int32_t>(m.vertices.size()));
        }
        const Vector3_v a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]],
                        c = m.vertices[m.triangles[i + 2]];
        // Twice the signed area, positive when a, b, c turn counter-clockwise. It is computed in
        // double so that small triangles keep their sign.
        const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        if (area > 1e-6)
            ++positive;
        else if (area < -1e-6)
            ++negative;
    }
    // Without this a mesh of only flat triangles would pass the next check.
    EXPECT_GT(positive + negative, 0);
    EXPECT_TRUE(positive == 0 || negative == 0) << positive << " one way, " << negative << " the other";
}

class RingMeshTest : public gametest::GameTest
{
protected:
    GameObject_o* MakeMeshObject(const char* name)
    {
        GameObject_o* go = MakeObject(name);
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        return go;
    }
    FunnelMesh_o* MakeFunnel() { return Add<FunnelMesh_o>(MakeMeshObject("Funnel")); }
    FlatRingMesh_o* MakeRing() { return Add<FlatRingMesh_o>(MakeMeshObject("Ring")); }
    // Answers the object and not the probe, since the Build methods take a neighbour as a game
    // object. The depth shifts the points along z and so adds to their distance from the origin.
    GameObject_o* MakeProbe(float radius, int32_t size, float depth = 0.0f)
    {
        GameObject_o* go = MakeObject("Edge");
        auto* probe = Add<RingEdgeProbe_o>(go);
        probe->probeRadius = radius;
        probe->probeSize = size;
        probe->probeDepth = depth;
        return go;
    }
};

TEST_F(RingMeshTest, TheDefaultFunnelSinksByTheSquareOfItsRows)
{
    FunnelMesh_o* funnel = MakeFunnel();
    funnel->Build(nullptr, nullptr, nullptr);
    const RingMeshArrays m = ReadMesh(funnel->get_BuiltMesh());
    // 7 rows of 61 columns, and 6 x 60 quads of 6 indices.
    ASSERT_EQ(m.vertices.size(), 427u);
    ASSERT_EQ(m.uvs.size(), 427u);
    ASSERT_EQ(m.normals.size(), 427u);
    ASSERT_EQ(m.triangles.size(), 2160u);
    // Row i: radius 20 i / 6 at depth (i / 6)^2 x 3; column j at 360 - 6 j
    // degrees (clockwise); the uv flat over the plane, 20 reaching the edge.
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 60; ++j)
        {
            const Vector3_v v = m.vertices[i * 61 + j];
            // j % 60 brings the seam column back to column 0, whose position it repeats.
            const double r = 20.0 * i / 6.0, a = (360.0 - 6.0 * (j % 60)) * M_PI / 180.0;
            EXPECT_NEAR(v.x, r * std::cos(a), kRingTol) << i << "," << j;
            EXPECT_NEAR(v.y, r * std::sin(a), kRingTol) << i << "," << j;
            EXPECT_NEAR(v.z, 3.0 * i * i / 36.0, kRingTol);
            EXPECT_NEAR(m.uvs[i * 61 + j].x, 0.5 + 0.5 * v.x / 20.0, kRingTol);
            EXPECT_NEAR(m.uvs[i * 61 + j].y, 0.5 + 0.5 * v.y / 20.0, kRingTol);
            EXPECT_EQ(m.normals[i * 61 + j].z, -1.0f);
        }
    // Halfway out, row 3 of 6: radius 20 x 0.5 = 10 and depth 3 x 0.25 = 0.75.
    EXPECT_NEAR(PlanarRadius(m.vertices[3 * 61 + 17]), 10.0f, kRingTol);
    EXPECT_NEAR(m.vertices[3 * 61].z, 0.75f, kRingTol);
    // The seam repeats the first column exactly.
    EXPECT_EQ(m.vertices[6 * 61 + 60].x, m.vertices[6 * 61].x);
    // Exact equality holds because the seam is copied, not computed from its own angle.
    EXPECT_EQ(m.vertices[6 * 61 + 60].y, m.vertices[6 * 61].y);
    ExpectOneWinding(m);

    // Only the direction changes; the counts stay, so the same vertex index can be compared.
    funnel->counterClockwise = true;
    funnel->Build(nullptr, nullptr, nullptr);
    const Vector3_v turned = funnel->GetVertex(6 * 61 + 15);
    EXPECT_NEAR(turned.x, 0.0f, kRingTol) << "counter-clockwise, column 15 is at 90 degrees";
    EXPECT_NEAR(turned.y, 20.0f, kRingTol);
}

TEST_F(RingMeshTest, TheFunnelMeetsItsNeighboursEdgesReversed)
{
    // The inner neighbour's outer ring (radius 5, 61 points) becomes row 0,
    // column j taking its point 60 - j; the rows between start from 5.
    FunnelMesh_o* funnel = MakeFunnel();
    // With 61 points for 61 columns the resampling is one to one: 61 - 1 - j x 61 / 61 = 60 - j.
    funnel->Build(nullptr, MakeProbe(5.0f, 61), nullptr);
    for (int j = 0; j < 60; ++j)
    {
        const Vector3_v v = funnel->GetInnerRingVertex(j);
        // The loop stops before column 60, which copies column 0 and so holds point 60, not point
        // 0.
        const double a = 2.0 * M_PI * (60 - j) / 61.0;
        EXPECT_NEAR(v.x, 5.0 * std::cos(a), kRingTol) << j;
        EXPECT_NEAR(v.y, 5.0 * std::sin(a), kRingTol) << j;
        EXPECT_EQ(v.z, 0.0f);
    }
    // Row 3 lies halfway between 5 and 20.
    EXPECT_NEAR(PlanarRadius(funnel->GetVertex(3 * 61 + 9)), 12.5f, kRingTol);
    // A neighbour's row gives x and y only, but its distance from the origin
    // counts its depth: 5 across at depth 12 lies 13 away.
    funnel->Build(nullptr, MakeProbe(5.0f, 61, 12.0f), nullptr);
    // The probe's depth of 12 does not reach row 0, which keeps the z of its own row.
    EXPECT_EQ(funnel->GetInnerRingVertex(7).z, 0.0f);
    EXPECT_NEAR(PlanarRadius(funnel->GetInnerRingVertex(7)), 5.0f, kRingTol);
    // The generated rows start from 13, so row 3 lies at 13 + (20 - 13) / 2 = 16.5.
    EXPECT_NEAR(PlanarRadius(funnel->GetVertex(3 * 61 + 9)), 16.5f, kRingTol);

    // An outer neighbour farther out leaves the generated rows at 20 while
    // the outer row takes its points at 30; a nearer one narrows them.
    funnel->Build(MakeProbe(30.0f, 10), nullptr, nullptr);
    EXPECT_NEAR(PlanarRadius(funnel->GetVertex(3 * 61 + 4)), 10.0f, kRingTol);
    for (int j = 0; j < 60; ++j)
    {
        // 10 points spread over 61 columns, last point first: columns 0 to 6 take point 9, column
        // 7 takes point 8. Integer division matters here.
        const int s = 10 - 1 - (j * 10) / 61;
        const Vector3_v v = funnel->GetOuterRingVertex(j);
        EXPECT_NEAR(v.x, 30.0 * std::cos(2.0 * M_PI * s / 10.0), kRingTol) << j;
        EXPECT_NEAR(v.y, 30.0 * std::sin(2.0 * M_PI * s / 10.0), kRingTol) << j;
        EXPECT_NEAR(v.z, 3.0f, kRingTol);
    }
    funnel->Build(MakeProbe(8.0f, 10), nullptr, nullptr);
    // The outer radius is now 8, so row 3 lies at 4.
    EXPECT_NEAR(PlanarRadius(funnel->GetVertex(3 * 61 + 4)), 4.0f, kRingTol);

    // A side neighbour replaces the outer row only; an outer one wins over it.
    funnel->Build(nullptr, nullptr, MakeProbe(8.0f, 4));
    // A side edge at 8 does not narrow the generated rows: row 3 stays at 10, where an outer edge
    // at 8 gave 4.
    EXPECT_NEAR(PlanarRadius(funnel->GetVertex(3 * 61 + 4)), 10.0f, kRingTol);
    EXPECT_NEAR(PlanarRadius(funnel->GetOuterRingVertex(5)), 8.0f, kRingTol);
    funnel->Build(MakeProbe(30.0f, 4), nullptr, MakeProbe(8.0f, 4));
    // With both given, the outer row follows the outer edge's 30 and not the side edge's 8.
    EXPECT_NEAR(PlanarRadius(funnel->GetOuterRingVertex(5)), 30.0f, kRingTol);
    // An object without an edge counts as no neighbour.
    funnel->Build(MakeObject("Plain"), nullptr, nullptr);
    // The outer row is generated again, at the default radius of 20.
    EXPECT_NEAR(PlanarRadius(funnel->GetOuterRingVertex(5)), 20.0f, kRingTol);
}

TEST_F(RingMeshTest, AMeshIsKeptOnlyWhenAllItsArraysFit)
{
    FunnelMesh_o* funnel = MakeFunnel();
    funnel->Build(nullptr, nullptr, nullptr);
    // Kept to compare identity later: the same counts must give this very object, other counts
    // another.
    DorodEngine::Mesh_o* first = funnel->get_BuiltMesh();
    funnel->Build(nullptr, nullptr, nullptr);
    EXPECT_EQ(funnel->get_BuiltMesh(), first) << "a second build fills the same mesh";

    // The first build takes the filter's own mesh: one of 427 vertices but
    // no uv, no normals and six indices must not be filled in place.
    FunnelMesh_o* other = MakeFunnel();
    auto* filter = other->GetComponent<DorodEngine::MeshFilter_o>();
    // 427 vertices match the default grid, so the vertex count alone would accept this mesh; only
    // the lengths of its other arrays rule it out.
    auto* foreign = vo::New<DorodEngine::Mesh_o>();
    foreign->set_vertices(vo::Array<Vector3_v>::New(427));
    foreign->set_triangles(vo::Array<int32_t>::New(6));
    filter->set_mesh(foreign);
    other->Build(nullptr, nullptr, nullptr);
    EXPECT_TRUE(DorodEngine::Object_o::op_Inequality(other->get_BuiltMesh(), foreign))
        << "a mesh of 427 vertices without uv or normals is not refilled";
    // The replacement must also reach the filter, or the object would go on showing the foreign
    // mesh.
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(filter->get_sharedMesh(), other->get_BuiltMesh()));
    EXPECT_EQ(ReadMesh(other->get_BuiltMesh()).triangles.size(), 2160u);
    EXPECT_EQ(ReadMesh(foreign).triangles.size(), 6u) << "the foreign mesh is left as it was";

    // Another shape makes another mesh.
    funnel->segmentCount = 30;
    // 7 x 31 = 217 vertices no longer match the 427 of the first mesh.
    funnel->Build(nullptr, nullptr, nullptr);
    EXPECT_NE(funnel->get_BuiltMesh(), first);
    EXPECT_EQ(funnel->get_VertexCount(), 7 * 31);
}

TEST_F(RingMeshTest, EdgeQueriesOutOfRangeAnswerZero)
{
    FunnelMesh_o* funnel = MakeFunnel();
    // Asked before any build, when there is no filled mesh: the count and the vertices are zero.
    EXPECT_EQ(funnel->get_VertexCount(), 0);
    EXPECT_EQ(funnel->GetVertex(0).x, 0.0f);
    funnel->Build(nullptr, nullptr, nullptr);
    // One below the range, the first index past its end, and one far beyond.
    for (int32_t index : {-1, 427, 1 << 30})
    {
        const Vector3_v v = funnel->GetVertex(index);
        EXPECT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) << index;
    }
    // Both rings count the seam column: 60 segments give 61 points.
    EXPECT_EQ(funnel->get_OuterRingSize(), 61);
    EXPECT_EQ(funnel->get_InnerRingSize(), 61);
    EXPECT_EQ(funnel->get_EdgeWidth(), 0.0f);
}

TEST_F(RingMeshTest, CountsThatMakeNoMeshAreRefused)
{
    const struct
    {
        // The negative and zero counts give a small or negative vertex product, so only the
        // minimum of 1 stops them. 255 x 255 needs 256 x 256 = 65,536 vertices, one too many; 1 x
        // 70000 needs 140,002; the last pair would overflow 32-bit arithmetic.
        int32_t rings, segments;
    } cases[] = {{0, 60}, {6, 0}, {-3, 60}, {6, -1}, {255, 255}, {1, 70000}, {2147483647, 2147483647}};
    for (const auto& c : cases)
    {
        FunnelMesh_o* funnel = MakeFunnel();
        funnel->ringCount = c.rings;
        funnel->segmentCount = c.segments;
        // The capture has to exist before Build, which logs the error while it runs.
        LogCapture log;
        funnel->Build(nullptr, nullptr, nullptr);
        EXPECT_EQ(funnel->get_VertexCount(), 0) << c.rings << " x " << c.segments;
        EXPECT_TRUE(log.Contains(LogType_Error, "FunnelMesh on Funnel")) << c.rings << " x " << c.segments;

        FlatRingMesh_o* ring = MakeRing();
        ring->RingCount = c.rings;
        ring->SegmentCount = c.segments;
        // Emptied so that the ring's check sees only what the ring's own build logs.
        log.Clear();
        ring->Build(nullptr, nullptr);
        EXPECT_EQ(ring->get_VertexCount(), 0);
        EXPECT_TRUE(log.Contains(LogType_Error, "FlatRingMesh on Ring"));
    }
    // The largest grid a mesh holds is built.
    FunnelMesh_o* funnel = MakeFunnel();
    // The limit itself is allowed, so this pair sits exactly on it, one vertex below the refused
    // 255 x 255.
    funnel->ringCount = 254;
    funnel->segmentCount = 256; // 255 x 257 = 65,535
    funnel->Build(nullptr, nullptr, nullptr);
    EXPECT_EQ(funnel->get_VertexCount(), 65535);
}

TEST_F(RingMeshTest, TheFlatRingDefaultsAndItsFunnelOutside)
{
    FlatRingMesh_o* ring = MakeRing();
    ring->Build(nullptr, nullptr);
    RingMeshArrays m = ReadMesh(ring->BuiltMesh);
    // One ring of 3 segments: 2 rows of 4 columns, and 3 quads of 6 indices.
    ASSERT_EQ(m.vertices.size(), 8u);
    ASSERT_EQ(m.triangles.size(), 18u);
    // Each group of six is one quad: column j and j + 1 of row 0 with 4 + j and 5 + j of row 1.
    const int expected[] = {0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7};
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ(m.triangles[k], expected[k]) << k;
    // Clockwise in steps of 120 degrees; the fourth entry is the seam, back at the first angle.
    const double degrees[] = {360.0, 240.0, 120.0, 360.0};
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_NEAR(PlanarRadius(m.vertices[j]), 0.0f, kRingTol) << "row 0 collapses onto the centre";
        EXPECT_NEAR(m.vertices[4 + j].x, 20.0 * std::cos(degrees[j] * M_PI / 180.0), kRingTol) << j;
        EXPECT_NEAR(m.vertices[4 + j].y, 20.0 * std::sin(degrees[j] * M_PI / 180.0), kRingTol) << j;
        EXPECT_EQ(m.vertices[4 + j].z, 0.0f);
    }
    DorodEngine::Mesh_o* first = ring->BuiltMesh;
    ring->Build(nullptr, nullptr);
    EXPECT_EQ(ring->BuiltMesh, first);

    // A 60-segment funnel outside: 61 segments, the outer row its inner ring
    // (row 0, radius 0 by default, so give the funnel an inner edge of 6)
    // point 60 - (j x 61) / 62.
    FunnelMesh_o* funnel = MakeFunnel();
    // The funnel must be built before the ring, which reads the finished points of its inner row.
    funnel->Build(nullptr, MakeProbe(6.0f, 61), nullptr);
    ring->Build(funnel->get_gameObject(), nullptr);
    // The ring takes its segment count from the 61 points of the funnel's inner ring, so it has 62
    // columns in each of its 2 rows.
    EXPECT_EQ(ring->SegmentCount, 61);
    EXPECT_EQ(ring->get_VertexCount(), 2 * 62);
    for (int j = 0; j < 61; ++j)
    {
        // Columns 0 and 1 both take point 60, column 2 takes 59 and column 60 takes 1. Point 0 is
        // not used, but it coincides with point 60, the funnel's seam, so the edge has no gap.
        const Vector3_v want = funnel->GetInnerRingVertex(60 - (j * 61) / 62);
        const Vector3_v got = ring->GetOuterRingVertex(j);
        // Compared exactly, as the points are copied and not recomputed.
        EXPECT_EQ(got.x, want.x) << j;
        EXPECT_EQ(got.y, want.y) << j;
        EXPECT_EQ(got.z, 0.0f);
    }
    // The doubled point 60 makes a quad without width, which the winding check passes over.
    ExpectOneWinding(ReadMesh(ring->BuiltMesh));
}

TEST_F(RingMeshTest, TheSphereWrapsADiscAndMirrorsOnlyItsPositions)
{
    // The object starts inactive so that the fields are set before Awake and Start run; activating
    // it and stepping a frame then builds the mesh once with these values.
    auto build = [&](bool direct) {
        GameObject_o* go = MakeObject("Planet", nullptr, false);
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        auto* sphere = Add<PolarSphereMesh_o>(go);
        sphere->radius = 2.0f;
        sphere->rings = 4;
        sphere->segments = 6;
        sphere->directLongitude = direct;
        go->SetActive(true);
        Frame();
        return ReadMesh(sphere->get_Mesh());
    };
    const RingMeshArrays mirrored = build(false);
    const RingMeshArrays direct = build(true);
    ASSERT_EQ(direct.vertices.size(), 35u);
    ASSERT_EQ(direct.triangles.size(), 4u * 6u * 6u);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 6; ++j)
        {
            const int g = i * 7 + j;
            // t climbs from the -z pole in steps of 45 degrees, and j % 6 folds the seam column
            // onto column 0.
            const double t = M_PI * i / 4.0, m = 2.0 * M_PI * (j % 6) / 6.0, r = 2.0 * std::sin(t);
            EXPECT_NEAR(direct.vertices[g].x, r * std::cos(m), kRingTol) << g;
            EXPECT_NEAR(direct.vertices[g].y, r * std::sin(m), kRingTol) << g;
            EXPECT_NEAR(direct.vertices[g].z, -2.0 * std::cos(t), kRingTol) << g;
            EXPECT_NEAR(mirrored.vertices[g].x, r * std::cos(m), kRingTol) << g;
            // Longitude 360 - m has the same cosine and the opposite sine, so mirroring changes
            // only the sign of y.
            EXPECT_NEAR(mirrored.vertices[g].y, -r * std::sin(m), kRingTol) << g;
            // The normal is the position divided by the radius of 2, which leaves -cos(t) for z.
            EXPECT_NEAR(direct.normals[g].z, -std::cos(t), kRingTol) << g;
            const double disc = 0.5 * std::sin(t);
            // j is not folded here: the seam's uv is computed at 360 degrees, not copied, and
            // agrees with column 0 only within the tolerance.
            EXPECT_NEAR(direct.uvs[g].x, 0.5 + std::cos(2.0 * M_PI * j / 6.0) * disc, kRingTol) << g;
            EXPECT_NEAR(direct.uvs[g].y, 0.5 + std::sin(2.0 * M_PI * j / 6.0) * disc, kRingTol) << g;
            // Exact, because the uv does not depend on directLongitude.
            EXPECT_EQ(mirrored.uvs[g].x, direct.uvs[g].x);
            EXPECT_EQ(mirrored.uvs[g].y, direct.uvs[g].y);
        }
    // The poles: one point each, on the disc's centre.
    for (int j = 0; j <= 6; ++j)
    {
        EXPECT_NEAR(PlanarRadius(direct.vertices[j]), 0.0f, kRingTol);
        // 28 = 4 x 7 is the first vertex of the last row, the +z pole.
        EXPECT_NEAR(PlanarRadius(direct.vertices[28 + j]), 0.0f, kRingTol);
        EXPECT_NEAR(direct.uvs[28 + j].x, 0.5f, kRingTol);
        EXPECT_NEAR(direct.uvs[j].y, 0.5f, kRingTol);
    }
    // The same indices over mirrored positions are what reverses the side the faces turn outward.
    EXPECT_EQ(mirrored.triangles, direct.triangles);
    // The first quad is 0, 7, 1 and 1, 7, 8, with 7 columns to a row.
    EXPECT_EQ(direct.triangles[0], 0);
    EXPECT_EQ(direct.triangles[1], 7);
    EXPECT_EQ(direct.triangles[2], 1);
    EXPECT_EQ(direct.triangles[5], 8);

    // No band or segment: an error naming the object, no mesh content.
    GameObject_o* go = MakeObject("Flat Planet", nullptr, false);
    Add<DorodEngine::MeshFilter_o>(go);
    auto* sphere = Add<PolarSphereMesh_o>(go);
    sphere->segments = 0;
    LogCapture log;
    // Awake still makes the mesh when the counts are refused, so get_Mesh answers an empty mesh
    // here, not null.
    go->SetActive(true);
    Frame();
    EXPECT_TRUE(log.Contains(LogType_Error, "PolarSphereMesh on Flat Planet"));
    EXPECT_EQ(sphere->get_Mesh()->get_vertexCount(), 0);
}
} // namespace
