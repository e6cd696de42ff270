// DorodEngine.CircleCollider2D: a circle collider.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"

namespace DorodEngine
{
// Holds no radius field of its own: the setter passes the value straight on, and no getter is
// declared.
VO_MANAGED_CLASS(CircleCollider2D, Collider2D_o, kPhysics2DModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, void, set_radius, (float value)));
} // namespace DorodEngine
