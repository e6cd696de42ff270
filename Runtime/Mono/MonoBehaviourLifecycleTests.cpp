// Script components' lifecycle and coroutines against the real core-module
// classes: a recorder script logs each message it receives, enumerator
// scripts yield what a table says, and frames are driven by hand on a fake
// clock (the time manager's setters) through the behaviour managers and the
// delayed-call passes in the player loop's order.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/DorodEngine/WaitForSecondsRealtime.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;

std::vector<std::string> g_Log;
// What a recorder does inside one of its messages, by "tag:Message".
std::map<std::string, std::function<void()>> g_Actions;

// A script that records every message it receives as "tag:Message".
#define RECORDER_FIELDS(FIELD, STATIC) FIELD(int32_t, tag, vo::kFieldPublic)
struct Recorder_o : MonoBehaviour_o
{
    VO_FIELDS(RECORDER_FIELDS)
    VO_CLASS();
};
void Record(Recorder_o* self, const char* message)
{
    std::string key = std::to_string(self->tag) + ":" + message;
    g_Log.push_back(key);
    auto found = g_Actions.find(key);
    if (found != g_Actions.end())
        found->second();
}
#define RECORDER_MESSAGE(Name) \
    void Recorder_##Name(Recorder_o* self) { Record(self, #Name); }
RECORDER_MESSAGE(Awake)
RECORDER_MESSAGE(OnEnable)
RECORDER_MESSAGE(Start)
RECORDER_MESSAGE(Update)
RECORDER_MESSAGE(FixedUpdate)
RECORDER_MESSAGE(LateUpdate)
RECORDER_MESSAGE(OnDisable)
RECORDER_MESSAGE(OnDestroy)
int32_t g_NextTag = 0;
void Recorder_ctor(Recorder_o* self)
{
    self->tag = g_NextTag;
}
#define RECORDER_METHODS(METHOD)                                      \
    METHOD(.ctor, Recorder_ctor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(Awake, Recorder_Awake, vo::kMethodPrivate)                 \
    METHOD(OnEnable, Recorder_OnEnable, vo::kMethodPrivate)           \
    METHOD(Start, Recorder_Start, vo::kMethodPrivate)                 \
    METHOD(Update, Recorder_Update, vo::kMethodPrivate)               \
    METHOD(FixedUpdate, Recorder_FixedUpdate, vo::kMethodPrivate)     \
    METHOD(LateUpdate, Recorder_LateUpdate, vo::kMethodPrivate)       \
    METHOD(OnDisable, Recorder_OnDisable, vo::kMethodPrivate)         \
    METHOD(OnDestroy, Recorder_OnDestroy, vo::kMethodPrivate)
VO_DEFINE_CLASS(Recorder_o, vo::NoStatics, "Tests.dll", "Tests", "Recorder", MonoBehaviour_o, vo::kClassPublic,
                RECORDER_FIELDS, RECORDER_METHODS, nullptr)
// The same script under another class, so that it can have an execution
// order of its own (the order belongs to the class).
struct EarlyRecorder_o : Recorder_o
{
    VO_CLASS();
};
void EarlyRecorder_ctor(EarlyRecorder_o* self)
{
    Recorder_ctor(self);
}
#define EARLYRECORDER_METHODS(METHOD) \
    METHOD(.ctor, EarlyRecorder_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(EarlyRecorder_o, vo::NoStatics, "Tests.dll", "Tests", "EarlyRecorder", Recorder_o, vo::kClassPublic,
                VO_NO_FIELDS, EARLYRECORDER_METHODS, nullptr)

// An enumerator whose steps follow a program: step i logs "name:i", runs the
// step's action and yields what the step names; past the last step MoveNext
// answers false.
struct Step
{
    // "null", "seconds:<s>", "fixed", "endOfFrame", "nested:<program>",
    // "wait:<program>" (a coroutine started on the program, then yielded),
    // "object" (any other object) or "throw".
    std::string yield;
    std::function<void()> action;
};
struct Program
{
    std::string name;
    std::vector<Step> steps;
};
std::vector<Program> g_Programs;
MonoBehaviour* g_Owner = nullptr;
// What the yield "handle" yields (a managed Coroutine kept by a test).
vo::Vo2ZozObject* g_Handle = nullptr;
// Managed Coroutines the "wait" yields made; let go at the end of a test.
std::vector<vo::Vo2ZozObject*> g_Held;
// The real-time clock that Time.realtimeSinceStartup reads in these tests.
float g_RealTime = 0.0f;
float TestRealtimeSinceStartup()
{
    return g_RealTime;
}

#define STEPS_FIELDS(FIELD, STATIC)                           \
    FIELD(int32_t, program, vo::kFieldPrivate)                \
    FIELD(int32_t, step, vo::kFieldPrivate)                   \
    FIELD(vo::Vo2ZozObject*, current, vo::kFieldPrivate)
struct Steps_o : vo::Vo2ZozObject
{
    VO_FIELDS(STEPS_FIELDS)
    VO_CLASS();
};
Steps_o* NewSteps(int program);
vo::Enumerator StepsBody(int program);
// What a step yields ("throw" and "end" aside); nested programs in the same
// form as the enumerator (hand-written or a coroutine body).
vo::Vo2ZozObject* StepYield(const std::string& y, bool body)
{
    if (y.rfind("seconds:", 0) == 0)
        return DorodEngine::NewWaitForSeconds(std::stof(y.substr(8)));
    if (y.rfind("realtime:", 0) == 0)
        return DorodEngine::NewWaitForSecondsRealtime(std::stof(y.substr(9)));
    if (y == "fixed")
        return DorodEngine::NewWaitForFixedUpdate();
    if (y == "endOfFrame")
        return DorodEngine::NewWaitForEndOfFrame();
    if (y.rfind("nested:", 0) == 0)
        return body ? static_cast<vo::Vo2ZozObject*>(StepsBody(std::stoi(y.substr(7))))
                    : static_cast<vo::Vo2ZozObject*>(NewSteps(std::stoi(y.substr(7))));
    if (y.rfind("wait:", 0) == 0)
    {
        vo::Vo2ZozObject* enumerator = body ? static_cast<vo::Vo2ZozObject*>(StepsBody(std::stoi(y.substr(5))))
                                            : static_cast<vo::Vo2ZozObject*>(NewSteps(std::stoi(y.substr(5))));
        vo::Vo2ZozObject* handle = g_Owner->StartCoroutineFromEnumerator(enumerator);
        g_Held.push_back(handle);
        return handle;
    }
    if (y == "handle")
        return g_Handle;
    if (y == "object")
        return vo::StringNew("something");
    return nullptr;
}
bool Steps_MoveNext(Steps_o* self)
{
    const Program& p = g_Programs[static_cast<size_t>(self->program)];
    if (self->step >= static_cast<int32_t>(p.steps.size()))
        return false;
    const Step& s = p.steps[static_cast<size_t>(self->step)];
    g_Log.push_back(p.name + ":" + std::to_string(self->step));
    self->step += 1;
    if (s.action)
        s.action();
    const std::string& y = s.yield;
    self->current = nullptr;
    if (y == "throw")
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "step failed"));
    if (y == "end")
        return false;
    self->current = StepYield(y, false);
    return true;
}
vo::Vo2ZozObject* Steps_get_Current(Steps_o* self)
{
    return self->current;
}
void Steps_Reset(Steps_o*)
{
}
void Steps_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
#define STEPS_METHODS(METHOD)                                                  \
    METHOD(MoveNext, Steps_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(get_Current, Steps_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, Steps_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Steps_o, vo::NoStatics, "Tests.dll", "Tests", "Steps", vo::ObjectParent, vo::kClassPublic,
                STEPS_FIELDS, STEPS_METHODS, &Steps_Hook)
Steps_o* NewSteps(int program)
{
    auto* s = static_cast<Steps_o*>(vo::ObjectNewChecked(Steps_o::vo_Class()));
    s->program = program;
    return s;
}

// The same enumerator as a coroutine body.
vo::Enumerator StepsBody(int program)
{
    for (size_t step = 0;; ++step)
    {
        const Program& p = g_Programs[static_cast<size_t>(program)];
        if (step >= p.steps.size())
            co_return;
        g_Log.push_back(p.name + ":" + std::to_string(step));
        if (p.steps[step].action)
            p.steps[step].action();
        const std::string y = g_Programs[static_cast<size_t>(program)].steps[step].yield;
        if (y == "throw")
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "step failed"));
        if (y == "end")
            co_return;
        co_yield StepYield(y, true);
    }
}

int AddProgram(const std::string& name, std::vector<Step> steps)
{
    g_Programs.push_back(Program{name, std::move(steps)});
    return static_cast<int>(g_Programs.size()) - 1;
}

class MonoBehaviourLifecycleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
        RegisterManagedAssemblies();
        RegisterInternalCalls_Coroutine();
        RegisterInternalCalls_AsyncOperation();
        vo::RegisterClass(Recorder_o::vo_Class());
        vo::RegisterClass(EarlyRecorder_o::vo_Class());
        vo::RegisterClass(Steps_o::vo_Class());
        SetScriptingExceptionsFatal(false);
        s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
        s_Manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
        SetGameManager(kMonoManager, s_Manager);
        s_Manager->AwakeAfterLoad(0);
        FillManagerClassTable();
        InstallScriptComponentHooks();
    }
    static void TearDownTestSuite()
    {
        RemoveScriptComponentHooks();
        SetGameManager(kMonoManager, nullptr);
        DestroySingleObject(s_Manager);
    }
    void SetUp() override
    {
        g_Log.clear();
        g_Actions.clear();
        g_Programs.clear();
                m_OldTime = GetGameManager(kTimeManager);
        m_OldCalls = GetGameManager(kDelayedCallManager);
        m_Time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                           kInstanceIDNone, kMemManager, kCreateObjectDefault));
        m_Calls = static_cast<DelayedCallManager*>(Object::Produce(
            TypeOf<DelayedCallManager>(), TypeOf<DelayedCallManager>(), kInstanceIDNone, kMemManager,
            kCreateObjectDefault));
        SetGameManager(kTimeManager, m_Time);
        SetGameManager(kDelayedCallManager, m_Calls);
        SetNow(0.0, 0);
        m_LiveBefore = Coroutine::GetLiveCount();
    }
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            if (FindObjectInRegistry(m_IDs[go]) == go)
                DestroyObjectHighLevel(go);
        DestroySingleObject(m_Calls);
        DestroySingleObject(m_Time);
        SetGameManager(kTimeManager, m_OldTime);
        SetGameManager(kDelayedCallManager, m_OldCalls);
        g_Owner = nullptr;
        for (vo::Vo2ZozObject* held : g_Held)
            if (held != nullptr)
                static_cast<DorodEngine::Coroutine_o*>(held)->Finalize();
        g_Held.clear();
        // Every record was freed (none is held by a managed Coroutine that
        // outlived its test without being collected: those are counted in
        // the tests that make them).
        EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount());
    }

    void SetNow(double time, int32_t frame)
    {
        m_Time->SetFixedTime(time);
        m_Time->SetFrameTime(time);
        m_Time->SetCurTime(time);
        m_Time->SetFrameCount(frame);
    }

    // One frame in the player loop's order: the early pass, one fixed step
    // with its pass, Update with its pass, LateUpdate, the end-of-frame pass;
    // then the clock moves on by dt.
    void Frame(double dt = 0.02)
    {
        m_Calls->Update(DelayedCallEarlyPass);
        GetFixedBehaviourManager().Update();
        m_Calls->Update(DelayedCallFixedPass);
        GetBehaviourManager().Update();
        m_Calls->Update(DelayedCallFramePass);
        GetLateBehaviourManager().Update();
        m_Calls->Update(DelayedCallEndOfFrame);
        g_Log.push_back("--");
        ++m_Frame;
        m_Now += dt;
        SetNow(m_Now, m_Frame);
    }

    GameObject& MakeObject(const char* name, bool active = true)
    {
        GameObject& go = CreateGameObjectWithHideFlags(name, active, 0, nullptr);
        m_GameObjects.push_back(&go);
        m_IDs[&go] = go.GetInstanceID();
        return go;
    }
    // A script component of klass through the component rules (the script
    // binding makes its instance, with the constructor, and its cache).
    // The execution order belongs to the class's cache: set before the
    // behaviour joins the managers (its game object inactive) to count.
    MonoBehaviour* AddScript(GameObject& go, vo::ClassInfo* klass, int32_t tag = 0, int32_t order = 0)
    {
        g_NextTag = tag;
        core::string error;
        auto* b = static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(nullptr, b) << error.c_str();
        if (b != nullptr && b->GetScriptCache() != nullptr && order != 0)
            b->GetScriptCache()->SetExecutionOrder(order);
        return b;
    }
    MonoBehaviour* AddRecorder(GameObject& go, int32_t tag)
    {
        return AddScript(go, Recorder_o::vo_Class(), tag);
    }
    // A behaviour that owns coroutines (a recorder without messages of
    // interest; its log lines are filtered out by Only).
    // Starts a coroutine and lets its managed Coroutine go at once, as if
    // collected (the record then lives on its own references only).
    static void Start(MonoBehaviour* owner, ScriptingObjectPtr enumerator)
    {
        ScriptingObjectPtr handle = owner->StartCoroutineFromEnumerator(enumerator);
        if (handle != nullptr)
            static_cast<DorodEngine::Coroutine_o*>(handle)->Finalize();
    }
    MonoBehaviour* MakeOwner()
    {
        GameObject& go = MakeObject("Owner");
        g_Owner = AddRecorder(go, 99);
        return g_Owner;
    }
    static std::vector<std::string> Only(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : g_Log)
            if (line == "--" || line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    static std::vector<std::string> Without(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : g_Log)
            if (line.rfind(prefix, 0) != 0)
                out.push_back(line);
        return out;
    }

    static MonoManager* s_Manager;
    GameManager* m_OldTime = nullptr;
    GameManager* m_OldCalls = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::map<GameObject*, InstanceID> m_IDs;
    int32_t m_Frame = 0;
    double m_Now = 0.0;
    int32_t m_LiveBefore = 0;
};
MonoManager* MonoBehaviourLifecycleTest::s_Manager = nullptr;

typedef std::vector<std::string> Lines;

TEST_F(MonoBehaviourLifecycleTest, AwakeAndOnEnableOfAllObjectsComeBeforeAnyStartAndOrderDecidesUpdates)
{
    // Objects made inactive, then activated together as a loaded scene's
    // objects become live: every Awake and OnEnable first, then Start at the
    // next pass, then the per-frame calls by execution order (-5 first).
    GameObject& a = MakeObject("A", false);
    GameObject& b = MakeObject("B", false);
    AddRecorder(a, 1);
    AddScript(b, EarlyRecorder_o::vo_Class(), 2, -5);
    EXPECT_TRUE(g_Log.empty());
    a.Activate();
    b.Activate();
    Frame();
    Frame();
    EXPECT_EQ((Lines{"1:Awake", "1:OnEnable", "2:Awake", "2:OnEnable", "1:Start", "2:Start", "2:FixedUpdate",
                     "1:FixedUpdate", "2:Update", "1:Update", "2:LateUpdate", "1:LateUpdate", "--", "2:FixedUpdate",
                     "1:FixedUpdate", "2:Update", "1:Update", "2:LateUpdate", "1:LateUpdate", "--"}),
              g_Log);
}

TEST_F(MonoBehaviourLifecycleTest, DisabledInDataGetsAwakeOnlyAndEnablingLaterRunsOnEnableThenStart)
{
    GameObject& go = MakeObject("A", false);
    MonoBehaviour* b = AddRecorder(go, 1);
    b->SetEnabled(false);
    go.Activate();
    Frame();
    EXPECT_EQ((Lines{"1:Awake", "--"}), g_Log);
    g_Log.clear();
    b->SetEnabled(true);
    Frame();
    EXPECT_EQ((Lines{"1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}), g_Log);
}

TEST_F(MonoBehaviourLifecycleTest, EnableDisableAndDestroyDuringUpdate)
{
    GameObject& a = MakeObject("A", false);
    GameObject& b = MakeObject("B", false);
    MonoBehaviour* first = AddScript(a, EarlyRecorder_o::vo_Class(), 1, -5);
    MonoBehaviour* second = AddRecorder(b, 2);
    a.Activate();
    b.Activate();
    Frame();
    g_Log.clear();

    // 1 disables 2 from its Update: 2 gets OnDisable at once and no Update.
    g_Actions["1:Update"] = [&]() { second->SetEnabled(false); };
    Frame();
    EXPECT_EQ((Lines{"1:FixedUpdate", "2:FixedUpdate", "1:Update", "2:OnDisable", "1:LateUpdate", "--"}), g_Log);

    // Re-enabled from 1's Update: OnEnable now (no second Awake or Start),
    // its Update from the next pass on.
    g_Log.clear();
    g_Actions["1:Update"] = [&]() { second->SetEnabled(true); };
    Frame();
    g_Actions.clear();
    Frame();
    // (LateUpdate's pass comes after the enabling, so it already includes 2.)
    EXPECT_EQ((Lines{"1:FixedUpdate", "1:Update", "2:OnEnable", "1:LateUpdate", "2:LateUpdate", "--", "1:FixedUpdate",
                     "2:FixedUpdate", "1:Update", "2:Update", "1:LateUpdate", "2:LateUpdate", "--"}),
              g_Log);

    // 1 destroys 2's game object from its Update: OnDisable, OnDestroy, and
    // no call reaches the destroyed behaviour afterwards.
    g_Log.clear();
    g_Actions["1:Update"] = [&]() { DestroyObjectHighLevel(&b); };
    Frame();
    g_Actions.clear();
    Frame();
    EXPECT_EQ((Lines{"1:FixedUpdate", "2:FixedUpdate", "1:Update", "2:OnDisable", "2:OnDestroy", "1:LateUpdate",
                     "--", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}),
              g_Log);

    // A behaviour destroying its own game object from Update.
    g_Log.clear();
    g_Actions["1:Update"] = [&]() { DestroyObjectHighLevel(&a); };
    Frame();
    EXPECT_EQ((Lines{"1:FixedUpdate", "1:Update", "1:OnDisable", "1:OnDestroy", "--"}), g_Log);
    (void)first;
}

TEST_F(MonoBehaviourLifecycleTest, AnExceptionInEachMessageIsLoggedAndOnlyAwakeDisables)
{
    struct Case
    {
        const char* message;
        Lines expected;
    };
    const Case cases[] = {
        {"Awake", {"1:Awake", "1:OnDisable", "--", "--"}},
        {"OnEnable", {"1:Awake", "1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--",
                      "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}},
        {"Start", {"1:Awake", "1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--",
                   "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}},
        {"Update", {"1:Awake", "1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--",
                    "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}},
        {"FixedUpdate", {"1:Awake", "1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--",
                         "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}},
        {"LateUpdate", {"1:Awake", "1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--",
                        "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        g_Log.clear();
        g_Actions.clear();
        g_Actions[std::string("1:") + c.message] = []() {
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "boom"));
        };
        LogCapture log;
        GameObject& go = MakeObject("A");
        AddRecorder(go, 1);
        Frame();
        Frame();
        EXPECT_EQ(c.expected, g_Log);
        EXPECT_TRUE(log.Contains(LogType_Exception, "boom"));
        DestroyObjectHighLevel(&go);
    }
    // Exceptions in OnDisable and OnDestroy are logged; destruction goes on.
    g_Log.clear();
    g_Actions.clear();
    const auto raise = []() { vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "late")); };
    g_Actions["1:OnDisable"] = raise;
    g_Actions["1:OnDestroy"] = raise;
    LogCapture log;
    GameObject& go = MakeObject("A");
    const InstanceID id = go.GetInstanceID();
    AddRecorder(go, 1);
    Frame();
    DestroyObjectHighLevel(&go);
    EXPECT_EQ(nullptr, FindObjectInRegistry(id));
    size_t logged = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        logged += entry.type == LogType_Exception && entry.message.find("late") != std::string::npos ? 1 : 0;
    EXPECT_EQ(2u, logged);
    EXPECT_EQ("1:OnDestroy", g_Log.back());
}

TEST_F(MonoBehaviourLifecycleTest, AwakeThatDisablesItselfGetsOnDisableFromWithinAndNoStart)
{
    GameObject& go = MakeObject("A", false);
    MonoBehaviour* b = AddRecorder(go, 1);
    g_Actions["1:Awake"] = [&]() { b->SetEnabled(false); };
    go.Activate();
    Frame();
    EXPECT_EQ((Lines{"1:Awake", "1:OnDisable", "--"}), g_Log);
    g_Actions.clear();
    g_Log.clear();
    b->SetEnabled(true);
    Frame();
    EXPECT_EQ((Lines{"1:OnEnable", "1:Start", "1:FixedUpdate", "1:Update", "1:LateUpdate", "--"}), g_Log);
}

// ---- Coroutines ----------------------------------------------------------------

TEST_F(MonoBehaviourLifecycleTest, CoroutineYieldKindsResumeInTheirPasses)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    const int p = AddProgram("c", {{"null"}, {"fixed"}, {"endOfFrame"}, {"object"}, {"end"}});
    ScriptingObjectPtr handle = owner->StartCoroutineFromEnumerator(NewSteps(p));
    ASSERT_NE(nullptr, handle);
    Frame();
    Frame();
    Frame();
    Frame();
    // Step 0 at the start; null: the next frame's after-Update pass (not the
    // same frame's); fixed: the pass after the next fixed step; end of
    // frame: the same frame's end pass; any other object: next frame.
    EXPECT_EQ((Lines{"c:0", "99:FixedUpdate", "99:Update", "99:LateUpdate", "--", "99:FixedUpdate", "99:Update",
                     "c:1", "99:LateUpdate", "--", "99:FixedUpdate", "c:2", "99:Update", "99:LateUpdate", "c:3", "--",
                     "99:FixedUpdate", "99:Update", "c:4", "99:LateUpdate", "--"}),
              g_Log);
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
    // The finished record stays a shell while the managed Coroutine exists.
    Coroutine* record = Coroutine::FromManaged(handle);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->IsFinished());
    EXPECT_EQ(m_LiveBefore + 1, Coroutine::GetLiveCount());
    static_cast<DorodEngine::Coroutine_o*>(handle)->Finalize();
    EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount());
}

TEST_F(MonoBehaviourLifecycleTest, WaitForSecondsFollowsTheClockAndNaNNeverResumes)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    const int p = AddProgram("w", {{"seconds:0.05"}, {"end"}});
    Start(owner, NewSteps(p));
    Frame(0.02); // t = 0.02
    Frame(0.02); // t = 0.04
    EXPECT_EQ((Lines{"w:0", "--", "--"}), Only("w:"));
    Frame(0.02); // runs at t = 0.04: not yet
    EXPECT_EQ((Lines{"w:0", "--", "--", "--"}), Only("w:"));
    Frame(0.02); // runs at t = 0.06
    EXPECT_EQ((Lines{"w:0", "--", "--", "--", "w:1", "--"}), Only("w:"));

    g_Log.clear();
    LogCapture log;
    const int n = AddProgram("n", {{"seconds:nan"}, {"end"}});
    Start(owner, NewSteps(n));
    for (int i = 0; i < 5; ++i)
        Frame(1000.0);
    EXPECT_EQ((Lines{"n:0", "--", "--", "--", "--", "--"}), Only("n:"));
    EXPECT_EQ(1u, log.Count(LogType_Error, "float.NaN has been passed into WaitForSeconds which will result in an "
                                           "infinite wait time."));
    owner->StopAllCoroutines();
}

TEST_F(MonoBehaviourLifecycleTest, WaitForSecondsRealtimeEndsOnTheRealClockWhateverTheGameTime)
{
    vo::RegisterInternalCall("DorodEngine.Time::get_realtimeSinceStartup()",
                             reinterpret_cast<void*>(&TestRealtimeSinceStartup));
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    g_RealTime = 10.0f;
    const int p = AddProgram("r", {{"realtime:0.5"}, {"end"}});
    Start(owner, NewSteps(p));
    // Game time stands still (a time scale of 0); real time moves on.
    g_RealTime = 10.25f;
    Frame(0.0);
    g_RealTime = 10.49f;
    Frame(0.0);
    EXPECT_EQ((Lines{"r:0", "--", "--"}), Only("r:"));
    // Exactly at the wait-until time the wait is over (the test is "less than").
    g_RealTime = 10.5f;
    Frame(0.0);
    Frame(0.0);
    // The nested wait reports false in the first frame at 10.5, and the
    // coroutine goes on in that frame.
    EXPECT_EQ((Lines{"r:0", "--", "--", "r:1", "--", "--"}), Only("r:"));

    // Made early, yielded later: the wait-until time was fixed when made.
    g_RealTime = 20.0f;
    DorodEngine::WaitForSecondsRealtime_o* early = DorodEngine::NewWaitForSecondsRealtime(1.0f);
    g_RealTime = 21.0f;
    EXPECT_FALSE(early->get_keepWaiting());
    g_RealTime = 20.99f;
    EXPECT_TRUE(early->MoveNext());
    owner->StopAllCoroutines();
}

TEST_F(MonoBehaviourLifecycleTest, NestedCoroutinesResumeTheParentWhenTheChildEnds)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    const int child = AddProgram("child", {{"null"}, {"end"}});
    const int quick = AddProgram("quick", {{"end"}});
    const int parent = AddProgram("parent", {{"nested:" + std::to_string(child)},
                                             {"nested:" + std::to_string(quick)},
                                             {"end"}});
    Start(owner, NewSteps(parent));
    Frame();
    Frame();
    Frame();
    // The child's last step resumes the parent at once; a child that ends in
    // its first step lets the parent continue in the next frame.
    EXPECT_EQ((Lines{"parent:0", "child:0", "--", "child:1", "parent:1", "quick:0", "--", "parent:2", "--"}),
              Without("99:"));
    Frame();
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
}

TEST_F(MonoBehaviourLifecycleTest, WaitingForACoroutineAndTheSecondWaiterIsRefused)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    const int awaited = AddProgram("awaited", {{"null"}, {"null"}, {"end"}});
    const int waiter = AddProgram("waiter", {{"wait:" + std::to_string(awaited)}, {"end"}});
    Start(owner, NewSteps(waiter));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ((Lines{"waiter:0", "awaited:0", "--", "awaited:1", "--", "awaited:2", "waiter:1", "--"}),
              Without("99:"));

    // A second coroutine yielding the same unfinished Coroutine is told so
    // and ends; the first still resumes when it finishes. Yielding a
    // finished Coroutine resumes at once.
    g_Log.clear();
    LogCapture log;
    g_Handle = owner->StartCoroutineFromEnumerator(NewSteps(AddProgram("slow", {{"null"}, {"end"}})));
    Start(owner, NewSteps(AddProgram("first", {{"handle"}, {"end"}})));
    Start(owner, NewSteps(AddProgram("second", {{"handle"}, {"end"}})));
    Frame();
    Frame();
    EXPECT_EQ(1u, log.Count(LogType_Log, "Another coroutine is already waiting for this coroutine!\nCurrently only "
                                         "one coroutine can wait for another coroutine!"));
    Start(owner, NewSteps(AddProgram("late", {{"handle"}, {"end"}})));
    EXPECT_EQ((Lines{"slow:0", "first:0", "second:0", "--", "slow:1", "first:1", "--", "late:0", "late:1"}),
              Without("99:"));
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
    static_cast<DorodEngine::Coroutine_o*>(g_Handle)->Finalize();
    g_Handle = nullptr;
}

TEST_F(MonoBehaviourLifecycleTest, StoppingFromInsideAndFromOutside)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    // From inside: the step stops its own enumerator; no further step runs.
    Steps_o* self = NewSteps(AddProgram("self", {{"null"}, {"null"}, {"null"}}));
    vo::Vo2ZozObject* selfObject = self;
    g_Programs.back().steps[1].action = [owner, selfObject]() { owner->StopCoroutineByEnumerator(selfObject); };
    Start(owner, self);
    // From outside by record, and one waiting for it ends with it.
    const int target = AddProgram("target", {{"null"}, {"null"}, {"null"}, {"null"}});
    ScriptingObjectPtr targetHandle = owner->StartCoroutineFromEnumerator(NewSteps(target));
    const int waiter = AddProgram("waiter", {{"null"}, {"end"}});
    (void)waiter;
    Frame();
    Frame();
    owner->StopCoroutineByRecord(Coroutine::FromManaged(targetHandle));
    Frame();
    Frame();
    EXPECT_EQ((Lines{"self:0", "target:0", "--", "self:1", "target:1", "--", "--", "--"}),
              Without("99:"));
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
    static_cast<DorodEngine::Coroutine_o*>(targetHandle)->Finalize();

    // Deactivating the game object stops all; disabling the behaviour does
    // not.
    g_Log.clear();
    Start(owner, NewSteps(AddProgram("d", {{"null"}, {"null"}, {"null"}})));
    owner->SetEnabled(false);
    Frame();
    Frame();
    owner->GetGameObject().Deactivate(0);
    Frame();
    EXPECT_EQ((Lines{"d:0", "99:OnDisable", "--", "d:1", "--", "--"}), g_Log);
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
}

TEST_F(MonoBehaviourLifecycleTest, StartingOnAnInactiveObjectAndAnExceptionInAStep)
{
    LogCapture log;
    GameObject& go = MakeObject("Sleeper", false);
    MonoBehaviour* b = AddRecorder(go, 5);
    EXPECT_EQ(nullptr, b->StartCoroutineFromEnumerator(NewSteps(AddProgram("x", {{"null"}}))));
    EXPECT_EQ(1u, log.Count(LogType_Error,
                            "Coroutine couldn't be started because the the game object 'Sleeper' is inactive!"));
    EXPECT_EQ(nullptr, b->StartCoroutineByName("Update", nullptr));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Coroutine 'Update' couldn't be started because the the game object "
                                           "'Sleeper' is inactive!"));

    MonoBehaviour* owner = MakeOwner();
    EXPECT_EQ(nullptr, owner->StartCoroutineByName("NoSuchMethod", nullptr));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Coroutine 'NoSuchMethod' couldn't be started!"));
    // Not an enumerator at all.
    EXPECT_EQ(nullptr, owner->StartCoroutineFromEnumerator(vo::StringNew("text")));
    EXPECT_EQ(1u, log.Count(LogType_Log, "Coroutine couldn't be started!"));

    // A step that raises ends its coroutine only.
    g_Log.clear();
    Start(owner, NewSteps(AddProgram("bad", {{"null"}, {"throw"}, {"null"}})));
    Start(owner, NewSteps(AddProgram("good", {{"null"}, {"null"}, {"end"}})));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ((Lines{"bad:0", "good:0", "--", "bad:1", "good:1", "--", "good:2", "--"}), Without("99:"));
    EXPECT_TRUE(log.Contains(LogType_Exception, "step failed"));
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
}

TEST_F(MonoBehaviourLifecycleTest, ACoroutineBodyRunsAsTheHandWrittenEnumeratorUnderGCStress)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    const int child = AddProgram("k", {{"null"}, {"seconds:0.03"}, {"end"}});
    const int waited = AddProgram("w", {{"endOfFrame"}, {"null"}});
    const int p = AddProgram("c", {{"null"},
                                   {"fixed"},
                                   {"endOfFrame"},
                                   {"object"},
                                   {"seconds:0.05"},
                                   {"nested:" + std::to_string(child)},
                                   {"wait:" + std::to_string(waited)},
                                   {"null"},
                                   {"throw"},
                                   {"null"}});
    auto run = [&](bool body) {
        g_Log.clear();
        LogCapture log;
        vo::SetGCStressMode(true);
        Start(owner, body ? static_cast<ScriptingObjectPtr>(StepsBody(p)) : NewSteps(p));
        for (int i = 0; i < 12; ++i)
            Frame();
        vo::SetGCStressMode(false);
        EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
        EXPECT_TRUE(log.Contains(LogType_Exception, "step failed"));
        for (vo::Vo2ZozObject* handle : g_Held)
            static_cast<DorodEngine::Coroutine_o*>(handle)->Finalize();
        g_Held.clear();
        return g_Log;
    };
    std::vector<std::string> byHand = run(false);
    std::vector<std::string> byBody = run(true);
    // Every step ran, in the same passes of the same frames.
    EXPECT_EQ(9, std::count_if(byHand.begin(), byHand.end(), [](const std::string& l) { return l.rfind("c:", 0) == 0; }));
    EXPECT_EQ(byHand, byBody);
}

TEST_F(MonoBehaviourLifecycleTest, DestroyingTheOwnerWhileCoroutinesWaitFreesEveryRecord)
{
    MonoBehaviour* owner = MakeOwner();
    GameObject& go = owner->GetGameObject();
    Start(owner, NewSteps(AddProgram("a", {{"seconds:5"}, {"end"}})));
    Start(owner, 
        NewSteps(AddProgram("p", {{"nested:" + std::to_string(AddProgram("k", {{"fixed"}, {"end"}}))}})));
    ScriptingObjectPtr held = owner->StartCoroutineFromEnumerator(NewSteps(AddProgram("h", {{"null"}, {"end"}})));
    DestroyObjectHighLevel(&go);
    g_Owner = nullptr;
    Frame();
    Frame();
    // Only the record held by its managed Coroutine is left, as a shell.
    EXPECT_EQ(m_LiveBefore + 1, Coroutine::GetLiveCount());
    Coroutine* shell = Coroutine::FromManaged(held);
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(nullptr, shell->GetOwner());
    static_cast<DorodEngine::Coroutine_o*>(held)->Finalize();
}

TEST_F(MonoBehaviourLifecycleTest, ShellsStillHeldWhenTheRuntimeStopsAreFreedThen)
{
    MonoBehaviour* owner = MakeOwner();
    ScriptingObjectPtr held = owner->StartCoroutineFromEnumerator(NewSteps(AddProgram("s", {{"null"}, {"end"}})));
    ASSERT_NE(nullptr, held);
    Frame();
    Frame();
    ASSERT_TRUE(Coroutine::FromManaged(held)->IsFinished());
    EXPECT_EQ(m_LiveBefore + 1, Coroutine::GetLiveCount());
    // What the player's clean-up does once nothing collects managed objects.
    Coroutine::FreeManagedShells();
    EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount());
    // The managed object gives its record up without touching it again.
    static_cast<DorodEngine::Coroutine_o*>(held)->m_Ptr = 0;
}

// A held record whose managed Coroutine is collected is released through the
// finaliser pass on the main thread; in stress mode every managed allocation
// collects first, so a coroutine's enumerator and yields survive only
// through the record's handle.
__attribute__((noinline)) void StartHeldCoroutines(MonoBehaviour* owner, int program, int count)
{
    for (int i = 0; i < count; ++i)
        owner->StartCoroutineFromEnumerator(NewSteps(program));
}

TEST_F(MonoBehaviourLifecycleTest, UnderGCStressCoroutinesRunAndCollectedHandlesReleaseTheirRecords)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    const int child = AddProgram("k", {{"null"}, {"end"}});
    const int p = AddProgram("s", {{"seconds:0"}, {"nested:" + std::to_string(child)}, {"null"}, {"end"}});
    vo::SetGCStressMode(true);
    StartHeldCoroutines(owner, p, 4);
    for (int i = 0; i < 5; ++i)
        Frame();
    vo::SetGCStressMode(false);
    EXPECT_EQ(4u * 4u, Only("s:").size() - 5);
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
    // The four managed Coroutine objects are garbage now; their finalisers
    // run only from the main thread's pass and free the shells there.
    for (int i = 0; i < 4 && Coroutine::GetLiveCount() > m_LiveBefore; ++i)
    {
        vo::Collect();
        vo::RunPendingFinalizers();
    }
    EXPECT_LE(Coroutine::GetLiveCount(), m_LiveBefore + 1);
    // The conservative collector may still see one handle on the stack; the
    // test's leak check allows for it below.
    m_LiveBefore = Coroutine::GetLiveCount();
}
} // namespace

// ---- Awake-from-load queue ------------------------------------------------------

namespace
{
Object* Produce(const TypeRecord* type)
{
    return Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
}
} // namespace

TEST_F(MonoBehaviourLifecycleTest, AwakeQueuesFollowTheClassRules)
{
    // The queue numbers of the rules, by class name; rows whose class this
    // player does not register are skipped.
    struct Case
    {
        const char* className;
        int queue;
    };
    const Case cases[] = {
        {"TimeManager", 0}, {"GameObject", 1}, {"Transform", 2}, {"RectTransform", 2}, {"Texture2D", 3},
        {"Shader", 4},      {"Material", 5},   {"TextAsset", 7}, {"MonoScript", 7},    {"Canvas", 8},
        {"Rigidbody2D", 11}, {"BoxCollider2D", 13}, {"Camera", 14}, {"Animator", 15}, {"MonoBehaviour", 17},
    };
    int checked = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        const TypeRecord* type = FindTypeByName(c.className);
        if (type == nullptr || type->isAbstract)
            continue;
        Object* object = Produce(type);
        if (object == nullptr)
            continue;
        EXPECT_EQ(c.queue, AwakeFromLoadQueue::QueueOf(*object));
        if (c.queue == 14)
        {
            // The per-type table wins over the class rules; 18 removes it.
            SetAwakeQueueForType(type, 9);
            EXPECT_EQ(9, AwakeFromLoadQueue::QueueOf(*object));
            SetAwakeQueueForType(type, AwakeFromLoadQueue::kQueueCount);
            EXPECT_EQ(14, AwakeFromLoadQueue::QueueOf(*object));
        }
        DestroySingleObject(object);
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

TEST_F(MonoBehaviourLifecycleTest, ScriptsAwakeByExecutionOrderThenHigherIDFirstAndTheLoadingPassByID)
{
    // Three scripts on an active game object, attached without being
    // awoken: two of order 0, one of order -5.
    GameObject& go = MakeObject("Host");
    auto makeScript = [&](vo::ClassInfo* klass, int32_t tag) {
        auto* b = static_cast<MonoBehaviour*>(Produce(TypeOf<MonoBehaviour>()));
        g_NextTag = tag;
        b->SetScriptFromClass(klass);
        go.AppendComponentQuietly(b);
        return b;
    };
    MonoBehaviour* first = makeScript(Recorder_o::vo_Class(), 1);
    MonoBehaviour* early = makeScript(EarlyRecorder_o::vo_Class(), 2);
    MonoBehaviour* last = makeScript(Recorder_o::vo_Class(), 3);
    early->GetScriptCache()->SetExecutionOrder(-5);
    // Run-time IDs count downwards; the higher of two equal orders goes
    // first.
    const bool firstIsHigher = first->GetInstanceID() > last->GetInstanceID();
    g_Log.clear();
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(first);
        queue.Add(last);
        queue.Add(early);
        EXPECT_EQ(3u, queue.QueueSize(AwakeFromLoadQueue::kScriptQueue));
        queue.AwakeFromLoad(8, false);
    }
    const Lines byID = firstIsHigher ? Lines{"1:Awake", "1:OnEnable", "3:Awake", "3:OnEnable"}
                                     : Lines{"3:Awake", "3:OnEnable", "1:Awake", "1:OnEnable"};
    Lines expected{"2:Awake", "2:OnEnable"};
    expected.insert(expected.end(), byID.begin(), byID.end());
    EXPECT_EQ(expected, g_Log);

    // The loading pass ignores the order: ascending IDs in every queue.
    GameObject& other = MakeObject("Loaded");
    auto makeLoaded = [&](vo::ClassInfo* klass, int32_t tag) {
        auto* b = static_cast<MonoBehaviour*>(Produce(TypeOf<MonoBehaviour>()));
        g_NextTag = tag;
        b->SetScriptFromClass(klass);
        other.AppendComponentQuietly(b);
        return b;
    };
    MonoBehaviour* a = makeLoaded(Recorder_o::vo_Class(), 4);
    MonoBehaviour* b = makeLoaded(EarlyRecorder_o::vo_Class(), 5);
    MonoBehaviour* gone = makeLoaded(Recorder_o::vo_Class(), 6);
    g_Log.clear();
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(b);
        queue.Add(gone);
        queue.Add(a);
        // Destroyed between the add and the pass: skipped without a word.
        LogCapture log;
        other.RemoveComponentAtIndex(other.FindComponentIndex(gone));
        DestroySingleObject(gone);
        queue.PersistentManagerAwakeFromLoad(3);
        EXPECT_EQ(0u, log.Count());
    }
    // Ascending IDs, whatever the order of the adds and the scripts' orders.
    const Lines ascending = a->GetInstanceID() < b->GetInstanceID()
                                ? Lines{"4:Awake", "4:OnEnable", "5:Awake", "5:OnEnable"}
                                : Lines{"5:Awake", "5:OnEnable", "4:Awake", "4:OnEnable"};
    EXPECT_EQ(ascending, g_Log);
}

// ---- Coroutines waiting for asynchronous operations ------------------------------

namespace
{
class FakeOperation : public AsyncOperation
{
public:
    explicit FakeOperation(MemLabel label) : AsyncOperation(label) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.5f; }
    bool done = false;
};

void ReleaseHandle(vo::Vo2ZozObject*& handle)
{
    if (handle != nullptr)
        static_cast<DorodEngine::AsyncOperation_o*>(handle)->Finalize();
    handle = nullptr;
}
} // namespace

TEST_F(MonoBehaviourLifecycleTest, AnAwaitedOperationResumesItsCoroutineOnceAndIsYieldedOnlyOnce)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    FakeOperation* operation = NewSharedObject<FakeOperation>(kMemBaseObject);
    g_Handle = CreateScriptingAsyncOperation(operation);
    ASSERT_NE(nullptr, g_Handle);
    EXPECT_EQ(2, operation->GetRefCount());
    EXPECT_FLOAT_EQ(0.5f, static_cast<DorodEngine::AsyncOperation_o*>(g_Handle)->get_progress());

    LogCapture log;
    Start(owner, NewSteps(AddProgram("a", {{"handle"}, {"end"}})));
    EXPECT_TRUE(operation->HasCompletionCallback());
    // The same unfinished operation yielded again: the error, and the second
    // coroutine continues in the next frame instead.
    Start(owner, NewSteps(AddProgram("b", {{"handle"}, {"end"}})));
    EXPECT_EQ(1u, log.Count(LogType_Error, "This asynchronous operation is already being yielded from another "
                                           "coroutine. An asynchronous operation can only be yielded once."));
    Frame();
    Frame();
    operation->done = true;
    operation->InvokeCompletion();
    EXPECT_FALSE(operation->HasCompletionCallback());
    // A finished operation: the next frame.
    Start(owner, NewSteps(AddProgram("c", {{"handle"}, {"end"}})));
    Frame();
    Frame();
    EXPECT_EQ((Lines{"a:0", "b:0", "--", "b:1", "--", "a:1", "c:0", "--", "c:1", "--"}), Without("99:"));
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
    // The managed object's finaliser hands its reference back.
    ReleaseHandle(g_Handle);
    EXPECT_EQ(1, operation->GetRefCount());
    operation->Release();
}

TEST_F(MonoBehaviourLifecycleTest, StoppingAnOperationWaitFromInsideOrByDeactivationLeavesNothingBehind)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    FakeOperation* operation = NewSharedObject<FakeOperation>(kMemBaseObject);
    g_Handle = CreateScriptingAsyncOperation(operation);
    // The step the operation resumes stops its own coroutine: the record is
    // freed once, and the operation's clean-up finds nothing to drop.
    Steps_o* self = NewSteps(AddProgram("s", {{"handle"}, {"null"}, {"null"}}));
    vo::Vo2ZozObject* selfObject = self;
    g_Programs.back().steps[1].action = [owner, selfObject]() { owner->StopCoroutineByEnumerator(selfObject); };
    Start(owner, self);
    const int32_t live = Coroutine::GetLiveCount();
    operation->done = true;
    operation->InvokeCompletion();
    EXPECT_EQ(live - 1, Coroutine::GetLiveCount());
    Frame();
    EXPECT_EQ((Lines{"s:0", "s:1", "--"}), Without("99:"));
    ReleaseHandle(g_Handle);
    operation->Release();

    // Deactivated while waiting: the coroutine stops and the operation's
    // callback goes with its last reference.
    g_Log.clear();
    FakeOperation* pending = NewSharedObject<FakeOperation>(kMemBaseObject);
    g_Handle = CreateScriptingAsyncOperation(pending);
    Start(owner, NewSteps(AddProgram("w", {{"handle"}, {"end"}})));
    EXPECT_TRUE(pending->HasCompletionCallback());
    EXPECT_EQ(3, pending->GetRefCount());
    owner->GetGameObject().Deactivate(0);
    EXPECT_FALSE(pending->HasCompletionCallback());
    EXPECT_EQ(2, pending->GetRefCount());
    pending->done = true;
    pending->InvokeCompletion();
    EXPECT_EQ((Lines{"w:0", "99:OnDisable"}), g_Log);
    ReleaseHandle(g_Handle);
    pending->Release();
}

// ---- Start written as a coroutine -----------------------------------------------

namespace
{
// A reference to System.Collections.IEnumerator, as a method's declared
// return type.
struct IEnumeratorRef : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::IEnumerator(); }
};
int g_StartProgram = -1;
struct CoStart_o : MonoBehaviour_o
{
    VO_CLASS();
};
IEnumeratorRef* CoStart_Start(CoStart_o*)
{
    g_Log.push_back("co:Start");
    return static_cast<IEnumeratorRef*>(static_cast<vo::Vo2ZozObject*>(NewSteps(g_StartProgram)));
}
void CoStart_Update(CoStart_o*)
{
    g_Log.push_back("co:Update");
}
#define COSTART_METHODS(METHOD)                          \
    METHOD(Start, CoStart_Start, vo::kMethodPrivate)     \
    METHOD(Update, CoStart_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(CoStart_o, vo::NoStatics, "Tests.dll", "Tests", "CoStart", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, COSTART_METHODS, nullptr)
} // namespace

TEST_F(MonoBehaviourLifecycleTest, AStartWrittenAsACoroutineRunsItsFirstPartBeforeTheFirstUpdate)
{
    vo::RegisterClass(CoStart_o::vo_Class());
    g_StartProgram = AddProgram("start", {{"null"}, {"end"}});
    GameObject& go = MakeObject("Co");
    MonoBehaviour* b = AddScript(go, CoStart_o::vo_Class());
    ASSERT_NE(nullptr, b->GetScriptCache());
    EXPECT_EQ(nullptr, b->GetMethod(kScriptSlotStart));
    EXPECT_NE(nullptr, b->GetMethod(kScriptSlotCoroutineStart));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ((Lines{"co:Start", "start:0", "co:Update", "--", "co:Update", "start:1", "--", "co:Update", "--"}),
              g_Log);
    EXPECT_TRUE(b->GetCoroutineList().IsEmpty());
}

// ---- The managed API's coroutine members ------------------------------------------

namespace
{
// "Class: message" of the managed exception fn raised, "" when none.
template <class Fn>
std::string RaisedBy(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* ex = e.GetException();
        return std::string(vo::ClassGetFullName(ex->klass)) + ": " +
               (ex->message != nullptr ? ScriptingStringToCppString(ex->message).c_str() : "");
    }
    return "";
}
} // namespace

TEST_F(MonoBehaviourLifecycleTest, TheManagedCoroutineMembersReachTheBehaviour)
{
    MonoBehaviour* owner = MakeOwner();
    Frame();
    g_Log.clear();
    auto* self = static_cast<MonoBehaviour_o*>(owner->GetInstance());
    ASSERT_NE(nullptr, self);
    DorodEngine::Coroutine_o* handle =
        self->StartCoroutine(NewSteps(AddProgram("m", {{"null"}, {"null"}, {"null"}})));
    ASSERT_NE(nullptr, handle);
    Frame();
    Frame();
    self->StopCoroutine(handle);
    Frame();
    Steps_o* byEnumerator = NewSteps(AddProgram("e", {{"null"}, {"null"}}));
    g_Held.push_back(self->StartCoroutine(byEnumerator));
    self->StopCoroutine(byEnumerator);
    g_Held.push_back(
        self->StartCoroutine(NewSteps(AddProgram("all", {{"null"}, {"null"}}))));
    self->StopAllCoroutines();
    Frame();
    EXPECT_EQ((Lines{"m:0", "--", "m:1", "--", "--", "e:0", "all:0", "--"}), Without("99:"));
    EXPECT_TRUE(owner->GetCoroutineList().IsEmpty());
    handle->Finalize();

    // By name: a missing method is the error and a null handle.
    LogCapture log;
    EXPECT_EQ(nullptr, self->StartCoroutine(vo::StringNew("Nope")));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Coroutine 'Nope' couldn't be started!"));

    // The checks: null routines, and a receiver that is not a script.
    EXPECT_EQ("System.NullReferenceException: (null)",
              RaisedBy([&] { self->StartCoroutine(static_cast<vo::Vo2ZozObject*>(nullptr)); }));
    EXPECT_EQ("System.NullReferenceException: (null)",
              RaisedBy([&] { self->StopCoroutine(static_cast<DorodEngine::Coroutine_o*>(nullptr)); }));
    // (The game object's wrapper: an engine object that is no script.)
    ScriptingObjectPtr transform =
        CreateScriptingWrapperForObject(DorodEngine::Object_o::vo_Class(), &owner->GetGameObject());
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ("System.ArgumentException: Coroutines can only be started from a MonoBehaviour", RaisedBy([&] {
                  (static_cast<MonoBehaviour_o*>(transform))->StartCoroutine(NewSteps(AddProgram("x", {{"null"}})));
              }));
    EXPECT_EQ("System.ArgumentException: Coroutines can only be stopped on a MonoBehaviour",
              RaisedBy([&] { (static_cast<MonoBehaviour_o*>(transform))->StopAllCoroutines(); }));
}

// ---- Script assets and re-entrant destruction ------------------------------------

namespace
{
struct AssetRecorder_o : DorodEngine::ScriptableObject_o
{
    VO_CLASS();
};
void AssetRecorder_Awake(AssetRecorder_o*)
{
    g_Log.push_back("asset:Awake");
}
void AssetRecorder_OnEnable(AssetRecorder_o*)
{
    g_Log.push_back("asset:OnEnable");
}
void AssetRecorder_OnDisable(AssetRecorder_o*)
{
    g_Log.push_back("asset:OnDisable");
}
#define ASSETRECORDER_METHODS(METHOD)                                \
    METHOD(Awake, AssetRecorder_Awake, vo::kMethodPrivate)           \
    METHOD(OnEnable, AssetRecorder_OnEnable, vo::kMethodPrivate)     \
    METHOD(OnDisable, AssetRecorder_OnDisable, vo::kMethodPrivate)
VO_DEFINE_CLASS(AssetRecorder_o, vo::NoStatics, "Tests.dll", "Tests", "AssetRecorder", DorodEngine::ScriptableObject_o,
                vo::kClassPublic, VO_NO_FIELDS, ASSETRECORDER_METHODS, nullptr)
} // namespace

TEST_F(MonoBehaviourLifecycleTest, AScriptAssetGetsAwakeAndOnEnableWhenLoadedAndOnDisableBeforeUnload)
{
    vo::RegisterClass(AssetRecorder_o::vo_Class());
    auto* asset = static_cast<MonoBehaviour*>(Produce(TypeOf<MonoBehaviour>()));
    asset->SetScriptFromClass(AssetRecorder_o::vo_Class());
    ASSERT_EQ(kScriptKindScriptableObject, asset->GetScriptKind());
    asset->AwakeAfterLoad(3);
    // A second load-time awake does not repeat Awake.
    asset->AwakeAfterLoad(3);
    EXPECT_TRUE(asset->NotifyScriptableObjectUnload());
    EXPECT_EQ((Lines{"asset:Awake", "asset:OnEnable", "asset:OnDisable"}), g_Log);
    LogCapture log;
    EXPECT_EQ(nullptr,
              asset->StartCoroutineFromEnumerator(NewSteps(AddProgram("never", {{"null"}}))));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Coroutine couldn't be started because the the game object 'AssetRecorder' "
                                           "is inactive!") +
                      log.Count(LogType_Error, "Coroutine couldn't be started because the the game object '' is "
                                               "inactive!"));
    DestroySingleObject(asset);
}

TEST_F(MonoBehaviourLifecycleTest, DestroyingABehaviourFromItsOwnOnDestroyIsRefusedAndOnDestroyComesOnce)
{
    GameObject& go = MakeObject("A");
    MonoBehaviour* b = AddRecorder(go, 1);
    const InstanceID id = b->GetInstanceID();
    g_Actions["1:OnDestroy"] = [&]() { DestroyObjectHighLevel(b); };
    Frame();
    g_Log.clear();
    LogCapture log;
    DestroyObjectHighLevel(b);
    EXPECT_EQ((Lines{"1:OnDisable", "1:OnDestroy"}), g_Log);
    EXPECT_EQ(nullptr, FindObjectInRegistry(id));
    EXPECT_GE(log.Count(), 1u);
    // And the prepare step run a second time says so itself.
    GameObject& other = MakeObject("B");
    MonoBehaviour* c = AddRecorder(other, 2);
    c->GameObjectWillBeDestroyed();
    g_Log.clear();
    c->GameObjectWillBeDestroyed();
    EXPECT_TRUE(g_Log.empty());
    EXPECT_EQ(1u, log.Count(LogType_Error, "DestroyImmediate should not be called on the same game object when "
                                           "destroying a MonoBehaviour"));
}

#undef RECORDER_FIELDS
#undef RECORDER_MESSAGE
#undef RECORDER_METHODS
#undef EARLYRECORDER_METHODS
#undef STEPS_FIELDS
#undef STEPS_METHODS
#undef COSTART_METHODS
#undef ASSETRECORDER_METHODS
