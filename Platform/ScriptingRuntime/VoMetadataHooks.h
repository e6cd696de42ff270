// What a class hook (the last argument of VO_DEFINE_CLASS, run while the
// class is built, after its fields and methods and before its vtable) sets
// beyond the macro description: the underlying type of an enum, attributes
// of the class and of its fields, the interfaces it implements and its
// explicit interface implementations. The tables
// given must live as long as the process (function-local statics).
//
//     void MyEnum_Hook(vo::ClassInfo* k) { vo::SetEnumUnderlyingType(k, vo::corlib::Int16()); }
//     void MyScript_Hook(vo::ClassInfo* k)
//     {
//         static vo::ClassInfo* s_Attributes[1];
//         s_Attributes[0] = SerializeField_o::vo_Class();
//         vo::SetFieldAttributes(k, "m_Secret", s_Attributes, 1);
//     }
//
// An enum is a value type whose one instance field ("value__") has the
// underlying type; its parent is System.Enum. A fixed-size buffer field
// ("fixed int buffer[4]") is a field of a generated value type whose one
// declared field is "FixedElementField" of the element type, sized for the
// whole buffer, and the field carries System.Runtime.CompilerServices.
// FixedBufferAttribute.
#pragma once

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoTypes.h"

#include <cstring>

namespace vo
{
// Makes klass an enum over underlying (a primitive integer class).
inline void SetEnumUnderlyingType(ClassInfo* klass, ClassInfo* underlying)
{
    klass->enumType = true;
    klass->elementClass = underlying;
}

inline void SetClassAttributes(ClassInfo* klass, ClassInfo* const* attributes, uint8_t count)
{
    klass->attributes = attributes;
    klass->attributeCount = count;
}

// The attributes of the declared field of that name; false when the class
// declares no such field.
inline bool SetFieldAttributes(ClassInfo* klass, const char* fieldName, ClassInfo* const* attributes, uint8_t count)
{
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
    {
        if (std::strcmp(klass->fields[i].name, fieldName) == 0)
        {
            klass->fields[i].attributes = attributes;
            klass->fields[i].attributeCount = count;
            return true;
        }
    }
    return false;
}

inline void SetClassInterfaces(ClassInfo* klass, ClassInfo** interfaces, uint16_t count)
{
    klass->interfaces = interfaces;
    klass->interfaceCount = count;
}

// The class's method-implementation table (explicit interface
// implementations): each body method of the class implements the declared
// method of the same signature.
//
//     static const vo::MethodImplDesc s_Impls[] = {{&ITakeInt_o::vo_Class, "Take", "ITakeInt.Take"}};
//     vo::SetMethodImpls(k, s_Impls, 1);
inline void SetMethodImpls(ClassInfo* klass, const MethodImplDesc* impls, uint16_t count)
{
    klass->methodImpls = impls;
    klass->methodImplCount = count;
}
} // namespace vo

// The parent named in the class macro of an enum.
namespace vo
{
struct EnumParent
{
    static ClassInfo* vo_Class() { return corlib::Enum(); }
};
} // namespace vo
