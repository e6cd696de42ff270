#include "Managed/DorodEngine/RenderTexture.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <string>

namespace DorodEngine
{
namespace
{
const int32_t kRenderTextureFormatDefault = 7;
const int32_t kColorSpaceLinear = 1;
const int32_t kReadWriteLinear = 1;

typedef void (*SelfFn)(vo::Vo2ZozObject*);
typedef int32_t (*SelfIntFn)(vo::Vo2ZozObject*);
typedef void (*SetIntFn)(vo::Vo2ZozObject*, int32_t);

[[noreturn]] void RaiseArgument(const char* message, const char* parameterName)
{
    const std::string text = std::string(message) + "\nParameter name: " + parameterName;
    auto* e = reinterpret_cast<vo::Vo2ZozArgumentException*>(
        vo::CreateException(vo::corlib::ArgumentException(), text.c_str()));
    e->paramName = vo::StringNew(parameterName);
    vo::Raise(e);
}

int32_t ActiveColorSpace()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::get_activeColorSpace()")();
}
} // namespace

void RenderTexture__ctor(RenderTexture_o* self)
{
    Texture__ctor(self);
}

void RenderTexture__ctor_Depth(RenderTexture_o* self, int32_t width, int32_t height, int32_t depth)
{
    RenderTexture__ctor_Format(self, width, height, depth, kRenderTextureFormatDefault);
}

void RenderTexture__ctor_Format(RenderTexture_o* self, int32_t width, int32_t height, int32_t depth, int32_t format)
{
    Texture__ctor(self);
    RenderTexture_Internal_CreateRenderTexture(self);
    Texture_SetWidth(self, width);
    Texture_SetHeight(self, height);
    RenderTexture_set_depth(self, depth);
    RenderTexture_set_format(self, format);
    RenderTexture_Internal_SetSRGBReadWrite(self, ActiveColorSpace() == kColorSpaceLinear);
}

void RenderTexture_Internal_CreateRenderTexture(RenderTexture_o* rt)
{
    VO_INTERNAL_CALL(SelfFn, "DorodEngine.RenderTexture::Internal_CreateRenderTexture(DorodEngine.RenderTexture)")(rt);
}

int32_t RenderTexture_Internal_GetWidth(RenderTexture_o* mono)
{
    return VO_INTERNAL_CALL(SelfIntFn, "DorodEngine.RenderTexture::Internal_GetWidth(DorodEngine.RenderTexture)")(mono);
}

void RenderTexture_Internal_SetWidth(RenderTexture_o* mono, int32_t width)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::Internal_SetWidth(DorodEngine.RenderTexture,System.Int32)")(
        mono, width);
}

int32_t RenderTexture_Internal_GetHeight(RenderTexture_o* mono)
{
    return VO_INTERNAL_CALL(SelfIntFn, "DorodEngine.RenderTexture::Internal_GetHeight(DorodEngine.RenderTexture)")(
        mono);
}

void RenderTexture_Internal_SetHeight(RenderTexture_o* mono, int32_t height)
{
    VO_INTERNAL_CALL(SetIntFn,
                     "DorodEngine.RenderTexture::Internal_SetHeight(DorodEngine.RenderTexture,System.Int32)")(mono,
                                                                                                            height);
}

void RenderTexture_Internal_SetSRGBReadWrite(RenderTexture_o* mono, bool sRGB)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::Internal_SetSRGBReadWrite(DorodEngine.RenderTexture,"
                               "System.Boolean)")(mono, ToInternalBool(sRGB));
}

int32_t RenderTexture_get_width(RenderTexture_o* self)
{
    return RenderTexture_Internal_GetWidth(self);
}

void RenderTexture_set_width(RenderTexture_o* self, int32_t value)
{
    RenderTexture_Internal_SetWidth(self, value);
}

int32_t RenderTexture_get_height(RenderTexture_o* self)
{
    return RenderTexture_Internal_GetHeight(self);
}

void RenderTexture_set_height(RenderTexture_o* self, int32_t value)
{
    RenderTexture_Internal_SetHeight(self, value);
}

void RenderTexture_set_depth(RenderTexture_o* self, int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::set_depth(System.Int32)")(self, value);
}

int32_t RenderTexture_get_format(RenderTexture_o* self)
{
    return VO_INTERNAL_CALL(SelfIntFn, "DorodEngine.RenderTexture::get_format()")(self);
}

void RenderTexture_set_format(RenderTexture_o* self, int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::set_format(DorodEngine.RenderTextureFormat)")(self, value);
}

void RenderTexture_set_antiAliasing(RenderTexture_o* self, int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::set_antiAliasing(System.Int32)")(self, value);
}

bool RenderTexture_Create(RenderTexture_o* self)
{
    return FromInternalBool(VO_INTERNAL_CALL(
        SelfIntFn, "DorodEngine.RenderTexture::INTERNAL_CALL_Create(DorodEngine.RenderTexture)")(self));
}

void RenderTexture_Release(RenderTexture_o* self)
{
    VO_INTERNAL_CALL(SelfFn, "DorodEngine.RenderTexture::INTERNAL_CALL_Release(DorodEngine.RenderTexture)")(self);
}

bool RenderTexture_IsCreated(RenderTexture_o* self)
{
    return FromInternalBool(VO_INTERNAL_CALL(
        SelfIntFn, "DorodEngine.RenderTexture::INTERNAL_CALL_IsCreated(DorodEngine.RenderTexture)")(self));
}

void RenderTexture_DiscardContents(RenderTexture_o* self)
{
    VO_INTERNAL_CALL(SelfFn, "DorodEngine.RenderTexture::INTERNAL_CALL_DiscardContents(DorodEngine.RenderTexture)")(
        self);
}

void RenderTexture_MarkRestoreExpected(RenderTexture_o* self)
{
    VO_INTERNAL_CALL(SelfFn,
                     "DorodEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(DorodEngine.RenderTexture)")(self);
}

RenderBuffer_v RenderTexture_get_colorBuffer(RenderTexture_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*, RenderBuffer_v*);
    return InternalCallWithResult<RenderBuffer_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::GetColorBuffer(DorodEngine.RenderBuffer&)"), self);
}

RenderBuffer_v RenderTexture_get_depthBuffer(RenderTexture_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*, RenderBuffer_v*);
    return InternalCallWithResult<RenderBuffer_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::GetDepthBuffer(DorodEngine.RenderBuffer&)"), self);
}

RenderTexture_o* RenderTexture_get_active()
{
    typedef vo::Vo2ZozObject* (*Native)();
    return static_cast<RenderTexture_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::get_active()")());
}

void RenderTexture_set_active(RenderTexture_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::set_active(DorodEngine.RenderTexture)")(value);
}

RenderTexture_o* RenderTexture_GetTemporary(int32_t width, int32_t height)
{
    return RenderTexture_GetTemporaryFull(width, height, 0, kRenderTextureFormatDefault, 0, 1, 0, 0);
}

RenderTexture_o* RenderTexture_GetTemporaryDepth(int32_t width, int32_t height, int32_t depthBuffer)
{
    return RenderTexture_GetTemporaryFull(width, height, depthBuffer, kRenderTextureFormatDefault, 0, 1, 0, 0);
}

RenderTexture_o* RenderTexture_GetTemporaryFormat(int32_t width, int32_t height, int32_t depthBuffer, int32_t format)
{
    return RenderTexture_GetTemporaryFull(width, height, depthBuffer, format, 0, 1, 0, 0);
}

RenderTexture_o* RenderTexture_GetTemporaryFull(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                                int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode,
                                                int32_t vrUsage)
{
    RenderTextureDescriptor_v desc;
    desc.Constructor(width, height, format, depthBuffer);
    desc.sampleCount = antiAliasing;
    desc.vrUsage = vrUsage;
    desc.memorylessMode = memorylessMode;
    desc.set_sRGB(readWrite != kReadWriteLinear);
    return RenderTexture_GetTemporaryDesc(desc);
}

RenderTexture_o* RenderTexture_GetTemporaryDesc(RenderTextureDescriptor_v desc)
{
    RenderTexture_ValidateRenderTextureDesc(desc);
    desc.set_createdFromScript(true);
    return RenderTexture_GetTemporary_Internal(desc);
}

RenderTexture_o* RenderTexture_GetTemporary_Internal(RenderTextureDescriptor_v desc)
{
    typedef vo::Vo2ZozObject* (*Native)(RenderTextureDescriptor_v*);
    return static_cast<RenderTexture_o*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal(DorodEngine.RenderTextureDescriptor&)")(
        &desc));
}

void RenderTexture_ReleaseTemporary(RenderTexture_o* temp)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::ReleaseTemporary(DorodEngine.RenderTexture)")(temp);
}

void RenderTexture_ValidateRenderTextureDesc(RenderTextureDescriptor_v desc)
{
    if (desc.width <= 0)
        RaiseArgument("RenderTextureDesc width must be greater than zero.", "desc.width");
    if (desc.height <= 0)
        RaiseArgument("RenderTextureDesc height must be greater than zero.", "desc.height");
    if (desc.sliceCount <= 0)
        RaiseArgument("RenderTextureDesc sliceCount must be greater than zero.", "desc.sliceCount");
    if (desc.sampleCount != 1 && desc.sampleCount != 2 && desc.sampleCount != 4 && desc.sampleCount != 8)
        RaiseArgument("RenderTextureDesc sampleCount must be 1, 2, 4, or 8.", "desc.sampleCount");
    const int32_t bits = desc.get_depthBufferBits();
    if (bits != 0 && bits != 16 && bits != 24)
        RaiseArgument("RenderTextureDesc depthBufferBits must be 0, 16, or 24.", "desc.depthBufferBits");
}

#define DORODENGINE_RENDERTEXTURE_METHODS(METHOD)                                                                  \
    METHOD(.ctor, RenderTexture__ctor, vo::kMethodFamily | vo::kMethodSpecialName)                                  \
    METHOD(.ctor, RenderTexture__ctor_Depth, vo::kMethodPublic | vo::kMethodSpecialName)                            \
    METHOD(.ctor, RenderTexture__ctor_Format, vo::kMethodPublic | vo::kMethodSpecialName)                           \
    METHOD(Internal_CreateRenderTexture, RenderTexture_Internal_CreateRenderTexture,                                \
           vo::kMethodPrivate | vo::kMethodStatic)                                                                  \
    METHOD(Internal_GetWidth, RenderTexture_Internal_GetWidth, vo::kMethodPrivate | vo::kMethodStatic)              \
    METHOD(Internal_SetWidth, RenderTexture_Internal_SetWidth, vo::kMethodPrivate | vo::kMethodStatic)              \
    METHOD(Internal_GetHeight, RenderTexture_Internal_GetHeight, vo::kMethodPrivate | vo::kMethodStatic)            \
    METHOD(Internal_SetHeight, RenderTexture_Internal_SetHeight, vo::kMethodPrivate | vo::kMethodStatic)            \
    METHOD(Internal_SetSRGBReadWrite, RenderTexture_Internal_SetSRGBReadWrite,                                      \
           vo::kMethodPrivate | vo::kMethodStatic)                                                                  \
    METHOD(get_width, RenderTexture_get_width, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)     \
    METHOD(set_width, RenderTexture_set_width, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)     \
    METHOD(get_height, RenderTexture_get_height, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)   \
    METHOD(set_height, RenderTexture_set_height, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)   \
    METHOD(set_depth, RenderTexture_set_depth, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(get_format, RenderTexture_get_format, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(set_format, RenderTexture_set_format, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(set_antiAliasing, RenderTexture_set_antiAliasing, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(Create, RenderTexture_Create, vo::kMethodPublic)                                                         \
    METHOD(Release, RenderTexture_Release, vo::kMethodPublic)                                                       \
    METHOD(IsCreated, RenderTexture_IsCreated, vo::kMethodPublic)                                                   \
    METHOD(DiscardContents, RenderTexture_DiscardContents, vo::kMethodPublic)                                       \
    METHOD(MarkRestoreExpected, RenderTexture_MarkRestoreExpected, vo::kMethodPublic)                               \
    METHOD(get_colorBuffer, RenderTexture_get_colorBuffer, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(get_depthBuffer, RenderTexture_get_depthBuffer, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(get_active, RenderTexture_get_active, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)    \
    METHOD(set_active, RenderTexture_set_active, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)    \
    METHOD(GetTemporary, RenderTexture_GetTemporary, vo::kMethodPublic | vo::kMethodStatic)                         \
    METHOD(GetTemporary, RenderTexture_GetTemporaryDepth, vo::kMethodPublic | vo::kMethodStatic)                    \
    METHOD(GetTemporary, RenderTexture_GetTemporaryFormat, vo::kMethodPublic | vo::kMethodStatic)                   \
    METHOD(GetTemporary, RenderTexture_GetTemporaryFull, vo::kMethodPublic | vo::kMethodStatic)                     \
    METHOD(GetTemporary, RenderTexture_GetTemporaryDesc, vo::kMethodPublic | vo::kMethodStatic)                     \
    METHOD(GetTemporary_Internal, RenderTexture_GetTemporary_Internal, vo::kMethodPrivate | vo::kMethodStatic)      \
    METHOD(ReleaseTemporary, RenderTexture_ReleaseTemporary, vo::kMethodPublic | vo::kMethodStatic)                 \
    METHOD(ValidateRenderTextureDesc, RenderTexture_ValidateRenderTextureDesc, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(RenderTexture_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "RenderTexture", Texture_o,
                vo::kClassPublic, VO_NO_FIELDS, DORODENGINE_RENDERTEXTURE_METHODS, nullptr)
} // namespace DorodEngine
