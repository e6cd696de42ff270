// The OpenGL ES device's render state: blend, depth, stencil and raster
// state objects made once per distinct description and kept for the
// device's life, applied with only the GL calls whose values changed; the
// fixed-function pieces the device owns (front-face winding, cull override,
// global depth bias, sRGB write, viewport and scissor); texture units and
// sampler-object parameters.
//
// RenderStateCacheGLES is the record the OpenGL ES device owns and forwards
// the GfxDevice state entry points to. What it needs of the rest of the
// device goes through two small interfaces: FramebufferBindingGLES (the
// viewport and scissor handed to GL; the framebuffer cache implements it,
// DirectFramebufferBindingGLES stands in until then; the framebuffer side
// tells the cache about the requested binding with SetRequestedTargets)
// and TextureRecordsGLES (the device's texture records; the device
// implements it over its texture map, LocalTextureRecordsGLES stands in).
//
// GL thread only, like the call wrapper; only the texture lookups lock.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

class CallWrapperGLES;

// ---- State objects --------------------------------------------------------
// Each object is the description it was made from (the base) and its GL
// form. Objects live in the cache's maps; their addresses stay valid for the
// cache's life, so equal pointers are equal states.

struct DeviceBlendStateGLES : DeviceBlendState
{
    // The description's alpha-to-coverage flag is the first of its three
    // trailing bytes.
    BlendStateGLES gles;
};

// The GL form of a depth description: the description and its GL compare
// function.
struct DepthStateGLES
{
    GfxDepthState source;
    uint16_t glCompare;
};

struct DeviceDepthStateGLES : DeviceDepthState
{
    DepthStateGLES gles;
};

struct DeviceStencilStateGLES : DeviceStencilState
{
    StencilStateGLES gles;
};

// The raster description is its own GL form (cull mode 0 off, 1 front,
// 2 back; depth bias; slope-scaled bias; depth clip).
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// ---- What the cache needs of the framebuffer side -------------------------

class FramebufferBindingGLES
{
public:
    virtual ~FramebufferBindingGLES() = default;
    // The device's viewport and scissor rectangles, handed on to GL.
    virtual void ApplyViewport(const RectInt& rect) = 0;
    virtual void ApplyScissor(const RectInt& rect) = 0;
    // GL's state was reset: what was last sent is no longer known.
    virtual void ForgetAppliedRectangles() = 0;
};

// The stand-in until the framebuffer cache exists: glViewport / glScissor
// sent through the wrapper when the rectangle differs from the one last
// sent.
class DirectFramebufferBindingGLES : public FramebufferBindingGLES
{
public:
    explicit DirectFramebufferBindingGLES(CallWrapperGLES& api) : m_Api(api) {}

    void ApplyViewport(const RectInt& rect) override;
    void ApplyScissor(const RectInt& rect) override;
    void ForgetAppliedRectangles() override
    {
        m_ViewportSent = false;
        m_ScissorSent = false;
    }

private:
    CallWrapperGLES& m_Api;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ViewportSent = false;
    bool m_ScissorSent = false;
};

// ---- What the cache needs of the texture records --------------------------

struct TextureBindingGLES
{
    uint32_t name = 0;
    uint32_t target = 0;
    bool hasMipmaps = false;
    // A shadow map: its sampler state keeps the depth comparison on.
    bool shadowCompare = false;
    // Written by a random-write operation since the last texture-fetch
    // barrier.
    bool writtenSinceFetchBarrier = false;
};

class TextureRecordsGLES
{
public:
    virtual ~TextureRecordsGLES() = default;
    // The texture's record (under the records' reader lock); false when
    // there is none.
    virtual bool FindTexture(TextureID texture, TextureBindingGLES& binding) = 0;
    // The texture's record, made with a new GL name and target when absent.
    // A record whose name is 0 could not be made.
    virtual TextureBindingGLES GetOrCreateTexture(TextureID texture, uint32_t target) = 0;
};

// The stand-in until the device's texture map exists: records by id under a
// readers-writer lock. The records own their GL names (generated through the
// wrapper, or handed over with SetTexture) and delete them with themselves.
class LocalTextureRecordsGLES : public TextureRecordsGLES
{
public:
    explicit LocalTextureRecordsGLES(CallWrapperGLES& api) : m_Api(api) {}
    ~LocalTextureRecordsGLES() override;
    LocalTextureRecordsGLES(const LocalTextureRecordsGLES&) = delete;
    LocalTextureRecordsGLES& operator=(const LocalTextureRecordsGLES&) = delete;

    bool FindTexture(TextureID texture, TextureBindingGLES& binding) override;
    TextureBindingGLES GetOrCreateTexture(TextureID texture, uint32_t target) override;
    // Records an existing GL texture under id, taking over its name.
    void SetTexture(TextureID texture, const TextureBindingGLES& binding);

private:
    CallWrapperGLES& m_Api;
    ReadWriteSpinLock m_Lock;
    std::unordered_map<uint32_t, TextureBindingGLES> m_Records;
};

// Capability flags the render state reads that the capability detection of
// this build does not set (false by default).
struct RenderStateOptionsGLES
{
    // A zero colour mask is emulated by blending (zero, one) with every
    // channel written.
    bool emulatesZeroColorMask = false;
    // sRGB write is turned off while the bound colour targets are linear.
    bool srgbWriteFollowsTarget = false;
    // GL_FRAMEBUFFER_SRGB may be switched.
    bool canSwitchSRGBWrite = false;
};

// The barrier bit SetTextures adds for a texture written by random-write
// access since the last texture-fetch barrier (GL_TEXTURE_FETCH_BARRIER_BIT).
const uint32_t kRenderStateTextureFetchBarrierGLES = 0x00000008u;

class RenderStateCacheGLES
{
public:
    // Makes the fixed no-depth and no-colour states and installs the
    // texture-unit record in api. framebuffer and textures must outlive the
    // cache. Until the first ResetDeviceStateAll nothing is current, and
    // every apply sends all its values.
    RenderStateCacheGLES(CallWrapperGLES& api, FramebufferBindingGLES& framebuffer, TextureRecordsGLES& textures,
                         const RenderStateOptionsGLES& options = RenderStateOptionsGLES());
    ~RenderStateCacheGLES();
    RenderStateCacheGLES(const RenderStateCacheGLES&) = delete;
    RenderStateCacheGLES& operator=(const RenderStateCacheGLES&) = delete;

    // ---- State objects (interned) ----------------------------------------
    // One target's description for every target, blended together.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    DeviceBlendState* CreateBlendState(const BlendDescGLES& desc);
    DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    DeviceRasterState* CreateRasterState(const GfxRasterState& state);

    // Objects must come from this cache. A null blend, depth or stencil
    // object is logged and changes nothing; a null raster object means the
    // one last requested.
    void SetBlendState(const DeviceBlendState* state);
    void SetDepthState(const DeviceDepthState* state);
    void SetStencilState(const DeviceStencilState* state, int stencilRef);
    void SetRasterState(const DeviceRasterState* state);

    // The requested render-target binding, from the framebuffer side when it
    // changes: its first colour surface has no colour buffer, its depth
    // surface has no buffer (surface flag 0x40 each), its colour-target
    // count (1..8). Taken into account from the next SetBlendState and
    // SetDepthState.
    void SetRequestedTargets(bool colorHasNoBuffer, bool depthHasNoBuffer, int colorCount);

    // ---- Fixed-function state --------------------------------------------
    void SetSRGBWrite(bool enable);
    bool GetSRGBWrite() const;
    // From the framebuffer side when the binding changes: no colour surface
    // is sRGB and the first is not a back buffer.
    void SetLinearColorTargets(bool linear);
    void SetUserBackfaceMode(bool enable);
    void SetOddNegativeScale(bool negative);
    // -1 none, else 0 off, 1 front, 2 back; takes effect at once, and
    // clearing it brings back the requested object's own cull mode.
    void SetCullModeOverride(int cullMode);
    // Added to every raster object from the next SetRasterState.
    void SetGlobalDepthBias(float bias, float slopeBias);
    // While single-pass stereo sets one viewport per eye the device's
    // viewport is stored and not handed on.
    void SetPerEyeViewports(bool perEye) { m_PerEyeViewports = perEye; }
    void SetViewport(const RectInt& rect);
    RectInt GetViewport() const { return m_Viewport; }
    void SetScissorRect(const RectInt& rect);
    void DisableScissor();
    bool IsScissorEnabled() const { return m_ScissorEnabled; }
    RectInt GetScissorRect() const { return m_ScissorRect; }

    // ---- Textures --------------------------------------------------------
    // Binds each entry's texture on its unit (bindPoint) with no sampler
    // object; a texture without a record binds 0 as a 2D texture.
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures);
    // Sets the texture's sampling parameters (dimensions 2..6; others are
    // ignored), making its record when absent. Unit 0's binding is left as
    // it was.
    void SetTextureParams(TextureID texture, TextureDimension dimension, const GfxTextureSamplingParams& params);

    // ---- Clearing --------------------------------------------------------
    // Variants of the current state: every colour target written; depth
    // written with the current compare; stencil write mask 255 (bind it with
    // the current reference).
    const DeviceBlendState* GetClearBlendState();
    const DeviceDepthState* GetClearDepthState();
    const DeviceStencilState* GetClearStencilState();

    // ---- Resets ----------------------------------------------------------
    // The wrapper's full reset; then the current objects are the defaults:
    // the no-depth state, the default blend (every channel, no blending),
    // stencil (off, masks 255, always, keep) and raster (cull back, no
    // bias, depth clip) objects. The winding follows the device's flags,
    // the scissor is off and the last viewport and scissor sent forgotten.
    void ResetDeviceState(const ContextDefaultsGLES& context);
    // Forgets every texture unit first.
    void ResetDeviceStateAll(const ContextDefaultsGLES& context);

    // ---- Queries ---------------------------------------------------------
    const DeviceBlendState* GetCurrentBlendState() const { return m_CurrentBlend; }
    const DeviceDepthState* GetCurrentDepthState() const { return m_CurrentDepth; }
    const DeviceStencilState* GetCurrentStencilState() const { return m_CurrentStencil; }
    // The raster object applied (with the override and bias folded in) and
    // the one last requested.
    const DeviceRasterState* GetCurrentRasterState() const { return m_CurrentRaster; }
    const DeviceRasterState* GetRequestedRasterState() const { return m_RequestedRaster; }
    int GetCurrentStencilRef() const { return m_StencilRef; }
    const DeviceDepthState* GetNoDepthState() const { return m_NoDepth; }
    const DeviceBlendState* GetNoColorBlendState() const { return m_NoColor; }
    int GetCullModeOverride() const { return m_CullOverride; }
    // Barrier bits SetTextures asked for; the compute code takes them.
    uint32_t GetPendingBarriers() const { return m_PendingBarriers; }
    void ClearPendingBarriers() { m_PendingBarriers = 0; }
    size_t GetBlendStateCount() const { return m_BlendStates.size(); }
    size_t GetDepthStateCount() const { return m_DepthStates.size(); }
    size_t GetStencilStateCount() const { return m_StencilStates.size(); }
    size_t GetRasterStateCount() const { return m_RasterStates.size(); }
    DeviceBindingsGLES& GetBindings() { return m_Bindings; }

private:
    const DeviceBlendStateGLES* InternBlend(const BlendDescGLES& desc);
    const DeviceDepthStateGLES* InternDepth(const GfxDepthState& state);
    const DeviceStencilStateGLES* InternStencil(const GfxStencilState& state);
    const DeviceRasterStateGLES* InternRaster(const GfxRasterState& state);
    void ApplyBlend(const DeviceBlendStateGLES* next);
    void ApplyRaster(const DeviceRasterStateGLES* next);
    void ApplyFrontFace();
    void EvaluateSRGBWrite();

    CallWrapperGLES& m_Api;
    FramebufferBindingGLES& m_Framebuffer;
    TextureRecordsGLES& m_Textures;
    RenderStateOptionsGLES m_Options;
    // Texture units, the active unit and the 512 sampler objects.
    DeviceBindingsGLES m_Bindings;

    const DeviceDepthStateGLES* m_CurrentDepth = nullptr;
    const DeviceStencilStateGLES* m_CurrentStencil = nullptr;
    const DeviceBlendStateGLES* m_CurrentBlend = nullptr;
    const DeviceRasterStateGLES* m_CurrentRaster = nullptr;
    const DeviceRasterStateGLES* m_RequestedRaster = nullptr;
    // What the last SetBlendState and SetDepthState were given (null: set
    // nothing since the target flags changed), and whether the applied
    // raster object still follows the requested one, the bias and the
    // override: the same request again returns at once.
    const DeviceBlendState* m_LastBlendRequest = nullptr;
    const DeviceDepthState* m_LastDepthRequest = nullptr;
    bool m_RasterResolved = false;
    bool m_ColorHasNoBuffer = false;
    bool m_DepthHasNoBuffer = false;
    int m_ColorTargetCount = 1;
    int m_StencilRef = 0;
    const DeviceDepthStateGLES* m_NoDepth = nullptr;
    const DeviceBlendStateGLES* m_NoColor = nullptr;

    // The maps, keyed by the converted record's bytes.
    std::map<std::array<uint8_t, sizeof(DepthStateGLES)>, DeviceDepthStateGLES> m_DepthStates;
    std::map<std::array<uint8_t, sizeof(StencilStateGLES)>, DeviceStencilStateGLES> m_StencilStates;
    std::map<std::array<uint8_t, sizeof(BlendStateGLES)>, DeviceBlendStateGLES> m_BlendStates;
    std::map<std::array<uint8_t, sizeof(GfxRasterState)>, DeviceRasterStateGLES> m_RasterStates;

    bool m_OddNegativeScale = false;
    bool m_UserBackface = false;
    int m_CullOverride = -1;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeBias = 0.0f;
    bool m_SRGBRequested = false;
    bool m_SRGBApplied = false;
    bool m_LinearColorTargets = false;
    bool m_ScissorEnabled = false;
    RectInt m_ScissorRect;
    RectInt m_Viewport;
    bool m_PerEyeViewports = false;
    uint32_t m_PendingBarriers = 0;
};
