// DorodEngine.Rect: x (the minimum x), y (the minimum y), width and height as
// floats, the layout of the engine's Rectf. Width and height may be
// negative; only SortedMinMax orders them. All managed arithmetic.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_RECT_FIELDS(FIELD, STATIC) \
    FIELD(float, m_XMin, vo::kFieldPrivate)    \
    FIELD(float, m_YMin, vo::kFieldPrivate)    \
    FIELD(float, m_Width, vo::kFieldPrivate)   \
    FIELD(float, m_Height, vo::kFieldPrivate)
struct Rect_v
{
    VO_FIELDS(DORODENGINE_RECT_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits).
    float x() const;
    void set_x(float value);
    float y() const;
    void set_y(float value);
    float width() const;
    void set_width(float value);
    float height() const;
    void set_height(float value);
    float xMin() const;
    void set_xMin(float value);
    float yMin() const;
    void set_yMin(float value);
    float xMax() const;
    void set_xMax(float value);
    float yMax() const;
    void set_yMax(float value);
    Vector2_v position() const;
    Vector2_v min() const;
    Vector2_v max() const;
    Vector2_v size() const;
    Vector2_v center() const;
    bool Contains(const Vector2_v& point) const;
    bool Contains(const Vector3_v& point) const;
    bool Overlaps(const Rect_v& other) const;
    bool Overlaps(const Rect_v& other, bool allowInverse) const;
};
static_assert(sizeof(Rect_v) == 16, "Rect is four packed floats");

Rect_v MakeRect(float x, float y, float width, float height);
void Rect__ctor(Rect_v* self, float x, float y, float width, float height);
void Rect__ctorPositionSize(Rect_v* self, Vector2_v position, Vector2_v size);
float Rect_get_x(Rect_v* self);
void Rect_set_x(Rect_v* self, float value);
float Rect_get_y(Rect_v* self);
void Rect_set_y(Rect_v* self, float value);
float Rect_get_width(Rect_v* self);
void Rect_set_width(Rect_v* self, float value);
float Rect_get_height(Rect_v* self);
void Rect_set_height(Rect_v* self, float value);
float Rect_get_xMin(Rect_v* self);
float Rect_get_yMin(Rect_v* self);
float Rect_get_xMax(Rect_v* self);
float Rect_get_yMax(Rect_v* self);
// Moves the left (bottom) edge; the right (top) edge stays.
void Rect_set_xMin(Rect_v* self, float value);
void Rect_set_yMin(Rect_v* self, float value);
// Moves the right (top) edge; the left (bottom) edge stays.
void Rect_set_xMax(Rect_v* self, float value);
void Rect_set_yMax(Rect_v* self, float value);
Vector2_v Rect_get_position(Rect_v* self);
Vector2_v Rect_get_min(Rect_v* self);
Vector2_v Rect_get_max(Rect_v* self);
Vector2_v Rect_get_size(Rect_v* self);
Vector2_v Rect_get_center(Rect_v* self);
// Minimum edges inside, maximum edges outside.
bool Rect_Contains(Rect_v* self, Vector2_v point);
// z ignored.
bool Rect_ContainsVector3(Rect_v* self, Vector3_v point);
// Strict on every edge: rectangles that only touch do not overlap.
bool Rect_Overlaps(Rect_v* self, Rect_v other);
// With allowInverse both rectangles are ordered by SortedMinMax first.
bool Rect_OverlapsAllowInverse(Rect_v* self, Rect_v other, bool allowInverse);
// Negative sizes turned positive, keeping the covered area.
Rect_v Rect_SortedMinMax(Rect_v rect);
// All four fields equal by float comparison (NaN never equal).
bool Rect_op_Equality(Rect_v lhs, Rect_v rhs);
bool Rect_op_Inequality(Rect_v lhs, Rect_v rhs);
// Exact equality with a boxed Rect, NaN equal to NaN; false for anything else.
bool Rect_Equals(Rect_v* self, vo::Vo2ZozObject* other);
int32_t Rect_GetHashCode(Rect_v* self);
// "(x:X, y:Y, width:W, height:H)" with two decimals each.
vo::Vo2ZozString* Rect_ToString(Rect_v* self);

// ---- C++ operators and members: each forwards to its function above.
inline float Rect_v::x() const { return Rect_get_x(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_x(float value) { Rect_set_x(this, value); }
inline float Rect_v::y() const { return Rect_get_y(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_y(float value) { Rect_set_y(this, value); }
inline float Rect_v::width() const { return Rect_get_width(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_width(float value) { Rect_set_width(this, value); }
inline float Rect_v::height() const { return Rect_get_height(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_height(float value) { Rect_set_height(this, value); }
inline float Rect_v::xMin() const { return Rect_get_xMin(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_xMin(float value) { Rect_set_xMin(this, value); }
inline float Rect_v::yMin() const { return Rect_get_yMin(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_yMin(float value) { Rect_set_yMin(this, value); }
inline float Rect_v::xMax() const { return Rect_get_xMax(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_xMax(float value) { Rect_set_xMax(this, value); }
inline float Rect_v::yMax() const { return Rect_get_yMax(const_cast<Rect_v*>(this)); }
inline void Rect_v::set_yMax(float value) { Rect_set_yMax(this, value); }
inline Vector2_v Rect_v::position() const { return Rect_get_position(const_cast<Rect_v*>(this)); }
inline Vector2_v Rect_v::min() const { return Rect_get_min(const_cast<Rect_v*>(this)); }
inline Vector2_v Rect_v::max() const { return Rect_get_max(const_cast<Rect_v*>(this)); }
inline Vector2_v Rect_v::size() const { return Rect_get_size(const_cast<Rect_v*>(this)); }
inline Vector2_v Rect_v::center() const { return Rect_get_center(const_cast<Rect_v*>(this)); }
inline bool Rect_v::Contains(const Vector2_v& point) const { return Rect_Contains(const_cast<Rect_v*>(this), point); }
inline bool Rect_v::Contains(const Vector3_v& point) const { return Rect_ContainsVector3(const_cast<Rect_v*>(this), point); }
inline bool Rect_v::Overlaps(const Rect_v& other) const { return Rect_Overlaps(const_cast<Rect_v*>(this), other); }
inline bool Rect_v::Overlaps(const Rect_v& other, bool allowInverse) const
{
    return Rect_OverlapsAllowInverse(const_cast<Rect_v*>(this), other, allowInverse);
}
inline bool operator==(const Rect_v& a, const Rect_v& b) { return Rect_op_Equality(a, b); }
inline bool operator!=(const Rect_v& a, const Rect_v& b) { return Rect_op_Inequality(a, b); }

using Rect = Rect_v;
} // namespace DorodEngine
