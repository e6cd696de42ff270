// An open-addressing hash table of (key, value) buckets with an empty and a
// deleted marker key, neither of which is ever stored as a real key. Probing
// from hash AND (buckets - 1) steps by 1, 2, 3 ... buckets. The bucket count
// is a power of two, never below 32; the table grows before an insert that
// would pass half of it (counting deleted buckets) and, once something was
// erased, shrinks before the next insert when fewer than a fifth of the
// buckets are live. Iteration visits the buckets in index order. Not
// synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template<class Key, class Value, class Hash, class Equal>
class DenseHashMap
{
public:
    typedef std::pair<Key, Value> Bucket;
    static constexpr size_t kMinBuckets = 32;

    DenseHashMap(const Key& emptyKey, const Key& deletedKey)
        : m_Empty(emptyKey, Value()), m_Deleted(deletedKey, Value())
    {
        Rebuild(kMinBuckets);
    }

    size_t size() const { return m_Elements - m_DeletedCount; }
    bool empty() const { return size() == 0; }
    size_t bucket_count() const { return m_Buckets.size(); }
    size_t deleted_count() const { return m_DeletedCount; }
    size_t shrink_threshold() const { return m_ShrinkThreshold; }
    size_t enlarge_threshold() const { return m_EnlargeThreshold; }
    // Whether key is one of the two markers (which cannot be stored).
    bool IsMarker(const Key& key) const { return Equal()(key, m_Empty.first) || Equal()(key, m_Deleted.first); }

    Value* Find(const Key& key)
    {
        const size_t at = FindBucket(key);
        return at == kAbsent ? nullptr : &m_Buckets[at].second;
    }
    const Value* Find(const Key& key) const { return const_cast<DenseHashMap*>(this)->Find(key); }

    // The value of key, inserted empty when missing. Null for a marker key.
    Value* FindOrInsert(const Key& key)
    {
        if (IsMarker(key))
            return nullptr;
        if (Value* found = Find(key))
            return found;
        GrowForOne();
        size_t slot = 0;
        Probe(key, slot);
        Bucket& bucket = m_Buckets[slot];
        if (IsDeletedBucket(bucket))
            --m_DeletedCount;
        else
            ++m_Elements;
        bucket.first = key;
        bucket.second = Value();
        return &bucket.second;
    }

    bool Erase(const Key& key)
    {
        const size_t at = FindBucket(key);
        if (at == kAbsent)
            return false;
        m_Buckets[at] = m_Deleted;
        ++m_DeletedCount;
        m_ConsiderShrink = true;
        return true;
    }

    // f(key, value) for each live bucket in index order; f must not insert
    // or erase.
    template<class F>
    void ForEach(F&& f)
    {
        for (Bucket& b : m_Buckets)
            if (IsLive(b))
                f(static_cast<const Key&>(b.first), b.second);
    }
    // Erases every live bucket for which remove(key, value) answers true.
    template<class F>
    void EraseIf(F&& remove)
    {
        for (Bucket& b : m_Buckets)
            if (IsLive(b) && remove(static_cast<const Key&>(b.first), b.second))
            {
                b = m_Deleted;
                ++m_DeletedCount;
                m_ConsiderShrink = true;
            }
    }

private:
    static constexpr size_t kAbsent = SIZE_MAX;

    bool IsEmptyBucket(const Bucket& b) const { return Equal()(b.first, m_Empty.first); }
    bool IsDeletedBucket(const Bucket& b) const
    {
        return m_DeletedCount > 0 && Equal()(b.first, m_Deleted.first);
    }
    bool IsLive(const Bucket& b) const { return !IsEmptyBucket(b) && !Equal()(b.first, m_Deleted.first); }

    // The bucket holding key, or kAbsent; slot receives where key would go.
    size_t Probe(const Key& key, size_t& slot) const
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t at = size_t(Hash()(key)) & mask;
        size_t firstDeleted = kAbsent;
        // The table is never more than half full: an empty bucket ends
        // every probe within the bucket count.
        for (size_t step = 1; step <= m_Buckets.size(); ++step)
        {
            const Bucket& b = m_Buckets[at];
            if (IsEmptyBucket(b))
            {
                slot = firstDeleted != kAbsent ? firstDeleted : at;
                return kAbsent;
            }
            if (IsDeletedBucket(b))
            {
                if (firstDeleted == kAbsent)
                    firstDeleted = at;
            }
            else if (Equal()(b.first, key))
                return at;
            at = (at + step) & mask;
        }
        slot = firstDeleted;
        return kAbsent;
    }

    size_t FindBucket(const Key& key) const
    {
        if (size() == 0 || IsMarker(key))
            return kAbsent;
        size_t slot = 0;
        return Probe(key, slot);
    }

    static size_t LeastSizeAbove(size_t count)
    {
        size_t n = kMinBuckets;
        while (n / 2 <= count)
            n *= 2;
        return n;
    }

    void GrowForOne()
    {
        if (m_ConsiderShrink)
        {
            m_ConsiderShrink = false;
            if (size() < m_ShrinkThreshold && m_Buckets.size() > kMinBuckets)
            {
                size_t n = m_Buckets.size() / 2;
                while (n > kMinBuckets && double(size()) < double(n) * 0.2)
                    n /= 2;
                Rebuild(n);
            }
        }
        if (m_Elements + 1 > m_EnlargeThreshold && LeastSizeAbove(m_Elements + 1) > m_Buckets.size())
            Rebuild(LeastSizeAbove(size() + 1));
    }

    void Rebuild(size_t count)
    {
        std::vector<Bucket> old;
        old.swap(m_Buckets);
        m_Buckets.assign(count, m_Empty);
        const size_t mask = count - 1;
        size_t live = 0;
        for (Bucket& b : old)
        {
            if (IsEmptyBucket(b) || Equal()(b.first, m_Deleted.first))
                continue;
            size_t at = size_t(Hash()(b.first)) & mask;
            for (size_t step = 1; !IsEmptyBucket(m_Buckets[at]); ++step)
                at = (at + step) & mask;
            m_Buckets[at] = std::move(b);
            ++live;
        }
        m_DeletedCount = 0;
        m_Elements = live;
        m_ShrinkThreshold = size_t(double(count) * 0.2);
        m_EnlargeThreshold = size_t(double(count) * 0.5);
    }

    Bucket m_Empty;
    Bucket m_Deleted;
    std::vector<Bucket> m_Buckets;
    size_t m_DeletedCount = 0;
    size_t m_Elements = 0; // live plus deleted
    size_t m_ShrinkThreshold = 0;
    size_t m_EnlargeThreshold = 0;
    bool m_ConsiderShrink = false;
};
