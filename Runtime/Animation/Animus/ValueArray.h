// The value arrays an evaluation produces and consumes (ValueArray, defined
// with the controller's records in BlendTreeConstant.h: positions,
// rotations and scales in four lanes, floats, integers, bools), their masks
// (one flag a slot: written in this pass) and the copies and mask
// operations the playables run every frame.
//
// The layout of an array is a ValueArrayConstant: each entry's type picks
// the kind (1 float, 3 int, 4 bool and 9 trigger, 6 position, 7 rotation,
// 8 scale) and its index the slot; other types are passed over. Apart from
// the create functions nothing allocates. Memory the caller owns; any
// thread.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/BlendTreeConstant.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"

#include <cstdint>

namespace animus
{
enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10,
};

// Flags for positions, rotations, scales, floats and integers (bools have
// none), in one block that the position flags start.
struct ValueArrayMask
{
    BlobArray<uint8_t> m_PositionValues;
    BlobArray<uint8_t> m_QuaternionValues;
    BlobArray<uint8_t> m_ScaleValues;
    BlobArray<uint8_t> m_FloatValues;
    BlobArray<uint8_t> m_IntValues;
};

// One block sized from constant: positions (0, 0, 0), rotations identity,
// scales (1, 1, 1), the rest zero; null when the memory is not there.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
// Only the floats (zero), one per float entry; the other kinds empty.
ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// All flags clear.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);

// Each kind: the smaller of the two counts.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void ValueArrayCopyFloats(const ValueArray& source, ValueArray& destination);
void ValueArrayMaskedCopyFloats(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// Every slot below the destination's count whose flag is set (bools aside).
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// Entry i of the source constant onto entry map[i] of the destination's
// (-1 for none), when both are of one kind and their slots are in range.
void ValueArrayCopyByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                         const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
// Entry map[i] of the source constant onto entry i of the destination's.
void ValueArrayCopyByReverseMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                const int32_t* map);

void SetValueMask(ValueArrayMask& mask, bool flag);
void SetFloatValueMask(ValueArrayMask& mask, bool flag);
// Each flag array over the destination's count (no more than the source's).
void CopyValueMask(const ValueArrayMask& source, ValueArrayMask& destination);
void CopyFloatValueMask(const ValueArrayMask& source, ValueArrayMask& destination);
void OrValueMask(const ValueArrayMask& source, ValueArrayMask& destination);
void OrFloatValueMask(const ValueArrayMask& source, ValueArrayMask& destination);
void AndValueMask(const ValueArrayMask& source, ValueArrayMask& destination);
void InvertValueMask(ValueArrayMask& mask);

// The root transform's three slots (-1 for a kind not bound).
void CopyTransformValues(int32_t position, int32_t rotation, int32_t scale, const ValueArray& source,
                         ValueArray& destination);
void SetTransformValueMask(int32_t position, int32_t rotation, int32_t scale, ValueArrayMask& mask, bool flag);
void CopyTransformValueMask(int32_t position, int32_t rotation, int32_t scale, const ValueArrayMask& source,
                            ValueArrayMask& destination);
} // namespace animus
