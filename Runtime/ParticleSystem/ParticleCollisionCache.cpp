/*
 * Stores ray hits in an open-addressing hash table keyed by voxel cell and direction of travel. A
 * segment becomes a key, Probe turns the key into a bucket, and insertion and lookup both work on
 * that bucket. Entries are never removed singly, so a search may stop at the first free bucket.
 * Insertion checks the load before it probes, because Probe loops until it meets the key or a free
 * bucket.
 */
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"

#include "Runtime/Utilities/CityHash.h"

#include <cmath>

namespace
{
constexpr size_t kMinBuckets = 32;

int32_t SaturatingFloor(float value)
{
    const float f = std::floor(value);
    if (f != f)
        return 0;
    // 2147483648 is 2^31; INT32_MAX itself has no exact float form, and casting a value outside
    // the int32 range is undefined. -2^31 is both a float and a valid int32, so the lower test is
    // strict.
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

void PutLittleEndian(uint8_t* out, int32_t value)
{
    const uint32_t u = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(u);
    out[1] = static_cast<uint8_t>(u >> 8);
    out[2] = static_cast<uint8_t>(u >> 16);
    out[3] = static_cast<uint8_t>(u >> 24);
}

// The smallest power of two, at least 32, whose half exceeds needed.
size_t BucketCountFor(size_t needed)
{
    size_t n = kMinBuckets;
    while (n / 2 <= needed)
        n *= 2;
    return n;
}
} // namespace

ParticleCollisionCache::ParticleCollisionCache()
    : m_Buckets(kMemSTL)
{
    Bucket empty{};
    m_Buckets.resize_initialized(kMinBuckets, empty, true);
}

uint32_t ParticleCollisionCache::DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0u : 1u;
    if (ay >= az)
        return d.y > 0.0f ? 2u : 3u;
    return d.z > 0.0f ? 4u : 5u;
}

uint64_t ParticleCollisionCache::SegmentKey(const Vector3f& start, const Vector3f& direction, float voxelSize)
{
    uint8_t cell[12];
    // voxelSize scales the cell but is not hashed, so a lookup must use the size the insertion
    // used. With size 0.5, y = 1.95 is divided by 2 and lands in cell 0, while y = 2 lands in cell
    // 1.
    PutLittleEndian(cell + 0, SaturatingFloor(start.x / voxelSize));
    PutLittleEndian(cell + 4, SaturatingFloor(start.y / (4.0f * voxelSize)));
    PutLittleEndian(cell + 8, SaturatingFloor(start.z / voxelSize));
    // The code changes only the low three bits, so the six keys of a cell share their upper half
    // and start probing at the same bucket.
    return CityHash64(cell, sizeof(cell)) ^ DirectionCode(direction);
}

// The bucket holding key, or the free bucket where it would go. The table is
// never more than half full, so triangular probing over a power of two ends.
size_t ParticleCollisionCache::Probe(uint64_t key) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t index = static_cast<size_t>(key >> 32) & mask;
    const Bucket* buckets = m_Buckets.data();
    for (size_t step = 1;; ++step)
    {
        const Bucket& b = buckets[index];
        if (!b.used || b.key == key)
            return index;
        // Offsets from the start run 1, 3, 6, 10 and so on, which over a power of two reaches each
        // bucket once before repeating.
        index = (index + step) & mask;
    }
}

void ParticleCollisionCache::Grow()
{
    dynamic_array<Bucket> old(kMemSTL);
    old.swap(m_Buckets);
    Bucket empty{};
    // m_Count stays, as entries are only moved: 16 entries ask for 17 and get 64 buckets.
    m_Buckets.resize_initialized(BucketCountFor(m_Count + 1), empty, true);
    for (const Bucket& b : old)
        if (b.used)
            m_Buckets[Probe(b.key)] = b;
}

bool ParticleCollisionCache::Insert(const Vector3f& start, const Vector3f& direction, const Vector3f& normal,
                                    const Vector3f& point, int32_t colliderID, int32_t bodyID, float voxelSize)
{
    InsertKey(SegmentKey(start, direction, voxelSize), normal, point, colliderID, bodyID);
    return true;
}

bool ParticleCollisionCache::Find(const Vector3f& start, const Vector3f& direction, float voxelSize,
                                  Vector3f& normal, Vector3f& point, int32_t& colliderID, int32_t& bodyID) const
{
    return FindKey(SegmentKey(start, direction, voxelSize), normal, point, colliderID, bodyID);
}

void ParticleCollisionCache::InsertKey(uint64_t key, const Vector3f& normal, const Vector3f& point,
                                       int32_t colliderID, int32_t bodyID)
{
    if (m_Count + 1 > m_Buckets.size() / 2)
        Grow();
    Bucket& b = m_Buckets[Probe(key)];
    if (!b.used)
    {
        b.used = 1;
        b.key = key;
        ++m_Count;
    }
    b.normal = normal;
    b.point = point;
    b.colliderID = colliderID;
    b.bodyID = bodyID;
}

bool ParticleCollisionCache::FindKey(uint64_t key, Vector3f& normal, Vector3f& point, int32_t& colliderID,
                                     int32_t& bodyID) const
{
    const Bucket& b = m_Buckets[Probe(key)];
    // On a miss the output arguments keep the caller's values.
    if (!b.used)
        return false;
    normal = b.normal;
    point = b.point;
    colliderID = b.colliderID;
    bodyID = b.bodyID;
    return true;
}
