// Whole value arrays filled from a sampled clip, a clip's first-frame,
// last-frame and reference values slot by slot, and the generic nodes of a
// skeleton pose written from a value array.
//
// A clip's binding says, for every slot of each kind of the output array,
// which sampled curve animates it (-1 none): a position or scale names the
// first of three curves, a quaternion the first of four, an Euler rotation
// the first of three with its rotation order. A curve whose run does not lie
// inside the sampled floats counts as none. Integer slots read the clip's
// integer table: element k of count elements, each 32 bits at k x stride
// bytes, k the sampled value truncated towards zero (negatives 0); an index
// past the table gives the default.
//
// Plain functions on the caller's records; nothing allocated. One playable's
// job at a time; the clip and its binding are shared read-only.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/ValueArray.h"

#include <cstdint>

namespace animus
{
struct ClipValueBinding
{
    const int16_t* position = nullptr;
    const int16_t* quaternion = nullptr;
    const int16_t* euler = nullptr;
    const int16_t* eulerOrder = nullptr;
    const int16_t* scale = nullptr;
    const int16_t* floats = nullptr;
    const int16_t* integers = nullptr;
    // The length of each map (the slots of the kind in the binding's set).
    uint32_t positionCount = 0;
    uint32_t rotationCount = 0;
    uint32_t scaleCount = 0;
    uint32_t floatCount = 0;
    uint32_t integerCount = 0;
    const uint8_t* integerTable = nullptr;
    uint32_t integerTableCount = 0;
};

// One bound transform's slots of out (position p, rotation r, scale s; -1
// skips the kind) from the sampled values, by WriteClipValues' rules.
void WriteTransformValues(int32_t p, int32_t r, int32_t s, const ValueArray& defaults, const float* values,
                          uint32_t valueCount, const ClipValueBinding& binding, ValueArray& out, ValueArrayMask& mask,
                          bool defaultFlag);
// The first-frame, last-frame and reference transform of one bound transform:
// each part from the clip's deltas (the reference from its reference pose, or
// the start) when its slot is set in mask and the clip animates it, else the
// identity's part (translation 0, rotation identity, scale 1).
void GetTransformStartStopReference(int32_t p, int32_t r, int32_t s, const ClipMuscleConstant& constant,
                                    const ClipValueBinding& binding, const ValueArrayMask& mask, xform& start,
                                    xform& stop, xform& reference);

// Every position, quaternion, scale, integer and float slot of out from the
// sampled values (valueCount floats): from its curve with the mask's flag
// set, or the default with the flag set to defaultFlag. Under a filter only
// its set slots are written (integers always); the others keep their values
// and flags. Quaternions are normalized (the identity at or below a squared
// length of 1e-30); Euler curves go through EulerToQuaternion.
void WriteClipValues(const ValueArray& defaults, const float* values, uint32_t valueCount,
                     const ClipValueBinding& binding, uint32_t integerStride, ValueArray& out, ValueArrayMask& mask,
                     bool defaultFlag, const ValueArrayMask* filter);
// The float slots alone.
void WriteClipFloatValues(const ValueArray& defaults, const float* values, uint32_t valueCount,
                          const ClipValueBinding& binding, ValueArray& out, ValueArrayMask& mask, bool defaultFlag,
                          const ValueArrayMask* filter);

// The first-frame, last-frame and reference values of every position,
// quaternion, scale and float slot that the filter lets through and that the
// clip animates; the reference is the start when the clip has no reference
// pose. Quaternions are not normalized. Other slots keep their values.
void GetClipValueDeltas(const ClipMuscleConstant& constant, const ClipValueBinding& binding,
                        const ValueArrayMask& filter, ValueArray& start, ValueArray& stop, ValueArray& reference);
// The float slots alone.
void GetClipFloatDeltas(const ClipMuscleConstant& constant, const ClipValueBinding& binding,
                        const ValueArrayMask& filter, ValueArray& start, ValueArray& stop, ValueArray& reference);

// Nodes firstNode .. count - 1 of pose that have no human counterpart
// (humanReverse null or -1 at the node): each part from the value slot the
// node maps to (nodeToValue: position, rotation and scale slot a node, -1
// none), else from defaults. Other nodes are left as they are.
void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                            const int32_t* nodeToValue, SkeletonPose& pose, const int32_t* humanReverse,
                            uint32_t firstNode);
// A transform's value slots (-1 where the kind is not bound).
struct TransformValueSlots
{
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t scale = -1;
};

// Node a and its ancestors up to (not including) stop node b, root side
// first: each part from the value slot of the node's binding
// (nodeToBinding[node] indexes bindings), else from defaults at that
// binding. Nothing when a is -1 or b; a node without a binding is skipped.
void SkeletonPoseChainFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                                 const TransformValueSlots* bindings, uint32_t bindingCount,
                                 const int32_t* nodeToBinding, SkeletonPose& pose, int32_t a, int32_t b);
// The same chain's pose parts written into their bound slots.
void SkeletonPoseChainToValues(const Skeleton& skeleton, const SkeletonPose& pose,
                               const TransformValueSlots* bindings, uint32_t bindingCount,
                               const int32_t* nodeToBinding, ValueArray& values, int32_t a, int32_t b);
// pose[i] into the bound slots of binding i, for every i below count.
void SkeletonPoseToValues(uint32_t count, const SkeletonPose& pose, const TransformValueSlots* bindings,
                          ValueArray& values);
} // namespace animus
