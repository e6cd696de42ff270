// Cubemap rendering on the recording device: the target checks, the camera
// looking along each face (against glm's lookAt) with what it gets back,
// the cube passes' materials and quads, and the convolution's read levels
// worked out by hand.
#include "Runtime/Graphics/CubemapRendering.h"

#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// What the camera looked like when each face had been rendered.
struct CubeFaceRecord
{
    Matrix4x4f worldToCamera;
    float fov;
    float aspect;
    int32_t renderingPath;
};
std::vector<CubeFaceRecord> g_CubeFaces;
int g_CubePassesApplied = 0;

void RecordCubeFace(Camera& camera)
{
    g_CubeFaces.push_back(
        {camera.GetWorldToCameraMatrix(), camera.GetFov(), camera.GetAspect(), camera.GetRenderingPath()});
}

int CountCubePass(Material&, int, ShaderPassContext&)
{
    ++g_CubePassesApplied;
    return 0x11;
}

class CubemapRenderTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_Graphics = std::make_unique<BlitTestGraphics>(&CountCubePass);
        GetGraphicsCaps().hasRenderToCubemap = true;
        m_SavedRenderHooks = GetCameraRenderHooks();
        CameraRenderHooks hooks = m_SavedRenderHooks;
        hooks.clearCameraIntermediateRenderers = &RecordCubeFace;
        SetCameraRenderHooks(&hooks);
        ClearCubemapMaterialCache();
        g_CubeFaces.clear();
        g_CubePassesApplied = 0;
    }
    void TearDown() override
    {
        ClearCubemapMaterialCache();
        SetCameraRenderHooks(&m_SavedRenderHooks);
        CameraTestBase::TearDown();
        m_Graphics.reset();
    }

    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Graphics->objects.push_back(object);
        return object;
    }
    RenderTexture* MakeCubeTexture(int size, int dimension = kTexDimCUBE)
    {
        RenderTexture* texture = Make<RenderTexture>();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(dimension);
        texture->SetColorFormat(kRTFormatARGB32);
        return texture;
    }
    void RegisterShaders(std::initializer_list<const char*> names)
    {
        std::vector<BlitTestShaderName> shaders;
        for (const char* name : names)
            shaders.push_back({MakeBlitTestShader(m_Graphics->objects, name, 1), name});
        RegisterBlitTestShaders(m_Graphics->objects, shaders);
    }

    std::unique_ptr<BlitTestGraphics> m_Graphics;
    CameraRenderHooks m_SavedRenderHooks;
};
} // namespace

TEST_F(CubemapRenderTest, WrongTargetsFailWithTheirErrorsAndLeaveTheCameraAlone)
{
    Camera* camera = MakeCamera();
    camera->SetFov(40.0f);
    Cubemap* unreadable = Make<Cubemap>();
    ASSERT_TRUE(unreadable->InitTexture(4, 4, kTexFormatRGBA32));
    unreadable->SetIsReadable(false);
    Cubemap* alpha = Make<Cubemap>();
    ASSERT_TRUE(alpha->InitTexture(4, 4, kTexFormatAlpha8));
    RenderTexture* flat = MakeCubeTexture(4, kTexDim2D);
    const struct
    {
        Texture* target;
        const char* error;
    } cases[] = {
        {unreadable, "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {alpha, "Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or "
                "RGBAHalf"},
        {flat, "Render texture must be a cubemap"},
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        m_Graphics->device.ClearLog();
        EXPECT_FALSE(RenderCameraToCubemap(*camera, c.target, 63, nullptr, nullptr, 1));
        EXPECT_EQ(log.Count(LogType_Error, c.error), 1u) << c.error;
        // Nothing but queries reached the device.
        for (const std::string& line : m_Graphics->device.GetLog())
            EXPECT_TRUE(line.compare(0, 3, "Get") == 0 || line.compare(0, 2, "Is") == 0) << line;
    }
    EXPECT_EQ(camera->GetFov(), 40.0f);
    EXPECT_TRUE(g_CubeFaces.empty());

    // Without any temporary the render stops with its error.
    SetRenderBufferManager(nullptr);
    LogCapture log;
    EXPECT_FALSE(RenderCameraToCubemap(*camera, MakeCubeTexture(4), 63, nullptr, nullptr, 1));
    EXPECT_EQ(log.Count(LogType_Error, "Error while rendering to cubemap - failed to get temporary render texture"),
              1u);
    SetRenderBufferManager(&m_Graphics->pool);
}

TEST_F(CubemapRenderTest, EachFaceOfTheMaskLooksAlongItsAxisAndTheCameraGetsItsFieldsBack)
{
    Camera* camera = MakeCamera();
    TransformOf(*camera).SetPosition(Vector3f(1.0f, 2.0f, -3.0f));
    camera->SetFov(35.0f);
    camera->SetRenderingPath(2);
    const bool implicitAspect = camera->IsImplicitAspect();
    const float aspect = camera->GetAspect();
    RegisterShaders({"Hidden/BlitCopy"});
    RenderTexture* cube = MakeCubeTexture(16);

    // Faces +X, +Y and -Z.
    ASSERT_TRUE(RenderCameraToCubemap(*camera, cube, (1 << 0) | (1 << 2) | (1 << 5), nullptr, nullptr, 1));
    ASSERT_EQ(g_CubeFaces.size(), 3u);
    const glm::dvec3 eye(1.0, 2.0, -3.0);
    const glm::dvec3 forward[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const glm::dvec3 up[3] = {{0, -1, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int i = 0; i < 3; ++i)
    {
        const glm::dmat4 expected = glm::lookAt(eye, eye + forward[i], up[i]);
        const Matrix4x4f& got = g_CubeFaces[size_t(i)].worldToCamera;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(got.Get(r, c), expected[c][r], 1e-5) << i << " " << r << " " << c;
        EXPECT_EQ(g_CubeFaces[size_t(i)].fov, 90.0f);
        EXPECT_EQ(g_CubeFaces[size_t(i)].aspect, 1.0f);
        // A deferred lighting camera renders its faces forward.
        EXPECT_EQ(g_CubeFaces[size_t(i)].renderingPath, 1);
    }
    // One copy per face into the cube, and the temporary back in the pool.
    EXPECT_EQ(g_CubePassesApplied, 3);
    EXPECT_EQ(m_Graphics->pool.GetTakenCount(), 0u);

    EXPECT_EQ(camera->GetFov(), 35.0f);
    EXPECT_EQ(camera->GetRenderingPath(), 2);
    EXPECT_EQ(camera->IsImplicitAspect(), implicitAspect);
    EXPECT_EQ(camera->GetAspect(), aspect);
    EXPECT_EQ(camera->GetTargetTexture(), kInstanceIDNone);
    // The camera follows its transform again.
    TransformOf(*camera).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    EXPECT_NEAR(camera->GetWorldToCameraMatrix().Get(2, 3), 5.0f, 1e-5f);

    // An empty mask renders nothing and still answers true.
    g_CubeFaces.clear();
    g_CubePassesApplied = 0;
    EXPECT_TRUE(RenderCameraToCubemap(*camera, cube, 0, nullptr, nullptr, 1));
    EXPECT_TRUE(g_CubeFaces.empty());
    EXPECT_EQ(g_CubePassesApplied, 0);
    EXPECT_EQ(camera->GetFov(), 35.0f);
}

TEST_F(CubemapRenderTest, BlendClampsItsValueAndDrawsEveryFace)
{
    RenderTexture* a = MakeCubeTexture(8);
    RenderTexture* destination = MakeCubeTexture(8);
    EXPECT_FALSE(CubemapBlend(a, a, destination, 0.5f));
    RegisterShaders({"Hidden/CubeBlend"});
    ASSERT_TRUE(CubemapBlend(a, a, destination, 1.5f));
    Material* material = GetCubemapMaterial(kCubemapMaterialBlend);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetFloat(ShaderLab_Property("_value").index), 1.0f);
    // No mip maps: the six faces of mip 0.
    EXPECT_EQ(g_CubePassesApplied, 6);
}

TEST_F(CubemapRenderTest, ConvolutionNeedsBothTexturesAndShaders)
{
    RenderTexture* a = MakeCubeTexture(8);
    RenderTexture* b = MakeCubeTexture(8);
    EXPECT_EQ(CubemapConvolve(nullptr, b, 0, 63, 1, 3, true), -1);
    EXPECT_EQ(CubemapConvolve(a, b, 0, 63, 1, 3, true), -1);
    RegisterShaders({"Hidden/CubeCopy", "Hidden/CubeBlur"});
    // 8 x 8: mips 1 to 3 blurred, the chain complete at half size 1.
    EXPECT_EQ(CubemapConvolve(a, b, 0, 63, 1, 3, false), 1);
    EXPECT_EQ(CubemapConvolve(a, b, 0, 31, 1, 3, false), 0);
    // The same texture twice is never copied into itself: only the three
    // blurred levels of the one face are drawn.
    g_CubePassesApplied = 0;
    CubemapConvolve(a, a, 0, 1, 1, 3, true);
    EXPECT_EQ(g_CubePassesApplied, 3);
}

TEST(CubemapConvolveLevels, ReadLevelsWorkedOutByHand)
{
    // Size 256, mip 1: b = 1/6, I = b^1.9 * 512 = 17.013; L = 4, level
    // 3 + (17.013 - 16) / 16 = 3.0633.
    EXPECT_NEAR(CubemapConvolveReadLevel(1, 256, 128), 3.0633f, 1e-3f);
    // Mip 3: b = 0.5, I = 0.26794 * 512 = 137.19; L = 7, level
    // 6 + 9.19 / 128 = 6.0718.
    EXPECT_NEAR(CubemapConvolveReadLevel(3, 256, 32), 6.0718f, 1e-3f);
    // A radius below one texel reads level -1; the last mip reads level 7.
    EXPECT_EQ(CubemapConvolveReadLevel(1, 2, 2), -1.0f);
    EXPECT_EQ(CubemapConvolveReadLevel(8, 256, 1), 7.0f);
}
