/*
 * Creates render textures, borrows temporary ones and forwards their operations to the engine. The
 * public constructors make the engine object first and then set it up through the setters. The
 * GetTemporary forms end in the descriptor form, which validates before it calls the engine. The
 * texture's state stays with the engine, so the accessors here store nothing.
 */
#include "Managed/DorodEngine/RenderTexture.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <string>

namespace DorodEngine
{
namespace
{
// Used by the constructor and the GetTemporary forms that take no format.
const int32_t kRenderTextureFormatDefault = 7;
const int32_t kColorSpaceLinear = 1;
const int32_t kReadWriteLinear = 1;

// The shared native signatures. Booleans cross this boundary as 32-bit integers, so calls that
// take or return one use the int forms with a conversion.
typedef void (*SelfFn)(vo::Vo2ZozObject*);
typedef int32_t (*SelfIntFn)(vo::Vo2ZozObject*);
typedef void (*SetIntFn)(vo::Vo2ZozObject*, int32_t);

// The message carries the parameter name on a second line, as in "RenderTextureDesc width must be
// greater than zero." followed by "Parameter name: desc.width". Callers rely on this not
// returning: the checks after a failed one must not run.
[[noreturn]] void RaiseArgument(const char* message, const char* parameterName)
{
    const std::string text = std::string(message) + "\nParameter name: " + parameterName;
    // The cast holds only because the exception is created from the ArgumentException class.
    auto* e = reinterpret_cast<vo::Vo2ZozArgumentException*>(
        vo::CreateException(vo::corlib::ArgumentException(), text.c_str()));
    // The name is also stored in its own field, for code that reads it without parsing the
    // message.
    e->paramName = vo::StringNew(parameterName);
    vo::Raise(e);
}

int32_t ActiveColorSpace()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.QualitySettings::get_activeColorSpace()")();
}
} // namespace

// Makes no engine object, unlike the public constructors.
void RenderTexture_o::Constructor()
{
}

void RenderTexture_o::Constructor(int32_t width, int32_t height, int32_t depth)
{
    Constructor(width, height, depth, kRenderTextureFormatDefault);
}

// The values go to the setters as given; the descriptor checks of GetTemporary do not apply here.
void RenderTexture_o::Constructor(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    // Has to come first, because every call after it acts on the engine object made here.
    RenderTexture_o::Internal_CreateRenderTexture(this);
    Texture_SetWidth(this, width);
    Texture_SetHeight(this, height);
    set_depth(depth);
    set_format(format);
    // sRGB conversion is turned on only when the active colour space is linear.
    RenderTexture_o::Internal_SetSRGBReadWrite(this, ActiveColorSpace() == kColorSpaceLinear);
}

void RenderTexture_o::Internal_CreateRenderTexture(RenderTexture_o* rt)
{
    VO_INTERNAL_CALL(SelfFn, "DorodEngine.RenderTexture::Internal_CreateRenderTexture(DorodEngine.RenderTexture)")(rt);
}

int32_t RenderTexture_o::Internal_GetWidth(RenderTexture_o* mono)
{
    return VO_INTERNAL_CALL(SelfIntFn, "DorodEngine.RenderTexture::Internal_GetWidth(DorodEngine.RenderTexture)")(mono);
}

void RenderTexture_o::Internal_SetWidth(RenderTexture_o* mono, int32_t width)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::Internal_SetWidth(DorodEngine.RenderTexture,System.Int32)")(
        mono, width);
}

int32_t RenderTexture_o::Internal_GetHeight(RenderTexture_o* mono)
{
    return VO_INTERNAL_CALL(SelfIntFn, "DorodEngine.RenderTexture::Internal_GetHeight(DorodEngine.RenderTexture)")(
        mono);
}

void RenderTexture_o::Internal_SetHeight(RenderTexture_o* mono, int32_t height)
{
    VO_INTERNAL_CALL(SetIntFn,
                     "DorodEngine.RenderTexture::Internal_SetHeight(DorodEngine.RenderTexture,System.Int32)")(mono,
                                                                                                            height);
}

// The native takes a System.Boolean, passed as an integer through ToInternalBool.
void RenderTexture_o::Internal_SetSRGBReadWrite(RenderTexture_o* mono, bool sRGB)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::Internal_SetSRGBReadWrite(DorodEngine.RenderTexture,"
                               "System.Boolean)")(mono, ToInternalBool(sRGB));
}

// The size accessors override Texture's and go through the static internal calls, so a render
// texture used as a Texture_o still reports its own size.
int32_t RenderTexture_o::get_width()
{
    return RenderTexture_o::Internal_GetWidth(this);
}

void RenderTexture_o::set_width(int32_t value)
{
    RenderTexture_o::Internal_SetWidth(this, value);
}

int32_t RenderTexture_o::get_height()
{
    return RenderTexture_o::Internal_GetHeight(this);
}

void RenderTexture_o::set_height(int32_t value)
{
    RenderTexture_o::Internal_SetHeight(this, value);
}

void RenderTexture_o::set_depth(int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::set_depth(System.Int32)")(this, value);
}

int32_t RenderTexture_o::get_format()
{
    return VO_INTERNAL_CALL(SelfIntFn, "DorodEngine.RenderTexture::get_format()")(this);
}

void RenderTexture_o::set_format(int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::set_format(DorodEngine.RenderTextureFormat)")(this, value);
}

void RenderTexture_o::set_antiAliasing(int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.RenderTexture::set_antiAliasing(System.Int32)")(this, value);
}

// The engine's integer answer is turned into a bool, so a caller can see whether creation
// succeeded.
bool RenderTexture_o::Create()
{
    return FromInternalBool(VO_INTERNAL_CALL(
        SelfIntFn, "DorodEngine.RenderTexture::INTERNAL_CALL_Create(DorodEngine.RenderTexture)")(this));
}

void RenderTexture_o::Release()
{
    VO_INTERNAL_CALL(SelfFn, "DorodEngine.RenderTexture::INTERNAL_CALL_Release(DorodEngine.RenderTexture)")(this);
}

bool RenderTexture_o::IsCreated()
{
    return FromInternalBool(VO_INTERNAL_CALL(
        SelfIntFn, "DorodEngine.RenderTexture::INTERNAL_CALL_IsCreated(DorodEngine.RenderTexture)")(this));
}

void RenderTexture_o::DiscardContents()
{
    VO_INTERNAL_CALL(SelfFn, "DorodEngine.RenderTexture::INTERNAL_CALL_DiscardContents(DorodEngine.RenderTexture)")(
        this);
}

void RenderTexture_o::MarkRestoreExpected()
{
    VO_INTERNAL_CALL(SelfFn,
                     "DorodEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(DorodEngine.RenderTexture)")(this);
}

// The engine fills the sixteen bytes of the buffer value through the pointer that follows the
// object in the call. The depth buffer below is read the same way.
RenderBuffer_v RenderTexture_o::get_colorBuffer()
{
    typedef void (*Native)(vo::Vo2ZozObject*, RenderBuffer_v*);
    return InternalCallWithResult<RenderBuffer_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::GetColorBuffer(DorodEngine.RenderBuffer&)"), this);
}

RenderBuffer_v RenderTexture_o::get_depthBuffer()
{
    typedef void (*Native)(vo::Vo2ZozObject*, RenderBuffer_v*);
    return InternalCallWithResult<RenderBuffer_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::GetDepthBuffer(DorodEngine.RenderBuffer&)"), this);
}

// The cast is unchecked and relies on the engine returning a render texture; a null result stays
// null.
RenderTexture_o* RenderTexture_o::get_active()
{
    typedef vo::Vo2ZozObject* (*Native)();
    return static_cast<RenderTexture_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::get_active()")());
}

void RenderTexture_o::set_active(RenderTexture_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::set_active(DorodEngine.RenderTexture)")(value);
}

// The defaults are no depth buffer, the default format, read-write 0, one sample, and 0 for the
// memoryless mode and VR usage. The sample count has to be 1 here, since validation rejects 0.
RenderTexture_o* RenderTexture_o::GetTemporary(int32_t width, int32_t height)
{
    return RenderTexture_o::GetTemporary(width, height, 0, kRenderTextureFormatDefault, 0, 1, 0, 0);
}

RenderTexture_o* RenderTexture_o::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer)
{
    return RenderTexture_o::GetTemporary(width, height, depthBuffer, kRenderTextureFormatDefault, 0, 1, 0, 0);
}

RenderTexture_o* RenderTexture_o::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format)
{
    return RenderTexture_o::GetTemporary(width, height, depthBuffer, format, 0, 1, 0, 0);
}

// Translates the separate arguments into a descriptor, so that validation is in one place for all
// forms.
RenderTexture_o* RenderTexture_o::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                               int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode,
                                               int32_t vrUsage)
{
    RenderTextureDescriptor_v desc;
    // Runs before the assignments below, so that the values given by the caller are the ones that
    // remain.
    desc.Constructor(width, height, format, depthBuffer);
    desc.sampleCount = antiAliasing;
    desc.vrUsage = vrUsage;
    desc.memorylessMode = memorylessMode;
    // Every read-write value but linear asks for sRGB, so the 0 passed by the shorter forms turns
    // it on and 1 turns it off.
    desc.set_sRGB(readWrite != kReadWriteLinear);
    return RenderTexture_o::GetTemporary(desc);
}

// Validation comes first, so a bad descriptor raises before the engine is called. The descriptor
// is taken by value, and marking it leaves the caller's copy unchanged.
RenderTexture_o* RenderTexture_o::GetTemporary(RenderTextureDescriptor_v desc)
{
    RenderTexture_o::ValidateRenderTextureDesc(desc);
    desc.set_createdFromScript(true);
    return RenderTexture_o::GetTemporary_Internal(desc);
}

// Does no checks of its own; the descriptor must already have passed ValidateRenderTextureDesc.
RenderTexture_o* RenderTexture_o::GetTemporary_Internal(RenderTextureDescriptor_v desc)
{
    typedef vo::Vo2ZozObject* (*Native)(RenderTextureDescriptor_v*);
    return static_cast<RenderTexture_o*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal(DorodEngine.RenderTextureDescriptor&)")(
        &desc));
}

void RenderTexture_o::ReleaseTemporary(RenderTexture_o* temp)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderTexture::ReleaseTemporary(DorodEngine.RenderTexture)")(temp);
}

// The first failing check decides the exception. A descriptor with width 0 and 3 samples reports
// only the width.
void RenderTexture_o::ValidateRenderTextureDesc(RenderTextureDescriptor_v desc)
{
    if (desc.width <= 0)
        RaiseArgument("RenderTextureDesc width must be greater than zero.", "desc.width");
    if (desc.height <= 0)
        RaiseArgument("RenderTextureDesc height must be greater than zero.", "desc.height");
    if (desc.sliceCount <= 0)
        RaiseArgument("RenderTextureDesc sliceCount must be greater than zero.", "desc.sliceCount");
    if (desc.sampleCount != 1 && desc.sampleCount != 2 && desc.sampleCount != 4 && desc.sampleCount != 8)
        RaiseArgument("RenderTextureDesc sampleCount must be 1, 2, 4, or 8.", "desc.sampleCount");
    // The depth is read through the descriptor's getter, unlike the plain fields above. A request
    // for 32 bits is rejected, while 0 is valid and means no depth buffer.
    const int32_t bits = desc.get_depthBufferBits();
    if (bits != 0 && bits != 16 && bits != 24)
        RaiseArgument("RenderTextureDesc depthBufferBits must be 0, 16, or 24.", "desc.depthBufferBits");
}
} // namespace DorodEngine
