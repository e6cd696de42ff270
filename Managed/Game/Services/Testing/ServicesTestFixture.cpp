#include "Managed/Game/Services/Testing/ServicesTestFixture.h"

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <set>

namespace servicestest
{
namespace
{
ScriptingAssemblyPtr RegisterGameAssemblyForTests()
{
    return SpaceShooter::RegisterGameAssembly();
}

template <class T> T* Produce(MemLabel label)
{
    return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, label, kCreateObjectDefault));
}

// The instance IDs of every live game object.
std::set<InstanceID> LiveGameObjects()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), found, false);
    std::set<InstanceID> ids;
    for (Object* o : found)
        ids.insert(o->GetInstanceID());
    return ids;
}
} // namespace

void ServicesTest::SetUpTestSuite()
{
    StartEngineScripting(SpaceShooter::kGameAssembly, &RegisterGameAssemblyForTests);
    SetScriptingExceptionsFatal(false);
}

void ServicesTest::TearDownTestSuite()
{
    StopEngineScripting();
}

double ServicesTest::ReadClock(void* clock)
{
    return *static_cast<const double*>(clock);
}

void ServicesTest::SetUp()
{
    ASSERT_NE(nullptr, s_Manager) << "the scripting runtime did not start";
    m_Before = LiveGameObjects();
    m_Clock = 0.0;
    SetTimeSinceStartupSource(&ServicesTest::ReadClock, &m_Clock);
    m_OldTime = GetGameManager(kTimeManager);
    m_OldCalls = GetGameManager(kDelayedCallManager);
    m_OldInput = GetGameManager(kInputManager);
    m_Time = Produce<TimeManager>(kMemManager);
    m_Calls = Produce<DelayedCallManager>(kMemManager);
    m_Input = Produce<InputManager>(kMemManager);
    SetGameManager(kTimeManager, m_Time);
    SetGameManager(kDelayedCallManager, m_Calls);
    SetGameManager(kInputManager, m_Input);
    m_Time->ResetTime(true);
    m_Time->Update();
    m_Time->Update();
}

void ServicesTest::TearDown()
{
    // Everything the test made, and what the code under test made for it
    // (singleton objects, pool roots, clones), goes.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        if (Object* o = FindObjectInRegistry(*it))
            DestroyObjectHighLevel(o);
    m_Made.clear();
    for (InstanceID id : LiveGameObjects())
        if (m_Before.count(id) == 0)
            if (Object* o = FindObjectInRegistry(id))
            {
                const Transform* t = static_cast<GameObject*>(o)->QueryComponent<Transform>();
                if (t == nullptr || t->GetParent() == nullptr)
                    DestroyObjectHighLevel(o);
            }
    for (uint32_t handle : m_Kept)
        vo::GCHandleFree(handle);
    m_Kept.clear();
    EngineScriptingTest::TearDown();
    testgarbage::CollectTestGarbage();
    if (m_Time == nullptr)
        return;
    SetGameManager(kTimeManager, m_OldTime);
    SetGameManager(kDelayedCallManager, m_OldCalls);
    SetGameManager(kInputManager, m_OldInput);
    DestroySingleObject(m_Input);
    DestroySingleObject(m_Calls);
    DestroySingleObject(m_Time);
    m_Input = nullptr;
    m_Calls = nullptr;
    m_Time = nullptr;
    SetTimeSinceStartupSource(nullptr, nullptr);
}

DorodEngine::GameObject_o* ServicesTest::MakeObject(const char* name, DorodEngine::GameObject_o* parent, bool active)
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

void ServicesTest::Frame(float deltaTime)
{
    m_Clock += static_cast<double>(deltaTime);
    m_Time->Update();
    m_Input->ProcessInput(deltaTime);
    m_Calls->Update(DelayedCallEarlyPass);
    GetBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    GetLateBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    m_Calls->Update(DelayedCallEndOfFrame);
    m_Input->InputEndFrame();
}

void ServicesTest::Frames(int count, float deltaTime)
{
    for (int i = 0; i < count; ++i)
        Frame(deltaTime);
}
} // namespace servicestest
