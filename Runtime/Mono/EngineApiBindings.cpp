#include "Runtime/Mono/EngineApiBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Value types cross as untyped pointers to their bytes, which the managed
// wrappers' types match whatever their declarations are called.
struct Vector3_v
{
    float x, y, z;
};
struct Quaternion_v
{
    float x, y, z, w;
};

// ---- DorodEngine.Component

ScriptingObjectPtr Component_CUSTOM_get_transform(ScriptingObjectPtr self)
{
    Dorod::Component* component = ScriptingWrapperToObjectOrThrow<Dorod::Component>(self);
    if (component == nullptr)
        return nullptr;
    GameObject* gameObject = component->GetGameObjectPtr();
    return gameObject != nullptr ? GetOrCreateScriptingWrapper(gameObject->QueryTransform()) : nullptr;
}

// ---- DorodEngine.Transform (the receiver is the transform's wrapper)

Transform* TransformOrThrow(ScriptingObjectPtr self)
{
    Object* object = GetCachedPtrFromScriptingWrapperOrThrow(self);
    if (object == nullptr)
        return nullptr;
    if (!object->Is<Transform>())
    {
        RaiseNullReferenceException("The object is not a Transform.");
        return nullptr;
    }
    return static_cast<Transform*>(object);
}

void Transform_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, void* result)
{
    if (Transform* transform = TransformOrThrow(self))
    {
        const Vector3f position = transform->GetPosition();
        *static_cast<Vector3_v*>(result) = Vector3_v{position.x, position.y, position.z};
    }
}

void Transform_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, void* argument)
{
    const Vector3_v* value = static_cast<const Vector3_v*>(argument);
    if (Transform* transform = TransformOrThrow(self))
        transform->SetPosition(Vector3f(value->x, value->y, value->z));
}

void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, void* result)
{
    if (Transform* transform = TransformOrThrow(self))
    {
        const Quaternionf rotation = transform->GetRotation();
        *static_cast<Quaternion_v*>(result) = Quaternion_v{rotation.x, rotation.y, rotation.z, rotation.w};
    }
}

void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, void* argument)
{
    const Quaternion_v* value = static_cast<const Quaternion_v*>(argument);
    if (Transform* transform = TransformOrThrow(self))
        transform->SetRotation(Quaternionf(value->x, value->y, value->z, value->w));
}

// ---- DorodEngine.Debug

// Level 0 a log entry, anything else an error; the context object names the
// entry's instance.
void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const core::string text = message != nullptr ? ScriptingStringToCppString(message) : core::string("Null");
    const InstanceID id = context != nullptr ? GetInstanceIDFromScriptingWrapper(context) : kInstanceIDNone;
    if (level == 0)
        LogBindingMessage(text.c_str(), id);
    else
        LogBindingError(text.c_str(), id);
}

// ---- DorodEngine.SceneManagement.SceneManager

ScriptingObjectPtr SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName,
                                                                       int32_t sceneBuildIndex,
                                                                       ScriptingBool isAdditive,
                                                                       ScriptingBool mustCompleteNextFrame)
{
    const core::string name = sceneName != nullptr ? ScriptingStringToCppString(sceneName) : core::string();
    LoadSceneOperation* operation = SceneManager_LoadSceneAsyncNameIndexInternal(
        name, sceneBuildIndex, ScriptingBoolToBool(isAdditive), ScriptingBoolToBool(mustCompleteNextFrame));
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(operation);
    // The wrapper took its own reference; the one handed over here is ours.
    operation->Release();
    return wrapper;
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_Entries[] = {
    DOROD_ENTRY("DorodEngine.Component::get_transform", Component_CUSTOM_get_transform),
    DOROD_ENTRY("DorodEngine.Transform::INTERNAL_get_position", Transform_CUSTOM_INTERNAL_get_position),
    DOROD_ENTRY("DorodEngine.Transform::INTERNAL_set_position", Transform_CUSTOM_INTERNAL_set_position),
    DOROD_ENTRY("DorodEngine.Transform::INTERNAL_get_rotation", Transform_CUSTOM_INTERNAL_get_rotation),
    DOROD_ENTRY("DorodEngine.Transform::INTERNAL_set_rotation", Transform_CUSTOM_INTERNAL_set_rotation),
    DOROD_ENTRY("DorodEngine.Debug::Internal_Log", Debug_CUSTOM_Internal_Log),
    DOROD_ENTRY("DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_EngineApi()
{
    ScriptingAddInternalCalls(s_Entries, sizeof(s_Entries) / sizeof(s_Entries[0]));
}
