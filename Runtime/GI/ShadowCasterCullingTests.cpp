#include "Runtime/GI/ShadowCasterCulling.h"

#include "Runtime/Geometry/FrustumGeometry.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <random>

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
