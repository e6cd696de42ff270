// DorodEngine.Color: four floats r, g, b, a, nominally 0 to 1 and never
// clamped on storage.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Color, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, r),
    FIELD(Public, float, g),
    FIELD(Public, float, b),
    FIELD(Public, float, a),
    CTOR(Public, (float r, float g, float b, float a)),
    // Alpha 1.
    CTOR(Public, (float r, float g, float b)),
    // "RGBA(r, g, b, a)" with three decimals each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // Exact with a boxed Color, two NaNs counting as equal.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    // Every component, alpha included, times d.
    STATIC_METHOD(Public | SpecialName, Color_v, op_Multiply, (Color_v a, float d)),
    STATIC_METHOD(Public | SpecialName, Color_v, op_Multiply, (float d, Color_v a)),
    // Approximate, through Vector4 equality.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Color_v lhs, Color_v rhs)),
    // t clamped to 0..1.
    STATIC_METHOD(Public, Color_v, Lerp, (Color_v a, Color_v b, float t)),
    STATIC_METHOD(Public | SpecialName, Color_v, get_red, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_green, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_blue, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_white, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_black, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_yellow, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_magenta, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_gray, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_clear, ()),
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Implicit, (Color_v c)),
    STATIC_METHOD(Public | SpecialName, Color_v, op_Implicit, (Vector4_v v)));
static_assert(sizeof(Color_v) == 16, "Color is four packed floats");

// new Color(r, g, b, a).
Color_v MakeColor(float r, float g, float b, float a);

// ---- C++ operators over the managed ones.
inline Color_v operator*(const Color_v& a, float d) { return Color_v::op_Multiply(a, d); }
inline Color_v operator*(float d, const Color_v& a) { return Color_v::op_Multiply(d, a); }
inline bool operator==(const Color_v& a, const Color_v& b) { return Color_v::op_Equality(a, b); }
inline bool operator!=(const Color_v& a, const Color_v& b) { return !Color_v::op_Equality(a, b); }

using Color = Color_v;
} // namespace DorodEngine
