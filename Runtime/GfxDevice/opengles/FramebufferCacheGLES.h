// The framebuffers of one GL context as the OpenGL ES device binds them.
//
// A render-target binding becomes a framebuffer object once per attachment
// set (FramebufferKeyGLES) and is found again through the cache's map. The
// binding the device asks for (requested) is kept apart from the one GL
// holds (bound): a request makes no GL call; the next Flush, done before
// every clear, draw, resolve, readback, grab, capture and plug-in call,
// binds the framebuffer, sends the viewport and scissor when they changed,
// generates the mip levels queued by the binding before and honours the new
// binding's "contents not needed" load actions (discarded, or cleared where
// the device clears instead). The store action "discard" is honoured when
// the next binding is requested.
//
// The default binding is the back buffer: the context's default
// framebuffer (the shell's display framebuffer when the shell registered one
// for the context, else framebuffer 0) with the device's back-buffer
// surfaces. Framebuffers die with the surfaces they use: at once in the
// current context, at its next set-up in any other.
//
// GL thread only; one cache per context record.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include <cstdint>
#include <map>
#include <vector>

class CallWrapperGLES;

// The device's surface record (RenderSurfaceGLES.h) under the name this
// side has always used.
using SurfaceRecordGLES = RenderSurfaceGLES;

// The identity of an attachment set. Entries past the colour count and the
// depth names without hasDepth are zero.
struct FramebufferKeyGLES
{
    int32_t colorCount = 0;
    uint32_t colorTextures[RenderTargetSetup::kMaxColorSurfaces] = {};
    uint32_t colorBuffers[RenderTargetSetup::kMaxColorSurfaces] = {};
    uint32_t depthTexture = 0;
    uint32_t depthBuffer = 0;
    uint32_t depthStencilBuffer = 0;
    int32_t mipLevel = 0;
    int32_t depthSlice = -1;
    int32_t cubeFace = -1;
    bool hasDepth = false;

    bool operator<(const FramebufferKeyGLES& other) const;
    bool operator==(const FramebufferKeyGLES& other) const;
    bool operator!=(const FramebufferKeyGLES& other) const { return !(*this == other); }
    // Whether an attachment is the texture or one of the renderbuffers
    // (0 matches nothing).
    bool UsesTexture(uint32_t texture) const;
    bool UsesRenderbuffer(uint32_t renderbuffer) const;
};
FramebufferKeyGLES MakeFramebufferKeyGLES(const RenderTargetSetup& setup);

// What the cache does where drivers differ, taken from the capability
// record when the cache is made (tests may change it).
struct FramebufferOptionsGLES
{
    // GL_DRAW_FRAMEBUFFER or GL_FRAMEBUFFER.
    uint32_t attachTarget = 0x8D40;
    bool renderToMipLevels = true;
    // glInvalidateFramebuffer (or the discard extension behind it) exists.
    bool canDiscard = false;
    // Load action 2: the attachments are discarded, or cleared instead.
    bool discardWhenNotNeeded = false;
    bool clearWhenNotNeeded = false;
    // Store action 3 is honoured by a discard.
    bool discardOnStore = false;
    bool discardDefaultAtFrameEnd = false;
    bool discardStencilSeparately = false;
    // A depth texture must not be attached as the stencil attachment too.
    bool depthTextureWithoutStencil = false;
    bool useDrawBuffers = false;
    bool drawBufferNoneWithoutColor = false;
    bool labels = false;
    bool coverageBuffer = false;
    bool multisampledRenderToTexture = false;
    bool multiview = false;
    bool multiviewMultisample = false;
    bool sRGBFollowsTarget = false;

    static FramebufferOptionsGLES FromCaps(const CallWrapperGLES& api);
};

// A texture as the framebuffer side needs it.
struct FramebufferTextureGLES
{
    uint32_t name = 0;
    uint32_t target = 0;
    int32_t mipCount = 1;
    int32_t format = 0;
};

// What the cache needs of the device.
class FramebufferDeviceGLES
{
public:
    virtual ~FramebufferDeviceGLES() = default;
    // The texture's GL record (false when it has none).
    virtual bool FindFramebufferTexture(TextureID texture, FramebufferTextureGLES& result) = 0;
    // Clears the bound framebuffer for a "contents not needed" load action
    // (GfxClearFlags bits) with the clear variants of the render state.
    virtual void ClearForLoadAction(uint32_t clearFlags) = 0;
};

class FramebufferCacheGLES : public FramebufferBindingGLES
{
public:
    // The default framebuffer is taken from the registered display
    // framebuffer when it belongs to contextId; otherwise it is 0.
    FramebufferCacheGLES(CallWrapperGLES& api, uint64_t contextId);
    ~FramebufferCacheGLES() override;
    FramebufferCacheGLES(const FramebufferCacheGLES&) = delete;
    FramebufferCacheGLES& operator=(const FramebufferCacheGLES&) = delete;

    void SetDevice(FramebufferDeviceGLES* device) { m_Device = device; }
    uint64_t ContextId() const { return m_ContextId; }
    FramebufferOptionsGLES& Options() { return m_Options; }

    // The default framebuffer and its size in pixels (0 x 0 when unknown).
    void SetDefaultFramebuffer(uint32_t name, int width, int height);
    ContextObjectGLES GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    int GetDefaultWidth() const { return m_DefaultColor.width; }
    int GetDefaultHeight() const { return m_DefaultColor.height; }
    // The surfaces of the default binding (the device's back-buffer
    // surfaces); null puts the cache's own records back.
    void SetDefaultSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    RenderSurfaceBase* GetDefaultColorSurface() const { return m_DefaultBinding.color[0]; }
    RenderSurfaceBase* GetDefaultDepthSurface() const { return m_DefaultBinding.depth; }
    // The fields of color and depth become the default records' and the
    // default framebuffer that of their binding (found or made).
    void SetBackBufferSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    // Maps the binding's attachment set to a framebuffer made elsewhere
    // (the shell's), replacing any entry.
    void RegisterFramebuffer(const RenderTargetSetup& setup, const ContextObjectGLES& framebuffer);

    // Sets the context up after it became current: the default records and
    // binding, the binding read back from GL, the rectangles forgotten, the
    // deferred deletions and queued mip levels done.
    void SetupContext();

    // Requests a binding: the bound binding's store actions are honoured,
    // the framebuffer is found or made; GL is not touched otherwise.
    void Request(const RenderTargetSetup& setup);
    void RequestDefault();
    bool IsDefaultRequested() const;
    bool IsPending() const { return m_Pending; }
    // Applies the pending request (nothing when none is pending).
    void Flush();
    void Prepare() { Flush(); }
    // Makes the default or the requested binding the bound one at once.
    void SelectDefault();
    void SelectRequested();
    // GL's framebuffer binding is no longer known (a plug-in or a reset):
    // the request is pending again, and the rectangles are sent again.
    void MarkForRebind();
    bool IsDefaultBound() const;

    const RenderTargetSetup& GetRequested() const { return m_Requested; }
    const RenderTargetSetup& GetBound() const { return m_Bound; }
    ContextObjectGLES GetRequestedFramebuffer() const { return m_RequestedFramebuffer; }
    ContextObjectGLES GetBoundFramebuffer() const { return m_BoundFramebuffer; }
    const RectInt& GetRequestedViewport() const { return m_RequestedViewport; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

    // The framebuffer of a binding, or of one surface alone (count 1, or 0
    // without colour buffer; a depth surface: count 0).
    ContextObjectGLES FindOrCreate(const RenderTargetSetup& setup);
    ContextObjectGLES FindOrCreateForColor(RenderSurfaceBase* color);
    ContextObjectGLES FindOrCreateForDepth(RenderSurfaceBase* depth);

    // The load actions of the default records for the next binding (2:
    // the contents are not needed).
    void SetDefaultLoadActions(uint8_t color, uint8_t depth);
    // Depth and stencil of the default framebuffer are discarded when it is
    // the bound one and the device discards at the end of a frame.
    void DiscardDefault();
    // Discards attachments of the bound framebuffer: colours by mask, depth
    // with stencil.
    void DiscardBound(uint32_t colorMask, bool depth);
    // The surface's contents are not needed (load action 2) and, when it is
    // requested, need not be stored (store action 3).
    void DiscardContents(RenderSurfaceBase* surface);

    // Destroying a surface: in the current context its framebuffers are
    // deleted now and the bindings re-selected; true when the requested
    // binding used it (the warning is the caller's). In another context it
    // leaves the bindings and its names wait for the next set-up.
    bool DestroySurfaceHere(RenderSurfaceBase* surface);
    void ForgetSurfaceElsewhere(RenderSurfaceBase* surface);
    size_t GetDeferredDeletionCount() const { return m_DeferredTextures.size() + m_DeferredBuffers.size(); }
    // Takes the surface out of the mip-generation queue.
    void Unqueue(RenderSurfaceBase* surface);

    // FramebufferBindingGLES: the rectangles are requested, and sent now
    // unless a binding is pending (which sends them when applied).
    void ApplyViewport(const RectInt& rect) override;
    void ApplyScissor(const RectInt& rect) override;
    void ForgetAppliedRectangles() override;

private:
    struct EntryGLES
    {
        ContextObjectGLES framebuffer;
        // Made by the cache (not the shell's nor the default one).
        bool owned = false;
    };
    void Attach(const FramebufferTextureGLES& texture, const SurfaceRecordGLES& surface, uint32_t attachment,
                const RenderTargetSetup& setup, bool multiview);
    void Select(const RenderTargetSetup& setup, const ContextObjectGLES& framebuffer);
    // Binds previous for drawing again (the default framebuffer when GL's
    // binding was not known).
    void RestoreBinding(const ContextObjectGLES& previous);
    void SendRectangles();
    void GenerateQueuedMips();
    void LabelFramebuffer(const ContextObjectGLES& framebuffer, const RenderTargetSetup& setup);
    void CheckCompleteness(const ContextObjectGLES& framebuffer);
    // Detaches and deletes every framebuffer whose key matches; answers
    // whether the framebuffer bound before was among them.
    template<class Match>
    void DeleteMatching(Match match);
    void RebuildDefaultBinding();
    void ResetDefaultRecords();
    void Reselect(bool boundUsed, bool requestedUsed);
    void DoDeferredDeletions();

    CallWrapperGLES& m_Api;
    uint64_t m_ContextId;
    FramebufferDeviceGLES* m_Device = nullptr;
    FramebufferOptionsGLES m_Options;
    std::map<FramebufferKeyGLES, EntryGLES> m_Framebuffers;

    SurfaceRecordGLES m_DefaultColor{};
    SurfaceRecordGLES m_DefaultDepth{};
    RenderSurfaceBase* m_DefaultColorSurface = nullptr;
    RenderSurfaceBase* m_DefaultDepthSurface = nullptr;
    RenderTargetSetup m_DefaultBinding;
    ContextObjectGLES m_DefaultFramebuffer;

    RenderTargetSetup m_Bound;
    ContextObjectGLES m_BoundFramebuffer = kUnboundContextObjectGLES;
    bool m_BoundUnaffected = true;
    RenderTargetSetup m_Requested;
    ContextObjectGLES m_RequestedFramebuffer = kUnboundContextObjectGLES;
    bool m_RequestedUnaffected = true;
    bool m_Pending = true;

    RectInt m_RequestedViewport;
    RectInt m_RequestedScissor;
    RectInt m_SentViewport;
    RectInt m_SentScissor;
    bool m_ViewportSent = false;
    bool m_ScissorSent = false;

    std::vector<RenderSurfaceBase*> m_MipQueue;
    std::vector<uint32_t> m_DeferredTextures;
    std::vector<uint32_t> m_DeferredBuffers;
};
