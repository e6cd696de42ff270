// A camera clearing the OpenGL ES device's back buffer on Mesa: the pixels
// read back are its background colour, as it stands in gamma space and
// converted in linear space.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Renders one solid-colour camera into a 16 x 16 back buffer on an OpenGL ES 3 device and reads
// the centre pixel back, once per colour space. The fixture swaps process-wide state
// (capabilities, camera hooks, screen manager, device, colour space query) in SetUp and puts it
// back or clears it in TearDown. The test picks the colour space through a global, which the
// installed query answers from while the camera renders.
constexpr int kClearSize = 16;
// The query is a plain function pointer without a user argument, so its answer has to live in a
// global; the test sets it before each render.
int g_ClearColorSpace = kGammaColorSpace;

int ClearTestColorSpace()
{
    return g_ClearColorSpace;
}

class HeadlessGLESCameraClearTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        // Creating a device fills in the process-wide capabilities, so the copy is taken before
        // that and written back in TearDown.
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        m_SavedHooks = GetCameraRenderHooks();
        SetCameraRenderHooks(nullptr);
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = kClearSize;
        options.height = kClearSize;
        InstallHeadlessGLES(options);
        // The factory and the shell's hooks must both be in place by now: the device gets its
        // context and display from the hooks while it starts.
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        SetGfxDevice(m_Device);
        m_Screen = std::make_unique<ScreenManagerIPhone>(kClearSize, kClearSize);
        SetScreenManager(m_Screen.get());
        SetActiveColorSpaceQuery(&ClearTestColorSpace);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        if (m_GameObject != nullptr)
            DestroyGameObjectHierarchy(m_GameObject);
        SetScreenManager(nullptr);
        SetGfxDevice(nullptr);
        if (m_Device != nullptr)
        {
            // The destructor call and the release are separate because the memory goes back to the
            // engine's allocator under its own label, which a plain delete would not do.
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        // Comes after the device's destruction, since uninstalling destroys the context the
        // device's GL objects live in.
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        SetCameraRenderHooks(&m_SavedHooks);
        GetGraphicsCaps() = *m_SavedCaps;
    }

    // Clears through a camera render and reads the middle pixel back.
    void ClearAndRead(uint8_t pixel[4])
    {
        // Made on the first call and kept, so both colour spaces are rendered by the same camera.
        if (m_GameObject == nullptr)
            m_GameObject = &CreateGameObject("camera", "Transform", "Camera", nullptr);
        Camera* camera = m_GameObject->QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        // In gamma space the channels are only scaled: 0.5, 0.25 and 0.75 times 255 are 127.5,
        // 63.75 and 191.25, which gives the expected 128, 64 and 191. Alpha stays 255 in both
        // spaces.
        camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 0.75f, 1.0f));
        // The render step binds the back buffer before the cameras.
        RenderTargetSetup back;
        back.color[0] = m_Device->GetBackBufferColorSurface();
        back.depth = m_Device->GetBackBufferDepthSurface();
        back.colorCount = 1;
        m_Device->SetRenderTargets(back);
        {
            CullResults results;
            camera->RenderCulled(results, GetDefaultPassContext(), nullptr, kCameraRenderSetViewport,
                                 &Camera::DefaultPerformRenderFunction::Instance(), nullptr);
        }
        // One pixel at (8, 8), read before the frame ends.
        EXPECT_TRUE(m_Device->CaptureScreenshot(kClearSize / 2, kClearSize / 2, 1, 1, pixel));
        m_Device->EndFrame();
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    std::unique_ptr<ScreenManager> m_Screen;
    CameraRenderHooks m_SavedHooks;
    GfxDeviceGLES* m_Device = nullptr;
    GameObject* m_GameObject = nullptr;
};
} // namespace

TEST_F(HeadlessGLESCameraClearTest, TheBackgroundColourReadsBackInGammaAndLinearSpace)
{
    ASSERT_NE(m_Device, nullptr);
    struct Case
    {
        int colorSpace;
        uint8_t expected[4];
    };
    // Linear: ((c + 0.055) / 1.055) ^ 2.4 of 0.5, 0.25 and 0.75 is 0.2140,
    // 0.0508 and 0.5225: 54.6, 13.0 and 133.2 of 255.
    const Case cases[] = {{kGammaColorSpace, {128, 64, 191, 255}}, {kLinearColorSpace, {55, 13, 133, 255}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        g_ClearColorSpace = c.colorSpace;
        uint8_t pixel[4] = {};
        ClearAndRead(pixel);
        // The tolerance of 1 allows for rounding: 127.5 may be stored as 127 or 128.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
