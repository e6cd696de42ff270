// The class library's default equality of collection keys and items
// (EqualityComparer<T>.Default), shared by List`1, Dictionary`2, HashSet`1
// and Stack`1:
//
//     vo::EqualityComparer<T>::Equals(a, b)   vo::EqualityComparer<T>::GetHashCode(a)
//
// - references: the same object, or both non-null and the first one's
//   Equals(object) says so. Equals(object) and GetHashCode() are the ones
//   the object's own class declares or inherits (found by name and
//   signature in its metadata once per class); a class without them
//   compares by identity and hashes its address. Strings compare by text
//   whatever the static type; a boxed value without an Equals of its own
//   compares its class and its bytes (boxed floats as below).
// - float and double: equal when == says so or both are NaN; +0 and -0
//   hash alike, and every NaN hashes alike.
// - value-type structs: their Equals(T) member when they have one (an
//   IEquatable<T>), else their Equals(object) over a boxed copy of the
//   other, else their bytes; GetHashCode() when they have it, else their
//   bytes.
// - integers, characters, booleans, enums, native ints: their bits.
//
// Threads: any; a class's methods are resolved once and published with one
// atomic store. An Equals or GetHashCode that raises propagates.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vo
{
// The text hash and text equality of strings (null equals only null).
int32_t StringHashOf(const Vo2ZozString* s);
bool StringTextEquals(const Vo2ZozString* a, const Vo2ZozString* b);
// a.Equals(b) for two distinct non-null objects, through a's class (see the
// top of this file).
bool ObjectEqualsDefault(Vo2ZozObject* a, Vo2ZozObject* b);
// a.GetHashCode() of a non-null object, through its class.
int32_t ObjectHashDefault(Vo2ZozObject* a);
// A hash of size bytes.
int32_t BytesHash(const void* data, size_t size);
// InvalidOperationException "Collection was modified; enumeration operation
// may not execute.": an enumerator whose collection changed since it began.
[[noreturn]] void RaiseEnumerationChanged();

namespace equality_detail
{
template <class U>
concept HasTypedEquals = std::is_class_v<U> && requires(U& u, const U& v) {
    { u.Equals(v) } -> std::convertible_to<bool>;
};
template <class U>
concept HasObjectEquals = std::is_class_v<U> && requires(U& u, Vo2ZozObject* o) {
    { u.Equals(o) } -> std::convertible_to<bool>;
};
template <class U>
concept HasGetHashCode = std::is_class_v<U> && requires(U& u) {
    { u.GetHashCode() } -> std::convertible_to<int32_t>;
};
} // namespace equality_detail

template <class T> struct EqualityComparer
{
    using U = std::remove_cv_t<T>;
    static constexpr bool kIsManagedRefOf =
        std::is_pointer_v<U> && std::is_base_of_v<Vo2ZozObject, std::remove_cv_t<std::remove_pointer_t<U>>>;

    static bool Equals(const U& a, const U& b)
    {
        if constexpr (kIsManagedRefOf)
        {
            using X = std::remove_cv_t<std::remove_pointer_t<U>>;
            if constexpr (std::is_same_v<X, Vo2ZozString>)
                return StringTextEquals(a, b);
            else
            {
                if (a == b)
                    return true;
                if (a == nullptr || b == nullptr)
                    return false;
                return ObjectEqualsDefault(const_cast<Vo2ZozObject*>(static_cast<const Vo2ZozObject*>(a)),
                                           const_cast<Vo2ZozObject*>(static_cast<const Vo2ZozObject*>(b)));
            }
        }
        else if constexpr (std::is_floating_point_v<U>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else if constexpr (equality_detail::HasTypedEquals<U>)
        {
            U self = a;
            return self.Equals(b);
        }
        else if constexpr (equality_detail::HasObjectEquals<U>)
        {
            U self = a;
            U other = b;
            return self.Equals(Box(ClassOfValue(), &other));
        }
        else
            return std::memcmp(&a, &b, sizeof(U)) == 0;
    }

    static int32_t GetHashCode(const U& a)
    {
        if constexpr (kIsManagedRefOf)
        {
            using X = std::remove_cv_t<std::remove_pointer_t<U>>;
            if (a == nullptr)
                return 0;
            if constexpr (std::is_same_v<X, Vo2ZozString>)
                return StringHashOf(a);
            else
                return ObjectHashDefault(const_cast<Vo2ZozObject*>(static_cast<const Vo2ZozObject*>(a)));
        }
        else if constexpr (std::is_floating_point_v<U>)
        {
            if (a == 0)
                return 0;
            if (std::isnan(a))
                return static_cast<int32_t>(0x7FC00000);
            return BitsHash(a);
        }
        else if constexpr (equality_detail::HasGetHashCode<U>)
        {
            U self = a;
            return static_cast<int32_t>(self.GetHashCode());
        }
        else if constexpr (std::is_class_v<U>)
            return BytesHash(&a, sizeof(U));
        else
            return BitsHash(a);
    }

    static bool IsNull(const U& a)
    {
        if constexpr (std::is_pointer_v<U>)
            return a == nullptr;
        else
            return false;
    }

private:
    static ClassInfo* ClassOfValue() { return U::vo_Class(); }

    static int32_t BitsHash(const U& key)
    {
        if constexpr (std::is_pointer_v<U>)
            return static_cast<int32_t>(reinterpret_cast<uintptr_t>(key) >> 3) ^
                   static_cast<int32_t>(reinterpret_cast<uintptr_t>(key) >> 35);
        else if constexpr (sizeof(U) <= 4)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &key, sizeof(U));
            return static_cast<int32_t>(bits);
        }
        else
        {
            uint64_t bits = 0;
            std::memcpy(&bits, &key, sizeof(U) < 8 ? sizeof(U) : 8);
            return static_cast<int32_t>(bits ^ (bits >> 32));
        }
    }
};
} // namespace vo
