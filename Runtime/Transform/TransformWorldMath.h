// World-space math of a transform hierarchy node.
//
// World values are never stored: every query walks the node's parent chain
// and composes the local poses, and every world setter converts the value
// into the node's local frame through the same chain. These walks are the
// engine's definition of world space; Transform forwards to them, and other
// subsystems holding a TransformNodeRef call them directly.
//
// Rules shared by every walk:
// - A node's own rotation and scale do not act on its own position.
// - Under a mirrored parent a child's rotation is sign-adjusted
//   (AdjustRotationForMirror) so that world rotations stay proper rotations.
// - Every inverse scale component is 0 when the scale's magnitude is below
//   1e-9, never an infinity.
//
// Contract of every function: node is a used node of hierarchy (its parent
// chain ends at the root); nothing is allocated and nothing is logged. The
// queries only read, so jobs may run them while the main thread leaves the
// hierarchy alone; the setters run on the main thread.
#pragma once

#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

namespace TransformWorldMath
{
// Below this magnitude a scale component inverts to 0.
constexpr float kMinInvertibleScale = 1e-9f;

// 1/s per component, 0 for a component of magnitude below 1e-9.
Vector3f InverseScaleSafe(const Vector3f& scale);

// Negates x when exactly one of the sign bits of scale.y and scale.z is set, y
// for the pair x/z and z for the pair x/y (-0 counts as negative). Its own
// inverse.
Quaternionf AdjustRotationForMirror(const Quaternionf& q, const Vector3f& scale);

// q / |q| when |q|^2 > 1e-30, else the identity.
Quaternionf NormalizeRotation(const Quaternionf& q);

// Queries.
Vector3f GetPosition(const TransformHierarchy& hierarchy, uint32_t node);
Quaternionf GetRotation(const TransformHierarchy& hierarchy, uint32_t node);
void GetPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t node, Vector3f& position, Quaternionf& rotation);
// The product of every node's rotation times scale, from the root down to the
// node itself.
Matrix3x3f GetWorldRotationAndScale(const TransformHierarchy& hierarchy, uint32_t node);
// The inverse world rotation times GetWorldRotationAndScale.
Matrix3x3f GetWorldScaleMatrix(const TransformHierarchy& hierarchy, uint32_t node);
// The diagonal of GetWorldScaleMatrix.
Vector3f GetLossyScale(const TransformHierarchy& hierarchy, uint32_t node);
void GetLocalToWorldMatrix(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out);
void GetWorldToLocalMatrix(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out);
void GetLocalToWorldMatrixNoScale(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out);
void GetWorldToLocalMatrixNoScale(const TransformHierarchy& hierarchy, uint32_t node, Matrix4x4f& out);

// Conversions between the node's local space and world space.
Vector3f TransformPoint(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& point);
Vector3f TransformVector(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& vector);
Vector3f TransformDirection(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& direction);
Vector3f InverseTransformPoint(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& point);
Vector3f InverseTransformVector(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& vector);
Vector3f InverseTransformDirection(const TransformHierarchy& hierarchy, uint32_t node, const Vector3f& direction);

// A world position and rotation into the space below node, root first:
// position = S^-1 R^-1 (position - T), rotation = adjust(R^-1 rotation, S) for
// each node from the root down to node itself. Not normalised.
void InverseTransformPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t node, Vector3f& position,
                                         Quaternionf& rotation);

// Marks node's subtree changed for the change-dispatch systems in mask: each
// node n gains mask & watchingSystems[n] in changedSystems[n], and changedAny
// gains the same bits.
void MarkSubtreeChanged(TransformHierarchy& hierarchy, uint32_t node, uint64_t mask);

// World setters. Each converts through the parent chain (a root stores the
// value as its local value), compares with the old local value exactly,
// stores it and, when it changed, marks the subtree for the listed systems
// and returns true. Rotations are normalised. Delivery of messages and
// queueing are the caller's.
// Position systems.
bool SetPosition(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& position);
// Position and rotation systems.
bool SetRotation(TransformHierarchy& hierarchy, uint32_t node, const Quaternionf& rotation);
// Position systems, and rotation systems only when the rotation changed.
bool SetPositionAndRotation(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& position,
                            const Quaternionf& rotation);
// Turns the world rotation by angle radians about the world axis; a zero axis
// (|axis|^2 <= 1e-30) turns by the identity. Position and rotation systems.
bool RotateAroundAxis(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& axis, float angle);

// The placement that reparenting and cloning keep: the world position, world
// rotation and world rotation-and-scale matrix (as GetWorldRotationAndScale
// gives it) become the node's local pose. Marks position (and rotation when
// it changed) and, when the local scale changed, recomputes the node's type
// flags and marks position, rotation and scale. True when anything changed.
bool SetWorldPositionRotationAndScale(TransformHierarchy& hierarchy, uint32_t node, const Vector3f& position,
                                      const Quaternionf& rotation, const Matrix3x3f& worldRotationAndScale);

// The type flags of a local scale (epsilon 0.0001): 4 when the sign bits
// multiply to negative; uniform and not odd-negative: 1 when every component
// is more than epsilon from 1, else 0; otherwise 2, plus 4 when odd-negative.
uint32_t ComputeTransformType(const Vector3f& scale);
} // namespace TransformWorldMath
