// The class library core (mscorlib.dll) and delegates.
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"
#include "Platform/ScriptingRuntime/VoStringBuilder.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoDiagnostics.h"
#include "Platform/ScriptingRuntime/VoThreading.h"

#include <string_view>
#include <vector>

namespace vo
{
namespace corlib
{
namespace
{
constexpr const char* kCorlib = "mscorlib.dll";

// System.Object.
struct Object_o : Vo2ZozObject
{
    VO_CLASS();
};
void Object_Finalize(Vo2ZozObject*)
{
}
Vo2ZozString* Object_ToString(Vo2ZozObject* self)
{
    return StringNew(ClassGetFullName(self->klass));
}
Vo2ZozReflectionType* Object_GetType(Vo2ZozObject* self)
{
    return ClassGetSystemType(self->klass);
}
#define OBJECT_METHODS(METHOD)                                              \
    METHOD(Finalize, Object_Finalize, kMethodFamily | kMethodVirtual)      \
    METHOD(ToString, Object_ToString, kMethodPublic | kMethodVirtual)      \
    METHOD(GetType, Object_GetType, kMethodPublic)
VO_DEFINE_CLASS(Object_o, NoStatics, kCorlib, "System", "Object", NoParent, kClassPublic | kClassSerializable,
                VO_NO_FIELDS, OBJECT_METHODS, nullptr)

struct ValueType_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(ValueType_o, NoStatics, kCorlib, "System", "ValueType", ObjectParent,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct ValueTypeParentOf
{
    static ClassInfo* vo_Class() { return ValueType_o::vo_Class(); }
};

struct Enum_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Enum_o, NoStatics, kCorlib, "System", "Enum", ValueTypeParentOf,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// System.String: its length and first character, as the runtime's layout has
// them.
struct String_o : Vo2ZozString
{
    VO_CLASS();
};
#define STRING_FIELDS(FIELD, STATIC)                 \
    FIELD(int32_t, length, kFieldPrivate)            \
    FIELD(char16_t, chars, kFieldPrivate)
Vo2ZozString* String_Format(Vo2ZozString* format, Vo2ZozArray* args)
{
    return StringFormat(format, args);
}
#define STRING_METHODS(METHOD) METHOD(Format, String_Format, kMethodPublic | kMethodStatic)
VO_DEFINE_CLASS(String_o, NoStatics, kCorlib, "System", "String", ObjectParent,
                kClassPublic | kClassSealed | kClassSerializable, STRING_FIELDS, STRING_METHODS, nullptr)

struct Array_o : Vo2ZozArray
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Array_o, NoStatics, kCorlib, "System", "Array", ObjectParent,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// The primitive value types: one value field each, their type kind set by
// the hook.
#define VO_PRIMITIVE(Name, CType, Kind)                                                                  \
    struct Name##_v                                                                                      \
    {                                                                                                    \
        CType m_value;                                                                                   \
        VO_CLASS();                                                                                      \
    };                                                                                                   \
    void Name##_Hook(ClassInfo* k) { k->byvalType.kind = Kind; }                                         \
    VO_DEFINE_CLASS(Name##_v, NoStatics, kCorlib, "System", #Name, ValueTypeParentOf,                    \
                    kClassPublic | kClassSealed | kClassSerializable, NAME_VALUE_FIELD, VO_NO_METHODS,   \
                    &Name##_Hook)
#define NAME_VALUE_FIELD(FIELD, STATIC) FIELD(decltype(vo_ThisType::m_value), m_value, kFieldPrivate)

VO_PRIMITIVE(Boolean, bool, kTypeBoolean)
VO_PRIMITIVE(Char, char16_t, kTypeChar)
VO_PRIMITIVE(SByte, int8_t, kTypeI1)
VO_PRIMITIVE(Byte, uint8_t, kTypeU1)
VO_PRIMITIVE(Int16, int16_t, kTypeI2)
VO_PRIMITIVE(UInt16, uint16_t, kTypeU2)
VO_PRIMITIVE(Int32, int32_t, kTypeI4)
VO_PRIMITIVE(UInt32, uint32_t, kTypeU4)
VO_PRIMITIVE(Int64, int64_t, kTypeI8)
VO_PRIMITIVE(UInt64, uint64_t, kTypeU8)
// Single and Double convert to text in the invariant culture (VoNumberFormat).
#define VO_FLOAT_PRIMITIVE(Name, CType, Kind)                                                            \
    struct Name##_v                                                                                      \
    {                                                                                                    \
        CType m_value;                                                                                   \
        VO_CLASS();                                                                                      \
    };                                                                                                   \
    void Name##_Hook(ClassInfo* k) { k->byvalType.kind = Kind; }                                         \
    Vo2ZozString* Name##_ToString(CType* self) { return Name##ToString(*self, nullptr); }                \
    Vo2ZozString* Name##_ToStringFormat(CType* self, Vo2ZozString* format)                               \
    {                                                                                                    \
        return Name##ToString(*self, format);                                                            \
    }                                                                                                    \
    VO_DEFINE_CLASS(Name##_v, NoStatics, kCorlib, "System", #Name, ValueTypeParentOf,                    \
                    kClassPublic | kClassSealed | kClassSerializable, NAME_VALUE_FIELD, FLOAT_METHODS(Name), \
                    &Name##_Hook)
#define FLOAT_METHODS(Name) FLOAT_METHODS_OF_##Name
#define FLOAT_METHODS_OF_Single(METHOD)                                     \
    METHOD(ToString, Single_ToString, kMethodPublic | kMethodVirtual)       \
    METHOD(ToString, Single_ToStringFormat, kMethodPublic)
#define FLOAT_METHODS_OF_Double(METHOD)                                     \
    METHOD(ToString, Double_ToString, kMethodPublic | kMethodVirtual)       \
    METHOD(ToString, Double_ToStringFormat, kMethodPublic)
VO_FLOAT_PRIMITIVE(Single, float, kTypeR4)
VO_FLOAT_PRIMITIVE(Double, double, kTypeR8)
VO_PRIMITIVE(IntPtr, void*, kTypeI)

struct Void_v
{
    uint8_t unused;
    VO_CLASS();
};
void Void_Hook(ClassInfo* k)
{
    k->byvalType.kind = kTypeVoid;
}
VO_DEFINE_CLASS(Void_v, NoStatics, kCorlib, "System", "Void", ValueTypeParentOf, kClassPublic | kClassSealed,
                VO_NO_FIELDS, VO_NO_METHODS, &Void_Hook)

struct Type_o : Vo2ZozReflectionType
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Type_o, NoStatics, kCorlib, "System", "Type", ObjectParent, kClassPublic | kClassAbstract,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)

struct Attribute_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Attribute_o, NoStatics, kCorlib, "System", "Attribute", ObjectParent,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// Delegates hold their target and invocation list without field metadata:
// the hook marks them as holding references, and the liveness walk reads
// both by the delegate layout.
void HoldsReferences(ClassInfo* k)
{
    k->hasReferences = true;
}
struct Delegate_o : Vo2ZozDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Delegate_o, NoStatics, kCorlib, "System", "Delegate", ObjectParent,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, &HoldsReferences)
struct DelegateParent
{
    static ClassInfo* vo_Class() { return Delegate_o::vo_Class(); }
};
struct MulticastDelegate_o : Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(MulticastDelegate_o, NoStatics, kCorlib, "System", "MulticastDelegate", DelegateParent,
                kClassPublic | kClassAbstract | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, &HoldsReferences)

// The exceptions.
struct Exception_o : Vo2ZozException
{
    VO_CLASS();
};
Vo2ZozString* Exception_get_Message(Vo2ZozException* self)
{
    return self->message;
}
#define EXCEPTION_FIELDS(FIELD, STATIC)                               \
    FIELD(Vo2ZozString*, message, kFieldPrivate)                      \
    FIELD(Vo2ZozException*, innerException, kFieldPrivate)            \
    FIELD(Vo2ZozString*, stackTrace, kFieldPrivate)                   \
    FIELD(Vo2ZozString*, source, kFieldPrivate)                       \
    FIELD(int32_t, hresult, kFieldPrivate)
#define EXCEPTION_METHODS(METHOD) METHOD(get_Message, Exception_get_Message, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(Exception_o, NoStatics, kCorlib, "System", "Exception", ObjectParent,
                kClassPublic | kClassSerializable, EXCEPTION_FIELDS, EXCEPTION_METHODS, nullptr)

#define VO_EXCEPTION(Name, Base, Layout)                                                                  \
    struct Name##_o : Layout                                                                              \
    {                                                                                                     \
        VO_CLASS();                                                                                       \
    };                                                                                                    \
    struct Name##_Parent                                                                                  \
    {                                                                                                     \
        static ClassInfo* vo_Class() { return Base##_o::vo_Class(); }                                     \
    };                                                                                                    \
    VO_DEFINE_CLASS(Name##_o, NoStatics, kCorlib, "System", #Name, Name##_Parent,                        \
                    kClassPublic | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

VO_EXCEPTION(SystemException, Exception, Vo2ZozException)

struct ArgumentException_o : Vo2ZozArgumentException
{
    VO_CLASS();
};
struct ArgumentException_Parent
{
    static ClassInfo* vo_Class() { return SystemException_o::vo_Class(); }
};
#define ARGUMENT_EXCEPTION_FIELDS(FIELD, STATIC) FIELD(Vo2ZozString*, paramName, kFieldPrivate)
VO_DEFINE_CLASS(ArgumentException_o, NoStatics, kCorlib, "System", "ArgumentException", ArgumentException_Parent,
                kClassPublic | kClassSerializable, ARGUMENT_EXCEPTION_FIELDS, VO_NO_METHODS, nullptr)

VO_EXCEPTION(ArgumentNullException, ArgumentException, Vo2ZozArgumentException)
VO_EXCEPTION(ArgumentOutOfRangeException, ArgumentException, Vo2ZozArgumentException)
VO_EXCEPTION(NullReferenceException, SystemException, Vo2ZozException)
VO_EXCEPTION(IndexOutOfRangeException, SystemException, Vo2ZozException)
VO_EXCEPTION(InvalidCastException, SystemException, Vo2ZozException)
VO_EXCEPTION(InvalidOperationException, SystemException, Vo2ZozException)
VO_EXCEPTION(ObjectDisposedException, InvalidOperationException, Vo2ZozException)
VO_EXCEPTION(ArrayTypeMismatchException, SystemException, Vo2ZozException)
VO_EXCEPTION(NotSupportedException, SystemException, Vo2ZozException)
VO_EXCEPTION(NotImplementedException, SystemException, Vo2ZozException)
VO_EXCEPTION(OutOfMemoryException, SystemException, Vo2ZozException)
VO_EXCEPTION(ExecutionEngineException, SystemException, Vo2ZozException)
VO_EXCEPTION(MemberAccessException, SystemException, Vo2ZozException)
VO_EXCEPTION(MissingMemberException, MemberAccessException, Vo2ZozException)
VO_EXCEPTION(MissingMethodException, MissingMemberException, Vo2ZozException)
VO_EXCEPTION(ArithmeticException, SystemException, Vo2ZozException)
VO_EXCEPTION(OverflowException, ArithmeticException, Vo2ZozException)
VO_EXCEPTION(SynchronizationLockException, SystemException, Vo2ZozException)
VO_EXCEPTION(FormatException, SystemException, Vo2ZozException)

// The collection interfaces and the few non-generic collections that the
// engine names. Interfaces carry their members as abstract stubs (the
// implementing class's methods fill their vtable slots); the collections
// themselves have no members that the managed code in use calls, and
// anything called on them by name raises NotSupportedException.
[[noreturn]] void RaiseNotSupported()
{
    Raise(CreateException(NotSupportedException(), "Specified method is not supported."));
}
bool Bool_Stub(Vo2ZozObject*)
{
    RaiseNotSupported();
}
Vo2ZozObject* Object_Stub(Vo2ZozObject*)
{
    RaiseNotSupported();
}
void Void_Stub(Vo2ZozObject*)
{
    RaiseNotSupported();
}
int32_t Int_Stub(Vo2ZozObject*)
{
    RaiseNotSupported();
}

constexpr uint32_t kInterfaceFlags = kClassPublic | kClassInterface | kClassAbstract;
constexpr uint16_t kAbstractMember = kMethodPublic | kMethodVirtual | kMethodAbstract | kMethodNewSlot;

struct IDisposable_o : Vo2ZozObject
{
    VO_CLASS();
};
#define IDISPOSABLE_METHODS(METHOD) METHOD(Dispose, Void_Stub, kAbstractMember)
VO_DEFINE_CLASS(IDisposable_o, NoStatics, kCorlib, "System", "IDisposable", NoParent, kInterfaceFlags, VO_NO_FIELDS,
                IDISPOSABLE_METHODS, nullptr)

struct IEnumerator_o : Vo2ZozObject
{
    VO_CLASS();
};
#define IENUMERATOR_METHODS(METHOD)                   \
    METHOD(MoveNext, Bool_Stub, kAbstractMember)      \
    METHOD(get_Current, Object_Stub, kAbstractMember) \
    METHOD(Reset, Void_Stub, kAbstractMember)
VO_DEFINE_CLASS(IEnumerator_o, NoStatics, kCorlib, "System.Collections", "IEnumerator", NoParent, kInterfaceFlags,
                VO_NO_FIELDS, IENUMERATOR_METHODS, nullptr)

struct IEnumerable_o : Vo2ZozObject
{
    VO_CLASS();
};
#define IENUMERABLE_METHODS(METHOD) METHOD(GetEnumerator, Object_Stub, kAbstractMember)
VO_DEFINE_CLASS(IEnumerable_o, NoStatics, kCorlib, "System.Collections", "IEnumerable", NoParent, kInterfaceFlags,
                VO_NO_FIELDS, IENUMERABLE_METHODS, nullptr)

// IEnumerator<T> : IDisposable, IEnumerator { T Current { get; } } and
// IEnumerable<T> : IEnumerable { IEnumerator<T> GetEnumerator(); }.
TypeParam<0>* TypeParam_Stub(Vo2ZozObject*)
{
    RaiseNotSupported();
}
IEnumerator1_o<TypeParam<0>*>* GenericEnumerator_Stub(Vo2ZozObject*)
{
    RaiseNotSupported();
}
void GenericEnumeratorHook(ClassInfo* k)
{
    static ClassInfo* s_Interfaces[2];
    s_Interfaces[0] = IDisposable_o::vo_Class();
    s_Interfaces[1] = IEnumerator_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 2;
    k->isGenericDefinition = true;
}
struct IEnumeratorOfT_o : Vo2ZozObject
{
    VO_CLASS();
};
#define IENUMERATOROFT_METHODS(METHOD) METHOD(get_Current, TypeParam_Stub, kAbstractMember)
VO_DEFINE_CLASS(IEnumeratorOfT_o, NoStatics, kCorlib, "System.Collections.Generic", "IEnumerator`1", NoParent,
                kInterfaceFlags, VO_NO_FIELDS, IENUMERATOROFT_METHODS, &GenericEnumeratorHook)

void GenericEnumerableHook(ClassInfo* k)
{
    static ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IEnumerable_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
    k->isGenericDefinition = true;
}
struct IEnumerableOfT_o : Vo2ZozObject
{
    VO_CLASS();
};
#define IENUMERABLEOFT_METHODS(METHOD) METHOD(GetEnumerator, GenericEnumerator_Stub, kAbstractMember)
VO_DEFINE_CLASS(IEnumerableOfT_o, NoStatics, kCorlib, "System.Collections.Generic", "IEnumerable`1", NoParent,
                kInterfaceFlags, VO_NO_FIELDS, IENUMERABLEOFT_METHODS, &GenericEnumerableHook)

void ExtendsEnumerable(ClassInfo* k)
{
    static ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IEnumerable_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
struct ICollection_o : Vo2ZozObject
{
    VO_CLASS();
};
#define ICOLLECTION_METHODS(METHOD) METHOD(get_Count, Int_Stub, kAbstractMember)
VO_DEFINE_CLASS(ICollection_o, NoStatics, kCorlib, "System.Collections", "ICollection", NoParent, kInterfaceFlags,
                VO_NO_FIELDS, ICOLLECTION_METHODS, &ExtendsEnumerable)

void ExtendsCollection(ClassInfo* k)
{
    // One static table per class that uses it: the hook runs once per class.
    static ClassInfo* s_ListInterfaces[2];
    static ClassInfo* s_DictionaryInterfaces[2];
    ClassInfo** table = std::string_view(k->name) == "IList" ? s_ListInterfaces : s_DictionaryInterfaces;
    table[0] = ICollection_o::vo_Class();
    table[1] = IEnumerable_o::vo_Class();
    k->interfaces = table;
    k->interfaceCount = 2;
}
struct IList_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(IList_o, NoStatics, kCorlib, "System.Collections", "IList", NoParent, kInterfaceFlags, VO_NO_FIELDS,
                VO_NO_METHODS, &ExtendsCollection)
struct IDictionary_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(IDictionary_o, NoStatics, kCorlib, "System.Collections", "IDictionary", NoParent, kInterfaceFlags,
                VO_NO_FIELDS, VO_NO_METHODS, &ExtendsCollection)

void ImplementsList(ClassInfo* k)
{
    static ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IList_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
void ImplementsDictionary(ClassInfo* k)
{
    static ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IDictionary_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
struct ArrayList_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(ArrayList_o, NoStatics, kCorlib, "System.Collections", "ArrayList", ObjectParent,
                kClassPublic | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, &ImplementsList)
struct Hashtable_o : Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Hashtable_o, NoStatics, kCorlib, "System.Collections", "Hashtable", ObjectParent,
                kClassPublic | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, &ImplementsDictionary)

// System.DateTime: its ticks and kind packed in one 64-bit value.
struct DateTime_v
{
    uint64_t dateData;
    VO_CLASS();
};
#define DATETIME_FIELDS(FIELD, STATIC) FIELD(uint64_t, dateData, kFieldPrivate)
VO_DEFINE_CLASS(DateTime_v, NoStatics, kCorlib, "System", "DateTime", ValueTypeParentOf,
                kClassPublic | kClassSealed | kClassSerializable, DATETIME_FIELDS, VO_NO_METHODS, nullptr)

struct AttributeParent
{
    static ClassInfo* vo_Class() { return Attribute_o::vo_Class(); }
};
// System.AttributeUsageAttribute: the targets (an AttributeTargets mask) and
// the two flags.
struct AttributeUsageAttribute_o : Vo2ZozObject
{
    int32_t m_AttributeTarget;
    bool m_AllowMultiple;
    bool m_Inherited;
    VO_CLASS();
};
#define ATTRIBUTE_USAGE_FIELDS(FIELD, STATIC)                \
    FIELD(int32_t, m_AttributeTarget, kFieldPrivate)         \
    FIELD(bool, m_AllowMultiple, kFieldPrivate)              \
    FIELD(bool, m_Inherited, kFieldPrivate)
VO_DEFINE_CLASS(AttributeUsageAttribute_o, NoStatics, kCorlib, "System", "AttributeUsageAttribute", AttributeParent,
                kClassPublic | kClassSealed | kClassSerializable, ATTRIBUTE_USAGE_FIELDS, VO_NO_METHODS, nullptr)

// System.Runtime.CompilerServices.FixedBufferAttribute: the element type and
// length of a fixed-size buffer field.
struct FixedBufferAttribute_o : Vo2ZozObject
{
    Vo2ZozReflectionType* elementType;
    int32_t length;
    VO_CLASS();
};
#define FIXED_BUFFER_FIELDS(FIELD, STATIC)                   \
    FIELD(Vo2ZozReflectionType*, elementType, kFieldPrivate) \
    FIELD(int32_t, length, kFieldPrivate)
VO_DEFINE_CLASS(FixedBufferAttribute_o, NoStatics, kCorlib, "System.Runtime.CompilerServices", "FixedBufferAttribute",
                AttributeParent, kClassPublic | kClassSealed, FIXED_BUFFER_FIELDS, VO_NO_METHODS, nullptr)

// System.ObsoleteAttribute: the notice and whether using the member is an
// error.
struct ObsoleteAttribute_o : Vo2ZozObject
{
    Vo2ZozString* _message;
    bool _error;
    VO_CLASS();
};
#define OBSOLETE_FIELDS(FIELD, STATIC)              \
    FIELD(Vo2ZozString*, _message, kFieldPrivate) \
    FIELD(bool, _error, kFieldPrivate)
VO_DEFINE_CLASS(ObsoleteAttribute_o, NoStatics, kCorlib, "System", "ObsoleteAttribute", AttributeParent,
                kClassPublic | kClassSealed | kClassSerializable, OBSOLETE_FIELDS, VO_NO_METHODS, nullptr)
} // namespace

ClassInfo* Object() { return Object_o::vo_Class(); }
ClassInfo* ValueType() { return ValueType_o::vo_Class(); }
ClassInfo* Enum() { return Enum_o::vo_Class(); }
ClassInfo* String() { return String_o::vo_Class(); }
ClassInfo* Array() { return Array_o::vo_Class(); }
ClassInfo* Void() { return Void_v::vo_Class(); }
ClassInfo* Boolean() { return Boolean_v::vo_Class(); }
ClassInfo* Char() { return Char_v::vo_Class(); }
ClassInfo* SByte() { return SByte_v::vo_Class(); }
ClassInfo* Byte() { return Byte_v::vo_Class(); }
ClassInfo* Int16() { return Int16_v::vo_Class(); }
ClassInfo* UInt16() { return UInt16_v::vo_Class(); }
ClassInfo* Int32() { return Int32_v::vo_Class(); }
ClassInfo* UInt32() { return UInt32_v::vo_Class(); }
ClassInfo* Int64() { return Int64_v::vo_Class(); }
ClassInfo* UInt64() { return UInt64_v::vo_Class(); }
ClassInfo* Single() { return Single_v::vo_Class(); }
ClassInfo* Double() { return Double_v::vo_Class(); }
ClassInfo* IntPtr() { return IntPtr_v::vo_Class(); }
ClassInfo* Type() { return Type_o::vo_Class(); }
ClassInfo* Delegate() { return Delegate_o::vo_Class(); }
ClassInfo* MulticastDelegate() { return MulticastDelegate_o::vo_Class(); }
ClassInfo* Attribute() { return Attribute_o::vo_Class(); }
ClassInfo* Exception() { return Exception_o::vo_Class(); }
ClassInfo* SystemException() { return SystemException_o::vo_Class(); }
ClassInfo* ArgumentException() { return ArgumentException_o::vo_Class(); }
ClassInfo* ArgumentNullException() { return ArgumentNullException_o::vo_Class(); }
ClassInfo* ArgumentOutOfRangeException() { return ArgumentOutOfRangeException_o::vo_Class(); }
ClassInfo* NullReferenceException() { return NullReferenceException_o::vo_Class(); }
ClassInfo* IndexOutOfRangeException() { return IndexOutOfRangeException_o::vo_Class(); }
ClassInfo* InvalidCastException() { return InvalidCastException_o::vo_Class(); }
ClassInfo* InvalidOperationException() { return InvalidOperationException_o::vo_Class(); }
ClassInfo* ObjectDisposedException() { return ObjectDisposedException_o::vo_Class(); }
ClassInfo* ArrayTypeMismatchException() { return ArrayTypeMismatchException_o::vo_Class(); }
ClassInfo* NotSupportedException() { return NotSupportedException_o::vo_Class(); }
ClassInfo* NotImplementedException() { return NotImplementedException_o::vo_Class(); }
ClassInfo* OutOfMemoryException() { return OutOfMemoryException_o::vo_Class(); }
ClassInfo* ExecutionEngineException() { return ExecutionEngineException_o::vo_Class(); }
ClassInfo* MemberAccessException() { return MemberAccessException_o::vo_Class(); }
ClassInfo* MissingMemberException() { return MissingMemberException_o::vo_Class(); }
ClassInfo* MissingMethodException() { return MissingMethodException_o::vo_Class(); }
ClassInfo* OverflowException() { return OverflowException_o::vo_Class(); }
ClassInfo* FormatException() { return FormatException_o::vo_Class(); }
ClassInfo* StringBuilder() { return StringBuilder_o::vo_Class(); }
ClassInfo* Dictionary() { return DictionaryBase_o::vo_Class(); }
ClassInfo* KeyNotFoundException() { return KeyNotFoundExceptionClass(); }
ClassInfo* SynchronizationLockException() { return SynchronizationLockException_o::vo_Class(); }
ClassInfo* IDisposable() { return IDisposable_o::vo_Class(); }
ClassInfo* IEnumerator() { return IEnumerator_o::vo_Class(); }
ClassInfo* IEnumerable() { return IEnumerable_o::vo_Class(); }
ClassInfo* ICollection() { return ICollection_o::vo_Class(); }
ClassInfo* IList() { return IList_o::vo_Class(); }
ClassInfo* IDictionary() { return IDictionary_o::vo_Class(); }
ClassInfo* IEnumerator1() { return IEnumeratorOfT_o::vo_Class(); }
ClassInfo* IEnumerable1() { return IEnumerableOfT_o::vo_Class(); }
ClassInfo* ArrayList() { return ArrayList_o::vo_Class(); }
ClassInfo* Hashtable() { return Hashtable_o::vo_Class(); }
ClassInfo* DateTime() { return DateTime_v::vo_Class(); }
ClassInfo* AttributeUsageAttribute() { return AttributeUsageAttribute_o::vo_Class(); }
ClassInfo* FixedBufferAttribute() { return FixedBufferAttribute_o::vo_Class(); }
ClassInfo* ObsoleteAttribute() { return ObsoleteAttribute_o::vo_Class(); }

Vo2ZozObject* NewObsoleteAttribute(const char* message, bool error)
{
    auto* attribute = static_cast<ObsoleteAttribute_o*>(ObjectNew(ObsoleteAttribute()));
    if (attribute == nullptr)
        return nullptr;
    attribute->_message = message != nullptr ? StringNew(message) : nullptr;
    attribute->_error = error;
    return attribute;
}

Vo2ZozString* ObsoleteAttributeMessage(Vo2ZozObject* attribute)
{
    return attribute != nullptr ? static_cast<ObsoleteAttribute_o*>(attribute)->_message : nullptr;
}

void RegisterClasses()
{
    ClassInfo* (*const all[])() = {
        &Object, &ValueType, &Enum, &String, &Array, &Void, &Boolean, &Char, &SByte, &Byte, &Int16, &UInt16,
        &Int32, &UInt32, &Int64, &UInt64, &Single, &Double, &IntPtr, &Type, &Delegate, &MulticastDelegate,
        &Attribute, &Exception, &SystemException, &ArgumentException, &ArgumentNullException,
        &ArgumentOutOfRangeException, &NullReferenceException, &IndexOutOfRangeException, &InvalidCastException,
        &InvalidOperationException, &ObjectDisposedException, &ArrayTypeMismatchException, &NotSupportedException,
        &NotImplementedException, &OutOfMemoryException, &ExecutionEngineException, &MemberAccessException,
        &MissingMemberException, &MissingMethodException, &OverflowException, &SynchronizationLockException,
        ArithmeticException_o::vo_Class, &IDisposable, &IEnumerator, &IEnumerable, &ICollection, &IList,
        &IDictionary, &IEnumerator1, &IEnumerable1, &ArrayList, &Hashtable, &DateTime, &AttributeUsageAttribute, &FixedBufferAttribute, &FormatException,
        &StringBuilder, &Dictionary, &KeyNotFoundException, &WeakReference, &ObsoleteAttribute};
    for (ClassInfo* (*get)() : all)
        RegisterClass(get());
    ListGenericDefinition();
    RegisterClass(ComparisonGenericDefinition());
    internal::RegisterCollectionClasses();
    RegisterThreadingClasses();
    RegisterDiagnosticsClasses();
    RegisterConsoleClasses();
}
} // namespace corlib

// ---------------------------------------------------------------------------
// Delegates.

namespace
{
// Invocation entries while a list is combined or taken apart: the only
// reference to an entry may be here while the new list is allocated, so the
// storage is scanned by the collector.
using DelegateEntries = std::vector<Vo2ZozDelegate*, GCAllocator<Vo2ZozDelegate*>>;

DelegateEntries Entries(Vo2ZozDelegate* d)
{
    DelegateEntries entries;
    if (d == nullptr)
        return entries;
    auto* multi = static_cast<Vo2ZozMulticastDelegate*>(d);
    if (ClassIsSubclassOf(d->klass, corlib::MulticastDelegate(), false) && multi->delegates != nullptr)
    {
        auto** items = reinterpret_cast<Vo2ZozDelegate**>(ArrayData(multi->delegates));
        entries.assign(items, items + multi->delegates->maxLength);
    }
    else
        entries.push_back(d);
    return entries;
}

Vo2ZozDelegate* FromEntries(ClassInfo* klass, const DelegateEntries& entries)
{
    if (entries.empty())
        return nullptr;
    if (entries.size() == 1)
        return entries[0];
    auto* d = static_cast<Vo2ZozMulticastDelegate*>(ObjectNewChecked(klass));
    const Vo2ZozDelegate* last = entries.back();
    d->methodPtr = last->methodPtr;
    d->target = last->target;
    d->method = last->method;
    d->delegates = ArrayNew(corlib::Delegate(), static_cast<intptr_t>(entries.size()));
    auto** items = reinterpret_cast<Vo2ZozDelegate**>(ArrayData(d->delegates));
    for (size_t i = 0; i < entries.size(); ++i)
        items[i] = entries[i];
    return d;
}

bool SameEntry(const Vo2ZozDelegate* a, const Vo2ZozDelegate* b)
{
    return a->target == b->target && a->method == b->method;
}
} // namespace

Vo2ZozDelegate* DelegateCreate(ClassInfo* delegateClass, Vo2ZozObject* target, const MethodInfo* method)
{
    NullCheck(method);
    if (method->methodPointer == nullptr)
    {
        std::string message = std::string("Attempting to call method '") + ClassGetFullName(method->klass) +
                              "::" + method->name + "' for which no ahead of time (AOT) code was generated.";
        RaiseExecutionEngineException(message.c_str());
    }
    auto* d = static_cast<Vo2ZozDelegate*>(ObjectNewChecked(delegateClass));
    d->methodPtr = method->methodPointer;
    d->target = target;
    d->method = method;
    return d;
}

Vo2ZozDelegate* DelegateCombine(Vo2ZozDelegate* a, Vo2ZozDelegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->klass != b->klass)
        Raise(CreateException(corlib::ArgumentException(), "Delegates must be of the same type."));
    DelegateEntries entries = Entries(a);
    DelegateEntries more = Entries(b);
    entries.insert(entries.end(), more.begin(), more.end());
    return FromEntries(a->klass, entries);
}

Vo2ZozDelegate* DelegateRemove(Vo2ZozDelegate* a, Vo2ZozDelegate* b)
{
    if (a == nullptr || b == nullptr)
        return a;
    DelegateEntries entries = Entries(a);
    DelegateEntries remove = Entries(b);
    if (remove.size() > entries.size())
        return a;
    for (size_t start = entries.size() - remove.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < remove.size() && match; ++i)
            match = SameEntry(entries[start + i], remove[i]);
        if (match)
        {
            entries.erase(entries.begin() + static_cast<ptrdiff_t>(start),
                          entries.begin() + static_cast<ptrdiff_t>(start + remove.size()));
            return FromEntries(a->klass, entries);
        }
    }
    return a;
}

namespace
{
Vo2ZozObject* InvokeEntry(Vo2ZozDelegate* entry, void** args)
{
    const MethodInfo* method = entry->method;
    bool isStatic = (method->flags & kMethodStatic) != 0;
    if (isStatic)
        return RuntimeInvoke(method, nullptr, args, nullptr);
    if (entry->target != nullptr)
        return RuntimeInvoke(GetVirtualMethod(entry->target, method), entry->target, args, nullptr);
    // Open instance delegate: the first argument is the receiver.
    Vo2ZozObject* receiver = static_cast<Vo2ZozObject*>(NullCheck(args[0]));
    return RuntimeInvoke(GetVirtualMethod(receiver, method), receiver, args + 1, nullptr);
}
} // namespace

Vo2ZozObject* DelegateInvoke(Vo2ZozDelegate* d, void** args)
{
    auto* multi = static_cast<Vo2ZozMulticastDelegate*>(NullCheck(d));
    if (!ClassIsSubclassOf(d->klass, corlib::MulticastDelegate(), false) || multi->delegates == nullptr)
        return InvokeEntry(d, args);
    // The invocation list is immutable; walking it in place (it stays
    // reachable through d) needs no copy.
    Vo2ZozArray* list = multi->delegates;
    auto** items = reinterpret_cast<Vo2ZozDelegate**>(ArrayData(list));
    Vo2ZozObject* result = nullptr;
    for (uintptr_t i = 0; i < list->maxLength; ++i)
        result = InvokeEntry(items[i], args);
    return result;
}
} // namespace vo
