// DorodEngine.BoxCollider2D: a box collider; its size crosses by reference.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(BoxCollider2D, Collider2D_o, kPhysics2DModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, void, set_size, (Vector2_v value)),
    METHOD(Private, void, INTERNAL_set_size, (Vector2_v* value)));
} // namespace DorodEngine
