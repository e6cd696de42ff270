// How arguments and results cross between a managed wrapper and its native,
// and the checks that natives share.
//
// Crossing (old-style natives): an instance method's native takes the
// managed object it was called on first, then the parameters in order; a
// static method's native takes only the parameters; no method descriptor or
// hidden argument is passed. Booleans cross as 32-bit integers (non-zero is
// true, results are 0 or 1); strings, arrays and managed objects as
// references (possibly null); value types by reference as pointers to their
// bytes; engine objects as their wrappers.
//
// The checks raise managed exceptions: they leave the native at once by
// unwinding, so a native holds nothing across them that unwinding would not
// release (engine strings and scoped buffers are released on the way out).
// Before the runtime is started a raise only logs its message, and the
// checks then return null.
// Natives run on the thread that calls them, which for engine objects is the
// main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

class Object;

// System.Boolean as it crosses.
typedef int32_t ScriptingBool;
inline bool ScriptingBoolToBool(ScriptingBool value)
{
    return value != 0;
}
inline ScriptingBool BoolToScriptingBool(bool value)
{
    return value ? 1 : 0;
}

// The receiver check of old-style natives: the engine object behind wrapper;
// System.NullReferenceException with an empty message when the wrapper is
// null or its engine object is gone.
Object* GetCachedPtrFromScriptingWrapperOrThrow(ScriptingObjectPtr wrapper);
// The same, typed by the managed class's engine class. The wrapper's class
// decides what it is bound to, so the cast is the class's own.
template <class T> T* ScriptingWrapperToObjectOrThrow(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(GetCachedPtrFromScriptingWrapperOrThrow(wrapper));
}

// The receiver check of new-style natives (receiver named "_dorod_self"):
// System.ArgumentNullException for "_dorod_self" when the receiver is null
// or its engine object is gone.
extern const char* const kScriptingSelfParameterName;
Object* GetSelfFromScriptingWrapperOrThrow(ScriptingObjectPtr self);

// Classes that own native data without being engine objects keep its address
// in their first instance field, a pointer-sized integer, 0 for none.
inline void* GetScriptingNativePtrField(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectCachedPtrOffset);
}
inline void SetScriptingNativePtrField(ScriptingObjectPtr object, void* native)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectCachedPtrOffset) = native;
}
// The native data of such an object; System.NullReferenceException "GetRef"
// when the object or its pointer is null.
void* GetScriptingNativePtrFieldOrThrow(ScriptingObjectPtr object);
template <class T> T* GetScriptingNativeDataOrThrow(ScriptingObjectPtr object)
{
    return static_cast<T*>(GetScriptingNativePtrFieldOrThrow(object));
}

// A required System.Type argument as its class: System.NullReferenceException
// "(null)" for a null type.
ScriptingClassPtr ScriptingSystemTypeToClassOrThrow(ScriptingObjectPtr systemType);

// A string result: a new managed string of the text (UTF-8), an empty string
// for an empty text. Null only when the runtime cannot allocate.
ScriptingStringPtr ScriptingStringFromCppString(const core::string& text);

// Elements of an array argument. The length is 0 for a null array.
// Elements start 32 bytes into the array object; elementSize is the size the
// native expects (1 for bytes, 8 for references and Vector2, 16 for Color,
// Vector4 and Keyframe).
//
// ScriptingArrayElementsOrThrow: the first element (null for an empty array)
// after the checks: System.NullReferenceException "(null)" for a null array,
// System.ArgumentException when the array's elements are not of
// elementSize bytes (an untyped System.Array parameter given the wrong kind
// of array).
void* ScriptingArrayElementsOrThrow(ScriptingArrayPtr array, size_t elementSize, size_t* length);
template <class T> T* ScriptingArrayDataOrThrow(ScriptingArrayPtr array, size_t* length)
{
    return static_cast<T*>(ScriptingArrayElementsOrThrow(array, sizeof(T), length));
}
// One element's address after the same checks and the bounds check:
// System.IndexOutOfRangeException for an index outside the array.
void* ScriptingArrayElementAddressOrThrow(ScriptingArrayPtr array, size_t index, size_t elementSize);

// The log form of natives that log instead of raising: no file name, line 0,
// error number 0 and the instance ID of the object concerned (0 unless the
// native names one); an error (mode flags 1) or a plain log entry (mode
// flags 4). Any thread.
void LogBindingError(const char* message, InstanceID instanceID = kInstanceIDNone);
void LogBindingMessage(const char* message, InstanceID instanceID = kInstanceIDNone);

// Whether the calling thread is the main thread, for the natives that may
// run elsewhere and must only touch main-thread state there (the log natives
// resolve their context object only on the main thread).
bool ScriptingIsCalledOnMainThread();
