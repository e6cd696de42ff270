// System.Collections.Generic.HashSet`1 of the class library, as compiled code
// uses it: hashed buckets over one array of entries.
//
//     vo::HashSet<T>* set = vo::HashSet<T>::New();
//     bool added = set->Add(v); set->Remove(v); set->Contains(v); set->Count(); set->Clear();
//     for (auto it = set->Begin(); it.MoveNext();) it.Current();
//
// Order: enumeration gives the items in the order they were added. Entries
// are appended and a removed one leaves a hole (never reused), so removal
// keeps the others' order; when the entries are full the live ones are
// copied, in order, into a fresh array of twice their count (plus one).
//
// Items compare and hash by the default equality (VoEqualityComparer.h); a
// null reference is an item like any other. A change after Begin makes the
// enumerator's next MoveNext raise InvalidOperationException.
//
// Threads: one thread at a time per set. Memory: the buckets and entries live
// in the collected heap (entries scanned); the set object is a managed object
// of the one class "HashSet`1".
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>
#include <cstring>

namespace vo
{
#define VO_HASHSET_FIELDS(FIELD, STATIC)                        \
    FIELD(::vo::Array<int32_t>*, _buckets, ::vo::kFieldPrivate) \
    FIELD(void*, _entries, ::vo::kFieldPrivate)                 \
    FIELD(int32_t, _count, ::vo::kFieldPrivate)                 \
    FIELD(int32_t, _removed, ::vo::kFieldPrivate)               \
    FIELD(int32_t, _version, ::vo::kFieldPrivate)
struct HashSetBase_o : Vo2ZozObject
{
    VO_FIELDS(VO_HASHSET_FIELDS)
    VO_CLASS();
};

template <class T> struct HashSet : HashSetBase_o
{
    struct Entry
    {
        // The item's hash with the sign bit clear; -1 once removed.
        int32_t hashCode;
        // The next entry of the bucket, plus one; 0 ends.
        int32_t next;
        T value;
    };
    static_assert(alignof(Entry) <= 8, "entries sit in 8-byte slots");

    static HashSet* New() { return static_cast<HashSet*>(ObjectNewChecked(HashSetBase_o::vo_Class())); }

    int32_t Count() const { return _count - _removed; }

    bool Contains(const T& value) { return FindEntry(value, HashOf(value)) >= 0; }

    // False, and nothing changes, when the item is in the set already.
    bool Add(const T& value)
    {
        int32_t hash = HashOf(value);
        if (FindEntry(value, hash) >= 0)
            return false;
        if (_buckets == nullptr)
            Rebuild(3);
        else if (_count == static_cast<int32_t>(_buckets->maxLength))
        {
            int32_t live = Count();
            if (live > (0x3FFFFFFF / static_cast<int32_t>(sizeof(Entry))))
                Raise(CreateException(corlib::OutOfMemoryException(), "HashSet capacity overflow."));
            Rebuild(live * 2 + 1);
        }
        int32_t index = _count++;
        int32_t& head = _buckets->Data()[hash % static_cast<int32_t>(_buckets->maxLength)];
        Entry& e = Entries()[index];
        e.hashCode = hash;
        e.next = head;
        e.value = value;
        head = index + 1;
        ++_version;
        return true;
    }

    bool Remove(const T& value)
    {
        if (_buckets == nullptr)
            return false;
        int32_t hash = HashOf(value);
        Entry* entries = Entries();
        int32_t* link = &_buckets->Data()[hash % static_cast<int32_t>(_buckets->maxLength)];
        for (int32_t i = *link - 1; i >= 0; link = &entries[i].next, i = *link - 1)
        {
            Entry& e = entries[i];
            if (e.hashCode == hash && EqualityComparer<T>::Equals(e.value, value))
            {
                *link = e.next;
                e.hashCode = -1;
                e.next = 0;
                std::memset(static_cast<void*>(&e.value), 0, sizeof(T));
                ++_removed;
                // An emptied set starts its entries afresh.
                if (_removed == _count)
                    _count = _removed = 0;
                ++_version;
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        if (_count > 0)
        {
            _buckets = Array<int32_t>::New(static_cast<intptr_t>(_buckets->maxLength));
            _entries = DictionaryAllocateEntries(static_cast<int32_t>(_buckets->maxLength), sizeof(Entry));
            _count = 0;
            _removed = 0;
        }
        ++_version;
    }

    struct Enumerator
    {
        HashSet* set;
        int32_t version;
        int32_t index;
        T current;
        bool MoveNext()
        {
            if (version != set->_version)
                RaiseEnumerationChanged();
            while (index < set->_count)
            {
                Entry& e = set->Entries()[index++];
                if (e.hashCode >= 0)
                {
                    current = e.value;
                    return true;
                }
            }
            current = T();
            return false;
        }
        T Current() const { return current; }
    };
    Enumerator Begin() { return Enumerator{this, _version, 0, T()}; }

private:
    Entry* Entries() { return static_cast<Entry*>(_entries); }

    static int32_t HashOf(const T& value) { return EqualityComparer<T>::GetHashCode(value) & 0x7FFFFFFF; }

    int32_t FindEntry(const T& value, int32_t hash)
    {
        if (_buckets == nullptr)
            return -1;
        Entry* entries = Entries();
        for (int32_t i = _buckets->Data()[hash % static_cast<int32_t>(_buckets->maxLength)] - 1; i >= 0;
             i = entries[i].next - 1)
            if (entries[i].hashCode == hash && EqualityComparer<T>::Equals(entries[i].value, value))
                return i;
        return -1;
    }

    // Fresh buckets and entries of capacity, the live entries copied over in
    // their order.
    void Rebuild(int32_t capacity)
    {
        Array<int32_t>* buckets = Array<int32_t>::New(capacity);
        void* storage = DictionaryAllocateEntries(capacity, sizeof(Entry));
        Entry* entries = static_cast<Entry*>(storage);
        int32_t kept = 0;
        for (int32_t i = 0; i < _count; ++i)
        {
            const Entry& old = Entries()[i];
            if (old.hashCode < 0)
                continue;
            Entry& e = entries[kept];
            e.hashCode = old.hashCode;
            e.value = old.value;
            int32_t& head = buckets->Data()[e.hashCode % capacity];
            e.next = head;
            head = kept + 1;
            ++kept;
        }
        _buckets = buckets;
        _entries = storage;
        _count = kept;
        _removed = 0;
    }
};
} // namespace vo
