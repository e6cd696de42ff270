// DorodEngine.Rect: x (the minimum x), y (the minimum y), width and height as
// floats, the layout of the engine's Rectf. Width and height may be
// negative; only SortedMinMax orders them. All managed arithmetic.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Rect, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, float, m_XMin),
    FIELD(Private, float, m_YMin),
    FIELD(Private, float, m_Width),
    FIELD(Private, float, m_Height),
    CTOR(Public, (float x, float y, float width, float height)),
    CTOR(Public, (Vector2_v position, Vector2_v size)),
    METHOD(Public | SpecialName, float, get_x, ()),
    METHOD(Public | SpecialName, void, set_x, (float value)),
    METHOD(Public | SpecialName, float, get_y, ()),
    METHOD(Public | SpecialName, void, set_y, (float value)),
    METHOD(Public | SpecialName, float, get_width, ()),
    METHOD(Public | SpecialName, void, set_width, (float value)),
    METHOD(Public | SpecialName, float, get_height, ()),
    METHOD(Public | SpecialName, void, set_height, (float value)),
    METHOD(Public | SpecialName, float, get_xMin, ()),
    // Moves the left (bottom) edge; the right (top) edge stays.
    METHOD(Public | SpecialName, void, set_xMin, (float value)),
    METHOD(Public | SpecialName, float, get_yMin, ()),
    METHOD(Public | SpecialName, void, set_yMin, (float value)),
    METHOD(Public | SpecialName, float, get_xMax, ()),
    // Moves the right (top) edge; the left (bottom) edge stays.
    METHOD(Public | SpecialName, void, set_xMax, (float value)),
    METHOD(Public | SpecialName, float, get_yMax, ()),
    METHOD(Public | SpecialName, void, set_yMax, (float value)),
    METHOD(Public | SpecialName, Vector2_v, get_position, ()),
    METHOD(Public | SpecialName, Vector2_v, get_min, ()),
    METHOD(Public | SpecialName, Vector2_v, get_max, ()),
    METHOD(Public | SpecialName, Vector2_v, get_size, ()),
    METHOD(Public | SpecialName, Vector2_v, get_center, ()),
    // Minimum edges inside, maximum edges outside.
    METHOD(Public, bool, Contains, (Vector2_v point)),
    // z ignored.
    METHOD(Public, bool, Contains, (Vector3_v point)),
    // Strict on every edge: rectangles that only touch do not overlap.
    METHOD(Public, bool, Overlaps, (Rect_v other)),
    // With allowInverse both rectangles are ordered by SortedMinMax first.
    METHOD(Public, bool, Overlaps, (Rect_v other, bool allowInverse)),
    // Negative sizes turned positive, keeping the covered area.
    STATIC_METHOD(Private, Rect_v, SortedMinMax, (Rect_v rect)),
    // All four fields equal by float comparison (NaN never equal).
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Rect_v lhs, Rect_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (Rect_v lhs, Rect_v rhs)),
    // Exact equality with a boxed Rect, NaN equal to NaN; false for anything
    // else.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // "(x:X, y:Y, width:W, height:H)" with two decimals each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Rect_v) == 16, "Rect is four packed floats");

// new Rect(x, y, width, height).
Rect_v MakeRect(float x, float y, float width, float height);

// ---- C++ operators over the managed ones.
inline bool operator==(const Rect_v& a, const Rect_v& b) { return Rect_v::op_Equality(a, b); }
inline bool operator!=(const Rect_v& a, const Rect_v& b) { return Rect_v::op_Inequality(a, b); }

using Rect = Rect_v;
} // namespace DorodEngine
