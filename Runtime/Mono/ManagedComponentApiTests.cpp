// The core module's component, game-object and attribute members as game
// scripts use them, over the registered natives and a small scene: script
// types whose attributes the engine asks about when it adds them, component
// queries from a component (found, not found, inactive, lists), the game
// object's constructors, and coroutines that wait on asynchronous operations
// and on custom yield instructions while the player loop's script and
// delayed-call steps run.
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/AttributeHelperEngine.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/CachedAssetBundle.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/CustomYieldInstruction.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/LocalNotification.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Touch.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// Each class defined here names this image, and StartEngineScripting receives the same string, so
// the scripts and the assembly the engine starts with stay one and the same.
const char kImage[] = "ComponentApiTests.dll";

// Shared by the script bodies, which are free functions and cannot reach the fixture. SetUp
// empties it, and the tests compare its whole content in order, so one extra push in a script body
// or in Frame changes the expected lists.
std::vector<std::string> g_ApiLog;

using managedtesting::Raised;
using managedtesting::Utf8;

// Allocates without running a managed constructor. Callers either invoke one through
// ConstructorThunk or rely on the fields as allocated: Await_o and WaitFor_o count on step being 0
// in a fresh object.
template <class T> T* New()
{
    return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
}

// Builds the Attribute array that a generator returns, exactly as long as the list. The elements
// are written straight into the array memory, so nothing checks their type on the way in; pass
// attribute objects only.
vo::Vo2ZozArray* Attributes(std::initializer_list<vo::Vo2ZozObject*> attributes)
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), static_cast<intptr_t>(attributes.size()));
    size_t i = 0;
    for (vo::Vo2ZozObject* attribute : attributes)
        reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[i++] = attribute;
    return array;
}

// A null class becomes a null Type rather than being left out, so the position of each slot
// survives: Requires(Hull, nullptr, Engine) stores Hull, null, Engine. The attribute queries are
// tested on how they treat those holes. The cast picks the three-type overload of the constructor.
RequiredComponentsAttribute_o* Requires(vo::ClassInfo* a, vo::ClassInfo* b = nullptr, vo::ClassInfo* c = nullptr)
{
    auto* attribute = New<RequiredComponentsAttribute_o>();
    vo::ConstructorThunk<static_cast<void (RequiredComponentsAttribute_o::*)(
        vo::Vo2ZozReflectionType*, vo::Vo2ZozReflectionType*, vo::Vo2ZozReflectionType*)>(
        &RequiredComponentsAttribute_o::Constructor)>::Call(attribute, a != nullptr ? TypeOf(a) : nullptr,
                                                            b != nullptr ? TypeOf(b) : nullptr,
                                                            c != nullptr ? TypeOf(c) : nullptr);
    return attribute;
}

// ---- The scripts -------------------------------------------------------------
//   Engine                                      no attributes
//   Hull        : MonoBehaviour  [RequiredComponents(Engine)] [ComponentMenu("Ship/Hull")]
//   Turret      : MonoBehaviour  [RequiredComponents(Engine)] [RequiredComponents(Hull, null, Engine)]
//   Weapon      : MonoBehaviour  [DisallowMultipleInclusion] [DefaultExecutionOrder(-40)] [EditMode]
//   HeavyWeapon : Weapon         [DisallowMultipleInclusion] [RequiredComponents(Engine)]
//   Loader      : MonoBehaviour  starts the coroutines

#define SCRIPT(Name)                  \
    struct Name##_o : MonoBehaviour_o \
    {                                 \
        VO_CLASS();                   \
    };
// These scripts add no fields of their own, so each has the layout of MonoBehaviour_o and they
// differ only in class data: name, attributes and methods.
SCRIPT(Engine)
SCRIPT(Hull)
SCRIPT(Turret)
SCRIPT(Weapon)
SCRIPT(Loader)
struct HeavyWeapon_o : Weapon_o
{
    VO_CLASS();
};

// The target of the broadcasts in the hierarchy test. It logs the object's name, so the log tells
// which objects were reached. HeavyWeapon derives from Weapon and inherits it, so an active Spare
// would show up there as well.
void Weapon_Refit(Weapon_o* self)
{
    g_ApiLog.push_back("Refit:" + Utf8(self->get_name()));
}

// An attribute generator: it makes new attribute objects on every run and keeps none, which is why
// two queries for the menu attribute must return different pointers.
vo::Vo2ZozArray* Hull_Attributes()
{
    auto* menu = New<ComponentMenuAttribute_o>();
    vo::ConstructorThunk<static_cast<void (ComponentMenuAttribute_o::*)(vo::Vo2ZozString*)>(
        &ComponentMenuAttribute_o::Constructor)>::Call(menu, vo::StringNew("Ship/Hull"));
    return Attributes({Requires(Engine_o::vo_Class()), menu});
}
vo::Vo2ZozArray* Turret_Attributes()
{
    // Two attributes, the second with a hole in the middle. With more than one attribute the query
    // flattens the set slots and drops the null, giving Engine, Hull, Engine; the repeated Engine
    // is kept in that list.
    return Attributes({Requires(Engine_o::vo_Class()), Requires(Hull_o::vo_Class(), nullptr, Engine_o::vo_Class())});
}
vo::Vo2ZozArray* Weapon_Attributes()
{
    // Only the execution order carries a value, so only it needs an object from the generator.
    // HeavyWeapon declares no order of its own and is expected to report this -40 through its
    // base.
    auto* order = New<DefaultExecutionOrder_o>();
    vo::ConstructorThunk<&DefaultExecutionOrder_o::Constructor>::Call(order, -40);
    return Attributes({order});
}
vo::Vo2ZozArray* HeavyWeapon_Attributes()
{
    return Attributes({Requires(Engine_o::vo_Class())});
}
void Hull_Hook(vo::ClassInfo* k)
{
    vo::SetClassAttributeGenerator(k, &Hull_Attributes);
}
void Turret_Hook(vo::ClassInfo* k)
{
    vo::SetClassAttributeGenerator(k, &Turret_Attributes);
}
// The data-less attributes sit in the class's own attribute list.
void Weapon_Hook(vo::ClassInfo* k)
{
    // Static because the class keeps the pointer, not a copy, and reads the list long after this
    // hook has returned. attributeCount has to match the number of entries filled in.
    static vo::ClassInfo* s_Plain[2];
    s_Plain[0] = DisallowMultipleInclusionAttribute_o::vo_Class();
    s_Plain[1] = EditModeAttribute_o::vo_Class();
    k->attributes = s_Plain;
    k->attributeCount = 2;
    vo::SetClassAttributeGenerator(k, &Weapon_Attributes);
}
void HeavyWeapon_Hook(vo::ClassInfo* k)
{
    // The marker is repeated here although Weapon already has it, so that an own-only query finds
    // one and an inheriting query finds two. A separate array is needed, since Weapon's list also
    // holds the edit-mode marker.
    static vo::ClassInfo* s_Plain[1];
    s_Plain[0] = DisallowMultipleInclusionAttribute_o::vo_Class();
    k->attributes = s_Plain;
    k->attributeCount = 1;
    vo::SetClassAttributeGenerator(k, &HeavyWeapon_Attributes);
}

// Refit is registered as private, and the broadcast test shows that a message still reaches it by
// name.
#define WEAPON_METHODS(METHOD) METHOD(Refit, Weapon_Refit, vo::kMethodPrivate)
VO_DEFINE_CLASS(Engine_o, vo::NoStatics, kImage, "Ship", "Engine", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Hull_o, vo::NoStatics, kImage, "Ship", "Hull", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, &Hull_Hook)
VO_DEFINE_CLASS(Turret_o, vo::NoStatics, kImage, "Ship", "Turret", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, &Turret_Hook)
VO_DEFINE_CLASS(Weapon_o, vo::NoStatics, kImage, "Ship", "Weapon", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                WEAPON_METHODS, &Weapon_Hook)
VO_DEFINE_CLASS(HeavyWeapon_o, vo::NoStatics, kImage, "Ship", "HeavyWeapon", Weapon_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, &HeavyWeapon_Hook)
VO_DEFINE_CLASS(Loader_o, vo::NoStatics, kImage, "Ship", "Loader", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)

// ---- Coroutine bodies ----------------------------------------------------------

// A routine that yields the operation, then logs what the operation says once
// it resumes.
#define AWAIT_FIELDS(FIELD, STATIC)                          \
    FIELD(int32_t, step, vo::kFieldPrivate)                  \
    FIELD(AsyncOperation_o*, operation, vo::kFieldPrivate)   \
    FIELD(vo::Vo2ZozObject*, current, vo::kFieldPrivate)
struct Await_o : vo::Vo2ZozObject
{
    // step is the position in the routine, operation what it waits for, and current what
    // get_Current hands to the scheduler after each MoveNext.
    VO_FIELDS(AWAIT_FIELDS)
    VO_CLASS();
};
// Reads through the managed getters, so the log shows what a script would see. The percentage is
// truncated to a whole number: 0.5 gives "running 50%" and 1.0 gives "done 100%".
std::string Progress(AsyncOperation_o* operation)
{
    return std::string(operation->get_isDone() ? "done " : "running ") +
           std::to_string(static_cast<int>(operation->get_progress() * 100)) + "%";
}
// The first call logs, yields the operation and returns true; the second logs the resumption and
// returns false to end the routine. step moves on at every call, so calls after the end fall into
// the default case and keep answering false.
bool Await_MoveNext(Await_o* self)
{
    // Cleared before each step, so that only the step which sets it yields something; otherwise
    // the final step would still expose the operation as its current value.
    self->current = nullptr;
    switch (self->step++)
    {
    case 0:
        g_ApiLog.push_back("await: " + Progress(self->operation));
        self->current = self->operation;
        return true;
    case 1:
        g_ApiLog.push_back("resumed: " + Progress(self->operation));
        return false;
    default:
        return false;
    }
}
vo::Vo2ZozObject* Await_get_Current(Await_o* self)
{
    return self->current;
}
void Await_Reset(Await_o*)
{
}

// A routine that waits on a custom yield instruction, then logs.
#define WAITFOR_FIELDS(FIELD, STATIC)                    \
    FIELD(int32_t, step, vo::kFieldPrivate)              \
    FIELD(vo::Vo2ZozObject*, instruction, vo::kFieldPrivate)
// Unlike Await_o it has no current field: the yielded value is worked out from step.
struct WaitFor_o : vo::Vo2ZozObject
{
    VO_FIELDS(WAITFOR_FIELDS)
    VO_CLASS();
};
// The post-increment makes the first call see 0 and leave 1 behind, which is the value get_Current
// looks for. Every later call logs "waited" and ends the routine.
bool WaitFor_MoveNext(WaitFor_o* self)
{
    if (self->step++ == 0)
    {
        g_ApiLog.push_back("wait");
        return true;
    }
    g_ApiLog.push_back("waited");
    return false;
}
vo::Vo2ZozObject* WaitFor_get_Current(WaitFor_o* self)
{
    // step is 1 only between the first and second MoveNext, the one span in which the instruction
    // is the yielded value. Before the start and after the end the answer is null.
    return self->step == 1 ? self->instruction : nullptr;
}
void WaitFor_Reset(WaitFor_o*)
{
}

// keepWaiting answers true until its count of polls runs out.
#define COUNTDOWN_FIELDS(FIELD, STATIC) FIELD(int32_t, polls, vo::kFieldPrivate)
struct ApiCountdown_o : CustomYieldInstruction_o
{
    VO_FIELDS(COUNTDOWN_FIELDS)
    VO_CLASS();
};
// Every poll is logged, the last one included. The test is made on the old value: polls of 2
// answers true, true, false and so logs three polls, while polls of 0 answers false at the first.
bool ApiCountdown_get_keepWaiting(ApiCountdown_o* self)
{
    g_ApiLog.push_back("poll");
    return self->polls-- > 0;
}

// Marks a class as an IEnumerator, which is what StartCoroutine is given. Await and WaitFor share
// the one static array; that works because both list the same single interface. ApiCountdown needs
// no hook, as it derives from CustomYieldInstruction.
void Enumerator_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
// The three IEnumerator members, public and virtual so that they can be called through the
// interface. Reset is present to complete the set and does nothing.
#define AWAIT_METHODS(METHOD)                                                          \
    METHOD(MoveNext, Await_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)           \
    METHOD(get_Current, Await_get_Current, vo::kMethodPublic | vo::kMethodVirtual)     \
    METHOD(Reset, Await_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Await_o, vo::NoStatics, kImage, "Ship", "Await", vo::ObjectParent, vo::kClassPublic, AWAIT_FIELDS,
                AWAIT_METHODS, &Enumerator_Hook)
#define WAITFOR_METHODS(METHOD)                                                        \
    METHOD(MoveNext, WaitFor_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)         \
    METHOD(get_Current, WaitFor_get_Current, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(Reset, WaitFor_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(WaitFor_o, vo::NoStatics, kImage, "Ship", "WaitFor", vo::ObjectParent, vo::kClassPublic,
                WAITFOR_FIELDS, WAITFOR_METHODS, &Enumerator_Hook)
#define COUNTDOWN_METHODS(METHOD) \
    METHOD(get_keepWaiting, ApiCountdown_get_keepWaiting, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ApiCountdown_o, vo::NoStatics, kImage, "Ship", "Countdown", CustomYieldInstruction_o, vo::kClassPublic,
                COUNTDOWN_FIELDS, COUNTDOWN_METHODS, nullptr)

// The completion callback of the tests: logs the operation it is given.
struct ApiListener_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The first parameter is the listener the delegate is bound to; it goes unused because the log is
// global.
void ApiListener_OnCompleted(ApiListener_o*, AsyncOperation_o* operation)
{
    g_ApiLog.push_back("completed: " + Progress(operation));
}
// The await test builds its delegate from methods[0] of this class, so OnCompleted has to stay the
// first entry.
#define LISTENER_METHODS(METHOD) METHOD(OnCompleted, ApiListener_OnCompleted, vo::kMethodPublic)
VO_DEFINE_CLASS(ApiListener_o, vo::NoStatics, kImage, "Ship", "Listener", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, LISTENER_METHODS, nullptr)

ScriptingAssemblyPtr RegisterTestAssembly()
{
    // The start-up calls this to learn the script classes. All of them carry kImage, so the image
    // of any one could be returned; Engine's stands for the whole assembly.
    for (vo::ClassInfo* k : {Engine_o::vo_Class(), Hull_o::vo_Class(), Turret_o::vo_Class(), Weapon_o::vo_Class(),
                             HeavyWeapon_o::vo_Class(), Loader_o::vo_Class(), Await_o::vo_Class(),
                             WaitFor_o::vo_Class(), ApiCountdown_o::vo_Class(), ApiListener_o::vo_Class()})
        vo::RegisterClass(k);
    return Engine_o::vo_Class()->image;
}

// An engine operation whose end the test decides.
class ManualOperation : public AsyncOperation
{
public:
    explicit ManualOperation(MemLabel label) : AsyncOperation(label) {}
    // Derived from progress, so the two answers cannot disagree: 0.5 is still running, and 1.0 is
    // done.
    bool IsDone() const override { return progress >= 1.0f; }
    float GetProgress() const override { return progress; }
    // The test writes this directly. Doing so changes the answers of IsDone and GetProgress but
    // notifies nobody; waiters hear of the end through InvokeCompletion.
    float progress = 0.0f;
};

// The completion event the player's scripting start-up installs.
void RaiseCompletionEvent(AsyncOperation&, ScriptingObjectPtr wrapper)
{
    // The managed method that runs the listeners is looked up among the core classes. Without a
    // wrapper there is no managed object that could hold listeners, so there is nothing to raise
    // and the function returns quietly.
    ScriptingMethodPtr method = GetCoreScriptingClasses().asyncOperationInvokeCompletionEvent;
    if (wrapper == nullptr || method == nullptr)
        return;
    ScriptingMethodCall call(wrapper, method);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// Scripting and the test assembly are started once for the whole suite, while the time and
// delayed-call managers, the log and the game objects are new for each test.
class ManagedComponentApiTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        // Comes first because the steps below need the running script manager and the registered
        // classes. If the manager is missing, the assertion leaves this function before the
        // callback or the Engine script is set up.
        StartEngineScripting(kImage, &RegisterTestAssembly);
        ASSERT_NE(nullptr, s_Manager);
        SetAsyncOperationCompletionEventRaiser(&RaiseCompletionEvent);
        // Engine is a script of the game with its asset, so that it can be
        // added as a requirement.
        MonoScript::CreateScriptForClass(Engine_o::vo_Class());
    }
    static void TearDownTestSuite()
    {
        // Removed before scripting stops, so that no completion can call into managed code that is
        // being shut down.
        SetAsyncOperationCompletionEventRaiser(nullptr);
        StopEngineScripting();
    }
    void SetUp() override
    {
        g_ApiLog.clear();
        // Some tests raise managed exceptions on purpose and go on afterwards, so they must not be
        // fatal here. The previous setting is kept and put back in TearDown.
        m_WasFatal = GetScriptingExceptionsFatal();
        SetScriptingExceptionsFatal(false);
        m_Time = Make<TimeManager>();
        m_Calls = Make<DelayedCallManager>();
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
        ASSERT_TRUE(SetGameManager(kDelayedCallManager, m_Calls));
        // Needs m_Time, so it follows the creation of the managers. The values match the initial
        // m_Now and m_Frame, from which Frame counts on.
        SetNow(0.0, 1);
    }
    void TearDown() override
    {
        // The native pointer is read afresh for each wrapper and skipped when null, since an
        // object may already be gone, for instance along with the parent it was attached to. This
        // runs while both managers are still registered.
        for (GameObject_o* wrapper : m_Created)
            if (Object* o = static_cast<Object*>(wrapper->m_CachedPtr))
                DestroyObjectHighLevel(o);
        // Each manager is taken out of the registry before it is destroyed, so the registry does
        // not keep a pointer to a deleted object.
        SetGameManager(kDelayedCallManager, nullptr);
        SetGameManager(kTimeManager, nullptr);
        DestroySingleObject(m_Calls);
        DestroySingleObject(m_Time);
        SetScriptingExceptionsFatal(m_WasFatal);
    }

    // Creates a bare engine object that nothing else owns; whoever calls this has to destroy it,
    // as TearDown does for the managers. The TypeOf template gives the native type, unlike
    // TypeOf(classInfo), which gives the managed Type object.
    template <class T> T* Make()
    {
        return static_cast<T*>(
            Object::Produce(::TypeOf<T>(), ::TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    }
    // Sets every clock to the same time, so that code run in any step of the frame, fixed or not,
    // reads one value.
    void SetNow(double time, int32_t frame)
    {
        m_Time->SetFixedTime(time);
        m_Time->SetFrameTime(time);
        m_Time->SetCurTime(time);
        m_Time->SetFrameCount(frame);
    }
    // The script and delayed-call steps of one player-loop frame.
    void Frame()
    {
        // Delayed calls get a pass before Update, between Update and LateUpdate, and after it. The
        // "--" marker follows all the steps, so entries before it belong to this frame. The clock
        // moves last: the first call runs at time 0 in frame 1, the second at 0.02 in frame 2.
        PlayerLoopDelayedCallsA();
        PlayerLoopUpdateScripts();
        PlayerLoopDelayedCallsB();
        PlayerLoopLateUpdateScripts();
        PlayerLoopDelayedCallsC();
        g_ApiLog.push_back("--");
        ++m_Frame;
        m_Now += 0.02;
        SetNow(m_Now, m_Frame);
    }

    // new GameObject(name, components...), through the managed constructor.
    GameObject_o* NewShip(const char* name, std::initializer_list<vo::ClassInfo*> components)
    {
        // The types are placed in the order given, and the managed constructor adds the components
        // in that order, which the expected component lists rely on.
        vo::Vo2ZozArray* types = vo::ArrayNew(vo::corlib::Type(), static_cast<intptr_t>(components.size()));
        size_t i = 0;
        for (vo::ClassInfo* k : components)
            reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(types))[i++] = TypeOf(k);
        auto* go = New<GameObject_o>();
        vo::ConstructorThunk<static_cast<void (GameObject_o::*)(vo::Vo2ZozString*, vo::Vo2ZozArray*)>(&GameObject_o::Constructor)>::Call(go, vo::StringNew(name), types);
        // Reached only if the constructor returns. An object whose constructor raises has to be
        // added to m_Created by hand, as the null-array case does.
        m_Created.push_back(go);
        return go;
    }
    static std::vector<std::string> ComponentClasses(GameObject_o* go)
    {
        std::vector<std::string> names;
        // Every component is a Component, so this lists them all, Transform included, in the order
        // they sit on the object. The names come from each object's actual class, so a HeavyWeapon
        // is not reported as Weapon.
        vo::Vo2ZozArray* all = go->GetComponents(TypeOf(Component_o::vo_Class()));
        for (size_t i = 0; all != nullptr && i < vo::ArrayLength(all); ++i)
            names.push_back(static_cast<vo::Vo2ZozObject*>(ScriptingArrayGetRef(all, i))->klass->name);
        return names;
    }
    template <class T> static T* Get(GameObject_o* go)
    {
        return static_cast<T*>(go->GetComponent(TypeOf(T::vo_Class())));
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    bool m_WasFatal = true;
    double m_Now = 0.0;
    // Starts at 1 to agree with SetNow(0.0, 1) in SetUp.
    int32_t m_Frame = 1;
    std::vector<GameObject_o*> m_Created;
};

// Matches a part of the message, so any text logged around it does not matter.
bool Logged(const LogCapture& log, const std::string& text)
{
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

// Keeps two kinds of nothing apart: "<null>" means the query returned no array at all, "null"
// means an array with an empty slot. Engine expects the first, Hull expects Engine followed by two
// of the second.
std::vector<std::string> ClassNames(vo::Vo2ZozArray* types)
{
    std::vector<std::string> names;
    if (types == nullptr)
        return {"<null>"};
    for (size_t i = 0; i < vo::ArrayLength(types); ++i)
    {
        auto* type = static_cast<vo::Vo2ZozReflectionType*>(ScriptingArrayGetRef(types, i));
        names.push_back(type != nullptr ? type->type->klass->name : "null");
    }
    return names;
}
} // namespace

// ---- Attribute queries ---------------------------------------------------------

TEST_F(ManagedComponentApiTest, TheEngineReadsEachScriptsAttributesThroughTheManagedQueries)
{
    struct Case
    {
        vo::ClassInfo* script;
        std::vector<std::string> required;
        // The class that forbids a second inclusion, or null for none. HeavyWeapon and Weapon both
        // carry the marker and both expect "Weapon", so the query has to answer with the base
        // rather than the nearest class.
        const char* single;
        int32_t order;
        bool editMode;
    };
    const Case cases[] = {
        // One attribute on a direct MonoBehaviour: its three slots, nulls kept.
        {Hull_o::vo_Class(), {"Engine", "null", "null"}, nullptr, 0, false},
        // Two attributes: only the types that are set, in declaration order.
        {Turret_o::vo_Class(), {"Engine", "Hull", "Engine"}, nullptr, 0, false},
        // Derived from another script: its own types, then its base's (none).
        {HeavyWeapon_o::vo_Class(), {"Engine"}, "Weapon", -40, true},
        {Weapon_o::vo_Class(), {"<null>"}, "Weapon", -40, true},
        {Engine_o::vo_Class(), {"<null>"}, nullptr, 0, false},
    };
    ManagedAttributeQueries queries;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script->name);
        EXPECT_EQ(c.required, ClassNames(queries.GetRequiredComponents(c.script)));
        ScriptingClassPtr single = queries.GetParentTypeDisallowingMultipleInclusion(c.script);
        // A null on either side is turned into text first, because single may be null and its name
        // could not be read then.
        EXPECT_STREQ(c.single != nullptr ? c.single : "<null>", single != nullptr ? single->name : "<null>");
        EXPECT_EQ(c.order, queries.GetDefaultExecutionOrderFor(c.script));
        EXPECT_EQ(c.editMode, AttributeHelperEngine_o::CheckIsEditorScript(TypeOf(c.script)));
    }
    // MonoBehaviour itself is never examined.
    EXPECT_EQ(nullptr, AttributeHelperEngine_o::GetRequiredComponents(TypeOf(MonoBehaviour_o::vo_Class())));

    // Reflection: each query builds fresh attribute objects; own and
    // inherited attributes; a menu attribute with its default order.
    auto* menu = AttributeHelperEngine_GetCustomAttributeOfType<ComponentMenuAttribute_o>(TypeOf(Hull_o::vo_Class()));
    // An assertion rather than an expectation, because the lines below read through the pointer.
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("Ship/Hull", Utf8(menu->m_AddComponentMenu));
    EXPECT_EQ(0, menu->m_Ordering);
    EXPECT_NE(menu, AttributeHelperEngine_GetCustomAttributeOfType<ComponentMenuAttribute_o>(TypeOf(Hull_o::vo_Class())));
    EXPECT_EQ(nullptr, AttributeHelperEngine_GetCustomAttributeOfType<ComponentMenuAttribute_o>(TypeOf(Turret_o::vo_Class())));
    vo::ClassInfo* single = DisallowMultipleInclusionAttribute_o::vo_Class();
    // Without inheritance only HeavyWeapon's own marker counts. With it, Weapon's is added, making
    // two, and the result is an array of the attribute type asked for, not of Attribute.
    EXPECT_EQ(1u, vo::ArrayLength(vo::ClassGetCustomAttributes(HeavyWeapon_o::vo_Class(), single, false)));
    vo::Vo2ZozArray* inherited = vo::ClassGetCustomAttributes(HeavyWeapon_o::vo_Class(), single, true);
    EXPECT_EQ(2u, vo::ArrayLength(inherited));
    EXPECT_EQ(vo::ArrayClassGet(single, 1), inherited->klass);
    // Two of its own, three of Weapon's.
    EXPECT_EQ(5u, vo::ArrayLength(vo::ClassGetCustomAttributes(HeavyWeapon_o::vo_Class(), vo::corlib::Attribute(), true)));
}

TEST_F(ManagedComponentApiTest, AddingScriptsBringsTheirRequiredComponentsAndKeepsSingleInclusion)
{
    // Hull requires an Engine, added before it; the types go in array order.
    GameObject_o* ship = NewShip("Ship", {Hull_o::vo_Class(), Weapon_o::vo_Class()});
    // Transform comes with the game object itself. Hull then pulls in Engine, which has to be
    // present first, and Weapon, which requires nothing, follows.
    EXPECT_EQ((std::vector<std::string>{"Transform", "Engine", "Hull", "Weapon"}), ComponentClasses(ship));
    EXPECT_EQ("Ship", Utf8(ship->get_name()));
    EXPECT_EQ(ship, ship->get_gameObject());

    // A HeavyWeapon is a Weapon, of which one is allowed: refused and logged,
    // and the constructor goes on with the next type.
    {
        LogCapture log;
        GameObject_o* other = NewShip("Other", {Weapon_o::vo_Class(), HeavyWeapon_o::vo_Class(), Turret_o::vo_Class()});
        // Weapon goes in, HeavyWeapon is refused, and Turret asks for Engine, Hull and Engine
        // again. Engine is added, Hull finds its own requirement already met, the repeated Engine
        // adds no second one, and Turret comes last.
        EXPECT_EQ((std::vector<std::string>{"Transform", "Weapon", "Engine", "Hull", "Turret"}), ComponentClasses(other));
        EXPECT_TRUE(Logged(log, "Can't add 'HeavyWeapon' to Other because a 'Weapon' is already added to the game object!"));
        // A second plain Weapon is refused too, and the caller sees null.
        EXPECT_EQ(nullptr, other->AddComponent(TypeOf(Weapon_o::vo_Class())));
    }

    // A null component array raises once the game object exists.
    auto* bare = New<GameObject_o>();
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([&] { vo::ConstructorThunk<static_cast<void (GameObject_o::*)(vo::Vo2ZozString*, vo::Vo2ZozArray*)>(&GameObject_o::Constructor)>::Call(bare, vo::StringNew("Bare"), nullptr); }));
    ASSERT_NE(nullptr, bare->m_CachedPtr);
    // The native object was made before the exception, so it has to be tracked here or TearDown
    // would leave it behind.
    m_Created.push_back(bare);
    EXPECT_EQ((std::vector<std::string>{"Transform"}), ComponentClasses(bare));
    auto* unnamed = New<GameObject_o>();
    vo::ConstructorThunk<static_cast<void (GameObject_o::*)()>(&GameObject_o::Constructor)>::Call(unnamed);
    m_Created.push_back(unnamed);
    EXPECT_EQ("New Game Object", Utf8(unnamed->get_name()));
}

// ---- Component queries ---------------------------------------------------------

TEST_F(ManagedComponentApiTest, QueriesFromAComponentSearchItsGameObjectAndHierarchy)
{
    // Ship (Engine, Hull) > Gun (Weapon) > Spare (HeavyWeapon, inactive).
    GameObject_o* ship = NewShip("Ship", {Hull_o::vo_Class()});
    GameObject_o* gun = NewShip("Gun", {Weapon_o::vo_Class()});
    GameObject_o* spare = NewShip("Spare", {HeavyWeapon_o::vo_Class()});
    gun->get_transform()->set_parent(ship->get_transform());
    spare->get_transform()->set_parent(gun->get_transform());
    // Only the leaf is switched off. Ship and Gun stay active, so a search from Ship can tell an
    // active child from an inactive one.
    spare->SetActive(false);
    Hull_o* hull = Get<Hull_o>(ship);
    Weapon_o* weapon = Get<Weapon_o>(gun);
    HeavyWeapon_o* heavy = Get<HeavyWeapon_o>(spare);
    // Checked first because these pointers serve as expected values below: were one of them null,
    // a query that found nothing would pass as a match.
    ASSERT_NE(nullptr, hull);
    ASSERT_NE(nullptr, weapon);
    ASSERT_NE(nullptr, heavy);

    vo::Vo2ZozReflectionType* weaponType = TypeOf(Weapon_o::vo_Class());
    vo::Vo2ZozReflectionType* heavyType = TypeOf(HeavyWeapon_o::vo_Class());
    struct Case
    {
        const char* what;
        Component_o* found;
        Component_o* expected;
    };
    // All queries run while this table is built; the loop only compares. Spare's HeavyWeapon is
    // also a Weapon, but it lies deeper and is inactive, so the children case must give Gun's.
    // Ship is the root and has no Weapon, so the search upwards ends with null.
    const Case cases[] = {
        {"own game object", hull->GetComponent(TypeOf(Engine_o::vo_Class())), Get<Engine_o>(ship)},
        {"not on the object", hull->GetComponent(weaponType), nullptr},
        {"children", hull->GetComponentInChildren(weaponType, false), weapon},
        {"inactive child skipped", hull->GetComponentInChildren(heavyType, false), nullptr},
        {"inactive child included", hull->GetComponentInChildren(heavyType, true), heavy},
        {"parents", weapon->GetComponentInParent(TypeOf(Hull_o::vo_Class())), hull},
        {"nothing above", hull->GetComponentInParent(weaponType), nullptr},
        {"generic", Component_GetComponentOf<Hull_o>(Get<Engine_o>(ship)), hull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.found) << c.what;

    // Into a list: every match on the object, the list's old content replaced.
    typedef vo::List<vo::Vo2ZozObject*> List;
    auto* list = reinterpret_cast<List*>(vo::ObjectNewChecked(vo::ListClassGet(Component_o::vo_Class())));
    // Seeds the list with a component of another object, so that appending instead of replacing
    // would show as a size of 3 rather than 2.
    list->Add(weapon);
    hull->GetComponents(TypeOf(MonoBehaviour_o::vo_Class()), reinterpret_cast<vo::Vo2ZozObject*>(list));
    ASSERT_EQ(2, list->_size);
    EXPECT_EQ(Get<Engine_o>(ship), list->_items->Data()[0]);
    EXPECT_EQ(hull, list->_items->Data()[1]);
    // No match must leave the list empty, not holding the two earlier results.
    hull->GetComponents(weaponType, reinterpret_cast<vo::Vo2ZozObject*>(list));
    EXPECT_EQ(0, list->_size);

    // A broadcast without argument reaches the active objects below.
    hull->BroadcastMessage(vo::StringNew("Refit"), SendMessageOptions_DontRequireReceiver);
    gun->BroadcastMessage(vo::StringNew("Refit"), SendMessageOptions_DontRequireReceiver);
    EXPECT_EQ((std::vector<std::string>{"Refit:Gun", "Refit:Gun"}), g_ApiLog);

    // A component without a game object fails in the managed member; a
    // destroyed one in the native's receiver check.
    Camera* loose = Make<Camera>();
    auto* looseWrapper = static_cast<Component_o*>(GetOrCreateScriptingWrapper(loose));
    // The message tells which layer raised: the managed member gives the full text, the native
    // check an empty one. The wrapper is kept past the destruction of its camera on purpose, for
    // the second case.
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              Raised([&] { looseWrapper->GetComponentInParent(weaponType); }));
    DestroySingleObject(loose);
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { looseWrapper->GetComponentInChildren(weaponType, true); }));
}

TEST_F(ManagedComponentApiTest, LayerMasksTouchesAndTheNotificationReferenceDate)
{
    // The getters read the engine's touch record copied byte for byte.
    ::Touch native;
    // Clears the fields this test does not set, as well as any padding, so that the whole record
    // has defined bytes before it is copied.
    std::memset(&native, 0, sizeof(native));
    native.fingerId = 9;
    native.position = Vector2f(12.5f, -3.0f);
    native.positionDelta = Vector2f(1.0f, 2.0f);
    native.tapCount = 2;
    native.phase = kTouchMoved;
    native.type = kTouchStylus;
    native.pressure = 0.75f;
    native.azimuthAngle = 1.5f;
    Touch_v touch;
    // Works only while Touch_v and the native record lay out their fields alike. Distinct values
    // are used for most fields, so a shifted field shows up as a wrong answer below.
    std::memcpy(static_cast<void*>(&touch), &native, sizeof(touch));
    EXPECT_EQ(9, touch.get_fingerId());
    EXPECT_EQ(12.5f, touch.get_position().x);
    EXPECT_EQ(-3.0f, touch.get_position().y);
    EXPECT_EQ(2.0f, touch.get_deltaPosition().y);
    EXPECT_EQ(2, touch.get_tapCount());
    EXPECT_EQ(1, touch.get_phase());
    EXPECT_EQ(2, touch.get_type());
    EXPECT_EQ(0.75f, touch.get_pressure());
    EXPECT_EQ(1.5f, touch.get_azimuthAngle());

    // Includes the sign bit alone and all bits set, because a mask is a bit pattern kept in a
    // signed integer and has to come back unchanged.
    for (int32_t bits : {0, 1, 1 << 8, INT32_MIN, -1})
    {
        LayerMask_v mask = LayerMask_v::op_Implicit(bits);
        EXPECT_EQ(bits, mask.get_value());
        EXPECT_EQ(bits, LayerMask_v::op_Implicit(mask));
    }
    LayerMask_v mask = LayerMask_v::op_Implicit(0);
    // The bit of layer 31 is the sign bit, so the mask reads back as the negative number
    // -2147483648 and not as 2147483648.
    mask.set_value(static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(-2147483648LL, LayerMask_v::op_Implicit(mask));

    // 100 ns ticks from 0001-01-01 to 2001-01-01, by the calendar.
    using namespace std::chrono;
    // The calendar types count leap days: 2000 years are five 400-year cycles of 146097 days, so
    // 730485 days. Times 86400 seconds and 10000000 ticks per second, that is 631139040000000000,
    // which needs the 64-bit cast before multiplying.
    const auto days = (sys_days{year{2001} / January / 1} - sys_days{year{1} / January / 1}).count();
    EXPECT_EQ(static_cast<int64_t>(days) * 86400LL * 10000000LL, LocalNotification_GetStatics()->m_NSReferenceDateTicks);
}

// ---- Waiting in coroutines -------------------------------------------------------

TEST_F(ManagedComponentApiTest, ACoroutineAwaitsAnOperationAndResumesOnceItCompletes)
{
    GameObject_o* ship = NewShip("Loader", {Loader_o::vo_Class()});
    auto* loader = Get<Loader_o>(ship);
    ASSERT_NE(nullptr, loader);
    // Lets the new script go through a first frame before the test begins; the clear that follows
    // drops that frame's marker.
    Frame();
    g_ApiLog.clear();

    ManualOperation* operation = NewSharedObject<ManualOperation>(kMemBaseObject);
    auto* managed = static_cast<AsyncOperation_o*>(CreateScriptingAsyncOperation(operation));
    ASSERT_NE(nullptr, managed);
    auto* listener = New<ApiListener_o>();
    managed->add_completed(
        vo::DelegateCreate(vo::corlib::MulticastDelegate(), listener, &ApiListener_o::vo_Class()->methods[0]));

    auto* routine = New<Await_o>();
    routine->operation = managed;
    // The routine runs up to its first yield inside this call, so "await: running 0%" is logged
    // before any frame marker. The two frames that follow add only their markers, as a change of
    // progress alone does not resume it.
    vo::Vo2ZozObject* handle = loader->StartCoroutine(routine);
    EXPECT_NE(nullptr, handle);
    Frame();
    operation->progress = 0.5f;
    Frame();
    EXPECT_EQ((std::vector<std::string>{"await: running 0%", "--", "--"}), g_ApiLog);

    // The engine completes the operation (the integration of finished
    // loading): the coroutine resumes there, and the completion callback
    // runs once.
    g_ApiLog.clear();
    operation->progress = 1.0f;
    // Both entries appear before the frame marker, so they come from this call and not from the
    // player loop, with the waiting routine resumed ahead of the listener.
    operation->InvokeCompletion();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"resumed: done 100%", "completed: done 100%", "--"}), g_ApiLog);
    g_ApiLog.clear();
    // Raising the event again logs nothing, because the listeners were dropped after the first
    // time.
    managed->InvokeCompletionEvent();
    EXPECT_TRUE(g_ApiLog.empty());

    // The managed object's finaliser gives back its reference.
    managed->Finalize();
    // The wrapper held one reference and the test holds the other. After the finaliser only the
    // test's is left, and the Release below gives that one back.
    EXPECT_EQ(1, operation->GetRefCount());
    operation->Release();
    // The handle's finaliser frees the finished routine's record.
    static_cast<Coroutine_o*>(handle)->Finalize();
}

TEST_F(ManagedComponentApiTest, ACustomYieldInstructionIsPolledEachFrameUntilItStopsWaiting)
{
    GameObject_o* ship = NewShip("Loader", {Loader_o::vo_Class()});
    auto* loader = Get<Loader_o>(ship);
    Frame();
    g_ApiLog.clear();

    // Each poll is one step of the waiting routine: the first right when it
    // is yielded, then one per frame. An instruction that stops waiting at
    // its first poll ends there, and the routine goes on in the next frame.
    struct Case
    {
        int32_t polls;
        std::vector<std::string> log;
    };
    // With polls of 2, the start logs "wait" and the first poll, frame one adds only its marker,
    // frame two polls again, and frame three polls, gets false and logs "waited". With 0, the poll
    // at the start already answers false and "waited" comes in frame two.
    const Case cases[] = {
        {2, {"wait", "poll", "--", "poll", "--", "poll", "waited", "--", "--"}},
        {0, {"wait", "poll", "--", "waited", "--", "--", "--"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.polls);
        g_ApiLog.clear();
        auto* countdown = New<ApiCountdown_o>();
        // The class declares no constructor of its own, so the base one is run on it; polls is set
        // afterwards.
        vo::ConstructorThunk<&CustomYieldInstruction_o::Constructor>::Call(countdown);
        countdown->polls = c.polls;
        // The instruction's own current value is null, so while it is being stepped it asks for
        // nothing more than to be looked at again later.
        EXPECT_EQ(nullptr, countdown->get_Current());
        auto* routine = New<WaitFor_o>();
        routine->instruction = countdown;
        vo::Vo2ZozObject* handle = loader->StartCoroutine(routine);
        // Four frames are one more than the longest case needs, so the trailing markers also show
        // that a finished routine logs nothing further.
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_EQ(c.log, g_ApiLog);
        // Done only after the routine has ended, and once per case, so that no record is carried
        // over into the next one.
        static_cast<Coroutine_o*>(handle)->Finalize();
    }

    // The wait's value type: name and hash kept as given.
    Hash128_v hash{};
    hash.m_u32_0 = 7;
    // The last of the four words is set and compared, which shows that the hash is passed whole
    // and not just its first word.
    hash.m_u32_3 = 0xdeadbeef;
    CachedAssetBundle_v cached{};
    vo::ConstructorThunk<&CachedAssetBundle_v::Constructor>::Call(&cached, vo::StringNew("levels"), hash);
    EXPECT_EQ("levels", Utf8(cached.get_name()));
    EXPECT_EQ(0xdeadbeefu, cached.get_hash().m_u32_3);
}

#undef SCRIPT
#undef WEAPON_METHODS
#undef AWAIT_FIELDS
#undef WAITFOR_FIELDS
#undef COUNTDOWN_FIELDS
#undef AWAIT_METHODS
#undef WAITFOR_METHODS
#undef COUNTDOWN_METHODS
#undef LISTENER_METHODS
