// The natives of the scene graph (objects, game objects, components,
// behaviours, transforms, layers) and of scripts, assets and scenes, called
// the way game scripts call them: through the core module's wrapper members,
// which resolve the natives by their signature forms. Each group checks the
// results against values worked out by hand, the receiver checks (null and
// destroyed wrappers), and the exceptions and log entries of bad arguments.
#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Runtime/Mono/PendingSubsystemBindings.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

using managedtesting::Raised;
using managedtesting::Utf8;

// Raised gives an exception as "Type: message", so an empty message leaves the text ending in a
// colon and a space. Tests compare the whole string where the engine's receiver check must have
// raised, and use it as a prefix through rfind(kDeadReceiver, 0) where the runtime's own null
// check may add a message. An empty result from Raised means that nothing was raised.
const std::string kDeadReceiver = "System.NullReferenceException: ";

// Makes a managed string from UTF-8 text. Where a test wants a null managed string it passes
// nullptr straight to the member instead of going through here.
vo::Vo2ZozString* Str(const char* text)
{
    return vo::StringNew(text);
}

// Shares one scripting runtime and one tag manager across the suite, while game objects are made
// per test. Those are recorded in m_Owned by instance ID and not by pointer, because several tests
// destroy their objects themselves and a stored pointer would then dangle.
class CoreBindingsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        // Scripting has to be up before the tag manager is produced and before a wrapper is made.
        // If the start-up leaves no manager, the assertion below ends the set-up here.
        StartEngineScripting();
        ASSERT_NE(nullptr, s_Manager);
        s_Tags = static_cast<TagManager*>(Object::Produce(TypeOf<TagManager>(), TypeOf<TagManager>(), kInstanceIDNone,
                                                          kMemBaseObject, kCreateObjectDefault));
        // "Enemy" gets kFirstUserTag and "Pickup" the number after it. The tag test sets the first
        // number directly on engine objects and then searches for the text "Enemy", so the two
        // must stay paired. "Pickup" is defined but put on no object, and "Boss" must stay
        // undefined: the tests rely on both.
        s_Tags->RegisterDefaultTag(TagManager::kFirstUserTag, core::string("Enemy"));
        s_Tags->RegisterDefaultTag(TagManager::kFirstUserTag + 1, core::string("Pickup"));
        ASSERT_TRUE(SetGameManager(kTagManager, s_Tags));
    }
    static void TearDownTestSuite()
    {
        // The manager is taken out of the global table before it is destroyed, so that the table
        // does not point at a dead object. Scripting stops last, after the engine object has gone.
        SetGameManager(kTagManager, nullptr);
        DestroySingleObject(s_Tags);
        StopEngineScripting();
    }

    // Makes an engine game object that belongs to the current test. transformClass is the engine
    // class name of its transform, so "RectTransform" gives a UI object. With a parent, the new
    // transform is appended under the parent's, and since both are usually still at their defaults
    // the local values stay simple.
    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr, const char* transformClass = "Transform")
    {
        GameObject& go = CreateGameObject(name, transformClass, nullptr);
        m_Owned.push_back(go.GetInstanceID());
        if (parent != nullptr)
            go.QueryTransform()->SetParent(parent->QueryTransform());
        return go;
    }
    // Produces an engine object directly by type, without the scripting side, and hands it to the
    // fixture to own. The test makes its wrapper later with Wrap when it needs one.
    template <class T> T* Make()
    {
        return Own(static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    }
    // The cast is unchecked: W has to match the managed class of the object, or be a base of it.
    // The receiver tests break this on purpose to hand a native a wrapper of the wrong class.
    template <class W> static W* Wrap(Object* object)
    {
        return static_cast<W*>(GetOrCreateScriptingWrapper(object));
    }
    static Transform_o* WrapTransform(GameObject& go) { return Wrap<Transform_o>(go.QueryTransform()); }

    // Wrappers whose engine objects are gone.
    GameObject_o* DeadGameObject()
    {
        // The wrapper is fetched while the object lives, since it could not be made from a
        // destroyed one. Destruction then clears m_CachedPtr, and the managed object stays as a
        // script would still hold it.
        GameObject_o* wrapper = Wrap<GameObject_o>(&NewGameObject("Doomed"));
        DestroyObjectHighLevel(static_cast<Object*>(wrapper->m_CachedPtr));
        // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and
        // so cannot be used in a function that returns one.
        EXPECT_EQ(nullptr, wrapper->m_CachedPtr);
        return wrapper;
    }
    Transform_o* DeadTransform()
    {
        // The transform is destroyed by way of its game object, and its wrapper is taken first.
        // The check below then proves that destroying the game object also cleared the wrapper of
        // its component, not just its own.
        GameObject& go = NewGameObject("Doomed");
        Transform_o* wrapper = WrapTransform(go);
        DestroyObjectHighLevel(&go);
        EXPECT_EQ(nullptr, wrapper->m_CachedPtr);
        return wrapper;
    }

    static TagManager* s_Tags;
};
TagManager* CoreBindingsTest::s_Tags = nullptr;

bool Near(float a, float b)
{
    // An absolute tolerance, which suits the small coordinates used here (up to about 14) and lets
    // expected zeros match rounding residue. A NaN on either side compares false, so it fails the
    // check.
    return std::fabs(a - b) < 1e-4f;
}
::testing::AssertionResult Same(Vector3_v expected, Vector3_v actual)
{
    // Components are compared one by one, so an error in one axis cannot be hidden by the others,
    // and the failure text shows both vectors.
    if (Near(expected.x, actual.x) && Near(expected.y, actual.y) && Near(expected.z, actual.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
::testing::AssertionResult Same(Quaternion_v expected, Quaternion_v actual)
{
    // q and -q are the same rotation.
    float sign = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w < 0
                     ? -1.0f
                     : 1.0f;
    // The sign comes from the dot product. For an expected (0, h, 0, h) and an actual (0, -h, 0,
    // -h), with h the square root of 0.5, the dot product is -1, so the actual values are negated
    // and match.
    if (Near(expected.x, sign * actual.x) && Near(expected.y, sign * actual.y) && Near(expected.z, sign * actual.z) &&
        Near(expected.w, sign * actual.w))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ")";
}

// ---------------------------------------------------------------------------
// Receiver checks: every instance member raises System.NullReferenceException
// with an empty message for a null receiver and for one whose engine object
// was destroyed, before it does anything else.

TEST_F(CoreBindingsTest, SceneGraphMembersRefuseNullAndDestroyedReceivers)
{
    // One row per member. The loop below runs each call twice, with a null receiver and with a
    // destroyed one, so a new member needs just one row here.
    struct Case
    {
        const char* name;
        // The kind picks the dead wrapper: 0 takes the destroyed game object, 1 and 2 both take
        // the destroyed transform, which serves as well for members declared on Object, Component
        // and Behaviour.
        int kind; // 0 game object, 1 transform (also as a component and a behaviour), 2 object
        std::function<void(Object_o*)> call;
    };
    // A member call through a null reference raises the runtime's
    // NullReferenceException at the call, as compiled code checks it.
    auto T = [](Object_o* o) { return vo::NullCheck(static_cast<Transform_o*>(o)); };
    // A plain cast with no null check, unlike T above: the game object rows go through
    // vo::MemberThunk, which makes the null check itself before the member runs. Calling a member
    // directly on the result of G would skip that check.
    auto G = [](Object_o* o) { return static_cast<GameObject_o*>(o); };
    const Vector3_v v = {1, 2, 3};
    // The arguments are valid or harmless ones, so that the receiver is the thing being refused.
    // If a row raised for its argument instead, the comparison with kDeadReceiver would catch the
    // different text.
    const Case cases[] = {
        // Object's members are called through their natives, which take a null receiver.
        {"Object.name", 2,
         [](Object_o* o) {
             // The native is found by its full signature and cast to a plain function whose first
             // parameter is the receiver. Nothing checks that cast, so the parameter list written
             // here must agree with the native's. ResolveInternalCallOrRaise raises when the name
             // is unknown, which would show up as a wrong exception text.
             reinterpret_cast<vo::Vo2ZozString* (*)(vo::Vo2ZozObject*)>(
                 vo::ResolveInternalCallOrRaise("DorodEngine.Object::get_name()"))(o);
         }},
        {"Object.name=", 2,
         [](Object_o* o) {
             reinterpret_cast<void (*)(vo::Vo2ZozObject*, vo::Vo2ZozString*)>(
                 vo::ResolveInternalCallOrRaise("DorodEngine.Object::set_name(System.String)"))(o, Str("x"));
         }},
        {"Object.hideFlags=", 2,
         [](Object_o* o) {
             // The signature names the HideFlags enumeration, while the call passes it as its
             // underlying 32-bit integer.
             reinterpret_cast<void (*)(vo::Vo2ZozObject*, int32_t)>(
                 vo::ResolveInternalCallOrRaise("DorodEngine.Object::set_hideFlags(DorodEngine.HideFlags)"))(o, 1);
         }},
        {"GameObject.transform", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::get_transform>::Call(G(o)); }},
        {"GameObject.layer", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::get_layer>::Call(G(o)); }},
        {"GameObject.layer=", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::set_layer>::Call(G(o), 3); }},
        {"GameObject.SetActive", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::SetActive>::Call(G(o), false); }},
        {"GameObject.activeSelf", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::get_activeSelf>::Call(G(o)); }},
        {"GameObject.activeInHierarchy", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::get_activeInHierarchy>::Call(G(o)); }},
        {"GameObject.CompareTag", 0, [G](Object_o* o) { vo::MemberThunk<&GameObject_o::CompareTag>::Call(G(o), Str("Enemy")); }},
        {"GameObject.GetComponent", 0,
         [G](Object_o* o) { vo::MemberThunk<&GameObject_o::GetComponent>::Call(G(o), TypeOf(Transform_o::vo_Class())); }},
        {"GameObject.GetComponentInChildren", 0,
         [G](Object_o* o) { vo::MemberThunk<static_cast<Component_o* (GameObject_o::*)(vo::Vo2ZozReflectionType*, bool)>(&GameObject_o::GetComponentInChildren)>::Call(G(o), TypeOf(Transform_o::vo_Class()), true); }},
        {"GameObject.GetComponentInParent", 0,
         [G](Object_o* o) { vo::MemberThunk<&GameObject_o::GetComponentInParent>::Call(G(o), TypeOf(Transform_o::vo_Class())); }},
        {"GameObject.GetComponents", 0,
         [G](Object_o* o) { vo::MemberThunk<&GameObject_o::GetComponents>::Call(G(o), TypeOf(Transform_o::vo_Class())); }},
        {"GameObject.GetComponent<T>", 0, [G](Object_o* o) { GameObject_GetComponentOf<Transform_o>(G(o)); }},
        {"GameObject.AddComponent", 0,
         [G](Object_o* o) { vo::MemberThunk<&GameObject_o::AddComponent>::Call(G(o), TypeOf(Transform_o::vo_Class())); }},
        {"GameObject.SendMessage", 0, [G](Object_o* o) { vo::MemberThunk<static_cast<void (GameObject_o::*)(vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t)>(&GameObject_o::SendMessage)>::Call(G(o), Str("A"), nullptr, 1); }},
        {"GameObject.BroadcastMessage", 0,
         [G](Object_o* o) { vo::MemberThunk<static_cast<void (GameObject_o::*)(vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t)>(&GameObject_o::BroadcastMessage)>::Call(G(o), Str("A"), nullptr, 1); }},
        {"Component.transform", 1, [](Object_o* o) { vo::MemberThunk<&Component_o::get_transform>::Call(static_cast<Component_o*>(o)); }},
        {"Component.gameObject", 1, [](Object_o* o) { vo::MemberThunk<&Component_o::get_gameObject>::Call(static_cast<Component_o*>(o)); }},
        {"Component.GetComponent<T>", 1,
         [](Object_o* o) { Component_GetComponentOf<Transform_o>(static_cast<Component_o*>(o)); }},
        {"Component.GetComponents", 1,
         [](Object_o* o) {
             // The last argument, null here, must not be reached: the expected exception is the
             // receiver's, so the receiver has to be tested before that argument is used.
             vo::MemberThunk<&Component_o::GetComponents>::Call(static_cast<Component_o*>(o), TypeOf(Transform_o::vo_Class()), nullptr);
         }},
        {"Component.BroadcastMessage", 1,
         [](Object_o* o) { vo::MemberThunk<static_cast<void (Component_o::*)(vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t)>(&Component_o::BroadcastMessage)>::Call(static_cast<Component_o*>(o), Str("A"), nullptr, 1); }},
        {"Behaviour.enabled", 1, [](Object_o* o) { vo::MemberThunk<&Behaviour_o::get_enabled>::Call(static_cast<Behaviour_o*>(o)); }},
        {"Behaviour.enabled=", 1, [](Object_o* o) { vo::MemberThunk<&Behaviour_o::set_enabled>::Call(static_cast<Behaviour_o*>(o), true); }},
        {"Behaviour.isActiveAndEnabled", 1,
         [](Object_o* o) { vo::MemberThunk<&Behaviour_o::get_isActiveAndEnabled>::Call(static_cast<Behaviour_o*>(o)); }},
        {"Transform.position", 1, [T](Object_o* o) { T(o)->position(); }},
        {"Transform.position=", 1, [T, v](Object_o* o) { T(o)->set_position(v); }},
        {"Transform.localPosition", 1, [T](Object_o* o) { T(o)->localPosition(); }},
        {"Transform.localPosition=", 1, [T, v](Object_o* o) { T(o)->set_localPosition(v); }},
        {"Transform.rotation", 1, [T](Object_o* o) { T(o)->rotation(); }},
        {"Transform.rotation=", 1, [T](Object_o* o) { T(o)->set_rotation(Quaternion_v{0, 0, 0, 1}); }},
        {"Transform.localRotation", 1, [T](Object_o* o) { T(o)->localRotation(); }},
        {"Transform.localRotation=", 1,
         [T](Object_o* o) { T(o)->set_localRotation(Quaternion_v{0, 0, 0, 1}); }},
        {"Transform.localScale", 1, [T](Object_o* o) { T(o)->localScale(); }},
        {"Transform.localScale=", 1, [T, v](Object_o* o) { T(o)->set_localScale(v); }},
        {"Transform.lossyScale", 1, [T](Object_o* o) { T(o)->lossyScale(); }},
        {"Transform.worldToLocalMatrix", 1, [T](Object_o* o) { T(o)->worldToLocalMatrix(); }},
        {"Transform.localToWorldMatrix", 1, [T](Object_o* o) { T(o)->localToWorldMatrix(); }},
        {"Transform.parent", 1, [T](Object_o* o) { T(o)->parent(); }},
        {"Transform.parent=", 1, [T](Object_o* o) { T(o)->set_parent(nullptr); }},
        {"Transform.SetParent", 1, [T](Object_o* o) { T(o)->SetParent(nullptr, false); }},
        {"Transform.RotateAroundInternal", 1, [T, v](Object_o* o) { T(o)->RotateAroundInternal(v, 10.0f); }},
        {"Transform.LookAt", 1, [T, v](Object_o* o) { T(o)->LookAt(v, Vector3_v{0, 1, 0}); }},
        {"Transform.TransformPoint", 1, [T, v](Object_o* o) { T(o)->TransformPoint(v); }},
        {"Transform.InverseTransformPoint", 1, [T, v](Object_o* o) { T(o)->InverseTransformPoint(v); }},
        {"Transform.TransformVector", 1, [T, v](Object_o* o) { T(o)->TransformVector(v); }},
        {"Transform.InverseTransformVector", 1, [T, v](Object_o* o) { T(o)->InverseTransformVector(v); }},
        {"Transform.InverseTransformDirection", 1,
         [T, v](Object_o* o) { T(o)->InverseTransformDirection(v); }},
        {"Transform.root", 1, [T](Object_o* o) { T(o)->root(); }},
        {"Transform.childCount", 1, [T](Object_o* o) { T(o)->childCount(); }},
        {"Transform.GetChild", 1, [T](Object_o* o) { T(o)->GetChild(0); }},
        {"Transform.SetAsFirstSibling", 1, [T](Object_o* o) { T(o)->SetAsFirstSibling(); }},
        {"Transform.SetAsLastSibling", 1, [T](Object_o* o) { T(o)->SetAsLastSibling(); }},
        {"Transform.Find", 1, [T](Object_o* o) { T(o)->Find(Str("A")); }},
    };
    // The two dead wrappers are made once and reused by the rows, which works because a refused
    // call must leave its receiver as it was.
    Transform_o* deadTransform = DeadTransform();
    GameObject_o* deadGameObject = DeadGameObject();
    for (const Case& c : cases)
    {
        Object_o* dead = c.kind == 0 ? static_cast<Object_o*>(deadGameObject) : static_cast<Object_o*>(deadTransform);
        // A member called on null stops at its thunk, with the runtime's own message.
        EXPECT_EQ(0u, Raised([&] { c.call(nullptr); }).rfind(kDeadReceiver, 0)) << c.name << " (null)";
        // A destroyed receiver is not null, so it passes the thunk and reaches the engine's check.
        // That check gives an empty message, and the text is therefore compared in full, whereas
        // the null case above accepts whatever follows the prefix.
        EXPECT_EQ(kDeadReceiver, Raised([&] { c.call(dead); })) << c.name << " (destroyed)";
    }

    // Instantiate checks its argument itself first; a destroyed original
    // reaches the native's receiver check.
    EXPECT_EQ(kDeadReceiver, Raised([&] { DorodEngine::Object_o::Instantiate(deadGameObject); }));
    // Both the original and the parent are dead here and either would give this same text, so the
    // line shows that the call is refused but not which of the two was tested first.
    EXPECT_EQ(kDeadReceiver, Raised([&] { DorodEngine::Object_o::Instantiate(deadGameObject, deadTransform, true); }));

    // A wrapper of another engine class is refused like a missing receiver
    // rather than used as the wrong kind of object.
    GameObject& go = NewGameObject("Host");
    // This object is alive and its cached pointer is set, so the refusal must come from the engine
    // class test, the ObjectCast step of ScriptingReceiverOrThrow, and not from a missing object.
    Object_o* gameObjectAsTransform = Wrap<Object_o>(&go);
    EXPECT_EQ(kDeadReceiver, Raised([&] { T(gameObjectAsTransform)->position(); }));
    // A plain Transform passed where a RectTransform is wanted. The cast goes up to Object_o and
    // down again to get past the static types; the managed object itself is unchanged.
    EXPECT_EQ(kDeadReceiver, Raised([&] { (static_cast<RectTransform_o*>(
                                                  static_cast<Object_o*>(WrapTransform(go))))->get_rect(); }));
    EXPECT_EQ(kDeadReceiver,
              Raised([&] { static_cast<Behaviour_o*>(static_cast<Object_o*>(WrapTransform(go)))->get_enabled(); }));
}

// ---------------------------------------------------------------------------
// DorodEngine.Object

TEST_F(CoreBindingsTest, ObjectNamesDescriptionsClonesAndDestruction)
{
    GameObject& parent = NewGameObject("Parent");
    // The qualified name selects the managed way of creating a game object. Without the namespace,
    // the fixture's own NewGameObject would be found first.
    GameObject_o* hero = DorodEngine::NewGameObject(Str("Hero"));
    // The fixture did not make this object, so its ID is recorded by hand. The same goes for each
    // clone below; one left out would outlive the test.
    m_Owned.push_back(hero->GetInstanceID());
    ASSERT_NE(nullptr, hero->m_CachedPtr);
    EXPECT_EQ("Hero", Utf8(hero->get_name()));
    // The two bytes C3 A9 are one character in UTF-8. Setting the name from a managed string and
    // reading it on the engine side checks the conversion one way; get_name and ToString check the
    // way back.
    hero->set_name(Str("H\xC3\xA9ro"));
    EXPECT_STREQ("H\xC3\xA9ro", static_cast<Object*>(hero->m_CachedPtr)->GetName());
    EXPECT_EQ("H\xC3\xA9ro (DorodEngine.GameObject)", Utf8(hero->ToString()));
    // ToString answers "null" for a null receiver where the other natives raise, which is why it
    // is tested here and has no row among the receiver checks.
    EXPECT_EQ("null", Utf8(reinterpret_cast<vo::Vo2ZozString* (*)(vo::Vo2ZozObject*)>(
                          vo::ResolveInternalCallOrRaise("DorodEngine.Object::ToString()"))(nullptr)));
    // Written through the wrapper and read from the engine object, so a setter and getter that
    // agreed on a wrong value could not pass.
    hero->set_hideFlags(2);
    EXPECT_EQ(2, static_cast<Object*>(hero->m_CachedPtr)->GetHideFlags());

    // Clones are named with "(Clone)"; under a parent, keeping the world place.
    hero->get_transform()->set_position(Vector3_v{1, 2, 3});
    // The parent is moved after the original is placed, so a clone that keeps its world place
    // needs a different local one. The original is at (1, 2, 3) and the parent at (10, 0, 0) with
    // no turn or scale, which gives a local position of (1 - 10, 2, 3) = (-9, 2, 3).
    WrapTransform(parent)->set_position(Vector3_v{10, 0, 0});
    GameObject_o* copy = static_cast<GameObject_o*>(DorodEngine::Object_o::Instantiate(hero));
    ASSERT_NE(nullptr, copy);
    m_Owned.push_back(copy->GetInstanceID());
    EXPECT_EQ("H\xC3\xA9ro(Clone)", Utf8(copy->get_name()));
    // The final true asks to keep the world place. The world and local positions are both checked
    // below, because a clone that kept its local values would land at (11, 2, 3).
    GameObject_o* child =
        static_cast<GameObject_o*>(DorodEngine::Object_o::Instantiate(hero, WrapTransform(parent), true));
    ASSERT_NE(nullptr, child);
    m_Owned.push_back(child->GetInstanceID());
    EXPECT_EQ(WrapTransform(parent), child->get_transform()->parent());
    EXPECT_TRUE(Same({1, 2, 3}, child->get_transform()->position()));
    EXPECT_TRUE(Same({-9, 2, 3}, child->get_transform()->localPosition()));
    // This overload replaces the original's position: hero stands at (1, 2, 3), yet the clone must
    // be at (0, 5, 0).
    GameObject_o* placed = static_cast<GameObject_o*>(
        DorodEngine::Object_o::Instantiate(hero, Vector3_v{0, 5, 0}, Quaternion_v{0, 0, 0, 1}));
    ASSERT_NE(nullptr, placed);
    m_Owned.push_back(placed->GetInstanceID());
    EXPECT_TRUE(Same({0, 5, 0}, placed->get_transform()->position()));
    EXPECT_EQ("System.ArgumentException: The Object you want to instantiate is null.",
              Raised([] { DorodEngine::Object_o::Instantiate(nullptr); }));

    // Destroy of null or of a destroyed object does nothing; DestroyImmediate
    // destroys at once and clears the wrapper.
    GameObject_o* dead = DeadGameObject();
    // These calls share one Raised, so a single exception from any of them fails the check and
    // also skips the calls after it.
    EXPECT_EQ("", Raised([&] {
                  DorodEngine::Object_o::Destroy(nullptr, 0.0f);
                  DorodEngine::Object_o::Destroy(dead, 1.0f);
                  DorodEngine::Object_o::DestroyImmediate(nullptr, false);
                  DorodEngine::Object_o::DontDestroyOnLoad(nullptr);
                  DorodEngine::Object_o::DontDestroyOnLoad(dead);
              }));
    // The ID of copy stays in m_Owned although its object is now gone, so the fixture's clean-up
    // has to cope with IDs that no longer lead to an object.
    DorodEngine::Object_o::DestroyImmediate(copy, false);
    EXPECT_EQ(nullptr, copy->m_CachedPtr);
    // The wrapper pointer itself is not null; only its engine object is gone. The managed equality
    // operator must treat such a wrapper as equal to null, which a comparison of the two pointers
    // would not.
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(copy, nullptr));
}

// ---------------------------------------------------------------------------
// DorodEngine.GameObject

TEST_F(CoreBindingsTest, GameObjectLayersActivationAndComponents)
{
    GameObject& root = NewGameObject("Root");
    GameObject& leaf = NewGameObject("Leaf", &root);
    GameObject_o* rootWrapper = Wrap<GameObject_o>(&root);
    GameObject_o* leafWrapper = Wrap<GameObject_o>(&leaf);

    EXPECT_EQ(WrapTransform(root), rootWrapper->get_transform());
    // 31 is the highest layer, and the loop below tries the values just outside both ends, 32 and
    // -1. Starting from 31 also shows that a refused value leaves the old layer in place and does
    // not fall back to 0.
    rootWrapper->set_layer(31);
    EXPECT_EQ(31, rootWrapper->get_layer());
    for (int32_t bad : {32, -1})
    {
        // A new capture for each value, so the message logged for 32 cannot satisfy the check for
        // -1.
        LogCapture log;
        rootWrapper->set_layer(bad);
        EXPECT_EQ(31, rootWrapper->get_layer()) << bad;
        EXPECT_TRUE(log.Contains(LogType_Error, "A game object can only be in one layer. The layer needs to be in the range [0...31]"))
            << bad;
    }

    // Switching off the root leaves the leaf's own flag set but makes it inactive in the
    // hierarchy. The two getters must therefore disagree for the leaf until the root is active
    // again.
    rootWrapper->SetActive(false);
    EXPECT_FALSE(rootWrapper->get_activeSelf());
    EXPECT_TRUE(leafWrapper->get_activeSelf());
    EXPECT_FALSE(leafWrapper->get_activeInHierarchy());
    rootWrapper->SetActive(true);
    EXPECT_TRUE(leafWrapper->get_activeInHierarchy());

    // Lookups by System.Type and through the fast path, which also fills the
    // caller's slot.
    vo::Vo2ZozReflectionType* transformType = TypeOf(Transform_o::vo_Class());
    EXPECT_EQ(WrapTransform(root), rootWrapper->GetComponent(transformType));
    EXPECT_EQ(WrapTransform(root), GameObject_GetComponentOf<Transform_o>(rootWrapper));
    // The fast path is given the address one past the slot and writes its result just before that
    // address, so &slot[1] fills slot[0]. The start value 1 is not a real pointer: it lets a slot
    // that was cleared be told from one that was not touched.
    void* slot[1] = {reinterpret_cast<void*>(1)};
    EXPECT_EQ(nullptr, rootWrapper->GetComponentFastPath(TypeOf(Behaviour_o::vo_Class()), &slot[1]));
    EXPECT_EQ(nullptr, slot[0]);
    // Filled again, because the failed lookup above has already cleared it and the next check
    // would otherwise pass without a write.
    slot[0] = reinterpret_cast<void*>(1);
    GameObject_o* dead = DeadGameObject();
    EXPECT_EQ(kDeadReceiver, Raised([&] { dead->GetComponentFastPath(transformType, &slot[1]); }));
    EXPECT_EQ(nullptr, slot[0]) << "a dead receiver clears the slot first";

    // The camera is the one behaviour in this tree and sits on the leaf, so a lookup for
    // behaviours tells the directions apart: from the root, the object itself and its parents give
    // null, and the search through the children finds it.
    Camera* camera = static_cast<Camera*>(AddComponentWithoutChecks(leaf, TypeOf<Camera>()));
    ASSERT_NE(nullptr, camera);
    vo::Vo2ZozReflectionType* behaviourType = TypeOf(Behaviour_o::vo_Class());
    EXPECT_EQ(nullptr, rootWrapper->GetComponent(behaviourType));
    EXPECT_EQ(Wrap<Component_o>(camera), rootWrapper->GetComponentInChildren(behaviourType, false));
    EXPECT_EQ(WrapTransform(leaf), leafWrapper->GetComponentInParent(transformType));
    EXPECT_EQ(nullptr, rootWrapper->GetComponentInParent(behaviourType));
    // The result lists the object searched from before its child, and the checks below depend on
    // that order.
    vo::Vo2ZozArray* transforms = rootWrapper->GetComponentsInChildren(transformType, true);
    ASSERT_NE(nullptr, transforms);
    ASSERT_EQ(2u, ScriptingArrayLength(transforms));
    EXPECT_EQ(WrapTransform(root), ScriptingArrayGetRef(transforms, 0));
    EXPECT_EQ(WrapTransform(leaf), ScriptingArrayGetRef(transforms, 1));
    vo::Vo2ZozArray* own = leafWrapper->GetComponents(TypeOf(Component_o::vo_Class()));
    ASSERT_NE(nullptr, own);
    // The two are the leaf's transform and its camera; asking for the base class Component matches
    // both.
    EXPECT_EQ(2u, ScriptingArrayLength(own));

    // Behaviours through their wrappers.
    Behaviour_o* cameraWrapper = Wrap<Behaviour_o>(camera);
    EXPECT_TRUE(cameraWrapper->get_enabled());
    cameraWrapper->set_enabled(false);
    EXPECT_FALSE(camera->GetEnabled());
    // The game object is active at this point, so the disabled flag alone must make this false.
    EXPECT_FALSE(cameraWrapper->get_isActiveAndEnabled());
    cameraWrapper->set_enabled(true);
    // Compared with the engine's own state and not with a fixed true, so the test does not depend
    // on whether enabling the camera adds it to its manager in this set-up.
    EXPECT_EQ(camera->IsAddedToManager(), cameraWrapper->get_isActiveAndEnabled());

    // Components reach their game object and transform.
    EXPECT_EQ(leafWrapper, cameraWrapper->gameObject());
    EXPECT_EQ(WrapTransform(leaf), cameraWrapper->transform());
    EXPECT_EQ(WrapTransform(leaf), Component_GetComponentOf<Transform_o>(cameraWrapper));
}

TEST_F(CoreBindingsTest, TagsAndFindingGameObjects)
{
    // Both roots get the "Enemy" tag and the child stays untagged. The order of creation matters:
    // the single search below must give First, and the list must give First and then Second.
    GameObject& first = NewGameObject("First");
    GameObject& second = NewGameObject("Second");
    NewGameObject("Child", &second);
    first.SetTag(TagManager::kFirstUserTag);
    second.SetTag(TagManager::kFirstUserTag);
    GameObject_o* firstWrapper = Wrap<GameObject_o>(&first);

    EXPECT_TRUE(firstWrapper->CompareTag(Str("Enemy")));
    EXPECT_FALSE(firstWrapper->CompareTag(Str("Pickup")));
    EXPECT_TRUE(WrapTransform(first)->CompareTag(Str("Enemy")));
    {
        // The tag is converted first: an undefined one is logged with the
        // object as context and answers false, even on a dead receiver.
        LogCapture log;
        EXPECT_FALSE(firstWrapper->CompareTag(Str("Boss")));
        // The result is tested inside Raised, so this line checks two things at once: the answer
        // is false, and the dead receiver raises nothing. An undefined tag is settled before the
        // receiver is looked at.
        EXPECT_EQ("", Raised([&] { EXPECT_FALSE(DeadGameObject()->CompareTag(Str("Boss"))); }));
        EXPECT_FALSE(firstWrapper->CompareTag(nullptr));
        // Two entries for "Boss", from the live and the dead receiver, and one for the null name.
        // The exact counts also show that no call logs its error twice.
        EXPECT_EQ(2u, log.Count(LogType_Error, "Tag: Boss is not defined."));
        EXPECT_EQ(1u, log.Count(LogType_Error, "Tag: tag name is null or empty."));
        std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_FALSE(entries.empty());
        // The first entry comes from the call on the live object, so its context must be that
        // object's instance ID.
        EXPECT_EQ(first.GetInstanceID(), entries[0].instanceID);
    }

    EXPECT_EQ(firstWrapper, GameObject_o::FindGameObjectWithTag(Str("Enemy")));
    // A tag that is defined but carried by no object gives null without an exception, unlike the
    // undefined tags further down.
    EXPECT_EQ(nullptr, GameObject_o::FindWithTag(Str("Pickup")));
    vo::Vo2ZozArray* enemies = GameObject_o::FindGameObjectsWithTag(Str("Enemy"));
    ASSERT_NE(nullptr, enemies);
    // The element class must be GameObject and not a base class, since scripts take the result as
    // an array of game objects.
    EXPECT_EQ(GameObject_o::vo_Class(), enemies->klass->elementClass);
    ASSERT_EQ(2u, ScriptingArrayLength(enemies));
    EXPECT_EQ(firstWrapper, ScriptingArrayGetRef(enemies, 0));
    EXPECT_EQ(Wrap<GameObject_o>(&second), ScriptingArrayGetRef(enemies, 1));
    // The searches raise for a bad tag where CompareTag just logs and answers false. An undefined
    // name and an empty or null one raise different exception types, so the rows keep the type in
    // the expected text.
    struct BadTag
    {
        vo::Vo2ZozString* tag;
        const char* expected;
    };
    const BadTag badTags[] = {
        {Str("Boss"), "DorodEngine.DorodException: Tag: Boss is not defined."},
        {Str(""), "System.ArgumentException: Tag: tag name is null or empty."},
        {nullptr, "System.ArgumentException: Tag: tag name is null or empty."},
    };
    for (const BadTag& bad : badTags)
    {
        EXPECT_EQ(bad.expected, Raised([&] { GameObject_o::FindGameObjectWithTag(bad.tag); }));
        EXPECT_EQ(bad.expected, Raised([&] { GameObject_o::FindGameObjectsWithTag(bad.tag); }));
    }

    // A name without slashes is matched directly. A leading slash makes a path that starts at a
    // root object: "/Second/Child" is found, while "/Child" is not, because Child is no root.
    EXPECT_EQ(Wrap<GameObject_o>(&second), GameObject_o::Find(Str("Second")));
    EXPECT_EQ(Wrap<GameObject_o>(second.QueryTransform()->GetChild(0)->GetGameObjectPtr()),
              GameObject_o::Find(Str("/Second/Child")));
    EXPECT_EQ(nullptr, GameObject_o::Find(Str("/Child")));
    EXPECT_EQ(nullptr, GameObject_o::Find(Str("/")));
    EXPECT_EQ(nullptr, GameObject_o::Find(Str("")));
    EXPECT_EQ(nullptr, GameObject_o::Find(nullptr));
}

// ---------------------------------------------------------------------------
// DorodEngine.Transform and DorodEngine.RectTransform

TEST_F(CoreBindingsTest, TransformPlacementMatricesAndConversions)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child", &parent);
    Transform_o* p = WrapTransform(parent);
    Transform_o* c = WrapTransform(child);

    // With the parent at (10, 0, 0) and a scale of 2, the child's local (1, 2, 3) lands at (10 + 2
    // * 1, 2 * 2, 2 * 3) = (12, 4, 6).
    p->set_position(Vector3_v{10, 0, 0});
    p->set_localScale(Vector3_v{2, 2, 2});
    c->set_localPosition(Vector3_v{1, 2, 3});
    EXPECT_TRUE(Same({12, 4, 6}, c->position()));
    EXPECT_TRUE(Same({1, 2, 3}, c->localPosition()));
    EXPECT_TRUE(Same({2, 2, 2}, c->lossyScale()));
    EXPECT_TRUE(Same({1, 1, 1}, c->localScale()));
    // The way back: a world x of 14 is (14 - 10) / 2 = 2 in the parent's space.
    c->set_position(Vector3_v{14, 0, 0});
    EXPECT_TRUE(Same({2, 0, 0}, c->localPosition()));

    // A quarter turn about y maps +z to +x.
    const float h = std::sqrt(0.5f);
    // h is both the sine and the cosine of 45 degrees, half of the quarter turn, as a quaternion
    // stores the half angle. The child has no local turn yet, so its world rotation equals the
    // parent's.
    p->set_rotation(Quaternion_v{0, h, 0, h});
    EXPECT_TRUE(Same({0, h, 0, h}, p->rotation()));
    EXPECT_TRUE(Same({0, h, 0, h}, c->rotation()));
    EXPECT_TRUE(Same({0, 0, 0, 1}, c->localRotation()));
    // Two quarter turns about the same axis add up to a half turn, whose half angle is 90 degrees:
    // y becomes 1 and w becomes 0.
    c->set_localRotation(Quaternion_v{0, h, 0, h});
    EXPECT_TRUE(Same({0, 1, 0, 0}, c->rotation()));
    // The point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by 10. This
    // order of scale, turn and move is what the result 12 pins down; moving before scaling would
    // give another number.
    EXPECT_TRUE(Same({10 + 2, 0, 0}, p->TransformPoint(Vector3_v{0, 0, 1})));
    EXPECT_TRUE(Same({0, 0, 1}, p->InverseTransformPoint(Vector3_v{12, 0, 0})));
    // A vector takes scale and rotation but no translation, so the 10 is missing here.
    EXPECT_TRUE(Same({2, 0, 0}, p->TransformVector(Vector3_v{0, 0, 1})));
    EXPECT_TRUE(Same({0, 0, 1}, p->InverseTransformVector(Vector3_v{2, 0, 0})));
    // A direction ignores scale as well: the result has length 1, where the inverse of a vector
    // would give 0.5.
    EXPECT_TRUE(Same({0, 0, 1}, p->InverseTransformDirection(Vector3_v{1, 0, 0})));

    // Matrices: column-major, translation in the last column.
    Matrix4x4_v toWorld = p->localToWorldMatrix();
    // In mRC the first digit is the row and the second the column, so m03 is the x translation.
    // m33 is 1, as in every affine matrix.
    EXPECT_FLOAT_EQ(10.0f, toWorld.m03);
    EXPECT_FLOAT_EQ(1.0f, toWorld.m33);
    Matrix4x4_v toLocal = p->worldToLocalMatrix();
    // worldToLocal * (10, 0, 0, 1) = origin.
    EXPECT_NEAR(0.0f, toLocal.m00 * 10 + toLocal.m03, 1e-4f);
    // With the quarter turn, world x becomes local z and is halved by the scale, so m20 is 0.5 and
    // m23 is -5, which gives 0.5 * 10 - 5 = 0. The tolerance is absolute because a relative one is
    // useless next to zero.
    EXPECT_NEAR(0.0f, toLocal.m20 * 10 + toLocal.m23, 1e-4f);

    // RotateAround turns about the axis through the transform's place.
    p->set_rotation(Quaternion_v{0, 0, 0, 1});
    // The angle is in radians: 1.57079633 is a quarter turn, hence the same quaternion as before.
    p->RotateAroundInternal(Vector3_v{0, 1, 0}, 1.57079633f);
    EXPECT_TRUE(Same({0, h, 0, h}, p->rotation()));
}

TEST_F(CoreBindingsTest, TransformLookAtParentingAndChildren)
{
    // The tree is Root with the children A and B, in that order, and Deep under A. The index, path
    // and parenting checks below depend on this shape.
    GameObject& root = NewGameObject("Root");
    GameObject& a = NewGameObject("A", &root);
    GameObject& b = NewGameObject("B", &root);
    GameObject& deep = NewGameObject("Deep", &a);
    Transform_o* r = WrapTransform(root);
    Transform_o* ta = WrapTransform(a);
    Transform_o* tb = WrapTransform(b);
    Transform_o* td = WrapTransform(deep);

    // LookAt: along +x with y up is a quarter turn about y; a target at the
    // transform's own place leaves it unchanged; along the up vector it
    // still turns the forward axis onto the direction.
    const float h = std::sqrt(0.5f);
    r->LookAt(Vector3_v{5, 0, 0}, Vector3_v{0, 1, 0});
    EXPECT_TRUE(Same({0, h, 0, h}, r->rotation()));
    // The root is at the origin, so this target gives a direction of zero length, which has no
    // rotation. The earlier quarter turn must survive.
    r->LookAt(Vector3_v{0, 0, 0}, Vector3_v{0, 1, 0});
    EXPECT_TRUE(Same({0, h, 0, h}, r->rotation()));
    // Here the direction and the up vector are parallel, so up cannot fix the roll. The expected
    // result is a turn of -90 degrees about x, which carries +z onto +y.
    r->LookAt(Vector3_v{0, 3, 0}, Vector3_v{0, 1, 0});
    EXPECT_TRUE(Same({-h, 0, 0, h}, r->rotation()));
    r->set_rotation(Quaternion_v{0, 0, 0, 1});
    // A null target transform leaves the rotation alone and raises nothing.
    r->LookAt(nullptr);
    EXPECT_TRUE(Same({0, 0, 0, 1}, r->rotation()));

    EXPECT_EQ(2, r->childCount());
    EXPECT_EQ(ta, r->GetChild(0));
    EXPECT_EQ(tb, r->GetChild(1));
    // The root has two children, so 2 is the first index past the end. The other two values cover
    // negative numbers and the largest 32-bit integer.
    for (int32_t bad : {2, -1, 2147483647})
        EXPECT_EQ("DorodEngine.DorodException: Transform child out of bounds",
                  Raised([&] { r->GetChild(bad); }))
            << bad;
    tb->SetAsFirstSibling();
    EXPECT_EQ(tb, r->GetChild(0));
    tb->SetAsLastSibling();
    EXPECT_EQ(tb, r->GetChild(1));
    // An only child moved to the end stays where it is, at index 0.
    td->SetAsLastSibling();
    EXPECT_EQ(td, ta->GetChild(0));

    EXPECT_EQ(r, td->root());
    EXPECT_EQ(r, r->root());
    // Paths are relative to the transform asked, and ".." steps up to the parent. A bare name
    // matches direct children and is not searched for deeper down, so "Deep" is not found from the
    // root.
    EXPECT_EQ(td, r->Find(Str("A/Deep")));
    EXPECT_EQ(ta, td->Find(Str("..")));
    EXPECT_EQ(nullptr, r->Find(Str("Deep")));
    EXPECT_EQ(nullptr, r->Find(nullptr));
    // A transform counts as a child of itself, which callers have to rule out if they mean a true
    // descendant.
    EXPECT_TRUE(td->IsChildOf(r));
    EXPECT_TRUE(td->IsChildOf(td));
    EXPECT_FALSE(r->IsChildOf(td));
    // The receiver is alive here; it is the argument that is null or destroyed, and it is refused
    // with the same exception as a bad receiver.
    EXPECT_EQ(kDeadReceiver, Raised([&] { td->IsChildOf(nullptr); }));
    EXPECT_EQ(kDeadReceiver, Raised([&] { td->IsChildOf(DeadTransform()); }));

    // Parenting: keep the world place by default, the local values on request.
    r->set_position(Vector3_v{0, 0, 0});
    tb->set_position(Vector3_v{3, 0, 0});
    ta->set_position(Vector3_v{0, 7, 0});
    // Keeping the world place (3, 0, 0) under A at (0, 7, 0) makes the local position (3, -7, 0),
    // as no transform here is turned or scaled at this point.
    tb->set_parent(ta);
    EXPECT_EQ(ta, tb->parent());
    EXPECT_TRUE(Same({3, 0, 0}, tb->position()));
    // With false the local values are kept instead. (3, -7, 0) moves over to the root at the
    // origin and so becomes the world position too.
    tb->SetParent(r, false);
    EXPECT_TRUE(Same({3, -7, 0}, tb->position()));
    tb->set_parent(nullptr);
    EXPECT_EQ(nullptr, tb->parent());
    // A parent whose engine object is gone is refused, not taken as "none".
    tb->set_parent(r);
    EXPECT_EQ(kDeadReceiver, Raised([&] { tb->set_parent(DeadTransform()); }));
    EXPECT_EQ(r, tb->parent());
    // A parent inside its own subtree is refused by the hierarchy.
    ta->set_parent(td);
    EXPECT_EQ(r, ta->parent());
}

TEST_F(CoreBindingsTest, RectTransformAnchorsSizeAndRect)
{
    GameObject& go = NewGameObject("Panel", nullptr, "RectTransform");
    ASSERT_TRUE(go.QueryTransform()->Is<UI::RectTransform>());
    RectTransform_o* rt = static_cast<RectTransform_o*>(WrapTransform(go));
    // The wrapper must carry the managed class RectTransform and not its base, or the unchecked
    // cast above would be wrong for the rest of the test.
    ASSERT_EQ(RectTransform_o::vo_Class(), rt->klass);

    // Each property gets values that differ between properties, and the sizes differ in x and y,
    // so a setter bound to the wrong field would show in the reads below.
    rt->set_anchorMin(Vector2_v{0.5f, 0.5f});
    rt->set_anchorMax(Vector2_v{0.5f, 0.5f});
    rt->set_sizeDelta(Vector2_v{100, 50});
    rt->set_pivot(Vector2_v{0.25f, 0.5f});
    rt->set_anchoredPosition(Vector2_v{4, 5});
    EXPECT_FLOAT_EQ(0.5f, rt->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.5f, rt->get_anchorMax().y);
    EXPECT_FLOAT_EQ(100.0f, rt->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(0.25f, rt->get_pivot().x);
    EXPECT_FLOAT_EQ(5.0f, rt->get_anchoredPosition().y);
    // Without a parent rect the anchors span nothing: the rect is the size
    // delta placed around the pivot.
    Rect_v rect = rt->get_rect();
    // The left edge is minus the pivot times the width, -0.25 * 100 = -25, and the bottom edge is
    // -0.5 * 50 = -25. The anchored position (4, 5) has no part in it, because the rect is in the
    // transform's own space.
    EXPECT_FLOAT_EQ(-25.0f, rect.m_XMin);
    EXPECT_FLOAT_EQ(-25.0f, rect.m_YMin);
    EXPECT_FLOAT_EQ(100.0f, rect.m_Width);
    EXPECT_FLOAT_EQ(50.0f, rect.m_Height);

    // The wrapper belongs to a plain Transform, but its engine object is gone, so the call is
    // refused whatever class it had. The static type here just selects the members to call.
    RectTransform_o* dead = static_cast<RectTransform_o*>(DeadTransform());
    EXPECT_EQ(kDeadReceiver, Raised([&] {
        Rect_v rect{};
        // Struct results come back through a pointer, so the native returns void and takes the
        // address of the rect after the receiver. Calling it directly lets the null receiver reach
        // the native's own check.
        reinterpret_cast<void (*)(vo::Vo2ZozObject*, void*)>(vo::ResolveInternalCallOrRaise(
            "DorodEngine.RectTransform::INTERNAL_get_rect(DorodEngine.Rect&)"))(nullptr, &rect);
    }));
    EXPECT_EQ(kDeadReceiver, Raised([&] { dead->set_pivot(Vector2_v{0, 0}); }));
    EXPECT_EQ(kDeadReceiver, Raised([&] { dead->get_sizeDelta(); }));
}

TEST_F(CoreBindingsTest, LayerAndSortingLayerNames)
{
    struct Case
    {
        vo::Vo2ZozString* name;
        int32_t layer;
    };
    // Names are matched with their case: "UI" is layer 5 and "ui" is unknown. An unknown, empty or
    // null name gives -1 without raising, so scripts must test for -1 before they use the result
    // as a shift.
    const Case cases[] = {{Str("Default"), 0}, {Str("UI"), 5}, {Str("Water"), 4}, {Str("ui"), -1},
                          {Str(""), -1},       {Str("Nope"), -1}, {nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.layer, LayerMask_v::NameToLayer(c.name)) << Utf8(c.name);
    // An unknown ID gives the same 0 as ID 0 does, so the value alone cannot tell a missing
    // sorting layer from a valid one.
    EXPECT_EQ(0, SortingLayer_v::GetLayerValueFromID(0));
    EXPECT_EQ(0, SortingLayer_v::GetLayerValueFromID(12345));
    EXPECT_EQ(0, SortingLayer_v::GetLayerValueFromID(-1));
}

// ---------------------------------------------------------------------------
// Scripts, assets and scenes

TEST_F(CoreBindingsTest, ScriptMembersCheckArgumentsThenReceivers)
{
    GameObject& go = NewGameObject("Host");
    // The two receivers fail at different steps. This one has a live engine object of the wrong
    // class, while the next has the right kind of pointer field but no engine object. The
    // coroutine calls answer the two with different exceptions.
    MonoBehaviour_o* notABehaviour = static_cast<MonoBehaviour_o*>(static_cast<Object_o*>(WrapTransform(go)));
    MonoBehaviour_o* dead = static_cast<MonoBehaviour_o*>(static_cast<Object_o*>(DeadTransform()));
    // A plain object that is no enumerator will do, since each call that gets it is expected to be
    // refused before the routine is run.
    vo::Vo2ZozObject* routine = vo::ObjectNew(vo::corlib::Object());
    struct Case
    {
        const char* name;
        MonoBehaviour_o* receiver;
        std::function<void(MonoBehaviour_o*)> call;
        const char* expected;
    };
    const char* kStart = "System.ArgumentException: Coroutines can only be started from a MonoBehaviour";
    const char* kStop = "System.ArgumentException: Coroutines can only be stopped on a MonoBehaviour";
    // The message tells which check fired: "(null)" belongs to a missing argument and an empty
    // message to a bad receiver. That is why the rows with a null argument use a dead receiver:
    // both are wrong, and the text shows which was tested first.
    const Case cases[] = {
        // The routine or name is tested before the receiver.
        {"StartCoroutine(null)", dead,
         [](MonoBehaviour_o* m) { m->StartCoroutine(static_cast<vo::Vo2ZozObject*>(nullptr)); },
         "System.NullReferenceException: (null)"},
        {"StartCoroutine(null name)", dead,
         [](MonoBehaviour_o* m) { m->StartCoroutine(static_cast<vo::Vo2ZozString*>(nullptr)); },
         "System.NullReferenceException: (null)"},
        {"StopCoroutine(null)", dead,
         [](MonoBehaviour_o* m) { m->StopCoroutine(static_cast<vo::Vo2ZozObject*>(nullptr)); },
         "System.NullReferenceException: (null)"},
        {"StopCoroutine(null handle)", dead,
         [](MonoBehaviour_o* m) { m->StopCoroutine(static_cast<Coroutine_o*>(nullptr)); },
         "System.NullReferenceException: (null)"},
        {"StartCoroutine on a dead receiver", dead, [routine](MonoBehaviour_o* m) { m->StartCoroutine(routine); },
         "System.NullReferenceException: "},
        {"StartCoroutine on a transform", notABehaviour, [routine](MonoBehaviour_o* m) { m->StartCoroutine(routine); },
         kStart},
        {"StartCoroutine by name on a transform", notABehaviour,
         [](MonoBehaviour_o* m) { m->StartCoroutine(Str("Run")); }, kStart},
        {"StopCoroutine on a transform", notABehaviour, [routine](MonoBehaviour_o* m) { m->StopCoroutine(routine); },
         kStop},
        {"Invoke", dead, [](MonoBehaviour_o* m) { m->Invoke(Str("Fire"), 1.0f); }, "System.NullReferenceException: "},
        // The null receivers reach the natives themselves.
        {"Invoke(null receiver)", nullptr,
         [](MonoBehaviour_o* m) {
             // A member call on null would stop at the caller's own check, so the native is
             // resolved and called directly with the null receiver as its first argument.
             reinterpret_cast<void (*)(vo::Vo2ZozObject*, vo::Vo2ZozString*, float)>(
                 vo::ResolveInternalCallOrRaise("DorodEngine.MonoBehaviour::Invoke(System.String,System.Single)"))(
                 m, Str("Fire"), 1.0f);
         },
         "System.NullReferenceException: "},
        {"CancelInvoke", dead, [](MonoBehaviour_o* m) { m->CancelInvoke(Str("Fire")); },
         "System.NullReferenceException: "},
        {"StopAllCoroutines", nullptr,
         [](MonoBehaviour_o* m) {
             reinterpret_cast<void (*)(vo::Vo2ZozObject*)>(
                 vo::ResolveInternalCallOrRaise("DorodEngine.MonoBehaviour::StopAllCoroutines()"))(m);
         },
         "System.NullReferenceException: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Raised([&] { c.call(c.receiver); })) << c.name;

    // A script asset needs a script class; a null type makes nothing.
    EXPECT_EQ(nullptr, ScriptableObject_o::CreateInstance(nullptr));

    // Finalizer-side natives never raise.
    vo::Vo2ZozObject* operation = vo::ObjectNew(AsyncOperation_o::vo_Class());
    EXPECT_EQ("", Raised([&] { static_cast<AsyncOperation_o*>(operation)->InternalDestroy(); }));
    // GetAsyncOperationFromScripting gives null for the empty slot, and each accessor then raises
    // with "GetRef" as its message. The text differs from kDeadReceiver because these objects have
    // a slot of their own and do not use the cached pointer of engine objects.
    EXPECT_EQ("System.NullReferenceException: GetRef",
              Raised([&] { static_cast<AsyncOperation_o*>(operation)->get_progress(); }));
    EXPECT_EQ("System.NullReferenceException: GetRef",
              Raised([&] { static_cast<AsyncOperation_o*>(operation)->get_isDone(); }));
    EXPECT_EQ("System.NullReferenceException: GetRef",
              Raised([&] { static_cast<AsyncOperation_o*>(operation)->set_allowSceneActivation(true); }));
}

TEST_F(CoreBindingsTest, ResourcesLoadByPathAndType)
{
    // A null type raises even though no resource is named "a", so the type is tested before the
    // lookup.
    EXPECT_EQ("System.NullReferenceException: (null)",
              Raised([] { DorodEngine::Resources_o::Load(Str("a"), nullptr); }));
    EXPECT_EQ("System.NullReferenceException: (null)",
              Raised([] { DorodEngine::Resources_o::GetBuiltinResource(nullptr, Str("a")); }));
    // No resource manager yet: nothing is found, nothing raised.
    GameManager* oldResources = GetGameManager(kResourceManager);
    // The earlier manager is kept and put back at the end, because the table of managers is shared
    // with the other tests in the suite.
    SetGameManager(kResourceManager, nullptr);
    EXPECT_EQ(nullptr, Resources_o::Load(Str("anything")));

    ResourceManager* resources = Make<ResourceManager>();
    ASSERT_TRUE(SetGameManager(kResourceManager, resources));
    GameObject& prefab = NewGameObject("Ship");
    TextAsset* text = Make<TextAsset>();
    // Entries are stored under lower-case paths with forward slashes and lead to objects by
    // instance ID. The rows below vary the path they ask for, not the stored one.
    resources->AddResource(core::string("prefabs/ship"), prefab.GetInstanceID());
    resources->AddResource(core::string("data/levels"), text->GetInstanceID());

    struct Case
    {
        const char* path;
        vo::ClassInfo* type;
        Object* expected;
    };
    // The type acts as a filter: a base class such as Object matches, a class the object does not
    // have gives null. "data" is the front part of a stored path and no entry itself, so it finds
    // nothing.
    const Case cases[] = {
        {"prefabs/ship", GameObject_o::vo_Class(), &prefab},
        // Backslashes and capitals find the entry stored with slashes and
        // small letters.
        {"Prefabs\\Ship", GameObject_o::vo_Class(), &prefab},
        {"PREFABS/SHIP", Object_o::vo_Class(), &prefab},
        // A component type asks for that component of the stored game object.
        {"prefabs/ship", Transform_o::vo_Class(), prefab.QueryTransform()},
        {"prefabs/ship", Behaviour_o::vo_Class(), nullptr},
        {"data/levels", TextAsset_o::vo_Class(), text},
        {"data/levels", GameObject_o::vo_Class(), nullptr},
        {"data", Object_o::vo_Class(), nullptr},
        {"", Object_o::vo_Class(), nullptr},
    };
    // Wrappers are compared by identity: loading must return the object's existing wrapper and not
    // a second one for the same engine object.
    for (const Case& c : cases)
        EXPECT_EQ(GetOrCreateScriptingWrapper(c.expected), DorodEngine::Resources_o::Load(Str(c.path), TypeOf(c.type)))
            << c.path << " as " << vo::ClassGetFullName(c.type);
    EXPECT_EQ(nullptr, DorodEngine::Resources_o::Load(nullptr, TypeOf(Object_o::vo_Class())));
    // Done before the test's own manager is destroyed, so that the table does not keep pointing at
    // it.
    SetGameManager(kResourceManager, oldResources);
}

TEST_F(CoreBindingsTest, TextAssetsAndAssetBundles)
{
    TextAsset* asset = Make<TextAsset>();
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. The count is 4 for "line", 2 for the accented letter, 1 for the zero and 4 for "tail",
    // 11 in all.
    asset->SetScript(core::string("line\xC3\xA9\0tail", 11, kMemString));
    TextAsset_o* wrapper = Wrap<TextAsset_o>(asset);
    ASSERT_NE(nullptr, wrapper);
    // The text form stops at the zero byte, while the bytes below hold the full 11: index 6 is the
    // zero and index 10 the last letter of "tail".
    EXPECT_EQ("line\xC3\xA9", Utf8(wrapper->ToString()));
    vo::Vo2ZozArray* bytes = wrapper->get_bytes();
    ASSERT_NE(nullptr, bytes);
    ASSERT_EQ(11u, ScriptingArrayLength(bytes));
    EXPECT_EQ('l', *static_cast<char*>(ScriptingArrayElementAddress(bytes, 10, 1)));
    EXPECT_EQ(0, *static_cast<char*>(ScriptingArrayElementAddress(bytes, 6, 1)));
    asset->SetScript(core::string());
    EXPECT_EQ("", Utf8(wrapper->ToString()));
    // An empty asset gives an array of length 0 and not null, so scripts can read its length
    // without a test.
    EXPECT_EQ(0u, ScriptingArrayLength(wrapper->get_bytes()));
    TextAsset_o* deadText = static_cast<TextAsset_o*>(static_cast<Object_o*>(DeadTransform()));
    EXPECT_EQ(kDeadReceiver, Raised([&] { deadText->ToString(); }));
    EXPECT_EQ(kDeadReceiver, Raised([&] {
                  reinterpret_cast<vo::Vo2ZozArray* (*)(vo::Vo2ZozObject*)>(
                      vo::ResolveInternalCallOrRaise("DorodEngine.TextAsset::get_bytes()"))(nullptr);
              }));

    // Bundles from memory: null gives null without a load; bytes that are no
    // bundle give null with the load's error logged.
    EXPECT_EQ(nullptr, AssetBundle_o::LoadFromMemory(nullptr));
    {
        LogCapture log;
        vo::Vo2ZozArray* junk = vo::ArrayNew(vo::corlib::Byte(), 64);
        // Multiplying by the odd number 37 and keeping the low 8 bits gives 64 different bytes: 0,
        // 37, 74 and so on, wrapping at i = 7, where 259 becomes 3.
        for (int i = 0; i < 64; ++i)
            *static_cast<uint8_t*>(ScriptingArrayElementAddress(junk, i, 1)) = static_cast<uint8_t>(i * 37);
        EXPECT_EQ(nullptr, AssetBundle_o::LoadFromMemory(junk, 0));
        // An empty array is not the same case as null: there is an object to load from, but no
        // bytes in it. Both end in null.
        EXPECT_EQ(nullptr, AssetBundle_o::LoadFromMemory(vo::ArrayNew(vo::corlib::Byte(), 0), 0));
        EXPECT_TRUE(log.Contains(LogType_Error, ""));
    }
    AssetBundle* bundle = Make<AssetBundle>();
    AssetBundle_o* bundleWrapper = Wrap<AssetBundle_o>(bundle);
    ASSERT_NE(nullptr, bundleWrapper);
    EXPECT_EQ(nullptr, bundleWrapper->get_mainAsset());
    // The reference holds an instance ID and not a pointer, and the getter resolves it to the text
    // asset made above. Before this line it is empty, and the getter gives null.
    bundle->m_MainAsset.asset = PPtr<Object>(asset->GetInstanceID());
    EXPECT_EQ(static_cast<Object_o*>(wrapper), bundleWrapper->get_mainAsset());
    EXPECT_EQ(0u, Raised([&] { vo::MemberThunk<&AssetBundle_o::get_mainAsset>::Call(nullptr); }).rfind(kDeadReceiver, 0));
}

TEST_F(CoreBindingsTest, ScenesByHandleAndTheActiveScene)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    Scene* keep = scenes.GetDontDestroyOnLoadScene();
    ASSERT_NE(nullptr, keep);
    EXPECT_EQ("DontDestroyOnLoad", Utf8(Scene_v::GetNameInternal(keep->GetHandle())));
    Scene_v keepValue = {keep->GetHandle()};
    EXPECT_EQ("DontDestroyOnLoad", Utf8(keepValue.get_name()));
    // A handle that belongs to no scene gives a null name, unlike an existing scene without a
    // name, whose name is the empty string further down.
    for (int32_t handle : {0, -1, 0x7fffffff})
        EXPECT_EQ(nullptr, Scene_v::GetNameInternal(handle)) << handle;

    Scene* scene = scenes.CreateEmptyScene();
    ASSERT_NE(nullptr, scene);
    // Made active explicitly, so that the handle compared below is known to be this scene's and
    // not that of an earlier active scene.
    ASSERT_TRUE(scenes.SetActiveScene(scene));
    Scene_v active = SceneManager_o::GetActiveScene();
    EXPECT_EQ(scene->GetHandle(), active.get_handle());
    EXPECT_EQ("", Utf8(active.get_name()));

    // No scene at a build index that the build settings do not have: no
    // operation, and the reason is logged.
    LogCapture log;
    EXPECT_EQ(nullptr, SceneManager_o::LoadSceneAsync(99, LoadSceneMode_Single));
    EXPECT_EQ(nullptr, SceneManager_o::LoadSceneAsync(Str("Nowhere"), LoadSceneMode_Additive));
    EXPECT_GE(log.Count(), 2u);
}

// Without playable graphs no handle is valid, and asking for the type of one
// raises what each kind of bad handle raises.
TEST_F(CoreBindingsTest, PlayableHandlesAreCheckedBeforeUse)
{
    // Only the address of this integer matters. No graphs are installed in this test, so the
    // handle is judged by its two fields.
    int node = 0;
    struct Case
    {
        void* node;
        int32_t version;
        const char* expected;
    };
    // Version 0 marks a handle that was never filled in, and it gives the same text with or
    // without a node. With a version set, a node means a deleted playable and no node means a null
    // one.
    const Case cases[] = {
        {nullptr, 0,
         "System.ArgumentException: The playable passed as an argument is invalid. To create a valid playable, please "
         "use the appropriate Create method"},
        {&node, 0,
         "System.ArgumentException: The playable passed as an argument is invalid. To create a valid playable, please "
         "use the appropriate Create method"},
        {&node, 3, "System.InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted."},
        {nullptr, 3, "System.ArgumentNullException: Value cannot be null.\nParameter name: The playable passed as an "
                     "argument is null. Call IsValid() on playables to verify that they are valid before you use them."},
    };
    for (const Case& c : cases)
    {
        // A handle is a node address together with a version. IsValid answers false for each bad
        // kind without raising; asking for the type is what raises.
        PlayableHandle_v handle = {c.node, c.version};
        EXPECT_FALSE(PlayableHandle_IsValid(&handle));
        EXPECT_EQ(c.expected, Raised([&] { PlayableHandle_GetPlayableType(&handle); })) << c.version;
    }
    typedef void (*Register)(vo::Vo2ZozObject*);
    // Registering a null sprite atlas is accepted and must raise nothing.
    EXPECT_EQ("", Raised([] {
                  reinterpret_cast<Register>(vo::ResolveInternalCallOrRaise(
                      "DorodEngine.U2D.SpriteAtlasManager::Register(DorodEngine.U2D.SpriteAtlas)"))(nullptr);
              }));
}

// An animator without bound outputs has no bound playables; the trigger and
// bool calls check their receiver.
TEST_F(CoreBindingsTest, AnimatorsAnswerThatNoPlayablesAreBound)
{
    // The yes-or-no answer comes back as a 32-bit integer, so the function type says int32_t and
    // not bool. These types must agree with the natives, since the casts are not checked.
    typedef int32_t (*HasBound)(vo::Vo2ZozObject*);
    typedef void (*Trigger)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    auto hasBound = reinterpret_cast<HasBound>(
        vo::ResolveInternalCallOrRaise("DorodEngine.Animator::get_hasBoundPlayables()"));
    auto set = reinterpret_cast<Trigger>(vo::ResolveInternalCallOrRaise("DorodEngine.Animator::SetTriggerString(System.String)"));
    auto reset =
        reinterpret_cast<Trigger>(vo::ResolveInternalCallOrRaise("DorodEngine.Animator::ResetTriggerString(System.String)"));
    // No animator exists in this test: the natives are called with a null receiver, so the names
    // and values passed with it must not matter. The checks look at the start of the text and
    // accept a message after it.
    EXPECT_EQ(0u, Raised([&] { hasBound(nullptr); }).rfind(kDeadReceiver, 0));
    EXPECT_EQ(0u, Raised([&] { set(nullptr, Str("Pressed")); }).rfind(kDeadReceiver, 0));
    EXPECT_EQ(0u, Raised([&] { reset(nullptr, Str("Pressed")); }).rfind(kDeadReceiver, 0));
    typedef void (*SetBool)(vo::Vo2ZozObject*, vo::Vo2ZozString*, bool);
    auto setBool = reinterpret_cast<SetBool>(
        vo::ResolveInternalCallOrRaise("DorodEngine.Animator::SetBoolString(System.String,System.Boolean)"));
    EXPECT_EQ(0u, Raised([&] { setBool(nullptr, Str("Show"), true); }).rfind(kDeadReceiver, 0));
    typedef int32_t (*GetBool)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    auto getBool =
        reinterpret_cast<GetBool>(vo::ResolveInternalCallOrRaise("DorodEngine.Animator::GetBoolString(System.String)"));
    EXPECT_EQ(0u, Raised([&] { getBool(nullptr, Str("Show")); }).rfind(kDeadReceiver, 0));
    typedef void (*SetFloat)(vo::Vo2ZozObject*, vo::Vo2ZozString*, float);
    auto setFloat = reinterpret_cast<SetFloat>(
        vo::ResolveInternalCallOrRaise("DorodEngine.Animator::SetFloatString(System.String,System.Single)"));
    EXPECT_EQ(0u, Raised([&] { setFloat(nullptr, Str("Value"), 0.5f); }).rfind(kDeadReceiver, 0));
}

// Parameter names hash to the standard CRC-32 of their text (zlib's value
// for "Base"); null and "" both hash to 0.
TEST_F(CoreBindingsTest, AnimatorParameterNamesHashToTheirCrc)
{
    typedef int32_t (*Hash)(vo::Vo2ZozString*);
    auto hash = reinterpret_cast<Hash>(vo::ResolveInternalCallOrRaise("DorodEngine.Animator::StringToHash(System.String)"));
    // The result is a signed integer. This checksum is below 2 to the power of 31 and so reads the
    // same either way; one with its top bit set would come out negative.
    EXPECT_EQ(1619415391, hash(Str("Base")));
    // A checksum over no bytes is 0, so an empty name and a null one cannot be told apart by their
    // hash, and neither raises.
    EXPECT_EQ(0, hash(Str("")));
    EXPECT_EQ(0, hash(nullptr));
}

// A playable graph of one node, made with version 5.
int g_GraphNode = 0;
// Both the address and the version have to match. The version is what tells a live handle from an
// older one to the same node.
bool IsGraphNodeValid(void* node, uint32_t version)
{
    return node == &g_GraphNode && version == 5;
}
// Gives one fixed type whatever the node and version are. The test can then recognise that the
// answer came through this query.
ScriptingObjectPtr GraphNodePlayableType(void*, uint32_t)
{
    return reinterpret_cast<ScriptingObjectPtr>(vo::ClassGetSystemType(PlayableHandle_v::vo_Class()));
}

// The natives ask the playable graphs once those are installed: a node the
// graph holds is valid and has its playable's type; one it does not hold is
// still deleted; removing the queries brings back "no graph".
TEST_F(CoreBindingsTest, PlayableHandlesAskTheInstalledGraphs)
{
    // The queries object is local to the test, so the test takes it out again before it returns.
    // The checks in between are non-fatal, so a failed one does not skip that step.
    PlayableHandleQueries queries;
    queries.isNodeValid = &IsGraphNodeValid;
    queries.getPlayableType = &GraphNodePlayableType;
    SetPlayableHandleQueries(&queries);
    PlayableHandle_v live = {&g_GraphNode, 5};
    // The same node with version 4, where the graph knows 5. It has a node and a version, so it
    // falls into the "deleted" case and not into the invalid or null ones.
    PlayableHandle_v stale = {&g_GraphNode, 4};
    EXPECT_TRUE(PlayableHandle_IsValid(&live));
    EXPECT_EQ(vo::ClassGetSystemType(PlayableHandle_v::vo_Class()), PlayableHandle_GetPlayableType(&live));
    EXPECT_FALSE(PlayableHandle_IsValid(&stale));
    EXPECT_EQ("System.InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted.",
              Raised([&] { PlayableHandle_GetPlayableType(&stale); }));
    SetPlayableHandleQueries(nullptr);
    // The handle itself has not changed since it was valid above; only the installed queries
    // decide the answer.
    EXPECT_FALSE(PlayableHandle_IsValid(&live));
}

// Unregistered natives are never confused with registered ones: every
// member of the two Parts resolves through its signature form.
TEST_F(CoreBindingsTest, EveryNativeIsRegisteredUnderItsName)
{
    // These are bare names, without the parameter lists that the other tests add. A native missing
    // from its registration table, or entered there under a misspelt name, is caught here even if
    // no other test calls it.
    const char* names[] = {
        "DorodEngine.Object::Internal_CloneSingle", "DorodEngine.Object::Internal_CloneSingleWithParent",
        "DorodEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
        "DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", "DorodEngine.Object::Destroy",
        "DorodEngine.Object::DestroyObject", "DorodEngine.Object::DestroyImmediate",
        "DorodEngine.Object::FindObjectsOfType", "DorodEngine.Object::get_name", "DorodEngine.Object::set_name",
        "DorodEngine.Object::set_hideFlags", "DorodEngine.Object::DontDestroyOnLoad", "DorodEngine.Object::ToString",
        "DorodEngine.GameObject::GetComponent", "DorodEngine.GameObject::GetComponentInChildren",
        "DorodEngine.GameObject::GetComponentInParent", "DorodEngine.GameObject::GetComponentsInternal",
        "DorodEngine.GameObject::GetComponentFastPath", "DorodEngine.GameObject::get_transform",
        "DorodEngine.GameObject::get_layer", "DorodEngine.GameObject::set_layer", "DorodEngine.GameObject::SetActive",
        "DorodEngine.GameObject::get_activeSelf", "DorodEngine.GameObject::get_activeInHierarchy",
        "DorodEngine.GameObject::CompareTag", "DorodEngine.GameObject::FindGameObjectWithTag",
        "DorodEngine.GameObject::FindGameObjectsWithTag", "DorodEngine.GameObject::SendMessage",
        "DorodEngine.GameObject::BroadcastMessage", "DorodEngine.GameObject::Internal_AddComponentWithType",
        "DorodEngine.GameObject::Internal_CreateGameObject", "DorodEngine.GameObject::Find",
        "DorodEngine.Component::get_transform", "DorodEngine.Component::get_gameObject",
        "DorodEngine.Component::GetComponentFastPath", "DorodEngine.Component::GetComponentsForListInternal",
        "DorodEngine.Component::BroadcastMessage", "DorodEngine.Behaviour::get_enabled",
        "DorodEngine.Behaviour::set_enabled", "DorodEngine.Behaviour::get_isActiveAndEnabled",
        "DorodEngine.Transform::INTERNAL_get_position", "DorodEngine.Transform::INTERNAL_set_position",
        "DorodEngine.Transform::INTERNAL_get_localPosition", "DorodEngine.Transform::INTERNAL_set_localPosition",
        "DorodEngine.Transform::INTERNAL_get_rotation", "DorodEngine.Transform::INTERNAL_set_rotation",
        "DorodEngine.Transform::INTERNAL_get_localRotation", "DorodEngine.Transform::INTERNAL_set_localRotation",
        "DorodEngine.Transform::INTERNAL_get_localScale", "DorodEngine.Transform::INTERNAL_set_localScale",
        "DorodEngine.Transform::INTERNAL_get_lossyScale", "DorodEngine.Transform::INTERNAL_get_worldToLocalMatrix",
        "DorodEngine.Transform::INTERNAL_get_localToWorldMatrix", "DorodEngine.Transform::get_parentInternal",
        "DorodEngine.Transform::set_parentInternal", "DorodEngine.Transform::SetParent",
        "DorodEngine.Transform::INTERNAL_CALL_RotateAroundInternal", "DorodEngine.Transform::INTERNAL_CALL_LookAt",
        "DorodEngine.Transform::INTERNAL_CALL_TransformPoint",
        "DorodEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
        "DorodEngine.Transform::INTERNAL_CALL_TransformVector",
        "DorodEngine.Transform::INTERNAL_CALL_InverseTransformVector",
        "DorodEngine.Transform::INTERNAL_CALL_InverseTransformDirection", "DorodEngine.Transform::get_root",
        "DorodEngine.Transform::get_childCount", "DorodEngine.Transform::GetChild",
        "DorodEngine.Transform::SetAsFirstSibling", "DorodEngine.Transform::SetAsLastSibling",
        "DorodEngine.Transform::Find", "DorodEngine.Transform::IsChildOf", "DorodEngine.RectTransform::INTERNAL_get_rect",
        "DorodEngine.RectTransform::INTERNAL_get_anchorMin", "DorodEngine.RectTransform::INTERNAL_set_anchorMin",
        "DorodEngine.RectTransform::INTERNAL_get_anchorMax", "DorodEngine.RectTransform::INTERNAL_set_anchorMax",
        "DorodEngine.RectTransform::INTERNAL_get_anchoredPosition",
        "DorodEngine.RectTransform::INTERNAL_set_anchoredPosition", "DorodEngine.RectTransform::INTERNAL_get_sizeDelta",
        "DorodEngine.RectTransform::INTERNAL_set_sizeDelta", "DorodEngine.RectTransform::INTERNAL_get_pivot",
        "DorodEngine.RectTransform::INTERNAL_set_pivot", "DorodEngine.LayerMask::NameToLayer",
        "DorodEngine.SortingLayer::GetLayerValueFromID",
        // Scripts, assets and scenes.
        "DorodEngine.MonoBehaviour::Invoke", "DorodEngine.MonoBehaviour::CancelInvoke",
        "DorodEngine.MonoBehaviour::StartCoroutine_Auto_Internal", "DorodEngine.MonoBehaviour::StartCoroutine",
        "DorodEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto", "DorodEngine.MonoBehaviour::StopCoroutine_Auto",
        "DorodEngine.MonoBehaviour::StopAllCoroutines", "DorodEngine.Coroutine::ReleaseCoroutine",
        "DorodEngine.ScriptableObject::Internal_CreateScriptableObject",
        "DorodEngine.ScriptableObject::CreateInstanceFromType", "DorodEngine.Resources::Load",
        "DorodEngine.Resources::GetBuiltinResource", "DorodEngine.Resources::UnloadUnusedAssets",
        "DorodEngine.AssetBundle::LoadFromMemory", "DorodEngine.AssetBundle::get_mainAsset",
        "DorodEngine.AsyncOperation::InternalDestroy", "DorodEngine.AsyncOperation::get_isDone",
        "DorodEngine.AsyncOperation::get_progress", "DorodEngine.AsyncOperation::set_allowSceneActivation",
        "DorodEngine.TextAsset::get_text", "DorodEngine.TextAsset::get_bytes",
        "DorodEngine.SceneManagement.Scene::GetNameInternal",
        "DorodEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene",
        "DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
        "DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
        "DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
        "DorodEngine.U2D.SpriteAtlasManager::Register",
        "DorodEngine.Animator::get_hasBoundPlayables",
        "DorodEngine.Animator::SetTriggerString",
        "DorodEngine.Animator::ResetTriggerString",
        "DorodEngine.Animator::SetBoolString",
        "DorodEngine.Animator::GetBoolString",
        "DorodEngine.Animator::SetFloatString",
        "DorodEngine.Animator::StringToHash",
        "DorodEngine.Animator::Play",
        "DorodEngine.Animator::get_layerCount",
        "DorodEngine.Animator::GetLayerWeight",
        "DorodEngine.Animator::GetCurrentAnimatorStateInfo",
        "DorodEngine.Animator::GetNextAnimatorStateInfo",
        "DorodEngine.Animator::GetCurrentAnimatorClipInfo",
        "DorodEngine.Animator::GetNextAnimatorClipInfo",
        "DorodEngine.AnimatorClipInfo::ClipInstanceToScriptingObject",
        "DorodEngine.AnimationClip::get_length",
    };
    // ResolveInternalCall gives null for an unknown name, where the other form raises. Together
    // with the non-fatal check this lets one run report all the missing names.
    for (const char* name : names)
        EXPECT_NE(nullptr, vo::ResolveInternalCall(name)) << name;
}
} // namespace
