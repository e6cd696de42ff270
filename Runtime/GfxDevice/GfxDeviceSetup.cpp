#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
int s_ThreadingModeOverride = 3;
int s_SelectedRenderingAPI = 0;

struct FactoryEntry
{
    GfxDeviceRenderer renderer;
    GfxDeviceFactory factory;
};
FactoryEntry s_Factories[] = {
    {kGfxRendererOpenGLES20, nullptr},
    {kGfxRendererOpenGLES3x, nullptr},
    {kGfxRendererOpenGLES31, nullptr},
    {kGfxRendererMetal, nullptr},
};
} // namespace

int GetGfxThreadingModeOverride()
{
    return s_ThreadingModeOverride;
}

void ParseGfxThreadingOptions()
{
    // Called once, before any device exists: the first option present in
    // this order decides, none leaves the mode unforced.
    s_ThreadingModeOverride = 3;
    if (HasCommandLineArgument("force-gfx-direct"))
        s_ThreadingModeOverride = 0;
    else if (HasCommandLineArgument("force-gfx-st"))
        s_ThreadingModeOverride = 2;
    else if (HasCommandLineArgument("force-gfx-mt"))
        s_ThreadingModeOverride = 1;
}

void SetSelectedRenderingAPI(int api)
{
    s_SelectedRenderingAPI = api;
}

int GetSelectedRenderingAPI()
{
    return s_SelectedRenderingAPI;
}

GfxDeviceRenderer RendererForSelectedAPI(int api)
{
    switch (api)
    {
    case 2: return kGfxRendererOpenGLES20;
    case 3: return kGfxRendererOpenGLES3x;
    case 4: return kGfxRendererMetal;
    default: return kGfxRendererNull;
    }
}

void SetGfxDeviceFactory(GfxDeviceRenderer renderer, GfxDeviceFactory factory)
{
    for (FactoryEntry& entry : s_Factories)
        if (entry.renderer == renderer)
            entry.factory = factory;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer)
{
    SetRealGfxDeviceThreadOwner();
    if (renderer == kGfxRendererNull)
        return IsBatchmode() ? NewGfxDevice<GfxDeviceNull>() : nullptr;
    for (const FactoryEntry& entry : s_Factories)
        if (entry.renderer == renderer)
            return entry.factory != nullptr ? entry.factory(renderer) : nullptr;
    return nullptr;
}

void PlayerLoopFinishGfxDeviceFrame()
{
    FinishGfxDeviceFrameWithoutRender();
}

GfxDevice* CreateGfxDevice(uint32_t flags)
{
    // Without a device client every renderer gets the direct mode; the
    // threading override is kept for when one exists.
    if (!(flags & kGfxCreateSecondary))
        CreateTextureIdMap();
    const GfxDeviceRenderer renderer = RendererForSelectedAPI(s_SelectedRenderingAPI);
    GfxDevice* device = CreateRealGfxDevice(renderer);
    SetRealGfxDevice(device);
    SetGfxDeviceCreationMode(0);
    if (device == nullptr)
        return nullptr;
    // The shell reports no physical memory size here; 0 counts as enough.
    const int physicalMemoryMB = 0;
    if (flags & kGfxCreateSecondary)
    {
        GetGraphicsCaps().UpdateDeferredSupport(renderer, physicalMemoryMB);
        return device;
    }
    SetGfxDevice(device);
    SetRealGfxDeviceThreadOwner();
    GetGraphicsCaps().UpdateDeferredSupport(renderer, physicalMemoryMB);
    g_PlayerLoopCallbacks.deviceBufferFrameEnd = &PlayerLoopFinishGfxDeviceFrame;
    return device;
}

void CleanupGfxDevice()
{
    if (g_PlayerLoopCallbacks.deviceBufferFrameEnd == &PlayerLoopFinishGfxDeviceFrame)
        g_PlayerLoopCallbacks.deviceBufferFrameEnd = nullptr;
    GfxDevice* real = GetRealGfxDevice();
    const bool direct = real == GetGfxDevice();
    DestroyGfxDevice();
    if (!direct)
        DestroyRealGfxDevice();
    SetRealGfxDevice(nullptr);
    SetGfxDeviceCreationMode(0);
}
