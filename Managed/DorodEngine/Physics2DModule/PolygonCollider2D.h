// DorodEngine.PolygonCollider2D: a collider of closed paths. points is the
// first path (an empty array without paths); setting it leaves that one
// path. SetPath replaces path index (ArgumentException for a negative one).
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(PolygonCollider2D, Collider2D_o, kPhysics2DModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, vo::Array<Vector2_v>*, get_points, ()),
    METHOD(Public | SpecialName, void, set_points, (vo::Array<Vector2_v>* value)),
    METHOD(Public, void, SetPath, (int32_t index, vo::Array<Vector2_v>* points)));
} // namespace DorodEngine
