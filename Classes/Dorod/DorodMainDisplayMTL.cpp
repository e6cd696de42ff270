// The main display's Metal surface record behind the headless display: made
// over the layer when the device starts, its engine pair the device's back
// buffer, and its frame cycle (the frame's proxy, the drawable taken when a
// pass first needs it, the copy of a separate target, the present on the
// device's command buffer) run where the device presents.
#include "Classes/Dorod/DisplaySurface.h"

#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>

namespace
{
// Written by the main thread while it owns the device, read where the
// device presents.
std::atomic<DorodDisplaySurfaceMTL*> g_MainDisplayMTL{nullptr};

// Every display with a record, the main one first: frame start, present
// and frame end.
void StartMainDisplayFrameMTL()
{
    if (DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire))
        StartFrameRenderingMTL(*surface);
    const DorodOtherDisplaysHooks* others = DorodGetOtherDisplaysHooks();
    if (others != nullptr && others->startFrames != nullptr)
        others->startFrames();
}

void PresentMainDisplayMTL()
{
    if (DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire))
    {
        PreparePresentMTL(*surface);
        PresentMTL(*surface);
    }
    const DorodOtherDisplaysHooks* others = DorodGetOtherDisplaysHooks();
    if (others != nullptr && others->present != nullptr)
        others->present();
}

void EndMainDisplayFrameMTL()
{
    if (DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire))
        EndFrameRenderingMTL(*surface);
    const DorodOtherDisplaysHooks* others = DorodGetOtherDisplaysHooks();
    if (others != nullptr && others->endFrames != nullptr)
        others->endFrames();
}

const MetalDisplayFrameHooks kMainDisplayFramesMTL = {&StartMainDisplayFrameMTL, &PresentMainDisplayMTL,
                                                      &EndMainDisplayFrameMTL};

void LogMainDisplayErrorMTL(const char* message, int line)
{
    LogStringToConsole(message, 0, "DorodMainDisplayMTL", line, 1, 0, 0, nullptr);
}

RenderingSurfaceParams MainDisplayParamsMTL()
{
    return DorodMainDisplayParamsFromSettings();
}

// Holds the device for the calling thread while another (the render
// thread) owns it.
class MainDisplayDeviceWindowMTL
{
public:
    MainDisplayDeviceWindowMTL() : m_Device(GetGfxDevice())
    {
        if (m_Device != nullptr && !IsRealGfxDeviceThreadOwner())
            m_Device->AcquireThreadOwnership();
        else
            m_Device = nullptr;
    }
    ~MainDisplayDeviceWindowMTL()
    {
        if (m_Device != nullptr)
            m_Device->ReleaseThreadOwnership();
    }
    MainDisplayDeviceWindowMTL(const MainDisplayDeviceWindowMTL&) = delete;
    MainDisplayDeviceWindowMTL& operator=(const MainDisplayDeviceWindowMTL&) = delete;

private:
    GfxDevice* m_Device;
};

// The native size of the record's layer: its drawables' size, which the
// rendering view keeps at its bounds times its scale (the record's system
// size while the layer has none).
void MainDisplayNativeSizeMTL(const DorodDisplaySurfaceMTL& surface, float* width, float* height)
{
    const mtl::MetalLayer* layer = surface.layer;
    const bool sized = layer != nullptr && layer->drawableWidth > 0 && layer->drawableHeight > 0;
    *width = static_cast<float>(sized ? layer->drawableWidth : surface.systemWidth);
    *height = static_cast<float>(sized ? layer->drawableHeight : surface.systemHeight);
}

// At device start: the record over the main display's layer, with the
// shell's device and two command queues of it; no surfaces yet.
void InitMainDisplayRenderingMTL()
{
    if (g_MainDisplayMTL.load(std::memory_order_acquire) != nullptr)
        return;
    mtl::Device* device = DorodGetMetalDevice();
    if (device == nullptr)
        return;
    mtl::MetalLayer* layer = HeadlessMetalTakeMainLayer();
    if (layer == nullptr)
    {
        LogMainDisplayErrorMTL("The main display has no Metal layer to draw into", __LINE__);
        return;
    }
    if (DorodDisplaySurfaceMTL* surface = DorodAllocDisplaySurfaceMTL(layer, device))
        g_MainDisplayMTL.store(surface, std::memory_order_release);
}

mtl::CommandQueue* MainDisplayCommandQueueMTL()
{
    const DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire);
    return surface != nullptr ? surface->commandQueue : nullptr;
}

mtl::CommandQueue* MainDisplayDrawableCommandQueueMTL()
{
    const DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire);
    return surface != nullptr ? surface->drawableCommandQueue : nullptr;
}

const MetalMainDisplayHooks kMainDisplayHooksMTL = {&InitMainDisplayRenderingMTL, &MainDisplayCommandQueueMTL,
                                                    &MainDisplayDrawableCommandQueueMTL};

void DestroyMainDisplayMTL();

// The record's first surfaces: its frame's proxy started, the frame cycle
// hooked where the device presents. False, logged (and the record let go),
// when the surfaces could not be made.
bool FinishFirstBuildMTL(DorodDisplaySurfaceMTL& surface)
{
    StartFrameRenderingMTL(surface);
    if (surface.dorodColorBuffer == nullptr)
    {
        LogMainDisplayErrorMTL("The main display's Metal surfaces could not be made", __LINE__);
        DestroyMainDisplayMTL();
        return false;
    }
    SetMetalDisplayFrameHooks(&kMainDisplayFramesMTL);
    return true;
}

bool BuildMainDisplayMTL(int width, int height, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire);
    if (surface != nullptr && surface->dorodColorBuffer != nullptr)
    {
        LogMainDisplayErrorMTL("The main display's surface exists already", __LINE__);
        return false;
    }
    // Made at device start, unless the device started before the builder
    // was set.
    if (surface == nullptr)
        InitMainDisplayRenderingMTL();
    surface = g_MainDisplayMTL.load(std::memory_order_acquire);
    if (surface == nullptr)
    {
        LogMainDisplayErrorMTL("The main display has no surface record", __LINE__);
        return false;
    }
    InitRenderingMTL();
    RenderingSurfaceParams params = MainDisplayParamsMTL();
    const DorodMainDisplayRenderHooks* hooks = DorodGetMainDisplayRenderHooks();
    if (hooks != nullptr && hooks->beforeRecreate != nullptr)
        hooks->beforeRecreate(&params);
    DorodRecreateSurfaceMTL(*surface, static_cast<float>(width), static_cast<float>(height), params);
    if (hooks != nullptr && hooks->afterRecreate != nullptr)
        hooks->afterRecreate();
    if (!FinishFirstBuildMTL(*surface))
        return false;
    *color = surface->dorodColorBuffer;
    *depth = surface->dorodDepthBuffer;
    return true;
}

void DestroyMainDisplayMTL()
{
    DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.exchange(nullptr, std::memory_order_acq_rel);
    if (surface == nullptr)
        return;
    SetMetalDisplayFrameHooks(nullptr);
    DorodReleaseDisplaySurfaceMTL(surface);
}

const HeadlessMetalDisplayBuilder kMainDisplayMTLBuilder = {&BuildMainDisplayMTL, &DestroyMainDisplayMTL,
                                                            &kMainDisplayHooksMTL};
} // namespace

const HeadlessMetalDisplayBuilder& DorodMainDisplayMTLBuilder()
{
    return kMainDisplayMTLBuilder;
}

DorodDisplaySurfaceMTL* DorodGetMainDisplaySurfaceMTL()
{
    return g_MainDisplayMTL.load(std::memory_order_acquire);
}

void DorodDestroyMainDisplayMTL()
{
    if (g_MainDisplayMTL.load(std::memory_order_acquire) == nullptr)
        return;
    // The device's own back buffer keeps the last descriptions; a frame
    // after this one finds no record behind its drawable source and so takes
    // no drawable.
    MainDisplayDeviceWindowMTL window;
    DorodSetMainScreenSurfaces(nullptr, nullptr);
    DestroyMainDisplayMTL();
}

bool DorodRecreateMainDisplaySurfaceMTL(const RenderingSurfaceParams& params)
{
    // The record exists from the device's start; its first build (the
    // device's start through the rendering view) makes its engine pair. Its
    // frame's surfaces are the render thread's between hand-overs; the
    // settings it was made with change only here.
    DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire);
    if (surface == nullptr || GetGfxDevice() == nullptr)
        return false;
    const bool first = surface->dorodColorBuffer == nullptr;
    DorodSurfaceRebuild rebuilt;
    {
        // The render thread has run the frames it was given and waits: the
        // record is not in a frame's use while it is rebuilt.
        MainDisplayDeviceWindowMTL window;
        float width = 0.0f;
        float height = 0.0f;
        MainDisplayNativeSizeMTL(*surface, &width, &height);
        rebuilt = DorodRecreateSurfaceMTL(*surface, width, height, params);
        if (first)
        {
            if (!FinishFirstBuildMTL(*surface))
                return false;
        }
        else if (rebuilt.engine)
        {
            StartFrameRenderingMTL(*surface);
        }
    }
    if (!first && !rebuilt.engine)
        return false;
    const bool handed = HeadlessMetalHandOverBackBuffer(surface->dorodColorBuffer, surface->dorodDepthBuffer);
    return handed || !first;
}
