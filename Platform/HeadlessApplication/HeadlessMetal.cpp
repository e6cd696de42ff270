#include "Platform/HeadlessApplication/HeadlessMetal.h"

#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessLayer.h"

#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
struct HeadlessMetalDisplay
{
    bool installed = false;
    int width = 640;
    int height = 480;
    bool renderingReady = false;
    const HeadlessMetalDisplayBuilder* builder = nullptr;
    // The layer the display's record draws into, taken when the record is
    // built (TakeHeadlessMetalLayer).
    std::shared_ptr<HeadlessLayer> layer;
    std::shared_ptr<HeadlessLayer> nextViewLayer;
};

HeadlessMetalDisplay& GetHeadlessMetalDisplay()
{
    static HeadlessMetalDisplay display;
    return display;
}

void LogHeadlessMetalError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "", line, 1, 0, 0, nullptr);
}

// The layer a new main display record is made over: the rendering view's
// when it has a Metal layer (the view sizes its drawables at each size
// report), else one of the display's own at the screen's size.
mtl::MetalLayer* TakeHeadlessMetalLayer(HeadlessMetalDisplay& display)
{
    if (display.nextViewLayer != nullptr && display.nextViewLayer->metalLayer() != nullptr)
    {
        display.layer = display.nextViewLayer;
        return display.layer->metalLayer();
    }
    display.layer = std::make_shared<HeadlessLayer>(HeadlessBundleClassNamed(kHeadlessQuartzCoreBundlePath, "CAMetalLayer"),
                                                    display.width, display.height);
    mtl::MetalLayer* layer = display.layer->metalLayer();
    if (layer != nullptr)
    {
        // Readable drawables, so that frames can be captured.
        layer->drawableWidth = static_cast<uint32_t>(display.width);
        layer->drawableHeight = static_cast<uint32_t>(display.height);
        layer->framebufferOnly = false;
    }
    return layer;
}

// The real device's back buffer has its new descriptions: a client's mirrors
// of it take them and the back buffer becomes the render target.
bool HandOverHeadlessMetalBackBuffer(GfxDevice& device, GfxDevice& real)
{
    if (&device != &real)
        device.SetBackBufferFromDisplaySurface(nullptr);
    RenderTargetSetup setup;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.depth = device.GetBackBufferDepthSurface();
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    return true;
}
} // namespace

bool HeadlessMetalRequested()
{
    return HasCommandLineArgument("force-metal");
}

void InstallHeadlessMetal(int width, int height)
{
    HeadlessMetalDisplay& display = GetHeadlessMetalDisplay();
    const bool usable = width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
    display.width = usable ? width : 640;
    display.height = usable ? height : 480;
    if (!display.installed)
    {
        // The machine the headless player stands for: an A9-class GPU of
        // family 3 on iOS 10.3.
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        mtl::SetMetalProfile(profile);
    }
    display.installed = true;
    // The main display's record is made when the device starts.
    SetMetalMainDisplayHooks(display.builder != nullptr ? display.builder->mainDisplay : nullptr);
}

void UninstallHeadlessMetal()
{
    HeadlessMetalDisplay& display = GetHeadlessMetalDisplay();
    if (!display.installed)
        return;
    DorodSetMainScreenSurfaces(nullptr, nullptr);
    if (display.builder != nullptr && display.builder->destroy != nullptr)
        display.builder->destroy();
    display.renderingReady = false;
    display.installed = false;
    display.layer.reset();
    display.width = 640;
    display.height = 480;
    // What the GPU still holds completes before the shell lets go of the
    // display, and its thread ends; the layer then has no device again.
    mtl::WaitUntilGpuIdle();
    mtl::StopGpuThread();
    DorodResetMetalShellForTests();
    mtl::SetMetalProfile(mtl::MetalProfile());
}

void HeadlessMetalGfxInited()
{
    HeadlessMetalDisplay& display = GetHeadlessMetalDisplay();
    if (void (*handler)() = GetHeadlessGfxInitedHandler())
    {
        GfxDevice* real = GetRealGfxDevice();
        if (GetGfxDevice() == nullptr || real == nullptr || real->GetRenderer() != kGfxRendererMetal)
        {
            LogHeadlessMetalError("The graphics device was announced without the Metal display", __LINE__);
            return;
        }
        handler();
        display.renderingReady = DorodGetMainScreenSurface() != nullptr;
        return;
    }
    display.renderingReady = HeadlessMetalBuildBackBuffer();
}

bool HeadlessMetalBuildBackBuffer()
{
    HeadlessMetalDisplay& display = GetHeadlessMetalDisplay();
    GfxDevice* device = GetGfxDevice();
    GfxDevice* real = GetRealGfxDevice();
    if (device == nullptr || real == nullptr || real->GetRenderer() != kGfxRendererMetal)
    {
        LogHeadlessMetalError("The graphics device was announced without the Metal display", __LINE__);
        return false;
    }
    if (display.builder == nullptr || display.builder->build == nullptr)
    {
        LogHeadlessMetalError("The Metal display has no surface record to draw into: no display builder is set",
                              __LINE__);
        return false;
    }

    // The record's surfaces belong to the real device, which this thread
    // owns for the set-up (behind a threaded client the render thread
    // waits). The device's back buffer then takes the record's engine pair
    // (the record's frame start links the colour one to the layer's next
    // drawable).
    RenderSurfaceBase* recordColor = nullptr;
    RenderSurfaceBase* recordDepth = nullptr;
    device->AcquireThreadOwnership();
    const bool built = display.builder->build(display.width, display.height, &recordColor, &recordDepth);
    device->ReleaseThreadOwnership();
    return built && HeadlessMetalHandOverBackBuffer(recordColor, recordDepth);
}

bool HeadlessMetalHandOverBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice* device = GetGfxDevice();
    GfxDevice* real = GetRealGfxDevice();
    if (device == nullptr || real == nullptr || color == nullptr || real->GetRenderer() != kGfxRendererMetal)
    {
        LogHeadlessMetalError("The Metal back buffer was handed over without a device or a colour surface", __LINE__);
        return false;
    }
    const bool borrow = !IsRealGfxDeviceThreadOwner();
    if (borrow)
        device->AcquireThreadOwnership();
    DorodSetMainScreenSurfaces(color, depth);
    real->SetBackBufferColorDepthSurface(color, depth);
    if (borrow)
        device->ReleaseThreadOwnership();
    return HandOverHeadlessMetalBackBuffer(*device, *real);
}

void SetHeadlessMetalDisplayBuilder(const HeadlessMetalDisplayBuilder* builder)
{
    GetHeadlessMetalDisplay().builder = builder;
    SetMetalMainDisplayHooks(builder != nullptr ? builder->mainDisplay : nullptr);
}

mtl::MetalLayer* HeadlessMetalTakeMainLayer()
{
    return TakeHeadlessMetalLayer(GetHeadlessMetalDisplay());
}

bool IsHeadlessMetalRenderingReady()
{
    return GetHeadlessMetalDisplay().renderingReady;
}

void SetHeadlessMetalMainViewLayer(std::shared_ptr<HeadlessLayer> layer)
{
    GetHeadlessMetalDisplay().nextViewLayer = std::move(layer);
}

mtl::MetalLayer* GetHeadlessMetalLayer()
{
    const HeadlessMetalDisplay& display = GetHeadlessMetalDisplay();
    return display.layer != nullptr ? display.layer->metalLayer() : nullptr;
}

uint64_t GetHeadlessMetalPresentedFrameCount()
{
    const mtl::MetalLayer* layer = GetHeadlessMetalLayer();
    return layer != nullptr ? layer->PresentedCount() : 0;
}
