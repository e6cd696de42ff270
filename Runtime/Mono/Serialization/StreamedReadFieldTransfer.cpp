/*
 * Fills the fields of a managed script object from the streamed binary data by running a prepared
 * list of commands in order. BuildStreamedReadFieldCallbacks supplies the reader functions for
 * each kind of field, RunStreamedReadCommandList sets up the state for one object, and
 * RunStreamedReadCommands steps through the list; nested classes and class arrays re-enter that
 * loop with a cursor over their own commands. The readers look up no field names, so a value is
 * found by its position alone, and readers consume their bytes even when there is no managed
 * object to store into. Counts and lengths are checked against the bytes left. A failed check sets
 * the refused flag in the StreamedReadContext that nested states share, and the loops then stop.
 */
#include "Runtime/Mono/Serialization/StreamedReadFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/Internal/StreamedFieldLayout.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/Log.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

// These texts are printf formats: the order and types of their placeholders must match the
// snprintf calls below. This one takes the field name, then the count.
const char* const kStreamedReadNegativeCountError =
    "Serialized data of field '%s' is corrupt: negative count %d; the rest of the object is not read.";
// Takes the field name, the count, then two uint64_t values: bytes needed and bytes left.
const char* const kStreamedReadCountTooLargeError =
    "Serialized data of field '%s' is corrupt: count %d needs at least %" PRIu64 " bytes but only %" PRIu64
    " are left; the rest of the object is not read.";

const char* const kStreamedReadTooManyEmptyElementsError =
    "Serialized data of field '%s' is corrupt: count %d of elements without stored fields exceeds %d; the rest of "
    "the object is not read.";
// Takes a class name, not a field name, and is logged as a warning: the read it belongs to still
// succeeds.
const char* const kStreamedReadNoFieldDataWarning =
    "The serialized data of a script of class '%s' holds none of its fields; they keep their default values.";

namespace
{
using namespace StreamedFieldLayout;


// Elements of a class array whose fields consume no bytes at all are bounded
// by this instead of by the bytes left.
constexpr int32_t kMaximumEmptyClassElements = 1 << 16;

// Works only on states whose transfer points to a StreamedReadContext, as
// RunStreamedReadCommandList sets it and RunChildCommands passes it on.
inline StreamedBinaryReader& Reader(FieldTransferState& state)
{
    return state.GetTransfer<StreamedReadContext>().reader;
}
inline CachedReader& ReaderCache(FieldTransferState& state)
{
    return Reader(state).GetCachedReader();
}
// The flag lives in the context, not in the state, so a refusal deep inside a nested class is seen
// by the loops of every enclosing level.
inline bool IsRefused(const FieldTransferState& state)
{
    return state.GetTransfer<StreamedReadContext>().refused;
}
const char* FieldNameOf(const FieldTransferCommand& command)
{
    // The result goes to a %s placeholder, which must not be given null.
    return command.fieldName != nullptr ? command.fieldName : "";
}

// Logs and marks the read as ended, but does not unwind anything: the caller still has to return,
// and the command loop stops before its next command.
void RefuseNegativeCount(const FieldTransferCommand& command, FieldTransferState& state, int32_t count)
{
    char message[512];
    std::snprintf(message, sizeof(message), kStreamedReadNegativeCountError, FieldNameOf(command), count);
    LogString(message, __FILE__, __LINE__, kLogModeError);
    state.GetTransfer<StreamedReadContext>().refused = true;
}
void RefuseLargeCount(const FieldTransferCommand& command, FieldTransferState& state, int32_t count, uint64_t needed,
                      uint64_t left)
{
    char message[512];
    // needed and left must stay uint64_t to fit the PRIu64 placeholders. A long field name is cut
    // to the buffer by snprintf.
    std::snprintf(message, sizeof(message), kStreamedReadCountTooLargeError, FieldNameOf(command), count, needed,
                  left);
    LogString(message, __FILE__, __LINE__, kLogModeError);
    state.GetTransfer<StreamedReadContext>().refused = true;
}

// Reads a count or length and checks it against what is left of the object,
// count elements taking at least minimumSize bytes each. On refusal the
// object's read ends (logged) and false is returned.
bool ReadCheckedCount(const FieldTransferCommand& command, FieldTransferState& state, uint64_t minimumSize,
                      int32_t& count)
{
    CachedReader& cache = ReaderCache(state);
    int32_t stored = 0;
    cache.Read(stored);
    // Cleared before the checks, so a caller that gets false also has a count of 0.
    count = 0;
    if (stored < 0)
    {
        RefuseNegativeCount(command, state, stored);
        return false;
    }
    // What is left before the object's end (GetRemainingBytes, inline).
    const uint64_t position = cache.GetAbsolutePosition();
    // The count itself has been consumed by now, so only the bytes after it are measured. A
    // position beyond the end gives 0 left instead of wrapping to a huge unsigned number.
    const uint64_t end = cache.GetRangeEnd();
    const uint64_t left = position < end ? end - position : 0;
    // Multiplied in 64 bits, because a 32-bit product could wrap and pass the check. For example,
    // 5 elements of 12 bytes need 60; with 48 left they are refused, with 60 left they pass. A
    // minimumSize of 0 lets through any count that is not negative.
    const uint64_t needed = static_cast<uint64_t>(stored) * minimumSize;
    if (needed > left)
    {
        RefuseLargeCount(command, state, stored, needed, left);
        return false;
    }
    count = stored;
    return true;
}

// The counted reads of the engine-backed layouts share the refusal rule.
struct ReadContext final : StreamedFieldLayout::CountChecker
{
    // Both members are references, so a context must not outlive the reader call whose command and
    // state it was made from.
    const FieldTransferCommand& command;
    FieldTransferState& state;
    ReadContext(const FieldTransferCommand& inCommand, FieldTransferState& inState) : command(inCommand), state(inState)
    {
    }
    // Reads the count from the stream as well as checking it, so layout code calls this in place
    // of its own read.
    bool Check(uint64_t minimumSize, int32_t& count) override
    {
        return ReadCheckedCount(command, state, minimumSize, count);
    }
};

// Runs the commands of one nested value on a fresh state. The cursor is copied, so the caller can
// pass the same one again for the next array element and start from its first command each time.
void RunChildCommands(const FieldTransferCursor& cursor, FieldTransferState& owner,
                      const FieldTransferLocation& location)
{
    FieldTransferState child;
    child.SetLocation(location);
    child.cursor = cursor;
    // Sharing the transfer keeps one stream position and one refused flag for all levels.
    child.transfer = owner.transfer;
    // The owner's accessor describes the array being filled outside; an array field inside the
    // child sets up its own.
    child.arrayAccessor = nullptr;
    RunStreamedReadCommands(child);
}

// ---------------------------------------------------------------------------
// Rows.

// Values copied byte for byte: straight into the field, or into scratch
// space when the owner does not exist (the data is still consumed).
template<size_t Size, bool AlignAfter>
void ReadBlittable(const FieldTransferCommand& command, FieldTransferState& state)
{
    alignas(8) char scratch[Size];
    char* address = GetFieldAddress(state, command);
    CachedReader& cache = ReaderCache(state);
    cache.Read(address != nullptr ? address : scratch, Size);
    // Aligned whether or not the value was stored, since the next field's position depends on it.
    if constexpr (AlignAfter)
        cache.Align();
}

// Managed booleans hold 0 or 1 only; any other stored byte reads as true.
void ReadBoolean(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The byte goes through a local, so the field never holds the raw stored value, not even
    // briefly.
    CachedReader& cache = ReaderCache(state);
    uint8_t byte = 0;
    cache.Read(byte);
    cache.Align();
    if (char* address = GetFieldAddress(state, command))
        *reinterpret_cast<uint8_t*>(address) = byte != 0 ? 1 : 0;
}

void ReadMatrix(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The 64 bytes are read into a local first and StoreMatrixFromStream writes the field, unlike
    // the rows that are read straight into place.
    float stored[16];
    ReaderCache(state).Read(stored, sizeof(stored));
    if (char* address = GetFieldAddress(state, command))
        StoreMatrixFromStream(stored, address);
}

template<size_t Size, bool AlignEach>
void ReadBlittableArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Array readers need state.arrayAccessor to be set; ReadArrayField and ReadArrayOrList do this
    // around the call to elementFunc.
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    int32_t count = 0;
    if (!ReadCheckedCount(command, state, Size, count))
    {
        // A refused count leaves an empty array behind. The stream position no longer matters, as
        // no further command of this object runs.
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    CachedReader& cache = ReaderCache(state);
    if (!ResizeManagedArray(accessor, command.valueClass, count))
    {
        // Without an array the elements are stepped over, so that the next field starts at the
        // right place: 3 elements of 12 bytes skip 36.
        cache.Skip(static_cast<uint64_t>(count) * Size);
        cache.Align();
        return;
    }
    char* elements = GetManagedArrayElementAddress(accessor.array, 0, Size);
    if constexpr (AlignEach)
    {
        // Elements with padding of their own cannot be read as one block. Only the PropertyName
        // row is registered with AlignEach.
        for (int32_t i = 0; i < count; ++i)
        {
            cache.Read(elements + static_cast<size_t>(i) * Size, Size);
            cache.Align();
        }
    }
    else if (count != 0)
        cache.Read(elements, static_cast<size_t>(count) * Size);
    // Small elements are packed without gaps and aligned once here, after the last one: three
    // Int16 values take 6 bytes and then the padding.
    cache.Align();
}

void ReadBooleanArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The bytes are read as a plain block and then normalised in place, so a stored 7 ends up as
    // 1.
    ReadBlittableArray<1, false>(command, state);
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    // Covers a refused count, an array that could not be made and an empty one; in each case there
    // are no elements to normalise.
    if (accessor.array == nullptr || accessor.count <= 0)
        return;
    uint8_t* elements = reinterpret_cast<uint8_t*>(GetManagedArrayElementAddress(accessor.array, 0, 1));
    for (int32_t i = 0; i < accessor.count; ++i)
        elements[i] = elements[i] != 0 ? 1 : 0;
}

void ReadMatrixArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    int32_t count = 0;
    // 64 is the stored size of one matrix: 16 floats of 4 bytes.
    if (!ReadCheckedCount(command, state, 64, count))
    {
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    CachedReader& cache = ReaderCache(state);
    const bool haveArray = ResizeManagedArray(accessor, command.valueClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        float stored[16];
        // Read even when there is no array, which takes the place of the Skip in
        // ReadBlittableArray.
        cache.Read(stored, sizeof(stored));
        if (haveArray)
            StoreMatrixFromStream(stored, GetManagedArrayElementAddress(accessor.array, static_cast<size_t>(i), 64));
    }
    cache.Align();
}

template<size_t Size>
void ReadFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The stored count may differ from the length the buffer has now, so all stored elements are
    // consumed into a temporary and only those that fit are copied.
    int32_t count = 0;
    if (!ReadCheckedCount(command, state, Size, count))
        return;
    CachedReader& cache = ReaderCache(state);
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    // Sized only after the count was checked, so the allocation is bounded by the data left in the
    // object.
    stored.resize_uninitialized(static_cast<size_t>(count) * Size);
    if (count != 0)
        cache.Read(stored.data(), stored.size());
    cache.Align();
    char* address = GetFieldAddress(state, command);
    if (address == nullptr)
        return;
    const int32_t bufferSize = ScriptingClassArrayElementSize(command.fieldClass);
    // Capacity in elements. A 16-byte buffer of 4-byte elements holds 4: with 6 stored, 4 are
    // copied and 2 dropped; with 3 stored, the fourth keeps its present value.
    const size_t capacity = bufferSize > 0 ? static_cast<size_t>(bufferSize) / Size : 0;
    const size_t copied = std::min(capacity, static_cast<size_t>(count));
    if (copied != 0)
        std::memcpy(address, stored.data(), copied * Size);
    // Booleans keep 0 or 1 (the byte row shares nothing with this one).
    if (Size == 1 && (command.metaFlags & kFieldMetaBoolean) != 0)
    {
        // ReadFixedBuffer<1> serves the Boolean, Byte and SByte rows alike, so the meta flag has
        // to tell them apart. Elements that were not copied are left as they are.
        for (size_t i = 0; i < copied; ++i)
            address[i] = address[i] != 0 ? 1 : 0;
    }
}

// A string's UTF-8 bytes, checked against what is left: short texts stay in
// the caller's buffer, longer ones go to text. False on refusal.
constexpr size_t kShortTextSize = 256;
bool ReadText(const FieldTransferCommand& command, FieldTransferState& state, char (&shortText)[kShortTextSize],
              dynamic_array<char>& longText, const char*& bytes, size_t& length)
{
    // The text is not null-terminated and must be used with its length. The returned pointer
    // refers to one of the caller's two buffers and is good only until they are reused or
    // destroyed.
    int32_t stored = 0;
    if (!ReadCheckedCount(command, state, 1, stored))
        return false;
    CachedReader& cache = ReaderCache(state);
    length = static_cast<size_t>(stored);
    char* destination = shortText;
    // A text of exactly 256 bytes still fits the short buffer, as no terminator is stored; 257
    // bytes go to longText.
    if (length > kShortTextSize)
    {
        longText.resize_uninitialized(length);
        destination = longText.data();
    }
    if (length != 0)
        cache.Read(destination, length);
    cache.Align();
    bytes = destination;
    return true;
}

void ReadString(const FieldTransferCommand& command, FieldTransferState& state)
{
    char shortText[kShortTextSize];
    dynamic_array<char> longText(kMemTempAlloc);
    const char* bytes = nullptr;
    size_t length = 0;
    if (!ReadText(command, state, shortText, longText, bytes, length))
        return;
    // Checked only after the text was consumed, so a missing owner does not shift the fields that
    // follow.
    if (state.instance == nullptr)
        return;
    ScriptingStringPtr string = ScriptingStringNewLength(bytes, length);
    SetFieldObject(state, command, reinterpret_cast<ScriptingObjectPtr>(string));
}

void ReadStringArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    int32_t count = 0;
    // Even an empty string takes the 4 bytes of its length, so 3 strings need at least 12 bytes.
    if (!ReadCheckedCount(command, state, 4, count))
    {
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    const bool haveArray = ResizeManagedArray(accessor, command.valueClass, count);
    // Both buffers are shared by all elements; each string is created from them before the next
    // text overwrites them.
    char shortText[kShortTextSize];
    dynamic_array<char> longText(kMemTempAlloc);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* bytes = nullptr;
        size_t length = 0;
        // Strings set before the refused one stay in the array.
        if (!ReadText(command, state, shortText, longText, bytes, length))
            return;
        if (haveArray)
        {
            ScriptingStringPtr string = ScriptingStringNewLength(bytes, length);
            SetManagedArrayElementObject(accessor.array, static_cast<size_t>(i),
                                         reinterpret_cast<ScriptingObjectPtr>(string));
        }
    }
    ReaderCache(state).Align();
}

// ---------------------------------------------------------------------------
// Engine-backed values.

template<class T>
void StoreEngineBacked(const FieldTransferCommand& command, FieldTransferState& state, const T& value)
{
    if (state.instance == nullptr)
        return;
    ScriptingObjectPtr object = GetFieldObject(state, command);
    // EngineValueToManaged may fill the existing object or replace it; the field is written only
    // when the reference has changed.
    const ScriptingObjectPtr before = object;
    EngineValueToManaged(command.valueClass, value, object);
    if (object != before)
        SetFieldObject(state, command, object);
    // Called last, when the object already holds the new values and the field refers to it.
    if constexpr (std::is_same_v<T, GUIStyleValue>)
        CallGUIStyleAfterDeserialize(object);
}

template<class T>
void ReadEngineBacked(const FieldTransferCommand& command, FieldTransferState& state)
{
    ReadContext context(command, state);
    // Starting from the default gives defined contents to whatever the layout does not read.
    T value = MakeDefaultScriptFieldValue<T>();
    // On refusal the half-read temporary is dropped and the field keeps its present value.
    if (!ReadValue(Reader(state), context, value))
        return;
    StoreEngineBacked(command, state, value);
}

template<class T>
void ReadEngineBackedArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    int32_t count = 0;
    if (!ReadCheckedCount(command, state, MinimumStreamedSize<T>(), count))
    {
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    ReadContext context(command, state);
    // All values are read before any managed element is touched, so a refusal inside one element
    // leaves the managed array as it was. A refused count, by contrast, empties it.
    dynamic_array<T> values(kMemTempAlloc);
    // Comes after the count check, which bounds this allocation by the bytes left.
    values.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        values.push_back(MakeDefaultScriptFieldValue<T>());
        if (!ReadValue(Reader(state), context, values.back()))
            return;
    }
    ReaderCache(state).Align();
    if (!EngineValueArrayToManaged(values, accessor, command.valueClass))
        return;
    if constexpr (std::is_same_v<T, GUIStyleValue>)
    {
        // A second pass, run once the whole array has been converted.
        for (int32_t i = 0; i < count; ++i)
            CallGUIStyleAfterDeserialize(GetManagedArrayElementObject(accessor.array, static_cast<size_t>(i)));
    }
}

// ---------------------------------------------------------------------------
// Object references.

void ReadObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    StreamedBinaryReader& reader = Reader(state);
    InstanceID id = kInstanceIDNone;
    // Consumes the reference before the owner is checked; the object is looked up only when there
    // is a field to put it in.
    TransferInstanceIDAsPPtr(id, reader);
    if (state.instance == nullptr)
        return;
    SetFieldObject(state, command, GetScriptingObjectForTransfer(id, command.valueClass, reader.GetFlags()));
}

void ReadObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    int32_t count = 0;
    // 12 is the stored size of one reference: 4 bytes of file ID and 8 of path ID. Ten references
    // need 120 bytes.
    if (!ReadCheckedCount(command, state, 12, count))
    {
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    StreamedBinaryReader& reader = Reader(state);
    // The IDs are collected first and turned into managed objects in one call, after the stream
    // part is finished.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_initialized(static_cast<size_t>(count), kInstanceIDNone);
    for (InstanceID& id : ids)
        TransferInstanceIDAsPPtr(id, reader);
    reader.Align();
    ObjectReferencesToManaged(ids, accessor, command.valueClass, reader.GetFlags());
}

// ---------------------------------------------------------------------------
// Nested classes, arrays and lists, callbacks.

void ReadNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Takes the nested class's commands off the owner's cursor, so the outer loop goes on with the
    // field after the nested class. It has to happen even if the nested object does not exist.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    const FieldTransferLocation location = GetNestedClassState(command, state, true, true);
    RunChildCommands(children, state, location);
}

void ReadCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Consumes no stream data. The call happens at the command's place in the list, so it is not
    // reached when an earlier field was refused, and it is left out when the cloning flag is set.
    if (command.afterDeserialize == 0 || (Reader(state).GetFlags() & kFieldTransferCloningFlag) != 0)
        return;
    CallFieldTransferCallbackMethod(command, state);
}

// Whether elements whose fields are these commands take any bytes: every
// command but nested classes (whose children are among the commands) and
// callback receivers consumes some.
bool ChildCommandsConsumeData(const FieldTransferCursor& children)
{
    // Goes from begin, not from current, so the answer does not depend on how far the cursor has
    // moved.
    for (const FieldTransferCommand* command = children.begin; command != children.end; ++command)
    {
        // Recognised by function address: a new command that reads nothing must be added here, or
        // counts would be checked against bytes its elements never take. A nested class with one
        // int gives true at the int's own command.
        if (command->func != &ReadNestedClass && command->func != &ReadCallMethod)
            return true;
    }
    return false;
}

void ReadClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Done before anything that can return, because the outer loop would otherwise run the
    // element's commands as fields of the owner.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    const bool consumes = ChildCommandsConsumeData(children);
    int32_t count = 0;
    // One byte is the least a consuming element can take: 1000 such elements with 400 bytes left
    // are refused. Elements that take nothing pass with 0 and are limited by the next check.
    if (!ReadCheckedCount(command, state, consumes ? 1 : 0, count))
    {
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    // Without this limit a few corrupt bytes could ask for up to 2147483647 elements; 65536 is the
    // largest count accepted here.
    if (!consumes && count > kMaximumEmptyClassElements)
    {
        char message[512];
        std::snprintf(message, sizeof(message), kStreamedReadTooManyEmptyElementsError, FieldNameOf(command), count,
                      kMaximumEmptyClassElements);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        state.GetTransfer<StreamedReadContext>().refused = true;
        ResizeManagedArray(accessor, command.valueClass, 0);
        return;
    }
    if (!ResizeManagedArray(accessor, command.valueClass, count))
    {
        // Consumed into elements that do not exist.
        for (int32_t i = 0; i < count && !IsRefused(state); ++i)
            RunChildCommands(children, state, FieldTransferLocation());
        return;
    }
    // The same child commands run once per element, each time from a fresh copy of the cursor.
    // Unlike the other array readers, this one adds no align after the last element.
    ClassArrayElementLoop loop = InitClassArrayElementLoop(accessor, command.valueClass, children);
    for (int32_t i = 0; i < count && !IsRefused(state); ++i)
    {
        // Set before PrepareClassArrayElement, which is given the element only through the loop.
        loop.index = static_cast<uint32_t>(i);
        const FieldTransferLocation element = PrepareClassArrayElement(loop, true);
        RunChildCommands(loop.childCursor, state, element);
    }
}

// A plain array field: its storage is the field itself.
void ReadArrayField(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor accessor;
    ScriptingArrayPtr before = nullptr;
    if (state.instance != nullptr)
    {
        // Remembered so that the end of the function can tell a reused array from a new one.
        before = reinterpret_cast<ScriptingArrayPtr>(GetFieldObject(state, command));
        if (before != nullptr)
        {
            accessor.array = before;
            const uintptr_t length = vo::ArrayLength(before);
            // The managed length is pointer-sized while accessor.count is an int32_t, so longer
            // arrays are clamped.
            accessor.count = length > static_cast<uintptr_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
        }
    }
    // Saved and put back, because the accessor set here is a local whose address must not stay in
    // the state after return.
    ManagedArrayAccessor* const outer = state.arrayAccessor;
    state.arrayAccessor = &accessor;
    command.elementFunc(command, state);
    state.arrayAccessor = outer;
    // A count of -1 means the element reader set no array. When the same array was filled in
    // place, the field already refers to it.
    if (state.instance != nullptr && accessor.count != -1 && accessor.array != before)
        SetFieldObject(state, command, reinterpret_cast<ScriptingObjectPtr>(accessor.array));
}

void ReadArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Plain arrays need no binding, as the array reference is the field's own value; other fields
    // go through InitManagedArrayField.
    if (command.fieldTypeCode == kFieldTypeCodeSZArray)
    {
        ReadArrayField(command, state);
        return;
    }
    const ManagedArrayField binding = InitManagedArrayField(state, command.field);
    ManagedArrayAccessor accessor;
    // Without an owner the accessor stays at its defaults, and the element reader still runs to
    // consume the data.
    if (state.instance != nullptr)
        accessor = GetManagedArrayAccessor(binding);
    // The element callback takes child commands off this state's cursor, so
    // it runs on this state itself.
    const ScriptingArrayPtr before = accessor.array;
    ManagedArrayAccessor* const outer = state.arrayAccessor;
    state.arrayAccessor = &accessor;
    command.elementFunc(command, state);
    state.arrayAccessor = outer;
    // An array field that kept its array has nothing to store; a list may
    // have a new size.
    if (accessor.count != -1 && state.instance != nullptr && (binding.isList != 0 || accessor.array != before))
        StoreManagedArrayAccessor(binding, accessor);
}

} // namespace

void RunStreamedReadCommands(FieldTransferState& state)
{
    FieldTransferCursor& cursor = state.cursor;
    while (cursor.current != cursor.end)
    {
        // Checked before each command, so after a refusal the remaining fields keep the values
        // they had.
        if (IsRefused(state))
            return;
        const FieldTransferCommand& command = *cursor.current;
        // Moved on before the call, because a nested class or class array takes its child commands
        // from this cursor. With the commands nested, its x, its y, next: nested runs with the
        // cursor at x, takes x and y, and the loop continues with next.
        ++cursor.current;
        cursor.remaining = static_cast<uint32_t>(cursor.end - cursor.current);
        command.func(command, state);
    }
}

bool RunStreamedReadCommandList(const FieldTransferCommandList& list, StreamedBinaryReader& reader,
                                ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    // Data that ends where the script's fields would begin was written
    // without them (a behaviour saved without its managed instance): the
    // fields keep their defaults instead of reading past the object.
    if (reader.GetCachedReader().GetRemainingBytes() == 0 && !reader.GetCachedReader().HasOutOfBoundsError() &&
        ChildCommandsConsumeData(MakeFieldTransferCursor(list)))
    {
        char message[512];
        std::snprintf(message, sizeof(message), kStreamedReadNoFieldDataWarning,
                      klass != nullptr ? ScriptingClassGetName(klass) : "");
        LogString(message, __FILE__, __LINE__, kLogModeWarning);
        // Counts as success: the warning is logged, and no field or callback command has been run.
        return true;
    }
    // Lives on this stack frame; the states that point to it are used only during the call.
    StreamedReadContext context{reader, false};
    FieldTransferState state;
    state.isObject = 1;
    state.instance = instance;
    state.klass = klass;
    state.embeddedOffset = -1;
    state.cursor = MakeFieldTransferCursor(list);
    state.transfer = &context;
    state.arrayAccessor = nullptr;
    RunStreamedReadCommands(state);
    const bool refused = context.refused;
    return !refused;
}

void BuildStreamedReadFieldCallbacks(FieldCallbackTable& table)
{
    table.Clear();
    // Indexed by row number, so there is one more entry than rows and entry 0 stays empty.
    ScriptFieldRowCallbacks rows[kScriptFieldRowCount + 1] = {};
    // Each entry lists the single, array and fixed-buffer reader. The Size argument must equal the
    // managed size of one value, as it sets both the bytes consumed and the bytes written.
    rows[kScriptFieldRowInt32] = {&ReadBlittable<4, false>, &ReadBlittableArray<4, false>, &ReadFixedBuffer<4>};
    rows[kScriptFieldRowBoolean] = {&ReadBoolean, &ReadBooleanArray, &ReadFixedBuffer<1>};
    rows[kScriptFieldRowSingle] = {&ReadBlittable<4, false>, &ReadBlittableArray<4, false>, &ReadFixedBuffer<4>};
    rows[kScriptFieldRowString] = {&ReadString, &ReadStringArray, nullptr};
    // Three 4-byte components make 12 bytes. The third callback is null for rows that have no
    // fixed buffers.
    rows[kScriptFieldRowVector3] = {&ReadBlittable<12, false>, &ReadBlittableArray<12, false>, nullptr};
    rows[kScriptFieldRowVector3Int] = {&ReadBlittable<12, false>, &ReadBlittableArray<12, false>, nullptr};
    rows[kScriptFieldRowVector2] = {&ReadBlittable<8, false>, &ReadBlittableArray<8, false>, nullptr};
    rows[kScriptFieldRowVector2Int] = {&ReadBlittable<8, false>, &ReadBlittableArray<8, false>, nullptr};
    rows[kScriptFieldRowQuaternion] = {&ReadBlittable<16, false>, &ReadBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowColor] = {&ReadBlittable<16, false>, &ReadBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowBounds] = {&ReadBlittable<24, false>, &ReadBlittableArray<24, false>, nullptr};
    rows[kScriptFieldRowBoundsInt] = {&ReadBlittable<24, false>, &ReadBlittableArray<24, false>, nullptr};
    // Bytes take every stored value as it is; only booleans are kept to 0/1.
    rows[kScriptFieldRowByte] = {&ReadBlittable<1, true>, &ReadBlittableArray<1, false>, &ReadFixedBuffer<1>};
    // A single value is followed by an align, while array elements are packed, hence true for the
    // one and false for the other.
    rows[kScriptFieldRowInt16] = {&ReadBlittable<2, true>, &ReadBlittableArray<2, false>, &ReadFixedBuffer<2>};
    rows[kScriptFieldRowInt64] = {&ReadBlittable<8, false>, &ReadBlittableArray<8, false>, &ReadFixedBuffer<8>};
    rows[kScriptFieldRowChar] = {&ReadBlittable<2, true>, &ReadBlittableArray<2, false>, &ReadFixedBuffer<2>};
    rows[kScriptFieldRowVector4] = {&ReadBlittable<16, false>, &ReadBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowRect] = {&ReadBlittable<16, false>, &ReadBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowRectInt] = {&ReadBlittable<16, false>, &ReadBlittableArray<16, false>, nullptr};
    rows[kScriptFieldRowMatrix4x4] = {&ReadMatrix, &ReadMatrixArray, nullptr};
    rows[kScriptFieldRowColor32] = {&ReadBlittable<4, false>, &ReadBlittableArray<4, false>, nullptr};
    rows[kScriptFieldRowLayerMask] = {&ReadBlittable<4, false>, &ReadBlittableArray<4, false>, nullptr};
    // The one row whose array elements are each aligned as well.
    rows[kScriptFieldRowPropertyName] = {&ReadBlittable<4, true>, &ReadBlittableArray<4, true>, nullptr};
    rows[kScriptFieldRowAnimationCurve] = {&ReadEngineBacked<AnimationCurve>, &ReadEngineBackedArray<AnimationCurve>,
                                           nullptr};
    rows[kScriptFieldRowGradient] = {&ReadEngineBacked<Gradient>, &ReadEngineBackedArray<Gradient>, nullptr};
    rows[kScriptFieldRowRectOffset] = {&ReadEngineBacked<RectOffsetValue>, &ReadEngineBackedArray<RectOffsetValue>,
                                       nullptr};
    rows[kScriptFieldRowSByte] = {&ReadBlittable<1, true>, &ReadBlittableArray<1, false>, &ReadFixedBuffer<1>};
    rows[kScriptFieldRowUInt16] = {&ReadBlittable<2, true>, &ReadBlittableArray<2, false>, &ReadFixedBuffer<2>};
    rows[kScriptFieldRowUInt32] = {&ReadBlittable<4, false>, &ReadBlittableArray<4, false>, &ReadFixedBuffer<4>};
    rows[kScriptFieldRowUInt64] = {&ReadBlittable<8, false>, &ReadBlittableArray<8, false>, &ReadFixedBuffer<8>};
    rows[kScriptFieldRowDouble] = {&ReadBlittable<8, false>, &ReadBlittableArray<8, false>, &ReadFixedBuffer<8>};
    // Filled in regardless; AddScriptFieldRows appends this row only when a GUIStyle class is set.
    rows[kScriptFieldRowGUIStyle] = {&ReadEngineBacked<GUIStyleValue>, &ReadEngineBackedArray<GUIStyleValue>, nullptr};
    AddScriptFieldRows(table, rows);

    table.callMethod = &ReadCallMethod;
    table.arrayOrList = &ReadArrayOrList;
    // Reset to defaults first, so that nothing but the two callbacks is set. No class is given
    // here, in contrast to objectRow.
    table.classRow = FieldTypeRow();
    table.classRow.single = &ReadNestedClass;
    table.classRow.array = &ReadClassArray;
    table.objectRow = FieldTypeRow();
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &ReadObjectReference;
    table.objectRow.array = &ReadObjectReferenceArray;
    table.objectRow.holdsObjectReferences = 1;
}
