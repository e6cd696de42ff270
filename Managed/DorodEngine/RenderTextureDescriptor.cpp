#include "Managed/DorodEngine/RenderTextureDescriptor.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
namespace
{
const int32_t kDescriptorDefaultFormat = 7;

void RenderTextureDescriptor__cctor()
{
    auto* statics =
        static_cast<RenderTextureDescriptor_Statics*>(RenderTextureDescriptor_v::vo_Class()->staticFields);
    vo::Array<int32_t>* bits = vo::Array<int32_t>::New(3);
    bits->Data()[0] = 0;
    bits->Data()[1] = 16;
    bits->Data()[2] = 24;
    statics->depthFormatBits = bits;
}

void RenderTextureDescriptor_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &RenderTextureDescriptor__cctor;
}
} // namespace

void RenderTextureDescriptor__ctor(RenderTextureDescriptor_v* self, int32_t width, int32_t height)
{
    RenderTextureDescriptor__ctor_Full(self, width, height, kDescriptorDefaultFormat, 0);
}

void RenderTextureDescriptor__ctor_Full(RenderTextureDescriptor_v* self, int32_t width, int32_t height,
                                        int32_t colorFormat, int32_t depthBufferBits)
{
    self->width = width;
    self->height = height;
    self->sampleCount = 1;
    self->sliceCount = 1;
    self->colorFormat = colorFormat;
    self->depthBitsIndex = RenderTextureDescriptor_DepthBitsIndexOf(depthBufferBits);
    self->dimension = 2;
    self->shadowSamplingMode = 2;
    self->vrUsage = 0;
    self->creationFlags = kRenderTextureCreationFlagsDefault;
    self->memorylessMode = 0;
}

int32_t RenderTextureDescriptor_get_width(RenderTextureDescriptor_v* self)
{
    return self->width;
}
void RenderTextureDescriptor_set_width(RenderTextureDescriptor_v* self, int32_t value)
{
    self->width = value;
}
int32_t RenderTextureDescriptor_get_height(RenderTextureDescriptor_v* self)
{
    return self->height;
}
void RenderTextureDescriptor_set_height(RenderTextureDescriptor_v* self, int32_t value)
{
    self->height = value;
}
int32_t RenderTextureDescriptor_get_sampleCount(RenderTextureDescriptor_v* self)
{
    return self->sampleCount;
}
void RenderTextureDescriptor_set_sampleCount(RenderTextureDescriptor_v* self, int32_t value)
{
    self->sampleCount = value;
}
int32_t RenderTextureDescriptor_get_sliceCount(RenderTextureDescriptor_v* self)
{
    return self->sliceCount;
}
void RenderTextureDescriptor_set_sliceCount(RenderTextureDescriptor_v* self, int32_t value)
{
    self->sliceCount = value;
}
void RenderTextureDescriptor_set_colorFormat(RenderTextureDescriptor_v* self, int32_t value)
{
    self->colorFormat = value;
}
void RenderTextureDescriptor_set_dimension(RenderTextureDescriptor_v* self, int32_t value)
{
    self->dimension = value;
}
void RenderTextureDescriptor_set_shadowSamplingMode(RenderTextureDescriptor_v* self, int32_t value)
{
    self->shadowSamplingMode = value;
}
void RenderTextureDescriptor_set_vrUsage(RenderTextureDescriptor_v* self, int32_t value)
{
    self->vrUsage = value;
}
void RenderTextureDescriptor_set_memorylessMode(RenderTextureDescriptor_v* self, int32_t value)
{
    self->memorylessMode = value;
}

int32_t RenderTextureDescriptor_get_depthBufferBits(RenderTextureDescriptor_v* self)
{
    vo::Array<int32_t>* bits =
        VO_STATICS_OF(RenderTextureDescriptor_v, RenderTextureDescriptor_Statics)->depthFormatBits;
    vo::NullCheck(bits);
    vo::BoundsCheck(bits, static_cast<uintptr_t>(static_cast<intptr_t>(self->depthBitsIndex)));
    return bits->Data()[self->depthBitsIndex];
}

void RenderTextureDescriptor_set_depthBufferBits(RenderTextureDescriptor_v* self, int32_t value)
{
    self->depthBitsIndex = RenderTextureDescriptor_DepthBitsIndexOf(value);
}

void RenderTextureDescriptor_set_sRGB(RenderTextureDescriptor_v* self, bool value)
{
    RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(self, value, kRenderTextureCreationFlagSRGB);
}

void RenderTextureDescriptor_set_createdFromScript(RenderTextureDescriptor_v* self, bool value)
{
    RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(self, value,
                                                                kRenderTextureCreationFlagCreatedFromScript);
}

void RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(RenderTextureDescriptor_v* self, bool value,
                                                                 int32_t flag)
{
    if (value)
        self->creationFlags |= flag;
    else
        self->creationFlags &= ~flag;
}

int32_t RenderTextureDescriptor_DepthBitsIndexOf(int32_t depthBufferBits)
{
    if (depthBufferBits < 1)
        return 0;
    return depthBufferBits <= 16 ? 1 : 2;
}

#define DORODENGINE_RENDERTEXTUREDESCRIPTOR_METHODS(METHOD)                                                        \
    METHOD(.ctor, RenderTextureDescriptor__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(.ctor, RenderTextureDescriptor__ctor_Full, vo::kMethodPublic | vo::kMethodSpecialName)                   \
    METHOD(get_width, RenderTextureDescriptor_get_width, vo::kMethodPublic | vo::kMethodSpecialName)                \
    METHOD(set_width, RenderTextureDescriptor_set_width, vo::kMethodPublic | vo::kMethodSpecialName)                \
    METHOD(get_height, RenderTextureDescriptor_get_height, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(set_height, RenderTextureDescriptor_set_height, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(get_sampleCount, RenderTextureDescriptor_get_sampleCount, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(set_sampleCount, RenderTextureDescriptor_set_sampleCount, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(get_sliceCount, RenderTextureDescriptor_get_sliceCount, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(set_sliceCount, RenderTextureDescriptor_set_sliceCount, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(set_colorFormat, RenderTextureDescriptor_set_colorFormat, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(set_dimension, RenderTextureDescriptor_set_dimension, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(set_shadowSamplingMode, RenderTextureDescriptor_set_shadowSamplingMode,                                  \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                              \
    METHOD(set_vrUsage, RenderTextureDescriptor_set_vrUsage, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(set_memorylessMode, RenderTextureDescriptor_set_memorylessMode,                                          \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                              \
    METHOD(get_depthBufferBits, RenderTextureDescriptor_get_depthBufferBits,                                        \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                              \
    METHOD(set_depthBufferBits, RenderTextureDescriptor_set_depthBufferBits,                                        \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                              \
    METHOD(set_sRGB, RenderTextureDescriptor_set_sRGB, vo::kMethodPublic | vo::kMethodSpecialName)                  \
    METHOD(set_createdFromScript, RenderTextureDescriptor_set_createdFromScript,                                    \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                            \
    METHOD(SetOrClearRenderTextureCreationFlag, RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag,        \
           vo::kMethodPrivate)
VO_DEFINE_CLASS(RenderTextureDescriptor_v, RenderTextureDescriptor_Statics, kCoreModuleAssembly, "DorodEngine",
                "RenderTextureDescriptor", vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_RENDERTEXTUREDESCRIPTOR_FIELDS, DORODENGINE_RENDERTEXTUREDESCRIPTOR_METHODS,
                &RenderTextureDescriptor_ClassHook)
} // namespace DorodEngine
