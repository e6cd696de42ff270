#include "Managed/DorodEngine/CoreAttributes.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
namespace
{
struct CoreAttributeBase
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Attribute(); }
};

// System.Attribute's constructor: only the object constructor.
void CoreAttribute__ctor(vo::Vo2ZozObject*)
{
}
} // namespace

void FormerlySerializedAsAttribute__ctor(FormerlySerializedAsAttribute_o* self, vo::Vo2ZozString* oldName)
{
    CoreAttribute__ctor(vo::NullCheck(self));
    self->m_oldName = oldName;
}

vo::Vo2ZozString* FormerlySerializedAsAttribute_get_oldName(FormerlySerializedAsAttribute_o* self)
{
    return vo::NullCheck(self)->m_oldName;
}

void RequiredComponentAttribute__ctor(RequiredComponentAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent)
{
    CoreAttribute__ctor(vo::NullCheck(self));
    self->m_Type0 = requiredComponent;
}

void RequiredComponentAttribute__ctor2(RequiredComponentAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent,
                                       vo::Vo2ZozReflectionType* requiredComponent2)
{
    CoreAttribute__ctor(vo::NullCheck(self));
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
}

void InspectorPropertyAttribute__ctor(InspectorPropertyAttribute_o* self)
{
    CoreAttribute__ctor(vo::NullCheck(self));
}

void ValueRangeAttribute__ctor(ValueRangeAttribute_o* self, float min, float max)
{
    InspectorPropertyAttribute__ctor(self);
    self->min = min;
    self->max = max;
}

void SpacingAttribute__ctor(SpacingAttribute_o* self)
{
    InspectorPropertyAttribute__ctor(self);
    self->height = 8.0f;
}

void SpacingAttribute__ctorHeight(SpacingAttribute_o* self, float height)
{
    InspectorPropertyAttribute__ctor(self);
    self->height = height;
}

void TextAreaAttribute__ctor(TextAreaAttribute_o* self, int32_t minLines, int32_t maxLines)
{
    InspectorPropertyAttribute__ctor(self);
    self->minLines = minLines;
    self->maxLines = maxLines;
}

void TooltipAttribute__ctor(TooltipAttribute_o* self, vo::Vo2ZozString* tooltip)
{
    InspectorPropertyAttribute__ctor(self);
    self->tooltip = tooltip;
}

void TypeRuleAttribute__ctorKind(TypeRuleAttribute_o* self, int32_t rule)
{
    // The enum value's name; a value without a name is written as its number,
    // as enum formatting does.
    vo::Vo2ZozString* text;
    switch (rule)
    {
    case TypeRuleKind_TypeReferencedByFirstArgument: text = VO_LITERAL("TypeReferencedByFirstArgument"); break;
    case TypeRuleKind_TypeReferencedBySecondArgument: text = VO_LITERAL("TypeReferencedBySecondArgument"); break;
    case TypeRuleKind_ArrayOfTypeReferencedByFirstArgument:
        text = VO_LITERAL("ArrayOfTypeReferencedByFirstArgument");
        break;
    case TypeRuleKind_TypeOfFirstArgument: text = VO_LITERAL("TypeOfFirstArgument"); break;
    default: text = vo::ToString(rule); break;
    }
    TypeRuleAttribute__ctor(self, text);
}

void TypeRuleAttribute__ctor(TypeRuleAttribute_o* self, vo::Vo2ZozString* rule)
{
    CoreAttribute__ctor(vo::NullCheck(self));
    self->m_Rule = rule;
}

vo::Vo2ZozString* TypeRuleAttribute_ToString(TypeRuleAttribute_o* self)
{
    return vo::NullCheck(self)->m_Rule;
}

void NativeClassNameAttribute__ctor(NativeClassNameAttribute_o* self, vo::Vo2ZozString* qualifiedCppName)
{
    CoreAttribute__ctor(vo::NullCheck(self));
    self->m_QualifiedNativeName = qualifiedCppName;
}

vo::Vo2ZozString* NativeClassNameAttribute_get_QualifiedNativeName(NativeClassNameAttribute_o* self)
{
    return vo::NullCheck(self)->m_QualifiedNativeName;
}

void NativeClassNameAttribute_set_QualifiedNativeName(NativeClassNameAttribute_o* self, vo::Vo2ZozString* value)
{
    vo::NullCheck(self)->m_QualifiedNativeName = value;
}

void NativeMemberNameAttribute__ctor(NativeMemberNameAttribute_o* self, vo::Vo2ZozString* name)
{
    CoreAttribute__ctor(vo::NullCheck(self));
    self->m_Name = name;
}

void NativeMemberNameAttribute_set_Flag(NativeMemberNameAttribute_o* self, int32_t value)
{
    vo::NullCheck(self)->m_Flag = value;
}

bool TrackedReference_op_Equality(TrackedReference_o* x, TrackedReference_o* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference_op_Inequality(TrackedReference_o* x, TrackedReference_o* y)
{
    return !TrackedReference_op_Equality(x, y);
}

bool TrackedReference_Equals(TrackedReference_o* self, vo::Vo2ZozObject* o)
{
    return TrackedReference_op_Equality(static_cast<TrackedReference_o*>(vo::IsInst(o, TrackedReference_o::vo_Class())),
                                        self);
}

int32_t TrackedReference_GetHashCode(TrackedReference_o* self)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(vo::NullCheck(self)->m_Ptr));
}

#define CTOR vo::kMethodPublic | vo::kMethodSpecialName
#define FORMERLY_METHODS(METHOD)                              \
    METHOD(.ctor, FormerlySerializedAsAttribute__ctor, CTOR) \
    METHOD(get_oldName, FormerlySerializedAsAttribute_get_oldName, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(FormerlySerializedAsAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Serialization",
                "FormerlySerializedAsAttribute", CoreAttributeBase, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_FORMERLYSERIALIZEDASATTRIBUTE_FIELDS, FORMERLY_METHODS, nullptr)

#define REQUIRED_METHODS(METHOD)                           \
    METHOD(.ctor, RequiredComponentAttribute__ctor, CTOR) \
    METHOD(.ctor, RequiredComponentAttribute__ctor2, CTOR)
VO_DEFINE_CLASS(RequiredComponentAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "RequiredComponentAttribute", RequiredComponentsAttribute_o, vo::kClassPublic | vo::kClassSealed,
                VO_NO_FIELDS, REQUIRED_METHODS, nullptr)

#define INSPECTOR_METHODS(METHOD) METHOD(.ctor, InspectorPropertyAttribute__ctor, vo::kMethodFamily | vo::kMethodSpecialName)
VO_DEFINE_CLASS(InspectorPropertyAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "InspectorPropertyAttribute", CoreAttributeBase, vo::kClassPublic | vo::kClassAbstract, VO_NO_FIELDS,
                INSPECTOR_METHODS, nullptr)

#define VALUERANGE_METHODS(METHOD) METHOD(.ctor, ValueRangeAttribute__ctor, CTOR)
VO_DEFINE_CLASS(ValueRangeAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ValueRangeAttribute",
                InspectorPropertyAttribute_o, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_VALUERANGEATTRIBUTE_FIELDS, VALUERANGE_METHODS, nullptr)

#define SPACING_METHODS(METHOD)                \
    METHOD(.ctor, SpacingAttribute__ctor, CTOR) \
    METHOD(.ctor, SpacingAttribute__ctorHeight, CTOR)
VO_DEFINE_CLASS(SpacingAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "SpacingAttribute",
                InspectorPropertyAttribute_o, vo::kClassPublic, DORODENGINE_SPACINGATTRIBUTE_FIELDS, SPACING_METHODS,
                nullptr)

#define TEXTAREA_METHODS(METHOD) METHOD(.ctor, TextAreaAttribute__ctor, CTOR)
VO_DEFINE_CLASS(TextAreaAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "TextAreaAttribute",
                InspectorPropertyAttribute_o, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_TEXTAREAATTRIBUTE_FIELDS, TEXTAREA_METHODS, nullptr)

#define TOOLTIP_METHODS(METHOD) METHOD(.ctor, TooltipAttribute__ctor, CTOR)
VO_DEFINE_CLASS(TooltipAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "TooltipAttribute",
                InspectorPropertyAttribute_o, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_TOOLTIPATTRIBUTE_FIELDS, TOOLTIP_METHODS, nullptr)

#define TYPERULE_METHODS(METHOD)                    \
    METHOD(.ctor, TypeRuleAttribute__ctorKind, CTOR) \
    METHOD(.ctor, TypeRuleAttribute__ctor, CTOR)     \
    METHOD(ToString, TypeRuleAttribute_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(TypeRuleAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "TypeRuleAttribute",
                CoreAttributeBase, vo::kClassPublic | vo::kClassSealed, DORODENGINE_TYPERULEATTRIBUTE_FIELDS,
                TYPERULE_METHODS, nullptr)

#define NATIVECLASSNAME_METHODS(METHOD)                                                                        \
    METHOD(.ctor, NativeClassNameAttribute__ctor, CTOR)                                                        \
    METHOD(get_QualifiedNativeName, NativeClassNameAttribute_get_QualifiedNativeName, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_QualifiedNativeName, NativeClassNameAttribute_set_QualifiedNativeName, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(NativeClassNameAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "NativeClassNameAttribute", CoreAttributeBase, vo::kClassPublic, DORODENGINE_NATIVECLASSNAMEATTRIBUTE_FIELDS,
                NATIVECLASSNAME_METHODS, nullptr)

#define NATIVEMEMBERNAME_METHODS(METHOD)                 \
    METHOD(.ctor, NativeMemberNameAttribute__ctor, CTOR) \
    METHOD(set_Flag, NativeMemberNameAttribute_set_Flag, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(NativeMemberNameAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "NativeMemberNameAttribute", CoreAttributeBase, vo::kClassPublic,
                DORODENGINE_NATIVEMEMBERNAMEATTRIBUTE_FIELDS, NATIVEMEMBERNAME_METHODS, nullptr)

#define TRACKEDREFERENCE_METHODS(METHOD)                                                                     \
    METHOD(op_Equality, TrackedReference_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Inequality, TrackedReference_op_Inequality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Equals, TrackedReference_Equals, vo::kMethodPublic | vo::kMethodVirtual)                         \
    METHOD(GetHashCode, TrackedReference_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(TrackedReference_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "TrackedReference",
                vo::ObjectParent, vo::kClassPublic, DORODENGINE_TRACKEDREFERENCE_FIELDS, TRACKEDREFERENCE_METHODS,
                nullptr)
#undef CTOR

void RegisterCoreAttributeClasses()
{
    vo::RegisterClass(FormerlySerializedAsAttribute_o::vo_Class());
    vo::RegisterClass(RequiredComponentAttribute_o::vo_Class());
    vo::RegisterClass(InspectorPropertyAttribute_o::vo_Class());
    vo::RegisterClass(ValueRangeAttribute_o::vo_Class());
    vo::RegisterClass(SpacingAttribute_o::vo_Class());
    vo::RegisterClass(TextAreaAttribute_o::vo_Class());
    vo::RegisterClass(TooltipAttribute_o::vo_Class());
    vo::RegisterClass(TypeRuleAttribute_o::vo_Class());
    vo::RegisterClass(NativeClassNameAttribute_o::vo_Class());
    vo::RegisterClass(NativeMemberNameAttribute_o::vo_Class());
    vo::RegisterClass(TrackedReference_o::vo_Class());
}
} // namespace DorodEngine
