// The camera's data: defaults and Reset, the lazily computed matrices against
// glm, the pixel rectangle and its rounding, validity, the consistency
// clamps, the depth-texture warning, the target size, AllCameras and
// CopyFrom.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroupManager.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Testing/LogCapture.h"

#include <climits>
#include <cmath>

namespace
{
// Adds nothing to the shared base but a suite name. Each test starts with an 800 x 600 screen, and
// the base restores only the camera hooks and the screen, so changes to other globals must be
// undone in the test.
class CameraDataTest : public CameraTestBase
{
};

TEST_F(CameraDataTest, NewCameraHasTheDefaultsAndResetKeepsTheMasks)
{
    Camera* camera = MakeCamera();
    // The floats are compared exactly, since a default is stored as it is and not computed.
    EXPECT_EQ(camera->GetFov(), 60.0f);
    EXPECT_EQ(camera->GetNear(), 0.3f);
    EXPECT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_EQ(camera->GetOrthographicSize(), 5.0f);
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetClearFlags(), 1u);
    EXPECT_EQ(camera->GetBackgroundColor().r, 0.19215687f);
    EXPECT_EQ(camera->GetBackgroundColor().g, 0.3019608f);
    EXPECT_EQ(camera->GetBackgroundColor().b, 0.4745098f);
    EXPECT_EQ(camera->GetBackgroundColor().a, 0.0f);
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetEventMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetRenderingPath(), -1);
    EXPECT_EQ(camera->GetTargetEye(), 3);
    EXPECT_EQ(camera->GetTargetDisplay(), 0);
    EXPECT_TRUE(camera->GetHDR());
    EXPECT_TRUE(camera->GetAllowMSAA());
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_FALSE(camera->GetForceIntoRenderTexture());
    EXPECT_EQ(camera->GetStereoSeparation(), 0.022f);
    EXPECT_EQ(camera->GetStereoConvergence(), 10.0f);
    EXPECT_EQ(camera->GetCameraKind(), 1u);
    EXPECT_EQ(camera->GetOpaqueSortMode(), 0);
    EXPECT_FALSE(camera->GetClearStencilAfterLightingPass());
    EXPECT_TRUE(camera->GetUseJitteredProjectionForTransparent());
    EXPECT_EQ(camera->GetTargetState(), 0);
    EXPECT_TRUE(camera->GetTransparencySortFromSettings());
    for (int layer = 0; layer < Camera::kNumLayers; ++layer)
        EXPECT_EQ(camera->GetLayerCullDistances()[layer], 0.0f);
    // Enabled on an 800 x 600 screen: the implicit aspect follows it.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 800.0f / 600.0f);

    // Each value set here differs from its default, so the checks after Reset can tell a kept
    // value from a restored one. Only the two masks may survive.
    camera->SetCullingMask(0x100);
    camera->SetEventMask(0x3);
    camera->SetFov(20);
    camera->SetNear(2);
    camera->SetOrthographic(true);
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    camera->SetTargetDisplay(1);
    camera->SetTransparencySortMode(2);
    camera->Reset();
    EXPECT_EQ(camera->GetCullingMask(), 0x100u);
    EXPECT_EQ(camera->GetEventMask(), 0x3u);
    EXPECT_EQ(camera->GetFov(), 60.0f);
    EXPECT_EQ(camera->GetNear(), 0.3f);
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_EQ(camera->GetTargetDisplay(), 0);
    EXPECT_TRUE(camera->GetTransparencySortFromSettings());
}

TEST_F(CameraDataTest, ProjectionsMatchTheReferenceAndFollowTheirInputs)
{
    Camera* camera = MakeCamera();
    camera->SetAspect(1.5f);
    camera->SetFov(75.0f);
    camera->SetNear(0.5f);
    camera->SetFar(200.0f);
    ExpectMatrixNear(camera->GetProjectionMatrix(), glm::perspective(glm::radians(75.0), 1.5, 0.5, 200.0), 1e-5);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4.0f);
    // The orthographic size is half the height of the view. Size 4 with aspect 1.5 gives 4 * 1.5 =
    // 6 as half the width.
    ExpectMatrixNear(camera->GetProjectionMatrix(), glm::ortho(-6.0, 6.0, -4.0, 4.0, 0.5, 200.0), 1e-6);

    // A custom projection stays while the inputs change, until reset.
    const glm::dmat4 custom = glm::frustum(-1.0, 2.0, -1.0, 1.0, 1.0, 10.0);
    camera->SetProjectionMatrix(FromGlm(custom));
    // Must not show while the custom matrix is in place, but it is not lost: after the reset the
    // half height is 9 and the half width 9 * 1.5 = 13.5.
    camera->SetOrthographicSize(9.0f);
    ExpectMatrixNear(camera->GetProjectionMatrix(), custom, 1e-6);
    camera->ResetProjectionMatrix();
    ExpectMatrixNear(camera->GetProjectionMatrix(), glm::ortho(-13.5, 13.5, -9.0, 9.0, 0.5, 200.0), 1e-6);

    // The skybox projection keeps the far plane and takes the given near one.
    camera->SetOrthographic(false);
    ExpectMatrixNear(camera->GetSkyboxProjectionMatrix(2.0f), glm::perspective(glm::radians(75.0), 1.5, 2.0, 200.0),
                     1e-5);

    // CalculateProjectionMatrix uses the explicit values.
    Matrix4x4f explicitMatrix;
    // The arguments after the matrix are near, far, field of view and aspect. They all differ from
    // the camera's own values, so a value taken from the camera by mistake would show.
    camera->CalculateProjectionMatrix(explicitMatrix, 1.0f, 30.0f, 40.0f, 2.0f);
    ExpectMatrixNear(explicitMatrix, glm::perspective(glm::radians(40.0), 2.0, 1.0, 30.0), 1e-5);
}

TEST_F(CameraDataTest, CustomProjectionsGiveTheirClipPlanesBackWhenTheBlockIsDiagonal)
{
    Camera* camera = MakeCamera();
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    // Without a custom projection this is the camera's own near plane, returned exactly.
    EXPECT_EQ(camera->GetProjectionNear(), 0.3f);
    // The planes can be computed back from the third row. Here its last two terms are about
    // -1.01258 and -0.50314, so near is -0.50314 / (-1.01258 - 1) = 0.25 and far is -0.50314 /
    // (-1.01258 + 1) = 40.
    camera->SetProjectionMatrix(FromGlm(glm::perspective(glm::radians(50.0), 1.0, 0.25, 40.0)));
    EXPECT_NEAR(camera->GetProjectionNear(), 0.25, 1e-4);
    // The far plane divides by a difference close to zero, about -0.0126, which magnifies float
    // rounding. Its tolerance is therefore wider than the near plane's.
    EXPECT_NEAR(camera->GetProjectionFar(), 40.0, 1e-2);
    // An orthographic matrix needs another formula. Its terms are -2/7 and -11/7, so near is
    // (-11/7 + 1) / (-2/7) = 2 and far is (-11/7 - 1) / (-2/7) = 9.
    camera->SetProjectionMatrix(FromGlm(glm::ortho(-1.0, 1.0, -1.0, 1.0, 2.0, 9.0)));
    EXPECT_NEAR(camera->GetProjectionNear(), 2.0, 1e-5);
    EXPECT_NEAR(camera->GetProjectionFar(), 9.0, 1e-5);
    // An off-diagonal term (a sheared projection): the clip plane fields.
    Matrix4x4f sheared = FromGlm(glm::perspective(glm::radians(50.0), 1.0, 0.25, 40.0));
    // The depth terms still encode 0.25 and 40, but one off-diagonal element is enough to make the
    // camera fall back to the 0.3 and 1000 set at the top.
    sheared.Get(0, 1) = 0.25f;
    camera->SetProjectionMatrix(sheared);
    EXPECT_EQ(camera->GetProjectionNear(), 0.3f);
    EXPECT_EQ(camera->GetProjectionFar(), 1000.0f);
}

TEST_F(CameraDataTest, ImplicitViewFollowsTheTransformOnEveryReadAndCustomViewsStay)
{
    Camera* camera = MakeCamera();
    Transform& transform = TransformOf(*camera);
    const Vector3f position(3, -2, 7);
    const Quaternionf rotation = CameraTestRotation(1, 2, -0.5f, 35);
    transform.SetPositionAndRotation(position, rotation);
    // Scale is not part of the view.
    transform.SetLocalScale(Vector3f(2, 3, 4));
    // The reference is built from position and rotation alone, so it matches only if the camera
    // leaves the scale of (2, 3, 4) out.
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), ReferenceView(position, rotation), 1e-5);
    ExpectMatrixNear(camera->GetCameraToWorldMatrix(), glm::inverse(ReferenceView(position, rotation)), 1e-5);
    ExpectMatrixNear(camera->GetWorldToClipMatrix(),
                     ToGlm(camera->GetProjectionMatrix()) * ReferenceView(position, rotation), 1e-4);

    // Moving the transform is seen at the next read without any notice.
    const Vector3f moved(-1, 0, 4);
    transform.SetPosition(moved);
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), ReferenceView(moved, rotation), 1e-5);
    // Without a custom culling matrix the culling matrix is the world-to-clip matrix, so it has
    // followed the move as well.
    ExpectMatrixNear(camera->GetCullingMatrix(), ToGlm(camera->GetWorldToClipMatrix()), 1e-6);

    const glm::dmat4 custom = glm::translate(glm::dmat4(1.0), glm::dvec3(10, 20, 30));
    camera->SetWorldToCameraMatrix(FromGlm(custom));
    // Ignored while the custom view is set. The reset below must then use this position and not
    // the one that was current when the custom view was given.
    transform.SetPosition(Vector3f(5, 5, 5));
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), custom, 1e-6);
    camera->ResetWorldToCameraMatrix();
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), ReferenceView(Vector3f(5, 5, 5), rotation), 1e-5);

    // A custom culling matrix stays until reset.
    camera->SetCullingMatrix(FromGlm(custom));
    // Changes the implicit view and with it the world-to-clip matrix, so a culling matrix that
    // still followed the camera would differ from the custom one.
    transform.SetPosition(Vector3f(0, 0, 0));
    ExpectMatrixNear(camera->GetCullingMatrix(), custom, 1e-6);
    camera->ResetCullingMatrix();
    ExpectMatrixNear(camera->GetCullingMatrix(), ToGlm(camera->GetWorldToClipMatrix()), 1e-6);
}

TEST_F(CameraDataTest, PixelRectangleIsTheViewportOnTheTargetCutToIt)
{
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
    };
    // On 800 x 600 the second row spans x 400 to 1200 and is cut at 800, leaving 400. The third
    // spans -200 to 200 and keeps 0 to 200. A negative width gives width 0 at its left edge, and a
    // rectangle that starts beyond the target keeps its x of 1200 with width 0.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), Rectf(0, 0, 800, 600)},
        {Rectf(0.5f, 0, 1, 1), Rectf(400, 0, 400, 600)},
        {Rectf(-0.25f, 0.5f, 0.5f, 1), Rectf(0, 300, 200, 300)},
        {Rectf(0.25f, 0.25f, -0.5f, 0.5f), Rectf(200, 150, 0, 300)},
        {Rectf(1.5f, 0, 1, 1), Rectf(1200, 0, 0, 600)},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        EXPECT_EQ(camera->GetScreenViewportRect(), c.pixels) << c.viewport.x << " " << c.viewport.width;
    }
    // The implicit aspect follows the rectangle; a fixed one does not.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 400.0f / 600.0f);
    // An aspect set by hand stays through viewport changes until ResetAspect, which returns to the
    // value derived from the rectangle.
    camera->SetAspect(3.0f);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    EXPECT_EQ(camera->GetAspect(), 3.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 800.0f / 600.0f);
    // No height: aspect 1.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 0));
    // Width over height has no value for an empty rectangle, so a fixed 1 takes its place.
    EXPECT_EQ(camera->GetAspect(), 1.0f);
}

// The rounding needs neither camera nor screen, so this is a plain TEST.
TEST(CameraPixelRounding, EdgesRoundAndFarEdgesTruncateUnsigned)
{
    struct Case
    {
        Rectf rect;
        CameraPixelRect rounded;
    };
    // The edges are rounded and the size is their difference. In the first row the right edge
    // 110.6 becomes 111, and 111 - 10 = 101, although the width 100.2 alone would round to 100.
    // The bottom edge 61.1 becomes 61, and 61 - 11 = 50. Rectangles that share an edge thus meet
    // without a gap.
    const Case cases[] = {
        {Rectf(10.4f, 10.6f, 100.2f, 50.5f), {10, 11, 101, 50}},
        {Rectf(0, 0, 800, 600), {0, 0, 800, 600}},
        {Rectf(200.25f, 0, 400.5f, 600), {200, 0, 401, 600}},
        {Rectf(0.5f, 1.5f, 0, 0), {1, 2, 0, 0}},
        // A far edge below zero truncates to 0, so the width is -left.
        {Rectf(-3.0f, -2.0f, 1.0f, 1.0f), {-3, -2, 3, 2}},
        // Edges beyond the integers saturate; NaN counts as 0.
        {Rectf(5e9f, NAN, 0, 0), {INT32_MAX, 0, int32_t(4294967040u - uint32_t(INT32_MAX)), 0}},
    };
    for (const Case& c : cases)
    {
        const CameraPixelRect r = RoundToPixelRect(c.rect);
        EXPECT_EQ(r, c.rounded) << c.rect.x << " -> " << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

TEST_F(CameraDataTest, ValidToRenderNeedsAVisibleViewportAndSoundPlanes)
{
    struct Case
    {
        Rectf viewport;
        bool orthographic;
        float nearPlane, farPlane, fov, size;
        bool valid;
    };
    // The rows come in pairs around a limit. A viewport that only touches the target's border is
    // not visible, and a width of 0.00001 is too small while 0.00002 is enough. Perspective needs
    // a positive near plane and a usable field of view. Orthographic ignores both but needs a size
    // whose magnitude is not close to zero, so -1 is valid.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), false, 0.3f, 1000, 60, 5, true},
        {Rectf(1, 0, 1, 1), false, 0.3f, 1000, 60, 5, false},
        {Rectf(-1, 0, 1, 1), false, 0.3f, 1000, 60, 5, false},
        {Rectf(0, 1, 1, 1), false, 0.3f, 1000, 60, 5, false},
        {Rectf(0, 0, 0.00001f, 1), false, 0.3f, 1000, 60, 5, false},
        {Rectf(0, 0, 0.00002f, 1), false, 0.3f, 1000, 60, 5, true},
        {Rectf(0, 0, 1, 0), false, 0.3f, 1000, 60, 5, false},
        {Rectf(0, 0, 1, 1), false, 5, 5, 60, 5, false},
        {Rectf(0, 0, 1, 1), false, 0, 10, 60, 5, false},
        {Rectf(0, 0, 1, 1), true, 0, 10, 60, 5, true},
        {Rectf(0, 0, 1, 1), true, -1, 10, 60, 5, true},
        {Rectf(0, 0, 1, 1), false, 0.3f, 1000, 0.0000005f, 5, false},
        {Rectf(0, 0, 1, 1), true, 0.3f, 1000, 0, 5, true},
        {Rectf(0, 0, 1, 1), true, 0.3f, 1000, 60, -0.0000005f, false},
        {Rectf(0, 0, 1, 1), true, 0.3f, 1000, 60, -1, true},
    };
    Camera* camera = MakeCamera();
    // The rows have no names, so a failure reports this zero-based index into the table.
    int index = 0;
    for (const Case& c : cases)
    {
        // One camera serves all rows, so each row sets all six values. One left out would carry
        // over from the row before.
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->SetFov(c.fov);
        camera->SetOrthographicSize(c.size);
        EXPECT_EQ(camera->IsValidToRender(), c.valid) << "case " << index;
        ++index;
    }
}

TEST_F(CameraDataTest, ConsistencyClampsPlanesAndRenderingPath)
{
    Camera* camera = MakeCamera();
    // The setters take out-of-range values, and the limits are applied by CheckConsistency. In
    // perspective near rises from 0.001 to 0.01, far has to end above it, and path 7 is cut to 3.
    camera->SetNear(0.001f);
    camera->SetFar(0.005f);
    camera->SetRenderingPath(7);
    camera->CheckConsistency();
    EXPECT_EQ(camera->GetNear(), 0.01f);
    // Only a lower bound is checked, which leaves the exact distance between the planes to the
    // camera.
    EXPECT_GE(camera->GetFar(), 0.02f);
    EXPECT_EQ(camera->GetRenderingPath(), 3);

    camera->SetOrthographic(true);
    // The same near plane as above, but in orthographic mode it is kept. The path is limited at
    // the lower end too, from -4 to -1.
    camera->SetNear(0.001f);
    camera->SetFar(500.0f);
    camera->SetRenderingPath(-4);
    camera->CheckConsistency();
    EXPECT_EQ(camera->GetNear(), 0.001f);
    EXPECT_EQ(camera->GetFar(), 500.0f);
    EXPECT_EQ(camera->GetRenderingPath(), -1);
}

TEST_F(CameraDataTest, DeferredPathsNeedTheDeviceAPerspectiveAndNoObliquePlane)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are process-wide and the base fixture does not restore them, so the test
    // saves them and writes them back at the end.
    const bool savedLighting = caps.hasDeferredLighting;
    const bool savedShading = caps.hasDeferredShading;
    Camera* camera = MakeCamera();
    // Both flags are set explicitly, so the expected paths do not depend on the device the tests
    // start with.
    caps.hasDeferredLighting = false;
    caps.hasDeferredShading = true;
    camera->SetRenderingPath(0);
    EXPECT_EQ(camera->CalculateRenderingPath(), 0);
    camera->SetRenderingPath(2);
    // Path 2 needs the lighting flag, which is off, and falls back to 1. Path 3 needs the shading
    // flag, which is on, and stays.
    EXPECT_EQ(camera->CalculateRenderingPath(), 1);
    camera->SetRenderingPath(3);
    EXPECT_EQ(camera->CalculateRenderingPath(), 3);
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    // A single term in the depth row makes the near plane oblique. This alone turns path 3 into 1
    // although the device still supports it.
    oblique.Get(2, 0) = 0.1f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_EQ(camera->CalculateRenderingPath(), 1);
    // Removes the oblique matrix first, so that the next fallback can only come from the
    // orthographic mode.
    camera->ResetProjectionMatrix();
    camera->SetOrthographic(true);
    EXPECT_EQ(camera->CalculateRenderingPath(), 1);
    caps.hasDeferredLighting = savedLighting;
    caps.hasDeferredShading = savedShading;
}

TEST_F(CameraDataTest, MotionVectorsWithoutDepthWarnAndAddDepth)
{
    Camera* camera = MakeCamera();
    LogCapture log;
    camera->SetDepthTextureMode(4);
    // The mode is a set of bits, with 4 for motion vectors and 1 for depth. 4 lacks the depth bit
    // and becomes 4 + 1 = 5, and 6 becomes 7 below.
    EXPECT_EQ(camera->GetDepthTextureMode(), 5u);
    EXPECT_EQ(log.Count(LogType_Warning, "Motion vectors require depth texture. Adding this flag to depthTexureMode"),
              1u);
    camera->SetDepthTextureMode(6);
    EXPECT_EQ(camera->GetDepthTextureMode(), 7u);
    camera->SetDepthTextureMode(2);
    EXPECT_EQ(camera->GetDepthTextureMode(), 2u);
    // Three modes were set but only two warnings logged: mode 2 has no motion vector bit, so it is
    // stored unchanged and in silence.
    EXPECT_EQ(log.Count(), 2u);
}

// The display hook is a plain function without a context argument, so the test sets its answer
// through this variable.
int s_CameraTestDisplayCount = 1;
int CameraTestDisplayCount()
{
    return s_CameraTestDisplayCount;
}
// Three listed displays; display i renders at 100 i x 50 i.
const int s_CameraTestDisplays[3] = {};
void CameraTestDisplaySize(const void* handle, int32_t* width, int32_t* height)
{
    // A handle is the address of an array element, so its distance from the start is the display
    // index. Display 2 reports 200 x 100, and display 0 would report 0 x 0.
    const auto displayIndex = static_cast<int32_t>(static_cast<const int*>(handle) - s_CameraTestDisplays);
    *width = 100 * displayIndex;
    *height = 50 * displayIndex;
}
bool CameraTestTextureSize(InstanceID texture, int& width, int& height)
{
    // ID 42 stands for the only existing render texture. For any other ID the sizes are left
    // untouched and false tells the caller to look elsewhere.
    if (texture != InstanceID(42))
        return false;
    width = 256;
    height = 128;
    return true;
}

TEST_F(CameraDataTest, TargetSizeComesFromTextureBuffersDisplayOrScreen)
{
    Camera* camera = MakeCamera();
    // Display 2 on a device with one display: the screen.
    camera->SetTargetDisplay(2);
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(800, 600));
    EXPECT_TRUE(DorodIsDisplayActive(0));
    EXPECT_FALSE(DorodIsDisplayActive(2));

    DorodPlayerLoopHooks hooks;
    hooks.displayCount = &CameraTestDisplayCount;
    s_CameraTestDisplayCount = 3;
    SetDorodPlayerLoopHooks(&hooks);
    const void* handles[3] = {&s_CameraTestDisplays[0], &s_CameraTestDisplays[1], &s_CameraTestDisplays[2]};
    DorodUpdateDisplayList(handles, 3);
    SetDorodRenderingBufferSizeQuery(&CameraTestDisplaySize);
    // Display 2 is now listed and the device reports three displays, so the size comes from the
    // query.
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(200, 100));
    camera->SetTargetDisplay(0);
    // Display 0 takes its size from the screen. Had the query been asked, the result would be 0 x
    // 0.
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(800, 600));
    // These globals refer to test functions and the local hooks object, and the base fixture does
    // not know about them, so they are cleared here.
    SetDorodRenderingBufferSizeQuery(nullptr);
    DorodResetDisplayList();
    SetDorodPlayerLoopHooks(nullptr);

    // A colour buffer other than the back buffer, then a target texture.
    RenderSurfaceBase surface = {};
    surface.width = 64;
    surface.height = 32;
    RenderSurfaceBase* colors[1] = {&surface};
    camera->SetTargetBuffers(1, colors, nullptr);
    EXPECT_EQ(camera->GetScreenViewportRect(), Rectf(0, 0, 64, 32));
    CameraHooks cameraHooks;
    cameraHooks.getRenderTextureSize = &CameraTestTextureSize;
    // Needs no clean-up in this test, because the base fixture puts back the hooks it saved in
    // SetUp.
    SetCameraHooks(&cameraHooks);
    camera->SetTargetTexture(InstanceID(42));
    // The buffers set above are still in place, so the target texture wins over them.
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(256, 128));
    // A reference that is no render texture falls through.
    camera->SetTargetTexture(InstanceID(43));
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(64, 32));
    camera->SetTargetBuffers(0, nullptr, nullptr);
    // Texture 43 is still set but has no size, and the buffers are gone, so the search ends at the
    // screen. Without a screen the size is zero, as the last check shows.
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(800, 600));
    SetScreenManager(nullptr);
    EXPECT_EQ(camera->GetCameraTargetSize(), Vector2f(0, 0));
}

std::vector<const Camera*> s_CameraTestDroppedLOD;
InstanceID s_CameraTestReleasedTexture = kInstanceIDNone;
void CameraTestDropLOD(const Camera& camera)
{
    s_CameraTestDroppedLOD.push_back(&camera);
}
void CameraTestRelease(InstanceID texture)
{
    s_CameraTestReleasedTexture = texture;
}

TEST_F(CameraDataTest, AllCamerasListsEveryCameraAndSwapRemovesOnDestroy)
{
    CameraHooks hooks;
    hooks.removeCameraLODData = &CameraTestDropLOD;
    hooks.releaseRenderTexture = &CameraTestRelease;
    // Replaces the hooks the engine installed, including the one for the LOD groups, until the
    // base fixture restores them.
    SetCameraHooks(&hooks);
    s_CameraTestDroppedLOD.clear();
    // The list is process-wide and may already hold cameras, so all positions below are counted
    // from this size.
    const size_t before = Camera::GetAllCameras().size();
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    Camera* c = MakeCamera();
    // A reference to the live list, so the checks after the destruction see the removal without
    // asking again.
    const dynamic_array<Camera*>& all = Camera::GetAllCameras();
    ASSERT_EQ(all.size(), before + 3);
    EXPECT_EQ(all[before], a);
    EXPECT_EQ(all[before + 2], c);
    // Taken while the camera still exists, since it can no longer be asked for its game object
    // after the destruction.
    GameObject* gameObjectA = &a->GetGameObject();
    a->SetTargetTexture(InstanceID(77));
    DestroyGameObjectHierarchy(gameObjectA);
    // Its clean-up released its target and told the LOD groups.
    EXPECT_EQ(s_CameraTestReleasedTexture, InstanceID(77));
    ASSERT_EQ(s_CameraTestDroppedLOD.size(), 1u);
    // Compares the address only. The camera is destroyed by now and a must not be dereferenced.
    EXPECT_EQ(s_CameraTestDroppedLOD[0], a);
    // The base fixture destroys everything in this list at the end, so an object the test has
    // destroyed itself must be taken out.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), gameObjectA));
    ASSERT_EQ(all.size(), before + 2);
    // The last camera moves into the freed slot: a, b, c becomes c, b. The order of the list is
    // therefore not stable when a camera is destroyed.
    EXPECT_EQ(all[before], c);
    EXPECT_EQ(all[before + 1], b);
}

TEST_F(CameraDataTest, CopyFromTakesTransformLayerAndState)
{
    Camera* source = MakeCamera();
    Camera* copy = MakeCamera();
    const Quaternionf rotation = CameraTestRotation(0, 1, 0, 90);
    TransformOf(*source).SetPositionAndRotation(Vector3f(4, 5, 6), rotation);
    TransformOf(*source).SetLocalScale(Vector3f(2, 2, 2));
    source->GetGameObject().SetLayer(9);
    source->SetFov(33);
    source->SetCullingMask(0x10);
    source->SetReplacementShader(InstanceID(0), "RenderType");
    // A matrix that no position and rotation could produce. The copy can return it only if the
    // custom view itself was taken over, not one derived from the copied transform.
    source->SetWorldToCameraMatrix(FromGlm(glm::dmat4(2.0)));
    copy->CopyFrom(*source);
    EXPECT_EQ(TransformOf(*copy).GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_NEAR(TransformOf(*copy).GetPosition().x, 4.0f, 1e-5f);
    EXPECT_NEAR(TransformOf(*copy).GetRotation().y, rotation.y, 1e-6f);
    EXPECT_EQ(copy->GetGameObject().GetLayer(), 9u);
    EXPECT_EQ(copy->GetFov(), 33.0f);
    EXPECT_EQ(copy->GetCullingMask(), 0x10u);
    EXPECT_EQ(copy->GetReplacementTag(), core::string("RenderType"));
    // The tolerance of 0 asks for an exact copy.
    ExpectMatrixNear(copy->GetWorldToCameraMatrix(), glm::dmat4(2.0), 0);
    // The tag is a copy of its own.
    source->SetReplacementShader(InstanceID(0), "Other");
    EXPECT_EQ(copy->GetReplacementTag(), core::string("RenderType"));
}
} // namespace

// Keeps the hooks from the engine's start-up, unlike the test of the camera list, so it covers the
// real connection between a camera's destruction and the LOD group manager.
TEST_F(CameraDataTest, TheLODGroupsForgetACameraWhenItIsDestroyed)
{
    LODGroupManager* manager = GetLODGroupManager();
    ASSERT_NE(manager, nullptr);
    const size_t before = manager->GetCameraStateCount();
    Camera* camera = MakeCamera();
    LODParameters parameters;
    parameters.fieldOfView = 60.0f;
    // Calculating LOD data for a camera is what makes the manager hold a state for it. The state
    // is kept under the camera's instance ID.
    manager->CalculateCameraLODData(camera->GetInstanceID(), parameters, 0.0f);
    ASSERT_EQ(manager->GetCameraStateCount(), before + 1);
    GameObject* gameObject = &camera->GetGameObject();
    DestroyGameObjectHierarchy(gameObject);
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), gameObject));
    // The test tells the manager nothing itself, so the count can drop only through the clean-up
    // of the destroyed camera.
    EXPECT_EQ(manager->GetCameraStateCount(), before);
}
