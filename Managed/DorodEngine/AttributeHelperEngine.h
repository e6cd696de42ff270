// DorodEngine.AttributeHelperEngine: what the engine asks managed code about
// a script type's attributes when it adds a component or orders the scripts.
// The types cross as System.Type objects.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdint>

namespace DorodEngine
{
// GetParentTypeDisallowingMultipleInclusion: the most basic type, from
// MonoBehaviour's first subclass down to type, that declares
// DisallowMultipleInclusionAttribute itself; null when none.
// GetRequiredComponents: the component types the type and its bases require
// (a System.Type[]): a script deriving directly from MonoBehaviour with one
// required-components attribute gets the attribute's three slots, nulls
// included; otherwise the non-null types of every attribute, the type's own
// first. Null when no attribute is found.
// CheckIsEditorScript: whether the type or a base declares the edit-mode
// attribute itself.
// GetDefaultExecutionOrderFor: the order of the type's first
// DefaultExecutionOrder, inherited ones included; 0 without one.
VO_MANAGED_CLASS(AttributeHelperEngine, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
    vo::kClassPublic | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozReflectionType*, GetParentTypeDisallowingMultipleInclusion,
                  (vo::Vo2ZozReflectionType* type)),
    STATIC_METHOD(Public, vo::Vo2ZozArray*, GetRequiredComponents, (vo::Vo2ZozReflectionType* type)),
    STATIC_METHOD(Public, bool, CheckIsEditorScript, (vo::Vo2ZozReflectionType* type)),
    STATIC_METHOD(Public, int32_t, GetDefaultExecutionOrderFor, (vo::Vo2ZozReflectionType* type)));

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
