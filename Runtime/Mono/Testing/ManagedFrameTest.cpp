/*
 * Runs managed code through engine frames on a clock that moves only when a test moves it. The
 * suite start loads the test assemblies once, then each test's set-up swaps in its own time and
 * delayed-call managers and points the engine's time source at m_Clock. Frame advances that clock
 * and drives the update passes in a fixed order. Tear-down destroys what the test made, collects
 * garbage and puts the previous managers back.
 */
#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include "Managed/DorodEngine/Transform.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

void ManagedFrameTest::StartManagedFrameSuite(const char* testAssembly,
                                              ScriptingAssemblyClassRegistration registerClasses,
                                              std::initializer_list<const char*> moreAssemblies,
                                              void (*afterStart)())
{
    StartEngineScripting(testAssembly, registerClasses);
    if (s_Manager != nullptr)
    {
        if (moreAssemblies.size() != 0)
        {
            // New names go in after the first two entries, so the list must already hold at least
            // two. Stepping past each inserted name keeps the caller's order: A, B, C with X, Y
            // added becomes A, B, X, Y, C.
            auto at = s_Manager->m_AssemblyNames.begin() + 2;
            for (const char* name : moreAssemblies)
                at = s_Manager->m_AssemblyNames.insert(at, core::string(name)) + 1;
            LogCapture reawake;
            s_Manager->AwakeAfterLoad(0);
        }
        if (afterStart != nullptr)
            afterStart();
    }
    SetScriptingExceptionsFatal(false);
}

double ManagedFrameTest::ReadClock(void* clock)
{
    return *static_cast<const double*>(clock);
}

namespace
{
template <class T> T* ProduceManager()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
}
} // namespace

void ManagedFrameTest::SetUp()
{
    // A failure here leaves SetUp before any manager is replaced, yet TearDown still runs; its
    // null check on m_Time covers that case.
    ASSERT_NE(nullptr, s_Manager) << "the scripting runtime did not start";
    m_Clock = 0.0;
    SetTimeSinceStartupSource(&ManagedFrameTest::ReadClock, &m_Clock);
    m_OldTime = GetGameManager(kTimeManager);
    m_OldCalls = GetGameManager(kDelayedCallManager);
    m_Time = ProduceManager<TimeManager>();
    m_Calls = ProduceManager<DelayedCallManager>();
    SetGameManager(kTimeManager, m_Time);
    SetGameManager(kDelayedCallManager, m_Calls);
    // The two first-frame updates after a reset: one only counts the frame,
    // the next advances by the first-frame step; after them each update
    // follows the clock.
    m_Time->ResetTime(true);
    m_Time->Update();
    m_Time->Update();
}

void ManagedFrameTest::TearDown()
{
    // Newest first, so a child made after its parent goes before it. Looking up the ID skips
    // objects the test has already destroyed.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        if (Object* o = FindObjectInRegistry(*it))
            DestroyObjectHighLevel(o);
    m_Made.clear();
    DestroyLeftovers();
    // The handles must go before the collection below, since they would keep their targets alive.
    for (uint32_t handle : m_Kept)
        vo::GCHandleFree(handle);
    m_Kept.clear();
    EngineScriptingTest::TearDown();
    // What the test left unreferenced is collected and finalised now (the
    // managed records of coroutines among it free their engine records), so
    // that a leak check at the end of the program sees none of it.
    testgarbage::CollectTestGarbage();
    if (m_Time == nullptr)
        return;
    // The old managers return to their slots before the test's own are destroyed, so no slot is
    // left pointing at a destroyed manager.
    SetGameManager(kTimeManager, m_OldTime);
    SetGameManager(kDelayedCallManager, m_OldCalls);
    DestroySingleObject(m_Calls);
    DestroySingleObject(m_Time);
    m_Calls = nullptr;
    m_Time = nullptr;
    SetTimeSinceStartupSource(nullptr, nullptr);
}

DorodEngine::GameObject_o* ManagedFrameTest::MakeObject(const char* name, DorodEngine::GameObject_o* parent,
                                                        bool active)
{
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
    if (go == nullptr)
    {
        ADD_FAILURE() << "no game object was made for " << name;
        return nullptr;
    }
    m_Made.push_back(go->GetInstanceID());
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    if (!active)
        go->SetActive(false);
    return go;
}

void ManagedFrameTest::Frame(float deltaTime)
{
    // The clock moves before the time manager reads it: from 0, two calls with 0.5 leave it at
    // 1.0.
    m_Clock += static_cast<double>(deltaTime);
    m_Time->Update();
    OnFrameStart(deltaTime);
    m_Calls->Update(DelayedCallEarlyPass);
    GetBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    GetLateBehaviourManager().Update();
    // The frame pass runs a second time to reach calls that became due during the late update.
    m_Calls->Update(DelayedCallFramePass);
    OnFrameRender();
    m_Calls->Update(DelayedCallEndOfFrame);
    OnFrameEnd();
}

void ManagedFrameTest::Frames(int count, float deltaTime)
{
    for (int i = 0; i < count; ++i)
        Frame(deltaTime);
}

void ManagedFrameTest::SetTimeScale(float scale)
{
    m_Time->SetTimeScale(scale);
}
