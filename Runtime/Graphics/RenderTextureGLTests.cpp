// Render textures on the OpenGL ES device on Mesa: a created render texture
// bound as the target, cleared to a colour whose bytes are worked out by
// hand, and read back; then released with the back buffer active again.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <vector>

// Builds a device by hand, takes one texture from Produce to destruction on it, then takes
// everything down again. The factory and the headless context have to be installed before
// CreateRealGfxDevice, and the texture has to be gone before the device is.
TEST(RenderTextureGLTest, ACreatedRenderTextureIsClearedAndReadBack)
{
    StartEngineClassesForTests();
    PrepareGLESTestEnvironment();
    // The device fills its render-texture format table through these, as the
    // player's start-up installs them.
    InstallGraphicsFormatTables();
    // A copy by value, since the process-wide caps are put back from it at the end for tests that
    // run later.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = 32;
    options.height = 16;
    InstallHeadlessGLES(options);
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    SetGfxDevice(device);
    device->SetInsideFrame(true);

    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->SetName("cleared");
    texture->SetWidth(8);
    texture->SetHeight(4);
    texture->SetColorFormat(0);
    // Depth format 2 is 24 bits with stencil, so the clear below, which names colour and depth,
    // has a depth buffer to work on.
    texture->SetDepthFormat(2);
    {
        LogCapture log;
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(log.Count(), 0u);
    }
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0, 0));
    EXPECT_EQ(RenderTexture::GetActive(0), texture);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), texture->GetColorSurfaceHandle().object);
    // 0.25, 0.5, 0.75 round to 64, 128, 191.
    device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    // 8 x 4 pixels of 4 bytes are 128 bytes, in rows of 32. They start at 0, so a readback that
    // wrote nothing would fail the first comparison.
    std::vector<uint8_t> pixels(8 * 4 * 4, 0);
    // TextureFormat 4: RGBA32.
    ASSERT_TRUE(device->ReadbackImage(pixels.data(), 8 * 4, 0, 0, 8, 4, 4));
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        SCOPED_TRACE(i / 4);
        // Before rounding the channels are 63.75, 127.5 and 191.25, the clear colour times 255.
        EXPECT_EQ(pixels[i + 0], 64);
        EXPECT_EQ(pixels[i + 1], 128);
        EXPECT_EQ(pixels[i + 2], 191);
        EXPECT_EQ(pixels[i + 3], 255);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    {
        // The texture is still the active target, so Release has to log its error once and fall
        // back to the back buffer, which GetActive reports as null.
        LogCapture log;
        texture->Release();
        EXPECT_EQ(log.Count(LogType_Error, "Releasing render texture that is set to be RenderTexture.active!"), 1u);
    }
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    DestroyObjectHighLevel(texture);
    device->SetInsideFrame(false);
    SetGfxDevice(nullptr);
    // The destructor is called by hand because MemoryFree gives back storage under a memory label
    // and does not run it.
    device->~GfxDeviceGLES();
    MemoryFree(device, kMemGfxDevice);
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetRealGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}
