/*
 * Turns asset requests into internal calls and gives the results their C++ types. The path-only
 * Load fills in a type and joins the two-argument form, so both end in the same native.
 */
#include "Managed/DorodEngine/Resources.h"

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Object_o* Resources_o::Load(vo::Vo2ZozString* path, vo::Vo2ZozReflectionType* systemType)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*, vo::Vo2ZozObject*);
    // The cast is unchecked, so the result is taken to be a DorodEngine.Object on the native's
    // word.
    return static_cast<DorodEngine::Object_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Resources::Load(System.String,System.Type)")(path, systemType));
}

Object_o* Resources_o::Load(vo::Vo2ZozString* path)
{
    return Resources_o::Load(path, vo::ClassGetSystemType(DorodEngine::Object_o::vo_Class()));
}

Object_o* Resources_o::GetBuiltinResource(vo::Vo2ZozReflectionType* type, vo::Vo2ZozString* path)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    // Type comes first and path second, the reverse of Load, and both the typedef and the
    // signature string follow that order.
    return static_cast<DorodEngine::Object_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Resources::GetBuiltinResource(System.Type,System.String)")(type, path));
}

AsyncOperation_o* Resources_o::UnloadUnusedAssets()
{
    typedef vo::Vo2ZozObject* (*Native)();
    return static_cast<AsyncOperation_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Resources::UnloadUnusedAssets()")());
}
} // namespace DorodEngine
