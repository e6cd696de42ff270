// DorodEngine.RenderTextureDescriptor: a render-texture request as it goes to
// the engine by reference, eleven 32-bit integers in this order. The depth
// buffer is asked for by an index into the depth-bits table {0, 16, 24}: a
// depth below 1 gives 0, 1 to 16 gives 16 bits, more gives 24.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_RENDERTEXTUREDESCRIPTOR_FIELDS(FIELD, STATIC)          \
    FIELD(int32_t, width, vo::kFieldPrivate)                               \
    FIELD(int32_t, height, vo::kFieldPrivate)                              \
    FIELD(int32_t, sampleCount, vo::kFieldPrivate)                         \
    FIELD(int32_t, sliceCount, vo::kFieldPrivate)                          \
    FIELD(int32_t, colorFormat, vo::kFieldPrivate)                         \
    FIELD(int32_t, depthBitsIndex, vo::kFieldPrivate)                      \
    FIELD(int32_t, dimension, vo::kFieldPrivate)                           \
    FIELD(int32_t, shadowSamplingMode, vo::kFieldPrivate)                  \
    FIELD(int32_t, vrUsage, vo::kFieldPrivate)                             \
    FIELD(int32_t, creationFlags, vo::kFieldPrivate)                       \
    FIELD(int32_t, memorylessMode, vo::kFieldPrivate)                      \
    STATIC(vo::Array<int32_t>*, depthFormatBits, vo::kFieldPrivate | vo::kFieldInitOnly)
struct RenderTextureDescriptor_v
{
    VO_FIELDS(DORODENGINE_RENDERTEXTUREDESCRIPTOR_FIELDS)
    VO_CLASS();
};
struct RenderTextureDescriptor_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_RENDERTEXTUREDESCRIPTOR_FIELDS)
};
static_assert(sizeof(RenderTextureDescriptor_v) == 44, "the engine reads the descriptor as eleven integers");

// The creation-flag bits managed code sets.
enum : int32_t
{
    kRenderTextureCreationFlagsDefault = 0x82,
    kRenderTextureCreationFlagSRGB = 0x04,
    kRenderTextureCreationFlagCreatedFromScript = 0x20,
};

void RenderTextureDescriptor__ctor(RenderTextureDescriptor_v* self, int32_t width, int32_t height);
void RenderTextureDescriptor__ctor_Full(RenderTextureDescriptor_v* self, int32_t width, int32_t height,
                                        int32_t colorFormat, int32_t depthBufferBits);
int32_t RenderTextureDescriptor_get_width(RenderTextureDescriptor_v* self);
void RenderTextureDescriptor_set_width(RenderTextureDescriptor_v* self, int32_t value);
int32_t RenderTextureDescriptor_get_height(RenderTextureDescriptor_v* self);
void RenderTextureDescriptor_set_height(RenderTextureDescriptor_v* self, int32_t value);
int32_t RenderTextureDescriptor_get_sampleCount(RenderTextureDescriptor_v* self);
void RenderTextureDescriptor_set_sampleCount(RenderTextureDescriptor_v* self, int32_t value);
int32_t RenderTextureDescriptor_get_sliceCount(RenderTextureDescriptor_v* self);
void RenderTextureDescriptor_set_sliceCount(RenderTextureDescriptor_v* self, int32_t value);
void RenderTextureDescriptor_set_colorFormat(RenderTextureDescriptor_v* self, int32_t value);
void RenderTextureDescriptor_set_dimension(RenderTextureDescriptor_v* self, int32_t value);
void RenderTextureDescriptor_set_shadowSamplingMode(RenderTextureDescriptor_v* self, int32_t value);
void RenderTextureDescriptor_set_vrUsage(RenderTextureDescriptor_v* self, int32_t value);
void RenderTextureDescriptor_set_memorylessMode(RenderTextureDescriptor_v* self, int32_t value);
// The table's entry at depthBitsIndex (IndexOutOfRangeException outside 0 to 2).
int32_t RenderTextureDescriptor_get_depthBufferBits(RenderTextureDescriptor_v* self);
void RenderTextureDescriptor_set_depthBufferBits(RenderTextureDescriptor_v* self, int32_t value);
void RenderTextureDescriptor_set_sRGB(RenderTextureDescriptor_v* self, bool value);
void RenderTextureDescriptor_set_createdFromScript(RenderTextureDescriptor_v* self, bool value);
void RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(RenderTextureDescriptor_v* self, bool value,
                                                                 int32_t flag);
// The table index of a depth request.
int32_t RenderTextureDescriptor_DepthBitsIndexOf(int32_t depthBufferBits);
} // namespace DorodEngine
