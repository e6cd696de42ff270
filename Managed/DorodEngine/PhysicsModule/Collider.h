// DorodEngine.Collider: the base of the 3D colliders, and the two kinds the
// skeletal runtime makes: DorodEngine.BoxCollider (centre and size) and
// DorodEngine.SphereCollider (radius).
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
} // namespace DorodEngine
