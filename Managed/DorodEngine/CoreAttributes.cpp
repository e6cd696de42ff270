/*
 * Gives the data-carrying attributes their constructors and accessors, and defines equality for
 * references held by native address. Attribute constructors copy their arguments into fields
 * without checking them, and the accessors hand the same values back. Registration of all these
 * classes is gathered in one function, which the core module's own registration calls.
 */
#include "Managed/DorodEngine/CoreAttributes.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
void FormerlySerializedAsAttribute_o::Constructor(vo::Vo2ZozString* oldName)
{
    m_oldName = oldName;
}

vo::Vo2ZozString* FormerlySerializedAsAttribute_o::get_oldName()
{
    return m_oldName;
}

// The body stays empty because the constructor's declaration in the header passes the type on to
// the base attribute, which holds it.
void RequiredComponentAttribute_o::Constructor(vo::Vo2ZozReflectionType*)
{
}

void RequiredComponentAttribute_o::Constructor(vo::Vo2ZozReflectionType*, vo::Vo2ZozReflectionType*)
{
}

void InspectorPropertyAttribute_o::Constructor()
{
}

// The pair is stored as given: no step here orders the two values or rejects a minimum above the
// maximum.
void ValueRangeAttribute_o::Constructor(float minValue, float maxValue)
{
    min = minValue;
    max = maxValue;
}

void SpacingAttribute_o::Constructor()
{
    height = 8.0f;
}

void SpacingAttribute_o::Constructor(float spacing)
{
    height = spacing;
}

void TextAreaAttribute_o::Constructor(int32_t minimum, int32_t maximum)
{
    minLines = minimum;
    maxLines = maximum;
}

void TooltipAttribute_o::Constructor(vo::Vo2ZozString* text)
{
    tooltip = text;
}

// Turns the number into text and leaves the storing to the string constructor. Rule 3 becomes
// "TypeOfFirstArgument", while 7 has no name and becomes "7".
void TypeRuleAttribute_o::Constructor(int32_t rule)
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
    // Picks the string overload on the same object, so m_Rule is written in one place whichever
    // constructor the caller used.
    Constructor(text);
}

void TypeRuleAttribute_o::Constructor(vo::Vo2ZozString* rule)
{
    m_Rule = rule;
}

vo::Vo2ZozString* TypeRuleAttribute_o::ToString()
{
    return m_Rule;
}

void NativeClassNameAttribute_o::Constructor(vo::Vo2ZozString* qualifiedCppName)
{
    m_QualifiedNativeName = qualifiedCppName;
}

vo::Vo2ZozString* NativeClassNameAttribute_o::get_QualifiedNativeName()
{
    return m_QualifiedNativeName;
}

void NativeClassNameAttribute_o::set_QualifiedNativeName(vo::Vo2ZozString* value)
{
    m_QualifiedNativeName = value;
}

void NativeMemberNameAttribute_o::Constructor(vo::Vo2ZozString* name)
{
    m_Name = name;
}

void NativeMemberNameAttribute_o::set_Flag(int32_t value)
{
    m_Flag = value;
}

bool TrackedReference_o::op_Equality(TrackedReference_o* x, TrackedReference_o* y)
{
    // This test has to come first: the next branch reads y->m_Ptr once x is null, which would fail
    // if y were null as well.
    if (x == nullptr && y == nullptr)
        return true;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference_o::op_Inequality(TrackedReference_o* x, TrackedReference_o* y)
{
    return !op_Equality(x, y);
}

bool TrackedReference_o::Equals(vo::Vo2ZozObject* o)
{
    // IsInst gives null for a null argument or another type, so the comparison then depends on
    // whether this object's own address is null.
    return op_Equality(static_cast<TrackedReference_o*>(vo::IsInst(o, vo_Class())), this);
}

int32_t TrackedReference_o::GetHashCode()
{
    // Keeps the low 32 bits of the address, so on a 64-bit platform 0x100002000 hashes to 0x2000.
    // Equal addresses give equal hashes, as Equals requires, but different addresses may share
    // one.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}

// Each attribute class defined here needs its line in this list, and its metadata definition in
// the core module's source.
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
