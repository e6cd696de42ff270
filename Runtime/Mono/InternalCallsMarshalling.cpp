/*
 * Implements the shared checks that natives run on their managed arguments, plus string conversion
 * and logging helpers. Each check looks up what the native needs and raises a managed exception
 * when it is absent. The returns after a raise matter when no runtime is started, since a raise
 * then comes back. The single-element check builds on the whole-array check, so both report null
 * arrays and wrong element sizes alike.
 */
#include "Runtime/Mono/InternalCallsMarshalling.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

const char* const kScriptingSelfParameterName = "_dorod_self";

Object* GetCachedPtrFromScriptingWrapperOrThrow(ScriptingObjectPtr wrapper)
{
    Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    if (object == nullptr)
        RaiseNullReferenceExceptionForWrapper(wrapper);
    return object;
}

Object* GetSelfFromScriptingWrapperOrThrow(ScriptingObjectPtr self)
{
    Object* object = GetCachedPtrFromScriptingWrapper(self);
    if (object == nullptr)
        RaiseArgumentNullException(kScriptingSelfParameterName);
    return object;
}

void* GetScriptingNativePtrFieldOrThrow(ScriptingObjectPtr object)
{
    void* native = GetScriptingNativePtrField(object);
    if (native == nullptr)
        RaiseNullReferenceException("GetRef");
    return native;
}

ScriptingClassPtr ScriptingSystemTypeToClassOrThrow(ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return nullptr;
    }
    return ScriptingClassFromSystemType(systemType);
}

ScriptingStringPtr ScriptingStringFromCppString(const core::string& text)
{
    return ScriptingStringNewLength(text.c_str(), text.size());
}

void* ScriptingArrayElementsOrThrow(ScriptingArrayPtr array, size_t elementSize, size_t* length)
{
    // Written before any check, so that the caller's length is defined on the failing paths too.
    if (length != nullptr)
        *length = 0;
    if (array == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return nullptr;
    }
    // A negative size is refused before the cast, which would turn it into a huge unsigned number.
    int32_t actual = ScriptingArrayClassElementSize(ScriptingObjectGetClass(array));
    if (actual < 0 || static_cast<size_t>(actual) != elementSize)
    {
        RaiseArgumentException("The array's elements are %d bytes each, but %zu bytes were expected.", actual,
                               elementSize);
        return nullptr;
    }
    size_t count = ScriptingArrayLength(array);
    if (length != nullptr)
        *length = count;
    // Null with a length of 0 is the normal answer for an empty array, so callers must not take
    // null alone for a failure.
    return count != 0 ? ScriptingArrayElementAddress(array, 0, elementSize) : nullptr;
}

void* ScriptingArrayElementAddressOrThrow(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    size_t count = 0;
    // A null result has two meanings here. For an empty array of the right kind, count equals the
    // real length, 0, and the code goes on to the bounds error. For three floats checked against 8
    // bytes, count stays 0 while the length is 3, so it returns.
    void* elements = ScriptingArrayElementsOrThrow(array, elementSize, &count);
    // Without a runtime a failed check only logged and gave nothing.
    if (elements == nullptr && (array == nullptr || count != ScriptingArrayLength(array)))
        return nullptr;
    // The index is unsigned, so a managed index of -1 converted to size_t becomes the largest
    // value and fails this one comparison.
    if (index >= count)
    {
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
        return nullptr;
    }
    return ScriptingArrayElementAddress(array, index, elementSize);
}

namespace
{
constexpr int32_t kBindingLogModeError = 1;
constexpr int32_t kBindingLogModePlain = 4;
}

void LogBindingError(const char* message, InstanceID instanceID)
{
    LogStringToConsole(message, 0, "", 0, kBindingLogModeError, instanceID, 0, nullptr);
}

void LogBindingMessage(const char* message, InstanceID instanceID)
{
    LogStringToConsole(message, 0, "", 0, kBindingLogModePlain, instanceID, 0, nullptr);
}

bool ScriptingIsCalledOnMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}
