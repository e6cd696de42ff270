#include "Managed/DorodEngine/JsonUtility.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Vo2ZozString* JsonUtility_ToJson(vo::Vo2ZozObject* obj)
{
    return JsonUtility_ToJson_Pretty(obj, false);
}

vo::Vo2ZozString* JsonUtility_ToJson_Pretty(vo::Vo2ZozObject* obj, bool prettyPrint)
{
    typedef vo::Vo2ZozString* (*ToJsonFn)(vo::Vo2ZozObject*, int32_t);
    return VO_INTERNAL_CALL(ToJsonFn, "DorodEngine.JsonUtility::ToJson(System.Object,System.Boolean)")(
        obj, ToInternalBool(prettyPrint));
}

void JsonUtility_FromJsonOverwrite(vo::Vo2ZozString* json, vo::Vo2ZozObject* objectToOverwrite)
{
    typedef void (*FromJsonOverwriteFn)(vo::Vo2ZozString*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(FromJsonOverwriteFn, "DorodEngine.JsonUtility::FromJsonOverwrite(System.String,System.Object)")(
        json, objectToOverwrite);
}

#define DORODENGINE_JSONUTILITY_METHODS(METHOD)                                                     \
    METHOD(ToJson, JsonUtility_ToJson, vo::kMethodPublic | vo::kMethodStatic)                       \
    METHOD(ToJson, JsonUtility_ToJson_Pretty, vo::kMethodPublic | vo::kMethodStatic)                \
    METHOD(FromJsonOverwrite, JsonUtility_FromJsonOverwrite, vo::kMethodPublic | vo::kMethodStatic)

VO_DEFINE_CLASS(JsonUtility_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "JsonUtility", vo::ObjectParent,
                vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_JSONUTILITY_METHODS,
                nullptr)
} // namespace DorodEngine
