// The render settings' validation, what Apply pushes for fog, the ambient
// upload in both colour spaces, the upgrades of old stored forms and the sun
// fallback.
#include "Runtime/GI/RenderSettings.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Installed through SetActiveColorSpaceQuery by tests that need linear space; TearDown removes it,
// so it does not leak into the next test.
int LinearColorSpaceForRenderSettingsTests()
{
    return kLinearColorSpace;
}

// Gives each test fresh settings, installed as the current scene's over a null device whose
// built-in parameter values can be read back. Being current matters: ApplyFog returns early for
// other settings, and the fog tests would see nothing.
class RenderSettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        // An earlier user may have left a shader state in place. The flag records whether this
        // fixture made it, so that TearDown destroys only its own.
        m_OwnsShaderState = GetGlobalShaderStatePtr() == nullptr;
        if (m_OwnsShaderState)
            CreateGlobalShaderState();
        SetGfxDevice(&m_Device);
        m_Settings = static_cast<RenderSettings*>(Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(),
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Settings, nullptr);
        ASSERT_TRUE(SetGameManager(kRenderSettings, m_Settings));
    }

    void TearDown() override
    {
        // Fog off clears the fog keywords again.
        m_Settings->GetLighting().fog = false;
        // Needs the settings to be current still, because ApplyFog would otherwise return before
        // it disables the keywords. So this comes before the manager entry is cleared.
        m_Settings->Apply();
        // Cleared before the object is destroyed, or GetRenderSettings would hand out a dangling
        // pointer.
        SetGameManager(kRenderSettings, nullptr);
        DestroySingleObject(m_Settings);
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(gameObject);
        // The device is a member of the fixture and ends with it, so the global pointer must not
        // stay behind.
        SetGfxDevice(nullptr);
        SetActiveColorSpaceQuery(nullptr);
        if (m_OwnsShaderState)
            DestroyGlobalShaderState();
    }

    // Reads a vector back from the null device by its shader name. An unknown name fails the test
    // and gives a vector of -1, so the lookup does not index with a bad id and the test goes on to
    // report its other checks.
    Vector4f Builtin(const char* name)
    {
        if (!BuiltinShaderParamNames::IsInitialized())
            BuiltinShaderParamNames::Initialize();
        int id = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindVector(name, id)) << name;
        return id >= 0 ? m_Device.GetBuiltinParamValues().vectors[id] : Vector4f(-1, -1, -1, -1);
    }

    // Joins the enabled names without a separator. Comparing with one name therefore also proves
    // the other two are off: with two enabled the result would be, say, "FOG_LINEARFOG_EXP".
    static std::string FogKeywords()
    {
        std::string names;
        for (const char* name : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
            if (GetGlobalShaderState().keywords.IsEnabled(ShaderKeywordMap::Create(name)))
                names += name;
        return names;
    }

    // The fixture keeps the game object and destroys it in TearDown, so the returned light is
    // valid only within the test.
    Light* MakeDirectionalLight(float intensity, int hideFlags = 0)
    {
        GameObject& gameObject = CreateGameObject("sun", "Transform", "Light", nullptr);
        m_GameObjects.push_back(&gameObject);
        Light* light = gameObject.QueryComponent<Light>();
        light->SetType(kLightDirectional);
        light->SetIntensity(intensity);
        light->SetHideFlags(hideFlags);
        return light;
    }

    GfxDeviceNull m_Device;
    RenderSettings* m_Settings = nullptr;
    bool m_OwnsShaderState = false;
    std::vector<GameObject*> m_GameObjects;
};

// Reads holder's stored form (its own field list) into settings tolerantly.
template<class Holder>
void ReadStoredRenderSettings(Holder& holder, RenderSettings& settings)
{
    // The holder's Transfer runs twice, once to describe its fields in the tree and once to write
    // the bytes, so both runs must list the same fields in the same order. The reader then matches
    // this tree by name against the fields that RenderSettings asks for.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(holder);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    holder.Transfer(writer);
    // Finishes the write before bytes is read; the size passed to the reader is taken after this.
    writer.GetCachedWriter().CompleteWriting();
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(settings);
    reader.End();
}

// A stored form with a single field. RenderSettings has no setter for the resolution, so reading
// it in is how a test gets an arbitrary value there. Version 8 keeps the upgrade steps out of the
// way.
struct StoredResolution
{
    int32_t value;
    const TypeRecord* GetType() const { return TypeOf<RenderSettings>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(value, "m_DefaultReflectionResolution");
    }
};

TEST_F(RenderSettingsTest, CheckConsistencyBringsValuesIntoRange)
{
    // The nearest power of two, a tie going up, then 16..2048.
    const std::pair<int32_t, int32_t> cases[] = {{96, 128}, {80, 64},     {5000, 2048}, {0, 16},
                                                 {-7, 16},  {1, 16},      {2048, 2048}, {24, 32},
                                                 {2147483647, 2048}};
    // 24 lies 8 from both 16 and 32 and goes up, while 80 is nearer to 64 than to 128. The largest
    // int checks that the rounding does not overflow before the clamp.
    for (const auto& [resolution, expected] : cases)
    {
        RenderSettings settings(kMemDefault, kCreateObjectDefault);
        StoredResolution holder{resolution};
        ReadStoredRenderSettings(holder, settings);
        // Shows that reading leaves the value alone, so the change checked below comes from
        // CheckConsistency.
        ASSERT_EQ(settings.GetDefaultReflectionResolution(), resolution);
        settings.CheckConsistency();
        EXPECT_EQ(settings.GetDefaultReflectionResolution(), expected) << resolution;
    }

    // An end before the start moves to the start plus 0.01, giving 40.01, and a density of 1.5
    // comes down to 1. The reference stays good across the call, as the record is changed in
    // place.
    RenderSettingsLighting& l = m_Settings->GetLighting();
    l.linearFogStart = 40.0f;
    l.linearFogEnd = 10.0f;
    l.fogDensity = 1.5f;
    l.fogMode = 0;
    m_Settings->CheckConsistency();
    EXPECT_FLOAT_EQ(l.linearFogEnd, 40.01f);
    EXPECT_EQ(l.fogDensity, 1.0f);
    // Mode 0 (fog off) survives validation.
    EXPECT_EQ(l.fogMode, 0);
}

TEST_F(RenderSettingsTest, ApplyPushesFogValuesAndKeywords)
{
    // One row is the settings put in and the values expected back: the start vector, the parameter
    // vector and the joined keyword names.
    struct Case
    {
        bool fog;
        int mode;
        float start, end, density;
        Vector4f startV, params;
        const char* keywords;
    };
    const float d = 0.5f;
    // The first two rows turn fog off in both possible ways, by the flag and by mode 0, and expect
    // the same result. For the linear range 0 to 10, z is -1/(10 - 0) = -0.1 and w is 10/(10 - 0)
    // = 1, so distance * z + w falls from 1 at the start to 0 at the end; the other modes leave
    // both at 0.
    const Case cases[] = {
        {false, 1, 0, 10, d, Vector4f(10000, 10000, 10000, 10000), Vector4f(0, 0, 0, 0), ""},
        {true, 0, 0, 10, d, Vector4f(10000, 10000, 10000, 10000), Vector4f(0, 0, 0, 0), ""},
        // Start equal to end: no division.
        {true, 1, 5, 5, d, Vector4f(5, 5, 5, 5), Vector4f(d * 1.2011224f, d * 1.4426950f, 0, 0), "FOG_LINEAR"},
        {true, 1, 0, 10, d, Vector4f(0, 0, 0, 0), Vector4f(d * 1.2011224f, d * 1.4426950f, -0.1f, 1.0f),
         "FOG_LINEAR"},
        {true, 2, 0, 10, d, Vector4f(0, 0, 0, 0), Vector4f(d * 1.2011224f, d * 1.4426950f, 0, 0), "FOG_EXP"},
        {true, 3, 0, 10, d, Vector4f(0, 0, 0, 0), Vector4f(d * 1.2011224f, d * 1.4426950f, 0, 0), "FOG_EXP2"},
    };
    for (const Case& c : cases)
    {
        RenderSettingsLighting& l = m_Settings->GetLighting();
        l.fog = c.fog;
        l.fogMode = c.mode;
        l.linearFogStart = c.start;
        l.linearFogEnd = c.end;
        l.fogDensity = c.density;
        // The rows share one settings object, so each Apply also has to remove the keyword that
        // the row before it enabled.
        m_Settings->Apply();
        const Vector4f start = Builtin("dorod_FogStart");
        const Vector4f params = Builtin("dorod_FogParams");
        EXPECT_EQ(start.x, c.startV.x) << c.mode << c.fog;
        EXPECT_EQ(start.w, c.startV.w) << c.mode << c.fog;
        EXPECT_FLOAT_EQ(params.x, c.params.x) << c.mode << c.fog;
        EXPECT_FLOAT_EQ(params.y, c.params.y) << c.mode << c.fog;
        EXPECT_FLOAT_EQ(params.z, c.params.z) << c.mode << c.fog;
        EXPECT_FLOAT_EQ(params.w, c.params.w) << c.mode << c.fog;
        // With fog off the end and the density are replaced too, although the record still holds
        // 10 and 0.5.
        if (!c.fog || c.mode == 0)
        {
            EXPECT_EQ(Builtin("dorod_FogEnd").x, 20000.0f);
            EXPECT_EQ(Builtin("dorod_FogDensity").x, 0.0f);
        }
        EXPECT_EQ(FogKeywords(), c.keywords) << c.mode << c.fog;
    }
    // Switching fog off around a pass clears the keyword and restores it.
    m_Settings->SetUseFog(false);
    // SetUseFog has to update the keywords without an Apply. The mode is still 3 from the last
    // row, which is why FOG_EXP2 comes back below; moving the rows around would change that name.
    EXPECT_EQ(FogKeywords(), "");
    m_Settings->SetUseFog(true);
    EXPECT_EQ(FogKeywords(), "FOG_EXP2");
}

TEST_F(RenderSettingsTest, AmbientUploadLinearisesOnlyInLinearSpace)
{
    // One component above 1, one below and a distinct alpha, so each branch of the conversion and
    // the untouched alpha show up separately.
    m_Settings->GetLighting().ambientSky = ColorRGBAf(2.0f, 0.5f, 0.0f, 0.75f);
    // Called directly, since Apply does not upload the ambient vectors. No colour space query is
    // installed yet, and the values pass through unchanged.
    m_Settings->UploadAmbient();
    EXPECT_EQ(Builtin("dorod_AmbientSky").x, 2.0f);
    EXPECT_EQ(Builtin("dorod_AmbientSky").y, 0.5f);
    EXPECT_EQ(Builtin("dorod_AmbientSky").w, 0.75f);

    SetActiveColorSpaceQuery(&LinearColorSpaceForRenderSettingsTests);
    m_Settings->UploadAmbient();
    const Vector4f sky = Builtin("dorod_AmbientSky");
    // 2^2.2 above 1; the sRGB curve below.
    EXPECT_NEAR(sky.x, 4.5947934f, 1e-5f);
    EXPECT_NEAR(sky.y, 0.2140411f, 1e-5f);
    EXPECT_EQ(sky.w, 0.75f);
    // This vector carries half the converted sky colour: 4.5947934 * 0.5 is about 2.2974. Halving
    // before the conversion would give 1 instead.
    EXPECT_NEAR(Builtin("glstate_lightmodel_ambient").x, 4.5947934f * 0.5f, 1e-5f);
}

// Flat ambient of sky (0.5, 0.25, 1): the probe that rendering uses is the
// linearised sky in coefficients 0, 9 and 18, and the loops' record holds it
// after Apply.
TEST_F(RenderSettingsTest, ApplyHandsTheRenderingAmbientProbeToTheLoops)
{
    m_Settings->GetLighting().ambientMode = 3;
    m_Settings->GetLighting().ambientSky = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    m_Settings->Apply();
    // Read through the lighting store that InitializeClass installed and not from m_Settings, so
    // the test covers the path the render loops use.
    const SphericalHarmonicsL2 probe = GetRenderSettingsLighting().renderingAmbientProbe;
    // 0.5 becomes 0.2140411 although no linear colour space is set here: the rendering probe is
    // linear in either space.
    EXPECT_NEAR(probe.sh[0], 0.2140411f, 1e-5f);
    EXPECT_NEAR(probe.sh[9], 0.0508761f, 1e-5f);
    EXPECT_NEAR(probe.sh[18], 1.0f, 1e-5f);
    // The settings keep the probe twice, in the member and in the record, and Apply must leave
    // both equal.
    EXPECT_TRUE(probe == m_Settings->GetRenderingAmbientProbe());
}

// A version-1 file: the single ambient colour (perhaps absent), the former
// name of the ambient intensity and the former shadow colour.
struct StoredVersionOne
{
    // False leaves the colour out of the file, to show that the upgrade then spreads the default
    // sky colour.
    bool withAmbient;
    const TypeRecord* GetType() const { return TypeOf<RenderSettings>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        float density = 0.25f, intensity = 2.0f;
        ColorRGBAf ambient(0.5f, 0.25f, 0.125f, 1.0f), shadow(0.1f, 0.2f, 0.3f, 1.0f);
        // Few fields are written; those missing from the file keep the values the constructor gave
        // them. The ambient colour and the intensity go under former names, which the renames
        // registered in InitializeClass map to the present ones.
        transfer.Transfer(density, "m_FogDensity");
        if (withAmbient)
            transfer.Transfer(ambient, "m_Ambient");
        transfer.Transfer(intensity, "m_AmbientSkyboxAmount");
        transfer.Transfer(shadow, "m_MixedShadowColor");
    }
};

TEST_F(RenderSettingsTest, VersionOneUpgradesInOrder)
{
    for (bool withAmbient : {true, false})
    {
        // Not installed as current, so the test sees what reading alone does, without Apply.
        RenderSettings settings(kMemDefault, kCreateObjectDefault);
        StoredVersionOne holder{withAmbient};
        ReadStoredRenderSettings(holder, settings);
        const RenderSettingsLighting& l = settings.GetLighting();
        EXPECT_EQ(l.fogDensity, 0.25f);
        EXPECT_EQ(l.ambientMode, 3);
        // The intensity is not converted, because that step applies in linear space only and no
        // colour space query is installed.
        EXPECT_EQ(l.ambientIntensity, 2.0f);
        // One colour for all three, scaled by the intensity (alpha too).
        const ColorRGBAf base = withAmbient ? ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f)
                                            : ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
        // Red 0.5 becomes 1 with the stored colour, and the default red 0.212 becomes 0.424
        // without it. Alpha goes from 1 to 2 in both cases.
        for (const ColorRGBAf* c : {&l.ambientSky, &l.ambientEquator, &l.ambientGround})
        {
            EXPECT_FLOAT_EQ(c->r, base.r * 2.0f) << withAmbient;
            EXPECT_FLOAT_EQ(c->b, base.b * 2.0f) << withAmbient;
            EXPECT_FLOAT_EQ(c->a, 2.0f) << withAmbient;
        }
        EXPECT_EQ(l.subtractiveShadowColor.g, 0.2f);
        // The file holds no reflection intensity. The default 1 still passes through the
        // linear-to-gamma step, which maps 1 to 1.
        EXPECT_EQ(settings.GetReflectionIntensity(), 1.0f);
    }
}

// The ambient probe under the unpadded names of older builds of this
// player.
struct StoredUnpaddedProbe
{
    // Has the same type string as the probe of RenderSettings, so just the names of the children
    // differ.
    struct Probe
    {
        static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
        template<class T>
        void Transfer(T& transfer)
        {
            for (int i = 0; i < 27; ++i)
            {
                const std::string name = "sh[" + std::to_string(i) + "]";
                // Ones stand out from the zeros the constructor puts in the probe, so a value of 1
                // proves that the coefficient was found.
                float one = 1.0f;
                transfer.Transfer(one, name.c_str());
            }
        }
    };
    const TypeRecord* GetType() const { return TypeOf<RenderSettings>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(8);
        float density = 0.25f;
        Probe probe;
        transfer.Transfer(density, "m_FogDensity");
        transfer.Transfer(probe, "m_AmbientProbe");
    }
};

TEST_F(RenderSettingsTest, AmbientProbeCoefficientsCarryPaddedNames)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // Runs the settings' own Transfer with the generator, so the names come from the real field
    // list and not from a copy in the test.
    m_Settings->VirtualRedirectTransfer(generator);
    std::vector<std::string> names;
    // The root's children are the stored fields, and those of m_AmbientProbe are its coefficients
    // in stored order.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.Name()) == "m_AmbientProbe")
            for (TypeTreeIterator sh = child.FirstChild(); !sh.IsNull(); sh = sh.NextSibling())
                names.push_back(sh.Name());
    // Asserted, not just expected, because the lines below index up to 26.
    ASSERT_EQ(names.size(), 27u);
    EXPECT_EQ(names[0], "sh[ 0]");
    EXPECT_EQ(names[9], "sh[ 9]");
    EXPECT_EQ(names[10], "sh[10]");
    EXPECT_EQ(names[26], "sh[26]");

    // The unpadded names of the first ten find nothing (they stay zero);
    // from 10 on both forms agree. The other fields read.
    RenderSettings settings(kMemDefault, kCreateObjectDefault);
    StoredUnpaddedProbe holder;
    ReadStoredRenderSettings(holder, settings);
    EXPECT_EQ(settings.GetLighting().fogDensity, 0.25f);
    EXPECT_EQ(settings.GetLighting().ambientProbe.sh[0], 0.0f);
    EXPECT_EQ(settings.GetLighting().ambientProbe.sh[9], 0.0f);
    EXPECT_EQ(settings.GetLighting().ambientProbe.sh[10], 1.0f);
    EXPECT_EQ(settings.GetLighting().ambientProbe.sh[26], 1.0f);
}

TEST_F(RenderSettingsTest, SunFallsBackToTheBrightestVisibleDirectionalLight)
{
    // With no sun reference set and no light in the list, the answer is null.
    EXPECT_EQ(m_Settings->GetSun(), nullptr);
    MakeDirectionalLight(0.5f);
    // A second light of intensity 2 follows, so the test also fixes the tie: the one made first
    // wins.
    Light* bright = MakeDirectionalLight(2.0f);
    MakeDirectionalLight(2.0f);
    // Hidden from the scene: skipped however bright.
    MakeDirectionalLight(8.0f, 61);
    EXPECT_EQ(m_Settings->GetSun(), bright);
}

namespace
{
// An ID that no object has. Reset takes it without loading anything, while Apply finds that it
// does not resolve.
InstanceID SpotCookieIDForTests()
{
    return InstanceID(987654);
}
} // namespace

TEST_F(RenderSettingsTest, ResetTakesTheBuiltinSpotCookieAndKeepsTheSceneReferences)
{
    BuiltinSpotCookieSource source;
    source.id = &SpotCookieIDForTests;
    SetBuiltinSpotCookieSource(&source);
    // A made-up ID is enough, as Reset only has to carry the reference over.
    m_Settings->SetSkyboxMaterial(PPtr<Material>(InstanceID(1234)));
    m_Settings->GetLighting().ambientProbe.sh[9] = 2.0f;
    m_Settings->GetLighting().fogDensity = 0.5f;
    m_Settings->Reset();
    EXPECT_EQ(m_Settings->GetSpotCookie().GetInstanceID(), InstanceID(987654));
    EXPECT_EQ(m_Settings->GetSkyboxMaterial().GetInstanceID(), InstanceID(1234));
    EXPECT_EQ(m_Settings->GetLighting().ambientProbe.sh[9], 2.0f);
    // The counterpart to the kept values: the density of 0.5 falls back to the default.
    EXPECT_EQ(m_Settings->GetLighting().fogDensity, 0.01f);
    // Shows that Reset without a source gives no cookie. It also empties the source, which is
    // file-wide state and would outlast the test.
    SetBuiltinSpotCookieSource(nullptr);
    m_Settings->Reset();
    EXPECT_EQ(m_Settings->GetSpotCookie().GetInstanceID(), kInstanceIDNone);
    // Removes the made-up ID before TearDown runs Apply, which resolves the skybox material.
    m_Settings->SetSkyboxMaterial(PPtr<Material>());
}

// A global, because the source's function takes no arguments and cannot be told which texture to
// use.
Texture2D* g_SpotCookieForTests = nullptr;
// Dereferences the pointer, so the source must be taken out before the texture is destroyed and
// the pointer cleared.
InstanceID LiveSpotCookieIDForTests()
{
    return g_SpotCookieForTests->GetInstanceID();
}

// A cookie that does not resolve falls back to the built-in one when that
// resolves, else to none; a live one stays.
TEST_F(RenderSettingsTest, ApplyFallsBackToTheBuiltinSpotCookie)
{
    BuiltinSpotCookieSource source;
    source.id = &SpotCookieIDForTests;
    SetBuiltinSpotCookieSource(&source);
    // Reset takes the dead ID as the cookie. Apply then tries it, tries the built-in one, which is
    // the same ID, and ends with none in both the member and the lighting record.
    m_Settings->Reset();
    m_Settings->Apply();
    EXPECT_EQ(m_Settings->GetSpotCookie().GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(m_Settings->GetLighting().spotCookie, kInstanceIDNone);

    g_SpotCookieForTests = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(g_SpotCookieForTests, nullptr);
    source.id = &LiveSpotCookieIDForTests;
    // Installed a second time because the setter copied the struct; changing source alone would
    // have no effect.
    SetBuiltinSpotCookieSource(&source);
    // The cookie is none after the first part, so this Apply asks the source again and now gets a
    // texture that resolves.
    m_Settings->Apply();
    EXPECT_EQ(m_Settings->GetSpotCookie().GetInstanceID(), g_SpotCookieForTests->GetInstanceID());
    EXPECT_EQ(m_Settings->GetLighting().spotCookie, g_SpotCookieForTests->GetInstanceID());

    // The built-in cookie gone: the live reference is kept as long as it lives.
    SetBuiltinSpotCookieSource(nullptr);
    m_Settings->Apply();
    EXPECT_EQ(m_Settings->GetSpotCookie().GetInstanceID(), g_SpotCookieForTests->GetInstanceID());
    // Destroying the texture leaves the settings with a reference that no longer resolves, and
    // with no source installed the next Apply has nothing to fall back to.
    DestroySingleObject(g_SpotCookieForTests);
    g_SpotCookieForTests = nullptr;
    m_Settings->Apply();
    EXPECT_EQ(m_Settings->GetSpotCookie().GetInstanceID(), kInstanceIDNone);
}

TEST(CalcExp2FogAmountTest, SquaredExponential)
{
    // 0.5 * 2 = 1, so the amount is 1 - 1/e. The last case reaches the same number from 0.1 * -10
    // = -1, since the square loses the sign, and zero density gives exactly 0 at whatever finite
    // distance.
    EXPECT_FLOAT_EQ(CalcExp2FogAmount(0.5f, 2.0f), 0.63212056f);
    EXPECT_EQ(CalcExp2FogAmount(0.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(CalcExp2FogAmount(0.1f, -10.0f), 0.63212056f);
}
} // namespace
