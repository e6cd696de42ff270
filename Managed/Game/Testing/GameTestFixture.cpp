/*
 * Brackets each test with a known engine state: SetUp resets the sound studio, loads a generated
 * bank and records which game objects exist, and TearDown clears what the test left behind.
 * DestroyLeftovers compares the live objects with that record, so the record must be taken before
 * the test makes anything. The suite functions start and stop the parts that outlive single tests,
 * and the web request pair remembers what it created itself. The frame hooks pump queued callbacks
 * and messages at the two ends of each stepped frame.
 */
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Classes/Dorod/Testing/GameCenterShellTesting.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Platform/AudioStudio/BankFile.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/NativeMessageDelivery.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace gametest
{
void GameTest::SetUpTestSuite()
{
    // The game centre's assembly is opened as the player opens it, so that
    // the shell finds its platform by name.
    StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly,
                           {DorodEngine::kGameCenterModuleAssembly});
    // The shell's game centre is started only if the scripting start above has left a manager.
    if (s_Manager != nullptr)
        gamecentretest::StartShellGameCenter();
}

void GameTest::TearDownTestSuite()
{
    // Singletons are reset first and scripting stops last, so both earlier steps still run with
    // the runtime up.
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
    // Whether a file system exists is noted before one is created; asked afterwards, the answer
    // would be yes either way and StopWebRequests could not tell its own from one that was already
    // there. The job system below is handled the same way, and the module comes up after both.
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
    // Taken down in the reverse order of StartWebRequests: the module goes while the job system
    // and the file system still exist.
    CleanupDorodWebRequestModule();
    if (s_GameTestMadeJobSystem)
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
    if (s_GameTestMadeFileSystem)
        DestroyFileSystem();
    // With the flags cleared, a further stop without a start does not destroy a system that
    // someone else has made since.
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
    // Player-loop slot 90: the native plug-ins' messages.
    DeliverNativeMessages();
    gamecentretest::DeliverShellGameCenterResult();
}

const char* const* GameTest::TestSoundPaths()
{
    // The closing null ends the loop in LoadTestSounds, so a new path must go before it.
    static const char* const paths[] = {
        "event:/a", "event:/alone", "event:/arm/strike", "event:/b", "event:/beat", "event:/bench", "event:/boss",
        "event:/boss/alert", "event:/boss/attack", "event:/boss/first", "event:/boss/pattern", "event:/boss/ring",
        "event:/boss/second", "event:/boss/shot", "event:/boss/third", "event:/boss/turret-loop",
        "event:/gunner/attack", "event:/gunner/spawn", "event:/hit", "event:/hop", "event:/hud/count",
        "event:/hud/gauge_fill", "event:/hum", "event:/impact", "event:/loop", "event:/other", "event:/roar",
        "event:/ship/downed", "event:/ship/drift", "event:/shot", "event:/step", "event:/strike", "event:/tail",
        "event:/thud", "event:/tunnel/whoosh", "event:/ui/browse", "event:/ui/popup", "event:/ui/tick",
        "event:/in", "event:/warp", "event:/flash", "event:/calm", nullptr};
    return paths;
}

const char* const* GameTest::TestSoundParameters()
{
    static const char* const names[] = {"Intensity", "Level", "Pulse", "Open", "End", nullptr};
    return names;
}

void GameTest::LoadTestSounds()
{
    audiostudio::BankData data;
    // The order of the two buses matters: an event names its bus by index, and the 1 set below
    // means the second one pushed, "bus:/Sounds".
    data.buses.push_back({"bus:/Music", 1.0f});
    data.buses.push_back({"bus:/Sounds", 1.0f});
    uint8_t serial = 0;
    for (const char* const* path = TestSoundPaths(); *path != nullptr; ++path)
    {
        audiostudio::EventData event;
        event.path = *path;
        event.id.bytes[0] = 0x7E;
        // Counts from 1 for the first path and gives each event its own id. The count is one byte,
        // so ids stay distinct for up to 256 paths; a 257th would repeat the first.
        event.id.bytes[15] = ++serial;
        event.bus = 1;
        for (const char* const* name = TestSoundParameters(); *name != nullptr; ++name)
        {
            audiostudio::ParameterData parameter;
            parameter.name = *name;
            parameter.minimum = -100.0f;
            parameter.maximum = 100.0f;
            event.parameters.push_back(parameter);
        }
        data.events.push_back(std::move(event));
    }
    // Through the file format both ways, as a bank file reaches the studio.
    const std::vector<uint8_t> bytes = audiostudio::WriteBankData(data);
    audiostudio::BankData read;
    std::string error;
    // A failed assertion returns from this function, so the bank is filled only with data that was
    // read back successfully.
    ASSERT_TRUE(audiostudio::ReadBankData(bytes.data(), bytes.size(), read, error)) << error;
    audiostudio::System::Get().LoadBank("GameTestSounds")->Fill(std::move(read));
}

void GameTest::SetUp()
{
    ManagedFrameTest::SetUp();
    audiostudio::System::Get().Reset();
    LoadTestSounds();
    // Taken last, so that objects made by the base set-up count as existing before the test and
    // are spared by DestroyLeftovers.
    m_Before = LiveGameObjects();
}

std::set<InstanceID> GameTest::LiveGameObjects()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), found, false);
    // IDs are returned instead of pointers because an ID can still be looked up, and found
    // missing, after its object has been destroyed.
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
        // The loop runs over a copied set, so destroying objects does not disturb it. An ID may
        // have lost its object earlier in the same sweep, hence the lookup before each use.
        for (InstanceID id : LiveGameObjects())
            if (m_Before.count(id) == 0)
                if (Object* o = FindObjectInRegistry(id))
                {
                    // Only objects without a parent are destroyed directly, since children go with
                    // their root. An object without a transform is treated as a root.
                    const Transform* t = static_cast<GameObject*>(o)->QueryComponent<Transform>();
                    if (t == nullptr || t->GetParent() == nullptr)
                    {
                        DestroyObjectHighLevel(o);
                        destroyed = true;
                    }
                }
        // A sweep that destroys nothing ends the work. If sweep 0 removes a root whose OnDestroy
        // makes a new object, sweep 1 removes that one and sweep 2 finds nothing and returns.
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
    // Objects are destroyed before the singletons are forgotten, because an OnDestroy may still
    // make a singleton; the reset that follows then clears that handle too.
    ManagedFrameTest::TearDown();
    // The next test finds or makes its own singletons.
    SpaceShooter::ResetAllSingletonsForTests();
    audiostudio::System::Get().Reset();
}
} // namespace gametest
