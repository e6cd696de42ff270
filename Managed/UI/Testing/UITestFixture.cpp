#include "Managed/UI/Testing/UITestFixture.h"

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/UI/CanvasManager.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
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

namespace uitest
{
vo::ImageInfo* RegisterUITestClasses()
{
    return vo::RegisterAssemblyClasses(kUITestAssembly);
}

namespace
{
ScriptingAssemblyPtr RegisterUITestAssembly()
{
    return RegisterUITestClasses();
}
} // namespace

void UITest::SetUpTestSuite()
{
    StartEngineScripting(kUITestAssembly, &RegisterUITestAssembly);
    if (s_Manager == nullptr)
        return;
    // The assemblies below the UI that it meets as engine classes: the text
    // module (the vertex record of the canvas streams) and the UI module (the
    // managed canvases, groups and renderers), opened as the player does.
    s_Manager->m_AssemblyNames.insert(s_Manager->m_AssemblyNames.begin() + 2,
                                      core::string(DorodEngine::kTextRenderingModuleAssembly));
    s_Manager->m_AssemblyNames.insert(s_Manager->m_AssemblyNames.begin() + 3,
                                      core::string(DorodEngine::kUIModuleAssembly));
    {
        LogCapture reawake;
        s_Manager->AwakeAfterLoad(0);
    }
    // What loading the UI assembly does in the player (the manager here
    // loads the engine's assemblies and the tests' only).
    DorodEngine::UI::RegisterUIClasses();
    SetScriptingExceptionsFatal(false);
}

void UITest::TearDownTestSuite()
{
    StopEngineScripting();
}

double UITest::ReadClock(void* clock)
{
    return *static_cast<const double*>(clock);
}

void UITest::SetUp()
{
    ASSERT_NE(nullptr, s_Manager) << "the scripting runtime did not start";
    m_Clock = 0.0;
    SetTimeSinceStartupSource(&UITest::ReadClock, &m_Clock);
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

void UITest::TearDown()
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

DorodEngine::GameObject_o* UITest::MakeObject(const char* name, DorodEngine::GameObject_o* parent, bool active)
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

void UITest::Frame(float deltaTime)
{
    m_Clock += static_cast<double>(deltaTime);
    m_Time->Update();
    m_Calls->Update(DelayedCallEarlyPass);
    GetBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    GetLateBehaviourManager().Update();
    m_Calls->Update(DelayedCallFramePass);
    UI::GetCanvasManager().WillRenderCanvases();
    m_Calls->Update(DelayedCallEndOfFrame);
}

void UITest::Frames(int count, float deltaTime)
{
    for (int i = 0; i < count; ++i)
        Frame(deltaTime);
}

void UITest::SetTimeScale(float scale)
{
    m_Time->SetTimeScale(scale);
}
} // namespace uitest
