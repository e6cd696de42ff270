// Destroying objects: whole hierarchies through the deletion batches (what
// runs where, batch sizes, persistent objects), the refusals and their texts,
// components destroyed one at a time, and destruction after a delay.
#include "Runtime/BaseClasses/DestroyObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace
{
// Spelled out again because the constants in DestroyObject.cpp sit in an unnamed namespace and
// cannot be reached from here. A change of wording there must be repeated here.
const char* const kMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

// Order matters to the tests that compare the whole list, so they clear it after their scene is
// set up. Entries read "deactivate <name> <mode>" or "destroying <name>".
std::vector<std::string> g_DestroyEvents;

// Where the clean-up and the destructor of each probe ran. Written by the main
// thread and the deletion thread; read after the deletion thread is joined.
struct ProbeLog
{
    std::atomic<int> cleanups{0};
    std::atomic<int> cleanupsOffMain{0};
    std::atomic<int> destructors{0};
    std::atomic<int> destructorsOnMain{0};
};

// A plain component (Component's class) that records its callbacks and runs
// an optional action from each.
class ProbeComponent : public Dorod::Component
{
public:
    ProbeComponent(MemLabel label, ObjectCreationMode mode) : Dorod::Component(label, mode) {}
    // In a batched destroy this runs on the deletion thread, possibly after the destroying call
    // has returned. A ProbeLog on a test's stack must therefore outlive the join of that thread.
    // Probes made without a log count nothing.
    ~ProbeComponent() override
    {
        if (log != nullptr)
        {
            ++log->destructors;
            if (Thread::CurrentThreadIsMainThread())
                ++log->destructorsOnMain;
        }
    }
    void Deactivate(int deactivateMode) override
    {
        // The mode digit tells the callers apart: 1 comes from destroying a single component, 2
        // from destroying a hierarchy, and 0 from the plain Deactivate calls in these tests.
        g_DestroyEvents.push_back("deactivate " + name + " " + std::to_string(deactivateMode));
        if (onDeactivate)
            onDeactivate();
    }
    void GameObjectWillBeDestroyed() override
    {
        // Recorded before the action runs, so when the action starts another destruction, this
        // probe's entry still precedes whatever that one adds.
        g_DestroyEvents.push_back("destroying " + name);
        if (onWillBeDestroyed)
            onWillBeDestroyed();
    }
    // Counts the half of a destruction that belongs on the main thread, while the destructor
    // counts the other half. The base clean-up still has to run, hence the forwarding call at the
    // end.
    void CleanupBeforeDestroy() override
    {
        if (log != nullptr)
        {
            ++log->cleanups;
            if (!Thread::CurrentThreadIsMainThread())
                ++log->cleanupsOffMain;
        }
        Dorod::Component::CleanupBeforeDestroy();
    }

    std::string name;
    ProbeLog* log = nullptr;
    std::function<void()> onDeactivate;
    std::function<void()> onWillBeDestroyed;
};

// Every record the deletion thread read: its slots.
struct DestroyRecordLog
{
    // Called on the deletion thread, so the list is guarded by the mutex. The slots are copied as
    // bare pointers, and their objects are freed afterwards: tests may compare or count them but
    // must not follow them.
    static void Observe(void* userData, uint32_t count, Object* const* slots)
    {
        DestroyRecordLog& log = *static_cast<DestroyRecordLog*>(userData);
        std::lock_guard<std::mutex> lock(log.mutex);
        log.records.emplace_back(slots, slots + count);
    }
    std::mutex mutex;
    std::vector<std::vector<Object*>> records;
};

// A record has its full number of slots even when the batch was not filled, and the unused ones
// are null. A batch of 44 objects therefore shows 256 slots, of which this counts 44.
size_t NonNull(const std::vector<Object*>& slots)
{
    size_t n = 0;
    for (Object* slot : slots)
        n += slot != nullptr ? 1 : 0;
    return n;
}

// Records which IDs were marked unloaded; the rest answers "no file".
class RecordingPersistentManager : public PersistentManager
{
public:
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreaded(InstanceID) override { return nullptr; }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID) override { return false; }
    void DetachObjectFromFile(InstanceID, PersistentManagerDetachMode) override {}
    void MarkObjectUnloaded(InstanceID id) override { unloaded.push_back(id); }
    void InstanceIDToLocalIdentifier(InstanceID, LocalSerializedObjectIdentifier&) override {}
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, InstanceID&) override {}
    std::vector<InstanceID> unloaded;
};

// Works only for classes with a type of their own. ProbeComponent shares Component's type, so
// NewNode has to build it by hand.
template<class T>
T* Produce(MemLabel label = kMemBaseObject)
{
    return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, label, kCreateObjectDefault));
}

// Shared scene building and leak checks. Objects are remembered by instance ID instead of by
// pointer, because most tests destroy some of them and a stale ID can still be looked up without
// harm.
class DestroyObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        g_DestroyEvents.clear();
        // Baselines for the leak checks in TearDown. They are differences, not absolute counts,
        // since the engine start-up and other tests may leave objects registered.
        m_LiveBlocks = GetTransformChangeDispatch().GetLiveHierarchyCount();
        m_Registered = GetRegisteredObjectCount();
    }

    void TearDown() override
    {
        // Newest first, so a node's components go before the node and children made after their
        // parent go before it. IDs that no longer resolve were destroyed by the test itself and
        // are skipped.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            if (Object* object = FindObjectInRegistry(*it))
            {
                // A test that failed to destroy a persistent object leaves the flag set.
                // DestroySingleObject is used since the guarded entry point would refuse
                // transforms and asset bundles.
                object->SetPersistentFlag(false);
                DestroySingleObject(object);
            }
        }
        // The observer writes to m_Records, a member of this fixture, so the observed thread has
        // to end before the fixture does. The shared thread is then started again for the tests
        // that follow. A test may already have joined its thread, so the stop can be the second
        // one.
        if (m_OwnThread)
        {
            StopBatchDeleteThread();
            EXPECT_TRUE(StartBatchDeleteThread());
        }
        EXPECT_EQ(GetRegisteredObjectCount(), m_Registered);
        EXPECT_EQ(GetTransformChangeDispatch().GetLiveHierarchyCount(), m_LiveBlocks);
        g_DestroyEvents.clear();
    }

    // Replaces the shared deletion thread by one whose records this test sees.
    void StartObservedDeletionThread()
    {
        StopBatchDeleteThread();
        // Set before the start is checked, so that TearDown brings the shared thread back even
        // when starting the observed one fails.
        m_OwnThread = true;
        ASSERT_TRUE(StartBatchDeleteThread(kBatchDeleteRingSize, &DestroyRecordLog::Observe, &m_Records));
    }
    // Joins the test's deletion thread: everything queued is freed after it.
    void JoinDeletionThread() { StopBatchDeleteThread(); }

    // Must be called while the object is alive, as it reads the instance ID. Returns its argument
    // so that a creation can be wrapped in place.
    Object* Track(Object* object)
    {
        m_Created.push_back(object->GetInstanceID());
        return object;
    }

    // A game object with a transform and one probe component named name, its
    // own active flag set unless active is false.
    GameObject* NewNode(const std::string& name, GameObject* parent = nullptr, ProbeLog* log = nullptr,
                        bool active = true)
    {
        GameObject* go = static_cast<GameObject*>(Track(Produce<GameObject>()));
        go->SetName(name.c_str());
        // The transform is added first and so becomes component 0, the probe component 1. ProbeOf
        // and the tests that index components directly depend on this order.
        go->AddComponentInternal(static_cast<Transform*>(Track(Produce<Transform>())));
        // Allocation, construction and registration are done step by step here, with the same
        // memory label for the block and the constructor. Without the registration the probe would
        // have no ID for Track, StillAlive or the registry checks.
        void* memory = MemoryAllocate(sizeof(ProbeComponent), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        ProbeComponent* probe = new (memory) ProbeComponent(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateInstanceIDAndRegister(probe);
        Track(probe);
        probe->name = name;
        probe->log = log;
        go->AddComponentInternal(probe);
        if (active)
            go->Activate();
        if (parent != nullptr)
        {
            // The local position is kept, so with default transforms a child stays at its parent's
            // origin.
            EXPECT_TRUE(go->QueryTransform()->SetParent(parent->QueryTransform(), Transform::kLocalPositionStays));
        }
        return go;
    }

    // Valid only for nodes from NewNode whose probe is still attached. The cast is unchecked.
    static ProbeComponent* ProbeOf(GameObject* go) { return static_cast<ProbeComponent*>(go->GetComponentAtIndex(1)); }
    static bool Alive(InstanceID id) { return FindObjectInRegistry(id) != nullptr; }

    std::vector<InstanceID> m_Created;
    DestroyRecordLog m_Records;
    bool m_OwnThread = false;
    uint32_t m_LiveBlocks = 0;
    size_t m_Registered = 0;
};

// Follows one large destroy from end to end: what has happened when the call returns, what the
// handlers saw, which thread did which step, and the order in which the objects reached the
// deletion thread.
TEST_F(DestroyObjectTest, HierarchyGoesThroughTheDeletionThreadInPostOrder)
{
    StartObservedDeletionThread();
    ProbeLog log;
    // 400 nodes, each with three children: node i hangs below (i - 1) / 3.
    const int kNodes = 400;
    std::vector<GameObject*> nodes;
    std::vector<InstanceID> ids;
    for (int i = 0; i < kNodes; ++i)
    {
        // Nodes 1 to 3 hang below node 0, nodes 4 to 6 below node 1, and node 399 below node 132.
        // A parent always has the smaller index, so it exists when its child is made.
        nodes.push_back(NewNode("n" + std::to_string(i), i == 0 ? nullptr : nodes[(i - 1) / 3], &log));
        ids.push_back(nodes[i]->GetInstanceID());
        ids.push_back(nodes[i]->GetComponentAtIndex(0)->GetInstanceID());
        ids.push_back(nodes[i]->GetComponentAtIndex(1)->GetInstanceID());
    }
    nodes[0]->Activate();
    // The last node is a leaf. The count of 400 deactivations further down needs the tree to be
    // active to its ends.
    ASSERT_TRUE(nodes[kNodes - 1]->IsActive());
    // Three entries per node: the game object at 3 * i, its transform at 3 * i + 1 and its probe
    // at 3 * i + 2. After the destroy these serve only as keys for comparison.
    std::vector<Object*> pointers;
    for (GameObject* go : nodes)
    {
        pointers.push_back(go);
        pointers.push_back(go->GetComponentAtIndex(0));
        pointers.push_back(go->GetComponentAtIndex(1));
    }
    const uint32_t blocksWithTree = GetTransformChangeDispatch().GetLiveHierarchyCount();
    // The whole tree shares one hierarchy block, hence one more than the baseline whatever the
    // number of nodes.
    ASSERT_EQ(blocksWithTree, m_LiveBlocks + 1);

    LogCapture capture;
    Object::DestroyImmediateChecked(nodes[0]);
    EXPECT_EQ(capture.Count(), 0u);
    // Checked before the join on purpose: the objects must have left the registry, and the tree's
    // block must be gone, by the time the call returns, however far the deletion thread has got.
    for (InstanceID id : ids)
        EXPECT_FALSE(Alive(id));
    EXPECT_EQ(GetTransformChangeDispatch().GetLiveHierarchyCount(), m_LiveBlocks);

    // Every probe was deactivated for destruction and told before it went.
    int deactivations = 0;
    int warnings = 0;
    for (const std::string& event : g_DestroyEvents)
    {
        // rfind with position 0 is a prefix test. The mode is the last character, so "deactivate
        // n12 2" counts, while a mode of 0 or 1 would not.
        deactivations += event.rfind("deactivate ", 0) == 0 && event.back() == '2' ? 1 : 0;
        warnings += event.rfind("destroying ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(deactivations, kNodes);
    EXPECT_EQ(warnings, kNodes);

    // The probe counters and m_Records are complete only after this. Read earlier, they could miss
    // batches still in the queue.
    JoinDeletionThread();
    EXPECT_EQ(log.cleanups.load(), kNodes);
    EXPECT_EQ(log.cleanupsOffMain.load(), 0);
    EXPECT_EQ(log.destructors.load(), kNodes);
    EXPECT_EQ(log.destructorsOnMain.load(), 0);

    // 1,200 objects: four full batches and one of 176.
    ASSERT_EQ(m_Records.records.size(), 5u);
    // Numbers the objects across the records in the order the thread read them. The size is taken
    // before the insertion, so the first object gets 0 and the next 1. A pointer listed twice
    // keeps its first number and would leave the map short of 1,200.
    std::map<Object*, size_t> position;
    for (const std::vector<Object*>& record : m_Records.records)
    {
        EXPECT_EQ(record.size(), kBatchDeleteMaxObjects);
        for (Object* slot : record)
        {
            if (slot != nullptr)
                position.emplace(slot, position.size());
        }
    }
    EXPECT_EQ(NonNull(m_Records.records.back()), 1200u - 4 * kBatchDeleteMaxObjects);
    ASSERT_EQ(position.size(), pointers.size());
    for (int i = 0; i < kNodes; ++i)
    {
        Object* go = pointers[3 * i];
        // For each node: transform before probe, as in the component list, and transform before
        // game object. The check on the parent then proves children first, for example node 4
        // (entry 12) before node 1 (entry 3).
        EXPECT_LT(position[pointers[3 * i + 1]], position[go]);
        EXPECT_LT(position[pointers[3 * i + 1]], position[pointers[3 * i + 2]]);
        if (i > 0)
        {
            EXPECT_LT(position[go], position[pointers[3 * ((i - 1) / 3)]]);
        }
    }
}

// Destroying a branch must only cut it out of a hierarchy that lives on. Of the four nodes root
// and keep remain, so the root's subtree size is 2 and the surviving child moves to index 0.
TEST_F(DestroyObjectTest, SubtreeLeavesItsParentAndTheParentsBlockIntact)
{
    GameObject* root = NewNode("root");
    GameObject* keep = NewNode("keep", root);
    GameObject* gone = NewNode("gone", root);
    GameObject* below = NewNode("below", gone);
    const InstanceID goneID = gone->GetInstanceID();
    const InstanceID belowID = below->GetInstanceID();
    root->Activate();
    Transform* rootTransform = root->QueryTransform();
    keep->QueryTransform()->SetLocalPositionNotify(Vector3f(1.0f, 2.0f, 3.0f));

    Object::DestroyImmediateChecked(gone);
    EXPECT_FALSE(Alive(goneID));
    EXPECT_FALSE(Alive(belowID));
    ASSERT_EQ(rootTransform->GetChildrenCount(), 1);
    EXPECT_EQ(rootTransform->GetChild(0), keep->QueryTransform());
    ASSERT_NE(rootTransform->GetHierarchy(), nullptr);
    EXPECT_EQ(rootTransform->GetHierarchy()->subtreeSize[rootTransform->GetNodeIndex()], 2u);
    EXPECT_EQ(keep->QueryTransform()->GetPosition().y, 2.0f);
    EXPECT_EQ(GetTransformChangeDispatch().GetLiveHierarchyCount(), m_LiveBlocks + 1);
}

// 100 nodes of three objects make 300: AddToBatch commits the first 256 when the next object finds
// the batch full, and the last 44 go with the final commit.
TEST_F(DestroyObjectTest, ThreeHundredObjectsTakeTwoBatches)
{
    StartObservedDeletionThread();
    // A root and 99 children, each with a transform and a probe.
    GameObject* root = NewNode("root");
    for (int i = 1; i < 100; ++i)
        NewNode("c" + std::to_string(i), root);
    Object::DestroyImmediateChecked(root);
    JoinDeletionThread();
    ASSERT_EQ(m_Records.records.size(), 2u);
    EXPECT_EQ(NonNull(m_Records.records[0]), 256u);
    EXPECT_EQ(m_Records.records[1].size(), 256u);
    EXPECT_EQ(NonNull(m_Records.records[1]), 44u);
}

TEST_F(DestroyObjectTest, PersistentObjectsAreMarkedUnloaded)
{
    PersistentManager* old = GetPersistentManagerPtr();
    RecordingPersistentManager manager;
    SetPersistentManager(&manager);
    GameObject* root = NewNode("root");
    GameObject* child = NewNode("child", root);
    // Only the child and its transform are persistent. Its probe and the root's objects are not,
    // so they must be missing from the list.
    child->SetPersistentFlag(true);
    child->QueryTransform()->SetPersistentFlag(true);
    // Component before game object, the order in which the batch is filled. Read before the
    // destroy, because the pointers are dead afterwards.
    const std::vector<InstanceID> expected = {child->QueryTransform()->GetInstanceID(), child->GetInstanceID()};
    Object::DestroyImmediateChecked(root);
    // The recording manager is a local variable, so the old one goes back before it leaves scope.
    SetPersistentManager(old);
    EXPECT_EQ(manager.unloaded, expected);
}

// Each refusal must come before any handler runs or any state changes. The table is built once,
// but its lambdas capture go by reference, so each case works on the fresh target made in the
// loop.
TEST_F(DestroyObjectTest, RefusalsLogTheirTextAndKeepTheObject)
{
    struct Case
    {
        const char* name;
        // Sets the scene up and returns the object to destroy and the ID the
        // error names (-1: the object's own).
        std::function<Object*(InstanceID&)> arrange;
        bool skipDependencyCheck;
        std::string text;
    };
    GameObject* go = nullptr;
    uint32_t oldRestrictions = 0;
    const Case cases[] = {
        {"component in a restricted callback",
         [&](InstanceID& id) {
             oldRestrictions = SetExecutionRestrictions(kDisallowImmediateDestruction);
             id = -1;
             return ProbeOf(go);
         },
         false,
         "Destroying components immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead."},
        {"game object in a restricted callback",
         [&](InstanceID& id) {
             oldRestrictions = SetExecutionRestrictions(kDisallowImmediateDestruction);
             id = -1;
             return go;
         },
         false,
         "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead."},
        {"transform",
         [&](InstanceID& id) {
             id = -1;
             return go->QueryTransform();
         },
         false,
         "Can't destroy Transform component of 'target'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the transform component is not allowed."},
        {"transform, dependencies skipped",
         [&](InstanceID& id) {
             // With the dependency check skipped, the refusal comes from the separate transform
             // test in DestroyComponentChecked, which no flag turns off.
             id = -1;
             return go->QueryTransform();
         },
         true,
         "Can't destroy Transform component of 'target'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the Transform component is not allowed."},
        {"asset bundle",
         [&](InstanceID& id) {
             id = -1;
             return Track(Produce<AssetBundle>());
         },
         false, "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                "AssetBundle."},
        {"script component already being destroyed",
         [&](InstanceID& id) {
             MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Track(Produce<MonoBehaviour>()));
             // This behaviour has no game object and no destruction on the stack. The flag alone
             // must make IsComponentDestructionUnderWay answer true, and that error names no
             // object.
             behaviour->SetIsDestroying(true);
             id = kInstanceIDNone;
             return behaviour;
         },
         false, kMultipleTimes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        go = NewNode("target");
        go->Activate();
        InstanceID expectedID = kInstanceIDNone;
        Object* target = c.arrange(expectedID);
        const InstanceID targetID = target->GetInstanceID();
        if (expectedID == -1)
            expectedID = targetID;
        const int components = go->GetComponentCount();
        g_DestroyEvents.clear();
        LogCapture capture;
        Object::DestroyImmediateChecked(target, c.skipDependencyCheck);
        // Lifts the restriction before anything is checked, so a failing assertion cannot leave it
        // in force for later tests. Cases that set none restore 0, which is why the variable is
        // reset after each round.
        SetExecutionRestrictions(oldRestrictions);
        oldRestrictions = 0;
        const std::vector<CapturedLogEntry> entries = capture.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, LogType_Error);
        EXPECT_EQ(entries[0].message, c.text);
        EXPECT_EQ(entries[0].instanceID, expectedID);
        EXPECT_TRUE(Alive(targetID));
        EXPECT_EQ(go->GetComponentCount(), components);
        EXPECT_TRUE(go->IsActive());
        EXPECT_FALSE(go->IsBeingDestroyed());
        // No probe was deactivated or told of a destruction, so the refusal left no half-finished
        // work behind.
        EXPECT_TRUE(g_DestroyEvents.empty());
    }
}

// The message takes the class name from the object's own type, so a class derived from Transform
// is caught by the same test but named as itself.
TEST_F(DestroyObjectTest, RectTransformIsRefusedWithItsClassName)
{
    GameObject* go = NewNode("panel");
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(Track(Produce<UI::RectTransform>()));
    go->ReplaceTransformComponent(rect);
    ASSERT_EQ(go->QueryTransform(), rect);
    LogCapture capture;
    Object::DestroyImmediateChecked(rect, true);
    EXPECT_EQ(capture.Count(LogType_Error,
                            "Can't destroy RectTransform component of 'panel'. If you want to destroy the game object, "
                            "please call 'Destroy' on the game object instead. Destroying the RectTransform component "
                            "is not allowed."),
              1u);
    EXPECT_TRUE(Alive(rect->GetInstanceID()));
}

TEST_F(DestroyObjectTest, SecondDestructionFromTheHandlersIsRefused)
{
    // From GameObjectWillBeDestroyed: the game object again, and a component
    // of a game object already marked.
    GameObject* root = NewNode("root");
    GameObject* child = NewNode("child", root);
    const InstanceID rootID = root->GetInstanceID();
    int calls = 0;
    // The root is already marked when its handler runs, so the nested call stops at
    // IsBeingDestroyed and does not recurse. The child's handler meets the same check through the
    // root's probe, whose game object is marked.
    ProbeOf(root)->onWillBeDestroyed = [&] {
        ++calls;
        Object::DestroyImmediateChecked(root);
    };
    ProbeOf(child)->onWillBeDestroyed = [&] {
        ++calls;
        Object::DestroyImmediateChecked(ProbeOf(root));
    };
    LogCapture capture;
    Object::DestroyImmediateChecked(root);
    EXPECT_EQ(calls, 2);
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const CapturedLogEntry& entry : entries)
    {
        EXPECT_EQ(entry.message, kMultipleTimes);
        EXPECT_EQ(entry.instanceID, kInstanceIDNone);
    }
    EXPECT_FALSE(Alive(rootID));
}

// The outer call has registered the probe in the list of running destructions before Deactivate,
// so the nested request is refused with one error. The outer call then finishes: one deactivation,
// one notice, and only the transform left.
TEST_F(DestroyObjectTest, ComponentThatDestroysItselfWhileDeactivatedGoesOnce)
{
    GameObject* go = NewNode("go");
    go->Activate();
    ProbeComponent* probe = ProbeOf(go);
    const InstanceID probeID = probe->GetInstanceID();
    probe->onDeactivate = [&] { Object::DestroyImmediateChecked(probe); };
    LogCapture capture;
    Object::DestroyImmediateChecked(probe);
    EXPECT_EQ(capture.Count(LogType_Error, kMultipleTimes), 1u);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(Alive(probeID));
    EXPECT_EQ(g_DestroyEvents, (std::vector<std::string>{"deactivate go 1", "destroying go"}));
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentAtIndex(0), go->QueryTransform());
}

// Covers the two paths of DestroyComponentChecked. An attached probe is deactivated only if its
// game object is active, whereas a detached one takes the branch without a game object.
// GameObjectWillBeDestroyed runs in each case.
TEST_F(DestroyObjectTest, ComponentsAreDeactivatedOnlyOnActiveGameObjects)
{
    struct Case
    {
        bool active;
        bool attached;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {true, true, {"deactivate p 1", "destroying p"}},
        {false, true, {"destroying p"}},
        {false, false, {"destroying p"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.events.size() + (c.active ? 10 : 0));
        GameObject* go = NewNode("p", nullptr, nullptr, c.active);
        ProbeComponent* probe = ProbeOf(go);
        if (!c.attached)
            go->RemoveComponentAtIndex(1);
        const InstanceID probeID = probe->GetInstanceID();
        g_DestroyEvents.clear();
        LogCapture capture;
        Object::DestroyImmediateChecked(probe);
        EXPECT_EQ(capture.Count(), 0u);
        EXPECT_FALSE(Alive(probeID));
        EXPECT_EQ(g_DestroyEvents, c.events);
        EXPECT_EQ(go->GetComponentCount(), 1);
    }
}

TEST_F(DestroyObjectTest, DestructionDuringActivationIsRefused)
{
    // parent has children a and b; deactivating parent runs a's and then b's
    // probe while parent is still in its first phase.
    GameObject* parent = NewNode("parent");
    GameObject* a = NewNode("a", parent);
    GameObject* b = NewNode("b", parent);
    parent->Activate();
    std::vector<CapturedLogEntry> entries;
    {
        LogCapture capture;
        ProbeOf(a)->onDeactivate = [&] {
            // While its own probe runs, a is itself in the activation change. Destroying the game
            // object and destroying its component are refused by separate checks with separate
            // texts, though both errors name a.
            Object::DestroyImmediateChecked(a);
            Object::DestroyImmediateChecked(a->QueryTransform()->GetGameObjectPtr()->GetComponentAtIndex(1));
        };
        // By now a has finished its own change, so its own check would let it go. Only the
        // parent's first phase, in which the children are still being walked, holds the destroy
        // back.
        ProbeOf(b)->onDeactivate = [&] { Object::DestroyImmediateChecked(a); };
        parent->Deactivate(0);
        entries = capture.Entries();
    }
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, kGameObjectActivating);
    EXPECT_EQ(entries[0].instanceID, a->GetInstanceID());
    EXPECT_EQ(entries[1].message, "Cannot destroy Component while GameObject is being activated or deactivated.");
    EXPECT_EQ(entries[1].instanceID, a->GetInstanceID());
    EXPECT_EQ(entries[2].message, "Cannot destroy GameObject while it's parent is being activated or deactivated.");
    EXPECT_EQ(entries[2].instanceID, a->GetInstanceID());
    EXPECT_EQ(a->GetComponentCount(), 2);
    EXPECT_EQ(parent->QueryTransform()->GetChildrenCount(), 2);
}

TEST_F(DestroyObjectTest, SubtreeInAnActivationPassRefusesTheWholeDestroy)
{
    // Deactivating child runs its probe, which destroys the root above it: the
    // child would be left behind mid-pass under a freed parent.
    GameObject* root = NewNode("root");
    GameObject* child = NewNode("child", root);
    GameObject* grandchild = NewNode("grandchild", child);
    root->Activate();
    const InstanceID rootID = root->GetInstanceID();
    // The root is not in a change itself and has no parent, so DestroyGameObjectChecked lets it
    // through. The search in DestroyGameObjectHierarchy then meets child first, in pre-order, and
    // the error names child, not the root or the grandchild.
    ProbeOf(grandchild)->onDeactivate = [&] { Object::DestroyImmediateChecked(root); };
    LogCapture capture;
    child->Deactivate(0);
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, kGameObjectActivating);
    EXPECT_EQ(entries[0].instanceID, child->GetInstanceID());
    EXPECT_TRUE(Alive(rootID));
    EXPECT_TRUE(root->IsActive());
    EXPECT_FALSE(root->IsBeingDestroyed());
    EXPECT_FALSE(child->IsBeingDestroyed());
    EXPECT_EQ(child->QueryTransform()->GetParent(), root->QueryTransform());
    // The search runs before the marking pass, so no probe may have been told that it is going.
    for (const std::string& event : g_DestroyEvents)
        EXPECT_NE(event.rfind("destroying", 0), 0u) << event;
}

TEST_F(DestroyObjectTest, DestructionCheckOfTheScriptingBindings)
{
    GameObject* go = NewNode("locked");
    EXPECT_TRUE(CheckObjectDestructionAllowed(nullptr));
    EXPECT_TRUE(CheckObjectDestructionAllowed(go));
    // The check tests this one bit and only answers and logs. It destroys nothing itself, so the
    // caller has to act on the result.
    go->SetHideFlags(64);
    LogCapture capture;
    EXPECT_FALSE(CheckObjectDestructionAllowed(go));
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Destroying object \"locked\" is not allowed at this time.");
    EXPECT_EQ(entries[0].instanceID, go->GetInstanceID());
}

// Puts a clock and a delayed-call manager of its own in place, so that a test decides when time
// moves and which pass runs.
class DestroyObjectDelayedTest : public DestroyObjectTest
{
protected:
    void SetUp() override
    {
        // First, so that the object baseline is taken before the two managers exist. TearDown
        // mirrors this by destroying them before the base class compares the counts.
        DestroyObjectTest::SetUp();
        FillManagerClassTable();
        m_OldTime = GetGameManager(kTimeManager);
        m_OldCalls = GetGameManager(kDelayedCallManager);
        m_Time = Produce<TimeManager>(kMemManager);
        m_Manager = Produce<DelayedCallManager>(kMemManager);
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
        ASSERT_TRUE(SetGameManager(kDelayedCallManager, m_Manager));
    }
    void TearDown() override
    {
        DestroySingleObject(m_Manager);
        DestroySingleObject(m_Time);
        SetGameManager(kTimeManager, m_OldTime);
        SetGameManager(kDelayedCallManager, m_OldCalls);
        DestroyObjectTest::TearDown();
    }
    // Moves the three clocks together, so a delay and the pass that checks it agree on the time
    // whichever clock each of them reads.
    void SetNow(double time)
    {
        m_Time->SetFixedTime(time);
        m_Time->SetFrameTime(time);
        m_Time->SetCurTime(time);
    }

    GameManager* m_OldTime = nullptr;
    GameManager* m_OldCalls = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Manager = nullptr;
};

TEST_F(DestroyObjectDelayedTest, DestroysAfterItsTimeInFixedAndFramePasses)
{
    const int passMasks[] = {DelayedCallFramePass, DelayedCallFixedPass};
    for (int mask : passMasks)
    {
        SCOPED_TRACE(mask);
        GameObject* go = NewNode("later");
        const InstanceID id = go->GetInstanceID();
        SetNow(10.0);
        // Due at 10.0 + 1.5 = 11.5. The update at 11.0 has the right pass but comes too early. The
        // first one at 11.5 is on time but has the wrong passes, so only the last may destroy.
        // These values are exact in binary, so the boundary itself is tested.
        DestroyObjectDelayed(go, 1.5f);
        SetNow(11.0);
        m_Manager->Update(mask);
        m_Manager->Update(DelayedCallEarlyPass | DelayedCallEndOfFrame);
        SetNow(11.5);
        m_Manager->Update(DelayedCallEarlyPass | DelayedCallEndOfFrame);
        EXPECT_TRUE(Alive(id));
        m_Manager->Update(mask);
        EXPECT_FALSE(Alive(id));
        // The call was scheduled with a repeat of 0, so it must leave the queue once it has run.
        EXPECT_TRUE(m_Manager->GetEntries().empty());
    }
}

TEST_F(DestroyObjectDelayedTest, ClearDestroysAndNullIsDropped)
{
    GameObject* go = NewNode("pending");
    const InstanceID id = go->GetInstanceID();
    SetNow(0.0);
    DestroyObjectDelayed(nullptr, 0.0f);
    DestroyObjectDelayed(go, 100.0f);
    LogCapture capture;
    // Drops the entry scheduled for null, while the other, due at 100 seconds, stays: one entry
    // left of two.
    m_Manager->Update(DelayedCallFramePass);
    EXPECT_EQ(m_Manager->GetEntries().size(), 1u);
    // Time still stands at 0, so it is the run-on-clear flag of the scheduled call that destroys
    // the object here, not its delay.
    m_Manager->Clear();
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(DestroyObjectDelayedTest, RefusedWithoutAManager)
{
    GameObject* go = NewNode("kept");
    // Empties the manager's slot only for the one call. The fixture still holds the pointer, and
    // the slot is filled again before the checks.
    SetGameManager(kDelayedCallManager, nullptr);
    LogCapture capture;
    DestroyObjectDelayed(go, 0.0f);
    SetGameManager(kDelayedCallManager, m_Manager);
    EXPECT_EQ(capture.Count(LogType_Error,
                            "DestroyObjectDelayed: there is no delayed-call manager; the object is not destroyed."),
              1u);
    EXPECT_TRUE(Alive(go->GetInstanceID()));
}
} // namespace
