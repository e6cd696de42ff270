// How the transfer kinds see the standard containers and pairs.
//
// Every container is stored as a node of its container type name whose one
// child is an array "Array" with "size" ("int") and "data" (the element):
// in the streamed layout a signed 32-bit count followed by the elements.
//
//   std::vector            "vector"   (arrays of basic values as one block)
//   std::list              "list"
//   std::deque             "deque"
//   std::set, multiset,
//   unordered_set          "set"      (elements in the container's order)
//   std::map, multimap,
//   unordered_map          "map"      (elements are "pair" {"first", "second"})
//   std::pair              "pair"     (a structure of "first" and "second")
//
// Readers rebuild associative containers by inserting each element read, so
// a multimap keeps equal keys in stored order. Counts read from data are
// checked against the bytes left before anything is allocated.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/GUID.h"

#include <deque>
#include <list>
#include <map>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

template<class C>
struct SerializeContainerTraits
{
    static constexpr bool kIsContainer = false;
};

namespace SerializeContainerDetail
{
// Sequences are resized and read in place.
template<class Element>
struct Sequence
{
    static constexpr bool kIsContainer = true;
    static constexpr bool kIsSequence = true;
    typedef Element element_type;
};

// Associative containers are cleared and filled by insertion; element_type
// is what a reader builds before inserting (the key not const).
template<class Element>
struct Associative
{
    static constexpr bool kIsContainer = true;
    static constexpr bool kIsSequence = false;
    typedef Element element_type;
    template<class C>
    static void Insert(C& container, Element&& element)
    {
        container.insert(container.end(), std::move(element));
    }
};

template<class Element>
struct Unordered : Associative<Element>
{
    template<class C>
    static void Insert(C& container, Element&& element)
    {
        container.insert(std::move(element));
    }
};
} // namespace SerializeContainerDetail

template<class T, class A>
struct SerializeContainerTraits<std::vector<T, A>> : SerializeContainerDetail::Sequence<T>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element references; use dynamic_array<bool>");
    static constexpr bool kIsContiguous = true;
    static const char* GetTypeString() { return "vector"; }
};
template<class T, class A>
struct SerializeContainerTraits<std::list<T, A>> : SerializeContainerDetail::Sequence<T>
{
    static constexpr bool kIsContiguous = false;
    static const char* GetTypeString() { return "list"; }
};
template<class T, class A>
struct SerializeContainerTraits<std::deque<T, A>> : SerializeContainerDetail::Sequence<T>
{
    static constexpr bool kIsContiguous = false;
    static const char* GetTypeString() { return "deque"; }
};
template<class T, class L, class A>
struct SerializeContainerTraits<std::set<T, L, A>> : SerializeContainerDetail::Associative<T>
{
    static const char* GetTypeString() { return "set"; }
};
template<class T, class L, class A>
struct SerializeContainerTraits<std::multiset<T, L, A>> : SerializeContainerDetail::Associative<T>
{
    static const char* GetTypeString() { return "set"; }
};
template<class T, class H, class E, class A>
struct SerializeContainerTraits<std::unordered_set<T, H, E, A>> : SerializeContainerDetail::Unordered<T>
{
    static const char* GetTypeString() { return "set"; }
};
template<class K, class V, class L, class A>
struct SerializeContainerTraits<std::map<K, V, L, A>> : SerializeContainerDetail::Associative<std::pair<K, V>>
{
    static const char* GetTypeString() { return "map"; }
};
template<class K, class V, class L, class A>
struct SerializeContainerTraits<std::multimap<K, V, L, A>> : SerializeContainerDetail::Associative<std::pair<K, V>>
{
    static const char* GetTypeString() { return "map"; }
};
template<class K, class V, class H, class E, class A>
struct SerializeContainerTraits<std::unordered_map<K, V, H, E, A>>
    : SerializeContainerDetail::Unordered<std::pair<K, V>>
{
    static const char* GetTypeString() { return "map"; }
};

template<class C>
constexpr bool kIsSerializeContainer = SerializeContainerTraits<C>::kIsContainer;

// A container whose elements are basic values stored as one block.
template<class C>
constexpr bool IsContiguousBasicContainer()
{
    if constexpr (SerializeContainerTraits<C>::kIsContainer && SerializeContainerTraits<C>::kIsSequence)
        return SerializeContainerTraits<C>::kIsContiguous &&
               kIsSerializeBasicType<typename SerializeContainerTraits<C>::element_type> &&
               !std::is_same_v<typename SerializeContainerTraits<C>::element_type, bool>;
    else
        return false;
}

// False for values that cannot hold an object reference (basic values,
// strings, GUIDs and pairs and containers of them): the reference visitor
// passes over them without copying anything.
template<class T>
struct SerializeMayHoldReferences
{
    static constexpr bool value = !kIsSerializeBasicType<T>;
};
template<>
struct SerializeMayHoldReferences<core::string>
{
    static constexpr bool value = false;
};
template<>
struct SerializeMayHoldReferences<GUID>
{
    static constexpr bool value = false;
};
template<class A, class B>
struct SerializeMayHoldReferences<std::pair<A, B>>
{
    static constexpr bool value = SerializeMayHoldReferences<std::remove_const_t<A>>::value ||
                                  SerializeMayHoldReferences<B>::value;
};

// A pair: "first" then "second". Under the tolerant reader a GUID key is
// taken whatever its stored type name.
template<class A, class B>
struct SerializeTraits<std::pair<A, B>>
{
    static const char* GetTypeString() { return "pair"; }

    template<class TransferFunction>
    static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        typedef std::remove_const_t<A> Key;
        Key& first = const_cast<Key&>(data.first);
        if constexpr (TransferFunction::IsSafeBinaryRead() && std::is_same_v<Key, GUID>)
            transfer.TransferWithAnyType(first, "first");
        else
            transfer.Transfer(first, "first");
        transfer.Transfer(data.second, "second");
    }
};
