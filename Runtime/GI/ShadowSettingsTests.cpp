/*
 * Checks the shadow set-up functions against numbers worked out by hand and against matrices built
 * independently with glm. A test camera produces matrices, planes and a shadow culling record; a
 * test light supplies three axes; a helper runs both through split set-up, cascade fitting and the
 * atlas step, in that order, because each stage reads what the one before wrote. The geometric
 * tests then push world points through the resulting matrices and look at where they land in the
 * map. The tests of sizes, formats and cascade counts pass plain values instead. The last test
 * works on process-wide state, the graphics capabilities and two managers, and puts it back at its
 * end.
 */
#include "Runtime/GI/ShadowSettings.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <limits>

namespace
{
// The default of 1024 MB lies above the 480 MB threshold and both size limits equal the 8192
// ceiling, so a case that passes no arguments is held back by neither the device nor low memory.
// Fields not set here keep the defaults of GraphicsCaps.
GraphicsCaps ShadowTestCaps(float videoMemory = 1024.0f, int maxRenderTexture = 8192, int maxCube = 8192)
{
    GraphicsCaps caps;
    caps.videoMemoryMB = videoMemory;
    caps.maxRenderTextureSize = maxRenderTexture;
    caps.maxCubeMapSize = maxCube;
    return caps;
}

// glm stores its sixteen floats column by column, and they are handed over in that order without a
// transpose. The test matrices are right only while Matrix4x4f uses the same layout, with the
// translation in elements 12 to 14.
Matrix4x4f ToShadowMatrix(const glm::mat4& m)
{
    return Matrix4x4f(glm::value_ptr(m));
}

// Returns the homogeneous result without dividing by w. Cascade matrices are orthographic, so
// their tests read x, y and z directly; the spot light test has a perspective projection and must
// divide by w itself.
glm::vec4 ApplyShadowMatrix(const Matrix4x4f& m, const glm::vec3& p)
{
    return glm::make_mat4(m.GetPtr()) * glm::vec4(p, 1.0f);
}

// A perspective camera built with glm, with its culling record.
struct ShadowTestCamera
{
    glm::vec3 position = glm::vec3(0.5f, 3.0f, -8.0f);
    glm::vec3 target = glm::vec3(0.0f, 0.0f, 4.0f);
    float fov = 60.0f;
    float aspect = 1136.0f / 640.0f;
    float nearClip = 0.3f;
    float farClip = 50.0f;
    glm::mat4 view;
    glm::mat4 projection;
    CameraCullingParameters parameters;
    ShadowCullData cull;

    // Derives everything else from position, target, fov, aspect and the clip distances, so it has
    // to run again after any of these change; until then the matrices and cull describe the
    // earlier pose. PrepareShadowCullData comes last because it reads the parameters filled above
    // it.
    void Build(int shadowProjection, float shadowDistance)
    {
        view = glm::lookAt(position, target, glm::vec3(0, 1, 0));
        projection = glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
        parameters.cameraToWorld = ToShadowMatrix(glm::inverse(view));
        parameters.worldToCamera = ToShadowMatrix(view);
        parameters.worldToClip = ToShadowMatrix(projection * view);
        parameters.cullingMatrix = parameters.worldToClip;
        parameters.position = Vector3f(position.x, position.y, position.z);
        const glm::vec3 forward = glm::normalize(target - position);
        parameters.forward = Vector3f(forward.x, forward.y, forward.z);
        parameters.projectionNear = parameters.nearClipPlane = nearClip;
        parameters.projectionFar = parameters.farClipPlane = farClip;
        parameters.aspect = aspect;
        parameters.pixelRect = Rectf(0, 0, 1136, 640);
        ExtractProjectionPlanes(parameters.worldToClip, parameters.culling.cullingPlanes);
        // A second projection whose far plane is the nearer of the camera's far plane and the
        // shadow distance: min(50, 20) = 20 in most tests. Its planes become the shadow culling
        // planes, while the ordinary culling planes still reach to 50.
        const glm::mat4 shadowProjectionMatrix =
            glm::perspective(glm::radians(fov), aspect, nearClip, std::min(farClip, shadowDistance));
        ExtractProjectionPlanes(ToShadowMatrix(shadowProjectionMatrix * view), parameters.shadowCullingPlanes);
        PrepareShadowCullData(parameters, fov, false, nullptr, -1, nullptr, shadowProjection, shadowDistance, cull);
    }

    // The four corners of the view at depth z, in world space.
    void CornersAt(float z, glm::vec3 out[4]) const
    {
        // Half the view's height at depth z is tan(fov / 2) x z. With fov 60 and z = 10 that is
        // 5.77, and the half width is 5.77 x 1.775 = 10.25. The view space of glm::lookAt looks
        // down negative z, hence the -z when the corners are taken back to world space.
        const float h = std::tan(glm::radians(fov) * 0.5f) * z;
        const float w = h * aspect;
        const glm::mat4 toWorld = glm::inverse(view);
        const float xs[4] = {-w, w, w, -w};
        const float ys[4] = {-h, -h, h, h};
        for (int i = 0; i < 4; ++i)
            out[i] = glm::vec3(toWorld * glm::vec4(xs[i], ys[i], -z, 1.0f));
    }
};

struct ShadowTestLight
{
    Vector3f right, up, forward;
    // Builds perpendicular unit axes in the handedness that ShadowCascadeFitInput has by default:
    // a direction of +z gives right +x and up +y. The direction must not be vertical, since its
    // cross product with the y axis would be zero and normalizing that gives NaN axes.
    explicit ShadowTestLight(const glm::vec3& direction)
    {
        const glm::vec3 f = glm::normalize(direction);
        const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
        const glm::vec3 u = glm::cross(f, r);
        right = Vector3f(r.x, r.y, r.z);
        up = Vector3f(u.x, u.y, u.z);
        forward = Vector3f(f.x, f.y, f.z);
    }
};

// Fits every cascade of a directional light over the camera.
struct FittedShadowCascades
{
    ShadowCascadeSettings settings;
    ShadowCascadeInfo cascades[4];
};

// The loop runs to settings.cascadeCount, not to count, because the set-up may replace a count it
// does not support with 1. Cascades past that number stay default and invalid, which the atlas
// step turns into unshadowed matrices, so all four entries of worldToShadow can be read
// afterwards.
FittedShadowCascades FitShadowCascades(const ShadowTestCamera& camera, const ShadowTestLight& light, int count,
                                       int shadowProjection, int width, int height)
{
    FittedShadowCascades fitted;
    // The fractions are cumulative, measured from the near plane to the shadow distance. For near
    // 0.3 and distance 20, four cascades split at 0.3 + 19.7 x 0.067 = 1.62, then at 4.24 and
    // 9.50, and end at 20; two cascades split at 5.225.
    SetupShadowCascades(count, camera.nearClip, camera.cull.shadowDistance, 0.25f, Vector3f(0.067f, 0.2f, 0.467f),
                        width, height, fitted.settings);
    ShadowCascadeFitInput input;
    input.cullData = &camera.cull;
    input.shadowProjection = shadowProjection;
    input.lightRight = light.right;
    input.lightUp = light.up;
    input.lightForward = light.forward;
    // Casters have to be given, as a fit without them yields an invalid cascade. The box is finite
    // and encloses the part of the scene the test camera looks at; the receiver box is far larger
    // than the shadow distance of 20.
    input.casterBounds = MinMaxAABB(Vector3f(-30, -1, -30), Vector3f(30, 4, 40));
    input.receiverBounds = MinMaxAABB(Vector3f(-100, -100, -100), Vector3f(100, 100, 100));
    input.nearPlaneOffset = 3.0f;
    for (int k = 0; k < fitted.settings.cascadeCount; ++k)
        FitShadowCascade(input, k, fitted.settings, fitted.cascades[k]);
    CalculateShadowAtlasMatrices(fitted.cascades, false, fitted.settings);
    return fitted;
}
} // namespace

TEST(ShadowSettingsTest, MapSizesFollowTheViewTheLightAndTheDevice)
{
    struct Case
    {
        const char* what;
        GraphicsCaps caps;
        int lightType;
        float viewWidth, viewHeight;
        Vector2f projected;
        int shift;
        // -1 stands for no custom resolution. A positive value replaces the size worked out from
        // the view and ignores the shift, but is still rounded up to a power of two and held to
        // the device limit and 8192.
        int custom;
        int expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases come in pairs around a limit. 480 MB still gets the larger default and 479 MB does
    // not. A 4 x 4 view gives int(4 x 3.8) = 15, then 16, raised to the directional minimum of 32.
    // A huge but finite rect is clamped to the spot limit of 2048, whereas NaN, infinite or
    // negative rects fall to the minimum. Shifting the directional map by 1 gives 2048, not 4096,
    // so the shift has to act on the default limit of 4096 and not just on the 8192 from the view.
    // A light type outside the enum gets 128.
    const Case cases[] = {
        // nextPow2(int(1136 x 3.8)) = 8192, then the default limits.
        {"directional, 480 MB or more", ShadowTestCaps(480), kShadowLightDirectional, 1136, 640, {0, 0}, 0, -1, 4096},
        {"directional, less memory", ShadowTestCaps(479), kShadowLightDirectional, 1136, 640, {0, 0}, 0, -1, 2048},
        {"directional, shifted", ShadowTestCaps(1024), kShadowLightDirectional, 1136, 640, {0, 0}, 1, -1, 2048},
        {"directional, render-texture limit", ShadowTestCaps(1024, 1024), kShadowLightDirectional, 1136, 640,
         {0, 0}, 0, -1, 1024},
        {"directional, tiny view", ShadowTestCaps(), kShadowLightDirectional, 4, 4, {0, 0}, 0, -1, 32},
        {"custom 1000, any shift", ShadowTestCaps(), kShadowLightDirectional, 1136, 640, {0, 0}, 3, 1000, 1024},
        {"custom past the device", ShadowTestCaps(1024, 512), kShadowLightSpot, 100, 100, {1, 1}, 0, 5000, 512},
        {"custom past 8192", ShadowTestCaps(), kShadowLightSpot, 100, 100, {1, 1}, 0, 10000, 8192},
        // Spot: 2 x max(0.25 x 1136, 0.5 x 640) = 640 -> 1024.
        {"spot", ShadowTestCaps(), kShadowLightSpot, 1136, 640, {0.25f, 0.5f}, 0, -1, 1024},
        {"spot, shifted", ShadowTestCaps(), kShadowLightSpot, 1136, 640, {0.25f, 0.5f}, 2, -1, 256},
        {"spot, small memory", ShadowTestCaps(256), kShadowLightSpot, 1136, 640, {1, 1}, 0, -1, 1024},
        // Point: max(0.25 x 1136, 0.5 x 640) = 320 -> 512.
        {"point", ShadowTestCaps(), kShadowLightPoint, 1136, 640, {0.25f, 0.5f}, 0, -1, 512},
        {"point, cube limit", ShadowTestCaps(1024, 8192, 256), kShadowLightPoint, 1136, 640, {1, 1}, 0, -1, 256},
        {"point, off screen", ShadowTestCaps(), kShadowLightPoint, 1136, 640, {0, 0}, 0, -1, 16},
        {"spot, NaN rect", ShadowTestCaps(), kShadowLightSpot, 1136, 640, {nan, nan}, 0, -1, 16},
        {"spot, negative rect", ShadowTestCaps(), kShadowLightSpot, 1136, 640, {-3, -3}, 0, -1, 16},
        {"spot, huge rect", ShadowTestCaps(), kShadowLightSpot, 1136, 640, {1e30f, 1e30f}, 0, -1, 2048},
        {"point, infinite rect", ShadowTestCaps(), kShadowLightPoint, 1136, 640, {inf, 1}, 0, -1, 16},
        {"directional, NaN view", ShadowTestCaps(), kShadowLightDirectional, nan, nan, {0, 0}, 0, -1, 32},
        {"area light", ShadowTestCaps(), 3, 1136, 640, {1, 1}, 0, -1, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateShadowMapSize(c.caps, c.viewWidth, c.viewHeight, c.lightType, c.projected, c.shift,
                                         c.custom),
                  c.expected)
            << c.what;
}

TEST(ShadowSettingsTest, FormatsFollowTheDevice)
{
    GraphicsCaps caps = ShadowTestCaps();
    ShadowMapFormats formats;
    caps.useNativeShadowmapFormat = true;
    ASSERT_TRUE(ChooseShadowMapFormats(caps, kShadowLightDirectional, formats));
    EXPECT_EQ(formats.colorFormat, 3);
    EXPECT_EQ(formats.depthFormat, 1);
    EXPECT_FALSE(formats.isCube);
    caps.useNativeShadowmapFormat = false;
    ASSERT_TRUE(ChooseShadowMapFormats(caps, kShadowLightSpot, formats));
    EXPECT_EQ(formats.colorFormat, 1);

    // Starts from a device without any supported format, so the outcome does not depend on the
    // defaults of GraphicsCaps. Formats are then added from the least preferred to the most
    // preferred, 15, 12, 14; each new one must win over those already present, which pins the
    // order of preference and not just the support check.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    EXPECT_FALSE(ChooseShadowMapFormats(caps, kShadowLightPoint, formats));
    caps.supportsRenderTextureFormat[15] = true;
    ASSERT_TRUE(ChooseShadowMapFormats(caps, kShadowLightPoint, formats));
    EXPECT_EQ(formats.colorFormat, 15);
    EXPECT_TRUE(formats.isCube);
    caps.supportsRenderTextureFormat[12] = true;
    ASSERT_TRUE(ChooseShadowMapFormats(caps, kShadowLightPoint, formats));
    EXPECT_EQ(formats.colorFormat, 12);
    caps.supportsRenderTextureFormat[14] = true;
    ASSERT_TRUE(ChooseShadowMapFormats(caps, kShadowLightPoint, formats));
    EXPECT_EQ(formats.colorFormat, 14);
    // ARGB32 cubes: that format or nothing.
    caps.pointShadowsUseARGB32 = true;
    // Formats 14, 12 and 15 are still supported at this point, so the failure shows that a device
    // asking for ARGB32 does not fall back to a float format.
    EXPECT_FALSE(ChooseShadowMapFormats(caps, kShadowLightPoint, formats));
    caps.supportsRenderTextureFormat[0] = true;
    ASSERT_TRUE(ChooseShadowMapFormats(caps, kShadowLightPoint, formats));
    EXPECT_EQ(formats.colorFormat, 0);
}

TEST(ShadowSettingsTest, CascadeCountsSplitsAndLayouts)
{
    EXPECT_EQ(ChooseShadowCascadeCount(true, 4, false, kShadowLightDirectional), 4);
    EXPECT_EQ(ChooseShadowCascadeCount(true, 2, false, kShadowLightDirectional), 2);
    EXPECT_EQ(ChooseShadowCascadeCount(false, 4, false, kShadowLightDirectional), 1);
    EXPECT_EQ(ChooseShadowCascadeCount(true, 4, true, kShadowLightDirectional), 1);
    EXPECT_EQ(ChooseShadowCascadeCount(true, 4, false, kShadowLightSpot), 1);
    EXPECT_EQ(ChooseShadowCascadeCount(true, 3, false, kShadowLightDirectional), 1);
    EXPECT_EQ(ChooseShadowCascadeCount(true, 8, false, kShadowLightDirectional), 1);

    // Two cascades on a 2048 map: 2048 x 1024 with two 1024 tiles.
    ShadowCascadeSettings two;
    SetupShadowCascades(2, 0.5f, 20.0f, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), 2048, 1024, two);
    EXPECT_EQ(two.columns, 2);
    EXPECT_EQ(two.rows, 1);
    EXPECT_EQ(two.tileWidth, 1024);
    EXPECT_EQ(two.tileHeight, 1024);
    // The first split is 0.5 + 19.5 x 0.25 = 5.375 and the second is the shadow distance. The
    // entries after it each grow by 1.01: 20 x 1.01 = 20.2 and 20.2 x 1.01 = 20.402. The fractions
    // follow the same rule from 1.
    const float expectedTwo[5] = {0.5f, 0.5f + 19.5f * 0.25f, 20.0f, 20.2f, 20.402f};
    const float fractionsTwo[5] = {0.0f, 0.25f, 1.0f, 1.01f, 1.0201f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(two.splitDistances[i], expectedTwo[i], 1e-4f) << i;
        EXPECT_NEAR(two.splitFractions[i], fractionsTwo[i], 1e-6f) << i;
    }
    // Entry 3 is past the two cascades and keeps its initial value. No squared distance is below
    // minus infinity, so no point can lie inside such a sphere.
    EXPECT_EQ(two.splitSpheres[3].w, -std::numeric_limits<float>::infinity());

    ShadowCascadeSettings four;
    SetupShadowCascades(4, 1.0f, 11.0f, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), 2048, 2048, four);
    EXPECT_EQ(four.columns * four.rows, 4);
    EXPECT_EQ(four.tileWidth, 1024);
    // The range is 11 - 1 = 10, so the fractions 0.1, 0.2 and 0.5 put the splits at 1 + 1 = 2, 1 +
    // 2 = 3 and 1 + 5 = 6. Each fraction is measured from the near plane, not from the previous
    // split.
    const float expectedFour[5] = {1.0f, 2.0f, 3.0f, 6.0f, 11.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(four.splitDistances[i], expectedFour[i], 1e-5f) << i;

    ShadowCascadeSettings three;
    // An unsupported count falls back to a single cascade that covers the whole range and the
    // whole map, so the second split is already the shadow distance.
    SetupShadowCascades(3, 1.0f, 11.0f, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), 2048, 2048, three);
    EXPECT_EQ(three.cascadeCount, 1);
    EXPECT_EQ(three.splitDistances[1], 11.0f);
    EXPECT_EQ(three.tileWidth, 2048);
}

TEST(ShadowSettingsTest, FadeSphereOfStableFit)
{
    ShadowTestCamera camera;
    camera.Build(1, 20.0f);
    // d = 0.4 x (1 - 60 / 180).
    const float d = 0.4f * (2.0f / 3.0f);
    // With d = 0.267 and a distance of 20 the centre lies 5.33 ahead of the camera and the radius
    // is 14.67. Their sum is 20, so straight ahead the sphere ends exactly at the shadow distance.
    const glm::vec3 forward = glm::normalize(camera.target - camera.position);
    const glm::vec3 centre = camera.position + forward * d * 20.0f;
    EXPECT_TRUE(camera.cull.isSphereFade);
    EXPECT_NEAR(camera.cull.fadeCenter.x, centre.x, 1e-4f);
    EXPECT_NEAR(camera.cull.fadeCenter.y, centre.y, 1e-4f);
    EXPECT_NEAR(camera.cull.fadeCenter.z, centre.z, 1e-4f);
    EXPECT_NEAR(camera.cull.fadeDistance, (1.0f - d) * 20.0f, 1e-4f);
    EXPECT_NEAR(camera.cull.fadeDistanceSquared, camera.cull.fadeDistance * camera.cull.fadeDistance, 1e-2f);
    EXPECT_NEAR(camera.cull.shadowDistanceFraction, 20.0f / 50.0f, 1e-6f);
    // The far plane at the shadow distance: offset = dot(forward, position).
    EXPECT_NEAR(camera.cull.farPlaneOffset, glm::dot(forward, camera.position), 1e-3f);

    camera.Build(0, 20.0f);
    EXPECT_FALSE(camera.cull.isSphereFade);
    EXPECT_EQ(camera.cull.fadeDistance, 1e15f);
    EXPECT_EQ(camera.cull.fadeCenter.z, camera.position.z);

    CameraCullingParameters ortho = camera.parameters;
    ShadowCullData orthoCull;
    // The orthographic flag fixes d at 0.4, which gives a radius of 0.6 x 10 = 6. The field of
    // view of 60 passed here must be ignored; if it were used, the radius would be 7.33.
    PrepareShadowCullData(ortho, 60.0f, true, nullptr, -1, nullptr, 1, 10.0f, orthoCull);
    EXPECT_NEAR(orthoCull.fadeDistance, 6.0f, 1e-5f);
}

// Every corner of each cascade's slice of the view lands in the cascade's
// tile through its atlas matrix, for close and stable fit.
TEST(ShadowSettingsTest, CascadeSlicesMapIntoTheirTiles)
{
    for (int projection : {0, 1})
        for (int count : {1, 2, 4})
        {
            ShadowTestCamera camera;
            camera.Build(projection, 20.0f);
            const ShadowTestLight light(glm::vec3(0.3f, -1.0f, 0.5f));
            // Keeps tiles square: two cascades lie side by side as 1024 x 1024 tiles on a 2048 x
            // 1024 map, while one cascade or a 2 x 2 layout needs the full 2048 height.
            const int height = count == 2 ? 1024 : 2048;
            const FittedShadowCascades fitted = FitShadowCascades(camera, light, count, projection, 2048, height);
            const ShadowCascadeSettings& s = fitted.settings;
            ASSERT_EQ(s.cascadeCount, count);
            // Slice k runs from its near split to the next one's; the last
            // ends at the fraction 1 of the fitted range.
            float nearDepth[5] = {};
            for (int k = 0; k < count; ++k)
            {
                ASSERT_TRUE(fitted.cascades[k].valid) << projection << " " << count << " " << k;
                nearDepth[k] = fitted.cascades[k].splitNear;
            }
            // Recovers the far end of the fitted range from the last cascade, as splitNear = near
            // + fraction x (end - near). For two close-fit cascades that is 0.3 + (5.225 - 0.3) /
            // 0.25 = 20. One cascade needs the other branch because its fraction is 0 and cannot
            // be divided by.
            if (count > 1)
                nearDepth[count] = camera.nearClip +
                                   (fitted.cascades[count - 1].splitNear - camera.nearClip) / s.splitFractions[count - 1];
            else
                // Stable fit with one slice: its far end is not reported;
                // only the near corners are checked.
                nearDepth[1] = projection == 0 ? 20.0f : nearDepth[0];
            if (projection == 0)
            {
                EXPECT_NEAR(nearDepth[count], 20.0f, 1e-3f);
            }
            for (int k = 0; k < count; ++k)
            {
                // Tiles are numbered along the rows. In a 2 x 2 layout cascade 3 has column 1 and
                // row 1, so its corners must land between 0.5 and 1 in both x and y.
                const int column = k % s.columns;
                const int row = k / s.columns;
                for (float z : {nearDepth[k], nearDepth[k + 1]})
                {
                    glm::vec3 corners[4];
                    camera.CornersAt(z, corners);
                    for (const glm::vec3& corner : corners)
                    {
                        const glm::vec4 uv = ApplyShadowMatrix(s.worldToShadow[k], corner);
                        // Without the padding of several cascades the
                        // snap may move an edge by up to a texel.
                        const float eps = count == 1 ? 1.01f / 2048.0f : 1e-4f;
                        EXPECT_GE(uv.x, float(column) / s.columns - eps) << projection << count << k;
                        EXPECT_LE(uv.x, float(column + 1) / s.columns + eps) << projection << count << k;
                        EXPECT_GE(uv.y, float(row) / s.rows - eps) << projection << count << k;
                        EXPECT_LE(uv.y, float(row + 1) / s.rows + eps) << projection << count << k;
                        // Depth gets no tolerance, unlike x and y: a corner even slightly outside
                        // 0..1 fails the test.
                        EXPECT_GE(uv.z, 0.0f) << projection << count << k;
                        EXPECT_LE(uv.z, 1.0f) << projection << count << k;
                    }
                }
            }
            for (int k = count; k < 4; ++k)
                EXPECT_TRUE(CompareApproximately(s.worldToShadow[k], GetUnshadowedShadowMatrix(false)));
        }
}

// Stable fit: a small camera move shifts the map by whole texels, and the
// sphere's size does not follow the camera's turn.
TEST(ShadowSettingsTest, StableFitMovesByWholeTexels)
{
    const ShadowTestLight light(glm::vec3(0.3f, -1.0f, 0.5f));
    ShadowTestCamera a;
    a.Build(1, 20.0f);
    // The copy still holds the matrices and culling record of a, so Build has to follow the move.
    // Position and target shift by the same vector, which keeps the view direction and leaves a
    // pure translation. The turned camera does the opposite: it keeps the position and changes
    // only the target.
    ShadowTestCamera b = a;
    b.position += glm::vec3(0.0031f, -0.0017f, 0.0023f);
    b.target += glm::vec3(0.0031f, -0.0017f, 0.0023f);
    b.Build(1, 20.0f);
    ShadowTestCamera turned = a;
    turned.target = glm::vec3(6.0f, -1.0f, 2.0f);
    turned.Build(1, 20.0f);
    const FittedShadowCascades fa = FitShadowCascades(a, light, 2, 1, 2048, 1024);
    const FittedShadowCascades fb = FitShadowCascades(b, light, 2, 1, 2048, 1024);
    const FittedShadowCascades ft = FitShadowCascades(turned, light, 2, 1, 2048, 1024);
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_TRUE(fa.cascades[k].valid && fb.cascades[k].valid);
        EXPECT_NEAR(fa.cascades[k].splitSphereRadius, ft.cascades[k].splitSphereRadius, 1e-3f);
        // The texel size must not change with the move. If it did, the map would be scaled as well
        // as shifted, and the offsets below would differ from point to point instead of being
        // whole texels.
        EXPECT_NEAR(fa.cascades[k].texelSizeX, fb.cascades[k].texelSizeX, 1e-6f);
        for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(1.5f, 0.25f, 3.0f), glm::vec3(-2, 1, 6)})
        {
            const glm::vec4 ua = ApplyShadowMatrix(fa.settings.worldToShadow[k], p);
            const glm::vec4 ub = ApplyShadowMatrix(fb.settings.worldToShadow[k], p);
            // In texels of the whole map.
            const float dx = (ub.x - ua.x) * 2048.0f;
            const float dy = (ub.y - ua.y) * 1024.0f;
            EXPECT_NEAR(dx, std::round(dx), 0.02f) << k;
            EXPECT_NEAR(dy, std::round(dy), 0.02f) << k;
        }
    }
}

TEST(ShadowSettingsTest, CascadesWithoutRangeOrCastersSampleAsUnshadowed)
{
    ShadowTestCamera camera;
    camera.Build(0, 0.2f); // below the near plane: range fraction <= 0
    const ShadowTestLight light(glm::vec3(0, -1, 0.2f));
    FittedShadowCascades fitted = FitShadowCascades(camera, light, 1, 0, 1024, 1024);
    EXPECT_FALSE(fitted.cascades[0].valid);
    EXPECT_TRUE(CompareApproximately(fitted.settings.worldToShadow[0], GetUnshadowedShadowMatrix(false)));

    camera.Build(0, 20.0f);
    ShadowCascadeInfo cascade;
    // casterBounds is left at its default, which holds no casters. The range is valid again after
    // the second Build, so the missing casters alone make this cascade invalid.
    ShadowCascadeFitInput input;
    input.cullData = &camera.cull;
    input.shadowProjection = 0;
    FitShadowCascade(input, 0, fitted.settings, cascade); // no casters
    EXPECT_FALSE(cascade.valid);
    EXPECT_TRUE(CompareApproximately(cascade.lightView, Matrix4x4f::identity));

    // With every other element 0, each point maps to (0, 0, 1) whatever its position. Under
    // reversed depth 1 is the end nearest the light, so no stored depth can lie in front of it;
    // with normal depth element 14 is 0 for the same reason.
    const Matrix4x4f reversed = GetUnshadowedShadowMatrix(true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(reversed[i], (i == 14 || i == 15) ? 1.0f : 0.0f) << i;
}

TEST(ShadowSettingsTest, PointFacesAndSpotView)
{
    // The three cases are the three outcomes of the rule: 5 x 0.01 = 0.05 is under the cap, 50 x
    // 0.01 = 0.5 is cut to 0.1, and a light near plane of 0.3 overrides the smaller 0.1.
    EXPECT_FLOAT_EQ(GetShadowNearPlane(5.0f, 0.01f), 0.05f);
    EXPECT_FLOAT_EQ(GetShadowNearPlane(50.0f, 0.01f), 0.1f);
    EXPECT_FLOAT_EQ(GetShadowNearPlane(50.0f, 0.3f), 0.3f);

    // A point light at (1, 2, 3) with range 10: the point 5 along +X is in
    // the middle of face 0, at depth 5 of a 0.1 .. 10.1 projection.
    Matrix4x4f view, projection;
    CalculatePointLightFace(0, Vector3f(1, 2, 3), 10.0f, 0.0f, view, projection);
    const glm::vec4 clip = glm::make_mat4(projection.GetPtr()) * glm::make_mat4(view.GetPtr()) *
                           glm::vec4(6.0f, 2.0f, 3.0f, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
    const glm::mat4 expected = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 10.1f);
    EXPECT_TRUE(CompareApproximately(projection, ToShadowMatrix(expected), 1e-5f));

    // A spot light at the origin shining along +z (world-to-light identity):
    // a point on its axis at its range maps to the middle of the map at
    // depth 1.
    Matrix4x4f spotView, spotProjection, worldToShadow;
    CalculateSpotShadowMatrices(Matrix4x4f::identity, 1.0f, 8.0f, 0.0f, false, spotView, spotProjection,
                                worldToShadow);
    const glm::vec4 far = ApplyShadowMatrix(worldToShadow, glm::vec3(0, 0, 8));
    EXPECT_NEAR(far.x / far.w, 0.5f, 1e-5f);
    EXPECT_NEAR(far.y / far.w, 0.5f, 1e-5f);
    EXPECT_NEAR(far.z / far.w, 1.0f, 1e-4f);
    // 45 degrees off the axis (cotangent 1) is the map's edge.
    const glm::vec4 edge = ApplyShadowMatrix(worldToShadow, glm::vec3(4, 0, 4));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);
}

TEST(ShadowSettingsTest, ShadowsNeedTheBuildTheQualityTheDistanceAndTheDevice)
{
    StartEngineClassesForTests();
    BuildSettings* build = static_cast<BuildSettings*>(
        Object::Produce(TypeOf<BuildSettings>(), TypeOf<BuildSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    QualitySettings* quality = static_cast<QualitySettings*>(Object::Produce(
        TypeOf<QualitySettings>(), TypeOf<QualitySettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    // CheckShadowsEnabled takes no settings as arguments and reads the current managers, so both
    // objects have to be registered before the first check.
    SetGameManager(kBuildSettingsManager, build);
    SetGameManager(kQualitySettingsManager, quality);
    GraphicsCaps& caps = GetGraphicsCaps();
    // GetGraphicsCaps returns a reference to shared state, so the changes below would leak into
    // later tests without this copy. The checks use EXPECT and not ASSERT, so a failed one still
    // runs on to the restore and the clean-up.
    const GraphicsCaps saved = caps;
    caps.hasNativeShadowMap = true;
    caps.npotRenderTextureSupport = 2;
    build->SetShadowFeatures(true, true, false);
    quality->GetCurrentWritable().shadows = 2;
    quality->SetShadowDistance(20.0f);
    EXPECT_TRUE(CheckShadowsEnabled(true));

    quality->SetShadowDistance(0.0f);
    EXPECT_FALSE(CheckShadowsEnabled(true));
    EXPECT_TRUE(CheckShadowsEnabled(false));
    quality->SetShadowDistance(20.0f);
    quality->GetCurrentWritable().shadows = 0;
    EXPECT_FALSE(CheckShadowsEnabled(true));
    // Any non-zero level will do here. Each step first puts back the condition that failed before
    // it, so exactly one requirement is missing at every check that expects false.
    quality->GetCurrentWritable().shadows = 1;
    caps.hasNativeShadowMap = false;
    EXPECT_FALSE(CheckShadowsEnabled(true));
    caps.hasNativeShadowMap = true;
    caps.npotRenderTextureSupport = 0;
    EXPECT_FALSE(CheckShadowsEnabled(true));
    caps.npotRenderTextureSupport = 2;
    build->SetShadowFeatures(false, false, false);
    EXPECT_FALSE(CheckShadowsEnabled(true));

    caps = saved;
    // The managers are unregistered before the objects are destroyed, so the manager slots do not
    // point at freed objects.
    SetGameManager(kBuildSettingsManager, nullptr);
    SetGameManager(kQualitySettingsManager, nullptr);
    DestroySingleObject(build);
    DestroySingleObject(quality);
}
