// DorodEngine.Transform: position, rotation and scale of a game object and
// its place in the hierarchy. Every member is a wrapper of a native; value
// types go to the natives by address and come back through zero-filled
// locals.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"

namespace DorodEngine
{
// Space of Rotate: 1 (Self, the default) turns about the local axes, any
// other value about the world axes.
enum Space : int32_t
{
    Space_World = 0,
    Space_Self = 1,
};

struct Transform_o : Component_o
{
    VO_CLASS();

    // Properties and methods as members, over the wrappers below.
    Vector3_v position();
    void set_position(Vector3_v value);
    Vector3_v localPosition();
    void set_localPosition(Vector3_v value);
    Quaternion_v rotation();
    void set_rotation(Quaternion_v value);
    Quaternion_v localRotation();
    void set_localRotation(Quaternion_v value);
    Vector3_v localScale();
    void set_localScale(Vector3_v value);
    Vector3_v lossyScale();
    Matrix4x4_v worldToLocalMatrix();
    Matrix4x4_v localToWorldMatrix();
    Transform_o* parent();
    void set_parent(Transform_o* value);
    Vector3_v eulerAngles();
    void set_eulerAngles(Vector3_v value);
    Vector3_v localEulerAngles();
    void set_localEulerAngles(Vector3_v value);
    Vector3_v right();
    Vector3_v up();
    void set_up(Vector3_v value);
    Vector3_v forward();
    void set_forward(Vector3_v value);
    Transform_o* root();
    int32_t childCount();
    void SetParent(Transform_o* parent, bool worldPositionStays = true);
    void Rotate(Vector3_v eulers, int32_t relativeTo = Space_Self);
    void LookAt(Vector3_v worldPosition);
    void LookAt(Transform_o* target);
    Vector3_v TransformPoint(Vector3_v position);
    Vector3_v InverseTransformPoint(Vector3_v position);
    Vector3_v TransformVector(Vector3_v vector);
    Transform_o* GetChild(int32_t index);
    Transform_o* Find(vo::Vo2ZozString* name);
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
// placement (and warns for a rectangle transform, which should use
// SetParent). SetParent(parent, worldPositionStays = true).
Transform_o* Transform_get_parent(Transform_o* self);
void Transform_set_parent(Transform_o* self, Transform_o* value);
void Transform_SetParent(Transform_o* self, Transform_o* parent, bool worldPositionStays);
void Transform_SetParentKeepWorld(Transform_o* self, Transform_o* parent);


// Euler angles in degrees of the world and the local rotation (read back
// folded into 0..360).
Vector3_v Transform_get_eulerAngles(Transform_o* self);
void Transform_set_eulerAngles(Transform_o* self, Vector3_v value);
Vector3_v Transform_get_localEulerAngles(Transform_o* self);
void Transform_set_localEulerAngles(Transform_o* self, Vector3_v value);
// The world directions of the local x, y and z axes; setting up or forward
// turns the transform so that the axis points along the value.
Vector3_v Transform_get_right(Transform_o* self);
Vector3_v Transform_get_up(Transform_o* self);
void Transform_set_up(Transform_o* self, Vector3_v value);
Vector3_v Transform_get_forward(Transform_o* self);
void Transform_set_forward(Transform_o* self, Vector3_v value);

// Turns by eulers degrees (z, then x, then y) about the local axes
// (relativeTo 1) or the world axes (any other value). Rotate(eulers) is
// Rotate(eulers, Space.Self).
void Transform_Rotate(Transform_o* self, Vector3_v eulers, int32_t relativeTo);
void Transform_RotateSelf(Transform_o* self, Vector3_v eulers);
// Turns the transform about the world axis through point by angle degrees:
// its position moves around the point and its rotation turns with it.
void Transform_RotateAround(Transform_o* self, Vector3_v point, Vector3_v axis, float angle);
// Turns the rotation about the world axis by angle radians.
void Transform_RotateAroundInternal(Transform_o* self, Vector3_v axis, float angle);
// Turns the forward axis towards worldPosition with worldUp as up (0, 1, 0
// when not given); a target at the transform's own position changes nothing.
void Transform_LookAt(Transform_o* self, Vector3_v worldPosition, Vector3_v worldUp);
void Transform_LookAtTransform(Transform_o* self, Transform_o* target);
// LookAt(worldPosition) with (0, 1, 0) as up.
void Transform_LookAtPosition(Transform_o* self, Vector3_v worldPosition);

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

// ---- Members: each forwards to its wrapper above.
inline Vector3_v Transform_o::position() { return Transform_get_position(this); }
inline void Transform_o::set_position(Vector3_v value) { Transform_set_position(this, value); }
inline Vector3_v Transform_o::localPosition() { return Transform_get_localPosition(this); }
inline void Transform_o::set_localPosition(Vector3_v value) { Transform_set_localPosition(this, value); }
inline Quaternion_v Transform_o::rotation() { return Transform_get_rotation(this); }
inline void Transform_o::set_rotation(Quaternion_v value) { Transform_set_rotation(this, value); }
inline Quaternion_v Transform_o::localRotation() { return Transform_get_localRotation(this); }
inline void Transform_o::set_localRotation(Quaternion_v value) { Transform_set_localRotation(this, value); }
inline Vector3_v Transform_o::localScale() { return Transform_get_localScale(this); }
inline void Transform_o::set_localScale(Vector3_v value) { Transform_set_localScale(this, value); }
inline Vector3_v Transform_o::lossyScale() { return Transform_get_lossyScale(this); }
inline Matrix4x4_v Transform_o::worldToLocalMatrix() { return Transform_get_worldToLocalMatrix(this); }
inline Matrix4x4_v Transform_o::localToWorldMatrix() { return Transform_get_localToWorldMatrix(this); }
inline Transform_o* Transform_o::parent() { return Transform_get_parent(this); }
inline void Transform_o::set_parent(Transform_o* value) { Transform_set_parent(this, value); }
inline Vector3_v Transform_o::eulerAngles() { return Transform_get_eulerAngles(this); }
inline void Transform_o::set_eulerAngles(Vector3_v value) { Transform_set_eulerAngles(this, value); }
inline Vector3_v Transform_o::localEulerAngles() { return Transform_get_localEulerAngles(this); }
inline void Transform_o::set_localEulerAngles(Vector3_v value) { Transform_set_localEulerAngles(this, value); }
inline Vector3_v Transform_o::right() { return Transform_get_right(this); }
inline Vector3_v Transform_o::up() { return Transform_get_up(this); }
inline void Transform_o::set_up(Vector3_v value) { Transform_set_up(this, value); }
inline Vector3_v Transform_o::forward() { return Transform_get_forward(this); }
inline void Transform_o::set_forward(Vector3_v value) { Transform_set_forward(this, value); }
inline Transform_o* Transform_o::root() { return Transform_get_root(this); }
inline int32_t Transform_o::childCount() { return Transform_get_childCount(this); }
inline void Transform_o::SetParent(Transform_o* parent, bool worldPositionStays) { Transform_SetParent(this, parent, worldPositionStays); }
inline void Transform_o::Rotate(Vector3_v eulers, int32_t relativeTo) { Transform_Rotate(this, eulers, relativeTo); }
inline void Transform_o::LookAt(Vector3_v worldPosition) { Transform_LookAtPosition(this, worldPosition); }
inline void Transform_o::LookAt(Transform_o* target) { Transform_LookAtTransform(this, target); }
inline Vector3_v Transform_o::TransformPoint(Vector3_v position) { return Transform_TransformPoint(this, position); }
inline Vector3_v Transform_o::InverseTransformPoint(Vector3_v position) { return Transform_InverseTransformPoint(this, position); }
inline Vector3_v Transform_o::TransformVector(Vector3_v vector) { return Transform_TransformVector(this, vector); }
inline Transform_o* Transform_o::GetChild(int32_t index) { return Transform_GetChild(this, index); }
inline Transform_o* Transform_o::Find(vo::Vo2ZozString* name) { return Transform_Find(this, name); }

// DorodEngine.Transform/Enumerator: walks the children live, asking for the
// child count at each step and for the child at each read of Current.
#define DORODENGINE_TRANSFORM_ENUMERATOR_FIELDS(FIELD, STATIC) \
    FIELD(Transform_o*, outer, vo::kFieldPrivate)              \
    FIELD(int32_t, currentIndex, vo::kFieldPrivate)
struct TransformEnumerator_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_TRANSFORM_ENUMERATOR_FIELDS)
    VO_CLASS();
};
void TransformEnumerator__ctor(TransformEnumerator_o* self, Transform_o* outer);
bool TransformEnumerator_MoveNext(TransformEnumerator_o* self);
vo::Vo2ZozObject* TransformEnumerator_get_Current(TransformEnumerator_o* self);
void TransformEnumerator_Reset(TransformEnumerator_o* self);

// A new enumerator over the children of self.
TransformEnumerator_o* Transform_GetEnumerator(Transform_o* self);
} // namespace DorodEngine
