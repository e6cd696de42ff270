/*
 * Fills managed fields from stored data whose layout may differ from today's classes, by looking
 * up each value by name in the type description that comes with the data.
 * BuildTolerantReadFieldCallbacks fills a table with callbacks for single values, arrays and fixed
 * buffers, and the field transfer runs them command by command on a shared FieldTransferState.
 * Each callback opens a node with BeginTransfer, reads or converts what is in it, and closes it
 * with EndTransfer. Lookups are made inside the node that is open at the time, so a successful
 * begin needs its matching end, and a begin that returned 0 must have none. Stored array counts
 * are checked against the bytes left in the object before memory is sized by them.
 */
#include "Runtime/Mono/Serialization/TolerantReadFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/Internal/GradientFieldPieces.h"
#include "Runtime/Mono/Serialization/Internal/ReadFieldValues.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldLeafOffsets.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/TransferPPtr.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <cstring>
#include <utility>

namespace
{
// Flags of the transfer word that this kind reads.
const uint32_t kCloningFlag = 0x80;

SafeBinaryReader& Reader(const FieldTransferState& state)
{
    return state.GetTransfer<SafeBinaryReader>();
}

// A row without child nodes is a single stored value, such as a number or a string, and is matched
// by exact type; other rows are walked through their children.
bool IsLeaf(const ScriptFieldRowInfo& info)
{
    return info.childCount == 0;
}

// A stored number of size bytes at position into destination, byte-swapped
// by the reader when the data's byte order differs (keepOrder: 4 bytes kept
// in stored order, the Color32 word).
void ReadLeafAt(SafeBinaryReader& reader, char* destination, int32_t size, int64_t position, bool keepOrder,
                bool isBoolean)
{
    switch (size)
    {
        case 1:
        {
            uint8_t value = 0;
            reader.ReadValue(value, position);
            // Any nonzero byte becomes 1, so a stored 5 does not reach a managed bool as a bit
            // pattern that is neither true nor false.
            if (isBoolean)
                value = value != 0 ? 1 : 0;
            std::memcpy(destination, &value, 1);
            break;
        }
        case 2:
        {
            uint16_t value = 0;
            reader.ReadValue(value, position);
            std::memcpy(destination, &value, 2);
            break;
        }
        case 4:
        {
            // Reading the word as one uint32_t would reverse its four bytes when the data's byte
            // order differs, which would swap the colour channels. Single bytes have no order, so
            // each one lands where it was stored.
            if (keepOrder)
            {
                for (int i = 0; i < 4; ++i)
                {
                    uint8_t byte = 0;
                    reader.ReadValue(byte, position + i);
                    destination[i] = static_cast<char>(byte);
                }
                break;
            }
            uint32_t value = 0;
            reader.ReadValue(value, position);
            std::memcpy(destination, &value, 4);
            break;
        }
        case 8:
        {
            uint64_t value = 0;
            reader.ReadValue(value, position);
            std::memcpy(destination, &value, 8);
            break;
        }
        // Any other size reads nothing and leaves the destination as it was.
        default:
            break;
    }
}

void ReadLeaf(SafeBinaryReader& reader, char* destination, int32_t size, bool keepOrder, bool isBoolean)
{
    // The position is that of the node opened last, so the caller must be between BeginTransfer
    // and EndTransfer of this very leaf.
    ReadLeafAt(reader, destination, size, reader.CurrentEntry().bytePosition, keepOrder, isBoolean);
}

// Moves offsets past the leaves of a node the data lacks.
void SkipLeaves(const ScriptFieldNode& node, ScriptFieldLeafOffsets& offsets)
{
    // Offsets are handed out in sequence, so the leaves of a missing struct must still be taken.
    // If a struct of two 4-byte leaves is missing, two offsets are consumed here, and the next
    // sibling lands in its own place rather than in the first of the two.
    if (node.childCount == 0)
    {
        offsets.Next(node.byteSize);
        return;
    }
    for (uint8_t i = 0; i < node.childCount; ++i)
        SkipLeaves(node.children[i], offsets);
}

// One catalogue node of a value at base: a leaf by exact type (converted
// when the stored type differs and the reader knows the pair), a struct
// child by name alone. A missing node leaves its bytes as they are.
void ReadNode(SafeBinaryReader& reader, const ScriptFieldNode& node, char* base, ScriptFieldLeafOffsets& offsets,
              bool keepOrder)
{
    // Array nodes are passed over without taking an offset; ReadOpenedCurve, for one, reads its
    // keys in a loop of its own.
    if (node.isArray)
        return;
    if (node.childCount == 0)
    {
        // Taken before the lookup, so that a leaf the data lacks still uses up its offset.
        const uint32_t offset = offsets.Next(node.byteSize);
        ConversionFunction conversion = nullptr;
        // The result is 0 when the data lacks the node, positive when the stored type matches and
        // the bytes can be read directly, and negative when the type differs. In the last case
        // conversion is set if the reader knows the pair of types; if it is still null, the
        // destination keeps its value.
        const int result = reader.BeginTransfer(node.name, node.typeName, &conversion, false);
        if (result == 0)
            return;
        if (result > 0)
            ReadLeaf(reader, base + offset, node.byteSize, keepOrder, false);
        else if (conversion != nullptr)
            conversion(base + offset, reader);
        reader.EndTransfer();
        return;
    }
    if (reader.BeginTransfer(node.name, node.typeName, nullptr, true) == 0)
    {
        SkipLeaves(node, offsets);
        return;
    }
    for (uint8_t i = 0; i < node.childCount; ++i)
        ReadNode(reader, node.children[i], base, offsets, keepOrder);
    reader.EndTransfer();
}

// Opens the node of one value of a row: plain rows by exact type, composite
// rows by name alone.
int BeginRowValue(SafeBinaryReader& reader, const ScriptFieldRowInfo& info, const char* name,
                  ConversionFunction& conversion)
{
    // Cleared here because the composite branch gives the reader no place to write one, and
    // ReadRowValueBody receives the variable in both cases.
    conversion = nullptr;
    if (IsLeaf(info))
        return reader.BeginTransfer(name, info.typeName, &conversion, false);
    return reader.BeginTransfer(name, info.typeName, nullptr, true);
}

// Reads the opened value (result of BeginRowValue, not 0) into destination.
void ReadRowValueBody(SafeBinaryReader& reader, const ScriptFieldRowInfo& info, int result,
                      ConversionFunction conversion, char* destination)
{
    if (IsLeaf(info))
    {
        if (result > 0)
            ReadLeaf(reader, destination, info.leafSize, false, info.row == kScriptFieldRowBoolean);
        else if (conversion != nullptr)
            conversion(destination, reader);
        return;
    }
    // Offsets start afresh for each value and are then shared by all children of the row, as the
    // children's leaves together make up one value in memory.
    ScriptFieldLeafOffsets offsets(info.row);
    const bool keepOrder = info.row == kScriptFieldRowColor32;
    for (uint8_t i = 0; i < info.childCount; ++i)
        ReadNode(reader, info.children[i], destination, offsets, keepOrder);
}

// Reads one value of a row named name into destination; false when the
// data has no such node.
bool ReadRowValue(SafeBinaryReader& reader, const ScriptFieldRowInfo& info, const char* name, char* destination)
{
    // Returns true as soon as the node exists, even if its stored type has no known conversion;
    // the destination then still holds what the caller put there.
    ConversionFunction conversion = nullptr;
    const int result = BeginRowValue(reader, info, name, conversion);
    if (result == 0)
        return false;
    ReadRowValueBody(reader, info, result, conversion, destination);
    reader.EndTransfer();
    return true;
}

// The stored count of the open array, refused (reported through the
// reader's corruption message, read as 0) when that many elements of the
// stored element's fixed size, and at least a byte each, cannot fit in what
// is left of the object.
int32_t CheckedArrayCount(SafeBinaryReader& reader, int32_t count)
{
    // Must be called while the array node is the current entry, directly after BeginArrayTransfer,
    // because both the position and the element type are taken from that entry.
    if (count == 0)
        return 0;
    CachedReader& cache = reader.GetCachedReader();
    const int64_t end = static_cast<int64_t>(cache.GetRangeEnd());
    const SafeBinaryReader::StackEntry& entry = reader.CurrentEntry();
    int64_t elementSize = 1;
    // The first child of an array node is its count and the second describes one element.
    TypeTreeIterator element = entry.type.FirstChild();
    if (!element.IsNull())
        element = element.NextSibling();
    if (!element.IsNull())
    {
        const TypeTreeNode& node = element.GetNode();
        // The element's size is used only when it is fixed and free of alignment. Otherwise one
        // byte per element is assumed, which makes the limit looser but never refuses a count that
        // fits.
        if (node.m_ByteSize > 1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0)
            elementSize = node.m_ByteSize;
    }
    // The 4 is the stored count itself, which lies in front of the elements.
    const int64_t remaining = end - (entry.bytePosition + 4);
    // With 40 bytes left and elements of 4 bytes, a count of 10 passes and 11 is refused. Negative
    // counts are refused as well, so callers go on with a value of at least 0.
    if (count > 0 && remaining >= 0 && static_cast<int64_t>(count) <= remaining / elementSize)
        return count;
    // One byte at the very end of the range can never be inside it, so this check fails on purpose
    // and makes the reader report the corruption.
    cache.CheckBounds(static_cast<uint64_t>(end), 1);
    return 0;
}

// The stored bytes of the object behind the open array's count.
uint64_t BytesLeftAfterCount(SafeBinaryReader& reader)
{
    // Valid only while the array node is the current entry: with an element open, the position
    // would be that of the element.
    const int64_t left = static_cast<int64_t>(reader.GetCachedReader().GetRangeEnd()) -
                         (reader.CurrentEntry().bytePosition + 4);
    return left > 0 ? static_cast<uint64_t>(left) : 0;
}

// count, or 0 (reported as corruption) when count elements of elementSize
// bytes in memory are implausible for the bytes left (StoredCountGrowth.h).
int32_t PlausibleArrayCount(SafeBinaryReader& reader, int32_t count, size_t elementSize)
{
    // This looks at the size in memory, where CheckedArrayCount looks at the stored size. Counts
    // of 0 or less pass through unchanged, so CheckedArrayCount has to run first to remove
    // negative ones.
    if (count <= 0 ||
        StoredCountGrowth::IsPlausibleMemory(static_cast<uint64_t>(count), elementSize, BytesLeftAfterCount(reader)))
        return count;
    CachedReader& cache = reader.GetCachedReader();
    cache.CheckBounds(cache.GetRangeEnd(), 1);
    return 0;
}

// The elements of the "vector" node named name, each read as one value of
// the row into stride bytes of elements. False when the data has no such
// node (elements untouched); otherwise count is the stored count.
bool ReadRowElements(SafeBinaryReader& reader, const ScriptFieldRowInfo& info, const char* name, size_t stride,
                     dynamic_array<uint8_t>& elements, int32_t& count)
{
    // Set at once, so the caller sees 0 also when the node is missing.
    count = 0;
    if (reader.BeginTransfer(name, kScriptFieldVectorTypeName, nullptr, true) == 0)
        return false;
    int32_t size = 0;
    if (reader.BeginArrayTransfer("Array", "Array", size))
    {
        size = PlausibleArrayCount(reader, CheckedArrayCount(reader, size), stride);
        // The bytes start as zero, so an element that is missing or cannot be converted reads as
        // zero instead of leftover memory.
        elements.resize_initialized(static_cast<size_t>(size) * stride, 0);
        // If the buffer did not get its full size, no element is read and the count becomes 0, so
        // the loops below cannot write past its end.
        if (elements.size() != static_cast<size_t>(size) * stride)
            size = 0;
        char* data = reinterpret_cast<char*>(elements.data());
        for (int32_t i = 0; i < size; ++i)
        {
            ConversionFunction conversion = nullptr;
            const int result = BeginRowValue(reader, info, "data", conversion);
            // Plain elements stored at a fixed size without alignment: one
            // lookup, then every element by its computed position.
            if (i == 0 && result == 2 && IsLeaf(info))
            {
                // Both values come from the element's entry and must be fetched before EndTransfer
                // closes it. The loop then needs no open node, as ReadLeafAt takes absolute
                // positions.
                const int64_t start = reader.CurrentEntry().bytePosition;
                // The step through the data is the stored size, while the step through memory is
                // stride. For 4-byte elements, the one at j = 2 is read from start + 8.
                const int64_t storedSize = reader.CurrentEntry().type.GetNode().m_ByteSize;
                reader.EndTransfer();
                for (int32_t j = 0; j < size; ++j)
                    ReadLeafAt(reader, data + static_cast<size_t>(j) * stride, info.leafSize, start + j * storedSize,
                               false, info.row == kScriptFieldRowBoolean);
                // The inner loop has read all elements, so the outer one ends after its first
                // round.
                break;
            }
            // Nothing was opened, so there is nothing to close; the element keeps its zero bytes
            // and the following ones keep their places.
            if (result == 0)
                continue;
            ReadRowValueBody(reader, info, result, conversion, data + static_cast<size_t>(i) * stride);
            reader.EndTransfer();
        }
        reader.EndArrayTransfer();
    }
    reader.EndTransfer();
    count = size;
    return true;
}

// The value of a curve node already opened: its "m_Curve" keys (each
// "data" a Keyframe by name, its numbers by exact type) and its three
// integers; what the data lacks keeps the default.
void ReadOpenedCurve(SafeBinaryReader& reader, AnimationCurve& curve)
{
    // In this row child 0 is the "m_Curve" vector and children 1 to 3 are the integers.
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(kScriptFieldRowAnimationCurve);
    dynamic_array<Keyframe> keys(reader.GetMemLabel());
    // Tells a curve stored without keys from data that has no keys at all: the first empties the
    // curve below, the second leaves its keys alone.
    bool keysRead = false;
    if (reader.BeginTransfer("m_Curve", kScriptFieldVectorTypeName, nullptr, true) != 0)
    {
        int32_t size = 0;
        if (reader.BeginArrayTransfer("Array", "Array", size))
        {
            size = CheckedArrayCount(reader, size);
            // A key, or a number within a key, that the data lacks stays at that of Keyframe(0.0f,
            // 0.0f).
            keys.resize_initialized(static_cast<size_t>(size), Keyframe(0.0f, 0.0f));
            // The catalogue's Keyframe node: m_Curve > Array > data.
            const ScriptFieldNode& data = info.children[0].children[0].children[1];
            for (Keyframe& key : keys)
            {
                if (reader.BeginTransfer("data", data.typeName, nullptr, true) == 0)
                    continue;
                // A new object for each key, since offsets count from the start of one Keyframe.
                ScriptFieldLeafOffsets offsets(kScriptFieldRowNone);
                for (uint8_t i = 0; i < data.childCount; ++i)
                    ReadNode(reader, data.children[i], reinterpret_cast<char*>(&key), offsets, false);
                reader.EndTransfer();
            }
            reader.EndArrayTransfer();
            keysRead = true;
        }
        reader.EndTransfer();
    }
    // The three integers follow the keys among the node's children.
    int32_t numbers[3] = {curve.GetPreInfinityInternal(), curve.GetPostInfinityInternal(), curve.GetRotationOrder()};
    // One object for all three calls, so that the 4-byte leaves go to offsets 0, 4 and 8, which
    // are the elements of numbers. The array was filled from the curve, so an integer the data
    // lacks is written back unchanged.
    ScriptFieldLeafOffsets offsets(kScriptFieldRowNone);
    // The limit of 4 keeps the leaves within the three elements of numbers.
    for (uint8_t i = 1; i < info.childCount && i < 4; ++i)
        ReadNode(reader, info.children[i], reinterpret_cast<char*>(numbers), offsets, false);
    if (keysRead)
        curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(numbers[0]);
    curve.SetPostInfinityInternal(numbers[1]);
    curve.SetRotationOrder(numbers[2]);
    // Comes last, because anything the curve had cached belongs to the keys and modes it held
    // before.
    curve.InvalidateCache();
}

// One curve or gradient value named name into value; false when the data
// has no such node.
bool ReadEngineValue(SafeBinaryReader& reader, const char* name, AnimationCurve& value)
{
    if (reader.BeginTransfer(name, "AnimationCurve", nullptr, true) == 0)
        return false;
    ReadOpenedCurve(reader, value);
    reader.EndTransfer();
    return true;
}
bool ReadEngineValue(SafeBinaryReader& reader, const char* name, Gradient& value)
{
    // The row is read through byte offsets, which needs the flat form of a gradient. It starts
    // from the current value, so parts the data lacks survive the way there and back.
    GradientFieldParts parts = GradientToFieldParts(value);
    if (!ReadRowValue(reader, GetScriptFieldRowInfo(kScriptFieldRowGradient), name, reinterpret_cast<char*>(&parts)))
        return false;
    value = GradientFromFieldParts(parts);
    return true;
}

InstanceID ReadReferenceID(SafeBinaryReader& reader);

// A reference member of a style: any stored "PPtr<...>" by name.
void ReadStyleReference(SafeBinaryReader& reader, const char* name, int32_t& id)
{
    // On a missing node, id keeps the value the caller gave it.
    if (reader.BeginTransfer(name, "PPtr<$>", nullptr, true) == 0)
        return;
    id = ReadReferenceID(reader);
    reader.EndTransfer();
}

// A flag member of a style ("bool", one byte).
void ReadStyleFlag(SafeBinaryReader& reader, const char* name, uint8_t& flag)
{
    ConversionFunction conversion = nullptr;
    const int result = reader.BeginTransfer(name, "bool", &conversion, false);
    if (result == 0)
        return;
    if (result > 0)
        ReadLeaf(reader, reinterpret_cast<char*>(&flag), 1, false, true);
    else if (conversion != nullptr)
    {
        // The conversion writes a bool while the flag is a uint8_t, so it gets a real bool to
        // write to. The flag changes only when the conversion reports success.
        bool value = flag != 0;
        if (conversion(&value, reader))
            flag = value ? 1 : 0;
    }
    reader.EndTransfer();
}

// The member is written as raw bytes, so T must have exactly the memory layout of the row named
// beside it. The result is ignored because a missing node simply leaves the member alone.
template<class T>
void ReadStyleMember(SafeBinaryReader& reader, ScriptFieldRow row, const char* name, T& member)
{
    ReadRowValue(reader, GetScriptFieldRowInfo(row), name, reinterpret_cast<char*>(&member));
}

// The members of a style node already opened, each by name; what the data
// lacks keeps its default.
void ReadOpenedStyle(SafeBinaryReader& reader, GUIStyleValue& style)
{
    // The order must match that of style.States(), as one index selects both the stored name and
    // the state it is read into.
    static const char* const kStates[GUIStyleValue::kStateCount] = {
        "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    ConversionFunction conversion = nullptr;
    const int nameResult = reader.BeginTransfer("m_Name", "string", &conversion, false);
    if (nameResult != 0)
    {
        if (nameResult > 0)
            reader.TransferString(style.name);
        else if (conversion != nullptr)
            conversion(&style.name, reader);
        reader.EndTransfer();
    }
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        if (reader.BeginTransfer(kStates[i], "GUIStyleState", nullptr, true) == 0)
            continue;
        // Both members of the state are looked up inside the state's own node, so they have to be
        // read before it is closed.
        GUIStyleStateValue& state = style.States()[i];
        ReadStyleReference(reader, "m_Background", state.background);
        ReadStyleMember(reader, kScriptFieldRowColor, "m_TextColor", state.textColor);
        reader.EndTransfer();
    }
    ReadStyleMember(reader, kScriptFieldRowRectOffset, "m_Border", style.border);
    ReadStyleMember(reader, kScriptFieldRowRectOffset, "m_Margin", style.margin);
    ReadStyleMember(reader, kScriptFieldRowRectOffset, "m_Padding", style.padding);
    ReadStyleMember(reader, kScriptFieldRowRectOffset, "m_Overflow", style.overflow);
    ReadStyleReference(reader, "m_Font", style.font);
    ReadStyleMember(reader, kScriptFieldRowInt32, "m_FontSize", style.fontSize);
    ReadStyleMember(reader, kScriptFieldRowInt32, "m_FontStyle", style.fontStyle);
    ReadStyleMember(reader, kScriptFieldRowInt32, "m_Alignment", style.alignment);
    ReadStyleFlag(reader, "m_WordWrap", style.wordWrap);
    ReadStyleFlag(reader, "m_RichText", style.richText);
    ReadStyleMember(reader, kScriptFieldRowInt32, "m_TextClipping", style.textClipping);
    ReadStyleMember(reader, kScriptFieldRowInt32, "m_ImagePosition", style.imagePosition);
    ReadStyleMember(reader, kScriptFieldRowVector2, "m_ContentOffset", style.contentOffset);
    ReadStyleMember(reader, kScriptFieldRowSingle, "m_FixedWidth", style.fixedWidth);
    ReadStyleMember(reader, kScriptFieldRowSingle, "m_FixedHeight", style.fixedHeight);
    ReadStyleFlag(reader, "m_StretchWidth", style.stretchWidth);
    ReadStyleFlag(reader, "m_StretchHeight", style.stretchHeight);
}

bool ReadEngineValue(SafeBinaryReader& reader, const char* name, GUIStyleValue& value)
{
    // The name is the field's own for a single style and "data" for an element of an array; the
    // members inside are the same in both cases.
    if (reader.BeginTransfer(name, "GUIStyle", nullptr, true) == 0)
        return false;
    ReadOpenedStyle(reader, value);
    reader.EndTransfer();
    return true;
}

using ReadFieldValues::DefaultEngineValue;
using ReadFieldValues::EngineValueOf;

// An array callback that found nothing: the field stays as it is.
void LeaveArrayUntouched(FieldTransferState& state)
{
    // A count of -1 means that there is nothing to store, which differs from 0, a stored array
    // without elements.
    if (state.arrayAccessor != nullptr)
        state.arrayAccessor->count = -1;
}

// ---- single values

template<ScriptFieldRow R>
void TolerantSingle(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The kind of value is chosen at compile time. Strings and engine values are read into a local
    // first and stored only if there is an instance; the plain rows at the end are written
    // straight into the object.
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    SafeBinaryReader& reader = Reader(state);
    if constexpr (R == kScriptFieldRowString)
    {
        ConversionFunction conversion = nullptr;
        const int result = reader.BeginTransfer(command.fieldName, info.typeName, &conversion, false);
        if (result == 0)
            return;
        core::string text(reader.GetMemLabel());
        // Stays false when the stored type has no conversion or the conversion fails. The field
        // then keeps its old string instead of receiving an empty one.
        bool read = false;
        if (result > 0)
        {
            reader.TransferString(text);
            read = true;
        }
        else if (conversion != nullptr)
            read = conversion(&text, reader);
        reader.EndTransfer();
        if (read && state.instance != nullptr)
            SetFieldObject(state, command, ScriptingStringNewLength(text.c_str(), text.size()));
    }
    else if constexpr (R == kScriptFieldRowRectOffset)
    {
        // Read into a default value, then assigned to the managed object's
        // engine value (a null field first receives a new object).
        RectOffsetValue value;
        if (ReadRowValue(reader, info, command.fieldName, reinterpret_cast<char*>(&value)) &&
            state.instance != nullptr)
            ReadFieldValues::StoreEngineValue(command, state, value);
    }
    else if constexpr (R == kScriptFieldRowAnimationCurve || R == kScriptFieldRowGradient ||
                       R == kScriptFieldRowGUIStyle)
    {
        using Value = EngineValueOf<R>;
        (void)info;
        // Reading starts from the default and not from the object's current value, so a part the
        // data lacks is reset to its default once the node itself was found.
        Value value = DefaultEngineValue<Value>();
        // A style that was read is told that its engine style was replaced.
        if (ReadEngineValue(reader, command.fieldName, value) && state.instance != nullptr)
            ReadFieldValues::StoreEngineValue(command, state, value);
    }
    else
    {
        // Written in place: if the data of a vector lacks one component, that component keeps the
        // value the object already had.
        char* destination = GetFieldAddress(state, command);
        if (destination == nullptr)
            return;
        ReadRowValue(reader, info, command.fieldName, destination);
    }
}

// ---- arrays, lists and fixed buffers of rows

template<ScriptFieldRow R>
void TolerantArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Each branch reads the whole array into engine memory and only then touches the managed one.
    // Without an accessor or an instance the stored nodes are still read, but nothing is assigned.
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    SafeBinaryReader& reader = Reader(state);
    ManagedArrayAccessor* accessor = state.arrayAccessor;
    if constexpr (R == kScriptFieldRowString)
    {
        if (reader.BeginTransfer(command.fieldName, kScriptFieldVectorTypeName, nullptr, true) == 0)
            return LeaveArrayUntouched(state);
        dynamic_array<core::string> strings(reader.GetMemLabel());
        int32_t size = 0;
        if (reader.BeginArrayTransfer("Array", "Array", size))
        {
            size = CheckedArrayCount(reader, size);
            // A stored string may take a byte; one in memory takes far more:
            // the strings grow as they are read (StoredCountGrowth.h).
            size = PlausibleArrayCount(reader, size, sizeof(core::string));
            auto readText = [&reader, &info](core::string& text) {
                // An element that is missing, or stored in a type without a conversion, stays an
                // empty string and keeps its place in the array.
                ConversionFunction conversion = nullptr;
                const int result = reader.BeginTransfer("data", info.typeName, &conversion, false);
                if (result == 0)
                    return;
                if (result > 0)
                    reader.TransferString(text);
                else if (conversion != nullptr)
                    conversion(&text, reader);
                reader.EndTransfer();
            };
            StoredCountGrowth::ReadGrowing(strings, static_cast<size_t>(size), BytesLeftAfterCount(reader),
                                           reader.GetCachedReader(), core::string(reader.GetMemLabel()), readText);
            reader.EndArrayTransfer();
        }
        reader.EndTransfer();
        if (accessor != nullptr && state.instance != nullptr)
            EngineStringsToScriptingArray(strings, *accessor, command.valueClass);
    }
    else if constexpr (R == kScriptFieldRowRectOffset)
    {
        // The bytes hold RectOffsetValue structs side by side; StoreRectOffsetArray takes care of
        // the managed objects, so the stride here is the size of the engine value and not that of
        // a reference.
        dynamic_array<uint8_t> bytes(reader.GetMemLabel());
        int32_t count = 0;
        if (!ReadRowElements(reader, info, command.fieldName, sizeof(RectOffsetValue), bytes, count))
            return LeaveArrayUntouched(state);
        if (accessor != nullptr && state.instance != nullptr)
            ReadFieldValues::StoreRectOffsetArray(command, *accessor, bytes, count, reader.GetMemLabel());
    }
    else if constexpr (R == kScriptFieldRowAnimationCurve || R == kScriptFieldRowGradient ||
                       R == kScriptFieldRowGUIStyle)
    {
        using Value = EngineValueOf<R>;
        (void)info;
        if (reader.BeginTransfer(command.fieldName, kScriptFieldVectorTypeName, nullptr, true) == 0)
            return LeaveArrayUntouched(state);
        dynamic_array<Value> values(reader.GetMemLabel());
        int32_t size = 0;
        if (reader.BeginArrayTransfer("Array", "Array", size))
        {
            size = CheckedArrayCount(reader, size);
            // The values are far larger in memory than the byte a stored
            // element may take: they grow as they are read
            // (StoredCountGrowth.h).
            size = PlausibleArrayCount(reader, size, sizeof(Value));
            // Each new element starts as a default engine value, which is what remains of it if
            // its "data" node is missing.
            StoredCountGrowth::ReadGrowing(values, static_cast<size_t>(size), BytesLeftAfterCount(reader),
                                           reader.GetCachedReader(), DefaultEngineValue<Value>(),
                                           [&reader](Value& value) { ReadEngineValue(reader, "data", value); });
            reader.EndArrayTransfer();
        }
        reader.EndTransfer();
        if (accessor != nullptr && state.instance != nullptr)
            ReadFieldValues::StoreEngineValueArray(command, *accessor, values);
    }
    else
    {
        // The same stride is used to fill the buffer and to copy out of it, so the two calls must
        // agree on it.
        const size_t stride = info.valueSize;
        dynamic_array<uint8_t> bytes(reader.GetMemLabel());
        int32_t count = 0;
        if (!ReadRowElements(reader, info, command.fieldName, stride, bytes, count))
            return LeaveArrayUntouched(state);
        if (accessor == nullptr || state.instance == nullptr)
            return;
        // The managed array is resized only after the node was found and read, so missing data
        // never replaces it. If the resize fails, the field is marked as untouched as well.
        if (!ResizeManagedArray(*accessor, command.valueClass, count))
            return LeaveArrayUntouched(state);
        ReadFieldValues::CopyRowElements(command, *accessor, bytes, count, stride);
    }
}

// A fixed buffer takes the first stored elements that fit; elements beyond
// the stored count keep their values.
template<ScriptFieldRow R>
void TolerantFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state)
{
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    SafeBinaryReader& reader = Reader(state);
    dynamic_array<uint8_t> bytes(reader.GetMemLabel());
    int32_t count = 0;
    // No accessor is involved here: the buffer lies inside the object, and returning early is
    // enough to leave it as it is.
    if (!ReadRowElements(reader, info, command.fieldName, info.valueSize, bytes, count))
        return;
    ReadFieldValues::StoreFixedBuffer(command, state, info, bytes, count);
}

// ---- object references

InstanceID ReadReferenceID(SafeBinaryReader& reader)
{
    // Expects the reference's node to be open already and starts from no object, so no earlier ID
    // can leak into the result.
    InstanceID id = kInstanceIDNone;
    TransferInstanceIDAsPPtr(id, reader);
    return id;
}

void TolerantObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    SafeBinaryReader& reader = Reader(state);
    // The type name is only a placeholder, since the last argument accepts the node by name
    // whatever class the stored reference was declared with.
    if (reader.BeginTransfer(command.fieldName, "PPtr<$>", nullptr, true) == 0)
        return;
    const InstanceID id = ReadReferenceID(reader);
    reader.EndTransfer();
    // A reference that is stored as empty still gets here and is assigned; only a missing node,
    // handled above, keeps the old one.
    if (state.instance != nullptr)
        SetFieldObject(state, command, GetScriptingObjectForTransfer(id, command.valueClass, reader.GetFlags()));
}

void TolerantObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    SafeBinaryReader& reader = Reader(state);
    if (reader.BeginTransfer(command.fieldName, kScriptFieldVectorTypeName, nullptr, true) == 0)
        return LeaveArrayUntouched(state);
    dynamic_array<InstanceID> ids(reader.GetMemLabel());
    int32_t size = 0;
    if (reader.BeginArrayTransfer("Array", "Array", size))
    {
        size = CheckedArrayCount(reader, size);
        // Elements start as no object, so one without a "data" node leaves a gap at its index and
        // does not shift those behind it.
        ids.resize_initialized(static_cast<size_t>(size), kInstanceIDNone);
        for (InstanceID& id : ids)
        {
            if (reader.BeginTransfer("data", "PPtr<$>", nullptr, true) == 0)
                continue;
            id = ReadReferenceID(reader);
            reader.EndTransfer();
        }
        reader.EndArrayTransfer();
    }
    reader.EndTransfer();
    if (state.arrayAccessor != nullptr && state.instance != nullptr)
        ObjectReferencesToManaged(ids, *state.arrayAccessor, command.valueClass, reader.GetFlags());
}

// ---- nested classes

void TolerantNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The child commands are taken from the shared cursor before anything can return. Otherwise,
    // for data without this field, the children would be run next as if they were fields of the
    // outer object.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    // A null class field receives its new instance even when the data lacks
    // the field.
    const FieldTransferLocation nested = GetNestedClassState(command, state, true, false);
    SafeBinaryReader& reader = Reader(state);
    if (reader.BeginTransfer(command.fieldName, command.fieldTypeName, nullptr, true) == 0)
        return;
    // The children run while this node is open, so their names are looked up among its members and
    // not among those of the outer class.
    RunFieldTransferChildCommands(children, state, nested);
    reader.EndTransfer();
}

void TolerantClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken first for the same reason as in TolerantNestedClass: the commands of the element class
    // must leave the cursor even if the array is missing.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    SafeBinaryReader& reader = Reader(state);
    // Both this name and the one for the elements fall back to the generic type name when the
    // command has no class to name.
    const char* elementName =
        command.elementClassName != nullptr ? command.elementClassName : kScriptFieldGenericMonoTypeName;
    if (reader.BeginTransfer(command.fieldName, elementName, nullptr, true) == 0)
        return LeaveArrayUntouched(state);
    int32_t size = 0;
    if (reader.BeginArrayTransfer("Array", "Array", size))
    {
        size = CheckedArrayCount(reader, size);
        ManagedArrayAccessor* accessor = state.arrayAccessor;
        // The array gets its stored length before any element is read, because the elements are
        // filled in place and not through a buffer.
        if (accessor != nullptr && state.instance != nullptr &&
            ResizeManagedArray(*accessor, command.valueClass, size))
        {
            const char* dataName = command.valueClass != nullptr ? ScriptingClassGetName(command.valueClass)
                                                                 : kScriptFieldGenericMonoTypeName;
            ClassArrayElementLoop loop = InitClassArrayElementLoop(*accessor, command.valueClass, children);
            for (; loop.index < loop.count; ++loop.index)
            {
                // Done before the lookup, so an element whose node is missing is prepared like the
                // others and merely keeps its initial fields.
                const FieldTransferLocation element = PrepareClassArrayElement(loop, true);
                if (reader.BeginTransfer("data", dataName, nullptr, true) == 0)
                    continue;
                // The loop's own cursor is used, so the same child commands run again for each
                // element.
                RunFieldTransferChildCommands(loop.childCursor, state, element);
                reader.EndTransfer();
            }
        }
        else
            LeaveArrayUntouched(state);
        reader.EndArrayTransfer();
    }
    reader.EndTransfer();
}

void TolerantArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    ReadFieldValues::ReadArrayOrList(command, state);
}

void TolerantCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    // This transfer only reads, so commands for the callback before serialization are passed over.
    if (!command.afterDeserialize)
        return;
    // While an object is being cloned, the flag keeps the callback from being called by this
    // transfer.
    if ((Reader(state).GetFlags() & kCloningFlag) != 0)
        return;
    CallFieldTransferCallbackMethod(command, state);
}

template<size_t... I>
void FillRowCallbacks(ScriptFieldRowCallbacks (&callbacks)[kScriptFieldRowCount + 1], std::index_sequence<I...>)
{
    ((callbacks[I + 1] = ScriptFieldRowCallbacks{&TolerantSingle<static_cast<ScriptFieldRow>(I + 1)>,
                                                 &TolerantArray<static_cast<ScriptFieldRow>(I + 1)>,
                                                 &TolerantFixedBuffer<static_cast<ScriptFieldRow>(I + 1)>}),
     ...);
}
} // namespace

void BuildTolerantReadFieldCallbacks(FieldCallbackTable& table)
{
    // Empties the table first, so nothing from an earlier build remains in a slot that is not set
    // below.
    table.Clear();
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1];
    FillRowCallbacks(callbacks, std::make_index_sequence<kScriptFieldRowCount>());
    AddScriptFieldRows(table, callbacks);
    table.callMethod = &TolerantCallMethod;
    table.arrayOrList = &TolerantArrayOrList;
    table.classRow.single = &TolerantNestedClass;
    table.classRow.array = &TolerantClassArray;
    // The class is copied into the table now, so the core scripting classes must have been looked
    // up before this function is called.
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &TolerantObjectReference;
    table.objectRow.array = &TolerantObjectReferenceArray;
    table.objectRow.holdsObjectReferences = 1;
}
