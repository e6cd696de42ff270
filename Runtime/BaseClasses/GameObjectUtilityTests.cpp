// Game-object queries and descriptions: tag lookups over the active-tagged
// list, the main camera, components in parents and children, the message to
// every active game object, tag names for bindings, and the description and
// hierarchy-path texts.
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace
{
// Written out as numbers so that the suites using them need no tag names; TagLookupTest checks
// that "Player" is 6 and "MainCamera" is 5.
const uint16_t kPlayerTag = 6;
const uint16_t kMainCameraTag = 5;

// Destroys after each test whatever was created through NewObject, NewGameObject or Add, all of
// which pass through Track. A test may destroy some of its objects itself: TearDown looks each one
// up by ID and passes over those that are gone.
class GameObjectUtilityTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. A derived fixture that declares its own version
    // hides this one and has to call it, as SendToAllTest does.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void TearDown() override
    {
        // Newest first: the helpers create a component after the game object it joins, so it is
        // destroyed before that game object.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        }
        m_Created.clear();
    }

    // EXPECT_NE records a failure but does not stop, so the null test is still needed before the
    // ID is read. The object is handed back so that a creation can be wrapped in this call.
    Object* Track(Object* object)
    {
        EXPECT_NE(object, nullptr);
        if (object != nullptr)
            m_Created.push_back(object->GetInstanceID());
        return object;
    }

    template<class T>
    T* NewObject()
    {
        // The downcast relies on Produce being asked for exactly T.
        return static_cast<T*>(
            Track(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    }

    // An inactive game object with a transform (unless told otherwise).
    GameObject* NewGameObject(const char* name, bool withTransform = true)
    {
        GameObject* go = NewObject<GameObject>();
        go->SetName(name);
        if (withTransform)
            go->AddComponentInternal(NewObject<Transform>());
        return go;
    }

    // Component order follows the order of these calls, and expected results depend on it: the
    // root's Camera is added before its MonoBehaviour, so r1 comes before r2.
    template<class T>
    T* Add(GameObject* go)
    {
        T* component = NewObject<T>();
        go->AddComponentInternal(component);
        return component;
    }

    // Both game objects need a transform, as neither query is checked. Children are visited in the
    // order they were linked.
    static void Parent(GameObject* child, GameObject* parent)
    {
        child->QueryTransform()->SetParentLink(parent->QueryTransform());
    }

    // In order of creation; an entry may name an object that no longer exists.
    std::vector<InstanceID> m_Created;
};

TEST_F(GameObjectUtilityTest, TagLookupsFollowTheOrderOfJoiningTheActiveTaggedList)
{
    GameObject* first = NewGameObject("Player A");
    GameObject* second = NewGameObject("Player B");
    GameObject* other = NewGameObject("Finish");
    GameObject* untagged = NewGameObject("Untagged");
    first->SetTag(kPlayerTag);
    second->SetTag(kPlayerTag);
    other->SetTag(2);
    // Activation, not creation, sets the list order. other joins first, so a lookup of tag 6 has
    // to step over a member with tag 2.
    other->Activate();
    first->Activate();
    second->Activate();
    untagged->Activate();

    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag), first);
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(kPlayerTag, found);
    EXPECT_EQ(std::vector<GameObject*>(found.begin(), found.end()), (std::vector<GameObject*>{first, second}));

    // Deactivating and activating again puts the first one at the end.
    first->Deactivate(0);
    // first has left the list, which makes second the oldest member with the tag.
    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag), second);
    first->Activate();
    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag), second);
    found.clear();
    FindGameObjectsWithTag(kPlayerTag, found);
    EXPECT_EQ(std::vector<GameObject*>(found.begin(), found.end()), (std::vector<GameObject*>{second, first}));

    // Untagged objects are in no tagged list; numbers beyond the 16-bit tag
    // must not wrap onto a tag.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    // 6 + 65536 is 65542, whose low 16 bits are 6: a lookup that narrowed its argument would
    // answer second here instead of null.
    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag + 65536), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(-1), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(2), other);
}

TEST_F(GameObjectUtilityTest, MainCameraIsTheFirstEnabledCameraOfAMainCameraObject)
{
    GameObject* noCamera = NewGameObject("Empty");
    GameObject* disabled = NewGameObject("Disabled");
    GameObject* enabled = NewGameObject("Enabled");
    GameObject* untaggedCamera = NewGameObject("Untagged");
    Camera* disabledCamera = Add<Camera>(disabled);
    Camera* enabledCamera = Add<Camera>(enabled);
    Add<Camera>(untaggedCamera);
    disabledCamera->SetEnabled(false);
    // Of the tagged objects noCamera joins the list first, then disabled, then enabled, so
    // FindMainCamera has to pass two of them before one qualifies. The untagged camera is active
    // as well and must not be found.
    for (GameObject* go : {untaggedCamera, noCamera, disabled, enabled})
    {
        if (go != untaggedCamera)
            go->SetTag(kMainCameraTag);
        go->Activate();
    }

    EXPECT_EQ(FindMainCamera(), enabledCamera);
    enabledCamera->SetEnabled(false);
    // Both tagged cameras are off now; the untagged one is still enabled but does not stand in for
    // them.
    EXPECT_EQ(FindMainCamera(), nullptr);
    disabledCamera->SetEnabled(true);
    EXPECT_EQ(FindMainCamera(), disabledCamera);
}

// Root (r1 camera, r2 script) with Child1 (c1) holding Grandchild (g), and
// Child2 (c2); transforms everywhere.
class ComponentsInChildrenTest : public GameObjectUtilityTest
{
protected:
    void SetUp() override
    {
        root = NewGameObject("Root");
        child1 = NewGameObject("Child1");
        grandchild = NewGameObject("Grandchild");
        child2 = NewGameObject("Child2");
        // The order of linking fixes the child order the walks are checked against: Child1 with
        // its subtree, then Child2.
        Parent(child1, root);
        Parent(grandchild, child1);
        Parent(child2, root);
        r1 = Add<Camera>(root);
        r2 = Add<MonoBehaviour>(root);
        c1 = Add<Camera>(child1);
        g = Add<Camera>(grandchild);
        c2 = Add<Camera>(child2);
        // The root is left out on purpose, so each test starts with nothing in the tree active in
        // the hierarchy until it activates the root.
        for (GameObject* go : {child1, grandchild, child2})
            go->Activate();
    }

    // Copies into a std::vector so that the result can be compared with a written-out list; the
    // temporary array is gone when the call returns.
    std::vector<Dorod::Component*> Collect(GameObject* from, bool includeInactive, const TypeRecord* type)
    {
        dynamic_array<Dorod::Component*> output(kMemTempAlloc);
        GetComponentsInChildren(*from, includeInactive, type, output);
        return std::vector<Dorod::Component*>(output.begin(), output.end());
    }

    GameObject *root, *child1, *grandchild, *child2;
    // Held as the base class the queries answer in, so that cameras and scripts fit into one
    // expected list.
    Dorod::Component *r1, *r2, *c1, *g, *c2;
};

TEST_F(ComponentsInChildrenTest, WalksDepthFirstInChildOrderAndHonoursTheActiveFlag)
{
    // The root is inactive: its self-active children are not active either.
    EXPECT_TRUE(Collect(root, false, TypeOf<Behaviour>()).empty());
    // Behaviour is a base of Camera and MonoBehaviour but not of Transform, so the five components
    // match and the transforms stay out.
    EXPECT_EQ(Collect(root, true, TypeOf<Behaviour>()), (std::vector<Dorod::Component*>{r1, r2, c1, g, c2}));

    root->Activate();
    EXPECT_EQ(Collect(root, false, TypeOf<Behaviour>()), (std::vector<Dorod::Component*>{r1, r2, c1, g, c2}));
    EXPECT_EQ(Collect(root, false, TypeOf<MonoBehaviour>()), (std::vector<Dorod::Component*>{r2}));
    EXPECT_EQ(Collect(child1, false, TypeOf<Camera>()), (std::vector<Dorod::Component*>{c1, g}));

    child1->Deactivate(0);
    // Grandchild was not deactivated itself, yet it is no longer active below Child1, so g drops
    // out together with c1. The next check shows that both are still reached when inactive ones
    // are included.
    EXPECT_EQ(Collect(root, false, TypeOf<Camera>()), (std::vector<Dorod::Component*>{r1, c2}));
    EXPECT_EQ(Collect(root, true, TypeOf<Camera>()), (std::vector<Dorod::Component*>{r1, c1, g, c2}));

    // Appends to what the output already holds; a null class appends nothing.
    dynamic_array<Dorod::Component*> output(kMemTempAlloc);
    output.push_back(c2);
    GetComponentsInChildren(*child2, false, TypeOf<Camera>(), output);
    // c2 is now held twice, once from the push above and once from the walk; duplicates are not
    // filtered.
    EXPECT_EQ(output.size(), 2u);
    // Starts just before the call with a null class, so the single entry counted below is that
    // call's error.
    LogCapture log;
    GetComponentsInChildren(*root, true, nullptr, output);
    EXPECT_EQ(output.size(), 2u);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ComponentsInChildrenTest, SelfOrParentsAnswersTheNearestGameObjectWithTheClass)
{
    // Grandchild has a Camera of its own, so the search ends on its first step although both
    // parents have one too. The MonoBehaviour is only on the root, two steps up.
    EXPECT_EQ(GetComponentInSelfOrParents(*grandchild, TypeOf<Camera>()), g);
    EXPECT_EQ(GetComponentInSelfOrParents(*grandchild, TypeOf<MonoBehaviour>()), r2);
    EXPECT_EQ(GetComponentInSelfOrParents(*grandchild, TypeOf<Transform>()), grandchild->QueryTransform());
    // No game object in the chain holds a Mesh, so the climb runs past the root and ends in null.
    EXPECT_EQ(GetComponentInSelfOrParents(*grandchild, TypeOf<Mesh>()), nullptr);

    GameObject* bare = NewGameObject("Bare", false);
    Add<Camera>(bare);
    // The climb follows transforms, so without one not even the object's own Camera is found.
    EXPECT_EQ(GetComponentInSelfOrParents(*bare, TypeOf<Camera>()), nullptr);

    LogCapture log;
    EXPECT_EQ(GetComponentInSelfOrParents(*grandchild, nullptr), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ComponentsInChildrenTest, ScriptComponentsAreNotMatchedWithoutAScriptClass)
{
    MonoScript* script = NewObject<MonoScript>();
    // Behaviour is not exactly MonoBehaviour, so the ordinary query answers with the first match,
    // the camera r1 and not the script component r2.
    EXPECT_EQ(GetComponentByTypeOrScript(*root, TypeOf<Behaviour>(), nullptr), r1);
    EXPECT_EQ(GetComponentByTypeOrScript(*root, TypeOf<Camera>(), script), r1);
    // The root does hold a MonoBehaviour, r2. The null comes from the exact-class route, whether
    // or not a script is passed.
    EXPECT_EQ(GetComponentByTypeOrScript(*root, TypeOf<MonoBehaviour>(), nullptr), nullptr);
    EXPECT_EQ(GetComponentByTypeOrScript(*root, TypeOf<MonoBehaviour>(), script), nullptr);
}

TEST_F(GameObjectUtilityTest, TransformOfComponentsAndGameObjectsOnly)
{
    GameObject* go = NewGameObject("Car");
    Camera* camera = Add<Camera>(go);
    // Joins no game object, so it is a component without an owner.
    Camera* detached = NewObject<Camera>();
    GameObject* bare = NewGameObject("Bare", false);
    Mesh* mesh = NewObject<Mesh>();

    EXPECT_EQ(GetTransformOf(go), go->QueryTransform());
    EXPECT_EQ(GetTransformOf(camera), go->QueryTransform());
    // The transform is looked up through its game object and so comes back to itself.
    EXPECT_EQ(GetTransformOf(go->QueryTransform()), go->QueryTransform());
    EXPECT_EQ(GetTransformOf(detached), nullptr);
    EXPECT_EQ(GetTransformOf(bare), nullptr);
    EXPECT_EQ(GetTransformOf(mesh), nullptr);
    EXPECT_EQ(GetTransformOf(nullptr), nullptr);
}

TEST_F(GameObjectUtilityTest, HierarchyPathsAndDescriptions)
{
    GameObject* level = NewGameObject("Level");
    GameObject* car = NewGameObject("Car");
    GameObject* wheel = NewGameObject("Wheel");
    Parent(car, level);
    Parent(wheel, car);
    Camera* camera = Add<Camera>(wheel);
    MonoBehaviour* script = Add<MonoBehaviour>(level);
    GameObject* main = NewGameObject("Main");
    Camera* mainCamera = Add<Camera>(main);
    Mesh* mesh = NewObject<Mesh>();
    mesh->SetName("Rock");
    // A component, but with no game object, so it has no hierarchy path and is described by a name
    // of its own.
    Transform* detached = NewObject<Transform>();

    struct PathCase
    {
        const Object* object;
        std::string path;
    };
    // A component stands for its game object, so camera gives the same path as wheel. The last
    // three rows have no game object to start from and give an empty path.
    const PathCase paths[] = {
        {wheel, "Level/Car/Wheel"}, {camera, "Level/Car/Wheel"}, {car->QueryTransform(), "Level/Car"},
        {level, "Level"},           {mesh, ""},                  {detached, ""},
        {nullptr, ""},
    };
    for (const PathCase& c : paths)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetSceneHierarchyPath(c.object).c_str(), c.path);
        // The expected text is built from the same path; an empty path must give no text at all,
        // not the label with empty quotes.
        EXPECT_EQ(FormatSceneHierarchyPath(c.object).c_str(),
                  c.path.empty() ? std::string() : "Scene hierarchy path \"" + c.path + "\"");
    }

    struct DescriptionCase
    {
        const Object* object;
        std::string text;
    };
    // An attached component goes by its game object's name: the camera on Main is "Main", and
    // level and its script differ only in the class. The detached transform has no such name and
    // answers "Transform".
    const DescriptionCase descriptions[] = {
        {nullptr, "null"},
        {mainCamera, "Main (DorodEngine.Camera)"},
        {level, "Level (DorodEngine.GameObject)"},
        {script, "Level (DorodEngine.MonoBehaviour)"},
        {mesh, "Rock (DorodEngine.Mesh)"},
        {detached, "Transform (DorodEngine.Transform)"},
    };
    for (const DescriptionCase& c : descriptions)
        EXPECT_EQ(GetObjectDescription(c.object).c_str(), c.text);
}

// A tag manager with the built-in tags for the test: the loaded one when
// there is one, else one made for the test and removed again.
class TagLookupTest : public GameObjectUtilityTest
{
protected:
    // When a tag manager is already loaded, m_OwnTags stays null, which tells TearDown to leave
    // that manager in place.
    void SetUp() override
    {
        if (GetTagManager() != nullptr)
            return;
        m_OwnTags = NewObject<TagManager>();
        // Creating the manager may already have made it the current one; it is set by hand only if
        // not. If the assertion fails, the test body does not run.
        if (GetTagManager() != m_OwnTags)
        {
            ASSERT_TRUE(SetGameManager(2, m_OwnTags));
        }
    }
    void TearDown() override
    {
        // The manager is taken out before the base TearDown destroys it, as lookups would
        // otherwise still reach a destroyed object. The comparison keeps a manager that is not
        // this fixture's own from being removed.
        if (m_OwnTags != nullptr && GetGameManager(2) == m_OwnTags)
            SetGameManager(2, nullptr);
        // The raiser outlives the fixture, so a test that sets one would otherwise change what the
        // next test sees.
        SetScriptingExceptionRaiser(nullptr);
        GameObjectUtilityTest::TearDown();
    }

    TagManager* m_OwnTags = nullptr;
};

// Both the record that RecordRaise keeps and the object that ThrowRaise throws. The text is
// copied, so it stays valid after the raise has ended.
struct RaisedException
{
    ScriptingExceptionKind kind;
    std::string message;
};
// Global because the raiser is a plain function and can carry no state; the table test clears it
// for each row.
std::vector<RaisedException> g_Raised;

// Returns normally, which lets the test check the -1 that GetTagForBinding gives after a raise.
void RecordRaise(ScriptingExceptionKind kind, const char* message)
{
    g_Raised.push_back({kind, message});
}

// Never returns, like a scripting runtime whose raise unwinds through the binding.
void ThrowRaise(ScriptingExceptionKind kind, const char* message)
{
    throw RaisedException{kind, message};
}

TEST_F(TagLookupTest, BindingsRaiseOrLogTheSameTexts)
{
    GameObject* context = NewGameObject("Context");
    // error is null for a name that must be found, and kind is not looked at in that case.
    struct TagCase
    {
        const char* name;
        int tag;
        const char* error;
        ScriptingExceptionKind kind;
    };
    // "Untagged" is found with number 0, so only -1 means failure. The "%s%n" row checks that a
    // name is never taken as a format, where it would ask for arguments nobody passed.
    const TagCase cases[] = {
        {"Player", 6, nullptr, kScriptingArgumentException},
        {"MainCamera", 5, nullptr, kScriptingArgumentException},
        {"Untagged", 0, nullptr, kScriptingArgumentException},
        {"Enemy", -1, "Tag: Enemy is not defined.", kScriptingDorodException},
        {"%s%n", -1, "Tag: %s%n is not defined.", kScriptingDorodException},
        {"", -1, "Tag: tag name is null or empty.", kScriptingArgumentException},
        {nullptr, -1, "Tag: tag name is null or empty.", kScriptingArgumentException},
    };
    SetScriptingExceptionRaiser(&RecordRaise);
    for (const TagCase& c : cases)
    {
        // No row has both a null error and a null name, so the trace gets a valid string each
        // time.
        SCOPED_TRACE(c.error != nullptr ? c.error : c.name);
        g_Raised.clear();
        // Made anew for each row, so the counts below start from zero.
        LogCapture log;
        EXPECT_EQ(GetTagOrLogError(c.name, context), c.tag);
        EXPECT_EQ(GetTagOrLogError(c.name, nullptr), c.tag);
        EXPECT_EQ(GetTagForBinding(c.name), c.tag);
        if (c.error == nullptr)
        {
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_TRUE(g_Raised.empty());
            continue;
        }
        std::vector<CapturedLogEntry> entries = log.Entries();
        // One error from each of the two logging calls: with a raiser set, GetTagForBinding adds
        // none. The assertion stops the test before entries[1] is read from a shorter list.
        ASSERT_EQ(entries.size(), 2u);
        for (const CapturedLogEntry& entry : entries)
        {
            EXPECT_EQ(entry.type, LogType_Error);
            EXPECT_EQ(entry.message, c.error);
        }
        // Entries come in call order: first the call with context, then the one with null, which
        // logs instance ID 0.
        EXPECT_EQ(entries[0].instanceID, context->GetInstanceID());
        EXPECT_EQ(entries[1].instanceID, 0);
        ASSERT_EQ(g_Raised.size(), 1u);
        EXPECT_EQ(g_Raised[0].kind, c.kind);
        EXPECT_EQ(g_Raised[0].message, c.error);
    }
}

TEST_F(TagLookupTest, RaisingWithoutABridgeLogsAndARaiserMayThrow)
{
    {
        LogCapture log;
        // No raiser is set yet, so the raise ends up in the log as an error and comes back, and -1
        // is answered.
        EXPECT_EQ(GetTagForBinding("Enemy"), -1);
        RaiseArgumentException("bad %d", 3);
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Count(LogType_Error, "Tag: Enemy is not defined."), 1u);
        EXPECT_EQ(log.Count(LogType_Error, "bad 3"), 1u);
    }

    // The managed exception leaves through the caller; nothing is leaked on
    // the way (the sanitizer build checks).
    SetScriptingExceptionRaiser(&ThrowRaise);
    try
    {
        GetTagForBinding("A tag name long enough to need heap storage");
        // Reached only if the call returns normally, which must fail here because ThrowRaise has
        // to leave through it.
        ADD_FAILURE() << "the raiser's exception did not arrive";
    }
    catch (const RaisedException& raised)
    {
        EXPECT_EQ(raised.kind, kScriptingDorodException);
        EXPECT_EQ(raised.message, "Tag: A tag name long enough to need heap storage is not defined.");
    }
}

// Receivers of the message: a class that handles OnLayersChanged for the
// suite (ParticleAnimator's callbacks are set and removed again).
struct Receiver : public ParticleAnimator
{
    Receiver(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    void AwakeAfterLoad(int) override {}
    // Optional; runs after the receipt has been recorded and may create or destroy game objects.
    std::function<void()> onMessage;
};

// IDs and not pointers, since a game object that received the message may be destroyed before the
// list is checked.
std::vector<InstanceID> g_Receivers;
MessageData* g_SeenData = nullptr;

// Set for ParticleAnimator but casts to Receiver, so while it is registered no plain
// ParticleAnimator may sit on an active game object. The receipt is noted before the reaction
// runs, as the reaction can change the scene.
void ReceiveMessage(Object* receiver, int, MessageData* data)
{
    Receiver* component = static_cast<Receiver*>(receiver);
    g_Receivers.push_back(component->GetGameObjectPtr()->GetInstanceID());
    g_SeenData = data;
    if (component->onMessage)
        component->onMessage();
}

class SendToAllTest : public GameObjectUtilityTest
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base version, so the engine classes have to be started from
        // here, before a callback is set for one of them.
        GameObjectUtilityTest::SetUpTestSuite();
        Register(&ReceiveMessage);
    }
    static void TearDownTestSuite() { Register(nullptr); }
    static void Register(MessageCallback callback)
    {
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnLayersChanged, callback, nullptr);
        // Done after each change, for clearing the callback as well as for setting it.
        GetMessageHandler().ResolveCallbacks();
    }

    // Does by hand what NewObject leaves to Produce, because Receiver is a class of this test. The
    // order matters: the object is built in memory of the label it is given, then registered, and
    // only then has the ID that Track reads.
    Receiver* AddReceiver(GameObject* go)
    {
        void* memory = MemoryAllocate(sizeof(Receiver), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        Receiver* receiver = new (memory) Receiver(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateInstanceIDAndRegister(receiver);
        Track(receiver);
        go->AddComponentInternal(receiver);
        return receiver;
    }

    // Components go first, last to first, then the game object. The loop ends because destroying a
    // component takes it off the list. The IDs stay in m_Created, where TearDown finds nothing
    // under them.
    void DestroyGameObject(GameObject* go)
    {
        while (go->GetComponentCount() != 0)
            DestroySingleObject(go->GetComponentAtIndex(go->GetComponentCount() - 1));
        DestroySingleObject(go);
    }
};

TEST_F(SendToAllTest, OnlyActiveGameObjectsThatExistedAndStillExistReceiveIt)
{
    GameObject* a = NewGameObject("A");
    GameObject* c = NewGameObject("C");
    GameObject* parent = NewGameObject("InactiveParent");
    GameObject* b = NewGameObject("B");
    Parent(b, parent);
    Receiver* receiverA = AddReceiver(a);
    Receiver* receiverC = AddReceiver(c);
    AddReceiver(b);
    AddReceiver(parent);
    a->Activate();
    c->Activate();
    b->Activate();
    // B was activated itself, but its parent never is, so B is not active in the hierarchy. The
    // later checks on B depend on this.
    ASSERT_FALSE(b->IsActive());

    // Whichever of A and C is reached first creates an active receiver D and
    // destroys the other one.
    GameObject* created = nullptr;
    auto react = [&](GameObject* other) {
        // Lets only the first reaction act. On the second pass the survivor reacts again, and
        // other is then a pointer to a destroyed game object that must not be touched.
        if (created != nullptr)
            return;
        created = NewGameObject("D");
        AddReceiver(created);
        created->Activate();
        DestroyGameObject(other);
    };
    // These hold references to the test's locals, so messages may be sent only while the test body
    // runs.
    receiverA->onMessage = [&] { react(c); };
    receiverC->onMessage = [&] { react(a); };

    g_Receivers.clear();
    MessageData data;
    data.SetData(7, nullptr);
    // Read before the pass, because either a or c is destroyed during it.
    InstanceID idA = a->GetInstanceID();
    InstanceID idC = c->GetInstanceID();
    SendMessageToActiveGameObjects(kOnLayersChanged, &data);

    // One receipt only: the other game object is destroyed before its turn, D is not in the
    // snapshot, and B and its parent are inactive. Which of A and C comes first is left open.
    ASSERT_EQ(g_Receivers.size(), 1u);
    EXPECT_TRUE(g_Receivers[0] == idA || g_Receivers[0] == idC);
    // The receiver is handed the sender's own data object, not a copy.
    EXPECT_EQ(g_SeenData, &data);
    ASSERT_NE(created, nullptr);

    // The next pass reaches D and the survivor, and still not B.
    g_Receivers.clear();
    SendMessageToActiveGameObjects(kOnLayersChanged, nullptr);
    EXPECT_EQ(g_Receivers.size(), 2u);
    EXPECT_NE(std::find(g_Receivers.begin(), g_Receivers.end(), created->GetInstanceID()), g_Receivers.end());
    EXPECT_EQ(std::find(g_Receivers.begin(), g_Receivers.end(), b->GetInstanceID()), g_Receivers.end());
}
} // namespace
