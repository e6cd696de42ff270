// DorodEngine.UI.IndexedSet`1: an ordered set with constant-time add,
// membership, index look-up and removal, for rebuild queues and per-canvas
// registries. A list holds the items in the set's order and a map sends each
// item to its index in the list; items are compared and hashed by the
// element type's own equality (the class library's dictionary keys).
//
// Removal moves the last item into the hole, so the order of the remaining
// items changes. Inserting at a chosen position raises NotSupportedException
// and enumeration NotImplementedException: callers iterate with Count and
// the indexer. A failing call leaves the set as it was.
//
// C++ callers use the typed IndexedSet<T>; RemoveAll takes any predicate on
// T, Sort a Comparison`1 delegate and SortBy any comparison of two items
// (answering <0, 0, >0).
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoComparison.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <cstdint>
#include <cstring>

namespace DorodEngine::UI
{
void IndexedSet1_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(IndexedSet1, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    // List`1<T>: the items in the set's order.
    FIELD(Private | InitOnly, vo::Vo2ZozObject*, m_List),
    // Dictionary`2<T, Int32>: each item's index in m_List.
    FIELD(Private | InitOnly, vo::Vo2ZozObject*, m_Dictionary),
    HOOK(IndexedSet1_Hook));

// An IndexedSet of elementClass without its storage.
IndexedSet1_o* IndexedSet1_Allocate(vo::ClassInfo* elementClass);
[[noreturn]] void IndexedSet1_RaiseInsert();
[[noreturn]] void IndexedSet1_RaiseEnumeration();

template <class T> struct IndexedSet : IndexedSet1_o
{
    using ListType = vo::List<T>;
    using MapType = vo::Dictionary<T, int32_t>;

    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(IndexedSet1_o::vo_Class(), vo::ClassOf<T>()); }
    // new IndexedSet<T>(): an empty list and an empty map.
    static IndexedSet* New()
    {
        auto* set = static_cast<IndexedSet*>(IndexedSet1_Allocate(vo::ClassOf<T>()));
        set->m_List = ListType::New();
        set->m_Dictionary = MapType::New();
        return set;
    }

    ListType* Items() const { return static_cast<ListType*>(m_List); }
    MapType* Map() const { return static_cast<MapType*>(m_Dictionary); }

    int32_t Count() const { return Items()->Count(); }
    bool IsReadOnly() const { return false; }

    // Appends item; an item already in the set raises the map's
    // duplicate-key ArgumentException and changes nothing (callers that
    // cannot be sure use AddUnique).
    void Add(T item)
    {
        Map()->Add(item, Items()->Count());
        Items()->Add(item);
    }
    bool AddUnique(T item)
    {
        if (Map()->ContainsKey(item))
            return false;
        Add(item);
        return true;
    }
    bool Remove(T item)
    {
        int32_t index = -1;
        if (!Map()->TryGetValue(item, &index))
            return false;
        RemoveAt(index);
        return true;
    }
    // Moves the last item into index; an index outside 0..Count-1 raises
    // ArgumentOutOfRangeException with the set unchanged.
    void RemoveAt(int32_t index)
    {
        ListType* items = Items();
        T item = items->At(index);
        Map()->Remove(item);
        const int32_t last = items->Count() - 1;
        if (index != last)
        {
            T moved = items->At(last);
            items->At(index) = moved;
            Map()->Set(moved, index);
        }
        items->RemoveAt(last);
    }
    void Clear()
    {
        Items()->Clear();
        Map()->Clear();
    }
    bool Contains(T item) const { return Map()->ContainsKey(item); }
    int32_t IndexOf(T item) const
    {
        int32_t index = -1;
        return Map()->TryGetValue(item, &index) ? index : -1;
    }
    // The indexer.
    T Get(int32_t index) const { return Items()->At(index); }
    // The indexer's set: the old item's entry goes, value takes its place in
    // the list and the map. A value that is in the set at another index
    // raises the duplicate-key ArgumentException with the set unchanged.
    void Set(int32_t index, T value)
    {
        ListType* items = Items();
        T old = items->At(index);
        int32_t present = -1;
        if (Map()->TryGetValue(value, &present) && present != index)
            vo::RaiseDuplicateKey();
        Map()->Remove(old);
        items->At(index) = value;
        Map()->Add(value, index);
    }
    // The items in order into array from arrayIndex on: ArgumentNullException
    // for a null array, ArgumentOutOfRangeException for a negative index,
    // ArgumentException when they do not fit.
    void CopyTo(vo::Array<T>* array, int32_t arrayIndex) const
    {
        if (array == nullptr)
            vo::Raise(vo::CreateArgumentNullException("array"));
        if (arrayIndex < 0)
            vo::Raise(vo::CreateException(vo::corlib::ArgumentOutOfRangeException(),
                                          "Non-negative number required."));
        const int32_t count = Count();
        if (static_cast<uintptr_t>(count) > array->maxLength - static_cast<uintptr_t>(arrayIndex) ||
            static_cast<uintptr_t>(arrayIndex) > array->maxLength)
            vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                          "Destination array was not long enough."));
        for (int32_t i = 0; i < count; ++i)
            array->Data()[arrayIndex + i] = Items()->At(i);
    }
    // Removes every item match answers true for, testing each exactly once:
    // the item moved into a freed position is tested there in turn.
    template <class Match> void RemoveAll(Match&& match)
    {
        int32_t i = 0;
        while (i < Count())
        {
            T item = Items()->At(i);
            if (match(item))
                Remove(item);
            else
                ++i;
        }
    }
    // Sorts the items with comparison (the list's own unstable sort), then
    // maps every item to its new index. A null comparison raises the list's
    // ArgumentNullException with the set unchanged.
    void Sort(vo::Comparison<T>* comparison)
    {
        Items()->Sort(comparison);
        RemapAll();
    }
    template <class Compare> void SortBy(Compare compare)
    {
        Items()->SortBy(compare);
        RemapAll();
    }
    [[noreturn]] void Insert(int32_t, T) { IndexedSet1_RaiseInsert(); }
    [[noreturn]] void GetEnumerator() { IndexedSet1_RaiseEnumeration(); }

private:
    void RemapAll()
    {
        ListType* items = Items();
        for (int32_t i = 0; i < items->Count(); ++i)
            Map()->Set(items->At(i), i);
    }
};
} // namespace DorodEngine::UI
