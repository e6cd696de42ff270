// DorodEngine.Rigidbody: a body of the 3D world. Vectors cross by reference
// through locals.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsEnums.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
// Access differs by property: velocity and position can only be read, isKinematic and constraints
// only set, mass both. constraints takes a sum of flags, so freezing the X position and the Y
// rotation is 2 + 32 = 34; with no getter here, a caller that wants to add a flag must remember
// the mask it set. The two Move calls name the body as the first argument of their engine
// signature.
VO_MANAGED_CLASS(Rigidbody, Component_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic,
    EXTERN_PROPERTY(Public, Vector3_v, velocity, get("DorodEngine.Rigidbody::INTERNAL_get_velocity(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, float, mass, get("DorodEngine.Rigidbody::get_mass()"),
                    set("DorodEngine.Rigidbody::set_mass(System.Single)")),
    EXTERN_PROPERTY(Public, bool, isKinematic, set("DorodEngine.Rigidbody::set_isKinematic(System.Boolean)")),
    EXTERN_PROPERTY(Public, RigidbodyConstraints, constraints,
                    set("DorodEngine.Rigidbody::set_constraints(DorodEngine.RigidbodyConstraints)")),
    EXTERN_PROPERTY(Public, Vector3_v, position, get("DorodEngine.Rigidbody::INTERNAL_get_position(DorodEngine.Vector3&)")),
    EXTERN(Public, void, MovePosition, (Vector3_v),
           "DorodEngine.Rigidbody::INTERNAL_CALL_MovePosition(DorodEngine.Rigidbody,DorodEngine.Vector3&)"),
    EXTERN(Public, void, MoveRotation, (Quaternion_v),
           "DorodEngine.Rigidbody::INTERNAL_CALL_MoveRotation(DorodEngine.Rigidbody,DorodEngine.Quaternion&)"));
} // namespace DorodEngine
