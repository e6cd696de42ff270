// The GI debug views on the OpenGL ES device on Mesa, through the project's
// built-in "Hidden/GIDebug/TextureUV", "Unlit/Color" and
// "Hidden/GIDebug/UV1sAsPositions": the framed texture's rectangles worked
// out by hand from the screen size, the texture kinds' shader constants, and
// a box's edges 1 % out.
#include "Runtime/GI/GIDebugVisualisation.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using GIViewBytes = std::array<int, 3>;

const GIViewBytes kGIViewClear = {0, 0, 0};
const GIViewBytes kGIViewTexel = {30, 120, 210};
const GIViewBytes kGIViewWhite = {255, 255, 255};
const GIViewBytes kGIViewOrange = {242, 184, 68};
const GIViewBytes kGIViewOverlay = {125, 176, 250};

// One OpenGL ES device serves the whole suite, since SetUpTestSuite makes it once; screen,
// shaders, target and materials are made anew for each test. A test draws into m_Target, calls
// Read and then checks single pixels with ExpectPixel, which looks at the bytes of the last Read
// and not at the device.
class GIDebugViewsGLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        s_GLES = new HeadlessGLESTestDevice();
    }
    static void TearDownTestSuite()
    {
        delete s_GLES;
        s_GLES = nullptr;
    }

    void SetUp() override
    {
        m_Device = s_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        // The screen has the size of the target, so positions the views work out from the screen
        // size are pixel positions in m_Target.
        m_Screen = std::make_unique<ScreenManagerIPhone>(1024, 768);
        SetScreenManager(m_Screen.get());
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        // The views make their materials on first use and keep them, so they are dropped here to
        // be made from the shaders registered below.
        ClearGIDebugMaterials();
        std::vector<BlitTestShaderName> shaders;
        for (const char* name : {"Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"})
        {
            std::string file = name;
            for (char& c : file)
                if (c == '/')
                    c = '-';
            Shader* shader = Make<Shader>();
            ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
                DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/" + file + ".shader", *shader))
                << name;
            ASSERT_TRUE(shader->IsSupported()) << name;
            shaders.push_back({shader, name});
        }
        RegisterBlitTestShaders(m_Objects, shaders);

        m_Target = Make<RenderTexture>();
        m_Target->SetWidth(1024);
        m_Target->SetHeight(768);
        m_Target->SetColorFormat(kRTFormatARGB32);
        ASSERT_TRUE(m_Target->Create());
        ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        m_Device->SetViewport(RectInt{0, 0, 1024, 768});
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    void TearDown() override
    {
        // The order matters: the materials go before the shaders they were made from, and the
        // target is deactivated while the activator is still set and before m_Objects, which holds
        // it, is destroyed.
        ClearGIDebugMaterials();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetRenderTextureActivator(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        // Newest first, so that an object goes before the ones it was built on; a material made in
        // a test body goes before the shaders of SetUp.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Objects.clear();
        SetScreenManager(nullptr);
    }

    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The object belongs to m_Objects from here on: TearDown destroys it, so a test must not
        // destroy it itself.
        m_Objects.push_back(object);
        return object;
    }

    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> texels(size_t(width * height),
                                        ColorRGBA32(uint8_t(kGIViewTexel[0]), uint8_t(kGIViewTexel[1]),
                                                    uint8_t(kGIViewTexel[2]), 255));
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        texture->Apply(false, false);
        return texture;
    }

    // The whole target, RGBA bytes, bottom row first.
    void Read()
    {
        // Zeroed first: an ASSERT that fails in this helper leaves only the helper, and the
        // caller's checks then see zeros instead of the pixels of an earlier Read.
        m_Pixels.assign(size_t(1024 * 768 * 4), 0);
        ASSERT_TRUE(RenderTexture::SetActive(m_Target, 0, -1, 0, 0));
        ASSERT_TRUE(m_Device->ReadbackImage(m_Pixels.data(), 1024 * 4, 0, 0, 1024, 768, 4));
    }
    void ExpectPixel(int x, int y, const GIViewBytes& colour)
    {
        // Four bytes a pixel, rows counted from the bottom: (5, 5) starts at byte (5 * 1024 + 5) *
        // 4 = 20500.
        const uint8_t* p = &m_Pixels[size_t((y * 1024 + x) * 4)];
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(int(p[c]) - colour[size_t(c)]), 1) << "(" << x << ", " << y << ") channel " << c;
    }

    static HeadlessGLESTestDevice* s_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScreenManagerIPhone> m_Screen;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    RenderTexture* m_Target = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<uint8_t> m_Pixels;
};
HeadlessGLESTestDevice* GIDebugViewsGLTest::s_GLES = nullptr;
} // namespace

// A 64 x 32 texture is twice as wide as high, so fitting it to the screen's width gives half of
// that as height. Corner pixels just inside and just outside each expected rectangle fix its size
// and place to the pixel.
TEST_F(GIDebugViewsGLTest, TheTextureSitsInItsFrameAtTheLowerLeftScaledToTheScreenOrAtItsOwnSize)
{
    Texture2D* texture = MakeTexture(64, 32);
    struct Case
    {
        float scale;
        // By hand: (1024 - 10 + 0.5) * 1 = 1014 wide, 1014 / 2 = 507 high.
        int width, height;
        GIViewBytes frame;
    };
    // At scale 1 the texture ends at pixel (1018, 511), the frame lies at (1019, 512) and the
    // background starts at (1020, 513). At scale 0 these are (68, 36), (69, 37) and (70, 38), with
    // a frame of another colour.
    const Case cases[] = {{1.0f, 1014, 507, kGIViewWhite}, {0.0f, 64, 32, kGIViewOrange}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // Without this the large picture of the first case would still surround the small one of
        // the second.
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        LogCapture log;
        DrawGIDebugTexture(texture, 1, nullptr, 9, c.scale);
        EXPECT_EQ(m_Device->GetViewport(), (RectInt{0, 0, 1024, 768}));
        Read();
        // The texture from (5, 5), the frame one pixel around it.
        ExpectPixel(5, 5, kGIViewTexel);
        ExpectPixel(4 + c.width, 4 + c.height, kGIViewTexel);
        ExpectPixel(4, 4, c.frame);
        ExpectPixel(5 + c.width, 5 + c.height, c.frame);
        ExpectPixel(4, 5 + c.height, c.frame);
        ExpectPixel(5 + c.width, 4, c.frame);
        ExpectPixel(3, 3, kGIViewClear);
        ExpectPixel(6 + c.width, 6 + c.height, kGIViewClear);
        // The streamed message is evaluated only when the check fails, so Entries()[0] is not
        // reached with an empty log.
        EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    }

    // A texture without texels draws nothing.
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    Texture2D* empty = Make<Texture2D>();
    ASSERT_EQ(empty->GetDataWidth(), 0);
    DrawGIDebugTexture(empty, 1, nullptr, 9, 1.0f);
    Read();
    ExpectPixel(4, 4, kGIViewClear);
    ExpectPixel(5, 5, kGIViewClear);
}

// Sets the material up without drawing and reads the shader constants back from it. Each row is
// one view type with the constants it must leave behind; since one material serves all rows, each
// call has to overwrite what the row before left.
TEST_F(GIDebugViewsGLTest, TextureKindsChooseTheirUVsDecodingAndSpaceConversion)
{
    Texture2D* texture = MakeTexture(4, 4);
    const int uvName = ShaderLab_Property("_StaticUV1").index;
    const int decodeName = ShaderLab_Property("_Decode_HDR").index;
    const int linearName = ShaderLab_Property("_ConvertToLinearSpace").index;
    const bool savedRGB9e5 = GetGraphicsCaps().hasRGB9e5Textures;
    struct Case
    {
        int type;
        bool rgb9e5;
        float staticUV;
        Vector4f decode;
        float toLinear;
    };
    // Unlike either decode value in the other rows, so a match shows that the caller's vector was
    // passed on, as type 5 does.
    const Vector4f given(2, 3, 4, 5);
    // Type 3 comes twice because its decode depends on the device: (5, 1, 0, 0) without RGB9e5
    // textures and (-1, 1, 0, 0) with them. Of these rows, types 3 and 2 ask for the conversion to
    // linear space, and type 5 alone uses the vector passed in.
    const Case cases[] = {
        {9, false, 1.0f, Vector4f(-1, 1, 0, 0), 0.0f},  {7, false, 0.0f, Vector4f(-1, 1, 0, 0), 0.0f},
        {5, false, 1.0f, given, 0.0f},                  {3, false, 0.0f, Vector4f(5, 1, 0, 0), 1.0f},
        {3, true, 0.0f, Vector4f(-1, 1, 0, 0), 1.0f},   {2, false, 0.0f, Vector4f(-1, 1, 0, 0), 1.0f},
        {12, false, 1.0f, Vector4f(-1, 1, 0, 0), 0.0f}, {4, false, 0.0f, Vector4f(-1, 1, 0, 0), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        GetGraphicsCaps().hasRGB9e5Textures = c.rgb9e5;
        EXPECT_GE(SetupGIDebugTextureMaterial(texture, c.type, Vector4f(1, 1, 0, 0), given), 0);
        Material* material = GetGIDebugMaterial(kGIDebugMaterialTexture);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetFloat(uvName), c.staticUV);
        const ColorRGBAf decode = material->GetColor(decodeName);
        EXPECT_EQ(Vector4f(decode.r, decode.g, decode.b, decode.a), c.decode);
        // The project is in gamma space.
        EXPECT_EQ(material->GetFloat(linearName), c.toLinear);
    }
    GetGraphicsCaps().hasRGB9e5Textures = savedRGB9e5;
    // No layout for lightmap kind -1.
    EXPECT_EQ(SetupGIDebugUVMaterial(kGIDebugOverlayColor, Vector4f(1, 1, 0, 0), -1), -1);
    EXPECT_GE(SetupGIDebugUVMaterial(kGIDebugOverlayColor, Vector4f(1, 1, 0, 0), 0), 0);
    EXPECT_EQ(GetGIDebugMaterial(kGIDebugMaterialUV)->GetFloat(uvName), 1.0f);
}

TEST_F(GIDebugViewsGLTest, ABoxIsDrawnWithItsEdgesOnePercentOut)
{
    // 450 pixels a unit about the target's centre column 512: an edge at
    // x = 1.01 lies on the centre of column 966 (512 + 454.5), one at 1.0
    // on the left edge of column 962.
    const float halfWidth = 512.0f / 450.0f;
    const float halfHeight = 384.0f / 450.0f;
    Matrix4x4f ortho;
    ortho.SetOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -10.0f, 10.0f);
    m_Device->SetProjectionMatrix(ortho);
    m_Device->SetViewMatrix(Matrix4x4f::identity);
    Matrix4x4f world;
    // The bounds are in world space. Were this matrix applied to them, the box would move 5 * 450
    // = 2250 pixels to the right and out of the picture; the check after the draw shows that the
    // matrix is put back.
    world.SetTranslate(Vector3f(5, 5, 5));
    m_Device->SetWorldMatrix(world);
    LogCapture log;
    // Seen along z the upright edges are points; the faces' edges outline the
    // box, the right one at x = 1.01 (column 966), the top at y = 0.5 * 1.01.
    DrawGIDebugBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 0.5f, 1)));
    EXPECT_EQ(m_Device->GetWorldMatrix().GetPosition(), Vector3f(5, 5, 5));
    Read();
    // The grown box reaches from 384 - 227.25 = 156.75 to 611.25 in height, so all three rows
    // cross its upright edges well away from the corners.
    for (int y : {300, 384, 450})
    {
        ExpectPixel(966, y, kGIViewOverlay);
        ExpectPixel(964, y, kGIViewClear);
        ExpectPixel(968, y, kGIViewClear);
        // The left edge at x = -1.01 lies at 512 - 454.5 = 57.5, the centre of column 57.
        ExpectPixel(1023 - 966, y, kGIViewOverlay);
    }
    // y = 0.505: 384 + 227.25 = 611.25, the centre of row 611.
    ExpectPixel(512, 611, kGIViewOverlay);
    ExpectPixel(512, 608, kGIViewClear);
    ExpectPixel(512, 384, kGIViewClear);
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(GIDebugViewsGLTest, AMeshRenderersRealtimeUVsAreLaidOverTheTextureThroughItsScaleOffsetInTheSystem)
{
    // One triangle whose realtime UVs (the second UV set, where the meta
    // pass and the builder's GI charts take them) span 0.1..0.9, drawn
    // through the mapping's scale-offset (0.5, 0.5, 0.25, 0.25): 0.3..0.7.
    // A third UV set is not read.
    Mesh* mesh = Make<Mesh>();
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    ASSERT_TRUE(mesh->SetVertices(corners, 3));
    // Through the scale-offset 0.1 becomes 0.1 * 0.5 + 0.25 = 0.3 and 0.9 becomes 0.7.
    const float uvs[6] = {0.1f, 0.1f, 0.9f, 0.1f, 0.1f, 0.9f};
    ASSERT_TRUE(mesh->SetUVs(1, uvs, 2, 3));
    // Read by mistake, these would cover only 0.25 to 0.35 and leave the point (0.4, 0.4) checked
    // below uncovered.
    const float elsewhere[6] = {0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.2f};
    ASSERT_TRUE(mesh->SetUVs(2, elsewhere, 2, 3));
    mesh->SetSubMeshCount(1);
    const int32_t indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(0, indices, 3, kPrimitiveTriangles, true));
    Material* surface = Material::CreateMaterial(GetGIDebugMaterial(kGIDebugMaterialColor)->GetShader(), 0);
    m_Objects.push_back(surface);
    GameObject& object = CreateGameObject("lit", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer* renderer = object.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(surface->GetInstanceID(), 0);

    LightmapSettings* settings = Make<LightmapSettings>();
    ASSERT_TRUE(SetGameManager(kLightmapSettings, settings));
    EnlightenRendererInformation info;
    info.renderer = PPtr<Object>(renderer->GetInstanceID());
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
    settings->m_EnlightenSceneMapping.m_Renderers.push_back(info);
    // The lookup is built from m_Renderers, so it is rebuilt after the entry was added.
    settings->m_EnlightenSceneMapping.RebuildRendererLookup();

    Texture2D* texture = MakeTexture(64, 32);
    LogCapture log;
    DrawGIDebugTexture(texture, 1, renderer, 1, 1.0f);
    Read();
    // The texture's 1014 x 507 from (5, 5): a point at (u, v) lies at pixel
    // (5 + 1014 u, 5 + 507 v). Our OpenGL ES device has no wireframe mode,
    // so the layout's triangle is filled.
    ExpectPixel(410, 207, kGIViewOverlay);  // (0.4, 0.4)
    ExpectPixel(157, 81, kGIViewTexel);     // (0.15, 0.15): inside the UVs as stored only
    // 0.8 + 0.5 = 1.3 lies beyond the slanted side, where u + v = 1 both for the stored triangle
    // and for the mapped one.
    ExpectPixel(816, 258, kGIViewTexel);    // (0.8, 0.5)
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    // Emptied before TearDown destroys the settings object, so that the slot does not keep a
    // pointer to it.
    SetGameManager(kLightmapSettings, nullptr);
    DestroyGameObjectHierarchy(&object);
}
