// DorodEngine.Transform: position, rotation and scale of a game object and
// its place in the hierarchy. Every member is a wrapper of a native; value
// types go to the natives by address and come back through zero-filled
// locals.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"

namespace DorodEngine
{
struct Transform_o : Component_o
{
    VO_CLASS();
};

Vector3_v Transform_get_position(Transform_o* self);
void Transform_set_position(Transform_o* self, Vector3_v value);
Vector3_v Transform_get_localPosition(Transform_o* self);
void Transform_set_localPosition(Transform_o* self, Vector3_v value);
Quaternion_v Transform_get_rotation(Transform_o* self);
void Transform_set_rotation(Transform_o* self, Quaternion_v value);
Quaternion_v Transform_get_localRotation(Transform_o* self);
void Transform_set_localRotation(Transform_o* self, Quaternion_v value);
Vector3_v Transform_get_localScale(Transform_o* self);
void Transform_set_localScale(Transform_o* self, Vector3_v value);
Vector3_v Transform_get_lossyScale(Transform_o* self);
Matrix4x4_v Transform_get_worldToLocalMatrix(Transform_o* self);
Matrix4x4_v Transform_get_localToWorldMatrix(Transform_o* self);

// parent: the parent transform, null at a root; setting it keeps the world
// placement. SetParent(parent, worldPositionStays = true).
Transform_o* Transform_get_parent(Transform_o* self);
void Transform_set_parent(Transform_o* self, Transform_o* value);
void Transform_SetParent(Transform_o* self, Transform_o* parent, bool worldPositionStays);
void Transform_SetParentKeepWorld(Transform_o* self, Transform_o* parent);

// Turns the transform about axis (world space, through its own place) by
// angle radians.
void Transform_RotateAround(Transform_o* self, Vector3_v axis, float angle);
// Turns the forward axis towards worldPosition with worldUp as up (0, 1, 0
// when not given); a target at the transform's own position changes nothing.
void Transform_LookAt(Transform_o* self, Vector3_v worldPosition, Vector3_v worldUp);
void Transform_LookAtTransform(Transform_o* self, Transform_o* target);

Vector3_v Transform_TransformPoint(Transform_o* self, Vector3_v position);
Vector3_v Transform_InverseTransformPoint(Transform_o* self, Vector3_v position);
Vector3_v Transform_TransformVector(Transform_o* self, Vector3_v vector);
Vector3_v Transform_InverseTransformVector(Transform_o* self, Vector3_v vector);
Vector3_v Transform_InverseTransformDirection(Transform_o* self, Vector3_v direction);

Transform_o* Transform_get_root(Transform_o* self);
int32_t Transform_get_childCount(Transform_o* self);
// A child by index; an index outside 0 to childCount - 1 raises
// DorodException "Transform child out of bounds".
Transform_o* Transform_GetChild(Transform_o* self, int32_t index);
void Transform_SetAsFirstSibling(Transform_o* self);
void Transform_SetAsLastSibling(Transform_o* self);
// The transform at a "/"-separated path below this one, or null.
Transform_o* Transform_Find(Transform_o* self, vo::Vo2ZozString* name);
// Whether parent is this transform or one of its ancestors.
bool Transform_IsChildOf(Transform_o* self, Transform_o* parent);
} // namespace DorodEngine
