#include "Platform/Metal/MetalShell.h"

#include "Runtime/Utilities/SystemVersionNumber.h"

#include <atomic>
#include <cstdio>

namespace
{
// The main display's Metal surface and the shell's cached answers.
struct MetalShellState
{
    mtl::Bundle bundle;
    mtl::Ref<mtl::Device> device;
    bool deviceAsked = false;
    mtl::Ref<mtl::MetalLayer> layer;
    mtl::Ref<mtl::CommandQueue> queues[2];
    mtl::Ref<mtl::Drawable> drawable;
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    MetalCurrentCommandBufferHook currentCommandBuffer = nullptr;
    MetalFrameStartHook frameStart = nullptr;
    // Set on the main thread, read where passes begin.
    std::atomic<MetalDrawableSourceHook> drawableSource{nullptr};
    DorodFrameStats lastStats;
    uint64_t presents = 0;
    uint64_t starts = 0;
    uint64_t ends = 0;
    int iosVersion = -1;
};

MetalShellState& MetalShell()
{
    static MetalShellState state;
    return state;
}
} // namespace

const mtl::Bundle* DorodGetMetalBundle()
{
    return mtl::GetMetalProfile().hasDevice ? &MetalShell().bundle : nullptr;
}

mtl::Device* DorodGetMetalDevice()
{
    MetalShellState& s = MetalShell();
    if (!s.deviceAsked)
    {
        s.deviceAsked = true;
        s.device = mtl::CreateSystemDefaultDevice();
    }
    return s.device.Get();
}

void DorodInitMainScreenRendering()
{
    MetalShellState& s = MetalShell();
    if (s.layer)
        return;
    mtl::Device* device = DorodGetMetalDevice();
    if (device == nullptr)
        return;
    s.layer = mtl::Ref<mtl::MetalLayer>::Adopt(new mtl::MetalLayer);
    s.layer->device = device;
    s.layer->pixelFormat = mtl::kPixelFormatBGRA8Unorm;
    s.layer->drawableWidth = 640;
    s.layer->drawableHeight = 480;
    s.queues[0] = device->NewCommandQueue();
    s.queues[1] = device->NewCommandQueue();
}

mtl::CommandQueue* DorodGetMainDisplayCommandQueue()
{
    return MetalShell().queues[0].Get();
}

mtl::CommandQueue* DorodGetMainDisplaySecondCommandQueue()
{
    return MetalShell().queues[1].Get();
}

mtl::MetalLayer* DorodGetMainDisplayLayer()
{
    return MetalShell().layer.Get();
}

void DorodRecreateMainDisplayCommandQueues()
{
    MetalShellState& s = MetalShell();
    if (!s.device)
        return;
    s.queues[0] = s.device->NewCommandQueue();
    s.queues[1] = s.device->NewCommandQueue();
}

mtl::Texture* DorodCurrentMTLDrawable()
{
    MetalShellState& s = MetalShell();
    if (!s.layer)
        return nullptr;
    s.drawable = s.layer->NextDrawable();
    return s.drawable ? s.drawable->GetTexture() : nullptr;
}

void SetMetalDrawableSourceHook(MetalDrawableSourceHook hook)
{
    MetalShell().drawableSource.store(hook, std::memory_order_release);
}

mtl::Texture* DorodTakeDrawableForSource(void* source)
{
    mtl::Texture* texture = nullptr;
    if (MetalDrawableSourceHook hook = MetalShell().drawableSource.load(std::memory_order_acquire))
    {
        if (hook(source, &texture))
            return texture;
    }
    return DorodCurrentMTLDrawable();
}

mtl::Drawable* DorodCurrentDrawable()
{
    return MetalShell().drawable.Get();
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

void SetMetalCurrentCommandBufferHook(MetalCurrentCommandBufferHook hook)
{
    MetalShell().currentCommandBuffer = hook;
}

void DorodPresentFrame(const DorodFrameStats& stats)
{
    MetalShellState& s = MetalShell();
    s.lastStats = stats;
    if (DorodArePresentsHeld())
    {
        // The drawable goes back unshown.
        s.drawable = nullptr;
        return;
    }
    ++s.presents;
    if (!s.drawable)
        return;
    mtl::CommandBuffer* commandBuffer = s.currentCommandBuffer != nullptr ? s.currentCommandBuffer() : nullptr;
    if (commandBuffer != nullptr)
        commandBuffer->PresentDrawable(s.drawable.Get());
    else
        s.drawable->Present();
    s.drawable = nullptr;
}

const DorodFrameStats& DorodMetalLastFrameStats()
{
    return MetalShell().lastStats;
}

uint64_t DorodMetalPresentCount()
{
    return MetalShell().presents;
}

void SetMetalFrameStartHook(MetalFrameStartHook hook)
{
    MetalShell().frameStart = hook;
}

void DorodStartFrameRendering()
{
    MetalShellState& s = MetalShell();
    ++s.starts;
    if (s.frameStart != nullptr)
        s.frameStart();
}

void DorodEndFrameRendering()
{
    ++MetalShell().ends;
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
    s.drawable = nullptr;
    s.layer = nullptr;
    s.queues[0] = nullptr;
    s.queues[1] = nullptr;
    s.device = nullptr;
    s.deviceAsked = false;
    s.colorSurface = nullptr;
    s.depthSurface = nullptr;
    s.lastStats = DorodFrameStats();
    s.presents = s.starts = s.ends = 0;
    s.iosVersion = -1;
}
