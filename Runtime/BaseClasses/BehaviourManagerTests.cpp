// Behaviours and the update managers: the enabled state against the game
// object's activity, the queue order of a pass, changes made from inside a
// pass, the fixed step gated on the world playing, the clean-up before
// destruction, and m_Enabled's serialized form.
#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Engine/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The object system as the player starts it, once per executable, whichever
// test file of the executable gets there first.
void StartBehaviourObjectSystemOnce()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    if (FindTypeByClassID(8) == nullptr)
        RegisterEngineClasses();
    if (GetTypeRegistry().GetRuntimeTypeCount() == 0)
        GetTypeRegistry().InitializeAllTypes();
}

enum ManagerBits
{
    kJoinsUpdate = 1,
    kJoinsFixedUpdate = 2,
    kJoinsLateUpdate = 4,
};

// Every call a test behaviour receives, in order: "X" for Update, "X.fixed",
// "X.late", "X+" for AddToManager and "X-" for RemoveFromManager.
std::vector<std::string> g_BehaviourManagerCalls;

// A script-like behaviour: it joins the managers its bits name with its
// queue index, one embedded node each, and runs an optional action in its
// Update. It has no class of its own: the registry sees a Behaviour.
class TestBehaviour : public Behaviour
{
public:
    TestBehaviour(MemLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }

    void Update() override
    {
        g_BehaviourManagerCalls.push_back(m_Name);
        if (m_Action)
        {
            // Once only: the action may destroy this behaviour.
            std::function<void()> action = std::move(m_Action);
            m_Action = nullptr;
            action();
        }
    }
    void FixedUpdate() override { g_BehaviourManagerCalls.push_back(m_Name + ".fixed"); }
    void LateUpdate() override { g_BehaviourManagerCalls.push_back(m_Name + ".late"); }

    void AddToManager() override
    {
        g_BehaviourManagerCalls.push_back(m_Name + "+");
        if ((m_Managers & kJoinsUpdate) != 0)
            GetBehaviourManager().AddBehaviour(m_UpdateNode, m_Queue);
        if ((m_Managers & kJoinsFixedUpdate) != 0)
            GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_Queue);
        if ((m_Managers & kJoinsLateUpdate) != 0)
            GetLateBehaviourManager().AddBehaviour(m_LateNode, m_Queue);
    }
    void RemoveFromManager() override
    {
        g_BehaviourManagerCalls.push_back(m_Name + "-");
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

    bool AnyNodeLinked() const { return m_UpdateNode.IsInList() || m_FixedNode.IsInList() || m_LateNode.IsInList(); }

    std::string m_Name;
    int32_t m_Queue = 0;
    int m_Managers = kJoinsUpdate;
    std::function<void()> m_Action;

private:
    BehaviourNode m_UpdateNode;
    BehaviourNode m_FixedNode;
    BehaviourNode m_LateNode;
};

class BehaviourManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartBehaviourObjectSystemOnce(); }

    void SetUp() override
    {
        // Fresh managers for every test: no queue of an earlier test.
        DestroyBehaviourManagers();
        Behaviour::InitializeClass();
        g_BehaviourManagerCalls.clear();
    }

    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            gameObject->Deactivate(0);
        for (InstanceID id : m_Behaviours)
            DestroyObjectByInstanceID(id);
        for (GameObject* gameObject : m_GameObjects)
            DestroySingleObject(gameObject);
        DestroyBehaviourManagers();
        Behaviour::InitializeClass();
        SetIsWorldPlaying(false);
    }

    // A registered behaviour, enabled, on no game object.
    TestBehaviour* MakeBehaviour(const char* name, int32_t queue = 0, int managers = kJoinsUpdate)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(
            ObjectFactoryHelper<TestBehaviour>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(behaviour);
        behaviour->m_Name = name;
        behaviour->m_Queue = queue;
        behaviour->m_Managers = managers;
        m_Behaviours.push_back(behaviour->GetInstanceID());
        return behaviour;
    }

    // A game object of its own holding behaviour, active or not; adding the
    // behaviour awakes it, which registers it when it is enabled and the game
    // object is active.
    GameObject* AttachToNewGameObject(TestBehaviour* behaviour, bool active)
    {
        GameObject* gameObject = static_cast<GameObject*>(
            Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObjects.push_back(gameObject);
        if (active)
            gameObject->Activate();
        gameObject->AddComponentInternal(behaviour);
        return gameObject;
    }

    TestBehaviour* MakeActiveBehaviour(const char* name, int32_t queue = 0, int managers = kJoinsUpdate,
                                       bool enabled = true)
    {
        TestBehaviour* behaviour = MakeBehaviour(name, queue, managers);
        behaviour->SetEnabled(enabled);
        AttachToNewGameObject(behaviour, true);
        return behaviour;
    }

    // The Update calls of one pass of the update manager (joining and
    // leaving left out).
    static std::vector<std::string> UpdatePass()
    {
        g_BehaviourManagerCalls.clear();
        GetBehaviourManager().Update();
        std::vector<std::string> calls;
        for (const std::string& call : g_BehaviourManagerCalls)
            if (call.back() != '+' && call.back() != '-')
                calls.push_back(call);
        g_BehaviourManagerCalls.clear();
        return calls;
    }

    std::vector<InstanceID> m_Behaviours;
    std::vector<GameObject*> m_GameObjects;
};

typedef std::vector<std::string> Calls;

TEST_F(BehaviourManagerTest, RegistrationFollowsEnabledFlagAndActivity)
{
    TestBehaviour* behaviour = MakeBehaviour("A");
    behaviour->SetEnabled(false);
    GameObject* gameObject = AttachToNewGameObject(behaviour, false);
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{});

    // Enabled on an inactive game object: the flag only.
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    // The current value does nothing, even though it is not registered.
    behaviour->SetEnabled(true);
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{});

    gameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{"A+"});
    EXPECT_EQ(UpdatePass(), Calls{"A"});

    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{"A-"});
    EXPECT_EQ(UpdatePass(), Calls{});

    behaviour->SetEnabled(true);
    g_BehaviourManagerCalls.clear();
    gameObject->Deactivate(0);
    gameObject->Deactivate(0);
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{"A-"});
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(UpdatePass(), Calls{});
}

TEST_F(BehaviourManagerTest, WithoutGameObjectABehaviourNeverJoins)
{
    TestBehaviour* behaviour = MakeBehaviour("A");
    behaviour->AwakeAfterLoad(4);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{});
}

TEST_F(BehaviourManagerTest, QueuesRunInAscendingIndexThenInEnableOrder)
{
    // Enabled in this order; -1 runs before 0 as a director before scripts.
    MakeActiveBehaviour("A5", 5);
    MakeActiveBehaviour("B-3", -3);
    MakeActiveBehaviour("C5", 5);
    MakeActiveBehaviour("D0", 0);
    MakeActiveBehaviour("E-1", -1);
    MakeActiveBehaviour("F-3", -3);
    const Calls expected{"B-3", "F-3", "E-1", "D0", "A5", "C5"};
    EXPECT_EQ(UpdatePass(), expected);
    EXPECT_EQ(UpdatePass(), expected);
    EXPECT_EQ(GetBehaviourManager().GetQueueCount(), 4u);

    // Leaving and joining again moves a behaviour to the end of its queue.
    TestBehaviour* g = MakeActiveBehaviour("G-3", -3);
    g->SetEnabled(false);
    g->SetEnabled(true);
    EXPECT_EQ(UpdatePass(), (Calls{"B-3", "F-3", "G-3", "E-1", "D0", "A5", "C5"}));
}

TEST_F(BehaviourManagerTest, LateUpdateRunsTheDirectorQueueBeforeScripts)
{
    MakeActiveBehaviour("script", 0, kJoinsLateUpdate);
    MakeActiveBehaviour("director", -1, kJoinsLateUpdate);
    g_BehaviourManagerCalls.clear();
    PlayerLoopUpdateScripts();
    PlayerLoopLateUpdateScripts();
    EXPECT_EQ(g_BehaviourManagerCalls, (Calls{"director.late", "script.late"}));
}

// What one behaviour does from inside its Update during the first pass, and
// the Update calls of that pass and the next. X and Y are in queue 0, Z in
// queue 1, each on an active game object of its own; Z starts disabled when
// the case says so.
struct PassCase
{
    const char* name;
    bool zStartsEnabled;
    std::function<void(TestBehaviour& x, TestBehaviour& y, TestBehaviour& z, GameObject& yObject,
                       std::function<TestBehaviour*(const char*, int32_t)> make)>
        action;
    Calls firstPass;
    Calls secondPass;
};

TEST_F(BehaviourManagerTest, ChangesMadeDuringAPass)
{
    const PassCase cases[] = {
        {"enabling a later behaviour waits for the next pass", false,
         [](TestBehaviour&, TestBehaviour&, TestBehaviour& z, GameObject&, auto) { z.SetEnabled(true); },
         {"X", "Y"},
         {"X", "Y", "Z"}},
        {"disabling a later behaviour skips it", true,
         [](TestBehaviour&, TestBehaviour& y, TestBehaviour&, GameObject&, auto) { y.SetEnabled(false); },
         {"X", "Z"},
         {"X", "Z"}},
        {"deactivating a later behaviour's game object skips it", true,
         [](TestBehaviour&, TestBehaviour&, TestBehaviour&, GameObject& yObject, auto) { yObject.Deactivate(0); },
         {"X", "Z"},
         {"X", "Z"}},
        {"disabling itself", true,
         [](TestBehaviour& x, TestBehaviour&, TestBehaviour&, GameObject&, auto) { x.SetEnabled(false); },
         {"X", "Y", "Z"},
         {"Y", "Z"}},
        {"disabling and re-enabling itself moves it to the end of its queue", true,
         [](TestBehaviour& x, TestBehaviour&, TestBehaviour&, GameObject&, auto) {
             x.SetEnabled(false);
             x.SetEnabled(true);
         },
         {"X", "Y", "Z"},
         {"Y", "X", "Z"}},
        {"a later behaviour disabled and re-enabled before its turn waits", true,
         [](TestBehaviour&, TestBehaviour& y, TestBehaviour&, GameObject&, auto) {
             y.SetEnabled(false);
             y.SetEnabled(true);
         },
         {"X", "Z"},
         {"X", "Y", "Z"}},
        {"a behaviour added in a new lower queue waits", true,
         [](TestBehaviour&, TestBehaviour&, TestBehaviour&, GameObject&, auto make) { make("W", -1); },
         {"X", "Y", "Z"},
         {"W", "X", "Y", "Z"}},
        {"a behaviour added in a new later queue waits", true,
         [](TestBehaviour&, TestBehaviour&, TestBehaviour&, GameObject&, auto make) { make("W", 7); },
         {"X", "Y", "Z"},
         {"X", "Y", "Z", "W"}},
        {"a behaviour added in a later existing queue waits", true,
         [](TestBehaviour&, TestBehaviour&, TestBehaviour&, GameObject&, auto make) { make("W", 1); },
         {"X", "Y", "Z"},
         {"X", "Y", "Z", "W"}},
    };
    for (const PassCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        m_Behaviours.clear();
        m_GameObjects.clear();
        SetUp();

        TestBehaviour* x = MakeActiveBehaviour("X", 0);
        TestBehaviour* y = MakeBehaviour("Y", 0);
        GameObject* yObject = AttachToNewGameObject(y, true);
        TestBehaviour* z = MakeActiveBehaviour("Z", 1, kJoinsUpdate, c.zStartsEnabled);
        auto make = [this](const char* name, int32_t queue) { return MakeActiveBehaviour(name, queue); };
        x->m_Action = [&c, x, y, z, yObject, make] { c.action(*x, *y, *z, *yObject, make); };
        EXPECT_EQ(UpdatePass(), c.firstPass);
        EXPECT_EQ(UpdatePass(), c.secondPass);
    }
}

TEST_F(BehaviourManagerTest, FixedStepRunsOnlyWhileTheWorldPlays)
{
    MakeActiveBehaviour("A", 0, kJoinsUpdate | kJoinsFixedUpdate | kJoinsLateUpdate);
    g_BehaviourManagerCalls.clear();

    SetIsWorldPlaying(false);
    PlayerLoopFixedUpdateScripts();
    PlayerLoopUpdateScripts();
    PlayerLoopLateUpdateScripts();
    EXPECT_EQ(g_BehaviourManagerCalls, (Calls{"A", "A.late"}));

    g_BehaviourManagerCalls.clear();
    SetIsWorldPlaying(true);
    PlayerLoopFixedUpdateScripts();
    PlayerLoopFixedUpdateScripts();
    PlayerLoopUpdateScripts();
    PlayerLoopLateUpdateScripts();
    EXPECT_EQ(g_BehaviourManagerCalls, (Calls{"A.fixed", "A.fixed", "A", "A.late"}));
}

TEST_F(BehaviourManagerTest, StepsWithoutManagersDoNothing)
{
    DestroyBehaviourManagers();
    SetIsWorldPlaying(true);
    PlayerLoopFixedUpdateScripts();
    PlayerLoopUpdateScripts();
    PlayerLoopLateUpdateScripts();
    EXPECT_EQ(GetBehaviourManagerPtr(), nullptr);
}

// A destroy path that never deactivates (a behaviour on no game object,
// registered directly) must still leave no freed behaviour in a list; the
// sanitizer configuration turns any slip into a use-after-free report.
TEST_F(BehaviourManagerTest, DestroyingARegisteredBehaviourUnregistersIt)
{
    TestBehaviour* a = MakeBehaviour("A", 0, kJoinsUpdate | kJoinsFixedUpdate | kJoinsLateUpdate);
    TestBehaviour* b = MakeBehaviour("B", 0);
    TestBehaviour* c = MakeBehaviour("C", 0);
    for (TestBehaviour* behaviour : {a, b, c})
        behaviour->UpdateEnabledState(true);
    g_BehaviourManagerCalls.clear();

    DestroySingleObject(a);
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{"A-"});
    SetIsWorldPlaying(true);
    g_BehaviourManagerCalls.clear();
    PlayerLoopFixedUpdateScripts();
    PlayerLoopLateUpdateScripts();
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{});

    // During a pass: B destroys C before C's turn, then itself.
    b->m_Action = [b, c] {
        DestroySingleObject(c);
        DestroySingleObject(b);
    };
    EXPECT_EQ(UpdatePass(), Calls{"B"});
    EXPECT_EQ(UpdatePass(), Calls{});

    // An unregistered behaviour is destroyed without a call.
    TestBehaviour* d = MakeBehaviour("D", 0);
    g_BehaviourManagerCalls.clear();
    DestroySingleObject(d);
    EXPECT_EQ(g_BehaviourManagerCalls, Calls{});
}

TEST_F(BehaviourManagerTest, NodesMoveBetweenQueuesAndSurviveTheirManager)
{
    TestBehaviour* a = MakeBehaviour("A");
    TestBehaviour* b = MakeBehaviour("B");
    BehaviourNode nodeA(a);
    BehaviourNode nodeB(b);
    {
        BehaviourManager manager;
        manager.AddBehaviour(nodeA, 0);
        manager.AddBehaviour(nodeB, 0);
        // Adding a linked node moves it: A goes to queue 3, after B.
        manager.AddBehaviour(nodeA, 3);
        g_BehaviourManagerCalls.clear();
        manager.Update();
        EXPECT_EQ(g_BehaviourManagerCalls, (Calls{"B", "A"}));
        // Removing twice, or removing a node that never joined, is harmless.
        manager.RemoveBehaviour(nodeB);
        manager.RemoveBehaviour(nodeB);
        EXPECT_FALSE(nodeB.IsInList());
        g_BehaviourManagerCalls.clear();
        manager.Update();
        EXPECT_EQ(g_BehaviourManagerCalls, Calls{"A"});
        EXPECT_EQ(manager.GetQueueCount(), 2u);
    }
    // The manager went first: the node it still held is unlinked, not left
    // pointing into freed list heads.
    EXPECT_FALSE(nodeA.IsInList());
    nodeA.RemoveFromList();
}

TEST_F(BehaviourManagerTest, EnabledIsAByteAlignedToFourWithItsMetaFlags)
{
    TestBehaviour* behaviour = MakeBehaviour("A");

    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(*behaviour);
    TypeTreeIterator enabled = tree.Root().LastChild();
    ASSERT_FALSE(enabled.IsNull());
    EXPECT_STREQ(enabled.Name(), "m_Enabled");
    EXPECT_STREQ(enabled.Type(), "UInt8");
    EXPECT_EQ(enabled.GetNode().m_ByteSize, 1);
    EXPECT_EQ(enabled.GetNode().m_MetaFlag, 0x101u | kAlignBytesFlag);

    // Without the owner link only m_Enabled and its padding remain.
    EXPECT_EQ(WriteStreamed(*behaviour, kIgnoreOwnerReferences), (std::vector<uint8_t>{1, 0, 0, 0}));
    behaviour->SetEnabled(false);
    EXPECT_EQ(WriteStreamed(*behaviour, kIgnoreOwnerReferences), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(ReadStreamed(*behaviour, {1, 0, 0, 0}, kIgnoreOwnerReferences), 4u);
    EXPECT_TRUE(behaviour->GetEnabled());
    // Reading never registers: that waits for the awake.
    EXPECT_FALSE(behaviour->IsAddedToManager());
}

TEST(AnimationModuleSlot, EmptyUntilTheModuleFillsIt)
{
    EXPECT_EQ(GetIAnimation(), nullptr);
    struct Module : IAnimation
    {
        void RegisterBinding(const TypeRecord&, int32_t, IAnimationBinding*) override {}
    } module;
    SetIAnimation(&module);
    EXPECT_EQ(GetIAnimation(), &module);
    SetIAnimation(nullptr);
    EXPECT_EQ(GetIAnimation(), nullptr);
}
} // namespace
