#include "Managed/DorodEngine/Texture.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
typedef int32_t (*GetIntFn)(vo::Vo2ZozObject*);
typedef void (*SetIntFn)(vo::Vo2ZozObject*, int32_t);

int32_t CallSizeGetter(Texture_o* self, const char* name)
{
    const vo::MethodInfo* declared = vo::ClassGetMethod(Texture_o::vo_Class(), name, 0);
    if (declared == nullptr)
        vo::RaiseMissingMethodException(name);
    return vo::CallVirtual<int32_t()>(self, declared);
}

void CallSizeSetter(Texture_o* self, const char* name, int32_t value)
{
    const vo::MethodInfo* declared = vo::ClassGetMethod(Texture_o::vo_Class(), name, 1);
    if (declared == nullptr)
        vo::RaiseMissingMethodException(name);
    vo::CallVirtual<void(int32_t)>(self, declared, value);
}
} // namespace

void Texture__ctor(Texture_o* self)
{
    Object__ctor(self);
}

int32_t Texture_Internal_GetWidth(Texture_o* texture)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Texture::Internal_GetWidth(DorodEngine.Texture)")(texture);
}

int32_t Texture_Internal_GetHeight(Texture_o* texture)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Texture::Internal_GetHeight(DorodEngine.Texture)")(texture);
}

int32_t Texture_get_width(Texture_o* self)
{
    return Texture_Internal_GetWidth(self);
}

void Texture_set_width(Texture_o*, int32_t)
{
    vo::Raise(vo::CreateException(vo::corlib::Exception(), "not implemented"));
}

int32_t Texture_get_height(Texture_o* self)
{
    return Texture_Internal_GetHeight(self);
}

void Texture_set_height(Texture_o*, int32_t)
{
    vo::Raise(vo::CreateException(vo::corlib::Exception(), "not implemented"));
}

int32_t Texture_Width(Texture_o* self)
{
    return CallSizeGetter(vo::NullCheck(self), "get_width");
}

int32_t Texture_Height(Texture_o* self)
{
    return CallSizeGetter(vo::NullCheck(self), "get_height");
}

void Texture_SetWidth(Texture_o* self, int32_t value)
{
    CallSizeSetter(vo::NullCheck(self), "set_width", value);
}

void Texture_SetHeight(Texture_o* self, int32_t value)
{
    CallSizeSetter(vo::NullCheck(self), "set_height", value);
}

void Texture_set_filterMode(Texture_o* self, int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.Texture::set_filterMode(DorodEngine.FilterMode)")(self, value);
}

void Texture_set_anisoLevel(Texture_o* self, int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.Texture::set_anisoLevel(System.Int32)")(self, value);
}

int32_t Texture_get_wrapMode(Texture_o* self)
{
    return VO_INTERNAL_CALL(GetIntFn, "DorodEngine.Texture::get_wrapMode()")(self);
}

void Texture_set_wrapMode(Texture_o* self, int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.Texture::set_wrapMode(DorodEngine.TextureWrapMode)")(self, value);
}

Vector2_v Texture_get_texelSize(Texture_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    return InternalCallWithResult<Vector2_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Texture::INTERNAL_get_texelSize(DorodEngine.Vector2&)"), self);
}

#define DORODENGINE_TEXTURE_METHODS(METHOD)                                                                        \
    METHOD(.ctor, Texture__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                        \
    METHOD(Internal_GetWidth, Texture_Internal_GetWidth, vo::kMethodPrivate | vo::kMethodStatic)                    \
    METHOD(Internal_GetHeight, Texture_Internal_GetHeight, vo::kMethodPrivate | vo::kMethodStatic)                  \
    METHOD(get_width, Texture_get_width,                                                                            \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodSpecialName)                    \
    METHOD(set_width, Texture_set_width,                                                                            \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodSpecialName)                    \
    METHOD(get_height, Texture_get_height,                                                                          \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodSpecialName)                    \
    METHOD(set_height, Texture_set_height,                                                                          \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodSpecialName)                    \
    METHOD(set_filterMode, Texture_set_filterMode, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(set_anisoLevel, Texture_set_anisoLevel, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(get_wrapMode, Texture_get_wrapMode, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(set_wrapMode, Texture_set_wrapMode, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(get_texelSize, Texture_get_texelSize, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Texture_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Texture", Object_o, vo::kClassPublic,
                VO_NO_FIELDS, DORODENGINE_TEXTURE_METHODS, nullptr)
} // namespace DorodEngine
