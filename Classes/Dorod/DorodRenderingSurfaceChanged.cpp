// The engine takes a rebuilt main-display surface pair as its back buffer.
// The device may belong to the render thread (threaded graphics): the
// calling thread then borrows it for the hand-over and gives it back on
// every path.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Holds the device's ownership for the calling thread while it lives, when
// another thread owns the device.
class BorrowedRenderingContext
{
public:
    explicit BorrowedRenderingContext(GfxDevice* device)
        : m_Device(device != nullptr && !IsRealGfxDeviceThreadOwner() ? device : nullptr)
    {
        if (m_Device != nullptr)
            m_Device->AcquireThreadOwnership();
    }
    ~BorrowedRenderingContext()
    {
        if (m_Device != nullptr)
            m_Device->ReleaseThreadOwnership();
    }
    BorrowedRenderingContext(const BorrowedRenderingContext&) = delete;
    BorrowedRenderingContext& operator=(const BorrowedRenderingContext&) = delete;

private:
    GfxDevice* m_Device;
};
} // namespace

void DorodRenderingSurfaceChanged(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface)
{
    GfxDevice* device = GetGfxDevice();
    BorrowedRenderingContext borrowed(device);
    if (device == nullptr || colorSurface == nullptr)
    {
        LogStringToConsole(device == nullptr ? "The rendering surface changed without a graphics device"
                                             : "The rendering surface changed without a colour surface",
                           0, "DorodRenderingSurfaceChanged", __LINE__, 1, 0, 0, nullptr);
        return;
    }
    // OpenGL ES rebuilds its default framebuffer from the pair; Metal takes
    // them as its back buffer.
    device->SetBackBufferColorDepthSurface(colorSurface, depthSurface);
    DorodResizeScreenTargets(colorSurface->width, colorSurface->height);

    RenderTargetSetup setup;
    setup.color[0] = colorSurface;
    setup.colorCount = 1;
    setup.depth = depthSurface;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    // Every slice, as the pair was registered with its framebuffer.
    setup.depthSlice = -1;
    device->SetRenderTargets(setup);

    if (GetSelectedRenderingAPI() == 4)
        DorodSetMainScreenSurfaces(colorSurface, depthSurface);
}
