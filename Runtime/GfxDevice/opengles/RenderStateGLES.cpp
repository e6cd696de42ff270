/*
 * Turns blend, depth, stencil and raster descriptions into shared objects and sends GL the
 * differences between the object in force and the next one. The Create methods intern a normalised
 * record, so equal descriptions yield the same pointer and the setters can compare addresses. A
 * setter may first swap the request for a variant, because a buffer is missing or a bias or cull
 * override is set, and then compares that variant with the m_Current object. SetRequestedTargets
 * therefore has to run before the blend and depth setters of a new target. ResetDeviceState
 * realigns these records with GL after the wrapper's reset.
 */
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// A GL call through the wrapper's table; nothing when the entry point is
// missing.
#define DOROD_RENDER_STATE_GL(function, ...) \
    do \
    { \
        if (m_Api.gl.function != nullptr) \
            m_Api.gl.function(__VA_ARGS__); \
    } while (0)

namespace
{
const uint32_t kRenderStateCompareFunctions[9] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

void ReportRenderStateError(const char* operation, const char* what)
{
    char message[200];
    snprintf(message, sizeof(message), "GLES: %s: %s; the request is ignored", operation, what);
    LogStringToConsole(message, 0, __FILE__, __LINE__, 1, 0, 0, nullptr);
}

// The bytes of a record as a map key. The record is copied member by member
// into zeroed storage by the caller, so padding compares equal.
template<class T>
std::array<uint8_t, sizeof(T)> RenderStateKey(const T& record)
{
    std::array<uint8_t, sizeof(T)> key;
    std::memcpy(key.data(), &record, sizeof(T));
    return key;
}

bool RenderStateAlphaToCoverage(const BlendStateGLES& state)
{
    // CreateBlendState stores the state's alphaToMask in reserved[0]; the alphaToMask of the
    // single targets is not looked at here.
    return state.source.reserved[0] != 0;
}

bool RenderStateFactorsDiffer(const BlendTargetGLES& a, const BlendTargetGLES& b)
{
    return a.srcColor != b.srcColor || a.dstColor != b.dstColor || a.srcAlpha != b.srcAlpha ||
           a.dstAlpha != b.dstAlpha;
}

bool RenderStateEquationsDiffer(const BlendTargetGLES& a, const BlendTargetGLES& b)
{
    return a.colorEquation != b.colorEquation || a.alphaEquation != b.alphaEquation;
}

uint8_t RenderStateWriteMask(const BlendStateGLES& state, int target)
{
    // The low four bits are the channels: 8 red, 4 green, 2 blue, 1 alpha. A mask of 9 writes red
    // and alpha.
    return state.source.renderTargets[target].renderTargetWriteMask & 0xF;
}

// The sum of an object's bias and the global bias, kept inside int range (a
// non-finite global bias adds nothing).
int32_t RenderStateAddDepthBias(int32_t bias, float global)
{
    if (!std::isfinite(global))
        return bias;
    // Added in double, which holds each int32_t exactly, so the sum can leave the range and be
    // clamped instead of overflowing: 2147483000 plus 1000.0 gives 2147484000 and comes back as
    // 2147483647. The global part is cut toward zero, so 2.7 adds 2 and 0.5 adds nothing.
    const double sum = static_cast<double>(bias) + std::trunc(static_cast<double>(global));
    return static_cast<int32_t>(std::clamp(sum, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

float RenderStateAddSlopeBias(float slope, float global)
{
    return std::isfinite(global) ? slope + global : slope;
}

// GL texture targets of dimensions 2..6.
uint32_t RenderStateTextureTarget(TextureDimension dimension)
{
    switch (dimension)
    {
        case kTexDim2D:
            return GL_TEXTURE_2D;
        case kTexDim3D:
            return GL_TEXTURE_3D;
        case kTexDimCUBE:
            return GL_TEXTURE_CUBE_MAP;
        case kTexDim2DArray:
            return GL_TEXTURE_2D_ARRAY;
        case kTexDimCubeArray:
            return GL_TEXTURE_CUBE_MAP_ARRAY;
        default:
            return 0;
    }
}
} // namespace

// ---- Stand-ins ---------------------------------------------------------------

void DirectFramebufferBindingGLES::ApplyViewport(const RectInt& rect)
{
    if (m_ViewportSent && m_Viewport == rect)
        return;
    m_Viewport = rect;
    m_ViewportSent = true;
    if (m_Api.gl.glViewport != nullptr)
        m_Api.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
}

void DirectFramebufferBindingGLES::ApplyScissor(const RectInt& rect)
{
    if (m_ScissorSent && m_Scissor == rect)
        return;
    m_Scissor = rect;
    m_ScissorSent = true;
    if (m_Api.gl.glScissor != nullptr)
        m_Api.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
}

LocalTextureRecordsGLES::~LocalTextureRecordsGLES()
{
    // Deletes the name of each record, including names handed in through SetTexture, so whoever
    // stores a name there gives up its ownership. The wrapper must still be alive at this point.
    for (auto& entry : m_Records)
        m_Api.DeleteTexture(entry.second.name);
}

bool LocalTextureRecordsGLES::FindTexture(TextureID texture, TextureBindingGLES& binding)
{
    // The record is copied out while the lock is held, so the caller keeps no reference into the
    // map that a later SetTexture could change. On a miss the caller's binding is left untouched.
    m_Lock.ReadLock();
    const auto it = m_Records.find(texture.m_ID);
    const bool found = it != m_Records.end();
    if (found)
        binding = it->second;
    m_Lock.ReadUnlock();
    return found;
}

TextureBindingGLES LocalTextureRecordsGLES::GetOrCreateTexture(TextureID texture, uint32_t target)
{
    TextureBindingGLES binding;
    if (FindTexture(texture, binding))
        return binding;
    binding.name = m_Api.GenTexture();
    binding.target = target;
    // A name of 0 is not recorded, so a later call for the same texture tries to generate one
    // again.
    if (binding.name == 0)
        return binding;
    SetTexture(texture, binding);
    return binding;
}

void LocalTextureRecordsGLES::SetTexture(TextureID texture, const TextureBindingGLES& binding)
{
    m_Lock.WriteLock();
    m_Records[texture.m_ID] = binding;
    m_Lock.WriteUnlock();
}

// ---- Creation ----------------------------------------------------------------

RenderStateCacheGLES::RenderStateCacheGLES(CallWrapperGLES& api, FramebufferBindingGLES& framebuffer,
                                           TextureRecordsGLES& textures, const RenderStateOptionsGLES& options)
    : m_Api(api), m_Framebuffer(framebuffer), m_Textures(textures), m_Options(options)
{
    m_Api.SetDeviceBindings(&m_Bindings);

    // The state of a target without a depth buffer: no writes, always
    // passing.
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = 8;
    m_NoDepth = InternDepth(noDepth);

    // The state that writes no colour: a zero mask, or where that must be
    // emulated, every channel blended as (zero, one).
    BlendDescGLES noColor = {};
    for (GfxBlendState& target : noColor.renderTargets)
    {
        target = GfxBlendState();
        target.alphaToMask = 0;
        if (m_Options.emulatesZeroColorMask)
        {
            target.srcBlend = target.srcBlendAlpha = 0;
            target.dstBlend = target.dstBlendAlpha = 1;
        }
        else
            target.renderTargetWriteMask = 0;
    }
    m_NoColor = InternBlend(noColor);
}

RenderStateCacheGLES::~RenderStateCacheGLES()
{
    // Another object may have registered its own bindings since, so the pointer is withdrawn only
    // when it is still this one.
    if (m_Api.m_DeviceBindings == &m_Bindings)
        m_Api.SetDeviceBindings(nullptr);
    for (uint32_t& sampler : m_Bindings.samplers)
        if (sampler != 0)
            m_Api.DeleteSampler(sampler);
}

const DeviceBlendStateGLES* RenderStateCacheGLES::InternBlend(const BlendDescGLES& desc)
{
    // Looks the normalised record up by its bytes and adds it on a miss. The setters treat equal
    // addresses as equal states, so the objects must stay in place and unchanged while
    // m_CurrentBlend or a caller can hold them.
    const BlendStateGLES translated = TranslateBlendState(desc);
    BlendStateGLES record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.source = desc;
    // reserved[0] stays in the key because it carries alpha to coverage; the other two are cleared
    // so that stray values cannot split equal states into two objects.
    record.source.reserved[1] = record.source.reserved[2] = 0;
    std::memcpy(record.targets, translated.targets, sizeof(record.targets));
    record.blendingUsed = translated.blendingUsed;
    auto it = m_BlendStates.find(RenderStateKey(record));
    if (it == m_BlendStates.end())
    {
        DeviceBlendStateGLES object;
        object.sourceState = desc.renderTargets[0];
        object.gles = record;
        it = m_BlendStates.emplace(RenderStateKey(record), object).first;
    }
    return &it->second;
}

const DeviceDepthStateGLES* RenderStateCacheGLES::InternDepth(const GfxDepthState& state)
{
    DepthStateGLES record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.source.depthWrite = state.depthWrite != 0 ? 1 : 0;
    record.source.depthFunc = state.depthFunc;
    // A depthFunc of 9 or more lies outside the table and maps to GL_ALWAYS, while record.source
    // keeps the number as given; such a state is a separate object from depthFunc 8 with the same
    // comparison.
    record.glCompare =
        static_cast<uint16_t>(state.depthFunc < 9 ? kRenderStateCompareFunctions[state.depthFunc] : GL_ALWAYS);
    auto it = m_DepthStates.find(RenderStateKey(record));
    if (it == m_DepthStates.end())
    {
        DeviceDepthStateGLES object;
        object.sourceState = record.source;
        object.gles = record;
        it = m_DepthStates.emplace(RenderStateKey(record), object).first;
    }
    return &it->second;
}

const DeviceStencilStateGLES* RenderStateCacheGLES::InternStencil(const GfxStencilState& state)
{
    GfxStencilState source = state;
    source.padding = 0;
    const StencilStateGLES translated = TranslateStencilState(source);
    StencilStateGLES record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.source = source;
    std::memcpy(record.glValues, translated.glValues, sizeof(record.glValues));
    auto it = m_StencilStates.find(RenderStateKey(record));
    if (it == m_StencilStates.end())
    {
        DeviceStencilStateGLES object;
        object.sourceState = source;
        object.gles = record;
        it = m_StencilStates.emplace(RenderStateKey(record), object).first;
    }
    return &it->second;
}

const DeviceRasterStateGLES* RenderStateCacheGLES::InternRaster(const GfxRasterState& state)
{
    GfxRasterState record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    // Copied by member so that padding bytes of the caller's struct don't reach the key. The slope
    // is normalised below because -0.0f equals 0.0f but has different bytes.
    record.cullMode = state.cullMode;
    record.depthBias = state.depthBias;
    // -0 and 0 are the same slope.
    record.slopeScaledDepthBias = state.slopeScaledDepthBias == 0.0f ? 0.0f : state.slopeScaledDepthBias;
    record.depthClip = state.depthClip != 0 ? 1 : 0;
    auto it = m_RasterStates.find(RenderStateKey(record));
    if (it == m_RasterStates.end())
    {
        DeviceRasterStateGLES object;
        object.sourceState = record;
        it = m_RasterStates.emplace(RenderStateKey(record), object).first;
    }
    return &it->second;
}

DeviceBlendState* RenderStateCacheGLES::CreateBlendState(const GfxBlendState& state)
{
    BlendDescGLES desc = {};
    for (GfxBlendState& target : desc.renderTargets)
        target = state;
    desc.reserved[0] = state.alphaToMask != 0 ? 1 : 0;
    return CreateBlendState(desc);
}

DeviceBlendState* RenderStateCacheGLES::CreateBlendState(const BlendDescGLES& desc)
{
    // The const is cast off to fit the return type, yet the object is shared by callers with equal
    // descriptions: changing it would alter the state for all of them and leave it under a key
    // that no longer matches.
    return const_cast<DeviceBlendStateGLES*>(InternBlend(desc));
}

DeviceDepthState* RenderStateCacheGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DeviceDepthStateGLES*>(InternDepth(state));
}

DeviceStencilState* RenderStateCacheGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<DeviceStencilStateGLES*>(InternStencil(state));
}

DeviceRasterState* RenderStateCacheGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<DeviceRasterStateGLES*>(InternRaster(state));
}

// ---- Blend -------------------------------------------------------------------

void RenderStateCacheGLES::SetBlendState(const DeviceBlendState* state)
{
    if (state == nullptr)
    {
        ReportRenderStateError("SetBlendState", "no blend state given");
        return;
    }
    // The request is remembered apart from the applied object, since the two differ when a variant
    // is substituted. Repeats of the same pointer stop here until SetRequestedTargets or a reset
    // clears it.
    if (state == m_LastBlendRequest)
        return;
    m_LastBlendRequest = state;
    const DeviceBlendStateGLES* object = static_cast<const DeviceBlendStateGLES*>(state);
    if (m_ColorHasNoBuffer)
    {
        // With no colour buffer the blend settings are kept and just the masks go to zero. A
        // request whose eight masks are zero already is used as it is, which spares looking up a
        // variant.
        bool allZero = true;
        for (int i = 0; i < 8; ++i)
            allZero = allZero && RenderStateWriteMask(object->gles, i) == 0;
        if (!allZero)
        {
            BlendDescGLES masked = object->gles.source;
            for (GfxBlendState& target : masked.renderTargets)
                target.renderTargetWriteMask = 0;
            object = InternBlend(masked);
        }
    }
    else if (RenderStateWriteMask(object->gles, 0) == 0)
        object = m_NoColor;
    ApplyBlend(object);
}

void RenderStateCacheGLES::ApplyBlend(const DeviceBlendStateGLES* next)
{
    if (next == m_CurrentBlend)
        return;
    // Null after SetRequestedTargets has dropped the state; GL's values then count as unknown and
    // the tests below send them again.
    const DeviceBlendStateGLES* previous = m_CurrentBlend;
    m_CurrentBlend = next;
    const BlendStateGLES& n = next->gles;
    // The common change, from one blend of every target to another, first.
    if (previous != nullptr && n.blendingUsed && previous->gles.blendingUsed && n.source.separateMRTBlend == 0 &&
        previous->gles.source.separateMRTBlend == 0 && ((n.targets[0].kind | previous->gles.targets[0].kind) == 0) &&
        RenderStateAlphaToCoverage(n) == RenderStateAlphaToCoverage(previous->gles))
    {
        // Both kinds are 0 on this path, so no equation needs a capability test, and blending and
        // alpha to coverage are already set right. Going from mask 15 to 14 with equal factors and
        // equations sends one glColorMask that turns alpha off.
        const BlendTargetGLES& t = n.targets[0];
        const BlendTargetGLES& p = previous->gles.targets[0];
        const uint8_t mask = RenderStateWriteMask(n, 0);
        if (mask != RenderStateWriteMask(previous->gles, 0))
            DOROD_RENDER_STATE_GL(glColorMask, (mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        if (RenderStateFactorsDiffer(t, p))
            DOROD_RENDER_STATE_GL(glBlendFuncSeparate, t.srcColor, t.dstColor, t.srcAlpha, t.dstAlpha);
        if (RenderStateEquationsDiffer(t, p))
            DOROD_RENDER_STATE_GL(glBlendEquationSeparate, t.colorEquation, t.alphaEquation);
        return;
    }
    const bool previousBlends = previous != nullptr && previous->gles.blendingUsed;
    const bool perTarget = n.source.separateMRTBlend != 0;
    const bool perTargetChanged =
        previous == nullptr || (previous->gles.source.separateMRTBlend != 0) != perTarget;
    const auto maskChanged = [&](int i) {
        // perTargetChanged is true when previous is null, so the right side is never evaluated
        // without a previous state.
        return perTargetChanged || RenderStateWriteMask(previous->gles, i) != RenderStateWriteMask(n, i);
    };
    const auto sendMask = [&](int i, bool indexed) {
        const uint8_t mask = RenderStateWriteMask(n, i);
        const GLboolean r = (mask & 8) != 0, g = (mask & 4) != 0, b = (mask & 2) != 0, a = (mask & 1) != 0;
        if (indexed)
            DOROD_RENDER_STATE_GL(glColorMaski, static_cast<GLuint>(i), r, g, b, a);
        else
            DOROD_RENDER_STATE_GL(glColorMask, r, g, b, a);
    };

    if (n.blendingUsed)
    {
        if (!previousBlends)
            m_Api.Enable(kEnableBlend);
        // GL's factors and equations are unknown after a state that did not
        // blend or blended the targets the other way.
        const bool sendAll = !previousBlends || perTargetChanged;
        // Separate blends are sent for the targets in use: with m_ColorTargetCount 3 the indices
        // are 0, 1 and 2. That is why SetRequestedTargets drops the current state when the count
        // grows.
        const int count = perTarget ? m_ColorTargetCount : 1;
        for (int i = 0; i < count; ++i)
        {
            const BlendTargetGLES& t = n.targets[i];
            if (maskChanged(i))
                sendMask(i, perTarget);
            if (sendAll || RenderStateFactorsDiffer(t, previous->gles.targets[i]))
            {
                if (perTarget)
                    DOROD_RENDER_STATE_GL(glBlendFuncSeparatei, static_cast<GLuint>(i), t.srcColor, t.dstColor,
                                          t.srcAlpha, t.dstAlpha);
                else
                    DOROD_RENDER_STATE_GL(glBlendFuncSeparate, t.srcColor, t.dstColor, t.srcAlpha, t.dstAlpha);
            }
            if (sendAll || RenderStateEquationsDiffer(t, previous->gles.targets[i]))
            {
                const GraphicsCaps& caps = GetGraphicsCaps();
                // Advanced equations go through the calls without Separate, since GL does not take
                // them as a colour and alpha pair. When the capability for an advanced or a
                // min/max equation is missing nothing is sent, and GL keeps the equation it had.
                if ((t.kind & kBlendKindAdvancedGLES) != 0)
                {
                    if (caps.hasBlendAdvanced)
                    {
                        if (perTarget)
                            DOROD_RENDER_STATE_GL(glBlendEquationi, static_cast<GLuint>(i), t.colorEquation);
                        else
                            DOROD_RENDER_STATE_GL(glBlendEquation, t.colorEquation);
                    }
                }
                else if ((t.kind & kBlendKindMinMaxGLES) != 0 && !caps.hasBlendMinMax)
                {
                }
                else if (perTarget)
                    DOROD_RENDER_STATE_GL(glBlendEquationSeparatei, static_cast<GLuint>(i), t.colorEquation,
                                          t.alphaEquation);
                else
                    DOROD_RENDER_STATE_GL(glBlendEquationSeparate, t.colorEquation, t.alphaEquation);
            }
        }
    }
    else
    {
        // Blending is switched off when it was on or unknown; factors and equations are left as
        // they are, which is why the next blending state sends all of them.
        if (previous == nullptr || previousBlends)
            m_Api.Disable(kEnableBlend);
        // After per-target masks one mask for all targets replaces them.
        const bool previousPerTarget = previous != nullptr && previous->gles.source.separateMRTBlend != 0;
        if (previous == nullptr || previousPerTarget || RenderStateWriteMask(previous->gles, 0) != RenderStateWriteMask(n, 0))
            sendMask(0, false);
    }
    if (previous == nullptr || RenderStateAlphaToCoverage(previous->gles) != RenderStateAlphaToCoverage(n))
    {
        if (RenderStateAlphaToCoverage(n))
            m_Api.Enable(kEnableSampleAlphaToCoverage);
        else
            m_Api.Disable(kEnableSampleAlphaToCoverage);
    }
}

// ---- Depth and stencil ---------------------------------------------------------

void RenderStateCacheGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr)
    {
        ReportRenderStateError("SetDepthState", "no depth state given");
        return;
    }
    if (state == m_LastDepthRequest)
        return;
    m_LastDepthRequest = state;
    const DeviceDepthStateGLES* next = static_cast<const DeviceDepthStateGLES*>(state);
    // The request stays in m_LastDepthRequest while m_NoDepth is applied; once SetRequestedTargets
    // reports a depth buffer and clears the request, setting the same state again brings its own
    // values back.
    if (m_DepthHasNoBuffer)
        next = m_NoDepth;
    if (next == m_CurrentDepth)
        return;
    const DeviceDepthStateGLES* previous = m_CurrentDepth;
    m_CurrentDepth = next;
    // The GL values are compared, not the objects: going from depthFunc 0 to depthFunc 8 gives
    // GL_ALWAYS twice and sends no glDepthFunc.
    if (previous == nullptr || previous->gles.glCompare != next->gles.glCompare)
        DOROD_RENDER_STATE_GL(glDepthFunc, next->gles.glCompare);
    if (previous == nullptr || previous->gles.source.depthWrite != next->gles.source.depthWrite)
        DOROD_RENDER_STATE_GL(glDepthMask, next->gles.source.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void RenderStateCacheGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == nullptr)
    {
        ReportRenderStateError("SetStencilState", "no stencil state given");
        return;
    }
    const DeviceStencilStateGLES* next = static_cast<const DeviceStencilStateGLES*>(state);
    // The reference is not part of the interned object, so the same object with another reference
    // must still be sent.
    if (next == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = next;
    m_StencilRef = stencilRef;
    m_Api.SetStencilState(&next->gles, stencilRef);
}

// ---- Raster ----------------------------------------------------------------------

void RenderStateCacheGLES::SetRasterState(const DeviceRasterState* state)
{
    // Null means apply the last request again, as SetCullModeOverride does. A repeated pointer is
    // skipped only while m_RasterResolved holds; setting the global bias, changing the override or
    // a reset clears it.
    if (state != nullptr)
    {
        if (state == m_RequestedRaster && m_RasterResolved)
            return;
        m_RequestedRaster = static_cast<const DeviceRasterStateGLES*>(state);
    }
    if (m_RequestedRaster == nullptr)
        return;
    m_RasterResolved = true;
    // The requested object stays apart from what is applied: the global bias
    // and the cull override are folded into a variant each time.
    const DeviceRasterStateGLES* effective = m_RequestedRaster;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeBias != 0.0f)
    {
        // The sum starts from the requested state, so applying twice does not add the bias twice:
        // depthBias 2 with a global bias of 3.0 gives 5 each time.
        GfxRasterState biased = effective->sourceState;
        biased.depthBias = RenderStateAddDepthBias(biased.depthBias, m_GlobalDepthBias);
        biased.slopeScaledDepthBias = RenderStateAddSlopeBias(biased.slopeScaledDepthBias, m_GlobalSlopeBias);
        effective = InternRaster(biased);
    }
    if (m_CullOverride != -1 && effective->sourceState.cullMode != m_CullOverride)
    {
        // Built from effective, not from the request, so the biased values survive the change of
        // cull mode.
        GfxRasterState overridden = effective->sourceState;
        overridden.cullMode = m_CullOverride;
        effective = InternRaster(overridden);
    }
    ApplyRaster(effective);
}

void RenderStateCacheGLES::ApplyRaster(const DeviceRasterStateGLES* next)
{
    if (next == m_CurrentRaster)
        return;
    const DeviceRasterStateGLES* previous = m_CurrentRaster;
    m_CurrentRaster = next;
    const GfxRasterState& n = next->sourceState;
    if (previous == nullptr || previous->sourceState.cullMode != n.cullMode)
        m_Api.SetCullMode(n.cullMode);
    if ((previous == nullptr || previous->sourceState.depthClip != n.depthClip) &&
        GetGraphicsCaps().gles.hasDepthClamp)
    {
        // Depth clamping is the opposite of depth clip: depthClip 1 turns clamping off. Without
        // the capability the setting sends nothing.
        if (n.depthClip != 0)
            m_Api.Disable(kEnableDepthClamp);
        else
            m_Api.Enable(kEnableDepthClamp);
    }
    if (previous == nullptr || previous->sourceState.depthBias != n.depthBias ||
        previous->sourceState.slopeScaledDepthBias != n.slopeScaledDepthBias)
    {
        // GL takes the slope factor first and the constant units second. The fill offset is
        // enabled when either is nonzero, so a slope of 1.5 with depthBias 0 still counts.
        DOROD_RENDER_STATE_GL(glPolygonOffset, n.slopeScaledDepthBias, static_cast<float>(n.depthBias));
        if (n.depthBias != 0 || n.slopeScaledDepthBias != 0.0f)
            m_Api.Enable(kEnablePolygonOffsetFill);
        else
            m_Api.Disable(kEnablePolygonOffsetFill);
    }
}

void RenderStateCacheGLES::SetCullModeOverride(int cullMode)
{
    // -1 means no override; 0 to 2 replace the requested cull mode. Other values leave the present
    // override in force.
    if (cullMode < -1 || cullMode > 2)
    {
        ReportRenderStateError("SetCullModeOverride", "the cull mode is not -1, 0, 1 or 2");
        return;
    }
    if (cullMode == m_CullOverride)
        return;
    m_CullOverride = cullMode;
    m_RasterResolved = false;
    // Re-apply what was requested, so that clearing the override brings the
    // requested cull mode back at once.
    SetRasterState(nullptr);
}

void RenderStateCacheGLES::SetGlobalDepthBias(float bias, float slopeBias)
{
    // Nothing is sent here. Clearing m_RasterResolved lets the next SetRasterState through even
    // with the same pointer, and the new bias takes effect then, unlike the cull override, which
    // is applied at once.
    m_GlobalDepthBias = bias;
    m_GlobalSlopeBias = slopeBias;
    m_RasterResolved = false;
}

// ---- Winding, sRGB, viewport and scissor ----------------------------------------------

void RenderStateCacheGLES::SetRequestedTargets(bool colorHasNoBuffer, bool depthHasNoBuffer, int colorCount)
{
    // Eight is the number of targets a blend description holds; the clamp keeps the loop in
    // ApplyBlend inside that array.
    colorCount = std::clamp(colorCount, 1, 8);
    // Targets past the old count never had the current per-target blend
    // sent: the next SetBlendState sends every value.
    if (colorCount > m_ColorTargetCount && m_CurrentBlend != nullptr &&
        m_CurrentBlend->gles.source.separateMRTBlend != 0)
        m_CurrentBlend = nullptr;
    m_ColorHasNoBuffer = colorHasNoBuffer;
    m_DepthHasNoBuffer = depthHasNoBuffer;
    m_ColorTargetCount = colorCount;
    // The same request can now resolve to a different object, so the next SetBlendState and
    // SetDepthState must not stop at the repeated pointer. The new flags reach GL through those
    // calls, not here.
    m_LastBlendRequest = nullptr;
    m_LastDepthRequest = nullptr;
}

void RenderStateCacheGLES::ApplyFrontFace()
{
    // Either flag reverses the winding and both together cancel out: false and false give GL_CW,
    // true and false GL_CCW, true and true GL_CW again.
    DOROD_RENDER_STATE_GL(glFrontFace, m_OddNegativeScale == m_UserBackface ? GL_CW : GL_CCW);
}

void RenderStateCacheGLES::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    ApplyFrontFace();
}

void RenderStateCacheGLES::SetOddNegativeScale(bool negative)
{
    if (negative == m_OddNegativeScale)
        return;
    m_OddNegativeScale = negative;
    ApplyFrontFace();
}

void RenderStateCacheGLES::EvaluateSRGBWrite()
{
    if (!GetGraphicsCaps().hasSRGBReadWrite)
        return;
    // The request and the applied value are kept apart: a linear colour target can hold sRGB
    // writing off while m_SRGBRequested stays true, and it comes back when the target changes.
    bool effective = m_SRGBRequested;
    if (m_Options.srgbWriteFollowsTarget && m_LinearColorTargets)
        effective = false;
    if (effective == m_SRGBApplied || !m_Options.canSwitchSRGBWrite)
        return;
    m_SRGBApplied = effective;
    if (effective)
        m_Api.Enable(kEnableFramebufferSRGB);
    else
        m_Api.Disable(kEnableFramebufferSRGB);
}

void RenderStateCacheGLES::SetSRGBWrite(bool enable)
{
    m_SRGBRequested = enable;
    EvaluateSRGBWrite();
}

bool RenderStateCacheGLES::GetSRGBWrite() const
{
    // Reports the request, not what GL has: over linear targets it can return true while the write
    // is switched off.
    return GetGraphicsCaps().hasSRGBReadWrite && m_Options.canSwitchSRGBWrite && m_SRGBRequested;
}

void RenderStateCacheGLES::SetLinearColorTargets(bool linear)
{
    m_LinearColorTargets = linear;
    if (m_Options.srgbWriteFollowsTarget)
        EvaluateSRGBWrite();
}

void RenderStateCacheGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_PerEyeViewports)
        m_Framebuffer.ApplyViewport(rect);
}

void RenderStateCacheGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_ScissorEnabled)
    {
        m_Api.Enable(kEnableScissorTest);
        m_ScissorEnabled = true;
    }
    m_ScissorRect = rect;
    m_Framebuffer.ApplyScissor(rect);
}

void RenderStateCacheGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Api.Disable(kEnableScissorTest);
    m_ScissorEnabled = false;
}

// ---- Textures ------------------------------------------------------------------

void RenderStateCacheGLES::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    if (count < 0 || (count > 0 && textures == nullptr))
    {
        ReportRenderStateError("SetTextures", "the texture list is missing or its count negative");
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& entry = textures[i];
        TextureBindingGLES binding;
        if (!m_Textures.FindTexture(entry.textureID, binding))
        {
            // An unknown texture ID binds name 0 to the unit's 2D target, so a 2D texture bound
            // there earlier does not stay.
            binding.name = 0;
            binding.target = GL_TEXTURE_2D;
        }
        // The need is only noted, one bit for the whole list; no barrier is issued in this method.
        if (binding.writtenSinceFetchBarrier)
            m_PendingBarriers |= kRenderStateTextureFetchBarrierGLES;
        // BindTextureAndSampler logs a unit outside 0..31.
        m_Bindings.BindTextureAndSampler(m_Api, binding.name, binding.target, entry.bindPoint, 0xFFFFFFFFu);
    }
}

void RenderStateCacheGLES::SetTextureParams(TextureID texture, TextureDimension dimension,
                                            const GfxTextureSamplingParams& params)
{
    const uint32_t target = RenderStateTextureTarget(dimension);
    if (target == 0)
        return;
    const TextureBindingGLES binding = m_Textures.GetOrCreateTexture(texture, target);
    if (binding.name == 0)
    {
        ReportRenderStateError("SetTextureParams", "the texture has no GL name");
        return;
    }
    // The texture is bound on unit 0 through the mirror for the parameters
    // and unit 0's texture is bound again afterwards, so that the mirror,
    // the device's unit record and GL agree on what unit 0 holds.
    const TextureUnitStateGLES previous = m_Api.m_State.textureUnits[0];
    m_Api.BindTexture(0, binding.name, binding.target);
    // The bind above went past m_Bindings, so its record of the active unit is corrected by hand;
    // a stale value could send a later bind to the wrong unit.
    m_Bindings.activeUnit = 0;

    SamplerStateGLES sampler = {};
    sampler.dimension = dimension;
    sampler.filterMode = params.filterMode;
    sampler.wrapU = params.wrapU;
    sampler.wrapV = params.wrapV;
    sampler.wrapW = params.wrapW;
    sampler.anisoLevel = params.anisoLevel;
    sampler.mipBias = params.mipBias;
    sampler.hasMipmaps = binding.hasMipmaps ? 1 : 0;
    // A shadow map keeps its depth comparison through filter changes.
    sampler.compareMode = binding.shadowCompare ? 0 : 1;
    m_Api.ApplySamplerState(binding.target, sampler, 1);

    // If unit 0 already held this texture there is nothing to restore. Otherwise, with cube map 7
    // on the unit and 2D texture 9 being set up, 0 is bound to the 2D target and then 7 to the
    // cube target. A unit that had no target yet uses GL_TEXTURE_2D.
    if (previous.name != binding.name)
    {
        // Unbind the texture from its own target first when unit 0 held a
        // texture of another target, which GL keeps bound separately.
        if (previous.target != binding.target)
            m_Api.BindTextureOnActiveUnit(0, binding.target);
        m_Api.BindTextureOnActiveUnit(previous.name, previous.target != 0 ? previous.target : GL_TEXTURE_2D);
    }
}

// ---- Clearing ------------------------------------------------------------------

const DeviceBlendState* RenderStateCacheGLES::GetClearBlendState()
{
    // glClear obeys the colour mask, so a state with all channels on is needed. It is derived from
    // the current one, so that applying it changes little besides the masks. The method returns
    // the object and applies nothing.
    BlendDescGLES desc = m_CurrentBlend != nullptr ? m_CurrentBlend->gles.source : BlendDescGLES{};
    if (m_CurrentBlend == nullptr)
        for (GfxBlendState& target : desc.renderTargets)
            target = GfxBlendState();
    for (GfxBlendState& target : desc.renderTargets)
        target.renderTargetWriteMask = 15;
    return InternBlend(desc);
}

const DeviceDepthState* RenderStateCacheGLES::GetClearDepthState()
{
    // glClear writes depth only with the depth mask on; the comparison does not affect a clear and
    // is kept to avoid a needless glDepthFunc.
    GfxDepthState state = m_CurrentDepth != nullptr ? m_CurrentDepth->gles.source : GfxDepthState();
    state.depthWrite = 1;
    return InternDepth(state);
}

const DeviceStencilState* RenderStateCacheGLES::GetClearStencilState()
{
    GfxStencilState state = m_CurrentStencil != nullptr ? m_CurrentStencil->gles.source : GfxStencilState();
    // A clear is limited by the stencil write mask as well; 255 lets all eight bits through.
    state.writeMask = 255;
    return InternStencil(state);
}

// ---- Resets ----------------------------------------------------------------------

void RenderStateCacheGLES::ResetDeviceState(const ContextDefaultsGLES& context)
{
    // Must come first: the assignments below describe the GL state that this call leaves behind.
    m_Bindings.ResetDeviceState(m_Api, context);
    // The wrapper's reset left GL in the defaults' state: no depth writes,
    // always passing; every channel written without blending; the stencil
    // test off with masks 255, always passing, keeping; back faces culled,
    // no polygon offset.
    m_CurrentDepth = m_NoDepth;
    m_CurrentBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendState()));
    m_CurrentStencil = InternStencil(GfxStencilState());
    m_StencilRef = 0;
    // GL holds the default stencil state already; the wrapper records it.
    m_Api.m_State.stencilState = &m_CurrentStencil->gles;
    m_Api.m_State.stencilReference = 0;
    m_CurrentRaster = InternRaster(GfxRasterState());
    // Set as the request too, so that a later bias or override has a state to start from.
    m_RequestedRaster = m_CurrentRaster;
    m_LastBlendRequest = nullptr;
    m_LastDepthRequest = nullptr;
    // The applied object is the default one whatever the bias and override.
    m_RasterResolved = false;
    // The wrapper's reset leaves depth clamping alone; depth clip is on.
    if (GetGraphicsCaps().gles.hasDepthClamp)
        DOROD_RENDER_STATE_GL(glDisable, GL_DEPTH_CLAMP_EXT);
    // The reset sent GL_CW; the device's flags may ask for the other.
    if (m_OddNegativeScale != m_UserBackface)
        ApplyFrontFace();
    // The record goes to off first, so that EvaluateSRGBWrite sends the enable again when sRGB
    // writing is requested and effective.
    m_SRGBApplied = false;
    EvaluateSRGBWrite();
    m_ScissorEnabled = false;
    // Without this, ApplyViewport and ApplyScissor would skip a rectangle equal to the last one
    // sent before the reset.
    m_Framebuffer.ForgetAppliedRectangles();
}

void RenderStateCacheGLES::ResetDeviceStateAll(const ContextDefaultsGLES& context)
{
    // The unit records are wiped before the reset, so that it does not start from bindings
    // remembered from earlier; plain ResetDeviceState hands them over as they are.
    for (DeviceTextureUnitGLES& unit : m_Bindings.units)
        unit = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    m_Bindings.unitCount = 0;
    m_Bindings.activeUnit = -1;
    ResetDeviceState(context);
}

#undef DOROD_RENDER_STATE_GL
