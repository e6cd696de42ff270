// The game data service on a wall clock of the test's own and the test
// frames' unscaled time: dropped requests and the one local save after
// them, the cloud save's timing, play time across a pause, and the faults
// a save may meet.
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/LanguageSelector.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Save/CloudSave.h"
#include "Managed/Game/Save/TimeSpanText.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Testing/LogCapture.h"

#include "Platform/CloudKit/CloudKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// 2026-01-01 00:00 UTC and on, as the test moves it.
int64_t g_DataClockTicks = 0;
// Reads the global at each call, so a test moves the wall clock just by changing g_DataClockTicks.
vo::WallClockReading DataServiceClock(void*)
{
    return {g_DataClockTicks, 0};
}

// Answers the two questions the tests vary: the network, absent by default, and the device
// language, where 10 gives the key "en".
class DataServiceShell : public DorodShellServices
{
public:
    int32_t GetInternetReachability() override { return reachability; }
    int32_t GetSystemLanguage() override { return language; }
    int32_t reachability = 0;
    int32_t language = 10;
};
DataServiceShell g_DataShell;

class GameDataServiceTest : public gametest::GameTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterJSONSerializationCommands();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/dataservice-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        SetPersistentDataPathOverride(core::string(folder.c_str()));
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        config->saveCipherKey = VO_LITERAL("899b1f83bf6ace66e45762115fc71ee1");
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        g_DataClockTicks = 638000000000000000;
        // The test clock has to be in place before MarkTime below, or play time would be counted
        // from a reading of another clock.
        vo::SetWallClockSource(&DataServiceClock, nullptr);
        m_OldShell = &GetDorodShellServices();
        g_DataShell.reachability = 0;
        g_DataShell.language = 10;
        SetDorodShellServices(&g_DataShell);
        service = Add<GameDataService_o>(MakeObject("Data"));
        service->data = SaveRoot_o::CreateDefault();
        // Starts the play time count at the test clock's present value; a later save adds what has
        // passed since.
        service->MarkTime();
    }
    void TearDown() override
    {
        SetDorodShellServices(m_OldShell);
        // Null takes the test's clock out again, so later suites do not read g_DataClockTicks.
        vo::SetWallClockSource(nullptr, nullptr);
        CloudSave_o::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        SetPersistentDataPathOverride(core::string());
        std::filesystem::remove_all(folder);
        GameTest::TearDown();
        Singleton<GameDataService_o>::ResetForTests();
    }
    // Moves only the wall clock. Unscaled time, which the cloud save's interval uses, advances
    // with the frames instead.
    static void Minutes(int64_t n) { g_DataClockTicks += n * 60 * vo::kTicksPerSecond; }
    // The root in the save file, or null.
    SaveRoot_o* Saved()
    {
        // A file that cannot be opened gives null, which tests use to tell that no save was
        // written. Each call reads the file again.
        std::ifstream in(folder / "savedata.json", std::ios::binary);
        if (!in)
            return nullptr;
        std::stringstream text;
        text << in.rdbuf();
        return SaveSerializer_o::Parse(vo::StringNew(text.str().c_str()));
    }
    static int64_t PlayMinutes(SaveRoot_o* root)
    {
        // Integer division drops a started minute.
        return root->play->get_PlayTime() / (60 * vo::kTicksPerSecond);
    }
    std::filesystem::path folder;
    GameDataService_o* service = nullptr;
    DorodShellServices* m_OldShell = nullptr;
};

TEST_F(GameDataServiceTest, PlayTimeCountsToEachSaveButNotTheTimeInTheBackground)
{
    // Three minutes are counted by the save on pausing, the ten in the background are left out,
    // and two more are counted by the last save: 3 + 2 = 5, where counting the pause would give
    // 15.
    Minutes(3);
    service->OnApplicationPause(true);
    ASSERT_NE(Saved(), nullptr);
    EXPECT_EQ(PlayMinutes(Saved()), 3);
    Minutes(10);
    // Resuming has to mark the time afresh; otherwise the next save would add the ten minutes as
    // well.
    service->OnApplicationPause(false);
    Minutes(2);
    service->SaveLocal();
    EXPECT_EQ(PlayMinutes(Saved()), 5);
    EXPECT_FALSE(service->busy);
}

TEST_F(GameDataServiceTest, ACloudSaveIsDueAtSixtySecondsOfUnscaledTime)
{
    // No frame runs in this test, so unscaled time stands still and the exact comparisons with now
    // hold.
    const float now = DorodEngine::Time_o::get_unscaledTime();
    // At 59 seconds nothing is fetched and lastCloudSave stays as it was. At 60 the save is due,
    // so the limit itself counts, and lastCloudSave moves to now.
    service->lastCloudSave = now - 59.0f;
    LogCapture log;
    service->SaveWithCloudIfDue();
    EXPECT_FALSE(log.Contains(LogType_Log, "CloudSync: fetching"));
    EXPECT_EQ(service->lastCloudSave, now - 59.0f);
    service->lastCloudSave = now - 60.0f;
    service->SaveWithCloudIfDue();
    EXPECT_TRUE(log.Contains(LogType_Log, "CloudSync: fetching"));
    EXPECT_EQ(service->lastCloudSave, now);
    // Without network the task ended at once.
    EXPECT_FALSE(service->busy);
    // The road without network still writes the local file.
    EXPECT_NE(Saved(), nullptr);
}

TEST_F(GameDataServiceTest, ChangesMadeWhileTheCloudAnswersAreKeptAndSavedOnce)
{
    g_DataShell.reachability = 2;
    CloudSave_o::get_Instance()->tempFilePath = vo::StringNew((folder / "field.tmp").c_str());
    // A first cloud save makes the record, so the next one merges into the
    // cloud's copy (a root of its own).
    service->SaveWithCloud();
    // Enough frames for the fetch and the upload to be answered, so that busy is false before the
    // second save starts.
    Frames(3);
    ASSERT_FALSE(service->busy);
    // Kept to show later that the service has taken over another root, not just changed this one.
    SaveRoot_o* before = service->data;

    // The stand-in answers from its worker thread, so the upload is still
    // out when the fetch's answer has been heard.
    cloudkit::SetAsynchronous(true);
    service->SaveWithCloud();
    ASSERT_TRUE(service->busy);
    // The worker has finished the fetch, but its answer waits in the queue until the next frame,
    // so the service is still busy until then.
    cloudkit::WaitForIdle();
    Frame(); // the fetch answered: merged, saved locally, upload sent
    ASSERT_TRUE(service->busy);
    // A level finished while the upload runs: its save is dropped.
    service->SetHighestLevel(7);
    // The changes go into the root the service holds now, while the task will hand over the
    // cloud's root. They survive only if the service carries them across.
    service->AddScore(900, 1, -1);
    service->SaveLocal();
    service->SaveLocal();
    // The file already written by the running task still has the default level, which shows that
    // both SaveLocal calls were dropped.
    EXPECT_EQ(Saved()->play->highestLevel, -1);
    cloudkit::WaitForIdle();
    Frames(2);
    EXPECT_FALSE(service->busy);
    // The data is now a different object, yet 7 and 900 are read from it, so the changes made
    // during the upload were not lost with the old root.
    EXPECT_NE(service->data, before);
    EXPECT_EQ(service->GetHighestLevel(), 7);
    EXPECT_EQ(service->GetTopScore(), 900);
    // One local save followed, with the change.
    EXPECT_EQ(Saved()->play->highestLevel, 7);
    EXPECT_EQ(Saved()->scores->get_TopScore(), 900);
}

TEST_F(GameDataServiceTest, PausingDuringACloudSaveWritesTheFileAtOnce)
{
    g_DataShell.reachability = 2;
    CloudSave_o::get_Instance()->tempFilePath = vo::StringNew((folder / "field.tmp").c_str());
    service->SaveWithCloud();
    ASSERT_TRUE(service->busy);
    // Any earlier file is taken away, so the one found below must have been written by the pause.
    // When there is none, remove just returns false.
    std::filesystem::remove(folder / "savedata.json");
    service->SetHighestLevel(4);
    // A plain SaveLocal is dropped while busy; pausing must write regardless, since the app may
    // not get another chance to run.
    service->OnApplicationPause(true);
    ASSERT_NE(Saved(), nullptr);
    EXPECT_EQ(Saved()->play->highestLevel, 4);
    // The cloud save begun before the pause still runs to its end and releases busy.
    Frames(4);
    EXPECT_FALSE(service->busy);
}

TEST_F(GameDataServiceTest, ASaveThatRaisesReleasesBusyAndLaterSavesRun)
{
    PlayRecord_o* play = service->data->play;
    // Without its play record the root cannot be saved. The exception must be logged rather than
    // reach the caller, and busy must be cleared, or every later save would be dropped.
    service->data->play = nullptr;
    LogCapture log;
    service->SaveLocal();
    EXPECT_TRUE(log.Contains(LogType_Exception, "NullReferenceException"));
    EXPECT_FALSE(service->busy);
    service->data->play = play;
    // A tampered play time whose sum would overflow is left as it is.
    play->playTime = TimeSpanText(INT64_MAX - 5);
    // Only 5 ticks are left below INT64_MAX, far less than the minute added here, so the sum is
    // refused with a warning, the old value is kept and the save still goes through.
    Minutes(1);
    service->SaveLocal();
    EXPECT_FALSE(service->busy);
    ASSERT_NE(Saved(), nullptr);
    EXPECT_EQ(Saved()->play->get_PlayTime(), INT64_MAX - 5);
    EXPECT_TRUE(log.Contains(LogType_Warning, "play time would overflow"));
}

TEST_F(GameDataServiceTest, ReadersThatAnswerBeforeTheLoad)
{
    // Before loading there is no root, so readers answer with 0, null, empty text or false instead
    // of raising.
    service->data = nullptr;
    EXPECT_EQ(service->GetRunCount(), 0);
    EXPECT_EQ(service->GetTopScore(), 0);
    EXPECT_EQ(service->get_Play(), nullptr);
    // Counting a run without data must be harmless and must not create a root, as HasData shows
    // next.
    service->CountRun();
    EXPECT_FALSE(service->HasData());
    EXPECT_EQ(Utf8(service->GetSocialToken()), "");
    EXPECT_FALSE(service->GetControlOption());
}
TEST_F(GameDataServiceTest, TheDevicesLanguageChoosesTheKeyOfANewSaveAndUpgradesOnlyRetiredKeys)
{
    const struct
    {
        int32_t system;
        const char* key;
    } languages[] = {
        {6, "zh-Hant"}, {41, "zh-Hant"}, {40, "zh-Hans"}, {14, "fr"}, {15, "de"}, {21, "it"}, {22, "ja"},
        {23, "ko"},     {34, "es"},      {10, "en"},      {30, "en"}, {-1, "en"}, {1000, "en"},
    };
    // Numbers without a row of their own, such as 30, -1 and 1000, fall back to "en". Both classes
    // must give the same key for each number.
    for (const auto& row : languages)
    {
        g_DataShell.language = row.system;
        EXPECT_EQ(Utf8(LanguageSelector_o::GetSystemLanguageKey()), row.key) << row.system;
        EXPECT_EQ(Utf8(SettingsEntry_o::GetSystemLanguageKey()), row.key) << row.system;
    }

    // The device now stands for "de", which is no key in the rows below, so a replaced key can be
    // told from a kept one.
    g_DataShell.language = 15;
    const struct
    {
        const char* key;
        const char* text; // nullptr: none
        const char* after;
    } upgrades[] = {
        {"zh-TW", nullptr, "de"}, {"zh-CN", "", "de"}, {"zh-TW", "1.2", "zh-TW"}, {"fr", nullptr, "fr"},
        {"en", "", "en"},
    };
    // A key is replaced only when it is one of the retired ones and the text is null or empty:
    // "zh-TW" with no text becomes "de", with "1.2" it stays, and "fr" stays even without a text.
    for (const auto& row : upgrades)
    {
        auto* entry = vo::New<SettingsEntry_o>();
        entry->set_LanguageKey(vo::StringNew(row.key));
        entry->UpgradeLanguage(row.text != nullptr ? vo::StringNew(row.text) : nullptr);
        EXPECT_EQ(Utf8(entry->get_LanguageKey()), row.after) << row.key;
        EXPECT_TRUE(entry->IsValid());
    }
    auto* entry = vo::New<SettingsEntry_o>();
    entry->SetAudio(true, 30, 70);
    EXPECT_TRUE(entry->muted);
    EXPECT_EQ(entry->volume1, 30);
    EXPECT_EQ(entry->volume2, 70);
    // A new entry starts with "en" although the device says "de"; the device's language has to be
    // applied separately. SetAudio leaves the key alone.
    EXPECT_EQ(Utf8(entry->get_LanguageKey()), "en");

    // The first save data of a device takes its language; a merge keeps the
    // receiving copy's settings.
    g_DataShell.language = 22;
    // Capturing starts before Load, because the settings are logged while they are applied.
    LogCapture log;
    // The folder is fresh and there is no network, so Load finds neither a file nor a record and
    // has to make a new save, with the key for 22, "ja".
    service->Load(nullptr);
    Frames(3);
    ASSERT_NE(service->data, nullptr);
    EXPECT_EQ(Utf8(service->GetLanguage()), "ja");
    // The loaded settings are logged as they are applied.
    EXPECT_TRUE(log.Contains(LogType_Log, "Settings volume1: 100"));
    EXPECT_TRUE(log.Contains(LogType_Log, "Settings muted: False"));
    EXPECT_TRUE(log.Contains(LogType_Log, "Settings languageKey: ja"));
    ASSERT_NE(Saved(), nullptr);
    // The key is in the file too, so the next start reads it from there.
    EXPECT_EQ(Utf8(Saved()->settings->languageKey), "ja");
    SaveRoot_o* other = SaveRoot_o::CreateDefault();
    other->settings->volume1 = 5;
    other->settings->muted = true;
    service->data->settings->volume1 = 40;
    // The receiver has volume 40, sound on and "ja"; the other has 5 and muted. None of the
    // other's settings may come through. CloudSaveTask relies on this when it merges into the
    // cloud's root.
    service->data->MergeFrom(other);
    EXPECT_EQ(service->data->settings->volume1, 40);
    EXPECT_FALSE(service->data->settings->muted);
    EXPECT_EQ(Utf8(service->data->settings->languageKey), "ja");
}
} // namespace
