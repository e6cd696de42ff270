// The GI meta pass on the OpenGL ES device on Mesa, through the built-in
// "Standard"'s meta pass: a quad of known colour laid over its texels by its
// second UV set and scale-offset, the emission filter on the materials' GI
// flags, the controls reset, and albedo refused without a device.
#include "Runtime/GI/Enlighten/MetaPass.h"

#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// One GLES device serves the whole suite, while the pool, the shader and the objects belong to a
// single test. SetUp installs global hooks (the render buffer manager, the render texture
// activator) that point into the fixture or its device, so TearDown has to undo them before m_Pool
// dies with the fixture. Whatever a test creates goes into m_Objects or m_GameObjects, which is
// what gets destroyed.
class MetaPassGLTest : public ::testing::Test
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
        // Kept so that TearDown can put it back; the global must not go on pointing at m_Pool, a
        // member of this fixture.
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        m_Standard = Make<Shader>();
        ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Standard.shader", *m_Standard));
        ASSERT_TRUE(m_Standard->IsSupported());
        RegisterBlitTestShaders(m_Objects, {{m_Standard, "Standard"}});
    }
    void TearDown() override
    {
        // Game objects go first: their filters and renderers refer to the meshes and materials
        // that m_Objects still holds.
        for (GameObject* object : m_GameObjects)
            DestroyGameObjectHierarchy(object);
        m_GameObjects.clear();
        // Nothing from the pool may still be the active target when Cleanup runs below.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetRenderTextureActivator(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        // Newest first, so materials go before the shader they were made from: m_Standard is the
        // first object SetUp records and so the last destroyed.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Objects.clear();
    }

    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Recording the object hands it to TearDown; a test must not keep it longer, and one that
        // destroys it early must also take it out of m_Objects.
        m_Objects.push_back(object);
        return object;
    }

    // A unit quad whose second UV set spans 0..1 (the first is all zero) with
    // one "Standard" material of the given colours and GI flags.
    MetaPassRenderer MakeQuad(const ColorRGBAf& colour, const ColorRGBAf& emission, uint32_t giFlags,
                              const Vector4f& st)
    {
        Mesh* mesh = Make<Mesh>();
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        EXPECT_TRUE(mesh->SetVertices(corners, 4));
        // With the first set all zero, a pass that laid the quad out by the wrong UV set would
        // collapse it to a point and cover no texel.
        const float zero[8] = {};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        EXPECT_TRUE(mesh->SetUVs(0, zero, 2, 4));
        EXPECT_TRUE(mesh->SetUVs(1, uvs, 2, 4));
        mesh->SetSubMeshCount(1);
        // Two triangles that share the diagonal from corner 0 to corner 2, together filling the
        // whole UV square.
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(0, indices, 6, kPrimitiveTriangles, true));
        Material* material = Material::CreateMaterial(m_Standard, 0);
        // CreateMaterial does not go through Make, so the material is recorded by hand for
        // TearDown.
        m_Objects.push_back(material);
        material->SetColor(ShaderLab_Property("_Color").index, colour);
        material->SetColor(ShaderLab_Property("_EmissionColor").index, emission);
        material->SetLightmapFlags(giFlags);
        // The white texture the shader's default names.
        Texture2D* white = Make<Texture2D>();
        EXPECT_TRUE(white->InitTexture(1, 1, kTexFormatRGBA32, 0));
        const ColorRGBA32 texel(255, 255, 255, 255);
        white->SetPixels32(0, &texel, 1);
        white->Apply(false, false);
        ShaderTextureSource source;
        white->FillShaderTextureSource(source);
        material->SetTexture(ShaderLab_Property("_MainTex").index, white->GetInstanceID(), &source);
        // The null ends the variable list of component names.
        GameObject& object = CreateGameObject("surface", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(&object);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        MeshRenderer* renderer = object.QueryComponent<MeshRenderer>();
        // The count comes first so that slot 0 exists when the material is set.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        MetaPassRenderer entry;
        entry.instanceID = renderer->GetInstanceID();
        entry.lightmapST = st;
        // Scale 1 and offset 0 leave the texture coordinates as they are.
        entry.textureScale = Vector2f(1, 1);
        entry.textureOffset = Vector2f(0, 0);
        return entry;
    }

    static HeadlessGLESTestDevice* s_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    Shader* m_Standard = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};
HeadlessGLESTestDevice* MetaPassGLTest::s_GLES = nullptr;

MetaPassRendererList MetaGLList(const MetaPassRenderer& entry)
{
    MetaPassRendererList list;
    list.push_back(entry);
    return list;
}

// Normal and zero half floats, enough for the values the pass writes.
float MetaGLHalfToFloat(uint16_t h)
{
    // Five exponent bits biased by 15, then ten mantissa bits. 0x3800 has exponent 14 and mantissa
    // 0, so it gives 1.0 * 2^-1 = 0.5. Exponent 31 gets no special case and would read as a finite
    // number of 65536 or more.
    const int exponent = (h >> 10) & 0x1F;
    const float mantissa = float(h & 0x3FF) / 1024.0f;
    const float magnitude = exponent == 0 ? std::ldexp(mantissa, -14) : std::ldexp(1.0f + mantissa, exponent - 15);
    return (h & 0x8000) ? -magnitude : magnitude;
}

// The controls live in the global property sheet and outlast a draw. Both must be present as well
// as zero, so call this only after a render that has set them. A failed assertion leaves this
// helper alone; the calling test runs on.
void ExpectMetaControlsZero()
{
    const ShaderPropertySheet& globals = GetGlobalShaderState().GetProperties();
    for (const char* name : {"dorod_MetaVertexControl", "dorod_MetaFragmentControl"})
    {
        const int index = globals.FindPropertyIndex(ShaderLab_Property(name).index, kShaderPropVector);
        ASSERT_GE(index, 0) << name;
        float v[4];
        globals.GetVectorAt(index, v);
        for (float c : v)
            EXPECT_EQ(c, 0.0f) << name;
    }
}
} // namespace

TEST_F(MetaPassGLTest, AQuadOfKnownAlbedoCoversItsChartAndTheRestStaysUncovered)
{
    // The quad's UVs 0..1 through (0.5, 0.5, 0.25, 0.25) cover 0.25..0.75 of
    // an 8 x 8 target: texels 2 to 5 in each direction.
    const MetaPassRendererList list = MetaGLList(
        MakeQuad(ColorRGBAf(0.8f, 0.4f, 0.2f, 1), ColorRGBAf(0, 0, 0, 1), 1, Vector4f(0.5f, 0.5f, 0.25f, 0.25f)));
    LogCapture log;
    // A viewport unlike the 8 x 8 target, so that one left behind by the render cannot pass for
    // the restored one.
    m_Device->SetViewport(RectInt{1, 2, 30, 40});
    const Matrix4x4f projection = m_Device->GetProjectionMatrix();
    // 256 bytes of texels and 16 guard bytes; a write past the image would change the 0xEE that
    // follows it.
    std::vector<uint8_t> out(8 * 8 * 4 + 16, 0xEE);
    ASSERT_TRUE(RenderGIAlbedo(8, 8, list, out.data(), 1, 1, kMetaPassAlbedo, false, nullptr));
    // The device as it was.
    EXPECT_EQ(m_Device->GetViewport(), (RectInt{1, 2, 30, 40}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Device->GetProjectionMatrix().m_Data[i], projection.m_Data[i]);
    EXPECT_FALSE(m_Device->GetWireframe());
    // The colour as authored, 8-bit R, G, B, A, within the sRGB round trip.
    const int colour[4] = {204, 102, 51, 255};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // 0.25 * 8 = 2 and 0.75 * 8 = 6, so the texel centres 2.5 to 5.5 lie inside the quad
            // and 1.5 and 6.5 lie outside.
            const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            for (int c = 0; c < 4; ++c)
                EXPECT_LE(std::abs(int(out[size_t((y * 8 + x) * 4 + c)]) - (inside ? colour[c] : 0)), 2)
                    << "(" << x << ", " << y << ") channel " << c;
        }
    EXPECT_EQ(out[8 * 8 * 4], 0xEE);
    ExpectMetaControlsZero();

    // Dilated once and halved: 4 x 4, the inner 2 x 2 of the colour, the
    // corner blocks a quarter covered by the dilated texel, and nothing
    // written past the 64 bytes.
    std::vector<uint8_t> small(4 * 4 * 4 + 16, 0xEE);
    ASSERT_TRUE(RenderGIAlbedo(8, 8, list, small.data(), 1, 1, kMetaPassAlbedo, true, nullptr));
    for (int c = 0; c < 4; ++c)
    {
        // Output texel (1, 1) averages texels 2 and 3 in each direction and (2, 2) averages 4 and
        // 5, all inside the quad, so the colour comes through unchanged.
        EXPECT_LE(std::abs(int(small[size_t((1 * 4 + 1) * 4 + c)]) - colour[c]), 2);
        EXPECT_LE(std::abs(int(small[size_t((2 * 4 + 2) * 4 + c)]) - colour[c]), 2);
    }
    // The alpha of output texel (0, 0). Of its block only texel (1, 1) touches the quad, at (2,
    // 2), and is filled by the dilation; the other three stay 0, which gives 255 / 4 = 63.
    EXPECT_LE(std::abs(int(small[3]) - 255 / 4), 1);
    EXPECT_EQ(small[4 * 4 * 4], 0xEE);
    // The message is streamed only when the check fails, and then the log holds at least one entry
    // to index.
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
}

TEST_F(MetaPassGLTest, EmissionWithFlagTwoDrawsOnlyMaterialsOfGIFlagsOneAndThree)
{
    // The flag values 0 to 5 with the expected result; values 4 and 5 show that a set low bit
    // alone is not enough to be drawn.
    const struct
    {
        uint32_t giFlags;
        bool drawn;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.giFlags);
        // A scale of 1 and offset of 0 spread the quad over the whole target, so any texel can
        // stand for the rest.
        const MetaPassRendererList list = MetaGLList(
            MakeQuad(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 1, 0, 1), c.giFlags, Vector4f(1, 1, 0, 0)));
        std::vector<uint16_t> out(4 * 4 * 4);
        LogCapture log;
        // A material that is filtered out is no failure: the call still returns true and the
        // target keeps its clear colour.
        ASSERT_TRUE(RenderGIEmission(4, 4, list, out.data(), 1, 1, kMetaPassEmissionA, false, nullptr));
        EXPECT_EQ(log.Count(), 0u);
        // Drawn: the colour decoded from gamma (0.5 -> 0.2140411); else the
        // clear, black with alpha 1 so that it counts as covered.
        const float expected[4] = {c.drawn ? 0.2140411f : 0.0f, c.drawn ? 1.0f : 0.0f, 0.0f, 1.0f};
        // Texels (0, 0), (1, 1) and (3, 3): two opposite corners and one from the interior.
        for (size_t texel : {size_t(0), size_t(5), size_t(15)})
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(MetaGLHalfToFloat(out[texel * 4 + size_t(k)]), expected[k], 2e-3f) << texel << " " << k;
        ExpectMetaControlsZero();
    }
}

TEST_F(MetaPassGLTest, AMaterialWithoutAMetaPassDrawsWithTheDefaultMaterials)
{
    Shader* unlit = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Unlit-Color.shader", *unlit));
    MetaPassRendererList list =
        MetaGLList(MakeQuad(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 1), 1, Vector4f(1, 1, 0, 0)));
    Material* own = Material::CreateMaterial(unlit, 0);
    m_Objects.push_back(own);
    // The premise of the test: -1 means that the material has no meta pass, so anything drawn
    // below must come from another material.
    ASSERT_EQ(FindMetaPass(own), -1);
    // The cached default is made again from this test's "Standard".
    DestroySingleObject(Material::GetStandardDefault());
    ASSERT_GE(FindMetaPass(Material::GetStandardDefault()), 0);
    // The list holds the renderer's instance ID and not its material, so changing the material
    // here changes what the list already built will draw.
    MeshRenderer* renderer = FindMeshRendererByInstanceID(list[0].instanceID);
    ASSERT_NE(renderer, nullptr);
    renderer->SetMaterial(own->GetInstanceID(), 0);
    EXPECT_EQ(FindMeshRendererByInstanceID(renderer->GetGameObjectPtr()->GetInstanceID()), nullptr)
        << "only a mesh renderer answers";

    std::vector<uint8_t> out(4 * 4 * 4, 0);
    LogCapture log;
    ASSERT_TRUE(RenderGIAlbedo(4, 4, list, out.data(), 1, 1, kMetaPassAlbedo, false, nullptr));
    // Only alpha is compared. It tells coverage, and the buffer began at 0, so 255 must have been
    // written by the render; the default material's colour is not set by this test.
    for (size_t texel = 0; texel < 16; ++texel)
        EXPECT_EQ(out[texel * 4 + 3], 255) << "covered by the default material's pass, texel " << texel;
    EXPECT_EQ(log.Count(), 0u);
    // The cached default goes with this test's shader.
    DestroySingleObject(Material::GetStandardDefault());
}

TEST_F(MetaPassGLTest, AlbedoWithoutAGraphicsDeviceLogsAndLeavesTheBufferAlone)
{
    // The quad is made while the device is still set, since its texture is applied on the way.
    const MetaPassRendererList list = MetaGLList(
        MakeQuad(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 1), 1, Vector4f(1, 1, 0, 0)));
    std::vector<uint8_t> out(4 * 4 * 4, 0xEE);
    GfxDevice* device = GetGfxDevice();
    SetGfxDevice(nullptr);
    {
        // The scope ends this capture before the second one below starts, so each counts its own
        // single message.
        LogCapture log;
        EXPECT_FALSE(RenderGIAlbedo(4, 4, list, out.data(), 1, 1, kMetaPassAlbedo, false, nullptr));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Entries()[0].message.find(
                      "Error: Global Illumination requires a graphics device to render albedo."),
                  std::string::npos);
    }
    // Back before the second request, which has to be refused for its flag and not for want of a
    // device.
    SetGfxDevice(device);
    // A refused render must not clear or partly fill the caller's buffer, so every byte is
    // compared.
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xEE);
    // An albedo request with an emission flag would write half-float texels
    // into a buffer of bytes: refused.
    LogCapture log;
    EXPECT_FALSE(RenderGIAlbedo(4, 4, list, out.data(), 1, 1, kMetaPassEmissionA, false, nullptr));
    EXPECT_EQ(log.Count(), 1u);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xEE);
}
