// The managed Camera against the engine's camera: properties set on one side
// read on the other, the main camera and the camera lists, the conversions
// against values worked by hand and against glm, the frustum corners, an
// explicit render with a replacement shader, and the three callback slots
// fired by a real cull and render.
#include "Runtime/Camera/Camera.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Managed/DorodEngine/Camera.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraScriptingTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// What a managed call raised, "Class: message", "" when nothing.
template <class Fn> std::string ManagedCameraRaised(Fn fn)
{
    // Only vo::ManagedException is turned into text here. Any other C++ exception leaves the
    // helper and ends the test as a failure.
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* raised = e.GetException();
        std::string message;
        // A null message leaves the text after "Class: " empty. Each managed character is cut down
        // to one char, so comparisons hold for ASCII messages only.
        if (raised->message != nullptr)
            for (int32_t i = 0; i < raised->message->length; ++i)
                message += char(raised->message->chars[i]);
        return std::string(vo::ClassGetFullName(raised->klass)) + ": " + message;
    }
    return "";
}

// The fixture's 640 by 1136 screen is the source of the numbers in the tests below: the aspect of
// about 0.5634, the half-size viewport of 320 by 568 and the pixel coordinates of the conversions.
class ManagedCameraEngineTest : public CameraScriptingTest
{
protected:
    ManagedCameraEngineTest() : CameraScriptingTest(640, 1136) {}
    // The depth is set before the camera is taken out of the render manager and added again, so
    // that its place in the camera lists follows the requested depth and not the one it had when
    // it was created.
    Camera* MakeCamera(uint16_t tag = 0, float depth = 0)
    {
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        Own(&gameObject);
        gameObject.SetTag(tag);
        Camera* camera = gameObject.QueryComponent<Camera>();
        camera->SetDepth(depth);
        GetRenderManagerPtr()->RemoveCamera(camera);
        GetRenderManagerPtr()->AddCamera(camera);
        return camera;
    }
    // Tests compare the result by pointer with what managed calls return. That works because
    // asking again for the same camera gives the wrapper that already exists.
    static Camera_o* Managed(Camera* camera)
    {
        return reinterpret_cast<Camera_o*>(GetOrCreateScriptingWrapper(camera));
    }
};

// The managed enums are structs around value__, so a plain number has to be stored in the field.
// No range check is made, which lets a test pass a value such as 7 that the call must refuse.
template <class Enum> Enum ManagedCameraEnum(int32_t value)
{
    Enum result;
    result.value__ = value;
    return result;
}

TEST_F(ManagedCameraEngineTest, PropertiesSetOnOneSideReadOnTheOther)
{
    Camera* camera = MakeCamera();
    Camera_o* self = Managed(camera);
    // The values set here are read back with exact equality, floats included, because they should
    // cross without any arithmetic. The aspect below is never set; it comes from a division and is
    // compared with a float tolerance.
    camera->SetFov(42);
    camera->SetNear(0.7f);
    camera->SetFar(70);
    camera->SetDepth(-2);
    camera->SetHDR(true);
    camera->SetEventMask(0x30);
    camera->SetTargetDisplay(3);
    EXPECT_EQ(self->fieldOfView(), 42.0f);
    EXPECT_EQ(self->nearClipPlane(), 0.7f);
    EXPECT_EQ(self->farClipPlane(), 70.0f);
    EXPECT_EQ(self->depth(), -2.0f);
    EXPECT_TRUE(self->hdr());
    EXPECT_EQ(self->eventMask(), 0x30);
    EXPECT_EQ(self->targetDisplay(), 3);
    EXPECT_FLOAT_EQ(self->aspect(), 640.0f / 1136.0f);
    EXPECT_FALSE(self->stereoEnabled());
    EXPECT_EQ(self->stereoActiveEye().value__, 2);

    // The mask is written from the managed side first and then from the native side with a
    // different value, so a getter that returned a stale copy of 0x101 would be caught.
    self->set_cullingMask(0x101);
    EXPECT_EQ(camera->GetCullingMask(), 0x101u);
    camera->SetCullingMask(0x202);
    EXPECT_EQ(self->cullingMask(), 0x202);
    self->set_clearFlags(ManagedCameraEnum<CameraClearFlags_v>(3));
    EXPECT_EQ(camera->GetClearFlags(), 3u);
    camera->SetClearFlags(2);
    EXPECT_EQ(self->clearFlags().value__, 2);
    self->set_depthTextureMode(ManagedCameraEnum<DepthTextureMode_v>(1));
    EXPECT_EQ(camera->GetDepthTextureMode(), 1u);
    EXPECT_EQ(self->depthTextureMode().value__, 1);
    // The managed setter has two effects to check: it stores the mode, and it turns off the flag
    // that makes the camera take its mode from the settings.
    self->set_transparencySortMode(ManagedCameraEnum<TransparencySortMode_v>(2));
    EXPECT_EQ(camera->GetTransparencySortMode(), 2);
    EXPECT_FALSE(camera->GetTransparencySortFromSettings());
    // Orthographic mode with size 4 is also what the projection check further down relies on: m11
    // is 1 / 4 = 0.25, which a float holds exactly.
    camera->SetOrthographic(true);
    self->set_orthographicSize(4);
    EXPECT_EQ(camera->GetOrthographicSize(), 4.0f);
    EXPECT_EQ(self->targetTexture(), nullptr);

    // The records cross byte for byte.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 0.5f));
    // Moving the camera off the origin puts a translation into the view matrix, so a transposed or
    // partly copied matrix could not pass the byte comparison.
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(1, 2, 3));
    const Rect_v pixels = self->pixelRect();
    const Rectf nativePixels = camera->GetScreenViewportRect();
    EXPECT_EQ(std::memcmp(&pixels, &nativePixels, sizeof(pixels)), 0);
    // The normalized rectangle starts at half the width and covers half the height: 0.5 * 640 =
    // 320 and 0.5 * 1136 = 568.
    EXPECT_EQ(pixels.m_XMin, 320.0f);
    EXPECT_EQ(pixels.m_Height, 568.0f);
    const Matrix4x4_v view = self->worldToCameraMatrix();
    EXPECT_EQ(std::memcmp(&view, &camera->GetWorldToCameraMatrix(), sizeof(view)), 0);
    const Matrix4x4_v projection = self->projectionMatrix();
    EXPECT_EQ(std::memcmp(&projection, &camera->GetProjectionMatrix(), sizeof(projection)), 0);
    EXPECT_EQ(projection.m11, 0.25f);
    const Matrix4x4_v eye = self->GetStereoViewMatrix(ManagedCameraEnum<Camera_StereoscopicEye_v>(1));
    EXPECT_EQ(std::memcmp(&eye, &camera->GetStereoViewMatrix(1), sizeof(eye)), 0);
    // Searching with rfind from position 0 is a "starts with" test: 0 means the text begins with
    // the exception class. The wording of the message is left open.
    EXPECT_EQ(ManagedCameraRaised([&] {
                  self->GetStereoProjectionMatrix(ManagedCameraEnum<Camera_StereoscopicEye_v>(7));
              }).rfind("System.IndexOutOfRangeException", 0),
              0u);
}

TEST_F(ManagedCameraEngineTest, MainCameraIsTheFirstEnabledTaggedCamera)
{
    EXPECT_EQ(Camera_o::main(), nullptr);
    // An enabled camera with tag 0 is not enough; the main camera has to carry the tag 5 that the
    // next two cameras get.
    MakeCamera(0);
    EXPECT_EQ(Camera_o::main(), nullptr);
    Camera* first = MakeCamera(5);
    Camera* second = MakeCamera(5);
    // The main camera is whichever of the two the tagged list holds first.
    Camera* listedFirst = nullptr;
    // The list is circular and its head is a marker without a camera of interest, so the walk
    // starts at head->next and ends on coming back to head. It also stops at the first of the two
    // cameras.
    GameObjectListNode* head = GetActiveTaggedGameObjects();
    ASSERT_NE(head, nullptr);
    for (GameObjectListNode* node = head->next; node != head && listedFirst == nullptr; node = node->next)
        if (node->gameObject == &first->GetGameObject() || node->gameObject == &second->GetGameObject())
            listedFirst = node->gameObject->QueryComponent<Camera>();
    ASSERT_NE(listedFirst, nullptr);
    Camera* listedSecond = listedFirst == first ? second : first;
    EXPECT_EQ(Camera_o::main(), Managed(listedFirst));
    // Disabling the current main camera passes the role to the other tagged one. With both
    // disabled the answer is null again, although both objects still exist and keep their tags.
    listedFirst->SetEnabled(false);
    EXPECT_EQ(Camera_o::main(), Managed(listedSecond));
    listedSecond->SetEnabled(false);
    EXPECT_EQ(Camera_o::main(), nullptr);
}

TEST_F(ManagedCameraEngineTest, CameraListsGiveScreenThenTextureCamerasByDepth)
{
    Camera* late = MakeCamera(0, 2);
    Camera* textureLate = MakeCamera(0, 5);
    // A game object's instance ID serves as the texture ID. For the order of the lists it matters
    // only that the ID is not the "none" value, which makes this a texture camera.
    textureLate->SetTargetTexture(late->GetGameObject().GetInstanceID());
    // Taking the camera out and adding it again must not list it twice; the count checked below
    // stays at 4.
    GetRenderManagerPtr()->RemoveCamera(textureLate);
    GetRenderManagerPtr()->AddCamera(textureLate);
    Camera* early = MakeCamera(0, -3);
    Camera* textureEarly = MakeCamera(0, -1);
    textureEarly->SetTargetTexture(late->GetGameObject().GetInstanceID());
    GetRenderManagerPtr()->RemoveCamera(textureEarly);
    GetRenderManagerPtr()->AddCamera(textureEarly);
    // Screen cameras come first by depth (-3, 2), then texture cameras by depth (-1, 5). So
    // textureEarly follows late although its depth is lower. The order of creation is different
    // again, so a list kept in that order would fail.
    const std::vector<Camera_o*> order{Managed(early), Managed(late), Managed(textureEarly), Managed(textureLate)};

    ASSERT_EQ(Camera_o::allCamerasCount(), 4);
    vo::Array<Camera_o*>* all = Camera_o::allCameras();
    ASSERT_EQ(vo::ArrayLength(all), 4u);
    // The element class is checked as well, since an array of a base type could hold the same four
    // pointers and pass the loop below.
    EXPECT_STREQ(vo::ClassGetFullName(all->klass->elementClass), "DorodEngine.Camera");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(all->Data()[i], order[i]) << i;
    EXPECT_NE(Camera_o::allCameras(), all) << "a new array each time";

    auto* exact = vo::Array<Camera_o*>::New(4);
    EXPECT_EQ(Camera_o::GetAllCameras(exact), 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(exact->Data()[i], order[i]) << i;
    // The two spare entries hold a real camera beforehand, so the test notices if the call clears
    // the rest of a longer array. The result is the number of cameras, 4, not the array's length
    // of 6.
    auto* longer = vo::Array<Camera_o*>::New(6);
    longer->Data()[4] = longer->Data()[5] = Managed(late);
    EXPECT_EQ(Camera_o::GetAllCameras(longer), 4);
    EXPECT_EQ(longer->Data()[3], order[3]);
    EXPECT_EQ(longer->Data()[4], Managed(late));
    EXPECT_EQ(longer->Data()[5], Managed(late));
    // Three slots for four cameras raise an exception instead of a partly filled array. The full
    // text is compared, so the message has to stay as it is, letter for letter.
    EXPECT_EQ(ManagedCameraRaised([&] { Camera_o::GetAllCameras(vo::Array<Camera_o*>::New(3)); }),
              "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.");
    // A null array is a different error from a short one: a null reference, not an argument
    // exception.
    EXPECT_EQ(ManagedCameraRaised([&] { Camera_o::GetAllCameras(nullptr); }), "System.NullReferenceException: (null)");
}

Vector3_v ManagedCameraPoint(float x, float y, float z)
{
    Vector3_v v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

TEST_F(ManagedCameraEngineTest, OrthographicConversionsMatchTheHandWorkedValues)
{
    Camera* camera = MakeCamera();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    // Screen z is the distance in front of the camera. With the camera at z = -10, a screen z of
    // 10 is world z 0, and a screen z of 4 is world z -6, as the cases below expect.
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    Camera_o* self = Managed(camera);
    // Half height 5, half width 5 * 640 / 1136.
    struct Case
    {
        Vector3_v screen;
        Vector3_v world;
    } const cases[] = {
        {ManagedCameraPoint(320, 568, 10), ManagedCameraPoint(0, 0, 0)},
        {ManagedCameraPoint(0, 0, 10), ManagedCameraPoint(-2.8169014f, -5, 0)},
        {ManagedCameraPoint(640, 1136, 4), ManagedCameraPoint(2.8169014f, 5, -6)},
    };
    // Each pair is checked in both directions. Screen tolerances are wider because 10 world units
    // span 1136 pixels, so an error of 1e-5 units is already about 1e-3 pixels.
    for (const Case& c : cases)
    {
        const Vector3_v world = self->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-5f);
        EXPECT_NEAR(world.y, c.world.y, 1e-5f);
        EXPECT_NEAR(world.z, c.world.z, 1e-5f);
        const Vector3_v screen = self->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-5f);
    }
    // This point is the right end of the bottom edge of the view, hence viewport (1, 0).
    const Vector3_v viewport = self->WorldToViewportPoint(ManagedCameraPoint(2.8169014f, -5, 0));
    EXPECT_NEAR(viewport.x, 1.0f, 1e-6f);
    EXPECT_NEAR(viewport.y, 0.0f, 1e-6f);
    // Going from screen to viewport only divides by the screen size, 160 / 640 and 284 / 1136, and
    // hands z through unchanged. The camera's position plays no part.
    const Vector3_v fromScreen = self->ScreenToViewportPoint(ManagedCameraPoint(160, 284, 3));
    EXPECT_EQ(fromScreen.x, 0.25f);
    EXPECT_EQ(fromScreen.y, 0.25f);
    EXPECT_EQ(fromScreen.z, 3.0f);
    // The ray starts on the near plane under the point and looks down +z.
    const Ray_v ray = self->ScreenPointToRay(ManagedCameraPoint(0, 0, 99));
    EXPECT_NEAR(ray.m_Origin.x, -2.8169014f, 1e-5f);
    EXPECT_NEAR(ray.m_Origin.y, -5.0f, 1e-5f);
    EXPECT_EQ(ray.m_Direction.z, 1.0f);
}

TEST_F(ManagedCameraEngineTest, PerspectiveConversionsAndCornersMatchGlm)
{
    Camera* camera = MakeCamera();
    camera->SetFov(60);
    camera->SetNear(0.3f);
    camera->SetFar(1000);
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(1, 2, -10));
    Camera_o* self = Managed(camera);
    const float aspect = 640.0f / 1136.0f;
    // The engine's view looks down +z; glm's down -z.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) *
                           glm::translate(glm::mat4(1.0f), glm::vec3(-1, -2, 10));
    // glm takes the vertical field of view in radians where SetFov takes degrees. The translation
    // above is the camera position (1, 2, -10) negated.
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    const glm::vec4 screenRect(0, 0, 640, 1136);
    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(3, -4, 20), glm::vec3(-2, 7, 5.5f)})
    {
        const glm::vec3 expected = glm::project(world, view, projection, screenRect);
        const Vector3_v screen = self->WorldToScreenPoint(ManagedCameraPoint(world.x, world.y, world.z));
        EXPECT_NEAR(screen.x, expected.x, 1e-2f);
        EXPECT_NEAR(screen.y, expected.y, 1e-2f);
        // Screen z is not glm's window depth between 0 and 1 but the distance along the view. The
        // camera stands at z = -10, so world z 20 gives 30.
        EXPECT_NEAR(screen.z, world.z + 10, 1e-4f);
        // The way back starts from the engine's own result, z included, so this checks that the
        // two conversions undo each other.
        const Vector3_v back = self->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, world.x, 1e-3f);
        EXPECT_NEAR(back.y, world.y, 1e-3f);
        EXPECT_NEAR(back.z, world.z, 1e-3f);
    }

    // The four corners at distance 10 in camera space: left-bottom,
    // left-top, right-top, right-bottom.
    const float halfHeight = 10 * glm::tan(glm::radians(30.0f));
    // In numbers, 10 * tan(30 degrees) is about 5.7735, and times 0.5634 that gives a half width
    // of about 3.2527.
    const float halfWidth = halfHeight * aspect;
    const float expected[4][2] = {{-halfWidth, -halfHeight}, {-halfWidth, halfHeight}, {halfWidth, halfHeight},
                                  {halfWidth, -halfHeight}};
    auto* corners = vo::Array<Vector3_v>::New(5);
    corners->Data()[4] = ManagedCameraPoint(9, 9, 9);
    Rect_v viewport{};
    viewport.m_Width = 1;
    viewport.m_Height = 1;
    // The corners are in camera space, so the camera's position of (1, 2, -10) does not show up in
    // the expected values.
    self->CalculateFrustumCorners(viewport, 10, ManagedCameraEnum<Camera_MonoOrStereoscopicEye_v>(2), corners);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(corners->Data()[i].x, expected[i][0], 1e-4f) << i;
        EXPECT_NEAR(corners->Data()[i].y, expected[i][1], 1e-4f) << i;
        EXPECT_NEAR(corners->Data()[i].z, 10.0f, 1e-4f) << i;
    }
    EXPECT_EQ(corners->Data()[4].x, 9.0f) << "past the four corners nothing is written";
}

int g_ManagedCameraClears = 0;
RectInt g_ManagedCameraClearViewport;
// Installed as the clear hook, this takes the place of the clear itself. It reads the viewport at
// that moment, which shows that the viewport was set before clearing.
void ManagedCameraCountClear(uint32_t, const ColorRGBAf&, float, uint32_t, GlobalShaderState&)
{
    ++g_ManagedCameraClears;
    g_ManagedCameraClearViewport = GetGfxDevice()->GetViewport();
}

// The slots' handlers record what they heard ("other" for a camera that is
// not the rendered one). The pre-cull handler removes the second pre-cull
// subscriber and adds the post-render handler while its slot runs.
std::vector<std::string> g_ManagedCameraHeard;
Camera_o* g_ManagedCameraRendered = nullptr;
CameraCallback_o* g_ManagedCameraRemoved = nullptr;
struct ManagedCameraListener_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Declared ahead of its definition because the pre-cull handler creates a delegate, while the
// definition needs the class that is set up after the handlers.
CameraCallback_o* ManagedCameraListener(const char* name);
void ManagedCameraHeard(const char* name, Camera_o* camera)
{
    g_ManagedCameraHeard.push_back(camera == g_ManagedCameraRendered ? name : std::string(name) + " other");
}
void ManagedCameraListener_OnPreCull(Camera_o* camera)
{
    ManagedCameraHeard("pre-cull", camera);
    // Both calls change the slots while the pre-cull slot is being run. The add happens on every
    // run of this handler, so the post-render slot grows by one subscriber with each render.
    Camera_o::remove_onPreCull(g_ManagedCameraRemoved);
    Camera_o::add_onPostRender(ManagedCameraListener("OnPostRender"));
}
void ManagedCameraListener_Removed(Camera_o* camera)
{
    ManagedCameraHeard("removed", camera);
}
void ManagedCameraListener_OnPreRender(Camera_o* camera)
{
    ManagedCameraHeard("pre-render", camera);
}
void ManagedCameraListener_OnPostRender(Camera_o* camera)
{
    ManagedCameraHeard("post-render", camera);
}
// The first entry of each line is the name that ManagedCameraListener looks up as a string, so
// renaming a method here means changing the tests' strings too.
#define MANAGEDCAMERALISTENER_METHODS(METHOD)                                                 \
    METHOD(OnPreCull, ManagedCameraListener_OnPreCull, vo::kMethodPublic | vo::kMethodStatic)     \
    METHOD(Removed, ManagedCameraListener_Removed, vo::kMethodPublic | vo::kMethodStatic)         \
    METHOD(OnPreRender, ManagedCameraListener_OnPreRender, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(OnPostRender, ManagedCameraListener_OnPostRender, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(ManagedCameraListener_o, vo::NoStatics, "CameraManagedTests.dll", "Tests", "ManagedCameraListener",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, MANAGEDCAMERALISTENER_METHODS, nullptr)
#undef MANAGEDCAMERALISTENER_METHODS

CameraCallback_o* ManagedCameraListener(const char* name)
{
    // The handlers are static methods, hence the null target object.
    return static_cast<CameraCallback_o*>(vo::DelegateCreate(
        CameraCallback_o::vo_Class(), nullptr, vo::ClassGetMethod(ManagedCameraListener_o::vo_Class(), name, -1)));
}

TEST_F(ManagedCameraEngineTest, RenderWithShaderRendersOnceWithTheViewportAndFiresTheThreeSlots)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    SetGfxDevice(&device);
    // A copy, not a reference: the accessor returns the live hooks, which are replaced a few lines
    // below and have to be put back at the end.
    const CameraRenderHooks saved = GetCameraRenderHooks();
    CameraRenderHooks hooks = saved;
    hooks.clearRenderTarget = &ManagedCameraCountClear;
    SetCameraRenderHooks(&hooks);
    g_ManagedCameraClears = 0;
    g_ManagedCameraHeard.clear();

    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    g_ManagedCameraRendered = Managed(camera);
    g_ManagedCameraRemoved = ManagedCameraListener("Removed");
    Camera_o::add_onPreCull(ManagedCameraListener("OnPreCull"));
    Camera_o::add_onPreCull(g_ManagedCameraRemoved);
    Camera_o::add_onPreRender(ManagedCameraListener("OnPreRender"));

    // The null shader matters: Camera::Render switches the script callbacks off for a render with
    // a replacement shader, and the pre-render and post-render slots would then stay silent.
    Managed(camera)->RenderWithShader(nullptr, vo::StringNew("RenderType"));
    EXPECT_EQ(g_ManagedCameraClears, 1);
    EXPECT_EQ(g_ManagedCameraClearViewport, (RectInt{320, 568, 320, 568}));
    // The running pre-cull invocation keeps its list, so the removed
    // subscriber hears this render; the post-render handler added meanwhile
    // hears it too.
    EXPECT_EQ(g_ManagedCameraHeard,
              (std::vector<std::string>{"pre-cull", "removed", "pre-render", "post-render"}));

    // A render without script callbacks fires neither render slot.
    g_ManagedCameraHeard.clear();
    CullResults results;
    // Calling RenderCulled directly leaves out the cull, so the pre-cull slot has no part in this
    // step. The clear still happens, which brings the count to 2.
    camera->RenderCulled(results, GetDefaultPassContext(), nullptr,
                         kCameraRenderSetViewport | kCameraRenderNoScriptCallbacks,
                         &Camera::DefaultPerformRenderFunction::Instance(), nullptr);
    EXPECT_EQ(g_ManagedCameraClears, 2);
    EXPECT_TRUE(g_ManagedCameraHeard.empty());

    // The next render: the removal held, and the post-render handler was
    // added once more by the pre-cull handler.
    Managed(camera)->RenderWithShader(nullptr, vo::StringNew("RenderType"));
    EXPECT_EQ(g_ManagedCameraHeard,
              (std::vector<std::string>{"pre-cull", "pre-render", "post-render", "post-render"}));

    // The slots are static and would outlive the test, calling these handlers in later renders.
    // The device is a local object too, so it has to be unset before it is destroyed.
    auto* statics = Camera_o::vo_GetStatics();
    statics->onPreCull = statics->onPreRender = statics->onPostRender = nullptr;
    g_ManagedCameraRemoved = nullptr;
    g_ManagedCameraRendered = nullptr;
    SetCameraRenderHooks(&saved);
    SetGfxDevice(nullptr);
}
} // namespace
