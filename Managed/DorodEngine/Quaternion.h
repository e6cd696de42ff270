// DorodEngine.Quaternion: four floats, x, y, z, w, with the rotations that
// the engine computes.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_QUATERNION_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)                \
    FIELD(float, y, vo::kFieldPublic)                \
    FIELD(float, z, vo::kFieldPublic)                \
    FIELD(float, w, vo::kFieldPublic)
struct Quaternion_v
{
    VO_FIELDS(DORODENGINE_QUATERNION_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Quaternion_v) == 16, "Quaternion is four packed floats");

// The rotation by angle degrees about axis; the identity for an axis of no
// length.
Quaternion_v Quaternion_AngleAxis(float angle, Vector3_v axis);
Quaternion_v Quaternion_FromToRotation(Vector3_v fromDirection, Vector3_v toDirection);
// Looking along forward with upwards as up; a zero forward logs "Look
// rotation viewing vector is zero" and gives the identity.
Quaternion_v Quaternion_LookRotation(Vector3_v forward, Vector3_v upwards);
// t clamped to 0..1.
Quaternion_v Quaternion_Slerp(Quaternion_v a, Quaternion_v b, float t);
// The conjugate.
Quaternion_v Quaternion_Inverse(Quaternion_v rotation);
// Euler angles in radians (rotation order Z, X, Y) of the normalized rotation.
Vector3_v Quaternion_Internal_ToEulerRad(Quaternion_v rotation);
Quaternion_v Quaternion_Internal_FromEulerRad(Vector3_v euler);
} // namespace DorodEngine
