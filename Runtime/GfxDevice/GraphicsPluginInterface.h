// What native plug-ins reach of the graphics device through the interface
// registry: the graphics interface (the device's renderer, device-event
// callbacks, render-event IDs), registered at the runtime initialisation
// (order 0), and the engine's side of rendering-extension plug-ins (their
// events and queries). Nothing in this system adds a rendering-extension
// plug-in, so without one the event reaches nobody and every query answers
// false.
#pragma once

#include <cstdint>

constexpr uint64_t kGraphicsPluginInterfaceGUIDHigh = 0x7CBA0A9CA4DDB544ull;
constexpr uint64_t kGraphicsPluginInterfaceGUIDLow = 0x8C5AD4926EB17B11ull;

// The device-event callback: 0 the device was initialised, 1 it shuts down.
typedef void (*GraphicsDeviceEventCallback)(int32_t eventType);

struct GraphicsPluginInterface
{
    // The real device's renderer, kGfxRendererNull (4) while there is none.
    int32_t (*QueryRendererId)();
    // Appends to GlobalCallbacks::graphicsDeviceEvent; a full list (65)
    // logs "Callback registration failed. Increase kMaxCallback." and adds
    // nothing.
    void (*AddDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    // Removes the first entry of the callback without user data.
    void (*RemoveDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    // Adds count to the event-ID counter (starting at 9) atomically and
    // answers its new value. Any thread.
    int32_t (*ReserveEventIds)(int32_t count);
};

const GraphicsPluginInterface& GetGraphicsPluginInterface();
// Adds the interface to the registry (the runtime initialisation does).
void RegisterGraphicsPluginInterface();

// One rendering-extension plug-in: 24 bytes, its event function in the
// second word and its query function in the third (either may be null).
typedef void (*RenderingPluginEventFunc)(int32_t event, void* data);
typedef bool (*RenderingPluginQueryFunc)(int32_t query);
struct RenderingPluginRecord
{
    void* reserved;
    RenderingPluginEventFunc event;
    RenderingPluginQueryFunc query;
};
static_assert(sizeof(RenderingPluginRecord) == 24, "24 bytes a record");

// Appends a plug-in (false outside the runtime's lifetime), and drops the
// records past the first count (tests put the list back).
bool AddRenderingPlugin(const RenderingPluginRecord& record);
void TruncateRenderingPlugins(uint32_t count);

// Calls every plug-in's event function in list order with (event, data).
void SendRenderingPluginEvent(int32_t event, void* data);
// False without plug-ins. Otherwise every plug-in's query with query,
// combined by mode: 0 true when none answered true; 1 true when any did; 2
// false after asking all; any other mode false without asking.
bool QueryRenderingPlugins(int32_t query, int32_t mode);
