// Welding against a map from coordinate bits to first occurrences.
#include "Runtime/Geometry/WeldVertices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace
{
// Copies the coordinates as raw bits because comparing floats would put -0 and 0 under one map
// key. The single 12-byte copy relies on x, y and z lying next to each other.
std::array<uint32_t, 3> WeldBits(const Vector3f& p)
{
    std::array<uint32_t, 3> bits;
    std::memcpy(bits.data(), &p.x, 12);
    return bits;
}

TEST(WeldVertices, MergesBitwiseEqualPositionsOnly)
{
    // Vertices 0 and 2 share their bits, as do 1 and 4, so the survivors are old vertices 0, 1 and
    // 3, renumbered 0, 1 and 2.
    std::vector<Vector3f> positions = {Vector3f(1, 2, 3), Vector3f(0.0f, 0, 0), Vector3f(1, 2, 3),
                                       Vector3f(-0.0f, 0, 0), Vector3f(0.0f, 0, 0)};
    std::vector<uint16_t> indices = {0, 1, 2, 2, 3, 4};
    std::vector<uint32_t> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    // -0 and 0 differ in their bits and stay apart.
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0, 2, 1}), remap);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 0, 0, 2, 1}), indices);
    // The kept vertex 2 is old vertex 3, whose sign bit must survive the compaction.
    EXPECT_TRUE(std::signbit(positions[2].x));

    std::vector<Vector3f> none;
    EXPECT_FALSE(WeldVertices(none, indices, remap));
}

TEST(WeldVertices, RandomMeshesMatchAMapOfFirstOccurrences)
{
    std::mt19937 random(65535);
    // A count of 1 gives a one-slot table with no hash bits, 64 is exactly a power of two, and
    // 65535 keeps the highest index, 65534, within uint16_t.
    for (size_t count : {1u, 2u, 64u, 1000u, 65535u})
    {
        std::uniform_int_distribution<int> pick(0, int(count / 3 + 1));
        std::vector<Vector3f> positions(count);
        for (Vector3f& p : positions)
        {
            // About count / 3 distinct values are drawn for count vertices, so the larger meshes
            // hold many duplicates.
            const int k = pick(random);
            // The digits of k in mixed radix 7, 5, rest: k = 100 gives (2, 4, 2), as 2 + 7 * 4 +
            // 35 * 2 = 100. Two positions are therefore equal exactly when their k is.
            p = Vector3f(float(k % 7), float(k / 7 % 5), float(k / 35));
        }
        std::vector<uint16_t> indices(count);
        // 7919 shares no factor with these counts, so the indices are a permutation that refers to
        // each vertex once.
        for (size_t i = 0; i < count; ++i)
            indices[i] = uint16_t((i * 7919) % count);
        std::map<std::array<uint32_t, 3>, uint32_t> first;
        std::vector<Vector3f> expected;
        std::vector<uint32_t> expectedRemap;
        for (const Vector3f& p : positions)
        {
            // emplace leaves an existing entry alone, so the map keeps the first occurrence. Only
            // a fresh entry can hold the current expected.size(), as older ones hold smaller
            // numbers.
            auto it = first.emplace(WeldBits(p), uint32_t(expected.size())).first;
            if (it->second == expected.size())
                expected.push_back(p);
            expectedRemap.push_back(it->second);
        }
        // Built before the call, because WeldVertices rewrites indices in place.
        std::vector<uint16_t> expectedIndices;
        for (uint16_t index : indices)
            expectedIndices.push_back(uint16_t(expectedRemap[index]));

        std::vector<uint32_t> remap;
        ASSERT_TRUE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(expectedRemap, remap) << count;
        EXPECT_EQ(expectedIndices, indices) << count;
        ASSERT_EQ(expected.size(), positions.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(WeldBits(expected[i]), WeldBits(positions[i]));
    }
}
} // namespace
