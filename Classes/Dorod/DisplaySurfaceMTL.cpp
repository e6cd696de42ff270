// The Metal kind of the display surface record: the layer's settings and the
// three proxies standing in for the drawable, the target and multisampled
// colour textures, the depth and stencil textures, the engine surfaces over
// them, and the re-creation that rebuilds only what changed.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/CVTextureCache.h"

#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
// Bridges the hook's int sizes to the size_t sizes of the CoreVideo call, so the function fits the
// hook table below.
void* MetalDisplayCVReadableTarget(void* cache, int width, int height, void** pixelBuffer)
{
    return CreateReadableRTFromCVTextureCache(cache, static_cast<size_t>(width), static_cast<size_t>(height), pixelBuffer);
}

// The CoreVideo texture cache on the shell's Metal device.
const DorodMetalPixelBufferHooks kMetalDisplayCVHooks = {&CreateCVTextureCache, &MetalDisplayCVReadableTarget,
                                                         &GetMetalTextureFromCVTextureCache, &ReleaseCVObject};
// Null only ever reaches this through an initialiser, never through SetDorodMetalPixelBufferHooks,
// which swaps null for the default table.
const DorodMetalPixelBufferHooks* g_MetalPixelBufferHooks = &kMetalDisplayCVHooks;
// The last request taken at a smaller size and its record: logged once
// however often it is made again (until that record goes).
const DorodDisplaySurfaceMTL* g_MetalClampedRecord = nullptr;
// Width and height as they were asked for, before any reduction, so a repeated request compares
// equal.
int32_t g_MetalClampedRequest[2] = {0, 0};

// Colour textures are drawn into and can also be read by a shader, which a scaled copy to the
// display needs. Depth and stencil below are only ever attachments.
const uint32_t kMetalColorUsage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget;
const uint32_t kMetalDepthUsage = mtl::kTextureUsageRenderTarget;

void LogMetalDisplayError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "", line, 1, 0, 0, nullptr);
}

// Replaces a strong reference the record holds.
template <class T>
void SetMetalDisplayRef(T*& slot, T* object)
{
    // Retain comes before Release so that storing the object already in the slot cannot drop its
    // last reference. The slot must hold null or a reference the record owns.
    if (object != nullptr)
        object->Retain();
    if (slot != nullptr)
        slot->Release();
    slot = object;
}

template <class T>
void ClearMetalDisplayRef(T*& slot)
{
    SetMetalDisplayRef<T>(slot, nullptr);
}

// A new texture the record holds (null, logged, when the device refuses).
mtl::Texture* NewMetalDisplayTexture(mtl::Device* device, const mtl::TextureDescriptor& descriptor, const char* what)
{
    // A missing device gives null without a log line; only a refusal by a real device is reported.
    if (device == nullptr)
        return nullptr;
    mtl::Ref<mtl::Texture> texture = device->NewTexture(&descriptor);
    if (!texture)
    {
        LogMetalDisplayError(Format("The display's %s texture of %u x %u could not be made", what, descriptor.width,
                                    descriptor.height),
                             __LINE__);
        return nullptr;
    }
    // Detach hands the single reference to the caller. Callers therefore store the result straight
    // into a slot they have already emptied; going through SetMetalDisplayRef would add a second
    // reference.
    return texture.Detach();
}

void SetMetalDisplayUsage(mtl::TextureDescriptor& descriptor, uint32_t usage)
{
    // Where the flag is off the descriptor keeps its default usage, because the property may not
    // exist on that system.
    if (DorodGetRenderingFlags().metalTextureUsage)
        descriptor.usage = usage;
}

// A sample count the device takes: the one asked for, else 4.
uint32_t MetalDisplaySampleCount(const mtl::Device* device, int32_t samples)
{
    // Colour, depth and stencil all get their count here, since Metal wants the attachments of one
    // pass to agree. Asking for 2 on a device that takes 1 and 4 gives 4 for all of them, while
    // msaaSamples in the record stays 2.
    const uint32_t count = static_cast<uint32_t>(samples);
    return MetalDeviceSupportsSampleCount(device, count) ? count : 4u;
}

void StoreMetalDisplayInt(int32_t& field, int32_t value)
{
    // These fields are plain integers shared between threads, so each store goes through an atomic
    // view of the field.
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_seq_cst);
}

mtl::ColorSpaceName MetalBackgroundColorSpace(bool wideColor, bool srgb)
{
    // Without wide colour the srgb option does not matter here: it changes the pixel format, not
    // the background's colour space.
    if (!wideColor)
        return mtl::kColorSpaceSRGB;
    return srgb ? mtl::kColorSpaceExtendedLinearSRGB : mtl::kColorSpaceExtendedSRGB;
}
} // namespace

DorodDisplaySurfaceMTL* DorodAllocDisplaySurfaceMTL(mtl::MetalLayer* layer, mtl::Device* device)
{
    void* memory = MemoryAllocate(sizeof(DorodDisplaySurfaceMTL), alignof(DorodDisplaySurfaceMTL), kMemNewDelete, 0,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    // The slots must start out null, because SetMetalDisplayRef below releases whatever it finds
    // in them.
    std::memset(memory, 0, sizeof(DorodDisplaySurfaceMTL));
    auto* surface = new (memory) DorodDisplaySurfaceMTL();
    surface->api = 4;
    surface->proxyFrameIndex = 0;
    DorodTrackMetalDisplayRecord(surface, true);
    SetMetalDisplayRef(surface->layer, layer);
    SetMetalDisplayRef(surface->device, device);
    // Without a device both queues stay null, and the release function copes with that.
    if (device != nullptr)
    {
        surface->commandQueue = device->NewCommandQueue().Detach();
        surface->drawableCommandQueue = device->NewCommandQueue().Detach();
    }
    return surface;
}

void DorodReleaseDisplaySurfaceMTL(DorodDisplaySurfaceMTL* surface)
{
    if (surface == nullptr)
        return;
    DorodTrackMetalDisplayRecord(surface, false);
    // A later record could be allocated at the same address; forgetting this one keeps its first
    // reduced request from passing as already logged.
    if (g_MetalClampedRecord == surface)
        g_MetalClampedRecord = nullptr;
    // This drops the size-dependent textures and the engine surfaces. What follows gives back the
    // references that outlive a rebuild: the drawable, the proxies, the queues, and last the
    // device and layer.
    DestroyDisplaySurfaceMTL(*surface);
    ClearMetalDisplayRef(surface->drawable);
    ClearMetalDisplayRef(surface->systemColorRB);
    for (mtl::Texture*& proxy : surface->drawableProxyRT)
        ClearMetalDisplayRef(proxy);
    ClearMetalDisplayRef(surface->commandQueue);
    ClearMetalDisplayRef(surface->drawableCommandQueue);
    ClearMetalDisplayRef(surface->device);
    ClearMetalDisplayRef(surface->layer);
    DorodFreeDisplaySurface(surface);
}

bool MetalDeviceSupportsSampleCount(const mtl::Device* device, uint32_t count)
{
    // The selector is checked before the call because not every device implements it. Without an
    // answer, or without a device, only 1 and 4 are accepted, so 2 and 8 give false.
    if (device != nullptr && device->RespondsToSelector("supportsTextureSampleCount:"))
        return device->SupportsTextureSampleCount(count);
    return count == 1 || count == 4;
}

uint32_t DorodMetalColorFormat(bool wideColor, bool srgb)
{
    // The two options give four formats: 8-bit BGRA or 10-bit extended range, each plain or
    // sRGB-encoded. The layer, proxies and colour targets all use the result, so they agree.
    if (wideColor)
        return srgb ? mtl::kPixelFormatBGR10_XR_sRGB : mtl::kPixelFormatBGR10_XR;
    return srgb ? mtl::kPixelFormatBGRA8Unorm_sRGB : mtl::kPixelFormatBGRA8Unorm;
}

void SetDorodMetalPixelBufferHooks(const DorodMetalPixelBufferHooks* hooks)
{
    // The table is kept by pointer, not copied, so it must stay alive until another one, or null
    // for the default, is set.
    g_MetalPixelBufferHooks = hooks != nullptr ? hooks : &kMetalDisplayCVHooks;
}

void CreateSystemRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface)
{
    const uint32_t format = DorodMetalColorFormat(surface.wideColor != 0, surface.srgb != 0);
    mtl::MetalLayer* layer = surface.layer;
    if (layer != nullptr)
    {
        layer->presentsWithTransaction = false;
        layer->drawsAsynchronously = true;
        mtl::LayerColor black;
        black.alpha = 1.0f;
        black.space = MetalBackgroundColorSpace(surface.wideColor != 0, surface.srgb != 0);
        layer->backgroundColor = black;
        // The layer's device is assigned only when it differs, so an ordinary rebuild leaves it
        // alone.
        if (layer->device.Get() != surface.device)
            layer->device = mtl::Ref<mtl::Device>(surface.device);
        layer->pixelFormat = format;
        layer->framebufferOnly = surface.framebufferOnly != 0;
    }
    // CreateRenderingSurfaceMTL reads its format from here, so this function has to run before the
    // first target is made.
    surface.colorFormat = format;

    mtl::TextureDescriptor descriptor;
    descriptor.textureType = mtl::kTextureType2D;
    descriptor.pixelFormat = format;
    descriptor.width = surface.systemWidth;
    descriptor.height = surface.systemHeight;
    descriptor.mipmapLevelCount = 1;
    SetMetalDisplayUsage(descriptor, kMetalColorUsage);

    // The frame start reads the proxies on this thread, the back end's
    // drawable bookkeeping on the presenting one: both go under the layer's
    // lock.
    std::unique_lock<std::recursive_mutex> lock;
    // The lock is moved into the outer variable so that it lasts to the end of the function and
    // covers the whole proxy loop. Without a layer there is nothing to lock and the loop runs
    // unlocked.
    if (layer != nullptr)
        lock = std::unique_lock<std::recursive_mutex>(layer->SynchronizedLock());
    // The counter and the marks restart together with the textures, so nothing recorded for the
    // former three proxies carries over to the new ones.
    StoreMetalDisplayInt(surface.proxyCounter, 0);
    for (int i = 0; i < 3; ++i)
    {
        StoreMetalDisplayInt(surface.proxyMarks[i], -1);
        // The old proxy is released whether or not the new one could be made; on refusal the slot
        // ends up null, not holding a texture of the old size or format.
        mtl::Texture* proxy = NewMetalDisplayTexture(surface.device, descriptor, "proxy");
        ClearMetalDisplayRef(surface.drawableProxyRT[i]);
        surface.drawableProxyRT[i] = proxy;
    }
}

void DestroySystemRenderingSurfaceMTL(DorodDisplaySurfaceMTL&)
{
    // The proxies and the layer's settings stay until the record goes.
}

void CreateRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface)
{
    // The slots must be empty from here on: the code below takes a null targetColorRT to mean that
    // no target has been made yet, and stores new textures without releasing old ones.
    DestroyRenderingSurfaceMTL(surface);
    const uint32_t format = surface.colorFormat;
    // A separate target is needed when sizes differ or a pixel buffer is wanted. With a 64 x 48
    // display, a 32 x 24 target gets its own texture; a 64 x 48 one without the option gets none,
    // and the engine draws into the display.
    if (surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight ||
        surface.useCVTextureCache != 0)
    {
        const DorodMetalPixelBufferHooks* cv = g_MetalPixelBufferHooks;
        if (surface.useCVTextureCache != 0 && cv != nullptr && cv->createCache != nullptr)
            surface.cvTextureCache = cv->createCache();
        // The cache was cleared above, so a non-null one can only have come from cv, which makes
        // cv usable here without another null test.
        if (surface.cvTextureCache != nullptr && cv->createReadableTarget != nullptr && cv->metalTextureOf != nullptr)
        {
            surface.cvTextureCacheTexture =
                cv->createReadableTarget(surface.cvTextureCache, static_cast<int>(surface.targetWidth),
                                         static_cast<int>(surface.targetHeight), &surface.cvPixelBuffer);
            // The record takes its own reference to the Metal texture, so destroying the target
            // can release it like one made by the device.
            if (surface.cvTextureCacheTexture != nullptr)
                SetMetalDisplayRef(surface.targetColorRT, cv->metalTextureOf(surface.cvTextureCacheTexture));
        }
        // Reached when no pixel buffer was asked for, and also when any CoreVideo step gave
        // nothing: rendering then goes on with an ordinary texture.
        if (surface.targetColorRT == nullptr)
        {
            mtl::TextureDescriptor descriptor;
            descriptor.textureType = mtl::kTextureType2D;
            descriptor.pixelFormat = format;
            descriptor.width = surface.targetWidth;
            descriptor.height = surface.targetHeight;
            descriptor.depth = 1;
            descriptor.arrayLength = 1;
            descriptor.mipmapLevelCount = 1;
            SetMetalDisplayUsage(descriptor, kMetalColorUsage);
            surface.targetColorRT = NewMetalDisplayTexture(surface.device, descriptor, "target colour");
        }
        if (surface.targetColorRT != nullptr)
            surface.targetColorRT->SetLabel("targetColorRT");
    }
    if (surface.msaaSamples > 1)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.textureType = mtl::kTextureType2DMultisample;
        descriptor.pixelFormat = format;
        descriptor.width = surface.targetWidth;
        descriptor.height = surface.targetHeight;
        descriptor.mipmapLevelCount = 1;
        descriptor.sampleCount = MetalDisplaySampleCount(surface.device, surface.msaaSamples);
        SetMetalDisplayUsage(descriptor, kMetalColorUsage);
        surface.targetAAColorRT = NewMetalDisplayTexture(surface.device, descriptor, "multisampled colour");
        if (surface.targetAAColorRT != nullptr)
            surface.targetAAColorRT->SetLabel("targetAAColorRT");
        // At the display's own size no target was made above, so the resolve needs one. With a
        // smaller target, or one in a pixel buffer, that texture already serves as the resolve
        // destination.
        if (surface.targetColorRT == nullptr)
        {
            // The multisampled image is resolved into a single-sample copy.
            mtl::Ref<mtl::TextureDescriptor> resolve = descriptor.Copy();
            resolve->textureType = mtl::kTextureType2D;
            resolve->sampleCount = 1;
            // The copy keeps the size, format and usage; a resolve requires the same format on
            // both sides, and only the type and sample count change.
            surface.targetColorRT = NewMetalDisplayTexture(surface.device, *resolve, "resolve");
        }
    }
}

void DestroyRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface)
{
    ClearMetalDisplayRef(surface.targetColorRT);
    ClearMetalDisplayRef(surface.targetAAColorRT);
    const DorodMetalPixelBufferHooks* cv = g_MetalPixelBufferHooks;
    // Released from the dependent object back to its source: the texture, the pixel buffer under
    // it, then the cache.
    for (void** object : {&surface.cvTextureCacheTexture, &surface.cvPixelBuffer, &surface.cvTextureCache})
    {
        if (*object != nullptr && cv != nullptr && cv->release != nullptr)
            cv->release(*object);
        *object = nullptr;
    }
}

void CreateSharedDepthbufferMTL(DorodDisplaySurfaceMTL& surface)
{
    // Made even with depth and stencil disabled: the Metal kind keeps them.
    DestroySharedDepthbufferMTL(surface);
    mtl::TextureDescriptor descriptor;
    descriptor.width = surface.targetWidth;
    descriptor.height = surface.targetHeight;
    descriptor.mipmapLevelCount = 1;
    // Private storage is reachable by the GPU only, so the CPU cannot read or fill these textures
    // directly.
    descriptor.storageMode = mtl::kStorageModePrivate;
    // With 0 or 1 samples the descriptor's default type and count are left as they are.
    if (surface.msaaSamples > 1)
    {
        descriptor.textureType = mtl::kTextureType2DMultisample;
        descriptor.sampleCount = MetalDisplaySampleCount(surface.device, surface.msaaSamples);
    }
    SetMetalDisplayUsage(descriptor, kMetalDepthUsage);
    descriptor.pixelFormat = mtl::kPixelFormatDepth32Float;
    surface.depthRB = NewMetalDisplayTexture(surface.device, descriptor, "depth");
    // The same descriptor is used again with only the format changed, so depth and stencil always
    // match in size and sample count.
    descriptor.pixelFormat = mtl::kPixelFormatStencil8;
    surface.stencilRB = NewMetalDisplayTexture(surface.device, descriptor, "stencil");
}

void DestroySharedDepthbufferMTL(DorodDisplaySurfaceMTL& surface)
{
    ClearMetalDisplayRef(surface.depthRB);
    ClearMetalDisplayRef(surface.stencilRB);
}

void CreateDorodRenderBuffersMTL(DorodDisplaySurfaceMTL& surface)
{
    const DorodSurfaceDescription target = {static_cast<int32_t>(surface.targetWidth),
                                            static_cast<int32_t>(surface.targetHeight), 1, surface.msaaSamples, 1};
    const DorodSurfaceDescription system = {static_cast<int32_t>(surface.systemWidth),
                                            static_cast<int32_t>(surface.systemHeight), 1, 1, 1};
    // With multisampling the engine draws into the multisampled texture and resolves into
    // targetColorRT; with a target alone it draws there directly. Each call takes the previous
    // surface and its result is stored back, so code should read the record's field again after a
    // rebuild and not keep an older pointer.
    if (surface.targetAAColorRT != nullptr)
        surface.dorodColorBuffer = DorodCreateMetalSurfaceBuffers(surface.dorodColorBuffer, surface.targetAAColorRT,
                                                                  surface.targetColorRT, target, nullptr);
    else if (surface.targetColorRT != nullptr)
        surface.dorodColorBuffer =
            DorodCreateMetalSurfaceBuffers(surface.dorodColorBuffer, surface.targetColorRT, nullptr, target, nullptr);
    else
        // Filled each frame by the frame start.
        surface.dorodColorBuffer = DorodCreateRenderSurface(surface.dorodColorBuffer, true, system);
    // Depth uses the target's description, not the display's, because it is paired with the
    // engine's colour surface.
    surface.dorodDepthBuffer =
        DorodCreateMetalDepthSurface(surface.dorodDepthBuffer, surface.depthRB, surface.stencilRB, target);
    surface.systemColorBuffer = DorodCreateRenderSurface(surface.systemColorBuffer, true, system);
    surface.systemDepthBuffer = DorodCreateRenderSurface(surface.systemDepthBuffer, false, system);
}

void DestroyDorodRenderBuffersMTL(DorodDisplaySurfaceMTL& surface)
{
    for (RenderSurfaceBase** engine :
         {&surface.dorodColorBuffer, &surface.systemColorBuffer, &surface.dorodDepthBuffer, &surface.systemDepthBuffer})
    {
        DorodDestroyRenderSurface(*engine);
        *engine = nullptr;
    }
}

// The record stays usable afterwards: layer, device, queues and proxies are kept, and only
// DorodReleaseDisplaySurfaceMTL lets them go.
void DestroyDisplaySurfaceMTL(DorodDisplaySurfaceMTL& surface)
{
    DestroySystemRenderingSurfaceMTL(surface);
    DestroyRenderingSurfaceMTL(surface);
    DestroySharedDepthbufferMTL(surface);
    DestroyDorodRenderBuffersMTL(surface);
}

int32_t DorodMetalLargestTextureSide()
{
    return static_cast<int32_t>(mtl::GetMetalProfile().maxTextureSize);
}

// The steps run in a fixed order, each reading what the earlier ones left in the record: sizes,
// then colour format, then textures, then the engine surfaces over them. The result tells the
// caller which groups were made anew.
DorodSurfaceRebuild DorodRecreateSurfaceMTL(DorodDisplaySurfaceMTL& surface, float nativeWidth, float nativeHeight,
                                            const RenderingSurfaceParams& params)
{
    DorodSurfaceRebuild rebuilt;
    // A size from a script is taken within what the device can allocate.
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    const bool clamped = DorodClampRenderingRequest(surface, params, &requestedWidth, &requestedHeight);
    // Compared before the block below stores the new request; afterwards it would always match and
    // nothing would be logged. A request of 1 << 30 x 24 made twice is reduced both times but
    // logged once.
    const bool sameRequest = g_MetalClampedRecord == &surface && g_MetalClampedRequest[0] == params.renderW &&
                             g_MetalClampedRequest[1] == params.renderH;
    if (clamped)
    {
        g_MetalClampedRecord = &surface;
        g_MetalClampedRequest[0] = params.renderW;
        g_MetalClampedRequest[1] = params.renderH;
    }
    if (clamped && !sameRequest)
        LogMetalDisplayError(Format("The rendering size %d x %d is larger than the device allows; it renders at %d x %d",
                                    params.renderW, params.renderH, requestedWidth, requestedHeight),
                             __LINE__);

    // This stores the new inputs in the record and reports what differs from the previous ones.
    // The create functions take their sizes and options from the record, so it must come first.
    const DorodSurfaceInputChanges changes =
        DorodTakeSurfaceInputs(surface, params, nativeWidth, nativeHeight, requestedWidth, requestedHeight);

    surface.framebufferOnly = params.metalFramebufferOnly;
    // systemColorRB is null before the first frame start and after a frame's end, so a call at
    // those times makes the proxies again even when no input changed.
    if (changes.system || surface.systemColorRB == nullptr)
    {
        CreateSystemRenderingSurfaceMTL(surface);
        rebuilt.system = true;
    }
    // A pixel buffer change appears here but not in the depth test below, because it alters
    // neither the size nor the sample count that depth has to match.
    if (changes.system || changes.target || changes.msaa || changes.pixelBuffer)
    {
        CreateRenderingSurfaceMTL(surface);
        rebuilt.rendering = true;
    }
    if (changes.system || changes.target || changes.msaa || changes.depth)
    {
        CreateSharedDepthbufferMTL(surface);
        rebuilt.depth = true;
    }
    // The engine's depth surface wraps the depth texture: a new one needs
    // new engine surfaces too.
    if (rebuilt.rendering || rebuilt.system || rebuilt.depth)
    {
        CreateDorodRenderBuffersMTL(surface);
        rebuilt.engine = true;
    }
    return rebuilt;
}
