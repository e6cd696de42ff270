// The Metal frame cycle of a display record: the frame's proxy standing in
// for the drawable until a pass first needs it, the copy of a separate
// target into the system colour, the present on the device's current
// command buffer, and the frame end. Also the detaching of cameras from a
// display's surfaces, shared with OpenGL ES.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Graphics/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// The live Metal records: a drawable source the back end hands back is one
// of them or not ours. The back end asks on the thread that runs device
// commands.
std::mutex g_MetalRecordsMutex;
// Plain pointers that hold no reference; read and changed only under the mutex above.
std::vector<const DorodDisplaySurfaceMTL*> g_MetalRecords;

// Puts object into slot and moves the held reference with it; null just empties the slot.
// Retaining first matters when both are the same object: a count of 1 goes to 2 and back to 1,
// whereas releasing first would destroy it.
template <class T>
void SetMetalFrameRef(T*& slot, T* object)
{
    if (object != nullptr)
        object->Retain();
    if (slot != nullptr)
        slot->Release();
    slot = object;
}

// False means that source is not one of the records. True with a null texture means that it is,
// but the layer gave no drawable.
bool TakeDrawableOfMetalRecord(void* source, mtl::Texture** texture)
{
    {
        // The address is only compared here, and cast to a record once it is found. The lock ends
        // with this scope, so it is not held while the layer is asked for a drawable.
        std::lock_guard<std::mutex> lock(g_MetalRecordsMutex);
        if (source == nullptr ||
            std::find(g_MetalRecords.begin(), g_MetalRecords.end(), source) == g_MetalRecords.end())
            return false;
    }
    *texture = DorodCurrentMTLDrawable(static_cast<DorodDisplaySurfaceMTL*>(source));
    return true;
}

DorodSurfaceDescription MetalSystemDescription(const DorodDisplaySurfaceMTL& surface)
{
    // The system surface is described as single-sampled whatever the record's MSAA count; only the
    // target description carries msaaSamples.
    return {static_cast<int32_t>(surface.systemWidth), static_cast<int32_t>(surface.systemHeight), 1, 1, 1};
}

DorodSurfaceDescription MetalTargetDescription(const DorodDisplaySurfaceMTL& surface)
{
    return {static_cast<int32_t>(surface.targetWidth), static_cast<int32_t>(surface.targetHeight), 1,
            surface.msaaSamples, 1};
}
} // namespace

// Repeats are harmless: adding a record already listed or removing one that is not changes
// nothing.
void DorodTrackMetalDisplayRecord(const DorodDisplaySurfaceMTL* surface, bool live)
{
    std::lock_guard<std::mutex> lock(g_MetalRecordsMutex);
    auto at = std::find(g_MetalRecords.begin(), g_MetalRecords.end(), surface);
    if (live && at == g_MetalRecords.end())
        g_MetalRecords.push_back(surface);
    else if (!live && at != g_MetalRecords.end())
        g_MetalRecords.erase(at);
}

void DorodInstallMetalDrawableSource()
{
    SetMetalDrawableSourceHook(&TakeDrawableOfMetalRecord);
}

mtl::Texture* DorodCurrentMTLDrawable(DorodDisplaySurfaceMTL* surface)
{
    if (surface == nullptr || surface->layer == nullptr)
        return nullptr;
    // When the layer has no drawable, the record keeps what it had, so the frame's proxy stays the
    // system colour.
    mtl::Drawable* drawable = surface->layer->NextDrawable();
    if (drawable == nullptr)
        return nullptr;
    // The record holds its own reference to the drawable and to its texture; the texture takes the
    // place of the proxy in systemColorRB.
    SetMetalFrameRef(surface->drawable, drawable);
    SetMetalFrameRef(surface->systemColorRB, drawable->GetTexture());
    return surface->systemColorRB;
}

// Runs before anything renders into the display. The system colour is a different texture each
// frame, so the engine surfaces built over it are re-created in place here.
void StartFrameRenderingMTL(DorodDisplaySurfaceMTL& surface)
{
    SetMetalFrameRef<mtl::Drawable>(surface.drawable, nullptr);
    {
        // Declared outside the if so that the lock, once taken, lasts to the end of the scope and
        // covers both choosing the proxy and advancing the index. Without a layer it stays empty.
        std::unique_lock<std::recursive_mutex> lock;
        if (surface.layer != nullptr)
            lock = std::unique_lock<std::recursive_mutex>(surface.layer->SynchronizedLock());
        const int32_t index = surface.proxyFrameIndex;
        // The double modulo keeps the slot within 0 to 2 even for a negative index: 4 gives 1, and
        // -1 gives 2.
        SetMetalFrameRef(surface.systemColorRB, surface.drawableProxyRT[((index % 3) + 3) % 3]);
        // The next frame takes the next proxy.
        surface.proxyFrameIndex = (index + 1) % 3;
    }
    if (surface.systemColorRB == nullptr)
    {
        // No system surface was made: nothing may render into the display.
        DorodDestroyDisplaySurface(surface.dorodColorBuffer, surface.dorodDepthBuffer);
        return;
    }
    // Passing the record links the surface to it, which is how the drawable is found on first use.
    surface.systemColorBuffer = DorodCreateMetalSurfaceBuffers(surface.systemColorBuffer, surface.systemColorRB,
                                                               nullptr, MetalSystemDescription(surface), &surface);
    // A separate target does not change with the frame's proxy, so its engine surface is kept.
    // Otherwise the multisampled texture resolves into the system colour, or the engine draws into
    // that colour directly.
    if (surface.targetColorRT == nullptr)
    {
        // The engine renders straight into the display.
        if (surface.targetAAColorRT != nullptr)
            surface.dorodColorBuffer =
                DorodCreateMetalSurfaceBuffers(surface.dorodColorBuffer, surface.targetAAColorRT,
                                               surface.systemColorRB, MetalTargetDescription(surface), &surface);
        else
            surface.dorodColorBuffer = DorodCreateMetalSurfaceBuffers(
                surface.dorodColorBuffer, surface.systemColorRB, nullptr, MetalTargetDescription(surface), &surface);
    }
}

void PreparePresentMTL(DorodDisplaySurfaceMTL& surface)
{
    // The engine's colour surface is passed as it is; the Metal copy picks its resolve texture
    // when it has one.
    if (surface.targetColorRT != nullptr)
        DorodBlitToBackbuffer(surface.dorodColorBuffer, surface.systemColorBuffer, surface.systemDepthBuffer);
    if (DorodFrameResolvedHook hook = DorodGetFrameResolvedHook())
        hook(surface);
}

void PresentMTL(DorodDisplaySurfaceMTL& surface)
{
    // The drawable is null when no pass needed it this frame, and then there is nothing to
    // present.
    if (surface.drawable == nullptr || DorodArePresentsHeld())
        return;
    // Presenting through the command buffer ties the present to the frame's rendering recorded
    // there. Without a current one the drawable is presented at once.
    if (mtl::CommandBuffer* commandBuffer = GetMetalCurrentCommandBuffer())
        commandBuffer->PresentDrawable(surface.drawable);
    else
        surface.drawable->Present();
}

// Drops the record's references, so neither the drawable nor its texture is held between frames;
// StartFrameRenderingMTL picks the next proxy.
void EndFrameRenderingMTL(DorodDisplaySurfaceMTL& surface)
{
    SetMetalFrameRef<mtl::Texture>(surface.systemColorRB, nullptr);
    SetMetalFrameRef<mtl::Drawable>(surface.drawable, nullptr);
}

bool DorodBlitToBackbufferMTL(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                              RenderSurfaceBase* systemDepth)
{
    GfxDevice* device = GetRealGfxDevice();
    // The only false answer; it sends DorodBlitToBackbuffer on to its OpenGL ES path. Every later
    // exit answers true, even if nothing was copied.
    if (device == nullptr || device->GetRenderer() != kGfxRendererMetal)
        return false;
    if (source == nullptr || systemColor == nullptr)
        return true;
    auto* from = static_cast<RenderSurfaceMetal*>(device->GetRealRenderSurface(source));
    auto* to = static_cast<RenderSurfaceMetal*>(device->GetRealRenderSurface(systemColor));
    RenderSurfaceBase* depth = systemDepth != nullptr ? device->GetRealRenderSurface(systemDepth) : nullptr;
    // A multisampled source is read through its resolve texture, a single-sampled one directly.
    mtl::Texture* native = from->ResolveTexture() != nullptr ? from->ResolveTexture() : from->mainTexture;

    ScreenManager* screen = GetScreenManagerPtr();
    Texture* blitTexture = screen != nullptr ? screen->GetLowerResBlitTexture() : nullptr;
    DorodSetBlitSource(blitTexture, 4, native, source->width, source->height);

    RenderTargetSetup setup;
    setup.color[0] = to;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    setup.colorLoadAction[0] = 2;
    setup.depthLoadAction = 2;
    device->SetRenderTargets(setup);

    // The display's drawable is taken now when the surface is linked to it.
    mtl::Texture* target = to->mainTexture;
    // The link is cleared so that this surface asks for the drawable once; the next frame start
    // links it again. If none is available, target becomes null and the copy is skipped, while
    // mainTexture keeps the proxy.
    if (to->drawableSource != nullptr)
    {
        mtl::Texture* drawable = DorodTakeDrawableForSource(to->drawableSource);
        to->drawableSource = nullptr;
        if (drawable != nullptr)
            SetMetalFrameRef(to->mainTexture, drawable);
        target = drawable;
    }
    if (target == nullptr || native == nullptr)
        return true;
    // The renderer check at the top makes this cast valid. The open render pass is closed before
    // the blitter is given the command context.
    auto& metal = static_cast<GfxDeviceMetal&>(*device);
    metal.CloseRenderPass();
    MetalFinalBlit& blitter = MetalFinalBlit::Get();
    // A blitter that cannot be prepared for this target skips the copy.
    if (blitter.Prepare(target))
        blitter.Blit(metal.GetCommandContext(), native, 0, 0, 0, 0, false);
    return true;
}

void DorodDestroyDisplaySurface(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface)
{
    const int api = DorodGetSelectedRenderingAPI();
    // Waits for the GPU to finish work that may still use the surfaces. GL needs a current context
    // for this, and the wait happens even when both arguments are null.
    if ((api == 2 || api == 3) && EAGLContext::CurrentContext() != nullptr)
        glFinish();
    if (colorSurface == nullptr && depthSurface == nullptr)
        return;
    for (Camera* camera : Camera::GetAllCameras())
    {
        if (camera == nullptr)
            continue;
        // The null checks keep a null argument from matching a camera whose own buffer is null.
        // One matching depth or colour buffer is enough, so the loop stops at the first.
        bool targets = depthSurface != nullptr && camera->GetTargetDepthBuffer() == depthSurface;
        for (int i = 0; !targets && i < Camera::kMaxTargetBuffers; ++i)
            targets = colorSurface != nullptr && camera->GetTargetColorBuffer(i) == colorSurface;
        if (!targets)
            continue;
        // Both the buffers and the target texture are cleared, so that the camera keeps no
        // reference to the display's surfaces.
        camera->SetTargetBuffers(0, nullptr, nullptr);
        camera->SetTargetTexture(kInstanceIDNone);
    }
}
