// DorodEngine.AttributeHelperEngine: what the engine asks managed code about
// a script type's attributes when it adds a component or orders the scripts.
// The types cross as System.Type objects.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdint>

namespace DorodEngine
{
struct AttributeHelperEngine_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// The most basic type, from MonoBehaviour's first subclass down to type,
// that declares DisallowMultipleInclusionAttribute itself; null when none.
vo::Vo2ZozReflectionType* AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(vo::Vo2ZozReflectionType* type);
// The component types the type and its bases require (a System.Type[]):
// a script deriving directly from MonoBehaviour with one required-components
// attribute gets the attribute's three slots, nulls included; otherwise the
// non-null types of every attribute, the type's own first. Null when no
// attribute is found.
vo::Vo2ZozArray* AttributeHelperEngine_GetRequiredComponents(vo::Vo2ZozReflectionType* type);
// Whether the type or a base declares the edit-mode attribute itself.
bool AttributeHelperEngine_CheckIsEditorScript(vo::Vo2ZozReflectionType* type);
// The order of the type's first DefaultExecutionOrder, inherited ones
// included; 0 without one.
int32_t AttributeHelperEngine_GetDefaultExecutionOrderFor(vo::Vo2ZozReflectionType* type);

// GetCustomAttributeOfType<T>(type): the first attribute of class T on the
// type or its bases, or null.
vo::Vo2ZozObject* AttributeHelperEngine_GetCustomAttributeOfClass(vo::Vo2ZozReflectionType* type,
                                                                 vo::ClassInfo* attributeClass);
template <class T> T* AttributeHelperEngine_GetCustomAttributeOfType(vo::Vo2ZozReflectionType* type)
{
    return static_cast<T*>(vo::CastClass(AttributeHelperEngine_GetCustomAttributeOfClass(type, T::vo_Class()),
                                         T::vo_Class()));
}
} // namespace DorodEngine
