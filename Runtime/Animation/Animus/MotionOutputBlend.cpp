/*
 * Combines motion records field by field, either as a running weighted sum or as one layer laid
 * over another. A sum needs MotionOutputClear first, then one MotionOutputAccumulate per input
 * with the same flags and mask, then MotionOutputCompleteBlend with the total of the weights;
 * until that last step the rotations are unnormalized sums. MotionOutputLerp works on finished
 * records instead and needs no completion. Both paths pick their fields through the same root,
 * foot and pivot tests, and fields not selected keep the destination's values.
 */
#include "Runtime/Animation/Animus/MotionOutputBlend.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace animus
{
namespace
{
// q and -q are the same rotation, so b is negated when it points away from a. Without this, two
// nearly equal rotations of opposite sign would cancel when added.
float4 BlendMotionSigned(const float4& b, const float4& a)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::signbit(dot) ? float4{-b.x, -b.y, -b.z, -b.w} : b;
}

float4 BlendMotionAdd4(const float4& a, const float4& b, float w)
{
    return float4{a.x + w * b.x, a.y + w * b.y, a.z + w * b.z, a.w + w * b.w};
}

// The unused lane passes through from a unweighted, whereas BlendMotionLerp3 interpolates it like
// the others.
float3 BlendMotionAdd3(const float3& a, const float3& b, float w)
{
    return float3{a.x + w * b.x, a.y + w * b.y, a.z + w * b.z, a.unused};
}

float3 BlendMotionLerp3(const float3& a, const float3& b, float w)
{
    return float3{a.x + w * (b.x - a.x), a.y + w * (b.y - a.y), a.z + w * (b.z - a.z), a.unused + w * (b.unused - a.unused)};
}

float4 BlendMotionLerp4(const float4& a, const float4& b, float w)
{
    return float4{a.x + w * (b.x - a.x), a.y + w * (b.y - a.y), a.z + w * (b.z - a.z), a.w + w * (b.w - a.w)};
}

// Scale takes no part in the sum: dst.s stays at the 1 set by MotionOutputClear. The rotation must
// not be normalized here, since its length carries the weight gathered so far.
void AccumulateMotionX(xform& dst, const xform& src, float w)
{
    dst.t = BlendMotionAdd3(dst.t, src.t, w);
    dst.q = BlendMotionAdd4(dst.q, BlendMotionSigned(src.q, dst.q), w);
}

// A normalized linear blend along the shorter way. Identity and a quarter turn about x, (0.707, 0,
// 0, 0.707), at weight 0.5 give (0.354, 0, 0, 0.854), which normalizes to (0.383, 0, 0, 0.924), an
// eighth turn.
void LerpMotionX(xform& dst, const xform& src, float w)
{
    dst.t = BlendMotionLerp3(dst.t, src.t, w);
    dst.s = BlendMotionLerp3(dst.s, src.s, w);
    dst.q = MotionQuatNormalize(BlendMotionLerp4(dst.q, BlendMotionSigned(src.q, dst.q), w));
}

// The identity has only a w lane, so adding it at weight missing touches w alone. A sum that
// received no input is all zero and becomes exactly the identity with missing 1.
void CompleteMotionQ(xform& x, float missing)
{
    x.q = MotionQuatNormalize(float4{x.q.x, x.q.y, x.q.z, x.q.w + missing});
}

float BlendMotionLerp(float a, float b, float w)
{
    return a + w * (b - a);
}

// Flag 0 is enough here even for a generic rig, so callers first return when neither rootMotion
// nor human is set. The mask can therefore open the root group only for a humanoid.
bool BlendMotionRoot(bool rootMotion, const HumanPoseMask& mask)
{
    return rootMotion || HumanPoseMaskFlag(mask, 0);
}

constexpr uint32_t kLeftFootGoalFlag = 56;
constexpr uint32_t kRightFootGoalFlag = 57;

const xform kBlendMotionIdentity{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
} // namespace

float4 MotionQuatNormalize(const float4& q)
{
    const float length2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The negated comparison also catches a NaN length, which would pass a plain "less than" test
    // and spread through the result.
    if (!(length2 > 1e-30f))
        return float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = 1.0f / std::sqrt(length2);
    return float4{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

MotionOutput* CreateMotionOutput(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(MotionOutput), 16);
    // Placement new runs the member initializers; the raw block alone would hold no identity
    // rotations or unit scales.
    return block != nullptr ? new (block) MotionOutput() : nullptr;
}

void DestroyMotionOutput(MotionOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    output->~MotionOutput();
    allocator.Deallocate(output);
}

void CopyMotionOutput(MotionOutput& dst, const MotionOutput& src, bool rootMotion, bool human,
                      const HumanPoseMask& mask)
{
    if (!rootMotion && !human)
        return;
    // Whole transforms are assigned here, scales included, unlike in the weighted sum.
    if (BlendMotionRoot(rootMotion, mask))
    {
        dst.m_Velocity = src.m_Velocity;
        dst.m_AngularVelocity = src.m_AngularVelocity;
        dst.m_GravityWeight = src.m_GravityWeight;
        dst.m_RootX = src.m_RootX;
        dst.m_MotionX = src.m_MotionX;
        dst.m_MotionStartX = src.m_MotionStartX;
        dst.m_MotionStopX = src.m_MotionStopX;
        dst.m_TargetX = src.m_TargetX;
    }
    if (!human)
        return;
    if (HumanPoseMaskFlag(mask, kLeftFootGoalFlag))
    {
        dst.m_LeftFootX = src.m_LeftFootX;
        dst.m_LeftFootDeltaX = src.m_LeftFootDeltaX;
        dst.m_LeftFootSpeedT = src.m_LeftFootSpeedT;
        dst.m_LeftFootSpeedQ = src.m_LeftFootSpeedQ;
    }
    if (HumanPoseMaskFlag(mask, kRightFootGoalFlag))
    {
        dst.m_RightFootX = src.m_RightFootX;
        dst.m_RightFootDeltaX = src.m_RightFootDeltaX;
        dst.m_RightFootSpeedT = src.m_RightFootSpeedT;
        dst.m_RightFootSpeedQ = src.m_RightFootSpeedQ;
    }
    // The pivot weight depends on human alone: a mask with both foot flags off still copies it.
    // The sum and the lerp follow the same rule.
    dst.m_PivotWeight = src.m_PivotWeight;
}

void MotionOutputClear(MotionOutput& output)
{
    // The delta time is saved across the reset because no blend step writes it again.
    const float dt = output.m_DeltaTime;
    output = MotionOutput();
    output.m_DeltaTime = dt;
    // The reset leaves identity rotations, and each would enter the sum like an extra input of
    // weight 1: a quarter turn added at weight 1 would come out as an eighth turn. Zero
    // quaternions add nothing.
    for (xform* x : {&output.m_RootX, &output.m_MotionX, &output.m_MotionStartX, &output.m_MotionStopX,
                     &output.m_LeftFootX, &output.m_RightFootX, &output.m_LeftFootDeltaX, &output.m_RightFootDeltaX,
                     &output.m_TargetX})
        x->q = float4{};
}

void MotionOutputAccumulate(MotionOutput& dst, const MotionOutput& src, bool rootMotion, bool human,
                            const HumanPoseMask& mask, float w)
{
    if (!rootMotion && !human)
        return;
    if (BlendMotionRoot(rootMotion, mask))
    {
        dst.m_Velocity = BlendMotionAdd4(dst.m_Velocity, src.m_Velocity, w);
        dst.m_AngularVelocity = BlendMotionAdd4(dst.m_AngularVelocity, src.m_AngularVelocity, w);
        dst.m_GravityWeight += w * src.m_GravityWeight;
        AccumulateMotionX(dst.m_RootX, src.m_RootX, w);
        AccumulateMotionX(dst.m_MotionX, src.m_MotionX, w);
        AccumulateMotionX(dst.m_MotionStartX, src.m_MotionStartX, w);
        AccumulateMotionX(dst.m_MotionStopX, src.m_MotionStopX, w);
        AccumulateMotionX(dst.m_TargetX, src.m_TargetX, w);
    }
    if (!human)
        return;
    if (HumanPoseMaskFlag(mask, kLeftFootGoalFlag))
    {
        AccumulateMotionX(dst.m_LeftFootX, src.m_LeftFootX, w);
        AccumulateMotionX(dst.m_LeftFootDeltaX, src.m_LeftFootDeltaX, w);
        // The larger speed survives unweighted, so an input of small weight can set it, and the
        // completion step has nothing to divide out.
        dst.m_LeftFootSpeedT = std::max(dst.m_LeftFootSpeedT, src.m_LeftFootSpeedT);
        dst.m_LeftFootSpeedQ = std::max(dst.m_LeftFootSpeedQ, src.m_LeftFootSpeedQ);
    }
    if (HumanPoseMaskFlag(mask, kRightFootGoalFlag))
    {
        AccumulateMotionX(dst.m_RightFootX, src.m_RightFootX, w);
        AccumulateMotionX(dst.m_RightFootDeltaX, src.m_RightFootDeltaX, w);
        dst.m_RightFootSpeedT = std::max(dst.m_RightFootSpeedT, src.m_RightFootSpeedT);
        dst.m_RightFootSpeedQ = std::max(dst.m_RightFootSpeedQ, src.m_RightFootSpeedQ);
    }
    dst.m_PivotWeight += w * src.m_PivotWeight;
}

void MotionOutputCompleteBlend(MotionOutput& dst, bool rootMotion, bool human, const HumanPoseMask& mask, float total)
{
    const bool root = BlendMotionRoot(rootMotion, mask);
    // Turns the weighted sum into an average: two inputs of weight 0.25 with gravity weight 1 sum
    // to 0.5, and 0.5 / 0.5 gives 1 again. A total of 0 skips the division and leaves the sum as
    // it is.
    if ((rootMotion || (human && HumanPoseMaskFlag(mask, 0))) && total > 0.0f)
        dst.m_GravityWeight /= total;
    if (!rootMotion && !human)
        return;
    // The clamp keeps a total above 1 from taking identity away: 1.25 gives 0, not -0.25, and the
    // rotations are then only normalized.
    const float missing = std::clamp(1.0f - total, 0.0f, 1.0f);
    if (root)
        for (xform* x : {&dst.m_RootX, &dst.m_MotionX, &dst.m_MotionStartX, &dst.m_MotionStopX, &dst.m_TargetX})
            CompleteMotionQ(*x, missing);
    if (!human)
        return;
    if (HumanPoseMaskFlag(mask, kLeftFootGoalFlag))
    {
        CompleteMotionQ(dst.m_LeftFootX, missing);
        CompleteMotionQ(dst.m_LeftFootDeltaX, missing);
    }
    if (HumanPoseMaskFlag(mask, kRightFootGoalFlag))
    {
        CompleteMotionQ(dst.m_RightFootX, missing);
        CompleteMotionQ(dst.m_RightFootDeltaX, missing);
    }
    if (total > 0.0f)
        dst.m_PivotWeight /= total;
}

void MotionOutputLerp(MotionOutput& dst, const MotionOutput& src, bool rootMotion, bool human,
                      const HumanPoseMask& mask, float w)
{
    // At full weight the selected fields become exact copies, so the foot speeds are those of src
    // and not the larger of the two, as they are for a weight below 1.
    if (w >= 1.0f)
    {
        CopyMotionOutput(dst, src, rootMotion, human, mask);
        return;
    }
    if (!rootMotion && !human)
        return;
    if (BlendMotionRoot(rootMotion, mask))
    {
        dst.m_Velocity = BlendMotionLerp4(dst.m_Velocity, src.m_Velocity, w);
        dst.m_AngularVelocity = BlendMotionLerp4(dst.m_AngularVelocity, src.m_AngularVelocity, w);
        dst.m_GravityWeight = BlendMotionLerp(dst.m_GravityWeight, src.m_GravityWeight, w);
        LerpMotionX(dst.m_RootX, src.m_RootX, w);
        LerpMotionX(dst.m_MotionX, src.m_MotionX, w);
        LerpMotionX(dst.m_MotionStartX, src.m_MotionStartX, w);
        LerpMotionX(dst.m_MotionStopX, src.m_MotionStopX, w);
        LerpMotionX(dst.m_TargetX, src.m_TargetX, w);
    }
    if (!human)
        return;
    if (HumanPoseMaskFlag(mask, kLeftFootGoalFlag))
    {
        LerpMotionX(dst.m_LeftFootX, src.m_LeftFootX, w);
        LerpMotionX(dst.m_LeftFootDeltaX, src.m_LeftFootDeltaX, w);
        dst.m_LeftFootSpeedT = std::max(dst.m_LeftFootSpeedT, src.m_LeftFootSpeedT);
        dst.m_LeftFootSpeedQ = std::max(dst.m_LeftFootSpeedQ, src.m_LeftFootSpeedQ);
    }
    if (HumanPoseMaskFlag(mask, kRightFootGoalFlag))
    {
        LerpMotionX(dst.m_RightFootX, src.m_RightFootX, w);
        LerpMotionX(dst.m_RightFootDeltaX, src.m_RightFootDeltaX, w);
        dst.m_RightFootSpeedT = std::max(dst.m_RightFootSpeedT, src.m_RightFootSpeedT);
        dst.m_RightFootSpeedQ = std::max(dst.m_RightFootSpeedQ, src.m_RightFootSpeedQ);
    }
    dst.m_PivotWeight = BlendMotionLerp(dst.m_PivotWeight, src.m_PivotWeight, w);
}

void MotionOutputClearForAdditive(MotionOutput& output)
{
    output.m_DeltaTime = 0.0f;
    output.m_Velocity = float4{};
    output.m_AngularVelocity = float4{};
    // These rotations become the identity, not the zero quaternions of MotionOutputClear, so the
    // record can be used without a completion step.
    for (xform* x : {&output.m_MotionStartX, &output.m_MotionStopX, &output.m_LeftFootX, &output.m_RightFootX,
                     &output.m_LeftFootDeltaX, &output.m_RightFootDeltaX, &output.m_TargetX})
        *x = kBlendMotionIdentity;
    output.m_LeftFootSpeedT = output.m_LeftFootSpeedQ = 0.0f;
    output.m_RightFootSpeedT = output.m_RightFootSpeedQ = 0.0f;
}
} // namespace animus
