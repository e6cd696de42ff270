// The stored mesh: version-8 bytes laid out by hand (in both byte orders),
// version-5 per-channel arrays, raw and compressed writes, in-memory copies,
// and the check that leaves broken stored meshes empty.
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/CompressedMesh.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Little- or big-endian bytes of the stored layout, with the alignment the
// format asks for.
struct MeshByteLayer
{
    bool big = false;
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    // The cast keeps the low byte, so 0x0102 gives 01 02 when big is set and 02 01 when it is not.
    void U16(uint16_t v)
    {
        U8(uint8_t(big ? v >> 8 : v));
        U8(uint8_t(big ? v : v >> 8));
    }
    void U32(uint32_t v)
    {
        // The shifts run 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for little-endian, so 3 is
        // laid as 00 00 00 03 or 03 00 00 00.
        for (int i = 0; i < 4; ++i)
            U8(uint8_t(v >> (8 * (big ? 3 - i : i))));
    }
    void F32(float f)
    {
        // Copying the bits keeps the float's exact pattern and lets U32 apply the byte order.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // Pads to a multiple of four counted from the start of the buffer, so the layer has to begin
    // at the first byte of the stored object. Already aligned bytes get no padding.
    void Align()
    {
        while (bytes.size() % 4 != 0)
            U8(0);
    }
    void String(const char* s)
    {
        // The length goes first and the terminating zero is not stored. The name "laid" takes 4 +
        // 4 bytes and needs no padding.
        U32(uint32_t(std::strlen(s)));
        for (const char* c = s; *c != 0; ++c)
            U8(uint8_t(*c));
        Align();
    }
    void Box(const Vector3f& c, const Vector3f& e)
    {
        for (float f : {c.x, c.y, c.z, e.x, e.y, e.z})
            F32(f);
    }
};

// A raw stored mesh of positions only, with what each row of the broken
// table changes.
struct LaidMesh
{
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    std::vector<uint16_t> indices = {0, 1, 2};
    // Counted in bytes, not in indices. An index is two bytes wide, so the value 1 would start in
    // the middle of one.
    uint32_t firstByte = 0;
    uint32_t indexCount = 3;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 3;
    ChannelInfo position = {0, 0, kVertexFormatFloat, 3};
    // Added to the stored byte size of the vertex data. Use multiples of four, because Lay writes
    // that data one float at a time.
    int32_t dataSizeDelta = 0;
    std::vector<BlendShapeVertex> shapeVertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<BoneWeights4> skin;
    uint32_t bindPoses = 0;

    // The bytes carry no field names, so order, width and padding alone tell the streamed reader
    // what a value is. A field added to or moved in the stored mesh has to be changed at the same
    // place here.
    std::vector<uint8_t> Lay(bool big = false) const
    {
        MeshByteLayer b;
        b.big = big;
        b.String("laid");
        b.U32(1); // sub-meshes
        b.U32(firstByte);
        b.U32(indexCount);
        b.U32(0);
        b.U32(firstVertex);
        b.U32(vertexCount);
        // Centre and extent of the default positions, which span 0 to 1 in x and 0 to 2 in y. The
        // box is fixed and does not follow a changed position list.
        b.Box(Vector3f(0.5f, 1, 0), Vector3f(0.5f, 1, 0));
        b.U32(uint32_t(shapeVertices.size()));
        for (const BlendShapeVertex& v : shapeVertices)
        {
            // Nine floats and the index make 40 bytes per record.
            for (const Vector3f& d : {v.vertex, v.normal, v.tangent})
                for (float f : {d.x, d.y, d.z})
                    b.F32(f);
            b.U32(v.index);
        }
        b.U32(uint32_t(shapes.size()));
        for (const MeshBlendShape& s : shapes)
        {
            b.U32(s.firstVertex);
            b.U32(s.vertexCount);
            // The two flags are single bytes, so each shape is padded on its own: 4 + 4 + 1 + 1
            // and 2 of padding make 12 bytes.
            b.U8(s.hasNormals);
            b.U8(s.hasTangents);
            b.Align();
        }
        b.U32(0);                     // channels
        b.U32(uint32_t(shapes.size())); // full weights
        for (size_t i = 0; i < shapes.size(); ++i)
            b.F32(100.0f);
        b.U32(bindPoses);
        for (uint32_t i = 0; i < bindPoses * 16; ++i)
            b.F32(i % 5 == 0 ? 1.0f : 0.0f);
        b.U32(0); // bone hashes
        b.U32(0); // root bone hash
        b.U8(0);  // compression
        b.U8(1);  // readable
        b.U8(0);
        b.U8(0);
        b.Align();
        // The length is in bytes: three indices give 6, and the Align after them adds 2.
        b.U32(uint32_t(indices.size() * 2));
        for (uint16_t i : indices)
            b.U16(i);
        b.Align();
        b.U32(uint32_t(skin.size()));
        for (const BoneWeights4& w : skin)
        {
            for (float f : w.weight)
                b.F32(f);
            for (int32_t i : w.boneIndex)
                b.U32(uint32_t(i));
        }
        // Vertex data.
        b.U32(1);
        // The stored vertex count comes from the positions, independently of the sub-mesh's
        // vertexCount, so a test can make the two disagree.
        b.U32(uint32_t(positions.size()));
        b.U32(8);
        b.U8(position.stream);
        b.U8(position.offset);
        b.U8(position.format);
        b.U8(position.dimension);
        // A channel record is four bytes, so one zero U32 stands for each of the seven unused
        // channels, in either byte order.
        for (int c = 1; c < 8; ++c)
            b.U32(0);
        // Three positions give 36 bytes, and a delta of -4 gives 32. The arithmetic is signed so
        // that the delta can shorten the data.
        const int32_t size = int32_t(positions.size() * 12) + dataSizeDelta;
        b.U32(uint32_t(size));
        // One float per step: i = 16 is position 16 / 12 = 1, component 4 % 3 = 1, its y. The wrap
        // around the position list keeps a positive delta from reading past its end.
        for (int32_t i = 0; i < size; i += 4)
        {
            const Vector3f& p = positions[size_t(i / 12) % positions.size()];
            b.F32((&p.x)[(i / 4) % 3]);
        }
        b.Align();
        // An empty compressed mesh: five float vectors, five integer ones.
        const char kinds[] = "ffffiiifii";
        // The letters must follow the stored order of the packed vectors. A float vector carries
        // two floats more than an integer one, so an empty one takes 20 bytes against 12, padding
        // included.
        for (const char* k = kinds; *k != 0; ++k)
        {
            b.U32(0);
            if (*k == 'f')
            {
                b.F32(0);
                b.F32(0);
            }
            b.U32(0);
            b.U8(0);
            b.Align();
        }
        b.U32(0); // uv info
        b.Box(Vector3f(0.5f, 1, 0), Vector3f(0.5f, 1, 0));
        b.U32(0); // usage flags
        b.U32(0);
        b.U32(0);
        return b.bytes;
    }
};

class MeshSerializationTest : public testing::Test
{
protected:
    // The engine classes have to be started before NewMesh can produce an object.
    MeshSerializationTest() { StartEngineClassesForTests(); }
    ~MeshSerializationTest() override
    {
        // Meshes are destroyed here and not in the tests, so they are cleaned up even when an
        // ASSERT returns early. A test must not destroy a mesh it got from NewMesh.
        for (Object* object : m_Objects)
            DestroyObjectHighLevel(object);
    }
    Mesh* NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        return mesh;
    }
    // Reads through a type tree that describes the stored layout, so the data may have an older
    // layout or, with the swap flag, the other byte order. The tree must describe exactly these
    // bytes. The byte array is declared before the source and the reader so that it outlives both.
    Mesh* ReadSafely(const TypeTree& tree, const std::vector<uint8_t>& data, uint32_t flags = 0)
    {
        Mesh* mesh = NewMesh();
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        reader.TransferRoot(*mesh);
        reader.End();
        return mesh;
    }
    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        std::vector<Vector3f> p(mesh.GetVertexCount());
        mesh.GetVertices(p.data());
        return p;
    }
    std::vector<Object*> m_Objects;
};

TEST_F(MeshSerializationTest, HandLaidRawMeshReadsAndWritesBackByteForByte)
{
    const LaidMesh laid;
    const std::vector<uint8_t> bytes = laid.Lay();
    Mesh* mesh = NewMesh();
    LogCapture log;
    // Consuming exactly the stored size shows that the layout above and the mesh agree on the
    // fields, widths and padding.
    EXPECT_EQ(ReadStreamed(*mesh, bytes), bytes.size());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_STREQ(mesh->GetName(), "laid");
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(Positions(*mesh)[2], Vector3f(0, 2, 0));
    ASSERT_EQ(mesh->GetIndexCount(), 3u);
    EXPECT_EQ(mesh->GetIndexData()[1], 1);
    EXPECT_EQ(mesh->GetBounds().GetExtent(), Vector3f(0.5f, 1, 0));
    EXPECT_EQ(WriteStreamed(*mesh), bytes);

    // The same bytes in the other byte order, through the tolerant reader.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree comes from the mesh just read, so it describes the current layout and fits the
    // hand-laid bytes as well.
    generator.TransferRoot(*mesh);
    Mesh* swapped = ReadSafely(tree, laid.Lay(true), kSwapEndianess);
    ASSERT_EQ(swapped->GetVertexCount(), 3u);
    EXPECT_EQ(Positions(*swapped)[1], Vector3f(1, 0, 0));
    EXPECT_EQ(swapped->GetIndexData()[2], 2);
    // Writing the swapped mesh must give the little-endian bytes again. That covers the index
    // buffer and vertex data too, which have to be swapped by the width of their elements.
    EXPECT_EQ(WriteStreamed(*swapped), bytes);
}

// The fields of a version-5 mesh that matter here: per-channel arrays.
struct VersionFiveMesh
{
    std::vector<Vector3f> vertices, normals;
    // Answers with Mesh's type, so the tree and the bytes made from this struct are those of a
    // stored mesh.
    const TypeRecord* GetType() const { return TypeOf<Mesh>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes into the type tree, which is how the reader learns that these are
        // per-channel arrays.
        transfer.SetVersion(5);
        core::string name("old", kMemString);
        transfer.Transfer(name, "m_Name");
        dynamic_array<Vector3f> v(kMemTempAlloc), n(kMemTempAlloc);
        // The arrays are copied out and never back, so this Transfer serves for generating the
        // tree and for writing, not for reading.
        v.assign(vertices.data(), vertices.data() + vertices.size());
        n.assign(normals.data(), normals.data() + normals.size());
        transfer.Transfer(v, "m_Vertices", kAlignBytesFlag);
        transfer.Transfer(n, "m_Normals", kAlignBytesFlag);
    }
};

TEST_F(MeshSerializationTest, VersionFiveArraysBecomeChannels)
{
    VersionFiveMesh stored;
    stored.vertices = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    // One normal fewer than there are vertices, to show that the vertex count follows the
    // positions and the missing normal is filled with zeros.
    stored.normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    Mesh* mesh = ReadSafely(tree, WriteStreamed(stored));
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetAvailableChannels(), (1u << kShaderChannelPosition) | (1u << kShaderChannelNormal));
    EXPECT_EQ(Positions(*mesh)[3], Vector3f(4, 4, 4));
    float normals[12];
    mesh->ReadChannel(kShaderChannelNormal, 3, normals);
    // Three floats per normal: entry 6 is the x of the third one, and entries 9 to 11 belong to
    // the fourth.
    EXPECT_EQ(normals[6], 1.0f);
    EXPECT_EQ(normals[9], 0.0f); // the fourth normal is not in the file
    EXPECT_EQ(normals[11], 0.0f);
}

TEST_F(MeshSerializationTest, BrokenStoredMeshesAreLeftEmpty)
{
    struct Row
    {
        // Compared as part of the full log message, so it must match the engine's wording exactly.
        const char* fault;
        std::function<void(LaidMesh&)> breakIt;
    };
    // Each row breaks one rule of an otherwise valid mesh with 3 vertices and 3 indices. In the
    // third row, one index from byte 1 would end inside the 6-byte buffer, yet the odd start is
    // refused. The shape rows ask for 2 entries where 1 is stored, and name vertex 3.
    const Row rows[] = {
        {"an index is not below the vertex count", [](LaidMesh& m) { m.indices = {0, 1, 3}; }},
        {"a sub-mesh reaches outside the index buffer", [](LaidMesh& m) { m.indexCount = 4; }},
        {"a sub-mesh reaches outside the index buffer", [](LaidMesh& m) { m.firstByte = 1; m.indexCount = 1; }},
        {"its blend shapes reach outside their arrays or the vertices",
         [](LaidMesh& m) { m.shapes = {{0, 2, false, false}}; m.shapeVertices.resize(1); }},
        {"its blend shapes reach outside their arrays or the vertices",
         [](LaidMesh& m) { m.shapes = {{0, 1, false, false}}; m.shapeVertices.resize(1); m.shapeVertices[0].index = 3; }},
        {"a bone index is not below the bind-pose count",
         [](LaidMesh& m) {
             // Two poses allow bone indices 0 and 1, so 2 is the first bad value. The skin has
             // three entries to match the vertices, which keeps the weight-count rule out of this
             // row.
             m.bindPoses = 2;
             m.skin.assign(3, BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
             m.skin[1].boneIndex[0] = 2;
         }},
        {"its bone weights do not match the vertex count",
         [](LaidMesh& m) { m.bindPoses = 1; m.skin.assign(2, BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}}); }},
    };
    for (const Row& row : rows)
    {
        LaidMesh laid;
        row.breakIt(laid);
        Mesh* mesh = NewMesh();
        LogCapture log;
        ReadStreamed(*mesh, laid.Lay());
        // The message names the mesh, so the name must survive even though the geometry is
        // dropped.
        EXPECT_EQ(log.Count(LogType_Error, std::string("Mesh 'laid' is corrupt (") + row.fault + ") and is left empty."),
                  1u)
            << row.fault;
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(mesh->GetIndexCount(), 0u);
        // An emptied mesh still has one sub-mesh, with no indices. The ASSERT guards the
        // GetSubMesh(0) call below.
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    }

    // Vertex bytes short of the layout and unknown channel records are
    // handled by the vertex data itself (dropped, or the default layout):
    // what stays fits the stored bytes.
    for (auto breakIt : std::vector<std::function<void(LaidMesh&)>>{
             [](LaidMesh& m) { m.dataSizeDelta = -4; },
             [](LaidMesh& m) { m.position.format = 13; },
             [](LaidMesh& m) { m.position.stream = 4; }})
    {
        LaidMesh laid;
        breakIt(laid);
        Mesh* mesh = NewMesh();
        LogCapture log;
        ReadStreamed(*mesh, laid.Lay());
        // At least one message is asked for and no exact number, since the cases are handled in
        // different ways.
        EXPECT_GE(log.Count(), 1u);
        const VertexData& data = mesh->GetVertexData();
        // The product is taken in 64 bits so that a large size and count cannot wrap round and
        // seem to fit.
        EXPECT_LE(uint64_t(data.GetVertexSize()) * data.GetVertexCount(), data.GetDataSize());
    }
}

// A sub-mesh's vertex range is what dynamic batching copies and rebases its
// indices against: a stored range that misses some of its indices, or runs
// past the vertices, is recomputed from the indices when the mesh is read.
// A range that holds every index and lies inside the vertices is kept.
TEST_F(MeshSerializationTest, StoredSubMeshVertexRangesAreMadeToHoldTheirIndices)
{
    // The stored pair goes in and the second pair is expected after reading. For indices 1, 2, 1
    // the recomputed range starts at 1 and counts 2 - 1 + 1 = 2. In the last row 0xFFFFFFFF + 2 is
    // 1 in 32 bits, which would look as if it lay inside three vertices, so the range check must
    // not rely on a 32-bit sum.
    const struct
    {
        std::vector<uint16_t> indices;
        uint32_t storedFirst, storedCount;
        uint32_t first, count;
        bool warned;
    } rows[] = {
        {{0, 1, 2}, 0, 3, 0, 3, false},
        {{1, 2, 1}, 0, 3, 0, 3, false}, // wider than its indices: kept
        {{0, 1, 2}, 0, 2, 0, 3, true},
        {{0, 1, 2}, 2, 1, 0, 3, true},
        {{1, 2, 1}, 1, 5, 1, 2, true},          // past the three vertices
        {{1, 2, 1}, 0xFFFFFFFFu, 2, 1, 2, true}, // first + count wraps
    };
    for (const auto& row : rows)
    {
        LaidMesh laid;
        laid.indices = row.indices;
        laid.firstVertex = row.storedFirst;
        laid.vertexCount = row.storedCount;
        Mesh* mesh = NewMesh();
        LogCapture log;
        const std::vector<uint8_t> bytes = laid.Lay();
        EXPECT_EQ(ReadStreamed(*mesh, bytes), bytes.size());
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        // A bad vertex range is repaired and the indices stay, unlike the faults above that empty
        // the mesh.
        EXPECT_EQ(mesh->GetIndexCount(), 3u) << row.storedFirst << ", " << row.storedCount;
        EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, row.first) << row.storedFirst << ", " << row.storedCount;
        EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, row.count) << row.storedFirst << ", " << row.storedCount;
        EXPECT_EQ(log.Count(), row.warned ? 1u : 0u) << row.storedFirst << ", " << row.storedCount;
        if (row.warned)
        {
            EXPECT_TRUE(log.Contains(LogType_Warning, "Mesh 'laid'"));
        }
    }

    // No indices: the range is empty, and a stored one past the vertices is
    // cleared.
    LaidMesh empty;
    // The three vertices stay, so 7 + 2 lies past them, and there is no index to compute a new
    // range from.
    empty.indices.clear();
    empty.indexCount = 0;
    empty.firstVertex = 7;
    empty.vertexCount = 2;
    Mesh* mesh = NewMesh();
    LogCapture log;
    ReadStreamed(*mesh, empty.Lay());
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 0u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 0u);
    EXPECT_EQ(log.Count(), 1u);
}

// A mesh with every channel the compressed form carries, and a skin.
Mesh* FillForCompression(Mesh& mesh, uint32_t n)
{
    std::vector<Vector3f> p(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<float> uv(n * 2);
    std::vector<ColorRGBA32> colours(n);
    std::vector<BoneWeights4> skin(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        // x runs within -3 to 3, a span of at most 6, which the compression test uses to work out
        // its tolerance.
        const float a = float(i) * 0.37f;
        p[i] = Vector3f(std::cos(a) * 3, float(i) * 0.1f, std::sin(a) * 2);
        normals[i] = Normalize(Vector3f(std::cos(a), 0.3f, std::sin(a)));
        // w alternates between -1 and 1, so a sign that is lost or shifted by one vertex shows up.
        tangents[i] = Vector4f(-std::sin(a), 0, std::cos(a), i % 2 ? 1.0f : -1.0f);
        uv[i * 2] = float(i) / float(n);
        uv[i * 2 + 1] = 1.0f - float(i) / float(n);
        // The casts wrap on purpose of range: i = 39 gives 273, which is stored as 17.
        colours[i] = ColorRGBA32(uint8_t(i * 7), uint8_t(255 - i), 128, 255);
        // Three weights are used and the fourth is zero. Bone indices stay at 0 to 2, below the
        // three bind poses set further down.
        skin[i] = BoneWeights4{{0.5f, 0.3f, 0.2f, 0.0f}, {int32_t(i % 3), 1, 2, 0}};
    }
    // Positions go first because they set the vertex count that the other channels are given for.
    EXPECT_TRUE(mesh.SetVertices(p.data(), n));
    EXPECT_TRUE(mesh.SetNormals(normals.data(), n));
    EXPECT_TRUE(mesh.SetTangents(tangents.data(), n));
    EXPECT_TRUE(mesh.SetUVs(0, uv.data(), 2, n));
    EXPECT_TRUE(mesh.SetColors32(colours.data(), n));
    std::vector<int32_t> tris;
    // Written as i + 2 < n because n - 2 would wrap for an unsigned n below 2. For n = 40 this
    // gives 38 overlapping triangles, 114 indices.
    for (uint32_t i = 0; i + 2 < n; ++i)
        tris.insert(tris.end(), {int32_t(i), int32_t(i + 1), int32_t(i + 2)});
    EXPECT_TRUE(mesh.SetIndices(0, tris.data(), uint32_t(tris.size()), kPrimitiveTriangles));
    std::vector<Matrix4x4f> poses(3, Matrix4x4f::identity);
    mesh.SetBindPoses(poses.data(), 3);
    EXPECT_TRUE(mesh.SetBoneWeights(skin.data(), n));
    mesh.RecalculateBounds();
    return &mesh;
}

TEST_F(MeshSerializationTest, CompressedMeshesRoundTripWithinTheirBitsAndCopiesStayRaw)
{
    Mesh* source = FillForCompression(*NewMesh(), 40);
    source->SetName("packed");
    source->SetMeshCompression(1);

    // A copy in memory keeps the raw values exactly.
    Mesh* copy = NewMesh();
    // Compression is already switched on for the source, so exact equality shows that a copy in
    // memory does not go through the packed form.
    CopySerializedData(*source, *copy);
    EXPECT_EQ(Positions(*copy), Positions(*source));

    const std::vector<uint8_t> bytes = WriteStreamed(*source);
    Mesh* read = NewMesh();
    LogCapture log;
    ReadStreamed(*read, bytes);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(read->GetVertexCount(), 40u);
    EXPECT_EQ(read->GetIndexCount(), source->GetIndexCount());
    const std::vector<Vector3f> a = Positions(*source), b = Positions(*read);
    // One step of a 20-bit value over the widest span, 6. An error of one step on each axis has
    // length 1.74 steps at most, so the limit of 2 below holds for the whole vector.
    const float step = 6.0f / float((1 << 20) - 1);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_LE(Magnitude(a[i] - b[i]), 2 * step) << i;
    float n0[120], n1[120];
    source->ReadChannel(kShaderChannelNormal, 3, n0);
    read->ReadChannel(kShaderChannelNormal, 3, n1);
    // x and y within their 10-bit steps; z, rebuilt from them, grows the
    // error where it is near 0.
    for (int i = 0; i < 120; ++i)
        EXPECT_NEAR(n0[i], n1[i], i % 3 == 2 ? 2e-2 : 4e-3) << i;
    ColorRGBA32 c0[40], c1[40];
    source->GetColors32(c0);
    read->GetColors32(c1);
    // Colour bytes must come back exactly, unlike positions and normals.
    EXPECT_EQ(std::memcmp(c0, c1, sizeof(c0)), 0);
    ASSERT_EQ(read->GetSharedData().skin.size(), 40u);
    // Weights are stored in 31sts: 0.5 becomes 15, 0.3 becomes 9, and the third takes the rest, 31
    // - 15 - 9 = 7, where truncating 0.2 would give 6. The bone is 5 % 3 = 2.
    EXPECT_EQ(read->GetSharedData().skin[5].weight[2], 7.0f / 31.0f);
    EXPECT_EQ(read->GetSharedData().skin[5].boneIndex[0], 2);
}

TEST_F(MeshSerializationTest, CorruptCompressedMeshIsRefusedAndLeavesTheRawFields)
{
    // The first compressed vector's item count is not a multiple of 3.
    Mesh* source = FillForCompression(*NewMesh(), 6);
    source->SetMeshCompression(3);
    CompressedMesh packed;
    MeshCompressionBits bits;
    ASSERT_TRUE(GetMeshCompressionBits(3, bits));
    packed.Compress(*source, bits);
    EXPECT_EQ(packed.m_Vertices.m_BitSize, 10);
    // One sign per vertex, which is why a count of 5 is broken in the table below.
    EXPECT_EQ(packed.m_NormalSigns.m_NumItems, 6u);

    struct Case
    {
        const char* what;
        std::function<void(CompressedMesh&)> breakIt;
    };
    // Six vertices need 18 position floats, so 17 cannot be right, and 33 bits do not fit a 32-bit
    // integer. Eighteen values of 10 bits need 23 bytes, more than the 3 that are left. Eight
    // colour floats are too few for six vertices.
    const Case cases[] = {
        {"vertex count", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 17; }},
        {"bit size", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 33; }},
        {"short data", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(3); }},
        {"uv list", [](CompressedMesh& c) { c.m_UVInfo = 0x7777; }},
        {"normal signs", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 5; }},
        {"colours", [](CompressedMesh& c) { c.m_FloatColors.m_NumItems = 8; }},
    };
    for (const Case& c : cases)
    {
        // Each case works on its own copy, so the breaks do not add up and packed stays usable for
        // the checks after the loop.
        CompressedMesh broken = packed;
        c.breakIt(broken);
        Mesh* target = NewMesh();
        LogCapture log;
        EXPECT_FALSE(broken.Decompress(*target)) << c.what;
        EXPECT_EQ(log.Count(LogType_Error, "Corrupt compressed mesh"), 1u) << c.what;
        EXPECT_EQ(target->GetVertexCount(), 0u);
    }

    // A weight list longer than the vertices and a bone list shorter than the
    // weights stay inside the skin and the lists.
    CompressedMesh skinny = packed;
    // The first 12 entries are 31 and the other 28 are zero. A weight of 31 completes a vertex at
    // once, so the six vertices use the first six entries and the rest must be ignored.
    const uint32_t weights[40] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
    skinny.m_Weights.PackInts(weights, 40);
    const uint32_t bones[2] = {1, 2};
    skinny.m_BoneIndices.PackInts(bones, 2);
    Mesh* target = NewMesh();
    ASSERT_TRUE(skinny.Decompress(*target));
    ASSERT_EQ(target->GetSharedData().skin.size(), 6u);
    // Vertex 0 takes bone 1 and vertex 1 takes bone 2. The bone list is then used up, so vertex 2
    // gets no weight.
    EXPECT_EQ(target->GetSharedData().skin[1].boneIndex[0], 2);
    EXPECT_EQ(target->GetSharedData().skin[2].weight[0], 0.0f);

    // Billions of zero-bit weights and bones: only four a vertex are read.
    skinny.m_Weights.m_NumItems = skinny.m_BoneIndices.m_NumItems = 3000000000u;
    // At zero bits an item takes no storage, so the cleared data still satisfies the size check
    // and the huge count gets through to the skin decoding, which has to limit the work itself.
    skinny.m_Weights.m_BitSize = skinny.m_BoneIndices.m_BitSize = 0;
    skinny.m_Weights.m_Data.clear();
    skinny.m_BoneIndices.m_Data.clear();
    ASSERT_TRUE(skinny.Decompress(*target));
    ASSERT_EQ(target->GetSharedData().skin.size(), 6u);
    EXPECT_EQ(target->GetSharedData().skin[5].boneIndex[3], 0);

    // A NaN colour start decodes as black bytes.
    CompressedMesh dark = packed;
    // A NaN start makes the decoded colour floats NaN. Converting NaN to an integer is undefined
    // in C++, so the decoder has to settle on a value before the cast.
    dark.m_FloatColors.m_Start = std::nanf("");
    ASSERT_TRUE(dark.Decompress(*target));
    ColorRGBA32 colours[6];
    target->GetColors32(colours);
    EXPECT_EQ(colours[3].g, 0);
}

TEST_F(MeshSerializationTest, SkinPackingSumsTo31AndKeepsTheBones)
{
    struct Case
    {
        BoneWeights4 in;
        std::vector<uint32_t> weights, bones;
    };
    // All-zero weights are stored as a full 31 on the first bone. Packing stops once the sum
    // reaches 31, so a single full weight takes one entry. With four equal weights, 0.25 * 31 is
    // cut to 7 three times; the fourth, 31 - 21 = 10, is implied and not stored, but its bone is.
    const Case cases[] = {
        {{{0, 0, 0, 0}, {4, 5, 6, 7}}, {31}, {4}},
        {{{0.5f, 0.3f, 0.2f, 0}, {1, 2, 3, 0}}, {15, 9, 7}, {1, 2, 3}},
        {{{1, 0, 0, 0}, {9, 0, 0, 0}}, {31}, {9}},
        {{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}}, {7, 7, 7}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = NewMesh();
        const Vector3f p(0, 0, 0);
        ASSERT_TRUE(mesh->SetVertices(&p, 1));
        ASSERT_TRUE(mesh->SetBoneWeights(&c.in, 1));
        CompressedMesh packed;
        packed.Compress(*mesh, MeshCompressionBits{20, 10, 16, 8});
        // The unpack calls write as many values as the vector holds, so the buffers are sized from
        // the item counts first.
        std::vector<uint32_t> w(packed.m_Weights.m_NumItems), b(packed.m_BoneIndices.m_NumItems);
        packed.m_Weights.UnpackInts(w.data());
        packed.m_BoneIndices.UnpackInts(b.data());
        EXPECT_EQ(w, c.weights);
        EXPECT_EQ(b, c.bones);
    }

    // Random weights: every vertex sums to 31 and decodes within 1/31.
    Mesh* mesh = NewMesh();
    const uint32_t n = 200;
    std::vector<Vector3f> p(n, Vector3f(0, 0, 0));
    std::vector<BoneWeights4> skin(n);
    // A fixed seed makes a failure repeatable. The low 8 bits are shifted away because in a
    // generator that wraps at a power of two they repeat after a short period.
    uint32_t seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (BoneWeights4& w : skin)
    {
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            w.weight[k] = float(next() % 1000) * (next() % 3 == 0 ? 0.0f : 1.0f);
            w.boneIndex[k] = int32_t(next() % 50);
            sum += w.weight[k];
        }
        // Scales the weights to a sum of 1. A vertex whose draws were all zero stays zero, which
        // avoids dividing by zero and covers the case that comes back as full weight on the first
        // bone.
        for (int k = 0; k < 4; ++k)
            w.weight[k] = sum > 0 ? w.weight[k] / sum : 0.0f;
    }
    ASSERT_TRUE(mesh->SetVertices(p.data(), n));
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), n));
    CompressedMesh packed;
    packed.Compress(*mesh, MeshCompressionBits{20, 10, 16, 8});
    Mesh* back = NewMesh();
    ASSERT_TRUE(packed.Decompress(*back));
    const dynamic_array<BoneWeights4>& out = back->GetSharedData().skin;
    ASSERT_EQ(out.size(), n);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Every slot but the last one written loses less than 1/31 to the
        // truncation; the last takes what makes the sum 31 / 31.
        int last = 0;
        // Ends as the highest slot with a weight, or 0 if no slot has one.
        for (int k = 0; k < 4; ++k)
            last = out[i].weight[k] > 0.0f ? k : last;
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            sum += out[i].weight[k];
            // Bones are compared just for slots that carry weight, since the bone of an unused
            // slot need not survive packing.
            if (out[i].weight[k] > 0.0f)
            {
                EXPECT_EQ(out[i].boneIndex[k], skin[i].boneIndex[k]) << i;
            }
            // The last slot is left out because it collects what the others lost: four weights of
            // 0.25 decode as 7/31 three times and 10/31, which is 0.07 too high. The extra 1e-6
            // covers float rounding.
            if (k < last)
            {
                EXPECT_LE(std::fabs(out[i].weight[k] - skin[i].weight[k]), 1.0f / 31.0f + 1e-6f) << i << " " << k;
            }
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << i;
    }
}
} // namespace
