// Managed wrappers of engine objects.
//
// Scripts see an engine object through an instance of the managed class that
// stands for its engine class (DorodEngine.Object or a subclass). The link
// runs both ways: the engine object holds a strong GC handle to its wrapper
// (Object::SetCachedScriptingObject), and the wrapper holds the engine
// object's address in its first instance field, right after the 16-byte
// object header. Destroying the engine object clears that field and releases
// the handle; the wrapper stays a valid managed object whose engine object is
// gone, which managed code compares equal to null and bindings refuse.
//
// Threads: wrappers are created and used on the main thread or on attached
// threads that own the objects involved; ConnectScriptingWrapper, the one
// place that binds, holds the object registry's lock.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>

class Object;
class ScriptingGCHandle;

// Where the wrapper's native pointer sits: the first instance field of
// DorodEngine.Object, right after the object header.
constexpr size_t kScriptingObjectCachedPtrOffset = 16;

// The engine object behind a wrapper (its native pointer field): null for a
// null wrapper, one that was never bound, or one whose object was destroyed.
inline Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + kScriptingObjectCachedPtrOffset);
}
inline void SetCachedPtrOfScriptingWrapper(ScriptingObjectPtr wrapper, Object* object)
{
    *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + kScriptingObjectCachedPtrOffset) = object;
}

// The instance ID of the engine object behind a wrapper; 0 for a null
// wrapper or one without an engine object.
InstanceID GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);

// The wrapper of an engine object, created on demand with the managed class
// of the object's engine class or of its nearest base that has one. Null for
// null, for a script instance (a MonoBehaviour: its managed instance is made
// by the script machinery, never here), when no managed class stands for the
// class, or when the runtime cannot allocate; no message. A live wrapper is
// returned again without a runtime call.
ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);

// Null for ID 0 without a lookup; otherwise the object of that ID (loaded
// from its file when needed) and its wrapper. Main thread.
ScriptingObjectPtr ScriptingWrapperForInstanceID(InstanceID id);

// Binds a newly made managed object to an engine object, under the object
// registry's lock: when the engine object already has a live wrapper, that
// one is returned and the new object is left unbound (null native pointer);
// otherwise the new object becomes the wrapper and is returned. Null for a
// null object or engine object. Any attached thread.
ScriptingObjectPtr ConnectScriptingWrapper(ScriptingObjectPtr managed, Object* object);

// A new object of klass without a constructor run, then connected. Null when
// klass or object is null or allocation fails.
ScriptingObjectPtr CreateScriptingWrapperForObject(ScriptingClassPtr klass, Object* object);
// The same, then the class's default constructor runs on the new object
// (which is the wrapper in effect unless an earlier one was bound); its
// exception goes into *exception (null when none). Answers the wrapper in
// effect.
ScriptingObjectPtr CreateScriptingWrapperWithConstructor(ScriptingClassPtr klass, Object* object,
                                                         ScriptingExceptionPtr* exception);

// For native records whose managed counterpart points back at them: the
// object the handle already resolves to; otherwise (releasing a dead handle
// first) a new object of klass without constructor, held strongly by the
// handle, whose first instance field is set to the handle's address. Null for
// a null class or a failed allocation.
ScriptingObjectPtr GetOrCreateManagedObjectInHandle(ScriptingGCHandle& handle, ScriptingClassPtr klass);

// The engine class that stands behind a managed class: its own name, or that
// of its nearest base, found in the type registry, accepted only when being
// MonoBehaviour (or derived) agrees with the managed class being a script
// class (derived from MonoBehaviour or ScriptableObject;
// DorodEngine.ScriptableObject itself is looked up as "MonoBehaviour"). Null
// for a class not derived from DorodEngine.Object or without an engine class.
// Object, MonoBehaviour and ScriptableObject are those of the core
// scripting-classes table. Main thread.
const TypeRecord* FindNativeTypeForScriptingClass(ScriptingClassPtr klass);

// The managed class that wraps objects of an engine class (that of its
// nearest base with one): the mono manager's native type classes, an array
// lookup by RuntimeTypeIndex. Null without a loaded mono manager.
ScriptingClassPtr GetScriptingClassForNativeType(const TypeRecord* type);
