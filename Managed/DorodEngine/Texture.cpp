/*
 * Forwards texture sizes and sampling state to engine natives looked up by signature string, and
 * offers free functions that reach the size properties by virtual dispatch. Those functions
 * null-check the receiver, find the method declared on Texture by name and parameter count, and
 * call the receiver's version of it. On a plain texture the getters end in the two size natives
 * and the setters raise. Code that must honour an override goes through the free functions, as the
 * whole-level pixel access of Texture2D does.
 */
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
    // The lookup starts from Texture, not from the receiver's class: the declared method only
    // identifies the virtual to call, and CallVirtual picks the override. The 0 is the parameter
    // count, so renaming get_width or get_height breaks this at run time, not at compile time.
    const vo::MethodInfo* declared = vo::ClassGetMethod(Texture_o::vo_Class(), name, 0);
    if (declared == nullptr)
        vo::RaiseMissingMethodException(name);
    return vo::CallVirtual<int32_t()>(self, declared);
}

void CallSizeSetter(Texture_o* self, const char* name, int32_t value)
{
    // One parameter here, which tells a setter apart from an overload with another count.
    const vo::MethodInfo* declared = vo::ClassGetMethod(Texture_o::vo_Class(), name, 1);
    if (declared == nullptr)
        vo::RaiseMissingMethodException(name);
    vo::CallVirtual<void(int32_t)>(self, declared, value);
}
} // namespace

int32_t Texture_o::Internal_GetWidth(Texture_o* texture)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Texture::Internal_GetWidth(DorodEngine.Texture)")(texture);
}

int32_t Texture_o::Internal_GetHeight(Texture_o* texture)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Texture::Internal_GetHeight(DorodEngine.Texture)")(texture);
}

int32_t Texture_o::get_width()
{
    return Texture_o::Internal_GetWidth(this);
}

void Texture_o::set_width(int32_t)
{
    vo::Raise(vo::CreateException(vo::corlib::Exception(), "not implemented"));
}

int32_t Texture_o::get_height()
{
    return Texture_o::Internal_GetHeight(this);
}

void Texture_o::set_height(int32_t)
{
    vo::Raise(vo::CreateException(vo::corlib::Exception(), "not implemented"));
}

int32_t Texture_Width(Texture_o* self)
{
    // The null check comes first because the virtual call needs a live receiver to find its class.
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

void Texture_o::set_filterMode(int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.Texture::set_filterMode(DorodEngine.FilterMode)")(this, value);
}

void Texture_o::set_anisoLevel(int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.Texture::set_anisoLevel(System.Int32)")(this, value);
}

int32_t Texture_o::get_wrapMode()
{
    return VO_INTERNAL_CALL(GetIntFn, "DorodEngine.Texture::get_wrapMode()")(this);
}

void Texture_o::set_wrapMode(int32_t value)
{
    VO_INTERNAL_CALL(SetIntFn, "DorodEngine.Texture::set_wrapMode(DorodEngine.TextureWrapMode)")(this, value);
}

Vector2_v Texture_o::get_texelSize()
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    // The native returns nothing and writes the vector through its trailing pointer; the helper
    // supplies that storage and returns it by value.
    return InternalCallWithResult<Vector2_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Texture::INTERNAL_get_texelSize(DorodEngine.Vector2&)"), this);
}
} // namespace DorodEngine
