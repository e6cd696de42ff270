// DorodEngine.Bounds: an axis-aligned box kept as its centre and extents
// (half its size on each axis). Nothing is normalised: a negative size gives
// negative extents, and then min lies above max on that axis.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_BOUNDS_FIELDS(FIELD, STATIC) \
    FIELD(Vector3_v, m_Center, vo::kFieldPrivate) \
    FIELD(Vector3_v, m_Extents, vo::kFieldPrivate)
struct Bounds_v
{
    VO_FIELDS(DORODENGINE_BOUNDS_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Bounds_v) == 24, "Bounds is a centre and extents");

void Bounds__ctor(Bounds_v* self, Vector3_v center, Vector3_v size);
Vector3_v Bounds_get_center(Bounds_v* self);
void Bounds_set_center(Bounds_v* self, Vector3_v value);
Vector3_v Bounds_get_size(Bounds_v* self);
void Bounds_set_size(Bounds_v* self, Vector3_v value);
Vector3_v Bounds_get_extents(Bounds_v* self);
void Bounds_set_extents(Bounds_v* self, Vector3_v value);
Vector3_v Bounds_get_min(Bounds_v* self);
Vector3_v Bounds_get_max(Bounds_v* self);
void Bounds_SetMinMax(Bounds_v* self, Vector3_v min, Vector3_v max);
void Bounds_Encapsulate(Bounds_v* self, Vector3_v point);
// Both faces included; computed by the engine.
bool Bounds_Contains(Bounds_v* self, Vector3_v point);
int32_t Bounds_GetHashCode(Bounds_v* self);
// Exact equality with a boxed Bounds.
bool Bounds_Equals(Bounds_v* self, vo::Vo2ZozObject* other);
// Approximate equality of centres and extents.
bool Bounds_op_Equality(Bounds_v lhs, Bounds_v rhs);
bool Bounds_op_Inequality(Bounds_v lhs, Bounds_v rhs);
// "Center: (x, y, z), Extents: (x, y, z)".
vo::Vo2ZozString* Bounds_ToString(Bounds_v* self);
} // namespace DorodEngine
