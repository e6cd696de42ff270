// Conversions between world, screen and viewport space against glm's project
// and unProject in double precision, for both projections: points, rays,
// frustum corners, the degenerate cases with their messages and fallbacks,
// and the unrounded viewport against the rounded screen rectangle.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <cmath>
#include <random>

namespace
{
class CameraConversionTest : public CameraTestBase
{
protected:
    // A camera away from the origin, turned about a slanted axis.
    Camera* MakePlacedCamera(bool orthographic)
    {
        Camera* camera = MakeCamera();
        m_Position = Vector3f(2, -1, 5);
        m_Rotation = CameraTestRotation(0.3f, 1, 0.2f, 40);
        TransformOf(*camera).SetPositionAndRotation(m_Position, m_Rotation);
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(3.0f);
        camera->SetNear(0.5f);
        camera->SetFar(100.0f);
        camera->SetFov(50.0f);
        return camera;
    }

    glm::dmat4 View() const { return ReferenceView(m_Position, m_Rotation); }
    glm::dmat4 Projection(const Camera& camera) const
    {
        const double aspect = camera.GetAspect();
        if (camera.GetOrthographic())
            return glm::ortho(-3.0 * aspect, 3.0 * aspect, -3.0, 3.0, 0.5, 100.0);
        return glm::perspective(glm::radians(50.0), aspect, 0.5, 100.0);
    }
    static glm::dvec4 Viewport(const Camera& camera)
    {
        const CameraPixelRect r = camera.GetRoundedPixelRect();
        return glm::dvec4(r.x, r.y, r.width, r.height);
    }
    // The view direction: the transform's +z (camera space looks along -z).
    glm::dvec3 Forward() const { return glm::mat3_cast(ToGlm(m_Rotation)) * glm::dvec3(0, 0, 1); }
    double Distance(const glm::dvec3& p) const { return glm::dot(p - ToGlm(m_Position), Forward()); }

    // The point of pixel (sx, sy)'s ray at distance depth in front of the
    // camera, from glm's unprojection of the pixel at both clip planes.
    glm::dvec3 ReferenceUnproject(const Camera& camera, double sx, double sy, double depth,
                                  const glm::dvec4& viewport) const
    {
        const glm::dvec3 a = glm::unProject(glm::dvec3(sx, sy, 0.0), View(), Projection(camera), viewport);
        const glm::dvec3 b = glm::unProject(glm::dvec3(sx, sy, 1.0), View(), Projection(camera), viewport);
        const double s = (depth - Distance(a)) / (Distance(b) - Distance(a));
        return a + (b - a) * s;
    }

    Vector3f m_Position;
    Quaternionf m_Rotation;
};

void ExpectVectorNear(const Vector3f& actual, const glm::dvec3& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraConversionTest, WorldToScreenMatchesTheReferenceProjection)
{
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* camera = MakePlacedCamera(orthographic);
        camera->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.7f, 0.6f));
        std::mt19937 random(7);
        std::uniform_real_distribution<double> lateral(-2.0, 2.0);
        std::uniform_real_distribution<double> ahead(1.0, 60.0);
        for (int i = 0; i < 50; ++i)
        {
            const glm::dvec3 local(lateral(random), lateral(random), -ahead(random));
            const glm::dvec3 world = glm::dvec3(glm::inverse(View()) * glm::dvec4(local, 1.0));
            const Vector3f point(float(world.x), float(world.y), float(world.z));
            bool valid = false;
            const Vector3f screen = camera->WorldToScreenPoint(point, &valid);
            EXPECT_TRUE(valid);
            const glm::dvec3 expected = glm::project(world, View(), Projection(*camera), Viewport(*camera));
            EXPECT_NEAR(screen.x, expected.x, 0.02);
            EXPECT_NEAR(screen.y, expected.y, 0.02);
            EXPECT_NEAR(screen.z, -local.z, 1e-3);

            // Back from the screen to the same world point.
            ExpectVectorNear(camera->ScreenToWorldPoint(screen), world, 2e-3 * -local.z);
        }
    }
}

TEST_F(CameraConversionTest, ScreenToWorldLandsOnThePixelRayAtTheDepth)
{
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* camera = MakePlacedCamera(orthographic);
        const double pixels[][2] = {{0, 0}, {400, 300}, {799, 17}, {123.5, 590}, {-50, 700}};
        for (const auto& pixel : pixels)
            for (double depth : {0.5, 3.0, 80.0})
            {
                const Vector3f world =
                    camera->ScreenToWorldPoint(Vector3f(float(pixel[0]), float(pixel[1]), float(depth)));
                ExpectVectorNear(world, ReferenceUnproject(*camera, pixel[0], pixel[1], depth, Viewport(*camera)),
                                 1e-3 * (1.0 + depth));
            }
        // Depth equal to the near plane lands on the near plane.
        const Vector3f onNear = camera->ScreenToWorldPoint(Vector3f(700, 20, 0.5f));
        EXPECT_NEAR(Distance(ToGlm(onNear)), 0.5, 1e-4);
    }
}

TEST_F(CameraConversionTest, RaysStartOnTheNearPlaneAndFollowThePixel)
{
    Camera* camera = MakePlacedCamera(false);
    for (const Vector2f pixel : {Vector2f(0, 0), Vector2f(400, 300), Vector2f(650, 80)})
    {
        const CameraRay ray = camera->ScreenPointToRay(pixel);
        const glm::dvec3 a = ReferenceUnproject(*camera, pixel.x, pixel.y, 0.5, Viewport(*camera));
        const glm::dvec3 b = ReferenceUnproject(*camera, pixel.x, pixel.y, 50.0, Viewport(*camera));
        ExpectVectorNear(ray.origin, a, 1e-4);
        ExpectVectorNear(ray.direction, glm::normalize(b - a), 1e-4);
    }

    // Orthographic rays all point along the view direction; their origins
    // move with the pixel.
    Camera* ortho = MakePlacedCamera(true);
    const CameraRay left = ortho->ScreenPointToRay(Vector2f(0, 300));
    const CameraRay right = ortho->ScreenPointToRay(Vector2f(800, 300));
    ExpectVectorNear(left.direction, Forward(), 1e-5);
    ExpectVectorNear(right.direction, Forward(), 1e-5);
    ExpectVectorNear(left.origin, ReferenceUnproject(*ortho, 0, 300, 0.5, Viewport(*ortho)), 1e-4);
    EXPECT_NEAR(Magnitude(right.origin - left.origin), 2.0 * 3.0 * 800.0 / 600.0, 1e-4);
}

TEST_F(CameraConversionTest, DegenerateCasesFallBackWithTheirMessages)
{
    // A point on the camera plane has no screen position.
    Camera* plain = MakeCamera();
    TransformOf(*plain).SetPosition(Vector3f(0, 0, 3));
    bool valid = true;
    EXPECT_EQ(plain->WorldToScreenPoint(Vector3f(1, -2, 3), &valid), Vector3f(0, 0, 0));
    EXPECT_FALSE(valid);
    plain->WorldToScreenPoint(Vector3f(1, -2, 4), &valid);
    EXPECT_TRUE(valid);

    Camera* camera = MakePlacedCamera(false);

    LogCapture log;
    // Nothing to draw into: the transform's ray, silently.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    CameraRay ray = camera->ScreenPointToRay(Vector2f(5, 6));
    EXPECT_EQ(ray.origin, m_Position);
    EXPECT_EQ(ray.direction, Vector3f(0, 0, 1));
    EXPECT_EQ(log.Count(), 0u);

    // A rectangle at (10, 10) without width: the same ray, with the error.
    camera->SetNormalizedViewportRect(Rectf(10.0f / 800.0f, 10.0f / 600.0f, 0, 0.5f));
    ASSERT_EQ(camera->GetRoundedPixelRect(), (CameraPixelRect{10, 10, 0, 300}));
    ray = camera->ScreenPointToRay(Vector2f(5, 6));
    EXPECT_EQ(ray.origin, m_Position);
    EXPECT_EQ(ray.direction, Vector3f(0, 0, 1));
    EXPECT_EQ(log.Count(LogType_Error,
                        "Screen position out of view frustum (screen pos 5.000000, 6.000000) (Camera rect 10 10 0 300)"),
              1u);

    EXPECT_EQ(camera->ScreenToWorldPoint(Vector3f(1, 2, 3)), Vector3f(0, 0, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Screen position out of view frustum (screen pos 1.000000, 2.000000, "
                                       "3.000000) (Camera rect 10 10 0 300)"),
              1u);

    // Depth zero on a perspective camera: the camera's own position.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    ExpectVectorNear(camera->ScreenToWorldPoint(Vector3f(400, 300, 0)), ToGlm(m_Position), 1e-5);
}

TEST_F(CameraConversionTest, ViewportSpaceUsesTheUnroundedRectangleAndScreenSpaceTheRoundedOne)
{
    UseScreen(801, 600);
    Camera* camera = MakePlacedCamera(false);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));
    EXPECT_EQ(camera->GetScreenViewportRect(), Rectf(200.25f, 0, 400.5f, 600));
    EXPECT_EQ(camera->GetRoundedPixelRect(), (CameraPixelRect{200, 0, 401, 600}));

    EXPECT_EQ(camera->ScreenToViewportPoint(Vector3f(200.25f, 300, 4)), Vector3f(0, 0.5f, 4));
    // A point on the left edge of the view lands at screen x 200 (rounded),
    // which is a little left of viewport x 0 (unrounded).
    const double aspect = camera->GetAspect();
    const double halfHeight = 10.0 * std::tan(glm::radians(25.0));
    const glm::dvec3 local(-halfHeight * aspect, 0, -10);
    const glm::dvec3 world = glm::dvec3(glm::inverse(View()) * glm::dvec4(local, 1.0));
    const Vector3f viewport = camera->WorldToViewportPoint(Vector3f(float(world.x), float(world.y), float(world.z)));
    EXPECT_NEAR(viewport.x, (200.0 - 200.25) / 400.5, 1e-4);
    EXPECT_NEAR(viewport.y, 0.5, 1e-4);
    EXPECT_NEAR(viewport.z, 10.0, 1e-4);

    // Viewport to world: the unrounded screen point, unprojected against the
    // rounded rectangle.
    const Vector3f back = camera->ViewportToWorldPoint(Vector3f(0, 0.5f, 10));
    ExpectVectorNear(back, ReferenceUnproject(*camera, 200.25, 300, 10, glm::dvec4(200, 0, 401, 600)), 1e-3);
}

TEST_F(CameraConversionTest, FrustumCornersLieAtTheDistanceInTheirOrder)
{
    Camera* camera = MakePlacedCamera(false);
    const double aspect = camera->GetAspect();
    const double tanHalf = std::tan(glm::radians(25.0));
    for (const Rectf viewport : {Rectf(0, 0, 1, 1), Rectf(0.25f, 0.5f, 0.5f, 0.25f)})
    {
        Vector3f corners[4];
        camera->CalculateFrustumCorners(viewport, 7.0f, 2, corners);
        const double x0 = (2 * viewport.x - 1) * tanHalf * aspect * 7;
        const double x1 = (2 * (viewport.x + viewport.width) - 1) * tanHalf * aspect * 7;
        const double y0 = (2 * viewport.y - 1) * tanHalf * 7;
        const double y1 = (2 * (viewport.y + viewport.height) - 1) * tanHalf * 7;
        ExpectVectorNear(corners[0], glm::dvec3(x0, y0, 7), 1e-4);
        ExpectVectorNear(corners[1], glm::dvec3(x0, y1, 7), 1e-4);
        ExpectVectorNear(corners[2], glm::dvec3(x1, y1, 7), 1e-4);
        ExpectVectorNear(corners[3], glm::dvec3(x1, y0, 7), 1e-4);
    }
    // Orthographic corners keep the size of the view at every distance.
    Camera* ortho = MakePlacedCamera(true);
    for (float z : {0.0f, 4.0f, 60.0f})
    {
        Vector3f corners[4];
        ortho->CalculateFrustumCorners(Rectf(0, 0, 1, 1), z, 2, corners);
        ExpectVectorNear(corners[0], glm::dvec3(-3 * aspect, -3, z), 1e-4);
        ExpectVectorNear(corners[2], glm::dvec3(3 * aspect, 3, z), 1e-4);
    }

    // The far plane's width at the far clip plane.
    EXPECT_NEAR(camera->GetFarPlaneWidth(), 2.0 * 100.0 * tanHalf * aspect, 1e-2);
    EXPECT_NEAR(ortho->GetFarPlaneWidth(), 6.0 * aspect, 1e-3);
}

TEST_F(CameraConversionTest, ViewportToCameraMapsDepthLinearlyIntoClipSpace)
{
    Camera* ortho = MakePlacedCamera(true);
    const double aspect = ortho->GetAspect();
    ExpectVectorNear(ortho->ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 9)), glm::dvec3(0, 0, 9), 1e-5);
    ExpectVectorNear(ortho->ViewportToCameraPoint(Vector3f(1, 0, 9)), glm::dvec3(3 * aspect, -3, 9), 1e-4);

    // Perspective: x and y belong to the clip depth 2 (z - near) / far - 1.
    Camera* camera = MakePlacedCamera(false);
    const double nz = 2.0 * ((20.0 - 0.5) / 100.0) - 1.0;
    const glm::dvec4 n = glm::inverse(Projection(*camera)) * glm::dvec4(1.0, 0.0, nz, 1.0);
    ExpectVectorNear(camera->ViewportToCameraPoint(Vector3f(1, 0.5f, 20)), glm::dvec3(n.x / n.w, n.y / n.w, 20), 1e-4);
}
} // namespace
