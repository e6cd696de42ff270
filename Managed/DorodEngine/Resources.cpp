#include "Managed/DorodEngine/Resources.h"

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Object_o* Resources_Load(vo::Vo2ZozString* path, vo::Vo2ZozReflectionType* systemType)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*, vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Resources::Load(System.String,System.Type)")(path, systemType));
}

Object_o* Resources_LoadAny(vo::Vo2ZozString* path)
{
    return Resources_Load(path, vo::ClassGetSystemType(Object_o::vo_Class()));
}

Object_o* Resources_GetBuiltinResource(vo::Vo2ZozReflectionType* type, vo::Vo2ZozString* path)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Resources::GetBuiltinResource(System.Type,System.String)")(type, path));
}

AsyncOperation_o* Resources_UnloadUnusedAssets()
{
    typedef vo::Vo2ZozObject* (*Native)();
    return static_cast<AsyncOperation_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Resources::UnloadUnusedAssets()")());
}

#define DORODENGINE_RESOURCES_METHODS(METHOD)                                                          \
    METHOD(Load, Resources_LoadAny, vo::kMethodPublic | vo::kMethodStatic)                             \
    METHOD(Load, Resources_Load, vo::kMethodPublic | vo::kMethodStatic)                                \
    METHOD(GetBuiltinResource, Resources_GetBuiltinResource, vo::kMethodPublic | vo::kMethodStatic)    \
    METHOD(UnloadUnusedAssets, Resources_UnloadUnusedAssets, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Resources_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Resources", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_RESOURCES_METHODS, nullptr)
} // namespace DorodEngine
