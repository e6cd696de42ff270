// What the byte-swapped and the tolerant read kinds do alike once a value is
// read: the engine value type of a row and its default, and the moves of the
// values read into the managed fields and arrays. Header-only: the helpers
// inline into each kind's row callbacks.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/Gradient.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ReadFieldValues
{
// The engine value behind an engine-backed row.
template<ScriptFieldRow R>
using EngineValueOf = std::conditional_t<
    R == kScriptFieldRowAnimationCurve, AnimationCurve,
    std::conditional_t<R == kScriptFieldRowGradient, Gradient, GUIStyleValue>>;

// What an engine value is read into (a value the data lacks parts of keeps
// these).
template<class T>
T DefaultEngineValue()
{
    if constexpr (std::is_same_v<T, GUIStyleValue>)
    {
        GUIStyleValue style;
        style.name = core::string(kMemTempAlloc);
        return style;
    }
    else
        return MakeDefaultScriptFieldValue<T>();
}

// Assigns an engine value read to the field's managed object (a null field
// first receives a new object); a style is told that its engine style was
// replaced.
template<class T>
void StoreEngineValue(const FieldTransferCommand& command, FieldTransferState& state, const T& value)
{
    ScriptingObjectPtr object = GetFieldObject(state, command);
    if (!EngineValueToManaged(command.fieldClass, value, object))
        return;
    SetFieldObject(state, command, object);
    if constexpr (std::is_same_v<T, GUIStyleValue>)
        CallGUIStyleAfterDeserialize(object);
}

// Fills the accessor's array with the engine values read; each style is told
// that its engine style was replaced.
template<class T>
void StoreEngineValueArray(const FieldTransferCommand& command, ManagedArrayAccessor& accessor,
                           const dynamic_array<T>& values)
{
    if (!EngineValueArrayToManaged(values, accessor, command.valueClass))
        return;
    if constexpr (std::is_same_v<T, GUIStyleValue>)
        for (size_t i = 0; i < values.size(); ++i)
            CallGUIStyleAfterDeserialize(GetManagedArrayElementObject(accessor.array, i));
}

// Fills the accessor's array with count RectOffsets stored back to back in
// bytes.
inline void StoreRectOffsetArray(const FieldTransferCommand& command, ManagedArrayAccessor& accessor,
                                 const dynamic_array<uint8_t>& bytes, int32_t count, MemLabel label)
{
    dynamic_array<RectOffsetValue> values(label);
    values.resize_initialized(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(values.data(), bytes.data(), static_cast<size_t>(count) * sizeof(RectOffsetValue));
    EngineValueArrayToManaged(values, accessor, command.valueClass);
}

// Copies count values of stride bytes into the elements of the accessor's
// array, already sized to count: each element takes what fits of its value.
inline void CopyRowElements(const FieldTransferCommand& command, ManagedArrayAccessor& accessor,
                            const dynamic_array<uint8_t>& bytes, int32_t count, size_t stride)
{
    const size_t elementSize = static_cast<size_t>(ScriptingClassArrayElementSize(command.valueClass));
    char* target = GetManagedArrayElementAddress(accessor.array, 0, elementSize);
    if (elementSize == stride)
    {
        if (count > 0)
            std::memcpy(target, bytes.data(), static_cast<size_t>(count) * stride);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(target + static_cast<size_t>(i) * elementSize, bytes.data() + static_cast<size_t>(i) * stride,
                    std::min(stride, elementSize));
}

// A fixed buffer takes the first of count stored elements that fit; elements
// beyond the stored count keep their values.
inline void StoreFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state,
                             const ScriptFieldRowInfo& info, const dynamic_array<uint8_t>& bytes, int32_t count)
{
    char* destination = GetFieldAddress(state, command);
    if (destination == nullptr || command.fieldClass == nullptr || info.valueSize == 0)
        return;
    const int32_t bufferBytes = ScriptingClassArrayElementSize(command.fieldClass);
    const size_t capacity = bufferBytes > 0 ? static_cast<size_t>(bufferBytes) / info.valueSize : 0;
    const size_t copied = std::min(capacity, static_cast<size_t>(count));
    if (copied > 0)
        std::memcpy(destination, bytes.data(), copied * info.valueSize);
}

// An array or list field: the element callback reads into an accessor of the
// field's array; a field whose data was absent keeps its value (the element
// callback leaves the count at -1).
inline void ReadArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayField binding;
    ManagedArrayAccessor accessor;
    const bool bound = state.instance != nullptr && command.field != nullptr;
    if (bound)
    {
        binding = InitManagedArrayField(state, command.field);
        accessor = GetManagedArrayAccessor(binding);
    }
    FieldTransferState element = state;
    element.arrayAccessor = &accessor;
    command.elementFunc(command, element);
    state.cursor = element.cursor;
    if (bound && accessor.count != -1)
        StoreManagedArrayAccessor(binding, accessor);
}
} // namespace ReadFieldValues
