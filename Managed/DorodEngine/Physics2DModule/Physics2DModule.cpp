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

namespace DorodEngine
{
vo::ImageInfo* RegisterPhysics2DModuleClasses()
{
    // The enumeration of the older macro form, then the concise classes.
    vo::RegisterClass(RigidbodyType2D_v::vo_Class());
    return vo::RegisterAssemblyClasses(kPhysics2DModuleAssembly);
}
} // namespace DorodEngine
