// The dented core: its colliders before and after the first refresh, the
// dents and their wrapped neighbours, the recovery's stop at 1, the disc's
// squared profile and the flat grid that switches it off.
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/Game/Bosses/DentedCore.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

class DentedCoreSuite : public gametest::LevelsTest
{
protected:
    // The suite's runtime opens the 2D physics module's assembly too, so that
    // the colliders the core adds answer as CircleCollider2D.
    static void SetUpTestSuite()
    {
        StartManagedFrameSuite(kGameAssembly, &RegisterGameAssembly, {DorodEngine::kPhysics2DModuleAssembly});
    }
};

class DentedCoreTest : public Physics2DWorldTestOn<DentedCoreSuite>
{
protected:
    // Whether collider i (radius 0.1) is centred at o: o is inside it, and
    // so are the points 0.095 from o along either axis, not those 0.105.
    static bool Covers(DentedCore_o* core, int32_t i, Vector2_v o)
    {
        DorodEngine::CircleCollider2D_o* c = core->colliders->At(i);
        bool inside = c->OverlapPoint(o);
        for (float d : {0.095f, -0.095f})
            inside = inside && c->OverlapPoint(Vector2_v{o.x + d, o.y}) && c->OverlapPoint(Vector2_v{o.x, o.y + d});
        for (float d : {0.105f, -0.105f})
            inside = inside && !c->OverlapPoint(Vector2_v{o.x + d, o.y}) && !c->OverlapPoint(Vector2_v{o.x, o.y + d});
        return inside;
    }
    DentedCore_o* MakeCore(bool flat = false)
    {
        GameObject_o* go = MakeObject("DentedCore", nullptr, false);
        m_Grid = Add<GridMesh_o>(go);
        m_Grid->useFlatGrid = flat;
        DentedCore_o* core = Add<DentedCore_o>(go);
        go->SetActive(true);
        return core;
    }
    static void Fill(DentedCore_o* core, float value)
    {
        for (int32_t i = 0; i < 36; ++i)
            core->radii->Data()[i] = value;
    }
    GridMesh_o* m_Grid = nullptr;
};

TEST_F(DentedCoreTest, TheCollidersStartAtATenthAndFollowTheSectorsLessAQuarter)
{
    DentedCore_o* core = MakeCore();
    ASSERT_EQ(core->colliders->Count(), 36);
    for (float a : {0.0f, 90.0f, 250.0f})
    {
        const int32_t i = static_cast<int32_t>(a / 10.0f);
        EXPECT_EQ(core->radii->Data()[i], 0.1f);
        EXPECT_TRUE(Covers(core, i, Vector2_v{std::cos(a * 0.017453292f) * 0.1f, std::sin(a * 0.017453292f) * 0.1f}))
            << a;
    }
    // The first frame refreshes twice, from the start and the update: 0.2,
    // the collider at 0.2 - 0.25 = -0.05, on the far side.
    Frame(0.05f);
    for (int32_t i : {0, 9, 35})
        EXPECT_NEAR(core->radii->Data()[i], 0.2f, 1e-5f) << i;
    EXPECT_TRUE(Covers(core, 9, Vector2_v{0.0f, -0.05f}));
    Frame(0.05f);
    EXPECT_NEAR(core->radii->Data()[9], 0.25f, 1e-5f);
    EXPECT_TRUE(Covers(core, 0, Vector2_v{0.0f, 0.0f}));
}

TEST_F(DentedCoreTest, AHitDentsItsSectorAndFourWrappedNeighbours)
{
    DentedCore_o* core = MakeCore();
    const struct
    {
        float angle;
        int32_t centre, near1, near2, far1, far2;
    } rows[] = {
        {5.0f, 0, 35, 1, 34, 2},
        {359.9f, 35, 34, 0, 33, 1},
        {-355.0f, 0, 35, 1, 34, 2}, // normalised to 5
    };
    for (const auto& row : rows)
    {
        Fill(core, 1.0f);
        core->DentAt(row.angle);
        const float* r = core->radii->Data();
        EXPECT_FLOAT_EQ(r[row.centre], 0.92f) << row.angle;
        EXPECT_FLOAT_EQ(r[row.near1], 0.93f) << row.angle;
        EXPECT_FLOAT_EQ(r[row.near2], 0.93f) << row.angle;
        EXPECT_FLOAT_EQ(r[row.far1], 0.94f) << row.angle;
        EXPECT_FLOAT_EQ(r[row.far2], 0.94f) << row.angle;
        int32_t untouched = 0;
        for (int32_t i = 0; i < 36; ++i)
            untouched += r[i] == 1.0f ? 1 : 0;
        EXPECT_EQ(untouched, 31) << row.angle;
    }
    // Through a contact: the other collider's object at 95 degrees; none
    // dents nothing.
    Fill(core, 1.0f);
    GameObject_o* shot = MakeObject("Shot");
    shot->get_transform()->set_position(Vector3_v{std::cos(95.0f * 0.017453292f), std::sin(95.0f * 0.017453292f), 0.0f});
    core->Dent(Add<DorodEngine::CircleCollider2D_o>(shot));
    core->Dent(nullptr);
    EXPECT_FLOAT_EQ(core->radii->Data()[9], 0.92f);
    EXPECT_FLOAT_EQ(core->radii->Data()[11], 0.94f);
    EXPECT_FLOAT_EQ(core->radii->Data()[6], 1.0f);
}

TEST_F(DentedCoreTest, RecoveryStopsAtExactlyOne)
{
    DentedCore_o* core = MakeCore();
    Fill(core, 0.95f);
    for (int32_t frame = 0; frame < 4; ++frame)
        Frame(0.02f);
    for (int32_t i = 0; i < 36; ++i)
        ASSERT_EQ(core->radii->Data()[i], 1.0f) << i;
}

TEST_F(DentedCoreTest, TheDiscLiesAtTheSquareOfRingFractionTimesTheSectorsFactor)
{
    DentedCore_o* core = MakeCore();
    Fill(core, 1.0f);
    core->radii->Data()[9] = 0.5f;
    auto* vertices = GridVertexArray::New(37 * 4);
    auto* uvs = GridUvArray::New(37 * 4);
    core->BuildDented(vertices, uvs, 36, 3);
    const Vector3_v* v = vertices->Data();
    const Vector2_v* uv = uvs->Data();
    // Column 9 (90 degrees) at its factor after this build's recovery f:
    // edge at f^2, first ring at (f / 3)^2.
    const float f = core->radii->Data()[9];
    EXPECT_LT(f, 0.6f);
    EXPECT_NEAR(v[9 + 3 * 37].y, f * f, 1e-5f);
    EXPECT_NEAR(v[9 + 1 * 37].y, f * f / 9.0f, 1e-5f);
    EXPECT_NEAR(v[0 + 3 * 37].x, 1.0f, 1e-5f);
    EXPECT_NEAR(v[0 + 2 * 37].x, 4.0f / 9.0f, 1e-5f);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_NEAR(uv[0 + 3 * 37].x, 1.0f, 1e-5f);
    EXPECT_NEAR(uv[0 + 3 * 37].y, 0.5f, 1e-5f);
    for (int32_t j = 0; j <= 3; ++j)
    {
        EXPECT_EQ(v[36 + j * 37].x, v[j * 37].x) << "the seam repeats column 0";
        EXPECT_EQ(v[36 + j * 37].y, v[j * 37].y);
        EXPECT_EQ(uv[36 + j * 37].x, uv[j * 37].x);
    }
}

TEST_F(DentedCoreTest, AFlatGridSwitchesTheCoreOff)
{
    DentedCore_o* core = MakeCore(true);
    Frame(0.05f);
    EXPECT_EQ(core->colliders->Count(), 0);
    EXPECT_EQ(m_Grid->generator, nullptr);
    EXPECT_EQ(core->radii->Data()[0], 0.0f);
}
} // namespace
