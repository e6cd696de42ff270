/*
 * Registers the 2D physics assembly with the scripting runtime and defines the metadata of its
 * types in one place. The registration function enters the body type enumeration first, then has
 * the runtime register the remaining classes under the assembly name, and hands back the resulting
 * image. The type definitions below it stand at global scope, so each one names its type with the
 * full namespace.
 */
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"

#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/CircleCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Collision2D.h"
#include "Managed/DorodEngine/Physics2DModule/ContactPoint2D.h"
#include "Managed/DorodEngine/Physics2DModule/EdgeCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/HingeJoint2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/RigidbodyType2D.h"
#include "Managed/DorodEngine/Physics2DModule/AnchoredJoint2D.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Physics2DModule/ContactFilter2D.h"
#include "Managed/DorodEngine/Physics2DModule/Joint2D.h"
#include "Managed/DorodEngine/Physics2DModule/JointAngleLimits2D.h"
#include "Managed/DorodEngine/Physics2DModule/RaycastHit2D.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterPhysics2DModuleClasses()
{
    // The enumeration of the older macro form, then the concise classes.
    vo::RegisterClass(RigidbodyType2D_v::vo_Class());
    // The same assembly name is given in the class macros of the headers, so it must match for a
    // class to be found here.
    return vo::RegisterAssemblyClasses(kPhysics2DModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::BoxCollider2D_o);
VO_DEFINE_TYPE(DorodEngine::CircleCollider2D_o);
VO_DEFINE_TYPE(DorodEngine::Collision2D_o);
// The _v types are passed by value and the _o types are objects held by pointer. A new header's
// type gets its own line here with the matching suffix.
VO_DEFINE_TYPE(DorodEngine::ContactPoint2D_v);
VO_DEFINE_TYPE(DorodEngine::EdgeCollider2D_o);
VO_DEFINE_TYPE(DorodEngine::HingeJoint2D_o);
VO_DEFINE_TYPE(DorodEngine::Physics2D_o);
VO_DEFINE_TYPE(DorodEngine::PolygonCollider2D_o);
// The class of this enumeration is described in its own source file, hence its separate
// registration above.
VO_DEFINE_TYPE(DorodEngine::RigidbodyType2D_v);
VO_DEFINE_TYPE(DorodEngine::AnchoredJoint2D_o);
VO_DEFINE_TYPE(DorodEngine::Collider2D_o);
VO_DEFINE_TYPE(DorodEngine::ContactFilter2D_v);
VO_DEFINE_TYPE(DorodEngine::Joint2D_o);
VO_DEFINE_TYPE(DorodEngine::JointAngleLimits2D_v);
VO_DEFINE_TYPE(DorodEngine::RaycastHit2D_v);
VO_DEFINE_TYPE(DorodEngine::Rigidbody2D_o);
