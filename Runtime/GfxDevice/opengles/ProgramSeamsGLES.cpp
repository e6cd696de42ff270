/*
 * Routes program and texture binds to the DeviceBindingsGLES record the wrapper holds, tests
 * capability bits, and keeps one global pointer to the uniform block cache. Without a record,
 * programs still go through a file-local one, whereas textures fall back to the wrapper's own
 * bind, which takes no sampler key.
 */
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Serves program binds before a device hands its record to the wrapper: the
// bind reads nothing of the record, it only marks the bound state changed.
DeviceBindingsGLES s_UnownedProgramBindingsGLES;

// Null until SetUniformBlockCacheSeamGLES is called; nothing here deletes it, so the installer
// passes null before destroying its cache.
UniformBlockCacheSeamGLES* s_UniformBlockCacheSeamGLES = nullptr;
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
    // Both bits are needed: 0x10000 alone gives false.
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

UniformBlockCacheSeamGLES* GetUniformBlockCacheSeamGLES()
{
    return s_UniformBlockCacheSeamGLES;
}

void SetUniformBlockCacheSeamGLES(UniformBlockCacheSeamGLES* cache)
{
    s_UniformBlockCacheSeamGLES = cache;
}
