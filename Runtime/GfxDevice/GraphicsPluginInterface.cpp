/*
 * Offers plugins a constant table of functions for the renderer id, device events and event
 * numbers, and keeps the list of rendering plugins that receive events and queries. A static
 * registration object publishes the table when the runtime initializes. The list has a runtime
 * lifetime of its own, so the functions that use it first check that it exists.
 */
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <atomic>

namespace
{
std::atomic<int32_t> s_GraphicsPluginEventIds{9};

// Answers the null renderer while there is no device, so it may be called before one is created.
int32_t GraphicsPluginQueryRendererId()
{
    const GfxDevice* device = GetRealGfxDevice();
    return device != nullptr ? int32_t(device->GetRenderer()) : int32_t(kGfxRendererNull);
}

void GraphicsPluginAddDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    GlobalCallbacks::Get().graphicsDeviceEvent.Register(callback);
}

void GraphicsPluginRemoveDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(callback);
}

// fetch_add returns the old value, hence the second addition: the first call with 3 moves the
// counter from 9 to 12 and returns 12.
int32_t GraphicsPluginReserveEventIds(int32_t count)
{
    // A full barrier; the answer is the value after the addition.
    return s_GraphicsPluginEventIds.fetch_add(count, std::memory_order_seq_cst) + count;
}

// Filled by position, so the order must match the members of the interface.
const GraphicsPluginInterface s_GraphicsPluginInterface = {
    &GraphicsPluginQueryRendererId,
    &GraphicsPluginAddDeviceEventCallback,
    &GraphicsPluginRemoveDeviceEventCallback,
    &GraphicsPluginReserveEventIds,
};

void RegisterGraphicsPluginInterfaceAtStart(void*)
{
    RegisterGraphicsPluginInterface();
}

RegisterRuntimeInitializeAndCleanup s_GraphicsPluginInterfaceRegistration(&RegisterGraphicsPluginInterfaceAtStart,
                                                                          nullptr, 0);

typedef dynamic_array<RenderingPluginRecord> RenderingPluginList;
RuntimeLifetimeStatic<RenderingPluginList> s_RenderingPlugins("", "RenderingPlugins",
                                                              kRuntimeLifetimeCreateAtInitialize, 0, kMemRenderer);
} // namespace

const GraphicsPluginInterface& GetGraphicsPluginInterface()
{
    return s_GraphicsPluginInterface;
}

void RegisterGraphicsPluginInterface()
{
    // The cast only satisfies the parameter type; the object is constant and must not be written
    // through this pointer.
    GetPluginInterfaceTable()->AddInterfaceByWords(kGraphicsPluginInterfaceGUIDHigh, kGraphicsPluginInterfaceGUIDLow,
                                                   const_cast<GraphicsPluginInterface*>(&s_GraphicsPluginInterface));
}

bool AddRenderingPlugin(const RenderingPluginRecord& record)
{
    RenderingPluginList* plugins = s_RenderingPlugins.Get();
    if (plugins == nullptr)
        return false;
    plugins->push_back(record);
    return true;
}

// Keeps the first count records. The size check matters because growing would leave uninitialized
// records in the list.
void TruncateRenderingPlugins(uint32_t count)
{
    RenderingPluginList* plugins = s_RenderingPlugins.Get();
    if (plugins != nullptr && plugins->size() > count)
        plugins->resize_uninitialized(count);
}

void SendRenderingPluginEvent(int32_t event, void* data)
{
    const RenderingPluginList* plugins = s_RenderingPlugins.Get();
    if (plugins == nullptr)
        return;
    // Runs in the order of adding and skips records without an event function.
    for (size_t i = 0; i < plugins->size(); ++i)
        if (RenderingPluginEventFunc function = (*plugins)[i].event)
            function(event, data);
}

// Mode 0 asks whether no plugin said yes, mode 1 whether at least one did. Answers of no and yes
// give false and true. An empty list gives false even in mode 0.
bool QueryRenderingPlugins(int32_t query, int32_t mode)
{
    const RenderingPluginList* plugins = s_RenderingPlugins.Get();
    if (plugins == nullptr || plugins->size() == 0 || mode < 0 || mode > 2)
        return false;
    bool any = false;
    // The call stands left of the "or" so that every plugin is asked, even after one has said yes.
    for (size_t i = 0; i < plugins->size(); ++i)
        if (RenderingPluginQueryFunc function = (*plugins)[i].query)
            any = function(query) || any;
    if (mode == 0)
        return !any;
    if (mode == 1)
        return any;
    // Mode 2 still asks the plugins but ignores their answers.
    return false;
}
