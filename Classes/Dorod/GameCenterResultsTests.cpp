// Game-centre answers on their two roads into the managed platform: queued
// results one a frame in order through slot 111, a result queued while one is
// delivered waiting for the next frame, an exception that still retires its
// record, the references a waiting record holds surviving collections, and
// the attach path of a thread that is not the main one.
#include "Classes/Dorod/GameCenterResults.h"

#include "Classes/Dorod/GameCenterNatives.h"
#include "Classes/Dorod/GameCenterRecords.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine::SocialPlatforms;
using namespace DorodEngine::SocialPlatforms::GameCenter;

const char kGameCenterTestAssembly[] = "DorodEngine.GameCenterModule.dll";

std::vector<std::string> g_Delivered;
std::vector<std::thread::id> g_Threads;
bool g_RequeueOnReset = false;

// A script's callbacks over the platform's answering methods: each records
// its tag and what arrives; a tag of 100 and more raises when it fails.
VO_MANAGED_CLASS(TestCallback, vo::Object_o, kGameCenterTestAssembly, "GameCenterResultsTests", vo::kClassPublic,
    FIELD(Public, int32_t, id),
    METHOD(Public, void, OnFlag, (bool success)),
    METHOD(Public, void, OnSignIn, (bool success, vo::Vo2ZozString* error)),
    METHOD(Public, void, OnUsers, (UserProfileArray * users)),
    METHOD(Public, void, OnReset, (bool success)),
    METHOD(Public, void, OnAchievements, (AchievementArray * achievements)));
// A score record whose low half is 64 bits wide: the layout check's fault.
VO_MANAGED_STRUCT(GcScoreDataWide, kGameCenterTestAssembly, "GameCenterResultsTests", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Category),
    FIELD(Public, int64_t, m_ValueLow),
    FIELD(Public, int32_t, m_ValueHigh),
    FIELD(Public, int32_t, m_Date),
    FIELD(Public, vo::Vo2ZozString*, m_FormattedValue),
    FIELD(Public, vo::Vo2ZozString*, m_PlayerID),
    FIELD(Public, int32_t, m_Rank));
VO_DEFINE_TYPE(GcScoreDataWide_v);
VO_DEFINE_TYPE(TestCallback_o);

void TestCallback_o::OnFlag(bool success)
{
    g_Delivered.push_back("flag " + std::to_string(id) + " " + std::to_string(success));
    if (!success && id >= 100)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "progress handler failed"));
}
void TestCallback_o::OnSignIn(bool success, vo::Vo2ZozString* error)
{
    g_Delivered.push_back("authenticate " + std::to_string(success) + " " +
                          (error == nullptr ? std::string("null") : std::string(ScriptingStringToCppString(error).c_str())));
    g_Threads.push_back(std::this_thread::get_id());
}
void TestCallback_o::OnUsers(UserProfileArray*)
{
    g_Delivered.push_back("users " + std::to_string(id));
    g_Threads.push_back(std::this_thread::get_id());
}
void TestCallback_o::OnReset(bool success)
{
    g_Delivered.push_back("reset " + std::to_string(success));
    if (g_RequeueOnReset)
    {
        g_RequeueOnReset = false;
        GameCenterQueueInt("TriggerResetAchievementCallback", 0);
    }
}
void TestCallback_o::OnAchievements(AchievementArray*)
{
    g_Delivered.push_back("achievements " + std::to_string(id));
    g_Threads.push_back(std::this_thread::get_id());
}

TestCallback_o* NewProbe(int32_t id)
{
    auto* probe = vo::New<TestCallback_o>();
    probe->id = id;
    return probe;
}
template <class Delegate> Delegate* ProbeDelegate(int32_t id, const char* method, int parameters)
{
    return Delegate::New(NewProbe(id), vo::ClassGetMethod(TestCallback_o::vo_Class(), method, parameters));
}

class GameCenterResultsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(DorodEngine::kGameCenterModuleAssembly, &DorodEngine::RegisterGameCenterModuleClasses);
        // The platform's natives, over a device without the service: the
        // sign-in answers read an empty local player.
        SetGameKitMissingForTests(true);
        RegisterGameCenterInternalCalls();
        GetGameCenterScriptingClasses();
        InstallGameCenterDeliveryStep();
    }
    static void TearDownTestSuite()
    {
        GetPlayerLoopCallbacks().gameCenterCallbacks = nullptr;
        ResetGameCenterNativesForTests();
        SetGameKitMissingForTests(false);
        StopEngineScripting();
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        g_Delivered.clear();
        g_Threads.clear();
        g_RequeueOnReset = false;
        GameCenterPlatform_o::ResetForTests();
        // The local user the sign-in answers fill in, and the reset's callback.
        DorodEngine::Social_o::get_localUser();
        GameCenterPlatform_o::vo_GetStatics()->s_ResetCallback = ProbeDelegate<SuccessCallback_o>(0, "OnReset", 1);
        m_StrongHandles = RecordHandles();
    }
    void TearDown() override
    {
        GameCenterDropPendingResults();
        vo::SetGCStressMode(false);
        EngineScriptingTest::TearDown();
    }

    // A script's callback held by a strong handle, as the natives take one.
    static ScriptingGCHandle NewCallback(int32_t id)
    {
        ScriptingGCHandle handle;
        handle.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ProbeDelegate<SuccessCallback_o>(id, "OnFlag", 1)));
        return handle;
    }
    static ScriptingGCHandle NewUsersCallback(int32_t id)
    {
        ScriptingGCHandle handle;
        handle.AcquireStrong(
            reinterpret_cast<ScriptingObjectPtr>(ProbeDelegate<UserProfilesCallback_o>(id, "OnUsers", 1)));
        return handle;
    }

    // Strong handles other than the engine's textures' (each sign-in answer
    // reads the local player's picture: a new placeholder on a device
    // without the service), the platform's picture let go first.
    static size_t RecordHandles()
    {
        ResetGameCenterNativesForTests();
        dynamic_array<Object*> textures;
        FindObjectsOfTypeInRegistry(TypeOf<Texture2D>(), textures, false);
        return vo::GCHandleCount(vo::kGCHandleKindStrong) - textures.size();
    }

    // One frame's run of slot 111, with a sign-in waiting for its answer.
    static void RunFrameStep()
    {
        GameCenterPlatform_o::vo_GetStatics()->s_SignInCallback = ProbeDelegate<SignInCallback_o>(0, "OnSignIn", 2);
        GetPlayerLoopCallbacks().gameCenterCallbacks();
    }

    size_t m_StrongHandles = 0;
};

TEST_F(GameCenterResultsTest, QueuedResultsArriveOnePerFrameInQueueingOrder)
{
    ASSERT_EQ(GetPlayerLoopCallbacks().gameCenterCallbacks, &GameCenterDeliverCallbacks);
    RunFrameStep(); // an empty queue: nothing
    EXPECT_TRUE(g_Delivered.empty());

    ScriptingGCHandle first = NewCallback(7);
    ScriptingGCHandle second = NewUsersCallback(8);
    GameCenterQueueCallbackInt("ScoreCallbackWrapper", first, 1);
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, "The player cancelled");
    GameCenterQueueCallback("TriggerUsersCallbackWrapper", second);
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 1, nullptr);
    // The records took the callers' handles over.
    EXPECT_FALSE(first.HasTarget());
    EXPECT_EQ(GameCenterPendingResultCount(), 4u);

    const std::vector<std::string> expected = {"flag 7 1", "authenticate 0 The player cancelled", "users 8",
                                               "authenticate 1 null"};
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        RunFrameStep();
        ASSERT_EQ(g_Delivered.size(), frame + 1);
        EXPECT_EQ(g_Delivered.back(), expected[frame]);
    }
    RunFrameStep();
    EXPECT_EQ(g_Delivered.size(), expected.size());
    EXPECT_EQ(RecordHandles(), m_StrongHandles);
}

TEST_F(GameCenterResultsTest, AResultQueuedDuringDeliveryWaitsForTheNextFrame)
{
    g_RequeueOnReset = true;
    GameCenterQueueInt("TriggerResetAchievementCallback", 1);
    ScriptingGCHandle callback = NewCallback(3);
    GameCenterQueueCallbackInt("ScoreCallbackWrapper", callback, 0);

    RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"reset 1"}));
    EXPECT_EQ(GameCenterPendingResultCount(), 2u);
    RunFrameStep();
    RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"reset 1", "flag 3 0", "reset 0"}));
}

TEST_F(GameCenterResultsTest, AnExceptionIsLoggedAndItsRecordStillRetired)
{
    ScriptingGCHandle failing = NewCallback(101);
    ScriptingGCHandle next = NewCallback(2);
    GameCenterQueueCallbackInt("ProgressCallbackWrapper", failing, 0);
    GameCenterQueueCallbackInt("ProgressCallbackWrapper", next, 1);
    {
        LogCapture log;
        RunFrameStep();
        EXPECT_TRUE(log.Contains(LogType_Exception, "progress handler failed"));
    }
    EXPECT_EQ(GameCenterPendingResultCount(), 1u);
    RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"flag 101 0", "flag 2 1"}));
    EXPECT_EQ(RecordHandles(), m_StrongHandles);
}

TEST_F(GameCenterResultsTest, UnknownMethodsCallNothingAndRetireTheirRecord)
{
    ScriptingGCHandle callback = NewCallback(4);
    GameCenterQueueCallbackInt("NoSuchWrapper", callback, 1);
    RunFrameStep();
    EXPECT_TRUE(g_Delivered.empty());
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    EXPECT_EQ(RecordHandles(), m_StrongHandles);
}

TEST_F(GameCenterResultsTest, OrderHoldsAcrossAQueueThatWrapsAndGrows)
{
    std::vector<std::string> expected;
    int next = 0;
    auto queue = [&](int count) {
        for (int i = 0; i < count; ++i, ++next)
        {
            ScriptingGCHandle callback = NewCallback(next);
            GameCenterQueueCallbackInt("ScoreCallbackWrapper", callback, 1);
            expected.push_back("flag " + std::to_string(next) + " 1");
        }
    };
    queue(12);
    for (int i = 0; i < 9; ++i)
        RunFrameStep();
    queue(30); // wraps around the start of the slots, then grows
    while (GameCenterPendingResultCount() > 0)
        RunFrameStep();
    EXPECT_EQ(g_Delivered, expected);
}

TEST_F(GameCenterResultsTest, AnAddressArgumentIsRefusedAndItsCallbackReleased)
{
    // A record's address would dangle by the time it is delivered.
    ScriptingGCHandle callback = NewCallback(6);
    int32_t local = 1;
    ScriptingArgumentList arguments;
    arguments.AddStruct(&local);
    LogCapture log;
    GameCenterQueueResult("ScoreCallbackWrapper", &callback, arguments);
    EXPECT_EQ(log.Count(LogType_Error, "Game centre result ScoreCallbackWrapper: argument 0 cannot wait for a later frame"), 1u);
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    EXPECT_FALSE(callback.HasTarget());
    EXPECT_EQ(RecordHandles(), m_StrongHandles);
}

TEST_F(GameCenterResultsTest, WaitingRecordsKeepTheirCallbacksAndStringsThroughCollections)
{
    // A collection before every managed allocation: the records' callback
    // objects and strings are reachable only through the queue.
    vo::SetGCStressMode(true);
    for (int i = 0; i < 3; ++i)
    {
        ScriptingGCHandle callback = NewCallback(10 + i);
        GameCenterQueueCallbackInt("ScoreCallbackWrapper", callback, 1);
        GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, ("error number " + std::to_string(i)).c_str());
    }
    for (int i = 0; i < 50; ++i)
        vo::ObjectNew(TestCallback_o::vo_Class());
    while (GameCenterPendingResultCount() > 0)
        RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"flag 10 1", "authenticate 0 error number 0", "flag 11 1",
                                                     "authenticate 0 error number 1", "flag 12 1",
                                                     "authenticate 0 error number 2"}));
    EXPECT_EQ(RecordHandles(), m_StrongHandles);
}

TEST_F(GameCenterResultsTest, DroppedRecordsReleaseTheirHandles)
{
    ScriptingGCHandle callback = NewCallback(5);
    GameCenterQueueCallbackInt("ScoreCallbackWrapper", callback, 1);
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, "dropped");
    EXPECT_GT(RecordHandles(), m_StrongHandles);
    GameCenterDropPendingResults();
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    EXPECT_EQ(RecordHandles(), m_StrongHandles);
    RunFrameStep();
    EXPECT_TRUE(g_Delivered.empty());
}

TEST_F(GameCenterResultsTest, AnotherThreadCallsAtOnceOnItselfAndItsQueuedResultsReachTheMainThread)
{
    ScriptingGCHandle callback = NewUsersCallback(9);
    ScriptingGCHandle atOnce;
    atOnce.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(ProbeDelegate<AchievementsCallback_o>(4, "OnAchievements", 1)));
    ScriptingObjectPtr atOnceObject = atOnce.Resolve();
    auto* none = reinterpret_cast<ScriptingArrayPtr>(GcAchievementDataArray::New(0));
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        GameCenterInvokeObjectArray("AchievementCallbackWrapper", atOnceObject, none);
        GameCenterQueueCallback("TriggerUsersCallbackWrapper", callback);
    });
    thread.join();
    atOnce.ReleaseAndClear();
    ASSERT_EQ(g_Delivered, (std::vector<std::string>{"achievements 4"}));
    RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"achievements 4", "users 9"}));
    ASSERT_EQ(g_Threads.size(), 2u);
    EXPECT_EQ(g_Threads[0], worker);
    EXPECT_EQ(g_Threads[1], std::this_thread::get_id());
}
TEST_F(GameCenterResultsTest, TheNativeRecordsMatchTheManagedLayouts)
{
    LogCapture log;
    EXPECT_TRUE(GameCenterRecordLayoutsMatch());
    EXPECT_EQ(log.Count(), 0u);

    // A score record whose low half is 64 bits wide moves the fields after it
    // (its size stays the same, padding included).
    GameCenterScriptingClasses& classes = GetGameCenterScriptingClasses();
    ScriptingClassPtr real = classes.gcScoreData;
    classes.gcScoreData = GcScoreDataWide_v::vo_Class();
    EXPECT_FALSE(GameCenterRecordLayoutsMatch());
    classes.gcScoreData = real;
    EXPECT_TRUE(log.Contains(LogType_Error, "The game-centre record GcScoreData.m_ValueHigh is not where the native side writes it (byte 12)"));
    EXPECT_FALSE(log.Contains(LogType_Error, "GcScoreData.m_Category"));
}
} // namespace
