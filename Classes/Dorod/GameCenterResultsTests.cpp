// Game-centre answers on their two roads into the managed platform: queued
// results one a frame in order through slot 111, a result queued while one is
// delivered waiting for the next frame, an exception that still retires its
// record, the references a waiting record holds surviving collections, and
// the attach path of a thread that is not the main one.
#include "Classes/Dorod/GameCenterResults.h"

#include "Classes/Dorod/GameCenterRecords.h"
#include "Managed/DorodEngine/Texture2D.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"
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
const char kGameCenterTestAssembly[] = "DorodEngine.GameCenterModule.dll";

// One line of text per arrived call, in order of arrival. There is no lock: the one test with a
// second thread joins it before reading.
std::vector<std::string> g_Delivered;
// Filled by the authenticate and users methods alone, so its indices do not match those of
// g_Delivered in general.
std::vector<std::thread::id> g_Threads;
bool g_RequeueOnReset = false;

// A script's callback: an object the answers carry back.
VO_MANAGED_CLASS(TestCallback, vo::Object_o, kGameCenterTestAssembly, "GameCenterResultsTests", vo::kClassPublic,
    NO_CTOR(),
    FIELD(Public, int32_t, id));

// The platform's answering methods as the native side calls them, recording
// what arrives.
VO_MANAGED_CLASS(GameCenterPlatform, vo::Object_o, kGameCenterTestAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                 vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, AuthenticateCallbackWrapper, (int32_t success, vo::Vo2ZozString* error)),
    STATIC_METHOD(Public, void, ProgressCallbackWrapper, (vo::Vo2ZozObject* callback, int32_t success)),
    STATIC_METHOD(Public, void, ScoreCallbackWrapper, (vo::Vo2ZozObject* callback, int32_t success)),
    STATIC_METHOD(Public, void, TriggerUsersCallbackWrapper, (vo::Vo2ZozObject* callback)),
    STATIC_METHOD(Public, void, TriggerResetAchievementCallback, (int32_t success)));
// The platform's four records, declared as the managed assembly declares
// them; the score record's rank sits where a 64-bit field would put it in a
// second, mismatched copy.
VO_MANAGED_STRUCT(GcUserProfileData, kGameCenterTestAssembly, "DorodEngine.SocialPlatforms.GameCenter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, userName),
    FIELD(Public, vo::Vo2ZozString*, userID),
    FIELD(Public, int32_t, isFriend),
    FIELD(Public, DorodEngine::Texture2D_o*, image));
// With 8-byte references the fields lie at 0, 8, 16, 20 and 24, and the alignment of the double
// pads the size to 32.
VO_MANAGED_STRUCT(GcAchievementData, kGameCenterTestAssembly, "DorodEngine.SocialPlatforms.GameCenter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Identifier),
    FIELD(Public, double, m_PercentCompleted),
    FIELD(Public, int32_t, m_Completed),
    FIELD(Public, int32_t, m_Hidden),
    FIELD(Public, int32_t, m_LastReportedDate));
VO_MANAGED_STRUCT(GcAchievementDescriptionData, kGameCenterTestAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                  vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Identifier),
    FIELD(Public, vo::Vo2ZozString*, m_Title),
    FIELD(Public, DorodEngine::Texture2D_o*, m_Image),
    FIELD(Public, vo::Vo2ZozString*, m_AchievedDescription),
    FIELD(Public, vo::Vo2ZozString*, m_UnachievedDescription),
    FIELD(Public, int32_t, m_Hidden),
    FIELD(Public, int32_t, m_Points));
// With 8-byte references: category at 0, the two halves at 8 and 12, date at 16, four bytes of
// padding, the strings at 24 and 32, rank at 40, size 48.
VO_MANAGED_STRUCT(GcScoreData, kGameCenterTestAssembly, "DorodEngine.SocialPlatforms.GameCenter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Category),
    FIELD(Public, int32_t, m_ValueLow),
    FIELD(Public, int32_t, m_ValueHigh),
    FIELD(Public, int32_t, m_Date),
    FIELD(Public, vo::Vo2ZozString*, m_FormattedValue),
    FIELD(Public, vo::Vo2ZozString*, m_PlayerID),
    FIELD(Public, int32_t, m_Rank));
// The wide low half fills bytes 8 to 15, which pushes the high half to 16 and the date to 20. The
// padding before the first string absorbs this, so the strings, the rank and the size of 48 stay
// where they were.
VO_MANAGED_STRUCT(GcScoreDataWide, kGameCenterTestAssembly, "GameCenterResultsTests", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Category),
    FIELD(Public, int64_t, m_ValueLow),
    FIELD(Public, int32_t, m_ValueHigh),
    FIELD(Public, int32_t, m_Date),
    FIELD(Public, vo::Vo2ZozString*, m_FormattedValue),
    FIELD(Public, vo::Vo2ZozString*, m_PlayerID),
    FIELD(Public, int32_t, m_Rank));
VO_DEFINE_TYPE(GcUserProfileData_v);
VO_DEFINE_TYPE(GcAchievementData_v);
VO_DEFINE_TYPE(GcAchievementDescriptionData_v);
VO_DEFINE_TYPE(GcScoreData_v);
VO_DEFINE_TYPE(GcScoreDataWide_v);
VO_DEFINE_TYPE(TestCallback_o);
VO_DEFINE_TYPE(GameCenterPlatform_o);

// The id tells which callback object arrived. The cast is unchecked, so tests may pass only
// TestCallback objects or null.
std::string CallbackText(vo::Vo2ZozObject* callback)
{
    return callback == nullptr ? "none" : std::to_string(reinterpret_cast<TestCallback_o*>(callback)->id);
}

void GameCenterPlatform_o::AuthenticateCallbackWrapper(int32_t success, vo::Vo2ZozString* error)
{
    // Null and text are told apart, so a null string that arrived as an empty one would show.
    g_Delivered.push_back("authenticate " + std::to_string(success) + " " +
                          (error == nullptr ? std::string("null") : std::string(ScriptingStringToCppString(error).c_str())));
    g_Threads.push_back(std::this_thread::get_id());
}
void GameCenterPlatform_o::ProgressCallbackWrapper(vo::Vo2ZozObject* callback, int32_t success)
{
    g_Delivered.push_back("progress " + CallbackText(callback) + " " + std::to_string(success));
    // Throws after recording, so a test sees both that the call arrived and what its exception did
    // to the queue.
    if (success == 0)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "progress handler failed"));
}
void GameCenterPlatform_o::ScoreCallbackWrapper(vo::Vo2ZozObject* callback, int32_t success)
{
    g_Delivered.push_back("score " + CallbackText(callback) + " " + std::to_string(success));
}
void GameCenterPlatform_o::TriggerUsersCallbackWrapper(vo::Vo2ZozObject* callback)
{
    g_Delivered.push_back("users " + CallbackText(callback));
    g_Threads.push_back(std::this_thread::get_id());
}
void GameCenterPlatform_o::TriggerResetAchievementCallback(int32_t success)
{
    g_Delivered.push_back("reset " + std::to_string(success));
    if (g_RequeueOnReset)
    {
        // Cleared before queueing, so that the requeued call does not queue another one, and so on
        // without end.
        g_RequeueOnReset = false;
        // Runs inside GameCenterDeliverCallbacks, on the thread that already holds the queue's
        // lock.
        GameCenterQueueInt("TriggerResetAchievementCallback", 2);
    }
}

vo::ImageInfo* RegisterGameCenterTestClasses()
{
    vo::RegisterClass(TestCallback_o::vo_Class());
    vo::RegisterClass(GameCenterPlatform_o::vo_Class());
    vo::RegisterClass(GcUserProfileData_v::vo_Class());
    vo::RegisterClass(GcAchievementData_v::vo_Class());
    vo::RegisterClass(GcAchievementDescriptionData_v::vo_Class());
    vo::RegisterClass(GcScoreData_v::vo_Class());
    vo::RegisterClass(GcScoreDataWide_v::vo_Class());
    return vo::ImageGetOrCreate(kGameCenterTestAssembly);
}

// The scripting runtime is started once for all the tests, and the queue is shared by the whole
// program, so each test has to leave the queue empty and the class table as it found it.
class GameCenterResultsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kGameCenterTestAssembly, &RegisterGameCenterTestClasses);
        // The methods only scripts call are not in this assembly: their rows are reported missing once, here.
        LogCapture swallowed;
        // Filling the class table here keeps its reports out of the tests' own log captures, one
        // of which expects no entries at all.
        GetGameCenterScriptingClasses();
        InstallGameCenterDeliveryStep();
    }
    static void TearDownTestSuite()
    {
        // Taken out before the runtime stops, so that no later step can deliver into it.
        GetPlayerLoopCallbacks().gameCenterCallbacks = nullptr;
        StopEngineScripting();
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        g_Delivered.clear();
        g_Threads.clear();
        g_RequeueOnReset = false;
        // The baseline for leak checks. Handles the runtime itself holds are part of it, so tests
        // compare against this number and not against zero.
        m_StrongHandles = vo::GCHandleCount(vo::kGCHandleKindStrong);
    }
    void TearDown() override
    {
        // A test that stops halfway may leave records behind, and the next test would get them as
        // its first deliveries. Their handles are released while the runtime is still up.
        GameCenterDropPendingResults();
        vo::SetGCStressMode(false);
        EngineScriptingTest::TearDown();
    }

    // A callback object held by a strong handle, as the natives take one.
    static ScriptingGCHandle NewCallback(int32_t id)
    {
        // Nothing holds the new object until AcquireStrong, so no managed allocation may come
        // between the two: under stress mode it could collect the object.
        auto* callback = reinterpret_cast<TestCallback_o*>(vo::ObjectNew(TestCallback_o::vo_Class()));
        callback->id = id;
        ScriptingGCHandle handle;
        handle.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(callback));
        // Returned by value: the caller's copy names the same handle, and queueing it passes the
        // ownership on.
        return handle;
    }

    // One frame's run of slot 111.
    static void RunFrameStep() { GetPlayerLoopCallbacks().gameCenterCallbacks(); }

    size_t m_StrongHandles = 0;
};

// Mixes the queueing variants, with and without a callback and with real and null text, so that a
// record that kept arguments from an earlier one would show in the texts.
TEST_F(GameCenterResultsTest, QueuedResultsArriveOnePerFrameInQueueingOrder)
{
    ASSERT_EQ(GetPlayerLoopCallbacks().gameCenterCallbacks, &GameCenterDeliverCallbacks);
    RunFrameStep(); // an empty queue: nothing
    EXPECT_TRUE(g_Delivered.empty());

    ScriptingGCHandle first = NewCallback(7);
    ScriptingGCHandle second = NewCallback(8);
    GameCenterQueueCallbackInt("ScoreCallbackWrapper", first, 1);
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, "The player cancelled");
    GameCenterQueueCallback("TriggerUsersCallbackWrapper", second);
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 1, nullptr);
    // The records took the callers' handles over.
    EXPECT_FALSE(first.HasTarget());
    EXPECT_EQ(GameCenterPendingResultCount(), 4u);

    const std::vector<std::string> expected = {"score 7 1", "authenticate 0 The player cancelled", "users 8",
                                               "authenticate 1 null"};
    // The size is checked after each step: a step that delivered two records would fail here even
    // if the final order were right.
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        RunFrameStep();
        ASSERT_EQ(g_Delivered.size(), frame + 1);
        EXPECT_EQ(g_Delivered.back(), expected[frame]);
    }
    // One step more than there are records: it must neither repeat the last one nor fail on the
    // empty queue.
    RunFrameStep();
    EXPECT_EQ(g_Delivered.size(), expected.size());
    // Back at the baseline: both callback handles and the one for the cancel text have been
    // released. The null text never had one.
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
}

// The queue starts as (reset 1, score). Delivering reset 1 adds reset 2 at the back before the
// front is removed, which leaves (score, reset 2): two records, and the older one goes first.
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
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"reset 1", "score 3 0", "reset 2"}));
}

// Callback 1 comes with success 0, which makes the handler throw; callback 2 shows that the queue
// moves on afterwards.
TEST_F(GameCenterResultsTest, AnExceptionIsLoggedAndItsRecordStillRetired)
{
    ScriptingGCHandle failing = NewCallback(1);
    ScriptingGCHandle next = NewCallback(2);
    GameCenterQueueCallbackInt("ProgressCallbackWrapper", failing, 0);
    GameCenterQueueCallbackInt("ProgressCallbackWrapper", next, 1);
    {
        LogCapture log;
        RunFrameStep();
        EXPECT_TRUE(log.Contains(LogType_Exception, "progress handler failed"));
    }
    // The failed record is gone and not tried again; only the second one is left.
    EXPECT_EQ(GameCenterPendingResultCount(), 1u);
    RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"progress 1 0", "progress 2 1"}));
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
}

// The method lookup gives null, so no call is made, but delivery goes on to release the callback
// and remove the record.
TEST_F(GameCenterResultsTest, UnknownMethodsCallNothingAndRetireTheirRecord)
{
    ScriptingGCHandle callback = NewCallback(4);
    GameCenterQueueCallbackInt("NoSuchWrapper", callback, 1);
    RunFrameStep();
    EXPECT_TRUE(g_Delivered.empty());
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
}

// The numbers run on across both batches, 0 to 41, so a lost, repeated or swapped record shows up
// in the comparison.
TEST_F(GameCenterResultsTest, OrderHoldsAcrossAQueueThatWrapsAndGrows)
{
    std::vector<std::string> expected;
    int next = 0;
    auto queue = [&](int count) {
        for (int i = 0; i < count; ++i, ++next)
        {
            GameCenterQueueInt("TriggerResetAchievementCallback", next);
            expected.push_back("reset " + std::to_string(next));
        }
    };
    queue(12);
    // Nine of the twelve are delivered. This leaves three waiting and moves the head away from
    // where it began, without which the next batch could not wrap.
    for (int i = 0; i < 9; ++i)
        RunFrameStep();
    // From three waiting records in 16 slots, the thirteenth push fills the ring and the
    // fourteenth doubles it to 32. The last of the thirty finds 32 waiting and doubles it again,
    // to 64, so the unrolling copy runs twice.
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
    // The struct address is argument 0 of the list passed in, which is the position the message
    // names, although the callback would come before it in a record.
    GameCenterQueueResult("ScoreCallbackWrapper", &callback, arguments);
    EXPECT_EQ(log.Count(LogType_Error, "Game centre result ScoreCallbackWrapper: argument 0 cannot wait for a later frame"), 1u);
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    // The caller's handle is emptied on refusal as well, and the count below shows that it was
    // released and not just forgotten.
    EXPECT_FALSE(callback.HasTarget());
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
}

// Callbacks and strings alternate, so both ways of holding a reference are tried: the record's
// callback handle and the handles kept by argument position.
TEST_F(GameCenterResultsTest, WaitingRecordsKeepTheirCallbacksAndStringsThroughCollections)
{
    // A collection before every managed allocation: the records' callback
    // objects and strings are reachable only through the queue.
    vo::SetGCStressMode(true);
    for (int i = 0; i < 3; ++i)
    {
        ScriptingGCHandle callback = NewCallback(10 + i);
        GameCenterQueueCallbackInt("ScoreCallbackWrapper", callback, 1);
        // The std::string behind the text dies at the end of this statement; the record lives on
        // with the managed string made from it.
        GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, ("error number " + std::to_string(i)).c_str());
    }
    // Fifty allocations whose results are dropped at once: each one forces a collection while all
    // six records wait.
    for (int i = 0; i < 50; ++i)
        vo::ObjectNew(TestCallback_o::vo_Class());
    // Stress mode stays on during delivery, so the references must also last until their own
    // method has run.
    while (GameCenterPendingResultCount() > 0)
        RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"score 10 1", "authenticate 0 error number 0", "score 11 1",
                                                     "authenticate 0 error number 1", "score 12 1",
                                                     "authenticate 0 error number 2"}));
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
}

// Covers both kinds of handle, the callback's and the text's. The check before the drop proves
// that there was something to release.
TEST_F(GameCenterResultsTest, DroppedRecordsReleaseTheirHandles)
{
    ScriptingGCHandle callback = NewCallback(5);
    GameCenterQueueCallbackInt("ScoreCallbackWrapper", callback, 1);
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, "dropped");
    EXPECT_GT(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
    GameCenterDropPendingResults();
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    EXPECT_EQ(vo::GCHandleCount(vo::kGCHandleKindStrong), m_StrongHandles);
    // The next step must find nothing, with no blank or leftover record delivered.
    RunFrameStep();
    EXPECT_TRUE(g_Delivered.empty());
}

// The callback is created on the main thread and handed over on the worker, so the queue takes
// ownership across threads.
TEST_F(GameCenterResultsTest, AnotherThreadCallsAtOnceOnItselfAndItsQueuedResultsReachTheMainThread)
{
    ScriptingGCHandle callback = NewCallback(9);
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        GameCenterInvokeIntString("AuthenticateCallbackWrapper", 1, "at once");
        GameCenterQueueCallback("TriggerUsersCallbackWrapper", callback);
    });
    // After the join the worker's writes to the unguarded lists can be read here.
    thread.join();
    // Only the immediate call has arrived; the queued one waits for the step, although it was
    // queued before the thread ended.
    ASSERT_EQ(g_Delivered, (std::vector<std::string>{"authenticate 1 at once"}));
    RunFrameStep();
    EXPECT_EQ(g_Delivered, (std::vector<std::string>{"authenticate 1 at once", "users 9"}));
    ASSERT_EQ(g_Threads.size(), 2u);
    // The immediate call ran on the worker itself, the queued one on the thread that ran the frame
    // step.
    EXPECT_EQ(g_Threads[0], worker);
    EXPECT_EQ(g_Threads[1], std::this_thread::get_id());
}
TEST_F(GameCenterResultsTest, TheNativeRecordsMatchTheManagedLayouts)
{
    // Captures both halves of the test: no entry may appear while the layouts match, and the
    // mismatch must be logged after the swap.
    LogCapture log;
    EXPECT_TRUE(GameCenterRecordLayoutsMatch());
    EXPECT_EQ(log.Count(), 0u);

    // A score record whose low half is 64 bits wide moves the fields after it
    // (its size stays the same, padding included).
    GameCenterScriptingClasses& classes = GetGameCenterScriptingClasses();
    // The table is changed in place through the reference, so the real class is put back straight
    // after the check; otherwise later tests would see the wrong layout.
    ScriptingClassPtr real = classes.gcScoreData;
    classes.gcScoreData = GcScoreDataWide_v::vo_Class();
    EXPECT_FALSE(GameCenterRecordLayoutsMatch());
    classes.gcScoreData = real;
    // The managed field is at byte 16, the native one at 12. The message gives the native offset,
    // where the record is written.
    EXPECT_TRUE(log.Contains(LogType_Error, "The game-centre record GcScoreData.m_ValueHigh is not where the native side writes it (byte 12)"));
    // The first field is at byte 0 in both layouts, so the check must report the moved fields and
    // not the whole record.
    EXPECT_FALSE(log.Contains(LogType_Error, "GcScoreData.m_Category"));
}
} // namespace
