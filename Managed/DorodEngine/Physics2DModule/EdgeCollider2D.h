// DorodEngine.EdgeCollider2D: an open polyline collider. The engine refuses
// fewer than two points (it logs the error and keeps the old ones).
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(EdgeCollider2D, Collider2D_o, kPhysics2DModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, void, set_points, (vo::Array<Vector2_v>* value)));
} // namespace DorodEngine
