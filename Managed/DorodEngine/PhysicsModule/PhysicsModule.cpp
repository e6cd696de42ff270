/*
 * Registers the 3D physics assembly and defines the metadata of its types. The register function
 * passes only the assembly name to the runtime, and the VO_DEFINE_TYPE lines name the types one by
 * one, which is why the headers declaring them are all included here.
 */
#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"

#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Collision.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsEnums.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterPhysicsModuleClasses()
{
    return vo::RegisterAssemblyClasses(kPhysicsModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::RigidbodyConstraints_v);
// Enums and structs are named with _v, classes with _o. A type added to one of these headers needs
// its own line here.
VO_DEFINE_TYPE(DorodEngine::QueryTriggerInteraction_v);
VO_DEFINE_TYPE(DorodEngine::Rigidbody_o);
VO_DEFINE_TYPE(DorodEngine::Collider_o);
VO_DEFINE_TYPE(DorodEngine::BoxCollider_o);
VO_DEFINE_TYPE(DorodEngine::SphereCollider_o);
VO_DEFINE_TYPE(DorodEngine::MeshCollider_o);
VO_DEFINE_TYPE(DorodEngine::CapsuleCollider_o);
VO_DEFINE_TYPE(DorodEngine::ControllerColliderHit_o);
VO_DEFINE_TYPE(DorodEngine::JointLimits_v);
VO_DEFINE_TYPE(DorodEngine::Joint_o);
VO_DEFINE_TYPE(DorodEngine::HingeJoint_o);
VO_DEFINE_TYPE(DorodEngine::Physics_o);
VO_DEFINE_TYPE(DorodEngine::ContactPoint_v);
VO_DEFINE_TYPE(DorodEngine::Collision_o);
