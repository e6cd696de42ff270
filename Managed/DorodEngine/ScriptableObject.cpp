#include "Managed/DorodEngine/ScriptableObject.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void ScriptableObject__ctor(ScriptableObject_o* self)
{
    vo::RunClassConstructor(Object_o::vo_Class());
    Object__ctor(self);
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.ScriptableObject::Internal_CreateScriptableObject("
                             "DorodEngine.ScriptableObject)")(self);
}

ScriptableObject_o* ScriptableObject_CreateInstance(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<ScriptableObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.ScriptableObject::CreateInstanceFromType(System.Type)")(type));
}

#define DORODENGINE_SCRIPTABLEOBJECT_METHODS(METHOD)                                              \
    METHOD(.ctor, ScriptableObject__ctor, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(CreateInstance, ScriptableObject_CreateInstance, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(ScriptableObject_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ScriptableObject", Object_o,
                vo::kClassPublic, VO_NO_FIELDS, DORODENGINE_SCRIPTABLEOBJECT_METHODS, nullptr)
} // namespace DorodEngine
