// The OpenGL ES device on Mesa behind the threaded device client (the test
// switch lets it run there): the same frame drawn direct and through the
// render thread reads back the same pixels, the context moving between the
// threads with the device's ownership.
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const int kThreadedGLWidth = 32;
const int kThreadedGLHeight = 16;

// Two clears, the second through a scissor, then the back buffer read back.
std::vector<uint8_t> DrawAndReadThreadedGLFrame(GfxDevice& device)
{
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, kThreadedGLWidth, kThreadedGLHeight});
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    device.SetScissorRect(RectInt{4, 2, 8, 6});
    device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DisableScissor();
    std::vector<uint8_t> pixels(size_t(kThreadedGLWidth) * kThreadedGLHeight * 4, 0);
    EXPECT_TRUE(device.ReadbackImage(pixels.data(), kThreadedGLWidth * 4, 0, 0, kThreadedGLWidth, kThreadedGLHeight, 4));
    device.EndFrame();
    return pixels;
}

TEST(ThreadedClientGLTest, TheFrameBehindTheRenderThreadReadsBackAsDirect)
{
    StartEngineClassesForTests();
    PrepareGLESTestEnvironment();
    InstallGraphicsFormatTables();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = kThreadedGLWidth;
    options.height = kThreadedGLHeight;
    InstallHeadlessGLES(options);

    std::vector<uint8_t> direct;
    {
        GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES3x);
        ASSERT_NE(device, nullptr);
        SetRealGfxDevice(device);
        direct = DrawAndReadThreadedGLFrame(*device);
        DestroyRealGfxDevice();
    }
    // By hand: 0.25, 0.5, 0.75 round to 64, 128, 191; the scissored corner is red.
    EXPECT_EQ(direct[0], 64);
    EXPECT_EQ(direct[2], 191);
    const size_t inside = (size_t(3) * kThreadedGLWidth + 5) * 4;
    EXPECT_EQ(direct[inside + 0], 255);
    EXPECT_EQ(direct[inside + 1], 0);

    // The threading decision keeps the OpenGL ES ids direct unless the test
    // switch lets them behind the client.
    GfxThreadingInputs inputs;
    inputs.modeOverride = 1;
    inputs.renderer = kGfxRendererOpenGLES3x;
    EXPECT_NE(DecideGfxThreadingMode(inputs).creationFlags & kGfxCreateRealDeviceOnly, 0u);
    SetAnyRendererBehindClientForTesting(true);
    const uint32_t flags = DecideGfxThreadingMode(inputs).creationFlags;
    EXPECT_EQ(flags & kGfxCreateRealDeviceOnly, 0u);
    InstallGfxDeviceClientFactory();
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags);
    ASSERT_NE(device, nullptr);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetWorker(), nullptr);
    EXPECT_TRUE(client->GetWorker()->HasThread());
    const std::vector<uint8_t> threaded = DrawAndReadThreadedGLFrame(*client);
    EXPECT_TRUE(threaded == direct);
    device->~GfxDevice();
    MemoryFree(device, kMemGfxDevice);
    SetAnyRendererBehindClientForTesting(false);
    SetGfxDeviceClientFactory(nullptr);
    SetGfxDeviceCreationMode(0);

    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetRealGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}
} // namespace
