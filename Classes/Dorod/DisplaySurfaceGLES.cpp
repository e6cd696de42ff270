// The OpenGL ES kind of the display surface record: its system, rendering
// and depth buffers, and the re-creation that rebuilds only what changed.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/CVTextureCache.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <limits>
#include <new>

namespace
{
// InitRenderingGLES and InitRenderingMTL replace this value as a whole; the creation and
// comparison code below only reads it. DisplaySurfaceUnchanged also compares the MSAA flag, so a
// later initialisation that flips it sends the next re-creation through the full tests.
DorodRenderingFlags g_DisplayRenderingFlags;
// The last request that was taken at a smaller size and the record it was
// made for, so that it is logged once however often it is made again (until
// that record goes).
const DorodDisplaySurfaceBase* g_DisplayClampedRecord = nullptr;
// Holds the width and height as they were asked for, before clamping, so a different oversized
// request is logged again even when it ends at the same clamped size.
int32_t g_DisplayClampedRequest[2] = {0, 0};

const uint32_t kDisplayColorFormatRGBA8 = 0x8058;
const uint32_t kDisplayDepth24Stencil8 = 0x88F0;
const uint32_t kDisplayDepthComponent24 = 0x81A6;

// Makes the record's context current and puts the previous one back.
class DisplayContextScope
{
public:
    // A null context leaves whatever is current in place. m_Switched is true only when the switch
    // was made and succeeded, so the destructor does nothing in the other cases. Nested scopes on
    // the same context therefore cost one comparison each.
    explicit DisplayContextScope(EAGLContext* context) : m_Previous(EAGLContext::CurrentContext())
    {
        if (context != nullptr && context != m_Previous)
            m_Switched = EAGLContext::SetCurrentContext(context);
    }
    ~DisplayContextScope()
    {
        if (m_Switched)
            EAGLContext::SetCurrentContext(m_Previous);
    }
    // A copy would put the previous context back a second time, possibly in the middle of the work
    // the first scope covers.
    DisplayContextScope(const DisplayContextScope&) = delete;
    DisplayContextScope& operator=(const DisplayContextScope&) = delete;

private:
    EAGLContext* m_Previous;
    bool m_Switched = false;
};

// The caller passes its own __LINE__, so the console entry points at the place that reports the
// problem and not at this helper.
void LogDisplaySurfaceError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "", line, 1, 0, 0, nullptr);
}

// The live context decides when there is one; the API number stored at allocation is only the
// fallback for a record without a context.
bool DisplayContextIsES3(const DorodDisplaySurfaceGLES& surface)
{
    return surface.context != nullptr ? surface.context->API() >= 3 : surface.api >= 3;
}

// The draw binding: its own target from OpenGL ES 3 on, the one binding of
// OpenGL ES 2.
GLenum DisplayDrawTarget(const DorodDisplaySurfaceGLES& surface)
{
    return DisplayContextIsES3(surface) ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
}

typedef void (*DisplayStorageMultisampleAPPLE)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);

// Allocates storage for the renderbuffer currently bound to GL_RENDERBUFFER, so the caller must
// bind it first. The MSAA colour and depth buffers both go through here and so get the same size
// and sample count, which a framebuffer needs to be complete.
void DisplayMultisampleStorage(const DorodDisplaySurfaceGLES& surface, GLenum format)
{
    const GLsizei width = static_cast<GLsizei>(surface.targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface.targetHeight);
    if (DisplayContextIsES3(surface))
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.msaaSamples, format, width, height);
        return;
    }
    // Asked for only where the driver advertises the extension (the MSAA
    // flag says so on OpenGL ES 2).
    auto storage = reinterpret_cast<DisplayStorageMultisampleAPPLE>(
        EAGLContext::GetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
    if (storage != nullptr)
        storage(GL_RENDERBUFFER, surface.msaaSamples, format, width, height);
}

bool DisplayHasExtensionOfCurrentContext(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString gives null when no context is current; that counts as the extension being
    // absent.
    if (extensions == nullptr || name == nullptr || *name == '\0')
        return false;
    const size_t length = std::strlen(name);
    // Only whole names in the space-separated list count. Looking for "GL_A" in "GL_AB GL_A", the
    // hit at 0 is followed by 'B' and rejected; the search resumes one character on and accepts
    // the hit at 6, which has a space before it and the terminator after it. at[-1] is read only
    // when the hit is not at the start of the string.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// A cache of one entry, keyed by the context's address: asking for another context replaces it.
const EAGLContext* g_DisplayLargestSideContext = nullptr;
GLint g_DisplayLargestSide = 0;

GLint DisplayLargestRenderbufferSide(EAGLContext* context)
{
    // A null context never uses the cached value: the query then runs each time against whichever
    // context is current. If the query writes nothing, the result stays 0, which
    // DorodClampRenderingRequest takes as no limit.
    if (context == nullptr || context != g_DisplayLargestSideContext)
    {
        DisplayContextScope scope(context);
        GLint largest = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
        g_DisplayLargestSideContext = context;
        g_DisplayLargestSide = largest;
    }
    return g_DisplayLargestSide;
}

// The name is passed by reference and set to 0, so deleting twice does nothing the second time.
// The destroy functions rely on this, as several of them may reach the same buffer.
void DeleteDisplayRenderbuffer(uint32_t& name)
{
    if (name != 0)
    {
        const GLuint value = name;
        glDeleteRenderbuffers(1, &value);
    }
    name = 0;
}

void DeleteDisplayFramebuffer(uint32_t& name)
{
    if (name != 0)
    {
        const GLuint value = name;
        glDeleteFramebuffers(1, &value);
    }
    name = 0;
}
} // namespace

DorodDisplaySurfaceGLES* DorodAllocDisplaySurfaceGLES(int api)
{
    // The record is constructed in place in memory from the runtime's allocator, so it has to be
    // released through DorodFreeDisplaySurface, which uses the same label, and not with delete.
    void* memory = MemoryAllocate(sizeof(DorodDisplaySurfaceGLES), alignof(DorodDisplaySurfaceGLES), kMemNewDelete, 0,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(DorodDisplaySurfaceGLES));
    auto* surface = new (memory) DorodDisplaySurfaceGLES();
    surface->api = api;
    return surface;
}

// Releases only the record's own memory. The GL objects it names have to be destroyed first,
// because their names are lost with it.
void DorodFreeDisplaySurface(DorodDisplaySurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // A later record could be allocated at the same address; with the old pointer kept, its first
    // oversized request could pass for one that was already logged.
    if (g_DisplayClampedRecord == surface)
        g_DisplayClampedRecord = nullptr;
    MemoryFree(surface, kMemNewDelete);
}

// Writes the size to render at and returns whether either side was reduced. With a limit of 4096,
// a request of 5000 x 1000 gives 4096 x 1000 and true. Zero and negative sides pass through
// unchanged, and DorodTakeSurfaceInputs later reads them as "use the native size".
bool DorodClampRenderingRequest(const DorodDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                int32_t* width, int32_t* height)
{
    // Only the two record kinds know a limit; a bare base (no API) has none.
    int32_t largest = 0;
    if (surface.api == 4)
        largest = DorodMetalLargestTextureSide();
    else if (surface.api == 2 || surface.api == 3)
        largest = static_cast<const DorodDisplaySurfaceGLES&>(surface).appliedLargestSide;
    const auto within = [largest](int32_t side) { return largest > 0 && side > largest ? largest : side; };
    *width = within(params.renderW);
    *height = within(params.renderH);
    return *width != params.renderW || *height != params.renderH;
}

// Compares the new inputs with the record, then overwrites the record with them. Every comparison
// has to come before the first store, since afterwards old and new would be the same. Nothing is
// built here; the caller acts on the returned flags.
DorodSurfaceInputChanges DorodTakeSurfaceInputs(DorodDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                                float nativeWidth, float nativeHeight, int32_t requestedWidth,
                                                int32_t requestedHeight)
{
    const DorodRenderingFlags& flags = g_DisplayRenderingFlags;
    const uint32_t oldSystemWidth = surface.systemWidth;
    const uint32_t oldSystemHeight = surface.systemHeight;
    const bool systemChanged = nativeWidth != static_cast<float>(oldSystemWidth) ||
                               nativeHeight != static_cast<float>(oldSystemHeight);
    // Without MSAA support the stored count is always 0, so a request for 4 samples would differ
    // from it on every call; the support flag keeps that from counting as a change.
    const bool msaaChanged = flags.msaaSupported && surface.msaaSamples != params.msaaSampleCount;
    // The options are compared as on or off, so two different nonzero values are no change.
    const bool pixelBufferChanged = (surface.useCVTextureCache != 0) != (params.useCVPixelBuffer != 0);
    const bool depthChanged = (surface.disableDepthAndStencil != 0) != (params.disableDepthAndStencil != 0);
    // With no requested size the target should follow the native one, so it is compared with the
    // old native side. With a native width of 1170 and a target of 960 left by an earlier request,
    // a request of 0 compares 960 with 1170 and reports a change. If the native width itself moves
    // while the target followed it, this test stays false and the system flag reports the change.
    const auto sideChanged = [](int32_t requested, uint32_t target, uint32_t oldSystem) {
        return requested > 0 ? static_cast<uint32_t>(requested) != target : target != oldSystem;
    };
    const bool targetChanged = sideChanged(requestedWidth, surface.targetWidth, oldSystemWidth) ||
                               sideChanged(requestedHeight, surface.targetHeight, oldSystemHeight);

    // Drops the fraction, so 1170.5 becomes 1170. Negative and NaN sides become 0, as converting a
    // negative float to an unsigned integer is undefined unless it truncates to zero.
    const auto whole = [](float side) { return side > 0.0f ? static_cast<uint32_t>(side) : 0u; };
    surface.disableDepthAndStencil = params.disableDepthAndStencil;
    surface.systemWidth = whole(nativeWidth);
    surface.systemHeight = whole(nativeHeight);
    surface.targetWidth = requestedWidth > 0 ? static_cast<uint32_t>(requestedWidth) : surface.systemWidth;
    surface.targetHeight = requestedHeight > 0 ? static_cast<uint32_t>(requestedHeight) : surface.systemHeight;
    surface.msaaSamples = flags.msaaSupported ? params.msaaSampleCount : 0;
    // A difference in srgb or wideColor is stored but sets none of the returned flags.
    surface.srgb = params.srgb;
    surface.wideColor = params.wideColor;
    surface.useCVTextureCache = params.useCVPixelBuffer;
    DorodSurfaceInputChanges changes;
    changes.system = systemChanged;
    changes.target = targetChanged;
    changes.msaa = msaaChanged;
    changes.pixelBuffer = pixelBufferChanged;
    changes.depth = depthChanged;
    return changes;
}

const DorodRenderingFlags& DorodGetRenderingFlags()
{
    return g_DisplayRenderingFlags;
}

void InitRenderingGLES(int api, bool (*hasExtension)(const char* name))
{
    // Any other API number is reported and leaves the current flags as they were.
    if (api != 2 && api != 3)
    {
        HeadlessHandleFailure("InitRenderingGLES", "DisplaySurfaceGLES", __LINE__,
                              "api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    DorodRenderingFlags flags;
    if (api == 3)
        flags.msaaSupported = flags.discardSupported = flags.packedDepthStencil = true;
    else
    {
        // The default lookup reads the extension string of the current context, so without a
        // callback the OpenGL ES 2 context has to be current before this call.
        bool (*has)(const char*) = hasExtension != nullptr ? hasExtension : &DisplayHasExtensionOfCurrentContext;
        flags.msaaSupported = has("GL_APPLE_framebuffer_multisample");
        flags.discardSupported = has("GL_EXT_discard_framebuffer");
        flags.packedDepthStencil = has("GL_OES_packed_depth_stencil");
    }
    g_DisplayRenderingFlags = flags;
}

void InitRenderingMTL()
{
    DorodRenderingFlags flags;
    flags.msaaSupported = true;
    const mtl::Bundle* bundle = DorodGetMetalBundle();
    flags.metalTextureUsage =
        bundle != nullptr && mtl::ClassHasProperty(bundle->ClassNamed(mtl::TextureDescriptor::kClassName), "usage");
    g_DisplayRenderingFlags = flags;
}

// Destroys the old buffers first, so it can be called again on a live record. It also sets
// colorFormat, which the MSAA colour buffer in CreateRenderingSurfaceGLES uses, so it has to run
// before that function on a new record.
void CreateSystemRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface)
{
    DisplayContextScope scope(surface.context);
    DestroySystemRenderingSurfaceGLES(surface);
    // The stand-in's layer is always opaque, without retained backing, in
    // RGBA8: its storage is that format.
    surface.colorFormat = kDisplayColorFormatRGBA8;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    surface.systemColorRB = renderbuffer;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // The storage comes from the layer and goes to the bound renderbuffer, so the bind above has
    // to come first.
    EAGLRenderbufferStorageFromDrawable(surface.context, GL_RENDERBUFFER, surface.layer);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    surface.systemFB = framebuffer;
    glBindFramebuffer(DisplayDrawTarget(surface), framebuffer);
    glFramebufferRenderbuffer(DisplayDrawTarget(surface), GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
}

void DestroySystemRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface)
{
    DisplayContextScope scope(surface.context);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(DisplayDrawTarget(surface), 0);
    // The layer's storage goes with its renderbuffer: the next one takes the
    // layer over.
    DeleteDisplayRenderbuffer(surface.systemColorRB);
    // Without a target or MSAA framebuffer the depth buffer hangs on the
    // system framebuffer.
    if (surface.targetFB == 0 && surface.msaaFB == 0)
        DeleteDisplayRenderbuffer(surface.depthRB);
    DeleteDisplayFramebuffer(surface.systemFB);
}

namespace
{
// The pixel buffer's texture, the buffer and the cache, in that order.
void ReleaseDisplayCVObjects(DorodDisplaySurfaceGLES& surface)
{
    // Clearing the fields matters as much as the release: a null cache tells
    // CreateRenderingSurfaceGLES to allocate ordinary storage, and a null cache texture tells
    // DestroyRenderingSurfaceGLES that the texture is its own to delete.
    ReleaseCVObject(surface.cvTextureCacheTexture);
    surface.cvTextureCacheTexture = nullptr;
    ReleaseCVObject(surface.cvPixelBuffer);
    surface.cvPixelBuffer = nullptr;
    ReleaseCVObject(surface.cvTextureCache);
    surface.cvTextureCache = nullptr;
}
} // namespace

// Builds only the layers the sizes and options call for. With a native size of 1170 x 2532 and a
// target of 585 x 1266 there is a target texture with its framebuffer; with equal sizes, no pixel
// buffer and 4 samples there is only the MSAA framebuffer; with equal sizes and neither option
// nothing is built and the system framebuffer is drawn to directly.
void CreateRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface)
{
    DisplayContextScope scope(surface.context);
    // This also clears the cache fields, so the tests below see only what this call creates.
    DestroyRenderingSurfaceGLES(surface);
    const GLsizei width = static_cast<GLsizei>(surface.targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface.targetHeight);
    if (surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight ||
        surface.useCVTextureCache != 0)
    {
        // With the pixel-buffer option the target colour is a pixel buffer's
        // texture; when the cache or the texture cannot be made (the error
        // is printed) it is an ordinary texture.
        if (surface.useCVTextureCache != 0)
            surface.cvTextureCache = CreateCVTextureCache();
        GLuint texture = 0;
        if (surface.cvTextureCache != nullptr)
        {
            void* pixelBuffer = nullptr;
            surface.cvTextureCacheTexture =
                CreateReadableRTFromCVTextureCache(surface.cvTextureCache, surface.targetWidth, surface.targetHeight, &pixelBuffer);
            surface.cvPixelBuffer = pixelBuffer;
            if (surface.cvTextureCacheTexture != nullptr)
                texture = GetGLTextureFromCVTextureCache(surface.cvTextureCacheTexture);
            // The release also nulls the cache field, which makes the rest of the function treat
            // the texture as an ordinary one.
            if (texture == 0)
                ReleaseDisplayCVObjects(surface);
        }
        if (texture == 0)
            glGenTextures(1, &texture);
        surface.targetColorRT = texture;
        // The caller's texture binding is saved here and put back once the framebuffer is set up.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minification filter expects mipmaps, and only level 0 exists here; without
        // this the texture would be incomplete for sampling. On OpenGL ES 2, sizes that are not
        // powers of two also need the clamped wrap modes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A texture from the cache already has the pixel buffer as its storage; allocating here
        // would detach it from that buffer.
        if (surface.cvTextureCache == nullptr)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        surface.targetFB = framebuffer;
        glBindFramebuffer(DisplayDrawTarget(surface), framebuffer);
        glFramebufferTexture2D(DisplayDrawTarget(surface), GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    // Counts of 0 and 1 both mean no multisampling. CreateSharedDepthbufferGLES uses the same
    // condition, so that colour and depth agree on their sample counts.
    if (g_DisplayRenderingFlags.msaaSupported && surface.msaaSamples > 1)
    {
        GLuint renderbuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        surface.msaaColorRB = renderbuffer;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        surface.msaaFB = framebuffer;
        glBindFramebuffer(DisplayDrawTarget(surface), framebuffer);
        DisplayMultisampleStorage(surface, surface.colorFormat);
        glFramebufferRenderbuffer(DisplayDrawTarget(surface), GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    }
}

void DestroyRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface)
{
    DisplayContextScope scope(surface.context);
    // A pixel buffer's texture belongs to its cache.
    if (surface.targetColorRT != 0 && surface.cvTextureCacheTexture == nullptr)
    {
        const GLuint texture = surface.targetColorRT;
        glDeleteTextures(1, &texture);
    }
    surface.targetColorRT = 0;
    // From OpenGL ES 3 on, drawing and reading have separate bindings, and both are reset before
    // the framebuffers go.
    if (DisplayContextIsES3(surface))
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ReleaseDisplayCVObjects(surface);
    DeleteDisplayFramebuffer(surface.targetFB);
    DeleteDisplayRenderbuffer(surface.msaaColorRB);
    DeleteDisplayFramebuffer(surface.msaaFB);
}

// Attaches to a framebuffer that must already exist, so it runs after the system and rendering
// surfaces are made. With depth disabled the old buffer is still destroyed and depthRB stays 0.
void CreateSharedDepthbufferGLES(DorodDisplaySurfaceGLES& surface)
{
    DisplayContextScope scope(surface.context);
    DestroySharedDepthbufferGLES(surface);
    if (surface.disableDepthAndStencil != 0)
        return;
    const bool packed = g_DisplayRenderingFlags.packedDepthStencil;
    surface.depthFormat = packed ? kDisplayDepth24Stencil8 : kDisplayDepthComponent24;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    surface.depthRB = renderbuffer;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (g_DisplayRenderingFlags.msaaSupported && surface.msaaSamples > 1)
        DisplayMultisampleStorage(surface, surface.depthFormat);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, static_cast<GLsizei>(surface.targetWidth),
                              static_cast<GLsizei>(surface.targetHeight));
    // Depth goes where drawing goes: the MSAA framebuffer if there is one, otherwise the target,
    // otherwise the system framebuffer. With both an MSAA and a target framebuffer, the target
    // gets no depth buffer.
    const uint32_t framebuffer =
        surface.msaaFB != 0 ? surface.msaaFB : surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
    glBindFramebuffer(DisplayDrawTarget(surface), framebuffer);
    glFramebufferRenderbuffer(DisplayDrawTarget(surface), GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    // The packed format serves both attachment points with one renderbuffer; with the depth-only
    // format there is no stencil buffer.
    if (packed)
        glFramebufferRenderbuffer(DisplayDrawTarget(surface), GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

void DestroySharedDepthbufferGLES(DorodDisplaySurfaceGLES& surface)
{
    DisplayContextScope scope(surface.context);
    DeleteDisplayRenderbuffer(surface.depthRB);
}

// The first step may already have deleted the depth buffer; its name is then 0 and the third step
// deletes nothing.
void DestroyDisplaySurfaceGLES(DorodDisplaySurfaceGLES& surface)
{
    DestroySystemRenderingSurfaceGLES(surface);
    DestroyRenderingSurfaceGLES(surface);
    DestroySharedDepthbufferGLES(surface);
    DestroyDorodRenderBuffersGLES(surface);
}

namespace
{
// Whether a re-creation would store and build nothing: the check each frame
// makes, kept apart from the work. The inputs equal to those of the last
// re-creation (whose stored record they would leave as it is) make every
// change test false; a native size that is not whole was kept as NaN, so it
// never matches. Anything else goes through the tests themselves.
bool DisplaySurfaceUnchanged(const DorodDisplaySurfaceGLES& surface, float nativeWidth, float nativeHeight,
                             const RenderingSurfaceParams& params)
{
    // A parameter that differs only in its bytes just costs a pass through the full tests. The
    // single & joins plain comparisons without side effects, so it gives the same result as &&.
    // The systemFB test makes a record whose surfaces were destroyed build again even when its
    // inputs repeat.
    return std::memcmp(&surface.appliedParams, &params, sizeof(RenderingSurfaceParams)) == 0 &&
           (nativeWidth == surface.appliedNativeWidth) & (nativeHeight == surface.appliedNativeHeight) &
               (surface.systemFB != 0) &
               (surface.appliedMsaaSupported == static_cast<int32_t>(g_DisplayRenderingFlags.msaaSupported));
}

// Out of line, so that the check stays a leaf.
[[gnu::noinline]] DorodSurfaceRebuild DisplayRecreateSurface(DorodDisplaySurfaceGLES& surface, float nativeWidth,
                                                             float nativeHeight, const RenderingSurfaceParams& params);
} // namespace

DorodSurfaceRebuild DorodRecreateSurfaceGLES(DorodDisplaySurfaceGLES& surface, float nativeWidth, float nativeHeight,
                                             const RenderingSurfaceParams& params)
{
    if (DisplaySurfaceUnchanged(surface, nativeWidth, nativeHeight, params))
        return DorodSurfaceRebuild();
    return DisplayRecreateSurface(surface, nativeWidth, nativeHeight, params);
}

namespace
{
DorodSurfaceRebuild DisplayRecreateSurface(DorodDisplaySurfaceGLES& surface, float nativeWidth, float nativeHeight,
                                           const RenderingSurfaceParams& params)
{
    DorodSurfaceRebuild rebuilt;
    // A size from a script is taken within what the device can allocate
    // (asked of the record's context once).
    if (params.renderW > 0 || params.renderH > 0)
        surface.appliedLargestSide = static_cast<int32_t>(DisplayLargestRenderbufferSide(surface.context));
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    if (DorodClampRenderingRequest(surface, params, &requestedWidth, &requestedHeight))
    {
        if (g_DisplayClampedRecord != &surface || g_DisplayClampedRequest[0] != params.renderW ||
            g_DisplayClampedRequest[1] != params.renderH)
            LogDisplaySurfaceError(Format("The rendering size %d x %d is larger than the device allows; it renders "
                                          "at %d x %d",
                                          params.renderW, params.renderH, requestedWidth, requestedHeight),
                                   __LINE__);
        g_DisplayClampedRecord = &surface;
        g_DisplayClampedRequest[0] = params.renderW;
        g_DisplayClampedRequest[1] = params.renderH;
    }

    // The comparison is made in floating point: a native size that is not a
    // whole number of pixels always counts as changed.
    const DorodSurfaceInputChanges changes =
        DorodTakeSurfaceInputs(surface, params, nativeWidth, nativeHeight, requestedWidth, requestedHeight);
    const DorodRenderingFlags& flags = g_DisplayRenderingFlags;

    // What a repeat of these inputs is checked against (a fractional native
    // size always counts as changed, so it is never kept).
    const float kNotWhole = std::numeric_limits<float>::quiet_NaN();
    // The request is kept as it was passed, not clamped, so an oversized one that repeats also
    // takes the short path. This follows DorodTakeSurfaceInputs because the lines below need the
    // new system size: a width of 1170.5 was stored as 1170, differs from it and is kept as NaN.
    surface.appliedParams = params;
    surface.appliedNativeWidth = nativeWidth == static_cast<float>(surface.systemWidth) ? nativeWidth : kNotWhole;
    surface.appliedNativeHeight = nativeHeight == static_cast<float>(surface.systemHeight) ? nativeHeight : kNotWhole;
    surface.appliedMsaaSupported = flags.msaaSupported ? 1 : 0;

    const bool anything = changes.system || surface.systemFB == 0 || changes.target || changes.msaa ||
                          changes.pixelBuffer || changes.depth;
    // Reached when the parameters differ but their effect does not: with a native and target width
    // of 1170, changing renderW from 0 to 1170 leaves the target as it is.
    if (!anything)
        return rebuilt;
    // Holds the context for all the steps below; the scopes inside the called functions find it
    // current and do not switch.
    DisplayContextScope scope(surface.context);
    // The order is fixed: the rendering surfaces use the system colour format, the depth buffer
    // attaches to a framebuffer from the earlier steps, and the engine's surfaces wrap the result.
    if (changes.system || surface.systemFB == 0)
    {
        CreateSystemRenderingSurfaceGLES(surface);
        rebuilt.system = true;
    }
    if (changes.system || changes.target || changes.msaa || changes.pixelBuffer)
    {
        CreateRenderingSurfaceGLES(surface);
        rebuilt.rendering = true;
    }
    // A new target framebuffer (the pixel-buffer option switched alone
    // included) takes the depth buffer over.
    if (changes.system || changes.target || changes.msaa || changes.depth || changes.pixelBuffer)
    {
        CreateSharedDepthbufferGLES(surface);
        rebuilt.depth = true;
    }
    // The engine's depth surface wraps the depth buffer: a new one (a change
    // of the depth option alone included) needs new engine surfaces too.
    if (rebuilt.rendering || rebuilt.system || rebuilt.depth)
    {
        CreateDorodRenderBuffersGLES(surface);
        rebuilt.engine = true;
    }
    return rebuilt;
}
} // namespace

// Limits the count to 0 through 4: -1 gives 0, 8 gives 4, and 3 stays 3, as nothing is rounded to
// a power of two.
int DorodClampMSAASampleCount(int antiAliasing)
{
    return antiAliasing < 0 ? 0 : antiAliasing > 4 ? 4 : antiAliasing;
}

int DorodGetDesiredMSAASampleCount(int defaultCount)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The default is used when there are no quality settings or they have no levels, and it is
    // clamped like a configured value.
    const int count = quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetAntiAliasing() : defaultCount;
    return DorodClampMSAASampleCount(count);
}

bool DorodGetSRGBRequested()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Linear colour space is what asks for sRGB surfaces; without player settings the answer is
    // false.
    return settings != nullptr && settings->GetActiveColorSpace() == kLinearColorSpace;
}

bool DorodGetSurfaceOptionFlag()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->metalFramebufferOnly;
}

bool DorodGetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}
