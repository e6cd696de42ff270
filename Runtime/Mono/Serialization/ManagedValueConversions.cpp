#include "Runtime/Mono/Serialization/ManagedValueConversions.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <atomic>

namespace
{
std::atomic<ScriptingClassPtr> s_GUIStyleClass{nullptr};

int32_t AccessorCount(const ManagedArrayAccessor& accessor)
{
    if (accessor.array == nullptr || accessor.count <= 0)
        return 0;
    const size_t length = ScriptingArrayLength(accessor.array);
    return static_cast<size_t>(accessor.count) <= length ? accessor.count : static_cast<int32_t>(length);
}
} // namespace

void ScriptingStringToEngineString(ScriptingStringPtr string, core::string& out)
{
    if (string == nullptr || ScriptingStringGetLength(string) == 0)
    {
        out.clear();
        return;
    }
    out = ScriptingStringToCppString(string);
}

void ScriptingStringArrayToEngine(dynamic_array<core::string>& out, const ManagedArrayAccessor& accessor)
{
    const int32_t count = AccessorCount(accessor);
    out.clear();
    out.resize_initialized(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        ScriptingStringToEngineString(
            reinterpret_cast<ScriptingStringPtr>(GetManagedArrayElementObject(accessor.array, static_cast<size_t>(i))),
            out[static_cast<size_t>(i)]);
}

bool EngineStringsToScriptingArray(const dynamic_array<core::string>& strings, ManagedArrayAccessor& accessor,
                                   ScriptingClassPtr elementClass)
{
    if (!ResizeManagedArray(accessor, elementClass, static_cast<int32_t>(strings.size())))
        return false;
    for (size_t i = 0; i < strings.size(); ++i)
    {
        const core::string& text = strings[i];
        ScriptingStringPtr string = ScriptingStringNewLength(text.c_str(), text.size());
        SetManagedArrayElementObject(accessor.array, i, reinterpret_cast<ScriptingObjectPtr>(string));
    }
    return true;
}

ScriptingObjectPtr CreateManagedObjectWithDefaultConstructor(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    // An exception of the constructor is logged; the object is used all the
    // same.
    ScriptingObjectRunDefaultConstructor(object);
    return object;
}

void SetManagedArrayElementObject(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object)
{
    if (array != nullptr && index < ScriptingArrayLength(array))
        ScriptingArraySetRef(array, index, object);
}

ScriptingObjectPtr GetManagedArrayElementObject(ScriptingArrayPtr array, size_t index)
{
    if (array == nullptr || index >= ScriptingArrayLength(array))
        return nullptr;
    return ScriptingArrayGetRef(array, index);
}

void ObjectReferencesFromManaged(dynamic_array<InstanceID>& out, const ManagedArrayAccessor& accessor)
{
    const int32_t count = AccessorCount(accessor);
    out.clear();
    out.resize_initialized(static_cast<size_t>(count), kInstanceIDNone);
    for (int32_t i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] =
            GetInstanceIDForTransfer(GetManagedArrayElementObject(accessor.array, static_cast<size_t>(i)));
}

bool ObjectReferencesToManaged(const dynamic_array<InstanceID>& ids, ManagedArrayAccessor& accessor,
                               ScriptingClassPtr elementClass, uint32_t flags)
{
    if (!ResizeManagedArray(accessor, elementClass, static_cast<int32_t>(ids.size())))
        return false;
    for (size_t i = 0; i < ids.size(); ++i)
        SetManagedArrayElementObject(accessor.array, i, GetScriptingObjectForTransfer(ids[i], elementClass, flags));
    return true;
}

void CallGUIStyleAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    ScriptingClassPtr klass = GetGUIStyleScriptingClass();
    if (klass == nullptr)
        return;
    ScriptingMethodPtr method = ScriptingClassFindMethod(klass, "InternalOnAfterDeserialize");
    if (method == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingMethodCall call(style, method);
    call.SetLogExceptions(true);
    call.Invoke(&exception);
}

namespace
{
GUIStyleRecordAccess s_GUIStyleRecordAccess;
}

void SetGUIStyleRecordAccess(const GUIStyleRecordAccess& access)
{
    s_GUIStyleRecordAccess = access;
}

const GUIStyleRecordAccess& GetGUIStyleRecordAccess()
{
    return s_GUIStyleRecordAccess;
}

ScriptingClassPtr GetGUIStyleScriptingClass()
{
    return s_GUIStyleClass.load(std::memory_order_acquire);
}

void SetGUIStyleScriptingClass(ScriptingClassPtr klass)
{
    s_GUIStyleClass.store(klass, std::memory_order_release);
}
