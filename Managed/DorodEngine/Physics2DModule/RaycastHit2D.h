// DorodEngine.RaycastHit2D: one hit of a 2D ray or cast, as the engine
// writes it (40 bytes). The centroid is where the cast shape was at the hit
// (the point itself for a ray); the fraction is of the cast's length. A
// query that met nothing leaves it zero: collider null, distance 0.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(RaycastHit2D, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, Vector2_v, m_Centroid),
    FIELD(Private, Vector2_v, m_Point),
    FIELD(Private, Vector2_v, m_Normal),
    FIELD(Private, float, m_Distance),
    FIELD(Private, float, m_Fraction),
    FIELD(Private, Collider2D_o*, m_Collider),
    METHOD(Public | SpecialName, Vector2_v, get_point, ()),
    METHOD(Public | SpecialName, Vector2_v, get_normal, ()),
    METHOD(Public | SpecialName, float, get_distance, ()),
    METHOD(Public | SpecialName, Collider2D_o*, get_collider, ()));
static_assert(sizeof(RaycastHit2D_v) == 40, "the engine's hit record");
} // namespace DorodEngine
