/*
 * Checks the dynamic tree and the broad phase on it against slow but simple reference computations
 * over seeded random scenes. A recursive walk verifies the tree's links, heights, balance and
 * boxes after changes. Queries and ray casts are compared with a scan over every leaf, and the
 * reported pairs with a double loop over all proxies. The helpers take the place of the real
 * callbacks: they record what the tree or broad phase hands them, and the tests judge the records
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Modules/Physics2D/Solver/rb2BroadPhase.h"

namespace
{
// A small seeded generator so every run sees the same scenes.
struct Rb2BroadPhaseTestRandom
{
    uint64_t state;
    explicit Rb2BroadPhaseTestRandom(uint64_t seed) : state(seed) {}
    uint32_t Next()
    {
        // A linear congruential step; the unsigned 64-bit product wraps by definition, so the
        // sequence is the same on every platform.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so only the top 31 are
        // kept.
        return static_cast<uint32_t>(state >> 33);
    }
    // The low 24 bits divided by 2^24 give a fraction from 0 up to just below 1 that a float holds
    // exactly.
    float Range(float lo, float hi) { return lo + (hi - lo) * (static_cast<float>(Next() & 0xffffff) / 16777216.0f); }
};

rb2AABB Rb2BroadPhaseTestBox(float x, float y, float w, float h)
{
    // The position is the lower corner, not the centre: (1, 0, 1, 1) spans x from 1 to 2 and y
    // from 0 to 1.
    rb2AABB b;
    b.lowerBound.Set(x, y);
    b.upperBound.Set(x + w, y + h);
    return b;
}

// Walks the whole tree; returns the number of nodes reached and fails on any
// broken invariant.
int32_t Rb2BroadPhaseTestCheckNode(const rb2DynamicTree& tree, int32_t index, int32_t parent)
{
    // An empty tree has a null root and counts 0 nodes, which matches its node count.
    if (index == rb2_nullNode)
        return 0;
    const rb2TreeNode& node = tree.GetNode(index);
    EXPECT_EQ(node.parent, parent);
    if (node.IsLeaf())
    {
        EXPECT_EQ(node.child2, rb2_nullNode);
        EXPECT_EQ(node.height, 0);
        return 1;
    }
    const rb2TreeNode& c1 = tree.GetNode(node.child1);
    const rb2TreeNode& c2 = tree.GetNode(node.child2);
    EXPECT_EQ(node.height, 1 + std::max(c1.height, c2.height));
    // The tree must stay balanced: sibling heights may differ by at most 1, which keeps the
    // traversal depth small.
    EXPECT_LE(std::abs(c1.height - c2.height), 1);
    rb2AABB combined;
    combined.Combine(c1.aabb, c2.aabb);
    // The comparison is exact: an inner box must be the union of its children, so a box left too
    // large after a removal or move fails too.
    EXPECT_EQ(node.aabb.lowerBound, combined.lowerBound);
    EXPECT_EQ(node.aabb.upperBound, combined.upperBound);
    return 1 + Rb2BroadPhaseTestCheckNode(tree, node.child1, index) + Rb2BroadPhaseTestCheckNode(tree, node.child2, index);
}

void Rb2BroadPhaseTestCheckTree(const rb2DynamicTree& tree)
{
    // Reaching exactly the counted nodes shows that none is left allocated but cut off from the
    // root.
    EXPECT_EQ(Rb2BroadPhaseTestCheckNode(tree, tree.GetRoot(), rb2_nullNode), tree.GetNodeCount());
}

struct Rb2BroadPhaseTestPairs
{
    std::vector<std::pair<intptr_t, intptr_t>> pairs;
    // The user data is never dereferenced; the tests store small integers in the pointers and read
    // them back here.
    void AddPair(void* a, void* b) { pairs.emplace_back(reinterpret_cast<intptr_t>(a), reinterpret_cast<intptr_t>(b)); }
};

struct Rb2BroadPhaseTestCollector
{
    std::vector<int32_t> ids;
    // A negative answer leaves the ray at its full length, so the cast goes on to the other
    // leaves; 0 ends it.
    float answer = -1.0f;
    bool QueryCallback(int32_t id)
    {
        ids.push_back(id);
        return true;
    }
    float RayCastCallback(const rb2RayCastInput&, int32_t id)
    {
        ids.push_back(id);
        return answer;
    }
};

// Whether segment p1->p2 meets box b (slab test in double precision).
bool Rb2BroadPhaseTestSegmentHitsBox(rb2Vec2 p1, rb2Vec2 p2, const rb2AABB& b)
{
    // The part of the segment still inside all slabs, as fractions of its length. For x from 0 to
    // 4 and a box from 1 to 3 it shrinks from [0, 1] to [0.25, 0.75].
    double t0 = 0.0, t1 = 1.0;
    const double p[2] = {p1.x, p1.y}, d[2] = {double(p2.x) - p1.x, double(p2.y) - p1.y};
    const double lo[2] = {b.lowerBound.x, b.lowerBound.y}, hi[2] = {b.upperBound.x, b.upperBound.y};
    for (int k = 0; k < 2; ++k)
    {
        // A segment parallel to this slab would divide by 0, so its position alone decides; lying
        // on the edge counts as a hit.
        if (d[k] == 0.0)
        {
            if (p[k] < lo[k] || p[k] > hi[k])
                return false;
            continue;
        }
        double a = (lo[k] - p[k]) / d[k], c = (hi[k] - p[k]) / d[k];
        // A segment running towards lower coordinates meets the upper side first, so the two
        // fractions are put in order.
        if (a > c)
            std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1)
            return false;
    }
    return true;
}
}

TEST(Rb2DynamicTree, FatBoxOfAMoveAndTheContainmentShortcut)
{
    rb2DynamicTree tree;
    int32_t id = tree.CreateProxy(Rb2BroadPhaseTestBox(0, 0, 1, 1), nullptr);
    // The fat box is the given box with a margin of 0.1 on each side, so x runs from -0.1 to 1.1.
    // The shift by 0.05 below reaches only 1.05 and still fits.
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.x, -0.1f);
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.y, 1.1f);
    // A small move inside the margin changes nothing.
    EXPECT_FALSE(tree.MoveProxy(id, Rb2BroadPhaseTestBox(0.05f, 0, 1, 1), rb2Vec2(0.05f, 0)));
    // Moved by (+1, 0): upper x is 2 beyond the new box plus the margin,
    // lower x only the margin below.
    EXPECT_TRUE(tree.MoveProxy(id, Rb2BroadPhaseTestBox(1, 0, 1, 1), rb2Vec2(1, 0)));
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.x, 0.9f);
    // The new upper edge 2, plus the margin 0.1, plus twice the displacement 1, gives 4.1.
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.x, 4.1f);
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.y, -0.1f);
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.y, 1.1f);
    // Moving down stretches the lower bound instead.
    EXPECT_TRUE(tree.MoveProxy(id, Rb2BroadPhaseTestBox(1, -3, 1, 1), rb2Vec2(0, -3)));
    // The new lower edge -3, less the margin 0.1, less twice the distance 3, gives -9.1. The upper
    // edge gets only the margin: -2 + 0.1 = -1.9.
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.y, -9.1f);
    EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.y, -1.9f);
}

TEST(Rb2DynamicTree, InvariantsHoldAfterEveryInsertAndRemove)
{
    Rb2BroadPhaseTestRandom random(74);
    rb2DynamicTree tree;
    std::vector<int32_t> ids;
    for (int i = 0; i < 600; ++i)
    {
        ids.push_back(tree.CreateProxy(Rb2BroadPhaseTestBox(random.Range(-100, 100), random.Range(-100, 100),
                                                             random.Range(0.1f, 5), random.Range(0.1f, 5)), nullptr));
        Rb2BroadPhaseTestCheckTree(tree);
        // Every third insertion is followed by a removal, so the list never runs empty and 600 -
        // 200 = 400 proxies remain after the loop.
        if (i % 3 == 2)
        {
            size_t k = random.Next() % ids.size();
            tree.DestroyProxy(ids[k]);
            ids.erase(ids.begin() + static_cast<long>(k));
            Rb2BroadPhaseTestCheckTree(tree);
        }
        if (i % 5 == 0)
        {
            int32_t id = ids[random.Next() % ids.size()];
            // The displacement is unrelated to the actual jump; it only changes how far the fat
            // box is stretched, which varies the shapes in the tree.
            tree.MoveProxy(id, Rb2BroadPhaseTestBox(random.Range(-100, 100), random.Range(-100, 100), 1, 1), rb2Vec2(random.Range(-3, 3), random.Range(-3, 3)));
            Rb2BroadPhaseTestCheckTree(tree);
        }
    }
    // A binary tree whose inner nodes all have two children needs 2n - 1 nodes for n leaves: 799
    // for the 400 left here.
    EXPECT_GE(tree.GetNodeCapacity(), 2 * static_cast<int32_t>(ids.size()) - 1);
    // Removing down to nothing also covers the last cases: two leaves, a lone root, and the empty
    // tree.
    while (!ids.empty())
    {
        tree.DestroyProxy(ids.back());
        ids.pop_back();
        Rb2BroadPhaseTestCheckTree(tree);
    }
    EXPECT_EQ(tree.GetRoot(), rb2_nullNode);
    EXPECT_EQ(tree.GetNodeCount(), 0);
}

TEST(Rb2DynamicTree, QueryAndRayCastAgainstEveryLeaf)
{
    Rb2BroadPhaseTestRandom random(7);
    rb2DynamicTree tree;
    std::vector<int32_t> ids;
    for (int i = 0; i < 2000; ++i)  // deep enough for the traversal stack
        ids.push_back(tree.CreateProxy(Rb2BroadPhaseTestBox(random.Range(-200, 200), random.Range(-200, 200),
                                                             random.Range(0.1f, 4), random.Range(0.1f, 4)), nullptr));
    for (int q = 0; q < 50; ++q)
    {
        rb2AABB box = Rb2BroadPhaseTestBox(random.Range(-200, 200), random.Range(-200, 200), random.Range(1, 60), random.Range(1, 60));
        Rb2BroadPhaseTestCollector collector;
        tree.Query(&collector, box);
        std::set<int32_t> found(collector.ids.begin(), collector.ids.end());
        // The set drops repeats, so a smaller set than list means that the traversal reached a
        // leaf twice.
        EXPECT_EQ(found.size(), collector.ids.size()) << "a leaf reported twice";
        std::set<int32_t> expected;
        // The reference tests the fat boxes, as the tree does; the tight boxes would give fewer
        // hits.
        for (int32_t id : ids)
            if (rb2TestOverlap(tree.GetFatAABB(id), box))
                expected.insert(id);
        EXPECT_EQ(found, expected);

        rb2RayCastInput input;
        input.p1.Set(random.Range(-200, 200), random.Range(-200, 200));
        input.p2.Set(random.Range(-200, 200), random.Range(-200, 200));
        input.maxFraction = 1.0f;
        // With the default answer of -1 the ray is never shortened, so every leaf on it has to be
        // visited.
        Rb2BroadPhaseTestCollector rays;
        tree.RayCast(&rays, input);
        std::set<int32_t> visited(rays.ids.begin(), rays.ids.end());
        for (int32_t id : ids)
        {
            // This check goes one way only: a leaf on the segment must be visited, but a visited
            // leaf need not be on it.
            if (Rb2BroadPhaseTestSegmentHitsBox(input.p1, input.p2, tree.GetFatAABB(id)))
            {
                EXPECT_TRUE(visited.count(id)) << "leaf " << id << " on the ray was skipped";
            }
        }
        // Extra visits are still bounded: each visited leaf must at least overlap the box around
        // the whole segment.
        rb2AABB segmentBox;
        segmentBox.lowerBound = rb2Min(input.p1, input.p2);
        segmentBox.upperBound = rb2Max(input.p1, input.p2);
        for (int32_t id : visited)
            EXPECT_TRUE(rb2TestOverlap(tree.GetFatAABB(id), segmentBox));
    }

    // A callback answering 0 ends the cast at its first leaf.
    rb2RayCastInput across;
    // The ray crosses the whole scene along y = 0, where many of the 2000 boxes can lie, so
    // stopping after one visit shows the effect of the 0.
    across.p1.Set(-250, 0);
    across.p2.Set(250, 0);
    across.maxFraction = 1.0f;
    Rb2BroadPhaseTestCollector stopper;
    stopper.answer = 0.0f;
    tree.RayCast(&stopper, across);
    EXPECT_EQ(stopper.ids.size(), 1u);
    // A zero-length ray visits nothing.
    across.p2 = across.p1;
    Rb2BroadPhaseTestCollector none;
    tree.RayCast(&none, across);
    EXPECT_TRUE(none.ids.empty());
}

TEST(Rb2BroadPhase, PairsOfMovedProxiesEqualTheBruteForceOverlaps)
{
    for (uint64_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        Rb2BroadPhaseTestRandom random(seed);
        rb2BroadPhase broadPhase;
        // The first scene is large but sparse; the other two put 300 proxies into a much smaller
        // area, so they overlap more densely.
        const int count = seed == 1 ? 2000 : 300;
        const float world = seed == 1 ? 300.0f : 60.0f;
        std::vector<int32_t> ids(count);
        for (int i = 0; i < count; ++i)
            ids[i] = broadPhase.CreateProxy(Rb2BroadPhaseTestBox(random.Range(-world, world), random.Range(-world, world), random.Range(0.2f, 3), random.Range(0.2f, 3)),
                                            reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        for (int pass = 0; pass < 4; ++pass)
        {
            // In pass 0 every proxy is still pending from its creation, so all of them count as
            // moved.
            std::vector<char> moved(count, pass == 0);
            if (pass > 0)
            {
                for (int k = 0; k < count / 10; ++k)
                {
                    int i = static_cast<int>(random.Next() % count);
                    rb2AABB fat = broadPhase.GetFatAABB(ids[i]);
                    rb2Vec2 d(random.Range(-2, 2), random.Range(-2, 2));
                    rb2AABB box;
                    // The tight boxes are not kept, so one is rebuilt from the fat box: adding the
                    // margin of 0.1 gives back the lower corner, unless an earlier move stretched
                    // it, and d then shifts it.
                    box.lowerBound = fat.lowerBound + rb2Vec2(0.1f, 0.1f) + d;
                    box.upperBound = box.lowerBound + rb2Vec2(1, 1);
                    int before = broadPhase.GetMoveCount();
                    broadPhase.MoveProxy(ids[i], box, d);
                    // MoveProxy returns nothing, so growth of the move buffer tells whether the
                    // proxy left its fat box. One that stayed inside must not be expected to
                    // report pairs.
                    if (broadPhase.GetMoveCount() > before)
                        moved[i] = true;
                }
                if (pass == 2)
                {
                    // A touched proxy reports its pairs again without having moved, including
                    // those reported in earlier passes.
                    broadPhase.TouchProxy(ids[5]);
                    moved[5] = true;
                }
            }
            Rb2BroadPhaseTestPairs reported;
            broadPhase.UpdatePairs(&reported);
            std::set<std::pair<intptr_t, intptr_t>> unique(reported.pairs.begin(), reported.pairs.end());
            EXPECT_EQ(unique.size(), reported.pairs.size()) << "a pair reported twice";
            // The broad phase sorts by proxy id while these pairs hold creation indices, so this
            // also relies on ids rising in creation order. No proxy is destroyed in this test.
            EXPECT_TRUE(std::is_sorted(reported.pairs.begin(), reported.pairs.end()));
            // Every pair with a moved proxy whose fat boxes overlap (the
            // broad phase's TestOverlap of the two), over plain arrays: the
            // first scene has two million pairs.
            std::vector<rb2AABB> fat(count);
            for (int i = 0; i < count; ++i)
                fat[i] = broadPhase.GetFatAABB(ids[i]);
            const rb2AABB* boxes = fat.data();
            const char* movedAt = moved.data();
            std::set<std::pair<intptr_t, intptr_t>> expected;
            for (int a = 0; a < count; ++a)
                for (int b = a + 1; b < count; ++b)
                {
                    // An overlap between two unmoved proxies is left out, because the pass in
                    // which one of them last moved has already reported it.
                    if ((movedAt[a] || movedAt[b]) && rb2TestOverlap(boxes[a], boxes[b]))
                        expected.emplace(a, b);
                }
            EXPECT_EQ(unique, expected) << "pass " << pass;
            // The moves took leaves out and put them back, so the structure is verified after each
            // pass too.
            Rb2BroadPhaseTestCheckTree(broadPhase.GetTree());
        }
    }
}

TEST(Rb2BroadPhase, RemovedMovesSelfPairsAndDuplicates)
{
    rb2BroadPhase broadPhase;
    int32_t a = broadPhase.CreateProxy(Rb2BroadPhaseTestBox(0, 0, 1, 1), reinterpret_cast<void*>(intptr_t(10)));
    int32_t b = broadPhase.CreateProxy(Rb2BroadPhaseTestBox(0.5f, 0.5f, 1, 1), reinterpret_cast<void*>(intptr_t(20)));
    int32_t c = broadPhase.CreateProxy(Rb2BroadPhaseTestBox(0.2f, 0.2f, 1, 1), reinterpret_cast<void*>(intptr_t(30)));
    broadPhase.DestroyProxy(c);  // created and destroyed before the pass: no pair
    EXPECT_EQ(broadPhase.GetProxyCount(), 2);
    Rb2BroadPhaseTestPairs reported;
    broadPhase.UpdatePairs(&reported);
    // Both moved and overlap: the pair is buffered twice and reported once,
    // in proxy-id order; neither pairs with itself.
    ASSERT_EQ(reported.pairs.size(), 1u);
    // The expected order is taken from the ids, so the check doesn't depend on how the tree hands
    // them out.
    EXPECT_EQ(reported.pairs[0], std::make_pair(intptr_t(a < b ? 10 : 20), intptr_t(a < b ? 20 : 10)));
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);

    Rb2BroadPhaseTestPairs again;
    broadPhase.UpdatePairs(&again);
    // The two boxes still overlap, but the first pass emptied the move buffer, so nothing is
    // looked up again.
    EXPECT_TRUE(again.pairs.empty());

    // A lone proxy never pairs with itself.
    rb2BroadPhase lone;
    // The new proxy is pending, so the pass does query with its box and finds the proxy itself,
    // which QueryCallback skips.
    lone.CreateProxy(Rb2BroadPhaseTestBox(0, 0, 1, 1), nullptr);
    Rb2BroadPhaseTestPairs alone;
    lone.UpdatePairs(&alone);
    EXPECT_TRUE(alone.pairs.empty());
}
