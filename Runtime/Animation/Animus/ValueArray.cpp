/*
 * Creates, copies and masks arrays of animation values that are grouped by kind: positions,
 * quaternions, scales, floats, ints and bools. A constant lists the values with their types and
 * slots; counting its types decides how large each array is, and a mask made from the same
 * constant has one flag byte per value, at the same slot. Bools have no flags, so masked
 * operations pass over them. Copies between arrays of different sizes stop at the shorter one,
 * while copies between different layouts go through an index map. Whatever is created here has to
 * be destroyed with the allocator that made it.
 */
#include "Runtime/Animation/Animus/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace animus
{
namespace
{
// Bools and triggers share one count because they share one array of values.
struct ValueKindCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

// A null constant counts as an empty one, so the create functions still return an array or mask
// without values. An entry of an unknown type is not counted and gets no storage.
ValueKindCounts CountValueKinds(const ValueArrayConstant* constant)
{
    ValueKindCounts counts;
    if (constant == nullptr)
        return counts;
    for (const ValueConstant& entry : constant->m_ValueArray)
        switch (entry.m_Type)
        {
            case kPositionType: ++counts.positions; break;
            case kQuaternionType: ++counts.quaternions; break;
            case kScaleType: ++counts.scales; break;
            case kFloatType: ++counts.floats; break;
            case kInt32Type: ++counts.ints; break;
            case kBoolType:
            case kTriggerType: ++counts.bools; break;
            default: break;
        }
    return counts;
}

// Rounds offset up to a multiple of align: 20 with align 16 gives 35 / 16 * 16 = 32, and 32 stays
// 32. The align must not be 0.
size_t AlignValueOffset(size_t offset, size_t align)
{
    return (offset + align - 1) / align * align;
}

// Takes the next count elements of the block for one array and moves offset past them, so the
// order of calls is the layout. An empty array gets a null pointer, but the offset is still
// aligned, just as it is when the size is added up.
template <class T>
void CarveValues(char* block, size_t& offset, BlobArray<T>& array, uint32_t count, size_t align)
{
    offset = AlignValueOffset(offset, align);
    array.count = count;
    array.data = count != 0 ? reinterpret_cast<T*>(block + offset) : nullptr;
    offset += sizeof(T) * count;
}

// Copies the slots both arrays have; further destination slots keep their values. The bytes are
// copied as they are, so T must be trivially copyable and the two ranges must not overlap. The
// zero check keeps null pointers of empty arrays out of memcpy.
template <class T>
void CopyPlainValues(const BlobArray<T>& source, BlobArray<T>& destination)
{
    const uint32_t count = std::min(source.count, destination.count);
    if (count != 0)
        std::memcpy(destination.begin(), source.begin(), sizeof(T) * count);
}

// The flags limit the range too: with 5 source values, 4 destination values and 3 flags, only
// slots 0 to 2 are looked at. Slots with a zero flag keep the destination's value.
template <class T>
void MaskedCopyValues(const BlobArray<T>& source, BlobArray<T>& destination, const BlobArray<uint8_t>& flags)
{
    const uint32_t count = std::min({source.count, destination.count, flags.count});
    for (uint32_t i = 0; i < count; ++i)
        if (flags[i] != 0)
            destination[i] = source[i];
}

// Copies one value of a's kind from slot a to slot b; false when either is
// out of its array.
bool CopyOneValue(const ValueConstant& a, const ValueArray& source, const ValueConstant& b, ValueArray& destination)
{
    // One generic lambda serves all kinds, as each call passes two arrays of the same element
    // type. The slots are checked separately because the two layouts can place a value at
    // different indices.
    auto copy = [&](const auto& from, auto& to) {
        if (a.m_Index >= from.count || b.m_Index >= to.count)
            return false;
        to[b.m_Index] = from[a.m_Index];
        return true;
    };
    // The type of a picks the array on both sides and b's type is not looked at, so callers
    // compare the types first.
    switch (a.m_Type)
    {
        case kPositionType: return copy(source.m_PositionValues, destination.m_PositionValues);
        case kQuaternionType: return copy(source.m_QuaternionValues, destination.m_QuaternionValues);
        case kScaleType: return copy(source.m_ScaleValues, destination.m_ScaleValues);
        case kFloatType: return copy(source.m_FloatValues, destination.m_FloatValues);
        case kInt32Type: return copy(source.m_IntValues, destination.m_IntValues);
        case kBoolType:
        case kTriggerType: return copy(source.m_BoolValues, destination.m_BoolValues);
        default: return false;
    }
}

// Calls f on the five flag arrays of a mask. A new kind of flag has to be added here and in the
// pair version below, or the whole-mask operations will miss it.
template <class F>
void EachMaskArray(ValueArrayMask& mask, F f)
{
    f(mask.m_PositionValues);
    f(mask.m_QuaternionValues);
    f(mask.m_ScaleValues);
    f(mask.m_FloatValues);
    f(mask.m_IntValues);
}

// Pairs flag arrays of the same kind; f has to deal with differing counts itself.
template <class F>
void EachMaskPair(const ValueArrayMask& source, ValueArrayMask& destination, F f)
{
    f(source.m_PositionValues, destination.m_PositionValues);
    f(source.m_QuaternionValues, destination.m_QuaternionValues);
    f(source.m_ScaleValues, destination.m_ScaleValues);
    f(source.m_FloatValues, destination.m_FloatValues);
    f(source.m_IntValues, destination.m_IntValues);
}
} // namespace

// Header and values live in one allocation, so the array pointers point into the block that starts
// with the header itself. Returns null when the allocation fails.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const ValueKindCounts counts = CountValueKinds(constant);
    // The header, the vectors, the four-byte values, then the bools.
    size_t size = sizeof(ValueArray);
    // These steps must match the order and alignment of the carving below; otherwise the last
    // arrays would run past the block. Floats and ints need one alignment between them, since both
    // are four bytes wide, and bools need none.
    size = AlignValueOffset(size, 16) + sizeof(float3) * counts.positions;
    size = AlignValueOffset(size, 16) + sizeof(float4) * counts.quaternions;
    size = AlignValueOffset(size, 16) + sizeof(float3) * counts.scales;
    size = AlignValueOffset(size, 4) + sizeof(float) * counts.floats + sizeof(int32_t) * counts.ints;
    size += counts.bools;
    char* block = static_cast<char*>(allocator.Allocate(size, 64));
    if (block == nullptr)
        return nullptr;
    // Clearing comes before the header is constructed, as it would otherwise wipe the header.
    std::memset(block, 0, size);
    ValueArray* values = new (block) ValueArray();
    size_t offset = sizeof(ValueArray);
    CarveValues(block, offset, values->m_PositionValues, counts.positions, 16);
    CarveValues(block, offset, values->m_QuaternionValues, counts.quaternions, 16);
    CarveValues(block, offset, values->m_ScaleValues, counts.scales, 16);
    CarveValues(block, offset, values->m_FloatValues, counts.floats, 4);
    CarveValues(block, offset, values->m_IntValues, counts.ints, 4);
    CarveValues(block, offset, values->m_BoolValues, counts.bools, 1);
    // A zero quaternion is no rotation, so w is set to give the identity (0, 0, 0, 1). Scales
    // likewise start at 1, while the other kinds start at zero or false.
    for (float4& q : values->m_QuaternionValues)
        q.w = 1.0f;
    for (float3& s : values->m_ScaleValues)
        s.x = s.y = s.z = 1.0f;
    return values;
}

// Counts every kind but gives storage to the floats alone, for uses that need no other values.
// Float slots are the same as in a full array made from the same constant, so the two can be
// copied to each other with the float functions.
ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const uint32_t floats = CountValueKinds(constant).floats;
    const size_t size = AlignValueOffset(sizeof(ValueArray), 4) + sizeof(float) * floats;
    char* block = static_cast<char*>(allocator.Allocate(size, 64));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, size);
    ValueArray* values = new (block) ValueArray();
    size_t offset = sizeof(ValueArray);
    CarveValues(block, offset, values->m_FloatValues, floats, 4);
    return values;
}

// One deallocation frees header and values together. Null is accepted, so a failed create can be
// passed on here.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

// Unlike a value array, a mask takes two allocations: the header and one block with the flags of
// all kinds. All flags start cleared.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const ValueKindCounts counts = CountValueKinds(constant);
    void* header = allocator.Allocate(sizeof(ValueArrayMask), 8);
    if (header == nullptr)
        return nullptr;
    ValueArrayMask* mask = new (header) ValueArrayMask();
    const size_t flags = size_t(counts.positions) + counts.quaternions + counts.scales + counts.floats + counts.ints;
    // A mask without flags is a valid result and has no second block.
    if (flags == 0)
        return mask;
    char* block = static_cast<char*>(allocator.Allocate(flags, 1));
    if (block == nullptr)
    {
        // The header is given back, so a failure leaves nothing allocated.
        allocator.Deallocate(header);
        return nullptr;
    }
    std::memset(block, 0, flags);
    // Carving gives a kind without values a null pointer, so the block's start is stored again
    // afterwards. With 0 positions and 3 floats, the position array has count 0 but still points
    // at the block, which is how the destroy function finds it.
    size_t offset = 0;
    CarveValues(block, offset, mask->m_PositionValues, counts.positions, 1);
    CarveValues(block, offset, mask->m_QuaternionValues, counts.quaternions, 1);
    CarveValues(block, offset, mask->m_ScaleValues, counts.scales, 1);
    CarveValues(block, offset, mask->m_FloatValues, counts.floats, 1);
    CarveValues(block, offset, mask->m_IntValues, counts.ints, 1);
    // The position flags hold the block's start, even without positions.
    mask->m_PositionValues.data = reinterpret_cast<uint8_t*>(block);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    // The flags go first, because their address is stored in the header.
    if (uint8_t* block = mask->m_PositionValues.begin())
        allocator.Deallocate(block);
    allocator.Deallocate(mask);
}

// Values are matched by slot, not by ID, so both arrays should come from the same constant or from
// layouts that agree slot for slot.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyPlainValues(source.m_PositionValues, destination.m_PositionValues);
    CopyPlainValues(source.m_QuaternionValues, destination.m_QuaternionValues);
    CopyPlainValues(source.m_ScaleValues, destination.m_ScaleValues);
    CopyPlainValues(source.m_FloatValues, destination.m_FloatValues);
    CopyPlainValues(source.m_IntValues, destination.m_IntValues);
    CopyPlainValues(source.m_BoolValues, destination.m_BoolValues);
}

void ValueArrayCopyFloats(const ValueArray& source, ValueArray& destination)
{
    CopyPlainValues(source.m_FloatValues, destination.m_FloatValues);
}

void ValueArrayMaskedCopyFloats(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    MaskedCopyValues(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
}

// Bools are left as they are in the destination, since a mask has no flags for them.
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    MaskedCopyValues(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues);
    MaskedCopyValues(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues);
    MaskedCopyValues(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues);
    MaskedCopyValues(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
    MaskedCopyValues(source.m_IntValues, destination.m_IntValues, mask.m_IntValues);
}

// Map holds one destination entry index for each source entry and must be at least that long; a
// negative or too large index skips the entry. If two source entries map to the same destination,
// the later one wins.
void ValueArrayCopyByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                         const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_ValueArray.count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= destinationConstant.m_ValueArray.count)
            continue;
        const ValueConstant& a = sourceConstant.m_ValueArray[i];
        const ValueConstant& b = destinationConstant.m_ValueArray[uint32_t(j)];
        // Types must be equal, so a bool is not copied to a trigger although both lie in the bool
        // array.
        if (a.m_Type == b.m_Type)
            CopyOneValue(a, source, b, destination);
    }
}

// Here map has one source entry index per destination entry, so its length follows the destination
// constant. One source value can fill several destinations: a map of {2, -1, 2} copies source
// entry 2 to entries 0 and 2 and leaves entry 1 alone.
void ValueArrayCopyByReverseMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_ValueArray.count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= sourceConstant.m_ValueArray.count)
            continue;
        const ValueConstant& a = sourceConstant.m_ValueArray[uint32_t(j)];
        const ValueConstant& b = destinationConstant.m_ValueArray[i];
        if (a.m_Type == b.m_Type)
            CopyOneValue(a, source, b, destination);
    }
}

void SetValueMask(ValueArrayMask& mask, bool flag)
{
    // Flags are single bytes, so memset can write the value 1 to each of them.
    EachMaskArray(mask, [flag](BlobArray<uint8_t>& flags) {
        if (flags.count != 0)
            std::memset(flags.begin(), flag ? 1 : 0, flags.count);
    });
}

void SetFloatValueMask(ValueArrayMask& mask, bool flag)
{
    if (mask.m_FloatValues.count != 0)
        std::memset(mask.m_FloatValues.begin(), flag ? 1 : 0, mask.m_FloatValues.count);
}

// Flags beyond the shorter array keep their value in the destination.
void CopyValueMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    EachMaskPair(source, destination, [](const BlobArray<uint8_t>& from, BlobArray<uint8_t>& to) {
        const uint32_t count = std::min(from.count, to.count);
        if (count != 0)
            std::memcpy(to.begin(), from.begin(), count);
    });
}

void CopyFloatValueMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    const uint32_t count = std::min(source.m_FloatValues.count, destination.m_FloatValues.count);
    if (count != 0)
        std::memcpy(destination.m_FloatValues.begin(), source.m_FloatValues.begin(), count);
}

void OrValueMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    // The result is written as 0 or 1 whatever nonzero values the flags had: 2 or 0 gives 1.
    EachMaskPair(source, destination, [](const BlobArray<uint8_t>& from, BlobArray<uint8_t>& to) {
        const uint32_t count = std::min(from.count, to.count);
        for (uint32_t i = 0; i < count; ++i)
            to[i] = uint8_t(to[i] != 0 || from[i] != 0);
    });
}

void OrFloatValueMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    const uint32_t count = std::min(source.m_FloatValues.count, destination.m_FloatValues.count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_FloatValues[i] = uint8_t(destination.m_FloatValues[i] != 0 || source.m_FloatValues[i] != 0);
}

// A flag stays set only where both masks have it. Destination flags beyond the source's count are
// not touched.
void AndValueMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    EachMaskPair(source, destination, [](const BlobArray<uint8_t>& from, BlobArray<uint8_t>& to) {
        const uint32_t count = std::min(from.count, to.count);
        for (uint32_t i = 0; i < count; ++i)
            to[i] = uint8_t(to[i] != 0 && from[i] != 0);
    });
}

// Any nonzero flag becomes 0 and zero becomes 1, so inverting twice restores which flags are set,
// though a 2 comes back as 1.
void InvertValueMask(ValueArrayMask& mask)
{
    EachMaskArray(mask, [](BlobArray<uint8_t>& flags) {
        for (uint32_t i = 0; i < flags.count; ++i)
            flags[i] = uint8_t(flags[i] == 0);
    });
}

// The three numbers are slots in the position, quaternion and scale arrays, not entry indices of a
// constant. A negative slot means that part is skipped, so a transform with only a rotation can
// pass -1 for the other two.
void CopyTransformValues(int32_t position, int32_t rotation, int32_t scale, const ValueArray& source,
                         ValueArray& destination)
{
    // The same slot is used on both sides and must exist in both arrays. Testing the sign first
    // keeps a negative slot from turning into a large unsigned index.
    auto copy = [](int32_t slot, const auto& from, auto& to) {
        if (slot >= 0 && uint32_t(slot) < from.count && uint32_t(slot) < to.count)
            to[uint32_t(slot)] = from[uint32_t(slot)];
    };
    copy(position, source.m_PositionValues, destination.m_PositionValues);
    copy(rotation, source.m_QuaternionValues, destination.m_QuaternionValues);
    copy(scale, source.m_ScaleValues, destination.m_ScaleValues);
}

void SetTransformValueMask(int32_t position, int32_t rotation, int32_t scale, ValueArrayMask& mask, bool flag)
{
    // Slots are treated as in the value copy above: a negative one, or one past the flags, changes
    // nothing.
    auto set = [flag](int32_t slot, BlobArray<uint8_t>& flags) {
        if (slot >= 0 && uint32_t(slot) < flags.count)
            flags[uint32_t(slot)] = flag ? 1 : 0;
    };
    set(position, mask.m_PositionValues);
    set(rotation, mask.m_QuaternionValues);
    set(scale, mask.m_ScaleValues);
}

// Copies the flag bytes whether set or cleared, so a cleared source flag also clears the
// destination's.
void CopyTransformValueMask(int32_t position, int32_t rotation, int32_t scale, const ValueArrayMask& source,
                            ValueArrayMask& destination)
{
    auto copy = [](int32_t slot, const BlobArray<uint8_t>& from, BlobArray<uint8_t>& to) {
        if (slot >= 0 && uint32_t(slot) < from.count && uint32_t(slot) < to.count)
            to[uint32_t(slot)] = from[uint32_t(slot)];
    };
    copy(position, source.m_PositionValues, destination.m_PositionValues);
    copy(rotation, source.m_QuaternionValues, destination.m_QuaternionValues);
    copy(scale, source.m_ScaleValues, destination.m_ScaleValues);
}
} // namespace animus
