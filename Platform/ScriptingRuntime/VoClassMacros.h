// The one macro source of a managed class: its field list generates both the
// struct's members and the field metadata, so that the declaration order
// (which is behaviour: the serialization order) cannot drift from the struct.
// The method list generates the method metadata with an invoker per method,
// in declaration order (which decides which method of a name wins).
//
// A class header:
//
//     #define MYCOMPONENT_FIELDS(FIELD, STATIC)
//         FIELD(int32_t, m_Health, vo::kFieldPublic)
//         STATIC(int32_t, s_Count, vo::kFieldPrivate)
//         FIELD(float, m_Speed, vo::kFieldPrivate)
//     struct MyComponent : MonoBehaviour_o
//     {
//         VO_FIELDS(MYCOMPONENT_FIELDS)
//         VO_CLASS();
//     };
//     struct MyComponent_Statics
//     {
//         VO_STATIC_FIELDS(MYCOMPONENT_FIELDS)
//     };
//
// and its source:
//
//     #define MYCOMPONENT_METHODS(METHOD)
//         METHOD(Awake, MyComponent_Awake, vo::kMethodPrivate)
//         METHOD(Add, MyComponent_Add, vo::kMethodPublic | vo::kMethodStatic)
//     VO_DEFINE_CLASS(MyComponent, MyComponent_Statics, "Assembly-CSharp.dll", "", "MyComponent",
//                     MonoBehaviour_o, vo::kClassPublic, MYCOMPONENT_FIELDS, MYCOMPONENT_METHODS, nullptr)
//
// Rules for the structs: no constructors, no virtual functions, no member
// initialisers (objects are zeroed by the allocator). A value type is a
// struct that does not derive from vo::Vo2ZozObject; its field offsets still
// count the 16-byte header, as if boxed.
#pragma once

#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <cstddef>
#include <type_traits>

#define VO_MEMBER_(type, name, flags) type name;
#define VO_NOTHING_(type, name, flags)

// Inside the struct: its instance fields, in list order.
#define VO_FIELDS(LIST) LIST(VO_MEMBER_, VO_NOTHING_)
// Inside the statics struct: its static fields, in list order.
#define VO_STATIC_FIELDS(LIST) LIST(VO_NOTHING_, VO_MEMBER_)
// Inside the struct: the class accessor (built on first call).
#define VO_CLASS() static vo::ClassInfo* vo_Class()
// The static storage of a class (after the statics struct is declared),
// after its static constructor ran (once; inside the static constructor
// itself the storage is reached as it stands).
#define VO_STATICS_OF(Type, Statics) \
    (vo::RunClassConstructor(Type::vo_Class()), static_cast<Statics*>(Type::vo_Class()->staticFields))

#define VO_NO_FIELDS(FIELD, STATIC)
#define VO_NO_METHODS(METHOD)

#define VO_FIELD_DESC_(type, name, flags) \
    vo::FieldDesc{#name, &vo::TypeOf<type>, static_cast<int32_t>(offsetof(vo_ThisType, name) + vo_Bias), \
                  static_cast<uint16_t>(flags), vo::kMayHoldReferences<type>},
#define VO_STATIC_FIELD_DESC_(type, name, flags) \
    vo::FieldDesc{#name, &vo::TypeOf<type>, static_cast<int32_t>(offsetof(vo_StaticsType, name)), \
                  static_cast<uint16_t>((flags) | vo::kFieldStatic), vo::kMayHoldReferences<type>},
#define VO_METHOD_DESC_(name, fn, flags) vo::MakeMethod<&fn, static_cast<uint16_t>(flags)>(#name),

#define VO_DEFINE_CLASS(Type, Statics, Assembly, Namespace, Name, Parent, Flags, FIELDS, METHODS, Hook)          \
    vo::ClassInfo* Type::vo_Class()                                                                             \
    {                                                                                                           \
        static vo::ClassInfo s_Class;                                                                           \
        if (s_Class.buildState.load(std::memory_order_acquire) == 2)                                            \
            return &s_Class;                                                                                    \
        using vo_ThisType = Type;                                                                               \
        using vo_StaticsType = Statics;                                                                         \
        static_assert(std::is_trivial_v<vo_ThisType> && !std::is_polymorphic_v<vo_ThisType>,                    \
                      "managed structs are plain: no constructors, initialisers or virtual functions");          \
        constexpr bool vo_IsValueType = !std::is_base_of_v<vo::Vo2ZozObject, vo_ThisType>;                      \
        constexpr int32_t vo_Bias = vo_IsValueType ? static_cast<int32_t>(vo::kObjectHeaderSize) : 0;           \
        (void)vo_Bias;                                                                                          \
        (void)sizeof(vo_StaticsType);                                                                           \
        static const vo::FieldDesc s_Fields[] = {FIELDS(VO_FIELD_DESC_, VO_STATIC_FIELD_DESC_) vo::FieldDesc{}}; \
        static const vo::MethodDesc s_Methods[] = {METHODS(VO_METHOD_DESC_) vo::MethodDesc{}};                  \
        static const vo::ClassDesc s_Desc = {                                                                   \
            Assembly,                                                                                           \
            Namespace,                                                                                          \
            Name,                                                                                               \
            &Parent::vo_Class,                                                                                  \
            static_cast<uint32_t>(Flags),                                                                       \
            vo_IsValueType,                                                                                     \
            static_cast<uint32_t>(vo_IsValueType ? sizeof(vo_ThisType) + vo::kObjectHeaderSize                  \
                                                 : sizeof(vo_ThisType)),                                        \
            static_cast<uint32_t>(vo_IsValueType ? sizeof(vo_ThisType) : 0),                                    \
            static_cast<uint32_t>(std::is_empty_v<vo_StaticsType> ? 0 : sizeof(vo_StaticsType)),                \
            s_Fields,                                                                                           \
            static_cast<uint16_t>(sizeof(s_Fields) / sizeof(s_Fields[0]) - 1),                                  \
            s_Methods,                                                                                          \
            static_cast<uint16_t>(sizeof(s_Methods) / sizeof(s_Methods[0]) - 1),                                \
            Hook};                                                                                              \
        return vo::BuildClass(&s_Class, s_Desc);                                                                \
    }

// A string literal of compiled code: interned once per call site.
#define VO_LITERAL(text)                                                  \
    ([]() -> vo::Vo2ZozString* {                                          \
        static vo::Vo2ZozString* s_Literal = vo::StringLiteral(text);     \
        return s_Literal;                                                 \
    }())

// The internal call of a managed wrapper: resolved on first use by its
// signature form, cached, and MissingMethodException (message: the
// signature) on every call while it is not registered (nothing is cached
// then). The slot is one per call site, written once with the one function
// registered for the name: two threads resolving at once store the same
// value, and the function's code needs no publication, so relaxed accesses
// are enough (they keep the slot free of a data race).
#define VO_INTERNAL_CALL(FunctionType, signature)                                                  \
    ([]() -> FunctionType {                                                                        \
        static std::atomic<void*> s_Function{nullptr};                                             \
        void* fn = s_Function.load(std::memory_order_relaxed);                                     \
        if (fn == nullptr)                                                                         \
        {                                                                                          \
            fn = vo::ResolveInternalCallOrRaise(signature);                                        \
            s_Function.store(fn, std::memory_order_relaxed);                                       \
        }                                                                                          \
        return reinterpret_cast<FunctionType>(fn);                                                 \
    }())
