// ParticleCollisionCache: the world-collision module's memory of ray hits, one
// per voxel cell of space and dominant direction of travel, so that most
// particles of a frame can reuse an earlier particle's hit instead of casting
// their own ray.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class ParticleCollisionCache
{
public:
    // An empty table of 32 buckets. The owner allocates the cache itself under
    // kMemParticles (alignment 16); the table lives under kMemSTL.
    ParticleCollisionCache();

    // Stores a hit under the key of the segment (start, direction) for the
    // voxel size; an entry with that key already there takes the new values.
    // Grows the table first when one more element would fill more than half
    // of it. Answers true.
    bool Insert(const Vector3f& start, const Vector3f& direction, const Vector3f& normal, const Vector3f& point,
                int32_t colliderID, int32_t bodyID, float voxelSize);

    // Copies out the hit stored under the segment's key; false when none is.
    bool Find(const Vector3f& start, const Vector3f& direction, float voxelSize, Vector3f& normal, Vector3f& point,
              int32_t& colliderID, int32_t& bodyID) const;

    // The same by key, for callers that keep keys (and for tests of keys
    // no segment would give).
    void InsertKey(uint64_t key, const Vector3f& normal, const Vector3f& point, int32_t colliderID, int32_t bodyID);
    bool FindKey(uint64_t key, Vector3f& normal, Vector3f& point, int32_t& colliderID, int32_t& bodyID) const;

    size_t size() const { return m_Count; }
    size_t bucket_count() const { return m_Buckets.size(); }

    // The key of a segment: CityHash64 of the cell (x and z of edge v, y of
    // edge 4v; floors saturate at the int32 limits, NaN gives 0) XOR the code
    // of the direction's dominant axis and sign (0..5; ties go to x, then y).
    static uint64_t SegmentKey(const Vector3f& start, const Vector3f& direction, float voxelSize);
    static uint32_t DirectionCode(const Vector3f& direction);

private:
    struct Bucket
    {
        uint64_t key;
        Vector3f normal;
        Vector3f point;
        int32_t colliderID;
        int32_t bodyID;
        // Keys are hashes and take every 64-bit value: whether a bucket holds
        // an entry is kept beside the key.
        uint32_t used;
    };

    size_t Probe(uint64_t key) const;
    void Grow();

    dynamic_array<Bucket> m_Buckets;
    size_t m_Count = 0;
};
