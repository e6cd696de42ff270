/*
 * Supplies the player's side of device creation and plug-in rendering as hooks: plain functions
 * and one static object, which stay valid until they are removed. A render event goes through the
 * issuer to the plug-in registry, with the bracket object called around the plug-ins.
 */
#include "Runtime/Misc/GfxDevicePlayerHooks.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PluginRegistry.h"

namespace
{
// Hands out the addresses of the settings, not copies, so device creation can write its choices
// back. Without a settings object it returns false and leaves fields untouched.
bool ReadPlayerSettingsFields(GfxDevicePlayerSettingsFields& fields)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return false;
    fields.mobileMTRenderingBaked = &settings->mobileMTRenderingBaked;
    fields.graphicsJobs = &settings->graphicsJobs;
    fields.graphicsJobMode = &settings->graphicsJobMode;
    return true;
}

// The plug-ins' calls are bracketed on whichever real device exists when
// they run.
class RealDeviceBracket : public IPluginRenderingDevice
{
public:
    void BeginPluginRendering() override
    {
        // Looked up at the time of the call; with no real device the bracket does nothing.
        if (GfxDevice* device = GetRealGfxDevice())
            device->BeginPluginRendering();
    }
    void EndPluginRendering() override
    {
        if (GfxDevice* device = GetRealGfxDevice())
            device->EndPluginRendering();
    }
};
RealDeviceBracket s_RealDeviceBracket;

void IssueRenderEvent(int eventID)
{
    IssuePluginRenderEvent(eventID);
}

void SendDeviceEvent(void* nativeDevice, int renderer, int event)
{
    BroadcastGraphicsDeviceEvent(nativeDevice, renderer, event);
}
} // namespace

void InstallGfxDevicePlayerHooks()
{
    SetGfxDevicePlayerSettingsSource(&ReadPlayerSettingsFields);
    SetPluginRenderingDevice(&s_RealDeviceBracket);
    SetPluginRenderEventIssuer(&IssueRenderEvent);
    SetGfxDeviceEventSender(&SendDeviceEvent);
    // Renderers that may run behind the device client get it.
    InstallGfxDeviceClientFactory();
}

void RemoveGfxDevicePlayerHooks()
{
    // Removed in the reverse order of installation.
    SetGfxDeviceClientFactory(nullptr);
    SetGfxDeviceEventSender(nullptr);
    SetPluginRenderEventIssuer(nullptr);
    SetPluginRenderingDevice(nullptr);
    SetGfxDevicePlayerSettingsSource(nullptr);
}
