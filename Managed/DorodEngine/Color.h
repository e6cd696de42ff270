// DorodEngine.Color: four floats r, g, b, a, nominally 0 to 1 and never
// clamped on storage.
#pragma once

#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_COLOR_FIELDS(FIELD, STATIC) \
    FIELD(float, r, vo::kFieldPublic)           \
    FIELD(float, g, vo::kFieldPublic)           \
    FIELD(float, b, vo::kFieldPublic)           \
    FIELD(float, a, vo::kFieldPublic)
struct Color_v
{
    VO_FIELDS(DORODENGINE_COLOR_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Color_v) == 16, "Color is four packed floats");

Color_v MakeColor(float r, float g, float b, float a);
void Color__ctor(Color_v* self, float r, float g, float b, float a);
// Alpha 1.
void Color__ctorRGB(Color_v* self, float r, float g, float b);
// Every component, alpha included, times d.
Color_v Color_op_Multiply(Color_v a, float d);
Color_v Color_op_MultiplyScalarFirst(float d, Color_v a);
// t clamped to 0..1.
Color_v Color_Lerp(Color_v a, Color_v b, float t);
// Approximate, through Vector4 equality.
bool Color_op_Equality(Color_v lhs, Color_v rhs);
// Exact with a boxed Color, two NaNs counting as equal.
bool Color_Equals(Color_v* self, vo::Vo2ZozObject* other);
int32_t Color_GetHashCode(Color_v* self);
Vector4_v Color_op_ImplicitToVector4(Color_v c);
Color_v Color_op_ImplicitFromVector4(Vector4_v v);
// "RGBA(r, g, b, a)" with three decimals each.
vo::Vo2ZozString* Color_ToString(Color_v* self);

Color_v Color_get_red();
Color_v Color_get_green();
Color_v Color_get_blue();
Color_v Color_get_white();
Color_v Color_get_black();
Color_v Color_get_yellow();
Color_v Color_get_magenta();
Color_v Color_get_gray();
Color_v Color_get_clear();
} // namespace DorodEngine
