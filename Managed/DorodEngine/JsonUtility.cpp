/*
 * Converts objects to and from JSON text by forwarding to two engine natives. Writing and
 * overwriting are thin wrappers. FromJson does more: it validates the requested type, allocates an
 * instance, runs its parameterless constructor and then passes the instance to FromJsonOverwrite.
 */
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
vo::Vo2ZozString* JsonUtility_o::ToJson(vo::Vo2ZozObject* obj)
{
    return JsonUtility_o::ToJson(obj, false);
}

vo::Vo2ZozString* JsonUtility_o::ToJson(vo::Vo2ZozObject* obj, bool prettyPrint)
{
    typedef vo::Vo2ZozString* (*ToJsonFn)(vo::Vo2ZozObject*, int32_t);
    return VO_INTERNAL_CALL(ToJsonFn, "DorodEngine.JsonUtility::ToJson(System.Object,System.Boolean)")(
        obj, ToInternalBool(prettyPrint));
}

void JsonUtility_o::FromJsonOverwrite(vo::Vo2ZozString* json, vo::Vo2ZozObject* objectToOverwrite)
{
    typedef void (*FromJsonOverwriteFn)(vo::Vo2ZozString*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(FromJsonOverwriteFn, "DorodEngine.JsonUtility::FromJsonOverwrite(System.String,System.Object)")(
        json, objectToOverwrite);
}

vo::Vo2ZozObject* JsonUtility_o::FromJson(vo::Vo2ZozString* json, vo::Vo2ZozObject* type)
{
    // Tested before the type, so an empty text gives null even when type is null as well.
    if (json == nullptr || json->length == 0)
        return nullptr;
    if (type == nullptr)
        vo::Raise(vo::CreateArgumentNullException("type"));
    vo::ClassInfo* klass = static_cast<vo::Vo2ZozReflectionType*>(type)->type->klass;
    // Static classes are refused too, being abstract and sealed, as JsonUtility itself is
    // declared.
    if (klass == nullptr || (klass->flags & (vo::kClassAbstract | vo::kClassInterface)) != 0 ||
        vo::ClassIsSubclassOf(klass, DorodEngine::Object_o::vo_Class(), false))
    {
        std::string message = std::string("JsonUtility.FromJson cannot create an instance of type '") +
                              (klass != nullptr ? klass->name : "") + "'.";
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
    vo::Vo2ZozObject* object = vo::ObjectNewChecked(klass);
    // Looks only at the constructors the class itself declares. If none is parameterless, the loop
    // ends quietly and the object stays as allocated.
    for (uint16_t i = 0; i < klass->methodCount; ++i)
    {
        const vo::MethodInfo& method = klass->methods[i];
        if (method.parameterCount == 0 && (method.flags & vo::kMethodStatic) == 0 && std::strcmp(method.name, ".ctor") == 0)
        {
            vo::Vo2ZozObject* thrown = nullptr;
            vo::RuntimeInvoke(&method, object, nullptr, &thrown);
            // RuntimeInvoke hands a constructor's exception back through thrown; without this
            // raise it would be lost and a half-built object filled in.
            if (thrown != nullptr)
                vo::RaiseObject(thrown);
            break;
        }
    }
    // Must follow the constructor, which would otherwise reset fields just read; fields the text
    // does not name keep the constructor's values.
    JsonUtility_o::FromJsonOverwrite(json, object);
    return object;
}
} // namespace DorodEngine
