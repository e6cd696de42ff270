// The hash-keyed containers of the realtime-GI glue. Every key is 128 bits
// (a data hash or a kit identifier) ordered as two unsigned 64-bit words,
// the first eight bytes first (Hash128Less).
//
// SortedHashArray: an array sorted and deduplicated on demand. Changes are
// plain appends (or a swap-in of the last element for a removal); the first
// ordered read after a batch sorts once. Its content hash (SpookyHash over
// the keys in order, from zero seeds) lets Diff recognise equal sets without
// walking them. Elements are a key alone, a key and a 64-bit word, or a key
// and a second 16-byte value.
//
// SortedHashVector: keys always in order without duplicates.
// SortedHashMap: a balanced tree from key to value in the same order.
//
// Not synchronised: one thread at a time (the main thread in the glue).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

struct SortedHashWordEntry
{
    Hash128 key;
    uint64_t value;
};
static_assert(sizeof(SortedHashWordEntry) == 24, "key and word");

struct SortedHashPairEntry
{
    Hash128 key;
    Hash128 value;
};
static_assert(sizeof(SortedHashPairEntry) == 32, "key and pair");

inline const Hash128& SortedHashKeyOf(const Hash128& element)
{
    return element;
}
inline const Hash128& SortedHashKeyOf(const SortedHashWordEntry& element)
{
    return element.key;
}
inline const Hash128& SortedHashKeyOf(const SortedHashPairEntry& element)
{
    return element.key;
}

inline bool SortedHashKeysEqual(const Hash128& a, const Hash128& b)
{
    return a.hashData.u64[0] == b.hashData.u64[0] && a.hashData.u64[1] == b.hashData.u64[1];
}

struct SortedHashDiffResult;

template <class T>
class SortedHashArray
{
public:
    explicit SortedHashArray(MemLabel label = kMemDefault) : m_Elements(label) {}
    ~SortedHashArray() { Clear(); }
    SortedHashArray(const SortedHashArray&) = default;
    SortedHashArray& operator=(const SortedHashArray&) = default;

    // One element, all bytes zero, for the caller to fill.
    T& Add()
    {
        T& element = m_Elements.emplace_back();
        std::memset(static_cast<void*>(&element), 0, sizeof(T));
        MarkChanged();
        return element;
    }
    // An element with key (the rest zero).
    T& Add(const Hash128& key)
    {
        T& element = Add();
        std::memcpy(static_cast<void*>(&element), &key, sizeof(Hash128));
        return element;
    }

    // Empties the array and appends count keys in their order (key arrays).
    void Assign(const Hash128* keys, size_t count)
    {
        m_Elements.reserve(count);
        m_Elements.clear();
        for (size_t i = 0; i < count; ++i)
            m_Elements.push_back(keys[i]);
        MarkChanged();
    }

    // Sorts in key order and keeps the first element of every run of equal
    // keys (any one of them); nothing when no change came since.
    void Sort()
    {
        if (!m_NeedsSort)
            return;
        if (m_Elements.size() >= 2)
        {
            std::sort(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) {
                return Hash128Less()(SortedHashKeyOf(a), SortedHashKeyOf(b));
            });
            T* kept = std::unique(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) {
                return SortedHashKeysEqual(SortedHashKeyOf(a), SortedHashKeyOf(b));
            });
            m_Elements.resize_uninitialized(size_t(kept - m_Elements.begin()));
        }
        m_NeedsSort = false;
    }

    // The element with key, or end().
    T* Find(const Hash128& key)
    {
        Sort();
        T* at = std::lower_bound(m_Elements.begin(), m_Elements.end(), key, [](const T& element, const Hash128& k) {
            return Hash128Less()(SortedHashKeyOf(element), k);
        });
        return at != m_Elements.end() && SortedHashKeysEqual(SortedHashKeyOf(*at), key) ? at : m_Elements.end();
    }

    // Removes the element with key: the last element takes its place.
    void Remove(const Hash128& key)
    {
        T* found = Find(key);
        if (found == m_Elements.end())
            return;
        if (m_Elements.size() > 1)
            *found = m_Elements.back();
        m_Elements.pop_back();
        MarkChanged();
    }

    // SpookyHash of the keys in order from zero seeds; zero for an empty or
    // never changed array. Computed anew on every request after a change.
    Hash128 GetContentHash()
    {
        if (!m_HashDirty)
            return m_ContentHash;
        Sort();
        uint64_t seed1 = 0, seed2 = 0;
        for (const T& element : m_Elements)
            SpookyHash::Hash128(&SortedHashKeyOf(element), sizeof(Hash128), &seed1, &seed2);
        m_ContentHash.hashData.u64[0] = seed1;
        m_ContentHash.hashData.u64[1] = seed2;
        return m_ContentHash;
    }

    // Frees the storage it owns and leaves the array empty (a change).
    void Clear()
    {
        m_Elements.clear_dealloc();
        MarkChanged();
    }

    size_t size() const { return m_Elements.size(); }
    bool empty() const { return m_Elements.empty(); }
    T* begin() { return m_Elements.begin(); }
    T* end() { return m_Elements.end(); }
    const T* begin() const { return m_Elements.begin(); }
    const T* end() const { return m_Elements.end(); }
    T& operator[](size_t index) { return m_Elements[index]; }
    bool NeedsSort() const { return m_NeedsSort; }

private:
    void MarkChanged()
    {
        m_NeedsSort = true;
        m_HashDirty = true;
    }

    dynamic_array<T> m_Elements;
    bool m_NeedsSort = false;
    Hash128 m_ContentHash;
    bool m_HashDirty = false;
};

typedef SortedHashArray<Hash128> SortedHashKeyArray;

// What Diff writes: the keys only in the other array (added) and only in
// this one (removed), each in key order.
struct SortedHashDiffResult
{
    dynamic_array<Hash128> added{kMemDefault};
    dynamic_array<Hash128> removed{kMemDefault};
};

// this against other: 0 (nothing written) when their content hashes agree,
// else the keys written to both outputs, which the caller passes empty.
size_t SortedHashDiff(SortedHashKeyArray& self, SortedHashKeyArray& other, SortedHashDiffResult& out);

class SortedHashVector
{
public:
    SortedHashVector() : m_Keys(kMemGI) {}

    // The element not before key: when it equals key, it and false; else key
    // is inserted there and the answer is the new element and true.
    std::pair<Hash128*, bool> Insert(const Hash128& key);
    // Removes key; false when absent.
    bool Erase(const Hash128& key);
    bool Contains(const Hash128& key) const;

    size_t size() const { return m_Keys.size(); }
    const Hash128* begin() const { return m_Keys.begin(); }
    const Hash128* end() const { return m_Keys.end(); }
    const Hash128& operator[](size_t index) const { return m_Keys[index]; }
    void Clear() { m_Keys.clear_dealloc(); }

private:
    dynamic_array<Hash128, 16> m_Keys;
};

// The glue's maps: find, insert-if-absent (emplace) and erase by key.
template <class V>
using SortedHashMap = std::map<Hash128, V, Hash128Less>;
