/*
 * Exercises the values a light derives from its raw fields: vertex parameters, final colour,
 * ranges, matrices, cookie and texture info, bake masks, plus the falloff curve. A typical test
 * writes fields straight into the light, calls the derivation or validation it is about, then
 * compares the stored results with numbers worked out by hand. Colour space, cookie lookup and the
 * game managers reach that code through global hooks and slots, not through arguments. A hook or
 * manager therefore has to be in place before the derivation runs, and it stays in force until it
 * is replaced or the fixture tears down.
 */
#include "Runtime/Camera/SharedLightData.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <iterator>
#include <map>
#include <string>

namespace
{
// Stands in for the texture system behind the cookie hook. It is global because the hook is a
// plain function pointer and can carry no state; SetUp empties it, so a test sees just the cookies
// it adds itself.
std::map<InstanceID, LightTextureFacts> s_Cookies;

// Returns false for an unknown ID and leaves facts untouched. The cookie test relies on that
// answer for ID 99, which is never put in the map.
bool TestCookieQuery(InstanceID cookie, LightTextureFacts& facts)
{
    auto it = s_Cookies.find(cookie);
    if (it == s_Cookies.end())
        return false;
    facts = it->second;
    return true;
}

// Gives each test its own light, an empty cookie table and a way to swap in game managers. The
// light is recreated per test, so field changes do not carry over from one test to another, though
// they do within a test unless it calls Reset.
class SharedLightDataTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, ahead of SetUp, which already creates an
    // engine object.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        m_Light = NewSharedObject<SharedLightData>(kMemDefault);
        ASSERT_NE(m_Light, nullptr);
        s_Cookies.clear();
        SetLightCookieQuery(&TestCookieQuery);
    }

    void TearDown() override
    {
        // The hook outlives the fixture, so it is cleared here; otherwise later tests in the same
        // binary would go on getting their cookie answers from s_Cookies.
        SetLightCookieQuery(nullptr);
        m_Light->ReleaseThreadSafe();
        for (auto& restore : m_RestoreManagers)
            SetGameManager(restore.first, restore.second);
        for (InstanceID id : m_Objects)
            DestroySingleObject(ResolveInstanceID(id));
    }

    // Creates a T, registers it and puts it in the manager slot at index. The caller gets a
    // reference but not ownership: the object stays alive and installed after the call, until
    // TearDown destroys it.
    template <class T>
    T& InstallManager(int index)
    {
        T& manager = *static_cast<T*>(ObjectFactoryHelper<T>::Create(kMemBaseObject, kCreateObjectDefault));
        // Registration gives the manager its instance ID, which the next line records; TearDown
        // finds the object again through that ID and not through a pointer.
        Object::AllocateInstanceIDAndRegister(&manager);
        m_Objects.push_back(manager.GetInstanceID());
        // The current occupant has to be read before the swap below, since afterwards the slot
        // would return the new manager.
        m_RestoreManagers.push_back({index, GetGameManager(index)});
        EXPECT_TRUE(SetGameManager(index, &manager));
        return manager;
    }

    SharedLightData* m_Light = nullptr;
    // IDs of the managers made by InstallManager, resolved and destroyed in TearDown.
    std::vector<InstanceID> m_Objects;
    // Slot index and the manager found there, one entry per InstallManager call.
    std::vector<std::pair<int, GameManager*>> m_RestoreManagers;
};

// Hook target that reports gamma. It is a free function because SetActiveColorSpaceQuery takes a
// plain function pointer.
int GammaColorSpaceForLightTests()
{
    return kGammaColorSpace;
}

TEST_F(SharedLightDataTest, VertexLightParamsByType)
{
    struct Case
    {
        int32_t type;
        Vector4f position, spotDirection;
        float attenuation, angle, range;
    };
    // At (1, 2, 3) facing +z, range 5, spot angle 30; an area light keeps
    // the point light's place and direction and takes the area range.
    const float area = std::sqrt(1.0f / 0.005f - 1.0f) * 0.5f;
    // In these rows position.w is 1 where the first three components are a place and 0 where they
    // are a direction. An angle of -1 goes with the types that have no cone. The area row has the
    // one range that does not come from m_Range: sqrt(200 - 1) * 0.5, about 7.05, against 5 for
    // the others.
    const Case cases[] = {
        {kLightPoint, Vector4f(1, 2, 3, 1), Vector4f(1, 0, 0, 0), 1.0f, -1.0f, 5.0f},
        {kLightSpot, Vector4f(1, 2, 3, 1), Vector4f(0, 0, 1, 0), 1.0f, 30.0f, 5.0f},
        {kLightDirectional, Vector4f(0, 0, 1, 0), Vector4f(1, 0, 0, 0), 0.0f, -1.0f, 5.0f},
        {kLightArea, Vector4f(0, 0, 1, 0), Vector4f(1, 0, 0, 0), 0.0f, -1.0f, area},
    };
    SharedLightData& light = *m_Light;
    light.m_Range = 5.0f;
    light.m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    light.SetTransform(Vector3f(1, 2, 3), Quaternionf::identity);
    for (const Case& c : cases)
    {
        // One light goes through all the rows, so Precalc has to rewrite the parameters for the
        // new type without help from a Reset.
        light.m_Type = c.type;
        light.Precalc();
        const LightVertexParams& v = light.vertexParams;
        EXPECT_EQ(v.position, c.position) << c.type;
        EXPECT_EQ(v.spotDirection, c.spotDirection) << c.type;
        EXPECT_FLOAT_EQ(v.quadraticAttenuation, c.attenuation) << c.type;
        EXPECT_EQ(v.spotAngle, c.angle) << c.type;
        EXPECT_NEAR(v.range, c.range, 1e-5f) << c.type;
        EXPECT_EQ(v.type, c.type);
    }
    // The colour: linear unless the colour space is gamma.
    light.m_Type = kLightPoint;
    light.Precalc();
    EXPECT_NEAR(light.vertexParams.color.x, 0.2140411f, 1e-5f);
    SetActiveColorSpaceQuery(&GammaColorSpaceForLightTests);
    light.Precalc();
    // The hook can go before the checks because Precalc has already stored the colour; clearing it
    // here also keeps gamma from leaking into later tests.
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_NEAR(light.vertexParams.color.x, 0.5f, 1e-5f);
    EXPECT_EQ(light.vertexParams.color.w, 1.0f);

    LogCapture log;
    // BuildVertexLightParams is called directly with a type outside the known ones and without
    // CheckConsistency, which would clamp the 7. It must log one error yet still fill in the type
    // and the range.
    light.m_Type = 7;
    light.BuildVertexLightParams();
    EXPECT_EQ(log.Count(LogType_Error, "Unsupported light type"), 1u);
    EXPECT_EQ(light.vertexParams.type, 7);
    EXPECT_EQ(light.vertexParams.range, 5.0f);
}

TEST_F(SharedLightDataTest, WhichLightsContribute)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float intensity, range, spotAngle;
        uint32_t cullingMask;
        int32_t lightmappingMask;
        bool contributes;
    };
    // Pins the limits. Intensity 0.001 still counts and 0.0009 does not; a directional light
    // passes with zero range and zero angle. The layer row fails because 0x2 & 0x1 is 0.
    // Lightmapping mask 0x2 excludes a light while 0x4 keeps it, and the area row is out despite
    // good intensity and range.
    const Case cases[] = {
        {"point", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, 0, true},
        {"intensity 0.001", kLightPoint, 0.001f, 10.0f, 30.0f, ~0u, 0, true},
        {"intensity 0.0009", kLightPoint, 0.0009f, 10.0f, 30.0f, ~0u, 0, false},
        {"point range 1e-9", kLightPoint, 1.0f, 1e-9f, 30.0f, ~0u, 0, false},
        {"spot range 0.001", kLightSpot, 1.0f, 0.001f, 30.0f, ~0u, 0, true},
        {"spot angle below 0.001", kLightSpot, 1.0f, 10.0f, 0.0009f, ~0u, 0, false},
        {"directional without range", kLightDirectional, 1.0f, 0.0f, 0.0f, ~0u, 0, true},
        {"layer outside the camera's mask", kLightPoint, 1.0f, 10.0f, 30.0f, 0x2u, 0, false},
        {"fully baked", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, 0x2, false},
        {"mixed", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, 0x4, true},
        {"area", kLightArea, 1.0f, 10.0f, 30.0f, ~0u, 0, false},
    };
    for (const Case& c : cases)
    {
        // The light is reused without Reset, so each row sets every field the table varies.
        // Neither Precalc nor CheckConsistency runs here: LightContributes has to work from the
        // raw fields.
        SharedLightData& light = *m_Light;
        light.m_Type = c.type;
        light.m_Intensity = c.intensity;
        light.m_Range = c.range;
        light.m_SpotAngle = c.spotAngle;
        light.m_CullingMask = c.cullingMask;
        light.m_BakingOutput.lightmappingMask = c.lightmappingMask;
        EXPECT_EQ(LightContributes(light, 0x1u), c.contributes) << c.what;
    }
    // The last table row left the type at area, so it is put back to point before the bake modes
    // are checked.
    m_Light->m_Type = kLightPoint;
    m_Light->m_BakingOutput.lightmappingMask = 0x4;
    EXPECT_EQ(GetLightBakeMode(*m_Light), 1);
    // A mask with more than one bit set still gives a single mode. 0x20002 is also what
    // GetLightmappingMask returns for an area light in a later test.
    m_Light->m_BakingOutput.lightmappingMask = 0x20002;
    EXPECT_EQ(GetLightBakeMode(*m_Light), 2);
    m_Light->m_BakingOutput.lightmappingMask = 0;
    EXPECT_EQ(GetLightBakeMode(*m_Light), 0);
}

TEST_F(SharedLightDataTest, DefaultsAgreeWithTheirOwnDerivation)
{
    SharedLightData& light = *m_Light;
    EXPECT_EQ(light.m_Type, kLightPoint);
    EXPECT_EQ(light.m_Range, 10.0f);
    EXPECT_EQ(light.m_CullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(light.m_Lightmapping, 4);
    EXPECT_EQ(light.m_Shadows.m_Resolution, -1);
    EXPECT_EQ(light.m_Shadows.m_NearPlane, 0.2f);
    EXPECT_EQ(light.m_ColorTemperature, 6570.0f);
    // Copies the values the light was created with, because Precalc overwrites these fields.
    // Comparing both sets shows that a light which has not been through Precalc already agrees
    // with its default angle, intensity and area size.
    const float storedCotangent = light.spotCotangent;
    const float storedInverseCosine = light.spotInverseCosine;
    const float storedAreaRange = light.areaRange;
    light.Precalc();
    // cot(15 degrees) = 2 + sqrt(3); 1 / cos(15 degrees); sqrt(199) / 2.
    EXPECT_NEAR(light.spotCotangent, 2.0 + std::sqrt(3.0), 1e-5);
    // The angles are halves of the default spot angle of 30 degrees. The expected values are about
    // 3.732, 1.0353 and 7.053. areaRange is derived here although the light is a point light.
    EXPECT_NEAR(light.spotInverseCosine, 1.0 / std::cos(15.0 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(light.areaRange, std::sqrt(199.0) / 2.0, 1e-5);
    EXPECT_NEAR(storedCotangent, light.spotCotangent, 1e-5);
    EXPECT_NEAR(storedInverseCosine, light.spotInverseCosine, 1e-6);
    EXPECT_NEAR(storedAreaRange, light.areaRange, 1e-5);
}

TEST_F(SharedLightDataTest, AnAreaLightWithoutReachOrExtentHasNoRangeBesideAnInfiniteFactor)
{
    SharedLightData& light = *m_Light;
    light.m_Type = kLightArea;
    // Infinite reach times zero extent would be NaN in floating point, and a NaN range would spoil
    // later comparisons. The result has to be exactly 0.
    light.m_Intensity = std::numeric_limits<float>::infinity();
    light.m_AreaSize = Vector2f(0.0f, 0.0f);
    light.Precalc();
    EXPECT_EQ(light.areaRange, 0.0f);
    // The mirror case: the intensity is too weak to give any reach while the extent is infinite,
    // so the product would again be infinity times zero.
    light.m_Intensity = 0.001f;
    light.m_AreaSize = Vector2f(std::numeric_limits<float>::infinity(), 1.0f);
    light.Precalc();
    EXPECT_EQ(light.areaRange, 0.0f);
    // Ordinary input after the two degenerate ones, showing that the zero does not stick. A 2 x 1
    // area gives sqrt(199), about 14.1, twice the result for the default 1 x 1.
    light.m_Intensity = 1.0f;
    light.m_AreaSize = Vector2f(2.0f, 1.0f);
    light.Precalc();
    EXPECT_NEAR(light.areaRange, std::sqrt(199.0), 1e-5);
}

TEST_F(SharedLightDataTest, ValidationClampsByTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // Plain function pointers, so the lambdas in the table must be captureless and cannot read
        // locals such as nan.
        void (*set)(SharedLightData&);
        bool (*check)(const SharedLightData&);
    };
    // Some rows show rules that span fields. The near plane's floor follows the range: 0.05 is a
    // hundredth of the 5 set beside it. In the type row, 7 becomes area and the untouched bake
    // type moves from its default 4 to 2, so the type has to be clamped before the bake type is
    // settled.
    const Case cases[] = {
        {"spot angle 0 becomes 1", [](SharedLightData& l) { l.m_SpotAngle = 0; },
         [](const SharedLightData& l) { return l.m_SpotAngle == 1.0f; }},
        {"spot angle 500 becomes 179", [](SharedLightData& l) { l.m_SpotAngle = 500; },
         [](const SharedLightData& l) { return l.m_SpotAngle == 179.0f; }},
        {"near plane 0.0001 with range 5 becomes 0.05",
         [](SharedLightData& l) {
             l.m_Range = 5;
             l.m_Shadows.m_NearPlane = 0.0001f;
         },
         [](const SharedLightData& l) { return std::fabs(l.m_Shadows.m_NearPlane - 0.05f) < 1e-6f; }},
        {"near plane above 10 is capped", [](SharedLightData& l) { l.m_Shadows.m_NearPlane = 50; },
         [](const SharedLightData& l) { return l.m_Shadows.m_NearPlane == 10.0f; }},
        {"negative range, intensity, area and cookie size become 0",
         [](SharedLightData& l) {
             l.m_Range = -3;
             l.m_Intensity = -1;
             l.m_AreaSize = Vector2f(-1, -2);
             l.m_CookieSize = -4;
             l.m_BounceIntensity = -2;
         },
         [](const SharedLightData& l) {
             return l.m_Range == 0 && l.m_Intensity == 0 && l.m_AreaSize.x == 0 && l.m_AreaSize.y == 0 &&
                    l.m_CookieSize == 0 && l.m_BounceIntensity == 0;
         }},
        {"shadow values into their ranges",
         [](SharedLightData& l) {
             l.m_Shadows.m_Bias = 20;
             l.m_Shadows.m_NormalBias = -1;
             l.m_Shadows.m_Strength = 2;
         },
         [](const SharedLightData& l) {
             return l.m_Shadows.m_Bias == 10 && l.m_Shadows.m_NormalBias == 0 && l.m_Shadows.m_Strength == 1;
         }},
        {"type clamped to 0..3", [](SharedLightData& l) { l.m_Type = 7; },
         [](const SharedLightData& l) { return l.m_Type == kLightArea && l.m_Lightmapping == 2; }},
        {"negative type becomes spot", [](SharedLightData& l) { l.m_Type = -1; },
         [](const SharedLightData& l) { return l.m_Type == kLightSpot; }},
        {"bake type 3 becomes realtime", [](SharedLightData& l) { l.m_Lightmapping = 3; },
         [](const SharedLightData& l) { return l.m_Lightmapping == 4; }},
        {"mixed stays mixed", [](SharedLightData& l) { l.m_Lightmapping = 1; },
         [](const SharedLightData& l) { return l.m_Lightmapping == 1; }},
    };
    for (const Case& c : cases)
    {
        // Starts each row from defaults, so a range or near plane set by an earlier row cannot
        // shift the limits of a later one.
        m_Light->Reset();
        c.set(*m_Light);
        m_Light->CheckConsistency();
        EXPECT_TRUE(c.check(*m_Light)) << c.name;
    }

    // A NaN would pass every test unchanged and reach the light sort: each
    // such field takes its default instead.
    m_Light->Reset();
    m_Light->m_Range = nan;
    m_Light->m_Intensity = nan;
    m_Light->m_SpotAngle = nan;
    m_Light->m_AreaSize = Vector2f(nan, nan);
    m_Light->m_CookieSize = nan;
    m_Light->m_Shadows.m_Bias = nan;
    m_Light->m_Shadows.m_NormalBias = nan;
    m_Light->m_Shadows.m_NearPlane = nan;
    m_Light->m_Shadows.m_Strength = nan;
    m_Light->m_BounceIntensity = nan;
    m_Light->CheckConsistency();
    // These are the defaults, not the nearest limits: a NaN range becomes 10, whereas a negative
    // one in the table above becomes 0.
    EXPECT_EQ(m_Light->m_Range, 10.0f);
    EXPECT_EQ(m_Light->m_Intensity, 1.0f);
    EXPECT_EQ(m_Light->m_SpotAngle, 30.0f);
    EXPECT_EQ(m_Light->m_AreaSize.x, 1.0f);
    EXPECT_EQ(m_Light->m_AreaSize.y, 1.0f);
    EXPECT_EQ(m_Light->m_CookieSize, 10.0f);
    EXPECT_EQ(m_Light->m_Shadows.m_Bias, 0.05f);
    EXPECT_EQ(m_Light->m_Shadows.m_NormalBias, 0.4f);
    EXPECT_EQ(m_Light->m_Shadows.m_NearPlane, 0.2f);
    EXPECT_EQ(m_Light->m_Shadows.m_Strength, 1.0f);
    EXPECT_EQ(m_Light->m_BounceIntensity, 1.0f);
}

TEST_F(SharedLightDataTest, CookiesThatTheLightCannotUseAreDropped)
{
    const InstanceID square2D = 11, wide2D = 12, cube = 13;
    // The leading flag tells a cube map from a 2D texture, followed by width and height. The 2D
    // entries stop after five members because their rows just need shape and size; the cube is
    // filled in further for the UpdateCookieInfo checks below.
    s_Cookies[square2D] = LightTextureFacts{false, 64, 64, 5, 2};
    s_Cookies[wide2D] = LightTextureFacts{false, 128, 64, 6, 2};
    s_Cookies[cube] = LightTextureFacts{true, 32, 32, 7, 4, 7, 0, 32, 32, 1.0f / 32, 1.0f / 32};
    struct Case
    {
        int32_t type;
        InstanceID cookie;
        bool kept;
        size_t errors;
    };
    // A point light keeps a cube, a spot light a square 2D texture, and a directional light a 2D
    // texture even when it is 128 x 64. A cookie of the wrong kind is dropped silently; a
    // non-square one on a spot light is dropped with one error.
    const Case cases[] = {
        {kLightPoint, square2D, false, 0}, {kLightPoint, cube, true, 0},     {kLightSpot, cube, false, 0},
        {kLightSpot, wide2D, false, 1},    {kLightSpot, square2D, true, 0},  {kLightDirectional, wide2D, true, 0},
        {kLightDirectional, cube, false, 0}, {kLightSpot, 99, true, 0}, // does not resolve: left alone
    };
    for (const Case& c : cases)
    {
        m_Light->Reset();
        // The logged error has to carry this ID, so that a message can be traced back to its
        // light.
        m_Light->lightInstanceID = 4242;
        m_Light->m_Type = c.type;
        m_Light->m_Cookie = c.cookie;
        // A fresh capture per row, so the count covers this row's CheckConsistency and nothing
        // earlier.
        LogCapture log;
        m_Light->CheckConsistency();
        EXPECT_EQ(m_Light->m_Cookie, c.kept ? c.cookie : kInstanceIDNone) << c.type << " " << c.cookie;
        EXPECT_EQ(log.Count(LogType_Error, "Spotlight cookies must be square (width and height must be equal)"),
                  c.errors);
        if (c.errors != 0)
        {
            EXPECT_EQ(log.Entries()[0].instanceID, 4242);
        }
    }

    m_Light->Reset();
    m_Light->m_Type = kLightPoint;
    m_Light->m_Cookie = cube;
    // Refreshes the cookie info on its own, without Precalc. It goes through the same query, so
    // the values below come from the cube entry: ID 7, dimension 4, and a texel size of 1 / 32 =
    // 0.03125.
    m_Light->UpdateCookieInfo();
    EXPECT_EQ(m_Light->cookieInfo.textureID, 7u);
    EXPECT_EQ(m_Light->cookieInfo.dimension, 4);
    EXPECT_EQ(m_Light->cookieInfo.width, 32.0f);
    EXPECT_EQ(m_Light->cookieInfo.texelSizeX, 0.03125f);
    m_Light->m_Cookie = kInstanceIDNone;
    m_Light->UpdateCookieInfo();
    EXPECT_EQ(m_Light->cookieInfo.textureID, 0u);
}

int LinearColorSpaceForSharedLightTests()
{
    return kLinearColorSpace;
}

TEST_F(SharedLightDataTest, TextureInfoTakesDeviceOrDataSizeAndDecodesInTheTexturesColourSpace)
{
    // A 256 x 128 texture sent to the device at half size (texel size
    // 1/128, 1/64), ids 21 on the device and 20 before scaling.
    LightTextureFacts texture{false, 256, 128, 21, 2, 20, 0, 128, 64, 1.0f / 128, 1.0f / 64};
    // Deliberately reused for the calls that follow, so the checks also show which members a call
    // rewrites and which it leaves alone.
    LightTextureInfo info;
    FillLightTextureInfo(info, &texture, true);
    EXPECT_EQ(info.textureID, 21u);
    EXPECT_EQ(info.dimension, 2);
    EXPECT_EQ(info.auxiliary, 0);
    EXPECT_EQ(info.width, 128.0f);
    EXPECT_EQ(info.height, 64.0f);
    EXPECT_EQ(info.texelSizeX, 0.0078125f);
    EXPECT_EQ(info.texelSizeY, 0.015625f);
    texture.auxiliary = 2;
    // With false, the ID before scaling and the data size are taken: 20 and 256 x 128 in place of
    // 21 and 128 x 64. The changed auxiliary value shows that it is copied again on this call.
    FillLightTextureInfo(info, &texture, false);
    EXPECT_EQ(info.textureID, 20u);
    EXPECT_EQ(info.auxiliary, 2);
    EXPECT_EQ(info.width, 256.0f);
    EXPECT_EQ(info.height, 128.0f);
    // The texel size is the texture's own either way.
    EXPECT_EQ(info.texelSizeX, 0.0078125f);
    EXPECT_EQ(info.texelSizeY, 0.015625f);

    // No texture: only the id is cleared.
    FillLightTextureInfo(info, nullptr, true);
    EXPECT_EQ(info.textureID, 0u);
    // 256 is left over from the previous call, so code that reads this struct must test textureID,
    // not the size, to learn whether there is a texture.
    EXPECT_EQ(info.width, 256.0f);

    // Decode values: double range (mode 1) and RGBM (mode 5) in the
    // texture's colour space only under linear rendering: 2^2.2 = 4.5947934,
    // 5^2.2 = 34.493242; other modes decode as is.
    struct Case
    {
        bool linear;
        int32_t usageMode, colorSpace;
        float x, y, z, w;
    };
    // Mode 1 changes x alone, while mode 5 also raises y from 1 to 2.2 and has w at 1. Both
    // changes need linear rendering and colorSpace 1 together; dropping either condition gives the
    // plain values again.
    const Case cases[] = {
        {false, 1, 1, 2.0f, 1, 0, 0},       {true, 1, 1, 4.5947934f, 1, 0, 0}, {true, 1, 0, 2.0f, 1, 0, 0},
        {false, 5, 1, 5.0f, 1, 0, 1},       {true, 5, 1, 34.493242f, 2.2f, 0, 1}, {true, 5, 0, 5.0f, 1, 0, 1},
        {true, 0, 1, 1.0f, 1, 0, 0},        {false, 0, 0, 1.0f, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A null hook does not count as linear here, yet the vertex colour in the first test is
        // converted to linear with a null hook. The absence of a hook is thus not interchangeable
        // with either colour space.
        SetActiveColorSpaceQuery(c.linear ? &LinearColorSpaceForSharedLightTests : nullptr);
        texture.usageMode = c.usageMode;
        texture.colorSpace = c.colorSpace;
        FillLightTextureInfo(info, &texture, true);
        const std::string what = std::to_string(c.linear) + " " + std::to_string(c.usageMode) + " " +
                                 std::to_string(c.colorSpace);
        // x has an absolute tolerance because it reaches 34.49, where neighbouring floats lie
        // about 3.8e-6 apart; 1e-5 allows for roughly two such steps.
        EXPECT_NEAR(info.hdrDecode.x, c.x, 1e-5f) << what;
        EXPECT_FLOAT_EQ(info.hdrDecode.y, c.y) << what;
        EXPECT_FLOAT_EQ(info.hdrDecode.z, c.z) << what;
        EXPECT_FLOAT_EQ(info.hdrDecode.w, c.w) << what;
    }
    SetActiveColorSpaceQuery(nullptr);
}

TEST_F(SharedLightDataTest, FinalColourAppliesIntensityBeforeOrAfterTheConversion)
{
    // sRGB 0.5 is ((0.5 + 0.055) / 1.055)^2.4 = 0.21404 in linear space.
    EXPECT_NEAR(LightGammaToLinear(0.5f), 0.21404, 1e-5);
    // The curve is in pieces: 0.04 falls on the straight part (0.04 / 12.92 = 0.0031), 1 must map
    // to exactly 1, and values above 1 follow a plain 2.2 power, so 2 gives about 4.595.
    EXPECT_NEAR(LightGammaToLinear(0.04f), 0.04 / 12.92, 1e-7);
    EXPECT_EQ(LightGammaToLinear(1.0f), 1.0f);
    EXPECT_NEAR(LightGammaToLinear(2.0f), std::pow(2.0, 2.2), 1e-5);

    m_Light->m_Color = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f);
    m_Light->m_Intensity = 2.0f;
    m_Light->Precalc();
    // Gamma intensity: the colour is scaled first, then converted.
    EXPECT_NEAR(m_Light->finalColor.r, 1.0, 1e-6);
    EXPECT_NEAR(m_Light->finalColor.g, LightGammaToLinear(0.5f), 1e-6);
    EXPECT_NEAR(m_Light->finalColor.b, std::pow(2.0, 2.2), 1e-4);
    EXPECT_NEAR(m_Light->finalColor.a, 1.0, 1e-6);

    GraphicsSettings& settings = InstallManager<GraphicsSettings>(kGraphicsSettingsManager);
    // The setting is read when Precalc runs, so the same untouched light now converts first and
    // scales afterwards: red becomes 0.214 * 2 = 0.428, and blue 1 * 2 = 2 instead of 4.595.
    settings.SetLightsUseLinearIntensity(true);
    m_Light->Precalc();
    EXPECT_NEAR(m_Light->finalColor.r, 2.0 * 0.21404, 1e-4);
    EXPECT_NEAR(m_Light->finalColor.b, 2.0, 1e-6);
    EXPECT_NEAR(m_Light->finalColor.a, 1.0, 1e-6);
    m_Light->m_UseColorTemperature = true;
    m_Light->m_ColorTemperature = 1000.0f;
    m_Light->Precalc();
    // Under linear intensity the temperature tint multiplies the already converted channel and is
    // not itself passed through the conversion.
    const ColorRGBAf tint = CorrelatedColorTemperatureToRGB(1000.0f);
    EXPECT_NEAR(m_Light->finalColor.g, tint.g * LightGammaToLinear(0.25f) * 2.0, 1e-5);

    // An intensity too small to give an area any reach.
    m_Light->m_Intensity = 0.001f;
    m_Light->Precalc();
    EXPECT_EQ(m_Light->areaRange, 0.0f);
}

// One memo carried over a run of lights (a first channel of -1, repeated
// channels, changed ones, a NaN, negative and HDR values, byte colours at
// unit and half intensity) gives each exactly the plain form's colour,
// under gamma and linear intensity.
TEST_F(SharedLightDataTest, FinalColourWithARememberedConversionMatchesThePlainOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColorRGBAf colours[] = {{-1.0f, 0.25f, 1.0f, 1.0f}, {0.5f, 0.25f, 1.0f, 0.5f}, {0.5f, 0.3f, 1.0f, 1.0f},
                                  {nan, 0.3f, 1.0f, 1.0f},    {nan, 0.3f, -1.0f, 1.0f},  {0.0f, 2.5f, -1.0f, 1.0f},
                                  {0.5f, 0.25f, 1.0f, 1.0f},  {128 / 255.0f, 51 / 255.0f, 0.0f, 1.0f},
                                  {128 / 255.0f, 200 / 255.0f, 1.0f, 1.0f}};
    // Paired with the colours by index. Blue stays 1 over the first three entries while the
    // intensity goes 1, 1, 2: under gamma intensity the third one converts 2 and not 1, so the raw
    // channel alone does not identify a remembered result.
    const float intensities[] = {1.0f, 1.0f, 2.0f, 2.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f};
    // Compares bit patterns, which tells -0 from 0 and lets NaN equal NaN. NaNs are folded into
    // one pattern because their payload may differ between two ways of computing them.
    const auto bits = [](float x) { return std::isnan(x) ? 0x7fc00000u : std::bit_cast<uint32_t>(x); };
    // Gamma has to come first: the settings installed for the linear pass stay in place until
    // TearDown.
    for (bool linear : {false, true})
    {
        SCOPED_TRACE(linear);
        if (linear)
            InstallManager<GraphicsSettings>(kGraphicsSettingsManager).SetLightsUseLinearIntensity(true);
        // Declared outside the loop over colours, so what one colour leaves behind is there for
        // the next; each intensity mode starts with a new memo.
        SharedLightData::GammaMemo memo;
        for (size_t k = 0; k < std::size(colours); ++k)
        {
            SCOPED_TRACE(k);
            m_Light->m_Color = colours[k];
            m_Light->m_Intensity = intensities[k];
            m_Light->PrecalcFinalColor();
            const ColorRGBAf plain = m_Light->finalColor;
            // Overwrites the plain result, so that a channel the memo form failed to write shows
            // up as 9 instead of matching by accident.
            m_Light->finalColor = ColorRGBAf(9.0f, 9.0f, 9.0f, 9.0f);
            m_Light->PrecalcFinalColor(memo);
            EXPECT_EQ(bits(m_Light->finalColor.r), bits(plain.r));
            EXPECT_EQ(bits(m_Light->finalColor.g), bits(plain.g));
            EXPECT_EQ(bits(m_Light->finalColor.b), bits(plain.b));
            EXPECT_EQ(bits(m_Light->finalColor.a), bits(plain.a));
        }
    }
}

// A colour set from bytes converts from the bytes straight to exactly the
// plain form's colour: every byte in each channel, at unit intensity and
// another, under gamma and linear intensity (with a colour temperature).
TEST_F(SharedLightDataTest, FinalColourOfByteColoursMatchesThePlainOne)
{
    for (bool linear : {false, true})
        for (float intensity : {1.0f, 0.5f, 3.0f})
        {
            SCOPED_TRACE(testing::Message() << linear << " " << intensity);
            if (linear)
            {
                InstallManager<GraphicsSettings>(kGraphicsSettingsManager).SetLightsUseLinearIntensity(true);
                m_Light->m_UseColorTemperature = true;
                m_Light->m_ColorTemperature = 4000.0f;
            }
            SharedLightData::GammaMemo memo;
            // Counts differing colours, at most one per k, and is checked once after the loop,
            // which avoids a separate assertion for each channel of 256 colours.
            int wrong = 0;
            for (int k = 0; k < 256; ++k)
            {
                // Each channel takes all 256 byte values in a different order. For blue this holds
                // because 7 is odd, so k * 7 modulo 256 does not repeat: k = 37 gives 259, which
                // wraps to 3.
                const uint8_t r = uint8_t(k), g = uint8_t(255 - k), b = uint8_t((k * 7) & 255);
                m_Light->m_Color = ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, 0.5f);
                m_Light->m_Intensity = intensity;
                m_Light->PrecalcFinalColor();
                const ColorRGBAf plain = m_Light->finalColor;
                m_Light->finalColor = ColorRGBAf(9.0f, 9.0f, 9.0f, 9.0f);
                // Only red, green and blue go in as bytes. Alpha, intensity and temperature have
                // to come from the light, so m_Color's alpha of 0.5 still matters here.
                m_Light->PrecalcFinalColorOfBytes(r, g, b, memo);
                wrong += std::bit_cast<uint32_t>(m_Light->finalColor.r) != std::bit_cast<uint32_t>(plain.r) ||
                         std::bit_cast<uint32_t>(m_Light->finalColor.g) != std::bit_cast<uint32_t>(plain.g) ||
                         std::bit_cast<uint32_t>(m_Light->finalColor.b) != std::bit_cast<uint32_t>(plain.b) ||
                         std::bit_cast<uint32_t>(m_Light->finalColor.a) != std::bit_cast<uint32_t>(plain.a);
            }
            EXPECT_EQ(wrong, 0);
        }
}

TEST_F(SharedLightDataTest, ShadowResolutionBakeMaskAndMatrices)
{
    QualitySettings& quality = InstallManager<QualitySettings>(kQualitySettingsManager);
    // GetCurrentWritable below needs a level to return, so the default levels are filled in if the
    // new manager has none.
    if (quality.GetLevelCount() == 0)
        QualitySettings::InitializeDefaults(quality.GetLevelsWritable());
    quality.GetCurrentWritable().shadowResolution = 2;
    // The light's own resolution is still its default of -1, which defers to the quality level's
    // 2. Setting 3 below overrides that level.
    EXPECT_EQ(m_Light->GetShadowResolution(), 2);
    m_Light->m_Shadows.m_Resolution = 3;
    EXPECT_EQ(m_Light->GetShadowResolution(), 3);

    // With the baked mask untouched, a default of 0x10001 is reported; a mask that has been set is
    // returned as it is. For an area light the type wins, giving 0x20002 even though 0x44 is still
    // stored.
    EXPECT_EQ(m_Light->GetLightmappingMask(), 0x10001u);
    m_Light->m_BakingOutput.lightmappingMask = 0x44;
    EXPECT_EQ(m_Light->GetLightmappingMask(), 0x44u);
    m_Light->m_Type = kLightArea;
    EXPECT_EQ(m_Light->GetLightmappingMask(), 0x20002u);

    // A quarter turn about y, at (1, 2, 3): the light faces +x.
    const float s = std::sqrt(0.5f);
    m_Light->SetTransform(Vector3f(1, 2, 3), Quaternionf(0, s, 0, s));
    EXPECT_NEAR(m_Light->GetDirection().x, 1.0f, 1e-6);
    EXPECT_NEAR(m_Light->GetDirection().z, 0.0f, 1e-6);
    EXPECT_EQ(m_Light->GetPosition().y, 2.0f);
    // worldToLight undoes the placement, so the light's own position has to land on the origin.
    const Vector3f origin = m_Light->worldToLight.MultiplyPoint3(Vector3f(1, 2, 3));
    EXPECT_NEAR(origin.x, 0, 1e-6);
    EXPECT_NEAR(origin.y, 0, 1e-6);
    EXPECT_NEAR(origin.z, 0, 1e-6);
    // This point lies 2 units along world +x from the light, which is the way it faces, so in
    // light space it is 2 along +z.
    const Vector3f ahead = m_Light->worldToLight.MultiplyPoint3(Vector3f(3, 2, 3));
    EXPECT_NEAR(ahead.z, 2.0f, 1e-6);
}

TEST_F(SharedLightDataTest, ReleasingCommandBuffersDropsEveryReference)
{
    RenderingCommandBuffer* a = CreateRenderingCommandBuffer(kMemDefault);
    RenderingCommandBuffer* b = CreateRenderingCommandBuffer(kMemDefault);
    EXPECT_EQ(m_Light->commandBuffers.GetEventCount(), 6);
    EXPECT_EQ(m_Light->commandBuffers.GetTotalCount(), 0);
    // Valid event indices run from 0 to 5, matching the count of 6. The first and last are
    // accepted and 6 is refused.
    ASSERT_TRUE(m_Light->commandBuffers.AddCommandBuffer(0, a));
    ASSERT_TRUE(m_Light->commandBuffers.AddCommandBuffer(5, b));
    EXPECT_FALSE(m_Light->commandBuffers.AddCommandBuffer(6, b));
    // Gives up the test's own reference, leaving the light as the sole holder of a.
    // ReleaseCommandBuffers then drops the last one, so a must not be touched after that.
    a->Release();
    // One reference from creation and one from the successful add. The refused add at index 6 must
    // not have taken a third.
    EXPECT_EQ(b->GetRefCount(), 2);
    m_Light->ReleaseCommandBuffers();
    EXPECT_EQ(m_Light->commandBuffers.GetTotalCount(), 0);
    EXPECT_EQ(b->GetRefCount(), 1);
    b->Release();
}
} // namespace

namespace
{
TEST(LightFalloffTest, CurveFadesToZeroFromTheFadeStart)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Up to the fade start at 0.64 the curve is 1 / (1 + 25x): 0.5 gives 1 / 13.5. From there it
    // is scaled by (1 - x) / 0.36: at 0.82 that factor is 0.18 / 0.36 = 0.5, hence 0.5 / 21.5. It
    // is 0 from 1 onwards, and NaN also gives 0.
    const std::pair<float, float> cases[] = {
        {0.0f, 1.0f}, {0.5f, 1.0f / 13.5f}, {0.82f, 0.5f / 21.5f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {nan, 0.0f}};
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR(LightFalloff(x), expected, 1e-6f) << x;
    // Continuous where the fade starts.
    EXPECT_NEAR(LightFalloff(0.6399999f), LightFalloff(0.64f), 1e-6f);
}
} // namespace
