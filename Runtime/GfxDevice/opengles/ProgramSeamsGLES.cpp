#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Serves program binds before a device hands its record to the wrapper: the
// bind reads nothing of the record, it only marks the bound state changed.
DeviceBindingsGLES s_UnownedProgramBindingsGLES;

UniformBlockCacheSeamGLES* s_UniformBlockCacheSeamGLES = nullptr;

// Binds 0 on every slot of table that holds buffer.
template <typename BindSlot>
void UnbindSlotsHoldingGLES(const uint32_t* table, int count, GLuint buffer, BindSlot bind)
{
    for (int slot = 0; slot < count; ++slot)
    {
        if (table[slot] == buffer)
            bind(slot);
    }
}
} // namespace

bool HasComputeShadersGLES(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x4000u) != 0;
}

bool HasGeometryShadersGLES(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x1000u) != 0;
}

bool HasTessellationShadersGLES(const GraphicsCaps& caps)
{
    return (caps.shaderCaps & 0x30000u) == 0x30000u;
}

void BindProgramAndStageGLES(CallWrapperGLES& api, GLuint program, bool hasTessellation, int patchVertices,
                             uint32_t clipMask)
{
    DeviceBindingsGLES* bindings =
        api.m_DeviceBindings != nullptr ? api.m_DeviceBindings : &s_UnownedProgramBindingsGLES;
    bindings->BindProgramAndStage(api, program, hasTessellation, patchVertices, clipMask);
}

void BindTextureAndSamplerGLES(CallWrapperGLES& api, GLuint name, GLenum target, int unit, uint32_t samplerKey)
{
    if (api.m_DeviceBindings != nullptr)
        api.m_DeviceBindings->BindTextureAndSampler(api, name, target, unit, samplerKey);
    else
        api.BindTexture(unit, name, target);
}

GLuint CreateBufferObjectGLES(CallWrapperGLES& api, int kind, GLsizeiptr size, const void* data, GLenum usage)
{
    if (api.gl.glGenBuffers == nullptr || api.gl.glBufferData == nullptr)
        return 0;
    GLuint buffer = 0;
    api.gl.glGenBuffers(1, &buffer);
    if (buffer == 0)
        return 0;
    const uint32_t target = api.BindBuffer(buffer, kind);
    if (target == 0)
    {
        api.gl.glDeleteBuffers(1, &buffer);
        return 0;
    }
    api.gl.glBufferData(target, size, data, usage);
    return buffer;
}

void DeleteBufferObjectGLES(CallWrapperGLES& api, GLuint& buffer)
{
    if (buffer == 0 || buffer == 0xFFFFFFFFu)
    {
        buffer = 0;
        return;
    }
    StateCacheGLES& state = api.m_State;
    if (state.buffers[kBufferTargetElementArray] == buffer)
        api.BindIndexBuffer(0);
    for (int kind = kBufferTargetArray; kind < kBufferTargetPlainKindCount; ++kind)
    {
        if (state.buffers[kind] == buffer)
            api.BindBufferEntry(kind, 0);
    }
    UnbindSlotsHoldingGLES(state.uniformBuffers, kStateCacheUniformBufferSlotsGLES, buffer,
                           [&api](int slot) { api.BindUniformBuffer(slot, 0); });
    UnbindSlotsHoldingGLES(state.transformFeedbackBuffers, kStateCacheTransformFeedbackSlotsGLES, buffer,
                           [&api](int slot) { api.BindTransformFeedbackBuffer(slot, 0); });
    UnbindSlotsHoldingGLES(state.shaderStorageBuffers, kStateCacheShaderStorageSlotsGLES, buffer,
                           [&api](int slot) { api.BindShaderStorageBuffer(slot, 0); });
    UnbindSlotsHoldingGLES(state.atomicCounterBuffers, kStateCacheAtomicCounterSlotsGLES, buffer,
                           [&api](int slot) { api.BindAtomicCounterBuffer(slot, 0); });
    // A record naming the buffer would let a new buffer of the same name
    // skip its pointer call and read the old binding.
    for (VertexAttributeStateGLES& record : state.attributes)
    {
        if (record.buffer == buffer)
            record = VertexAttributeStateGLES();
    }
    if (api.gl.glDeleteBuffers != nullptr)
        api.gl.glDeleteBuffers(1, &buffer);
    buffer = 0;
}

UniformBlockCacheSeamGLES* GetUniformBlockCacheSeamGLES()
{
    return s_UniformBlockCacheSeamGLES;
}

void SetUniformBlockCacheSeamGLES(UniformBlockCacheSeamGLES* cache)
{
    s_UniformBlockCacheSeamGLES = cache;
}
