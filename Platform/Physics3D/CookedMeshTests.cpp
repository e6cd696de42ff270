// Cooked meshes: hulls against qhull's, triangle lists without their
// degenerate triangles, the byte form round-tripped and refused when damaged,
// and mesh shapes holding bodies up where their geometry says.
#include "Platform/Physics3D/CookedMesh.h"
#include "Platform/Physics3D/DynamicsWorld3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Physics3D;

// Collects the cooked bytes in memory. It takes everything it is offered and answers count, so a
// cook into it cannot fail for want of space, and a second cook into the same sink appends behind
// the first.
struct ByteSink final : OutputStream
{
    std::vector<uint8_t> bytes;
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* b = static_cast<const uint8_t*>(source);
        bytes.insert(bytes.end(), b, b + count);
        return count;
    }
};

// Plays a byte vector back through the stream interface. It holds a reference, not a copy, so the
// vector must outlive the source, and each read needs a fresh source or one that has not yet
// passed the bytes it wants.
struct ByteSource final : InputStream
{
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    explicit ByteSource(const std::vector<uint8_t>& b)
        : bytes(b)
    {
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // at stays within the size, so the subtraction cannot wrap. A vector cut to 10 bytes
        // answers 10 to a larger first request and 0 afterwards, which is how the damaged streams
        // run dry.
        const size_t n = std::min<size_t>(count, bytes.size() - at);
        std::memcpy(destination, bytes.data() + at, n);
        at += n;
        return uint32_t(n);
    }
};

// Counts what the layer reported while it lives.
struct ReportCounter final : ErrorCallback, AllocatorCallback
{
    // One entry for each reportError call, so the size of the vector is the number of reports the
    // tests compare against.
    std::vector<std::string> reports;
    Foundation* foundation = nullptr;
    // The object hands itself over as both error callback and allocator, so it must stay alive
    // until its destructor has released the foundation.
    ReportCounter() { foundation = CreateFoundation(kSdkVersion, *this, *this); }
    ~ReportCounter() override
    {
        if (foundation != nullptr)
            foundation->release();
    }
    void reportError(int32_t, const char* message, const char*, int) override { reports.emplace_back(message); }
    void* allocate(size_t size, const char*, const char*, int) override
    {
        // Sixteen-byte alignment is asked for explicitly, and deallocate must name the same
        // alignment, because aligned new and plain delete do not match.
        return ::operator new(size, std::align_val_t(16));
    }
    void deallocate(void* ptr) override { ::operator delete(ptr, std::align_val_t(16)); }
};

// qhull's hull vertex indices of the points ("qhull Fx"), or an empty set
// without qhull.
std::set<int> QhullVertices(const std::vector<Vec3>& points, bool* available)
{
    // mkstemp replaces the six X characters in place, so path names the real file afterwards and
    // serves both the shell command and the final remove.
    char path[] = "/tmp/dorod-qhull-XXXXXX";
    const int fd = mkstemp(path);
    std::set<int> result;
    *available = false;
    if (fd < 0)
        return result;
    FILE* file = fdopen(fd, "w");
    // The input is the dimension and the point count, then one point a line. Nine significant
    // digits are enough to bring a float back unchanged, so qhull sees the very points that are
    // cooked.
    std::fprintf(file, "3 %zu\n", points.size());
    for (const Vec3& p : points)
        std::fprintf(file, "%.9g %.9g %.9g\n", double(p.x), double(p.y), double(p.z));
    std::fclose(file);
    const std::string command = std::string("qhull Fx < ") + path + " 2>/dev/null";
    if (FILE* out = popen(command.c_str(), "r"))
    {
        // The first number printed is the count of vertices, followed by their indices. When the
        // program is absent nothing arrives on the pipe, the scan fails and available stays false,
        // so the caller skips instead of comparing with an empty set.
        int count = 0;
        if (std::fscanf(out, "%d", &count) == 1)
        {
            *available = true;
            for (int i = 0, v = 0; i < count && std::fscanf(out, "%d", &v) == 1; ++i)
                result.insert(v);
        }
        pclose(out);
    }
    std::remove(path);
    return result;
}

// Compares sets of source point indices, not coordinates or vertex order: the order in which a
// cook stores its hull does not matter here, but a missing or a surplus vertex does.
TEST(CookedMesh, HullVerticesAreQhulls)
{
    // A fixed seed gives the same six clouds on each run, so a failing cloud number can be
    // repeated.
    std::mt19937 random(170);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int cloud = 0; cloud < 6; ++cloud)
    {
        // The clouds hold 20, 60, 100, 140, 180 and 220 points, all below the default vertex limit
        // of 256, so the limit cannot drop a vertex that qhull keeps.
        std::vector<Vec3> points(size_t(20 + 40 * cloud));
        for (Vec3& p : points)
        {
            p = Vec3{unit(random), unit(random), unit(random)};
            // Some clouds on a sphere, whose hulls hold many vertices.
            if (cloud % 2 == 1)
            {
                const float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
                // Dividing by the length puts the point on the unit sphere, and halving y flattens
                // the sphere to an ellipsoid. Points on such a surface are all corners of their
                // hull.
                p = Vec3{p.x / l, p.y / l * 0.5f, p.z / l};
            }
        }
        bool available = false;
        const std::set<int> expected = QhullVertices(points, &available);
        if (!available)
            GTEST_SKIP() << "qhull (qhull-bin) is not installed";
        ASSERT_LT(expected.size(), 256u);
        ByteSink sink;
        ConvexMeshDesc desc;
        desc.points = points.data();
        desc.pointCount = uint32_t(points.size());
        ASSERT_TRUE(CookConvexMesh(CookingParams(), desc, sink));
        ByteSource source(sink.bytes);
        ConvexMesh* mesh = ReadConvexMesh(source);
        ASSERT_NE(nullptr, mesh);
        std::set<int> ours;
        // Traces each cooked vertex back to the source point nearest to it, by the sum of the
        // coordinate differences. A vertex with no point closer than 1e-4 adds -1 to the set, an
        // index qhull does not print, so the comparison then fails.
        for (uint32_t v = 0; v < mesh->getNbVertices(); ++v)
        {
            const Vec3& h = mesh->getVertices()[v];
            int nearest = -1;
            float best = 1e-4f;
            for (size_t i = 0; i < points.size(); ++i)
            {
                const float d = std::fabs(points[i].x - h.x) + std::fabs(points[i].y - h.y) + std::fabs(points[i].z - h.z);
                if (d < best)
                {
                    best = d;
                    nearest = int(i);
                }
            }
            ours.insert(nearest);
        }
        EXPECT_EQ(expected, ours) << "cloud " << cloud;
        EXPECT_EQ(0.0f, mesh->getInflation());
        mesh->release();
    }
}

// Checks the two ways a hull may differ from its points, a capped vertex count and an inflation,
// and then the input from which no hull can be made.
TEST(CookedMesh, HullsAreLimitedAndInflatedBySkinWidth)
{
    // 2000 points on a sphere: far more hull vertices than the limit.
    std::vector<Vec3> points;
    std::mt19937 random(7);
    // Three independent normal values scaled to length 1 spread evenly over the sphere, where
    // uniform values from a cube would crowd towards its corners.
    std::normal_distribution<float> n;
    for (int i = 0; i < 2000; ++i)
    {
        Vec3 p{n(random), n(random), n(random)};
        const float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        points.push_back(Vec3{p.x / l, p.y / l, p.z / l});
    }
    ConvexMeshDesc desc;
    desc.points = points.data();
    desc.pointCount = uint32_t(points.size());
    desc.flags = kConvexComputeConvex | kConvexInflate;
    CookingParams params;
    params.skinWidth = 0.1f;
    ByteSink sink;
    ASSERT_TRUE(CookConvexMesh(params, desc, sink));
    ByteSource source(sink.bytes);
    ConvexMesh* mesh = ReadConvexMesh(source);
    ASSERT_NE(nullptr, mesh);
    EXPECT_LE(mesh->getNbVertices(), 256u);
    // The lower bound catches a cook that meets the limit by throwing away far more of the hull
    // than it has to.
    EXPECT_GT(mesh->getNbVertices(), 100u);
    EXPECT_EQ(0.1f, mesh->getInflation());
    mesh->release();

    // Flat or too few points make no hull.
    ReportCounter reports;
    // All five points lie in the plane z = 0, so their hull has no volume. The later count of 3
    // fails for another reason: a solid needs at least four points.
    const Vec3 flat[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}};
    desc.points = flat;
    desc.pointCount = 5;
    EXPECT_FALSE(CookConvexMesh(params, desc, sink));
    desc.pointCount = 3;
    EXPECT_FALSE(CookConvexMesh(params, desc, sink));
    // Two refused cooks must leave exactly two reports, one apiece, so neither a silent failure
    // nor a doubled message passes.
    EXPECT_EQ(2u, reports.reports.size());
}

// A unit square of two triangles, a degenerate one between them.
const Vec3 kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
// The middle triple 1, 1, 3 names vertex 1 twice and so spans no area. Standing between two good
// triangles, it makes the kept triangle 1 differ from source triangle 1, which is what gives the
// remap something to show.
const uint16_t kSquareTriangles[9] = {0, 2, 1, 1, 1, 3, 0, 3, 2};

// Shared by the round trip and the damage tests. The 16-bit flag is added here because the index
// table is uint16_t; callers pass just the flags they want on top.
std::vector<uint8_t> CookedSquare(uint32_t flags)
{
    TriangleMeshDesc desc;
    desc.points = kSquare;
    desc.pointCount = 4;
    desc.triangles = kSquareTriangles;
    desc.triangleCount = 3;
    desc.flags = kMesh16BitIndices | flags;
    ByteSink sink;
    EXPECT_TRUE(CookTriangleMesh(CookingParams(), desc, sink));
    return sink.bytes;
}

// Cooks, reads back and compares the lists index by index, so a changed triangle order or a
// rotated triangle fails as well as a wrong one.
TEST(CookedMesh, TriangleMeshesRoundTripWithTheirRemap)
{
    const std::vector<uint8_t> bytes = CookedSquare(0);
    ByteSource source(bytes);
    TriangleMesh* mesh = ReadTriangleMesh(source);
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2u, mesh->getNbTriangles());
    EXPECT_EQ(4u, mesh->getNbVertices());
    // The degenerate source triangle 1 is gone; the remap names 0 and 2.
    EXPECT_EQ(0u, mesh->getTrianglesRemap()[0]);
    EXPECT_EQ(2u, mesh->getTrianglesRemap()[1]);
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 1, 0, 3, 2}),
              std::vector<uint32_t>(mesh->getTriangles(), mesh->getTriangles() + 6));
    mesh->release();

    // Flipped normals swap the winding.
    const std::vector<uint8_t> flipped = CookedSquare(kMeshFlipNormals);
    ByteSource flippedSource(flipped);
    mesh = ReadTriangleMesh(flippedSource);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}),
              std::vector<uint32_t>(mesh->getTriangles(), mesh->getTriangles() + 6));
    mesh->release();

    // An index beyond the points is refused at the cook.
    ReportCounter reports;
    // With four points the valid indices run from 0 to 3, so 4 is the smallest one that must be
    // refused.
    const uint16_t bad[3] = {0, 1, 4};
    TriangleMeshDesc desc;
    desc.points = kSquare;
    desc.pointCount = 4;
    desc.triangles = bad;
    desc.triangleCount = 1;
    desc.flags = kMesh16BitIndices;
    ByteSink sink;
    EXPECT_FALSE(CookTriangleMesh(CookingParams(), desc, sink));
    EXPECT_EQ(1u, reports.reports.size());
}

// Writes the lowest byte first, whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
// The four bytes from at must already exist, since nothing is resized here.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Each case damages one thing in an otherwise good stream, so the refusal can be put down to that
// field. Every case must give a null mesh and exactly one report.
TEST(CookedMesh, DamagedBytesCreateNothingAndSayWhy)
{
    const std::vector<uint8_t> good = CookedSquare(0);
    // Header: magic 0, version 4, kind 6, flags 8, vertices 12, triangles 16,
    // source triangles 20, inflation 24; vertices from 28, triangles from 76,
    // remap from 100.
    struct Case
    {
        const char* name;
        // Offset and value of the patch. Both 0 means that nothing is patched and the case is
        // about the length alone.
        size_t at;
        uint32_t value;
        // The length the stream is cut to after patching. The whole stream has 108 bytes: 28 of
        // header, 48 of vertices, 24 of triangles and 8 of remap.
        size_t cut;
    } const cases[] = {
        {"empty", 0, 0, 0},
        {"cut in the header", 0, 0, 10},
        {"cut in the vertices", 0, 0, 40},
        {"cut in the remap", 0, 0, good.size() - 1},
        {"magic", 0, 0x12345678u, good.size()},
        {"version", 4, 2, good.size()},
        {"kind", 6, 2, good.size()},
        {"no vertices", 12, 0, good.size()},
        {"huge vertex count", 12, 1u << 23, good.size()},
        {"vertex count beyond the limit", 12, 0xFFFFFFFFu, good.size()},
        {"no triangles", 16, 0, good.size()},
        {"fewer source triangles", 20, 1, good.size()},
        {"non-finite vertex", 28, 0x7FC00000u, good.size()},
        {"index beyond the vertices", 76, 4, good.size()},
        {"remap beyond the source", 100, 3, good.size()},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        // A zero value alone does not mean no patch: the cases for no vertices and no triangles
        // write 0 at offsets 12 and 16 and still have to pass through here.
        if (c.value != 0 || c.at != 0)
        {
            // Version and kind are 16 bits wide. A four-byte write at 4 would overwrite the kind
            // as well, and the case would no longer test the version by itself.
            if (c.at == 4 || c.at == 6)
            {
                bytes[c.at] = uint8_t(c.value);
                bytes[c.at + 1] = 0;
            }
            else
                PutU32(bytes, c.at, c.value);
        }
        bytes.resize(c.cut);
        ReportCounter reports;
        ByteSource source(bytes);
        EXPECT_EQ(nullptr, ReadTriangleMesh(source)) << c.name;
        EXPECT_EQ(1u, reports.reports.size()) << c.name;
    }
    // A triangle stream is no convex mesh, and a hull of 300 vertices is refused.
    ReportCounter reports;
    ByteSource source(good);
    EXPECT_EQ(nullptr, ReadConvexMesh(source));
    std::vector<uint8_t> hull = good;
    // Turns the header into a convex one: kind 2, 300 vertices against the limit of 256, and no
    // triangles. The rest of the header stays valid, so the count is what gets it refused.
    hull[6] = 2;
    PutU32(hull, 12, 300);
    PutU32(hull, 16, 0);
    PutU32(hull, 20, 0);
    ByteSource hullSource(hull);
    EXPECT_EQ(nullptr, ReadConvexMesh(hullSource));
    EXPECT_EQ(2u, reports.reports.size());
}

// Lets every pair meet and be solved and asks for no touch reports, since the test looks at where
// the bodies rest and not at events.
uint32_t MeshSolveShader(uint32_t, const FilterData&, uint32_t, const FilterData&, uint32_t* flags)
{
    *flags = kPairSolveContact | kPairDetectDiscrete;
    return kFilterDefault;
}

// Follows the meshes through their whole use: cooked, read, scaled by shapes, stepped, replaced in
// place and given back. Resting heights show that the scale reaches the collision shape, reference
// counts show who holds a mesh.
TEST(CookedMesh, MeshShapesHoldBodiesUp)
{
    // A floor of two triangles scaled 10 x 10, and a hull cube under scale
    // (1, 2, 1) standing on it: its centre rests at its half height 1.
    std::vector<Vec3> floor = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    const uint32_t floorTriangles[6] = {0, 2, 1, 0, 3, 2};
    TriangleMeshDesc desc;
    desc.points = floor.data();
    desc.pointCount = 4;
    desc.triangles = floorTriangles;
    desc.triangleCount = 2;
    ByteSink floorBytes;
    ASSERT_TRUE(CookTriangleMesh(CookingParams(), desc, floorBytes));
    ByteSource floorSource(floorBytes.bytes);
    TriangleMesh* floorMesh = ReadTriangleMesh(floorSource);
    ASSERT_NE(nullptr, floorMesh);

    // The low three bits of i choose the signs of x, y and z, which yields the eight corners. For
    // i = 5, binary 101, the corner is 0.5, -0.5, 0.5.
    std::vector<Vec3> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vec3{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    ConvexMeshDesc hullDesc;
    hullDesc.points = cube.data();
    hullDesc.pointCount = 8;
    ByteSink cubeBytes;
    ASSERT_TRUE(CookConvexMesh(CookingParams(), hullDesc, cubeBytes));
    ByteSource cubeSource(cubeBytes.bytes);
    ConvexMesh* cubeMesh = ReadConvexMesh(cubeSource);
    ASSERT_NE(nullptr, cubeMesh);
    EXPECT_EQ(8u, cubeMesh->getNbVertices());

    {
        // The world lives in a scope of its own so that its destructor has released the shapes
        // before the counts are read below.
        DynamicsWorld3D world;
        world.SetFilterShader(&MeshSolveShader);
        Actor* ground = world.CreateStatic(Pose{});
        Geometry floorGeometry{GeometryKind::kTriangleMesh, Vec3{10, 1, 10}};
        floorGeometry.triangleMesh = floorMesh;
        world.CreateShape(ground, floorGeometry, kShapeSimulation);
        world.AddActor(ground);
        // One reference belongs to the creator and one to the shape.
        EXPECT_EQ(2, floorMesh->getReferenceCount());

        Actor* body = world.CreateDynamic(Pose{Vec3{0, 3, 0}, Quat{}});
        Geometry cubeGeometry{GeometryKind::kConvexMesh, Vec3{1, 2, 1}};
        cubeGeometry.convexMesh = cubeMesh;
        Shape* shape = world.CreateShape(body, cubeGeometry, kShapeSimulation);
        body->UpdateMassAndInertia(1.0f, nullptr);
        world.AddActor(body);
        // 150 steps of 0.02 s make 3 s. The fall of 2 units takes about 0.64 s at 9.81, which
        // leaves the rest of the time for settling.
        for (int i = 0; i < 150; ++i)
        {
            world.Step(0.02f);
            world.FetchResults();
        }
        EXPECT_NEAR(1.0f, body->GetGlobalPose().position.y, 0.03f);

        // The same mesh at another scale, replaced in place.
        cubeGeometry.size = Vec3{1, 1, 1};
        shape->SetGeometry(cubeGeometry);
        // The replacement takes a reference for the new geometry and drops that of the old one.
        // Both name the same mesh, so the count ends where it was.
        EXPECT_EQ(2, cubeMesh->getReferenceCount());
        // The body may have fallen asleep at height 1. Awake, it drops onto the smaller hull,
        // whose half height is 0.5.
        body->WakeUp();
        for (int i = 0; i < 150; ++i)
        {
            world.Step(0.02f);
            world.FetchResults();
        }
        EXPECT_NEAR(0.5f, body->GetGlobalPose().position.y, 0.03f);
    }
    // The world's shapes gave their references back.
    EXPECT_EQ(1, floorMesh->getReferenceCount());
    EXPECT_EQ(1, cubeMesh->getReferenceCount());
    floorMesh->release();
    cubeMesh->release();
}
} // namespace
