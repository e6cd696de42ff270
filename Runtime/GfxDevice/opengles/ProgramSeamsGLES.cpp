#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace
{
ProgramCapsGLES s_ProgramCapsGLES;

int GetIntegerGLES(const CallWrapperGLES& api, GLenum name, int fallback)
{
    if (api.gl.glGetIntegerv == nullptr)
        return fallback;
    GLint value = fallback;
    api.gl.glGetIntegerv(name, &value);
    return value;
}
} // namespace

ProgramCapsGLES& GetProgramCapsGLES()
{
    return s_ProgramCapsGLES;
}

void InitProgramCapsGLES(const CallWrapperGLES& api)
{
    const int level = api.GetLevel();
    const bool desktop = IsContextLevelDesktop(level);
    ProgramCapsGLES caps;
    caps.hasUniformBuffers = level >= kContextLevelES30;
    caps.hasComputeShaders = level >= kContextLevelES31 && (!desktop || level >= kContextLevelGL43);
    caps.hasGeometryShaders = level == kContextLevelES31AEP || level >= kContextLevelGL32;
    caps.hasTessellationShaders = level == kContextLevelES31AEP || level >= kContextLevelGL40;
    caps.hasClipDistance = desktop || api.HasExtension("GL_EXT_clip_cull_distance");
    caps.hasVertexTextures = GetIntegerGLES(api, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 0) > 0;
    caps.hasHighpFragment = true;
    if (!desktop && api.gl.glGetShaderPrecisionFormat != nullptr)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        api.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        caps.hasHighpFragment = precision != 0;
    }
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    caps.isAdreno = gles.isAdreno;
    caps.isNVIDIA = gles.isNVIDIA;
    caps.maxVertexAttributes = std::min(GetIntegerGLES(api, GL_MAX_VERTEX_ATTRIBS, 8), 15);
    caps.maxTextureImageUnits = std::min(GetIntegerGLES(api, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8), 32);
    s_ProgramCapsGLES = caps;
}

void UseProgramGLES(CallWrapperGLES& api, GLuint program, bool tessellation)
{
    api.gl.glUseProgram(program);
    api.m_State.program = program;
    api.m_State.programHasTessellation = tessellation;
}

void BindTextureGLES(CallWrapperGLES& api, int unit, GLenum target, GLuint name)
{
    if (unit < 0 || unit >= kStateCacheTextureUnitsGLES)
        return;
    api.gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    api.gl.glBindTexture(target, name);
    api.m_State.activeTextureUnit = unit;
    api.m_State.textureUnits[unit].name = name;
    api.m_State.textureUnits[unit].target = target;
}

void EnableFloatVertexAttributeGLES(CallWrapperGLES& api, int location, GLuint buffer, int components, int stride,
                                    uintptr_t offset)
{
    if (location < 0 || location >= kStateCacheVertexAttributesGLES)
        return;
    api.gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    api.m_State.buffers[kBufferTargetArray] = buffer;
    api.gl.glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(offset));
    api.gl.glEnableVertexAttribArray(GLuint(location));
    VertexAttributeStateGLES& record = api.m_State.attributes[location];
    record.buffer = buffer;
    record.format = 0;
    record.componentCount = uint8_t(components);
    record.stride = uint32_t(stride);
    record.offset = offset;
    api.m_State.enabledAttributes |= 1u << location;
}

void BindIndexBufferGLES(CallWrapperGLES& api, GLuint buffer)
{
    api.gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    api.m_State.buffers[kBufferTargetElementArray] = buffer;
}

GLuint CreateBufferObjectGLES(CallWrapperGLES& api, GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    api.gl.glGenBuffers(1, &buffer);
    if (buffer == 0)
        return 0;
    const int kind = target == GL_ELEMENT_ARRAY_BUFFER ? kBufferTargetElementArray : kBufferTargetArray;
    api.gl.glBindBuffer(target, buffer);
    api.m_State.buffers[kind] = buffer;
    api.gl.glBufferData(target, size, data, usage);
    return buffer;
}

void DeleteBufferObjectGLES(CallWrapperGLES& api, GLuint& buffer)
{
    if (buffer == 0)
        return;
    for (uint32_t& bound : api.m_State.buffers)
    {
        if (bound == buffer)
            bound = 0;
    }
    for (int i = 0; i < kStateCacheVertexAttributesGLES; ++i)
    {
        if (api.m_State.attributes[i].buffer == buffer)
            api.m_State.attributes[i] = VertexAttributeStateGLES();
    }
    api.gl.glDeleteBuffers(1, &buffer);
    buffer = 0;
}

namespace
{
UniformBlockCacheSeamGLES* s_UniformBlockCacheSeamGLES = nullptr;
}

UniformBlockCacheSeamGLES* GetUniformBlockCacheSeamGLES()
{
    return s_UniformBlockCacheSeamGLES;
}

void SetUniformBlockCacheSeamGLES(UniformBlockCacheSeamGLES* cache)
{
    s_UniformBlockCacheSeamGLES = cache;
}
