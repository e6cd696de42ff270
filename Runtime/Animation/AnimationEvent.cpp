/*
 * Delivers one fired animation event to the scripts on an animator's game object.
 * InvokeAnimationEvent lists the script components by instance ID, looks each up again, finds the
 * method by name and lends the event the sender's context for the length of that call.
 * CallEventMethod then checks the parameter count, has AddEventArgument turn the event into at
 * most one argument, invokes the method and starts a coroutine if it returned an enumerator. A
 * method that takes the whole event gets a managed object filled by one block copy, so the native
 * struct and the managed class must agree on layout.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstddef>
#include <cstring>

namespace
{
// The managed AnimationEvent's fields from its first, as the engine fills
// them in one copy.
struct ManagedAnimationEventData
{
    // Order and types here must follow the managed class field by field.
    // CreateManagedAnimationEvent looks up the offset of the first field alone, so a field moved
    // on one side would be filled with another's bytes.
    float time;
    ScriptingStringPtr functionName;
    ScriptingStringPtr stringParameter;
    ScriptingObjectPtr objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    int32_t source;
    ScriptingObjectPtr stateSender;
    AnimatorStateInfo stateInfo;
    AnimatorClipInfo clipInfo;
};
// Ends at clipInfo's last byte rather than using sizeof. With 8-byte pointers, time and its
// padding take 8 bytes, three references reach 32, four words 48, stateSender 56, stateInfo 92 and
// clipInfo 100, while sizeof rounds up to 104 and would copy four bytes past the last field.
constexpr size_t kManagedAnimationEventBytes = offsetof(ManagedAnimationEventData, clipInfo) + sizeof(AnimatorClipInfo);
static_assert(kManagedAnimationEventBytes == 100, "the managed event's fields span 100 bytes");

enum EventSource : int32_t
{
    kSourceNone = 0,
    kSourceLegacyState = 1,
    kSourceAnimator = 2,
};

// Name, namespace and assembly must all match, so a script's own class called AnimationEvent is
// not filled as if it had the engine's layout.
bool IsManagedAnimationEventClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    const char* name = ScriptingClassGetName(klass);
    const char* namespaze = ScriptingClassGetNamespace(klass);
    const char* assembly = ScriptingClassGetAssemblyName(klass);
    return name != nullptr && std::strcmp(name, "AnimationEvent") == 0 && namespaze != nullptr &&
           std::strcmp(namespaze, "DorodEngine") == 0 && assembly != nullptr &&
           std::strcmp(assembly, "DorodEngine.AnimationModule.dll") == 0;
}

// A new managed event of klass filled from the native one; null when the
// class does not have the expected layout.
ScriptingObjectPtr CreateManagedAnimationEvent(ScriptingClassPtr klass, const AnimationEvent& event)
{
    ScriptingFieldPtr first = ScriptingClassGetField(klass, "m_Time");
    if (first == nullptr)
        return nullptr;
    const int32_t offset = ScriptingFieldGetOffset(first);
    // The whole block has to fit inside the instance. With m_Time at offset 16, an instance size
    // of 116 passes and 115 is refused, which the caller reports as a wrong signature.
    if (offset < 0 || size_t(offset) + kManagedAnimationEventBytes > ScriptingClassGetInstanceSize(klass))
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;

    ManagedAnimationEventData data = {};
    data.time = event.time;
    data.functionName = ScriptingStringNew(event.functionName.c_str());
    data.stringParameter = ScriptingStringNew(event.data.c_str());
    Object* referenced = event.objectReferenceParameter;
    data.objectReferenceParameter = referenced != nullptr ? GetOrCreateScriptingWrapper(referenced) : nullptr;
    data.floatParameter = event.floatParameter;
    data.intParameter = event.intParameter;
    data.messageOptions = event.messageOptions;
    // A legacy state wins when both contexts are given; with neither, the source is 0.
    data.source = event.stateSender != nullptr ? kSourceLegacyState
                  : event.clipInfo != nullptr  ? kSourceAnimator
                                               : kSourceNone;
    // No legacy animation state has a managed face in this engine.
    data.stateSender = nullptr;
    // Copied by value, so the managed event keeps its state after the native event's pointers are
    // cleared. Without a state the fields stay zero.
    if (event.stateInfo != nullptr)
        data.stateInfo = *event.stateInfo;
    if (event.clipInfo != nullptr)
    {
        data.clipInfo = *event.clipInfo;
        // An ID that no longer resolves to an animation clip is passed on as 0; the weight is
        // kept.
        Object* clip = FindObjectInRegistry(data.clipInfo.clipInstanceID);
        if (clip == nullptr || !clip->Is<AnimationClip>())
            data.clipInfo.clipInstanceID = 0;
    }
    std::memcpy(reinterpret_cast<char*>(managed) + offset, &data, kManagedAnimationEventBytes);
    return managed;
}

// The managed class an engine object is an instance of: its script's class
// for a script component, else the class of its native type.
ScriptingClassPtr ManagedClassOf(Object& object)
{
    // Script components share one native type, so that type cannot tell one script class from
    // another.
    if (object.Is<MonoBehaviour>())
        return GetScriptClassOf(static_cast<MonoBehaviour&>(object));
    return GetScriptingClassForNativeType(object.GetType());
}

// Chooses the one argument of method for event; false (nothing added) when
// the parameter cannot take any of the event's values.
bool AddEventArgument(ScriptingMethodCall& call, ScriptingMethodPtr method, const AnimationEvent& event,
                      int32_t& intCell, float& floatCell)
{
    // Reads parameter 0 unchecked, so the caller must already know that the method has exactly
    // one.
    const ScriptingTypePtr parameter = ScriptingMethodGetParameterType(method, 0);
    if (parameter == nullptr || parameter->byRef)
        return false;
    ScriptingArgumentList& arguments = call.Arguments();
    const int kind = ScriptingTypeGetKind(parameter);
    ScriptingClassPtr klass = parameter->klass;
    if (kind == vo::kTypeR4)
    {
        // The argument is given by address. The cells belong to CallEventMethod's frame, which
        // keeps them alive until the invocation is over; a local here would be gone by then.
        floatCell = event.floatParameter;
        arguments.AddStruct(&floatCell);
        return true;
    }
    if (kind == vo::kTypeI4 || kind == vo::kTypeEnum || (klass != nullptr && ScriptingClassIsEnum(klass)))
    {
        intCell = event.intParameter;
        arguments.AddStruct(&intCell);
        return true;
    }
    if (kind == vo::kTypeString)
    {
        arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(event.data.c_str())));
        return true;
    }
    if (kind != vo::kTypeClass || klass == nullptr)
        return false;
    if (IsManagedAnimationEventClass(klass))
    {
        ScriptingObjectPtr managed = CreateManagedAnimationEvent(klass, event);
        if (managed == nullptr)
            return false;
        arguments.AddObject(managed);
        return true;
    }
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    if (engineObject == nullptr || !ScriptingClassIsSubclassOf(klass, engineObject))
        return false;
    Object* referenced = event.objectReferenceParameter;
    // An empty reference still makes the call, with null. A reference to an object of an unrelated
    // class does not: it returns false and is logged like a bad signature.
    if (referenced == nullptr)
    {
        arguments.AddObject(nullptr);
        return true;
    }
    ScriptingClassPtr referencedClass = ManagedClassOf(*referenced);
    if (referencedClass == nullptr || !ScriptingClassIsSubclassOf(referencedClass, klass))
        return false;
    arguments.AddObject(GetOrCreateScriptingWrapper(referenced));
    return true;
}

void LogWrongSignature(const MonoBehaviour& behaviour, const AnimationEvent& event)
{
    ScriptingClassPtr klass = GetScriptClassOf(behaviour);
    const char* className = klass != nullptr ? ScriptingClassGetName(klass) : "";
    LogString(Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters "
                     "and the parameter can only be: string, float, int, enum, Object and AnimationEvent.",
                     event.functionName.c_str(), className != nullptr ? className : "")
                  .c_str(),
              __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
}

void CallEventMethod(MonoBehaviour& behaviour, ScriptingObjectPtr instance, ScriptingMethodPtr method,
                     const AnimationEvent& event)
{
    ScriptingMethodCall call(instance, method);
    call.SetLogExceptions(true);
    call.SetLogContext(behaviour.GetInstanceID());
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    int32_t intCell = 0;
    float floatCell = 0.0f;
    // The order of the tests matters: AddEventArgument runs only for exactly one parameter. With
    // none, the call goes ahead without arguments; with two, the error is logged and nothing is
    // invoked.
    if (parameterCount > 1 || (parameterCount == 1 && !AddEventArgument(call, method, event, intCell, floatCell)))
    {
        LogWrongSignature(behaviour, event);
        return;
    }

    // Taken before the call, because behaviour must not be touched once the script has run.
    const InstanceID behaviourID = behaviour.GetInstanceID();
    // The earlier restrictions are put back rather than cleared, so an outer caller's survive.
    // This happens before any coroutine is started.
    const uint32_t previous = SetExecutionRestrictions(kDisallowImmediateDestruction);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    SetExecutionRestrictions(previous);
    // An exception ends this script's turn only; the loop in InvokeAnimationEvent goes on to the
    // next.
    if (exception != nullptr || result == nullptr)
        return;

    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    // Compares the declared return type, not the result's own class: a method declared to return a
    // plain object starts no coroutine even if it hands back an enumerator.
    ScriptingClassPtr enumerator = GetCorlibScriptingClasses().iEnumerator;
    if (enumerator == nullptr || returnType == nullptr || returnType->klass != enumerator)
        return;
    // The method may have destroyed its own behaviour (delayed, but still).
    Object* self = FindObjectInRegistry(behaviourID);
    if (self != nullptr && self->Is<MonoBehaviour>())
        static_cast<MonoBehaviour*>(self)->StartCoroutineFromEnumerator(result);
}
} // namespace

int InvokeAnimationEvent(AnimationEvent& event, Animator* receiver, const void* legacyState,
                         const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = receiver != nullptr ? receiver->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !gameObject->IsActive())
        return 0;
    // From here on the answer is 1 even if no script has the method; it does not count calls.
    if (gameObject->GetComponentCount() == 0)
        return 1;

    // Scripts may add or destroy components while they run: the calls go
    // over the script components there were at the start, each looked up
    // again before its call.
    const RuntimeTypeIndex monoBehaviourIndex = TypeOf<MonoBehaviour>()->runtimeTypeIndex;
    dynamic_array<InstanceID> scripts(kMemTempAlloc);
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Dorod::Component* component = gameObject->GetComponentAtIndex(i);
        if (component != nullptr && component->GetRuntimeTypeIndex() == monoBehaviourIndex)
            scripts.push_back(component->GetInstanceID());
    }

    for (InstanceID id : scripts)
    {
        Object* object = FindObjectInRegistry(id);
        if (object == nullptr || !object->Is<MonoBehaviour>())
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
        ScriptingMethodPtr method = LazyMethodCache::FindMethod(GetScriptClassOf(behaviour), event.functionName.c_str());
        // A script without the method is passed over silently, as one event addresses all scripts
        // on the object.
        if (method == nullptr)
            continue;
        ScriptingObjectPtr instance = GetLiveScriptInstance(behaviour);
        if (instance == nullptr)
            continue;

        // Set anew for each script, since the end of the loop body clears them. They point at the
        // caller's data, which the event must not keep hold of after the call.
        event.stateSender = legacyState;
        event.stateInfo = stateInfo;
        event.clipInfo = clipInfo;
        CallEventMethod(behaviour, instance, method, event);
        event.stateSender = nullptr;
        event.stateInfo = nullptr;
        event.clipInfo = nullptr;
    }
    return 1;
}
