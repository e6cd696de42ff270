/*
 * Builds the transform's convenience members from a few basic ones: position, rotation, local
 * rotation and the native parent calls. Angles and directions are derived from the quaternions on
 * each read, and the setters turn their value back into a whole rotation. Enumeration walks the
 * children by index through a separate object that refers back to its transform.
 */
#include "Managed/DorodEngine/Transform.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
Transform_o* Transform_o::get_parent()
{
    typedef Transform_o* (*Native)(Transform_o*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Transform::get_parentInternal()")(this);
}

// The warning is advice only: for a RectTransform the parent is still set afterwards.
void Transform_o::set_parent(Transform_o* value)
{
    if (vo::IsInst(this, RectTransform_o::vo_Class()) != nullptr)
        Debug_o::LogWarning(
            VO_LITERAL("Parent of RectTransform is being set with parent property. Consider using the SetParent "
                       "method instead, with the worldPositionStays argument set to false. This will retain local "
                       "orientation and scale rather than world orientation and scale, which can prevent common UI "
                       "scaling issues."),
            this);
    typedef void (*Native)(Transform_o*, Transform_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::set_parentInternal(DorodEngine.Transform)")(this, value);
}

// Passes true, so the world position is kept; the warning in set_parent recommends false for UI.
void Transform_o::SetParent(Transform_o* parent) { SetParent(parent, true); }

void Transform_o::LookAt(Vector3_v worldPosition) { LookAt(worldPosition, Vector3_v{0.0f, 1.0f, 0.0f}); }

Vector3_v Transform_o::get_eulerAngles()
{
    Quaternion_v r = rotation();
    return r.eulerAngles();
}

void Transform_o::set_eulerAngles(Vector3_v value) { set_rotation(Quaternion_v::Euler(value)); }

Vector3_v Transform_o::get_localEulerAngles()
{
    Quaternion_v r = localRotation();
    return r.eulerAngles();
}

void Transform_o::set_localEulerAngles(Vector3_v value) { set_localRotation(Quaternion_v::Euler(value)); }

Vector3_v Transform_o::get_right() { return rotation() * Vector3_v{1.0f, 0.0f, 0.0f}; }

Vector3_v Transform_o::get_up() { return rotation() * Vector3_v{0.0f, 1.0f, 0.0f}; }

// The new rotation comes from the value alone and replaces the old one, so any earlier turn about
// the up axis isn't carried over.
void Transform_o::set_up(Vector3_v value)
{
    set_rotation(Quaternion_v::FromToRotation(Vector3_v{0.0f, 1.0f, 0.0f}, value));
}

Vector3_v Transform_o::get_forward() { return rotation() * Vector3_v{0.0f, 0.0f, 1.0f}; }

void Transform_o::set_forward(Vector3_v value) { set_rotation(Quaternion_v::LookRotation(value)); }

void Transform_o::Rotate(Vector3_v eulers) { Rotate(eulers, Space_Self); }

// Self appends the turn to the local rotation. Any other relativeTo value is treated as world
// space, where the product reduces to eulerRotation * rotation, the turn applied after the present
// one.
void Transform_o::Rotate(Vector3_v eulers, int32_t relativeTo)
{
    Quaternion_v eulerRotation = Quaternion_v::Euler(eulers.x, eulers.y, eulers.z);
    if (relativeTo == Space_Self)
    {
        set_localRotation(localRotation() * eulerRotation);
        return;
    }
    // rotation * (Inverse(rotation) * eulerRotation * rotation), each factor
    // read afresh, the inner product formed left to right.
    Quaternion_v outer = rotation();
    Quaternion_v inverse = Quaternion_v::Inverse(rotation());
    Quaternion_v inner = inverse * eulerRotation * rotation();
    set_rotation(outer * inner);
}

// Moves the position around the point, then turns the transform by the same angle. With point at
// the origin, axis (0, 1, 0) and 90 degrees, (1, 0, 0) moves to (0, 0, -1).
void Transform_o::RotateAround(Vector3_v point, Vector3_v axis, float angle)
{
    Vector3_v worldPosition = position();
    Quaternion_v q = Quaternion_v::AngleAxis(angle, axis);
    Vector3_v offset = q * (worldPosition - point);
    set_position(point + offset);
    // AngleAxis takes degrees but the internal call takes radians: 90 becomes about 1.5708.
    RotateAroundInternal(axis, angle * 0.0174532924f);
}

void Transform_o::LookAt(Transform_o* target)
{
    // Object equality: a destroyed target counts as none.
    if (DorodEngine::Object_o::op_Implicit(target))
        LookAt(target->position(), Vector3_v{0.0f, 1.0f, 0.0f});
}

TransformEnumerator_o* Transform_o::GetEnumerator() { return vo::New<TransformEnumerator_o>(this); }

// Starts before the first child, so MoveNext has to be called before get_Current.
void TransformEnumerator_o::Constructor(Transform_o* outer)
{
    this->outer = outer;
    currentIndex = -1;
}

// Steps first, then compares: with two children the index goes 0, 1, 2 and the answers are true,
// true, false. The count is read on each call, so children added or removed during a loop change
// where it ends.
bool TransformEnumerator_o::MoveNext()
{
    int32_t childCount = outer->childCount();
    return ++currentIndex < childCount;
}

vo::Vo2ZozObject* TransformEnumerator_o::get_Current() { return outer->GetChild(currentIndex); }

void TransformEnumerator_o::Reset() { currentIndex = -1; }

// The class keeps a pointer to the array, so it is static to outlive this call. A nested type
// added here needs the array size and the count raised together.
void Transform_ClassHook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Nested[1];
    s_Nested[0] = TransformEnumerator_o::vo_Class();
    klass->nestedTypes = s_Nested;
    klass->nestedTypeCount = 1;
}
} // namespace DorodEngine
