// Managed wrappers of engine objects against the real core-module classes:
// creation on demand, reuse, unbinding at destruction, the checks bindings
// make, the handle rules across collections and the class-to-engine-class
// query.
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
using DorodEngine::Behaviour_o;
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;
using DorodEngine::Object_o;
using DorodEngine::ScriptableObject_o;

// Test classes of a game assembly.
#define COUNTER_FIELDS(FIELD, STATIC) FIELD(int32_t, constructed, vo::kFieldPublic)
// Counts its constructor runs, so a test can tell an object that was only allocated (0) from one
// that was constructed (1). Its name matches no engine type, which makes the class lookup fall
// back to Component.
struct Counter_o : Component_o
{
    VO_FIELDS(COUNTER_FIELDS)
    VO_CLASS();
};
// Makes Counter_ctor raise while it is true. The tests share it, so a test that sets it has to set
// it back.
bool s_CounterRaises = false;
void Counter_ctor(Counter_o* self)
{
    // Counted before the possible raise, so a failed run is counted too.
    self->constructed += 1;
    if (s_CounterRaises)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "constructor failed"));
}
// CreateScriptingWrapperWithConstructor searches for a non-static method named .ctor without
// parameters. This row has to keep that form, or the constructor is skipped without a message and
// the count stays 0.
#define COUNTER_METHODS(METHOD) METHOD(.ctor, Counter_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Counter_o, vo::NoStatics, "Tests.dll", "Tests", "Counter", Component_o, vo::kClassPublic,
                COUNTER_FIELDS, COUNTER_METHODS, nullptr)

// A script class named like an engine class, and a non-script one.
struct CameraScript_o : MonoBehaviour_o
{
    VO_CLASS();
};
// The lookup finds the engine's Camera by this name first, has to reject it because the class is a
// script, and goes on to the MonoBehaviour base.
VO_DEFINE_CLASS(CameraScript_o, vo::NoStatics, "Tests.dll", "Tests", "Camera", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct TransformAsset_o : ScriptableObject_o
{
    VO_CLASS();
};
// Here the name Transform is rejected in the same way, and the next step up is ScriptableObject,
// which is looked up as MonoBehaviour.
VO_DEFINE_CLASS(TransformAsset_o, vo::NoStatics, "Tests.dll", "Tests", "Transform", ScriptableObject_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct CameraWrapper_o : Behaviour_o
{
    VO_CLASS();
};
// Shares the managed name Camera with CameraScript_o and differs in its base: Behaviour does not
// make it a script class, so the engine's Camera is accepted.
VO_DEFINE_CLASS(CameraWrapper_o, vo::NoStatics, "Tests.dll", "Tests", "Camera", Behaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct Unrelated_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Carries an engine class's name but has the runtime's root object as parent, so the ancestor
// check must turn it away before its name is looked up.
VO_DEFINE_CLASS(Unrelated_o, vo::NoStatics, "Tests.dll", "Tests", "GameObject", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)

using managedtesting::Utf8;

// "Class: message" of the managed exception fn raised, with the parameter an
// argument exception names, "" when none.
template <class Fn> std::string RaisedWithParameter(Fn fn)
{
    try
    {
        // When fn returns normally, control reaches the empty string at the end, so a test
        // expecting some text also fails if nothing was raised.
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* ex = e.GetException();
        std::string text = std::string(vo::ClassGetFullName(ex->klass)) + ": " + Utf8(ex->message);
        // The cast to the argument exception is valid only after this check. Derived classes pass
        // it as well, so an ArgumentNullException gets its parameter name appended.
        if (vo::ClassIsSubclassOf(ex->klass, vo::corlib::ArgumentException(), false))
            text += " [" + Utf8(static_cast<vo::Vo2ZozArgumentException*>(ex)->paramName) + "]";
        return text;
    }
    return "";
}

// A mono manager with the engine's forwarding assembly and the real core
// module open: the native type classes and the core table come from them.
class ScriptingWrapperTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, and the order matters: the runtime starts before assemblies
    // are registered, and the manager has its assembly names and its manager slot before
    // AwakeAfterLoad uses them to load the classes.
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
        RegisterManagedAssemblies();
        s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, s_Manager);
        s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
        s_Manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
        ASSERT_TRUE(SetGameManager(kMonoManager, s_Manager));
        // The core table names many more classes than this module has yet:
        // their rows log as missing.
        s_Manager->AwakeAfterLoad(0);
    }
    static void TearDownTestSuite()
    {
        // The slot is emptied first, so that it does not refer to the manager once that is
        // destroyed.
        SetGameManager(kMonoManager, nullptr);
        DestroySingleObject(s_Manager);
        s_Manager = nullptr;
    }
    void TearDown() override
    {
        // Destroys whatever the test has not destroyed itself. The list needs no clearing, since
        // googletest builds a new fixture for each test.
        for (Object* o : m_Objects)
            DestroySingleObject(o);
    }
    template <class T> T* Make()
    {
        // The fixture owns the result through m_Objects; a test that wants the object gone earlier
        // must call Destroy, not DestroySingleObject.
        Object* o = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(o);
        return static_cast<T*>(o);
    }
    void Destroy(Object* o)
    {
        // Taken off the list before it is destroyed, since TearDown would otherwise destroy it a
        // second time.
        std::erase(m_Objects, o);
        DestroySingleObject(o);
    }

    // Static because the suite-wide setup and teardown are static functions and the manager
    // outlives the single fixtures.
    static MonoManager* s_Manager;
    std::vector<Object*> m_Objects;
};
MonoManager* ScriptingWrapperTest::s_Manager = nullptr;

// Follows the link in both directions, from object to wrapper and back, and checks which managed
// class is picked for several engine types.
TEST_F(ScriptingWrapperTest, AWrapperIsMadeOnceWithTheNearestManagedClassAndLeadsBack)
{
    Camera* camera = Make<Camera>();
    Transform* transform = Make<Transform>();
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, transform);

    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(camera);
    ASSERT_NE(nullptr, wrapper);
    // Camera has a managed class of its own.
    EXPECT_EQ(DorodEngine::Camera_o::vo_Class(), wrapper->klass);
    // The same pointer must come back: the second call is answered by the handle that the first
    // one stored in the object.
    EXPECT_EQ(wrapper, GetOrCreateScriptingWrapper(camera));
    EXPECT_EQ(kGCHandleStrong, camera->GetScriptingHandle().GetWeakness());
    EXPECT_EQ(camera, GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(camera->GetInstanceID(), GetInstanceIDFromScriptingWrapper(wrapper));
    // Takes the longer way, from ID to engine object and then to the wrapper that already exists.
    EXPECT_EQ(wrapper, ScriptingWrapperForInstanceID(camera->GetInstanceID()));
    EXPECT_EQ(nullptr, ScriptingWrapperForInstanceID(kInstanceIDNone));

    EXPECT_EQ(DorodEngine::Transform_o::vo_Class(), GetOrCreateScriptingWrapper(transform)->klass);
    EXPECT_EQ(DorodEngine::GameObject_o::vo_Class(), GetOrCreateScriptingWrapper(Make<GameObject>())->klass);
    // A class with nothing of its own below Object is wrapped as an Object.
    EXPECT_EQ(Object_o::vo_Class(), GetOrCreateScriptingWrapper(Make<TimeManager>())->klass);
    EXPECT_EQ(nullptr, GetOrCreateScriptingWrapper(nullptr));
    EXPECT_EQ(kInstanceIDNone, GetInstanceIDFromScriptingWrapper(nullptr));

    // The managed side reads the same ID through the registered native.
    RegisterInternalCalls_ScriptingBridge();
    EXPECT_EQ(camera->GetInstanceID(), (static_cast<Object_o*>(wrapper))->GetInstanceID());
}

// A managed class does exist for MonoBehaviour, so the null result comes from the
// NeedsScriptForWrapper test and not from a failed class lookup. The handle must stay empty as
// well.
TEST_F(ScriptingWrapperTest, ScriptInstancesGetNoGenericWrapper)
{
    MonoBehaviour* script = Make<MonoBehaviour>();
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(MonoBehaviour_o::vo_Class(), GetScriptingClassForNativeType(TypeOf<MonoBehaviour>()));
    EXPECT_EQ(nullptr, GetOrCreateScriptingWrapper(script));
    EXPECT_FALSE(script->GetScriptingHandle().HasTarget());
}

TEST_F(ScriptingWrapperTest, DestroyingTheObjectUnbindsItsWrapperAndBindingsRefuseIt)
{
    Camera* camera = Make<Camera>();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(camera);
    ASSERT_NE(nullptr, wrapper);
    // Read after the wrapper was made, so its strong handle is part of the count and destroying
    // the camera must lower it by exactly one.
    size_t strongBefore = vo::GCHandleCount(vo::kGCHandleKindStrong);
    EXPECT_EQ(camera, GetCachedPtrFromScriptingWrapperOrThrow(wrapper));

    // From here on the engine no longer holds the wrapper; this function's local variable still
    // refers to it, and the checks below read its cleared pointer field.
    Destroy(camera);
    EXPECT_EQ(strongBefore - 1, vo::GCHandleCount(vo::kGCHandleKindStrong));
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(kInstanceIDNone, GetInstanceIDFromScriptingWrapper(wrapper));
    // Scripts see the unbound wrapper as null.
    Object_o* managed = static_cast<Object_o*>(wrapper);
    EXPECT_TRUE(DorodEngine::Object_o::op_Equality(managed, nullptr));
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(managed));

    // The exception has an empty message, so the helper's text ends right after the colon and
    // space. An unbound wrapper and a null one must give the same result.
    EXPECT_EQ("System.NullReferenceException: ", RaisedWithParameter([&] { GetCachedPtrFromScriptingWrapperOrThrow(wrapper); }));
    EXPECT_EQ("System.NullReferenceException: ", RaisedWithParameter([] { GetCachedPtrFromScriptingWrapperOrThrow(nullptr); }));
    // The parameter name appears twice: once inside the exception's own message and once in the
    // brackets RaisedWithParameter adds from paramName.
    const std::string selfMissing = "System.ArgumentNullException: Value cannot be null.\nParameter name: _dorod_self "
                                    "[_dorod_self]";
    EXPECT_EQ(selfMissing, RaisedWithParameter([&] { GetSelfFromScriptingWrapperOrThrow(wrapper); }));
    EXPECT_EQ(selfMissing, RaisedWithParameter([] { GetSelfFromScriptingWrapperOrThrow(nullptr); }));
}

TEST_F(ScriptingWrapperTest, EngineStateErrorsRaiseTheCoreModulesDorodException)
{
    // No bracketed parameter follows the message, because this exception is not an argument
    // exception.
    EXPECT_EQ("DorodEngine.DorodException: Transform child out of bounds",
              RaisedWithParameter([] { RaiseDorodException("Transform child out of bounds"); }));
}

// Connecting does not compare the managed class with the engine type, so plain Counter objects can
// serve as wrappers of a camera here.
TEST_F(ScriptingWrapperTest, ConnectingKeepsTheFirstWrapperAndLeavesTheSecondUnbound)
{
    Camera* camera = Make<Camera>();
    ScriptingObjectPtr first = ScriptingObjectNew(Counter_o::vo_Class());
    ScriptingObjectPtr second = ScriptingObjectNew(Counter_o::vo_Class());
    EXPECT_EQ(first, ConnectScriptingWrapper(first, camera));
    // The camera already resolves to first, so second is turned down before its pointer field is
    // written.
    EXPECT_EQ(first, ConnectScriptingWrapper(second, camera));
    EXPECT_EQ(camera, GetCachedPtrFromScriptingWrapper(first));
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(second));
    // Returns a Counter although Camera has a managed class of its own: a live handle is answered
    // before any class lookup.
    EXPECT_EQ(first, GetOrCreateScriptingWrapper(camera));
    EXPECT_EQ(nullptr, ConnectScriptingWrapper(nullptr, camera));
    EXPECT_EQ(nullptr, ConnectScriptingWrapper(second, nullptr));
}

// Two threads each bring their own object for the same camera. Whichever takes the registry lock
// first binds, and both calls must return that object. The race is repeated 20 times because one
// round may not make the calls overlap.
TEST_F(ScriptingWrapperTest, ConcurrentConnectsEndWithOneBoundWrapper)
{
    for (int round = 0; round < 20; ++round)
    {
        Camera* camera = Make<Camera>();
        std::atomic<int> ready{0};
        ScriptingObjectPtr made[2] = {nullptr, nullptr};
        ScriptingObjectPtr result[2] = {nullptr, nullptr};
        auto connect = [&](int i) {
            // A new native thread has to be attached to the runtime before it allocates managed
            // objects.
            ScriptingThreadAttach(ScriptingDomainGet());
            made[i] = ScriptingObjectNew(Counter_o::vo_Class());
            ready.fetch_add(1);
            // Each thread waits until both have allocated, so that the two connect calls start as
            // close together as possible.
            while (ready.load() < 2)
                std::this_thread::yield();
            result[i] = ConnectScriptingWrapper(made[i], camera);
        };
        std::thread a(connect, 0);
        std::thread b(connect, 1);
        a.join();
        b.join();
        ASSERT_NE(nullptr, result[0]);
        EXPECT_EQ(result[0], result[1]);
        // Adds two comparisons, each 0 or 1. A sum of 2 would mean both objects point at the
        // camera, and 0 that neither was bound.
        int bound = (GetCachedPtrFromScriptingWrapper(made[0]) == camera) +
                    (GetCachedPtrFromScriptingWrapper(made[1]) == camera);
        EXPECT_EQ(1, bound);
        // The object that was not returned is the loser; its pointer field must be null, so it
        // cannot lead to the camera.
        ScriptingObjectPtr loser = result[0] == made[0] ? made[1] : made[0];
        EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(loser));
        Destroy(camera);
    }
}

TEST_F(ScriptingWrapperTest, AWrapperMadeWithItsConstructorRunsItOnce)
{
    Camera* camera = Make<Camera>();
    // Starts as a non-null dummy value that is not to be dereferenced, so the null checked below
    // must have been written by the call.
    ScriptingExceptionPtr exception = reinterpret_cast<ScriptingExceptionPtr>(1);
    ScriptingObjectPtr wrapper = CreateScriptingWrapperWithConstructor(Counter_o::vo_Class(), camera, &exception);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(1, static_cast<Counter_o*>(wrapper)->constructed);
    EXPECT_EQ(camera, GetCachedPtrFromScriptingWrapper(wrapper));
    // The object has its wrapper: asking again constructs nothing new.
    EXPECT_EQ(wrapper, CreateScriptingWrapperWithConstructor(Counter_o::vo_Class(), camera, &exception));
    // The second call ran the constructor on its own new object, which stayed unbound, so the
    // count of the bound wrapper is still 1.
    EXPECT_EQ(1, static_cast<Counter_o*>(wrapper)->constructed);

    s_CounterRaises = true;
    Camera* other = Make<Camera>();
    ScriptingObjectPtr raising = CreateScriptingWrapperWithConstructor(Counter_o::vo_Class(), other, &exception);
    // Set back before the assertions, because a failing ASSERT_NE leaves the test at once and
    // would keep later constructors raising.
    s_CounterRaises = false;
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("constructor failed", Utf8(exception->message));
    // Binding comes before the constructor runs, so the wrapper stays connected after the
    // constructor has failed.
    EXPECT_EQ(other, GetCachedPtrFromScriptingWrapper(raising));
    // The null class is refused first, even though this object already has a wrapper that could be
    // returned.
    EXPECT_EQ(nullptr, CreateScriptingWrapperForObject(nullptr, other));
}

// Kept out of line so that the pointers to the new objects live in this call's frame and not in
// the test's, where a stack scan could find them and keep the objects alive.
__attribute__((noinline)) void MakeWeakWrappers(ScriptingGCHandle* handles, int count)
{
    for (int i = 0; i < count; ++i)
        handles[i].Acquire(ScriptingObjectNew(Counter_o::vo_Class()), kGCHandleWeak);
}
// Hands back the handle number instead of the wrapper's address, so the test itself holds no
// reference to the wrapper. The result is 0 when no wrapper could be made.
__attribute__((noinline)) uint32_t MakeEngineWrapper(Object* object)
{
    return GetOrCreateScriptingWrapper(object) != nullptr ? object->GetScriptingHandle().GetHandle() : 0;
}
__attribute__((noinline)) void ScrubStack()
{
    // Overwrites 16384 bytes of stack that earlier calls may have left pointers in; volatile keeps
    // the compiler from dropping the writes.
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

// Sets eight objects held by weak handles beside one wrapper held by the engine's strong handle,
// then collects: the weakly held ones may go, the strongly held one must stay.
TEST_F(ScriptingWrapperTest, WeakHandlesLetWrappersGoWhileTheEngineObjectsStrongHandleKeepsIt)
{
    Camera* camera = Make<Camera>();
    uint32_t engineHandle = MakeEngineWrapper(camera);
    ScriptingGCHandle weak[8];
    MakeWeakWrappers(weak, 8);
    EXPECT_EQ(kGCHandleWeak, weak[0].GetWeakness());
    // A weak handle caches nothing: its target may go.
    EXPECT_EQ(nullptr, weak[0].GetCachedObject());
    // Has to come before the collections, since leftover addresses on the stack would count as
    // references.
    ScrubStack();
    ScriptingGCCollect();
    ScriptingGCCollect();
    int cleared = 0;
    for (ScriptingGCHandle& h : weak)
        cleared += h.Resolve() == nullptr ? 1 : 0;
    // Conservative stack scanning may keep one stray object; the rest go.
    EXPECT_GE(cleared, 7);
    // A handle whose target was collected is still allocated in the runtime, so the cleared ones
    // are released too.
    for (ScriptingGCHandle& h : weak)
        h.Release();

    // The engine's strong handle kept its wrapper, bound, with nothing else
    // referring to it.
    ScriptingObjectPtr kept = vo::GCHandleGetTarget(engineHandle);
    // The address is fetched from the handle number only now, after the collections, so the strong
    // handle alone must have kept the object.
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(DorodEngine::Camera_o::vo_Class(), kept->klass);
    EXPECT_EQ(kept, GetOrCreateScriptingWrapper(camera));
    EXPECT_EQ(camera, GetCachedPtrFromScriptingWrapper(kept));
}

TEST_F(ScriptingWrapperTest, AHandleRecordMakesItsManagedCounterpartOnceAndPointsItBack)
{
    ScriptingGCHandle handle;
    ScriptingObjectPtr managed = GetOrCreateManagedObjectInHandle(handle, Counter_o::vo_Class());
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(kGCHandleStrong, handle.GetWeakness());
    // The object's first field holds the address of the handle variable itself, not of an engine
    // object.
    EXPECT_EQ(static_cast<void*>(&handle), GetScriptingNativePtrField(managed));
    EXPECT_EQ(managed, GetOrCreateManagedObjectInHandle(handle, Counter_o::vo_Class()));

    // A weak handle whose target is gone is released and replaced.
    ScriptingGCHandle dead;
    MakeWeakWrappers(&dead, 1);
    ScrubStack();
    ScriptingGCCollect();
    // The stack scan may still find the object, in which case the handle is not dead and this part
    // is skipped without failing the test.
    if (dead.Resolve() == nullptr)
    {
        size_t weakBefore = vo::GCHandleCount(vo::kGCHandleKindWeak);
        ScriptingObjectPtr fresh = GetOrCreateManagedObjectInHandle(dead, Counter_o::vo_Class());
        ASSERT_NE(nullptr, fresh);
        // One weak handle fewer shows that the dead one was given back; the replacement is strong
        // and does not enter this count.
        EXPECT_EQ(weakBefore - 1, vo::GCHandleCount(vo::kGCHandleKindWeak));
        EXPECT_EQ(kGCHandleStrong, dead.GetWeakness());
    }
    ScriptingGCHandle empty;
    // Without a class nothing is created, and a handle that was empty stays empty.
    EXPECT_EQ(nullptr, GetOrCreateManagedObjectInHandle(empty, nullptr));
    EXPECT_FALSE(empty.HasTarget());
    handle.Release();
    EXPECT_EQ(kGCHandleNone, handle.GetWeakness());
    EXPECT_EQ(nullptr, handle.Resolve());
    // Covers both outcomes above: a strong handle to the replacement, or the weak one whose target
    // survived.
    dead.Release();
}

// Goes through the outcomes of the class lookup: a direct name match, a match refused because
// script and non-script disagree, a fallback to a base, and no engine class at all.
TEST_F(ScriptingWrapperTest, ManagedClassesMapToTheEngineClassBehindThem)
{
    struct Case
    {
        ScriptingClassPtr klass;
        const TypeRecord* expected;
    };
    const Case cases[] = {
        {Object_o::vo_Class(), TypeOf<Object>()},
        {Component_o::vo_Class(), TypeOf<Dorod::Component>()},
        {MonoBehaviour_o::vo_Class(), TypeOf<MonoBehaviour>()},
        // The script asset base stands for MonoBehaviour.
        {ScriptableObject_o::vo_Class(), TypeOf<MonoBehaviour>()},
        // A script class named like an engine class is still a script.
        {CameraScript_o::vo_Class(), TypeOf<MonoBehaviour>()},
        {TransformAsset_o::vo_Class(), TypeOf<MonoBehaviour>()},
        // A non-script class named like an engine class is that class.
        {CameraWrapper_o::vo_Class(), TypeOf<Camera>()},
        // A class without an engine name takes its nearest base's.
        {Counter_o::vo_Class(), TypeOf<Dorod::Component>()},
        // Not derived from DorodEngine.Object.
        {Unrelated_o::vo_Class(), nullptr},
        {vo::corlib::String(), nullptr},
        {nullptr, nullptr},
    };
    // The failure text names the class of the row; the last row has none, so it prints a fixed
    // word instead.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindNativeTypeForScriptingClass(c.klass))
            << (c.klass != nullptr ? vo::ClassGetFullName(c.klass) : "null");
}
} // namespace

#undef COUNTER_FIELDS
#undef COUNTER_METHODS
