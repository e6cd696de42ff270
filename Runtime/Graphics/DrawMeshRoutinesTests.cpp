/*
 * Checks the drawing routines, and the mesh queue and blit quads around them, by reading back what
 * reached the device. A recording device wraps a null one: most tests clear its log, draw, and
 * compare the logged lines, while tests of dynamic chunks also inspect the copies kept by the null
 * device's CPU buffer. The fixture installs both devices, saves the graphics caps and destroys the
 * objects made through it. Managers, shell services and queues are global, so a test that changes
 * them puts them back itself before it ends.
 */
#include "Runtime/Graphics/DrawMeshRoutines.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/CPUDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The vertex format of the test meshes: bits 0 and 3, so the mask is 9, as the quad test's log
// line shows.
const uint32_t kPositionUV = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);

// The recording device under another renderer's number.
class RendererRecordingDevice : public GfxDeviceRecording
{
public:
    using GfxDeviceRecording::GfxDeviceRecording;
    // Lets a test choose the branch of DrawGUIMesh, which goes by the device's renderer, without a
    // real device of that kind.
    void SetRendererForTests(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
};

// Shared setup: a fresh device pair for each test, with an empty object list. Objects made with
// Make live until the destructor unless a test destroys them first, in which case it has to take
// them out of m_Objects.
class DrawMeshRoutinesTest : public ::testing::Test
{
protected:
    DrawMeshRoutinesTest() : m_Device(m_Null)
    {
        // The engine classes have to be running before a test can produce objects such as Mesh or
        // Camera.
        StartEngineClassesForTests();
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
        // Kept by value because tests overwrite shaderCaps and hasIndirectDraw in the global caps,
        // which would otherwise carry over into later tests.
        m_SavedCaps = GetGraphicsCaps();
    }
    ~DrawMeshRoutinesTest() override
    {
        // The objects go while the devices are still installed; the device pointers are cleared
        // last.
        for (Object* object : m_Objects)
            DestroyObjectHighLevel(object);
        GetGraphicsCaps() = m_SavedCaps;
        // The DrawMeshNow test leaves a record that names one of the meshes just destroyed, so it
        // is reset to none.
        SetLastPassRecord(kInstanceIDNone, -1);
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }

    // Produces an engine object of type T and notes it for the destructor, so callers do not
    // delete what they get.
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    // 12 vertices; sub-mesh i draws the triangles of vertices 4i .. 4i + 3.
    Mesh* MakeThreeSubMeshMesh()
    {
        Mesh* mesh = Make<Mesh>();
        EXPECT_TRUE(mesh->ResizeVertices(12, kPositionUV, 0));
        mesh->SetSubMeshCount(3);
        for (uint16_t s = 0; s < 3; ++s)
        {
            // First vertex of sub-mesh s. For s = 2 it is 8 and the indices are 8, 9, 10, 10, 9,
            // 11: six indices over four vertices. At two bytes an index the sub-meshes start at
            // bytes 0, 12 and 24, which is the number logged after "first".
            const uint16_t b = uint16_t(4 * s);
            const uint16_t indices[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                         uint16_t(b + 3)};
            EXPECT_TRUE(mesh->SetIndices(s, indices, 6, kPrimitiveTriangles));
        }
        mesh->SetChangedAndNotify(kPositionUV, true);
        return mesh;
    }

    // Picks the log lines that begin with prefix, in the order they were logged. Callers include
    // the opening bracket when a longer name could begin the same way.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        // compare cuts the range at the end of the line, so a line shorter than the prefix simply
        // does not match.
        for (const std::string& line : m_Device.GetLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    // m_Device is built on m_Null, so m_Null has to be declared first: members are constructed in
    // this order and destroyed in reverse.
    GfxDeviceNull m_Null;
    RendererRecordingDevice m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
};

// Goes through one sub-mesh, all of them and an index past the end, and checks after each that the
// device again holds the world matrix it had before.
TEST_F(DrawMeshRoutinesTest, SubMeshesAreDrawnOneOrAllAndTheWorldMatrixIsRestored)
{
    Mesh* mesh = MakeThreeSubMeshMesh();
    Matrix4x4f world;
    // Not the identity, and different from the object's matrix, so a restore that was skipped or
    // that merely reset the matrix would show.
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device.SetWorldMatrix(world);
    Matrix4x4f object;
    object.SetTranslate(Vector3f(-5.0f, 0.0f, 0.0f));

    struct Case
    {
        int subMesh;
        std::vector<std::string> firsts;
    };
    // Each row gives the index passed and the expected byte offsets of the draws, in order.
    const Case cases[] = {
        {-1, {"first 0 ", "first 12 ", "first 24 "}},
        {1, {"first 12 "}},
        {2, {"first 24 "}},
        // Past the last: the last.
        {5, {"first 24 "}},
    };
    for (const Case& c : cases)
    {
        m_Device.ClearLog();
        DrawMeshImmediate(kPositionUV, *mesh, c.subMesh, object, 4);
        const std::vector<std::string> draws = Lines("DrawBuffers(");
        ASSERT_EQ(draws.size(), c.firsts.size()) << c.subMesh;
        for (size_t i = 0; i < draws.size(); ++i)
        {
            // Joined, the text reads "first 12 indices 6 vertices 4", so offset, index count and
            // vertex count are checked in one go.
            EXPECT_NE(draws[i].find(c.firsts[i] + "indices 6 vertices 4"), std::string::npos) << draws[i];
        }
        // The matrix is set once per call, even when -1 leads to three draws.
        ASSERT_EQ(Lines("SetWorldMatrixAndType(").size(), 1u);
        EXPECT_NE(Lines("SetWorldMatrixAndType(")[0].find(", 4)"), std::string::npos);
        // Compared bit for bit, since the matrix should come back as an exact copy.
        EXPECT_EQ(0, std::memcmp(m_Device.GetWorldMatrix().m_Data, world.m_Data, sizeof(world.m_Data)))
            << c.subMesh;
    }

    // A mesh without sub-meshes or vertices draws nothing.
    Mesh* empty = Make<Mesh>();
    m_Device.ClearLog();
    // Both entry points are tried: the plain one with index 0, and the immediate one with -1.
    DrawMeshSubMesh(kPositionUV, *empty, 0);
    DrawMeshImmediate(kPositionUV, *empty, -1, object);
    EXPECT_TRUE(Lines("DrawBuffers(").empty());
}

// Draws with and without the needed capabilities and checks three things for each: the error
// logged, the call that reached the device, and the frame statistics.
TEST_F(DrawMeshRoutinesTest, ProceduralDrawsAreCheckedAndCounted)
{
    struct Case
    {
        int instances;
        bool instancing;
        bool drawn;
    };
    // One instance passes without instancing, two do not. The row with -3 is still handed to the
    // device as -3, but its vertex total is 0.
    const Case cases[] = {{1, false, true}, {2, false, false}, {2, true, true}, {100, true, true}, {-3, true, true}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().shaderCaps = c.instancing ? 0x800u : 0u;
        m_Device.ClearLog();
        // The statistics add up over calls, so they start from zero for each case.
        m_Device.GetFrameStatsRecord().ResetCounters();
        LogCapture log;
        DrawProceduralChecked(kPrimitiveTriangles, 6, c.instances);
        const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStatsRecord().GetDrawStats();
        if (!c.drawn)
        {
            EXPECT_EQ(log.Count(LogType_Error, "Can't do instanced Graphics.DrawProcedural"), 1u);
            EXPECT_TRUE(Lines("DrawProceduralInstanced").empty());
            // A refused draw returns before the counters, so it leaves no trace in the statistics.
            EXPECT_EQ(stats.drawCalls, 0u);
            continue;
        }
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(Lines("DrawProceduralInstanced"),
                  (std::vector<std::string>{"DrawProceduralInstanced(0, 6, " + std::to_string(c.instances) + ")"}));
        // The same clamp as in the routine: 100 instances give 600 vertices, -3 give 0.
        const uint32_t vertices = 6u * uint32_t(std::max(c.instances, 0));
        EXPECT_EQ(stats.drawCalls, 1u);
        EXPECT_EQ(stats.batches, 1u);
        EXPECT_EQ(stats.triangles, vertices);
        EXPECT_EQ(stats.trianglesSecond, vertices);
        EXPECT_EQ(stats.vertices, vertices);
    }

    struct IndirectCase
    {
        bool indirect;
        ComputeBufferID buffer;
        const char* error;
    };
    // The first row has a usable buffer but no indirect draws, the second the reverse, so each
    // error is reached for its own reason.
    const IndirectCase indirectCases[] = {
        {false, 3, "Can't do indirect Graphics.DrawProcedural"},
        {true, 0, "Graphics.DrawProceduralIndirect with invalid buffer"},
        {true, 3, nullptr},
    };
    for (const IndirectCase& c : indirectCases)
    {
        GetGraphicsCaps().gles.hasIndirectDraw = c.indirect;
        m_Device.ClearLog();
        m_Device.GetFrameStatsRecord().ResetCounters();
        LogCapture log;
        DrawProceduralIndirectChecked(kPrimitiveLines, c.buffer, 16);
        const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStatsRecord().GetDrawStats();
        if (c.error != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Error, c.error), 1u);
            EXPECT_TRUE(Lines("DrawProceduralIndirect").empty());
            EXPECT_EQ(stats.drawCalls, 0u);
            continue;
        }
        // The logged numbers are the topology, the buffer and the byte offset of the arguments.
        EXPECT_EQ(Lines("DrawProceduralIndirect"), (std::vector<std::string>{"DrawProceduralIndirect(3, 3, 16)"}));
        // Five counters, each up by 1; the sum checks them together.
        EXPECT_EQ(stats.drawCalls + stats.batches + stats.triangles + stats.trianglesSecond + stats.vertices, 5u);
    }
}

// A display that supports gamuts 0 and 3 and counts the questions.
class GamutShell : public DorodShellServices
{
public:
    bool IsColorGamutSupported(int32_t gamut) override
    {
        // Counted before the answer, so refused gamuts are included.
        ++queries;
        return gamut == 0 || gamut == 3;
    }
    int queries = 0;
};

// Counts the questions put to the display to tell a cached answer from a computed one. The count
// goes 0, 2, 2, 3, 3 over the steps of the test.
TEST_F(DrawMeshRoutinesTest, TheColourGamutIsAskedOncePerFrame)
{
    GamutShell shell;
    SetDorodShellServices(&shell);
    // The managers in place are remembered here, because the test swaps in its own and has to put
    // these back.
    GameManager* savedTime = GetGameManager(kTimeManager);
    GameManager* savedSettings = GetGameManager(kPlayerSettingsManager);
    ASSERT_TRUE(SetGameManager(kTimeManager, nullptr));

    // Without a time manager the cache's frame -1 answers 0.
    EXPECT_EQ(GetActiveColorGamut(), 0);
    EXPECT_EQ(shell.queries, 0);

    auto* time = Make<TimeManager>();
    auto* settings = Make<PlayerSettings>();
    settings->m_ColorGamuts.clear();
    settings->m_ColorGamuts.push_back(1);
    settings->m_ColorGamuts.push_back(3);
    settings->m_ColorGamuts.push_back(0);
    ASSERT_TRUE(SetGameManager(kTimeManager, time));
    ASSERT_TRUE(SetGameManager(kPlayerSettingsManager, settings));
    time->SetFrameCount(1000);
    // Gamut 1 is refused and 3 accepted, which ends the search: two questions, and the 0 at the
    // end of the list is not reached.
    EXPECT_EQ(GetActiveColorGamut(), 3);
    EXPECT_EQ(shell.queries, 2);
    EXPECT_TRUE(DorodWideColorGamutActive());
    // Same frame, so DorodWideColorGamutActive takes the cached 3 and the count stays at 2.
    EXPECT_EQ(shell.queries, 2);

    // The next frame asks again; a list of unsupported gamuts gives 0.
    settings->m_ColorGamuts.clear();
    settings->m_ColorGamuts.push_back(2);
    // Without a new frame number the changed list would not be looked at.
    time->SetFrameCount(1001);
    EXPECT_EQ(GetActiveColorGamut(), 0);
    EXPECT_EQ(shell.queries, 3);

    // Without player settings: 0.
    ASSERT_TRUE(SetGameManager(kPlayerSettingsManager, nullptr));
    // Again a new frame; in frame 1001 the answer would come from the cache and prove nothing
    // about missing settings.
    time->SetFrameCount(1002);
    EXPECT_EQ(GetActiveColorGamut(), 0);
    // Without settings there is no list to go through, so the display is not asked.
    EXPECT_EQ(shell.queries, 3);

    // Done before the fixture destroys the test's own time manager and settings, which the table
    // would otherwise still point to.
    SetGameManager(kPlayerSettingsManager, savedSettings);
    SetGameManager(kTimeManager, savedTime);
    // The shell is a local variable, so the global pointer to it has to go before the test
    // returns.
    SetDorodShellServices(nullptr);
}

// Runs DrawMeshNow after no pass, after a failed pass and after a good one, by writing the
// last-pass record directly.
TEST_F(DrawMeshRoutinesTest, DrawMeshNowNeedsASuccessfulSetPassAndKeepsTheViewMatrix)
{
    Mesh* mesh = MakeThreeSubMeshMesh();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    m_Device.SetViewMatrix(view);
    Matrix4x4f matrix;
    matrix.SetIdentity();

    struct Case
    {
        InstanceID material;
        int32_t mask;
        const char* error;
        size_t draws;
    };
    // A record without a material stands for no SetPass, and a mask of -1 for one that failed. The
    // mesh's own ID serves as the material ID, since here it only has to differ from none.
    const Case cases[] = {
        {kInstanceIDNone, int32_t(kPositionUV), "DrawMesh requires material.SetPass before!", 0},
        {mesh->GetInstanceID(), -1, "DrawMesh requires a successful material.SetPass before!", 0},
        {mesh->GetInstanceID(), int32_t(kPositionUV), nullptr, 3},
    };
    for (const Case& c : cases)
    {
        SetLastPassRecord(c.material, c.mask);
        m_Device.ClearLog();
        LogCapture log;
        // Index -1 asks for every sub-mesh, which is why the good case expects three draws.
        DrawMeshNow(*mesh, matrix, -1);
        if (c.error != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Error, c.error), 1u);
        }
        EXPECT_EQ(Lines("DrawBuffers(").size(), c.draws);
        // Checked for the refused draws as well as for the one that goes through.
        EXPECT_EQ(0, std::memcmp(m_Device.GetViewMatrix().m_Data, view.m_Data, sizeof(view.m_Data)));
    }
}

// Reads back the four vertices of a blit quad for a full rectangle, a flipped one and a partial
// one.
TEST_F(DrawMeshRoutinesTest, BlitQuadsCarryTheirTextureRectangleFlippedOrNot)
{
    struct Case
    {
        bool flip;
        Rectf rect;
        float v[4];
    };
    // v lists the expected v coordinate of each vertex. The partial rectangle starts at y = 0.5
    // with height 0.25, so v runs between 0.5 and 0.75; flipping swaps the two ends.
    const Case cases[] = {
        {false, Rectf(0.0f, 0.0f, 1.0f, 1.0f), {0.0f, 1.0f, 1.0f, 0.0f}},
        {true, Rectf(0.0f, 0.0f, 1.0f, 1.0f), {1.0f, 0.0f, 0.0f, 1.0f}},
        {false, Rectf(0.25f, 0.5f, 0.5f, 0.25f), {0.5f, 0.75f, 0.75f, 0.5f}},
    };
    // The corners go from (0, 0) up, across and down again, all at depth 0.1.
    const float positions[4][3] = {{0, 0, 0.1f}, {0, 1, 0.1f}, {1, 1, 0.1f}, {1, 0, 0.1f}};
    for (const Case& c : cases)
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(FillQuadVertices(m_Device, c.flip, c.rect, chunk));
        // Five floats a vertex: x, y, z, u, v.
        float vertices[4][5];
        std::memcpy(vertices, chunk.vertexData, sizeof(vertices));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(std::memcmp(vertices[i], positions[i], sizeof(positions[i])), 0) << i;
            // Vertices 2 and 3 are on the side x = 1 and take the far end of the rectangle: for x
            // = 0.25 and width 0.5, u is 0.75 there and 0.25 on the other side.
            const bool right = i >= 2;
            EXPECT_EQ(vertices[i][3], right ? c.rect.x + c.rect.width : c.rect.x) << i;
            EXPECT_EQ(vertices[i][4], c.v[i]) << i;
        }
        m_Device.ClearLog();
        DrawQuadChunk(m_Device, kPrimitiveQuads, chunk);
        // The chunk is drawn for the quad format's channels (position and uv0).
        EXPECT_EQ(Lines("DynamicVBO::DrawChunk("), (std::vector<std::string>{"DynamicVBO::DrawChunk(9, 0)"}))
            << m_Device.GetLogText();
    }
}
} // namespace

namespace
{
// Draws runs of line nodes from one shared chunk, then one node from its own chunk, and compares
// the vertex ranges that arrive at the buffer. The run lengths lie on both sides of the limit at
// which the records move from the stack to the heap.
TEST_F(DrawMeshRoutinesTest, LineNodesDrawFromTheirChunkWithOneRecordEach)
{
    const uint32_t channels = 13;
    struct Case
    {
        int nodes;
        bool lit;
    };
    // 99 records stay on the stack, 100 take a heap block.
    const Case cases[] = {{1, false}, {99, false}, {100, true}, {150, false}};
    // What is drawn through m_Device arrives in the null device's buffer, which keeps copies for
    // inspection once it is told to.
    CPUDynamicVBO& drawn = static_cast<CPUDynamicVBO&>(m_Null.GetDynamicVBO());
    drawn.SetKeepDrawnChunks(true);
    for (const Case& c : cases)
    {
        const uint32_t stride = c.lit ? kLineVertexStrideLit : kLineVertexStride;
        DynamicVBOChunkHandle chunk;
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        // One chunk for the whole run, with two vertices a node and no indices.
        ASSERT_TRUE(vbo.GetChunk(stride, uint32_t(2 * c.nodes), 0, kPrimitiveLines, &chunk));
        std::memset(chunk.vertexData, 0, size_t(stride) * size_t(2 * c.nodes));
        // The vertices are written and the chunk released before any node draws from it.
        vbo.ReleaseChunk(chunk, uint32_t(2 * c.nodes), 0);

        // Sized once and not grown afterwards, because the nodes keep pointers to the elements.
        std::vector<LineRenderGeometry> geometry(size_t(c.nodes));
        std::vector<RenderNode> nodes(size_t(c.nodes));
        std::vector<RenderNodeDrawEntry> entries(size_t(c.nodes));
        for (int i = 0; i < c.nodes; ++i)
        {
            geometry[size_t(i)].chunk = chunk;
            // Node 3 with a stride of 24 starts at byte 144, which the buffer reports as first
            // vertex 6.
            geometry[size_t(i)].firstVertexByte = uint32_t(2 * i) * stride;
            geometry[size_t(i)].vertexCount = 2;
            geometry[size_t(i)].hasNormalsAndTangents = c.lit;
            nodes[size_t(i)].rendererData = &geometry[size_t(i)];
            // Entries in reverse order of the nodes.
            entries[size_t(i)].nodeIndex = c.nodes - 1 - i;
        }
        m_Device.ClearLog();
        // The buffer refuses records outside the chunk with an error.
        LogCapture log;
        LineRenderNodeDrawBatch(m_Device, nodes.data(), entries.data(), c.nodes, channels);
        EXPECT_EQ(log.Count(), 0u) << c.nodes;
        // One matrix call and one draw for the whole run, whatever its length.
        EXPECT_EQ(Lines("SetWorldMatrixAndType(").size(), 1u);
        EXPECT_EQ(Lines("DynamicVBO::DrawChunk("),
                  (std::vector<std::string>{"DynamicVBO::DrawChunk(13, " + std::to_string(c.nodes) + ")"}));
        ASSERT_EQ(drawn.GetDrawnChunkCount(), 1u);
        const CPUDynamicVBO::DrawnChunk batch = drawn.GetDrawnChunk(0);
        // This is the mask of the vertices in the chunk, not of the shader, which reads 13 in both
        // cases.
        EXPECT_EQ(batch.chunkChannelMask, c.lit ? 143u : 13u);
        ASSERT_EQ(batch.ranges.size(), size_t(c.nodes));
        for (int i = 0; i < c.nodes; ++i)
        {
            // The records follow the entries, not the nodes. With 99 nodes entry 0 names node 98,
            // so the first range starts at vertex 196.
            EXPECT_EQ(batch.ranges[size_t(i)].firstVertex, uint32_t(2 * (c.nodes - 1 - i))) << i;
            EXPECT_EQ(batch.ranges[size_t(i)].vertexCount, 2u) << i;
        }
        // The buffer collects drawn chunks until cleared, and the checks below expect to find just
        // one.
        drawn.ClearDrawnChunks();

        // One node alone, from a chunk of its own.
        DynamicVBOChunkHandle single;
        ASSERT_TRUE(vbo.GetChunk(stride, 2, 0, kPrimitiveLines, &single));
        std::memset(single.vertexData, 0, size_t(stride) * 2);
        vbo.ReleaseChunk(single, 2, 0);
        // nodes[0] still points to this element, so replacing its contents is enough to give the
        // node the new chunk.
        geometry[0] = LineRenderGeometry{single, 0, 2, c.lit};
        m_Device.ClearLog();
        LineRenderNodeDraw(m_Device, nodes[0], channels);
        EXPECT_EQ(Lines("DynamicVBO::DrawChunk("), (std::vector<std::string>{"DynamicVBO::DrawChunk(13, 1)"}));
        ASSERT_EQ(drawn.GetDrawnChunkCount(), 1u);
        ASSERT_EQ(drawn.GetDrawnChunk(0).ranges.size(), 1u);
        EXPECT_EQ(drawn.GetDrawnChunk(0).ranges[0].firstVertex, 0u);
        drawn.ClearDrawnChunks();
    }
    // Put back to not keeping copies once the last case is done.
    drawn.SetKeepDrawnChunks(false);

    // Nodes without geometry draw nothing; an empty batch nothing.
    RenderNode bare;
    const RenderNodeDrawEntry entry = {0, 0};
    m_Device.ClearLog();
    LineRenderNodeDraw(m_Device, bare, channels);
    LineRenderNodeDrawBatch(m_Device, &bare, &entry, 1, channels);
    LineRenderNodeDrawBatch(m_Device, &bare, &entry, 0, channels);
    // The whole log is empty, so not even the world matrix was set: the checks for geometry and
    // count come first.
    EXPECT_TRUE(m_Device.GetLog().empty()) << m_Device.GetLogText();
}

// Draws one sub-mesh through a render node, tries indices that do not exist, and follows the
// reference count of the mesh data through the cleanup.
TEST_F(DrawMeshRoutinesTest, MeshNodesDrawTheirSubMeshAndDropTheirMeshData)
{
    Mesh* mesh = MakeThreeSubMeshMesh();
    MeshDrawBuffers buffers;
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, kPositionUV));
    RenderNode node;
    // The node owns this reference; MeshRenderNodeCleanup gives it back.
    node.meshData = mesh->AcquireSharedData();
    const int32_t references = node.meshData->GetRefCount();

    m_Device.ClearLog();
    MeshRenderNodeDraw(m_Device, node, kPositionUV, 2);
    const std::vector<std::string> draws = Lines("DrawBuffers(");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("first 24 indices 6 vertices 4"), std::string::npos) << draws[0];

    // A sub-mesh that does not exist draws nothing.
    m_Device.ClearLog();
    // Index 3 is one past the last. It is rejected here, where DrawMeshSubMesh would clamp it to
    // 2.
    MeshRenderNodeDraw(m_Device, node, kPositionUV, 3);
    MeshRenderNodeDraw(m_Device, node, kPositionUV, -1);
    EXPECT_TRUE(Lines("DrawBuffers(").empty());

    // A second reference of the test's own, which keeps the data alive so that its count can still
    // be read after the cleanup.
    MeshSharedData* data = mesh->AcquireSharedData();
    EXPECT_EQ(data->GetRefCount(), references + 1);
    MeshRenderNodeCleanup(node);
    EXPECT_EQ(node.meshData, nullptr);
    EXPECT_EQ(data->GetRefCount(), references);
    // The pointer is already null, so this second cleanup has to do nothing.
    MeshRenderNodeCleanup(node);
    // Gives back the test's own reference.
    data->ReleaseThreadSafe();
}
} // namespace

namespace
{
// Queues a mesh once for all cameras and twice for one, and checks which list each renderer lands
// in and how the arguments turn into its fields.
TEST_F(DrawMeshRoutinesTest, DrawMeshQueuesATransientRendererForItsCameraOrForAll)
{
    ASSERT_NE(GetIntermediateRendererManager(), nullptr);
    ASSERT_NE(GetSceneIntermediateRenderers(), nullptr);
    IntermediateRenderers& scene = *GetSceneIntermediateRenderers();
    // The scene list is global and may hold entries already, so the test counts from here and
    // removes only what it added.
    const int sceneBefore = scene.GetCount();
    Mesh* mesh = Make<Mesh>();
    ASSERT_TRUE(mesh->ResizeVertices(4, kPositionUV, 0));
    mesh->SetSubMeshCount(2);
    Camera* camera = Make<Camera>();

    // Zeroed first, so probes and the other options are off unless set below.
    Internal_DrawMeshMatrixArguments arguments = {};
    arguments.layer = 8;
    arguments.subMeshIndex = 5;
    arguments.matrix.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    arguments.castShadows = 2;
    arguments.receiveShadows = 1;

    // No camera: the scene-wide list; sub-mesh 5 of 2 becomes 0.
    MeshIntermediateRenderer* all = DrawMeshQueued(arguments, nullptr, nullptr, *mesh, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(scene.GetCount(), sceneBefore + 1);
    EXPECT_EQ(scene.GetRenderer(sceneBefore), all);
    EXPECT_EQ(all->GetSubMeshIndex(), 0);
    EXPECT_EQ(all->GetSubsetIndex(0), 0);
    EXPECT_EQ(all->GetMaterial(), kInstanceIDNone);
    EXPECT_EQ(all->GetMesh(), mesh);
    EXPECT_EQ(all->GetLayer(), 8u);
    EXPECT_EQ(all->GetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift), 2u);
    EXPECT_NE(all->GetFlags() & kRendererReceiveShadows, 0u);
    EXPECT_EQ(all->GetSceneKey(), uint64_t(1) << 63);
    EXPECT_EQ(scene.GetNodes()[sceneBefore].sceneMask, uint64_t(1) << 63);
    EXPECT_EQ(scene.GetNodes()[sceneBefore].flags, 2u << 30);
    // No anchor and no light probes were asked for, so both usages are 0; the draws for the camera
    // below expect 3 and 1.
    EXPECT_EQ(all->GetFlagField(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift), 0u);
    EXPECT_EQ(all->GetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift), 0u);
    EXPECT_EQ(all->GetPropertySheet(), nullptr);
    EXPECT_EQ(std::memcmp(all->GetCachedWorldMatrix().m_Data, arguments.matrix.m_Data, sizeof(arguments.matrix.m_Data)),
              0);

    // With a camera: only its list, two draws in one list; probes and a
    // property block copied with its hash.
    arguments.subMeshIndex = 1;
    arguments.reflectionProbeAnchorInstanceID = 77;
    arguments.useLightProbes = true;
    ShaderPropertySheet block(kMemShader);
    block.SetFloat(5, 0, 0.25f);
    // This draw takes place 0 in the camera's list, so the one after it should be found at place
    // 1.
    DrawMeshQueued(arguments, nullptr, nullptr, *mesh, camera);
    MeshIntermediateRenderer* second = DrawMeshQueued(arguments, &block, nullptr, *mesh, camera);
    ASSERT_NE(second, nullptr);
    // Draws for a camera leave the scene list as it was.
    EXPECT_EQ(scene.GetCount(), sceneBefore + 1);
    IntermediateRenderers& own = GetIntermediateRendererManager()->GetIntermediateRenderers(camera->GetInstanceID());
    ASSERT_EQ(own.GetCount(), 2);
    EXPECT_EQ(own.GetRenderer(1), second);
    EXPECT_EQ(second->GetSubMeshIndex(), 1);
    EXPECT_EQ(second->GetFlagField(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift), 3u);
    EXPECT_EQ(second->GetProbeAnchorID(), 77);
    EXPECT_EQ(second->GetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift), 1u);
    ASSERT_NE(second->GetOwnProperties(), nullptr);
    EXPECT_EQ(second->GetPropertySheet(), second->GetOwnProperties());
    // The renderer holds its own sheet, so the caller's block may change or go away after the
    // call.
    EXPECT_NE(second->GetOwnProperties(), &block);
    EXPECT_EQ(second->GetOwnProperties()->GetFloatAt(0), 0.25f);
    EXPECT_NE(second->GetOwnProperties()->GetFullHash(), 0u);
    // The copy's stored hash has to equal one computed from the block.
    EXPECT_EQ(second->GetOwnProperties()->GetFullHash(), block.ComputeHash());

    // The camera's list is removed whole, while the scene list is cut back to its earlier length.
    GetIntermediateRendererManager()->RemoveCameraData(camera->GetInstanceID());
    scene.ClearFrom(sceneBefore);
}

// A queued mesh fills one node of its sub-mesh with the default material
// when its own does not resolve; once the mesh is destroyed it stays queued
// and adds no node.
TEST_F(DrawMeshRoutinesTest, AQueuedMeshFillsItsNodeUntilTheMeshIsDestroyed)
{
    IntermediateRenderers& scene = *GetSceneIntermediateRenderers();
    const int sceneBefore = scene.GetCount();
    // Counts the live mesh renderers, so the end of the test can show that each one it queued was
    // freed.
    const int blocksBefore = GetMeshIntermediateRendererCount();
    Mesh* mesh = MakeThreeSubMeshMesh();
    Internal_DrawMeshMatrixArguments arguments = {};
    arguments.matrix = Matrix4x4f::identity;
    // Indices outside the three sub-meshes become 0, and that includes -1, which here does not
    // mean every sub-mesh. The expected results are 0, 0 and 2.
    for (int32_t subMesh : {-1, 3, 2})
    {
        arguments.subMeshIndex = subMesh;
        DrawMeshQueued(arguments, nullptr, nullptr, *mesh, nullptr);
    }
    ASSERT_EQ(scene.GetCount(), sceneBefore + 3);
    EXPECT_EQ(GetMeshIntermediateRendererCount(), blocksBefore + 3);
    MeshIntermediateRenderer* last = static_cast<MeshIntermediateRenderer*>(scene.GetRenderer(sceneBefore + 2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<MeshIntermediateRenderer*>(scene.GetRenderer(sceneBefore + i))->GetSubMeshIndex(),
                  i == 2 ? 2 : 0);

    RenderNodePageBuffer pages(kMemRenderer);
    RenderNode node;
    RenderNodeRequest request{last, 0.0f, 0, &pages, &node};
    // The return value is the place of the filled node; 0xFFFFFFFF, seen further down, means no
    // node was added.
    ASSERT_EQ(last->FillRenderNode(request), 0u);
    EXPECT_EQ(node.staticBatchFirstSubMesh, 2);
    EXPECT_EQ(node.staticBatchSubMeshCount, 0);
    EXPECT_EQ(node.staticBatchMeshID, int32_t(mesh->GetMeshID()));
    EXPECT_EQ(node.batchKeys[0], 3u);
    EXPECT_EQ(node.rendererInstanceID, 0);
    // No material was passed to DrawMeshQueued, so this one entry is the default material.
    ASSERT_EQ(node.materialCount, 1);
    EXPECT_EQ(node.materials[0].customRenderQueue, -1);
    m_Device.ClearLog();
    // Draws through the callback stored in the node, with the sub-mesh the node names.
    node.drawCallback(m_Device, node, node.staticBatchFirstSubMesh);
    EXPECT_EQ(Lines("DrawBuffers(").size(), 1u);
    // The node keeps the mesh's data when the mesh goes.
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(node);

    // Taken out of the fixture's list first, otherwise the destructor would destroy the mesh a
    // second time.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), mesh));
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(last->GetMesh(), nullptr);
    RenderNode after;
    RenderNodeRequest again{last, 0.0f, 0, &pages, &after};
    // The renderer is still in the queue but has lost its mesh, so it fills nothing.
    EXPECT_EQ(last->FillRenderNode(again), 0xFFFFFFFFu);
    m_Device.ClearLog();
    // The queued node still draws after the mesh object is gone, from the shared data it refers
    // to.
    queue[0].drawCallback(m_Device, queue[0], 2);
    EXPECT_EQ(Lines("DrawBuffers(").size(), 1u);

    scene.ClearFrom(sceneBefore);
    // Clearing the scene list freed the three renderers queued above.
    EXPECT_EQ(GetMeshIntermediateRendererCount(), blocksBefore);
}

// An asset user that counts what it hears, linked beside the renderers.
struct CountingMeshUser : public AssetUser
{
    int destroyed = 0;
    int changed = 0;
    // Links this user into the mesh's list of users; it is unlinked when the mesh is destroyed.
    AssetUserNode node;
    void AssetDestroyed() override { ++destroyed; }
    void AssetChanged() override { ++changed; }
};

// One mesh queued for two cameras: its destruction reaches each of its
// users once and unlinks them, both renderers stay queued without a node,
// and their lists are cleared afterwards without touching the gone mesh.
TEST_F(DrawMeshRoutinesTest, AMeshDestroyedUnderTwoCamerasQueuesLeavesBothRenderersWithoutIt)
{
    IntermediateRendererManager& manager = *GetIntermediateRendererManager();
    const int blocksBefore = GetMeshIntermediateRendererCount();
    Mesh* mesh = MakeThreeSubMeshMesh();
    Camera* cameras[2] = {Make<Camera>(), Make<Camera>()};
    Internal_DrawMeshMatrixArguments arguments = {};
    arguments.matrix = Matrix4x4f::identity;
    CountingMeshUser between;
    MeshIntermediateRenderer* renderers[2];
    renderers[0] = DrawMeshQueued(arguments, nullptr, nullptr, *mesh, cameras[0]);
    // Added after the first renderer and before the second, so the notice of destruction has to
    // get past a user of another kind to reach all three.
    mesh->GetAssetUsers().Add(between.node, between);
    renderers[1] = DrawMeshQueued(arguments, nullptr, nullptr, *mesh, cameras[1]);
    ASSERT_NE(renderers[0], nullptr);
    ASSERT_NE(renderers[1], nullptr);
    // A bounds change is heard and changes nothing for the renderers.
    mesh->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)));
    EXPECT_EQ(between.changed, 1);
    EXPECT_EQ(renderers[0]->GetMesh(), mesh);

    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), mesh));
    DestroyObjectHighLevel(mesh);
    // Heard once, and the node is unlinked, so nothing of the destroyed mesh still refers to this
    // local object.
    EXPECT_EQ(between.destroyed, 1);
    EXPECT_FALSE(between.node.IsLinked());
    RenderNodePageBuffer pages(kMemRenderer);
    for (int c = 0; c < 2; ++c)
    {
        IntermediateRenderers& own = manager.GetIntermediateRenderers(cameras[c]->GetInstanceID());
        // The renderer stays in its camera's list after losing the mesh; only its node is missing.
        ASSERT_EQ(own.GetCount(), 1) << c;
        EXPECT_EQ(own.GetRenderer(0), renderers[c]) << c;
        EXPECT_EQ(renderers[c]->GetMesh(), nullptr) << c;
        RenderNode node;
        RenderNodeRequest request{renderers[c], 0.0f, 0, &pages, &node};
        EXPECT_EQ(renderers[c]->FillRenderNode(request), 0xFFFFFFFFu) << c;
    }
    // Asking the renderers for nodes did not send the notice again.
    EXPECT_EQ(between.destroyed, 1);

    // Clears the lists of both cameras while their renderers have no mesh; the count below shows
    // that both were freed.
    manager.ClearAllIntermediateRenderers();
    EXPECT_EQ(GetMeshIntermediateRendererCount(), blocksBefore);
    for (Camera* camera : cameras)
        manager.RemoveCameraData(camera->GetInstanceID());
}
} // namespace

namespace
{
// Position and uv, the same channels as the test meshes, so the copied vertices need no
// conversion.
StaticVertexFormat s_GUITestFormat(kPositionUV);

// Draws the same mesh under several renderer numbers and checks which path it takes: the mesh's
// own buffers, a copied chunk, or nothing.
TEST_F(DrawMeshRoutinesTest, GUIMeshesDrawSubMeshZeroOnGLESAndACopiedChunkOnMetal)
{
    Mesh* mesh = MakeThreeSubMeshMesh();
    ASSERT_NE(s_GUITestFormat.GetVertexFormat(), nullptr);
    const GUIVertexLayout layout = {kPositionUV, s_GUITestFormat.GetVertexFormat()};
    CPUDynamicVBO& drawn = static_cast<CPUDynamicVBO&>(m_Null.GetDynamicVBO());
    drawn.SetKeepDrawnChunks(true);

    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLES31})
    {
        m_Device.SetRendererForTests(renderer);
        m_Device.ClearLog();
        DrawGUIMesh(kPositionUV, *mesh, layout);
        const std::vector<std::string> draws = Lines("DrawBuffers(");
        ASSERT_EQ(draws.size(), 1u) << renderer;
        // Offset 0 with six indices is sub-mesh 0 alone.
        EXPECT_NE(draws[0].find("first 0 indices 6 vertices 4"), std::string::npos) << draws[0];
    }
    // The OpenGL ES path does not go through the dynamic buffer.
    EXPECT_EQ(drawn.GetDrawnChunkCount(), 0u);

    m_Device.SetRendererForTests(kGfxRendererMetal);
    DrawGUIMesh(kPositionUV, *mesh, layout);
    ASSERT_EQ(drawn.GetDrawnChunkCount(), 1u);
    const CPUDynamicVBO::DrawnChunk chunk = drawn.GetDrawnChunk(0);
    // Three floats of position and two of uv: 12 + 8 = 20 bytes.
    EXPECT_EQ(chunk.stride, 20u);
    // The whole mesh is copied, not just sub-mesh 0: 12 vertices of 20 bytes make 240 bytes, and 3
    // x 6 = 18 indices of two bytes make 36.
    EXPECT_EQ(chunk.vertexCount, 12u);
    ASSERT_EQ(chunk.indexCount, 18u);
    EXPECT_EQ(chunk.topology, kPrimitiveTriangles);
    EXPECT_EQ(chunk.chunkChannelMask, kPositionUV);
    ASSERT_EQ(chunk.vertices.size(), 240u);
    EXPECT_EQ(std::memcmp(chunk.vertices.data(), mesh->GetVertexData().GetDataPtr(), 240), 0);
    EXPECT_EQ(std::memcmp(chunk.indices.data(), mesh->GetIndexData(), 36), 0);
    drawn.ClearDrawnChunks();

    // Without indices, or on another device, nothing.
    Mesh* bare = Make<Mesh>();
    // Vertices but no indices; the index count is checked before the renderer, so this mesh is
    // turned away on every device.
    ASSERT_TRUE(bare->ResizeVertices(4, kPositionUV, 0));
    m_Device.ClearLog();
    DrawGUIMesh(kPositionUV, *bare, layout);
    // This renderer is neither OpenGL ES nor Metal, so even the complete mesh is not drawn.
    m_Device.SetRendererForTests(kGfxRendererNull);
    DrawGUIMesh(kPositionUV, *mesh, layout);
    EXPECT_EQ(drawn.GetDrawnChunkCount(), 0u);
    EXPECT_TRUE(Lines("DrawBuffers(").empty());
    drawn.SetKeepDrawnChunks(false);
}
} // namespace
