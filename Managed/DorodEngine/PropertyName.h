// DorodEngine.PropertyName: a name reduced to the id the engine assigns it
// (the same name always gives the same id), and DorodEngine.PropertyNameUtils,
// which asks the engine for it.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_PROPERTYNAME_FIELDS(FIELD, STATIC) FIELD(int32_t, id, vo::kFieldPrivate)
struct PropertyName_o
{
    VO_FIELDS(DORODENGINE_PROPERTYNAME_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(PropertyName_o) == 4, "PropertyName is one int");

void PropertyName__ctorName(PropertyName_o* self, vo::Vo2ZozString* name);
void PropertyName__ctorCopy(PropertyName_o* self, PropertyName_o other);
void PropertyName__ctorId(PropertyName_o* self, int32_t id);
PropertyName_o PropertyName_op_ImplicitString(vo::Vo2ZozString* name);
PropertyName_o PropertyName_op_ImplicitInt(int32_t id);
bool PropertyName_op_Equality(PropertyName_o lhs, PropertyName_o rhs);
bool PropertyName_op_Inequality(PropertyName_o lhs, PropertyName_o rhs);
// Equal only to a boxed PropertyName with the same id.
bool PropertyName_Equals(PropertyName_o* self, vo::Vo2ZozObject* other);
// The id itself.
int32_t PropertyName_GetHashCode(PropertyName_o* self);
// "PropertyName(<id>)".
vo::Vo2ZozString* PropertyName_ToString(PropertyName_o* self);

struct PropertyNameUtils_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The engine's id of name.
PropertyName_o PropertyNameUtils_PropertyNameFromString(vo::Vo2ZozString* name);
} // namespace DorodEngine
