/*
 * Keeps a binary tree of boxes in one growable array, with nodes named by index. Proxies are the
 * leaves; each inner node has two children and a box around both. Creating, moving and destroying
 * a proxy come down to inserting or removing a leaf, followed by a walk to the root that
 * rebalances and refits each ancestor. Unused nodes form a list threaded through their parent
 * fields. Growth replaces the array, so indices survive an allocation but pointers into the array
 * do not.
 */
#include "Modules/Physics2D/Solver/rb2DynamicTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const int32_t kRb2TreeInitialCapacity = 16;

[[noreturn]] void Rb2TreeOutOfNodes()
{
    // The memory manager has already reported the failed request; a tree
    // without room for a node cannot keep its proxies.
    fprintf(stderr, "rb2DynamicTree: out of memory for tree nodes\n");
    fflush(stderr);
    abort();
}

// Links each node from first on to its successor and ends the list at the last one. With first 16
// and capacity 32, 16 leads to 17 and so on, and 31 holds rb2_nullNode. Needs first below
// capacity.
void Rb2TreeChainFreeNodes(rb2TreeNode* nodes, int32_t first, int32_t capacity)
{
    for (int32_t i = first; i < capacity - 1; ++i)
    {
        nodes[i].parent = i + 1;
        nodes[i].height = -1;
    }
    nodes[capacity - 1].parent = rb2_nullNode;
    nodes[capacity - 1].height = -1;
}
}

rb2DynamicTree::rb2DynamicTree()
{
    m_root = rb2_nullNode;
    m_nodeCapacity = kRb2TreeInitialCapacity;
    m_nodeCount = 0;
    m_nodes = static_cast<rb2TreeNode*>(rb2Alloc(m_nodeCapacity * sizeof(rb2TreeNode)));
    if (m_nodes == nullptr)
        Rb2TreeOutOfNodes();
    memset(m_nodes, 0, m_nodeCapacity * sizeof(rb2TreeNode));
    Rb2TreeChainFreeNodes(m_nodes, 0, m_nodeCapacity);
    m_freeList = 0;
}

rb2DynamicTree::~rb2DynamicTree()
{
    // Releases only the nodes; whatever userData points to stays with the caller.
    rb2Free(m_nodes);
}

int32_t rb2DynamicTree::AllocateNode()
{
    if (m_freeList == rb2_nullNode)
    {
        int32_t newCapacity = m_nodeCapacity * 2;
        rb2TreeNode* grown = static_cast<rb2TreeNode*>(rb2Alloc(static_cast<size_t>(newCapacity) * sizeof(rb2TreeNode)));
        if (grown == nullptr)
            Rb2TreeOutOfNodes();
        // An empty free list means that every node is in use, so m_nodeCount equals the old
        // capacity and the copy takes the whole array. Growing from 16 to 32 makes 16 the next
        // free index.
        memcpy(grown, m_nodes, m_nodeCount * sizeof(rb2TreeNode));
        memset(grown + m_nodeCount, 0, (newCapacity - m_nodeCount) * sizeof(rb2TreeNode));
        rb2Free(m_nodes);
        m_nodes = grown;
        m_nodeCapacity = newCapacity;
        Rb2TreeChainFreeNodes(m_nodes, m_nodeCount, m_nodeCapacity);
        m_freeList = m_nodeCount;
    }

    int32_t nodeId = m_freeList;
    // The next free index must be read before parent is reset, as both use the same field.
    m_freeList = m_nodes[nodeId].parent;
    m_nodes[nodeId].parent = rb2_nullNode;
    m_nodes[nodeId].child1 = rb2_nullNode;
    m_nodes[nodeId].child2 = rb2_nullNode;
    m_nodes[nodeId].height = 0;
    m_nodes[nodeId].userData = nullptr;
    ++m_nodeCount;
    return nodeId;
}

// The freed node becomes the head of the list, so its index is the next one handed out. An id kept
// after its proxy is destroyed may soon name another node.
void rb2DynamicTree::FreeNode(int32_t nodeId)
{
    m_nodes[nodeId].parent = m_freeList;
    m_nodes[nodeId].height = -1;
    m_freeList = nodeId;
    --m_nodeCount;
}

int32_t rb2DynamicTree::CreateProxy(const rb2AABB& aabb, void* userData)
{
    int32_t proxyId = AllocateNode();
    // The margin lets a proxy move a little without any change to the tree; MoveProxy returns
    // early while the box still fits.
    rb2Vec2 r(rb2_aabbExtension, rb2_aabbExtension);
    m_nodes[proxyId].aabb.lowerBound = aabb.lowerBound - r;
    m_nodes[proxyId].aabb.upperBound = aabb.upperBound + r;
    m_nodes[proxyId].userData = userData;
    m_nodes[proxyId].height = 0;
    InsertLeaf(proxyId);
    return proxyId;
}

void rb2DynamicTree::DestroyProxy(int32_t proxyId)
{
    // A freed leaf still has a null child1, so IsLeaf alone would accept it; its height of -1 is
    // what rejects a repeated destroy.
    if (proxyId < 0 || proxyId >= m_nodeCapacity || !m_nodes[proxyId].IsLeaf() || m_nodes[proxyId].height != 0)
        return;
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool rb2DynamicTree::MoveProxy(int32_t proxyId, const rb2AABB& aabb, const rb2Vec2& displacement)
{
    if (proxyId < 0 || proxyId >= m_nodeCapacity || m_nodes[proxyId].height != 0)
        return false;
    if (m_nodes[proxyId].aabb.Contains(aabb))
        return false;

    // The leaf leaves the tree before its box changes, so that both ancestor walks refit to the
    // right boxes. Its id and userData stay. The parent freed here supplies the node that
    // InsertLeaf needs, so a move never grows the array.
    RemoveLeaf(proxyId);

    rb2AABB b = aabb;
    rb2Vec2 r(rb2_aabbExtension, rb2_aabbExtension);
    b.lowerBound = b.lowerBound - r;
    b.upperBound = b.upperBound + r;
    rb2Vec2 d = rb2_aabbMultiplier * displacement;
    // Stretches only the side the proxy is heading for: a negative x displacement lowers the lower
    // bound and leaves the upper one.
    if (d.x < 0.0f)
        b.lowerBound.x += d.x;
    else
        b.upperBound.x += d.x;
    if (d.y < 0.0f)
        b.lowerBound.y += d.y;
    else
        b.upperBound.y += d.y;
    m_nodes[proxyId].aabb = b;

    InsertLeaf(proxyId);
    return true;
}

void rb2DynamicTree::InsertLeaf(int32_t leaf)
{
    if (m_root == rb2_nullNode)
    {
        m_root = leaf;
        m_nodes[m_root].parent = rb2_nullNode;
        return;
    }

    // The best sibling by the perimeter cost.
    rb2AABB leafAABB = m_nodes[leaf].aabb;
    int32_t index = m_root;
    while (!m_nodes[index].IsLeaf())
    {
        int32_t child1 = m_nodes[index].child1;
        int32_t child2 = m_nodes[index].child2;

        float area = m_nodes[index].aabb.GetPerimeter();
        rb2AABB combinedAABB;
        combinedAABB.Combine(m_nodes[index].aabb, leafAABB);
        float combinedArea = combinedAABB.GetPerimeter();
        // Compares pairing the leaf with this whole subtree against descending. If the node's
        // perimeter is 10 and grows to 12 with the leaf, pairing here costs 24, and either descent
        // carries an inherited cost of 4 for enlarging this node.
        float cost = 2.0f * combinedArea;
        float inheritanceCost = 2.0f * (combinedArea - area);

        float cost1;
        rb2AABB aabb1;
        aabb1.Combine(leafAABB, m_nodes[child1].aabb);
        // A leaf child would need a new parent, so the whole combined perimeter counts; an inner
        // child only grows, so only the increase does. With a combined perimeter of 9 and an
        // inherited 4, a leaf child costs 13, while an inner child of perimeter 8 costs 5.
        if (m_nodes[child1].IsLeaf())
            cost1 = aabb1.GetPerimeter() + inheritanceCost;
        else
            cost1 = (aabb1.GetPerimeter() - m_nodes[child1].aabb.GetPerimeter()) + inheritanceCost;

        float cost2;
        rb2AABB aabb2;
        aabb2.Combine(leafAABB, m_nodes[child2].aabb);
        if (m_nodes[child2].IsLeaf())
            cost2 = aabb2.GetPerimeter() + inheritanceCost;
        else
            cost2 = (aabb2.GetPerimeter() - m_nodes[child2].aabb.GetPerimeter()) + inheritanceCost;

        if (cost < cost1 && cost < cost2)
            break;
        index = cost1 < cost2 ? child1 : child2;
    }
    int32_t sibling = index;

    int32_t oldParent = m_nodes[sibling].parent;
    // This may replace m_nodes, which is why the method holds indices and a copy of the leaf's box
    // rather than pointers.
    int32_t newParent = AllocateNode();
    m_nodes[newParent].parent = oldParent;
    m_nodes[newParent].userData = nullptr;
    m_nodes[newParent].aabb.Combine(leafAABB, m_nodes[sibling].aabb);
    // The leaf's height is 0, so the sibling's is always the greater or equal one.
    m_nodes[newParent].height = m_nodes[sibling].height + 1;

    if (oldParent != rb2_nullNode)
    {
        if (m_nodes[oldParent].child1 == sibling)
            m_nodes[oldParent].child1 = newParent;
        else
            m_nodes[oldParent].child2 = newParent;
    }
    else
    {
        m_root = newParent;
    }
    m_nodes[newParent].child1 = sibling;
    m_nodes[newParent].child2 = leaf;
    m_nodes[sibling].parent = newParent;
    m_nodes[leaf].parent = newParent;

    index = m_nodes[leaf].parent;
    while (index != rb2_nullNode)
    {
        // Balance may put another node in this place, so the walk goes on from the index it
        // returns. Height and box are then rebuilt from the children, which are already up to
        // date.
        index = Balance(index);
        int32_t child1 = m_nodes[index].child1;
        int32_t child2 = m_nodes[index].child2;
        int32_t h1 = m_nodes[child1].height, h2 = m_nodes[child2].height;
        m_nodes[index].height = 1 + (h1 > h2 ? h1 : h2);
        m_nodes[index].aabb.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
        index = m_nodes[index].parent;
    }
}

// Unlinks the leaf and puts its sibling in the parent's place. The parent is freed, but the leaf
// is not: DestroyProxy frees it, and MoveProxy inserts it again.
void rb2DynamicTree::RemoveLeaf(int32_t leaf)
{
    if (leaf == m_root)
    {
        m_root = rb2_nullNode;
        return;
    }

    int32_t parent = m_nodes[leaf].parent;
    int32_t grandParent = m_nodes[parent].parent;
    int32_t sibling = m_nodes[parent].child1 == leaf ? m_nodes[parent].child2 : m_nodes[parent].child1;

    if (grandParent != rb2_nullNode)
    {
        if (m_nodes[grandParent].child1 == parent)
            m_nodes[grandParent].child1 = sibling;
        else
            m_nodes[grandParent].child2 = sibling;
        m_nodes[sibling].parent = grandParent;
        FreeNode(parent);

        int32_t index = grandParent;
        while (index != rb2_nullNode)
        {
            index = Balance(index);
            int32_t child1 = m_nodes[index].child1;
            int32_t child2 = m_nodes[index].child2;
            m_nodes[index].aabb.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
            int32_t h1 = m_nodes[child1].height, h2 = m_nodes[child2].height;
            m_nodes[index].height = 1 + (h1 > h2 ? h1 : h2);
            index = m_nodes[index].parent;
        }
    }
    else
    {
        // The sibling becomes the root with its own box and height unchanged, so there is nothing
        // above it to refit.
        m_root = sibling;
        m_nodes[sibling].parent = rb2_nullNode;
        FreeNode(parent);
    }
}

// Performs at most one rotation and returns the index now at the top of this subtree. If B has
// height 0 and C height 2, with F at 1 and G at 0, C rises, keeps F and hands G to A; A ends at
// height 1 and C at 2, where A stood at 3. Nothing is allocated here, so the node pointers stay
// valid throughout.
int32_t rb2DynamicTree::Balance(int32_t iA)
{
    rb2TreeNode* A = m_nodes + iA;
    // During an insertion this height may not yet count the new leaf. An old height of 1 still
    // cannot hide an imbalance, because the children are then at most 1 and 0 high.
    if (A->IsLeaf() || A->height < 2)
        return iA;

    int32_t iB = A->child1;
    int32_t iC = A->child2;
    rb2TreeNode* B = m_nodes + iB;
    rb2TreeNode* C = m_nodes + iC;
    int32_t balance = C->height - B->height;

    if (balance > 1)
    {
        // C rotates up.
        int32_t iF = C->child1;
        int32_t iG = C->child2;
        rb2TreeNode* F = m_nodes + iF;
        rb2TreeNode* G = m_nodes + iG;

        C->child1 = iA;
        // C takes over A's parent before A's own link is overwritten; the parent's child link or
        // m_root is then redirected to C.
        C->parent = A->parent;
        A->parent = iC;
        if (C->parent != rb2_nullNode)
        {
            if (m_nodes[C->parent].child1 == iA)
                m_nodes[C->parent].child1 = iC;
            else
                m_nodes[C->parent].child2 = iC;
        }
        else
        {
            m_root = iC;
        }

        // A sinks one level, so the taller grandchild stays directly under C and the shorter one
        // goes to A. On a tie G stays.
        if (F->height > G->height)
        {
            C->child2 = iF;
            A->child2 = iG;
            G->parent = iA;
            // A's box and height come before C's, because C's are computed from them.
            A->aabb.Combine(B->aabb, G->aabb);
            C->aabb.Combine(A->aabb, F->aabb);
            A->height = 1 + (B->height > G->height ? B->height : G->height);
            C->height = 1 + (A->height > F->height ? A->height : F->height);
        }
        else
        {
            C->child2 = iG;
            A->child2 = iF;
            F->parent = iA;
            A->aabb.Combine(B->aabb, F->aabb);
            C->aabb.Combine(A->aabb, G->aabb);
            A->height = 1 + (B->height > F->height ? B->height : F->height);
            C->height = 1 + (A->height > G->height ? A->height : G->height);
        }
        return iC;
    }

    // The mirror case: B rises, keeps the taller of D and E, and A receives the other as child1,
    // the place B has left.
    if (balance < -1)
    {
        // B rotates up.
        int32_t iD = B->child1;
        int32_t iE = B->child2;
        rb2TreeNode* D = m_nodes + iD;
        rb2TreeNode* E = m_nodes + iE;

        B->child1 = iA;
        B->parent = A->parent;
        A->parent = iB;
        if (B->parent != rb2_nullNode)
        {
            if (m_nodes[B->parent].child1 == iA)
                m_nodes[B->parent].child1 = iB;
            else
                m_nodes[B->parent].child2 = iB;
        }
        else
        {
            m_root = iB;
        }

        if (D->height > E->height)
        {
            B->child2 = iD;
            A->child1 = iE;
            E->parent = iA;
            A->aabb.Combine(C->aabb, E->aabb);
            B->aabb.Combine(A->aabb, D->aabb);
            A->height = 1 + (C->height > E->height ? C->height : E->height);
            B->height = 1 + (A->height > D->height ? A->height : D->height);
        }
        else
        {
            B->child2 = iE;
            A->child1 = iD;
            D->parent = iA;
            A->aabb.Combine(C->aabb, D->aabb);
            B->aabb.Combine(A->aabb, E->aabb);
            A->height = 1 + (C->height > D->height ? C->height : D->height);
            B->height = 1 + (A->height > E->height ? A->height : E->height);
        }
        return iB;
    }

    return iA;
}
