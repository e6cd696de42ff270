// The hit flash: its colour table, the real-time steps within a flash of
// game time, the paused game, a flash extended while it runs.
#include "Managed/Game/Services/HitFlash.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color_v;

class HitFlashTest : public gametest::GameTest
{
protected:
    HitFlash_o* MakeFlash()
    {
        target = MakeObject("Rock");
        return Keep(vo::New<HitFlash_o>(target));
    }
    // Frames of dt until the flash is over (at most limit frames); the steps
    // it took.
    int32_t RunOut(HitFlash_o* flash, float dt, int limit = 1000)
    {
        const int32_t before = flash->get_StepCount();
        for (int i = 0; i < limit && flash->get_IsFlashing(); ++i)
        {
            Frame(dt);
            flash->Update();
        }
        return flash->get_StepCount() - before;
    }
    DorodEngine::GameObject_o* target = nullptr;
};

TEST_F(HitFlashTest, StepsThroughTheTableAndEndsCleared)
{
    HitFlash_o* flash = MakeFlash();
    ColorMixer_o* controller = DorodEngine::GameObject_GetComponentOf<ColorMixer_o>(target);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(ColorMixer_o::GetOrAdd(target), controller);
    flash->Update();
    EXPECT_TRUE(flash->get_Layer()->neutral);

    const struct
    {
        float r, g, b;
        bool cleared;
    } table[] = {{220, 200, 100, false}, {0, 0, 0, true},     {200, 100, 255, false},
                 {255, 255, 255, false}, {0, 0, 0, true},     {255, 60, 100, false}};
    flash->Flash();
    Frame(0.01f);
    flash->Update(); // Flashing entered; its steps start with the next update
    EXPECT_EQ(flash->get_StepCount(), 0);
    for (const auto& row : table)
    {
        // Frames 0.1 s apart on a flash kept going: one step each.
        Frame(0.1f);
        flash->Flash();
        flash->Update();
        ColorLayer_o* layer = flash->get_Layer();
        const int32_t s = flash->get_StepCount();
        EXPECT_EQ(layer->neutral, row.cleared) << s;
        if (!row.cleared)
        {
            EXPECT_FLOAT_EQ(layer->overlayColor.r, row.r / 255.0f) << s;
            EXPECT_FLOAT_EQ(layer->overlayColor.g, row.g / 255.0f) << s;
            EXPECT_FLOAT_EQ(layer->overlayColor.b, row.b / 255.0f) << s;
            EXPECT_EQ(layer->overlayAmount, 0.7f) << s;
        }
        else
            EXPECT_EQ(layer->overlayAmount, 0.0f) << s;
    }
    EXPECT_EQ(flash->get_StepCount(), 6);

    // Left alone, the flash ends 0.2 s after the last call, untinted, and a
    // new one goes on from step 7.
    RunOut(flash, 0.02f);
    EXPECT_TRUE(flash->get_Layer()->neutral);
    EXPECT_TRUE(controller->dirty);
    flash->Flash();
    EXPECT_GE(RunOut(flash, 0.01f), 4);
    EXPECT_GE(flash->get_StepCount(), 10);
}

TEST_F(HitFlashTest, AFlashOfGameTimeTakesFourOrFiveStepsAndAPauseNeverEndsIt)
{
    HitFlash_o* flash = MakeFlash();
    flash->Flash();
    const int32_t steps = RunOut(flash, 1.0f / 60.0f);
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 5);
    EXPECT_TRUE(flash->get_Layer()->neutral);

    SetTimeScale(0.0f);
    flash->Flash();
    const int32_t before = flash->get_StepCount();
    for (int i = 0; i < 100; ++i)
    {
        Frame(0.01f);
        flash->Update();
    }
    // A second of real time: about 20 steps, and still flashing.
    EXPECT_GE(flash->get_StepCount() - before, 16);
    EXPECT_TRUE(flash->get_IsFlashing());
    SetTimeScale(1.0f);
    RunOut(flash, 0.01f, 40);
    EXPECT_FALSE(flash->get_IsFlashing());
    EXPECT_TRUE(flash->get_Layer()->neutral);
}

TEST_F(HitFlashTest, FlashWhileFlashingMovesTheEndWithoutRestartingTheCycle)
{
    HitFlash_o* flash = MakeFlash();
    flash->Flash();
    Frame(0.01f);
    flash->Update(); // Flashing entered
    Frame(0.01f);
    flash->Update(); // the first step at once
    ASSERT_EQ(flash->get_StepCount(), 1);
    Frame(0.01f);
    flash->Flash();
    flash->Update();
    // A restart would have stepped at once; the cycle waits for its 0.05 s.
    EXPECT_EQ(flash->get_StepCount(), 1);
    // 0.2 s from the second call: ends about 0.22 s after the first one.
    int frames = 0;
    while (flash->get_IsFlashing() && frames < 100)
    {
        Frame(0.01f);
        flash->Update();
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
}
} // namespace
