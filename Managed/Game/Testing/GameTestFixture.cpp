#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

namespace gametest
{
void GameTest::SetUpTestSuite()
{
    StartEngineScripting(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
    SetScriptingExceptionsFatal(false);
}

void GameTest::TearDownTestSuite()
{
    StopEngineScripting();
}

double GameTest::ReadClock(void* clock)
{
    return *static_cast<const double*>(clock);
}

void GameTest::SetUp()
{
    ASSERT_NE(nullptr, s_Manager) << "the scripting runtime did not start";
    m_Clock = 0.0;
    SetTimeSinceStartupSource(&GameTest::ReadClock, &m_Clock);
    m_OldTime = GetGameManager(kTimeManager);
    m_OldCalls = GetGameManager(kDelayedCallManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone,
                                                       kMemManager, kCreateObjectDefault));
    m_Calls = static_cast<DelayedCallManager*>(Object::Produce(TypeOf<DelayedCallManager>(),
                                                               TypeOf<DelayedCallManager>(), kInstanceIDNone,
                                                               kMemManager, kCreateObjectDefault));
    SetGameManager(kTimeManager, m_Time);
    SetGameManager(kDelayedCallManager, m_Calls);
    // The two first-frame updates after a reset: one only counts the frame,
    // the next advances by the first-frame step; after them each update
    // follows the clock.
    m_Time->ResetTime(true);
    m_Time->Update();
    m_Time->Update();
}

void GameTest::TearDown()
{
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        if (Object* o = FindObjectInRegistry(*it))
            DestroyObjectHighLevel(o);
    m_Made.clear();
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
    SetGameManager(kTimeManager, m_OldTime);
    SetGameManager(kDelayedCallManager, m_OldCalls);
    DestroySingleObject(m_Calls);
    DestroySingleObject(m_Time);
    m_Calls = nullptr;
    m_Time = nullptr;
    SetTimeSinceStartupSource(nullptr, nullptr);
}

DorodEngine::GameObject_o* GameTest::MakeObject(const char* name, DorodEngine::GameObject_o* parent, bool active)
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

void GameTest::Frame(float deltaTime)
{
    m_Clock += static_cast<double>(deltaTime);
    m_Time->Update();
    m_Calls->Update(DelayedCallEarlyPass);
    GetBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    GetLateBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    m_Calls->Update(DelayedCallEndOfFrame);
}

void GameTest::Frames(int count, float deltaTime)
{
    for (int i = 0; i < count; ++i)
        Frame(deltaTime);
}

void GameTest::SetTimeScale(float scale)
{
    m_Time->SetTimeScale(scale);
}
} // namespace gametest
