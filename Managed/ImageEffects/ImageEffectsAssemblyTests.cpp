// The assembly's place in the player's list, its classes by name, and the
// class attributes the effects carry (the required camera, edit mode, the
// menu paths).
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/ImageEffects/Blur.h"
#include "Managed/ImageEffects/BloomOptimized.h"
#include "Managed/ImageEffects/EdgeDetection.h"
#include "Managed/ImageEffects/EffectBlits.h"
#include "Managed/ImageEffects/EffectsEnabledCheck.h"
#include "Managed/ImageEffects/GlobalFog.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientObscurance.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientOcclusion.h"
#include "Managed/ImageEffects/Twirl.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Runtime/Engine/ManagedAssemblyList.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace ImageEffects;

// Casts each character to char, so only ASCII text such as the menu paths comes through unchanged.
// A null string gives an empty result.
std::string EffectsText(vo::Vo2ZozString* s)
{
    std::string out;
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        out += static_cast<char>(s->chars[i]);
    return out;
}

// A plain TEST, since it reads only the list of assemblies and needs no runtime or game object.
TEST(ImageEffectsAssembly, IsEnteredAfterTheEngineModulesAndBeforeTheGame)
{
    std::vector<std::string> names;
// The list macro applies this one to each entry. Only the file name is used; the registration
// argument is dropped, so no assembly is registered here.
#define DOROD_EFFECTS_TEST_NAME(FILE_NAME, REGISTRATION) names.emplace_back(FILE_NAME);
    DOROD_MANAGED_ASSEMBLY_LIST(DOROD_EFFECTS_TEST_NAME)
#undef DOROD_EFFECTS_TEST_NAME
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    const auto effects = at(kImageEffectsAssembly);
    // A name that is not found gets the index names.size(), so this check proves the effects
    // assembly is listed before its index is compared with others.
    ASSERT_LT(effects, static_cast<std::ptrdiff_t>(names.size()));
    EXPECT_LT(at(DorodEngine::kUIModuleAssembly), effects);
    EXPECT_LT(effects, at(SpaceShooter::kGameAssembly));
}

// Adds nothing to the base fixture; it gives these tests their own suite name.
class ImageEffectsAssemblyTest : public effecttest::EffectTest
{
};

TEST_F(ImageEffectsAssemblyTest, RegistersEveryEffectUnderItsName)
{
    vo::ImageInfo* image = RegisterImageEffectsClasses();
    ASSERT_NE(image, nullptr);
    // The same pointer is expected, so the second call must not build another image.
    EXPECT_EQ(RegisterImageEffectsClasses(), image) << "a second call changes nothing";
    // ClassFromName is expected to answer non-null for each name; the streamed name tells which
    // class failed, as the loop goes on after a failure.
    for (const char* name : {"CameraEffectBase", "SimpleEffectBase", "Bloom", "Antialiasing",
                             "BloomAndFlares35Deprecated", "Blur", "BloomOptimized", "BlurOptimized",
                             "CameraMotionBlur", "ColorCorrectionCurvesSaturation", "ColorCorrection3DLookupTexture",
                             "ColorCorrectionRamp", "ContrastStretch", "ContrastEnhanceUnsharpMask", "CreaseShading",
                             "DepthOfFieldLensBlurScatterDX11", "EffectDrawing", "QuadMeshBatch",
                             "TriangleMeshBatch", "DepthOfFieldDeprecated", "EdgeDetection", "EffectBlits", "Fisheye",
                             "Twirl", "Vortex", "GlobalFog", "Grayscale", "SepiaTone", "ScreenOverlay",
                             "MotionBlurColorAccumulation", "NoiseAndScratches", "NoiseAndGrainFilmic",
                             "ScreenSpaceAmbientObscurance", "ScreenSpaceAmbientOcclusion",
                             "SunShafts", "TiltShiftLensBlur", "VignetteAndChromaticAberration",
                             "Tonemapping", "EffectsEnabledCheck", "SeedRandomOnRender", "DepthReadback", "FrameStepMover"})
        EXPECT_NE(vo::ClassFromName(image, "ImageEffects", name), nullptr) << name;
}

TEST_F(ImageEffectsAssemblyTest, EffectsRequireACameraRunInEditModeAndNameTheirMenuPath)
{
    using namespace DorodEngine;
    // Each row holds what one class must carry. With camera false the class must have no
    // required-component attribute, as for Blur and EffectBlits. A null menu means no menu
    // attribute at all, while any other value means exactly one, whose path equals it.
    struct Case
    {
        vo::ClassInfo* klass;
        bool camera;
        const char* menu;  // null: no menu attribute
    } cases[] = {
        {CameraEffectBase_o::vo_Class(), true, nullptr},
        {SimpleEffectBase_o::vo_Class(), true, ""},
        {BloomOptimized_o::vo_Class(), true, "Image Effects/Bloom and Glow/Bloom (Optimized)"},
        {Blur_o::vo_Class(), false, "Image Effects/Blur/Blur"},
        {Twirl_o::vo_Class(), true, "Image Effects/Displacement/Twirl"},
        {EffectBlits_o::vo_Class(), false, ""},
    };
    for (const Case& c : cases)
    {
        vo::Vo2ZozArray* required = vo::ClassGetCustomAttributes(c.klass, RequiredComponentsAttribute_o::vo_Class(), false);
        // A class without the attribute must still get an array, of length 0, and not null.
        ASSERT_NE(required, nullptr);
        EXPECT_EQ(required->maxLength, c.camera ? 1u : 0u) << c.klass->name;
        // EXPECT_EQ lets the test go on after a failure, so the length is checked again before
        // element 0 is read.
        if (c.camera && required->maxLength == 1)
        {
            auto* attribute = reinterpret_cast<RequiredComponentsAttribute_o**>(vo::ArrayData(required))[0];
            // Compares pointers, so the attribute must hold the very type object the runtime
            // answers for Camera.
            EXPECT_EQ(attribute->m_Type0, vo::ClassGetSystemType(Camera_o::vo_Class()));
        }
        vo::Vo2ZozArray* menus = vo::ClassGetCustomAttributes(c.klass, ComponentMenuAttribute_o::vo_Class(), false);
        ASSERT_NE(menus, nullptr);
        // ASSERT here, unlike the camera check, because element 0 is read below with no further
        // length check.
        ASSERT_EQ(menus->maxLength, c.menu != nullptr ? 1u : 0u) << c.klass->name;
        if (c.menu != nullptr)
        {
            EXPECT_EQ(EffectsText(reinterpret_cast<ComponentMenuAttribute_o**>(vo::ArrayData(menus))[0]->get_componentMenu()),
                      c.menu);
        }
    }
    // Edit mode is checked on BloomOptimized alone, as a sample.
    vo::Vo2ZozArray* editMode = vo::ClassGetCustomAttributes(BloomOptimized_o::vo_Class(), EditModeAttribute_o::vo_Class(), false);
    ASSERT_NE(editMode, nullptr);
    EXPECT_EQ(editMode->maxLength, 1u);
}

TEST_F(ImageEffectsAssemblyTest, EdgesAndFogRunAfterOpaqueGeometry)
{
    using DorodEngine::ImageEffectOpaque_o;
    // These four classes must carry the ImageEffectOpaque mark exactly once.
    for (vo::ClassInfo* klass : {EdgeDetection_o::vo_Class(), GlobalFog_o::vo_Class(),
                                 ScreenSpaceAmbientObscurance_o::vo_Class(), ScreenSpaceAmbientOcclusion_o::vo_Class()})
    {
        vo::Vo2ZozArray* marks = vo::ClassGetCustomAttributes(klass, ImageEffectOpaque_o::vo_Class(), false);
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->maxLength, 1u) << klass->name;
    }
    // Twirl is the counterexample: the lookup must answer an empty array for it, which shows that
    // the mark is not simply found on any effect.
    vo::Vo2ZozArray* none = vo::ClassGetCustomAttributes(Twirl_o::vo_Class(), ImageEffectOpaque_o::vo_Class(), false);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxLength, 0u);
}
// The showcase's check names each effect that was disabled, once, and
// again only when another one is.
TEST_F(ImageEffectsAssemblyTest, TheEnabledCheckReportsEachDisabledEffectOnce)
{
    // The check sits on the same fixture as the two effects it watches, all of them enabled at
    // first.
    auto* check = AddEffect<EffectsEnabledCheck_o>();
    auto* bloom = AddEffect<BloomOptimized_o>();
    auto* blur = AddEffect<Blur_o>();
    LogCapture log;
    check->LateUpdate();
    EXPECT_EQ(log.Count(), 0u) << "all enabled";
    // LateUpdate runs twice after this one change. The first call logs the error and the second
    // must stay silent, which keeps the count at 1.
    bloom->set_enabled(false);
    check->LateUpdate();
    check->LateUpdate();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "(ImageEffects.BloomOptimized) was disabled")) << log.Entries()[0].message;
    // A second disabled effect makes the check report again, and it names both: 1 earlier message
    // plus 2 new ones gives 3.
    blur->set_enabled(false);
    check->LateUpdate();
    EXPECT_EQ(log.Count(), 3u) << "both named when the second goes";
    EXPECT_TRUE(log.Contains(LogType_Error, "(ImageEffects.Blur) was disabled"));
}
} // namespace
