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

// An additive clip's values as differences from a reference pose, where the
// mask is set (over the values' counts): positions, scales and floats
// minus the reference, rotations conjugate(reference) * value, normalized;
// integers untouched.
void ValueArraySubtractReference(const ValueBlendSlots& slots, const ValueArray& reference, const ValueArrayMask& mask,
                                 ValueArray& values);
// w times the difference a - b added onto destination where the mask is
// set (over the destination's counts): rotations by the weighted
// conjugate(b) * a, the product normalized; integers untouched.
void ValueArrayAddDelta(const ValueBlendSlots& slots, const ValueArray& a, const ValueArray& b,
                        const ValueArrayMask& mask, ValueArray& destination, float w);
// The root transform's three slots (-1 skipped) against whole transforms;
// no mask.
void TransformValueSubtractReference(int32_t position, int32_t rotation, int32_t scale, const xform& reference,
                                     ValueArray& values);
void TransformValueAddDelta(int32_t position, int32_t rotation, int32_t scale, const xform& a, const xform& b,
                            ValueArray& destination, float w);

// The families by name: every value, the floats only, or the root
// transform's three slots.
inline void ValueArrayAccumulateFloats(const ValueArray& source, const ValueArrayMask& sourceMask,
                                       ValueArray& destination, ValueArrayMask& destinationMask,
                                       ValueArrayWeight& weights, float w)
{
    ValueArrayAccumulate(ValueBlendSlots::Floats(), source, sourceMask, destination, destinationMask, weights, w);
}
inline void TransformValueAccumulate(int32_t position, int32_t rotation, int32_t scale, const ValueArray& source,
                                     const ValueArrayMask& sourceMask, ValueArray& destination,
                                     ValueArrayMask& destinationMask, ValueArrayWeight& weights, float w)
{
    ValueArrayAccumulate(ValueBlendSlots::Transform(position, rotation, scale), source, sourceMask, destination,
                         destinationMask, weights, w);
}
inline void ValueArrayCompleteWithDefaultsFloats(const ValueArray* defaults, const ValueArrayMask& destinationMask,
                                                 const ValueArrayWeight& weights, ValueArray& destination)
{
    ValueArrayCompleteWithDefaults(ValueBlendSlots::Floats(), defaults, destinationMask, weights, destination);
}
inline void TransformValueCompleteWithDefaults(int32_t position, int32_t rotation, int32_t scale,
                                               const ValueArray* defaults, const ValueArrayMask& destinationMask,
                                               const ValueArrayWeight& weights, ValueArray& destination)
{
    ValueArrayCompleteWithDefaults(ValueBlendSlots::Transform(position, rotation, scale), defaults, destinationMask,
                                   weights, destination);
}
inline void ValueArrayLayerBlendFloats(const ValueArray* defaults, const ValueArray& source,
                                       const ValueArrayMask& sourceMask, bool additive, ValueArray& destination,
                                       ValueArrayMask& destinationMask, float w)
{
    ValueArrayLayerBlend(ValueBlendSlots::Floats(), defaults, source, sourceMask, additive, destination,
                         destinationMask, w);
}
inline void TransformValueLayerBlend(int32_t position, int32_t rotation, int32_t scale, const ValueArray* defaults,
                                     const ValueArray& source, const ValueArrayMask& sourceMask, bool additive,
                                     ValueArray& destination, ValueArrayMask& destinationMask, float w)
{
    ValueArrayLayerBlend(ValueBlendSlots::Transform(position, rotation, scale), defaults, source, sourceMask,
                         additive, destination, destinationMask, w);
}
inline void ValueArraySubtractReferenceFloats(const ValueArray& reference, const ValueArrayMask& mask,
                                              ValueArray& values)
{
    ValueArraySubtractReference(ValueBlendSlots::Floats(), reference, mask, values);
}
inline void ValueArrayAddDeltaFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                                     ValueArray& destination, float w)
{
    ValueArrayAddDelta(ValueBlendSlots::Floats(), a, b, mask, destination, w);
}
} // namespace animus
