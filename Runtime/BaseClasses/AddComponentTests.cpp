// Adding and removing components: the refusals with their texts, required
// components created first, one awake per new component, behaviours that
// join their manager once, the script rules, and the removal checks.
#include "Runtime/BaseClasses/AddComponent.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Shared log of the recording classes below. Tests compare the whole vector, so a missing, extra
// or misplaced call fails them. SetUp empties it, and a test that builds its objects first must
// clear it again before the step it measures.
std::vector<std::string> g_AddComponentEvents;

// A GUILayer that records its awakes, its joining and leaving and its
// Update; it joins the update manager like a script with an Update. The
// registry sees a GUILayer (its factory is swapped for the test).
class RecordingLayer : public GUILayer
{
public:
    RecordingLayer(MemLabel label, ObjectCreationMode mode) : GUILayer(label, mode), m_Node(this) {}
    void AwakeAfterLoad(int awakeMode) override
    {
        // Logged before the base call, so whatever the base awake sets off is listed after this
        // entry.
        g_AddComponentEvents.push_back("awake GUILayer " + std::to_string(awakeMode));
        GUILayer::AwakeAfterLoad(awakeMode);
    }
    void AddToManager() override
    {
        g_AddComponentEvents.push_back("+GUILayer");
        GetBehaviourManager().AddBehaviour(m_Node, 0);
    }
    // Leaving takes the node out of the manager without adding an entry, so expected lists contain
    // joins but no removals.
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_Node); }
    void Update() override { g_AddComponentEvents.push_back("update GUILayer"); }

private:
    // The same node is passed to AddBehaviour and RemoveBehaviour. It lives inside the object, so
    // it has to be out of the manager before the object is destroyed.
    BehaviourNode m_Node;
};

class RecordingTransform : public Transform
{
public:
    RecordingTransform(MemLabel label, ObjectCreationMode mode) : Transform(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override
    {
        g_AddComponentEvents.push_back("awake Transform " + std::to_string(awakeMode));
        Transform::AwakeAfterLoad(awakeMode);
    }
};

// Stands for a class that passes the checks but cannot be created. The type record stays
// registered and just its factory is swapped, so the failure comes at the creation step, after the
// requirements were worked out.
Object* FailingFactory(MemLabel, ObjectCreationMode)
{
    return nullptr;
}

// Swaps the factory of an engine class for the scope.
class FactoryOverride
{
public:
    // The old factory is read in the initializer list, before the body overwrites it. The type
    // record is shared by the whole process, so without the restore in the destructor later tests
    // would go on creating the replacement class. As a local of a test body the override ends
    // before TearDown, while objects it produced keep their class.
    FactoryOverride(TypeRecord& type, ObjectFactory factory) : m_Type(type), m_Saved(type.factory)
    {
        type.factory = factory;
    }
    ~FactoryOverride() { m_Type.factory = m_Saved; }

private:
    TypeRecord& m_Type;
    ObjectFactory m_Saved;
};

// A managed class as the script rules see it.
struct FakeScriptClass
{
    std::string name;
    std::string ns;
    FakeScriptClass* parent = nullptr;
    // Set by hand and not worked out from parent: a derived fake must name the restricting class
    // itself, as Laser does with Weapon. Null means that several instances may share a game
    // object.
    FakeScriptClass* singleInstanceParent = nullptr;
    std::vector<FakeScriptClass*> required;
    // Null until NewScript fills it. A fake left without a script is how a test describes a
    // managed class that has no script asset.
    MonoScript* script = nullptr;
    int status = 0;
    bool editor = false;
};

// The handle is just the address of a FakeScriptClass, so this cast is valid for handles made by
// Klass. The fakes are locals of a test body, and a handle must not be followed after that body
// has ended.
FakeScriptClass* FakeScript(ScriptingClassPtr klass)
{
    return reinterpret_cast<FakeScriptClass*>(klass);
}
ScriptingClassPtr Klass(FakeScriptClass& fake)
{
    return reinterpret_cast<ScriptingClassPtr>(&fake);
}

// The classes that lookups by script or by name can find. The fake services reach it as a global
// because a lambda that captures something cannot become a plain function pointer.
std::vector<FakeScriptClass*> g_Classes;
std::map<MonoBehaviour*, ScriptingClassPtr> g_BehaviourClasses;
// Whether each behaviour had joined its managers when it got its script.
std::vector<bool> g_RegisteredWhenScriptSet;

// A null script would match a listed class that has no script yet, so setBehaviourScript tests for
// null before it calls this.
FakeScriptClass* ClassOfScript(MonoScript* script)
{
    for (FakeScriptClass* klass : g_Classes)
        if (klass->script == script)
            return klass;
    return nullptr;
}

// Filled by position, so the lambdas must stay in the order of the fields in
// ComponentScriptServices. The last field, setupBehaviourClone, has no initializer here and is
// therefore null, which the interface allows.
const ComponentScriptServices kFakeServices = {
    [](ScriptingClassPtr klass) { return FakeScript(klass)->script; },
    [](const char* name) -> MonoScript* {
        // Compares the bare class name and ignores ns, so two listed fakes with one name would
        // both resolve to the first.
        for (FakeScriptClass* klass : g_Classes)
            if (klass->name == name)
                return klass->script;
        return nullptr;
    },
    [](MonoScript* script) -> ScriptingClassPtr {
        FakeScriptClass* klass = ClassOfScript(script);
        return klass != nullptr ? Klass(*klass) : nullptr;
    },
    [](MonoScript* script) { return ClassOfScript(script)->status; },
    [](MonoScript* script) { return ClassOfScript(script)->editor; },
    [](ScriptingClassPtr klass) { return FakeScript(klass)->name.c_str(); },
    [](ScriptingClassPtr klass) { return FakeScript(klass)->ns.c_str(); },
    [](ScriptingClassPtr klass, ScriptingClassPtr parent) {
        // The walk starts at klass itself, so a class counts as its own subclass. For Laser with
        // parent Weapon it visits Laser, then Weapon, then stops at null.
        for (FakeScriptClass* c = FakeScript(klass); c != nullptr; c = c->parent)
            if (c == FakeScript(parent))
                return true;
        return false;
    },
    [](ScriptingClassPtr klass) -> ScriptingClassPtr {
        FakeScriptClass* single = FakeScript(klass)->singleInstanceParent;
        return single != nullptr ? Klass(*single) : nullptr;
    },
    [](ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output) {
        for (FakeScriptClass* required : FakeScript(klass)->required)
            output.push_back(Klass(*required));
    },
    [](MonoBehaviour* behaviour) -> ScriptingClassPtr {
        // Uses find and not operator[], which would insert an entry for a behaviour that was
        // merely asked about.
        auto found = g_BehaviourClasses.find(behaviour);
        return found != g_BehaviourClasses.end() ? found->second : nullptr;
    },
    [](const TypeRecord*) -> ScriptingClassPtr { return nullptr; },
    [](MonoBehaviour* behaviour, MonoScript* script, ScriptingClassPtr klass) {
        // Noted on entry, before the class is stored, so it shows the state in which the script
        // arrives. One element is added per call, so the vector's length also counts the calls.
        g_RegisteredWhenScriptSet.push_back(behaviour->IsAddedToManager());
        FakeScriptClass* fromScript = script != nullptr ? ClassOfScript(script) : nullptr;
        // The script's class wins; klass is used when no script is given or when the script
        // belongs to no listed fake.
        g_BehaviourClasses[behaviour] = fromScript != nullptr ? Klass(*fromScript) : klass;
    },
};

class AddComponentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        // A test that uses scripts replaces the process's script services;
        // what was installed comes back at the tear-down.
        m_SavedScriptServices = GetComponentScriptServices();
        g_AddComponentEvents.clear();
        g_Classes.clear();
        g_BehaviourClasses.clear();
        g_RegisteredWhenScriptSet.clear();
    }

    void TearDown() override
    {
        // The fakes were locals of the test body and are gone by now. The saved services go back
        // first, so that destroying the objects below cannot reach them through the fake table.
        SetComponentScriptServices(&m_SavedScriptServices);
        for (InstanceID id : m_GameObjects)
        {
            // Looked up by ID because a test may have destroyed the object itself; such an ID
            // yields null and is skipped, where a stored pointer would dangle.
            GameObject* go = static_cast<GameObject*>(FindObjectInRegistry(id));
            if (go == nullptr)
                continue;
            go->SetPersistentFlag(false);
            go->Deactivate(0);
            // The IDs are copied first because destroying components may change the list being
            // walked. The reverse order takes dependents before what they require: Transform,
            // Camera, GUILayer goes as GUILayer, Camera, Transform.
            std::vector<InstanceID> components;
            for (int i = 0; i < go->GetComponentCount(); ++i)
                components.push_back(go->GetComponentAtIndex(i)->GetInstanceID());
            // Children of the transform first would matter for hierarchies;
            // these game objects stand alone.
            for (auto it = components.rbegin(); it != components.rend(); ++it)
                DestroyObjectByInstanceID(*it);
            DestroySingleObject(go);
        }
        // Script assets are among these, so they go after the game objects whose behaviours may
        // still refer to them.
        for (InstanceID id : m_Others)
            DestroyObjectByInstanceID(id);
        m_GameObjects.clear();
        m_Others.clear();
    }

    GameObject& NewGameObject(const char* name, bool active = true)
    {
        // Produced directly and not through CreateGameObject, so the object starts with no
        // components, not even a Transform. Its ID is recorded at once, which leaves the clean-up
        // to TearDown even if the test stops early.
        GameObject* go = static_cast<GameObject*>(Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(),
                                                                  kInstanceIDNone, kMemBaseObject,
                                                                  kCreateObjectDefault));
        m_GameObjects.push_back(go->GetInstanceID());
        go->SetName(name);
        if (active)
            go->Activate();
        return *go;
    }

    // A game object with a Transform and then the named classes, added
    // through the rules.
    GameObject& NewWith(const char* name, std::vector<const char*> classes)
    {
        // The checks here are EXPECT and not ASSERT, because a fatal assertion returns without a
        // value and this function must return a reference. After a failed set-up the test
        // therefore goes on with fewer components than it asked for.
        GameObject& go = NewGameObject(name);
        EXPECT_NE(AddComponent<Transform>(go), nullptr);
        for (const char* className : classes)
            EXPECT_NE(AddComponentByName(go, className, nullptr), nullptr) << className;
        return go;
    }

    // Links both ways: the fake gets its script here, and ClassOfScript finds the fake again by
    // that pointer once UseScripts has listed it.
    MonoScript* NewScript(FakeScriptClass& klass)
    {
        Object* script = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemBaseObject,
                                         kCreateObjectDefault);
        m_Others.push_back(script->GetInstanceID());
        script->SetName(klass.name.c_str());
        klass.script = static_cast<MonoScript*>(script);
        return klass.script;
    }

    // The list holds pointers, so later changes to a fake, such as a new status, are seen at once.
    // A class can also be pushed to g_Classes afterwards without installing the table again.
    void UseScripts(std::vector<FakeScriptClass*> classes)
    {
        g_Classes = classes;
        SetComponentScriptServices(&kFakeServices);
    }

    // Gives native class names in list order. Script components all read "MonoBehaviour", so tests
    // that must tell them apart look in g_BehaviourClasses.
    static std::vector<std::string> ClassNames(const GameObject& go)
    {
        std::vector<std::string> names;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            names.push_back(go.GetComponentAtIndex(i)->GetType()->className);
        return names;
    }

    std::vector<InstanceID> m_GameObjects;
    ComponentScriptServices m_SavedScriptServices;
    std::vector<InstanceID> m_Others;
};

typedef std::vector<std::string> Names;

struct RefusalCase
{
    const char* what;
    std::vector<const char*> existing;
    const char* added;
    const char* expected;
};

TEST_F(AddComponentTest, NativeRefusalsHaveTheirTexts)
{
    const RefusalCase cases[] = {
        {"not a component", {}, "GameObject", "Can't add component because 'GameObject' is not derived from Component."},
        {"3D body against a 2D collider", {"Rigidbody"}, "BoxCollider2D",
         "Can't add component 'BoxCollider2D' to G because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {"sprite against mesh filter", {"MeshFilter"}, "SpriteRenderer",
         "Can't add component 'SpriteRenderer' to G because it conflicts with the existing 'MeshFilter' derived "
         "component!"},
        {"second mesh filter", {"MeshFilter"}, "MeshFilter",
         "Can't add component 'MeshFilter' to G because such a component is already added to the game object!"},
        {"abstract", {}, "Collider",
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject& go = NewWith("G", c.existing);
        // Counted after the set-up because the existing components may have brought in required
        // ones. An unchanged count shows that a refusal also leaves behind none of the
        // requirements of the refused class.
        int before = go.GetComponentCount();
        const TypeRecord* type = FindTypeByName(c.added);
        ASSERT_NE(type, nullptr);
        core::string error;
        EXPECT_EQ(AddComponentByType(go, type, nullptr, &error), nullptr);
        EXPECT_STREQ(error.c_str(), c.expected);
        EXPECT_EQ(go.GetComponentCount(), before);
    }
}

TEST_F(AddComponentTest, RefusalsOfTheGameObjectItself)
{
    GameObject& dying = NewWith("G", {});
    // Just the mark is set; the object stays in the registry, and TearDown destroys it as usual.
    dying.MarkBeingDestroyed();
    core::string error;
    EXPECT_EQ(AddComponentByName(dying, "MeshFilter", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component to object that is being destroyed.");

    GameObject& prefab = NewWith("P", {});
    prefab.SetPersistentFlag(true);
    prefab.SetHideFlags(8);
    // Adding appends its text to the string, so without this the first refusal would still stand
    // in front of the second.
    error.clear();
    EXPECT_EQ(AddComponentByName(prefab, "MeshFilter", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component 'MeshFilter' to P because the game object is a generated prefab "
                                "and can only be modified through an AssetPostprocessor.");
}

TEST_F(AddComponentTest, PendingEntriesCountForConflicts)
{
    GameObject& go = NewWith("G", {});
    ComponentsToAdd toAdd;
    ComponentsToAdd pending;
    // The Rigidbody is in the pending list and not on the game object, so the conflict can come
    // from this request alone. The expected text accordingly lacks the word "existing" that a
    // conflict with an attached component has.
    pending.push_back(ComponentToAdd{FindTypeByName("Rigidbody"), nullptr});
    core::string error;
    EXPECT_FALSE(CanAddComponent(go, FindTypeByName("BoxCollider2D"), nullptr, toAdd, pending, &error));
    EXPECT_STREQ(error.c_str(),
                 "Can't add component 'BoxCollider2D' to G because it conflicts with the 'Rigidbody' derived component!");
    EXPECT_EQ(toAdd.size(), 0u);
}

TEST_F(AddComponentTest, MultipleInclusionFollowsTheAllowList)
{
    GameObject& go = NewWith("G", {"AudioSource"});
    core::string error;
    EXPECT_NE(AddComponentByName(go, "AudioSource", &error), nullptr);
    EXPECT_EQ(ClassNames(go), (Names{"Transform", "AudioSource", "AudioSource"}));

    // A RectTransform is the game object's one Transform.
    GameObject& ui = NewWith("U", {"RectTransform"});
    // The object holds a RectTransform and no component of exactly type Transform, yet the request
    // is refused as a duplicate. The check must therefore count derived classes too.
    EXPECT_EQ(AddComponent<Transform>(ui, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component 'Transform' to U because such a component is already added to "
                                "the game object!");
}

TEST_F(AddComponentTest, RequiredComponentsAreCreatedFirst)
{
    GameObject& go = NewWith("G", {});
    Dorod::Component* joint = AddComponentByName(go, "HingeJoint2D", nullptr);
    ASSERT_NE(joint, nullptr);
    EXPECT_STREQ(joint->GetType()->className, "HingeJoint2D");
    EXPECT_EQ(ClassNames(go), (Names{"Transform", "Rigidbody2D", "HingeJoint2D"}));

    // On an empty game object the chain goes down to the Transform, which
    // lands in front.
    GameObject& bare = NewGameObject("B");
    // One request makes three components: GUILayer requires Camera, and a Transform has to be
    // there as well. The order in the list is the order of need, with the requested class last.
    ASSERT_NE(AddComponent<GUILayer>(bare), nullptr);
    EXPECT_EQ(ClassNames(bare), (Names{"Transform", "Camera", "GUILayer"}));
}

TEST_F(AddComponentTest, CanvasReplacesThePlainTransform)
{
    GameObject& go = NewWith("G", {});
    // Kept as an ID because the object is expected to be destroyed; the registry can then be asked
    // whether it is gone without touching a dead pointer.
    InstanceID oldTransform = go.GetComponentAtIndex(0)->GetInstanceID();
    ASSERT_NE(AddComponentByName(go, "Canvas", nullptr), nullptr);
    EXPECT_EQ(ClassNames(go), (Names{"RectTransform", "Canvas"}));
    EXPECT_EQ(FindObjectInRegistry(oldTransform), nullptr);
    // The game object's own answer for its transform must follow the replacement, or callers would
    // receive the destroyed one.
    EXPECT_EQ(go.QueryTransform(), go.GetComponentAtIndex(0));
}

TEST_F(AddComponentTest, EachNewComponentIsAwokenOnceWithMode4)
{
    FactoryOverride layer(GUILayer::s_TypeRecord, &ObjectFactoryHelper<RecordingLayer>::Create);
    FactoryOverride transform(Transform::s_TypeRecord, &ObjectFactoryHelper<RecordingTransform>::Create);
    for (bool active : {false, true})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        g_AddComponentEvents.clear();
        GameObject& go = NewGameObject("G", active);
        ASSERT_NE(AddComponent<GUILayer>(go), nullptr);
        // A Camera is created between these two as well, but its factory is not swapped, so it
        // leaves no entry. The awake comes on inactive objects too; joining the manager needs an
        // active one.
        Names expected{"awake Transform 4", "awake GUILayer 4"};
        if (active)
            expected.push_back("+GUILayer");
        EXPECT_EQ(g_AddComponentEvents, expected);
    }
}

TEST_F(AddComponentTest, BehaviourOnActiveObjectJoinsItsManagerOnceAndUpdates)
{
    FactoryOverride layer(GUILayer::s_TypeRecord, &ObjectFactoryHelper<RecordingLayer>::Create);
    GameObject& go = NewWith("G", {"Camera"});
    // Drops what the set-up logged. The Camera is already there, so the request creates the layer
    // alone and the list starts with its awake.
    g_AddComponentEvents.clear();
    ASSERT_NE(AddComponent<GUILayer>(go), nullptr);
    GetBehaviourManager().Update();
    EXPECT_EQ(g_AddComponentEvents, (Names{"awake GUILayer 4", "+GUILayer", "update GUILayer"}));
}

TEST_F(AddComponentTest, ScriptJoinsItsManagersOnlyAfterItHasItsScript)
{
    FakeScriptClass player{"Player", ""};
    NewScript(player);
    UseScripts({&player});
    GameObject& go = NewWith("G", {});
    Dorod::Component* added = AddComponentByName(go, "Player", nullptr);
    ASSERT_NE(added, nullptr);
    // Compares length and value: the script was set exactly once, and the behaviour had not joined
    // its manager at that moment. Joining earlier would register a behaviour whose class is not
    // yet known.
    EXPECT_EQ(g_RegisteredWhenScriptSet, std::vector<bool>{false});
    EXPECT_TRUE(static_cast<MonoBehaviour*>(added)->IsAddedToManager());
    EXPECT_EQ(g_BehaviourClasses[static_cast<MonoBehaviour*>(added)], Klass(player));
}

TEST_F(AddComponentTest, FailedCreationAnswersNull)
{
    // The requested class fails after its requirement was made: the
    // requirement stays, the caller gets nothing.
    {
        FactoryOverride layer(GUILayer::s_TypeRecord, &FailingFactory);
        GameObject& go = NewWith("G", {});
        core::string error;
        EXPECT_EQ(AddComponent<GUILayer>(go, &error), nullptr);
        EXPECT_STREQ(error.c_str(), "Failure to create component of type 'GUILayer' (0x0000005C)");
        EXPECT_EQ(ClassNames(go), (Names{"Transform", "Camera"}));
    }
    // A requirement fails: nothing after it is made.
    {
        // Camera is created before GUILayer, so its failure ends the request. The text names
        // Camera, the class that failed, and not the one the caller asked for.
        FactoryOverride camera(Camera::s_TypeRecord, &FailingFactory);
        GameObject& go = NewWith("G", {});
        core::string error;
        EXPECT_EQ(AddComponent<GUILayer>(go, &error), nullptr);
        EXPECT_STREQ(error.c_str(), "Failure to create component of type 'Camera' (0x00000014)");
        EXPECT_EQ(ClassNames(go), (Names{"Transform"}));
    }
}

TEST_F(AddComponentTest, AddByName)
{
    GameObject& go = NewWith("G", {});
    Dorod::Component* source = AddComponentByName(go, "DorodEngine.AudioSource", nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetType()->className, "AudioSource");

    core::string error;
    EXPECT_EQ(AddComponentByName(go, "NoSuchThing", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'NoSuchThing' doesn't exist!");
    // GameObject is a registered class, so the name is found and the refusal concerns its base
    // class; the unknown name above gets a different text.
    EXPECT_EQ(AddComponentByName(go, "GameObject", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because 'GameObject' is not derived from Component.");
}

TEST_F(AddComponentTest, CreateGameObjectAddsAndLogsEachName)
{
    LogCapture log;
    // The closing nullptr ends the variable argument list; without it the reading of names would
    // run past the arguments.
    GameObject& go = CreateGameObject("Made", "Transform", "AudioSource", "Nope", nullptr);
    // This object was not made by NewGameObject, so it must be listed by hand for TearDown to
    // destroy it.
    m_GameObjects.push_back(go.GetInstanceID());
    EXPECT_TRUE(go.IsActive());
    EXPECT_STREQ(go.GetName(), "Made");
    EXPECT_EQ(ClassNames(go), (Names{"Transform", "AudioSource"}));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Can't add component because class 'Nope' doesn't exist!");
    EXPECT_EQ(log.Entries()[0].instanceID, go.GetInstanceID());
}

TEST_F(AddComponentTest, ScriptStatusRefusals)
{
    struct Case
    {
        int status;
        bool editor;
        const char* expected;
    };
    // The editor flag also fixes the order of the checks. Status -3 with the flag set still gives
    // the file name text, while -4 gives the editor text with it and the abstract text without it.
    // Status -2 stands for the remaining values, which get the general text.
    const Case cases[] = {
        {-3, true,
         "Can't add script behaviour S. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {-4, true,
         "Can't add script behaviour S because it is an editor script. To attach a script it needs to be outside the "
         "'Editor' folder."},
        {-5, false, "Can't add script behaviour S. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour S. The script class can't be abstract!"},
        {-1, false,
         "Script S has not finished compilation yet. Please wait until compilation of the script has finished and try "
         "again."},
        {-6, false, "Can't add script behaviour S. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!"},
    };
    FakeScriptClass klass{"S", ""};
    NewScript(klass);
    UseScripts({&klass});
    GameObject& go = NewWith("G", {});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        klass.status = c.status;
        klass.editor = c.editor;
        core::string error;
        EXPECT_EQ(AddComponentByType(go, TypeOf<MonoBehaviour>(), Klass(klass), &error), nullptr);
        EXPECT_STREQ(error.c_str(), c.expected);
    }
    EXPECT_EQ(go.GetComponentCount(), 1);
}

TEST_F(AddComponentTest, OneInstancePerGameObjectScripts)
{
    FakeScriptClass weapon{"Weapon", ""};
    FakeScriptClass laser{"Laser", ""};
    laser.parent = &weapon;
    weapon.singleInstanceParent = &weapon;
    // Both classes name Weapon as the restricting class, so they exclude each other in either
    // order, although neither is a second instance of the same class.
    laser.singleInstanceParent = &weapon;
    NewScript(weapon);
    NewScript(laser);
    UseScripts({&weapon, &laser});

    GameObject& plain = NewWith("A", {});
    ASSERT_NE(AddComponentByType(plain, TypeOf<MonoBehaviour>(), Klass(weapon), nullptr), nullptr);
    core::string error;
    EXPECT_EQ(AddComponentByType(plain, TypeOf<MonoBehaviour>(), Klass(laser), &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Laser' to A because a 'Weapon' is already added to the game object!");

    GameObject& derived = NewWith("B", {});
    ASSERT_NE(AddComponentByType(derived, TypeOf<MonoBehaviour>(), Klass(laser), nullptr), nullptr);
    // Texts are appended to what the caller's string holds.
    error.clear();
    EXPECT_EQ(AddComponentByType(derived, TypeOf<MonoBehaviour>(), Klass(weapon), &error), nullptr);
    // The extra line comes when the requested class is the one that carries the rule. The refusal
    // of Laser above, which inherits the rule, has the first line alone.
    EXPECT_STREQ(error.c_str(), "Can't add 'Weapon' to B because a 'Laser' is already added to the game object!\nA "
                                "GameObject can only contain one 'Weapon' component.");
}

TEST_F(AddComponentTest, ScriptRequiredComponents)
{
    FakeScriptClass body{"Rigidbody2D", "DorodEngine"};
    FakeScriptClass helper{"Helper", ""};
    FakeScriptClass unknown{"NotAScript", "Game"};
    FakeScriptClass ship{"Ship", ""};
    // Three kinds of requirement: body has no script but matches a native class by name, helper is
    // a script, and unknown is neither. The last is passed over without refusing the request, so
    // the Transform is followed by Rigidbody2D, Helper and Ship.
    ship.required = {&body, &helper, &unknown};
    NewScript(helper);
    NewScript(ship);
    UseScripts({&ship, &helper});

    GameObject& go = NewWith("G", {});
    Dorod::Component* added = AddComponentByType(go, TypeOf<MonoBehaviour>(), Klass(ship), nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ClassNames(go), (Names{"Transform", "Rigidbody2D", "MonoBehaviour", "MonoBehaviour"}));
    EXPECT_EQ(g_BehaviourClasses[static_cast<MonoBehaviour*>(go.GetComponentAtIndex(2))], Klass(helper));
    EXPECT_EQ(added, go.GetComponentAtIndex(3));

    FakeScriptClass collider{"Collider", "DorodEngine"};
    FakeScriptClass trigger{"Trigger", ""};
    // Collider is abstract, so it cannot be created on the caller's behalf. The request is refused
    // with the concrete classes to choose from, and the game object keeps just its Transform.
    trigger.required = {&collider};
    NewScript(trigger);
    g_Classes.push_back(&trigger);
    GameObject& other = NewWith("H", {});
    core::string error;
    EXPECT_EQ(AddComponentByType(other, TypeOf<MonoBehaviour>(), Klass(trigger), &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Adding component failed. Add required component of type 'BoxCollider' or "
                                "'MeshCollider' or 'SphereCollider' to the game object 'H' first.");
    EXPECT_EQ(other.GetComponentCount(), 1);
}

TEST_F(AddComponentTest, RemovalChecks)
{
    GameObject& go = NewWith("G", {"HingeJoint2D"});
    Dorod::Component* body = go.GetComponentAtIndex(1);
    // Starts with text in it to show that removal replaces the string, where adding appends to it.
    // The same string then serves the next two checks without being cleared.
    core::string error("unchanged");
    EXPECT_FALSE(CanRemoveComponent(*body, &error));
    EXPECT_STREQ(error.c_str(), "Can't remove Rigidbody2D because HingeJoint2D depends on it");

    EXPECT_FALSE(CanRemoveComponent(*go.GetComponentAtIndex(0), &error));
    EXPECT_STREQ(error.c_str(), "Can't destroy Transform component of 'G'. If you want to destroy the game object, "
                                "please call 'Destroy' on the game object instead. Destroying the transform component "
                                "is not allowed.");

    EXPECT_TRUE(CanRemoveComponent(*go.GetComponentAtIndex(2), &error));
    EXPECT_STREQ(error.c_str(), "");

    // A second body of the same kind makes either removable.
    Object* second = Object::Produce(TypeOf<Dorod::Component>(), body->GetType(), kInstanceIDNone, kMemBaseObject,
                                     kCreateObjectDefault);
    // Attached straight to the list, bypassing CanAddComponent, since the removal check looks at
    // what the list holds and not at how it got there.
    go.AddComponentInternal(static_cast<Dorod::Component*>(second));
    EXPECT_TRUE(CanRemoveComponent(*body, &error));

    // Detached: refused without a text.
    Object* loose = Object::Produce(TypeOf<Dorod::Component>(), body->GetType(), kInstanceIDNone, kMemBaseObject,
                                    kCreateObjectDefault);
    // This body belongs to no game object, so no component list leads to it and it must be
    // destroyed through m_Others.
    m_Others.push_back(loose->GetInstanceID());
    error = "unchanged";
    EXPECT_FALSE(CanRemoveComponent(*static_cast<Dorod::Component*>(loose), &error));
    EXPECT_STREQ(error.c_str(), "unchanged");
}

TEST_F(AddComponentTest, RectTransformIsKeptByACanvas)
{
    GameObject& ui = NewWith("U", {"Canvas"});
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*ui.GetComponentAtIndex(0), &error));
    // The RectTransform took the place of the Transform in slot 0. The refusal names the Canvas
    // that needs it and not the general ban on removing a Transform, so the dependency text has
    // precedence here.
    EXPECT_STREQ(error.c_str(), "Can't remove RectTransform because Canvas depends on it");
}
} // namespace
