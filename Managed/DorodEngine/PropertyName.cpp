/*
 * Turns a name into an integer id with one engine call, then compares, hashes and prints by that
 * id alone. The string constructor and the string conversion both end in PropertyNameFromString,
 * while the int versions store the number as given without asking the engine.
 */
#include "Managed/DorodEngine/PropertyName.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
PropertyName_v PropertyNameUtils_o::PropertyNameFromString(vo::Vo2ZozString* name)
{
    typedef void (*Native)(vo::Vo2ZozString*, void*);
    // The native side writes its result through the trailing PropertyName& argument;
    // InternalCallWithResult hands it back by value.
    return InternalCallWithResult<PropertyName_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.PropertyNameUtils::PropertyNameFromString_Injected("
                                 "System.String,DorodEngine.PropertyName&)"),
        name);
}

void PropertyName_v::Constructor(vo::Vo2ZozString* name)
{
    id = PropertyNameUtils_o::PropertyNameFromString(name).id;
}

void PropertyName_v::Constructor(PropertyName_v other)
{
    id = other.id;
}

void PropertyName_v::Constructor(int32_t id)
{
    this->id = id;
}

PropertyName_v PropertyName_v::op_Implicit(vo::Vo2ZozString* name)
{
    PropertyName_v value;
    value.Constructor(name);
    return value;
}

PropertyName_v PropertyName_v::op_Implicit(int32_t id)
{
    PropertyName_v value;
    value.Constructor(id);
    return value;
}

bool PropertyName_v::op_Equality(PropertyName_v lhs, PropertyName_v rhs)
{
    return lhs.id == rhs.id;
}

bool PropertyName_v::op_Inequality(PropertyName_v lhs, PropertyName_v rhs)
{
    return lhs.id != rhs.id;
}

bool PropertyName_v::Equals(vo::Vo2ZozObject* other)
{
    // The class check must precede the unboxing cast, which reads the payload as a PropertyName. A
    // boxed int holding the same number gives false.
    if (other == nullptr || other->klass != vo_Class())
        return false;
    return id == static_cast<PropertyName_v*>(vo::Unbox(other))->id;
}

int32_t PropertyName_v::GetHashCode()
{
    // Equal ids give equal hashes, which keeps this consistent with Equals.
    return id;
}

vo::Vo2ZozString* PropertyName_v::ToString()
{
    return vo::Concat("PropertyName(", id, ")");
}
} // namespace DorodEngine
