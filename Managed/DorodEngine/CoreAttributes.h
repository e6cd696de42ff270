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
#define DORODENGINE_FORMERLYSERIALIZEDASATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, m_oldName, vo::kFieldPrivate)
struct FormerlySerializedAsAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_FORMERLYSERIALIZEDASATTRIBUTE_FIELDS)
    VO_CLASS();
};
void FormerlySerializedAsAttribute__ctor(FormerlySerializedAsAttribute_o* self, vo::Vo2ZozString* oldName);
vo::Vo2ZozString* FormerlySerializedAsAttribute_get_oldName(FormerlySerializedAsAttribute_o* self);

// DorodEngine.RequiredComponentAttribute: one or two required component
// types in the three slots of the required-components attribute (the rest
// null), so that the same query finds both.
struct RequiredComponentAttribute_o : RequiredComponentsAttribute_o
{
    VO_CLASS();
};
void RequiredComponentAttribute__ctor(RequiredComponentAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent);
void RequiredComponentAttribute__ctor2(RequiredComponentAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent,
                                       vo::Vo2ZozReflectionType* requiredComponent2);

// DorodEngine.InspectorPropertyAttribute: the base of the field decorations.
struct InspectorPropertyAttribute_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void InspectorPropertyAttribute__ctor(InspectorPropertyAttribute_o* self);

#define DORODENGINE_VALUERANGEATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(float, min, vo::kFieldPublic | vo::kFieldInitOnly)   \
    FIELD(float, max, vo::kFieldPublic | vo::kFieldInitOnly)
struct ValueRangeAttribute_o : InspectorPropertyAttribute_o
{
    VO_FIELDS(DORODENGINE_VALUERANGEATTRIBUTE_FIELDS)
    VO_CLASS();
};
void ValueRangeAttribute__ctor(ValueRangeAttribute_o* self, float min, float max);

// Without a height: 8.
#define DORODENGINE_SPACINGATTRIBUTE_FIELDS(FIELD, STATIC) FIELD(float, height, vo::kFieldPublic | vo::kFieldInitOnly)
struct SpacingAttribute_o : InspectorPropertyAttribute_o
{
    VO_FIELDS(DORODENGINE_SPACINGATTRIBUTE_FIELDS)
    VO_CLASS();
};
void SpacingAttribute__ctor(SpacingAttribute_o* self);
void SpacingAttribute__ctorHeight(SpacingAttribute_o* self, float height);

#define DORODENGINE_TEXTAREAATTRIBUTE_FIELDS(FIELD, STATIC)     \
    FIELD(int32_t, minLines, vo::kFieldPublic | vo::kFieldInitOnly) \
    FIELD(int32_t, maxLines, vo::kFieldPublic | vo::kFieldInitOnly)
struct TextAreaAttribute_o : InspectorPropertyAttribute_o
{
    VO_FIELDS(DORODENGINE_TEXTAREAATTRIBUTE_FIELDS)
    VO_CLASS();
};
void TextAreaAttribute__ctor(TextAreaAttribute_o* self, int32_t minLines, int32_t maxLines);

#define DORODENGINE_TOOLTIPATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, tooltip, vo::kFieldPublic | vo::kFieldInitOnly)
struct TooltipAttribute_o : InspectorPropertyAttribute_o
{
    VO_FIELDS(DORODENGINE_TOOLTIPATTRIBUTE_FIELDS)
    VO_CLASS();
};
void TooltipAttribute__ctor(TooltipAttribute_o* self, vo::Vo2ZozString* tooltip);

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
#define DORODENGINE_TYPERULEATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, m_Rule, vo::kFieldPrivate | vo::kFieldInitOnly)
struct TypeRuleAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_TYPERULEATTRIBUTE_FIELDS)
    VO_CLASS();
};
void TypeRuleAttribute__ctorKind(TypeRuleAttribute_o* self, int32_t rule);
void TypeRuleAttribute__ctor(TypeRuleAttribute_o* self, vo::Vo2ZozString* rule);
vo::Vo2ZozString* TypeRuleAttribute_ToString(TypeRuleAttribute_o* self);

// DorodEngine.NativeClassNameAttribute: the engine class behind a managed
// class ("UI::RectTransform").
#define DORODENGINE_NATIVECLASSNAMEATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, m_QualifiedNativeName, vo::kFieldPrivate)
struct NativeClassNameAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_NATIVECLASSNAMEATTRIBUTE_FIELDS)
    VO_CLASS();
};
void NativeClassNameAttribute__ctor(NativeClassNameAttribute_o* self, vo::Vo2ZozString* qualifiedCppName);
vo::Vo2ZozString* NativeClassNameAttribute_get_QualifiedNativeName(NativeClassNameAttribute_o* self);
void NativeClassNameAttribute_set_QualifiedNativeName(NativeClassNameAttribute_o* self, vo::Vo2ZozString* value);

// DorodEngine.NativeMemberNameAttribute: the engine member behind a managed
// one, with a flag.
#define DORODENGINE_NATIVEMEMBERNAMEATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, m_Name, vo::kFieldPrivate)             \
    FIELD(int32_t, m_Flag, vo::kFieldPrivate)
struct NativeMemberNameAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_NATIVEMEMBERNAMEATTRIBUTE_FIELDS)
    VO_CLASS();
};
void NativeMemberNameAttribute__ctor(NativeMemberNameAttribute_o* self, vo::Vo2ZozString* name);
void NativeMemberNameAttribute_set_Flag(NativeMemberNameAttribute_o* self, int32_t value);

// DorodEngine.TrackedReference: an engine record referred to by its native
// address, without being an engine object.
#define DORODENGINE_TRACKEDREFERENCE_FIELDS(FIELD, STATIC) FIELD(void*, m_Ptr, vo::kFieldPrivate)
struct TrackedReference_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_TRACKEDREFERENCE_FIELDS)
    VO_CLASS();
};
// Both null: equal; one null: equal when the other's address is 0; else the
// addresses compared.
bool TrackedReference_op_Equality(TrackedReference_o* x, TrackedReference_o* y);
bool TrackedReference_op_Inequality(TrackedReference_o* x, TrackedReference_o* y);
// Anything that is not a tracked reference counts as null.
bool TrackedReference_Equals(TrackedReference_o* self, vo::Vo2ZozObject* o);
int32_t TrackedReference_GetHashCode(TrackedReference_o* self);

void RegisterCoreAttributeClasses();
} // namespace DorodEngine
