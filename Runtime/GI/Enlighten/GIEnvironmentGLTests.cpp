// The skybox captured into the GI environment on the OpenGL ES device on
// Mesa: a six-sided skybox of six colours fills each face with its own
// colour, linearised, whichever pass draws it.
#include "Runtime/GI/Enlighten/GIInputs.h"

#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The sRGB decoding curve, worked out apart from the code under test: linear near black, a power
// of 2.4 above 0.04045. A byte of 200 gives about 0.578 and one of 40 about 0.021.
float GIEnvironmentTestLinear(double x)
{
    return float(x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4));
}

// One GL device serves the whole suite, while each test gets its own render buffer pool, render
// settings and objects.
class GIEnvironmentGLTest : public ::testing::Test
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
        ASSERT_NE(s_GLES->Get(), nullptr);
        // The pool in use is remembered and goes back in TearDown, because the fixture's own pool
        // dies with the fixture.
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
        m_Settings = Make<RenderSettings>();
        ASSERT_TRUE(SetGameManager(kRenderSettings, m_Settings));
    }
    // The order matters. The active target is reset while the activator is still installed, and
    // only then is the pool emptied and the earlier one put back. Objects go in reverse order of
    // creation, so the material goes before the shader it was made from.
    void TearDown() override
    {
        SetGameManager(kRenderSettings, nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        SetRenderTextureActivator(nullptr);
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }

    // Every object made here is recorded, and TearDown destroys it; tests must not destroy it
    // themselves.
    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    static HeadlessGLESTestDevice* s_GLES;
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    RenderSettings* m_Settings = nullptr;
    std::vector<Object*> m_Objects;
};
HeadlessGLESTestDevice* GIEnvironmentGLTest::s_GLES = nullptr;

TEST_F(GIEnvironmentGLTest, SixSidedSkyboxFillsEachFaceWithItsColour)
{
    Shader* sky = Make<Shader>();
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Skybox-6Sided.shader",
                                          *sky));
    ASSERT_TRUE(sky->IsSupported());
    Material* material = Material::CreateMaterial(sky, 0);
    // The material does not come from Make, so it is added by hand to be destroyed with the rest.
    m_Objects.push_back(material);
    struct Face
    {
        const char* texture;
        ColorRGBA32 colour;
    };
    // In the environment's order: +X, -X, +Y, -Y, +Z, -Z.
    const Face faces[6] = {
        {"_LeftTex", {40, 40, 200, 255}}, {"_RightTex", {200, 200, 40, 255}}, {"_UpTex", {40, 200, 200, 255}},
        {"_DownTex", {200, 40, 200, 255}}, {"_FrontTex", {200, 40, 40, 255}}, {"_BackTex", {40, 200, 40, 255}},
    };
    for (const Face& face : faces)
    {
        Texture2D* texture = Make<Texture2D>();
        // A single texel gives the whole face one colour, so every captured texel can be held
        // against the same value.
        ASSERT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0));
        texture->SetPixels32(0, &face.colour, 1);
        texture->Apply(false, false);
        FastPropertyName name;
        name.Init(face.texture);
        ShaderTextureSource source;
        texture->FillShaderTextureSource(source);
        material->SetTexture(name.index, texture->GetInstanceID(), &source);
    }
    m_Settings->SetSkyboxMaterial(PPtr<Material>(material->GetInstanceID()));
    m_Settings->GetLighting().ambientMode = 0;
    // At 1 the colours arrive unscaled; the last part of the test lowers it.
    m_Settings->GetLighting().ambientIntensity = 1.0f;

    const int resolution = 4;
    // Room for 6 faces of 4 by 4 texels with 4 floats each, 384 in all. No captured colour is
    // negative, so a texel left unwritten keeps -1 and fails.
    std::vector<float> buffer(size_t(6) * resolution * resolution * 4, -1.0f);
    GfxDevice& device = *s_GLES->Get();
    // An uneven rectangle that a 4 by 4 capture would not set itself, so finding it again
    // afterwards shows that it was restored.
    device.SetViewport(RectInt{1, 2, 8, 9});
    ASSERT_TRUE(CaptureGIEnvironment(resolution, buffer.data()));
    // The target, viewport and back-face mode are as they were.
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(device.GetViewport(), (RectInt{1, 2, 8, 9}));
    EXPECT_FALSE(device.GetTransforms().GetFrameState().userBackfaceMode);
    for (int f = 0; f < 6; ++f)
    {
        SCOPED_TRACE(faces[f].texture);
        const uint8_t bytes[3] = {faces[f].colour.r, faces[f].colour.g, faces[f].colour.b};
        for (int texel = 0; texel < resolution * resolution; ++texel)
        {
            // Faces follow one another without gaps. Face 2, texel 5 starts at (2 * 16 + 5) * 4 =
            // 148.
            const float* p = &buffer[(size_t(f) * resolution * resolution + texel) * 4];
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(p[c], GIEnvironmentTestLinear(bytes[c] / 255.0), 2e-3) << "texel " << texel << " " << c;
            ASSERT_EQ(p[3], 1.0f);
        }
    }

    // Half the ambient intensity halves what is linearised.
    m_Settings->GetLighting().ambientIntensity = 0.5f;
    ASSERT_TRUE(CaptureGIEnvironment(resolution, buffer.data()));
    // Element 2 is the blue of the first +X texel, whose byte is 200. Halving before the curve
    // gives about 0.127, halving after it would give about 0.289, so the order of the two steps is
    // tested too.
    EXPECT_NEAR(buffer[2], GIEnvironmentTestLinear(0.5 * 200 / 255.0), 2e-3);
}
} // namespace
