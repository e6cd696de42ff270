/*
 * Blends value arrays slot by slot under their masks. A weighted mix starts from a destination
 * whose mask is clear: ValueArrayAccumulate runs for each source, adding value times weight and
 * tracking the weights, then ValueArrayCompleteWithDefaults runs once to fill a weight short of 1
 * from the defaults and normalize the rotations. ValueArrayLayerBlend instead lays one array over
 * another and needs no weight array. Subtracting a reference turns values into the differences
 * that its additive mode adds, while the delta functions add a weighted a minus b directly. Loops
 * stop at the smallest count of the arrays involved, and bools are not blended.
 */
#include "Runtime/Animation/Animus/ValueArrayBlend.h"

#include "Runtime/Animation/Animus/AnimusMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <emmintrin.h>

namespace animus
{
namespace
{
float4 BlendQuatMultiply(const float4& a, const float4& b)
{
    return QuatMul(a, b);
}

float4 BlendQuatWeighted(const float4& q, float w)
{
    return QuatWeighted(q, w);
}

// The fourth lane is written as 0 rather than scaled, so whatever a source holds there does not
// reach a blended sum.
float3 BlendVectorScale(const float3& v, float w)
{
    return float3{v.x * w, v.y * w, v.z * w, 0.0f};
}

float3 BlendVectorAdd(const float3& a, const float3& b)
{
    return float3{a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

// Calls visit(slot) for the slots of one kind that slots covers below count.
template <class F>
void EachBlendSlot(const ValueBlendSlots& slots, int32_t transformSlot, bool isFloat, uint32_t count, F visit)
{
    // The position, rotation and scale passes hand in false for isFloat, so under kFloats they
    // visit nothing; the float loops test the scope themselves because they run on whole lanes
    // instead of single slots.
    switch (slots.scope)
    {
        case ValueBlendSlots::kAll:
            for (uint32_t i = 0; i < count; ++i)
                visit(i);
            return;
        case ValueBlendSlots::kFloats:
            if (isFloat)
                for (uint32_t i = 0; i < count; ++i)
                    visit(i);
            return;
        case ValueBlendSlots::kTransform:
            // At most one slot is visited. The sign is tested before the cast, so -1 for an
            // unbound kind is passed over, as is a slot at or past count.
            if (transformSlot >= 0 && uint32_t(transformSlot) < count)
                visit(uint32_t(transformSlot));
            return;
    }
}

// Four flag bytes, widened to 32-bit lanes.
__m128i BlendFlagBytes(const uint8_t* flags)
{
    int32_t word;
    // The copy through memcpy reads exactly four bytes and asks for no alignment, so flags may
    // start at any slot.
    std::memcpy(&word, flags, sizeof(word));
    const __m128i zero = _mm_setzero_si128();
    // Unpacking with zero twice widens bytes to 16 and then 32 bits: flags 1, 0, 0, 1 become the
    // lanes 1, 0, 0, 1 in the same order.
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
}

// All bits set in the lanes whose flag is not 0.
__m128 BlendFlagLanes(__m128i lanes)
{
    // The compare marks the lanes that are 0 and the xor turns that round, so any nonzero flag
    // counts as set, not just 1.
    return _mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(lanes, _mm_setzero_si128()), _mm_set1_epi32(-1)));
}

// b where mask is set, else a.
__m128 BlendSelect(__m128 a, __m128 b, __m128 mask)
{
    // The selection is bitwise, so each mask lane has to be all ones or all zeros, as
    // BlendFlagLanes and the SSE compares give; a lane holding a plain 1 would mix bits of both
    // inputs.
    return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a));
}

// Four flags from 32-bit lanes: 1 where a lane is not 0.
void BlendStoreFlags(uint8_t* flags, __m128i lanes)
{
    // Each set lane is cut down to 1 before packing. The two saturating packs then leave the
    // values as they are, and the low 32 bits end up holding the four flag bytes in slot order.
    const __m128i ones = _mm_and_si128(_mm_castps_si128(BlendFlagLanes(lanes)), _mm_set1_epi32(1));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(ones, ones), _mm_setzero_si128());
    const int32_t word = _mm_cvtsi128_si32(packed);
    std::memcpy(flags, &word, sizeof(word));
}

// The four-lane dot product in the scalar order ((x + y) + z) + w, in
// lane 0.
__m128 BlendDot(__m128 a, __m128 b)
{
    const __m128 p = _mm_mul_ps(a, b);
    // Float addition depends on its order, so the lanes are added one after another; a pairwise
    // sum could round differently from the scalar dot product and flip a sign near 0.
    __m128 sum = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)));
    return _mm_add_ss(sum, _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
}

// QuatSigned: b negated when the dot product's sign bit is set.
__m128 BlendSigned(__m128 b, __m128 a)
{
    const __m128 dot = BlendDot(a, b);
    // The sign bit of lane 0 is spread to four lanes and applied by xor. The bit decides, not a
    // comparison with 0, so a dot product of -0 negates as well; that does no harm to the
    // rotation, since q and -q are the same one.
    const __m128 sign = _mm_and_ps(_mm_shuffle_ps(dot, dot, 0), _mm_set1_ps(-0.0f));
    return _mm_xor_ps(b, sign);
}

// QuatNormalize lane by lane (the identity for no length).
__m128 BlendNormalize(__m128 q)
{
    const float length2 = _mm_cvtss_f32(BlendDot(q, q));
    // Written as a negated test so that a NaN length gives the identity too, along with a zero
    // sum, for instance when nothing but weights of 0 were accumulated.
    if (!(length2 > 0.0f))
        return _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    return _mm_mul_ps(q, _mm_set1_ps(RsqrtNewton(length2)));
}

uint32_t BlendCount(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // Callers with fewer than four arrays repeat one of the counts, which does not change the
    // minimum.
    return std::min(std::min(a, b), std::min(c, d));
}
} // namespace

// Makes a zeroed weight per position, rotation, scale, integer and float entry of constant; bools
// and triggers get none. It takes two allocations, the record and one shared block of floats, and
// returns null with nothing kept if either fails. A null constant gives a record without weights.
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    // The order here (positions, rotations, scales, integers, floats) has to match the arrays
    // table below, which pairs each count with its array by index.
    uint32_t counts[5] = {};
    if (constant != nullptr)
        for (const ValueConstant& entry : constant->m_ValueArray)
            switch (entry.m_Type)
            {
                case kPositionType: ++counts[0]; break;
                case kQuaternionType: ++counts[1]; break;
                case kScaleType: ++counts[2]; break;
                case kInt32Type: ++counts[3]; break;
                case kFloatType: ++counts[4]; break;
                default: break;
            }
    void* header = allocator.Allocate(sizeof(ValueArrayWeight), 8);
    if (header == nullptr)
        return nullptr;
    ValueArrayWeight* weights = new (header) ValueArrayWeight();
    // The first count is widened to size_t, which carries through the whole sum, so the total does
    // not wrap at 32 bits.
    const size_t total = size_t(counts[0]) + counts[1] + counts[2] + counts[3] + counts[4];
    if (total == 0)
        return weights;
    float* block = static_cast<float*>(allocator.Allocate(sizeof(float) * total, 4));
    if (block == nullptr)
    {
        // The record is already allocated at this point, so it goes back before the failure is
        // reported.
        allocator.Deallocate(header);
        return nullptr;
    }
    std::memset(block, 0, sizeof(float) * total);
    BlobArray<float>* arrays[5] = {&weights->m_PositionValues, &weights->m_QuaternionValues, &weights->m_ScaleValues,
                                   &weights->m_IntValues, &weights->m_FloatValues};
    // Hands out the block piece by piece. With 2 positions, 1 rotation and 3 floats, positions
    // start at 0, the rotation at 2 and the floats at 3, while scales and integers get null.
    float* at = block;
    for (int k = 0; k < 5; ++k)
    {
        arrays[k]->count = counts[k];
        arrays[k]->data = counts[k] != 0 ? at : nullptr;
        at += counts[k];
    }
    // The position weights hold the block's start, even without positions.
    weights->m_PositionValues.data = block;
    return weights;
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    if (weights == nullptr)
        return;
    // The position pointer stands for the whole block, so the other arrays must not be freed on
    // their own. The block goes first because its address is stored in the record.
    if (float* block = weights->m_PositionValues.begin())
        allocator.Deallocate(block);
    allocator.Deallocate(weights);
}

// Adds one source with weight w to the slots its mask flags. Floats 2 at 0.25 and 4 at 0.5 leave
// the sum 2.5 and the weight 0.75; the sum is not divided by the weight, and rotations are left
// unnormalized, so the result needs ValueArrayCompleteWithDefaults afterwards.
void ValueArrayAccumulate(const ValueBlendSlots& slots, const ValueArray& source, const ValueArrayMask& sourceMask,
                          ValueArray& destination, ValueArrayMask& destinationMask, ValueArrayWeight& weights, float w)
{
    auto vectors = [&](const BlobArray<float3>& src, const BlobArray<uint8_t>& srcFlags, BlobArray<float3>& dst,
                       BlobArray<uint8_t>& dstFlags, BlobArray<float>& weight, int32_t transformSlot) {
        const uint32_t count = BlendCount(dst.count, dstFlags.count, weight.count, std::min(src.count, srcFlags.count));
        EachBlendSlot(slots, transformSlot, false, count, [&](uint32_t i) {
            if (srcFlags[i] == 0)
                return;
            // The first source to reach a slot clears the old value and weight and claims it.
            // Clearing the destination's mask is therefore enough to start a new mix; the values
            // and weights themselves may be stale.
            if (dstFlags[i] == 0)
            {
                weight[i] = 0.0f;
                dst[i] = float3{0.0f, 0.0f, 0.0f, 0.0f};
                dstFlags[i] = 1;
            }
            weight[i] += w;
            dst[i] = BlendVectorAdd(dst[i], BlendVectorScale(src[i], w));
        });
    };
    vectors(source.m_PositionValues, sourceMask.m_PositionValues, destination.m_PositionValues,
            destinationMask.m_PositionValues, weights.m_PositionValues, slots.position);
    vectors(source.m_ScaleValues, sourceMask.m_ScaleValues, destination.m_ScaleValues, destinationMask.m_ScaleValues,
            weights.m_ScaleValues, slots.scale);
    {
        const uint32_t count = BlendCount(destination.m_QuaternionValues.count, destinationMask.m_QuaternionValues.count,
                                          weights.m_QuaternionValues.count,
                                          std::min(source.m_QuaternionValues.count, sourceMask.m_QuaternionValues.count));
        const uint8_t* srcFlags = sourceMask.m_QuaternionValues.begin();
        uint8_t* dstFlags = destinationMask.m_QuaternionValues.begin();
        const float4* src = source.m_QuaternionValues.begin();
        float4* dsts = destination.m_QuaternionValues.begin();
        float* weight = weights.m_QuaternionValues.begin();
        const __m128 wide = _mm_set1_ps(w);
        // The same claim and sum as for the vectors, but the loads need float4 elements on 16-byte
        // boundaries.
        EachBlendSlot(slots, slots.rotation, false, count, [&](uint32_t i) {
            if (srcFlags[i] == 0)
                return;
            if (dstFlags[i] == 0)
            {
                weight[i] = 0.0f;
                dsts[i] = float4{0.0f, 0.0f, 0.0f, 0.0f};
                dstFlags[i] = 1;
            }
            weight[i] += w;
            // dst + w signed(src, dst), four lanes at once.
            const __m128 d = _mm_load_ps(&dsts[i].x);
            // The source is turned to the side of the running sum before it is added. With a sum
            // of (0, 0, 0, 0.5) and a source of (0, 0, 0, -1) at 0.5, the source is negated and
            // the sum grows to 1; added as it stands, it would cancel to 0 although both are the
            // identity rotation.
            const __m128 b = _mm_load_ps(&src[i].x);
            _mm_store_ps(&dsts[i].x, _mm_add_ps(d, _mm_mul_ps(BlendSigned(b, d), wide)));
        });
    }
    {
        const uint32_t count = BlendCount(destination.m_FloatValues.count, destinationMask.m_FloatValues.count,
                                          weights.m_FloatValues.count,
                                          std::min(source.m_FloatValues.count, sourceMask.m_FloatValues.count));
        // Both kAll and kFloats take the float pass; only the transform scope leaves floats out.
        if (slots.scope != ValueBlendSlots::kTransform)
        {
            // Without branches, so that the loop runs over whole lanes.
            const uint8_t* __restrict srcFlags = sourceMask.m_FloatValues.begin();
            // The __restrict pointers promise the compiler that these arrays do not overlap, so
            // source and destination must be different arrays, and the same goes for their masks.
            uint8_t* __restrict dstFlags = destinationMask.m_FloatValues.begin();
            const float* __restrict src = source.m_FloatValues.begin();
            float* __restrict dst = destination.m_FloatValues.begin();
            float* __restrict weight = weights.m_FloatValues.begin();
            uint32_t i = 0;
            // Four slots at a time, the same selections lane by lane; sixteen
            // slots that both masks claim whole are a plain weighted sum.
            const __m128 wide = _mm_set1_ps(w);
            auto four = [&](uint32_t k) {
                const __m128i srcBytes = BlendFlagBytes(srcFlags + k);
                const __m128i dstBytes = BlendFlagBytes(dstFlags + k);
                const __m128 contributes = BlendFlagLanes(srcBytes);
                const __m128 claimed = BlendFlagLanes(dstBytes);
                const __m128 d = _mm_loadu_ps(dst + k);
                const __m128 wt = _mm_loadu_ps(weight + k);
                // An unclaimed lane is masked to 0 for both the sum and the weight, which does
                // without a branch what clearing the slot does for vectors.
                const __m128 sum = _mm_and_ps(claimed, d);
                const __m128 total = _mm_and_ps(claimed, wt);
                // Lanes the source does not flag get their old bits back, even where those are
                // stale; their flag stays clear, so the value still counts as unset.
                _mm_storeu_ps(dst + k, BlendSelect(d, _mm_add_ps(sum, _mm_mul_ps(wide, _mm_loadu_ps(src + k))), contributes));
                _mm_storeu_ps(weight + k, BlendSelect(wt, _mm_add_ps(total, wide), contributes));
                BlendStoreFlags(dstFlags + k, _mm_or_si128(srcBytes, dstBytes));
            };
            for (; i + 16 <= count; i += 16)
            {
                const __m128i zero = _mm_setzero_si128();
                const __m128i srcAll = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcFlags + i));
                const __m128i dstAll = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dstFlags + i));
                // A byte is marked when either mask is clear in that slot. A single marked byte
                // sends all sixteen slots through the selecting path.
                const __m128i anyClear = _mm_or_si128(_mm_cmpeq_epi8(srcAll, zero), _mm_cmpeq_epi8(dstAll, zero));
                if (_mm_movemask_epi8(anyClear) != 0)
                {
                    for (uint32_t k = i; k < i + 16; k += 4)
                        four(k);
                    continue;
                }
                // Here each slot is already claimed and contributes, so neither selection nor a
                // write to the flags is needed.
                for (uint32_t k = i; k < i + 16; k += 4)
                {
                    _mm_storeu_ps(dst + k, _mm_add_ps(_mm_loadu_ps(dst + k), _mm_mul_ps(wide, _mm_loadu_ps(src + k))));
                    _mm_storeu_ps(weight + k, _mm_add_ps(_mm_loadu_ps(weight + k), wide));
                }
            }
            for (; i + 4 <= count; i += 4)
                four(i);
            // The last slots, three at most, follow the same rules one at a time. A change to the
            // lambda above has to be made here too, or a slot's result would depend on its
            // position in the array.
            for (; i < count; ++i)
            {
                const bool contributes = srcFlags[i] != 0;
                const bool claimed = dstFlags[i] != 0;
                const float sum = claimed ? dst[i] : 0.0f;
                const float total = claimed ? weight[i] : 0.0f;
                dst[i] = contributes ? sum + w * src[i] : dst[i];
                weight[i] = contributes ? total + w : weight[i];
                dstFlags[i] = uint8_t(contributes || claimed);
            }
        }
    }
    if (slots.scope != ValueBlendSlots::kAll)
        return;
    // Integers cannot be averaged, so the source with the greatest weight wins, and the weight
    // array holds that greatest weight instead of a sum.
    const uint32_t ints = BlendCount(destination.m_IntValues.count, destinationMask.m_IntValues.count,
                                     weights.m_IntValues.count,
                                     std::min(source.m_IntValues.count, sourceMask.m_IntValues.count));
    for (uint32_t i = 0; i < ints; ++i)
    {
        if (sourceMask.m_IntValues[i] == 0)
            continue;
        if (destinationMask.m_IntValues[i] == 0)
        {
            // Starting at -1 lets a first source of weight 0 still deliver its value.
            weights.m_IntValues[i] = -1.0f;
            destination.m_IntValues[i] = 0;
            destinationMask.m_IntValues[i] = 1;
        }
        // The comparison is strict, so the earlier source keeps a tie: 5 at 0.3, then 7 at 0.3,
        // then 9 at 0.6 gives 5, 5 and finally 9.
        if (w > weights.m_IntValues[i])
        {
            weights.m_IntValues[i] = w;
            destination.m_IntValues[i] = source.m_IntValues[i];
        }
    }
}

// Finishes a mix by adding the defaults at the weight still missing from each claimed slot. A sum
// of 2.5 at weight 0.75 with a default of 8 becomes 2.5 + 0.25 * 8 = 4.5. The weights are not
// updated, so a second call would add the defaults again. Unclaimed slots and integers are not
// touched.
void ValueArrayCompleteWithDefaults(const ValueBlendSlots& slots, const ValueArray* defaults,
                                    const ValueArrayMask& destinationMask, const ValueArrayWeight& weights,
                                    ValueArray& destination)
{
    auto vectors = [&](BlobArray<float3>& dst, const BlobArray<uint8_t>& flags, const BlobArray<float>& weight,
                       const BlobArray<float3>* fallback, int32_t transformSlot) {
        const uint32_t count = BlendCount(dst.count, flags.count, weight.count, dst.count);
        EachBlendSlot(slots, transformSlot, false, count, [&](uint32_t i) {
            // A slot with weight 1 or more is left as summed, not scaled back. The negated
            // comparison also passes over a NaN weight.
            if (flags[i] == 0 || fallback == nullptr || i >= fallback->count || !(weight[i] < 1.0f))
                return;
            dst[i] = BlendVectorAdd(dst[i], BlendVectorScale((*fallback)[i], 1.0f - weight[i]));
        });
    };
    vectors(destination.m_PositionValues, destinationMask.m_PositionValues, weights.m_PositionValues,
            defaults != nullptr ? &defaults->m_PositionValues : nullptr, slots.position);
    vectors(destination.m_ScaleValues, destinationMask.m_ScaleValues, weights.m_ScaleValues,
            defaults != nullptr ? &defaults->m_ScaleValues : nullptr, slots.scale);
    {
        const uint32_t count = BlendCount(destination.m_QuaternionValues.count, destinationMask.m_QuaternionValues.count,
                                          weights.m_QuaternionValues.count, destination.m_QuaternionValues.count);
        const uint8_t* flags = destinationMask.m_QuaternionValues.begin();
        const float* weight = weights.m_QuaternionValues.begin();
        float4* dsts = destination.m_QuaternionValues.begin();
        // Without defaults the rotations still go through the loop, because their sums have to be
        // normalized either way.
        const uint32_t fallbackCount = defaults != nullptr ? defaults->m_QuaternionValues.count : 0;
        const float4* fallback = defaults != nullptr ? defaults->m_QuaternionValues.begin() : nullptr;
        EachBlendSlot(slots, slots.rotation, false, count, [&](uint32_t i) {
            if (flags[i] == 0)
                return;
            __m128 d = _mm_load_ps(&dsts[i].x);
            // The default is scaled before its sign is chosen. The factor is positive here, so
            // this picks the same side as the unscaled default would, and the default cannot
            // cancel part of the sum.
            if (i < fallbackCount && weight[i] < 1.0f)
                d = _mm_add_ps(d, BlendSigned(_mm_mul_ps(_mm_load_ps(&fallback[i].x), _mm_set1_ps(1.0f - weight[i])), d));
            // A weighted sum of unit quaternions is in general shorter than 1, even when the
            // weights add up to 1, so each claimed rotation is normalized whatever its weight.
            _mm_store_ps(&dsts[i].x, BlendNormalize(d));
        });
    }
    const uint32_t floats = BlendCount(destination.m_FloatValues.count, destinationMask.m_FloatValues.count,
                                       weights.m_FloatValues.count, destination.m_FloatValues.count);
    // Floats need no normalizing, so without defaults there is nothing to do for them.
    if (slots.scope != ValueBlendSlots::kTransform && defaults != nullptr)
    {
        const uint32_t count = std::min(floats, defaults->m_FloatValues.count);
        const uint8_t* __restrict flags = destinationMask.m_FloatValues.begin();
        const float* __restrict weight = weights.m_FloatValues.begin();
        const float* __restrict fallback = defaults->m_FloatValues.begin();
        float* __restrict dst = destination.m_FloatValues.begin();
        uint32_t i = 0;
        const __m128 one = _mm_set1_ps(1.0f);
        for (; i + 4 <= count; i += 4)
        {
            const __m128 wt = _mm_loadu_ps(weight + i);
            // A lane is completed when its slot is claimed and its weight is below 1; the other
            // lanes are stored back unchanged.
            const __m128 completes = _mm_and_ps(BlendFlagLanes(BlendFlagBytes(flags + i)), _mm_cmplt_ps(wt, one));
            const __m128 d = _mm_loadu_ps(dst + i);
            const __m128 completed = _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(one, wt), _mm_loadu_ps(fallback + i)));
            _mm_storeu_ps(dst + i, BlendSelect(d, completed, completes));
        }
        for (; i < count; ++i)
        {
            const bool completes = flags[i] != 0 && weight[i] < 1.0f;
            dst[i] = completes ? dst[i] + (1.0f - weight[i]) * fallback[i] : dst[i];
        }
    }
}

// Lays source over destination at weight w and claims the position, rotation, scale and float
// slots it writes. A slot the destination has not claimed starts from the defaults, or from the
// identity where they do not reach. From a base of 2 and a source of 6 at 0.25, the additive mode
// gives 3.5 and the other 3; without additive, a w of 1 or more copies the source.
void ValueArrayLayerBlend(const ValueBlendSlots& slots, const ValueArray* defaults, const ValueArray& source,
                          const ValueArrayMask& sourceMask, bool additive, ValueArray& destination,
                          ValueArrayMask& destinationMask, float w)
{
    auto vectors = [&](const BlobArray<float3>& src, const BlobArray<uint8_t>& srcFlags, BlobArray<float3>& dst,
                       BlobArray<uint8_t>& dstFlags, const BlobArray<float3>* fallback, int32_t transformSlot,
                       const float3& identity) {
        const uint32_t count = BlendCount(src.count, srcFlags.count, dst.count, dstFlags.count);
        EachBlendSlot(slots, transformSlot, false, count, [&](uint32_t i) {
            if (srcFlags[i] == 0)
                return;
            // The claim decides the base, so a stale value in an unclaimed slot does not leak into
            // the result.
            const float3 base = dstFlags[i] != 0 ? dst[i]
                                                 : (fallback != nullptr && i < fallback->count ? (*fallback)[i] : identity);
            if (additive)
                dst[i] = BlendVectorAdd(BlendVectorScale(src[i], w), base);
            else if (w < 1.0f)
                dst[i] = BlendVectorAdd(base, BlendVectorScale(BlendVectorAdd(src[i], BlendVectorScale(base, -1.0f)), w));
            else
                dst[i] = src[i];
            dstFlags[i] = 1;
        });
    };
    vectors(source.m_PositionValues, sourceMask.m_PositionValues, destination.m_PositionValues,
            destinationMask.m_PositionValues, defaults != nullptr ? &defaults->m_PositionValues : nullptr,
            slots.position, float3{0.0f, 0.0f, 0.0f, 0.0f});
    // In the additive mode scales are added as well, not multiplied, so an additive source holds
    // scale differences, as ValueArraySubtractReference leaves them: a difference of 0 keeps a
    // scale of 1.
    vectors(source.m_ScaleValues, sourceMask.m_ScaleValues, destination.m_ScaleValues, destinationMask.m_ScaleValues,
            defaults != nullptr ? &defaults->m_ScaleValues : nullptr, slots.scale, float3{1.0f, 1.0f, 1.0f, 0.0f});
    {
        const uint32_t count = BlendCount(source.m_QuaternionValues.count, sourceMask.m_QuaternionValues.count,
                                          destination.m_QuaternionValues.count, destinationMask.m_QuaternionValues.count);
        EachBlendSlot(slots, slots.rotation, false, count, [&](uint32_t i) {
            if (sourceMask.m_QuaternionValues[i] == 0)
                return;
            float4& dst = destination.m_QuaternionValues[i];
            // The base is a copy, since dst is overwritten below while the base is still part of
            // the formula.
            const float4 base = destinationMask.m_QuaternionValues[i] != 0
                                    ? dst
                                    : (defaults != nullptr && i < defaults->m_QuaternionValues.count
                                           ? defaults->m_QuaternionValues[i]
                                           : float4{0.0f, 0.0f, 0.0f, 1.0f});
            const float4& src = source.m_QuaternionValues[i];
            // The weighted rotation is multiplied on the right. That matches
            // ValueArraySubtractReference, which stores conjugate(reference) * value: for unit
            // quaternions, reference times that product gives the value again.
            if (additive)
                dst = BlendQuatMultiply(base, BlendQuatWeighted(src, w));
            else if (w < 1.0f)
            {
                // normalize(base + w (signed(src, base) - base)), four lanes at once.
                const __m128 b = _mm_load_ps(&base.x);
                // The source is first turned to the base's side, so the blend takes the shorter
                // way round.
                const __m128 toward = _mm_sub_ps(BlendSigned(_mm_load_ps(&src.x), b), b);
                _mm_store_ps(&dst.x, BlendNormalize(_mm_add_ps(b, _mm_mul_ps(toward, _mm_set1_ps(w)))));
            }
            else
                dst = src;
            destinationMask.m_QuaternionValues[i] = 1;
        });
    }
    {
        const uint32_t count = BlendCount(source.m_FloatValues.count, sourceMask.m_FloatValues.count,
                                          destination.m_FloatValues.count, destinationMask.m_FloatValues.count);
        if (slots.scope != ValueBlendSlots::kTransform)
        {
            // Without branches in the loop, so that it runs over whole lanes.
            const uint32_t fallbackCount = defaults != nullptr ? defaults->m_FloatValues.count : 0;
            const uint8_t* __restrict srcFlags = sourceMask.m_FloatValues.begin();
            uint8_t* __restrict dstFlags = destinationMask.m_FloatValues.begin();
            const float* __restrict src = source.m_FloatValues.begin();
            float* __restrict dst = destination.m_FloatValues.begin();
            const float* fallback = defaults != nullptr ? defaults->m_FloatValues.begin() : nullptr;
            // The mode is the same for every slot, so it is settled once: 0 adds, 1 interpolates,
            // 2 replaces.
            const int mode = additive ? 0 : (w < 1.0f ? 1 : 2);
            uint32_t i = 0;
            // Four slots at a time where the defaults cover them (or there are none).
            const uint32_t wideCount = fallback == nullptr ? count : std::min(count, fallbackCount);
            const __m128 wide = _mm_set1_ps(w);
            // Floats interpolate as w * source + (1 - w) * base, in the lanes and in the scalar
            // loop alike. The vectors use base + w * (source - base), which can round differently,
            // so keep the two float paths in one form.
            const __m128 rest = _mm_set1_ps(1.0f - w);
            for (; i + 4 <= wideCount; i += 4)
            {
                const __m128i srcBytes = BlendFlagBytes(srcFlags + i);
                const __m128i dstBytes = BlendFlagBytes(dstFlags + i);
                const __m128 d = _mm_loadu_ps(dst + i);
                const __m128 sv = _mm_loadu_ps(src + i);
                // Loading four defaults stays in range because wideCount is no greater than their
                // count; with no default floats, the base is 0.
                const __m128 otherwise = fallback != nullptr ? _mm_loadu_ps(fallback + i) : _mm_setzero_ps();
                const __m128 base = BlendSelect(otherwise, d, BlendFlagLanes(dstBytes));
                const __m128 laid = mode == 0   ? _mm_add_ps(_mm_mul_ps(wide, sv), base)
                                    : mode == 1 ? _mm_add_ps(_mm_mul_ps(wide, sv), _mm_mul_ps(rest, base))
                                                : sv;
                _mm_storeu_ps(dst + i, BlendSelect(d, laid, BlendFlagLanes(srcBytes)));
                BlendStoreFlags(dstFlags + i, _mm_or_si128(srcBytes, dstBytes));
            }
            // Takes what is left over and the slots past the defaults. With 10 slots and 5
            // defaults, the lanes cover 0 to 3, slot 4 still starts from its default and 5 to 9
            // from 0.
            for (; i < count; ++i)
            {
                const float otherwise = i < fallbackCount ? fallback[i] : 0.0f;
                const float base = dstFlags[i] != 0 ? dst[i] : otherwise;
                const float laid = mode == 0 ? w * src[i] + base : (mode == 1 ? w * src[i] + (1.0f - w) * base : src[i]);
                dst[i] = srcFlags[i] != 0 ? laid : dst[i];
                dstFlags[i] = uint8_t(srcFlags[i] != 0 || dstFlags[i] != 0);
            }
        }
    }
    if (slots.scope != ValueBlendSlots::kAll)
        return;
    const uint32_t ints = BlendCount(source.m_IntValues.count, sourceMask.m_IntValues.count,
                                     destination.m_IntValues.count, destinationMask.m_IntValues.count);
    for (uint32_t i = 0; i < ints; ++i)
    {
        if (sourceMask.m_IntValues[i] == 0)
            continue;
        // An integer is taken whole or not at all, with additive playing no part; a weight of
        // exactly 0.5 does not take the source.
        if (w > 0.5f)
        {
            destination.m_IntValues[i] = source.m_IntValues[i];
            destinationMask.m_IntValues[i] = 1;
            continue;
        }
        if (destinationMask.m_IntValues[i] == 0 && defaults != nullptr && i < defaults->m_IntValues.count)
            destination.m_IntValues[i] = defaults->m_IntValues[i];
        destinationMask.m_IntValues[i] = 0;
    }
}

// Turns the flagged values into differences from reference, in place, ready for an additive blend.
// Scales are subtracted like positions, so a scale equal to its reference becomes 0, not 1.
// Integers stay as they are.
void ValueArraySubtractReference(const ValueBlendSlots& slots, const ValueArray& reference, const ValueArrayMask& mask,
                                 ValueArray& values)
{
    auto vectors = [&](const BlobArray<float3>& ref, const BlobArray<uint8_t>& flags, BlobArray<float3>& dst,
                       int32_t transformSlot) {
        const uint32_t count = BlendCount(dst.count, flags.count, ref.count, dst.count);
        EachBlendSlot(slots, transformSlot, false, count, [&](uint32_t i) {
            // Unlike the blends, this keeps the fourth lane of the value.
            if (flags[i] != 0)
                dst[i] = float3{dst[i].x - ref[i].x, dst[i].y - ref[i].y, dst[i].z - ref[i].z, dst[i].unused};
        });
    };
    vectors(reference.m_PositionValues, mask.m_PositionValues, values.m_PositionValues, slots.position);
    vectors(reference.m_ScaleValues, mask.m_ScaleValues, values.m_ScaleValues, slots.scale);
    {
        const uint32_t count = BlendCount(values.m_QuaternionValues.count, mask.m_QuaternionValues.count,
                                          reference.m_QuaternionValues.count, values.m_QuaternionValues.count);
        // The conjugate stands for the inverse, which holds for a reference of unit length. The
        // order of the product matters: it gives the turn from the reference to the value, to be
        // applied on the right.
        EachBlendSlot(slots, slots.rotation, false, count, [&](uint32_t i) {
            if (mask.m_QuaternionValues[i] != 0)
                values.m_QuaternionValues[i] = QuatNormalize(
                    QuatMul(QuatConjugate(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
        });
    }
    if (slots.scope == ValueBlendSlots::kTransform)
        return;
    const uint32_t floats = BlendCount(values.m_FloatValues.count, mask.m_FloatValues.count,
                                       reference.m_FloatValues.count, values.m_FloatValues.count);
    for (uint32_t i = 0; i < floats; ++i)
        if (mask.m_FloatValues[i] != 0)
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void ValueArrayAddDelta(const ValueBlendSlots& slots, const ValueArray& a, const ValueArray& b,
                        const ValueArrayMask& mask, ValueArray& destination, float w)
{
    auto vectors = [&](const BlobArray<float3>& av, const BlobArray<float3>& bv, const BlobArray<uint8_t>& flags,
                       BlobArray<float3>& dst, int32_t transformSlot) {
        const uint32_t count = BlendCount(dst.count, flags.count, av.count, bv.count);
        EachBlendSlot(slots, transformSlot, false, count, [&](uint32_t i) {
            if (flags[i] != 0)
                dst[i] = float3{dst[i].x + w * (av[i].x - bv[i].x), dst[i].y + w * (av[i].y - bv[i].y),
                                dst[i].z + w * (av[i].z - bv[i].z), dst[i].unused};
        });
    };
    vectors(a.m_PositionValues, b.m_PositionValues, mask.m_PositionValues, destination.m_PositionValues,
            slots.position);
    vectors(a.m_ScaleValues, b.m_ScaleValues, mask.m_ScaleValues, destination.m_ScaleValues, slots.scale);
    {
        const uint32_t count = BlendCount(destination.m_QuaternionValues.count, mask.m_QuaternionValues.count,
                                          a.m_QuaternionValues.count, b.m_QuaternionValues.count);
        EachBlendSlot(slots, slots.rotation, false, count, [&](uint32_t i) {
            if (mask.m_QuaternionValues[i] == 0)
                return;
            // The turn that leads from b to a, the rotation's counterpart of a minus b. It is
            // weighted and then multiplied on the right of the destination, as in the additive
            // layer blend.
            const float4 delta = QuatMul(QuatConjugate(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
            destination.m_QuaternionValues[i] =
                QuatNormalize(QuatMul(destination.m_QuaternionValues[i], QuatWeighted(delta, w)));
        });
    }
    if (slots.scope == ValueBlendSlots::kTransform)
        return;
    const uint32_t floats = BlendCount(destination.m_FloatValues.count, mask.m_FloatValues.count,
                                       a.m_FloatValues.count, b.m_FloatValues.count);
    for (uint32_t i = 0; i < floats; ++i)
        if (mask.m_FloatValues[i] != 0)
            destination.m_FloatValues[i] += w * (a.m_FloatValues[i] - b.m_FloatValues[i]);
}

// ValueArraySubtractReference for a single transform, with the reference given as an xform. There
// is no mask: a slot of -1 or one past the array is passed over, and any other is changed
// unconditionally.
void TransformValueSubtractReference(int32_t position, int32_t rotation, int32_t scale, const xform& reference,
                                     ValueArray& values)
{
    if (position >= 0 && uint32_t(position) < values.m_PositionValues.count)
    {
        float3& t = values.m_PositionValues[uint32_t(position)];
        t = float3{t.x - reference.t.x, t.y - reference.t.y, t.z - reference.t.z, t.unused};
    }
    if (rotation >= 0 && uint32_t(rotation) < values.m_QuaternionValues.count)
    {
        float4& q = values.m_QuaternionValues[uint32_t(rotation)];
        // As with the arrays, reference.q has to be of unit length for its conjugate to undo it;
        // normalizing afterwards keeps rounding from building up in the length.
        q = QuatNormalize(QuatMul(QuatConjugate(reference.q), q));
    }
    if (scale >= 0 && uint32_t(scale) < values.m_ScaleValues.count)
    {
        float3& s = values.m_ScaleValues[uint32_t(scale)];
        s = float3{s.x - reference.s.x, s.y - reference.s.y, s.z - reference.s.z, s.unused};
    }
}

// ValueArrayAddDelta for a single transform, with a and b given as xforms and the slots checked
// one by one, so a transform with just a rotation bound works too.
void TransformValueAddDelta(int32_t position, int32_t rotation, int32_t scale, const xform& a, const xform& b,
                            ValueArray& destination, float w)
{
    if (position >= 0 && uint32_t(position) < destination.m_PositionValues.count)
    {
        float3& t = destination.m_PositionValues[uint32_t(position)];
        t = float3{t.x + w * (a.t.x - b.t.x), t.y + w * (a.t.y - b.t.y), t.z + w * (a.t.z - b.t.z), t.unused};
    }
    if (rotation >= 0 && uint32_t(rotation) < destination.m_QuaternionValues.count)
    {
        float4& q = destination.m_QuaternionValues[uint32_t(rotation)];
        // Read from the inside out: the turn from b to a, weighted by w, applied after the
        // destination's own rotation on its right, then normalized.
        q = QuatNormalize(QuatMul(q, QuatWeighted(QuatMul(QuatConjugate(b.q), a.q), w)));
    }
    if (scale >= 0 && uint32_t(scale) < destination.m_ScaleValues.count)
    {
        float3& s = destination.m_ScaleValues[uint32_t(scale)];
        // The scale moves by the weighted difference, not by a ratio: 2 with a = 1.5, b = 1 and w
        // = 0.5 becomes 2.25.
        s = float3{s.x + w * (a.s.x - b.s.x), s.y + w * (a.s.y - b.s.y), s.z + w * (a.s.z - b.s.z), s.unused};
    }
}
} // namespace animus
