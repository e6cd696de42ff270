/*
 * Keeps the framebuffer objects of one GL context, one for each combination of surfaces, mip
 * level, slice and cube face, and puts off binding them until drawing needs it. Request notes the
 * wanted binding and finds or makes its framebuffer; Flush then binds it, sends viewport and
 * scissor, generates queued mip levels and carries out the load actions. A default binding, drawn
 * through a framebuffer the cache does not own, stands in when surfaces go away. Surfaces
 * destroyed with this context current are handled at once by DestroySurfaceHere; for others
 * ForgetSurfaceElsewhere only takes notes, which SetupContext works off later.
 */
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"

#include "Platform/EAGL/GLESShellHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace
{
// Label kinds of the call wrapper.
const int kFramebufferLabelTextureGLES = 7;
const int kFramebufferLabelRenderbufferGLES = 8;
const int kFramebufferLabelFramebufferGLES = 9;
const int kFramebufferLabelLengthGLES = 128;

// Bits that Flush combines for the device's ClearForLoadAction.
const uint32_t kFramebufferClearColorGLES = 1u;
const uint32_t kFramebufferClearDepthGLES = 2u;
const uint32_t kFramebufferClearStencilGLES = 4u;

// An unchecked downcast: every surface given to the cache must really be a SurfaceRecordGLES, or
// the renderbuffer fields read through it are garbage.
const SurfaceRecordGLES* AsRecordGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const SurfaceRecordGLES*>(surface);
}

// Surfaces carry 0 or 0xFFFFFFFF for "no renderbuffer"; keys hold 0.
uint32_t RenderbufferOfGLES(uint32_t name)
{
    return HasRenderbufferGLES(name) ? name : 0;
}

// Such surfaces have no GL object behind them. They are left out of depth keys, attachments, draw
// buffers and labels.
bool HasNoBufferGLES(const RenderSurfaceBase* surface)
{
    return (surface->flags & kSurfaceNoStorageGLES) != 0;
}

bool HasStencilFormatGLES(const RenderSurfaceBase* surface)
{
    return IsStencilFormat(static_cast<uint32_t>(surface->format));
}

// Returns null for a status it does not know, and CheckCompleteness then prints the number
// instead.
const char* FramebufferStatusNameGLES(GLenum status)
{
    switch (status)
    {
        case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
        case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
        case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
        default: return nullptr;
    }
}

// Compares surface pointers, not GL names, so two records that share a texture count as different
// surfaces.
bool SurfaceInBindingGLES(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (int i = 0; i < setup.colorCount; ++i)
        if (setup.color[i] == surface)
            return true;
    return setup.depth == surface;
}

// Takes the surface out of a binding: colours closed up, depth cleared.
bool RemoveFromBindingGLES(RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    // Closes the gap in place: with colours {A, B, C}, removing B leaves {A, C, null} and a count
    // of 2, so C moves from attachment 1 to attachment 0. The write index never passes the read
    // index, so no entry is lost.
    bool removed = false;
    int kept = 0;
    for (int i = 0; i < setup.colorCount; ++i)
    {
        if (setup.color[i] == surface)
        {
            removed = true;
            continue;
        }
        setup.color[kept++] = setup.color[i];
    }
    for (int i = kept; i < setup.colorCount; ++i)
        setup.color[i] = nullptr;
    setup.colorCount = kept;
    if (setup.depth == surface)
    {
        setup.depth = nullptr;
        removed = true;
    }
    return removed;
}
} // namespace

// ---- Keys ---------------------------------------------------------------------------------

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& other) const
{
    // This is the order of the cache's map. The count is compared first, so the loop covers only
    // slots that both keys use, and what lies in later slots has no influence.
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    for (int i = 0; i < colorCount; ++i)
    {
        if (colorTextures[i] != other.colorTextures[i])
            return colorTextures[i] < other.colorTextures[i];
        if (colorBuffers[i] != other.colorBuffers[i])
            return colorBuffers[i] < other.colorBuffers[i];
    }
    // Every field that changes what gets attached has to take part here. Two bindings differing
    // only in a field left out would share one framebuffer.
    return std::tie(hasDepth, depthBuffer, depthTexture, depthStencilBuffer, mipLevel, depthSlice, cubeFace) <
           std::tie(other.hasDepth, other.depthBuffer, other.depthTexture, other.depthStencilBuffer, other.mipLevel,
                    other.depthSlice, other.cubeFace);
}

// Built on operator< so that equality and the map's idea of "same key" cannot drift apart when a
// field is added.
bool FramebufferKeyGLES::operator==(const FramebufferKeyGLES& other) const
{
    return !(*this < other) && !(other < *this);
}

bool FramebufferKeyGLES::UsesTexture(uint32_t texture) const
{
    // Name 0 stands for "no texture" in a key. Without this test, destroying a surface that has no
    // texture would match each key that has an empty colour slot.
    if (texture == 0)
        return false;
    for (int i = 0; i < colorCount; ++i)
        if (colorTextures[i] == texture)
            return true;
    return hasDepth && depthTexture == texture;
}

bool FramebufferKeyGLES::UsesRenderbuffer(uint32_t renderbuffer) const
{
    // Rejects both spellings of "no renderbuffer", so a surface without one does not match the
    // keys that hold 0 for it.
    if (renderbuffer == 0 || renderbuffer == 0xFFFFFFFFu)
        return false;
    for (int i = 0; i < colorCount; ++i)
        if (colorBuffers[i] == renderbuffer)
            return true;
    return hasDepth && (depthBuffer == renderbuffer || depthStencilBuffer == renderbuffer);
}

// Reduces a binding to the names and selectors that decide its attachments. Sizes, formats and
// load or store actions are not part of it, and the surface pointers are not kept, so the key can
// outlive the surfaces.
FramebufferKeyGLES MakeFramebufferKeyGLES(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    key.colorCount = std::clamp<int32_t>(setup.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
    for (int i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceBase* color = setup.color[i];
        // A null colour keeps its slot, with both names 0, so the colours after it keep their
        // attachment index.
        if (color == nullptr)
            continue;
        key.colorTextures[i] = color->textureID.m_ID;
        key.colorBuffers[i] = RenderbufferOfGLES(AsRecordGLES(color)->renderbuffer);
    }
    // A single colour without storage counts as no colour at all: the key becomes the one of a
    // depth-only binding with the same depth and selectors, and both share a framebuffer.
    if (key.colorCount == 1 && setup.color[0] != nullptr && HasNoBufferGLES(setup.color[0]))
    {
        key.colorCount = 0;
        key.colorTextures[0] = 0;
        key.colorBuffers[0] = 0;
    }
    if (setup.depth != nullptr && !HasNoBufferGLES(setup.depth))
    {
        const SurfaceRecordGLES* depth = AsRecordGLES(setup.depth);
        key.hasDepth = true;
        key.depthTexture = depth->textureID.m_ID;
        key.depthBuffer = RenderbufferOfGLES(depth->renderbuffer);
        key.depthStencilBuffer = RenderbufferOfGLES(depth->stencilRenderbuffer);
    }
    // Mip level, slice and face belong to the attachment, so rendering to level 0 and then to
    // level 1 of one texture uses two framebuffers.
    key.mipLevel = setup.mipLevel;
    key.depthSlice = setup.depthSlice;
    key.cubeFace = setup.cubemapFace;
    return key;
}

FramebufferOptionsGLES FramebufferOptionsGLES::FromCaps(const CallWrapperGLES& api)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    FramebufferOptionsGLES options;
    // Where blits exist, reading and drawing have separate binding points. Attaching through the
    // draw one leaves the read binding alone.
    options.attachTarget = gles.hasFramebufferBlit ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    options.renderToMipLevels = caps.hasMipmappedRenderTextures || gles.isNotES2;
    // The capability and the loaded function are both required, as the calls go through the
    // pointer. The three discard options below follow from this one.
    options.canDiscard = gles.hasInvalidateFramebuffer && api.gl.glInvalidateFramebuffer != nullptr;
    options.discardWhenNotNeeded = options.canDiscard;
    // Tile-based GPUs without invalidation still save the load of the
    // tile's contents when it is cleared.
    options.clearWhenNotNeeded = !options.canDiscard && (gles.isPowerVROrMali || gles.isAdreno);
    options.discardOnStore = options.canDiscard;
    options.discardDefaultAtFrameEnd = options.canDiscard;
    options.depthTextureWithoutStencil = !caps.hasStencilInDepthTexture;
    // The same double test as for discards: a capability without its entry point counts as absent.
    options.useDrawBuffers = gles.hasDrawBuffers && api.gl.glDrawBuffers != nullptr;
    options.drawBufferNoneWithoutColor = options.useDrawBuffers;
    options.labels = gles.hasDebugLabel;
    options.coverageBuffer = gles.hasNVCoverageSample;
    options.multisampledRenderToTexture =
        gles.hasMultisampledRenderToTexture && api.gl.glFramebufferTexture2DMultisampleEXT != nullptr;
    options.multiview = gles.hasMultiview;
    options.multiviewMultisample = gles.hasMultiviewMultisample;
    options.sRGBFollowsTarget = caps.hasSRGBReadWrite;
    return options;
}

// ---- The cache ------------------------------------------------------------------------------

FramebufferCacheGLES::FramebufferCacheGLES(CallWrapperGLES& api, uint64_t contextId)
    : m_Api(api), m_ContextId(contextId), m_Options(FramebufferOptionsGLES::FromCaps(api)),
      m_DefaultFramebuffer{0, kNoContextIdGLES}
{
    // The order matters: the default binding points at these records, and the requested and bound
    // bindings are copies of it.
    ResetDefaultRecords();
    RebuildDefaultBinding();
    m_Requested = m_DefaultBinding;
    m_Bound = m_DefaultBinding;
    // The shell's display framebuffer is taken over only if it was made in this very context,
    // because framebuffer names are not shared between contexts.
    GLESDisplayFramebuffer display;
    if (GetGLESDisplayFramebuffer(display) && reinterpret_cast<uint64_t>(display.context) == contextId)
        SetDefaultFramebuffer(display.framebuffer, display.width, display.height);
    // Set last, since SetDefaultFramebuffer may just have replaced the default framebuffer.
    m_RequestedFramebuffer = m_DefaultFramebuffer;
}

FramebufferCacheGLES::~FramebufferCacheGLES()
{
    // The context's own framebuffers; the default one belongs to the shell.
    // A framebuffer of another context cannot be deleted from here; that
    // context is gone with it.
    if (m_Api.GetCurrentContextId() != m_ContextId)
        return;
    for (auto& entry : m_Framebuffers)
    {
        ContextObjectGLES framebuffer = entry.second.framebuffer;
        if (entry.second.owned && !(framebuffer == m_DefaultFramebuffer))
            m_Api.DeleteFramebuffer(framebuffer, m_DefaultFramebuffer);
    }
}

void FramebufferCacheGLES::ResetDefaultRecords()
{
    // The size outlives the reset: it comes from SetDefaultFramebuffer or the shell's surfaces and
    // could not be worked out again here.
    const int width = m_DefaultColor.width;
    const int height = m_DefaultColor.height;
    m_DefaultColor = SurfaceRecordGLES{};
    m_DefaultColor.width = width;
    m_DefaultColor.height = height;
    m_DefaultColor.depth = 1;
    m_DefaultColor.samples = 1;
    // Dimension 2 has no case of its own in Attach and is treated as a plain 2D texture.
    m_DefaultColor.dimension = 2;
    m_DefaultColor.format = kFormatR8G8B8A8_UNorm;
    m_DefaultColor.backBuffer = true;
    // Copied before colorSurface is set below, so the depth record does not take over that mark;
    // DiscardContents uses it to tell colours from depth.
    m_DefaultDepth = m_DefaultColor;
    m_DefaultDepth.format = 0;
    m_DefaultColor.colorSurface = true;
}

void FramebufferCacheGLES::RebuildDefaultBinding()
{
    m_DefaultBinding = RenderTargetSetup{};
    // The surfaces given to SetDefaultSurfaces take precedence; the cache's own records fill in
    // for a null one, so neither pointer of the default binding is null.
    m_DefaultBinding.color[0] = m_DefaultColorSurface != nullptr ? m_DefaultColorSurface : &m_DefaultColor;
    m_DefaultBinding.depth = m_DefaultDepthSurface != nullptr ? m_DefaultDepthSurface : &m_DefaultDepth;
    m_DefaultBinding.colorCount = 1;
    m_DefaultBinding.cubemapFace = -1;
    m_DefaultBinding.depthSlice = -1;
    // Entering the default binding in the map makes FindOrCreate return the default framebuffer
    // for it. With owned false, neither the destructor nor DeleteMatching deletes the GL object.
    EntryGLES& entry = m_Framebuffers[MakeFramebufferKeyGLES(m_DefaultBinding)];
    entry.framebuffer = m_DefaultFramebuffer;
    entry.owned = false;
}

void FramebufferCacheGLES::SetDefaultFramebuffer(uint32_t name, int width, int height)
{
    // Both questions compare against the present default and must be answered before it is
    // replaced.
    const bool wasRequested = IsDefaultRequested();
    const bool wasBound = m_BoundFramebuffer == m_DefaultFramebuffer;
    // Name 0 carries no context id, the same form the constructor starts with; a real name belongs
    // to this context.
    m_DefaultFramebuffer = {name, name != 0 ? m_ContextId : kNoContextIdGLES};
    m_DefaultColor.width = m_DefaultDepth.width = width;
    m_DefaultColor.height = m_DefaultDepth.height = height;
    RebuildDefaultBinding();
    // A requested default binding follows the new framebuffer and its size: viewport and scissor
    // go back to the full area, replacing any rectangle set before.
    if (wasRequested)
    {
        m_RequestedFramebuffer = m_DefaultFramebuffer;
        m_RequestedViewport = {0, 0, width, height};
        m_RequestedScissor = m_RequestedViewport;
    }
    // The old default may still be bound in GL, so the next Flush has to bind again even if no new
    // request comes.
    if (wasBound)
        m_Pending = true;
}

void FramebufferCacheGLES::SetDefaultSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    const bool wasRequested = IsDefaultRequested();
    const bool wasBound = m_Bound.color[0] == m_DefaultBinding.color[0] && m_Bound.depth == m_DefaultBinding.depth;
    // The pointers are kept, not the contents: the surfaces must stay alive until they are
    // replaced here. Null goes back to the cache's own record.
    m_DefaultColorSurface = color;
    m_DefaultDepthSurface = depth;
    RebuildDefaultBinding();
    if (wasRequested)
        m_Requested = m_DefaultBinding;
    if (wasBound)
        m_Bound = m_DefaultBinding;
}

void FramebufferCacheGLES::SetBackBufferSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // A pair the shell registered with its framebuffer (or one drawn into
    // before) is drawn through that framebuffer from now on.
    RenderTargetSetup given;
    // The casts only serve to fill in a binding for the key lookup; nothing is written through
    // these pointers.
    given.color[0] = const_cast<RenderSurfaceBase*>(color);
    given.colorCount = color != nullptr ? 1 : 0;
    given.depth = const_cast<RenderSurfaceBase*>(depth);
    given.cubemapFace = -1;
    given.depthSlice = -1;
    if (color != nullptr && !HasNoBufferGLES(color))
    {
        auto found = m_Framebuffers.find(MakeFramebufferKeyGLES(given));
        if (found != m_Framebuffers.end() && found->second.framebuffer.name != 0)
            m_DefaultFramebuffer = found->second.framebuffer;
    }
    if (color != nullptr)
    {
        // Assigns the base part only, so the record's own renderbuffer names stay as they are. The
        // assignment also overwrites backBuffer, which must be set again because Request picks the
        // default framebuffer by it.
        static_cast<RenderSurfaceBase&>(m_DefaultColor) = *color;
        m_DefaultColor.backBuffer = true;
    }
    if (depth != nullptr)
    {
        static_cast<RenderSurfaceBase&>(m_DefaultDepth) = *depth;
        m_DefaultDepth.backBuffer = true;
    }
    const bool wasRequested = IsDefaultRequested();
    RebuildDefaultBinding();
    m_DefaultFramebuffer = FindOrCreate(m_DefaultBinding);
    if (wasRequested)
        m_RequestedFramebuffer = m_DefaultFramebuffer;
}

void FramebufferCacheGLES::RegisterFramebuffer(const RenderTargetSetup& setup, const ContextObjectGLES& framebuffer)
{
    // Replaces an entry with the same key. As owned is false, the framebuffer stays its maker's:
    // the cache drops the entry when one of the surfaces goes, but does not delete the object.
    EntryGLES& entry = m_Framebuffers[MakeFramebufferKeyGLES(setup)];
    entry.framebuffer = framebuffer;
    entry.owned = false;
}

void FramebufferCacheGLES::SetupContext()
{
    ResetDefaultRecords();
    RebuildDefaultBinding();
    m_Pending = true;
    // Takes over what the wrapper believes is bound, since the cache's own note may date from
    // before the reset.
    m_BoundFramebuffer = m_Api.GetFramebufferBinding(0);
    ForgetAppliedRectangles();
    // ForgetSurfaceElsewhere clears these marks when it takes a surface out of a binding. The
    // bindings move to usable surfaces first, and only then are the framebuffers of the destroyed
    // ones deleted below.
    Reselect(!m_BoundUnaffected, !m_RequestedUnaffected);
    m_BoundUnaffected = true;
    m_RequestedUnaffected = true;
    DoDeferredDeletions();
    GenerateQueuedMips();
}

// ---- Making framebuffers -------------------------------------------------------------------

ContextObjectGLES FramebufferCacheGLES::FindOrCreate(const RenderTargetSetup& setup)
{
    // A hit returns without any GL call. A miss binds the new framebuffer for a moment in order to
    // attach to it, then puts the earlier binding back.
    const FramebufferKeyGLES key = MakeFramebufferKeyGLES(setup);
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second.framebuffer;

    const ContextObjectGLES framebuffer = m_Api.GenFramebuffer();
    // Read before the bind below, as the wrapper reports the new framebuffer afterwards.
    const ContextObjectGLES previous = m_Api.GetFramebufferBinding(0);
    m_Api.BindFramebuffer(0, framebuffer);
    const GLenum target = m_Options.attachTarget;

    // Becomes true once a colour is attached as multiview, and the depth attachment then follows
    // it: GL calls a framebuffer incomplete when its attachments differ in their number of views.
    bool multiview = false;
    for (int i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceBase* color = setup.color[i];
        if (color == nullptr || HasNoBufferGLES(color))
            continue;
        const SurfaceRecordGLES& record = *AsRecordGLES(color);
        FramebufferTextureGLES texture;
        // A multisampled surface renders into its renderbuffer (its texture
        // is where it resolves).
        const bool found = !HasRenderbufferGLES(record.renderbuffer) && m_Device != nullptr &&
                           color->textureID.IsValid() && m_Device->FindFramebufferTexture(color->textureID, texture) &&
                           texture.name != 0;
        // A colour with a texture but format 0 goes to the renderbuffer branch, where name 0
        // leaves the attachment point empty.
        if (found && color->format != 0)
        {
            const bool surfaceMultiview = (color->flags & kSurfaceMultiviewGLES) != 0;
            Attach(texture, record, GL_COLOR_ATTACHMENT0 + i, setup, surfaceMultiview);
            multiview = multiview || surfaceMultiview;
        }
        else if (m_Api.gl.glFramebufferRenderbuffer != nullptr)
            m_Api.gl.glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER,
                                               RenderbufferOfGLES(record.renderbuffer));
    }

    if (key.hasDepth)
    {
        const SurfaceRecordGLES& depth = *AsRecordGLES(setup.depth);
        const bool hasStencil = HasStencilFormatGLES(&depth);
        FramebufferTextureGLES texture;
        const bool found = !HasRenderbufferGLES(depth.renderbuffer) && m_Device != nullptr &&
                           depth.textureID.IsValid() && m_Device->FindFramebufferTexture(depth.textureID, texture) &&
                           texture.name != 0;
        if (found)
        {
            Attach(texture, depth, GL_DEPTH_ATTACHMENT, setup, multiview);
            // With no stencil in the format, or none available in depth textures, the stencil
            // point is emptied. Otherwise a separate stencil renderbuffer is preferred, and
            // without one the depth texture itself serves both points.
            if (!hasStencil || m_Options.depthTextureWithoutStencil)
            {
                if (m_Api.gl.glFramebufferTexture2D != nullptr)
                    m_Api.gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            }
            else if (HasRenderbufferGLES(depth.stencilRenderbuffer) && m_Api.gl.glFramebufferRenderbuffer != nullptr)
                m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                   depth.stencilRenderbuffer);
            else
                Attach(texture, depth, GL_STENCIL_ATTACHMENT, setup, multiview);
        }
        else if (m_Api.gl.glFramebufferRenderbuffer != nullptr)
        {
            const uint32_t buffer = RenderbufferOfGLES(depth.renderbuffer);
            m_Api.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffer);
            // With a stencil format, depth buffer 5 and stencil buffer 6 go to their own points;
            // if there is no separate stencil buffer, 5 is a packed one and goes to both. Without
            // a stencil format the stencil point gets 0.
            const uint32_t stencil =
                hasStencil ? (HasRenderbufferGLES(depth.stencilRenderbuffer) ? depth.stencilRenderbuffer : buffer) : 0;
            m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    // Draw buffers are state of the framebuffer object, so setting them once while it is bound is
    // enough. Entry i must be attachment i or GL_NONE: colours {A, null, C} give attachment 0,
    // GL_NONE, attachment 2.
    if (key.colorCount > 0 && m_Options.useDrawBuffers)
    {
        uint32_t buffers[RenderTargetSetup::kMaxColorSurfaces];
        for (int i = 0; i < key.colorCount; ++i)
            buffers[i] = setup.color[i] != nullptr && !HasNoBufferGLES(setup.color[i]) ? GL_COLOR_ATTACHMENT0 + i
                                                                                        : GL_NONE;
        m_Api.SetDrawBuffers(key.colorCount, buffers);
    }
    else if (key.colorCount == 0 && m_Options.drawBufferNoneWithoutColor)
    {
        const uint32_t none = GL_NONE;
        m_Api.SetDrawBuffers(1, &none);
    }

    if (m_Options.labels)
        LabelFramebuffer(framebuffer, setup);
    // An incomplete framebuffer is only logged. It is still stored and returned, so the message
    // appears when it is made and not at each use.
    CheckCompleteness(framebuffer);

    RestoreBinding(previous);
    // Marked as owned: DeleteMatching or the destructor will delete it.
    m_Framebuffers[key] = EntryGLES{framebuffer, true};
    return framebuffer;
}

void FramebufferCacheGLES::RestoreBinding(const ContextObjectGLES& previous)
{
    // After a reset GL's binding is not known: the default framebuffer
    // stands in until the pending binding is applied.
    if (previous == kUnboundContextObjectGLES)
    {
        m_Api.BindFramebuffer(0, m_DefaultFramebuffer);
        m_Pending = true;
    }
    else
        m_Api.BindFramebuffer(0, previous);
}

ContextObjectGLES FramebufferCacheGLES::FindOrCreateForColor(RenderSurfaceBase* color)
{
    // Slice -1 selects all layers where Attach can do that. A null colour gives a binding without
    // colours.
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depthSlice = -1;
    return FindOrCreate(setup);
}

ContextObjectGLES FramebufferCacheGLES::FindOrCreateForDepth(RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.depth = depth;
    setup.depthSlice = -1;
    return FindOrCreate(setup);
}

void FramebufferCacheGLES::Attach(const FramebufferTextureGLES& texture, const SurfaceRecordGLES& surface,
                                  uint32_t attachment, const RenderTargetSetup& setup, bool multiview)
{
    // Works on whatever framebuffer is bound to attachTarget, so the caller must have bound the
    // right one. A missing entry point means that nothing is attached, which then shows up in
    // CheckCompleteness.
    const FunctionTableGLES& gl = m_Api.gl;
    const GLenum target = m_Options.attachTarget;
    int level = setup.mipLevel;
    if (level != 0 && !m_Options.renderToMipLevels)
    {
        LogString("Warning: Rendering to mipmap levels other than zero is not supported on this device", __FILE__,
                  __LINE__, kLogModeWarning);
        level = 0;
    }
    // A mip count of 0 is taken as 1. Level 5 of a texture with four levels becomes 3, the last
    // one, and a negative level becomes 0.
    const int levels = std::max(texture.mipCount, 1);
    if (level >= levels)
        level = levels - 1;
    level = std::max(level, 0);
    const int slice = setup.depthSlice;
    const int face = setup.cubemapFace;
    const int samples = surface.samples;

    switch (surface.dimension)
    {
        case 4: // cube
            // The whole cube is attached as layers only if neither slice nor face was chosen. If
            // the entry point is missing, face -1 is clamped to 0 and the positive X face is used.
            if (slice == -1 && face == -1 && gl.glFramebufferTexture != nullptr)
                gl.glFramebufferTexture(target, attachment, texture.name, level);
            else if (gl.glFramebufferTexture2D != nullptr)
            {
                GLenum faceTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5));
                if (face > 5)
                    faceTarget = GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
                gl.glFramebufferTexture2D(target, attachment, faceTarget, texture.name, level);
            }
            return;
        case 5: // 2D array
            // Multiview draws all layers in one pass, so it applies only when no single slice is
            // chosen. Otherwise the array is handled like the 3D and cube-array textures below.
            if (slice == -1 && multiview && m_Options.multiview)
            {
                const int views = std::max(surface.depth, 1);
                const GLenum points[2] = {attachment, GL_DEPTH_STENCIL_ATTACHMENT};
                const int pointCount = attachment == GL_STENCIL_ATTACHMENT ? 2 : 1;
                for (int i = 0; i < pointCount; ++i)
                {
                    if (samples > 1 && m_Options.multiviewMultisample &&
                        gl.glFramebufferTextureMultisampleMultiviewOVR != nullptr)
                        gl.glFramebufferTextureMultisampleMultiviewOVR(GL_DRAW_FRAMEBUFFER, points[i], texture.name,
                                                                       level, samples, 0, views);
                    else if (gl.glFramebufferTextureMultiviewOVR != nullptr)
                        gl.glFramebufferTextureMultiviewOVR(GL_DRAW_FRAMEBUFFER, points[i], texture.name, level, 0,
                                                            views);
                }
                return;
            }
            [[fallthrough]];
        case 3: // 3D
        case 6: // cube array
            // Slice -1 attaches the texture with all its layers. Without glFramebufferTexture, or
            // with a chosen slice, one layer is attached, and -1 becomes layer 0.
            if (slice == -1 && gl.glFramebufferTexture != nullptr)
                gl.glFramebufferTexture(target, attachment, texture.name, level);
            else if (gl.glFramebufferTextureLayer != nullptr)
                gl.glFramebufferTextureLayer(target, attachment, texture.name, level, std::max(slice, 0));
            return;
        default:
            // With this extension the samples live only during rendering and are resolved into the
            // single-sampled texture by the driver, so no separate multisampled renderbuffer is
            // needed.
            if (samples > 1 && m_Options.multisampledRenderToTexture &&
                gl.glFramebufferTexture2DMultisampleEXT != nullptr)
                gl.glFramebufferTexture2DMultisampleEXT(target, attachment, GL_TEXTURE_2D, texture.name, level,
                                                        samples);
            else if (gl.glFramebufferTexture2D != nullptr)
                gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture.name, level);
            return;
    }
}

void FramebufferCacheGLES::LabelFramebuffer(const ContextObjectGLES& framebuffer, const RenderTargetSetup& setup)
{
    // The framebuffer takes over the label its surfaces have in common. If colour and depth are
    // both "Shadow" it is named "Shadow"; if one differs or has no label, the framebuffer gets
    // none.
    std::string common;
    bool first = true;
    bool same = true;
    const auto take = [&](const RenderSurfaceBase* surface) {
        char label[kFramebufferLabelLengthGLES] = {};
        int length = 0;
        FramebufferTextureGLES texture;
        // The renderbuffer is asked first, in the same order of preference in which FindOrCreate
        // attaches.
        const uint32_t buffer = AsRecordGLES(surface)->renderbuffer;
        if (HasRenderbufferGLES(buffer))
            m_Api.GetObjectLabel(kFramebufferLabelRenderbufferGLES, buffer, kFramebufferLabelLengthGLES, &length,
                                 label);
        else if (surface->textureID.IsValid() && m_Device != nullptr &&
                 m_Device->FindFramebufferTexture(surface->textureID, texture) && texture.name != 0)
            m_Api.GetObjectLabel(kFramebufferLabelTextureGLES, texture.name, kFramebufferLabelLengthGLES, &length,
                                 label);
        // Ends the text inside the array even if a long label filled it completely.
        label[kFramebufferLabelLengthGLES - 1] = '\0';
        if (first)
            common = label;
        else if (common != label)
            same = false;
        first = false;
    };
    const int count = std::clamp<int32_t>(setup.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
    for (int i = 0; i < count; ++i)
        if (setup.color[i] != nullptr && !HasNoBufferGLES(setup.color[i]))
            take(setup.color[i]);
    if (setup.depth != nullptr && !HasNoBufferGLES(setup.depth))
        take(setup.depth);
    if (!first && same && !common.empty())
        m_Api.ObjectLabel(kFramebufferLabelFramebufferGLES, framebuffer.name, common.c_str());
}

void FramebufferCacheGLES::CheckCompleteness(const ContextObjectGLES& framebuffer)
{
    // Looks at the framebuffer bound to attachTarget, and the argument is used only for the
    // message. It must run before FindOrCreate restores the earlier binding.
    if (m_Api.gl.glCheckFramebufferStatus == nullptr)
        return;
    const GLenum status = m_Api.gl.glCheckFramebufferStatus(m_Options.attachTarget);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    char message[160];
    const char* name = FramebufferStatusNameGLES(status);
    if (name != nullptr)
        std::snprintf(message, sizeof(message), "OpenGL ES: framebuffer %u is incomplete (%s)", framebuffer.name,
                      name);
    else
        std::snprintf(message, sizeof(message), "OpenGL ES: framebuffer %u is incomplete (status 0x%04X)",
                      framebuffer.name, static_cast<unsigned>(status));
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// ---- Requests and flushes ------------------------------------------------------------------

void FramebufferCacheGLES::Request(const RenderTargetSetup& setup)
{
    // The bound binding's "discard" store actions are honoured first.
    uint32_t colorMask = 0;
    bool depth = false;
    const int boundCount = std::clamp<int32_t>(m_Bound.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
    for (int i = 0; i < boundCount; ++i)
    {
        // The mark is taken back as it is read, so one discard request leads to one invalidation
        // and not to one at every later change of binding.
        if (m_Bound.color[i] != nullptr && m_Bound.color[i]->storeAction == 3)
        {
            m_Bound.color[i]->storeAction = 0;
            colorMask |= 1u << i;
        }
    }
    if (m_Bound.depth != nullptr && m_Bound.depth->storeAction == 3)
    {
        m_Bound.depth->storeAction = 0;
        depth = true;
    }
    // Must happen while m_BoundFramebuffer still describes the old binding: the code below may
    // make and bind other framebuffers.
    if (colorMask != 0 || depth)
        DiscardBound(colorMask, depth);

    m_Requested = setup;
    // The drawing binding is switched by the next Flush. Several requests in a row therefore cost
    // one switch, although FindOrCreate below may already make the framebuffer.
    m_Pending = true;
    m_RequestedUnaffected = true;
    // The first colour gives the size, or the depth surface if there is none. A 1024 by 512
    // surface sets viewport and scissor to {0, 0, 1024, 512}; callers wanting less must call
    // ApplyViewport and ApplyScissor after the request.
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : nullptr;
    if (first == nullptr)
        first = setup.depth;
    const int width = first != nullptr ? first->width : 0;
    const int height = first != nullptr ? first->height : 0;
    m_RequestedViewport = {0, 0, width, height};
    m_RequestedScissor = m_RequestedViewport;
    // The back buffer's surfaces are drawn through the default framebuffer
    // whatever else the binding names.
    const bool backBuffer = setup.colorCount > 0 ? setup.color[0] != nullptr && setup.color[0]->backBuffer
                                                 : setup.depth != nullptr && setup.depth->backBuffer;
    m_RequestedFramebuffer = backBuffer ? m_DefaultFramebuffer : FindOrCreate(setup);
}

void FramebufferCacheGLES::RequestDefault()
{
    Request(m_DefaultBinding);
}

bool FramebufferCacheGLES::IsDefaultRequested() const
{
    // Compares keys, not pointers, so other surface records with the same GL names and selectors
    // also count as the default binding.
    return MakeFramebufferKeyGLES(m_Requested) == MakeFramebufferKeyGLES(m_DefaultBinding);
}

void FramebufferCacheGLES::Select(const RenderTargetSetup& setup, const ContextObjectGLES& framebuffer)
{
    // Binds at once and records the result, but leaves m_Pending as it is; Flush and Reselect
    // clear it themselves.
    m_Bound = setup;
    m_BoundFramebuffer = framebuffer;
    m_BoundUnaffected = true;
    m_Api.BindFramebuffer(0, framebuffer);
    SendRectangles();
}

void FramebufferCacheGLES::SelectDefault()
{
    Select(m_DefaultBinding, m_DefaultFramebuffer);
}

void FramebufferCacheGLES::SelectRequested()
{
    Select(m_Requested, m_RequestedFramebuffer);
}

void FramebufferCacheGLES::SendRectangles()
{
    const FunctionTableGLES& gl = m_Api.gl;
    // Viewport and scissor are state of the context and survive a change of framebuffer, so they
    // are sent only if they differ from the last ones sent or if those are no longer known.
    if (!(m_ViewportSent && m_SentViewport == m_RequestedViewport) && gl.glViewport != nullptr)
    {
        gl.glViewport(m_RequestedViewport.x, m_RequestedViewport.y, m_RequestedViewport.width,
                      m_RequestedViewport.height);
        m_SentViewport = m_RequestedViewport;
        m_ViewportSent = true;
    }
    if (!(m_ScissorSent && m_SentScissor == m_RequestedScissor) && gl.glScissor != nullptr)
    {
        gl.glScissor(m_RequestedScissor.x, m_RequestedScissor.y, m_RequestedScissor.width,
                     m_RequestedScissor.height);
        m_SentScissor = m_RequestedScissor;
        m_ScissorSent = true;
    }
}

void FramebufferCacheGLES::Flush()
{
    if (!m_Pending)
        return;
    // The new framebuffer is bound before the mips are generated, so that surfaces drawn into
    // earlier are normally no longer render targets when their levels are built.
    SelectRequested();
    GenerateQueuedMips();

    uint32_t colorMask = 0;
    bool firstColorNotNeeded = false;
    bool depthNotNeeded = false;
    const int count = std::clamp<int32_t>(m_Bound.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* color = m_Bound.color[i];
        if (color == nullptr)
            continue;
        // Load action 2 says that the old contents are not needed. It is collected here and reset
        // to 0 below, so it applies to the first flush of a binding only.
        if (color->loadAction == 2)
        {
            colorMask |= 1u << i;
            if (i == 0)
                firstColorNotNeeded = true;
        }
        color->loadAction = 0;
        // The surface is about to be drawn into, so its mip levels are due at a later flush. The
        // search keeps it from being queued twice.
        if ((color->flags & kSurfaceMipsGLES) != 0 && (color->flags & kSurfaceAutoMipsGLES) != 0 &&
            std::find(m_MipQueue.begin(), m_MipQueue.end(), color) == m_MipQueue.end())
            m_MipQueue.push_back(color);
    }
    if (m_Bound.depth != nullptr)
    {
        depthNotNeeded = m_Bound.depth->loadAction == 2;
        m_Bound.depth->loadAction = 0;
    }

    if (m_Options.discardWhenNotNeeded)
    {
        if (colorMask != 0 || depthNotNeeded)
            DiscardBound(colorMask, depthNotNeeded);
    }
    else if (m_Options.clearWhenNotNeeded && m_Device != nullptr)
    {
        // The clear covers only the first colour, and depth always goes with stencil. If only the
        // depth contents are not needed, the flags are 2 | 4 = 6.
        const uint32_t flags = (firstColorNotNeeded ? kFramebufferClearColorGLES : 0u) |
                               (depthNotNeeded ? kFramebufferClearDepthGLES | kFramebufferClearStencilGLES : 0u);
        // Cleared before the call: should the device's clear come back into Flush, it returns at
        // once instead of starting again.
        m_Pending = false;
        if (flags != 0)
            m_Device->ClearForLoadAction(flags);
    }
    m_Pending = false;
}

void FramebufferCacheGLES::MarkForRebind()
{
    // What the wrapper mirrors may be stale after outside GL calls; binding
    // through it again re-sends the framebuffer.
    m_Api.m_State.drawFramebuffer = kUnboundContextObjectGLES;
    m_Pending = true;
    ForgetAppliedRectangles();
}

bool FramebufferCacheGLES::IsDefaultBound() const
{
    // Framebuffer 0 is compared by name alone, so a different context id in the wrapper's record
    // does not hide that the default is bound.
    return m_Api.GetFramebufferBinding(0) == m_DefaultFramebuffer ||
           (m_DefaultFramebuffer.name == 0 && m_Api.GetFramebufferBinding(0).name == 0);
}

void FramebufferCacheGLES::ApplyViewport(const RectInt& rect)
{
    // While a binding is pending the rectangle is only remembered, and the flush sends it together
    // with the framebuffer. Otherwise it goes to GL now, unless GL already has it.
    m_RequestedViewport = rect;
    if (!m_Pending && !(m_ViewportSent && m_SentViewport == rect) && m_Api.gl.glViewport != nullptr)
    {
        m_Api.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
        m_SentViewport = rect;
        m_ViewportSent = true;
    }
}

void FramebufferCacheGLES::ApplyScissor(const RectInt& rect)
{
    // Follows the same rule as the viewport: remembered first, sent now only if no binding is
    // pending.
    m_RequestedScissor = rect;
    if (!m_Pending && !(m_ScissorSent && m_SentScissor == rect) && m_Api.gl.glScissor != nullptr)
    {
        m_Api.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
        m_SentScissor = rect;
        m_ScissorSent = true;
    }
}

void FramebufferCacheGLES::ForgetAppliedRectangles()
{
    // The remembered values stay but no longer count, so the next rectangle is sent even if it is
    // equal to the last one.
    m_ViewportSent = false;
    m_ScissorSent = false;
}

// ---- Discards ---------------------------------------------------------------------------------

void FramebufferCacheGLES::SetDefaultLoadActions(uint8_t color, uint8_t depth)
{
    // Written through the default binding's pointers, so it reaches the surfaces given to
    // SetDefaultSurfaces as well as the cache's own records. The next Flush that binds them uses
    // the values up.
    m_DefaultBinding.color[0]->loadAction = color;
    m_DefaultBinding.depth->loadAction = depth;
}

void FramebufferCacheGLES::DiscardBound(uint32_t colorMask, bool depth)
{
    if (!m_Options.canDiscard || m_Api.gl.glInvalidateFramebuffer == nullptr)
        return;
    // Room for every colour plus depth and stencil.
    GLenum attachments[RenderTargetSetup::kMaxColorSurfaces + 2];
    GLsizei count = 0;
    // GL names the parts of framebuffer 0 differently from those of a framebuffer object. For an
    // object, mask 5 gives attachments 0 and 2; framebuffer 0 has a single colour, so mask 3 gives
    // GL_COLOR and a GL_NONE, which is removed below.
    const bool named = m_BoundFramebuffer.name != 0;
    for (int i = 0; i < RenderTargetSetup::kMaxColorSurfaces; ++i)
        if ((colorMask & (1u << i)) != 0)
            attachments[count++] = named ? GL_COLOR_ATTACHMENT0 + i : (i == 0 ? GL_COLOR : GL_NONE);
    count = static_cast<GLsizei>(std::remove(attachments, attachments + count, GLenum(GL_NONE)) - attachments);
    bool withDepth = depth;
    // For framebuffer 0, depth is named only if the bound depth surface has a depth format.
    if (withDepth && !named)
        withDepth = m_Bound.depth != nullptr && IsDepthGraphicsFormat(static_cast<uint32_t>(m_Bound.depth->format));
    if (withDepth)
    {
        if (m_Options.discardStencilSeparately)
        {
            const GLenum stencil = named ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
            m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &stencil);
        }
        attachments[count++] = named ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
        if (!m_Options.discardStencilSeparately)
            attachments[count++] = named ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    }
    if (count > 0)
        m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void FramebufferCacheGLES::DiscardDefault()
{
    // Invalidation acts on the bound framebuffer, so nothing happens unless that is the default
    // one. The colour mask is 0: the picture is kept, only depth and stencil are given up.
    if (!m_Options.discardDefaultAtFrameEnd || !IsDefaultBound())
        return;
    DiscardBound(0, true);
}

void FramebufferCacheGLES::DiscardContents(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // No GL call is made here; the surface only gets marks. Store action 3 is carried out by the
    // next Request, load action 2 by the Flush that binds the surface again.
    bool requested = false;
    if (surface->colorSurface)
    {
        for (int i = 0; i < m_Requested.colorCount && i < RenderTargetSetup::kMaxColorSurfaces; ++i)
            requested = requested || m_Requested.color[i] == surface;
    }
    else
        requested = m_Requested.depth == surface;
    if (requested)
        surface->storeAction = m_Options.discardOnStore ? 3 : 0;
    // Set only where Flush can make use of it, by discarding or by clearing; elsewhere the
    // contents are loaded as usual.
    surface->loadAction = m_Options.discardWhenNotNeeded || m_Options.clearWhenNotNeeded ? 2 : 0;
}

// ---- Destroying surfaces ---------------------------------------------------------------------

template<class Match>
void FramebufferCacheGLES::DeleteMatching(Match match)
{
    // Deleting binds each framebuffer in turn, so the binding is noted here and put back at the
    // end.
    const ContextObjectGLES previous = m_Api.GetFramebufferBinding(0);
    bool previousDeleted = false;
    bool any = false;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        const FramebufferKeyGLES& key = it->first;
        ContextObjectGLES framebuffer = it->second.framebuffer;
        // The default framebuffer is kept even if its key matches; the callers move the bindings
        // themselves.
        if (framebuffer.name == 0 || framebuffer == m_DefaultFramebuffer || !match(key))
        {
            ++it;
            continue;
        }
        if (!it->second.owned)
        {
            // A framebuffer registered from outside is its maker's to
            // delete; the entry goes, or a later surface with the same
            // names would find it.
            if (framebuffer == m_BoundFramebuffer)
                m_BoundFramebuffer = kUnboundContextObjectGLES;
            if (framebuffer == m_RequestedFramebuffer)
                m_RequestedFramebuffer = kUnboundContextObjectGLES;
            it = m_Framebuffers.erase(it);
            continue;
        }
        any = true;
        const GLenum target = m_Options.attachTarget;
        m_Api.BindFramebuffer(0, framebuffer);
        // The attachments are taken off before the framebuffer is deleted. The key tells how many
        // colour points were in use.
        if (m_Api.gl.glFramebufferTexture2D != nullptr)
            for (int i = 0; i < key.colorCount; ++i)
                m_Api.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (key.hasDepth && m_Api.gl.glFramebufferRenderbuffer != nullptr)
        {
            m_Api.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        if (framebuffer == previous)
            previousDeleted = true;
        // The cache's notes must not keep a deleted name: GL may hand out the same name again for
        // a new framebuffer.
        if (framebuffer == m_BoundFramebuffer)
            m_BoundFramebuffer = kUnboundContextObjectGLES;
        if (framebuffer == m_RequestedFramebuffer)
            m_RequestedFramebuffer = kUnboundContextObjectGLES;
        m_Api.DeleteFramebuffer(framebuffer, m_DefaultFramebuffer);
        it = m_Framebuffers.erase(it);
    }
    // If nothing was deleted, the binding was not touched. If the earlier framebuffer was itself
    // deleted, whatever the wrapper reports now is used in its place.
    if (any)
        RestoreBinding(previousDeleted ? m_Api.GetFramebufferBinding(0) : previous);
}

void FramebufferCacheGLES::ForgetSurfaceElsewhere(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Makes no GL calls, because this cache's context need not be current. The cleared marks tell
    // SetupContext which bindings have lost a surface.
    if (RemoveFromBindingGLES(m_Requested, surface))
        m_RequestedUnaffected = false;
    if (RemoveFromBindingGLES(m_Bound, surface))
        m_BoundUnaffected = false;
    const SurfaceRecordGLES* record = AsRecordGLES(surface);
    // The names are copied out, since the surface may be gone by the time DoDeferredDeletions
    // looks for framebuffers that use them.
    if (surface->textureID.IsValid())
        m_DeferredTextures.push_back(surface->textureID.m_ID);
    for (uint32_t name : {record->renderbuffer, record->stencilRenderbuffer})
        if (name != 0 && name != 0xFFFFFFFFu)
            m_DeferredBuffers.push_back(name);
    Unqueue(surface);
}

bool FramebufferCacheGLES::DestroySurfaceHere(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return false;
    // The queue holds plain pointers, so the surface has to leave it before it is destroyed.
    Unqueue(surface);
    const SurfaceRecordGLES* record = AsRecordGLES(surface);
    const uint32_t texture = surface->textureID.m_ID;
    const uint32_t buffer = record->renderbuffer;
    const uint32_t stencil = record->stencilRenderbuffer;
    // One pass covers all three names. Names that stand for "none" match nothing, as UsesTexture
    // and UsesRenderbuffer refuse them.
    DeleteMatching([&](const FramebufferKeyGLES& key) {
        return key.UsesTexture(texture) || key.UsesRenderbuffer(buffer) || key.UsesRenderbuffer(stencil);
    });
    // DeleteMatching may have changed the binding, so the note is brought in line with the wrapper
    // before a new binding is chosen.
    m_BoundFramebuffer = m_Api.GetFramebufferBinding(0);
    const bool requestedUsed = SurfaceInBindingGLES(m_Requested, surface);
    const bool boundUsed = SurfaceInBindingGLES(m_Bound, surface);
    m_RequestedUnaffected = !requestedUsed;
    m_BoundUnaffected = !boundUsed;
    Reselect(boundUsed, requestedUsed);
    m_RequestedUnaffected = true;
    m_BoundUnaffected = true;
    // True tells the caller that its requested binding has been replaced by the default one.
    return requestedUsed;
}

void FramebufferCacheGLES::Reselect(bool boundUsed, bool requestedUsed)
{
    if (boundUsed)
    {
        // Only the bound binding lost the surface, so the requested one is still good and is bound
        // right away. Its framebuffer is looked up again because DeleteMatching may have reset the
        // note of it.
        if (!requestedUsed)
        {
            m_RequestedFramebuffer = FindOrCreate(m_Requested);
            SelectRequested();
        }
        else
        {
            // Set directly and not through RequestDefault: Request would first go through the
            // store actions of m_Bound, which can still name the surface being destroyed.
            m_Requested = m_DefaultBinding;
            m_RequestedFramebuffer = m_DefaultFramebuffer;
            m_RequestedViewport = {0, 0, m_DefaultColor.width, m_DefaultColor.height};
            m_RequestedScissor = m_RequestedViewport;
            SelectDefault();
        }
        // The binding is already in place, so the next Flush has nothing to do unless something
        // marks it pending again.
        m_Pending = false;
    }
    else if (requestedUsed)
        RequestDefault();
}

void FramebufferCacheGLES::DoDeferredDeletions()
{
    // Must run with this context current, as framebuffers are deleted. A name that no key uses
    // costs only a walk through the map.
    for (uint32_t texture : m_DeferredTextures)
        DeleteMatching([texture](const FramebufferKeyGLES& key) { return key.UsesTexture(texture); });
    for (uint32_t buffer : m_DeferredBuffers)
        DeleteMatching([buffer](const FramebufferKeyGLES& key) { return key.UsesRenderbuffer(buffer); });
    m_DeferredTextures.clear();
    m_DeferredBuffers.clear();
}

// ---- Mip levels ---------------------------------------------------------------------------------

void FramebufferCacheGLES::Unqueue(RenderSurfaceBase* surface)
{
    m_MipQueue.erase(std::remove(m_MipQueue.begin(), m_MipQueue.end(), surface), m_MipQueue.end());
}

void FramebufferCacheGLES::GenerateQueuedMips()
{
    if (m_MipQueue.empty())
        return;
    // The queue is taken first: the surfaces of the binding just bound are
    // queued after this, for the flush after them.
    std::vector<RenderSurfaceBase*> queued;
    // After the swap m_MipQueue is empty, and the surfaces are held in a local list that new
    // entries cannot disturb.
    queued.swap(m_MipQueue);
    for (RenderSurfaceBase* surface : queued)
    {
        FramebufferTextureGLES texture;
        // A surface whose texture the device does not find is passed over and is not queued again.
        if (m_Device != nullptr && m_Device->FindFramebufferTexture(surface->textureID, texture) && texture.name != 0)
            m_Api.GenerateMipmaps(texture.name, texture.target, texture.format);
    }
}
