/*
 * Reads script fields from a stream whose numbers have the opposite byte order, and stores them in
 * managed objects. BuildByteSwappedReadFieldCallbacks fills a table with callbacks for single
 * values, arrays and fixed buffers of each row, and for nested classes, references, lists and
 * method calls. The callbacks share a FieldTransferState, which gives them the reader, the command
 * cursor and the target instance. They consume a field even when there is no instance, since the
 * next field starts where this one ends. After an out-of-bounds report the callbacks do no further
 * reading, and incomplete values are not stored.
 */
#include "Runtime/Mono/Serialization/ByteSwappedReadFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/Internal/GradientFieldPieces.h"
#include "Runtime/Mono/Serialization/Internal/ReadFieldValues.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldLeafOffsets.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TransferBase.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <cstring>
#include <utility>

namespace
{
// Tested by SwappedCallMethod, which skips the after-deserialize callback when the reader's flags
// contain it.
const uint32_t kCloningFlag = 0x80;
// Stored bytes of one object reference: m_FileID and m_PathID.
const size_t kReferenceBytes = 12;

// The callbacks assume that the state carries a StreamedBinaryReader, so the table they fill is
// for that transfer only.
StreamedBinaryReader& Reader(const FieldTransferState& state)
{
    return state.GetTransfer<StreamedBinaryReader>();
}

// Once the reader reported the data corrupt, nothing more of the object is
// stored.
bool Stopped(StreamedBinaryReader& reader)
{
    return reader.GetCachedReader().HasOutOfBoundsError();
}

void Reverse(uint8_t* bytes, size_t size)
{
    std::reverse(bytes, bytes + size);
}

// One number of size bytes, reversed unless keepOrder.
void ReadSwapped(StreamedBinaryReader& reader, uint8_t* destination, size_t size, bool keepOrder)
{
    reader.GetCachedReader().Read(destination, size);
    // size must cover exactly one number: reversing several at once would also reverse their
    // order. The stored bytes 00 00 01 02 become 02 01 00 00, which a little-endian machine reads
    // as 258.
    if (!keepOrder && size > 1)
        Reverse(destination, size);
}

// The swap is done in a byte buffer and the result copied into T, so bits in the wrong order are
// never loaded as a float.
template<class T>
T ReadSwappedValue(StreamedBinaryReader& reader)
{
    T value{};
    uint8_t bytes[sizeof(T)];
    ReadSwapped(reader, bytes, sizeof(T), false);
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// A count or length: refused (reported, 0) when negative or when count
// elements of minimumSize bytes cannot fit in what is left of the object.
int32_t ReadCheckedCount(StreamedBinaryReader& reader, size_t minimumSize)
{
    const int32_t count = ReadSwappedValue<int32_t>(reader);
    CachedReader& cache = reader.GetCachedReader();
    // The error is already reported and the number just read means nothing, so it must not be
    // judged as a count.
    if (cache.HasOutOfBoundsError())
        return 0;
    const uint64_t remaining = cache.GetRemainingBytes();
    // Dividing what is left avoids the overflow that multiplying the count could cause. With 40
    // bytes left and elements of 16, 40 / 16 = 2, so a count of 2 passes and 3 is refused. The
    // lower limit of 1 prevents a division by zero.
    if (count >= 0 && static_cast<uint64_t>(count) <= remaining / std::max<size_t>(minimumSize, 1))
        return count;
    // One byte at the end of the range is out of bounds by definition, so this check raises the
    // reader's error. Callers can then tell a refused count from a stored 0 by asking Stopped.
    cache.CheckBounds(cache.GetRangeEnd(), 1);
    return 0;
}

// Walks the node tree depth first, which is the order of the stream. Where a leaf goes in memory
// comes from offsets, which is passed by reference so that the sequence runs on across nested
// nodes.
void ReadNode(StreamedBinaryReader& reader, const ScriptFieldNode& node, uint8_t* base,
              ScriptFieldLeafOffsets& offsets, bool keepOrder)
{
    if (node.childCount == 0)
    {
        // Taken for a leaf of size 0 as well, because each call moves the sequence on and the
        // later leaves depend on it.
        const uint32_t offset = offsets.Next(node.byteSize);
        if (node.byteSize > 0)
            ReadSwapped(reader, base + offset, static_cast<size_t>(node.byteSize), keepOrder);
    }
    else
    {
        for (uint8_t i = 0; i < node.childCount; ++i)
            ReadNode(reader, node.children[i], base, offsets, keepOrder);
    }
    // Applies to a leaf and to a group alike. For a group it must come after the children, since
    // the padding follows the last of them in the stream.
    if (node.alignAfter)
        reader.Align();
}

// One value of a blittable row (or a rect offset) into destination, which
// holds valueSize bytes. alignValue: a single value (array elements of 1 and
// 2 bytes are not aligned one by one).
void ReadRowValue(StreamedBinaryReader& reader, const ScriptFieldRowInfo& info, uint8_t* destination,
                  bool alignValue)
{
    if (info.childCount == 0)
    {
        ReadSwapped(reader, destination, static_cast<size_t>(info.leafSize), false);
        // A stored byte may be any number, but a bool has to be 0 or 1, so a 5 for example becomes
        // 1.
        if (info.row == kScriptFieldRowBoolean)
            destination[0] = destination[0] != 0 ? 1 : 0;
        if (alignValue && info.alignAfterValue)
            reader.Align();
        return;
    }
    // A new sequence for each value: offsets count from destination, so each array element starts
    // again at its own beginning.
    ScriptFieldLeafOffsets offsets(info.row);
    // A Color32 is four separate channel bytes and not a number. Reversed as one unit, r, g, b, a
    // would come out as a, b, g, r.
    const bool keepOrder = info.row == kScriptFieldRowColor32;
    for (uint8_t i = 0; i < info.childCount; ++i)
        ReadNode(reader, info.children[i], destination, offsets, keepOrder);
}

// Stream bytes of one value of a row (the least an array element takes).
size_t StreamValueSize(const ScriptFieldRowInfo& info)
{
    // A rect offset is stored as an object on the managed side, so the size that counts here is
    // that of the native value ReadRowValue fills.
    if (info.row == kScriptFieldRowRectOffset)
        return sizeof(RectOffsetValue);
    return std::max<size_t>(info.valueSize, 1);
}

// Reads a length, that many bytes and an align. Only the length is swapped, since text bytes have
// no number order. A refused length gives an empty text, and the final Stopped check still makes
// the result false.
bool ReadText(StreamedBinaryReader& reader, core::string& text)
{
    const int32_t length = ReadCheckedCount(reader, 1);
    text.resize(static_cast<size_t>(length));
    if (text.size() != static_cast<size_t>(length))
        return false;
    if (length > 0)
        reader.GetCachedReader().Read(text.begin(), static_cast<size_t>(length));
    // Also needed after an empty text, so that the next field starts at the same place the writer
    // left it.
    reader.Align();
    return !Stopped(reader);
}

// A curve: the key count, the keys (four floats each), an align, then the
// pre- and post-infinity and the rotation order.
bool ReadCurve(StreamedBinaryReader& reader, AnimationCurve& curve)
{
    // 16 is the size of one key, four floats. An accepted count therefore fits in the remaining
    // data, and the loop below cannot run past the end.
    const int32_t count = ReadCheckedCount(reader, 16);
    dynamic_array<Keyframe> keys(kMemTempAlloc);
    keys.resize_uninitialized(static_cast<size_t>(count));
    if (keys.size() != static_cast<size_t>(count))
        return false;
    for (Keyframe& key : keys)
    {
        key.time = ReadSwappedValue<float>(reader);
        key.value = ReadSwappedValue<float>(reader);
        key.inSlope = ReadSwappedValue<float>(reader);
        key.outSlope = ReadSwappedValue<float>(reader);
    }
    reader.Align();
    const int32_t preInfinity = ReadSwappedValue<int32_t>(reader);
    const int32_t postInfinity = ReadSwappedValue<int32_t>(reader);
    const int32_t rotationOrder = ReadSwappedValue<int32_t>(reader);
    // Tested before the curve is touched: if the data ends too early, the caller's curve keeps the
    // value it came with.
    if (Stopped(reader))
        return false;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(preInfinity);
    curve.SetPostInfinityInternal(postInfinity);
    curve.SetRotationOrder(rotationOrder);
    // Done last, because anything the curve had cached belongs to the keys and settings it had
    // before.
    curve.InvalidateCache();
    return true;
}

// A gradient walked by its nodes (colours, times, mode, counts, align).
bool ReadGradient(StreamedBinaryReader& reader, Gradient& gradient)
{
    // Starting from the parts of a default gradient gives a defined value to whatever the walk
    // over the nodes does not fill.
    GradientFieldParts parts = GradientToFieldParts(Gradient());
    // The nodes of the gradient row write straight into parts, so the layout of GradientFieldParts
    // has to match the leaf offsets of that row.
    ReadRowValue(reader, GetScriptFieldRowInfo(kScriptFieldRowGradient), reinterpret_cast<uint8_t*>(&parts), true);
    if (Stopped(reader))
        return false;
    gradient = GradientFromFieldParts(parts);
    return true;
}

// Declared early because ReadStyle needs it; the definition stands with the object reference
// callbacks.
InstanceID ReadReference(StreamedBinaryReader& reader);

void ReadColor(StreamedBinaryReader& reader, ColorRGBAf& color)
{
    color.r = ReadSwappedValue<float>(reader);
    color.g = ReadSwappedValue<float>(reader);
    color.b = ReadSwappedValue<float>(reader);
    color.a = ReadSwappedValue<float>(reader);
}

// The order of the statements is the order in the stream, so they cannot be rearranged. The same
// holds for the other readers that go member by member.
void ReadOffset(StreamedBinaryReader& reader, RectOffsetValue& offset)
{
    offset.left = ReadSwappedValue<int32_t>(reader);
    offset.right = ReadSwappedValue<int32_t>(reader);
    offset.top = ReadSwappedValue<int32_t>(reader);
    offset.bottom = ReadSwappedValue<int32_t>(reader);
}

// A style in its stream layout: the name, the eight states (background
// reference, text colour), the four offsets, the font reference, the
// numbers and flags with their aligns.
bool ReadStyle(StreamedBinaryReader& reader, GUIStyleValue& style)
{
    if (!ReadText(reader, style.name))
        return false;
    // There is no check inside the loop. The number of states is fixed, so a cut-off style costs
    // only a few failed reads before the check at the end.
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        GUIStyleStateValue& state = style.States()[i];
        state.background = ReadReference(reader);
        ReadColor(reader, state.textColor);
    }
    ReadOffset(reader, style.border);
    ReadOffset(reader, style.margin);
    ReadOffset(reader, style.padding);
    ReadOffset(reader, style.overflow);
    style.font = ReadReference(reader);
    style.fontSize = ReadSwappedValue<int32_t>(reader);
    style.fontStyle = ReadSwappedValue<int32_t>(reader);
    style.alignment = ReadSwappedValue<int32_t>(reader);
    style.wordWrap = ReadSwappedValue<uint8_t>(reader);
    style.richText = ReadSwappedValue<uint8_t>(reader);
    // The two one-byte flags share this single align. One after each flag would move the reader
    // past the start of textClipping.
    reader.Align();
    style.textClipping = ReadSwappedValue<int32_t>(reader);
    style.imagePosition = ReadSwappedValue<int32_t>(reader);
    style.contentOffset.x = ReadSwappedValue<float>(reader);
    style.contentOffset.y = ReadSwappedValue<float>(reader);
    style.fixedWidth = ReadSwappedValue<float>(reader);
    style.fixedHeight = ReadSwappedValue<float>(reader);
    style.stretchWidth = ReadSwappedValue<uint8_t>(reader);
    style.stretchHeight = ReadSwappedValue<uint8_t>(reader);
    reader.Align();
    // One check covers all the reads since the name, which relies on the error staying set once it
    // is reported.
    return !Stopped(reader);
}

// The type picks the reader at compile time. The last branch takes whatever is not a curve or a
// style, so a further engine type needs a branch of its own.
template<class T>
bool ReadEngineValue(StreamedBinaryReader& reader, T& value)
{
    if constexpr (std::is_same_v<T, AnimationCurve>)
        return ReadCurve(reader, value);
    else if constexpr (std::is_same_v<T, GUIStyleValue>)
        return ReadStyle(reader, value);
    else
        return ReadGradient(reader, value);
}

using ReadFieldValues::DefaultEngineValue;
using ReadFieldValues::EngineValueOf;

// ---- single values

template<ScriptFieldRow R>
void SwappedSingle(const FieldTransferCommand& command, FieldTransferState& state)
{
    // In the branches below the value is read first and the instance tested afterwards, so the
    // reader ends at the same place with or without an object to fill.
    StreamedBinaryReader& reader = Reader(state);
    if (Stopped(reader))
        return;
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    if constexpr (R == kScriptFieldRowString)
    {
        core::string text(reader.GetMemLabel());
        // The length is passed with the text, so a zero byte inside it does not mark its end.
        if (ReadText(reader, text) && state.instance != nullptr)
            SetFieldObject(state, command, ScriptingStringNewLength(text.c_str(), text.size()));
    }
    else if constexpr (R == kScriptFieldRowRectOffset)
    {
        RectOffsetValue value;
        ReadRowValue(reader, info, reinterpret_cast<uint8_t*>(&value), true);
        if (!Stopped(reader) && state.instance != nullptr)
            ReadFieldValues::StoreEngineValue(command, state, value);
    }
    else if constexpr (R == kScriptFieldRowAnimationCurve || R == kScriptFieldRowGradient ||
                       R == kScriptFieldRowGUIStyle)
    {
        using Value = EngineValueOf<R>;
        (void)info;
        // The readers fill an existing value, and this is the default they start from. It is
        // dropped if the read fails, so the field keeps what it had.
        Value value = DefaultEngineValue<Value>();
        // A style is told that its engine style was replaced.
        if (ReadEngineValue(reader, value) && state.instance != nullptr)
            ReadFieldValues::StoreEngineValue(command, state, value);
    }
    else
    {
        // Read whole, then stored: a value cut off by the end of the data
        // does not reach the field.
        uint8_t value[64] = {};
        // A Matrix4x4 is 16 floats of 4 bytes, 64 in all. A larger blittable row would need a
        // larger buffer.
        static_assert(sizeof(value) >= 64, "the largest blittable value is a Matrix4x4");
        ReadRowValue(reader, info, value, true);
        char* destination = GetFieldAddress(state, command);
        if (destination != nullptr && !Stopped(reader) && info.valueSize <= sizeof(value))
            std::memcpy(destination, value, info.valueSize);
    }
}

// Sets the accessor to an empty array (a refused count).
void EmptyArray(FieldTransferState& state, const FieldTransferCommand& command)
{
    // Callers use this so that refused data gives an array of length 0 and not a partly filled
    // one. Without an instance there is nothing to set.
    if (state.arrayAccessor != nullptr && state.instance != nullptr)
        ResizeManagedArray(*state.arrayAccessor, command.valueClass, 0);
}

// The elements of a row array: count, the values back to back, an align.
// False when the data was refused or cut off.
bool ReadRowElements(StreamedBinaryReader& reader, const ScriptFieldRowInfo& info, dynamic_array<uint8_t>& bytes,
                     int32_t& count)
{
    // The stride is both the least an element takes in the stream, which limits the count, and the
    // distance between elements in bytes. Three values of 12 bytes land at 0, 12 and 24.
    const size_t stride = StreamValueSize(info);
    count = ReadCheckedCount(reader, stride);
    if (Stopped(reader))
        return false;
    // The accepted count times the stride is at most what was left in the stream, so a corrupt
    // count cannot ask for more memory than the data itself takes. The size check after it catches
    // a failed resize.
    bytes.resize_initialized(static_cast<size_t>(count) * stride, 0);
    if (bytes.size() != static_cast<size_t>(count) * stride)
        return false;
    for (int32_t i = 0; i < count; ++i)
        ReadRowValue(reader, info, bytes.data() + static_cast<size_t>(i) * stride, false);
    // One align after the last element. The elements were read with alignValue false, so small
    // values lie back to back.
    reader.Align();
    return !Stopped(reader);
}

template<ScriptFieldRow R>
void SwappedArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    StreamedBinaryReader& reader = Reader(state);
    if (Stopped(reader))
        return;
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    // Null when there is no instance to fill. The elements are then still read, and only the store
    // is left out.
    ManagedArrayAccessor* accessor = state.instance != nullptr ? state.arrayAccessor : nullptr;
    if constexpr (R == kScriptFieldRowString)
    {
        // Even an empty string takes 4 bytes in the stream, those of its length.
        const int32_t count = ReadCheckedCount(reader, 4);
        dynamic_array<core::string> strings(reader.GetMemLabel());
        strings.resize_initialized(static_cast<size_t>(count), core::string(reader.GetMemLabel()));
        bool complete = strings.size() == static_cast<size_t>(count) && !Stopped(reader);
        for (core::string& text : strings)
            if (complete)
                complete = ReadText(reader, text);
        reader.Align();
        // One bad string discards the whole array: the field gets an empty array, not the strings
        // read so far.
        if (!complete || Stopped(reader))
            return EmptyArray(state, command);
        if (accessor != nullptr)
            EngineStringsToScriptingArray(strings, *accessor, command.valueClass);
    }
    else if constexpr (R == kScriptFieldRowAnimationCurve || R == kScriptFieldRowGradient ||
                       R == kScriptFieldRowGUIStyle)
    {
        using Value = EngineValueOf<R>;
        (void)info;
        // The fewest stream bytes of one value.
        const size_t minimum = R == kScriptFieldRowGradient ? sizeof(GradientFieldParts)
                               : R == kScriptFieldRowAnimationCurve ? 16
                                                                     : 4;
        // The minimum for a curve is 16 because an empty one still stores its key count, two
        // infinity modes and rotation order, 4 x 4 bytes. A style takes at least the 4 bytes of
        // its name's length.
        const int32_t count = ReadCheckedCount(reader, minimum);
        dynamic_array<Value> values(reader.GetMemLabel());
        CachedReader& cache = reader.GetCachedReader();
        bool complete = !Stopped(reader);
        // The values are far larger in memory than their fewest stream
        // bytes: they grow as they are read (StoredCountGrowth.h).
        if (complete && !StoredCountGrowth::IsPlausibleMemory(static_cast<uint64_t>(count), sizeof(Value),
                                                               cache.GetRemainingBytes()))
        {
            // Reports an implausible count in the same way as ReadCheckedCount does, so that the
            // callbacks after this one stop too.
            cache.CheckBounds(cache.GetRangeEnd(), 1);
            complete = false;
        }
        // The reader lambda returns false for a value that is cut off, and complete then becomes
        // false, so the values read before it are not stored.
        if (complete)
            complete = StoredCountGrowth::ReadGrowing(values, static_cast<size_t>(count), cache.GetRemainingBytes(),
                                                      cache, DefaultEngineValue<Value>(),
                                                      [&reader](Value& value) { return ReadEngineValue(reader, value); });
        reader.Align();
        if (!complete || Stopped(reader))
            return EmptyArray(state, command);
        if (accessor != nullptr)
            ReadFieldValues::StoreEngineValueArray(command, *accessor, values);
    }
    else
    {
        dynamic_array<uint8_t> bytes(reader.GetMemLabel());
        int32_t count = 0;
        if (!ReadRowElements(reader, info, bytes, count))
            return EmptyArray(state, command);
        if (accessor == nullptr)
            return;
        // Rect offsets are objects and take a path of their own. The other rows are plain bytes,
        // so the managed array is resized and the bytes are copied into it.
        if constexpr (R == kScriptFieldRowRectOffset)
            ReadFieldValues::StoreRectOffsetArray(command, *accessor, bytes, count, reader.GetMemLabel());
        else if (ResizeManagedArray(*accessor, command.valueClass, count))
            ReadFieldValues::CopyRowElements(command, *accessor, bytes, count, StreamValueSize(info));
    }
}

template<ScriptFieldRow R>
void SwappedFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state)
{
    StreamedBinaryReader& reader = Reader(state);
    if (Stopped(reader))
        return;
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    dynamic_array<uint8_t> bytes(reader.GetMemLabel());
    int32_t count = 0;
    // On failure the buffer keeps its contents. It is part of its owner and has a fixed length, so
    // unlike an array it is not replaced by an empty one.
    if (!ReadRowElements(reader, info, bytes, count))
        return;
    // The count comes from the stream and need not match the length of the buffer, so it is passed
    // along with the bytes.
    ReadFieldValues::StoreFixedBuffer(command, state, info, bytes, count);
}

// ---- object references

InstanceID ReadReference(StreamedBinaryReader& reader)
{
    LocalSerializedObjectIdentifier identifier;
    identifier.localSerializedFileIndex = ReadSwappedValue<int32_t>(reader);
    identifier.localIdentifierInFile = ReadSwappedValue<int64_t>(reader);
    // Outside files the index is itself the instance id: a stored 1234 gives id 1234. The 8-byte
    // identifier has been read all the same, because it is part of the layout.
    if (!reader.IsSerializingForFile())
        return identifier.localSerializedFileIndex;
    // Stays none when there is no persistent manager to translate the identifier.
    InstanceID id = kInstanceIDNone;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->LocalIdentifierToInstanceID(identifier, id);
    return id;
}

void SwappedObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    StreamedBinaryReader& reader = Reader(state);
    if (Stopped(reader))
        return;
    const InstanceID id = ReadReference(reader);
    // The id is turned into a managed object only once the read is known to be complete, and the
    // field's class is passed along for that.
    if (!Stopped(reader) && state.instance != nullptr)
        SetFieldObject(state, command, GetScriptingObjectForTransfer(id, command.valueClass, reader.GetFlags()));
}

void SwappedObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    StreamedBinaryReader& reader = Reader(state);
    if (Stopped(reader))
        return;
    // With 100 bytes left at most 8 references are accepted, since 100 / 12 = 8.
    const int32_t count = ReadCheckedCount(reader, kReferenceBytes);
    dynamic_array<InstanceID> ids(reader.GetMemLabel());
    ids.resize_initialized(static_cast<size_t>(count), kInstanceIDNone);
    for (InstanceID& id : ids)
        id = ReadReference(reader);
    reader.Align();
    // Checked once after all the references, so that ids from a cut-off list never reach the
    // managed array.
    if (Stopped(reader))
        return EmptyArray(state, command);
    if (state.arrayAccessor != nullptr && state.instance != nullptr)
        ObjectReferencesToManaged(ids, *state.arrayAccessor, command.valueClass, reader.GetFlags());
}

// ---- nested classes

// Runs children on location, or, when the location has no instance, on a
// state without one: the data is still consumed in order.
void RunChildren(const FieldTransferCursor& children, const FieldTransferState& state,
                 const FieldTransferLocation& location)
{
    RunFieldTransferChildCommands(children, state, location);
}

void SwappedNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken before the stop check, because it moves the shared cursor past the children. If it
    // were skipped, the outer run would go on with the children's commands as if they were its
    // own.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    if (Stopped(Reader(state)))
        return;
    // A struct in place; a class through its object, created and stored
    // when null; without an owner the data still goes through the children
    // (a struct into a fresh boxed value that is dropped).
    RunChildren(children, state, GetNestedClassState(command, state, true, true));
}

void SwappedClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken before any return, for the same reason as in SwappedNestedClass.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    StreamedBinaryReader& reader = Reader(state);
    if (Stopped(reader))
        return;
    // Each element takes at least a byte of the stream.
    const int32_t count = ReadCheckedCount(reader, 1);
    if (Stopped(reader))
        return EmptyArray(state, command);
    ManagedArrayAccessor* accessor = state.instance != nullptr ? state.arrayAccessor : nullptr;
    // If the resize fails, control falls through to the loop at the end, which still consumes the
    // elements.
    if (accessor != nullptr && ResizeManagedArray(*accessor, command.valueClass, count))
    {
        ClassArrayElementLoop loop = InitClassArrayElementLoop(*accessor, command.valueClass, children);
        // Each element is prepared just before its children run. When the data ends early the loop
        // stops, and the remaining elements stay as the resize left them.
        for (; loop.index < loop.count && !Stopped(reader); ++loop.index)
            RunChildren(loop.childCursor, state, PrepareClassArrayElement(loop, true));
        return;
    }
    // No array to fill: the elements are consumed through states without
    // an instance.
    FieldTransferLocation none;
    // Describes an object that is not there: it has no instance, no class and no offset inside an
    // owner. The children then read their data and find nothing to store it in.
    none.isObject = 1;
    none.instance = nullptr;
    none.klass = nullptr;
    none.embeddedOffset = -1;
    for (int32_t i = 0; i < count && !Stopped(reader); ++i)
        RunChildren(children, state, none);
}

void SwappedArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The element work is left to the shared ReadArrayOrList; what is added here is that nothing
    // is read after an error.
    if (!Stopped(Reader(state)))
        ReadFieldValues::ReadArrayOrList(command, state);
}

void SwappedCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Commands for other callback methods also reach this function through the table, and reading
    // leaves them out.
    if (!command.afterDeserialize)
        return;
    StreamedBinaryReader& reader = Reader(state);
    // After an error the fields may be only partly filled, so the script's method is not run on
    // them.
    if ((reader.GetFlags() & kCloningFlag) != 0 || Stopped(reader))
        return;
    CallFieldTransferCallbackMethod(command, state);
}

// Expands at compile time into one assignment per row. Rows are numbered from 1, so I = 0 fills
// callbacks[1] with the three functions for row 1, and entry 0 is not assigned.
template<size_t... I>
void FillRowCallbacks(ScriptFieldRowCallbacks (&callbacks)[kScriptFieldRowCount + 1], std::index_sequence<I...>)
{
    ((callbacks[I + 1] = ScriptFieldRowCallbacks{&SwappedSingle<static_cast<ScriptFieldRow>(I + 1)>,
                                                 &SwappedArray<static_cast<ScriptFieldRow>(I + 1)>,
                                                 &SwappedFixedBuffer<static_cast<ScriptFieldRow>(I + 1)>}),
     ...);
}
} // namespace

void BuildByteSwappedReadFieldCallbacks(FieldCallbackTable& table)
{
    // Removes whatever an earlier build left, so the table does not mix callbacks of two
    // transfers.
    table.Clear();
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1];
    // The sequence runs from 0 to kScriptFieldRowCount - 1, which together with the shift by one
    // fills the entries 1 to kScriptFieldRowCount.
    FillRowCallbacks(callbacks, std::make_index_sequence<kScriptFieldRowCount>());
    AddScriptFieldRows(table, callbacks);
    table.callMethod = &SwappedCallMethod;
    table.arrayOrList = &SwappedArrayOrList;
    table.classRow.single = &SwappedNestedClass;
    table.classRow.array = &SwappedClassArray;
    // Comes from the core scripting classes, so those have to be loaded before the table is built.
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &SwappedObjectReference;
    table.objectRow.array = &SwappedObjectReferenceArray;
    // Marks the row whose values refer to other objects, as opposed to the class row, whose data
    // is stored in place.
    table.objectRow.holdsObjectReferences = 1;
}
