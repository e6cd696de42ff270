// The registry of native plug-ins: one record of entry points per plug-in,
// through which the graphics devices announce device events, the device
// passes render events on, and the audio system asks for the audio effects
// plug-ins define. Nothing in this system adds a record, so in practice only
// the device-event callbacks of GlobalCallbacks and the stored renderer type
// take effect; the devices and the audio system call in all the same.
//
// The list lives from the runtime initialisation to its cleanup. Everything
// runs on the thread that drives the graphics device; no lock.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>

// Event types of BroadcastGraphicsDeviceEvent.
enum GfxDeviceEventType : int32_t
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

// The renderer values (kGfxRendererMetal and the others) are the device's.

typedef void (*PluginSetGraphicsDeviceFunc)(void* device, int32_t rendererType, int32_t eventType);
typedef void (*PluginRenderEventFunc)(int32_t eventID);
// Stores a pointer to the plug-in's array of effect definitions; answers
// their count.
typedef int32_t (*PluginAudioEffectDefinitionsFunc)(void*** definitions);

// One plug-in: nine pointer-sized entries, of which the first three are used;
// a null entry is skipped.
struct PluginRecord
{
    PluginSetGraphicsDeviceFunc setGraphicsDevice;
    PluginRenderEventFunc renderEvent;
    PluginAudioEffectDefinitionsFunc audioEffectDefinitions;
    void* unused[6];
};
static_assert(sizeof(PluginRecord) == 9 * sizeof(void*), "nine entries");

// What the registry needs of the graphics device, which lies above it: the
// graphics layer installs its real device here while one exists (null: no
// device).
class IPluginRenderingDevice
{
public:
    virtual ~IPluginRenderingDevice() {}
    virtual void BeginPluginRendering() = 0;
    virtual void EndPluginRendering() = 0;
};
void SetPluginRenderingDevice(IPluginRenderingDevice* device);

// Event 0 stores rendererType as the current renderer type; then the device
// event callbacks (GlobalCallbacks::graphicsDeviceEvent) hear the event in
// registration order, then every record's set-graphics-device entry in list
// order (the list's size is read again after each call).
void BroadcastGraphicsDeviceEvent(void* device, int32_t rendererType, int32_t eventType);
// Only while a device exists: for each record with a render-event entry, the
// device's BeginPluginRendering, the entry with eventID, EndPluginRendering.
void IssuePluginRenderEvent(int32_t eventID);
// The number of records (0 outside the runtime's lifetime).
size_t GetPluginCount();
// The count from record index's audio-effect entry (which sets
// definitions); 0 when the index is out of range or the entry is null.
int32_t GetPluginAudioEffectDefinitions(size_t index, void*** definitions);
// The renderer type of the last initialised device (0 before any).
int32_t GetCurrentRendererType();
// Appends a record; false outside the runtime's lifetime.
bool RegisterPlugin(const PluginRecord& record);
// Drops the records past the first count (nothing when there are no more):
// tests that register plug-ins put the registry back as they found it.
void TruncatePlugins(size_t count);
