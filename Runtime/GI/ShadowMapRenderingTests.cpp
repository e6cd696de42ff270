/*
 * Runs shadow map rendering against a recording device wrapped around a null one and checks the
 * calls and state it leaves behind. The fixture swaps the global device, graphics caps and render
 * buffer pool for its own, fills one camera culling record, and undoes the swaps when it is
 * destroyed. Three tests follow the same path: make a light, build a job header from it, add a
 * caster, compute the matrices, then call RenderShadowMap. The remaining test drives the
 * screen-space collection through the installed services. Tests that read the log clear it just
 * before the call they check, so setup calls are not counted.
 */
#include "Runtime/GI/ShadowMapRendering.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Everything here replaces process-wide state, so a test that changes further globals (the
// executor, the managers, the pass count function) has to put those back itself; the destructor
// knows only about the device, the caps, the pool and the lights.
class ShadowMapRenderingTest : public ::testing::Test
{
protected:
    ShadowMapRenderingTest() : m_Recording(m_Null)
    {
        // The engine classes are started before any object or global is touched, and the caps are
        // copied before the first of them is changed, because the destructor writes this copy
        // back.
        StartEngineClassesForTests();
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        // With each format reported as supported, the choice of a map format depends on the order
        // of preference and not on the machine that runs the tests.
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        caps.npotRenderTextureSupport = 2;
        caps.useNativeShadowmapFormat = true;
        // 1024 is above the 480 at which GetMaxShadowMapSize switches to its larger limits, so a
        // directional map may reach 4096 and the expected sizes are not clipped.
        caps.videoMemoryMB = 1024;
        caps.maxRenderTextureSize = 8192;
        caps.maxCubeMapSize = 8192;
        SetGfxDevice(&m_Recording);
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);

        CameraCullingParameters camera;
        // Two projections that differ in their far plane: the camera sees to 50, but the shadow
        // culling planes come from one that ends at 20, the same shadow distance that is passed to
        // PrepareShadowCullData below.
        Matrix4x4f projection, shadowProjection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 50.0f);
        shadowProjection.SetPerspective(60.0f, 1.5f, 0.3f, 20.0f);
        camera.worldToClip = projection;
        camera.cullingMatrix = projection;
        camera.forward = Vector3f(0, 0, -1);
        camera.projectionNear = camera.nearClipPlane = 0.3f;
        camera.projectionFar = camera.farClipPlane = 50.0f;
        camera.aspect = 1.5f;
        camera.pixelRect = Rectf(0, 0, 240, 160);
        ExtractProjectionPlanes(shadowProjection, camera.shadowCullingPlanes);
        // The 1 before the distance selects the spherical fade. With a field of view of 60 and a
        // distance of 20 the fade sphere has its centre about 5.33 in front of the camera and a
        // radius of about 14.67.
        PrepareShadowCullData(camera, 60.0f, false, nullptr, 0, nullptr, 1, 20.0f, m_Cull);
    }
    ~ShadowMapRenderingTest() override
    {
        // The active target is dropped first, while the pool that may own it and the device still
        // exist; only then is the pool emptied and the earlier one put back.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        // The fixture holds the reference that each light was created with, so lights stay valid
        // through a whole test and must not be released by the test itself.
        for (SharedLightData* light : m_Lights)
            light->ReleaseThreadSafe();
    }

    // Types used by these tests: 0 is a spot light, 1 a directional light and 2 a point light. The
    // light is released by the fixture. Precalc runs last, after the fields are set; a test that
    // changes a field afterwards has to call it again.
    SharedLightData* MakeLight(int type)
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        m_Lights.push_back(light);
        light->m_Type = type;
        light->m_Range = 6.0f;
        light->m_Shadows.m_Type = 1;
        const float s = std::sqrt(0.5f);
        // The quaternion (s, 0, 0, s) is a quarter turn about x, which takes +z to -y, so a
        // directional light shines straight down on the casters. The other types keep the identity
        // rotation.
        light->SetTransform(Vector3f(0, 3, -5), type == 1 ? Quaternionf(s, 0, 0, s) : Quaternionf::identity);
        light->Precalc();
        return light;
    }

    // Returns the logged lines of one call, in order. The opening bracket is part of the prefix,
    // so that a name does not also match longer names that begin with it.
    std::vector<std::string> Calls(const char* name) const
    {
        std::vector<std::string> out;
        const std::string prefix = std::string(name) + "(";
        for (const std::string& line : m_Recording.GetLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        return out;
    }
    // Compares whole lines, arguments included. A missing line gives the size of the log, an index
    // past each real one, so callers must compare against that size to tell a late call from an
    // absent one.
    size_t IndexOf(const std::string& text, size_t from = 0) const
    {
        const std::vector<std::string>& log = m_Recording.GetLog();
        for (size_t i = from; i < log.size(); ++i)
            if (log[i] == text)
                return i;
        return log.size();
    }

    // Members are constructed in this order and destroyed in reverse: m_Recording keeps working on
    // m_Null, so m_Null has to be declared before it.
    GfxDeviceNull m_Null;
    GfxDeviceRecording m_Recording;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    GraphicsCaps m_SavedCaps;
    ShadowCullData m_Cull;
    std::vector<SharedLightData*> m_Lights;
};
} // namespace

// A point light's map is a cube: each face is made the target, cleared and
// drawn in turn, with back faces inverted around the six passes; the light's
// command buffers run at event 0 once before face 0, at events 4 and 5
// around each face with its bit, and at event 1 once at the end (each buffer
// here sets a viewport of its own width: 100 + event, masked by its bit).
TEST_F(ShadowMapRenderingTest, PointLightRendersSixFacesWithBackFacesInverted)
{
    ShadowMapSettings settings;
    SharedLightData* light = MakeLight(2);
    // Bit f of a mask stands for cube face f: 63 has the six low bits set and covers all faces,
    // while 4 is bit 2 and covers face 2 alone.
    const struct
    {
        int event;
        uint32_t mask;
    } events[] = {{0, 63u}, {4, 4u}, {5, 4u}, {1, 63u}};
    // Executing a buffer sets the viewport its name says.
    const CommandBufferExecuteFunc previousExecute = GetCommandBufferExecuteFunc();
    // The hook is a plain function pointer, so the lambda can capture nothing and the event number
    // travels in the buffer's name. Event 4 becomes a viewport 104 wide, which the log check below
    // turns back into a 4.
    SetCommandBufferExecuteFunc([](RenderingCommandBuffer& buffer, GlobalShaderState&, RenderNodeQueue*, uint32_t,
                                   dynamic_array<TempRTPair>*) {
        GetGfxDevice()->SetViewport(RectInt{0, 0, 100 + std::atoi(buffer.GetName().c_str()), 8});
    });
    for (const auto& e : events)
    {
        RenderingCommandBuffer* buffer = CreateRenderingCommandBuffer(kMemDefault);
        buffer->SetName(std::to_string(e.event).c_str());
        buffer->SetViewport(0, 0, 1, 1);
        ASSERT_TRUE(light->commandBuffers.AddCommandBuffer(e.event, buffer, e.mask));
        // Gives up the test's own reference; from here the light's command buffer list is what the
        // render uses, until ReleaseCommandBuffers.
        buffer->Release();
    }
    ShadowMapJobHeader* header =
        CreateShadowMapJobHeader(*light, MinMaxAABB(Vector3f(-5, -1, -10), Vector3f(5, 1, -2)), m_Cull,
                                 Vector2f(0.5f, 0.5f), settings, GetGraphicsCaps());
    ASSERT_NE(header, nullptr);
    // The caster stores a pointer to this box and not a copy, so the box has to live until the
    // second RenderShadowMap call below is done.
    const AABB box(Vector3f(0, 1, -5), Vector3f(0.5f, 0.5f, 0.5f));
    ShadowCaster caster;
    caster.bounds = &box;
    header->casters.push_back(caster);
    // No caster bounds are computed for this light: the face matrices of a point light follow from
    // its position and range alone, unlike the fit of a cascade.
    CalculateShadowMapMatrices(*header);
    m_Recording.ClearLog();
    RenderTexture* map = RenderShadowMap(*header, GetDefaultPassContext(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDimension(), 4);
    const std::vector<std::string> targets = Calls("SetRenderTargetsImpl");
    std::vector<std::string> faces;
    // Keeps the tail of the line from the face number on. The comparison below then checks seven
    // characters, such as "face 2,", where the comma makes sure that the number ends there.
    for (const std::string& target : targets)
        faces.push_back(target.substr(target.find("face ")));
    ASSERT_EQ(faces.size(), 6u) << m_Recording.GetLogText();
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(faces[size_t(f)].compare(0, 7, "face " + std::to_string(f) + ","), 0) << faces[size_t(f)];
    EXPECT_EQ(Calls("Clear").size(), 6u);
    const size_t inverted = IndexOf("SetUserBackfaceMode(true)");
    const size_t firstTarget = IndexOf(targets.front());
    // The search starts at the inversion, so a reset made before it cannot be taken for the
    // restoring call.
    const size_t restored = IndexOf("SetUserBackfaceMode(false)", inverted);
    EXPECT_LT(inverted, firstTarget);
    EXPECT_LT(IndexOf(targets.back()), restored);
    // Needed because a missing reset would give the log's size, and that passes the comparison
    // with the last target above.
    EXPECT_LT(restored, m_Recording.GetLog().size());
    // The events in order: 0 after face 0's clear, 4 and 5 around face 2
    // (bit 4) only, 1 last.
    std::vector<std::string> order;
    // Reduces the log to faces and events in the order they happened. The prefix ends after "10",
    // so the next character is the event digit. A map viewport 1000 to 1099 wide would match as
    // well, which means that the map in this test must have another width.
    for (const std::string& line : m_Recording.GetLog())
    {
        if (line.rfind("SetRenderTargetsImpl(", 0) == 0)
            order.push_back(line.substr(line.find("face "), 6));
        else if (line.rfind("SetViewport((0 0 10", 0) == 0)
            order.push_back("event " + line.substr(std::strlen("SetViewport((0 0 10"), 1));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"face 0", "event 0", "face 1", "face 2", "event 4", "event 5",
                                                "face 3", "face 4", "face 5", "event 1"}));
    // The second render below reuses the same header and light, so the buffers are taken off and
    // the executor is put back first; otherwise the hook would run again there.
    light->ReleaseCommandBuffers();
    SetCommandBufferExecuteFunc(previousExecute);
    m_Pool.ReleaseTempBuffer(map);

    // A mode inverted before the map is inverted after it.
    m_Recording.SetUserBackfaceMode(true);
    // Clears after the mode is set by hand, so that this call is not among the two that are
    // expected below.
    m_Recording.ClearLog();
    map = RenderShadowMap(*header, GetDefaultPassContext(), 0);
    ASSERT_NE(map, nullptr);
    // The second call carries true and not false: the map must write back the value it found. A
    // fixed reset to false would pass the first half of the test and fail here.
    EXPECT_EQ(Calls("SetUserBackfaceMode"),
              (std::vector<std::string>{"SetUserBackfaceMode(true)", "SetUserBackfaceMode(true)"}));
    EXPECT_TRUE(m_Recording.GetFrameFlags().userBackfaceMode);
    m_Recording.SetUserBackfaceMode(false);
    m_Pool.ReleaseTempBuffer(map);
    header->Release();
}

// One cascade: the pass draws inside a scissor one texel inside the map, so
// that its outer ring keeps the clear value.
TEST_F(ShadowMapRenderingTest, SingleCascadeDrawsOneTexelInside)
{
    ShadowMapSettings settings;
    // Forces a single cascade, so the layout is one column by one row and the tile is the whole
    // map.
    settings.useCascadedShadowMaps = false;
    ShadowMapJobHeader* header =
        CreateShadowMapJobHeader(*MakeLight(1), MinMaxAABB(Vector3f(-5, -1, -10), Vector3f(5, 1, -2)), m_Cull,
                                 Vector2f(1, 1), settings, GetGraphicsCaps());
    ASSERT_NE(header, nullptr);
    const AABB box(Vector3f(0, 0.5f, -5), Vector3f(0.5f, 0.5f, 0.5f));
    ShadowCaster caster;
    caster.bounds = &box;
    header->casters.push_back(caster);
    // Has to come before the matrices: FitShadowCascade refuses invalid caster bounds and would
    // mark the cascade as not valid, which the assertion below would catch.
    header->casterBounds = CalculateShadowCasterBounds(*header);
    CalculateShadowMapMatrices(*header);
    ASSERT_TRUE(header->cascades[0].valid);
    // 240 x 3.8 = 912 -> 1024.
    ASSERT_EQ(header->width, 1024);
    m_Recording.ClearLog();
    RenderTexture* map = RenderShadowMap(*header, GetDefaultPassContext(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Calls("Clear").size(), 1u);
    const std::vector<std::string> viewports = Calls("SetViewport");
    ASSERT_FALSE(viewports.empty());
    // Only the last viewport counts, since setting the target may log one of its own. It covers
    // the full map; the scissor does the narrowing.
    EXPECT_EQ(viewports.back(), "SetViewport((0 0 1024 1024))");
    // The rectangle is x, y, width, height: it starts at 1 and ends at 1 + 1022 = 1023, which
    // leaves one texel free on each side of 1024.
    EXPECT_EQ(Calls("SetScissorRect"), (std::vector<std::string>{"SetScissorRect((1 1 1022 1022))"}));
    EXPECT_EQ(Calls("DisableScissor").size(), 1u);
    // Inverting back faces belongs to cube maps, so a directional map must not touch the mode at
    // all.
    EXPECT_EQ(Calls("SetUserBackfaceMode").size(), 0u);
    m_Pool.ReleaseTempBuffer(map);
    header->Release();
}

// The screen-space collection draws into its own mask: the loop's target,
// viewport and matrices are as they were when the collection returns.
TEST_F(ShadowMapRenderingTest, TheCollectionGivesTheLoopItsTargetViewportAndMatricesBack)
{
    // A global hook that reports one pass for any shader, since the shader produced below is
    // empty; the end of the test clears it again.
    SetBuiltinShaderPassCountFunction([](const Shader&) { return 1; });
    GraphicsSettings* graphics = static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(graphics);
    GraphicsSettings* savedGraphics = GetGraphicsSettings();
    SetGameManager(kGraphicsSettingsManager, graphics);
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    BuiltinShaderSettings& slot = graphics->GetBuiltinShaderSettingsWritable(kBuiltinShaderScreenSpaceShadows);
    slot.m_Mode = 1;
    // The slot refers to the shader by instance ID and not by address, which is why the shader is
    // made through Produce and has an ID before this line.
    slot.m_Shader = PPtr<Shader>(shader->GetInstanceID());
    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    RenderNodeQueue queue(kMemTempAlloc);
    RenderLoop& loop = camera.GetRenderLoop();
    // Attaches a context to the camera's loop, which the collection later takes from GetContext.
    // The loop belongs to the camera, so the context is released before the camera object is
    // destroyed.
    RenderLoopContext::Create(camera, nullptr, &queue, loop);

    RenderTexture* map = m_Pool.GetTempBuffer(64, 64, 1, 3, 0, 0, 1, 0);
    RenderTexture* target = m_Pool.GetTempBuffer(32, 32, 1, 0, 0, 0, 1, 0);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(target, nullptr);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    // Chosen to differ from the full 32 x 32 target in all four numbers, so that code which merely
    // resets the viewport to the target's size is caught. The matrices below are unlike the
    // identity for the same reason.
    const RectInt viewport{1, 2, 30, 28};
    m_Recording.SetViewport(viewport);
    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(1, 2, 3));
    projection.SetPerspective(50.0f, 1.0f, 0.5f, 30.0f);
    m_Recording.SetViewMatrix(view);
    m_Recording.SetProjectionMatrix(projection);

    // The mask takes the current camera's size.
    RenderManager* previousManager = GetRenderManagerPtr();
    std::unique_ptr<RenderManager> manager(CreateRenderManager());
    SetRenderManager(manager.get());
    manager->SetCurrentCamera(&camera, nullptr);
    InstallShadowMapServices();
    CulledLight light;
    light.light = MakeLight(1);
    CachedShadowMap shadows;
    shadows.texture = map;
    CachedShadowMap mask;
    m_Recording.ClearLog();
    const bool collected =
        GetShadowMapServices().renderScreenSpaceShadowMask(light, shadows, *loop.GetContext(), mask);
    // The results are copied into locals before the services and the render manager are taken
    // down. The assertions come after that, so a failing one cannot leave either installed for the
    // next test.
    const std::vector<std::string> quads = Calls("ImmediateEnd");
    const RectInt after = m_Recording.GetViewport();
    // 64 bytes are the sixteen floats of a matrix. The comparison is exact, so the saved matrix
    // itself has to come back and not one computed anew.
    const bool sameView = std::memcmp(m_Recording.GetViewMatrix().GetPtr(), view.GetPtr(), 64) == 0;
    const bool sameProjection =
        std::memcmp(m_Recording.GetProjectionMatrix().GetPtr(), projection.GetPtr(), 64) == 0;
    RenderTexture* active = RenderTexture::GetActive(0);
    RemoveShadowMapServices();
    manager->SetCurrentCamera(nullptr, nullptr);
    SetRenderManager(previousManager);

    ASSERT_TRUE(collected);
    // One finished immediate batch is the one quad that fills the mask.
    EXPECT_EQ(quads.size(), 1u);
    EXPECT_NE(mask.texture, nullptr);
    EXPECT_EQ(active, target);
    EXPECT_EQ(after.x, viewport.x);
    EXPECT_EQ(after.y, viewport.y);
    EXPECT_EQ(after.width, viewport.width);
    EXPECT_EQ(after.height, viewport.height);
    EXPECT_TRUE(sameView);
    EXPECT_TRUE(sameProjection);

    // The target is still active here and has to be unbound before it goes back to the pool. The
    // mask's texture was handed out by the collection and is returned by the test.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    m_Pool.ReleaseTempBuffer(mask.texture);
    m_Pool.ReleaseTempBuffer(target);
    RenderLoopContext::Release(loop);
    DestroyGameObjectHierarchy(&cameraObject);
    // The earlier settings are put back before the test's own are destroyed, so the manager slot
    // does not point at a dead object in between.
    SetGameManager(kGraphicsSettingsManager, savedGraphics);
    DestroySingleObject(graphics);
    DestroySingleObject(shader);
    SetBuiltinShaderPassCountFunction(nullptr);
}

// Each shadow view draws with camera values of its own (the eye of the view,
// the light's position for a point light's faces, the view's world-to-camera
// and clip planes), and the camera's values come back after the map. The
// plain device holds the values here: the recording one takes its built-ins
// back from the device it wraps at every call.
TEST_F(ShadowMapRenderingTest, ShadowViewsSetTheirCameraValuesAndGiveTheCamerasBack)
{
    SetGfxDevice(&m_Null);
    struct Seen
    {
        Vector4f position;
        Matrix4x4f worldToCamera, view, stereoWorldToCamera;
        Vector4f nearPlane;
    };
    // Static because the executor below cannot capture: a captureless lambda may still use a
    // static local. It outlives the loop passes, so it is cleared before each map.
    static std::vector<Seen> seen;
    const CommandBufferExecuteFunc previousExecute = GetCommandBufferExecuteFunc();
    SetCommandBufferExecuteFunc([](RenderingCommandBuffer&, GlobalShaderState&, RenderNodeQueue*, uint32_t,
                                   dynamic_array<TempRTPair>*) {
        GfxDevice& device = *GetGfxDevice();
        const BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
        Seen s;
        s.position = builtins.vectors[kShaderVecWorldSpaceCameraPos];
        s.worldToCamera = builtins.matrices[kShaderMatWorldToCamera];
        s.view = device.GetViewMatrix();
        // The stereo copy is kept apart from the built-in matrix, so both are sampled here, both
        // are seeded below and both are checked after the map.
        device.GetStereoMatrix(kStereoEyeBoth, kShaderMatWorldToCamera, s.stereoWorldToCamera);
        s.nearPlane = builtins.vectors[kShaderVecCameraWorldClipPlanes0 + 4];
        seen.push_back(s);
    });
    auto near = [](const float* a, const float* b, int n) {
        for (int i = 0; i < n; ++i)
            if (std::fabs(a[i] - b[i]) > 1e-4f)
                return false;
        return true;
    };
    // Negates z. The device's view matrix looks down -z and the world-to-camera value looks down
    // +z, so one turns into the other by this factor, and applying it twice changes nothing.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Vector3f lightPosition(0, 3, -5);
    for (int type : {0, 1, 2})
    {
        SCOPED_TRACE(type);
        // The camera's own values before the map.
        GfxDeviceTransforms& transforms = m_Null.GetTransforms();
        // Translating the world by (7, 8, 9) puts the eye at (-7, -8, -9), so the seeded position
        // and matrix describe the same camera, far from the light at (0, 3, -5).
        Matrix4x4f cameraView;
        cameraView.SetTranslate(Vector3f(7, 8, 9));
        const Vector4f cameraPosition(-7, -8, -9, 0), plane(0.25f, 0.5f, 0.75f, 1);
        transforms.SetBuiltinVector(kShaderVecWorldSpaceCameraPos, cameraPosition);
        transforms.SetBuiltinVector(kShaderVecCameraWorldClipPlanes0 + 4, plane);
        transforms.SetBuiltinMatrix(kShaderMatWorldToCamera, flip * cameraView);
        m_Null.SetStereoMatrix(kStereoEyeBoth, kShaderMatWorldToCamera, flip * cameraView);

        SharedLightData* light = MakeLight(type);
        light->m_SpotAngle = 60.0f;
        // MakeLight already ran Precalc, but before the spot angle was set, so it runs again to
        // bring derived values up to date.
        light->Precalc();
        RenderingCommandBuffer* buffer = CreateRenderingCommandBuffer(kMemDefault);
        buffer->SetViewport(0, 0, 1, 1);
        // Event 4 runs within each view, once the view's values are set, so the hook samples once
        // per view; the mask has all bits set and leaves out no face.
        ASSERT_TRUE(light->commandBuffers.AddCommandBuffer(4, buffer, 0xffffffffu));
        buffer->Release();
        ShadowMapSettings settings;
        ShadowMapJobHeader* header =
            CreateShadowMapJobHeader(*light, MinMaxAABB(Vector3f(-5, -1, -10), Vector3f(5, 1, -2)), m_Cull,
                                     Vector2f(0.5f, 0.5f), settings, GetGraphicsCaps());
        ASSERT_NE(header, nullptr);
        const AABB box(Vector3f(0, 0.5f, -5), Vector3f(0.5f, 0.5f, 0.5f));
        ShadowCaster caster;
        caster.bounds = &box;
        header->casters.push_back(caster);
        header->casterBounds = CalculateShadowCasterBounds(*header);
        CalculateShadowMapMatrices(*header);
        seen.clear();
        RenderTexture* map = RenderShadowMap(*header, GetDefaultPassContext(), 0);
        ASSERT_NE(map, nullptr);
        // One sample per view: six faces for a point light, the cascades that were really fitted
        // for a directional one, and a single view for a spot light.
        ASSERT_EQ(seen.size(), type == 2 ? 6u : type == 1 ? size_t(header->fittedCascades) : 1u);
        for (const Seen& s : seen)
        {
            const Matrix4x4f expected = flip * s.view;
            EXPECT_TRUE(near(s.worldToCamera.GetPtr(), expected.GetPtr(), 16));
            EXPECT_TRUE(near(s.stereoWorldToCamera.GetPtr(), expected.GetPtr(), 16));
            // The eye: the light for point and spot lights (the spot view
            // sits at the light), the view's own origin for a cascade.
            Matrix4x4f viewToWorld;
            InvertMatrix4x4_Full(s.view, viewToWorld);
            const Vector3f eye = type == 1 ? viewToWorld.GetPosition() : lightPosition;
            EXPECT_TRUE(near(&s.position.x, &eye.x, 3)) << s.position.x << " " << s.position.y << " " << s.position.z;
            // Checks only that the camera's plane was replaced, not which plane took its place.
            EXPECT_FALSE(near(&s.nearPlane.x, &plane.x, 4));
        }
        const BuiltinShaderValues& after = m_Null.GetBuiltinParamValues();
        EXPECT_TRUE(near(&after.vectors[kShaderVecWorldSpaceCameraPos].x, &cameraPosition.x, 4));
        EXPECT_TRUE(near(&after.vectors[kShaderVecCameraWorldClipPlanes0 + 4].x, &plane.x, 4));
        const Matrix4x4f cameraWorldToCamera = flip * cameraView;
        EXPECT_TRUE(near(after.matrices[kShaderMatWorldToCamera].GetPtr(), cameraWorldToCamera.GetPtr(), 16));
        Matrix4x4f stereo;
        ASSERT_TRUE(m_Null.GetStereoMatrix(kStereoEyeBoth, kShaderMatWorldToCamera, stereo));
        EXPECT_TRUE(near(stereo.GetPtr(), cameraWorldToCamera.GetPtr(), 16));
        light->ReleaseCommandBuffers();
        m_Pool.ReleaseTempBuffer(map);
        header->Release();
    }
    SetCommandBufferExecuteFunc(previousExecute);
    // The fixture's destructor expects the recording device to be the installed one, as in the
    // other tests.
    SetGfxDevice(&m_Recording);
}
