// An enum in one definition: a C++ enum class and the managed enum class
// behind it (a value type deriving from System.Enum).
//
//     VO_MANAGED_ENUM(Mood, int32_t, kGameAssembly, "SpaceShooter", vo::kClassPublic,
//         VALUE(Calm, 0),
//         VALUE(Angry, 2),
//         VALUE(Sleepy));                // the next value, as in the source language
//     VO_MANAGED_ENUM(Access, uint8_t, kGameAssembly, "SpaceShooter", vo::kClassPublic, FLAGS,
//         VALUE(None, 0), VALUE(Read, 1), VALUE(Write, 2), VALUE(ReadWrite, 3));
//
// makes `enum class Mood : int32_t` (used as it is in C++ code, in fields,
// parameters and results of managed methods, with the bitwise operators),
// the struct Mood_v (its boxed layout: the one field "value__" of the
// underlying type) and the class "Mood": its underlying type, one public
// static literal field per named value (the value stored in the class's
// static storage, where reflection reads it), System.FlagsAttribute with
// FLAGS, and a ToString override that answers the name of the value; for a
// flags enum the names of the values that make it up, joined with ", " in
// declaration order; the number where no name fits. The definition stands in
// a namespace; the class registers with its assembly as VO_MANAGED_CLASS's
// do. NESTED(Outer_o, "Name") makes it an enum nested in the class Outer (its
// declaring type), named Name (the C++ name then says whose it is):
//
//     VO_MANAGED_ENUM(Camera_StereoscopicEye, int32_t, kCoreModuleAssembly, "", vo::kClassNestedPublic,
//         NESTED(Camera_o, "StereoscopicEye"), VALUE(Left, 0), VALUE(Right, 1));
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <type_traits>

namespace vo
{
// System.FlagsAttribute.
ClassInfo* FlagsAttributeClass();
// Enum.ToString of a value of the enum class (its bits, zero-extended from
// the underlying type's size): the name, the names of a flags combination,
// else the number.
Vo2ZozString* EnumToString(ClassInfo* enumClass, uint64_t bits);
// Whether the class carries System.FlagsAttribute.
bool EnumIsFlags(ClassInfo* enumClass);

template <class E> inline Vo2ZozString* EnumValueToString(E value)
{
    using U = std::underlying_type_t<E>;
    return EnumToString(ClassOf<E>(), static_cast<uint64_t>(static_cast<std::make_unsigned_t<U>>(value)));
}
} // namespace vo

#define VO_E_DECL_VALUE(name, ...) name __VA_OPT__(= __VA_ARGS__),
#define VO_E_DECL_FLAGS
#define VO_E_DECL_NESTED(outer, name)
#define VO_E_SDECL_NESTED(outer, name)
#define VO_E_STORE_NESTED(outer, text)           \
    klass->name = text;                          \
    klass->declaringType = vo::ClassOfStruct<outer>();
#define VO_E_ISFLAGS_NESTED(outer, name)
#define VO_E_FDESC_NESTED(outer, name)
#define VO_E_SDECL_VALUE(name, ...) vo_Enum name;
#define VO_E_SDECL_FLAGS
#define VO_E_STORE_VALUE(name, ...) statics->name = vo_Enum::name;
#define VO_E_STORE_FLAGS
#define VO_E_ISFLAGS_VALUE(name, ...)
#define VO_E_ISFLAGS_FLAGS || true
#define VO_E_FDESC_VALUE(name, ...)                                                                           \
    vo::FieldDesc{#name, &vo::TypeOf<vo_ThisType>, static_cast<int32_t>(offsetof(vo_StaticsType, name)),      \
                  static_cast<uint16_t>(vo::kFieldPublic | vo::kFieldStatic | vo::kFieldLiteral), false},
#define VO_E_FDESC_FLAGS

#define VO_MANAGED_ENUM(Name, Underlying, Assembly, Namespace, ClassFlags, ...)                                 \
    enum class Name : Underlying                                                                                \
    {                                                                                                           \
        VO_PP_EACH_(VO_E_DECL_, __VA_ARGS__)                                                                    \
    };                                                                                                          \
    struct Name##_v                                                                                             \
    {                                                                                                           \
        Underlying value__;                                                                                     \
        using vo_Enum = Name;                                                                                   \
        operator Name() const { return static_cast<Name>(value__); }                                            \
        struct vo_Statics                                                                                       \
        {                                                                                                       \
            VO_PP_EACH_(VO_E_SDECL_, __VA_ARGS__)                                                               \
        };                                                                                                      \
        static vo::Vo2ZozString* vo_ToString(Name##_v* self)                                                    \
        {                                                                                                       \
            return vo::EnumValueToString(static_cast<Name>(vo::NullCheck(self)->value__));                      \
        }                                                                                                       \
        static void vo_Hook(vo::ClassInfo* klass)                                                               \
        {                                                                                                       \
            vo::SetEnumUnderlyingType(klass, vo::ClassOf<Underlying>());                                        \
            [[maybe_unused]] auto* statics = static_cast<vo_Statics*>(klass->staticFields);                     \
            VO_PP_EACH_(VO_E_STORE_, __VA_ARGS__)                                                               \
            if constexpr (false VO_PP_EACH_(VO_E_ISFLAGS_, __VA_ARGS__))                                        \
            {                                                                                                   \
                static vo::ClassInfo* s_Attributes[1];                                                          \
                s_Attributes[0] = vo::FlagsAttributeClass();                                                    \
                vo::SetClassAttributes(klass, s_Attributes, 1);                                                 \
            }                                                                                                   \
        }                                                                                                       \
        VO_TYPE_ACCESSORS_(Assembly)                                                                            \
        template <int = 0> static vo::ClassInfo* vo_Build()                                                     \
        {                                                                                                       \
            VO_CLASS_PROLOGUE_(Name##_v, vo_Statics, vo_ClassStorage)                                           \
            static const vo::FieldDesc s_Fields[] = {                                                           \
                vo::FieldDesc{"value__", &vo::TypeOf<Underlying>,                                               \
                              static_cast<int32_t>(offsetof(vo_ThisType, value__) + vo_Bias),                   \
                              static_cast<uint16_t>(vo::kFieldPublic), false},                                  \
                VO_PP_EACH_(VO_E_FDESC_, __VA_ARGS__) vo::FieldDesc{}};                                         \
            static const vo::MethodDesc s_Methods[] = {                                                         \
                vo::MakeMethod<&Name##_v::vo_ToString, vo::kMethodPublic | vo::kMethodVirtual>("ToString"),     \
                vo::MethodDesc{}};                                                                              \
            const vo::MethodDesc* const vo_Methods = s_Methods;                                                 \
            constexpr uint16_t vo_MethodCount = 1;                                                              \
            VO_CLASS_EPILOGUE_(Assembly, Namespace, #Name, vo::EnumParent, (ClassFlags) | vo::kClassSealed,     \
                               &vo_Hook, vo_ClassStorage)                                                       \
        }                                                                                                       \
    };                                                                                                          \
    [[maybe_unused]] inline vo::ClassInfo* vo_EnumClass(Name) { return Name##_v::vo_Class(); }                  \
    [[maybe_unused]] constexpr Name operator|(Name a, Name b)                                                   \
    {                                                                                                           \
        return static_cast<Name>(static_cast<Underlying>(a) | static_cast<Underlying>(b));                      \
    }                                                                                                           \
    [[maybe_unused]] constexpr Name operator&(Name a, Name b)                                                   \
    {                                                                                                           \
        return static_cast<Name>(static_cast<Underlying>(a) & static_cast<Underlying>(b));                      \
    }                                                                                                           \
    [[maybe_unused]] constexpr Name operator^(Name a, Name b)                                                   \
    {                                                                                                           \
        return static_cast<Name>(static_cast<Underlying>(a) ^ static_cast<Underlying>(b));                      \
    }                                                                                                           \
    [[maybe_unused]] constexpr Name operator~(Name a) { return static_cast<Name>(~static_cast<Underlying>(a)); }
