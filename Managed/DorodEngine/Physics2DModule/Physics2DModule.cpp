#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Collision2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "Collision2D", vo::ObjectParent,
                vo::kClassPublic, DORODENGINE_COLLISION2D_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Rigidbody2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "Rigidbody2D", Component_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Collider2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "Collider2D", Behaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(BoxCollider2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "BoxCollider2D", Collider2D_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(CircleCollider2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "CircleCollider2D",
                Collider2D_o, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(EdgeCollider2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "EdgeCollider2D", Collider2D_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(PolygonCollider2D_o, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "PolygonCollider2D",
                Collider2D_o, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterPhysics2DModuleClasses()
{
    vo::RegisterClass(Collision2D_o::vo_Class());
    vo::RegisterClass(Rigidbody2D_o::vo_Class());
    vo::RegisterClass(Collider2D_o::vo_Class());
    vo::RegisterClass(BoxCollider2D_o::vo_Class());
    vo::RegisterClass(CircleCollider2D_o::vo_Class());
    vo::RegisterClass(EdgeCollider2D_o::vo_Class());
    vo::RegisterClass(PolygonCollider2D_o::vo_Class());
    return vo::ImageGetOrCreate(kPhysics2DModuleAssembly);
}
} // namespace DorodEngine
