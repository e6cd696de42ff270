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
    const int32_t c = map[i];
    return c >= 0 && uint32_t(c) + width <= count ? c : -1;
}

bool FillAllowed(const BlobArray<uint8_t>* filter, uint32_t i)
{
    return filter == nullptr || (i < filter->count && (*filter)[i] != 0);
}

float4 FillRotation(const float* v, int32_t q)
{
    const float4 r{v[q], v[q + 1], v[q + 2], v[q + 3]};
    const float length2 = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    if (!(length2 > 1e-30f))
        return float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = 1.0f / std::sqrt(length2);
    return float4{r.x * inverse, r.y * inverse, r.z * inverse, r.w * inverse};
}

uint32_t FillEulerOrder(const ClipValueBinding& binding, uint32_t i)
{
    return binding.eulerOrder != nullptr && i < binding.rotationCount ? uint32_t(uint16_t(binding.eulerOrder[i])) : 0;
}

// Positions or scales: the three curves of a slot, else its default.
void FillVectors(const BlobArray<float3>& defaults, const float* v, uint32_t count, const int16_t* map,
                 uint32_t mapCount, BlobArray<float3>& out, BlobArray<uint8_t>& mask, uint8_t defaultFlag,
                 const BlobArray<uint8_t>* filter)
{
    const uint32_t slots = std::min(out.count, mask.count);
    for (uint32_t i = 0; i < slots; ++i)
    {
        if (!FillAllowed(filter, i))
            continue;
        const int32_t c = FillCurve(map, mapCount, i, 3, count);
        if (c >= 0)
        {
            out[i] = float3{v[c], v[c + 1], v[c + 2], 0.0f};
            mask[i] = 1;
            continue;
        }
        if (i < defaults.count)
            out[i] = defaults[i];
        mask[i] = defaultFlag;
    }
}

void FillFloats(const ValueArray& defaults, const float* v, uint32_t count, const ClipValueBinding& binding,
                ValueArray& out, ValueArrayMask& mask, uint8_t defaultFlag, const ValueArrayMask* filter)
{
    const uint32_t slots = std::min(out.m_FloatValues.count, mask.m_FloatValues.count);
    for (uint32_t i = 0; i < slots; ++i)
    {
        if (!FillAllowed(filter != nullptr ? &filter->m_FloatValues : nullptr, i))
            continue;
        const int32_t c = FillCurve(binding.floats, binding.floatCount, i, 1, count);
        if (c >= 0)
        {
            out.m_FloatValues[i] = v[c];
            mask.m_FloatValues[i] = 1;
            continue;
        }
        if (i < defaults.m_FloatValues.count)
            out.m_FloatValues[i] = defaults.m_FloatValues[i];
        mask.m_FloatValues[i] = defaultFlag;
    }
}

// Start, stop and reference of curve c + k: the deltas' members and the
// reference pose's value (the start without one); false past either table.
bool FillDelta(const ClipMuscleConstant& constant, int32_t c, uint32_t width, float* start, float* stop,
               float* reference)
{
    const BlobArray<ValueDelta>& deltas = constant.m_ValueArrayDelta;
    const BlobArray<float>& poses = constant.m_ValueArrayReferencePose;
    const bool hasReference = poses.begin() != nullptr;
    if (c < 0 || uint64_t(c) + width > deltas.count || deltas.begin() == nullptr ||
        (hasReference && uint64_t(c) + width > poses.count))
        return false;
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
    const uint32_t slots = std::min({start.count, stop.count, reference.count, filter.count});
    for (uint32_t i = 0; i < slots; ++i)
    {
        float s[3], e[3], r[3];
        if (filter[i] == 0 || !FillDelta(constant, FillCurve(map, mapCount, i, 0, UINT32_MAX), 3, s, e, r))
            continue;
        start[i] = float3{s[0], s[1], s[2], 0.0f};
        stop[i] = float3{e[0], e[1], e[2], 0.0f};
        reference[i] = float3{r[0], r[1], r[2], 0.0f};
    }
}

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

void WriteClipValues(const ValueArray& defaults, const float* values, uint32_t valueCount,
                     const ClipValueBinding& binding, uint32_t integerStride, ValueArray& out, ValueArrayMask& mask,
                     bool defaultFlag, const ValueArrayMask* filter)
{
    const uint32_t count = values != nullptr ? valueCount : 0;
    const uint8_t flag = defaultFlag ? 1 : 0;
    FillVectors(defaults.m_PositionValues, values, count, binding.position, binding.positionCount,
                out.m_PositionValues, mask.m_PositionValues, flag, filter != nullptr ? &filter->m_PositionValues : nullptr);

    const uint32_t rotations = std::min(out.m_QuaternionValues.count, mask.m_QuaternionValues.count);
    for (uint32_t i = 0; i < rotations; ++i)
    {
        if (!FillAllowed(filter != nullptr ? &filter->m_QuaternionValues : nullptr, i))
            continue;
        const int32_t q = FillCurve(binding.quaternion, binding.rotationCount, i, 4, count);
        const int32_t e = FillCurve(binding.euler, binding.rotationCount, i, 3, count);
        if (q >= 0)
            out.m_QuaternionValues[i] = FillRotation(values, q);
        else if (e >= 0)
            out.m_QuaternionValues[i] =
                EulerToQuaternion(values[e], values[e + 1], values[e + 2], FillEulerOrder(binding, i));
        else
        {
            if (i < defaults.m_QuaternionValues.count)
                out.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
            mask.m_QuaternionValues[i] = flag;
            continue;
        }
        mask.m_QuaternionValues[i] = 1;
    }

    FillVectors(defaults.m_ScaleValues, values, count, binding.scale, binding.scaleCount, out.m_ScaleValues,
                mask.m_ScaleValues, flag, filter != nullptr ? &filter->m_ScaleValues : nullptr);

    // Integers are written whatever the filter says.
    const uint32_t integers = std::min(out.m_IntValues.count, mask.m_IntValues.count);
    for (uint32_t i = 0; i < integers; ++i)
    {
        const int32_t c = FillCurve(binding.integers, binding.integerCount, i, 1, count);
        if (c >= 0)
        {
            const float sampled = values[c];
            // Truncated towards zero; negatives (and what is no number) 0.
            const uint64_t k = sampled > 0.0f ? (sampled < 4294967296.0f ? uint64_t(sampled) : UINT64_MAX) : 0;
            if (binding.integerTable != nullptr && k < binding.integerTableCount)
            {
                int32_t value;
                std::memcpy(&value, binding.integerTable + k * integerStride, sizeof(value));
                out.m_IntValues[i] = value;
                mask.m_IntValues[i] = 1;
                continue;
            }
        }
        if (i < defaults.m_IntValues.count)
            out.m_IntValues[i] = defaults.m_IntValues[i];
        mask.m_IntValues[i] = flag;
    }

    FillFloats(defaults, values, count, binding, out, mask, flag, filter);
}

void WriteClipFloatValues(const ValueArray& defaults, const float* values, uint32_t valueCount,
                          const ClipValueBinding& binding, ValueArray& out, ValueArrayMask& mask, bool defaultFlag,
                          const ValueArrayMask* filter)
{
    FillFloats(defaults, values, values != nullptr ? valueCount : 0, binding, out, mask, defaultFlag ? 1 : 0, filter);
}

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

void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                            const int32_t* nodeToValue, SkeletonPose& pose, const int32_t* humanReverse,
                            uint32_t firstNode)
{
    if (nodeToValue == nullptr)
        return;
    const uint32_t nodes = std::min({skeleton.m_NodeCount, defaults.m_X.count, pose.m_X.count});
    for (uint32_t i = firstNode; i < nodes; ++i)
    {
        if (humanReverse != nullptr && humanReverse[i] != -1)
            continue;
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
} // namespace animus
