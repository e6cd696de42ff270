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
//
// CreateBufferObjectGLES and DeleteBufferObjectGLES stand in for the
// wrapper's buffer-object calls until those exist; they bind through the
// cached buffer binding, so the mirror stays true. GL thread only.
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

// A new buffer object bound to kind (BufferTargetKindGLES, through the
// cached binding and its own-target rule) and filled with size bytes of
// data; 0 when GL gives none.
GLuint CreateBufferObjectGLES(CallWrapperGLES& api, int kind, GLsizeiptr size, const void* data, GLenum usage);
// Deletes the buffer (0 is ignored; it becomes 0): every binding of the
// mirror that holds it is bound to 0 first, and the vertex-attribute records
// that read it are cleared, so that a later buffer given the same name is
// bound afresh.
void DeleteBufferObjectGLES(CallWrapperGLES& api, GLuint& buffer);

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
