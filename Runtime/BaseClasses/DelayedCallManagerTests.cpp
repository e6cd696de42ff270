// Delayed calls: which pass runs an entry, the order of equal times, entries
// added or cancelled during a pass, repeats and their catch-up, dropped
// objects, clearing, refused arguments and the player-loop steps.
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace
{
// What the callbacks and clean-ups did, in order: "name" for a run,
// "~name" for a clean-up.
std::vector<std::string> g_DelayedCalls;

// The user data of a test entry: its name, the callback's answer and an
// optional action run inside the callback.
struct Record
{
    std::string name;
    int result = 1;
    std::function<void(Object*)> action;
};

int RecordCall(Object* object, void* userData)
{
    Record* record = static_cast<Record*>(userData);
    g_DelayedCalls.push_back(record->name);
    if (record->action)
        record->action(object);
    return record->result;
}

int OtherCall(Object* object, void* userData)
{
    return RecordCall(object, userData);
}

void RecordCleanup(void* userData)
{
    g_DelayedCalls.push_back("~" + static_cast<Record*>(userData)->name);
}

template<class T>
T* NewObject(MemLabel label)
{
    return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, label, kCreateObjectDefault));
}

class DelayedCallManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        FillManagerClassTable();
    }

    void SetUp() override
    {
        g_DelayedCalls.clear();
        m_OldTime = GetGameManager(kTimeManager);
        m_OldCalls = GetGameManager(kDelayedCallManager);
        m_Time = NewObject<TimeManager>(kMemManager);
        m_Manager = NewObject<DelayedCallManager>(kMemManager);
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
        ASSERT_TRUE(SetGameManager(kDelayedCallManager, m_Manager));
        m_Target = NewObject<GameObject>(kMemBaseObject);
        m_TargetID = m_Target->GetInstanceID();
    }

    void TearDown() override
    {
        // Destroying the manager clears it (every clean-up runs) and empties
        // its table entry.
        DestroySingleObject(m_Manager);
        DestroySingleObject(m_Time);
        if (Object* target = FindObjectInRegistry(m_TargetID))
            DestroySingleObject(target);
        SetGameManager(kTimeManager, m_OldTime);
        SetGameManager(kDelayedCallManager, m_OldCalls);
    }

    Record* MakeRecord(const std::string& name, int result = 1)
    {
        m_Records.push_back(std::make_unique<Record>());
        m_Records.back()->name = name;
        m_Records.back()->result = result;
        return m_Records.back().get();
    }

    bool Schedule(Record* record, int mode, float delay, float rate = 0.0f, InstanceID object = 0)
    {
        return m_Manager->CallDelayed(RecordCall, object != 0 ? object : m_TargetID, record, RecordCleanup, mode, delay,
                                      rate);
    }

    void SetNow(double time, int32_t frame)
    {
        m_Time->SetFixedTime(time);
        m_Time->SetFrameTime(time);
        m_Time->SetCurTime(time);
        m_Time->SetFrameCount(frame);
    }

    typedef std::vector<std::string> Calls;

    GameManager* m_OldTime = nullptr;
    GameManager* m_OldCalls = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Manager = nullptr;
    GameObject* m_Target = nullptr;
    InstanceID m_TargetID = kInstanceIDNone;
    std::vector<std::unique_ptr<Record>> m_Records;
};

TEST_F(DelayedCallManagerTest, EachSchedulerMaskRunsInItsPassesOnly)
{
    // The masks the schedulers use, met by each pass of a frame and then by
    // the same pass in the next frame.
    struct Case
    {
        const char* name;
        int mode;
        float delay;
        int passMask;
        bool runsThisFrame;
        bool runsNextFrame;
    };
    const Case cases[] = {
        {"invoke/frame", 3, 0.0f, 2, true, true},
        {"invoke/fixed", 3, 0.0f, 1, true, true},
        {"invoke/early", 3, 0.0f, 4, false, false},
        {"invoke/end", 3, 0.0f, 32, false, false},
        {"wait/frame", 10, 0.0f, 2, false, true},
        {"wait/fixed", 10, 0.0f, 1, false, false},
        {"fixedupdate/fixed", 1, 0.0f, 1, true, true},
        {"endofframe/end", 32, -1.0f, 32, true, true},
        {"endofframe/frame", 32, -1.0f, 2, false, false},
        {"start/early", 7, -10.0f, 4, true, true},
        {"sceneload/scene", 16, 0.0f, 16, true, true},
        {"sceneload/frame", 16, 0.0f, 2, false, false},
        {"later/frame", 3, 0.5f, 2, false, false},
        {"destroy/frame", 0x43, 0.0f, 2, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_DelayedCalls.clear();
        SetNow(10.0, 100);
        ASSERT_TRUE(Schedule(MakeRecord(c.name), c.mode, c.delay));
        m_Manager->Update(c.passMask);
        EXPECT_EQ(g_DelayedCalls.size(), c.runsThisFrame ? 2u : 0u);
        SetNow(10.0, 101);
        m_Manager->Update(c.passMask);
        EXPECT_EQ(g_DelayedCalls.size(), c.runsNextFrame ? 2u : 0u);
        if (c.runsNextFrame)
        {
            EXPECT_EQ(g_DelayedCalls, (Calls{c.name, std::string("~") + c.name}));
        }
        m_Manager->Clear();
    }
}

TEST_F(DelayedCallManagerTest, BaseTimeFollowsTheModeBits)
{
    m_Time->SetFixedTime(4.0);
    m_Time->SetFrameTime(5.0);
    m_Time->SetCurTime(6.0);
    m_Time->SetFrameCount(7);
    struct Case
    {
        int mode;
        double expected;
        int32_t earliestFrame;
    };
    const Case cases[] = {{1, 4.5, -1}, {2, 5.5, -1}, {3, 4.5, -1}, {4, 6.5, -1}, {10, 5.5, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(Schedule(MakeRecord("x"), c.mode, 0.5f));
        ASSERT_EQ(m_Manager->GetEntries().size(), 1u);
        EXPECT_DOUBLE_EQ(m_Manager->GetEntries().begin()->time, c.expected);
        EXPECT_EQ(m_Manager->GetEntries().begin()->earliestFrame, c.earliestFrame);
        m_Manager->Clear();
    }
}

TEST_F(DelayedCallManagerTest, EqualTimesRunInSchedulingOrder)
{
    SetNow(1.0, 1);
    Schedule(MakeRecord("a"), 2, 0.25f);
    Schedule(MakeRecord("b"), 2, 0.25f);
    Schedule(MakeRecord("early"), 2, 0.0f);
    Schedule(MakeRecord("c"), 2, 0.25f);
    SetNow(2.0, 2);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"early", "~early", "a", "~a", "b", "~b", "c", "~c"}));
}

TEST_F(DelayedCallManagerTest, EntryScheduledDuringAPassWaitsForTheNextPass)
{
    SetNow(1.0, 1);
    Record* first = MakeRecord("first");
    Record* added = MakeRecord("added");
    first->action = [&](Object* object) {
        EXPECT_EQ(object, m_Target);
        Schedule(added, 2, -1.0f);
    };
    Schedule(first, 2, 0.0f);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"first", "~first"}));
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"first", "~first", "added", "~added"}));
}

TEST_F(DelayedCallManagerTest, CancellingTheNextEntryFromACallbackSkipsIt)
{
    SetNow(1.0, 1);
    Record* first = MakeRecord("first");
    first->action = [&](Object*) { m_Manager->CancelCallDelayed(m_TargetID, OtherCall, nullptr, nullptr); };
    Schedule(first, 2, 0.0f);
    m_Manager->CallDelayed(OtherCall, m_TargetID, MakeRecord("next"), RecordCleanup, 2, 0.0f, 0.0f);
    Schedule(MakeRecord("last"), 2, 0.0f);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"first", "~next", "~first", "last", "~last"}));
    EXPECT_TRUE(m_Manager->GetEntries().empty());
}

TEST_F(DelayedCallManagerTest, RepeatCatchesUpEveryStepInOrder)
{
    // Due at 1.0 every 0.01 s, met at 1.045: runs for 1.00 .. 1.04, with the
    // one-shot entry at 1.025 in its place between them.
    SetNow(1.0, 1);
    ASSERT_TRUE(Schedule(MakeRecord("r"), 2, 0.0f, 0.01f));
    Schedule(MakeRecord("x"), 2, 0.025f);
    SetNow(1.045, 1);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"r", "r", "r", "x", "~x", "r", "r"}));
    ASSERT_EQ(m_Manager->GetEntries().size(), 1u);
    EXPECT_NEAR(m_Manager->GetEntries().begin()->time, 1.05, 1e-6);
    // The next pass in the same time runs nothing more.
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls.size(), 7u);
}

TEST_F(DelayedCallManagerTest, RepeatNotThisFrameRunsOncePerFrame)
{
    SetNow(1.0, 1);
    Schedule(MakeRecord("r"), 10, 0.0f, 0.01f);
    SetNow(2.0, 2);
    m_Manager->Update(2);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"r"}));
    SetNow(2.0, 3);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"r", "r"}));
}

TEST_F(DelayedCallManagerTest, LongCatchUpIsSpreadOverPasses)
{
    SetNow(0.0, 1);
    ASSERT_TRUE(Schedule(MakeRecord("r"), 2, 0.0f, DelayedCallManager::kMinimumRepeatRate));
    SetNow(10.0, 1);
    LogCapture log;
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls.size(), static_cast<size_t>(DelayedCallManager::kMaxRunsPerPass));
    EXPECT_TRUE(log.Contains(LogType_Warning, "runs behind"));
    // Still due: the next pass goes on with the catch-up.
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls.size(), 2u * DelayedCallManager::kMaxRunsPerPass);
    EXPECT_TRUE(g_DelayedCalls.back() == "r");
}

TEST_F(DelayedCallManagerTest, DeadObjectGetsOnlyItsCleanup)
{
    SetNow(1.0, 1);
    Schedule(MakeRecord("dead"), 2, 0.0f);
    Schedule(MakeRecord("dead-repeat"), 2, 0.0f, 0.5f);
    Schedule(MakeRecord("nobody"), 2, 0.0f, 0.0f, -999999);
    DestroySingleObject(m_Target);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"~dead", "~dead-repeat", "~nobody"}));
    EXPECT_TRUE(m_Manager->GetEntries().empty());
}

TEST_F(DelayedCallManagerTest, CleanupRunsOnlyWhenTheCallbackAnswersOne)
{
    SetNow(1.0, 1);
    Schedule(MakeRecord("zero", 0), 2, 0.0f);
    Schedule(MakeRecord("two", 2), 2, 0.0f);
    Schedule(MakeRecord("one", 1), 2, 0.0f);
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"zero", "two", "one", "~one"}));
}

TEST_F(DelayedCallManagerTest, CancelMatchesObjectCallbackAndFilter)
{
    SetNow(1.0, 1);
    Record* keep = MakeRecord("keep");
    Record* drop = MakeRecord("drop");
    Schedule(keep, 2, 0.0f);
    Schedule(drop, 2, 0.0f);
    m_Manager->CallDelayed(OtherCall, m_TargetID, MakeRecord("other"), RecordCleanup, 2, 0.0f, 0.0f);
    auto onlyDrop = [](void* userData, void* cancelData) { return userData == cancelData ? 1 : 0; };
    m_Manager->CancelCallDelayed(m_TargetID, RecordCall, onlyDrop, drop);
    EXPECT_EQ(g_DelayedCalls, (Calls{"~drop"}));
    m_Manager->CancelCallDelayed(m_TargetID + 1, RecordCall, nullptr, nullptr);
    EXPECT_EQ(m_Manager->GetEntries().size(), 2u);
    m_Manager->CancelCallDelayedEither(m_TargetID, OtherCall, nullptr);
    EXPECT_EQ(g_DelayedCalls, (Calls{"~drop", "~other"}));
    m_Manager->Update(2);
    EXPECT_EQ(g_DelayedCalls, (Calls{"~drop", "~other", "keep", "~keep"}));
}

TEST_F(DelayedCallManagerTest, ClearRunsFlaggedCallbacksOfLiveObjectsAndEveryCleanup)
{
    GameObject* doomed = NewObject<GameObject>(kMemBaseObject);
    const InstanceID doomedID = doomed->GetInstanceID();
    SetNow(1.0, 1);
    Record* flagged = MakeRecord("flagged", 0);
    flagged->action = [&](Object*) { Schedule(MakeRecord("late"), 2 | DelayedCallRunOnClear, 0.0f); };
    Schedule(flagged, 2 | DelayedCallRunOnClear, 5.0f);
    Schedule(MakeRecord("plain"), 2, 6.0f);
    Schedule(MakeRecord("flagged-dead"), 2 | DelayedCallRunOnClear, 7.0f, 0.0f, doomedID);
    DestroySingleObject(doomed);
    m_Manager->Clear();
    EXPECT_EQ(g_DelayedCalls, (Calls{"flagged", "~flagged", "~plain", "~flagged-dead", "~late"}));
    EXPECT_TRUE(m_Manager->GetEntries().empty());
}

TEST_F(DelayedCallManagerTest, DestroyingTheManagerClearsItAndEmptiesItsEntry)
{
    Schedule(MakeRecord("pending"), 2, 100.0f);
    DestroySingleObject(m_Manager);
    EXPECT_EQ(g_DelayedCalls, (Calls{"~pending"}));
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
    m_Manager = NewObject<DelayedCallManager>(kMemManager);
}

TEST_F(DelayedCallManagerTest, BadArgumentsAreRefusedAndTheirDataFreed)
{
    struct Case
    {
        const char* name;
        float delay;
        float rate;
        const char* reason;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"negative", 0.0f, -1.0f, "the repeat rate -1 is not 0 or at least 0.0001 seconds"},
        {"tiny", 0.0f, 1e-6f, "the repeat rate 1e-06 is not 0 or at least 0.0001 seconds"},
        {"nan rate", 0.0f, nan, "the repeat rate nan is not 0 or at least 0.0001 seconds"},
        {"inf rate", 0.0f, inf, "the repeat rate inf is not 0 or at least 0.0001 seconds"},
        {"nan delay", nan, 0.0f, "the delay nan is not a finite number of seconds"},
        {"-inf delay", -inf, 1.0f, "the delay -inf is not a finite number of seconds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_DelayedCalls.clear();
        LogCapture log;
        EXPECT_FALSE(Schedule(MakeRecord(c.name), 2, c.delay, c.rate));
        const std::string expected = std::string("DelayedCallManager::CallDelayed: ") + c.reason +
                                     "; the call on the object with instance ID " + std::to_string(m_TargetID) +
                                     " is not scheduled.";
        EXPECT_EQ(log.Count(LogType_Error, expected), 1u);
        EXPECT_EQ(g_DelayedCalls, (Calls{std::string("~") + c.name}));
        EXPECT_TRUE(m_Manager->GetEntries().empty());
    }
    LogCapture log;
    EXPECT_FALSE(m_Manager->CallDelayed(nullptr, m_TargetID, nullptr, nullptr, 2, 0.0f, 0.0f));
    EXPECT_TRUE(log.Contains(LogType_Error, "no callback was given"));
}

TEST_F(DelayedCallManagerTest, PlayerLoopStepsRunTheirMasks)
{
    const bool wasPlaying = IsWorldPlaying();
    SetNow(1.0, 1);
    Schedule(MakeRecord("fixed"), 1, 0.0f);
    Schedule(MakeRecord("early"), 4, 0.0f);
    Schedule(MakeRecord("frame"), 2, 0.0f);
    Schedule(MakeRecord("frame2"), 2, 0.0f);
    Record* again = MakeRecord("again");
    SetIsWorldPlaying(false);
    PlayerLoopDelayedCallsFixed();
    EXPECT_TRUE(g_DelayedCalls.empty());
    SetIsWorldPlaying(true);
    PlayerLoopDelayedCallsFixed();
    PlayerLoopDelayedCallsA();
    EXPECT_EQ(g_DelayedCalls, (Calls{"fixed", "~fixed", "early", "~early"}));
    g_DelayedCalls.clear();
    Record* frame = m_Records[2].get();
    frame->action = [&](Object*) { Schedule(again, 2, 0.0f); };
    PlayerLoopDelayedCallsB();
    PlayerLoopDelayedCallsC();
    EXPECT_EQ(g_DelayedCalls, (Calls{"frame", "~frame", "frame2", "~frame2", "again", "~again"}));
    SetIsWorldPlaying(wasPlaying);
}
} // namespace
