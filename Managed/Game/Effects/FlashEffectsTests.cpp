// The material flasher's cycle through the flash properties on a stepped
// clock (start, switches every interval, the off state), its jitter's start
// index, the driver's start on enable, and the contact flash hooked to the
// relay's handlers.
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/Game/Effects/ColourEffects.h"
#include "Managed/Game/Effects/MaterialFlasher.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color_v;
using DorodEngine::Material_o;

class FlashEffectsTest : public gametest::GameTest
{
protected:
    Material_o* NewMaterial()
    {
        return static_cast<Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    }
    static ::Material* Native(Material_o* m)
    {
        return dynamic_cast<::Material*>(GetCachedPtrFromScriptingWrapper(m));
    }
    static Color_v FlashColour(Material_o* m)
    {
        ColorRGBAf c = Native(m)->GetColor(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor")));
        return Color_v{c.r, c.g, c.b, c.a};
    }
    static float FlashAmount(Material_o* m)
    {
        return Native(m)->GetFloat(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount")));
    }
    static void ExpectColour(Color_v c, Color_v want, const char* what)
    {
        EXPECT_FLOAT_EQ(c.r, want.r) << what;
        EXPECT_FLOAT_EQ(c.g, want.g) << what;
        EXPECT_FLOAT_EQ(c.b, want.b) << what;
        EXPECT_FLOAT_EQ(c.a, want.a) << what;
    }
};

// Frames of 0.02 s against the 0.03 s interval: the colour moves on every
// second frame (0.04, 0.08, ... s after the start), through all six and
// round again.
TEST_F(FlashEffectsTest, TheFlasherStepsThroughSixColoursAndEndsWhite)
{
    Material_o* material = NewMaterial();
    MaterialFlasher_o* flasher = Keep(vo::New<MaterialFlasher_o>(material));
    EXPECT_FLOAT_EQ(flasher->interval, 0.03f);
    flasher->SetActive(true);
    EXPECT_FLOAT_EQ(FlashAmount(material), 0.5f);
    ExpectColour(FlashColour(material), Color_v{1.0f, 0.0f, 0.0f, 1.0f}, "red at the start");

    int switches = 0;
    int last = flasher->get_ColourIndex();
    for (int frame = 1; frame <= 20; ++frame)
    {
        Frame(0.02f);
        flasher->Update();
        if (flasher->get_ColourIndex() != last)
        {
            ++switches;
            EXPECT_EQ(flasher->get_ColourIndex(), (last + 1) % 6) << "frame " << frame;
            last = flasher->get_ColourIndex();
        }
    }
    EXPECT_EQ(switches, 10) << "0.4 s at one switch per two frames";
    ExpectColour(FlashColour(material), MaterialFlasher_o::ColourAt(last), "the present colour written");

    flasher->SetActive(false);
    EXPECT_FLOAT_EQ(FlashAmount(material), 0.0f);
    ExpectColour(FlashColour(material), Color_v{1.0f, 1.0f, 1.0f, 1.0f}, "white when off");
    Frames(5, 0.05f);
    flasher->Update();
    EXPECT_EQ(flasher->get_ColourIndex(), last) << "an inactive flasher stays";
}

// A jitter starts at a random colour below 5 and slows the switches by at
// most the jitter; none leaves the start at 0. A destroyed material is left.
TEST_F(FlashEffectsTest, JitterPicksTheStartAndADestroyedMaterialIsLeftAlone)
{
    DorodEngine::Random_o::InitState(7);
    bool seen[5] = {};
    for (int i = 0; i < 60; ++i)
    {
        MaterialFlasher_o* flasher = Keep(vo::New<MaterialFlasher_o>(NewMaterial()));
        flasher->SetJitter(0.02f);
        ASSERT_GE(flasher->get_ColourIndex(), 0);
        ASSERT_LT(flasher->get_ColourIndex(), 5);
        seen[flasher->get_ColourIndex()] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    MaterialFlasher_o* plain = Keep(vo::New<MaterialFlasher_o>(NewMaterial()));
    plain->SetJitter(0.0f);
    EXPECT_EQ(plain->get_ColourIndex(), 0);

    Material_o* doomed = NewMaterial();
    MaterialFlasher_o* orphan = Keep(vo::New<MaterialFlasher_o>(doomed));
    DorodEngine::Object_o::DestroyImmediate(doomed, false);
    orphan->SetActive(true);
    Frame(0.05f);
    orphan->Update();
    orphan->SetActive(false);
    EXPECT_EQ(orphan->get_ColourIndex(), 1);
}

// The driver blinks its renderer's own material from each enable, with its
// interval; without a renderer it does nothing.
TEST_F(FlashEffectsTest, TheDriverStartsItsRenderersFlasherOnEnable)
{
    DorodEngine::GameObject_o* go = MakeObject("Blinker", nullptr, false);
    auto* renderer = Add<DorodEngine::SpriteRenderer_o>(go);
    renderer->set_material(NewMaterial());
    auto* driver = Add<MaterialFlashDriver_o>(go);
    driver->interval = 0.1f;
    go->SetActive(true);
    ASSERT_NE(driver->flasher, nullptr);
    auto* own = static_cast<Material_o*>(renderer->get_material());
    EXPECT_FLOAT_EQ(FlashAmount(own), 0.5f);
    EXPECT_FLOAT_EQ(driver->flasher->interval, 0.1f);
    Frames(2, 0.04f);
    EXPECT_EQ(driver->flasher->get_ColourIndex(), 0) << "0.08 s of the 0.1 s interval";
    Frame(0.04f);
    EXPECT_EQ(driver->flasher->get_ColourIndex(), 1);

    auto* bare = Add<MaterialFlashDriver_o>(MakeObject("Bare"));
    EXPECT_EQ(bare->flasher, nullptr);
    Frame(0.05f);
}

// The relay's handlers flash the object; a disabled component does not.
TEST_F(FlashEffectsTest, AContactFlashesWhileTheComponentIsEnabled)
{
    DorodEngine::GameObject_o* go = MakeObject("Target", nullptr, false);
    auto* relay = Add<CollisionRelay_o>(go);
    auto* onContact = Add<HitFlashOnContact_o>(go);
    go->SetActive(true);
    ASSERT_EQ(onContact->relay, relay);
    ASSERT_NE(relay->handlers, nullptr);
    EXPECT_FALSE(onContact->flash->get_IsFlashing());
    relay->handlers->Invoke(go, nullptr, 1);
    Frame(0.02f);
    EXPECT_TRUE(onContact->flash->get_IsFlashing());
    Frames(15, 0.02f);
    EXPECT_FALSE(onContact->flash->get_IsFlashing()) << "0.2 s after the contact";

    onContact->set_enabled(false);
    relay->handlers->Invoke(go, nullptr, 1);
    onContact->set_enabled(true);
    Frame(0.02f);
    EXPECT_FALSE(onContact->flash->get_IsFlashing());
}
} // namespace
