// DorodEngine.Transform: position, rotation and scale of a game object and
// its place in the hierarchy. Every member is a wrapper of a native; value
// types go to the natives by address and come back through zero-filled
// locals.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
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

struct TransformEnumerator_o;
void Transform_ClassHook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Transform, Component_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    INTERFACES(vo::IEnumerable_o),
    HOOK(Transform_ClassHook),
    EXTERN_PROPERTY(Public, Vector3_v, position, get("DorodEngine.Transform::INTERNAL_get_position(DorodEngine.Vector3&)"),
                    set("DorodEngine.Transform::INTERNAL_set_position(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, Vector3_v, localPosition, get("DorodEngine.Transform::INTERNAL_get_localPosition(DorodEngine.Vector3&)"),
                    set("DorodEngine.Transform::INTERNAL_set_localPosition(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, Quaternion_v, rotation, get("DorodEngine.Transform::INTERNAL_get_rotation(DorodEngine.Quaternion&)"),
                    set("DorodEngine.Transform::INTERNAL_set_rotation(DorodEngine.Quaternion&)")),
    EXTERN_PROPERTY(Public, Quaternion_v, localRotation, get("DorodEngine.Transform::INTERNAL_get_localRotation(DorodEngine.Quaternion&)"),
                    set("DorodEngine.Transform::INTERNAL_set_localRotation(DorodEngine.Quaternion&)")),
    EXTERN_PROPERTY(Public, Vector3_v, localScale, get("DorodEngine.Transform::INTERNAL_get_localScale(DorodEngine.Vector3&)"),
                    set("DorodEngine.Transform::INTERNAL_set_localScale(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, Vector3_v, lossyScale, get("DorodEngine.Transform::INTERNAL_get_lossyScale(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, Matrix4x4_v, worldToLocalMatrix, get("DorodEngine.Transform::INTERNAL_get_worldToLocalMatrix(DorodEngine.Matrix4x4&)")),
    EXTERN_PROPERTY(Public, Matrix4x4_v, localToWorldMatrix, get("DorodEngine.Transform::INTERNAL_get_localToWorldMatrix(DorodEngine.Matrix4x4&)")),
    // Euler angles in degrees of the world and the local rotation (read back folded into 0..360).
    PROPERTY(Public, Vector3_v, eulerAngles, get, set),
    PROPERTY(Public, Vector3_v, localEulerAngles, get, set),
    // The world directions of the local x, y and z axes; setting up or forward
    // turns the transform so that the axis points along the value.
    PROPERTY(Public, Vector3_v, right, get),
    PROPERTY(Public, Vector3_v, up, get, set),
    PROPERTY(Public, Vector3_v, forward, get, set),
    // Turns by eulers degrees (z, then x, then y) about the local axes
    // (relativeTo Space_Self, the default) or the world axes (any other value).
    METHOD(Public, void, Rotate, (Vector3_v eulers)),
    METHOD(Public, void, Rotate, (Vector3_v eulers, int32_t relativeTo)),
    // Turns the transform about the world axis through point by angle degrees:
    // its position moves around the point and its rotation turns with it.
    METHOD(Public, void, RotateAround, (Vector3_v point, Vector3_v axis, float angle)),
    // Turns the rotation about the world axis by angle radians.
    EXTERN(Private, void, RotateAroundInternal, (Vector3_v, float),
           "DorodEngine.Transform::INTERNAL_CALL_RotateAroundInternal(DorodEngine.Transform,DorodEngine.Vector3&,System.Single)"),
    // Turns the forward axis towards worldPosition with worldUp as up ((0, 1, 0)
    // when not given); a target at the transform's own position changes nothing.
    METHOD(Public, void, LookAt, (Vector3_v worldPosition)),
    EXTERN(Public, void, LookAt, (Vector3_v, Vector3_v),
           "DorodEngine.Transform::INTERNAL_CALL_LookAt(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, TransformPoint, (Vector3_v),
           "DorodEngine.Transform::INTERNAL_CALL_TransformPoint(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, InverseTransformPoint, (Vector3_v),
           "DorodEngine.Transform::INTERNAL_CALL_InverseTransformPoint(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, TransformVector, (Vector3_v),
           "DorodEngine.Transform::INTERNAL_CALL_TransformVector(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, InverseTransformVector, (Vector3_v),
           "DorodEngine.Transform::INTERNAL_CALL_InverseTransformVector(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, InverseTransformDirection, (Vector3_v),
           "DorodEngine.Transform::INTERNAL_CALL_InverseTransformDirection(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    // The parent transform, null at a root; setting it keeps the world placement
    // (and warns for a rectangle transform, which should use SetParent).
    PROPERTY(Public, Transform_o*, parent, get, set),
    // SetParent(parent) keeps the world placement: SetParent(parent, true).
    METHOD(Public, void, SetParent, (Transform_o* parent)),
    EXTERN(Public, void, SetParent, (Transform_o*, bool), "DorodEngine.Transform::SetParent(DorodEngine.Transform,System.Boolean)"),
    // Object equality: a destroyed target counts as none.
    METHOD(Public, void, LookAt, (Transform_o* target)),
    EXTERN_PROPERTY(Public, Transform_o*, root, get("DorodEngine.Transform::get_root()")),
    EXTERN_PROPERTY(Public, int32_t, childCount, get("DorodEngine.Transform::get_childCount()")),
    // A child by index; an index outside 0 to childCount - 1 raises
    // DorodException "Transform child out of bounds".
    EXTERN(Public, Transform_o*, GetChild, (int32_t), "DorodEngine.Transform::GetChild(System.Int32)"),
    EXTERN(Public, void, SetAsFirstSibling, (), "DorodEngine.Transform::SetAsFirstSibling()"),
    EXTERN(Public, void, SetAsLastSibling, (), "DorodEngine.Transform::SetAsLastSibling()"),
    // The transform at a "/"-separated path below this one, or null.
    EXTERN(Public, Transform_o*, Find, (vo::Vo2ZozString*), "DorodEngine.Transform::Find(System.String)"),
    // Whether parent is this transform or one of its ancestors.
    EXTERN(Public, bool, IsChildOf, (Transform_o*), "DorodEngine.Transform::IsChildOf(DorodEngine.Transform)"),
    // A new enumerator over the children.
    METHOD(Public | Virtual | Final, TransformEnumerator_o*, GetEnumerator, ()));

// DorodEngine.Transform/Enumerator: walks the children live, asking for the
// child count at each step and for the child at each read of Current.
VO_MANAGED_CLASS(TransformEnumerator, vo::Object_o, kCoreModuleAssembly, "", vo::kClassSealed,
    NESTED(Transform_o, "Enumerator"),
    INTERFACES(vo::IEnumerator_o),
    FIELD(Private, Transform_o*, outer),
    FIELD(Private, int32_t, currentIndex),
    CTOR(Public, (Transform_o* outer)),
    METHOD(Public | Virtual | Final | SpecialName, vo::Vo2ZozObject*, get_Current, ()),
    METHOD(Public | Virtual | Final, bool, MoveNext, ()),
    METHOD(Public | Virtual | Final, void, Reset, ()));
} // namespace DorodEngine
