// Camera paths on the OpenGL ES device on Mesa. The deferred shading path
// against the forward path: a perspective camera sees opaque quads whose
// surface shader writes the same colour (ambient x albedo + emission)
// through its "DEFERRED" pass and its forward pass; both paths read back the
// same image within 1 per channel. The deferred path composes with the
// project's built-in deferred shading shader. The camera's depth texture:
// read back as 24-bit numbers, its depths are those the camera's
// projection gives the quads, which the camera's _ZBufferParams turn back
// into their distances. The six-sided skybox: a camera looking along
// each axis sees that face's colour at the screen's centre.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SkyboxDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Side in pixels of the square target and of every readback here, so a readback is 32 * 32 * 4 =
// 4096 bytes. The depth test's sample points, such as (8, 16) and (24, 16), are picked for this
// size and would land elsewhere if it changed.
constexpr int kDeferredCompareSize = 32;

// SetUp swaps process-wide state for the test's own (capabilities, buffer pool, texture activator,
// graphics settings) and TearDown puts it back, so a new global set in one needs its counterpart
// in the other. Objects made through Make or pushed to m_Objects are destroyed by TearDown; tests
// don't free them.
class DeferredShadingGLTest : public CameraTestBase
{
protected:
    // One device for the suite: what the engine keeps of a device between
    // frames (buffers, programs) would not outlive a device made per test.
    static void SetUpTestSuite()
    {
        CameraTestBase::SetUpTestSuite();
        s_GLES = new HeadlessGLESTestDevice();
    }
    static void TearDownTestSuite()
    {
        delete s_GLES;
        s_GLES = nullptr;
    }

    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_Device = s_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        // The whole structure is copied before the flag below is forced on, so one assignment at
        // the end of TearDown undoes that and whatever else a test changes in it.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasDeferredShading = true;
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        // Cached blit materials would refer to a copy shader that the previous test's TearDown
        // destroyed, so the cache is emptied here and again in TearDown.
        ClearBlitMaterialCache();
        Shader* copy = LoadShader(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-BlitCopy.shader");
        ASSERT_NE(copy, nullptr);
        RegisterBlitTestShaders(m_Objects, {{copy, "Hidden/BlitCopy"}});

        m_SavedSettings = GetGraphicsSettings();
        // Made through the factory rather than Make, so it isn't in m_Objects: TearDown destroys
        // it by itself, after the manager slot has gone back to the saved settings.
        m_Settings = static_cast<GraphicsSettings*>(
            ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(m_Settings);
        SetGameManager(kGraphicsSettingsManager, m_Settings);
        Shader* shading =
            LoadShader(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Internal-DeferredShading.shader");
        ASSERT_NE(shading, nullptr);
        // The deferred path finds its shading shader through this settings slot, by instance ID.
        // The shader must therefore stay alive until the last render, which its place in m_Objects
        // ensures.
        BuiltinShaderSettings& slot = m_Settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderDeferred);
        slot.m_Mode = 1;
        slot.m_Shader = PPtr<Shader>(shading->GetInstanceID());
        m_Surface = LoadShader(DOROD_SHADERS_SOURCE_ROOT "/Runtime/Camera/TestShaders/DeferredCompare.shader");
        ASSERT_NE(m_Surface, nullptr);
        ASSERT_TRUE(m_Surface->IsSupported());

        // Both paths draw into this one target, so their images can be compared byte for byte
        // without a difference in format or size.
        m_Target = Make<RenderTexture>();
        m_Target->SetWidth(kDeferredCompareSize);
        m_Target->SetHeight(kDeferredCompareSize);
        m_Target->SetColorFormat(kRTFormatARGB32);
        m_Target->SetDepthFormat(2);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        // The target is unbound while the activator is still installed and before m_Target is
        // destroyed below, so no destroyed texture stays active.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetRenderTextureActivator(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        SetGameManager(kGraphicsSettingsManager, m_SavedSettings);
        ClearBlitMaterialCache();
        CameraTestBase::TearDown();
        // The pool is emptied after the base fixture has torn down its scene and before the former
        // pool is put back, since m_Pool itself dies with the fixture.
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        // Newest first: a material is recorded after the shader it was created from, so it goes
        // before that shader does.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        DestroySingleObject(m_Settings);
        GetGraphicsCaps() = m_SavedCaps;
    }

    Shader* LoadShader(const std::string& path)
    {
        // The shader is recorded in m_Objects before the description is parsed. A failed load
        // returns null, but the half-made object is still destroyed in TearDown.
        Shader* shader = Make<Shader>();
        return ShaderAssetWriter::LoadShaderFromDescription(path, *shader) ? shader : nullptr;
    }
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    // A quad of half-size extent in its xy plane at (x, y, z), with its own
    // surface colours.
    void AddQuad(float x, float y, float z, float extent, const ColorRGBAf& albedo, const ColorRGBAf& emission)
    {
        // The function returns void because gtest's ASSERT macros leave it with a plain return; a
        // failure here ends AddQuad, not the calling test's body.
        Mesh* mesh = Make<Mesh>();
        const Vector3f corners[4] = {Vector3f(-extent, -extent, 0), Vector3f(extent, -extent, 0),
                                     Vector3f(extent, extent, 0), Vector3f(-extent, extent, 0)};
        ASSERT_TRUE(mesh->SetVertices(corners, 4));
        mesh->SetSubMeshCount(1);
        // Two triangles share the diagonal from corner 0 to corner 2, and together they cover the
        // square of side 2 * extent.
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(mesh->SetIndices(0, indices, 6, kPrimitiveTriangles, true));
        // Culling works with bounds, so they have to follow the vertices: an extent of 1 gives a
        // flat box from -1 to 1 in x and y.
        mesh->RecalculateBounds();
        Material* material = Material::CreateMaterial(m_Surface, 0);
        m_Objects.push_back(material);
        // The names are looked up once per process. The validity of the first stands for all
        // three, so a name added here must be initialised in the same block.
        static FastPropertyName albedoName, emissionName, ambientName;
        if (!albedoName.IsValid())
        {
            albedoName.Init("_Albedo");
            emissionName.Init("_Emission");
            ambientName.Init("_AmbientTerm");
        }
        material->SetColor(albedoName.index, albedo);
        material->SetColor(emissionName.index, emission);
        // The ambient term is the same for each quad and differs per channel, so swapped channels
        // would show. An albedo of (1, 0.5, 0.25) without emission comes to (0.25, 0.25, 0.1875).
        material->SetColor(ambientName.index, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        GameObject& object = CreateGameObject("quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(&object);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        // The material slot has to exist before SetMaterial fills index 0.
        object.QueryComponent<MeshRenderer>()->SetMaterialCount(1);
        object.QueryComponent<MeshRenderer>()->SetMaterial(material->GetInstanceID(), 0);
        object.QueryTransform()->SetPosition(Vector3f(x, y, z));
    }

    // Renders the scene once through the given path (1 forward, 3 deferred) into m_Target and
    // returns its pixels as tightly packed RGBA rows. Checks are EXPECTs because the function
    // returns a value, which ASSERT doesn't allow; after a failed readback the caller gets the
    // zeros the buffer started with.
    std::vector<uint8_t> RenderWithPath(int path)
    {
        // The camera is kept between calls, so two renders in one test differ in the path alone. A
        // test that needs its own near and far planes sets m_Camera before calling.
        Camera* camera = m_Camera != nullptr ? m_Camera : (m_Camera = MakeCamera());
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
        // Without HDR the deferred image passes through the composition step; an HDR camera would
        // skip it, as the tests on the recording device check.
        camera->SetHDR(false);
        camera->SetRenderingPath(path);
        camera->SetTargetTexture(m_Target->GetInstanceID());
        // The renderers' matrices and bounds, as the frame brings them up to
        // date before culling.
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UpdateAllRenderers();
        camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
        // The render may leave another target bound, so m_Target is made active again before its
        // pixels are read.
        EXPECT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        std::vector<uint8_t> pixels(size_t(kDeferredCompareSize * kDeferredCompareSize * 4), 0);
        EXPECT_TRUE(
            m_Device->ReadbackImage(pixels.data(), kDeferredCompareSize * 4, 0, 0, kDeferredCompareSize,
                                    kDeferredCompareSize, 4));
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        return pixels;
    }

    // Shared by the tests of the suite; m_Device is only a borrowed pointer into it, fetched anew
    // in each SetUp.
    static HeadlessGLESTestDevice* s_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    GraphicsCaps m_SavedCaps;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    GraphicsSettings* m_Settings = nullptr;
    GraphicsSettings* m_SavedSettings = nullptr;
    Shader* m_Surface = nullptr;
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
    // Kept in order of creation, which TearDown relies on when it destroys them backwards.
    std::vector<Object*> m_Objects;
};
HeadlessGLESTestDevice* DeferredShadingGLTest::s_GLES = nullptr;
} // namespace

TEST_F(DeferredShadingGLTest, ForwardAndDeferredPathsDrawTheSameImage)
{
    // Overlapping quads at different depths, one with emission.
    AddQuad(-0.5f, -0.5f, 5.0f, 1.0f, ColorRGBAf(1.0f, 0.5f, 0.25f, 1), ColorRGBAf(0, 0, 0, 0));
    // This quad lies in front of the first and shares the region from -0.3 to 0.5 in x and -0.5 to
    // 0.5 in y with it, so both paths must also agree on which surface wins the depth test.
    AddQuad(0.5f, 0.3f, 4.0f, 0.8f, ColorRGBAf(0.2f, 0.9f, 0.4f, 1), ColorRGBAf(0.3f, 0.0f, 0.1f, 0));
    AddQuad(0.0f, 0.8f, 7.0f, 1.5f, ColorRGBAf(0.6f, 0.6f, 0.6f, 1), ColorRGBAf(0.0f, 0.2f, 0.0f, 0));

    FastPropertyName gbuffer0;
    gbuffer0.Init("_CameraGBufferTexture0");
    ShaderTextureValue published{};
    // The forward render has to come first. The deferred path leaves its geometry buffer texture
    // in the global properties, so in the other order the check that forward publishes none would
    // fail.
    const std::vector<uint8_t> forward = RenderWithPath(1);
    EXPECT_FALSE(GetGlobalShaderState().GetProperties().FindTexture(gbuffer0.index, published));
    const std::vector<uint8_t> deferred = RenderWithPath(3);
    // The deferred image came through the geometry buffer.
    EXPECT_TRUE(GetGlobalShaderState().GetProperties().FindTexture(gbuffer0.index, published));
    // The loop below indexes both images with the forward one's size.
    ASSERT_EQ(forward.size(), deferred.size());
    // Counts quad pixels in the forward image. It guards against a false pass: two images that
    // both show nothing but background would match perfectly.
    int drawn = 0;
    for (size_t i = 0; i < forward.size(); i += 4)
    {
        // Alpha is left out of the comparison. One step of difference is allowed because the
        // deferred colour is quantised on its way through intermediate targets.
        for (size_t c = 0; c < 3; ++c)
            ASSERT_LE(std::abs(int(forward[i + c]) - int(deferred[i + c])), 1)
                << "pixel " << i / 4 << " channel " << c << ": forward " << int(forward[i + c]) << ", deferred "
                << int(deferred[i + c]);
        // The background is (26, 51, 77); anything else is a quad.
        drawn += forward[i] != 26 || forward[i + 1] != 51 ? 1 : 0;
    }
    // The quads cover part of the image, not all of it.
    EXPECT_GT(drawn, 50);
    // The upper limit is 32 * 32 = 1024 pixels, so at least one pixel must still show the
    // background.
    EXPECT_LT(drawn, kDeferredCompareSize * kDeferredCompareSize);
}

namespace
{
// A global because the skybox hook is a lambda without captures and has no other way to learn the
// material.
InstanceID g_SkyboxMaterial = kInstanceIDNone;
RenderTexture* g_DepthTexture = nullptr;
// The depth pass hook that was installed before, which RecordDepthTexture calls through to.
void (*g_RenderDepthPass)(Camera&, CullResults&, RenderTexture*, GlobalShaderState&) = nullptr;

void RecordDepthTexture(Camera& camera, CullResults& results, RenderTexture* texture, GlobalShaderState& context)
{
    // The real pass runs first, with the same arguments, so the recorded texture is one that has
    // been drawn and the frame goes on as usual.
    g_RenderDepthPass(camera, results, texture, context);
    g_DepthTexture = texture;
}
} // namespace

TEST_F(DeferredShadingGLTest, TheDepthTextureHoldsTheDepthsOfTheCamerasProjection)
{
    // The left half of the view at 5, the right half's middle at 10.
    AddQuad(-1.5f, 0.0f, 5.0f, 1.5f, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 0));
    // From the origin both quads span the same angles, since 1.5 / 5 = 3 / 10 = 0.3 up and down
    // and 3 / 5 = 6 / 10 = 0.6 outwards. They meet at x = 0, one filling the left and the other
    // the right of the middle.
    AddQuad(3.0f, 0.0f, 10.0f, 3.0f, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 0));
    const CameraRenderHooks saved = GetCameraRenderHooks();
    ASSERT_NE(saved.renderDepthPass, nullptr);
    // Starting from a copy keeps the other hooks as they were; only the depth pass is wrapped.
    CameraRenderHooks hooks = saved;
    g_RenderDepthPass = saved.renderDepthPass;
    g_DepthTexture = nullptr;
    hooks.renderDepthPass = &RecordDepthTexture;
    SetCameraRenderHooks(&hooks);

    // Setting m_Camera here makes RenderWithPath use this camera, with the near and far planes
    // that the hand-worked numbers below depend on.
    Camera* camera = m_Camera = MakeCamera();
    camera->SetNear(1.0f);
    camera->SetFar(20.0f);
    camera->SetDepthTextureMode(kCameraDepthTextureDepth);
    // The returned colours are dropped; the render is needed for the depth pass that the hook
    // records.
    RenderWithPath(1);
    SetCameraRenderHooks(&saved);
    ASSERT_NE(g_DepthTexture, nullptr);

    RenderTexture* depths = Make<RenderTexture>();
    depths->SetWidth(kDeferredCompareSize);
    depths->SetHeight(kDeferredCompareSize);
    depths->SetColorFormat(kRTFormatARGB32);
    ASSERT_TRUE(depths->Create());
    Shader* read = LoadShader(DOROD_SHADERS_SOURCE_ROOT "/Runtime/Camera/TestShaders/DepthRead.shader");
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->IsSupported());
    Material* material = Material::CreateMaterial(read, 0);
    m_Objects.push_back(material);
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    // A depth texture isn't read back directly: the DepthRead shader writes each depth as a colour
    // into a plain ARGB32 target, which the lambda below decodes.
    BlitWithMaterial(GetDefaultPassContext(), g_DepthTexture, depths, 0, material, 0, kBlitBindDestination, -1, scale,
                     offset);
    ASSERT_TRUE(RenderTexture::SetActive(depths, 0, -1, 0, 0));
    std::vector<uint8_t> bytes(size_t(kDeferredCompareSize * kDeferredCompareSize * 4), 0);
    ASSERT_TRUE(m_Device->ReadbackImage(bytes.data(), kDeferredCompareSize * 4, 0, 0, kDeferredCompareSize,
                                        kDeferredCompareSize, 4));
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A plane facing the camera has one depth: the window depth of a point
    // at its distance through the camera's matrices, its projection adapted
    // to the device's clip space as the device draws with it.
    Matrix4x4f projection = camera->GetProjectionMatrix();
    // Changes the matrix in place, so the lambda below sees the device's version and not the
    // camera's own.
    m_Device->CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesOpenGLDepth, false);
    // The point lies on the camera's axis, so the x and y columns drop out and two elements each
    // give clip z and w. Dividing and mapping -1 .. 1 to 0 .. 1 gives the stored depth: at
    // distance 5, (65 / 19) / 5 = 0.684 becomes 0.842.
    const auto expected = [&](float z) {
        const Vector3f view = camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, z));
        const float clipZ = projection.Get(2, 2) * view.z + projection.Get(2, 3);
        const float clipW = projection.Get(3, 2) * view.z + projection.Get(3, 3);
        return 0.5f * clipZ / clipW + 0.5f;
    };
    // Red holds the high byte, green the middle and blue the low one. Dividing by 2^24 - 1 =
    // 16777215 makes (255, 255, 255) exactly 1, which the check of the cleared depth needs.
    const auto at = [&](int x, int y) {
        const uint8_t* p = &bytes[size_t((y * kDeferredCompareSize + x) * 4)];
        return float((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]) / 16777215.0f;
    };
    EXPECT_NEAR(at(8, 16), expected(5.0f), 1e-4f);
    EXPECT_NEAR(at(4, 20), expected(5.0f), 1e-4f);
    EXPECT_NEAR(at(24, 16), expected(10.0f), 1e-4f);
    EXPECT_NEAR(at(28, 12), expected(10.0f), 1e-4f);
    // Nothing above the far quad: the cleared depth.
    EXPECT_EQ(at(24, 1), 1.0f);
    // The two depths differ by about 0.105, so the comparisons above can't all pass on a texture
    // that holds one constant depth.
    EXPECT_GT(expected(10.0f), expected(5.0f) + 0.05f);

    // Worked out by hand for near 1 and far 20: GL's clip depth of -w .. w
    // over the window's 0 .. 1 stores f (D - n) / ((f - n) D) at distance D,
    // 80 / 95 at 5 and 180 / 190 at 10, and the camera's _ZBufferParams
    // (z = (1 - f / n) / f, w = 1 / n) turn those back into 5 and 10.
    EXPECT_TRUE(GetGraphicsCaps().usesOpenGLDepth);
    // These figures don't go through the camera's matrices, so an error shared by the render and
    // the expected() lambda would still show here.
    EXPECT_NEAR(at(8, 16), 80.0f / 95.0f, 1e-4f);
    EXPECT_NEAR(at(24, 16), 180.0f / 190.0f, 1e-4f);
    const Vector4f zBuffer = CameraZBufferParams(1.0f, 20.0f, GetGraphicsCaps().usesReversedDepth);
    EXPECT_FLOAT_EQ(zBuffer.z, -0.95f);
    EXPECT_FLOAT_EQ(zBuffer.w, 1.0f);
    // Traced for the near quad: -0.95 * 80 / 95 + 1 = 0.2, whose inverse is 5. For the far one:
    // -0.95 * 180 / 190 + 1 = 0.1, giving 10.
    const auto eyeDepth = [&](float d) { return 1.0f / (zBuffer.z * d + zBuffer.w); };
    EXPECT_NEAR(eyeDepth(at(8, 16)), 5.0f, 2e-3f);
    // The tolerance is wider because an error in stored depth moves the distance by its square:
    // four times as far at 10 as at 5.
    EXPECT_NEAR(eyeDepth(at(24, 16)), 10.0f, 5e-3f);
}

TEST_F(DeferredShadingGLTest, ASixSidedSkyboxShowsTheFaceACameraLooksAtAtTheScreensCentre)
{
    Shader* sky = LoadShader(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Skybox-6Sided.shader");
    ASSERT_NE(sky, nullptr);
    ASSERT_TRUE(sky->IsSupported());
    Material* material = Material::CreateMaterial(sky, 0);
    m_Objects.push_back(material);
    struct Face
    {
        const char* texture;
        Vector3f view;
        Vector3f up;
        ColorRGBA32 colour;
    };
    // Looking up or down, +y would be parallel to the view, so +z serves as the up vector there.
    // No two faces share a colour, so a face bound to the wrong side can't pass. Note that the
    // left texture is seen along +x and the right one along -x.
    const Face faces[6] = {
        {"_FrontTex", Vector3f(0, 0, 1), Vector3f(0, 1, 0), {200, 40, 40, 255}},
        {"_BackTex", Vector3f(0, 0, -1), Vector3f(0, 1, 0), {40, 200, 40, 255}},
        {"_LeftTex", Vector3f(1, 0, 0), Vector3f(0, 1, 0), {40, 40, 200, 255}},
        {"_RightTex", Vector3f(-1, 0, 0), Vector3f(0, 1, 0), {200, 200, 40, 255}},
        {"_UpTex", Vector3f(0, 1, 0), Vector3f(0, 0, 1), {40, 200, 200, 255}},
        {"_DownTex", Vector3f(0, -1, 0), Vector3f(0, 0, 1), {200, 40, 200, 255}},
    };
    for (const Face& face : faces)
    {
        // A single texel makes the whole face one colour, so the result doesn't depend on
        // filtering or on how the face is turned.
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0));
        texture->SetPixels32(0, &face.colour, 1);
        texture->Apply(false, false);
        FastPropertyName name;
        name.Init(face.texture);
        ShaderTextureSource source;
        texture->FillShaderTextureSource(source);
        material->SetTexture(name.index, texture->GetInstanceID(), &source);
    }

    // The skybox the scene's render settings would name.
    const CameraRenderHooks saved = GetCameraRenderHooks();
    CameraRenderHooks hooks = saved;
    g_SkyboxMaterial = material->GetInstanceID();
    hooks.getSkyboxMaterial = [](Camera&) { return g_SkyboxMaterial; };
    // Installed only where no hook is set, so an existing skybox drawer is the one tested.
    if (hooks.drawSkybox == nullptr)
        hooks.drawSkybox = [](InstanceID id, Camera& camera) { RenderSkybox(PPtr<Material>(id).Get(), camera); };
    SetCameraRenderHooks(&hooks);

    // The camera is driven directly because RenderWithPath would replace the skybox clear with a
    // solid colour.
    Camera* camera = m_Camera = MakeCamera();
    camera->SetClearFlags(kCameraClearSkybox);
    camera->SetRenderingPath(1);
    camera->SetTargetTexture(m_Target->GetInstanceID());
    std::vector<uint8_t> pixels(size_t(kDeferredCompareSize * kDeferredCompareSize * 4), 0);
    // Byte offset of pixel (16, 16): (16 * 32 + 16) * 4 = 2112.
    const size_t centre = size_t(((kDeferredCompareSize / 2) * kDeferredCompareSize + kDeferredCompareSize / 2) * 4);
    for (const Face& face : faces)
    {
        SCOPED_TRACE(face.texture);
        Quaternionf rotation;
        ASSERT_TRUE(LookRotationToQuaternion(face.view, face.up, rotation));
        // Only the rotation changes between faces; the same camera, material and target serve all
        // six renders.
        TransformOf(*camera).SetRotation(rotation);
        camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
        ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        ASSERT_TRUE(m_Device->ReadbackImage(pixels.data(), kDeferredCompareSize * 4, 0, 0, kDeferredCompareSize,
                                            kDeferredCompareSize, 4));
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        EXPECT_NEAR(pixels[centre], face.colour.r, 1);
        EXPECT_NEAR(pixels[centre + 1], face.colour.g, 1);
        EXPECT_NEAR(pixels[centre + 2], face.colour.b, 1);
    }
    SetCameraRenderHooks(&saved);
    g_SkyboxMaterial = kInstanceIDNone;
}
