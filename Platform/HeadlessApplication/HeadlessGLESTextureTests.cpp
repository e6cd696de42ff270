// Textures on the OpenGL ES device on Mesa: a 2D texture's ReadPixels takes
// the pixels of the active render target, here one cleared to a colour whose
// bytes are worked out by hand.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <memory>

TEST(HeadlessGLESTextureTest, ReadPixelsTakesAClearedRenderTargetIntoTheTexture)
{
    StartEngineClassesForTests();
    PrepareGLESTestEnvironment();
    // A copy by value, put back by the last line, so that later tests don't see the capabilities
    // this device leaves.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    // The display differs in size from the 8 x 4 surface that is cleared and read below.
    options.width = 32;
    options.height = 16;
    InstallHeadlessGLES(options);
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    SetGfxDevice(device);

    RenderSurfaceHandle surface = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 4, 1, 1, 0, kTexDim2D, 0);
    ASSERT_TRUE(surface.IsValid());
    RenderTargetSetup setup;
    setup.color[0] = surface.object;
    setup.colorCount = 1;
    device->SetRenderTargetsImpl(setup);
    device->SetViewport(RectInt{0, 0, 8, 4});
    device->SetInsideFrame(true);
    // 0.25, 0.5, 0.75 round to 64, 128, 191.
    device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                  kInstanceIDNone, kMemBaseObject,
                                                                  kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0));
    {
        // The capture is scoped to the read alone, so a message from the setup can't spoil the
        // count of 0.
        LogCapture log;
        // Two columns in from the left, the rest of the texture untouched.
        texture->ReadPixels(0, 0, 0, 6, 4, 2, 0, 0);
        EXPECT_EQ(log.Count(), 0u);
    }
    ColorRGBA32 pixels[32];
    ASSERT_TRUE(texture->GetPixels32(0, 0, 8, 4, 0, pixels));
    for (int i = 0; i < 32; ++i)
    {
        SCOPED_TRACE(i);
        const ColorRGBA32& p = pixels[i];
        // Six columns written from column 2 fill columns 2 to 7. Pixel 9 is row 1, column 1 and is
        // skipped; pixel 10 is the first one checked in that row. Nothing is claimed about the
        // skipped columns.
        if (i % 8 < 2)
            continue;
        // Times 255 the clear colour gives 63.75, 127.5 and 191.25, which round to these bytes.
        EXPECT_EQ(p.r, 64);
        EXPECT_EQ(p.g, 128);
        EXPECT_EQ(p.b, 191);
        EXPECT_EQ(p.a, 255);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Teardown runs from the dependents down: texture and surface go while the device exists, and
    // the device goes while the shell is still installed.
    DestroyObjectHighLevel(texture);
    device->SetInsideFrame(false);
    device->DestroyRenderSurface(surface);
    SetGfxDevice(nullptr);
    // The destructor is called by hand and the memory returned under its kMemGfxDevice label, in
    // place of a plain delete.
    device->~GfxDeviceGLES();
    MemoryFree(device, kMemGfxDevice);
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetRealGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}
