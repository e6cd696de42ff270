#include "Runtime/Mono/Serialization/StreamedWriteFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/Internal/StreamedFieldLayout.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferPPtr.h"

#include <cstring>

namespace
{
using namespace StreamedFieldLayout;

inline StreamedBinaryWriter& Writer(FieldTransferState& state)
{
    return state.GetTransfer<StreamedBinaryWriter>();
}
inline CachedWriter& WriterCache(FieldTransferState& state)
{
    return Writer(state).GetCachedWriter();
}

// The elements an array callback writes: none for a missing array.
inline int32_t ElementCount(const ManagedArrayAccessor& accessor)
{
    return accessor.array != nullptr && accessor.count > 0 ? accessor.count : 0;
}
inline void WriteCount(FieldTransferState& state, int32_t count)
{
    WriterCache(state).Write(static_cast<uint32_t>(count));
}

// ---------------------------------------------------------------------------
// Rows.

// Straight from the field's memory (zeros for a missing owner).
template<size_t Size, bool AlignAfter>
void WriteBlittable(const FieldTransferCommand& command, FieldTransferState& state)
{
    alignas(8) static const char kZeros[Size] = {};
    const char* address = GetFieldAddress(state, command);
    CachedWriter& cache = WriterCache(state);
    cache.Write(address != nullptr ? address : kZeros, Size);
    if constexpr (AlignAfter)
        cache.Align();
}

void WriteMatrix(const FieldTransferCommand& command, FieldTransferState& state)
{
    float stored[16] = {};
    if (const char* address = GetFieldAddress(state, command))
        LoadMatrixForStream(address, stored);
    WriterCache(state).Write(stored, sizeof(stored));
}

// The array's own storage, written as one block (a list writes its size,
// never its spare capacity).
template<size_t Size, bool AlignEach>
void WriteBlittableArray(const FieldTransferCommand&, FieldTransferState& state)
{
    const ManagedArrayAccessor& accessor = *state.arrayAccessor;
    const int32_t count = ElementCount(accessor);
    WriteCount(state, count);
    CachedWriter& cache = WriterCache(state);
    if (count != 0)
    {
        const char* elements = GetManagedArrayElementAddress(accessor.array, 0, Size);
        if constexpr (AlignEach)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                cache.Write(elements + static_cast<size_t>(i) * Size, Size);
                cache.Align();
            }
        }
        else
            cache.Write(elements, static_cast<size_t>(count) * Size);
    }
    cache.Align();
}

void WriteMatrixArray(const FieldTransferCommand&, FieldTransferState& state)
{
    const ManagedArrayAccessor& accessor = *state.arrayAccessor;
    const int32_t count = ElementCount(accessor);
    WriteCount(state, count);
    for (int32_t i = 0; i < count; ++i)
    {
        float stored[16];
        LoadMatrixForStream(GetManagedArrayElementAddress(accessor.array, static_cast<size_t>(i), 64), stored);
        WriterCache(state).Write(stored, sizeof(stored));
    }
    WriterCache(state).Align();
}

template<size_t Size>
void WriteFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state)
{
    const int32_t bufferSize = ScriptingClassArrayElementSize(command.fieldClass);
    const int32_t count = bufferSize > 0 ? bufferSize / static_cast<int32_t>(Size) : 0;
    WriteCount(state, count);
    CachedWriter& cache = WriterCache(state);
    const char* address = GetFieldAddress(state, command);
    for (int32_t i = 0; i < count; ++i)
    {
        alignas(8) static const char kZeros[Size] = {};
        cache.Write(address != nullptr ? address + static_cast<size_t>(i) * Size : kZeros, Size);
    }
    cache.Align();
}

void WriteText(FieldTransferState& state, ScriptingStringPtr string)
{
    const core::string text = ScriptingStringToCppString(string);
    CachedWriter& cache = WriterCache(state);
    cache.Write(static_cast<int32_t>(text.size()));
    if (!text.empty())
        cache.Write(text.data(), text.size());
    cache.Align();
}

void WriteString(const FieldTransferCommand& command, FieldTransferState& state)
{
    WriteText(state, reinterpret_cast<ScriptingStringPtr>(GetFieldObject(state, command)));
}

void WriteStringArray(const FieldTransferCommand&, FieldTransferState& state)
{
    const ManagedArrayAccessor& accessor = *state.arrayAccessor;
    const int32_t count = ElementCount(accessor);
    WriteCount(state, count);
    for (int32_t i = 0; i < count; ++i)
        WriteText(state,
                  reinterpret_cast<ScriptingStringPtr>(GetManagedArrayElementObject(accessor.array, static_cast<size_t>(i))));
    WriterCache(state).Align();
}

// ---------------------------------------------------------------------------
// Engine-backed values: written from a temporary; a null field is written
// as a new object's default value and stays null.

template<class T>
void WriteEngineBacked(const FieldTransferCommand& command, FieldTransferState& state)
{
    T value = MakeDefaultScriptFieldValue<T>();
    if (state.instance != nullptr)
    {
        ScriptingObjectPtr object = GetFieldObject(state, command);
        EngineValueFromManaged(command.valueClass, object, value);
    }
    WriteValue(Writer(state), value);
}

template<class T>
void WriteEngineBackedArray(const FieldTransferCommand&, FieldTransferState& state)
{
    const ManagedArrayAccessor& accessor = *state.arrayAccessor;
    dynamic_array<T> values(kMemTempAlloc);
    EngineValueArrayFromManaged(values, accessor);
    WriteCount(state, static_cast<int32_t>(values.size()));
    for (const T& value : values)
        WriteValue(Writer(state), value);
    WriterCache(state).Align();
}

// ---------------------------------------------------------------------------
// Object references.

void WriteObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    InstanceID id = GetInstanceIDForTransfer(GetFieldObject(state, command));
    TransferInstanceIDAsPPtr(id, Writer(state));
}

void WriteObjectReferenceArray(const FieldTransferCommand&, FieldTransferState& state)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ObjectReferencesFromManaged(ids, *state.arrayAccessor);
    WriteCount(state, static_cast<int32_t>(ids.size()));
    StreamedBinaryWriter& writer = Writer(state);
    for (InstanceID& id : ids)
        TransferInstanceIDAsPPtr(id, writer);
    writer.Align();
}

// ---------------------------------------------------------------------------
// Nested classes, arrays and lists, callbacks.

void WriteNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    const FieldTransferLocation location = GetNestedClassState(command, state, true, true);
    RunFieldTransferChildCommands(children, state, location);
}

void WriteClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    const ManagedArrayAccessor& accessor = *state.arrayAccessor;
    const int32_t count = ElementCount(accessor);
    WriteCount(state, count);
    if (count == 0)
        return;
    ClassArrayElementLoop loop = InitClassArrayElementLoop(accessor, command.valueClass, children);
    for (int32_t i = 0; i < count; ++i)
    {
        loop.index = static_cast<uint32_t>(i);
        const FieldTransferLocation element = PrepareClassArrayElement(loop, true);
        RunFieldTransferChildCommands(loop.childCursor, state, element);
    }
}

void WriteArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor accessor;
    if (state.instance != nullptr)
    {
        const ManagedArrayField binding = InitManagedArrayField(state, command.field);
        accessor = GetManagedArrayAccessor(binding);
    }
    // A missing array is written as an empty one; nothing is stored.
    if (accessor.array == nullptr)
        accessor.count = 0;
    ManagedArrayAccessor* const outer = state.arrayAccessor;
    state.arrayAccessor = &accessor;
    command.elementFunc(command, state);
    state.arrayAccessor = outer;
}

void WriteCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (command.beforeSerialize == 0 || (Writer(state).GetFlags() & kFieldTransferCloningFlag) != 0)
        return;
    CallFieldTransferCallbackMethod(command, state);
}

} // namespace

void BuildStreamedWriteFieldCallbacks(FieldCallbackTable& table)
{
    table.Clear();
    ScriptFieldRowCallbacks rows[kScriptFieldRowCount + 1] = {};
    rows[kScriptFieldRowInt32] = {&WriteBlittable<4, false>, &WriteBlittableArray<4, false>, &WriteFixedBuffer<4>};
    rows[kScriptFieldRowBoolean] = {&WriteBlittable<1, true>, &WriteBlittableArray<1, false>, &WriteFixedBuffer<1>};
    rows[kScriptFieldRowSingle] = {&WriteBlittable<4, false>, &WriteBlittableArray<4, false>, &WriteFixedBuffer<4>};
    rows[kScriptFieldRowString] = {&WriteString, &WriteStringArray, nullptr};
    rows[kScriptFieldRowVector3] = {&WriteBlittable<12, false>, &WriteBlittableArray<12, false>, nullptr};
    rows[kScriptFieldRowVector3Int] = {&WriteBlittable<12, false>, &WriteBlittableArray<12, false>, nullptr};
    rows[kScriptFieldRowVector2] = {&WriteBlittable<8, false>, &WriteBlittableArray<8, false>, nullptr};
    rows[kScriptFieldRowVector2Int] = {&WriteBlittable<8, false>, &WriteBlittableArray<8, false>, nullptr};
    rows[kScriptFieldRowQuaternion] = {&WriteBlittable<16, false>, &WriteBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowColor] = {&WriteBlittable<16, false>, &WriteBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowBounds] = {&WriteBlittable<24, false>, &WriteBlittableArray<24, false>, nullptr};
    rows[kScriptFieldRowBoundsInt] = {&WriteBlittable<24, false>, &WriteBlittableArray<24, false>, nullptr};
    rows[kScriptFieldRowByte] = rows[kScriptFieldRowBoolean];
    rows[kScriptFieldRowInt16] = {&WriteBlittable<2, true>, &WriteBlittableArray<2, false>, &WriteFixedBuffer<2>};
    rows[kScriptFieldRowInt64] = {&WriteBlittable<8, false>, &WriteBlittableArray<8, false>, &WriteFixedBuffer<8>};
    rows[kScriptFieldRowChar] = {&WriteBlittable<2, true>, &WriteBlittableArray<2, false>, &WriteFixedBuffer<2>};
    rows[kScriptFieldRowVector4] = {&WriteBlittable<16, false>, &WriteBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowRect] = {&WriteBlittable<16, false>, &WriteBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowRectInt] = {&WriteBlittable<16, false>, &WriteBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowMatrix4x4] = {&WriteMatrix, &WriteMatrixArray, nullptr};
    rows[kScriptFieldRowColor32] = {&WriteBlittable<4, false>, &WriteBlittableArray<4, false>, nullptr};
    rows[kScriptFieldRowLayerMask] = {&WriteBlittable<4, false>, &WriteBlittableArray<4, false>, nullptr};
    rows[kScriptFieldRowPropertyName] = {&WriteBlittable<4, true>, &WriteBlittableArray<4, true>, nullptr};
    rows[kScriptFieldRowAnimationCurve] = {&WriteEngineBacked<AnimationCurve>, &WriteEngineBackedArray<AnimationCurve>,
                                           nullptr};
    rows[kScriptFieldRowGradient] = {&WriteEngineBacked<Gradient>, &WriteEngineBackedArray<Gradient>, nullptr};
    rows[kScriptFieldRowRectOffset] = {&WriteEngineBacked<RectOffsetValue>,
                                       &WriteEngineBackedArray<RectOffsetValue>, nullptr};
    rows[kScriptFieldRowSByte] = {&WriteBlittable<1, true>, &WriteBlittableArray<1, false>, &WriteFixedBuffer<1>};
    rows[kScriptFieldRowUInt16] = rows[kScriptFieldRowChar];
    rows[kScriptFieldRowUInt32] = {&WriteBlittable<4, false>, &WriteBlittableArray<4, false>, &WriteFixedBuffer<4>};
    rows[kScriptFieldRowUInt64] = {&WriteBlittable<8, false>, &WriteBlittableArray<8, false>, &WriteFixedBuffer<8>};
    rows[kScriptFieldRowDouble] = {&WriteBlittable<8, false>, &WriteBlittableArray<8, false>, &WriteFixedBuffer<8>};
    rows[kScriptFieldRowGUIStyle] = {&WriteEngineBacked<GUIStyleValue>, &WriteEngineBackedArray<GUIStyleValue>,
                                     nullptr};
    AddScriptFieldRows(table, rows);

    table.callMethod = &WriteCallMethod;
    table.arrayOrList = &WriteArrayOrList;
    table.classRow = FieldTypeRow();
    table.classRow.single = &WriteNestedClass;
    table.classRow.array = &WriteClassArray;
    table.objectRow = FieldTypeRow();
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &WriteObjectReference;
    table.objectRow.array = &WriteObjectReferenceArray;
    table.objectRow.holdsObjectReferences = 1;
}
