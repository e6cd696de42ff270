// Script assets and script components against the real core-module classes
// and a small game assembly: class resolution, the shared script caches and
// their message tables, binding a behaviour to its script with its managed
// instance, the add, clone and removal of script components, their stored
// form, and text assets.
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/LoadedScriptBinder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
using namespace serializedfiletesting;
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;
using DorodEngine::ScriptableObject_o;

// The one image name that ties the test together: the class definitions, the registration, the
// manager's start and the scripts' stored assembly name use it, and a script resolves its class
// only when its assembly name matches.
const char kAssembly[] = "ScriptTests.dll";

// What the managed methods saw.
int s_Constructions = 0;
// Set by a test just before it binds a behaviour. SetUp puts it back to false, so the constructors
// of the next test run normally.
bool s_ConstructorThrows = false;
// The managed calls in the order they ran. Methods that push nothing here are checked through the
// message table alone, not by being called.
std::vector<std::string> s_Calls;

// A script with a constructor, the fixed messages in their allowed and
// refused forms, and two methods of one name (the first declared wins).
#define MOVER_FIELDS(FIELD, STATIC) FIELD(int32_t, constructed, vo::kFieldPublic)
// The field constructed counts per instance while s_Constructions counts over all instances, so a
// constructor run twice on one object can be told from two objects constructed once each.
struct Mover_o : MonoBehaviour_o
{
    VO_FIELDS(MOVER_FIELDS)
    VO_CLASS();
};
// Both counters advance before the exception is raised, so a construction that throws is still
// counted as one.
void Mover_ctor(Mover_o* self)
{
    ++s_Constructions;
    self->constructed += 1;
    if (s_ConstructorThrows)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "constructor failed"));
}
void Mover_Update(Mover_o*) { s_Calls.push_back("Mover.Update"); }
// Takes a parameter the message does not allow, so the slot has to stay empty and the build has to
// log an error.
void Mover_FixedUpdate(Mover_o*, int32_t) {}
void Mover_LateUpdate(Mover_o*) { s_Calls.push_back("Mover.LateUpdate"); }
void Mover_LateUpdateWithStep(Mover_o*, float) {}
// Declared in the method list ahead of the plain OnEnable. The lookup stops at the first method of
// a name, so this refused form hides the valid one.
void Mover_OnEnableWithStep(Mover_o*, float) {}
void Mover_OnEnable(Mover_o*) {}
// Has no self parameter, in line with the static flag it is declared with in the method list.
void Mover_StaticAwake() {}
// Has one parameter where the message wants two. The error for this message is worded differently
// from the "can not take parameters" one.
void Mover_OnRenderImage(Mover_o*, vo::Vo2ZozObject*) {}
void Mover_OnApplicationPause(Mover_o*, bool) {}
void Mover_OnApplicationFocus(Mover_o*, vo::Vo2ZozObject*) {}
void Mover_OnApplicationQuit(Mover_o*, int32_t) {}
// Wrong in its parameter type (the message sends an int) and on a deprecated message, so one
// method produces both log texts.
void Mover_OnLevelWasLoaded(Mover_o*, vo::Vo2ZozString*) {}
// The order of these lines is the order of the class's method table and part of what is tested:
// .ctor is entry 0, Update 1, the two LateUpdate forms are 3 and 4, the two OnEnable forms 5 and
// 6. Swapping the OnEnable lines would make the slot filled instead of refused.
#define MOVER_METHODS(METHOD)                                                                     \
    METHOD(.ctor, Mover_ctor, vo::kMethodPublic | vo::kMethodSpecialName)                         \
    METHOD(Update, Mover_Update, vo::kMethodPrivate)                                              \
    METHOD(FixedUpdate, Mover_FixedUpdate, vo::kMethodPrivate)                                    \
    METHOD(LateUpdate, Mover_LateUpdate, vo::kMethodPrivate)                                      \
    METHOD(LateUpdate, Mover_LateUpdateWithStep, vo::kMethodPrivate)                              \
    METHOD(OnEnable, Mover_OnEnableWithStep, vo::kMethodPrivate)                                  \
    METHOD(OnEnable, Mover_OnEnable, vo::kMethodPrivate)                                          \
    METHOD(Awake, Mover_StaticAwake, vo::kMethodPrivate | vo::kMethodStatic)                      \
    METHOD(OnRenderImage, Mover_OnRenderImage, vo::kMethodPrivate)                                \
    METHOD(OnApplicationPause, Mover_OnApplicationPause, vo::kMethodPrivate)                      \
    METHOD(OnApplicationFocus, Mover_OnApplicationFocus, vo::kMethodPrivate)                      \
    METHOD(OnApplicationQuit, Mover_OnApplicationQuit, vo::kMethodPrivate)                        \
    METHOD(OnLevelWasLoaded, Mover_OnLevelWasLoaded, vo::kMethodPrivate)
VO_DEFINE_CLASS(Mover_o, vo::NoStatics, kAssembly, "Game", "Mover", MonoBehaviour_o, vo::kClassPublic, MOVER_FIELDS,
                MOVER_METHODS, nullptr)

// A base and a derived script that both declare Update.
struct ShipBase_o : MonoBehaviour_o
{
    VO_CLASS();
};
void ShipBase_Update(ShipBase_o*) { s_Calls.push_back("ShipBase.Update"); }
void ShipBase_Start(ShipBase_o*) { s_Calls.push_back("ShipBase.Start"); }
// Update is entry 0 and Start entry 1; the test of the message table takes the expected methods by
// these positions.
#define SHIPBASE_METHODS(METHOD)                                  \
    METHOD(Update, ShipBase_Update, vo::kMethodPublic)            \
    METHOD(Start, ShipBase_Start, vo::kMethodPublic)
VO_DEFINE_CLASS(ShipBase_o, vo::NoStatics, kAssembly, "Game", "ShipBase", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, SHIPBASE_METHODS, nullptr)
struct Ship_o : ShipBase_o
{
    VO_CLASS();
};
void Ship_Update(Ship_o*) { s_Calls.push_back("Ship.Update"); }
// Declares Update alone, so that Start can only be found by walking up to ShipBase.
#define SHIP_METHODS(METHOD) METHOD(Update, Ship_Update, vo::kMethodPublic)
VO_DEFINE_CLASS(Ship_o, vo::NoStatics, kAssembly, "Game", "Ship", ShipBase_o, vo::kClassPublic, VO_NO_FIELDS,
                SHIP_METHODS, nullptr)

// A script whose Start is a coroutine, and whose Update wrongly is one.
struct EnumeratorRef_o : vo::Vo2ZozObject
{
    // Returns the core library's IEnumerator class, so methods declared with this return type
    // count as coroutines for the parameter checks.
    static vo::ClassInfo* vo_Class() { return vo::corlib::IEnumerator(); }
};
struct Launcher_o : MonoBehaviour_o
{
    VO_CLASS();
};
// Null is enough as a result: the test that uses this class looks at the message table and never
// runs the methods.
EnumeratorRef_o* Launcher_Start(Launcher_o*) { return nullptr; }
EnumeratorRef_o* Launcher_Update(Launcher_o*) { return nullptr; }
// Start has to stay entry 0, since the coroutine test compares its slot with the first method of
// the class.
#define LAUNCHER_METHODS(METHOD)                                 \
    METHOD(Start, Launcher_Start, vo::kMethodPrivate)            \
    METHOD(Update, Launcher_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(Launcher_o, vo::NoStatics, kAssembly, "Game", "Launcher", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, LAUNCHER_METHODS, nullptr)

// A script that records being switched on and off.
struct Toggle_o : MonoBehaviour_o
{
    VO_CLASS();
};
void Toggle_OnEnable(Toggle_o*) { s_Calls.push_back("OnEnable"); }
void Toggle_OnDisable(Toggle_o*) { s_Calls.push_back("OnDisable"); }
// Unlike Mover's, both methods have the allowed form, so their slots are filled and the calls
// really reach s_Calls.
#define TOGGLE_METHODS(METHOD)                                   \
    METHOD(OnEnable, Toggle_OnEnable, vo::kMethodPrivate)        \
    METHOD(OnDisable, Toggle_OnDisable, vo::kMethodPrivate)
VO_DEFINE_CLASS(Toggle_o, vo::NoStatics, kAssembly, "Game", "Toggle", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                TOGGLE_METHODS, nullptr)

// Classes no behaviour can use, and a scriptable object.
struct AbstractScript_o : MonoBehaviour_o
{
    VO_CLASS();
};
// Derived from MonoBehaviour like a usable script. The abstract flag alone makes its kind
// kScriptKindAbstract.
VO_DEFINE_CLASS(AbstractScript_o, vo::NoStatics, kAssembly, "Game", "AbstractScript", MonoBehaviour_o,
                vo::kClassPublic | vo::kClassAbstract, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct NotAScript_o : Component_o
{
    VO_CLASS();
};
// Derives from Component, one step above MonoBehaviour, so the class is found but its kind is
// kScriptKindNotDerived.
VO_DEFINE_CLASS(NotAScript_o, vo::NoStatics, kAssembly, "Game", "NotAScript", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct Settings_o : ScriptableObject_o
{
    VO_CLASS();
};
// The namespace itself contains a point, which lets the lookup by name show that it splits at the
// last point and not at the first.
VO_DEFINE_CLASS(Settings_o, vo::NoStatics, kAssembly, "Game.Config", "Settings", ScriptableObject_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterScriptTestClasses()
{
    // A test class added to this file needs its own line here as well, or the scripts have no
    // registered class to resolve to.
    vo::RegisterClass(Mover_o::vo_Class());
    vo::RegisterClass(ShipBase_o::vo_Class());
    vo::RegisterClass(Ship_o::vo_Class());
    vo::RegisterClass(AbstractScript_o::vo_Class());
    vo::RegisterClass(NotAScript_o::vo_Class());
    vo::RegisterClass(Settings_o::vo_Class());
    vo::RegisterClass(Launcher_o::vo_Class());
    vo::RegisterClass(Toggle_o::vo_Class());
    // Asked for after the registrations. StartMonoManagerForTests receives this function together
    // with the same assembly name.
    return vo::ImageGet(kAssembly);
}

// Every log entry's text while it lives.
class MonoScriptLogCapture
{
public:
    // The listener is registered with this object's address, so a capture must stay where it was
    // made. It sees only what is logged after this point, which is why tests create it before the
    // step whose messages they check.
    MonoScriptLogCapture() { AddLogListener(&Listen, this); }
    // Needs the same pair of function and pointer as the registration. Without it, later log
    // entries would be written into a dead object.
    ~MonoScriptLogCapture() { RemoveLogListener(&Listen, this); }
    // Searches each entry on its own: with the entries "ab" and "cd", "bc" is not found although
    // All() would show "abcd".
    bool Contains(const std::string& text) const
    {
        for (const std::string& entry : m_Entries)
            if (entry.find(text) != std::string::npos)
                return true;
        return false;
    }
    size_t Count() const { return m_Entries.size(); }
    // Joined without separators; meant for the failure output of the expectations.
    std::string All() const
    {
        std::string all;
        for (const std::string& entry : m_Entries)
            all += entry;
        return all;
    }

private:
    // Static because the log takes a plain function and a user pointer, which is turned back into
    // the capture here. The log type is ignored, so a warning and an error match alike, and a null
    // text is kept as an empty entry.
    static void Listen(LogType, const char* text, void* self)
    {
        static_cast<MonoScriptLogCapture*>(self)->m_Entries.push_back(text != nullptr ? text : "");
    }
    std::vector<std::string> m_Entries;
};

// One mono manager serves the whole suite, while objects belong to a single test. The helpers
// record the instance IDs of what they make in m_Objects, and TearDown destroys whatever of it
// still exists. Since the scripts die with their test, their caches go too, and the next test
// builds its message tables afresh, with the log messages that come with building.
class MonoScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Lets the throwing constructor test see its exception as a log entry instead of ending
        // the run.
        SetScriptingExceptionsFatal(false);
        s_Manager = StartMonoManagerForTests(kAssembly, &RegisterScriptTestClasses);
        ASSERT_NE(nullptr, s_Manager);
        // Installed once the manager is running, and removed in TearDownTestSuite before the
        // manager stops.
        InstallScriptComponentHooks();
    }
    static void TearDownTestSuite()
    {
        RemoveScriptComponentHooks();
        StopMonoManagerForTests(s_Manager);
        // Lets go of the references the cache map itself still holds, once the manager has ended.
        ReleaseAllScriptCaches();
    }
    // The recorded values are globals of this file and would otherwise carry over from the test
    // before.
    void SetUp() override
    {
        s_Constructions = 0;
        s_ConstructorThrows = false;
        s_Calls.clear();
    }
    // Walks backwards, so what was made last goes first: a behaviour created after its script is
    // destroyed before it.
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            // IDs are kept instead of pointers because some tests destroy their objects
            // themselves. The registry then gives null for the ID and the entry is skipped.
            if (Object* object = FindObjectInRegistry(*it))
            {
                // A game object takes its components with it, including those from AddScript,
                // which are not recorded on their own.
                if (object->Is<GameObject>())
                    DestroyObjectHighLevel(object);
                else
                    DestroySingleObject(object);
            }
        }
        // The set still refers to the scripts just destroyed; emptied so that the next test's
        // lookups start without them.
        s_Manager->m_Scripts.clear();
    }

    // Goes through the steps of a loaded script asset: produced, given its names, then awoken. The
    // names have to be there before AwakeAfterLoad, because that call resolves the class and takes
    // the cache. The script is also entered in the manager's set, where lookups by name and adding
    // by class find it.
    MonoScript* Script(const char* namespaze, const char* className, const char* assembly = kAssembly)
    {
        Object* o = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemBaseObject,
                                    kCreateObjectDefault);
        MonoScript* script = static_cast<MonoScript*>(o);
        script->Init(core::string(assembly), core::string(namespaze), core::string(className));
        script->AwakeAfterLoad(0);
        s_Manager->m_Scripts.insert(PPtr<MonoScript>(script));
        m_Objects.push_back(script->GetInstanceID());
        return script;
    }
    GameObject& Game(const char* name)
    {
        GameObject& gameObject = CreateGameObject(name, nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    // Gives a behaviour without game object, script or instance, the state of an asset before it
    // is bound. It is not awoken here; tests that need that call AwakeAfterLoad themselves.
    MonoBehaviour* Loose()
    {
        Object* o = Object::Produce(TypeOf<MonoBehaviour>(), TypeOf<MonoBehaviour>(), kInstanceIDNone,
                                    kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(o->GetInstanceID());
        return static_cast<MonoBehaviour*>(o);
    }
    // Null when the component is refused, with the reason in error if one was passed. The result
    // is not entered in m_Objects, as it goes with its game object.
    MonoBehaviour* AddScript(GameObject& gameObject, ScriptingClassPtr klass, core::string* error = nullptr)
    {
        return static_cast<MonoBehaviour*>(AddComponentByType(gameObject, TypeOf<MonoBehaviour>(), klass, error));
    }

    // Set by SetUpTestSuite and shared by the tests of the suite; tests reach into its m_Scripts
    // directly.
    static MonoManager* s_Manager;
    // A test that makes objects without the helpers, such as a clone, adds their IDs here itself
    // to have them destroyed.
    std::vector<InstanceID> m_Objects;
};
MonoManager* MonoScriptTest::s_Manager = nullptr;

TEST_F(MonoScriptTest, AScriptResolvesItsClassByAssemblyNamespaceAndNameOrRecordsItMissing)
{
    MonoScript* mover = Script("Game", "Mover");
    EXPECT_EQ(Mover_o::vo_Class(), mover->GetClass());
    EXPECT_EQ(kScriptKindMonoBehaviour, mover->GetScriptKind());
    EXPECT_EQ("Game.Mover", std::string(mover->GetScriptFullClassName().c_str()));

    // By name: the class name alone, or split at the last point.
    const std::set<PPtr<MonoScript>>& scripts = s_Manager->m_Scripts;
    EXPECT_EQ(mover, MonoScript::FindScriptByName(scripts, "Mover"));
    EXPECT_EQ(mover, MonoScript::FindScriptByName(scripts, "Game.Mover"));
    EXPECT_EQ(nullptr, MonoScript::FindScriptByName(scripts, "Other.Mover"));
    MonoScript* settings = Script("Game.Config", "Settings");
    // Splits into "Game.Config" and "Settings".
    EXPECT_EQ(settings, MonoScript::FindScriptByName(scripts, "Game.Config.Settings"));
    // Splits into "Config" and "Settings". The namespace has to match as a whole, so the end of
    // "Game.Config" is not enough.
    EXPECT_EQ(nullptr, MonoScript::FindScriptByName(scripts, "Config.Settings"));
    EXPECT_EQ(mover, MonoScript::FindScriptByClass(scripts, Mover_o::vo_Class()));
    // A null class is answered with null and not compared with the scripts as if it were a class.
    EXPECT_EQ(nullptr, MonoScript::FindScriptByClass(scripts, nullptr));

    struct Case
    {
        const char* assembly;
        const char* namespaze;
        const char* name;
        int kind;
    };
    // The first three each break one part of the triple: the name, the namespace, the assembly.
    // The other three find their class and differ only in its kind.
    const Case cases[] = {
        {kAssembly, "Game", "Missing", kScriptKindMissing},
        {kAssembly, "Other", "Mover", kScriptKindMissing},
        {"Nowhere.dll", "Game", "Mover", kScriptKindMissing},
        {kAssembly, "Game", "AbstractScript", kScriptKindAbstract},
        {kAssembly, "Game", "NotAScript", kScriptKindNotDerived},
        {kAssembly, "Game.Config", "Settings", kScriptKindScriptableObject},
    };
    for (const Case& c : cases)
    {
        MonoScript* script = Script(c.namespaze, c.name, c.assembly);
        EXPECT_EQ(c.kind, script->GetScriptKind()) << c.assembly << " " << c.namespaze << "." << c.name;
        // Only a missing class leaves the script without one. An abstract or underived class is
        // unusable, yet the script still knows it.
        EXPECT_EQ(c.kind == kScriptKindMissing, script->GetClass() == nullptr) << c.name;
    }
    EXPECT_EQ("The referenced script on this Behaviour is missing!",
              std::string(GetScriptKindMessage(kScriptKindMissing, "X").c_str()));
    // The abstract message carries the class name, and an empty name is replaced by 'Unknown'. The
    // missing message above has no name in it, so the "X" passed there does not show.
    EXPECT_EQ("The class named 'Unknown' is abstract. The script class can't be abstract!",
              std::string(GetScriptKindMessage(kScriptKindAbstract, "").c_str()));
}

TEST_F(MonoScriptTest, TheMessageTableTakesTheFirstDeclaredMethodOfANameThroughTheBasesAndChecksEachForm)
{
    // Has to exist before the script: the table is built, and its errors are logged, while
    // Script() awakens the asset. Later uses of the finished cache log nothing.
    MonoScriptLogCapture log;
    MonoScript* mover = Script("Game", "Mover");
    MonoScriptCache* cache = mover->GetScriptCache();
    ASSERT_NE(nullptr, cache);
    const ScriptingClassPtr klass = Mover_o::vo_Class();
    // Gives the index-th method of a name in the class's own table, or null when there are fewer;
    // bases are not searched. The count advances only on a matching name: for "LateUpdate", index
    // 0 gives table entry 3 and index 1 gives entry 4.
    auto methodNamed = [klass](const char* name, int index) {
        int seen = 0;
        for (uint16_t i = 0; i < klass->methodCount; ++i)
            if (std::strcmp(klass->methods[i].name, name) == 0 && seen++ == index)
                return static_cast<ScriptingMethodPtr>(&klass->methods[i]);
        return static_cast<ScriptingMethodPtr>(nullptr);
    };

    EXPECT_EQ(methodNamed("Update", 0), cache->GetMethod(kScriptSlotUpdate));
    // The first LateUpdate (no parameters) wins over the second.
    EXPECT_EQ(methodNamed("LateUpdate", 0), cache->GetMethod(kScriptSlotLateUpdate));
    // The first OnEnable takes a parameter: it wins and is refused.
    EXPECT_EQ(nullptr, cache->GetMethod(kScriptSlotOnEnable));
    EXPECT_TRUE(log.Contains("Script error (Mover): OnEnable() can not take parameters.")) << log.All();
    EXPECT_EQ(nullptr, cache->GetMethod(kScriptSlotFixedUpdate));
    EXPECT_TRUE(log.Contains("Script error (Mover): FixedUpdate() can not take parameters.")) << log.All();
    // The second LateUpdate does take a parameter, but it is never checked, because the first one
    // already filled the slot.
    EXPECT_FALSE(log.Contains("LateUpdate()")) << log.All();
    // A static method is no message.
    EXPECT_EQ(nullptr, cache->GetMethod(kScriptSlotAwake));
    // One parameter instead of two: the method is found by name, then dropped by the check of this
    // slot.
    EXPECT_EQ(nullptr, cache->GetMethod(kScriptSlotOnRenderImage));
    EXPECT_TRUE(log.Contains("Script error (Mover): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
                             "The function will be ignored."))
        << log.All();

    // Registered messages: a bool parameter maps to the bool message, a
    // System.Object parameter takes anything, a parameter on a message that
    // sends none is refused, and the deprecated message is kept with its
    // warning.
    auto messageSlot = [](const MessageIdentifier& message) { return kScriptMessageSlotCount + message.messageID; };
    // Registered messages follow the 29 fixed slots, so a message with the ID 3 would sit in slot
    // 32.
    EXPECT_EQ(methodNamed("OnApplicationPause", 0), cache->GetMethod(messageSlot(kOnApplicationPause)));
    EXPECT_EQ(methodNamed("OnApplicationFocus", 0), cache->GetMethod(messageSlot(kOnApplicationFocus)));
    EXPECT_EQ(nullptr, cache->GetMethod(messageSlot(kOnApplicationQuit)));
    EXPECT_TRUE(log.Contains("Script error: OnApplicationQuit\nThe message may not have any parameters.\n"
                             "The message will be ignored."))
        << log.All();
    // Mover's form of the deprecated message also has the wrong parameter type: the warning is
    // logged, then the type check refuses it and the slot stays empty.
    EXPECT_EQ(nullptr, cache->GetMethod(messageSlot(kOnLevelWasLoaded)));
    EXPECT_TRUE(log.Contains("OnLevelWasLoaded was found on Mover\nThis message has been deprecated")) << log.All();
    EXPECT_TRUE(log.Contains("Script error: OnLevelWasLoaded\nThis message parameter has to be of type: int\n"))
        << log.All();

    // Through the bases: the derived Update hides the base one, the base's
    // Start is found.
    MonoScript* ship = Script("Game", "Ship");
    MonoScriptCache* shipCache = ship->GetScriptCache();
    ASSERT_NE(nullptr, shipCache);
    // Each pointer is compared with the table of the class that declares the method: Update comes
    // from Ship itself, Start from entry 1 of ShipBase.
    EXPECT_EQ(&Ship_o::vo_Class()->methods[0], shipCache->GetMethod(kScriptSlotUpdate));
    EXPECT_EQ(&ShipBase_o::vo_Class()->methods[1], shipCache->GetMethod(kScriptSlotStart));
}

TEST_F(MonoScriptTest, AStartCoroutineIsCalledInItsOwnSlotWhileAnUpdateCoroutineIsRefused)
{
    MonoScriptLogCapture log;
    MonoScript* launcher = Script("Game", "Launcher");
    MonoScriptCache* cache = launcher->GetScriptCache();
    ASSERT_NE(nullptr, cache);
    const ScriptingClassPtr klass = Launcher_o::vo_Class();
    // Start has two slots. The plain one stays empty for a coroutine, so code that finds it filled
    // knows it has an ordinary method; the slot that is really called holds the method in either
    // form.
    EXPECT_EQ(nullptr, cache->GetMethod(kScriptSlotStart));
    EXPECT_EQ(&klass->methods[0], cache->GetMethod(kScriptSlotCoroutineStart));
    // An empty plain slot is no error for Start, so nothing may be logged about it. Update has no
    // coroutine slot and is refused with a message.
    EXPECT_FALSE(log.Contains("Start()")) << log.All();
    EXPECT_EQ(nullptr, cache->GetMethod(kScriptSlotUpdate));
    EXPECT_TRUE(log.Contains("Script error (Launcher): Update() can not be a coroutine.")) << log.All();
}

TEST_F(MonoScriptTest, ScriptsAndBehavioursOfOneClassShareOneCacheThatGoesWithItsLastUser)
{
    MonoScript* first = Script("Game", "Ship");
    MonoScript* second = Script("Game", "Ship");
    MonoScriptCache* cache = first->GetScriptCache();
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(cache, second->GetScriptCache());
    // Taken from the class and not from the cache, so the map can still be asked after the cache
    // is gone.
    const uint64_t key = MonoScriptCache::KeyOf(Ship_o::vo_Class());
    EXPECT_EQ(cache, FindScriptCache(key));
    // The map's reference and one per script.
    EXPECT_EQ(3, cache->GetRefCount());

    MonoBehaviour* behaviour = Loose();
    behaviour->AssignScript(PPtr<MonoScript>(first));
    EXPECT_EQ(cache, behaviour->GetScriptCache());
    // Binding adds the behaviour's own reference: the map, two scripts and the behaviour make 4.
    EXPECT_EQ(4, cache->GetRefCount());

    DestroySingleObject(behaviour);
    DestroySingleObject(first);
    // Two of the four references are gone. The map and the second script remain, which keeps the
    // entry alive.
    EXPECT_EQ(cache, FindScriptCache(key));
    DestroySingleObject(second);
    // With the second script's release only the map's own reference was left, so the map let go
    // too and the cache was freed. From here on the pointer cache must not be used.
    EXPECT_EQ(nullptr, FindScriptCache(key));
}

TEST_F(MonoScriptTest, BindingCreatesTheInstanceOnceWithItsConstructorAndRefusesAScriptableClassOnAComponent)
{
    GameObject& gameObject = Game("Player");
    // Made before the component is added, so that adding by class finds this asset; its ID is
    // compared below.
    MonoScript* mover = Script("Game", "Mover");
    core::string error;
    MonoBehaviour* behaviour = AddScript(gameObject, Mover_o::vo_Class(), &error);
    ASSERT_NE(nullptr, behaviour) << error.c_str();
    EXPECT_EQ(mover->GetInstanceID(), behaviour->GetScriptInstanceID());
    Mover_o* instance = static_cast<Mover_o*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(Mover_o::vo_Class(), instance->klass);
    // The link has to work both ways: the behaviour knows its instance, and the instance leads
    // back to the native object.
    EXPECT_EQ(behaviour, GetCachedPtrFromScriptingWrapper(instance));
    EXPECT_EQ(1, instance->constructed);
    // Together with the field above this shows one object, constructed once, and no second
    // instance made and dropped on the way.
    EXPECT_EQ(1, s_Constructions);
    EXPECT_NE(nullptr, behaviour->GetMethod(kScriptSlotUpdate));
    EXPECT_EQ("Mover", std::string(behaviour->GetScriptClassName().c_str()));
    EXPECT_EQ("Game.Mover", std::string(behaviour->GetScriptFullClassName().c_str()));

    // The same script again changes nothing.
    behaviour->AssignScript(PPtr<MonoScript>(mover));
    // The same instance pointer means the managed state is kept; rebuilding it would lose the
    // values of the fields.
    EXPECT_EQ(instance, behaviour->GetInstance());
    EXPECT_EQ(1, s_Constructions);

    // A ScriptableObject class cannot sit on a game object: the reference is
    // cleared and the asset loses its class.
    MonoScript* settings = Script("Game.Config", "Settings");
    MonoScriptLogCapture log;
    behaviour->AssignScript(PPtr<MonoScript>(settings));
    EXPECT_EQ(kInstanceIDNone, behaviour->GetScriptInstanceID());
    // The refusal changes the asset as well as the behaviour, so this asset cannot be used for the
    // second half of the test.
    EXPECT_EQ(nullptr, settings->GetClass());
    EXPECT_FALSE(behaviour->HasInstance());
    // The old instance is cut loose from its native object, just as if the behaviour had been
    // destroyed.
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(instance));
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour (Game Object 'Player') is missing!"))
        << log.All();

    // Without a game object, a behaviour may take a scriptable class.
    MonoScript* asset = Script("Game.Config", "Settings");
    MonoBehaviour* loose = Loose();
    loose->AssignScript(PPtr<MonoScript>(asset));
    ASSERT_TRUE(loose->HasInstance());
    EXPECT_EQ(Settings_o::vo_Class(), loose->GetInstance()->klass);
}

TEST_F(MonoScriptTest, AThrowingConstructorIsLoggedAndTheInstanceStays)
{
    MonoScript* mover = Script("Game", "Mover");
    MonoBehaviour* behaviour = Loose();
    // Set after the script asset was made: resolving a class constructs nothing, only the binding
    // below does.
    s_ConstructorThrows = true;
    MonoScriptLogCapture log;
    behaviour->AssignScript(PPtr<MonoScript>(mover));
    EXPECT_TRUE(log.Contains("constructor failed")) << log.All();
    EXPECT_TRUE(behaviour->HasInstance());
    // Not tried a second time after the exception, and the half constructed instance is kept.
    EXPECT_EQ(1, s_Constructions);
}

TEST_F(MonoScriptTest, UnusableScriptsLeaveTheBehaviourWithoutInstanceAndSayWhy)
{
    struct Case
    {
        const char* namespaze;
        const char* name;
        const char* message;
    };
    // The message of a missing script names the game object, since there is no class to name. The
    // other two give the full class name with its namespace.
    const Case cases[] = {
        {"Game", "Missing", "The referenced script on this Behaviour (Game Object 'Holder') is missing!"},
        {"Game", "AbstractScript",
         "The class named 'Game.AbstractScript' is abstract. The script class can't be abstract!"},
        {"Game", "NotAScript",
         "The class named 'Game.NotAScript' is not derived from MonoBehaviour or ScriptableObject!"},
    };
    GameObject& holder = Game("Holder");
    for (const Case& c : cases)
    {
        MonoScript* script = Script(c.namespaze, c.name);
        // Bound as a loader binds: straight onto a component of the object.
        Object* produced = Object::Produce(TypeOf<MonoBehaviour>(), TypeOf<MonoBehaviour>(), kInstanceIDNone,
                                           kMemBaseObject, kCreateObjectDefault);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(produced);
        m_Objects.push_back(behaviour->GetInstanceID());
        // Puts the unbound behaviour on the object, so that binding finds the game object's name
        // for its message.
        holder.AppendComponentQuietly(behaviour);
        // A new capture for each case, so the text of an earlier case cannot satisfy the check of
        // a later one.
        MonoScriptLogCapture log;
        behaviour->AssignScript(PPtr<MonoScript>(script));
        EXPECT_FALSE(behaviour->HasInstance()) << c.name;
        // An unusable kind has an empty method table, and asking for a slot then gives null
        // instead of reading past its end.
        EXPECT_EQ(nullptr, behaviour->GetMethod(kScriptSlotUpdate)) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.All();
    }
}

TEST_F(MonoScriptTest, AScriptComponentIsAddedClonedWithItsOwnInstanceAndRemovedWithIt)
{
    GameObject& gameObject = Game("Ship");
    // The returned pointer is not needed; what counts is the entry in the manager's set, which
    // lets the class below be found.
    Script("Game", "Ship");
    MonoBehaviour* behaviour = AddScript(gameObject, Ship_o::vo_Class());
    ASSERT_NE(nullptr, behaviour);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);

    GameObject* clone = static_cast<GameObject*>(CloneObject(&gameObject));
    ASSERT_NE(nullptr, clone);
    // CloneObject does not go through the fixture's helpers, so the clone has to be recorded by
    // hand.
    m_Objects.push_back(clone->GetInstanceID());
    MonoBehaviour* copied = clone->QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, copied);
    ASSERT_NE(behaviour, copied);
    EXPECT_EQ(behaviour->GetScriptInstanceID(), copied->GetScriptInstanceID());
    ScriptingObjectPtr copiedInstance = copied->GetInstance();
    ASSERT_NE(nullptr, copiedInstance);
    // The managed instance must not be shared: otherwise a field changed on the clone would change
    // the original too. The cache, which describes the class and not the object, is shared.
    EXPECT_NE(instance, copiedInstance);
    EXPECT_EQ(Ship_o::vo_Class(), copiedInstance->klass);
    EXPECT_EQ(copied, GetCachedPtrFromScriptingWrapper(copiedInstance));
    EXPECT_EQ(behaviour->GetScriptCache(), copied->GetScriptCache());

    // Removed: the managed side compares equal to null from then on.
    DestroyObjectHighLevel(copied);
    EXPECT_EQ(nullptr, clone->QueryComponent<MonoBehaviour>());
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(copiedInstance));
    // Removing the copy must leave the source's own link untouched.
    EXPECT_EQ(behaviour, GetCachedPtrFromScriptingWrapper(instance));
}

TEST_F(MonoScriptTest, AClassWithoutScriptAssetIsAddedAndClonedByItsClass)
{
    // A script asset made for the class from code, as adding by class does.
    MonoScript* created = MonoScript::CreateScriptForClass(Mover_o::vo_Class());
    ASSERT_NE(nullptr, created);
    m_Objects.push_back(created->GetInstanceID());
    EXPECT_EQ(Mover_o::vo_Class(), created->GetClass());
    EXPECT_EQ("Mover", std::string(created->GetScriptClassName().c_str()));
    EXPECT_EQ("Game", std::string(created->GetNameSpace().c_str()));
    EXPECT_EQ(kAssembly, std::string(created->GetAssemblyName().c_str()));
    // CreateScriptForClass enters the new asset in the manager's set itself; the test adds
    // nothing.
    EXPECT_EQ(1u, s_Manager->m_Scripts.count(PPtr<MonoScript>(created)));
    // Leaves no asset registered for Mover, so the second half runs with a class and no script
    // reference.
    s_Manager->m_Scripts.clear();

    // Bound by class alone: the clone follows its source's class.
    MonoBehaviour* behaviour = Loose();
    behaviour->SetScriptFromClass(Mover_o::vo_Class());
    ASSERT_TRUE(behaviour->HasInstance());
    EXPECT_EQ(kInstanceIDNone, behaviour->GetScriptInstanceID());
    MonoBehaviour* copy = Loose();
    // With no script ID to copy, the source's class is what the copy is bound by.
    copy->CopyScriptFrom(*behaviour);
    ASSERT_TRUE(copy->HasInstance());
    EXPECT_EQ(Mover_o::vo_Class(), copy->GetInstance()->klass);
    // One for each of the two behaviours; creating the script asset constructed nothing.
    EXPECT_EQ(2, s_Constructions);
}

TEST_F(MonoScriptTest, TheLoaderBindsABehaviourToItsScriptBeforeItsDataIsRead)
{
    MonoScript* mover = Script("Game", "Mover");
    // The set of functions the loading code reaches scripts through; calling them directly here
    // plays the part of the loader.
    const LoadedScriptBinder& binder = GetScriptingLoadedScriptBinder();
    MonoBehaviour* behaviour = Loose();
    binder.bindBehaviourScript(behaviour, mover->GetInstanceID(), mover);
    EXPECT_EQ(mover->GetInstanceID(), binder.getBehaviourScriptID(behaviour));
    ASSERT_TRUE(behaviour->HasInstance());
    EXPECT_EQ("Mover", std::string(binder.getScriptClassName(mover).c_str()));

    // Its stored form names the same script: reading it binds nothing anew.
    behaviour->SetName("Mover Settings");
    const std::vector<uint8_t> bytes = WriteStreamed(*behaviour);
    MonoBehaviour* read = Loose();
    // Binding comes before reading, as in a real load, so the instance is already there when the
    // data arrives.
    binder.bindBehaviourScript(read, mover->GetInstanceID(), mover);
    ReadStreamed(*read, bytes);
    EXPECT_EQ(mover->GetInstanceID(), read->GetScriptInstanceID());
    EXPECT_EQ("Mover Settings", std::string(read->GetName()));
    // One construction for each behaviour. A third would mean that reading the same script
    // reference had bound the behaviour again and replaced its instance.
    EXPECT_EQ(2, s_Constructions);

    // A loaded asset (no game object) keeps its ScriptableObject script.
    MonoScript* settings = Script("Game.Config", "Settings");
    MonoBehaviour* asset = Loose();
    binder.bindBehaviourScript(asset, settings->GetInstanceID(), settings);
    EXPECT_EQ(settings->GetInstanceID(), asset->GetScriptInstanceID());
    ASSERT_TRUE(asset->HasInstance());
    EXPECT_EQ(Settings_o::vo_Class(), asset->GetInstance()->klass);

    // A script produced but not read yet: the behaviour keeps the reference
    // and binds at its awake, once the script has its names.
    Object* unread = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemBaseObject,
                                     kCreateObjectDefault);
    m_Objects.push_back(unread->GetInstanceID());
    MonoScript* later = static_cast<MonoScript*>(unread);
    MonoBehaviour* early = Loose();
    binder.bindBehaviourScript(early, later->GetInstanceID(), later);
    EXPECT_EQ(later->GetInstanceID(), early->GetScriptInstanceID());
    // The script has no names yet, so no class can be resolved. Keeping the ID is what makes the
    // later binding possible.
    EXPECT_FALSE(early->HasInstance());
    // From here the script is complete, but the behaviour is not told of it; it looks again at its
    // own awake.
    later->Init(core::string(kAssembly), core::string("Game"), core::string("Mover"));
    later->AwakeAfterLoad(0);
    // Taken after the script's awake, so the difference checked below comes from the behaviour's
    // awake alone.
    const int constructed = s_Constructions;
    early->AwakeAfterLoad(3);
    ASSERT_TRUE(early->HasInstance());
    EXPECT_EQ(Mover_o::vo_Class(), early->GetInstance()->klass);
    EXPECT_EQ(constructed + 1, s_Constructions);

    // A script reference to nothing loadable: a behaviour without instance,
    // told at its awake.
    MonoBehaviour* orphan = Loose();
    MonoScriptLogCapture log;
    binder.bindBehaviourScript(orphan, 987654, nullptr);
    EXPECT_FALSE(orphan->HasInstance());
    EXPECT_EQ(987654, orphan->GetScriptInstanceID());
    // Binding stays silent, because at that point the script could still be on its way. The
    // missing script is reported once, at the awake.
    EXPECT_FALSE(log.Contains("is missing!")) << log.All();
    orphan->AwakeAfterLoad(3);
    EXPECT_FALSE(orphan->HasInstance());
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour (Game Object '<null>') is missing!"))
        << log.All();
}

TEST_F(MonoScriptTest, ABehaviourWithoutInstanceStoresItsScriptAndNameAfterTheBehaviourPart)
{
    MonoBehaviour* behaviour = Loose();
    // Sets the reference without binding. No object needs to exist under the ID 42, and the
    // behaviour gets no instance.
    behaviour->SetScriptReference(PPtr<MonoScript>(42));
    behaviour->SetName("abc");
    const std::vector<uint8_t> bytes = WriteStreamed(*behaviour);
    // m_GameObject, m_Enabled with padding, m_Script, then the name as its
    // length and bytes padded to 4.
    // A reference outside a file is its ID as the file ID and a zero path
    // ID.
    std::vector<uint8_t> expected(12, 0);
    expected.insert(expected.end(), {1, 0, 0, 0});
    // The ID 42 as four little-endian bytes, followed by the eight zero bytes of the path ID.
    expected.insert(expected.end(), {42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The length 3, the three letters and one byte of padding. Altogether the form is 12 + 4 + 12
    // + 8 = 36 bytes.
    expected.insert(expected.end(), {3, 0, 0, 0, 'a', 'b', 'c', 0});
    EXPECT_EQ(expected, bytes);
}

TEST_F(MonoScriptTest, ScriptAssetsStoreTheirNamesAndOrderButNotTheText)
{
    MonoScript* script = Script("Game", "Mover");
    script->SetName("Mover");
    script->SetExecutionOrder(-5);
    // Given a text on purpose, so that the empty text after reading shows it was left out and not
    // merely never set.
    script->SetScript(core::string("ignored text"));
    const std::vector<uint8_t> bytes = WriteStreamed(*script);
    Object* o = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemBaseObject,
                                kCreateObjectDefault);
    m_Objects.push_back(o->GetInstanceID());
    MonoScript* read = static_cast<MonoScript*>(o);
    ReadStreamed(*read, bytes);
    EXPECT_EQ(-5, read->GetExecutionOrder());
    EXPECT_EQ("Mover", std::string(read->GetScriptClassName().c_str()));
    EXPECT_EQ("Game", std::string(read->GetNameSpace().c_str()));
    EXPECT_EQ(kAssembly, std::string(read->GetAssemblyName().c_str()));
    EXPECT_EQ("", std::string(read->GetScript().c_str()));
    EXPECT_EQ(bytes.end(), std::search(bytes.begin(), bytes.end(), std::begin("ignored"), std::end("ignored") - 1));
    // Reading brings back only the names and the order; the class is looked up here.
    read->AwakeAfterLoad(0);
    EXPECT_EQ(Mover_o::vo_Class(), read->GetClass());
    // The order stored with the script wins over the class's default.
    EXPECT_EQ(-5, read->GetScriptCache()->GetExecutionOrder());
}

// A file holding a script (path 1) and two behaviours of it (paths 2 and 3,
// stored by hand: no game object, enabled, m_Script (0, 1), a name), and a
// behaviour of a script that no file holds (path 4).
std::vector<uint8_t> BehaviourPayload(int64_t scriptPathID, const char* name)
{
    // An empty m_GameObject: four bytes of file ID and eight of path ID, all zero.
    std::vector<uint8_t> bytes(12, 0);
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    // File ID 0 means the same file, so the path ID that follows points at an object next to this
    // one.
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    // Lowest byte first: the path ID 99 becomes 0x63 and seven zero bytes. The cast to unsigned
    // keeps the shift free of sign extension.
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(scriptPathID) >> (8 * i)));
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
    bytes.insert(bytes.end(), name, name + length);
    // The fixed part is 28 bytes and the length 4, so "First" ends at byte 37 and three zeros
    // bring it to 40.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}

TEST_F(MonoScriptTest, BehavioursLoadedFromAFileAreBoundToTheScriptOfTheSameFile)
{
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    // Kept so that the manager in use before can be put back at the end; this test needs one of
    // its own that knows only the file below.
    PersistentManager* previous = GetPersistentManagerPtr();
    CreatePersistentManager();
    PathNamePersistentManager* manager = GetPersistentManager();
    // The process ID keeps two runs at the same time out of each other's folder.
    const std::string folder = testing::TempDir() + "script_load_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);

    Object* o = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemBaseObject,
                                kCreateObjectDefault);
    // Made only to have its stored form taken. It is never awoken or recorded, and is destroyed as
    // soon as the payloads are copied.
    MonoScript* stored = static_cast<MonoScript*>(o);
    stored->Init(core::string(kAssembly), core::string("Game"), core::string("Mover"));
    SerializedFileDescription d;
    TypeEntry behaviourType;
    behaviourType.classID = 114;
    // An index into d.scriptTypes, not a path ID: 0 leads to the script at path 1, and the 1 of
    // the orphan type leads to path 99, which the file does not contain.
    behaviourType.scriptTypeIndex = 0;
    TypeEntry scriptType;
    scriptType.classID = 115;
    TypeEntry orphanType = behaviourType;
    orphanType.scriptTypeIndex = 1;
    // The position in this list is the type number used by the objects below: 0 for a bound
    // behaviour, 1 for the script, 2 for the orphan.
    d.types = {behaviourType, scriptType, orphanType};
    d.scriptTypes = {{0, 1}, {0, 99}};
    // Pairs of type number and payload. The object at position p - 1 gets path ID p, so the script
    // is path 1 and the orphan path 4. The path IDs inside the payloads and in d.scriptTypes
    // depend on this order.
    const std::pair<uint32_t, std::vector<uint8_t>> objects[] = {{1, StreamedPayload(*stored)},
                                                                 {0, BehaviourPayload(1, "First")},
                                                                 {0, BehaviourPayload(1, "Second")},
                                                                 {2, BehaviourPayload(99, "Orphan")}};
    DestroySingleObject(stored);
    for (int64_t p = 1; p <= 4; ++p)
    {
        ObjectEntry entry;
        entry.pathID = p;
        entry.typeID = objects[p - 1].first;
        entry.payload = objects[p - 1].second;
        d.objects.push_back(entry);
    }
    const std::string path = folder + "/scripts";
    ASSERT_TRUE(WriteBytesToFile(path, WriteSerializedFile(d)));

    MonoScriptLogCapture log;
    // The behaviour first: its script is loaded when it awakes.
    const InstanceID firstID = manager->GetInstanceIDFromPath(path.c_str(), 2);
    // Resolving the ID is what loads the object from the file. Only the behaviour is asked for, so
    // the script has to come in through its reference.
    MonoBehaviour* first = ObjectCast<MonoBehaviour>(ResolveInstanceID(firstID));
    ASSERT_NE(nullptr, first);
    m_Objects.push_back(firstID);
    const InstanceID scriptID = manager->GetInstanceIDFromPath(path.c_str(), 1);
    m_Objects.push_back(scriptID);
    EXPECT_EQ(scriptID, first->GetScriptInstanceID());
    ASSERT_TRUE(first->HasInstance()) << log.All();
    EXPECT_EQ(Mover_o::vo_Class(), first->GetInstance()->klass);
    EXPECT_EQ("First", std::string(first->GetName()));
    // One instance, even though the script was not in memory when the load of the behaviour began.
    EXPECT_EQ(1, s_Constructions);

    // Then one whose script is in memory: bound while it is produced.
    const InstanceID secondID = manager->GetInstanceIDFromPath(path.c_str(), 3);
    MonoBehaviour* second = ObjectCast<MonoBehaviour>(ResolveInstanceID(secondID));
    ASSERT_NE(nullptr, second);
    m_Objects.push_back(secondID);
    ASSERT_TRUE(second->HasInstance()) << log.All();
    // Both behaviours lead to the same script in memory, hence to one shared cache.
    EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache());
    EXPECT_EQ(2, s_Constructions);
    EXPECT_FALSE(log.Contains("is missing!")) << log.All();

    // A script no file holds: the behaviour loads without instance and says
    // so.
    const InstanceID orphanID = manager->GetInstanceIDFromPath(path.c_str(), 4);
    MonoBehaviour* orphan = ObjectCast<MonoBehaviour>(ResolveInstanceID(orphanID));
    ASSERT_NE(nullptr, orphan);
    m_Objects.push_back(orphanID);
    EXPECT_FALSE(orphan->HasInstance());
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour (Game Object '<null>') is missing!"))
        << log.All();

    // Destroyed while the manager that loaded them is still there, the behaviours before their
    // script.
    for (InstanceID id : {orphanID, secondID, firstID, scriptID})
        DestroyObjectByInstanceID(id);
    // The IDs belong to the manager about to go, so TearDown must not look them up any more.
    m_Objects.clear();
    CleanupPersistentManager();
    SetPersistentManager(previous);
    system(("rm -rf '" + folder + "'").c_str());
}

// Old script data named its assembly by an identifier: a tree of version 1
// with "m_AssemblyIdentifier" where the assembly name now is.
TEST_F(MonoScriptTest, AnOldScriptsAssemblyIdentifierBecomesItsAssemblyAndNamespace)
{
    // The two "Special" identifiers stand for engine assemblies and bring their own namespace,
    // replacing the stored "Kept". Another identifier is wrapped: "Game Scripts" becomes "Assembly
    // - Game Scripts.dll" and the namespace stays.
    const struct
    {
        const char* identifier;
        const char* assembly;
        const char* namespaze;
    } cases[] = {
        {"Dorod Engine Special", "DorodEngine.dll", "DorodEngine"},
        {"Dorod Editor Special", "DorodEditor.dll", "DorodEditor"},
        {"Game Scripts", "Assembly - Game Scripts.dll", "Kept"},
    };
    for (const auto& c : cases)
    {
        MonoScript* source = Script("Kept", "Object");
        // Puts the identifier where the assembly name is stored, so the bytes written below carry
        // it in that place.
        source->Init(core::string(c.identifier), core::string("Kept"), core::string("Object"));
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(*source);
        // The version tells the reading code that the data is in the old form; the field's name
        // alone is not all that differs.
        tree.GetNode(tree.Root()).m_Version = 1;
        bool renamed = false;
        for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
        {
            if (std::strcmp(field.Name(), "m_AssemblyName") == 0)
            {
                // Only the name in the tree changes. Position and type stay the same, so the bytes
                // written in today's layout still fit the tree.
                tree.SetName(field, "m_AssemblyIdentifier");
                renamed = true;
            }
        }
        // Without the rename the data would be read as a current script, and the conversion would
        // not be tested at all.
        ASSERT_TRUE(renamed);
        const std::vector<uint8_t> data = WriteStreamed(*source);

        Object* o = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemBaseObject,
                                    kCreateObjectDefault);
        m_Objects.push_back(o->GetInstanceID());
        MonoScript* read = static_cast<MonoScript*>(o);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader reader(bytes);
        // This reader follows the tree that describes the data, matching fields by name, so it can
        // read a layout that differs from the current one.
        SafeBinaryReader safe(0, kMemDefault);
        safe.Init(tree, reader, 0, bytes.size());
        safe.TransferRoot(*read);
        safe.End();
        EXPECT_EQ(c.assembly, std::string(read->GetAssemblyName().c_str())) << c.identifier;
        EXPECT_EQ(c.namespaze, std::string(read->GetNameSpace().c_str())) << c.identifier;
        EXPECT_EQ("Object", std::string(read->GetScriptClassName().c_str())) << c.identifier;
    }
}

// An animation module that keeps what is registered with it.
class RecordingAnimation : public IAnimation
{
public:
    // Keeps the latest registration only and owns neither pointer.
    void RegisterBinding(const TypeRecord& type, int32_t number, IAnimationBinding* binding) override
    {
        registeredType = &type;
        registeredNumber = number;
        registered = binding;
    }
    const TypeRecord* registeredType = nullptr;
    // Starts at -1, so a registration that never happened shows up in the check of the number.
    int32_t registeredNumber = -1;
    IAnimationBinding* registered = nullptr;
};

TEST_F(MonoScriptTest, AnAnimatedEnabledCurveSwitchesTheScriptOnAndOffThroughItsManagers)
{
    // Registered only with the animation module present.
    EXPECT_EQ(nullptr, GetMonoBehaviourPropertyBinding());
    RecordingAnimation animation;
    SetIAnimation(&animation);
    RegisterMonoBehaviourPropertyBinding();
    // Taken back at once, since the module lives on this test's stack. The binding made meanwhile
    // stays until CleanupMonoBehaviourPropertyBinding.
    SetIAnimation(nullptr);
    ASSERT_NE(nullptr, GetMonoBehaviourPropertyBinding());
    EXPECT_EQ(TypeOf<MonoBehaviour>(), animation.registeredType);
    EXPECT_EQ(24, animation.registeredNumber);
    EXPECT_EQ(GetMonoBehaviourPropertyBinding(), animation.registered);
    const IAnimationBinding& binding = *animation.registered;

    GenericBinding generic;
    EXPECT_TRUE(binding.GenerateBinding(core::string("m_Enabled"), false, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Enabled"), true, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Script"), false, generic));
    // The attribute has to be exactly "m_Enabled"; a name that merely begins with it is refused.
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Enabled.x"), false, generic));

    GameObject& gameObject = Game("Lamp");
    Script("Game", "Toggle");
    MonoBehaviour* behaviour = AddScript(gameObject, Toggle_o::vo_Class());
    ASSERT_NE(nullptr, behaviour);
    BoundCurve bound;
    bound.targetObject = behaviour;
    EXPECT_EQ(GetBoolValueType(), binding.BindValue(*behaviour, generic, bound));
    EXPECT_EQ(1.0f, binding.GetFloatValue(bound));

    // Drops what adding the component recorded, so that the list below holds the calls of the
    // steps alone.
    s_Calls.clear();
    // The values alternate between off and on, so each step is a real change and causes one call.
    // The size decides, not the sign: -0.5 switches on, while 0.0005 and -0.0009 are near enough
    // to zero to switch off.
    const struct
    {
        float value;
        bool enabled;
    } steps[] = {{0.0f, false}, {1.0f, true}, {0.0005f, false}, {-0.5f, true}, {-0.0009f, false}};
    for (const auto& step : steps)
    {
        binding.SetFloatValue(bound, step.value);
        EXPECT_EQ(step.enabled, behaviour->GetEnabled()) << step.value;
        // Reads the enabled state back and not the value last set: after -0.5 the answer is 1.
        EXPECT_EQ(step.enabled ? 1.0f : 0.0f, binding.GetFloatValue(bound)) << step.value;
    }
    const std::vector<std::string> expected = {"OnDisable", "OnEnable", "OnDisable", "OnEnable", "OnDisable"};
    EXPECT_EQ(expected, s_Calls);

    // Anything but a script component is left alone.
    BoundCurve other;
    // A target of another type: setting does nothing, and reading gives 0 even after 1 was set.
    other.targetObject = &gameObject;
    binding.SetFloatValue(other, 1.0f);
    EXPECT_EQ(0.0f, binding.GetFloatValue(other));
    CleanupMonoBehaviourPropertyBinding();
    EXPECT_EQ(nullptr, GetMonoBehaviourPropertyBinding());
}

// Runs outside the fixture, so it starts the engine classes and destroys its objects itself; text
// assets need no mono manager.
TEST(TextAsset, ItsBytesSurviveWritingAndReadingWhateverTheyAre)
{
    StartEngineClassesForTests();
    // The length 6 is given explicitly, because the text has zero bytes inside and would otherwise
    // end after the "a".
    const std::string contents[] = {std::string(), std::string("a\0b\0\0c", 6), std::string("four")};
    for (const std::string& content : contents)
    {
        Object* o = Object::Produce(TypeOf<TextAsset>(), TypeOf<TextAsset>(), kInstanceIDNone, kMemBaseObject,
                                    kCreateObjectDefault);
        TextAsset* asset = static_cast<TextAsset*>(o);
        asset->SetScript(core::string(std::string_view(content)));
        const std::vector<uint8_t> bytes = WriteStreamed(*asset);
        // The name (empty: a zero length), then the content's length and
        // bytes padded to 4.
        const size_t padded = (content.size() + 3) / 4 * 4;
        EXPECT_EQ(4u + 4u + padded, bytes.size());
        Object* r = Object::Produce(TypeOf<TextAsset>(), TypeOf<TextAsset>(), kInstanceIDNone, kMemBaseObject,
                                    kCreateObjectDefault);
        TextAsset* read = static_cast<TextAsset*>(r);
        ReadStreamed(*read, bytes);
        // Built with the stored size; from the pointer alone the comparison would stop at the
        // first zero byte.
        EXPECT_EQ(content, std::string(read->GetScript().c_str(), read->GetScript().size()));
        DestroySingleObject(asset);
        DestroySingleObject(read);
    }
}
} // namespace

#undef MOVER_FIELDS
#undef MOVER_METHODS
#undef SHIPBASE_METHODS
#undef SHIP_METHODS
#undef LAUNCHER_METHODS
#undef TOGGLE_METHODS
