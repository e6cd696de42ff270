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

    // C++ members over the functions below (the same code, so the same bits).
    Vector3_v center() const;
    void set_center(const Vector3_v& value);
    Vector3_v size() const;
    void set_size(const Vector3_v& value);
    Vector3_v extents() const;
    void set_extents(const Vector3_v& value);
    Vector3_v min() const;
    Vector3_v max() const;
    void SetMinMax(const Vector3_v& min, const Vector3_v& max);
    void Encapsulate(const Vector3_v& point);
    bool Contains(const Vector3_v& point) const;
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

// ---- C++ operators and members: each forwards to its function above.
inline Vector3_v Bounds_v::center() const { return Bounds_get_center(const_cast<Bounds_v*>(this)); }
inline void Bounds_v::set_center(const Vector3_v& value) { Bounds_set_center(this, value); }
inline Vector3_v Bounds_v::size() const { return Bounds_get_size(const_cast<Bounds_v*>(this)); }
inline void Bounds_v::set_size(const Vector3_v& value) { Bounds_set_size(this, value); }
inline Vector3_v Bounds_v::extents() const { return Bounds_get_extents(const_cast<Bounds_v*>(this)); }
inline void Bounds_v::set_extents(const Vector3_v& value) { Bounds_set_extents(this, value); }
inline Vector3_v Bounds_v::min() const { return Bounds_get_min(const_cast<Bounds_v*>(this)); }
inline Vector3_v Bounds_v::max() const { return Bounds_get_max(const_cast<Bounds_v*>(this)); }
inline void Bounds_v::SetMinMax(const Vector3_v& min, const Vector3_v& max) { Bounds_SetMinMax(this, min, max); }
inline void Bounds_v::Encapsulate(const Vector3_v& point) { Bounds_Encapsulate(this, point); }
inline bool Bounds_v::Contains(const Vector3_v& point) const { return Bounds_Contains(const_cast<Bounds_v*>(this), point); }
inline bool operator==(const Bounds_v& a, const Bounds_v& b) { return Bounds_op_Equality(a, b); }
inline bool operator!=(const Bounds_v& a, const Bounds_v& b) { return Bounds_op_Inequality(a, b); }

using Bounds = Bounds_v;
} // namespace DorodEngine
