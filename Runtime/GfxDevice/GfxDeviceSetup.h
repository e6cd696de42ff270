// Creating the graphics device at start-up with graphics, and choosing how
// rendering is threaded.
//
// Only direct devices exist so far: the back end is used on the main thread
// and is both the main-thread and the real device. In batch mode (where the
// shell selects no rendering API) the null device is created, so that every
// step that talks to the device has one.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// The threading override from the command line: 0 direct, 1 threaded
// client, 2 non-threaded client, 3 not forced (the value at start).
int GetGfxThreadingModeOverride();
// Reads "force-gfx-direct", "force-gfx-st" and "force-gfx-mt", in that
// order, the first present one deciding. Called once by the process entry
// after the command line is stored. Main thread.
void ParseGfxThreadingOptions();

// The rendering API the shell selected before the engine starts with
// graphics: 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal, 0 none (the value at start).
void SetSelectedRenderingAPI(int api);
int GetSelectedRenderingAPI();
// 2 -> 8, 3 -> 11, 4 -> 16, anything else -> 4.
GfxDeviceRenderer RendererForSelectedAPI(int api);

enum DeviceCreationFlags : uint32_t
{
    kGfxCreateRealDeviceOnly = 2,
    kGfxCreateThreaded = 4,
    kGfxCreateSecondary = 8,
};

// A factory for a back end's renderer ids, installed by the back end's own
// library (none is linked yet); null removes it.
typedef GfxDevice* (*GfxDeviceFactory)(GfxDeviceRenderer renderer);
void SetGfxDeviceFactory(GfxDeviceRenderer renderer, GfxDeviceFactory factory);

// A new back-end device for the renderer, or null: no back end for the id,
// or one that fails to start. Renderer 4 gives the null device in batch mode
// only. Makes the calling thread the real device's owner either way.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer);

// Creates and installs the main graphics device: the main-thread and real
// slots, the calling thread as owner, the device's player-loop step. flags 0
// from the shell. Null when no device could be made (nothing installed; the
// caller prints "gfx device intialization failed"). Main thread.
GfxDevice* CreateGfxDevice(uint32_t flags);

// The device's own player-loop step (FinishGfxDeviceFrameWithoutRender).
void PlayerLoopFinishGfxDeviceFrame();

// Clears the device's player-loop step and destroys the main device (and the
// real one with it when direct). Safe without a device. Main thread.
void CleanupGfxDevice();
