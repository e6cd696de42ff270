// The platform's Metal facts the back end and the shell share over the
// in-memory layer: the framework's bundle, the system device, the device's
// two command queues, the system facts the
// back end asks (iOS version, wide colour), and the seams through which the
// shell's display records (Classes/Dorod) take drawables, present and run
// their frame cycle: the back end sits below the shell, so it calls these
// and the records fill them. The main display's render surfaces are handed
// in by whoever makes them; until then they are null. Main thread (or the
// thread that owns the device).
#pragma once

#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/Metal/Metal.h"

struct RenderSurfaceBase;

// The framework's bundle; null when the profile has no device (the framework
// is missing where Metal is). Class lookups go through it.
const mtl::Bundle* DorodGetMetalBundle();

// The system device made once by DorodInitMainScreenRendering (or on the first
// call), null when the profile has none.
mtl::Device* DorodGetMetalDevice();

// The main display's surface record, which the shell makes over the
// rendering view's layer when the device starts (initRendering) and whose
// two command queues the back end draws and presents with. Kept by pointer
// (null: none).
struct MetalMainDisplayHooks
{
    void (*initRendering)() = nullptr;
    mtl::CommandQueue* (*commandQueue)() = nullptr;
    mtl::CommandQueue* (*drawableCommandQueue)() = nullptr;
};
void SetMetalMainDisplayHooks(const MetalMainDisplayHooks* hooks);

// At device start: the main display makes its record (through the hooks).
// Without them (the back end on its own, in its tests and benchmarks) the
// shell makes two command queues over the device once instead; nothing
// without a device.
void DorodInitMainScreenRendering();

// The main display record's two command queues (through the hooks; null
// while it has none), else the shell's own; null without either.
mtl::CommandQueue* DorodGetMetalCommandQueue();
mtl::CommandQueue* DorodGetMetalDrawableCommandQueue();

// Re-creates the shell's own command queues (as a display record made anew
// does): later calls to DorodGetMetalCommandQueue without the hooks answer
// a new queue.
void DorodRecreateMainDisplayCommandQueues();

// What the back end calls when a pass begins on a colour surface linked to
// a display (its drawable source): the shell's display records answer
// through the hook they install, taking their layer's next drawable. Null
// without the hook, for a source that is none of its records (the hook
// answers false) or when the layer has no drawable.
typedef bool (*MetalDrawableSourceHook)(void* source, mtl::Texture** texture);
void SetMetalDrawableSourceHook(MetalDrawableSourceHook hook);
mtl::Texture* DorodTakeDrawableForSource(void* source);

// The main display's colour and depth render surfaces, as handed in by
// DorodSetMainScreenSurfaces (null until then).
RenderSurfaceBase* DorodGetMainScreenSurface();
RenderSurfaceBase* DorodGetMainScreenDepthSurface();
void DorodSetMainScreenSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Presents the frame: keeps the statistics; while the shell holds presents
// (DorodArePresentsHeld) counts no present and runs nothing (the display
// records drop their drawables unshown at the frame end); otherwise counts
// it and runs the display frame hooks' present (nothing without them).
void DorodPresentFrame(const DorodFrameStats& stats);
// The statistics of the last present and the number of presents.
const DorodFrameStats& DorodMetalLastFrameStats();
uint64_t DorodMetalPresentCount();

// The display manager's frame brackets (counted), and the displays' own
// frame cycle the display records drive: the frame start, the present in
// the device's present step, the frame end. Run where the device presents;
// set while the setting thread owns the device. Kept by pointer (null:
// none).
struct MetalDisplayFrameHooks
{
    void (*start)() = nullptr;
    void (*present)() = nullptr;
    void (*end)() = nullptr;
};
void SetMetalDisplayFrameHooks(const MetalDisplayFrameHooks* hooks);
void DorodStartFrameRendering();
void DorodEndFrameRendering();
uint64_t DorodMetalFrameRenderingStarts();
uint64_t DorodMetalFrameRenderingEnds();

// The profile's iOS version "%d.%d.%d" as major*10000 + minor*100 + patch,
// read once and cached (until the shell is reset); 0 for an unreadable text.
int DorodGetIOSVersionNumber();
// Whether the display renders in the wide colour gamut (from the profile).
bool DorodMetalWideColorGamutActive();

// Drops the surface, the device and the cached answers (tests, after
// mtl::ResetMetalLayerForTests).
void DorodResetMetalShellForTests();
