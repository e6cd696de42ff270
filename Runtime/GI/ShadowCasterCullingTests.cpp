#include "Runtime/GI/ShadowCasterCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
const uint8_t kNoCasterPlaneSkipped[6] = {0, 0, 0, 0, 0, 0};

struct CasterTestFrustum
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];
    Vector3f position;
    bool orthographic = false;

    void Set(const glm::mat4& projection, const glm::mat4& view, bool ortho)
    {
        worldToClip = Matrix4x4f(glm::value_ptr(projection * view));
        clipToWorld = Matrix4x4f(glm::value_ptr(glm::inverse(projection * view)));
        ExtractProjectionPlanes(worldToClip, planes);
        const glm::vec3 p = glm::vec3(glm::inverse(view)[3]);
        position = Vector3f(p.x, p.y, p.z);
        orthographic = ortho;
    }

    Vector3f Unproject(const Vector3f& ndc) const
    {
        const Vector4f h = clipToWorld.MultiplyVector4(Vector4f(ndc.x, ndc.y, ndc.z, 1.0f));
        return Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
    }
};

Vector3f ToCasterVector(const glm::vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The smallest signed distance of p to the planes.
float WorstCasterPlaneDistance(const Plane* planes, int count, const Vector3f& p)
{
    float worst = 1e30f;
    for (int i = 0; i < count; ++i)
        worst = std::min(worst, planes[i].GetDistanceToPoint(p));
    return worst;
}
} // namespace

// Every point on the way from a point of the frustum towards the light
// passes every plane, for random frusta and lights of both kinds.
TEST(ShadowCasterCullingTest, PlanesKeepEveryPointOnTheWayToTheLight)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int planeCounts = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        const bool ortho = trial % 5 == 4;
        const glm::vec3 eye(unit(random) * 10, unit(random) * 10, unit(random) * 10);
        const glm::vec3 look = eye + glm::vec3(unit(random), unit(random) * 0.7f, unit(random) + 0.01f);
        const glm::mat4 view = glm::lookAt(eye, look, glm::vec3(0, 1, 0));
        const float nearPlane = 0.1f + (unit(random) + 1.0f) * 0.5f;
        const float farPlane = 12.0f + (unit(random) + 1.0f) * 15.0f;
        const glm::mat4 projection =
            ortho ? glm::ortho(-6.0f, 6.0f, -4.0f, 4.0f, nearPlane, farPlane)
                  : glm::perspective(glm::radians(40.0f + (unit(random) + 1.0f) * 25.0f), 1.5f, nearPlane, farPlane);
        CasterTestFrustum frustum;
        frustum.Set(projection, view, ortho);
        const bool directional = trial % 2 == 0;
        glm::vec3 lightVector;
        if (directional)
            lightVector = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + glm::vec3(0, 0.01f, 0));
        else if (trial % 4 == 1)
        {
            // Inside the frustum.
            const Vector3f inside =
                frustum.Unproject(Vector3f(unit(random) * 0.8f, unit(random) * 0.8f, unit(random) * 0.8f));
            lightVector = glm::vec3(inside.x, inside.y, inside.z);
        }
        else
            lightVector = eye + glm::vec3(unit(random), unit(random), unit(random)) * 40.0f;
        Plane planes[kMaxShadowCasterCullPlanes];
        const int count = CalculateShadowCasterCullPlanes(
            ortho, frustum.planes, frustum.clipToWorld, frustum.position, directional ? kShadowLightDirectional : 2,
            ToCasterVector(lightVector), planes, kNoCasterPlaneSkipped, 1.0f, 1.0f);
        ASSERT_LE(count, kMaxShadowCasterCullPlanes);
        planeCounts += count;
        for (int sample = 0; sample < 40; ++sample)
        {
            const Vector3f p = frustum.Unproject(Vector3f(unit(random), unit(random), unit(random)));
            for (int step = 0; step <= 20; ++step)
            {
                const float t = float(step) / 20.0f;
                const Vector3f q = directional ? p - ToCasterVector(lightVector) * (t * 200.0f)
                                               : p + (ToCasterVector(lightVector) - p) * t;
                const float tolerance = 2e-3f * (1.0f + Magnitude(q));
                ASSERT_GE(WorstCasterPlaneDistance(planes, count, q), -tolerance)
                    << "trial " << trial << " sample " << sample << " step " << step;
            }
        }
    }
    // The planes do cut: far more than the bare facing planes.
    EXPECT_GT(planeCounts, 200 * 4);
}

// An orthographic box along +z, 2 wide and high from z = 1 to 11: the
// light's direction almost along the side edges.
TEST(ShadowCasterCullingTest, SideEdgesAlongTheLightAddNoPlane)
{
    CasterTestFrustum frustum;
    frustum.Set(glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 11.0f),
                glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)), true);
    Plane planes[kMaxShadowCasterCullPlanes];
    // Facing the light: two side planes and the far plane; the near edges of
    // those two sides and the far edges of the other two add four more.
    const Vector3f almost = Normalize(Vector3f(1e-4f, 1e-4f, 1.0f));
    EXPECT_EQ(CalculateShadowCasterCullPlanes(true, frustum.planes, frustum.clipToWorld, frustum.position,
                                              kShadowLightDirectional, almost, planes, kNoCasterPlaneSkipped, 1, 1),
              7);
    // Tilted enough, the two side edges between facing and other sides count.
    const Vector3f tilted = Normalize(Vector3f(0.1f, 0.1f, 1.0f));
    EXPECT_EQ(CalculateShadowCasterCullPlanes(true, frustum.planes, frustum.clipToWorld, frustum.position,
                                              kShadowLightDirectional, tilted, planes, kNoCasterPlaneSkipped, 1, 1),
              9);
}

TEST(ShadowCasterCullingTest, PointLightsInsideAndJustOutside)
{
    CasterTestFrustum frustum;
    frustum.Set(glm::perspective(glm::radians(60.0f), 1.0f, 0.5f, 20.0f),
                glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)), false);
    Plane planes[kMaxShadowCasterCullPlanes];
    EXPECT_EQ(CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, frustum.position, 2,
                                              Vector3f(0.5f, -0.25f, -6.0f), planes, kNoCasterPlaneSkipped, 1, 1),
              6);
    // 0.005 behind the near plane (z = -0.5): the near plane moves to pass
    // through the light.
    const Vector3f light(0.0f, 0.0f, -0.495f);
    const int count = CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, frustum.position, 2,
                                                      light, planes, kNoCasterPlaneSkipped, 1, 1);
    EXPECT_EQ(count, 6);
    EXPECT_NEAR(planes[kPlaneFrustumNear].GetDistanceToPoint(light), 0.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[kPlaneFrustumNear].GetDistanceToPoint(light), -0.005f, 1e-5f);
    // Skipped planes are left out.
    const uint8_t skipSides[6] = {1, 1, 1, 1, 0, 0};
    EXPECT_EQ(CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, frustum.position, 2,
                                              Vector3f(0.5f, -0.25f, -6.0f), planes, skipSides, 1, 1),
              2);
}

TEST(ShadowCasterCullingTest, ExtrusionAndCapsules)
{
    // A box between x = -10 and x = 10 (planes facing in); the ray from the
    // origin along +x leaves at t = 10, at a right angle: s = 1 is clamped,
    // so the result stays finite.
    const Plane box[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                          Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
    const float t = CalculateCasterExtrusion(1.0f, Vector3f(1, 0, 0), Vector3f(0, 0, 0), box);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_GE(t, 10.0f);
    EXPECT_LT(t, 10.1f);
    // At 45 degrees the ray leaves through x = 10 after 10 sqrt(2) and the
    // radius adds R / tan(45) = R.
    const Vector3f diagonal = Normalize(Vector3f(1, 1, 0));
    const float t45 = CalculateCasterExtrusion(2.0f, diagonal, Vector3f(0, -5, 0), box);
    EXPECT_NEAR(t45, 10.0f * std::sqrt(2.0f) + 2.0f, 2e-2f);
    // Outside every plane the ray has nowhere to leave: 0.
    EXPECT_EQ(CalculateCasterExtrusion(1.0f, Vector3f(1, 0, 0), Vector3f(20, 0, 0), box), 0.0f);

    EXPECT_TRUE(CapsuleInsideSphere(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.5f, Vector3f(0.5f, 0, 0), 1.2f));
    EXPECT_FALSE(CapsuleInsideSphere(Vector3f(0, 0, 0), Vector3f(3, 0, 0), 0.5f, Vector3f(0.5f, 0, 0), 1.2f));
}

TEST(ShadowCasterCullingTest, CascadeMasksOfStableFit)
{
    ShadowCullData cull;
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 20.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    ExtractProjectionPlanes(Matrix4x4f(glm::value_ptr(projection * view)), cull.cameraPlanes);
    cull.clipToWorld = Matrix4x4f(glm::value_ptr(glm::inverse(projection * view)));
    cull.nearClip = cull.projectionNear = 0.3f;
    cull.projectionFar = cull.shadowDistance = 20.0f;
    // Light straight down; two cascades, spheres around (0, 0, -3) radius 3
    // and (0, 0, -12) radius 8.
    ShadowCascadeInfo cascades[2];
    cascades[0].valid = cascades[1].valid = true;
    cascades[0].splitSphereCenter = Vector3f(0, 0, -3);
    cascades[0].splitSphereRadius = 3.0f;
    cascades[0].splitNear = 0.3f;
    cascades[0].splitFar = 6.0f;
    cascades[1].splitSphereCenter = Vector3f(0, 0, -12);
    cascades[1].splitSphereRadius = 8.0f;
    cascades[1].splitNear = 6.0f;
    cascades[1].splitFar = 20.0f;
    const AABB nearBox(Vector3f(0, 0, -3), Vector3f(0.2f, 0.2f, 0.2f));
    const AABB farBox(Vector3f(0, 0, -14), Vector3f(0.2f, 0.2f, 0.2f));
    const AABB away(Vector3f(40, 0, -3), Vector3f(0.2f, 0.2f, 0.2f));
    ShadowCaster casters[3];
    casters[0].bounds = &nearBox;
    casters[1].bounds = &farBox;
    casters[2].bounds = &away;
    // Light axes: right +x, up +z, forward -y.
    AssignCasterCascades(casters, 3, cascades, 2, Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0), cull, 1);
    EXPECT_EQ(casters[0].cascadeMask, 1);
    EXPECT_EQ(casters[1].cascadeMask, 2);
    EXPECT_EQ(casters[2].cascadeMask, 0);

    // One cascade with close fit changes nothing.
    casters[2].cascadeMask = 1;
    AssignCasterCascades(casters + 2, 1, cascades, 1, Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0), cull,
                         0);
    EXPECT_EQ(casters[2].cascadeMask, 1);
}

namespace
{
// A scene list of boxes for the caster jobs: renderers are stand-ins (the
// filters only test them for null), every node casts on layer 0 unless set.
struct CasterTestScene
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;

    void Add(const Vector3f& centre, float extent, uint32_t casting = kSceneNodeShadowsOn, int layer = 0)
    {
        SceneNode node;
        node.renderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x100));
        node.layer = layer;
        node.flags = casting << kSceneNodeCastShadowsShift;
        nodes.push_back(node);
        bounds.push_back(AABB(centre, Vector3f(extent, extent, extent)));
    }
    ShadowCasterSources Sources() const
    {
        ShadowCasterSources sources;
        sources.nodes[1] = nodes.data();
        sources.bounds[1] = bounds.data();
        sources.counts[1] = int32_t(nodes.size());
        return sources;
    }
};

// A camera at the origin looking down -z (60 degrees, near 0.3, far 50,
// shadows to 20) and one culled light.
struct CasterTestCull
{
    CullResults results;
    SharedLightData* light = nullptr;
    glm::mat4 worldToClip;

    CasterTestCull(int lightType, const Vector3f& position, const Quaternionf& rotation, float range)
    {
        const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
        const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 50.0f);
        worldToClip = projection * view;
        CameraCullingParameters& camera = results.cameraCullingParameters;
        camera.worldToClip = Matrix4x4f(glm::value_ptr(worldToClip));
        camera.cullingMatrix = camera.worldToClip;
        camera.cullingMask = 0xFFFFFFFFu;
        camera.forward = Vector3f(0, 0, -1);
        camera.projectionNear = camera.nearClipPlane = 0.3f;
        camera.projectionFar = camera.farClipPlane = 50.0f;
        camera.aspect = 1.0f;
        camera.shadowDistance = 20.0f;
        const glm::mat4 shadowProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 20.0f);
        ExtractProjectionPlanes(Matrix4x4f(glm::value_ptr(shadowProjection * view)), camera.shadowCullingPlanes);
        PrepareShadowCullData(camera, 60.0f, false, nullptr, 0, &results.sceneCullingParameters, 1, 20.0f,
                              results.shadowCullData);
        results.sceneCullingParameters.cullingMask = 0xFFFFFFFFu;
        results.renderingPath = 1;

        light = NewSharedObject<SharedLightData>(kMemDefault);
        light->m_Type = lightType;
        light->m_Range = range;
        light->m_CullingMask = 0xFFFFFFFFu & ~(1u << 5);
        light->SetTransform(position, rotation);
        light->Precalc();
        CulledLight culled;
        culled.light = light;
        culled.type = lightType;
        culled.shadowIndex = 0;
        results.visibleLights.Append(lightType == kShadowLightDirectional ? kCulledLightsDirectional
                                                                          : kCulledLightsPoint,
                                     culled);
        results.shadowCullingRecords.reserve(1);
    }
    ~CasterTestCull()
    {
        results.WaitForJobs();
        light->ReleaseThreadSafe();
    }

    // The kept node indices of the list.
    std::vector<int32_t> Cull(const CasterTestScene& scene)
    {
        CullShadowCasterLights(0, 1, scene.Sources(), results);
        EXPECT_EQ(results.shadowCullingRecords.size(), 1u);
        if (results.shadowCullingRecords.empty())
            return {};
        ShadowCullingRecord& record = results.shadowCullingRecords[0];
        WaitForJobGroup(record.job);
        return std::vector<int32_t>(record.buffers[1].data, record.buffers[1].data + record.buffers[1].size);
    }

    Vector3f InsideView(std::mt19937& random) const
    {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const glm::mat4 toWorld = glm::inverse(worldToClip);
        // Depths up to the shadow distance: z of 20 in clip terms.
        const float zNdc = unit(random) * 0.5f + 0.4f;
        glm::vec4 p = toWorld * glm::vec4(unit(random) * 0.95f, unit(random) * 0.95f, zNdc, 1.0f);
        p /= p.w;
        return Vector3f(p.x, p.y, p.z);
    }
};

bool CasterListHas(const std::vector<int32_t>& kept, int32_t index)
{
    return std::find(kept.begin(), kept.end(), index) != kept.end();
}
} // namespace

// Boxes on the way from points of the view towards a directional light are
// kept however the list is split over the workers; boxes beside the view,
// not casting or on a layer the light leaves out are dropped; the light's
// caster bounds are the union of what was kept.
TEST(ShadowCasterCullingTest, DirectionalLightKeepsEveryBoxThatShadowsTheView)
{
    const float s = std::sqrt(0.5f);
    // Shining down (-y) and a little along -z.
    const Quaternionf down = NormalizeSafe(Quaternionf(s, 0.1f, 0, s));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(0.0f, 30.0f);
    CasterTestScene scene;
    std::vector<bool> mustKeep;
    std::vector<bool> mustDrop;
    for (int i = 0; i < 10000; ++i)
    {
        if (i % 10 == 9)
        {
            // Far beside the view and below it: nothing of them is seen.
            scene.Add(Vector3f(200.0f + float(i % 7), -50.0f, float(i % 13)), 0.5f);
            mustKeep.push_back(false);
            mustDrop.push_back(true);
            continue;
        }
        mustKeep.push_back(false);
        mustDrop.push_back(false);
        scene.Add(Vector3f(0, 0, 0), 0.1f);
    }
    CasterTestCull cull(kShadowLightDirectional, Vector3f(0, 0, 0), down, 10.0f);
    const Vector3f L = NormalizeSafe(cull.light->GetDirection());
    for (int i = 0; i < 10000; ++i)
    {
        if (mustDrop[size_t(i)])
            continue;
        const Vector3f p = cull.InsideView(random) - L * along(random);
        scene.bounds[size_t(i)] = AABB(p, Vector3f(0.1f, 0.1f, 0.1f));
        if (i % 10 == 3)
            scene.nodes[size_t(i)].flags = 0; // casts no shadows
        else if (i % 10 == 5)
            scene.nodes[size_t(i)].layer = 5; // the light leaves layer 5 out
        else
            mustKeep[size_t(i)] = true;
    }
    for (int workers : {0, 3})
    {
        InitializeJobSystem(workers);
        {
            CasterTestCull run(kShadowLightDirectional, Vector3f(0, 0, 0), down, 10.0f);
            const std::vector<int32_t> kept = run.Cull(scene);
            MinMaxAABB expectedBounds;
            for (int32_t index : kept)
                expectedBounds.Encapsulate(MinMaxAABB(scene.bounds[size_t(index)]));
            EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << workers;
            int keptCount = 0;
            for (int i = 0; i < 10000; ++i)
            {
                const bool has = CasterListHas(kept, i);
                keptCount += has ? 1 : 0;
                if (mustKeep[size_t(i)])
                {
                    ASSERT_TRUE(has) << "node " << i << " workers " << workers;
                }
                else if (i % 10 == 3 || i % 10 == 5 || mustDrop[size_t(i)])
                {
                    ASSERT_FALSE(has) << "node " << i << " workers " << workers;
                }
            }
            EXPECT_EQ(keptCount, int(kept.size()));
            const MinMaxAABB& bounds = run.results.shadowCullingRecords[0].casterBounds;
            EXPECT_TRUE(CompareApproximately(bounds.m_Min, expectedBounds.m_Min)) << workers;
            EXPECT_TRUE(CompareApproximately(bounds.m_Max, expectedBounds.m_Max)) << workers;
        }
        DestroyJobSystem();
    }
}

TEST(ShadowCasterCullingTest, PointLightKeepsCastersInItsRangeAndNothingForVertexLit)
{
    CasterTestScene scene;
    scene.Add(Vector3f(0, 0, -6), 0.5f);   // in range, in view
    scene.Add(Vector3f(0, 0, -16), 0.5f);  // in view, out of range
    scene.Add(Vector3f(0, 2.5f, -5), 0.5f); // above the view, between light and view
    CasterTestCull cull(kShadowLightPoint, Vector3f(0, 3, -5), Quaternionf::identity, 5.0f);
    const std::vector<int32_t> kept = cull.Cull(scene);
    EXPECT_EQ(kept, (std::vector<int32_t>{0, 2}));

    CasterTestCull vertexLit(kShadowLightPoint, Vector3f(0, 3, -5), Quaternionf::identity, 5.0f);
    vertexLit.results.renderingPath = 0;
    CullShadowCasterLights(0, 1, scene.Sources(), vertexLit.results);
    EXPECT_TRUE(vertexLit.results.shadowCullingRecords.empty());
}

TEST(ShadowCasterCullingTest, ListsSplitIntoRangesByWorkers)
{
    struct Case
    {
        int32_t workers, total, minimum;
        std::vector<int32_t> counts;
    };
    const Case cases[] = {
        {3, 10000, kShadowCasterCullMinimumPerJob, {3334, 3334, 3332}},
        {3, 300, 256, {150, 150}},
        {0, 10000, kShadowCasterCullMinimumPerJob, {10000}},
        {0, 300, 256, {300}},
    };
    for (const Case& c : cases)
    {
        JobRange ranges[kMaxJobRanges];
        const int32_t n = SplitJobRangesForWorkers(c.workers, ranges, c.total, c.minimum);
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < n; ++i)
            counts.push_back(ranges[i].count);
        EXPECT_EQ(counts, c.counts) << c.workers << " " << c.total;
    }
}

// Lights that move and change type every frame, their casters culled in
// parallel jobs at once (one set per light): each frame's lists are those
// of the same cull without workers.
TEST(ShadowCasterCullingTest, MovingLightsCulledTogetherMatchTheSerialCull)
{
    CasterTestScene scene;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
    for (int i = 0; i < 9000; ++i)
        scene.Add(Vector3f(spread(random), spread(random) * 0.2f, spread(random) - 10.0f), 0.3f);
    const float s = std::sqrt(0.5f);
    auto cullFrame = [&](int frame) {
        std::vector<std::vector<int32_t>> lists;
        CasterTestCull cull(kShadowLightDirectional, Vector3f(0, 0, 0),
                            NormalizeSafe(Quaternionf(s, 0.05f * float(frame % 7), 0, s)), 10.0f);
        // Three more lights, moving and changing type with the frame.
        std::vector<SharedLightData*> extra;
        for (int l = 0; l < 3; ++l)
        {
            SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
            light->m_Type = (frame + l) % 2 == 0 ? kShadowLightPoint : kShadowLightDirectional;
            light->m_Range = 4.0f + float(l);
            light->m_CullingMask = 0xFFFFFFFFu;
            light->SetTransform(Vector3f(float(l * 3 - 3), 2.0f, -6.0f - float(frame % 5)),
                                NormalizeSafe(Quaternionf(s, 0.1f * float(l), 0.02f * float(frame), s)));
            light->Precalc();
            CulledLight culled;
            culled.light = light;
            culled.type = light->m_Type;
            culled.shadowIndex = l + 1;
            cull.results.visibleLights.Append(kCulledLightsPoint, culled);
            extra.push_back(light);
        }
        cull.results.shadowCullingRecords.reserve(4);
        CullShadowCasterLights(0, 4, scene.Sources(), cull.results);
        cull.results.WaitForJobs();
        for (const ShadowCullingRecord& record : cull.results.shadowCullingRecords)
            lists.emplace_back(record.buffers[1].data, record.buffers[1].data + record.buffers[1].size);
        for (SharedLightData* light : extra)
            light->ReleaseThreadSafe();
        return lists;
    };
    std::vector<std::vector<std::vector<int32_t>>> serial;
    InitializeJobSystem(0);
    for (int frame = 0; frame < 6; ++frame)
        serial.push_back(cullFrame(frame));
    DestroyJobSystem();
    InitializeJobSystem(3);
    for (int frame = 0; frame < 6; ++frame)
    {
        const std::vector<std::vector<int32_t>> parallel = cullFrame(frame);
        ASSERT_EQ(parallel.size(), 4u);
        for (size_t l = 0; l < 4; ++l)
            EXPECT_EQ(parallel[l], serial[size_t(frame)][l]) << "frame " << frame << " light " << l;
    }
    DestroyJobSystem();
    // Something was culled and something kept.
    EXPECT_GT(serial[0][0].size(), 0u);
    EXPECT_LT(serial[0][0].size(), 9000u);
}
