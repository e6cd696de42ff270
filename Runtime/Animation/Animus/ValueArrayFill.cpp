/*
 * Moves animation values between three layouts: a clip's flat run of sampled curve floats,
 * slot-indexed value arrays with a byte mask beside them, and skeleton poses with one transform
 * per node. The writing functions find a slot's first curve through the binding's maps and set its
 * mask to 1, or fall back to the default value and a flag picked by the caller. The delta
 * functions use the same maps but take start, stop and reference values from the clip constant.
 * The pose functions carry slots to node transforms and back. Nothing here resizes an output, so
 * callers size the arrays first, and output slots past the end are skipped.
 */
#include "Runtime/Animation/Animus/ValueArrayFill.h"

#include "Runtime/Animation/Animus/ClipEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace animus
{
namespace
{
// The curve of slot i in map, -1 when there is none or its run of width
// curves is not inside count floats.
int32_t FillCurve(const int16_t* map, uint32_t mapCount, uint32_t i, uint32_t width, uint32_t count)
{
    if (map == nullptr || i >= mapCount)
        return -1;
    // The map holds the index of the first curve, and the rest of the run follows it. With width 3
    // and count 10, curve 7 passes because 7 + 3 = 10, while curve 8 gives -1. The delta functions
    // pass width 0 and UINT32_MAX, so this test lets through whatever is not negative and
    // FillDelta does the range check.
    const int32_t c = map[i];
    return c >= 0 && uint32_t(c) + width <= count ? c : -1;
}

// Reads four consecutive floats as x, y, z, w and scales them to unit length. The caller has
// already checked that q + 4 stays within the values.
float4 FillRotation(const float* v, int32_t q)
{
    const float4 r{v[q], v[q + 1], v[q + 2], v[q + 3]};
    const float length2 = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    // The comparison is negated so that a NaN length also ends up in this branch; a plain "less or
    // equal" test would let it through to the division. A near-zero quaternion has no usable
    // direction and becomes the identity.
    if (!(length2 > 1e-30f))
        return float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = 1.0f / std::sqrt(length2);
    return float4{r.x * inverse, r.y * inverse, r.z * inverse, r.w * inverse};
}

uint32_t FillEulerOrder(const ClipValueBinding& binding, uint32_t i)
{
    // The order goes through uint16_t first so that a negative int16_t is not sign-extended: -1
    // becomes 65535 rather than 4294967295. Without an order table the order is 0.
    return binding.eulerOrder != nullptr && i < binding.rotationCount ? uint32_t(uint16_t(binding.eulerOrder[i])) : 0;
}

// Single-slot counterpart of FillVectors. It does not check i against out or mask;
// WriteTransformValues does that before calling.
void FillVector(const BlobArray<float3>& defaults, const float* v, uint32_t count, const int16_t* map,
                uint32_t mapCount, BlobArray<float3>& out, BlobArray<uint8_t>& mask, uint8_t defaultFlag, uint32_t i)
{
    const int32_t c = FillCurve(map, mapCount, i, 3, count);
    if (c >= 0)
    {
        out[i] = float3{v[c], v[c + 1], v[c + 2], 0.0f};
        mask[i] = 1;
        return;
    }
    // When the defaults are shorter than the output, the slot keeps the value it had, yet its mask
    // is still overwritten below.
    if (i < defaults.count)
        out[i] = defaults[i];
    mask[i] = defaultFlag;
}

// Single-slot counterpart of FillQuaternions, with the same order of preference: quaternion
// curves, then Euler curves, then the default. The caller checks i against both output counts.
void FillQuaternion(const ValueArray& defaults, const float* v, uint32_t count, const ClipValueBinding& binding,
                    ValueArray& out, ValueArrayMask& mask, uint8_t defaultFlag, uint32_t i)
{
    // The two lookups share rotationCount but need runs of different width, four floats against
    // three. A quaternion run that does not fit in count therefore still leaves the Euler curves a
    // chance.
    const int32_t q = FillCurve(binding.quaternion, binding.rotationCount, i, 4, count);
    const int32_t e = FillCurve(binding.euler, binding.rotationCount, i, 3, count);
    if (q >= 0)
        out.m_QuaternionValues[i] = FillRotation(v, q);
    else if (e >= 0)
        out.m_QuaternionValues[i] = EulerToQuaternion(v[e], v[e + 1], v[e + 2], FillEulerOrder(binding, i));
    else
    {
        if (i < defaults.m_QuaternionValues.count)
            out.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
        mask.m_QuaternionValues[i] = defaultFlag;
        return;
    }
    mask.m_QuaternionValues[i] = 1;
}

// Positions or scales: the three curves of a slot, else its default.
// Positions or scales: the three curves of a slot, else its default. The
// loops over whole arrays work on local copies of every pointer and count:
// the flags' byte stores may alias anything, and the fields would otherwise
// be read again for each slot.
void FillVectors(const BlobArray<float3>& defaults, const float* v, uint32_t count, const int16_t* map,
                 uint32_t mapCount, BlobArray<float3>& out, BlobArray<uint8_t>& mask, uint8_t defaultFlag,
                 const BlobArray<uint8_t>* filter)
{
    const uint32_t slots = std::min(out.count, mask.count);
    float3* const o = out.begin();
    uint8_t* const m = mask.begin();
    const float3* const d = defaults.begin();
    // Null pointers are turned into zero counts here and below, so the loop needs only an index
    // comparison per slot and never touches a missing table.
    const uint32_t defaultCount = d != nullptr ? defaults.count : 0;
    const uint8_t* const f = filter != nullptr ? filter->begin() : nullptr;
    const uint32_t filterCount = f != nullptr ? filter->count : 0;
    const uint32_t mapped = map != nullptr ? mapCount : 0;
    for (uint32_t i = 0; i < slots; ++i)
    {
        // A skipped slot keeps both its value and its mask, unlike a slot without a curve, which
        // gets the default and the flag. A filter that is present but has no data yields
        // filterCount 0 and so skips every slot.
        if (filter != nullptr && (i >= filterCount || f[i] == 0))
            continue;
        const int32_t c = i < mapped ? map[i] : -1;
        // This is the test of FillCurve written out on the local copies. Callers pass count 0 when
        // there are no values, which makes it fail for every curve, so v is not read.
        if (c >= 0 && uint32_t(c) + 3 <= count)
        {
            o[i] = float3{v[c], v[c + 1], v[c + 2], 0.0f};
            m[i] = 1;
            continue;
        }
        if (i < defaultCount)
            o[i] = d[i];
        m[i] = defaultFlag;
    }
}

void FillQuaternions(const ValueArray& defaults, const float* v, uint32_t count, const ClipValueBinding& binding,
                     ValueArray& out, ValueArrayMask& mask, uint8_t defaultFlag, const ValueArrayMask* filter)
{
    const uint32_t slots = std::min(out.m_QuaternionValues.count, mask.m_QuaternionValues.count);
    float4* const o = out.m_QuaternionValues.begin();
    uint8_t* const m = mask.m_QuaternionValues.begin();
    const float4* const d = defaults.m_QuaternionValues.begin();
    const uint32_t defaultCount = d != nullptr ? defaults.m_QuaternionValues.count : 0;
    const uint8_t* const f = filter != nullptr ? filter->m_QuaternionValues.begin() : nullptr;
    const uint32_t filterCount = f != nullptr ? filter->m_QuaternionValues.count : 0;
    const int16_t* const quaternions = binding.quaternion;
    const int16_t* const eulers = binding.euler;
    const uint32_t mapped = binding.rotationCount;
    for (uint32_t i = 0; i < slots; ++i)
    {
        // As in FillVectors, a slot the filter leaves out keeps its old value and mask.
        if (filter != nullptr && (i >= filterCount || f[i] == 0))
            continue;
        const int32_t q = quaternions != nullptr && i < mapped ? quaternions[i] : -1;
        if (q >= 0 && uint32_t(q) + 4 <= count)
        {
            o[i] = FillRotation(v, q);
            m[i] = 1;
            continue;
        }
        // Reached only when the slot has no quaternion run that fits. A slot with both kinds of
        // curve is thus driven by its quaternion.
        const int32_t e = eulers != nullptr && i < mapped ? eulers[i] : -1;
        if (e >= 0 && uint32_t(e) + 3 <= count)
        {
            o[i] = EulerToQuaternion(v[e], v[e + 1], v[e + 2], FillEulerOrder(binding, i));
            m[i] = 1;
            continue;
        }
        if (i < defaultCount)
            o[i] = d[i];
        m[i] = defaultFlag;
    }
}

// The float slots: without a filter, every slot of the mapped run takes
// its curve in one tight loop and the rest their defaults.
void FillFloats(const ValueArray& defaults, const float* v, uint32_t count, const ClipValueBinding& binding,
                ValueArray& out, ValueArrayMask& mask, uint8_t defaultFlag, const ValueArrayMask* filter)
{
    const uint32_t slots = std::min(out.m_FloatValues.count, mask.m_FloatValues.count);
    float* const o = out.m_FloatValues.begin();
    uint8_t* const m = mask.m_FloatValues.begin();
    const float* const d = defaults.m_FloatValues.begin();
    const uint32_t defaultCount = d != nullptr ? defaults.m_FloatValues.count : 0;
    const uint8_t* const f = filter != nullptr ? filter->m_FloatValues.begin() : nullptr;
    const uint32_t filterCount = f != nullptr ? filter->m_FloatValues.count : 0;
    const int16_t* const map = binding.floats;
    const uint32_t mapped = map != nullptr ? binding.floatCount : 0;
    // Writes one slot from curve c, with -1 standing for no curve. Both paths below go through it,
    // so filtered and unfiltered writes treat defaults and flags alike.
    const auto fill = [&](uint32_t i, int32_t c) {
        if (c >= 0 && uint32_t(c) < count)
        {
            o[i] = v[c];
            m[i] = 1;
            return;
        }
        if (i < defaultCount)
            o[i] = d[i];
        m[i] = defaultFlag;
    };
    if (filter == nullptr)
    {
        // Splitting at the end of the map keeps the map test out of both loops. With 10 slots and
        // 6 mapped, slots 0 to 5 look up their curve and slots 6 to 9 go straight to the default.
        const uint32_t run = std::min(slots, mapped);
        for (uint32_t i = 0; i < run; ++i)
            fill(i, map[i]);
        for (uint32_t i = run; i < slots; ++i)
            fill(i, -1);
        return;
    }
    // With a filter, a slot that is zero or lies past the filter's end is left untouched, mask
    // included.
    for (uint32_t i = 0; i < slots; ++i)
        if (i < filterCount && f[i] != 0)
            fill(i, i < mapped ? map[i] : -1);
}

// Start, stop and reference of curve c + k: the deltas' members and the
// reference pose's value (the start without one); false past either table.
bool FillDelta(const ClipMuscleConstant& constant, int32_t c, uint32_t width, float* start, float* stop,
               float* reference)
{
    const BlobArray<ValueDelta>& deltas = constant.m_ValueArrayDelta;
    const BlobArray<float>& poses = constant.m_ValueArrayReferencePose;
    const bool hasReference = poses.begin() != nullptr;
    // The sum is made in 64 bits so that it cannot wrap. For c = 2 and width 3 both tables need at
    // least 5 entries. A reference pose that exists but is too short fails the whole read instead
    // of falling back to the start values.
    if (c < 0 || uint64_t(c) + width > deltas.count || deltas.begin() == nullptr ||
        (hasReference && uint64_t(c) + width > poses.count))
        return false;
    // Everything was checked before this loop, so a failed call leaves the three outputs
    // unwritten. Callers rely on that and use them only when the result is true.
    for (uint32_t k = 0; k < width; ++k)
    {
        start[k] = deltas[uint32_t(c) + k].m_Start;
        stop[k] = deltas[uint32_t(c) + k].m_Stop;
        reference[k] = hasReference ? poses[uint32_t(c) + k] : start[k];
    }
    return true;
}

void DeltaVectors(const ClipMuscleConstant& constant, const int16_t* map, uint32_t mapCount,
                  const BlobArray<uint8_t>& filter, BlobArray<float3>& start, BlobArray<float3>& stop,
                  BlobArray<float3>& reference)
{
    // One bound for all four arrays, so a slot is handled only if it exists in the three outputs
    // and in the filter.
    const uint32_t slots = std::min({start.count, stop.count, reference.count, filter.count});
    for (uint32_t i = 0; i < slots; ++i)
    {
        float s[3], e[3], r[3];
        // A slot that is filtered out or has no readable deltas keeps what the outputs held
        // before; nothing is reset to a default here. A missing curve arrives as -1, which
        // FillDelta rejects.
        if (filter[i] == 0 || !FillDelta(constant, FillCurve(map, mapCount, i, 0, UINT32_MAX), 3, s, e, r))
            continue;
        start[i] = float3{s[0], s[1], s[2], 0.0f};
        stop[i] = float3{e[0], e[1], e[2], 0.0f};
        reference[i] = float3{r[0], r[1], r[2], 0.0f};
    }
}

// Float version of DeltaVectors with the same rule: slots without a set filter byte or without
// deltas stay as they were in all three outputs.
void DeltaFloats(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const ValueArrayMask& filter,
                 ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const uint32_t slots = std::min({start.m_FloatValues.count, stop.m_FloatValues.count,
                                     reference.m_FloatValues.count, filter.m_FloatValues.count});
    for (uint32_t i = 0; i < slots; ++i)
    {
        float s, e, r;
        if (filter.m_FloatValues[i] == 0 ||
            !FillDelta(constant, FillCurve(binding.floats, binding.floatCount, i, 0, UINT32_MAX), 1, &s, &e, &r))
            continue;
        start.m_FloatValues[i] = s;
        stop.m_FloatValues[i] = e;
        reference.m_FloatValues[i] = r;
    }
}
} // namespace

// Writes the position, rotation and scale slots of one transform, each independent of the others.
// A negative or too large slot index means that part is left alone.
void WriteTransformValues(int32_t p, int32_t r, int32_t s, const ValueArray& defaults, const float* values,
                          uint32_t valueCount, const ClipValueBinding& binding, ValueArray& out, ValueArrayMask& mask,
                          bool defaultFlag)
{
    // Null values become a count of 0, so every curve lookup fails and the slots take their
    // defaults without the pointer being read.
    const uint32_t count = values != nullptr ? valueCount : 0;
    const uint8_t flag = defaultFlag ? 1 : 0;
    if (p >= 0 && uint32_t(p) < std::min(out.m_PositionValues.count, mask.m_PositionValues.count))
        FillVector(defaults.m_PositionValues, values, count, binding.position, binding.positionCount,
                   out.m_PositionValues, mask.m_PositionValues, flag, uint32_t(p));
    if (r >= 0 && uint32_t(r) < std::min(out.m_QuaternionValues.count, mask.m_QuaternionValues.count))
        FillQuaternion(defaults, values, count, binding, out, mask, flag, uint32_t(r));
    if (s >= 0 && uint32_t(s) < std::min(out.m_ScaleValues.count, mask.m_ScaleValues.count))
        FillVector(defaults.m_ScaleValues, values, count, binding.scale, binding.scaleCount, out.m_ScaleValues,
                   mask.m_ScaleValues, flag, uint32_t(s));
}

// Reads the deltas of one transform. Unlike GetClipValueDeltas, it assigns every part of the three
// results: a part that is masked out, out of range or without curves gets the neutral value, so
// callers need not initialise them.
void GetTransformStartStopReference(int32_t p, int32_t r, int32_t s, const ClipMuscleConstant& constant,
                                    const ClipValueBinding& binding, const ValueArrayMask& mask, xform& start,
                                    xform& stop, xform& reference)
{
    // Handles translation and scale alike; the member pointer selects which part of the three
    // transforms is written, and the fallback is its neutral value.
    auto vectorPart = [&](int32_t slot, const BlobArray<uint8_t>& flags, const int16_t* map, uint32_t mapCount,
                          float fallback, float3 xform::*part) {
        float a[3], e[3], f[3];
        if (slot >= 0 && uint32_t(slot) < flags.count && flags[uint32_t(slot)] != 0 &&
            FillDelta(constant, FillCurve(map, mapCount, uint32_t(slot), 0, UINT32_MAX), 3, a, e, f))
        {
            start.*part = float3{a[0], a[1], a[2], 0.0f};
            stop.*part = float3{e[0], e[1], e[2], 0.0f};
            reference.*part = float3{f[0], f[1], f[2], 0.0f};
            return;
        }
        // Translation (0, 0, 0, 0), scale (1, 1, 1, 1).
        start.*part = stop.*part = reference.*part = float3{fallback, fallback, fallback, fallback};
    };
    vectorPart(p, mask.m_PositionValues, binding.position, binding.positionCount, 0.0f, &xform::t);
    vectorPart(s, mask.m_ScaleValues, binding.scale, binding.scaleCount, 1.0f, &xform::s);

    // The identity is stored before any test, so the early return and the case where neither kind
    // of curve can be read both leave valid rotations.
    start.q = stop.q = reference.q = float4{0.0f, 0.0f, 0.0f, 1.0f};
    if (r < 0 || uint32_t(r) >= mask.m_QuaternionValues.count || mask.m_QuaternionValues[uint32_t(r)] == 0)
        return;
    float a[4], e[4], f[4];
    // The stored components are taken as they are, without the normalisation that FillRotation
    // applies to sampled curves.
    if (FillDelta(constant, FillCurve(binding.quaternion, binding.rotationCount, uint32_t(r), 0, UINT32_MAX), 4, a, e,
                  f))
    {
        start.q = float4{a[0], a[1], a[2], a[3]};
        stop.q = float4{e[0], e[1], e[2], e[3]};
        reference.q = float4{f[0], f[1], f[2], f[3]};
    }
    else if (FillDelta(constant, FillCurve(binding.euler, binding.rotationCount, uint32_t(r), 0, UINT32_MAX), 3, a,
                       e, f))
    {
        // Start, stop and reference are converted separately but with the same order, since all
        // three describe the same set of Euler curves.
        const uint32_t order = FillEulerOrder(binding, uint32_t(r));
        start.q = EulerToQuaternion(a[0], a[1], a[2], order);
        stop.q = EulerToQuaternion(e[0], e[1], e[2], order);
        reference.q = EulerToQuaternion(f[0], f[1], f[2], order);
    }
}

// Fills the slots of all five value kinds from one set of sampled floats. The filter limits
// positions, rotations, scales and floats; a null filter lets every slot through.
void WriteClipValues(const ValueArray& defaults, const float* values, uint32_t valueCount,
                     const ClipValueBinding& binding, uint32_t integerStride, ValueArray& out, ValueArrayMask& mask,
                     bool defaultFlag, const ValueArrayMask* filter)
{
    const uint32_t count = values != nullptr ? valueCount : 0;
    const uint8_t flag = defaultFlag ? 1 : 0;
    FillVectors(defaults.m_PositionValues, values, count, binding.position, binding.positionCount,
                out.m_PositionValues, mask.m_PositionValues, flag, filter != nullptr ? &filter->m_PositionValues : nullptr);

    FillQuaternions(defaults, values, count, binding, out, mask, flag, filter);

    FillVectors(defaults.m_ScaleValues, values, count, binding.scale, binding.scaleCount, out.m_ScaleValues,
                mask.m_ScaleValues, flag, filter != nullptr ? &filter->m_ScaleValues : nullptr);

    // Integers are written whatever the filter says.
    const uint32_t integers = std::min(out.m_IntValues.count, mask.m_IntValues.count);
    for (uint32_t i = 0; i < integers; ++i)
    {
        // The sampled float is not the integer itself but an index into the binding's integer
        // table.
        const int32_t c = FillCurve(binding.integers, binding.integerCount, i, 1, count);
        if (c >= 0)
        {
            // For example 2.7 selects entry 2, while -1.5 selects entry 0. Samples of 4294967296
            // or more, infinity included, become UINT64_MAX, which cannot be below the table count
            // and so lead to the default.
            const float sampled = values[c];
            // Truncated towards zero; negatives (and what is no number) 0.
            const uint64_t k = sampled > 0.0f ? (sampled < 4294967296.0f ? uint64_t(sampled) : UINT64_MAX) : 0;
            if (binding.integerTable != nullptr && k < binding.integerTableCount)
            {
                int32_t value;
                // Entry k starts k * integerStride elements of the table pointer's type from its
                // beginning. Copying the bytes puts no alignment demand on that address, which
                // reading through an int32_t pointer would.
                std::memcpy(&value, binding.integerTable + k * integerStride, sizeof(value));
                out.m_IntValues[i] = value;
                mask.m_IntValues[i] = 1;
                continue;
            }
        }
        // Reached when there is no curve, no table, or an index past the table's end; the first
        // two and the last are treated the same.
        if (i < defaults.m_IntValues.count)
            out.m_IntValues[i] = defaults.m_IntValues[i];
        mask.m_IntValues[i] = flag;
    }

    FillFloats(defaults, values, count, binding, out, mask, flag, filter);
}

// Writes just the float slots, through the same FillFloats as WriteClipValues, so both give equal
// results for them. The other value kinds and their masks are not touched.
void WriteClipFloatValues(const ValueArray& defaults, const float* values, uint32_t valueCount,
                          const ClipValueBinding& binding, ValueArray& out, ValueArrayMask& mask, bool defaultFlag,
                          const ValueArrayMask* filter)
{
    FillFloats(defaults, values, values != nullptr ? valueCount : 0, binding, out, mask, defaultFlag ? 1 : 0, filter);
}

// Collects the deltas of all slots except integers, which have no part here. Slots that are
// filtered out or have no readable deltas keep their previous contents, so callers that need
// neutral values there must set them beforehand.
void GetClipValueDeltas(const ClipMuscleConstant& constant, const ClipValueBinding& binding,
                        const ValueArrayMask& filter, ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    DeltaVectors(constant, binding.position, binding.positionCount, filter.m_PositionValues, start.m_PositionValues,
                 stop.m_PositionValues, reference.m_PositionValues);
    const uint32_t rotations = std::min({start.m_QuaternionValues.count, stop.m_QuaternionValues.count,
                                         reference.m_QuaternionValues.count, filter.m_QuaternionValues.count});
    for (uint32_t i = 0; i < rotations; ++i)
    {
        if (filter.m_QuaternionValues[i] == 0)
            continue;
        float s[4], e[4], r[4];
        // Quaternion curves win over Euler curves, as in FillQuaternions. A failed read has
        // written nothing, so the same buffers can serve the Euler attempt, which uses their first
        // three entries.
        if (FillDelta(constant, FillCurve(binding.quaternion, binding.rotationCount, i, 0, UINT32_MAX), 4, s, e, r))
        {
            start.m_QuaternionValues[i] = float4{s[0], s[1], s[2], s[3]};
            stop.m_QuaternionValues[i] = float4{e[0], e[1], e[2], e[3]};
            reference.m_QuaternionValues[i] = float4{r[0], r[1], r[2], r[3]};
        }
        else if (FillDelta(constant, FillCurve(binding.euler, binding.rotationCount, i, 0, UINT32_MAX), 3, s, e, r))
        {
            const uint32_t order = FillEulerOrder(binding, i);
            start.m_QuaternionValues[i] = EulerToQuaternion(s[0], s[1], s[2], order);
            stop.m_QuaternionValues[i] = EulerToQuaternion(e[0], e[1], e[2], order);
            reference.m_QuaternionValues[i] = EulerToQuaternion(r[0], r[1], r[2], order);
        }
    }
    DeltaVectors(constant, binding.scale, binding.scaleCount, filter.m_ScaleValues, start.m_ScaleValues,
                 stop.m_ScaleValues, reference.m_ScaleValues);
    DeltaFloats(constant, binding, filter, start, stop, reference);
}

void GetClipFloatDeltas(const ClipMuscleConstant& constant, const ClipValueBinding& binding,
                        const ValueArrayMask& filter, ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    DeltaFloats(constant, binding, filter, start, stop, reference);
}

// Builds node transforms from value slots, part by part; a part without a valid slot comes from
// the default pose of the same node. Nodes before firstNode are not written.
void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                            const int32_t* nodeToValue, SkeletonPose& pose, const int32_t* humanReverse,
                            uint32_t firstNode)
{
    if (nodeToValue == nullptr)
        return;
    const uint32_t nodes = std::min({skeleton.m_NodeCount, defaults.m_X.count, pose.m_X.count});
    for (uint32_t i = firstNode; i < nodes; ++i)
    {
        // Nodes with an entry other than -1 are skipped and keep the transform already in the
        // pose. The table is indexed by node, so it must reach as far as the loop does.
        if (humanReverse != nullptr && humanReverse[i] != -1)
            continue;
        // Each node owns three consecutive entries, for position, rotation and scale: node 4 uses
        // entries 12, 13 and 14. The table must therefore hold three entries for every node the
        // loop visits.
        const int32_t* slots = nodeToValue + 3 * size_t(i);
        xform& x = pose.m_X[i];
        const xform& d = defaults.m_X[i];
        x.t = slots[0] >= 0 && uint32_t(slots[0]) < values.m_PositionValues.count ? values.m_PositionValues[slots[0]]
                                                                                  : d.t;
        x.q = slots[1] >= 0 && uint32_t(slots[1]) < values.m_QuaternionValues.count
                  ? values.m_QuaternionValues[slots[1]]
                  : d.q;
        x.s = slots[2] >= 0 && uint32_t(slots[2]) < values.m_ScaleValues.count ? values.m_ScaleValues[slots[2]] : d.s;
    }
}
namespace
{
// The nodes from a up to (not including) b or the root: k = 0 is a itself.
// A walk never takes more steps than the skeleton has nodes, so that no
// parent loop runs on.
uint32_t FillChainLength(const Skeleton& skeleton, int32_t a, int32_t b)
{
    const Node* nodes = skeleton.m_Node.Get();
    uint32_t length = 0;
    // The range tests come before the parent is read, so a bad index ends the walk. With parents 5
    // to 3 to 1, a = 5 and b = 1 give length 2, for nodes 5 and 3. If b is not above a, the walk
    // goes on to the root and includes it.
    for (int32_t n = a; n >= 0 && n != b && uint32_t(n) < skeleton.m_NodeCount && length < skeleton.m_NodeCount;
         n = nodes[n].m_ParentId)
        ++length;
    return length;
}

// Climbs k parents from a without any checks of its own, so k must be below the length
// FillChainLength returned for the same a. In a chain 5, 3, 1, k = 1 gives node 3.
int32_t FillChainNode(const Skeleton& skeleton, int32_t a, uint32_t k)
{
    int32_t n = a;
    for (uint32_t step = 0; step < k; ++step)
        n = skeleton.m_Node.Get()[n].m_ParentId;
    return n;
}

const TransformValueSlots* FillNodeBinding(const TransformValueSlots* bindings, uint32_t bindingCount,
                                           const int32_t* nodeToBinding, int32_t node, int32_t& c)
{
    // Also hands the binding index back through c, because the chain reader needs it to find the
    // default transform. The node index is not checked here; it comes from a walk that kept it
    // within the skeleton.
    c = nodeToBinding != nullptr ? nodeToBinding[node] : -1;
    return bindings != nullptr && c >= 0 && uint32_t(c) < bindingCount ? &bindings[c] : nullptr;
}

template <class T>
bool FillSlot(const BlobArray<T>& array, int32_t slot)
{
    return slot >= 0 && uint32_t(slot) < array.count;
}
} // namespace

// Fills the pose for the nodes from a upwards, with b itself left out. Nodes without a binding
// keep their transform.
void SkeletonPoseChainFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                                 const TransformValueSlots* bindings, uint32_t bindingCount,
                                 const int32_t* nodeToBinding, SkeletonPose& pose, int32_t a, int32_t b)
{
    if (a == -1 || a == b || skeleton.m_Node.Get() == nullptr)
        return;
    // Root side first, without a list: each node found again from a.
    for (uint32_t k = FillChainLength(skeleton, a, b); k-- > 0;)
    {
        // Searching again from a each time costs extra steps in exchange for no storage: a chain
        // of 4 nodes takes 3 + 2 + 1 + 0 = 6 parent steps.
        const int32_t node = FillChainNode(skeleton, a, k);
        int32_t c;
        const TransformValueSlots* slots = FillNodeBinding(bindings, bindingCount, nodeToBinding, node, c);
        // The pose is indexed by node but the defaults by binding, so each index is checked
        // against its own array. A node without a default transform is skipped altogether, even if
        // its slots hold values.
        if (slots == nullptr || uint32_t(node) >= pose.m_X.count || uint32_t(c) >= defaults.m_X.count)
            continue;
        xform& x = pose.m_X[uint32_t(node)];
        const xform& d = defaults.m_X[uint32_t(c)];
        x.t = FillSlot(values.m_PositionValues, slots->position) ? values.m_PositionValues[slots->position] : d.t;
        x.q = FillSlot(values.m_QuaternionValues, slots->rotation) ? values.m_QuaternionValues[slots->rotation] : d.q;
        x.s = FillSlot(values.m_ScaleValues, slots->scale) ? values.m_ScaleValues[slots->scale] : d.s;
    }
}

// The reverse of SkeletonPoseChainFromValues: copies the chain's transforms into their value
// slots. It needs no defaults, and since it has no mask argument, callers must track which slots
// changed themselves.
void SkeletonPoseChainToValues(const Skeleton& skeleton, const SkeletonPose& pose,
                               const TransformValueSlots* bindings, uint32_t bindingCount,
                               const int32_t* nodeToBinding, ValueArray& values, int32_t a, int32_t b)
{
    if (a == -1 || a == b || skeleton.m_Node.Get() == nullptr)
        return;
    // Root side first, without a list: each node found again from a.
    for (uint32_t k = FillChainLength(skeleton, a, b); k-- > 0;)
    {
        const int32_t node = FillChainNode(skeleton, a, k);
        int32_t c;
        const TransformValueSlots* slots = FillNodeBinding(bindings, bindingCount, nodeToBinding, node, c);
        if (slots == nullptr || uint32_t(node) >= pose.m_X.count)
            continue;
        const xform& x = pose.m_X[uint32_t(node)];
        // Each part is stored on its own, so a binding with only a rotation slot updates that and
        // leaves the rest of the values alone.
        if (FillSlot(values.m_PositionValues, slots->position))
            values.m_PositionValues[slots->position] = x.t;
        if (FillSlot(values.m_QuaternionValues, slots->rotation))
            values.m_QuaternionValues[slots->rotation] = x.q;
        if (FillSlot(values.m_ScaleValues, slots->scale))
            values.m_ScaleValues[slots->scale] = x.s;
    }
}

// Copies transforms to value slots in plain index order. Here entry i of the pose belongs to
// binding i directly, without a node table in between, so the pose must be laid out in binding
// order.
void SkeletonPoseToValues(uint32_t count, const SkeletonPose& pose, const TransformValueSlots* bindings,
                          ValueArray& values)
{
    if (bindings == nullptr)
        return;
    // The count is limited by the pose only; bindings must hold at least that many entries.
    const uint32_t n = std::min(count, pose.m_X.count);
    for (uint32_t i = 0; i < n; ++i)
    {
        const xform& x = pose.m_X[i];
        if (FillSlot(values.m_PositionValues, bindings[i].position))
            values.m_PositionValues[bindings[i].position] = x.t;
        if (FillSlot(values.m_QuaternionValues, bindings[i].rotation))
            values.m_QuaternionValues[bindings[i].rotation] = x.q;
        if (FillSlot(values.m_ScaleValues, bindings[i].scale))
            values.m_ScaleValues[bindings[i].scale] = x.s;
    }
}
} // namespace animus
