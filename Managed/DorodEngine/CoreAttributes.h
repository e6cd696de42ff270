// Attributes that only carry data for the serializer, the engine's tools and
// the inspector: former field names, required components, value ranges,
// spacing, text areas, tooltips, type rules and the engine class names of
// managed classes. Their constructors store their arguments and do nothing
// else.
#pragma once

#include "Managed/DorodEngine/EngineAttributes.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.Serialization.FormerlySerializedAsAttribute: data stored under
// the old name is read into the field.
VO_MANAGED_CLASS(FormerlySerializedAsAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine.Serialization",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Vo2ZozString*, m_oldName),
    CTOR(Public, (vo::Vo2ZozString * oldName)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_oldName, ()));

// DorodEngine.RequiredComponentAttribute: one or two required component
// types in the three slots of the required-components attribute (the rest
// null), so that the same query finds both.
VO_MANAGED_CLASS(RequiredComponentAttribute, RequiredComponentsAttribute_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, (vo::Vo2ZozReflectionType * requiredComponent), (requiredComponent)),
    CTOR(Public, (vo::Vo2ZozReflectionType * requiredComponent, vo::Vo2ZozReflectionType* requiredComponent2),
         (requiredComponent, requiredComponent2)));

// DorodEngine.InspectorPropertyAttribute: the base of the field decorations.
VO_MANAGED_CLASS(InspectorPropertyAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract,
    CTOR(Protected, ()));

VO_MANAGED_CLASS(ValueRangeAttribute, InspectorPropertyAttribute_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Public | InitOnly, float, min),
    FIELD(Public | InitOnly, float, max),
    CTOR(Public, (float min, float max)));

// Without a height: 8.
VO_MANAGED_CLASS(SpacingAttribute, InspectorPropertyAttribute_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Public | InitOnly, float, height),
    CTOR(Public, ()),
    CTOR(Public, (float height)));

VO_MANAGED_CLASS(TextAreaAttribute, InspectorPropertyAttribute_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Public | InitOnly, int32_t, minLines),
    FIELD(Public | InitOnly, int32_t, maxLines),
    CTOR(Public, (int32_t minLines, int32_t maxLines)));

VO_MANAGED_CLASS(TooltipAttribute, InspectorPropertyAttribute_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Public | InitOnly, vo::Vo2ZozString*, tooltip),
    CTOR(Public, (vo::Vo2ZozString * tooltip)));

// DorodEngine.TypeRuleAttribute: a rule by its text; the TypeRuleKind form
// stores the value's name.
// The rules say where a member's result type comes from.
enum TypeRuleKind : int32_t
{
    TypeRuleKind_TypeReferencedByFirstArgument = 0,
    TypeRuleKind_TypeReferencedBySecondArgument = 1,
    TypeRuleKind_ArrayOfTypeReferencedByFirstArgument = 2,
    TypeRuleKind_TypeOfFirstArgument = 3,
};
VO_MANAGED_CLASS(TypeRuleAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private | InitOnly, vo::Vo2ZozString*, m_Rule),
    CTOR(Public, (int32_t rule)),
    CTOR(Public, (vo::Vo2ZozString * rule)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// DorodEngine.NativeClassNameAttribute: the engine class behind a managed
// class ("UI::RectTransform").
VO_MANAGED_CLASS(NativeClassNameAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, m_QualifiedNativeName),
    CTOR(Public, (vo::Vo2ZozString * qualifiedCppName)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_QualifiedNativeName, ()),
    METHOD(Public | SpecialName, void, set_QualifiedNativeName, (vo::Vo2ZozString * value)));

// DorodEngine.NativeMemberNameAttribute: the engine member behind a managed
// one, with a flag.
VO_MANAGED_CLASS(NativeMemberNameAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozString*, m_Name),
    FIELD(Private, int32_t, m_Flag),
    CTOR(Public, (vo::Vo2ZozString * name)),
    METHOD(Public | SpecialName, void, set_Flag, (int32_t value)));

// DorodEngine.TrackedReference: an engine record referred to by its native
// address, without being an engine object.
// op_Equality: both null: equal; one null: equal when the other's address
// is 0; else the addresses compared. Equals: anything that is not a tracked
// reference counts as null.
VO_MANAGED_CLASS(TrackedReference, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic, NO_CTOR(),
    FIELD(Private, void*, m_Ptr),
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (TrackedReference_o* x, TrackedReference_o* y)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (TrackedReference_o* x, TrackedReference_o* y)),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* o)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()));

void RegisterCoreAttributeClasses();
} // namespace DorodEngine
