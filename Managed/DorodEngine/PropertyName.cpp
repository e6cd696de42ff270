#include "Managed/DorodEngine/PropertyName.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
PropertyName_o PropertyNameUtils_PropertyNameFromString(vo::Vo2ZozString* name)
{
    typedef void (*Native)(vo::Vo2ZozString*, void*);
    return InternalCallWithResult<PropertyName_o>(
        VO_INTERNAL_CALL(Native, "DorodEngine.PropertyNameUtils::PropertyNameFromString_Injected("
                                 "System.String,DorodEngine.PropertyName&)"),
        name);
}

void PropertyName__ctorName(PropertyName_o* self, vo::Vo2ZozString* name)
{
    self->id = PropertyNameUtils_PropertyNameFromString(name).id;
}

void PropertyName__ctorCopy(PropertyName_o* self, PropertyName_o other)
{
    self->id = other.id;
}

void PropertyName__ctorId(PropertyName_o* self, int32_t id)
{
    self->id = id;
}

PropertyName_o PropertyName_op_ImplicitString(vo::Vo2ZozString* name)
{
    PropertyName_o value;
    PropertyName__ctorName(&value, name);
    return value;
}

PropertyName_o PropertyName_op_ImplicitInt(int32_t id)
{
    PropertyName_o value;
    PropertyName__ctorId(&value, id);
    return value;
}

bool PropertyName_op_Equality(PropertyName_o lhs, PropertyName_o rhs)
{
    return lhs.id == rhs.id;
}

bool PropertyName_op_Inequality(PropertyName_o lhs, PropertyName_o rhs)
{
    return lhs.id != rhs.id;
}

bool PropertyName_Equals(PropertyName_o* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != PropertyName_o::vo_Class())
        return false;
    return self->id == static_cast<PropertyName_o*>(vo::Unbox(other))->id;
}

int32_t PropertyName_GetHashCode(PropertyName_o* self)
{
    return self->id;
}

vo::Vo2ZozString* PropertyName_ToString(PropertyName_o* self)
{
    return vo::Concat("PropertyName(", self->id, ")");
}

#define DORODENGINE_PROPERTYNAME_METHODS(METHOD)                                                             \
    METHOD(.ctor, PropertyName__ctorName, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(.ctor, PropertyName__ctorCopy, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(.ctor, PropertyName__ctorId, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(op_Implicit, PropertyName_op_ImplicitString, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Implicit, PropertyName_op_ImplicitInt, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Equality, PropertyName_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Inequality, PropertyName_op_Inequality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Equals, PropertyName_Equals, vo::kMethodPublic | vo::kMethodVirtual)                              \
    METHOD(GetHashCode, PropertyName_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)                    \
    METHOD(ToString, PropertyName_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(PropertyName_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "PropertyName",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
                DORODENGINE_PROPERTYNAME_FIELDS, DORODENGINE_PROPERTYNAME_METHODS, nullptr)

#define DORODENGINE_PROPERTYNAMEUTILS_METHODS(METHOD) \
    METHOD(PropertyNameFromString, PropertyNameUtils_PropertyNameFromString, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(PropertyNameUtils_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "PropertyNameUtils",
                vo::ObjectParent, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                DORODENGINE_PROPERTYNAMEUTILS_METHODS, nullptr)
} // namespace DorodEngine
