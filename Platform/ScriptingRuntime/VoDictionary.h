// System.Collections.Generic.Dictionary`2 of the class library, as compiled
// code uses it: hashed buckets over one array of entries.
//
// Order: entries are appended in insertion order and enumeration walks them
// by index, skipping removed ones. A removed entry's slot goes onto a free
// list, and the next insertion reuses the most recently freed slot, so an
// item added after a removal is enumerated where the removed one was (the
// class library's order, which scripts can observe).
//
// Keys: compared and hashed by the default equality of VoEqualityComparer.h
// (strings by text, floats with NaN equal to NaN, classes and value types
// through their Equals and GetHashCode). A null reference key raises
// ArgumentNullException "key". Enumeration across a change raises
// InvalidOperationException.
//
// Threads: one thread at a time per dictionary. Memory: the buckets and
// entries live in the collected heap (the entries scanned, since keys and
// values may be references); the dictionary object is a managed object of the
// one class "Dictionary`2".
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vo
{
#define VO_DICTIONARY_FIELDS(FIELD, STATIC)                    \
    FIELD(::vo::Array<int32_t>*, _buckets, ::vo::kFieldPrivate) \
    FIELD(void*, _entries, ::vo::kFieldPrivate)                 \
    FIELD(int32_t, _count, ::vo::kFieldPrivate)                 \
    FIELD(int32_t, _version, ::vo::kFieldPrivate)               \
    FIELD(int32_t, _freeList, ::vo::kFieldPrivate)              \
    FIELD(int32_t, _freeCount, ::vo::kFieldPrivate)
struct DictionaryBase_o : Vo2ZozObject
{
    VO_FIELDS(VO_DICTIONARY_FIELDS)
    VO_CLASS();
};

// The class library's exceptions of dictionaries.
[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseEnumerationChanged();
[[noreturn]] void RaiseNullKey();
ClassInfo* KeyNotFoundExceptionClass();
// Raw storage for count entries of entrySize bytes (8-byte aligned), zeroed
// and scanned conservatively by the collector: entries mix integers with
// keys and values, so they are no managed array that a typed walk could
// follow (the liveness walk scans them conservatively too).
void* DictionaryAllocateEntries(int32_t count, size_t entrySize);


// Keys hash and compare by the default equality (VoEqualityComparer.h).
template <class K> struct DictionaryKeyTraits
{
    static_assert(std::is_trivially_copyable_v<K>, "keys are plain values or references");
    static int32_t Hash(const K& key) { return EqualityComparer<K>::GetHashCode(key); }
    static bool Equal(const K& a, const K& b) { return EqualityComparer<K>::Equals(a, b); }
    static bool IsNull(const K& key) { return EqualityComparer<K>::IsNull(key); }
};

template <class K, class V> struct Dictionary : DictionaryBase_o
{
    struct Entry
    {
        // -1 once removed.
        int32_t hashCode;
        // The next entry of the bucket or of the free list, plus one; 0 ends.
        int32_t next;
        K key;
        V value;
    };
    static_assert(alignof(Entry) <= 8, "entries sit in 8-byte slots");

    static Dictionary* New()
    {
        return static_cast<Dictionary*>(ObjectNewChecked(DictionaryBase_o::vo_Class()));
    }

    int32_t Count() const { return _count - _freeCount; }

    bool TryGetValue(const K& key, V* value)
    {
        int32_t i = FindEntry(key);
        if (i < 0)
            return false;
        *value = Entries()[i].value;
        return true;
    }
    bool ContainsKey(const K& key) { return FindEntry(key) >= 0; }
    // The value of key; KeyNotFoundException when it is absent.
    V Get(const K& key)
    {
        int32_t i = FindEntry(key);
        if (i < 0)
            RaiseKeyNotFound();
        return Entries()[i].value;
    }
    // The indexer's setter: adds or replaces.
    void Set(const K& key, const V& value) { Insert(key, value, false); }
    // ArgumentException when the key is present.
    void Add(const K& key, const V& value) { Insert(key, value, true); }
    bool Remove(const K& key)
    {
        if (DictionaryKeyTraits<K>::IsNull(key))
            RaiseNullKey();
        if (_buckets == nullptr)
            return false;
        int32_t hash = DictionaryKeyTraits<K>::Hash(key) & 0x7FFFFFFF;
        int32_t* bucket = &_buckets->Data()[hash % static_cast<int32_t>(_buckets->maxLength)];
        Entry* entries = Entries();
        int32_t* link = bucket;
        for (int32_t i = *link - 1; i >= 0; link = &entries[i].next, i = *link - 1)
        {
            Entry& e = entries[i];
            if (e.hashCode == hash && DictionaryKeyTraits<K>::Equal(e.key, key))
            {
                *link = e.next;
                e.hashCode = -1;
                e.next = _freeList;
                std::memset(static_cast<void*>(&e.key), 0, sizeof(K));
                std::memset(static_cast<void*>(&e.value), 0, sizeof(V));
                _freeList = i + 1;
                ++_freeCount;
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
            _freeList = 0;
            _freeCount = 0;
        }
        ++_version;
    }

    // Enumeration in entry order: for (auto it = d->Begin(); it.MoveNext();)
    // it.Key(), it.Value(). A change to the dictionary after Begin makes the
    // next MoveNext raise InvalidOperationException.
    struct Enumerator
    {
        Dictionary* dictionary;
        int32_t version;
        int32_t index;
        int32_t current;
        bool MoveNext()
        {
            if (version != dictionary->_version)
                RaiseEnumerationChanged();
            while (index < dictionary->_count)
            {
                int32_t i = index++;
                if (dictionary->Entries()[i].hashCode >= 0)
                {
                    current = i;
                    return true;
                }
            }
            current = -1;
            return false;
        }
        const K& Key() const { return dictionary->Entries()[current].key; }
        V& Value() const { return dictionary->Entries()[current].value; }
    };
    Enumerator Begin() { return Enumerator{this, _version, 0, -1}; }

private:
    Entry* Entries() { return static_cast<Entry*>(_entries); }

    int32_t FindEntry(const K& key)
    {
        if (DictionaryKeyTraits<K>::IsNull(key))
            RaiseNullKey();
        if (_buckets == nullptr)
            return -1;
        int32_t hash = DictionaryKeyTraits<K>::Hash(key) & 0x7FFFFFFF;
        Entry* entries = Entries();
        for (int32_t i = _buckets->Data()[hash % static_cast<int32_t>(_buckets->maxLength)] - 1; i >= 0;
             i = entries[i].next - 1)
            if (entries[i].hashCode == hash && DictionaryKeyTraits<K>::Equal(entries[i].key, key))
                return i;
        return -1;
    }

    void Resize(int32_t capacity)
    {
        Array<int32_t>* buckets = Array<int32_t>::New(capacity);
        void* storage = DictionaryAllocateEntries(capacity, sizeof(Entry));
        Entry* entries = static_cast<Entry*>(storage);
        if (_entries != nullptr)
            std::memcpy(static_cast<void*>(entries), Entries(), sizeof(Entry) * static_cast<size_t>(_count));
        for (int32_t i = 0; i < _count; ++i)
        {
            if (entries[i].hashCode < 0)
                continue;
            int32_t& head = buckets->Data()[entries[i].hashCode % capacity];
            entries[i].next = head;
            head = i + 1;
        }
        _buckets = buckets;
        _entries = storage;
    }

    void Insert(const K& key, const V& value, bool add)
    {
        if (DictionaryKeyTraits<K>::IsNull(key))
            RaiseNullKey();
        if (_buckets == nullptr)
            Resize(3);
        int32_t i = FindEntry(key);
        if (i >= 0)
        {
            if (add)
                RaiseDuplicateKey();
            Entries()[i].value = value;
            ++_version;
            return;
        }
        int32_t index;
        if (_freeCount > 0)
        {
            index = _freeList - 1;
            _freeList = Entries()[index].next;
            --_freeCount;
        }
        else
        {
            if (_count == static_cast<int32_t>(_buckets->maxLength))
            {
                if (_count > (0x3FFFFFFF / static_cast<int32_t>(sizeof(Entry))))
                    Raise(CreateException(corlib::OutOfMemoryException(), "Dictionary capacity overflow."));
                Resize(_count * 2 + 1);
            }
            index = _count++;
        }
        int32_t hash = DictionaryKeyTraits<K>::Hash(key) & 0x7FFFFFFF;
        int32_t& head = _buckets->Data()[hash % static_cast<int32_t>(_buckets->maxLength)];
        Entry& e = Entries()[index];
        e.hashCode = hash;
        e.next = head;
        e.key = key;
        e.value = value;
        head = index + 1;
        ++_version;
    }
};
} // namespace vo
