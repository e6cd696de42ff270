// The table behind the object registry: open addressing over a power-of-two
// bucket count, Robert Jenkins' 32-bit integer hash of the ID masked by the
// bucket count, -1 marking an empty bucket and -2 an erased one. It grows to
// twice the size when more than half of the buckets would be in use (erased
// ones count, so a table churned by inserts and erases is rebuilt at the same
// size instead), and after erasures an insert shrinks it by halves while
// fewer than a fifth would be used, never below the starting bucket count.
//
// The IDs and the objects are kept in two arrays: a lookup probes the IDs
// alone (4 bytes a bucket, so a table of 262,144 buckets probes 1 MiB) and
// reads one object pointer when it finds the ID. Probing is linear, so that a
// probe sequence stays within a cache line as long as it can.
//
// Not thread-safe: the registry lock and the registry's threading rules
// guard it.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class Object;

class ObjectRegistryTable
{
public:
    static const InstanceID kEmptyKey = -1;
    static const InstanceID kDeletedKey = -2;

    // bucketCount: a power of two of at least 4 (kWindow). When the arrays cannot be
    // had, the table stays without buckets and every insert fails.
    ObjectRegistryTable(size_t bucketCount, MemLabel label) : m_Label(label), m_MinBuckets(bucketCount)
    {
        Rebuild(bucketCount);
    }
    ~ObjectRegistryTable() { Release(m_Keys, m_Objects); }
    ObjectRegistryTable(const ObjectRegistryTable&) = delete;
    ObjectRegistryTable& operator=(const ObjectRegistryTable&) = delete;

    // The object registered under id, else null. id must not be a marker.
    __attribute__((always_inline)) Object* Find(InstanceID id) const
    {
        if (m_Keys == nullptr)
            return nullptr;
        size_t bucket = Hash(id) & m_Mask;
#if defined(__SSE2__)
        // The first kWindow buckets of the probe in one step: the key and the
        // first empty bucket are found without a branch per bucket. At most
        // half of the buckets are in use, so a window nearly always holds an
        // empty bucket and decides the lookup.
        // The object pointer is fetched alongside the keys instead of after
        // them: a hit nearly always lies in the same cache line of objects.
        __builtin_prefetch(m_Objects + bucket);
        const __m128i keys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_Keys + bucket));
        unsigned match = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(keys, _mm_set1_epi32(id)))));
        unsigned vacant =
            static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(keys, _mm_set1_epi32(kEmptyKey)))));
        // The buckets up to and including the first empty one.
        unsigned reach = vacant ^ (vacant - 1);
        unsigned hit = match & reach;
        if (__builtin_expect(hit != 0, 1))
            return m_Objects[(bucket + static_cast<unsigned>(__builtin_ctz(hit))) & m_Mask];
        if (__builtin_expect(vacant != 0, 1))
            return nullptr;
        bucket = (bucket + kWindow) & m_Mask;
#endif
        for (;;)
        {
            InstanceID key = m_Keys[bucket];
            if (key == id)
                return m_Objects[bucket];
            if (key == kEmptyKey)
                return nullptr;
            bucket = (bucket + 1) & m_Mask;
        }
    }

    enum InsertResult
    {
        kInserted,
        kPresent,  // the existing entry stays; existing holds its object
        kNoMemory, // the table could not grow; nothing changed
    };
    // Inserts (id, object) unless id is present. id must not be a marker.
    InsertResult Insert(InstanceID id, Object* object, Object*& existing)
    {
        if (m_Keys != nullptr)
        {
            size_t found = FindBucket(id);
            if (found != kNoBucket)
            {
                existing = m_Objects[found];
                return kPresent;
            }
        }
        if (!MakeRoomForOne())
            return kNoMemory;
        size_t bucket = Hash(id) & m_Mask;
        while (m_Keys[bucket] != kEmptyKey && m_Keys[bucket] != kDeletedKey)
            bucket = (bucket + 1) & m_Mask;
        if (m_Keys[bucket] == kDeletedKey)
            --m_Deleted;
        SetKey(bucket, id);
        m_Objects[bucket] = object;
        ++m_Size;
        return kInserted;
    }

    // Erases id's entry when it holds object; answers whether it did.
    bool Erase(InstanceID id, const Object* object)
    {
        if (m_Keys == nullptr)
            return false;
        size_t bucket = FindBucket(id);
        if (bucket == kNoBucket || m_Objects[bucket] != object)
            return false;
        SetKey(bucket, kDeletedKey);
        m_Objects[bucket] = nullptr;
        --m_Size;
        ++m_Deleted;
        m_ConsiderShrinking = true;
        return true;
    }

    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_Keys != nullptr ? m_Mask + 1 : 0; }

    // Calls visit(id, object) for every entry, in bucket order. visit must
    // not change the table. The arrays and the mask are read once (the
    // compiler cannot know that visit leaves them alone), and at most half of
    // the buckets are in use, so windows of kWindow buckets without an entry
    // are passed over in one test: the registry never has fewer than its
    // starting 131,072 buckets, and a search of it by type runs through all
    // of them.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        const InstanceID* const keys = m_Keys;
        Object* const* const objects = m_Objects;
        if (keys == nullptr)
            return;
        const size_t count = m_Mask + 1;
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i empty = _mm_set1_epi32(kEmptyKey);
        const __m128i erased = _mm_set1_epi32(kDeletedKey);
        for (; i + kWindow <= count; i += kWindow)
        {
            const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i));
            const __m128i unused = _mm_or_si128(_mm_cmpeq_epi32(window, empty), _mm_cmpeq_epi32(window, erased));
            if (_mm_movemask_epi8(unused) == 0xFFFF)
                continue;
            for (size_t j = i; j < i + kWindow; ++j)
            {
                const InstanceID key = keys[j];
                if (key != kEmptyKey && key != kDeletedKey)
                    visit(key, objects[j]);
            }
        }
#endif
        for (; i < count; ++i)
        {
            const InstanceID key = keys[i];
            if (key != kEmptyKey && key != kDeletedKey)
                visit(key, objects[i]);
        }
    }

private:
    static const size_t kNoBucket = ~static_cast<size_t>(0);
    // Buckets probed at once by Find. The key array carries a copy of its
    // first kWindow keys past its end, so that a window read from any bucket
    // sees the keys that the probe wraps around to.
    static const size_t kWindow = 4;

    void SetKey(size_t bucket, InstanceID key)
    {
        m_Keys[bucket] = key;
        if (bucket < kWindow)
            m_Keys[m_Mask + 1 + bucket] = key;
    }

    static size_t Hash(InstanceID id) { return JenkinsIntegerHash(static_cast<uint32_t>(id)); }

    size_t FindBucket(InstanceID id) const
    {
        size_t bucket = Hash(id) & m_Mask;
        for (;;)
        {
            InstanceID key = m_Keys[bucket];
            if (key == id)
                return bucket;
            if (key == kEmptyKey)
                return kNoBucket;
            bucket = (bucket + 1) & m_Mask;
        }
    }

    // Makes sure that one more entry keeps at most half of the buckets in use.
    bool MakeRoomForOne()
    {
        if (m_Keys == nullptr)
            return Rebuild(m_MinBuckets);
        size_t buckets = m_Mask + 1;
        if (m_ConsiderShrinking)
        {
            m_ConsiderShrinking = false;
            size_t target = buckets;
            while (target > m_MinBuckets && (m_Size + 1) * 5 < target)
                target /= 2;
            if (target != buckets && Rebuild(target))
                return true;
        }
        if ((m_Size + m_Deleted + 1) * 2 <= buckets)
            return true;
        // Erased buckets are dropped by the rebuild; it doubles only when the
        // live entries alone need it.
        size_t target = (m_Size + 1) * 2 > buckets ? buckets * 2 : buckets;
        return Rebuild(target) || (m_Size + m_Deleted + 1) < buckets;
    }

    bool Rebuild(size_t buckets)
    {
        InstanceID* keys = static_cast<InstanceID*>(
            MemoryAllocate((buckets + kWindow) * sizeof(InstanceID), 64, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        Object** objects = static_cast<Object**>(
            MemoryAllocate(buckets * sizeof(Object*), 64, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (keys == nullptr || objects == nullptr)
        {
            Release(keys, objects);
            return false;
        }
        // All bytes 0xFF: every key is -1, the empty marker.
        memset(keys, 0xFF, (buckets + kWindow) * sizeof(InstanceID));
        memset(objects, 0, buckets * sizeof(Object*));
        size_t mask = buckets - 1;
        if (m_Keys != nullptr)
        {
            for (size_t i = 0; i <= m_Mask; ++i)
            {
                InstanceID key = m_Keys[i];
                if (key == kEmptyKey || key == kDeletedKey)
                    continue;
                size_t bucket = Hash(key) & mask;
                while (keys[bucket] != kEmptyKey)
                    bucket = (bucket + 1) & mask;
                keys[bucket] = key;
                if (bucket < kWindow)
                    keys[buckets + bucket] = key;
                objects[bucket] = m_Objects[i];
            }
            Release(m_Keys, m_Objects);
        }
        m_Keys = keys;
        m_Objects = objects;
        m_Mask = mask;
        m_Deleted = 0;
        return true;
    }

    void Release(InstanceID* keys, Object** objects)
    {
        MemoryFree(keys, m_Label);
        MemoryFree(objects, m_Label);
    }

    InstanceID* m_Keys = nullptr;
    Object** m_Objects = nullptr;
    size_t m_Mask = 0;
    size_t m_Size = 0;
    size_t m_Deleted = 0;
    MemLabel m_Label;
    size_t m_MinBuckets;
    bool m_ConsiderShrinking = false;
};
