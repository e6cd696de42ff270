#include "Managed/DorodEngine/Shader.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Shader__ctor(Shader_o* self)
{
    Object__ctor(self);
}

Shader_o* Shader_Find(vo::Vo2ZozString* name)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*);
    return static_cast<Shader_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Shader::Find(System.String)")(name));
}

bool Shader_get_isSupported(Shader_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Shader::get_isSupported()")(self));
}

int32_t Shader_PropertyToID(vo::Vo2ZozString* name)
{
    typedef int32_t (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Shader::PropertyToID(System.String)")(name);
}

#define DORODENGINE_SHADER_METHODS(METHOD)                                                     \
    METHOD(.ctor, Shader__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                    \
    METHOD(Find, Shader_Find, vo::kMethodPublic | vo::kMethodStatic)                           \
    METHOD(get_isSupported, Shader_get_isSupported, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(PropertyToID, Shader_PropertyToID, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Shader_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Shader", Object_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_SHADER_METHODS, nullptr)
} // namespace DorodEngine
