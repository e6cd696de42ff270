#include "Managed/Game/Testing/GameTestFixture.h"

#include "Classes/Dorod/Testing/GameCenterShellTesting.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

namespace gametest
{
void GameTest::SetUpTestSuite()
{
    // The game centre's assembly is opened as the player opens it, so that
    // the shell finds its platform by name.
    StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly,
                           {DorodEngine::kGameCenterModuleAssembly});
    if (s_Manager != nullptr)
        gamecentretest::StartShellGameCenter();
}

void GameTest::TearDownTestSuite()
{
    SpaceShooter::ResetAllSingletonsForTests();
    gamecentretest::StopShellGameCenter();
    StopEngineScripting();
}

namespace
{
// What StartWebRequests made, and so StopWebRequests takes down.
bool s_GameTestMadeFileSystem = false;
bool s_GameTestMadeJobSystem = false;
} // namespace

void GameTest::StartWebRequests()
{
    s_GameTestMadeFileSystem = GetFileSystem() == nullptr;
    if (s_GameTestMadeFileSystem)
        CreateFileSystem();
    s_GameTestMadeJobSystem = GetJobScheduler() == nullptr;
    if (s_GameTestMadeJobSystem)
        InitializeJobSystem(0);
    InitializeDorodWebRequestModule();
}

void GameTest::StopWebRequests()
{
    CleanupDorodWebRequestModule();
    if (s_GameTestMadeJobSystem)
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
    if (s_GameTestMadeFileSystem)
        DestroyFileSystem();
    s_GameTestMadeJobSystem = false;
    s_GameTestMadeFileSystem = false;
}

void GameTest::OnFrameStart(float)
{
    if (BackgroundWorker* worker = GetBackgroundWorker())
        worker->RunMainThreadCallbacks();
    gamecentretest::RunShellGameCenterAnswers();
}

void GameTest::OnFrameEnd()
{
    gamecentretest::DeliverShellGameCenterResult();
}

void GameTest::SetUp()
{
    ManagedFrameTest::SetUp();
    m_Before = LiveGameObjects();
}

std::set<InstanceID> GameTest::LiveGameObjects()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), found, false);
    std::set<InstanceID> ids;
    for (Object* o : found)
        ids.insert(o->GetInstanceID());
    return ids;
}

void GameTest::DestroyLeftovers()
{
    // A few sweeps: an object's OnDestroy may make a singleton's object.
    for (int sweep = 0; sweep < 4; ++sweep)
    {
        bool destroyed = false;
        for (InstanceID id : LiveGameObjects())
            if (m_Before.count(id) == 0)
                if (Object* o = FindObjectInRegistry(id))
                {
                    const Transform* t = static_cast<GameObject*>(o)->QueryComponent<Transform>();
                    if (t == nullptr || t->GetParent() == nullptr)
                    {
                        DestroyObjectHighLevel(o);
                        destroyed = true;
                    }
                }
        if (!destroyed)
            return;
    }
}

void GameTest::TearDown()
{
    SpaceShooter::GameLog_o::ClearConsole();
    // The game centre's answers and results of the test go with it.
    gamecentretest::ResetShellGameCenter();
    // A director's start-up sets the tube projection up for its screen.
    SpaceShooter::TubeProjection_o::ResetForTests();
    ManagedFrameTest::TearDown();
    // The next test finds or makes its own singletons.
    SpaceShooter::ResetAllSingletonsForTests();
}
} // namespace gametest
