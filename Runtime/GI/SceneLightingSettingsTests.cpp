// The scene's render and lightmap settings: their defaults (a scene without
// fog, lights, probes or lightmaps), their stored forms through both
// readers, validation, and how the current scene's values reach the render
// loops and scripts (the fog setters applying the fog at once).
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/Texture2D.h"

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

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
// The engine's classes are started once for the whole suite. TearDown empties both manager slots,
// and since it also runs after a failed ASSERT has left a test early, settings made current by one
// test do not reach the next.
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

// Reads stored's form (its own field list: the same class, or a holder
// that writes an older form) into into through the tolerant reader.
template<class Stored, class T>
void ReadSettingsTolerantly(Stored& stored, T& into)
{
    // The type tree is generated from stored itself, so it describes exactly the bytes written
    // below. The reader goes by that tree, which is how a holder with fewer or differently named
    // fields can still be read into the current class.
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

// Checks the defaults and the size of the streamed form, 332 bytes in all, then sends changed
// values through the streamed and the tolerant reader and applies the same checks to both results.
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

    // Fog and its mode get values other than the defaults checked above, so a reader that left its
    // target untouched would fail.
    settings.GetLighting().fog = true;
    settings.GetLighting().fogMode = 1;
    settings.GetLighting().linearFogStart = 2.5f;
    settings.GetLighting().ambientMode = 3;
    // Index 26 is the last of the 27 coefficients, so a probe array cut short in the stored form
    // would show here.
    settings.GetLighting().ambientProbe.sh[26] = 0.75f;
    settings.GetLighting().indirectSpecularColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    auto check = [](const RenderSettings& read) {
        EXPECT_TRUE(read.GetLighting().fog);
        EXPECT_EQ(read.GetLighting().fogMode, 1);
        EXPECT_EQ(read.GetLighting().linearFogStart, 2.5f);
        EXPECT_EQ(read.GetLighting().ambientMode, 3);
        EXPECT_EQ(read.GetLighting().ambientProbe.sh[26], 0.75f);
        EXPECT_EQ(read.GetLighting().indirectSpecularColor.b, 0.3f);
        // Nothing in this test sets the flare fade speed; its default has to come through unharmed
        // beside the changed fields.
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
    // A reference into the settings, so whatever CheckConsistency corrects can be read through l
    // afterwards.
    RenderSettingsLighting& l = settings.GetLighting();
    // Three kinds of bad value with different outcomes: the unknown mode 9 returns to the default
    // 3, the negative density is clamped to 0, and the NaN, which compares false with every bound,
    // is replaced by the default 300.
    l.fogMode = 9;
    l.fogDensity = -1.0f;
    l.linearFogEnd = std::numeric_limits<float>::quiet_NaN();
    settings.CheckConsistency();
    EXPECT_EQ(l.fogMode, 3);
    EXPECT_EQ(l.fogDensity, 0.0f);
    EXPECT_EQ(l.linearFogEnd, 300.0f);
    // A value that was valid already is left as it was.
    EXPECT_EQ(settings.GetReflectionBounces(), 1);
}

TEST_F(SceneLightingSettingsTest, TheCurrentScenesRenderSettingsAreWhatTheLoopsReadAndScriptsChange)
{
    // With no current settings the two accessors differ: the writable one returns null, so its
    // callers must check, while the reading one still returns usable values with fog off.
    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    EXPECT_EQ(GetRenderSettingsLightingWritable(), nullptr);
    EXPECT_FALSE(GetRenderSettingsLighting().fog);

    // Settings meant for the manager slot are made with Object::Produce and later given to
    // DestroySingleObject, unlike the local objects of the tests that only store and read.
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->GetLighting().fog = true;
    settings->GetLighting().fogDensity = 0.2f;
    ASSERT_TRUE(SetGameManager(kRenderSettings, settings));
    EXPECT_TRUE(GetRenderSettingsLighting().fog);
    EXPECT_EQ(GetRenderSettingsLighting().fogDensity, 0.2f);
    // Comparing addresses shows that the writable accessor hands out the object's own storage. The
    // density written through it on the next line therefore appears in the settings with no step
    // to copy it back.
    ASSERT_EQ(GetRenderSettingsLightingWritable(), &settings->GetLighting());
    GetRenderSettingsLightingWritable()->fogDensity = 0.3f;
    EXPECT_EQ(settings->GetLighting().fogDensity, 0.3f);

    // The slot is emptied before the object is destroyed, so it does not keep a pointer to a dead
    // object; the reading accessor falls back to fog off.
    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    EXPECT_FALSE(GetRenderSettingsLighting().fog);
    DestroySingleObject(settings);
}

// Looks a built-in vector up by name and returns the value the device holds for it. If no id is
// found the expectation fails, and the result of minus ones matches none of the values the tests
// compare with.
Vector4f SceneLightingBuiltinVector(GfxDevice& device, const char* name)
{
    // The lookup needs the name table, which is set up here unless something else has done so.
    if (!BuiltinShaderParamNames::IsInitialized())
        BuiltinShaderParamNames::Initialize();
    int id = -1;
    EXPECT_TRUE(BuiltinShaderParamNames::FindVector(name, id)) << name;
    return id >= 0 ? device.GetBuiltinParamValues().vectors[id] : Vector4f(-1, -1, -1, -1);
}

// Goes through three situations: no current settings, setters acting on the current settings, and
// direct calls on settings that are not current. In each, both the stored value and the device's
// value are checked.
TEST_F(SceneLightingSettingsTest, FogSettersStoreAndApplyTheCurrentScenesFog)
{
    // The device lives on this test's stack, so the global pointer to it has to be cleared before
    // the test returns.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    RenderSettings* current = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    RenderSettings* other = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    // Fog is on in both objects, so a value missing from the device cannot be put down to disabled
    // fog.
    current->GetLighting().fog = true;
    other->GetLighting().fog = true;

    // Without current settings the scripts' setters keep nothing.
    const RenderSettingsFogSetters& setters = GetRenderSettingsFogSetters();
    ASSERT_NE(setters.setFogColor, nullptr);
    ASSERT_NE(setters.setFogDensity, nullptr);
    // No settings are current yet, so the 0.5 goes nowhere: the object keeps its default density
    // of 0.01 and the device's value stays 0.
    setters.setFogDensity(0.5f);
    EXPECT_EQ(current->GetLighting().fogDensity, 0.01f);
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogDensity").x, 0.0f);

    ASSERT_TRUE(SetGameManager(kRenderSettings, current));
    // Red 1 and alpha 0.25 differ from each other and from the zero green and blue, so a mix-up of
    // components on the way to the device would show in x, y or w.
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
    // The device still holds the current scene's fog. Had the other object's values been applied,
    // the density would be 0.75 and the red component 0.
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogDensity").x, 0.5f);
    EXPECT_EQ(SceneLightingBuiltinVector(device, "dorod_FogColor").x, 1.0f);

    // The slot and the device pointer are cleared first, so neither refers to an object that is
    // about to go.
    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    SetGfxDevice(nullptr);
    DestroySingleObject(current);
    DestroySingleObject(other);
}

// Covers the defaults and the stored size, a list of two lightmaps through both readers, and then
// the data the render loops get with and without current settings.
TEST_F(SceneLightingSettingsTest, LightmapSettingsDefaultsStoredFormAndTheLoopsView)
{
    LightmapSettings settings(kMemDefault, kCreateObjectDefault);
    EXPECT_TRUE(settings.GetLightmaps().empty());
    EXPECT_EQ(settings.GetLightmapsMode(), 1);
    EXPECT_TRUE(settings.GetUseShadowmask());
    EXPECT_TRUE(settings.GetGISettings().m_EnableBakedLightmaps);
    EXPECT_EQ(settings.GetGISettings().m_IndirectOutputScale, 1.0f);
    // The mapping's five empty arrays, a reference, the empty list, the
    // mode, five words and two bools padded to 4 and the padded shadowmask
    // flag.
    EXPECT_EQ(WriteStreamed(settings).size(), size_t(5 * 4 + 12 + 4 + 4 + 5 * 4 + 4 + 4));

    dynamic_array<LightmapData> lightmaps(kMemDefault);
    // Two entries with no textures are enough to show that the list's length survives storage.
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
    // This is an ASSERT because entry 1, read next, exists only if the count is right.
    ASSERT_EQ(data.bakedCount, 2u);
    EXPECT_EQ(data.GetBaked(1).color, 0u);
    EXPECT_EQ(data.directional, 1);

    // Without the scene's settings: no lightmaps; with them, theirs.
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
    EXPECT_EQ(GetSceneLightingData().lightmaps.bakedCount, 0u);
    LightmapSettings* current = static_cast<LightmapSettings*>(Object::Produce(
        TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(current, nullptr);
    // The same two lightmaps go into the settings about to become current, so the scene's count
    // must change from 0 to 2 once the slot is filled.
    current->SetLightmaps(lightmaps);
    ASSERT_TRUE(SetGameManager(kLightmapSettings, current));
    EXPECT_EQ(GetSceneLightingData().lightmaps.bakedCount, 2u);
    EXPECT_TRUE(GetSceneLightingData().useShadowmask);
    // The realtime lightmaps' decode vector: no HDR output without a GI
    // runtime.
    const bool hadRuntime = GetEnlightenRuntime() != nullptr;
    // Removes any runtime that exists, so the decode vector below is taken without one whatever
    // ran earlier.
    DestroyEnlightenRuntime();
    EXPECT_EQ(GetSceneLightingData().realtimeDecode.x, 5.0f);
    // Makes a runtime again only if there was one on entry, so later tests find the same situation
    // as before.
    if (hadRuntime)
        CreateEnlightenRuntime();
    ASSERT_TRUE(SetGameManager(kLightmapSettings, nullptr));
    DestroySingleObject(current);
}

namespace
{
// An older stored form of the lightmap settings: the version, the mode, and
// the shadowmask fields of their time.
struct StoredLightmapSettings
{
    // Stamped on the stored form by Transfer; it selects which conversions the reading class
    // applies.
    int version;
    int32_t mode;
    // The two with flags decide whether a field is written at all. That keeps an absent field
    // apart from one stored as 0 or false, two cases that can convert differently.
    bool withShadowMaskMode;
    int32_t shadowMaskMode;
    bool withUseShadowMask;
    bool useShadowMask;
    // Reports the type of the real settings class, so this holder's fields are stored as an older
    // form of that class.
    const TypeRecord* GetType() const { return TypeOf<LightmapSettings>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        int32_t storedMode = mode;
        transfer.Transfer(storedMode, "m_LightmapsMode");
        if (withShadowMaskMode)
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        if (withUseShadowMask)
            transfer.Transfer(useShadowMask, "m_UseShadowMask");
    }
};

// The conversions build on each other, so an old version passes through several. Version 1 with
// mode 0 has its mode raised to 1 by the rule up to 3, loses realtime lightmaps by the rule up to
// 1, and ends with the shadowmask off by the rule up to 9, since its mode field is absent.
TEST_F(SceneLightingSettingsTest, LightmapSettingsOlderFormsConvertInOrder)
{
    const struct
    {
        // In each row the inner braces follow the holder's fields: version, mode, whether the
        // shadowmask mode is stored and its value, whether the flag is stored and its value. The
        // values after them are the expected results.
        StoredLightmapSettings stored;
        int32_t mode;
        bool baked, realtime, shadowmask;
    } cases[] = {
        // Up to 3 the mode is directional; up to 1 realtime lightmaps go off.
        {{1, 0, false, 0, false, false}, 1, true, false, false},
        {{3, 0, false, 0, false, false}, 1, true, true, false},
        // Up to 8 a mode of 2 or more becomes 1; 0 stays.
        {{8, 2, false, 0, false, false}, 1, true, true, false},
        {{8, 0, false, 0, false, false}, 0, true, true, false},
        // Up to 9 the shadowmask mode decides: above 0 on, else (and
        // absent) off.
        {{9, 1, true, 2, false, false}, 1, true, true, true},
        {{9, 1, true, 0, false, false}, 1, true, true, false},
        {{9, 1, false, 0, false, false}, 1, true, true, false},
        // Up to 10 the capitalised flag, when present.
        {{10, 1, false, 0, true, false}, 1, true, true, false},
        {{10, 1, false, 0, false, false}, 1, true, true, true},
    };
    for (const auto& c : cases)
    {
        // Fresh settings for each row start with the shadowmask on, so a row that expects it off
        // proves the conversion, and the last row shows that an absent flag leaves the default.
        LightmapSettings settings(kMemDefault, kCreateObjectDefault);
        // The table is const, while Transfer passes the holder's own members by reference and so
        // needs an object it may modify.
        StoredLightmapSettings stored = c.stored;
        ReadSettingsTolerantly(stored, settings);
        const int version = c.stored.version;
        EXPECT_EQ(settings.GetLightmapsMode(), c.mode) << version;
        EXPECT_EQ(settings.GetGISettings().m_EnableBakedLightmaps, c.baked) << version;
        EXPECT_EQ(settings.GetGISettings().m_EnableRealtimeLightmaps, c.realtime) << version;
        EXPECT_EQ(settings.GetUseShadowmask(), c.shadowmask) << version;
    }
}

// A version-1 lightmap and GI settings: "m_IndirectLightmap" is the
// directional lightmap; "m_DynamicEnv" the environment mode.
struct StoredOldLightmapParts
{
    struct OldLightmap
    {
        // The element goes by the current class's type name although its version and field names
        // are the old ones.
        static const char* GetTypeString() { return "LightmapData"; }
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.SetVersion(1);
            // Only the ids are compared later, so no textures have to exist. They differ so that
            // exchanged references would be noticed.
            PPtr<Texture2D> colour(InstanceID(40)), indirect(InstanceID(41));
            transfer.Transfer(colour, "m_Lightmap");
            transfer.Transfer(indirect, "m_IndirectLightmap");
        }
    };
    struct OldGISettings
    {
        // Three states in one int: a negative value writes no field, 0 writes false and anything
        // above writes true.
        int dynamicEnvironment; // -1: absent
        static const char* GetTypeString() { return "GISettings"; }
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.SetVersion(1);
            // Differs from the default scale of 1, so finding 2 afterwards shows that the value
            // was read.
            float scale = 2.0f;
            transfer.Transfer(scale, "m_IndirectOutputScale");
            if (dynamicEnvironment >= 0)
            {
                bool dynamic = dynamicEnvironment != 0;
                transfer.Transfer(dynamic, "m_DynamicEnv");
            }
            // The bool takes a single byte; aligning pads the form so that whatever follows starts
            // on a 4-byte boundary.
            transfer.Align();
        }
    };
    int dynamicEnvironment;
    const TypeRecord* GetType() const { return TypeOf<LightmapSettings>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        // Version 11 lies above the highest bound, 10, in the conversion table of the previous
        // test, so what is tested here are the conversions of the nested version-1 parts.
        transfer.SetVersion(11);
        dynamic_array<OldLightmap> lightmaps(kMemDefault);
        lightmaps.resize_initialized(1);
        transfer.Transfer(lightmaps, "m_Lightmaps");
        OldGISettings gi{dynamicEnvironment};
        transfer.Transfer(gi, "m_GISettings");
    }
};

TEST_F(SceneLightingSettingsTest, OldLightmapDataAndGISettingsFields)
{
    // Each pair is the stored m_DynamicEnv and the expected environment mode: false becomes 1,
    // true becomes 0, and an absent field also ends as 0.
    for (const auto& [dynamicEnvironment, mode] : {std::pair{0, 1u}, std::pair{1, 0u}, std::pair{-1, 0u}})
    {
        LightmapSettings settings(kMemDefault, kCreateObjectDefault);
        // The mode starts at 7, a value no case expects. A result of 0 must therefore come from
        // the read itself and cannot be a default left over, which matters most for the absent
        // field.
        settings.m_GISettings.m_EnvironmentLightingMode = 7;
        StoredOldLightmapParts stored{dynamicEnvironment};
        ReadSettingsTolerantly(stored, settings);
        // Guards the two accesses to the first element below.
        ASSERT_EQ(settings.GetLightmaps().size(), 1u);
        EXPECT_EQ(settings.GetLightmaps()[0].m_Lightmap.GetInstanceID(), InstanceID(40));
        EXPECT_EQ(settings.GetLightmaps()[0].m_DirLightmap.GetInstanceID(), InstanceID(41));
        EXPECT_EQ(settings.GetGISettings().m_IndirectOutputScale, 2.0f);
        EXPECT_EQ(settings.GetGISettings().m_EnvironmentLightingMode, mode) << dynamicEnvironment;
    }
}

TEST_F(SceneLightingSettingsTest, BakedEnvironmentWithoutBakedLightmapsIsStoredAsRealtime)
{
    LightmapSettings settings(kMemDefault, kCreateObjectDefault);
    // Mode 1 with baked lightmaps switched off is the combination that is stored differently from
    // how it is held.
    settings.m_GISettings.m_EnvironmentLightingMode = 1;
    settings.m_GISettings.m_EnableBakedLightmaps = false;
    LightmapSettings streamed(kMemDefault, kCreateObjectDefault);
    ReadStreamed(streamed, WriteStreamed(settings));
    EXPECT_EQ(streamed.GetGISettings().m_EnvironmentLightingMode, 0u);
    // The replacement affects only what is written. The settings keep their 1, so switching baked
    // lightmaps on again brings the mode back, as the next steps show.
    EXPECT_EQ(settings.GetGISettings().m_EnvironmentLightingMode, 1u);
    // With baked lightmaps the mode is stored as it is.
    settings.m_GISettings.m_EnableBakedLightmaps = true;
    // The target is reused and holds 0 from the first read, so the 1 can only come from this
    // second one.
    ReadStreamed(streamed, WriteStreamed(settings));
    EXPECT_EQ(streamed.GetGISettings().m_EnvironmentLightingMode, 1u);
}

// The mapping in the stored form: its arrays come back, a repeated renderer
// is found at its first entry, and an index outside its array empties the
// mapping with an error.
TEST_F(SceneLightingSettingsTest, SceneMappingStoredFormAndItsIndexCheck)
{
    LightmapSettings settings(kMemDefault, kCreateObjectDefault);
    EnlightenSceneMapping& mapping = settings.m_EnlightenSceneMapping;
    for (int i = 0; i < 3; ++i)
    {
        EnlightenRendererInformation renderer;
        // The ids come out as 10, 12 and 10, so the third renderer repeats the first. The x value
        // below is the loop index and tells the two apart.
        renderer.renderer = PPtr<Object>(InstanceID(i == 2 ? 10 : 10 + 2 * i));
        renderer.systemId = i == 0 ? 0 : 1;
        renderer.dynamicLightmapSTInSystem = Vector4f(float(i), 1, 2, 3);
        mapping.m_Renderers.push_back(renderer);
    }
    EnlightenSystemInformation first, second;
    first.rendererSize = 1;
    // The second system covers renderers 1 and 2: its start of 1 plus its size of 2 ends at 3,
    // exactly the number of renderers, so the range is at the limit of what is valid.
    second.rendererIndex = 1;
    second.rendererSize = 2;
    second.atlasOffsetX = 16;
    mapping.m_Systems.push_back(first);
    mapping.m_Systems.push_back(second);
    mapping.m_Probesets.push_back(Hash128());
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 64;
    mapping.m_SystemAtlases.push_back(atlas);
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 2;
    mapping.m_TerrainChunks.push_back(terrain);

    // Default settings take 68 bytes, which already include the counts of the five empty arrays.
    // Only the elements add to that: 144 + 104 + 16 + 24 + 12 = 300, giving 368 in total.
    const std::vector<uint8_t> bytes = WriteStreamed(settings);
    // Renderers 48 bytes, systems 52, probe sets 16, atlases 24, terrain
    // chunks 12, each after its count.
    EXPECT_EQ(bytes.size(), size_t(68 + 3 * 48 + 2 * 52 + 16 + 24 + 12));
    LightmapSettings streamed(kMemDefault, kCreateObjectDefault);
    ReadStreamed(streamed, bytes);
    const EnlightenSceneMapping& read = streamed.m_EnlightenSceneMapping;
    ASSERT_EQ(read.m_Renderers.size(), 3u);
    ASSERT_EQ(read.m_Systems.size(), 2u);
    // The second system is the one checked because its size and atlas offset were set to values of
    // their own, which would come back wrong if the elements were read at the wrong stride.
    EXPECT_EQ(read.m_Systems[1].rendererSize, 2);
    EXPECT_EQ(read.m_Systems[1].atlasOffsetX, 16);
    EXPECT_EQ(read.m_SystemAtlases[0].atlasSize, 64);
    EXPECT_EQ(read.m_TerrainChunks[0].numChunksInX, 2);
    EXPECT_EQ(read.m_Probesets.size(), 1u);
    // Id 10 occurs at entries 0 and 2. An x of 0 identifies the first; the later one would give 2.
    const EnlightenRendererInformation* found = read.GetRendererInformation(10);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->dynamicLightmapSTInSystem.x, 0.0f);

    // Each index out of its array in turn.
    const std::function<void(EnlightenSceneMapping&)> breaks[] = {
        [](EnlightenSceneMapping& m) { m.m_Renderers[2].systemId = 2; },
        [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = -1; },
        [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererSize = 3; },
        // 0xFFFFFFFF + 2 wraps to 1 in 32 bits.
        [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererIndex = -1; },
        [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 1; },
        [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 2; },
        [](EnlightenSceneMapping& m) { m.m_TerrainChunks[0].firstSystemId = -3; },
    };
    // The limits are three renderers, two systems and one atlas, so a system id of 2 is one too
    // far, and a size of 3 from renderer 1 ends at 4. With the start of -1 the wrapped end of 1
    // looks valid against 3, so testing the end alone would not catch it.
    for (const auto& breakIt : breaks)
    {
        LightmapSettings broken(kMemDefault, kCreateObjectDefault);
        // Every round starts from a copy of the valid mapping, so exactly one index is wrong and
        // the refusal can be traced to it.
        broken.m_EnlightenSceneMapping = mapping;
        breakIt(broken.m_EnlightenSceneMapping);
        LightmapSettings loaded(kMemDefault, kCreateObjectDefault);
        ReadStreamed(loaded, WriteStreamed(broken));
        // One bad index discards the whole mapping, including the entries that were valid, so no
        // remaining entry can refer to a removed one.
        EXPECT_TRUE(loaded.m_EnlightenSceneMapping.m_Renderers.empty());
        EXPECT_TRUE(loaded.m_EnlightenSceneMapping.m_Systems.empty());
        // The id that was found in the intact mapping now gives null, so callers of the lookup
        // have to allow for that.
        EXPECT_EQ(loaded.m_EnlightenSceneMapping.GetRendererInformation(10), nullptr);
        // The rest of the settings is kept.
        EXPECT_EQ(loaded.GetLightmapsMode(), 1);
    }
}
} // namespace
