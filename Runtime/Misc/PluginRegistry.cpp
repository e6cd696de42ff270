/*
 * Relays device, render and audio calls to the entry points held in a list of plug-in records. The
 * functions that use the list fetch it anew and treat a null list as an empty registry.
 * RegisterPlugin and TruncatePlugins change the list, while the stored renderer type and the
 * rendering device live outside it.
 */
#include "Runtime/Misc/PluginRegistry.h"

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

namespace
{
typedef dynamic_array<PluginRecord> PluginList;

// Created empty by the runtime initialisation, destroyed by its cleanup.
RuntimeLifetimeStatic<PluginList> s_Plugins("", "NativePlugins", kRuntimeLifetimeCreateAtInitialize, 0, kMemManager);
int32_t s_CurrentRendererType = 0;
IPluginRenderingDevice* s_RenderingDevice = nullptr;
} // namespace

void SetPluginRenderingDevice(IPluginRenderingDevice* device)
{
    s_RenderingDevice = device;
}

void BroadcastGraphicsDeviceEvent(void* device, int32_t rendererType, int32_t eventType)
{
    // Stored before anyone is told, so a callback that calls GetCurrentRendererType sees the new
    // value. Other events leave it alone: after a shutdown it still names the last device.
    if (eventType == kGfxDeviceEventInitialize)
        s_CurrentRendererType = rendererType;
    GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(eventType);
    // Fetched after the callbacks have run, so a record that one of them adds hears this event
    // too.
    const PluginList* plugins = s_Plugins.Get();
    if (plugins == nullptr)
        return;
    for (size_t i = 0; i < plugins->size(); ++i)
    {
        if (PluginSetGraphicsDeviceFunc entry = (*plugins)[i].setGraphicsDevice)
            entry(device, rendererType, eventType);
    }
}

void IssuePluginRenderEvent(int32_t eventID)
{
    const PluginList* plugins = s_Plugins.Get();
    if (s_RenderingDevice == nullptr || plugins == nullptr)
        return;
    for (size_t i = 0; i < plugins->size(); ++i)
    {
        if (PluginRenderEventFunc entry = (*plugins)[i].renderEvent)
        {
            s_RenderingDevice->BeginPluginRendering();
            entry(eventID);
            s_RenderingDevice->EndPluginRendering();
        }
    }
}

size_t GetPluginCount()
{
    const PluginList* plugins = s_Plugins.Get();
    return plugins != nullptr ? plugins->size() : 0;
}

int32_t GetPluginAudioEffectDefinitions(size_t index, void*** definitions)
{
    const PluginList* plugins = s_Plugins.Get();
    // A null list and an index past the end answer alike, and definitions is left untouched.
    if (plugins == nullptr || index >= plugins->size())
        return 0;
    PluginAudioEffectDefinitionsFunc entry = (*plugins)[index].audioEffectDefinitions;
    return entry != nullptr ? entry(definitions) : 0;
}

int32_t GetCurrentRendererType()
{
    return s_CurrentRendererType;
}

bool RegisterPlugin(const PluginRecord& record)
{
    PluginList* plugins = s_Plugins.Get();
    if (plugins == nullptr)
        return false;
    plugins->push_back(record);
    return true;
}

void TruncatePlugins(size_t count)
{
    PluginList* plugins = s_Plugins.Get();
    // Only ever shrinks: with 5 records, a count of 3 keeps records 0 to 2, and 7 changes nothing.
    // Growing here would expose records whose function pointers were never set.
    if (plugins != nullptr && count < plugins->size())
        plugins->resize_uninitialized(count);
}
