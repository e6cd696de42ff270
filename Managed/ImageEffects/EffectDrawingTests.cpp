// The drawing helpers: the immediate-mode quads over the recording
// stand-in, and the grid meshes of the quad and triangle batches on the
// engine's own meshes, with values worked out by hand.
#include "Managed/ImageEffects/EffectDrawing.h"
#include "Managed/ImageEffects/QuadMeshBatch.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"
#include "Managed/ImageEffects/TriangleMeshBatch.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;
using DorodEngine::Mesh_o;

// The batches hold their meshes in static state that outlasts a test, so each test ends by
// releasing them; otherwise a later test could be handed a grid built by an earlier one.
class EffectDrawingTest : public effecttest::EffectTest
{
protected:
    void TearDown() override
    {
        QuadMeshBatch_o::ReleaseMeshes();
        TriangleMeshBatch_o::ReleaseMeshes();
        // Freed only after the batches have released their meshes, and before the base class takes
        // its own setup down.
        for (uint32_t h : m_Held)
            vo::GCHandleFree(h);
        effecttest::EffectTest::TearDown();
    }
    // Keeps the meshes' wrappers reachable so that their liveness can be
    // asked after the batch let go of them.
    std::vector<Mesh_o*> Hold(MeshArray* meshes)
    {
        std::vector<Mesh_o*> held;
        for (uintptr_t i = 0; i < vo::ArrayLength(meshes); ++i)
        {
            held.push_back(meshes->Data()[i]);
            // A strong handle stops the collector from reclaiming the wrapper; m_Held remembers it
            // for TearDown.
            m_Held.push_back(vo::GCHandleNew(meshes->Data()[i], vo::kGCHandleKindStrong));
        }
        return held;
    }
    std::vector<uint32_t> m_Held;
};

TEST_F(EffectDrawingTest, TheScreenQuadAndTheCameraPlaneDrawEveryPassBetweenPushAndPop)
{
    DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 64, 32);
    DorodEngine::Texture_o* src = m_Recorder.Texture("src", 64, 32);
    DorodEngine::Material_o* material = vo::New<DorodEngine::Material_o>(m_Recorder.Shader("quad", true, 2));
    // Cleared once the targets and the material exist, so the log begins with the drawing itself.
    m_Recorder.Clear();
    EffectDrawing_o::DrawScreenQuad(0.25f, 0.75f, 0.1f, 0.9f, src, dst, material);
    const std::vector<std::string> quad = {"uv 0 1", "v 0.25 0.1 0.1", "uv 1 1", "v 0.75 0.1 0.1",
                                           "uv 1 0", "v 0.75 0.9 0.1", "uv 0 0", "v 0.25 0.9 0.1"};
    // Target, texture and matrices are set once, and only the block from pass to end repeats. That
    // makes 4 lines, twice 11, and the final pop: 27 in all.
    std::vector<std::string> expected = {"active dst", "tex _MainTex src quad", "push", "ortho"};
    for (int pass = 0; pass < 2; ++pass)
    {
        expected.push_back("pass " + std::to_string(pass) + " quad");
        expected.push_back("begin 7");
        expected.insert(expected.end(), quad.begin(), quad.end());
        expected.push_back("end");
    }
    expected.push_back("pop");
    EXPECT_EQ(m_Recorder.Calls(), expected);

    // A 90-degree field of view (t = 1) and aspect 2 at distance 3.
    auto* native = static_cast<::Camera*>(m_Camera->m_CachedPtr);
    // The half height is then 1 * 3 = 3 and the half width 2 * 3 = 6, which are the corners
    // expected below.
    native->SetFov(90.0f);
    native->SetAspect(2.0f);
    m_Recorder.Clear();
    EffectDrawing_o::DrawCameraAlignedPlane(3.0f, src, dst, material, m_Camera);
    EXPECT_EQ(m_Recorder.Only({"active", "push", "identity", "pop"}),
              (std::vector<std::string>{"active dst", "push", "identity", "pop"}));
    // Only the number of projection loads is checked, not the matrix loaded.
    EXPECT_EQ(m_Recorder.Only({"projection"}).size(), 1u);
    const std::vector<std::string> plane = m_Recorder.Only({"v "});
    // Four corners for each of the two passes; the first pass is compared.
    ASSERT_EQ(plane.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(plane.begin(), plane.begin() + 4),
              (std::vector<std::string>{"v -6 -3 -3", "v 6 -3 -3", "v 6 3 -3", "v -6 3 -3"}));
}

TEST_F(EffectDrawingTest, AFourByThreeGridIsOneMeshOfTwelveCells)
{
    MeshArray* meshes = QuadMeshBatch_o::MeshesFor(4, 3);
    ASSERT_EQ(vo::ArrayLength(meshes), 1u);
    Mesh_o* mesh = meshes->Data()[0];
    auto* vertices = mesh->get_vertices();
    auto* triangles = mesh->get_triangles();
    auto* corners = mesh->get_uv();
    auto* places = mesh->get_uv2();
    // 12 cells with 4 vertices each are 48, and with 6 indices each 72.
    ASSERT_EQ(vo::ArrayLength(vertices), 48u);
    ASSERT_EQ(vo::ArrayLength(triangles), 72u);
    // Cell 5: column 1, row 1: x = 1/4, y = 1/3, at (-0.5, -1/3, 1).
    for (int c = 0; c < 4; ++c)
    {
        // Cell 5 starts at vertex 5 * 4 = 20. All four of its vertices share one position, twice
        // the cell's place minus 1: 2 * 0.25 - 1 = -0.5 across and 2 / 3 - 1 up. Only the first
        // texture coordinate tells the corners apart.
        const DorodEngine::Vector3_v p = vertices->Data()[20 + c];
        EXPECT_FLOAT_EQ(p.x, -0.5f);
        EXPECT_FLOAT_EQ(p.y, 2.0f / 3.0f - 1.0f);
        EXPECT_FLOAT_EQ(p.z, 1.0f);
        EXPECT_FLOAT_EQ(places->Data()[20 + c].x, 0.25f);
        EXPECT_FLOAT_EQ(places->Data()[20 + c].y, 1.0f / 3.0f);
    }
    const float expectedCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(corners->Data()[20 + c].x, expectedCorners[c][0]);
        EXPECT_EQ(corners->Data()[20 + c].y, expectedCorners[c][1]);
    }
    // Two triangles that share the edge 21 to 22, stored from index 5 * 6 = 30.
    const int32_t cell5[6] = {20, 21, 22, 21, 22, 23};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(triangles->Data()[30 + i], cell5[i]);
    EXPECT_EQ(static_cast<::Object*>(mesh->m_CachedPtr)->GetHideFlags(), 52);

    // Triangles: three corners and three indices a cell.
    MeshArray* triangleMeshes = TriangleMeshBatch_o::MeshesFor(4, 3);
    ASSERT_EQ(vo::ArrayLength(triangleMeshes), 1u);
    auto* triangleIndices = triangleMeshes->Data()[0]->get_triangles();
    ASSERT_EQ(vo::ArrayLength(triangleIndices), 36u);
    // Cell 5 starts at 5 * 3 = 15 and its index equals its position, as triangles share no
    // vertices.
    EXPECT_EQ(triangleIndices->Data()[15], 15);
    // Vertex 17 is the third corner of cell 5.
    EXPECT_EQ(triangleMeshes->Data()[0]->get_uv()->Data()[17].y, 1.0f);
}

TEST_F(EffectDrawingTest, LargeGridsSplitAtTheLimitAndAreKeptUntilTheCellCountChanges)
{
    // 200 * 100 = 20000 cells: a full mesh of 10833 (43332 vertices, 64998 indices) and the
    // remaining 9167. At three vertices a cell the triangles need 60000 and stay in one mesh.
    MeshArray* meshes = QuadMeshBatch_o::MeshesFor(200, 100);
    ASSERT_EQ(vo::ArrayLength(meshes), 2u);
    EXPECT_EQ(vo::ArrayLength(meshes->Data()[0]->get_vertices()), 4u * 10833u);
    EXPECT_EQ(vo::ArrayLength(meshes->Data()[1]->get_vertices()), 4u * 9167u);
    EXPECT_EQ(vo::ArrayLength(TriangleMeshBatch_o::MeshesFor(200, 100)), 1u);
    EXPECT_TRUE(QuadMeshBatch_o::MeshesReady());

    // The same cell count, swapped or not, returns the same array.
    EXPECT_EQ(QuadMeshBatch_o::MeshesFor(200, 100), meshes);
    EXPECT_EQ(QuadMeshBatch_o::MeshesFor(100, 200), meshes);

    // One destroyed mesh rebuilds them all.
    std::vector<Mesh_o*> first = Hold(meshes);
    // Only the second mesh is destroyed by hand, so finding the first one dead later proves that
    // the rebuild destroyed the survivor.
    DorodEngine::Object_o::DestroyImmediate(first[1]);
    EXPECT_FALSE(QuadMeshBatch_o::MeshesReady());
    MeshArray* rebuilt = QuadMeshBatch_o::MeshesFor(200, 100);
    EXPECT_NE(rebuilt, meshes);
    EXPECT_TRUE(QuadMeshBatch_o::MeshesReady());
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(first[0])) << "the old meshes are destroyed, not leaked";
}

TEST_F(EffectDrawingTest, SizeChangesDestroyThePreviousGridsMeshes)
{
    std::vector<Mesh_o*> all;
    MeshArray* last = nullptr;
    for (int i = 0; i < 10; ++i)
    {
        // Widths 100 to 280 give 10000 to 28000 cells, a new count each time, so every call has to
        // rebuild.
        last = QuadMeshBatch_o::MeshesFor(100 + 20 * i, 100);
        const std::vector<Mesh_o*> held = Hold(last);
        all.insert(all.end(), held.begin(), held.end());
    }
    int alive = 0;
    // The wrappers are never null here; op_Implicit reports whether the engine object behind one
    // still lives.
    for (Mesh_o* mesh : all)
        alive += DorodEngine::Object_o::op_Implicit(mesh) ? 1 : 0;
    EXPECT_EQ(alive, static_cast<int>(vo::ArrayLength(last))) << "only the last grid's meshes live";
    // 280 x 100 cells: three meshes.
    EXPECT_EQ(vo::ArrayLength(last), 3u);

    // The last grid's meshes are alive until this call, so the dead all.back() below is the
    // release's doing.
    QuadMeshBatch_o::ReleaseMeshes();
    EXPECT_FALSE(QuadMeshBatch_o::MeshesReady());
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(all.back()));
    // An empty grid is an empty array that counts as ready.
    EXPECT_EQ(vo::ArrayLength(QuadMeshBatch_o::MeshesFor(0, 7)), 0u);
    // Ready although there are no meshes, unlike the state just after ReleaseMeshes: a grid of 0 *
    // 7 cells has been built, and nothing in it is missing.
    EXPECT_TRUE(QuadMeshBatch_o::MeshesReady());
}
} // namespace
