// The colour mixer over its layers: the products and the sum, a neutral
// layer's share, which writes mark the mixer dirty, and the recompute of
// the next frame.
#include "Managed/Game/Core/ColorMixer.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color_v;

using ColorMixerTest = gametest::GameTest;

void ExpectColor(Color_v c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST_F(ColorMixerTest, MultipliesTintsAndOverlaysAndAddsAmounts)
{
    EXPECT_EQ(ColorMixer_o::GetOrAdd(nullptr), nullptr);
    DorodEngine::GameObject_o* go = MakeObject("Ship");
    ColorMixer_o* mixer = ColorMixer_o::GetOrAdd(go);
    ASSERT_NE(mixer, nullptr);
    // A second call must find the mixer added by the first, not add another.
    EXPECT_EQ(ColorMixer_o::GetOrAdd(go), mixer);
    ExpectColor(mixer->GetBaseColor(), 0.0f, 0.0f, 0.0f, 0.0f); // no renderer: the default colour

    ColorLayer_o* first = mixer->AddLayer();
    ColorLayer_o* second = mixer->AddLayer();
    // Left untouched, this layer supplies factors of 1 and an amount of 0, so the expected mix
    // below comes from the other two alone.
    ColorLayer_o* idle = mixer->AddLayer();
    EXPECT_TRUE(idle->neutral);
    first->SetTint(Color_v{1.0f, 0.5f, 1.0f, 1.0f});
    second->SetTint(Color_v{0.5f, 1.0f, 1.0f, 1.0f});
    first->SetOverlay(Color_v{0.5f, 1.0f, 1.0f, 1.0f}, 0.2f);
    second->SetOverlay(Color_v{1.0f, 1.0f, 0.5f, 1.0f}, 0.3f);
    // Called directly, so the mix can be checked without running a frame.
    mixer->Recompute();
    EXPECT_FALSE(mixer->dirty);
    // Channel by channel: red 1 x 0.5, green 0.5 x 1, blue 1 x 1. The overlays multiply the same
    // way, and the amounts add up to 0.2 + 0.3 = 0.5.
    ExpectColor(mixer->mixedTint, 0.5f, 0.5f, 1.0f, 1.0f);
    ExpectColor(mixer->mixedOverlayColor, 0.5f, 1.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(mixer->mixedOverlayAmount, 0.5f);

    // Once every layer is neutral the targets get their own colours back.
    first->Reset();
    second->Reset();
    mixer->Recompute();
    ExpectColor(mixer->mixedTint, 1.0f, 1.0f, 1.0f, 1.0f);
    // Compared exactly, since Recompute assigns 0 when every layer is neutral.
    EXPECT_EQ(mixer->mixedOverlayAmount, 0.0f);
}

TEST_F(ColorMixerTest, OnlyTheSettersAndRemovalMarkItDirty)
{
    ColorMixer_o* mixer = ColorMixer_o::GetOrAdd(MakeObject("Rock"));
    ASSERT_NE(mixer, nullptr);
    ColorLayer_o* layer = mixer->AddLayer();
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer and receive the
        // mixer and layer as arguments.
        void (*write)(ColorMixer_o*, ColorLayer_o*);
        bool dirty;
    };
    // The cases share one layer and run in order: Reset comes after the writes that clear neutral,
    // and the removal comes last because it takes the layer out of the mixer.
    const Case cases[] = {
        {"plain tint", [](ColorMixer_o*, ColorLayer_o* l) { l->tint = Color_v{}; }, false},
        {"plain neutral", [](ColorMixer_o*, ColorLayer_o* l) { l->neutral = false; }, false},
        {"SetTint", [](ColorMixer_o*, ColorLayer_o* l) { l->SetTint(Color_v{}); }, true},
        {"SetOverlay", [](ColorMixer_o*, ColorLayer_o* l) { l->SetOverlay(Color_v{}, 1.0f); }, true},
        {"Reset", [](ColorMixer_o*, ColorLayer_o* l) { l->Reset(); }, true},
        {"RemoveLayer", [](ColorMixer_o* m, ColorLayer_o* l) { m->RemoveLayer(l); }, true},
    };
    for (const Case& c : cases)
    {
        // Lowered before each write, so that a case cannot pass on the flag left by the one
        // before.
        mixer->dirty = false;
        c.write(mixer, layer);
        EXPECT_EQ(mixer->dirty, c.dirty) << c.name;
    }
    EXPECT_TRUE(layer->neutral); // Reset ran
    // The removal, the last case, left the flag raised, so this frame has a mix to do.
    Frame();
    EXPECT_FALSE(mixer->dirty); // the late update recomputed
}
} // namespace
