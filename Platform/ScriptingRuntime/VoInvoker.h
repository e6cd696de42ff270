// The C++ side of compiled managed code: how C++ types map to managed type
// descriptions and classes, typed arrays and lists, and the invoker thunks
// that templates generate for each C++ signature of compiled methods.
//
// Calling convention of compiled methods: a static method is a free C++
// function of its parameters; an instance method takes the receiver first (a
// pointer to the object, or to the data of a value type). Parameter types:
// a pointer to a managed struct is a reference; void* is a native int
// (IntPtr); any other pointer is a by-reference (ref or out) parameter;
// anything else is passed by value.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoSort.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace vo
{
template <class T>
constexpr bool kIsManagedRef =
    std::is_pointer_v<T> && std::is_base_of_v<Vo2ZozObject, std::remove_cv_t<std::remove_pointer_t<T>>>;
template <class T> constexpr bool kIsNativeInt = std::is_same_v<std::remove_cv_t<T>, void*>;

// The class of a managed struct type X (X derives from Vo2ZozObject, or is a
// value-type struct): X::vo_Class() unless specialised.
template <class X> struct ClassOfTraits
{
    static ClassInfo* Get() { return X::vo_Class(); }
};
template <> struct ClassOfTraits<Vo2ZozObject> { static ClassInfo* Get() { return corlib::Object(); } };
template <> struct ClassOfTraits<Vo2ZozString> { static ClassInfo* Get() { return corlib::String(); } };
template <> struct ClassOfTraits<Vo2ZozArray> { static ClassInfo* Get() { return corlib::Array(); } };
template <> struct ClassOfTraits<Vo2ZozException> { static ClassInfo* Get() { return corlib::Exception(); } };
template <> struct ClassOfTraits<Vo2ZozArgumentException> { static ClassInfo* Get() { return corlib::ArgumentException(); } };
template <> struct ClassOfTraits<Vo2ZozDelegate> { static ClassInfo* Get() { return corlib::Delegate(); } };
template <> struct ClassOfTraits<Vo2ZozMulticastDelegate> { static ClassInfo* Get() { return corlib::MulticastDelegate(); } };
template <> struct ClassOfTraits<Vo2ZozReflectionType> { static ClassInfo* Get() { return corlib::Type(); } };

// A type parameter in the signature of generic code: TypeParam<0>* is the
// first type parameter of the method's class ("T" of List<T>), and
// MethodTypeParam<0>* the first of a generic method ("U" of Pick<U>). The
// shared code takes such an argument as the reference it is; a closed class
// gets method records of its own whose types name the arguments, and a
// method that names a MethodTypeParam is a generic method (its instances:
// MethodGetGenericInstance of VoGenericClasses.h).
template <uint8_t N> struct TypeParam : Vo2ZozObject
{
};
template <uint8_t N> struct MethodTypeParam : Vo2ZozObject
{
};
// The stand-in class of a type parameter (kind kTypeVar or kTypeMVar, its
// position): one per kind and position, made once.
ClassInfo* GenericParameterClass(uint8_t kind, uint8_t number);
template <uint8_t N> struct ClassOfTraits<TypeParam<N>>
{
    static ClassInfo* Get() { return GenericParameterClass(kTypeVar, N); }
};
template <uint8_t N> struct ClassOfTraits<MethodTypeParam<N>>
{
    static ClassInfo* Get() { return GenericParameterClass(kTypeMVar, N); }
};

// The managed class of a C++ parameter, field or value type.
template <class T> ClassInfo* ClassOf()
{
    using U = std::remove_cv_t<T>;
    if constexpr (kIsManagedRef<U>)
        return ClassOfTraits<std::remove_cv_t<std::remove_pointer_t<U>>>::Get();
    else if constexpr (std::is_void_v<U>)
        return corlib::Void();
    else if constexpr (std::is_same_v<U, bool>)
        return corlib::Boolean();
    else if constexpr (std::is_same_v<U, char16_t>)
        return corlib::Char();
    else if constexpr (std::is_same_v<U, int8_t>)
        return corlib::SByte();
    else if constexpr (std::is_same_v<U, uint8_t>)
        return corlib::Byte();
    else if constexpr (std::is_same_v<U, int16_t>)
        return corlib::Int16();
    else if constexpr (std::is_same_v<U, uint16_t>)
        return corlib::UInt16();
    else if constexpr (std::is_same_v<U, int32_t>)
        return corlib::Int32();
    else if constexpr (std::is_same_v<U, uint32_t>)
        return corlib::UInt32();
    else if constexpr (std::is_same_v<U, int64_t>)
        return corlib::Int64();
    else if constexpr (std::is_same_v<U, uint64_t>)
        return corlib::UInt64();
    else if constexpr (std::is_same_v<U, float>)
        return corlib::Single();
    else if constexpr (std::is_same_v<U, double>)
        return corlib::Double();
    else if constexpr (kIsNativeInt<U>)
        return corlib::IntPtr();
    else if constexpr (std::is_enum_v<U>)
        return vo_EnumClass(U{}); // found beside the enum (VO_MANAGED_ENUM, VoManagedEnum.h)
    else
        return ClassOfTraits<U>::Get();
}

template <class T> uint8_t TypeKindOf(ClassInfo* klass)
{
    using U = std::remove_cv_t<T>;
    if constexpr (kIsManagedRef<U>)
    {
        using X = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<X, Vo2ZozString>)
            return kTypeString;
        else if constexpr (std::is_same_v<X, Vo2ZozObject>)
            return kTypeObject;
        else if (klass->genericParameterKind != 0)
            return klass->genericParameterKind;
        else if (klass->rank == 1)
            return kTypeSZArray;
        else if (klass->rank > 1)
            return kTypeArray;
        else if (klass->genericDefinition != nullptr)
            return kTypeGenericInst;
        return kTypeClass;
    }
    else if constexpr (std::is_void_v<U>)
        return kTypeVoid;
    else if constexpr (std::is_same_v<U, bool>)
        return kTypeBoolean;
    else if constexpr (std::is_same_v<U, char16_t>)
        return kTypeChar;
    else if constexpr (std::is_same_v<U, int8_t>)
        return kTypeI1;
    else if constexpr (std::is_same_v<U, uint8_t>)
        return kTypeU1;
    else if constexpr (std::is_same_v<U, int16_t>)
        return kTypeI2;
    else if constexpr (std::is_same_v<U, uint16_t>)
        return kTypeU2;
    else if constexpr (std::is_same_v<U, int32_t>)
        return kTypeI4;
    else if constexpr (std::is_same_v<U, uint32_t>)
        return kTypeU4;
    else if constexpr (std::is_same_v<U, int64_t>)
        return kTypeI8;
    else if constexpr (std::is_same_v<U, uint64_t>)
        return kTypeU8;
    else if constexpr (std::is_same_v<U, float>)
        return kTypeR4;
    else if constexpr (std::is_same_v<U, double>)
        return kTypeR8;
    else if constexpr (kIsNativeInt<U>)
        return kTypeI;
    else
        return kTypeValueType;
}

// Fills storage once under the metadata lock (building the class may ask for
// the same type description again, on the same thread: it gets it filled).
const TypeInfo* MakeTypeInfo(TypeInfo* storage, std::atomic<bool>* ready, ClassInfo* (*classOf)(),
                             uint8_t (*kindOf)(ClassInfo*), bool byRef);

// The type description of a C++ type (made once, lives forever).
template <class T> const TypeInfo* TypeOf()
{
    using U = std::remove_cv_t<T>;
    static TypeInfo s_Type;
    static std::atomic<bool> s_Ready;
    if (s_Ready.load(std::memory_order_acquire))
        return &s_Type;
    if constexpr (std::is_pointer_v<U> && !kIsManagedRef<U> && !kIsNativeInt<U>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
        return MakeTypeInfo(&s_Type, &s_Ready, &ClassOf<Pointee>, &TypeKindOf<Pointee>, true);
    }
    else
        return MakeTypeInfo(&s_Type, &s_Ready, &ClassOf<U>, &TypeKindOf<U>, false);
}

// A typed one-dimensional array of T.
template <class T> struct Array : Vo2ZozArray
{
    T* Data() { return reinterpret_cast<T*>(ArrayData(this)); }
    // Element i after the bounds check.
    T& At(uintptr_t i)
    {
        BoundsCheck(this, i);
        return Data()[i];
    }
    static Array* New(intptr_t length) { return static_cast<Array*>(ArrayNew(ClassOf<T>(), length)); }
};
template <class T> struct ClassOfTraits<Array<T>>
{
    static ClassInfo* Get() { return ArrayClassGet(ClassOf<T>(), 1); }
};

// System.Comparison`1 over T, the delegate that List`1.Sort takes
// (VoComparison.h, which VoClassMacros.h includes).
template <class T> struct Comparison;

// System.Collections.Generic.List`1. Its first declared field is the static
// empty array, so the items array is its second declared field (+16) and its
// size is at +24.
template <class T> struct List : Vo2ZozObject
{
    Array<T>* _items;
    int32_t _size;
    int32_t _version;
    Vo2ZozObject* _syncRoot;

    static List* New() { return static_cast<List*>(ObjectNewChecked(ListClassGet(ClassOf<T>()))); }
    int32_t Count() const { return _size; }
    T& At(int32_t i)
    {
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(_size))
            RaiseArgumentOutOfRange();
        return _items->Data()[i];
    }
    void Add(T value)
    {
        if (_items == nullptr || static_cast<uintptr_t>(_size) == _items->maxLength)
        {
            // An empty items array (a list read with no elements) grows to
            // the first capacity too.
            intptr_t capacity = _items == nullptr || _items->maxLength == 0
                                    ? 4
                                    : static_cast<intptr_t>(_items->maxLength) * 2;
            Array<T>* grown = Array<T>::New(capacity);
            if (_items != nullptr)
                std::memcpy(grown->Data(), _items->Data(), sizeof(T) * static_cast<size_t>(_size));
            _items = grown;
        }
        _items->Data()[_size++] = value;
        ++_version;
    }
    // index 0 to Count; anything else raises ArgumentOutOfRangeException.
    void Insert(int32_t index, T value)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            RaiseArgumentOutOfRange();
        Add(value);
        T* data = _items->Data();
        std::memmove(static_cast<void*>(data + index + 1), data + index, sizeof(T) * static_cast<size_t>(_size - 1 - index));
        data[index] = value;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            RaiseArgumentOutOfRange();
        T* data = _items->Data();
        --_size;
        std::memmove(static_cast<void*>(data + index), data + index + 1, sizeof(T) * static_cast<size_t>(_size - index));
        // The vacated slot must not keep a reference alive.
        std::memset(static_cast<void*>(data + _size), 0, sizeof(T));
        ++_version;
    }
    // The first index of an element equal to value by the default equality
    // (VoEqualityComparer.h), -1 for none.
    int32_t IndexOf(const T& value) const
    {
        for (int32_t i = 0; i < _size; ++i)
            if (EqualityComparer<T>::Equals(_items->Data()[i], value))
                return i;
        return -1;
    }
    bool Contains(const T& value) const { return IndexOf(value) >= 0; }
    bool Remove(const T& value)
    {
        int32_t i = IndexOf(value);
        if (i < 0)
            return false;
        RemoveAt(i);
        return true;
    }
    void Clear()
    {
        if (_size > 0)
            std::memset(static_cast<void*>(_items->Data()), 0, sizeof(T) * static_cast<size_t>(_size));
        _size = 0;
        ++_version;
    }

    // Sort(Comparison<T>): the items in the order comparison gives, by the
    // unstable introspective sort of VoSort.h; ArgumentNullException
    // "comparison" for null. The sort works on the items array and count it
    // starts with, so whatever the comparison answers or does to the list,
    // nothing outside that array is touched; an exception from it leaves
    // the items a permutation of what they were.
    //     list->Sort(comparison);   // comparison: vo::Comparison<T>*
    void Sort(Comparison<T>* comparison)
    {
        if (comparison == nullptr)
            Raise(CreateArgumentNullException("comparison"));
        SortBy([comparison](const T& a, const T& b) -> int32_t { return comparison->Invoke(a, b); });
    }
    // The same sort with a C++ comparison, int32_t(const T&, const T&).
    template <class Compare> void SortBy(Compare compare)
    {
        Array<T>* items = _items;
        int32_t count = _size;
        if (items != nullptr && count > 1)
            IntrospectiveSort(items->Data(), count, compare);
        ++_version;
    }

    // Enumeration in index order: for (auto it = list->Begin(); it.MoveNext();)
    // it.Current(). A change to the list after Begin makes the next MoveNext
    // raise InvalidOperationException.
    struct Enumerator
    {
        List* list;
        int32_t index;
        int32_t version;
        T current;
        bool MoveNext()
        {
            if (version != list->_version)
                RaiseEnumerationChanged();
            if (index < list->_size)
            {
                current = list->_items->Data()[index++];
                return true;
            }
            index = list->_size + 1;
            current = T();
            return false;
        }
        T Current() const { return current; }
    };
    Enumerator Begin() { return Enumerator{this, 0, _version, T()}; }

private:
    [[noreturn]] static void RaiseArgumentOutOfRange()
    {
        Raise(CreateException(corlib::ArgumentOutOfRangeException(),
                              "Index was out of range. Must be non-negative and less than the size of the collection."));
    }
};
static_assert(offsetof(List<int32_t>, _items) == 16 && offsetof(List<int32_t>, _size) == 24, "list layout");
template <class T> struct ClassOfTraits<List<T>>
{
    static ClassInfo* Get() { return ListClassGet(ClassOf<T>()); }
};

// Reading one argument of a compiled method out of the invoker's array.
template <class T> inline T ArgGet(void* arg)
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_pointer_v<U> && !kIsNativeInt<U>)
        return static_cast<U>(arg);
    else if constexpr (std::is_same_v<U, bool>)
        return *static_cast<const uint8_t*>(arg) != 0;
    else
        return *static_cast<const U*>(arg);
}

// A result as the invoker returns it: references as they are, values boxed.
template <class R> inline Vo2ZozObject* BoxResult(R result)
{
    using U = std::remove_cv_t<R>;
    if constexpr (kIsManagedRef<U>)
        return const_cast<Vo2ZozObject*>(static_cast<const Vo2ZozObject*>(result));
    else if constexpr (std::is_same_v<U, bool>)
    {
        uint8_t byte = result ? 1 : 0;
        return Box(corlib::Boolean(), &byte);
    }
    else
        return Box(ClassOf<U>(), &result);
}

// The parameter type table of a method (the receiver of an instance method is
// not a parameter).
template <class... P> struct Params
{
    static constexpr const TypeInfo* (*kTypes[sizeof...(P) + 1])() = {&TypeOf<P>..., nullptr};
};
template <bool IsStatic, class... P> struct ParamsOf
{
    using type = Params<P...>;
};
template <class Self, class... Rest> struct ParamsOf<false, Self, Rest...>
{
    using type = Params<Rest...>;
};

// A method row without code (its methodPointer null): raises the
// ExecutionEngineException RuntimeInvoke answers for it.
[[noreturn]] void RaiseMethodHasNoCode(const MethodInfo* method);

// The invoker of every compiled method of one C++ signature R(A...), static
// or not: it calls the row's own methodPointer, which holds the method's
// function of exactly that type (MakeMethod stores it, copies of the row
// keep it or clear it), so methods of the same signature share one invoker.
template <bool IsStatic, class R, class... A> struct SignatureInvoker
{
    static_assert(IsStatic || sizeof...(A) >= 1, "an instance method takes its receiver first");
    using Function = R (*)(A...);

    template <size_t... I> static Vo2ZozObject* CallStatic(Function fn, void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            fn(ArgGet<A>(args[I])...);
            return nullptr;
        }
        else
            return BoxResult<R>(fn(ArgGet<A>(args[I])...));
    }

    template <class Self, class... Rest, size_t... I>
    static Vo2ZozObject* CallInstanceImpl(Function fn, void* target, void** args, std::index_sequence<I...>)
    {
        Self self = static_cast<Self>(target);
        if constexpr (std::is_void_v<R>)
        {
            fn(self, ArgGet<Rest>(args[I])...);
            return nullptr;
        }
        else
            return BoxResult<R>(fn(self, ArgGet<Rest>(args[I])...));
    }
    template <class Self, class... Rest> static Vo2ZozObject* CallInstance(Function fn, void* target, void** args)
    {
        return CallInstanceImpl<Self, Rest...>(fn, target, args, std::index_sequence_for<Rest...>{});
    }

    static Vo2ZozObject* Invoke(const MethodInfo* method, void* target, void** args, Vo2ZozObject** exception)
    {
        if (exception == nullptr)
            return Dispatch(method, target, args);
        try
        {
            return Dispatch(method, target, args);
        }
        catch (const ManagedException& e)
        {
            *exception = e.GetException();
            return nullptr;
        }
    }

    static Vo2ZozObject* Dispatch(const MethodInfo* method, void* target, void** args)
    {
        Function fn = reinterpret_cast<Function>(method->methodPointer);
        if (fn == nullptr)
            RaiseMethodHasNoCode(method);
        if constexpr (IsStatic)
            return CallStatic(fn, args, std::index_sequence_for<A...>{});
        else
            return CallInstance<A...>(fn, target, args);
    }
};

template <auto Fn, bool IsStatic> struct MethodTraits;

template <class R, class... A, R (*Fn)(A...), bool IsStatic> struct MethodTraits<Fn, IsStatic>
{
    using Invoker = SignatureInvoker<IsStatic, R, A...>;
    // The function as the row stores it. The closure names a call of it so
    // that the compiler instantiates it (gcc does not for a function named
    // only as a template argument inside a template, which the class
    // macros' tables are); the closure itself is never called nor emitted.
    static MethodPointer Pointer()
    {
        [[maybe_unused]] auto instantiate = [](A... args) -> R { return Fn(args...); };
        return reinterpret_cast<MethodPointer>(Fn);
    }
    using ParameterList = typename ParamsOf<IsStatic, A...>::type;
    static constexpr uint8_t kParameterCount = static_cast<uint8_t>(IsStatic ? sizeof...(A) : sizeof...(A) - 1);
};

// How a class macro describes one field, one method and the whole class.
struct FieldDesc
{
    const char* name;
    const TypeInfo* (*type)();
    int32_t offset;
    uint16_t flags;
    // Whether the field may hold managed references (references, and value
    // structs other than primitives): decides scanned allocation before any
    // field type is resolved.
    bool mayHoldReferences;
};

// A pointer to any class counts (a managed reference is one), so that a
// field may name a class that is only declared where its class is defined
// (two classes that refer to each other): testing the base of an incomplete
// class would be an error.
template <class T> constexpr bool kMayHoldReferences =
    (std::is_pointer_v<std::remove_cv_t<T>> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<std::remove_cv_t<T>>>>) ||
    std::is_class_v<std::remove_cv_t<T>>;
struct MethodDesc
{
    const char* name;
    MethodPointer pointer;
    InvokerMethod invoker;
    const TypeInfo* (*returnType)();
    const TypeInfo* (*const* parameters)();
    uint8_t parameterCount;
    uint16_t flags;
};
struct ClassDesc
{
    const char* assembly;
    const char* namespaze;
    const char* name;
    ClassInfo* (*parent)();
    uint32_t flags;
    bool valueType;
    uint32_t instanceSize;
    uint32_t valueSize;
    uint32_t staticFieldsSize;
    const FieldDesc* fields;
    uint16_t fieldCount;
    const MethodDesc* methods;
    uint16_t methodCount;
    // Runs while the class is built, after its fields and methods and before
    // its vtable: sets interfaces, the method-implementation table,
    // attributes, the declaring type, the static constructor, the finaliser,
    // enum-ness.
    void (*hook)(ClassInfo* klass);
};

template <class R, class... A> const TypeInfo* (*ReturnTypeOf(R (*)(A...)))()
{
    return &TypeOf<R>;
}
template <auto Fn, uint16_t Flags> MethodDesc MakeMethod(const char* name)
{
    constexpr bool isStatic = (Flags & kMethodStatic) != 0;
    using Traits = MethodTraits<Fn, isStatic>;
    return MethodDesc{name,
                      Traits::Pointer(),
                      &Traits::Invoker::Invoke,
                      ReturnTypeOf(Fn),
                      Traits::ParameterList::kTypes,
                      Traits::kParameterCount,
                      Flags};
}

// Builds the class described by desc into storage once (thread-safe; a
// request from the thread that is building it returns the class as it
// stands). The fast path is one acquire load.
ClassInfo* BuildClass(ClassInfo* storage, const ClassDesc& desc);
inline ClassInfo* EnsureClassBuilt(ClassInfo* storage, const ClassDesc& desc)
{
    if (storage->buildState.load(std::memory_order_acquire) == 2)
        return storage;
    return BuildClass(storage, desc);
}

// Statics of a class without static fields.
struct NoStatics
{
};
// The parent of System.Object.
struct NoParent
{
    static ClassInfo* vo_Class() { return nullptr; }
};
// Parents named in class macros for classes deriving directly from
// System.Object or System.ValueType.
struct ObjectParent
{
    static ClassInfo* vo_Class() { return corlib::Object(); }
};
struct ValueTypeParent
{
    static ClassInfo* vo_Class() { return corlib::ValueType(); }
};
} // namespace vo
