// The VO2ZOZ scripting runtime's object layout and compiled-in metadata.
//
// Managed objects are plain structs without C++ virtual functions. Every
// object starts with the 16-byte header below; boxed values start at +16,
// strings keep a 32-bit UTF-16 length at +16 and their characters from +20,
// arrays keep their elements from +32. The scripting bridge of the engine and
// every managed assembly written against this layer rely on these numbers:
// they are checked by static_assert here and in the tests.
//
// Metadata (classes, fields, methods, types, images) lives outside the
// collected heap for the whole process. Classes are built on first use from
// the macro source beside each struct (VoClassMacros.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vo
{
struct ClassInfo;
struct MethodInfo;
struct FieldInfo;
struct TypeInfo;
struct ImageInfo;
struct MonitorData;
struct ThreadInfo;
struct Domain;

// The header of every managed object.
struct Vo2ZozObject
{
    ClassInfo* klass;
    // Installed on the first lock of the object (MonitorEnter), else null;
    // read and written with atomic operations only.
    MonitorData* monitor;
};

// System.String: UTF-16 units, always followed by a zero unit.
struct Vo2ZozString : Vo2ZozObject
{
    int32_t length;
    char16_t chars[1];
};

struct Vo2ZozArrayBounds
{
    uintptr_t length;
    int32_t lowerBound;
};

// System.Array: one-dimensional arrays have no bounds record; elements follow
// the header at +32.
struct Vo2ZozArray : Vo2ZozObject
{
    Vo2ZozArrayBounds* bounds;
    uintptr_t maxLength;
};

// System.Exception.
struct Vo2ZozException : Vo2ZozObject
{
    Vo2ZozString* message;
    Vo2ZozException* innerException;
    Vo2ZozString* stackTrace;
    Vo2ZozString* source;
    int32_t hresult;
};

// System.ArgumentException adds the parameter name.
struct Vo2ZozArgumentException : Vo2ZozException
{
    Vo2ZozString* paramName;
};

// System.Type objects: one per class, never collected.
struct Vo2ZozReflectionType : Vo2ZozObject
{
    const TypeInfo* type;
};

// System.Delegate and System.MulticastDelegate. A delegate with an invocation
// list (delegates not null) calls each of its entries in order instead.
typedef void (*MethodPointer)();
struct Vo2ZozDelegate : Vo2ZozObject
{
    MethodPointer methodPtr;
    Vo2ZozObject* target;
    const MethodInfo* method;
};
struct Vo2ZozMulticastDelegate : Vo2ZozDelegate
{
    Vo2ZozArray* delegates;
};

constexpr size_t kObjectHeaderSize = 16;
constexpr size_t kArrayElementsOffset = 32;
constexpr size_t kStringCharsOffset = 20;

// ECMA element-type codes, used as the type kinds of type descriptions.
enum TypeKind : uint8_t
{
    kTypeEnd = 0x00,
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0a,
    kTypeU8 = 0x0b,
    kTypeR4 = 0x0c,
    kTypeR8 = 0x0d,
    kTypeString = 0x0e,
    kTypePtr = 0x0f,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    // A type parameter of a generic class, and of a generic method.
    kTypeVar = 0x13,
    kTypeArray = 0x14,
    kTypeGenericInst = 0x15,
    kTypeI = 0x18,
    kTypeU = 0x19,
    kTypeObject = 0x1c,
    kTypeSZArray = 0x1d,
    kTypeMVar = 0x1e,
    kTypeEnum = 0x55,
};

// A type description: the type of a field, parameter or return value.
struct TypeInfo
{
    ClassInfo* klass;
    uint8_t kind;
    bool byRef;
};

// Attribute flags of classes (the subset of TypeAttributes in use).
enum ClassFlags : uint32_t
{
    kClassPublic = 0x1,
    kClassNestedPublic = 0x2,
    kClassInterface = 0x20,
    kClassAbstract = 0x80,
    kClassSealed = 0x100,
    kClassSerializable = 0x2000,
};

// Attribute flags of fields (FieldAttributes).
enum FieldFlags : uint16_t
{
    kFieldPrivate = 0x1,
    kFieldFamily = 0x4,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
};

// Attribute flags of methods (MethodAttributes).
enum MethodFlags : uint16_t
{
    kMethodPrivate = 0x1,
    kMethodFamily = 0x4,
    kMethodPublic = 0x6,
    kMethodStatic = 0x10,
    kMethodFinal = 0x20,
    kMethodVirtual = 0x40,
    kMethodNewSlot = 0x100,
    kMethodAbstract = 0x400,
    kMethodSpecialName = 0x800,
};

// The one invoker form: runs method on target (null for a static method; the
// value's data address for a method of a value type) with args laid out as
// the scripting bridge's argument list lays them out (a reference argument is
// the object itself; any other argument is the address of its value; an out
// or ref parameter is the address of the caller's slot). Returns the result,
// boxed for value types (null for void). A managed exception is caught into
// *exception (which is left untouched otherwise); with a null exception cell
// it propagates.
typedef Vo2ZozObject* (*InvokerMethod)(const MethodInfo* method, void* target, void** args,
                                      Vo2ZozObject** exception);

// The typed calls' memory of an interface method's last dispatches
// (VoCall.h): two words, read and written with relaxed atomic operations,
// each packing a receiver class and the vtable slot it reached. A copy
// starts empty (a method copied for another class dispatches on its own).
struct DispatchCache
{
    uintptr_t words[2] = {0, 0};

    constexpr DispatchCache() = default;
    constexpr DispatchCache(const DispatchCache&) {}
    constexpr DispatchCache& operator=(const DispatchCache&)
    {
        words[0] = 0;
        words[1] = 0;
        return *this;
    }
};

struct MethodInfo
{
    const char* name;
    ClassInfo* klass;
    // The compiled code; null for a method without ahead-of-time code.
    MethodPointer methodPointer;
    InvokerMethod invoker;
    const TypeInfo* returnType;
    const TypeInfo* const* parameters;
    uint8_t parameterCount;
    uint16_t flags;
    // Vtable slot of a virtual method, -1 otherwise.
    int16_t slot;
    bool isGeneric;
    bool isGenericInstance;
    ClassInfo* const* attributes;
    uint8_t attributeCount;
    // The accessors of the parameter and return types, for comparing
    // signatures while classes are still being built (before parameters and
    // returnType are filled); null for methods made by hand.
    const TypeInfo* (*const* parameterTypeFns)();
    const TypeInfo* (*returnTypeFn)();
    // A virtual method of a class (not of an interface) whose slot the
    // class's vtable was built with: typed calls index the vtable directly.
    bool classVirtual;
    // A method of a closed generic class: the definition's method it was
    // made from (same code, types closed over the class's arguments); null
    // for other methods.
    const MethodInfo* definitionMethod;
    // A generic method instance: its generic method and the arguments (the
    // code is the generic method's, shared by every argument list).
    const MethodInfo* genericMethod;
    ClassInfo* const* genericMethodArguments;
    uint8_t genericMethodArgumentCount;
    // An interface method's last receiver classes and slots, for typed calls.
    mutable DispatchCache dispatchCache;
};

struct FieldInfo
{
    const char* name;
    const TypeInfo* type;
    ClassInfo* parent;
    // Byte offset in the object, header included; for a static field the
    // offset in the class's static storage.
    int32_t offset;
    uint16_t flags;
    ClassInfo* const* attributes;
    uint8_t attributeCount;
};

struct VirtualInvokeData
{
    MethodPointer methodPointer;
    const MethodInfo* method;
};

// One row of a class's method-implementation table: the body method of the
// class (by name) implements the method of that name of the declaring class
// (an interface, or a base class whose virtual it overrides) with the same
// signature. This is how explicit interface implementations are declared:
// {&ITakeInt_o::vo_Class, "Take", "ITakeInt.Take"}.
struct MethodImplDesc
{
    ClassInfo* (*declaringClass)();
    const char* declaredName;
    const char* bodyName;
};

struct InterfaceOffset
{
    ClassInfo* interfaceClass;
    int32_t offset;
};

struct ClassInfo
{
    const char* name;
    const char* namespaze;
    ImageInfo* image;
    ClassInfo* parent;
    ClassInfo* declaringType;
    // For arrays the element class; for enums the underlying class.
    ClassInfo* elementClass;
    TypeInfo byvalType;

    FieldInfo* fields;
    uint16_t fieldCount;
    MethodInfo* methods;
    uint16_t methodCount;
    ClassInfo** nestedTypes;
    uint16_t nestedTypeCount;
    ClassInfo** interfaces;
    uint16_t interfaceCount;
    InterfaceOffset* interfaceOffsets;
    uint16_t interfaceOffsetCount;
    VirtualInvokeData* vtable;
    uint16_t vtableCount;
    ClassInfo* const* attributes;
    uint8_t attributeCount;
    ClassInfo* genericDefinition;
    ClassInfo* const* genericArguments;
    uint8_t genericArgumentCount;

    uint32_t flags;
    // Bytes of an instance, header included (for value types: boxed size).
    uint32_t instanceSize;
    // Bytes of a value type's data (instanceSize - 16); 0 for reference types.
    uint32_t valueSize;
    // Arrays: bytes per element.
    int32_t elementSize;
    uint8_t rank;
    bool valueType;
    bool enumType;
    bool isGenericDefinition;
    // The stand-in classes of type parameters in the signatures of generic
    // code: kTypeVar (of a class) or kTypeMVar (of a method) with the
    // parameter's position; 0 for every other class.
    uint8_t genericParameterKind;
    uint8_t genericParameterNumber;
    // Instances hold managed references, so they are allocated scanned.
    bool hasReferences;

    // The class's Finalize (its own or its nearest base's), called through
    // its invoker; null for none.
    const MethodInfo* finalizer;
    void (*cctor)();
    void* staticFields;
    uint32_t staticFieldsSize;

    // 0 not built, 1 being built, 2 built.
    std::atomic<int32_t> buildState;
    // 0 static constructor not run, 1 running, 2 done.
    std::atomic<int32_t> cctorState;
    std::atomic<ClassInfo*> arrayClass;
    std::atomic<Vo2ZozReflectionType*> systemType;

    // The method-implementation table (set by the class hook).
    const MethodImplDesc* methodImpls;
    uint16_t methodImplCount;

    // How the collections' default equality compares and hashes instances
    // (VoEqualityComparer.h): resolved on first use, then never changed.
    std::atomic<const void*> defaultEquality;
};

// The layouts are plain (no virtual functions), so offsetof is exact even
// where the derived structs are not standard-layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Vo2ZozObject) == 16, "object header");
static_assert(offsetof(Vo2ZozString, length) == 16, "string length");
static_assert(offsetof(Vo2ZozString, chars) == kStringCharsOffset, "string characters");
static_assert(sizeof(Vo2ZozArray) == kArrayElementsOffset, "array elements");
static_assert(offsetof(Vo2ZozArray, maxLength) == 24, "array length");
static_assert(offsetof(Vo2ZozException, message) == 16, "exception message");
#pragma GCC diagnostic pop
} // namespace vo
