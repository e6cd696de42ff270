// Transform hierarchy blocks: building and reallocating trees, the local
// setters with their change masks and messages, pending-flag delivery and the
// type flags.
#include "Runtime/Transform/TransformHierarchy.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Testing/TestHierarchyBlock.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Transform/TransformWorldMath.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// A component of a class that handles "OnTransformChanged" (ParticleAnimator's
// class index, whose callback the suite registers and removes again).
class ChangeReceiver : public ParticleAnimator
{
public:
    ChangeReceiver(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    void AwakeAfterLoad(int) override {}

    // Tells receivers apart in the records, since all of them share the class ParticleAnimator.
    std::string name;
};

struct Received
{
    std::string name;
    int flags;
};
std::vector<Received> g_Received;
// Called inside every delivery, while its record list is still held.
std::function<void()> g_OnReceive;

// The cast holds only for receivers made by NewTransform. A plain ParticleAnimator, such as the
// one the receiver-bit test adds, must not get this message while the callback is registered.
void RecordTransformChanged(Object* receiver, int, MessageData* data)
{
    // The record goes in before the hook runs, so a hook already finds its own delivery at the
    // back of g_Received.
    g_Received.push_back(Received{static_cast<ChangeReceiver*>(receiver)->name, data->GetData<int>()});
    if (g_OnReceive)
        g_OnReceive();
}

std::vector<TransformNodeRef> g_Moved;
void RecordMoved(const TransformNodeRef* nodes, uint32_t count)
{
    // Each call replaces the list, so g_Moved holds the nodes of the latest notification and not a
    // running total.
    g_Moved.assign(nodes, nodes + count);
}

class TransformHierarchyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        SetCallback(&RecordTransformChanged);
    }
    static void TearDownTestSuite() { SetCallback(nullptr); }

    static void SetCallback(MessageCallback callback)
    {
        // The int data type is registered together with the callback. Clearing the callback passes
        // null for both.
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnTransformChanged, callback,
                                               callback != nullptr ? &NonObjectTypes::s_Int : nullptr);
        // Resolving follows every change of a callback, here and in the tests that register their
        // own, so that the handler works with the current set.
        GetMessageHandler().ResolveCallbacks();
    }

    void SetUp() override
    {
        // These globals outlive the fixture object. Without the reset a test would count the
        // deliveries of the one before it.
        g_Received.clear();
        g_OnReceive = nullptr;
        g_Moved.clear();
    }

    void TearDown() override
    {
        // Objects go in the reverse order of their creation: for a named transform first the
        // receiver, then the game object, then the transform.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            // IDs are kept instead of pointers because an object may be gone by now, such as the
            // transform that the relinking test destroys itself. The lookup then gives null and
            // the entry is skipped.
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        }
        g_OnReceive = nullptr;
        // Systems are unregistered after the objects are destroyed, so no transform of the test
        // outlives a system that watches it.
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        for (TransformChangeSystemHandle& handle : m_Systems)
            dispatch.UnregisterSystem(handle);
        for (TransformHierarchyChangeSystemHandle& handle : m_StructureSystems)
            GetTransformHierarchyChangeDispatch().UnregisterSystem(handle);
    }

    template<class T>
    T* Produce()
    {
        // Goes by the registered type, so it suits engine classes. ChangeReceiver is not one,
        // which is why NewTransform constructs it by hand.
        Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                         kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        // Recording the ID hands the object to TearDown, so a test need not destroy anything it
        // produced.
        m_Created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    // A transform under parent (null: a root); with a name, it gets a game
    // object with a receiver of that name.
    Transform* NewTransform(Transform* parent, const char* receiverName = nullptr)
    {
        Transform* t = Produce<Transform>();
        if (receiverName != nullptr)
        {
            GameObject* go = Produce<GameObject>();
            go->AddComponentInternal(t);
            // Object::Produce would make a plain ParticleAnimator without a name. The subclass is
            // therefore constructed in place, in memory taken under the same label that its
            // constructor gets, and then does by hand what Produce covers: getting an ID and
            // entering m_Created.
            void* memory = MemoryAllocate(sizeof(ChangeReceiver), 16, kMemBaseObject, 0, __FILE__, __LINE__);
            ChangeReceiver* receiver = new (memory) ChangeReceiver(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateInstanceIDAndRegister(receiver);
            m_Created.push_back(receiver->GetInstanceID());
            receiver->name = receiverName;
            go->AddComponentInternal(receiver);
        }
        // Linking comes last, so the game object and its receiver are in place before the
        // transform joins a tree.
        if (parent != nullptr)
            t->SetParentLink(parent);
        return t;
    }

    // Registers one change-dispatch system per kind of kinds (in order) and
    // makes every node of t's tree interesting to all of them.
    std::vector<uint64_t> WatchAll(Transform* t, std::initializer_list<uint32_t> kinds)
    {
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        std::vector<uint64_t> bits;
        for (uint32_t kind : kinds)
        {
            // RegisterSystem takes a mask of change kinds and returns a small index. That index is
            // the system's bit in the masks of a block: handle 3 stands for 0x8 in watchingSystems
            // and changedSystems.
            m_Systems.push_back(dispatch.RegisterSystem(uint64_t(1) << kind));
            EXPECT_GE(m_Systems.back(), 0);
            bits.push_back(uint64_t(1) << m_Systems.back());
        }
        // GetTransformAccess builds the block if there is none yet, so tests may call this on a
        // freshly linked tree.
        TransformHierarchy& h = *t->GetTransformAccess().hierarchy;
        // Counting from 0 to the root's subtree size reaches every node only while the tree fills
        // the front of its block without gaps, as it does right after a build. The inner loop
        // takes all of m_Systems, including systems from earlier calls.
        for (uint32_t n = 0; n < h.subtreeSize[0]; ++n)
            for (TransformChangeSystemHandle handle : m_Systems)
                dispatch.SetSystemInterested(h, n, handle, true);
        return bits;
    }

    std::vector<InstanceID> m_Created;
    std::vector<TransformChangeSystemHandle> m_Systems;
    std::vector<TransformHierarchyChangeSystemHandle> m_StructureSystems;
};

void CollectPreOrder(Transform* t, std::vector<Transform*>& out)
{
    // A parent comes before its children and children follow in index order, which is the order of
    // a block's node chain. R {A {A1, A2}, B} gives R, A, A1, A2, B.
    out.push_back(t);
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        CollectPreOrder(t->GetChild(i), out);
}

int CountSubtree(Transform* t)
{
    // The transform counts itself, as subtreeSize does, so a leaf gives 1.
    int count = 1;
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        count += CountSubtree(t->GetChild(i));
    return count;
}

// Checks every invariant of root's block against the links of the
// transforms, which serve as the independent description of the tree.
void ExpectConsistentBlock(Transform* root)
{
    // GetHierarchy does not build a block, so the tree must have one before this is called. The
    // fatal assertions below leave this function but not the calling test.
    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_NE(h, nullptr);
    std::vector<Transform*> order;
    CollectPreOrder(root, order);

    EXPECT_EQ(root->GetNodeIndex(), 0u);
    EXPECT_EQ(h->parentIndex[0], -1);
    EXPECT_EQ(h->subtreeSize[0], order.size());
    std::set<int32_t> used;
    // n follows nextNode while the loop follows the transforms, so each step pairs a node with the
    // transform that should own it. After the last transform n must be -1, or the chain holds
    // extra nodes.
    int32_t n = 0;
    int32_t previous = -1;
    for (Transform* t : order)
    {
        // Fatal, because a chain that ends early leaves n at -1 and the lines below would index
        // the arrays with it.
        ASSERT_GE(n, 0) << "chain ends early";
        EXPECT_EQ(h->prevNode[n], previous);
        EXPECT_EQ(h->owners[n], t);
        EXPECT_EQ(t->GetHierarchy(), h);
        EXPECT_EQ(t->GetNodeIndex(), static_cast<uint32_t>(n));
        EXPECT_EQ(h->subtreeSize[n], static_cast<uint32_t>(CountSubtree(t)));
        EXPECT_EQ(h->parentIndex[n], t->GetParent() != nullptr ? static_cast<int32_t>(t->GetParent()->GetNodeIndex()) : -1);
        used.insert(n);
        previous = n;
        n = h->nextNode[n];
    }
    EXPECT_EQ(n, -1) << "chain longer than the tree";

    uint32_t freeCount = 0;
    previous = -1;
    // The count limits the walk, so a free list that loops back on itself ends in a failed
    // expectation instead of an endless loop.
    for (int32_t f = h->freeHead; f >= 0 && freeCount <= h->capacity; f = h->nextNode[f], ++freeCount)
    {
        EXPECT_EQ(h->prevNode[f], previous);
        EXPECT_EQ(used.count(f), 0u) << "node " << f << " is both used and free";
        previous = f;
    }
    // Each node is either in the chain or free. With 4 nodes in use out of 12, the free list must
    // hold 8.
    EXPECT_EQ(used.size() + freeCount, h->capacity);
}

// A tree R {A {A1, A2}, B}, built from its stored copies when first used.
struct SmallTree
{
    Transform* r;
    Transform* a;
    Transform* a1;
    Transform* a2;
    Transform* b;
};

TEST_F(TransformHierarchyTest, BuildingFromStoredCopiesKeepsTheInvariantsAndThePoses)
{
    SmallTree tree;
    tree.r = NewTransform(nullptr);
    tree.a = NewTransform(tree.r);
    tree.a1 = NewTransform(tree.a);
    tree.a2 = NewTransform(tree.a);
    tree.b = NewTransform(tree.r);
    // Reading needs no block; the first access builds it for the whole tree.
    EXPECT_EQ(tree.a2->GetLocalScale(), Vector3f::one);
    EXPECT_EQ(tree.a2->GetHierarchy(), nullptr);
    EXPECT_EQ(tree.a2->GetNodeIndex(), Transform::kNoNode);
    // One access through a1 builds the block for the whole tree. The two setters that follow write
    // to that block, and ref stays valid because they add no nodes.
    TransformNodeRef ref = tree.a1->GetTransformAccess();
    tree.a2->SetLocalPositionNotify(Vector3f(1, 2, 3));
    tree.b->SetLocalScaleNotify(Vector3f(2, 1, 1));
    ASSERT_NE(ref.hierarchy, nullptr);
    // Nodes are numbered in pre-order: r 0, a 1, a1 2, a2 3, b 4.
    EXPECT_EQ(ref.nodeIndex, 2u);
    // A first build takes exactly as many nodes as the tree has, so the free list is empty.
    EXPECT_EQ(ref.hierarchy->capacity, 5u);
    EXPECT_EQ(ref.hierarchy->freeHead, -1);
    // Two poses have changed by now, but no system watches these nodes, so the block has not been
    // queued.
    EXPECT_EQ(ref.hierarchy->queueSlot, -1);
    ExpectConsistentBlock(tree.r);
    EXPECT_EQ(tree.a2->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(ref.hierarchy->typeFlags[tree.b->GetNodeIndex()], static_cast<uint32_t>(kNonUniformScaleTransform));
    EXPECT_EQ(tree.a1->GetLocalRotation(), Quaternionf::identity);

    // The stored copy follows the block only when asked to.
    tree.a2->StoreLocalPoseToFields();
    // In this gapless pre-order layout the last descendant is index + subtree size - 1. A leaf
    // gives its own index, a gives 1 + 3 - 1 = 3 and r gives 0 + 5 - 1 = 4.
    EXPECT_EQ(tree.a2->GetLastDescendantIndex(), 3u);
    EXPECT_EQ(tree.a->GetLastDescendantIndex(), 3u);
    EXPECT_EQ(tree.r->GetLastDescendantIndex(), 4u);
}

TEST_F(TransformHierarchyTest, ReallocatingCompactsTheTreeAndCarriesItsState)
{
    Transform* r = NewTransform(nullptr);
    Transform* a = NewTransform(r);
    Transform* a1 = NewTransform(a);
    NewTransform(r);
    a1->SetLocalPositionNotify(Vector3f(4, 5, 6));
    std::vector<uint64_t> bits = WatchAll(r, {kTransformChangePosition});
    // This second change comes after the system is registered, so it is the one that marks a1's
    // node.
    a1->SetLocalPositionNotify(Vector3f(7, 8, 9));
    TransformHierarchy* old = r->GetHierarchy();
    // Copied now, because after the move the old pointer is used for nothing but a comparison of
    // addresses.
    const uint64_t changedBefore = old->changedSystems[a1->GetNodeIndex()];
    EXPECT_EQ(changedBefore, bits[0]);

    m_StructureSystems.push_back(
        GetTransformHierarchyChangeDispatch().RegisterSystem(kHierarchyChangeBlockMoved, &RecordMoved));
    // Interest is set on a1's node alone. That is why g_Moved gets one entry below although four
    // nodes move.
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*old, a1->GetNodeIndex(), m_StructureSystems[0], true);

    // Four nodes fill the block, so asking for two more forces a new one. It grows to 12, beyond
    // the 6 needed, and the tree takes nodes 0 to 3, which leaves node 4 as the first free one.
    r->ReserveHierarchyNodes(2);
    TransformHierarchy* h = r->GetHierarchy();
    ASSERT_NE(h, old);
    EXPECT_EQ(h->capacity, 12u);
    EXPECT_EQ(h->freeHead, 4);
    ExpectConsistentBlock(r);
    EXPECT_EQ(a1->GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(h->changedSystems[a1->GetNodeIndex()], changedBefore);
    EXPECT_EQ(h->watchingSystems[a1->GetNodeIndex()], bits[0]);
    // The block-wide summary and the place in the change queue must come along with the node
    // masks, or the pending change would not be found in the new block.
    EXPECT_EQ(h->changedAny, bits[0]);
    EXPECT_GE(h->queueSlot, 0);
    ASSERT_EQ(g_Moved.size(), 1u);
    EXPECT_EQ(g_Moved[0].hierarchy, h);
    EXPECT_EQ(g_Moved[0].nodeIndex, a1->GetNodeIndex());

    // Enough room already: nothing moves. Too little: refused, block kept.
    r->ReserveHierarchyNodes(8);
    EXPECT_EQ(r->GetHierarchy(), h);
    LogCapture log;
    // The reserve of 8 just above is the exact limit, 12 - 4 free nodes. This call asks for less
    // than the four in use.
    r->ReallocateHierarchy(3);
    EXPECT_EQ(r->GetHierarchy(), h);
    EXPECT_EQ(log.Count(LogType_Error,
                        "Transform::ReallocateHierarchy: 4 nodes do not fit a capacity of 3; the block is kept."),
              1u);
}

TEST_F(TransformHierarchyTest, RelinkingTreesRebuildsBothBlocksWithTheirState)
{
    Transform* r = NewTransform(nullptr);
    Transform* a = NewTransform(r);
    Transform* a1 = NewTransform(a);
    Transform* other = NewTransform(nullptr);
    // The system watches r's tree and not other's. Bits found in other's block later can therefore
    // only have arrived with a1.
    std::vector<uint64_t> bits = WatchAll(r, {kTransformChangeRotation});
    a1->SetLocalRotationNotify(Quaternionf(0, 1, 0, 0));
    other->SetLocalPositionNotify(Vector3f(3, 0, 0));

    // Takes a and a1 out of r's block, which shrinks to a single node, and into the block of
    // other, which already exists because of the setter above.
    a->SetParentLink(other);
    ExpectConsistentBlock(r);
    ExpectConsistentBlock(other);
    EXPECT_EQ(r->GetHierarchy()->capacity, 1u);
    EXPECT_EQ(a1->GetLocalRotation(), Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(other->GetLocalPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(other->GetHierarchy()->watchingSystems[a1->GetNodeIndex()], bits[0]);
    EXPECT_EQ(other->GetHierarchy()->changedSystems[a1->GetNodeIndex()], bits[0]);

    // Destroying the middle transform leaves its child a root of its own.
    DestroySingleObject(a);
    // The second split starts at the destroyed transform: a1 gets a block of its own and keeps its
    // rotation, while other is left without children.
    EXPECT_EQ(a1->GetParent(), nullptr);
    EXPECT_EQ(other->GetChildrenCount(), 0);
    ExpectConsistentBlock(a1);
    ExpectConsistentBlock(other);
    EXPECT_EQ(a1->GetLocalRotation(), Quaternionf(0, 1, 0, 0));
}

// Which kinds each setter marks and which flags it delivers, on the middle
// node of a chain root - node - leaf; the leaf receives the inherited flags.
TEST_F(TransformHierarchyTest, SettersMarkTheirKindsAndDeliverTheirFlags)
{
    // Bit k stands for entry k of the kinds given to WatchAll below, so the two orders must agree.
    enum : uint64_t { P = 1, R = 2, S = 4 };
    struct Case
    {
        const char* name;
        std::function<void(Transform*)> set;
        uint64_t kinds;
        // A full setter sends 0x03 even if just the position or just the rotation differs, and a
        // changed scale adds 0x08 to give 0x0B.
        int nodeFlags; // -1: nothing delivered
        // Flags that a quiet setter leaves on the node for a later delivery. They can be narrower
        // than what the notifying setter sends: 0x08 for a scale, against 0x0B.
        uint8_t pending;
    };
    const Quaternionf turned(0, 0, 1, 0);
    const std::vector<Case> cases = {
        {"position", [](Transform* t) { t->SetLocalPositionNotify(Vector3f(1, 0, 0)); }, P, 0x01, 0},
        {"rotation", [&](Transform* t) { t->SetLocalRotationNotify(turned); }, P | R, 0x02, 0},
        {"scale", [](Transform* t) { t->SetLocalScaleNotify(Vector3f(2, 2, 2)); }, P | R | S, 0x0B, 0},
        {"all, position only",
         [](Transform* t) { t->SetLocalPositionRotationScale(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f::one); },
         P, 0x03, 0},
        {"all, rotation",
         [&](Transform* t) { t->SetLocalPositionRotationScale(Vector3f::zero, turned, Vector3f::one); }, P | R, 0x03,
         0},
        {"all, scale",
         [](Transform* t) { t->SetLocalPositionRotationScale(Vector3f::zero, Quaternionf::identity, Vector3f(3, 3, 3)); },
         P | R | S, 0x0B, 0},
        {"quiet position", [](Transform* t) { t->SetLocalPosition(Vector3f(1, 0, 0)); }, P, -1, 0x01},
        {"quiet rotation", [&](Transform* t) { t->SetLocalRotation(turned); }, P | R, -1, 0x02},
        {"quiet scale", [](Transform* t) { t->SetLocalScale(Vector3f(2, 1, 1)); }, P | R | S, -1, 0x08},
    };
    // Each case gets a new tree and new systems, because the setters act only on a value that
    // differs and the masks must start empty.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* root = NewTransform(nullptr, "root");
        Transform* node = NewTransform(root, "node");
        Transform* leaf = NewTransform(node, "leaf");
        std::vector<uint64_t> bits =
            WatchAll(root, {kTransformChangePosition, kTransformChangeRotation, kTransformChangeScale});
        // Translates the kinds into the bits that the systems really got, which need not start at
        // 0. P | R becomes bits[0] | bits[1].
        uint64_t expected = 0;
        for (int k = 0; k < 3; ++k)
            if ((c.kinds >> k) & 1)
                expected |= bits[k];
        TransformHierarchy& h = *root->GetHierarchy();
        // Drops whatever building the tree may have sent, so that the counts below belong to the
        // setter.
        g_Received.clear();

        c.set(node);
        // Changes spread downwards. The root above the changed node stays unmarked and its
        // receiver gets nothing.
        EXPECT_EQ(h.changedSystems[0], 0u);
        EXPECT_EQ(h.changedSystems[node->GetNodeIndex()], expected);
        EXPECT_EQ(h.changedSystems[leaf->GetNodeIndex()], expected);
        EXPECT_EQ(h.changedAny, expected);
        EXPECT_EQ(h.pendingFlags[node->GetNodeIndex()], c.pending);
        if (c.nodeFlags < 0)
        {
            EXPECT_TRUE(g_Received.empty());
            // A quiet setter marks the systems but does not queue the block. The notifying ones do
            // both.
            EXPECT_EQ(h.queueSlot, -1);
        }
        else
        {
            ASSERT_EQ(g_Received.size(), 2u);
            EXPECT_EQ(g_Received[0].name, "node");
            EXPECT_EQ(g_Received[0].flags, c.nodeFlags);
            EXPECT_EQ(g_Received[1].name, "leaf");
            // A descendant gets the node's flags plus 0x11, as its world position changes with its
            // ancestor. A rotation thus sends 0x02 to the node and 0x13 to the leaf, a scale 0x0B
            // and 0x1B.
            EXPECT_EQ(g_Received[1].flags, c.nodeFlags | 0x11);
            EXPECT_GE(h.queueSlot, 0);
        }

        // The same value again marks and sends nothing.
        for (uint32_t n = 0; n < 3; ++n)
            h.changedSystems[n] = 0;
        // The marks are wiped by hand, in the nodes and in the summary, so that anything found
        // after the second call was set by it.
        h.changedAny = 0;
        g_Received.clear();
        c.set(node);
        EXPECT_EQ(h.changedAny, 0u);
        EXPECT_EQ(h.changedSystems[node->GetNodeIndex()], 0u);
        EXPECT_TRUE(g_Received.empty());
        // Cleans up between cases. The lists must be emptied as well: WatchAll goes through all of
        // m_Systems, and the fixture's own TearDown runs once more after the last case.
        TearDown();
        m_Created.clear();
        m_Systems.clear();
    }
}

TEST_F(TransformHierarchyTest, RotationsAreNormalisedAndDegenerateOnesBecomeTheIdentity)
{
    struct Case
    {
        Quaternionf given;
        Quaternionf stored;
    };
    // A length of zero cannot be divided out, and 1e-20 squares to 1e-40, below the smallest
    // normal float, so both give the identity. The last entry has length 5: 3 / 5 = 0.6 and 4 / 5
    // = 0.8.
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Quaternionf::identity},
        {Quaternionf(1e-20f, 0, 0, 0), Quaternionf::identity},
        {Quaternionf(0, 0, 0, 2), Quaternionf::identity},
        {Quaternionf(0, 3, 0, 4), Quaternionf(0, 0.6f, 0, 0.8f)},
    };
    Transform* t = NewTransform(nullptr);
    // Starts from a turned state, so that the identity expected first has to be written and cannot
    // be the initial value.
    t->SetLocalRotationNotify(Quaternionf(0, 1, 0, 0));
    for (const Case& c : cases)
    {
        t->SetLocalRotationNotify(c.given);
        Quaternionf stored = t->GetLocalRotation();
        EXPECT_NEAR(stored.x, c.stored.x, 1e-6f);
        EXPECT_NEAR(stored.y, c.stored.y, 1e-6f);
        EXPECT_NEAR(stored.z, c.stored.z, 1e-6f);
        EXPECT_NEAR(stored.w, c.stored.w, 1e-6f);
        // Turns the transform away again, so that the quiet setter has a change to make. This
        // rotation has w = 0, so comparing w is enough to notice a skipped write.
        t->SetLocalRotation(Quaternionf(0, 1, 0, 0));
        t->SetLocalRotation(c.given);
        EXPECT_NEAR(t->GetLocalRotation().w, c.stored.w, 1e-6f);
    }
}

TEST_F(TransformHierarchyTest, TypeFlagsFollowTheScaleAtTheEpsilonEdges)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    // 0 is unit scale, 1 uniform, 2 non-uniform, and 4 is added for an odd number of negative
    // axes. A deviation of 0.00005 is ignored and one of 0.0002 counts. Two mirrored axes cancel
    // out to 2, while three give 6 and not uniform. Negative zero counts as mirrored, so the sign
    // bit decides and not a comparison with zero.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},
        {Vector3f(2, 2, 2), 1},
        {Vector3f(0.5f, 0.5f, 0.5f), 1},
        {Vector3f(1, 1.00005f, 1), 0},
        {Vector3f(1, 1.0002f, 1), 2},
        {Vector3f(1.00005f, 1.00005f, 1.00005f), 0},
        {Vector3f(2, 1, 1), 2},
        {Vector3f(-1, 1, 1), 6},
        {Vector3f(-1, -1, 1), 2},
        {Vector3f(-1, -1, -1), 6},
        {Vector3f(-0.0f, 1, 1), 6},
    };
    Transform* t = NewTransform(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        // The first case sets the scale the transform already has. The block must exist even then,
        // because the next line reads it through GetHierarchy.
        t->SetLocalScaleNotify(c.scale);
        EXPECT_EQ(t->GetHierarchy()->typeFlags[0], c.type);
        // A uniform scale in between changes the stored value, so that the quiet setter has to
        // work out the flags itself.
        t->SetLocalScaleNotify(Vector3f(7, 7, 7));
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetHierarchy()->typeFlags[0], c.type);
    }
}

TEST_F(TransformHierarchyTest, CombinedTypeJoinsTheAncestorsFlags)
{
    struct Case
    {
        Vector3f parent;
        Vector3f child;
        uint32_t combined;
    };
    // The mirror bit toggles and the non-uniform bit accumulates: 6 with 6 gives 2. Uniform holds
    // only if nothing in the chain is non-uniform: 1 with 0 stays 1, but 1 with 2 gives 2.
    const Case cases[] = {
        {Vector3f(1, -1, 1), Vector3f(-1, 1, 1), 2},
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 1},
        {Vector3f(2, 2, 2), Vector3f(3, 1, 1), 2},
        {Vector3f(1, 1, 1), Vector3f(-1, 1, 1), 6},
    };
    for (const Case& c : cases)
    {
        Transform* parent = NewTransform(nullptr);
        Transform* child = NewTransform(parent);
        parent->SetLocalScaleNotify(c.parent);
        child->SetLocalScaleNotify(c.child);
        EXPECT_EQ(TransformHierarchy::GetCombinedTransformType(*child->GetHierarchy(),
                                                               static_cast<int32_t>(child->GetNodeIndex())),
                  c.combined);
    }
}

TEST_F(TransformHierarchyTest, DeliveryMergesPendingFlagsDownTheSubtree)
{
    Transform* p = NewTransform(nullptr, "p");
    Transform* a = NewTransform(p, "a");
    Transform* b = NewTransform(p, "b");
    // Leaves 0x02 pending on b, and nothing is sent until the delivery on p.
    b->SetLocalRotation(Quaternionf(1, 0, 0, 0));
    EXPECT_TRUE(g_Received.empty());

    p->DeliverChangeMessagesAndQueue(0x01);
    ASSERT_EQ(g_Received.size(), 3u);
    EXPECT_EQ(g_Received[0].name, "p");
    EXPECT_EQ(g_Received[0].flags, 0x01);
    EXPECT_EQ(g_Received[1].name, "a");
    EXPECT_EQ(g_Received[1].flags, 0x11);
    EXPECT_EQ(g_Received[2].name, "b");
    // b has a pending flag of its own, so it gets 0x02 | 0x01 without the 0x10 that a receives for
    // a purely inherited change.
    EXPECT_EQ(g_Received[2].flags, 0x03);
    TransformHierarchy& h = *p->GetHierarchy();
    // Delivery uses the pending flags up. If they stayed, the next delivery would report b's
    // rotation again.
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(h.pendingFlags[n], 0u);
    (void)a;
}

TEST_F(TransformHierarchyTest, PendingDeliveryCoversEachChangedSubtreeOnce)
{
    // r {p {a}, q}: p and q changed quietly, r and a did not.
    Transform* r = NewTransform(nullptr, "r");
    Transform* p = NewTransform(r, "p");
    NewTransform(p, "a");
    Transform* q = NewTransform(r, "q");
    p->SetLocalRotation(Quaternionf(1, 0, 0, 0));
    q->SetLocalScale(Vector3f(2, 2, 2));

    // The 0x40 is added to what each changed node has pending: p gets 0x40 | 0x02 and q gets 0x40
    // | 0x08. The 0x01 in the argument does not show up on either. Below p, a gets 0x42 | 0x11 =
    // 0x53.
    r->DeliverPendingChangeMessages(0x40 | 0x01);
    ASSERT_EQ(g_Received.size(), 3u);
    EXPECT_EQ(g_Received[0].name, "p");
    EXPECT_EQ(g_Received[0].flags, 0x42);
    EXPECT_EQ(g_Received[1].name, "a");
    EXPECT_EQ(g_Received[1].flags, 0x53);
    EXPECT_EQ(g_Received[2].name, "q");
    EXPECT_EQ(g_Received[2].flags, 0x48);

    g_Received.clear();
    // The first call cleared the pending flags, so a second one finds no changed subtree.
    r->DeliverPendingChangeMessages(0);
    EXPECT_TRUE(g_Received.empty());
}

TEST_F(TransformHierarchyTest, ReceiverBitFollowsTheGameObjectsMessageMask)
{
    Transform* t = NewTransform(nullptr);
    GameObject* go = Produce<GameObject>();
    go->AddComponentInternal(t);
    // A transform alone on its game object handles none of the masked messages, so the mask is
    // empty.
    EXPECT_EQ(t->GetMessageMask(), 0u);
    // Builds the block before any receiver exists, so the bit checked below can only be set by a
    // later update. The reference stays good because the tree does not change.
    TransformHierarchy& h = *t->GetTransformAccess().hierarchy;
    EXPECT_FALSE(h.IsChangeReceiver(0));

    Transform* withReceiver = NewTransform(nullptr, "late");
    EXPECT_EQ(withReceiver->GetMessageMask(), 1u << kOnTransformChanged.messageID);
    // Built after the receiver came: the bit comes from the game object.
    EXPECT_TRUE(withReceiver->GetTransformAccess().hierarchy->IsChangeReceiver(0));

    // A receiver added after the block exists reaches it through the mask.
    go->AddComponentInternal(Produce<ParticleAnimator>());
    EXPECT_TRUE(h.IsChangeReceiver(0));
    // The transform was added first and is component 0, so index 1 is the receiver. Taking it away
    // must clear the bit again.
    go->RemoveComponentAtIndex(1);
    EXPECT_FALSE(h.IsChangeReceiver(0));
}

// Delivery records live on the stack up to 124 nodes; one more takes a
// TempAlloc block, still held while the messages go out.
TEST_F(TransformHierarchyTest, DeliveryAllocatesOnlyBeyond124Nodes)
{
    BaseAllocator* temp = GetMemoryManager().GetAllocator(kMemTempAlloc);
    ASSERT_NE(temp, nullptr);
    // Both sides of the limit: 124 is the largest tree that uses the stack, 125 the smallest that
    // allocates.
    for (int nodes : {124, 125})
    {
        SCOPED_TRACE(nodes);
        Transform* root = NewTransform(nullptr, "root");
        for (int i = 1; i < nodes; ++i)
            NewTransform(root);
        ASSERT_EQ(root->GetTransformAccess().hierarchy->subtreeSize[0], static_cast<uint32_t>(nodes));

        const size_t before = temp->GetAllocatedMemorySize();
        size_t during = 0;
        // Reads the allocator from inside the delivery, the one moment at which a temporary block
        // would show.
        g_OnReceive = [&] { during = temp->GetAllocatedMemorySize(); };
        g_Received.clear();
        // The value differs from the initial zero position, so the setter really delivers.
        root->SetLocalPositionNotify(Vector3f(static_cast<float>(nodes), 0, 0));
        // Only the root has a receiver. The space for the records still goes by the number of
        // nodes, so one receiver among 125 nodes is enough to allocate.
        ASSERT_EQ(g_Received.size(), 1u);
        if (nodes <= 124)
            EXPECT_EQ(during, before);
        else
            EXPECT_GT(during, before);
        EXPECT_EQ(temp->GetAllocatedMemorySize(), before);
        // The hook refers to during, which ends with this iteration, so it must not stay
        // installed.
        g_OnReceive = nullptr;
    }
}

TEST_F(TransformHierarchyTest, CopyNodesTakesTheFreeChainByRule)
{
    TestHierarchyBlock source(TestHierarchyBlock::ChainParents(3));
    TransformHierarchy& s = source.Get();
    for (uint32_t n = 0; n < 3; ++n)
    {
        // Each array gets a different value, so that a mask copied into the wrong array shows up.
        s.changedSystems[n] = 0x1;
        s.watchingSystems[n] = 0x6;
        s.structureWatchers[n] = 0x8;
        s.pendingFlags[n] = 0x3;
    }
    source.SetPose(1, Vector3f(5, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    s.typeFlags[1] = kUniformScaleTransform;
    // Bit 1 marks source node 1, which lands on node 3 of the destination.
    s.changeReceivers[0] = 0x2;

    for (TransformHierarchy::NodeCopyRule rule : {TransformHierarchy::kMoveNodes, TransformHierarchy::kCloneNodes})
    {
        const bool move = rule == TransformHierarchy::kMoveNodes;
        SCOPED_TRACE(move ? "move" : "clone");
        TransformHierarchy* d = TransformHierarchy::Create(6, kMemTransform);
        ASSERT_NE(d, nullptr);
        // Two nodes in use already: 0 and 1.
        d->freeHead = 2;
        // Cuts the initial free chain in two by hand: 0 and 1 are in use, and 2 to 5 stay free
        // with 2 as their head.
        d->prevNode[2] = -1;
        d->nextNode[1] = -1;

        // Takes three nodes from the head of the free list, 2, 3 and 4, and returns the first.
        // Node 5 becomes the new head, and the copied chain ends in -1 at both ends until it is
        // spliced in.
        const int32_t first = TransformHierarchy::CopyNodes(*d, s, 0, 3, rule, 0x4);
        EXPECT_EQ(first, 2);
        EXPECT_EQ(d->freeHead, 5);
        EXPECT_EQ(d->prevNode[5], -1);
        EXPECT_EQ(d->prevNode[2], -1);
        EXPECT_EQ(d->nextNode[2], 3);
        EXPECT_EQ(d->nextNode[3], 4);
        EXPECT_EQ(d->nextNode[4], -1);
        EXPECT_EQ(d->localPoses[3].position[0], 5.0f);
        EXPECT_EQ(d->typeFlags[3], static_cast<uint32_t>(kUniformScaleTransform));
        EXPECT_EQ(d->subtreeSize[2], 3u);
        EXPECT_TRUE(d->IsChangeReceiver(3));
        EXPECT_FALSE(d->IsChangeReceiver(2));
        // Pending flags are dropped under both rules, although each source node had 0x3.
        EXPECT_EQ(d->pendingFlags[2], 0u);
        // A move keeps the node's changes and adds the bits passed in: 0x1 | 0x4 = 0x5. A clone
        // starts with no marks and no watchers and ignores the extra bits.
        EXPECT_EQ(d->changedSystems[2], move ? 0x5u : 0u);
        EXPECT_EQ(d->watchingSystems[2], move ? 0x6u : 0u);
        EXPECT_EQ(d->structureWatchers[2], move ? 0x8u : 0u);
        EXPECT_EQ(d->changedAny, move ? 0x5u : 0u);

        // The copied chain goes in after node 0, before node 1.
        d->nextNode[0] = 1;
        // Links both ends, so that the chain reads 0, 2, 3, 4, 1.
        TransformHierarchy::SpliceAfter(*d, 0, 2, 4);
        EXPECT_EQ(d->nextNode[0], 2);
        EXPECT_EQ(d->prevNode[2], 0);
        EXPECT_EQ(d->nextNode[4], 1);
        EXPECT_EQ(d->prevNode[1], 4);

        // Only one free node is left: a copy of three is refused untouched.
        LogCapture log;
        EXPECT_EQ(TransformHierarchy::CopyNodes(*d, s, 0, 3, rule, 0), -1);
        EXPECT_EQ(d->freeHead, 5);
        EXPECT_TRUE(log.Contains(LogType_Error, "TransformHierarchy::CopyNodes: 3 nodes asked for"));
        TransformHierarchy::Destroy(d);
    }
}

TEST_F(TransformHierarchyTest, CreateStartsWithEveryNodeFree)
{
    // Forty nodes need a second word of receiver bits, which the check of changeReceivers[1] below
    // covers.
    TransformHierarchy* h = TransformHierarchy::Create(40, kMemTransform);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->freeHead, 0);
    EXPECT_EQ(h->queueSlot, -1);
    EXPECT_EQ(h->changedAny, 0u);
    EXPECT_EQ(h->label, kMemTransform);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->localPoses) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->changedSystems) % 8, 0u);
    // The poses start in the same allocation as the header, at its size rounded up to a multiple
    // of 16. A header of 100 bytes, for example, would put them at offset 112.
    EXPECT_EQ(reinterpret_cast<char*>(h->localPoses), reinterpret_cast<char*>(h) + 16 * ((sizeof(TransformHierarchy) + 15) / 16));
    for (int32_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ(h->nextNode[i], i < 39 ? i + 1 : -1);
        EXPECT_EQ(h->prevNode[i], i - 1);
    }
    EXPECT_EQ(h->changeReceivers[1], 0u);
    TransformHierarchy::Destroy(h);

    // A capacity of zero still gives a valid block, with an empty free list, that has to be
    // destroyed like any other.
    TransformHierarchy* empty = TransformHierarchy::Create(0, kMemTransform);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->freeHead, -1);
    TransformHierarchy::Destroy(empty);
}

TEST_F(TransformHierarchyTest, HierarchyMessagesReachTheSubtreeAndTheParent)
{
    Transform* p = NewTransform(nullptr, "p");
    Transform* c = NewTransform(p, "c");
    NewTransform(c, "g");
    std::vector<std::string> events;
    MessageHandler& handler = GetMessageHandler();
    // The callback is a plain function pointer, so the lambda cannot capture anything and reaches
    // the local list through this static.
    static std::vector<std::string>* s_Events;
    s_Events = &events;
    auto record = [](Object* receiver, int id, MessageData*) {
        s_Events->push_back(std::string(GetMessageHandler().GetMessageByID(id)->messageName) + " " +
                            static_cast<ChangeReceiver*>(receiver)->name);
    };
    handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnTransformParentChanged, record, nullptr);
    handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnTransformChildrenChanged, record, nullptr);
    handler.ResolveCallbacks();

    c->GetTransformAccess();
    // The parent message goes to c and everything below it, the children message to the parent p
    // alone. Each call also sends OnTransformChanged to c and g.
    c->DeliverHierarchyMessages(0x8B);
    c->DeliverHierarchyMessages(0x200);
    // Removed before the test ends, because s_Events points at a local list that later messages
    // must not reach.
    handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnTransformParentChanged, nullptr, nullptr);
    handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnTransformChildrenChanged, nullptr, nullptr);
    handler.ResolveCallbacks();

    // All three entries come from the first call; 0x200 causes neither of the two hierarchy
    // messages.
    const std::vector<std::string> expected = {"OnTransformParentChanged c", "OnTransformParentChanged g",
                                               "OnTransformChildrenChanged p"};
    EXPECT_EQ(events, expected);
    ASSERT_EQ(g_Received.size(), 4u);
    EXPECT_EQ(g_Received[0].flags, 0x8B);
    // 0x8B already contains 0x01, so of the inherited 0x11 only 0x10 is new to g: 0x9B.
    EXPECT_EQ(g_Received[1].flags, 0x9B);
    EXPECT_EQ(g_Received[2].flags, 0x200);
}
} // namespace

TEST_F(TransformHierarchyTest, NodesMovedInBringTheirSystemsToABlockWhoseMasksWentStale)
{
    // A block that lived through a system unregistering and registering
    // again (a scene reload's physics) has the bit out of its cached masks;
    // a node that is interested in its own block and then moved in must still
    // mark its changes for that system there.
    Transform* keeper = NewTransform(nullptr);
    Transform* source = NewTransform(nullptr);
    Transform* moved = NewTransform(source);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    ASSERT_TRUE(keeper->EnsureHierarchy());
    ASSERT_TRUE(source->EnsureHierarchy());
    // Room for the moved node, so that it moves into this very block.
    keeper->ReserveHierarchyNodes(4);
    TransformHierarchy* kept = keeper->GetHierarchy();
    // Not added to m_Systems, because the test unregisters this system itself. Its successor goes
    // into the list for TearDown.
    TransformChangeSystemHandle first = dispatch.RegisterSystem(uint64_t(1) << kTransformChangePosition);
    dispatch.SetSystemInterested(*kept, keeper->GetNodeIndex(), first, true);
    dispatch.UnregisterSystem(first);
    m_Systems.push_back(dispatch.RegisterSystem(uint64_t(1) << kTransformChangePosition));
    const uint64_t bit = uint64_t(1) << m_Systems.back();
    ASSERT_EQ(kept->positionSystems & bit, 0u) << "the kept block's masks are stale";

    // Interest is set in the source's block, so the kept block can learn of the system only
    // through the node that moves in.
    dispatch.SetSystemInterested(*source->GetHierarchy(), moved->GetNodeIndex(), m_Systems.back(), true);
    ASSERT_TRUE(moved->SetParent(keeper, Transform::kWorldPositionStays));
    TransformHierarchy* h = keeper->GetHierarchy();
    EXPECT_NE(h->positionSystems & bit, 0u);
    dynamic_array<TransformNodeRef> nodes;
    // Collects what the move itself has marked before the setter makes the change under test.
    dispatch.GetChangedTransforms(m_Systems.back(), nodes);

    moved->SetLocalPositionNotify(Vector3f(1, 2, 3));
    EXPECT_NE(h->changedSystems[moved->GetNodeIndex()] & bit, 0u);
    nodes.clear();
    EXPECT_EQ(dispatch.GetChangedTransforms(m_Systems.back(), nodes), 1u);
}
