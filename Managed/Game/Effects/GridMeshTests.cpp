// The grid mesh's sizes, its flat layout and triangle order as the engine
// mesh receives them, its indices over any sequence of set-ups, and the two
// array sets handed over in turn.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace SpaceShooter
{
// A generator that records the vertex array it was given and writes a
// plain grid into it.
VO_MANAGED_CLASS(GridProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Fill, (GridVertexArray * vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows)));
} // namespace SpaceShooter

namespace
{
// Addresses of the filled arrays in call order, compared only for identity.
std::vector<void*> g_Filled;
} // namespace

void SpaceShooter::GridProbe_o::Fill(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows)
{
    g_Filled.push_back(vertexArray);
    GridMesh_o::FillFlat(vertexArray, uvArray, columns, rows);
}
VO_DEFINE_TYPE(SpaceShooter::GridProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class GridMeshTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        // Shared by all tests here, so it is emptied to keep one test's fills out of the next.
        g_Filled.clear();
        GameTest::TearDown();
    }
    // A grid on an inactive object, woken by activation after flat is set.
    GridMesh_o* MakeGrid(bool flat)
    {
        // Awake reads useFlatGrid and looks up the filter and renderer, so the object stays
        // inactive until all three are in place.
        GameObject_o* go = MakeObject("Grid", nullptr, false);
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        auto* grid = Add<GridMesh_o>(go);
        grid->useFlatGrid = flat;
        go->SetActive(true);
        return grid;
    }
    void UseProbe(GridMesh_o* grid)
    {
        auto* probe = Keep(vo::New<GridProbe_o>());
        // Fill has four parameters, in the order of the delegate's signature.
        grid->generator = GridVertexGenerator_o::New(probe, vo::ClassGetMethod(GridProbe_o::vo_Class(), "Fill", 4));
    }
    // A null array gives -1, which tells it apart from an empty one.
    static int32_t Length(vo::Vo2ZozArray* array) { return array ? static_cast<int32_t>(array->maxLength) : -1; }
};

TEST_F(GridMeshTest, SizesOfTheSetUpGrids)
{
    GridMesh_o* grid = MakeGrid(false);
    grid->Setup(36, 3, true);
    // 37 x 4 vertices, and 36 x 3 cells with 6 indices each make 648.
    EXPECT_EQ(grid->vertexCount, 148);
    EXPECT_EQ(Length(grid->verticesA), 148);
    EXPECT_EQ(Length(grid->uvsB), 148);
    EXPECT_EQ(Length(grid->triangles), 648);
    GridVertexArray* kept = grid->verticesA;
    grid->Setup(36, 3, true);
    EXPECT_EQ(grid->verticesA, kept) << "the same grid keeps its arrays";

    // 401 x 13 = 5213 vertices and 400 x 12 x 6 = 28800 indices; dropping the flag also drops set
    // B.
    grid->Setup(400, 12, false);
    EXPECT_EQ(Length(grid->verticesA), 5213);
    EXPECT_EQ(Length(grid->triangles), 28800);
    EXPECT_EQ(grid->verticesB, nullptr);

    grid->Setup(0, 5, false);
    EXPECT_EQ(grid->get_Mesh(), nullptr);
    // With a generator in place, only the missing mesh can keep Refresh from filling.
    UseProbe(grid);
    grid->Refresh();
    grid->Apply();
    EXPECT_TRUE(g_Filled.empty()) << "no mesh, nothing filled";
}

TEST_F(GridMeshTest, TheFlatStartGridLiesOverTheUnitSquare)
{
    GridMesh_o* grid = MakeGrid(true);
    // Setup is not called here: Awake alone builds the grid from the default 1 column and 2 rows,
    // so 2 x 3 = 6 vertices.
    DorodEngine::Mesh_o* mesh = grid->get_MeshFilter()->get_mesh();
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(mesh));
    vo::Array<DorodEngine::Vector3_v>* v = mesh->get_vertices();
    ASSERT_EQ(Length(v), 6);
    const float expected[6][2] = {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}};
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(v->At(i).x, expected[i][0]) << i;
        EXPECT_EQ(v->At(i).y, expected[i][1]) << i;
        EXPECT_EQ(mesh->get_normals()->At(i).z, -1.0f) << i;
    }
    vo::Array<int32_t>* t = mesh->get_triangles();
    const std::vector<int32_t> triangles(t->Data(), t->Data() + Length(t));
    // The second cell starts one row up, with a = 2 and b = 4, hence 2, 4, 3 and 3, 4, 5.
    EXPECT_EQ(triangles, (std::vector<int32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
}

TEST_F(GridMeshTest, EveryIndexStaysBelowTheVertexCountWhateverTheSetUps)
{
    GridMesh_o* grid = MakeGrid(false);
    UseProbe(grid);
    // The same vertex count with another shape, and a second buffer asked
    // for at an unchanged size.
    const struct
    {
        int32_t columns, rows;
        bool second;
    } fixture[] = {{1, 5, false}, {2, 3, false}, {2, 3, true}, {3, 2, true}};
    // The fixed shapes all have 12 vertices, but 1 x 5 needs 30 indices and the others 36, so
    // arrays kept by vertex count alone would show up.
    std::vector<std::array<int32_t, 3>> sizes;
    for (const auto& f : fixture)
        sizes.push_back({f.columns, f.rows, f.second ? 1 : 0});
    // The constant seed gives the same sequence on every run.
    std::mt19937 random(131);
    // Counts run from -1 to 4, so set-ups without cells fall between valid ones and the grid has
    // to recover from them.
    for (int i = 0; i < 60; ++i)
        sizes.push_back({static_cast<int32_t>(random() % 6) - 1, static_cast<int32_t>(random() % 6) - 1,
                         static_cast<int32_t>(random() % 2)});
    for (const auto& s : sizes)
    {
        grid->Setup(s[0], s[1], s[2] != 0);
        // Refreshed twice so that with two sets both reach the mesh before the checks.
        grid->Refresh();
        grid->Refresh();
        if (s[0] <= 0 || s[1] <= 0)
        {
            EXPECT_EQ(grid->get_Mesh(), nullptr);
            continue;
        }
        DorodEngine::Mesh_o* mesh = grid->get_Mesh();
        ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(mesh));
        EXPECT_EQ(grid->verticesB != nullptr, s[2] != 0) << s[0] << "x" << s[1];
        vo::Array<int32_t>* t = mesh->get_triangles();
        ASSERT_EQ(Length(t), s[0] * s[1] * 6) << s[0] << "x" << s[1];
        // Asked of the engine mesh, so the check covers what was handed over and not the grid's
        // own field.
        const int32_t count = mesh->get_vertexCount();
        EXPECT_EQ(count, (s[0] + 1) * (s[1] + 1));
        for (int32_t k = 0; k < Length(t); ++k)
            ASSERT_LT(t->At(k), count) << s[0] << "x" << s[1] << " entry " << k;
    }
}

TEST_F(GridMeshTest, TwoBuffersAreHandedOverInTurn)
{
    GridMesh_o* grid = MakeGrid(false);
    UseProbe(grid);
    grid->Setup(4, 2, true);
    for (int i = 0; i < 3; ++i)
        grid->Refresh();
    // The third fill returns to set A, which shows the turn goes round.
    EXPECT_EQ(g_Filled, (std::vector<void*>{grid->verticesA, grid->verticesB, grid->verticesA}));
    // Only the flag changes, yet new arrays are made, so the addresses expected below are read
    // after this call.
    grid->Setup(4, 2, false);
    g_Filled.clear();
    grid->Refresh();
    grid->Refresh();
    EXPECT_EQ(g_Filled, (std::vector<void*>{grid->verticesA, grid->verticesA}));
}
} // namespace
