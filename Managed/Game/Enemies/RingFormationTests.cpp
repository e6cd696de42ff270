// The ring formation: the column scales and radii worked out by hand, the
// piece scale written anew each frame, the finished flag, the two releases (the
// launch's timers with their flags and delays; the despawn), a new set on
// the next begin, and a grid that does not fit.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/RingFormation.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Entity/PoolDespawnTimer.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class RingFormationTest : public gametest::LevelsTest
{
protected:
    RingFormation_o* MakeFormation(int32_t rows, int32_t columns, float lifetime)
    {
        GameObject_o* piece = MakeObject("Piece", nullptr, false);
        Add<PoolDespawnTimer_o>(piece);
        GameObject_o* go = MakeObject("Ring", MakeObject("Wave"), false);
        AddEntity(go)->maxHitPoints = 1;
        RingFormation_o* ring = Add<RingFormation_o>(go);
        ring->rows = rows;
        ring->columns = columns;
        ring->lifetime = lifetime;
        ring->piecePrefab = piece;
        go->SetActive(true);
        return ring;
    }
    static int32_t Live(RingFormation_o* ring)
    {
        int32_t n = 0;
        for (uintptr_t k = 0; k < ring->pieces->maxLength; ++k)
            n += DorodEngine::Object_o::op_Implicit(ring->pieces->At(k)) ? 1 : 0;
        return n;
    }
};

TEST_F(RingFormationTest, ColumnsShrinkAndRingsGrowByTheColumnJustPlaced)
{
    const float scales[] = {1.0f, 0.917f, 0.833f, 0.75f, 0.667f, 0.583f};
    const float radii[] = {1.6f, 2.1f, 2.558f, 2.975f, 3.35f, 3.683f};
    for (int32_t j = 0; j < 6; ++j)
    {
        EXPECT_NEAR(RingFormation_o::ColumnScale(j, 6), scales[j], 1e-3f) << j;
        EXPECT_NEAR(RingFormation_o::ColumnRadius(j, 6), radii[j], 1e-3f) << j;
    }
}

TEST_F(RingFormationTest, PiecesCompoundTheirScaleAndTheFormationFinishes)
{
    RingFormation_o* ring = MakeFormation(4, 6, 0.0f);
    ASSERT_EQ(Live(ring), 24);
    EXPECT_EQ(ring->pieces->At(0)->get_parent(), ring->get_transform()->get_parent());
    // The placement writes the piece's scale (f, f, 1) before the column's
    // scale multiplies it, so in the tube the product does not grow from
    // frame to frame: z holds the column's scale.
    DorodEngine::Transform_o* second = ring->pieces->At(1);
    Frame(0.05f);
    EXPECT_TRUE(ring->get_IsDone()) << "lifetime 0: the first frame";
    EXPECT_NEAR(second->localScale().z, 1.0f - 0.5f / 6.0f, 1e-5f);
    Frame(0.05f);
    EXPECT_NEAR(second->localScale().z, 1.0f - 0.5f / 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ring->spinAngle, 174.0f);
}

TEST_F(RingFormationTest, DeathLaunchesAndLeavingDespawns)
{
    RingFormation_o* ring = MakeFormation(4, 6, 10.0f);
    std::vector<DorodEngine::Transform_o*> pieces;
    for (uintptr_t k = 0; k < ring->pieces->maxLength; ++k)
        pieces.push_back(ring->pieces->At(k));
    const float now = DorodEngine::Time_o::get_time();
    ring->entity->Spawn();
    ring->entity->Kill();
    EXPECT_EQ(Live(ring), 0);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 6; ++j)
        {
            auto* timer = DorodEngine::GameObject_GetComponentOf<PoolDespawnTimer_o>(pieces[i * 6 + j]->get_gameObject());
            EXPECT_TRUE(timer->pending);
            EXPECT_EQ(timer->notifyOnDespawn, j % 3 == 0) << j;
            EXPECT_NEAR(timer->despawnTime - now, i / 4.0f * 0.15f + j / 6.0f * 0.4f, 1e-5f);
        }
    Frames(10, 0.1f);
    EXPECT_FALSE(pieces[23]->get_gameObject()->get_activeSelf()) << "the last timer ran";

    // A new set on the next begin; leaving despawns it at once.
    ring->Begin();
    EXPECT_EQ(Live(ring), 24);
    ring->entity->Leave();
    EXPECT_EQ(Live(ring), 0);
    EXPECT_FALSE(pieces[0]->get_gameObject()->get_activeSelf());
}

TEST_F(RingFormationTest, AGridThatDoesNotFitSpawnsNothing)
{
    const int32_t grids[][2] = {{0, 6}, {4, -1}, {101, 100}};
    for (const auto& grid : grids)
    {
        LogCapture log;
        RingFormation_o* ring = MakeFormation(grid[0], grid[1], 1.0f);
        EXPECT_EQ(ring->pieces->maxLength, 0u);
        EXPECT_TRUE(log.Contains(LogType_Error, "RingFormation: Ring has a grid of")) << grid[0];
        EXPECT_NO_THROW(Frame(0.05f));
        EXPECT_NO_THROW(ring->Release(true));
    }
    EXPECT_TRUE(RingFormation_o::GridFits(100, 100));
}
} // namespace
