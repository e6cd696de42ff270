// A ship's sprites and effects: the tilt levels by their thresholds, the
// blink's flicker and its end, the colour cycle through the body material's
// flash properties and its restart, the timed overlay.
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Units/UnitVisual.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Sprite_o;

// Reads the flash state back from the native material behind the body renderer, so the tests check
// what was really written to it. The helpers follow those pointers unchecked and need a live body
// renderer with its material set.
class UnitVisualTest : public gametest::GameTest
{
protected:
    // A visual with five body and five overlay sprites and both renderers,
    // the body's material a plain one of its own.
    UnitVisual_o* MakeVisual()
    {
        DorodEngine::GameObject_o* model = MakeObject("Model");
        UnitVisual_o* visual = Add<UnitVisual_o>(model);
        visual->bodyRenderer = Add<DorodEngine::SpriteRenderer_o>(MakeObject("Body", model));
        visual->overlayRenderer = Add<DorodEngine::SpriteRenderer_o>(MakeObject("Overlay", model));
        auto* texture = vo::New<DorodEngine::Texture2D_o>(10, 2);
        visual->bodySprites = vo::Array<Sprite_o*>::New(5);
        visual->overlaySprites = vo::Array<Sprite_o*>::New(5);
        for (int i = 0; i < 5; ++i)
        {
            // Sprite i covers x from 2i to 2i + 2, the body in the row at y = 0 and the overlay at
            // y = 1; the fifth ends at 10, the texture's width. Each sprite is its own object, so
            // a level is told by pointer.
            visual->bodySprites->Data()[i] = Sprite_o::Create(
                texture, DorodEngine::Rect_v{2.0f * i, 0.0f, 2.0f, 1.0f}, DorodEngine::Vector2_v{0.5f, 0.5f});
            visual->overlaySprites->Data()[i] = Sprite_o::Create(
                texture, DorodEngine::Rect_v{2.0f * i, 1.0f, 2.0f, 1.0f}, DorodEngine::Vector2_v{0.5f, 0.5f});
        }
        auto* material =
            static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
        visual->bodyRenderer->set_material(material);
        return visual;
    }
    ::Material* BodyMaterial(UnitVisual_o* visual)
    {
        return dynamic_cast<::Material*>(GetCachedPtrFromScriptingWrapper(visual->bodyRenderer->get_material()));
    }
    ColorRGBAf FlashColour(UnitVisual_o* visual)
    {
        return BodyMaterial(visual)->GetColor(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor")));
    }
    float FlashAmount(UnitVisual_o* visual)
    {
        return BodyMaterial(visual)->GetFloat(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount")));
    }
};

TEST_F(UnitVisualTest, TiltPicksTheLevelByItsThresholds)
{
    UnitVisual_o* visual = MakeVisual();
    // Both sides of each threshold: 0.1 gives level 3 but 0.0999 stays at 2, 0.5 gives 4 but
    // 0.4999 stays at 3, and the negative side mirrors this. No two neighbouring cases share a
    // level, so every call has to change the sprites.
    const struct
    {
        float x;
        int level;
    } cases[] = {{0.0f, 2},     {0.1f, 3},    {0.0999f, 2}, {0.5f, 4},   {0.4999f, 3}, {3.0f, 4},
                 {-0.0999f, 2}, {-0.1f, 1},   {-0.5f, 0},   {-0.4999f, 1}, {-7.0f, 0}};
    for (const auto& c : cases)
    {
        visual->SetTilt(c.x);
        EXPECT_EQ(visual->bodyRenderer->get_sprite(), visual->bodySprites->Data()[c.level]) << c.x;
        EXPECT_EQ(visual->overlayRenderer->get_sprite(), visual->overlaySprites->Data()[c.level]) << c.x;
    }
}

TEST_F(UnitVisualTest, DestroyedRenderersAreSkipped)
{
    UnitVisual_o* visual = MakeVisual();
    visual->SetTilt(0.0f);
    DorodEngine::Object_o::DestroyImmediate(visual->overlayRenderer);
    // With the overlay renderer gone the body still has to move from level 2 to 4, and the
    // overlay's visibility is still recorded.
    visual->SetTilt(1.0f);
    visual->SetOverlayVisible(true);
    EXPECT_EQ(visual->bodyRenderer->get_sprite(), visual->bodySprites->Data()[4]);
    EXPECT_TRUE(visual->overlayVisible);
    // Without a body renderer the tilt changes nothing and the effects wait.
    DorodEngine::Object_o::DestroyImmediate(visual->bodyRenderer);
    visual->SetTilt(-1.0f);
    visual->SetBlink(true);
    visual->SetColourCycle(true);
    // Frames this long give a step in the blink and cycle tests, so counts of 0 show that both
    // effects held back.
    Frames(3, 0.05f);
    EXPECT_EQ(visual->blinkCount, 0);
    EXPECT_EQ(visual->cycleCount, 0);
}

TEST_F(UnitVisualTest, BlinkFlickersAndEndsWhite)
{
    UnitVisual_o* visual = MakeVisual();
    Frame(0.05f);
    visual->SetBlink(true);
    const float alphas[] = {0.6f, 0.4f, 0.6f, 0.4f};
    // Frames a little longer than a step: one step each.
    for (float alpha : alphas)
    {
        Frame(0.05f);
        EXPECT_FLOAT_EQ(visual->bodyRenderer->get_color().a, alpha);
        EXPECT_FLOAT_EQ(visual->bodyRenderer->get_color().r, 1.0f);
    }
    // A frame shorter than the step changes nothing.
    Frame(0.01f);
    EXPECT_FLOAT_EQ(visual->bodyRenderer->get_color().a, 0.4f);
    // The last step left alpha at 0.4, so the 1 has to come from this call itself, with no frame
    // in between.
    visual->SetBlink(false);
    EXPECT_FLOAT_EQ(visual->bodyRenderer->get_color().a, 1.0f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(visual->bodyRenderer->get_color().a, 1.0f);
}

TEST_F(UnitVisualTest, ColourCycleWritesTheFlashPropertiesAndRestartsAtRed)
{
    UnitVisual_o* visual = MakeVisual();
    Frame(0.05f);
    visual->SetColourCycle(true);
    EXPECT_FLOAT_EQ(FlashAmount(visual), 0.5f);
    // Six colours, then red again: the seventh step shows the wrap.
    const ColorRGBAf colours[] = {{1, 0, 0, 1},       {1, 0.92156863f, 0.015686275f, 1}, {1, 0, 1, 1},
                                  {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1, 1},                      {1, 1, 1, 1},
                                  {1, 0, 0, 1}};
    for (size_t i = 0; i < std::size(colours); ++i)
    {
        Frame(0.04f);
        const ColorRGBAf c = FlashColour(visual);
        EXPECT_FLOAT_EQ(c.r, colours[i].r) << i;
        EXPECT_FLOAT_EQ(c.g, colours[i].g) << i;
        EXPECT_FLOAT_EQ(c.b, colours[i].b) << i;
    }
    Frame(0.04f); // yellow
    // Starting again while the cycle runs sends it back to its first colour. Green 0 would also
    // fit magenta, which follows yellow, so it is the count of 1 that proves the restart.
    visual->SetColourCycle(true);
    Frame(0.04f);
    EXPECT_EQ(FlashColour(visual).g, 0.0f);
    EXPECT_EQ(visual->cycleCount, 1);
    // The call resets amount and colour at once; the later frame shows that the cycle no longer
    // writes.
    visual->SetColourCycle(false);
    EXPECT_EQ(FlashAmount(visual), 0.0f);
    EXPECT_EQ(FlashColour(visual).g, 1.0f);
    Frame(0.04f);
    EXPECT_EQ(FlashColour(visual).g, 1.0f);
}

TEST_F(UnitVisualTest, TimedOverlayHidesOnTheSmoothedFrameTime)
{
    UnitVisual_o* visual = MakeVisual();
    // 0.45 s: still shown after four frames of 0.1 s, hidden by the fifth.
    visual->ShowOverlayFor(0.45f);
    EXPECT_TRUE(visual->overlayRenderer->get_enabled());
    int frames = 0;
    // The limit of 100 frames turns an overlay that stays on into a failed count instead of an
    // endless loop.
    while (visual->overlayRenderer->get_enabled() && frames < 100)
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    // Shown without a time, it stays.
    visual->SetOverlayVisible(true);
    // One second, over twice the earlier 0.45 s, so a time left over from the first call would
    // show.
    Frames(10, 0.1f);
    EXPECT_TRUE(visual->overlayRenderer->get_enabled());
}
} // namespace
