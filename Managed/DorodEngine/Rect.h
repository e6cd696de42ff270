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
} // namespace DorodEngine
