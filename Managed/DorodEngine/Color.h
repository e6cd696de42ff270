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

    // C++ members over the functions below (the same code, so the same bits).
    static Color_v Lerp(const Color_v& a, const Color_v& b, float t);
    static Color_v red();
    static Color_v green();
    static Color_v blue();
    static Color_v white();
    static Color_v black();
    static Color_v yellow();
    static Color_v magenta();
    static Color_v gray();
    static Color_v clear();
    // The implicit conversions with Vector4.
    static Color_v From(const Vector4_v& v);
    operator Vector4_v() const;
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

// ---- C++ operators and members: each forwards to its function above.
inline Color_v operator*(const Color_v& a, float d) { return Color_op_Multiply(a, d); }
inline Color_v operator*(float d, const Color_v& a) { return Color_op_MultiplyScalarFirst(d, a); }
inline bool operator==(const Color_v& a, const Color_v& b) { return Color_op_Equality(a, b); }
inline bool operator!=(const Color_v& a, const Color_v& b) { return !Color_op_Equality(a, b); }
inline Color_v Color_v::Lerp(const Color_v& a, const Color_v& b, float t) { return Color_Lerp(a, b, t); }
inline Color_v Color_v::red() { return Color_get_red(); }
inline Color_v Color_v::green() { return Color_get_green(); }
inline Color_v Color_v::blue() { return Color_get_blue(); }
inline Color_v Color_v::white() { return Color_get_white(); }
inline Color_v Color_v::black() { return Color_get_black(); }
inline Color_v Color_v::yellow() { return Color_get_yellow(); }
inline Color_v Color_v::magenta() { return Color_get_magenta(); }
inline Color_v Color_v::gray() { return Color_get_gray(); }
inline Color_v Color_v::clear() { return Color_get_clear(); }
inline Color_v Color_v::From(const Vector4_v& v) { return Color_op_ImplicitFromVector4(v); }
inline Color_v::operator Vector4_v() const { return Color_op_ImplicitToVector4(*this); }

using Color = Color_v;
} // namespace DorodEngine
