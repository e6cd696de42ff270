// Conversions between managed values and the engine values a field transfer
// sees, for the values that are not copied byte for byte: strings (managed
// UTF-16 against engine UTF-8), engine-backed objects (a managed
// AnimationCurve, Gradient, RectOffset or GUIStyle only points to its engine
// value), object references (wrappers against InstanceIDs), and the GUIStyle
// that must be told when its engine style was replaced. Singly and for whole
// arrays.
//
// "To managed" array conversions replace the accessor's array by a new one
// of the element class when the number of values differs from its count,
// and otherwise overwrite the elements of the array they have.
//
// An engine-backed managed object is a reference type whose first instance
// field, right after the 16-byte header, points to its engine value; its
// default constructor creates that value. A missing object (a null slot) is
// created with the class's default constructor (an exception is logged and
// the object used all the same) and put into the slot.
//
// No state; runs on the thread of the transfer, which must be attached.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Strings.

// A null or empty managed string gives empty text.
void ScriptingStringToEngineString(ScriptingStringPtr string, core::string& out);
// The list resized to the accessor's count (none: empty), every element
// converted.
void ScriptingStringArrayToEngine(dynamic_array<core::string>& out, const ManagedArrayAccessor& accessor);
// Every element a new managed string; an empty text gives an empty string,
// not null. False when the array cannot be made.
bool EngineStringsToScriptingArray(const dynamic_array<core::string>& strings, ManagedArrayAccessor& accessor,
                                   ScriptingClassPtr elementClass);

// ---------------------------------------------------------------------------
// Engine-backed objects.

// The engine value an engine-backed managed object points to (null for a
// null object or an object without its value).
inline void* GetEngineBackedValue(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + vo::kObjectHeaderSize);
}
// How a GUIStyle row reaches the engine style of the immediate-mode GUI
// module, whose record has its own layout: read copies the record into a
// transfer value, write the value into the record. Unset, the record is taken
// to be a GUIStyleValue itself (the test stand-ins). Set by the module when it
// starts, before any script data is read.
struct GUIStyleValue;
struct GUIStyleRecordAccess
{
    void (*read)(const void* record, GUIStyleValue& value) = nullptr;
    void (*write)(const GUIStyleValue& value, void* record) = nullptr;
};
void SetGUIStyleRecordAccess(const GUIStyleRecordAccess& access);
const GUIStyleRecordAccess& GetGUIStyleRecordAccess();

// The engine value of an engine-backed object read into value and written
// from it: a byte-for-byte copy, or for a style with the module's access.
template<class T>
void ReadEngineBackedValue(const void* record, T& value)
{
    if constexpr (std::is_same_v<T, GUIStyleValue>)
        if (const GUIStyleRecordAccess& access = GetGUIStyleRecordAccess(); access.read != nullptr)
            return access.read(record, value);
    value = *static_cast<const T*>(record);
}
template<class T>
void WriteEngineBackedValue(const T& value, void* record)
{
    if constexpr (std::is_same_v<T, GUIStyleValue>)
        if (const GUIStyleRecordAccess& access = GetGUIStyleRecordAccess(); access.write != nullptr)
            return access.write(value, record);
    *static_cast<T*>(record) = value;
}

// A new object of klass with its default constructor run (an exception is
// logged); null when the runtime refuses the allocation.
ScriptingObjectPtr CreateManagedObjectWithDefaultConstructor(ScriptingClassPtr klass);

// managed -> engine: the object's engine value copied into value. A null
// slot first receives a new object of klass (the writer passes a local copy
// of the field, so the field itself stays null and value is the new
// object's default). Without an engine value, value is left as it is.
template<class T>
void EngineValueFromManaged(ScriptingClassPtr klass, ScriptingObjectPtr& object, T& value)
{
    if (object == nullptr)
        object = CreateManagedObjectWithDefaultConstructor(klass);
    if (const void* source = GetEngineBackedValue(object))
        ReadEngineBackedValue(source, value);
}

// engine -> managed: value assigned into the object's engine value (a null
// slot first receives a new object of klass). False when no object or no
// engine value could be had.
template<class T>
bool EngineValueToManaged(ScriptingClassPtr klass, const T& value, ScriptingObjectPtr& object)
{
    if (object == nullptr)
        object = CreateManagedObjectWithDefaultConstructor(klass);
    void* target = GetEngineBackedValue(object);
    if (target == nullptr)
        return false;
    WriteEngineBackedValue(value, target);
    return true;
}

// managed -> engine for an array: the list resized to the accessor's count
// (new entries take T's default); each non-null element's value copied;
// entries of null elements keep the default value.
template<class T>
void EngineValueArrayFromManaged(dynamic_array<T>& out, const ManagedArrayAccessor& accessor)
{
    out.clear();
    const int32_t count = accessor.array != nullptr && accessor.count > 0 ? accessor.count : 0;
    out.resize_initialized(static_cast<size_t>(count), T());
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = *reinterpret_cast<ScriptingObjectPtr*>(
            GetManagedArrayElementAddress(accessor.array, static_cast<size_t>(i), sizeof(void*)));
        if (const void* source = GetEngineBackedValue(element))
            ReadEngineBackedValue(source, out[static_cast<size_t>(i)]);
    }
}

// Stores a reference into element index of a reference array (with the
// collector's write rules).
void SetManagedArrayElementObject(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object);
ScriptingObjectPtr GetManagedArrayElementObject(ScriptingArrayPtr array, size_t index);

// engine -> managed for an array: the array replaced when its length
// differs; every element receives its value through EngineValueToManaged
// (null elements get new objects, stored into the array). False when the
// array cannot be made.
template<class T>
bool EngineValueArrayToManaged(const dynamic_array<T>& values, ManagedArrayAccessor& accessor,
                               ScriptingClassPtr elementClass)
{
    if (!ResizeManagedArray(accessor, elementClass, static_cast<int32_t>(values.size())))
        return false;
    for (size_t i = 0; i < values.size(); ++i)
    {
        ScriptingObjectPtr element = GetManagedArrayElementObject(accessor.array, i);
        const bool created = element == nullptr;
        EngineValueToManaged(elementClass, values[i], element);
        if (created && element != nullptr)
            SetManagedArrayElementObject(accessor.array, i, element);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Object references.

// The list resized to the accessor's count with zeroed entries; each non-null
// element's InstanceID (0 for a wrapper whose engine object is gone).
void ObjectReferencesFromManaged(dynamic_array<InstanceID>& out, const ManagedArrayAccessor& accessor);
// The array replaced when its length differs; each element set to
// GetScriptingObjectForTransfer(id, element class, flags), null for 0.
// False when the array cannot be made.
bool ObjectReferencesToManaged(const dynamic_array<InstanceID>& ids, ManagedArrayAccessor& accessor,
                               ScriptingClassPtr elementClass, uint32_t flags);

// ---------------------------------------------------------------------------
// GUIStyle.

// Tells a managed GUIStyle that its engine style was replaced: invokes its
// "InternalOnAfterDeserialize" (any parameter count, base classes searched;
// the GUIStyle class of the immediate-mode GUI module) with exception
// logging. Nothing for null or without the module or method.
void CallGUIStyleAfterDeserialize(ScriptingObjectPtr style);
// The managed GUIStyle class of the immediate-mode GUI module, or null
// without the module. Set by the module when it registers.
ScriptingClassPtr GetGUIStyleScriptingClass();
void SetGUIStyleScriptingClass(ScriptingClassPtr klass);
