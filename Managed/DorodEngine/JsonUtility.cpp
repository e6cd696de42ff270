#include "Managed/DorodEngine/JsonUtility.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstring>
#include <string>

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

vo::Vo2ZozObject* JsonUtility_FromJson(vo::Vo2ZozString* json, vo::Vo2ZozObject* type)
{
    if (json == nullptr || json->length == 0)
        return nullptr;
    if (type == nullptr)
        vo::Raise(vo::CreateArgumentNullException("type"));
    vo::ClassInfo* klass = static_cast<vo::Vo2ZozReflectionType*>(type)->type->klass;
    if (klass == nullptr || (klass->flags & (vo::kClassAbstract | vo::kClassInterface)) != 0 ||
        vo::ClassIsSubclassOf(klass, Object_o::vo_Class(), false))
    {
        std::string message = std::string("JsonUtility.FromJson cannot create an instance of type '") +
                              (klass != nullptr ? klass->name : "") + "'.";
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
    vo::Vo2ZozObject* object = vo::ObjectNewChecked(klass);
    for (uint16_t i = 0; i < klass->methodCount; ++i)
    {
        const vo::MethodInfo& method = klass->methods[i];
        if (method.parameterCount == 0 && (method.flags & vo::kMethodStatic) == 0 && std::strcmp(method.name, ".ctor") == 0)
        {
            vo::Vo2ZozObject* thrown = nullptr;
            vo::RuntimeInvoke(&method, object, nullptr, &thrown);
            if (thrown != nullptr)
                vo::RaiseObject(thrown);
            break;
        }
    }
    JsonUtility_FromJsonOverwrite(json, object);
    return object;
}

#define DORODENGINE_JSONUTILITY_METHODS(METHOD)                                                     \
    METHOD(ToJson, JsonUtility_ToJson, vo::kMethodPublic | vo::kMethodStatic)                       \
    METHOD(ToJson, JsonUtility_ToJson_Pretty, vo::kMethodPublic | vo::kMethodStatic)                \
    METHOD(FromJsonOverwrite, JsonUtility_FromJsonOverwrite, vo::kMethodPublic | vo::kMethodStatic)     \
    METHOD(FromJson, JsonUtility_FromJson, vo::kMethodPublic | vo::kMethodStatic)

VO_DEFINE_CLASS(JsonUtility_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "JsonUtility", vo::ObjectParent,
                vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_JSONUTILITY_METHODS,
                nullptr)
} // namespace DorodEngine
