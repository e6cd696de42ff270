// The colour effects: the rotation's entries by phase, the glow's ramp at
// the Part's points, its restore after the duration, and a destroyed
// graphic leaving the timer running.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Effects/ColourEffects.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/UI/Core/Image.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color_v;

// The ramp's channels are computed in floats, so r, g and b get a tolerance of 1e-5.
void ExpectColour(Color_v c, float r, float g, float b, const char* what)
{
    EXPECT_NEAR(c.r, r, 1e-5f) << what;
    EXPECT_NEAR(c.g, g, 1e-5f) << what;
    EXPECT_NEAR(c.b, b, 1e-5f) << what;
    EXPECT_FLOAT_EQ(c.a, 1.0f) << what;
}

class ColourEffectsTest : public gametest::LevelsTest
{
};

TEST_F(ColourEffectsTest, RotationShowsEachColourFor80Milliseconds)
{
    ColourRotation_o* rotation = Woken<ColourRotation_o>("Label");
    // The entry is the time within the 0.32 s cycle divided by 0.08: 0.10 gives 1.25, so entry 1;
    // 0.33 is 0.01 s into the second cycle, so entry 0 again.
    const struct
    {
        float t;
        int entry;
    } rows[] = {{0.05f, 0}, {0.10f, 1}, {0.30f, 3}, {0.33f, 0}};
    const Color_v entries[] = {{1.0f, 0.4f, 0.4f, 1.0f}, {0.5f, 1.0f, 0.5f, 1.0f}, {0.7f, 0.4f, 1.0f, 1.0f},
                               {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const auto& row : rows)
    {
        const Color_v e = entries[row.entry];
        ExpectColour(rotation->ColorAt(row.t, 0.08f), e.r, e.g, e.b, "entry by phase");
    }
}

TEST_F(ColourEffectsTest, GlowRampsThenRestoresAndSurvivesItsGraphic)
{
    // At 0.5 red is halfway from 0.2 to 1, which is 0.6; at 1.5 red is full and green is at 0.6;
    // 3.0 wraps to the dark grey start.
    ExpectColour(GlowFlash_o::RampColour(0.5f), 0.6f, 0.2f, 0.2f, "0.5");
    ExpectColour(GlowFlash_o::RampColour(1.5f), 1.0f, 0.6f, 0.2f, "1.5");
    ExpectColour(GlowFlash_o::RampColour(3.0f), 0.2f, 0.2f, 0.2f, "3.0");

    // Made inactive so that the image has its colour before GlowFlash wakes and takes it as the
    // one to restore.
    DorodEngine::GameObject_o* go = MakeObject("Badge", nullptr, false);
    auto* image = Add<DorodEngine::UI::Image_o>(go);
    image->set_color(Color_v{0.1f, 0.2f, 0.3f, 1.0f});
    GlowFlash_o* glow = Add<GlowFlash_o>(go);
    go->SetActive(true);
    glow->Play();
    Frame(0.02f);
    ExpectColour(image->get_color(), 0.2f + 0.8f * 0.5f, 0.2f, 0.2f, "25 x 0.02 s");
    // 30 frames of 0.02 s make 0.6 s, past the default duration of 0.5 s.
    Frames(30, 0.02f);
    ExpectColour(image->get_color(), 0.1f, 0.2f, 0.3f, "restored after 0.5 s");

    // The graphic gone: the glow still runs its time and ends.
    glow->Play();
    DorodEngine::Object_o::DestroyImmediate(image);
    // These updates run with the image destroyed, so the glow has to get through them without it.
    Frames(30, 0.02f);
    EXPECT_GE(DorodEngine::Time_o::get_time() - glow->startTime, 0.5f);
}
} // namespace
