// The Metal device's render passes: the active targets, passes opened lazily
// with the targets' load and store actions, viewport and scissor, and draws.
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <algorithm>

namespace
{
// The cast is unchecked, so each surface reaching this device must be a RenderSurfaceMetal. A null
// pointer stays null, which lets callers cast first and test afterwards.
RenderSurfaceMetal* AsMetalTarget(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// Table lookup indexed by the engine topology. Topologies 0 and 2 both draw as triangle lists, and
// a value outside 0 to 5 falls back to entry 0, so 7 also draws triangles.
mtl::PrimitiveType MetalPrimitiveType(int topology)
{
    static const mtl::PrimitiveType kTable[6] = {mtl::kPrimitiveTypeTriangle,  mtl::kPrimitiveTypeTriangleStrip,
                                                 mtl::kPrimitiveTypeTriangle,  mtl::kPrimitiveTypeLine,
                                                 mtl::kPrimitiveTypeLineStrip, mtl::kPrimitiveTypePoint};
    return kTable[topology >= 0 && topology < 6 ? topology : 0];
}

// Engine load codes: 1 clears, 2 leaves the contents undefined, and any other value loads what the
// texture holds. BeginRenderPassImpl writes the same codes.
mtl::LoadAction MetalLoadAction(uint8_t engineLoad)
{
    return engineLoad == 2 ? mtl::kLoadActionDontCare : engineLoad == 1 ? mtl::kLoadActionClear : mtl::kLoadActionLoad;
}

// Level, slice and depth plane of an attachment on the active setup.
void PlaceMetalAttachment(mtl::RenderPassAttachmentDescriptor& attachment, const RenderSurfaceMetal& surface,
                          mtl::Texture* texture, const RenderTargetSetup& setup)
{
    attachment.texture = texture;
    // The level is clamped against the texture actually attached, which may be a resolve texture
    // with a different mip count from the surface's main one. With 5 levels a mipLevel of 9
    // becomes 4; with a single level it is 0.
    const int32_t levels = std::max<int32_t>(int32_t(texture->MipmapLevelCount()), 1);
    attachment.level = uint32_t(std::clamp(setup.mipLevel, 0, levels - 1));
    attachment.slice = 0;
    attachment.depthPlane = 0;
    // Metal addresses a 3D texture by depth plane, but array layers and cube faces by slice. Only
    // one of the two fields is set, and the other stays 0. Negative values, such as the -1 a
    // sign-extended pass field can hold, become 0.
    if (surface.dimension == kTexDim3D)
        attachment.depthPlane = uint32_t(std::max(setup.depthSlice, 0));
    else if (surface.dimension == kTexDim2DArray)
        attachment.slice = uint32_t(std::max(setup.depthSlice, 0));
    else if (surface.dimension == kTexDimCUBE)
        attachment.slice = uint32_t(std::clamp(setup.cubemapFace, 0, 5));
}

// Load and store actions are not part of the comparison: two setups that differ only there count
// as the same targets.
bool SameMetalTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    if (a.colorCount != b.colorCount || a.depth != b.depth || a.mipLevel != b.mipLevel ||
        a.cubemapFace != b.cubemapFace || a.depthSlice != b.depthSlice)
        return false;
    // Compares the whole array rather than the first colorCount entries, so a leftover pointer in
    // an unused slot makes the setups differ.
    for (int i = 0; i < RenderTargetSetup::kMaxColorSurfaces; ++i)
        if (a.color[i] != b.color[i])
            return false;
    return true;
}

// The rectangle clamped to a target of width x height (an empty rectangle
// stays empty at the clamped origin).
RectInt ClampMetalRect(const RectInt& rect, int width, int height)
{
    const int x0 = std::clamp(rect.x, 0, std::max(width, 0));
    const int y0 = std::clamp(rect.y, 0, std::max(height, 0));
    // The right and top edges are summed in 64 bits, so a large x plus a large width cannot
    // overflow. For a target 100 wide, x -10 and width 50 give 0 to 40; x 120 and width 30 give x
    // 100 and width 0. The lower bound x0 never exceeds the upper one, as std::clamp requires.
    const int64_t right = std::clamp<int64_t>(int64_t(rect.x) + std::max(rect.width, 0), x0, std::max(width, 0));
    const int64_t top = std::clamp<int64_t>(int64_t(rect.y) + std::max(rect.height, 0), y0, std::max(height, 0));
    RectInt out;
    out.x = x0;
    out.y = y0;
    out.width = int(right - x0);
    out.height = int(top - y0);
    return out;
}
} // namespace

// ---- Targets -------------------------------------------------------------------

void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // Setting the targets that are already active leaves an open pass running, which avoids a
    // needless store and reload of the attachments.
    if (SameMetalTargets(setup, m_ActiveTargets))
        return;
    // A null clear pointer stands for zero clear values. No pass starts here; the first draw or
    // clear opens it.
    m_RenderTargetFormatSetIndex = -1;
    ++m_Stats.GetDrawStats().renderTargetChanges;
    SetActiveRenderTargets(setup, nullptr, nullptr, nullptr);
}

// Switches targets in a fixed order: surface flags are settled while both old and new targets are
// known, the old pass is closed, and only then is the setup replaced. The new pass is left
// unopened, so a following Clear can still become its load action.
void GfxDeviceMetal::SetActiveRenderTargets(const RenderTargetSetup& setup, const ColorRGBAf* clearColors,
                                            const float* clearDepth, const uint32_t* clearStencil)
{
    // Runs before CloseRenderPass(false), which puts the back buffer into m_ActiveTargets and
    // would lose the outgoing surfaces this call needs.
    if (GetGraphicsCapsMetal().neitherFamily3)
    {
        RenderSurfaceMetal* activeColors[8] = {};
        RenderSurfaceMetal* newColors[8] = {};
        for (int i = 0; i < 8; ++i)
        {
            activeColors[i] = AsMetalTarget(m_ActiveTargets.color[i]);
            newColors[i] = AsMetalTarget(setup.color[i]);
        }
        ResetMetalSurfaceFlags(activeColors, m_ActiveTargets.colorCount, AsMetalTarget(m_ActiveTargets.depth),
                               newColors, setup.colorCount, AsMetalTarget(setup.depth), false);
    }
    // Must precede the assignment below, because closing generates mipmaps for the surfaces still
    // listed in m_ActiveTargets.
    CloseRenderPass(false);
    m_ActiveTargets = setup;
    m_RenderTargetFormatSetIndex = -1;
    // Every slot is zeroed first, so a target without a clear color of its own does not inherit
    // one from the previous setup.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
            m_ClearColors[i][c] = 0.0f;
    if (clearColors != nullptr)
        for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
        {
            m_ClearColors[i][0] = clearColors[i].r;
            m_ClearColors[i][1] = clearColors[i].g;
            m_ClearColors[i][2] = clearColors[i].b;
            m_ClearColors[i][3] = clearColors[i].a;
        }
    // These values are kept for OpenRenderPass, which uses them when a clear comes from the
    // setup's load action rather than from Clear.
    m_ClearDepth = clearDepth != nullptr ? *clearDepth : 0.0f;
    m_ClearStencil = clearStencil != nullptr ? *clearStencil : 0u;
    const RenderSurfaceBase* color0 = m_ActiveTargets.color[0];
    RectInt whole;
    if (color0 != nullptr)
    {
        // The viewport covers the chosen mip: 1024 x 512 at mip 2 gives 256 x 128. Clamping the
        // shift to 30 keeps it defined for a 32-bit int, even for a negative mipLevel.
        whole.width = color0->width >> std::clamp(m_ActiveTargets.mipLevel, 0, 30);
        whole.height = color0->height >> std::clamp(m_ActiveTargets.mipLevel, 0, 30);
    }
    // New targets drop the previous viewport and scissor. A caller that wants a smaller area has
    // to set it again after switching.
    m_AppliedViewport = whole;
    m_AppliedScissor = whole;
}

// Only marks the surface, with the load code that MetalLoadAction turns into "don't care". An open
// pass is neither closed nor changed.
void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.object != nullptr)
        handle.object->loadAction = 2;
}

// No pixels are copied: the destination gives up its own texture and shares the source's,
// preferring the resolved one where there is one. Later rendering into that texture is therefore
// visible through both surfaces.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* from = AsMetalTarget(source.object);
    RenderSurfaceMetal* to = AsMetalTarget(destination.object);
    if (from == nullptr || to == nullptr || from == to)
        return;
    mtl::Texture* texture = from->ResolveTexture() != nullptr ? from->ResolveTexture() : from->mainTexture;
    if (texture == nullptr)
        return;
    // Retain comes before release because the destination may already hold this very texture;
    // releasing first could drop the last reference.
    texture->Retain();
    if (to->mainTexture != nullptr)
        to->mainTexture->Release();
    to->mainTexture = texture;
    // The texture ID has to be pointed at the new texture, or lookups by ID would still find the
    // one just released.
    if (to->textureID.IsValid())
        RegisterMetalTexture(to->textureID, texture);
}

// Stores the flags, but may strip the resolve bit first. Without the combined store and resolve
// action, that bit makes OpenRenderPass render into the single-sampled texture, so it is refused
// while the surface is an active target.
void GfxDeviceMetal::SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    RenderSurfaceMetal* metal = AsMetalTarget(surface);
    if (metal == nullptr)
        return;
    if (!GetGraphicsCapsMetal().hasStoreAndMultisampleResolve && metal->mainTexture != nullptr)
    {
        // Textures are compared rather than surface pointers, since ResolveColorSurface can leave
        // two surfaces sharing one texture.
        bool active = false;
        for (int i = 0; i < m_ActiveTargets.colorCount; ++i)
            active = active || (m_ActiveTargets.color[i] != nullptr &&
                                AsMetalTarget(m_ActiveTargets.color[i])->mainTexture == metal->mainTexture);
        active = active ||
                 (m_ActiveTargets.depth != nullptr && AsMetalTarget(m_ActiveTargets.depth)->mainTexture == metal->mainTexture);
        if (active)
            flags &= ~uint32_t(kMetalSurfaceFlagResolve);
    }
    metal->surfaceFlags = int32_t(flags);
}

// ---- Passes ----------------------------------------------------------------------

void GfxDeviceMetal::OpenRenderPass(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Builds the pass descriptor from m_ActiveTargets, then starts the encoder and restores the
    // state it needs. In clearFlags, bit 1 is color, 2 is depth and 4 is stencil. With flags 5,
    // color and stencil clear to the arguments while depth follows the setup's own load action.
    mtl::Ref<mtl::RenderPassDescriptor> descriptor =
        NewMetalDescriptor<mtl::RenderPassDescriptor>(kMetalClassRenderPassDescriptor);
    if (!descriptor)
        return;
    const GraphicsCapsMetal& caps = GetGraphicsCapsMetal();
    const RenderTargetSetup& setup = m_ActiveTargets;
    for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
    {
        RenderSurfaceMetal* surface = AsMetalTarget(setup.color[i]);
        if (surface == nullptr)
            continue;
        // The drawable is fetched as late as possible, when a pass really needs it. drawableSource
        // is then cleared, so later passes on this surface keep using the same drawable instead of
        // taking another.
        if (surface->drawableSource != nullptr)
        {
            // The display's next drawable takes the place of the surface's
            // texture for this pass.
            if (mtl::Texture* drawable = DorodTakeDrawableForSource(surface->drawableSource))
            {
                // A surface with a second texture receives the drawable there and keeps its main
                // texture; otherwise the drawable becomes the main texture. The slot owns a
                // reference, hence the retain of the new texture and the release of the old.
                mtl::Texture*& slot = surface->secondTexture != nullptr ? surface->secondTexture : surface->mainTexture;
                drawable->Retain();
                if (slot != nullptr)
                    slot->Release();
                slot = drawable;
            }
            surface->drawableSource = nullptr;
        }
        // An attachment without a texture is left out, but the others keep their index, so shader
        // outputs still match their targets.
        if (surface->mainTexture == nullptr)
            continue;
        mtl::Texture* texture = surface->mainTexture;
        mtl::Texture* resolve = surface->samples > 1 ? surface->ResolveTexture() : nullptr;
        // With the resolve flag set and no combined store and resolve action, the pass draws
        // straight into the single-sampled texture. Nothing is left to resolve, so the resolve
        // target is dropped.
        if (resolve != nullptr && (surface->surfaceFlags & kMetalSurfaceFlagResolve) != 0 &&
            !caps.hasStoreAndMultisampleResolve)
        {
            texture = resolve;
            resolve = nullptr;
        }
        mtl::RenderPassColorAttachmentDescriptor* attachment = descriptor->ColorAttachment(uint32_t(i));
        PlaceMetalAttachment(*attachment, *surface, texture, setup);
        // A clear passed in applies one color to every target. Without it, each target has its own
        // clear color, which matters only if its load action is 1.
        const bool clear = (clearFlags & 1) != 0;
        attachment->clearColor.red = clear ? color.r : m_ClearColors[i][0];
        attachment->clearColor.green = clear ? color.g : m_ClearColors[i][1];
        attachment->clearColor.blue = clear ? color.b : m_ClearColors[i][2];
        attachment->clearColor.alpha = clear ? color.a : m_ClearColors[i][3];
        attachment->loadAction = clear ? mtl::kLoadActionClear : MetalLoadAction(setup.colorLoadAction[i]);
        // Store code 3 means the contents are not needed after the pass. Otherwise a multisampled
        // target is resolved, and its samples also survive only where the device can store and
        // resolve in one action.
        if (setup.colorStoreAction[i] == 3)
            attachment->storeAction = mtl::kStoreActionDontCare;
        else if (resolve != nullptr)
            attachment->storeAction = caps.hasStoreAndMultisampleResolve ? mtl::kStoreActionStoreAndMultisampleResolve
                                                                         : mtl::kStoreActionMultisampleResolve;
        else
            attachment->storeAction = mtl::kStoreActionStore;
        attachment->resolveTexture = resolve;
    }

    RenderSurfaceMetal* depthSurface = AsMetalTarget(setup.depth);
    // The color check guards the downcast below: only a depth surface is a
    // RenderSurfaceMetalDepth.
    if (depthSurface != nullptr && !depthSurface->colorSurface)
    {
        RenderSurfaceMetalDepth* depthRecord = static_cast<RenderSurfaceMetalDepth*>(depthSurface);
        const bool resolving = (depthSurface->surfaceFlags & kMetalSurfaceFlagResolve) != 0;
        uint8_t depthStore = setup.depthStoreAction;
        // Multisampled depth is not stored by default: with 4 samples, a setup asking for store
        // code 0 still ends up with 3. The single-sampled textures that stand in for it are
        // created on first need, with depth format 2 when the record has none.
        if (depthSurface->samples > 1)
        {
            if (resolving && !caps.hasStoreAndMultisampleResolve && depthRecord->depthResolveTexture == nullptr)
                CreateMetalDepthResolveTextures(GetMetalDevice(), GetMetalSurfaceSupport(), depthSurface,
                                                depthRecord->depthFormat != 0 ? depthRecord->depthFormat : 2);
            depthStore = 3;
        }
        // Mirrors the color path: when color renders into its single-sampled texture, depth and
        // stencil must switch too, because Metal requires the same sample count across a pass's
        // attachments.
        const bool singleSampled = resolving && !caps.hasStoreAndMultisampleResolve;
        if (depthSurface->mainTexture != nullptr)
        {
            mtl::Texture* texture = singleSampled && depthRecord->depthResolveTexture != nullptr
                                        ? depthRecord->depthResolveTexture
                                        : depthSurface->mainTexture;
            mtl::RenderPassDepthAttachmentDescriptor* attachment = descriptor->DepthAttachment();
            PlaceMetalAttachment(*attachment, *depthSurface, texture, setup);
            // The passed depth wins over the stored one. After the reversal, a clear to 1 writes 0
            // and a clear to 0.25 writes 0.75.
            const bool clear = (clearFlags & 2) != 0;
            // Depth is reversed: 1 - depth.
            attachment->clearDepth = 1.0 - double(clear ? depth : m_ClearDepth);
            attachment->loadAction = clear ? mtl::kLoadActionClear : MetalLoadAction(setup.depthLoadAction);
            attachment->storeAction = depthStore == 3 ? mtl::kStoreActionDontCare : mtl::kStoreActionStore;
            // Replaces the store action chosen above: the samples are still dropped, but a
            // resolved copy of the depth outlives the pass.
            if (depthRecord->depthResolveTexture != nullptr && !resolving && caps.hasDepthResolve &&
                !caps.hasStoreAndMultisampleResolve)
            {
                attachment->storeAction = mtl::kStoreActionMultisampleResolve;
                attachment->resolveTexture = depthRecord->depthResolveTexture;
            }
        }
        // The stencil may live in a texture of its own or share the depth's. The setup has no
        // separate stencil actions, so it starts from the depth's load and store codes.
        if (mtl::Texture* stencilTexture = depthSurface->StencilTexture())
        {
            mtl::Texture* texture = singleSampled && depthRecord->stencilResolveTexture != nullptr
                                        ? depthRecord->stencilResolveTexture
                                        : stencilTexture;
            mtl::RenderPassStencilAttachmentDescriptor* attachment = descriptor->StencilAttachment();
            PlaceMetalAttachment(*attachment, *depthSurface, texture, setup);
            const bool clear = (clearFlags & 4) != 0;
            attachment->clearStencil = clear ? stencil : m_ClearStencil;
            attachment->loadAction = clear ? mtl::kLoadActionClear : MetalLoadAction(setup.depthLoadAction);
            attachment->storeAction = depthStore == 3 ? mtl::kStoreActionDontCare : mtl::kStoreActionStore;
            if (depthRecord->stencilResolveTexture != nullptr && resolving && caps.hasDepthResolve &&
                !caps.hasStoreAndMultisampleResolve)
                attachment->loadAction = mtl::kLoadActionClear;
        }
    }

    // Metal allows one active encoder per command buffer, so a running compute encoder has to end
    // before the render encoder begins.
    m_Context.AcquireCommandBuffer();
    m_Context.EndComputeEncoder();
    mtl::RenderCommandEncoder* encoder = m_Context.BeginRenderEncoder(descriptor.Get(), false);
    // On failure m_RenderPassOpen stays false, and the next EnsureRenderPass tries again.
    if (encoder == nullptr)
        return;
    // A new Metal encoder inherits nothing from the previous one. Textures are bound again and the
    // cached state is invalidated, so that later draws do not skip state the encoder has never
    // seen.
    m_TextureBindings.RebindAll(encoder);
    InvalidateState();
    // Has to be set before the two calls below, which reach the encoder only while the pass counts
    // as open.
    m_RenderPassOpen = true;
    SetViewportDirect(m_AppliedViewport);
    // With the scissor off nothing is sent, as a fresh encoder already covers the whole target.
    if (m_ScissorEnabled)
        SetScissorRectDirect(m_AppliedScissor);
}

// Flags of 0 mean the color, depth and stencil arguments go unused, and the setup's load actions
// decide. Draw entry points call this first, which is what makes passes lazy.
void GfxDeviceMetal::EnsureRenderPass()
{
    if (!m_RenderPassOpen)
        OpenRenderPass(0, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0);
}

// Ends the encoder, fills in mipmaps, and resets viewport and scissor to the whole target. With
// keepTargets the next draw reopens on the same surfaces; otherwise the back buffer becomes the
// target.
void GfxDeviceMetal::CloseRenderPass(bool keepTargets)
{
    // The encoders are tested as well as the flag, since one may be running without a pass opened
    // by OpenRenderPass. If there is nothing to end, the active targets stay as they are, even
    // when keepTargets is false.
    if (!m_RenderPassOpen && m_Context.GetRenderEncoder() == nullptr && m_Context.GetParallelRenderEncoder() == nullptr)
        return;
    // The render encoder must end before the loop below can begin a blit encoder on the same
    // command buffer.
    m_Context.EndRenderEncoder();
    for (int i = 0; i < std::min(m_ActiveTargets.colorCount, 8); ++i)
    {
        RenderSurfaceMetal* surface = AsMetalTarget(m_ActiveTargets.color[i]);
        // Both bits of 0x82 have to be set for mipmaps to be generated; a surface with just one of
        // them is skipped.
        if (surface == nullptr || surface->mainTexture == nullptr || (surface->flags & 0x82u) != 0x82u)
            continue;
        if (mtl::BlitCommandEncoder* blit = m_Context.BeginBlitEncoder())
        {
            blit->GenerateMipmapsForTexture(surface->mainTexture);
            blit->EndEncoding();
        }
    }
    // Comes after the mipmap loop, which still needs the outgoing targets.
    if (!keepTargets)
    {
        m_ActiveTargets.color[0] = m_BackBufferColor;
        m_ActiveTargets.depth = m_BackBufferDepth;
        m_ActiveTargets.mipLevel = 0;
    }
    const RenderSurfaceBase* color0 = m_ActiveTargets.color[0];
    RectInt whole;
    if (color0 != nullptr)
    {
        whole.width = color0->width >> std::clamp(m_ActiveTargets.mipLevel, 0, 30);
        whole.height = color0->height >> std::clamp(m_ActiveTargets.mipLevel, 0, 30);
    }
    m_AppliedViewport = whole;
    m_AppliedScissor = whole;
    m_RenderPassOpen = false;
    m_RenderTargetFormatSetIndex = -1;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Without an open pass the clear becomes the load actions of the pass it
    // opens; inside one it is drawn with the clear quad.
    if (m_RenderPassOpen && m_Context.GetRenderEncoder() != nullptr)
    {
        // Load actions take effect only at the start of a pass, so a clear in the middle has to be
        // drawn. Bits above the low three are dropped, and if none remain nothing is drawn.
        if ((clearFlags & 7u) != 0)
            ClearWithQuad(clearFlags & 7u, color, depth, stencil);
        return;
    }
    // Flags of 0 still open the pass here, with the setup's own load actions.
    OpenRenderPass(clearFlags & 7u, color, depth, stencil);
}

// ---- Viewport and scissor ---------------------------------------------------------

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // m_Viewport keeps the rectangle as the caller gave it, while m_AppliedViewport holds what
    // Metal receives. The two differ on the back buffer, where y is flipped against the full
    // height.
    m_Viewport = rect;
    RectInt applied = rect;
    const RenderSurfaceBase* color0 = m_ActiveTargets.color[0];
    if (color0 != nullptr && color0->backBuffer)
        applied = FlipRectY(rect, color0->height);
    // Side by side, the stereo state sets each eye's viewport.
    if (GetSinglePassStereo() == kSinglePassStereoSideBySide)
        return;
    SetViewportDirect(applied);
}

// Takes a rectangle already in Metal's orientation. It is recorded even with no pass open, and
// OpenRenderPass then sends it to the new encoder.
void GfxDeviceMetal::SetViewportDirect(const RectInt& rect)
{
    m_AppliedViewport = rect;
    if (mtl::RenderCommandEncoder* encoder = m_RenderPassOpen ? m_Context.GetRenderEncoder() : nullptr)
    {
        mtl::Viewport viewport;
        viewport.originX = rect.x;
        viewport.originY = rect.y;
        viewport.width = rect.width;
        viewport.height = rect.height;
        encoder->SetViewport(viewport);
    }
}

// Follows the viewport's pattern: the caller's rectangle is kept and a flipped one applied. The
// enabled flag must be set before the direct call, which otherwise would not reach the encoder.
void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    RectInt applied = rect;
    const RenderSurfaceBase* color0 = m_ActiveTargets.color[0];
    if (color0 != nullptr && color0->backBuffer)
        applied = FlipRectY(rect, color0->height);
    SetScissorRectDirect(applied);
}

// Stereo rectangles are applied as given, without the back buffer flip, and m_Viewport keeps the
// caller's last rectangle.
void GfxDeviceMetal::SetViewport(const StereoRect& rect)
{
    SetViewportDirect(RectInt{rect.x, rect.y, rect.width, rect.height});
}

// Both rectangles are ignored and only the scissor is switched on; the rectangle itself arrives
// through ApplyScissorRect.
void GfxDeviceMetal::SetScissorRects(const StereoRect&, const StereoRect&)
{
    EnableScissorDirect();
}

void GfxDeviceMetal::ApplyScissorRect(const StereoRect& rect)
{
    SetScissorRectDirect(RectInt{rect.x, rect.y, rect.width, rect.height});
}

// Clamps to the active mip, remembers the result, and sends it only if a pass is open and the
// scissor is enabled. On a 1024 x 512 target at mip 1, a full-size rectangle becomes 512 x 256.
// Without a color target there is no size to clamp against, so the rectangle is kept as it is.
void GfxDeviceMetal::SetScissorRectDirect(const RectInt& rect)
{
    // Metal refuses scissor rectangles outside the target.
    const RenderSurfaceBase* color0 = m_ActiveTargets.color[0];
    const int shift = std::clamp(m_ActiveTargets.mipLevel, 0, 30);
    m_AppliedScissor = color0 != nullptr ? ClampMetalRect(rect, color0->width >> shift, color0->height >> shift) : rect;
    mtl::RenderCommandEncoder* encoder = m_RenderPassOpen ? m_Context.GetRenderEncoder() : nullptr;
    if (encoder != nullptr && m_ScissorEnabled)
    {
        mtl::ScissorRect scissor;
        // An unclamped rectangle may hold negative values, and -1 cast to unsigned would become
        // 4294967295.
        scissor.x = uint32_t(std::max(m_AppliedScissor.x, 0));
        scissor.y = uint32_t(std::max(m_AppliedScissor.y, 0));
        scissor.width = uint32_t(std::max(m_AppliedScissor.width, 0));
        scissor.height = uint32_t(std::max(m_AppliedScissor.height, 0));
        encoder->SetScissorRect(scissor);
    }
}

// The order matters: the whole-target rectangle is sent while m_ScissorEnabled is still true,
// because SetScissorRectDirect skips the encoder once it is false. Clearing the flag first would
// leave the old scissor active in the open pass.
void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color0 = m_ActiveTargets.color[0];
    RectInt whole;
    if (color0 != nullptr)
    {
        whole.width = color0->width;
        whole.height = color0->height;
    }
    SetScissorRectDirect(whole);
    m_ScissorEnabled = false;
}

// ---- Draws -------------------------------------------------------------------------

void GfxDeviceMetal::DrawThroughStereo(const MetalPendingDraw& draw)
{
    // The draw is parked in a member because DrawStereo receives only the stereo arguments and
    // ignores them. DrawPending reads the full description back from here, possibly once per eye.
    m_PendingDraw = draw;
    StereoDrawArguments arguments = {};
    arguments.topology = draw.topology;
    arguments.indexCount = draw.count;
    arguments.vertexCount = draw.count;
    arguments.instanceCount = draw.instanceCount;
    // Metal has no viewport per eye in one call: side by side draws once per
    // eye.
    m_Stereo.Draw(arguments, false, m_ScissorEnabled);
    // The pending draw points to the caller's stream and range arrays, so it must not outlive this
    // call.
    m_PendingDraw = MetalPendingDraw();
    AfterDrawCall();
}

// An instanced stereo draw doubles the instances through a shift of 1: 3 instances become 6.
// Otherwise the shift is 0 and the count is unchanged.
void GfxDeviceMetal::DrawStereo(const StereoDrawArguments&, bool instanced)
{
    DrawPending(instanced ? 1 : 0);
}

void GfxDeviceMetal::AfterDrawCall()
{
    m_Stereo.AfterDraw();
}

// Packs the arguments into a pending draw without copying the arrays. The empty check comes before
// the pass is opened, so a call with no ranges does not trigger load actions, and ranges[0] can be
// read below.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    EnsureRenderPass();
    MetalPendingDraw draw;
    draw.kind = MetalPendingDraw::kBuffers;
    draw.indexBuffer = indexBuffer;
    draw.streams = streams;
    draw.streamCount = streamCount;
    draw.ranges = ranges;
    draw.rangeCount = rangeCount;
    draw.declaration = declaration;
    // The stereo arguments describe the first range only; DrawBuffersStereoInstanced later walks
    // all of them.
    draw.topology = ranges[0].topology;
    draw.count = indexBuffer != nullptr ? ranges[0].indexCount : ranges[0].vertexCount;
    draw.instanceCount = ranges[0].instanceCount;
    DrawThroughStereo(draw);
}

// Prepares the state once for the whole call, then issues one Metal draw per range. All ranges
// therefore share the declaration, streams and programs.
void GfxDeviceMetal::DrawBuffersStereoInstanced(GfxBuffer* indexBuffer, const VertexStreamSource* streams,
                                                int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                                VertexDeclaration* declaration, int instanceShift)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    const VertexChannelsLayout& layout = static_cast<VertexDeclarationMetal*>(declaration)->GetLayout();
    // The channels the bound vertex program reads.
    uint32_t channelMask = 0;
    // Channel i is read when its attribute index is not negative; channels 0 and 3 give mask 9.
    // With no Metal vertex program bound the cast yields null and the mask stays 0.
    if (const GpuProgramMetal* vertex = dynamic_cast<const GpuProgramMetal*>(m_BoundPrograms[kShaderVertex]))
        for (int i = 0; i < 8; ++i)
            if (vertex->GetChannelAttributes()[i] >= 0)
                channelMask |= 1u << i;
    // At most four streams are used, which keeps the fifth buffer slot free for the constant color
    // below.
    const int usedStreams = std::clamp(streamCount, 0, 4);
    uint32_t strides[4] = {};
    for (int i = 0; i < usedStreams; ++i)
        strides[i] = streams[i].stride;
    MetalDrawSetup setup;
    if (!PrepareDraw(&layout, strides, usedStreams, channelMask, &setup))
        return;
    mtl::RenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        SetDrawCallInfo(range.baseInstance, range.instanceCount);
        // The base vertex is folded into the buffer offsets, so the streams are bound again only
        // when it changes. With stride 32, a baseVertex of 100 moves the offset by 3200 bytes.
        // Testing r == 0 first keeps ranges[r - 1] within the array.
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
            for (int j = 0; j < usedStreams; ++j)
            {
                BufferMetal* buffer = static_cast<BufferMetal*>(streams[j].buffer);
                if (buffer == nullptr)
                    continue;
                buffer->StampWithCurrentFrame();
                encoder->SetVertexBuffer(buffer->GetMetalBuffer(),
                                         uint64_t(buffer->GetAllocation().offset + buffer->GetDataOffset()) +
                                             uint64_t(range.baseVertex) * streams[j].stride,
                                         setup.firstVertexBuffer + uint32_t(j));
            }
        // The constant color buffer sits at firstVertexBuffer + 4, just past the last possible
        // stream.
        if (setup.missingChannel)
            encoder->SetVertexBuffer(m_ConstantColorBuffer.Get(), 0, setup.firstVertexBuffer + 4);
        // An instance count of 0 means a plain draw and counts as 1, so with a shift of 1 it
        // becomes 2.
        const uint32_t instances = (range.instanceCount != 0 ? range.instanceCount : 1) << instanceShift;
        if (indices != nullptr)
        {
            indices->StampWithCurrentFrame();
            // Index type 0 is Metal's 16-bit type. firstIndexByte is already in bytes and is added
            // to the offset without scaling.
            encoder->DrawIndexedPrimitives(MetalPrimitiveType(range.topology), range.indexCount,
                                           mtl::IndexType(0), indices->GetMetalBuffer(),
                                           uint64_t(indices->GetAllocation().offset + indices->GetDataOffset()) +
                                               range.firstIndexByte,
                                           instances);
        }
        else
            encoder->DrawPrimitives(MetalPrimitiveType(range.topology), range.firstVertex, range.vertexCount,
                                    instances);
        m_Stats.AddDrawCall(range.topology, indices != nullptr ? range.indexCount : range.vertexCount,
                            range.vertexCount, instances);
        m_Constants->MarkGroupUsed();
    }
    m_Constants->MarkGroupUsed();
}

// Runs the draw parked by DrawThroughStereo. The pending draw is only read, so this can be called
// several times for one draw.
void GfxDeviceMetal::DrawPending(int instanceShift)
{
    const MetalPendingDraw& draw = m_PendingDraw;
    switch (draw.kind)
    {
    case MetalPendingDraw::kBuffers:
        DrawBuffersStereoInstanced(draw.indexBuffer, draw.streams, draw.streamCount, draw.ranges, draw.rangeCount,
                                   draw.declaration, instanceShift);
        return;
    case MetalPendingDraw::kProcedural:
    case MetalPendingDraw::kIndexedProcedural:
    {
        // Procedural draws have no vertex layout or streams: the vertex program makes its own
        // vertices from the vertex ID and bound buffers.
        if (!PrepareDraw(nullptr, nullptr, 0, 0))
            return;
        const uint32_t instances = draw.instanceCount > 0 ? draw.instanceCount : 1u;
        SetDrawCallInfo(0, instances);
        mtl::RenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
        BufferMetal* indices = static_cast<BufferMetal*>(draw.indexBuffer);
        // An indexed draw that has no index buffer falls through to a plain one with the same
        // count.
        if (draw.kind == MetalPendingDraw::kIndexedProcedural && indices != nullptr)
        {
            indices->StampWithCurrentFrame();
            encoder->DrawIndexedPrimitives(MetalPrimitiveType(draw.topology), draw.count, mtl::IndexType(0),
                                           indices->GetMetalBuffer(),
                                           uint64_t(indices->GetAllocation().offset + indices->GetDataOffset()),
                                           instances << instanceShift);
        }
        else
            encoder->DrawPrimitives(MetalPrimitiveType(draw.topology), 0, draw.count, instances << instanceShift);
        m_Stats.AddDrawCall(draw.topology, draw.count, draw.count, instances << instanceShift);
        m_Constants->MarkGroupUsed();
        return;
    }
    case MetalPendingDraw::kProceduralIndirect:
    case MetalPendingDraw::kIndexedProceduralIndirect:
        if (!PrepareDraw(nullptr, nullptr, 0, 0))
            return;
        DrawIndirectArgs(m_Context.GetRenderEncoder(), draw.topology,
                         static_cast<BufferMetal*>(draw.indexBuffer), draw.arguments, draw.argumentsOffset,
                         instanceShift);
        // The counts of an indirect draw sit in the argument buffer, so just the draw and the
        // batch are counted, with no vertices or instances.
        ++m_Stats.GetDrawStats().drawCalls;
        ++m_Stats.GetDrawStats().batches;
        m_Constants->MarkGroupUsed();
        return;
    case MetalPendingDraw::kNone:
        return;
    }
}

// The pass is opened before the count is checked, so even a draw of no vertices makes the targets'
// load actions, such as a clear, take effect.
void GfxDeviceMetal::DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    EnsureRenderPass();
    if (vertexCount <= 0)
        return;
    MetalPendingDraw draw;
    draw.kind = MetalPendingDraw::kProcedural;
    draw.topology = topology;
    draw.count = uint32_t(vertexCount);
    // Zero or a negative instance count draws one instance.
    draw.instanceCount = instanceCount > 0 ? uint32_t(instanceCount) : 1u;
    DrawThroughStereo(draw);
}

// Here the arguments are checked first: a missing index buffer or an empty count returns without
// opening a pass.
void GfxDeviceMetal::DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                    int indexCount, int instanceCount)
{
    if (indexBuffer == nullptr || indexCount <= 0)
        return;
    EnsureRenderPass();
    MetalPendingDraw draw;
    draw.kind = MetalPendingDraw::kIndexedProcedural;
    draw.indexBuffer = indexBuffer;
    draw.topology = topology;
    draw.count = uint32_t(indexCount);
    draw.instanceCount = instanceCount > 0 ? uint32_t(instanceCount) : 1u;
    DrawThroughStereo(draw);
}

// Draws with counts taken from a buffer, either by the GPU itself or, where the device lacks
// indirect draws, by reading them on the CPU while encoding.
void GfxDeviceMetal::DrawIndirectArgs(mtl::RenderCommandEncoder* encoder, GfxPrimitiveType topology,
                                      BufferMetal* indexBuffer, BufferMetal* arguments, uint32_t offset,
                                      int instanceShift)
{
    mtl::Buffer* argumentBuffer = arguments != nullptr ? arguments->GetMetalBuffer() : nullptr;
    if (encoder == nullptr || argumentBuffer == nullptr)
        return;
    // Offsets add up in 64 bits: the allocation's place in the Metal buffer, the data's place in
    // the allocation, and the caller's offset.
    const uint64_t base = uint64_t(arguments->GetAllocation().offset) + arguments->GetDataOffset() + offset;
    arguments->StampWithCurrentFrame();
    mtl::Buffer* indices = indexBuffer != nullptr ? indexBuffer->GetMetalBuffer() : nullptr;
    const uint64_t indexOffset =
        indexBuffer != nullptr ? uint64_t(indexBuffer->GetAllocation().offset) + indexBuffer->GetDataOffset() : 0;
    if (indexBuffer != nullptr)
        indexBuffer->StampWithCurrentFrame();
    if (GetGraphicsCapsMetal().hasIndirectDraws)
    {
        if (indices != nullptr)
            encoder->DrawIndexedPrimitivesIndirect(MetalPrimitiveType(topology), mtl::kIndexTypeUInt16, indices,
                                                   indexOffset, argumentBuffer, base);
        else
            encoder->DrawPrimitivesIndirect(MetalPrimitiveType(topology), argumentBuffer, base);
        return;
    }
    // Without indirect draws the arguments are read now; they must lie inside
    // the buffer.
    uint32_t words[3] = {};
    // Twelve bytes are read, so with a buffer of 112 bytes a base of 100 is accepted and 104 is
    // refused with a message.
    if (base + sizeof words > argumentBuffer->Length())
    {
        MetalConsolePrintf("indirect draw arguments at %llu lie outside the buffer\n",
                           static_cast<unsigned long long>(base));
        return;
    }
    std::memcpy(words, static_cast<const uint8_t*>(argumentBuffer->Contents()) + base, sizeof words);
    // The words are the count, the instance count and the first vertex. For a non-indexed draw,
    // {36, 2, 0} with a shift of 1 draws 36 vertices from vertex 0 in 4 instances.
    words[1] <<= instanceShift;
    if (indices != nullptr)
        encoder->DrawIndexedPrimitives(MetalPrimitiveType(topology), words[0], mtl::kIndexTypeUInt16, indices,
                                       indexOffset, words[1]);
    else
        encoder->DrawPrimitives(MetalPrimitiveType(topology), words[2], words[0], words[1]);
}

// The buffer is looked up before the pass is opened, so an unknown ID draws nothing and leaves the
// targets untouched.
void GfxDeviceMetal::DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    BufferMetal* arguments = FindComputeBuffer(argsBuffer);
    if (arguments == nullptr)
        return;
    EnsureRenderPass();
    MetalPendingDraw draw;
    draw.kind = MetalPendingDraw::kProceduralIndirect;
    draw.topology = topology;
    draw.arguments = arguments;
    draw.argumentsOffset = argsOffset;
    DrawThroughStereo(draw);
}

// Both buffers must exist before the pass is opened; otherwise the call has no effect.
void GfxDeviceMetal::DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                   ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    BufferMetal* arguments = FindComputeBuffer(argsBuffer);
    if (arguments == nullptr || indexBuffer == nullptr)
        return;
    EnsureRenderPass();
    MetalPendingDraw draw;
    draw.kind = MetalPendingDraw::kIndexedProceduralIndirect;
    draw.indexBuffer = indexBuffer;
    draw.topology = topology;
    draw.arguments = arguments;
    draw.argumentsOffset = argsOffset;
    DrawThroughStereo(draw);
}

// ---- Depth resolves and surface descriptions ------------------------------------------

void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    // The source is the active depth target; the first parameter is unnamed and unused. Both
    // surfaces need a main texture, or the call returns with the pass still open.
    RenderSurfaceMetal* from = AsMetalTarget(m_ActiveTargets.depth);
    RenderSurfaceMetal* to = AsMetalTarget(depthHandle.object);
    if (from == nullptr || to == nullptr || from->mainTexture == nullptr || to->mainTexture == nullptr)
        return;
    // A blit cannot run inside a render encoder, so the pass ends here. Keeping the targets lets
    // the next draw reopen on the same surfaces, though viewport and scissor return to the whole
    // target.
    CloseRenderPass(true);
    if (mtl::BlitCommandEncoder* blit = m_Context.BeginBlitEncoder())
    {
        mtl::Size size;
        size.width = uint32_t(std::max(from->width, 0));
        size.height = uint32_t(std::max(from->height, 0));
        size.depth = 1;
        // Copies the first slice and mip level only, over the full size of the source.
        blit->CopyFromTexture(from->mainTexture, 0, 0, mtl::Origin(), size, to->mainTexture, 0, 0, mtl::Origin());
        blit->EndEncoding();
    }
    m_RenderPassOpen = false;
}

// Copies a surface description while keeping texture ownership balanced. Copying a surface onto
// itself does nothing.
void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    RenderSurfaceMetal* to = AsMetalTarget(destination);
    const RenderSurfaceMetal* from = static_cast<const RenderSurfaceMetal*>(source);
    if (to == nullptr || from == nullptr || to == from)
        return;
    // The same texture ID and size count as the same surface described again, which keeps its own
    // flags and depth format. The comparison and the saved flags come before the base class copy,
    // which writes to the destination.
    const bool same = to->textureID == from->textureID && to->width == from->width && to->height == from->height;
    const int32_t keptFlags = to->surfaceFlags;
    GfxDevice::CopyRenderSurfaceDesc(destination, source);
    to->drawableSource = from->drawableSource;
    to->surfaceFlags = same ? keptFlags : from->surfaceFlags;
    if (!to->colorSurface && !from->colorSurface)
    {
        RenderSurfaceMetalDepth* toDepth = static_cast<RenderSurfaceMetalDepth*>(to);
        const RenderSurfaceMetalDepth* fromDepth = static_cast<const RenderSurfaceMetalDepth*>(from);
        if (!same)
            toDepth->depthFormat = fromDepth->depthFormat;
        // Each slot owns a reference. Retaining the new texture before releasing the old keeps it
        // alive when both are the same, and a null source simply empties the slot.
        for (auto [slot, texture] : {std::pair{&toDepth->depthResolveTexture, fromDepth->depthResolveTexture},
                                     std::pair{&toDepth->stencilResolveTexture, fromDepth->stencilResolveTexture}})
        {
            if (texture != nullptr)
                texture->Retain();
            if (*slot != nullptr)
                (*slot)->Release();
            *slot = texture;
        }
    }
}

// ---- Engine render passes ---------------------------------------------------------------

void GfxDeviceMetal::BeginRenderPassImpl(const RenderPassSetup& pass)
{
    // Turns the engine's attachment list into a RenderTargetSetup, makes it active, and sets the
    // remaps for the current subpass. The Metal pass itself still opens with the first draw or
    // clear.
    RenderTargetSetup setup;
    ColorRGBAf clearColors[RenderTargetSetup::kMaxColorSurfaces];
    float clearDepth = 0.0f;
    uint32_t clearStencil = 0;
    // These produce the codes OpenRenderPass tests: load 1 clears and 2 doesn't care, store 3
    // discards, and 0 loads or stores.
    auto load = [](int32_t action) { return uint8_t(action == kRenderPassClear ? 1 : action == kRenderPassDontCare ? 2 : 0); };
    auto store = [](int32_t action) { return uint8_t(action == kRenderPassDontStore ? 3 : 0); };
    for (size_t i = 0; i < pass.attachments.size(); ++i)
    {
        const RenderPassAttachment& attachment = pass.attachments[i];
        // The depth attachment is taken out and the rest close up in order. With four attachments
        // and depth at index 1, attachments 0, 2 and 3 become colors 0, 1 and 2.
        if (int32_t(i) == pass.depthAttachment)
        {
            setup.depth = attachment.surface;
            setup.depthLoadAction = load(attachment.loadAction);
            setup.depthStoreAction = store(attachment.storeAction);
            clearDepth = attachment.clearDepth;
            clearStencil = attachment.clearStencil;
            continue;
        }
        // Surplus colors are dropped, but the loop goes on because the depth attachment may come
        // later in the list.
        if (setup.colorCount >= RenderTargetSetup::kMaxColorSurfaces)
            continue;
        const int c = setup.colorCount++;
        setup.color[c] = attachment.surface;
        setup.colorLoadAction[c] = load(attachment.loadAction);
        setup.colorStoreAction[c] = store(attachment.storeAction);
        clearColors[c] = ColorRGBAf(attachment.clearColor[0], attachment.clearColor[1], attachment.clearColor[2],
                                    attachment.clearColor[3]);
    }
    if (!pass.attachments.empty())
    {
        // Sign-extended fields of the first attachment's target word.
        const int32_t word = int32_t(pass.attachments[0].target);
        // The low 20 bits hold the slice, the next 8 the mip and the top 4 the face, each signed.
        // 0x20300005 gives slice 5, mip 3 and face 2. A field of all ones gives -1, which
        // PlaceMetalAttachment clamps to 0.
        setup.depthSlice = (word << 12) >> 12;
        setup.mipLevel = (word << 4) >> 24;
        setup.cubemapFace = word >> 28;
    }
    // Has to be stored before NextSubPassImpl runs, since the remaps are worked out from it.
    m_RenderPassDepthIndex = pass.depthAttachment;
    m_RenderTargetFormatSetIndex = -1;
    ++m_Stats.GetDrawStats().renderTargetChanges;
    // Called directly, without the comparison in SetRenderTargetsImpl, so a pass on the targets
    // already active still restarts and applies its load actions.
    SetActiveRenderTargets(setup, clearColors, &clearDepth, &clearStencil);
    NextSubPassImpl();
}

// Computes which color slot each shader output and input of the subpass uses, packed as eight
// 4-bit fields with field 0 lowest. If the subpass index is out of range, the previous remaps
// stay.
void GfxDeviceMetal::NextSubPassImpl()
{
    const RenderPassSetup& pass = GetRenderPass();
    const int current = GetCurrentSubpass();
    if (current < 0 || size_t(current) >= pass.subpasses.size())
        return;
    const RenderPassSubpass& subpass = pass.subpasses[size_t(current)];
    const int32_t depthIndex = m_RenderPassDepthIndex;
    // Repeats the packing of BeginRenderPassImpl: indices after the depth attachment move down by
    // one, so with depth at 1, attachment 2 is slot 1. The mask keeps a value inside its 4-bit
    // field and turns -1 into 15.
    auto slot = [depthIndex](int32_t index) {
        return uint32_t(depthIndex >= 0 && index > depthIndex ? index - 1 : index) & 15u;
    };
    uint32_t output = 0, input = 0;
    for (uint32_t i = 0; i < 8; ++i)
    {
        // Outputs beyond the subpass's list map to themselves. With depth at 0 and color
        // attachments {2, 1}, the slots are 1 and 0 and the packed value is 0x76543201.
        const uint32_t out = i < subpass.colorAttachments.size() ? slot(subpass.colorAttachments[i]) : i;
        uint32_t in = i;
        // The depth attachment has no color slot, so reading it as an input is marked with 7.
        if (i < subpass.inputAttachments.size())
            in = subpass.inputAttachments[i] == depthIndex ? 7u : slot(subpass.inputAttachments[i]);
        output |= out << (4 * i);
        input |= in << (4 * i);
    }
    m_OutputRemap = output;
    m_InputRemap = input;
}

void GfxDeviceMetal::EndRenderPassImpl()
{
    m_InputRemap = 0x01234567u;
    m_OutputRemap = 0x01234567u;
    // With -1 no attachment counts as depth, so no index is shifted until the next pass sets it.
    m_RenderPassDepthIndex = -1;
}
