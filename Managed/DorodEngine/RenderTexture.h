// DorodEngine.RenderTexture: a texture that cameras and effects render into.
// Scripts construct one (the engine object is made, then sized, given its
// depth, format and the sRGB read-write of the active colour space) or borrow
// a temporary one from the engine's pool. Every GetTemporary form builds a
// descriptor, checks it here (width, height, slices, samples, depth bits, in
// that order, each an ArgumentException) and marks it created from script
// before it goes to the engine.
#pragma once

#include "Managed/DorodEngine/RenderBuffer.h"
#include "Managed/DorodEngine/RenderTextureDescriptor.h"
#include "Managed/DorodEngine/Texture.h"

namespace DorodEngine
{
struct RenderTexture_o : Texture_o
{
    VO_CLASS();
};

void RenderTexture__ctor(RenderTexture_o* self);
void RenderTexture__ctor_Depth(RenderTexture_o* self, int32_t width, int32_t height, int32_t depth);
void RenderTexture__ctor_Format(RenderTexture_o* self, int32_t width, int32_t height, int32_t depth, int32_t format);
void RenderTexture_Internal_CreateRenderTexture(RenderTexture_o* rt);
int32_t RenderTexture_Internal_GetWidth(RenderTexture_o* mono);
void RenderTexture_Internal_SetWidth(RenderTexture_o* mono, int32_t width);
int32_t RenderTexture_Internal_GetHeight(RenderTexture_o* mono);
void RenderTexture_Internal_SetHeight(RenderTexture_o* mono, int32_t height);
void RenderTexture_Internal_SetSRGBReadWrite(RenderTexture_o* mono, bool sRGB);
// Overrides of Texture's width and height.
int32_t RenderTexture_get_width(RenderTexture_o* self);
void RenderTexture_set_width(RenderTexture_o* self, int32_t value);
int32_t RenderTexture_get_height(RenderTexture_o* self);
void RenderTexture_set_height(RenderTexture_o* self, int32_t value);
void RenderTexture_set_depth(RenderTexture_o* self, int32_t value);
int32_t RenderTexture_get_format(RenderTexture_o* self);
void RenderTexture_set_format(RenderTexture_o* self, int32_t value);
void RenderTexture_set_antiAliasing(RenderTexture_o* self, int32_t value);
bool RenderTexture_Create(RenderTexture_o* self);
void RenderTexture_Release(RenderTexture_o* self);
bool RenderTexture_IsCreated(RenderTexture_o* self);
void RenderTexture_DiscardContents(RenderTexture_o* self);
void RenderTexture_MarkRestoreExpected(RenderTexture_o* self);
RenderBuffer_v RenderTexture_get_colorBuffer(RenderTexture_o* self);
RenderBuffer_v RenderTexture_get_depthBuffer(RenderTexture_o* self);

RenderTexture_o* RenderTexture_get_active();
void RenderTexture_set_active(RenderTexture_o* value);
RenderTexture_o* RenderTexture_GetTemporary(int32_t width, int32_t height);
RenderTexture_o* RenderTexture_GetTemporaryDepth(int32_t width, int32_t height, int32_t depthBuffer);
RenderTexture_o* RenderTexture_GetTemporaryFormat(int32_t width, int32_t height, int32_t depthBuffer, int32_t format);
RenderTexture_o* RenderTexture_GetTemporaryFull(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                                int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode,
                                                int32_t vrUsage);
RenderTexture_o* RenderTexture_GetTemporaryDesc(RenderTextureDescriptor_v desc);
RenderTexture_o* RenderTexture_GetTemporary_Internal(RenderTextureDescriptor_v desc);
void RenderTexture_ReleaseTemporary(RenderTexture_o* temp);
// ArgumentException for the first bad member, in the documented order.
void RenderTexture_ValidateRenderTextureDesc(RenderTextureDescriptor_v desc);
} // namespace DorodEngine
