/*
 * Checks the collision cache from its keys up to its table. The first two tests pin how a segment
 * maps to a cell and a direction and which segments therefore share an entry. The last two go
 * through the key functions directly, which lets them choose start buckets and collisions, and
 * compare growth and contents with fixed counts and with a std::unordered_map.
 */
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"

#include "Runtime/Utilities/CityHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <unordered_map>

namespace
{
uint64_t CellHash(int32_t x, int32_t y, int32_t z)
{
    // Hashes the array's memory as it lies, an independent route to the bytes that SegmentKey
    // writes out one at a time.
    const int32_t cell[3] = {x, y, z}; // little-endian host
    return CityHash64(cell, sizeof(cell));
}

struct Hit
{
    Vector3f normal, point;
    int32_t collider, body;
};

Hit FindHit(const ParticleCollisionCache& cache, uint64_t key, bool& found)
{
    Hit h{};
    found = cache.FindKey(key, h.normal, h.point, h.collider, h.body);
    return h;
}
} // namespace

TEST(ParticleCollisionCache, SegmentKeysAreTheCellHashXorTheDirectionCode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float v = 0.5f;
    struct Case
    {
        const char* name;
        Vector3f start, direction;
        int32_t cx, cy, cz;
        // The expected cells assume v = 0.5: z = 2.5 gives cell 5, and y = 4 v = 2 divided by the
        // tall edge 2 gives cell 1. A zero direction ties on each axis, goes to x and, not being
        // positive, gets code 1. A comparison with NaN is false, which is why a NaN axis loses to
        // the next one.
        uint32_t code;
    } cases[] = {
        {"y 0.1 v, +x", {0.2f, 0.1f * v, 0.3f}, {1, 1, 0}, 0, 0, 0, 0},
        {"y 3.9 v shares the tall cell", {0.2f, 3.9f * v, 0.3f}, {-1, 1, 0}, 0, 0, 0, 1},
        {"x -0.1 v is cell -1", {-0.1f * v, 0, 0}, {0, 0, 0}, -1, 0, 0, 1},
        {"y 4 v is the next cell", {0, 4 * v, 2.5f}, {0, -2, 2}, 0, 1, 5, 3},
        {"NaN cell and saturation", {nan, 1e30f, -1e30f}, {0, 1, 1}, 0, INT32_MAX, INT32_MIN, 2},
        {"+z", {0, 0, 0}, {0, 0.5f, 1}, 0, 0, 0, 4},
        {"-z", {0, 0, 0}, {0, 0.5f, -1}, 0, 0, 0, 5},
        {"NaN x loses to y", {0, 0, 0}, {nan, 0, 0}, 0, 0, 0, 3},
        {"NaN y loses to z", {0, 0, 0}, {0, nan, 1}, 0, 0, 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParticleCollisionCache::DirectionCode(c.direction), c.code);
        EXPECT_EQ(ParticleCollisionCache::SegmentKey(c.start, c.direction, v), CellHash(c.cx, c.cy, c.cz) ^ c.code);
    }
}

TEST(ParticleCollisionCache, SegmentsShareAnEntryPerCellAndDirection)
{
    ParticleCollisionCache cache;
    Vector3f n, p;
    int32_t collider = 0, body = 0;
    EXPECT_FALSE(cache.Find({0, 0, 0}, {0, -1, 0}, 1.0f, n, p, collider, body));

    EXPECT_TRUE(cache.Insert({0.1f, 0.2f, 0.3f}, {0.1f, -1, 0}, {0, 1, 0}, {1, 2, 3}, 7, 8, 1.0f));
    // Same cell as the insertion before it, since 3.5 / 4 floors to 0, and also mostly downwards,
    // so it overwrites that entry and the size stays 1.
    EXPECT_TRUE(cache.Insert({0.9f, 3.5f, 0.8f}, {0, -3, 0.2f}, {0, 0, 1}, {4, 5, 6}, 9, 10, 1.0f));
    EXPECT_EQ(cache.size(), 1u);
    ASSERT_TRUE(cache.Find({0.5f, 1.0f, 0.5f}, {0, -1, 0}, 1.0f, n, p, collider, body));
    EXPECT_EQ(n.z, 1.0f);
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(collider, 9);
    EXPECT_EQ(body, 10);

    // Only the sign of the direction differs from the hit above, which is enough for another key.
    EXPECT_FALSE(cache.Find({0.5f, 1.0f, 0.5f}, {0, 1, 0}, 1.0f, n, p, collider, body));
    cache.Insert({0.5f, 1.0f, 0.5f}, {0, 1, 0}, {0, -1, 0}, {0, 0, 0}, 11, 11, 1.0f);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache.Find({1.5f, 1.0f, 0.5f}, {0, 1, 0}, 1.0f, n, p, collider, body));
}

TEST(ParticleCollisionCache, GrowsBeforeAnInsertionThatWouldPassHalf)
{
    const Vector3f zero(0, 0, 0);
    ParticleCollisionCache fresh;
    EXPECT_EQ(fresh.bucket_count(), 32u);
    for (uint64_t k = 0; k < 16; ++k)
        fresh.InsertKey(k << 32, zero, zero, 0, 0); // one key per start bucket
    EXPECT_EQ(fresh.bucket_count(), 32u);

    ParticleCollisionCache again = fresh;
    // The key is already present, but the load is checked before the key is probed: 16 + 1 exceeds
    // half of 32, so the table doubles while the size stays 16.
    again.InsertKey(3ull << 32, zero, zero, 1, 1);
    EXPECT_EQ(again.bucket_count(), 64u);
    EXPECT_EQ(again.size(), 16u);

    fresh.InsertKey(16ull << 32, zero, zero, 0, 0);
    EXPECT_EQ(fresh.bucket_count(), 64u);
    EXPECT_EQ(fresh.size(), 17u);
    for (uint64_t k = 0; k <= 16; ++k)
    {
        bool found = false;
        FindHit(fresh, k << 32, found);
        EXPECT_TRUE(found) << k;
    }
}

TEST(ParticleCollisionCache, MatchesAMapModelOverAnyKeys)
{
    // The fixed seed makes each run use the same keys.
    std::mt19937_64 rng(1139);
    ParticleCollisionCache cache;
    std::unordered_map<uint64_t, Hit> model;
    // Keys 0 and all ones, keys sharing their upper half (one start bucket),
    // repeats and random keys.
    std::vector<uint64_t> keys = {0, ~0ull, 0xFFFFFFFF00000000ull, 0x00000000FFFFFFFFull};
    for (uint64_t low = 1; low < 40; ++low)
        keys.push_back((0x12345678ull << 32) | low);
    for (int i = 0; i < 3000; ++i)
        keys.push_back(rng());
    // The first round inserts each key; the second rewrites those at even indices with body -1 and
    // a shifted f, so that stale values would show up.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < keys.size(); i += 1 + round)
        {
            const float f = static_cast<float>(i + round);
            const Hit h{{f, -f, 0.5f}, {1, 2, f}, static_cast<int32_t>(i), -static_cast<int32_t>(round)};
            cache.InsertKey(keys[i], h.normal, h.point, h.collider, h.body);
            model[keys[i]] = h;
        }
    EXPECT_EQ(cache.size(), model.size());
    for (const auto& [key, want] : model)
    {
        bool found = false;
        const Hit got = FindHit(cache, key, found);
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(got.normal.x, want.normal.x);
        EXPECT_EQ(got.point.z, want.point.z);
        EXPECT_EQ(got.collider, want.collider);
        EXPECT_EQ(got.body, want.body);
    }
    // Fresh random keys are nearly all absent, so this mainly checks that probing past occupied
    // buckets still ends in a miss.
    for (int i = 0; i < 3000; ++i)
    {
        const uint64_t key = rng();
        bool found = false;
        FindHit(cache, key, found);
        EXPECT_EQ(found, model.count(key) == 1) << key;
    }
    EXPECT_GT(cache.bucket_count(), 2 * cache.size());
}
