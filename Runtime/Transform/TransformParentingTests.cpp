// Reparenting, sibling moves, destruction and path lookup of transforms: a
// random sequence checked against a plain tree model, the refusals, block
// growth, world placement, message order and the path table.
#include "Runtime/Transform/Transform.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// A component whose class (ParticleAnimator's index) the suite gives
// callbacks for the transform messages, recording "name:message".
class Recorder : public ParticleAnimator
{
public:
    Recorder(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    // Left empty so that ParticleAnimator's own loading work does not run for a recorder.
    void AwakeAfterLoad(int) override {}
    std::string name;
};

// Messages in the order they arrived, across all recorders; tests compare it as a whole, so order
// and number both count.
std::vector<std::string> g_Log;
// Runs inside the before-change message, between SetParent's first checks and its second ones, so
// a test can change the hierarchy at that point.
std::function<void(Recorder*)> g_OnBefore;
std::function<void()> g_OnDeactivate;

// A recorder whose deactivation hook runs g_OnDeactivate, in the middle of
// its game object's activation pass.
class DeactivationHook : public Recorder
{
public:
    DeactivationHook(MemLabel label, ObjectCreationMode mode) : Recorder(label, mode) {}
    void Deactivate(int) override
    {
        // Hooks are also deactivated or destroyed outside the pass under test, when no function is
        // set, and calling an empty std::function would throw.
        if (g_OnDeactivate)
            g_OnDeactivate();
    }
};

// The cast holds only while every receiver of these callbacks is a Recorder. The callbacks belong
// to ParticleAnimator's type, so a plain ParticleAnimator must not receive messages while they are
// set.
void Record(Object* receiver, const char* what)
{
    g_Log.push_back(static_cast<Recorder*>(receiver)->name + ":" + what);
}
void OnChanged(Object* r, int, MessageData* data)
{
    // The change mask arrives as the message's int and is logged in decimal, as in "t:changed139".
    Record(r, ("changed" + std::to_string(data->GetData<int>())).c_str());
}
void OnBefore(Object* r, int, MessageData*)
{
    // Logged before the hook runs, so anything the hook triggers appears after this entry.
    Record(r, "before");
    if (g_OnBefore)
        g_OnBefore(static_cast<Recorder*>(r));
}
void OnParent(Object* r, int, MessageData*) { Record(r, "parent"); }
void OnChildren(Object* r, int, MessageData*) { Record(r, "children"); }

// One entry per callback, holding its node count: a single "3" means that three nodes came in one
// call, not in three.
std::vector<std::string> g_Structure;
void OnStructure(const TransformNodeRef* nodes, uint32_t count)
{
    g_Structure.push_back(std::to_string(count));
    (void)nodes;
}

class TransformParentingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The engine start comes first: it numbers the messages and sets up the types that
        // SetCallbacks refers to.
        StartEngineClassesForTests();
        SetCallbacks(true);
    }
    static void TearDownTestSuite() { SetCallbacks(false); }

    // Passing false puts null callbacks back, so that components of this type in other suites are
    // not cast to Recorder.
    static void SetCallbacks(bool on)
    {
        MessageHandler& handler = GetMessageHandler();
        const TypeRecord* type = TypeOf<ParticleAnimator>();
        // Only this message is declared with int data, because OnChanged reads an int from it; the
        // others are registered without a data type.
        handler.SetMessageCallback(type, kOnTransformChanged, on ? &OnChanged : nullptr,
                                   on ? &NonObjectTypes::s_Int : nullptr);
        handler.SetMessageCallback(type, kOnBeforeTransformParentChanged, on ? &OnBefore : nullptr, nullptr);
        handler.SetMessageCallback(type, kOnTransformParentChanged, on ? &OnParent : nullptr, nullptr);
        handler.SetMessageCallback(type, kOnTransformChildrenChanged, on ? &OnChildren : nullptr, nullptr);
        // Runs after the last change, so one pass covers all four callbacks, when setting them as
        // well as when clearing them.
        handler.ResolveCallbacks();
    }

    void SetUp() override
    {
        g_Log.clear();
        g_Structure.clear();
        g_OnBefore = nullptr;
        g_OnDeactivate = nullptr;
    }

    void TearDown() override
    {
        // The hooks capture locals of the finished test body by reference, so they are dropped
        // before the destruction below can run them.
        g_OnBefore = nullptr;
        g_OnDeactivate = nullptr;
        // Goes by id from the newest object to the oldest. Objects that the test destroyed itself
        // are no longer in the registry and are skipped.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        }
        for (TransformHierarchyChangeSystemHandle& h : m_Structure)
            GetTransformHierarchyChangeDispatch().UnregisterSystem(h);
        // Unloaded and out of the list, the scenes are released with their
        // managers; no scene is active afterwards, as the suite found it.
        for (Scene* scene : m_Scenes)
        {
            GetRuntimeSceneManager().UnloadScene(scene);
            GetRuntimeSceneManager().RemoveScene(scene);
        }
        m_Scenes.clear();
    }

    template<class T>
    T* Produce()
    {
        Object* o = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        // The id is kept rather than the pointer, as the test may destroy the object before
        // TearDown gets to it.
        m_Created.push_back(o->GetInstanceID());
        return static_cast<T*>(o);
    }

    // A transform on an active game object named name, under parent (null: a
    // root); with record, the game object gets a recorder of that name.
    Transform* Node(const char* name, Transform* parent, bool record = false, bool active = true)
    {
        Transform* t = Produce<Transform>();
        GameObject* go = Produce<GameObject>();
        go->SetName(name);
        go->AddComponentInternal(t);
        if (record)
        {
            // Produce creates the class registered for a type, and a Recorder goes under
            // ParticleAnimator's, so it is built by hand in engine memory. Registering it gives it
            // the id by which TearDown finds it.
            void* memory = MemoryAllocate(sizeof(Recorder), 16, kMemBaseObject, 0, __FILE__, __LINE__);
            Recorder* r = new (memory) Recorder(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateInstanceIDAndRegister(r);
            m_Created.push_back(r->GetInstanceID());
            r->name = name;
            go->AddComponentInternal(r);
        }
        // Parented before activation, so a child is never awakened as a root. The recorder is
        // already attached by now, which is why tests that compare the log clear it after building
        // their tree.
        if (parent != nullptr)
        {
            EXPECT_TRUE(t->SetParent(parent, Transform::kLocalPositionStays));
        }
        // Without activation the node stays out of reach of lookups that take active objects only.
        if (active)
            go->Activate();
        return t;
    }

    // A rect transform on an active game object named name, under parent
    // (null: a root).
    UI::RectTransform* RectNode(const char* name, Transform* parent)
    {
        UI::RectTransform* t = Produce<UI::RectTransform>();
        GameObject* go = Produce<GameObject>();
        go->SetName(name);
        go->AddComponentInternal(t);
        if (parent != nullptr)
        {
            EXPECT_TRUE(t->SetParent(parent, Transform::kLocalPositionStays));
        }
        go->Activate();
        return t;
    }

    // A loaded scene of the scene manager's list; the latest one is active.
    Scene* NewScene()
    {
        Scene* scene = GetRuntimeSceneManager().CreateEmptyScene();
        m_Scenes.push_back(scene);
        GetRuntimeSceneManager().SetActiveScene(scene);
        return scene;
    }

    std::vector<InstanceID> m_Created;
    std::vector<TransformHierarchyChangeSystemHandle> m_Structure;
    std::vector<Scene*> m_Scenes;
};

// Parents before children, children in list order: the same order a block's chain must have, so
// the two can be compared step by step.
void PreOrder(Transform* t, std::vector<Transform*>& out)
{
    out.push_back(t);
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        PreOrder(t->GetChild(i), out);
}

// Every invariant of root's block, against the child lists.
void ExpectConsistentTree(Transform* root)
{
    // The ASSERT macros leave only this function, not the test that called it, so a failure here
    // does not stop the caller.
    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_NE(h, nullptr);
    std::vector<Transform*> order;
    PreOrder(root, order);
    // The root has to be node 0, whose subtree size is then the number of used nodes in the block.
    ASSERT_EQ(root->GetNodeIndex(), 0u);
    ASSERT_EQ(h->subtreeSize[0], order.size());
    ASSERT_LE(order.size(), h->capacity);
    std::set<int32_t> used;
    // The chain is followed in step with the pre-order list: n is the node expected for the next
    // transform and previous the one its back link must name.
    int32_t n = 0, previous = -1;
    for (Transform* t : order)
    {
        ASSERT_GE(n, 0) << "chain ends early";
        ASSERT_EQ(h->prevNode[n], previous);
        ASSERT_EQ(h->owners[n], t);
        ASSERT_EQ(t->GetHierarchy(), h);
        ASSERT_EQ(t->GetNodeIndex(), static_cast<uint32_t>(n));
        std::vector<Transform*> sub;
        PreOrder(t, sub);
        ASSERT_EQ(h->subtreeSize[n], sub.size());
        ASSERT_EQ(h->parentIndex[n], t->GetParent() != nullptr ? static_cast<int32_t>(t->GetParent()->GetNodeIndex()) : -1);
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            ASSERT_EQ(t->GetChild(i)->GetParent(), t);
        used.insert(n);
        previous = n;
        n = h->nextNode[n];
    }
    // After the last transform the chain must end; another node here would be one that no child
    // list knows.
    ASSERT_EQ(n, -1) << "chain longer than the tree";
    uint32_t freeCount = 0;
    previous = -1;
    // The count limits the walk, so a free chain that loops fails the checks instead of running
    // forever.
    for (int32_t f = h->freeHead; f >= 0 && freeCount <= h->capacity; f = h->nextNode[f], ++freeCount)
    {
        ASSERT_EQ(h->prevNode[f], previous);
        ASSERT_EQ(used.count(f), 0u);
        ASSERT_EQ(h->owners[f], nullptr);
        previous = f;
    }
    // Together with the overlap check above, this proves that each node is either used or free:
    // none lost, none in both chains.
    ASSERT_EQ(used.size() + freeCount, h->capacity);
}

// The plain model: parent per node (-1 root), children in order.
struct Model
{
    std::vector<int> parent;
    std::vector<std::vector<int>> children;
    std::vector<bool> alive;

    // Includes top itself, as IsChildOf does, so the model refuses the same moves as SetParent.
    bool InSubtree(int node, int top) const
    {
        for (int x = node; x >= 0; x = parent[x])
            if (x == top)
                return true;
        return false;
    }
    // Takes x out of its parent's list and makes it a root; its own children stay below it.
    void Detach(int x)
    {
        if (parent[x] >= 0)
        {
            auto& c = children[parent[x]];
            c.erase(std::find(c.begin(), c.end(), x));
        }
        parent[x] = -1;
    }
    // Lists x before its descendants, the order in which the test destroys them.
    void Collect(int x, std::vector<int>& out) const
    {
        out.push_back(x);
        for (int c : children[x])
            Collect(c, out);
    }
};

// Applies the same random operation to the transforms and to the model, then compares parents,
// child order and block contents after each step.
TEST_F(TransformParentingTest, RandomRestructuringsAgreeWithATreeModel)
{
    const int kNodes = 40;
    // The seeds are fixed and the numbers come straight from mt19937, whose output the standard
    // defines, so a failing step can be repeated from its trace.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        std::mt19937 random(seed);
        Model model;
        std::vector<Transform*> t;
        for (int i = 0; i < kNodes; ++i)
        {
            t.push_back(Node(("n" + std::to_string(i)).c_str(), nullptr));
            model.parent.push_back(-1);
            model.children.emplace_back();
            model.alive.push_back(true);
            // Every third node gets its block at once, the others when something first needs one,
            // so moves start from both states.
            if (i % 3 == 0)
                t.back()->EnsureHierarchy();
        }
        auto pickAlive = [&]() {
            int x;
            do
                x = static_cast<int>(random() % kNodes);
            while (!model.alive[x]);
            return x;
        };
        for (int step = 0; step < 300; ++step)
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // Checked before picking: with no node left alive the picking loop would never end,
            // and a single step can destroy up to six.
            if (std::count(model.alive.begin(), model.alive.end(), true) < 4)
                break;
            // Of twenty values, twelve reparent, six move among siblings, one destroys a subtree
            // and one destroys a lone transform.
            const unsigned op = random() % 20;
            const int x = pickAlive();
            if (op < 12)
            {
                // About one move in five goes to the root level.
                const int y = random() % 5 == 0 ? -1 : pickAlive();
                const uint32_t options = random() % 2 ? Transform::kWorldPositionStays : Transform::kLocalPositionStays;
                // Covers a node moved under itself as well as under a descendant. Moving to the
                // current parent is not refused, but it must leave the model's child order alone,
                // hence the second condition below.
                const bool refused = y >= 0 && model.InSubtree(y, x);
                EXPECT_EQ(t[x]->SetParent(y >= 0 ? t[y] : nullptr, options), !refused);
                if (!refused && model.parent[x] != y)
                {
                    model.Detach(x);
                    model.parent[x] = y;
                    if (y >= 0)
                        model.children[y].push_back(x);
                }
            }
            else if (op < 18)
            {
                // Ranges from -2 to 4, so it covers negative values, valid slots and values past
                // the end.
                const int index = static_cast<int>(random() % 7) - 2;
                t[x]->MoveToSiblingIndex(index);
                if (model.parent[x] >= 0)
                {
                    auto& c = model.children[model.parent[x]];
                    c.erase(std::find(c.begin(), c.end(), x));
                    // The list has already lost x, so size + 1 is the sibling count that
                    // MoveToSiblingIndex sees. With three siblings, index 2 is taken as it is,
                    // while -2 and 4 both land at the end.
                    const size_t slot = static_cast<uint32_t>(index) < c.size() + 1 ? static_cast<size_t>(index) : c.size();
                    c.insert(c.begin() + static_cast<long>(slot), x);
                }
            }
            else if (op < 19)
            {
                // A game object's destruction: the subtree is marked, taken
                // out, then destroyed parent first.
                std::vector<int> doomed;
                model.Collect(x, doomed);
                if (doomed.size() > 6)
                    continue;
                // Marked before anything is destroyed, so that the cleanup of a parent does not
                // turn its doomed children into new roots.
                for (int d : doomed)
                    t[d]->GetGameObjectPtr()->MarkBeingDestroyed();
                t[x]->RemoveFromParentForDestroy();
                for (int d : doomed)
                {
                    // Fetched before the transform goes, as the pointer to the game object is read
                    // from it.
                    GameObject* go = t[d]->GetGameObjectPtr();
                    DestroySingleObject(t[d]);
                    DestroySingleObject(go);
                    model.alive[d] = false;
                }
                model.Detach(x);
            }
            else
            {
                // A lone transform destroyed in the middle of a tree: its
                // children become roots.
                std::vector<int> kids = model.children[x];
                GameObject* go = t[x]->GetGameObjectPtr();
                DestroySingleObject(t[x]);
                DestroySingleObject(go);
                model.alive[x] = false;
                model.Detach(x);
                for (int k : kids)
                    model.parent[k] = -1;
                model.children[x].clear();
            }

            for (int i = 0; i < kNodes; ++i)
            {
                if (!model.alive[i])
                    continue;
                ASSERT_EQ(t[i]->GetParent(), model.parent[i] >= 0 ? t[model.parent[i]] : nullptr) << "node " << i;
                ASSERT_EQ(static_cast<size_t>(t[i]->GetChildrenCount()), model.children[i].size());
                for (size_t c = 0; c < model.children[i].size(); ++c)
                    ASSERT_EQ(t[i]->GetChild(static_cast<int>(c)), t[model.children[i][c]]);
                // Blocks belong to whole trees, so checking the roots covers all nodes below them.
                // A root that has not needed a block yet is passed over.
                if (model.parent[i] < 0 && t[i]->GetHierarchy() != nullptr)
                    ExpectConsistentTree(t[i]);
            }
        }
        for (int i = 0; i < kNodes; ++i)
        {
            if (model.alive[i] && model.parent[i] < 0)
                ExpectConsistentTree(t[i]);
        }
    }
}

// Each refused call must return false, log nothing and leave both parents as they were.
TEST_F(TransformParentingTest, RefusalsChangeNothing)
{
    Transform* a = Node("a", nullptr);
    Transform* b = Node("b", a);
    Transform* c = Node("c", b);
    Transform* other = Node("other", nullptr);
    LogCapture log;
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        std::string message;
    };
    const Case cases[] = {
        {"under itself", [&] { return a->SetParent(a); }, ""},
        {"under its grandchild", [&] { return a->SetParent(c); }, ""},
        {"being destroyed", [&] {
             // The mark is set inside the call and stays, so this case sits last in the table.
             other->GetGameObjectPtr()->MarkBeingDestroyed();
             return c->SetParent(other);
         }, ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        log.Clear();
        EXPECT_FALSE(k.call());
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(a->GetParent(), nullptr);
        EXPECT_EQ(c->GetParent(), b);
    }
    // The current parent again: true, nothing sent.
    g_Log.clear();
    // Asking for the parent it already has succeeds at the very first comparison in SetParent,
    // before any message.
    EXPECT_TRUE(c->SetParent(b));
    EXPECT_TRUE(g_Log.empty());
    ExpectConsistentTree(a);
}

// The hook runs inside SetParent's first message and changes what the outer call has already
// checked; the outer call must notice and stop.
TEST_F(TransformParentingTest, AReceiverThatMovesOrDestroysDuringBeforeChangeStopsTheMove)
{
    Transform* root = Node("root", nullptr);
    Transform* t = Node("t", root, true);
    Transform* n = Node("n", root);
    Transform* elsewhere = Node("elsewhere", nullptr);

    g_OnBefore = [&](Recorder*) {
        g_OnBefore = nullptr;
        EXPECT_TRUE(t->SetParent(elsewhere));
    };
    // The outer call is false because t ended up under elsewhere and not under n, the parent it
    // was asked for.
    EXPECT_FALSE(t->SetParent(n));
    EXPECT_EQ(t->GetParent(), elsewhere);
    ExpectConsistentTree(root);
    ExpectConsistentTree(elsewhere);

    // Taken now, because n is destroyed first in the hook and cannot be asked afterwards.
    GameObject* ngo = n->GetGameObjectPtr();
    g_OnBefore = [&](Recorder*) {
        g_OnBefore = nullptr;
        DestroySingleObject(n);
        DestroySingleObject(ngo);
    };
    // This time t has not moved, but n is gone: the outer call finds that out by its id and does
    // not follow the pointer.
    EXPECT_FALSE(t->SetParent(n));
    EXPECT_EQ(t->GetParent(), elsewhere);
    ExpectConsistentTree(root);
    ExpectConsistentTree(elsewhere);
}

TEST_F(TransformParentingTest, BlocksGrowToTwiceTheNeed)
{
    Transform* p = Node("p", nullptr);
    Transform* c = Node("c", p);
    // Leaving for the root level gives c a block for exactly one node, so its capacity is 1 and
    // its free chain is empty.
    EXPECT_TRUE(c->SetParent(nullptr));
    TransformHierarchy* own = c->GetHierarchy();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->capacity, 1u);
    EXPECT_EQ(own->freeHead, -1);
    Transform* other = Node("other", nullptr);
    other->EnsureHierarchy();
    // One node joins a full block of one: the need is 2, doubled to 4.
    EXPECT_TRUE(other->SetParent(c));
    EXPECT_EQ(c->GetHierarchy()->capacity, 4u);
    ExpectConsistentTree(c);
    // The next two fit without growing.
    Transform* x = Node("x", nullptr);
    Transform* y = Node("y", nullptr);
    TransformHierarchy* grown = c->GetHierarchy();
    // Two nodes are used and x and y bring it to 3 and then 4, which is still within the capacity,
    // so the block must stay the same one.
    EXPECT_TRUE(x->SetParent(c));
    EXPECT_TRUE(y->SetParent(other));
    EXPECT_EQ(c->GetHierarchy(), grown);
    ExpectConsistentTree(c);
}

// The chain runs r a a1 a2 b b1 at first. Moving a under b1 must relink the three nodes without
// copying them.
TEST_F(TransformParentingTest, WithinOneBlockNodesKeepTheirIndices)
{
    Transform* r = Node("r", nullptr);
    Transform* a = Node("a", r);
    Node("a1", a);
    Node("a2", a);
    Transform* b = Node("b", r);
    Transform* b1 = Node("b1", b);
    TransformHierarchy* h = r->GetTransformAccess().hierarchy;
    std::vector<Transform*> before;
    PreOrder(a, before);
    // The indices before the move; since nodes are relinked and not copied, they must still hold
    // afterwards.
    std::vector<uint32_t> indices;
    for (Transform* x : before)
        indices.push_back(x->GetNodeIndex());

    TransformHierarchyChangeSystemHandle kind4 =
        GetTransformHierarchyChangeDispatch().RegisterSystem(kHierarchyChangeReparented, &OnStructure);
    m_Structure.push_back(kind4);
    // Interest is set for a and its two children only, so the callback's count shows exactly the
    // moved nodes.
    for (Transform* x : before)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*h, x->GetNodeIndex(), kind4, true);
    const uint32_t rootSize = h->subtreeSize[0];

    EXPECT_TRUE(a->SetParent(b1, Transform::kLocalPositionStays));
    EXPECT_EQ(r->GetHierarchy(), h);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i]->GetNodeIndex(), indices[i]);
    // b1 had no children, so a has to follow it directly in the chain.
    EXPECT_EQ(h->nextNode[b1->GetNodeIndex()], static_cast<int32_t>(a->GetNodeIndex()));
    // b and b1 plus the three moved nodes make 5. The root lost three and got them back, so its
    // size is unchanged.
    EXPECT_EQ(h->subtreeSize[b->GetNodeIndex()], 5u);
    EXPECT_EQ(h->subtreeSize[0], rootSize);
    // All three nodes are reported in one call.
    EXPECT_EQ(g_Structure, std::vector<std::string>{"3"});
    ExpectConsistentTree(r);
}

// Compares with a tolerance per component, since the poses pass through several matrix and
// quaternion steps.
void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformParentingTest, KeepingTheWorldPlacement)
{
    Transform* scaled = Node("scaled", nullptr);
    scaled->SetLocalScaleNotify(Vector3f(2, 2, 2));
    scaled->SetLocalPositionNotify(Vector3f(1, 0, 0));
    Transform* plain = Node("plain", nullptr);
    Transform* child = Node("child", scaled);
    child->SetLocalPositionNotify(Vector3f(0, 1, 0));

    // Worked by hand: world position (1, 2, 0), scale 2.
    EXPECT_TRUE(child->SetParent(plain, Transform::kWorldPositionStays));
    ExpectNear(child->GetPosition(), Vector3f(1, 2, 0));
    ExpectNear(child->GetLocalScale(), Vector3f(2, 2, 2));

    // Now the local position (1, 2, 0) is kept and the world position follows the parent: 1 + 2 *
    // 1 = 3 and 2 * 2 = 4.
    EXPECT_TRUE(child->SetParent(scaled, Transform::kLocalPositionStays));
    ExpectNear(child->GetLocalScale(), Vector3f(2, 2, 2));
    ExpectNear(child->GetPosition(), Vector3f(1 + 2 * 1, 2 * 2, 0));

    // Under a rotated, uniformly scaled parent into another rotated one.
    Transform* turned = Node("turned", nullptr);
    turned->SetLocalRotationNotify(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7f));
    turned->SetLocalPositionNotify(Vector3f(-3, 1, 2));
    // All scales in this test are uniform, so the world scale stays three plain factors even
    // between rotated parents.
    turned->SetLocalScaleNotify(Vector3f(0.5f, 0.5f, 0.5f));
    child->SetLocalRotationNotify(AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3f));
    const Vector3f position = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();
    const Vector3f lossy = child->GetLossyScale();
    EXPECT_TRUE(child->SetParent(turned, Transform::kWorldPositionStays));
    ExpectNear(child->GetPosition(), position);
    ExpectNear(child->GetLossyScale(), lossy);
    const Quaternionf now = child->GetRotation();
    // A quaternion and its negative describe the same rotation, so the dot product may come out as
    // 1 or -1.
    EXPECT_NEAR(std::fabs(Dot(now, rotation)), 1.0f, 1e-5f);
    // And out to a root.
    EXPECT_TRUE(child->SetParent(nullptr, Transform::kWorldPositionStays));
    ExpectNear(child->GetLocalPosition(), position);
    ExpectNear(child->GetLocalScale(), lossy);
}

// The two-component values are padded with z = 0 so that ExpectNear's tolerance serves for them
// too.
void ExpectRectState(UI::RectTransform* t, Vector2f sizeDelta, Vector2f anchored, Vector3f local, Vector3f world)
{
    ExpectNear(Vector3f(t->GetSizeDelta().x, t->GetSizeDelta().y, 0), Vector3f(sizeDelta.x, sizeDelta.y, 0));
    ExpectNear(Vector3f(t->GetAnchoredPosition().x, t->GetAnchoredPosition().y, 0),
               Vector3f(anchored.x, anchored.y, 0));
    ExpectNear(t->GetLocalPosition(), local);
    ExpectNear(t->GetPosition(), world);
}

TEST_F(TransformParentingTest, RectTransformKeepsItsSizeAndWorldPosition)
{
    // from: a plain root at (10, 20); its parent rect is empty, so a child
    // stretched over it is exactly its size delta (40, 30) with the pivot at
    // its anchored position (5, 6): world (15, 26), rect (-20, -15, 40, 30).
    Transform* from = Node("from", nullptr);
    from->SetLocalPositionNotify(Vector3f(10, 20, 0));
    // to: a rect root at (100, 200), rect (-100, -50, 200, 100), scale 2.
    UI::RectTransform* to = RectNode("to", nullptr);
    to->SetSizeDelta(Vector2f(200, 100));
    to->SetAnchoredPosition(Vector2f(100, 200));
    to->SetLocalScaleNotify(Vector3f(2, 2, 2));
    ExpectNear(to->GetPosition(), Vector3f(100, 200, 0));

    auto stretched = [&](const char* name) {
        UI::RectTransform* t = RectNode(name, from);
        t->SetAnchorMin(Vector2f(0, 0));
        t->SetAnchorMax(Vector2f(1, 1));
        t->SetSizeDelta(Vector2f(40, 30));
        t->SetAnchoredPosition(Vector2f(5, 6));
        // The start is checked as well, so a later mismatch can be put down to the move.
        ExpectRectState(t, Vector2f(40, 30), Vector2f(5, 6), Vector3f(5, 6, 0), Vector3f(15, 26, 0));
        return t;
    };

    // Keeping the world placement. The anchors now span (200, 100), so the
    // size delta drops by that to keep the size (40, 30); the pivot stays at
    // world (15, 26), which under the parent's scale 2 is local
    // ((15 - 100) / 2, (26 - 200) / 2) = (-42.5, -87), and with the pivot
    // offset of the new size delta (-80, -35) cancelling the anchor centre
    // (0, 0) that is also the anchored position.
    UI::RectTransform* kept = stretched("kept");
    EXPECT_TRUE(kept->SetParent(to, Transform::kWorldPositionStays));
    ExpectRectState(kept, Vector2f(-160, -70), Vector2f(-42.5f, -87), Vector3f(-42.5f, -87, 0), Vector3f(15, 26, 0));
    const Rectf rect = kept->GetRect();
    EXPECT_FLOAT_EQ(rect.x, -20);
    EXPECT_FLOAT_EQ(rect.y, -15);
    EXPECT_FLOAT_EQ(rect.width, 40);
    EXPECT_FLOAT_EQ(rect.height, 30);
    // The world scale was 1 and the new parent scales by 2, so the kept scale is 1 / 2.
    ExpectNear(kept->GetLocalScale(), Vector3f(0.5f, 0.5f, 0.5f));

    // Out to a root: the anchors span nothing again, so the size delta is the
    // size, and the anchored position is the world position.
    EXPECT_TRUE(kept->SetParent(nullptr, Transform::kWorldPositionStays));
    ExpectRectState(kept, Vector2f(40, 30), Vector2f(15, 26), Vector3f(15, 26, 0), Vector3f(15, 26, 0));

    // Keeping the local values instead: the fields stay, so the rect grows by
    // the anchor span to (240, 130) and the pivot lands at x = -100 + 5 - 20
    // + 120 = 5, y = -50 + 6 - 15 + 65 = 6, world (100 + 2 * 5, 200 + 2 * 6).
    UI::RectTransform* local = stretched("local");
    EXPECT_TRUE(local->SetParent(to, Transform::kLocalPositionStays));
    ExpectRectState(local, Vector2f(40, 30), Vector2f(5, 6), Vector3f(5, 6, 0), Vector3f(110, 212, 0));
    // The width is the anchor span plus the size delta, 200 + 40; the height is 100 + 30.
    EXPECT_FLOAT_EQ(local->GetRect().width, 240);
    EXPECT_FLOAT_EQ(local->GetRect().height, 130);
    ExpectConsistentTree(to);
}

TEST_F(TransformParentingTest, MessageAndDispatchOrder)
{
    Transform* oldParent = Node("old", nullptr, true);
    Transform* t = Node("t", oldParent, true);
    Node("tc", t, true);
    Transform* newParent = Node("new", nullptr, true);
    newParent->EnsureHierarchy();
    // Drops whatever building the two trees has logged, so the log holds only the move below.
    g_Log.clear();
    EXPECT_TRUE(t->SetParent(newParent, Transform::kLocalPositionStays));
    // Each stage goes through the whole subtree, parent first, before the next begins: the
    // announcement, the change masks, then the parent change. The old parent hears of its children
    // before the new one does.
    const std::vector<std::string> expected = {
        "t:before", "tc:before", "t:changed139", "tc:changed155", "t:parent", "tc:parent", "old:children",
        "new:children"};
    EXPECT_EQ(g_Log, expected);

    // Sibling moves: a move to the last place when already last still tells.
    Transform* s = Node("s", newParent, true);
    g_Log.clear();
    s->SetAsLastSibling();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"s:changed512", "new:children"}));
    g_Log.clear();
    // s is already at index 1 behind t, so the move returns early and nothing is sent.
    s->SetSiblingIndex(1);
    EXPECT_TRUE(g_Log.empty());
    s->SetAsFirstSibling();
    EXPECT_EQ(newParent->GetChild(0), s);
    EXPECT_EQ(s->GetSiblingIndex(), 0);
    // t was first and is pushed back by one place when s goes in front of it.
    EXPECT_EQ(t->GetSiblingIndex(), 1);
    ExpectConsistentTree(newParent);
}

TEST_F(TransformParentingTest, SceneRootLists)
{
    // NewScene makes its scene the active one, so after these two calls the second is active and
    // the first is not.
    Scene* first = NewScene();
    Scene* active = NewScene();
    Transform* r = Node("r", nullptr);
    // An awakened root joins the active scene; this one is moved to the first.
    Scene::RemoveRootTransform(r);
    first->AddRootTransform(r);
    Transform* c = Node("c", r);
    EXPECT_EQ(c->GetRootScene(), first);
    // c leaves r, whose scene is the first and not the active one; it must follow r and stand
    // behind it in the list.
    EXPECT_TRUE(c->SetParent(nullptr));
    EXPECT_EQ(c->GetScene(), first);
    EXPECT_EQ(first->GetRootCount(), 2u);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    // Gaining a parent takes c out of the root list again, leaving r alone there.
    EXPECT_TRUE(c->SetParent(r));
    EXPECT_FALSE(c->IsSceneRoot());
    EXPECT_EQ(first->GetRootCount(), 1u);
    // A root outside any list: children leaving it go to the active scene.
    Transform* loose = Node("loose", nullptr);
    Scene::RemoveRootTransform(loose);
    Transform* lc = Node("lc", loose);
    // The old tree is in no scene, so SetParent falls back to the active one.
    EXPECT_TRUE(lc->SetParent(nullptr));
    EXPECT_EQ(lc->GetScene(), active);
    GameObject* rgo = r->GetGameObjectPtr();
    // Destroying r turns its child c into a root of the same scene: r leaves the list and c joins
    // it, so the count stays at 1.
    DestroySingleObject(r);
    DestroySingleObject(rgo);
    EXPECT_EQ(first->GetRootCount(), 1u);
    EXPECT_EQ(first->GetFirstRoot(), c);
}

// The tree has two children named "a", of which only the second has a "b", an inactive branch, a
// name starting with a dot, and a "Player" with a child "Ship" to tell whole names from mere
// prefixes.
TEST_F(TransformParentingTest, FindByPath)
{
    Transform* root = Node("Root", nullptr);
    Transform* a1 = Node("a", root);
    Transform* a2 = Node("a", root);
    Transform* b = Node("b", a2);
    Transform* hidden = Node("hidden", root, false, false);
    Node("deep", hidden);
    Transform* player = Node("Player", nullptr);
    Node("Ship", player);
    Transform* dot = Node(".x", root);
    struct Case
    {
        Transform* from;
        const char* path;
        bool activeOnly;
        Transform* expected;
    };
    // "a/b" has to go back from the first "a" to the second. "/b" fails because b is not a root,
    // and "/PlayerShip/Gun" because "Player" matches just the start of the segment.
    const Case cases[] = {
        {root, "", false, root},
        {root, "a/b", false, b},
        {root, "a", false, a1},
        {b, "..", false, a2},
        {b, "../../a", false, a1},
        {root, "..", false, nullptr},
        {root, ".x", false, dot},
        {root, "hidden/deep", false, hidden->GetChild(0)},
        {root, "hidden", true, nullptr},
        {root, "/Root/a/b", false, b},
        {root, "a/", false, a1},
        {b, "/b", false, nullptr},
        {root, "/PlayerShip/Gun", false, nullptr},
        {root, "/Player/Ship", false, player->GetChild(0)},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(k.from->Find(k.path, k.activeOnly), k.expected);
    }
    EXPECT_EQ(FindActiveTransformByPath("Root/a/b"), b);
    // The lookup from the active objects also refuses inactive ones on the way, so the path stops
    // at "hidden".
    EXPECT_EQ(FindActiveTransformByPath("Root/hidden/deep"), nullptr);
    EXPECT_EQ(FindActiveTransformByPath("PlayerShip"), nullptr);
    EXPECT_EQ(FindActiveTransformByPath("/"), nullptr);
    EXPECT_EQ(std::string(BuildTransformPath(b, nullptr).c_str()), "Root/a/b");
    EXPECT_EQ(std::string(BuildTransformPath(b, root).c_str()), "a/b");
    EXPECT_EQ(std::string(BuildTransformPath(b, b).c_str()), "");
    // player is no ancestor of b, so it is ignored and the full path results.
    EXPECT_EQ(std::string(BuildTransformPath(b, player).c_str()), "Root/a/b");
    EXPECT_EQ(b->GetDepth(), 2);
    EXPECT_TRUE(b->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(b));
}

TEST_F(TransformParentingTest, FindStopsBeyondTheNestingLimit)
{
    Transform* root = Node("r", nullptr);
    std::string path;
    for (int i = 0; i < 2100; ++i)
        path += "../";
    Transform* leaf = Node("leaf", root);
    // Each segment is one nested call: 1,801 fit under the limit, 2,201 do
    // not.
    std::string deep = "..";
    // Goes up to the root and down to the leaf over and over: 1 + 2 * 900 = 1,801 segments, ending
    // at the root.
    for (int i = 0; i < 900; ++i)
        deep += "/leaf/..";
    EXPECT_EQ(leaf->Find(deep.c_str()), root);
    std::string tooDeep = "..";
    // The same walk with 1 + 2 * 1,100 = 2,201 segments passes the limit of 2,000, so null comes
    // back although each step exists.
    for (int i = 0; i < 1100; ++i)
        tooDeep += "/leaf/..";
    EXPECT_EQ(leaf->Find(tooDeep.c_str()), nullptr);
    EXPECT_EQ(root->Find(path.c_str()), nullptr);
}

// The new transform must take over the old one's parent, slot, children, node and local position,
// and for a root also its place in the scene.
TEST_F(TransformParentingTest, ReplacingTheTransformComponent)
{
    Scene* scene = NewScene();
    Transform* p = Node("p", nullptr);
    Scene::RemoveRootTransform(p);
    scene->AddRootTransform(p);
    Transform* t = Node("t", p);
    Transform* c = Node("c", t);
    t->SetLocalPositionNotify(Vector3f(4, 5, 6));
    GameObject* go = t->GetGameObjectPtr();
    // Kept to check that the replacement takes over the very same node and not a new one.
    const uint32_t node = t->GetNodeIndex();
    Transform* n = Produce<Transform>();
    go->ReplaceTransformComponent(n);
    EXPECT_EQ(go->QueryTransform(), n);
    EXPECT_EQ(n->GetParent(), p);
    EXPECT_EQ(p->GetChild(0), n);
    EXPECT_EQ(c->GetParent(), n);
    EXPECT_EQ(n->GetNodeIndex(), node);
    EXPECT_EQ(n->GetLocalPosition(), Vector3f(4, 5, 6));
    ExpectConsistentTree(p);

    // The root's place in its scene moves too.
    GameObject* pgo = p->GetGameObjectPtr();
    Transform* m = Produce<Transform>();
    pgo->ReplaceTransformComponent(m);
    EXPECT_EQ(scene->GetFirstRoot(), m);
    EXPECT_EQ(scene->GetRootCount(), 1u);
    ExpectConsistentTree(m);

    LogCapture log;
    // n already belongs to another game object, so the replacement is refused with one log entry
    // and m stays in place.
    pgo->ReplaceTransformComponent(n);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(pgo->QueryTransform(), m);
}

TEST_F(TransformParentingTest, ARectTransformTakesOverTheLocalPlacement)
{
    // Under a plain parent the parent rect is empty, so the pivot sits at the
    // anchored position: only when that is taken from the old local x and y
    // does the object stay at (3, 4, 5) once its rect is computed.
    Transform* p = Node("p", nullptr);
    Transform* direct = Node("direct", p);
    direct->SetLocalPositionNotify(Vector3f(3, 4, 5));
    UI::RectTransform* replacement = Produce<UI::RectTransform>();
    direct->GetGameObjectPtr()->ReplaceTransformComponent(replacement);
    EXPECT_EQ(replacement->GetAnchoredPosition(), Vector2f(3, 4));
    // Asking for the rectangle has it computed, the point at which a wrong anchored position would
    // move the object.
    replacement->GetRect();
    ExpectNear(replacement->GetLocalPosition(), Vector3f(3, 4, 5));

    // The same through adding the component, whose reset after the
    // replacement keeps the anchored position.
    Transform* added = Node("added", p);
    added->SetLocalPositionNotify(Vector3f(-7, 8, 1));
    GameObject* go = added->GetGameObjectPtr();
    UI::RectTransform* rect = AddComponent<UI::RectTransform>(*go);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(go->QueryTransform(), rect);
    EXPECT_EQ(rect->GetParent(), p);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(-7, 8));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));
    rect->GetRect();
    ExpectNear(rect->GetLocalPosition(), Vector3f(-7, 8, 1));
    ExpectConsistentTree(p);
}

TEST_F(TransformParentingTest, ReparentingDuringAnActivationPassIsRefused)
{
    const std::string refusal = "Cannot change GameObject hierarchy while activating or deactivating the parent.";
    Transform* parent = Node("parent", nullptr);
    Transform* child = Node("child", parent);
    Transform* elsewhere = Node("elsewhere", nullptr);
    Transform* stray = Node("stray", nullptr);
    void* memory = MemoryAllocate(sizeof(DeactivationHook), 16, kMemBaseObject, 0, __FILE__, __LINE__);
    DeactivationHook* hook = new (memory) DeactivationHook(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceIDAndRegister(hook);
    m_Created.push_back(hook->GetInstanceID());
    hook->name = "hook";
    child->GetGameObjectPtr()->AddComponentInternal(hook);

    // The child's hook runs while the parent's pass is under way: the child
    // may not leave the parent, nor may another transform join it.
    bool leftParent = true, joinedParent = true;
    g_OnDeactivate = [&] {
        leftParent = child->SetParent(elsewhere, Transform::kWorldPositionStays);
        joinedParent = stray->SetParent(parent, Transform::kWorldPositionStays);
    };
    LogCapture log;
    // Runs the child's hook in the middle of the parent's pass. The first attempt is refused
    // because of the current parent, the second because of the new one.
    parent->GetGameObjectPtr()->Deactivate(0);
    g_OnDeactivate = nullptr;
    EXPECT_FALSE(leftParent);
    EXPECT_FALSE(joinedParent);
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // Each refusal is logged with the id of the transform that was to move, in the order in which
    // the hook tried them.
    const InstanceID expectedIDs[] = {child->GetInstanceID(), stray->GetInstanceID()};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].type, LogType_Error);
        EXPECT_EQ(entries[i].message, refusal);
        EXPECT_EQ(entries[i].instanceID, expectedIDs[i]);
    }
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(stray->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildrenCount(), 1);
    ExpectConsistentTree(parent);
    ExpectConsistentTree(stray);

    // Once the pass is over the same moves go through.
    EXPECT_TRUE(child->SetParent(elsewhere, Transform::kWorldPositionStays));
    EXPECT_TRUE(stray->SetParent(parent, Transform::kWorldPositionStays));
    // Still the two entries from the pass: the moves that now succeed log nothing.
    EXPECT_EQ(log.Count(), 2u);
}
} // namespace
