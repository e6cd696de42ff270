// The tint stack: entries by shared material, the products over active and
// idle modifiers written into the private copies, the shared materials back
// once every modifier is idle, destroyed renderers passed over; the lookup
// of a material by its texture's bare file name.
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Core/ColorMixer.h"
#include "Managed/Game/Effects/MaterialSet.h"
#include "Managed/Game/Services/HitFlash.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace SpaceShooter::Testing
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::GameObject_o;
using DorodEngine::Material_o;
using DorodEngine::Object_o;

// Helpers for building renderers on chosen shared materials and for asking which material a
// renderer uses now. The tests follow the swap between shared material and private copy through
// that one question.
class TintStackTest : public gametest::GameTest
{
protected:
    // Wraps a fresh native material that has no shader given. Each call makes a separate one, so
    // two calls stand for two different shared materials; the callers put the result through Keep.
    static Material_o* NewMaterial()
    {
        return static_cast<Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    }
    // The renderer sits on a child object, so a mixer added to the parent has to look through the
    // children to find it. Passing the same material twice gives two renderers that belong in one
    // entry.
    DorodEngine::Renderer_o* MakeRenderer(GameObject_o* parent, Material_o* material)
    {
        auto* r = Add<DorodEngine::MeshRenderer_o>(MakeObject("Part", parent));
        r->set_sharedMaterial(material);
        return r;
    }
    static bool Uses(DorodEngine::Renderer_o* r, Object_o* material)
    {
        return Object_o::op_Equality(r->get_sharedMaterial(), material);
    }
};

TEST_F(TintStackTest, ModifiersMultiplyIntoOneCopyPerSharedMaterial)
{
    Material_o* hull = Keep(NewMaterial());
    Material_o* glass = Keep(NewMaterial());
    GameObject_o* ship = MakeObject("Ship");
    DorodEngine::Renderer_o* left = MakeRenderer(ship, hull);
    DorodEngine::Renderer_o* right = MakeRenderer(ship, hull);
    DorodEngine::Renderer_o* canopy = MakeRenderer(ship, glass);
    ColorMixer_o* tint = Add<ColorMixer_o>(ship);
    // An empty array adds no entries; the two counted below come from AddObject alone.
    tint->AddObjects(vo::Array<GameObject_o*>::New(0));
    tint->AddObject(ship);
    ASSERT_EQ(tint->get_Entries()->Count(), 2) << "one entry per shared material";
    EXPECT_EQ(tint->get_Entries()->At(0)->get_Renderers()->Count(), 2);

    // Both layers start neutral. Setting a tint only marks the mixer dirty; the materials are
    // written during the next frame, so each group of checks runs Frame first.
    ColorLayer_o* hit = tint->CreateModifier();
    ColorLayer_o* idle = tint->CreateModifier();
    EXPECT_TRUE(idle->neutral);
    hit->SetTint(Color_v{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(tint->dirty);
    Frame();
    EXPECT_FALSE(tint->dirty);
    // Entry 0 is the hull's, as its renderers were made first. The pointer is kept because later
    // checks expect the very same copy to be used again.
    Material_o* hullCopy = tint->get_Entries()->At(0)->get_InstanceMaterial();
    EXPECT_TRUE(Uses(left, hullCopy) && Uses(right, hullCopy));
    EXPECT_TRUE(Uses(canopy, tint->get_Entries()->At(1)->get_InstanceMaterial()));
    const Color_v shown = hullCopy->get_color();
    EXPECT_FLOAT_EQ(shown.r, 1.0f);
    EXPECT_FLOAT_EQ(shown.g, 0.0f) << "the idle modifier's white multiplies in neutrally";
    EXPECT_FLOAT_EQ(shown.a, 1.0f);
    EXPECT_FLOAT_EQ(tint->GetBaseColor().g, 0.0f) << "the first renderer's colour as shown now";

    // Two active modifiers: products of tints and glows, the sum of amounts.
    idle->SetTint(Color_v{0.5f, 1.0f, 1.0f, 0.5f});
    idle->SetGlow(Color_v{1.0f, 1.0f, 1.0f, 1.0f}, 0.25f);
    hit->SetGlow(Color_v{0.0f, 1.0f, 1.0f, 1.0f}, 0.5f);
    // Tints multiply: red 1 x 0.5 = 0.5, alpha 1 x 0.5 = 0.5. Glow colours multiply as well, red 1
    // x 0 = 0, while the amounts add up: 0.25 + 0.5 = 0.75.
    Frame();
    EXPECT_FLOAT_EQ(hullCopy->get_color().r, 0.5f);
    EXPECT_FLOAT_EQ(hullCopy->get_color().a, 0.5f);
    EXPECT_FLOAT_EQ(tint->mixedOverlayAmount, 0.75f);
    EXPECT_FLOAT_EQ(tint->mixedOverlayColor.r, 0.0f);

    // The last active modifier gone: the shared materials come back.
    idle->Clear();
    // Covers both ways for a layer to stop counting: one is cleared but stays on the stack, the
    // other is taken off it. Removal alone must mark the mixer dirty, or the copies would stay on
    // the renderers.
    tint->RemoveModifier(hit);
    EXPECT_TRUE(tint->dirty);
    Frame();
    EXPECT_TRUE(Uses(left, hull) && Uses(right, hull) && Uses(canopy, glass));

    // A renderer destroyed since it joined is passed over.
    Object_o::DestroyImmediate(right);
    // The entry was collected while the right renderer existed. The next write has to get past the
    // destroyed one and still reach the left, using the copy made earlier.
    ColorLayer_o* again = tint->CreateModifier();
    again->SetTint(Color_v{0.0f, 0.0f, 1.0f, 1.0f});
    Frame();
    EXPECT_TRUE(Uses(left, hullCopy));
    again->Clear();
    Frame();
    EXPECT_TRUE(Uses(left, hull));
}

// GetOrAdd collects the object's renderers as entries once, and a hit flash
// on that stack reaches the flash shader's colour and amount of the copy
// while it runs, the shared material afterwards.
TEST_F(TintStackTest, GetOrAddCollectsOnceAndTheHitFlashShowsThroughTheCopy)
{
    Material_o* hull = Keep(NewMaterial());
    GameObject_o* rock = MakeObject("Rock");
    DorodEngine::Renderer_o* body = MakeRenderer(rock, hull);
    DorodEngine::Renderer_o* shade = MakeRenderer(rock, hull);
    ColorMixer_o* tint = ColorMixer_o::GetOrAdd(rock);
    ASSERT_NE(tint, nullptr);
    ASSERT_EQ(tint->get_Entries()->Count(), 1);
    EXPECT_EQ(tint->get_Entries()->At(0)->get_Renderers()->Count(), 2);
    // Collecting alone swaps no material; the copy appears only once a layer is active.
    EXPECT_TRUE(Uses(body, hull) && Uses(shade, hull));
    EXPECT_EQ(ColorMixer_o::GetOrAdd(rock), tint);
    EXPECT_EQ(tint->get_Entries()->At(0)->get_Renderers()->Count(), 2) << "not collected again";

    HitFlash_o* flash = Keep(vo::New<HitFlash_o>(rock));
    // The flash must join the mixer already on the object; a second mixer would compete for the
    // same renderers.
    EXPECT_EQ(flash->get_Layer()->mixer, tint);
    flash->Flash();
    // The test drives the flash by hand: Frame moves the clock, then Update acts on it. The first
    // Update enters the flashing state and the one after a further 0.06 s takes the first step.
    // The frame of 0 s then lets the mixer write the values to the copy without moving time on.
    Frame(0.01f);
    flash->Update(); // flashing
    Frame(0.06f);
    flash->Update(); // its first step: (220, 200, 100) at 0.7
    Frame(0.0f);
    Material_o* copy = tint->get_Entries()->At(0)->get_InstanceMaterial();
    EXPECT_TRUE(Uses(body, copy) && Uses(shade, copy));
    // The flash values are read from the native material behind the copy, which shows that they
    // got through to the shader properties. Green is 200 / 255, about 0.784.
    auto* native = dynamic_cast<::Material*>(GetCachedPtrFromScriptingWrapper(copy));
    ASSERT_NE(native, nullptr);
    EXPECT_FLOAT_EQ(native->GetFloat(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount"))), 0.7f);
    EXPECT_FLOAT_EQ(native->GetColor(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor"))).g, 200.0f / 255.0f);
    // At most 20 rounds of 0.05 s, one second in all, so a flash that doesn't end fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 20 && flash->get_IsFlashing(); ++i)
    {
        Frame(0.05f);
        flash->Update();
    }
    // The last Update ends the flash, but the mixer has yet to run; this frame of no length lets
    // it put the shared material back.
    Frame(0.0f);
    EXPECT_FALSE(flash->get_IsFlashing());
    EXPECT_TRUE(Uses(body, hull) && Uses(shade, hull)) << "the flash over, the shared material back";
}

TEST_F(TintStackTest, MaterialsAreFoundByTheirTexturesBareName)
{
    auto* holder = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<MaterialHolder_o>());
    holder->set_name(vo::StringNew("Ship Materials"));
    holder->materials = vo::Array<Material_o*>::New(2);
    const char* names[] = {"wing", "hull"};
    for (uintptr_t i = 0; i < 2; ++i)
    {
        Material_o* material = Keep(NewMaterial());
        // Widths differ by index, 16 for "wing" and 32 for "hull", so the width found also tells
        // which texture was read.
        auto* texture = Keep(vo::New<DorodEngine::Texture2D_o>(int32_t{16 + 16 * static_cast<int32_t>(i)}, int32_t{8}));
        texture->set_name(vo::StringNew(names[i]));
        material->set_mainTexture(texture);
        holder->materials->Data()[i] = material;
    }
    auto* set = vo::New<MaterialSet_o>(holder);
    auto* info = vo::New<MaterialInfo_o>();
    // Directory and extension are dropped, leaving "hull". The new info has no sizes yet, so they
    // are filled in from the texture: 32 x 8.
    EXPECT_TRUE(set->FindByTexture(info, vo::StringNew("Art/Ships/hull.png")));
    EXPECT_EQ(info->material, holder->materials->Data()[1]);
    EXPECT_EQ(info->width, 32);
    EXPECT_EQ(info->height, 8);
    info->width = 5;
    info->height = 6;
    EXPECT_TRUE(set->FindByTexture(info, vo::StringNew("wing.tga")));
    EXPECT_EQ(info->width, 5) << "both sizes given: kept";

    LogCapture log;
    EXPECT_FALSE(set->FindByTexture(info, vo::StringNew("Hull.png"))) << "the name's case counts";
    EXPECT_TRUE(log.Contains(LogType_Error, "no material with the texture \"Hull\" in Ship Materials"));
    // Entry 0 loses its texture while "hull" is still at entry 1. The search goes in array order
    // and stops at the bare material, so even a name that would match later is not found.
    holder->materials->Data()[0]->set_mainTexture(nullptr);
    EXPECT_FALSE(set->FindByTexture(info, vo::StringNew("hull.png"))) << "a material without a texture ends it";
    EXPECT_TRUE(log.Contains(LogType_Error, "a material without a main texture"));
}
} // namespace
} // namespace SpaceShooter::Testing
