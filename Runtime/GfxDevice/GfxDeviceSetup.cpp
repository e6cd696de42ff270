/*
 * Chooses how rendering is threaded, then builds, installs and later tears down the graphics
 * device. Startup code first records its choices in file-level state: the parsed threading option,
 * the selected API, the factories, the settings source and the hooks. CreateGfxDevice turns that
 * state into creation flags, and CreateClientGfxDevice uses them to build either a bare real
 * device or a client wrapped around one. Registration therefore has to come before creation.
 * CleanupGfxDevice undoes the installation and resets the creation mode to 0.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <unistd.h>

namespace
{
// 0 forces direct rendering, 1 a threaded client, 2 a client without a worker, and 3 leaves the
// choice to the hardware and session checks. CreateGfxDevice writes the decided value back here,
// so it can change after option parsing.
int s_ThreadingModeOverride = 3;
int s_SelectedRenderingAPI = 0;
const GfxDeviceClientFactory* s_ClientFactory = nullptr;
GfxDevicePlayerSettingsSource s_PlayerSettingsSource = nullptr;
// Held by pointer and read during device creation, so the hooks object must outlive that call. Its
// members are tested one by one, which lets a caller fill in just some of them.
const GfxDeviceCreationHooks* s_CreationHooks = nullptr;
std::atomic<int> s_ProcessorCountOverride{0};
CallbackArray<> s_BeforeGfxDeviceCreation;
CallbackArray<> s_AfterGfxDeviceInitialization;
CallbackArray<> s_BeforeGfxDeviceShutdown;

struct FactoryEntry
{
    GfxDeviceRenderer renderer;
    GfxDeviceFactory factory;
};
// Slots stay null until SetGfxDeviceFactory fills them. A renderer with a null slot, or with no
// row here, makes CreateRealGfxDevice return null.
FactoryEntry s_Factories[] = {
    {kGfxRendererOpenGLES20, nullptr},
    {kGfxRendererOpenGLES3x, nullptr},
    {kGfxRendererOpenGLES31, nullptr},
    {kGfxRendererMetal, nullptr},
};

// Renderer ids minus one that may run behind a client.
const uint32_t kClientCapableRenderers = 0x3AB80Bu;

bool GetPlayerSettingsFields(GfxDevicePlayerSettingsFields& fields)
{
    // Reset first, so a caller reusing the struct sees no pointers from an earlier query when no
    // source is set.
    fields = GfxDevicePlayerSettingsFields();
    return s_PlayerSettingsSource != nullptr && s_PlayerSettingsSource(fields);
}

// Runs the capabilities' shared post-initialisation; it ends by announcing
// the initialised capabilities.
void PostInitializeCaps(GfxDeviceRenderer renderer)
{
    // The shell reports no physical memory size here; 0 counts as enough.
    const int physicalMemoryMB = 0;
    GetGraphicsCaps().UpdateDeferredSupport(renderer, physicalMemoryMB);
}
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
    // Unknown values, including the initial 0, map to the null renderer, which yields a device
    // only in batch mode.
    default: return kGfxRendererNull;
    }
}

namespace
{
bool s_AnyRendererBehindClientForTesting = false;
}

void SetAnyRendererBehindClientForTesting(bool allow)
{
    s_AnyRendererBehindClientForTesting = allow;
}

bool CanRendererRunBehindClient(GfxDeviceRenderer renderer)
{
    if (s_AnyRendererBehindClientForTesting)
        return true;
    // Id 4 tests bit 3, which is set in the mask, so it may use a client; id 3 tests bit 2, which
    // is clear. The range check guards the shift, since a negative count or one of 32 or more is
    // undefined.
    const int bit = int(renderer) - 1;
    return bit >= 0 && bit < 32 && ((kClientCapableRenderers >> bit) & 1u) != 0;
}

// Pure function of its inputs. For example, mode 3 in an interactive session on several cores,
// with a client-capable renderer, gives just the threaded flag; on one core it gives no flags,
// meaning a client without a worker.
GfxThreadingDecision DecideGfxThreadingMode(const GfxThreadingInputs& inputs)
{
    GfxThreadingDecision decision;
    decision.modeOverride = inputs.modeOverride;
    int mode;
    bool threaded;
    if (inputs.hasPlayerSettings && !inputs.mtRenderingBaked)
    {
        // Settings built without multithreaded rendering beat any command line option, and the
        // forced 0 is reported back to the caller.
        decision.modeOverride = 0;
        mode = 0;
        threaded = false;
    }
    else
    {
        mode = inputs.modeOverride;
        threaded = mode == 1 || (inputs.interactive && inputs.multiCore && mode != 2);
    }
    decision.creationFlags = threaded ? kGfxCreateThreaded : 0u;
    // Mode 0 can still carry the threaded flag on an interactive multicore machine. That has no
    // effect, because CreateClientGfxDevice tests the real-device-only flag first.
    if (mode == 0 || !CanRendererRunBehindClient(inputs.renderer))
        decision.creationFlags |= kGfxCreateRealDeviceOnly;
    return decision;
}

void SetGfxDeviceFactory(GfxDeviceRenderer renderer, GfxDeviceFactory factory)
{
    // A renderer without a row is silently ignored; registering again replaces the earlier
    // factory, and null removes it.
    for (FactoryEntry& entry : s_Factories)
        if (entry.renderer == renderer)
            entry.factory = factory;
}

void SetGfxDeviceClientFactory(const GfxDeviceClientFactory* factory)
{
    s_ClientFactory = factory;
}

void SetGfxDevicePlayerSettingsSource(GfxDevicePlayerSettingsSource source)
{
    s_PlayerSettingsSource = source;
}

void SetGfxDeviceCreationHooks(const GfxDeviceCreationHooks* hooks)
{
    s_CreationHooks = hooks;
}

CallbackArray<>& GetBeforeGfxDeviceCreationCallbacks()
{
    return s_BeforeGfxDeviceCreation;
}

CallbackArray<>& GetAfterGfxDeviceInitializationCallbacks()
{
    return s_AfterGfxDeviceInitialization;
}

CallbackArray<>& GetBeforeGfxDeviceShutdownCallbacks()
{
    return s_BeforeGfxDeviceShutdown;
}

int GetGfxDeviceProcessorCount()
{
    // Checked on each call, ahead of the cached count, so a test can change the override even
    // after the real count has been read. Relaxed order is enough because the number publishes no
    // other data.
    const int forced = s_ProcessorCountOverride.load(std::memory_order_relaxed);
    if (forced > 0)
        return forced;
    static const int s_Count = [] {
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf returns -1 on failure, which becomes one processor and so counts as not
        // multicore.
        return processors > 0 ? int(processors) : 1;
    }();
    return s_Count;
}

void SetGfxDeviceProcessorCountForTesting(int count)
{
    // Zero or a negative count removes the override.
    s_ProcessorCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

void ApplyGfxJobsOption()
{
    if (!HasCommandLineArgument("force-gfx-jobs"))
        return;
    const core::string value = GetFirstValueForArgument("force-gfx-jobs");
    GfxDevicePlayerSettingsFields fields;
    if (!GetPlayerSettingsFields(fields) || fields.graphicsJobs == nullptr)
        return;
    if (value == "off")
    {
        *fields.graphicsJobs = false;
        return;
    }
    *fields.graphicsJobs = true;
    if (fields.graphicsJobMode == nullptr)
        return;
    if (value == "native")
        *fields.graphicsJobMode = 0;
    else if (value == "legacy")
        *fields.graphicsJobMode = 1;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer)
{
    SetRealGfxDeviceThreadOwner();
    if (renderer == kGfxRendererNull)
        return IsBatchmode() ? NewGfxDevice<GfxDeviceNull>() : nullptr;
    // The first matching row ends the search, whether or not its factory is set.
    for (const FactoryEntry& entry : s_Factories)
        if (entry.renderer == renderer)
            return entry.factory != nullptr ? entry.factory(renderer) : nullptr;
    return nullptr;
}

// Returns the device callers should use: the real one in direct mode, otherwise the client.
// Creation modes are 0 for direct, 1 for a client with a worker and 2 for a client without one.
// Each failure path puts the mode back to 0 and returns null.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags)
{
    const GfxDeviceClientFactory* factory = s_ClientFactory;
    const bool clientAvailable = factory != nullptr && factory->create != nullptr &&
                                 factory->setRealDevice != nullptr && factory->startWorker != nullptr &&
                                 factory->destroy != nullptr;
    // Without a client, every renderer runs direct.
    if ((flags & kGfxCreateRealDeviceOnly) || !clientAvailable)
    {
        GfxDevice* device = CreateRealGfxDevice(renderer);
        SetRealGfxDevice(device);
        SetRealGfxDeviceThreadOwner();
        SetGfxDeviceCreationMode(0);
        return device;
    }

    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // The client's constructor reads the mode.
    SetGfxDeviceCreationMode(threaded ? 1 : 2);
    GfxDevice* client = factory->create(flags);
    if (client == nullptr)
    {
        LogString("GfxDevice: the device client could not be created", __FILE__, __LINE__, kLogModeError);
        SetGfxDeviceCreationMode(0);
        return nullptr;
    }
    GfxDevice* real = CreateRealGfxDevice(renderer);
    if (real == nullptr)
    {
        factory->destroy(client);
        SetGfxDeviceCreationMode(0);
        return nullptr;
    }
    // The client must know its real device before the worker starts.
    factory->setRealDevice(*client, *real);
    SetRealGfxDevice(real);
    if (threaded && !factory->startWorker(*client))
    {
        // Nothing half-made stays installed.
        LogString("GfxDevice: the render thread could not be started", __FILE__, __LINE__, kLogModeError);
        factory->destroy(client);
        DestroyRealGfxDevice();
        SetRealGfxDeviceThreadOwner();
        SetGfxDeviceCreationMode(0);
        return nullptr;
    }
    // Hand the real device to its thread: with a worker, each hand-over
    // returns once the worker has run it.
    client->AcquireThreadOwnership();
    // The check guards the downcast: OnCreate exists on threadable devices, and it runs while this
    // thread holds ownership.
    if (real->IsThreadable())
        static_cast<GfxThreadableDevice*>(real)->OnCreate(false);
    client->ReleaseThreadOwnership();
    return client;
}

void PlayerLoopFinishGfxDeviceFrame()
{
    FinishGfxDeviceFrameWithoutRender();
}

GfxDevice* CreateGfxDevice(uint32_t flags)
{
    // Runs before the settings are read below, as it writes through the same settings source.
    ApplyGfxJobsOption();
    // A secondary device gets its capabilities and the gfxInited hook, but is not installed as the
    // current device and triggers neither the creation nor the initialization callbacks.
    const bool secondary = (flags & kGfxCreateSecondary) != 0;
    if (!secondary)
    {
        s_BeforeGfxDeviceCreation.Invoke();
        CreateTextureIdMap();
    }

    GfxDevicePlayerSettingsFields settings;
    GfxThreadingInputs inputs;
    inputs.hasPlayerSettings = GetPlayerSettingsFields(settings) && settings.mobileMTRenderingBaked != nullptr;
    // Without settings, multithreading counts as baked in, so the command line and hardware
    // decide.
    inputs.mtRenderingBaked = inputs.hasPlayerSettings ? *settings.mobileMTRenderingBaked : true;
    inputs.modeOverride = s_ThreadingModeOverride;
    inputs.multiCore = GetGfxDeviceProcessorCount() > 1;
    inputs.interactive = IsInteractiveSession();
    inputs.renderer = RendererForSelectedAPI(s_SelectedRenderingAPI);
    const GfxThreadingDecision decision = DecideGfxThreadingMode(inputs);
    s_ThreadingModeOverride = decision.modeOverride;

    // The caller's flags are added to the decision, so a caller can force a real device but cannot
    // clear a flag that was decided.
    GfxDevice* device = CreateClientGfxDevice(inputs.renderer, decision.creationFlags | flags);
    if (device == nullptr)
        return nullptr;
    const GfxDeviceCreationHooks* hooks = s_CreationHooks;
    if (secondary)
    {
        PostInitializeCaps(inputs.renderer);
        if (hooks != nullptr && hooks->gfxInited != nullptr)
            hooks->gfxInited();
        return device;
    }
    SetGfxDevice(device);
    // In mode 0 the installed device is itself the real one, so both global pointers refer to the
    // same object.
    if (GetGfxDeviceCreationMode() == 0)
    {
        SetRealGfxDevice(device);
        SetRealGfxDeviceThreadOwner();
    }
    PostInitializeCaps(inputs.renderer);
    if (hooks != nullptr && hooks->createRenderSurfaceMap != nullptr)
        hooks->createRenderSurfaceMap();
    if (hooks != nullptr && hooks->bindBackBufferAsActiveTarget != nullptr)
        hooks->bindBackBufferAsActiveTarget();
    g_PlayerLoopCallbacks.deviceBufferFrameEnd = &PlayerLoopFinishGfxDeviceFrame;
    if (hooks != nullptr && hooks->gfxInited != nullptr)
        hooks->gfxInited();
    s_AfterGfxDeviceInitialization.Invoke();
    return device;
}

void CleanupGfxDevice()
{
    // Listeners run first, while the device still exists.
    s_BeforeGfxDeviceShutdown.Invoke();
    // Cleared only if it is still this file's function, so a callback installed by someone else
    // survives.
    if (g_PlayerLoopCallbacks.deviceBufferFrameEnd == &PlayerLoopFinishGfxDeviceFrame)
        g_PlayerLoopCallbacks.deviceBufferFrameEnd = nullptr;
    GfxDevice* real = GetRealGfxDevice();
    // Compared before anything is destroyed. In direct mode both pointers name one object, and
    // destroying each would free it twice; with a client, the client goes first and the real
    // device after it.
    const bool direct = real == GetGfxDevice();
    DestroyGfxDevice();
    if (!direct)
        DestroyRealGfxDevice();
    SetRealGfxDevice(nullptr);
    SetGfxDeviceCreationMode(0);
}
