// Mesh edits as scripts make them: limits and messages, growth fills, index
// replacement in place, triangles of every topology, bounds, normals and
// transformed copies against references computed here.
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// GoogleTest builds a fresh fixture for each test and destroys it after the body, so no mesh
// outlives its test. Tests take meshes from NewMesh or MeshOf and leave their destruction to the
// fixture.
class MeshEditingTest : public testing::Test
{
protected:
    MeshEditingTest() { StartEngineClassesForTests(); }
    ~MeshEditingTest() override
    {
        // Members outlive the destructor body, so the list is still whole here; objects go in the
        // order they were made.
        for (Object* object : m_Objects)
            DestroyObjectHighLevel(object);
    }
    // The returned pointer stays valid until the fixture's destructor runs, which destroys what is
    // recorded here.
    Mesh* NewMesh()
    {
        // The cast is unchecked; it holds because the type asked of Produce is Mesh itself.
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("edited");
        m_Objects.push_back(mesh);
        return mesh;
    }
    // n positions (i, i * i, 0.5 i).
    Mesh* MeshOf(uint32_t n)
    {
        // All three coordinates rise with i, so the first vertex of a run is its minimum and the
        // last its maximum. Tests can therefore write bounds by hand: vertices 3 to 5 span (3, 9,
        // 1.5) to (5, 25, 2.5).
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> p(n);
        for (uint32_t i = 0; i < n; ++i)
            p[i] = Vector3f(float(i), float(i * i), 0.5f * float(i));
        // An EXPECT, since the ASSERT macros return without a value and so do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(mesh->SetVertices(p.data(), n));
        return mesh;
    }
    // Objects to destroy at the end of the test. A test must not destroy one of them itself, or
    // the destructor would reach it a second time.
    std::vector<Object*> m_Objects;
};

// Copies into a standard vector so that EXPECT_EQ can compare with a literal list and print both
// sides on failure.
std::vector<int32_t> ToVector(const dynamic_array<int32_t>& a)
{
    return std::vector<int32_t>(a.begin(), a.end());
}

// The vertex array decides the mesh's vertex count, and the other channels have to follow it.
// 65535 vertices are accepted and 65536 refused, and a refused call leaves the earlier count in
// place.
TEST_F(MeshEditingTest, VertexLimitShrinkAndGrowthFills)
{
    Mesh* mesh = NewMesh();
    // One buffer serves the SetVertices calls of this test; the count passed, not the size of the
    // vector, says how many vertices are taken.
    std::vector<Vector3f> many(65536, Vector3f(1.0f, 2.0f, 3.0f));
    LogCapture log;
    EXPECT_TRUE(mesh->SetVertices(many.data(), 65535));
    EXPECT_FALSE(mesh->SetVertices(many.data(), 65536));
    EXPECT_EQ(log.Count(LogType_Error, "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);

    // Growing from 3 to 5 vertices: new colours are white, new uvs zero.
    Mesh* grown = MeshOf(3);
    const ColorRGBA32 colours[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const float uvs[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(grown->SetColors32(colours, 3));
    ASSERT_TRUE(grown->SetUVs(0, uvs, 2, 3));
    // Two vertices are added behind the three that have colours and uvs. The old entries must
    // survive, so vertex 2 still reads red 9, while vertices 3 and 4 get the fill values.
    ASSERT_TRUE(grown->SetVertices(many.data(), 5));
    ColorRGBA32 read[5];
    grown->GetColors32(read);
    EXPECT_EQ(read[2].r, 9);
    EXPECT_EQ(read[3].r, 255);
    EXPECT_EQ(read[4].a, 255);
    float readUV[10];
    // Two floats per vertex: readUV[5] is the second component of vertex 2, the last old one, and
    // readUV[6] to readUV[9] belong to the new vertices 3 and 4.
    grown->ReadChannel(kShaderChannelTexCoord0, 2, readUV);
    EXPECT_EQ(readUV[5], 6.0f);
    EXPECT_EQ(readUV[6], 0.0f);
    EXPECT_EQ(readUV[9], 0.0f);

    // Setting the same count keeps the bounds.
    grown->SetBounds(AABB(Vector3f(7, 7, 7), Vector3f(1, 1, 1)));
    // The positions written are all (1, 2, 3), so recalculated bounds would be centred there. A
    // centre of 7 shows that the bounds set by hand were left alone.
    ASSERT_TRUE(grown->SetVertices(many.data(), 5));
    EXPECT_EQ(grown->GetBounds().GetCenter(), Vector3f(7, 7, 7));

    // Out-of-range uv index or dimension: nothing, silently.
    log.Clear();
    // The count of 5 matches the mesh, so the index 4 and the dimension 5 are what is refused. The
    // array holds six floats, fewer than five vertices need, so the refusal has to come before the
    // data is read.
    EXPECT_FALSE(grown->SetUVs(4, uvs, 2, 5));
    EXPECT_FALSE(grown->SetUVs(0, uvs, 5, 5));
    EXPECT_EQ(log.Count(), 0u);
    // A wrong count names the channel and changes nothing.
    EXPECT_FALSE(grown->SetUVs(1, uvs, 2, 3));
    // The uv set of index 1 is called uv2 in the message. Three entries were supplied for five
    // vertices.
    EXPECT_EQ(log.Count(LogType_Error, "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as "
                                       "the Mesh.vertices array."),
              1u);
    // The count is checked before the channel is added, so a refused upload leaves no empty
    // channel behind.
    EXPECT_FALSE(grown->GetVertexData().HasChannel(kShaderChannelTexCoord1));
}

// Each upload lands in its own channel of the interleaved vertices, whole
// and at the channel's stride, leaving its neighbours as they were: positions
// alone (packed), then beside colours, two- and three-component uvs and
// normals, each channel written again after the others.
TEST_F(MeshEditingTest, ChannelUploadsLandInTheirChannelOnly)
{
    constexpr uint32_t n = 5;
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<ColorRGBA32> colours(n);
    std::vector<float> uvs(n * 3);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Values differ from vertex to vertex and between components, so a wrong offset or stride
        // cannot pass by chance. Vertex 2 is at (2.25, -2, 102).
        positions[i] = Vector3f(float(i) + 0.25f, -float(i), 100.0f + float(i));
        normals[i] = Vector3f(0.0f, float(i) * 0.5f, -1.0f);
        // The largest value is 10 * 4 + 4 = 44, so the casts to a byte lose nothing while n stays
        // 5.
        colours[i] = ColorRGBA32(uint8_t(10 * i + 1), uint8_t(10 * i + 2), uint8_t(10 * i + 3), uint8_t(10 * i + 4));
        for (int k = 0; k < 3; ++k)
            uvs[i * 3 + k] = float(i) + 0.1f * float(k + 1);
    }
    ASSERT_TRUE(mesh->SetVertices(positions.data(), n));
    std::vector<Vector3f> readPositions(n);
    mesh->GetVertices(readPositions.data());
    // The comparison is by bytes, so the values must come back bit for bit. It even tells -0 from
    // 0, and the y of vertex 0 is -0.
    EXPECT_EQ(std::memcmp(readPositions.data(), positions.data(), n * sizeof(Vector3f)), 0) << "packed positions";

    // Both rounds use the same mesh. In the second, the uv channel goes from two to three
    // components while colours and normals already hold data, so the vertices have to be laid out
    // anew around them.
    for (const uint8_t uvDimension : {uint8_t(2), uint8_t(3)})
    {
        // The uvs as the packed array of this dimension.
        std::vector<float> packed;
        // Dimension 2 drops the third component: vertex 1 gives 1.1, 1.2 and the array has 10
        // floats. Dimension 3 keeps all 15.
        for (uint32_t i = 0; i < n; ++i)
            for (int k = 0; k < uvDimension; ++k)
                packed.push_back(uvs[i * 3 + k]);
        ASSERT_TRUE(mesh->SetColors32(colours.data(), n));
        ASSERT_TRUE(mesh->SetUVs(0, packed.data(), uvDimension, n));
        ASSERT_TRUE(mesh->SetNormals(normals.data(), n));
        // Positions and colours are written again now that the other channels exist. A write past
        // its own channel would damage the uvs or normals read back below.
        ASSERT_TRUE(mesh->SetVertices(positions.data(), n));
        ASSERT_TRUE(mesh->SetColors32(colours.data(), n));

        mesh->GetVertices(readPositions.data());
        EXPECT_EQ(std::memcmp(readPositions.data(), positions.data(), n * sizeof(Vector3f)), 0) << int(uvDimension);
        std::vector<ColorRGBA32> readColours(n);
        mesh->GetColors32(readColours.data());
        EXPECT_EQ(std::memcmp(readColours.data(), colours.data(), n * sizeof(ColorRGBA32)), 0) << int(uvDimension);
        std::vector<float> readUVs(packed.size());
        mesh->ReadChannel(kShaderChannelTexCoord0, uvDimension, readUVs.data());
        EXPECT_EQ(readUVs, packed) << int(uvDimension);
        std::vector<Vector3f> readNormals(n);
        // ReadChannel fills plain floats, three per vertex here, which the cast lays over the x, y
        // and z of each Vector3f.
        mesh->ReadChannel(kShaderChannelNormal, 3, reinterpret_cast<float*>(readNormals.data()));
        EXPECT_EQ(std::memcmp(readNormals.data(), normals.data(), n * sizeof(Vector3f)), 0) << int(uvDimension);
    }
}

// The flag records that byte colours were stored while the device order was on. Float colours
// clear it, and so does removing the colours.
TEST_F(MeshEditingTest, ColourOrderFlagFollowsTheDeviceForByteColoursOnly)
{
    Mesh* mesh = MeshOf(2);
    // This setting is static, shared by all meshes, so the test has to put it back at its end.
    Mesh::SetDeviceColorOrder(true);
    const ColorRGBA32 bytes[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const ColorRGBAf floats[2] = {{0.5f, 0, 0, 1}, {1, 1, 1, 1}};
    mesh->SetColors32(bytes, 2);
    EXPECT_NE(mesh->GetStateBits() & Mesh::kColorOrderFlag, 0);
    mesh->SetColors(floats, 2);
    EXPECT_EQ(mesh->GetStateBits() & Mesh::kColorOrderFlag, 0);
    mesh->SetColors32(bytes, 2);
    // A null array with count 0 removes the colour channel, and the flag has to go with it.
    mesh->SetColors32(nullptr, 0);
    EXPECT_EQ(mesh->GetStateBits() & Mesh::kColorOrderFlag, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelColor));
    // Reached even when a check above fails, because EXPECT does not leave the test; an ASSERT
    // there could leave the setting on for later tests.
    Mesh::SetDeviceColorOrder(false);
}

// Takes one mesh through refused uploads, then quads, a strip, a shrink and lines, so each step
// depends on the sub-meshes left by the one before.
TEST_F(MeshEditingTest, IndicesAreCheckedThenReplacedInPlace)
{
    Mesh* mesh = MeshOf(6);
    LogCapture log;
    const int32_t negative[3] = {0, -1, 2};
    const int32_t five[5] = {0, 1, 2, 3, 4};
    // Each call breaks a different rule: an index below zero with a proper count, proper indices
    // with a count that is not a multiple of 3, and no array at all. The messages below tell the
    // three apart.
    EXPECT_FALSE(mesh->SetIndices(0, negative, 3, kPrimitiveTriangles));
    EXPECT_FALSE(mesh->SetIndices(0, five, 5, kPrimitiveTriangles));
    EXPECT_FALSE(mesh->SetIndices(0, static_cast<const int32_t*>(nullptr), 3, kPrimitiveTriangles));
    EXPECT_EQ(log.Count(LogType_Error, "Failed setting triangles. Some indices are referencing out of bounds "
                                       "vertices. IndexCount: 3, VertexCount: 6"),
              1u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed setting triangles. The number of supplied triangle indices must be "
                                       "a multiple of 3."),
              1u);
    EXPECT_EQ(log.Count(LogType_Error, "failed setting triangles. triangles is NULL"), 1u);
    // None of the refused calls may have stored indices before failing.
    EXPECT_EQ(mesh->GetIndexCount(), 0u);

    // Quads take six indices; their triangles are the first quad's two.
    const int32_t quads[6] = {0, 1, 2, 3, 4, 5};
    // Six indices are accepted although they do not fill two quads. Triangles come from whole
    // groups of four, so 0 1 2 3 gives (0, 1, 2) and (0, 2, 3), while 4 and 5 show up only when
    // the raw indices are read.
    ASSERT_TRUE(mesh->SetIndices(0, quads, 6, kPrimitiveQuads));
    dynamic_array<int32_t> out(kMemTempAlloc);
    ASSERT_TRUE(mesh->GetTriangles(out, 0));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(mesh->GetIndices(out, 0));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    // The strip 0 1 2 2 3 4: degenerate windows skipped, odd ones swapped.
    mesh->SetSubMeshCount(2);
    // The windows are (0, 1, 2), (1, 2, 2), (2, 2, 3) and (2, 3, 4). The middle two repeat an
    // index and are dropped. They still count for parity, so the last is window 3, an odd one, and
    // comes out as (3, 2, 4).
    const int32_t strip[6] = {0, 1, 2, 2, 3, 4};
    ASSERT_TRUE(mesh->SetIndices(1, strip, 6, kPrimitiveTriangleStrip));
    ASSERT_TRUE(mesh->GetTriangles(out, 1));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 3, 2, 4}));
    // Without a sub-mesh argument the triangles of both come back: six indices from the quad and
    // six from the strip.
    ASSERT_TRUE(mesh->GetTriangles(out));
    EXPECT_EQ(out.size(), 12u);

    // Shrinking sub-mesh 0 by 3 moves sub-mesh 1 by 6 bytes, its indices with it.
    const int32_t three[3] = {5, 4, 3};
    ASSERT_TRUE(mesh->SetIndices(0, three, 3, kPrimitiveTriangles, true));
    // Indices take two bytes. Sub-mesh 0 went from six indices to three, so its neighbour now
    // starts at byte 6 instead of 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstIndexByte, 6u);
    ASSERT_TRUE(mesh->GetIndices(out, 1));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 2, 3, 4}));
    // The vertex range comes from the lowest and highest index used, whatever their order: 5, 4, 3
    // gives first vertex 3 and 5 - 3 + 1 = 3 vertices.
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 3u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 3u);
    // Vertex 3 is (3, 9, 1.5), the least of vertices 3 to 5 on every axis; vertices 0 to 2 play no
    // part in this box.
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.GetMin(), Vector3f(3.0f, 9.0f, 1.5f));

    // Lines refuse triangles; indices of any topology are read back.
    const int32_t lines[2] = {1, 2};
    ASSERT_TRUE(mesh->SetIndices(1, lines, 2, kPrimitiveLines));
    // Drops what was logged earlier, so the counts below belong to the three failing reads.
    log.Clear();
    EXPECT_FALSE(mesh->GetTriangles(out, 1));
    EXPECT_FALSE(mesh->GetTriangles(out, 7));
    EXPECT_FALSE(mesh->GetIndices(out, 7));
    EXPECT_EQ(log.Count(LogType_Error, "Failed getting triangles. Submesh topology is lines or points."), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed getting triangles. Submesh index is out of bounds."), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed getting indices. Submesh index is out of bounds."), 1u);

    // No sub-mesh at all, then Clear brings one back.
    mesh->SetSubMeshCount(0);
    // Taking away the sub-meshes takes their indices too.
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
    EXPECT_EQ(mesh->GetIndexCount(), 0u);
    // Clear leaves an empty mesh ready for use: one sub-mesh, no vertices, and a position channel
    // that is still declared.
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelPosition));
}

// Bounds have to hold the mesh with its blend shapes applied, or a deformed mesh could leave its
// own box.
TEST_F(MeshEditingTest, BoundsIncludeBlendShapeTargets)
{
    Mesh* mesh = MeshOf(3); // x 0..2, y 0..4, z 0..1
    // The delta is added to the base position of the vertex it names: vertex 1 at (1, 1, 0.5)
    // moves to (1, 1, -9.5). That lowers the minimum z and leaves the maximum as it was.
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0.0f, 0.0f, -10.0f);
    moved.index = 1;
    // No shape or channel is added beside it; the delta vertex alone is enough to widen the
    // bounds.
    mesh->GetBlendShapeDataForWriting().vertices.push_back(moved);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().GetMin(), Vector3f(0.0f, 0.0f, -9.5f));
    EXPECT_EQ(mesh->GetBounds().GetMax(), Vector3f(2.0f, 4.0f, 1.0f));
}

// The reference adds up unnormalised cross products and normalises once at the end, so a larger
// face pulls harder on the normals of its corners.
TEST_F(MeshEditingTest, RecalculatedNormalsAreAreaWeightedFaceSums)
{
    // A bent strip of four triangles of different areas.
    Mesh* mesh = NewMesh();
    const Vector3f p[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}, {3, 1, -1}, {0, 4, 2}, {2, 3, 0}};
    ASSERT_TRUE(mesh->SetVertices(p, 6));
    // Neighbouring triangles share vertices, which is what makes the weighting visible: vertex 3
    // gathers the last three faces, vertex 0 just the first.
    const int32_t tris[12] = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
    ASSERT_TRUE(mesh->SetIndices(0, tris, 12, kPrimitiveTriangles));
    mesh->RecalculateNormals();
    std::vector<float> normals(18);
    mesh->ReadChannel(kShaderChannelNormal, 3, normals.data());

    double expected[6][3] = {};
    for (int t = 0; t < 12; t += 3)
    {
        const Vector3f &a = p[tris[t]], &b = p[tris[t + 1]], &c = p[tris[t + 2]];
        // Widened to double before subtracting, so the reference carries less rounding than the
        // float result it judges.
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        // The length of the cross product is twice the triangle's area, which supplies the weight.
        // The first triangle has u = (1, 0, 0) and v = (0, 1, 0.5), giving (0, -0.5, 1).
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d)
                expected[tris[t + k]][d] += n[d];
    }
    for (int i = 0; i < 6; ++i)
    {
        // Never zero for this strip: the four faces have z sums of 1, 3, 9 and 3, all positive,
        // and every vertex is a corner of at least one face.
        const double length = std::sqrt(expected[i][0] * expected[i][0] + expected[i][1] * expected[i][1] +
                                        expected[i][2] * expected[i][2]);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(normals[i * 3 + d], expected[i][d] / length, 1e-6) << i;
    }
}

// Positions take the whole matrix, tangents its upper 3x3 part and normals the inverse transpose
// of that part. The non-uniform scale makes the last two differ.
TEST_F(MeshEditingTest, CopyTransformedUsesTheInverseTransposeForNormals)
{
    Mesh* source = NewMesh();
    const Vector3f p[3] = {{1, 2, 3}, {-1, 0, 2}, {0, 1, -4}};
    const Vector3f n[3] = {{0, 0, 1}, {0.6f, 0.8f, 0}, {0.48f, 0.6f, 0.64f}};
    const Vector4f t[3] = {{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0.6f, 0.8f, 1}};
    ASSERT_TRUE(source->SetVertices(p, 3));
    ASSERT_TRUE(source->SetNormals(n, 3));
    ASSERT_TRUE(source->SetTangents(t, 3));
    const int32_t tri[3] = {0, 1, 2};
    ASSERT_TRUE(source->SetIndices(0, tri, 3, kPrimitiveTriangles));

    // Rotation about z by 30 degrees, non-uniform scale (2, 0.5, 3), a move.
    glm::mat4 m(1.0f);
    // Each glm call multiplies on the right, so a point is scaled first, then rotated, then moved.
    // Point (-1, 0, 2) becomes (-2, 0, 6), then about (-1.732, -1, 6), then (2.268, -3, 7).
    m = glm::translate(m, glm::vec3(4, -2, 1));
    m = glm::rotate(m, glm::radians(30.0f), glm::vec3(0, 0, 1));
    m = glm::scale(m, glm::vec3(2.0f, 0.5f, 3.0f));
    Matrix4x4f matrix;
    // glm stores its matrix column by column, with the move in elements 12 to 14. The raw copy
    // relies on Matrix4x4f using the same order.
    std::memcpy(matrix.GetPtr(), glm::value_ptr(m), sizeof(float) * 16);

    Mesh* copy = NewMesh();
    copy->CopyTransformed(*source, matrix);
    ASSERT_EQ(copy->GetVertexCount(), 3u);
    EXPECT_EQ(copy->GetIndexCount(), 3u);
    float pos[9], nor[9], tan[12];
    copy->ReadChannel(kShaderChannelPosition, 3, pos);
    copy->ReadChannel(kShaderChannelNormal, 3, nor);
    copy->ReadChannel(kShaderChannelTangent, 4, tan);
    // Normals are divided by the scale where directions along the surface are multiplied by it:
    // before the rotation, (0.6, 0.8, 0) turns into (0.3, 1.6, 0), not (1.2, 0.4, 0).
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(m));
    for (int i = 0; i < 3; ++i)
    {
        const glm::vec4 ep = m * glm::vec4(p[i].x, p[i].y, p[i].z, 1.0f);
        const glm::vec3 en = glm::normalize(normalMatrix * glm::vec3(n[i].x, n[i].y, n[i].z));
        const glm::vec3 et = glm::normalize(glm::mat3(m) * glm::vec3(t[i].x, t[i].y, t[i].z));
        for (int d = 0; d < 3; ++d)
        {
            EXPECT_NEAR(pos[i * 3 + d], ep[d], 1e-5);
            EXPECT_NEAR(nor[i * 3 + d], en[d], 1e-5);
            EXPECT_NEAR(tan[i * 4 + d], et[d], 1e-5);
        }
        // The fourth component is a sign, not a direction, so it must come through exactly and not
        // be transformed.
        EXPECT_EQ(tan[i * 4 + 3], t[i].w);
    }
}
} // namespace

namespace
{
// One channel per entry of fullWeights lists; frame f of channel c moves
// vertex 1 by (c + 1, f + 1, 0) with normal delta (0, 0, f + 1).
BlendShapeData BlendShapesOf(const std::vector<std::vector<float>>& channelFrames)
{
    // Frames, their delta vertices and their full weights are appended in step, so a frame's
    // position in shapes is also its position in fullWeights.
    BlendShapeData data;
    for (size_t c = 0; c < channelFrames.size(); ++c)
    {
        MeshBlendShapeChannel channel;
        // Taken before the channel's frames are appended, so it points at the first of them. For
        // {{100}, {10}} the channels start at shapes 0 and 1.
        channel.frameIndex = int32_t(data.shapes.size());
        channel.frameCount = int32_t(channelFrames[c].size());
        for (size_t f = 0; f < channelFrames[c].size(); ++f)
        {
            MeshBlendShape shape;
            shape.firstVertex = uint32_t(data.vertices.size());
            shape.vertexCount = 1;
            shape.hasNormals = true;
            BlendShapeVertex v;
            v.index = 1;
            v.vertex = Vector3f(float(c + 1), float(f + 1), 0.0f);
            v.normal = Vector3f(0.0f, 0.0f, float(f + 1));
            data.vertices.push_back(v);
            data.shapes.push_back(shape);
            data.fullWeights.push_back(channelFrames[c][f]);
        }
        data.channels.push_back(channel);
    }
    return data;
}

TEST(BlendShapeEvaluation, FramesApplyByTheirSegmentOfTheChannelWeight)
{
    // Vertex 1 is asked for twice, in slots 1 and 3, and both must move; slots 0 and 2 hold
    // vertices without a delta.
    const uint32_t vertices[4] = {0, 1, 2, 1};
    struct Case
    {
        std::vector<float> frames;
        float weight;
        std::vector<float> frameWeights; // the reference: each frame's share
    };
    // Between two frames the weight is split linearly. For frames 50 and 100 at weight 75 the
    // position is (75 - 50) / 50 = 0.5, half to each; for frames 0 and 100 at weight 10 it is 0.1,
    // leaving 0.9 to the lower frame.
    const Case cases[] = {
        {{100}, 50, {0.5f}},
        {{100}, 150, {1.0f}},             // above the full weight: capped at 1
        {{50, 100}, 75, {0.5f, 0.5f}},
        {{50, 100}, 25, {0.5f, 0.0f}},    // below the first frame
        {{50, 100}, 100, {0.0f, 1.0f}},
        {{50, 100}, 400, {0.0f, 1.0f}},   // past the last frame: the last, fully
        {{50, 50, 100}, 50, {0.0f, 1.0f, 0.0f}}, // a zero-width segment: its upper frame
        {{20, 40, 40, 80}, 40, {0.0f, 1.0f, 0.0f, 0.0f}},
        {{0, 100}, 10, {0.9f, 0.1f}},
        {{-5}, 3, {1.0f}},                // a first frame of weight 0 or less applies fully
        {{100}, 0.00005f, {0.0f}},        // below the threshold: nothing
    };
    for (const Case& c : cases)
    {
        const BlendShapeData data = BlendShapesOf({c.frames});
        // Components are stored in blocks of four: all x, then all y, then all z, so the y of slot
        // 1 is element 4 + 1. Starting from 7 shows that deltas are added to the positions and do
        // not replace them.
        float positions[12] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        float normals[12] = {};
        data.EvaluateAtVertices(&c.weight, 1, true, vertices, positions, normals);
        float expectX = 0, expectY = 0, expectNZ = 0;
        // Frame f moves the vertex by (1, f + 1, 0). Shares of 0.5 and 0.5 give x = 1 and y = 0.5
        // + 1 = 1.5, so 8 and 8.5 are expected.
        for (size_t f = 0; f < c.frameWeights.size(); ++f)
        {
            expectX += c.frameWeights[f] * 1.0f;
            expectY += c.frameWeights[f] * float(f + 1);
            expectNZ += c.frameWeights[f] * float(f + 1);
        }
        EXPECT_FLOAT_EQ(positions[1], 7 + expectX) << c.weight;
        EXPECT_FLOAT_EQ(positions[4 + 1], 7 + expectY) << c.weight;
        EXPECT_FLOAT_EQ(positions[4 + 3], 7 + expectY) << c.weight;
        EXPECT_FLOAT_EQ(normals[8 + 1], expectNZ) << c.weight;
        // Vertices the shapes do not move keep what they had.
        EXPECT_EQ(positions[0], 7.0f);
        EXPECT_EQ(positions[2], 7.0f);
        EXPECT_EQ(normals[0], 0.0f);
    }

    // Two channels add up; no normals when not asked.
    const BlendShapeData two = BlendShapesOf({{100}, {10}});
    // Each channel is measured against its own full weight: 50 of 100 is half, 10 of 10 is all, so
    // x becomes 0.5 * 1 + 1 * 2 = 2.5.
    const float weights[2] = {50, 10};
    float positions[12] = {}, normals[12] = {};
    two.EvaluateAtVertices(weights, 2, false, vertices, positions, normals);
    EXPECT_FLOAT_EQ(positions[1], 0.5f * 1 + 1.0f * 2);
    EXPECT_EQ(normals[9], 0.0f);
}

// Skinning data is stored with four bones per vertex. Views with one or two are derived from it on
// request and have to be dropped together with it.
TEST_F(MeshEditingTest, BoneWeightViewsAreCachedUntilCachedDataIsCleared)
{
    Mesh* mesh = MeshOf(3);
    EXPECT_EQ(mesh->GetBoneWeights(4), nullptr);
    const BoneWeights4 skin[3] = {{{0.6f, 0.2f, 0.2f, 0}, {3, 1, 2, 0}},
                                  {{0, 0, 0.5f, 0.5f}, {4, 5, 6, 7}},
                                  {{1, 0, 0, 0}, {2, 0, 0, 0}}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    // The two-bone view keeps the first two weights and rescales them to a sum of 1: 0.6 and 0.2
    // become 0.75 and 0.25.
    const BoneWeights2* two = static_cast<const BoneWeights2*>(mesh->GetBoneWeights(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    // First two weights summing to 0: all on the first bone.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    // The one-bone view has no weights, just one bone index per vertex.
    const int32_t* one = static_cast<const int32_t*>(mesh->GetBoneWeights(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[2], 2);
    EXPECT_EQ(mesh->GetBoneWeights(3), nullptr);
    EXPECT_EQ(mesh->GetBoneWeights(2), two); // cached
    EXPECT_EQ(mesh->GetSharedData().twoBoneCache.size(), 3u);
    mesh->Clear(true);
    // Clear has to empty both caches, or a later request could return views of the old skin. The
    // pointers taken above must not be used from here on.
    EXPECT_TRUE(mesh->GetSharedData().twoBoneCache.empty());
    EXPECT_TRUE(mesh->GetSharedData().oneBoneCache.empty());
    EXPECT_EQ(mesh->GetBoneWeights(2), nullptr);
}
} // namespace
