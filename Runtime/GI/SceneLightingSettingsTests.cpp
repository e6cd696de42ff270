// The scene's render and lightmap settings: their defaults (a scene without
// fog, lights, probes or lightmaps), their stored forms through both
// readers, validation, and how the current scene's values reach the render
// loops and scripts (the fog setters applying the fog at once).
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RenderSettings.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

namespace
{
class SceneLightingSettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void TearDown() override
    {
        SetGameManager(kRenderSettings, nullptr);
        SetGameManager(kLightmapSettings, nullptr);
    }
};

template<class T>
void ReadSettingsTolerantly(T& stored, T& into)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> written = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(written.data(), written.data() + written.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(into);
    reader.End();
}
} // namespace

TEST_F(SceneLightingSettingsTest, RenderSettingsDefaultsAndStoredForm)
{
    RenderSettings settings(kMemDefault, kCreateObjectDefault);
    const RenderSettingsLighting& l = settings.GetLighting();
    EXPECT_FALSE(l.fog);
    EXPECT_EQ(l.fogMode, 3);
    EXPECT_EQ(l.fogDensity, 0.01f);
    EXPECT_EQ(l.linearFogEnd, 300.0f);
    EXPECT_EQ(l.ambientSky.g, 0.227f);
    EXPECT_FALSE(l.hasSkyboxMaterial);
    EXPECT_EQ(settings.GetHaloStrength(), 0.5f);
    EXPECT_EQ(settings.GetReflectionBounces(), 1);
    EXPECT_EQ(settings.GetDefaultReflectionResolution(), 128);
    EXPECT_EQ(settings.GetSunReference().GetInstanceID(), kInstanceIDNone);
    // Laid out by hand: the fog flag padded to 4, 4 + 1 + 3 + 12 + 2 + 4
    // words of fog and ambient, the skybox reference (12), 3 words, two
    // references, 4 words, a reference, 27 coefficients, two references and
    // a colour.
    EXPECT_EQ(WriteStreamed(settings).size(), size_t(4 + 26 * 4 + 12 + 3 * 4 + 24 + 4 * 4 + 12 + 27 * 4 + 24 + 16));

    settings.GetLighting().fog = true;
    settings.GetLighting().fogMode = 1;
    settings.GetLighting().linearFogStart = 2.5f;
    settings.GetLighting().ambientMode = 3;
    settings.GetLighting().ambientProbe.sh[26] = 0.75f;
    settings.GetLighting().indirectSpecularColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    auto check = [](const RenderSettings& read) {
        EXPECT_TRUE(read.GetLighting().fog);
        EXPECT_EQ(read.GetLighting().fogMode, 1);
        EXPECT_EQ(read.GetLighting().linearFogStart, 2.5f);
        EXPECT_EQ(read.GetLighting().ambientMode, 3);
        EXPECT_EQ(read.GetLighting().ambientProbe.sh[26], 0.75f);
        EXPECT_EQ(read.GetLighting().indirectSpecularColor.b, 0.3f);
        EXPECT_EQ(read.GetFlareFadeSpeed(), 3.0f);
    };
    RenderSettings streamed(kMemDefault, kCreateObjectDefault);
    ReadStreamed(streamed, WriteStreamed(settings));
    check(streamed);
    RenderSettings tolerant(kMemDefault, kCreateObjectDefault);
    ReadSettingsTolerantly(settings, tolerant);
    check(tolerant);
}

TEST_F(SceneLightingSettingsTest, RenderSettingsValidation)
{
    RenderSettings settings(kMemDefault, kCreateObjectDefault);
    RenderSettingsLighting& l = settings.GetLighting();
    l.fogMode = 9;
    l.fogDensity = -1.0f;
    l.linearFogEnd = std::numeric_limits<float>::quiet_NaN();
    settings.CheckConsistency();
    EXPECT_EQ(l.fogMode, 3);
    EXPECT_EQ(l.fogDensity, 0.0f);
    EXPECT_EQ(l.linearFogEnd, 300.0f);
    EXPECT_EQ(settings.GetReflectionBounces(), 1);
}

TEST_F(SceneLightingSettingsTest, TheCurrentScenesRenderSettingsAreWhatTheLoopsReadAndScriptsChange)
{
    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    EXPECT_EQ(GetRenderSettingsLightingWritable(), nullptr);
    EXPECT_FALSE(GetRenderSettingsLighting().fog);

    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->GetLighting().fog = true;
    settings->GetLighting().fogDensity = 0.2f;
    ASSERT_TRUE(SetGameManager(kRenderSettings, settings));
    EXPECT_TRUE(GetRenderSettingsLighting().fog);
    EXPECT_EQ(GetRenderSettingsLighting().fogDensity, 0.2f);
    ASSERT_EQ(GetRenderSettingsLightingWritable(), &settings->GetLighting());
    GetRenderSettingsLightingWritable()->fogDensity = 0.3f;
    EXPECT_EQ(settings->GetLighting().fogDensity, 0.3f);

    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    EXPECT_FALSE(GetRenderSettingsLighting().fog);
    DestroySingleObject(settings);
}

Vector4f SceneLightingBuiltinVector(GfxDevice& device, const char* name)
{
    if (!BuiltinShaderParamNames::IsInitialized())
        BuiltinShaderParamNames::Initialize();
    int id = -1;
    EXPECT_TRUE(BuiltinShaderParamNames::FindVector(name, id)) << name;
    return id >= 0 ? device.GetBuiltinParamValues().vectors[id] : Vector4f(-1, -1, -1, -1);
}

TEST_F(SceneLightingSettingsTest, FogSettersStoreAndApplyTheCurrentScenesFog)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    RenderSettings* current = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    RenderSettings* other = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    current->GetLighting().fog = true;
    other->GetLighting().fog = true;

    // Without current settings the scripts' setters keep nothing.
    const RenderSettingsFogSetters& setters = GetRenderSettingsFogSetters();
    ASSERT_NE(setters.setFogColor, nullptr);
    ASSERT_NE(setters.setFogDensity, nullptr);
    setters.setFogDensity(0.5f);
    EXPECT_EQ(current->GetLighting().fogDensity, 0.01f);
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogDensity").x, 0.0f);

    ASSERT_TRUE(SetGameManager(kRenderSettings, current));
    setters.setFogColor(ColorRGBAf(1, 0, 0, 0.25f));
    setters.setFogDensity(0.5f);
    EXPECT_EQ(current->GetLighting().fogColor, ColorRGBAf(1, 0, 0, 0.25f));
    EXPECT_EQ(current->GetLighting().fogDensity, 0.5f);
    const Vector4f colour = SceneLightingBuiltinVector(device, "dorod_FogColor");
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_EQ(colour.w, 0.25f);
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogDensity").x, 0.5f) << "applied at once";

    // Settings that are not the current scene's store the value and leave
    // the device alone.
    other->SetFogDensity(0.75f);
    other->SetFogColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(other->GetLighting().fogDensity, 0.75f);
    EXPECT_EQ(other->GetLighting().fogColor, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogDensity").x, 0.5f);
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogColor").x, 1.0f);

    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    SetGfxDevice(nullptr);
    DestroySingleObject(current);
    DestroySingleObject(other);
}

TEST_F(SceneLightingSettingsTest, LightmapSettingsDefaultsStoredFormAndTheLoopsView)
{
    LightmapSettings settings(kMemDefault, kCreateObjectDefault);
    EXPECT_TRUE(settings.GetLightmaps().empty());
    EXPECT_EQ(settings.GetLightmapsMode(), 1);
    EXPECT_TRUE(settings.GetUseShadowmask());
    EXPECT_TRUE(settings.GetGISettings().m_EnableBakedLightmaps);
    EXPECT_EQ(settings.GetGISettings().m_IndirectOutputScale, 1.0f);
    // A reference, the empty list, the mode, five words and two bools
    // padded to 4, the CPU usage and the padded shadowmask flag.
    EXPECT_EQ(WriteStreamed(settings).size(), size_t(12 + 4 + 4 + 5 * 4 + 4 + 4 + 4));

    dynamic_array<LightmapData> lightmaps(kMemDefault);
    lightmaps.resize_initialized(2);
    settings.SetLightmaps(lightmaps);
    LightmapSettings streamed(kMemDefault, kCreateObjectDefault);
    ReadStreamed(streamed, WriteStreamed(settings));
    EXPECT_EQ(streamed.GetLightmaps().size(), 2u);
    LightmapSettings tolerant(kMemDefault, kCreateObjectDefault);
    ReadSettingsTolerantly(settings, tolerant);
    EXPECT_EQ(tolerant.GetLightmaps().size(), 2u);
    // Lightmaps without textures give entries of texture id 0.
    const LightmapRenderData data = tolerant.BuildRenderData();
    ASSERT_EQ(data.bakedCount, 2u);
    EXPECT_EQ(data.GetBaked(1).color, 0u);
    EXPECT_EQ(data.directional, 1);

    // Without the scene's settings: no lightmaps; with them, theirs.
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
    EXPECT_EQ(GetSceneLightingData().lightmaps.bakedCount, 0u);
    LightmapSettings* current = static_cast<LightmapSettings*>(Object::Produce(
        TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(current, nullptr);
    current->SetLightmaps(lightmaps);
    ASSERT_TRUE(SetGameManager(kLightmapSettings, current));
    EXPECT_EQ(GetSceneLightingData().lightmaps.bakedCount, 2u);
    EXPECT_TRUE(GetSceneLightingData().useShadowmask);
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
    DestroySingleObject(current);
}
