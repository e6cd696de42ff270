// The run progress in the save data's dated record: the percent's rounding
// (in single precision, NaN and huge values through the runtime's
// conversion), Refresh on fresh, spent and valid records, Init's listeners
// and ready signal, the bonus stage, the status text's step and the second
// lost run.
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/PlayRecord.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
using namespace SpaceShooter;

// Each test starts from a dated record at step 2 with health 55 and a tracker forced on, while the
// configuration's log switch is not touched. Tests that need another state overwrite these fields
// first.
class ProgressTrackerTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before its objects are used.
        if (HasFatalFailure())
            return;
        m_Director = Singleton<GameDirector_o>::get_Instance();
        m_Controller = Add<LevelController_o>(MakeObject("Levels"));
        m_Director->levelController = m_Controller;
        m_Progress = Add<ProgressTracker_o>(MakeObject("Progress"));
        m_Progress->active = true;
        GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
        service->data = SaveRoot_o::CreateDefault();
        m_Record = service->get_Dated();
        // A readable date together with a non-zero health makes Init's Refresh leave the record
        // alone, so later changes come from the step under test.
        m_Record->dateText = vo::StringNew("01/02/2026 10:11:12");
        m_Record->dayIndex = 2;
        m_Record->value = 55;
    }
    void TearDown() override
    {
        GameLog_o::ClearConsole();
        LevelsTest::TearDown();
    }
    // Installs a configuration as the static instance. Besides logging, this makes IsActive true
    // without `active` and fixes PickBonus at 1.
    static void EnableGameLog()
    {
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    // The label names the table row in a failure message. The date is checked as non-zero ticks
    // because the exact time is not known.
    void ExpectFresh(const char* label)
    {
        EXPECT_EQ(m_Record->dayIndex, 1) << label;
        EXPECT_EQ(m_Record->value, 100) << label;
        EXPECT_EQ(m_Record->countA, 0) << label;
        EXPECT_EQ(m_Record->countB, 0) << label;
        EXPECT_NE(m_Record->GetDateTicks(), 0) << label << ": stamped now";
    }

    GameDirector_o* m_Director = nullptr;
    LevelController_o* m_Controller = nullptr;
    ProgressTracker_o* m_Progress = nullptr;
    DatedRecord_o* m_Record = nullptr;
};

TEST_F(ProgressTrackerTest, PercentRoundsUpInSinglePrecisionAndNeverBelowOne)
{
    const struct
    {
        float in;
        int32_t out;
    } cases[] = {
        {0.2f, 1},
        {37.0f, 37},
        // 37.01f + 0.99f rounds to 38.0f in single precision (37.99999... in
        // double would truncate to 37).
        {37.01f, 38},
        {0.0f, 1},
        {-50.0f, 1},
        {std::nanf(""), 1},
        {1e10f, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressTracker_o::Percent(c.in), c.out) << c.in;
}

// The first three dates all read as zero ticks: an empty text, an unreadable one and the minimum
// date. Their health of 55 shows that the missing date alone triggers the reset.
TEST_F(ProgressTrackerTest, RefreshResetsAnUndatedRecordRestoresASpentOneAndLeavesAValidOne)
{
    EnableGameLog();
    const struct
    {
        const char* date;
        int32_t value;
        bool logged;
    } cases[] = {
        {"", 55, true},
        {"not a date", 55, true},
        {"01/01/0001 00:00:00", 55, true},
        {"01/02/2026 10:11:12", 0, true},
        {"01/02/2026 10:11:12", 55, false},
    };
    for (const auto& c : cases)
    {
        m_Record->dateText = vo::StringNew(c.date);
        // Step 3 and counts 4 and 6 differ from a fresh record's 1, 0 and 0, so a reset and a mere
        // health restore can be told apart.
        m_Record->dayIndex = 3;
        m_Record->value = c.value;
        m_Record->countA = 4;
        m_Record->countB = 6;
        // Made anew for each row, ahead of Refresh, so a line logged by an earlier row cannot
        // satisfy this one.
        LogCapture log;
        m_Progress->Refresh();
        EXPECT_EQ(log.Contains(LogType_Log, "DatedRecord dayIndex:"), c.logged) << c.date << " " << c.value;
        if (c.value == 0)
        {
            EXPECT_EQ(m_Record->value, 100);
            EXPECT_EQ(m_Record->dayIndex, 3) << "only the health comes back";
            EXPECT_EQ(m_Record->countA, 4);
        }
        else if (c.logged)
            ExpectFresh(c.date);
        else
        {
            EXPECT_EQ(m_Record->value, 55);
            EXPECT_EQ(m_Record->dayIndex, 3);
            EXPECT_EQ(votesting::Utf8(m_Record->dateText), c.date) << "nothing written";
        }
    }
}

TEST_F(ProgressTrackerTest, ADisabledTrackerStillListensAndFiresReadyButGrantsNoBonus)
{
    m_Progress->active = false;
    // An undated record would be reset by an active Refresh; the text staying empty proves that
    // the inactive one returned early.
    m_Record->dateText = vo::StringNew("");
    EXPECT_FALSE(m_Progress->ready->get_IsSet());
    m_Progress->Init();
    EXPECT_TRUE(m_Progress->ready->get_IsSet());
    EXPECT_EQ(votesting::Utf8(m_Record->dateText), "") << "a disabled Refresh writes nothing";
    EXPECT_FALSE(m_Progress->IsBonusStage(2));

    Level_o* stage = Add<Level_o>(MakeObject("Stage", nullptr, false));
    ASSERT_NE(m_Controller->levelLoaded, nullptr);
    // Index 2 matches the stored step and the health is 55, so being inactive is the one reason
    // left for the bonus to stay 0.
    m_Controller->levelLoaded->Invoke(2, 0, stage);
    EXPECT_EQ(stage->bonus, 0);
    ASSERT_NE(m_Controller->runStarting, nullptr);
    ASSERT_NE(m_Director->onStatusChanged, nullptr);
}

TEST_F(ProgressTrackerTest, TheStoredStepWithHealthLeftGetsABonusOnLoad)
{
    m_Progress->Init();
    m_Progress->Init(); // listens once all the same
    EXPECT_EQ(vo::ArrayLength(m_Controller->levelLoaded->GetInvocationList()), 1u);
    EXPECT_EQ(vo::ArrayLength(m_Director->onStatusChanged->GetInvocationList()), 1u);
    DorodEngine::Object_o* target = MakeObject("BonusTarget");
    m_Progress->bonusTarget = target;
    Level_o* stage = Add<Level_o>(MakeObject("Stage", nullptr, false));

    // Forced on with the configuration's switch off: a draw from the table.
    m_Controller->levelLoaded->Invoke(2, 7, stage);
    // The draw is random, so the test accepts each table entry rather than one value.
    EXPECT_TRUE(stage->bonus == 1 || stage->bonus == 2 || stage->bonus == 3 || stage->bonus == 5) << stage->bonus;
    EXPECT_EQ(stage->bonusTarget, target);

    const struct
    {
        int32_t index;
        int32_t value;
        int32_t bonus;
    } cases[] = {{2, 55, 1}, {1, 55, 0}, {3, 55, 0}, {2, 0, 0}};
    EnableGameLog(); // the switch fixes the bonus at 1
    for (const auto& c : cases)
    {
        // A stage that gets no bonus is not written to, so the previous row's value must be
        // cleared by hand.
        stage->bonus = 0;
        m_Record->value = c.value;
        m_Controller->levelLoaded->Invoke(c.index, 0, stage);
        EXPECT_EQ(stage->bonus, c.bonus) << c.index << " " << c.value;
    }
}

// Follows one record through the `escaped` flag: the step goes 2, 3 on a text, 4 on the escape,
// stays 4 while the flag is set, then wraps to 0 once a run start has cleared it.
TEST_F(ProgressTrackerTest, AStatusTextAdvancesTheStepUnlessAStageEndWasRecorded)
{
    m_Progress->Init();
    m_Director->onStatusChanged->Invoke(vo::StringNew("Loading"));
    EXPECT_EQ(m_Record->dayIndex, 3);
    m_Director->onStatusChanged->Invoke(vo::StringNew(""));
    EXPECT_EQ(m_Record->dayIndex, 3) << "an empty text keeps the step";

    m_Progress->RecordEscape(40.2f); // the stage end: step 4, health 41
    EXPECT_EQ(m_Record->dayIndex, 4);
    // 40.2 plus 0.99 is 41.19, which truncates to 41.
    EXPECT_EQ(m_Record->value, 41);
    m_Director->onStatusChanged->Invoke(vo::StringNew("Loading"));
    EXPECT_EQ(m_Record->dayIndex, 4) << "already advanced by the stage end";

    m_Controller->runStarting->Invoke();
    m_Director->onStatusChanged->Invoke(vo::StringNew("Loading"));
    EXPECT_EQ(m_Record->dayIndex, 0) << "4 advanced wraps to 0";

    // The empty text must not advance the step, yet the restore and the date stamp still have to
    // happen.
    m_Record->value = 0;
    m_Record->dateText = vo::StringNew("");
    m_Director->onStatusChanged->Invoke(vo::StringNew(""));
    EXPECT_EQ(m_Record->value, 100) << "a spent health comes back";
    EXPECT_NE(m_Record->GetDateTicks(), 0);
}

TEST_F(ProgressTrackerTest, OnlyTheFirstLostRunMarksItemThreePending)
{
    GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
    m_Progress->RecordDefeat();
    EXPECT_EQ(m_Record->countA, 1);
    EXPECT_EQ(m_Record->value, 0);
    EXPECT_EQ(m_Record->dayIndex, 3);
    EXPECT_TRUE(service->HasFlag(3));
    // Replaces the state set by the first defeat, so a second SetFlag(3, 1) would show up as
    // HasFlag turning true again.
    service->SetFlag(3, 2); // shown by the HUD
    m_Progress->RecordDefeat();
    EXPECT_EQ(m_Record->countA, 2);
    EXPECT_FALSE(service->HasFlag(3)) << "the second lost run leaves the item as shown";
    EXPECT_EQ(vo::NullCheck(service->get_Play())->flag3, 2);
    EXPECT_EQ(m_Progress->GetSavedHealth(), 100) << "a spent record's next fight starts whole";
}

TEST_F(ProgressTrackerTest, WithoutARecordNothingIsWrittenAndTheHealthReadsFull)
{
    // The service still exists but holds no data, which is the second of the two ways
    // CurrentRecord returns null.
    Singleton<GameDataService_o>::get_Instance()->data = nullptr;
    m_Progress->Init();
    EXPECT_TRUE(m_Progress->ready->get_IsSet());
    // The same call with a record would reach SaveWithCloud; here it has to return before touching
    // the service.
    EXPECT_NO_THROW(m_Progress->RecordDefeat());
    EXPECT_NO_THROW(m_Director->onStatusChanged->Invoke(vo::StringNew("Loading")));
    EXPECT_FALSE(m_Progress->IsBonusStage(2));
    EXPECT_EQ(m_Progress->GetSavedHealth(), 100);
}
} // namespace
