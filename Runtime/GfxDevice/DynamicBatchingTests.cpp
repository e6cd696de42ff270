/*
 * Checks the batch append routines against values worked out by hand, then follows the same work
 * through the devices. The first tests call the index, layout and vertex routines on plain
 * buffers. The later ones go through immediate mode or dynamic batching, where a Begin, the
 * vertices or meshes, and an End lead to chunks that the dynamic vertex buffer keeps for reading
 * back. Expected vertices rest on one pattern: test vertex i sits at (i, 2i, 3i) with uv (i, -i),
 * so a wrong source index or byte offset shows in the numbers.
 */
#include "Runtime/GfxDevice/DynamicBatching.h"

#include "Runtime/GfxDevice/Internal/BatchingTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BatchingTest;

namespace
{
typedef std::vector<uint16_t> Indices;

// ---- Index appending ---------------------------------------------------------------

TEST(AppendBatchIndices, RebasesStitchesAndPadsAsWorkedOutByHand)
{
    // One call and its result. The offset is in bytes while the source holds 16-bit indices, so an
    // offset of 4 skips two entries.
    struct Case
    {
        const char* name;
        Indices source;
        uint32_t offsetBytes, firstVertex, baseVertex;
        bool strip;
        Indices expected; // what follows the earlier index 7
    };
    // The first case traced: the delta is 10 - 0, so 0, 1, 2 become 10, 11, 12. A non-zero base
    // joins the strips by writing 7 and 10 first, and the odd count repeats 12, six indices in
    // all. In the last case the delta 0 - 65535 wraps to 1, and 65535 + 1 wraps to 0.
    const Case cases[] = {
        {"strip of 3 joins a non-empty batch: 2 + 3 + 1", {0, 1, 2}, 0, 0, 10, true, {7, 10, 10, 11, 12, 12}},
        {"first strip of the batch, even count", {3, 4, 5, 6}, 0, 3, 0, true, {0, 1, 2, 3}},
        {"first strip of the batch, odd count padded", {3, 4, 5}, 0, 3, 0, true, {0, 1, 2, 2}},
        {"even strip joins without padding", {5, 6, 7, 8}, 0, 5, 4, true, {7, 4, 4, 5, 6, 7}},
        {"triangle list only rebased", {2, 0, 1}, 0, 0, 100, false, {102, 100, 101}},
        {"source read from a byte offset", {9, 9, 1, 2, 3}, 4, 1, 1, false, {1, 2, 3}},
        {"nothing to append", {}, 0, 0, 5, true, {}},
        {"16-bit wrap of the delta", {65535}, 0, 65535, 0, false, {0}},
    };
    for (const Case& c : cases)
    {
        // The 7 stands just before the destination, where a joined strip reads the previous index.
        // Without an element there, destination[-1] would lie outside the buffer.
        uint16_t buffer[16] = {7};
        // The routine takes the number of indices to append, not the source's size: with five
        // entries and a 4-byte offset, 5 - 4 / 2 = 3.
        const uint32_t count = static_cast<uint32_t>(c.source.size()) - c.offsetBytes / 2;
        const uint32_t written =
            AppendBatchIndices(buffer + 1, c.source.data(), c.offsetBytes, count, c.firstVertex, c.baseVertex, c.strip);
        // This has to stop the test on a mismatch, because the returned count sets the range that
        // is read from the buffer next.
        ASSERT_EQ(written, c.expected.size()) << c.name;
        EXPECT_EQ(Indices(buffer + 1, buffer + 1 + written), c.expected) << c.name;
        // The count helper is not given the base vertex, so its caller decides about joining by
        // the same rule as the append: a strip that does not start at vertex 0 of the batch.
        const bool stitch = c.strip && c.baseVertex != 0;
        EXPECT_EQ(GetAppendedBatchIndexCount(count, c.strip, stitch), written) << c.name;
    }
}

TEST(AppendBatchQuadIndices, EachQuadBecomesTwoTrianglesAndLeftoversAreDropped)
{
    // Ten indices make 10 / 4 = 2 whole quads; the entries 8 and 9 are the leftovers.
    const Indices quad = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint16_t out[16] = {};
    ASSERT_EQ(AppendBatchQuadIndices(out, quad.data(), 10, 0, 20), 12u);
    EXPECT_EQ(Indices(out, out + 12), (Indices{20, 21, 22, 20, 22, 23, 24, 25, 26, 24, 26, 27}));
    // The element after the twelve written ones keeps its initial zero, so the leftovers did not
    // reach the output.
    EXPECT_EQ(out[12], 0u);
}

// ---- Channel and layout queries ---------------------------------------------------

TEST(BatchChannels, TexCoordSpanIsFilledAndLayoutsAreJudged)
{
    // Bits 2 and 4 are set, so bit 3 between them is filled in: 0x04 and 0x10 become 0x1C. Bits 0
    // and 7 lie outside the span and neither widen it nor change.
    EXPECT_EQ(MakeTexCoordChannelsContiguous(0x01u | 0x04u | 0x10u | 0x80u), 0x01u | 0x1Cu | 0x80u);
    // None of bits 2 to 6 is set here, so there is no span to fill.
    EXPECT_EQ(MakeTexCoordChannelsContiguous(0x83u), 0x83u);
    EXPECT_EQ(MakeTexCoordChannelsContiguous(0x40u), 0x40u);

    // Three floats and a 4-byte colour add up to 16 bytes, a multiple of 4.
    VertexChannelsLayout floats;
    floats.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    floats.channels[kShaderChannelColor] = {0, 12, kVertexFormatColor, 4};
    EXPECT_TRUE(IsVertexLayoutBatchable(floats));
    VertexChannelsLayout halfPosition = floats;
    halfPosition.channels[kShaderChannelVertex].format = kVertexFormatFloat16;
    EXPECT_FALSE(IsVertexLayoutBatchable(halfPosition));
    VertexChannelsLayout oddBytes = floats;
    // One half float adds 2 bytes, and 16 + 2 = 18 is not a multiple of 4.
    oddBytes.channels[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat16, 1};
    EXPECT_FALSE(IsVertexLayoutBatchable(oddBytes));

    // The two layouts differ in the colour's format alone. Mask 0x04 compares that channel and
    // fails; mask 0x08 looks at texture coordinate 0, which neither layout has, and passes.
    VertexChannelsLayout other = floats;
    other.channels[kShaderChannelColor] = {0, 12, kVertexFormatFloat, 4};
    EXPECT_FALSE(HaveSameTexCoordLayout(floats, other, 0x04u));
    EXPECT_TRUE(HaveSameTexCoordLayout(floats, other, 0x08u));
}

// ---- Vertex transformation ------------------------------------------------------

// The packed batch vertex of test vertex i under a translation, worked out by
// hand: position + t, normal unchanged by a translation, uv copied.
void ExpectBatchVertex(const uint8_t* out, uint32_t i, bool normals, const float t[3], float offset)
{
    // Eight floats hold the larger vertex: position 3, normal 3, uv 2, or 32 bytes. Without the
    // normal it is 20 bytes and the uv moves from float 6 to float 3. The index i is the vertex's
    // number in the source mesh, not its place in the output.
    float v[8];
    std::memcpy(v, out, normals ? 32 : 20);
    const float f = static_cast<float>(i);
    EXPECT_FLOAT_EQ(v[0], f + offset + t[0]);
    EXPECT_FLOAT_EQ(v[1], 2 * f + offset + t[1]);
    EXPECT_FLOAT_EQ(v[2], 3 * f + offset + t[2]);
    const int uv = normals ? 6 : 3;
    if (normals)
    {
        EXPECT_FLOAT_EQ(v[3], 0);
        EXPECT_FLOAT_EQ(v[4], 1);
        EXPECT_FLOAT_EQ(v[5], 0);
    }
    EXPECT_FLOAT_EQ(v[uv], f);
    EXPECT_FLOAT_EQ(v[uv + 1], -f);
}

TEST(AppendTransformedVertices, InterleavedAndSplitStreamsGiveThePackedLayout)
{
    const float t[3] = {10, 20, 30};
    const Matrix4x4f m = Translation(t[0], t[1], t[2]);
    for (bool normals : {false, true})
    {
        MeshRecipe recipe;
        recipe.vertexCount = 6;
        recipe.normals = normals;
        SharedMeshData* mesh = MakeMesh(recipe);
        // Position and texture coordinate 0, plus the normal when the mesh has one. The stride
        // follows: 12 + 8 = 20 bytes, or 12 + 12 + 8 = 32.
        const uint32_t channels = 0x01u | 0x08u | (normals ? 0x02u : 0u);
        VertexChannelsLayout layout;
        const uint32_t stride = BuildBatchVertexLayout(mesh->vertices.layout, channels, &layout);
        ASSERT_EQ(stride, normals ? 32u : 20u);
        EXPECT_EQ(layout.channels[kShaderChannelTexCoord0].offset, normals ? 24 : 12);

        // The fill differs from the one used for the second output below, so a byte that neither
        // call wrote would make the two buffers unequal.
        std::vector<uint8_t> out(stride * 4, 0xCD);
        // Vertices 2 to 5 of a mesh of 6: the range ends exactly at the last vertex, and output
        // vertex 0 comes from source vertex 2.
        ASSERT_EQ(AppendTransformedVertices(out.data(), m, mesh->vertices, 2, 4, channels), 4u);
        for (uint32_t i = 0; i < 4; ++i)
            ExpectBatchVertex(out.data() + i * stride, 2 + i, normals, t, 0);

        // The uv in a stream of its own takes the one-vertex-at-a-time path
        // and must give the same bytes.
        std::vector<uint8_t> uvStream(8 * recipe.vertexCount);
        for (uint32_t i = 0; i < recipe.vertexCount; ++i)
        {
            const float uv[2] = {float(i), -float(i)};
            std::memcpy(uvStream.data() + 8 * i, uv, 8);
        }
        // The copy still points at the mesh's own stream for the position. Only the uv is
        // redirected, so the mesh and uvStream must both live until the call below is done.
        BatchVertexSource split = mesh->vertices;
        split.streams[1] = uvStream.data();
        split.strides[1] = 8;
        split.layout.channels[kShaderChannelTexCoord0] = {1, 0, kVertexFormatFloat, 2};
        std::vector<uint8_t> outSplit(stride * 4, 0xAB);
        ASSERT_EQ(AppendTransformedVertices(outSplit.data(), m, split, 2, 4, channels), 4u);
        EXPECT_EQ(outSplit, out);
        // The sources above refer to the mesh's memory, so it is released only after the last
        // append.
        mesh->ReleaseThreadSafe();
    }
}

TEST(AppendTransformedVertices, RangesAndChannelsOutsideTheSourceAreRefused)
{
    LogCapture log;
    MeshRecipe recipe;
    SharedMeshData* mesh = MakeMesh(recipe);
    std::vector<uint8_t> out(20 * 8, 0);
    // Vertices 2, 3 and 4 are asked for, which runs past the end of the recipe's default mesh. The
    // whole range is refused rather than cut short.
    EXPECT_EQ(AppendTransformedVertices(out.data(), Matrix4x4f::identity, mesh->vertices, 2, 3, 0x09u), 0u);
    BatchVertexSource bad = mesh->vertices;
    bad.layout.channels[kShaderChannelTexCoord0].offset = 16; // 8 bytes at 16 leave a 20-byte stride
    EXPECT_EQ(AppendTransformedVertices(out.data(), Matrix4x4f::identity, bad, 0, 1, 0x09u), 0u);
    // One message for each refused call.
    EXPECT_EQ(log.Count(), 2u);
    mesh->ReleaseThreadSafe();
}

// ---- Immediate mode ----------------------------------------------------------------

TEST(ImmediateMode, ALongStripGoesOnInTheNextChunkFromItsLastTwoVertices)
{
    Devices d;
    d.recording.ImmediateBegin(kPrimitiveTriangleStrip);
    // One vertex more than a chunk's 768, with x counting from 1 so that each vertex can be told
    // by its position.
    for (int i = 1; i <= 769; ++i)
        d.recording.ImmediateVertex(float(i), 0, 0);
    d.recording.ImmediateEnd();

    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 2u);
    const CPUDynamicVBO::DrawnChunk first = d.VBO().GetDrawnChunk(0);
    const CPUDynamicVBO::DrawnChunk second = d.VBO().GetDrawnChunk(1);
    // 22 floats of 4 bytes: position 3, normal 3, colour 4 and four texture coordinates of 3 each.
    EXPECT_EQ(first.stride, 88u);
    ASSERT_EQ(first.vertexCount, 768u);
    EXPECT_EQ(FloatAt(first, 0, 0), 1.0f);
    EXPECT_EQ(FloatAt(first, 767, 0), 768.0f);
    // The next chunk repeats vertices 767 and 768 before 769, since a strip's next triangle needs
    // the two vertices before it. It starts after 766 vertices, an even number, so the alternating
    // winding of the strip is kept.
    ASSERT_EQ(second.vertexCount, 3u);
    EXPECT_EQ(FloatAt(second, 0, 0), 767.0f);
    EXPECT_EQ(FloatAt(second, 1, 0), 768.0f);
    EXPECT_EQ(FloatAt(second, 2, 0), 769.0f);
    // Bits 0 to 6 are all set when Begin is given no channel mask.
    EXPECT_EQ(first.channelMask, 127u);
    EXPECT_EQ(d.recording.GetFrameStatsRecord().GetDrawStats().drawCalls, 2u);
    // A strip of n vertices has n - 2 triangles: 768 gives 766 and 3 gives 1, together the 767 of
    // an unbroken strip of 769.
    EXPECT_EQ(d.recording.GetFrameStatsRecord().GetDrawStats().triangles, 766u + 1u);
}

TEST(ImmediateMode, OtherModesStartTheNextChunkEmpty)
{
    Devices d;
    d.recording.ImmediateBegin(kPrimitiveLineStrip);
    for (int i = 1; i <= 770; ++i)
        d.recording.ImmediateVertex(float(i), 0, 0);
    d.recording.ImmediateEnd();
    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 2u);
    EXPECT_EQ(d.VBO().GetDrawnChunk(0).vertexCount, 768u);
    const CPUDynamicVBO::DrawnChunk second = d.VBO().GetDrawnChunk(1);
    // Only vertices 769 and 770 are in the second chunk; nothing is repeated from the first,
    // unlike with a triangle strip.
    ASSERT_EQ(second.vertexCount, 2u);
    EXPECT_EQ(FloatAt(second, 0, 0), 769.0f);
}

TEST(ImmediateMode, VertexCarriesTheCurrentAttributesAndUnitsAboveThreeAreIgnored)
{
    Devices d;
    d.recording.ImmediateBegin(kPrimitiveTriangles, 0x0Du);
    d.recording.ImmediateBegin(kPrimitiveLines, 0x01u); // a second Begin changes nothing
    d.recording.ImmediateNormal(0, 0, 1);
    // The order matters: this sets the units together, and the next call then replaces unit 1
    // alone.
    d.recording.ImmediateTexCoordAll(5, 6, 7);
    d.recording.ImmediateTexCoord(1, 8, 9, 10);
    d.recording.ImmediateTexCoord(4, 99, 99, 99);
    for (int i = 0; i < 3; ++i)
        d.recording.ImmediateVertex(float(i), 1, 2);
    d.recording.ImmediateEnd();

    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 1u);
    const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(0);
    EXPECT_EQ(chunk.topology, kPrimitiveTriangles);
    EXPECT_EQ(chunk.channelMask, 0x0Du);
    // The last vertex in chunk order: position (2, 1, 2), normal, the default colour of four ones,
    // then units 0 to 3, of which unit 1 has its own values. All 22 floats are present although
    // the mask names only three channels.
    const float expected[22] = {2, 1, 2, 0, 0, 1, 1, 1, 1, 1, 5, 6, 7, 8, 9, 10, 5, 6, 7, 5, 6, 7};
    for (int f = 0; f < 22; ++f)
        EXPECT_EQ(FloatAt(chunk, 2, f * 4), expected[f]) << "float " << f;
    // A new Begin starts from the default attributes again.
    d.recording.ImmediateBegin(kPrimitivePoints);
    d.recording.ImmediateVertex(0, 0, 0);
    d.recording.ImmediateEnd();
    // Byte 12 is the normal's x and byte 24 the first colour component, following the 12 bytes
    // each of position and normal.
    EXPECT_EQ(FloatAt(d.VBO().GetDrawnChunk(1), 0, 12), 0.0f);
    EXPECT_EQ(FloatAt(d.VBO().GetDrawnChunk(1), 0, 24), 1.0f);
}

TEST(ImmediateMode, TooFewVerticesOrNoVertexProgramDrawNothing)
{
    Devices d;
    d.recording.ImmediateBegin(kPrimitiveTriangles);
    d.recording.ImmediateVertex(0, 0, 0);
    d.recording.ImmediateVertex(1, 0, 0);
    d.recording.ImmediateEnd();
    EXPECT_EQ(d.VBO().GetDrawnChunkCount(), 0u);
    // Two vertices make no triangle, yet a chunk was taken for them. It must be given back even
    // though nothing is drawn.
    EXPECT_EQ(d.VBO().GetOutstandingChunkCount(), 0);

    LogCapture log;
    // An array without a single program is set, so this time the vertex count is sufficient and
    // the missing vertex program is what stops the draw.
    GpuProgram* none[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    d.null.SetShadersMainThread(none, parameters, nullptr, nullptr);
    d.recording.ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        d.recording.ImmediateVertex(float(i), 0, 0);
    d.recording.ImmediateEnd();
    EXPECT_EQ(log.Count(LogType_Error, "GL.End requires material.SetPass before!"), 1u);
    EXPECT_EQ(d.VBO().GetDrawnChunkCount(), 0u);
    EXPECT_EQ(d.VBO().GetOutstandingChunkCount(), 0);
    // Vertices outside Begin/End go nowhere.
    d.recording.ImmediateVertex(0, 0, 0);
    EXPECT_EQ(d.null.GetFrameStatsRecord().GetDrawStats().drawCalls, 0u);
}

TEST(ImmediateMode, WithoutAChunkVerticesAndBatchesGoNowhere)
{
    // Replaces the device's vertex buffer by one that hands out no chunks, so the code that writes
    // vertices has to cope with having no memory to write to.
    struct NoChunks : GfxDeviceNull
    {
        DynamicVBO* CreateDynamicVBO() override { return new EmptyDynamicVBO(); }
    } device;
    GpuProgram program;
    GpuProgram* programs[kShaderTypeCount] = {};
    // A vertex program is bound so that the draw is not already refused for lack of one.
    programs[kShaderVertex] = &program;
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    device.SetShadersMainThread(programs, parameters, nullptr, nullptr);
    device.ImmediateBegin(kPrimitiveTriangles);
    // More than the 768 vertices of a chunk, so the point where the next chunk would be needed is
    // passed as well.
    for (int i = 0; i < 800; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    MeshRecipe recipe;
    recipe.indices = {0, 1, 2};
    SharedMeshData* mesh = MakeMesh(recipe);
    device.BeginDynamicBatching(0x09u, 0x09u, 20, nullptr, 100, 100, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f::identity, mesh->vertices, 0, 4, mesh->indices.data(), 3);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().drawCalls, 0u);
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().dynamicBatches, 0u);
    mesh->ReleaseThreadSafe();
}

// ---- The dynamic batch mesh --------------------------------------------------------

TEST(DynamicBatchMesh, StripsAreJoinedAndVerticesMovedToWorldSpace)
{
    Devices d;
    MeshRecipe recipe;
    recipe.vertexCount = 5;
    recipe.indices = {0, 1, 2, 3, 4};
    SharedMeshData* mesh = MakeMesh(recipe);
    d.recording.BeginDynamicBatching(0x09u, 0x09u, 20, nullptr, 100, 100, kPrimitiveTriangleStrip);
    d.recording.DynamicBatchMesh(Translation(1, 0, 0), mesh->vertices, 0, 5, mesh->indices.data(), 5);
    // Takes vertices 1 to 3 only. They land at batch vertices 5 to 7, so indices 1, 2, 3 are
    // rebased by 5 - 1 = 4. The joining pair is the previous index 4 and the new 5.
    d.recording.DynamicBatchMesh(Translation(0, 5, 0), mesh->vertices, 1, 3, mesh->indices.data() + 1, 3);
    d.recording.EndDynamicBatching(4);

    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 1u);
    const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(0);
    // 5 + 1 pad, then 2 joining + 3 + 1 pad.
    EXPECT_EQ(Indices(chunk.indices.begin(), chunk.indices.end()),
              (Indices{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 7}));
    ASSERT_EQ(chunk.vertexCount, 8u);
    const float t1[3] = {1, 0, 0}, t2[3] = {0, 5, 0};
    for (uint32_t i = 0; i < 5; ++i)
        ExpectBatchVertex(chunk.vertices.data() + i * 20, i, false, t1, 0);
    // Batch vertex 5 + i comes from source vertex 1 + i, moved by the second mesh's matrix.
    for (uint32_t i = 0; i < 3; ++i)
        ExpectBatchVertex(chunk.vertices.data() + (5 + i) * 20, 1 + i, false, t2, 0);
    // The vertices are in world space already; any other world matrix at the draw would move them
    // a second time.
    EXPECT_EQ(std::memcmp(d.null.GetWorldMatrix().m_Data, Matrix4x4f::identity.m_Data, 64), 0);

    const GfxDeviceStats::DrawStats& stats = d.recording.GetFrameStatsRecord().GetDrawStats();
    EXPECT_EQ(stats.dynamicBatches, 1u);
    EXPECT_EQ(stats.dynamicBatchedDrawCalls, 2u);
    EXPECT_EQ(stats.dynamicBatchedVertices, 8u);
    // Twelve strip indices count as 12 - 2 = 10 triangles, including the degenerate ones: only
    // four of them have an area, three from the first mesh and one from the second.
    EXPECT_EQ(stats.dynamicBatchedTriangles, 10u);
    mesh->ReleaseThreadSafe();
}

TEST(DynamicBatchMesh, TransformFlagsLayTheBatchOutAsTheBatchingTransformDoes)
{
    // Sprite-like vertices (position, uv) with a generated normal (0, 0, -1),
    // the colour word and a generated tangent: 12 + 12 + 4 + 8 + 16 bytes.
    Devices d;
    MeshRecipe recipe;
    recipe.vertexCount = 3;
    recipe.indices = {0, 1, 2};
    recipe.topology = kPrimitiveTriangles;
    SharedMeshData* mesh = MakeMesh(recipe);
    const uint32_t flags = 0x2Bu;
    EXPECT_EQ(GetFlaggedBatchVertexSize(mesh->vertices, 0x8Fu, flags), 52u);
    // The stride given here must be the flagged vertex size, because each mesh's own batch vertex
    // size is compared with it.
    d.recording.BeginDynamicBatching(0x8Fu, 0x8Fu, 52, nullptr, 10, 10, kPrimitiveTriangles);
    d.recording.DynamicBatchMesh(Translation(1, 0, 0), mesh->vertices, 0, 3, mesh->indices.data(), 3, flags, 0xAABBCCDDu);
    // Started after the accepted mesh, so the single message counted belongs to the refused one.
    LogCapture log;
    // Without the flags the same vertices are 20 bytes: refused.
    d.recording.DynamicBatchMesh(Translation(1, 0, 0), mesh->vertices, 0, 3, mesh->indices.data(), 3);
    EXPECT_EQ(log.Count(), 1u);
    d.recording.EndDynamicBatching(0);

    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 1u);
    const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(0);
    // The refused mesh added nothing; the three vertices are those of the first call.
    ASSERT_EQ(chunk.vertexCount, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const float f = float(i);
        const float expected[] = {f + 1, 2 * f, 3 * f, 0, 0, -1};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(FloatAt(chunk, i, 4 * k), expected[k]) << i << " " << k;
        uint32_t colour;
        // Copied as an integer, as the colour is a packed word whose exact bits are compared. It
        // follows position and normal at 12 + 12 = 24, the uv starts at 28 and the tangent at 36.
        std::memcpy(&colour, chunk.vertices.data() + i * 52 + 24, 4);
        EXPECT_EQ(colour, 0xAABBCCDDu);
        EXPECT_EQ(FloatAt(chunk, i, 28), f);
        EXPECT_EQ(FloatAt(chunk, i, 32), -f);
        const float tangent[] = {1, 0, 0, -1};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(FloatAt(chunk, i, 36 + 4 * k), tangent[k]);
    }
    mesh->ReleaseThreadSafe();
}

TEST(DynamicBatchMesh, QuadsAreExpandedAndMeshesBeyondTheBeginMaximaRefused)
{
    Devices d;
    MeshRecipe recipe;
    recipe.vertexCount = 8;
    recipe.indices = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
    recipe.topology = kPrimitiveQuads;
    SharedMeshData* mesh = MakeMesh(recipe);
    LogCapture log;
    // Room for 12 vertices and 8 quad indices (12 triangle indices).
    d.recording.BeginDynamicBatching(0x09u, 0x09u, 20, nullptr, 12, 8, kPrimitiveQuads);
    // Six indices hold one whole quad, so 6 triangle indices are used and two source indices are
    // dropped.
    d.recording.DynamicBatchMesh(Matrix4x4f::identity, mesh->vertices, 0, 4, mesh->indices.data(), 6);
    // The vertices would just fit, 4 + 8 = 12, but the indices would not: 6 + 12 = 18 exceeds the
    // room for 12.
    d.recording.DynamicBatchMesh(Matrix4x4f::identity, mesh->vertices, 0, 8, mesh->indices.data(), 8);
    // The refusal leaves the batch usable. This quad starts at batch vertex 4, as in its source,
    // so its indices stay 4 to 7, and 6 + 6 fills the index room exactly.
    d.recording.DynamicBatchMesh(Matrix4x4f::identity, mesh->vertices, 4, 4, mesh->indices.data() + 4, 4);
    d.recording.EndDynamicBatching(0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "DynamicBatchMesh: a mesh of 8 vertices and 12 indices does not fit"));

    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 1u);
    const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(0);
    EXPECT_EQ(chunk.topology, kPrimitiveTriangles);
    EXPECT_EQ(Indices(chunk.indices.begin(), chunk.indices.end()), (Indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(chunk.vertexCount, 8u);
    EXPECT_EQ(d.recording.GetFrameStatsRecord().GetDrawStats().dynamicBatchedTriangles, 4u);

    // A mesh whose vertices are not the batch's 20 bytes is refused too.
    BatchVertexSource withNormals = mesh->vertices;
    // With a normal the packed vertex grows to 12 + 12 + 8 = 32 bytes. The size follows from the
    // layout alone, so the mesh is turned away before its described normal matters.
    withNormals.layout.channels[kShaderChannelNormal] = {0, 12, kVertexFormatFloat, 3};
    LogCapture strideLog;
    d.recording.BeginDynamicBatching(0x0Bu, 0x0Bu, 20, nullptr, 12, 8, kPrimitiveQuads);
    d.recording.DynamicBatchMesh(Matrix4x4f::identity, withNormals, 0, 4, mesh->indices.data(), 4);
    d.recording.EndDynamicBatching(0);
    EXPECT_TRUE(strideLog.Contains(LogType_Error, "the mesh's batch vertices are 32 bytes, the batch's 20"));
    // A batch whose only mesh was refused still leaves a chunk on record, with no vertices in it.
    EXPECT_EQ(d.VBO().GetDrawnChunk(1).vertexCount, 0u);
    mesh->ReleaseThreadSafe();
}
} // namespace
