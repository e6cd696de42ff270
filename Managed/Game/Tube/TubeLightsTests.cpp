// The tube's two rows of lights, their brightness wave, and the damage
// table's multipliers.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Tube/DamageTable.h"
#include "Managed/Game/Tube/TubeLights.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::SpriteRenderer_o;
using DorodEngine::Vector3_v;

// Resets the tube projection before and after a test, because its settings are class-wide and the
// expected angles and scales rest on them.
class TubeLightsTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        TubeProjection_o::ResetForTests();
    }
    void TearDown() override
    {
        TubeProjection_o::ResetForTests();
        GameTest::TearDown();
    }
    TubeLights_o* MakeLights(bool withPrefab)
    {
        GameObject_o* prefab = MakeObject("Light");
        Add<SpriteRenderer_o>(prefab);
        auto* lights = Add<TubeLights_o>(MakeObject("Lights"));
        if (withPrefab)
            lights->lightPrefab = prefab;
        return lights;
    }
};

// Takes the lights' positions back through Unproject, so that angle, radius and depth can be
// compared with the values they were placed from.
TEST_F(TubeLightsTest, TwoRowsOfTwentyAlternateAboutTheirAnglesDownTheTube)
{
    TubeLights_o* lights = MakeLights(true);
    Frame();
    const struct
    {
        TubeLightList* row;
        float centre;
    } rows[] = {{lights->get_LeftLights(), 270.0f}, {lights->get_RightLights(), 90.0f}};
    for (const auto& r : rows)
    {
        ASSERT_EQ(r.row->Count(), 20);
        for (int32_t i = 0; i < 20; ++i)
        {
            const float depth = 0.32f * static_cast<float>(i);
            // The index counts from 0 here, so the even ones are on the plus side.
            const float angle = r.centre + (i % 2 == 0 ? 1.02f : -1.02f);
            DorodEngine::Transform_o* t = r.row->At(i)->get_transform();
            const Vector3_v tube = TubeProjection_o::Unproject(t->localPosition());
            EXPECT_NEAR(GameUtil_o::NormalizeAngle(tube.x), angle, 1e-3f) << r.centre << " " << i;
            EXPECT_NEAR(tube.y, 2.7f, 1e-5f) << r.centre << " " << i;
            EXPECT_NEAR(tube.z, depth, 1e-5f) << r.centre << " " << i;
            // For the last light, at depth 6.08, this gives 10 / 16.08, about 0.622.
            const float scale = 10.0f / (10.0f + depth);
            EXPECT_NEAR(t->localScale().x, scale, 1e-6f);
            EXPECT_NEAR(t->localScale().z, scale, 1e-6f);
        }
    }
}

TEST_F(TubeLightsTest, TheWaveAtPhaseZeroBrightensTheRowsAheadOfItsHead)
{
    TubeLights_o* lights = MakeLights(true);
    Frame();
    // No time has passed since Start, so the phase is 0 and the head stands on row 1 at 36
    // degrees.
    lights->Animate();
    // Row 1 is at the head itself and rows 0 and 9 lie behind it, so they stay at the floor of
    // 0.3; rows 2 to 4 climb by a third a row.
    const struct
    {
        int32_t row;
        float alpha;
    } expected[] = {{0, 0.3f}, {1, 0.3f}, {2, 1.0f / 3.0f}, {3, 2.0f / 3.0f}, {4, 1.0f}, {9, 0.3f}};
    for (const auto& e : expected)
        for (TubeLightList* row : {lights->get_LeftLights(), lights->get_RightLights()})
            for (int32_t light : {2 * e.row, 2 * e.row + 1})
                EXPECT_NEAR(row->At(light)->color().a, e.alpha, 1e-5f) << e.row;
    // A quarter period later the head stands at 126 degrees: row 6 (216) is
    // 2.5 rows ahead of it.
    Frame(0.25f);
    // Row 4 at 144 degrees is half a row ahead: 0.5 / 3 = 0.167 is lifted to the floor of 0.3.
    EXPECT_NEAR(lights->get_LeftLights()->At(2 * 4)->color().a, 0.3f, 1e-5f);
    EXPECT_NEAR(lights->get_LeftLights()->At(2 * 6)->color().a, 2.5f / 3.0f, 1e-4f);
}

TEST_F(TubeLightsTest, WithoutAPrefabThereAreNoLightsToColour)
{
    TubeLights_o* lights = MakeLights(false);
    Frame();
    // Animate still goes through all ten pairs, so this checks that it passes over empty rows.
    lights->Animate();
    EXPECT_EQ(lights->get_LeftLights()->Count(), 0);
    EXPECT_EQ(lights->get_RightLights()->Count(), 0);
}

TEST_F(TubeLightsTest, DamageTableAppliesEveryPairOfTheKindInOrder)
{
    auto* table = Add<DamageTable_o>(MakeObject("Enemy"));
    EXPECT_EQ(table->Apply(2, 10.0f), 10.0f) << "no pairs";
    table->pairs = vo::Array<DamagePair_v>::New(3);
    const DamagePair_v pairs[] = {{2, 0.5f}, {2, 4.0f}, {3, 0.0f}};
    for (int32_t i = 0; i < 3; ++i)
        table->pairs->At(i) = pairs[i];
    // Both pairs of kind 2 multiply: 10 x 0.5 x 4 = 20. A multiplier of 0 takes the whole amount
    // away, and a kind with no pair leaves it as it was.
    EXPECT_EQ(table->Apply(2, 10.0f), 20.0f);
    EXPECT_EQ(table->Apply(3, 10.0f), 0.0f);
    EXPECT_EQ(table->Apply(1, 10.0f), 10.0f);
}
} // namespace
