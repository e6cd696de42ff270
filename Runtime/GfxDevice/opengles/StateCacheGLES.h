// The mirror of GL state that the call wrapper keeps so that a request that
// changes nothing makes no GL call: one record, a member of the
// CallWrapperGLES, meaningless until the first reset of the cache completes.
// Its operations are members of the wrapper (StateCacheMembersGLES.h,
// defined in StateCacheGLES.cpp). Plain data: no GL header needed.
#pragma once

#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <cstdint>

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
    kStateCacheTextureUnitsGLES = 32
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
