// The mirror of GL state that the call wrapper keeps so that a request that
// changes nothing makes no GL call: one record, a member of the
// CallWrapperGLES, meaningless until the first reset of the cache completes.
// Its operations are members of the wrapper (StateCacheMembersGLES.h,
// defined in StateCacheGLES.cpp). Plain data: no GL header needed.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <cstdint>

class CallWrapperGLES;

// A GL name of a per-context object with the id of its context.
struct ContextObjectGLES
{
    uint32_t name;
    uint64_t contextId;

    bool operator==(const ContextObjectGLES& other) const
    {
        return name == other.name && contextId == other.contextId;
    }
};

// The "nothing bound yet" value of framebuffer and vertex-array bindings.
const ContextObjectGLES kUnboundContextObjectGLES = {0xFFFFFFFFu, kNoContextIdGLES};

// GL buffer target kinds: the index every buffer operation takes.
enum BufferTargetKindGLES : int32_t
{
    kBufferTargetElementArray = 0,
    kBufferTargetArray = 1,
    kBufferTargetCopyWrite = 2,
    kBufferTargetCopyRead = 3,
    kBufferTargetDispatchIndirect = 4,
    kBufferTargetDrawIndirect = 5,
    kBufferTargetUniform = 6,
    kBufferTargetTransformFeedback = 7,
    kBufferTargetShaderStorage = 8,
    kBufferTargetAtomicCounter = 9,
    kBufferTargetKindCount = 10,
    // The kinds with one binding each (0..5) before the indexed ones.
    kBufferTargetPlainKindCount = 6
};

enum
{
    kStateCacheUniformBufferSlotsGLES = 64,
    kStateCacheTransformFeedbackSlotsGLES = 4,
    kStateCacheShaderStorageSlotsGLES = 24,
    kStateCacheAtomicCounterSlotsGLES = 8,
    kStateCacheVertexAttributesGLES = 15,
    kStateCacheTextureUnitsGLES = 32,
    kStateCacheMaxDrawBuffersGLES = 8
};

struct VertexAttributeStateGLES
{
    uint32_t buffer;
    uint16_t format; // VertexFormat
    uint8_t componentCount;
    uint32_t stride;
    uint64_t offset;
};

struct TextureUnitStateGLES
{
    uint32_t name;
    uint32_t target;
    uint32_t sampler;
};

// The cached state, in the order of the mirror's description.
struct StateCacheGLES
{
    uint32_t program = 0;
    bool programHasTessellation = false;

    ContextObjectGLES drawFramebuffer = kUnboundContextObjectGLES;
    ContextObjectGLES readFramebuffer = kUnboundContextObjectGLES;
    // The scratch framebuffer of the texture-target probe.
    ContextObjectGLES probeFramebuffer = kUnboundContextObjectGLES;

    uint32_t buffers[kBufferTargetPlainKindCount] = {};
    uint32_t uniformBuffers[kStateCacheUniformBufferSlotsGLES] = {};
    uint32_t transformFeedbackBuffers[kStateCacheTransformFeedbackSlotsGLES] = {};
    uint32_t shaderStorageBuffers[kStateCacheShaderStorageSlotsGLES] = {};
    uint32_t atomicCounterBuffers[kStateCacheAtomicCounterSlotsGLES] = {};

    ContextObjectGLES vertexArray = kUnboundContextObjectGLES;
    VertexAttributeStateGLES attributes[kStateCacheVertexAttributesGLES] = {};
    ContextObjectGLES defaultVertexArray = kUnboundContextObjectGLES;
    uint32_t enabledAttributes = 0;

    int32_t cullMode = 0;
    int32_t patchVertices = 0;

    // The stencil state description last applied (compared by pointer) and
    // the reference value.
    const void* stencilState = nullptr;
    int32_t stencilReference = 0;

    // One bit a capability of the enable table.
    uint32_t enableMask = 0;

    bool wireframe = false;
    uint32_t clipDistances = 0;

    int32_t activeTextureUnit = 0;
    TextureUnitStateGLES textureUnits[kStateCacheTextureUnitsGLES] = {};
};

// The enable table: the index of a capability is its bit in the enable mask.
enum EnableCapabilityGLES : int32_t
{
    kEnableBlend = 0,
    kEnableCullFace = 1,
    kEnableDebugOutput = 2,
    kEnableDebugOutputSynchronous = 3,
    kEnableDepthTest = 4,
    kEnableDither = 5,
    kEnableFramebufferSRGB = 6,
    kEnableLineSmooth = 7,
    kEnableMultisample = 8,
    kEnablePolygonOffsetFill = 9,
    kEnablePolygonOffsetLine = 10,
    kEnableRasterizerDiscard = 11,
    kEnableSampleAlphaToCoverage = 12,
    kEnableScissorTest = 13,
    kEnableStencilTest = 14,
    kEnableTextureCubeMapSeamless = 15,
    kEnableProgramPointSize = 16,
    kEnableDepthClamp = 17,
    kEnableCapabilityCount = 18
};

// What a reset needs to know of the context it makes the mirror true for:
// its default framebuffer and default vertex array (the device keeps them
// with the rest of its per-context record).
struct ContextDefaultsGLES
{
    ContextObjectGLES defaultFramebuffer;
    ContextObjectGLES defaultVertexArray;
};

// The GL form of a stencil description: the description, then the GL
// compare functions and operations (front compare, pass, fail, depth-fail,
// then the same for the back face). Made once per description by the device
// and compared by address.
struct StencilStateGLES
{
    GfxStencilState source;
    uint16_t glValues[8];
};

// A blend description of every colour target: eight per-target records,
// then whether the targets blend separately, then three bytes this code
// copies and does not read.
struct BlendDescGLES
{
    GfxBlendState renderTargets[8];
    uint8_t separateMRTBlend;
    uint8_t reserved[3];
};

// The GL form of one target's blend: source and destination colour
// factors, source and destination alpha factors, colour and alpha
// equations, and the kind (bit 0 min or max, bit 1 an advanced equation).
struct BlendTargetGLES
{
    uint16_t srcColor;
    uint16_t dstColor;
    uint16_t srcAlpha;
    uint16_t dstAlpha;
    uint16_t colorEquation;
    uint16_t alphaEquation;
    uint16_t kind;
};

enum BlendKindGLES : uint16_t
{
    kBlendKindMinMaxGLES = 1,
    kBlendKindAdvancedGLES = 2
};

// The GL form of a blend description, made once per description by the
// device. blendingUsed: the targets blend separately, or some target is not
// {one, zero, one, zero, add, add}.
struct BlendStateGLES
{
    BlendDescGLES source;
    BlendTargetGLES targets[8];
    bool blendingUsed;
};

// Factors 0..10 (zero, one, dst colour, src colour, one minus dst colour,
// src alpha, one minus src colour, dst alpha, one minus dst alpha, src
// alpha saturate, one minus src alpha); operations 0..4 (add, subtract,
// reverse subtract, min, max), 5..20 the logic operations, 21..35 the
// advanced equations. A factor past its table is taken as zero, an
// operation past its table as add.
BlendStateGLES TranslateBlendState(const BlendDescGLES& desc);

// Each byte through the compare-function (0 and 8 always, 1 never, ...,
// 7 gequal) and stencil-operation (keep, zero, replace, incr, decr, invert,
// incr wrap, decr wrap) tables; a value past its table is taken as always,
// respectively keep.
StencilStateGLES TranslateStencilState(const GfxStencilState& desc);

// GetFramebufferBits: red, green, blue, alpha, depth and stencil bits, then
// samples and sample buffers (with multisampling), then coverage samples and
// coverage buffers (with coverage sampling); the ones not read are 0.
struct FramebufferBitsGLES
{
    int32_t values[10];
};

// The device's record of its texture units and sampler objects, which
// BindTextureAndSampler keeps beside the wrapper's own mirror.
enum
{
    kDeviceSamplerObjectCountGLES = 512
};

struct DeviceTextureUnitGLES
{
    uint32_t name;
    uint32_t samplerKey;
    uint32_t target;
};

struct DeviceBindingsGLES
{
    DeviceBindingsGLES();

    DeviceTextureUnitGLES units[kStateCacheTextureUnitsGLES];
    // The highest unit used plus one.
    int32_t unitCount;
    int32_t activeUnit;
    // Sampler objects by packed sampler key (filter in bits 0..1, wrap U,
    // V and W in bits 2..3, 4..5 and 6..7); 0 until first used.
    uint32_t samplers[kDeviceSamplerObjectCountGLES];
    // Set when the bound program or index buffer changed since the device
    // last prepared a draw.
    bool stateChanged;

    // UseProgram; SetPatchVertices for a tessellation program when the
    // capability record has tessellation; SetClipDistances (clipMask); marks
    // the bound state changed.
    void BindProgramAndStage(CallWrapperGLES& api, uint32_t program, bool hasTessellation, int patchVertices,
                             uint32_t clipMask);
    // Makes unit active, binds the sampler object of samplerKey (with
    // compute shaders only; a key of 512 or more binds sampler 0) and binds
    // name with target on it unless the unit already holds name, in this
    // record and in the wrapper's mirror (which the operations that bind
    // through the wrapper alone change). A unit outside 0..31 is logged and
    // changes nothing.
    void BindTextureAndSampler(CallWrapperGLES& api, uint32_t name, uint32_t target, int unit, uint32_t samplerKey);
    // CallWrapperGLES::ResetState, then clears the state-changed flag.
    void ResetDeviceState(CallWrapperGLES& api, const ContextDefaultsGLES& context);
    // Forgets every unit (name, key and target -1), the unit count and the
    // active unit, then ResetDeviceState.
    void ResetDeviceStateAll(CallWrapperGLES& api, const ContextDefaultsGLES& context);
};
