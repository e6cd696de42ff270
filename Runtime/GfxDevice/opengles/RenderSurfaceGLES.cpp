/*
 * Creates, shares, resolves, copies and destroys the GL objects behind render surfaces, and
 * uploads plain and sparse texture data. Surfaces carry sizes, flags and renderbuffers, while a
 * texture record found by TextureID holds the GL name, target and stored format that the other
 * steps rely on. Creation turns an engine format into a graphics format, sets up the shared count
 * and record, and then allocates storage. Destruction runs the other way: framebuffers, then the
 * count, then the GL objects once no one shares them. Readbacks and grabs flush the framebuffer
 * cache, save both framebuffer bindings, resolve to a temporary surface where needed, copy, and
 * restore the bindings.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace
{
const char* const kReadbackOutOfBoundsGLES = "Reading pixels out of bounds of the current active render texture";

// The caller hands in its own __LINE__, since one taken inside this helper would be the same for
// each message.
void LogSurfaceErrorGLES(const core::string& message, int line)
{
    LogString(message.c_str(), __FILE__, line, kLogModeError);
}

// The count starts at 1 for the surface being made. When the allocation fails the surface carries
// a null count, which the drop below treats like a last reference.
int32_t* NewSharedCountGLES()
{
    void* memory = MemoryAllocate(sizeof(int32_t), 16, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) int32_t(1);
}

// Each reference added here has to be matched by one drop, or the GL objects behind the surface
// are never deleted. A null count is left alone.
void AddSharedReferenceGLES(int32_t* count)
{
    if (count != nullptr)
        std::atomic_ref<int32_t>(*count).fetch_add(1, std::memory_order_acq_rel);
}

// Answers the references left (0: the count is freed).
int32_t DropSharedReferenceGLES(int32_t*& count)
{
    if (count == nullptr)
        return 0;
    // fetch_sub answers the value before the subtraction, hence the extra - 1: a count of 2 leaves
    // 1 and stays alive, a count of 1 leaves 0 and is freed. The acquire-release order makes the
    // other holders' earlier writes visible before the memory goes.
    const int32_t left = std::atomic_ref<int32_t>(*count).fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left <= 0)
    {
        MemoryFree(count, kMemGfxDevice);
        count = nullptr;
        return 0;
    }
    // The count lives on for its other holders, but this surface has given up its share and must
    // not touch it again.
    count = nullptr;
    return left;
}

// Serves as the fallback when the API layer answers no target for a dimension; see
// GetOrCreateSurfaceTextureRecord.
uint32_t SurfaceTargetGLES(int dimension)
{
    switch (dimension)
    {
        case kTexDim3D:
            return GL_TEXTURE_3D;
        case kTexDimCUBE:
            return GL_TEXTURE_CUBE_MAP;
        case kTexDim2DArray:
            return GL_TEXTURE_2D_ARRAY;
        case kTexDimCubeArray:
            return GL_TEXTURE_CUBE_MAP_ARRAY;
        default:
            return GL_TEXTURE_2D;
    }
}

// The dimensions a surface can be made as; anything else (0, none, any,
// a wrong value) makes a 2D surface.
int32_t SurfaceDimensionArgumentGLES(int dimension)
{
    switch (dimension)
    {
        case kTexDim3D:
        case kTexDimCUBE:
        case kTexDim2DArray:
        case kTexDimCubeArray:
            return dimension;
        default:
            return kTexDim2D;
    }
}

// A dimension of 0 means that none was set, as on a surface filled in by hand, and is read as 2D.
int SurfaceDimensionGLES(const RenderSurfaceGLES& surface)
{
    return surface.dimension == 0 ? static_cast<int>(kTexDim2D) : surface.dimension;
}

// Halves the largest side until it reaches 1, counting the levels: 256 x 64 gives 9, and 5 x 3
// gives 3 (5, 2, 1). Sides below 1 count as 1, so the answer is at least 1.
int FullMipCountGLES(int width, int height, int depth)
{
    int largest = std::max(1, std::max(width, std::max(height, depth)));
    int count = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}

// Colour and alpha components together, so an RGBA format gives 4 and an RG format 2. The readback
// and grab code uses the count to choose a direct copy or a conversion.
int ChannelCountGLES(int format)
{
    return GetColorComponentCount(static_cast<uint32_t>(format)) + GetAlphaComponentCount(static_cast<uint32_t>(format));
}

bool IsFloatFormatGLES(int format)
{
    return IsIEEEFloatFormat(static_cast<uint32_t>(format));
}
} // namespace

// ---- Formats -------------------------------------------------------------------------------

int GetColorSurfaceGraphicsFormatGLES(int renderTextureFormat, bool srgb)
{
    // The range test comes before the cast to the enum. Callers take kFormatNone as a failure
    // unless the surface is to have no storage.
    if (renderTextureFormat < 0 || renderTextureFormat >= kRTFormatCount)
        return kFormatNone;
    const int format = static_cast<int>(GetGraphicsFormat(static_cast<RenderTextureFormat>(renderTextureFormat), srgb));
    // The default stand-ins, when a caller did not resolve them first.
    if (format == kFormatDefaultRT)
        return srgb ? kFormatR8G8B8A8_SRGB : kFormatR8G8B8A8_UNorm;
    if (format == kFormatDefaultHDRRT)
        return kFormatR16G16B16A16_SFloat;
    return format;
}

int GetDepthSurfaceGraphicsFormatGLES(int depthFormat)
{
    switch (depthFormat)
    {
        case kDepthFormatDepthGLES:
            return kFormatD16;
        case kDepthFormatDepthStencilGLES:
            return kFormatD24S8;
        default:
            return kFormatNone;
    }
}

// ---- Creation and destruction -----------------------------------------------------------------

TextureRecordGLES* GfxDeviceGLES::GetOrCreateSurfaceTextureRecord(RenderSurfaceGLES& surface)
{
    // A surface that renders into a renderbuffer, or has no valid id, must not be given a texture
    // name. It gets a plain lookup, which may answer null, and the storage code then takes the
    // renderbuffer path.
    if (!surface.textureID.IsValid() || HasRenderbufferGLES(surface.renderbuffer))
        return FindTextureRecord(surface.textureID);
    TextureRecordGLES* record = GetOrCreateTextureRecord(surface.textureID);
    // A name is generated once. A record that already has one, such as a copy made for an alias,
    // keeps its name and target.
    if (record != nullptr && record->name == 0)
    {
        record->name = m_Api.GenTexture();
        const int dimension = SurfaceDimensionGLES(surface);
        const uint32_t target = m_Api.GetTextureTarget(dimension, record->name);
        record->target = target != 0 ? target : SurfaceTargetGLES(dimension);
    }
    return record;
}

// Writes the shared count without looking at an old one, so it belongs to creation and runs once
// per surface. The sample count is clamped to what the device offers: a request for 0 becomes 1,
// and 8 on a device with a maximum of 4 becomes 4.
void GfxDeviceGLES::InitSurfaceGLES(RenderSurfaceGLES& surface)
{
    surface.sharedCount = NewSharedCountGLES();
    const int maxSamples = std::max(1, GetGraphicsCaps().gles.maxSamples);
    surface.samples = std::clamp(surface.samples, 1, maxSamples);
    if (TextureRecordGLES* record = GetOrCreateSurfaceTextureRecord(surface))
        record->format = surface.format;
}

// Allocates a texture when the surface has a named record and renderbuffers otherwise. The format
// and the clamped sample count must be set before, which InitSurfaceGLES and its callers do.
bool GfxDeviceGLES::CreateSurfaceStorageGLES(RenderSurfaceGLES& surface)
{
    TextureRecordGLES* record = GetOrCreateSurfaceTextureRecord(surface);
    if (record != nullptr && record->name != 0)
    {
        const int dimension = SurfaceDimensionGLES(surface);
        const bool volume = dimension == kTexDim3D;
        const bool layered = volume || dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
        const int depth = layered ? std::max(1, surface.depth) : 1;
        // The slices of a volume halve with each level, but the layers of an array do not, so only
        // a volume's depth counts. An array of 512 layers of 256 x 256 has 9 levels, not 10.
        const int mips = (surface.flags & kSurfaceMipsGLES) != 0
                             ? FullMipCountGLES(surface.width, surface.height, volume ? depth : 1)
                             : 1;
        m_Api.BindTexture(0, record->name, record->target);
        const int levels =
            m_Api.CreateTextureStorage(record->name, record->target, surface.format, mips, surface.width,
                                       surface.height, depth);
        // No levels means that the storage was not made. Leaving here keeps the record's size and
        // mip fields from describing storage that does not exist.
        if (levels == 0)
            return false;
        record->format = surface.format;
        record->width = surface.width;
        record->height = surface.height;
        // A cube is allocated with a depth of 1, because its target implies the faces, but the
        // record counts those 6 faces.
        record->depth = dimension == kTexDimCUBE ? 6 : depth;
        record->mipCount = levels;
        record->hasMipmaps = levels > 1;
        // Storage starts without depth comparison; CreateDepthSurfaceGLES turns it on afterwards,
        // so the order of the two steps matters.
        record->shadowCompare = false;
        if (dimension == kTexDim2D)
        {
            SamplerStateGLES sampler{};
            sampler.dimension = kTexDim2D;
            sampler.filterMode = 1;
            sampler.wrapU = sampler.wrapV = sampler.wrapW = 1;
            sampler.anisoLevel = 1;
            sampler.mipBias = 0.0f;
            sampler.hasMipmaps = 0;
            sampler.compareMode = 1;
            m_Api.ApplySamplerState(record->target, sampler, 0);
        }
        return true;
    }
    // A surface without a texture (TextureID 0, as multisampled surfaces
    // are made): renderbuffers.
    if (!HasRenderbufferGLES(surface.renderbuffer))
    {
        // Made only when absent, so a repeated call keeps the existing buffer instead of losing
        // its name.
        surface.renderbuffer = m_Api.CreateRenderbuffer(surface.samples, surface.format, surface.width, surface.height);
        if (!HasRenderbufferGLES(surface.renderbuffer))
            return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t format = static_cast<uint32_t>(surface.format);
    // Where depth and stencil cannot share one buffer, the stencil gets a renderbuffer of its own.
    // It takes the same sample count and size as the first one, since attachments of one
    // framebuffer have to agree in their samples.
    if (!HasRenderbufferGLES(surface.stencilRenderbuffer) && !caps.gles.hasPackedDepthStencil &&
        !caps.gles.hasAdrenoDepthCubeWorkaround && (IsDepthGraphicsFormat(format) || IsStencilFormat(format)))
        surface.stencilRenderbuffer =
            m_Api.CreateRenderbuffer(surface.samples, kFormatS8, surface.width, surface.height);
    return true;
}

// Expects a graphics format that is already resolved, unlike CreateColorRenderSurfacePlatform,
// which translates a render-texture format first. ResolveToTemporaryGLES therefore calls this one
// directly.
bool GfxDeviceGLES::CreateColorSurfaceGLES(RenderSurfaceGLES& surface, int graphicsFormat)
{
    surface.format = graphicsFormat;
    InitSurfaceGLES(surface);
    // A surface without storage still has its shared count by now, so it can be shared and
    // destroyed like the others, and it counts as a success.
    if ((surface.flags & kSurfaceNoStorageGLES) != 0)
        return true;
    return CreateSurfaceStorageGLES(surface);
}

bool GfxDeviceGLES::CreateDepthSurfaceGLES(RenderSurfaceGLES& surface, int graphicsFormat)
{
    surface.format = graphicsFormat;
    InitSurfaceGLES(surface);
    if ((surface.flags & kSurfaceNoStorageGLES) != 0)
        return true;
    if (!CreateSurfaceStorageGLES(surface))
        return false;
    TextureRecordGLES* record = FindTextureRecord(surface.textureID);
    // Comparison is a property of a texture, so a surface kept in a renderbuffer is passed over,
    // as is a multisampled one.
    if (record != nullptr && record->name != 0 && (surface.flags & kSurfaceShadowCompareGLES) != 0 &&
        surface.samples < 2)
    {
        record->shadowCompare = true;
        m_Api.BindTexture(0, record->name, record->target);
        // With these two parameters a shadow sampler compares instead of returning the depth: a
        // reference of 0.4 against a stored 0.5 passes (0.4 <= 0.5) and gives 1, while 0.6 gives
        // 0.
        m_Api.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        m_Api.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return true;
}

// On entry surface.format holds a render-texture format, and after a successful call it holds a
// graphics format. Calling this again without setting the field anew would translate the wrong
// kind of number.
bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int dimension)
{
    if (base == nullptr || !m_Initialized)
        return false;
    RenderSurfaceGLES& surface = static_cast<RenderSurfaceGLES&>(*base);
    surface.dimension = SurfaceDimensionArgumentGLES(dimension);
    const int format = GetColorSurfaceGraphicsFormatGLES(surface.format, (surface.flags & kSurfaceSRGBGLES) != 0);
    // Without storage no GL format is needed, so kFormatNone is an error only when memory would
    // have to be allocated.
    if (format == kFormatNone && (surface.flags & kSurfaceNoStorageGLES) == 0)
    {
        LogSurfaceErrorGLES(Format("RenderTexture: render-texture format %d has no graphics format on this device",
                                   surface.format),
                            __LINE__);
        return false;
    }
    return CreateColorSurfaceGLES(surface, format);
}

// As with colour, surface.format changes its meaning here: a depth format goes in, and the
// graphics format chosen for it comes out.
bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, int dimension)
{
    if (base == nullptr || !m_Initialized)
        return false;
    RenderSurfaceGLES& surface = static_cast<RenderSurfaceGLES&>(*base);
    surface.dimension = SurfaceDimensionArgumentGLES(dimension);
    const int format = GetDepthSurfaceGraphicsFormatGLES(surface.format);
    // A depth surface of depth format 0 has no buffer.
    if (format == kFormatNone)
        surface.flags |= kSurfaceNoStorageGLES;
    return CreateDepthSurfaceGLES(surface, format);
}

// Lends the surface the source's id for the length of one call, so that the registration finds the
// source's record. With alias 7 and source 3 the id becomes 3, the record of 3 is copied under 7,
// and the id returns to 7.
void GfxDeviceGLES::AliasRenderSurfacePlatform(RenderSurfaceBase* base, TextureID sourceTexture)
{
    if (base == nullptr)
        return;
    RenderSurfaceGLES& surface = static_cast<RenderSurfaceGLES&>(*base);
    const TextureID alias = surface.textureID;
    surface.textureID = sourceTexture;
    RegisterSurfaceTextureGLES(surface, alias);
    surface.textureID = alias;
}

void GfxDeviceGLES::RegisterSurfaceTextureGLES(RenderSurfaceGLES& surface, TextureID texture)
{
    // The reference is taken before the id is checked, so a call with an invalid id or an unknown
    // source still adds one, and it still has to be balanced by a destruction.
    AddSharedReferenceGLES(surface.sharedCount);
    if (!texture.IsValid())
        return;
    const TextureRecordGLES* source = FindTextureRecord(surface.textureID);
    if (source == nullptr)
        return;
    // Copied by value before the new record is made, so that nothing depends on the source pointer
    // staying valid while a record is added. Both records then name the same GL texture.
    const TextureRecordGLES copy = *source;
    if (TextureRecordGLES* record = GetOrCreateTextureRecord(texture))
        *record = copy;
}

// Gives up this surface's share and deletes the GL objects only when none is left. A surface
// without a count is treated as the sole owner.
void GfxDeviceGLES::DestroySurfaceGLES(RenderSurfaceGLES& surface)
{
    const bool hadCount = surface.sharedCount != nullptr;
    if (hadCount && DropSharedReferenceGLES(surface.sharedCount) > 0)
    {
        // Other surfaces hold the GL objects: only this id's record goes.
        if (TextureRecordGLES* record = FindTextureRecord(surface.textureID))
            RemoveTextureRecord(surface.textureID, record);
        return;
    }
    // The qualified name picks this class's DeleteTexture without virtual dispatch, so an override
    // in a derived class is not run from here.
    if (surface.textureID.IsValid())
        GfxDeviceGLES::DeleteTexture(surface.textureID);
    m_Api.DeleteRenderbuffer(surface.renderbuffer);
    m_Api.DeleteRenderbuffer(surface.stencilRenderbuffer);
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    DestroySurfaceAndFramebuffersGLES(base, true);
}

// Does the same work as DestroyRenderSurfacePlatform but stays silent when the surface is still
// active.
void GfxDeviceGLES::ForgetDisplaySurfaceGLES(RenderSurfaceBase* base)
{
    DestroySurfaceAndFramebuffersGLES(base, false);
}

void GfxDeviceGLES::DestroySurfaceAndFramebuffersGLES(RenderSurfaceBase* base, bool warnWhenActive)
{
    // Back buffers pass through untouched, since the default framebuffer is not made by this code
    // and has no objects here to delete.
    if (base == nullptr || base->backBuffer)
        return;
    RenderSurfaceGLES& surface = static_cast<RenderSurfaceGLES&>(*base);
    // The framebuffers that use the surface go first: now in the current
    // context, at their next set-up in the others.
    if (FramebufferCacheGLES* current = CurrentFramebuffers())
    {
        // GL framebuffer objects belong to the context that made them and are not shared, so the
        // other contexts cannot have theirs deleted from this one. They are only told to forget
        // the surface.
        m_Contexts->ForEachRecord([current, base](ContextRecordGLES& record) {
            if (&record.framebuffers != current)
                record.framebuffers.ForgetSurfaceElsewhere(base);
        });
        // On a true answer the requested targets are told again, whether or not the warning is
        // wanted.
        if (current->DestroySurfaceHere(base))
        {
            if (warnWhenActive)
                LogString("RenderTexture warning: Destroying active render texture. Switching to main context.",
                          __FILE__, __LINE__, kLogModeError);
            TellRequestedTargets();
        }
    }
    // This is reached without a current framebuffer cache too, so the shared count is dropped in
    // that case as well.
    DestroySurfaceGLES(surface);
}

// ---- The surface's framebuffer ----------------------------------------------------------------

ContextObjectGLES GfxDeviceGLES::GetSurfaceFramebufferGLES(RenderSurfaceGLES& surface)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return ContextObjectGLES{0, 0};
    // This test has to come before the storage test: display surfaces carry kSurfaceNoStorageGLES
    // as well, and a back buffer among them would otherwise be answered with no framebuffer.
    if (surface.backBuffer)
        return framebuffers->GetDefaultFramebuffer();
    // The zero name here means that there is nothing to bind, although GL also uses 0 for a
    // default framebuffer. Callers have to look at backBuffer to tell the two apart, as
    // ResolveSurfaceGLES does.
    if ((surface.flags & kSurfaceNoStorageGLES) != 0)
        return ContextObjectGLES{0, 0};
    return surface.colorSurface ? framebuffers->FindOrCreateForColor(&surface)
                                : framebuffers->FindOrCreateForDepth(&surface);
}

// Puts a framebuffer that already exists into the current context's cache, under a setup of one
// colour surface and an optional depth surface. The name 0 is refused because it stands for the
// default framebuffer.
void GfxDeviceGLES::RegisterDisplayFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                                   uint32_t framebuffer)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr || color == nullptr || framebuffer == 0)
        return;
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.depthSlice = -1;
    // The name is stored together with the context id, since the same number may mean another
    // framebuffer in another context.
    framebuffers->RegisterFramebuffer(setup, ContextObjectGLES{framebuffer, framebuffers->ContextId()});
}

// ---- Resolves ---------------------------------------------------------------------------------

int GfxDeviceGLES::GetSurfaceGraphicsFormat(const RenderSurfaceGLES& surface) const
{
    if (!surface.backBuffer)
        return surface.format;
    // The back buffer's format is what the capability record says of the
    // default framebuffer.
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A back buffer's own format field is not consulted. Its depth side follows the packed
    // depth-stencil capability, and its colour side follows the recorded colour kind and then the
    // sRGB flag.
    if (!surface.colorSurface)
        return caps.gles.hasPackedDepthStencil ? kFormatD24S8 : kFormatD16;
    if (caps.gles.backBufferColorKind == 4)
        return kFormatR5G6B5_UNormPack16;
    return (surface.flags & kSurfaceSRGBGLES) != 0 ? kFormatR8G8B8A8_SRGB : kFormatR8G8B8A8_UNorm;
}

// Tells whether the surface must be blitted to a single-sampled one before it can be read. The
// other surface, when given, is the planned destination and may force this through its format.
bool GfxDeviceGLES::NeedsResolveGLES(const RenderSurfaceGLES& surface, const RenderSurfaceGLES* other) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With multisampled render-to-texture the driver resolves by itself, and without multisampling
    // there is nothing to resolve. Both cases leave before the format test, so they never ask for
    // a temporary.
    if (caps.gles.maxSamples <= 1 || caps.gles.hasMultisampledRenderToTexture)
        return false;
    // A float and a non-float format cannot be copied into each other directly, so even a source
    // with 1 sample, say half float into RGBA8, goes through a blit that converts.
    if (other != nullptr && caps.gles.hasFramebufferBlit &&
        IsFloatFormatGLES(GetSurfaceGraphicsFormat(surface)) != IsFloatFormatGLES(GetSurfaceGraphicsFormat(*other)))
        return true;
    // The surface's own sample field does not describe the window's buffers, so GL is asked.
    // GL_SAMPLE_BUFFERS speaks of the draw framebuffer bound at that moment, so the answer holds
    // only while the back buffer is bound.
    if (surface.backBuffer)
    {
        GLint sampleBuffers = 0;
        if (m_Api.gl.glGetIntegerv != nullptr)
            m_Api.gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        return sampleBuffers > 0;
    }
    return surface.samples > 1;
}

// Writes the source over the destination's full width and height, starting at the origin. Callers
// that need only a part have to go through a temporary surface.
void GfxDeviceGLES::ResolveSurfaceGLES(RenderSurfaceGLES& destination, RenderSurfaceGLES& source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.maxSamples <= 1 || caps.gles.hasMultisampledRenderToTexture)
        return;
    const ContextObjectGLES from = GetSurfaceFramebufferGLES(source);
    const ContextObjectGLES to = GetSurfaceFramebufferGLES(destination);
    // A zero name on an ordinary surface means that it has no framebuffer. Going on would draw
    // into the default framebuffer instead.
    if (to.name == 0 && !destination.backBuffer)
        return;
    // A user framebuffer reads its first attachment; framebuffer 0 its back
    // buffer.
    const int readChoice = from.name == 0 ? 2 : 3;
    // OpenGL ES 2.0 has no framebuffer blit in its core. This extension call resolves from the
    // read binding into the draw binding and takes no arguments, so both are set first and put
    // back after.
    if (caps.gles.level == kContextLevelES20 && source.samples > 1 &&
        m_Api.gl.glResolveMultisampleFramebufferAPPLE != nullptr)
    {
        const ContextObjectGLES savedDraw = m_Api.GetFramebufferBinding(0);
        const ContextObjectGLES savedRead = m_Api.GetFramebufferBinding(1);
        m_Api.BindFramebuffer(1, from);
        m_Api.BindFramebuffer(0, to);
        m_Api.gl.glResolveMultisampleFramebufferAPPLE();
        m_Api.BindFramebuffer(0, savedDraw);
        m_Api.BindFramebuffer(1, savedRead);
        return;
    }
    if (!caps.gles.hasFramebufferBlit)
        return;
    // The last argument selects what is copied: 0 for colour, 1 for depth.
    m_Api.BlitFramebufferSimple(from, readChoice, to, destination.width, destination.height,
                                destination.colorSurface ? 0 : 1);
}

// Null means either that no resolve is needed or that the temporary could not be made; in both
// cases the caller goes on reading the source. On success the read binding is left on the
// temporary, and the caller must restore it and pass the surface to DestroyTemporarySurfaceGLES.
RenderSurfaceGLES* GfxDeviceGLES::ResolveToTemporaryGLES(RenderSurfaceGLES& surface, const RenderSurfaceGLES* other)
{
    if (!NeedsResolveGLES(surface, other))
        return nullptr;
    RenderSurfaceGLES* temporary = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(true));
    if (temporary == nullptr)
        return nullptr;
    temporary->textureID = CreateTextureID();
    // The temporary has the full size of the source, so a rectangle's x and y stay valid when it
    // is read in the source's place.
    temporary->width = surface.width;
    temporary->height = surface.height;
    temporary->depth = 1;
    temporary->samples = 1;
    temporary->dimension = kTexDim2D;
    temporary->colorSurface = true;
    // With a destination given, its format is used, and the blit does the conversion on the way.
    const int format = GetSurfaceGraphicsFormat(other != nullptr ? *other : surface);
    if (!CreateColorSurfaceGLES(*temporary, format))
    {
        // A failed creation may have left a count, an id or a record behind, so the normal
        // destruction path is used instead of only freeing the memory.
        DestroyTemporarySurfaceGLES(temporary);
        return nullptr;
    }
    ResolveSurfaceGLES(*temporary, surface);
    m_Api.BindFramebuffer(1, GetSurfaceFramebufferGLES(*temporary));
    return temporary;
}

void GfxDeviceGLES::DestroyTemporarySurfaceGLES(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    // The GL objects go before the memory, because their names are stored in the surface.
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceBase* from = source.object;
    RenderSurfaceBase* to = destination.object;
    // A null handle is reported with the same message as a depth surface, and nothing is resolved.
    if (from == nullptr || to == nullptr || !from->colorSurface || !to->colorSurface)
    {
        LogString("RenderTexture: Resolving non-color surfaces.", __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    // The multisampled source renders into its renderbuffer; the
    // destination's texture receives the resolve.
    const TextureRecordGLES* target = FindTextureRecord(to->textureID);
    // The source has to be backed by a renderbuffer and the destination by a named texture. A
    // source that renders straight into a texture ends here with the warning.
    if (!HasRenderbufferGLES(static_cast<const RenderSurfaceGLES*>(from)->renderbuffer) || target == nullptr ||
        target->name == 0)
    {
        LogString("RenderTexture: Resolving NULL buffers.", __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (!m_Initialized || framebuffers == nullptr)
        return;
    IssueFramebufferBarrierIfWritten(target);
    framebuffers->Flush();
    ResolveSurfaceGLES(static_cast<RenderSurfaceGLES&>(*to), static_cast<RenderSurfaceGLES&>(*from));
}

// The first handle is ignored: the depth is taken from whatever framebuffer is bound for drawing,
// so the wanted source must be the active target when this is called.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (!m_Initialized || framebuffers == nullptr || !depthHandle.IsValid())
        return;
    IssueFramebufferBarrierIfWritten(FindTextureRecord(depthHandle.object->textureID));
    framebuffers->Flush();
    ResolveDepthGLES(static_cast<RenderSurfaceGLES&>(*depthHandle.object));
}

void GfxDeviceGLES::ResolveDepthGLES(RenderSurfaceGLES& destination)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        return;
    const ContextObjectGLES active = m_Api.GetFramebufferBinding(0);
    const ContextObjectGLES to = GetSurfaceFramebufferGLES(destination);
    // Back buffers with name 0 are turned away too, so this copies depth only into a surface with
    // a framebuffer of its own.
    if (to.name == 0)
        return;
    m_Api.BlitFramebufferSimple(active, 1, to, destination.width, destination.height, 1);
}

// ---- Readback and capture -------------------------------------------------------------------

bool GfxDeviceGLES::ReadbackImageGLES(const ImageReference& image, int x, int y, int width, int height,
                                      int destinationX, int destinationY)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (!m_Initialized || framebuffers == nullptr || m_Api.gl.glReadPixels == nullptr)
        return false;
    // Flushed before the active surface and the bindings are looked up, since the code below takes
    // the bound draw framebuffer to be the one that surface belongs to.
    framebuffers->Flush();
    RenderSurfaceGLES* source = static_cast<RenderSurfaceGLES*>(GetActiveRenderColorSurface(0));
    if (source == nullptr)
    {
        LogSurfaceErrorGLES("ReadbackImage: there is no active colour target to read", __LINE__);
        return false;
    }
    // Both rectangles inside their images, in 64 bits so that no sum wraps.
    const auto inside = [](int64_t start, int64_t size, int64_t extent) {
        // The end may touch the extent but not pass it: start 100 with size 156 fits an extent of
        // 256, size 157 does not. Empty and negative sizes fail as well.
        return start >= 0 && size > 0 && start + size <= extent;
    };
    if (image.GetImageData() == nullptr || !inside(x, width, source->width) || !inside(y, height, source->height) ||
        !inside(destinationX, width, image.GetWidth()) || !inside(destinationY, height, image.GetHeight()))
    {
        LogSurfaceErrorGLES(kReadbackOutOfBoundsGLES, __LINE__);
        return false;
    }
    // The linear variant is asked for, so an sRGB source differs from an RGBA32 image's format and
    // takes the conversion path below, which reads its bytes as plain RGBA8.
    const int imageFormat = static_cast<int>(GetGraphicsFormat(image.GetFormat(), false));
    const int imagePixelBytes = GetBlockSize(static_cast<uint32_t>(imageFormat));
    // The block size equals the pixel size only for uncompressed formats, and the row test turns
    // block-compressed images away: with 16-byte blocks of 4 x 4, a row 64 pixels wide holds 256
    // bytes, but 64 * 16 asks for 1024.
    if (imageFormat == kFormatNone || imagePixelBytes <= 0 ||
        static_cast<int64_t>(image.GetWidth()) * imagePixelBytes > image.GetRowBytes())
    {
        LogSurfaceErrorGLES(Format("ReadbackImage: texture format %d cannot be read into", image.GetFormat()),
                            __LINE__);
        return false;
    }
    // This is written into the surface itself, so the assumed format stays after the call.
    if (source->format == kFormatNone)
        source->format = kFormatR8G8B8A8_UNorm;

    const ContextObjectGLES savedDraw = m_Api.GetFramebufferBinding(0);
    const ContextObjectGLES savedRead = m_Api.GetFramebufferBinding(1);
    // glReadPixels reads from the read binding, while the active target is bound for drawing. The
    // same framebuffer is therefore put on both sides, unless the resolve on the next line moves
    // the read side to its temporary.
    m_Api.BindFramebuffer(1, savedDraw);
    RenderSurfaceGLES* temporary = ResolveToTemporaryGLES(*source, nullptr);
    const int sourceFormat = GetSurfaceGraphicsFormat(*source);

    // Points at the rectangle's first pixel in the image; with destinationX 10 and 4-byte pixels
    // that is 40 bytes into the row destinationY.
    uint8_t* destination = image.GetRowPtr(destinationY) + static_cast<intptr_t>(destinationX) * imagePixelBytes;
    const bool fourChannels = ChannelCountGLES(imageFormat) == 4;
    // GL can widen half floats while it reads, so this pair needs no separate conversion and only
    // the type changes to GL_FLOAT.
    const bool halfIntoFloat = IsFloat32Format(static_cast<uint32_t>(imageFormat)) &&
                               IsHalfFloatFormat(static_cast<uint32_t>(sourceFormat));
    bool ok = true;
    // The direct path writes into the image without a buffer in between. Images with fewer
    // channels, differing formats or a missing format table go through the RGBA buffer below.
    if (fourChannels && (imageFormat == sourceFormat || halfIntoFloat) && m_Api.translate.formats != nullptr)
    {
        const FormatDescGLES& row = m_Api.translate.formats[sourceFormat];
        const GLenum type = halfIntoFloat ? GL_FLOAT : row.type;
        // GL_PACK_ROW_LENGTH came with OpenGL ES 3.0. Below that level GL cannot skip the rest of
        // a longer image row, so the rectangle is read one row at a time.
        const bool rowLength = GetGraphicsCaps().gles.level >= kContextLevelES30;
        m_Api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (rowLength)
        {
            // The row length counts pixels, not bytes: rows of 1024 bytes with 4-byte pixels give
            // 256. It is set back to 0 after the read, or later reads elsewhere would be spaced
            // the same way.
            m_Api.gl.glPixelStorei(GL_PACK_ROW_LENGTH, image.GetRowBytes() / imagePixelBytes);
            m_Api.gl.glReadPixels(x, y, width, height, row.externalFormat, type, destination);
            m_Api.gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        }
        else
        {
            for (int line = 0; line < height; ++line)
                m_Api.gl.glReadPixels(x, y + line, width, 1, row.externalFormat, type,
                                      destination + static_cast<intptr_t>(line) * image.GetRowBytes());
        }
        // 4 is GL's default pack alignment, put back for code that relies on it.
        m_Api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    else
    {
        // Float sources are read as four 32-bit floats so that values outside 0 to 1 survive; the
        // others are read as four bytes. A 100 x 50 rectangle needs 80000 or 20000 bytes.
        const bool asFloat = IsFloatFormatGLES(sourceFormat);
        const int readFormat = asFloat ? kFormatR32G32B32A32_SFloat : kFormatR8G8B8A8_UNorm;
        const size_t pixelBytes = asFloat ? 16 : 4;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * pixelBytes);
        m_Api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_Api.gl.glReadPixels(x, y, width, height, GL_RGBA, asFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
        m_Api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // A failed conversion is only remembered in ok, so the bindings are still restored and the
        // temporary is still destroyed below.
        ok = ConvertImageFormat(static_cast<GraphicsFormat>(readFormat), pixels.data(), pixels.size(),
                                static_cast<GraphicsFormat>(imageFormat), destination, image.GetRowBytes(), width,
                                height, 1);
    }

    // ARGBFloat images hold alpha first, as the engine's pixel code reads
    // them, while the graphics format they share with RGBAFloat (and so what
    // was read) puts it last: each pixel of the rectangle turns once.
    if (ok && image.GetFormat() == kTexFormatARGBFloat)
    {
        for (int line = 0; line < height; ++line)
        {
            float* pixel = reinterpret_cast<float*>(destination + static_cast<intptr_t>(line) * image.GetRowBytes());
            for (int column = 0; column < width; ++column, pixel += 4)
            {
                // Alpha is saved first and the others move up from the back, so no value is
                // overwritten before it has been moved: (0.1, 0.2, 0.3, 1) becomes (1, 0.1, 0.2,
                // 0.3).
                const float alpha = pixel[3];
                pixel[3] = pixel[2];
                pixel[2] = pixel[1];
                pixel[1] = pixel[0];
                pixel[0] = alpha;
            }
        }
    }

    m_Api.BindFramebuffer(0, savedDraw);
    DestroyTemporarySurfaceGLES(temporary);
    // The read side is restored last, because it may still point at the temporary's framebuffer
    // until that is destroyed, and GL resets a binding to 0 when the bound framebuffer is deleted.
    m_Api.BindFramebuffer(1, savedRead);
    return ok;
}

bool GfxDeviceGLES::ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                                  int format)
{
    if (destination == nullptr || width <= 0 || height <= 0 || stride <= 0)
    {
        LogSurfaceErrorGLES(kReadbackOutOfBoundsGLES, __LINE__);
        return false;
    }
    // Wraps the caller's memory as an image of exactly the rectangle's size, which is why the
    // destination offset is 0, 0. Whether the stride is long enough for the format is checked by
    // the shared readback.
    const ImageReference image(width, height, stride, format, destination);
    return ReadbackImageGLES(image, left, bottom, width, height, 0, 0);
}

// The buffer has to hold width * 4 * height bytes, tightly packed: 8294400 for 1920 x 1080. The
// width limit keeps width * 4 inside an int, as 536870911 * 4 is 2147483644.
bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0 || width > INT32_MAX / 4)
        return false;
    // TextureFormat 4: RGBA32, four bytes a pixel.
    const ImageReference image(width, height, width * 4, 4, rgba32);
    return ReadbackImageGLES(image, left, bottom, width, height, 0, 0);
}

// ---- Grabs ------------------------------------------------------------------------------------

void GfxDeviceGLES::GrabIntoTextureGLES(RenderSurfaceGLES& destination, int x, int y, int width, int height)
{
    // The active colour target is the source, and the pixels land at 0, 0 of the destination's
    // first level. The ways to copy are tried from cheap to costly: a direct resolve, a GL texture
    // copy, a blit, and at last a trip through CPU memory.
    RenderSurfaceGLES* source = static_cast<RenderSurfaceGLES*>(GetActiveRenderColorSurface(0));
    TextureRecordGLES* record = FindTextureRecord(destination.textureID);
    if (source == nullptr || record == nullptr || record->name == 0)
        return;
    const auto inside = [](int64_t start, int64_t size, int64_t extent) {
        return start >= 0 && size > 0 && start + size <= extent;
    };
    // The rectangle has to lie inside the source, but for the destination only its size is
    // compared, since the copy starts at the origin there.
    if (!inside(x, width, source->width) || !inside(y, height, source->height) || width > destination.width ||
        height > destination.height)
    {
        LogSurfaceErrorGLES(Format("GrabIntoRenderTexture: the %d x %d rectangle at %d, %d is outside the source or "
                                   "larger than the destination",
                                   width, height, x, y),
                            __LINE__);
        return;
    }
    if (source->format == kFormatNone)
        source->format = kFormatR8G8B8A8_UNorm;
    int sourceFormat = GetSurfaceGraphicsFormat(*source);
    const int destinationFormat = destination.format;
    const ContextObjectGLES savedDraw = m_Api.GetFramebufferBinding(0);
    const ContextObjectGLES savedRead = m_Api.GetFramebufferBinding(1);
    m_Api.BindFramebuffer(1, savedDraw);
    RenderSurfaceGLES* temporary = nullptr;
    if (NeedsResolveGLES(*source, &destination))
    {
        // A direct resolve covers the whole surface, so it is allowed only when the whole source
        // is grabbed. It also needs equal formats, or a source with at least as many channels as
        // the destination.
        const bool fullSize = x == 0 && y == 0 && width == source->width && height == source->height;
        const int sourceChannels = ChannelCountGLES(sourceFormat);
        const int destinationChannels = ChannelCountGLES(destinationFormat);
        if (fullSize && (sourceFormat == destinationFormat ||
                         (sourceChannels > 0 && destinationChannels > 0 && sourceChannels >= destinationChannels)))
        {
            ResolveSurfaceGLES(destination, *source);
            m_Api.BindFramebuffer(0, savedDraw);
            m_Api.BindFramebuffer(1, savedRead);
            return;
        }
        // If this fails, the read binding and the format stay those of the source, and the copy
        // goes on from there.
        temporary = ResolveToTemporaryGLES(*source, &destination);
        // What is copied now is the temporary, in the destination's format.
        if (temporary != nullptr)
            sourceFormat = temporary->format;
    }
    // Bound only now, because creating a temporary binds its own texture to the same unit, and
    // glCopyTexSubImage2D writes to whichever texture is bound.
    m_Api.BindTexture(0, record->name, record->target);
    const bool sameClass = IsFloatFormatGLES(sourceFormat) == IsFloatFormatGLES(destinationFormat) &&
                           IsUnnormalizedFormat(static_cast<uint32_t>(sourceFormat)) ==
                               IsUnnormalizedFormat(static_cast<uint32_t>(destinationFormat));
    const bool notSmaller = ChannelCountGLES(sourceFormat) >= ChannelCountGLES(destinationFormat);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Outside desktop GL, copying between differing formats is limited to non-float ones, and the
    // source must not lack channels: RGBA8 into R8 is copied here, while R8 into RGBA8 moves on to
    // the blit.
    if (sourceFormat == destinationFormat ||
        (sameClass && (caps.gles.isDesktopContext || (!IsFloatFormatGLES(sourceFormat) && notSmaller))))
    {
        m_Api.gl.glCopyTexSubImage2D(record->target, 0, 0, 0, x, y, width, height);
    }
    else if (caps.gles.hasFramebufferBlit && sameClass)
    {
        // The read binding is asked for again, since it is either the active target or the
        // temporary. A name of 0 selects the back buffer, any other name its first attachment.
        const ContextObjectGLES read = m_Api.GetFramebufferBinding(1);
        const ContextObjectGLES to = GetSurfaceFramebufferGLES(destination);
        m_Api.BlitFramebuffer(read, read.name == 0 ? 2 : 3, to, kUnboundContextObjectGLES,
                              RectInt{x, y, width, height}, RectInt{0, 0, width, height}, 0);
    }
    else
    {
        // The last resort carries each pixel as four bytes whatever the two formats are, so a 256
        // x 256 grab takes 262144 bytes, and the CPU has to wait for the GPU to finish.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        m_Api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_Api.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        m_Api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        m_Api.UploadTextureRegion(record->name, record->target, kFormatR8G8B8A8_UNorm, 0, 0, 0, 0, width, height, 1,
                                  static_cast<uint32_t>(pixels.size()), pixels.data());
    }
    // Both bindings leave the temporary before its framebuffer is destroyed.
    m_Api.BindFramebuffer(1, savedRead);
    m_Api.BindFramebuffer(0, savedDraw);
    DestroyTemporarySurfaceGLES(temporary);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                          int height)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (!m_Initialized || framebuffers == nullptr)
        return;
    framebuffers->Flush();
    // A back buffer has no texture to copy into, so it is refused as a destination. The depth
    // handle is not used.
    if (!color.IsValid() || color.object->backBuffer)
        return;
    GrabIntoTextureGLES(static_cast<RenderSurfaceGLES&>(*color.object), x, y, width, height);
}

// ---- Display surfaces -----------------------------------------------------------------------

void InitDisplaySurfaceRecord(RenderSurfaceGLES& surface, bool colorSurface, const DisplaySurfaceDescGLES& desc)
{
    // Describes a surface whose pixels belong to the window system: it has no texture id, and the
    // no-storage flag keeps the rest of the code from allocating any.
    surface.textureID = TextureID();
    surface.samples = 1;
    surface.flags = kSurfaceNoStorageGLES;
    surface.dimension = kTexDim2D;
    surface.loadAction = 0;
    surface.storeAction = 0;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.depth = 1;
    surface.colorSurface = colorSurface;
    surface.backBuffer = desc.backBuffer;
    // A surface set up again, for instance after a change of size, keeps its count, so references
    // held by others are not lost.
    if (surface.sharedCount == nullptr)
        surface.sharedCount = NewSharedCountGLES();
}

RenderSurfaceGLES* CreateDisplaySurfaceGLES(GfxDevice& device, bool colorSurface, const DisplaySurfaceDescGLES& desc)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(colorSurface));
    if (surface != nullptr)
        InitDisplaySurfaceRecord(*surface, colorSurface, desc);
    return surface;
}

// Fills in a surface around GL objects that already exist, allocating the surface only when none
// is passed. With the no-storage flag the texture, renderbuffer, format and dimension arguments
// are ignored and just the display description is used. Null comes back only when the allocation
// fails.
RenderSurfaceGLES* SetupDisplaySurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool colorSurface,
                                           int dimension, TextureID texture, uint32_t renderbuffer, int format,
                                           uint32_t flags, const DisplaySurfaceDescGLES& desc)
{
    if ((flags & kSurfaceNoStorageGLES) != 0)
    {
        if (surface == nullptr)
            return CreateDisplaySurfaceGLES(device, colorSurface, desc);
        InitDisplaySurfaceRecord(*surface, colorSurface, desc);
        return surface;
    }
    if (surface == nullptr)
        surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(colorSurface));
    if (surface == nullptr)
        return nullptr;
    // Graphics formats end at 145; GL internal formats begin far above.
    const int graphicsFormat =
        format >= 0x1000 ? GetGraphicsFormatFromGLFormatGLES(static_cast<uint32_t>(format)) : format;
    surface->textureID = texture;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->depth = 1;
    surface->colorSurface = colorSurface;
    surface->backBuffer = desc.backBuffer;
    if (surface->sharedCount == nullptr)
        surface->sharedCount = NewSharedCountGLES();
    surface->samples = std::clamp(desc.samples, 1, std::max(1, GetGraphicsCaps().gles.maxSamples));
    surface->renderbuffer = renderbuffer;
    surface->stencilRenderbuffer = 0;
    // The converted value is stored: GL_RGBA8, which is 0x8058 and so above 0x1000, was translated
    // first, while a small number was already a graphics format and passed unchanged.
    surface->format = graphicsFormat;
    // Only a record that already exists is brought up to date; none is made here. Its size is at
    // least 1 x 1 even when the display reports 0, while the surface keeps the reported size.
    if (TextureRecordGLES* record = device.FindTextureRecord(texture))
    {
        record->format = graphicsFormat;
        record->width = std::max(1, surface->width);
        record->height = std::max(1, surface->height);
        record->depth = 1;
        record->mipCount = 1;
    }
    return surface;
}

// Binds a GL texture made elsewhere to an engine id. An id the surface already has is reused;
// otherwise a new one is made, but only for a name other than 0, and it is written back to the
// surface.
TextureID RegisterSystemTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, uint32_t textureName,
                                    const DisplaySurfaceDescGLES&)
{
    TextureID texture = surface != nullptr ? surface->textureID : TextureID();
    if (!texture.IsValid() && textureName != 0)
    {
        texture = device.CreateTextureID();
        if (surface != nullptr)
            surface->textureID = texture;
    }
    if (!texture.IsValid())
        return TextureID();
    TextureRecordGLES* record = device.GetOrCreateTextureRecordGLES(texture);
    if (record == nullptr)
        return TextureID();
    record->name = textureName;
    record->target = GL_TEXTURE_2D;
    // A missing surface or a format of 0 falls back to RGBA8, so the record has a usable format in
    // any case.
    record->format = surface != nullptr && surface->format != 0 ? surface->format : static_cast<int>(kFormatR8G8B8A8_UNorm);
    record->width = surface != nullptr ? std::max(1, surface->width) : 1;
    record->height = surface != nullptr ? std::max(1, surface->height) : 1;
    record->depth = 1;
    record->mipCount = 1;
    return texture;
}

// ---- Uploads ---------------------------------------------------------------------------------

// Levels of every element in turn (the faces of a cube, the slices of an
// array); a 3D texture's levels hold all their slices. The format stored is
// the first of the requested one's fallback chain the device samples; each
// level is converted into it when they differ.
void GfxDeviceGLES::UploadTextureGLES(TextureID texture, uint32_t target, const uint8_t* data, size_t dataSize,
                                      int width, int height, int depth, int elements, int format, int mipCount)
{
    // The format is checked against the table's range before it is used to look anything up.
    if (width < 1 || height < 1 || depth < 1 || elements < 1 || format <= 0 ||
        format >= static_cast<int>(kGraphicsFormatCount))
    {
        LogSurfaceErrorGLES(Format("Texture upload of %d x %d x %d (format %d) refused", width, height, depth, format),
                            __LINE__);
        return;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without a sampled format on the chain the texture keeps its own and
    // GL's answer decides.
    int stored = caps.GetCompatibleFormat(format, kFormatUsageSample);
    if (stored == kFormatNone)
        stored = format;
    // Falling back from one uncompressed format to another is not reported; only a compressed
    // source is, because its texture grows in memory when it is unpacked.
    if (stored != format && IsCompressedFormat(static_cast<uint32_t>(format)))
        ConsolePrintf("WARNING: %d format is not supported, decompressing texture\n", format);
    TextureRecordGLES* record = GetOrCreateTextureRecord(texture);
    if (record == nullptr)
        return;
    PrepareTextureUpload(*record, target);
    const bool volume = target == GL_TEXTURE_3D;
    const int storageDepth = volume ? depth : elements;
    // 2D and cube targets pass a depth of 1, arrays their element count and volumes their depth.
    // For an array of 12 layers both the storage and the record say 12, while for a cube they say
    // 1 and 6.
    const int levels =
        m_Api.CreateTextureStorage(record->name, record->target, stored, std::max(mipCount, 1), width, height,
                                   target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP ? 1 : storageDepth);
    record->format = stored;
    record->width = width;
    record->height = height;
    record->depth = target == GL_TEXTURE_CUBE_MAP ? 6 : storageDepth;
    record->mipCount = levels;
    record->hasMipmaps = levels > 1;
    if (levels == 0)
        return;
    // The swizzle belongs to the requested format's channel layout, so it is set only when the
    // texels are stored in that format. Converted texels are sampled as they are.
    if (stored == format && caps.gles.hasTextureSwizzle)
    {
        const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(static_cast<uint32_t>(format));
        const bool identity = desc.swizzle[0] == kFormatSwizzleR && desc.swizzle[1] == kFormatSwizzleG &&
                              desc.swizzle[2] == kFormatSwizzleB && desc.swizzle[3] == kFormatSwizzleA;
        if (!identity)
        {
            m_Api.BindTexture(0, record->name, record->target);
            m_Api.SetSwizzle(record->target, static_cast<int>(desc.swizzle[0]), static_cast<int>(desc.swizzle[1]),
                             static_cast<int>(desc.swizzle[2]), static_cast<int>(desc.swizzle[3]));
        }
    }
    // Without data the call ends with storage allocated and its contents undefined.
    if (data == nullptr)
        return;
    std::vector<uint8_t> converted;
    size_t offset = 0;
    for (int element = 0; element < (volume ? 1 : elements); ++element)
    {
        for (int level = 0; level < levels; ++level)
        {
            // Each side stops at 1: level 2 of an 8 x 2 texture is 2 x 1, as 2 >> 2 would give 0.
            const int levelWidth = std::max(1, width >> level);
            const int levelHeight = std::max(1, height >> level);
            const int levelDepth = volume ? std::max(1, depth >> level) : 1;
            const int64_t bytes = ComputeTextureSize(levelWidth, levelHeight, levelDepth, static_cast<uint32_t>(format));
            // The offset grows only by sizes that passed this test, so the subtraction cannot
            // wrap. For 8 x 8 texels of 4 bytes with 300 bytes of data, level 0 takes 256, and
            // level 1 needs 64 with 44 left, so the upload stops there with level 0 in place.
            if (bytes <= 0 || static_cast<uint64_t>(bytes) > dataSize - offset)
            {
                LogSurfaceErrorGLES(Format("Texture upload: %zu bytes of data end before level %d of element %d",
                                           dataSize, level, element),
                                    __LINE__);
                return;
            }
            const uint8_t* levelData = data + offset;
            int64_t levelBytes = bytes;
            if (stored != format)
            {
                levelBytes = ComputeTextureSize(levelWidth, levelHeight, levelDepth, static_cast<uint32_t>(stored));
                if (levelBytes <= 0)
                    return;
                // One buffer serves all levels and is resized to fit each, which saves an
                // allocation when the levels shrink.
                converted.resize(static_cast<size_t>(levelBytes));
                if (!ConvertImageFormat(static_cast<GraphicsFormat>(format), levelData, static_cast<size_t>(bytes),
                                        static_cast<GraphicsFormat>(stored), converted.data(), levelWidth, levelHeight,
                                        levelDepth))
                    return;
                levelData = converted.data();
            }
            m_Api.UploadTextureLevel(record->name, record->target, element, stored, level, levelWidth, levelHeight,
                                     levelDepth, static_cast<uint32_t>(levelBytes), levelData);
            // Advances by the size in the source format even when the level was converted, since
            // the offset walks through the caller's data.
            offset += static_cast<size_t>(bytes);
        }
    }
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel,
                                           int x, int y, int width, int height, int format, int)
{
    TextureRecordGLES* record = FindTextureRecord(texture);
    // An update never creates a texture: an unknown id, or a record without a GL name, is silently
    // ignored.
    if (record == nullptr || record->name == 0 || data == nullptr)
        return;
    UploadTextureRectGLES(*record, format, data, dataSize, mipLevel, x, y, width, height);
}

void GfxDeviceGLES::UploadTextureRectGLES(TextureRecordGLES& record, int format, const uint8_t* data,
                                          size_t dataSize, int mipLevel, int x, int y, int width, int height)
{
    PrepareTextureUpload(record, GL_TEXTURE_2D);
    // Asks for the same fallback as UploadTextureGLES, so that the rectangle arrives in the format
    // the storage was made with.
    const int stored = GetGraphicsCaps().GetCompatibleFormat(format, kFormatUsageSample);
    if (stored == format || stored == kFormatNone)
    {
        // The byte count is capped before the cast to 32 bits, because a plain cast would wrap:
        // exactly 4 GiB would turn into 0.
        m_Api.UploadTextureRegion(record.name, record.target, format, mipLevel, x, y, 0, width, height, 1,
                                  static_cast<uint32_t>(std::min<size_t>(dataSize, UINT32_MAX)), data);
        return;
    }
    const int64_t bytes = ComputeTextureSize(width, height, static_cast<uint32_t>(stored));
    if (bytes <= 0)
        return;
    std::vector<uint8_t> converted(static_cast<size_t>(bytes));
    // The rectangle is converted as a whole before the upload, so a failure leaves the texture's
    // pixels as they were.
    if (!ConvertImageFormat(static_cast<GraphicsFormat>(format), data, dataSize, static_cast<GraphicsFormat>(stored),
                            converted.data(), width, height, 1))
        return;
    m_Api.UploadTextureRegion(record.name, record.target, stored, mipLevel, x, y, 0, width, height, 1,
                              static_cast<uint32_t>(converted.size()), converted.data());
}

// ---- Sparse textures -------------------------------------------------------------------------

void GfxDeviceGLES::CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount,
                                        int& tileWidth, int& tileHeight)
{
    CreateSparseTextureGLES(texture, width, height, format, mipCount, tileWidth, tileHeight);
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                            int dataSize, int)
{
    UploadSparseTileGLES(texture, tileX, tileY, mip, data, dataSize);
}

void GfxDeviceGLES::ForgetSparseTexture(TextureID texture)
{
    // Drops only the tile layout. The texture record and the GL texture stay, and later tile
    // uploads for the id are ignored.
    m_SparseTextures.erase(texture.m_ID);
}

void GfxDeviceGLES::CreateSparseTextureGLES(TextureID texture, int width, int height, int format, int mipCount,
                                            int& tileWidth, int& tileHeight)
{
    // A tile size of 1 x 1 is the answer for failure. It is set first so that each early return
    // below reports it.
    tileWidth = 1;
    tileHeight = 1;
    // The old layout goes before anything can fail, so a texture whose creation fails is not left
    // with the tile sizes of its former storage.
    ForgetSparseTexture(texture);
    TextureRecordGLES* record = GetOrCreateTextureRecord(texture);
    if (record == nullptr)
        return;
    if (record->name == 0)
        record->name = m_Api.GenTexture();
    record->target = GL_TEXTURE_2D;
    record->format = format;
    record->width = width;
    record->height = height;
    record->depth = 1;
    record->mipCount = mipCount;
    m_Api.BindTexture(0, record->name, record->target);
    int pageWidth = 0;
    int pageHeight = 0;
    int tiledLevels = 0;
    if (!m_Api.CreateSparseTexture(GL_TEXTURE_2D, format, mipCount, width, height, pageWidth, pageHeight, tiledLevels))
        return;
    // Remembered only on success; UploadSparseTileGLES takes an id without an entry as not sparse
    // and does nothing.
    m_SparseTextures[texture.m_ID] = SparseTextureGLES{width, height, pageWidth, pageHeight, tiledLevels, format};
    tileWidth = pageWidth;
    tileHeight = pageHeight;
}

void GfxDeviceGLES::UploadSparseTileGLES(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                         int dataSize)
{
    auto it = m_SparseTextures.find(texture.m_ID);
    const TextureRecordGLES* record = FindTextureRecord(texture);
    // The upper bound on mip keeps the shifts below within the width of an int.
    if (it == m_SparseTextures.end() || record == nullptr || mip < 0 || mip >= 31)
        return;
    const SparseTextureGLES& sparse = it->second;
    const int levelWidth = std::max(1, sparse.width >> mip);
    const int levelHeight = std::max(1, sparse.height >> mip);
    // Multiplied in 64 bits, because a wrong tile index could overflow an int: 20000000 * 128 is
    // 2560000000. The range test then rejects it, and the casts to int further down are within
    // range.
    const int64_t tileLeft = static_cast<int64_t>(tileX) * sparse.tileWidth;
    const int64_t tileBottom = static_cast<int64_t>(tileY) * sparse.tileHeight;
    if (tileX < 0 || tileY < 0 || tileLeft >= levelWidth || tileBottom >= levelHeight)
    {
        LogSurfaceErrorGLES(Format("UploadSparseTextureTile: tile %d, %d is outside level %d", tileX, tileY, mip),
                            __LINE__);
        return;
    }
    m_Api.BindTexture(0, record->name, record->target);
    const int x = static_cast<int>(tileLeft);
    const int y = static_cast<int>(tileBottom);
    // Pages are committed when there is data and released when there is none. This comes before
    // the upload, since writes to uncommitted pages are lost. Levels from tiledLevels on are not
    // committed tile by tile here.
    if (mip < sparse.tiledLevels)
        m_Api.CommitTexturePages(GL_TEXTURE_2D, mip, x, y, 0, sparse.tileWidth, sparse.tileHeight, 1, data != nullptr);
    if (data == nullptr)
        return;
    // Tiles at the right and top edges are cut to the level: with a level 300 wide and tiles of
    // 128, tile 2 starts at 256 and is 44 wide.
    const int width = std::min(sparse.tileWidth, levelWidth - x);
    const int height = std::min(sparse.tileHeight, levelHeight - y);
    if (width <= 0 || height <= 0 || dataSize <= 0)
        return;
    m_Api.UploadTextureRegion(record->name, record->target, sparse.format, mip, x, y, 0, width, height, 1,
                              static_cast<uint32_t>(dataSize), data);
}
