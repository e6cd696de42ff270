// Game objects and their components: activation passes with their awake and
// list order, the load repairs, message delivery, the message mask and the
// serialized form.
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace
{
// Shared by the component callbacks and RecordMessage, which append in call order. The tests
// compare it as a whole vector, so an extra or swapped event fails them. Attaching a recording
// component adds an event too, which is why most tests clear it between setup and the step under
// test.
std::vector<std::string> g_Events;

// A plain component (it keeps Component's class, which handles no message)
// that records what activation and the mask upkeep call on it.
class RecordingComponent : public Dorod::Component
{
public:
    RecordingComponent(MemLabel label, ObjectCreationMode mode) : Dorod::Component(label, mode) {}

    void AwakeAfterLoad(int awakeMode) override
    {
        g_Events.push_back("awake " + name + " " + std::to_string(awakeMode));
        // The event is stored before the hook runs, so whatever the hook triggers appears after it
        // in g_Events.
        if (onAwake)
            onAwake();
    }
    void Deactivate(int deactivateMode) override
    {
        g_Events.push_back("deactivate " + name + " " + std::to_string(deactivateMode));
        // Runs while the game object is still in its deactivation pass, which lets a test call
        // back into the object at that moment.
        if (onDeactivate)
            onDeactivate();
    }
    void GameObjectWillBeDestroyed() override { g_Events.push_back("destroying " + name); }
    // Returns a plain field, so a test picks the bits this component adds to its game object's
    // mask. It must be set before attaching to count in the union computed then.
    uint32_t GetMessageMask() const override { return mask; }
    // Keeps the whole history instead of the last value, so a test can also prove that no
    // announcement was made.
    void MessageMaskChanged(uint32_t newMask) override { maskChanges.push_back(newMask); }

    // The label used in events. It is separate from GetName, which for a component gives the name
    // of its game object.
    std::string name;
    std::function<void()> onAwake;
    std::function<void()> onDeactivate;
    uint32_t mask = 0;
    std::vector<uint32_t> maskChanges;
};

// A component of a class that handles the test's messages (ParticleAnimator's
// class index, whose callbacks the message tests register and remove again).
class ReceiverComponent : public ParticleAnimator
{
public:
    ReceiverComponent(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    // Records nothing, so attaching a receiver leaves no "awake" entry among the message events.
    void AwakeAfterLoad(int) override {}

    std::string name;
    // Optional; RecordMessage calls it after storing the event, with the message's data.
    std::function<void(MessageData*)> onMessage;
};

// The callback registered for ParticleAnimator's class. The cast holds because the objects of that
// class made by these tests are ReceiverComponents; a real ParticleAnimator must not receive a
// message while this is registered.
void RecordMessage(Object* receiver, int messageID, MessageData* data)
{
    ReceiverComponent* component = static_cast<ReceiverComponent*>(receiver);
    // The text is the message's registered name and the receiver's label, for example
    // "OnLayersChanged first".
    g_Events.push_back(std::string(GetMessageHandler().GetMessageByID(messageID)->messageName) + " " +
                       component->name);
    if (component->onMessage)
        component->onMessage(data);
}

// Keeps the instance ID of what a test creates and destroys whatever is left afterwards, so that
// objects and active list entries don't leak into the next test.
class GameObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override { g_Events.clear(); }

    // Goes from newest to oldest, so components made after their game object are destroyed before
    // it. It is also called by hand between the cases of ActivationCases, so it has to leave the
    // fixture ready for reuse.
    void TearDown() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            // Looked up by ID because a test or a load repair may have destroyed the object
            // already; a stored pointer would dangle, while the lookup gives null and the entry is
            // skipped.
            if (Object* object = FindObjectInRegistry(*it))
            {
                // Some tests make their object persistent; the flag is taken back before the
                // object is destroyed.
                object->SetPersistentFlag(false);
                DestroySingleObject(object);
            }
        }
        // With the list emptied, a second TearDown call finds nothing to do.
        m_Created.clear();
        // Cleared after the loop, since destroying the components can record further events.
        g_Events.clear();
    }

    // Hands the pointer back so it can wrap a creating call. Track an object once: ListMembers
    // would report it twice if its ID were stored twice.
    Object* Track(Object* object)
    {
        EXPECT_NE(object, nullptr);
        if (object != nullptr)
            m_Created.push_back(object->GetInstanceID());
        return object;
    }

    // The result is inactive and has no components, not even a transform; tests about missing or
    // misplaced transforms rely on that.
    GameObject* NewGameObject(const char* name)
    {
        GameObject* go = static_cast<GameObject*>(Track(Object::Produce(
            TypeOf<GameObject>(), TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        go->SetName(name);
        return go;
    }

    // For classes the engine can produce from their type record. The recording and receiver
    // classes share the record of their base class, so they go through NewTestComponent instead.
    template<class T>
    T* NewEngineObject()
    {
        return static_cast<T*>(
            Track(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    }

    // Does by hand what Object::Produce does for engine classes: allocate, construct in place,
    // register. Producing by type would give the base class and not T.
    template<class T>
    T* NewTestComponent(const char* name)
    {
        // Taken from the engine's allocator and not from plain new, because the object is later
        // released through the engine's own destruction functions.
        void* memory = MemoryAllocate(sizeof(T), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        T* component = new (memory) T(kMemBaseObject, kCreateObjectDefault);
        // Must come before Track, which stores the instance ID given here, and before the
        // component is used through a reference by ID.
        Object::AllocateInstanceIDAndRegister(component);
        component->name = name;
        Track(component);
        return component;
    }

    // A game object with a transform and the named recording components, all
    // attached while it is inactive.
    GameObject* NewGameObjectWith(const char* name, std::vector<RecordingComponent*>& components,
                                  std::initializer_list<const char*> names)
    {
        GameObject* go = NewGameObject(name);
        // The transform goes in first and is entry 0, so the first named component is at index 1.
        go->AddComponentInternal(NewEngineObject<Transform>());
        for (const char* componentName : names)
        {
            // Appends to the caller's vector, so several game objects can share one. The attach
            // that follows records "awake <name> 0", which callers clear before checking events.
            components.push_back(NewTestComponent<RecordingComponent>(componentName));
            go->AddComponentInternal(components.back());
        }
        return go;
    }

    // Both game objects need a transform. The callers follow this with Activate or
    // ReevaluateActivation to bring the child's active state in line with its new parent.
    static void Parent(GameObject* child, GameObject* parent)
    {
        child->QueryTransform()->SetParentLink(parent->QueryTransform());
    }

    // The members of an active list that this test made, oldest first.
    std::vector<GameObject*> ListMembers(GameObjectListNode* head) const
    {
        // The head is a sentinel without a game object of interest: the walk starts behind it and
        // ends on coming back to it. The lists are global, so objects this test did not make are
        // filtered out.
        std::vector<GameObject*> members;
        for (GameObjectListNode* node = head->next; node != head; node = node->next)
        {
            for (InstanceID id : m_Created)
                if (node->gameObject->GetInstanceID() == id)
                    members.push_back(node->gameObject);
        }
        return members;
    }

    // Instance IDs in creation order.
    std::vector<InstanceID> m_Created;
};

// Every case starts from an active game object G with components a and b,
// then runs its steps. The events recorded by the components, the error
// logged with G's instance ID and G's final flags are compared.
struct ActivationCase
{
    const char* name;
    std::function<void(GameObject* g, RecordingComponent* a)> steps;
    std::vector<std::string> events;
    // Null when the steps must log nothing; otherwise the text of the single error expected.
    const char* error;
    // The object's own flag. It can differ from the effective state below: the persistent case
    // expects true here and false there.
    bool selfActive;
    bool active;
};

// Builds a new G for each table row, so a case cannot inherit flags, hooks or list membership from
// the one before.
TEST_F(GameObjectTest, ActivationCases)
{
    const ActivationCase cases[] = {
        {"deactivation calls every component in list order",
         [](GameObject* g, RecordingComponent*) { g->Deactivate(0); },
         {"deactivate a 0", "deactivate b 0"}, nullptr, false, false},
        {"activation awakes the components with mode 8",
         [](GameObject* g, RecordingComponent*) {
             // G starts active, so it is deactivated first and those events are dropped; what
             // remains comes from the activation alone.
             g->Deactivate(0);
             g_Events.clear();
             g->Activate();
         },
         {"awake a 8", "awake b 8"}, nullptr, true, true},
        {"deactivating an inactive object only clears its flag",
         [](GameObject* g, RecordingComponent*) {
             // The first call does the real deactivation. After the clear, the empty event list
             // shows that the second one reaches no component.
             g->Deactivate(0);
             g_Events.clear();
             g->SetActive(false);
         },
         {}, nullptr, false, false},
        {"activating an active object calls nothing",
         [](GameObject* g, RecordingComponent*) { g->SetActive(true); }, {}, nullptr, true, true},
        {"a component re-activating its object during deactivation is refused",
         [](GameObject* g, RecordingComponent* a) {
             // The hook runs inside a's Deactivate, before b has been called. The nested Activate
             // logs the error, b is still deactivated, and G ends inactive.
             a->onDeactivate = [g] { g->Activate(); };
             g->Deactivate(0);
         },
         {"deactivate a 0", "deactivate b 0"}, "GameObject is already being activated or deactivated.", false,
         false},
        {"a component deactivating its object again during deactivation changes nothing",
         [](GameObject* g, RecordingComponent* a) {
             // Unlike a nested activation, a nested deactivation is accepted silently, and the
             // running pass still calls each component once.
             a->onDeactivate = [g] { g->SetActive(false); };
             g->Deactivate(0);
         },
         {"deactivate a 0", "deactivate b 0"}, nullptr, false, false},
        {"an object being destroyed refuses activation, also after its deactivation",
         [](GameObject* g, RecordingComponent*) {
             // Marking tells both components first, which gives the two "destroying" events.
             // Deactivation still works afterwards and passes its mode 2 on; the Activate call
             // then logs the error.
             g->MarkBeingDestroyed();
             g->Deactivate(2);
             g->Activate();
         },
         {"destroying a", "destroying b", "deactivate a 2", "deactivate b 2"},
         "GameObjects can not be made active when they are being destroyed.", false, false},
        {"a persistent object is never active",
         [](GameObject* g, RecordingComponent*) {
             g->Deactivate(0);
             g_Events.clear();
             // From here Activate sets the object's own flag, but the components are not awakened
             // and the object does not enter an active list.
             g->SetPersistentFlag(true);
             g->Activate();
         },
         {}, nullptr, true, false},
    };

    for (const ActivationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<RecordingComponent*> components;
        GameObject* g = NewGameObjectWith("G", components, {"a", "b"});
        // Brings G to the common starting state; its awake events are cleared on the next line.
        g->Activate();
        g_Events.clear();

        // Opened after the setup, so the entry counts below cover the steps alone.
        LogCapture log;
        c.steps(g, components[0]);

        EXPECT_EQ(g_Events, c.events);
        EXPECT_EQ(g->IsSelfActive(), c.selfActive);
        EXPECT_EQ(g->IsActive(), c.active);
        // Membership in an active list has to follow the effective state, not the object's own
        // flag.
        EXPECT_EQ(g->GetActiveListNode().IsInList(), c.active);
        // The marker for a running pass must be down again, also after nested and refused calls.
        EXPECT_FALSE(g->IsActivating());
        if (c.error == nullptr)
            EXPECT_EQ(log.Count(), 0u);
        else
        {
            // Fatal on purpose: the checks below read entry 0, which must exist.
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_EQ(log.Entries()[0].type, LogType_Error);
            EXPECT_EQ(log.Entries()[0].message, c.error);
            EXPECT_EQ(log.Entries()[0].instanceID, g->GetInstanceID());
        }
        g_Events.clear();
        // Destroys this case's objects before the next one is built. The framework calls TearDown
        // once more at the end, which then finds an empty list.
        TearDown();
    }
}

// Follows a parent and child through activation, deactivation and a change of parent, checking the
// order of events against the order in the active list.
TEST_F(GameObjectTest, ChildrenAreQueuedBeforeTheParentsComponents)
{
    std::vector<RecordingComponent*> components;
    GameObject* parent = NewGameObjectWith("P", components, {"p"});
    GameObject* child = NewGameObjectWith("C", components, {"c"});
    Parent(child, parent);
    g_Events.clear();
    // The parent is inactive, so this sets the child's own flag and nothing else; the component is
    // not awakened yet.
    child->Activate();
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(g_Events, std::vector<std::string>{});

    // Reaches the child as well, because its own flag was set above. The child's components are
    // handled before the parent's.
    parent->Activate();
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"awake c 8", "awake p 8"}));
    // The list has the same order as the awakes: child first, then parent.
    EXPECT_EQ(ListMembers(GetActiveUntaggedGameObjects()), (std::vector<GameObject*>{child, parent}));

    g_Events.clear();
    parent->Deactivate(0);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"deactivate c 0", "deactivate p 0"}));
    EXPECT_TRUE(ListMembers(GetActiveUntaggedGameObjects()).empty());
    // The child's own flag survives the parent's deactivation, which is why activating the parent
    // again below brings the child back too.
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());

    // Moving the active child under an inactive parent and back.
    parent->Activate();
    // Never activated, so it serves as the inactive parent. Its setup records "awake o 0", hence
    // the clear that follows.
    GameObject* other = NewGameObjectWith("O", components, {"o"});
    g_Events.clear();
    Parent(child, other);
    // The child's own flag is still set, but its new parent is inactive, so the child is
    // deactivated with mode 0. The old parent's component p gets no call.
    child->ReevaluateActivation();
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"deactivate c 0"}));
}

// There are two lists, tagged and untagged, and tag 0 means untagged. The tags 5 and 20000 end up
// in the same list, ordered by activation and not by tag value or creation.
TEST_F(GameObjectTest, ActiveListsKeepActivationOrderPerTag)
{
    std::vector<RecordingComponent*> components;
    GameObject* first = NewGameObjectWith("T1", components, {});
    GameObject* untagged = NewGameObjectWith("U", components, {});
    GameObject* second = NewGameObjectWith("T2", components, {});
    // Set while the objects are inactive, so the tag decides which list they join on activation.
    first->SetTag(5);
    second->SetTag(20000);
    second->Activate();
    untagged->Activate();
    first->Activate();
    EXPECT_EQ(ListMembers(GetActiveTaggedGameObjects()), (std::vector<GameObject*>{second, first}));
    EXPECT_EQ(ListMembers(GetActiveUntaggedGameObjects()), (std::vector<GameObject*>{untagged}));

    // Awaking again keeps an object's place; a new tag moves it.
    second->AwakeAfterLoad(0);
    EXPECT_EQ(ListMembers(GetActiveTaggedGameObjects()), (std::vector<GameObject*>{second, first}));
    // The object is active, so it changes lists at once and joins the end of the untagged one,
    // behind the object already there.
    second->SetTag(0);
    EXPECT_EQ(ListMembers(GetActiveTaggedGameObjects()), (std::vector<GameObject*>{first}));
    EXPECT_EQ(ListMembers(GetActiveUntaggedGameObjects()), (std::vector<GameObject*>{untagged, second}));

    // Destroying an active object takes it out of its list.
    DestroySingleObject(first);
    EXPECT_TRUE(ListMembers(GetActiveTaggedGameObjects()).empty());
}

// Attaching awakes a component with mode 0 on an inactive object and mode 8 on an active one. That
// gives a two events (0 on attach, 8 on activation) and b one (8).
TEST_F(GameObjectTest, AttachingAwakesWithTheActiveStateAndQueriesFollowTheClassRanges)
{
    GameObject* g = NewGameObject("G");
    RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
    g->AddComponentInternal(a);
    g->Activate();
    RecordingComponent* b = NewTestComponent<RecordingComponent>("b");
    g->AddComponentInternal(b);
    UI::RectTransform* rect = NewEngineObject<UI::RectTransform>();
    // Pushes the others back: the list becomes rect, a, b at 0, 1 and 2. Index 3 is therefore the
    // first one out of range, and it and -1 give null without a crash.
    g->AddComponentAtFront(rect);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"awake a 0", "awake a 8", "awake b 8"}));

    EXPECT_EQ(g->GetComponentAtIndex(0), rect);
    EXPECT_EQ(g->GetComponentAtIndex(3), nullptr);
    EXPECT_EQ(g->GetComponentAtIndex(-1), nullptr);
    EXPECT_EQ(g->FindComponentIndex(b), 2);
    EXPECT_EQ(b->GetGameObjectPtr(), g);
    // A query by type accepts derived classes, so asking for Transform finds the RectTransform;
    // the exact query on the next line does not.
    EXPECT_EQ(g->QueryComponentByType(TypeOf<Transform>()), rect);
    EXPECT_EQ(g->QueryComponentExactType(TypeOf<Transform>()), nullptr);
    EXPECT_EQ(g->QueryComponentExactType(TypeOf<UI::RectTransform>()), rect);
    // All three entries match Component; the first in list order is returned.
    EXPECT_EQ(g->QueryComponentByType(TypeOf<Dorod::Component>()), rect);
    EXPECT_EQ(g->QueryComponentByType(TypeOf<ParticleAnimator>()), nullptr);
    EXPECT_STREQ(b->GetName(), "G");
    // A component has no name of its own: reading and setting it both go to the game object.
    b->SetName("Renamed");
    EXPECT_STREQ(g->GetName(), "Renamed");

    // Setting the flags on the game object passes them on to the attached components.
    g->SetHideFlags(5);
    EXPECT_EQ(a->GetHideFlags(), 5);
    EXPECT_EQ(rect->GetHideFlags(), 5);

    // A destroyed component leaves its game object's list.
    DestroySingleObject(a);
    EXPECT_EQ(g->GetComponentCount(), 2);
    EXPECT_EQ(g->FindComponentIndex(b), 1);
}

// The game object's mask is the bitwise OR of its components' masks, and a change is announced to
// the attached components; an unchanged union is not.
TEST_F(GameObjectTest, MessageMaskIsTheUnionAndChangesAreAnnouncedToEveryComponent)
{
    GameObject* g = NewGameObject("G");
    RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
    RecordingComponent* b = NewTestComponent<RecordingComponent>("b");
    RecordingComponent* c = NewTestComponent<RecordingComponent>("c");
    a->mask = 1;
    b->mask = 4;
    // The mask becomes 1, and a is told. Adding b makes it 1 | 4 = 5, told to a and b. Adding c
    // with mask 0 leaves it at 5, so nobody is told and c has no entry.
    g->AddComponentInternal(a);
    g->AddComponentInternal(b);
    g->AddComponentInternal(c);
    EXPECT_EQ(g->GetMessageMask(), 5u);
    EXPECT_EQ(a->maskChanges, (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(b->maskChanges, (std::vector<uint32_t>{5}));
    EXPECT_TRUE(c->maskChanges.empty());

    // Takes out b, so the union falls from 5 to 1. The remaining a and c are told; b is already
    // detached and keeps its single entry.
    g->RemoveComponentAtIndex(1);
    EXPECT_EQ(g->GetMessageMask(), 1u);
    EXPECT_EQ(a->maskChanges.back(), 1u);
    EXPECT_EQ(c->maskChanges, (std::vector<uint32_t>{1}));
    EXPECT_EQ(b->maskChanges.size(), 1u);
    EXPECT_EQ(b->GetGameObjectPtr(), nullptr);

    // An object being destroyed has no mask, and tells nobody.
    g->MarkBeingDestroyed();
    // The mask drops from 1 to 0 here, a change that would otherwise be announced; c's count
    // staying at 1 shows that it was not.
    g->UpdateMessageMask();
    EXPECT_EQ(g->GetMessageMask(), 0u);
    EXPECT_EQ(c->maskChanges.size(), 1u);
}

// Separate from GameObjectTest because the callbacks live in the global message handler; they are
// registered for this suite and removed at its end.
class GameObjectMessageTest : public GameObjectTest
{
protected:
    // Hides the base fixture's function of the same name, so that one has to be called explicitly,
    // and before callbacks are registered for an engine class.
    static void SetUpTestSuite()
    {
        GameObjectTest::SetUpTestSuite();
        Register(&RecordMessage);
    }
    static void TearDownTestSuite() { Register(nullptr); }

    // Used for both directions: a null callback removes the registration.
    static void Register(MessageCallback callback)
    {
        MessageHandler& handler = GetMessageHandler();
        handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnLayersChanged, callback, nullptr);
        // This message carries the removed component, so its data type is given along with the
        // callback. OnLayersChanged is registered without a data type.
        handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnDidRemoveComponent, callback,
                                   callback != nullptr ? TypeOf<Dorod::Component>() : nullptr);
        // Run after both entries have changed, on registering as well as on removing.
        handler.ResolveCallbacks();
    }
};

// A delivery pass sees components appended while it runs. During first's callback two components
// are added; the pass goes on to second and then still reaches late.
TEST_F(GameObjectMessageTest, DeliveryReachesSupportingComponentsIncludingOnesAddedDuringThePass)
{
    GameObject* g = NewGameObject("G");
    ReceiverComponent* first = NewTestComponent<ReceiverComponent>("first");
    RecordingComponent* plain = NewTestComponent<RecordingComponent>("plain");
    ReceiverComponent* second = NewTestComponent<ReceiverComponent>("second");
    ReceiverComponent* late = NewTestComponent<ReceiverComponent>("late");
    RecordingComponent* latePlain = NewTestComponent<RecordingComponent>("latePlain");
    g->AddComponentInternal(first);
    g->AddComponentInternal(plain);
    g->AddComponentInternal(second);
    g_Events.clear();
    // Keeps a further delivery to first from attaching the same two components again.
    bool added = false;
    first->onMessage = [&](MessageData*) {
        if (added)
            return;
        added = true;
        g->AddComponentInternal(latePlain);
        g->AddComponentInternal(late);
    };

    EXPECT_TRUE(g->WillHandleMessage(kOnLayersChanged));
    // No callback is registered for this message, so the receivers don't count as handling it.
    EXPECT_FALSE(g->WillHandleMessage(kOnCullSceneChanged));
    // The highest valid layer. The "awake latePlain 0" event falls between first and second
    // because the attach happens inside first's callback; late records no awake.
    g->SetLayer(31);
    EXPECT_EQ(g->GetLayer(), 31u);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"OnLayersChanged first", "awake latePlain 0",
                                                  "OnLayersChanged second", "OnLayersChanged late"}));

    g_Events.clear();
    LogCapture log;
    // One past the range: the layer stays at 31, no message goes out and one error is logged.
    g->SetLayer(32);
    EXPECT_EQ(g->GetLayer(), 31u);
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(log.Count(LogType_Error,
                        "A game object can only be in one layer. The layer needs to be in the range [0...31]"),
              1u);

    // A component of a class without the message's support is not called,
    // neither through its game object nor alone.
    SendMessageToComponent(*plain, kOnLayersChanged, nullptr);
    SendMessageToComponent(*second, kOnLayersChanged, nullptr);
    plain->SendMessageAny(kOnCullSceneChanged, nullptr);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"OnLayersChanged second"}));

    // The message has a registered callback, but the answer depends on the attached components,
    // and this object has none that supports it.
    GameObject* plainOnly = NewGameObject("Plain");
    plainOnly->AddComponentInternal(NewTestComponent<RecordingComponent>("x"));
    EXPECT_FALSE(plainOnly->WillHandleMessage(kOnLayersChanged));
}

// The watcher is told about a removal once the removed component no longer points to its game
// object. The component itself stays alive, so the callback can inspect it.
TEST_F(GameObjectMessageTest, RemovingSendsOnDidRemoveComponentAfterTheLinkIsCleared)
{
    GameObject* g = NewGameObject("G");
    ReceiverComponent* watcher = NewTestComponent<ReceiverComponent>("watcher");
    RecordingComponent* removed = NewTestComponent<RecordingComponent>("removed");
    g->AddComponentInternal(watcher);
    g->AddComponentInternal(removed);
    Dorod::Component* seen = nullptr;
    // Starts as g, not null, so the null found at the end can only have been set by the callback.
    GameObject* seenOwner = g;
    watcher->onMessage = [&](MessageData* data) {
        seen = data->GetData<Dorod::Component*>();
        seenOwner = seen->GetGameObjectPtr();
    };
    g->RemoveComponentAtIndex(1);
    EXPECT_EQ(seen, removed);
    EXPECT_EQ(seenOwner, nullptr);
    EXPECT_EQ(g->GetComponentCount(), 1);

    LogCapture log;
    // One component is left, so index 5 is out of range: one entry is logged and the list stays as
    // it is.
    g->RemoveComponentAtIndex(5);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(g->GetComponentCount(), 1);
}

// Builds damaged component lists and runs CheckConsistency on them. The error texts are compared
// in order, which also fixes the order of the repairs.
TEST_F(GameObjectTest, LoadRepairsAreLoggedWithTheirTextsAndApplied)
{
    LogCapture log;
    // Returns the captured texts after checking that they are errors logged for g, then empties
    // the capture so the next block starts from nothing.
    auto errorsOf = [&](GameObject* g) {
        std::vector<std::string> errors;
        for (const CapturedLogEntry& entry : log.Entries())
        {
            EXPECT_EQ(entry.type, LogType_Error);
            EXPECT_EQ(entry.instanceID, g->GetInstanceID()) << entry.message;
            errors.push_back(entry.message);
        }
        log.Clear();
        return errors;
    };
    auto listOf = [](GameObject* g) {
        std::vector<Dorod::Component*> list;
        for (int i = 0; i < g->GetComponentCount(); ++i)
            list.push_back(g->GetComponentAtIndex(i));
        return list;
    };

    {
        SCOPED_TRACE("duplicates, a foreign and an unowned component, the transform moved to the front");
        GameObject* g = NewGameObject("Hero");
        GameObject* other = NewGameObject("Other");
        RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
        RecordingComponent* foreign = NewTestComponent<RecordingComponent>("foreign");
        RecordingComponent* unowned = NewTestComponent<RecordingComponent>("unowned");
        Transform* t = NewEngineObject<Transform>();
        // AppendComponentQuietly accepts duplicates and components of other objects, which is what
        // makes these damaged lists possible. Hero's list ends up as a, a, foreign, unowned, t.
        g->AppendComponentQuietly(a);
        g->AppendComponentQuietly(a);
        g->AppendComponentQuietly(foreign);
        // The later append makes Other the owner, while Hero still lists the component.
        other->AppendComponentQuietly(foreign);
        g->AppendComponentQuietly(unowned);
        other->AppendComponentQuietly(unowned);
        // Other's list is foreign, unowned, so index 1 clears the owner of unowned, which Hero
        // still lists.
        other->RemoveComponentAtIndex(1);
        g->AppendComponentQuietly(t);
        // Drops whatever the setup logged; the repair's own messages follow.
        log.Clear();
        g->CheckConsistency();
        EXPECT_EQ(errorsOf(g),
                  (std::vector<std::string>{
                      "Object GameObject (named 'Hero') has multiple entries of the same Component component. Removing it!",
                      "Failed to load component (Component)! Removing it!",
                      "Component (Component) has a broken GameObject reference. Fixing!",
                  }));
        // The second a and foreign are gone, unowned is kept and linked to Hero, and t has moved
        // from the end to the front. The move itself logs nothing.
        EXPECT_EQ(listOf(g), (std::vector<Dorod::Component*>{t, a, unowned}));
        EXPECT_EQ(foreign->GetHideFlags(), 61);
        // Dropping the entry from Hero's list leaves foreign's real owner untouched.
        EXPECT_EQ(foreign->GetGameObjectPtr(), other);
        EXPECT_EQ(unowned->GetGameObjectPtr(), g);
    }
    {
        SCOPED_TRACE("a missing transform is added as entry 0; a component not loaded is dropped");
        GameObject* g = NewGameObject("G");
        RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
        void* memory = MemoryAllocate(sizeof(RecordingComponent), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        // Built like a test component but not registered, so a lookup by its ID finds nothing and
        // the repair treats it as not loaded.
        RecordingComponent* unregistered = new (memory) RecordingComponent(kMemBaseObject, kCreateObjectDefault);
        g->AppendComponentQuietly(a);
        g->AppendComponentQuietly(unregistered);
        g->CheckConsistency();
        EXPECT_EQ(errorsOf(g), (std::vector<std::string>{
                                   "Component could not be loaded when loading game object. Cleaning up!",
                                   "Transform component could not be found on game object. Adding one!",
                               }));
        ASSERT_EQ(g->GetComponentCount(), 2);
        EXPECT_TRUE(g->GetComponentAtIndex(0)->Is<Transform>());
        EXPECT_EQ(g->GetComponentAtIndex(1), a);
        // The repair created this transform, so the fixture doesn't know it until it is tracked
        // here.
        Track(g->GetComponentAtIndex(0));
        // Neither registered nor tracked, so TearDown can't reach it and it is released directly,
        // after the repair has dropped it from the list.
        DeleteObjectMemory(unregistered);
    }
    {
        SCOPED_TRACE("Transform and RectTransform: the RectTransform keeps parent and children");
        GameObject* g = NewGameObject("G");
        Transform* t = NewEngineObject<Transform>();
        UI::RectTransform* rect = NewEngineObject<UI::RectTransform>();
        Transform* parent = NewEngineObject<Transform>();
        Transform* child = NewEngineObject<Transform>();
        // Makes the chain parent, t, child, so that there are links on both sides for the merge to
        // carry over.
        t->SetParentLink(parent);
        child->SetParentLink(t);
        RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
        g->AppendComponentQuietly(t);
        g->AppendComponentQuietly(a);
        g->AppendComponentQuietly(rect);
        // Saved before the repair, which destroys t; the pointer must not be used after that.
        InstanceID transformID = t->GetInstanceID();
        g->CheckConsistency();
        EXPECT_EQ(errorsOf(g),
                  (std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."}));
        // The RectTransform moves from the end of the list to the front, in place of the destroyed
        // transform.
        EXPECT_EQ(listOf(g), (std::vector<Dorod::Component*>{rect, a}));
        EXPECT_EQ(FindObjectInRegistry(transformID), nullptr);
        EXPECT_EQ(rect->GetParent(), parent);
        ASSERT_EQ(rect->GetChildrenCount(), 1);
        EXPECT_EQ(rect->GetChild(0), child);
        EXPECT_EQ(child->GetParent(), rect);
        // Still one child: the RectTransform took t's place under the parent and was not added
        // beside it.
        EXPECT_EQ(parent->GetChildrenCount(), 1);
    }
    {
        SCOPED_TRACE("a persistent object keeps its transforms");
        GameObject* g = NewGameObject("Prefab");
        Transform* t1 = NewEngineObject<Transform>();
        Transform* t2 = NewEngineObject<Transform>();
        g->AppendComponentQuietly(t1);
        g->AppendComponentQuietly(t2);
        // The persistent flag is what turns the merge off: the error is logged, starting with the
        // object's name, and both transforms stay.
        g->SetPersistentFlag(true);
        g->CheckConsistency();
        EXPECT_EQ(errorsOf(g), (std::vector<std::string>{"Prefab has multiple Transform components! Removing them "
                                                         "automatically would not be safe."}));
        EXPECT_EQ(listOf(g), (std::vector<Dorod::Component*>{t1, t2}));
    }
}

// The two broken states mirror each other: G lists a component that has no owner, and a component
// names G as owner without being listed. CheckConsistency is called on the side that holds the
// link.
TEST_F(GameObjectTest, BrokenOwnerLinksAreRepairedFromEitherSide)
{
    LogCapture log;
    GameObject* g = NewGameObject("G");
    GameObject* other = NewGameObject("Other");
    // With a transform in place, the missing transform repair stays out of the log and exactly one
    // entry is expected.
    g->AddComponentInternal(NewEngineObject<Transform>());
    RecordingComponent* unowned = NewTestComponent<RecordingComponent>("unowned");
    g->AppendComponentQuietly(unowned);
    other->AppendComponentQuietly(unowned);
    other->RemoveComponentAtIndex(0);
    log.Clear();
    g->CheckConsistency();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Component (Component) has a broken GameObject reference. Fixing!");
    EXPECT_EQ(log.Entries()[0].instanceID, g->GetInstanceID());
    EXPECT_EQ(unowned->GetGameObjectPtr(), g);

    // A component whose game object does not list it: read with a link to G.
    log.Clear();
    RecordingComponent* orphan = NewTestComponent<RecordingComponent>("orphan");
    // A game object reference takes 12 bytes: a 4-byte file ID, filled with G's instance ID below,
    // and an 8-byte path ID left at 0.
    std::vector<uint8_t> bytes(12, 0);
    InstanceID id = g->GetInstanceID();
    std::memcpy(bytes.data(), &id, sizeof(id));
    ReadStreamed(*orphan, bytes);
    EXPECT_EQ(orphan->GetGameObjectPtr(), g);
    EXPECT_EQ(g->FindComponentIndex(orphan), -1);
    // Appends the orphan behind the transform and unowned, at index 2. G is inactive, so the
    // component is awakened with mode 0.
    orphan->CheckConsistency();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "CheckConsistency: GameObject does not reference component Component. Fixing.");
    EXPECT_EQ(log.Entries()[0].instanceID, g->GetInstanceID());
    EXPECT_EQ(g->FindComponentIndex(orphan), 2);
    EXPECT_EQ(g_Events.back(), "awake orphan 0");
}

// Appends the value's four bytes in the byte order of the host.
void PutInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// Compares the written bytes with a hand-made copy, then reads them back, once intact and once
// with a reference cut.
TEST_F(GameObjectTest, StreamedFormIsTheComponentListLayerNameTagAndActiveFlag)
{
    GameObject* g = NewGameObject("Hero");
    Transform* t = NewEngineObject<Transform>();
    RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
    g->AddComponentInternal(t);
    g->AddComponentInternal(a);
    g->SetLayer(3);
    g->SetTag(7);
    g->Activate();

    // Written out by hand: count, then {m_FileID = the ID, m_PathID = 0} per
    // component; the layer; the name's length, bytes and padding to 4; the
    // tag (2 bytes); the flag (1 byte).
    std::vector<uint8_t> expected;
    PutInt32(expected, 2);
    // Same order as the attachments above; the list is stored in component order.
    for (Object* component : {static_cast<Object*>(t), static_cast<Object*>(a)})
    {
        PutInt32(expected, component->GetInstanceID());
        // This zero and the next one together form the 8-byte path ID.
        PutInt32(expected, 0);
        PutInt32(expected, 0);
    }
    PutInt32(expected, 3);
    PutInt32(expected, 4);
    for (char ch : std::string("Hero"))
        expected.push_back(static_cast<uint8_t>(ch));
    // Tag 7 as two bytes, low byte first, then the active flag. "Hero" is exactly 4 bytes long, so
    // no padding comes before them.
    expected.insert(expected.end(), {7, 0, 1});
    EXPECT_EQ(WriteStreamed(*g), expected);

    // Without owner references the list is left out entirely.
    std::vector<uint8_t> withoutList(expected.begin() + 28, expected.end());
    EXPECT_EQ(WriteStreamed(*g, kIgnoreOwnerReferences), withoutList);

    GameObject* copy = NewGameObject("");
    ReadStreamed(*copy, expected);
    EXPECT_STREQ(copy->GetName(), "Hero");
    EXPECT_EQ(copy->GetLayer(), 3u);
    EXPECT_EQ(copy->GetTag(), 7);
    EXPECT_TRUE(copy->IsSelfActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    // The copy lists the very components that belong to g; reading resolves the references and
    // doesn't clone anything.
    EXPECT_EQ(copy->GetComponentAtIndex(0), t);
    EXPECT_EQ(copy->GetComponentTypeIndexAtIndex(0), TypeOf<Transform>()->runtimeTypeIndex);
    EXPECT_EQ(copy->GetComponentTypeIndexAtIndex(1), TypeOf<Dorod::Component>()->runtimeTypeIndex);

    // A reference to nothing reads as a null entry with class index 0, which
    // the load repair then drops.
    std::vector<uint8_t> dangling = expected;
    // Byte 16 is the second entry's file ID: 4 for the count plus 12 for the first entry. Its path
    // ID is 0 already, so the reference now points to nothing.
    std::memset(dangling.data() + 16, 0, 4);
    GameObject* broken = NewGameObject("");
    ReadStreamed(*broken, dangling);
    ASSERT_EQ(broken->GetComponentCount(), 2);
    EXPECT_EQ(broken->GetComponentAtIndex(1), nullptr);
    EXPECT_EQ(broken->GetComponentTypeIndexAtIndex(1), 0u);
    LogCapture log;
    broken->CheckConsistency();
    EXPECT_EQ(log.Count(LogType_Error, "Component could not be loaded when loading game object. Cleaning up!"), 1u);
    // The transform belongs to g, so the copy drops it too and gets one of
    // its own.
    EXPECT_EQ(log.Count(LogType_Error, "Failed to load component (Transform)! Removing it!"), 1u);
    // Both stored entries are gone, so the one left is the newly made transform, which has to be
    // tracked by hand.
    ASSERT_EQ(broken->GetComponentCount(), 1);
    EXPECT_NE(broken->GetComponentAtIndex(0), t);
    Track(broken->GetComponentAtIndex(0));
}

// A game object as older versions stored it: the list as {"first", "second"}
// pairs.
struct LegacyPair
{
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
    // Written to the stored form but ignored on reading; the test stores values that match no
    // component to show it.
    int32_t first = 0;
    PPtr<Dorod::Component> second;
};

struct LegacyGameObject
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Puts the version into the type tree, where the tolerant reader finds it. The current
        // form has version 5.
        transfer.SetVersion(version);
        // The field names have to equal those of GameObject, since the tolerant reader matches
        // stored fields by name.
        TRANSFER(m_Component);
        transfer.Align();
        TRANSFER(m_Layer);
        TRANSFER(m_Name);
        TRANSFER(m_Tag);
        TRANSFER(m_IsActive);
    }
    int version = 4;
    dynamic_array<LegacyPair> m_Component;
    uint32_t m_Layer = 9;
    core::string m_Name = "Old";
    uint16_t m_Tag = 0;
    // Stored as inactive, so an active object after reading can only come from the conversion of
    // old data.
    bool m_IsActive = false;
    static TypeRecord s_Record;
};
TypeRecord LegacyGameObject::s_Record;

// Transfers the stored struct twice, once into a type tree describing its layout and once into
// bytes. The reader then uses the tree to find GameObject's fields in those bytes. Both must come
// from the same version, or the description won't fit the data.
void ReadTolerant(GameObject& g, LegacyGameObject& stored)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    std::vector<uint8_t> data = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    g.VirtualRedirectTransfer(reader);
    reader.End();
}

// The older pair lists are read whatever their integers hold, and the active flag is forced on for
// one combination alone: version 3 and persistent.
TEST_F(GameObjectTest, TolerantReaderTakesOlderListsAndActivatesOldPersistentObjects)
{
    Transform* t = NewEngineObject<Transform>();
    RecordingComponent* a = NewTestComponent<RecordingComponent>("a");
    struct Case
    {
        int version;
        bool persistent;
        bool expectActive;
    };
    // Version 4 keeps the stored false even when persistent, and version 3 keeps it when not
    // persistent; only the last case turns active.
    for (Case c : {Case{4, true, false}, Case{3, false, false}, Case{3, true, true}})
    {
        SCOPED_TRACE(c.version);
        LegacyGameObject stored;
        stored.version = c.version;
        // The ints are ignored: the class indices come from the components.
        stored.m_Component.push_back(LegacyPair{77, PPtr<Dorod::Component>(t)});
        stored.m_Component.push_back(LegacyPair{-1, PPtr<Dorod::Component>(a)});
        GameObject* g = NewGameObject("");
        // Set before reading, because the conversion looks at the flag during the transfer.
        g->SetPersistentFlag(c.persistent);
        ReadTolerant(*g, stored);
        EXPECT_STREQ(g->GetName(), "Old");
        EXPECT_EQ(g->GetLayer(), 9u);
        EXPECT_EQ(g->IsSelfActive(), c.expectActive);
        ASSERT_EQ(g->GetComponentCount(), 2);
        EXPECT_EQ(g->GetComponentAtIndex(0), t);
        // The index is that of the actual component and not the stored 77.
        EXPECT_EQ(g->GetComponentTypeIndexAtIndex(0), TypeOf<Transform>()->runtimeTypeIndex);
        EXPECT_EQ(g->GetComponentAtIndex(1), a);
    }
}

// Turns the generated tree into one line per node, indented by its level, so a missing, renamed or
// reordered field shows up as a text difference.
TEST_F(GameObjectTest, TypeTreeNamesTheFieldsInTransferOrder)
{
    GameObject* g = NewGameObject("G");
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    g->VirtualRedirectTransfer(generator);

    std::vector<std::string> nodes;
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
    {
        // Nodes are stored parent first, followed by their children, so going through the indices
        // gives the outline top to bottom.
        TypeTreeIterator it(&tree, i);
        nodes.push_back(std::string(it.GetNode().m_Level, ' ') + it.Type() + " " + it.Name());
    }
    const std::vector<std::string> expected = {
        "GameObject Base",
        " vector m_Component",
        "  Array Array",
        "   int size",
        "   ComponentPair data",
        "    PPtr<Component> component",
        "     int m_FileID",
        "     SInt64 m_PathID",
        " unsigned int m_Layer",
        " string m_Name",
        "  Array Array",
        "   int size",
        "   char data",
        " UInt16 m_Tag",
        " bool m_IsActive",
    };
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    // Node 0 is the root, so node 1 is m_Component.
    const TypeTreeNode& list = tree.Nodes()[1];
    // The two alignment bits are masked out to compare the remaining flags exactly; the list's own
    // alignment bit is checked on the next line.
    EXPECT_EQ(list.m_MetaFlag & ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag), 65u);
    EXPECT_NE(list.m_MetaFlag & kAlignBytesFlag, 0u);

    // Without owner references the list is not described either.
    TypeTree ownDataOnly;
    TypeTreeGenerator ownDataGenerator(kIgnoreOwnerReferences, ownDataOnly);
    g->VirtualRedirectTransfer(ownDataGenerator);
    // With the list left out, the node after the root is the layer, in line with the streamed
    // bytes written under the same flag.
    EXPECT_STREQ(TypeTreeIterator(&ownDataOnly, 1).Name(), "m_Layer");
}
} // namespace
