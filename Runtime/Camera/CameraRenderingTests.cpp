// Camera rendering and the render manager on the recording device: the order
// of a frame's cameras, each camera's target, clear, viewport, matrices and
// built-in values, the guards of the render proper, and the built-in values
// worked out by hand.
#include "Runtime/Camera/CameraRendering.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <cmath>
#include <string>

namespace
{
// What each clear saw: the camera, the bound target and the built-in values.
struct ClearRecord
{
    // Copied from g_BoundTarget, so it names the last target bound before the clear, either
    // "texture" or "screen x" with a count. A clear without a new binding repeats the earlier
    // name.
    std::string target;
    // Bit 1 is colour and 6 is depth with stencil, so 7 clears everything.
    uint32_t bits;
    ColorRGBAf color;
    // Read from the device at the moment of the clear. A viewport set after the clear would not
    // show up here.
    RectInt viewport;
    Vector4f zBuffer;
    Vector4f screen;
    Vector4f projectionParams;
    Matrix4x4f view;
};
// One entry per call of the clear hook, in call order, so an index is also the position of a
// camera in the frame. Tests that render more than once empty it in between or count the sum.
std::vector<ClearRecord> g_Clears;
std::string g_BoundTarget;
// The one ID for which TestTextureSize reports a size. While it is kInstanceIDNone every size
// query fails, and TearDown puts it back to that so no ID leaks into the next test.
InstanceID g_TextureID = kInstanceIDNone;
// Read through TestColorSpace at each query, so a test can switch the colour space between two
// renders of the same camera.
int g_ColorSpace = 0;

int TestColorSpace()
{
    return g_ColorSpace;
}

// Reports 256 x 128 for the registered texture. That aspect of 2 differs from the screen's 4 / 3,
// so a matrix or viewport built from the wrong target is noticed. On failure width and height are
// left as they were.
bool TestTextureSize(InstanceID texture, int& width, int& height)
{
    if (texture == kInstanceIDNone || texture != g_TextureID)
        return false;
    width = 256;
    height = 128;
    return true;
}

// Takes the place of the real binding and keeps just its kind: any valid texture ID gives
// "texture", none gives the screen with its count, such as "screen x1". Which texture was bound is
// not recorded.
void RecordTargets(InstanceID texture, int count, RenderSurfaceBase* const*, RenderSurfaceBase*)
{
    g_BoundTarget = texture != kInstanceIDNone ? "texture" : "screen x" + std::to_string(count);
}

// Takes the place of the real clear and photographs the device instead. Viewport, view matrix and
// built-in vectors come from the current device rather than from the arguments, so a record is
// right only if the render set them all before it cleared.
void RecordClear(uint32_t bits, const ColorRGBAf& color, float, uint32_t, GlobalShaderState&)
{
    GfxDevice& device = *GetGfxDevice();
    const BuiltinShaderValues& b = device.GetBuiltinParamValues();
    g_Clears.push_back(ClearRecord{g_BoundTarget, bits, color, device.GetViewport(), b.vectors[kShaderVecZBufferParams],
                                   b.vectors[kShaderVecScreenParams], b.vectors[kShaderVecProjectionParams],
                                   device.GetViewMatrix()});
}

// Runs each test with recording hooks for binding and clearing, a null device and a colour space
// under the test's control. All of these are global, so whatever SetUp installs has to be undone
// in TearDown.
class CameraRenderingTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        // Has to be read before SetCameraRenderHooks below, or TearDown would put the recording
        // hooks back instead of the earlier ones.
        m_SavedRenderHooks = GetCameraRenderHooks();
        CameraRenderHooks hooks;
        hooks.activateTargets = &RecordTargets;
        hooks.clearRenderTarget = &RecordClear;
        SetCameraRenderHooks(&hooks);
        // Starts from the hooks in force and swaps one function, so the others keep working. The
        // render hooks above start from a default CameraRenderHooks instead, with two functions
        // filled in.
        CameraHooks cameraHooks = GetCameraHooks();
        cameraHooks.getRenderTextureSize = &TestTextureSize;
        SetCameraHooks(&cameraHooks);
        // The built-in values are written straight into the device's record,
        // which the recording device takes over from its inner device after
        // every call: tests read them on the null device and the calls on
        // the recording device.
        SetGfxDevice(&m_Inner);
        SetActiveColorSpaceQuery(&TestColorSpace);
        g_ColorSpace = 0;
        g_Clears.clear();
        g_BoundTarget.clear();
        // Cameras of earlier tests are gone; their IDs no longer resolve.
        ASSERT_NE(GetRenderManagerPtr(), nullptr);
    }
    void TearDown() override
    {
        // The base is torn down first, while the device and the recording hooks are still
        // installed for anything its clean-up calls.
        CameraTestBase::TearDown();
        SetActiveColorSpaceQuery(nullptr);
        // The devices are members of the fixture and die with it, so the global pointer must let
        // go of them here.
        SetGfxDevice(nullptr);
        SetCameraRenderHooks(&m_SavedRenderHooks);
        g_TextureID = kInstanceIDNone;
    }

    // Renders camera through the render proper, as the render manager does.
    void RenderCulled(Camera& camera, uint32_t flags = kCameraRenderSetViewport,
                      Camera::AfterFlaresCallback afterFlares = nullptr)
    {
        // The results are not filled by a cull, so the outcome depends on the camera, the hooks
        // and the settings alone. A test that needs shadow casters builds its own CullResults and
        // calls the camera directly.
        CullResults results;
        camera.RenderCulled(results, m_Context, nullptr, flags, &Camera::DefaultPerformRenderFunction::Instance(),
                            afterFlares);
    }

    // Declared before m_Device, which is built with a reference to it: members are constructed in
    // this order and destroyed in reverse, so the inner device outlives its wrapper.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    CameraRenderHooks m_SavedRenderHooks;
};

// Filters the log down to calls with one of the given names, keeping the log's order. The opening
// bracket is part of the comparison, so "SetViewport" does not also match a longer name that
// begins the same way. A name given twice would list its calls twice.
std::vector<std::string> CallsNamed(const GfxDeviceRecording& device, const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    for (const std::string& line : device.GetLog())
        for (const std::string& name : names)
            if (line.compare(0, name.size() + 1, name + "(") == 0)
                lines.push_back(line);
    return lines;
}
} // namespace

TEST(CameraBuiltinValues, ZBufferParamsByHand)
{
    // near 0.3, far 1000: x = far / near = 3333.33, y = 1 / far = 0.001.
    const Vector4f normal = CameraZBufferParams(0.3f, 1000.0f, false);
    // x is 1 - far / near and y is far / near. z and w are these two divided by far: -3332.3333 *
    // 0.001 = -3.3323 and 3333.3333 * 0.001 = 3.3333.
    EXPECT_NEAR(normal.x, -3332.3333, 0.01);
    EXPECT_NEAR(normal.y, 3333.3333, 0.01);
    EXPECT_NEAR(normal.z, -3.3323333, 1e-4);
    EXPECT_NEAR(normal.w, 3.3333333, 1e-4);
    // With reversed depth x becomes far / near - 1 and y becomes 1. Dividing by far again gives z
    // = 3.3323 and w = 0.001.
    const Vector4f reversed = CameraZBufferParams(0.3f, 1000.0f, true);
    EXPECT_NEAR(reversed.x, 3332.3333, 0.01);
    EXPECT_FLOAT_EQ(reversed.y, 1.0f);
    EXPECT_NEAR(reversed.z, 3.3323333, 1e-4);
    EXPECT_FLOAT_EQ(reversed.w, 0.001f);
    // Near 0 uses far itself, far 0 gives y = 1.
    EXPECT_EQ(CameraZBufferParams(0.0f, 10.0f, false).y, 10.0f);
    // far / near is 0 here, and the factor 1 in place of 1 / far keeps w at 0. A plain division by
    // far would be 0 / 0, a NaN that equals nothing.
    EXPECT_EQ(CameraZBufferParams(1.0f, 0.0f, false).w, 0.0f);
}

TEST(CameraBuiltinValues, BackgroundColourInLinearSpace)
{
    const ColorRGBAf linear = CameraClearColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true);
    // ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.21404.
    EXPECT_NEAR(linear.r, 0.21404, 1e-4);
    EXPECT_NEAR(linear.g, 0.21404, 1e-4);
    EXPECT_NEAR(linear.b, 0.21404, 1e-4);
    // Alpha is coverage rather than light and passes through unconverted, hence the exact
    // comparison.
    EXPECT_EQ(linear.a, 0.5f);
    EXPECT_EQ(CameraClearColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), false).r, 0.5f);
    // 0.04045 is the end of the straight part of the sRGB curve and still belongs to it, so the
    // value is divided by 12.92 and not raised to a power.
    EXPECT_FLOAT_EQ(CameraGammaToLinear(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(CameraGammaToLinear(1.0f), 1.0f);
    // Above 1 a plain power of 2.2 applies: 2 gives about 4.59, where the sRGB formula would give
    // about 4.95. The test therefore tells the two branches apart.
    EXPECT_FLOAT_EQ(CameraGammaToLinear(2.0f), std::pow(2.0f, 2.2f));
}

TEST(CameraBuiltinValues, ClearBitsByKind)
{
    // Each row holds the four arguments of CameraClearBits and the expected mask.
    struct Case
    {
        uint32_t kind;
        bool skybox;
        bool requiresColor;
        bool colorOnly;
        uint32_t bits;
    };
    // Kind 1 leaves colour out (6) only if there is a skybox and colour is not required; otherwise
    // it clears all (7). colorOnly then keeps just bit 1 of the mask: 7 becomes 1 and 6 becomes 0.
    for (const Case& c : {Case{1, true, false, false, 6}, Case{1, true, true, false, 7}, Case{1, false, false, false, 7},
                          Case{2, false, false, false, 7}, Case{3, false, false, false, 6},
                          Case{4, false, false, false, 0}, Case{2, false, false, true, 1},
                          Case{3, false, false, true, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.kind << c.skybox << c.requiresColor << c.colorOnly);
        EXPECT_EQ(CameraClearBits(c.kind, c.skybox, c.requiresColor, c.colorOnly), c.bits);
    }
}

// Renders the same frame twice, first on the recording device for the order of the calls, then on
// the null device for the built-in values seen by each clear.
TEST_F(CameraRenderingTest, ThreeCamerasRenderOffscreenFirstThenByDepth)
{
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    Camera* c = MakeCamera();
    // The cameras are already registered by now, and a new depth alone does not move a camera in
    // the list. The loop further down has to take each one out and add it again.
    a->SetDepth(0);
    b->SetDepth(-1);
    c->SetDepth(0);
    a->SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    b->SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    c->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    a->SetClearFlags(kCameraClearSolidColor);
    // b is the one camera that keeps the colour buffer, so its record can be told from the others
    // by its bits, 6 against 7.
    b->SetClearFlags(kCameraClearDepth);
    c->SetClearFlags(kCameraClearSolidColor);
    // A quarter of the 800 x 600 screen, which gives the viewport 400 x 300 with an unchanged
    // aspect of 4 / 3.
    a->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    // b alone is moved, so its recorded view shows that the matrix of the camera being rendered
    // was loaded, and not one left by its neighbour.
    TransformOf(*b).SetPosition(Vector3f(1, 2, 3));
    // Re-registration places each camera by its new depth.
    for (Camera* camera : {a, b, c})
    {
        GetRenderManagerPtr()->RemoveCamera(camera);
        GetRenderManagerPtr()->AddCamera(camera);
    }
    // c renders into a texture: it leaves for the off-screen list.
    g_TextureID = m_GameObjects.front()->GetInstanceID();
    // The ID belongs to a game object, which is enough because the size hook merely compares IDs.
    // It is registered first, so a size query made from this call on already gets 256 x 128.
    c->SetTargetTexture(g_TextureID);
    RenderManager& manager = *GetRenderManagerPtr();
    // An assertion that stops the test, since the next lines index the list.
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 2u);
    EXPECT_EQ(manager.GetOnscreenCameras()[0], b->GetInstanceID());
    EXPECT_EQ(manager.GetOnscreenCameras()[1], a->GetInstanceID());
    ASSERT_EQ(manager.GetOffscreenCameras().size(), 1u);

    SetGfxDevice(&m_Device);
    // Drops whatever was logged before, so the log starts with the first camera of the frame.
    m_Device.ClearLog();
    manager.RenderOffscreenCameras();
    manager.RenderCameras(0);
    // Per camera: viewport, projection, then the scissored clear; the scene
    // render may load the projection again afterwards.
    const std::vector<std::string> calls =
        CallsNamed(m_Device, {"SetViewport", "SetProjectionMatrix", "SetScissorRect", "DisableScissor"});
    std::vector<std::string> firstOfEach;
    // Keeps a projection only if it directly follows a viewport in the filtered list, which is the
    // first load of each camera. 20 and 12 are the lengths of the two names with their bracket,
    // and k == 0 is tested first so that calls[k - 1] is not read before the start.
    for (size_t k = 0; k < calls.size(); ++k)
        if (k == 0 || calls[k].compare(0, 20, "SetProjectionMatrix(") != 0 ||
            calls[k - 1].compare(0, 12, "SetViewport(") == 0)
            firstOfEach.push_back(calls[k]);
    // The projections by hand: fov 60 gives cot 30 = 1.73205, divided by the
    // aspect (2 for the 256 x 128 texture, 4 / 3 for the screen and for a's
    // quarter); near 0.3 and far 1000 give -1.0006 and -0.60018.
    EXPECT_EQ(firstOfEach, (std::vector<std::string>{
                               "SetViewport((0 0 256 128))",
                               "SetProjectionMatrix([0.866025 0 0 0; 0 1.73205 0 0; 0 0 -1.0006 -0.60018; 0 0 -1 0])",
                               "SetScissorRect((0 0 256 128))",
                               "DisableScissor()",
                               "SetViewport((0 0 800 600))",
                               "SetProjectionMatrix([1.29904 0 0 0; 0 1.73205 0 0; 0 0 -1.0006 -0.60018; 0 0 -1 0])",
                               "SetScissorRect((0 0 800 600))",
                               "DisableScissor()",
                               "SetViewport((0 0 400 300))",
                               "SetProjectionMatrix([1.29904 0 0 0; 0 1.73205 0 0; 0 0 -1.0006 -0.60018; 0 0 -1 0])",
                               "SetScissorRect((0 0 400 300))",
                               "DisableScissor()",
                           }));

    // Back to the null device, where the built-in values can be read. The recorded pass has filled
    // g_Clears too, so it is emptied before the frame runs again.
    SetGfxDevice(&m_Inner);
    g_Clears.clear();
    manager.RenderOffscreenCameras();
    manager.RenderCameras(0);

    // One clear per camera in the order c, b, a. The test stops on another count because the
    // records are indexed below.
    ASSERT_EQ(g_Clears.size(), 3u);
    // The off-screen camera: its texture whole, solid colour.
    EXPECT_EQ(g_Clears[0].target, "texture");
    EXPECT_EQ(g_Clears[0].bits, 7u);
    EXPECT_EQ(g_Clears[0].color.b, 1.0f);
    EXPECT_EQ(g_Clears[0].viewport, (RectInt{0, 0, 256, 128}));
    EXPECT_EQ(g_Clears[0].screen.x, 256.0f);
    EXPECT_EQ(g_Clears[0].screen.y, 128.0f);
    // Depth -1 before depth 0; b clears depth and stencil only.
    EXPECT_EQ(g_Clears[1].target, "screen x1");
    EXPECT_EQ(g_Clears[1].bits, 6u);
    EXPECT_EQ(g_Clears[1].viewport, (RectInt{0, 0, 800, 600}));
    ExpectMatrixNear(g_Clears[1].view, ReferenceView(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1)), 1e-5);
    EXPECT_EQ(g_Clears[2].bits, 7u);
    EXPECT_EQ(g_Clears[2].color.r, 1.0f);
    EXPECT_EQ(g_Clears[2].viewport, (RectInt{0, 0, 400, 300}));
    // The screen vector holds the pixel size of the camera's viewport, not that of the screen: 400
    // wide, and z = 1 + 1 / 400 = 1.0025.
    EXPECT_EQ(g_Clears[2].screen.x, 400.0f);
    EXPECT_FLOAT_EQ(g_Clears[2].screen.z, 1.0f + 1.0f / 400.0f);
    // The depth direction is taken from the device caps, as the expected values differ completely
    // between the two. Function and inputs are the same as for the render, so x can be compared
    // exactly.
    const Vector4f z = CameraZBufferParams(a->GetNear(), a->GetFar(), GetGraphicsCaps().usesReversedDepth);
    EXPECT_EQ(g_Clears[2].zBuffer.x, z.x);
    EXPECT_EQ(g_Clears[2].projectionParams.y, a->GetNear());
    EXPECT_EQ(g_Clears[2].projectionParams.z, a->GetFar());
    EXPECT_FLOAT_EQ(g_Clears[2].projectionParams.w, 1.0f / a->GetFar());

    // a was the last camera drawn and is still the current one when the pass is over.
    EXPECT_EQ(manager.GetCurrentCamera(), a);
}

TEST_F(CameraRenderingTest, BuiltinValuesOfARender)
{
    Camera* camera = MakeCamera();
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    // A turn about a tilted axis fills all nine rotation entries of the view, so a swapped row or
    // a wrong sign cannot hide behind a zero.
    const Quaternionf rotation = CameraTestRotation(0.3f, 1, 0.2f, 40);
    TransformOf(*camera).SetPositionAndRotation(Vector3f(4, -2, 7), rotation);
    // Makes the device report a flipped projection, which is what turns the x of the projection
    // parameters into -1 below. It must be set before the render that writes the values.
    m_Inner.SetInvertProjectionMatrix(true);
    RenderCulled(*camera);

    const BuiltinShaderValues& b = GetGfxDevice()->GetBuiltinParamValues();
    EXPECT_EQ(b.vectors[kShaderVecProjectionParams].x, -1.0f);
    EXPECT_FLOAT_EQ(b.vectors[kShaderVecProjectionParams].y, 0.3f);
    EXPECT_FLOAT_EQ(b.vectors[kShaderVecProjectionParams].z, 1000.0f);
    EXPECT_FLOAT_EQ(b.vectors[kShaderVecProjectionParams].w, 0.001f);
    EXPECT_EQ(b.vectors[kShaderVecWorldSpaceCameraPos].x, 4.0f);
    EXPECT_EQ(b.vectors[kShaderVecWorldSpaceCameraPos].w, 0.0f);
    // The loop below takes the six planes from consecutive slots starting at this one, so the
    // start of the block is tied to its shader name first.
    EXPECT_STREQ(BuiltinShaderParamNames::GetVectorName(kShaderVecCameraWorldClipPlanes0), "dorod_CameraWorldClipPlanes0");

    // "dorod_WorldToCamera" is the view without its z flip.
    const glm::dmat4 view = ReferenceView(Vector3f(4, -2, 7), rotation);
    // Scaling from the left negates the third row of the view, its z output, and leaves the other
    // rows alone.
    const glm::dmat4 worldToCamera = glm::scale(glm::dmat4(1.0), glm::dvec3(1, 1, -1)) * view;
    ExpectMatrixNear(b.matrices[kShaderMatWorldToCamera], worldToCamera, 1e-5);
    ExpectMatrixNear(b.matrices[kShaderMatCameraToWorld], glm::inverse(worldToCamera), 1e-4);

    // The six planes of device projection * view, extracted in double.
    const glm::dmat4 clip = ToGlm(GetGfxDevice()->GetDeviceProjectionMatrix()) * view;
    // Planes come in pairs for x, y and z, plus before minus. For i = 3, row is 1 and sign is -1,
    // which gives the fourth row of the matrix minus its second.
    for (int i = 0; i < 6; ++i)
    {
        const int row = i / 2;
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        glm::dvec4 plane;
        // glm indexes the column first, so clip[c][3] walks along the fourth row.
        for (int c = 0; c < 4; ++c)
            plane[c] = clip[c][3] + sign * clip[c][row];
        // Dividing by the length of the normal turns w into a distance in world units. Planes that
        // differ by a scale alone would otherwise not compare equal.
        plane /= glm::length(glm::dvec3(plane));
        const Vector4f& actual = b.vectors[kShaderVecCameraWorldClipPlanes0 + i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual.x, plane.x, 1e-4);
        EXPECT_NEAR(actual.y, plane.y, 1e-4);
        EXPECT_NEAR(actual.z, plane.z, 1e-4);
        // The tolerance grows with the distance: a plane about 1000 units away may be off by 2,
        // while one closer than 1 unit keeps 0.002. The matrices are single precision, so a fixed
        // limit would not suit both.
        EXPECT_NEAR(actual.w, plane.w, 2e-3 * std::max(1.0, std::fabs(plane.w)));
    }

    // Orthographic: w of dorod_OrthoParams is 1.
    camera->SetOrthographic(true);
    // The size is half the height of the view. With the screen's aspect of 4 / 3 it gives x = 5 *
    // 4 / 3 = 6.667 and y = 5.
    camera->SetOrthographicSize(5);
    RenderCulled(*camera);
    const Vector4f ortho = GetGfxDevice()->GetBuiltinParamValues().vectors[kShaderVecOrthoParams];
    EXPECT_FLOAT_EQ(ortho.x, 5.0f * camera->GetAspect());
    EXPECT_EQ(ortho.y, 5.0f);
    EXPECT_EQ(ortho.w, 1.0f);
    m_Inner.SetInvertProjectionMatrix(false);
}

// Shaders read the time of each camera's render: the time vectors
// ("_Time" to "dorod_DeltaTime") are written before every camera renders,
// here without a time manager: time 0 and the smallest delta time, 0.005.
TEST_F(CameraRenderingTest, EveryCameraWritesTheTimeVectorsBeforeItRenders)
{
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    // The reference stays good for all three renders because the device is not changed in between,
    // so values shows what each render wrote.
    BuiltinShaderValues& values = GetGfxDevice()->GetBuiltinParamValues();
    // The first camera comes round again to show that the vectors are written for every render and
    // not just once per camera.
    for (Camera* camera : {first, second, first})
    {
        // Marks the five time vectors with a value no render produces, so a vector left over from
        // the previous round fails the checks.
        for (int i = kShaderVecTime; i < kShaderVecTime + 5; ++i)
            values.vectors[i] = Vector4f(-7, -7, -7, -7);
        RenderCulled(*camera);
        const Vector4f& time = values.vectors[kShaderVecTime];
        EXPECT_EQ(time.x, 0.0f);
        EXPECT_EQ(time.w, 0.0f);
        EXPECT_EQ(values.vectors[kShaderVecTime + 2].w, 1.0f); // cos 0
        // y and w are the reciprocals of x and z: 1 / 0.005 = 200.
        const Vector4f& delta = values.vectors[kShaderVecTime + 4];
        EXPECT_FLOAT_EQ(delta.x, 0.005f);
        EXPECT_FLOAT_EQ(delta.y, 200.0f);
        EXPECT_FLOAT_EQ(delta.z, 0.005f);
        EXPECT_FLOAT_EQ(delta.w, 200.0f);
    }
}

TEST_F(CameraRenderingTest, LinearColourSpaceClearsWithTheLinearBackground)
{
    Camera* camera = MakeCamera();
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    // The colour space is looked up during the render, so setting the variable before each one is
    // enough: the first clear is converted from 0.5 to 0.214 and the second stays at 0.5.
    g_ColorSpace = kLinearColorSpace;
    RenderCulled(*camera);
    // A skybox clear without a skybox material clears everything with the
    // background colour too.
    camera->SetClearFlags(kCameraClearSkybox);
    g_ColorSpace = kGammaColorSpace;
    RenderCulled(*camera);
    ASSERT_EQ(g_Clears.size(), 2u);
    EXPECT_NEAR(g_Clears[0].color.r, 0.214, 1e-3);
    EXPECT_EQ(g_Clears[0].color.a, 1.0f);
    EXPECT_EQ(g_Clears[1].bits, 7u);
    EXPECT_EQ(g_Clears[1].color.r, 0.5f);
}

// The camera-render-started list runs just before OnPreRender; what it does
// to the camera is checked the same way as what a script does there.
Camera* g_CallbackCamera = nullptr;
// Selects what ChangeCameraAtRenderStart does. -1 matches no case, so the callback stays
// registered but leaves the camera alone.
int g_CallbackCase = 0;
// Interferes with the camera in the middle of its own render, after the render has begun and
// before it clears. RenderCulledGuards then checks how much of the render still takes place.
void ChangeCameraAtRenderStart(Camera& camera)
{
    switch (g_CallbackCase)
    {
    case 0:
        camera.SetEnabled(false);
        break;
    case 1:
        // A viewport of zero width leaves nothing to draw into, so this render must end before the
        // clear.
        camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
        break;
    case 2: {
        // Starts a second render of the camera from within its first. The inner call has results
        // of its own and uses the default pass context, since the fixture's context is out of
        // reach here.
        CullResults results;
        camera.RenderCulled(results, GetDefaultPassContext(), nullptr, kCameraRenderSetViewport,
                            &Camera::DefaultPerformRenderFunction::Instance(), nullptr);
        break;
    }
    case 3:
        // Reports the camera's own target as released while the camera is about to draw into it.
        // The render has to go on with the screen instead.
        Camera::OnRenderTextureReleased(camera.GetTargetTexture());
        break;
    }
}
// Counts the callbacks after the flares, which tells a render that ran to its end from one that
// stopped after the clear.
int g_AfterFlares = 0;
void CountAfterFlares(Camera&)
{
    ++g_AfterFlares;
}

// Each case is rendered twice: once with the callback interfering and once left alone, to show
// that no state of the broken render sticks to the camera.
TEST_F(CameraRenderingTest, RenderCulledGuards)
{
    // A null warning or error means that the log is not checked for one. A null target belongs to
    // the case without a clear, where there is no record to look at.
    struct Case
    {
        int change;
        size_t clears;
        int afterFlares;
        const char* warning;
        const char* error;
        const char* target;
    };
    // Disabling (0) still clears but ends before the flares, and an empty viewport (1) stops
    // before the clear. The nested render (2) is refused while the outer one completes, hence one
    // clear and not two. A released target (3) completes on the screen.
    const Case cases[] = {
        {0, 1, 0, nullptr, nullptr, "screen x1"},
        {1, 0, 0, "After executing OnPreRender callback Camera is no longer valid to render.", nullptr, nullptr},
        {2, 1, 1, "Attempting to render from a camera that is currently rendering.", nullptr, "screen x1"},
        {3, 1, 1, nullptr, "Releasing render texture that is set as Camera.targetTexture!", "screen x1"},
    };
    // The callback list is global and outlives the test, so the function is taken off again at the
    // end.
    GlobalCallbacks::Get().cameraRenderStarted.Register(&ChangeCameraAtRenderStart);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        Camera* camera = MakeCamera();
        // Case 3 alone needs a target to lose; the other cameras draw to the screen from the
        // start.
        if (c.change == 3)
        {
            g_TextureID = m_GameObjects.front()->GetInstanceID();
            camera->SetTargetTexture(g_TextureID);
        }
        g_CallbackCase = c.change;
        g_Clears.clear();
        g_AfterFlares = 0;
        // Created anew for each case, so a message from one case cannot satisfy the check of the
        // next.
        LogCapture log;
        RenderCulled(*camera, kCameraRenderSetViewport, &CountAfterFlares);
        EXPECT_EQ(g_Clears.size(), c.clears);
        EXPECT_EQ(g_AfterFlares, c.afterFlares);
        // The mark must be gone after every way out of the render, early ones included. If it
        // stayed, the second render below would be refused as a nested one.
        EXPECT_FALSE(camera->IsRendering());
        EXPECT_TRUE(c.warning == nullptr || log.Contains(LogType_Warning, c.warning));
        EXPECT_TRUE(c.error == nullptr || log.Contains(LogType_Error, c.error));
        // The check of the count does not end the test when it fails, so the list may be empty
        // here, and back() on an empty vector is undefined.
        if (c.target != nullptr && !g_Clears.empty())
        {
            EXPECT_EQ(g_Clears.back().target, c.target);
        }
        // Cases 0 to 2 had no target to begin with. In case 3 this shows that the release took the
        // texture off the camera for good.
        EXPECT_EQ(camera->GetTargetTexture(), kInstanceIDNone);
        // The flag marks the time of the pre-render callback and has to be taken away even if that
        // callback stops the render.
        EXPECT_EQ(camera->GetHideFlags() & kCameraHideFlagDuringPreRender, 0);
        // Once its viewport is valid again the camera renders normally.
        camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        camera->SetEnabled(true);
        g_CallbackCase = -1;
        g_Clears.clear();
        RenderCulled(*camera);
        EXPECT_EQ(g_Clears.size(), 1u);
    }
    GlobalCallbacks::Get().cameraRenderStarted.Unregister(&ChangeCameraAtRenderStart);
}

TEST_F(CameraRenderingTest, ExplicitRenderDrawsADisabledCameraAndRestoresTheDevice)
{
    Camera* camera = MakeCamera();
    // The upper right quarter: 0.5 * 800 = 400 and 0.5 * 600 = 300, both as offset and as size.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    camera->SetEnabled(false);
    // A rectangle no camera here would produce, so finding it afterwards means that it was put
    // back and not set anew.
    m_Inner.SetViewport(RectInt{1, 2, 3, 4});
    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
    ASSERT_EQ(g_Clears.size(), 1u);
    EXPECT_EQ(g_Clears[0].viewport, (RectInt{400, 300, 400, 300}));
    EXPECT_EQ(m_Inner.GetViewport(), (RectInt{1, 2, 3, 4}));
    // The render manager skips a disabled camera.
    g_Clears.clear();
    GetRenderManagerPtr()->RenderCameras(0);
    EXPECT_TRUE(g_Clears.empty());
}

// While any other camera starts its render, switches off g_CallbackCamera. The comparison keeps
// that camera from disabling itself, should it be rendered after all.
void DisableTheOtherCamera(Camera& camera)
{
    if (&camera != g_CallbackCamera)
        g_CallbackCamera->SetEnabled(false);
}

TEST_F(CameraRenderingTest, RegistrationChangesWhileRenderingWaitForTheEnd)
{
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    RenderManager& manager = *GetRenderManagerPtr();
    g_CallbackCamera = b;
    // a disables b while the on-screen cameras render: b stays listed until
    // the pass ends, and is not rendered after a (it is disabled).
    GlobalCallbacks::Get().cameraRenderStarted.Register(&DisableTheOtherCamera);
    manager.RenderCameras(0);
    GlobalCallbacks::Get().cameraRenderStarted.Unregister(&DisableTheOtherCamera);
    // The single clear is a's. b was still in the list when its turn came, so the pass must look
    // at the enabled state again before each camera.
    EXPECT_EQ(g_Clears.size(), 1u);
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 1u);
    EXPECT_EQ(manager.GetOnscreenCameras()[0], a->GetInstanceID());
    // A NaN depth goes last, and no depth is greater than NaN: cameras added
    // later follow it. Equal depths keep their order of addition.
    b->SetDepth(std::nanf(""));
    // Enabling registers the camera, and its place is chosen by the depth it has at that moment.
    // This is why the NaN is set first.
    b->SetEnabled(true);
    Camera* c = MakeCamera();
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 3u);
    EXPECT_EQ(manager.GetOnscreenCameras()[0], a->GetInstanceID());
    EXPECT_EQ(manager.GetOnscreenCameras()[1], b->GetInstanceID());
    EXPECT_EQ(manager.GetOnscreenCameras()[2], c->GetInstanceID());
    Camera* d = MakeCamera();
    d->SetDepth(-5);
    // d was registered with its first depth when it was made. Switching it off and on registers it
    // again with -5, ahead of all the others.
    d->SetEnabled(false);
    d->SetEnabled(true);
    EXPECT_EQ(manager.GetOnscreenCameras()[0], d->GetInstanceID());
    // Removing the current camera outside rendering falls back to the first.
    manager.SetCurrentCamera(c, nullptr);
    // Disabling unregisters c while it is the current camera. The manager then has to choose
    // another one, and d stands first in the list.
    c->SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCamera(), d);
}

// Data written over an enabled camera may change its depth: the awake that
// follows sorts it again, unless the camera was loaded from disk (bit 0),
// whose enabling added it in order.
TEST_F(CameraRenderingTest, AnAwakeAfterNewDataSortsTheCameraByItsStoredDepth)
{
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    b->SetDepth(1);
    // With bit 0 clear the awake sorts b by its depth of 1. It already stood behind a, so the
    // order stays a, b.
    b->AwakeAfterLoad(0);
    const RenderManager& manager = *GetRenderManagerPtr();
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 2u);
    ASSERT_EQ(manager.GetOnscreenCameras()[0], a->GetInstanceID());
    a->SetDepth(5);
    a->AwakeAfterLoad(1);
    // a has depth 5 but still comes first: neither SetDepth nor an awake with bit 0 set moves it.
    EXPECT_EQ(manager.GetOnscreenCameras()[0], a->GetInstanceID());
    a->AwakeAfterLoad(0);
    // Still two entries, so the awake moved a to its new place and did not list it a second time.
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 2u);
    EXPECT_EQ(manager.GetOnscreenCameras()[0], b->GetInstanceID());
    EXPECT_EQ(manager.GetOnscreenCameras()[1], a->GetInstanceID());
    // A disabled camera is in no list and is not added by its awake.
    b->SetEnabled(false);
    b->AwakeAfterLoad(0);
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 1u);
    EXPECT_EQ(manager.GetOnscreenCameras()[0], a->GetInstanceID());
}

TEST_F(CameraRenderingTest, MotionVectorsAndPreviousMatrices)
{
    Camera* camera = MakeCamera();
    RenderManager& manager = *GetRenderManagerPtr();
    EXPECT_FALSE(manager.HasCameraWithMotionVectors());
    // The manager's answer follows both the mode and the registration: the flag must be set on an
    // enabled camera, and disabling that camera takes the answer back without touching its mode.
    camera->SetDepthTextureMode(kCameraDepthTextureDepth | kCameraDepthTextureMotionVectors);
    EXPECT_TRUE(manager.HasCameraWithMotionVectors());
    camera->SetEnabled(false);
    EXPECT_FALSE(manager.HasCameraWithMotionVectors());
    camera->SetEnabled(true);

    // The time step keeps this frame's view-projection as the previous one.
    manager.UpdatePreviousFrameMatrices();
    // The kept matrix is the one without jitter, so a sub-pixel shift of the projection would not
    // pass for movement.
    EXPECT_TRUE(CompareApproximately(camera->GetPreviousViewProjectionMatrix(),
                                     camera->GetNonJitteredViewProjectionMatrix()));

    // After a resize the on-screen cameras with an implicit aspect follow it.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 800.0f / 600.0f);
    // The screen goes from 800 x 600 to 300 x 600. No aspect was set on the camera by hand, so
    // after the reset it follows the screen: 300 / 600 = 0.5.
    UseScreen(300, 600);
    manager.ResetAspectOfScreenCameras();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 0.5f);
}

TEST(CameraDepthTextures, WantedTexturesByPath)
{
    struct Case
    {
        uint32_t mode;
        bool deferred;
        bool native;
        uint32_t wanted;
    };
    // Without deferred the answer is the low two bits of the mode, so 5 gives 1 and 3 stays 3.
    // With deferred the mode has no say: 0 if the native depth can be used, otherwise 1, even for
    // mode 0.
    for (const Case& c : {Case{0, false, true, 0}, Case{1, false, true, 1}, Case{3, false, false, 3},
                          Case{5, false, true, 1}, Case{2, true, true, 0}, Case{2, true, false, 1},
                          Case{0, true, false, 1}, Case{3, true, true, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.mode << c.deferred << c.native);
        EXPECT_EQ(CameraWantedDepthTextures(c.mode, c.deferred, c.native), c.wanted);
    }
}

namespace
{
// A pool that hands out one stand-in texture (never dereferenced by the
// camera) or none, and counts what comes back.
char g_StandInTexture;
// Stands in for the global buffer pool. Requests and releases are counted apart, so a test can see
// that each texture handed out came back and that a refused one was not returned.
class CountingBufferPool : public RenderBufferManager
{
public:
    RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor) override
    {
        // Counts failed requests too, and the descriptor is copied before the outcome is decided,
        // so lastDescriptor belongs to the latest request whether or not it was met.
        ++requests;
        lastDescriptor = descriptor;
        return fail ? nullptr : reinterpret_cast<RenderTexture*>(&g_StandInTexture);
    }
    // A null texture is accepted but not counted, so releasing after a failed request does not
    // look like a returned texture.
    void ReleaseTempBuffer(RenderTexture* texture) override { released += texture != nullptr; }
    bool fail = false;
    int requests = 0;
    int released = 0;
    RenderTextureDescriptor lastDescriptor;
};
std::vector<std::string> g_PreparedDepth;
// Keeps the name and the red part of the clear colour. std::to_string writes six decimals, which
// is why the expected strings end in "1.000000" and "0.500000".
void RecordPreparedDepth(RenderTexture*, const char* name, const ColorRGBAf& color)
{
    g_PreparedDepth.push_back(std::string(name) + " " + std::to_string(color.r));
}
} // namespace

TEST_F(CameraRenderingTest, TheDepthTextureLivesForOneRender)
{
    CountingBufferPool pool;
    RenderBufferManager* savedPool = GetRenderBufferManagerPtr();
    // The pool lives on the stack of this test, so the saved one has to be back in place before
    // the function returns.
    SetRenderBufferManager(&pool);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedSupport = caps.supportsRenderTextureFormat[1];
    caps.supportsRenderTextureFormat[1] = true;
    // Built on the fixture's hooks, so targets and clears are still recorded along with the
    // prepared depth textures.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.prepareDepthTexture = &RecordPreparedDepth;
    SetCameraRenderHooks(&hooks);
    g_PreparedDepth.clear();

    Camera* camera = MakeCamera();
    camera->SetRenderingPath(1);
    RenderCulled(*camera);
    // No depth texture mode is set yet and nothing else asks for one, so the pool must not be
    // touched.
    EXPECT_EQ(pool.requests, 0);
    camera->SetDepthTextureMode(kCameraDepthTextureDepth);
    RenderCulled(*camera);
    EXPECT_EQ(pool.requests, 1);
    // Depth format 2 (24 bits), colour format 1 (depth), the camera's size.
    EXPECT_EQ(pool.lastDescriptor.colorFormat, 1);
    EXPECT_EQ(pool.released, 1);
    // The camera has to forget the texture as well as return it, or it would keep a pointer to a
    // buffer that the pool may hand to someone else.
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(g_PreparedDepth, (std::vector<std::string>{"Camera DepthTexture 1.000000"}));
    // A texture that cannot be had leaves the depth pass out.
    pool.fail = true;
    RenderCulled(*camera);
    // The second request was made and refused: one more request, but no further release and no
    // further preparation.
    EXPECT_EQ(pool.requests, 2);
    EXPECT_EQ(pool.released, 1);
    EXPECT_EQ(g_PreparedDepth.size(), 1u);
    // The scene still renders in every case.
    EXPECT_EQ(g_Clears.size(), 3u);

    caps.supportsRenderTextureFormat[1] = savedSupport;
    SetRenderBufferManager(savedPool);
}

namespace
{
// What a camera's stack looked like while that camera rendered. It is copied out at that moment
// because the current state is gone once the render is over.
struct StackSeen
{
    Camera* camera;
    // Kept to be compared with the pointer of another entry and not to be read later.
    CameraStackRenderingState* state;
    bool stateCamera;
    uint32_t kind;
    bool last;
};
std::vector<StackSeen> g_StacksSeen;
// Without a current state it records kind 99 and false for the rest, so a missing stack fails the
// checks and does not crash the callback.
void RecordStack(Camera& camera)
{
    CameraStackRenderingState* state = GetCameraStackCurrentState();
    g_StacksSeen.push_back(StackSeen{&camera, state, state != nullptr && state->GetCurrentCamera() == &camera,
                                     state != nullptr ? state->GetTargetKind() : 99u,
                                     state != nullptr && state->IsLastCamera()});
}
} // namespace

TEST_F(CameraRenderingTest, CamerasRenderInStacksByTargetAndViewport)
{
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    Camera* c = MakeCamera();
    // Half the width is enough to part c from the others, although all three draw to the same
    // screen.
    c->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    g_StacksSeen.clear();
    GlobalCallbacks::Get().cameraRenderStarted.Register(&RecordStack);
    GetRenderManagerPtr()->RenderCameras(0);
    // An explicit render opens a one-camera stack of its own and puts the
    // manager's state back.
    a->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
    GlobalCallbacks::Get().cameraRenderStarted.Unregister(&RecordStack);
    EXPECT_EQ(GetCameraStackCurrentState(), nullptr);

    ASSERT_EQ(g_StacksSeen.size(), 4u);
    // a and b share the screen's whole viewport: one stack, b its last; c's
    // viewport differs: a stack of its own. Each draws to the back buffer.
    EXPECT_EQ(g_StacksSeen[0].camera, a);
    EXPECT_EQ(g_StacksSeen[1].camera, b);
    // The same state object means the same stack. This is compared as a pointer, which works
    // because a and b are rendered within one pass.
    EXPECT_EQ(g_StacksSeen[0].state, g_StacksSeen[1].state);
    EXPECT_FALSE(g_StacksSeen[0].last);
    EXPECT_TRUE(g_StacksSeen[1].last);
    EXPECT_EQ(g_StacksSeen[2].camera, c);
    EXPECT_TRUE(g_StacksSeen[2].last);
    // The fourth entry is a's explicit render. a is not last in the stack it shares with b, but in
    // a stack of its own it has to be.
    EXPECT_EQ(g_StacksSeen[3].camera, a);
    for (const StackSeen& seen : g_StacksSeen)
    {
        EXPECT_TRUE(seen.stateCamera);
        EXPECT_EQ(seen.kind, uint32_t(kCameraStackTargetBackBuffer));
    }
    EXPECT_EQ(g_Clears.size(), 4u);
}

namespace
{
// Plays the part of the active render texture behind the get and set hooks, so a test can see what
// a render leaves active.
InstanceID g_ActiveTexture = kInstanceIDNone;
InstanceID TestGetActive()
{
    return g_ActiveTexture;
}
void TestSetActive(InstanceID texture)
{
    g_ActiveTexture = texture;
}
// Binding the camera's target makes it active and, as a depth pass would,
// replaces the pass context's camera depth texture.
void BindAndPublishDepth(InstanceID texture, int, RenderSurfaceBase* const*, RenderSurfaceBase*)
{
    g_ActiveTexture = texture;
    // Writes ID 9 over the 7 that the test puts there before each render. Which of the two is
    // found afterwards tells whether the context was restored.
    GetDefaultPassContext().GetProperties().SetTextureID(kCameraSLPropCameraDepthTexture.index, TextureID(9), 2);
}
// Looks the camera depth texture up in the default pass context and gives 0 if the property is not
// there, a value that neither case expects.
uint32_t DepthTextureIDOfContext()
{
    ShaderTextureValue value{};
    if (!GetDefaultPassContext().GetProperties().FindTexture(kCameraSLPropCameraDepthTexture.index, value))
        return 0;
    return value.textureID.m_ID;
}
} // namespace

TEST_F(CameraRenderingTest, ExplicitRenderPutsBackTheActiveTextureAndTheDepthTexture)
{
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.activateTargets = &BindAndPublishDepth;
    hooks.getActiveRenderTexture = &TestGetActive;
    hooks.setActiveRenderTexture = &TestSetActive;
    SetCameraRenderHooks(&hooks);
    Camera* camera = MakeCamera();
    const InstanceID previous = m_GameObjects.front()->GetInstanceID();
    // A starting state and its outcome: the camera draws to the screen, so binding makes
    // kInstanceIDNone active and publishes 9. With restoring, the earlier texture and 7 return;
    // without it, None and 9 remain.
    struct Case
    {
        uint32_t flags;
        InstanceID activeAfter;
        uint32_t depthAfter;
    };
    // Restored by default; flag 0x10 leaves what the render bound.
    for (const Case& c : {Case{kCameraRenderSetViewport, previous, 7u},
                          Case{kCameraRenderSetViewport | kCameraRenderNoStateRestore, kInstanceIDNone, 9u}})
    {
        // Both values are set anew for each case, as the previous render may have changed them.
        g_ActiveTexture = previous;
        GetDefaultPassContext().GetProperties().SetTextureID(kCameraSLPropCameraDepthTexture.index, TextureID(7), 2);
        camera->Render(c.flags, kInstanceIDNone, nullptr);
        EXPECT_EQ(g_ActiveTexture, c.activeAfter) << c.flags;
        EXPECT_EQ(DepthTextureIDOfContext(), c.depthAfter) << c.flags;
    }
}

// The forward path renders the camera's depth for the screen-space shadow
// collection only when cascaded maps are on, the collection's shader setting
// is not off, the quality level draws shadows over a distance and the cull
// found shadow casters; deferred paths have their own depth.
TEST_F(CameraRenderingTest, ScreenSpaceShadowsAskForTheDepthTexture)
{
    CountingBufferPool pool;
    RenderBufferManager* savedPool = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global and are changed for this test, so the three old values are kept for the
    // end.
    const bool savedSupport = caps.supportsRenderTextureFormat[1];
    const bool savedNative = caps.hasNativeShadowMap;
    const int savedNpot = caps.npotRenderTextureSupport;
    caps.supportsRenderTextureFormat[1] = true;
    caps.hasNativeShadowMap = true;
    caps.npotRenderTextureSupport = 2;
    GraphicsSettings* savedSettings = GetGraphicsSettings();
    GraphicsSettings& graphics = *static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    // Objects made through the factory helper are registered by hand here, before they are set as
    // game managers.
    Object::AllocateInstanceIDAndRegister(&graphics);
    ASSERT_TRUE(SetGameManager(kGraphicsSettingsManager, &graphics));
    GameManager* savedQuality = GetGameManager(kQualitySettingsManager);
    QualitySettings& quality = *static_cast<QualitySettings*>(
        ObjectFactoryHelper<QualitySettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&quality);
    // A fresh object may have no quality levels, and the loop below writes to the current one, so
    // the defaults are filled in first.
    if (quality.GetLevelCount() == 0)
        QualitySettings::InitializeDefaults(quality.GetLevelsWritable());
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, &quality));

    // Its depth texture mode is left alone, so a request to the pool can come from the shadows
    // alone.
    Camera* camera = MakeCamera();
    // The first row has everything on and asks for one texture. The next five switch off cascades,
    // mode, shadows, distance and casters in turn and ask for none. The last repeats the first
    // with path 0.
    const struct
    {
        int path;
        bool cascaded;
        int mode;
        int shadows;
        float distance;
        uint8_t casters;
        int requests;
    } cases[] = {
        {1, true, 1, 2, 20.0f, 1, 1}, {1, false, 1, 2, 20.0f, 1, 0}, {1, true, 0, 2, 20.0f, 1, 0},
        {1, true, 1, 0, 20.0f, 1, 0}, {1, true, 1, 2, 0.0f, 1, 0},   {1, true, 1, 2, 20.0f, 0, 0},
        {0, true, 1, 2, 20.0f, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << c.cascaded << c.mode << c.shadows << c.distance << int(c.casters));
        camera->SetRenderingPath(c.path);
        // All three tiers get the same value, so the result does not depend on which tier is in
        // use.
        for (int tier = 0; tier < 3; ++tier)
            graphics.GetTierSettingsWritable(tier).useCascadedShadowMaps = c.cascaded;
        graphics.GetBuiltinShaderSettingsWritable(kBuiltinShaderScreenSpaceShadows).m_Mode = c.mode;
        quality.GetCurrentWritable().shadows = c.shadows;
        quality.GetCurrentWritable().shadowDistance = c.distance;
        pool.requests = 0;
        CullResults results;
        // Set by hand in place of a cull. This is why the loop calls the camera directly and not
        // through the fixture's RenderCulled, whose results are its own.
        results.hasShadowCasters = c.casters;
        camera->RenderCulled(results, m_Context, nullptr, kCameraRenderSetViewport,
                             &Camera::DefaultPerformRenderFunction::Instance(), nullptr);
        EXPECT_EQ(pool.requests, c.requests);
        if (c.requests != 0)
        {
            EXPECT_EQ(pool.lastDescriptor.colorFormat, 1);
        }
    }

    // The saved manager goes back before the temporary one is destroyed, so the slot does not
    // point at a dead object in between.
    SetGameManager(kQualitySettingsManager, savedQuality);
    DestroySingleObject(&quality);
    SetGameManager(kGraphicsSettingsManager, savedSettings);
    DestroySingleObject(&graphics);
    caps.supportsRenderTextureFormat[1] = savedSupport;
    caps.hasNativeShadowMap = savedNative;
    caps.npotRenderTextureSupport = savedNpot;
    SetRenderBufferManager(savedPool);
}

// The depth texture is asked for in every case, so the count tells the two apart: 1 is depth
// alone, 2 is depth with normals.
TEST_F(CameraRenderingTest, TheDepthNormalsTextureNeedsItsShaderAndLivesForOneRender)
{
    CountingBufferPool pool;
    RenderBufferManager* savedPool = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedSupport = caps.supportsRenderTextureFormat[1];
    caps.supportsRenderTextureFormat[1] = true;
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.prepareDepthTexture = &RecordPreparedDepth;
    SetCameraRenderHooks(&hooks);
    GraphicsSettings* savedSettings = GetGraphicsSettings();
    GraphicsSettings& settings = *static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(&settings);
    ASSERT_TRUE(SetGameManager(kGraphicsSettingsManager, &settings));
    Object* shader = Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault);

    Camera* camera = MakeCamera();
    camera->SetRenderingPath(1);
    camera->SetDepthTextureMode(kCameraDepthTextureDepth | kCameraDepthTextureDepthNormals);
    // Refers into the settings object, so the changes in the loop take effect at the next render
    // without setting the manager again.
    BuiltinShaderSettings& depthNormals = settings.GetBuiltinShaderSettingsWritable(kBuiltinShaderDepthNormals);
    struct Case
    {
        int mode;
        bool withShader;
        int requests;
    };
    // Switched off, or without a shader that resolves: the depth texture alone.
    for (const Case& c : {Case{0, true, 1}, Case{1, false, 1}, Case{1, true, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.mode << c.withShader);
        depthNormals.m_Mode = c.mode;
        depthNormals.m_Shader = c.withShader ? static_cast<Shader*>(shader) : nullptr;
        // Both counts start from 0 for each case, so comparing them with the same number shows
        // that every texture was returned within its render.
        pool.requests = pool.released = 0;
        g_PreparedDepth.clear();
        RenderCulled(*camera);
        EXPECT_EQ(pool.requests, c.requests);
        EXPECT_EQ(pool.released, c.requests);
        EXPECT_EQ(camera->GetDepthTexture(), nullptr);
        EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
    }
    // Colour format 0 after the depth texture's 1; cleared to (0.5, 0.5, 1, 1).
    EXPECT_EQ(pool.lastDescriptor.colorFormat, 0);
    EXPECT_EQ(g_PreparedDepth,
              (std::vector<std::string>{"Camera DepthTexture 1.000000", "Camera DepthNormalsTexture 0.500000"}));

    SetGameManager(kGraphicsSettingsManager, savedSettings);
    // The settings hold a reference to the shader, so they are destroyed before it.
    DestroySingleObject(&settings);
    DestroySingleObject(shader);
    caps.supportsRenderTextureFormat[1] = savedSupport;
    SetRenderBufferManager(savedPool);
}

namespace
{
// The arguments of one grab: where the picture goes, where it was drawn, which part is copied and
// whether depth is cleared.
struct GrabSeen
{
    InstanceID finalTexture;
    InstanceID intermediate;
    RectInt rect;
    bool clearDepth;
};
std::vector<GrabSeen> g_Grabs;
void RecordGrab(InstanceID finalTexture, InstanceID intermediate, const RectInt& rect, bool clearDepth)
{
    g_Grabs.push_back(GrabSeen{finalTexture, intermediate, rect, clearDepth});
}
} // namespace

TEST_F(CameraRenderingTest, GrabbingTheFinalTargetFlipsTextureRectanglesAndClearsDepthWithoutAClear)
{
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.grabFinalTarget = &RecordGrab;
    SetCameraRenderHooks(&hooks);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedOrigin = caps.usesOpenGLTextureCoords;
    g_Grabs.clear();

    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 0.5f));
    // An ID that is merely passed through and compared. What matters is that it differs from the
    // final target, which makes a copy necessary.
    const InstanceID intermediate = InstanceID(12345);
    // Drawing straight into the final target: nothing to copy.
    camera->GrabFinalTarget();
    EXPECT_TRUE(g_Grabs.empty());

    // For the texture, x is 0.25 * 256 = 64 and the size 128 x 64. Flipped, y becomes 128 - 0 - 64
    // = 64; with the origin at the bottom it stays 0. On the screen the same quarter is 200, 0,
    // 400, 300. Depth is cleared in the two rows where the camera clears nothing.
    struct Case
    {
        bool toTexture;
        bool textureOrigin;
        uint32_t clearFlags;
        RectInt rect;
        bool clearDepth;
    };
    // The texture is 256 x 128, the screen 800 x 600; the camera's lower
    // half-size quarter from x 0.25. A texture's rows flip unless its origin
    // is the bottom row; the back buffer's never do.
    for (const Case& c : {Case{true, false, kCameraClearDepth, RectInt{64, 64, 128, 64}, false},
                          Case{true, true, kCameraClearNothing, RectInt{64, 0, 128, 64}, true},
                          Case{false, false, kCameraClearNothing, RectInt{200, 0, 400, 300}, true}})
    {
        SCOPED_TRACE(testing::Message() << c.toTexture << c.textureOrigin << c.clearFlags);
        caps.usesOpenGLTextureCoords = c.textureOrigin;
        g_TextureID = c.toTexture ? m_GameObjects.front()->GetInstanceID() : kInstanceIDNone;
        camera->SetTargetTexture(g_TextureID);
        camera->SetClearFlags(c.clearFlags);
        // Set after the final target and again for each case, so that every grab starts with the
        // camera drawing into the intermediate texture.
        camera->SetCurrentTargetTexture(intermediate);
        g_Grabs.clear();
        camera->GrabFinalTarget();
        ASSERT_EQ(g_Grabs.size(), 1u);
        EXPECT_EQ(g_Grabs[0].finalTexture, g_TextureID);
        EXPECT_EQ(g_Grabs[0].intermediate, intermediate);
        EXPECT_EQ(g_Grabs[0].rect, c.rect);
        EXPECT_EQ(g_Grabs[0].clearDepth, c.clearDepth);
    }
    caps.usesOpenGLTextureCoords = savedOrigin;
}

TEST_F(CameraRenderingTest, AStackDrawingStraightIntoTheBackBufferGrabsNothing)
{
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.grabFinalTarget = &RecordGrab;
    SetCameraRenderHooks(&hooks);
    g_Grabs.clear();
    Camera* camera = MakeCamera();
    camera->SetClearFlags(kCameraClearDepth);
    // Goes through the manager, so the decision about an intermediate target is made for a real
    // stack and not set by hand as in the test before.
    GetRenderManagerPtr()->RenderCameras(0);
    ASSERT_EQ(g_Clears.size(), 1u);
    EXPECT_EQ(g_Clears[0].bits, 6u);
    // The hook is installed and the camera did clear, so an empty list means that no copy was
    // wanted and not that nothing was rendered.
    EXPECT_TRUE(g_Grabs.empty());
}

namespace
{
std::vector<std::string> g_CameraEventsRun;
// Notes the buffer's name in place of running it, with " flags" added for nonzero flags. The
// expected lists hold bare names, so they also require that the flags are 0.
void RecordCameraEventExecution(RenderingCommandBuffer& buffer, GlobalShaderState&, RenderNodeQueue*, uint32_t flags,
                                dynamic_array<TempRTPair>*)
{
    g_CameraEventsRun.push_back(buffer.GetName().c_str() + std::string(flags != 0 ? " flags" : ""));
}
} // namespace

TEST_F(CameraRenderingTest, ARenderRunsTheCommandBuffersOfItsEventsInOrder)
{
    CountingBufferPool pool;
    RenderBufferManager* savedPool = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedSupport = caps.supportsRenderTextureFormat[1];
    caps.supportsRenderTextureFormat[1] = true;
    const CommandBufferExecuteFunc savedExecute = GetCommandBufferExecuteFunc();
    SetCommandBufferExecuteFunc(&RecordCameraEventExecution);
    g_CameraEventsRun.clear();

    Camera* camera = MakeCamera();
    camera->SetRenderingPath(1);
    camera->SetDepthTextureMode(kCameraDepthTextureDepth);
    // Added out of order on purpose: the run must follow the course of the frame and not the order
    // of adding. Each buffer is named after its event, and 5 is one that this render does not
    // reach.
    for (int event : {24, 20, 23, 1, 0, 5})
    {
        RenderingCommandBuffer* buffer = CreateRenderingCommandBuffer(kMemDefault, std::to_string(event).c_str());
        // Gives the buffer one command, since an empty one would be left out and could not be seen
        // to run.
        buffer->SetGlobalFloat(1, 1.0f);
        camera->GetCommandBuffers().AddCommandBuffer(event, buffer);
        // Drops the reference that came with creating the buffer. The render uses it afterwards,
        // so the camera's list has to hold one of its own.
        buffer->Release();
    }
    // An empty buffer is never handed to the executor.
    RenderingCommandBuffer* empty = CreateRenderingCommandBuffer(kMemDefault, "empty");
    // Shares event 20 with a filled buffer, so the event itself is run and just the empty buffer
    // is missing from the list.
    camera->GetCommandBuffers().AddCommandBuffer(20, empty);
    empty->Release();
    RenderCulled(*camera);
    // The order is not numeric: 20 comes after 23 and 24, and 5 does not appear.
    EXPECT_EQ(g_CameraEventsRun, (std::vector<std::string>{"0", "1", "23", "24", "20"}));

    // A disabled camera in the render manager's pass skips event 20.
    g_CameraEventsRun.clear();
    camera->SetEnabled(false);
    RenderCulled(*camera);
    // The run ends after 0 and 1, so 23 and 24 drop out here along with 20.
    EXPECT_EQ(g_CameraEventsRun, (std::vector<std::string>{"0", "1"}));

    // The executor, the cap and the pool are global, and the pool is a local of this test, so all
    // three go back before it returns.
    SetCommandBufferExecuteFunc(savedExecute);
    caps.supportsRenderTextureFormat[1] = savedSupport;
    SetRenderBufferManager(savedPool);
}
