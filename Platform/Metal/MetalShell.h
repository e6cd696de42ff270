// The shell's Metal functions over the in-memory layer: the framework's
// bundle, the system device, the main display's Metal surface (display layer,
// device and two command queues, the current drawable), the present of a
// frame and the system facts the back end asks (iOS version, wide colour).
//
// The back end sits above this layer, so what the shell needs of it comes in
// through hooks it installs (the current command buffer for presents) and the
// main display's render surfaces are handed in by whoever makes them; until
// then they are null. Main thread (or the thread that owns the device).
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

// Makes the main display's Metal surface once: the display layer over the
// device and two command queues. Does nothing when it exists or without a
// device.
void DorodInitMainScreenRendering();

// The first of the surface's two command queues; null without a surface.
mtl::CommandQueue* DorodGetMainDisplayCommandQueue();
// The second queue (the one a re-created surface would move to).
mtl::CommandQueue* DorodGetMainDisplaySecondCommandQueue();
// The display layer of the surface, or null.
mtl::MetalLayer* DorodGetMainDisplayLayer();

// Re-creates the surface's command queues (as a display surface made anew
// does): later calls to DorodGetMainDisplayCommandQueue answer a new queue.
void DorodRecreateMainDisplayCommandQueues();

// Takes the layer's next drawable, keeps it and its texture in the surface and
// returns the texture; null when none is available (then the surface keeps
// none).
mtl::Texture* DorodCurrentMTLDrawable();
// What the back end calls when a pass begins on a colour surface linked to
// a display (its drawable source): the shell's display records answer
// through the hook they install (null: the main display's layer, as
// DorodCurrentMTLDrawable()). The hook answers false for a source that is
// none of its records; the layer's drawable is taken then too.
typedef bool (*MetalDrawableSourceHook)(void* source, mtl::Texture** texture);
void SetMetalDrawableSourceHook(MetalDrawableSourceHook hook);
mtl::Texture* DorodTakeDrawableForSource(void* source);
// The drawable the surface keeps (null after a present).
mtl::Drawable* DorodCurrentDrawable();

// The main display's colour and depth render surfaces, as handed in by
// DorodSetMainScreenSurfaces (null until then).
RenderSurfaceBase* DorodGetMainScreenSurface();
RenderSurfaceBase* DorodGetMainScreenDepthSurface();
void DorodSetMainScreenSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// The device's current command buffer, which presents are scheduled on
// (retained and autoreleased by the hook). The Metal back end installs it.
typedef mtl::CommandBuffer* (*MetalCurrentCommandBufferHook)();
void SetMetalCurrentCommandBufferHook(MetalCurrentCommandBufferHook hook);

// Presents the frame: keeps the statistics; while the shell holds presents
// (DorodArePresentsHeld) drops the drawable unshown and counts no present;
// otherwise schedules presentDrawable: with
// the surface's drawable on the device's current command buffer (or presents
// at once without one) and lets the surface forget the drawable.
void DorodPresentFrame(const DorodFrameStats& stats);
// The statistics of the last present and the number of presents.
const DorodFrameStats& DorodMetalLastFrameStats();
uint64_t DorodMetalPresentCount();

// The display manager's frame brackets (counted). A frame start also runs
// the display's hook (the headless shell's: the back buffer takes the next
// drawable again), on the thread that presents.
typedef void (*MetalFrameStartHook)();
void SetMetalFrameStartHook(MetalFrameStartHook hook);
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
