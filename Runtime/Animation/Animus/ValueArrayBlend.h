// The blending of value arrays: a mixer accumulates its inputs by weight
// (rotations on the half-sphere of the sum so far, integers from the input
// of the largest weight, the first on a tie) and completes the sum with the
// defaults for the weight left below 1, never dividing by the total; a layer
// mixer lays a layer's values over the result below it, overriding or
// adding by the layer's weight.
//
// Only slots whose mask flag is set take part; every array, mask and weight
// array is of one layout. Memory the caller owns; any thread.
#pragma once

#include "Runtime/Animation/Animus/ValueArray.h"

#include <cstdint>

namespace animus
{
// The weight accumulated in each slot while mixing (positions, rotations,
// scales, integers, floats), in one block.
struct ValueArrayWeight
{
    BlobArray<float> m_PositionValues;
    BlobArray<float> m_QuaternionValues;
    BlobArray<float> m_ScaleValues;
    BlobArray<float> m_IntValues;
    BlobArray<float> m_FloatValues;
};

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);

// Which slots an operation visits: every value, the floats only, or the
// root transform's three slots (-1 for a kind not bound).
struct ValueBlendSlots
{
    enum Scope
    {
        kAll,
        kFloats,
        kTransform,
    };
    Scope scope = kAll;
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t scale = -1;

    static ValueBlendSlots All() { return ValueBlendSlots(); }
    static ValueBlendSlots Floats()
    {
        ValueBlendSlots slots;
        slots.scope = kFloats;
        return slots;
    }
    static ValueBlendSlots Transform(int32_t position, int32_t rotation, int32_t scale)
    {
        ValueBlendSlots slots;
        slots.scope = kTransform;
        slots.position = position;
        slots.rotation = rotation;
        slots.scale = scale;
        return slots;
    }
};

// One input of weight w into the sum in destination (over the destination's
// counts, where the source's flag is set).
void ValueArrayAccumulate(const ValueBlendSlots& slots, const ValueArray& source, const ValueArrayMask& sourceMask,
                          ValueArray& destination, ValueArrayMask& destinationMask, ValueArrayWeight& weights, float w);
// The sum completed with defaults (none: a plain weighted sum) for the weight
// below 1, rotations normalized.
void ValueArrayCompleteWithDefaults(const ValueBlendSlots& slots, const ValueArray* defaults,
                                    const ValueArrayMask& destinationMask, const ValueArrayWeight& weights,
                                    ValueArray& destination);
// A layer's values (where its mask is set, over its counts) laid over
// destination with weight w, the base being destination's value where its
// flag is set, else the default.
void ValueArrayLayerBlend(const ValueBlendSlots& slots, const ValueArray* defaults, const ValueArray& source,
                          const ValueArrayMask& sourceMask, bool additive, ValueArray& destination,
                          ValueArrayMask& destinationMask, float w);
} // namespace animus
