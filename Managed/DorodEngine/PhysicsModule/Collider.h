// DorodEngine.Collider: the base of the 3D colliders, its kinds
// DorodEngine.BoxCollider (centre and size), DorodEngine.SphereCollider
// (radius), DorodEngine.MeshCollider and DorodEngine.CapsuleCollider, and
// DorodEngine.ControllerColliderHit.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Collider, Component_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic,
    // The body the collider belongs to, or null.
    EXTERN_PROPERTY(Public, Rigidbody_o*, attachedRigidbody, get("DorodEngine.Collider::get_attachedRigidbody()")));

VO_MANAGED_CLASS(BoxCollider, Collider_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, Vector3_v, center, get("DorodEngine.BoxCollider::INTERNAL_get_center(DorodEngine.Vector3&)"),
                    set("DorodEngine.BoxCollider::INTERNAL_set_center(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, Vector3_v, size, set("DorodEngine.BoxCollider::INTERNAL_set_size(DorodEngine.Vector3&)")));

VO_MANAGED_CLASS(SphereCollider, Collider_o, kPhysicsModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, float, radius, set("DorodEngine.SphereCollider::set_radius(System.Single)")));

// The other two kinds the engine knows by name: their wrappers carry their
// own classes (no members of their own here).
VO_MANAGED_CLASS(MeshCollider, Collider_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed);
VO_MANAGED_CLASS(CapsuleCollider, Collider_o, kPhysicsModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

// What a moving character controller hit, as the engine hands it to
// OnControllerColliderHit (no members of its own here).
VO_MANAGED_CLASS(ControllerColliderHit, vo::Object_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic);
} // namespace DorodEngine
