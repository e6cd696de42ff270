// Seams of the shader, program and blitter code onto the state cache, the
// buffer code and the capability detection. Until those operations exist on
// the call wrapper, each seam below calls GL through the wrapper's table
// directly and keeps the wrapper's mirror true for what it binds (no skip
// rules: every call reaches GL). Each is meant to be routed through its
// cached operation (BindProgramAndStage, BindTextureAndSampler,
// EnableVertexAttribute, BindIndexBuffer, CreateBufferObject,
// DeleteBufferObject) once that lands; nothing else in these files binds GL
// state on its own.
//
// ProgramCapsGLES holds the capability flags the program code reads, in one
// record the capability detection will fill; until then
// InitProgramCapsGLES derives them from the context level and the driver's
// limits, and tests set them by hand. GL thread only.
#pragma once

#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <cstdint>

struct ProgramCapsGLES
{
    bool hasUniformBuffers = false;
    bool hasComputeShaders = false;
    bool hasGeometryShaders = false;
    bool hasTessellationShaders = false;
    bool hasClipDistance = false;
    bool hasVertexTextures = false;
    bool hasHighpFragment = false;
    bool isAdreno = false;
    bool isNVIDIA = false;
    // GL_MAX_VERTEX_ATTRIBS, at most 15.
    int32_t maxVertexAttributes = 15;
    // GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, at most 32.
    int32_t maxTextureImageUnits = 8;
};

// The process-wide record (mutable: tests set fields).
ProgramCapsGLES& GetProgramCapsGLES();
// Fills the record from api's level and driver limits.
void InitProgramCapsGLES(const CallWrapperGLES& api);

// glUseProgram(program); the mirror's program and tessellation flag follow.
void UseProgramGLES(CallWrapperGLES& api, GLuint program, bool tessellation);
// Binds name to target on unit (0..31); the mirror's unit records follow.
void BindTextureGLES(CallWrapperGLES& api, int unit, GLenum target, GLuint name);
// Location 0..14 reads float vectors of components from buffer.
void EnableFloatVertexAttributeGLES(CallWrapperGLES& api, int location, GLuint buffer, int components, int stride,
                                    uintptr_t offset);
void BindIndexBufferGLES(CallWrapperGLES& api, GLuint buffer);
// A new buffer object of target filled with size bytes of data; 0 when GL
// gives none.
GLuint CreateBufferObjectGLES(CallWrapperGLES& api, GLenum target, GLsizeiptr size, const void* data, GLenum usage);
// Deletes the buffer (0 is ignored) and clears the mirror's records of it.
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
