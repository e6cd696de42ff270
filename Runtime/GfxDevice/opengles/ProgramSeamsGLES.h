// How the shader, program and blitter code reaches the state cache, the
// buffer code and the constant-buffer set.
//
// Programs and textures are bound through the device's binding record
// (DeviceBindingsGLES) that the wrapper was handed, so that its skip rules
// and state-changed flag see every bind; before a device hands one over the
// wrapper's own cached calls do the same binds. Attributes, index buffers
// and draws go through the wrapper's cached calls directly. The capability
// flags come from the capability record (GetGraphicsCaps) that the
// detection filled when the wrapper was initialised.
// GL thread only.
#pragma once

#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <cstdint>

struct GraphicsCaps;

// The shader-model bits of the capability record the program code tests.
bool HasComputeShadersGLES(const GraphicsCaps& caps);
bool HasGeometryShadersGLES(const GraphicsCaps& caps);
bool HasTessellationShadersGLES(const GraphicsCaps& caps);

// BindProgramAndStage of the wrapper's device record (program skipped when
// it is current; patch vertices with tessellation; the clip distances).
void BindProgramAndStageGLES(CallWrapperGLES& api, GLuint program, bool hasTessellation, int patchVertices,
                             uint32_t clipMask);
// BindTextureAndSampler of the wrapper's device record; without one,
// BindTexture of the wrapper (units outside 0..31 are logged there).
void BindTextureAndSamplerGLES(CallWrapperGLES& api, GLuint name, GLenum target, int unit, uint32_t samplerKey);

// The constant-buffer cache and compute-buffer binding as the program code
// sees them (the device's constant-buffer set and its buffer binding fill
// this in). Without one installed, uniform blocks are not announced, their
// values are dropped and compute buffers are not bound.
class UniformBlockCacheSeamGLES
{
public:
    virtual ~UniformBlockCacheSeamGLES() {}
    // GfxDevice::SetConstantBufferInfo: creates or finds the block's buffer.
    virtual void SetConstantBufferInfo(int nameId, int size) = 0;
    // Forgets the binding points of every cached block.
    virtual void ForgetBindings() = 0;
    // The cached block of nameId and size; null when there is none.
    virtual void* FindBlock(int nameId, int size) = 0;
    virtual void SetBlockBinding(void* block, int binding) = 0;
    // size bytes into the block's copy at offset (inside the block).
    virtual void WriteBlock(void* block, int offset, const void* data, int size) = 0;
    // A compute buffer (handle, not 0) at binding, with its counter.
    virtual void BindComputeBuffer(int binding, uint32_t handle, int counterBinding, int counterOffset) = 0;
};
UniformBlockCacheSeamGLES* GetUniformBlockCacheSeamGLES();
void SetUniformBlockCacheSeamGLES(UniformBlockCacheSeamGLES* cache);
