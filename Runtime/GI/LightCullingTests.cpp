// Per-camera light culling: which lights land in which group with which fade,
// the main light, the screen rectangles against a brute-force projection, the
// same list whatever the worker count, and records held by the jobs and the
// list while the main thread changes the lights.
#include "Runtime/GI/LightCulling.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Defaults describe a light that passes the culling at the origin: a white point light of range 1
// and intensity 1, on layer 0, without shadows. A test changes just the fields its case is about,
// so a changed default shifts the expected numbers of many tests.
struct LightSetup
{
    LightType type = kLightPoint;
    Vector3f position = Vector3f(0, 0, 0);
    float range = 1.0f;
    float intensity = 1.0f;
    float spotAngle = 30.0f;
    // Euler angles in degrees; spots face +z before rotation.
    Vector3f rotation = Vector3f(0, 0, 0);
    // Copied as it stands into m_Shadows.m_Type; the tests count any value but 0 as casting
    // shadows.
    int shadows = 0;
    int renderMode = kLightRenderModeAuto;
    // A layer index, not a mask: layer 5 is tested against bit 1u << 5 of the camera's culling
    // mask.
    uint32_t layer = 0;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
};

class LightCullingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    // Also runs when a failed ASSERT leaves a test early, so lights it left in the scene's list
    // cannot be gathered by the next test.
    void TearDown() override
    {
        DestroyLights();
    }

    // Tests call this between the cases of a loop too. The vector is emptied so that TearDown does
    // not destroy the same objects a second time.
    void DestroyLights()
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(gameObject);
        m_GameObjects.clear();
    }

    // Builds a real GameObject with a Light and then overwrites parts of the light's record.
    // Setters come first, direct writes second and the refresh last; with the setters last, the
    // out-of-range values some cases need would be corrected away. The fixture owns the
    // GameObject, so the returned pointer is good until DestroyLights.
    Light* MakeLight(const LightSetup& setup)
    {
        GameObject& gameObject = CreateGameObject("light", "Transform", "Light", nullptr);
        m_GameObjects.push_back(&gameObject);
        gameObject.SetLayer(setup.layer);
        Light* light = gameObject.QueryComponent<Light>();
        Transform& transform = *gameObject.QueryTransform();
        transform.SetPosition(setup.position);
        // EulerToQuaternion is given radians while the setups hold degrees: 180 becomes 3.14159.
        const float toRadians = 3.14159265358979f / 180.0f;
        transform.SetRotation(EulerToQuaternion(setup.rotation * toRadians));
        light->SetType(setup.type);
        light->SetSpotAngle(setup.spotAngle);
        light->SetColor(setup.color);
        light->SetIntensity(setup.intensity);
        // Called before the record is fetched, so the pointer below is to the record this light
        // holds from here on and the writes do not reach another holder's.
        light->UnshareLightData();
        SharedLightData& data = *light->GetLightData();
        // Written directly: the checks above would lift these to their minimum.
        data.m_Range = setup.range;
        data.m_SpotAngle = setup.spotAngle;
        data.m_Shadows.m_Type = setup.shadows;
        data.m_RenderMode = setup.renderMode;
        // The direct writes went past the setters, so whatever is computed from them has to be
        // brought up to date before the light is culled; the sync follows for the pose given to
        // the Transform above.
        light->RefreshDerivedData();
        light->SyncTransform();
        return light;
    }

    // A camera at the origin looking down -z whose culling planes are planes
    // and whose clip matrix is worldToClip.
    static void SetCamera(CullResults& results, const std::vector<Plane>& planes,
                          const Matrix4x4f& worldToClip = Matrix4x4f::identity)
    {
        // An empty plane list gives the sphere test nothing to reject a light with, so in tests
        // that pass {} the screen rectangle and the depth checks decide alone. The plane array is
        // written without a size check; the tests pass 0, 1 or 6 planes.
        SceneCullingParameters& scene = results.sceneCullingParameters;
        scene.cullingPlaneCount = int32_t(planes.size());
        for (size_t i = 0; i < planes.size(); ++i)
            scene.cullingPlanes[i] = planes[i];
        scene.cullingMask = ~0u;
        CameraCullingParameters& camera = results.cameraCullingParameters;
        camera.cullingMask = ~0u;
        camera.worldToClip = worldToClip;
        // Depth is measured along this direction, so a light at z = -0.5 lies at depth 0.5,
        // between the near distance 0.3 and the far distance 100.
        camera.viewDirection = Vector3f(0, 0, -1);
        camera.position = Vector3f(0, 0, 0);
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 100.0f;
        camera.shadowDistance = 50.0f;
    }

    // Runs a whole culling and returns once the list is complete: the sphere test in jobs[3] comes
    // before the assembly in jobs[2], which fills in the spot and point records. With suns alone
    // neither job is scheduled and the waits have nothing to wait for. Tests that look at the job
    // handles or change lights under the jobs call CullLights themselves.
    static void Cull(CullResults& results)
    {
        CullLights(GetSceneLightList(), results);
        WaitForJobGroup(results.jobs[3]);
        WaitForJobGroup(results.jobs[2]);
    }

    // The normal points to the inner side: (1, 0, 0) with distance 0 keeps x >= 0.
    static Plane MakePlane(const Vector3f& normal, float distance)
    {
        Plane plane;
        plane.normal = normal;
        plane.distance = distance;
        return plane;
    }

    std::vector<GameObject*> m_GameObjects;
};

// Lights at random places in a box (x and y within extent, z within spread
// of centre), ranges from minimum to minimum + span, random orientations.
class RandomLights
{
public:
    // The seed fixes the sequence, so a failing light number can be reproduced with the same
    // standard library. Another library may turn the same engine output into other floats, so
    // expectations must not rest on exact places.
    RandomLights(unsigned seed, float extent, float centre, float spread, float minimum, float span)
        : m_Random(seed), m_Unit(-1.0f, 1.0f), m_Extent(extent), m_Centre(centre), m_Spread(spread),
          m_Minimum(minimum), m_Span(span)
    {
    }
    // Each call advances the shared engine. An extra draw anywhere therefore changes every light
    // made after it.
    float Unit() { return m_Unit(m_Random); }
    LightSetup Next(LightType type)
    {
        LightSetup setup;
        setup.type = type;
        setup.position = Vector3f(Unit() * m_Extent, Unit() * m_Extent, m_Centre + Unit() * m_Spread);
        // Maps -1..1 onto minimum..minimum + span: with minimum 1 and span 4, a draw of -1 gives
        // 1, 0 gives 3 and 1 gives 5.
        setup.range = m_Minimum + m_Span * 0.5f * (Unit() + 1.0f);
        setup.rotation = Vector3f(Unit() * 180.0f, Unit() * 180.0f, 0);
        return setup;
    }

private:
    std::mt19937 m_Random;
    std::uniform_real_distribution<float> m_Unit;
    float m_Extent, m_Centre, m_Spread, m_Minimum, m_Span;
};

// The groups lie one after another in a single array, so a group's first index is the sum of the
// sizes before it: sizes 1, 2, 3 start at 0, 1 and 3. Returns -1 for a record in no group and then
// leaves fade untouched, which is why callers give it a value first.
int GroupOf(const CulledLightList& list, const SharedLightData* record, float* fade = nullptr)
{
    int start = 0;
    for (int g = 0; g < kCulledLightGroupCount; ++g)
    {
        for (int i = start; i < start + list.groupSizes[g]; ++i)
            if (list.lights[size_t(i)].light == record)
            {
                if (fade != nullptr)
                    *fade = list.lights[size_t(i)].fade;
                return g;
            }
        start += list.groupSizes[g];
    }
    return -1;
}
} // namespace

TEST_F(LightCullingTest, LightsLandInTheirGroupsWithTheirFades)
{
    // One plane: x >= 0 is inside. Each case is one light against it.
    struct Case
    {
        const char* name;
        LightSetup setup;
        int group;
        float fade;
    };
    // The identity clip matrix: the view is the cube -1..1.
    LightSetup inside;
    inside.position = Vector3f(0.5f, 0, 0);
    LightSetup outside15 = inside;
    // With range 1 the centre is 1.5 radii outside the plane. The expected fades fit 2 - distance
    // / range: 0.5 here, and 0 at two radii, where the light is dropped altogether.
    outside15.position = Vector3f(-1.5f, 0, 0);
    LightSetup outside2 = inside;
    outside2.position = Vector3f(-2.0f, 0, 0);
    LightSetup dim = inside;
    // This and the next setup bracket the limit from both sides: 0.0009 is dropped, while 0.001
    // itself is still kept.
    dim.intensity = 0.0009f;
    LightSetup justBright = inside;
    justBright.intensity = 0.001f;
    LightSetup narrowSpot = inside;
    narrowSpot.type = kLightSpot;
    // Relies on MakeLight writing the angle straight into the record; the setter would raise it
    // above the limit under test. The tiny range below needs the same.
    narrowSpot.spotAngle = 0.0009f;
    LightSetup tinyPoint = inside;
    tinyPoint.range = 1e-9f;
    LightSetup otherLayer = inside;
    otherLayer.layer = 5;
    // Visible by the planes, but wholly behind the clip volume's near side.
    LightSetup behind = inside;
    // Turned by 180 degrees about y the spot faces -z and spans z from -5 to -6. Under the
    // identity matrix w is 1 and the near side is z = -1, so nothing is left to project. Its
    // centre at x = 0.5 is inside the plane, hence fade 1 but the group for lights without a
    // rectangle.
    behind.type = kLightSpot;
    behind.position = Vector3f(0.5f, 0, -5);
    behind.rotation = Vector3f(0, 180, 0);
    const Case cases[] = {
        {"inside", inside, kCulledLightsPoint, 1.0f},
        {"1.5 r outside", outside15, kCulledLightsPointOther, 0.5f},
        {"2 r outside", outside2, -1, 0.0f},
        {"intensity 0.0009", dim, -1, 0.0f},
        {"intensity 0.001", justBright, kCulledLightsPoint, 1.0f},
        {"spot angle below 0.001", narrowSpot, -1, 0.0f},
        {"range 1e-9", tinyPoint, -1, 0.0f},
        {"layer outside the camera's mask", otherLayer, -1, 0.0f},
        {"empty rect", behind, kCulledLightsSpotOther, 1.0f},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.setup);
        CullResults results;
        SetCamera(results, {MakePlane(Vector3f(1, 0, 0), 0)});
        // Layer 5 is taken out of the camera's mask while the scene's mask keeps every bit, so the
        // dropped light shows that the camera's mask is the one applied.
        results.cameraCullingParameters.cullingMask = ~(1u << 5);
        results.sceneCullingParameters.cullingMask = ~0u;
        Cull(results);
        float fade = 0.0f;
        EXPECT_EQ(GroupOf(results.visibleLights, light->GetLightData(), &fade), c.group) << c.name;
        if (c.group >= 0)
        {
            EXPECT_NEAR(fade, c.fade, 1e-5f) << c.name;
        }
        // GroupOf stops at the first match, so the total is what shows that the light was not
        // listed twice.
        const int total = std::accumulate(results.visibleLights.groupSizes,
                                          results.visibleLights.groupSizes + kCulledLightGroupCount, 0);
        EXPECT_EQ(total, c.group >= 0 ? 1 : 0) << c.name;
        // The light goes while results is still alive. That is allowed because the culled list
        // holds its own reference to the record and gives it up at the end of the iteration.
        DestroyLights();
    }
}

TEST_F(LightCullingTest, VisiblePointLightTakesItsProjectedRectAndBounds)
{
    LightSetup setup;
    // The cube spans x from -0.25 to 0.75 and y from -0.5 to 0.5. Mapped by (v + 1) / 2 that is
    // 0.375..0.875 and 0.25..0.75, so the rectangle starts at (0.375, 0.25) and measures 0.5 x
    // 0.5. In z it spans -1..0, so the near side cuts nothing off.
    setup.position = Vector3f(0.25f, 0, -0.5f);
    setup.range = 0.5f;
    Light* light = MakeLight(setup);
    CullResults results;
    SetCamera(results, {});
    Cull(results);
    ASSERT_EQ(results.visibleLights.groupSizes[kCulledLightsPoint], 1);
    const CulledLight& culled = results.visibleLights.lights[0];
    EXPECT_EQ(culled.light, light->GetLightData());
    // The identity clip matrix: the cube's x and y span is its rect.
    EXPECT_NEAR(culled.screenRect.x, 0.375f, 1e-6f);
    EXPECT_NEAR(culled.screenRect.y, 0.25f, 1e-6f);
    EXPECT_NEAR(culled.screenRect.width, 0.5f, 1e-6f);
    EXPECT_NEAR(culled.screenRect.height, 0.5f, 1e-6f);
    EXPECT_EQ(culled.visible, 1);
    // The deferred paths draw it.
    EXPECT_EQ(culled.drawn, 1);
    EXPECT_EQ(culled.offScreen, 0);
    EXPECT_EQ(culled.type, kLightPoint);
    EXPECT_EQ(culled.range, 0.5f);
    EXPECT_EQ(culled.worldBounds.GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));
    // Depth 0.5 - 1.27 x 0.5 is before the near plane, 0.5 + 0.635 short of
    // the far one.
    EXPECT_EQ(culled.insideVolume[0], 1);
    EXPECT_EQ(culled.insideVolume[1], 0);
    // One reference belongs to the light and one to the culled list. A third would mean that the
    // jobs had kept the one taken while gathering.
    EXPECT_EQ(culled.light->GetRefCount(), 2);
}

// Each case lists suns in creation order and the order in which their records should come out: the
// main light moves to the front and the others keep their order.
TEST_F(LightCullingTest, MainLightIsTheBrightestContributingSun)
{
    struct Case
    {
        const char* name;
        std::vector<LightSetup> suns;
        bool hasMain;
        // Sun indices in record order.
        std::vector<int> order;
    };
    auto sun = [](float intensity, int shadows = 0, int mode = kLightRenderModeAuto) {
        LightSetup setup;
        setup.type = kLightDirectional;
        setup.intensity = intensity;
        setup.shadows = shadows;
        setup.renderMode = mode;
        return setup;
    };
    // The last two cases bracket the weight of shadows: a shadowed sun of intensity 1 counts like
    // one of 16, so it beats 15.9 and loses to 16.1. A sun marked not important is listed but
    // never chosen, even when it is alone or the brightest.
    const Case cases[] = {
        {"equal values keep the earlier", {sun(1), sun(1)}, true, {0, 1}},
        {"brighter later", {sun(1), sun(2)}, true, {1, 0}},
        {"per-vertex only: appended, never main", {sun(5, 0, kLightRenderModeNotImportant)}, false, {0}},
        {"per-vertex brighter than the main", {sun(1), sun(5, 0, kLightRenderModeNotImportant)}, true, {0, 1}},
        {"shadowed beats 15.9 times brighter", {sun(15.9f), sun(1, 1)}, true, {1, 0}},
        {"shadowed loses to 16.1 times brighter", {sun(16.1f), sun(1, 1)}, true, {0, 1}},
    };
    for (const Case& c : cases)
    {
        // Kept parallel to c.suns, so the indices in c.order pick both the setup and the light
        // made from it.
        std::vector<Light*> lights;
        for (const LightSetup& setup : c.suns)
            lights.push_back(MakeLight(setup));
        CullResults results;
        SetCamera(results, {});
        Cull(results);
        const CulledLightList& list = results.visibleLights;
        EXPECT_EQ(list.firstIsMainLight, c.hasMain) << c.name;
        ASSERT_EQ(list.groupSizes[kCulledLightsDirectional], int(c.order.size())) << c.name;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(list.lights[i].light, lights[size_t(c.order[i])]->GetLightData()) << c.name << " " << i;
        bool anyShadows = false;
        for (const LightSetup& setup : c.suns)
            anyShadows = anyShadows || setup.shadows != 0;
        // The flag covers all the suns, not just the main one: in the last case the shadowed sun
        // comes second and the flag is still set.
        EXPECT_EQ(list.directionalShadows, anyShadows) << c.name;
        // A directional light has no volume to project, so its rectangle spans the full view
        // width.
        EXPECT_EQ(list.lights[0].screenRect.width, 1.0f) << c.name;
        DestroyLights();
    }
}

TEST_F(LightCullingTest, SpotBeyondTheFarPlaneStaysVisibleGroupButNotVisible)
{
    // Sphere reaches the view, every pyramid point lies beyond the far
    // distance (100).
    LightSetup setup;
    setup.type = kLightSpot;
    setup.position = Vector3f(0, 0, -105);
    setup.range = 2.0f;
    setup.rotation = Vector3f(0, 180, 0);
    Light* light = MakeLight(setup);
    CullResults results;
    Matrix4x4f projection;
    // The matrix reaches to 1000 while the camera's far distance stays at 100. The pyramid, at
    // depths 105 to 107, therefore projects to a real rectangle, and it is the depth check that
    // rejects it.
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    SetCamera(results, {}, projection);
    Cull(results);
    // Group and visibility are separate answers. The spot with nothing to project in the first
    // test went to kCulledLightsSpotOther; this one keeps the normal spot group and is instead
    // marked not visible, with its rectangle zeroed.
    ASSERT_EQ(GroupOf(results.visibleLights, light->GetLightData()), kCulledLightsSpot);
    const CulledLight& culled = results.visibleLights.lights[0];
    EXPECT_EQ(culled.visible, 0);
    EXPECT_EQ(culled.drawn, 0);
    EXPECT_EQ(culled.offScreen, 0);
    EXPECT_EQ(culled.screenRect.width, 0.0f);
    EXPECT_EQ(culled.screenRect.height, 0.0f);
}

int LinearColorSpaceForCullingTests()
{
    return kLinearColorSpace;
}

// Searches the whole array without regard to groups. The result points into list.lights, so it
// must be looked up again after the list is cleared or refilled.
const CulledLight* FindCulledLight(const CulledLightList& list, const SharedLightData* record)
{
    for (const CulledLight& culled : list.lights)
        if (culled.light == record)
            return &culled;
    return nullptr;
}

// A loaded cookie reaches the record and the culled lights with its device
// view: 64 x 64 gives 64.0 and texel size 1/64; usage mode 1 (double range)
// of an sRGB texture decodes with 2^2.2 = 4.5947934 under linear rendering.
// Spots copy the record's view; directional lights look at the cookie anew.
TEST_F(LightCullingTest, CookiesReachTheRecordAndTheCulledLightsWithTheirDeviceView)
{
    // The global device pointer refers to this local, so it has to be reset before the test
    // returns.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    SetActiveColorSpaceQuery(&LinearColorSpaceForCullingTests);
    Texture2D* cookie = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(cookie, nullptr);
    ASSERT_TRUE(cookie->InitTexture(64, 64, kTexFormatRGBA32, 0));
    cookie->SetUsageMode(1);
    cookie->SetStoredColorSpace(1);
    const uint32_t id = cookie->GetTextureID().m_ID;
    ASSERT_NE(id, 0u);

    LightSetup spotSetup;
    spotSetup.type = kLightSpot;
    // Facing -z from z = -5 with range 3, the spot lies wholly before the identity view's near
    // side at z = -1. It is still listed, without a rectangle, so the checks also cover cookies on
    // lights that are not drawn.
    spotSetup.position = Vector3f(0, 0, -5);
    spotSetup.range = 3.0f;
    spotSetup.rotation = Vector3f(180, 0, 0);
    LightSetup sunSetup;
    sunSetup.type = kLightDirectional;
    Light* spot = MakeLight(spotSetup);
    Light* sun = MakeLight(sunSetup);
    for (Light* light : {spot, sun})
    {
        light->UnshareLightData();
        light->GetLightData()->m_Cookie = cookie->GetInstanceID();
        // Setting m_Cookie stores just an instance ID; this call looks the texture up and fills
        // cookieInfo, which the checks below read from the record.
        light->AwakeAfterLoad(0);
        EXPECT_TRUE(light->GetData().hasCookie);
        const LightTextureInfo& info = light->GetData().cookieInfo;
        EXPECT_EQ(info.textureID, id);
        EXPECT_EQ(info.dimension, int32_t(kTexDim2D));
        EXPECT_EQ(info.auxiliary, 0);
        EXPECT_EQ(info.width, 64.0f);
        EXPECT_EQ(info.height, 64.0f);
        // 1/64 is exact in binary floating point, so the texel sizes can be compared without a
        // tolerance, unlike the decode factor that comes from a power.
        EXPECT_EQ(info.texelSizeX, 0.015625f);
        EXPECT_EQ(info.texelSizeY, 0.015625f);
        EXPECT_NEAR(info.hdrDecode.x, 4.5947934f, 1e-5f);
        EXPECT_EQ(info.hdrDecode.y, 1.0f);
    }

    CullResults results;
    SetCamera(results, {});
    Cull(results);
    const CulledLight* culledSpot = FindCulledLight(results.visibleLights, spot->GetLightData());
    const CulledLight* culledSun = FindCulledLight(results.visibleLights, sun->GetLightData());
    ASSERT_NE(culledSpot, nullptr);
    ASSERT_NE(culledSun, nullptr);
    for (const CulledLight* culled : {culledSpot, culledSun})
    {
        EXPECT_EQ(culled->hasCookie, 1);
        EXPECT_EQ(culled->cookieTexture.textureID, id);
        EXPECT_EQ(culled->cookieTexture.width, 64.0f);
        EXPECT_EQ(culled->cookieTexture.texelSizeY, 0.015625f);
        EXPECT_NEAR(culled->cookieTexture.hdrDecode.x, 4.5947934f, 1e-5f);
    }

    // In gamma space the directional view decodes as stored; with the cookie
    // gone it has no texture.
    SetActiveColorSpaceQuery(nullptr);
    // The same results object is culled into again, so the previous records are dropped first.
    // culledSpot and culledSun pointed into that list and must not be read until they are looked
    // up again.
    results.visibleLights.Clear();
    Cull(results);
    culledSun = FindCulledLight(results.visibleLights, sun->GetLightData());
    ASSERT_NE(culledSun, nullptr);
    // The sun has not been refreshed since the switch, so its record still has the linear factor
    // 4.59. Getting 2.0 shows that the directional path asked the texture itself rather than
    // copying the record.
    EXPECT_EQ(culledSun->cookieTexture.hdrDecode.x, 2.0f);
    // m_Cookie keeps the ID of the destroyed texture. The next culling must find nothing under it
    // and report texture 0 instead of the old device ID.
    DestroySingleObject(cookie);
    results.visibleLights.Clear();
    Cull(results);
    culledSun = FindCulledLight(results.visibleLights, sun->GetLightData());
    ASSERT_NE(culledSun, nullptr);
    EXPECT_EQ(culledSun->cookieTexture.textureID, 0u);
    // The record's own view follows on the next refresh.
    sun->AwakeAfterLoad(0);
    EXPECT_FALSE(sun->GetData().hasCookie);
    EXPECT_EQ(sun->GetData().cookieInfo.textureID, 0u);
    results.visibleLights.Clear();
    SetGfxDevice(nullptr);
}

TEST_F(LightCullingTest, NoLightsNoJobAndClearedFlags)
{
    CullResults results;
    SetCamera(results, {});
    // Both flags start as true so that finding them false proves the culling cleared them, not
    // that they were never set.
    results.visibleLights.firstIsMainLight = true;
    results.visibleLights.directionalShadows = true;
    // Called directly instead of through Cull, because the point is that both job handles stay
    // invalid.
    CullLights(GetSceneLightList(), results);
    EXPECT_FALSE(results.jobs[2].IsValid());
    EXPECT_FALSE(results.jobs[3].IsValid());
    EXPECT_FALSE(results.visibleLights.firstIsMainLight);
    EXPECT_FALSE(results.visibleLights.directionalShadows);
    EXPECT_EQ(results.visibleLights.total, 0);
}

// The rect against a brute force: each face sampled on a dense grid, the
// samples in front of the near side projected, their box clamped to the view.
TEST_F(LightCullingTest, ScreenRectsMatchADenseProjectionOfTheVolume)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    // The box runs from z = -11 to -1 with ranges from 1 to 5, so some volumes cross the near
    // plane or surround the camera, where the clipping matters most.
    RandomLights random(11, 4.0f, -6.0f, 5.0f, 1.0f, 4.0f);
    for (int n = 0; n < 40; ++n)
    {
        LightSetup setup = random.Next(n % 2 == 0 ? kLightPoint : kLightSpot);
        // Gives full spot angles between 10 and 70 degrees. The number is drawn for point lights
        // too, which keeps the sequence the same for both types.
        setup.spotAngle = 40.0f + 30.0f * random.Unit();
        Light* light = MakeLight(setup);
        const SharedLightData& data = light->GetData();
        Rectf rect;
        const uint32_t bits = ComputeLightScreenRect(data, &projection, 1, &rect);

        // The faces as (origin, edge u, edge v) parallelograms or triangles.
        struct Face
        {
            // A point of the face is o + u * s + v * t with s and t in 0..1; a triangle keeps just
            // the half where s + t <= 1.
            Vector3f o, u, v;
            bool triangle;
        };
        std::vector<Face> faces;
        if (setup.type == kLightPoint)
        {
            const float r = data.m_Range;
            const Vector3f c = data.GetPosition();
            for (int axis = 0; axis < 3; ++axis)
                for (float side : {-1.0f, 1.0f})
                {
                    // The local n is the offset to the face and hides the loop counter n in this
                    // block. For axis 0, side 1 and r = 2 it is (2, 0, 0), the edges are (0, 4, 0)
                    // and (0, 0, 4), and the origin becomes c + (2, -2, -2), a corner of the cube.
                    // The indexing below relies on x, y and z lying next to each other.
                    Vector3f n(0, 0, 0), a(0, 0, 0), b(0, 0, 0);
                    (&n.x)[axis] = side * r;
                    (&a.x)[(axis + 1) % 3] = 2 * r;
                    (&b.x)[(axis + 2) % 3] = 2 * r;
                    faces.push_back({c + n - a * 0.5f - b * 0.5f, a, b, false});
                }
        }
        else
        {
            // Half the side of the pyramid's square far cap: range 2 and a full angle of 60
            // degrees give 2 * tan(30) = 1.155.
            const float h = data.m_Range * std::tan(data.m_SpotAngle * 0.5f * 3.14159265358979f / 180.0f);
            const Matrix4x4f& m = data.lightToWorld;
            Vector3f corners[4];
            // The signs walk round the square, so neighbouring indices share an edge. The cap is
            // spanned from corner 0 to corners 1 and 3, and each side triangle joins corners k and
            // k + 1; another order would give crossed faces.
            const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k)
                corners[k] = m.MultiplyPoint3(Vector3f(signs[k][0] * h, signs[k][1] * h, data.m_Range));
            const Vector3f apex = m.GetPosition();
            faces.push_back({corners[0], corners[1] - corners[0], corners[3] - corners[0], false});
            for (int k = 0; k < 4; ++k)
                faces.push_back({apex, corners[k] - apex, corners[(k + 1) % 4] - apex, true});
        }
        // Samples in front of the near side, and where a grid line crosses it
        // (edges are grid lines, so the clipped corners are exact).
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        // Divides by w, so it may be given only points on or before the near side, where this
        // projection's w is positive. Clamping collapses a volume wholly to one side of the view
        // into zero width: if every x is above 1, minX and maxX are both 1.
        auto add = [&](const Vector4f& clip) {
            const float x = std::clamp(clip.x / clip.w, -1.0f, 1.0f);
            const float y = std::clamp(clip.y / clip.w, -1.0f, 1.0f);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        auto clipAt = [&](const Face& face, float s, float t) {
            const Vector3f p = face.o + face.u * s + face.v * t;
            return projection.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
        };
        // z + w is the signed distance to the near side. Ends on the same side have no crossing;
        // otherwise k is where it reaches 0: da = 1 and db = -3 give k = 0.25. Interpolating
        // before the divide by w keeps the point exact, as the projection is linear in clip space.
        auto crossing = [&](const Vector4f& a, const Vector4f& b) {
            const float da = a.z + a.w, db = b.z + b.w;
            if ((da >= 0) == (db >= 0))
                return;
            const float k = da / (da - db);
            add(Vector4f(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k,
                         a.w + (b.w - a.w) * k));
        };
        const int steps = 100;
        for (const Face& face : faces)
            for (int i = 0; i <= steps; ++i)
                for (int j = 0; j <= steps; ++j)
                {
                    const float s = float(i) / steps, t = float(j) / steps;
                    // The small tolerance keeps grid points on the slanted edge, where s + t can
                    // round to slightly more than 1.
                    const float limit = face.triangle ? 1.0f - s : 1.0f;
                    if (t > limit + 1e-6f)
                        continue;
                    const Vector4f clip = clipAt(face, s, t);
                    if (clip.z + clip.w >= 0.0f)
                        add(clip);
                    // Each sample is joined to its next neighbour in t, and below in s, so every
                    // grid segment is tested once. A neighbour outside the triangle is left out,
                    // because its segment would leave the face.
                    if (j < steps && float(j + 1) / steps <= limit + 1e-6f)
                        crossing(clip, clipAt(face, s, float(j + 1) / steps));
                    if (i < steps && (!face.triangle || t <= 1.0f - float(i + 1) / steps + 1e-6f))
                        crossing(clip, clipAt(face, float(i + 1) / steps, t));
                }
        // A triangle's slanted edge is no grid line: cross it exactly too.
        for (const Face& face : faces)
            if (face.triangle)
                for (int i = 0; i < steps; ++i)
                    crossing(clipAt(face, float(i) / steps, 1.0f - float(i) / steps),
                             clipAt(face, float(i + 1) / steps, 1.0f - float(i + 1) / steps));
        // Within a pixel of a 512-pixel view.
        const float pixel = 1.0f / 512.0f;
        // Fails both for a box the clamping flattened and for one that got no sample at all, where
        // the maxima are still below the minima. Either way no eye bit may be set.
        if (maxX > minX && maxY > minY)
        {
            ASSERT_EQ(bits, 1u) << n;
            // The brute force works in -1..1 and the rectangles in 0..1, hence the shift and the
            // halving.
            EXPECT_NEAR(rect.x, (minX + 1) * 0.5f, pixel) << n;
            EXPECT_NEAR(rect.y, (minY + 1) * 0.5f, pixel) << n;
            EXPECT_NEAR(rect.width, (maxX - minX) * 0.5f, pixel) << n;
            EXPECT_NEAR(rect.height, (maxY - minY) * 0.5f, pixel) << n;
        }
        else
        {
            EXPECT_EQ(bits, 0u) << n;
        }
        DestroyLights();
    }
}

namespace
{
// Compares record pointers, which works because both lists come from the same unchanged lights.
// The rectangles and bounds are compared byte by byte, without tolerance: work split differently
// between threads has to give the very same floats.
bool SameCulledLight(const CulledLight& a, const CulledLight& b)
{
    return a.light == b.light && a.fade == b.fade && a.visible == b.visible && a.offScreen == b.offScreen &&
           std::memcmp(&a.screenRect, &b.screenRect, sizeof(Rectf)) == 0 &&
           std::memcmp(&a.worldBounds, &b.worldBounds, sizeof(AABB)) == 0 && a.insideVolume[0] == b.insideVolume[0] &&
           a.insideVolume[1] == b.insideVolume[1] && a.castsShadows == b.castsShadows && a.type == b.type;
}
} // namespace

TEST_F(LightCullingTest, TheSameListForAnyWorkerCount)
{
    // The test starts and stops job systems with its own worker counts, which it cannot do while
    // another one is running.
    if (GetJobScheduler() != nullptr)
        GTEST_SKIP() << "needs to start its own job systems";
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    Plane planes[6];
    // The camera sits at the origin and looks down -z, so the projection alone serves as the
    // world-to-clip matrix and its planes are already in world space.
    ExtractProjectionPlanes(projection, planes);
    // The box, 60 to each side and from z = -110 to 10, is far larger than the view, so lights
    // fall inside, near the edges and well outside. With 5000 of them the sphere test has several
    // hundred ranges of 16 to share out.
    RandomLights random(5, 60.0f, -50.0f, 60.0f, 0.5f, 6.0f);
    for (int n = 0; n < 5000; ++n)
    {
        LightSetup setup = random.Next(n % 3 == 0 ? kLightSpot : kLightPoint);
        setup.shadows = n % 7 == 0 ? 1 : 0;
        MakeLight(setup);
    }
    auto cullWith = [&](CullResults& results) {
        SetCamera(results, std::vector<Plane>(planes, planes + 6), projection);
        Cull(results);
    };
    // The reference list, culled before any job system exists; the lists made with workers are
    // measured against it.
    CullResults inline_;
    cullWith(inline_);
    // Guards against a hollow pass: two nearly empty lists would agree as well.
    ASSERT_GT(inline_.visibleLights.groupSizes[kCulledLightsPoint], 100);
    ASSERT_GT(inline_.visibleLights.groupSizes[kCulledLightsPointOther], 10);
    for (int workers : {0, 1, 3})
    {
        InitializeJobSystem(workers);
        {
            CullResults results;
            cullWith(results);
            // A fatal check, because the loop below indexes both lists by the size of one.
            ASSERT_EQ(results.visibleLights.lights.size(), inline_.visibleLights.lights.size()) << workers;
            for (int g = 0; g < kCulledLightGroupCount; ++g)
                EXPECT_EQ(results.visibleLights.groupSizes[g], inline_.visibleLights.groupSizes[g]) << workers;
            for (size_t i = 0; i < results.visibleLights.lights.size(); ++i)
                ASSERT_TRUE(SameCulledLight(results.visibleLights.lights[i], inline_.visibleLights.lights[i]))
                    << workers << " " << i;
        }
        // The inner block ends first, so the results with their job handles and records are gone
        // before the job system is torn down.
        DestroyJobSystem();
    }
}

// The cull job and the list hold records while the main thread recolours,
// moves and destroys the lights: what they hold stays as it was, and the
// last holder frees it.
TEST_F(LightCullingTest, HeldRecordsSurviveChangesUnderTheJobs)
{
    // Uses a job system that is already running and stops only one it started itself.
    const bool startedJobs = GetJobScheduler() == nullptr;
    if (startedJobs)
        InitializeJobSystem(3);
    std::vector<Light*> lights;
    for (int i = 0; i < 64; ++i)
    {
        LightSetup setup;
        setup.type = i % 2 == 0 ? kLightPoint : kLightSpot;
        // An 8 x 8 grid from -4 to 3 in x and y at depth 10, where the 60 degree view reaches 5.77
        // from the centre. Every centre is in view, so all 64 lights must appear in the list.
        setup.position = Vector3f(float(i % 8) - 4.0f, float(i / 8) - 4.0f, -10.0f);
        setup.range = 2.0f;
        setup.rotation = Vector3f(0, 180, 0);
        setup.color = ColorRGBAf(0.5f, 0.25f, float(i) / 64.0f, 1.0f);
        lights.push_back(MakeLight(setup));
    }
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    {
        CullResults results;
        SetCamera(results, std::vector<Plane>(planes, planes + 6), projection);
        // Not followed by a wait, so the changes below can overlap the sphere test and the
        // assembly. They must leave the gathered records alone.
        CullLights(GetSceneLightList(), results);
        // Under the jobs: recolour and move every light, destroy half.
        for (size_t i = 0; i < lights.size(); ++i)
        {
            lights[i]->SetColor(ColorRGBAf(1, 0, 0, 1));
            lights[i]->GetGameObject().QueryTransform()->SetPosition(Vector3f(100, 100, 100));
            lights[i]->SyncTransform();
        }
        // Takes the even indices, which are the point lights. Their entries in lights dangle
        // afterwards, so from here on only the odd ones may be used.
        for (size_t i = 0; i < lights.size(); i += 2)
        {
            // The GameObject is looked up through the light before it is destroyed, and its entry
            // is erased so that TearDown does not destroy it again.
            auto it = std::find(m_GameObjects.begin(), m_GameObjects.end(), &lights[i]->GetGameObject());
            DestroyGameObjectHierarchy(*it);
            m_GameObjects.erase(it);
        }
        WaitForJobGroup(results.jobs[3]);
        WaitForJobGroup(results.jobs[2]);
        ASSERT_EQ(results.visibleLights.lights.size(), lights.size());
        for (const CulledLight& culled : results.visibleLights.lights)
        {
            // The light was given red 1 and moved to z = 100. Reading 0.5 here, and -10 for the
            // depth, shows that the changes went to another record than the held one.
            EXPECT_EQ(culled.light->m_Color.r, 0.5f);
            EXPECT_EQ(culled.light->GetPosition().z, -10.0f);
            // The list is the only holder left.
            EXPECT_EQ(culled.light->GetRefCount(), 1);
        }
    }
    // The surviving spots now hold records of their own that no list has seen, so each has its
    // light as the one holder.
    for (size_t i = 1; i < lights.size(); i += 2)
        EXPECT_EQ(lights[i]->GetLightData()->GetRefCount(), 1);
    if (startedJobs)
        DestroyJobSystem();
}

namespace
{
// A light-culling callback that supplies one record of each type it is
// called for, and notes the order of the calls.
struct SuppliedLights
{
    // Index 0 is the spot record and index 1 the point record. The test that made them keeps its
    // own reference to each until its end.
    SharedLightData* records[2] = {nullptr, nullptr};
    std::vector<int32_t> calls;
    // Starts at -1 so that a callback that never ran cannot be mistaken for one that saw no
    // lights.
    int32_t gathered = -1;
};
// The callback is a plain function without a context argument, so it reaches the test's state
// through this pointer. It is set before the callback is registered and cleared after it is
// unregistered.
SuppliedLights* s_Supplied = nullptr;

void SupplyLight(const LightCullingInput& input, CullResults&, LightCullingOutput& output, int32_t& count,
                 int32_t type)
{
    s_Supplied->calls.push_back(type);
    s_Supplied->gathered = input.lightCount;
    CulledLight light;
    light.light = s_Supplied->records[type == kLightSpot ? 0 : 1];
    light.type = type;
    output.lights.Append(type == kLightSpot ? kCulledLightsSpot : kCulledLightsPoint, light);
    // The callback reports through count how many lights it appended, so the two have to change
    // together.
    ++count;
}
} // namespace

TEST_F(LightCullingTest, CallbackLightsFollowTheGatheredOnesOfTheirType)
{
    SuppliedLights supplied;
    s_Supplied = &supplied;
    for (SharedLightData*& record : supplied.records)
        record = NewSharedObject<SharedLightData>(kMemDefault);
    GlobalCallbacks::Get().lightCulling.Register(&SupplyLight);
    LightSetup spot;
    spot.type = kLightSpot;
    spot.rotation = Vector3f(0, 180, 0);
    // Facing -z from z = -0.2 with range 1, the spot reaches past the near side at z = -1 but
    // starts inside the view, so it keeps a rectangle and lands in the normal spot group.
    spot.position = Vector3f(0, 0, -0.2f);
    Light* gatheredSpot = MakeLight(spot);
    {
        CullResults results;
        SetCamera(results, {});
        Cull(results);
        const CulledLightList& list = results.visibleLights;
        EXPECT_EQ(supplied.calls, (std::vector<int32_t>{kLightSpot, kLightPoint}));
        // Holds the value from the last call, the one for point lights. The one gathered light is
        // a spot, so lightCount covers all the gathered local lights, not those of the requested
        // type.
        EXPECT_EQ(supplied.gathered, 1);
        ASSERT_EQ(list.groupSizes[kCulledLightsSpot], 2);
        ASSERT_EQ(list.groupSizes[kCulledLightsPoint], 1);
        EXPECT_EQ(list.lights[0].light, gatheredSpot->GetLightData());
        EXPECT_EQ(list.lights[1].light, supplied.records[0]);
        EXPECT_EQ(list.lights[2].light, supplied.records[1]);
        // Each supplied record is held by the final list alone besides its
        // maker once the assembly released the callbacks' list.
        EXPECT_EQ(supplied.records[0]->GetRefCount(), 2);
    }
    // Callbacks alone, without a gathered light: still assembled.
    DestroyLights();
    {
        CullResults results;
        SetCamera(results, {});
        Cull(results);
        EXPECT_EQ(results.visibleLights.groupSizes[kCulledLightsSpot], 1);
        EXPECT_EQ(results.visibleLights.groupSizes[kCulledLightsPoint], 1);
    }
    GlobalCallbacks::Get().lightCulling.Unregister(&SupplyLight);
    for (SharedLightData* record : supplied.records)
    {
        // Both results objects are gone, so a count of 1 shows that each list returned its
        // references; the release below then drops the maker's.
        EXPECT_EQ(record->GetRefCount(), 1);
        record->Release();
    }
    s_Supplied = nullptr;
}

namespace
{
struct PreparedLights
{
    // The flags start as the opposite of the answers that matter, accepted[0] true and
    // withoutCulling false, so a callback that never ran fails the test.
    SharedLightData* records[2] = {nullptr, nullptr};
    bool accepted[2] = {false, false};
    bool withoutCulling = true;
};
PreparedLights* s_Prepared = nullptr;

// A callback that prepares its own point records through the lighting
// services, as the particle lights do.
void SupplyPreparedLights(const LightCullingInput& input, CullResults&, LightCullingOutput& output, int32_t& count,
                          int32_t type)
{
    // The callbacks run once for spots and once for points; without this the point records would
    // be supplied twice.
    if (type != kLightPoint)
        return;
    const LightCullingServices& services = GetLightCullingServices();
    for (int i = 0; i < 2; ++i)
    {
        CulledLight light;
        s_Prepared->accepted[i] = services.setupSuppliedLight(input, *s_Prepared->records[i], light);
        if (s_Prepared->accepted[i])
        {
            output.lights.Append(kCulledLightsPoint, light);
            ++count;
        }
    }
    // Record 0 was accepted just above, so a refusal here can only come from the default-made
    // input, which has no culling behind it.
    CulledLight unused;
    s_Prepared->withoutCulling = services.setupSuppliedLight(LightCullingInput(), *s_Prepared->records[0], unused);
}
} // namespace

TEST_F(LightCullingTest, SuppliedRecordsArePreparedAsTheGatheredOnes)
{
    ASSERT_NE(GetLightCullingServices().setupSuppliedLight, nullptr);
    PreparedLights prepared;
    s_Prepared = &prepared;
    // The first place repeats the gathered point light tested earlier, so the same numbers are
    // expected. The second spans x from 4.5 to 5.5, beyond the view's edge at 1, and projects to
    // an empty rectangle.
    const Vector3f places[2] = {Vector3f(0.25f, 0, -0.5f), Vector3f(5.0f, 0, -0.5f)};
    for (int i = 0; i < 2; ++i)
    {
        SharedLightData* record = NewSharedObject<SharedLightData>(kMemDefault);
        record->m_Type = kLightPoint;
        record->m_Range = 0.5f;
        record->SetTransform(places[i], Quaternionf::identity);
        // These records have no Light to keep them current, so the derived values are computed by
        // hand once type, range and transform are set.
        record->Precalc();
        prepared.records[i] = record;
    }
    GlobalCallbacks::Get().lightCulling.Register(&SupplyPreparedLights);
    {
        CullResults results;
        SetCamera(results, {});
        Cull(results);
        EXPECT_TRUE(prepared.accepted[0]);
        EXPECT_FALSE(prepared.accepted[1]) << "its volume covers none of the view";
        EXPECT_FALSE(prepared.withoutCulling) << "a header not made by the culling";
        ASSERT_EQ(results.visibleLights.groupSizes[kCulledLightsPoint], 1);
        // The numbers of the gathered light in the same place above.
        const CulledLight& culled = results.visibleLights.lights[0];
        EXPECT_EQ(culled.light, prepared.records[0]);
        EXPECT_NEAR(culled.screenRect.x, 0.375f, 1e-6f);
        EXPECT_NEAR(culled.screenRect.y, 0.25f, 1e-6f);
        EXPECT_NEAR(culled.screenRect.width, 0.5f, 1e-6f);
        EXPECT_NEAR(culled.screenRect.height, 0.5f, 1e-6f);
        EXPECT_EQ(culled.visible, 1);
        EXPECT_EQ(culled.range, 0.5f);
        EXPECT_EQ(culled.worldBounds.GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(culled.insideVolume[0], 1);
        EXPECT_EQ(culled.insideVolume[1], 0);
        EXPECT_EQ(culled.light->GetRefCount(), 2);
    }
    GlobalCallbacks::Get().lightCulling.Unregister(&SupplyPreparedLights);
    for (SharedLightData* record : prepared.records)
    {
        EXPECT_EQ(record->GetRefCount(), 1);
        record->Release();
    }
    s_Prepared = nullptr;

    // A light's record for a template: refreshed, with a reference for the
    // caller; anything but a light gives none.
    LightSetup setup;
    Light* light = MakeLight(setup);
    const LightCullingServices& services = GetLightCullingServices();
    ASSERT_NE(services.acquireLightRecord, nullptr);
    SharedLightData* record = services.acquireLightRecord(light->GetInstanceID());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, light->GetLightData());
    EXPECT_EQ(record->GetRefCount(), 2);
    // Returns the reference that acquireLightRecord added for its caller; the light's own keeps
    // the record alive.
    record->Release();
    // The ID belongs to a living object that is not a Light, so the lookup has to check the type
    // and not just whether the object exists.
    EXPECT_EQ(services.acquireLightRecord(light->GetGameObject().GetInstanceID()), nullptr);
    EXPECT_EQ(services.acquireLightRecord(kInstanceIDNone), nullptr);
}
