// The names by which the player's code reaches the device (included by
// GfxDevice.h). The device's own names are the ones in GfxDevice.h; these
// forward to them.
#pragma once

#include <cstdint>

class GfxDevice;

// The main-thread device, or null before creation (GetGfxDevice).
GfxDevice* GetGfxDevicePtr();

// The player's frame-presentation mode: 1 when the loop presents at the end
// of the frame, 0 right after rendering (IsPresentDeferred).
int GetGfxDevicePresentMode(GfxDevice& device);
// Per-frame release after the render pass: the geometry-job frame ends and,
// with graphics jobs, the frame's job fences are released.
void GfxDeviceEndRenderBookkeeping(GfxDevice& device);
// Whether the render step ends the dynamic-VBO frame
// (FinishesFrameInRenderStep), and the end itself (NewDynamicVBOFrame).
bool GfxDeviceEndsDynamicVBOFrameAtRender(GfxDevice& device);
void GfxDeviceEndDynamicVBOFrame(GfxDevice& device, uint32_t frameNumber);
// The job wait of scene teardown: waits for the device's outstanding job
// groups and clears them (ReleaseFrameJobFences).
void GfxDeviceWaitForOutstandingJobs();
