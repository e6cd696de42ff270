// Scripts as the player runs them: what a script holds survives the
// unused-asset collection that a single scene load and
// Resources.UnloadUnusedAssets queue, and an exception thrown by a method the
// engine calls is logged while play goes on. A process of its own: the
// collection sweeps every object of the process, and nothing here switches
// off the setting that makes unhandled script exceptions fatal.
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;
using DorodEngine::Object_o;
using DorodEngine::ScriptableObject_o;

// Thrower's methods add their names here as they run. SetUp and each run of the exception test
// clear it, so its contents can be compared whole with the expected order.
std::vector<std::string> g_InPlayCalls;
// The managed record of the coroutine a test started (static data, which the
// collector scans), released as its finaliser would.
DorodEngine::Coroutine_o* g_StartedRoutine = nullptr;

using ObjectByNumber = vo::Dictionary<int32_t, Object_o*>;
using NumberByObject = vo::Dictionary<Object_o*, int32_t>;
// A script that holds engine objects every way a script can.
#define KEEPER_FIELDS(FIELD, STATIC)                              \
    FIELD(Object_o*, shown, vo::kFieldPublic)                     \
    FIELD(Object_o*, hidden, vo::kFieldPrivate)                   \
    FIELD(vo::List<Object_o*>*, list, vo::kFieldPrivate)          \
    FIELD(vo::Array<Object_o*>*, array, vo::kFieldPublic)         \
    FIELD(vo::Vo2ZozDelegate*, callback, vo::kFieldPrivate)       \
    FIELD(ObjectByNumber*, byNumber, vo::kFieldPrivate)           \
    FIELD(NumberByObject*, numbers, vo::kFieldPrivate)            \
    STATIC(Object_o*, s_Kept, vo::kFieldPrivate)
// Each field is a different route from a script to an engine object, and the collection test fills
// one route at a time. s_Kept belongs to the class and not to an instance, so destroying a keeper
// does not empty it.
struct Keeper_o : MonoBehaviour_o
{
    // KEEPER_FIELDS is also passed to VO_STATIC_FIELDS and VO_DEFINE_CLASS, so a new kind of field
    // is added in that one list.
    VO_FIELDS(KEEPER_FIELDS)
    VO_CLASS();
};
struct Keeper_Statics
{
    VO_STATIC_FIELDS(KEEPER_FIELDS)
};
VO_DEFINE_CLASS(Keeper_o, Keeper_Statics, "InPlayTests.dll", "InPlayTests", "Keeper", MonoBehaviour_o,
                vo::kClassPublic, KEEPER_FIELDS, VO_NO_METHODS, nullptr)

// A script asset that may hold another.
#define PAYLOAD_FIELDS(FIELD, STATIC) FIELD(Object_o*, next, vo::kFieldPrivate)
struct Payload_o : ScriptableObject_o
{
    VO_FIELDS(PAYLOAD_FIELDS)
    VO_CLASS();
};
// Does nothing when called. It exists so that a delegate can have a Payload as its target; TouchOf
// finds it by the name "Touch" with no parameters, so the name in PAYLOAD_METHODS must stay the
// same.
void Payload_Touch(Payload_o*)
{
}
#define PAYLOAD_METHODS(METHOD) METHOD(Touch, Payload_Touch, vo::kMethodPublic)
VO_DEFINE_CLASS(Payload_o, vo::NoStatics, "InPlayTests.dll", "InPlayTests", "Payload", ScriptableObject_o,
                vo::kClassPublic, PAYLOAD_FIELDS, PAYLOAD_METHODS, nullptr)

// A delegate of Payload.Touch on target, as a script makes one of a method
// group.
vo::Vo2ZozDelegate* TouchOf(Object_o* target)
{
    // The tests never invoke the delegate, they only let it hold its target. That is why the
    // combined-delegate case can pass a plain managed object cast to Object_o.
    return vo::DelegateCreate(vo::corlib::MulticastDelegate(), target,
                              vo::ClassGetMethod(Payload_o::vo_Class(), "Touch", 0));
}

// A coroutine's enumerator that holds an engine object and never ends.
struct EnumeratorRef_o : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::IEnumerator(); }
};
#define HOLDINGROUTINE_FIELDS(FIELD, STATIC) FIELD(Object_o*, held, vo::kFieldPrivate)
// The parent is the plain object class, so the engine has no object of its own for it. What held
// points to can be reached only by way of the coroutine that runs this enumerator.
struct HoldingRoutine_o : vo::Vo2ZozObject
{
    VO_FIELDS(HOLDINGROUTINE_FIELDS)
    VO_CLASS();
};
bool HoldingRoutine_MoveNext(HoldingRoutine_o*)
{
    // True means there is another step. Returning false would end the coroutine at its first step,
    // and the test would no longer have a running coroutine when the collection starts.
    return true;
}
vo::Vo2ZozObject* HoldingRoutine_get_Current(HoldingRoutine_o*)
{
    return nullptr;
}
void HoldingRoutine_Reset(HoldingRoutine_o*) {}
void HoldingRoutine_Hook(vo::ClassInfo* k)
{
    // The class info keeps a pointer to this array after the hook returns, so the array has to be
    // static and not a local.
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
#define HOLDINGROUTINE_METHODS(METHOD)                                                    \
    METHOD(MoveNext, HoldingRoutine_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)     \
    METHOD(get_Current, HoldingRoutine_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, HoldingRoutine_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(HoldingRoutine_o, vo::NoStatics, "InPlayTests.dll", "InPlayTests", "HoldingRoutine",
                vo::ObjectParent, vo::kClassPublic, HOLDINGROUTINE_FIELDS, HOLDINGROUTINE_METHODS,
                &HoldingRoutine_Hook)

// A script whose methods throw.
struct Thrower_o : MonoBehaviour_o
{
    VO_CLASS();
};
// The call is recorded before the raise, because nothing after the raise runs. A call that throws
// therefore still counts in g_InPlayCalls.
void Thrower_Throw(Thrower_o*)
{
    g_InPlayCalls.push_back("Throw");
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown by a script"));
}
// Throws like Throw but is registered as private, so the third run also covers invoking a private
// method by its name.
void Thrower_Reset(Thrower_o*)
{
    g_InPlayCalls.push_back("Reset");
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown by a script"));
}
// Queued on the same behaviour as the throwing method but due later, so its entry in g_InPlayCalls
// shows that delayed calls went on after the exception.
void Thrower_After(Thrower_o*)
{
    g_InPlayCalls.push_back("After");
}
#define THROWER_METHODS(METHOD)                         \
    METHOD(Throw, Thrower_Throw, vo::kMethodPublic)     \
    METHOD(Reset, Thrower_Reset, vo::kMethodPrivate)    \
    METHOD(After, Thrower_After, vo::kMethodPublic)
VO_DEFINE_CLASS(Thrower_o, vo::NoStatics, "InPlayTests.dll", "InPlayTests", "Thrower", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, THROWER_METHODS, nullptr)

ScriptingAssemblyPtr RegisterInPlayAssembly()
{
    for (vo::ClassInfo* k :
         {Keeper_o::vo_Class(), Payload_o::vo_Class(), HoldingRoutine_o::vo_Class(), Thrower_o::vo_Class()})
        vo::RegisterClass(k);
    // The four classes are all defined with the assembly name InPlayTests.dll, so the image of one
    // of them stands for the assembly.
    return Keeper_o::vo_Class()->image;
}

class ScriptsInPlayTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting("InPlayTests.dll", &RegisterInPlayAssembly); }
    static void TearDownTestSuite()
    {
        // The collections ran on the preload manager, whose loading thread
        // must end before the process cleans up.
        DestroyPreloadManager();
        StopEngineScripting();
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_Manager);
        g_InPlayCalls.clear();
        m_Time = Make<TimeManager>();
        m_Calls = Make<DelayedCallManager>();
        // The slots are global and hold plain pointers to objects this test owns. TearDown has to
        // empty them again, or the next test would start with pointers to managers of this one.
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
        ASSERT_TRUE(SetGameManager(kDelayedCallManager, m_Calls));
        SetNow(0.0, 1);
    }
    void TearDown() override
    {
        // The static outlives the game objects of a test. It is cleared here as well as in the
        // loop, so that a test which stopped halfway does not keep a payload for the next one.
        VO_STATICS_OF(Keeper_o, Keeper_Statics)->s_Kept = nullptr;
        // The base teardown runs while both managers are still registered; the slots are emptied
        // only afterwards.
        EngineScriptingTest::TearDown();
        SetGameManager(kTimeManager, nullptr);
        SetGameManager(kDelayedCallManager, nullptr);
    }

    template <class T> T* Make()
    {
        return Own(static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    }
    // Returns the managed instance and leaves the native behaviour in m_Behaviour, which the next
    // call overwrites. On failure the error text goes into the test's message and the result is
    // null, so callers assert on it.
    template <class T> T* AddScript(const char* name)
    {
        GameObject& go = *Own(&CreateGameObject(name, "Transform", nullptr));
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), T::vo_Class(), &error));
        EXPECT_NE(nullptr, behaviour) << error.c_str();
        m_Behaviour = behaviour;
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }
    // A runtime script asset, as ScriptableObject.CreateInstance makes it.
    Payload_o* NewPayload()
    {
        return static_cast<Payload_o*>(CreateScriptableObjectFromType(ScriptingClassGetSystemType(Payload_o::vo_Class())));
    }
    // Sets the three clocks to the same value, so a delayed call falls due at the same moment
    // whichever of them it is compared with.
    void SetNow(double time, int32_t frame)
    {
        m_Time->SetFixedTime(time);
        m_Time->SetFrameTime(time);
        m_Time->SetCurTime(time);
        m_Time->SetFrameCount(frame);
    }
    // Takes an id and not a pointer, because a pointer to a collected object could not be used to
    // ask whether it still exists.
    static bool Alive(InstanceID id) { return FindObjectInRegistry(id) != nullptr; }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

// The two ways a collection with managed references starts: the operation a
// single scene load queues after itself, and the script's call.
void UnloadAsASingleSceneLoadDoes()
{
    UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation(true);
    ASSERT_NE(nullptr, operation);
    // The operation was only queued. Waiting here makes it finish before the function returns, so
    // the caller can check at once which objects are left.
    GetPreloadManager().WaitForAll();
    EXPECT_TRUE(operation->IsDone());
    // The creator still holds a reference to the finished operation and gives it up here.
    operation->Release();
}
void UnloadAsAScriptAsks()
{
    DorodEngine::AsyncOperation_o* operation = DorodEngine::Resources_o::UnloadUnusedAssets();
    ASSERT_NE(nullptr, operation);
    GetPreloadManager().WaitForAll();
    EXPECT_TRUE(operation->get_isDone());
    // What the managed object's finaliser would do once it is collected.
    operation->InternalDestroy();
}

// Runs the 11 ways of holding through both collections, 22 rounds in all. Each round makes one
// payload that the script holds and one that nothing holds, collects, lets the script go, and
// collects again.
TEST_F(ScriptsInPlayTest, WhatAScriptHoldsSurvivesTheUnusedAssetCollectionAndWhatItDropsGoes)
{
    struct Hold
    {
        const char* how;
        std::function<void(Keeper_o*, Object_o*)> set;
    };
    const Hold holds[] = {
        {"a serialized field", [](Keeper_o* k, Object_o* o) { k->shown = o; }},
        {"a private field", [](Keeper_o* k, Object_o* o) { k->hidden = o; }},
        {"a static field", [](Keeper_o*, Object_o* o) { VO_STATICS_OF(Keeper_o, Keeper_Statics)->s_Kept = o; }},
        {"a list",
         [](Keeper_o* k, Object_o* o) {
             k->list = vo::List<Object_o*>::New();
             // The null comes first, so the collection has to step over an empty entry before it
             // reaches the payload.
             k->list->Add(nullptr);
             k->list->Add(o);
         }},
        {"an array",
         [](Keeper_o* k, Object_o* o) {
             k->array = vo::Array<Object_o*>::New(3);
             // The payload sits in the last of three slots and the first two stay null, so the
             // whole array must be scanned.
             k->array->Data()[2] = o;
         }},
        {"a delegate's target", [](Keeper_o* k, Object_o* o) { k->callback = TouchOf(o); }},
        {"a listener of a combined delegate",
         [](Keeper_o* k, Object_o* o) {
             vo::Vo2ZozObject* other = vo::ObjectNewChecked(vo::corlib::Object());
             // The payload is the target of the first part and a plain managed object that of the
             // second. The payload must be found among the combined parts, and the other target
             // must not be taken for an engine object.
             k->callback = vo::DelegateCombine(TouchOf(o), TouchOf(static_cast<Object_o*>(other)));
         }},
        {"a dictionary value",
         [](Keeper_o* k, Object_o* o) {
             k->byNumber = ObjectByNumber::New();
             k->byNumber->Add(1, nullptr);
             k->byNumber->Add(2, o);
         }},
        {"a dictionary key",
         [](Keeper_o* k, Object_o* o) {
             k->numbers = NumberByObject::New();
             k->numbers->Add(o, 5);
         }},
        {"a script asset the script holds",
         [](Keeper_o* k, Object_o* o) {
             Payload_o* between = static_cast<Payload_o*>(
                 CreateScriptableObjectFromType(ScriptingClassGetSystemType(Payload_o::vo_Class())));
             between->next = o;
             // The payload is now two steps away: the script holds between, and only between holds
             // the payload. The collection has to follow references from one script asset into the
             // next.
             k->hidden = between;
         }},
        {"a running coroutine",
         [](Keeper_o* k, Object_o* o) {
             auto* routine = static_cast<HoldingRoutine_o*>(vo::ObjectNewChecked(HoldingRoutine_o::vo_Class()));
             routine->held = o;
             MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(k));
             // Kept in a static, so the managed record of the coroutine is still there when the
             // round ends and can be finalised once.
             g_StartedRoutine = static_cast<DorodEngine::Coroutine_o*>(
                 behaviour->StartCoroutineFromEnumerator(reinterpret_cast<EnumeratorRef_o*>(routine)));
             ASSERT_NE(nullptr, g_StartedRoutine);
         }},
    };
    const std::pair<const char*, void (*)()> collections[] = {{"single scene load", &UnloadAsASingleSceneLoadDoes},
                                                              {"Resources.UnloadUnusedAssets", &UnloadAsAScriptAsks}};
    for (const auto& collection : collections)
    {
        for (const Hold& hold : holds)
        {
            SCOPED_TRACE(std::string(hold.how) + " through " + collection.first);
            Keeper_o* keeper = AddScript<Keeper_o>("Keeper");
            ASSERT_NE(nullptr, keeper);
            // Only the ids of the two payloads are kept in locals, so the test itself does not
            // hold on to the objects whose survival it checks.
            const InstanceID kept = GetInstanceIDFromScriptingWrapper(NewPayload());
            const InstanceID dropped = GetInstanceIDFromScriptingWrapper(NewPayload());
            ASSERT_TRUE(Alive(kept) && Alive(dropped));
            hold.set(keeper, static_cast<Object_o*>(ScriptingWrapperForInstanceID(kept)));

            collection.second();
            EXPECT_TRUE(Alive(kept));
            // This is the control: if the collection had not run at all, the check on kept would
            // pass too, but this one would fail.
            EXPECT_FALSE(Alive(dropped));

            // Once the script lets go, the next collection frees it.
            DestroyObjectHighLevel(m_Behaviour->GetGameObjectPtr());
            // Destroying the game object ends the holds that go through the keeper. The static
            // field is not part of it and has to be cleared by hand.
            VO_STATICS_OF(Keeper_o, Keeper_Statics)->s_Kept = nullptr;
            collection.second();
            EXPECT_FALSE(Alive(kept));
            // Set only by the coroutine case. Resetting it below keeps the next round from
            // finalising the same record again.
            if (g_StartedRoutine != nullptr)
                g_StartedRoutine->Finalize();
            g_StartedRoutine = nullptr;
        }
    }
}

// Compares two payloads that no script holds. One has a strong handle made by the test, the other
// only what the engine made for its wrapper; only the first may survive.
TEST_F(ScriptsInPlayTest, AGCHandleKeepsItsObjectButAnObjectsOwnWrapperHandleDoesNot)
{
    Payload_o* held = NewPayload();
    const InstanceID heldID = GetInstanceIDFromScriptingWrapper(held);
    const InstanceID bare = GetInstanceIDFromScriptingWrapper(NewPayload());
    uint32_t handle = vo::GCHandleNew(held, vo::kGCHandleKindStrong);
    UnloadAsAScriptAsks();
    EXPECT_TRUE(Alive(heldID));
    EXPECT_FALSE(Alive(bare));
    // Nothing else changes between the two collections, so the loss of the payload after this line
    // shows that the handle was what kept it.
    vo::GCHandleFree(handle);
    UnloadAsAScriptAsks();
    EXPECT_FALSE(Alive(heldID));
}

TEST_F(ScriptsInPlayTest, AnExceptionInAMethodRunByInvokeIsLoggedAndPlayGoesOn)
{
    // The player never changes this setting: it runs with the default.
    ASSERT_TRUE(GetScriptingExceptionsFatal());
    // repeatRate 0 means a single call. calls is the full expected order over the three frames, in
    // which the times are 0, 0.5 and 1.0.
    struct Run
    {
        const char* method;
        float repeatRate;
        std::vector<std::string> calls;
    };
    const Run runs[] = {
        {"Throw", 0.0f, {"Throw", "After"}},
        {"Throw", 1.0f, {"Throw", "After", "Throw"}},
        {"Reset", 0.0f, {"Reset", "After"}},
    };
    for (const Run& run : runs)
    {
        SCOPED_TRACE(std::string(run.method) + (run.repeatRate > 0.0f ? " repeating" : " once"));
        // Cleared before the script is added, so a Reset called by adding the component would show
        // up as an extra entry and fail the comparison.
        g_InPlayCalls.clear();
        ASSERT_NE(nullptr, AddScript<Thrower_o>("Thrower"));
        MonoBehaviour* behaviour = m_Behaviour;
        LogCapture log;
        behaviour->InvokeDelayed(run.method, 0.0f, run.repeatRate);
        // Due between the first call and its repeat. With a rate of 1, Throw runs at 0, After at
        // 0.5 and Throw again at 1.0, which also shows that a throwing call keeps its place in the
        // schedule.
        behaviour->InvokeDelayed("After", 0.5f, 0.0f);
        for (int frame = 0; frame < 3; ++frame)
        {
            // The frame counts are 2, 3 and 4, so each pass lies in a later frame than frame 1, in
            // which the calls were queued.
            SetNow(0.5 * frame, 2 + frame);
            m_Calls->Update(DelayedCallFramePass);
        }
        EXPECT_EQ(run.calls, g_InPlayCalls);
        size_t exceptions = 0;
        for (const CapturedLogEntry& entry : log.Entries())
        {
            if (entry.type != LogType_Exception)
                continue;
            ++exceptions;
            EXPECT_NE(std::string::npos, entry.message.find("thrown by a script")) << entry.message;
            // The log entry must name the behaviour whose method threw, not just carry the text of
            // the exception.
            EXPECT_EQ(behaviour->GetInstanceID(), entry.instanceID);
        }
        EXPECT_EQ(run.repeatRate > 0.0f ? 2u : 1u, exceptions);
        // A repeating call would otherwise still be queued in m_Calls, which the runs share, and
        // would add entries to the next run.
        behaviour->CancelAllInvokes();
        SetNow(0.0, 1);
    }
}
} // namespace
