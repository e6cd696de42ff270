// DorodEngine.PropertyName: a name reduced to the id the engine assigns it
// (the same name always gives the same id), and DorodEngine.PropertyNameUtils,
// which asks the engine for it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(PropertyName, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, int32_t, id),
    CTOR(Public, (vo::Vo2ZozString* name)),
    CTOR(Public, (PropertyName_v other)),
    CTOR(Public, (int32_t id)),
    STATIC_METHOD(Public | SpecialName, PropertyName_v, op_Implicit, (vo::Vo2ZozString* name)),
    STATIC_METHOD(Public | SpecialName, PropertyName_v, op_Implicit, (int32_t id)),
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (PropertyName_v lhs, PropertyName_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (PropertyName_v lhs, PropertyName_v rhs)),
    // Equal only to a boxed PropertyName with the same id.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    // The id itself.
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // "PropertyName(<id>)".
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(PropertyName_v) == 4, "PropertyName is one int");

VO_MANAGED_CLASS(PropertyNameUtils, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    // The engine's id of name.
    STATIC_METHOD(Public, PropertyName_v, PropertyNameFromString, (vo::Vo2ZozString* name)));
} // namespace DorodEngine
