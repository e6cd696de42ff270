// A dynamic bounding-volume tree of fat boxes: insertion by the perimeter
// cost, AVL-style rotations, box queries and ray casts.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2GrowableStack.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"

// Marks the absence of a node in parent, child and root links, and ends the free list.
constexpr int32_t rb2_nullNode = -1;
constexpr int32_t rb2_treeStackSize = 256;

struct rb2TreeNode
{
    // Inner nodes have both children and leaves neither, so one test is enough. It says nothing
    // about free nodes, which only height identifies.
    bool IsLeaf() const { return child1 == rb2_nullNode; }

    // For a leaf, the enlarged box of its proxy; for an inner node, the union of its children's
    // boxes.
    rb2AABB aabb;
    void* userData;
    // On free nodes: the next free node.
    int32_t parent;
    int32_t child1;
    int32_t child2;
    // 0 for leaves, -1 for free nodes.
    int32_t height;
};

class rb2DynamicTree
{
public:
    rb2DynamicTree();
    ~rb2DynamicTree();
    // The tree owns its node array and frees it on destruction, so a memberwise copy would free
    // the same array twice.
    rb2DynamicTree(const rb2DynamicTree&) = delete;
    rb2DynamicTree& operator=(const rb2DynamicTree&) = delete;

    int32_t CreateProxy(const rb2AABB& aabb, void* userData);
    void DestroyProxy(int32_t proxyId);
    // False when the fat box still holds aabb; otherwise the leaf is
    // re-fattened, stretched by twice the displacement, and reinserted.
    bool MoveProxy(int32_t proxyId, const rb2AABB& aabb, const rb2Vec2& displacement);

    // Unlike MoveProxy and DestroyProxy, this does no range check; the id must be that of a live
    // proxy.
    void* GetUserData(int32_t proxyId) const { return m_nodes[proxyId].userData; }
    // The reference points into the node array, which a later CreateProxy may replace.
    const rb2AABB& GetFatAABB(int32_t proxyId) const { return m_nodes[proxyId].aabb; }

    // callback->QueryCallback(id) for every leaf overlapping aabb; false ends it.
    template <typename T>
    void Query(T* callback, const rb2AABB& aabb) const;
    // callback->RayCastCallback(input, id) returns the new maxFraction: 0 ends
    // the cast, a positive value clips it, a negative one changes nothing.
    template <typename T>
    void RayCast(T* callback, const rb2RayCastInput& input) const;

    // For the tests and diagnostics.
    int32_t GetRoot() const { return m_root; }
    // Counts inner nodes too: n proxies take 2n - 1 nodes, so three proxies give 5.
    int32_t GetNodeCount() const { return m_nodeCount; }
    int32_t GetNodeCapacity() const { return m_nodeCapacity; }
    const rb2TreeNode& GetNode(int32_t index) const { return m_nodes[index]; }
    // Gives 0 for an empty tree and also for a single leaf.
    int32_t GetHeight() const { return m_root == rb2_nullNode ? 0 : m_nodes[m_root].height; }

private:
    int32_t AllocateNode();
    void FreeNode(int32_t node);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    int32_t Balance(int32_t index);

    int32_t m_root;
    rb2TreeNode* m_nodes;
    int32_t m_nodeCount;
    int32_t m_nodeCapacity;
    int32_t m_freeList;
};

// Walks depth first with an explicit stack and skips a subtree as soon as its box misses aabb. The
// callback must not change the tree, since the ids still on the stack refer to its present layout.
template <typename T>
inline void rb2DynamicTree::Query(T* callback, const rb2AABB& aabb) const
{
    rb2GrowableStack<int32_t, rb2_treeStackSize> stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0)
    {
        int32_t nodeId = stack.Pop();
        // An empty tree pushes the null root, which is dropped here.
        if (nodeId == rb2_nullNode)
            continue;
        const rb2TreeNode* node = m_nodes + nodeId;
        if (rb2TestOverlap(node->aabb, aabb))
        {
            if (node->IsLeaf())
            {
                if (!callback->QueryCallback(nodeId))
                    return;
            }
            else if (!stack.Push(node->child1) || !stack.Push(node->child2))
            {
                return;
            }
        }
    }
}

template <typename T>
inline void rb2DynamicTree::RayCast(T* callback, const rb2RayCastInput& input) const
{
    rb2Vec2 p1 = input.p1;
    rb2Vec2 p2 = input.p2;
    rb2Vec2 r = p2 - p1;
    // Written as a negation so that NaN coordinates are turned away along with a zero-length ray,
    // which has no direction to normalise.
    if (!(r.LengthSquared() > 0.0f))
        return;
    r.Normalize();
    // The perpendicular of the ray, used below as a separating axis.
    rb2Vec2 v = rb2Cross(1.0f, r);
    rb2Vec2 absV = rb2Abs(v);

    float maxFraction = input.maxFraction;
    rb2AABB segmentAABB;
    {
        rb2Vec2 t = p1 + maxFraction * (p2 - p1);
        segmentAABB.lowerBound = rb2Min(p1, t);
        segmentAABB.upperBound = rb2Max(p1, t);
    }

    rb2GrowableStack<int32_t, rb2_treeStackSize> stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0)
    {
        int32_t nodeId = stack.Pop();
        if (nodeId == rb2_nullNode)
            continue;
        const rb2TreeNode* node = m_nodes + nodeId;
        if (!rb2TestOverlap(node->aabb, segmentAABB))
            continue;
        rb2Vec2 c = node->aabb.GetCenter();
        rb2Vec2 h = node->aabb.GetExtents();
        // The distance of the box's centre from the ray's line, less the box's reach along v. For
        // a ray along y = 0, a box centred at y = 3 with half-height 1 gives 2 and is skipped.
        // This culls boxes that lie inside a slanted segment's bounding box but off its line.
        float separation = rb2Abs(rb2Dot(v, p1 - c)) - rb2Dot(absV, h);
        if (separation > 0.0f)
            continue;

        if (node->IsLeaf())
        {
            rb2RayCastInput subInput;
            // The end points stay the original ones and only maxFraction shrinks, so fractions
            // from different leaves share one scale.
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            subInput.maxFraction = maxFraction;
            float value = callback->RayCastCallback(subInput, nodeId);
            if (value == 0.0f)
                return;
            if (value > 0.0f)
            {
                maxFraction = value;
                // Refits the box to the clipped ray, so that later nodes are culled sooner. A cast
                // from (0, 0) to (10, 0) clipped at 0.3 now reaches only to x = 3.
                rb2Vec2 t = p1 + maxFraction * (p2 - p1);
                segmentAABB.lowerBound = rb2Min(p1, t);
                segmentAABB.upperBound = rb2Max(p1, t);
            }
        }
        else if (!stack.Push(node->child1) || !stack.Push(node->child2))
        {
            return;
        }
    }
}
