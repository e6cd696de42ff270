/*
 * Gives scripts two ways to an engine-backed asset: the constructor hands an existing managed
 * object to a native, while CreateInstance has a native make one from its type.
 */
#include "Managed/DorodEngine/ScriptableObject.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void ScriptableObject_o::Constructor()
{
    vo::RunClassConstructor(Object_o::vo_Class());
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.ScriptableObject::Internal_CreateScriptableObject("
                             "DorodEngine.ScriptableObject)")(this);
}

ScriptableObject_o* ScriptableObject_o::CreateInstance(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    // This cast is unchecked; ScriptableObject_CreateInstanceOf adds the checked one.
    return static_cast<ScriptableObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.ScriptableObject::CreateInstanceFromType(System.Type)")(type));
}
} // namespace DorodEngine
