/*
 * Ties engine objects to managed ones in both directions and finds the matching class for either
 * side. A request for a wrapper first asks the engine object's handle; failing that, a managed
 * class is looked up from the object's type towards its bases, an instance is allocated, and
 * ConnectScriptingWrapper decides under the registry lock whether it becomes the wrapper.
 * Allocation comes before the lock, so two threads may both allocate, and the later one gets the
 * earlier one's object back.
 */
#include "Runtime/Mono/ScriptingWrapper.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

#include <cstring>

namespace
{
// Holds the registry lock for a scope; exception-safe, since connecting may
// run into a managed exception (out of memory) on the way.
struct ObjectRegistryLock
{
    ObjectRegistryLock() { LockObjectRegistry(); }
    ~ObjectRegistryLock() { UnlockObjectRegistry(); }
    // A copy would unlock a second time when it is destroyed, so copying is ruled out.
    ObjectRegistryLock(const ObjectRegistryLock&) = delete;
    ObjectRegistryLock& operator=(const ObjectRegistryLock&) = delete;
};
} // namespace

ScriptingClassPtr GetScriptingClassForNativeType(const TypeRecord* type)
{
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetClassForNativeType(type) : nullptr;
}

InstanceID GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    // A null wrapper and an unbound one both give a null object here, so the one test below covers
    // both.
    Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    return object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
}

ScriptingObjectPtr ConnectScriptingWrapper(ScriptingObjectPtr managed, Object* object)
{
    if (managed == nullptr || object == nullptr)
        return nullptr;
    // The check for an existing wrapper and the two writes that bind a new one must happen under
    // one lock; otherwise two threads could both find no wrapper and both bind.
    ObjectRegistryLock lock;
    if (ScriptingObjectPtr existing = object->GetScriptingHandle().Resolve())
        return existing;
    SetCachedPtrOfScriptingWrapper(managed, object);
    object->SetCachedScriptingObject(managed);
    return managed;
}

ScriptingObjectPtr CreateScriptingWrapperForObject(ScriptingClassPtr klass, Object* object)
{
    if (klass == nullptr || object == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    return ConnectScriptingWrapper(managed, object);
}

ScriptingObjectPtr CreateScriptingWrapperWithConstructor(ScriptingClassPtr klass, Object* object,
                                                         ScriptingExceptionPtr* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (klass == nullptr || object == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = ConnectScriptingWrapper(managed, object);
    // The constructor runs on the new object, also when it lost to a wrapper
    // bound before: that one was constructed already and is left alone.
    for (uint16_t i = 0; i < klass->methodCount; ++i)
    {
        const vo::MethodInfo& method = klass->methods[i];
        if (std::strcmp(method.name, ".ctor") != 0 || method.parameterCount != 0 || (method.flags & vo::kMethodStatic))
            continue;
        // An exception from the constructor is caught here instead of passing through this
        // function. It does not undo the binding, so the caller can get a wrapper and an exception
        // together.
        vo::Vo2ZozObject* raised = nullptr;
        vo::RuntimeInvoke(&method, managed, nullptr, &raised);
        if (exception != nullptr)
            *exception = static_cast<ScriptingExceptionPtr>(raised);
        break;
    }
    return wrapper;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // A strong handle answers from its cached target, without a runtime call.
    if (ScriptingObjectPtr wrapper = object->GetScriptingHandle().Resolve())
        return wrapper;
    // Asked only after the handle, so a script instance that already has its managed object still
    // gets it back from the lines above.
    if (object->NeedsScriptForWrapper())
        return nullptr;
    const TypeRecord* objectType = TypeOf<Object>();
    // The walk starts at the object's own type and ends before Object, so Object is not itself
    // passed to the lookup.
    for (const TypeRecord* type = object->GetType(); type != nullptr && type != objectType; type = type->base)
    {
        if (ScriptingClassPtr klass = GetScriptingClassForNativeType(type))
            return CreateScriptingWrapperForObject(klass, object);
    }
    return nullptr;
}

ScriptingObjectPtr ScriptingWrapperForInstanceID(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    return GetOrCreateScriptingWrapper(ResolveInstanceID(id));
}

ScriptingObjectPtr GetOrCreateManagedObjectInHandle(ScriptingGCHandle& handle, ScriptingClassPtr klass)
{
    if (ScriptingObjectPtr existing = handle.Resolve())
        return existing;
    // A handle that resolves to nothing but still has a target is a dead one; it is given back
    // before AcquireStrong overwrites it. This happens even when klass is null and nothing
    // replaces it.
    if (handle.HasTarget())
        handle.Release();
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + kScriptingObjectCachedPtrOffset) = &handle;
    // The managed object now stores the address of this handle, so the handle must stay at that
    // address while the object may use the pointer.
    handle.AcquireStrong(managed);
    return managed;
}

const TypeRecord* FindNativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr objectClass = core.object;
    if (klass == nullptr || objectClass == nullptr || !ScriptingClassHasParent(klass, objectClass))
        return nullptr;
    ScriptingClassPtr monoBehaviourClass = core.monoBehaviour;
    ScriptingClassPtr scriptableObjectClass = core.scriptableObject;
    bool isScriptClass = (monoBehaviourClass != nullptr && ScriptingClassHasParent(klass, monoBehaviourClass)) ||
                         (scriptableObjectClass != nullptr && ScriptingClassHasParent(klass, scriptableObjectClass));
    const TypeRecord* monoBehaviourType = TypeOf<MonoBehaviour>();
    for (ScriptingClassPtr k = klass; k != nullptr && ScriptingClassHasParent(k, objectClass);
         k = ScriptingClassGetParent(k))
    {
        const char* name = ScriptingClassGetName(k);
        // ScriptableObject has its engine counterpart registered under another name, so its own
        // name is replaced for the lookup.
        if (k == scriptableObjectClass)
            name = "MonoBehaviour";
        const TypeRecord* type = FindTypeByName(name);
        if (type == nullptr)
            continue;
        // A name match alone is not enough. For a script class called Camera, the engine's Camera
        // type is found but is no behaviour type, so the loop moves on to the parent and ends at
        // MonoBehaviour.
        bool isBehaviourType = type->IsDerivedFrom(monoBehaviourType);
        if (isBehaviourType == isScriptClass)
            return type;
    }
    return nullptr;
}
