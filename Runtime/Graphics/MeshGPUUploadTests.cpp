/*
 * Checks how a Mesh turns its CPU vertices and indices into device buffers, and when it leaves
 * them alone. A recording device logs the calls and forwards them to a null device whose buffers
 * can be read back as bytes. A test builds a mesh with known values through the fixture, sets
 * indices or flags, clears the log and then asks for an upload or for draw buffers. It then
 * compares the counted log lines, the buffer bytes and the mesh's changed bits with worked-out
 * values. Clearing the log comes just before the step under test, since the counts cover whatever
 * was logged since then.
 */
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The channels UploadMesh fills. Three position floats and two uv floats take 12 + 8 = 20 bytes a
// vertex when they share a stream.
const uint32_t kUploadPositionUV = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);

// Owns the device pair and the meshes of one test. gtest builds a new fixture for each test, so
// the log and the mesh list start empty.
class MeshUploadTest : public testing::Test
{
protected:
    // The name null is the GfxDeviceNull member, not a null pointer: recording is built around
    // that object.
    MeshUploadTest() : recording(null)
    {
        StartEngineClassesForTests();
        // Both device slots get the recorder, so calls made through either one land in the same
        // log.
        SetGfxDevice(&recording);
        SetRealGfxDevice(&recording);
    }
    ~MeshUploadTest() override
    {
        // Meshes are destroyed while the device is still set, because their buffers were made
        // through it; the two slots are cleared after that, before the device members themselves
        // go away.
        for (Mesh* mesh : meshes)
            DestroyObjectHighLevel(mesh);
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }

    // n vertices: position (i, 2i, 3i) and uv (i, -i) in one stream of
    // stride 20 unless streamMasks says otherwise.
    Mesh* UploadMesh(uint32_t n, const uint32_t* streamMasks = nullptr)
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The abnormal bounds test expects this exact name inside the logged error text.
        mesh->SetName("upload");
        // Handing the mesh to the list makes the destructor destroy it, so tests never delete what
        // they get back.
        meshes.push_back(mesh);
        if (streamMasks != nullptr)
        {
            // Lay the streams out first; the mesh keeps an assignment it has.
            mesh->GetVertexDataForWriting().Resize(n, kUploadPositionUV, 0, streamMasks, kDefaultVertexChannelFormats);
            EXPECT_TRUE(mesh->ResizeVertices(n, 0, 0));
        }
        else
            EXPECT_TRUE(mesh->ResizeVertices(n, kUploadPositionUV, 0));
        // Runs after the resize in both branches, as the channel pointers and strides it asks for
        // depend on the final layout.
        WritePositions(*mesh, 0.0f);
        return mesh;
    }

    // Rewrites position and uv of all vertices and marks both channels as changed, which makes the
    // next upload do work. The offset goes to x alone: with offset 100, vertex 1 gets position
    // (101, 2, 3) and uv (1, -1). The mesh must have both channels, since neither pointer is
    // checked.
    static void WritePositions(Mesh& mesh, float offset)
    {
        VertexData& data = mesh.GetVertexDataForWriting();
        uint32_t stride = 0;
        // Each channel brings its own stride, so the loop works for one interleaved stream (20 and
        // 20) as well as for split streams (12 and 8).
        uint8_t* p = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
        uint32_t uvStride = 0;
        uint8_t* uv = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
        for (uint32_t i = 0; i < data.GetVertexCount(); ++i)
        {
            const float v[3] = {float(i) + offset, float(2 * i), float(3 * i)};
            const float t[2] = {float(i), -float(i)};
            std::memcpy(p + i * stride, v, sizeof(v));
            std::memcpy(uv + i * uvStride, t, sizeof(t));
        }
        mesh.SetChangedAndNotify(kUploadPositionUV, false);
    }

    // Reads the buffer as 16-bit indices, so 12 bytes give 6 values. The bytes are copied out
    // because the byte array promises no uint16_t alignment.
    static std::vector<uint16_t> IndexBufferContents(const GfxBuffer* buffer)
    {
        const dynamic_array<uint8_t>& bytes = GfxDeviceNull::GetBufferBytes(*buffer);
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    // Counts log lines that begin with the prefix. A bare "CreateBuffer" therefore covers vertex
    // and index buffers alike, while a longer prefix pins down kind, size and stride.
    size_t CountLog(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : recording.GetLog())
            count += line.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

    // Declared ahead of recording, which refers to it: members are built in this order and
    // destroyed in reverse, so the recorder never outlives its target.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    std::vector<Mesh*> meshes;
};

TEST_F(MeshUploadTest, DrawingUploadsOneBufferPerStreamWithTheMeshBytesOnce)
{
    Mesh* mesh = UploadMesh(4);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(mesh->SetIndices(0, indices, 6, kPrimitiveTriangles));
    recording.ClearLog();

    // No explicit upload comes first: asking for draw buffers has to upload the pending data by
    // itself.
    MeshDrawBuffers buffers;
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));
    // 4 vertices of 20 bytes make 80, and 6 indices of 2 bytes make 12.
    EXPECT_EQ(CountLog("CreateBuffer(vertex 80 bytes, stride 20, mode 0"), 1u);
    EXPECT_EQ(CountLog("CreateBuffer(index 12 bytes, stride 0, mode 0"), 1u);
    EXPECT_EQ(CountLog("SetBufferName("), 2u);
    // Both changed bits have to be cleared by the upload, otherwise the second request below would
    // upload again.
    EXPECT_EQ(mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged), 0);

    ASSERT_NE(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.streamCount, 1u);
    ASSERT_NE(buffers.streams[0].buffer, nullptr);
    EXPECT_EQ(buffers.streams[0].stride, 20u);
    EXPECT_EQ(IndexBufferContents(buffers.indexBuffer), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    const dynamic_array<uint8_t>& vertexBytes = GfxDeviceNull::GetBufferBytes(*buffers.streams[0].buffer);
    ASSERT_EQ(vertexBytes.size(), 80u);
    float third[5];
    // Vertex 2 starts at byte 40 and holds position (2, 4, 6) followed by uv (2, -2).
    std::memcpy(third, vertexBytes.data() + 2 * 20, sizeof(third));
    EXPECT_EQ(third[0], 2.0f);
    EXPECT_EQ(third[1], 4.0f);
    EXPECT_EQ(third[2], 6.0f);
    EXPECT_EQ(third[3], 2.0f);
    EXPECT_EQ(third[4], -2.0f);

    // Nothing changed: nothing is uploaded again.
    recording.ClearLog();
    MeshDrawBuffers again;
    ASSERT_TRUE(mesh->GetDrawBuffers(again, kUploadPositionUV));
    EXPECT_EQ(CountLog("CreateBuffer"), 0u);
    EXPECT_EQ(CountLog("UpdateBuffer"), 0u);
    EXPECT_EQ(again.indexBuffer, buffers.indexBuffer);

    // The device's view of the record holds the same buffers, so a render
    // node of the mesh draws through the device's own batching code.
    MeshSharedData* record = mesh->AcquireSharedData();
    EXPECT_EQ(record->indexBuffer, buffers.indexBuffer);
    EXPECT_EQ(record->vertexStreamCount, 1);
    EXPECT_EQ(record->vertexStreams[0].buffer, buffers.streams[0].buffer);
    RenderNode node;
    node.meshData = record;
    node.staticBatchIndex = 1;
    const RenderNodeDrawEntry entry = {0, 0};
    recording.ClearLog();
    BatchRenderNodes(recording, &node, &entry, 1, kUploadPositionUV, false);
    // The numbers in the log show the creation order: the vertex buffer came first as buffer#1,
    // the index buffer second as buffer#2. The 20 after the slash is the stream's stride.
    EXPECT_EQ(CountLog("DrawBuffers(buffer#2, 1 streams, triangles first 0 indices 6 vertices 4, stream buffer#1/20)"),
              1u);
    // The CPU vertices are readable through the same record: the mesh can
    // join a dynamic batch.
    EXPECT_TRUE(CanDynamicBatchMesh(*record, kUploadPositionUV, 4));
    // Gives back the reference that AcquireSharedData took.
    recording.ReleaseSharedMeshData(record);
}

TEST_F(MeshUploadTest, QuadAndStripSubMeshesUploadATriangulatedCopyAfterTheIndices)
{
    Mesh* mesh = UploadMesh(8);
    // The sub-meshes have to exist before indices are set on 1 and 2.
    mesh->SetSubMeshCount(3);
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const uint16_t strip[6] = {0, 1, 2, 2, 3, 4};
    const uint16_t triangles[3] = {5, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(0, quads, 8, kPrimitiveQuads));
    ASSERT_TRUE(mesh->SetIndices(1, strip, 6, kPrimitiveTriangleStrip));
    ASSERT_TRUE(mesh->SetIndices(2, triangles, 3, kPrimitiveTriangles));
    MeshDrawBuffers buffers;
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));

    // 17 indices as they are, then the quads' 12 and the strip's 6 (its
    // windows at 1 and 2 repeat an index, the one at 3 is odd).
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 2, 3, 4, 5, 6, 7,
                                            0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7,
                                            0, 1, 2, 3, 2, 4};
    EXPECT_EQ(IndexBufferContents(buffers.indexBuffer), expected);
    // Offsets are in bytes: 17 indices of 2 bytes end at 34, and the quads' 12 add 24, which puts
    // the strip's copy at 58. The plain triangles need no copy and keep a count of 0.
    EXPECT_EQ(mesh->GetSubMesh(0).triangulatedFirstIndexByte, 34u);
    EXPECT_EQ(mesh->GetSubMesh(0).triangulatedIndexCount, 12u);
    EXPECT_EQ(mesh->GetSubMesh(1).triangulatedFirstIndexByte, 58u);
    EXPECT_EQ(mesh->GetSubMesh(1).triangulatedIndexCount, 6u);
    EXPECT_EQ(mesh->GetSubMesh(2).triangulatedIndexCount, 0u);
    // The CPU copy keeps only the mesh's own indices.
    EXPECT_EQ(mesh->GetIndexCount(), 17u);

    // One quad sub-mesh of 8 indices alone: 8 + 12, the copy at byte 16.
    Mesh* single = UploadMesh(8);
    ASSERT_TRUE(single->SetIndices(0, quads, 8, kPrimitiveQuads));
    MeshDrawBuffers singleBuffers;
    ASSERT_TRUE(single->GetDrawBuffers(singleBuffers, kUploadPositionUV));
    EXPECT_EQ(IndexBufferContents(singleBuffers.indexBuffer),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(single->GetSubMesh(0).triangulatedFirstIndexByte, 16u);
    EXPECT_EQ(single->GetSubMesh(0).triangulatedIndexCount, 12u);
}

TEST_F(MeshUploadTest, DynamicMeshesUpdateTheirBuffersInPlaceWhileSizeAndLayoutStay)
{
    // One row of the table: whether the mesh is dynamic, its vertex count at the second upload,
    // and whether the first buffer should survive that upload.
    struct Case
    {
        const char* name;
        bool dynamic;
        uint32_t secondCount;
        bool inPlace;
    };
    const Case cases[] = {
        {"static, same size", false, 4, false},
        {"dynamic, same size", true, 4, true},
        {"dynamic, more vertices", true, 5, false},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = UploadMesh(4);
        // Marked before the first upload, so that the first buffer is already created in dynamic
        // mode.
        if (c.dynamic)
            mesh->MarkDynamic();
        mesh->UploadToGPU();
        GfxBuffer* first = mesh->GetGPUData().streams[0].buffer;
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first->GetDesc().mode, c.dynamic ? kGfxBufferModeDynamic : kGfxBufferModeImmutable) << c.name;
        recording.ClearLog();
        // A channel mask of 0 adds no channels, so just the vertex count can change here.
        ASSERT_TRUE(mesh->ResizeVertices(c.secondCount, 0, 0)) << c.name;
        WritePositions(*mesh, 100.0f);
        mesh->UploadToGPU();
        // The mesh has no indices, so these counts concern its single vertex buffer. A replaced
        // buffer costs one create and one delete; the bytes arrive through one update in either
        // case.
        EXPECT_EQ(CountLog("CreateBuffer"), c.inPlace ? 0u : 1u) << c.name;
        EXPECT_EQ(CountLog("DeleteBuffer"), c.inPlace ? 0u : 1u) << c.name;
        EXPECT_EQ(CountLog("UpdateBuffer"), 1u) << c.name;
        const GfxBuffer* second = mesh->GetGPUData().streams[0].buffer;
        // Pointers are compared just for the in-place case: a new buffer may get the address of
        // the deleted one, so being equal would prove nothing otherwise.
        if (c.inPlace)
        {
            EXPECT_EQ(second, first) << c.name;
        }
        float x;
        std::memcpy(&x, GfxDeviceNull::GetBufferBytes(*second).data(), sizeof(x));
        // Vertex 0 has x = 0 + 100, which shows that the second write reached the buffer.
        EXPECT_EQ(x, 100.0f) << c.name;
    }
}

TEST_F(MeshUploadTest, SkinnedDynamicBuffersKeepTheirIdAndAreUpdatedInPlace)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps object is reached by reference and lives beyond this test, so the old value is kept
    // and put back at the end.
    const bool saved = caps.hasTransformFeedbackSkinning;
    caps.hasTransformFeedbackSkinning = true;
    Mesh* mesh = UploadMesh(4);
    const BoneWeights4 weights[4] = {};
    ASSERT_TRUE(mesh->SetBoneWeights(weights, 4));
    // Bone weights put position in stream 0 and the uv in stream 1.
    ASSERT_TRUE(mesh->ResizeVertices(4, 0, 0));
    WritePositions(*mesh, 0.0f);
    mesh->MarkDynamic();
    mesh->UploadToGPU();
    const GfxBuffer* positions = mesh->GetGPUData().streams[0].buffer;
    const GfxBuffer* uvs = mesh->GetGPUData().streams[1].buffer;
    ASSERT_NE(positions, nullptr);
    ASSERT_NE(uvs, nullptr);
    // Only the stream with skinned data is writable by skinning and carries a nonzero id. The uv
    // stream has neither.
    EXPECT_NE(positions->GetDesc().flags & kGfxBufferFlagSkinWritable, 0u);
    EXPECT_NE(positions->GetDesc().id, 0u);
    EXPECT_EQ(uvs->GetDesc().flags & kGfxBufferFlagSkinWritable, 0u);
    EXPECT_EQ(uvs->GetDesc().id, 0u);
    const uint32_t id = positions->GetDesc().id;

    recording.ClearLog();
    WritePositions(*mesh, 1.0f);
    mesh->UploadToGPU();
    EXPECT_EQ(mesh->GetGPUData().streams[0].buffer, positions);
    // Same buffer object and same id after new data: whatever refers to the buffer by id still
    // finds it.
    EXPECT_EQ(positions->GetDesc().id, id);
    EXPECT_EQ(CountLog("CreateBuffer"), 0u);
    caps.hasTransformFeedbackSkinning = saved;
}

TEST_F(MeshUploadTest, EveryStreamKeepsItsSlotAcrossAnEmptyOne)
{
    // One mask per stream: position in 0, nothing in 1, uv in 2.
    const uint32_t masks[kMaxVertexStreams] = {1u << kShaderChannelPosition, 0, 1u << kShaderChannelTexCoord0, 0};
    Mesh* mesh = UploadMesh(3, masks);
    const uint16_t indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(0, indices, 3, kPrimitiveTriangles));
    MeshDrawBuffers buffers;
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));
    // The count reaches to the last used slot, so the empty stream 1 is included with a null
    // buffer instead of stream 2 moving down.
    ASSERT_EQ(buffers.streamCount, 3u);
    EXPECT_NE(buffers.streams[0].buffer, nullptr);
    EXPECT_EQ(buffers.streams[0].stride, 12u);
    EXPECT_EQ(buffers.streams[1].buffer, nullptr);
    ASSERT_NE(buffers.streams[2].buffer, nullptr);
    EXPECT_EQ(buffers.streams[2].stride, 8u);
    float uv[2];
    // Stream 2 has a stride of 8, so byte 8 is vertex 1 with uv (1, -1).
    std::memcpy(uv, GfxDeviceNull::GetBufferBytes(*buffers.streams[2].buffer).data() + 8, sizeof(uv));
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[1], -1.0f);
    EXPECT_EQ(mesh->GetSharedData().vertexStreamCount, 3);
    EXPECT_EQ(mesh->GetSharedData().vertexStreams[2].buffer, buffers.streams[2].buffer);

    // An additional-streams mesh follows at the next slot.
    const uint32_t one[kMaxVertexStreams] = {kUploadPositionUV, 0, 0, 0};
    Mesh* extra = UploadMesh(3, one);
    extra->UploadToGPU();
    MeshDrawBuffers withExtra;
    ASSERT_TRUE(mesh->GetDrawBuffers(withExtra, kUploadPositionUV, extra));
    // Three slots of the mesh, the empty one included, plus one of the extra mesh: its stream
    // lands at index 3.
    ASSERT_EQ(withExtra.streamCount, 4u);
    EXPECT_EQ(withExtra.streams[3].buffer, extra->GetGPUData().streams[0].buffer);
}

TEST_F(MeshUploadTest, AbnormalBoundsSkipUploadAndDrawButKeepTheData)
{
    Mesh* mesh = UploadMesh(3);
    const uint16_t indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(0, indices, 3, kPrimitiveTriangles));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mesh->SetBounds(AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)));
    recording.ClearLog();
    LogCapture log;
    MeshDrawBuffers buffers;
    EXPECT_FALSE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));
    mesh->UploadToGPU();
    EXPECT_FALSE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));
    // Three refused attempts log a single error, so a mesh drawn every frame would not flood the
    // log.
    EXPECT_EQ(log.Count(), 1u);
    // The box is center minus and plus extent: x is NaN on both sides, while y and z give 0 - 1
    // and 0 + 1.
    EXPECT_TRUE(log.Contains(LogType_Error, "Mesh 'upload': abnormal mesh bounds - most likely it has some invalid "
                                            "vertices (+/-inifinity or NANs) due to errors exporting.\nMesh bounds "
                                            "min=(nan, -1.00, -1.00), max=(nan, 1.00, 1.00)."));
    EXPECT_EQ(CountLog("CreateBuffer"), 0u);
    EXPECT_EQ(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.streamCount, 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(mesh->GetIndexCount(), 3u);
    // The bits stay set, so the data still counts as pending and finite bounds are enough to get
    // it uploaded below.
    EXPECT_EQ(mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged),
              Mesh::kVerticesChanged | Mesh::kIndicesChanged);

    mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    EXPECT_TRUE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));
    // One vertex and one index buffer. The log was not cleared in between, but the count before
    // was 0.
    EXPECT_EQ(CountLog("CreateBuffer"), 2u);
}

TEST_F(MeshUploadTest, EmptyMeshesDropTheirBuffersAndUnreadableOnesDoNotUploadOnDraw)
{
    Mesh* mesh = UploadMesh(3);
    const uint16_t indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(0, indices, 3, kPrimitiveTriangles));
    mesh->UploadToGPU();
    recording.ClearLog();
    mesh->Clear(true);
    // Clear(true) removes the vertices but keeps the channel layout.
    EXPECT_EQ(mesh->GetAvailableChannels(), kUploadPositionUV);
    MeshDrawBuffers buffers;
    EXPECT_FALSE(mesh->GetDrawBuffers(buffers, kUploadPositionUV));
    // The vertex and the index buffer are both gone once the draw request has returned, and none
    // is made for the empty mesh.
    EXPECT_EQ(CountLog("DeleteBuffer"), 2u);
    EXPECT_EQ(CountLog("CreateBuffer"), 0u);
    EXPECT_EQ(mesh->GetGPUData().indexBuffer, nullptr);
    EXPECT_EQ(mesh->GetGPUData().streams[0].buffer, nullptr);
    EXPECT_EQ(mesh->GetSharedData().vertexStreamCount, 0);

    Mesh* unreadable = UploadMesh(3);
    unreadable->SetIsReadable(false);
    recording.ClearLog();
    EXPECT_FALSE(unreadable->GetDrawBuffers(buffers, kUploadPositionUV));
    // An entirely empty log means that the refused draw touched the device in no way, and the
    // vertices are still pending.
    EXPECT_EQ(recording.GetLog().size(), 0u);
    EXPECT_NE(unreadable->GetStateBits() & Mesh::kVerticesChanged, 0);

    // Released GPU data is rebuilt by the next upload.
    unreadable->UploadToGPU();
    unreadable->ReleaseGPUData();
    EXPECT_EQ(unreadable->GetGPUData().streams[0].buffer, nullptr);
    EXPECT_EQ(unreadable->GetGPUData().vertexFormat, nullptr);
    // Releasing sets both bits again; without them an upload would take the missing buffers for up
    // to date.
    EXPECT_EQ(unreadable->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged),
              Mesh::kVerticesChanged | Mesh::kIndicesChanged);
}
} // namespace

namespace
{
TEST_F(MeshUploadTest, LoadingConvertsChannelFormatsTheDeviceCannotRead)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    int32_t saved[kGraphicsCapsVertexFormatCount];
    std::memcpy(saved, caps.vertexFormatSupport, sizeof(saved));
    // Floats of every dimension; colours of none.
    for (int32_t& bits : caps.vertexFormatSupport)
        bits = 0;
    caps.vertexFormatSupport[kVertexFormatFloat] = 0xF;

    Mesh* mesh = UploadMesh(2);
    // The mask adds colour to the channels already there; position and uv stay, as the stride
    // checked at the end shows.
    ASSERT_TRUE(mesh->ResizeVertices(2, 1u << kShaderChannelColor, 0));
    // Nothing else here uploads, so both the conversion and the buffers checked below come from
    // this call.
    mesh->AwakeAfterLoad(4);
    const ChannelInfo& colour = mesh->GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(colour.format, kVertexFormatFloat);
    EXPECT_EQ(colour.dimension, 4);
    // New colours were 0xFF bytes: 1.0 as floats; positions are unchanged.
    uint32_t stride = 0;
    const uint8_t* p = mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelColor, 1, stride);
    float rgba[4];
    std::memcpy(rgba, p, sizeof(rgba));
    EXPECT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[3], 1.0f);
    p = mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelPosition, 1, stride);
    float position[3];
    std::memcpy(position, p, sizeof(position));
    // Vertex 1 has y = 2 * 1, still right after its bytes moved to the new layout.
    EXPECT_EQ(position[1], 2.0f);
    // What was uploaded is the converted layout.
    EXPECT_EQ(mesh->GetGPUData().streams[0].stride, 12u + 16u + 8u);
    std::memcpy(caps.vertexFormatSupport, saved, sizeof(saved));
}
} // namespace
