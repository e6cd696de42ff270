// Creating the graphics device at start-up with graphics, and choosing how
// rendering is threaded: direct (the back end on the main thread), a
// non-threaded client in front of the back end, or a threaded client whose
// commands the render thread executes.
//
// The choice is one pure function of its inputs (DecideGfxThreadingMode):
// the command-line override, the player settings' multithreaded-rendering
// flag, whether the run is interactive, the processor count and the renderer.
// The OpenGL ES renderers always run direct. A client exists only once a
// client factory is installed; until then every renderer runs direct. In
// batch mode (where the shell selects no rendering API) the null device is
// created, so that every step that talks to the device has one.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/CallbackArray.h"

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

// Whether a renderer's back end may run behind a client (renderers 1, 2, 4,
// 12, 13, 14, 16, 18, 20, 21 and 22; not the OpenGL ES ones).
bool CanRendererRunBehindClient(GfxDeviceRenderer renderer);

// What the threading decision reads.
struct GfxThreadingInputs
{
    bool hasPlayerSettings = false;
    // The player settings' multithreaded-rendering flag (read only with
    // player settings).
    bool mtRenderingBaked = true;
    // The override word before the decision (0 to 3).
    int modeOverride = 3;
    bool multiCore = false;
    bool interactive = false;
    GfxDeviceRenderer renderer = kGfxRendererNull;
};

struct GfxThreadingDecision
{
    // The override word after the decision (player settings that switch
    // multithreaded rendering off force it to 0).
    int modeOverride;
    // kGfxCreateThreaded and kGfxCreateRealDeviceOnly as they apply.
    uint32_t creationFlags;
};

// The threading decision: with player settings whose multithreaded rendering
// is off, direct (and the override becomes 0); otherwise the override's mode,
// threaded when the override asks for it or when an interactive multi-core
// run does not ask for the non-threaded client; direct for override 0 and
// for renderers that cannot run behind a client.
GfxThreadingDecision DecideGfxThreadingMode(const GfxThreadingInputs& inputs);

// A factory for a back end's renderer ids, installed by the back end's own
// library (none is linked yet); null removes it.
typedef GfxDevice* (*GfxDeviceFactory)(GfxDeviceRenderer renderer);
void SetGfxDeviceFactory(GfxDeviceRenderer renderer, GfxDeviceFactory factory);

// The device client, which lies with the threaded device: how creation makes
// one, gives it the real device, starts its render thread
// ("DorodGfxDeviceWorker") and disposes of one that cannot be completed.
// Clients are allocated under the graphics-device label (NewGfxDevice), as
// DestroyGfxDevice frees them. The record must outlive its installation;
// null removes it. Without one, devices are created direct.
struct GfxDeviceClientFactory
{
    // Constructs the client for the creation flags; the creation mode word
    // is already 1 or 2 when it runs. Null when it cannot.
    GfxDevice* (*create)(uint32_t flags);
    // Records the real device for the worker side and mirrors its state.
    void (*setRealDevice)(GfxDevice& client, GfxDevice& real);
    // Starts the render thread; false when it cannot.
    bool (*startWorker)(GfxDevice& client);
    // Destroys and frees a client that was not installed.
    void (*destroy)(GfxDevice* client);
};
void SetGfxDeviceClientFactory(const GfxDeviceClientFactory* factory);

// What device creation reads and writes of the player settings, which lie
// above the device. The source fills fields and answers true while the
// settings exist; false (or no source) means no player settings.
struct GfxDevicePlayerSettingsFields
{
    bool* mobileMTRenderingBaked = nullptr;
    bool* graphicsJobs = nullptr;
    int32_t* graphicsJobMode = nullptr;
};
typedef bool (*GfxDevicePlayerSettingsSource)(GfxDevicePlayerSettingsFields& fields);
void SetGfxDevicePlayerSettingsSource(GfxDevicePlayerSettingsSource source);

// Applies the "force-gfx-jobs" option to the player settings: "native"
// (graphics jobs on, mode 0), "legacy" (on, mode 1), "off" (off); any other
// value, the empty one included, switches graphics jobs on and keeps the
// mode. Values compare exactly. Without the option or the settings nothing
// is written.
void ApplyGfxJobsOption();

// The processor count the decision reads (the system's, asked once); tests
// may set their own (0 returns to the system's).
int GetGfxDeviceProcessorCount();
void SetGfxDeviceProcessorCountForTesting(int count);
// Tests only: every renderer may run behind the device client (the OpenGL ES
// ids too, which the threading decision otherwise keeps direct).
void SetAnyRendererBehindClientForTesting(bool allow);

// Invoked before a main device is created (not for secondary creations).
CallbackArray<>& GetBeforeGfxDeviceCreationCallbacks();
// Invoked once a main device is installed and its caps are known, and before
// the main device is destroyed.
CallbackArray<>& GetAfterGfxDeviceInitializationCallbacks();
CallbackArray<>& GetBeforeGfxDeviceShutdownCallbacks();

// The steps after the main device is installed that belong to the layers
// above: the render-texture surface map, binding the back buffer as the
// active target, and the shell's notice that the device exists (the last also
// after secondary creations). Each entry may be null; unfilled, nothing runs.
struct GfxDeviceCreationHooks
{
    void (*createRenderSurfaceMap)() = nullptr;
    void (*bindBackBufferAsActiveTarget)() = nullptr;
    void (*gfxInited)() = nullptr;
};
void SetGfxDeviceCreationHooks(const GfxDeviceCreationHooks* hooks);

// A new back-end device for the renderer, or null: no back end for the id,
// or one that fails to start. Renderer 4 gives the null device in batch mode
// only. Makes the calling thread the real device's owner either way.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer);

// The device to install for the renderer and creation flags: the back end
// itself with kGfxCreateRealDeviceOnly (installed as the real device, the
// calling thread its owner, creation mode 0); otherwise a client in front of
// a new back end (creation mode 1 threaded, 2 not). Null when the back end or
// the client cannot be made; nothing is left installed then and the creation
// mode word is 0.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);

// Creates and installs the main graphics device: the main-thread and real
// slots, the calling thread as owner, the capabilities, the device's
// player-loop step. flags 0 from the shell. Null when no device could be made
// (nothing installed, creation mode 0; the caller prints "gfx device
// intialization failed"). Main thread.
GfxDevice* CreateGfxDevice(uint32_t flags);

// The device's own player-loop step (FinishGfxDeviceFrameWithoutRender).
void PlayerLoopFinishGfxDeviceFrame();

// Clears the device's player-loop step and destroys the main device (and the
// real one with it when behind a client). Safe without a device. Main thread.
void CleanupGfxDevice();
