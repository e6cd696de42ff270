// The names by which the player's code reaches the device (included by
// GfxDevice.h). The device's own names are those of GfxDevice.h; these
// forward to them. The player's member names (GetPresentMode,
// EndRenderBookkeeping, EndsDynamicVBOFrameAtRender, EndDynamicVBOFrame) are
// non-virtual members of GfxDevice under "The player's names".
#pragma once

class GfxDevice;

// The main-thread device, or null before creation (GetGfxDevice).
GfxDevice* GetGfxDevicePtr();

// The job wait of scene teardown: waits for the main device's outstanding
// job groups and clears them (ReleaseGfxDeviceFrameJobFences). Nothing
// without a device.
void GfxDeviceWaitForOutstandingJobs();
