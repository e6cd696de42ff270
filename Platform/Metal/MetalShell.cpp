/*
 * Holds one process-wide record of Metal state and answers the back end's questions from it:
 * device, command queues, main display surfaces, iOS version and frame counters. The display layer
 * plugs in through hook tables stored as atomic pointers, and each call loads the pointer afresh,
 * so hooks can come and go between calls. With a main display hook set, its answer wins over the
 * shell's own queues; without one, DorodInitMainScreenRendering has to run before the queue
 * getters give anything but null. Frame calls count first and then forward to the display hooks.
 */
#include "Platform/Metal/MetalShell.h"

#include "Runtime/Utilities/SystemVersionNumber.h"

#include <atomic>
#include <cstdio>

namespace
{
// The platform's Metal objects and the shell's cached answers.
struct MetalShellState
{
    mtl::Bundle bundle;
    mtl::Ref<mtl::Device> device;
    // Kept apart from the device itself so that a null answer is remembered too and the system is
    // not asked again.
    bool deviceAsked = false;
    // The back end's queues when no main display record answers.
    mtl::Ref<mtl::CommandQueue> queues[2];
    // Set on the main thread before the device starts and after it is gone;
    // the queues are asked where command buffers are made.
    std::atomic<const MetalMainDisplayHooks*> mainDisplay{nullptr};
    // Plain pointers handed in from outside; nothing here frees them, so whoever sets them clears
    // them before the surfaces go.
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    // Set on the main thread while it owns the device, read where the
    // device presents.
    std::atomic<const MetalDisplayFrameHooks*> displayFrames{nullptr};
    // Set on the main thread, read where passes begin.
    std::atomic<MetalDrawableSourceHook> drawableSource{nullptr};
    // Updated by held frames as well, unlike the present counter below.
    DorodFrameStats lastStats;
    uint64_t presents = 0;
    uint64_t starts = 0;
    uint64_t ends = 0;
    // A negative value means not yet read; 0 cannot serve for that because it is the answer for an
    // unreadable text.
    int iosVersion = -1;
};

MetalShellState& MetalShell()
{
    // Built on the first call, so other static initialisers can use the shell whatever the order
    // in which they run.
    static MetalShellState state;
    return state;
}
} // namespace

const mtl::Bundle* DorodGetMetalBundle()
{
    // The profile is checked on each call, so the answer follows a changed profile, while the
    // bundle's address stays the same.
    return mtl::GetMetalProfile().hasDevice ? &MetalShell().bundle : nullptr;
}

mtl::Device* DorodGetMetalDevice()
{
    MetalShellState& s = MetalShell();
    if (!s.deviceAsked)
    {
        // Set before the result is known: a system without a device is asked once, and later calls
        // return null until the reset clears the flag.
        s.deviceAsked = true;
        s.device = mtl::CreateSystemDefaultDevice();
    }
    return s.device.Get();
}

void SetMetalMainDisplayHooks(const MetalMainDisplayHooks* hooks)
{
    // The release store pairs with the acquire loads in the getters, so a thread that sees the
    // pointer also sees the table's filled-in functions. Only the pointer is kept, so the table
    // must outlive its use.
    MetalShell().mainDisplay.store(hooks, std::memory_order_release);
}

void DorodInitMainScreenRendering()
{
    MetalShellState& s = MetalShell();
    const MetalMainDisplayHooks* hooks = s.mainDisplay.load(std::memory_order_acquire);
    // Each function in the table may be null on its own; a table without initRendering still falls
    // through to the shell's own queues.
    if (hooks != nullptr && hooks->initRendering != nullptr)
    {
        hooks->initRendering();
        return;
    }
    // Makes a repeated call harmless: queues that exist are kept, and only
    // DorodRecreateMainDisplayCommandQueues replaces them.
    if (s.queues[0])
        return;
    mtl::Device* device = DorodGetMetalDevice();
    if (device == nullptr)
        return;
    s.queues[0] = device->NewCommandQueue();
    s.queues[1] = device->NewCommandQueue();
}

mtl::CommandQueue* DorodGetMetalCommandQueue()
{
    MetalShellState& s = MetalShell();
    const MetalMainDisplayHooks* hooks = s.mainDisplay.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->commandQueue != nullptr)
        return hooks->commandQueue();
    return s.queues[0].Get();
}

mtl::CommandQueue* DorodGetMetalDrawableCommandQueue()
{
    MetalShellState& s = MetalShell();
    const MetalMainDisplayHooks* hooks = s.mainDisplay.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->drawableCommandQueue != nullptr)
        return hooks->drawableCommandQueue();
    return s.queues[1].Get();
}

void DorodRecreateMainDisplayCommandQueues()
{
    MetalShellState& s = MetalShell();
    // Tests the stored device instead of calling DorodGetMetalDevice, so re-creating queues never
    // creates a device as a side effect.
    if (!s.device)
        return;
    s.queues[0] = s.device->NewCommandQueue();
    s.queues[1] = s.device->NewCommandQueue();
}

void SetMetalDrawableSourceHook(MetalDrawableSourceHook hook)
{
    MetalShell().drawableSource.store(hook, std::memory_order_release);
}

mtl::Texture* DorodTakeDrawableForSource(void* source)
{
    mtl::Texture* texture = nullptr;
    MetalDrawableSourceHook hook = MetalShell().drawableSource.load(std::memory_order_acquire);
    // The texture counts only when the hook answers true; whatever it wrote before answering false
    // is dropped.
    if (hook == nullptr || !hook(source, &texture))
        return nullptr;
    return texture;
}

RenderSurfaceBase* DorodGetMainScreenSurface()
{
    return MetalShell().colorSurface;
}

RenderSurfaceBase* DorodGetMainScreenDepthSurface()
{
    return MetalShell().depthSurface;
}

void DorodSetMainScreenSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    MetalShell().colorSurface = color;
    MetalShell().depthSurface = depth;
}

void DorodPresentFrame(const DorodFrameStats& stats)
{
    MetalShellState& s = MetalShell();
    // Stored before the hold check, so after a held frame the statistics are new although the
    // present count has not moved.
    s.lastStats = stats;
    // A held frame's drawables go back unshown at the frame end.
    if (DorodArePresentsHeld())
        return;
    ++s.presents;
    const MetalDisplayFrameHooks* display = s.displayFrames.load(std::memory_order_acquire);
    if (display != nullptr && display->present != nullptr)
        display->present();
}

const DorodFrameStats& DorodMetalLastFrameStats()
{
    return MetalShell().lastStats;
}

uint64_t DorodMetalPresentCount()
{
    return MetalShell().presents;
}

void SetMetalDisplayFrameHooks(const MetalDisplayFrameHooks* hooks)
{
    MetalShell().displayFrames.store(hooks, std::memory_order_release);
}

void DorodStartFrameRendering()
{
    MetalShellState& s = MetalShell();
    ++s.starts;
    // Loaded separately at start, present and end, so hooks installed in mid-frame can see an end
    // without its start.
    const MetalDisplayFrameHooks* display = s.displayFrames.load(std::memory_order_acquire);
    if (display != nullptr && display->start != nullptr)
        display->start();
}

void DorodEndFrameRendering()
{
    MetalShellState& s = MetalShell();
    ++s.ends;
    const MetalDisplayFrameHooks* display = s.displayFrames.load(std::memory_order_acquire);
    if (display != nullptr && display->end != nullptr)
        display->end();
}

uint64_t DorodMetalFrameRenderingStarts()
{
    return MetalShell().starts;
}

uint64_t DorodMetalFrameRenderingEnds()
{
    return MetalShell().ends;
}

int DorodGetIOSVersionNumber()
{
    MetalShellState& s = MetalShell();
    if (s.iosVersion < 0)
    {
        // A version text of two numbers ("10.3") reads as patch 0.
        s.iosVersion = DorodIOSVersionNumberFromString(mtl::GetMetalProfile().iosVersion.c_str());
    }
    return s.iosVersion;
}

bool DorodMetalWideColorGamutActive()
{
    return mtl::GetMetalProfile().wideColorGamut;
}

void DorodResetMetalShellForTests()
{
    MetalShellState& s = MetalShell();
    s.queues[0] = nullptr;
    s.queues[1] = nullptr;
    s.device = nullptr;
    // Has to be cleared along with the device; otherwise the next DorodGetMetalDevice would return
    // null without asking the system again.
    s.deviceAsked = false;
    s.colorSurface = nullptr;
    s.depthSurface = nullptr;
    s.displayFrames.store(nullptr, std::memory_order_release);
    s.mainDisplay.store(nullptr, std::memory_order_release);
    s.lastStats = DorodFrameStats();
    s.presents = s.starts = s.ends = 0;
    s.iosVersion = -1;
}
