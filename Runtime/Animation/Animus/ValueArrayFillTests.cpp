// Whole value arrays from a hand-built sampled clip: every kind of slot with
// and without a filter, the integer table read by the truncated sample, the
// clip's start, stop and reference values, and a skeleton pose's generic
// nodes from values; the Euler conversion against Eigen's composition of
// the three axis rotations.
#include "Runtime/Animation/Animus/ValueArrayFill.h"

#include "Runtime/Animation/Animus/ClipEvaluation.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace animus;

template <class T>
void FillPointAt(BlobArray<T>& array, std::vector<T>& elements)
{
    array.count = uint32_t(elements.size());
    array.data = elements.data();
}

// A value array (and its mask) of two slots of each transform kind, two
// floats and three integers, every value and flag marked so that an
// untouched slot shows.
struct FillArrays
{
    std::vector<float3> positions = std::vector<float3>(2, float3{-9.0f, -9.0f, -9.0f, -9.0f});
    std::vector<float4> rotations = std::vector<float4>(2, float4{-9.0f, -9.0f, -9.0f, -9.0f});
    std::vector<float3> scales = std::vector<float3>(2, float3{-9.0f, -9.0f, -9.0f, -9.0f});
    std::vector<float> floats = std::vector<float>(2, -9.0f);
    std::vector<int32_t> integers = std::vector<int32_t>(3, -9);
    std::vector<uint8_t> positionMask = std::vector<uint8_t>(2, 7), rotationMask = std::vector<uint8_t>(2, 7),
                         scaleMask = std::vector<uint8_t>(2, 7), floatMask = std::vector<uint8_t>(2, 7),
                         intMask = std::vector<uint8_t>(3, 7);
    ValueArray values;
    ValueArrayMask mask;
    FillArrays()
    {
        FillPointAt(values.m_PositionValues, positions);
        FillPointAt(values.m_QuaternionValues, rotations);
        FillPointAt(values.m_ScaleValues, scales);
        FillPointAt(values.m_FloatValues, floats);
        FillPointAt(values.m_IntValues, integers);
        FillPointAt(mask.m_PositionValues, positionMask);
        FillPointAt(mask.m_QuaternionValues, rotationMask);
        FillPointAt(mask.m_ScaleValues, scaleMask);
        FillPointAt(mask.m_FloatValues, floatMask);
        FillPointAt(mask.m_IntValues, intMask);
    }
    void SetFilter(uint8_t flag)
    {
        for (std::vector<uint8_t>* m : {&positionMask, &rotationMask, &scaleMask, &floatMask, &intMask})
            m->assign(m->size(), flag);
    }
};

// Sampled curves: 0-2 a position, 3-6 a zero quaternion, 7-9 Euler angles,
// 10-12 a scale, 13 a float, 14-16 integer samples 2.7, -3 and 7.
const float kFillSamples[] = {1, 2, 3, 0, 0, 0, 0, 0, 90, 0, 2, 2, 2, 0.5f, 2.7f, -3.0f, 7.0f};
const int16_t kPositionMap[] = {0, -1};
const int16_t kQuaternionMap[] = {3, -1};
const int16_t kEulerMap[] = {-1, 7};
const int16_t kEulerOrderMap[] = {0, 4};
const int16_t kScaleMap[] = {-1, 10};
const int16_t kFloatMap[] = {13, 16};
// The third integer slot's curve runs past the 17 samples.
const int16_t kIntegerMap[] = {14, 15, 17};
const int32_t kIntegerTable[] = {100, 101, 102};

ClipValueBinding FillBinding()
{
    ClipValueBinding b;
    b.position = kPositionMap;
    b.quaternion = kQuaternionMap;
    b.euler = kEulerMap;
    b.eulerOrder = kEulerOrderMap;
    b.scale = kScaleMap;
    b.floats = kFloatMap;
    b.integers = kIntegerMap;
    b.positionCount = b.rotationCount = b.scaleCount = b.floatCount = 2;
    b.integerCount = 3;
    b.integerTable = reinterpret_cast<const uint8_t*>(kIntegerTable);
    b.integerTableCount = 3;
    return b;
}
} // namespace

TEST(ValueArrayFill, ClipValuesFillEverySlotTheFilterAllows)
{
    FillArrays defaults;
    defaults.positions.assign(2, float3{5.0f, 5.0f, 5.0f, 0.0f});
    defaults.rotations.assign(2, float4{0.0f, 1.0f, 0.0f, 0.0f});
    defaults.scales.assign(2, float3{3.0f, 3.0f, 3.0f, 0.0f});
    defaults.floats.assign(2, 4.0f);
    defaults.integers.assign(3, 42);
    const ClipValueBinding binding = FillBinding();

    // No filter: every slot written, the default flag 0 where the clip has no curve.
    FillArrays out;
    WriteClipValues(defaults.values, kFillSamples, 17, binding, 4, out.values, out.mask, false, nullptr);
    EXPECT_EQ(out.positions[0].x, 1.0f);
    EXPECT_EQ(out.positions[0].z, 3.0f);
    EXPECT_EQ(out.positionMask[0], 1);
    EXPECT_EQ(out.positions[1].x, 5.0f);
    EXPECT_EQ(out.positionMask[1], 0);
    // The zero quaternion is the identity; order 4 turns (0, 90, 0) by 90
    // degrees about y, not normalized.
    EXPECT_EQ(out.rotations[0].w, 1.0f);
    EXPECT_EQ(out.rotations[0].y, 0.0f);
    EXPECT_NEAR(out.rotations[1].y, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(out.rotations[1].w, std::sqrt(0.5f), 1e-6);
    EXPECT_EQ(out.rotationMask[1], 1);
    EXPECT_EQ(out.scales[0].x, 3.0f);
    EXPECT_EQ(out.scaleMask[0], 0);
    EXPECT_EQ(out.scales[1].y, 2.0f);
    EXPECT_EQ(out.floats[0], 0.5f);
    EXPECT_EQ(out.floats[1], 7.0f);
    // 2.7 reads element 2, -3 element 0, a curve past the samples the default.
    EXPECT_EQ(out.integers[0], 102);
    EXPECT_EQ(out.integers[1], 100);
    EXPECT_EQ(out.integers[2], 42);
    EXPECT_EQ(out.intMask[0], 1);
    EXPECT_EQ(out.intMask[2], 0);

    // An all-clear filter: only the integers are written.
    FillArrays filtered;
    FillArrays filter;
    filter.SetFilter(0);
    WriteClipValues(defaults.values, kFillSamples, 17, binding, 4, filtered.values, filtered.mask, true, &filter.mask);
    EXPECT_EQ(filtered.positions[0].x, -9.0f);
    EXPECT_EQ(filtered.positionMask[0], 7);
    EXPECT_EQ(filtered.rotations[1].w, -9.0f);
    EXPECT_EQ(filtered.floats[0], -9.0f);
    EXPECT_EQ(filtered.floatMask[1], 7);
    EXPECT_EQ(filtered.integers[0], 102);
    EXPECT_EQ(filtered.integers[2], 42);
    EXPECT_EQ(filtered.intMask[2], 1) << "the default flag";

    // A table of two elements: sample 7 (as a float curve) and 2.7 are past it.
    ClipValueBinding shortTable = binding;
    shortTable.integerTableCount = 2;
    FillArrays bounded;
    WriteClipValues(defaults.values, kFillSamples, 17, shortTable, 4, bounded.values, bounded.mask, true, nullptr);
    EXPECT_EQ(bounded.integers[0], 42);
    EXPECT_EQ(bounded.intMask[0], 1);
    EXPECT_EQ(bounded.integers[1], 100);

    // The floats alone under a filter of the second slot.
    FillArrays floatsOnly;
    filter.floatMask = {0, 1};
    WriteClipFloatValues(defaults.values, kFillSamples, 17, binding, floatsOnly.values, floatsOnly.mask, false,
                         &filter.mask);
    EXPECT_EQ(floatsOnly.floats[0], -9.0f);
    EXPECT_EQ(floatsOnly.floats[1], 7.0f);
    EXPECT_EQ(floatsOnly.positions[0].x, -9.0f);
    EXPECT_EQ(floatsOnly.integers[0], -9);

    // Fewer samples than the curves name: those curves count as none.
    FillArrays cut;
    WriteClipValues(defaults.values, kFillSamples, 2, binding, 4, cut.values, cut.mask, false, nullptr);
    EXPECT_EQ(cut.positions[0].x, 5.0f);
    EXPECT_EQ(cut.positionMask[0], 0);
    EXPECT_EQ(cut.rotations[0].y, 1.0f);
}

TEST(ValueArrayFill, ClipDeltasGiveStartStopAndReference)
{
    ClipMuscleConstant clip;
    std::vector<ValueDelta> deltas(17);
    for (uint32_t i = 0; i < 17; ++i)
        deltas[i] = ValueDelta{float(i), float(i) + 100.0f};
    FillPointAt(clip.m_ValueArrayDelta, deltas);
    const ClipValueBinding binding = FillBinding();
    FillArrays filter;
    filter.SetFilter(1);
    filter.positionMask[1] = 0;
    filter.floatMask[1] = 0;

    FillArrays start, stop, reference;
    GetClipValueDeltas(clip, binding, filter.mask, start.values, stop.values, reference.values);
    EXPECT_EQ(start.positions[0].y, 1.0f);
    EXPECT_EQ(stop.positions[0].y, 101.0f);
    EXPECT_EQ(reference.positions[0].y, 1.0f) << "no reference pose: the start";
    EXPECT_EQ(start.positions[1].x, -9.0f) << "filtered out";
    // A quaternion curve's members as they are, not normalized.
    EXPECT_EQ(start.rotations[0].x, 3.0f);
    EXPECT_EQ(stop.rotations[0].w, 106.0f);
    // Euler members through the conversion in the slot's order.
    const float4 e = EulerToQuaternion(7.0f, 8.0f, 9.0f, 4);
    EXPECT_EQ(start.rotations[1].y, e.y);
    EXPECT_EQ(reference.rotations[1].w, e.w);
    EXPECT_EQ(start.scales[0].x, -9.0f) << "no scale curve";
    EXPECT_EQ(stop.scales[1].z, 112.0f);
    EXPECT_EQ(stop.floats[0], 113.0f);
    EXPECT_EQ(start.floats[1], -9.0f);
    EXPECT_EQ(start.integers[0], -9);

    // With a reference pose the reference comes from it; the floats alone.
    std::vector<float> poses(17);
    for (uint32_t i = 0; i < 17; ++i)
        poses[i] = -float(i);
    FillPointAt(clip.m_ValueArrayReferencePose, poses);
    FillArrays fStart, fStop, fReference;
    GetClipFloatDeltas(clip, binding, filter.mask, fStart.values, fStop.values, fReference.values);
    EXPECT_EQ(fReference.floats[0], -13.0f);
    EXPECT_EQ(fStart.floats[0], 13.0f);
    EXPECT_EQ(fStart.positions[0].x, -9.0f);
    GetClipValueDeltas(clip, binding, filter.mask, start.values, stop.values, reference.values);
    EXPECT_EQ(reference.positions[0].z, -2.0f);
}

TEST(ValueArrayFill, APoseTakesItsGenericNodesFromValuesAndDefaults)
{
    Skeleton skeleton;
    skeleton.m_NodeCount = 4;
    std::vector<xform> defaultX(4), poseX(4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        defaultX[i].t = float3{float(i), 0.0f, 0.0f, 0.0f};
        poseX[i].t = float3{-1.0f, -1.0f, -1.0f, 0.0f};
    }
    SkeletonPose defaults, pose;
    FillPointAt(defaults.m_X, defaultX);
    FillPointAt(pose.m_X, poseX);
    FillArrays values;
    values.positions[1] = float3{7.0f, 7.0f, 7.0f, 0.0f};
    values.rotations[0] = float4{0.0f, 0.0f, 1.0f, 0.0f};
    // Node 1 takes position 1 and rotation 0, node 2 maps nothing, node 3 is
    // driven by the human skeleton.
    const int32_t nodeToValue[] = {0, 0, 0, 1, 0, -1, -1, -1, -1, 1, 1, 1};
    const int32_t humanReverse[] = {-1, -1, -1, 5};
    SkeletonPoseFromValues(skeleton, defaults, values.values, nodeToValue, pose, humanReverse, 1);
    EXPECT_EQ(poseX[0].t.x, -1.0f) << "below the first node";
    EXPECT_EQ(poseX[1].t.x, 7.0f);
    EXPECT_EQ(poseX[1].q.z, 1.0f);
    EXPECT_EQ(poseX[1].s.x, 1.0f) << "the default scale";
    EXPECT_EQ(poseX[2].t.x, 2.0f);
    EXPECT_EQ(poseX[3].t.x, -1.0f);

    // Every node human-driven: nothing changes.
    std::vector<xform> before = poseX;
    const int32_t allHuman[] = {0, 1, 2, 3};
    values.positions[1].x = 8.0f;
    SkeletonPoseFromValues(skeleton, defaults, values.values, nodeToValue, pose, allHuman, 0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(poseX[i].t.x, before[i].t.x);
}

// Each order's sign rows make the product of the three half-angle axis
// rotations in one sequence (applied right to left): order 0 is Z Y X
// (q = qz qy qx), 1 is Y Z X, 2 X Z Y, 3 Z X Y, 4 Y X Z and 5 X Y Z, found by
// expanding S0 (.) A + S1 (.) B against the six products.
TEST(ValueArrayFill, EulerRotationOrdersComposeTheAxisRotations)
{
    const char* const sequences[6] = {"zyx", "yzx", "xzy", "zxy", "yxz", "xyz"};
    const double angles[][3] = {{30, 60, -45}, {-170, 10, 95}, {0, 90, 0}, {12.5, -33, 270}};
    for (uint32_t order = 0; order < 6; ++order)
        for (const auto& a : angles)
        {
            const double toRadians = 3.14159265358979323846 / 180.0;
            Eigen::Quaterniond q = Eigen::Quaterniond::Identity();
            for (const char* axis = sequences[order]; *axis != 0; ++axis)
            {
                const int k = *axis - 'x';
                const Eigen::Vector3d unit = Eigen::Vector3d::Unit(k);
                q = q * Eigen::Quaterniond(Eigen::AngleAxisd(a[k] * toRadians, unit));
            }
            const float4 ours = EulerToQuaternion(float(a[0]), float(a[1]), float(a[2]), order);
            const double sign = ours.w * q.w() + ours.x * q.x() + ours.y * q.y() + ours.z * q.z() < 0 ? -1.0 : 1.0;
            EXPECT_NEAR(ours.x, sign * q.x(), 1e-6) << "order " << order;
            EXPECT_NEAR(ours.y, sign * q.y(), 1e-6) << "order " << order;
            EXPECT_NEAR(ours.z, sign * q.z(), 1e-6) << "order " << order;
            EXPECT_NEAR(ours.w, sign * q.w(), 1e-6) << "order " << order;
        }
}

// One transform's slots by the same rules, and its start, stop and reference
// parts: animated parts from the deltas (the reference the start without a
// reference pose), the others and masked-off ones the identity's.
TEST(ValueArrayFill, OneTransformWritesItsSlotsAndGivesItsEnds)
{
    FillArrays defaults;
    defaults.rotations.assign(2, float4{0.0f, 1.0f, 0.0f, 0.0f});
    const ClipValueBinding binding = FillBinding();
    FillArrays out;
    WriteTransformValues(1, 0, -1, defaults.values, kFillSamples, 17, binding, out.values, out.mask, true);
    EXPECT_EQ(out.positions[1].x, -9.0f) << "the default array's own";
    EXPECT_EQ(out.positionMask[1], 1);
    EXPECT_EQ(out.rotations[0].w, 1.0f) << "a zero quaternion is the identity";
    EXPECT_EQ(out.rotationMask[0], 1);
    EXPECT_EQ(out.scales[0].x, -9.0f);
    EXPECT_EQ(out.scaleMask[0], 7);
    EXPECT_EQ(out.positions[0].x, -9.0f) << "another slot";

    ClipMuscleConstant clip;
    std::vector<ValueDelta> deltas(17);
    for (uint32_t i = 0; i < 17; ++i)
        deltas[i] = ValueDelta{float(i), float(i) + 100.0f};
    FillPointAt(clip.m_ValueArrayDelta, deltas);
    FillArrays mask;
    mask.SetFilter(1);
    xform start, stop, reference;
    GetTransformStartStopReference(0, 0, 0, clip, binding, mask.mask, start, stop, reference);
    EXPECT_EQ(start.t.z, 2.0f);
    EXPECT_EQ(stop.t.x, 100.0f);
    EXPECT_EQ(reference.t.y, 1.0f);
    EXPECT_EQ(start.q.w, 6.0f) << "not normalized";
    EXPECT_EQ(stop.s.x, 1.0f) << "no scale curve";
    EXPECT_EQ(start.s.unused, 1.0f);
    mask.rotationMask[1] = 0;
    GetTransformStartStopReference(1, 1, 1, clip, binding, mask.mask, start, stop, reference);
    EXPECT_EQ(start.t.x, 0.0f);
    EXPECT_EQ(start.t.unused, 0.0f);
    EXPECT_EQ(reference.q.w, 1.0f) << "the rotation's flag is clear";
    EXPECT_EQ(stop.s.y, 111.0f);
    GetTransformStartStopReference(-1, -1, -1, clip, binding, mask.mask, start, stop, reference);
    EXPECT_EQ(stop.t.x, 0.0f);
    EXPECT_EQ(stop.q.w, 1.0f);
    EXPECT_EQ(stop.s.x, 1.0f);
}

// A chain 2 -> 1 -> 0 read from values root side first up to a stop node,
// with unbound kinds from the default pose at the node's binding, and written
// back; a whole pose into its bindings.
TEST(ValueArrayFill, TransformChainsMoveBetweenPoseAndValues)
{
    std::vector<Node> nodes(3);
    nodes[1].m_ParentId = 0;
    nodes[2].m_ParentId = 1;
    Skeleton skeleton;
    skeleton.m_NodeCount = 3;
    skeleton.m_Node = nodes.data();
    std::vector<xform> defaultX(3), poseX(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        defaultX[i].t = float3{10.0f + float(i), 0.0f, 0.0f, 0.0f};
        poseX[i].t = float3{-1.0f, 0.0f, 0.0f, 0.0f};
    }
    SkeletonPose defaults, pose;
    FillPointAt(defaults.m_X, defaultX);
    FillPointAt(pose.m_X, poseX);
    FillArrays values;
    values.positions[0] = float3{1.0f, 0.0f, 0.0f, 0.0f};
    values.positions[1] = float3{2.0f, 0.0f, 0.0f, 0.0f};
    // Node n uses binding 2 - n; binding 2 (node 0) binds no position.
    const TransformValueSlots bindings[] = {{0, 0, -1}, {1, -1, -1}, {-1, 1, 1}};
    const int32_t nodeToBinding[] = {2, 1, 0};
    SkeletonPoseChainFromValues(skeleton, defaults, values.values, bindings, 3, nodeToBinding, pose, 2, 0);
    EXPECT_EQ(poseX[2].t.x, 1.0f);
    EXPECT_EQ(poseX[2].q.x, -9.0f) << "rotation slot 0";
    EXPECT_EQ(poseX[1].t.x, 2.0f);
    EXPECT_EQ(poseX[1].q.w, 1.0f) << "the default at binding 1";
    EXPECT_EQ(poseX[0].t.x, -1.0f) << "the stop node";
    SkeletonPoseChainFromValues(skeleton, defaults, values.values, bindings, 3, nodeToBinding, pose, 2, -1);
    EXPECT_EQ(poseX[0].t.x, 12.0f) << "the default at binding 2";
    SkeletonPoseChainFromValues(skeleton, defaults, values.values, bindings, 3, nodeToBinding, pose, 1, 1);
    EXPECT_EQ(poseX[1].t.x, 2.0f);

    poseX[2].t.x = 5.0f;
    poseX[0].q = float4{0.0f, 0.0f, 0.0f, -1.0f};
    poseX[0].s = float3{1.0f, 1.0f, 1.0f, 0.0f};
    SkeletonPoseChainToValues(skeleton, pose, bindings, 3, nodeToBinding, values.values, 2, -1);
    EXPECT_EQ(values.positions[0].x, 5.0f);
    EXPECT_EQ(values.rotations[1].w, -1.0f);
    EXPECT_EQ(values.scales[1].x, 1.0f);

    // Binding i takes pose[i] for i below the count.
    FillArrays all;
    SkeletonPoseToValues(2, pose, bindings, all.values);
    EXPECT_EQ(all.positions[0].x, 12.0f);
    EXPECT_EQ(all.positions[1].x, 2.0f);
    EXPECT_EQ(all.rotations[1].w, -9.0f) << "binding 2 is past the count";
}
