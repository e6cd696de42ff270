// DorodEngine.Bounds: an axis-aligned box kept as its centre and extents
// (half its size on each axis). Nothing is normalised: a negative size gives
// negative extents, and then min lies above max on that axis.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Bounds, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, Vector3_v, m_Center),
    FIELD(Private, Vector3_v, m_Extents),
    CTOR(Public, (Vector3_v center, Vector3_v size)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // Exact equality with a boxed Bounds.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    METHOD(Public | SpecialName, Vector3_v, get_center, ()),
    METHOD(Public | SpecialName, void, set_center, (Vector3_v value)),
    METHOD(Public | SpecialName, Vector3_v, get_size, ()),
    METHOD(Public | SpecialName, void, set_size, (Vector3_v value)),
    METHOD(Public | SpecialName, Vector3_v, get_extents, ()),
    METHOD(Public | SpecialName, void, set_extents, (Vector3_v value)),
    METHOD(Public | SpecialName, Vector3_v, get_min, ()),
    METHOD(Public | SpecialName, Vector3_v, get_max, ()),
    // Approximate equality of centres and extents.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Bounds_v lhs, Bounds_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (Bounds_v lhs, Bounds_v rhs)),
    METHOD(Public, void, SetMinMax, (Vector3_v min, Vector3_v max)),
    METHOD(Public, void, Encapsulate, (Vector3_v point)),
    // Both faces included; computed by the engine.
    METHOD(Public, bool, Contains, (Vector3_v point)),
    // "Center: (x, y, z), Extents: (x, y, z)".
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Bounds_v) == 24, "Bounds is a centre and extents");

// ---- C++ operators over the managed ones.
inline bool operator==(const Bounds_v& a, const Bounds_v& b) { return Bounds_v::op_Equality(a, b); }
inline bool operator!=(const Bounds_v& a, const Bounds_v& b) { return Bounds_v::op_Inequality(a, b); }

using Bounds = Bounds_v;
} // namespace DorodEngine
