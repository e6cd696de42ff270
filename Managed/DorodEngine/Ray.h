// DorodEngine.Ray: a half-line, origin then direction (six floats, the
// record the engine's ray queries read and write). The direction is stored
// normalised by the constructor. All managed arithmetic.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(Ray, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, Vector3_v, m_Origin),
    FIELD(Private, Vector3_v, m_Direction),
    // direction normalised by Vector3.Normalize (zero when too short).
    CTOR(Public, (Vector3_v origin, Vector3_v direction)),
    METHOD(Public | SpecialName, Vector3_v, get_origin, ()),
    METHOD(Public | SpecialName, Vector3_v, get_direction, ()),
    // origin + direction * distance.
    METHOD(Public, Vector3_v, GetPoint, (float distance)),
    // "Origin: (x, y, z), Dir: (x, y, z)" with one decimal each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Ray_v) == 24, "Ray is two packed Vector3");

// new Ray(origin, direction).
Ray_v MakeRay(Vector3_v origin, Vector3_v direction);
} // namespace DorodEngine
