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

bool BuildMainDisplayMTL(mtl::MetalLayer* layer, int width, int height, RenderSurfaceBase** color,
                         RenderSurfaceBase** depth)
{
    if (g_MainDisplayMTL.load(std::memory_order_acquire) != nullptr)
    {
        LogMainDisplayErrorMTL("The main display's surface exists already", __LINE__);
        return false;
    }
    InitRenderingMTL();
    DorodDisplaySurfaceMTL* surface = DorodAllocDisplaySurfaceMTL(layer, DorodGetMetalDevice());
    if (surface == nullptr)
        return false;
    RenderingSurfaceParams params = MainDisplayParamsMTL();
    const DorodMainDisplayRenderHooks* hooks = DorodGetMainDisplayRenderHooks();
    if (hooks != nullptr && hooks->beforeRecreate != nullptr)
        hooks->beforeRecreate(&params);
    DorodRecreateSurfaceMTL(*surface, static_cast<float>(width), static_cast<float>(height), params);
    if (hooks != nullptr && hooks->afterRecreate != nullptr)
        hooks->afterRecreate();
    // The first frame's proxy; later frames start where the device presents.
    StartFrameRenderingMTL(*surface);
    if (surface->dorodColorBuffer == nullptr)
    {
        LogMainDisplayErrorMTL("The main display's Metal surfaces could not be made", __LINE__);
        DorodReleaseDisplaySurfaceMTL(surface);
        return false;
    }
    *color = surface->dorodColorBuffer;
    *depth = surface->dorodDepthBuffer;
    g_MainDisplayMTL.store(surface, std::memory_order_release);
    SetMetalDisplayFrameHooks(&kMainDisplayFramesMTL);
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

const HeadlessMetalDisplayBuilder kMainDisplayMTLBuilder = {&BuildMainDisplayMTL, &DestroyMainDisplayMTL};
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
    // The record exists only with its engine pair. Its frame's surfaces are
    // the render thread's between hand-overs; the settings it was made with
    // change only here.
    DorodDisplaySurfaceMTL* surface = g_MainDisplayMTL.load(std::memory_order_acquire);
    if (surface == nullptr || GetGfxDevice() == nullptr)
        return false;
    DorodSurfaceRebuild rebuilt;
    {
        // The render thread has run the frames it was given and waits: the
        // record is not in a frame's use while it is rebuilt.
        MainDisplayDeviceWindowMTL window;
        rebuilt = DorodRecreateSurfaceMTL(*surface, static_cast<float>(surface->systemWidth),
                                          static_cast<float>(surface->systemHeight), params);
        if (rebuilt.engine)
            StartFrameRenderingMTL(*surface);
    }
    if (rebuilt.engine)
        HeadlessMetalHandOverBackBuffer(surface->dorodColorBuffer, surface->dorodDepthBuffer);
    return rebuilt.engine;
}
